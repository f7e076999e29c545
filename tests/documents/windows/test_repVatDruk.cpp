// The VAT browser's print menu and "&Sumuj" offscreen: each register printout
// reaches the preview with the browser's entries, the intra-Community register
// reads both years, and the summary window shows the sums and prints itself.
#include "VatRejFixture.h"
#include "documents/windows/brVatRej.h"
#include "platform/report/Report.h"
#include "services/Services.h"
#include "ui/WindowHelpers.h"
#include "ui/prnPrev.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>

using namespace zotest;

namespace {

class VatDrukTest : public VatRejTest
{
protected:
    void SetUp() override
    {
        VatRejTest::SetUp();
        area = std::make_unique<QMdiArea>();
        area->resize(1100, 700);
        SetMdiArea(area.get());
        // The three entries are all dated 2024 and have net amounts of 100, 200 and 50, so a sum
        // of 350 shows that none was left out and 300 that the year before was not read.
        addWpis(rok(),
                {.id = 1, .dataVat = QDate(2024, 1, 5), .numerDow = QStringLiteral("F/1"), .nip = "300"},
                100);
        addWpis(rok(),
                {.id = 2, .dataVat = QDate(2024, 3, 9), .numerDow = QStringLiteral("F/2"), .rodzaj = 2}, 200);
        // This one is stored in the books of the year before although its date is in 2024. Its id
        // 1 does not clash with the first entry, since each year has its own tables.
        addWpis(*poprzedni,
                {.id = 1, .dataVat = QDate(2024, 1, 3), .numerDow = QStringLiteral("F/9"), .rodzaj = 2}, 50);
    }
    void TearDown() override
    {
        // Either window may be missing, depending on which sides the test opened, so both pointers
        // are checked.
        for (TfrmVatRej* w : {frmVatRejS.data(), frmVatRejZ.data()})
            if (w) {
                // Busy is reset before closing, so that a flag left set by a test that stopped
                // halfway has no say in the close.
                w->Busy = false;
                w->close();
            }
        QApplication::processEvents();
        area.reset();
        SetMdiArea(nullptr);
        VatRejTest::TearDown();
    }
    // Shows the area, opens the browser of the given side and returns it from the matching global
    // pointer. Any side other than 'S' is taken as the purchase side.
    TfrmVatRej& open(QChar side)
    {
        area->show();
        services::windows().showVatRej(side);
        return side == QLatin1Char('S') ? *frmVatRejS : *frmVatRejZ;
    }
    // The texts of an element on the last page of the preview's first report.
    QStringList previewTexts(const QString& element)
    {
        QStringList out;
        // Without a preview the list stays empty, so the test fails on a comparison instead of
        // reading through a null pointer.
        if (!frmPrintPreview) return out;
        const report::Page& page = frmPrintPreview->reportAt(0)->pageStore().pages.back();
        for (const report::PageItem* item : page.itemsOf(element))
            out << item->text;
        return out;
    }
    std::unique_ptr<QMdiArea> area;
};

TEST_F(VatDrukTest, ThePrintMenuPrintsTheRegistersOfItsSide)
{
    TfrmVatRej& s = open(QLatin1Char('S'));
    EXPECT_TRUE(s.miSprzedazStawki->isVisible());
    EXPECT_FALSE(s.miZakupStawki->isVisible());
    EXPECT_TRUE(s.miWewnDostawy->isEnabled());
    EXPECT_TRUE(s.miStare->isEnabled());

    QStringList lp, razem, tytul;
    dialogs.answerDialog([&](QDialog& d) {
        // The texts must be read inside the answer, while the preview exists; frmPrintPreview is
        // of no use once the dialog has closed.
        lp = previewTexts(QStringLiteral("qreLp"));
        razem = previewTexts(QStringLiteral("qreSumaRazem_2"));
        tytul = previewTexts(QStringLiteral("qrlTytul"));
        d.close();
    });
    s.miSprzedazStawki->trigger();
    EXPECT_EQ(lp, (QStringList{"1", "2", "3"}));
    // 100 + 200 from the opened year and 50 from the year before.
    EXPECT_EQ(razem, QStringList{QStringLiteral("350,00")});
    EXPECT_EQ(tytul, QStringList{QStringLiteral("Ewidencja VAT sprzedaży (dostaw)")});

    // The deliveries of kind 2 of both years, per contractor.
    QStringList dok;
    dialogs.answerDialog([&](QDialog& d) {
        dok = previewTexts(QStringLiteral("qrdDokNUMERDOW"));
        tytul = previewTexts(QStringLiteral("qrlTytul"));
        d.close();
    });
    s.miWewnDostawy->trigger();
    // Only F/2 and F/9 were written with kind 2; F/1 keeps the default kind and stays out.
    EXPECT_EQ(dok.size(), 2);
    EXPECT_TRUE(dok.contains(QStringLiteral("F/9"))) << "the year before is read";
    EXPECT_EQ(tytul, QStringList{QStringLiteral("Ewidencja wewnątrzwspólnotowych dostaw towarów")});
    EXPECT_FALSE(s.Drukowanie);

    // An empty purchase register prints its page of zero sums.
    TfrmVatRej& z = open(QLatin1Char('Z'));
    QStringList caption;
    dialogs.answerDialog([&](QDialog& d) {
        caption = previewTexts(QStringLiteral("qrePagePosition"));
        razem = previewTexts(QStringLiteral("qreSumaRazem_2"));
        d.close();
    });
    z.miZakupRodzaje->trigger();
    // The caption for a page that is both first and last proves that the empty register still
    // gives exactly one page.
    EXPECT_EQ(caption, QStringList{QStringLiteral("PIERWSZA I OSTATNIA STRONA WYDRUKU")});
    EXPECT_EQ(razem, QStringList{QStringLiteral("0,00")});
}

TEST_F(VatDrukTest, TheRegistersBeforeMay2004NeedADateRangeBeforeMay2004)
{
    for (const QChar side : {QLatin1Char('S'), QLatin1Char('Z')}) {
        SCOPED_TRACE(QString(side).toStdString());
        TfrmVatRej& w = open(side);
        // Messages recorded in the previous round are dropped, so that the count below covers this
        // side alone.
        dialogs.clear();
        dialogs.answer(mrOk);
        // The filter has no date range yet, so the first trigger ends in the message; the second
        // one, after the range is set, reaches the preview.
        w.miStare->trigger();
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages().back().request.text,
                  QStringLiteral(
                      "Aby wykonać zestawienie, należy w filtrze ustawić zakres dat sprzed 1 maja 2004 r."));

        w.Filtr.ZakresDat = true;
        w.Filtr.DataOd = QDate(2004, 1, 1);
        // 30 April 2004 is the last day the printout accepts.
        w.Filtr.DataDo = QDate(2004, 4, 30);
        // The filter fields are written directly, without the filter dialog, so the browser has to
        // be told to read its entries again.
        w.Refresh();
        QStringList tytul, razem;
        int shown = 0;
        dialogs.answerDialog([&](QDialog& d) {
            tytul = previewTexts(QStringLiteral("qrlTytul"));
            razem = previewTexts(QStringLiteral("qreSumaRazem_1"));
            ++shown;
            d.close();
        });
        w.miStare->trigger();
        EXPECT_EQ(shown, 1) << "no sheet of other rates without rows of them";
        EXPECT_EQ(tytul, QStringList{side == QLatin1Char('S') ? QStringLiteral("REJESTR VAT SPRZEDAŻY")
                                                              : QStringLiteral("REJESTR VAT ZAKUPU")});
        // The fixture's entries are dated 2024 and fall outside the range, which leaves a sheet of
        // zero sums.
        EXPECT_EQ(razem, QStringList{QStringLiteral("0,00")});
        EXPECT_FALSE(w.Drukowanie);
    }
}

