// The built print library, loaded by name from its folder as the program loads it:
// every form set printed from a stored row that this process opened, page by page;
// the pages shown by this process's preview and written as PDF; the library's
// numbers written with the workstation's separators and its texts with the
// program's own formats (one copy of the platform layers); a library without one
// export, without its file or damaged prints nothing and says nothing; freeing
// the pages twice does no harm.
#include "app/PrintPit5Library.h"
#include "app/TableCatalogue.h"

#include "DeclarationRows.h"

#include "platform/db/Error.h"
#include "platform/db/Schema.h"
#include "platform/report/Export.h"
#include "platform/report/Report.h"
#include "platform/sys/Format.h"
#include "platform/sys/Library.h"
#include "support/TempDir.h"
#include "support/gui/DialogHandler.h"
#include "ui/prnPrev.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

using taxtest::declarationRow;
using taxtest::setFields;
using taxtest::u;

// Kept in Qt's namespace so that gtest finds this overload by argument-dependent lookup: a failed
// comparison of two QStrings then shows quoted text instead of a list of characters.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// Both folders come from macros that the build must define. The fixture points every test at
// kLibraryDir, and only the last test uses kMissingExportDir, where loading has to fail.
const QString kLibraryDir = QString::fromUtf8(ZO_LIBRARY_DIR);
const QString kMissingExportDir = QString::fromUtf8(ZO_MISSING_EXPORT_DIR);

// The workstation's separators, as the library took them when it was loaded: the
// program's own Polish table, whatever the machine's locale.
QChar decimalSeparator()
{
    // Read from programFormatSettings(), not from formatSettings(), which one test below replaces
    // for a while. The expected texts therefore stay on the program's own table.
    return sys::programFormatSettings().decimalSeparator;
}
QChar thousandSeparator()
{
    return sys::programFormatSettings().thousandSeparator;
}
QChar dateSeparator()
{
    return sys::programFormatSettings().dateSeparator;
}

// An expected text: "#1 234,56" a number with the regional separators, "~1 234,56"
// a CIT picture (blanks stay, the decimal separator is regional), "@05-03-2003" a
// CIT date with the regional date separator, "!" a hidden mark, else literal.
QString expected(const char* notation)
{
    // The first character chooses the rule. With decimal '.' and thousands ',' as the separators,
    // "#34 000,46" would be expected as "34,000.46" and "~34 000,46" as "34 000.46".
    const QString e = u(notation);
    if (e.startsWith(u'#')) {
        // A share keeps the blank before its percent sign.
        const bool share = e.endsWith(QLatin1String(" %"));
        // Cuts off the leading '#' and, for a share, the last two characters. "#70000,456 %" has
        // 12 characters, so mid(1, 9) gives "70000,456", and the " %" goes back on after the
        // separators are set.
        const QString number = e.mid(1, e.size() - 1 - (share ? 2 : 0));
        return taxtest::withSeparators(number, decimalSeparator(), thousandSeparator()) +
               (share ? QStringLiteral(" %") : QString());
    }
    // A blank is passed as the thousands separator, so the groups stay as written and just the
    // decimal separator can change.
    if (e.startsWith(u'~')) return taxtest::withSeparators(e.mid(1), decimalSeparator(), u' ');
    if (e.startsWith(u'@')) return QString(e.mid(1)).replace(u'-', dateSeparator());
    // "!" also ends up here unchanged, so a caller has to test for it before asking for the
    // expected text. An empty notation means an empty text, not a hidden element.
    return e;
}

