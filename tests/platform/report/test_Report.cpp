// Generation of banded reports: pagination, page events, groups and sub-details,
// breaks asked by the printout, stretching texts, system data and regeneration.
#include "ReportFixture.h"

#include "platform/report/Page.h"
#include "platform/sys/Format.h"

#include <QImage>
#include <QPainter>

using namespace report;
using rptest::u;

// Generates reports from small datasets and inspects the finished pages: which rows each holds,
// where items lie and in what order band handlers ran. A test sets up its bands, calls prepare()
// and reads pageStore(); the next prepare() makes a new store, so references into the old pages
// must not be used after it. Many literals rest on the shared list layout, with rows of 5 mm, 252
// mm for them on a page without a title, and amounts of 1.5 times the row number. The last test
// paints a page built by hand and probes its pixels.
TEST(Report, PaginatesRowsUnderHeadersAndNumbersThePages)
{
    auto data = rptest::rows(120);
    rptest::ListReport lr(data.get());
    // The title leaves 277 - 27 = 250 mm for rows on page 1, exactly 50 rows of 5 mm. Pages
    // without it have 252 mm and also hold 50. A taller title would push row 50 to page 2.
    lr.r.band(BandType::Title)->height = 2;
    lr.r.prepare();
    const PageStore& store = lr.r.pageStore();
    ASSERT_EQ(store.pageCount(), 3);
    const auto nr = rptest::textsByPage(store, QStringLiteral("qrNr"));
    EXPECT_EQ(nr[0].size(), 50);
    EXPECT_EQ(nr[1].size(), 50);
    EXPECT_EQ(nr[2].size(), 20);
    EXPECT_EQ(nr[1].first(), QStringLiteral("51"));
    EXPECT_EQ(nr[2].last(), QStringLiteral("120"));
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(store.pages[p].textOf(QStringLiteral("qrStrona")), QStringLiteral("STRONA : %1").arg(p + 1));
        EXPECT_EQ(store.pages[p].textOf(QStringLiteral("lblNr")), QStringLiteral("Nr"));
    }
    // The mask formats, the footer stands at the bottom, rows follow the headers.
    EXPECT_EQ(store.pages[2].itemsOf(QStringLiteral("qrKwota")).back()->text, QStringLiteral("180,00"));
    // Paper height less the bottom margin and the footer, plus the element's 2 mm offset inside
    // the footer: 279 mm.
    EXPECT_DOUBLE_EQ(store.pages[0].itemsOf(QStringLiteral("qrStrona")).front()->rect.top(), 297 - 10 - 10 + 2);
    EXPECT_DOUBLE_EQ(store.pages[1].itemsOf(QStringLiteral("qrNr")).front()->rect.top(), 10 + 10 + 5);
    // The title's 2 mm come on top of the 25 mm that margin and headers take on page 2.
    EXPECT_DOUBLE_EQ(store.pages[0].itemsOf(QStringLiteral("qrNr")).front()->rect.top(), 10 + 10 + 2 + 5);
}

