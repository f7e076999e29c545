// The classic VAT-7, VAT-7K and VAT-7D print pages: the page descriptions against
// the positions each sheet fills, the fill of a fixture row per page set in both
// print modes, the margins, and every set written to PDF and read back, each value
// inside the box its description gives.
#include "declarations/vat7/Vat7Druk.h"
#include "declarations/vat7/Vat7Rejestr.h"

#include "FirmLocationFixture.h"
#include "platform/db/MemTable.h"
#include "platform/report/Export.h"
#include "platform/report/PageCheck.h"
#include "support/Golden.h"
#include "support/PdfProbe.h"
#include "support/TempDir.h"
#include "support/gui/DialogHandler.h"
#include "ui/prnPrev.h"

#include <QDialog>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using vat7::TRodzajPolaDruku;

namespace {

// Checks the print pages at three depths: their descriptions against a table of positions, a row
// printed in memory, and PDF files read back, the last also from rows stored in the database. The
// in-memory tests share one path: fillFixture builds a one-row table whose columns come from the
// sheets' own labels, a test overwrites the values it is about, printSet prepares the pages, and
// sheetOf gives the drawn items for lookup by label name. Amounts and texts in the fixture derive
// from the position number, so a value landing in the wrong label shows. The database tests reuse
// setColumns and fixtureValue to widen and fill the stored tables.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// ---- what each sheet fills, as the page tables list it ----------------------------

// "T:1,4-6,9-19 K:7p,8p,56_1-56_5 A:20-38 D:65 L:64 S:23 Y:7": kinds T text,
// K squares (n single, np the pair n_1 and n_2, a_i-a_j squares of one position),
// A amounts, D date, L the VAT-ZD count, S the rate of edition (7), Y its yes/no pair.
QSet<QString> expand(const QString& spec)
{
    // For example "K:7p,56_1-56_3" gives K:7_1, K:7_2, K:56_1, K:56_2 and K:56_3. An empty
    // specification gives an empty set, which suits a sheet without value labels.
    QSet<QString> out;
    for (const QString& group : spec.split(u' ', Qt::SkipEmptyParts)) {
        const QString kind = group.left(1);
        for (QString item : group.mid(2).split(u',', Qt::SkipEmptyParts)) {
            // The pair mark closes a range and holds for all its numbers, so 70-73p means 70_1,
            // 70_2 and so on to 73_2. It is cut off before the split because toInt would read
            // "73p" as 0 and the range would come out empty.
            const bool pairs = item.endsWith(u'p');
            if (pairs) item.chop(1);
            const QStringList ends = item.split(u'-');
            // The position is taken from the left end and just the square number runs. A lone
            // square such as 56_1 splits into one part, so first and last are the same and the
            // loop runs once.
            if (ends[0].contains(u'_')) { // squares of one position
                const QString pos = ends[0].section(u'_', 0, 0);
                for (int k = ends[0].section(u'_', 1).toInt(); k <= ends.last().section(u'_', 1).toInt(); ++k)
                    out << kind + u':' + pos + u'_' + QString::number(k);
                // Without this skip the number loop below would read "56_1" as 0 and add a stray
                // K:0.
                continue;
            }
            // A single number is its own range, because ends then has one part and first and last
            // coincide.
            for (int n = ends[0].toInt(); n <= ends.last().toInt(); ++n) {
                if (pairs) {
                    out << kind + QStringLiteral(":%1_1").arg(n) << kind + QStringLiteral(":%1_2").arg(n);
                } else {
                    out << kind + u':' + QString::number(n);
                }
            }
        }
    }
    // Being a set, the result ignores order and repeats; the test builds what it finds on a sheet
    // in the same form, so the two compare directly.
    return out;
}

// Keyed by page class. The test looks a class up with at(), which throws for a key that is not
// there, so a sheet added to a set fails until its positions are listed here.
const std::map<QString, QString>& expectedPositions()
{
    // Built once on the first call and kept to the end of the program, so the returned reference
    // stays valid.
    static const std::map<QString, QString> m = {
        {"TfrmRepVAT7_1", "T:1,4-6,8-18 Y:7 A:19-22,24,25,27-37 S:23,26"},
        {"TfrmRepVAT7_2", "T:67,68 Y:66 A:38-65 D:69"},
        {"TfrmRepVAT7_V8_1", "T:1,4-6,9-19 K:7p,8p A:20-38"},
        {"TfrmRepVAT7_V8_2", "T:61,62,64 K:56_1-56_5,59p,60p A:39-55,57,58 D:65"},
        {"TfrmRepVAT7_V9_1", "T:1,4-6,9-19 K:7p,8p A:20-41"},
        {"TfrmRepVAT7_V9_2", "T:66,67,69 K:60-63,64p,65p A:42-59 D:70"},
        {"TfrmRepVAT7_V10_1", "T:1,4-6,9-19 K:7p,8p A:20-43"},
        {"TfrmRepVAT7_V10_2", "T:69,70,72 K:63-66,67p,68p A:44-62 D:73"},
        {"TfrmRepVAT7_V11_1", "T:1,4-6,9-19 K:7p,8p A:20-43"},
        {"TfrmRepVAT7_V11_2", "T:73,74,76 K:66-70,71p,72p A:44-65 D:77"},
        {"TfrmRepVAT7_V11_3", ""},
        {"TfrmRepVAT7_V12_1", "T:1,4-6,9-19 K:7p,8p A:20-44"},
        {"TfrmRepVAT7_V12_2", "T:72,73,75 K:66-69,70p,71p A:45-65 D:76"},
        {"TfrmRepVAT7_V13_1", "T:1,4-6,9-19 K:7p,8p A:20-46"},
        {"TfrmRepVAT7_V13_2", "T:75,76,78 K:66-69,70-73p A:47-65 D:79 L:74"},
        {"TfrmRepVAT7_V14_1", "T:1,4-6,9 K:7p,8p A:10-38"},
        {"TfrmRepVAT7_V14_2", "T:65,66,68 K:56-59,60-63p A:39-55 D:69 L:64"},
        {"TfrmRepVAT7_V15_1", "T:1,4-6,9 K:7p,8p A:10-40"},
        {"TfrmRepVAT7_V15_2", "T:68,69,71 K:59-62,63-66p A:41-58 D:72 L:67"},
        {"TfrmRepVAT7D_V1_1", "T:1,4-6,9-19 K:7p,8p A:20-43"},
        {"TfrmRepVAT7D_V1_2", "K:60p,69-72 A:44-59,61-68"},
        {"TfrmRepVAT7D_V1_3", "T:76,77,79 K:73-75p D:80"},
        {"TfrmRepVAT7D_V2_1", "T:1,4-6,9-19 K:7p,8p A:20-43"},
        {"TfrmRepVAT7D_V2_2", "K:63p,72-76 A:44-62,64-71"},
        {"TfrmRepVAT7D_V2_3", "T:80,81,83 K:77-79p D:84"},
        {"TfrmRepVAT7D_V3_1", "T:1,4-6,9-19 K:7p,8p A:20-43"},
        {"TfrmRepVAT7D_V3_2", "K:63p,72-75 A:44-62,64-71"},
        {"TfrmRepVAT7D_V3_3", "T:79,80,82 K:76-78p D:83"},
        {"TfrmRepVAT7D_V4_1", "T:1,4-6,9-19 K:7p,8p A:20-46"},
        {"TfrmRepVAT7D_V4_2", "K:63p,72-75,76p A:47-62,64-71"},
        {"TfrmRepVAT7D_V4_3", "T:81-83,85 K:77-80p D:86"},
        {"TfrmRepVAT7D_V5_1", "T:1,4-6,9 K:7p,8p A:10-38"},
        {"TfrmRepVAT7D_V5_2", "T:71-73,75 K:53p,62-65,66-70p A:39-52,54-61 D:76"},
        {"TfrmRepVAT7D_V6_1", "T:1,4-6,9 K:7p,8p A:10-40"},
        {"TfrmRepVAT7D_V6_2", "T:74-76,78 K:56p,65-68,69-73p A:41-55,57-64 D:79"},
    };
    return m;
}

QString kindLetter(TRodzajPolaDruku r)
{
    // There is no default branch, so a compiler that warns of unhandled enumerators points here
    // when a kind is added.
    switch (r) {
    case TRodzajPolaDruku::Tekst:
        return QStringLiteral("T");
    case TRodzajPolaDruku::Kwota:
        return QStringLiteral("A");
    case TRodzajPolaDruku::Kwadrat:
        return QStringLiteral("K");
    case TRodzajPolaDruku::Data:
        return QStringLiteral("D");
    case TRodzajPolaDruku::Liczba:
        return QStringLiteral("L");
    case TRodzajPolaDruku::Stawka:
        return QStringLiteral("S");
    case TRodzajPolaDruku::TakNie:
        return QStringLiteral("Y");
    }
    // A kind without a letter yields a key that begins with the colon, which matches no expected
    // position and so fails the comparison.
    return QString();
}

// "Poz_7_1" → "7_1".
QString position(const QString& column)
{
    // Cuts four characters without looking at them, so the column name has to begin with "Poz_".
    return column.mid(4);
}

// ---- fixture rows -------------------------------------------------------------------

db::FieldType columnType(TRodzajPolaDruku r)
{
    switch (r) {
    case TRodzajPolaDruku::Kwota:
    case TRodzajPolaDruku::Stawka:
        return db::FieldType::Float;
    case TRodzajPolaDruku::Kwadrat:
        return db::FieldType::Logical;
    case TRodzajPolaDruku::Data:
        return db::FieldType::Date;
    case TRodzajPolaDruku::Liczba:
        return db::FieldType::Integer;
    // Texts and the yes/no kind end up here: an answer of edition (7) is a letter, T or N, in one
    // column, whereas a square has a Logical column of its own.
    default:
        return db::FieldType::String;
    }
}

// Every column the set's sheets read, typed by the kind of its label.
std::map<QString, db::FieldType> setColumns(const vat7::TZestawDrukuVat7& set)
{
    // A map, so a column that several labels read is declared once, and the fields come out in the
    // order of their names.
    std::map<QString, db::FieldType> cols;
    for (const QString& cls : set.Strony)
        for (const vat7::TElementDruku* p : vat7::OpisStrony(cls).pola()) {
            cols[p->kolumna] = columnType(p->rodzaj);
            // A count label names a second column, the yes square that can hold the count back. It
            // is added here so that the row has it even if no square label reads it.
            if (p->rodzaj == TRodzajPolaDruku::Liczba) cols[p->argument] = db::FieldType::Logical;
        }
    return cols;
}

// The value a fixture row holds in a column: texts "Tn", amounts n thousand and a
// bit, the first square of a pair ticked and the second not, single squares
// ticked, the date 5 July 2015, counts 3, rates 22.
QVariant fixtureValue(const QString& column, db::FieldType type)
{
    // Poz_56_3 gives the position "56_3" and n = 56, so the squares of one position share a number
    // and differ by their suffix alone.
    const QString pos = position(column);
    const int n = pos.section(u'_', 0, 0).toInt();
    switch (type) {
    case db::FieldType::Float:
        // Position 24 holds 24000.4 and has to print as "24 000"; the fraction shows that amounts
        // are rounded to whole units.
        return double(n) * 1000 + 0.4;
    case db::FieldType::Logical:
        // The suffix decides, so in a row of squares such as 56_1 to 56_5 the second one is
        // unticked as well.
        return !pos.endsWith(QLatin1String("_2"));
    case db::FieldType::Date:
        return QDate(2015, 7, 5);
    case db::FieldType::Integer:
        return 3;
    default:
        return QStringLiteral("T%1").arg(n);
    }
}

// Leaves the table open with one posted row. A test that wants other values calls edit, sets them
// and posts again before it prints.
void fillFixture(db::MemTable& row, const vat7::TZestawDrukuVat7& set, const QString& okres)
{
    const auto cols = setColumns(set);
    // The year and month columns are declared but get no value here; OKRES is the one key column
    // filled, as the quarterly captions depend on it.
    row.addField(QStringLiteral("ROK_ID"), db::FieldType::Integer);
    row.addField(QStringLiteral("MIESIAC_ID"), db::FieldType::Integer);
    row.addField(QStringLiteral("OKRES"), db::FieldType::String, 1);
    // The fields have to be declared before the table opens, and values can be set only between
    // append and post.
    for (const auto& [name, type] : cols)
        row.addField(name, type);
    row.open();
    row.append();
    row.fieldByName(QStringLiteral("OKRES")).setAsString(okres);
    for (const auto& [name, type] : cols)
        row.fieldByName(name).setValue(fixtureValue(name, type));
    // Edition (7)'s rates and answers: 23 prints its row, 26 does not; 7 "T", 66 "N".
    if (set.Edycja == 7 && !set.Vat7D) {
        // The general fill has just put 23000.4 into the rate and "T7" into the answer by the
        // column types, so these four are overwritten with values that mean something to the form.
        row.fieldByName(QStringLiteral("Poz_23")).setAsDouble(22);
        row.fieldByName(QStringLiteral("Poz_26")).setAsDouble(0);
        row.fieldByName(QStringLiteral("Poz_7")).setAsString(QStringLiteral("T"));
        row.fieldByName(QStringLiteral("Poz_66")).setAsString(QStringLiteral("N"));
    }
    row.post();
}

using Pages = std::vector<std::unique_ptr<vat7::TfrmRepVat7Strona>>;

// Preparing a page fills its page store, which sheetOf reads. The pages come back in the order of
// the set's sheets, so index 0 is sheet 1.
Pages printSet(const vat7::TZestawDrukuVat7& set, db::Dataset& row, const vat7::TUstawieniaDrukuVat7& s)
{
    Pages pages = vat7::PrzygotujStronyVat7(set, row, s);
    for (auto& p : pages)
        p->prepare();
    return pages;
}

// A description makes one sheet, hence the first page is the whole of it. The page must have been
// prepared, since front() on an empty store is undefined, and the reference lives no longer than
// p.
const report::Page& sheetOf(const vat7::TfrmRepVat7Strona& p)
{
    return p.pageStore().pages.front();
}

// Asks whether items of that name were drawn, which tells a label left out of the sheet from one
// drawn with no text.
bool printsElement(const report::Page& page, const QString& name)
{
    return !page.itemsOf(name).empty();
}

// The four offsets all differ and have both signs, so a swap of left with top, or of the first
// sheet with the later ones, changes a margin the tests compare.
vat7::TUstawieniaDrukuVat7 preprinted()
{
    vat7::TUstawieniaDrukuVat7 s;
    s.Oryginal = true;
    s.Lewy1 = -3;
    s.Gora1 = 5;
    s.Lewy2 = 4;
    s.Gora2 = -2;
    return s;
}

const vat7::TZestawDrukuVat7& setOf(const char* table)
{
    const vat7::TZestawDrukuVat7* set = vat7::ZestawDrukuVat7(QLatin1String(table));
    // gtest reports an exception as a failure of the test, so a mistyped table name fails with
    // that name as its message and no null set is used.
    if (!set) throw std::logic_error(table);
    return *set;
}

} // namespace

