// The VAT register printouts' base on a small register of the test's own: the
// header from the filter, the page sums, the sums carried from page to page and
// the running totals, the page-position captions, and the same pages again
// when the preview prints the report a second time.
#include "DocumentsFixture.h"
#include "documents/VatRodzaje.h"
#include "documents/qrtVATBase.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "platform/report/Printing.h"
#include "support/TempDir.h"
#include "ui/prnPrev.h"

#include <QPrinter>

using namespace zotest;

namespace {

// One summed column: the entry's amount.
class TqrtTestRejestr : public TqrtVATBase
{
public:
    // The base gets one summed column. Columns count from 1, so the same 1 appears as the index
    // into Wiersz, in AddSumRows, and as the suffix of the qreSuma..._1 elements that stopki()
    // reads.
    TqrtTestRejestr() : TqrtVATBase(1)
    {
        Detail->height = 10;
        Detail->addField(QStringLiteral("qrdNumerDow"), QRectF(0, 0, 40, 4), QStringLiteral("NUMERDOW"));
        // Lp is not a field of the register. The expression reads it from the report when the row
        // prints, so the lambda needs this to stay alive as long as the band does.
        Detail->addExpression(QStringLiteral("qreLp"), QRectF(45, 0, 10, 4),
                              [this] { return QString::number(Lp); });
        // The throw comes before Wiersz[1] is assigned, so a row numbered ZLY never hands its
        // amount over. The failing-row test depends on that order.
        onWiersz = [this] {
            if (Rejestr->fieldByName(QStringLiteral("NUMERDOW")).asString() == QLatin1String("ZLY"))
                throw std::runtime_error("zły wiersz");
            Wiersz[1] = Rejestr->fieldByName(QStringLiteral("KWOTA")).asDouble();
        };
        AddSumRows({{1, 200, 40}}, 0.5, 195);
    }
};

class QrtVATBaseTest : public DocumentsTest
{
protected:
    void SetUp() override
    {
        DocumentsTest::SetUp();
        rejestr.addField(QStringLiteral("NUMERDOW"), db::FieldType::String, 30);
        rejestr.addField(QStringLiteral("KWOTA"), db::FieldType::Float);
        // The fields have to be defined before the table opens, and fill() can append only after
        // that.
        rejestr.open();
        QPrinter& printer = report::systemPrinter();
        // systemPrinter() hands out one shared printer by reference, so a format left on PDF would
        // reach the tests that run later. TearDown puts the old one back.
        savedFormat_ = printer.outputFormat();
        printer.setOutputFormat(QPrinter::PdfFormat);
        // When the preview prints, the pages go to a PDF in the test's own temporary directory, so
        // no real printer is needed.
        printer.setOutputFileName(tmp.path() + QStringLiteral("/wydruk.pdf"));
    }
    void TearDown() override
    {
        // Closes a preview left open when an assertion ended the test early. The first test also
        // deletes it at its own end, so this line relies on frmPrintPreview reading null once the
        // window is gone.
        delete frmPrintPreview;
        report::systemPrinter().setOutputFormat(savedFormat_);
        DocumentsTest::TearDown();
    }
    // A kwota of 0 stands for the row's own number: fill(30) stores 1 to 30, which sum to 465,
    // while fill(3, 0.006) stores the same amount three times. A register of zero amounts cannot
    // be asked for here.
    void fill(int count, double kwota = 0)
    {
        for (int i = 1; i <= count; ++i) {
            rejestr.append();
            rejestr.fieldByName(QStringLiteral("NUMERDOW")).setAsString(QStringLiteral("F/%1").arg(i));
            rejestr.fieldByName(QStringLiteral("KWOTA")).setAsDouble(kwota ? kwota : i);
            rejestr.post();
        }
    }
    // The report is returned unprepared. The tests fill the register first and call prepare()
    // themselves, and there is no second data set, hence the nullptr.
    std::unique_ptr<TqrtTestRejestr> report()
    {
        auto r = std::make_unique<TqrtTestRejestr>();
        r->SetFiltr(filtr);
        r->SetTytul(QStringLiteral("Rejestr testowy"));
        r->SetDataSets(&rejestr, nullptr);
        return r;
    }
    // The foot of one page as printed text. The defaulted comparison lets a test check all the
    // pages at once, and QString() in an expected value matches an element that printed empty.
    struct Stopka
    {
        QString strony, przeniesienia, razem, caption;
        bool operator==(const Stopka&) const = default;
    };
    static std::vector<Stopka> stopki(const report::Report& r)
    {
        std::vector<Stopka> out;
        for (const report::Page& p : r.pageStore().pages)
            out.push_back({p.textOf(QStringLiteral("qreSumaStrony_1")),
                           p.textOf(QStringLiteral("qreSumaPrzeniesienia_1")),
                           p.textOf(QStringLiteral("qreSumaRazem_1")),
                           p.textOf(QStringLiteral("qrePagePosition"))});
        return out;
    }

