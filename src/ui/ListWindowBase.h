// The base of the list and report windows of every subsystem: the window's
// actions as a table of rows (name, caption, shortcut, hint, handler, enabled
// rule, the buttons that stand for it), the rows the windows word alike, the
// grid's tool bar (marking, columns, export, search, filter, print, text print,
// help) with its actions, the "Sortuj" submenu, and the edits their dialogs ask
// with: a date edit that can be empty and a line edit with a chooser button. One
// version of each, so the windows look and answer the keys alike.
#pragma once

#include "platform/widgets/DateEdit.h"
#include "platform/widgets/Form.h"

#include <QDateEdit>
#include <QKeySequence>
#include <QLineEdit>
#include <QList>
#include <QPair>
#include <QString>
#include <QStyle>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QAction;
class QMenu;
class QToolButton;
class TDBGridSel;
class TGridColumns;
class TGridSearch;
class TZoFilterButton;

namespace listkit {

// One action of a window as data.
struct ActionRow
{
    const char* name = "";
    QString caption;
    QKeySequence shortcut = {};
    std::function<void()> run = {};
    // Enabled while it holds (always when empty); ActionTable::refresh asks it.
    std::function<bool()> enabledWhen = {};
    // Off: the action stays out of the pop-up menu and only carries its key.
    bool inMenu = true;
    QString hint = {};
    // Buttons that stand for the action: a click fires it, their enabled state follows
    // the action's however it changes.
    QList<QAbstractButton*> buttons = {};
    // Controls whose enabled state only follows the action's.
    QList<QWidget*> followers = {};
};

// The actions of a window in the order of their rows. A shortcut belongs to the
// window (the owner holds every action, also those out of the menu: Qt ignores the
// key of a hidden action).
class ActionTable
{
public:
    ActionTable(QWidget* owner, QMenu* menu, Qt::ShortcutContext context = Qt::WindowShortcut);
    QAction* add(const ActionRow& row);
    void add(std::initializer_list<ActionRow> rows);
    // Asks every enabled rule (the buttons and followers follow their actions).
    void refresh();
    QMenu* menu() const { return menu_; }

private:
    struct Entry
    {
        QAction* action;
        std::function<bool()> enabledWhen;
    };
    QWidget* owner_;
    QMenu* menu_;
    Qt::ShortcutContext context_;
    std::vector<Entry> entries_;
};

// The rows that the list windows word alike: "&Edytuj" (F2), "&Nowy" (Insert),
// "&Usuń" (Delete) and "&Zamknij" (the window's button, out of the menu), each
// with its hint.
enum class Common { Edit, New, Delete, Close };
ActionRow commonRow(Common kind, const char* name, std::function<void()> run,
                    std::function<bool()> enabledWhen = {});

// One order of the "Sortuj" submenu: the item's name, caption and the sort field.
struct SortItem
{
    QString name;
    QString caption;
    QString field;
};

// Adds the "Sortuj" submenu ("miSortuj") of checkable items to menu: an item runs
// sort with its field, and the item of the current order (current()) is checked
// whenever the submenu opens.
QMenu* addSortMenu(QMenu* menu, const QList<SortItem>& items, std::function<QString()> current,
                   std::function<void(const QString& field)> sort);

// A date edit that can be empty (shown blank): the shared date edit's look and
// typing ("dd-MM-yyyy", a calendar pop-up), unbound.
class TNullableDateEdit : public widgets::DateEdit
{
public:
    explicit TNullableDateEdit(QWidget* parent = nullptr, const char* name = nullptr);
    // The date, invalid when empty.
    QDate value() const { return valueOf(this); }
    void setValue(const QDate& date) { setValueOf(this, date); }
    // The same for any date edit that shows the empty date blank.
    static QDate valueOf(const QDateEdit* edit);
    static void setValueOf(QDateEdit* edit, const QDate& date);
};

// A line edit with a chooser button at its right end (the button's action is
// named after the edit + "Button").
class TChooserEdit : public QLineEdit
{
public:
    TChooserEdit(QWidget* parent, const char* name, int maxLength);
    QAction* button() const { return button_; }
    // What the button runs: the chosen text, or "" when none was chosen (the text stays).
    void setChooser(std::function<QString(const QString& current)> choose);

private:
    QAction* button_;
};

// ---- the grid's tools

enum class Tool {
    Marking, // the three below, in this order
    MarkCurrent,
    MarkAll,
    UnmarkAll,
    Columns,
    Export,
    Search,
    Filter,
    Print,
    TextPrint,
    Help
};

// A tool of the bar: the tool's own name, hint and icon unless given; a button
// the window made itself in place of the tool's own kind (a filter that shows no
// state); the window's member that gets the tool.
struct ToolSpec
{
    ToolSpec(Tool tool) : tool(tool) {}
    ToolSpec(Tool tool, const char* name, QString hint = {},
             std::optional<QStyle::StandardPixmap> icon = std::nullopt, QToolButton* button = nullptr)
        : tool(tool), name(name), hint(std::move(hint)), icon(icon), button(button)
    {
    }
    template <class T>
    ToolSpec(Tool tool, T*& member, const char* name = nullptr, QString hint = {},
             std::optional<QStyle::StandardPixmap> icon = std::nullopt, QToolButton* button = nullptr)
        : ToolSpec(tool, name, std::move(hint), icon, button)
    {
        store = [&member](QToolButton* b) { member = static_cast<T*>(b); };
    }
    Tool tool;
    const char* name = nullptr;
    QString hint;
    std::optional<QStyle::StandardPixmap> icon;
    QToolButton* button = nullptr;
    std::function<void(QToolButton*)> store = {};
};

// What the export, filter, print and help tools and their actions run.
struct ToolHandlers
{
    std::function<void()> exportFile = {};
    std::function<void()> filter = {};
    std::function<void()> print = {};
    std::function<void()> textPrint = {};
    std::function<void()> help = {};
};

// The tool bar of one grid (marking, columns, export, search, filter, print, help),
// named and hinted alike in every window, and the rows of the tools' actions.
class GridTools
{
public:
    // Built before the grid, so that they come before it in the focus chain as they stand.
    GridTools(QWidget* owner, std::initializer_list<ToolSpec> tools, ToolHandlers handlers);
    // The grid the tools work on. The marking tools toggle the current row, mark and unmark all.
    void setGrid(TDBGridSel* grid);
    TDBGridSel* grid() const { return grid_; }
    // The tools in their order, for the window's bar.
    const QList<QWidget*>& widgets() const { return widgets_; }
    // A tool, nullptr when the bar has not it.
    QToolButton* button(Tool tool) const;
    TGridColumns* columns() const;
    TGridSearch* search() const;
    TZoFilterButton* filter() const; // nullptr for a button of the window's own
    // The row of a tool's action ("miSzukaj", "miPomoc" in the menu, "miKolumny",
    // "miEksport", "miDruk", "miDrukTekst", "miFiltr" for their keys alone): it runs
    // what the tool runs, and the tool follows its state under the enabled rule.
    ActionRow row(Tool tool, std::function<bool()> enabledWhen = {}) const;
    // The same row whose key clicks the tool instead: the tool's own state rules,
    // for a window that enables or takes over the tool by itself.
    ActionRow clickRow(Tool tool) const;

private:
    void build(const ToolSpec& spec);
    QWidget* owner_;
    ToolHandlers handlers_;
    QList<QWidget*> widgets_;
    QList<QPair<Tool, QToolButton*>> buttons_;
    TDBGridSel* grid_ = nullptr;
};

// ---- the list window

class TListWindowBase : public widgets::Form
{
public:
    explicit TListWindowBase(QWidget* parent = nullptr);
    ~TListWindowBase() override;

    using Tool = listkit::Tool;

protected:
    // The grid's tool bar (see GridTools).
    GridTools& buildGridTools(std::initializer_list<ToolSpec> tools, ToolHandlers handlers);
    GridTools& tools() { return *tools_; }
    // The grid the tools work on.
    void setToolsGrid(TDBGridSel* grid) { tools_->setGrid(grid); }
    const QList<QWidget*>& gridTools() const { return tools_->widgets(); }
    ActionRow toolRow(Tool tool, std::function<bool()> enabledWhen = {}) const
    {
        return tools_->row(tool, std::move(enabledWhen));
    }

    // "miZamknij" ("&Zamknij", unhinted) closes the window; the button stands for it.
    ActionRow closeRow(QAbstractButton* button);

    // The window's actions, in the pop-up menu given; their keys act in the whole
    // window unless another context is given.
    ActionTable& makeActions(QMenu* menu, Qt::ShortcutContext context = Qt::WindowShortcut);
    ActionTable& actions() { return *actions_; }

private:
    std::unique_ptr<GridTools> tools_;
    std::unique_ptr<ActionTable> actions_;
};

} // namespace listkit
