// The user's own paragraphs for the letters: named texts of several lines kept in
// the user's settings file, section "USER_STRS", one key per text. A value is the
// lines as comma text enclosed in single quotes, so that leading and trailing blanks
// survive the INI reader, which drops one pair of enclosing quotes. The reserved
// name "[standard]" stands for the printout's own text and is never stored.
#pragma once

#include <QString>
#include <QStringList>

// "[standard]"
QString StandardTextName();

// The lines as comma text: separated by commas; a line that is empty or holds a
// blank, a comma, a double quote or a control character is enclosed in double
// quotes with its quotes doubled.
QString ToCommaText(const QStringList& Lines);
// The lines of a comma text (the reverse of ToCommaText).
QStringList FromCommaText(const QString& Text);

// The texts of one settings file.
class TUserStrs
{
public:
    enum class WriteResult { Saved, Exists, BadName, Failed };

    explicit TUserStrs(const QString& IniFile);

    // The names in file order.
    QStringList Names() const;
    // The stored comma text; "" for a missing name.
    QString ReadText(const QString& Name) const;
    // The lines joined by CR LF, without empty lines at the end; "" for a missing
    // name and for "[standard]".
    QString ReadUserText(const QString& Name) const;
    // Writes the text under the name (at once to disk). With TestUnique a name that
    // exists in any letter case is refused. "[standard]" and names the file cannot
    // hold as keys are refused too.
    WriteResult WriteText(const QString& Name, const QString& CommaText, bool TestUnique);
    bool DeleteText(const QString& Name);

private:
    QString file_;
};

// ReadUserText from the logged-in user's settings file ("" without one).
QString ReadUserText(const QString& Name);
// The logged-in user's settings file; "" when nobody is logged in.
QString UserTextsFile();
