// The grid popup menu: the header menu's items in order with their captions and
// the rules for checked, enabled and shown items, what each item changes in the
// view, the footer menu, and which menu opens for which place.
#include "ui/ZxcxGridPopupMenu.h"

#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"
#include "platform/widgets/Form.h"
#include "support/gui/DialogHandler.h"
#include "support/gui/GuiInput.h"
#include "ui/uZxcxGvSearch.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QTreeView>

using widgets::GridEditorKind;
using widgets::GridGroupFooters;
using widgets::GridHit;
using widgets::GridHitType;
using widgets::GridLines;
using widgets::GridSortOrder;
using widgets::GridStyle;
using widgets::GridSummaryKind;
using widgets::GridView;

namespace {

// Fixture with a grid of four columns over a table in memory. item(), click() and checked() open
// the header menu through PopupAt() each time, so what they see are the item states worked out for
// that column at that moment.
class GridPopupMenuTest : public zotest::GuiTest
{
protected:
    void SetUp() override
    {
        table.addField(QStringLiteral("NAZWA"), db::FieldType::String, 30);
        table.addField(QStringLiteral("KWOTA"), db::FieldType::Money);
        table.addField(QStringLiteral("TYP"), db::FieldType::String, 1);
        table.addField(QStringLiteral("OPIS"), db::FieldType::String, 60);
        table.open();
        // Records chosen to be easy to count: KWOTA is 2.5, 5, 7.5 and 10, together 25, and TYP
        // alternates between A and B, which makes two groups of two records.
        for (int i = 1; i <= 4; ++i) {
            table.append();
            table.fieldByName(QStringLiteral("NAZWA")).setAsString(QStringLiteral("Pozycja %1").arg(i));
            table.fieldByName(QStringLiteral("KWOTA")).setAsDouble(i * 2.5);
            table.fieldByName(QStringLiteral("TYP"))
                .setAsString(i % 2 ? QStringLiteral("A") : QStringLiteral("B"));
            table.fieldByName(QStringLiteral("OPIS")).setAsString(QStringLiteral("Opis %1").arg(i));
            table.post();
        }
        // The last append left the cursor on the fourth record. It goes back to the first, since
        // the grouping test counts on the group of the current record, A, being open.
        table.first();
        source.setDataSet(&table);
        view = new GridView(&window);
        view->setObjectName(QStringLiteral("cxGvMain"));
        view->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), GridEditorKind::Text,
                        QStringLiteral("cxGvMainNAZWA"));
        view->addColumn(QStringLiteral("KWOTA"), QStringLiteral("Kwota"), GridEditorKind::Currency,
                        QStringLiteral("cxGvMainKWOTA"));
        // This column has no editor of its own, unlike the others. The header menu leaves out the
        // alignment submenu for it.
        view->addColumn(QStringLiteral("TYP"), QStringLiteral("Typ"), GridEditorKind::Default,
                        QStringLiteral("cxGvMainTYP"));
        opis = view->addColumn(QStringLiteral("OPIS"), QStringLiteral("Opis"), GridEditorKind::Text,
                               QStringLiteral("cxGvMainOPIS"));
        // Hidden in the grid, and there to serve as the description line under the rows.
        opis->setVisible(false);
        // Neither full lines nor none, so that the test of the grid lines starts from the third
        // state.
        view->setGridLines(GridLines::Horizontal);
        view->setDataSource(&source);
        window.resize(500, 300);
        menu = new TcxGridPopupMenu(&window, QStringLiteral("cxGridPmMain"));
    }
    void TearDown() override
    {
        view->setDataSource(nullptr);
        GuiTest::TearDown();
    }

    // Opens the header menu on the column (it is set for it), closes it again and
    // gives the named item.
    QAction* item(int column, const char* name)
    {
        // Attached once only. setGrid() takes down the view's odd-row style anew, so repeating it
        // at each call would overwrite the style that the menu remembers.
        if (!menu->grid()) menu->setGrid(view);
        // A header belongs to no row, hence -1. Opening the menu is what sets its items for the
        // column, so reading an item without it would give the state of the last opening.
        EXPECT_TRUE(menu->PopupAt(GridHit{GridHitType::Header, -1, column}, QPoint(10, 10)));
        // Hiding the menu leaves its actions as they were set, so they can still be read and
        // triggered.
        menu->headerMenu()->hide();
        auto* action = menu->headerMenu()->findChild<QAction*>(QString::fromLatin1(name));
        if (!action) ADD_FAILURE() << "no item " << name;
        return action;
    }
    // Triggers the item when it is enabled.
    void click(int column, const char* name)
    {
        QAction* action = item(column, name);
        // A failed ASSERT returns from this helper only, not from the test. The item is then not
        // triggered, and the test's own checks still run.
        ASSERT_TRUE(action && action->isEnabled() && action->isVisible()) << name;
        action->trigger();
    }
    bool checked(int column, const char* name) { return item(column, name)->isChecked(); }

    static QStringList captions(const QMenu* m)
    {
        QStringList out;
        for (const QAction* a : m->actions()) {
            // Hidden items and separators are left out, so the result is what the user would see.
            // A submenu stands in braces after its caption, its items separated by bars.
            if (!a->isVisible()) continue;
            if (a->isSeparator())
                out << QStringLiteral("-");
            else
                out << (a->menu() ? a->text() + QStringLiteral(" {") +
                                        captions(a->menu()).join(QLatin1Char('|')) + QLatin1Char('}')
                                  : a->text());
        }
        return out;
    }

    db::MemTable table;
    db::DataSource source;
    // Declared after table and source and so destroyed before them. The view belongs to it and
    // goes while the data it reads still exist.
    widgets::Form window;
    GridView* view = nullptr;
    widgets::GridViewColumn* opis = nullptr;
    TcxGridPopupMenu* menu = nullptr;
};

