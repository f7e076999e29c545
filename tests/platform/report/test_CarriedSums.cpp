// Page sums carried through a printout: the figures as data (page, carried,
// running and printed sums, rounding, the sums before the range, a new run),
// the page captions, and the same figures on the pages of a generated report.
#include "ReportFixture.h"

#include "platform/report/CarriedSums.h"
#include "platform/sys/Format.h"

using namespace report;
using rptest::u;

TEST(CarriedSums, PagesCarryFromTheSumsBeforeAndEveryRunStartsAgain)
{
    CarriedSums s(2, CarriedSums::kExact);
    s.setBefore(0, 100);
    s.setBefore(1, 50);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        s.startRun();
        s.add(0, 15);
        s.add(1, 10);
        s.add(7, 1000); // no such column
        EXPECT_EQ(s.carried(0), 100);
        EXPECT_EQ(s.page(0), 15);
        EXPECT_EQ(s.running(0), 115);
        EXPECT_EQ(s.running(1), 60);
        EXPECT_EQ(s.takePageCaption(), u("PIERWSZA STRONA WYDRUKU"));
        s.endPage();
        EXPECT_EQ(s.page(0), 0);
        s.add(1, 3);
        s.markLastPage();
        EXPECT_EQ(s.carried(0), 115);
        EXPECT_EQ(s.carried(1), 60);
        EXPECT_EQ(s.running(1), 63);
        EXPECT_EQ(s.printed(0), 15);
        EXPECT_EQ(s.printed(1), 13);
        EXPECT_EQ(s.takePageCaption(), u("OSTATNIA STRONA WYDRUKU"));
        EXPECT_EQ(s.takePageCaption(), QString()) << "the flags are used up";
        s.endPage();
    }
    // One page: both flags.
    s.startRun();
    s.markLastPage();
    EXPECT_EQ(s.takePageCaption(), u("PIERWSZA I OSTATNIA STRONA WYDRUKU"));
    EXPECT_EQ(s.takePageCaption(), QString());
}

// Rounded sums of amounts stored as doubles come out as the decimal sums; kept
// exact they carry the binary noise (what a sum compared or netted would see).
TEST(CarriedSums, RoundedSumsAreTheDecimalSumsAtEveryStep)
{
    CarriedSums rounded(1);
    CarriedSums exact(1, CarriedSums::kExact);
    for (CarriedSums* s : {&rounded, &exact}) {
        s->startRun();
        for (int i = 0; i < 3; ++i)
            s->add(0, 0.1);
        s->endPage();
        s->add(0, 0.2);
    }
    EXPECT_EQ(rounded.carried(0), 0.3);
    EXPECT_EQ(rounded.running(0), 0.5);
    EXPECT_NE(exact.carried(0), 0.3);
    // Half a grosz rounds away from zero, on each side.
    CarriedSums halves(1);
    halves.startRun();
    halves.add(0, 0.005);
    EXPECT_EQ(halves.page(0), 0.01);
    halves.add(0, -0.025);
    EXPECT_EQ(halves.page(0), -0.02);
}

namespace {

// A list whose footer shows its page sums through the builder: "Z przeniesienia",
// "Suma strony" and "Razem", and the page's caption.
struct SumsReport : rptest::ListReport
{
    explicit SumsReport(db::Dataset* data) : ListReport(data), sums(std::make_shared<CarriedSums>(1))
    {
        detail->afterPrint = [this, data](bool printed) {
            if (printed) sums->add(0, data->fieldByName(QStringLiteral("KWOTA")).asDouble());
        };
        r.band(BandType::Summary)->height = 0;
        SumsLayout layout;
        for (const auto& [kind, caption] :
             {std::pair{SumLine::Carried, "Z przeniesienia"}, std::pair{SumLine::Page, "Suma strony"},
              std::pair{SumLine::Running, "Razem"}})
            layout.lines.append({kind, QString::fromUtf8(caption), QString::fromUtf8(caption), {}});
        layout.cells = {{0, 100, 40}};
        layout.captionWidth = 95;
        layout.cellName = [](int line, int) { return QStringLiteral("sum%1").arg(line); };
        layout.format = [](int, double v) {
            return sys::formatFloat(QStringLiteral("### ##0.00"), v).trimmed();
        };
        addSums(*footer, sums, layout);
        footer->addExpression(QStringLiteral("caption"), QRectF(0, 6, 100, 3),
                              [this] { return sums->takePageCaption(); });
        hookCarriedSums(r, sums);
    }
    std::shared_ptr<CarriedSums> sums;
};

} // namespace

TEST(CarriedSums, TheFooterShowsThePagesFiguresAndPrintingAgainGivesTheSame)
{
    auto data = rptest::rows(120);
    SumsReport sr(data.get());
    const struct
    {
        const char *carried, *page, *running, *caption;
    } expected[] = {{"0,00", "1 912,50", "1 912,50", "PIERWSZA STRONA WYDRUKU"},
                    {"1 912,50", "5 662,50", "7 575,00", ""},
                    {"7 575,00", "3 315,00", "10 890,00", "OSTATNIA STRONA WYDRUKU"}};
    for (int generation = 0; generation < 2; ++generation) {
        sr.r.prepare();
        const PageStore& store = sr.r.pageStore();
        ASSERT_EQ(store.pageCount(), 3);
        for (int p = 0; p < 3; ++p) {
            SCOPED_TRACE(testing::Message() << "generation " << generation << ", page " << p + 1);
            const Page& page = store.pages[p];
            EXPECT_EQ(page.textOf(QStringLiteral("Z przeniesienia")), u("Z przeniesienia"));
            EXPECT_EQ(page.textOf(QStringLiteral("sum0")), u(expected[p].carried));
            EXPECT_EQ(page.textOf(QStringLiteral("sum1")), u(expected[p].page));
            EXPECT_EQ(page.textOf(QStringLiteral("sum2")), u(expected[p].running));
            EXPECT_EQ(page.textOf(QStringLiteral("caption")), u(expected[p].caption));
        }
    }
}
