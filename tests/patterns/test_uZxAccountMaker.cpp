// The account maker and its dialog as callers get them from the plug-in
// registry: the order of a posting run, its report question and list, a run
// stopped by the user or ending early, the dialog round of Execute, and the
// dialog's file checks, choosers, pattern editing and source preview.
#include "AccountedDocFake.h"
#include "patterns/uZxAccountPattern.h"
#include "patterns/uZxAccountPatternTypes.h"
#include "patterns/windows/uZxAccountMaker.h"
#include "patterns/windows/uZxAccountMakerDlg.h"
#include "patterns/windows/uZxAccountedDocListBr.h"
#include "platform/widgets/GridView.h"
#include "plugins/ZxAPI.h"
#include "support/TempDir.h"
#include "support/gui/DialogHandler.h"
#include "ui/FrmZxProgress.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using patternstest::AccountedDocFake;

// Returns an empty array both for a file that cannot be opened and for an empty one, so a test
// that must tell the two apart asks QFile::exists as well.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The accounted document the registry hands out while a test runs.
AccountedDocFake* servedDoc = nullptr;
// Counts the requests for an accounted document. SetUp puts it back to zero, and
// RunNeedsBothInputFiles reads it to prove that a refused run never got as far as asking for one.
int docsServed = 0;
// Reads servedDoc at the moment of the call, so a test may swap in a fresh fake between two runs
// without registering again. The pointer it wraps is the one the fixture's doc keeps alive.
ZxPtr<IUnknown> serveDoc()
{
    ++docsServed;
    return ZxPtr<IUnknown>(static_cast<IZxAccountedDoc*>(servedDoc));
}

// The pattern list as the dialog opens it: it adds a pattern to the set it is
// shown for, as a user would, and closes with the result the test chose.
class PatternListFake : public TZxAggregObject, public IZxView
{
public:
    // The result, counter and flag are static because the registry creates the list through
    // servePatternList and the test never holds the instance. They outlive a test, so each use
    // sets them first.
    static inline int result = mrCancel;
    static inline int shown = 0;
    static inline bool handlersSet = false;

    void CloseView() override {}
    void Reserved() override {}
    ZxPtr<IUnknown> GetData() override { return {}; }
    QWidget* GetForm() override { return nullptr; }
    QObject* FindComponent(const QString&) override { return nullptr; }
    ZxPtr<IUnknown> GetViewData() override { return {}; }
    void HideView() override {}
    bool IsVisible() override { return false; }
    void Refresh() override {}
    void SetCaption(const QString&) override {}
    void SetTitle(const QString&) override {}
    void SetControlsState(const QStringList&, const QList<uint8_t>&) override {}
    void SetMode(uint8_t) override {}
    void ShowView(const ZxPtr<IUnknown>&) override {}
    // Counts the call before looking at the data, so shown also rises when the data is no pattern
    // set; that case returns -1 and leaves handlersSet as it was.
    int ShowViewModal(const ZxPtr<IUnknown>& data) override
    {
        ++shown;
        const ZxPtr<IZxAccountPattern> set = Supports<IZxAccountPattern>(data);
        if (!set) return -1;
        // True only when all four callbacks are present. The dialog gets its own four in
        // AccountMakerDialogTest::work, so this shows that they were passed on to the set.
        handlersSet =
            set->GetOnGetTags() && set->GetOnGetAccount() && set->GetOnGetDaybook() && set->GetOnCustom();
        // The pattern is added and posted whatever the result will be. With mrCancel the set
        // therefore holds a real change, and an untouched file proves that the change was dropped.
        db::Dataset& patterns = *set->GetDataSet(TZxAccountPatternDm::Dokumenty);
        patterns.append();
        patterns.fieldByName(QStringLiteral("DESCRIPTION")).setAsString(QStringLiteral("Dopisany wzorzec"));
        patterns.post();
        return result;
    }
    void RefreshData() override {}
    QString GetViewName() override { return {}; }
    void KeyDown(int&, Qt::KeyboardModifiers) override {}

protected:
    // Answers for the view interface itself and leaves the other identifiers to the base class.
    bool GetOwnInterface(const QUuid& iid, void** obj) override
    {
        if (iid == IZxView::IID) {
            *obj = static_cast<IZxView*>(this);
            return true;
        }
        return TZxAggregObject::GetOwnInterface(iid, obj);
    }
};