namespace {

// A register printout's page sums: the title band sets the first-page flag and
// restarts the sums, the detail adds its amount once printed, the summary sets the
// last-page flag, and the page footer prints the sums and the page caption.
struct RegisterReport : rptest::ListReport
{
    // The handlers capture this, so the object must stay where it was built while its report can
    // still be prepared.
    explicit RegisterReport(db::Dataset* data) : ListReport(data)
    {
        Band* title = r.band(BandType::Title);
        // A band of no height takes no room on the page, yet its handlers still run.
        title->height = 0;
        title->beforePrint = [this](bool&) {
            // Resetting here makes a second prepare() give the same pages; otherwise it would
            // start with 10 890,00 carried over from the first.
            pageSum = carried = total = 0;
            first = true;
        };
        // A row that was not printed stays out of the sums. Adding after printing counts row 51 on
        // page 2; added earlier, it could land in the sum of the page being closed.
        detail->afterPrint = [this, data](bool printed) {
            if (printed) pageSum += data->fieldByName(QStringLiteral("KWOTA")).asDouble();
        };
        Band* summary = r.band(BandType::Summary);
        summary->height = 0;
        // The last page's footer prints after the summary, so this flag is up when that footer
        // chooses its caption.
        summary->afterPrint = [this](bool) { last = true; };
        auto* suma = footer->addLabel(QStringLiteral("lblSumaStrony"), QRectF(0, 0, 40, 3));
        auto* przen = footer->addLabel(QStringLiteral("lblZPrzeniesienia"), QRectF(40, 0, 40, 3));
        auto* razem = footer->addLabel(QStringLiteral("lblRazem"), QRectF(80, 0, 40, 3));
        auto* caption = footer->addLabel(QStringLiteral("lblStrona"), QRectF(0, 5, 100, 3));
        // The label pointers are locals of the constructor and are captured by value, because the
        // handler outlives it. The captions have to be set before the footer prints them.
        footer->beforePrint = [=, this](bool&) {
            total = pageSum + carried;
            const QString mask = QStringLiteral("### ### ##0.00");
            suma->caption = sys::formatFloat(mask, pageSum).trimmed();
            przen->caption = sys::formatFloat(mask, carried).trimmed();
            razem->caption = sys::formatFloat(mask, total).trimmed();
            // Both flags are tested together first, since a one-page printout would also match
            // either single test.
            caption->caption = first && last ? QStringLiteral("PIERWSZA I OSTATNIA STRONA WYDRUKU")
                               : last        ? QStringLiteral("OSTATNIA STRONA WYDRUKU")
                               : first       ? QStringLiteral("PIERWSZA STRONA WYDRUKU")
                                             : QString();
            // Flags are used up by the footer that shows them, so page 2 of 3 finds neither and
            // prints an empty caption.
            first = last = false;
        };
        // Only after the footer has printed does the total become the next page's carried sum. On
        // page 2, 5 662,50 + 1 912,50 = 7 575,00 is what page 3 carries.
        footer->afterPrint = [this](bool) {
            carried = total;
            pageSum = 0;
        };
        footer->addSysData(QStringLiteral("qrStronaZ"), QRectF(150, 6, 40, 3), SysData::Kind::PageOfCount);
    }
    double pageSum = 0, carried = 0, total = 0;
    bool first = false, last = false;
};

// Returns copies of the texts, which stay valid when the report replaces its store.
QList<QStringList> allTexts(const PageStore& store)
{
    QList<QStringList> out;
    for (const Page& p : store.pages) out << p.texts();
    return out;
}

} // namespace

