// The table catalogue of the three data locations. Each table is one line of a
// compact notation, close to the way the layouts are written down, parsed once
// on first use into db::TableDef. Keys: "ID" where the table has one; parameter
// tables by PARNAME; declarations by the period (and owner) that identifies them.
// Orders on an ID key are served by the key itself and get no index of their own.
// Declaration tables hold only their identifying fields and the positions the
// shell's own statements read; each grows when its declaration is built.
#include "app/TableCatalogue.h"

#include "app/IdCounters.h"
#include "app/UniqueOrders.h"
#include "platform/db/Database.h"
#include "platform/db/Sqlite.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace {

// One catalogue row before parsing. The table arrays fill it by position, so the order of these
// members must match the order of the literals in each row. buildSchema passes a row on to
// CatalogueTable, which does the checking; nothing is checked here. The pointers refer to string
// literals, which live as long as the program, so a row owns nothing.
struct TableSpec
{
    // Checked with db::isSafeIdentifier before the rest of the row is parsed, and quoted in the
    // message of each refusal.
    const char* name;
    // Key fields in key order, separated by semicolons, as in "ROK_ID;MIESIAC_ID". An empty string
    // is accepted and declares a table without a key, which the one-row tables with a possibly
    // empty date rely on.
    const char* key;
    // Orders are separated by commas and the fields of one order by semicolons, with an optional
    // word "polish" behind them, as in "NAZWA polish". A space ends the field list, so "SYMBOL;
    // NUMER" would be read as the list "SYMBOL;" followed by an unknown word and refused.
    const char* orders;
    // Items separated by commas, each a name and a type, with a length as third word for the type
    // string. The name may be a numbered range. The sequence written here is the sequence of the
    // fields in the parsed definition.
    const char* fields;
    // The default is an empty literal and not null, because buildSchema looks at its first
    // character to decide whether there is anything to append.
    const char* moreFields = ""; // after a layout shared with other tables
};

// ---- notation ----------------------------------------------------------------

[[noreturn]] void notationError(const QString& table, const QString& what)
{
    // A bad row is a mistake in the program's own tables, hence a logic_error that stops the
    // parsing instead of a result to be tested. Because the function does not return, callers may
    // use what they have just tested, such as a field pointer, without an else branch. The text is
    // handed over as UTF-8, which keeps the Polish letters.
    throw std::logic_error(QStringLiteral("Katalog tabel, %1: %2").arg(table, what).toStdString());
}

// Looks the word up exactly as written, so "Float" is not found while "float" is. On false the
// caller's variable keeps its value; CatalogueTable then refuses the field, so that leftover value
// is not used.
bool typeFromName(const QString& name, db::FieldType& type)
{
    // Built once and kept, as the lookup runs for each item of each table. A new type word needs a
    // row here; if the type takes a length, the length check in CatalogueTable, which knows only
    // String, has to learn it as well.
    static const QList<QPair<QString, db::FieldType>> kTypes = {
        {QStringLiteral("string"), db::FieldType::String},
        {QStringLiteral("integer"), db::FieldType::Integer},
        {QStringLiteral("smallint"), db::FieldType::SmallInt},
        {QStringLiteral("largeint"), db::FieldType::LargeInt},
        {QStringLiteral("float"), db::FieldType::Float},
        {QStringLiteral("money"), db::FieldType::Money},
        {QStringLiteral("logical"), db::FieldType::Logical},
        {QStringLiteral("date"), db::FieldType::Date},
        {QStringLiteral("date-time"), db::FieldType::DateTime},
        {QStringLiteral("memo"), db::FieldType::Memo},
        {QStringLiteral("blob"), db::FieldType::Blob},
    };
    // A linear search is enough for a list this short that is read while the catalogues are built.
    for (const auto& [n, t] : kTypes) {
        if (n == name) {
            type = t;
            return true;
        }
    }
    return false;
}

// "Poz_19..Poz_65" → Poz_19, Poz_20, …, Poz_65; a plain name stands for itself.
QStringList expandNames(const QString& table, const QString& spec)
{
    // The first pair of dots decides whether this is a range. Without it the text is returned
    // unchecked as one name, and CatalogueTable judges whether it is a usable identifier.
    const qsizetype dots = spec.indexOf(QLatin1String(".."));
    if (dots < 0) return {spec};
    // The prefix is matched lazily and the digits must reach the end, so the number is the last
    // run of digits. "POZ_90_1" splits into "POZ_90_" and 1, which lets "POZ_90_1..POZ_90_3" give
    // the three boxes of position 90. A name such as "Poz_4Z" does not end in a digit and
    // therefore cannot bound a range.
    static const QRegularExpression kNumbered(QStringLiteral("^(.*?)(\\d+)$"));
    // The left side is taken up to the dots and the right side from two characters after them, so
    // neither part contains a dot of the separator.
    const auto from = kNumbered.match(spec.left(dots));
    // Both ends need a number and the same prefix, compared with regard to case: "POZ_1..Poz_9" is
    // refused, as is an end without digits.
    const auto to = kNumbered.match(spec.mid(dots + 2));
    if (!from.hasMatch() || !to.hasMatch() || from.captured(1) != to.captured(1))
        notationError(table, QStringLiteral("zły zakres pól \"%1\"").arg(spec));
    // The digits are read as a number, so leading zeros are lost: a range written with "01" would
    // produce names ending in "1".
    const int first = from.captured(2).toInt();
    const int last = to.captured(2).toInt();
    // A range must have at least two members. An end equal to the start is refused too, so
    // "POZ_5..POZ_5" has to be written as plain "POZ_5".
    if (last <= first) notationError(table, QStringLiteral("pusty zakres pól \"%1\"").arg(spec));
    QStringList names;
    // Both ends are included: "Poz_67_1..Poz_67_2" gives exactly the two columns Poz_67_1 and
    // Poz_67_2.
    for (int n = first; n <= last; ++n)
        names << from.captured(1) + QString::number(n);
    return names;
}

// Splits a key or the field part of an order. Names are only trimmed here; whether they exist and
// are distinct is decided by the lambda "declared" in CatalogueTable.
QStringList fieldList(const QString& text)
{
    QStringList names;
    // Empty parts are dropped, so an empty text gives an empty list and a trailing semicolon does
    // no harm. For a key the empty list means "no key", for an order it is refused later.
    for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        names << part.trimmed();
    return names;
}

} // namespace

// Parses one table in a fixed sequence: name, fields, key, orders. The fields must come first
// because key and orders are resolved against them. It either returns a complete definition or
// throws through notationError, so no half-read table reaches a schema. It lies outside the
// unnamed namespace and takes plain strings, so a caller need not have a TableSpec.
db::TableDef CatalogueTable(const QString& name, const QString& key, const QString& orders,
                            const QString& fields)
{
    db::TableDef def;
    def.name = name;
    // The message quotes the rejected name itself, as there is no other way yet to say which table
    // is meant.
    if (!db::isSafeIdentifier(name)) notationError(name, QStringLiteral("niedozwolona nazwa tabeli"));

    // Holds names in upper case, because SQLite compares column names without regard to ASCII
    // case: Poz_4 and POZ_4 could not stand side by side in one table.
    QSet<QString> seen;
    // The whole field text is split at commas before anything else, which is why the shared
    // layouts can be glued together as text. Empty items are skipped; an item consisting only of
    // spaces is not empty and fails the test below.
    for (const QString& item : fields.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Simplified first, so line breaks of the literals and doubled spaces do not produce empty
        // words: " POZ_5  string 4" becomes three words.
        const QStringList words = item.simplified().split(QLatin1Char(' '));
        // The starting value is a placeholder; it is either overwritten by typeFromName or left
        // behind by the refusal.
        db::FieldType type = db::FieldType::String;
        // The count is tested first, so the second word is not touched in an item that has only
        // one. A missing comma between two glued layouts usually ends here, because the last type
        // of the first layout and the first name of the second run together into an unknown type
        // word.
        if (words.size() < 2 || !typeFromName(words.at(1), type))
            notationError(name, QStringLiteral("zły opis pola \"%1\"").arg(item.trimmed()));
        int size = 0;
        // Text fields must have exactly three words with a positive whole number as the third.
        // "POZ_1 string", "POZ_1 string x" and "POZ_1 string 0" all leave either ok false or the
        // size at zero and are refused.
        if (type == db::FieldType::String) {
            bool ok = false;
            size = words.size() == 3 ? words.at(2).toInt(&ok) : 0;
            if (!ok || size <= 0)
                notationError(name, QStringLiteral("pole tekstowe bez długości \"%1\"").arg(item.trimmed()));
        } else if (words.size() != 2) {
            // A type without a length must not carry a third word: "KWOTA float 8" is refused
            // rather than having the 8 silently dropped.
            notationError(name, QStringLiteral("zły opis pola \"%1\"").arg(item.trimmed()));
        }
        // A range gives each of its members the same type and length, so "POZ_9..POZ_12 string
        // 255" declares four text fields of 255. A plain name passes through the same loop once.
        for (const QString& fieldName : expandNames(name, words.at(0))) {
            if (!db::isSafeIdentifier(fieldName))
                notationError(name, QStringLiteral("niedozwolona nazwa pola \"%1\"").arg(fieldName));
            // Repeats are refused across the whole row, including those arising from a range or
            // from a second layout. "POZ_57..POZ_63" would fail in a table that already lists
            // POZ_62 by itself.
            if (seen.contains(fieldName.toUpper()))
                notationError(name, QStringLiteral("pole %1 powtórzone").arg(fieldName));
            seen.insert(fieldName.toUpper());
            def.fields.append({fieldName, type, size, false});
        }
    }
    // Reached for a field text that is empty or holds nothing but commas.
    if (def.fields.isEmpty()) notationError(name, QStringLiteral("tabela bez pól"));

    // Names as the fields spell them, so that the file and the catalogue agree.
    auto declared = [&](const QStringList& names, const QString& what) {
        // Keeps the written sequence, since the order of fields in a key or an index decides which
        // searches it can serve.
        QStringList result;
        for (const QString& n : names) {
            // The pointer leads into the definition's own field list. That list is complete at
            // this point and no longer grows, so the pointer stays good for the rest of the round.
            const db::FieldDef* f = def.field(n);
            if (!f) notationError(name, QStringLiteral("%1: brak pola %2").arg(what, n));
            // Compared after the lookup, by the spelling of the field itself, so two ways of
            // writing the same field in one key still count as a repeat.
            if (result.contains(f->name))
                notationError(name, QStringLiteral("%1: pole %2 powtórzone").arg(what, n));
            result << f->name;
        }
        return result;
    };
    // An empty key is not an error here, unlike an order without fields further down.
    def.primaryKey = declared(fieldList(key), QStringLiteral("klucz"));

    // An empty orders text gives no rounds, and the table then has no index besides its key.
    for (const QString& order : orders.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QStringList words = order.simplified().split(QLatin1Char(' '));
        db::IndexDef index;
        // The word "polish" only sets the flag on the index; what it changes in sorting is up to
        // the code that creates the index. Any other second word, or a third one, is refused.
        if (words.size() == 2 && words.at(1) == QLatin1String("polish"))
            index.polish = true;
        else if (words.size() != 1)
            notationError(name, QStringLiteral("zły opis porządku \"%1\"").arg(order.trimmed()));
        // The first word is the complete field list: "DATAKS;SYMBOL;NUMERLICZBA" gives three
        // fields, in that sequence.
        index.fields = declared(fieldList(words.at(0)), QStringLiteral("porządek"));
        // Catches an order written as a lone semicolon or as spaces, for which the list of names
        // comes out empty.
        if (index.fields.isEmpty()) notationError(name, QStringLiteral("porządek bez pól"));
        // The name follows from the fields alone: "SYMBOL;NUMER" becomes SYMBOL_NUMER. The polish
        // flag is not part of it, so the same fields cannot be declared both with and without the
        // flag.
        index.name = index.fields.join(QLatin1Char('_'));
        // Checked before the index is appended, otherwise it would find itself.
        if (def.index(index.name))
            notationError(name, QStringLiteral("porządek %1 powtórzony").arg(index.name));
        def.indexes.append(index);
    }
    return def;
}

