// The pages of the print library and its frame, in the same process: every page
// has its background boxes and data labels and fits its band; the fill follows
// the guards, the marks and the editions and leaves nothing of an earlier row; a
// field the row lacks stops the fill; the frame keeps one page per class, binds
// the PIT-5L pages 2 and 3 through their own dataset, hands out the page reports
// and frees them once.
#include "taxprint/PageCatalogue.h"
#include "taxprint/PrintForms.h"
#include "taxprint/RepPage.h"

#include "DeclarationRows.h"

#include "platform/db/Error.h"
#include "platform/report/TextMetrics.h"

#include <QMap>
#include <gtest/gtest.h>

using taxprint::TfrmRepPage;
using taxtest::declarationRow;
using taxtest::setFields;
using taxtest::u;

namespace {

// Every test starts and ends with no page and with Polish separators.
class PagesTest : public ::testing::Test
{
protected:
    // The pages and the separators belong to the whole process, so each test puts both into a
    // known state and keeps the earlier separators for TearDown.
    void SetUp() override
    {
        saved_ = taxprint::regionalSettings();
        taxprint::setRegionalSettings({u',', u' ', u'-'});
        taxprint::FreeForms();
    }
    void TearDown() override
    {
        // The rows are locals of the test bodies and are destroyed by now, while pages may still
        // point at them; nothing may fill or print a page between the end of a test and this call.
        taxprint::FreeForms();
        taxprint::setRegionalSettings(saved_);
    }

    // Turns an absent page into an exception, which GoogleTest reports as a failure, so that the
    // tests can work with a reference. The reference holds until the next FreeForms.
    static TfrmRepPage& page(const char* className)
    {
        TfrmRepPage* p = taxprint::PageObject(QString::fromLatin1(className));
        if (!p) throw std::logic_error("no page");
        return *p;
    }
    static QString caption(TfrmRepPage& p, const QString& name)
    {
        auto* label = dynamic_cast<report::Label*>(p.component(name));
        return label ? label->caption : QStringLiteral("<none>");
    }
    // Reads the component's enabled flag, which the fill sets for marks and boxes. The name must
    // exist on the page, as the pointer is used unchecked.
    static bool shown(TfrmRepPage& p, const QString& name) { return p.component(name)->enabled; }
    // The page as it prints now.
    static report::Page printed(report::Report& r)
    {
        // Lays the report out from its present state, so a change of the row or of a caption shows
        // in the next call. The page is returned as a copy and stays valid when the report is
        // prepared again.
        r.prepare();
        EXPECT_EQ(r.pageCount(), 1);
        return r.pageStore().pages.front();
    }
    // Looks among the items of a printed page, whereas component() looks on the page object: a box
    // can exist there and still not be printed.
    static bool hasItem(const report::Page& p, const QString& name)
    {
        return std::any_of(p.items().begin(), p.items().end(), [&](const auto& i) { return i.name == name; });
    }

private:
    taxprint::RegionalSettings saved_;
};

// Builds the component name of a position: p("90_1") is "qrlPoz_90_1". A label that was not filled
// yet also carries this name as its caption.
QString p(const char* suffix)
{
    return QStringLiteral("qrlPoz_") + QString::fromLatin1(suffix);
}

// ---- the catalogue

// The sets and their pages as the print library is asked for them.
const std::vector<std::pair<int, QStringList>>& expectedSets()
{
    // Listed by form, not by number: 219 follows 213 and 220 closes the list. The comparison
    // therefore looks each set up by its number and not by its place.
    static const std::vector<std::pair<int, QStringList>> sets = [] {
        // For classes that end in the page number: "TfrmRepPIT5A_" with 2 gives "TfrmRepPIT5A_1"
        // and "TfrmRepPIT5A_2".
        auto pages = [](const char* prefix, int count) {
            QStringList out;
            for (int n = 1; n <= count; ++n)
                out << QString::fromLatin1(prefix) + QString::number(n);
            return out;
        };
        // For classes with the page number inside the name, such as "TfrmRepCIT2_1_New", which
        // cannot be made by counting at the end.
        auto two = [](const char* a, const char* b) {
            return QStringList{QString::fromLatin1(a), QString::fromLatin1(b)};
        };
        return std::vector<std::pair<int, QStringList>>{
            {101, pages("TfrmRepPIT5_New_", 4)},
            {102, pages("TfrmRepPIT5_V11_", 4)},
            {103, pages("TfrmRepPIT5_V12_", 4)},
            {104, pages("TfrmRepPIT5_V13_", 4)},
            {105, pages("TfrmRepPIT5_V14_", 4)},
            {106, pages("TfrmRepPIT5L_V1_", 3)},
            {107, pages("TfrmRepPIT5L_V2_", 3)},
            {108, pages("TfrmRepPIT5A_", 2)},
            {209, two("TfrmRepCIT2_1_New", "TfrmRepCIT2_2_New")},
            {210, two("TfrmRepCIT2_1_Wer1", "TfrmRepCIT2_2_Wer1")},
            {211, pages("TfrmRepCIT2_V14_", 2)},
            {212, pages("TfrmRepCIT2_V15_", 2)},
            {213, pages("TfrmRepCIT2_V16_", 2)},
            {219, pages("TfrmRepCIT2_V17_", 2)},
            {214, two("TfrmRepCITO_1", "TfrmRepCITO_2")},
            {215, two("TfrmRepCITO_1_Wer1", "TfrmRepCITO_2_Wer1")},
            {216, pages("TfrmRepCITO_V1_", 2)},
            {217, pages("TfrmRepCITO_V2_", 2)},
            {218, pages("TfrmRepCITO_V3_", 2)},
            {220, pages("TfrmRepCITO_V4_", 2)},
        };
    }();
    return sets;
}

} // namespace

