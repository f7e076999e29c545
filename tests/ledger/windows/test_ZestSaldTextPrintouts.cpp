/*
 * Checks the text-mode trial balances character by character: which line and column a caption or
 * an amount stands in, how it is aligned and whether it is bold. compute() fills list from
 * TZestSald, a form built over list holds the report, and prepared() lays it out and returns its
 * last page, which at() then cuts into pieces. Lines and columns count from 0, so a layout change
 * of one line shifts the expectations below it. The last test goes through the list window
 * instead, to the preview dialog and a saved file.
 */
#include "ZestSaldFixture.h"
#include "ledger/windows/frmZestSald.h"
#include "ledger/windows/txtObrotySalda.h"
#include "support/gui/GuiInput.h"
#include "ui/TxtPreview.h"
#include "ui/WindowHelpers.h"

#include <QFile>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QToolButton>

using zotest::ZestSaldTest;

namespace {

// The chart and year of the graphical printouts' tests: 201 (201-1, 201-2) 350 Wn
// at the end of the year, 202 (202-1) 230 Ma, 401 120 Ma, an opening balance of 50.
class ZestSaldText : public ZestSaldTest
{
protected:
    void SetUp() override
    {
        ZestSaldTest::SetUp();
        addKonto(QStringLiteral("201"), QStringLiteral("B"), QStringLiteral("D"));
        // Kept for the opening balance, which is booked by account ID.
        const int k2011 = addKonto(QStringLiteral("201-1"), QStringLiteral("B"), QStringLiteral("D"));
        addKonto(QStringLiteral("201-2"), QStringLiteral("B"), QStringLiteral("D"));
        addKonto(QStringLiteral("202"), QStringLiteral("B"), QStringLiteral("D"));
        const int k2021 = addKonto(QStringLiteral("202-1"), QStringLiteral("B"), QStringLiteral("D"));
        addKonto(QStringLiteral("401"), QStringLiteral("W"), QStringLiteral("D"));
        // Of these, 100 belongs to January and 120 + 80 = 200 to February. The period columns of
        // the monthly list depend on that split.
        post(d(2024, 1, 10), QStringLiteral("201-1"), QStringLiteral("202-1"), 100);
        post(d(2024, 2, 10), QStringLiteral("201-2"), QStringLiteral("401"), 120);
        post(d(2024, 2, 11), QStringLiteral("201-1"), QStringLiteral("202-1"), 80);
        addBO(k2011, 50, 0);
        addBO(k2021, 0, 50);
        setRokParam(QStringLiteral("BILANS_ZATW"), QStringLiteral("T"));
    }
    void TearDown() override
    {
        list.close();
        zest.reset();
        ZestSaldTest::TearDown();
    }
    void compute(const TZestSaldArgs& a)
    {
        // Closed first, so that list no longer reads from the calculation replaced in the next
        // line; a test may therefore call this repeatedly.
        list.close();
        zest = std::make_unique<TZestSald>();
        ASSERT_TRUE(zest->Compute(a));
        zest->OpenTable(list);
    }
    // The page belongs to rep, so the form has to live as long as the page is read. The print time
    // must be in place before prepare() writes it into the footer.
    static const report::TextPage& prepared(TfrmTxtRep& rep)
    {
        rep.Report.printedAt = QDateTime(QDate(2025, 1, 15), QTime(10, 30));
        rep.Report.prepare();
        return rep.Report.pages().back();
    }
    // The characters of a page line from a column.
    static QString at(const report::TextPage& page, int line, int column, int width)
    {
        // Text past the end of the line is simply missing from the result, so a line that is too
        // short fails the comparison and does not read out of bounds.
        return page.lines.at(size_t(line)).text.mid(column, width);
    }
    // The page footer's first line: the footer stands at the bottom of the page.
    static int footerTop(const report::TextPage& page, int footerHeight)
    {
        // Counted back from the page's last line, so the position does not depend on how many rows
        // the body has.
        return int(page.lines.size()) - footerHeight;
    }

