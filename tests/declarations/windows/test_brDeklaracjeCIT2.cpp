// The CIT-2 list: the next period and a full year, deleting only the newest
// declaration (from every table), the rights, and the print-set choice through
// the print library.
#include "OpenYearFixture.h"
#include "app/DMServer.h"
#include "app/PrintPit5Library.h"
#include "app/ZoUser.h"
#include "declarations/windows/brDeklaracjeCIT2.h"
#include "platform/db/Query.h"
#include "platform/widgets/DataSourceComponent.h"
#include "support/gui/DialogHandler.h"

#include "platform/report/Export.h"
#include "platform/report/Report.h"
#include "support/TempDir.h"
#include "ui/prnPrev.h"

#include <QAction>
#include <QFileInfo>

namespace {

// Runs the CIT-2 list window over DM->qryCIT2 in an open bookkeeping year. The declaration form is
// replaced by a hook that only logs what would have opened, so a test fills the tables with add(),
// shows them with bind(), calls an action's handler directly and then reads the log, the messages
// and the row counts. Answers to message boxes must be queued before the action that asks.
class ListaCIT2 : public zotest::OpenYearTest
{
protected:
    void SetUp() override
    {
        OpenYearTest::SetUp();
        w = std::make_unique<TfrmBrDeklaracjeCIT>();
        // The hook is static and captures this fixture, so TearDown has to clear it before the
        // fixture goes; a later list would otherwise write into a dead log.
        TfrmBrDeklaracjeCIT::FormularzCIT2() = [this](bool isNew, int rok, int mies) {
            opened << QStringLiteral("%1 %2/%3")
                          .arg(isNew ? QStringLiteral("nowa") : QStringLiteral("edycja"))
                          .arg(mies)
                          .arg(rok);
            return false;
        };
    }
    void TearDown() override
    {
        TfrmBrDeklaracjeCIT::FormularzCIT2() = {};
        // The window goes before the query is closed, because its data source still stands on that
        // query.
        w.reset();
        DM->qryCIT2.close();
        // An answer left in the queue means an expected question was never asked, so each test
        // checks this without saying so.
        EXPECT_EQ(dialogs.pendingAnswers(), 0);
        OpenYearTest::TearDown();
    }
    // Stores one declaration in both tables, since a delete must clear both. POZ_4 gets the same
    // date for each row, 1 July 2024, which is the start of the range bind() asks for.
    void add(int rok, int mies)
    {
        for (const char* t : {"R00041QZ", "R00040QZ"})
            exec(year(),
                 QStringLiteral("insert into %1 (ROK_ID, MIESIAC_ID, WERSJA, POZ_4) values (?, ?, 17, ?)")
                     .arg(QLatin1String(t)),
                 {rok, mies, db::dateToStorage(QDate(2024, 7, 1))});
    }
    // Reopens the list's query for the year from July 2024 to June 2025. Rows written by add() go
    // in through plain SQL, so a test calls this again after adding to make them show in the list.
    void bind()
    {
        db::Query& q = DM->qryCIT2;
        q.close();
        q.paramByName(QStringLiteral("DATA_OD")).setAsDate(QDate(2024, 7, 1));
        q.paramByName(QStringLiteral("DATA_DO")).setAsDate(QDate(2025, 6, 30));
        q.open();
        w->dseMain->setDataSet(&q);
    }
    // Gives the year one profit and loss assignment, without which a new declaration is refused.
    // The parameter and the row's TYP carry the same '11', and the account entry points at the row
    // through IDRW 990.
    void assign()
    {
        exec(year(),
             QStringLiteral(
                 "insert or replace into R00017QZ (PARNAME, PARVALUE) values ('RACHWYNPODATK', '11')"));
        exec(year(), QStringLiteral("insert into R00022QZ (ID, IDPARENT, NAZWA, TYP, ZNAKWN, ZNAKMA) values "
                                    "(990, -1, 'P', '11', 0, 1)"));
        exec(year(),
             QStringLiteral("insert into R00023QZ (ID, IDRW, IDKONTO, TYP) values (990, 990, 1, 'M')"));
    }
    int count(const char* table)
    {
        return value(year(), QStringLiteral("select count(*) from ") + QLatin1String(table)).toInt();
    }
    // Gives an empty string when no message was shown, so a missing message fails the comparison
    // instead of reading the back of an empty list.
    QString lastText() const
    {
        return dialogs.messages().empty() ? QString() : dialogs.messages().back().request.text;
    }