// ---- tables and sets --------------------------------------------------------------

TEST(Vat7Druk, EachPeriodPrintsFromItsEditionsTableOnItsNumberOfSheets)
{
    struct Case
    {
        int rok, miesiac;
        // M is a monthly return; K and D are both quarterly, and D picks the VAT-7D table.
        char okres;
        const char* tabela;
        int arkuszy;
    };
    // The dates sit on the borders between editions. For a quarter it is not its first month that
    // decides: July 2005 as a quarter gets F00012QZ, as September does, while August 2005 as a
    // month still has F00007QZ. In the same way the quarter of October 2008 goes with December,
    // and November by itself keeps the older table. The January 2016 row lies past the last
    // classic print, so it has no table and no sheets.
    const Case cases[] = {
        {2003, 12, 'M', "F00005QZ", 2}, {2004, 4, 'K', "F00005QZ", 2},  {2004, 5, 'K', "F00007QZ", 2},
        {2005, 8, 'M', "F00007QZ", 2},  {2005, 7, 'K', "F00012QZ", 2},  {2005, 9, 'M', "F00012QZ", 2},
        {2008, 11, 'M', "F00012QZ", 2}, {2008, 12, 'M', "F00013QZ", 2}, {2008, 10, 'K', "F00013QZ", 2},
        {2009, 4, 'D', "F00014QZ", 3},  {2010, 4, 'K', "F00015QZ", 3},  {2010, 7, 'D', "F00016QZ", 3},
        {2012, 12, 'M', "F00021QZ", 2}, {2011, 1, 'D', "F00022QZ", 3},  {2013, 3, 'M', "F00023QZ", 2},
        {2013, 1, 'D', "F00024QZ", 3},  {2013, 4, 'D', "F00026QZ", 2},  {2015, 4, 'D', "F00026QZ", 2},
        {2015, 6, 'M', "F00025QZ", 2},  {2014, 1, 'K', "F00025QZ", 2},  {2015, 7, 'M', "F00031QZ", 2},
        {2015, 7, 'D', "F00032QZ", 2},  {2016, 1, 'M', "", 0},
    };
    for (const Case& c : cases) {
        const bool kwartalna = c.okres != 'M';
        const QString tabela = vat7::TabelaDrukuVat7(c.rok, c.miesiac, kwartalna, c.okres == 'D');
        EXPECT_EQ(tabela, QLatin1String(c.tabela)) << c.rok << "/" << c.miesiac << c.okres;
        const vat7::TZestawDrukuVat7* set = vat7::ZestawDrukuVat7(tabela);
        // An empty table name has to find no set, which counts as 0 sheets here and leaves the
        // check on the VAT-7D flag out.
        EXPECT_EQ(set ? set->Strony.size() : 0, c.arkuszy) << c.tabela;
        if (set) {
            EXPECT_EQ(set->Vat7D, c.okres == 'D') << c.tabela;
        }
    }
    int sheets = 0;
    for (const vat7::TZestawDrukuVat7& set : vat7::ZestawyDrukuVat7()) {
        sheets += int(set.Strony.size());
        // The list prints each edition's rows through the registry.
        EXPECT_TRUE(vat7::DrukiEdycji().contains(set.Tabela)) << set.Tabela.toStdString();
    }
    // Ten sets of two sheets and five of three give 20 + 15 = 35.
    EXPECT_EQ(vat7::ZestawyDrukuVat7().size(), 15u);
    EXPECT_EQ(sheets, 35);
}