TEST_F(GridPopupMenuTest, HeaderItemsInOrder)
{
    // Called only to open the menu and have it filled in for column 1. The captions are read from
    // the menu afterwards.
    item(1, "miSortAscending");
    EXPECT_EQ(
        captions(menu->headerMenu()),
        QStringList({"Rosnąco",
                     "Malejąco",
                     "Brak sortowania",
                     "-",
                     "Grupuj według tej kolumny",
                     "Pole \"Grupuj według\"",
                     "Rozwiń wszystkie grupy",
                     "Zwiń wszystkie grupy",
                     "Zawsze rozwijaj grupy",
                     "-",
                     "Podsumowanie {Podsumowanie w stopce|-|Podsumowanie w grupach|Ukryj podsumowanie po "
                     "zwinięciu grupy}",
                     "-",
                     "Siatka",
                     "Kolorowanie",
                     "-",
                     "Zaznaczanie wielu pozycji",
                     "-",
                     "Ukryj tę kolumnę",
                     "Wybór kolumn",
                     "-",
                     "Wyrównanie {Wyrównaj do lewej|Wyrównaj do prawej|Wyśrodkuj}",
                     "Dopasuj szerokość",
                     "-",
                     "Dopasuj szerokość (wszystkie kolumny)",
                     "Dopasuj wysokość",
                     "-",
                     "Pokaż kreator filtru",
                     "Wyszukaj"}));
    // Pictures where the menu has them.
    for (const char* name :
         {"miSortAscending", "miSortDescending", "miGroupByColumn", "miGroupByBox", "miExpandAll",
          "miCollapseAll", "miFooterSummary", "miGroupSummaries", "miGridLines", "miColumnChooser",
          "miAlignLeft", "miAlignRight", "miAlignCenter", "miBestFit"})
        EXPECT_FALSE(item(1, name)->icon().isNull()) << name;
    EXPECT_TRUE(item(1, "miClearSorting")->icon().isNull());

    // "Opisy" only with a preview column name; "Wyrównanie" only for a column with
    // editor settings; "Ukryj tę kolumnę" only for a column that may be hidden; the
    // group-by box only where the view allows grouping.
    menu->setPreviewColumnName(QStringLiteral("cxGvMainOPIS"));
    // The item is there only from the next opening after the name was set, which is why it is
    // fetched again.
    EXPECT_TRUE(item(1, "miPreview")->isVisible());
    item(2, "miSortAscending");
    // A submenu is shown or hidden through its menu action, so that is what has to be asked.
    EXPECT_FALSE(
        menu->headerMenu()->findChild<QMenu*>(QStringLiteral("miAlignment"))->menuAction()->isVisible());
    view->column(1)->setAllowHiding(false);
    view->setAllowGrouping(false);
    // Where something is not allowed, the items behave in two ways: hiding the column and the
    // group-by box disappear, while grouping by the column, sorting and the filter stay visible
    // but disabled.
    EXPECT_FALSE(item(1, "miHideColumn")->isVisible());
    EXPECT_FALSE(item(1, "miGroupByBox")->isVisible());
    EXPECT_FALSE(item(1, "miGroupByColumn")->isEnabled());
    view->setAllowFiltering(false);
    view->setAllowSorting(false);
    EXPECT_FALSE(item(1, "miFilterBuilder")->isEnabled());
    EXPECT_FALSE(item(1, "miSortAscending")->isEnabled());
    // The search does not depend on the filtering or sorting that were just switched off.
    EXPECT_TRUE(item(1, "miSearch")->isEnabled());
}