// Makes a new list for each request; the returned pointer holds it, and what the list saw stays
// behind in the static members.
ZxPtr<IUnknown> servePatternList()
{
    return ZxPtr<IUnknown>(static_cast<IZxView*>(new PatternListFake));
}

// Looks through all top-level widgets because the run creates the window itself and offers the
// test no pointer to it. A hidden window counts as none, so null after a run means that nothing is
// left on the screen.
TFrmZxProgress* progressWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = dynamic_cast<TFrmZxProgress*>(w); p && p->isVisible()) return p;
    return nullptr;
}

// Puts the real maker from the registry together with a fake accounted document. The maker drives
// the run, the fake logs the calls it receives, and the tests compare that log with the one built
// by runLog.
class AccountMakerTest : public zotest::GuiTest
{
protected:
    // The registry must be up before a maker can be registered or fetched. The fake is registered
    // before any test can start a run, since the run asks the registry for its document.
    void SetUp() override
    {
        InitializeZxAPI();
        // The fixture owns the fake through doc; servedDoc only borrows it and has to be set again
        // whenever doc changes.
        doc = new AccountedDocFake;
        servedDoc = doc.get();
        docsServed = 0;
        SetPatternObjectMaker(INT_ZX_ACCOUNTED_DOC, serveDoc);
        maker = Supports<IZxAccountMaker>(ZxAPI->GetInterface(INT_ZX_ACCOUNT_MAKER));
        ASSERT_TRUE(maker);

        patternsFile = dir.sub(QStringLiteral("wzorce.xml"));
        // An empty set saved by the real class gives a pattern file that loads without a message.
        // The postings do not depend on its content, as the fake decides what gets posted.
        ZxPtr<TZxAccountPattern> set(new TZxAccountPattern);
        ASSERT_EQ(set->SaveToFile(patternsFile, false), 0);
        sourceFile = dir.sub(QStringLiteral("dane.xml"));
        QFile source(sourceFile);
        ASSERT_TRUE(source.open(QIODevice::WriteOnly));
        // The source names an export but carries no documents. Documents appear only where a
        // test's onMakeAccounting callback adds them.
        source.write("<?xml version=\"1.0\" encoding=\"Windows-1250\"?>"
                     "<ZOMU_ZX><EXPORT ID=\"1\" WERSJA=\"11\"/></ZOMU_ZX>");
        source.close();
        // Only the path is set here and no file is created, so the file's existence after a run
        // shows whether the run saved.
        outputFile = dir.sub(QStringLiteral("wynik.xml"));
    }
    // The order matters: the maker and the document are released and pending widget deletions are
    // carried out while the registry still exists, and only then is it shut down.
    void TearDown() override
    {
        maker.reset();
        SetPatternObjectMaker(INT_ZX_ACCOUNTED_DOC, nullptr);
        // Only the pattern list test registers this one. Clearing it here also covers a test that
        // leaves early through a failed ASSERT.
        SetPatternObjectMaker(INT_ZX_ACCOUNT_PATTERN_LIST_VIEW, nullptr);
        servedDoc = nullptr;
        doc.reset();
        // Qt holds back deleteLater until an event loop runs. Sending those events by hand
        // destroys closed windows now and not after FinalizeZxAPI.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FinalizeZxAPI();
        zotest::GuiTest::TearDown();
    }