namespace {

// Turns one array of rows into the schema of a location. The count is passed separately because
// the array arrives as a pointer. The first bad row ends the whole build with an exception, so a
// schema is either complete or not there at all.
db::Schema buildSchema(const TableSpec* specs, size_t count)
{
    // The three locations carry one common version number, so a change to a table in one of them
    // raises the version of the others as well.
    db::Schema schema(kCatalogueVersion);
    for (size_t i = 0; i < count; ++i) {
        const TableSpec& s = specs[i];
        // The literals are read as UTF-8, like the names and keys below.
        QString fields = QString::fromUtf8(s.fields);
        // The separator is added here, so neither a shared layout at the end of "fields" nor one
        // in "moreFields" needs a comma at the seam. Without it the last type of one and the first
        // name of the other would merge into one word.
        if (*s.moreFields) fields += QStringLiteral(", ") + QString::fromUtf8(s.moreFields);
        schema.add(CatalogueTable(QString::fromUtf8(s.name), QString::fromUtf8(s.key),
                                  QString::fromUtf8(s.orders), fields));
    }
    return schema;
}

// ---- layouts shared by several tables ------------------------------------------

// Income-tax advances of an owner: one row per owner, year and month.
const char* const kPitKey = "IDWLASCICIELA;ROKID;MIESIACID";
// POZ_4 belongs to the identifying fields, so the layouts put behind this one must leave it out;
// naming it again would be refused as a repeated field. WERSJA is stored but is not in kPitKey,
// hence one row per owner, year and month whatever the version.
const char* const kPitIds =
    "IDWLASCICIELA integer, ROKID integer, MIESIACID integer, WERSJA integer, POZ_4 date";

// The stored PIT-5 forms of 2001, 2002 and 2003-2004: the positions their
// printouts read (marks as text, "T" for a mark set).
const char* const kPit2001Fields =
    "POZ_1 string 20, POZ_5 string 255, POZ_6 string 60, POZ_7 string 60, POZ_8 date, "
    "POZ_9..POZ_18 string 60, POZ_19..POZ_42 float, POZ_43 string 255, POZ_44..POZ_54 float, "
    "POZ_55 string 255, POZ_56 float, POZ_57 date, POZ_58..POZ_64 float, POZ_65..POZ_69 string 255, "
    "POZ_70..POZ_73 float, POZ_74..POZ_78 string 255, POZ_79..POZ_82 float, POZ_83..POZ_87 string 255, "
    "POZ_88 date, POZ_89 date, POZ_90_1..POZ_90_3 string 5, POZ_91 string 255, POZ_92..POZ_97 float, "
    "POZ_98..POZ_102 string 255, POZ_103 date, POZ_104 date, POZ_105_1..POZ_105_3 string 5, "
    "POZ_106 string 255, POZ_107..POZ_112 float, POZ_113..POZ_115 string 255, POZ_116..POZ_119 float, "
    "POZ_120..POZ_122 string 255, POZ_123..POZ_126 float, POZ_127..POZ_130 integer, "
    "POZ_131 string 255, POZ_132 string 255, POZ_133 date";
// Much like the 2001 layout, but the positions move: the first text among the amounts is POZ_42
// instead of POZ_43 and the date behind them POZ_56 instead of POZ_57. The same column name can
// therefore hold a date in one table and an amount in the other, and code written for one edition
// cannot be pointed at another.
const char* const kPit2002Fields =
    "POZ_1 string 20, POZ_5 string 255, POZ_6 string 60, POZ_7 string 60, POZ_8 date, "
    "POZ_9..POZ_18 string 60, POZ_19..POZ_41 float, POZ_42 string 255, POZ_43..POZ_53 float, "
    "POZ_54 string 255, POZ_55 float, POZ_56 date, POZ_57..POZ_63 float, POZ_64..POZ_67 string 255, "
    "POZ_68..POZ_72 float, POZ_73..POZ_76 string 255, POZ_77..POZ_81 float, POZ_82..POZ_87 string 255, "
    "POZ_88 date, POZ_89 date, POZ_90_1..POZ_90_3 string 5, POZ_91..POZ_97 float, "
    "POZ_98..POZ_103 string 255, POZ_104 date, POZ_105 date, POZ_106_1..POZ_106_3 string 5, "
    "POZ_107..POZ_113 float, POZ_114 string 255, POZ_115 string 255, POZ_116..POZ_120 float, "
    "POZ_121 string 255, POZ_122 string 255, POZ_123..POZ_127 float, POZ_128..POZ_130 integer, "
    "POZ_131 date";
// Here the text positions begin already at POZ_37 and POZ_39, with the amount POZ_38 between them,
// so the ranges are cut into short pieces. Each cut marks a change of type; merging two ranges
// over a text position would turn that position into a number.
const char* const kPit2003Fields =
    "POZ_1 string 20, POZ_5 string 255, POZ_6 string 60, POZ_7 string 60, POZ_8 date, "
    "POZ_9..POZ_18 string 60, POZ_19..POZ_36 float, POZ_37 string 255, POZ_38 float, POZ_39 string 255, "
    "POZ_40..POZ_50 float, POZ_51 string 255, POZ_52..POZ_56 float, POZ_57 string 255, "
    "POZ_58 string 255, POZ_59..POZ_65 float, POZ_66..POZ_69 string 255, POZ_70..POZ_74 float, "
    "POZ_75..POZ_78 string 255, POZ_79..POZ_83 float, POZ_84..POZ_89 string 255, POZ_90 date, "
    "POZ_91 date, POZ_92_1..POZ_92_3 string 5, POZ_93..POZ_99 float, POZ_100..POZ_105 string 255, "
    "POZ_106 date, POZ_107 date, POZ_108_1..POZ_108_3 string 5, POZ_109..POZ_115 float, "
    "POZ_116 string 255, POZ_117 string 255, POZ_118..POZ_122 float, POZ_123 string 255, "
    "POZ_124 string 255, POZ_125..POZ_132 float, POZ_133 date";

// PIT-5 from 2005 on: position 4 is the text "MM - YYYY", not a date.
const char* const kPit5Ids =
    "IDWLASCICIELA integer, ROKID integer, MIESIACID integer, WERSJA integer, POZ_4 string 20";
// POZ_62 and POZ_63 stand at the front, so the later ranges step around them: "POZ_57..POZ_61" is
// followed directly by "POZ_64..POZ_67". Closing that gap would declare the two twice and be
// refused. POZ_4 comes from kPit5Ids, as text.
const char* const kPit5Fields =
    "POZ_62 float, POZ_63 float, POZ_1 string 20, POZ_5 string 255, POZ_6 string 60, POZ_7 string 60, "
    "POZ_8 date, POZ_9..POZ_18 string 60, POZ_19..POZ_35 float, POZ_36 string 255, POZ_37 float, "
    "POZ_38 string 255, POZ_39..POZ_48 float, POZ_49 string 255, POZ_50..POZ_54 float, "
    "POZ_55 string 255, POZ_56 string 255, POZ_57..POZ_61 float, "
    "POZ_64..POZ_67 string 255, POZ_68..POZ_72 float, POZ_73..POZ_76 string 255, POZ_77..POZ_81 float, "
    "POZ_82..POZ_85 string 255, POZ_86..POZ_90 float, POZ_91..POZ_94 string 255, POZ_95..POZ_99 float, "
    "POZ_100..POZ_105 string 255, POZ_106 date, POZ_107 date, POZ_108_1 string 5, POZ_108_2 string 5, "
    "POZ_108_3 string 5, POZ_109..POZ_115 float, POZ_116..POZ_121 string 255, POZ_122 date, "
    "POZ_123 date, POZ_124_1 string 5, POZ_124_2 string 5, POZ_124_3 string 5, POZ_125..POZ_131 float, "
    "POZ_132 string 255, POZ_133 string 255, POZ_134..POZ_138 float, POZ_139 string 255, "
    "POZ_140 string 255, POZ_141..POZ_149 float";
// PIT-5L: the header as PIT-5's, the computation and the four business rows of nine.
const char* const kPit5LFields =
    "POZ_41 float, POZ_42 float, POZ_1 string 20, POZ_5 string 255, POZ_6 string 60, POZ_7 string 60, "
    "POZ_8 date, POZ_9..POZ_18 string 60, POZ_19..POZ_33 float, POZ_34 string 255, POZ_35 string 255, "
    "POZ_36..POZ_40 float, POZ_43..POZ_46 string 255, POZ_47..POZ_51 float, POZ_52..POZ_55 string 255, "
    "POZ_56..POZ_60 float, POZ_61..POZ_64 string 255, POZ_65..POZ_69 float, POZ_70..POZ_73 string 255, "
    "POZ_74..POZ_78 float, POZ_79..POZ_81 float";
// The PIT-5/A annex: six business rows of nine, six letting rows of seven.
const char* const kPit5AFields =
    "WERSJA integer, POZ_1 string 20, POZ_4 date, POZ_5 date, POZ_6 string 60, POZ_7 string 60, "
    "POZ_8 date, POZ_9..POZ_12 string 255, POZ_13..POZ_17 float, POZ_18..POZ_21 string 255, "
    "POZ_22..POZ_26 float, POZ_27..POZ_30 string 255, POZ_31..POZ_35 float, POZ_36..POZ_39 string 255, "
    "POZ_40..POZ_44 float, POZ_45..POZ_48 string 255, POZ_49..POZ_53 float, "
    "POZ_54..POZ_57 string 255, POZ_58..POZ_66 float, POZ_67 string 255, POZ_68 string 255, "
    "POZ_69..POZ_73 float, POZ_74 string 255, POZ_75 string 255, POZ_76..POZ_80 float, "
    "POZ_81 string 255, POZ_82 string 255, POZ_83..POZ_87 float, POZ_88 string 255, POZ_89 string 255, "
    "POZ_90..POZ_94 float, POZ_95 string 255, POZ_96 string 255, POZ_97..POZ_101 float, "
    "POZ_102 string 255, POZ_103 string 255, POZ_104..POZ_112 float";

// VAT-7, VAT-7K and VAT-7D: one row per period, a quarter named by its first month.
const char* const kVat7Key = "ROK_ID;MIESIAC_ID";
// OKRES is not in kVat7Key. As a quarter is stored under its first month, a monthly row for
// January and a quarterly row for the first quarter would both have MIESIAC_ID 1 and cannot exist
// together in one table.
const char* const kVat7Fields = "ROK_ID integer, MIESIAC_ID integer, OKRES string 1";
// The PDF-era VAT-7/VAT-7K editions: the header and the amount positions the
// computation writes and the totals derive (whole złoty in floating point).
const char* const kVat7v16Fields =
    "STAN string 50, WERSJA integer, TYP string 10, KOD_US string 4, POZ_1 string 13, POZ_4 string 2, POZ_5 "
    "string 4, POZ_6 string 200, POZ_7_1 logical, POZ_7_2 logical, "
    "POZ_8_1 logical, POZ_8_2 logical, POZ_9 string 255, POZ_10..POZ_59 float, POZ_60..POZ_63 logical, "
    "POZ_64_1 logical, POZ_64_2 logical, POZ_65_1 logical, POZ_65_2 logical, POZ_66_1 logical, POZ_66_2 logical, "
    "POZ_67_1 logical, POZ_67_2 logical, POZ_68 integer, POZ_73 date, "
    "DATAWYSYLKI date-time, WYSYLAJACY string 9, REFID string 50, STATUS integer, STATUS_OPIS string 200";
// Two more amounts than the layout before, up to POZ_61 instead of POZ_59, push the boxes from 60
// to 62. There are three two-answer questions here against four there, so behind them the shift
// shrinks to one: the integer moves from POZ_68 to POZ_69 and the date from POZ_73 to POZ_74.
const char* const kVat7v17Fields =
    "STAN string 50, WERSJA integer, TYP string 10, KOD_US string 4, POZ_1 string 13, POZ_4 string 2, POZ_5 "
    "string 4, POZ_6 string 200, POZ_7_1 logical, POZ_7_2 logical, "
    "POZ_8_1 logical, POZ_8_2 logical, POZ_9 string 255, POZ_10..POZ_61 float, POZ_62..POZ_65 logical, "
    "POZ_66_1 logical, POZ_66_2 logical, POZ_67_1 logical, POZ_67_2 logical, POZ_68_1 logical, POZ_68_2 logical, "
    "POZ_69 integer, POZ_74 date, "
    "DATAWYSYLKI date-time, WYSYLAJACY string 9, REFID string 50, STATUS integer, STATUS_OPIS string 200";
// From this layout on the columns are called P1, P4 and so on instead of POZ_1, POZ_4, so
// statements have to be written for the naming as well as for the numbers. Sending data and STAN
// keep the names they have in the older layouts.
const char* const kVat7v18Fields =
    "STAN string 50, WERSJA integer, TYP string 10, KOD_US string 4, P1 string 13, P4 string 2, P5 string 4, "
    "P6 string 200, P7_1 logical, P7_2 logical, P8_1 logical, "
    "P8_2 logical, P9 string 255, P10..P62 float, P63..P68 logical, P69_1 logical, P69_2 logical, P70_1 logical, "
    "P70_2 logical, P71_1 logical, P71_2 logical, P72..P75 string 255, P76 date, "
    "DATAWYSYLKI date-time, WYSYLAJACY string 9, REFID string 50, STATUS integer, STATUS_OPIS string 200";
// The amounts are the same P10 to P62 as in the layout above. Seven boxes and one question take
// eight numbers, where six boxes and three questions took nine, so the texts and the date lie one
// lower: P75 is the date here and a text there.
const char* const kVat7v20Fields =
    "STAN string 50, WERSJA integer, TYP string 10, KOD_US string 4, P1 string 13, P4 string 2, P5 string 4, "
    "P6 string 200, P7_1 logical, P7_2 logical, P8_1 logical, "
    "P8_2 logical, P9 string 255, P10..P62 float, P63..P69 logical, P70_1 logical, P70_2 logical, "
    "P71..P74 string 255, P75 date, "
    "DATAWYSYLKI date-time, WYSYLAJACY string 9, REFID string 50, STATUS integer, STATUS_OPIS string 200";

// The classic VAT-7/VAT-7K and VAT-7D editions (2008-2015): the header, the
// amounts in whole złoty, the boxes (a two-answer question is two logical
// columns _1 and _2), the contact and the date; VAT-7D adds the advances' page.
#define ZO_VAT7_NAGLOWEK                                                                                      \
    "Poz_1 string 13, Poz_4 string 2, Poz_5 string 4, Poz_6 string 200, Poz_7_1 logical, Poz_7_2 logical, " \
    "Poz_8_1 logical, Poz_8_2 logical, Poz_9 string 255"
// Begins with a comma, so that it can be put straight behind the header. Layouts without it start
// their amounts at Poz_10, the others at Poz_20.
#define ZO_VAT7_ADRES ", Poz_10..Poz_19 string 40"
// The columns are listed one by one because a range needs names that end in digits, and these end
// in Z. The Z also keeps them apart from the header: Poz_4 and Poz_4Z are two different columns of
// the same table. The leading comma lets the block stand at the end of a layout.
#define ZO_VAT7D_ZALICZKI                                                                                     \
    ", Poz_4Z float, Poz_5Z float, Poz_6Z float, Poz_7Z float, Poz_8Z float, Poz_9Z float, Poz_10Z float, " \
    "Poz_11Z float, Poz_12Z float, Poz_13Z float, Poz_14Z float, Poz_15_1Z logical, Poz_15_2Z logical, "   \
    "Poz_16Z float, Poz_17Z logical, Poz_18Z float, Poz_19Z logical"
// Made of adjacent literals which the compiler joins into one string, so each piece after the
// header must begin with its own comma. The contact texts are Poz_69, Poz_70 and Poz_72; number 71
// has no column.
const char* const kVat7V10Fields = ZO_VAT7_NAGLOWEK ZO_VAT7_ADRES
    ", Poz_20..Poz_62 float, Poz_63..Poz_66 logical, Poz_67_1..Poz_67_2 logical, Poz_68_1..Poz_68_2 logical, "
    "Poz_69 string 40, Poz_70 string 40, Poz_72 string 40, Poz_73 date";
// Three more amounts, up to Poz_65, and a fifth box move the positions behind them by four: the
// date goes from Poz_73 to Poz_77.
const char* const kVat7V11Fields = ZO_VAT7_NAGLOWEK ZO_VAT7_ADRES
    ", Poz_20..Poz_65 float, Poz_66..Poz_70 logical, Poz_71_1..Poz_71_2 logical, Poz_72_1..Poz_72_2 logical, "
    "Poz_73 string 40, Poz_74 string 40, Poz_76 string 40, Poz_77 date";
// The same amounts as above with four boxes instead of five, so everything from the questions on
// lies one lower and the date is Poz_76.
const char* const kVat7V12Fields = ZO_VAT7_NAGLOWEK ZO_VAT7_ADRES
    ", Poz_20..Poz_65 float, Poz_66..Poz_69 logical, Poz_70_1..Poz_70_2 logical, Poz_71_1..Poz_71_2 logical, "
    "Poz_72 string 40, Poz_73 string 40, Poz_75 string 40, Poz_76 date";
// Two further questions and the integer Poz_74 take three numbers between the earlier questions
// and the contact texts, which moves the date from Poz_76 to Poz_79.
const char* const kVat7V13Fields = ZO_VAT7_NAGLOWEK ZO_VAT7_ADRES
    ", Poz_20..Poz_65 float, Poz_66..Poz_69 logical, Poz_70_1..Poz_70_2 logical, Poz_71_1..Poz_71_2 logical, "
    "Poz_72_1..Poz_72_2 logical, Poz_73_1..Poz_73_2 logical, Poz_74 integer, Poz_75 string 40, "
    "Poz_76 string 40, Poz_78 string 40, Poz_79 date";
// Without the address block the numbering drops by ten throughout: Poz_20 to Poz_65 become Poz_10
// to Poz_55, still 46 amounts, and the date goes from Poz_79 to Poz_69.
const char* const kVat7V14Fields = ZO_VAT7_NAGLOWEK
    ", Poz_10..Poz_55 float, Poz_56..Poz_59 logical, Poz_60_1..Poz_60_2 logical, Poz_61_1..Poz_61_2 logical, "
    "Poz_62_1..Poz_62_2 logical, Poz_63_1..Poz_63_2 logical, Poz_64 integer, Poz_65 string 40, "
    "Poz_66 string 40, Poz_68 string 40, Poz_69 date";
// Three more amounts, up to Poz_58, with the rest unchanged in kind, so each later position is
// three higher than in the layout above: date Poz_72 instead of Poz_69.
const char* const kVat7V15Fields = ZO_VAT7_NAGLOWEK
    ", Poz_10..Poz_58 float, Poz_59..Poz_62 logical, Poz_63_1..Poz_63_2 logical, Poz_64_1..Poz_64_2 logical, "
    "Poz_65_1..Poz_65_2 logical, Poz_66_1..Poz_66_2 logical, Poz_67 integer, Poz_68 string 40, "
    "Poz_69 string 40, Poz_71 string 40, Poz_72 date";
// A two-answer question, Poz_60, lies in the middle of the amounts, so they need two ranges. One
// range from 20 to 68 would declare a number Poz_60 in place of the columns Poz_60_1 and Poz_60_2.
const char* const kVat7DV1Fields = ZO_VAT7_NAGLOWEK ZO_VAT7_ADRES
    ", Poz_20..Poz_59 float, Poz_60_1..Poz_60_2 logical, Poz_61..Poz_68 float, Poz_69..Poz_72 logical, "
    "Poz_73_1..Poz_73_2 logical, Poz_74_1..Poz_74_2 logical, Poz_75_1..Poz_75_2 logical, Poz_76 string 40, "
    "Poz_77 string 40, Poz_79 string 40, Poz_80 date" ZO_VAT7D_ZALICZKI;
// Three more amounts before the question shift it to Poz_63, and a fifth box adds one more, so the
// date moves by four from Poz_80 to Poz_84. The advances carry their own numbers with Z and do not
// move.
const char* const kVat7DV2Fields = ZO_VAT7_NAGLOWEK ZO_VAT7_ADRES
    ", Poz_20..Poz_62 float, Poz_63_1..Poz_63_2 logical, Poz_64..Poz_71 float, Poz_72..Poz_76 logical, "
    "Poz_77_1..Poz_77_2 logical, Poz_78_1..Poz_78_2 logical, Poz_79_1..Poz_79_2 logical, Poz_80 string 40, "
    "Poz_81 string 40, Poz_83 string 40, Poz_84 date" ZO_VAT7D_ZALICZKI;
// Four boxes again instead of five; from the questions on everything is one lower, with the date
// in Poz_83.
const char* const kVat7DV3Fields = ZO_VAT7_NAGLOWEK ZO_VAT7_ADRES
    ", Poz_20..Poz_62 float, Poz_63_1..Poz_63_2 logical, Poz_64..Poz_71 float, Poz_72..Poz_75 logical, "
    "Poz_76_1..Poz_76_2 logical, Poz_77_1..Poz_77_2 logical, Poz_78_1..Poz_78_2 logical, Poz_79 string 40, "
    "Poz_80 string 40, Poz_82 string 40, Poz_83 date" ZO_VAT7D_ZALICZKI;
// Questions 79 and 80 and the integer Poz_81 are added before the contact texts, three numbers in
// all, so the date moves from Poz_83 to Poz_86.
const char* const kVat7DV4Fields = ZO_VAT7_NAGLOWEK ZO_VAT7_ADRES
    ", Poz_20..Poz_62 float, Poz_63_1..Poz_63_2 logical, Poz_64..Poz_71 float, Poz_72..Poz_75 logical, "
    "Poz_76_1..Poz_76_2 logical, Poz_77_1..Poz_77_2 logical, Poz_78_1..Poz_78_2 logical, "
    "Poz_79_1..Poz_79_2 logical, Poz_80_1..Poz_80_2 logical, Poz_81 integer, Poz_82 string 40, "
    "Poz_83 string 40, Poz_85 string 40, Poz_86 date" ZO_VAT7D_ZALICZKI;
// The address block is gone, so the positions are ten lower than in the layout above: 43 amounts
// from Poz_10 to Poz_52, the question at Poz_53, the date at Poz_76.
const char* const kVat7DV5Fields = ZO_VAT7_NAGLOWEK
    ", Poz_10..Poz_52 float, Poz_53_1..Poz_53_2 logical, Poz_54..Poz_61 float, Poz_62..Poz_65 logical, "
    "Poz_66_1..Poz_66_2 logical, Poz_67_1..Poz_67_2 logical, Poz_68_1..Poz_68_2 logical, "
    "Poz_69_1..Poz_69_2 logical, Poz_70_1..Poz_70_2 logical, Poz_71 integer, Poz_72 string 40, "
    "Poz_73 string 40, Poz_75 string 40, Poz_76 date" ZO_VAT7D_ZALICZKI;
// Three more amounts before the question raise the later positions by three: question Poz_56, date
// Poz_79.
const char* const kVat7DV6Fields = ZO_VAT7_NAGLOWEK
    ", Poz_10..Poz_55 float, Poz_56_1..Poz_56_2 logical, Poz_57..Poz_64 float, Poz_65..Poz_68 logical, "
    "Poz_69_1..Poz_69_2 logical, Poz_70_1..Poz_70_2 logical, Poz_71_1..Poz_71_2 logical, "
    "Poz_72_1..Poz_72_2 logical, Poz_73_1..Poz_73_2 logical, Poz_74 integer, Poz_75 string 40, "
    "Poz_76 string 40, Poz_78 string 40, Poz_79 date" ZO_VAT7D_ZALICZKI;
#undef ZO_VAT7_NAGLOWEK
#undef ZO_VAT7_ADRES
#undef ZO_VAT7D_ZALICZKI

// VAT-7(8) / VAT-7K(2) and VAT-7(9) / VAT-7K(3): the stored positions their
// print pages read (no window of this program writes these editions).
const char* const kVat7v8Fields =
    "Poz_1 string 13, Poz_4 string 2, Poz_5 string 4, Poz_6 string 200, Poz_7_1 logical, Poz_7_2 logical, "
    "Poz_8_1 logical, Poz_8_2 logical, Poz_9 string 200, Poz_10 string 30, Poz_11..Poz_13 string 25, "
    "Poz_14 string 40, Poz_15 string 10, Poz_16 string 5, Poz_17 string 25, Poz_18 string 10, "
    "Poz_19 string 25, Poz_20..Poz_55 float, Poz_56_1..Poz_56_5 logical, Poz_57 float, Poz_58 float, "
    "Poz_59_1 logical, Poz_59_2 logical, Poz_60_1 logical, Poz_60_2 logical, Poz_61 string 20, "
    "Poz_62 string 40, Poz_64 string 20, Poz_65 date";
// Differs from the layout above from Poz_56 on: there it is one position with five boxes, here it
// is an amount and the boxes are four positions of their own, Poz_60 to Poz_63. The contact texts
// and the date end up five higher, at Poz_66 to Poz_70.
const char* const kVat7v9Fields =
    "Poz_1 string 13, Poz_4 string 2, Poz_5 string 4, Poz_6 string 200, Poz_7_1 logical, Poz_7_2 logical, "
    "Poz_8_1 logical, Poz_8_2 logical, Poz_9 string 200, Poz_10 string 30, Poz_11..Poz_13 string 25, "
    "Poz_14 string 40, Poz_15 string 10, Poz_16 string 5, Poz_17 string 25, Poz_18 string 10, "
    "Poz_19 string 25, Poz_20..Poz_59 float, Poz_60..Poz_63 logical, Poz_64_1 logical, Poz_64_2 logical, "
    "Poz_65_1 logical, Poz_65_2 logical, Poz_66 string 20, Poz_67 string 40, Poz_69 string 20, Poz_70 date";

// VAT-7D: the header and positions as in the VAT-7 editions of the same years,
// the two-box questions, and the advance section (columns ending in "Z").
#define ZO_VAT7D_HEADER                                                                                      \
    "STAN string 50, WERSJA integer, TYP string 10, KOD_US string 4, POZ_1 string 13, POZ_4 string 2, "     \
    "POZ_5 string 4, POZ_6 string 200, POZ_7_1 logical, POZ_7_2 logical, POZ_8_1 logical, POZ_8_2 logical, " \
    "POZ_9 string 255, "
// A second macro under a name used above; it can be defined anew because the first one was
// undefined after its last use. This one has no leading comma and starts with three text columns,
// so the layouts below write the comma themselves before it.
#define ZO_VAT7D_ZALICZKI                                                                                    \
    "POZ_1Z string 13, POZ_2Z string 2, POZ_3Z string 4, POZ_4Z float, POZ_5Z float, POZ_6Z float, "        \
    "POZ_7Z float, POZ_8Z float, POZ_9Z float, POZ_10Z float, POZ_11Z float, POZ_12Z float, POZ_13Z float, " \
    "POZ_14Z float, POZ_15_1Z logical, POZ_15_2Z logical, POZ_16Z float, POZ_17Z logical, POZ_18Z float, "   \
    "POZ_19Z logical"
// The e-sending columns.
#define ZO_VAT7D_WYSYLKA \
    ", DATAWYSYLKI date-time, WYSYLAJACY string 9, REFID string 50, STATUS integer, STATUS_OPIS string 200"
// The commas at the seams come from three places: the header ends with one, the date literal ends
// with one, and the sending columns begin with one. Keep this balance when a piece is moved; a
// seam without a comma makes the parser refuse the table.
const char* const kVat7Dv7Fields = ZO_VAT7D_HEADER
    "POZ_10..POZ_56 float, POZ_57_1 logical, POZ_57_2 logical, POZ_58..POZ_65 float, POZ_66..POZ_69 logical, "
    "POZ_70_1 logical, POZ_70_2 logical, POZ_71_1 logical, POZ_71_2 logical, POZ_72_1 logical, POZ_72_2 logical, "
    "POZ_73_1 logical, POZ_73_2 logical, POZ_74_1 logical, POZ_74_2 logical, POZ_80 date, " ZO_VAT7D_ZALICZKI
    ZO_VAT7D_WYSYLKA;
// Two more amounts before the question move it from 57 to 59 and the boxes from 66 to 68. Four
// questions follow instead of five, so the date moves by one only, from POZ_80 to POZ_81.
const char* const kVat7Dv8Fields = ZO_VAT7D_HEADER
    "POZ_10..POZ_58 float, POZ_59_1 logical, POZ_59_2 logical, POZ_60..POZ_67 float, POZ_68..POZ_71 logical, "
    "POZ_72_1 logical, POZ_72_2 logical, POZ_73_1 logical, POZ_73_2 logical, POZ_74_1 logical, POZ_74_2 logical, "
    "POZ_75_1 logical, POZ_75_2 logical, POZ_81 date, " ZO_VAT7D_ZALICZKI
    ZO_VAT7D_WYSYLKA;
#undef ZO_VAT7D_HEADER
#undef ZO_VAT7D_ZALICZKI
#undef ZO_VAT7D_WYSYLKA

// The declarations filed electronically carry an id of their own.
const char* const kMonthlyById = "ID integer, ROK_ID integer, MIESIAC_ID integer";

// VAT-UE, VAT-UEK and VAT-27 on the PDF forms: the header, the rows of each part
// (A country, B NIP, C amount, D triangular; a correction's after side with K, VAT-27's
// A a flag, C the name, D the amount), the e-declaration data and the sending state.
#define ZO_EU_HEADER \
    "STAN string 50, WERSJA integer, TYP string 10, KOD_US string 4, P1 string 15, P4 integer, " \
    "P5 integer, P6 string 200, P7_1 logical, P7_2 logical"
// Shared by the VAT-UE and VAT-UEK layouts. VAT-27 has its own columns from P8 on and does not use
// it. Like the other pieces of this group it has no comma at either end; the layouts put ", "
// between the pieces.
#define ZO_EU_PODATNIK "P8 string 255, P9..P11 string 60, P12 date"
// Used by the five layouts of this group, always as the last piece.
#define ZO_EU_EDEKL \
    "NAZWA_PELNA string 255, NIP_BEZ_KODU_KRAJU string 20, REGON string 14, CZY_OSOBA logical, " \
    "OSOBA_NAZWISKO string 60, OSOBA_IMIE string 60, OSOBA_DATA_URODZ date, DATAWYSYLKI date-time, " \
    "WYSYLAJACY string 9, REFID string 50, STATUS integer, STATUS_OPIS string 200"
// Taken in by the version 5 layouts of VAT-UE and VAT-UEK; the version 4 tables and VAT-27 have
// none of these columns.
#define ZO_EU_SCHEMA \
    "PFWIECEJ logical, WERSJA_SCHEMY string 10, KODY_UE_SCIEZKA string 255, SCHEMAT_SCIEZKA string 255"
// Twelve rows in each of the parts C, D and E. The names end in a letter, so the range notation
// cannot shorten the list. Part E has no D column, which makes 12 x 4 + 12 x 4 + 12 x 3 = 132
// columns. Code looping over the rows must not ask for PE1D.
#define ZO_VATUE4_ROWS \
    "PC1A string 2, PC1B string 20, PC1C float, PC1D logical, PC2A string 2, PC2B string 20, PC2C float, " \
    "PC2D logical, PC3A string 2, PC3B string 20, PC3C float, PC3D logical, PC4A string 2, " \
    "PC4B string 20, PC4C float, PC4D logical, PC5A string 2, PC5B string 20, PC5C float, PC5D logical, " \
    "PC6A string 2, PC6B string 20, PC6C float, PC6D logical, PC7A string 2, PC7B string 20, PC7C float, " \
    "PC7D logical, PC8A string 2, PC8B string 20, PC8C float, PC8D logical, PC9A string 2, " \
    "PC9B string 20, PC9C float, PC9D logical, PC10A string 2, PC10B string 20, PC10C float, " \
    "PC10D logical, PC11A string 2, PC11B string 20, PC11C float, PC11D logical, PC12A string 2, " \
    "PC12B string 20, PC12C float, PC12D logical, PD1A string 2, PD1B string 20, PD1C float, " \
    "PD1D logical, PD2A string 2, PD2B string 20, PD2C float, PD2D logical, PD3A string 2, " \
    "PD3B string 20, PD3C float, PD3D logical, PD4A string 2, PD4B string 20, PD4C float, PD4D logical, " \
    "PD5A string 2, PD5B string 20, PD5C float, PD5D logical, PD6A string 2, PD6B string 20, PD6C float, " \
    "PD6D logical, PD7A string 2, PD7B string 20, PD7C float, PD7D logical, PD8A string 2, " \
    "PD8B string 20, PD8C float, PD8D logical, PD9A string 2, PD9B string 20, PD9C float, PD9D logical, " \
    "PD10A string 2, PD10B string 20, PD10C float, PD10D logical, PD11A string 2, PD11B string 20, " \
    "PD11C float, PD11D logical, PD12A string 2, PD12B string 20, PD12C float, PD12D logical, " \
    "PE1A string 2, PE1B string 20, PE1C float, PE2A string 2, PE2B string 20, PE2C float, " \
    "PE3A string 2, PE3B string 20, PE3C float, PE4A string 2, PE4B string 20, PE4C float, " \
    "PE5A string 2, PE5B string 20, PE5C float, PE6A string 2, PE6B string 20, PE6C float, " \
    "PE7A string 2, PE7B string 20, PE7C float, PE8A string 2, PE8B string 20, PE8C float, " \
    "PE9A string 2, PE9B string 20, PE9C float, PE10A string 2, PE10B string 20, PE10C float, " \
    "PE11A string 2, PE11B string 20, PE11C float, PE12A string 2, PE12B string 20, PE12C float"
// Eight rows a part and a new part F, in which column C is a text of 20 and not an amount. That
// gives 8 x (4 + 4 + 3 + 4) = 120 columns. Code that sums the C columns must leave part F out.
#define ZO_VATUE5_ROWS \
    "PC1A string 2, PC1B string 20, PC1C float, PC1D logical, PC2A string 2, PC2B string 20, PC2C float, " \
    "PC2D logical, PC3A string 2, PC3B string 20, PC3C float, PC3D logical, PC4A string 2, " \
    "PC4B string 20, PC4C float, PC4D logical, PC5A string 2, PC5B string 20, PC5C float, PC5D logical, " \
    "PC6A string 2, PC6B string 20, PC6C float, PC6D logical, PC7A string 2, PC7B string 20, PC7C float, " \
    "PC7D logical, PC8A string 2, PC8B string 20, PC8C float, PC8D logical, PD1A string 2, " \
    "PD1B string 20, PD1C float, PD1D logical, PD2A string 2, PD2B string 20, PD2C float, PD2D logical, " \
    "PD3A string 2, PD3B string 20, PD3C float, PD3D logical, PD4A string 2, PD4B string 20, PD4C float, " \
    "PD4D logical, PD5A string 2, PD5B string 20, PD5C float, PD5D logical, PD6A string 2, " \
    "PD6B string 20, PD6C float, PD6D logical, PD7A string 2, PD7B string 20, PD7C float, PD7D logical, " \
    "PD8A string 2, PD8B string 20, PD8C float, PD8D logical, PE1A string 2, PE1B string 20, PE1C float, " \
    "PE2A string 2, PE2B string 20, PE2C float, PE3A string 2, PE3B string 20, PE3C float, " \
    "PE4A string 2, PE4B string 20, PE4C float, PE5A string 2, PE5B string 20, PE5C float, " \
    "PE6A string 2, PE6B string 20, PE6C float, PE7A string 2, PE7B string 20, PE7C float, " \
    "PE8A string 2, PE8B string 20, PE8C float, PF1A string 2, PF1B string 20, PF1C string 20, " \
    "PF1D logical, PF2A string 2, PF2B string 20, PF2C string 20, PF2D logical, PF3A string 2, " \
    "PF3B string 20, PF3C string 20, PF3D logical, PF4A string 2, PF4B string 20, PF4C string 20, " \
    "PF4D logical, PF5A string 2, PF5B string 20, PF5C string 20, PF5D logical, PF6A string 2, " \
    "PF6B string 20, PF6C string 20, PF6D logical, PF7A string 2, PF7B string 20, PF7C string 20, " \
    "PF7D logical, PF8A string 2, PF8B string 20, PF8C string 20, PF8D logical"
// Each value appears twice, plain and with K behind it, so a row of part C or D takes eight
// columns and a row of part E, without the D flag, six. Six rows of each make 6 x 22 = 132
// columns.
#define ZO_VATUEK4_ROWS \
    "PC1A string 2, PC1AK string 2, PC1B string 20, PC1BK string 20, PC1C float, PC1CK float, " \
    "PC1D logical, PC1DK logical, PC2A string 2, PC2AK string 2, PC2B string 20, PC2BK string 20, " \
    "PC2C float, PC2CK float, PC2D logical, PC2DK logical, PC3A string 2, PC3AK string 2, " \
    "PC3B string 20, PC3BK string 20, PC3C float, PC3CK float, PC3D logical, PC3DK logical, " \
    "PC4A string 2, PC4AK string 2, PC4B string 20, PC4BK string 20, PC4C float, PC4CK float, " \
    "PC4D logical, PC4DK logical, PC5A string 2, PC5AK string 2, PC5B string 20, PC5BK string 20, " \
    "PC5C float, PC5CK float, PC5D logical, PC5DK logical, PC6A string 2, PC6AK string 2, " \
    "PC6B string 20, PC6BK string 20, PC6C float, PC6CK float, PC6D logical, PC6DK logical, " \
    "PD1A string 2, PD1AK string 2, PD1B string 20, PD1BK string 20, PD1C float, PD1CK float, " \
    "PD1D logical, PD1DK logical, PD2A string 2, PD2AK string 2, PD2B string 20, PD2BK string 20, " \
    "PD2C float, PD2CK float, PD2D logical, PD2DK logical, PD3A string 2, PD3AK string 2, " \
    "PD3B string 20, PD3BK string 20, PD3C float, PD3CK float, PD3D logical, PD3DK logical, " \
    "PD4A string 2, PD4AK string 2, PD4B string 20, PD4BK string 20, PD4C float, PD4CK float, " \
    "PD4D logical, PD4DK logical, PD5A string 2, PD5AK string 2, PD5B string 20, PD5BK string 20, " \
    "PD5C float, PD5CK float, PD5D logical, PD5DK logical, PD6A string 2, PD6AK string 2, " \
    "PD6B string 20, PD6BK string 20, PD6C float, PD6CK float, PD6D logical, PD6DK logical, " \
    "PE1A string 2, PE1AK string 2, PE1B string 20, PE1BK string 20, PE1C float, PE1CK float, " \
    "PE2A string 2, PE2AK string 2, PE2B string 20, PE2BK string 20, PE2C float, PE2CK float, " \
    "PE3A string 2, PE3AK string 2, PE3B string 20, PE3BK string 20, PE3C float, PE3CK float, " \
    "PE4A string 2, PE4AK string 2, PE4B string 20, PE4BK string 20, PE4C float, PE4CK float, " \
    "PE5A string 2, PE5AK string 2, PE5B string 20, PE5BK string 20, PE5C float, PE5CK float, " \
    "PE6A string 2, PE6AK string 2, PE6B string 20, PE6BK string 20, PE6C float, PE6CK float"
// Three rows in each of the four parts, again with the K twins. In part F both PF1C and PF1CK are
// texts. The total is 3 x (8 + 8 + 6 + 8) = 90 columns.
#define ZO_VATUEK5_ROWS \
    "PC1A string 2, PC1AK string 2, PC1B string 20, PC1BK string 20, PC1C float, PC1CK float, " \
    "PC1D logical, PC1DK logical, PC2A string 2, PC2AK string 2, PC2B string 20, PC2BK string 20, " \
    "PC2C float, PC2CK float, PC2D logical, PC2DK logical, PC3A string 2, PC3AK string 2, " \
    "PC3B string 20, PC3BK string 20, PC3C float, PC3CK float, PC3D logical, PC3DK logical, " \
    "PD1A string 2, PD1AK string 2, PD1B string 20, PD1BK string 20, PD1C float, PD1CK float, " \
    "PD1D logical, PD1DK logical, PD2A string 2, PD2AK string 2, PD2B string 20, PD2BK string 20, " \
    "PD2C float, PD2CK float, PD2D logical, PD2DK logical, PD3A string 2, PD3AK string 2, " \
    "PD3B string 20, PD3BK string 20, PD3C float, PD3CK float, PD3D logical, PD3DK logical, " \
    "PE1A string 2, PE1AK string 2, PE1B string 20, PE1BK string 20, PE1C float, PE1CK float, " \
    "PE2A string 2, PE2AK string 2, PE2B string 20, PE2BK string 20, PE2C float, PE2CK float, " \
    "PE3A string 2, PE3AK string 2, PE3B string 20, PE3BK string 20, PE3C float, PE3CK float, " \
    "PF1A string 2, PF1AK string 2, PF1B string 20, PF1BK string 20, PF1C string 20, PF1CK string 20, " \
    "PF1D logical, PF1DK logical, PF2A string 2, PF2AK string 2, PF2B string 20, PF2BK string 20, " \
    "PF2C string 20, PF2CK string 20, PF2D logical, PF2DK logical, PF3A string 2, PF3AK string 2, " \
    "PF3B string 20, PF3BK string 20, PF3C string 20, PF3CK string 20, PF3D logical, PF3DK logical"
// Twenty-five rows in part C and ten in part D, so 35 x 4 = 140 columns. The letters carry other
// types than in the VAT-UE tables: A is logical and the amount is D, so a row reader for VAT-UE
// does not fit here.
#define ZO_VAT27_ROWS \
    "PC1A logical, PC1B string 20, PC1C string 255, PC1D float, PC2A logical, PC2B string 20, " \
    "PC2C string 255, PC2D float, PC3A logical, PC3B string 20, PC3C string 255, PC3D float, " \
    "PC4A logical, PC4B string 20, PC4C string 255, PC4D float, PC5A logical, PC5B string 20, " \
    "PC5C string 255, PC5D float, PC6A logical, PC6B string 20, PC6C string 255, PC6D float, " \
    "PC7A logical, PC7B string 20, PC7C string 255, PC7D float, PC8A logical, PC8B string 20, " \
    "PC8C string 255, PC8D float, PC9A logical, PC9B string 20, PC9C string 255, PC9D float, " \
    "PC10A logical, PC10B string 20, PC10C string 255, PC10D float, PC11A logical, PC11B string 20, " \
    "PC11C string 255, PC11D float, PC12A logical, PC12B string 20, PC12C string 255, PC12D float, " \
    "PC13A logical, PC13B string 20, PC13C string 255, PC13D float, PC14A logical, PC14B string 20, " \
    "PC14C string 255, PC14D float, PC15A logical, PC15B string 20, PC15C string 255, PC15D float, " \
    "PC16A logical, PC16B string 20, PC16C string 255, PC16D float, PC17A logical, PC17B string 20, " \
    "PC17C string 255, PC17D float, PC18A logical, PC18B string 20, PC18C string 255, PC18D float, " \
    "PC19A logical, PC19B string 20, PC19C string 255, PC19D float, PC20A logical, PC20B string 20, " \
    "PC20C string 255, PC20D float, PC21A logical, PC21B string 20, PC21C string 255, PC21D float, " \
    "PC22A logical, PC22B string 20, PC22C string 255, PC22D float, PC23A logical, PC23B string 20, " \
    "PC23C string 255, PC23D float, PC24A logical, PC24B string 20, PC24C string 255, PC24D float, " \
    "PC25A logical, PC25B string 20, PC25C string 255, PC25D float, PD1A logical, PD1B string 20, " \
    "PD1C string 255, PD1D float, PD2A logical, PD2B string 20, PD2C string 255, PD2D float, " \
    "PD3A logical, PD3B string 20, PD3C string 255, PD3D float, PD4A logical, PD4B string 20, " \
    "PD4C string 255, PD4D float, PD5A logical, PD5B string 20, PD5C string 255, PD5D float, " \
    "PD6A logical, PD6B string 20, PD6C string 255, PD6D float, PD7A logical, PD7B string 20, " \
    "PD7C string 255, PD7D float, PD8A logical, PD8B string 20, PD8C string 255, PD8D float, " \
    "PD9A logical, PD9B string 20, PD9C string 255, PD9D float, PD10A logical, PD10B string 20, " \
    "PD10C string 255, PD10D float"

// Adjacent literals are joined without anything between them, hence the ", " at every seam. Left
// out between the second and third piece, the text would read "P12 datePC1A string 2", and the
// catalogue would refuse the unknown type on its first use.
const char* const kVatUE4Fields = ZO_EU_HEADER ", " ZO_EU_PODATNIK ", " ZO_VATUE4_ROWS ", " ZO_EU_EDEKL;
// Version 5 differs from version 4 by its rows with part F and by the schema columns, which stand
// before the sending data.
const char* const kVatUE5Fields =
    ZO_EU_HEADER ", " ZO_EU_PODATNIK ", " ZO_VATUE5_ROWS ", " ZO_EU_SCHEMA ", " ZO_EU_EDEKL;
// The same frame as VAT-UE version 4, with the rows that hold both sides of a correction.
const char* const kVatUEK4Fields = ZO_EU_HEADER ", " ZO_EU_PODATNIK ", " ZO_VATUEK4_ROWS ", " ZO_EU_EDEKL;
// The same frame as VAT-UE version 5, so code that fills the header or the schema columns meets
// the same names in both tables.
const char* const kVatUEK5Fields =
    ZO_EU_HEADER ", " ZO_EU_PODATNIK ", " ZO_VATUEK5_ROWS ", " ZO_EU_SCHEMA ", " ZO_EU_EDEKL;
// Takes header and sending data from the common pieces, but P8 is a pair of logical columns here,
// where the VAT-UE tables have a text P8. P10 and P11 are amounts and the date is P15 instead of
// P12.
const char* const kVat27Fields =
    ZO_EU_HEADER ", P8_1 logical, P8_2 logical, P9 string 255, P10 float, P11 float, "
                 "P12..P14 string 60, P15 date, ISTNIEJA_ZALACZNIKI_VAT27 logical, " ZO_VAT27_ROWS
                 ", " ZO_EU_EDEKL;

// VAT-UE and VAT-UEK of the older forms: a header per period, rows numbered within it.
const char* const kUeHeaderKeyQuarter = "POZ_5;POZ_4"; // year, quarter
// The period lies in POZ_4 and POZ_5 themselves, so the position layouts put behind this text must
// not name them. The test for repeats ignores case, so Poz_4 would collide as well.
const char* const kUeHeaderQuarter = "POZ_4 integer, POZ_5 integer";
// The key begins with the year, so the rows of one year lie together in it, then those of one
// quarter.
const char* const kUeHeaderKeyMonth = "POZ_6;POZ_5;POZ_4"; // year, quarter, month (0: a quarter)
// POZ_6 is taken by the month here. The first VAT-UE layout, where Poz_6 is a text, could not be
// joined to this header; the layouts that are joined to it go straight from Poz_1 to Poz_7 or
// Poz_8.
const char* const kUeHeaderMonth = "POZ_4 integer, POZ_5 integer, POZ_6 integer";
// The ID is last, as it is unique only within its period: row 1 may exist in each quarter. A
// statement that changes or deletes a row by ID alone would hit several periods.
const char* const kUeRowsKeyQuarter = "ROK;KWARTAL;ID";
// RODZAJ is outside the key, so rows of different kinds in one quarter share a single run of
// numbers and must not each start from 1.
const char* const kUeRowsQuarter = "ID integer, ROK integer, KWARTAL integer, RODZAJ integer";
// The monthly form of the key above. The month comes before the ID, so all three period fields are
// needed to reach a single row.
const char* const kUeRowsKeyMonth = "ROK;KWARTAL;MIESIAC;ID";
// MIESIAC is part of the key and needs a value in each row; for a quarterly period that is 0,
// matching POZ_6 in the header.
const char* const kUeRowsMonth = "ID integer, ROK integer, KWARTAL integer, MIESIAC integer, RODZAJ integer";
// The VAT-UE and VAT-UEK form positions of versions 1 to 3: headers and rows.
const char* const kUeV1Fields =
    "Poz_1 string 20, Poz_6 string 250, Poz_7_1 logical, Poz_7_2 logical, Poz_8 string 250, "
    "Poz_9..Poz_18 string 60, Poz_C_1_A string 2, Poz_C_1_B string 20, Poz_C_1_C float, "
    "Poz_C_1_D logical, Poz_C_2_A string 2, Poz_C_2_B string 20, Poz_C_2_C float, Poz_C_2_D logical, "
    "Poz_C_3_A string 2, Poz_C_3_B string 20, Poz_C_3_C float, Poz_C_3_D logical, Poz_C_4_A string 2, "
    "Poz_C_4_B string 20, Poz_C_4_C float, Poz_C_4_D logical, Poz_C_5_A string 2, Poz_C_5_B string 20, "
    "Poz_C_5_C float, Poz_C_5_D logical, Poz_C_6_A string 2, Poz_C_6_B string 20, Poz_C_6_C float, "
    "Poz_C_6_D logical, Poz_C_7_A string 2, Poz_C_7_B string 20, Poz_C_7_C float, Poz_C_7_D logical, "
    "Poz_C_8_A string 2, Poz_C_8_B string 20, Poz_C_8_C float, Poz_C_8_D logical, Poz_C_9_A string 2, "
    "Poz_C_9_B string 20, Poz_C_9_C float, Poz_C_9_D logical, Poz_C_10_A string 2, Poz_C_10_B string 20, "
    "Poz_C_10_C float, Poz_C_10_D logical, Poz_C_11_A string 2, Poz_C_11_B string 20, Poz_C_11_C float, "
    "Poz_C_11_D logical, Poz_C_12_A string 2, Poz_C_12_B string 20, Poz_C_12_C float, "
    "Poz_C_12_D logical, Poz_D_1_A string 2, Poz_D_1_B string 20, Poz_D_1_C float, Poz_D_1_D logical, "
    "Poz_D_2_A string 2, Poz_D_2_B string 20, Poz_D_2_C float, Poz_D_2_D logical, Poz_D_3_A string 2, "
    "Poz_D_3_B string 20, Poz_D_3_C float, Poz_D_3_D logical, Poz_D_4_A string 2, Poz_D_4_B string 20, "
    "Poz_D_4_C float, Poz_D_4_D logical, Poz_D_5_A string 2, Poz_D_5_B string 20, Poz_D_5_C float, "
    "Poz_D_5_D logical, Poz_D_6_A string 2, Poz_D_6_B string 20, Poz_D_6_C float, Poz_D_6_D logical, "
    "Poz_D_7_A string 2, Poz_D_7_B string 20, Poz_D_7_C float, Poz_D_7_D logical, Poz_D_8_A string 2, "
    "Poz_D_8_B string 20, Poz_D_8_C float, Poz_D_8_D logical, Poz_D_9_A string 2, Poz_D_9_B string 20, "
    "Poz_D_9_C float, Poz_D_9_D logical, Poz_19 integer, Poz_20 integer, Poz_21 string 40, "
    "Poz_22 string 60, Poz_23 string 30, Poz_24 date";
// Holds six rows in part C, six in part D and five in part E within the header itself, where the
// layout above has twelve and nine and no part E. The numbered positions after Poz_1 lie one
// higher, because the month took a number.
const char* const kUeV2Fields =
    "Poz_1 string 20, Poz_7 string 250, Poz_8_1 logical, Poz_8_2 logical, Poz_9 string 250, "
    "Poz_10..Poz_19 string 60, Poz_C_1_A string 2, Poz_C_1_B string 20, Poz_C_1_C float, "
    "Poz_C_1_D logical, Poz_C_2_A string 2, Poz_C_2_B string 20, Poz_C_2_C float, Poz_C_2_D logical, "
    "Poz_C_3_A string 2, Poz_C_3_B string 20, Poz_C_3_C float, Poz_C_3_D logical, Poz_C_4_A string 2, "
    "Poz_C_4_B string 20, Poz_C_4_C float, Poz_C_4_D logical, Poz_C_5_A string 2, Poz_C_5_B string 20, "
    "Poz_C_5_C float, Poz_C_5_D logical, Poz_C_6_A string 2, Poz_C_6_B string 20, Poz_C_6_C float, "
    "Poz_C_6_D logical, Poz_D_1_A string 2, Poz_D_1_B string 20, Poz_D_1_C float, Poz_D_1_D logical, "
    "Poz_D_2_A string 2, Poz_D_2_B string 20, Poz_D_2_C float, Poz_D_2_D logical, Poz_D_3_A string 2, "
    "Poz_D_3_B string 20, Poz_D_3_C float, Poz_D_3_D logical, Poz_D_4_A string 2, Poz_D_4_B string 20, "
    "Poz_D_4_C float, Poz_D_4_D logical, Poz_D_5_A string 2, Poz_D_5_B string 20, Poz_D_5_C float, "
    "Poz_D_5_D logical, Poz_D_6_A string 2, Poz_D_6_B string 20, Poz_D_6_C float, Poz_D_6_D logical, "
    "Poz_E_1_A string 2, Poz_E_1_B string 20, Poz_E_1_C float, Poz_E_2_A string 2, Poz_E_2_B string 20, "
    "Poz_E_2_C float, Poz_E_3_A string 2, Poz_E_3_B string 20, Poz_E_3_C float, Poz_E_4_A string 2, "
    "Poz_E_4_B string 20, Poz_E_4_C float, Poz_E_5_A string 2, Poz_E_5_B string 20, Poz_E_5_C float, "
    "Poz_20..Poz_22 integer, Poz_23 string 40, Poz_24 string 60, Poz_25 string 30, Poz_26 date";
// Twelve rows in each of three parts. The texts Poz_10 to Poz_19 of the layout above are absent,
// so the closing positions move down by ten: Poz_10 to Poz_12 are integers here and texts there,
// and the date is Poz_16 instead of Poz_26.
const char* const kUeV3Fields =
    "Poz_1 string 20, Poz_7 string 250, Poz_8_1 logical, Poz_8_2 logical, Poz_9 string 250, "
    "Poz_C_1_A string 2, Poz_C_1_B string 20, Poz_C_1_C float, Poz_C_1_D logical, Poz_C_2_A string 2, "
    "Poz_C_2_B string 20, Poz_C_2_C float, Poz_C_2_D logical, Poz_C_3_A string 2, Poz_C_3_B string 20, "
    "Poz_C_3_C float, Poz_C_3_D logical, Poz_C_4_A string 2, Poz_C_4_B string 20, Poz_C_4_C float, "
    "Poz_C_4_D logical, Poz_C_5_A string 2, Poz_C_5_B string 20, Poz_C_5_C float, Poz_C_5_D logical, "
    "Poz_C_6_A string 2, Poz_C_6_B string 20, Poz_C_6_C float, Poz_C_6_D logical, Poz_C_7_A string 2, "
    "Poz_C_7_B string 20, Poz_C_7_C float, Poz_C_7_D logical, Poz_C_8_A string 2, Poz_C_8_B string 20, "
    "Poz_C_8_C float, Poz_C_8_D logical, Poz_C_9_A string 2, Poz_C_9_B string 20, Poz_C_9_C float, "
    "Poz_C_9_D logical, Poz_C_10_A string 2, Poz_C_10_B string 20, Poz_C_10_C float, Poz_C_10_D logical, "
    "Poz_C_11_A string 2, Poz_C_11_B string 20, Poz_C_11_C float, Poz_C_11_D logical, "
    "Poz_C_12_A string 2, Poz_C_12_B string 20, Poz_C_12_C float, Poz_C_12_D logical, "
    "Poz_D_1_A string 2, Poz_D_1_B string 20, Poz_D_1_C float, Poz_D_1_D logical, Poz_D_2_A string 2, "
    "Poz_D_2_B string 20, Poz_D_2_C float, Poz_D_2_D logical, Poz_D_3_A string 2, Poz_D_3_B string 20, "
    "Poz_D_3_C float, Poz_D_3_D logical, Poz_D_4_A string 2, Poz_D_4_B string 20, Poz_D_4_C float, "
    "Poz_D_4_D logical, Poz_D_5_A string 2, Poz_D_5_B string 20, Poz_D_5_C float, Poz_D_5_D logical, "
    "Poz_D_6_A string 2, Poz_D_6_B string 20, Poz_D_6_C float, Poz_D_6_D logical, Poz_D_7_A string 2, "
    "Poz_D_7_B string 20, Poz_D_7_C float, Poz_D_7_D logical, Poz_D_8_A string 2, Poz_D_8_B string 20, "
    "Poz_D_8_C float, Poz_D_8_D logical, Poz_D_9_A string 2, Poz_D_9_B string 20, Poz_D_9_C float, "
    "Poz_D_9_D logical, Poz_D_10_A string 2, Poz_D_10_B string 20, Poz_D_10_C float, Poz_D_10_D logical, "
    "Poz_D_11_A string 2, Poz_D_11_B string 20, Poz_D_11_C float, Poz_D_11_D logical, "
    "Poz_D_12_A string 2, Poz_D_12_B string 20, Poz_D_12_C float, Poz_D_12_D logical, "
    "Poz_E_1_A string 2, Poz_E_1_B string 20, Poz_E_1_C float, Poz_E_2_A string 2, Poz_E_2_B string 20, "
    "Poz_E_2_C float, Poz_E_3_A string 2, Poz_E_3_B string 20, Poz_E_3_C float, Poz_E_4_A string 2, "
    "Poz_E_4_B string 20, Poz_E_4_C float, Poz_E_5_A string 2, Poz_E_5_B string 20, Poz_E_5_C float, "
    "Poz_E_6_A string 2, Poz_E_6_B string 20, Poz_E_6_C float, Poz_E_7_A string 2, Poz_E_7_B string 20, "
    "Poz_E_7_C float, Poz_E_8_A string 2, Poz_E_8_B string 20, Poz_E_8_C float, Poz_E_9_A string 2, "
    "Poz_E_9_B string 20, Poz_E_9_C float, Poz_E_10_A string 2, Poz_E_10_B string 20, Poz_E_10_C float, "
    "Poz_E_11_A string 2, Poz_E_11_B string 20, Poz_E_11_C float, Poz_E_12_A string 2, "
    "Poz_E_12_B string 20, Poz_E_12_C float, Poz_10..Poz_12 integer, Poz_13 string 40, Poz_14 string 60, "
    "Poz_15 string 30, Poz_16 date";
// Unlike the VAT-UE headers this one holds no rows; those lie in the separate table built with
// kUekRowFields.
const char* const kUekV1Fields =
    "Poz_1 string 20, Poz_7 string 250, Poz_8_1 logical, Poz_8_2 logical, Poz_9 string 250, "
    "Poz_10..Poz_19 string 60, Poz_20 string 40, Poz_21 string 60, Poz_22 string 30, Poz_23 date";
// Joined to the monthly header, which brings POZ_6, so each position after Poz_1 is one higher
// than above: the boxes are Poz_9 instead of Poz_8 and the date Poz_24 instead of Poz_23.
const char* const kUekV2Fields =
    "Poz_1 string 20, Poz_8 string 250, Poz_9_1 logical, Poz_9_2 logical, Poz_10 string 250, "
    "Poz_11..Poz_20 string 60, Poz_21 string 40, Poz_22 string 60, Poz_23 string 30, Poz_24 date";
// The ten texts Poz_11 to Poz_20 are absent, so the contact follows directly and the date moves
// from Poz_24 to Poz_14.
const char* const kUekV3Fields =
    "Poz_1 string 20, Poz_8 string 250, Poz_9_1 logical, Poz_9_2 logical, Poz_10 string 250, "
    "Poz_11 string 40, Poz_12 string 60, Poz_13 string 30, Poz_14 date";
// The four values of one row. They sit in a table of their own, so a declaration can have more
// rows than its header has numbered places.
const char* const kUeRowFields =
    "Poz_A string 2, Poz_B string 20, Poz_C float, Poz_D logical";
// The same four values as in a VAT-UE row, stored twice in one record under the prefixes BPoz_ and
// JPoz_. The two sides of a correction thus stay together, and one ID addresses both.
const char* const kUekRowFields =
    "BPoz_A string 2, BPoz_B string 20, BPoz_C float, BPoz_D logical, JPoz_A string 2, JPoz_B string 20, "
    "JPoz_C float, JPoz_D logical";

// CIT declarations of the year: one row per month.
const char* const kCitKey = "ROK_ID;MIESIAC_ID";
// WERSJA is not part of kCitKey, so a month has one row per table. Some tables of the year consist
// of these three fields alone; the others add their positions behind them and must not repeat the
// names.
const char* const kCitIds = "ROK_ID integer, MIESIAC_ID integer, WERSJA integer";

// Used for the parameter table of each of the three locations. Values are text whatever they mean,
// so a reader has to convert numbers and dates itself. PARNAME is the key, so a parameter has one
// row.
const char* const kParams = "PARNAME string 20, PARVALUE string 255";

// Attachments of the declarations filed on PDF forms: one row per field of an attachment.
const char* const kZalacznikiKey = "ID_ZALACZNIKA;NAZWA_POLA";
// Each attachment is spread over as many rows as it has fields, with the value as a memo whatever
// its kind. ID_DEKLARACJI repeats in all of them and is not in the key, which is why the
// attachment tables declare it as an order of its own.
const char* const kZalacznikiFields =
    "ID_DEKLARACJI integer, ID_ZALACZNIKA integer, NAZWA_ZALACZNIKA string 20, "
    "WERSJA_ZALACZNIKA integer, NAZWA_POLA string 60, WARTOSC_POLA memo";

// ---- global location -----------------------------------------------------------

const TableSpec kGlobalTables[] = {
    {"D00002QZ", "PARNAME", "", kParams},
    {"D00003QZ", kPitKey, "", kPitIds, "POZ_97 float"},
    {"D00004QZ", "ID", "", "ID integer, NUMERWSYSTEMIE integer, ROK integer, KWOTA float, KWOTAODLICZ float"},
    {"D00005QZ", "ID", "DOLNYPROG",
     "ID integer, ROK integer, DOLNYPROG float, GORNYPROG float, STAWKA float, PLUS float, UZYTID integer"},
    {"D00006QZ", "ID", "KODWALUTY",
     "ID integer, IDRODZAJ integer, DATA date-time, KODWALUTY string 3, KURS float"},
    {"D00007QZ", "ID", "NAZWA polish", "ID integer, NAZWA string 30, AKT string 1"},
    {"D00008QZ", "ID", "NUMER",
     "ID integer, NUMER integer, NIP string 20, PESEL string 15, NAZWISKO string 30, IMIEPIERWSZE string 20, "
     "IMIEDRUGIE string 20, DATAURODZENIA date-time, MIEJSCEURODZENIA string 20, KRAJ string 15, "
     "WOJEWODZTWO string 20, Powiat string 32, Gmina string 25, ULICA string 40, DOM string 10, "
     "LOKAL string 10, MIEJSCOWOSC string 20, KODPOCZTOWY string 6, POCZTA string 20, "
     "SKRYTKAPOCZTOWA string 15, TELEFON string 15, TELEKS string 15, FAKS string 15, BANKID integer, "
     "BANKNAZWA string 35, BANKADRES1 string 40, BANKADRES2 string 40, BANKNRRACHUNKU string 70, "
     "WALUTA string 3, USID integer, USNAZWA string 60, USADRES1 string 40, USADRES2 string 40, "
     "USNRKONTA string 70, DEKLARACJA integer, KOD_US string 4"},
    {"D00009QZ", "ID", "ROK;IDWLASCICIELA;IDZRODLA",
     "ID integer, ROK integer, UDZIAL float, IDWLASCICIELA integer, IDZRODLA integer, MIES_START integer, "
     "MIES_KONIEC integer"},
    {"D00010QZ", "ID", "KOD", "ID integer, KOD string 3, KRAJ string 20, NAZWA string 20"},
    {"D00012QZ", "ID", "NAZWA polish",
     "ID integer, NAZWA string 40, RODZAJDZIALALNOSCI string 40, MIEJSCEDZIALALNOSCI string 80, NIP string "
     "13, "
     "REGON string 9, TYPZRODLA integer, UZYTID integer, NUMERWSYSTEMIE integer"},
    {"D00013QZ", "ID", "",
     "ID integer, IDZRODLA integer, ROK integer, M0_PRZYCHOD float, M0_KOSZTY float, M1_PRZYCHOD float, "
     "M1_KOSZTY float, M2_PRZYCHOD float, M2_KOSZTY float, M3_PRZYCHOD float, M3_KOSZTY float, "
     "M4_PRZYCHOD float, M4_KOSZTY float, M5_PRZYCHOD float, M5_KOSZTY float, M6_PRZYCHOD float, "
     "M6_KOSZTY float, M7_PRZYCHOD float, M7_KOSZTY float, M8_PRZYCHOD float, M8_KOSZTY float, "
     "M9_PRZYCHOD float, M9_KOSZTY float, M10_PRZYCHOD float, M10_KOSZTY float, M11_PRZYCHOD float, "
     "M11_KOSZTY float"},
    {"D00014QZ", kPitKey, "", kPitIds, kPit2001Fields},
    {"D00015QZ", kPitKey, "", kPitIds, kPit2002Fields},
    // Annexes: one row per owner, year, month and kind (0 PIT-5, 1 PIT-5L).
    {"D00016QZ", "IDWLASCICIELA;ROKID;MIESIACID;DEKLARACJA", "",
     "IDWLASCICIELA integer, ROKID integer, MIESIACID integer, DEKLARACJA integer", kPit5AFields},
    {"D00017QZ", kPitKey, "", kPitIds, kPit2003Fields},
    {"D00018QZ", kPitKey, "", kPit5Ids, kPit5LFields},
    {"D00019QZ", kPitKey, "", kPit5Ids, kPit5Fields},
    {"UZKFIR", "FIRMAID;UZYTKOWNIKID", "", "FIRMAID integer, UZYTKOWNIKID integer, UPRAWNIENIA string 255"},
    {"UZKOPC", "ID", "", "ID integer, FIRMA integer, ROK integer"},
};

// ---- firm location -------------------------------------------------------------

const TableSpec kFirmTables[] = {
    {"DeklaracjaVat27v02Zalaczniki", kZalacznikiKey, "ID_DEKLARACJI", kZalacznikiFields},
    {"DeklaracjaVat7Dv8", kVat7Key, "", kVat7Fields, kVat7Dv8Fields},
    {"DeklaracjaVatUEKv04Zalaczniki", kZalacznikiKey, "ID_DEKLARACJI", kZalacznikiFields},
    {"DeklaracjaVatUEKv05Zalaczniki", kZalacznikiKey, "ID_DEKLARACJI", kZalacznikiFields},
    {"DeklaracjaVatUEv04Zalaczniki", kZalacznikiKey, "ID_DEKLARACJI", kZalacznikiFields},
    {"DeklaracjaVatUEv05Zalaczniki", kZalacznikiKey, "ID_DEKLARACJI", kZalacznikiFields},
    {"DeklaracjeVat27v02", "ID", "", kMonthlyById, kVat27Fields},
    {"DeklaracjeVat7Mv21Vat7Kv15", "ID", "",
     "ID integer, ROK_ID integer, MIESIAC_ID integer, OKRES string 1, P2 integer, P5_2 logical, P51 float, "
     "P54 float, P62 float, DATAWYSYLKI date-time, WYSYLAJACY string 9, STAN string 50, REFID string 50, "
     "STATUS integer, STATUS_OPIS string 200",
     // The declaration part itself: header, positions, boxes.
     "WERSJA integer, TYP string 10, P1 string 13, P3 string 4, P4 string 200, KOD_US string 4, P5_1 logical, "
     "P6_1 logical, P6_2 logical, P7 string 255, P10..P50 float, P52 float, P53 float, P55..P59 logical, "
     "P60 float, P61 string 255, P63..P67 logical, P68 float, P69 float"},
    // A single row whose start date may still be empty: no key.
    {"DeklaracjeVAT7MVAT7KStart", "", "", "DATA_START date, NADWYZKA float"},
    {"DeklaracjeVat7v17Vat7Kv11", kVat7Key, "", kVat7Fields, kVat7v17Fields},
    {"DeklaracjeVat7v18Vat7Kv12", kVat7Key, "", kVat7Fields, kVat7v18Fields},
    {"DeklaracjeVat7v20Vat7Kv14", kVat7Key, "", kVat7Fields, kVat7v20Fields},
    {"DeklaracjeVatUEKv04", "ID", "", kMonthlyById, kVatUEK4Fields},
    {"DeklaracjeVatUEKv05", "ID", "", kMonthlyById, kVatUEK5Fields},
    {"DeklaracjeVatUEv04", "ID", "", kMonthlyById, kVatUE4Fields},
    {"DeklaracjeVatUEv05", "ID", "", kMonthlyById, kVatUE5Fields},
    {"F00001QZ", "ID", "NAZWA polish", "ID integer, NAZWA string 20"},
    {"F00002QZ", "ID", "DATAOD", "ID integer, IDTAB integer, DATAOD date, PROCENT float"},
    {"F00003QZ", "PARNAME", "", kParams},
    // A single row whose start month is empty until it is set: no key.
    {"F00004QZ", "", "",
     "StartMonth date, P39 float, P41 float, P42 float, P43 float, P44 float, P45 float, P46 float, P47 "
     "float, "
     "P48 float, JedenZWOL float, JedenOPOD float, DwaZWOL float, DwaOPOD float, TrzyZWOL float, "
     "TrzyOPOD float, CzteryZWOL float, CzteryOPOD float, PiecZWOL float, PiecOPOD float"},
    {"F00005QZ", "Rok_ID;Miesiac_ID", "",
     "Rok_ID integer, Miesiac_ID integer, CzySprzed string 1, Czy6Mies string 1, OKRES string 1, "
     "UzytID integer, WSP_ST float, Poz_1 string 13, Poz_4 string 2, Poz_5 string 4, Poz_6 string 200, "
     "Poz_7 string 1, Poz_8 string 60, Poz_9 string 25, Poz_10 string 30, Poz_11 string 25, "
     "Poz_12 string 25, Poz_13 string 40, Poz_14 string 10, Poz_15 string 5, Poz_16 string 25, "
     "Poz_17 string 10, Poz_18 string 25, Poz_19..Poz_65 integer, Poz_66 string 1, Poz_67 string 20, "
     "Poz_68 string 40, Poz_69 date"},
    {"F00006QZ", "ID", "ROK",
     "ROK smallint, POCZROKU date-time, KONIECROKU date-time, UZYTID integer, ID integer"},
    {"F00007QZ", kVat7Key, "", kVat7Fields, kVat7v8Fields},
    {"F00008QZ", kUeHeaderKeyQuarter, "", kUeHeaderQuarter, kUeV1Fields},
    {"F00009QZ", kUeRowsKeyQuarter, "", kUeRowsQuarter, kUeRowFields},
    {"F00010QZ", kUeHeaderKeyQuarter, "", kUeHeaderQuarter, kUekV1Fields},
    {"F00011QZ", kUeRowsKeyQuarter, "", kUeRowsQuarter, kUekRowFields},
    {"F00012QZ", kVat7Key, "", kVat7Fields, kVat7v9Fields},
    {"F00013QZ", kVat7Key, "", kVat7Fields, kVat7V10Fields},
    {"F00014QZ", kVat7Key, "", kVat7Fields, kVat7DV1Fields},
    {"F00015QZ", kVat7Key, "", kVat7Fields, kVat7V11Fields},
    {"F00016QZ", kVat7Key, "", kVat7Fields, kVat7DV2Fields},
    {"F00017QZ", kUeHeaderKeyMonth, "", kUeHeaderMonth, kUeV2Fields},
    {"F00018QZ", kUeRowsKeyMonth, "", kUeRowsMonth, kUeRowFields},
    {"F00019QZ", kUeHeaderKeyMonth, "", kUeHeaderMonth, kUekV2Fields},
    {"F00020QZ", kUeRowsKeyMonth, "", kUeRowsMonth, kUekRowFields},
    {"F00021QZ", kVat7Key, "", kVat7Fields, kVat7V12Fields},
    {"F00022QZ", kVat7Key, "", kVat7Fields, kVat7DV3Fields},
    {"F00023QZ", kVat7Key, "", kVat7Fields, kVat7V13Fields},
    {"F00024QZ", kVat7Key, "", kVat7Fields, kVat7DV4Fields},
    {"F00025QZ", kVat7Key, "", kVat7Fields, kVat7V14Fields},
    {"F00026QZ", kVat7Key, "", kVat7Fields, kVat7DV5Fields},
    {"F00027QZ", kUeHeaderKeyMonth, "", kUeHeaderMonth, kUekV3Fields},
    {"F00028QZ", kUeRowsKeyMonth, "", kUeRowsMonth, kUekRowFields},
    {"F00029QZ", kUeHeaderKeyMonth, "", kUeHeaderMonth, kUeV3Fields},
    {"F00030QZ", kUeRowsKeyMonth, "", kUeRowsMonth, kUeRowFields},
    {"F00031QZ", kVat7Key, "", kVat7Fields, kVat7V15Fields},
    {"F00032QZ", kVat7Key, "", kVat7Fields, kVat7DV6Fields},
    {"F00033QZ", kVat7Key, "", kVat7Fields, kVat7v16Fields},
    {"F00034QZ", kVat7Key, "", kVat7Fields, kVat7Dv7Fields},
    // Named counters of the declarations and JPK files: the last value given out.
    {"GENERATOR_ID", "NazwaKlucza", "", "NazwaKlucza string 40, WartoscKlucza integer"},
    {"plikiJPK", "Id", "",
     "Id integer, Kategoria integer, DataOd date, DataDo date, Waluta string 3, Status smallint, "
     "DataUtworzenia date, Utworzyl string 8, DataWyslania date, Wyslal string 8, Opis string 250, "
     "Rozmiar_pliku integer, Numer_Referencyjny string 250, Data_Ostat_Zmiany_Statusu date, "
     "Kod_Ostatniego_Statusu string 10, Ostatni_Status string 250, SciezkaDoPliku string 255, "
     "Wersja integer, Korekta logical, Cel_zlozenia integer, Wersja_systemowa integer, "
     "Id_deklaracji integer, Wersja_deklaracji integer"},
};

// ---- fiscal-year location ------------------------------------------------------

const TableSpec kYearTables[] = {
    {"OchronaDanych", "ID", "",
     "ID integer, ID_pracownika integer, DATA date, CEL string 100, OSOBAODPOWIEDZIALNA string 100, "
     "KomuUdostepniono string 100"},
    {"R00001QZ", "ID", "NUMER",
     "ID integer, NUMER integer, ODDZIAL string 30, NAZWA string 40, ULICA string 40, DOM string 10, "
     "KODPOCZTOWY string 10, MIASTO string 30, NRRACHUNKU string 70, WALUTA string 3, TELFAX string 30, "
     "KONTAKT string 50"},
    {"R00002QZ", "ID", "", "ID integer, IDBILANS integer, IDKONTO integer, TYP string 1, NUMER string 20"},
    {"R00003QZ", "ID", "",
     "ID integer, IDPARENT integer, NAZWA string 150, TYP string 1, WERSJA integer, WYDRUK string 1, "
     "POZ integer, LP integer"},
    // ID is the account's id in R00013QZ.
    {"R00004QZ", "ID", "", "ID integer, SALDOWN float, SALDOMA float, SALDOWALWN float, SALDOWALMA float"},
    {"R00005QZ", "Rok_ID;Miesiac_ID", "",
     "Rok_ID integer, Miesiac_ID integer, Wersja integer, Poz_1 string 13, Poz_4 date-time, Poz_5 date-time, "
     "Poz_6 string 100, Poz_7 string 100, Poz_8 string 10, Poz_9..Poz_12 string 30, Poz_13 string 5, "
     "Poz_14 string 5, Poz_15 string 30, Poz_16 string 6, Poz_17 string 30, Poz_18..Poz_67 float, "
     "Poz_68 string 30, Poz_69 float, Poz_70 date, Poz_71 float, Poz_72 float, Poz_73 string 30, "
     "Poz_74 float, Poz_75 date-time, Poz_76 string 30, Poz_77 float, Poz_78 date-time, "
     "Poz_79..Poz_98 float, Poz_99 string 50, Poz_100 string 50, Poz_102 date-time, Poz_103 string 30"},
    // The browser's order, the numbering's search of a symbol's numbers, and the
    // imports' search of a document the books already hold by its own number.
    {"R00006QZ", "ID", "DATAKS;SYMBOL;NUMERLICZBA, SYMBOL;NUMER, NUMERDOW;DATADOWODU",
     "ID integer, SYMBOL string 3, NUMERLICZBA integer, NUMER string 30, NUMERDOW string 30, "
     "DATAKS date-time, DATAOPERACJI date-time, DATAWPR date-time, DATADOWODU date-time, KODDEKR string 3, "
     "KODOPER string 8, ZAKS string 1, NIP string 13, NAZWASKROCONA string 40, MIEJSCOWOSC string 30, "
     "KOD string 10, ULICA string 40, DOM string 20, SAMVAT string 1, MODYF string 1, KODOPERZAKS string 8, "
     "KODKRAJU string 2, DATAZMIANY date-time, IDENTZMIANY string 8, TYP_DOK integer"},
    // One lock per document; -1 month closing, -3 numbering.
    {"R00007QZ", "ID", "", "ID integer, IDENT string 8, NAZWA string 40, DATA date-time"},
    {"R00008QZ", "ID", "NAZWA polish", "ID integer, NAZWA string 40"},
    {"R00009QZ", "ID", "KOD", "ID integer, KOD string 20, NAZWA string 50"},
    {"R00010QZ", "ID", "NUMER", "ID integer, IDGW integer, NUMER string 20"},
    {"R00011QZ", "ID", "NUMER", "ID integer, NUMER integer, NAZWA string 30"},
    {"R00012QZ", "ID", "NUMER",
     "ID integer, IDINNEKART integer, NUMER integer, NAZWAPOZYCJI string 30, UWAGI string 50, WALUTA string "
     "3"},
    // Account numbers order byte-wise: a parent account is followed by its sub-accounts.
    {"R00013QZ", "ID", "NUMER",
     "NUMER string 20, ID integer, IDPARENT integer, NAZWA string 50, RODZAJ string 1, TYP string 1, "
     "ZABLOKOWANE string 1, WALUTA string 3, VAT string 1, DEKLARACJA integer, IDKART integer, "
     "IDKARTPOZ integer, KARTOTEKA string 25, POZIOM integer"},
    {"R00014QZ", "ID", "", "ID integer, OPIS string 40"},
    {"R00015QZ", "ID", "NUMER",
     "NUMER integer, ID integer, NAZWAPELNA string 70, NAZWASKROCONA string 40, NIP string 20, REGON string "
     "30, "
     "PANSTWO string 25, ULICA string 40, DOM string 10, KOD string 10, MIEJSCOWOSC string 25, "
     "TELEFON string 30, FAX string 30, BANK string 40, NRKONTA string 50, WALUTA string 3, "
     "REPREZENTANT string 40, UWAGI string 50, CZYODBIORCA string 1, CZYDOSTAWCA string 1, CZYINNY string 1, "
     "IDWX integer, IDQZ integer, IDYW integer, KODKRAJU string 2, INDEKS string 16, ID_GRUPY integer"},
    // ID is the counter kind, NUMER the last id given out.
    {"R00016QZ", "ID", "", "ID integer, NUMER integer"},
    {"R00017QZ", "PARNAME", "", kParams},
    {"R00018QZ", "ID", "NUMER",
     "ID integer, NUMER integer, DZIAL integer, ETAT string 1, ZLECENIE string 1, NIP string 20, "
     "DOWODOSOBISTY string 10, PESEL string 15, NAZWISKO string 30, IMIEPIERWSZE string 20, "
     "IMIEDRUGIE string 20, DATAURODZENIA date-time, MIEJSCEURODZENIA string 20, IDYW integer, IDWX integer, "
     "IDWH integer, OchronaDanych_Who string 100, OchronaDanych_Data date, OchronaDanych_Sprz string 1, "
     "OchronaDanych_Sprz1 string 1, OchronaDanych_Zrodlo string 100, Opcje string 10"},
    {"R00019QZ", "ID", "NAZWA polish", "ID integer, NAZWA string 45, TYP string 1"},
    {"R00020QZ", "ID", "",
     "ID integer, CZYBO string 1, STRONA string 1, DATAPLATNOSCI date-time, NUMERDOW string 30, KWOTA float, "
     "KWOTAROZL float, KWOTAWAL float, KWOTAWALROZL float, DATAKS date-time, DATADOW date-time, "
     "KONTO string 20, OPIS string 30, IDPRZEL integer"},
    {"R00021QZ", "ID", "",
     "ID integer, IDWN integer, IDMA integer, KWOTA float, KWOTAWAL float, IDDEK integer, TYP string 1, "
     "NOTA string 1"},
    {"R00022QZ", "ID", "",
     "POZ_DRUK integer, ID integer, IDPARENT integer, NAZWA string 150, KONTA string 1, ZNAKWN integer, "
     "ZNAKMA integer, TYP string 2, POZ integer, POLICZ string 50, SUMNAR float, SUMOKR float, SUMPOP float"},
    {"R00023QZ", "ID", "", "ID integer, IDRW integer, IDKONTO integer, TYP string 1, KONTO string 20"},
    {"R00024QZ", "ID", "",
     "ID integer, ID_WZORCA integer, KONTOWN string 20, KONTOMA string 20, OPIS string 40, DELROZRACH string "
     "1"},
    {"R00025QZ", "ID", "NUMER",
     "ID integer, NUMER integer, OKRESLENIE string 40, KRST string 10, DATAPRZYJECIA date-time, "
     "WARTOSCPOCZATKOWA float, WARTOSCZAKT float, UMORZENIEDOT float, UMORZENIEZAKT float, STAWKA float, "
     "DOKUMENTNABYCIA string 30, DATANABYCIA date-time, UWAGI string 30, KARTOTEKA string 8"},
    {"R00026QZ", "ID", "",
     "ID integer, NAZWA string 8, WARTOSC float, PTU string 1, CZYPOKAZ string 1, POZDEKL string 5, "
     "DATAWPROWADZENIA date"},
    {"R00027QZ", "ID", "SYMBOL",
     "ID integer, SYMBOL string 3, NAZWA string 30, NUMERSTARTOWY integer, MASKADOKUMENTU string 20, "
     "NUMERAUTO string 1, NUMERNARAST string 1, WSZYSTKIE string 1, ZBIORCZE string 1, SKLEJ_ROZR string 1, "
     "RODZAJ_DOWODU integer"},
    {"R00029QZ", "ID", "NUMER",
     "ID integer, NUMER integer, NAZWA string 40, ULICA string 40, DOM string 10, KODPOCZTOWY string 10, "
     "MIASTO string 30, ODDZIAL string 20, BANKNAZWA string 40, KONTO1 string 50, KONTO2 string 50, "
     "KONTO3 string 50, KONTO4 string 50, KONTO5 string 50, KOD_US string 4"},
    {"R00030QZ", "ID", "DATAVAT, TYP;DATAVAT;RODZAJ;IDDOK",
     "ID integer, TYP string 1, IDDOK integer, DATAVAT date-time, RODZAJ integer, CZYKOR string 1, "
     "TYP_DOWODU integer, SPRZEDAZ_BRUTTO_MARZA money, ZAKUP_BRUTTO_MARZA money, LISTA_PROCEDUR string 100, "
     "LISTA_GTU string 100, IDRODZ integer, POWOD integer, NAZWA_USLUGI string 250, DATA_SPRZEDAZY date, "
     "DATA_OTRZYMANIA date"},
    // The rate rows are read per entry (the VAT browser, its printouts and sums).
    {"R00031QZ", "ID", "IDVATREJ",
     "ID integer, IDVATREJ integer, KWOTANETTO float, IDSTAWKI integer, KWOTAVAT float, TAX_FREE logical"},
    // The postings of a document, and the journal positions.
    {"R00032QZ", "ID", "IDDOK, IDKS",
     "ID integer, IDKS integer, IDDOK integer, KONTOWN string 20, KONTOMA string 20, KWOTA float, "
     "KWOTAWAL float, KODWAL string 3, OPIS string 40, IDROZR integer, TYPROZR integer, ID_ZNACZNIKA "
     "integer"},
    {"R00033QZ", kCitKey, "", kCitIds, "POZ_4 date, POZ_41 float"},
    {"R00034QZ", kCitKey, "", kCitIds},
    {"R00035QZ", "ID", "", "ID integer, NAZWA string 255, NUMER integer, FORMULA string 255, TYP string 1"},
    {"R00036QZ", kCitKey, "", kCitIds},
    {"R00037QZ", kCitKey, "", kCitIds, "POZ_4 date, POZ_44 float, POZ_46..POZ_48 float"},
    {"R00038QZ", kCitKey, "", kCitIds},
    {"R00039QZ", kCitKey, "", kCitIds, "POZ_4 date, POZ_44 float, POZ_46..POZ_48 float"},
    {"R00040QZ", kCitKey, "", kCitIds,
     "POZ_1 string 13, POZ_4 date, POZ_5 date, POZ_6 string 100, POZ_7..POZ_13 float, "
     "POZ_14 string 100, POZ_15..POZ_20 float, POZ_21 string 100, POZ_22..POZ_29 float, "
     "POZ_30 string 100, POZ_31 float, POZ_32 date, POZ_33 date, POZ_34 float, POZ_35 string 100, "
     "POZ_36 string 100, POZ_37 float, POZ_38 float, POZ_39 string 100, POZ_40 string 100, "
     "POZ_41..POZ_43 integer, POZ_44 float"},
    {"R00041QZ", kCitKey, "", kCitIds,
     "POZ_1 string 13, POZ_4 date, POZ_5 date, POZ_6 string 100, POZ_7 string 1, "
     "POZ_8 string 100, POZ_9 string 10, POZ_10..POZ_13 string 30, POZ_14 string 5, POZ_15 string 5, "
     "POZ_16 string 30, POZ_17 string 6, POZ_18 string 30, POZ_19..POZ_34 float, POZ_35 integer, "
     "POZ_36 float, POZ_37 integer, POZ_38 float, POZ_39 float, POZ_40..POZ_52 integer, "
     "POZ_53 string 100, POZ_55 date, POZ_56 string 100"},
    {"R00042QZ", "ID", "NAZWA polish", "ID integer, NAZWA string 40"},
    {"R00043QZ", "ID", "NAZWA polish", "ID integer, ID_GRUPY integer, NAZWA string 20, OPIS string 60"},
    {"R00044QZ", "IDKONTA_PARENT;IDKONTA_CHILD", "",
     "IDKONTA_PARENT integer, IDKONTA_CHILD integer, IDKART integer, IDKARTPOZ integer"},
};

} // namespace

