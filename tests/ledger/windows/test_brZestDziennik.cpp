// The journal statement: its dialog's checks (a month is required and said so),
// the month's entries with the sums before it, and the carried page sums of the
// page and character-printer printouts.
#include "LedgerWindowFixture.h"
#include "app/ZoRegistry.h"
#include "ledger/windows/brZestDziennik.h"
#include "platform/report/Page.h"
#include "platform/report/PageCheck.h"
#include "platform/report/Report.h"
#include "platform/sys/Ini.h"
#include "ui/ComboBoxMonth.h"
#include "ui/TxtPreview.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

using zotest::child;
using zotest::click;
using zotest::LedgerWindowTest;

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// The amounts let each sum tell where it came from: before February there are 140 Wn (100 + 40)
// and 100 Ma, February adds 70 Wn and 75 Ma (70 + 5), and the cumulative sums come to 210 and 175.
class ZestDziennikTest : public LedgerWindowTest
{
protected:
    void SetUp() override
    {
        LedgerWindowTest::SetUp();
        addSymbol(u("FV"));
        addSymbol(u("RK"));
        // January: 100 on both sides of FV, 40 Wn of RK.
        addZapis(addDok(d(2024, 1, 10), u("FV")), u("201"), u("700"), 100, 0, 1);
        addZapis(addDok(d(2024, 1, 20), u("RK")), u("100"), QString(), 40, 0, 2);
        // February: 70 FV entries of 1,00 each, one RK of 5 Ma only.
        for (int i = 0; i < 70; ++i)
            addZapis(addDok(d(2024, 2, 1 + i % 28), u("FV")), u("201"), u("700"), 1, 0, 3 + i);
        // The last argument, the journal number, is 0 here while the other entries run from 1 to
        // 72, so this one is printed first. The loop above stops at day 28, which leaves the 29th
        // to it.
        addZapis(addDok(d(2024, 2, 29), u("RK")), QString(), u("201"), 5, 0, 0);
    }
    // Confirms the dialog with the month (0-based from January), symbol and order.
    void answerDialog(int month, const QString& symbol, int sort)
    {
        // Queues the answer, which runs when the dialog opens, so this must be called before
        // ShowZestDziennik. The lambda copies its arguments because it runs after this method has
        // returned.
        dialogs.answerDialog([=](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), u("Wydruk Dziennika Głównego / częściowego"));
            child<TComboBoxMonth>(&d, u("cbxMiesiac"))->setCurrentIndex(month);
            child<QLineEdit>(&d, u("edtSymbol"))->setText(symbol);
            child<QComboBox>(&d, u("cbxSortuj"))->setCurrentIndex(sort);
            click(child<QPushButton>(&d, u("btnOK")));
        });
    }
};

} // namespace

TEST_F(ZestDziennikTest, DialogSaysWhyNothingOpensWithoutAMonthAndChecksTheSymbol)
{
    dialogs.answerDialog([&](QDialog& d) {
        auto* month = child<TComboBoxMonth>(&d, u("cbxMiesiac"));
        month->setCurrentIndex(-1);
        // The reply to the message box is queued before the click, because the box opens inside
        // the click and needs its answer there.
        dialogs.answer(mrOk);
        click(child<QPushButton>(&d, u("btnOK")));
        EXPECT_EQ(dialogs.messages().back().request.text, u("Trzeba wybrać miesiąc do zestawienia!"));
        month->setCurrentIndex(1);
        auto* symbol = child<QLineEdit>(&d, u("edtSymbol"));
        // The apostrophe checks that a quote mark in the symbol is looked up as plain text: the
        // label then says there is no name.
        symbol->setText(u("X'Y"));
        EXPECT_EQ(child<QLabel>(&d, u("lblOpis"))->text(), u("[brak nazwy]"));
        dialogs.answer(mrOk);
        click(child<QPushButton>(&d, u("btnOK")));
        EXPECT_EQ(dialogs.messages().back().request.text, u("Dziennik o podanym symbolu nie istnieje."));
        EXPECT_TRUE(d.isVisible());
        symbol->clear();
        EXPECT_EQ(child<QLabel>(&d, u("lblOpis"))->text(), u("Dziennik Główny"));
        click(child<QPushButton>(&d, u("btnAnuluj")));
    });
    ShowZestDziennik();
    EXPECT_FALSE(frmZestDziennik);
}