    // Sets all four values on each call, so nothing carries over from an earlier round of a loop.
    // A test that wants one of them different changes it after this call.
    void setFiles(const QString& output, bool showDocs)
    {
        maker->SetPatternsFile(patternsFile);
        maker->SetSourceFile(sourceFile);
        maker->SetOutputFile(output);
        maker->SetShowDocs(showDocs);
    }
    // What a run that posts everything logs, with the calls in between.
    static QStringList runLog(const QStringList& afterPosting, const QList<int>& kinds)
    {
        // For example, runLog({}, {4, 8}) gives SetPattern, MakeAccounting 4, MakeAccounting 8,
        // ClearPattern, CloseDataSets. Entries in afterPosting, such as a save, go between the
        // last posting and ClearPattern.
        QStringList log{QStringLiteral("SetPattern")};
        for (int kind : kinds)
            log << QStringLiteral("MakeAccounting %1").arg(kind);
        return log << afterPosting << QStringLiteral("ClearPattern") << QStringLiteral("CloseDataSets");
    }
    // Takes the order from SourceKindOrder itself. The tests that end early spell out its
    // beginning, 4, 8 and 9, and so pin the first three kinds.
    static QList<int> allKinds()
    {
        return QList<int>(std::begin(SourceKindOrder), std::end(SourceKindOrder));
    }
    // A source document posted as kind 4.
    void postOnKind4()
    {
        // The other kinds return true without adding anything, so a full run ends with exactly one
        // document.
        doc->onMakeAccounting = [this](uint8_t kind) {
            if (kind == 4) doc->AddDocument(1, QStringLiteral("FV 1"));
            return true;
        };
    }

    zotest::TempDir dir;
    ZxPtr<AccountedDocFake> doc;
    ZxPtr<IZxAccountMaker> maker;
    QString patternsFile, sourceFile, outputFile;
};

// The plain case: one document, an output file and no display. The log shows the save after the
// last kind and before the pattern is cleared.
TEST_F(AccountMakerTest, RunPostsEveryKindInOrderThenSavesAndLetsThePatternGo)
{
    postOnKind4();
    setFiles(outputFile, false);
    // Run returns false here although everything was posted. It does the same after a stop, an
    // empty run and a missing input file, so these tests judge a run by the log, the messages and
    // the files.
    EXPECT_FALSE(maker->Run());
    EXPECT_EQ(doc->log, runLog({QStringLiteral("SaveToFile ") + outputFile}, allKinds()));
    EXPECT_TRUE(doc->patternSet);
    EXPECT_TRUE(readAll(outputFile).contains("NUMER_DOK=\"FV 1\""));
    // The document carries no report and showing is off, so the run has nothing to ask or tell.
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(progressWindow(), nullptr);
}

