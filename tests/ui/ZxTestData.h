// An edited data object for the edit window and edit view tests: its edit state,
// the errors its validation reports, its dataset, and what was asked of it.
#pragma once

#include "plugins/ZxAggregObject.h"

#include <vector>

struct FakeEditData : TZxAggregObject, IZxEditData
{
    int editState = 1;
    std::vector<TErrInfo> errors;
    db::Dataset* dataset = nullptr;
    int validated = 0;
    int refreshed = 0;

    db::Dataset* GetDataSet() override { return dataset; }
    void RefreshData() override { ++refreshed; }
    int GetEditState() override { return editState; }
    void PrepareValidation() override {}
    void Validate() override { ++validated; }
    uint16_t GetErrorCount() override { return uint16_t(errors.size()); }
    TErrInfo GetError(int index) override { return errors.at(size_t(index)); }

protected:
    bool GetOwnInterface(const QUuid& iid, void** obj) override
    {
        if (iid == IZxEditData::IID) {
            *obj = static_cast<IZxEditData*>(this);
            return true;
        }
        if (iid == IZxData::IID) {
            *obj = static_cast<IZxData*>(static_cast<IZxEditData*>(this));
            return true;
        }
        return TZxAggregObject::GetOwnInterface(iid, obj);
    }
};