TEST_F(VatDrukTest, SheetBFollowsSheetAWhenAnEntryHasAnotherRate)
{
    // The rate is added before the entry's line is pointed at it. Being neither of the usual ones,
    // it is what calls for the second sheet.
    exec(rok(), QStringLiteral("insert into R00026QZ (ID, NAZWA, WARTOSC) values (7, '12%', 12)"));
    addWpis(rok(), {.id = 3, .dataVat = QDate(2004, 2, 10), .numerDow = QStringLiteral("F/3")}, 100);
    // Turns the line written by addWpis into net 100 with VAT 12 at rate 7, so the gross amount is
    // 112.
    exec(rok(), QStringLiteral("update R00031QZ set IDSTAWKI = 7, KWOTAVAT = 12 where IDVATREJ = 3"));
    TfrmVatRej& s = open(QLatin1Char('S'));
    s.Filtr.ZakresDat = true;
    s.Filtr.DataOd = QDate(2004, 1, 1);
    s.Filtr.DataDo = QDate(2004, 4, 30);
    s.Refresh();
    // One inner list is added per preview, in the order shown: index 0 is sheet A and index 1 is
    // sheet B.
    QList<QStringList> netto, lp;
    const auto sheet = [&](QDialog& d) {
        netto << previewTexts(QStringLiteral("qreSumaRazem_1"));
        lp << previewTexts(QStringLiteral("qreLp"));
        d.close();
    };
    // Each queued answer serves one dialog, so the two sheets need the same answer queued twice.
    dialogs.answerDialog(sheet);
    dialogs.answerDialog(sheet);
    s.miStare->trigger();
    ASSERT_EQ(netto.size(), 2);
    EXPECT_EQ(netto[0], QStringList{QStringLiteral("112,00")}) << "sheet A: gross of the entry";
    EXPECT_EQ(netto[1], QStringList{QStringLiteral("100,00")}) << "sheet B: net of the 12% column";
    // Both sheets number the entry alike, so that a row can be followed from one to the other.
    EXPECT_EQ(lp[0], lp[1]);
}

