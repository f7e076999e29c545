// The one table of how our control classes treat Enter and the arrow keys in
// dialogs and edit windows. Each row names a class (it counts for the class and
// everything derived from it) and says three things: what kind of control the
// older dialogs' key handling sees (HandleDialogKeys), and whether the edit
// windows may move the focus away from it by Enter and by the arrows
// (AcceptsEnterNavigation, AcceptsArrowNavigation). A class built later adds its
// row with RegisterControlKeyRules<TClass>(…); rows registered later win over
// earlier ones, so a class is registered after its bases.
#pragma once

class QWidget;

enum class DialogKeyKind {
    Field,       // Enter and the arrows move to the next or previous field
    Button,      // keeps Enter (presses itself); arrows move
    ItemView,    // grids, trees, list views: keep Enter and the arrows
    ListBox,     // list and check list boxes: Enter moves, the arrows stay
    Memo,        // keeps Enter; arrows move from the first or last line
    Combo,       // Enter opens a closed list or moves on from an open one
    LookupCombo, // the older lookup combo: its "tag" property says Enter opened the list
    DateEdit,    // moves unless its calendar is open
};

enum class KeyNavigation { Moves, Keeps, KeepsWhileListOpen };

struct ControlKeyRules
{
    DialogKeyKind kind = DialogKeyKind::Field;
    KeyNavigation enter = KeyNavigation::Moves;
    KeyNavigation arrows = KeyNavigation::Moves;
    bool dataGrid = false; // F12 focuses it
};

using ControlMatch = bool (*)(const QWidget*);
void RegisterControlKeyRules(ControlMatch matches, const ControlKeyRules& rules);

template <class T> void RegisterControlKeyRules(const ControlKeyRules& rules)
{
    RegisterControlKeyRules([](const QWidget* w) { return dynamic_cast<const T*>(w) != nullptr; }, rules);
}

// The rules of the control's class: the latest matching row, or the default
// (a plain field). The edit of an editable combo box answers for its combo.
ControlKeyRules ControlKeyRulesOf(const QWidget* control);

// Whether the control's drop-down (a combo's list, a date edit's calendar) is open.
bool IsDropDownOpen(const QWidget* control);
// Opens or closes a combo's list.
void SetDropDownOpen(QWidget* control, bool open);