// The result is one object shared by all callers for the rest of the run, so a reference or
// pointer to it may be kept, as BringToCatalogue does.
const db::Schema& GlobalCatalogue()
{
    // Parsed on the first call; the language guarantees that threads arriving together wait for
    // one build. If a bad row throws, the object counts as not built, and the next call parses
    // again and throws again.
    static const db::Schema schema = buildSchema(kGlobalTables, std::size(kGlobalTables));
    return schema;
}

// Separate from the other two, so a mistake in a firm table shows only when a firm's catalogue is
// first asked for.
const db::Schema& FirmCatalogue()
{
    // std::size takes the count from the array type, so a new row needs no number to be changed.
    static const db::Schema schema = buildSchema(kFirmTables, std::size(kFirmTables));
    return schema;
}

// Works like the other two over the tables of one fiscal year. All years share this one
// definition; which year is meant depends on the database it is applied to.
const db::Schema& YearCatalogue()
{
    // Building it parses the longest layouts of the year once; later calls cost no more than a
    // check.
    static const db::Schema schema = buildSchema(kYearTables, std::size(kYearTables));
    return schema;
}

// Chooses the definition by the kind of location and builds just that one.
const db::Schema& Catalogue(LocationKind kind)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // here when a new kind is added.
    switch (kind) {
    case LocationKind::Global:
        return GlobalCatalogue();
    case LocationKind::Firm:
        return FirmCatalogue();
    case LocationKind::Year:
        return YearCatalogue();
    }
    // Reached with a value outside the three kinds, which a cast from a number can produce.
    // Throwing avoids running off the end of a function that must return a reference.
    throw std::logic_error("Nieznany rodzaj lokalizacji danych");
}