TEST(Report, PageEventsGiveSumsCarriedSumsAndPageCaptions)
{
    auto data = rptest::rows(120);
    RegisterReport rr(data.get());
    std::vector<int> started, ended;
    rr.r.onStartPage = [&](int p) { started.push_back(p); };
    rr.r.onEndPage = [&](int p) { ended.push_back(p); };
    rr.r.prepare();
    const PageStore& store = rr.r.pageStore();
    ASSERT_EQ(store.pageCount(), 3);
    EXPECT_EQ(started, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ended, (std::vector<int>{1, 2, 3}));
    // Rows 1 to 50 give 1275 × 1.5 = 1 912,50, rows 51 to 100 give 3775 × 1.5 = 5 662,50, and rows
    // 101 to 120 give 2210 × 1.5 = 3 315,00. From page 2 on, the carried sum equals the total of
    // the page before.
    const struct
    {
        const char *suma, *przen, *razem, *caption, *ofCount;
    } expected[] = {{"1 912,50", "0,00", "1 912,50", "PIERWSZA STRONA WYDRUKU", "1 z 3"},
                    {"5 662,50", "1 912,50", "7 575,00", "", "2 z 3"},
                    {"3 315,00", "7 575,00", "10 890,00", "OSTATNIA STRONA WYDRUKU", "3 z 3"}};
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p + 1);
        const Page& page = store.pages[p];
        EXPECT_EQ(page.textOf(QStringLiteral("lblSumaStrony")), u(expected[p].suma));
        EXPECT_EQ(page.textOf(QStringLiteral("lblZPrzeniesienia")), u(expected[p].przen));
        EXPECT_EQ(page.textOf(QStringLiteral("lblRazem")), u(expected[p].razem));
        EXPECT_EQ(page.textOf(QStringLiteral("lblStrona")), u(expected[p].caption));
        EXPECT_EQ(page.textOf(QStringLiteral("qrStronaZ")), u(expected[p].ofCount));
    }

    // Printing again from the preview: the same pages, a new store, the old one
    // still whole for whoever holds it.
    int regenerated = 0;
    // Set after the first run, so the count of 1 belongs to the second prepare() alone.
    rr.r.onRegenerate = [&] { ++regenerated; };
    const auto before = rr.r.sharedPageStore();
    const auto texts = allTexts(*before);
    data->last(); // the producer's position is no concern of the walk
    rr.r.prepare();
    EXPECT_EQ(regenerated, 1);
    // The addresses can be compared because before still owns the old store; the address of a
    // freed one might be used again.
    EXPECT_NE(before.get(), rr.r.sharedPageStore().get());
    EXPECT_EQ(before->pageCount(), 3);
    EXPECT_EQ(allTexts(rr.r.pageStore()), texts);

    // A one-page printout is the first and the last page.
    auto small = rptest::rows(10);
    RegisterReport one(small.get());
    one.r.prepare();
    ASSERT_EQ(one.r.pageCount(), 1);
    EXPECT_EQ(one.r.pageStore().pages[0].textOf(QStringLiteral("lblStrona")),
              QStringLiteral("PIERWSZA I OSTATNIA STRONA WYDRUKU"));
    EXPECT_EQ(one.r.pageStore().pages[0].textOf(QStringLiteral("qrStronaZ")), QStringLiteral("1 z 1"));
}

TEST(Report, EmptyOrMissingDataStillPrintsTheFrameWhenAsked)
{
    auto empty = rptest::rows(0);
    rptest::ListReport lr(empty.get());
    lr.r.band(BandType::Title)->addLabel(QStringLiteral("lblT"), QRectF(0, 0, 50, 5), QStringLiteral("Tytuł"));
    lr.r.band(BandType::Summary)->addLabel(QStringLiteral("lblS"), QRectF(0, 0, 50, 5), QStringLiteral("Razem"));
    lr.r.prepare();
    ASSERT_EQ(lr.r.pageCount(), 1);
    const Page& page = lr.r.pageStore().pages[0];
    for (const char* name : {"lblTytul", "lblNr", "lblT", "lblS", "qrStrona"})
        EXPECT_FALSE(page.textOf(QString::fromLatin1(name)).isEmpty()) << name;
    EXPECT_TRUE(page.itemsOf(QStringLiteral("qrNr")).empty());

    // The page reference above belongs to the store that the next prepare() replaces, so it must
    // not be read from here on.
    lr.r.printIfEmpty = false;
    lr.r.prepare();
    EXPECT_EQ(lr.r.pageCount(), 0);

    // Without a dataset the detail prints once, or as often as nextRow says.
    Report r;
    // Runs on through both reports: the first gives 1, the second 2, 3 and 4, so the expression is
    // evaluated once for each printed row.
    int calls = 0;
    r.band(BandType::Detail)->addExpression(QStringLiteral("qrX"), QRectF(0, 0, 10, 5),
                                            [&] { return QString::number(++calls); });
    r.prepare();
    EXPECT_EQ(r.pageStore().pages[0].texts(), QStringList{QStringLiteral("1")});
    int rowsLeft = 3;
    // Asked before each row, the first included: true at 3, 2 and 1, then false at 0, hence three
    // rows. The counter ends at -1, so another run would need it set again.
    r.nextRow = [&] { return rowsLeft-- > 0; };
    r.prepare();
    EXPECT_EQ(r.pageStore().pages[0].texts(), (QStringList{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}));
}

