// TZxAccountPattern: one pattern set in memory, served as IZxAccountPattern
// under INT_ZX_ACCOUNT_PATTERN (a new object per request). It owns the set's
// data module, loads and saves the pattern file, copies patterns and rows, and
// carries the lookup handlers the pattern editors call.
#pragma once

#include "patterns/uZxAccountPatternDm.h"
#include "patterns/uZxAccountPatternIntf.h"
#include "plugins/ZxAggregObject.h"

#include <QHash>

#include <memory>

class TZxAccountPattern : public TZxAggregObject, public IZxAccountPattern
{
public:
    TZxAccountPattern();
    ~TZxAccountPattern() override;

    void Clear() override;
    void GetFileName(QString& name) override { name = fileName_; }
    void GetDataFileName(QString& name) override;
    void DisableControls() override;
    void EnableControls() override;
    db::Dataset* GetDataSet(uint8_t index) override;
    void CopyPattern(uint8_t kind, IZxAccountPattern* source) override;
    void CopyRecords(db::Dataset* dataSet, uint8_t kind) override;
    bool CopyRecord(db::Dataset* dataSet, uint8_t kind) override;
    void PasteRecords(bool post) override;
    int NextID(const QString& fieldName, int step) override;
    TZxPatternLookup GetOnGetAccount() override { return onGetAccount_; }
    TZxPatternLookup GetOnGetTags() override { return onGetTags_; }
    TZxPatternLookup GetOnGetDaybook() override { return onGetDaybook_; }
    TZxPatternLookup GetOnCustom() override { return onCustom_; }
    bool IsReady() override { return ready_; }
    uint8_t LoadFromFile(const QString& fileName, bool remember, bool showErrors) override;
    int SaveToFile(const QString& fileName, bool remember) override;
    void SetOnGetAccount(TZxPatternLookup handler) override { onGetAccount_ = std::move(handler); }
    void SetOnGetTags(TZxPatternLookup handler) override { onGetTags_ = std::move(handler); }
    void SetOnGetDaybook(TZxPatternLookup handler) override { onGetDaybook_ = std::move(handler); }
    void SetOnCustom(TZxPatternLookup handler) override { onCustom_ = std::move(handler); }

    TZxAccountPatternDm* dataModule() const { return dm_.get(); }

    // The default pattern file: "xml/patterns.xml" in the per-user
    // configuration folder (the program folder may not be writable).
    static QString DefaultFileName();

protected:
    bool GetOwnInterface(const QUuid& iid, void** obj) override;

private:
    struct FieldValue
    {
        QString name;
        QVariant value;
    };
    struct Rec
    {
        uint8_t kind;
        QList<FieldValue> values;
    };

    // After a failed load: the rows as they were before it, or, when they cannot
    // be had again, an empty set without a file name.
    void GoBackAfterFailedLoad(const QByteArray& before, const QString& beforeVersion);

    std::unique_ptr<TZxAccountPatternDm> dm_;
    QString fileName_;
    // The file a load found in an older layout: its first save keeps a copy.
    QString upgradedFile_;
    // What each file this set was read from or saved to held then (by absolute
    // path): a save over one that holds something else now is refused.
    QHash<QString, QByteArray> digests_;
    bool ready_ = false;
    TZxPatternLookup onGetAccount_, onGetDaybook_, onGetTags_, onCustom_;
    QList<Rec> buffer_;
};

// Who makes the object behind each of the twelve pattern services. The
// engine fills its own; the windows library fills the views when it is
// registered. A service with no maker yields nothing.
using TZxPatternObjectMaker = ZxPtr<IUnknown> (*)();
void SetPatternObjectMaker(const QUuid& iid, TZxPatternObjectMaker maker);

void RegisterAccountPatternFactories();
void UnregisterAccountPatternFactories();