TEST(Vat7Druk, EverySheetFillsThePositionsOfItsPageAlignedAsTheFormAndDrawsCleanly)
{
    for (const vat7::TZestawDrukuVat7& set : vat7::ZestawyDrukuVat7()) {
        // Position 6 is set in size 9 from edition 12 of VAT-7 and edition 3 of VAT-7D on, and in
        // size 10 before that.
        const bool taxOffice9 = set.Vat7D ? set.Edycja >= 3 : set.Edycja >= 12;
        for (int i = 0; i < set.Strony.size(); ++i) {
            const QString& cls = set.Strony[i];
            SCOPED_TRACE(cls.toStdString());
            const vat7::TOpisStrony& opis = vat7::OpisStrony(cls);
            EXPECT_EQ(opis.klasa, cls);
            // Sheets are numbered from 1 in the description, while the index here starts at 0.
            EXPECT_EQ(opis.arkusz, i + 1);
            EXPECT_EQ(opis.arkuszy, set.Strony.size());
            QSet<QString> got;
            for (const vat7::TElementDruku* p : opis.pola()) {
                got << kindLetter(p->rodzaj) + u':' + position(p->kolumna);
                const QString pos = position(p->kolumna);
                // Position 6 stands at the left, and so does position 9, or 8 in edition (7) of
                // VAT-7. The two forms number their editions separately, so a test on the edition
                // goes together with the Vat7D flag.
                const bool left = pos == u"6" || pos == (set.Edycja == 7 && !set.Vat7D ? u"8" : u"9");
                switch (p->rodzaj) {
                case TRodzajPolaDruku::Kwota:
                    EXPECT_EQ(p->wyrownanie, report::HAlign::Right) << pos.toStdString();
                    break;
                case TRodzajPolaDruku::Tekst:
                case TRodzajPolaDruku::Liczba:
                    EXPECT_EQ(p->wyrownanie, left ? report::HAlign::Left : report::HAlign::Center)
                        << pos.toStdString();
                    EXPECT_EQ(p->rozmiar, pos == u"6" && taxOffice9 ? 9 : 10) << pos.toStdString();
                    break;
                case TRodzajPolaDruku::Data:
                    EXPECT_EQ(p->wyrownanie, set.Edycja == 7 && !set.Vat7D ? report::HAlign::Center
                                                                            : report::HAlign::Right);
                    break;
                // Squares, rates and yes/no answers are not held to an alignment; their position
                // is still compared below.
                default:
                    break;
                }
                // An A4 sheet of 210 by 297 mm less margins of 10 mm on each side leaves 190 by
                // 277, and the labels are placed relative to those margins.
                EXPECT_TRUE(QRectF(0, 0, 190, 277).contains(p->rect)) << p->nazwa.toStdString();
            }
            // Equality works in both directions: a position that the sheet lacks fails, and so
            // does one that the table does not list.
            EXPECT_EQ(got, expand(expectedPositions().at(cls)));
        }
        // Drawn in full mode, no text runs off the sheet or over another one.
        db::MemTable row;
        fillFixture(row, set, QStringLiteral("M"));
        // The braces stand for the default settings, which print the drawing along with the
        // values, so captions and frames take part in the layout check as well.
        for (const auto& page : printSet(set, row, {})) {
            for (const report::LayoutFault& f : report::layoutFaults(*page))
                ADD_FAILURE() << page->klasa().toStdString() << ": " << report::describe(f).toStdString();
        }
    }
}

