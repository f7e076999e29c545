/*
 * Keeps an INI file in memory as an ordered list of lines and edits single lines in place, so that
 * what is not touched goes back as it came. load() splits the bytes into head lines and sections
 * and indexes the keys; save() writes the same lists out again. The typed readers all go through
 * readString() and turn its text into a number, flag or date; the typed writers make a text and
 * leave checking and storing to writeString(). The index of a section holds positions in its line
 * list, so whatever moves lines must renew it.
 */
#include "platform/sys/Ini.h"

#include "platform/sys/Format.h"
#include "platform/sys/Permissions.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace sys {

namespace {

// Every name is folded here both when stored and when looked up, so " Width " and "WIDTH" meet as
// "width". A lookup that skipped this step would miss.
QString fold(const QString& name)
{
    return name.trimmed().toCaseFolded();
}

bool hasLineBreak(const QString& text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

[[noreturn]] void invalid(const char* what, const QString& name)
{
    throw std::invalid_argument(std::string("Ini: invalid ") + what + ": \"" + name.toStdString() + '"');
}

// The result is written only on success. "$FF" gives 255; "$FFFFFFFF" is 4294967295, beyond a
// 32-bit int, and is refused rather than wrapped to -1.
bool parseInt(const QString& text, int* result)
{
    QStringView digits(text);
    int base = 10;
    if (digits.startsWith(u'$')) {
        digits = digits.mid(1);
        base = 16;
    } else if (digits.startsWith(u"0x", Qt::CaseInsensitive)) {
        digits = digits.mid(2);
        base = 16;
    }
    // toLongLong() takes a sign of its own, so without this test "$-5" would pass as -5.
    if (base == 16 && (digits.startsWith(u'-') || digits.startsWith(u'+'))) return false;
    bool ok = false;
    const qlonglong value = digits.toLongLong(&ok, base);
    if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return false;
    *result = int(value);
    return true;
}

// The general form: sign, digits with one decimal mark (the locale's or a dot),
// optionally an exponent. No grouping, as the general form never groups.
bool parseGeneral(const QString& text, double* result)
{
    // Both marks become a dot because std::from_chars knows no locale. Two marks are caught later:
    // "1.234,5" becomes "1.234.5", the parse stops at the second dot and the text is refused as
    // not read to its end.
    const QChar decimal = formatSettings().decimalSeparator;
    std::string ascii;
    ascii.reserve(size_t(text.size()));
    for (const QChar c : text) {
        if (c == decimal || c == u'.')
            ascii += '.';
        else if ((c >= u'0' && c <= u'9') || c == u'-' || c == u'+' || c == u'e' || c == u'E')
            ascii += char(c.unicode());
        else
            return false;
    }
    const char* begin = ascii.data();
    const char* end = begin + ascii.size();
    // std::from_chars accepts a leading minus but not a plus.
    if (begin != end && *begin == '+') ++begin;
    double value = 0;
    const auto res = std::from_chars(begin, end, value);
    // An empty text, an overflow such as "1E999" and trailing characters all count as no number,
    // and the caller then returns its default.
    if (begin == end || res.ec != std::errc() || res.ptr != end || !std::isfinite(value)) return false;
    *result = value;
    return true;
}

} // namespace

Ini::Ini(const QString& fileName)
{
    load(fileName);
}

bool Ini::load(const QString& fileName)
{
    // The name is kept even when the file is missing or unreadable, so a later save() knows where
    // to write. The old content is dropped before the file is opened, so a failed load leaves the
    // object empty.
    fileName_ = fileName;
    error_.clear();
    head_.clear();
    sections_.clear();

    QFile file(fileName);
    if (!file.exists()) return true;
    if (!file.open(QIODevice::ReadOnly)) {
        error_ = file.errorString();
        return false;
    }
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);

    // Both pointers reach into sections_ and go stale when that vector grows. They are therefore
    // set again at each header, the only place in this loop where a section is added.
    std::vector<Line>* target = &head_;
    Section* section = nullptr;
    const QList<QByteArray> rows = bytes.split('\n');
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QByteArray raw = rows[i];
        if (raw.endsWith('\r')) raw.chop(1);
        if (i == rows.size() - 1 && raw.isEmpty()) break; // the final line end
        const QString row = QString::fromUtf8(raw);
        // A line in another code page (a file written by an older program) is read
        // with replacement characters; its own bytes go back unless it is changed.
        const QByteArray own = row.toUtf8() == raw ? QByteArray() : raw;
        const QString trimmed = row.trimmed();

