// The journal of postings: criteria from the dialog (an apostrophe in a symbol or
// operator is a value like another), the sum of marked postings, and the list
// printed whole or as the marked postings alone.
#include "LedgerWindowFixture.h"
#include "ledger/DMKsiegi.h"
#include "ledger/windows/brDziennik.h"
#include "platform/calc/BitSelect.h"
#include "support/gui/ShortcutProbe.h"
#include "ui/DBGridSel.h"
#include "ui/FilterButtonZo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using zotest::child;
using zotest::click;
using zotest::LedgerWindowTest;

namespace {

// The files' literals hold Polish letters, so they are read as UTF-8 before being compared with
// window texts, field names and query values.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

class DziennikTest : public LedgerWindowTest
{
protected:
    // Three postings, which the tests expect to have the ids 1, 2 and 3 in this order. The second
    // has no Ma account and the third no Wn account, so each of these counts on one side only.
    void SetUp() override
    {
        LedgerWindowTest::SetUp();
        addSymbol(u("K'1"));
        addZapis(addDok(d(2024, 1, 10), u("K'1")), u("201"), u("700"), 100, 0, 1);
        addZapis(addDok(d(2024, 2, 10), u("PK"), "N"), u("201"), QString(), 50, 0, 0);
        addZapis(addDok(d(2024, 3, 10), u("K'1")), QString(), u("201"), 25, 0, 2);
    }
    // Reads the list from the open query in its current order, so a comparison checks the filter
    // and the sorting together. The walk leaves the query at its end, not on the row it started
    // from.
    QStringList ids()
    {
        db::Query& q = DMKsiegi->qryDziennik;
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.fieldByName(u("ID_DEK")).asString();
        return out;
    }
};

} // namespace

TEST_F(DziennikTest, CriteriaOfTheDialogNarrowTheListAndAreKept)
{
    ShowDziennik();
    ASSERT_TRUE(frmDziennik);
    TfrmDziennik& w = *frmDziennik;
    EXPECT_EQ(ids().size(), 3);
    EXPECT_FALSE(w.sbnFiltr->active());
    EXPECT_FALSE(w.btnSumuj->isEnabled());

    // The answer is registered before FiltrClick opens the dialog and is run while the dialog is
    // up.
    dialogs.answerDialog([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), u("Kryteria wyboru dokumentów"));
        child<QLineEdit>(&d, u("edtSymbol"))->setText(u("K'1"));
        child<QRadioButton>(&d, u("rbZaksiegowane"))->setChecked(true);
        child<QComboBox>(&d, u("cbxSortuj"))->setCurrentIndex(1);
        EXPECT_EQ(child<QComboBox>(&d, u("cbxSortuj"))->count(), 5); // no "Znacznik" outside marker mode
        click(child<QPushButton>(&d, u("btnOK")));
    });
    w.FiltrClick();
    // Posting 2 drops out, as its document has the symbol PK; the other two carry K'1.
    EXPECT_EQ(ids(), (QStringList{u("1"), u("3")}));
    EXPECT_TRUE(w.sbnFiltr->active());
    EXPECT_EQ(w.Filtr.SortField, u("DATAKS"));

    // Not a number in an amount edit: told, and the filter takes its value (0).
    dialogs.answerDialog([&](QDialog& d) {
        child<QLineEdit>(&d, u("edtKwotaOd"))->setText(u("abc"));
        // The reply to the message has to be waiting before the click, because the message box
        // opens inside it.
        dialogs.answer(mrOk);
        click(child<QPushButton>(&d, u("btnOK")));
        EXPECT_EQ(dialogs.messages().back().request.text,
                  u("Kwota minimalna nie została prawidłowo podana!"));
    });
    w.FiltrClick();
    // A minimum of 0 shuts out neither 100 nor 25, and the symbol from the first dialog still
    // applies.
    EXPECT_EQ(ids(), (QStringList{u("1"), u("3")}));

    // A cancelled dialog changes nothing; the stored choices come back next time.
    dialogs.answerDialog([](QDialog& d) {
        EXPECT_EQ(child<QLineEdit>(&d, u("edtSymbol"))->text(), u("K'1"));
        child<QLineEdit>(&d, u("edtSymbol"))->clear();
        click(child<QPushButton>(&d, u("btnAnuluj")));
    });
    w.FiltrClick();
    EXPECT_EQ(ids(), (QStringList{u("1"), u("3")}));
}

TEST_F(DziennikTest, MarkedPostingsAreSummedAndPrintedAlone)
{
    ShowDziennik();
    ASSERT_TRUE(frmDziennik);
    TfrmDziennik& w = *frmDziennik;

    std::vector<QList<QStringList>> pages;
    answerPreview(pages);
    w.Drukuj();
    QStringList lines = flat(pages);
    EXPECT_TRUE(hasLine(lines, u("Lista wybranych zapisów")));
    // Wn is 100 + 50 and Ma is 100 + 25, since a side without an account adds nothing to its
    // total.
    EXPECT_TRUE(hasLine(lines, u("Razem | 150,00 | 125,00")));
    EXPECT_TRUE(hasLine(lines, u("Daty ujęcia w księgach : wszystkie")));

    // Marks go by posting id, not by row number.
    w.bstDziennik->SetSelected(1, true);
    w.bstDziennik->SetSelected(3, true);
    // The marks were set in code and not through the grid, so the test itself raises the event
    // that comes before the check of the sum button.
    w.dbgDziennik->onSelectDone();
    EXPECT_TRUE(w.btnSumuj->isEnabled());
    dialogs.answerDialog([](QDialog& d) {
        // Postings 1 and 3 give Wn 100 and nothing, Ma 100 + 25.
        EXPECT_EQ(child<QLabel>(&d, u("lblObrotyWn"))->text(), u("100,00"));
        EXPECT_EQ(child<QLabel>(&d, u("lblObrotyMa"))->text(), u("125,00"));
        click(child<QPushButton>(&d, u("btnZamknij")));
    });
    w.Sumuj();

    // The vector is used for both printouts. It is emptied so that the checks below, above all the
    // one that 50,00 is absent, look at the second printout alone.
    pages.clear();
    answerPreview(pages);
    w.Drukuj();
    lines = flat(pages);
    EXPECT_TRUE(hasLine(lines, u("Lista zaznaczonych zapisów")));
    EXPECT_TRUE(hasLine(lines, u("Razem | 100,00 | 125,00")));
    EXPECT_FALSE(hasLine(lines, u("50,00")));
}

TEST_F(DziennikTest, EveryAdvertisedKeyReachesItsAction)
{
    ShowDziennik();
    ASSERT_TRUE(frmDziennik);
    // Comparing with an empty list, not just testing for emptiness, makes a failure print the
    // faults found.
    EXPECT_EQ(zotest::shortcutFaults(frmDziennik), QStringList());
    EXPECT_TRUE(frmDziennik->isVisible());
}
