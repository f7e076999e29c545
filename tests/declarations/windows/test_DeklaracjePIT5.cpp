// The PIT-5 and PIT-5L lists: the month after the newest, the refused years,
// the flat-rate question, deleting the newest whatever row is selected, the
// rights, the stored declaration that cannot print without its annex, and a
// PIT-5L printed through the print library to PDF.
#include "OpenYearFixture.h"
#include "app/DMGServer.h"
#include "app/PrintPit5Library.h"
#include "app/ZoUser.h"
#include "declarations/windows/DeklaracjePIT5.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/report/Export.h"
#include "platform/report/Report.h"
#include "platform/widgets/DataSourceComponent.h"
#include "support/TempDir.h"
#include "support/gui/DialogHandler.h"
#include "ui/DBGridSel.h"
#include "ui/prnPrev.h"

#include <QFileInfo>

namespace {

// Drives the PIT-5 and PIT-5L list window directly, without its launcher, over the shared datasets
// of DMG. The tests write rows with SQL, build a window over them, mostly through open(), and then
// call its handlers. The form an action would bring up is replaced by a recorder, so what the list
// asked for ends in opened, while messages end in dialogs. Rows go in past the datasets, which is
// why open() closes and reopens them.
class ListaPIT5 : public zotest::OpenYearTest
{
protected:
    void SetUp() override
    {
        OpenYearTest::SetUp();
        // The recorder shows nothing and returns false. Its text puts the month before the year
        // although the call passes the year first: (false, 2024, 7, 1, true) becomes "PIT-5 nowa
        // 7/2024 #1".
        TfrmDeklaracjePIT5::FormularzPIT() = [this](bool pit5l, int rok, int mies, int owner, bool isNew) {
            opened << QStringLiteral("%1 %2 %3/%4 #%5")
                          .arg(pit5l ? QStringLiteral("PIT-5L") : QStringLiteral("PIT-5"))
                          .arg(isNew ? QStringLiteral("nowa") : QStringLiteral("edycja"))
                          .arg(mies)
                          .arg(rok)
                          .arg(owner);
            return false;
        };
    }
    void TearDown() override
    {
        // The hook is reached through the class, not the window, and its lambda holds this
        // fixture, so it is emptied before the fixture goes. The window then goes before the
        // datasets it is tied to are closed.
        TfrmDeklaracjePIT5::FormularzPIT() = {};
        w.reset();
        DMG->qryPIT5.close();
        DMG->qryPIT5L.close();
        DMG->tblGlobalUdzialowiec.close();
        DMG->qryUdzialowcyPIT5L.close();
        EXPECT_EQ(dialogs.pendingAnswers(), 0);
        OpenYearTest::TearDown();
    }
    db::Database& global() { return DMG->dbGlobal; }
    // NUMER repeats the id. A deklaracja of 1 marks an owner taxed at the flat 19% rate, which
    // brings up the question on the PIT-5 list and a place among the owners of the PIT-5L list.
    void owner(int id, int deklaracja = 0)
    {
        exec(global(),
             QStringLiteral(
                 "insert into D00008QZ (ID, NUMER, NAZWISKO, NIP, DEKLARACJA) values (?, ?, 'Nowak', "
                 "'1234563218', ?)"),
             {id, id, deklaracja});
    }
    // A declaration is two rows with the same owner, year and month: the form in D00019QZ and its
    // annex in D00016QZ. Printing needs both and deleting removes both.
    void add(int idWlasc, int rok, int mies)
    {
        exec(global(),
             QStringLiteral(
                 "insert into D00019QZ (IDWLASCICIELA, ROKID, MIESIACID, WERSJA) values (?, ?, ?, 14)"),
             {idWlasc, rok, mies});
        exec(global(),
             QStringLiteral(
                 "insert into D00016QZ (IDWLASCICIELA, ROKID, MIESIACID, DEKLARACJA) values (?, ?, ?, 0)"),
             {idWlasc, rok, mies});
    }
    // The query is closed before it is tied to the new window, so no rows of an earlier step
    // remain. The last call hands the current owner to the query and leaves it open, which lets
    // the tests read its rows at once.
    void open(bool pit5l = false)
    {
        w = std::make_unique<TfrmDeklaracjePIT5>(pit5l);
        DMG->tblGlobalUdzialowiec.close();
        DMG->tblGlobalUdzialowiec.open();
        db::Query& q = pit5l ? DMG->qryPIT5L : DMG->qryPIT5;
        q.close();
        w->dseMain->setDataSet(&q);
        w->dseUdzial->setDataSet(&DMG->tblGlobalUdzialowiec);
        w->dseUdzialDataChange();
    }
    // The condition is pasted into the statement as it stands, so it cannot be empty; "1 = 1"
    // counts all rows.
    int count(const QString& where)
    {
        return value(global(), QStringLiteral("select count(*) from D00019QZ where ") + where).toInt();
    }
    QString lastText() const
    {
        // back() must not be called on an empty container, so no message reads as an empty text.
        return dialogs.messages().empty() ? QString() : dialogs.messages().back().request.text;
    }