TEST_F(GridPopupMenuTest, SortingItems)
{
    EXPECT_FALSE(item(0, "miClearSorting")->isEnabled());
    click(1, "miSortDescending");
    // The largest amount, 10, belongs to the fourth record, which comes to the top.
    EXPECT_EQ(view->displayText(0, 0), QStringLiteral("Pozycja 4"));
    EXPECT_TRUE(checked(1, "miSortDescending"));
    EXPECT_FALSE(checked(1, "miSortAscending"));
    EXPECT_FALSE(checked(0, "miSortDescending"));

    // Another column's sort replaces it, except the order of a grouped column.
    view->column(2)->setGroupIndex(0);
    view->column(2)->setSortOrder(GridSortOrder::Descending);
    click(0, "miSortAscending");
    EXPECT_EQ(view->column(1)->sortOrder(), GridSortOrder::None);
    EXPECT_EQ(view->column(2)->sortOrder(), GridSortOrder::Descending);
    EXPECT_EQ(view->column(0)->sortOrder(), GridSortOrder::Ascending);
    EXPECT_TRUE(item(0, "miClearSorting")->isEnabled());
    // Clears the order of ungrouped columns only. The grouped column stays descending, since its
    // order arranges the groups.
    click(0, "miClearSorting");
    EXPECT_EQ(view->column(0)->sortOrder(), GridSortOrder::None);
    EXPECT_EQ(view->column(2)->sortOrder(), GridSortOrder::Descending);
    // Only a grouped column sorted: nothing to clear.
    EXPECT_FALSE(item(0, "miClearSorting")->isEnabled());
    // Switching sorting off for one column is enough to disable its items, although the view still
    // allows it.
    view->column(1)->setAllowSorting(false);
    EXPECT_FALSE(item(1, "miSortAscending")->isEnabled());
}

