// The base of the list windows: a row of the action table carries its key in or
// out of the menu, its buttons fire it and follow its enabled rule; the grid's
// tools are named and hinted alike unless a window says otherwise, and their keys
// run what they run; the sort submenu checks the current order; the date edit
// that can be empty and the chooser edit keep what was there when nothing is chosen.
#include "support/gui/ShortcutProbe.h"
#include "ui/ListWindowBase.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

// Goes through both kinds of row: one in the menu with a rule and a button, one out of the menu
// with neither, which still has its key on the window.
TEST(ListWindowBase, ActionTableRowsCarryKeysButtonsAndEnabledRules)
{
    QWidget window;
    // A child on the stack must be declared after its parent: it is then destroyed first and takes
    // itself off the window, which would otherwise try to delete it.
    QMenu menu(&window);
    auto* button = new QPushButton(QStringLiteral("&Edytuj"), &window);
    auto* follower = new QWidget(&window);
    listkit::ActionTable table(&window, &menu);
    // The rule reads this variable by reference, and refresh() applies the rule, so each change
    // below is followed by a refresh().
    bool rows = false;
    int edited = 0, printed = 0;
    QAction* edit = table.add({.name = "miEdytuj",
                               .caption = QStringLiteral("&Edytuj"),
                               .shortcut = QKeySequence(Qt::Key_F2),
                               .run = [&edited] { ++edited; },
                               .enabledWhen = [&rows] { return rows; },
                               .buttons = {button}});
    QAction* print = table.add({.name = "miDruk",
                                .caption = QStringLiteral("Druk"),
                                .shortcut = QKeySequence(QStringLiteral("Ctrl+D")),
                                .run = [&printed] { ++printed; },
                                .inMenu = false,
                                .followers = {follower}});
    EXPECT_EQ(menu.actions(), QList<QAction*>{edit}) << "a row out of the menu only carries its key";
    EXPECT_EQ(window.actions(), (QList<QAction*>{edit, print}));
    EXPECT_TRUE(print->isVisible()) << "Qt drops the key of a hidden action";

    table.refresh();
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(follower->isEnabled()) << "a row without a rule keeps its state";
    // Qt ignores click() on a disabled button, so the row's `run` is not reached and the count
    // stays 0.
    button->click();
    EXPECT_EQ(edited, 0);

    rows = true;
    table.refresh();
    EXPECT_TRUE(button->isEnabled());
    button->click();
    EXPECT_EQ(edited, 1);

    window.show();
    EXPECT_EQ(zotest::shortcutFaults(&window), QStringList());
}

TEST(ListWindowBase, ButtonsFollowTheirActionHoweverItsStateChanges)
{
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("&Usuń"), &window);
    auto* follower = new QWidget(&window);
    // A table may have no menu; its rows still tie their buttons and followers to the action.
    listkit::ActionTable table(&window, nullptr);
    QAction* remove = table.add({.name = "acnUsun",
                                 .caption = QStringLiteral("&Usuń"),
                                 .buttons = {button},
                                 .followers = {follower}});
    // The state passes straight from the action to the button and the follower, with no refresh()
    // between.
    remove->setEnabled(false); // a window that sets the state itself
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(follower->isEnabled());
    remove->setEnabled(true);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(follower->isEnabled());
}

namespace {

// A small list window with a grid toolbar and a key for two of its tools. Print has an enabled
// rule, read from `rows`, and Export goes through its button. The counters tell how often each
// callback ran.
class ToolWindow : public listkit::TListWindowBase
{
public:
    ToolWindow(std::initializer_list<listkit::ToolSpec> specs)
    {
        menu = new QMenu(this);
        // The tools are built before the action table, because the rows added below refer to them.
        listkit::GridTools& tools =
            buildGridTools(specs, {.exportFile = [this] { ++exported; }, .print = [this] { ++printed; }});
        listkit::ActionTable& table = makeActions(menu);
        // This row fires the print callback itself and carries the rule, which the tool's button
        // then follows.
        print = table.add(toolRow(Tool::Print, [this] { return rows; }));
        // This row clicks the tool's button instead, so it needs no rule of its own.
        exportKey = table.add(tools.clickRow(Tool::Export));
    }
    using TListWindowBase::actions;
    using TListWindowBase::tools;
    QMenu* menu;
    QAction* print;
    QAction* exportKey;
    bool rows = false;
    int exported = 0, printed = 0;
};

} // namespace

