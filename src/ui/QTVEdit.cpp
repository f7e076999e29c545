// The look of TQTVEdit through Qt's own painting: the alignment switches with the
// focus, and the disabled colours live in the palette's disabled group.
#include "ui/QTVEdit.h"

#include <QEvent>
#include <QPalette>

// Keeps the wanted look in its own fields and reapplies all of it through refreshLook whenever a
// setter, the focus or the enabled state changes it.
TQTVEdit::TQTVEdit(QWidget* parent)
    : QLineEdit(parent), disabledBg_(palette().color(QPalette::Active, QPalette::Base)),
      disabledFont_(font()), disabledFontColor_(palette().color(QPalette::Disabled, QPalette::Text)),
      enabledFont_(font())
{
    refreshLook();
}

void TQTVEdit::setAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment;
    refreshLook();
}

void TQTVEdit::setDisabledBg(const QColor& color)
{
    disabledBg_ = color;
    refreshLook();
}

void TQTVEdit::setDisabledFont(const QFont& font)
{
    disabledFont_ = font;
    refreshLook();
}

void TQTVEdit::setDisabledFontColor(const QColor& color)
{
    disabledFontColor_ = color;
    refreshLook();
}

void TQTVEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    refreshLook();
}

void TQTVEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    refreshLook();
}

void TQTVEdit::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    // A font set from outside is remembered only while the edit is enabled. The applyingFont_ flag
    // keeps the setFont call in refreshLook from being taken for such a change.
    if (event->type() == QEvent::EnabledChange)
        refreshLook();
    else if (event->type() == QEvent::FontChange && !applyingFont_ && isEnabled())
        enabledFont_ = font();
}

void TQTVEdit::refreshLook()
{
    const Qt::Alignment vertical = Qt::AlignVCenter;
    // The base class is named because the edit's own setAlignment would overwrite alignment_ and
    // call back here without end. The mask drops any vertical part, so right plus top is shown as
    // right plus centre.
    QLineEdit::setAlignment((hasFocus() ? Qt::AlignLeft : alignment_ & Qt::AlignHorizontal_Mask) | vertical);
    QPalette p = palette();
    p.setColor(QPalette::Disabled, QPalette::Base, disabledBg_);
    p.setColor(QPalette::Disabled, QPalette::Text, disabledFontColor_);
    setPalette(p);
    applyingFont_ = true;
    setFont(isEnabled() ? enabledFont_ : disabledFont_);
    applyingFont_ = false;
    update();
}