namespace {

// Gives each named counter a row in GENERATOR_ID that starts at the highest id already stored, so
// the next id given out does not collide with an existing one. A counter that has its row is left
// alone, which makes a second run harmless. The tables named here must exist before it runs.
void CreateGeneratorRows(db::Database& db)
{
    // Ties the name of a counter to the id column it serves and to the tables that share its
    // numbers.
    struct Counter
    {
        const char* name;
        // Goes into the statement as it stands, so it must be a plain column name from the list
        // below and not come from outside.
        const char* field;
        // Several tables mean one common run of numbers, so an id must be unique across all of
        // them.
        QStringList tables;
    };
    // Two form versions of one declaration share a counter, and the attachments of five forms
    // share another. When a new form version gets its table, add it here too, or a counter created
    // by this function could start below that table's ids.
    const QList<Counter> counters = {
        {"ZALACZNIK_DEKLARACJI",
         "ID_ZALACZNIKA",
         {"DeklaracjaVat27v02Zalaczniki", "DeklaracjaVatUEv04Zalaczniki", "DeklaracjaVatUEKv04Zalaczniki",
          "DeklaracjaVatUEv05Zalaczniki", "DeklaracjaVatUEKv05Zalaczniki"}},
        {"DEKLARACJA_VATUE", "ID", {"DeklaracjeVatUEv04", "DeklaracjeVatUEv05"}},
        {"DEKLARACJA_VATUEK", "ID", {"DeklaracjeVatUEKv04", "DeklaracjeVatUEKv05"}},
        {"DEKLARACJA_VAT27", "ID", {"DeklaracjeVat27v02"}},
        {"PLIK_JPK", "Id", {"plikiJPK"}},
    };
    // One transaction around the loop, so that the counters of a firm are written together and not
    // one by one.
    db::Transaction t(db);
    for (const Counter& c : counters) {
        const QString name = QString::fromLatin1(c.name);
        {
            // The inner block ends the life of this query before the work on the same table goes
            // on below, also when the counter is skipped.
            db::Statement st(db.connection(),
                             QStringLiteral("SELECT count(*) FROM GENERATOR_ID WHERE NazwaKlucza = ?"));
            st.bind(1, name);
            // An existing value may be higher than any stored id, for instance after the last
            // declaration was deleted. Setting it back to the maximum would give a used number out
            // again.
            if (st.step() && st.int64(0) > 0) continue;
        }
        // Stays 0 when all the tables are empty, so the counter records that nothing has been
        // given out yet.
        qint64 top = 0;
        for (const QString& table : c.tables) {
            // With the highest ids 5 in DeklaracjeVatUEv04 and 9 in DeklaracjeVatUEv05, the loop
            // leaves 9 in "top", and that goes into the row of DEKLARACJA_VATUE.
            db::Statement st(db.connection(), QStringLiteral("SELECT max(") + QString::fromLatin1(c.field) +
                                                  QStringLiteral(") FROM ") + db::quoteIdentifier(table));
            // In SQL max() over an empty table still returns one row, holding NULL. The null test
            // keeps that from being taken as a number.
            if (st.step() && !st.isNull(0)) top = std::max(top, st.int64(0));
        }
        // WartoscKlucza receives the last value in use, not the next free one, so whoever takes an
        // id has to raise it first.
        db::Statement st(
            db.connection(),
            QStringLiteral("INSERT INTO GENERATOR_ID (NazwaKlucza, WartoscKlucza) VALUES (?, ?)"));
        // The values are bound in the sequence of the question marks: first the name, then the
        // number.
        st.bindAll({name, top});
        st.exec();
    }
    // Placed after the loop, so an exception at one counter leaves before this point and the rows
    // already inserted are not committed.
    t.commit();
}

// PIT-5's and PIT-5L's position 4 was declared a date though the declaration
// writes the text "MM - YYYY" (both are stored as text): a stored date becomes
// that text, every other value is kept as it was.
void RetypePitPeriod(db::Database& db, const char* table)
{
    // The name is put into the statement without quotes; the callers pass two fixed table names
    // from the catalogue.
    const QString name = QLatin1String(table);
    // A location may not hold the table. Without this test the UPDATE would fail on the unknown
    // name and stop the whole upgrade.
    if (!db::tableExists(db, name)) return;
    // For '2005-03-01', substr(POZ_4, 6, 2) gives '03' and substr(POZ_4, 1, 4) gives '2005', so
    // the row becomes '03 - 2005'. The pattern wants four digits, a dash, two digits and a dash;
    // the new text does not match it, so running the step twice changes nothing more. NULL does
    // not match either and stays.
    db.connection().exec(QStringLiteral("UPDATE ") + name +
                         QStringLiteral(" SET POZ_4 = substr(POZ_4, 6, 2) || ' - ' || substr(POZ_4, 1, 4) "
                                        "WHERE POZ_4 GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-*'"));
}

} // namespace