TEST(Vat7Druk, AMalformedDescriptionNamesItsLine)
{
    // The entries without a note are a text whose quote is not closed, a quarterly caption for an
    // element the page does not have, and two frames of the same name.
    const char* bad[] = {
        "ramka a 0 0 1 1",                                       // before the page line
        "strona X 1 1\npole kwota qrlPoz_1 Poz_1 0 0 1 1 Q 10",  // alignment
        "strona X 1 1\npole liczba qrlPoz_1 Poz_1 0 0 1 1 C 10", // a count without its gate
        "strona X 1 1\ntekst a 0 0 1 1 L 7 - \"open",
        "strona X 1 1\nkwartal brak \"VAT-7K\"",
        "strona X 1 1\nramka a 0 0 1 1\nramka a 0 0 2 2",
    };
    for (const char* text : bad)
        EXPECT_THROW(vat7::CzytajOpisStrony(u(text)), std::invalid_argument) << text;
}

// ---- filling ---------------------------------------------------------------------------

TEST(Vat7Druk, AmountsPrintInWholeUnitsGroupedAndTextsDatesAndSquaresAsStored)
{
    const auto& set = setOf("F00025QZ");
    db::MemTable row;
    fillFixture(row, set, QStringLiteral("M"));
    row.edit();
    // Halves round away from zero: 1234.5 prints 1 235 and 2.5 prints 3, where rounding to the
    // even number would give 1 234 and 2. A small negative such as -0.4 prints a plain 0 without
    // the minus sign, and a null amount prints 0 rather than nothing.
    const struct
    {
        const char* column;
        QVariant value;
        const char* printed;
    } amounts[] = {
        {"Poz_10", 1234567.0, "1 234 567"}, {"Poz_11", -1500.0, "-1 500"}, {"Poz_12", 1234.5, "1 235"},
        {"Poz_13", QVariant(), "0"},        {"Poz_14", -0.4, "0"},        {"Poz_15", 2.5, "3"},
    };
    for (const auto& a : amounts)
        row.fieldByName(u(a.column)).setValue(a.value);
    row.fieldByName(QStringLiteral("Poz_9")).setAsString(u("Firma Łąka sp. z o.o."));
    // Clearing the column makes the date null, which differs from the fixture's 5 July 2015.
    row.fieldByName(QStringLiteral("Poz_69")).clear();
    row.post();
    for (const bool oryginal : {false, true}) {
        vat7::TUstawieniaDrukuVat7 s;
        s.Oryginal = oryginal;
        const Pages pages = printSet(set, row, s);
        const report::Page& p1 = sheetOf(*pages[0]);
        const report::Page& p2 = sheetOf(*pages[1]);
        for (const auto& a : amounts)
            EXPECT_EQ(p1.textOf(QStringLiteral("qrlPoz_") + position(u(a.column))), u(a.printed)) << a.column;
        EXPECT_EQ(p1.textOf(QStringLiteral("qrlPoz_9")), u("Firma Łąka sp. z o.o."));
        EXPECT_EQ(p1.textOf(QStringLiteral("qrlPoz_1")), QStringLiteral("T1"));
        // A square prints "x" when its column is true and nothing when false, in both modes.
        EXPECT_EQ(p1.textOf(QStringLiteral("qrlPoz_7_1")), QStringLiteral("x"));
        // The item itself is missing for a false square, so the check is for its absence and not
        // for an empty text.
        EXPECT_FALSE(printsElement(p1, QStringLiteral("qrlPoz_7_2")));
        EXPECT_TRUE(printsElement(p2, QStringLiteral("qrlPoz_56")));
        // An empty date of filling prints nothing.
        EXPECT_EQ(p2.textOf(QStringLiteral("qrlPoz_69")), QString());
    }
    row.edit();
    row.fieldByName(QStringLiteral("Poz_69")).setAsDate(QDate(2015, 7, 5));
    row.post();
    // The pages are a temporary that lives to the end of the full expression, long enough for
    // sheetOf's reference to be read. Keeping that reference in a variable would leave it
    // dangling.
    EXPECT_EQ(sheetOf(*printSet(set, row, {})[1]).textOf(QStringLiteral("qrlPoz_69")), QStringLiteral("05-07-2015"));
}

TEST(Vat7Druk, FullModeDrawsTheFormAndPreprintedModeOnlyTheValuesShiftedByTheOffsets)
{
    for (const char* table : {"F00015QZ", "F00014QZ"}) { // three sheets each
        const auto& set = setOf(table);
        SCOPED_TRACE(table);
        db::MemTable row;
        fillFixture(row, set, QStringLiteral("M"));
        // Full mode: the drawing prints, the offsets are not read.
        vat7::TUstawieniaDrukuVat7 full = preprinted();
        // The offsets remain set, so the margins of 10 below show that full mode ignores them.
        full.Oryginal = false;
        for (const auto& page : printSet(set, row, full)) {
            EXPECT_EQ(page->leftMargin, 10);
            EXPECT_EQ(page->topMargin, 10);
            const report::Page& sheet = sheetOf(*page);
            // A full sheet carries its own number over the number of sheets, "1/3" on the first
            // one here.
            EXPECT_TRUE(sheet.containsText(QStringLiteral("%1/%2").arg(page->arkusz()).arg(set.Strony.size())));
            int frames = 0;
            // Rectangles stand for the drawing of the form. In pre-printed mode, further down, any
            // item that is not a text fails.
            for (const report::PageItem& item : sheet.items())
                frames += item.kind == report::PageItem::Kind::Rect;
            EXPECT_GE(frames, 2);
        }
        // Pre-printed: page 1 by VAT7LEWY1/VAT7GORA1, pages 2 and 3 by VAT7LEWY2/VAT7GORA2.
        const Pages pages = printSet(set, row, preprinted());
        // With a base margin of 10 the first sheet gets 10 - 3 = 7 and 10 + 5 = 15, the later two
        // 10 + 4 = 14 and 10 - 2 = 8.
        const double left[] = {7, 14, 14}, top[] = {15, 8, 8};
        for (size_t i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(pages[i]->leftMargin, left[i]) << i;
            EXPECT_EQ(pages[i]->topMargin, top[i]) << i;
            EXPECT_EQ(pages[i]->rightMargin, 10);
            EXPECT_EQ(pages[i]->bottomMargin, 10);
            // The names of the value labels are what a pre-printed sheet may hold; a caption that
            // slips through is a text too, so checking the kind would not catch it.
            QSet<QString> values;
            for (const vat7::TElementDruku* p : pages[i]->opis().pola())
                values << p->nazwa;
            for (const report::PageItem& item : sheetOf(*pages[i]).items()) {
                EXPECT_EQ(item.kind, report::PageItem::Kind::Text) << item.name.toStdString();
                EXPECT_TRUE(values.contains(item.name)) << item.name.toStdString();
            }
            // The value labels keep their places on the paper form, moved by the offsets.
            if (const vat7::TElementDruku* p = pages[i]->opis().pola().empty() ? nullptr
                                                                                : pages[i]->opis().pola().front()) {
                const auto items = sheetOf(*pages[i]).itemsOf(p->nazwa);
                // A label can print nothing, as a false square does, and then there is no item
                // whose place could be compared.
                if (!items.empty()) {
                    // Item rectangles are measured from the edge of the paper and those of the
                    // description from the margin, hence the margin is added.
                    EXPECT_NEAR(items.front()->rect.left(), p->rect.left() + left[i], 0.01);
                    EXPECT_NEAR(items.front()->rect.top(), p->rect.top() + top[i], 0.01);
                }
            }
        }
        // Page 3 of the 2010 VAT-7 has no value labels: an empty sheet.
        if (set.Edycja == 11) {
            EXPECT_TRUE(sheetOf(*pages[2]).items().empty());
        }
    }
}