// The total follows from the list: five sets of 4 pages, two of 3 and thirteen of 2 make 20 + 6 +
// 26 = 52, so no page is shared between sets.
TEST_F(PagesTest, TwentySetsOfFiftyTwoPagesInPageOrder)
{
    ASSERT_EQ(taxprint::formSets().size(), expectedSets().size());
    EXPECT_EQ(taxprint::pageLayouts().size(), 52u);
    for (const auto& [number, classes] : expectedSets()) {
        const taxprint::FormSet* set = taxprint::findFormSet(number);
        ASSERT_NE(set, nullptr) << number;
        QStringList actual;
        // A set holds indexes into pageLayouts(), and their order is the page order; comparing the
        // whole class list catches a swapped page as well as a wrong one.
        for (int index : set->pages)
            actual << taxprint::pageLayouts()[size_t(index)].className;
        EXPECT_EQ(actual, classes) << number;
    }
    // Numbers just outside the used ranges (100 and 109, 208 and 221), plus zero, round hundreds
    // and the negative of a valid set, must all find nothing.
    for (int none : {0, 100, 109, 200, 208, 221, 300, -101})
        EXPECT_EQ(taxprint::findFormSet(none), nullptr) << none;
}

// Every page carries the components its fill or print touches: background boxes
// qrsTlo_1..K and no more, a data label for every position, the edition captions;
// everything lies on the band.
TEST_F(PagesTest, EveryPageHasTheComponentsItsFillTouches)
{
    // The number of background boxes per page class; 0 stands for a page that has none.
    const QMap<QString, int> boxes{
        {"TfrmRepPIT5_New_1", 12}, {"TfrmRepPIT5_New_2", 16}, {"TfrmRepPIT5_New_3", 16},
        {"TfrmRepPIT5_New_4", 12}, {"TfrmRepPIT5_V11_1", 12}, {"TfrmRepPIT5_V11_2", 16},
        {"TfrmRepPIT5_V11_3", 16}, {"TfrmRepPIT5_V11_4", 13}, {"TfrmRepPIT5_V12_1", 12},
        {"TfrmRepPIT5_V12_2", 17}, {"TfrmRepPIT5_V12_3", 14}, {"TfrmRepPIT5_V12_4", 13},
        {"TfrmRepPIT5_V13_1", 12}, {"TfrmRepPIT5_V13_2", 17}, {"TfrmRepPIT5_V13_3", 14},
        {"TfrmRepPIT5_V13_4", 13}, {"TfrmRepPIT5_V14_1", 12}, {"TfrmRepPIT5_V14_2", 19},
        {"TfrmRepPIT5_V14_3", 13}, {"TfrmRepPIT5_V14_4", 13}, {"TfrmRepPIT5L_V1_1", 12},
        {"TfrmRepPIT5L_V1_2", 15}, {"TfrmRepPIT5L_V1_3", 11}, {"TfrmRepPIT5L_V2_1", 12},
        {"TfrmRepPIT5L_V2_2", 15}, {"TfrmRepPIT5L_V2_3", 11}, {"TfrmRepPIT5A_1", 11},
        {"TfrmRepPIT5A_2", 10},    {"TfrmRepCIT2_1_New", 0},  {"TfrmRepCIT2_2_New", 0},
        {"TfrmRepCIT2_1_Wer1", 0}, {"TfrmRepCIT2_2_Wer1", 0}, {"TfrmRepCIT2_V14_1", 15},
        {"TfrmRepCIT2_V14_2", 18}, {"TfrmRepCIT2_V15_1", 13}, {"TfrmRepCIT2_V15_2", 18},
        {"TfrmRepCIT2_V16_1", 13}, {"TfrmRepCIT2_V16_2", 18}, {"TfrmRepCIT2_V17_1", 13},
        {"TfrmRepCIT2_V17_2", 18}, {"TfrmRepCITO_1", 0},      {"TfrmRepCITO_2", 0},
        {"TfrmRepCITO_1_Wer1", 0}, {"TfrmRepCITO_2_Wer1", 0}, {"TfrmRepCITO_V1_1", 13},
        {"TfrmRepCITO_V1_2", 13},  {"TfrmRepCITO_V2_1", 13},  {"TfrmRepCITO_V2_2", 13},
        {"TfrmRepCITO_V3_1", 13},  {"TfrmRepCITO_V3_2", 13},  {"TfrmRepCITO_V4_1", 13},
        {"TfrmRepCITO_V4_2", 14},
    };
    // A class written twice above would collapse into one map entry, and the size would show it.
    ASSERT_EQ(boxes.size(), 52);
    for (const taxprint::PageLayout& layout : taxprint::pageLayouts()) {
        SCOPED_TRACE(layout.className.toStdString());
        // Built straight from the layout, without the frame or a dataset, so this checks the
        // design alone.
        TfrmRepPage pg(layout);
        ASSERT_TRUE(boxes.contains(layout.className));
        const int k = boxes.value(layout.className);
        for (int n = 1; n <= k; ++n)
            EXPECT_NE(pg.component(QStringLiteral("qrsTlo_%1").arg(n)), nullptr) << n;
        // The next number must be absent, which makes the count exact. With a count of 0 this asks
        // for qrsTlo_1, so a page without boxes is checked too.
        EXPECT_EQ(pg.component(QStringLiteral("qrsTlo_%1").arg(k + 1)), nullptr);
        // Each position a fill step names needs its label here, whichever step or guard it belongs
        // to.
        for (const taxprint::FillStep& step : layout.fill)
            for (const taxprint::FillPosition& pos : step.positions)
                EXPECT_NE(pg.component(QStringLiteral("qrlPoz_") + pos.suffix), nullptr)
                    << pos.suffix.toStdString();
        for (const taxprint::EditionCaption& c : layout.editionCaptions)
            EXPECT_NE(pg.component(c.name), nullptr) << c.name.toStdString();
        for (const taxprint::LayoutItem& item : layout.items) {
            // Half a unit of slack on each side lets an item touch or barely cross the edge of the
            // band without failing.
            EXPECT_GE(item.rect.left(), -0.5) << item.name.toStdString();
            EXPECT_GE(item.rect.top(), -0.5) << item.name.toStdString();
            EXPECT_LE(item.rect.right(), layout.bandWidth + 0.5) << item.name.toStdString();
            EXPECT_LE(item.rect.bottom(), layout.bandHeight + 0.5) << item.name.toStdString();
        }
    }
}

