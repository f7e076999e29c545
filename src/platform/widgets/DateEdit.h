// The program's date edit: every date field of every window is one of these (the
// bound DBDateEdit included), so that a date goes in the same way everywhere. The
// user types the date as it is shown, "dd-mm-rrrr", with or without the
// separators: the first character typed starts a fresh entry in place of the
// whole text, wherever the cursor stood and whatever was selected, and the entry
// is taken as soon as it is a whole date, on Enter and on leaving the edit.
// Characters that cannot belong to a date are not taken; a date that does not
// exist (31-02-2026) or that the edit cannot hold is refused with a message and
// the old value stays. Esc drops the entry; Tab leaves the edit. A nullable edit
// shows a blank for no date (its minimum, nullDate()); Backspace or Delete and
// leaving make it blank.
#pragma once

#include <QDate>
#include <QDateEdit>
#include <QString>

class QFocusEvent;
class QKeyEvent;

namespace widgets {

class DateEdit : public QDateEdit
{
public:
    enum class Blank { Refused, Allowed };
    explicit DateEdit(QWidget* parent = nullptr, Blank blank = Blank::Refused);

    // The date a nullable edit shows blank: day 0 of the program's day numbers.
    static QDate nullDate();
    bool isNullable() const { return nullable_; }
    // Nullable: the minimum becomes nullDate() and the edit blank.
    void setNullable(bool on);
    bool isNull() const { return nullable_ && date() == nullDate(); }
    // The date, or an invalid QDate when blank; an invalid QDate makes it blank
    // (a non-nullable edit keeps its date).
    QDate value() const;
    void setValue(const QDate& value);

    // Whether the user is typing a date not yet taken.
    bool isEntering() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Tab leaves the edit, as it leaves every other field (Qt's steps through the sections).
    bool focusNextPrevChild(bool next) override;
    QValidator::State validate(QString& input, int& pos) const override;

private:
    void startEntry(const QString& text);
    // Takes the entry: false when it was refused (said to the user, the old value shown).
    bool finishEntry();
    void dropEntry();
    void showEntry();
    void showValue();

    bool nullable_ = false;
    bool entering_ = false;
    QString entry_;
};

} // namespace widgets
