// The statement windows on a small year: the balance sheet by side with its
// totals, the profit and loss statement stored and zeroed, the definitions with
// the offer to carry last layout's assignments; every printout rendered to PDF
// and read back as a reader of the file sees it.
#include "StatementsFixture.h"
#include "ledger/DefBilans.h"
#include "ledger/windows/BilansDialogs.h"
#include "ledger/windows/DefBilansWindows.h"
#include "ledger/windows/frmZestBilansTab.h"
#include "ledger/windows/frmZestRachWyn.h"
#include "ledger/windows/repBilans.h"
#include "platform/db/MemTable.h"
#include "platform/report/Export.h"
#include "platform/report/Page.h"
#include "platform/report/Report.h"
#include "support/PdfProbe.h"
#include "support/TempDir.h"
#include "support/gui/GuiInput.h"
#include "ui/WindowHelpers.h"
#include "ui/prnPrev.h"

#include "ledger/windows/LedgerWindowKit.h"
#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <QDateEdit>
#include <QPushButton>

using namespace zotest;

namespace {

// Drives the statement windows through their real widgets on a small ledger year and checks what
// they show, store and print. A test queues its dialog answers first, because opening a window or
// printing runs modal dialogs that take the queued answers; then it opens the window, reaches the
// form through its global pointer and compares dataset rows, labels and button states. Printouts
// are written as PDF into a temporary directory and searched as text. The MDI area and the two
// period-dialog hooks are global state shared with the windows, so they are installed before a
// test and cleared after it.
class StatementsWindowTest : public StatementsTest
{
protected:
    // The hooks get the real period dialogs, so opening a statement window brings up an actual
    // dialog that the test has to answer.
    void SetUp() override
    {
        StatementsTest::SetUp();
        SetMdiArea(&area);
        BilansPeriodDialog() = [](TOkresZestawienia& o) { return ExecuteFiltrBilansTab(o); };
        RachunekWynPeriodDialog() = [](TOkresZestawienia& o) { return ExecuteFiltrRachunekWyn(o); };
    }
    // Order matters: the forms close and are destroyed while the MDI area and the base fixture's
    // services still exist, and only then are the globals cleared.
    void TearDown() override
    {
        // subWindowList() returns a copy, so windows leaving the area do not disturb the loop. The
        // form inside the frame is closed, which runs its own close handling.
        for (QMdiSubWindow* w : area.subWindowList())
            w->widget()->close();
        // No event loop runs here, so deletions postponed with deleteLater are delivered by hand;
        // otherwise such forms would outlive the services they use.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetMdiArea(nullptr);
        BilansPeriodDialog() = {};
        RachunekWynPeriodDialog() = {};
        StatementsTest::TearDown();
    }
    // The period dialog confirmed as it comes (no stored dates: the whole year).
    void confirmPeriod()
    {
        // This only queues the answer, so it must be called before the window is opened. One call
        // serves one dialog.
        dialogs.answerDialog([](QDialog& d) { click(d.findChild<QPushButton*>(QStringLiteral("btnOK"))); });
    }
    // The report's pages as a PDF, read back.
    QString pdf(report::Report& rep)
    {
        // The pages must be built before they are written. Callers also rely on this, reading the
        // report's page store after pdf() returns.
        rep.prepare();
        const QString path = tmp.path() + QStringLiteral("/wydruk.pdf");
        report::writePdf(rep.pageStore(), path);
        QString text;
        for (int p = 1; p <= pdfPages(path); ++p)
            text += pdfText(path, p);
        return text;
    }
    // The next preview's first report, as a PDF read back.
    void answerPreviewPdf(QString& text)
    {
        // The caller's text is held by reference and filled only when the preview opens, so it
        // must live until then. The cast is unchecked: the dialog that takes this answer has to be
        // the preview. Pages are written as the preview holds them, with no prepare() here. With
        // no report the text stays unchanged.
        dialogs.answerDialog([this, &text](QDialog& d) {
            auto& preview = static_cast<TfrmPrintPreview&>(d);
            if (preview.reportCount() > 0) {
                const QString path = tmp.path() + QStringLiteral("/podglad.pdf");
                report::writePdf(preview.reportAt(0)->pageStore(), path);
                for (int p = 1; p <= pdfPages(path); ++p)
                    text += pdfText(path, p);
            }
            // Closing stands outside the condition, because a modal preview left open would keep
            // the test waiting.
            preview.close();
        });
    }
    // Joins one column's values with commas. An empty value keeps its place, so three rows A,
    // empty, B give "A,,B"; commas inside a value are not escaped. The walk leaves the dataset at
    // its end, so a caller that needs a current row must position it again.
    static QString rows(db::Dataset& t, const char* field)
    {
        QStringList out;
        for (t.first(); !t.eof(); t.next())
            out << t.fieldByName(QString::fromLatin1(field)).asString();
        return out.join(u',');
    }