// Maps a form set to the layout string its row is built from. Sets 103 and 104 share one layout,
// and so do 106 and 107, so any difference between their pages comes from the set number and not
// from the row.
const char* tableOf(int set)
{
    switch (set) {
    case 101:
        return taxtest::kD00014QZ;
    case 102:
        return taxtest::kD00015QZ;
    case 103:
    case 104:
        return taxtest::kD00017QZ;
    case 105:
        return taxtest::kD00019QZ;
    case 106:
    case 107:
        return taxtest::kD00018QZ;
    case 108:
        return taxtest::kD00016QZ;
    default:
        // The sets not named above are looked up in the fixture's own table by set number. A set
        // found nowhere gets an empty layout instead of an error.
        for (const auto& t : taxtest::kCitTables)
            if (t.set == set) return t.layout;
    }
    return "";
}

// The stored row a set prints: the fixture values, the 2001 marks stored as text.
std::unique_ptr<db::MemTable> rowFor(int set)
{
    // Sets above 200 take the field prefix in capitals, "POZ_", the others "Poz_".
    auto row = declarationRow(tableOf(set), set > 200 ? QStringLiteral("POZ_") : QStringLiteral("Poz_"));
    // Written over the fixture values to cover the exact match on "T": Poz_90_1 and Poz_105_1 must
    // print an x, while "t" and "TAK" must print no mark. The four matching lines for page 4 of
    // set 101 stand in kPageCases.
    if (set == 101)
        setFields(*row, {{"Poz_90_1", QStringLiteral("T")},
                         {"Poz_90_2", QStringLiteral("t")},
                         {"Poz_90_3", QStringLiteral("TAK")},
                         {"Poz_105_1", QStringLiteral("T")}});
    return row;
}

// One element to check on one page of a set. Pages count from 1, and the text is in the notation
// of expected(), with "!" meaning that the element must not be on the page at all.
struct PageCase
{
    int set;
    int page;
    const char* element;
    const char* text;
};

