// The calculator edit of the amount fields: the user may type an arithmetic
// expression instead of a number ("100+23,5"); Enter or leaving the field hands
// the text to a linked expression parser and replaces it by the result, shown
// with one number pattern while the field has the focus and another while it has
// not. Typing alone changes nothing: Value moves only on Enter, on leaving the
// field and when Value is written.
#pragma once

#include "platform/calc/MEParser.h"
#include "ui/QTVEdit.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>

class TCustomParserEdit : public TQTVEdit
{
public:
    explicit TCustomParserEdit(QWidget* parent = nullptr);
    ~TCustomParserEdit() override;

    // The alignment while the field has no focus is TQTVEdit's; here it starts left.

    // Number patterns of sys::formatFloat; empty: the shortest general form.
    QString editFormat() const { return editFormat_; }
    void setEditFormat(const QString& format);
    QString displayFormat() const { return displayFormat_; }
    void setDisplayFormat(const QString& format);

    // Not owned; several edits may share one. When it is destroyed the edit forgets
    // it and empties its text, keeping Value.
    TMEParser* parser() const;
    void setParser(TMEParser* parser);

    long double value() const { return value_; }
    // Sets the text to the number's general form and evaluates it, so that the text
    // comes back in the pattern of the moment (a value checkValue refuses keeps the
    // general form).
    void setValue(long double value);

    // Calculates the text with the parser; on success takes the result as Value and
    // redisplays. Without a parser, or when the text does not calculate, the typed
    // text and Value stay: the parser's OnError has said why, or, when it has
    // none, the text is refused as an EMathError. An arithmetic fault of the
    // parser, and a result checkValue refuses, are passed on as EMathError.
    virtual void Evaluate();

protected:
    // Throws EMathError when a result cannot become Value: Value is shown and
    // stored as a double, so it must be finite as one, and an amount must fit
    // the amount columns (AmountFits). A bound edit adds its field's range.
    virtual void checkValue(long double value) const;

    // Value in the pattern of the moment, the text replaced only when it differs; all selected.
    void Redisplay();
    // Evaluate for a key or a focus change: an arithmetic fault is shown as an error box.
    void EvaluateShowingErrors();

    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void parserDestroyed();

    QString editFormat_;
    QString displayFormat_;
    QPointer<TMEParser> parser_;
    QMetaObject::Connection parserWatch_;
    long double value_ = 0;
};