    TfltRejVAT filtr;
    db::MemTable rejestr;
    TempDir tmp;

private:
    QPrinter::OutputFormat savedFormat_ = QPrinter::NativeFormat;
};

TEST_F(QrtVATBaseTest, PageSumsCarriedSumsAndRunningTotalsAcrossPagesAndASecondRender)
{
    fill(30); // 1 + 2 + … + 30, some fourteen rows a page
    auto r = report();
    r->prepare();
    ASSERT_EQ(r->pageCount(), 3);
    // Fourteen rows fit on a page: 1 to 14 make 105, 15 to 28 make 301, and 29 and 30 make 59.
    // Each carried sum is the previous page's running total, so 105 + 301 = 406 and 406 + 59 =
    // 465.
    const std::vector<Stopka> expected{
        {QStringLiteral("105,00"), QString(), QStringLiteral("105,00"),
         QStringLiteral("PIERWSZA STRONA WYDRUKU")},
        {QStringLiteral("301,00"), QStringLiteral("105,00"), QStringLiteral("406,00"), QString()},
        {QStringLiteral("59,00"), QStringLiteral("406,00"), QStringLiteral("465,00"),
         QStringLiteral("OSTATNIA STRONA WYDRUKU")}};
    EXPECT_EQ(stopki(*r), expected);
    const report::Page& first = r->pageStore().pages[0];
    EXPECT_TRUE(first.containsText(QStringLiteral("Suma strony :")));
    EXPECT_TRUE(first.containsText(QStringLiteral("Z przeniesienia :")));
    EXPECT_TRUE(first.containsText(QStringLiteral("Razem od początku okresu :")));
    EXPECT_EQ(first.textOf(QStringLiteral("qrsStrona")), QStringLiteral("STRONA : 1"));
    // The row number runs on through the pages: the last row of page three is 30, not 2.
    EXPECT_EQ(r->pageStore().pages[2].itemsOf(QStringLiteral("qreLp")).back()->text, QStringLiteral("30"));

    // The preview prepares it when it is added and again when it prints: same pages.
    AddPreviewReport(r.get(), true, false);
    ASSERT_NE(frmPrintPreview, nullptr);
    // Totals that did not restart with each preparation would show here, as the first page would
    // go on from 465 instead of 0.
    EXPECT_EQ(stopki(*r), expected);
    frmPrintPreview->sbnWydrukClick();
    EXPECT_EQ(frmPrintPreview->printedPages().size(), 3u);
    EXPECT_EQ(stopki(*r), expected);
    // The preview was given a plain pointer to the report, and r is destroyed at the end of this
    // body, before TearDown runs. The window therefore has to go first.
    delete frmPrintPreview;
}

TEST_F(QrtVATBaseTest, OnePageEmptyListRoundingAndAFailingRow)
{
    // Rounding only at the end would turn 0.018 into 0,02, so the expected 0,03 tells the two ways
    // apart.
    fill(3, 0.006); // each addition rounded: 0.01, 0.02, 0.03 (not 0.018)
    // The fourth row makes onWiersz throw. Its 1000 is large enough to be seen at once if it
    // slipped into the sums.
    rejestr.append();
    rejestr.fieldByName(QStringLiteral("NUMERDOW")).setAsString(QStringLiteral("ZLY"));
    rejestr.fieldByName(QStringLiteral("KWOTA")).setAsDouble(1000);
    rejestr.post();
    // The answer is queued before prepare(), because the error message comes up while the rows are
    // being printed.
    dialogs.answer(mrOk);
    auto r = report();
    r->prepare();
    ASSERT_EQ(r->pageCount(), 1);
    EXPECT_EQ(stopki(*r), (std::vector<Stopka>{{QStringLiteral("0,03"), QString(), QStringLiteral("0,03"),
                                                QStringLiteral("PIERWSZA I OSTATNIA STRONA WYDRUKU")}}));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].request.text, QStringLiteral("Błąd wydruku."));
    EXPECT_EQ(r->pageStore().pages[0].itemsOf(QStringLiteral("qreLp")).size(), 4u) << "the row still prints";

    rejestr.emptyTable();
    auto empty = report();
    empty->prepare();
    ASSERT_EQ(empty->pageCount(), 1);
    EXPECT_EQ(stopki(*empty)[0].caption, QStringLiteral("PIERWSZA I OSTATNIA STRONA WYDRUKU"));
    // With no rows the running total prints blank, not 0,00.
    EXPECT_EQ(stopki(*empty)[0].razem, QString());
}