// The numbers follow from the position: 34 stands for 34000.456, which prints as "34 000,46" with
// two decimals, "34 000" when whole and "34000,456" in the general form. Position 36 tells sets
// 106 and 107 apart: the same stored value prints with decimals in the first and whole in the
// second.
const PageCase kPageCases[] = {
    {101, 1, "qrlPoz_1", "t1"},
    {101, 1, "qrlPoz_8", "05-03-2003"},
    {101, 1, "qrlPoz_34", "#34 000,46"},
    {101, 2, "qrlPoz_43", "t43"},
    {101, 2, "qrlPoz_48", "#48 000,46"},
    {101, 3, "qrlPoz_50", "#50 000"},
    {101, 3, "qrlPoz_57", "05-03-2003"},
    {101, 3, "qrlPoz_78", "t78"},
    {101, 4, "qrlPoz_90_1", "x"},
    {101, 4, "qrlPoz_90_2", "!"},
    {101, 4, "qrlPoz_90_3", "!"},
    {101, 4, "qrlPoz_105_1", "x"},
    {101, 4, "qrlPoz_127", "2"},
    {101, 4, "qrlPoz_133", "05-03-2003"},
    {102, 1, "qrlPoz_8", "05 - 03 - 2003"},
    {102, 1, "qrlPoz_33", "#33 000,46"},
    {102, 2, "qrlPoz_42", "t42"},
    {102, 2, "qrlPoz_47", "#47 000,46"},
    {102, 3, "qrlPoz_49", "#49 000"},
    {102, 3, "qrlPoz_56", "05 - 03 - 2003"},
    {102, 3, "qrlPoz_68", "#68000,456"},
    {102, 4, "qrlPoz_90_1", "x"},
    {102, 4, "qrlPoz_90_2", "!"},
    {102, 4, "qrlPoz_106_3", "x"},
    {102, 4, "qrlPoz_128", "2"},
    {102, 4, "qrlPoz_131", "05 - 03 - 2003"},
    {103, 1, "qrlPoz_19", "#19 000,46"},
    {103, 2, "qrlPoz_37", "t37"},
    {103, 2, "qrlPoz_46", "#46 000"},
    {103, 3, "qrlPoz_70", "#70000,456 %"},
    {103, 3, "qrlPoz_83", "#83 000,46"},
    {103, 4, "qrlPoz_92_2", "!"},
    {103, 4, "qrlPoz_92_3", "x"},
    {103, 4, "qrlPoz_130", "#130000,456"},
    {103, 4, "qrlPoz_133", "05 - 03 - 2003"},
    {104, 1, "qrlPoz_33", "#33 000,46"},
    {104, 1, "txtEdycja", "(13)"},
    {104, 2, "qrlPoz_46", "#46 000"},
    {104, 3, "qrlPoz_79", "#79000,456 %"},
    {104, 4, "qrlPoz_132", "#132000,456"},
    {104, 4, "qrlPoz_108_1", "x"},
    {105, 1, "qrlPoz_8", "05 - 03 - 2003"},
    {105, 1, "qrlWersja", "(15)"},
    {105, 2, "qrlPoz_44", "#44 000"},
    {105, 2, "qrlPoz_49", "t49"},
    {105, 2, "QRLabel66", ""},
    {105, 3, "qrlPoz_52", "#52 000"},
    {105, 3, "qrlPoz_68", "#68000,456 %"},
    {105, 3, "qrlPoz_99", "#99 000,46"},
    {105, 4, "qrlPoz_108_2", "!"},
    {105, 4, "qrlPoz_124_1", "x"},
    {105, 4, "qrlPoz_122", "05 - 03 - 2003"},
    {105, 4, "qrlPoz_149", "#149000,456"},
    {106, 1, "qrlPoz_24", "#24 000,46"},
    {106, 1, "txtEdycja", "(1)"},
    {106, 2, "qrlPoz_27", "#27 000"},
    {106, 2, "qrlPoz_36", "#36 000,46"},
    {106, 3, "qrlPoz_47", "#47000,456 %"},
    {106, 3, "qrlPoz_81", "2"},
    {107, 1, "lblWersja", "(3)"},
    {107, 2, "qrlPoz_36", "#36 000"},
    {107, 3, "qrlPoz_72", "t72"},
    {108, 1, "lblWersja", "(6)"},
    {108, 1, "qrlPoz_13", "#13000,456"},
    {108, 1, "qrlPoz_5", "05 - 03 - 2003"},
    {108, 2, "qrlPoz_76", "#76000,456"},
    {108, 2, "qrlPoz_112", "#112 000,46"},
    {209, 1, "QRDBText1", "t1"},
    {209, 2, "QRDBText50", "t50"},
    {210, 1, "QRDBText28", "t28"},
    {210, 2, "QRDBText32", "t32"},
    {211, 1, "QRDBText19", "~19 000,46"},
    {211, 1, "qrlPoz18_1", ""},
    {211, 2, "QRDBText34", "~34 000"},
    {211, 2, "QRDBText36", "t36"},
    {212, 1, "QRDBText30", "~30 000,46"},
    {212, 2, "QRDBText46", "~46 000"},
    {213, 1, "QRDBText18", "t18"},
    {213, 2, "QRDBText51SSEM", "t51SSEM"},
    {213, 2, "QRDBText48", "~48 000,46"},
    {219, 1, "QRDBText8", "t8"},
    {219, 2, "QRDBText49", "~49 000"},
    {219, 2, "QRDBText36", "~36 000,46"},
    {214, 1, "QRDBText25", "t25"},
    {214, 2, "QRDBText43", "t43"},
    {215, 1, "QRDBText1", "t1"},
    {215, 2, "QRDBText26", "t26"},
    {216, 1, "QRDBText27", "~27 000,46"},
    {216, 2, "QRDBText32", "@05-03-2003"},
    {216, 2, "QRDBText50", "t50"},
    {217, 1, "QRDBText19", "t19"},
    {217, 2, "QRDBText48", "~48 000"},
    {217, 2, "QRDBText29", "@05-03-2003"},
    {218, 1, "QRDBText24", "~24 000,46"},
    {218, 2, "QRDBText47", "~47 000"},
    {220, 1, "QRDBText26", "~26 000,46"},
    {220, 2, "QRDBText41", "~41 000"},
    {220, 2, "QRDBText44", "~44 000,46"},
    {220, 2, "QRDBText33", "@05-03-2003"},
};

