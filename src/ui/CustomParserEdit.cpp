// TCustomParserEdit: evaluation through the shared parser, the two patterns, and
// the keys and focus changes that trigger them.
#include "ui/CustomParserEdit.h"

#include "platform/calc/MEParser.h"
#include "platform/sys/Format.h"
#include "services/MessageBoxes.h"
#include "ui/AmountLimit.h"

#include <QKeyEvent>

#include <cmath>

TCustomParserEdit::TCustomParserEdit(QWidget* parent) : TQTVEdit(parent)
{
    setAlignment(Qt::AlignLeft);
}

TCustomParserEdit::~TCustomParserEdit()
{
    QObject::disconnect(parserWatch_);
}

void TCustomParserEdit::setEditFormat(const QString& format)
{
    if (format == editFormat_) return;
    editFormat_ = format;
    Redisplay();
}

void TCustomParserEdit::setDisplayFormat(const QString& format)
{
    if (format == displayFormat_) return;
    displayFormat_ = format;
    Redisplay();
}

void TCustomParserEdit::setParser(TMEParser* parser)
{
    if (parser == parser_) return;
    QObject::disconnect(parserWatch_);
    parser_ = parser;
    if (parser)
        parserWatch_ = QObject::connect(parser, &QObject::destroyed, this, [this] { parserDestroyed(); });
}

void TCustomParserEdit::parserDestroyed()
{
    parser_ = nullptr;
    parserWatch_ = {};
    clear();
    Evaluate();
}

void TCustomParserEdit::setValue(long double value)
{
    value_ = value;
    setText(sys::formatFloat(QString(), double(value)));
    try {
        Evaluate();
    } catch (const EMathError&) {
        // A value checkValue refuses stays, in the general form; it is refused
        // where it would go further (a bound edit's field).
    }
}

void TCustomParserEdit::Evaluate()
{
    if (!parser_) return;
    parser_->SetText(text());
    if (parser_->Calculate()) {
        const long double result = parser_->Value();
        checkValue(result);
        value_ = result;
        Redisplay();
    } else if (!parser_->OnError) {
        // No owner hears the parser's errors: the edit refuses the text itself,
        // so that the amount never changes without a word.
        throw EMathError(QStringLiteral("„%1” nie jest kwotą ani działaniem, które da się obliczyć.")
                             .arg(text().trimmed()));
    }
}

void TCustomParserEdit::checkValue(long double value) const
{
    // The parser computes in extended precision: "1E400" is a number to it.
    if (!std::isfinite(double(value))) RaiseMathOverflow();
    if (!AmountFits(value)) throw EMathError(AmountTooLargeText());
}

void TCustomParserEdit::EvaluateShowingErrors()
{
    try {
        Evaluate();
    } catch (const EMathError& e) {
        // Nothing above an event handler could catch it; the user hears of it here.
        ShowError(e.message());
    }
}

void TCustomParserEdit::Redisplay()
{
    const QString shown = sys::formatFloat(hasFocus() ? editFormat_ : displayFormat_, double(value_));
    if (text() != shown) setText(shown);
    selectAll();
    update();
}

void TCustomParserEdit::keyPressEvent(QKeyEvent* event)
{
    // Enter and Escape are the edit's own; the window may still act on them
    // (a default or cancel button), so they go on up unhandled.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        EvaluateShowingErrors();
        event->ignore();
        return;
    case Qt::Key_Escape:
        Redisplay();
        event->ignore();
        return;
    default:
        TQTVEdit::keyPressEvent(event);
    }
}

void TCustomParserEdit::focusInEvent(QFocusEvent* event)
{
    TQTVEdit::focusInEvent(event);
    Redisplay();
}

void TCustomParserEdit::focusOutEvent(QFocusEvent* event)
{
    EvaluateShowingErrors();
    TQTVEdit::focusOutEvent(event);
}

TMEParser* TCustomParserEdit::parser() const
{
    return parser_;
}
