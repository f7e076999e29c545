// The page view: one page on a grey surround, centred while it fits the view and
// scrolled with the bars when it does not. The page is painted from its items at
// the zoom on every paint, so any zoom stays sharp without a cached image.
#include "platform/report/PreviewControl.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <cmath>

namespace report {
namespace {

constexpr int kMinZoom = 2, kMaxZoom = 2000;
constexpr int kSurround = 10; // px of grey around the page
constexpr int kShadow = 3;    // px
constexpr double kMmPerInch = 25.4;

// Keeps the bar at the same share of its range when the range changes.
void setRangeKeepingShare(QScrollBar* bar, int maximum, int pageStep)
{
    const double share = bar->maximum() > 0 ? double(bar->value()) / bar->maximum() : 0;
    bar->setRange(0, std::max(0, maximum));
    bar->setPageStep(std::max(1, pageStep));
    bar->setSingleStep(20);
    bar->setValue(int(std::lround(share * bar->maximum())));
}

} // namespace

PreviewControl::PreviewControl(QWidget* parent) : QAbstractScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
}

PreviewControl::~PreviewControl() = default;

void PreviewControl::setPageStore(std::shared_ptr<const PageStore> store)
{
    store_ = std::move(store);
    page_ = pageCount() > 0 ? 1 : 0;
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    relayout();
    if (onPageChanged) onPageChanged();
}

int PreviewControl::pageCount() const
{
    return store_ ? store_->pageCount() : 0;
}

void PreviewControl::setPageNumber(int page)
{
    if (page < 1 || page > pageCount() || page == page_) return;
    page_ = page;
    relayout(); // pages of one store may differ in size
    if (onPageChanged) onPageChanged();
}

void PreviewControl::setZoom(int percent)
{
    if (percent < kMinZoom || percent > kMaxZoom) return;
    zoom_ = percent;
    relayout();
}

double PreviewControl::dotsPerMm() const
{
    return viewport()->logicalDpiX() / kMmPerInch * zoom_ / 100.0;
}

QSizeF PreviewControl::pagePixels() const
{
    const int count = pageCount();
    if (count == 0) return {};
    const int index = std::clamp(page_, 1, count) - 1;
    return store_->pages[size_t(index)].paperSize() * dotsPerMm();
}

void PreviewControl::zoomToFit()
{
    if (pageCount() == 0) return;
    // The zoom at 100 % gives the page's size per percent; the view without bars.
    const QSizeF page = pagePixels() / (zoom_ / 100.0);
    const QSize room = maximumViewportSize() - QSize(2 * kSurround, 2 * kSurround);
    const double fit = std::min(room.width() / page.width(), room.height() / page.height());
    setZoom(std::clamp(int(std::floor(fit * 100)), kMinZoom, kMaxZoom));
}

void PreviewControl::zoomToWidth()
{
    if (pageCount() == 0) return;
    const QSizeF page = pagePixels() / (zoom_ / 100.0);
    const QSize view = maximumViewportSize();
    int width = view.width() - 2 * kSurround;
    // A page taller than the view brings the vertical bar, which takes its width.
    if (page.height() * width / page.width() + 2 * kSurround > view.height())
        width -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    setZoom(std::clamp(int(std::floor(width / page.width() * 100)), kMinZoom, kMaxZoom));
}

void PreviewControl::relayout()
{
    if (page_ > pageCount()) page_ = pageCount();
    const QSizeF page = pagePixels();
    const QSize content(int(std::ceil(page.width())) + 2 * kSurround,
                        int(std::ceil(page.height())) + 2 * kSurround);
    const QSize view = viewport()->size();
    setRangeKeepingShare(horizontalScrollBar(), content.width() - view.width(), view.width());
    setRangeKeepingShare(verticalScrollBar(), content.height() - view.height(), view.height());
    viewport()->update();
}

void PreviewControl::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void PreviewControl::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().color(QPalette::Dark));
    const int count = pageCount();
    if (count == 0 || page_ < 1) return;
    const Page& page = store_->pages[size_t(std::min(page_, count) - 1)];
    const QSizeF size = pagePixels();
    const QSize view = viewport()->size();
    // Centred while it fits, otherwise where the bars have scrolled it.
    const double x = size.width() + 2 * kSurround <= view.width()
                         ? (view.width() - size.width()) / 2
                         : kSurround - horizontalScrollBar()->value();
    const double y = size.height() + 2 * kSurround <= view.height()
                         ? (view.height() - size.height()) / 2
                         : kSurround - verticalScrollBar()->value();
    const QRectF paper(QPointF(x, y), size);
    painter.fillRect(paper.translated(kShadow, kShadow), palette().color(QPalette::Shadow));
    painter.fillRect(paper, Qt::white);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    painter.setClipRect(paper);
    painter.translate(paper.topLeft());
    page.paint(painter, dotsPerMm());
}

} // namespace report
