// The page view of the previews: one page of a page store at a zoom, with scroll
// bars. The zoom is in percent of the real size; numbers outside 2..2000 are
// ignored, as is a page number outside the store or equal to the one shown.
#pragma once

#include "platform/report/Page.h"

#include <QAbstractScrollArea>
#include <functional>
#include <memory>

namespace report {

class PreviewControl : public QAbstractScrollArea
{
public:
    explicit PreviewControl(QWidget* parent = nullptr);
    ~PreviewControl() override;

    void setPageStore(std::shared_ptr<const PageStore> store);
    const PageStore* pageStore() const { return store_.get(); }
    int pageCount() const;

    int pageNumber() const { return page_; } // 1-based; 0 when there is no page
    void setPageNumber(int page);

    int zoom() const { return zoom_; }
    void setZoom(int percent);
    void zoomToFit();   // the whole page in the view
    void zoomToWidth(); // the page's width in the view
    // Lays the page image out again for the zoom (after a resize or a new store).
    void relayout();

    std::function<void()> onPageChanged;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QSizeF pagePixels() const;
    double dotsPerMm() const;

    std::shared_ptr<const PageStore> store_;
    int page_ = 0;
    int zoom_ = 100;
};

} // namespace report
