// The frame the list printouts share: the firm and the fiscal year at the top of
// the page header, the title under them, and the page footer.
#pragma once

#include <QString>

namespace report {
class Band;
class Report;
} // namespace report

// The firm's full name (bold, 10 pt) and two lines of its address, FirmWidth mm
// wide, at the header's top left; "Rok obrachunkowy : " and the year at its top
// right, from RokX to PageWidth.
void AddReportFirmHeader(report::Band& Header, double FirmWidth, double RokX, double PageWidth);

// The label "qrlTytul": the title centred across the page at Top (bold, 12 pt).
void AddReportTitle(report::Band& Header, const QString& Title, double Top, double PageWidth);

// The page footer: a line, "DRUK : " with the print date, the program and its
// version, the page's place in the run ("PIERWSZA STRONA WYDRUKU" and the like)
// and "STRONA : " with the page number, the columns parted at CaptionX and StronaX.
// It keeps the flags of the place in the run, so it lives as long as its report.
class TReportPageFooter
{
public:
    TReportPageFooter() = default;
    TReportPageFooter(const TReportPageFooter&) = delete;
    TReportPageFooter& operator=(const TReportPageFooter&) = delete;

    // Also leaves the summary band empty: it marks the last page.
    void Build(report::Report& Report, double PageWidth, double CaptionX, double StronaX);
    // A run starts: the next page is the first one.
    void Restart()
    {
        first_ = true;
        last_ = false;
    }

private:
    bool first_ = true;
    bool last_ = false;
    QString caption_;
};
