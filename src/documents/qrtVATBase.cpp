// The VAT register printouts' base; see qrtVATBase.h.
#include "documents/qrtVATBase.h"

#include "app/DateUtils.h"
#include "app/GlobalRoutines.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "documents/VatRodzaje.h"
#include "platform/sys/Format.h"
#include "platform/sys/Rounding.h"
#include "services/Findings.h"
#include "services/MessageBoxes.h"

#include <QSet>

namespace {

// Lays out the landscape pages shared by the VAT register printouts and keeps the column sums in
// step with the page flow. The constructor builds the bands and hangs the work on their events:
// the title resets the sums, each detail row fills Wiersz through onWiersz and is added to Sumy
// after printing, and the page footer takes its caption before printing and closes the page
// afterwards. SetFiltr, SetTytul and SetDataSets supply what a run prints, and AddSumRows puts
// cells into the footer that read the same Sumy. PrintLabel and AddStopkaDruku are free functions
// because printouts outside this class build on them too.
report::Label* label(report::Band* band, const char* name, double x, double top, double width,
                     bool bold = false, double size = 8)
{
    report::Label* l = band->addLabel(QLatin1String(name), QRectF(x, top, width, size / 2));
    l->font.bold = bold;
    l->font.pointSize = size;
    return l;
}

QString dateText(const QDate& date)
{
    // An invalid date gives an empty text, so a period with an open end prints a blank in its
    // place; 5 March 2024 gives 05-03-2024.
    return date.isValid() ? date.toString(QStringLiteral("dd-MM-yyyy")) : QString();
}

} // namespace

QString TqrtVATBase::Kwota(double Value)
{
    // Only an exact zero prints as nothing: 0.001 differs from 0 and still goes through the
    // two-decimal mask.
    return Value == 0 ? QString() : sys::formatFloat(QStringLiteral("### ### ### ##0.00"), Value).trimmed();
}

report::Label* PrintLabel(report::Band* Band, const QString& Name, const QRectF& Rect, const QString& Text,
                          bool Bold, double Size)
{
    report::Label* l = Band->addLabel(Name, Rect, Text);
    l->font.bold = Bold;
    l->font.pointSize = Size;
    return l;
}

TStopkaDruku AddStopkaDruku(report::Band* Footer, double Top, const double (&X)[4], const double (&W)[4],
                            std::function<QString()> Position)
{
    Footer
        ->addSysData(QStringLiteral("qrsDruk"), QRectF(X[0], Top, W[0], 4), report::SysData::Kind::DateTime,
                     QStringLiteral("DRUK : "))
        ->font.pointSize = 7;
    TStopkaDruku s;
    s.Wersja = PrintLabel(Footer, QStringLiteral("qrlWersja"), QRectF(X[1], Top, W[1], 4), {}, false, 7);
    // Position is stored, not called here; it runs when the footer prints. Whatever it captures
    // must live as long as the report.
    s.Pozycja = Footer->addExpression(QStringLiteral("qrePagePosition"), QRectF(X[2], Top, W[2], 4),
                                      std::move(Position));
    s.Pozycja->font.pointSize = 7;
    s.Pozycja->font.bold = true;
    report::SysData* strona =
        Footer->addSysData(QStringLiteral("qrsStrona"), QRectF(X[3], Top, W[3], 4),
                           report::SysData::Kind::PageNumber, QStringLiteral("STRONA : "));
    strona->font.pointSize = 7;
    strona->alignment = report::HAlign::Right;
    return s;
}