TEST(Vat7Druk, AnOffsetThatIsNotAWholeNumberCountsAsZeroWithANote)
{
    // The values cover a negative number, an empty string, a decimal fraction and a number with
    // blanks around it.
    const std::map<QString, QString> params = {
        {"VAT7ORG", "T"}, {"VAT7LEWY1", "-3"}, {"VAT7GORA1", ""}, {"VAT7LEWY2", "2,5"}, {"VAT7GORA2", " 4 "}};
    // A key that is not in the map gives an empty string instead of an error.
    const auto param = [&](const char* key) {
        const auto it = params.find(QLatin1String(key));
        return it == params.end() ? QString() : it->second;
    };
    services::Findings notes;
    const vat7::TUstawieniaDrukuVat7 s = vat7::UstawieniaDrukuVat7(param, notes);
    EXPECT_TRUE(s.Oryginal);
    EXPECT_EQ(s.Lewy1, -3);
    EXPECT_EQ(s.Gora1, 0);
    EXPECT_EQ(s.Lewy2, 0);
    EXPECT_EQ(s.Gora2, 4);
    // The notes come from the empty VAT7GORA1 and from "2,5"; " 4 " is read as 4 and causes none.
    // ASSERT stops the test here because the next lines index the list.
    ASSERT_EQ(notes.size(), 2);
    EXPECT_EQ(notes[0].kind, services::FindingKind::Info);
    EXPECT_EQ(notes[0].key, QStringLiteral("VAT7GORA1"));
    EXPECT_TRUE(notes[1].text.contains(QStringLiteral("VAT7LEWY2"))) << notes[1].text.toStdString();
    // The notes are information and do not hold the print back.
    EXPECT_EQ(notes.stop(), nullptr);
    // Full mode reads no offset and says nothing.
    services::Findings none;
    // Every key except VAT7ORG answers "x", which would raise a note if it were read as an offset,
    // so an empty list shows that none was.
    const auto fullParam = [](const char* key) {
        return QLatin1String(key) == QLatin1String("VAT7ORG") ? QStringLiteral("N") : QStringLiteral("x");
    };
    EXPECT_FALSE(vat7::UstawieniaDrukuVat7(fullParam, none).Oryginal);
    EXPECT_TRUE(none.isEmpty());
}

TEST(Vat7Druk, AVat7KOf2010ReadsItsQuarterlyCaptionsOnThreeSheets)
{
    const auto& set = setOf("F00015QZ");
    db::MemTable row;
    // The letter K in OKRES is what turns the captions into those of VAT-7K; table and sheets are
    // the same as for the monthly return.
    fillFixture(row, set, QStringLiteral("K"));
    row.edit();
    row.fieldByName(QStringLiteral("Poz_4")).setAsString(QStringLiteral("2"));
    row.post();
    const Pages pages = printSet(set, row, {});
    // The checks below index three pages, so a wrong count has to end the test here.
    ASSERT_EQ(pages.size(), 3u);
    const report::Page& p1 = sheetOf(*pages[0]);
    EXPECT_EQ(p1.textOf(QStringLiteral("qrlVAT_1")), QStringLiteral("VAT-7K"));
    EXPECT_EQ(p1.textOf(QStringLiteral("qrlVAT_3")), QStringLiteral("VAT-7K"));
    EXPECT_EQ(p1.textOf(QStringLiteral("qrlVAT_2")), u("4. Kwartał"));
    EXPECT_EQ(p1.textOf(QStringLiteral("qrlVat_4")), QStringLiteral("(5)"));
    EXPECT_EQ(p1.textOf(QStringLiteral("qrlPoz_4")), QStringLiteral("2")); // the period as stored
    const QString basis = p1.textOf(QStringLiteral("lblPodstawaPrawna"));
    EXPECT_TRUE(basis.contains(QStringLiteral("Art.99 ust.2 lub 3 ustawy")));
    // The monthly wording must be gone as well, since a text that had both would pass the check
    // above.
    EXPECT_FALSE(basis.contains(QStringLiteral("Art.99 ust.1 ustawy")));
    EXPECT_EQ(p1.textOf(QStringLiteral("lblSkladajacy")),
              u("Mali podatnicy, o których mowa w art.2 pkt 25 ustawy, obowiązani do składania deklaracji za "
                "okresy kwartalne, zgodnie z art.99 ust.2 lub 3 ustawy."));
    // The later sheets have fewer captions, and their edition label is called qrlVat_2 where the
    // first sheet has qrlVat_4.
    for (size_t i : {1u, 2u}) {
        EXPECT_EQ(sheetOf(*pages[i]).textOf(QStringLiteral("qrlVAT_1")), QStringLiteral("VAT-7K")) << i;
        EXPECT_EQ(sheetOf(*pages[i]).textOf(QStringLiteral("qrlVat_2")), QStringLiteral("(5)")) << i;
    }
    QString text;
    // The texts of the sheets are joined with a divider line, so a text moving from one sheet to
    // another changes the golden file too.
    for (const auto& page : pages)
        text += sheetOf(*page).texts().join(u'\n') + QStringLiteral("\n----\n");
    zotest::expectGolden(QStringLiteral("declarations/golden/vat7k-2010-druk.txt"), text);

    // The monthly row keeps the design texts; pre-printed mode prints no caption at all.
    db::MemTable monthly;
    fillFixture(monthly, set, QStringLiteral("M"));
    const Pages m = printSet(set, monthly, {});
    EXPECT_EQ(sheetOf(*m[0]).textOf(QStringLiteral("qrlVAT_2")), u("4. Miesiąc"));
    EXPECT_EQ(sheetOf(*m[0]).textOf(QStringLiteral("qrlVat_4")), QStringLiteral("(11)"));
    EXPECT_TRUE(sheetOf(*m[0]).textOf(QStringLiteral("lblPodstawaPrawna")).contains(QStringLiteral("Art.99 ust.1 ustawy")));
    // Back to the quarterly row: K in OKRES must not bring the captions back on pre-printed paper.
    const Pages k = printSet(set, row, preprinted());
    EXPECT_FALSE(printsElement(sheetOf(*k[0]), QStringLiteral("qrlVAT_1")));
    EXPECT_FALSE(printsElement(sheetOf(*k[1]), QStringLiteral("qrlVat_2")));

    // Edition (7) names its edition labels differently: (7) becomes (1).
    db::MemTable old;
    fillFixture(old, setOf("F00005QZ"), QStringLiteral("K"));
    const Pages o = printSet(setOf("F00005QZ"), old, {});
    EXPECT_EQ(sheetOf(*o[0]).textOf(QStringLiteral("QRLabel92")), QStringLiteral("(1)"));
    EXPECT_EQ(sheetOf(*o[1]).textOf(QStringLiteral("QRLabel100")), QStringLiteral("(1)"));
}

