// The exchange file's physical form and value forms; see XmlWymiana.h.
#include "exchange/XmlWymiana.h"

#include "app/TableCatalogue.h"
#include "platform/db/Schema.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"

#include <QDateTime>
#include <QHash>
#include <QIODevice>
#include <QXmlStreamReader>

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace {

// storedField tests for the same day as the text "1899-12-30", so the two must change together.
const QDate kZeroDay(1899, 12, 30);

// Ties the element name of a record in the exchange file to the database table whose field list
// describes it.
struct RecordTable
{
    const char* element;
    const char* table;
    // True takes the table from GlobalCatalogue(), false from YearCatalogue(). Only UDZIALOWIEC is
    // global here, and a wrong flag looks the table up in the wrong schema.
    bool global;
};

const RecordTable kRecords[] = {
    {"DOKUMENT_NAG", "R00006QZ", false},
    {"DEKRET", "R00032QZ", false},
    {"ROZRACHUNEK", "R00020QZ", false},
    {"NAGLOWEK_VAT", "R00030QZ", false},
    {"POZYCJA_VAT", "R00031QZ", false},
    {"KONTO", "R00013QZ", false},
    {"SYMBOL", "R00027QZ", false},
    {"STAWKA_VAT", "R00026QZ", false},
    {"SYMBOL_REJ", "R00019QZ", false},
    {"KONTRAHENT", "R00015QZ", false},
    {"PRACOWNIK", "R00018QZ", false},
    {"RACHUNEK_BANKOWY", "R00001QZ", false},
    {"SRODEK", "R00025QZ", false},
    {"URZAD_SKARBOWY", "R00029QZ", false},
    {"UDZIALOWIEC", "D00008QZ", true},
    {"INNE_KART_NAGLOWEK", "R00011QZ", false},
    {"INNE_KART_POZYCJA", "R00012QZ", false},
};

// Shared failure path of writer and reader: the message travels as UTF-8 in a std::runtime_error.
// Because it does not return, switch cases that end in a call to it need no break.
[[noreturn]] void fail(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

} // namespace

// Field list of the one record that is described here and not by a catalogue table. It is built on
// the first call and lives as long as the program, so XmlRecordDef can hand out its address.
const db::TableDef& RozliczenieXmlDef()
{
    static const db::TableDef def = [] {
        db::TableDef d;
        d.name = QStringLiteral("ROZLICZENIE");
        using T = db::FieldType;
        // The sizes matter on import: XmlValueFromText cuts a KONTO value to 20 characters and a
        // NUMERDOW value to 30.
        d.fields = {{QStringLiteral("IDROZR"), T::Integer, 0, false},
                    {QStringLiteral("KONTO"), T::String, 20, false},
                    {QStringLiteral("STRONA"), T::String, 1, false},
                    {QStringLiteral("NUMERDOW"), T::String, 30, false},
                    {QStringLiteral("DATADOW"), T::Date, 0, false},
                    {QStringLiteral("KWOTA"), T::Float, 0, false},
                    {QStringLiteral("KWOTAWAL"), T::Float, 0, false}};
        return d;
    }();
    return def;
}

// Looks the element up in a map filled once from kRecords plus ROZLICZENIE. The match is
// case-sensitive, and an unknown element gives nullptr, which the caller has to test for.
const db::TableDef* XmlRecordDef(const QString& recordElement)
{
    // The map holds pointers into the catalogues, not copies, so the table definitions must stay
    // in place after the first call.
    static const QHash<QString, const db::TableDef*> defs = [] {
        QHash<QString, const db::TableDef*> h;
        for (const RecordTable& r : kRecords) {
            const db::Schema& s = r.global ? GlobalCatalogue() : YearCatalogue();
            h.insert(QLatin1String(r.element), s.table(QLatin1String(r.table)));
        }
        h.insert(QStringLiteral("ROZLICZENIE"), &RozliczenieXmlDef());
        return h;
    }();
    return defs.value(recordElement, nullptr);
}

// Writes a number with a decimal comma and at most 15 significant digits: 1234.5 gives "1234,5"
// and 1.5e-7 gives "1,5E-7". appendNumber builds the same form straight into the byte buffer, so a
// change here belongs there too.
QString XmlNumberText(double value)
{
    // Negative zero also compares equal to 0, so it comes out as "0" and not "-0".
    if (value == 0) return QStringLiteral("0");
    // Fifteen digits hide binary rounding noise: 0.1 + 0.2 prints as 0.3, where 17 digits would
    // show 0.30000000000000004.
    QString s = QString::number(value, 'g', 15);
    const qsizetype e = s.indexOf(u'e');
    if (e >= 0) {
        // 1E20, 1E-5: the exponent without its sign for positive powers and without leading zeros.
        const int exponent = s.mid(e + 1).toInt();
        // For 1.5e-07 the part before the "e" is "1.5" and the exponent parses to -7, which gives
        // "1.5E-7" before the comma replaces the point.
        s = s.left(e) + QStringLiteral("E") + QString::number(exponent);
    }
    s.replace(u'.', u',');
    return s;
}

// Turns a stored value into file text by the field's type. Null becomes the empty string, which
// XmlValueFromText reads back as null. storedField does the same work directly from a statement,
// so the two must agree on each form.
QString XmlValueText(const db::FieldDef& field, const QVariant& stored, bool emptyZeroDay)
{
    if (stored.isNull() || !stored.isValid()) return QString();
    switch (field.type) {
    case db::FieldType::Integer:
    case db::FieldType::SmallInt:
    case db::FieldType::LargeInt:
        return QString::number(stored.toLongLong());
    case db::FieldType::Logical:
        return stored.toLongLong() != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case db::FieldType::Float:
    case db::FieldType::Money:
        return XmlNumberText(stored.toDouble());
    case db::FieldType::Date:
    case db::FieldType::DateTime: {
        const QDateTime dt = db::dateTimeFromStorage(stored.toString());
        if (!dt.isValid()) return QString();
        // With emptyZeroDay set, the zero day counts as "no date" and is written like a null;
        // without it the day is written out as 30-12-1899.
        if (emptyZeroDay && dt.date() == kZeroDay) return QString();
        QString s = dt.date().toString(QStringLiteral("dd-MM-yyyy"));
        // Midnight is left out, and nothing is lost by it: the reader fills a missing time with
        // 00:00:00.
        if (field.type == db::FieldType::DateTime && dt.time() != QTime(0, 0))
            s += QLatin1Char(' ') + dt.time().toString(QStringLiteral("HH:mm:ss"));
        return s;
    }
    default:
        return stored.toString();
    }
}

// Inverse of XmlValueText. False means the text does not fit the field's type, and stored is then
// null. Empty text is accepted for every type and also gives null, so a caller must look at the
// result to tell the two apart.
bool XmlValueFromText(const db::FieldDef& field, const QString& text, QVariant& stored)
{
    stored = QVariant();
    if (text.isEmpty()) return true;
    bool ok = true;
    switch (field.type) {
    case db::FieldType::Integer:
    case db::FieldType::SmallInt:
    case db::FieldType::LargeInt: {
        const qint64 v = text.trimmed().toLongLong(&ok);
        // The text is parsed as 64-bit, so 3000000000 parses well and is refused here for Integer
        // and SmallInt. Both types share the 32-bit range; LargeInt keeps the full one.
        if (ok && field.type != db::FieldType::LargeInt && (v < INT32_MIN || v > INT32_MAX)) ok = false;
        if (ok) stored = v;
        return ok;
    }
    case db::FieldType::Logical:
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            stored = qint64(1);
        else if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            stored = qint64(0);
        else
            return false;
        return true;
    case db::FieldType::Float:
    case db::FieldType::Money: {
        QString t = text.trimmed();
        // A value written with a point is accepted as well, since only commas are replaced before
        // the conversion.
        t.replace(u',', u'.');
        const double v = t.toDouble(&ok);
        if (ok && !std::isfinite(v)) ok = false;
        if (ok) stored = v;
        return ok;
    }
    case db::FieldType::Date:
    case db::FieldType::DateTime: {
        // "dd-mm-yyyy" or "dd-mm-yyyy hh:mm:ss", taken apart by position.
        const QString t = text.trimmed();
        // Settles the length first, because the checks below index fixed positions. Only the 10
        // character date and the 19 character date with time pass.
        if (t.size() != 10 && t.size() != 19) return false;
        // Reads len digits starting at from. Only ASCII digits pass, so signs and blanks that a
        // general number parser might allow are refused.
        const auto num = [&t](int from, int len, int& out) {
            out = 0;
            for (int i = from; i < from + len; ++i) {
                const char16_t c = t.at(i).unicode();
                if (c < u'0' || c > u'9') return false;
                out = out * 10 + (c - u'0');
            }
            return true;
        };
        int d = 0, mo = 0, y = 0, h = 0, mi = 0, se = 0;
        if (t.at(2) != u'-' || t.at(5) != u'-' || !num(0, 2, d) || !num(3, 2, mo) || !num(6, 4, y))
            return false;
        if (t.size() == 19 && (t.at(10) != u' ' || t.at(13) != u':' || t.at(16) != u':' || !num(11, 2, h) ||
                               !num(14, 2, mi) || !num(17, 2, se)))
            return false;
        // The digits alone would let 31-02-2024 through; the calendar check stops it. For a bare
        // date h, mi and se are still 0, which is a valid time.
        if (!QDate::isValid(y, mo, d) || !QTime::isValid(h, mi, se)) return false;
        char buf[64];
        // Storage form with the year first and the time present for Date fields too: "31-12-2023"
        // becomes "2023-12-31 00:00:00".
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, se);
        stored = QString::fromLatin1(buf);
        return true;
    }
    default:
        // Text is not trimmed, and text longer than the field is cut without an error. A size of 0
        // means no limit.
        stored = field.size > 0 ? text.left(field.size) : text;
        return true;
    }
}