// One list serves all three locations, as they share the version number; a step that concerns one
// kind tests for it and does nothing in the others. The number in front of each step is the
// catalogue version it belongs to. Give a new step a new number instead of changing an old one,
// since databases past that number have already been through it.
QList<db::UpgradeStep> CatalogueUpgradeSteps(LocationKind kind)
{
    // The steps hold "kind" by value, so they remain usable after this function has returned.
    return {
        {2, [kind](db::Database& db) { CreateUniqueOrders(db, kind); }},
        // A year written before the markers had counters gets their rows, above
        // any group or marker it already holds.
        {3,
         [kind](db::Database& db) {
             // The numbered counters belong to the fiscal-year tables, so the other locations
             // leave at once.
             if (kind != LocationKind::Year) return;
             // Goes through the full list instead of naming the two tables here, so the pairing of
             // counter and table is written down in one place only.
             for (const IdCounterKind& k : IdCounterKinds()) {
                 // Restricted to the two marker counters; those of the other tables are not
                 // touched by this step.
                 if (k.kind == kMarkerGroupCounter || k.kind == kMarkerCounter)
                     SyncIdCounter(db, k.kind, k.tableNumber);
             }
         }},
        // The named counters of a firm, above any id their tables already hold.
        {4,
         [kind](db::Database& db) {
             // GENERATOR_ID is declared in the firm catalogue alone, so the statements would find
             // no such table in another location.
             if (kind == LocationKind::Firm) CreateGeneratorRows(db);
         }},
        {6,
         [kind](db::Database& db) {
             // Separate from the next step although the work is the same: each table was changed
             // under its own version, and a database that has passed 6 still needs 7.
             if (kind == LocationKind::Global) RetypePitPeriod(db, "D00019QZ");
         }},
        {7,
         [kind](db::Database& db) {
             // The same conversion for the PIT-5L table. Databases that went through step 6 get
             // here without converting D00019QZ again.
             if (kind == LocationKind::Global) RetypePitPeriod(db, "D00018QZ");
         }},
    };
}