        if (trimmed.startsWith(u'[')) {
            const qsizetype close = trimmed.indexOf(u']');
            if (close > 0) {
                const QString name = trimmed.mid(1, close - 1).trimmed();
                // A header seen before, in whatever letter case, leads back to the first section,
                // so its further lines are appended there and save() writes one block.
                section = findSection(name);
                if (!section) {
                    sections_.push_back(Section{name, fold(name), {}, {}, own});
                    section = &sections_.back();
                }
                target = &section->lines;
                continue;
            }
        }
        Line line;
        line.text = row;
        line.own = own;
        const qsizetype eq = row.indexOf(u'=');
        // Only a line inside a section, with something before its '=', can become a key. "a=1"
        // ahead of the first header or "=5" is kept as plain text and no lookup finds it.
        if (section && eq > 0 && !trimmed.startsWith(u';')) {
            const QString key = row.left(eq).trimmed();
            const QString folded = fold(key);
            if (!key.isEmpty()) {
                if (section->keyAt.contains(folded)) continue; // the first one counts
                // The position is the one the line gets from the push_back at the end of this same
                // pass; nothing may be added to the section in between.
                section->keyAt.insert(folded, section->lines.size());
                line.key = key;
                line.folded = folded;
                line.value = row.mid(eq + 1);
            }
        }
        target->push_back(std::move(line));
    }
    return true;
}

