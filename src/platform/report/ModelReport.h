// A report of a table: the columns and rows of an item model printed as a list with
// a title, column titles on every page and page numbers in the footer. The grids'
// and the information windows' print buttons use it.
#pragma once

#include "platform/report/Report.h"

#include <memory>

class QAbstractItemModel;

namespace report {

struct ModelReportOptions
{
    QString title;
    Orientation orientation = Orientation::Portrait;
    double margin = 10; // mm, every side
    QString footerLeft; // left part of the footer
    // Right part of the footer; "#" stands for the page number, the second "#" for
    // the page count ("[Strona # ze stron #]").
    QString footerRight = QStringLiteral("Strona #");
    FontSpec font{QStringLiteral("Arial"), 9};
    bool columnTitles = true;
};

// The model is read at prepare() time (rows as the model has them); it must outlive
// the report.
std::unique_ptr<Report> makeModelReport(const QAbstractItemModel& model, const ModelReportOptions& options);

// The same for plain lines of text (the information windows' details).
std::unique_ptr<Report> makeTextReport(const QStringList& lines, const ModelReportOptions& options);

} // namespace report