TEST_F(QrtVATBaseTest, TheHeaderDescribesTheFilter)
{
    auto r = report();
    r->prepare();
    const report::Page& p = r->pageStore().pages[0];
    EXPECT_EQ(p.textOf(QStringLiteral("qrlTytul")), QStringLiteral("Rejestr testowy"));
    EXPECT_EQ(p.textOf(QStringLiteral("qrlOkres")), QStringLiteral("Okres: wszystkie dokumenty roku 2024"));
    EXPECT_EQ(p.textOf(QStringLiteral("qrlEwidencja")), QStringLiteral("Ewidencja: [wszystkie]"));
    EXPECT_EQ(p.textOf(QStringLiteral("qrlRodzaj")), QStringLiteral("Rodzaj zakupu: [wszystkie]"));
    EXPECT_EQ(p.textOf(QStringLiteral("qrlKorekta")), QStringLiteral("Znacznik korekty: [wszystkie]"));
    EXPECT_EQ(p.textOf(QStringLiteral("qrlUporzadkowanie")), QStringLiteral("Uporządkowanie wg: daty VAT"));
    EXPECT_EQ(p.textOf(QStringLiteral("qrlFirma")), ZoFirm->NazwaPelna);

    // The text functions are static and take only the filter, so this half needs no report.
    // Together with the default filter above it covers both branches of most captions.
    TfltRejVAT f;
    f.Typ = QLatin1Char('S');
    f.ZakresDat = true;
    f.DataOd = QDate(2024, 3, 1);
    f.DataDo = QDate(2024, 3, 31);
    f.Korekta = QLatin1Char('B');
    f.WybranyRejestr = true;
    f.NazwaRejestru = QStringLiteral("Sprzedaż krajowa");
    // Kinds count from 1 and the list of names from 0, so kind 1 is the name at(0).
    f.Rodzaj = 1;
    f.SortKolumna = QStringLiteral("NUMERDOW");
    EXPECT_EQ(TqrtVATBase::OkresText(f), QStringLiteral("Okres: Od 01-03-2024 do 31-03-2024"));
    EXPECT_EQ(TqrtVATBase::EwidencjaText(f), QStringLiteral("Ewidencja: Sprzedaż krajowa"));
    EXPECT_EQ(TqrtVATBase::RodzajText(f), QStringLiteral("Rodzaj sprzedaży: ") + RodzajeSprzedazy().at(0));
    EXPECT_EQ(TqrtVATBase::KorektaText(f), QStringLiteral("Znacznik korekty: bez faktur korygujących"));
    EXPECT_EQ(TqrtVATBase::UporzadkowanieText(f), QStringLiteral("Uporządkowanie wg: numeru dowodu"));
    f.SortKolumna = QStringLiteral("NIP");
    f.Korekta = QLatin1Char('K');
    EXPECT_EQ(TqrtVATBase::UporzadkowanieText(f),
              QStringLiteral("Uporządkowanie wg: numeru NIP kontrahenta"));
    EXPECT_EQ(TqrtVATBase::KorektaText(f), QStringLiteral("Znacznik korekty: wyłącznie faktury korygujące"));
}

} // namespace