TEST_F(GridPopupMenuTest, GroupingItems)
{
    EXPECT_FALSE(view->groupByBoxVisible());
    // Grouping from the menu also brings up the group-by box, which was hidden.
    click(2, "miGroupByColumn");
    EXPECT_TRUE(view->groupByBoxVisible());
    EXPECT_EQ(view->column(2)->groupIndex(), 0);
    EXPECT_EQ(view->rowCount(), 4); // [A] opened for the cursor's record, its two records, [B]
    EXPECT_EQ(item(2, "miGroupByColumn")->text(), QStringLiteral("Anuluj grupowanie według tej kolumny"));
    click(0, "miGroupByColumn"); // the last level
    EXPECT_EQ(view->column(0)->groupIndex(), 1);

    click(0, "miExpandAll");
    // Two groups by TYP, four groups by NAZWA below them, as each name occurs once, and the four
    // records: 10 rows.
    EXPECT_EQ(view->rowCount(), 2 + 4 + 4);
    click(0, "miCollapseAll");
    // Only the two outer group rows are left.
    EXPECT_EQ(view->rowCount(), 2);
    click(0, "miAlwaysExpanded");
    EXPECT_TRUE(checked(0, "miAlwaysExpanded"));
    EXPECT_EQ(view->rowCount(), 10);
    // The item can still be chosen while groups are kept open, but it changes nothing: all 10 rows
    // stay.
    click(0, "miCollapseAll");
    EXPECT_EQ(view->rowCount(), 10);

    // Removing the outer level moves the inner one up, so column 0 goes from index 1 to 0.
    click(2, "miGroupByColumn");
    EXPECT_EQ(view->column(2)->groupIndex(), -1);
    EXPECT_EQ(view->column(0)->groupIndex(), 0);
    EXPECT_EQ(item(2, "miGroupByColumn")->text(), QStringLiteral("Grupuj według tej kolumny"));
    EXPECT_TRUE(checked(0, "miGroupByBox"));
    click(0, "miGroupByBox");
    EXPECT_FALSE(view->groupByBoxVisible());
}

TEST_F(GridPopupMenuTest, SummaryItems)
{
    click(1, "miFooterSummary");
    EXPECT_TRUE(view->footerVisible());
    EXPECT_TRUE(checked(1, "miFooterSummary"));

    // Group footers: off ↔ visible when expanded; hiding after collapse switches to always visible.
    EXPECT_FALSE(item(1, "miHideCollapsedSummaries")->isEnabled());
    click(1, "miGroupSummaries");
    EXPECT_EQ(view->groupFooters(), GridGroupFooters::VisibleWhenExpanded);
    EXPECT_TRUE(checked(1, "miHideCollapsedSummaries"));
    click(1, "miHideCollapsedSummaries");
    EXPECT_EQ(view->groupFooters(), GridGroupFooters::Always);
    EXPECT_FALSE(checked(1, "miHideCollapsedSummaries"));
    // Always is one of the two states in which group footers are on, so this item stays checked
    // while the one below it loses its mark.
    EXPECT_TRUE(checked(1, "miGroupSummaries"));
    click(1, "miHideCollapsedSummaries");
    EXPECT_EQ(view->groupFooters(), GridGroupFooters::VisibleWhenExpanded);
    click(1, "miGroupSummaries");
    EXPECT_EQ(view->groupFooters(), GridGroupFooters::Off);
}

TEST_F(GridPopupMenuTest, GridLinesFromHorizontalToBothToNone)
{
    // Horizontal lines alone do not count as switched on. The first click therefore goes to both,
    // and from then on the item changes between both and none without coming back to horizontal.
    EXPECT_FALSE(checked(0, "miGridLines"));
    click(0, "miGridLines");
    EXPECT_EQ(view->gridLines(), GridLines::Both);
    EXPECT_TRUE(checked(0, "miGridLines"));
    click(0, "miGridLines");
    EXPECT_EQ(view->gridLines(), GridLines::None);
    click(0, "miGridLines");
    EXPECT_EQ(view->gridLines(), GridLines::Both);
}