TEST(Vat7Druk, Edition7PrintsItsRatesOnlyAboveZeroAndOneSquareOfEachAnswer)
{
    const auto& set = setOf("F00005QZ");
    struct Case
    {
        // A QVariant, so that a case can leave the rate null and not merely zero.
        QVariant rate;
        const char* answer;
        bool oryginal;
        const char* printedRate; // nullptr: the row stays empty
        bool yes;
    };
    // The rate prints only above zero: null, 0 and -5 leave its row empty. Full mode adds the
    // percent sign, pre-printed mode gives the bare number, and 8.5 is written with a comma. Of
    // the answers just a capital T ticks yes; "t" and the empty string tick no.
    const Case cases[] = {
        {22.0, "T", false, "22 %", true},  {22.0, "T", true, "22", true}, {8.5, "N", false, "8,5 %", false},
        {0.0, "", false, nullptr, false},  {QVariant(), "t", true, nullptr, false},
        {-5.0, "N", false, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.answer) + (c.oryginal ? " pre-printed" : " full"));
        db::MemTable row;
        fillFixture(row, set, QStringLiteral("M"));
        row.edit();
        row.fieldByName(QStringLiteral("Poz_23")).setValue(c.rate);
        row.fieldByName(QStringLiteral("Poz_7")).setAsString(u(c.answer));
        row.fieldByName(QStringLiteral("Poz_66")).setAsString(u(c.answer));
        row.post();
        vat7::TUstawieniaDrukuVat7 s;
        s.Oryginal = c.oryginal;
        const Pages pages = printSet(set, row, s);
        const report::Page& p1 = sheetOf(*pages[0]);
        const report::Page& p2 = sheetOf(*pages[1]);
        if (c.printedRate) {
            // The rate in 23 governs the amounts in 24 and 25 beside it, so they print or stay
            // away together, whatever the two columns hold.
            EXPECT_EQ(p1.textOf(QStringLiteral("qrlPoz_23")), u(c.printedRate));
            EXPECT_EQ(p1.textOf(QStringLiteral("qrlPoz_24")), QStringLiteral("24 000"));
            EXPECT_EQ(p1.textOf(QStringLiteral("qrlPoz_25")), QStringLiteral("25 000"));
        } else {
            for (const char* n : {"qrlPoz_23", "qrlPoz_24", "qrlPoz_25"})
                EXPECT_FALSE(printsElement(p1, u(n))) << n;
        }
        // The fixture's second rate row holds 0: empty whatever its amounts.
        for (const char* n : {"qrlPoz_26", "qrlPoz_27", "qrlPoz_28"})
            EXPECT_FALSE(printsElement(p1, u(n))) << n;
        // The squares of position 7 are named qrlPoz7_1 and qrlPoz7_2, without the underscore
        // after Poz that those of 66 have, and the lookup needs the exact name.
        EXPECT_EQ(printsElement(p1, QStringLiteral("qrlPoz7_1")), c.yes);
        EXPECT_EQ(printsElement(p1, QStringLiteral("qrlPoz7_2")), !c.yes);
        EXPECT_EQ(printsElement(p2, QStringLiteral("qrlPoz_66_1")), c.yes);
        EXPECT_EQ(printsElement(p2, QStringLiteral("qrlPoz_66_2")), !c.yes);
    }
}

