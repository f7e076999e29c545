// The data grid and the bound edits in the control-class key table: what the
// dialog keys see them as, and whether the edit windows move on from them.
#include "ui/DBControlKeys.h"

#include "platform/widgets/DBControls.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Form.h"
#include "support/gui/DialogHandler.h"
#include "support/gui/GuiInput.h"
#include "ui/ControlKeys.h"
#include "ui/DialogKeys.h"
#include "ui/WindowUtils.h"

#include <QVBoxLayout>
#include <memory>

namespace {

// Creates bound controls and asks the shared key table how the dialog keys treat them, then sends
// a real F12 through a form to see the table at work. Both tests register the data control rules
// first, because the lookups depend on them. In the second test the key passes from the form's
// preview to HandleDialogKeys, which picks the grid as its target.
TEST(DBControlKeysTest, RowsOfTheDataControls)
{
    RegisterDataControlKeyRules();
    RegisterDataControlKeyRules(); // a second call adds nothing
    // Enter and the arrows are judged apart: a check box lets the arrows move on but keeps Enter,
    // and the two combos do the reverse.
    const struct
    {
        const char* name;
        // Each row owns its control, which has no parent and is never shown; the rules are found
        // from the object alone.
        std::unique_ptr<QWidget> control;
        DialogKeyKind kind;
        bool entersMove;
        bool arrowsMove;
        bool dataGrid;
    } cases[] = {
        {"DBGrid", std::make_unique<widgets::DBGrid>(), DialogKeyKind::ItemView, false, false, true},
        {"DBEdit", std::make_unique<widgets::DBEdit>(), DialogKeyKind::Field, true, true, false},
        {"DBCheck", std::make_unique<widgets::DBCheck>(), DialogKeyKind::Field, false, true, false},
        {"DBCombo", std::make_unique<widgets::DBCombo>(), DialogKeyKind::Combo, true, false, false},
        {"DBLookupCombo", std::make_unique<widgets::DBLookupCombo>(), DialogKeyKind::LookupCombo, true, false,
         false},
        {"DBDateEdit", std::make_unique<widgets::DBDateEdit>(), DialogKeyKind::DateEdit, false, false, false},
        {"DBMemo", std::make_unique<widgets::DBMemo>(), DialogKeyKind::Memo, false, false, false},
    };
    for (const auto& c : cases) {
        const ControlKeyRules rules = ControlKeyRulesOf(c.control.get());
        EXPECT_EQ(rules.kind, c.kind) << c.name;
        EXPECT_EQ(rules.dataGrid, c.dataGrid) << c.name;
        EXPECT_EQ(AcceptsEnterNavigation(c.control.get()), c.entersMove) << c.name;
        EXPECT_EQ(AcceptsArrowNavigation(c.control.get()), c.arrowsMove) << c.name;
    }
}

TEST(DBControlKeysTest, F12JumpsToTheDataGrid)
{
    zotest::DialogHandler dialogs;
    RegisterDataControlKeyRules();
    widgets::Form form;
    auto* layout = new QVBoxLayout(&form);
    auto* edit = new widgets::DBEdit(&form);
    auto* grid = new widgets::DBGrid(&form);
    layout->addWidget(edit);
    layout->addWidget(grid);
    QPointer<QWidget> left;
    // With the preview on, the form's onKeyDown gets the key although the focus is in the edit.
    form.setKeyPreview(true);
    form.onKeyDown = [&](int& key, Qt::KeyboardModifiers shift) {
        HandleDialogKeys(&form, key, shift, left);
    };
    ASSERT_TRUE(zotest::showActive(&form));
    edit->setFocus();
    zotest::pressKey(Qt::Key_F12);
    EXPECT_TRUE(grid->hasFocus());
}

} // namespace