// Pairs of set and page count. The main test loops over this table, so a set missing here is not
// printed there and its lines in kPageCases go unchecked.
const std::pair<int, int> kPageCounts[] = {
    {101, 4}, {102, 4}, {103, 4}, {104, 4}, {105, 4}, {106, 3}, {107, 3}, {108, 2}, {209, 2}, {210, 2},
    {211, 2}, {212, 2}, {213, 2}, {219, 2}, {214, 2}, {215, 2}, {216, 2}, {217, 2}, {218, 2}, {220, 2}};

// Counts the pages of a PDF with the external tool pdfinfo. It returns -1 when the count can't be
// had: the tool is not on the path, doesn't finish within 20 seconds, or prints no "Pages:" line.
// Callers must take -1 as unknown, not as a failure.
int pdfPageCount(const QString& path)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) return -1;
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {path});
    if (!pdfinfo.waitForFinished(20000)) return -1;
    // Reads the number after the label, so a line such as "Pages:   4" gives 4.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                          .match(QString::fromUtf8(pdfinfo.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Looks for an exact item name. It serves for background boxes, where presence is what counts and
// there is no text to compare.
bool hasItem(const report::Page& page, const QString& name)
{
    return std::any_of(page.items().begin(), page.items().end(),
                       [&](const auto& i) { return i.name == name; });
}

// Gives each test the library folder and an unloaded library. Tests call Load() themselves,
// because a failed load is a result some of them check.
class PrintLibraryTest : public zotest::GuiTest
{
protected:
    void SetUp() override { TPrintPit5Library::SetFolder(kLibraryDir); }
    void TearDown() override
    {
        // The preview goes first because it refers to reports that belong to the library, which
        // Release() may take away. One test has already deleted the preview by now, so this relies
        // on the global being null after that.
        delete frmPrintPreview;
        library.Release();
        // The folder is static and would otherwise carry over into the next test.
        TPrintPit5Library::SetFolder(QString());
        GuiTest::TearDown();
    }

    // The page reports of a set, in the order the library hands them out.
    std::vector<report::Report*> print(int set, db::Dataset* row)
    {
        std::vector<report::Report*> pages;
        // The callback must be called with 1, 2, 3 and so on without gaps, and the returned count
        // must equal the number of calls. The collected pointers still belong to the library and
        // are good only until its forms are freed.
        const int count = library.PrintFormSet(set, row, [&](report::Report& page, int number) {
            EXPECT_EQ(number, int(pages.size()) + 1);
            pages.push_back(&page);
        });
        EXPECT_EQ(count, int(pages.size()));
        return pages;
    }

    TPrintPit5Library library;
    zotest::TempDir dir;
};

} // namespace

