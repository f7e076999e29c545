// The layout check of generated pages: a text wider than its box that runs past
// the right margin, a line past it, and two texts painted over each other are
// found; texts that keep to their room, however their boxes lie, are not.
#include "platform/report/PageCheck.h"
#include "platform/report/Report.h"

#include <gtest/gtest.h>

using namespace report;

namespace {

// One page with a header band holding the given labels (x, width, caption, align)
// at the same height.
struct OneLine
{
    struct Text
    {
        double x, w;
        const char* caption;
        HAlign align = HAlign::Left;
    };
    explicit OneLine(std::initializer_list<Text> texts)
    {
        Band* b = r.band(BandType::PageHeader);
        b->height = 10;
        int n = 0;
        for (const Text& t : texts) {
            Label* l = b->addLabel(QStringLiteral("lbl%1").arg(n++), QRectF(t.x, 0, t.w, 4),
                                   QString::fromUtf8(t.caption));
            l->font.pointSize = 8;
            l->font.bold = true;
            l->alignment = t.align;
        }
        r.printIfEmpty = true;
        r.prepare();
    }
    std::vector<QString> problems() const
    {
        std::vector<QString> out;
        for (const LayoutFault& f : layoutFaults(r))
            out.push_back(f.element + u' ' + f.problem);
        return out;
    }
    Report r;
};

TEST(PageCheck, FindsTextsPastTheMarginAndTextsOverEachOther)
{
    const struct
    {
        const char* what;
        OneLine::Text a, b;
        std::vector<QString> problems;
    } cases[] = {
        {"two titles that fit", {0, 30, "Konto"}, {40, 30, "D.Op."}, {}},
        {"a title wider than its column runs into the next",
         {121, 23, "Konto korespondujące"},
         {145, 11, "D.Op."},
         {QStringLiteral("lbl0/lbl1 texts painted over each other")}},
        {"a right-aligned amount ends at the margin",
         {100, 90, "1 234,56", HAlign::Right},
         {0, 20, "Kwota"},
         {}},
        {"a left text longer than the last column runs off the page",
         {169, 21, "Zapłata za fakturę FZ/2024/03/0127"},
         {0, 20, "Sym."},
         {QStringLiteral("lbl0 beyond the printable width")}},
        {"a centred caption wider than its box reaches the left margin",
         {0, 10, "ZESTAWIENIE ZAPISÓW NA KONCIE NR 201", HAlign::Center},
         {150, 20, "x"},
         {QStringLiteral("lbl0 beyond the printable width")}},
    };
    for (const auto& c : cases) {
        OneLine page{c.a, c.b};
        EXPECT_EQ(page.problems(), c.problems) << c.what;
    }
}

TEST(PageCheck, ALinePastTheMarginIsFoundAndTheHookSeesEveryPreparedReport)
{
    Report r;
    Band* b = r.band(BandType::PageHeader);
    b->height = 5;
    b->addShape(QStringLiteral("qrsLinia"), QRectF(0, 1, 195, 0.4), Shape::Kind::HorizontalLine);
    int seen = 0;
    std::vector<LayoutFault> found;
    setPreparedCheck([&](const Report& prepared) {
        ++seen;
        found = layoutFaults(prepared);
    });
    r.prepare();
    setPreparedCheck({});
    r.prepare();
    EXPECT_EQ(seen, 1);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front().element, QStringLiteral("qrsLinia"));
    EXPECT_EQ(found.front().page, 1);
}

} // namespace
