// Dialog keys by the kind of the focused control.
#include "ui/DialogKeys.h"

#include "platform/widgets/Form.h"
#include "ui/ControlKeys.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

namespace {

// Turns Enter, Esc, Up, Down and F12 into focus moves inside a form. HandleDialogKeys looks up the
// rules of the focused control and tries one group of keys after another; a key it acts on is set
// to 0 and answered with true, any other is left unchanged with false. Two things outlive a call:
// leftControl, which the window keeps for the way back from a button, and the "tag" property of a
// lookup combo, which records that Enter opened its list.
const QString kOk = QStringLiteral("btnOK");
const QString kCancel = QStringLiteral("btnAnuluj");

bool canFocus(const widgets::Form* form, const QWidget* w)
{
    // Visibility is tested relative to the form, so a control on a hidden page is refused, while
    // one in a form not yet shown can still pass.
    return w && w->isEnabled() && w->isVisibleTo(form) && w->focusPolicy() != Qt::NoFocus;
}

QWidget* focusableChild(const widgets::Form* form, const QString& name)
{
    QWidget* w = form->findChild<QWidget*>(name);
    return canFocus(form, w) ? w : nullptr;
}

// Whether the caret stands on the first (or last) line as the memo shows it.
bool caretOnEdgeLine(const QWidget* memo, bool first)
{
    QTextCursor cursor;
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(memo))
        cursor = plain->textCursor();
    else if (auto* rich = qobject_cast<const QTextEdit*>(memo))
        cursor = rich->textCursor();
    else
        return true;
    const QTextBlock block = cursor.block();
    const QTextDocument* document = cursor.document();
    if (block != (first ? document->firstBlock() : document->lastBlock())) return false;
    const QTextLayout* layout = block.layout();
    if (!layout || layout->lineCount() == 0) return true;
    const QTextLine line = layout->lineForTextPosition(cursor.positionInBlock());
    if (!line.isValid()) return true;
    return first ? line.lineNumber() == 0 : line.lineNumber() == layout->lineCount() - 1;
}

int lookupTag(const QWidget* w)
{
    // A control without the property gives 0, which reads as a list not opened by Enter.
    return w->property("tag").toInt();
}

} // namespace

bool HandleDialogKeys(widgets::Form* form, int& key, Qt::KeyboardModifiers shift,
                      QPointer<QWidget>& leftControl)
{
    if (!form) return false;
    QWidget* active = form->focusWidget();
    if (!active) return false;
    // Qt flags keypad keys with KeypadModifier; left in, it would make the keypad's Enter fail the
    // comparisons with NoModifier and ControlModifier below.
    const auto modifiers = shift & ~Qt::KeypadModifier;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const ControlKeyRules rules = ControlKeyRulesOf(active);
    auto consume = [&] {
        key = 0;
        return true;
    };
    auto move = [&](bool forward) {
        form->selectNext(forward);
        return consume();
    };

    if (enter && modifiers == Qt::ControlModifier) {
        // On btnOK itself the key is left to the button, and leftControl keeps the control of the
        // earlier jump instead of becoming the button.
        if (active->objectName() == kOk) return false;
        if (QWidget* ok = focusableChild(form, kOk)) ok->setFocus(Qt::OtherFocusReason);
        leftControl = active;
        return consume();
    }

    if (enter && modifiers == Qt::NoModifier) {
        switch (rules.kind) {
        case DialogKeyKind::DateEdit:
            return IsDropDownOpen(active) ? false : move(true);
        case DialogKeyKind::LookupCombo:
            // Enter takes two presses here: the first finds tag 0, sets it to 1 and opens the
            // list; the second finds 1, sets it back to 0 and moves on.
            if (lookupTag(active) != 1) {
                active->setProperty("tag", 1);
                SetDropDownOpen(active, true);
                return consume();
            }
            active->setProperty("tag", 0);
            return move(true);
        case DialogKeyKind::Combo:
            // An open list is closed before the focus moves, so one press both ends the choice and
            // goes to the next field.
            if (IsDropDownOpen(active)) {
                SetDropDownOpen(active, false);
                return move(true);
            }
            QCoreApplication::processEvents();
            SetDropDownOpen(active, true);
            return consume();
        case DialogKeyKind::Button:
        case DialogKeyKind::ItemView:
        case DialogKeyKind::Memo:
            return false;
        case DialogKeyKind::ListBox:
        case DialogKeyKind::Field:
            return move(true);
        }
        return false;
    }

    if (key == Qt::Key_Escape) {
        const QString name = active->objectName();
        // From an ordinary control Esc goes to the cancel button and remembers where it came from.
        // Without a usable cancel button the key stays unhandled.
        if (name != kOk && name != kCancel) {
            QWidget* cancel = focusableChild(form, kCancel);
            if (!cancel) return false;
            cancel->setFocus(Qt::OtherFocusReason);
            leftControl = active;
            return consume();
        }
        // Esc on one of the two buttons goes back to the remembered control. The QPointer turns
        // null if that control was destroyed, and then the code below switches to the other
        // button.
        if (leftControl) {
            if (!canFocus(form, leftControl)) return false;
            leftControl->setFocus(Qt::OtherFocusReason);
            return consume();
        }
        QWidget* other = focusableChild(form, name == kOk ? kCancel : kOk);
        if (!other) return false;
        other->setFocus(Qt::OtherFocusReason);
        leftControl = nullptr;
        return consume();
    }

    if ((key == Qt::Key_Up || key == Qt::Key_Down) && modifiers == Qt::NoModifier) {
        const bool down = key == Qt::Key_Down;
        switch (rules.kind) {
        case DialogKeyKind::ItemView:
        case DialogKeyKind::ListBox:
            return false;
        case DialogKeyKind::DateEdit:
        case DialogKeyKind::Combo:
            return IsDropDownOpen(active) ? false : move(down);
        case DialogKeyKind::Memo:
            // Up leaves the memo only from its first line, and Down only from its last.
            return caretOnEdgeLine(active, !down) ? move(down) : false;
        case DialogKeyKind::LookupCombo:
            // Tag 1 means Enter opened the list, so the arrows are left to move inside it.
            return lookupTag(active) != 1 ? move(down) : false;
        case DialogKeyKind::Button:
        case DialogKeyKind::Field:
            return move(down);
        }
        return false;
    }

    if (key == Qt::Key_F12) {
        bool any = false;
        // The loop does not stop at the first hit: with several usable grids, the last one visited
        // ends up with the focus.
        for (QWidget* w : form->findChildren<QWidget*>()) {
            if (ControlKeyRulesOf(w).dataGrid && canFocus(form, w)) {
                w->setFocus(Qt::OtherFocusReason);
                any = true;
            }
        }
        return any ? consume() : false;
    }
    return false;
}