TEST_F(GridPopupMenuTest, ColouringPutsTheRememberedOddStyleBack)
{
    // No odd-row style: nothing to switch.
    click(0, "miColouring");
    EXPECT_EQ(view->contentOddStyle(), nullptr);
    EXPECT_FALSE(checked(0, "miColouring"));

    auto* even = new GridStyle(&window, QStringLiteral("cxsEven"), Qt::white);
    auto* odd = new GridStyle(&window, QStringLiteral("cxsOdd"), QColor(0xF0, 0xF0, 0xFF));
    view->setContentEvenStyle(even);
    view->setContentOddStyle(odd);
    // Attached again because the styles were set later. This is when the menu takes down the name
    // of the odd-row style.
    menu->setGrid(view);
    EXPECT_EQ(menu->oddStyleName(), QStringLiteral("cxsOdd"));
    EXPECT_TRUE(checked(0, "miColouring"));
    click(0, "miColouring");
    // Colouring is switched off by giving odd rows the style of the even ones, so that all rows
    // look alike.
    EXPECT_EQ(view->contentOddStyle(), even);
    EXPECT_FALSE(checked(0, "miColouring"));
    click(0, "miColouring");
    EXPECT_EQ(view->contentOddStyle(), odd);

    // A view without an even style: colouring goes off and comes back too.
    view->setContentEvenStyle(nullptr);
    // With no even style to take over, the odd rows are left without one. The remembered name is
    // enough to bring theirs back.
    click(0, "miColouring");
    EXPECT_EQ(view->contentOddStyle(), nullptr);
    click(0, "miColouring");
    EXPECT_EQ(view->contentOddStyle(), odd);

    // The remembered style gone from the window: nothing changes.
    view->setContentEvenStyle(even);
    // Colouring goes off first, so the view uses the even style and no longer points to the odd
    // one when that is deleted on the next line.
    click(0, "miColouring");
    delete odd;
    // The remembered name leads to no style in the window any more. The view keeps the even style
    // for its odd rows.
    click(0, "miColouring");
    EXPECT_EQ(view->contentOddStyle(), even);
}

TEST_F(GridPopupMenuTest, OpisySetsAndRemovesTheNamedPreviewColumn)
{
    EXPECT_FALSE(item(0, "miPreview")->isVisible());
    // This is the name the column object got in SetUp, not the name of its field, OPIS.
    menu->setPreviewColumnName(QStringLiteral("cxGvMainOPIS"));
    EXPECT_FALSE(checked(0, "miPreview"));
    click(0, "miPreview");
    EXPECT_EQ(view->previewColumn(), opis);
    EXPECT_TRUE(view->previewVisible());
    EXPECT_TRUE(checked(0, "miPreview"));
    // A second click takes the column away as well as switching the line off.
    click(0, "miPreview");
    EXPECT_EQ(view->previewColumn(), nullptr);
    EXPECT_FALSE(view->previewVisible());
    // A name that no column of the window has: no description line.
    menu->setPreviewColumnName(QStringLiteral("cxGvMainBRAK"));
    // The item is shown because a name is set, and whether a column has that name makes a
    // difference only when it is triggered.
    click(0, "miPreview");
    EXPECT_FALSE(view->previewVisible());
}

TEST_F(GridPopupMenuTest, ColumnItems)
{
    // Multiple and inverted selection flip together.
    const bool invert = view->invertSelect();
    click(0, "miMultiSelect");
    EXPECT_TRUE(view->multiSelect());
    EXPECT_EQ(view->invertSelect(), !invert);
    EXPECT_TRUE(checked(0, "miMultiSelect"));

    click(1, "miAlignCenter");
    EXPECT_EQ(view->column(1)->alignment(), Qt::AlignHCenter);
    // The three alignments exclude each other: marking one clears the others.
    EXPECT_TRUE(checked(1, "miAlignCenter"));
    EXPECT_FALSE(checked(1, "miAlignRight"));
    click(1, "miAlignLeft");
    EXPECT_EQ(view->column(1)->alignment(), Qt::AlignLeft);

    click(1, "miHideColumn");
    EXPECT_FALSE(view->column(1)->isVisible());
    // Opened on column 0, since column 1 has just been hidden.
    click(0, "miColumnChooser");
    EXPECT_TRUE(view->columnChooserVisible());
    EXPECT_TRUE(checked(0, "miColumnChooser"));
    click(0, "miColumnChooser");
    EXPECT_FALSE(view->columnChooserVisible());

    click(0, "miRowAutoHeight");
    EXPECT_TRUE(view->cellAutoHeight());
    EXPECT_TRUE(checked(0, "miRowAutoHeight"));

    // Made too narrow for its contents first, so that a working best fit can only widen it.
    view->column(0)->setWidth(20);
    click(0, "miBestFit");
    EXPECT_GT(view->column(0)->width(), 20);
    view->column(0)->setWidth(20);
    view->column(2)->setWidth(5);
    // Opened on column 2, yet column 0 has to grow as well. That is the difference from the item
    // for a single column.
    click(2, "miBestFitAll");
    EXPECT_GT(view->column(0)->width(), 20);
    EXPECT_GT(view->column(2)->width(), 5);
}