TEST_F(PagesTest, TextsWrapInTheirBoxesButTheRentalSourcesAndPlaces)
{
    // Wrapping belongs to the single label, not to the page: on TfrmRepPIT5_V14_4 position 103
    // wraps while 132 and 140 do not.
    const struct
    {
        const char* page;
        const char* label;
        bool wraps;
    } cases[] = {{"TfrmRepPIT5_V14_4", "qrlPoz_132", false}, {"TfrmRepPIT5_V14_4", "qrlPoz_140", false},
                 {"TfrmRepPIT5_V14_4", "qrlPoz_103", true},  {"TfrmRepPIT5_New_4", "qrlPoz_113", false},
                 {"TfrmRepPIT5_New_4", "qrlPoz_115", true},  {"TfrmRepPIT5L_V1_3", "qrlPoz_45", true}};
    for (const auto& c : cases) {
        TfrmRepPage pg(taxprint::pageLayouts()[size_t(taxprint::pageIndex(QString::fromLatin1(c.page)))]);
        auto* label = dynamic_cast<report::Label*>(pg.component(QString::fromLatin1(c.label)));
        ASSERT_NE(label, nullptr) << c.label;
        EXPECT_EQ(label->wordWrap, c.wraps) << c.page << " " << c.label;
    }
}

TEST_F(PagesTest, CitPagesCarryADataTextPerPositionAndTheirMarks)
{
    struct Expect
    {
        const char* page;
        QStringList present;
    };
    // The names are compared exactly, uneven spelling included: the first mark is "qrlPoz18_1"
    // without an underscore after Poz, the next ones "qrlPoz_18_2" and "qrlPoz_18_3".
    const Expect expects[] = {
        {"TfrmRepCIT2_1_New", {"QRDBText1", "QRDBText4", "QRDBText28"}},
        {"TfrmRepCIT2_2_Wer1", {"QRDBText29", "QRDBText30", "QRDBText32", "QRDBText50"}},
        {"TfrmRepCIT2_V14_1", {"QRDBText19", "QRDBText30", "qrlPoz18_1", "qrlPoz_18_2", "qrlPoz_18_3"}},
        {"TfrmRepCIT2_V17_1", {"QRDBText8", "qrlPoz7_1", "qrlPoz_7_2"}},
        {"TfrmRepCIT2_V16_2", {"QRDBText51SSEM", "QRDBText51", "QRDBText56"}},
        {"TfrmRepCITO_V4_2", {"QRDBText27", "QRDBText41", "QRDBText43", "QRDBText32", "QRDBText40"}},
    };
    for (const Expect& e : expects) {
        const int index = taxprint::pageIndex(QString::fromLatin1(e.page));
        // Must come before the cast to size_t below, which would turn a negative index into a huge
        // one.
        ASSERT_GE(index, 0) << e.page;
        TfrmRepPage pg(taxprint::pageLayouts()[size_t(index)]);
        for (const QString& name : e.present)
            EXPECT_NE(pg.component(name), nullptr) << e.page << " " << name.toStdString();
    }
}

// ---- the fill

TEST_F(PagesTest, AGroupWithAnEmptyGuardPrintsBlankAndHidesItsMarks)
{
    // In this layout the marks 90_1 to 90_3 are logical fields; the row starts with 1 and 3 true
    // and 2 false. An amount such as position 92 holds 92000.456 and prints rounded as "92
    // 000,46".
    auto row = declarationRow(taxtest::kD00015QZ);
    // The order counts: the pages must exist before a dataset can be bound to them, and the
    // dataset must be bound before Prepare fills them from it.
    taxprint::CreateForms(102);
    taxprint::SetDataSet(102, row.get());
    taxprint::Prepare(102);
    TfrmRepPage& pg = page("TfrmRepPIT5_V11_4");
    EXPECT_EQ(caption(pg, p("82")), u("t82"));
    EXPECT_EQ(caption(pg, p("92")), u("92 000,46"));
    EXPECT_TRUE(shown(pg, p("90_1")));
    EXPECT_FALSE(shown(pg, p("90_2")));

    // The guard emptied: the whole group blank though its amounts are stored.
    setFields(*row, {{"Poz_82", QVariant()}, {"Poz_121", QStringLiteral("   ")}});
    // Fills the same page objects again, so a blank below proves that the earlier caption was
    // overwritten and not merely left unset.
    taxprint::Prepare(102);
    for (const char* s : {"82", "83", "87", "88", "91", "92", "97"})
        EXPECT_EQ(caption(pg, p(s)), QString()) << s;
    for (const char* s : {"90_1", "90_2", "90_3"})
        EXPECT_FALSE(shown(pg, p(s))) << s;
    // A guard of spaces is present; the positions outside the groups still print.
    EXPECT_EQ(caption(pg, p("121")), u("   "));
    EXPECT_EQ(caption(pg, p("124")), u("124 000,46"));
    EXPECT_EQ(caption(pg, p("128")), u("2"));
    EXPECT_EQ(caption(pg, p("131")), u("05 - 03 - 2003"));
    // The second group has its own guard, 121, so emptying 82 does not hide its marks.
    EXPECT_TRUE(shown(pg, p("106_1")));

    // Filling again with the guard back shows the group again, marks included.
    setFields(*row, {{"Poz_82", QStringLiteral("Handel")}, {"Poz_90_2", true}});
    // Mark 90_2 was false in the first fill and hidden in the second; now it must appear, which
    // shows that hiding a group does not switch its marks off for good.
    taxprint::Prepare(102);
    EXPECT_EQ(caption(pg, p("82")), u("Handel"));
    EXPECT_TRUE(shown(pg, p("90_2")));
}