TEST(Report, GroupsAndSubDetailsPrintInOrder)
{
    auto master = rptest::rows(4, 2); // GRUPA 1, 1, 2, 2
    auto lines = rptest::rows(2);
    Report r;
    r.dataset = master.get();
    QStringList log;
    // The name and suffix are copied into the handler, which runs after logged() has returned; log
    // is held by reference. The suffix is evaluated at print time, so it reads the row the dataset
    // stands on then.
    auto logged = [&](Band* band, const QString& name, std::function<QString()> suffix = {}) {
        band->afterPrint = [&log, name, suffix](bool printed) {
            if (printed) log << name + (suffix ? suffix() : QString());
        };
    };
    auto nr = [&] { return master->fieldByName(QStringLiteral("NR")).asString(); };
    auto grupa = [&] { return master->fieldByName(QStringLiteral("GRUPA")).asString(); };
    // Groups nest in the order they are added. GRUPA changes once in the four rows but NR changes
    // at each, so the inner group opens and closes around a single row.
    GroupHeader* outer = r.addGroup([&] { return master->fieldByName(QStringLiteral("GRUPA")).value(); });
    GroupHeader* inner = r.addGroup([&] { return master->fieldByName(QStringLiteral("NR")).value(); });
    logged(outer, QStringLiteral("GA"), grupa);
    logged(outer->footer(), QStringLiteral("/GA"));
    logged(inner, QStringLiteral("GB"), nr);
    logged(inner->footer(), QStringLiteral("/GB"));
    logged(r.band(BandType::Detail), QStringLiteral("D"), nr);
    // The sub-detail walks its own dataset from the start for each master row, so SH S1 S2 SF
    // appears four times.
    SubDetail* sub = r.addSubDetail(lines.get());
    logged(sub, QStringLiteral("S"), [&] { return lines->fieldByName(QStringLiteral("NR")).asString(); });
    logged(sub->header(), QStringLiteral("SH"));
    logged(sub->footer(), QStringLiteral("SF"));
    logged(r.band(BandType::Summary), QStringLiteral("SUM"));
    // The casts give the braced list a single element type; with different pointer types in it,
    // the type could not be deduced.
    for (Band* b : {static_cast<Band*>(outer), outer->footer(), static_cast<Band*>(inner), inner->footer(),
                    r.band(BandType::Detail), static_cast<Band*>(sub), sub->header(), sub->footer()})
        b->height = 1;
    r.prepare();
    const QString subRows = QStringLiteral("SH S1 S2 SF");
    // Between rows 2 and 3 groups close from the inside out, /GB then /GA, and open from the
    // outside in, GA2 then GB3. One arg() call fills all four %1 marks.
    EXPECT_EQ(log.join(u' '), QStringLiteral("GA1 GB1 D1 %1 /GB GB2 D2 %1 /GB /GA "
                                             "GA2 GB3 D3 %1 /GB GB4 D4 %1 /GB /GA SUM")
                                  .arg(subRows));
}

