// The printouts' frame; see ReportFrame.h.
#include "app/ReportFrame.h"

#include "app/GlobalRoutines.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "platform/report/Report.h"

#include <QRegularExpression>

namespace {

// Lays out the firm header, title and page footer that list printouts share, with positions in
// millimetres counted from the band's corner. The footer works in two steps: Build() places the
// elements and installs callbacks, and these run while the report prints. Before a footer prints,
// its callback turns first_ and last_ into caption_, which the page-place expression then reads.
// The callbacks hold the footer object's address, so it must not be destroyed before the printing
// ends.
constexpr double kFont = 8;

// Returns the element under its own type, so a caller can set its alignment in the same statement.
template <class T> T* styled(T* element, bool bold = false, double size = kFont)
{
    element->font.pointSize = size;
    element->font.bold = bold;
    return element;
}

} // namespace

void AddReportFirmHeader(report::Band& Header, double FirmWidth, double RokX, double PageWidth)
{
    QString adres;
    if (ZoFirm) FormatFirmAdres(*ZoFirm, adres);
    // "\r\n" comes first in the pattern so that it counts as one break and leaves no empty line
    // between the two address lines.
    const QStringList lines = adres.split(QRegularExpression(QStringLiteral("\r\n|\n\r|\n")));
    styled(Header.addLabel(QStringLiteral("qrlFirma"), QRectF(0, 0, FirmWidth, 5),
                           ZoFirm ? ZoFirm->NazwaPelna : QString()),
           true, 10);
    // lines.value(i) gives an empty text when the address is shorter; lines after the second are
    // not printed.
    for (int i = 0; i < 2; ++i)
        styled(Header.addLabel(QStringLiteral("qrlAdres%1").arg(i + 1),
                               QRectF(0, 5 + 4.5 * i, FirmWidth, 4.5), lines.value(i)));
    styled(Header.addLabel(QStringLiteral("qrlRok"), QRectF(RokX, 0, PageWidth - RokX, 5),
                           QStringLiteral("Rok obrachunkowy : ") + CurrentRok.Rok))
        ->alignment = report::HAlign::Right;
}

void AddReportTitle(report::Band& Header, const QString& Title, double Top, double PageWidth)
{
    styled(Header.addLabel(QStringLiteral("qrlTytul"), QRectF(0, Top, PageWidth, 7), Title), true, 12)
        ->alignment = report::HAlign::Center;
}

void TReportPageFooter::Build(report::Report& Report, double PageWidth, double CaptionX, double StronaX)
{
    report::Band* f = Report.band(report::BandType::PageFooter);
    f->height = 8;
    f->addShape(QStringLiteral("qrsStopka"), QRectF(0, 0, PageWidth, 1), report::Shape::Kind::HorizontalLine);
    styled(f->addSysData(QStringLiteral("qrsDruk"), QRectF(0, 1.5, 50, 4), report::SysData::Kind::DateTime,
                         QStringLiteral("DRUK : ")));
    styled(f->addLabel(QStringLiteral("qrlWersja"), QRectF(50, 1.5, CaptionX - 50, 4)));
    styled(f->addExpression(QStringLiteral("qrlStrona"), QRectF(CaptionX, 1.5, StronaX - CaptionX, 4),
                            [this] { return caption_; }))
        ->alignment = report::HAlign::Center;
    styled(f->addSysData(QStringLiteral("qrsStrona"), QRectF(StronaX, 1.5, PageWidth - StronaX, 4),
                         report::SysData::Kind::PageNumber, QStringLiteral("STRONA : ")))
        ->alignment = report::HAlign::Right;
    // The caption has to be worked out anew for each footer, because last_ can change between two
    // pages.
    f->beforePrint = [this](bool&) {
        caption_.clear();
        GetPageCaption(first_, last_, caption_);
    };
    SetReportFooter(Report);
    // The last page is known once the rows are done: its footer prints after this.
    report::Band* summary = Report.band(report::BandType::Summary);
    summary->height = 0;
    summary->beforePrint = [this](bool& print) {
        last_ = true;
        // The band serves only as a signal and is itself kept off the paper.
        print = false;
    };
}
