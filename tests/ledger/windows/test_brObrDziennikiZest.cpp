// The turnovers of the partial journals: the month's symbols with Wn postings,
// an empty Ma turnover shown as zero, and the printout carried from the whole
// book before the month.
#include "LedgerWindowFixture.h"
#include "ledger/windows/brObrDziennikiZest.h"
#include "platform/db/Field.h"
#include "support/gui/ShortcutProbe.h"
#include "ui/ComboBoxMonth.h"
#include "ui/ZxWaitFrm.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

using zotest::child;
using zotest::click;
using zotest::LedgerWindowTest;

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// The texts of the wait windows shown while it lives.
class WaitWindowsShown : public QObject
{
public:
    // A filter on the application object sees the events of every widget in the GUI thread, so the
    // wait window is caught without the test having a pointer to it.
    WaitWindowsShown() { qApp->installEventFilter(this); }
    ~WaitWindowsShown() override { qApp->removeEventFilter(this); }
    QStringList texts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The text is taken at the moment of showing, because the window is gone by the time the
        // calculation returns.
        if (event->type() == QEvent::Show)
            if (auto* wait = dynamic_cast<TZxWaitFrm*>(watched)) texts << wait->lblText->text();
        // Returning false passes every event on, so watching does not change how the windows
        // behave.
        return false;
    }
};

} // namespace

TEST_F(LedgerWindowTest, ObrotyDziennikowListTheMonthAndCarryTheWholeBookBeforeIt)
{
    addSymbol(u("FV"));
    addSymbol(u("RK"));
    addSymbol(u("WB"));
    addZapis(addDok(d(2024, 1, 5), u("WB")), u("100"), u("130"), 1000); // before the month, another symbol
    addZapis(addDok(d(2024, 2, 3), u("FV")), u("201"), u("700"), 10);
    // With no Ma account RK has a Wn turnover of 7 and nothing on Ma, which is the case behind the
    // 0,00 checked below.
    addZapis(addDok(d(2024, 2, 5), u("RK")), u("100"), QString(), 7);

    dialogs.answerDialog([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), u("Obroty dzienników częściowych"));
        // The index counts from zero, so 1 is February.
        child<TComboBoxMonth>(&d, u("cbxMiesiac"))->setCurrentIndex(1);
        click(child<QPushButton>(&d, u("btnOK")));
    });
    // Must exist before the call below, since the wait window comes and goes inside it.
    WaitWindowsShown waits;
    ShowObrDziennikiZest();
    // Comparing the whole list also proves that the window was shown exactly once.
    EXPECT_EQ(waits.texts, QStringList{u("Trwa obliczanie zestawienia...")})
        << "the wait window, not a bare cursor";
    // A wait window that still exists but is hidden passes; only a visible one is a failure.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(dynamic_cast<TZxWaitFrm*>(w) && w->isVisible()) << "and it is gone afterwards";
    ASSERT_TRUE(frmObrDziennikiZest);
    TfrmObrDziennikiZest& w = *frmObrDziennikiZest;
    ASSERT_EQ(w.qryObroty.recordCount(), 2); // WB has nothing in February
    EXPECT_EQ(zotest::shortcutFaults(&w), QStringList()) << "the keys its hints and menu name";
    w.qryObroty.last();
    EXPECT_EQ(w.qryObroty.fieldByName(u("SYMBOL")).asString(), u("RK"));
    EXPECT_EQ(w.qryObroty.fieldByName(u("SUMAMA")).displayText().trimmed(), u("0,00"));
    // The January posting of WB counts here although WB has no row of its own: the sum carried
    // forward is not limited to the symbols listed.
    EXPECT_EQ(w.SumaWN, 1000);

    std::vector<QList<QStringList>> pages;
    answerPreview(pages);
    w.Drukuj();
    const QStringList lines = flat(pages);
    EXPECT_TRUE(hasLine(lines, u("Z przeniesienia | 1 000,00 | 1 000,00")));
    // The carried 1000 plus the month: Wn 1000 + 10 + 7 = 1017, Ma 1000 + 10 = 1010.
    EXPECT_TRUE(hasLine(lines, u("Suma obrotów narastająco od początku roku | 1 017,00 | 1 010,00")));
    // February alone, without the carried sum: Wn 10 + 7, Ma 10.
    EXPECT_TRUE(hasLine(lines, u(" | 17,00 | 10,00")));
}