// Two rows pass through the same pages. In this layout the marks are text, not logical, and only
// the exact text "T" shows one, so "t" and "TAK" serve as near misses.
TEST_F(PagesTest, FillingAgainLeavesNothingOfTheFirstRow)
{
    auto first = declarationRow(taxtest::kD00014QZ);
    setFields(*first, {{"Poz_90_1", QStringLiteral("T")},
                       {"Poz_90_2", QStringLiteral("t")},
                       {"Poz_90_3", QStringLiteral("TAK")}});
    auto second = declarationRow(taxtest::kD00014QZ);
    // Each change aims at something the first row leaves behind: 83 empties a guard, 105_1 turns a
    // mark off, and 127 and 133 remove a count and a date. The marks 90_1 to 90_3 keep their
    // default texts such as "t90_1", which are not "T".
    setFields(*second, {{"Poz_19", -5.0},
                        {"Poz_83", QVariant()},
                        {"Poz_98", QStringLiteral("Usługi")},
                        {"Poz_105_1", QStringLiteral("N")},
                        {"Poz_127", QVariant()},
                        {"Poz_128", -1},
                        {"Poz_133", QVariant()}});
    taxprint::CreateForms(101);
    taxprint::SetDataSet(101, first.get());
    taxprint::Prepare(101);
    TfrmRepPage& p1 = page("TfrmRepPIT5_New_1");
    TfrmRepPage& p4 = page("TfrmRepPIT5_New_4");
    EXPECT_EQ(caption(p4, p("83")), u("t83"));
    EXPECT_TRUE(shown(p4, p("90_1"))) << "the 2001 mark shows for \"T\" only";
    EXPECT_FALSE(shown(p4, p("90_2"))) << "\"t\"";
    EXPECT_FALSE(shown(p4, p("90_3"))) << "\"TAK\"";

    // Switches all the checked marks on first, so that each has something to lose when the second
    // row is filled.
    setFields(*first, {{"Poz_90_1", QStringLiteral("T")},
                       {"Poz_90_2", QStringLiteral("T")},
                       {"Poz_90_3", QStringLiteral("T")},
                       {"Poz_105_1", QStringLiteral("T")}});
    taxprint::Prepare(101);
    // Binding another dataset does not need new pages; p1 and p4 stay valid and show the second
    // row after the next Prepare.
    taxprint::SetDataSet(101, second.get());
    taxprint::Prepare(101);
    EXPECT_EQ(caption(p1, p("19")), u("-5,00"));
    // Position 97 still holds 97000.456 in the row, so its blank comes from the empty guard 83 and
    // not from an empty field.
    for (const char* s : {"83", "88", "91", "97"})
        EXPECT_EQ(caption(p4, p(s)), QString()) << s;
    for (const char* s : {"90_1", "90_2", "90_3", "105_1"})
        EXPECT_FALSE(shown(p4, p(s))) << s;
    // Position 98 opens the next business, which has its own guard and therefore prints although
    // the one before it is blank.
    EXPECT_EQ(caption(p4, p("98")), u("Usługi"));
    // 2001 counts print as plain counts, 0 and signs included; the empty date prints nothing.
    EXPECT_EQ(caption(p4, p("127")), u("0"));
    EXPECT_EQ(caption(p4, p("128")), u("-1"));
    EXPECT_EQ(caption(p4, p("133")), QString());
}

TEST_F(PagesTest, AMissingFieldStopsTheFillWhereItIsRead)
{
    // The full row is filled first, so that every label has a known text and the place where the
    // second fill stops can be read from the page.
    auto full = declarationRow(taxtest::kD00014QZ);
    // Leaves out position 25 alone, in the middle of the amounts, so there are positions both
    // before and after the break.
    auto row = declarationRow("1 T; 4-7 T; 8 D; 9-18 T; 19-24 N; 26-34 N");
    taxprint::CreateForms(101);
    taxprint::SetDataSet(101, full.get());
    taxprint::Prepare(101);
    setFields(*row, {{"Poz_19", 1.0}});
    TfrmRepPage& pg = page("TfrmRepPIT5_New_1");
    // Bound to this one report instead of through SetDataSet, so that just this page is filled
    // from the short row.
    pg.QReport()->setDataSet(row.get());
    try {
        pg.Fill();
        // Reached only when Fill returns normally. The handler below takes db::Error alone; an
        // exception of another type fails the test by itself.
        FAIL() << "the fill went on without Poz_25";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Poz_25"))) << e.message().toStdString();
    }
    // The fill writes label by label and takes nothing back on an error: 19 already shows the new
    // 1.0, while 26 still shows 26000.456 from the full row.
    EXPECT_EQ(caption(pg, p("19")), u("1,00")) << "filled before the error";
    EXPECT_EQ(caption(pg, p("26")), u("26 000,46")) << "after it: what the first row left";
    // A broken fill leaves the boxes enabled too, so the page would print with both rows mixed.
    EXPECT_TRUE(shown(pg, QStringLiteral("qrsTlo_12")));
}

TEST_F(PagesTest, FieldNamesMatchWhateverTheirCase)
{
    // The other PIT rows here use the prefix "Poz_"; this one has "POZ_", and the same pages must
    // find its fields.
    auto row = declarationRow(taxtest::kD00017QZ, QStringLiteral("POZ_"));
    taxprint::CreateForms(103);
    taxprint::SetDataSet(103, row.get());
    taxprint::Prepare(103);
    EXPECT_EQ(caption(page("TfrmRepPIT5_V12_1"), p("19")), u("19 000,46"));
    // A share is formatted unlike an amount: 70000.456 keeps its three decimals, has no blank
    // between thousands and gets a percent sign.
    EXPECT_EQ(caption(page("TfrmRepPIT5_V12_3"), p("70")), u("70000,456 %"));
    EXPECT_EQ(caption(page("TfrmRepPIT5_V12_4"), p("133")), u("05 - 03 - 2003"));
}

