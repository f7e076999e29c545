// The dictionary kind chooser: where it starts, what Enter returns, and the
// rows of the user dictionaries.
#include "accounts/windows/WyborKart.h"

#include "KartotekaWindowFixture.h"
#include "accounts/DMKonta.h"
#include "app/GlobalRoutines.h"
#include "platform/db/Table.h"

#include <QTableWidget>
#include <QTest>

using namespace zotest;

namespace {

// Drives the dictionary kind chooser through ChooseKartoteka, then builds the form directly to
// read its rows. ChooseKartoteka comes back once its dialog has closed, so the key press or the
// answer is queued before the call. The chosen kind and dictionary ID come back through the two
// arguments, which start with values that differ from most expected results, so an untouched
// argument shows.
class WyborKartTest : public KartotekaWindowTest
{
protected:
    // Presses Enter in the grid of the shown chooser.
    void pressEnter()
    {
        dialogs.answerDialog([](QDialog& d) {
            auto* grid = d.findChild<QTableWidget*>(QStringLiteral("sgKartoteki"));
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_Return);
        });
    }
    int rows = 0;
};

TEST_F(WyborKartTest, StartsOnTheCallersKindAndEnterChoosesIt)
{
    // ID and NUMER run in opposite orders here, so sorting by the wrong one would put Samochody
    // first.
    exec(rok(), QStringLiteral("insert into R00011QZ (ID, NUMER, NAZWA) values (5, 2, 'Samochody'), "
                               "(4, 1, 'Maszyny')"));
    // Closed so that the next opening reads the rows inserted by plain SQL.
    DMKonta->tblFirmRokInneKart.close();
    const struct
    {
        int given;
        int kind;
        // Given 7, the chooser starts on the seventh row, the first user dictionary, and returns
        // its ID 4. Given 9, past the eight rows, it falls back to kind 1.
        int id;
    } cases[] = {{0, 1, 0}, {2, 2, 0}, {6, 6, 0}, {7, 7, 4}, {9, 1, 0}};
    for (const auto& c : cases) {
        int kind = c.given, id = -1;
        pressEnter();
        ChooseKartoteka(kind, id);
        EXPECT_EQ(kind, c.kind) << c.given;
        EXPECT_EQ(id, c.id) << c.given;
    }
    TfrmWyborKart w;
    EXPECT_EQ(w.sgKartoteki->rowCount(), 8);
    EXPECT_EQ(w.sgKartoteki->item(6, 0)->text(), QStringLiteral("Maszyny"))
        << "in the order of their numbers";
}

TEST_F(WyborKartTest, WithoutUserDictionariesSixRowsAndCancelGivesNoKind)
{
    TfrmWyborKart w;
    EXPECT_EQ(w.sgKartoteki->rowCount(), 6);
    EXPECT_EQ(w.sgKartoteki->horizontalHeaderItem(0)->text(), QStringLiteral("NAZWA"));
    int kind = 3, id = 0;
    dialogs.answer(mrCancel);
    ChooseKartoteka(kind, id);
    EXPECT_EQ(kind, 0);
}

} // namespace