// For each set, builds a row, prints it, prepares each report and checks its items, then gathers
// the pages in one store and writes that as a PDF. An ASSERT that fails ends the whole test, so
// later sets are not tried.
TEST_F(PrintLibraryTest, EveryFormSetPrintsItsPagesFromTheStoredRow)
{
    ASSERT_TRUE(library.Load()) << TPrintPit5Library::Folder().toStdString();
    for (const auto& [set, count] : kPageCounts) {
        SCOPED_TRACE(set);
        auto row = rowFor(set);
        const std::vector<report::Report*> pages = print(set, row.get());
        ASSERT_EQ(int(pages.size()), count);
        report::PageStore all;
        for (size_t n = 0; n < pages.size(); ++n) {
            report::Report& r = *pages[n];
            r.prepare();
            // Each report must come to exactly one page. The code below relies on it: it looks at
            // the front page alone and takes report n + 1 as page n + 1 of the form.
            ASSERT_EQ(r.pageCount(), 1) << "page " << n + 1;
            const report::Page& printed = r.pageStore().pages.front();
            // Filled throughout: no data label shows its placeholder, the boxes print.
            for (const report::PageItem& item : printed.items()) {
                // A label that was never filled still shows its own name, so a text "qrlPoz_43" in
                // the item qrlPoz_43 gives it away. The elements named QRDBText are not covered by
                // this check.
                if (item.kind == report::PageItem::Kind::Text &&
                    item.name.startsWith(QLatin1String("qrlPoz_"))) {
                    EXPECT_NE(item.text, item.name) << "page " << n + 1;
                }
            }
            // The report's definition is asked first, so pages designed without this box are
            // passed over, but where it is defined it must also reach the printed page.
            if (r.findElement(QStringLiteral("qrsTlo_1"))) {
                EXPECT_TRUE(hasItem(printed, QStringLiteral("qrsTlo_1")));
            }
            for (const PageCase& c : kPageCases) {
                // The whole table is scanned for every page, so the order of its lines doesn't
                // matter. The page in the table counts from 1, n from 0.
                if (c.set != set || c.page != int(n) + 1) continue;
                const QString name = QString::fromLatin1(c.element);
                // A hidden mark must leave no item behind; an item with an empty text would fail
                // here.
                if (QLatin1String(c.text) == QLatin1String("!"))
                    EXPECT_TRUE(printed.itemsOf(name).empty()) << c.element << " shows";
                else
                    EXPECT_EQ(printed.textOf(name), expected(c.text))
                        << "page " << c.page << " " << c.element;
            }
            all.pages.push_back(printed);
        }
        const QString pdf = dir.path() + QStringLiteral("/zestaw%1.pdf").arg(set);
        report::writePdf(all, pdf);
        // The size is only a rough check that something was written, since the page count below is
        // skipped where pdfinfo can't be used.
        EXPECT_GT(QFileInfo(pdf).size(), 1000);
        const int pdfPages = pdfPageCount(pdf);
        if (pdfPages >= 0) {
            EXPECT_EQ(pdfPages, count);
        }
    }
}

// The forms of 2001 to 2004 print from rows of the tables the program keeps them
// in: every position their pages read is a column of the catalogue's table.
TEST_F(PrintLibraryTest, TheStoredFormsOf2001To2004PrintFromTheirCatalogueTables)
{
    ASSERT_TRUE(library.Load());
    const std::pair<int, const char*> sets[] = {
        {101, "D00014QZ"}, {102, "D00015QZ"}, {103, "D00017QZ"}, {104, "D00017QZ"}};
    for (const auto& [set, table] : sets) {
        SCOPED_TRACE(table);
        const db::TableDef* def = GlobalCatalogue().table(QLatin1String(table));
        // Has to stop the test, as def is dereferenced right after.
        ASSERT_NE(def, nullptr);
        db::MemTable row;
        for (const db::FieldDef& f : def->fields)
            row.addField(f.name, f.type, f.size);
        row.open();
        row.append();
        // Only this one position gets a value. All the others stay null, so the run also shows
        // that the pages print from empty fields.
        row.fieldByName(QStringLiteral("POZ_1")).setAsString(QStringLiteral("1234567890"));
        row.post();
        std::vector<report::Report*> pages;
        // A position that is no column of the table raises db::Error while printing. Catching it
        // here puts its message into the test's failure.
        try {
            pages = print(set, &row);
        } catch (const db::Error& e) {
            FAIL() << e.message().toStdString();
        }
        ASSERT_EQ(pages.size(), 4u);
        for (report::Report* page : pages) {
            page->prepare();
            EXPECT_EQ(page->pageCount(), 1);
        }
        // The ten digits must come out as stored, without grouping, because the position is text.
        if (set == 101) {
            EXPECT_EQ(pages[0]->pageStore().pages.front().textOf(QStringLiteral("qrlPoz_1")),
                      u("1234567890"));
        }
    }
}