    // A member rather than a local of SetUp, as the global pointer refers to it until TearDown
    // clears it.
    QMdiArea area;
    TempDir tmp;
};

// One window is taken through both sides, the other way of summing, a second opening and the
// printout. The steps build on each other: the report at the end prints the side and the amounts
// left by the earlier ones.
TEST_F(StatementsWindowTest, TheBalanceSheetShowsEachSideWithItsTotalsAndPrints)
{
    smallBook();
    confirmPeriod();
    ShowBilansTab();
    ASSERT_TRUE(frmZestBilansTab);
    TfrmZestBilansTab& w = *frmZestBilansTab;
    EXPECT_EQ(rows(w.mtbBilansTab, "NAZWA"), QStringLiteral("Pozycja 239,Pozycja 240"));
    EXPECT_EQ(w.lblDaty->text(), QStringLiteral("od 01-01-2024 do 31-12-2024"));
    EXPECT_EQ(w.lblKwotaPop->text(), QStringLiteral("1 000,00"));
    EXPECT_EQ(w.lblKwota->text(), QStringLiteral("300,00"));
    EXPECT_EQ(w.TytulPop(), QStringLiteral("B.O."));
    EXPECT_EQ(w.TytulKwota(), QStringLiteral("za okres"));
    // The button's caption names the side it leads to, so it reads "Aktywa" while the liabilities
    // are listed.
    click(w.btnAktPas);
    EXPECT_EQ(rows(w.mtbBilansTab, "NAZWA"), QStringLiteral("Pozycja 300,Pozycja 301,Pozycja 337"));
    EXPECT_EQ(w.btnAktPas->text(), QStringLiteral("&Aktywa"));
    // With "N" the amount column turns from the period's movement into the balance at the end
    // date: the opening 1 000,00 and the period's 300,00 make 1 300,00, and the title changes to
    // match. The field is set directly here, so the view is refreshed by hand.
    w.Sumowanie = QLatin1Char('N');
    w.RefreshView();
    EXPECT_EQ(w.lblKwota->text(), QStringLiteral("1 300,00"));
    EXPECT_EQ(w.TytulKwota(), QStringLiteral("na 31-12-2024"));

    // Asked again, the open one comes to the front; nothing is computed.
    ShowBilansTab();
    // No dialog answer was queued for the second call, so it must not ask for the period again.
    EXPECT_EQ(area.subWindowList().size(), 1);

    // The report takes its period, titles, side and rows from the open window, which is why the
    // liabilities and 1 300,00 are expected in it.
    auto rep = CreateRepBilans({w.Bilans()->Okres, w.TytulPop(), w.TytulKwota()}, w.Strona, w.mtbBilansTab);
    const QString text = pdf(*rep);
    for (const char* expected : {"PASYWA", "Pozycja 337", "SUMA BILANSOWA", "1 300,00",
                                 "Okres od 01-01-2024 do 31-12-2024", "PIERWSZA I OSTATNIA STRONA WYDRUKU"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // The amount titles stand over the right-aligned amounts, not over the gap before them.
    const report::Page& page = rep->pageStore().pages.front();
    // Each pair links a column title to an amount in that column by their item names on the page.
    for (const auto& [title, amount] :
         {std::pair{"qrlKol1", "qrdCALCKWOTAPOP"}, std::pair{"qrlKol2", "qrdCALCKWOTA"}}) {
        const auto t = page.itemsOf(QLatin1String(title));
        const auto a = page.itemsOf(QLatin1String(amount));
        // A fatal check, since front() on an empty list below would be undefined.
        ASSERT_FALSE(t.empty() || a.empty()) << title;
        EXPECT_EQ(t.front()->align, report::HAlign::Right) << title;
        // Right edges are compared, not left ones, because the texts differ in width; a difference
        // of up to 1.1 is accepted.
        EXPECT_NEAR(t.front()->rect.right(), a.front()->rect.right(), 1.1) << title;
    }
}

// Both dialogs go through the same two rounds. The second one still proposes the whole year after
// the first was confirmed with March to June, so each keeps its own last period.
TEST_F(StatementsWindowTest, ThePeriodDialogsProposeTheFiscalYearThenTheLastPeriodUsed)
{
    for (bool (*execute)(TOkresZestawienia&) : {&ExecuteFiltrBilansTab, &ExecuteFiltrRachunekWyn}) {
        QString shown;
        const auto answer = [&](const QDate& od, const QDate& doDnia) {
            // The dates are copied into the answer because the caller's temporaries are gone when
            // the dialog opens; shown is written back through a reference.
            dialogs.answerDialog([&shown, od, doDnia](QDialog& d) {
                auto* edtOd = d.findChild<QDateEdit*>(QStringLiteral("edtDataOd"));
                auto* edtDo = d.findChild<QDateEdit*>(QStringLiteral("edtDataDo"));
                // Read before the fields are changed, so it records what the dialog proposed, not
                // what the test enters.
                shown = ledgerkit::dateOf(edtOd).toString(QStringLiteral("dd-MM-yyyy")) + u' ' +
                        ledgerkit::dateOf(edtDo).toString(QStringLiteral("dd-MM-yyyy"));
                // An invalid date means: leave the proposed one.
                if (od.isValid()) ledgerkit::setDate(edtOd, od);
                if (doDnia.isValid()) ledgerkit::setDate(edtDo, doDnia);
                click(d.findChild<QPushButton*>(QStringLiteral("btnOK")));
            });
        };
        TOkresZestawienia okres;
        answer(QDate(2024, 3, 1), QDate(2024, 6, 30));
        ASSERT_TRUE(execute(okres));
        EXPECT_EQ(shown, QStringLiteral("01-01-2024 31-12-2024"));
        EXPECT_EQ(okres.DataOd, QDate(2024, 3, 1));
        // Two null dates confirm the dialog untouched, so the second round shows the period
        // entered in the first.
        answer(QDate(), QDate());
        ASSERT_TRUE(execute(okres));
        EXPECT_EQ(shown, QStringLiteral("01-03-2024 30-06-2024"));
    }
}

// The statement goes from computed to stored and back, and the buttons must follow: saving is open
// before, deleting after, and recalculation is barred while it is stored.
TEST_F(StatementsWindowTest, TheProfitAndLossStatementIsStoredZeroedAndPrinted)
{
    smallBook();
    confirmPeriod();
    ShowRachunekWyn();
    ASSERT_TRUE(frmZestRachWyn);
    TfrmZestRachWyn& w = *frmZestRachWyn;
    // The third amount is the first less the second: 500 - 200 = 300.
    EXPECT_EQ(rows(w.mtbRachunekWyn, "CALCKWOTA"), QStringLiteral("500,200,300"));
    EXPECT_EQ(w.lblRodzaj->text(), QStringLiteral("Porównawczy od 2016"));
    EXPECT_FALSE(w.btnPrzyKosz->isEnabled());
    EXPECT_TRUE(w.btnSave->isEnabled());

    // Queued before the click, since the question is asked while the click is being handled.
    dialogs.answer(mrYes);
    click(w.btnSave);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Rachunek Zysków i Strat - ZAPAMIĘTANY"));
    EXPECT_FALSE(w.btnPrzelicz->isEnabled());
    EXPECT_TRUE(w.btnDelete->isEnabled());

    QString text;
    answerPreviewPdf(text);
    w.Drukuj();
    for (const char* expected :
         {"Rachunek Zysków i Strat", "Porównawczy od 2016", "Rachunek 423", "300,00", "Nazwa pozycji"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();

    // Deleting the stored statement keeps the amounts on screen: the title loses its mark, saving
    // opens again and the year's parameter reads "0".
    dialogs.answer(mrYes);
    click(w.btnDelete);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Rachunek Zysków i Strat"));
    EXPECT_TRUE(w.btnSave->isEnabled()) << "the amounts shown may be stored again";
    EXPECT_EQ(RokParam("OLDRW_START"), QStringLiteral("0"));
}

// Costs beside incomes: rows paired by their print lines, a long name cut, the
// sum line shaded.
TEST_F(StatementsWindowTest, CostsBesideIncomesPairByPrintLine)
{
    // Builds one side's list from tuples of print line, name, parent and amount. The
    // previous-period amount is left unset, and a parent of -1 marks a top row.
    const auto list = [](std::initializer_list<std::tuple<int, const char*, int, double>> r) {
        auto t = std::make_unique<db::MemTable>();
        t->addField(QStringLiteral("POZ_DRUK"), db::FieldType::Integer);
        t->addField(QStringLiteral("NAZWA"), db::FieldType::String, 150);
        t->addField(QStringLiteral("IDPARENT"), db::FieldType::Integer);
        t->addField(QStringLiteral("CALCKWOTAPOP"), db::FieldType::Float);
        t->addField(QStringLiteral("CALCKWOTA"), db::FieldType::Float);
        t->open();
        for (const auto& [druk, nazwa, parent, kwota] : r) {
            t->append();
            t->fieldByName(QStringLiteral("POZ_DRUK")).setValue(druk);
            t->fieldByName(QStringLiteral("NAZWA")).setValue(QString::fromUtf8(nazwa));
            t->fieldByName(QStringLiteral("IDPARENT")).setValue(parent);
            t->fieldByName(QStringLiteral("CALCKWOTA")).setValue(kwota);
            t->post();
        }
        return t;
    };
    auto koszty = list({{1, "Koszty razem", -1, 50}, {2, "Materiały", 1, 30}, {5, "SUMA:", -1, 50}});
    auto przychody =
        list({{1, "Przychody razem", -1, 80},
              {3, "Przychody ze sprzedaży produktów, towarów i materiałów oraz usług wszelkich", 1, 80},
              {5, "SUMA:", -1, 80}});
    // The merge fills a table whose fields the caller has defined and opened beforehand.
    db::MemTable out;
    for (const char* f : {"KOSZTY", "PRZYCHODY"})
        out.addField(QString::fromLatin1(f), db::FieldType::String, 150);
    for (const char* f : {"CALCKWOTAPOPK", "CALCKWOTAPOPP", "CALCKWOTAK", "CALCKWOTAP"})
        out.addField(QString::fromLatin1(f), db::FieldType::Float);
    out.addField(QStringLiteral("K"), db::FieldType::String, 1);
    out.addField(QStringLiteral("P"), db::FieldType::String, 1);
    out.open();
    MergeKosztyPrzychody(*koszty, *przychody, out);
    EXPECT_EQ(rows(out, "KOSZTY"), QStringLiteral("Koszty razem,Materiały,,SUMA:"));
    // Only the first value is compared, because the long income name contains a comma itself.
    EXPECT_EQ(rows(out, "PRZYCHODY").section(u',', 0, 0), QStringLiteral("Przychody razem"));
    // "T" stands on rows whose parent is -1 and "N" on a row below another; the third row has no
    // cost, so its mark is empty.
    EXPECT_EQ(rows(out, "K"), QStringLiteral("T,N,,T"));

    TNaglowekZestawienia n{okres(), QStringLiteral("B.O"), QStringLiteral("za okres")};
    auto rep = CreateRepRachunekWer1(n, QStringLiteral("Porównawczy wersja 1"), out);
    const QString text = pdf(*rep);
    for (const char* expected : {"Koszty", "Przychody", "Koszty razem", "Przychody ze sprzedaży produktów",
                                 "80,00", "Porównawczy wersja 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // A name over 60 characters prints its first 57 and "...".
    const QString longName =
        QStringLiteral("Przychody ze sprzedaży produktów, towarów i materiałów oraz usług wszelkich");
    bool cut = false;
    // contains() on a string list matches whole texts, so the uncut name would not pass: the
    // printed text must be exactly 57 characters and three dots, 60 in all.
    for (const QStringList& line : report::pageLines(rep->pageStore().pages.front()))
        cut = cut || line.contains(longName.left(57) + QStringLiteral("..."));
    EXPECT_TRUE(cut);
}

TEST_F(StatementsWindowTest, TheDefinitionOffersLastLayoutsAssignmentsOnceAndPrints)
{
    param(QStringLiteral("WERSJA_TB"), QStringLiteral("3"));
    // Position 100 belongs to layout 1, while 260 and 261 belong to layout 3, the one set for the
    // year. The account is assigned only to position 100, so finding it under 260 later proves
    // that it was carried over.
    bilansPoz(100, -1, "A", 1, 18, 2);
    bilansPoz(260, -1, "A", 3, 19, 2);
    bilansPoz(261, -1, "P", 3, 20, 1);
    const int k100 = addKonto(QStringLiteral("100"));
    bilansKonto(100, k100, "W");

    dialogs.answer(mrYes); // carry the assignments over
    ShowBrowseBilansTab();
    ASSERT_TRUE(frmBrowseBilansTab);
    TfrmBrowseBilansTab& w = *frmBrowseBilansTab;
    EXPECT_EQ(
        dialogs.messages().back().request.text,
        QStringLiteral("Czy chcesz przenieść powiązania kont z wersji obowiązującej do końca 2015 roku?"));
    EXPECT_EQ(rows(w.mtbPozycje, "ID"), QStringLiteral("260,261"));
    // rows() left the dataset at its end, so the position is chosen again. UpdateLists() follows
    // each move to bring the account lists and buttons in line with it.
    w.mtbPozycje.first();
    w.UpdateLists();
    EXPECT_EQ(rows(w.mtbWinien, "NUMER"), QStringLiteral("100"));
    EXPECT_TRUE(w.btnDodajWn->isEnabled());
    w.mtbPozycje.last();
    w.UpdateLists();
    EXPECT_FALSE(w.btnDodajWn->isEnabled()) << "a heading takes no accounts";
    // No answer is queued for this call: it must return false without asking.
    EXPECT_FALSE(w.OfferMigratePowiazania()) << "offered once";

    QString text;
    answerPreviewPdf(text);
    w.Drukuj();
    for (const char* expected : {"Tabela Bilansu", "Pozycja 260", "100", "Konta WN"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

TEST_F(StatementsWindowTest, TheProfitAndLossDefinitionPrintsWithItsKind)
{
    // The kind set here matches the 10 given to the positions below, and it decides the window
    // title and the printed kind.
    param(QStringLiteral("RACHWYNPODATK"), QStringLiteral("10"));
    rachPoz(329, -1, 10, 1, 1, 1);
    rachPoz(330, 329, 10, 1, 1, 2);
    rachPoz(331, 329, 10, 1, 1, 3, {}, "N");
    const int k400 = addKonto(QStringLiteral("400"), QStringLiteral("W"));
    rachKonto(330, k400, "M");
    ShowRachunekDef();
    ASSERT_TRUE(frmRachunek);
    TfrmRachunek& w = *frmRachunek;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Rachunek Zysków i Strat - kalkulacyjny od 2016"));
    // A position marked "N" takes no accounts from any adding command or key.
    w.mtbPozycje.locate(QStringLiteral("ID"), 331);
    w.UpdateLists();
    for (const char* name : {"acnNowyWn", "acnNowyMa", "acnDodajWnMa"})
        EXPECT_FALSE(w.findChild<QAction*>(QString::fromLatin1(name))->isEnabled()) << name;
    EXPECT_FALSE(w.btnWnMa->isEnabled());
    // Position 330 lacks the "N" mark, so the command must come back; the block follows the
    // current position and not the window.
    w.mtbPozycje.locate(QStringLiteral("ID"), 330);
    w.UpdateLists();
    EXPECT_TRUE(w.findChild<QAction*>(QStringLiteral("acnNowyWn"))->isEnabled());
    QString text;
    answerPreviewPdf(text);
    w.Drukuj();
    for (const char* expected :
         {"Rachunek Zysków i Strat", "Kalkulacyjny", "Rachunek 330", "400", "Konta MA"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

} // namespace