// Both answers to the report question lead to the document list; only Yes puts the report window
// in front of it.
TEST_F(AccountMakerTest, ReportIsOfferedAndThePostedDocumentsAreListed)
{
    for (const ModalResult answer : {mrNo, mrYes}) {
        dialogs.clear();
        // A new fake for each round starts with an empty log and its own report. serveDoc follows
        // because servedDoc is pointed at it before the run.
        doc = new AccountedDocFake;
        servedDoc = doc.get();
        doc->report = Supports<IZxAccountReport>(ZxAPI->GetInterface(INT_ZX_ACCOUNT_REPORT));
        // A single warning is enough to bring up the question, even though the posting itself went
        // through.
        doc->report->AddWarning(0, 1, 1, {QDate(2024, 3, 5), QStringLiteral("PA 7"), 3}); // a note only
        postOnKind4();
        setFiles(QString(), true);
        bool reportOffered = false;
        // This runs while the question is open, in the middle of the run. That is the only point
        // where the test can see the show-report handler set, because it is gone again once Run
        // returns.
        dialogs.answerMessage([&](const widgets::MessageRequest&) {
            TZxShowReportHandler handler;
            doc->GetOnShowReport(handler);
            reportOffered = bool(handler); // the list's report item calls back into the run
            return answer;
        });
        // Answers are used in the order they are queued. Yes opens one more window ahead of the
        // list, so its answer has to be queued before the list's callback.
        if (answer == mrYes) dialogs.answer(mrOk); // the report window
        bool selectHidden = false;
        int rows = 0;
        // The list exists only inside Run, so what the test needs is copied into locals and
        // checked afterwards. The ASSERT inside leaves just this callback, not the test.
        dialogs.answerDialog([&](QDialog& dialog) {
            auto* list = dynamic_cast<TZxAccountedDocListFrm*>(&dialog);
            ASSERT_TRUE(list);
            selectHidden = !list->acnSelect->isVisible() && !list->acnSelect->isEnabled();
            rows = list->cxGvMain->rowCount();
            // Closing the list by its own action ends the modal call and lets Run go on to its
            // clean-up.
            list->acnClose->trigger();
        });
        maker->Run();
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages()[0].request.caption, QStringLiteral("Potwierdzenie"));
        // Only the start and the end of the text are compared; what stands between them is left
        // open.
        EXPECT_TRUE(dialogs.messages()[0].request.text.startsWith(
            QStringLiteral("Podczas tworzenia rozksięgowań wystąpiły błędy, bądź dostępne są informacje")));
        EXPECT_TRUE(
            dialogs.messages()[0].request.text.endsWith(QStringLiteral("Czy chcesz zobaczyć raport?")));
        EXPECT_TRUE(reportOffered);
        // With Yes there are two dialogs, the report and the list; with No only the list.
        ASSERT_EQ(dialogs.dialogs().size(), answer == mrYes ? 2u : 1u);
        EXPECT_TRUE(selectHidden);
        EXPECT_EQ(rows, 1);
        // With an empty output name no SaveToFile entry appears, and neither the report nor the
        // list adds one to the log.
        EXPECT_EQ(doc->log, runLog({}, allKinds()));
        TZxShowReportHandler handler;
        doc->GetOnShowReport(handler);
        EXPECT_FALSE(handler); // nothing points at the finished run
    }
}

// Covers two ways to end with nothing posted: the patterns cannot be loaded, or every kind runs
// and adds no document.
TEST_F(AccountMakerTest, RunWithoutPostedDocumentsSaysSoAndShowsNoList)
{
    const QString missing = dir.sub(QStringLiteral("brak.xml"));
    const struct
    {
        bool patternsMissing;
        size_t messages;
        // With the pattern file missing, the log has neither SetPattern nor any posting, yet
        // ClearPattern and CloseDataSets are still there: the clean-up does not depend on how far
        // the run came.
        QStringList log;
    } cases[] = {
        // The pattern set says it cannot read the file, then the run ends empty.
        {true, 2, {QStringLiteral("ClearPattern"), QStringLiteral("CloseDataSets")}},
        {false, 1, runLog({}, allKinds())},
    };
    for (const auto& c : cases) {
        dialogs.clear();
        // Both rounds share one fake, so the first round's entries must go before the second is
        // compared.
        doc->log.clear();
        setFiles(QString(), true);
        // Has to follow setFiles, which puts the good pattern file back.
        if (c.patternsMissing) maker->SetPatternsFile(missing);
        for (size_t i = 0; i < c.messages; ++i)
            dialogs.answer(mrOk);
        EXPECT_FALSE(maker->Run());
        ASSERT_EQ(dialogs.messages().size(), c.messages);
        // The last message is the run's own in both cases; with the missing file the pattern set's
        // message comes before it.
        EXPECT_EQ(dialogs.messages().back().request.text,
                  QStringLiteral("Żaden z dokumentów nie został poprawnie rozksięgowany."));
        EXPECT_EQ(dialogs.messages().back().request.caption, QStringLiteral("Informacja"));
        EXPECT_TRUE(dialogs.dialogs().empty());
        EXPECT_EQ(doc->log, c.log);
    }
}

