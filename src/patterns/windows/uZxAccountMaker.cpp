// The account maker's dialog round and its posting run.
#include "patterns/windows/uZxAccountMaker.h"

#include "patterns/uZxAccountPatternTypes.h"
#include "patterns/uZxAccountReport.h"
#include "patterns/windows/uZxAccountMakerDlg.h"
#include "platform/db/Dataset.h"
#include "services/MessageBoxes.h"
#include "services/WaitCursor.h"
#include "ui/uZxProgressForm.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>

namespace {

QString S(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// Asks the program's API for an object and returns it as T, or a null pointer when there is no
// API. Callers test the result before they use it.
template <class T> ZxPtr<T> Served(const QUuid& iid)
{
    return ZxAPI ? Supports<T>(ZxAPI->GetInterface(iid)) : ZxPtr<T>();
}

} // namespace

bool TZxAccountMaker::GetOwnInterface(const QUuid& iid, void** obj)
{
    // The cast selects the IZxAccountMaker part before the address is stored as void*; another
    // base of the same object may lie at a different address.
    if (iid == IZxAccountMaker::IID) {
        *obj = static_cast<IZxAccountMaker*>(this);
        return true;
    }
    return TZxAggregObject::GetOwnInterface(iid, obj);
}

// Lets the user edit the file names and the show-documents choice and returns the dialog's result.
// It posts nothing itself: the accepted values stay in the members, where Run reads them.
int TZxAccountMaker::Execute()
{
    // A QPointer turns null if the dialog is destroyed while it runs its own event loop, hence the
    // tests after showModal. Deleting it when null does nothing.
    QPointer<TZxAccountMakerFrm> dialog = new TZxAccountMakerFrm;
    int result = mrNone;
    try {
        dialog->SetOnGetTags(onGetTags_);
        dialog->SetOnGetAccount(onGetAccount_);
        dialog->SetOnGetDaybook(onGetDaybook_);
        dialog->SetOnCustom(onGetCustom_);
        dialog->dxedtPatternsFile->setText(patternsFile_);
        dialog->dxedtSourceFile->setText(sourceFile_);
        dialog->dxedtOutputFile->setText(outputFile_);
        dialog->cbxShowDocs->setChecked(showDocs_);
        result = dialog->showModal();
        if (dialog) dialog->hide();
        QCoreApplication::processEvents();
        // Any result other than mrOk leaves the members as they were before the dialog.
        if (result == mrOk && dialog) {
            patternsFile_ = dialog->dxedtPatternsFile->text();
            sourceFile_ = dialog->dxedtSourceFile->text();
            outputFile_ = dialog->dxedtOutputFile->text();
            showDocs_ = dialog->cbxShowDocs->isChecked();
        }
    } catch (...) {
        delete dialog;
        QCoreApplication::processEvents();
        throw;
    }
    delete dialog;
    QCoreApplication::processEvents();
    return result;
}

// Loads the patterns, then the source data, then posts kind by kind into accountedDoc_. True means
// only that the user stopped the run; a failed load returns false just like a completed run, and
// Run then goes on to finish, which looks at the documents themselves to see whether anything was
// posted.
bool TZxAccountMaker::post(TZxProgressForm& progress, IZxAccountPattern* patterns, IZxExportImport* engine)
{
    progress.setOpis(S(u"Odczytywanie wzorców księgowań..."));
    // LoadFromFile reports success with 0, unlike LoadFile below, which returns true.
    if (!patterns || patterns->LoadFromFile(patternsFile_, true, true) != 0) return false;
    if (progress.Step()) return true;

    progress.setOpis(S(u"Odczytywanie danych do rozksięgowania..."));
    QString usedFile;
    if (!engine || !engine->LoadFile(sourceFile_, usedFile)) return false;
    if (progress.Step()) return true;
    if (!accountedDoc_) return false;

    progress.setOpis(S(u"Rozksięgowywanie dokumentów..."));
    progress.setOpisBis(S(u"Tworzenie rozksięgowań..."));
    progress.StartBis(0, 30);
    // The document needs its patterns before the first MakeAccounting call.
    accountedDoc_->SetPattern(patterns);
    for (const int kind : SourceKindOrder) {
        QString name;
        engine->GetKindName(uint8_t(kind), name);
        progress.setOpisBis(S(u"Tworzenie rozksięgowań: ") + name);
        // The step comes before the posting, so a stop here leaves this kind unposted, while kinds
        // already done remain in the document until Run releases it.
        if (progress.StepBis()) return true;
        accountedDoc_->MakeAccounting(uint8_t(kind));
    }

    if (!outputFile_.isEmpty()) {
        // Saved before the step is counted, so a stop at this point still leaves the output file
        // written.
        accountedDoc_->SaveToFile(outputFile_);
        if (progress.Step()) return true;
    }
    return false;
}

// Tells the user how the run went: a warning if nothing was posted, an offer of the report if it
// holds errors or warnings, and then the document list if it was asked for. The report is offered
// even when no document was posted.
void TZxAccountMaker::finish(IZxView* list)
{
    db::Dataset* documents = accountedDoc_ ? accountedDoc_->GetDocuments() : nullptr;
    const bool posted = documents && documents->isActive() && !documents->isEmpty();
    if (!posted)
        ShowMessageBox(S(u"Żaden z dokumentów nie został poprawnie rozksięgowany."), SInformacja(),
                       MB_OK | MB_ICONWARNING);

    ZxPtr<IZxAccountReport> report;
    if (accountedDoc_) accountedDoc_->GetReport(report);
    if (report && (report->HasErrors() || report->HasWarnings())) {
        // The handler captures this object, so release has to clear it before the document can
        // outlive the run.
        accountedDoc_->SetOnShowReport([this] { ShowReport(); });
        if (ShowMessageBox(S(u"Podczas tworzenia rozksięgowań wystąpiły błędy, bądź dostępne są informacje "
                             u"dodatkowe.\rCzy chcesz zobaczyć raport?"),
                           SPotwierdzenie(), MB_YESNO | MB_ICONQUESTION) == mrYes)
            ShowReport();
    }

    if (showDocs_ && posted && list) {
        // Shown to look at, not to choose from.
        if (auto* select = qobject_cast<QAction*>(list->FindComponent(QStringLiteral("acnSelect")))) {
            select->setEnabled(false);
            select->setVisible(false);
        }
        // Modal, so that the document's datasets stay open until the user has closed the list;
        // release closes them afterwards.
        list->ShowViewModal(ZxPtr<IUnknown>(accountedDoc_.get()));
        list->HideView();
        QCoreApplication::processEvents();
    }
}

// Runs one posting from start to end: obtains the pattern, engine, document and list objects,
// calls post, closes the engine, and calls finish unless the user stopped. The document is held in
// a member during the run because ShowReport needs it too. Without a patterns file or a source
// file it does nothing.
bool TZxAccountMaker::Run()
{
    if (patternsFile_.isEmpty() || sourceFile_.isEmpty()) return false;

    TZxProgressForm progress;
    progress.setMoznaPrzerwac(true);
    progress.setOpis(S(u"Rozksięgowywanie dokumentów..."));
    // The three steps are patterns read, source read and output saved; with no output file only
    // two are counted.
    progress.Start(0, 3);

    ZxPtr<IZxAccountPattern> patterns;
    ZxPtr<IZxExportImport> engine;
    ZxPtr<IZxView> list;
    // Closes the engine and the progress window together. Resetting the pointer keeps a second
    // call from closing the engine twice.
    auto closeEngine = [&] {
        if (engine) {
            engine->Close();
            engine.reset();
        }
        progress.Finish();
    };
    // The list goes first, since it may still show the document's datasets. The document is then
    // detached from its handler and patterns before its datasets close, and the local pointer
    // drops this run's reference at the end.
    auto release = [&] {
        list.reset();
        if (!accountedDoc_) return;
        const ZxPtr<IZxAccountedDoc> doc = std::move(accountedDoc_);
        doc->SetOnShowReport({}); // the handler points at this run
        doc->ClearPattern();
        doc->CloseDataSets();
    };

    bool stopped = false;
    try {
        patterns = Served<IZxAccountPattern>(INT_ZX_ACCOUNT_PATTERN);
        // The handlers are set before post loads the patterns, so they are in place for the whole
        // run.
        if (patterns) {
            patterns->SetOnGetTags(onGetTags_);
            patterns->SetOnGetAccount(onGetAccount_);
            patterns->SetOnCustom(onGetCustom_);
            patterns->SetOnGetDaybook(onGetDaybook_);
        }
        engine = Served<IZxExportImport>(INT_ZX_EXPORT_IMPORT);
        if (engine) engine->Open();
        accountedDoc_ = Served<IZxAccountedDoc>(INT_ZX_ACCOUNTED_DOC);
        list = Served<IZxView>(INT_ZX_ACCOUNTED_DOC_LIST_VIEW);
        stopped = post(progress, patterns.get(), engine.get());
    } catch (...) {
        // A failed posting ends the run: cleaned up, and the caller hears why.
        closeEngine();
        release();
        throw;
    }
    // Done before finish, so that its message boxes and windows do not open while the progress
    // window is still running.
    closeEngine();
    try {
        if (!stopped) finish(list.get());
    } catch (...) {
        // The engine is already closed here, so only the document and the list remain to be let
        // go.
        release();
        throw;
    }
    release();
    return false;
}

// Builds the report of the current document and shows it modally. Both finish and the document's
// own handler call it, so it does nothing when no document is held.
void TZxAccountMaker::ShowReport()
{
    if (!accountedDoc_) return;
    const ZxPtr<IZxReportView> window = Served<IZxReportView>(INT_ZX_REPORT_VIEW);
    if (!window) return;
    ZxPtr<IZxAccountReport> report;
    accountedDoc_->GetReport(report);
    {
        // The inner block ends the wait cursor once the report is built, before the modal window
        // waits for the user.
        const services::WaitCursor hourglass;
        BuildAccountmentReport(window.get(), report.get(), S(u"Raport z rozksięgowania dokumentów"));
    }
    if (const ZxPtr<IZxView> view = Supports<IZxView>(window)) {
        view->ShowViewModal({});
        view->HideView();
    }
    QCoreApplication::processEvents();
}

ZxPtr<IUnknown> NewAccountMaker()
{
    // Each call makes a new object, held by the returned pointer. The cast fixes the interface
    // through which it is converted to IUnknown.
    return ZxPtr<IUnknown>(static_cast<IZxAccountMaker*>(new TZxAccountMaker));
}