    zotest::DialogHandler dialogs;
    std::unique_ptr<TfrmDeklaracjePIT5> w;
    QStringList opened;
};

} // namespace

TEST_F(ListaPIT5, NewDeclarationIsForTheMonthAfterTheNewest)
{
    owner(1);
    open();
    w->acnNowyExecute(); // none yet: the first month of the fiscal year
    // December goes in before November, so the newest has to be found by year and month, not by
    // order of entry: after 12/2006 comes 1/2007.
    add(1, 2006, 12);
    add(1, 2006, 11);
    open();
    w->acnNowyExecute();
    EXPECT_EQ(opened,
              (QStringList{QStringLiteral("PIT-5 nowa 7/2024 #1"), QStringLiteral("PIT-5 nowa 1/2007 #1")}));
}

// The list's DATA column shows the month of every form: a date kept by the oldest
// form and the text of the current one alike.
TEST_F(ListaPIT5, TheDateColumnShowsTheMonthOfEveryForm)
{
    owner(1);
    exec(global(), QStringLiteral("update D00008QZ set NUMER = 1"));
    // This table keeps POZ_4 as a date, D00019QZ as a text. The list has to give both in one
    // shape, 2000-03-01 as "03 - 2000", with the newer month first.
    exec(global(),
         QStringLiteral(
             "insert into D00003QZ (IDWLASCICIELA, ROKID, MIESIACID, POZ_4) values (1, 2000, 3, ?)"),
         {QDate(2000, 3, 1)});
    add(1, 2025, 2);
    exec(global(), QStringLiteral("update D00019QZ set POZ_4 = '02 - 2025'"));
    open();
    QStringList months;
    for (DMG->qryPIT5.first(); !DMG->qryPIT5.eof(); DMG->qryPIT5.next())
        months << DMG->qryPIT5.fieldByName(QStringLiteral("POZ_4")).asString();
    EXPECT_EQ(months, (QStringList{QStringLiteral("02 - 2025"), QStringLiteral("03 - 2000")}));
}

