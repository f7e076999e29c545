// The whole-number edit with an up-down of the windows. A number typed outside
// the edit's range becomes the nearest bound instead of losing the keystroke:
// 150 in an edit of 0 to 100 reads 100, -5 reads 0, and text that is no number
// reads the lower bound. A number below a positive lower bound may still grow
// into the range while it is typed, so it is brought up only when the edit is
// left or confirmed.
#pragma once

#include <QSpinBox>

class TZoSpinEdit : public QSpinBox
{
public:
    explicit TZoSpinEdit(QWidget* parent = nullptr);

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

private:
    // The number the text holds brought into the range; without a number, ok is
    // false and the lower bound is given.
    int clamped(const QString& text, bool& ok) const;
};