TEST_F(VatDrukTest, SumujShowsTheSalesSummaryAndPrintsIt)
{
    TfrmVatRej& s = open(QLatin1Char('S'));
    s.Dane.mdRejestr.last();
    const QString current = s.Dane.mdRejestr.fieldByName(QStringLiteral("NUMERDOW")).asString();
    // The position and the tag are noted before the summary, which must leave both as they were.
    const int tag = s.Dane.mdRejestr.tag;
    QString razem, razemVat, wdt, printed;
    dialogs.answerDialog([&](QDialog& d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("frmVATSumaSprzed"));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Podsumowanie podatku VAT należnego"));
        razem = d.findChild<QLabel*>(QStringLiteral("lblNetto14"))->text();
        razemVat = d.findChild<QLabel*>(QStringLiteral("lblVat14"))->text();
        wdt = d.findChild<QLabel*>(QStringLiteral("lblNetto6"))->text();
        // Its print button hands the one-page printout to the preview.
        dialogs.answerDialog([&](QDialog& preview) {
            const QStringList t = previewTexts(QStringLiteral("qrlKwota14_1"));
            // front() must not be called on an empty list, which is what comes back when the
            // element is not on the page.
            printed = t.isEmpty() ? QString() : t.front();
            preview.close();
        });
        // The click returns only after the inner answer has closed the preview, so that answer has
        // to be queued first, from within the outer one.
        d.findChild<QPushButton*>(QStringLiteral("btnDrukuj"))->click();
        d.close();
    });
    s.acnSumuj->trigger();
    EXPECT_EQ(razem, QStringLiteral("350,00"));
    // 23% of 350 is 80.50.
    EXPECT_EQ(razemVat, QStringLiteral("80,50"));
    EXPECT_EQ(wdt, QStringLiteral("0,00")) << "kind 2 counts at rate 104 only";
    EXPECT_EQ(printed, QStringLiteral("350,00"));
    EXPECT_EQ(s.Dane.mdRejestr.fieldByName(QStringLiteral("NUMERDOW")).asString(), current);
    EXPECT_EQ(s.Dane.mdRejestr.tag, tag);
}

} // namespace
