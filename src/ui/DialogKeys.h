// The keyboard of the older dialogs and edit windows, one behaviour everywhere:
// Enter moves to the next field (opening a closed drop-down list first), Up and
// Down move between fields where the field does not need them, Ctrl+Enter jumps
// to "btnOK", Esc jumps to "btnAnuluj" and back to where the user was, F12 jumps to
// the window's data grid. A window turns key preview on and passes every key from
// its onKeyDown here, with a field of its own that remembers the control left by
// a jump to a button. What each control class keeps is in ControlKeys.
#pragma once

#include <QPointer>
#include <qnamespace.h>

class QWidget;

namespace widgets {
class Form;
}

// True when the key was acted on; then key is 0. Nothing is done when the form has
// no focused control.
bool HandleDialogKeys(widgets::Form* form, int& key, Qt::KeyboardModifiers shift,
                      QPointer<QWidget>& leftControl);
