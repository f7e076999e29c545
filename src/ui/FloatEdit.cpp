// TFloatEdit: key filter, commit on Enter and on leaving, formats through sys.
#include "ui/FloatEdit.h"

#include "platform/sys/Format.h"
#include "platform/widgets/Keys.h"
#include "services/MessageBoxes.h"
#include "ui/AmountLimit.h"

#include <QKeyEvent>
#include <cmath>

// Edits an amount as text, with value_ holding the number last accepted. keyPressEvent filters
// what is typed; Enter and leaving the field run commit, which parses and checks the text, and
// redisplay writes value_ back in the edit or the display format. The textChanged connection keeps
// empty_ in step with the text, so a field the user cleared stays blank instead of showing a zero.
TFloatEdit::TFloatEdit(QWidget* parent) : TQTVEdit(parent), colorDisabled_(palette().color(QPalette::Button))
{
    setDisabledFontColor(colorDisabled_);
    QObject::connect(this, &QLineEdit::textChanged, [this](const QString& text) { empty_ = text.isEmpty(); });
}

void TFloatEdit::setColorDisabled(const QColor& color)
{
    colorDisabled_ = color;
    setDisabledFontColor(color);
}

void TFloatEdit::setDisplayFormat(const QString& format)
{
    displayFormat_ = format;
    redisplay(hasFocus());
}

void TFloatEdit::setEditFormat(const QString& format)
{
    editFormat_ = format;
    redisplay(hasFocus());
}

void TFloatEdit::setSigned(bool on)
{
    signed_ = on;
    if (!on) value_ = std::fabs(value_);
    redisplay(hasFocus());
}

void TFloatEdit::setValue(double value)
{
    value_ = signed_ ? value : std::fabs(value);
    redisplay(hasFocus());
}

void TFloatEdit::keyPressEvent(QKeyEvent* event)
{
    const char16_t c = widgets::keyChar(*event);
    if (c == 0) { // keys that type nothing: moving, deleting
        TQTVEdit::keyPressEvent(event);
        return;
    }
    const bool punctuation = c == u',' || c == u'-' || c == u'.';
    const bool accepted = c == 8 || c == 13 || c == 27 || punctuation || (c >= u'0' && c <= u'9');
    // Each punctuation mark is taken once: in "1,5" a second comma is swallowed. The codes 8, 13
    // and 27 are Backspace, Enter and Esc.
    if (!accepted || (c == u'-' && !signed_) || (punctuation && text().contains(QChar(c)))) {
        event->accept();
        return;
    }
    // Runs before the base class sees the key, so whatever that does on Enter meets the committed
    // value. Esc drops the typed text and shows value_ again.
    if (c == 13)
        commit(true);
    else if (c == 27)
        redisplay(true);
    TQTVEdit::keyPressEvent(event);
}

void TFloatEdit::focusInEvent(QFocusEvent* event)
{
    TQTVEdit::focusInEvent(event);
    redisplay(true);
}

void TFloatEdit::focusOutEvent(QFocusEvent* event)
{
    commit(false);
    TQTVEdit::focusOutEvent(event);
}

void TFloatEdit::commit(bool focused)
{
    if (text().isEmpty()) {
        value_ = 0;
        empty_ = true;
    } else {
        bool ok = false;
        const double typed = sys::parseAmount(text(), &ok);
        // Text that is no number or too large leaves value_ alone, and the redisplay below puts
        // the last accepted amount back in its place.
        if (ok && AmountFits(typed))
            value_ = signed_ ? typed : std::fabs(typed);
        else if (onWrongText)
            onWrongText(this);
        else
            ShowError(ok ? AmountTooLargeText() : QStringLiteral("„%1” nie jest kwotą.").arg(text()));
    }
    redisplay(focused);
}

void TFloatEdit::redisplay(bool focused)
{
    if (!empty_) setText(sys::formatFloat(focused ? editFormat_ : displayFormat_, value_));
    // With everything selected, the next typed digit replaces the old amount.
    selectAll();
    update();
}