TEST_F(ZestDziennikTest, NoPartialJournalsRefuses)
{
    // Empties the table of document symbols. No dialog answer is queued, since the refusal message
    // has to come in the dialog's place.
    exec(rok(), u("delete from R00027QZ"));
    dialogs.answer(mrOk);
    ShowZestDziennik();
    EXPECT_EQ(dialogs.messages().back().request.text,
              u("Nie zdefiniowano symboli dzienników częściowych (Kartoteki - Symbole dokumentów)."));
    EXPECT_FALSE(frmZestDziennik);
}

TEST_F(ZestDziennikTest, MonthOfAPartialJournalWithTheSumsBeforeIt)
{
    answerDialog(1, u("RK"), 0);
    ShowZestDziennik();
    ASSERT_TRUE(frmZestDziennik);
    TfrmZestDziennik& w = *frmZestDziennik;
    EXPECT_EQ(w.qryZestDziennik.recordCount(), 1);
    EXPECT_EQ(w.lblDziennik->text(), u("RK   Dziennik Dziennik RK"));
    EXPECT_EQ(w.lblDaty->text(), w.PeriodText);
    EXPECT_TRUE(w.PeriodText.startsWith(u("Luty")));
    // Only RK's own January entry counts as the sum before February: 40 Wn and no Ma. The 100 on
    // FV would show up here if the symbol did not limit the sums.
    EXPECT_EQ(w.SumaWN, 40);
    EXPECT_EQ(w.SumaMA, 0);
    EXPECT_EQ(w.SortField, u("IDKS"));
    EXPECT_TRUE(w.sbnDrukuj->isEnabled());

    // A second statement only brings this one to the front.
    answerDialog(0, QString(), 1);
    ShowZestDziennik();
    EXPECT_EQ(frmZestDziennik->Symbol, u("RK"));
}

TEST_F(ZestDziennikTest, PagePrintoutCarriesItsSumsFromTheYearBeforeAcrossPages)
{
    answerDialog(1, QString(), 0);
    ShowZestDziennik();
    ASSERT_TRUE(frmZestDziennik);
    TfrmZestDziennik& w = *frmZestDziennik;
    ASSERT_EQ(w.qryZestDziennik.recordCount(), 71);
    EXPECT_EQ(w.SumaWN, 140);
    EXPECT_EQ(w.SumaMA, 100);

    for (int run = 0; run < 2; ++run) { // the preview starts the sums again each time
        std::vector<QList<QStringList>> pages;
        // Queued first and filled while Drukuj runs the preview. The vector is new on each pass,
        // so the second run is judged on its own output.
        answerPreview(pages);
        w.Drukuj();
        ASSERT_GE(pages.size(), 2u);
        const QStringList first = flat({pages.front()});
        const QStringList last = flat({pages.back()});
        EXPECT_TRUE(hasLine(first, u("Z przeniesienia | 140,00 | 100,00")))
            << first.join(u("\n")).toStdString();
        EXPECT_TRUE(hasLine(first, u("PIERWSZA STRONA WYDRUKU")));
        // The carried sums plus the month: 140 + 70 = 210 Wn and 100 + 75 = 175 Ma. A second run
        // that went on from the first one's totals would miss these figures.
        EXPECT_TRUE(hasLine(last, u("Suma obrotów narastająco od początku roku | 210,00 | 175,00")));
        EXPECT_TRUE(hasLine(last, u("Ogółem miesiąc ") + w.PeriodText + u(" | 70,00 | 75,00")));
        EXPECT_TRUE(hasLine(last, u("OSTATNIA STRONA WYDRUKU")));
        // The second page starts from the first page's cumulative sums.
        const QStringList second = flat({pages[1]});
        EXPECT_FALSE(hasLine(second, u("Z przeniesienia | 140,00 | 100,00")));
    }
}

