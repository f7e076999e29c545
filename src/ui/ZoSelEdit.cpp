// TZoSelEdit: the typed character is judged before the line edit inserts it; a
// paste inserts first and is filtered afterwards.
#include "ui/ZoSelEdit.h"

#include "platform/widgets/Keys.h"

#include <QKeyEvent>

// Judges text one character at a time against the extra list and the four character classes. Typed
// keys pass through keyPressEvent, which applies the case setting and asks IsAccepted before the
// base edit inserts anything. A Ctrl+V paste, a changed list or a switch turned off runs
// FilterText over the text already there.
const QString TZoSelEdit::LowerCaseLetters = QStringLiteral("abcdefghijklmnoprstuwvxyząćęłńóśżźq");
const QString TZoSelEdit::UpperCaseLetters = QStringLiteral("ABCDEFGHIJKLMNOPRSTUWVXYZĄĆĘŁŃÓŚŻŹQ");
const QString TZoSelEdit::Digits = QStringLiteral("0123456789");

namespace {
constexpr char16_t kCtrlC = 3, kBackspace = 8, kEnter = 13, kCtrlV = 22, kEsc = 27;
}

TZoSelEdit::TZoSelEdit(QWidget* parent) : TQTVEdit(parent) {}

void TZoSelEdit::setAccept(bool on)
{
    accept_ = on;
    FilterText();
}

void TZoSelEdit::setAcceptLowerCase(bool on)
{
    acceptLowerCase_ = on;
    if (!on) FilterText();
}

void TZoSelEdit::setAcceptUpperCase(bool on)
{
    acceptUpperCase_ = on;
    if (!on) FilterText();
}

void TZoSelEdit::setAcceptDigits(bool on)
{
    acceptDigits_ = on;
    if (!on) FilterText();
}

void TZoSelEdit::setAcceptOther(bool on)
{
    acceptOther_ = on;
    if (!on) FilterText();
}

void TZoSelEdit::setChars(const QString& chars)
{
    if (chars == chars_) return;
    chars_ = chars;
    FilterText();
}

bool TZoSelEdit::IsAccepted(QChar c) const
{
    // The list is asked first and overrules the classes: with "5" in chars_ and accept_ off, 5 is
    // refused although acceptDigits_ is on.
    if (chars_.contains(c)) return accept_;
    if (LowerCaseLetters.contains(c)) return acceptLowerCase_;
    if (UpperCaseLetters.contains(c)) return acceptUpperCase_;
    if (Digits.contains(c)) return acceptDigits_;
    return acceptOther_;
}

void TZoSelEdit::FilterText()
{
    QString filtered;
    for (QChar c : text())
        if (IsAccepted(c)) filtered += c;
    if (filtered != text()) setText(filtered);
}

void TZoSelEdit::keyPressEvent(QKeyEvent* event)
{
    char16_t c = widgets::keyChar(*event);
    // Esc and Enter also belong to the dialog (its cancel and default buttons).
    if (c == 0 || c == kBackspace || c == kEnter || c == kEsc || c == kCtrlC) {
        // Control characters belong to no class, so without this branch acceptOther_ off would
        // refuse Backspace too.
        TQTVEdit::keyPressEvent(event);
        return;
    }
    if (c == kCtrlV) {
        TQTVEdit::keyPressEvent(event);
        FilterText();
        return;
    }
    QChar typed(c);
    if (charCase_ == ecUpperCase)
        typed = typed.toUpper();
    else if (charCase_ == ecLowerCase)
        typed = typed.toLower();
    if (!IsAccepted(typed)) {
        // Accepting the refused key keeps Qt from offering it to the parent widget.
        event->accept();
        if (onWrongChar) onWrongChar(this, typed.unicode());
        return;
    }
    if (typed.unicode() == c) {
        TQTVEdit::keyPressEvent(event);
        return;
    }
    // A key event's text is fixed, so the changed letter travels in a new event: "a" under
    // ecUpperCase is inserted as "A".
    QKeyEvent converted(event->type(), event->key(), event->modifiers(), QString(typed),
                        event->isAutoRepeat(), ushort(event->count()));
    TQTVEdit::keyPressEvent(&converted);
    // Qt looks at the original event to decide on propagation, so the copy's answer is carried
    // back.
    event->setAccepted(converted.isAccepted());
}