// Columns are numbered from 1, so the sums get one slot more: 6 columns need slots 0 to 6. Wiersz
// is sized the same way, which lets one index serve both.
TqrtVATBase::TqrtVATBase(int Columns)
    : Sumy(std::make_shared<report::CarriedSums>(Columns + 1)), columns_(Columns)
{
    orientation = report::Orientation::Landscape;
    paperSize = QSizeF(210, 297);
    Wiersz.fill(0.0, columns_ + 1);

    PageHeader = band(report::BandType::PageHeader);
    PageHeader->height = 30;
    qrlFirma = label(PageHeader, "qrlFirma", 0, 0, 150, true, 9);
    qrlAdres = label(PageHeader, "qrlAdres", 0, 4.5, 150);
    qrlAdres->wordWrap = true;
    // Two lines of 4 mm: the address ends at 12.5 mm, just above the title at 13 mm.
    qrlAdres->rect.setHeight(8);
    qrlTytul = label(PageHeader, "qrlTytul", 0, 13, kWidth, true, 11);
    qrlTytul->alignment = report::HAlign::Center;
    qrlEwidencja = label(PageHeader, "qrlEwidencja", 0, 19, 135);
    qrlOkres = label(PageHeader, "qrlOkres", 140, 19, 137);
    qrlRodzaj = label(PageHeader, "qrlRodzaj", 0, 23, 135);
    qrlKorekta = label(PageHeader, "qrlKorekta", 140, 23, 70);
    qrlUporzadkowanie = label(PageHeader, "qrlUporzadkowanie", 210, 23, 67);

    // No visible content: they mark the first and the last page.
    Title = band(report::BandType::Title);
    Title->height = 0;
    // The page header shows no sums, so a reset at the title, after the header, is still early
    // enough for the first row and the first footer.
    Title->beforePrint = [this](bool&) {
        Sumy->startRun();
        Wiersz.fill(0.0, columns_ + 1);
        Lp = 0;
    };
    ColumnHeader = band(report::BandType::ColumnHeader);
    ColumnHeader->height = 0;
    Summary = band(report::BandType::Summary);
    Summary->height = 0;
    // The summary comes after the last row and before that page's footer, so the mark is set by
    // the time the footer asks for its caption.
    Summary->afterPrint = [this](bool printed) {
        if (printed) Sumy->markLastPage();
    };

    Detail = band(report::BandType::Detail);
    Detail->beforePrint = [this](bool&) {
        ++Lp;
        // Cleared before the callback, so a column that onWiersz leaves out, or does not reach
        // before it throws, adds 0 and not the amount of the entry before.
        std::fill(Wiersz.begin(), Wiersz.end(), 0.0);
        if (!onWiersz) return;
        // Only exceptions derived from std::exception stop here; the run goes on with the next
        // entry. Amounts written to Wiersz before the throw still go into the page's sums.
        try {
            onWiersz();
        } catch (const std::exception&) {
            Tell(services::Finding::info(QStringLiteral("blad-wydruku"), QStringLiteral("Błąd wydruku.")));
        }
    };
    // Added once the row stands on its page: a row that moves to the next page counts there.
    Detail->afterPrint = [this](bool printed) {
        if (!printed) return;
        for (int i = 1; i <= columns_; ++i)
            Sumy->add(i, Wiersz[i]);
    };

    PageFooter = band(report::BandType::PageFooter);
    PageFooter->height = 19;
    PageFooter->addShape(QStringLiteral("qrsStopka"), QRectF(0, 13, kWidth, 0.5),
                         report::Shape::Kind::HorizontalLine);
    // The last box ends at 237 + 40 = 277, which is kWidth. The lambda reads PageCaption when the
    // footer prints, so it shows the text set by the footer's beforePrint.
    const TStopkaDruku stopka =
        AddStopkaDruku(PageFooter, 14, {0, 65, 150, 237}, {60, 80, 85, 40}, [this] { return PageCaption; });
    qrlWersja = stopka.Wersja;
    qrlWersja->rect.setHeight(3.5); // this printout's captions are half their point size high
    qrePagePosition = stopka.Pozycja;
    PageFooter->beforePrint = [this](bool&) { PageCaption = Sumy->takePageCaption(); };
    // The page is closed only after its footer has printed, because the sum rows in that footer
    // still read this page's sums.
    PageFooter->afterPrint = [this](bool) { Sumy->endPage(); };

    // Every generation: margins, footer and the firm as they are now.
    beforePrint = [this] { start(); };
}

TqrtVATBase::~TqrtVATBase() = default;

void TqrtVATBase::start()
{
    SetReportMargins(*this);
    SetReportFooter(*this);
    // Without a firm both captions are set to empty, which also removes the texts of an earlier
    // run.
    qrlFirma->caption = ZoFirm ? ZoFirm->NazwaPelna : QString();
    QString adres;
    if (ZoFirm) FormatFirmAdres(*ZoFirm, adres);
    qrlAdres->caption = adres;
}

// Keeps a copy of the filter and builds the captions at once, so later changes to the caller's
// record, or to the current year used by OkresText, show only after another call.
void TqrtVATBase::SetFiltr(const TfltRejVAT& Value)
{
    Filtr = Value;
    qrlEwidencja->caption = EwidencjaText(Filtr);
    qrlOkres->caption = OkresText(Filtr);
    qrlRodzaj->caption = RodzajText(Filtr);
    qrlKorekta->caption = KorektaText(Filtr);
    qrlUporzadkowanie->caption = UporzadkowanieText(Filtr);
}

void TqrtVATBase::SetTytul(const QString& Text)
{
    qrlTytul->caption = Text;
    title = Text;
}

// Only RejestrSet drives the detail band; PozycjeSet is just kept for the code that fills a row.
// Neither is owned, so both must outlive the printing.
void TqrtVATBase::SetDataSets(db::Dataset* RejestrSet, db::Dataset* PozycjeSet)
{
    Rejestr = RejestrSet;
    Pozycje = PozycjeSet;
    dataset = RejestrSet;
    SetReportDataSet(*this, RejestrSet);
}

