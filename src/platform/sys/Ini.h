// INI files of the settings stores (user settings, window layouts, export options).
// The file is read whole into memory, changed there and written back by save(),
// which writes a temporary file in the same folder and renames it into place, so a
// failure never leaves half a file. Sections and keys are found without regard to
// letter case, listed in file order and keep the spelling they were first written
// with. Text is UTF-8 (a BOM and CR LF line ends are accepted when reading) and is
// written back without a BOM, with LF line ends; other code pages are converted
// where a file crosses into the program, not here. A line that is not UTF-8 (a
// file an older program wrote in Windows-1250) reads with replacement characters
// but is written back byte for byte until it is changed, so saving loses no text.
//
// Values are stored as given: no escaping, no quoting. Reading follows the rules the
// settings stores were written against:
//  - everything after the first '=' is the value, with the blanks around it dropped;
//  - one pair of enclosing quotes ('…' or "…") is then dropped, which is why a
//    store that must keep leading blanks or quotes writes the value in one more pair;
//  - a missing file, section or key reads as the default.
// Lines starting with ';', blank lines and other lines without '=' are kept as they
// stand when the file is saved. A key repeated in one section: the first counts and
// later ones are dropped; a repeated section continues the first one.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace sys {

class Ini
{
public:
    Ini() = default;
    // Loads the file when it exists (see load()).
    explicit Ini(const QString& fileName);

    // Replaces the content by the file's. A missing file gives an empty content and
    // true; a file that exists but cannot be read gives false and errorString().
    bool load(const QString& fileName);
    // Writes the content to fileName(): false and errorString() when that fails; the
    // file that was there stays untouched then. A new file is made readable by owner
    // and group only (sys::kSharedFileMode); an existing one keeps its permissions.
    [[nodiscard]] bool save();
    const QString& fileName() const { return fileName_; }
    const QString& errorString() const { return error_; }

    QStringList sections() const;
    bool hasSection(const QString& section) const;
    QStringList keys(const QString& section) const;
    // Keys with their values as readString() gives them, in file order.
    QList<std::pair<QString, QString>> values(const QString& section) const;
    bool hasKey(const QString& section, const QString& key) const;

    QString readString(const QString& section, const QString& key, const QString& def = QString()) const;
    // Decimal, or hexadecimal after "$" or "0x"; the default when not a 32-bit number.
    int readInt(const QString& section, const QString& key, int def = 0) const;
    // A number is true when not 0; "true" and "false" in any letter case are read too
    // (the search dialog writes them); anything else gives the default.
    bool readBool(const QString& section, const QString& key, bool def = false) const;
    // The general number form with the locale's decimal separator or a dot, as
    // writeDouble() writes it ("1234,5", "1E20"); the default otherwise.
    double readDouble(const QString& section, const QString& key, double def = 0) const;
    // A date-time as sys::parseDateTime reads it; the default otherwise.
    QDateTime readDateTime(const QString& section, const QString& key,
                           const QDateTime& def = QDateTime()) const;

    // Writes create the section and key when missing (a new key goes after the last
    // key of its section). A section or key that isValidSection / isValidKey refuses,
    // or a value holding a line break, is a programming error: std::invalid_argument.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInt(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value); // "1" / "0"
    void writeDouble(const QString& section, const QString& key, double value);
    void writeDateTime(const QString& section, const QString& key, const QDateTime& value);

    void eraseSection(const QString& section);
    void eraseKey(const QString& section, const QString& key);

    // A name that reads back as itself: not blank, no line break, no ']' in a section
    // name; in a key no '=', and not starting with ';' or '['. Blanks around either
    // are dropped on writing, as on reading.
    static bool isValidSection(const QString& section);
    static bool isValidKey(const QString& key);

private:
    struct Line
    {
        QString key;    // empty: a line kept as it stands (comment, blank, other)
        QString folded; // key in folded case, for lookup
        QString value;  // the text after '=', as stored
        QString text;   // the whole line as it is written back
        QByteArray own; // the line's bytes as read, when they are not UTF-8; written back unchanged
    };
    struct Section
    {
        QString name;
        QString folded;
        std::vector<Line> lines;
        // Place in `lines` of each key by its folded name; kept in step with every
        // change, so that a lookup never walks the section.
        QHash<QString, size_t> keyAt;
        QByteArray ownHeader; // the header line's bytes as read, when they are not UTF-8
        void insertLine(std::vector<Line>::iterator at, Line line);
        void reindex();
    };

    const Section* findSection(const QString& section) const;
    Section* findSection(const QString& section);
    const Line* findLine(const QString& section, const QString& key) const;
    // The value as read: blanks dropped, then one pair of enclosing quotes.
    static QString readValue(const QString& stored);

    QString fileName_;
    QString error_;
    std::vector<Line> head_; // lines before the first section
    std::vector<Section> sections_;
};

} // namespace sys
