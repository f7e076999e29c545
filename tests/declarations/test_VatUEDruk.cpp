// The printed sheets of VAT-UE and VAT-UEK versions 1 to 3: what each sheet's
// description fills, the attachments and copies a number of rows takes, the
// period, amount, date and note rules, both print modes with their margins,
// every set written to PDF and read back, and a stored declaration printed from
// its tables into the preview.
#include "declarations/vateu/VatUEDruk.h"
#include "declarations/windows/VatUEDrukPodglad.h"
#include "declarations/windows/brDeklaracjeVATUEK.h"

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
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using vat7::TRodzajPolaDruku;

namespace {

// Reads the literal as UTF-8. The expected notes and messages hold Polish letters, which
// QLatin1String would turn into other characters.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// "T:1,4-6,9 K:8p D:16 N:7": texts, square pairs, the date, the attachment
// number or copy text, as Kind:position.
QSet<QString> expand(const QString& spec)
{
    QSet<QString> out;
    for (const QString& group : spec.split(u' ', Qt::SkipEmptyParts)) {
        // The first letter is the kind and mid(2) drops it together with the colon, so "T:1,4-6"
        // leaves "1,4-6" to be split.
        const QString kind = group.left(1);
        for (QString item : group.mid(2).split(u',', Qt::SkipEmptyParts)) {
            // The p is cut off before the number is read: "8p" becomes 8 and adds K:8_1 and K:8_2,
            // the two squares of box 8.
            const bool pair = item.endsWith(u'p');
            if (pair) item.chop(1);
            // A single number splits into one piece, so first and last are the same and the loop
            // runs once; "4-6" adds 4, 5 and 6.
            const QStringList ends = item.split(u'-');
            for (int n = ends[0].toInt(); n <= ends.last().toInt(); ++n) {
                if (pair)
                    out << kind + QStringLiteral(":%1_1").arg(n) << kind + QStringLiteral(":%1_2").arg(n);
                else
                    out << kind + u':' + QString::number(n);
            }
        }
    }
    return out;
}

// "C1-6 D1-2" / "R22-53": the rows of each part (R: an attachment's rows).
QSet<QString> expandRows(const QString& spec)
{
    QSet<QString> out;
    for (const QString& group : spec.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList ends = group.mid(1).split(u'-');
        for (int n = ends[0].toInt(); n <= ends.last().toInt(); ++n)
            out << group.left(1) + QString::number(n);
    }
    return out;
}

// What one sheet's description must contain, no more and no less: the boxes in the notation of
// expand, the part rows in that of expandRows.
struct SheetSpec
{
    const char* cls;
    // Empty for a sheet that holds part rows and nothing else, such as the second sheet of an
    // attachment.
    const char* header;
    const char* rows;
};

// The last digit of a class is its sheet, the digit after V the version of that form. The
// attachment for services has versions of its own: C_V1 goes with VAT-UE version 2 and C_V2 with
// version 3. Row numbers run on from sheet 1 to sheet 2, which fixes the capacities the later
// tests count on: 21 + 32 = 53 rows for A_V1, 23 + 36 = 59 for A_V3, 21 + 33 = 54 for C_V2.
const SheetSpec kSheets[] = {
    {"TfrmRepVATUE_V1_1", "T:1,4-6,8-18 K:7p", "C1-10"},
    {"TfrmRepVATUE_V1_2", "T:19-23 D:24", "C11-12 D1-9"},
    {"TfrmRepVATUE_A_V1_1", "T:1,4,5,8 N:6 K:7p", "R1-21"},
    {"TfrmRepVATUE_A_V1_2", "", "R22-53"},
    {"TfrmRepVATUE_B_V1_1", "T:1,4,5,8 N:6 K:7p", "R1-21"},
    {"TfrmRepVATUE_B_V1_2", "", "R22-53"},
    {"TfrmRepVATUE_V2_1", "T:1,4-7,9-19 K:8p", "C1-6 D1-2"},
    {"TfrmRepVATUE_V2_2", "T:20-25 D:26", "D3-6 E1-5"},
    {"TfrmRepVATUE_A_V2_1", "T:1,4-6,9 N:7 K:8p", "R1-21"},
    {"TfrmRepVATUE_A_V2_2", "", "R22-53"},
    {"TfrmRepVATUE_B_V2_1", "T:1,4-6,9 N:7 K:8p", "R1-21"},
    {"TfrmRepVATUE_B_V2_2", "", "R22-53"},
    {"TfrmRepVATUE_C_V1_1", "T:1,4-6,9 N:7 K:8p", "R1-21"},
    {"TfrmRepVATUE_C_V1_2", "", "R22-53"},
    {"TfrmRepVATUE_V3_1", "T:1,4-7,9 K:8p", "C1-12 D1-5"},
    {"TfrmRepVATUE_V3_2", "T:10-15 D:16", "D6-12 E1-12"},
    {"TfrmRepVATUE_A_V3_1", "T:1,4-6,9 N:7 K:8p", "R1-23"},
    {"TfrmRepVATUE_A_V3_2", "", "R24-59"},
    {"TfrmRepVATUE_B_V3_1", "T:1,4-6,9 N:7 K:8p", "R1-23"},
    {"TfrmRepVATUE_B_V3_2", "", "R24-59"},
    {"TfrmRepVATUE_C_V2_1", "T:1,4-6,9 N:7 K:8p", "R1-21"},
    {"TfrmRepVATUE_C_V2_2", "", "R22-54"},
    {"TfrmRepVATUEK_V1_1", "T:1,4,5,7,9-19 N:6 K:8p", "C1-4"},
    {"TfrmRepVATUEK_V1_2", "T:20-22 D:23", "C5-6 D1-6"},
    {"TfrmRepVATUEK_V2_1", "T:1,4-6,8,10-20 N:7 K:9p", "C1-4"},
    {"TfrmRepVATUEK_V2_2", "T:21-23 D:24", "D1-4 E1-4"},
    {"TfrmRepVATUEK_V3_1", "T:1,4-6,8,10 N:7 K:9p", "C1-6 D1"},
    {"TfrmRepVATUEK_V3_2", "T:11-13 D:14", "D2-6 E1-6"},
};

// Turns a box's print kind into the letter used in SheetSpec. No header there has an A, so an
// amount box outside the part rows makes the comparison fail; kinds without a case of their own
// count as text.
QString kindLetter(TRodzajPolaDruku r)
{
    switch (r) {
    case TRodzajPolaDruku::Kwadrat:
        return QStringLiteral("K");
    case TRodzajPolaDruku::Data:
        return QStringLiteral("D");
    case TRodzajPolaDruku::Kwota:
        return QStringLiteral("A");
    default:
        return QStringLiteral("T");
    }
}

// Matches a header column that holds one cell of a part row: Poz_C_3_B is part C, row 3, column B.
// Numbered boxes such as Poz_8_1 do not match. The static keeps the compiled pattern for later
// calls.
const QRegularExpression& mainRow()
{
    static const QRegularExpression re(QStringLiteral("^Poz_([CDE])_(\\d+)_([A-D])$"));
    return re;
}

// ---- fixture data -----------------------------------------------------------------------

bool isPeriod(const QString& column, int wersja)
{
    // Version 1 has quarter and year in boxes 4 and 5; versions 2 and 3 put a month in front and
    // so use three boxes.
    static const QSet<QString> v1 = {QStringLiteral("Poz_4"), QStringLiteral("Poz_5")};
    static const QSet<QString> v23 = {QStringLiteral("Poz_4"), QStringLiteral("Poz_5"), QStringLiteral("Poz_6")};
    return (wersja == 1 ? v1 : v23).contains(column);
}

// Every header column the set's sheets read, typed by its label.
std::map<QString, db::FieldType> headerColumns(const TZestawDrukuVatUE& set)
{
    std::map<QString, db::FieldType> cols;
    QStringList classes = set.Glowne;
    for (const QStringList& z : set.Zalaczniki)
        classes << z;
    for (const QString& cls : classes)
        for (const vat7::TElementDruku* p : vat7::OpisStrony(cls, QStringLiteral(":/vateu/druki/")).pola()) {
            // A box with an argument reads the rows' dataset and one starting with = is computed,
            // so neither needs a column in the header table.
            if (!p->argument.isEmpty() || p->kolumna.startsWith(u'=')) continue;
            // The order of these tests matters: the period boxes are tested last, so that they
            // become integers whatever their print kind is.
            db::FieldType t = db::FieldType::String;
            if (p->rodzaj == TRodzajPolaDruku::Kwota) t = db::FieldType::Float;
            if (p->rodzaj == TRodzajPolaDruku::Kwadrat) t = db::FieldType::Logical;
            if (p->rodzaj == TRodzajPolaDruku::Data) t = db::FieldType::Date;
            if (isPeriod(p->kolumna, set.Wersja)) t = db::FieldType::Integer;
            cols[p->kolumna] = t;
        }
    return cols;
}

// Texts "Tn" (part rows "PL" + column: "PL3B"), amounts n thousand and a bit, the
// first square of a pair ticked, triangular marks on odd rows, the date 5 March 2008.
QVariant headerValue(const QString& column, db::FieldType type)
{
    // Cells of part rows are handled first, because the code after this takes all that follows
    // Poz_ as a box number.
    const auto m = mainRow().match(column);
    if (m.hasMatch()) {
        const int r = m.captured(2).toInt();
        switch (type) {
        case db::FieldType::Float:
            // Poz_C_2_C gets 2000.5, so the half shows whether the print rounds it.
            return r * 1000 + 0.5;
        case db::FieldType::Logical:
            return r % 2 == 1;
        default:
            return QStringLiteral("P%1%2%3").arg(m.captured(1)).arg(r).arg(m.captured(3));
        }
    }
    const QString pos = column.mid(4);
    switch (type) {
    case db::FieldType::Logical:
        return !pos.endsWith(QLatin1String("_2"));
    case db::FieldType::Date:
        return QDate(2008, 3, 5);
    case db::FieldType::Integer:
        return pos.toInt(); // replaced by the period
    default:
        return QStringLiteral("T%1").arg(pos);
    }
}

// Year, quarter and month, in the order the braces list them. Month 0 marks a quarterly
// declaration, whose month box prints empty.
struct Period
{
    int rok, kwartal, miesiac;
};

void fillHeader(db::MemTable& h, const TZestawDrukuVatUE& set, Period p)
{
    const auto cols = headerColumns(set);
    for (const auto& [name, type] : cols)
        h.addField(name, type);
    h.open();
    h.append();
    for (const auto& [name, type] : cols)
        h.fieldByName(name).setValue(headerValue(name, type));
    // Written after the general fill, which left the box numbers 4, 5 and 6 in these columns.
    // Version 1 keeps the quarter where the others keep the month.
    if (set.Wersja == 1) {
        h.fieldByName(QStringLiteral("Poz_4")).setAsInt(p.kwartal);
        h.fieldByName(QStringLiteral("Poz_5")).setAsInt(p.rok);
    } else {
        h.fieldByName(QStringLiteral("Poz_4")).setAsInt(p.miesiac);
        h.fieldByName(QStringLiteral("Poz_5")).setAsInt(p.kwartal);
        h.fieldByName(QStringLiteral("Poz_6")).setAsInt(p.rok);
    }
    h.post();
}

void rowsTable(db::MemTable& r, bool korekta)
{
    r.addField(QStringLiteral("ID"), db::FieldType::Integer);
    r.addField(QStringLiteral("RODZAJ"), db::FieldType::Integer);
    // A plain declaration has one empty prefix, so the loop runs once and makes POZ_A to POZ_D; a
    // correction gets BPOZ_A to BPOZ_D and then JPOZ_A to JPOZ_D.
    for (const char* side : korekta ? std::initializer_list<const char*>{"B", "J"} : std::initializer_list<const char*>{""}) {
        const QString s = QLatin1String(side);
        r.addField(s + QStringLiteral("POZ_A"), db::FieldType::String, 2);
        r.addField(s + QStringLiteral("POZ_B"), db::FieldType::String, 20);
        r.addField(s + QStringLiteral("POZ_C"), db::FieldType::Float);
        r.addField(s + QStringLiteral("POZ_D"), db::FieldType::Logical);
    }
    r.open();
}

// Rows of a kind: "DE" country, number "<kind>-<k>", amount k*100 + 0.5, every third triangular.
void addRows(db::MemTable& r, int rodzaj, int count, int& id, bool korekta = false)
{
    for (int k = 1; k <= count; ++k) {
        r.append();
        // The caller's counter runs on over several calls, so IDs stay unique when a table gets
        // rows of more than one kind.
        r.fieldByName(QStringLiteral("ID")).setAsInt(++id);
        r.fieldByName(QStringLiteral("RODZAJ")).setAsInt(rodzaj);
        for (const QString& s : korekta ? QStringList{QStringLiteral("B"), QStringLiteral("J")} : QStringList{QString()}) {
            // The two sides differ in country, number and amount, so that mixing them up shows in
            // the printed texts.
            r.fieldByName(s + QStringLiteral("POZ_A")).setAsString(s == u"J" ? QStringLiteral("FR") : QStringLiteral("DE"));
            // The third row of kind 2 is "2-3" on a plain declaration, and "B2-3" and "J2-3" on a
            // correction.
            r.fieldByName(s + QStringLiteral("POZ_B")).setAsString(QStringLiteral("%1%2-%3").arg(s).arg(rodzaj).arg(k));
            r.fieldByName(s + QStringLiteral("POZ_C")).setAsDouble(k * 100 + (s == u"J" ? 1 : 0.5));
            // Rows 3, 6, 9 and so on are marked, except for kind 3, the services, which have no
            // such column on the sheets.
            r.fieldByName(s + QStringLiteral("POZ_D")).setAsBool(rodzaj != 3 && k % 3 == 0);
        }
        r.post();
    }
}

const report::Page& sheetOf(const TfrmRepVatUEStrona& p)
{
    // front() needs a page in the store, so the sheet has to be prepared before this is called.
    return p.pageStore().pages.front();
}

TStronyVatUE prepared(TStronyVatUE pages)
{
    for (auto& p : pages)
        p->prepare();
    return pages;
}

// Prints a generated declaration of the given version and period with the caller's rows. The
// header table is local, so the sheets are prepared before it goes out of scope and callers read
// finished pages.
TStronyVatUE printUE(int wersja, Period p, db::MemTable& rows, const TUstawieniaDrukuVatUE& s = {})
{
    db::MemTable h;
    fillHeader(h, ZestawDrukuVatUE(false, wersja), p);
    return prepared(PrzygotujStronyVatUE(wersja, p.rok, h, rows, s));
}

// The same for a correction; rows must have been made with korekta set, so that the B and J
// columns exist.
TStronyVatUE printUEK(int wersja, Period p, db::MemTable& rows, const TUstawieniaDrukuVatUE& s = {})
{
    db::MemTable h;
    fillHeader(h, ZestawDrukuVatUE(true, wersja), p);
    return prepared(PrzygotujStronyVatUEK(wersja, p.rok, h, rows, s));
}

// Asks whether the box was put on the page at all. An unticked square or a box left out in
// pre-printed mode has no item, which an empty text alone would not tell.
bool prints(const report::Page& page, const QString& name)
{
    return !page.itemsOf(name).empty();
}

// "qrlPoz_B_<r>_B" values of an attachment sheet, in row order, up to the first empty.
QStringList attachmentNumbers(const TfrmRepVatUEStrona& page)
{
    QStringList out;
    // The rows of attachment A are in its part B and those of attachments B and C in part C, hence
    // the letter in the box name.
    const QChar l = page.klasa().contains(QLatin1String("_A_")) ? u'B' : u'C';
    for (int r : page.Wiersze()) {
        const QString t = sheetOf(page).textOf(QStringLiteral("qrlPoz_%1_%2_B").arg(l).arg(r));
        // Stops at the first gap, so rows printed after an empty one are not counted and the
        // caller's size check fails.
        if (t.isEmpty()) break;
        out << t;
    }
    return out;
}

Period quarter(int rok, int kw)
{
    return {rok, kw, 0};
}

} // namespace