    zotest::DialogHandler dialogs;
    std::unique_ptr<TfrmBrDeklaracjeCIT> w;
    QStringList opened;
    zotest::TempDir temp;
};

} // namespace

TEST_F(ListaCIT2, NewDeclarationIsForTheMonthAfterTheLast)
{
    assign();
    bind();
    w->acnNowyExecute();
    // December alone is enough: the next period follows the last row, not the first gap, so 8/2024
    // to 11/2024 are not offered. It also tests the turn of the calendar year, 12/2024 to 1/2025.
    add(2024, 12);
    bind();
    w->acnNowyExecute();
    EXPECT_EQ(opened, (QStringList{QStringLiteral("nowa 7/2024"), QStringLiteral("nowa 1/2025")}));
}

TEST_F(ListaCIT2, AFullYearOrNoAssignmentsRefuseANewOne)
{
    // No assign() yet, so an empty year is refused for its missing assignments.
    bind();
    dialogs.answer(mrOk);
    w->acnNowyExecute();
    EXPECT_EQ(
        lastText(),
        QStringLiteral("Brak przypisań do Rachunku Zysków i Strat. Nie można obliczyć deklaracji CIT-2."));
    // Twelve rows, 7/2024 to 6/2025, fill the year. The assignments are added after them so that
    // the second refusal can only come from the full year.
    for (int m = 7; m <= 12; ++m)
        add(2024, m);
    for (int m = 1; m <= 6; ++m)
        add(2025, m);
    assign();
    bind();
    dialogs.answer(mrOk);
    w->acnNowyExecute();
    EXPECT_EQ(lastText(),
              QStringLiteral("Wszystkie deklaracje CIT-2 dla tego roku obrachunkowego są już zdefiniowane."));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ListaCIT2, OnlyTheNewestIsDeletedAndTheListStandsOnIt)
{
    add(2024, 7);
    add(2024, 8);
    add(2024, 9);
    bind();
    db::Dataset& ds = DM->qryCIT2;
    // Stands on August while September is the newest, so the delete must be refused.
    ASSERT_TRUE(ds.locate(QStringLiteral("ROK_ID;MIESIAC_ID"), QVariant(QVariantList{2024, 8})));
    dialogs.answer(mrOk);
    w->acnUsunExecute();
    EXPECT_EQ(lastText(), QStringLiteral("Można usuwać tylko ostatnią deklarację!"));
    EXPECT_EQ(count("R00041QZ"), 3);
    // The refusal has moved the list to the newest row. The next two deletes rely on this: they
    // ask about 9/2024 with no new locate.
    EXPECT_EQ(ds.fieldByName(QStringLiteral("MIESIAC_ID")).asInt(), 9);

    dialogs.answer(mrNo);
    w->acnUsunExecute();
    EXPECT_EQ(lastText(), QStringLiteral("Czy na pewno usunąć deklarację za 9/2024 ?"));
    EXPECT_EQ(count("R00041QZ"), 3);

    dialogs.answer(mrYes);
    w->acnUsunExecute();
    EXPECT_EQ(count("R00041QZ"), 2);
    EXPECT_EQ(count("R00040QZ"), 2);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("MIESIAC_ID")).asInt(), 8);
}

TEST_F(ListaCIT2, EachActionNeedsItsRight)
{
    add(2024, 7);
    assign();
    const int id = addUser(QStringLiteral("EWA"), QStringLiteral("Ewa"), QStringLiteral("tajne1"));
    // The granted ranges leave out 62 to 64; each of the three actions below must then be refused
    // with a message of its own.
    suite->grantUser(QStringLiteral("EWA"), mQZ, 1, QStringLiteral("1-61,65-255"));
    ASSERT_EQ(user->LoadUser(id), 1);
    ASSERT_EQ(user->LoadRights(mQZ, suite->firmId(1)), 1);
    bind();
    for (auto action : {&TfrmBrDeklaracjeCIT::acnNowyExecute, &TfrmBrDeklaracjeCIT::acnEdycjaExecute,
                        &TfrmBrDeklaracjeCIT::acnUsunExecute}) {
        dialogs.answer(mrOk);
        ((*w).*action)();
    }
    EXPECT_EQ(dialogs.messages().size(), 3u);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(count("R00041QZ"), 1);
}

