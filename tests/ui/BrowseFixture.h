// Stand-ins for what a view hands a list window: a browse data object over an open
// table, an editor that records its calls (and may delete the row it is given),
// and a controller whose event handlers the test chooses. The fixture opens the
// dictionary table of UiDataFixture with a few rows.
#pragma once

#include "UiDataFixture.h"
#include "platform/db/Table.h"
#include "plugins/ZxAggregObject.h"
#include "plugins/untZxAPI.h"

#include <QVariant>
#include <functional>

namespace uitest {

class FakeBrowseData : public TInterfacedObject, public IZxBrowseData
{
public:
    explicit FakeBrowseData(db::Dataset* dataset) : ds(dataset) {}

    db::Dataset* GetDataSet() override { return ds; }
    bool IsActive() override { return ds && ds->isActive(); }
    bool FieldExists(const QString& name) override { return ds->findField(name) != nullptr; }
    QVariant GetFieldValue(const QString& name) override { return ds->fieldByName(name).value(); }
    bool IsEmpty() override { return !ds->isActive() || ds->isEmpty(); }
    void RefreshData() override
    {
        ++refreshCount;
        if (onRefresh) onRefresh();
        ds->refresh();
    }

    db::Dataset* ds;
    int refreshCount = 0;
    std::function<void()> onRefresh;

protected:
    bool GetOwnInterface(const QUuid& iid, void** obj) override
    {
        if (iid == IZxBrowseData::IID || iid == IZxData::IID) {
            *obj = static_cast<IZxBrowseData*>(this);
            return true;
        }
        return TInterfacedObject::GetOwnInterface(iid, obj);
    }
};

class FakeEditor : public TInterfacedObject, public IZxBrowseEditor
{
public:
    bool GetSelectionAllowed() override { return selectionAllowed; }
    QVariant Add() override
    {
        ++addCount;
        return addResult;
    }
    void Edit(const QVariant& id, bool flag) override
    {
        edited << id;
        flags << flag;
    }
    void Delete(const QVariant& id, bool flag) override
    {
        deleted << id;
        flags << flag;
        if (onDelete) onDelete(id);
    }

    bool selectionAllowed = true;
    QVariant addResult;
    int addCount = 0;
    QVariantList edited;
    QVariantList deleted;
    QList<bool> flags;
    std::function<void(const QVariant& id)> onDelete;

protected:
    bool GetOwnInterface(const QUuid& iid, void** obj) override
    {
        if (iid == IZxBrowseEditor::IID) {
            *obj = static_cast<IZxBrowseEditor*>(this);
            return true;
        }
        return TInterfacedObject::GetOwnInterface(iid, obj);
    }
};

// A view's controller: counts the events fired on it and answers them through
// the test's callback (false objects).
class FakeController
{
public:
    FakeController() : object(new TZxAggregObject())
    {
        for (const QString& name : {EVENT_CLOSE_WINDOW, QStringLiteral("EVENT_MODAL_CHECK")})
            object->RegisterHandler(name, TZxEventHandler::bind<&FakeController::Handle>(this));
    }

    void Handle(const QString& eventName, bool& result, IZxAggregate*)
    {
        fired << eventName;
        if (onEvent) result = onEvent(eventName);
    }

    ZxPtr<TZxAggregObject> object;
    QStringList fired;
    std::function<bool(const QString& eventName)> onEvent;
};

class BrowseTest : public UiDataTest
{
protected:
    void SetUp() override
    {
        UiDataTest::SetUp();
        addKontrahenci(rowCount);
        kontrah = table();
        kontrah->setIndexFieldNames(QStringLiteral("ID"));
        kontrah->open();
        data = new FakeBrowseData(kontrah.get());
        editor = new FakeEditor;
        // Deleting through the editor removes the row, as a real editor would.
        editor->onDelete = [this](const QVariant& id) {
            if (kontrah->locate(QStringLiteral("ID"), id)) kontrah->remove();
        };
    }
    void TearDown() override
    {
        data.reset();
        editor.reset();
        UiDataTest::TearDown();
    }

    int rowCount = 6;
    std::unique_ptr<db::Table> kontrah;
    ZxPtr<FakeBrowseData> data;
    ZxPtr<FakeEditor> editor;
};

} // namespace uitest