// The stop is pressed from inside the third kind, after kind 4 has already posted a document.
TEST_F(AccountMakerTest, StopDuringAKindEndsTheRunQuietly)
{
    doc->onMakeAccounting = [this](uint8_t kind) {
        if (kind == 4) doc->AddDocument(1, QStringLiteral("FV 1"));
        if (kind == 9) {
            // The window can be found only while the run is going on, so the lookup happens in the
            // posting callback and not before Run.
            TFrmZxProgress* progress = progressWindow();
            EXPECT_TRUE(progress && progress->btnPrzerwij->isVisible());
            // EXPECT_TRUE does not end the callback, so the pointer is tested again before the
            // click.
            if (progress) progress->btnPrzerwij->click();
        }
        return true;
    };
    // Both an output file and the list are requested, so their absence below is due to the stop
    // and not to the settings.
    setFiles(outputFile, true);
    EXPECT_FALSE(maker->Run());
    // Kind 9 stays in the log because its posting had begun; no later kind follows, but the
    // clean-up does.
    EXPECT_EQ(doc->log, runLog({}, {4, 8, 9}));
    // The document from kind 4 is not saved, and the user sees neither the list nor the message
    // about an empty run.
    EXPECT_FALSE(QFile::exists(outputFile));
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_TRUE(dialogs.dialogs().empty());
    EXPECT_EQ(progressWindow(), nullptr);
}

// An exception from a posting is passed on to the caller of Run, but the pattern is let go and the
// progress window closed on the way.
TEST_F(AccountMakerTest, FailedPostingReachesTheCallerAfterTheCleanUp)
{
    doc->onMakeAccounting = [](uint8_t kind) -> bool {
        if (kind == 8) throw std::runtime_error("posting failed");
        return true;
    };
    setFiles(outputFile, true);
    EXPECT_THROW(maker->Run(), std::runtime_error);
    // The kind that throws is in the log too, followed by the same two clean-up entries as in a
    // run that ends normally.
    EXPECT_EQ(doc->log, runLog({}, {4, 8}));
    EXPECT_EQ(progressWindow(), nullptr);
    EXPECT_FALSE(QFile::exists(outputFile));
    EXPECT_TRUE(dialogs.messages().empty());
}

// The first round leaves the source name empty and the second the pattern name. Either one ends
// the run before a document is requested.
TEST_F(AccountMakerTest, RunNeedsBothInputFiles)
{
    for (const bool patterns : {false, true}) {
        setFiles(outputFile, true);
        (patterns ? maker->SetPatternsFile(QString()) : maker->SetSourceFile(QString()));
        EXPECT_FALSE(maker->Run());
    }
    EXPECT_EQ(docsServed, 0);
    EXPECT_TRUE(doc->log.isEmpty());
}

// Execute copies the maker's values into the dialog and copies the edits back only after OK. The
// first round cancels and must find the old values, the second confirms and must find the new
// ones.
TEST_F(AccountMakerTest, ExecuteFillsTheDialogAndTakesBackOnlyAConfirmation)
{
    for (const bool confirm : {false, true}) {
        maker->SetPatternsFile(QStringLiteral("stare.xml"));
        maker->SetSourceFile(QString());
        maker->SetOutputFile(QStringLiteral("wynik-stary.xml"));
        maker->SetShowDocs(false);
        QStringList shown;
        dialogs.answerDialog([&](QDialog& dialog) {
            // The cast to a reference throws if a different dialog turns up, so the steps cannot
            // go on with the wrong window.
            auto& frm = dynamic_cast<TZxAccountMakerFrm&>(dialog);
            // Reads the edits before overwriting them; this is the proof that the maker's own
            // values reached the dialog.
            shown << frm.windowTitle() << frm.dxedtPatternsFile->text() << frm.dxedtOutputFile->text()
                  << (frm.cbxShowDocs->isChecked() ? QStringLiteral("pokaż") : QStringLiteral("nie"));
            frm.dxedtPatternsFile->setText(patternsFile);
            frm.dxedtSourceFile->setText(sourceFile);
            frm.dxedtOutputFile->clear(); // no output file: the documents are shown
            (confirm ? frm.btnOK : frm.btnCancel)->click();
        });
        EXPECT_EQ(maker->Execute(), confirm ? mrOk : mrCancel);
        EXPECT_EQ(shown,
                  (QStringList{QStringLiteral("Rozksięgowanie dokumentów"), QStringLiteral("stare.xml"),
                               QStringLiteral("wynik-stary.xml"), QStringLiteral("nie")}));
        QString value;
        maker->GetPatternsFile(value);
        EXPECT_EQ(value, confirm ? patternsFile : QStringLiteral("stare.xml"));
        maker->GetSourceFile(value);
        EXPECT_EQ(value, confirm ? sourceFile : QString());
        maker->GetOutputFile(value);
        EXPECT_EQ(value, confirm ? QString() : QStringLiteral("wynik-stary.xml"));
        // Showing starts as false. Emptying the output edit ticks the box, so a confirmation
        // brings back true, while a cancelled dialog leaves false.
        EXPECT_EQ(maker->GetShowDocs(), confirm);
    }
}