TEST(ListWindowBase, GridToolsAreNamedAndHintedAlikeUnlessTheWindowSaysOtherwise)
{
    using listkit::Tool;
    // Tool::Marking stands for three buttons, so four entries give six. A null name keeps the
    // usual one, here sbnEksport, while a given hint replaces the usual hint; Print does the
    // reverse, with a name of its own and the usual hint.
    ToolWindow w({Tool::Marking,
                  {Tool::Export, nullptr, QStringLiteral("Eksport do zbioru tekstowego (Ctrl+E)")},
                  {Tool::Print, "sbnDruk"},
                  Tool::Help});
    const struct
    {
        Tool tool;
        const char* name;
        const char* hint;
    } cases[] = {
        {Tool::MarkCurrent, "sbnZaznacz", "Zaznaczanie / odznaczanie bieżącej pozycji (Spacja)"},
        {Tool::MarkAll, "sbnZaznaczWszystko", "Zaznacz wszystko (+)"},
        {Tool::UnmarkAll, "sbnOdznaczWszystko", "Odznacz wszystko (-)"},
        {Tool::Export, "sbnEksport", "Eksport do zbioru tekstowego (Ctrl+E)"},
        {Tool::Print, "sbnDruk", "Drukowanie (Ctrl+D)"},
        {Tool::Help, "sbnPomoc", "Pomoc (F1)"},
    };
    QList<QWidget*> order;
    for (const auto& c : cases) {
        QToolButton* b = w.tools().button(c.tool);
        ASSERT_TRUE(b) << c.name;
        EXPECT_EQ(b->objectName(), QLatin1String(c.name));
        EXPECT_EQ(b->toolTip(), QString::fromUtf8(c.hint));
        // Without a focus policy a click on a tool leaves the focus where it was.
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus) << c.name;
        order << b;
    }
    EXPECT_EQ(w.tools().widgets(), order) << "the bar keeps the order given";
    // A tool that was not asked for is reported as null, so a caller has to check before using it.
    EXPECT_EQ(w.tools().button(Tool::Filter), nullptr);
    EXPECT_EQ(w.tools().filter(), nullptr);
}

TEST(ListWindowBase, ToolKeysRunWhatTheToolsRunUnderTheEnabledRule)
{
    using listkit::Tool;
    ToolWindow w({Tool::Export, Tool::Print});
    QToolButton* print = w.tools().button(Tool::Print);
    QToolButton* exportTool = w.tools().button(Tool::Export);
    EXPECT_EQ(w.menu->actions(), QList<QAction*>{}) << "the tools' keys are no menu items";

    w.actions().refresh();
    EXPECT_FALSE(print->isEnabled()) << "the tool follows its action's rule";
    // Qt ignores trigger() on a disabled action and click() on a disabled button, so neither way
    // prints while the rule is false.
    w.print->trigger();
    print->click();
    EXPECT_EQ(w.printed, 0);
    w.rows = true;
    w.actions().refresh();
    w.print->trigger();
    print->click();
    // One from the key and one from the tool: both reach the same callback, each once.
    EXPECT_EQ(w.printed, 2);

    // A key that clicks its tool: the tool's own state rules.
    w.exportKey->trigger();
    EXPECT_EQ(w.exported, 1);
    // The key's action is still enabled here. Its trigger() clicks a disabled button, which does
    // nothing, so the count stays at 1.
    exportTool->setEnabled(false);
    w.exportKey->trigger();
    EXPECT_EQ(w.exported, 1);

    w.show();
    EXPECT_EQ(zotest::shortcutFaults(&w), QStringList());
}