TEST_F(ListaCIT2, PrintsTheDeclarationAndItsAnnexThroughTheLibraryToPdf)
{
    TPrintPit5Library::SetFolder(QStringLiteral(ZO_TAXPRINT_DIR));
    struct Restore
    {
        // Runs even when an ASSERT leaves the test early, so neither an open preview nor the
        // library folder, both global, reaches the next test.
        ~Restore()
        {
            delete frmPrintPreview;
            TPrintPit5Library::SetFolder(QString());
        }
    } restore;
    add(2024, 7);
    add(2024, 8);
    // POZ_52 decides about the annex here: July gets 1 and prints four pages, August gets 0 and
    // prints the form's two.
    exec(year(),
         QStringLiteral("update R00041QZ set POZ_1 = '1234563218', POZ_19 = 1000, POZ_45 = 190, POZ_52 = "
                        "case MIESIAC_ID when 7 then 1 else 0 end"));
    bind();
    for (const auto& [mies, pages] : {std::pair{8, 2}, std::pair{7, 4}}) {
        ASSERT_TRUE(
            DM->qryCIT2.locate(QStringLiteral("ROK_ID;MIESIAC_ID"), QVariant(QVariantList{2024, mies})));
        w->PrintDeklaracja(false);
        ASSERT_NE(frmPrintPreview, nullptr);
        EXPECT_EQ(frmPrintPreview->reportCount(), pages) << mies;
        // The preview opens on the form's first page even when the annex follows.
        EXPECT_EQ(frmPrintPreview->CurrentReport(), 0) << mies;
        report::PageStore all;
        for (int n = 0; n < frmPrintPreview->reportCount(); ++n) {
            // Each report in the preview is one page of the printout, so its first page is taken,
            // after prepare() has built it, and all go into one PDF.
            report::Report* r = frmPrintPreview->reportAt(n);
            r->prepare();
            all.pages.push_back(r->pageStore().pages.front());
        }
        const QString pdf = temp.path() + QStringLiteral("/cit2-%1.pdf").arg(mies);
        report::writePdf(all, pdf);
        EXPECT_GT(QFileInfo(pdf).size(), 1000);
        // Restore deletes frmPrintPreview once more at the end, which needs the global to be null
        // again once the preview is gone.
        delete frmPrintPreview;
        // PrintDeklaracja leaves the release to its caller, so it is done by hand here, after the
        // preview that showed the reports.
        w->AfterPrint();
    }
}

// Without the print library "Druk" names the missing file and opens no empty
// preview, neither at once nor after a save.
TEST_F(ListaCIT2, AMissingPrintLibraryIsNamedAndNoPreviewOpens)
{
    // The temporary folder is empty, so the library cannot be found there.
    TPrintPit5Library::SetFolder(temp.path());
    struct Restore
    {
        ~Restore()
        {
            delete frmPrintPreview;
            TPrintPit5Library::SetFolder(QString());
        }
    } restore;
    add(2024, 7);
    bind();
    dialogs.answer(mrOk);
    w->acnDrukExecute();
    EXPECT_TRUE(lastText().contains(TPrintPit5Library::FileName())) << lastText().toStdString();
    EXPECT_EQ(frmPrintPreview, nullptr);

    // The answers are used in the order they are queued: first the question about printing, then
    // the message about the library.
    dialogs.answer(mrYes); // print it?
    dialogs.answer(mrOk);  // the library is missing
    w->PrintAfterSave(false);
    EXPECT_TRUE(lastText().contains(TPrintPit5Library::FileName()));
    EXPECT_EQ(frmPrintPreview, nullptr);
}