// ---- the dialog ---------------------------------------------------------------------------

class AccountMakerDialogTest : public AccountMakerTest
{
protected:
    // Shows the dialog and works it in the callback.
    int work(const std::function<void(TZxAccountMakerFrm&)>& steps)
    {
        // The dialog is built directly and not through Execute, so a test can use its members and
        // its modal result. The four empty handlers stand in for those a caller would supply.
        TZxAccountMakerFrm dialog;
        dialog.SetOnGetTags([](QString&) {});
        dialog.SetOnGetAccount([](QString&) {});
        dialog.SetOnGetDaybook([](QString&) {});
        dialog.SetOnCustom([](QString&) {});
        // The steps are queued first because showModal blocks until the dialog closes. They have
        // to close it themselves, with btnOK or btnCancel.
        dialogs.answerDialog([&](QDialog&) { steps(dialog); });
        return dialog.showModal();
    }
};

// Runs all cases in one showing of the dialog: a refused confirmation leaves it open for the next
// case. The one that closes it must therefore stay last in the table.
TEST_F(AccountMakerDialogTest, ConfirmationNeedsThePatternAndSourceFiles)
{
    const QString missing = dir.sub(QStringLiteral("nie-ma.xml"));
    const struct
    {
        // The third case gives a folder as the pattern file. It exists on disk and is refused all
        // the same, so existence alone is not enough.
        QString patterns, source;
        QString message; // empty: the dialog closes
        const char* focused;
    } cases[] = {
        {QString(), sourceFile, QStringLiteral("Plik wzorców księgowań \"\" nie istnieje."),
         "dxedtPatternsFile"},
        {patternsFile, missing,
         QStringLiteral("Plik danych do rozksięgowania \"") + missing + QStringLiteral("\" nie istnieje."),
         "dxedtSourceFile"},
        {dir.path(), sourceFile,
         QStringLiteral("Plik wzorców księgowań \"") + dir.path() + QStringLiteral("\" nie istnieje."),
         "dxedtPatternsFile"},
        {patternsFile, sourceFile, QString(), nullptr},
    };
    const int result = work([&](TZxAccountMakerFrm& frm) {
        for (const auto& c : cases) {
            dialogs.clear();
            frm.dxedtPatternsFile->setText(c.patterns);
            frm.dxedtSourceFile->setText(c.source);
            // An answer is queued only where a message is expected, and the last case then checks
            // that none came.
            if (!c.message.isEmpty()) dialogs.answer(mrOk);
            frm.btnOK->click();
            if (c.message.isEmpty()) {
                EXPECT_TRUE(dialogs.messages().empty());
                EXPECT_FALSE(frm.isVisible());
                continue;
            }
            ASSERT_EQ(dialogs.messages().size(), 1u);
            EXPECT_EQ(dialogs.messages()[0].request.text, c.message);
            EXPECT_EQ(dialogs.messages()[0].request.caption, QStringLiteral("Informacja"));
            EXPECT_TRUE(frm.isVisible());
            // After a refusal the focus is in the edit whose file was rejected, so the user can
            // correct it at once.
            EXPECT_EQ(frm.focusWidget()->objectName(), QLatin1String(c.focused));
            EXPECT_EQ(frm.dxedtPatternsFile->text(), c.patterns); // kept as typed
        }
    });
    EXPECT_EQ(result, mrOk);

    // Cancelling checks nothing.
    EXPECT_EQ(work([](TZxAccountMakerFrm& frm) { frm.btnCancel->click(); }), mrCancel);
}