TEST_F(PrintLibraryTest, TheHostsRowIsReadThroughTheHostsLayersAndItsPreviewShowsThePages)
{
    ASSERT_TRUE(library.Load());
    // Position 5 stored as a number and printed as text: the library reads it
    // through the program's own data layer in the program's own formats.
    auto row = declarationRow(
        "1 T; 4 T; 5 N; 6-7 T; 8 D; 9-18 T; 19-35 N; 36 T; 37 N; 38 T; 39-48 N; 49 T; 50-54 N; 55-56 T; "
        "57-63 N; "
        "64-67 T; 68-72 N; 73-76 T; 77-81 N; 82-85 T; 86-90 N; 91-94 T; 95-99 N; 100-105 T; 106-107 D; "
        "108_1-108_3 B; 109-115 N; 116-121 T; 122-123 D; 124_1-124_3 B; 125-131 N; 132-133 T; 134-138 N; "
        "139-140 T; 141-149 N");
    const sys::FormatSettings saved = sys::formatSettings();
    sys::FormatSettings odd = saved;
    // The middle dot is neither a comma nor a point, so finding it in a printed number proves that
    // the library read the settings changed here and not a copy of its own.
    odd.decimalSeparator = QChar(0x00B7);
    sys::setFormatSettings(odd);
    std::vector<report::Report*> handed;
    const int count = library.PrintFormSet(105, row.get(), [&](report::Report& page, int number) {
        handed.push_back(&page);
        AddPreviewReport(&page, number == 1, false);
    });
    // Restored before the first ASSERT, which could leave the test early and pass the odd
    // separator on to later tests. The pages were handed to the preview while it was still in
    // force.
    sys::setFormatSettings(saved);
    ASSERT_EQ(count, 4);
    ASSERT_NE(frmPrintPreview, nullptr);
    EXPECT_EQ(frmPrintPreview->reportCount(), 4);
    EXPECT_EQ(frmPrintPreview->TotalPages(), 4);
    // Compares addresses: the preview shows the library's own report, not a copy.
    EXPECT_EQ(frmPrintPreview->reportAt(0), handed[0]);
    const report::Page& first = frmPrintPreview->reportAt(0)->pageStore().pages.front();
    // The stored 5000.456 is read as a string, so it gets the dot as decimal separator and no
    // grouping.
    EXPECT_EQ(first.textOf(QStringLiteral("qrlPoz_5")), u("5000·456"));
    EXPECT_EQ(first.textOf(QStringLiteral("qrlPoz_6")), u("t6"));
    EXPECT_EQ(handed[0]->topMargin + handed[0]->bottomMargin, 20) << "the program's margins";

    // Closing the preview leaves the pages to the library, which still hands them out.
    delete frmPrintPreview;
    // A second handle on the library that is already loaded, used to call its exports directly. It
    // must reach the same pages, which the comparison with handed[0] below confirms.
    sys::Library direct;
    ASSERT_TRUE(direct.load(kLibraryDir, TPrintPit5Library::FileName(), sys::Library::Unload::KeepMapped));
    // The signature is taken on trust: a null result tells only that the name is missing, so the
    // cast must be kept in step with the exported function.
    auto getQReport = direct.resolveAs<report::Report* (*)(int32_t, int32_t)>("GetQReport");
    ASSERT_NE(getQReport, nullptr);
    EXPECT_EQ(getQReport(105, 1), handed[0]);
    EXPECT_EQ(handed[3]->pageCount(), 1);
}

