// The layout check of generated pages; see PageCheck.h.
#include "platform/report/PageCheck.h"

#include "platform/report/Page.h"
#include "platform/report/Report.h"
#include "platform/report/TextMetrics.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// With a 10 mm left margin, ink starting at 9.8 mm passes and ink starting at 9.6 mm is reported.
constexpr double kEdgeTolerance = 0.3;    // mm: anti-aliasing and rounding of positions
constexpr double kOverlapTolerance = 0.3; // mm of text painted over another text

// The setter and the runner share this one object through the reference. Being local to the
// function, it is built on first use, so the check can be installed at any moment.
std::function<void(const Report&)>& preparedCheck()
{
    static std::function<void(const Report&)> check;
    return check;
}

// Millimetres on the paper, with y growing downwards, so bottom is the larger number.
struct Extent
{
    double left, right, top, bottom;
};

// Where the text's ink lies on the paper, line by line: a line wider than a box
// that wraps fills the box's width for as many lines as it takes; an empty line
// holds no ink.
std::vector<Extent> paintedLines(const PageItem& item)
{
    // The metrics come in layout units; dividing by kUnitsPerMm brings them to the millimetres of
    // item.rect.
    const QFontMetricsF metrics(layoutFont(item.font));
    const double pitch = metrics.lineSpacing() / kUnitsPerMm;
    const double height = metrics.height() / kUnitsPerMm;
    const double boxWidth = item.rect.width();
    std::vector<Extent> out;
    double top = item.rect.top();
    for (const QString& line : item.text.split(u'\n')) {
        const double width = metrics.horizontalAdvance(line) / kUnitsPerMm;
        if (item.wordWrap && width > boxWidth && boxWidth > 0) {
            const int lines = int(std::ceil(width / boxWidth));
            out.push_back({item.rect.left(), item.rect.right(), top, top + (lines - 1) * pitch + height});
            top += lines * pitch;
            continue;
        }
        // A blank line adds no extent, but top still moves on below, so the lines after it keep
        // their place.
        if (!line.trimmed().isEmpty()) {
            double left = item.rect.left();
            // The text grows away from the edge it is aligned to: 50 mm of text right-aligned in a
            // box from 20 to 60 starts at 10, and centred it runs from 15 to 65.
            if (item.align == HAlign::Right) left = item.rect.right() - width;
            if (item.align == HAlign::Center) left = item.rect.center().x() - width / 2;
            out.push_back({left, left + width, top, top + height});
        }
        top += pitch;
    }
    return out;
}

// Rotated text is left out because paintedLines() measures horizontal lines only.
bool printed(const PageItem& item)
{
    return item.kind == PageItem::Kind::Text && item.angle == 0 && !item.text.trimmed().isEmpty();
}

} // namespace

std::vector<LayoutFault> layoutFaults(const Report& report)
{
    std::vector<LayoutFault> faults;
    const PageStore& store = report.pageStore();
    for (int p = 0; p < store.pageCount(); ++p) {
        const Page& page = store.pages[size_t(p)];
        const double leftEdge = report.leftMargin - kEdgeTolerance;
        const double rightEdge = page.paperSize().width() - report.rightMargin + kEdgeTolerance;
        PageItems items(page);
        // Holds pointers to what the loop over items yields, so items is declared first and
        // outlives it.
        std::vector<std::pair<const PageItem*, Extent>> texts;
        for (const PageItem& item : items) {
            if (item.kind == PageItem::Kind::Line || item.kind == PageItem::Kind::Rect) {
                // The rectangle of a line may have a negative width, so its ends are sorted before
                // the comparison.
                const double left = std::min(item.rect.left(), item.rect.right());
                const double right = std::max(item.rect.left(), item.rect.right());
                if (left < leftEdge || right > rightEdge)
                    faults.push_back(
                        {p + 1, item.name, QString(), QStringLiteral("beyond the printable width")});
                continue;
            }
            if (!printed(item)) continue;
            // Each extent is tested by itself, so one text can give several faults.
            for (const Extent& e : paintedLines(item)) {
                if (e.left < leftEdge || e.right > rightEdge)
                    faults.push_back({p + 1, item.name, item.text,
                                      QStringLiteral("beyond the printable width"), e.left, e.right});
                texts.emplace_back(&item, e);
            }
        }
        // Texts on one line painted over each other.
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size(); ++j) {
                // Lines of one item share its pointer and are not compared with each other.
                if (texts[i].first == texts[j].first) continue;
                const Extent& a = texts[i].second;
                const Extent& b = texts[j].second;
                // The shared stretch of two spans; negative when there is a gap. Spans 10-40 and
                // 38-60 give 2.
                const double across = std::min(a.right, b.right) - std::max(a.left, b.left);
                const double down = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
                const double lower = std::min(a.bottom - a.top, b.bottom - b.top);
                if (across > kOverlapTolerance && down > lower / 2)
                    faults.push_back({p + 1, texts[i].first->name + u'/' + texts[j].first->name,
                                      texts[i].first->text + QStringLiteral(" / ") + texts[j].first->text,
                                      QStringLiteral("texts painted over each other"),
                                      std::max(a.left, b.left), std::min(a.right, b.right)});
            }
    }
    return faults;
}

QString describe(const LayoutFault& fault)
{
    // Each arg() call fills the lowest markers still left, so the calls must follow the order of
    // the numbers.
    return QStringLiteral("page %1, %2 \"%3\": %4 (%5-%6 mm)")
        .arg(fault.page)
        .arg(fault.element, fault.text, fault.problem)
        .arg(fault.left, 0, 'f', 1)
        .arg(fault.right, 0, 'f', 1);
}

void setPreparedCheck(std::function<void(const Report&)> check)
{
    preparedCheck() = std::move(check);
}

void runPreparedCheck(const Report& report)
{
    // Calling an empty std::function throws, hence the test; setting an empty one switches the
    // check off.
    if (preparedCheck()) preparedCheck()(report);
}

} // namespace report