// A new dialog has no output file, so the documents must be shown: the box is ticked and locked.
// One character in the edit unlocks it.
TEST_F(AccountMakerDialogTest, ButtonsAndTheShowDocumentsBoxFollowTheEdits)
{
    work([](TZxAccountMakerFrm& frm) {
        EXPECT_FALSE(frm.cbxShowDocs->isEnabled());
        EXPECT_TRUE(frm.cbxShowDocs->isChecked());
        frm.dxedtOutputFile->setText(QStringLiteral("w"));
        EXPECT_TRUE(frm.cbxShowDocs->isEnabled());
        EXPECT_TRUE(frm.cbxShowDocs->isChecked()); // the tick is kept
        frm.cbxShowDocs->setChecked(false);
        // Emptying the edit puts the tick back even though it was removed a moment ago, because
        // without an output file the list is the only result.
        frm.dxedtOutputFile->clear();
        EXPECT_FALSE(frm.cbxShowDocs->isEnabled());
        EXPECT_TRUE(frm.cbxShowDocs->isChecked());

        const struct
        {
            QLineEdit* edit;
            QToolButton* button;
        } pairs[] = {{frm.dxedtPatternsFile, frm.sbnEditPatterns},
                     {frm.dxedtSourceFile, frm.sbnPreviewExportFile}};
        for (const auto& p : pairs) {
            EXPECT_FALSE(p.button->isVisible());
            // Any text brings up the button, whether or not such a file exists. The checks run
            // inside the shown dialog because isVisible is false for a child of a hidden window.
            p.edit->setText(QStringLiteral("a"));
            EXPECT_TRUE(p.button->isVisible());
            p.edit->clear();
            EXPECT_FALSE(p.button->isVisible());
        }
        frm.btnCancel->click();
    });
}

// Each edit has its own chooser title, and a cancelled chooser must not wipe the edit.
TEST_F(AccountMakerDialogTest, AltDownOpensTheChooserOfItsEdit)
{
    const QString chosen = dir.sub(QStringLiteral("wybrany.xml"));
    work([&](TZxAccountMakerFrm& frm) {
        const struct
        {
            QLineEdit* edit;
            QString caption;
        } edits[] = {{frm.dxedtPatternsFile, QStringLiteral("Plik wzorców księgowań")},
                     {frm.dxedtSourceFile, QStringLiteral("Plik danych do rozksięgowania")},
                     {frm.dxedtOutputFile, QStringLiteral("Plik danych rozksięgowanych")}};
        for (const auto& e : edits) {
            dialogs.clear();
            e.edit->clear();
            e.edit->setFocus();
            // The answer has to be queued before the key press, since the chooser opens and
            // returns while the key is being handled.
            dialogs.answerFile(chosen);
            QTest::keyClick(e.edit, Qt::Key_Down, Qt::AltModifier);
            EXPECT_EQ(e.edit->text(), chosen);
            dialogs.answerFile(QString()); // cancelled: the text stays
            QTest::keyClick(e.edit, Qt::Key_Down, Qt::AltModifier);
            EXPECT_EQ(e.edit->text(), chosen);
            // The requests are cleared for each edit, so index 0 is the confirmed chooser and
            // index 1 the cancelled one.
            ASSERT_EQ(dialogs.fileRequests().size(), 2u);
            EXPECT_EQ(dialogs.fileRequests()[0].caption, e.caption);
            // The second chooser starts where the edit's file lies.
            EXPECT_EQ(dialogs.fileRequests()[1].fileName, dir.path());
        }
        frm.btnCancel->click();
    });
}