// Gives -1 for text that is not a whole number and for negative numbers, so any result from 0 up
// is a real build number.
qint64 XmlBuildNumber(const QString& text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok && n >= 0 ? n : -1;
}

// ---- writer ------------------------------------------------------------------------

TXmlWymianaWriter::TXmlWymianaWriter(QIODevice& out) : out_(out)
{
    // 64 KiB is also the size at which the put methods flush, so the device gets few large writes
    // instead of one for each tag.
    buffer_.reserve(1 << 16);
}

TXmlWymianaWriter::~TXmlWymianaWriter() = default;

void TXmlWymianaWriter::putAscii(const char* text)
{
    buffer_.append(text);
    if (buffer_.size() >= (1 << 16)) flush();
}

void TXmlWymianaWriter::put(const QString& text)
{
    buffer_.append(text.toUtf8());
    if (buffer_.size() >= (1 << 16)) flush();
}

// Hands the whole buffer to the device. The buffer is emptied only after a complete write; a short
// write or an error throws with the device's message.
void TXmlWymianaWriter::flush()
{
    if (buffer_.isEmpty()) return;
    if (out_.write(buffer_) != buffer_.size()) fail(out_.errorString());
    buffer_.clear();
}

QString TXmlWymianaWriter::escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case u'"':
            out += QLatin1String("&#34;");
            break;
        case u'&':
            out += QLatin1String("&#38;");
            break;
        case u'\'':
            out += QLatin1String("&#39;");
            break;
        case u'<':
            out += QLatin1String("&#60;");
            break;
        case u'>':
            out += QLatin1String("&#62;");
            break;
        case u'\r':
            // A CR LF pair stays one line break; a lone CR is one too.
            out += QLatin1String("\r\n");
            // Steps over the LF of a pair, which would otherwise give a second line break.
            if (i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
            break;
        case u'\n':
            out += QLatin1String("\r\n");
            break;
        case u'\t':
            out += c;
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF) break;
            if (c.isHighSurrogate()) {
                // A character beyond U+FFFF is two code units and is copied as a pair. A half
                // without its partner has no valid UTF-8 form and is dropped, here or in the low
                // surrogate test below.
                if (i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                    out += c;
                    out += text.at(++i);
                }
                break;
            }
            if (c.isLowSurrogate()) break;
            out += c;
        }
    }
    return out;
}