bool Ini::save()
{
    error_.clear();
    if (fileName_.isEmpty()) {
        error_ = QStringLiteral("Nie podano nazwy pliku.");
        return false;
    }
    QByteArray bytes;
    // Each line gets its line end, the last one too. load() drops the empty piece after that final
    // line end, so repeated loading and saving does not add blank lines.
    const auto put = [&bytes](const QString& text, const QByteArray& own) {
        bytes += own.isEmpty() ? text.toUtf8() : own;
        bytes += '\n';
    };
    for (const Line& line : head_)
        put(line.text, line.own);
    for (const Section& section : sections_) {
        put(QLatin1Char('[') + section.name + QLatin1Char(']'), section.ownHeader);
        for (const Line& line : section.lines)
            put(line.text, line.own);
    }

    // Must be asked before commit(), after which the file exists in either case.
    const bool isNew = !QFileInfo::exists(fileName_);
    QSaveFile file(fileName_);
    if (!file.open(QIODevice::WriteOnly)) {
        error_ = file.errorString();
        return false;
    }
    // The temporary file becomes the file: give it the mode before it gets the name.
    if (isNew && !file.setPermissions(kSharedFilePermissions)) {
        error_ = file.errorString();
        file.cancelWriting();
        return false;
    }
    // The target is replaced only by commit(), so a short write leaves the old file in place. The
    // error text is taken before cancelWriting() is called.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        error_ = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

// Walks the sections in file order. The pointer returned holds only until sections_ is next
// changed.
const Ini::Section* Ini::findSection(const QString& section) const
{
    const QString folded = fold(section);
    for (const Section& s : sections_)
        if (s.folded == folded) return &s;
    return nullptr;
}

Ini::Section* Ini::findSection(const QString& section)
{
    return const_cast<Section*>(std::as_const(*this).findSection(section));
}

const Ini::Line* Ini::findLine(const QString& section, const QString& key) const
{
    const Section* s = findSection(section);
    if (!s) return nullptr;
    const auto it = s->keyAt.constFind(fold(key));
    return it == s->keyAt.constEnd() ? nullptr : &s->lines[*it];
}

// The position is worked out before the insert, which invalidates the iterator. Appending moves no
// other line, so one new index entry is enough; an insert further up shifts the lines below it and
// needs the whole index rebuilt.
void Ini::Section::insertLine(std::vector<Line>::iterator at, Line line)
{
    const size_t place = size_t(at - lines.begin());
    const bool last = at == lines.end();
    if (!line.key.isEmpty()) keyAt.insert(line.folded, place);
    lines.insert(at, std::move(line));
    if (!last) reindex();
}

void Ini::Section::reindex()
{
    keyAt.clear();
    for (size_t i = 0; i < lines.size(); ++i)
        if (!lines[i].key.isEmpty()) keyAt.insert(lines[i].folded, i);
}

// Drops one pair only, and only when both ends match: ''a'' reads as 'a', while "a' stays as it
// is. The length test keeps a single quote character from being taken for both ends.
QString Ini::readValue(const QString& stored)
{
    QString value = stored.trimmed();
    if (value.size() >= 2 && (value.front() == u'\'' || value.front() == u'"') &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

QStringList Ini::sections() const
{
    QStringList names;
    for (const Section& s : sections_)
        names.append(s.name);
    return names;
}

bool Ini::hasSection(const QString& section) const
{
    return findSection(section) != nullptr;
}

QStringList Ini::keys(const QString& section) const
{
    QStringList names;
    if (const Section* s = findSection(section))
        for (const Line& line : s->lines)
            if (!line.key.isEmpty()) names.append(line.key);
    return names;
}

QList<std::pair<QString, QString>> Ini::values(const QString& section) const
{
    QList<std::pair<QString, QString>> pairs;
    if (const Section* s = findSection(section))
        for (const Line& line : s->lines)
            if (!line.key.isEmpty()) pairs.append({line.key, readValue(line.value)});
    return pairs;
}

bool Ini::hasKey(const QString& section, const QString& key) const
{
    return findLine(section, key) != nullptr;
}

QString Ini::readString(const QString& section, const QString& key, const QString& def) const
{
    const Line* line = findLine(section, key);
    return line ? readValue(line->value) : def;
}

// A missing key reads as an empty text, which parseInt refuses, so it ends in the default just as
// an unreadable value does.
int Ini::readInt(const QString& section, const QString& key, int def) const
{
    int value = 0;
    return parseInt(readString(section, key), &value) ? value : def;
}

bool Ini::readBool(const QString& section, const QString& key, bool def) const
{
    const QString text = readString(section, key);
    int value = 0;
    if (parseInt(text, &value)) return value != 0;
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    return def;
}

double Ini::readDouble(const QString& section, const QString& key, double def) const
{
    double value = 0;
    return parseGeneral(readString(section, key), &value) ? value : def;
}

QDateTime Ini::readDateTime(const QString& section, const QString& key, const QDateTime& def) const
{
    bool ok = false;
    const QDateTime value = parseDateTime(readString(section, key), &ok);
    return ok ? value : def;
}

// All three checks come before the first change, so a refused call leaves the content as it was. A
// line break in a value would come back from the file as a separate line.
void Ini::writeString(const QString& section, const QString& key, const QString& value)
{
    if (!isValidSection(section)) invalid("section", section);
    if (!isValidKey(key)) invalid("key", key);
    if (hasLineBreak(value)) invalid("value", value);

    Section* s = findSection(section);
    if (!s) {
        // A blank line before a new section, unless the file already ends in one.
        std::vector<Line>& last = sections_.empty() ? head_ : sections_.back().lines;
        if (!last.empty() && !last.back().text.trimmed().isEmpty()) last.push_back(Line{});
        // This may move every section in memory: the reference `last` must not be used afterwards,
        // and s is taken only once the new section is in place.
        sections_.push_back(Section{section.trimmed(), fold(section), {}, {}, {}});
        s = &sections_.back();
    }
    const QString folded = fold(key);
    if (const auto found = s->keyAt.constFind(folded); found != s->keyAt.constEnd()) {
        Line& line = s->lines[*found];
        line.value = value;
        // The key keeps the spelling from the file, but blanks that stood around '=' are not
        // written again.
        line.text = line.key + QLatin1Char('=') + value;
        line.own.clear(); // written anew, in UTF-8
        return;
    }
    // After the last key of the section.
    auto insertAt = s->lines.end();
    // Searched from the end, so notes and blank lines after the last key stay below the new one:
    // with "a=1", ";note", "" the new key goes to position 1.
    for (auto it = s->lines.end(); it != s->lines.begin(); --it) {
        if (!(it - 1)->key.isEmpty()) {
            insertAt = it;
            break;
        }
    }
    // The search above found nothing and left the end as the place. With ";note", "" the new key
    // goes to position 1, between the two; when the first line is blank it goes right under the
    // header.
    if (s->keyAt.isEmpty() && !s->lines.empty()) {
        // No key yet: after the comments that open the section, before trailing blanks.
        insertAt = s->lines.begin();
        while (insertAt != s->lines.end() && !insertAt->text.trimmed().isEmpty())
            ++insertAt;
    }
    const QString name = key.trimmed();
    s->insertLine(insertAt, Line{name, folded, value, name + QLatin1Char('=') + value, {}});
}

void Ini::writeInt(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void Ini::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// The empty mask selects the general form, which keeps 15 significant digits: 0.1 + 0.2 is stored
// as "0,3", so a value may read back slightly different from the one written.
void Ini::writeDouble(const QString& section, const QString& key, double value)
{
    writeString(section, key, formatFloat(QString(), value));
}

void Ini::writeDateTime(const QString& section, const QString& key, const QDateTime& value)
{
    writeString(section, key, formatDateTime(value));
}

// The comments and blank lines held in the section go with it.
void Ini::eraseSection(const QString& section)
{
    const QString folded = fold(section);
    std::erase_if(sections_, [&](const Section& s) { return s.folded == folded; });
}

void Ini::eraseKey(const QString& section, const QString& key)
{
    Section* s = findSection(section);
    if (!s) return;
    const QString folded = fold(key);
    if (!s->keyAt.contains(folded)) return;
    // Lines without a key have an empty folded name and are left out explicitly. The removal moves
    // later lines up, so the index is rebuilt next.
    std::erase_if(s->lines, [&](const Line& line) { return !line.key.isEmpty() && line.folded == folded; });
    s->reindex();
}

// load() ends a section name at the first ']', so "a]b" would read back as "a".
bool Ini::isValidSection(const QString& section)
{
    const QString name = section.trimmed();
    return !name.isEmpty() && !hasLineBreak(name) && !name.contains(u']');
}

// load() splits at the first '=', takes a leading ';' for a comment and may take a leading '[' for
// a header, so such a key would not be found again.
bool Ini::isValidKey(const QString& key)
{
    const QString name = key.trimmed();
    return !name.isEmpty() && !hasLineBreak(name) && !name.contains(u'=') && !name.startsWith(u';') &&
           !name.startsWith(u'[');
}

} // namespace sys