// An owner whose business source is a firm of the suite: without the firm's
// profit-and-loss assignments for the year nothing is computed, on both lists;
// with them the declaration is computed. A firm whose year cannot be read is
// said so as well.
TEST_F(ListaPIT5, ANewDeclarationNeedsTheSourceFirmsProfitAndLossAssignments)
{
    owner(1);
    // Source 1 is firm 1, source 3 is firm 7, and source 2 is of another type with no firm number.
    // The share in source 3 belongs to 2023, so firm 7 plays no part for 2024 until the end of the
    // test moves that share.
    exec(global(), QStringLiteral("insert into D00012QZ (ID, NAZWA, TYPZRODLA, NUMERWSYSTEMIE) values "
                                  "(1, 'Alfa', 0, 1), (2, 'Najem', 1, 0), (3, 'Brak', 0, 7)"));
    exec(global(), QStringLiteral("insert into D00009QZ (ID, ROK, UDZIAL, IDWLASCICIELA, IDZRODLA) values "
                                  "(1, 2024, 100, 1, 1), (2, 2024, 100, 1, 2), (3, 2023, 100, 1, 3)"));
    exec(year(), QStringLiteral("delete from R00023QZ"));
    exec(year(), QStringLiteral("delete from R00017QZ where PARNAME = 'RACHWYNPODATK'"));
    // The parameter picks variant 2, so an assignment counts only on a row with TYP '2'. Row 901
    // is of that variant; row 902, which gets the first assignment, is not.
    exec(year(), QStringLiteral("insert into R00017QZ (PARNAME, PARVALUE) values ('RACHWYNPODATK', '2')"));
    exec(year(), QStringLiteral("insert into R00022QZ (ID, NAZWA, TYP) values (901, 'Przychody', '2'), "
                                "(902, 'Koszty', '1')"));
    exec(year(), QStringLiteral("insert into R00023QZ (ID, IDRW, IDKONTO, KONTO) values (1, 902, 1, '700')"));
    for (const bool pit5l : {false, true}) {
        open(pit5l);
        dialogs.answer(mrOk);
        w->acnNowyExecute();
        EXPECT_EQ(lastText(),
                  QStringLiteral("Brak przypisań do Rachunku Zysków i Strat dla firmy 1 w roku 2024. "
                                 "\r\nDeklaracja PIT-5%1 nie może być wyliczona.")
                      .arg(pit5l ? QStringLiteral("L") : QString()));
    }
    EXPECT_TRUE(opened.isEmpty()) << "another variant's assignments do not count";

    // The same account, now assigned to row 901 of the chosen variant, is enough to let the
    // declaration through.
    exec(year(), QStringLiteral("insert into R00023QZ (ID, IDRW, IDKONTO, KONTO) values (2, 901, 1, '700')"));
    open();
    w->acnNowyExecute();
    EXPECT_EQ(opened, QStringList{QStringLiteral("PIT-5 nowa 7/2024 #1")});

    // A firm of the suite whose year is not there.
    exec(global(), QStringLiteral("update D00009QZ set ROK = 2024 where ID = 3"));
    open();
    // Messages pile up through the test, so the new ones are counted from here. Firm 7 brings
    // three: the second says its assignments could not be determined, the last that there are
    // none.
    const size_t before = dialogs.messages().size();
    for (int i = 0; i < 3; ++i)
        dialogs.answer(mrOk);
    w->acnNowyExecute();
    ASSERT_EQ(dialogs.messages().size(), before + 3);
    EXPECT_EQ(
        dialogs.messages()[before + 1].request.text,
        QStringLiteral("Nie udało się stwierdzić czy są przypisania do Rachunku Zysków i Strat dla firmy 7 "
                       "w roku 2024."));
    EXPECT_TRUE(
        lastText().startsWith(QStringLiteral("Brak przypisań do Rachunku Zysków i Strat dla firmy 7 ")));
    // The one entry comes from the step before; firm 7 stopped this declaration ahead of its form.
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(ListaPIT5, OlderYearsAndTheFlatRateQuestion)
{
    owner(1, 1);
    // May 2005 makes June 2005 the next month. Computing June and editing May are both refused,
    // with one message each.
    add(1, 2005, 5);
    open();
    dialogs.answer(mrOk);
    w->acnNowyExecute(); // June 2005: not for a PIT-5
    EXPECT_EQ(lastText(),
              QStringLiteral("Podgląd starszych deklaracji jest niedostępny w tej wersji programu."));
    dialogs.answer(mrOk);
    w->acnEdycjaExecute();
    EXPECT_EQ(dialogs.messages().size(), 2u);
    // With December 2005 stored the next month is January 2006, which the list accepts, so the
    // refusal gives way to the flat-rate question: No ends there, Yes goes on to the form.
    add(1, 2005, 12);
    open();
    dialogs.answer(mrNo);
    w->acnNowyExecute();
    EXPECT_TRUE(lastText().startsWith(
        QStringLiteral("Wybrany udziałowiec ma zadeklarowane rozliczanie wg stawki 19%.")));
    EXPECT_TRUE(opened.isEmpty());
    dialogs.answer(mrYes);
    w->acnNowyExecute();
    EXPECT_EQ(opened, QStringList{QStringLiteral("PIT-5 nowa 1/2006 #1")});
}

TEST_F(ListaPIT5, DeleteTakesTheNewestWhateverIsSelected)
{
    owner(1);
    owner(2);
    // Owner 1 gets three months and owner 2 a later one, January 2007. The row to go is December
    // 2006, the newest of the current owner, and neither the selected October nor the newest in
    // the table.
    for (int m : {10, 11, 12})
        add(1, 2006, m);
    add(2, 2007, 1);
    open();
    db::Dataset& ds = DMG->qryPIT5;
    ASSERT_TRUE(ds.locate(QStringLiteral("ROKID;MIESIACID"), QVariant(QVariantList{2006, 10})));
    dialogs.answer(mrNo);
    w->acnUsunExecute();
    EXPECT_EQ(count(QStringLiteral("IDWLASCICIELA = 1")), 3);
    // The cursor is put on October again, so the confirmed delete also starts from a row that is
    // not the newest.
    ASSERT_TRUE(ds.locate(QStringLiteral("ROKID;MIESIACID"), QVariant(QVariantList{2006, 10})));
    dialogs.answer(mrYes);
    w->acnUsunExecute();
    EXPECT_EQ(lastText(), QStringLiteral("Czy chcesz usunąć deklarację za ostatni miesiąc?"));
    EXPECT_EQ(value(global(),
                    QStringLiteral("select group_concat(MIESIACID) from D00019QZ where IDWLASCICIELA = 1"))
                  .toString(),
              QStringLiteral("10,11"));
    // The annex rows go with their declaration: three were added, two remain.
    EXPECT_EQ(
        value(global(), QStringLiteral("select count(*) from D00016QZ where IDWLASCICIELA = 1")).toInt(), 2);
    EXPECT_EQ(count(QStringLiteral("IDWLASCICIELA = 2")), 1);
}

TEST_F(ListaPIT5, EachActionNeedsItsRightAndANewOneAnOwner)
{
    open();
    dialogs.answer(mrOk);
    w->acnNowyExecute();
    EXPECT_EQ(lastText(),
              QStringLiteral("Przed obliczeniem deklaracji PIT-5 należy zdefiniować udziałowców."));
    owner(1);
    add(1, 2024, 7);
    const int id = addUser(QStringLiteral("EWA"), QStringLiteral("Ewa"), QStringLiteral("tajne1"));
    // The granted range leaves out 62 to 64, and with this user's rights loaded the three actions
    // below are each refused.
    suite->grantUser(QStringLiteral("EWA"), mQZ, 1, QStringLiteral("1-61,65-255"));
    ASSERT_EQ(user->LoadUser(id), 1);
    ASSERT_EQ(user->LoadRights(mQZ, suite->firmId(1)), 1);
    open(false);
    // Member pointers let one loop try the three handlers. Each shows one dialog, which makes four
    // messages with the one about missing owners.
    for (auto action : {&TfrmDeklaracjePIT5::acnNowyExecute, &TfrmDeklaracjePIT5::acnEdycjaExecute,
                        &TfrmDeklaracjePIT5::acnUsunExecute}) {
        dialogs.answer(mrOk);
        ((*w).*action)();
    }
    EXPECT_EQ(dialogs.messages().size(), 4u);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(count(QStringLiteral("1 = 1")), 1);
}

TEST_F(ListaPIT5, AStoredDeclarationWithoutItsAnnexRowDoesNotPrint)
{
    owner(1);
    // add() would write the annex row as well, so the declaration is inserted by hand.
    exec(global(),
         QStringLiteral("insert into D00019QZ (IDWLASCICIELA, ROKID, MIESIACID, WERSJA) values (1, 2024, "
                        "7, 14)"));
    open();
    dialogs.answer(mrOk);
    w->PrintDeklaracja(true);
    EXPECT_EQ(lastText(), QStringLiteral("Nie znaleziono deklaracji PIT5A."));
    EXPECT_EQ(frmPrintPreview, nullptr);
    // The window has to accept the end of a print that never opened a preview.
    w->AfterPrint();
}

TEST_F(ListaPIT5, APit5LPrintsItsThreePagesAndTheAnnexWhenItHasOneToPdf)
{
    TPrintPit5Library::SetFolder(QStringLiteral(ZO_TAXPRINT_DIR));
    // The cleanup sits in a destructor because a failed ASSERT leaves the test at once, while the
    // preview and the library folder are globals that would reach the next test. Deleting a null
    // preview does nothing.
    struct Restore
    {
        ~Restore()
        {
            delete frmPrintPreview;
            TPrintPit5Library::SetFolder(QString());
        }
    } restore;
    zotest::TempDir temp;
    owner(1, 1);
    exec(global(),
         QStringLiteral("insert into D00018QZ (IDWLASCICIELA, ROKID, MIESIACID, WERSJA, POZ_1, POZ_4, "
                        "POZ_27, POZ_28, POZ_32, POZ_41, POZ_42) values (1, 2024, 7, 1, '1234563218', "
                        "'07 - 2024', 5000, 950, 950, 950, 0)"));
    exec(global(),
         QStringLiteral("insert into D00016QZ (IDWLASCICIELA, ROKID, MIESIACID, DEKLARACJA, WERSJA, "
                        "POZ_1) values (1, 2024, 7, 1, 7, '1234563218')"));
    open(true);
    // The list names each declaration by its month and year.
    const QAbstractItemModel* lista = w->dbgsDeklaracje->model();
    ASSERT_EQ(lista->columnCount(), 1);
    EXPECT_EQ(lista->headerData(0, Qt::Horizontal).toString(), QStringLiteral("DATA"));
    EXPECT_EQ(lista->index(0, 0).data().toString(), QStringLiteral("07 - 2024"));
    // POZ_79 decides whether the annex is printed: with 1 the preview holds five reports, with 0
    // three, so the annex accounts for two.
    for (const auto& [zalaczniki, pages] : {std::pair{1, 5}, std::pair{0, 3}}) {
        exec(global(), QStringLiteral("update D00018QZ set POZ_79 = ?"), {zalaczniki});
        w->PrintDeklaracja(false);
        ASSERT_NE(frmPrintPreview, nullptr);
        EXPECT_EQ(frmPrintPreview->reportCount(), pages) << zalaczniki;
        EXPECT_EQ(frmPrintPreview->CurrentReport(), 0) << zalaczniki;
        // Each page is a report of its own. They are prepared one by one and the first page of
        // each is gathered in a single store, so the PDF comes out as one document.
        report::PageStore all;
        for (int n = 0; n < frmPrintPreview->reportCount(); ++n) {
            report::Report* r = frmPrintPreview->reportAt(n);
            r->prepare();
            all.pages.push_back(r->pageStore().pages.front());
        }
        EXPECT_EQ(all.pages.front().textOf(QStringLiteral("qrlPoz_1")), QStringLiteral("1234563218"));
        const QString pdf = temp.path() + QStringLiteral("/pit5l-%1.pdf").arg(zalaczniki);
        report::writePdf(all, pdf);
        EXPECT_GT(QFileInfo(pdf).size(), 1000);
        // The next pass expects a new preview with its own number of reports, so this one has to
        // go first.
        delete frmPrintPreview;
        w->AfterPrint();
    }
}

TEST_F(ListaPIT5, ThePit5LListReadsItsFlatRateOwnersAgainWhenActivated)
{
    owner(1, 1);
    owner(2, 0);
    owner(3, 1);
    // open() is bypassed because it would tie the window to the table of all owners; this test
    // needs the query that holds only the flat-rate ones.
    w = std::make_unique<TfrmDeklaracjePIT5>(true);
    db::Dataset& owners = DMG->qryUdzialowcyPIT5L;
    owners.open();
    w->dseMain->setDataSet(&DMG->qryPIT5L);
    w->dseUdzial->setDataSet(&owners);
    ASSERT_TRUE(owners.locate(QStringLiteral("ID"), 3));
    // 1 - DEKLARACJA swaps 0 and 1: owner 1 drops out of the flat-rate owners, owner 2 comes in,
    // and owner 3, where the cursor stands, is not touched.
    exec(global(), QStringLiteral("update D00008QZ set DEKLARACJA = 1 - DEKLARACJA where ID in (1, 2)"));
    // Activation has to read the owners again and still come back to owner 3, with the declaration
    // query following the same id.
    w->FormActivate();
    EXPECT_EQ(owners.fieldByName(QStringLiteral("ID")).asInt(), 3);
    EXPECT_EQ(DMG->qryPIT5L.paramByName(QStringLiteral("IDWLASC")).value().toInt(), 3);
    EXPECT_FALSE(owners.locate(QStringLiteral("ID"), 1));
    EXPECT_TRUE(owners.locate(QStringLiteral("ID"), 2));
}

TEST_F(ListaPIT5, AMissingPrintLibraryIsNamedAndNoPreviewOpens)
{
    zotest::TempDir empty;
    // An empty folder plays the missing library. It is declared before restore, so the path is
    // reset before the folder is removed.
    TPrintPit5Library::SetFolder(empty.path());
    struct Restore
    {
        ~Restore()
        {
            delete frmPrintPreview;
            TPrintPit5Library::SetFolder(QString());
        }
    } restore;
    owner(1);
    add(1, 2024, 7);
    open();
    dialogs.answer(mrOk);
    w->acnDrukExecute();
    EXPECT_TRUE(lastText().contains(TPrintPit5Library::FileName())) << lastText().toStdString();
    EXPECT_EQ(frmPrintPreview, nullptr);
}