double TqrtVATBase::SumRowsHeight(int Lines)
{
    // One line, or any smaller count, gives three rows of 4 mm, 12 in all. Two lines give 3 * (2 *
    // 3 + 1) = 21: each row has two 3 mm lines and 1 mm of space.
    return Lines <= 1 ? 12 : 3 * (Lines * 3 + 1);
}

void TqrtVATBase::AddSumRows(const QList<SumColumn>& Columns, double Top, double CaptionRight, int Lines)
{
    static const char* const names[] = {"Strony", "Przeniesienia", "Razem"};
    report::SumsLayout layout;
    layout.lines = {
        {report::SumLine::Page, QStringLiteral("Suma strony :"), QStringLiteral("qrlSumaStrony"), {}},
        {report::SumLine::Carried,
         QStringLiteral("Z przeniesienia :"),
         QStringLiteral("qrlSumaPrzeniesienia"),
         {}},
        {report::SumLine::Running,
         QStringLiteral("Razem od początku okresu :"),
         QStringLiteral("qrlSumaRazem"),
         {}}};
    QSet<int> always;
    for (const SumColumn& c : Columns) {
        layout.cells.append({c.Index, c.X, c.Width, c.Line});
        if (c.AlwaysPrinted) always.insert(c.Index);
    }
    layout.top = Top;
    // The distance from one sum row to the next: 12 / 3 = 4 mm for one line, 21 / 3 = 7 mm for
    // two.
    layout.pitch = SumRowsHeight(Lines) / 3;
    layout.height = Lines <= 1 ? 4 : 3;
    layout.subPitch = layout.height;
    layout.captionHeight = 4;
    layout.captionX = 0;
    layout.captionWidth = CaptionRight;
    layout.captionBold = true;
    layout.fontSize = 7;
    layout.cellName = [](int line, int column) {
        return QStringLiteral("qreSuma%1_%2").arg(QLatin1String(names[line])).arg(column);
    };
    // The set is captured by value because the format function is used while printing, after this
    // method has returned. For a value of 0, a column in the set prints a formatted zero, while
    // another gets the empty text of Kwota.
    layout.format = [always](int column, double v) {
        return always.contains(column) && v == 0
                   ? sys::formatFloat(QStringLiteral("### ### ### ##0.00"), 0).trimmed()
                   : Kwota(v);
    };
    report::addSums(*PageFooter, Sumy, layout);
}

QString TqrtVATBase::EwidencjaText(const TfltRejVAT& Filtr)
{
    return QStringLiteral("Ewidencja: ") +
           (Filtr.WybranyRejestr ? Filtr.NazwaRejestru : QStringLiteral("[wszystkie]"));
}

QString TqrtVATBase::OkresText(const TfltRejVAT& Filtr)
{
    // Both branches are made QString explicitly, so the conditional has one type even where +
    // yields a string-builder expression.
    return QStringLiteral("Okres: ") +
           (Filtr.ZakresDat ? QString(QStringLiteral("Od ") + dateText(Filtr.DataOd) +
                                      QStringLiteral(" do ") + dateText(Filtr.DataDo))
                            : QString(QStringLiteral("wszystkie dokumenty roku ") + CurrentRok.Rok));
}

QString TqrtVATBase::RodzajText(const TfltRejVAT& Filtr)
{
    // Any Typ other than 'Z' is treated as sales.
    const bool zakup = Filtr.Typ == QLatin1Char('Z');
    const QStringList& names = zakup ? RodzajeZakupu() : RodzajeSprzedazy();
    const int k = Filtr.Rodzaj;
    // Rodzaj counts from 1 and the list from 0, so 2 picks names.at(1). Zero, or a number past the
    // end of the list, reads as all kinds.
    return (zakup ? QStringLiteral("Rodzaj zakupu: ") : QStringLiteral("Rodzaj sprzedaży: ")) +
           (k == 0 || k > names.size() ? QStringLiteral("[wszystkie]") : names.at(k - 1));
}

QString TqrtVATBase::KorektaText(const TfltRejVAT& Filtr)
{
    return QStringLiteral("Znacznik korekty: ") +
           (Filtr.Korekta == QLatin1Char('K')   ? QStringLiteral("wyłącznie faktury korygujące")
            : Filtr.Korekta == QLatin1Char('B') ? QStringLiteral("bez faktur korygujących")
                                                : QStringLiteral("[wszystkie]"));
}

QString TqrtVATBase::UporzadkowanieText(const TfltRejVAT& Filtr)
{
    // The match is exact, including case; any other column name leaves nothing after the caption.
    const QString& s = Filtr.SortKolumna;
    return QStringLiteral("Uporządkowanie wg: ") +
           (s == QLatin1String("DATAVAT")    ? QStringLiteral("daty VAT")
            : s == QLatin1String("NUMERDOW") ? QStringLiteral("numeru dowodu")
            : s == QLatin1String("NIP")      ? QStringLiteral("numeru NIP kontrahenta")
                                             : QString());
}