TEST(Report, BreaksForcedKeptTogetherOrAskedByTheHandler)
{
    struct Case
    {
        const char* what;
        int rows;
        // Called before prepare(). Handlers installed here may hold references to the report and
        // dataset, as both live until the end of the loop pass.
        std::function<void(rptest::ListReport&, db::Dataset&)> setUp;
        std::vector<int> firstRowOfPage; // NR of the first row on each page
    };
    const Case cases[] = {
        {"group header forces a new page", 25,
         [](rptest::ListReport& lr, db::Dataset& d) {
             GroupHeader* g = lr.r.addGroup([&d] { return d.fieldByName(QStringLiteral("GRUPA")).value(); });
             g->height = 5;
             // The first group must not leave an empty page in front of it, so page 1 begins with
             // row 1. The later breaks follow rows 10 and 20.
             g->forceNewPage = true;
         },
         {1, 11, 21}},
        {"a handler asks for a new page before row 7", 25,
         [](rptest::ListReport& lr, db::Dataset& d) {
             lr.detail->beforePrint = [&lr, &d](bool&) {
                 // Asked for in beforePrint, the break comes ahead of the row itself: rows 1 to 6
                 // stay on page 1 and row 7 opens page 2.
                 if (d.fieldByName(QStringLiteral("NR")).asInt() == 7) lr.r.newPage();
             };
         },
         {1, 7}},
        {"the detail's child goes to the next page with it", 25,
         [](rptest::ListReport& lr, db::Dataset&) {
             lr.detail->height = 10; // with its child 15: 16 chains and 12 mm left on page 1
             lr.detail->child()->height = 5;
             // Row 17 needs 15 mm and finds 12, so its detail and child move together.
             lr.detail->keepTogether = true;
         },
         {1, 17}},
        {"without keepTogether the child alone moves", 25,
         [](rptest::ListReport& lr, db::Dataset&) {
             lr.detail->height = 10;
             // Sixteen chains use 240 of 252 mm. The detail of row 17 still fits, ending at 250,
             // but its child does not fit in the last 2 mm. The row number stands in the detail,
             // so the first one on page 2 is 18.
             lr.detail->child()->height = 5;
         },
         {1, 18}},
        {"a row taller than the page prints cut, one per page", 3,
         [](rptest::ListReport& lr, db::Dataset&) { lr.detail->height = 400; }, {1, 2, 3}},
    };
    // In the last case a row of 400 mm fits on no page, so waiting for one with enough room would
    // never end; it has to print cut.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto data = rptest::rows(c.rows);
        rptest::ListReport lr(data.get());
        c.setUp(lr, *data);
        lr.r.prepare();
        std::vector<int> firsts;
        // A page without rows is recorded as 0, so an unwanted blank page fails the comparison.
        for (const QStringList& nrs : rptest::textsByPage(lr.r.pageStore(), QStringLiteral("qrNr")))
            firsts.push_back(nrs.isEmpty() ? 0 : nrs.first().toInt());
        EXPECT_EQ(firsts, c.firstRowOfPage);
    }
}

