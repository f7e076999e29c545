// The open-item picker: what it offers, what it leaves out, and the sum of the marks.
#include "SettlementsFixture.h"
#include "platform/db/ChangeLog.h"
#include "platform/db/Table.h"
#include "platform/widgets/DatasetModel.h"
#include "services/Services.h"
#include "settlements/windows/brRozrachWybor.h"
#include "ui/DBGridSel.h"

#include <QLabel>
#include <QPushButton>
#include <set>

namespace {

using zotest::SettlementsTest;

class PickerTest : public SettlementsTest
{
protected:
    // Collects the ids from column 0 of every row in the picker's grid, so ID has to stay the
    // first column. The set drops the row order, which keeps the comparison independent of how the
    // picker sorts.
    std::set<int> offered(TfrmDlgRozrach& d)
    {
        std::set<int> ids;
        widgets::DatasetModel* m = d.dbgRozrach->datasetModel();
        for (int r = 0; r < m->rowCount(); ++r)
            ids.insert(m->index(r, 0).data().toInt());
        return ids;
    }
};

TEST_F(PickerTest, AllocatedAndSettledItemsStayOutAndTheMarkedSumTakesTheOpenColumn)
{
    // The apostrophe is there on purpose: the account number ends up in the picker's search, where
    // an unescaped quote would end an SQL string early.
    addKonto(QStringLiteral("201-X'Y"), QStringLiteral("R"));
    const int edytowany = item(QStringLiteral("W"), QStringLiteral("201-X'Y"), 1000, QDate(2024, 3, 1));
    const int m1 = item(QStringLiteral("M"), QStringLiteral("201-X'Y"), 300, QDate(2024, 3, 2));
    const int m2 = item(QStringLiteral("M"), QStringLiteral("201-X'Y"), 250.5, QDate(2024, 3, 3));
    const int juz = item(QStringLiteral("M"), QStringLiteral("201-X'Y"), 100, QDate(2024, 3, 4));
    const int ujemny = item(QStringLiteral("M"), QStringLiteral("201-X'Y"), -40, QDate(2024, 3, 5));
    const int rozliczony = item(QStringLiteral("M"), QStringLiteral("201-X'Y"), 60, QDate(2024, 3, 6));
    item(QStringLiteral("W"), QStringLiteral("201-X'Y"), 70, QDate(2024, 3, 7)); // same side
    item(QStringLiteral("M"), QStringLiteral("201"), 80, QDate(2024, 3, 7));     // other account
    const int inny = item(QStringLiteral("W"), QStringLiteral("201-X'Y"), 60, QDate(2024, 3, 8));
    // The match covers the full 60, so nothing of this item is left open and it must not be
    // offered.
    match(inny, rozliczony, 60);
    // The editor's allocations: the edited item against "juz".
    db::ChangeLog poz;
    // No item has the ID -1, so the load brings in the columns of R00021QZ without any rows, ready
    // for append.
    poz.load(rok(), QStringLiteral("select * from R00021QZ where ID = -1"));
    poz.append();
    poz.fieldByName(QStringLiteral("ID")).setAsInt(999);
    poz.fieldByName(QStringLiteral("IDWN")).setAsInt(edytowany);
    poz.fieldByName(QStringLiteral("IDMA")).setAsInt(juz);
    poz.post();

    std::set<int> seen;
    double suma = -1;
    QString sumaText, kwotaText, roznicaText, infoVisible;
    // The answer is queued before the call because ChooseRozrachunki does not return until its
    // dialog closes. Texts and sums are copied to locals here, while the dialog's widgets still
    // exist.
    dialogs.answerDialog([&](QDialog& dlg) {
        auto& d = dynamic_cast<TfrmDlgRozrach&>(dlg);
        seen = offered(d);
        for (int id : {m1, m2, ujemny})
            DMW->bstDLGRozrach.SetSelected(id, true);
        DMW->bstDLGRozrach.SetSelected(juz, true); // not shown: skipped
        suma = d.ObliczSume();
        sumaText = d.lblSuma->text();
        kwotaText = d.lblKwota->text();
        roznicaText = d.lblRoznica->text();
        infoVisible = d.pnlInfo->isVisibleTo(&d) ? QStringLiteral("T") : QStringLiteral("N");
        d.btnWybierz->click();
    });
    EXPECT_EQ(ChooseRozrachunki(&poz, QStringLiteral("201-X'Y"), 1000, QStringLiteral("M")), mrOk);
    EXPECT_EQ(seen, (std::set<int>{m1, m2, ujemny}));
    // 300 + 250.5 = 550.5; subtracting the -40 item would have given 510.5.
    EXPECT_DOUBLE_EQ(suma, 550.5); // the negative item adds 0
    EXPECT_EQ(sumaText, QStringLiteral("550,50 [PLN]"));
    EXPECT_EQ(kwotaText, QStringLiteral("1 000,00 [PLN]"));
    // The amount to settle less the marked sum: 1000 - 550.5 = 449.5.
    EXPECT_EQ(roznicaText, QStringLiteral("449,50 [PLN]"));
    EXPECT_EQ(infoVisible, QStringLiteral("T"));
    // The three offered items and "juz" make 4: the marks outlast the dialog, and an id that is
    // not shown still counts as marked although it adds nothing to the sum.
    EXPECT_EQ(DMW->bstDLGRozrach.SelectedCount(), 4);

    // No amount: no info panel; nothing to show: "Wy&bierz" is off.
    bool enabled = true;
    dialogs.answerDialog([&](QDialog& dlg) {
        // Both values still hold the opposite of what is expected, "T" and true, so the checks
        // below fail if this handler does not run.
        auto& d = dynamic_cast<TfrmDlgRozrach&>(dlg);
        infoVisible = d.pnlInfo->isVisibleTo(&d) ? QStringLiteral("T") : QStringLiteral("N");
        enabled = d.btnWybierz->isEnabled();
        d.btnZamknij->click();
    });
    EXPECT_EQ(ChooseRozrachunki(&poz, QStringLiteral("404"), 0, QStringLiteral("M")), mrCancel);
    EXPECT_EQ(infoVisible, QStringLiteral("N"));
    EXPECT_FALSE(enabled);
}

TEST_F(PickerTest, RegisteredForTheSettlementItemEditor)
{
    // Looks only at whether the slots hold a function; nothing is called, so no window opens.
    EXPECT_TRUE(bool(services::windows().chooseRozrachunki));
    EXPECT_TRUE(bool(services::windows().showRozrachunki));
}

} // namespace
