// The statements started from the settlements window: the statement with
// interest (its rows and printed totals), the ageing printout with its carried
// sums and the ageing dialog's checks, the exchange differences printout and
// refusals, and the commands the window's slots start.
#include "DocumentsFixture.h"
#include "platform/db/Types.h"
#include "platform/report/Export.h"
#include "platform/report/Page.h"
#include "platform/report/Report.h"
#include "services/Services.h"
#include "settlements/FltRozrach.h"
#include "settlements/OdsetkiRozrach.h"
#include "settlements/RozrachStan.h"
#include "settlements/Wiekowanie.h"
#include "settlements/windows/OdsetkiRozrachWindow.h"
#include "settlements/windows/RoznKursWindow.h"
#include "settlements/windows/SettlementsWindowServices.h"
#include "settlements/windows/WiekowanieWindow.h"
#include "support/PdfProbe.h"
#include "support/ProgressRecorder.h"
#include "support/TempDir.h"

#include <QLineEdit>
#include <QPushButton>

using namespace zotest;

namespace {

// Tests that write settlement items and their payments into the database behind rok(), run a
// statement over them and check the answer in three places: the computed rows, the named items on
// the prepared pages, and the messages shown by a dialog. Items and allocations have to be in the
// tables before the statement is computed, and a report has to be prepared before its pages are
// read.
class StatementsTest : public DocumentsTest
{
protected:
    // Writes one item straight into the table. The rozl argument is what is still open, not what
    // is paid: 1500 with 1000 means that 500 is settled, and 0 means settled in full. An invalid
    // dataPlat is stored as null, for a payment without a due date. Number and description are
    // made from the id (D/4, opis 4), so a row can be traced back to its item.
    void item(int id, const QString& strona, const QDate& dataDow, const QDate& dataPlat, double kwota,
              double rozl, const QString& konto = QStringLiteral("201-1"), double kwotaWal = 0,
              double walRozl = 0)
    {
        exec(rok(),
             QStringLiteral(
                 "insert into R00020QZ (ID, CZYBO, STRONA, DATAPLATNOSCI, NUMERDOW, KWOTA, KWOTAROZL, "
                 "KWOTAWAL, KWOTAWALROZL, DATAKS, DATADOW, KONTO, OPIS) "
                 "values (?, 'N', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {id, strona, dataPlat.isValid() ? QVariant(db::dateToStorage(dataPlat)) : QVariant(),
              QStringLiteral("D/%1").arg(id), kwota, rozl, kwotaWal, walRozl, db::dateToStorage(dataDow),
              db::dateToStorage(dataDow), konto, QStringLiteral("opis %1").arg(id)});
    }
    // Ties kwota of the W item wn to the M item ma. The amount is not compared with the items, so
    // a test must pass figures that agree: item 1 below has 1500 with 1000 open, and its
    // allocations of 400 and 100 make up the other 500.
    void allocation(int id, int wn, int ma, double kwota)
    {
        exec(rok(),
             QStringLiteral(
                 "insert into R00021QZ (ID, IDWN, IDMA, KWOTA, TYP, NOTA) values (?, ?, ?, ?, 'N', 'N')"),
             {id, wn, ma, kwota});
    }
    // Lays the report out and hands its ownership back, so creating and preparing fit in one
    // expression.
    static std::unique_ptr<report::Report> prepared(std::unique_ptr<report::Report> rep)
    {
        rep->prepare();
        return rep;
    }
    // Each amount column's title ends where the column's right-aligned amounts end.
    // Column c's title is "qrlKol" + c, its amounts amountPrefix + (c - shift).
    static void expectTitlesOverAmounts(const report::Page& page, const QString& amountPrefix,
                                        const QList<int>& columns, int shift = 0)
    {
        for (int c : columns) {
            const QString title = QStringLiteral("qrlKol%1").arg(c);
            // With shift 1, as in the ageing printout, title qrlKol2 is matched with amount
            // qreKwota1; with 0 both carry the same number.
            const QString amount = amountPrefix + QString::number(c - shift);
            const auto t = page.itemsOf(title);
            const auto a = page.itemsOf(amount);
            // The front() calls below need non-empty lists. A fatal check leaves this helper only;
            // the calling test runs on.
            ASSERT_FALSE(t.empty() || a.empty()) << title.toStdString() << ' ' << amount.toStdString();
            EXPECT_EQ(t.front()->align, report::HAlign::Right) << title.toStdString();
            // The first title and the first amount on the page stand for the whole column, and
            // their right edges may lie up to 0.6 apart.
            EXPECT_NEAR(t.front()->rect.right(), a.front()->rect.right(), 0.6) << title.toStdString();
        }
    }
    // Gives the newest message, or an empty string when none was shown. Messages pile up during a
    // test, so a step that shows nothing leaves the earlier text as the answer.
    QString lastMessage() const
    {
        return dialogs.messages().empty() ? QString() : dialogs.messages().back().request.text;
    }
};

// Yearly rates in percent, each in force from its date until the next entry. The change on 1 July
// falls between the due date of 10 June and the calculation date of 5 July, so interest has to be
// split over both rates.
const QList<TStopaOdsetek> kStopy = {{QDate(2024, 1, 1), 10.0}, {QDate(2024, 7, 1), 8.0}};

TEST_F(StatementsTest, InterestOnOpenAmountsAndLatePayments)
{
    addKonto(QStringLiteral("201"), QStringLiteral("R"));
    addKonto(QStringLiteral("201-1"), QStringLiteral("R"));
    item(1, QStringLiteral("W"), QDate(2024, 6, 1), QDate(2024, 6, 10), 1500, 1000);
    item(2, QStringLiteral("M"), QDate(2024, 6, 30), QDate(), 400, 0); // paid 20 days late
    item(3, QStringLiteral("M"), QDate(2024, 5, 20), QDate(), 100, 0); // dated before the invoice: not listed
    item(4, QStringLiteral("W"), QDate(2024, 6, 1), QDate(2024, 6, 10), 300, 0); // settled, paid on time
    item(5, QStringLiteral("M"), QDate(2024, 6, 5), QDate(), 300, 0);
    allocation(11, 1, 2, 400);
    allocation(12, 1, 3, 100);
    allocation(13, 4, 5, 300);

    TOdsetkiRozrachParams params;
    params.Strona = QLatin1Char('W');
    params.DataObliczen = QDate(2024, 7, 5);
    params.NazwaTabeli = QStringLiteral("Ustawowe");
    const QVector<TRozrachStan> stany = WczytajStany(rok(), {1, 2, 3, 4, 5}, QDate());
    bool brak = false;
    const QList<TOdsetkiRozrachWiersz> rows =
        ComputeOdsetkiRozrach(rok(), stany, params, kStopy, QLatin1Char('N'), false, false, &brak);
    EXPECT_FALSE(brak);
    // Five items give four rows: item 1 with payment 2, then item 4 with payment 5. Payment 3 has
    // no row of its own, yet its 100 still counts in the 500 paid on item 1.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_FALSE(rows[0].Platnosc);
    // 1000 open plus the 400 of payment 2. The 100 of the unlisted payment stays out, hence 1400
    // and not the invoice's 1500.
    EXPECT_EQ(rows[0].Kwota, 1400) << "open + the listed payment";
    EXPECT_EQ(rows[0].Zaplacono, 500) << "mode N: all paid so far";
    EXPECT_EQ(rows[0].Pozostalo, 1000);
    // Counted from the due date, 10 June, to the calculation date, 5 July.
    EXPECT_EQ(rows[0].Dni, 25);
    // On 1000 open: 20 days at 10% and 5 days at 8% give 5.48 + 1.10 = 6.58. The year is taken as
    // 365 days although 2024 is a leap year; 366 would give 6.56.
    EXPECT_DOUBLE_EQ(rows[0].Odsetki, 6.58);
    EXPECT_EQ(rows[0].Opis, QStringLiteral("Konto 201-1")) << "no account in the filter: the account's name";
    EXPECT_TRUE(rows[1].Platnosc);
    EXPECT_EQ(rows[1].DataDow, QDate(2024, 6, 30));
    EXPECT_EQ(rows[1].Zaplacono, 400);
    EXPECT_FALSE(rows[1].ZaplaconoDoSumy);
    // Due on 10 June and paid on 30 June, so every day falls under the first rate: 400 × 10% × 20
    // / 365 = 2.19.
    EXPECT_EQ(rows[1].Dni, 20);
    EXPECT_DOUBLE_EQ(rows[1].Odsetki, 2.19);
    EXPECT_EQ(rows[2].NumerDow, QStringLiteral("D/4")) << "a settled item with its payment";
    // The payment came on 5 June, five days early; the count stops at 0 and does not go to -5.
    EXPECT_EQ(rows[3].Dni, 0) << "paid before the due date";
    EXPECT_EQ(rows[3].Odsetki, 0);

    // Printed: the totals are the rows' sums.
    TfltRozrach filtr;
    TOdsetkiRozrachDruk druk;
    druk.Params = params;
    druk.Tryb = QLatin1Char('N');
    auto rep = prepared(CreateOdsetkiRozrachRep(rows, filtr, druk));
    const report::Page& last = rep->pageStore().pages.back();
    EXPECT_EQ(
        last.textOf(QStringLiteral("qrlTytul")),
        QStringLiteral("Zestawienie nierozliczonych należności wraz z naliczonymi odsetkami za zwłokę"));
    // 1400 + 300 from the two invoices; the payment rows do not raise this sum.
    EXPECT_EQ(last.textOf(QStringLiteral("qreSuma2_0")), QStringLiteral("1 700,00"));
    // 500 + 300 from the invoice rows. The 400 on payment 2's row is already part of the 500, and
    // its ZaplaconoDoSumy being false keeps it from being counted twice.
    EXPECT_EQ(last.textOf(QStringLiteral("qreSuma2_1")), QStringLiteral("800,00"))
        << "mode N: the items' column";
    EXPECT_EQ(last.textOf(QStringLiteral("qreSuma2_2")), QStringLiteral("1 000,00"));
    // Days and interest add up over invoice and payment rows alike: 25 + 20 = 45 here, and 6.58 +
    // 2.19 = 8.77 below.
    EXPECT_EQ(last.textOf(QStringLiteral("qreSuma2_3")), QStringLiteral("45"));
    EXPECT_EQ(last.textOf(QStringLiteral("qreSuma2_4")), QStringLiteral("8,77"));
    expectTitlesOverAmounts(last, QStringLiteral("qreKol"), {2, 3, 4, 7, 8});
    TempDir dir;
    const QString pdf = dir.path() + QStringLiteral("/odsetki.pdf");
    // The total is looked for in the written file as well, so text that is laid out but lost in
    // the export would be noticed.
    report::writePdf(rep->pageStore(), pdf);
    EXPECT_TRUE(pdfText(pdf, 1).contains(QStringLiteral("8,77")));

    // Settled and unsettled together: the payments make the paid column.
    EXPECT_EQ(OdsetkiRozrachTryb(filtr), QLatin1Char('W'));
    filtr.WszystkieTypy = false;
    filtr.Nierozliczone = filtr.Czesciowo = false;
    EXPECT_EQ(OdsetkiRozrachTryb(filtr), QLatin1Char('R'));
    filtr.Rozliczone = false;
    filtr.Czesciowo = true;
    EXPECT_EQ(OdsetkiRozrachTryb(filtr), QLatin1Char('N'));
    const QList<TOdsetkiRozrachWiersz> w =
        ComputeOdsetkiRozrach(rok(), stany, params, kStopy, QLatin1Char('W'), false, true, nullptr);
    ASSERT_EQ(w.size(), 4);
    // Mode W swaps the roles: the invoice row shows no paid amount, and the payment rows go into
    // the paid sum instead.
    EXPECT_FALSE(w[0].ZaplaconoJest);
    EXPECT_TRUE(w[1].ZaplaconoDoSumy);
    EXPECT_EQ(w[0].Opis, QStringLiteral("opis 1")) << "the filter names an account: the item's description";

    // A table without the rate: 0 and the flag.
    brak = false;
    // The only rate starts on 1 July while item 1 falls due on 10 June, so the first part of its
    // period has no rate.
    ComputeOdsetkiRozrach(rok(), stany, params, {{QDate(2024, 7, 1), 5.0}}, QLatin1Char('N'), false, false,
                          &brak);
    EXPECT_TRUE(brak);
}

TEST_F(StatementsTest, TheInterestStatementShowsItsProgressAndStopsWhenAsked)
{
    addKonto(QStringLiteral("201"), QStringLiteral("R"));
    addKonto(QStringLiteral("201-1"), QStringLiteral("R"));
    // Three open items without any payment, so the number of rows and the number of progress steps
    // are both 3.
    item(1, QStringLiteral("W"), QDate(2024, 6, 1), QDate(2024, 6, 10), 1500, 1000);
    item(2, QStringLiteral("W"), QDate(2024, 6, 2), QDate(2024, 6, 10), 200, 200);
    item(3, QStringLiteral("W"), QDate(2024, 6, 3), QDate(2024, 6, 10), 300, 300);
    TOdsetkiRozrachParams params;
    params.Strona = QLatin1Char('W');
    params.DataObliczen = QDate(2024, 7, 5);
    const QVector<TRozrachStan> stany = WczytajStany(rok(), {1, 2, 3}, QDate());

    // Created before the computation, whose progress boxes it records.
    ProgressRecorder progress;
    bool przerwano = false;
    EXPECT_EQ(ComputeOdsetkiRozrach(rok(), stany, params, kStopy, QLatin1Char('N'), false, false, nullptr,
                                    &przerwano)
                  .size(),
              3);
    EXPECT_FALSE(przerwano);
    ASSERT_EQ(progress.boxes().size(), 1);
    const ProgressRecorder::Box box = progress.boxes().front();
    EXPECT_EQ(box.caption, QStringLiteral("Generowanie zestawienia"));
    EXPECT_EQ(box.max, 3);
    EXPECT_TRUE(box.canCancel);
    EXPECT_EQ(box.steps, (QStringList{QStringLiteral("Przeglądanie rozrachunku: 1 / 3"),
                                      QStringLiteral("Przeglądanie rozrachunku: 2 / 3"),
                                      QStringLiteral("Przeglądanie rozrachunku: 3 / 3")}));
    EXPECT_TRUE(box.finished);

    // A stop gives back no rows at all, not the ones finished so far, so a partial statement
    // cannot pass for a whole one. The przerwano flag tells this from a list that is merely empty,
    // and the progress box is still closed.
    progress.stopAtStep = 2;
    EXPECT_TRUE(ComputeOdsetkiRozrach(rok(), stany, params, kStopy, QLatin1Char('N'), false, false, nullptr,
                                      &przerwano)
                    .isEmpty());
    EXPECT_TRUE(przerwano);
    EXPECT_TRUE(progress.boxes().back().finished);
}

TEST_F(StatementsTest, AgeingPrintoutCarriesItsSums)
{
    addKonto(QStringLiteral("201"), QStringLiteral("R"));
    TWiekParams p;
    p.Okres1 = 30;
    p.Okres2 = 60;
    p.Okres3 = 90;
    p.Okres4 = 120;
    p.DataObliczen = QDate(2024, 12, 31);
    p.Operacje = true;
    QList<TWiekKonto> data;
    // Forty accounts with five operations each run over a page end, which the carried sums need.
    // Amounts of 10.01 to 50.05 are put straight into the brackets, so the dates do not decide
    // them here. Suma is left unset, so the printed totals have to come from the bracket amounts.
    for (int a = 0; a < 40; ++a) {
        TWiekKonto k;
        k.Konto = QStringLiteral("201-%1").arg(a);
        k.Nazwa = QStringLiteral("Kontrahent %1").arg(a);
        for (int b = 0; b < 5; ++b) {
            TWiekOperacja op;
            op.NumerDow = QStringLiteral("F/%1/%2").arg(a).arg(b);
            op.Data = QDate(2024, 12, 1).addDays(-b * 31);
            op.Kwoty[size_t(b)] = 10.01 * (b + 1);
            k.Kwoty[size_t(b)] = op.Kwoty[size_t(b)];
            k.Operacje.append(op);
        }
        data.append(k);
    }
    auto rep = prepared(CreateWiekowanieRep(p, data));
    const auto& pages = rep->pageStore().pages;
    // With a single page the loop over the carried sums would check nothing and still pass.
    ASSERT_GE(pages.size(), 2u);
    EXPECT_EQ(pages.front().textOf(QStringLiteral("qrlTytul")), QStringLiteral("Wiekowanie należności"));
    // The last bracket opens one day after Okres4: 120 + 1.
    EXPECT_EQ(pages.front().textOf(QStringLiteral("qrlKol6")), QStringLiteral("121 - 9999"));
    EXPECT_EQ(pages.front().textOf(QStringLiteral("qrlNaDzien")),
              QStringLiteral("Obliczenia na dzień: 31-12-2024"));
    expectTitlesOverAmounts(pages.front(), QStringLiteral("qreKwota"), {2, 3, 4, 5, 6}, 1);
    // The qreSuma0 items hold the sum brought onto a page, the qreSuma2 items the sum at its end.
    // The first page starts from zero, each later one from where the page before it ended.
    EXPECT_EQ(pages.front().textOf(QStringLiteral("qreSuma0_0")), QStringLiteral("0,00"));
    for (size_t i = 1; i < pages.size(); ++i)
        EXPECT_EQ(pages[i].textOf(QStringLiteral("qreSuma0_4")),
                  pages[i - 1].textOf(QStringLiteral("qreSuma2_4")));
    // 40 × 10.01 = 400.40 in the first bracket, 40 × 50.05 = 2002.00 in the fifth, and 40 × 150.15
    // = 6006.00 over all five.
    EXPECT_EQ(pages.back().textOf(QStringLiteral("qreSuma2_0")), QStringLiteral("400,40"));
    EXPECT_EQ(pages.back().textOf(QStringLiteral("qreSuma2_4")), QStringLiteral("2 002,00"));
    EXPECT_EQ(pages.back().textOf(QStringLiteral("qreOgolem")), QStringLiteral("6 006,00"));
    // Printed again from the preview: the same sums.
    rep->prepare();
    // The running sums have to start from zero in every prepare(); carried over from the first
    // pass they would print 12 012,00.
    EXPECT_EQ(rep->pageStore().pages.back().textOf(QStringLiteral("qreOgolem")), QStringLiteral("6 006,00"));
}

TEST_F(StatementsTest, AgeingDialogChecksItsLimits)
{
    // Any row already stored under this name goes first, so 45 is the one value left, and both
    // statements run before the dialog is built.
    exec(DMF->dbFirm, QStringLiteral("delete from F00003QZ where PARNAME = 'ROZR_OKRES2'"));
    exec(DMF->dbFirm,
         QStringLiteral("insert into F00003QZ (PARNAME, PARVALUE) values ('ROZR_OKRES2', '45')"));
    TdlgWiekowanie d;
    EXPECT_EQ(d.edtDo[0]->text(), QStringLiteral("90")) << "an empty parameter takes its default";
    d.Domyslne();
    EXPECT_EQ(d.edtDo[1]->text(), QStringLiteral("45"));
    // A bracket starts one day after the limit before it: 45 + 1.
    EXPECT_EQ(d.edtOd[2]->text(), QStringLiteral("46"));
    d.edtDo[0]->setText(QStringLiteral("3x"));
    // The reply must be waiting before the step that opens the message box.
    dialogs.answer(mrOk);
    // Setting the text from code does not emit editingFinished, so the test sends the signal that
    // leaving the field would send.
    Q_EMIT d.edtDo[0]->editingFinished();
    EXPECT_EQ(lastMessage(), QStringLiteral("Należy wpisać liczbę dni."));
    d.edtDo[0]->setText(QStringLiteral("30"));
    // One day above the 30 before it is too little, and the refusal must not set the dialog's
    // result to mrOk.
    d.edtDo[1]->setText(QStringLiteral("31"));
    dialogs.answer(mrOk);
    d.Zatwierdz();
    EXPECT_EQ(lastMessage(), kWiekOkresZaMaly);
    EXPECT_NE(d.modalResult(), mrOk);
    d.edtDo[1]->setText(QStringLiteral("60"));
    d.edtDo[2]->setText(QStringLiteral("90"));
    d.edtDo[3]->setText(QStringLiteral("120"));
    // No reply is queued this time, because rising limits bring up no message.
    d.Zatwierdz();
    EXPECT_EQ(d.modalResult(), mrOk);
    EXPECT_EQ(d.Params().Okres2, 60);
}

TEST_F(StatementsTest, ExchangeDifferencesPrintAndRefuse)
{
    // Each item is booked at 100 and is worth 25 in the currency. At 4.2 that makes 25 × 4.2 =
    // 105, so the W item differs by +5.00 and the M item, being on the other side, by -5.00.
    TRoznKursPozycja nal{
        QDate(2024, 3, 1), QStringLiteral("FV/1"), QDate(2024, 3, 15), QLatin1Char('W'), 100, 25};
    TRoznKursPozycja zob{QDate(2024, 3, 2), QStringLiteral("FZ/1"), QDate(), QLatin1Char('M'), 100, 25};
    TfltRozrach filtr;
    filtr.Waluta = QStringLiteral("EUR");
    auto rep = prepared(CreateRozniceKursoweRep(ComputeRozniceKursowe({nal, zob}, 4.2), filtr,
                                                {QDate(2024, 3, 31), 4.2, QStringLiteral("EUR")}));
    const report::Page& page = rep->pageStore().pages.back();
    EXPECT_EQ(page.textOf(QStringLiteral("qrlTytul")),
              QStringLiteral("Zestawienie różnic kursowych na dzień 31-03-2024"));
    EXPECT_EQ(page.textOf(QStringLiteral("qrlKurs")), QStringLiteral("Kurs waluty: 4,2"));
    expectTitlesOverAmounts(page, QStringLiteral("qreKol"), {3, 4, 5, 6, 7, 8, 9});
    // 105 and not 210: this column takes the amount of one of the two items only.
    EXPECT_EQ(page.textOf(QStringLiteral("qreSuma2_4")), QStringLiteral("105,00"));
    EXPECT_EQ(page.textOf(QStringLiteral("qreSuma2_6")), QStringLiteral("0,00")) << "+5.00 and -5.00";
    const auto diffs = page.itemsOf(QStringLiteral("qreKol9"));
    ASSERT_EQ(diffs.size(), 2u);
    EXPECT_EQ(diffs[0]->text, QStringLiteral("5,00"));
    EXPECT_EQ(diffs[1]->text, QStringLiteral("-5,00"));

    // From the window's slot: settled items asked for refuse before any dialog.
    registerSettlementsWindowServices();
    TRozrachKontekst k;
    k.Filtr = filtr;
    k.Waluta = true;
    k.Widoczne = {1};
    k.Filtr.WszystkieTypy = true;
    dialogs.answer(mrOk);
    services::settlementCommands().rozniceKursowe(k);
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("Aby wykonać to zestawienie")));
    // WszystkieTypy is still set, yet the message changes: an empty list is refused before the
    // filter's types are looked at.
    k.Widoczne.clear();
    dialogs.answer(mrOk);
    services::settlementCommands().rozniceKursowe(k);
    EXPECT_EQ(lastMessage(), kRoznKursBrakDanych);
    // The table is shared by the whole program, so it is emptied again to keep later tests from
    // finding these commands.
    services::settlementCommands() = {};
}

} // namespace
