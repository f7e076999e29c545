// The one page class of the print library: a printed page of a tax form built from
// its description (PageLayout). A PIT page is filled in advance from the stored
// declaration row (Fill); a CIT page has data-aware texts that read the row while
// the report prints (BindDataSet). The page hands out its report: the page's own
// for a report page, its report component for a window page.
#pragma once

#include "taxprint/PageLayout.h"

#include <QHash>
#include <memory>

namespace db {
class Dataset;
}

namespace taxprint {

// The report a page hands out, under the name of its component on the page.
class PageReport : public report::Report
{
public:
    QString objectName;
};

class TfrmRepPage
{
public:
    explicit TfrmRepPage(const PageLayout& layout);
    ~TfrmRepPage();
    TfrmRepPage(const TfrmRepPage&) = delete;
    TfrmRepPage& operator=(const TfrmRepPage&) = delete;

    const QString& className() const { return layout_.className; }
    const PageLayout& layout() const { return layout_; }
    bool isWindow() const { return layout_.shape == PageShape::Window; }

    // The page report: what receives the dataset and what is handed out.
    PageReport* QReport() const { return report_.get(); }
    // The component of that name on the page; nullptr when none.
    report::Element* component(const QString& name) const { return components_.value(name, nullptr); }

    // The row of the PIT-5L pages 2 and 3, which print without a report dataset.
    bool hasPageDataSet() const { return layout_.pageDataSet; }
    db::Dataset* PageDataSet = nullptr;

    // Copies the current row of the page's dataset into its data labels and marks
    // and enables its background boxes. The edition pages take their edition
    // (PIT-5: 14 or 15, PIT-5L: 2 or 3; the PIT-5/A attachment: whether it serves
    // PIT-5L too); the other pages take none. A field the row lacks or cannot read
    // stops the fill with the dataset's error. Throws std::logic_error when the
    // page has no dataset to read.
    void Fill();
    void Fill(int edition);
    void Fill(bool withPit5L);

    // CIT pages: points every data-aware text at the page report's dataset.
    void BindDataSet();

private:
    void build();
    void fill(bool later);
    void fillStep(db::Dataset& row, const FillStep& step, bool later);
    void fillPosition(db::Dataset& row, const FillPosition& position, bool later);
    void blank(const FillStep& step);
    void enableBoxes();
    void setEditionCaptions(bool later);

    PageLayout layout_;
    std::unique_ptr<PageReport> report_;
    QHash<QString, report::Element*> components_;
};

} // namespace taxprint
