// A numeric edit: it holds a floating-point Value, shows it with EditFormat while
// the user edits and with DisplayFormat otherwise, and lets through only the
// characters of a number. Enter and leaving the edit take the typed text as the
// new value; Esc puts the old one back. A cleared edit stands for 0 and stays empty.
#pragma once

#include "ui/QTVEdit.h"

#include <functional>

class TFloatEdit : public TQTVEdit
{
public:
    explicit TFloatEdit(QWidget* parent = nullptr);

    QColor colorDisabled() const { return colorDisabled_; }
    void setColorDisabled(const QColor& color);
    QString displayFormat() const { return displayFormat_; }
    void setDisplayFormat(const QString& format);
    QString editFormat() const { return editFormat_; }
    void setEditFormat(const QString& format);
    // Negative values allowed; without it values are kept as their absolute value.
    bool isSigned() const { return signed_; }
    void setSigned(bool on);
    double value() const { return value_; }
    void setValue(double value);
    bool isEmpty() const { return empty_; }

    // The typed text is not a number, or a larger one than an amount may be
    // (AmountFits); Value keeps its old value. Unset: the edit says why.
    std::function<void(TFloatEdit*)> onWrongText;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void commit(bool focused);
    void redisplay(bool focused);

    QColor colorDisabled_;
    QString displayFormat_;
    QString editFormat_;
    bool signed_ = false;
    double value_ = 0;
    bool empty_ = true;
};