// ---- the descriptions ------------------------------------------------------------------------

TEST(VatUEDruk, EverySheetFillsTheBoxesOfItsPageAndDrawsCleanly)
{
    int sheets = 0;
    for (const SheetSpec& spec : kSheets) {
        const QString cls = u(spec.cls);
        SCOPED_TRACE(spec.cls);
        const vat7::TOpisStrony& opis = vat7::OpisStrony(cls, QStringLiteral(":/vateu/druki/"));
        EXPECT_EQ(opis.klasa, cls);
        EXPECT_EQ(opis.arkusz, cls.endsWith(u'1') ? 1 : 2);
        QSet<QString> header, rows;
        std::map<QString, QSet<QChar>> columns; // row → its column letters (sides for corrections)
        for (const vat7::TElementDruku* p : opis.pola()) {
            // 190 by 277 is an A4 page of 210 by 297 less a margin of 10 on every side; the
            // rectangles are measured from the margins, not from the paper's edge.
            EXPECT_TRUE(QRectF(0, 0, 190, 277).contains(p->rect)) << p->nazwa.toStdString();
            // Each box is one of four things: a cell of a main part row in the header table, a
            // cell filled from the rows' dataset, a computed value, or a plain header box. The
            // branches sort them into rows and header.
            const auto m = mainRow().match(p->kolumna);
            if (m.hasMatch()) {
                const QString row = m.captured(1) + m.captured(2);
                rows << row;
                columns[row] << m.captured(3)[0];
                EXPECT_EQ(p->nazwa, QStringLiteral("qrl") + p->kolumna);
            } else if (!p->argument.isEmpty()) {
                const bool korekta = cls.contains(QLatin1String("UEK"));
                // A correction's part letter is taken from the item name: character 7 of
                // qrlPoz_C_B_B2 is C, which with argument 2 gives C2. Rows of an attachment all
                // count as R.
                const QString row = (korekta ? QString(p->nazwa[7]) : QStringLiteral("R")) + p->argument;
                rows << row;
                columns[row] << p->kolumna.back().toUpper();
                // Correction names end in column and row, as in qrlPoz_C_B_B2; attachment names in
                // row and column, as in qrlPoz_B_2_B.
                const QString tail = korekta ? QString(QString(p->kolumna.back().toUpper()) + p->argument)
                                             : QString(u'_' + p->argument + u'_' + p->kolumna.back());
                EXPECT_TRUE(p->nazwa.endsWith(tail)) << p->nazwa.toStdString();
            } else if (p->kolumna.startsWith(u'=')) {
                // A computed box has no column name to take the number from, so it comes from the
                // item: qrlPoz_7 gives N:7.
                header << QStringLiteral("N:") + p->nazwa.mid(7);
            } else {
                header << kindLetter(p->rodzaj) + u':' + p->kolumna.mid(4);
                EXPECT_EQ(p->nazwa, QStringLiteral("qrl") + p->kolumna);
            }
            // Part rows: the country code centred, the number left, the amount right, 10 pt.
            if (!p->argument.isEmpty() || m.hasMatch()) {
                const QChar c = p->kolumna.back().toUpper();
                if (c != u'D') {
                    EXPECT_EQ(p->rozmiar, 10);
                }
                EXPECT_EQ(p->wyrownanie, c == u'A' || c == u'D' ? report::HAlign::Center
                                         : c == u'B'            ? report::HAlign::Left
                                                                : report::HAlign::Right);
            }
        }
        // Compared as whole sets, so a missing box and an extra one both fail.
        EXPECT_EQ(header, expand(u(spec.header)));
        EXPECT_EQ(rows, expandRows(u(spec.rows)));
        // Services (part E, attachment C) have no triangular column.
        for (const auto& [row, cols] : columns) {
            const bool services = row.startsWith(u'E') || cls.contains(QLatin1String("_C_"));
            EXPECT_EQ(cols.contains(u'D'), !services) << row.toStdString();
            EXPECT_EQ(cols.size(), services ? 3 : 4) << row.toStdString();
        }
        ++sheets;
    }
    // Catches an entry dropped from kSheets, whose sheet would otherwise go unchecked.
    EXPECT_EQ(sheets, 28);
    // Filled in full mode, no text runs off the sheet or over another one.
    for (const TZestawDrukuVatUE& set : ZestawyDrukuVatUE()) {
        db::MemTable rows;
        rowsTable(rows, set.Korekta);
        int id = 0;
        // 70 rows are more than the longest attachment's 59, so a printed kind fills one
        // attachment and starts a second, and a version 2 correction with 4 rows to a part runs to
        // 18 copies.
        for (int k = 1; k <= 3; ++k)
            addRows(rows, k, 70, id, set.Korekta);
        const TStronyVatUE pages = set.Korekta ? printUEK(set.Wersja, {2012, 2, 5}, rows)
                                               : printUE(set.Wersja, {2012, 2, 5}, rows);
        for (const auto& page : pages)
            for (const report::LayoutFault& f : report::layoutFaults(*page))
                ADD_FAILURE() << page->klasa().toStdString() << ": " << report::describe(f).toStdString();
    }
}