TEST(Vat7Druk, TheVatZdCountPrintsBehindItsYesSquareOnVat7AndAsStoredOnVat7D)
{
    struct Case
    {
        const char* table;
        const char* count;
        const char* gate;
        QVariant gateValue, countValue;
        const char* printed;
        // An index into the pages counted from 0, so 1 means the second sheet.
        int sheet;
    };
    // On VAT-7 the yes square decides: false or null prints nothing even with a count stored, and
    // true with a null count prints 0. On VAT-7D the count is an ordinary text column, so "2"
    // prints although its yes square is false.
    const Case cases[] = {
        {"F00025QZ", "Poz_64", "Poz_63_1", false, 3, "", 1},
        {"F00025QZ", "Poz_64", "Poz_63_1", true, QVariant(), "0", 1},
        {"F00025QZ", "Poz_64", "Poz_63_1", true, 3, "3", 1},
        {"F00023QZ", "Poz_74", "Poz_73_1", QVariant(), 2, "", 1},
        {"F00031QZ", "Poz_67", "Poz_66_1", true, 12, "12", 1},
        {"F00026QZ", "Poz_71", "Poz_70_1", false, "2", "2", 1},
        {"F00024QZ", "Poz_81", "Poz_80_1", false, "4", "4", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const auto& set = setOf(c.table);
        db::MemTable row;
        fillFixture(row, set, QStringLiteral("M"));
        row.edit();
        row.fieldByName(u(c.gate)).setValue(c.gateValue);
        row.fieldByName(u(c.count)).setValue(c.countValue);
        row.post();
        const Pages pages = printSet(set, row, {});
        EXPECT_EQ(sheetOf(*pages[size_t(c.sheet)]).textOf(QStringLiteral("qrl") + u(c.count)), u(c.printed));
    }
    // A VAT-7D pair whose two columns are true prints both squares; both false none.
    const auto& d1 = setOf("F00014QZ");
    db::MemTable row;
    fillFixture(row, d1, QStringLiteral("D"));
    row.edit();
    // The fixture ticks the first square of a pair and not the second. Ticking 73_2 therefore
    // makes both of that pair true, and clearing 74_1 makes both of the other false.
    row.fieldByName(QStringLiteral("Poz_73_2")).setAsBool(true);
    row.fieldByName(QStringLiteral("Poz_74_1")).setAsBool(false);
    row.post();
    const Pages pages = printSet(d1, row, {});
    const report::Page& p3 = sheetOf(*pages[2]);
    EXPECT_TRUE(printsElement(p3, QStringLiteral("qrlPoz_73_1")));
    EXPECT_TRUE(printsElement(p3, QStringLiteral("qrlPoz_73_2")));
    EXPECT_FALSE(printsElement(p3, QStringLiteral("qrlPoz_74_1")));
    EXPECT_FALSE(printsElement(p3, QStringLiteral("qrlPoz_74_2")));
}

TEST(Vat7Druk, TheNoSquareOf61MovesRightOnAVat7KOfEdition14)
{
    const auto& set = setOf("F00025QZ");
    // Keeps the left edge by period letter and then by label name, so the three prints can be
    // compared after the loop.
    std::map<QString, std::map<QString, double>> left;
    for (const char* okres : {"M", "K", "D"}) {
        db::MemTable row;
        fillFixture(row, set, u(okres));
        row.edit();
        // The fixture leaves the second square false, and a false square is not drawn, so it has
        // to be ticked to have a place to measure.
        row.fieldByName(QStringLiteral("Poz_61_2")).setAsBool(true);
        row.post();
        const Pages pages = printSet(set, row, {});
        const report::Page& p2 = sheetOf(*pages[1]);
        for (const char* n : {"qrlPoz_61_2", "qrlPoz_61_2_opis", "qrsPoz_61_2_ramka", "qrlPoz_61_1"}) {
            const auto it = std::find_if(p2.items().begin(), p2.items().end(),
                                         [&](const report::PageItem& i) { return i.name == u(n); });
            // The next line reads through the iterator, so a missing item must end the test first.
            ASSERT_NE(it, p2.items().end()) << n;
            left[u(okres)][u(n)] = it->rect.left() - 10; // less the margin
        }
    }
    EXPECT_NEAR(left["M"]["qrlPoz_61_2"], 55.0, 0.01);
    // The square moves by 68.4 - 55 = 13.4 mm. Its caption and frame move along and keep their
    // distances, 3.2 to the right and 0.6 to the left of it, or the three would come apart on
    // paper.
    EXPECT_NEAR(left["K"]["qrlPoz_61_2"], 68.4, 0.01);
    EXPECT_NEAR(left["K"]["qrlPoz_61_2_opis"], 68.4 + 3.2, 0.01);
    EXPECT_NEAR(left["K"]["qrsPoz_61_2_ramka"], 68.4 - 0.6, 0.01);
    // The yes square has to stay where the monthly form has it.
    EXPECT_NEAR(left["K"]["qrlPoz_61_1"], left["M"]["qrlPoz_61_1"], 0.01);
    // Only a VAT-7K row moves it.
    EXPECT_NEAR(left["D"]["qrlPoz_61_2"], 55.0, 0.01);
}

// ---- PDF ------------------------------------------------------------------------------

using zotest::pdfWords;
using zotest::wordsIn;

// The parameter is the print mode: true for pre-printed paper, false for the full form.
class Vat7DrukPdf : public ::testing::TestWithParam<bool>
{
};

TEST_P(Vat7DrukPdf, EverySetWrittenToPdfHoldsEachValueInTheBoxItsDescriptionGives)
{
    const bool oryginal = GetParam();
    zotest::TempDir temp;
    for (const vat7::TZestawDrukuVat7& set : vat7::ZestawyDrukuVat7()) {
        SCOPED_TRACE(set.Tabela.toStdString());
        db::MemTable row;
        // VAT-7 sets are printed as quarterly, so in full mode the VAT-7K captions pass through
        // the PDF too.
        fillFixture(row, set, set.Vat7D ? QStringLiteral("D") : QStringLiteral("K"));
        const Pages pages = printSet(set, row, oryginal ? preprinted() : vat7::TUstawieniaDrukuVat7{});
        report::PageStore all;
        // The pages were prepared as separate reports; collecting them in one store puts them into
        // one PDF in the order of the sheets.
        for (const auto& p : pages)
            all.pages.push_back(sheetOf(*p));
        const QString pdf = temp.path() + u'/' + set.Tabela + QStringLiteral(".pdf");
        report::writePdf(all, pdf);
        ASSERT_EQ(zotest::pdfPages(pdf), set.Strony.size());
        const auto words = pdfWords(pdf);
        // The words come grouped by page, and the loop below uses one index for both lists.
        ASSERT_EQ(words.size(), pages.size());
        int checked = 0;
        for (size_t i = 0; i < pages.size(); ++i) {
            const vat7::TfrmRepVat7Strona& page = *pages[i];
            // The boxes of the description start at the margins and the places in the PDF at the
            // corner of the paper, so each box is moved by the margins of its page, offsets
            // included.
            const QPointF origin(page.leftMargin, page.topMargin);
            for (const vat7::TElementDruku* p : page.opis().pola()) {
                // The expected text is read from the prepared sheet and not from the fixture, so a
                // difference here comes from writing or reading the PDF and not from filling the
                // labels.
                const QString expected = sheetOf(page).textOf(p->nazwa);
                // A label that printed no text has no words to look for, and it does not count as
                // checked.
                if (expected.isEmpty()) continue;
                EXPECT_EQ(wordsIn(words[i], p->rect.translated(origin)), expected)
                    << page.klasa().toStdString() << " " << p->nazwa.toStdString();
                // This count is the measure for the drawing: captions bring a full sheet above
                // three words per checked value, while values alone stay at or below that. An
                // amount such as 24 000 is already two words, so the two numbers cannot be
                // compared one to one.
                ++checked;
            }
            if (set.Edycja == 11 && !set.Vat7D && i == 2) continue;
            // Only pre-printed sheets lack the drawing.
            EXPECT_EQ(words[i].size() > size_t(checked) * 3, !oryginal) << page.klasa().toStdString();
            // The count belongs to one sheet, so it starts again for the next.
            checked = 0;
        }
    }
}

// Names the two instances after their mode. gtest allows only letters, digits and underscores in
// such names, hence no hyphen in PrePrinted.
INSTANTIATE_TEST_SUITE_P(Modes, Vat7DrukPdf, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "PrePrinted" : "Full"; });

// ---- from the stored row ---------------------------------------------------------------

class Vat7DrukTabela : public zotest::FirmLocationTest
{
protected:
    // The table gets the columns its sheets read when the catalogue has not got them.
    bool hasColumn(const QString& table, const QString& column)
    {
        // SQLite does not tell column names apart by case, so the comparison is made in upper
        // case; otherwise POZ_1 would look missing and adding Poz_1 would fail as a duplicate.
        return value(QStringLiteral("select count(*) from pragma_table_info('%1') where upper(name)=upper(?)").arg(table),
                     {column})
                   .toInt() > 0;
    }
    void addColumns(const vat7::TZestawDrukuVat7& set)
    {
        db::Transaction t(*firm); // one write of the file for all the columns
        for (const auto& [name, type] : setColumns(set)) {
            // SQLite's add column fails on a name that exists, so this check lets the method run
            // on tables that already have some or all of the columns.
            if (hasColumn(set.Tabela, name)) continue;
            // Dates are kept as text, and logical values share INTEGER with the counts; the rows
            // inserted by the tests use the same forms.
            const char* sqlType = type == db::FieldType::Float     ? "REAL"
                                  : type == db::FieldType::String ? "TEXT"
                                  : type == db::FieldType::Date   ? "TEXT"
                                                                  : "INTEGER";
            exec(QStringLiteral("alter table %1 add column %2 %3").arg(set.Tabela, name, QLatin1String(sqlType)));
        }
        t.commit();
    }
    zotest::DialogHandler dialogs;
};

