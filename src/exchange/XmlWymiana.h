// The XML exchange file of documents and dictionaries between firm-years: its
// physical form (UTF-8 without BOM, CR LF, start and end tag always, the five
// decimal character references, control characters left out), the text form
// of each column type, and the record kinds with the tables whose columns they
// carry. The export writes through TXmlWymianaWriter, the import reads through
// TXmlWymianaReader, a streamed reader that never holds the file as a tree and
// refuses what a file of ours never holds (a DTD, entities, another encoding,
// absurd nesting or values).
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <memory>

class QIODevice;

namespace db {
struct FieldDef;
struct TableDef;
class Statement;
} // namespace db

// The settlement-item allocation record carries these seven fields, not a table's row.
const db::TableDef& RozliczenieXmlDef();

// The table definition (catalogue columns, stored order) of a record element
// name; nullptr for an element that is not a record. DOKUMENT_NAG, DEKRET,
// ROZRACHUNEK, ROZLICZENIE, NAGLOWEK_VAT, POZYCJA_VAT and the twelve dictionary
// records.
const db::TableDef* XmlRecordDef(const QString& recordElement);

// The file's text of a stored value (as the data layer reads it) of a column.
// Empty columns give an empty text; a date column holding the zero day is
// written as a date unless emptyZeroDay (DATA_OTRZYMANIA and DATA_SPRZEDAZY).
QString XmlValueText(const db::FieldDef& field, const QVariant& stored, bool emptyZeroDay = false);
// The stored value of a field element's text; null for an empty text. False when
// the text is not a value of the column's type.
bool XmlValueFromText(const db::FieldDef& field, const QString& text, QVariant& stored);
// "shortest general decimal form with at most 15 significant digits", with ","
QString XmlNumberText(double value);

// The build number the files carry and compare: VersionBuild, as a number.
// A text that is not a number counts as -1 (older than any build).
qint64 XmlBuildNumber(const QString& text);

// Writes the physical form. Names must be ASCII (element and column names are).
class TXmlWymianaWriter
{
public:
    explicit TXmlWymianaWriter(QIODevice& out);
    ~TXmlWymianaWriter();
    TXmlWymianaWriter(const TXmlWymianaWriter&) = delete;
    TXmlWymianaWriter& operator=(const TXmlWymianaWriter&) = delete;

    void declaration();
    void styleSheet(const QString& href); // <?xml-stylesheet type="text/xsl" href="..."?>
    // A start tag; with numer > 0 the attribute NUMER, with noImport NOIMPORT="1".
    void start(const char* name, int numer = 0, bool noImport = false);
    void startWithAttribute(const char* name, const char* attribute, const QString& value);
    void end(const char* name);
    void field(const QString& name, const QString& text);
    // The same from a stored value read straight from a statement's column (no
    // conversions on the way): name is the element's ASCII name.
    void storedField(const QByteArray& name, const db::FieldDef& field, const db::Statement& st, int column,
                     bool emptyZeroDay = false);
    // The line break after the root element.
    void finish();
    // Throws std::runtime_error when the device failed.
    void flush();

    static QString escaped(const QString& text);

private:
    void put(const QString& text);
    void putAscii(const char* text);
    QIODevice& out_;
    QByteArray buffer_;
};

// A streamed pull reader over the exchange file.
class TXmlWymianaReader
{
public:
    enum class Token { StartElement, EndElement, EndDocument };

    explicit TXmlWymianaReader(QIODevice& in);
    ~TXmlWymianaReader();
    TXmlWymianaReader(const TXmlWymianaReader&) = delete;
    TXmlWymianaReader& operator=(const TXmlWymianaReader&) = delete;

    // The next start or end element; texts, comments and processing
    // instructions between are collected (text) or passed over. Throws
    // std::runtime_error with a Polish message for a malformed or refused file.
    Token next();
    QString name() const;
    QString attribute(const QString& name) const;
    bool hasAttribute(const QString& name) const;
    // The text of the element just started, read up to its end tag; throws when
    // the element holds elements.
    QString readText();
    // Passes over the rest of the element just started.
    void skip();
    int depth() const { return depth_; }

    static constexpr int kMaxDepth = 32;
    static constexpr qint64 kMaxPendingBytes = 16 * 1024 * 1024;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
    int depth_ = 0;
};