// The list fake adds a pattern in both rounds; only its result decides whether the file changes.
TEST_F(AccountMakerDialogTest, EditedPatternsAreWrittenBackOnlyWhenTheListConfirms)
{
    SetPatternObjectMaker(INT_ZX_ACCOUNT_PATTERN_LIST_VIEW, servePatternList);
    const QByteArray before = readAll(patternsFile);
    // Cancel has to come first, because the OK round rewrites the file that both rounds start
    // from. The ASSERT below checks that starting point.
    for (const int result : {int(mrCancel), int(mrOk)}) {
        ASSERT_EQ(readAll(patternsFile), before);
        PatternListFake::result = result;
        PatternListFake::shown = 0;
        PatternListFake::handlersSet = false;
        work([&](TZxAccountMakerFrm& frm) {
            frm.dxedtPatternsFile->setText(patternsFile);
            frm.sbnEditPatterns->click();
            // The account dialog is cancelled in both rounds, which shows that the pattern file is
            // written on the list's OK and does not wait for the dialog's own.
            frm.btnCancel->click();
        });
        EXPECT_EQ(PatternListFake::shown, 1);
        EXPECT_TRUE(PatternListFake::handlersSet);
        if (result == mrCancel)
            EXPECT_EQ(readAll(patternsFile), before); // byte for byte
        else
            EXPECT_TRUE(readAll(patternsFile).contains("Dopisany wzorzec"));
    }

    // A file that cannot be read: the set says so, no list, nothing written.
    const QString missing = dir.sub(QStringLiteral("brak-wzorcow.xml"));
    PatternListFake::shown = 0;
    work([&](TZxAccountMakerFrm& frm) {
        frm.dxedtPatternsFile->setText(missing);
        // Answers the message about the unreadable file; it must be queued before the click that
        // causes it.
        dialogs.answer(mrOk);
        frm.sbnEditPatterns->click();
        frm.btnCancel->click();
    });
    EXPECT_EQ(PatternListFake::shown, 0);
    EXPECT_FALSE(QFile::exists(missing));
}

// The first click hands over an existing file, the second meets a missing one, which gives a
// message and no call to the opener.
TEST_F(AccountMakerDialogTest, PreviewHandsTheSourceFileToTheSystemOrSaysItIsMissing)
{
    QList<QUrl> opened;
    // FileOpener returns a reference to a shared function, so the old value is kept and put back
    // below for whoever uses the dialog next.
    const std::function<bool(const QUrl&)> previous = TZxAccountMakerFrm::FileOpener();
    // Records the address and reports success, so no outside program is started by the test.
    TZxAccountMakerFrm::FileOpener() = [&](const QUrl& url) {
        opened << url;
        return true;
    };
    const QString missing = dir.sub(QStringLiteral("nie-ma.xml"));
    work([&](TZxAccountMakerFrm& frm) {
        frm.dxedtSourceFile->setText(sourceFile);
        frm.sbnPreviewExportFile->click();
        frm.dxedtSourceFile->setText(missing);
        dialogs.answer(mrOk);
        frm.sbnPreviewExportFile->click();
        frm.btnCancel->click();
    });
    TZxAccountMakerFrm::FileOpener() = previous;
    // Exactly one entry: the missing file was never passed on.
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(sourceFile)});
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].request.text,
              QStringLiteral("Plik danych \"") + missing + QStringLiteral("\" nie istnieje."));
    EXPECT_EQ(dialogs.messages()[0].request.caption, QStringLiteral("Informacja"));
}

} // namespace