TEST_F(ZestDziennikTest, TextPrintoutCarriesItsSumsAcrossPagesAndSavesAFile)
{
    QString ini;
    ASSERT_TRUE(GetUserIniFileName(ini));
    {
        sys::Ini settings(ini);
        // The height must be in the user's file before DrukTekstowy runs, since it decides how
        // many entries fit on a page.
        settings.writeString(u("DEFAULTS"), u("Wysokość"), u("40"));
        settings.writeString(u("DRUKARKA TEKSTOWA"), u("Model"), u("1"));
        ASSERT_TRUE(settings.save());
    }
    answerDialog(1, QString(), 0);
    ShowZestDziennik();
    ASSERT_TRUE(frmZestDziennik);
    const QString file = dir.path() + u("/dziennik.txt");
    QString text;
    dialogs.answerDialog([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), u("Podgląd wydruku"));
        dialogs.answerFile(file);
        click(child<QPushButton>(&d, u("btnZapisz")));
        click(child<QPushButton>(&d, u("btnZamknij")));
    });
    frmZestDziennik->DrukTekstowy();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    text = QString::fromUtf8(f.readAll());
    // Form feeds stand only between pages: 71 entries at 10 a page make 7 full pages and one with
    // a single entry, so 7 form feeds and 8 parts. One more after the last page would give a ninth
    // part.
    const QStringList pages = text.split(u'\f');
    // 40 lines: 10 of header, 9 of footer, 21 of two-line entries: 10 a page, the
    // unposted Ma entry (journal number 0) first.
    ASSERT_EQ(pages.size(), 8);
    EXPECT_TRUE(pages[0].contains(u("Dziennik Główny")));
    // Finds the first line that starts with the given words and squeezes its column padding to
    // single blanks. No match gives an empty string, which then fails the comparison.
    auto line = [](const QString& page, const QString& start) {
        for (const QString& l : page.split(u'\n'))
            if (l.trimmed().startsWith(start)) return l.simplified();
        return QString();
    };
    EXPECT_EQ(line(pages[0], u("Z przeniesienia:")), u("Z przeniesienia: 140,00 100,00"));
    // The 5 Ma entry comes first, followed by nine of 1,00: 9 Wn and 9 + 5 = 14 Ma. The next page
    // therefore starts from 140 + 9 = 149 and 100 + 14 = 114.
    EXPECT_EQ(line(pages[0], u("Suma strony:")), u("Suma strony: 9,00 14,00"));
    EXPECT_EQ(line(pages[1], u("Z przeniesienia:")), u("Z przeniesienia: 149,00 114,00"));
    EXPECT_EQ(line(pages[7], u("Suma obrotów")),
              u("Suma obrotów narastająco od początku roku: 210,00 175,00"));
    EXPECT_TRUE(line(pages[7], u("Ogółem miesiąc")).endsWith(u(": 70,00 75,00")));
    EXPECT_TRUE(pages[0].contains(u("PIERWSZA STRONA WYDRUKU")));
    EXPECT_TRUE(pages[7].contains(u("OSTATNIA STRONA WYDRUKU")));
}

TEST_F(ZestDziennikTest, ALongDescriptionWrapsAndTheAmountTitlesStandOverTheirAmounts)
{
    exec(rok(), u("update R00032QZ set OPIS = 'Wartość sprzedanych towarów w cenie nabycia za styczeń'"));
    answerDialog(0, QString(), 0);
    ShowZestDziennik();
    ASSERT_TRUE(frmZestDziennik);
    TfrmZestDziennik& w = *frmZestDziennik;
    // The report is built directly, without the preview, to get at its pages. The sums go in as
    // Ma, then Wn, the reverse of their order in print.
    std::unique_ptr<report::Report> rep = CreateZestDziennikRep(u("Dziennik Główny"), w.PeriodText, QString(),
                                                                0, w.qryZestDziennik, w.SumaMA, w.SumaWN);
    rep->prepare();
    for (const report::LayoutFault& f : report::layoutFaults(*rep))
        ADD_FAILURE() << report::describe(f).toStdString();
    const report::Page& page = rep->pageStore().pages.front();
    for (const auto& [title, value] : {std::pair{"qrlKol6", "qrdKWOTA"}, std::pair{"qrlKol7", "qrdIDKS"}}) {
        const auto t = page.itemsOf(QLatin1String(title));
        const auto v = page.itemsOf(QLatin1String(value));
        // Calling front() on an empty list is undefined, so both lists are checked first.
        ASSERT_FALSE(t.empty() || v.empty()) << title;
        EXPECT_EQ(t.front()->align, report::HAlign::Right) << title;
        EXPECT_NEAR(t.front()->rect.right(), v.front()->rect.right(), 0.1) << title;
    }
}