    std::unique_ptr<TZestSald> zest;
    // Comes after zest so that it is destroyed first.
    db::Table list;
};

TEST_F(ZestSaldText, MonthEndBalancesInTheirColumns)
{
    TZestSaldArgs a = args(d(2024, 2, 1), d(2024, 2, 29));
    a.PrintKind = 0;
    a.Level = 15;
    compute(a);
    TfrmTxtObrotySalda rep(QStringLiteral("Luty 2024"), QStringLiteral("NIEZAMKNIĘTY"), true, false, list);
    const report::TextPage& p = prepared(rep);
    ASSERT_EQ(rep.Report.pageCount(), 1);
    EXPECT_TRUE(p.lines.at(0).text.startsWith(ZoFirm->NazwaPelna));
    EXPECT_EQ(at(p, 0, 108, 17), QStringLiteral("Rok obrachunkowy:"));
    EXPECT_EQ(at(p, 0, 126, 4), QStringLiteral("2024"));
    EXPECT_EQ(p.lines.at(2).trimmed().right(43),
              QStringLiteral("Wyłącznie konta o saldach większych od zera"));
    // The caption is right-aligned: the final "a" of "zera" must stand in column 129. A line
    // shorter than 130 gives an empty character and fails cleanly.
    EXPECT_EQ(p.lines.at(2).text.size() >= 130 ? p.lines.at(2).text.at(129) : QChar(), QChar(u'a'));
    EXPECT_EQ(p.lines.at(3).trimmed().right(19), QStringLiteral("Wszystkie dokumenty"));
    EXPECT_EQ(at(p, 4, 44, 43), QStringLiteral("Salda kont analitycznych na koniec miesiąca"));
    // Each character has its own style bits, so bold is tested by masking the first character of
    // the title.
    EXPECT_EQ(p.lines.at(4).styles.at(44) & report::StyleBold, report::StyleBold);
    EXPECT_EQ(at(p, 5, 0, 34), QStringLiteral("Za miesiąc: Luty 2024 NIEZAMKNIĘTY"));
    EXPECT_EQ(at(p, 7, 1, 11), QStringLiteral("Numer konta"));
    EXPECT_EQ(at(p, 7, 22, 11), QStringLiteral("Nazwa konta"));
    EXPECT_EQ(at(p, 7, 98, 16).trimmed(), QStringLiteral("Saldo Winien"));
    // 201 first, bold, its closing balance ending at column 114.
    EXPECT_EQ(at(p, 9, 1, 3), QStringLiteral("201"));
    EXPECT_EQ(p.lines.at(9).styles.at(1) & report::StyleBold, report::StyleBold);
    // Compared untrimmed, because the padding is the point: 17 characters from column 98 put the
    // last digit in column 114.
    EXPECT_EQ(at(p, 9, 98, 17), QStringLiteral("           350,00"));
    EXPECT_EQ(at(p, 10, 1, 5), QStringLiteral("201-1"));
    EXPECT_EQ(p.lines.at(10).styles.at(1) & report::StyleBold, 0);

    // The footer: sixteen lines at the bottom, the boxed totals of the synthetic rows.
    const int top = footerTop(p, 16);
    // The plus sign is the corner of the box around the totals, one line into the footer.
    EXPECT_EQ(at(p, top + 1, 49, 1), QStringLiteral("+"));
    EXPECT_EQ(at(p, top + 4, 50, 41).trimmed(), QStringLiteral("Suma sald"));
    // 201 alone makes up the Wn side; 202 with 230 and 401 with 120 make up the Ma side.
    EXPECT_EQ(at(p, top + 4, 92, 16), QStringLiteral("          350,00"));
    EXPECT_EQ(at(p, top + 4, 109, 2), QStringLiteral("Wn"));
    EXPECT_EQ(at(p, top + 4, 112, 16), QStringLiteral("          350,00"));
    EXPECT_EQ(at(p, top + 4, 129, 2), QStringLiteral("Ma"));
    EXPECT_EQ(at(p, top + 6, 50, 41).trimmed(), QStringLiteral("PER SALDO"));
    // The net of two equal sides, 350 - 350, is printed as a zero and not left blank.
    EXPECT_EQ(at(p, top + 6, 92, 16).trimmed(), QStringLiteral("0,00"));
    EXPECT_EQ(at(p, top + 9, 0, 25), QStringLiteral("Druk: 15-01-2025 10:30:00"));
    EXPECT_EQ(at(p, top + 10, 102, 7), QStringLiteral("Strona:"));
    EXPECT_EQ(at(p, top + 10, 110, 1), QStringLiteral("1"));
    // With a single page, the caption for the first and the one for the last page are merged.
    EXPECT_EQ(at(p, top + 11, 72, 34), QStringLiteral("PIERWSZA I OSTATNIA STRONA WYDRUKU"));
}

TEST_F(ZestSaldText, MonthlySyntheticListInThreeLinesARow)
{
    TZestSaldArgs a = args(d(2024, 2, 1), d(2024, 2, 29));
    a.PrintKind = 1;
    a.SyntheticOnly = true;
    a.Level = 0;
    compute(a);
    TfrmTxtObrotySaldaSynt rep(QStringLiteral("Luty 2024"), true, list);
    const report::TextPage& p = prepared(rep);
    EXPECT_EQ(at(p, 5, 0, 21), QStringLiteral("Za miesiąc: Luty 2024"));
    EXPECT_EQ(at(p, 3, 98, 32), QStringLiteral("Wyłącznie dokumenty zaksięgowane"));
    EXPECT_EQ(at(p, 8, 1, 31).trimmed(), QStringLiteral("Obroty wybranego okresu"));
    EXPECT_EQ(at(p, 9, 1, 15).trimmed(), QStringLiteral("Winien"));
    EXPECT_EQ(at(p, 9, 116, 15).trimmed(), QStringLiteral("Ma"));
    // The carried-over block is printed on the first page as well, with zeros.
    EXPECT_EQ(at(p, 11, 1, 16), QStringLiteral("Z przeniesienia:"));
    EXPECT_EQ(at(p, 12, 1, 15).trimmed(), QStringLiteral("0,00"));
    // 201 on line 14, its amounts under it, then an empty line and 202.
    EXPECT_EQ(at(p, 14, 1, 3), QStringLiteral("201"));
    EXPECT_EQ(at(p, 14, 22, 9), QStringLiteral("Konto 201"));
    // February's part of 201: 120 on 201-2 and 80 on 201-1.
    EXPECT_EQ(at(p, 15, 1, 15), QStringLiteral("         200,00"));
    // The closing balance has the opening 50 in it: 50 + 300.
    EXPECT_EQ(at(p, 15, 100, 15).trimmed(), QStringLiteral("350,00"));
    EXPECT_TRUE(p.lines.at(16).trimmed().isEmpty());
    EXPECT_EQ(at(p, 17, 1, 3), QStringLiteral("202"));

    const QStringList text = p.texts();
    // Anchored with its leading space, so that the word inside another line is not taken for the
    // totals. A failed search gives -1, which the assertion stops before it is used as a line
    // number.
    const int razem = int(text.indexOf(QRegularExpression(QStringLiteral("^ Razem:"))));
    ASSERT_GT(razem, 0);
    // The amounts stand one line below their caption: the year's turnovers of 300, and further
    // right the closing 350.
    EXPECT_EQ(at(p, razem + 1, 34, 15).trimmed(), QStringLiteral("300,00"));
    EXPECT_EQ(at(p, razem + 1, 116, 15).trimmed(), QStringLiteral("350,00"));
    // The summary: the year's turnovers netted, without the opening balance.
    const int year = p.lineOf(QStringLiteral("Suma narastająco od początku roku:"));
    ASSERT_GT(year, 0);
    EXPECT_EQ(at(p, year, 19, 36).trimmed(), QStringLiteral("Suma narastająco od początku roku:"));
    EXPECT_EQ(at(p, year, 56, 18).trimmed(), QStringLiteral("300,00"));
    // 300 Wn less 300 Ma. The opening 50 is left to its own line, checked last.
    EXPECT_EQ(at(p, year, 94, 18).trimmed(), QStringLiteral("0,00"));
    EXPECT_GT(p.lineOf(QStringLiteral("Suma za wybrany okres/PER SALDO:")), 0);
    const int bo = p.lineOf(QStringLiteral("Suma bilansu otwarcia:"));
    EXPECT_EQ(at(p, bo, 94, 18).trimmed(), QStringLiteral("50,00"));
}

TEST_F(ZestSaldText, FullListShowsItsChoicesAndSumsTheTopMostRows)
{
    TZestSaldArgs a = args();
    // The range starts below 201 and ends at 202, so 401 is left out as well and the two sides no
    // longer balance.
    a.AccountFrom = QStringLiteral("201-1");
    a.AccountTo = QStringLiteral("202");
    a.Currency = QStringLiteral("PLN");
    // "-" means no chosen item, so its name prints as ten dashes and its number as four.
    a.KartotekaPozNazwa = QStringLiteral("-");
    compute(a);
    TfrmTxtObrotySaldaPelne rep(a, list);
    const report::TextPage& p = prepared(rep);
    EXPECT_EQ(at(p, 4, 48, 29), QStringLiteral("Obroty i salda wybranych kont"));
    EXPECT_EQ(at(p, 5, 0, 22), QStringLiteral("Rodzaj kont: wszystkie"));
    // Neither of the non-zero conditions is set, which gives this caption.
    EXPECT_EQ(at(p, 6, 0, 36), QStringLiteral("Konta o dowolnych obrotach i saldach"));
    EXPECT_EQ(at(p, 7, 0, 33), QStringLiteral("Okres od 01-01-2024 do 31-12-2024"));
    EXPECT_EQ(at(p, 5, 80, 23), QStringLiteral("Do 20 poziomu analityki"));
    EXPECT_EQ(at(p, 5, 105, 17), QStringLiteral("Grupa: ----------"));
    EXPECT_EQ(at(p, 6, 80, 21), QStringLiteral("Od nr 201-1 do nr 202"));
    EXPECT_EQ(at(p, 7, 80, 30), QStringLiteral("Maska numeru konta: ----------"));
    EXPECT_EQ(at(p, 8, 96, 10), QStringLiteral("Kartoteka:"));
    EXPECT_EQ(at(p, 9, 111, 10), QStringLiteral("----------"));
    EXPECT_EQ(at(p, 10, 111, 4), QStringLiteral("----"));
    EXPECT_EQ(at(p, 11, 80, 19), QStringLiteral("Wszystkie dokumenty"));
    EXPECT_EQ(at(p, 12, 117, 12), QStringLiteral("Waluta:  PLN"));
    // Bold whenever a currency is given.
    EXPECT_EQ(p.lines.at(12).styles.at(126) & report::StyleBold, report::StyleBold);
    EXPECT_EQ(at(p, 14, 67, 31).trimmed(), QStringLiteral("B.O."));
    EXPECT_EQ(at(p, 17, 1, 16), QStringLiteral("Z przeniesienia:"));
    // Four lines a row: empty, number and name, amounts, empty.
    EXPECT_TRUE(p.lines.at(20).trimmed().isEmpty());
    EXPECT_EQ(at(p, 21, 1, 5), QStringLiteral("201-1"));
    // 201-1 alone: 50 of opening balance, 100 and 80.
    EXPECT_EQ(at(p, 22, 100, 15).trimmed(), QStringLiteral("230,00"));
    // 201 is out of the range: 201-1, 201-2 and 202 are the top-most rows.
    const int razem = int(p.texts().indexOf(QRegularExpression(QStringLiteral("^ Razem:"))));
    ASSERT_GT(razem, 0);
    // Wn is 230 of 201-1 and 120 of 201-2; Ma is the 230 of 202.
    EXPECT_EQ(at(p, razem + 1, 100, 15).trimmed(), QStringLiteral("350,00"));
    EXPECT_EQ(at(p, razem + 1, 116, 15).trimmed(), QStringLiteral("230,00"));
    // The year's line of the full list: the closing balances, then their net.
    const int year = p.lineOf(QStringLiteral("Suma narastająco od początku roku:"));
    EXPECT_EQ(at(p, year, 94, 18).trimmed(), QStringLiteral("350,00"));
    // 350 - 230 = 120, a net that is not zero, so this test shows that the line is really
    // computed.
    EXPECT_EQ(at(p, year + 1, 94, 18).trimmed(), QStringLiteral("120,00"));
}

TEST_F(ZestSaldText, ShortListWithItsFooterOfFourLines)
{
    TZestSaldArgs a = args();
    // Balances alone turn the title from "Obroty i salda" into "Salda".
    a.BalancesOnly = true;
    a.NonZeroBalanceOnly = true;
    a.NonZeroTurnoverOnly = true;
    compute(a);
    TfrmTxtObrotySaldaSkroc rep(a, list);
    const report::TextPage& p = prepared(rep);
    EXPECT_EQ(at(p, 4, 56, 20), QStringLiteral("Salda wybranych kont"));
    EXPECT_EQ(at(p, 6, 0, 54), QStringLiteral("Wyłącznie konta o obrotach i saldach większych od zera"));
    EXPECT_EQ(at(p, 14, 0, 11), QStringLiteral("Numer konta"));
    EXPECT_EQ(at(p, 14, 114, 18).trimmed(), QStringLiteral("Saldo Ma"));
    // Rows of this list start in column 0 and take no bold, not even a synthetic account such as
    // 201.
    EXPECT_EQ(at(p, 16, 0, 3), QStringLiteral("201"));
    EXPECT_EQ(p.lines.at(16).styles.at(0) & report::StyleBold, 0);
    EXPECT_EQ(at(p, 16, 95, 18).trimmed(), QStringLiteral("350,00"));
    const int sumy = p.lineOf(QStringLiteral("Suma sald:"));
    ASSERT_GT(sumy, 0);
    EXPECT_EQ(at(p, sumy, 59, 28).trimmed(), QStringLiteral("Suma sald:"));
    EXPECT_EQ(at(p, sumy, 88, 18).trimmed(), QStringLiteral("350,00"));
    EXPECT_EQ(at(p, sumy, 107, 2), QStringLiteral("Wn"));
    EXPECT_EQ(at(p, sumy, 110, 18).trimmed(), QStringLiteral("350,00"));
    EXPECT_EQ(at(p, sumy, 129, 2), QStringLiteral("Ma"));
    // The net of the two sums follows directly under them.
    EXPECT_EQ(at(p, sumy + 1, 88, 18).trimmed(), QStringLiteral("0,00"));
}

// From the list window: the text preview of its layout, saved as a text file,
// and the sums the same after the preview prepared it again.
TEST_F(ZestSaldText, TheListWindowSendsItsLayoutToTheTextPreviewAndAFile)
{
    QMdiArea area;
    // The list window needs an area to open in. This one is local to the test, so the pointer is
    // taken back at the end, before the area is destroyed.
    SetMdiArea(&area);
    TZestSaldArgs a = args();
    // Asks for the window as well as the calculation; frmZestSald is set only by that.
    a.Show = true;
    ASSERT_TRUE(ComputeZestSald(a));
    ASSERT_TRUE(frmZestSald);
    const QString path = dir.path() + QStringLiteral("/zestawienie.txt");
    QString shown;
    // Runs while the preview is open: the text is copied first, then saved, and reject() lets the
    // click below return.
    dialogs.answerDialog([&](QDialog& d) {
        auto& preview = static_cast<TfrmTxtPreview&>(d);
        shown = preview.memPodglad->toPlainText();
        preview.ZapiszClick();
        d.reject();
    });
    // The file name must be waiting before the click, since ZapiszClick() asks for it from inside
    // the preview.
    dialogs.answerFile(path);
    zotest::click(frmZestSald->sbnDrukTekst);
    EXPECT_TRUE(shown.contains(QStringLiteral("Obroty i salda wybranych kont")));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The saved text is read as UTF-8, so the Polish caption below also confirms the encoding.
    const QString saved = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(saved.contains(QStringLiteral("Z przeniesienia:")));
    // 201, 202 and 401 are the top-most rows: 350 on both sides at the end of the year.
    EXPECT_EQ(saved.count(QStringLiteral("350,00")), shown.count(QStringLiteral("350,00")));
    frmZestSald->close();
    // Deletions left pending by close() are carried out now, while the area the window lived in
    // still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetMdiArea(nullptr);
}

} // namespace