TEST(ListWindowBase, SortMenuChecksTheCurrentOrderAndSortsByTheItemsField)
{
    QWidget window;
    QMenu menu(&window);
    QString current = QStringLiteral("NUMER");
    QString sorted;
    // The submenu gets two callbacks, one to ask for the current order and one to sort. The first
    // item's field is in lower case while `current` is in capitals, to show that case does not
    // matter.
    QMenu* sub = listkit::addSortMenu(
        &menu,
        {{QStringLiteral("miSortNumer"), QStringLiteral("&Numer"), QStringLiteral("numer")},
         {QStringLiteral("miSortData"), QStringLiteral("&Data"), QStringLiteral("DATAKS")}},
        [&current] { return current; }, [&sorted](const QString& field) { sorted = field; });
    EXPECT_EQ(sub->objectName(), QStringLiteral("miSortuj"));
    ASSERT_EQ(sub->actions().size(), 2);
    QAction* numer = sub->actions()[0];
    QAction* data = sub->actions()[1];
    EXPECT_EQ(numer->objectName(), QStringLiteral("miSortNumer"));
    // The check marks are set when the submenu is about to show. The signal is sent by hand so
    // that no menu has to open.
    Q_EMIT sub->aboutToShow();
    EXPECT_TRUE(numer->isChecked()) << "a field is matched whatever its case";
    EXPECT_FALSE(data->isChecked());
    data->trigger();
    EXPECT_EQ(sorted, QStringLiteral("DATAKS"));
    // An order that belongs to no item must also clear the mark left by the showing before.
    current = QString(); // no order of the items
    Q_EMIT sub->aboutToShow();
    EXPECT_FALSE(numer->isChecked());
    EXPECT_FALSE(data->isChecked());
}

TEST(ListWindowBase, NullableDateEditIsBlankUntilGivenADate)
{
    QWidget window;
    listkit::TNullableDateEdit edit(&window, "detOd");
    EXPECT_EQ(edit.objectName(), QStringLiteral("detOd"));
    EXPECT_FALSE(edit.value().isValid());
    // Trimmed because a blank edit may still hold spaces.
    EXPECT_EQ(edit.text().trimmed(), QString());
    // A leap day, which must survive unchanged and show as day, month and year with dashes.
    edit.setValue(QDate(2024, 2, 29));
    EXPECT_EQ(edit.value(), QDate(2024, 2, 29));
    EXPECT_EQ(edit.text(), QStringLiteral("29-02-2024"));
    // An invalid QDate is how the edit is emptied again, and value() gives an invalid one back.
    edit.setValue(QDate());
    EXPECT_FALSE(edit.value().isValid());
    EXPECT_EQ(edit.text().trimmed(), QString());
}

TEST(ListWindowBase, ChooserEditTakesTheChosenTextOnly)
{
    QWidget window;
    // The limit of 3 is just enough for "FVS", the text chosen below. The button's name is made
    // from the edit's name with "Button" added.
    listkit::TChooserEdit edit(&window, "edtSymbol", 3);
    EXPECT_EQ(edit.button()->objectName(), QStringLiteral("edtSymbolButton"));
    EXPECT_EQ(edit.maxLength(), 3);
    QString chosen = QStringLiteral("FVS");
    QString seen;
    // The chooser is handed the text now in the edit and returns the new one. An empty result
    // counts as nothing chosen, so the edit keeps "FVS" the second time.
    edit.setChooser([&](const QString& current) {
        seen = current;
        return chosen;
    });
    edit.setText(QStringLiteral("RK"));
    edit.button()->trigger();
    EXPECT_EQ(seen, QStringLiteral("RK"));
    EXPECT_EQ(edit.text(), QStringLiteral("FVS"));
    chosen.clear(); // nothing chosen
    edit.button()->trigger();
    EXPECT_EQ(edit.text(), QStringLiteral("FVS"));
}