TEST_F(PagesTest, GuardsOfTheLaterPages)
{
    // PIT-5L: a business is guarded by its full name, not by its tax number.
    auto l = declarationRow(taxtest::kD00018QZ);
    // 45 is cleared to close its group, 54 becomes a single space, which still counts as present,
    // and 79 and 80 get a zero and a negative count.
    setFields(*l, {{"Poz_45", QVariant()}, {"Poz_54", QStringLiteral(" ")}, {"Poz_79", 0}, {"Poz_80", -3}});
    taxprint::CreateForms(106);
    taxprint::SetDataSet(106, l.get());
    taxprint::Prepare(106);
    TfrmRepPage& l3 = page("TfrmRepPIT5L_V1_3");
    for (const char* s : {"43", "44", "45", "47", "51"})
        EXPECT_EQ(caption(l3, p(s)), QString()) << s;
    // Position 52 belongs to the group guarded by 54, and the space there keeps it open.
    EXPECT_EQ(caption(l3, p("52")), u("t52"));
    EXPECT_EQ(caption(l3, p("56")), u("56000,456 %"));
    // On this page 0 and -3 print blank and 2 prints, whereas the counts of set 101 print zero and
    // negative values as they are.
    EXPECT_EQ(caption(l3, p("79")), QString());
    EXPECT_EQ(caption(l3, p("80")), QString());
    EXPECT_EQ(caption(l3, p("81")), u("2"));
    // A whole-zloty position: 27000.456 loses its grosze and prints as "27 000".
    EXPECT_EQ(caption(page("TfrmRepPIT5L_V1_2"), p("27")), u("27 000"));

    // PIT-5/A: the group is filled and blanked afterwards when its guard is empty;
    // the rental source 74..80 is guarded by its share.
    auto a = declarationRow(taxtest::kD00016QZ);
    // Sets an empty guard beside a zero one: 76 is cleared and closes its group, while 83 holds
    // 0.0, which is present and keeps the next group open although its name 82 and amount 84 are
    // empty.
    setFields(*a, {{"Poz_76", QVariant()},
                   {"Poz_81", QStringLiteral("Najem")},
                   {"Poz_82", QVariant()},
                   {"Poz_83", 0.0},
                   {"Poz_84", QVariant()},
                   {"Poz_20", QVariant()}});
    taxprint::CreateForms(108);
    taxprint::SetDataSet(108, a.get());
    taxprint::Prepare(108);
    TfrmRepPage& a1 = page("TfrmRepPIT5A_1");
    TfrmRepPage& a2 = page("TfrmRepPIT5A_2");
    for (const char* s : {"74", "75", "76", "77", "80"})
        EXPECT_EQ(caption(a2, p(s)), QString()) << s;
    // The zero share prints as "0" and the cleared amount 84 as "0,00": inside an open group an
    // empty amount counts as zero.
    EXPECT_EQ(caption(a2, p("83")), u("0"));
    EXPECT_EQ(caption(a2, p("84")), u("0,00"));
    // Position 18 holds "t18", yet it is blank because clearing 20 closes its group on the first
    // page.
    EXPECT_EQ(caption(a1, p("18")), QString());
    EXPECT_EQ(caption(a1, p("13")), u("13000,456"));
    EXPECT_EQ(caption(a1, p("4")), u("05 - 03 - 2003"));
}

TEST_F(PagesTest, TheEditionChoosesCaptionsAndWholeZloty)
{
    auto row = declarationRow(taxtest::kD00019QZ);
    taxprint::CreateForms(105);
    taxprint::SetDataSet(105, row.get());
    TfrmRepPage& p2 = page("TfrmRepPIT5_V14_2");
    TfrmRepPage& p3 = page("TfrmRepPIT5_V14_3");
    // Fill is called on the pages directly to choose the edition, since Prepare gives this set
    // edition 15 by itself.
    p3.Fill(15);
    p2.Fill(15);
    EXPECT_EQ(caption(p2, QStringLiteral("qrlWersja")), u("(15)"));
    EXPECT_EQ(caption(p2, QStringLiteral("QRLabel66")), QString());
    EXPECT_EQ(caption(p2, QStringLiteral("QRLabel27")), u("(po zaokrągleniu do pełnego złotego)"));
    EXPECT_EQ(caption(p3, QStringLiteral("QRLabel7")),
              u("ORDYNACJA PODATKOWA (DZ.U. Z 2005 R NR 8, POZ.60, Z PÓŹN. ZM.)"));
    // 52 and 63 drop their grosze under edition 15, but 51 keeps them, so rounding goes by
    // position and not by page.
    EXPECT_EQ(caption(p3, p("52")), u("52 000"));
    EXPECT_EQ(caption(p3, p("63")), u("63 000"));
    EXPECT_EQ(caption(p3, p("51")), u("51 000,46"));
    EXPECT_EQ(caption(p2, p("44")), u("44 000"));

    // The same pages go back to the other edition, so each caption and format changed for 15 must
    // be set anew: "QRLabel66" was blank and gets its text again.
    p3.Fill(14);
    p2.Fill(14);
    EXPECT_EQ(caption(p2, QStringLiteral("qrlWersja")), u("(14)"));
    EXPECT_EQ(caption(p2, QStringLiteral("QRLabel66")), u("zł,    gr"));
    EXPECT_EQ(caption(p3, QStringLiteral("QRLabel41")), u("zł,    gr"));
    EXPECT_EQ(caption(p3, QStringLiteral("QRLabel49")), u("(po zaokrągleniu do pełnych dziesiątek groszy)"));
    EXPECT_EQ(caption(p3, p("52")), u("52 000,46"));
    EXPECT_EQ(caption(p2, p("44")), u("44 000")) << "kind W whatever the edition";

    // PIT-5L: positions 31-33 and 36-42 follow the edition, 25-30 never do.
    auto l = declarationRow(taxtest::kD00018QZ);
    taxprint::CreateForms(107);
    taxprint::SetDataSet(107, l.get());
    // Unlike the calls above, this takes the edition that Prepare chooses for the set.
    taxprint::Prepare(107);
    TfrmRepPage& l2 = page("TfrmRepPIT5L_V2_2");
    EXPECT_EQ(caption(l2, p("31")), u("31 000"));
    EXPECT_EQ(caption(l2, p("42")), u("42 000"));
    EXPECT_EQ(caption(l2, p("30")), u("30 000,46"));
    EXPECT_EQ(caption(l2, p("27")), u("27 000"));
    EXPECT_EQ(caption(l2, QStringLiteral("QRLabel55")),
              u("ORDYNACJA PODATKOWA (DZ.U. Z 2005 R. NR 8, POZ.60, Z PÓŹN. ZM.)"));
    for (const char* name : {"TfrmRepPIT5L_V2_1", "TfrmRepPIT5L_V2_2", "TfrmRepPIT5L_V2_3"})
        EXPECT_EQ(caption(page(name), QStringLiteral("lblWersja")), u("(3)")) << name;

    // PIT-5/A: false keeps the designed edition and description, true names PIT-5L too.
    auto a = declarationRow(taxtest::kD00016QZ);
    taxprint::CreateForms(108);
    taxprint::SetDataSet(108, a.get());
    TfrmRepPage& a1 = page("TfrmRepPIT5A_1");
    // These pages take true or false where the PIT-5 pages took 14 or 15. True is tried first, so
    // the Prepare below also has to bring the designed captions back.
    a1.Fill(true);
    EXPECT_EQ(caption(a1, QStringLiteral("lblWersja")), u("(7)"));
    EXPECT_TRUE(caption(a1, QStringLiteral("lblOpis")).endsWith(u("według stawki 19% (PIT-5L).")));
    taxprint::Prepare(108);
    EXPECT_EQ(caption(a1, QStringLiteral("lblWersja")), u("(6)"));
    EXPECT_EQ(caption(a1, QStringLiteral("lblOpis")),
              u("Załącznik do deklaracji na zaliczkę miesięczną na podatek dochodowy (PIT-5)"));
    EXPECT_EQ(caption(page("TfrmRepPIT5A_2"), QStringLiteral("lblWersja")), u("(6)"));
}

