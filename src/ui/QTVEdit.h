// The base edit of the older windows: while it has the focus it edits like any
// line edit (text at the left); otherwise it shows its text with its own
// alignment (right by default, for amounts), and while disabled with its own font,
// font colour and background.
#pragma once

#include <QColor>
#include <QFont>
#include <QLineEdit>

class TQTVEdit : public QLineEdit
{
public:
    explicit TQTVEdit(QWidget* parent = nullptr);

    // The alignment shown while the edit does not have the focus.
    Qt::Alignment alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment alignment);
    QColor disabledBg() const { return disabledBg_; }
    void setDisabledBg(const QColor& color);
    QFont disabledFont() const { return disabledFont_; }
    void setDisabledFont(const QFont& font);
    QColor disabledFontColor() const { return disabledFontColor_; }
    void setDisabledFontColor(const QColor& color);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Applies the alignment and the disabled look for the present state.
    void refreshLook();

private:
    Qt::Alignment alignment_ = Qt::AlignRight;
    QColor disabledBg_;
    QFont disabledFont_;
    QColor disabledFontColor_;
    QFont enabledFont_;
    bool applyingFont_ = false;
};
