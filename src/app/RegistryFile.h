// Writing the registry stand-in's INI files without touching what is not ours.
// The files are shared with the suite's other programs, whose sections may hold
// comments and text in other code pages: the file is kept as bytes, lines are
// matched as sys::Ini reads them (section and key names without regard to
// letter case, the first of a repeated key counting), and only the lines of the
// keys set change. Everything else (other sections, comments, blank lines, line
// ends, bytes that are not UTF-8) is written back byte for byte. New keys and
// sections are placed where sys::Ini places them, with the file's own line end.
// Reading goes through sys::Ini, which never writes.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

class RegistryFile
{
public:
    // Loads the file when it exists; a missing file starts empty.
    explicit RegistryFile(const QString& fileName);

    const QString& fileName() const { return fileName_; }
    const QString& errorString() const { return error_; }

    // Sets the value of key in section, adding either when missing. A key whose
    // value already reads as `value` keeps its line as it is. False (nothing
    // changed) for a name sys::Ini would not read back or a value with a line break.
    bool setValue(const QString& section, const QString& key, const QString& value);
    // Removes every block of the section: its header and lines.
    void eraseSection(const QString& section);

    // Writes the file through a temporary file renamed into place (a new file is
    // made 0640, its folder 0750); nothing is written when nothing changed.
    // False with errorString() when it fails; the file stays as it was then.
    bool save();

private:
    struct Line
    {
        QByteArray bytes; // the whole line with its line end
        enum class Kind { Other, Header, Key } kind = Kind::Other;
        QString name;  // a header's section or a key, folded for lookup
        QString value; // a key's text after '='
        bool blank = false;
    };

    static Line parse(const QByteArray& bytes, bool first);
    QByteArray lineEnd() const;
    // The index of the first header of section, or -1.
    int findHeader(const QString& folded) const;
    // The lines of the blocks of section: [header + 1, end) of each.
    std::vector<std::pair<int, int>> blocks(const QString& folded) const;
    void insert(int at, const QByteArray& text);

    QString fileName_;
    QString error_;
    bool readFailed_ = false; // the file is there but could not be read: never overwritten
    bool exists_ = false;
    bool changed_ = false;
    std::vector<Line> lines_;
};
