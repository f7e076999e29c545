// The base of the list and report windows of every subsystem: the window's
// actions as a table of rows (name, caption, shortcut, hint, handler, enabled
// rule, the buttons that stand for it), the grid's tool bar (marking, columns,
// export, search, filter, print, help) with its actions, and the edits their
// dialogs ask with: a date edit that can be empty and a line edit with a chooser
// button. One version of each, so the windows look and answer the keys alike.
#pragma once

#include "platform/widgets/DateEdit.h"
#include "platform/widgets/Form.h"

#include <QDateEdit>
#include <QKeySequence>
#include <QLineEdit>
#include <QList>
#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>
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
    // Buttons that stand for the action: a click fires it, their state follows it.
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
    // Asks every enabled rule and carries the state to the buttons and followers.
    void refresh();
    QMenu* menu() const { return menu_; }

private:
    struct Entry
    {
        QAction* action;
        std::function<bool()> enabledWhen;
        QList<QWidget*> followers;
    };
    QWidget* owner_;
    QMenu* menu_;
    Qt::ShortcutContext context_;
    std::vector<Entry> entries_;
};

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

// ---- the list window

class TListWindowBase : public widgets::Form
{
public:
    explicit TListWindowBase(QWidget* parent = nullptr);

    // The grid's tool bar; nullptr for a tool the window has not.
    QToolButton* sbnZaznacz = nullptr;
    QToolButton* sbnZaznaczWszystko = nullptr;
    QToolButton* sbnOdznaczWszystko = nullptr;
    TGridColumns* sbnKolumny = nullptr;
    QToolButton* sbnEksport = nullptr;
    TGridSearch* sbnSzukaj = nullptr;
    TZoFilterButton* sbnFiltr = nullptr;
    QToolButton* sbnDrukuj = nullptr;
    QToolButton* sbnPomoc = nullptr;

    enum class Tool { Marking, Columns, Export, Search, Filter, Print, Help };
    // What the export, filter, print and help tools and their actions run.
    struct ToolHandlers
    {
        std::function<void()> exportFile = {};
        std::function<void()> filter = {};
        std::function<void()> print = {};
        std::function<void()> help = {};
    };

protected:
    // Builds the tools in the order given, named and hinted alike in every window;
    // before the grid, so that they come before it in the focus chain as they stand.
    void buildGridTools(std::initializer_list<Tool> tools, ToolHandlers handlers);
    // The grid the tools work on. The marking tools toggle the current row, mark and unmark all.
    void setToolsGrid(TDBGridSel* grid);
    // The tools in their order, for the window's bar.
    const QList<QWidget*>& gridTools() const { return tools_; }
    // The rows of the tools' actions ("miSzukaj", "miPomoc" in the menu, "miKolumny",
    // "miEksport", "miDruk", "miFiltr" for their keys alone), the button each stands
    // for following its state under the enabled rule.
    ActionRow toolRow(Tool tool, std::function<bool()> enabledWhen = {}) const;

    // The window's actions, in the pop-up menu given.
    ActionTable& makeActions(QMenu* menu);
    ActionTable& actions() { return *actions_; }

private:
    ToolHandlers handlers_;
    QList<QWidget*> tools_;
    TDBGridSel* grid_ = nullptr;
    std::unique_ptr<ActionTable> actions_;
};

} // namespace listkit