TEST_F(PrintLibraryTest, FreeFormsTwiceDoesNoHarmAndTheLibraryLoadsAgain)
{
    ASSERT_TRUE(library.Load());
    auto row = rowFor(108);
    // Prints first so that there are forms to free. Only the count is kept, since the report
    // pointers are worthless after FreeForms.
    EXPECT_EQ(print(108, row.get()).size(), 2u);
    sys::Library direct;
    ASSERT_TRUE(direct.load(kLibraryDir, TPrintPit5Library::FileName(), sys::Library::Unload::KeepMapped));
    auto freeForms = direct.resolveAs<void (*)()>("FreeForms");
    auto getQReport = direct.resolveAs<report::Report* (*)(int32_t, int32_t)>("GetQReport");
    freeForms();
    // After freeing, the library must answer null for a page it handed out before, and the second
    // FreeForms then runs with nothing left to free.
    EXPECT_EQ(getQReport(108, 1), nullptr);
    freeForms();
    direct.unload();

    library.Release();
    // The second call meets a library that is already released and must do nothing. The same
    // object must then be able to load and print again from the same row.
    library.Release();
    EXPECT_FALSE(library.Loaded());
    ASSERT_TRUE(library.Load());
    const std::vector<report::Report*> again = print(108, row.get());
    ASSERT_EQ(again.size(), 2u);
    again[0]->prepare();
    EXPECT_EQ(again[0]->pageStore().pages.front().textOf(QStringLiteral("qrlPoz_1")), u("t1"));
}

TEST_F(PrintLibraryTest, AFieldTheRowLacksReachesTheCallerAndNoPageIsHanded)
{
    ASSERT_TRUE(library.Load());
    // The layout jumps from position 18 to 20, leaving out Poz_19, which set 102 needs.
    auto row = declarationRow("1 T; 4-7 T; 8 D; 9-18 T; 20-33 N");
    int handed = 0;
    try {
        library.PrintFormSet(102, row.get(), [&](report::Report&, int) { ++handed; });
        FAIL() << "printed without Poz_19";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Poz_19"))) << e.message().toStdString();
    }
    // The error must come before the first callback, so a caller is not left with part of a form.
    EXPECT_EQ(handed, 0);
    // An unknown set is not an error: it returns 0 and calls nothing, even after the exception
    // above and with the same incomplete row.
    EXPECT_EQ(library.PrintFormSet(300, row.get(), [&](report::Report&, int) { ++handed; }), 0);
    EXPECT_EQ(handed, 0);
}

// The library is looked for in its folder only; whatever is wrong with it, the
// print does nothing and nobody is told.
TEST_F(PrintLibraryTest, ALibraryThatCannotBeUsedPrintsNothingAndSaysNothing)
{
    zotest::TempDir damaged;
    // The file carries the library's real name, so the loader finds it and fails on its content,
    // unlike the empty folder, where there is no file.
    QFile bad(damaged.path() + u'/' + TPrintPit5Library::FileName());
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("no library here");
    bad.close();
    zotest::TempDir empty;
    auto row = rowFor(105);
    for (const QString& folder : {kMissingExportDir, damaged.path(), empty.path(), QStringLiteral("bin")}) {
        SCOPED_TRACE(folder.toStdString());
        TPrintPit5Library::SetFolder(folder);
        // A new object for each folder, made after SetFolder, so no state from the previous case
        // can affect the result.
        TPrintPit5Library l;
        EXPECT_FALSE(l.Load());
        EXPECT_FALSE(l.Loaded());
        int handed = 0;
        // Called although loading failed: it must return 0 without touching the callback, so
        // callers need not check Load() first. Release() below must likewise accept a library that
        // never loaded.
        EXPECT_EQ(l.PrintFormSet(105, row.get(), [&](report::Report&, int) { ++handed; }), 0);
        EXPECT_EQ(handed, 0);
        l.Release();
    }
    // Checked once after all four folders, so a message or dialog raised by any of them fails the
    // test.
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_TRUE(dialogs.dialogs().empty());
    EXPECT_EQ(frmPrintPreview, nullptr);
}