TEST_F(Vat7DrukTabela, TheListsPrintOfAStoredRowFillsItsSheetsIntoThePreview)
{
    const auto& set = setOf("F00025QZ");
    addColumns(set);
    // The columns not named here stay null in the stored row, so the print also has to cope with a
    // sparsely filled declaration.
    exec(QStringLiteral("insert into F00025QZ (ROK_ID, MIESIAC_ID, OKRES, Poz_1, Poz_10, Poz_63_1, Poz_64, Poz_69) "
                        "values (2014, 4, 'K', '1234563218', 1234567, 1, 2, '2014-07-20 00:00:00')"));
    // Counts the runs of the handler. Its checks sit inside the dialog, so without this a preview
    // that did not open would go unnoticed by them.
    int shown = 0;
    // The handler is set up before the print is asked for, because it has to be in place when the
    // preview opens.
    dialogs.answerDialog([&](QDialog& d) {
        ASSERT_NE(frmPrintPreview, nullptr);
        ASSERT_EQ(frmPrintPreview->reportCount(), 2);
        EXPECT_EQ(frmPrintPreview->CurrentReport(), 0);
        const report::Report* p1 = frmPrintPreview->reportAt(0);
        const report::Page& page = p1->pageStore().pages.front();
        EXPECT_EQ(page.textOf(QStringLiteral("qrlPoz_1")), QStringLiteral("1234563218"));
        EXPECT_EQ(page.textOf(QStringLiteral("qrlPoz_10")), QStringLiteral("1 234 567"));
        EXPECT_EQ(page.textOf(QStringLiteral("qrlVAT_1")), QStringLiteral("VAT-7K"));
        const report::Page& page2 = frmPrintPreview->reportAt(1)->pageStore().pages.front();
        EXPECT_EQ(page2.textOf(QStringLiteral("qrlPoz_64")), QStringLiteral("2"));
        // The date is stored as text with a time part and prints as day, month and year.
        EXPECT_EQ(page2.textOf(QStringLiteral("qrlPoz_69")), QStringLiteral("20-07-2014"));
        ++shown;
        d.close();
    });
    // The registry maps a table name to a function of year and month, whose result tells whether
    // the declaration was printed.
    EXPECT_TRUE(vat7::DrukiEdycji().value(QStringLiteral("F00025QZ"))(2014, 4));
    EXPECT_EQ(shown, 1);

    // No row for the period: said, nothing shown.
    dialogs.answer(mrOk);
    EXPECT_FALSE(vat7::DrukiEdycji().value(QStringLiteral("F00025QZ"))(2014, 5));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].request.text, u("Nie znaleziono deklaracji za wybrany okres."));
}

TEST_F(Vat7DrukTabela, ARowLackingAColumnOfItsSheetsPrintsNothingAndSaysWhy)
{
    // The catalogue's F00014QZ has no print columns of its own until its window adds them.
    const auto& set = setOf("F00014QZ");
    exec(QStringLiteral("insert into F00014QZ (ROK_ID, MIESIAC_ID, OKRES) values (2009, 4, 'D')"));
    // Position 80 is the date on the last sheet of this set and stands for the rest of the
    // columns. If the table already has it, the row would not be lacking what this test is about.
    if (value(QStringLiteral("select count(*) from pragma_table_info('F00014QZ') where upper(name)='POZ_80'")).toInt() > 0)
        GTEST_SKIP() << "the catalogue declares the columns";
    dialogs.answer(mrOk);
    EXPECT_FALSE(vat7::DrukiEdycji().value(set.Tabela)(2009, 4));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    // The preview window must not even have been created, since no page could be filled.
    EXPECT_EQ(frmPrintPreview, nullptr);
}

TEST_F(Vat7DrukTabela, AStoredRowOfEveryEditionPrintsToPdfOnItsSheets)
{
    zotest::TempDir temp;
    for (const vat7::TZestawDrukuVat7& set : vat7::ZestawyDrukuVat7()) {
        SCOPED_TRACE(set.Tabela.toStdString());
        const auto cols = setColumns(set);
        // The oldest three editions have no window here: the catalogue carries what they print.
        if (set.Edycja <= 9 && !set.Vat7D) {
            // Looked at before addColumns runs, because that call would add whatever is missing
            // and hide the gap.
            for (const auto& [name, type] : cols)
                EXPECT_TRUE(hasColumn(set.Tabela, name)) << name.toStdString();
        }
        addColumns(set);
        QStringList names = {QStringLiteral("ROK_ID"), QStringLiteral("MIESIAC_ID"), QStringLiteral("OKRES")};
        // One period serves all the tables, although their editions applied in different years:
        // the print call below is given the table and does not work it out from the date.
        QVariantList values = {2012, 4, set.Vat7D ? QStringLiteral("D") : QStringLiteral("M")};
        for (const auto& [name, type] : cols) {
            const QVariant v = fixtureValue(name, type);
            names << name;
            // The row goes through SQLite, so a date is passed as text with a time part and a
            // logical value as 1 or 0; other values go in as they are.
            values << (type == db::FieldType::Date ? QVariant(v.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00")))
                       : type == db::FieldType::Logical ? QVariant(v.toBool() ? 1 : 0)
                                                        : v);
        }
        // One question mark is made for each name, and names and values were appended side by
        // side, so the two lists match in length and order.
        exec(QStringLiteral("insert into %1 (%2) values (%3)")
                 .arg(set.Tabela, names.join(u','), QStringList(names.size(), QStringLiteral("?")).join(u',')),
             values);
        vat7::TDrukVat7 druk = vat7::DrukujDeklaracjeVat7(set.Tabela, 2012, 4);
        // A remark would mean that the print could not be made as stored, so the test ends before
        // it touches the pages.
        ASSERT_TRUE(druk.Uwagi.isEmpty());
        ASSERT_EQ(druk.Strony.size(), size_t(set.Strony.size()));
        report::PageStore all;
        for (const auto& p : druk.Strony) {
            // These pages come straight from the print call and not through printSet, so they
            // still have to be prepared before sheetOf can read them.
            p->prepare();
            all.pages.push_back(sheetOf(*p));
        }
        const QString pdf = temp.path() + u'/' + set.Tabela + QStringLiteral(".pdf");
        report::writePdf(all, pdf);
        EXPECT_EQ(zotest::pdfPages(pdf), set.Strony.size());
        const QString first = zotest::pdfText(pdf, 1);
        EXPECT_TRUE(first.contains(QStringLiteral("T1"))) << first.toStdString();
        EXPECT_TRUE(first.contains(set.Vat7D ? QStringLiteral("VAT-7D") : QStringLiteral("VAT-7"))) << first.toStdString();
        EXPECT_TRUE(first.contains(QStringLiteral("(%1)").arg(set.Edycja)));
        // The date of filling is on the last sheet, except in edition 11 of VAT-7, whose third
        // sheet has no value labels and leaves the date on sheet 2. The three-sheet VAT-7D
        // editions are numbered 1 to 4, so the condition does not touch them. Pages are counted
        // from 1 here.
        const QString last = zotest::pdfText(pdf, set.Strony.size() == 3 && set.Edycja == 11 ? 2 : set.Strony.size());
        EXPECT_TRUE(last.contains(QStringLiteral("05-07-2015"))) << last.toStdString();
    }
}