TEST_F(GridPopupMenuTest, FilterBuilderAndSearchOpenTheirDialogs)
{
    // The answer waits for the dialog before the click that opens it, and rejects it so that the
    // click can return.
    dialogs.answerDialog([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Kreator filtru"));
        d.reject();
    });
    click(1, "miFilterBuilder");

    dialogs.answerDialog([](QDialog& d) {
        auto& w = static_cast<TfrmZxGvSearch&>(d);
        // The search window is opened for the column whose header was clicked: column 1 has the
        // caption "Kwota", set here between two spaces.
        EXPECT_EQ(w.gbxKolumna->title(), QStringLiteral(" Kwota "));
        w.reject();
    });
    click(1, "miSearch");
    // Each of the two items opened exactly one dialog, so both handlers above were really run.
    ASSERT_EQ(dialogs.dialogs().size(), 2u);
}

TEST_F(GridPopupMenuTest, FooterMenu)
{
    // This test does not go through item(), which would otherwise attach the view.
    menu->setGrid(view);
    ASSERT_TRUE(menu->PopupAt(GridHit{GridHitType::Footer, -1, 1}, QPoint(10, 10)));
    // The same menu object serves each column and is only set anew, so the pointer stays good for
    // the second opening below.
    QMenu* footer = menu->footerMenu();
    footer->hide();
    EXPECT_EQ(captions(footer), QStringList({"Suma", "Minimum", "Maximum", "Ilość", "Średnia", "Brak"}));
    EXPECT_TRUE(footer->findChild<QAction*>(QStringLiteral("miFooterNone"))->isChecked());
    footer->findChild<QAction*>(QStringLiteral("miFooterSum"))->trigger();
    EXPECT_EQ(view->column(1)->summaryKind(), GridSummaryKind::Sum);
    // The sum of the four amounts: 2.5 + 5 + 7.5 + 10 = 25.
    EXPECT_EQ(view->footerValue(1).toDouble(), 25.0);

    // A text column: no sums, averages, minimum or maximum.
    ASSERT_TRUE(menu->PopupAt(GridHit{GridHitType::Footer, -1, 0}, QPoint(10, 10)));
    footer->hide();
    for (const char* name : {"miFooterSum", "miFooterMin", "miFooterMax", "miFooterAverage"})
        EXPECT_FALSE(footer->findChild<QAction*>(QString::fromLatin1(name))->isEnabled()) << name;
    // Counting needs no numbers, so it is left for the text column.
    EXPECT_TRUE(footer->findChild<QAction*>(QStringLiteral("miFooterCount"))->isEnabled());
}

