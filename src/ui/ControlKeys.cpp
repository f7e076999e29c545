// The rows for Qt's own control classes; later classes add theirs at start-up.
#include "ui/ControlKeys.h"
#include "platform/sys/Assert.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>
#include <vector>

namespace {

struct Row
{
    ControlMatch matches;
    ControlKeyRules rules;
};

// T's row also matches every class derived from T, since the test is a dynamic_cast. The lambda
// captures nothing, so it converts to the plain function pointer ControlMatch.
template <class T> Row row(DialogKeyKind kind, KeyNavigation enter, KeyNavigation arrows)
{
    return Row{[](const QWidget* w) { return dynamic_cast<const T*>(w) != nullptr; },
               ControlKeyRules{kind, enter, arrows, false}};
}

// Built on the first call, so a registration made during static initialisation finds the table
// ready, with these rows ahead of its own.
std::vector<Row>& table()
{
    using K = DialogKeyKind;
    using N = KeyNavigation;
    // General classes first: later rows win.
    static std::vector<Row> rows = {
        row<QPushButton>(K::Button, N::Keeps, N::Moves),
        row<QToolButton>(K::Button, N::Keeps, N::Moves),
        row<QRadioButton>(K::Field, N::Moves, N::Keeps),
        row<QAbstractItemView>(K::ItemView, N::Keeps, N::Keeps),
        row<QListView>(K::ListBox, N::Moves, N::Keeps),
        row<QPlainTextEdit>(K::Memo, N::Keeps, N::Keeps),
        row<QTextEdit>(K::Memo, N::Keeps, N::Keeps),
        row<QComboBox>(K::Combo, N::KeepsWhileListOpen, N::Keeps),
        row<QDateTimeEdit>(K::DateEdit, N::Moves, N::Keeps),
    };
    return rows;
}

// The editable combo's line edit stands for the combo.
const QWidget* representative(const QWidget* control)
{
    // A combo that is not editable has no line edit, so its children answer for themselves; a null
    // control comes back null.
    if (auto* combo = qobject_cast<const QComboBox*>(control ? control->parentWidget() : nullptr))
        if (combo->lineEdit() == control) return combo;
    return control;
}

} // namespace

void RegisterControlKeyRules(ControlMatch matches, const ControlKeyRules& rules)
{
    ZO_ASSERT(matches); // called for every control whose keys are looked up
    table().push_back(Row{matches, rules});
}

// Searches from the newest row back. A QListWidget matches both the QAbstractItemView and
// QListView rows; the later QListView row is met first, so Enter moves on instead of staying.
ControlKeyRules ControlKeyRulesOf(const QWidget* control)
{
    control = representative(control);
    // Returns before the matchers run; the default is a field that both Enter and the arrows
    // leave.
    if (!control) return {};
    const auto& rows = table();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (it->matches(control)) return it->rules;
    return {};
}

bool IsDropDownOpen(const QWidget* control)
{
    control = representative(control);
    // A combo is answered here whether its list is open or closed.
    if (auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->view() && combo->view()->isVisible();
    if (auto* dateEdit = qobject_cast<const QDateTimeEdit*>(control))
        return dateEdit->calendarPopup() && dateEdit->calendarWidget() &&
               dateEdit->calendarWidget()->isVisible();
    return false;
}

void SetDropDownOpen(QWidget* control, bool open)
{
    // representative only adds const to a control passed in as mutable, so the cast just takes it
    // off again.
    auto* combo = qobject_cast<QComboBox*>(const_cast<QWidget*>(representative(control)));
    // Date edits end here too: their calendar can be queried by IsDropDownOpen but not opened or
    // closed this way.
    if (!combo) return;
    if (open)
        combo->showPopup();
    else
        combo->hidePopup();
}
