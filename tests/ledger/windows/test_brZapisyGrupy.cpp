// The entries of a mask or group: the dialog's check and mask extension, the
// turnovers of the set (a posting inside the set counts on both sides), the side
// filter recomputing the sums, and the printout's sums.
#include "LedgerWindowFixture.h"
#include "ledger/windows/brZapisyGrupy.h"
#include "support/gui/ShortcutProbe.h"
#include "ui/FilterButtonZo.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using zotest::child;
using zotest::click;
using zotest::LedgerWindowTest;

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

class ZapisyGrupyWindowTest : public LedgerWindowTest
{
protected:
    void SetUp() override
    {
        LedgerWindowTest::SetUp();
        for (const char* n : {"201", "201-1", "201-2", "202"})
            addKonto(u(n));
        post(d(2024, 1, 10), u("201-1"), u("202"), 100);  // before the range
        post(d(2024, 2, 10), u("202"), u("201-2"), 30);   // Ma side only
        post(d(2024, 3, 10), u("201-1"), u("201-2"), 50); // both sides in the set
        post(d(2024, 3, 12), u("202"), u("300"), 999);    // outside the set
    }
    void open()
    {
        dialogs.answerDialog([&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), u("Zapisy dla grupy kont"));
            auto* maska = child<QLineEdit>(&d, u("edtMaska"));
            maska->clear();
            dialogs.answer(mrOk);
            click(child<QPushButton>(&d, u("btnOK")));
            EXPECT_EQ(dialogs.messages().back().request.text, u("Trzeba podać maskę kont lub wybrać grupę!"));
            maska->setText(u("201"));
            child<QDateEdit>(&d, u("detOd"))->setDate(QDate(2024, 2, 1));
            click(child<QPushButton>(&d, u("btnOK")));
            EXPECT_EQ(maska->text(), u("201-*")); // 201 has sub-accounts
        });
        ShowZapisyGrupy();
        ASSERT_TRUE(frmBrowseZapisyGrupy);
    }
    QString amount(int line, int column)
    {
        return frmBrowseZapisyGrupy->pnlStopka->amount(line, column)->text();
    }
};

} // namespace

TEST_F(ZapisyGrupyWindowTest, TurnoversOfTheSetAndTheSideFilter)
{
    open();
    TfrmBrowseZapisyGrupy& w = *frmBrowseZapisyGrupy;
    EXPECT_EQ(w.lblKonta->text(), u(" Dla maski: \"201-*\" w walucie PLN"));
    EXPECT_FALSE(w.ckbWaluta->isEnabled());
    EXPECT_EQ(w.qryZapisy.recordCount(), 2);
    EXPECT_EQ(amount(1, 0), u("100,00"));
    EXPECT_EQ(amount(2, 0), u("50,00"));
    EXPECT_EQ(amount(2, 1), u("80,00"));
    EXPECT_EQ(amount(3, 2), u("70,00"));

    // The monthly summary holds each month once, however often the filter changes.
    for (int i = 0; i < 2; ++i) {
        dialogs.answerDialog([](QDialog& d) {
            child<QRadioButton>(&d, u("rbWn"))->setChecked(true);
            click(child<QPushButton>(&d, u("btnOK")));
        });
        w.FiltrClick();
    }
    EXPECT_TRUE(w.sbnFiltr->active());
    EXPECT_EQ(w.qryZapisy.recordCount(), 1); // the posting whose only member side is Ma is hidden
    EXPECT_EQ(amount(2, 1), u("50,00"));
    EXPECT_EQ(w.mtbMiesiace.recordCount(), 12);

    std::vector<QList<QStringList>> pages;
    answerPreview(pages);
    w.Drukuj();
    const QStringList lines = flat(pages);
    EXPECT_TRUE(hasLine(lines, u("ZESTAWIENIE ZAPISÓW GRUPY KONT")));
    EXPECT_TRUE(hasLine(lines, u("Maska numeru: \"201-*\",")));
    EXPECT_TRUE(hasLine(lines, u("Suma strony | 50,00 | 50,00")));
    EXPECT_TRUE(hasLine(lines, u("Od początku roku do 31-01-2024")));
}

TEST_F(ZapisyGrupyWindowTest, EveryAdvertisedKeyReachesItsAction)
{
    open();
    EXPECT_EQ(zotest::shortcutFaults(frmBrowseZapisyGrupy), QStringList());
    EXPECT_TRUE(frmBrowseZapisyGrupy->isVisible());
}
