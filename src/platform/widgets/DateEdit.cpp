// The date edit's own entry. Qt's date edit edits section by section: a separator
// typed after a full day skips the month, and a click or a selection decides
// which section the digits overwrite, so a date typed as it is shown went in
// wrong without a word. Here the keys that make a date are the edit's own: they
// build the entry text, shown in the line edit with its signals blocked so that
// Qt's section logic never reads it, and the whole entry is read by
// sys::parseTypedDate.
#include "platform/widgets/DateEdit.h"

#include "platform/sys/Format.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Keys.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStringList>

namespace widgets {

namespace {

const QChar kSeparator = u'-';

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The separators a user may type; the entry shows each as the program's '-'.
bool isSeparatorKey(QChar c)
{
    return c == u'-' || c == u'.' || c == u'/' || c == u',';
}

// Whether the text can still grow into "d-m-rrrr" or "ddmmrrrr".
bool canGrow(const QString& text)
{
    const QStringList parts = text.split(kSeparator);
    if (parts.size() == 1) return text.size() <= 8;
    if (parts.size() > 3) return false;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i)
        if (parts[i].isEmpty() || parts[i].size() > 2) return false;
    return parts.last().size() <= (parts.size() == 3 ? 4 : 2);
}

// A whole date: nothing more can be typed into it.
bool isWhole(const QString& text)
{
    const QStringList parts = text.split(kSeparator);
    return parts.size() == 1 ? text.size() == 8 : parts.size() == 3 && parts.last().size() == 4;
}

} // namespace

QDate DateEdit::nullDate()
{
    return QDate(1899, 12, 30);
}

DateEdit::DateEdit(QWidget* parent, Blank blank) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    setCalendarPopup(true);
    if (blank == Blank::Allowed) setNullable(true);
}

void DateEdit::setNullable(bool on)
{
    if (on == nullable_) return;
    nullable_ = on;
    if (on) {
        setMinimumDate(nullDate());
        setSpecialValueText(QStringLiteral(" "));
        setDate(nullDate());
    } else {
        setSpecialValueText(QString());
        clearMinimumDate();
    }
}

QDate DateEdit::value() const
{
    return isNull() ? QDate() : date();
}

void DateEdit::setValue(const QDate& value)
{
    if (value.isValid())
        setDate(value);
    else if (nullable_)
        setDate(nullDate());
}

bool DateEdit::isEntering() const
{
    // Any value set meanwhile (by the program, by the calendar) ends the entry.
    return entering_ && lineEdit()->text() == entry_;
}

void DateEdit::startEntry(const QString& text)
{
    entering_ = true;
    entry_ = text;
    showEntry();
}

void DateEdit::showEntry()
{
    const QSignalBlocker blocker(lineEdit());
    lineEdit()->setText(entry_);
}

void DateEdit::showValue()
{
    const QSignalBlocker blocker(lineEdit());
    const QString special = specialValueText();
    lineEdit()->setText(!special.isEmpty() && date() == minimumDate() ? special
                                                                      : textFromDateTime(dateTime()));
    lineEdit()->selectAll();
}

void DateEdit::dropEntry()
{
    const bool shown = isEntering();
    entering_ = false;
    entry_.clear();
    if (shown) showValue();
}

bool DateEdit::finishEntry()
{
    if (!isEntering()) {
        entering_ = false;
        return true;
    }
    const QString typed = entry_;
    entering_ = false;
    entry_.clear();
    if (typed.isEmpty()) {
        if (nullable_) setDate(nullDate());
        showValue();
        return true;
    }
    bool ok = false;
    const QDate typedDate = sys::parseTypedDate(typed, &ok);
    const QDate lowest = nullable_ ? nullDate().addDays(1) : minimumDate();
    if (!ok || typedDate < lowest || typedDate > maximumDate()) {
        showValue();
        Dialogs::messageBox(QStringLiteral("Błąd"),
                            QStringLiteral("„%1” nie jest poprawną datą.\nDatę wpisuje się w postaci "
                                           "dd-mm-rrrr, np. %2.")
                                .arg(typed, sys::formatDate(QDate::currentDate())),
                            MessageIcon::Error, MessageButtons::Ok);
        return false;
    }
    setDate(typedDate);
    showValue();
    return true;
}

void DateEdit::keyPressEvent(QKeyEvent* event)
{
    if (isReadOnly()) {
        QDateEdit::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    const char16_t typed = keyChar(*event);
    const bool entering = isEntering();

    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (entering && !finishEntry()) {
            event->accept();
            return;
        }
        QDateEdit::keyPressEvent(event);
        return;
    }
    if (key == Qt::Key_Escape && entering) {
        dropEntry();
        event->accept();
        return;
    }
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        QString rest;
        if (entering && key == Qt::Key_Backspace) rest = entry_.chopped(qMin<qsizetype>(1, entry_.size()));
        startEntry(rest);
        event->accept();
        return;
    }
    if (typed == 22 || (key == Qt::Key_Insert && event->modifiers() & Qt::ShiftModifier)) { // paste
        const QString pasted = QApplication::clipboard()->text().trimmed();
        if (pasted.isEmpty()) {
            QApplication::beep();
        } else {
            startEntry(pasted);
            finishEntry();
        }
        event->accept();
        return;
    }
    if (typed >= 32) {
        const QChar c(typed);
        const QString current = entering ? entry_ : QString();
        QString grown;
        if (isDigit(c))
            grown = current + c;
        else if (isSeparatorKey(c))
            grown = current + kSeparator;
        if (grown.isEmpty() || !canGrow(grown)) {
            QApplication::beep(); // not a character of a date here
        } else {
            startEntry(grown);
            if (isWhole(entry_)) finishEntry();
        }
        event->accept();
        return;
    }
    // Anything else (the arrows stepping, the calendar's keys) works on the value.
    dropEntry();
    QDateEdit::keyPressEvent(event);
}

void DateEdit::focusOutEvent(QFocusEvent* event)
{
    bool refused = false;
    if (event->reason() == Qt::PopupFocusReason)
        dropEntry();
    else
        refused = !finishEntry();
    QDateEdit::focusOutEvent(event);
    if (refused) setFocus(Qt::OtherFocusReason);
}

bool DateEdit::focusNextPrevChild(bool next)
{
    return QWidget::focusNextPrevChild(next);
}

QValidator::State DateEdit::validate(QString& input, int& pos) const
{
    if (entering_ && input == entry_) return QValidator::Intermediate;
    return QDateEdit::validate(input, pos);
}

} // namespace widgets
