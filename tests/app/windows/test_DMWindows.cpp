// The year module's window components: the selections start as the windows expect,
// and they answer the module's filters while they exist.
#include "app/windows/DMWindows.h"

#include "app/DMServer.h"
#include "ui/ZoInfoWindow.h"

#include <gtest/gtest.h>

namespace {

// Follows the window components through their lifetime beside the data module. Constructing
// TDMWindows publishes it in DMW and fills the module's filter functions; destroying it clears
// both.
TEST(DMWindows, SelectionsStartAsTheWindowsExpect)
{
    TDM dm;
    TDMWindows windows(dm);
    EXPECT_EQ(DMW, &windows);
    EXPECT_EQ(windows.bstVatRej.RecordCount(), 111);
    EXPECT_EQ(windows.bstRozrachDok.RecordCount(), 80);
    EXPECT_EQ(windows.bstRozrachDokVisible.RecordCount(), 80);
    EXPECT_EQ(windows.bstPlanKont.RecordCount(), 0);
    EXPECT_EQ(windows.iwKomun->caption(), QStringLiteral("Błąd"));
    EXPECT_FALSE(windows.iwKomun->showInfo());
}

TEST(DMWindows, TheModulesFiltersAskTheSelectionsWhileTheyExist)
{
    TDM dm;
    {
        TDMWindows windows(dm);
        windows.bstFiltrKontGrupa.SetSelected(3, true);
        windows.bstFiltrKontGrupaDLG.SetSelected(4, true);
        windows.bstRozrachDokVisible.SetSelected(5, true);
        const struct
        {
            // Refers to the module's own function, so the call goes through what the constructor
            // installed.
            const std::function<bool(int)>& question;
            int marked;
        } cases[] = {{dm.inAccountGroup, 3}, {dm.inAccountGroupDlg, 4}, {dm.settlementShown, 5}};
        for (const auto& c : cases) {
            ASSERT_TRUE(bool(c.question));
            // Each id is marked in one selection only, so a filter wired to the wrong one fails:
            // inAccountGroup must refuse 4, though the dialog's selection has it.
            for (int id : {3, 4, 5})
                EXPECT_EQ(c.question(id), id == c.marked) << c.marked << " " << id;
        }
    }
    // The module outlives the windows here, so its filters must be empty again.
    EXPECT_EQ(DMW, nullptr);
    EXPECT_FALSE(dm.inAccountGroup || dm.inAccountGroupDlg || dm.settlementShown);
}

} // namespace
