// Generation of banded reports: pagination, page events, groups and sub-details,
// breaks asked by the printout, stretching texts, system data and regeneration.
#include "ReportFixture.h"

#include "platform/report/Page.h"

using namespace report;
using rptest::u;

TEST(Report, PaginatesRowsUnderHeadersAndNumbersThePages)
{
    auto data = rptest::rows(120);
    rptest::ListReport lr(data.get());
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
    EXPECT_DOUBLE_EQ(store.pages[0].itemsOf(QStringLiteral("qrStrona")).front()->rect.top(), 297 - 10 - 10 + 2);
    EXPECT_DOUBLE_EQ(store.pages[1].itemsOf(QStringLiteral("qrNr")).front()->rect.top(), 10 + 10 + 5);
    EXPECT_DOUBLE_EQ(store.pages[0].itemsOf(QStringLiteral("qrNr")).front()->rect.top(), 10 + 10 + 2 + 5);
}