// ---- VAT-UE -----------------------------------------------------------------------------------

TEST(VatUEDruk, RowsBeyondTheMainFormGoToNumberedAttachmentsOfTheirKind)
{
    struct Case
    {
        const char* what;
        int wersja;
        int rows[3]; // of RODZAJ 1, 2, 3
        QStringList sheets; // after the two main sheets
        std::vector<int> perAttachment; // rows on each attachment, in print order
    };
    // Lists the sheets of n attachments in print order, the two sheets of one before those of the
    // next: n = 2 gives _1, _2, _1, _2.
    const auto att = [](const char* rdzen, int n) {
        QStringList out;
        for (int i = 0; i < n; ++i)
            out << QLatin1String(rdzen) + QStringLiteral("_1") << QLatin1String(rdzen) + QStringLiteral("_2");
        return out;
    };
    // The large counts sit at a limit or one past it: 53 rows fill an attachment A of version 1
    // and the 54th opens another. In version 3, 60 acquisitions split into 59 and 1, and 55
    // services into 54 and 1.
    const Case cases[] = {
        {"no rows: no attachment", 1, {0, 0, 0}, {}, {}},
        {"v1, 53 supplies: one VAT-UE/A", 1, {53, 0, 0}, att("TfrmRepVATUE_A_V1", 1), {53}},
        {"v1, 54 supplies: two", 1, {54, 0, 0}, att("TfrmRepVATUE_A_V1", 2), {53, 1}},
        {"v1, kind 3 is not printed", 1, {0, 2, 5}, att("TfrmRepVATUE_B_V1", 1), {2}},
        {"v2, one of each", 2, {1, 1, 1},
         att("TfrmRepVATUE_A_V2", 1) + att("TfrmRepVATUE_B_V2", 1) + att("TfrmRepVATUE_C_V1", 1), {1, 1, 1}},
        {"v3, 60 acquisitions and 55 services", 3, {0, 60, 55},
         att("TfrmRepVATUE_B_V3", 2) + att("TfrmRepVATUE_C_V2", 2), {59, 1, 54, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db::MemTable rows;
        rowsTable(rows, false);
        int id = 0;
        for (int k = 0; k < 3; ++k)
            addRows(rows, k + 1, c.rows[k], id);
        const TStronyVatUE pages = printUE(c.wersja, {2012, 2, c.wersja == 1 ? 0 : 5}, rows);
        QStringList got;
        for (size_t i = 2; i < pages.size(); ++i)
            got << pages[i]->klasa();
        EXPECT_EQ(got, c.sheets);
        // An assertion that ends the test, because the loop below indexes two pages for every
        // attachment expected.
        ASSERT_EQ(pages.size(), 2 + 2 * c.perAttachment.size());
        std::map<QString, int> numbers;
        for (size_t a = 0; a < c.perAttachment.size(); ++a) {
            const TfrmRepVatUEStrona& s1 = *pages[2 + 2 * a];
            const TfrmRepVatUEStrona& s2 = *pages[3 + 2 * a];
            const QStringList onSheets = attachmentNumbers(s1) + attachmentNumbers(s2);
            EXPECT_EQ(onSheets.size(), c.perAttachment[a]) << a;
            // Numbered from 1 within its kind; rows continue from one attachment to the next.
            const QString kind = s1.klasa().section(u'_', 1, 1);
            // Version 1 has no month box, so the attachment number stands in box 6, one lower than
            // in the later versions.
            const QString no = c.wersja == 1 ? QStringLiteral("qrlPoz_6") : QStringLiteral("qrlPoz_7");
            EXPECT_EQ(sheetOf(s1).textOf(no), QString::number(++numbers[kind]));
            // Rows already printed on earlier attachments of this kind: for the second A of
            // version 1 that is 1 * (21 + 32) = 53, so its first row has to be "1-54".
            const int before = (numbers[kind] - 1) * int(s1.Wiersze().size() + s2.Wiersze().size());
            if (!onSheets.isEmpty()) {
                EXPECT_EQ(onSheets.front().section(u'-', 1).toInt(), before + 1) << onSheets.front().toStdString();
            }
        }
        // The rows' dataset is handed back unfiltered.
        EXPECT_FALSE(rows.isFiltered());
    }
}

TEST(VatUEDruk, AnAttachmentRowPrintsItsCountryNumberAmountAndMarkAndAnEmptyRowNothing)
{
    db::MemTable rows;
    rowsTable(rows, false);
    int id = 0;
    addRows(rows, 1, 3, id);
    const TStronyVatUE pages = printUE(3, {2014, 1, 0}, rows);
    ASSERT_EQ(pages.size(), 4u);
    const report::Page& a1 = sheetOf(*pages[2]);
    EXPECT_EQ(a1.textOf(QStringLiteral("qrlPoz_B_1_A")), QStringLiteral("DE"));
    EXPECT_EQ(a1.textOf(QStringLiteral("qrlPoz_B_2_B")), QStringLiteral("1-2"));
    EXPECT_EQ(a1.textOf(QStringLiteral("qrlPoz_B_2_C")), QStringLiteral("201")); // 200.5 whole, half up
    EXPECT_FALSE(prints(a1, QStringLiteral("qrlPoz_B_1_D")));
    EXPECT_EQ(a1.textOf(QStringLiteral("qrlPoz_B_3_D")), QStringLiteral("x"));
    // Three rows were added, so row 4 is the first empty one; in row 6 not even the mark's item is
    // put on the page.
    EXPECT_EQ(a1.textOf(QStringLiteral("qrlPoz_B_4_A")), QString());
    EXPECT_FALSE(prints(a1, QStringLiteral("qrlPoz_B_6_D")));
    // The heading repeats the declaration's.
    EXPECT_EQ(a1.textOf(QStringLiteral("qrlPoz_1")), QStringLiteral("T1"));
    EXPECT_EQ(a1.textOf(QStringLiteral("qrlPoz_9")), QStringLiteral("T9"));
    EXPECT_EQ(a1.textOf(QStringLiteral("qrlPoz_8_1")), QStringLiteral("x"));
    EXPECT_FALSE(prints(a1, QStringLiteral("qrlPoz_8_2")));
}

TEST(VatUEDruk, PeriodAmountsDatesAndThePlaceOfFilingNoteFollowTheDeclaration)
{
    struct Case
    {
        const char* what;
        int wersja;
        Period p;
        bool oryginal;
        const char* month;
        const char* quarter;
        const char* amount; // of line C 1 holding 1234567.5
        const char* zero;   // of line C 2 holding 0
    };
    // Grosze are printed in one combination here, version 1 on plain paper for a year before 2006.
    // In the other cases 1234567.5 is rounded half up to 1 234 568.
    const Case cases[] = {
        {"v1 2005 plain: grosze", 1, quarter(2005, 3), false, "3", "2005", "1 234 567,50", "0,00"},
        {"v1 2006 plain: whole", 1, quarter(2006, 3), false, "3", "2006", "1 234 568", "0"},
        {"v1 2005 pre-printed: whole", 1, quarter(2005, 3), true, "3", "2005", "1 234 568", "0"},
        {"v2 quarterly", 2, quarter(2011, 2), false, "", "2", "1 234 568", "0"},
        {"v2 monthly", 2, {2011, 3, 7}, false, "7", "", "1 234 568", "0"},
        {"v3 monthly, pre-printed", 3, {2015, 4, 11}, true, "11", "", "1 234 568", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db::MemTable h, rows;
        fillHeader(h, ZestawDrukuVatUE(false, c.wersja), c.p);
        h.edit();
        h.fieldByName(QStringLiteral("Poz_C_1_C")).setAsDouble(1234567.5);
        h.fieldByName(QStringLiteral("Poz_C_2_C")).setAsDouble(0);
        // Null, unlike the 0 set in row C 2: a null amount prints nothing while 0 prints as an
        // amount.
        h.fieldByName(QStringLiteral("Poz_C_3_C")).clear();
        h.post();
        rowsTable(rows, false);
        TUstawieniaDrukuVatUE s;
        s.Oryginal = c.oryginal;
        const TStronyVatUE pages = prepared(PrzygotujStronyVatUE(c.wersja, c.p.rok, h, rows, s));
        const report::Page& p1 = sheetOf(*pages[0]);
        // Version 1 has no month box: 4 is its quarter and 5 its year.
        EXPECT_EQ(p1.textOf(QStringLiteral("qrlPoz_4")), u(c.month));
        EXPECT_EQ(p1.textOf(QStringLiteral("qrlPoz_5")), u(c.quarter));
        EXPECT_EQ(p1.textOf(QStringLiteral("qrlPoz_C_1_C")), u(c.amount));
        EXPECT_EQ(p1.textOf(QStringLiteral("qrlPoz_C_2_C")), u(c.zero));
        // An empty line has no amount.
        EXPECT_EQ(p1.textOf(QStringLiteral("qrlPoz_C_3_C")), QString());
    }
    // VAT-UE (2): the note on the place of filing changed from 2011's second half.
    const struct
    {
        Period p;
        // June 2011 still carries the old wording and July the new one, the same border as between
        // quarters 2 and 3.
        bool newer;
    } notes[] = {{quarter(2011, 2), false}, {quarter(2011, 3), true}, {{2011, 3, 7}, true},
                 {{2011, 2, 6}, false},     {quarter(2010, 4), false}, {quarter(2012, 1), true}};
    for (const auto& n : notes) {
        db::MemTable rows;
        rowsTable(rows, false);
        // The pages are a temporary that ends with this statement, so the note is copied into a
        // string of its own.
        const QString text = sheetOf(*printUE(2, n.p, rows)[0]).textOf(QStringLiteral("lblMiejsceSkladania1"));
        EXPECT_EQ(text.startsWith(u("Podatnicy nieposiadający siedziby działalności gospodarczej")), n.newer)
            << n.p.rok << "/" << n.p.kwartal << "/" << n.p.miesiac;
        // Testing both wordings means an empty note fails whichever of them is expected.
        EXPECT_EQ(text.startsWith(u("Podatnicy nieposiadający stałego miejsca zamieszkania")), !n.newer);
    }
}

TEST(VatUEDruk, TheDateOfFillingPrintsDayMonthYearAndNoDateNothing)
{
    const struct
    {
        // Null and 30 December 1899 both count as no date, so the box stays empty.
        QVariant date;
        const char* printed;
    } cases[] = {{QDate(2008, 3, 5), "05-03-2008"}, {QVariant(), ""}, {QDate(1899, 12, 30), ""}};
    for (const auto& c : cases) {
        db::MemTable h, rows;
        fillHeader(h, ZestawDrukuVatUE(false, 3), {2014, 1, 0});
        h.edit();
        // Replaces the 5 March 2008 that fillHeader puts into each date column; box 16 is the date
        // of version 3.
        h.fieldByName(QStringLiteral("Poz_16")).setValue(c.date);
        h.post();
        rowsTable(rows, false);
        const TStronyVatUE pages = prepared(PrzygotujStronyVatUE(3, 2014, h, rows, {}));
        EXPECT_EQ(sheetOf(*pages[1]).textOf(QStringLiteral("qrlPoz_16")), u(c.printed));
    }
}

TEST(VatUEDruk, PrePrintedModePrintsOnlyTheValuesShiftedByTheOffsetsOnEverySheet)
{
    const std::map<QString, QString> params = {
        {"VATUEORG", "T"}, {"VATUELEWY1", "5"}, {"VATUEGORA1", "-3"}};
    const auto param = [&](const char* key) {
        const auto it = params.find(QLatin1String(key));
        return it == params.end() ? QString() : it->second;
    };
    services::Findings notes;
    const auto s = UstawieniaDrukuVatUE(param, notes);
    ASSERT_TRUE(s.has_value());
    EXPECT_TRUE(notes.isEmpty());
    db::MemTable rows;
    rowsTable(rows, false);
    int id = 0;
    addRows(rows, 1, 30, id);
    const TStronyVatUE pages = printUE(3, {2014, 2, 0}, rows, *s);
    ASSERT_EQ(pages.size(), 4u);
    for (const auto& page : pages) {
        SCOPED_TRACE(page->klasa().toStdString());
        // Base margins of 10 moved by the offsets: left 10 + 5 = 15, top 10 - 3 = 7. Right and
        // bottom stay at 10.
        EXPECT_EQ(page->leftMargin, 15);
        EXPECT_EQ(page->topMargin, 7);
        EXPECT_EQ(page->rightMargin, 10);
        EXPECT_EQ(page->bottomMargin, 10);
        for (const report::PageItem& item : sheetOf(*page).items()) {
            // Lines and fixed captions are already on the pre-printed paper, so what remains are
            // texts from the numbered boxes.
            EXPECT_EQ(item.kind, report::PageItem::Kind::Text) << item.name.toStdString();
            EXPECT_TRUE(item.name.startsWith(QLatin1String("qrlPoz_"))) << item.name.toStdString();
        }
    }
    // Sheet 2 of the main form: the part rows only, not the counts, names or date.
    const report::Page& p2 = sheetOf(*pages[1]);
    EXPECT_TRUE(prints(p2, QStringLiteral("qrlPoz_D_6_B")));
    EXPECT_TRUE(prints(p2, QStringLiteral("qrlPoz_E_12_C")));
    for (const char* n : {"qrlPoz_10", "qrlPoz_13", "qrlPoz_15", "qrlPoz_16"})
        EXPECT_FALSE(prints(p2, u(n))) << n;
    // Sheet 1 and the attachment print their heading values.
    EXPECT_EQ(sheetOf(*pages[0]).textOf(QStringLiteral("qrlPoz_9")), QStringLiteral("T9"));
    EXPECT_EQ(sheetOf(*pages[2]).textOf(QStringLiteral("qrlPoz_7")), QStringLiteral("1"));

    // Plain paper for "t", "" or no parameter; the offsets are then not read.
    for (const char* org : std::initializer_list<const char*>{"t", "", nullptr}) {
        services::Findings none;
        const auto plain = UstawieniaDrukuVatUE(
            [&](const char* key) {
                // The null entry stands for a parameter that does not exist, the empty one for a
                // parameter with no text.
                if (QLatin1String(key) == QLatin1String("VATUEORG")) return org ? u(org) : QString();
                // "x" is no number, so reading an offset would stop the printout; a result without
                // notes shows that they were left alone.
                return QStringLiteral("x");
            },
            none);
        ASSERT_TRUE(plain.has_value());
        EXPECT_FALSE(plain->Oryginal);
        EXPECT_TRUE(none.isEmpty());
    }
    // An offset that is not a whole number (an empty one too) stops the printout.
    for (const char* bad : {"2,5", "", "abc"}) {
        services::Findings f;
        const auto stopped = UstawieniaDrukuVatUE(
            [&](const char* key) {
                if (QLatin1String(key) == QLatin1String("VATUEORG")) return QStringLiteral("T");
                if (QLatin1String(key) == QLatin1String("VATUEGORA1")) return u(bad);
                // The other offset gets a proper number, which leaves VATUEGORA1 as the one cause
                // of the stop.
                return QStringLiteral("4");
            },
            f);
        EXPECT_FALSE(stopped.has_value()) << bad;
        ASSERT_NE(f.stop(), nullptr);
        EXPECT_EQ(f.stop()->kind, services::FindingKind::Error);
        EXPECT_TRUE(f.stop()->text.contains(QStringLiteral("VATUEGORA1"))) << f.stop()->text.toStdString();
    }
}

// ---- VAT-UEK ----------------------------------------------------------------------------------

TEST(VatUEKDruk, ACorrectionPrintsCopiesUntilEveryPartsRowsAreOut)
{
    struct Case
    {
        const char* what;
        int wersja;
        int rows[3];
        // per copy, per sheet: the declared numbers printed per part, "C:1-1,1-2|D:..."
        QStringList expected;
    };
    // A copy takes as many rows per part as its two sheets hold, and the fullest part decides the
    // number of copies. In version 3 part D has 1 row on sheet 1 and 5 on sheet 2, so the seventh
    // row needs copy 2/2, where the other parts print empty.
    const Case cases[] = {
        {"v2: 5 C, 2 D, no E", 2, {5, 2, 0},
         {"1/2 C:B1-1,B1-2,B1-3,B1-4", "D:B2-1,B2-2 E:", "2/2 C:B1-5", "D: E:"}},
        {"v1: 6 C and 6 D, one copy", 1, {6, 6, 0},
         {"1/1 C:B1-1,B1-2,B1-3,B1-4", "C:B1-5,B1-6 D:B2-1,B2-2,B2-3,B2-4,B2-5,B2-6"}},
        {"v3: 7 D", 3, {0, 7, 0},
         {"1/2 C: D:B2-1", "D:B2-2,B2-3,B2-4,B2-5,B2-6 E:", "2/2 C: D:B2-7", "D: E:"}},
        {"v3: no rows, one copy", 3, {0, 0, 0}, {"1/1 C: D:", "D: E:"}},
        {"v2: 9 E, three copies", 2, {0, 0, 9},
         {"1/3 C:", "D: E:B3-1,B3-2,B3-3,B3-4", "2/3 C:", "D: E:B3-5,B3-6,B3-7,B3-8", "3/3 C:", "D: E:B3-9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db::MemTable rows;
        rowsTable(rows, true);
        int id = 0;
        for (int k = 0; k < 3; ++k)
            addRows(rows, k + 1, c.rows[k], id, true);
        const TStronyVatUE pages = printUEK(c.wersja, {2012, 2, c.wersja == 1 ? 0 : 5}, rows);
        QStringList got;
        for (const auto& page : pages) {
            QStringList parts;
            // The copy text, such as 1/2, is read from the first sheet of a copy, so each copy
            // starts with it in the listing.
            if (page->Arkusz() == TArkuszVatUE::Korekta1)
                parts << sheetOf(*page).textOf(c.wersja == 1 ? QStringLiteral("qrlPoz_6") : QStringLiteral("qrlPoz_7"));
            for (QChar part : page->Czesci()) {
                QStringList numbers;
                for (int r : page->Wiersze(part)) {
                    const QString t = sheetOf(*page).textOf(QStringLiteral("qrlPoz_%1_B_B%2").arg(part).arg(r));
                    // Empty rows are left out, so a part without rows appears as its letter and a
                    // colon.
                    if (!t.isEmpty()) numbers << t;
                }
                parts << QString(part) + u':' + numbers.join(u',');
            }
            got << parts.join(u' ');
        }
        EXPECT_EQ(got, c.expected);
        EXPECT_FALSE(rows.isFiltered());
    }
}

TEST(VatUEKDruk, EachSideOfARowPrintsAsStoredAndAZeroAmountLeavesItsBoxEmpty)
{
    db::MemTable rows;
    rowsTable(rows, true);
    int id = 0;
    addRows(rows, 1, 2, id, true);
    addRows(rows, 3, 1, id, true);
    // Row 1 of kind 1 is changed: 101 on side J becomes 0, and side B gets a mark it would not
    // have, 1 not being a multiple of 3.
    rows.first();
    rows.edit();
    rows.fieldByName(QStringLiteral("JPOZ_C")).setAsDouble(0);
    rows.fieldByName(QStringLiteral("BPOZ_D")).setAsBool(true);
    rows.post();
    for (const int wersja : {1, 3}) {
        SCOPED_TRACE(wersja);
        const TStronyVatUE pages = printUEK(wersja, {2006, 2, wersja == 1 ? 0 : 4}, rows);
        const report::Page& p1 = sheetOf(*pages[0]);
        EXPECT_EQ(p1.textOf(QStringLiteral("qrlPoz_C_B_A1")), QStringLiteral("DE"));
        EXPECT_EQ(p1.textOf(QStringLiteral("qrlPoz_C_J_A1")), QStringLiteral("FR"));
        EXPECT_EQ(p1.textOf(QStringLiteral("qrlPoz_C_B_B2")), QStringLiteral("B1-2"));
        EXPECT_EQ(p1.textOf(QStringLiteral("qrlPoz_C_J_B2")), QStringLiteral("J1-2"));
        EXPECT_EQ(p1.textOf(QStringLiteral("qrlPoz_C_B_C1")), QStringLiteral("101")); // 100.5, 2006: whole
        // On a VAT-UE a stored 0 prints as "0"; in a correction's row it prints nothing.
        EXPECT_EQ(p1.textOf(QStringLiteral("qrlPoz_C_J_C1")), QString());
        EXPECT_EQ(p1.textOf(QStringLiteral("qrlPoz_C_J_C2")), QStringLiteral("201"));
        EXPECT_EQ(p1.textOf(QStringLiteral("qrlPoz_C_B_D1")), QStringLiteral("x"));
        EXPECT_FALSE(prints(p1, QStringLiteral("qrlPoz_C_J_D1")));
        EXPECT_EQ(p1.textOf(QStringLiteral("qrlPoz_C_B_A3")), QString());
    }
    // Version 1 before 2006 on plain paper: grosze.
    const TStronyVatUE v1 = printUEK(1, quarter(2005, 4), rows);
    EXPECT_EQ(sheetOf(*v1[0]).textOf(QStringLiteral("qrlPoz_C_B_C1")), QStringLiteral("100,50"));
    // The service row of version 3 has no marks.
    const TStronyVatUE v3 = printUEK(3, {2014, 1, 0}, rows);
    EXPECT_EQ(sheetOf(*v3[1]).textOf(QStringLiteral("qrlPoz_E_J_B1")), QStringLiteral("J3-1"));
    // Month box for a monthly correction, quarter box for a quarterly one.
    EXPECT_EQ(sheetOf(*v3[0]).textOf(QStringLiteral("qrlPoz_4")), QString());
    EXPECT_EQ(sheetOf(*v3[0]).textOf(QStringLiteral("qrlPoz_5")), QStringLiteral("1"));
}

TEST(VatUEKDruk, PrePrintedOffsetsAreAddedOncePerSheetAlsoWhenItIsFilledTwice)
{
    db::MemTable rows;
    rowsTable(rows, true);
    int id = 0;
    // A copy of version 3 holds 6 rows of part D, so 8 rows need two copies of two sheets.
    addRows(rows, 2, 8, id, true);
    TUstawieniaDrukuVatUE s;
    s.Oryginal = true;
    s.Lewy = 5;
    s.Gora = 3;
    const TStronyVatUE pages = printUEK(3, {2014, 2, 0}, rows, s);
    ASSERT_EQ(pages.size(), 4u);
    for (const auto& page : pages) {
        // 10 + 5 and 10 + 3. Offsets added a second time would give 20 and 16.
        EXPECT_EQ(page->leftMargin, 15);
        EXPECT_EQ(page->topMargin, 13);
        for (const report::PageItem& item : sheetOf(*page).items())
            EXPECT_TRUE(item.name.startsWith(QLatin1String("qrlPoz_"))) << item.name.toStdString();
    }
    // The signature part prints on the pre-printed form too.
    EXPECT_TRUE(prints(sheetOf(*pages[1]), QStringLiteral("qrlPoz_11")));
    EXPECT_EQ(sheetOf(*pages[1]).textOf(QStringLiteral("qrlPoz_14")), QStringLiteral("05-03-2008"));
}

// ---- PDF and goldens --------------------------------------------------------------------------

class VatUEDrukPdf : public ::testing::TestWithParam<bool>
{
};

TEST_P(VatUEDrukPdf, EverySetWrittenToPdfHoldsEachValueInItsBox)
{
    const bool oryginal = GetParam();
    zotest::TempDir temp;
    for (const TZestawDrukuVatUE& set : ZestawyDrukuVatUE()) {
        const QString name = QStringLiteral("%1-v%2").arg(set.Korekta ? QStringLiteral("vatuek") : QStringLiteral("vatue")).arg(set.Wersja);
        SCOPED_TRACE(name.toStdString());
        db::MemTable rows;
        rowsTable(rows, set.Korekta);
        int id = 0;
        // 25 rows run past the 21 or 23 of an attachment's first sheet and 7 rows past the 6 or 4
        // of a correction's copy, so every sheet of a set has values to check. Kind 3 is left out
        // for version 1, which does not print it.
        for (int k = 1; k <= (set.Wersja == 1 ? 2 : 3); ++k)
            addRows(rows, k, set.Korekta ? 7 : 25, id, set.Korekta);
        TUstawieniaDrukuVatUE s;
        s.Oryginal = oryginal;
        s.Lewy = 2;
        s.Gora = -1;
        const Period p = set.Wersja == 1 ? quarter(2008, 2) : Period{2012, 2, 5};
        const TStronyVatUE pages = set.Korekta ? printUEK(set.Wersja, p, rows, s) : printUE(set.Wersja, p, rows, s);
        // Joins the sheets into one document in print order, so PDF page i belongs to pages[i].
        report::PageStore all;
        QString text;
        for (const auto& page : pages) {
            all.pages.push_back(sheetOf(*page));
            text += QStringLiteral("== ") + page->klasa() + u'\n' + sheetOf(*page).texts().join(u'\n') + u'\n';
        }
        const QString pdf = temp.path() + u'/' + name + QStringLiteral(".pdf");
        report::writePdf(all, pdf);
        ASSERT_EQ(zotest::pdfPages(pdf), int(pages.size()));
        const auto words = zotest::pdfWords(pdf);
        // The loop below indexes words by sheet, so both counts must agree first.
        ASSERT_EQ(words.size(), pages.size());
        for (size_t i = 0; i < pages.size(); ++i) {
            const TfrmRepVatUEStrona& page = *pages[i];
            // Box rectangles are relative to the margins and PDF words to the paper, so each box
            // is moved by the margins before the lookup.
            const QPointF origin(page.leftMargin, page.topMargin);
            int checked = 0;
            for (const vat7::TElementDruku* p : page.opis().pola()) {
                // Boxes not printed in this mode, unticked squares and empty texts leave no words
                // to compare.
                if (!prints(sheetOf(page), p->nazwa)) continue;
                const QString expected = sheetOf(page).textOf(p->nazwa);
                if (expected.isEmpty()) continue;
                EXPECT_EQ(zotest::wordsIn(words[i], p->rect.translated(origin)), expected)
                    << page.klasa().toStdString() << " " << p->nazwa.toStdString();
                ++checked;
            }
            // Guards against a sheet on which every box was skipped and nothing compared.
            EXPECT_GT(checked, 0) << page.klasa().toStdString();
            // Only pre-printed sheets lack the drawing, the form's symbol with it.
            const bool drawn = std::any_of(words[i].begin(), words[i].end(), [](const zotest::PdfWord& w) {
                return w.text.startsWith(QLatin1String("VAT-UE"));
            });
            EXPECT_EQ(drawn, !oryginal) << page.klasa().toStdString();
        }
        // The golden listing covers the full form; it also holds the drawn captions, which the
        // pre-printed mode lacks.
        if (!oryginal) zotest::expectGolden(QStringLiteral("declarations/golden/%1-druk.txt").arg(name), text);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, VatUEDrukPdf, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "PrePrinted" : "Full"; });

// ---- from the tables --------------------------------------------------------------------------

class VatUEDrukTabela : public zotest::FirmLocationTest
{
protected:
    bool hasColumn(const QString& table, const QString& column)
    {
        // The table name is pasted into the text and the column is bound. Both sides are
        // upper-cased because SQLite ignores case in column names, while = on texts does not.
        return value(QStringLiteral("select count(*) from pragma_table_info('%1') where upper(name)=upper(?)").arg(table),
                     {column})
                   .toInt() > 0;
    }
    // The tables get the columns their sheets read when the catalogue has not got them.
    void addColumns(const TZestawDrukuVatUE& set)
    {
        db::Transaction t(*firm);
        std::map<QString, db::FieldType> cols = headerColumns(set);
        for (const auto& [name, type] : cols) {
            if (hasColumn(set.Naglowek, name)) continue;
            // Dates are stored as text, as in '2014-06-10 00:00:00' in the test below; squares and
            // period boxes are integers.
            const char* sqlType = type == db::FieldType::Float    ? "REAL"
                                  : type == db::FieldType::String ? "TEXT"
                                  : type == db::FieldType::Date   ? "TEXT"
                                                                  : "INTEGER";
            exec(QStringLiteral("alter table %1 add column %2 %3").arg(set.Naglowek, name, QLatin1String(sqlType)));
        }
        // The same prefixes as in rowsTable. Of an entry such as "POZ_A TEXT" the part before the
        // blank is the name looked up, and the whole entry goes into the alter table.
        const QStringList sides = set.Korekta ? QStringList{QStringLiteral("B"), QStringLiteral("J")} : QStringList{QString()};
        for (const QString& s : sides)
            for (const char* c : {"POZ_A TEXT", "POZ_B TEXT", "POZ_C REAL", "POZ_D INTEGER"})
                if (!hasColumn(set.Wiersze, s + QString::fromLatin1(c).section(u' ', 0, 0)))
                    exec(QStringLiteral("alter table %1 add column %2%3").arg(set.Wiersze, s, QLatin1String(c)));
        t.commit();
    }
    // Holds answers queued before the code that opens a dialog runs, so the preview and messages
    // close without a user.
    zotest::DialogHandler dialogs;
};

TEST_F(VatUEDrukTabela, TheListsPrintOfAStoredVatUEFillsItsSheetsIntoThePreview)
{
    const TZestawDrukuVatUE& set = ZestawDrukuVatUE(false, 3);
    addColumns(set);
    // The header row is found by its period boxes: year in POZ_6, quarter in POZ_5, month in
    // POZ_4.
    exec(QStringLiteral("insert into F00029QZ (POZ_6, POZ_5, POZ_4, Poz_1, Poz_9, Poz_8_1, Poz_C_1_A, Poz_C_1_B, "
                        "Poz_C_1_C, Poz_16) values (2014, 2, 5, '1234563218', 'Firma', 1, 'DE', '811234567', 1234.5, "
                        "'2014-06-10 00:00:00')"));
    for (int k = 1; k <= 2; ++k)
        exec(QStringLiteral("insert into F00030QZ (ID, ROK, KWARTAL, MIESIAC, RODZAJ, POZ_A, POZ_B, POZ_C, POZ_D) "
                            "values (?, 2014, 2, 5, 2, 'FR', ?, ?, 0)"),
             {k, QStringLiteral("FR%1").arg(k), k * 10});
    // Another period's row stays out.
    exec(QStringLiteral("insert into F00030QZ (ID, ROK, KWARTAL, MIESIAC, RODZAJ, POZ_A, POZ_B, POZ_C, POZ_D) "
                        "values (9, 2014, 2, 4, 2, 'IT', 'X', 1, 0)"));
    // Counts runs of the callback; its expectations would be skipped without a sound if the
    // preview did not open.
    int shown = 0;
    // Has to be queued before the preview opens. A failed ASSERT in here leaves just the lambda,
    // and shown then stays 0.
    dialogs.answerDialog([&](QDialog& d) {
        ASSERT_NE(frmPrintPreview, nullptr);
        // Two main sheets and the two of one attachment B for the kind 2 rows.
        ASSERT_EQ(frmPrintPreview->reportCount(), 4);
        EXPECT_EQ(frmPrintPreview->CurrentReport(), 0);
        const report::Page& p1 = frmPrintPreview->reportAt(0)->pageStore().pages.front();
        EXPECT_EQ(p1.textOf(QStringLiteral("qrlPoz_1")), QStringLiteral("1234563218"));
        EXPECT_EQ(p1.textOf(QStringLiteral("qrlPoz_4")), QStringLiteral("5"));
        EXPECT_EQ(p1.textOf(QStringLiteral("qrlPoz_C_1_C")), QStringLiteral("1 235"));
        EXPECT_EQ(frmPrintPreview->reportAt(1)->pageStore().pages.front().textOf(QStringLiteral("qrlPoz_16")),
                  QStringLiteral("10-06-2014"));
        const report::Page& a = frmPrintPreview->reportAt(2)->pageStore().pages.front();
        EXPECT_EQ(a.textOf(QStringLiteral("qrlPoz_C_2_B")), QStringLiteral("FR2"));
        // Were the April row let in, it would stand in this third place.
        EXPECT_EQ(a.textOf(QStringLiteral("qrlPoz_C_3_B")), QString());
        ++shown;
        d.close();
    });
    ASSERT_TRUE(DrukujVatUEStaraDoPodgladu(false, {2014, 2, 5}));
    PreviewOrPrint();
    EXPECT_EQ(shown, 1);

    // No declaration of the period: said, nothing shown.
    dialogs.answer(mrOk);
    // June lies in the same quarter as the stored May declaration, so the month has to take part
    // in the search.
    EXPECT_FALSE(DrukujVatUEStaraDoPodgladu(false, {2014, 2, 6}));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].request.text, u("Nie znaleziono deklaracji za wybrany okres."));
    EXPECT_EQ(frmPrintPreview, nullptr);
}

TEST_F(VatUEDrukTabela, AStoredCorrectionOfEveryVersionPrintsItsCopies)
{
    for (const int wersja : {1, 2, 3}) {
        SCOPED_TRACE(wersja);
        const TZestawDrukuVatUE& set = ZestawDrukuVatUE(true, wersja);
        addColumns(set);
        const Period p = wersja == 1 ? quarter(2009, 4) : wersja == 2 ? Period{2012, 4, 0} : Period{2015, 3, 8};
        // The version 1 header has no month box, so quarter and year sit in POZ_4 and POZ_5.
        if (wersja == 1)
            exec(QStringLiteral("insert into %1 (POZ_5, POZ_4, Poz_1) values (?, ?, 'NIP')").arg(set.Naglowek),
                 {p.rok, p.kwartal});
        else
            exec(QStringLiteral("insert into %1 (POZ_6, POZ_5, POZ_4, Poz_1) values (?, ?, ?, 'NIP')").arg(set.Naglowek),
                 {p.rok, p.kwartal, p.miesiac});
        for (int k = 1; k <= 7; ++k) {
            const QString cols = wersja == 1 ? QStringLiteral("ID, ROK, KWARTAL, RODZAJ") : QStringLiteral("ID, ROK, KWARTAL, MIESIAC, RODZAJ");
            // The values have to follow the order of cols, with the month in fourth place from
            // version 2 on.
            QVariantList v = {k, p.rok, p.kwartal};
            if (wersja > 1) v << p.miesiac;
            v << 1 << QStringLiteral("N%1").arg(k) << k * 100;
            // The first placeholders stand for cols, so their number is that of the values less
            // the last two, which belong to BPOZ_B and BPOZ_C: 6 - 2 = 4 in version 1 and 7 - 2 =
            // 5 in the others. BPOZ_A is the literal 'DE'.
            exec(QStringLiteral("insert into %1 (%2, BPOZ_A, BPOZ_B, BPOZ_C) values (%3, 'DE', ?, ?)")
                     .arg(set.Wiersze, cols, QStringList(v.size() - 2, QStringLiteral("?")).join(u',')),
                 v);
        }
        const TDrukVatUE druk = DrukujVatUEKStara({p.rok, p.kwartal, p.miesiac});
        ASSERT_TRUE(druk.Uwagi.isEmpty());
        ASSERT_EQ(druk.Strony.size(), 4u); // 7 rows: 6 or 4 on a copy
        // These sheets come back unprepared; index 2 is the first sheet of the second copy.
        druk.Strony[2]->prepare();
        const QString no = wersja == 1 ? QStringLiteral("qrlPoz_6") : QStringLiteral("qrlPoz_7");
        EXPECT_EQ(druk.Strony[2]->pageStore().pages.front().textOf(no), QStringLiteral("2/2"));
        druk.Strony[0]->prepare();
        EXPECT_EQ(druk.Strony[0]->pageStore().pages.front().textOf(QStringLiteral("qrlPoz_1")), QStringLiteral("NIP"));
        EXPECT_EQ(druk.Strony[0]->pageStore().pages.front().textOf(QStringLiteral("qrlPoz_C_B_B1")), QStringLiteral("N1"));
    }
}

TEST_F(VatUEDrukTabela, TheCorrectionsListPrintsAnOlderVersionOnItsSheets)
{
    const TZestawDrukuVatUE& set = ZestawDrukuVatUE(true, 2);
    addColumns(set);
    exec(QStringLiteral("insert into F00019QZ (POZ_6, POZ_5, POZ_4, Poz_1) values (2011, 4, 0, '1234563218')"));
    exec(QStringLiteral("insert into F00020QZ (ID, ROK, KWARTAL, MIESIAC, RODZAJ, BPOZ_A, BPOZ_B, BPOZ_C) "
                        "values (1, 2011, 4, 0, 3, 'AT', 'U1', 50)"));
    // Created after the inserts, so its query finds the declaration; it is the one record and
    // therefore the one printed.
    TfrmBrDeklaracjeVATUEK lista;
    ASSERT_EQ(lista.FDane->qryLista.recordCount(), 1);
    int shown = 0;
    dialogs.answerDialog([&](QDialog& d) {
        ASSERT_NE(frmPrintPreview, nullptr);
        // One row of kind 3 fits on a single copy of two sheets.
        ASSERT_EQ(frmPrintPreview->reportCount(), 2);
        const report::Page& p1 = frmPrintPreview->reportAt(0)->pageStore().pages.front();
        EXPECT_EQ(p1.textOf(QStringLiteral("qrlPoz_1")), QStringLiteral("1234563218"));
        EXPECT_EQ(p1.textOf(QStringLiteral("qrlPoz_5")), QStringLiteral("4"));
        EXPECT_EQ(p1.textOf(QStringLiteral("qrlPoz_7")), QStringLiteral("1/1"));
        const report::Page& p2 = frmPrintPreview->reportAt(1)->pageStore().pages.front();
        // Kind 3 goes to part E, which is on the second sheet.
        EXPECT_EQ(p2.textOf(QStringLiteral("qrlPoz_E_B_B1")), QStringLiteral("U1"));
        ++shown;
        d.close();
    });
    lista.PrintDeklaracja(true);
    EXPECT_EQ(shown, 1);
}