void TXmlWymianaWriter::declaration()
{
    putAscii("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
}

void TXmlWymianaWriter::styleSheet(const QString& href)
{
    put(QStringLiteral("<?xml-stylesheet type=\"text/xsl\" href=\"") + escaped(href) +
        QStringLiteral("\"?>\r\n"));
}

// Opens an element. NUMER is written only for numbers above 0, so 0 means "no number". The name
// goes out unescaped and must be a valid element name; each call needs a matching end() with the
// same name, as no stack of open elements is kept here.
void TXmlWymianaWriter::start(const char* name, int numer, bool noImport)
{
    buffer_.append('<');
    buffer_.append(name);
    if (numer > 0) {
        buffer_.append(" NUMER=\"");
        buffer_.append(QByteArray::number(numer));
        buffer_.append('"');
    }
    if (noImport) buffer_.append(" NOIMPORT=\"1\"");
    buffer_.append('>');
    if (buffer_.size() >= (1 << 16)) flush();
}

void TXmlWymianaWriter::startWithAttribute(const char* name, const char* attribute, const QString& value)
{
    buffer_.append('<');
    buffer_.append(name);
    buffer_.append(' ');
    buffer_.append(attribute);
    buffer_.append("=\"");
    put(escaped(value));
    putAscii("\">");
}

void TXmlWymianaWriter::end(const char* name)
{
    buffer_.append("</");
    buffer_.append(name);
    buffer_.append('>');
    if (buffer_.size() >= (1 << 16)) flush();
}

// Writes a whole element at once. Empty text still gives the tag pair, so the field is present in
// the file and reads back as null.
void TXmlWymianaWriter::field(const QString& name, const QString& text)
{
    // The name is converted to Latin-1 and not escaped, so it should hold plain ASCII such as the
    // catalogue's field names.
    const QByteArray n = name.toLatin1();
    buffer_.append('<');
    buffer_.append(n);
    buffer_.append('>');
    if (!text.isEmpty()) buffer_.append(escaped(text).toUtf8());
    buffer_.append("</");
    buffer_.append(n);
    buffer_.append('>');
    if (buffer_.size() >= (1 << 16)) flush();
}

namespace {

// The five characters as references, controls but tab, LF and CR left out, a line
// break as CR LF; UTF-8 passes byte by byte (the bytes of a multi-byte character
// are never below 0x80), except the two non-characters U+FFFE and U+FFFF.
void appendEscaped(QByteArray& out, std::string_view in)
{
    for (size_t i = 0; i < in.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(in[i]);
        switch (c) {
        case '"':
            out.append("&#34;");
            break;
        case '&':
            out.append("&#38;");
            break;
        case '\'':
            out.append("&#39;");
            break;
        case '<':
            out.append("&#60;");
            break;
        case '>':
            out.append("&#62;");
            break;
        case '\r':
            out.append("\r\n");
            if (i + 1 < in.size() && in[i + 1] == '\n') ++i;
            break;
        case '\n':
            out.append("\r\n");
            break;
        case '\t':
            out.append('\t');
            break;
        default:
            if (c < 0x20) break;
            // U+FFFE and U+FFFF are the byte triples EF BF BE and EF BF BF. The length test keeps
            // the look-ahead inside the view.
            if (c == 0xEF && i + 2 < in.size() && static_cast<unsigned char>(in[i + 1]) == 0xBF &&
                (static_cast<unsigned char>(in[i + 2]) == 0xBE ||
                 static_cast<unsigned char>(in[i + 2]) == 0xBF)) {
                // Skips two bytes; the loop's own step passes the third.
                i += 2;
                break;
            }
            out.append(char(c));
        }
    }
}

// Byte version of XmlNumberText. It rewrites the printf form while copying: "1e+20" becomes "1E20"
// and "1.5e-07" becomes "1,5E-7".
void appendNumber(QByteArray& out, double value)
{
    if (value == 0) {
        out.append('0');
        return;
    }
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    for (char* p = buf; *p; ++p) {
        if (*p == '.') {
            out.append(',');
        } else if (*p == 'e') {
            // 1E20, 1E-5: no "+" and no leading zeros in the exponent.
            out.append('E');
            ++p;
            if (*p == '-') out.append('-');
            if (*p == '-' || *p == '+') ++p;
            // Stops before the last digit, so an exponent made of zeros would keep one of them.
            while (*p == '0' && p[1])
                ++p;
            out.append(p);
            break;
        } else {
            out.append(*p);
        }
    }
}

} // namespace

// Export path for a column of the current row: it appends to the buffer without building QString
// or QVariant values. The name arrives already encoded, and the closing tag is written for a null
// or skipped value too.
void TXmlWymianaWriter::storedField(const QByteArray& name, const db::FieldDef& field,
                                    const db::Statement& st, int column, bool emptyZeroDay)
{
    buffer_.append('<');
    buffer_.append(name);
    buffer_.append('>');
    if (!st.isNull(column)) {
        switch (field.type) {
        case db::FieldType::Integer:
        case db::FieldType::SmallInt:
        case db::FieldType::LargeInt:
            buffer_.append(QByteArray::number(st.int64(column)));
            break;
        case db::FieldType::Logical:
            buffer_.append(st.int64(column) != 0 ? "True" : "False");
            break;
        case db::FieldType::Float:
        case db::FieldType::Money:
            appendNumber(buffer_, st.real(column));
            break;
        case db::FieldType::Date:
        case db::FieldType::DateTime: {
            const std::string_view v = st.utf8(column);
            // Text too short for a date leaves the element empty; the break leaves only the
            // switch.
            if (v.size() < 10) break;
            if (emptyZeroDay && v.substr(0, 10) == "1899-12-30") break;
            // The date is cut out by position and not parsed, so the column must hold the storage
            // form: "2023-12-31" gives "31", "12" and "2023" from offsets 8, 5 and 0.
            buffer_.append(v.data() + 8, 2);
            buffer_.append('-');
            buffer_.append(v.data() + 5, 2);
            buffer_.append('-');
            buffer_.append(v.data(), 4);
            if (field.type == db::FieldType::DateTime && v.size() >= 19 && v.substr(11, 8) != "00:00:00") {
                buffer_.append(' ');
                buffer_.append(v.data() + 11, 8);
            }
            break;
        }
        default:
            appendEscaped(buffer_, st.utf8(column));
        }
    }
    buffer_.append("</");
    buffer_.append(name);
    buffer_.append('>');
    if (buffer_.size() >= (1 << 16)) flush();
}

// Must be the last call: the other methods flush only at 64 KiB, and the destructor writes
// nothing, so the end of the file would stay in the buffer.
void TXmlWymianaWriter::finish()
{
    putAscii("\r\n");
    flush();
}

// ---- reader ------------------------------------------------------------------------

struct TXmlWymianaReader::Impl
{
    QIODevice& in;
    QXmlStreamReader xml;
    qint64 fed = 0;         // bytes handed to the parser
    qint64 atLastToken = 0; // bytes handed when the last token came
    bool atEnd = false;
    bool seenStart = false;
    QString name;
    QXmlStreamAttributes attributes;

    explicit Impl(QIODevice& device) : in(device) {}

    static QString refusal(const QString& why)
    {
        return QStringLiteral("Plik nie jest poprawnym plikiem wymiany XML: ") + why;
    }

    // The next token; the file is fed in pieces, and a token that needs more than
    // kMaxPendingBytes of the file (a value of absurd size) is refused.
    QXmlStreamReader::TokenType readToken()
    {
        for (;;) {
            const QXmlStreamReader::TokenType t = xml.readNext();
            // Each token moves the mark, so the size limit below applies to the bytes read since
            // the last token and not to the whole file.
            if (t != QXmlStreamReader::Invalid) {
                atLastToken = fed;
                return t;
            }
            // A premature end only means that the parser needs more bytes, which is also how the
            // first piece gets read. Any other error is final and is reported with its line.
            if (xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
                fail(refusal(xml.errorString() + QStringLiteral(" (wiersz %1)").arg(xml.lineNumber())));
            if (in.atEnd()) fail(refusal(QStringLiteral("plik jest niekompletny.")));
            if (fed - atLastToken > kMaxPendingBytes)
                fail(refusal(QStringLiteral("wartość w pliku przekracza dopuszczalny rozmiar.")));
            const QByteArray chunk = in.read(1 << 16);
            // An empty read before the end of the device is a read error, not the end of the file.
            if (chunk.isEmpty() && !in.atEnd()) fail(refusal(in.errorString()));
            fed += chunk.size();
            xml.addData(chunk);
        }
    }
};

TXmlWymianaReader::TXmlWymianaReader(QIODevice& in) : d_(std::make_unique<Impl>(in))
{
    // Never expand an entity, whatever the file declares (a DTD is refused anyway).
    d_->xml.setEntityExpansionLimit(0);
    d_->xml.setNamespaceProcessing(false);
}

TXmlWymianaReader::~TXmlWymianaReader() = default;

// Moves to the next start or end of an element and passes over what lies between. It sets name()
// on both, but attributes on a start only, so after an end they are still those of the last
// element opened.
TXmlWymianaReader::Token TXmlWymianaReader::next()
{
    // Once the end is reached, further calls repeat it without asking the parser again.
    if (d_->atEnd) return Token::EndDocument;
    for (;;) {
        switch (d_->readToken()) {
        case QXmlStreamReader::StartDocument: {
            const QString enc = d_->xml.documentEncoding().toString();
            // A file that declares no encoding passes; a declared one must be UTF-8 in any letter
            // case.
            if (!enc.isEmpty() && enc.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0)
                fail(Impl::refusal(QStringLiteral("kodowanie %1 zamiast UTF-8.").arg(enc)));
            break;
        }
        case QXmlStreamReader::DTD:
            fail(Impl::refusal(QStringLiteral("plik zawiera deklarację DTD.")));
        case QXmlStreamReader::EntityReference:
            fail(Impl::refusal(QStringLiteral("plik zawiera odwołania do encji.")));
        case QXmlStreamReader::StartElement:
            // Counts open elements together with readText, which takes the end tag itself. Depth
            // kMaxDepth is still allowed, one more is refused.
            if (++depth_ > kMaxDepth)
                fail(Impl::refusal(QStringLiteral("zbyt głębokie zagnieżdżenie elementów.")));
            d_->seenStart = true;
            d_->name = d_->xml.name().toString();
            d_->attributes = d_->xml.attributes();
            return Token::StartElement;
        case QXmlStreamReader::EndElement:
            --depth_;
            d_->name = d_->xml.name().toString();
            return Token::EndElement;
        case QXmlStreamReader::EndDocument:
            d_->atEnd = true;
            return Token::EndDocument;
        default:
            break; // texts between elements, comments, processing instructions
        }
    }
}

QString TXmlWymianaReader::name() const
{
    return d_->name;
}

// A missing attribute and an empty one both read as empty text; hasAttribute tells them apart.
QString TXmlWymianaReader::attribute(const QString& name) const
{
    return d_->attributes.value(name).toString();
}

bool TXmlWymianaReader::hasAttribute(const QString& name) const
{
    return d_->attributes.hasAttribute(name);
}

// Call it right after the StartElement of a field. It collects the text and consumes the field's
// end tag, so the following next() gives what comes after the field. name() still holds the
// field's name.
QString TXmlWymianaReader::readText()
{
    QString text;
    for (;;) {
        switch (d_->readToken()) {
        case QXmlStreamReader::Characters:
            // One value can arrive in several pieces, for example around a comment or a CDATA
            // section, so they are joined.
            text += d_->xml.text();
            // The limit in readToken starts anew with each token; this one bounds the sum of the
            // pieces.
            if (text.size() > kMaxPendingBytes)
                fail(Impl::refusal(QStringLiteral("wartość w pliku przekracza dopuszczalny rozmiar.")));
            break;
        case QXmlStreamReader::EndElement:
            --depth_;
            // A line break in a value is CR LF in the file; the parser hands LF.
            return text;
        case QXmlStreamReader::StartElement:
            fail(Impl::refusal(QStringLiteral("pole %1 zawiera elementy.").arg(d_->name)));
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            fail(Impl::refusal(QStringLiteral("plik zawiera odwołania do encji.")));
        default:
            break;
        }
    }
}

// Passes over the element just opened with all its content. Call it right after its StartElement,
// and take name and attributes first, as next() overwrites them.
void TXmlWymianaReader::skip()
{
    // Starts at 1 for the element already open. In <A><B/></A>, called after A, the level goes to
    // 2 and back to 1 at B, then to 0 at the end of A.
    int level = 1;
    while (level > 0) {
        const Token t = next();
        if (t == Token::StartElement) ++level;
        if (t == Token::EndElement) --level;
        if (t == Token::EndDocument) fail(Impl::refusal(QStringLiteral("plik jest niekompletny.")));
    }
}