TEST_F(PagesTest, APageNeverFilledPrintsWithoutItsBoxesAFilledOneWithThem)
{
    auto row = declarationRow(taxtest::kD00017QZ);
    taxprint::CreateForms(104);
    // Printed before any dataset is bound or any fill is done, so the page shows its design alone.
    report::Report& r = *taxprint::GetQReport(104, 2);
    EXPECT_FALSE(hasItem(printed(r), QStringLiteral("qrsTlo_1")));
    // An unfilled label prints its own component name, here "qrlPoz_46".
    EXPECT_EQ(printed(r).textOf(p("46")), p("46")) << "the placeholder caption";
    taxprint::SetDataSet(104, row.get());
    taxprint::Prepare(104);
    const report::Page filled = printed(r);
    EXPECT_TRUE(hasItem(filled, QStringLiteral("qrsTlo_17")));
    EXPECT_EQ(filled.textOf(p("46")), u("46 000"));
    EXPECT_EQ(filled.textOf(p("37")), u("t37"));
    // The row does hold Poz_133, and set 103 prints it from the same layout; this edition's fourth
    // page simply has no label for it.
    EXPECT_EQ(taxprint::PageObject(QStringLiteral("TfrmRepPIT5_V13_4"))->component(p("133")), nullptr);
}

// ---- the frame

TEST_F(PagesTest, GetQReportAnswersOnlyForExistingPagesOfASet)
{
    // A known set and a valid page number are not enough: the page object must have been made
    // first.
    EXPECT_EQ(taxprint::GetQReport(211, 1), nullptr) << "before CreateForms";
    taxprint::CreateForms(105);
    taxprint::CreateForms(211);
    taxprint::CreateForms(210);
    taxprint::CreateForms(101);
    for (int n = 1; n <= 4; ++n)
        EXPECT_NE(taxprint::GetQReport(105, n), nullptr) << n;
    EXPECT_EQ(taxprint::GetQReport(105, 4), page("TfrmRepPIT5_V14_4").QReport());
    // Pages count from 1 to the size of the set, so 5 is past the end of set 105 and 0 comes
    // before the start of set 101.
    EXPECT_EQ(taxprint::GetQReport(105, 5), nullptr);
    EXPECT_EQ(taxprint::GetQReport(101, 0), nullptr);
    EXPECT_EQ(taxprint::GetQReport(209, 3), nullptr);
    EXPECT_EQ(taxprint::GetQReport(300, 1), nullptr);
    // A window page hands out its report component, a report page itself.
    auto* cit = static_cast<taxprint::PageReport*>(taxprint::GetQReport(211, 1));
    EXPECT_EQ(cit->objectName, u("QuickRep1"));
    EXPECT_TRUE(page("TfrmRepCIT2_V14_1").isWindow());
    EXPECT_EQ(static_cast<taxprint::PageReport*>(taxprint::GetQReport(210, 1))->objectName,
              u("TfrmRepCIT2_1_Wer1"));
    EXPECT_FALSE(page("TfrmRepCIT2_1_Wer1").isWindow());
    // The object name need not match the class: the third page of set 101 is called "qrPit5New_3",
    // while the second page of set 105 carries its class name.
    EXPECT_EQ(static_cast<taxprint::PageReport*>(taxprint::GetQReport(101, 3))->objectName, u("qrPit5New_3"));
    EXPECT_EQ(static_cast<taxprint::PageReport*>(taxprint::GetQReport(105, 2))->objectName,
              u("TfrmRepPIT5_V14_2"));
}

TEST_F(PagesTest, CreateFormsTwiceKeepsThePagesAndTheirBinding)
{
    // Entry 5 of the table is set 219, as the entries are not in numeric order.
    auto row = declarationRow(taxtest::kCitTables[5].layout, QStringLiteral("POZ_"));
    taxprint::CreateForms(219);
    report::Report* first = taxprint::GetQReport(219, 1);
    taxprint::SetDataSet(219, row.get());
    // A second call must neither replace the pages nor drop the dataset, or report pointers handed
    // out earlier would dangle.
    taxprint::CreateForms(219);
    EXPECT_EQ(taxprint::GetQReport(219, 1), first);
    EXPECT_EQ(first->dataset, row.get());
    EXPECT_EQ(taxprint::ExistingPageCount(), 2);
    // An unknown set is ignored by all three calls without an error, and the count stays at the
    // two pages of set 219.
    taxprint::CreateForms(999);
    taxprint::SetDataSet(999, row.get());
    taxprint::Prepare(999);
    EXPECT_EQ(taxprint::ExistingPageCount(), 2);
}