TEST_F(GridPopupMenuTest, WhichMenuOpensWhere)
{
    menu->setGrid(view);
    EXPECT_EQ(TcxGridPopupMenu::last(), menu);
    QMenu windowMenu;
    // Ties a menu of the window to this view and to three places in it. Headers are not listed and
    // keep the built-in menu.
    menu->popupMenus().append(
        {view, {GridHitType::Cell, GridHitType::Record, GridHitType::EmptyArea}, &windowMenu});
    QList<GridHit> asked;
    bool allow = true;
    // Called before a menu opens, with the menu chosen for the place and the place itself. Setting
    // allowPopup to false keeps it from opening.
    menu->onPopup = [&](QMenu* m, const GridHit& hit, const QPoint&, bool& allowPopup) {
        asked << hit;
        EXPECT_EQ(m, hit.type == GridHitType::Header ? menu->headerMenu() : &windowMenu);
        allowPopup = allow;
    };
    ASSERT_TRUE(zotest::showActive(&window));
    view->setGeometry(0, 0, 500, 300);

    // From the keyboard: the focused cell.
    table.setRecNo(3);
    view->setFocusedColumn(view->column(1));
    view->treeView()->setFocus();
    // The position in a keyboard event says nothing about the place meant. It is 0, 0 here, and
    // the hit must still be the focused cell, row 2 and column 1.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(0, 0), QPoint(0, 0));
    // sendEvent() returns only after the event was handled, so the log can be checked at once.
    QApplication::sendEvent(view->treeView(), &key);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].type, GridHitType::Cell);
    EXPECT_EQ(asked[0].row, 2);
    EXPECT_EQ(asked[0].column, 1);
    EXPECT_TRUE(windowMenu.isVisible());
    windowMenu.hide();

    // With the mouse: the place under it; a veto keeps the menu shut.
    allow = false;
    QHeaderView* header = view->treeView()->header();
    // Four pixels inside the third section, clear of its edge.
    const QPoint onHeader(header->sectionPosition(2) + 4, 4);
    QContextMenuEvent mouse(QContextMenuEvent::Mouse, onHeader, header->mapToGlobal(onHeader));
    QApplication::sendEvent(header, &mouse);
    // The handler was asked even though it refuses: the refusal is its answer, and the menu stays
    // closed because of it.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[1].type, GridHitType::Header);
    EXPECT_EQ(asked[1].column, 2);
    EXPECT_FALSE(menu->headerMenu()->isVisible());

    // No menu for the group-by box: asked only when always fired.
    allow = true;
    // Nothing is tied to this place, so there is no menu to open. The handler is not called
    // either, and the log stays at two.
    EXPECT_FALSE(menu->PopupAt(GridHit{GridHitType::GroupByBox}, QPoint()));
    EXPECT_EQ(asked.size(), 2);
    // A new handler, because it is now called without a menu and the one above would expect
    // windowMenu.
    menu->onPopup = [&](QMenu* m, const GridHit& hit, const QPoint&, bool&) {
        EXPECT_EQ(m, nullptr);
        asked << hit;
    };
    menu->setAlwaysFireOnPopup(true);
    // Always firing adds the call but opens nothing, so the result is still false.
    EXPECT_FALSE(menu->PopupAt(GridHit{GridHitType::GroupByBox}, QPoint()));
    EXPECT_EQ(asked.size(), 3);
    // Outside the view: nothing at all.
    EXPECT_FALSE(menu->Popup(QPoint(-5, -5), false));
    EXPECT_EQ(asked.size(), 3);
    // The handler holds asked, a local variable of this test, by reference, while the menu lives
    // on in the fixture. Always firing is still on, so the next call would also reach it.
    menu->onPopup = nullptr;

    // Without built-in menus the header has none.
    menu->setUseBuiltInPopupMenus(false);
    // A header opened the built-in menu before. With those switched off and nothing else tied to
    // headers, there is no menu left for it.
    EXPECT_FALSE(menu->PopupAt(GridHit{GridHitType::Header, -1, 0}, QPoint()));

    // A view with no focused row: the empty area.
    TcxGridPopupMenu second(&window);
    GridView empty(&window);
    empty.addColumn(QStringLiteral("NAZWA"));
    second.setGrid(&empty);
    EXPECT_EQ(TcxGridPopupMenu::last(), &second);
    QMenu emptyMenu;
    // The entry names no view and still applies to the one attached to this menu.
    second.popupMenus().append({nullptr, {GridHitType::EmptyArea}, &emptyMenu});
    // Opened as from the keyboard. This grid has no data and so no focused cell to take, which
    // leaves the empty area and the menu tied to it.
    EXPECT_TRUE(second.Popup(QPoint(), true));
    EXPECT_TRUE(emptyMenu.isVisible());
    emptyMenu.hide();
}

} // namespace
