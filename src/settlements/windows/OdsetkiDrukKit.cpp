// The settlements statements' shared printing; see OdsetkiDrukKit.h.
#include "settlements/windows/OdsetkiDrukKit.h"

#include "app/GlobalRoutines.h"
#include "platform/sys/Format.h"
#include "platform/sys/Rounding.h"
#include "settlements/FltRozrach.h"

using ledgerkit::kwota;

// Builds the parts that settlements printouts share: the sum lines in the footer, the header lines
// that describe the filter, and the walk over a list of rows. A caller makes one CarriedSums and
// hands it both to AddSumyKolumn, which lays out its cells, and to HookSumyKolumn, which ties it
// to the report. WalkRows moves a shared row index that the caller's band callbacks read.
void AddSumyKolumn(ledgerkit::TRepFrame& Frame, const std::shared_ptr<report::CarriedSums>& Sums,
                   const QList<double>& X, const QList<double>& W, double CaptionX, double Top,
                   const std::function<QString(int, double)>& Format)
{
    report::SumsLayout layout;
    const QStringList captions{QStringLiteral("Z przeniesienia : "), QStringLiteral("Suma strony : "),
                               QStringLiteral("Razem : ")};
    const report::SumLine kinds[] = {report::SumLine::Carried, report::SumLine::Page,
                                     report::SumLine::Running};
    // The index picks both the kind and the caption, so the two lists must keep the same order.
    for (int line = 0; line < 3; ++line)
        layout.lines.append({kinds[line], captions[line], QStringLiteral("qrlSumy%1").arg(line), {}});
    // Cell c shows sum number c, so X must follow the numbering used when the sums are added. A
    // width missing from W becomes 0.
    for (int c = 0; c < X.size(); ++c)
        layout.cells.append({c, X[c], W.value(c)});
    layout.top = Top;
    layout.pitch = 4;
    layout.height = 4;
    layout.captionHeight = 3.5;
    layout.captionX = CaptionX;
    // The captions take the space left of the first column: X starting at 40 with CaptionX 0 gives
    // 40.
    layout.captionWidth = X.value(0) - CaptionX;
    layout.captionBold = true;
    layout.fontSize = 7;
    layout.cellName = [](int line, int column) {
        return QStringLiteral("qreSuma%1_%2").arg(line).arg(column);
    };
    // Format is copied into the lambda because the layout's callback is used after this call has
    // returned.
    layout.format = [Format](int column, double v) { return Format ? Format(column, v) : kwota(v); };
    report::addSums(*Frame.footer, Sums, layout);
}

void HookSumyKolumn(ledgerkit::TRepFrame& Frame, const std::shared_ptr<report::CarriedSums>& Sums,
                    double LinesTop)
{
    Frame.footerLines(LinesTop, [Sums] { return Sums->takePageCaption(); });
    Frame.summary->height = 0.1;
    report::hookCarriedSums(*Frame.rep, Sums);
}

QString DataUkosnik(const QDate& Date)
{
    // The '/' of "dd/mm/yyyy" stands for the program's date separator.
    const QString sep(sys::formatSettings().dateSeparator);
    // Qt reads "MM" as the month; a lower-case "mm" would mean minutes.
    const QString format = QStringLiteral("dd") + sep + QStringLiteral("MM") + sep + QStringLiteral("yyyy");
    return Date.isValid() ? Date.toString(format) : QString();
}

QString ZakresDat(bool Wszystkie, const QDate& Od, const QDate& Do)
{
    // The flag wins over both dates, even valid ones. Otherwise each end stands alone: a valid Od
    // with an invalid Do ends in "do dowolnej".
    if (Wszystkie) return QStringLiteral("wszystkie");
    const QString od = Od.isValid() ? QStringLiteral("od ") + DataUkosnik(Od) : QStringLiteral("od dowolnej");
    const QString to =
        Do.isValid() ? QStringLiteral(" do ") + DataUkosnik(Do) : QStringLiteral(" do dowolnej");
    return od + to;
}

void AddFiltrRozrachHeader(ledgerkit::TRepFrame& Frame, const TfltRozrach& Filtr)
{
    Frame.label(Frame.header, QStringLiteral("qrlNaKoncie"), QStringLiteral("Na koncie:"), 0, Frame.y, 20,
                true);
    Frame.label(Frame.header, QStringLiteral("qrlKonto"), Filtr.Konto, 20, Frame.y, 35);
    Frame.label(Frame.header, QStringLiteral("qrlKontoNazwa"),
                Filtr.Konto.isEmpty() ? Filtr.Kontrahent : Filtr.KontoNazwa, 55, Frame.y, 135);
    Frame.y += 4.5;
    Frame.label(Frame.header, QStringLiteral("qrlDatyKs"), QStringLiteral("Daty księgowania:"), 0, Frame.y,
                30, true);
    Frame.label(Frame.header, QStringLiteral("qrlDatyKsZakres"),
                ZakresDat(Filtr.WszystkieDatyKs, Filtr.DataKsOd, Filtr.DataKsDo), 30, Frame.y, 65);
    Frame.label(Frame.header, QStringLiteral("qrlDatyPlat"), QStringLiteral("Daty płatności:"), 95, Frame.y,
                27, true);
    Frame.label(Frame.header, QStringLiteral("qrlDatyPlatZakres"),
                ZakresDat(Filtr.WszystkieDatyPlat, Filtr.DataPlatOd, Filtr.DataPlatDo), 122, Frame.y, 68);
    Frame.y += 4.5;
}

void WalkRows(report::Report& Report, int Count, const std::shared_ptr<int>& Row)
{
    Report.dataset = nullptr;
    Report.printIfEmpty = false;
    auto before = Report.beforePrint;
    // Resetting the index here lets the same report run again from its first row, for example
    // printed after a preview. A handler set earlier is kept and still called.
    Report.beforePrint = [before, Row] {
        *Row = -1;
        if (before) before();
    };
    // The index moves before the test: from -1 with Count 2 it gives rows 0 and 1, then stops at
    // 2.
    Report.nextRow = [Row, Count] { return ++*Row < Count; };
}