TEST_F(PagesTest, SetDataSetGivesThePit5LPages2And3TheirOwnDataset)
{
    auto row = declarationRow(taxtest::kD00018QZ);
    taxprint::CreateForms(107);
    taxprint::SetDataSet(107, row.get());
    // The first page is bound through its report like the pages of other sets; the next two keep a
    // null report dataset and get the row in PageDataSet instead.
    EXPECT_EQ(taxprint::GetQReport(107, 1)->dataset, row.get());
    for (const char* name : {"TfrmRepPIT5L_V2_2", "TfrmRepPIT5L_V2_3"}) {
        EXPECT_EQ(page(name).QReport()->dataset, nullptr) << name;
        EXPECT_EQ(page(name).PageDataSet, row.get()) << name;
    }
    // Those two print without a dataset; their contents come from PageDataSet.
    taxprint::Prepare(107);
    // "t72" can only come from the row, so Prepare did read PageDataSet on a page whose report has
    // no dataset.
    EXPECT_EQ(printed(*taxprint::GetQReport(107, 3)).textOf(p("72")), u("t72"));
}

TEST_F(PagesTest, FreeFormsFreesEveryPageOnceAndAgainDoesNothing)
{
    // SetUp has already freed everything, so this call meets an empty frame and must accept it.
    taxprint::FreeForms();
    EXPECT_EQ(taxprint::ExistingPageCount(), 0);
    auto row = declarationRow(taxtest::kD00016QZ);
    taxprint::CreateForms(108);
    taxprint::CreateForms(101);
    taxprint::SetDataSet(108, row.get());
    taxprint::Prepare(108);
    // Two pages of set 108 and four of set 101.
    EXPECT_EQ(taxprint::ExistingPageCount(), 6);
    taxprint::FreeForms();
    EXPECT_EQ(taxprint::ExistingPageCount(), 0);
    EXPECT_EQ(taxprint::GetQReport(108, 1), nullptr);
    taxprint::FreeForms();
    // Made again, the pages come up as designed: placeholders, no binding.
    taxprint::CreateForms(108);
    // Fetched after the new CreateForms; a reference taken before FreeForms would point at a
    // destroyed page.
    TfrmRepPage& a1 = page("TfrmRepPIT5A_1");
    EXPECT_EQ(caption(a1, p("1")), p("1"));
    EXPECT_EQ(a1.QReport()->dataset, nullptr);
}

TEST_F(PagesTest, PrepareGivesTheEditionPagesTheirFixedEdition)
{
    auto row = declarationRow(taxtest::kD00019QZ);
    taxprint::CreateForms(105);
    taxprint::SetDataSet(105, row.get());
    // No edition is passed here, and still all four pages must print "(15)", so Prepare has to
    // hand the same one to each.
    taxprint::Prepare(105);
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(printed(*taxprint::GetQReport(105, n)).textOf(QStringLiteral("qrlWersja")), u("(15)")) << n;
}

TEST_F(PagesTest, AFillErrorReachesTheCallerOfPrepare)
{
    // The row ends at position 18, so the fill of the first page fails at the amounts that follow.
    auto row = declarationRow("1 T; 4-7 T; 8 D; 9-18 T");
    taxprint::CreateForms(102);
    taxprint::SetDataSet(102, row.get());
    EXPECT_THROW(taxprint::Prepare(102), db::Error);
    // The exception passes through Prepare without undoing anything: the last position the row has
    // is already on the page.
    EXPECT_EQ(caption(page("TfrmRepPIT5_V11_1"), p("18")), u("t18"));
}

// ---- the CIT pages print what the row holds while the report prints

