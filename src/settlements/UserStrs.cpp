/*
 * Turns lists of lines into comma text and back, and keeps such texts as keys of one INI section.
 * Between calls only the file path is held: a read opens the file anew, while a write or a delete
 * takes the file lock, loads, changes and saves. ReadUserText passes the stored value through
 * FromCommaText and joins it with CR LF. WriteText stores comma text as given, so lines have to go
 * through ToCommaText first.
 */
#include "settlements/UserStrs.h"

#include "app/ZoRegistry.h"
#include "platform/sys/FileLock.h"
#include "platform/sys/Ini.h"

namespace {

const QString kSection = QStringLiteral("USER_STRS");

bool needsQuotes(const QString& line)
{
    // Without quotes a list holding one empty line would join to an empty text, which reads back
    // as no lines.
    if (line.isEmpty()) return true;
    for (const QChar c : line)
        if (c <= u' ' || c == u',' || c == u'"') return true;
    return false;
}

bool isBlankOrControl(QChar c)
{
    return c != QChar(0) && c <= u' ';
}

} // namespace

QString StandardTextName()
{
    return QStringLiteral("[standard]");
}

QString ToCommaText(const QStringList& Lines)
{
    QStringList items;
    items.reserve(Lines.size());
    for (const QString& line : Lines) {
        if (!needsQuotes(line)) {
            items << line;
            continue;
        }
        // The line a "b" becomes "a ""b""", quotes included.
        QString quoted = line;
        quoted.replace(u'"', QStringLiteral("\"\""));
        items << u'"' + quoted + u'"';
    }
    return items.join(u',');
}

QStringList FromCommaText(const QString& Text)
{
    QStringList lines;
    const int n = int(Text.size());
    int i = 0;
    while (i < n && isBlankOrControl(Text[i]))
        ++i;
    // Each pass reads one item and the separator after it. A blank outside quotes ends an item as
    // a comma does, so a b gives two lines.
    while (i < n) {
        QString item;
        if (Text[i] == u'"') {
            ++i;
            while (i < n) {
                if (Text[i] == u'"') {
                    // Two quotes in a row inside a quoted item stand for one; a single one closes
                    // it. If none closes it, the item runs to the end of the text.
                    if (i + 1 < n && Text[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += Text[i++];
            }
        } else {
            while (i < n && Text[i] > u' ' && Text[i] != u',')
                item += Text[i++];
        }
        lines << item;
        while (i < n && isBlankOrControl(Text[i]))
            ++i;
        if (i < n && Text[i] == u',') {
            if (i + 1 == n) lines << QString(); // a trailing comma: one more empty line
            ++i;
            while (i < n && isBlankOrControl(Text[i]))
                ++i;
        }
    }
    return lines;
}

TUserStrs::TUserStrs(const QString& IniFile) : file_(IniFile) {}

QStringList TUserStrs::Names() const
{
    return sys::Ini(file_).keys(kSection);
}

QString TUserStrs::ReadText(const QString& Name) const
{
    if (!sys::Ini::isValidKey(Name)) return QString();
    return sys::Ini(file_).readString(kSection, Name);
}

QString TUserStrs::ReadUserText(const QString& Name) const
{
    if (Name == StandardTextName()) return QString();
    QStringList lines = FromCommaText(ReadText(Name));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QString text = lines.join(QStringLiteral("\r\n"));
    // A quoted item may itself end in line breaks, which dropping the empty items leaves in place.
    while (text.endsWith(u'\r') || text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

TUserStrs::WriteResult TUserStrs::WriteText(const QString& Name, const QString& CommaText, bool TestUnique)
{
    // The INI reader drops blanks around a key, so such a name would not read back.
    if (Name == StandardTextName() || !sys::Ini::isValidKey(Name) || Name.trimmed() != Name)
        return WriteResult::BadName;
    // An INI value takes one line, so a line break would cut the text.
    if (CommaText.contains(u'\r') || CommaText.contains(u'\n')) return WriteResult::Failed;
    // Read, change and write under the file's lock: the same user on another
    // workstation may be saving another text into the same file.
    sys::FileLock lock(file_);
    if (!lock.acquire()) return WriteResult::Failed;
    sys::Ini ini;
    // Saving after a failed load could replace the user's other settings with this one text.
    if (!ini.load(file_)) return WriteResult::Failed;
    if (TestUnique && ini.hasKey(kSection, Name)) return WriteResult::Exists;
    ini.writeString(kSection, Name, u'\'' + CommaText + u'\'');
    return ini.save() ? WriteResult::Saved : WriteResult::Failed;
}

bool TUserStrs::DeleteText(const QString& Name)
{
    if (!sys::Ini::isValidKey(Name)) return false;
    sys::FileLock lock(file_);
    if (!lock.acquire()) return false;
    sys::Ini ini;
    if (!ini.load(file_)) return false;
    // Whether the name existed is not reported: the result tells only how the save went.
    ini.eraseKey(kSection, Name);
    return ini.save();
}

QString UserTextsFile()
{
    QString path;
    return GetUserIniFileName(path) ? path : QString();
}

QString ReadUserText(const QString& Name)
{
    const QString file = UserTextsFile();
    return file.isEmpty() ? QString() : TUserStrs(file).ReadUserText(Name);
}