// Brings an opened database to the present layout of its kind. The kind has to fit the database,
// since both the tables and the upgrade steps are chosen by it.
void BringToCatalogue(db::Database& db, LocationKind kind)
{
    // Taken by reference: the schema is the one long-lived object of its kind, not a copy made for
    // this call.
    const db::Schema& schema = Catalogue(kind);
    // Set before the upgrade, because a step is handed the Database alone and can learn the table
    // definitions only through it. The Database receives a pointer; the schema is a static object,
    // so it outlives this function.
    db.setSchema(&schema);
    db::bringToVersion(db, schema, CatalogueUpgradeSteps(kind));
}

// Pairs each counter kind with the number of the year table whose ids it gives out. The kind is
// the ID under which the counter is stored in R00016QZ, so an existing pair must not be
// renumbered: the years already written would keep their last id under the old number.
const QList<IdCounterKind>& IdCounterKinds()
{
    // In each pair the kind comes first: {2, 23} says that counter 2 numbers R00023QZ. The kinds 1
    // to 27 occur once each, but table 26 occurs twice, under 7 and 25, so a search by table
    // number may find two kinds.
    static const QList<IdCounterKind> kinds = {
        {12, 1},  {1, 2},   {2, 23},  {3, 6},   {4, 32},  {5, 20},  {6, 30},  {7, 26},  {25, 26},
        {8, 21},  {9, 31},  {10, 10}, {11, 13}, {13, 8},  {14, 9},  {15, 11}, {16, 12}, {17, 15},
        {18, 18}, {19, 19}, {20, 24}, {21, 25}, {22, 27}, {23, 29}, {24, 14}, {26, 42}, {27, 43},
    };
    return kinds;
}

// Turns the table number of an IdCounterKind into the name used in the year's catalogue.
QString IdCounterTableName(int tableNumber)
{
    // Pads the number with zeros to five digits in base ten: 6 becomes R00006QZ and 42 becomes
    // R00042QZ. The width is a minimum, so a number of six digits would simply give a longer name.
    return QStringLiteral("R%1QZ").arg(tableNumber, 5, 10, QLatin1Char('0'));
}
