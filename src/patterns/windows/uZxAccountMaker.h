// TZxAccountMaker: the batch driver of posting, served as IZxAccountMaker under
// INT_ZX_ACCOUNT_MAKER (a new object per request) for callers of the plug-in
// interface. Execute lets the user name the files in its dialog; Run reads the
// pattern set and the source exchange file, posts every source document of the
// 29 kinds into one accounted document under a progress window that can stop
// it, writes the output file, offers the posting report and shows the posted
// documents in their list.
//
// It lives with the windows because its run is one: the dialog, the progress
// window and the list. Everything else it reaches through the served interfaces
// (pattern set, export and import engine, accounted document, the views), so a
// test puts fakes behind them and runs it offscreen.
#pragma once

#include "patterns/uZxAccountPatternIntf.h"
#include "plugins/ZxAggregObject.h"

class TZxProgressForm;

class TZxAccountMaker : public TZxAggregObject, public IZxAccountMaker
{
public:
    TZxAccountMaker() = default;

    void SetPatternsFile(const QString& value) override { patternsFile_ = value; }
    void SetSourceFile(const QString& value) override { sourceFile_ = value; }
    void SetOutputFile(const QString& value) override { outputFile_ = value; }
    void SetShowDocs(bool value) override { showDocs_ = value; }
    void GetPatternsFile(QString& value) override { value = patternsFile_; }
    void GetSourceFile(QString& value) override { value = sourceFile_; }
    void GetOutputFile(QString& value) override { value = outputFile_; }
    bool GetShowDocs() override { return showDocs_; }
    int Execute() override;
    bool Run() override;
    void GetOnGetTags(TZxPatternLookup& handler) override { handler = onGetTags_; }
    void SetOnGetTags(TZxPatternLookup handler) override { onGetTags_ = std::move(handler); }
    void GetOnGetAccount(TZxPatternLookup& handler) override { handler = onGetAccount_; }
    void GetOnGetDaybook(TZxPatternLookup& handler) override { handler = onGetDaybook_; }
    void GetOnGetCustom(TZxPatternLookup& handler) override { handler = onGetCustom_; }
    void SetOnGetAccount(TZxPatternLookup handler) override { onGetAccount_ = std::move(handler); }
    void SetOnGetDaybook(TZxPatternLookup handler) override { onGetDaybook_ = std::move(handler); }
    void SetOnGetCustom(TZxPatternLookup handler) override { onGetCustom_ = std::move(handler); }

    // The report of the current run in a report window; nothing outside a run.
    void ShowReport();

protected:
    bool GetOwnInterface(const QUuid& iid, void** obj) override;

private:
    // Steps 3 to 6 of a run; true when the user stopped it.
    bool post(TZxProgressForm& progress, IZxAccountPattern* patterns, IZxExportImport* engine);
    // What the user is told and shown after a run that was not stopped.
    void finish(IZxView* list);

    TZxPatternLookup onGetTags_, onGetAccount_, onGetCustom_, onGetDaybook_;
    QString patternsFile_;
    QString sourceFile_;
    QString outputFile_;
    bool showDocs_ = true;
    ZxPtr<IZxAccountedDoc> accountedDoc_; // only during Run
};

// The object behind INT_ZX_ACCOUNT_MAKER.
ZxPtr<IUnknown> NewAccountMaker();
