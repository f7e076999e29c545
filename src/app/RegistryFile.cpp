// Byte-keeping edits of the registry files; see RegistryFile.h.
#include "app/RegistryFile.h"

#include "platform/sys/Ini.h"
#include "platform/sys/Permissions.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Holds an INI file as a list of raw lines, each with a parsed view used for matching, so that
// unedited bytes can be joined back unchanged. The constructor splits the file after each '\n' and
// parse() classifies the pieces. setValue() and eraseSection() find their lines through blocks(),
// alter lines_ and raise changed_. save() joins the bytes and replaces the file, or does nothing
// when changed_ is false. A failed open sets readFailed_, and save() then refuses for the life of
// the object.
QString fold(const QString& name)
{
    return name.trimmed().toCaseFolded();
}

// A value as sys::Ini reads it: blanks dropped, then one pair of enclosing quotes.
QString readValue(const QString& stored)
{
    QString value = stored.trimmed();
    // A lone quote is too short to be a pair and stays. Only one pair goes, so ""a"" reads as "a"
    // with its inner quotes.
    if (value.size() >= 2 && (value.front() == u'\'' || value.front() == u'"') &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

QByteArray terminatorOf(const QByteArray& bytes)
{
    // Tested before '\n', which also ends such a line; otherwise the '\r' would stay in the
    // content.
    if (bytes.endsWith("\r\n")) return QByteArrayLiteral("\r\n");
    if (bytes.endsWith('\n')) return QByteArrayLiteral("\n");
    return QByteArray();
}

} // namespace

RegistryFile::RegistryFile(const QString& fileName) : fileName_(fileName)
{
    QFile file(fileName);
    if (!file.exists()) return;
    exists_ = true;
    if (!file.open(QIODevice::ReadOnly)) {
        error_ = file.errorString();
        readFailed_ = true;
        return;
    }
    const QByteArray all = file.readAll();
    qsizetype from = 0;
    while (from < all.size()) {
        const qsizetype end = all.indexOf('\n', from);
        // Without another '\n' the rest is the last line: "a=1\nb=2" gives "a=1\n" and "b=2".
        const qsizetype next = end < 0 ? all.size() : end + 1;
        lines_.push_back(parse(all.mid(from, next - from), from == 0));
        from = next;
    }
}

RegistryFile::Line RegistryFile::parse(const QByteArray& bytes, bool first)
{
    Line line;
    line.bytes = bytes;
    // Trimming and decoding work on this copy; line.bytes keeps the line end, the byte order mark
    // and bytes that are not UTF-8.
    QByteArray content = bytes.chopped(terminatorOf(bytes).size());
    // Left in place, the mark would stand before '[' or the first key's name and spoil the match.
    if (first && content.startsWith("\xEF\xBB\xBF")) content.remove(0, 3);
    const QString text = QString::fromUtf8(content);
    const QString trimmed = text.trimmed();
    line.blank = trimmed.isEmpty();
    if (trimmed.startsWith(u'[')) {
        const qsizetype close = trimmed.indexOf(u']');
        // Text after ']' is ignored: "[ Main ] x" is the header "main". Without a ']' the line
        // goes on to the key test.
        if (close > 0) {
            line.kind = Line::Kind::Header;
            line.name = fold(trimmed.mid(1, close - 1));
            return line;
        }
    }
    const qsizetype eq = text.indexOf(u'=');
    // eq > 0 rules out both a missing '=' and one at the very start; the last test rules out a
    // name made of blanks.
    if (eq > 0 && !trimmed.startsWith(u';') && !text.left(eq).trimmed().isEmpty()) {
        line.kind = Line::Kind::Key;
        line.name = fold(text.left(eq));
        line.value = text.mid(eq + 1);
    }
    return line;
}

QByteArray RegistryFile::lineEnd() const
{
    for (const Line& line : lines_) {
        const QByteArray end = terminatorOf(line.bytes);
        if (!end.isEmpty()) return end;
    }
    return QByteArrayLiteral("\n");
}

std::vector<std::pair<int, int>> RegistryFile::blocks(const QString& folded) const
{
    std::vector<std::pair<int, int>> result;
    const int count = int(lines_.size());
    for (int i = 0; i < count; ++i) {
        if (lines_[i].kind != Line::Kind::Header || lines_[i].name != folded) continue;
        int end = i + 1;
        while (end < count && lines_[end].kind != Line::Kind::Header)
            ++end;
        result.emplace_back(i + 1, end);
        // The loop's ++i then lands on the header that ended this block, which may repeat the
        // section. Lines [A], x=1, [B], [a] give {1, 2} and {4, 4} for "a".
        i = end - 1;
    }
    return result;
}

void RegistryFile::insert(int at, const QByteArray& text)
{
    // The line before may be the last one of the file, without its line end.
    if (at > 0 && terminatorOf(lines_[at - 1].bytes).isEmpty()) lines_[at - 1].bytes += lineEnd();
    lines_.insert(lines_.begin() + at, parse(text + lineEnd(), at == 0));
    changed_ = true;
}

bool RegistryFile::setValue(const QString& section, const QString& key, const QString& value)
{
    if (!sys::Ini::isValidSection(section) || !sys::Ini::isValidKey(key) || value.contains(u'\n') ||
        value.contains(u'\r'))
        return false;
    const QString foldedKey = fold(key);
    const auto found = blocks(fold(section));
    for (const auto& [begin, end] : found) {
        for (int i = begin; i < end; ++i) {
            Line& line = lines_[i];
            if (line.kind != Line::Kind::Key || line.name != foldedKey) continue;
            // Compared as read, so a stored "x" in quotes equals x, and changed_ stays as it was.
            if (readValue(line.value) == value) return true;
            // The key's own bytes stay; only what follows '=' is replaced.
            const QByteArray kept = line.bytes.left(line.bytes.indexOf('=') + 1);
            line = parse(kept + value.toUtf8() + terminatorOf(line.bytes), i == 0);
            changed_ = true;
            return true;
        }
    }
    const QByteArray text = key.trimmed().toUtf8() + '=' + value.toUtf8();
    if (!found.empty()) {
        // After the section's last key; without keys, after the comments that open it.
        const auto [begin, end] = found.front();
        int at = -1;
        for (int i = begin; i < end; ++i)
            if (lines_[i].kind == Line::Kind::Key) at = i + 1;
        if (at < 0)
            for (at = begin; at < end && !lines_[at].blank;)
                ++at;
        insert(at, text);
        return true;
    }
    // A blank line parts the new section from the text above, unless the file is empty or already
    // ends with one.
    if (!lines_.empty() && !lines_.back().blank) insert(int(lines_.size()), QByteArray());
    insert(int(lines_.size()), '[' + section.trimmed().toUtf8() + ']');
    insert(int(lines_.size()), text);
    return true;
}

void RegistryFile::eraseSection(const QString& section)
{
    const auto found = blocks(fold(section));
    // Goes from the last block to the first, so the indices of the blocks still to be erased stay
    // valid.
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        lines_.erase(lines_.begin() + (it->first - 1), lines_.begin() + it->second);
        changed_ = true;
    }
}

bool RegistryFile::save()
{
    if (readFailed_) return false;
    if (!changed_) return true;
    error_.clear();
    const QString folder = QFileInfo(fileName_).absolutePath();
    if (!sys::makePath(folder)) {
        error_ = QStringLiteral("Nie można utworzyć folderu %1.").arg(folder);
        return false;
    }
    QSaveFile file(fileName_);
    if (!file.open(QIODevice::WriteOnly)) {
        error_ = file.errorString();
        return false;
    }
    // A file that was there keeps its permissions; a new one is the owner's and the group's.
    if (!exists_)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    QByteArray all;
    for (const Line& line : lines_)
        all += line.bytes;
    // A short write counts as a failure too. The target is replaced only by commit(), so until
    // then the old file is intact.
    if (file.write(all) != all.size() || !file.commit()) {
        error_ = file.errorString();
        file.cancelWriting();
        return false;
    }
    exists_ = true;
    changed_ = false;
    return true;
}