TEST_F(PagesTest, CitPagesFormatWhileTheReportPrints)
{
    auto cit = declarationRow(taxtest::kCitTables[2].layout, QStringLiteral("POZ_")); // set 211
    // The values are picked for their formats: 1234567.891 rounds to "1 234 567,89", 1234567.6
    // rounds up to the whole "1 234 568", "3" chooses the third mark, and the cleared amount 20
    // prints as "0,00".
    setFields(*cit, {{"POZ_19", 1234567.891},
                     {"POZ_34", 1234567.6},
                     {"POZ_18", QStringLiteral("3")},
                     {"POZ_20", QVariant()}});
    taxprint::CreateForms(211);
    taxprint::SetDataSet(211, cit.get());
    taxprint::Prepare(211);
    const report::Page p1 = printed(*taxprint::GetQReport(211, 1));
    EXPECT_EQ(p1.textOf(QStringLiteral("QRDBText19")), u("1 234 567,89"));
    EXPECT_EQ(p1.textOf(QStringLiteral("QRDBText20")), u("0,00"));
    EXPECT_EQ(p1.textOf(QStringLiteral("QRDBText5")), u("t5"));
    // Exactly one of the three marks may carry the "x"; the others print as empty text.
    EXPECT_EQ(p1.textOf(QStringLiteral("qrlPoz18_1")), QString());
    EXPECT_EQ(p1.textOf(QStringLiteral("qrlPoz_18_2")), QString());
    EXPECT_EQ(p1.textOf(QStringLiteral("qrlPoz_18_3")), u("x"));
    EXPECT_TRUE(hasItem(p1, QStringLiteral("qrsTlo_15"))) << "every box prints";
    EXPECT_EQ(printed(*taxprint::GetQReport(211, 2)).textOf(QStringLiteral("QRDBText34")), u("1 234 568"));

    // The row is read when the report prints, not when it was prepared.
    setFields(*cit, {{"POZ_18", QStringLiteral("1.0")}, {"POZ_5", QStringLiteral("nowy")}});
    // There is no Prepare between the change and this print, so the new text proves that these
    // pages take their data while printing, unlike the PIT pages, which are filled beforehand.
    const report::Page again = printed(*taxprint::GetQReport(211, 1));
    EXPECT_EQ(again.textOf(QStringLiteral("QRDBText5")), u("nowy"));
    // The choice is compared as text, so "1.0" is not taken for "1" although the numbers are
    // equal.
    EXPECT_EQ(again.textOf(QStringLiteral("qrlPoz18_1")), QString()) << "\"1.0\" marks nothing";

    auto o = declarationRow(taxtest::kCitTables[9].layout, QStringLiteral("POZ_")); // set 217
    // Fifteen digits go well past a 32-bit integer but are still exact in a double, so each digit
    // must come out as stored.
    setFields(*o, {{"POZ_38", 123456789012345.0}, {"POZ_29", QDate(2004, 3, 15)}, {"POZ_30", QVariant()}});
    // Changes the date separator alone, from '-' to '.', before the report is printed. The CIT
    // date uses it without blanks, "15.03.2004", where the PIT pages print "05 - 03 - 2003".
    taxprint::setRegionalSettings({u',', u' ', u'.'});
    taxprint::CreateForms(217);
    taxprint::SetDataSet(217, o.get());
    taxprint::Prepare(217);
    const report::Page o2 = printed(*taxprint::GetQReport(217, 2));
    EXPECT_EQ(o2.textOf(QStringLiteral("QRDBText38")), u("123 456 789 012 345"));
    EXPECT_EQ(o2.textOf(QStringLiteral("QRDBText29")), u("15.03.2004"));
    EXPECT_EQ(o2.textOf(QStringLiteral("QRDBText30")), QString());

    // This set stores all its positions as text and its pages have no background boxes, so the
    // value prints unchanged and no box may appear.
    auto old = declarationRow(taxtest::kCitTables[0].layout, QStringLiteral("POZ_")); // set 209
    taxprint::CreateForms(209);
    taxprint::SetDataSet(209, old.get());
    taxprint::Prepare(209);
    const report::Page c1 = printed(*taxprint::GetQReport(209, 1));
    EXPECT_EQ(c1.textOf(QStringLiteral("QRDBText28")), u("t28"));
    EXPECT_FALSE(hasItem(c1, QStringLiteral("qrsTlo_1")));
}

TEST_F(PagesTest, ATextLongerThanItsBoxPrintsSmallerInsideIt)
{
    // Much longer than the box of position 6 holds at the designed size, with Polish letters
    // included in the measured width.
    const QString office = u("Urząd Skarbowy Warszawa-Śródmieście, ul. Skarbowa 4, 00-950 Warszawa");
    auto cit = declarationRow(taxtest::kCitTables[2].layout, QStringLiteral("POZ_")); // set 211
    setFields(*cit, {{"POZ_6", office}, {"POZ_8", u("Firma")}});
    taxprint::CreateForms(211);
    taxprint::SetDataSet(211, cit.get());
    taxprint::Prepare(211);
    // Measures the wrapped text in the item's own font at the item's own width; the 0.01 mm
    // absorbs rounding.
    const auto fits = [](const report::PageItem& i) {
        return report::textHeightMm(i.font, i.text, i.rect.width(), i.wordWrap) <= i.rect.height() + 0.01;
    };
    const report::Page p1 = printed(*taxprint::GetQReport(211, 1));
    // These point into the items of p1, so p1 has to stay alive and unchanged while they are used;
    // the second print goes into a separate copy.
    const report::PageItem* longText = nullptr;
    const report::PageItem* shortText = nullptr;
    for (const report::PageItem& i : p1.items()) {
        if (i.text == office) longText = &i;
        if (i.text == u("Firma")) shortText = &i;
    }
    // Both are dereferenced below, so the test stops here if either text was printed differently
    // or not at all.
    ASSERT_TRUE(longText && shortText);
    EXPECT_TRUE(longText->wordWrap);
    EXPECT_TRUE(fits(*longText)) << longText->font.pointSize;
    // The short text serves as the measure of the designed size: shrinking must touch the long one
    // alone.
    EXPECT_LT(longText->font.pointSize, shortText->font.pointSize);
    // Printed again with a short text, the box has its designed size back.
    setFields(*cit, {{"POZ_6", u("US")}});
    // The same report prints once more, so a font size reduced for the long text and kept would
    // show here.
    const report::Page again = printed(*taxprint::GetQReport(211, 1));
    for (const report::PageItem& i : again.items()) {
        if (i.text == u("US")) {
            EXPECT_EQ(i.font.pointSize, shortText->font.pointSize);
        }
    }
}

TEST_F(PagesTest, CitMarksOfTheLaterEditions)
{
    auto row = declarationRow(taxtest::kCitTables[5].layout, QStringLiteral("POZ_")); // set 219
    taxprint::CreateForms(219);
    taxprint::SetDataSet(219, row.get());
    taxprint::Prepare(219);
    struct Case
    {
        QVariant value;
        const char* first;
        const char* correction;
    };
    // "1" marks the first box and "2" the correction; an empty field marks neither. " 1" marks
    // nothing either, as the text is compared without trimming.
    for (const Case& c : {Case{QStringLiteral("2"), "", "x"}, Case{QStringLiteral("1"), "x", ""},
                          Case{QVariant(), "", ""}, Case{QStringLiteral(" 1"), "", ""}}) {
        // The row changes between prints with no new Prepare, since these marks are worked out
        // while the report prints. Each case also has to clear the mark of the one before.
        setFields(*row, {{"POZ_7", c.value}});
        const report::Page pg = printed(*taxprint::GetQReport(219, 1));
        EXPECT_EQ(pg.textOf(QStringLiteral("qrlPoz7_1")), u(c.first)) << c.value.toString().toStdString();
        EXPECT_EQ(pg.textOf(QStringLiteral("qrlPoz_7_2")), u(c.correction))
            << c.value.toString().toStdString();
    }
}