TEST(Report, TextsOfFieldsSystemDataStretchAndRotation)
{
    auto data = rptest::rows(3);
    // The rows get a zero, then a large amount with a long name, then a null; the lists expected
    // below rely on this order.
    data->first();
    data->edit();
    data->fieldByName(QStringLiteral("KWOTA")).setAsDouble(0);
    data->post();
    data->next();
    data->edit();
    data->fieldByName(QStringLiteral("KWOTA")).setAsDouble(1234567.891);
    data->fieldByName(QStringLiteral("NAZWA")).setAsString(u("Zażółć gęślą jaźń ").repeated(10));
    data->post();
    data->next();
    data->edit();
    // A null prints as an empty text, whereas a zero prints as 0,00 unless blankWhenZero is set.
    data->fieldByName(QStringLiteral("KWOTA")).clear();
    data->post();

    rptest::ListReport lr(data.get());
    auto* blank = lr.detail->addField(QStringLiteral("qrZero"), QRectF(140, 0, 30, 5), QStringLiteral("KWOTA"));
    blank->mask = QStringLiteral("### ### ##0.00");
    blank->blankWhenZero = true;
    // The cast checks nothing: it holds only while the list report has an element of this name and
    // that element is a DBText.
    auto* nazwa = static_cast<DBText*>(lr.detail->findElement(QStringLiteral("qrNazwa")));
    nazwa->wordWrap = nazwa->autoStretch = true;
    auto* turned = lr.detail->addLabel(QStringLiteral("lblObrot"), QRectF(175, 0, 20, 5), QStringLiteral("odcinek"));
    turned->angle = 90;
    Band* header = lr.r.band(BandType::PageHeader);
    header->addSysData(QStringLiteral("qrData"), QRectF(100, 0, 30, 5), SysData::Kind::Date, QStringLiteral("DRUK : "));
    header->addSysData(QStringLiteral("qrCzas"), QRectF(130, 0, 30, 5), SysData::Kind::Time);
    lr.r.prepare();

    const Page& page = lr.r.pageStore().pages.at(0);
    // Fixed literals for date and time hold only while the report's clock is kept at this moment.
    EXPECT_EQ(page.textOf(QStringLiteral("qrData")), QStringLiteral("DRUK : 31-03-2024"));
    EXPECT_EQ(page.textOf(QStringLiteral("qrCzas")), QStringLiteral("08:05:00"));
    QStringList kwota, zero;
    for (const PageItem* i : page.itemsOf(QStringLiteral("qrKwota"))) kwota << i->text;
    for (const PageItem* i : page.itemsOf(QStringLiteral("qrZero"))) zero << i->text;
    EXPECT_EQ(kwota, (QStringList{QStringLiteral("0,00"), QStringLiteral("1 234 567,89"), QString()}));
    EXPECT_EQ(zero, (QStringList{QString(), QStringLiteral("1 234 567,89"), QString()}));

    // The long name wraps and the band grows by what it needs: the next row
    // starts under it.
    const auto names = page.itemsOf(QStringLiteral("qrNazwa"));
    const auto nrs = page.itemsOf(QStringLiteral("qrNr"));
    EXPECT_DOUBLE_EQ(names[0]->rect.height(), 5);
    // The phrase of 18 characters repeated ten times needs more than three ordinary row heights of
    // 5 mm.
    EXPECT_GT(names[1]->rect.height(), 15);
    EXPECT_TRUE(names[1]->wordWrap);
    EXPECT_DOUBLE_EQ(nrs[2]->rect.top(), names[1]->rect.bottom());
    EXPECT_DOUBLE_EQ(nrs[1]->rect.top(), nrs[0]->rect.bottom());

    const auto turnedItems = page.itemsOf(QStringLiteral("lblObrot"));
    ASSERT_EQ(turnedItems.size(), 3u);
    EXPECT_EQ(turnedItems[0]->angle, 90);
}

TEST(Page, PaintsTextsFramesShadingAndLines)
{
    Page page(QSizeF(100, 50));
    PageItem shade;
    shade.kind = PageItem::Kind::Rect;
    // At 2 dots to the millimetre this covers x 120 to 180 and y 20 to 60. The probe at (150, 40)
    // is its centre, and the one at (150, 5) lies above it on bare paper.
    shade.rect = QRectF(60, 10, 30, 20);
    shade.fill = QColor(200, 200, 255);
    shade.frame = FrameNone;
    PageItem line;
    line.kind = PageItem::Kind::Line;
    // The second point is the end of the line, not a size. Painted at y = 80 and 2 dots thick, it
    // passes through the probe at (100, 80).
    line.rect = QRectF(QPointF(0, 40), QPointF(100, 40));
    line.penWidth = 1;
    PageItem text;
    text.rect = QRectF(5, 5, 50, 10);
    text.text = QStringLiteral("MMMM");
    text.font.pointSize = 20;
    page.items() = {shade, line, text};

    QImage image(200, 100, QImage::Format_RGB32); // 2 dots to the millimetre
    image.fill(Qt::white);
    {
        // The inner block ends the painter before any pixel is read.
        QPainter painter(&image);
        page.paint(painter, 2);
    }
    EXPECT_EQ(QColor(image.pixel(150, 40)), QColor(200, 200, 255));
    EXPECT_EQ(QColor(image.pixel(100, 80)), QColor(Qt::black));
    // Letter shapes depend on the installed fonts, so dark pixels are counted over the text's box,
    // 100 by 20 dots, instead of probing one spot.
    int dark = 0;
    for (int x = 10; x < 110; ++x)
        for (int y = 10; y < 30; ++y) dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 100); // the letters
    EXPECT_EQ(QColor(image.pixel(150, 5)), QColor(Qt::white));
}
