// The settlements statement printout; see repRozrach.h.
#include "settlements/windows/repRozrach.h"

#include "app/DMServer.h"
#include "app/GlobalRoutines.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "app/ZoRegistry.h"
#include "documents/CheckDekret.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Field.h"
#include "platform/db/Sqlite.h"
#include "platform/report/CarriedSums.h"
#include "platform/report/Report.h"
#include "platform/sys/Format.h"
#include "platform/sys/Rounding.h"
#include "ui/ProgressBox.h"
#include "ui/prnPrev.h"

#include <QHash>
#include <QRegularExpression>

namespace {

using report::Band;
using report::BandType;
using report::HAlign;

// The gaps between the digit groups are part of the mask, so an amount shorter than the mask can
// come out with blanks in front; total() trims them.
const QString kTotalMask = QStringLiteral("### ### ### ##0.00");
constexpr double kWidth = 190;

QString total(double v)
{
    return sys::formatFloat(kTotalMask, v).trimmed();
}

// Gives an empty text for a null field, an invalid date and 30 December 1899, which is day zero of
// the TDateTime count and so stands for "no date". The column then stays blank instead of showing
// 1899.
QString dateText(const db::Field& f)
{
    if (f.isNull()) return QString();
    const QDate d = f.asDate();
    return d.isValid() && d != QDate(1899, 12, 30) ? sys::formatDate(d) : QString();
}

// The page sums' columns.
constexpr int kNal = 0;
// Both constants are column indexes into the CarriedSums made with two columns in
// CreateRepRozrach, and the sums layouts name their cells by them.
constexpr int kZob = 1;

// What one pass keeps beside its sums.
struct Pass
{
    // Keyed by account number. An empty name is stored too, so an account without a name is not
    // looked up again on its next row.
    QHash<QString, QString> nazwyKont; // account names read once per pass
    // Written by the detail's beforePrint, then read by the two amount expressions and by
    // afterPrint; at least one of the two is zero on any row.
    double nal = 0, zob = 0;           // the current row's amounts
};

} // namespace

// With the three kinds on, a fixed sentence is returned, so the pieces below join at most two
// kinds and one " i " is enough. Rozliczone with Czesciowo gives "Zestawienie rozrachunków
// rozliczonych i częściowo rozliczonych"; with no kind on, the bare title remains.
QString TytulZestawieniaRozrach(const TfltRozrach& Flt)
{
    if (Flt.Rozliczone && Flt.Nierozliczone && Flt.Czesciowo)
        return QStringLiteral(
            "Zestawienie rozrachunków rozliczonych, częściowo rozliczonych i nierozliczonych");
    QString t = QStringLiteral("Zestawienie rozrachunków");
    if (Flt.Rozliczone) t += QStringLiteral(" rozliczonych");
    if (Flt.Nierozliczone)
        t += Flt.Rozliczone ? QStringLiteral(" i nierozliczonych") : QStringLiteral(" nierozliczonych");
    if (Flt.Czesciowo)
        t += Flt.Rozliczone || Flt.Nierozliczone ? QStringLiteral(" i częściowo rozliczonych")
                                                 : QStringLiteral(" częściowo rozliczonych");
    return t;
}

// Wszystkie wins over the dates, even valid ones. Otherwise an invalid date means an open end: no
// Od and a valid Do give "od dowolnej do" and the day.
QString ZakresDatRozrach(bool Wszystkie, const QDate& Od, const QDate& Do)
{
    if (Wszystkie) return QStringLiteral("wszystkie");
    QString t = Od.isValid() ? QStringLiteral("od ") + sys::formatDate(Od) : QStringLiteral("od dowolnej");
    t += Do.isValid() ? QStringLiteral(" do ") + sys::formatDate(Do) : QStringLiteral(" do dowolnej");
    return t;
}

// Builds the bands and hangs closures on them that read Items while the report runs. The report
// keeps a plain pointer to Items, so the dataset must outlive the returned report. Nothing is read
// from the rows here; the amounts are picked row by row in the detail's beforePrint.
std::unique_ptr<report::Report> CreateRepRozrach(const TfltRozrach& Flt, bool Waluta, db::Dataset& Items)
{
    auto rep = std::make_unique<report::Report>();
    rep->title = QStringLiteral("Zestawienie rozrachunków");
    rep->dataset = &Items;
    SetReportDataSet(*rep, &Items);
    Band* header = rep->band(BandType::PageHeader);
    Band* detail = rep->band(BandType::Detail);
    Band* footer = rep->band(BandType::PageFooter);
    Band* summary = rep->band(BandType::Summary);
    // Shared, because the closures below outlive this function and must see one and the same
    // object. For that reason a new pass overwrites its contents and does not replace the pointer.
    auto pass = std::make_shared<Pass>();
    auto sums = std::make_shared<report::CarriedSums>(2);

    // The box height is half the point size: 4 for the usual 8 points, 6 for the 12-point title.
    // The returned label lets the caller set the alignment afterwards.
    const auto label = [](Band* band, const QString& name, const QString& caption, double x, double y,
                          double w, bool bold = false, double size = 8) {
        report::Label* l = band->addLabel(name, QRectF(x, y, w, size * 0.5), caption);
        l->font.pointSize = size;
        l->font.bold = bold;
        return l;
    };
    const auto expr = [](Band* band, const QString& name, double x, double y, double w,
                         std::function<QString()> f, HAlign align = HAlign::Left, double size = 8) {
        report::ExprText* e = band->addExpression(name, QRectF(x, y, w, size * 0.5), std::move(f));
        e->font.pointSize = size;
        e->alignment = align;
        return e;
    };

    // ---- page header ------------------------------------------------------------------
    QString adres;
    if (ZoFirm) FormatFirmAdres(*ZoFirm, adres);
    // The two-character breaks stand before the single "\n" in the pattern. With "\n" first, a
    // "\n\r" pair would leave a stray "\r" at the start of the next line.
    const QStringList adresLines = adres.split(QRegularExpression(QStringLiteral("\r\n|\n\r|\n")));
    double y = 0;
    label(header, QStringLiteral("qrlFirma"), ZoFirm ? ZoFirm->NazwaPelna : QString(), 0, y, 120, true, 9);
    label(header, QStringLiteral("qrlRok"), QStringLiteral("Rok obrachunkowy : ") + CurrentRok.Rok, 130, y,
          60)
        ->alignment = HAlign::Right;
    y += 4.5;
    // Two address lines are printed whatever the address holds: value(i) gives an empty text for
    // an absent line, and a third line is not shown.
    for (int i = 0; i < 2; ++i, y += 4)
        label(header, QStringLiteral("qrlAdres%1").arg(i + 1), adresLines.value(i), 0, y, 120);
    y += 2;
    label(header, QStringLiteral("qrlTytul"), TytulZestawieniaRozrach(Flt), 0, y, kWidth, true, 12)
        ->alignment = HAlign::Center;
    y += 7;
    // An account in the filter takes precedence over a contractor. KontrahentId -1 means that no
    // contractor was chosen, so without an account the line reads "[wszystkie konta]".
    QString konto;
    if (!Flt.Konto.isEmpty())
        konto = QStringLiteral("Na koncie: ") + Flt.Konto + QStringLiteral("  ") + Flt.KontoNazwa;
    else if (Flt.KontrahentId == -1)
        konto = QStringLiteral("Na koncie: [wszystkie konta]");
    else
        konto = QStringLiteral("Kontrahent: ") + Flt.Kontrahent;
    label(header, QStringLiteral("qrlKonto"), konto, 0, y, kWidth);
    y += 4;
    label(header, QStringLiteral("qrlDatyKs"),
          QStringLiteral("Daty księgowania : ") +
              ZakresDatRozrach(Flt.WszystkieDatyKs, Flt.DataKsOd, Flt.DataKsDo),
          0, y, 95);
    // The filter's currency is named only when the amounts are printed in it; otherwise the
    // heading says PLN even if the filter holds another currency.
    label(header, QStringLiteral("qrlWaluta"),
          QStringLiteral("Waluta : ") + (Waluta ? Flt.Waluta : QStringLiteral("PLN")), 130, y, 60)
        ->alignment = HAlign::Right;
    y += 4;
    label(header, QStringLiteral("qrlDatyPlat"),
          QStringLiteral("Daty płatności : ") +
              ZakresDatRozrach(Flt.WszystkieDatyPlat, Flt.DataPlatOd, Flt.DataPlatDo),
          0, y, 95);
    y += 5;
    QString opisy;
    ReadUserData(QStringLiteral("OPISYROZRACH"), opisy);
    // Read once while the report is built, then used for both the column title and the detail
    // text, so the two agree for the life of the report. Anything but "T" selects account names.
    const bool opis = opisy == QLatin1String("T");
    struct Col
    {
        const char* name;
        QString title;
        double x, w;
        HAlign align;
    };
    // The x and w values are repeated as numbers in the detail expressions and in the sums cells
    // of the footer. Moving a column means changing it in these places together, for example "Nal"
    // at 78 with width 26.
    const Col cols[] = {
        {"Nr", QStringLiteral("Nr"), 0, 12, HAlign::Left},
        {"NumerDow", QStringLiteral("Numer dowodu"), 12, 30, HAlign::Left},
        {"DataDow", QStringLiteral("Data dow."), 42, 18, HAlign::Left},
        {"DataKs", QStringLiteral("Data księg."), 60, 18, HAlign::Left},
        {"Nal", QStringLiteral("Należności"), 78, 26, HAlign::Right},
        {"Zob", QStringLiteral("Zobowiązania"), 104, 26, HAlign::Right},
        {"DataPlat", QStringLiteral("Data płatn."), 131, 18, HAlign::Left},
        {"Opis", opis ? QStringLiteral("Opis") : QStringLiteral("Nazwa konta"), 149, 35, HAlign::Left},
        {"C", QStringLiteral("C"), 185, 5, HAlign::Center}};
    header->addShape(QStringLiteral("qrsNaglowek"), QRectF(0, y, kWidth, 0.4),
                     report::Shape::Kind::HorizontalLine);
    for (const Col& c : cols)
        label(header, QStringLiteral("qrlKol") + QLatin1String(c.name), c.title, c.x, y + 1, c.w, true)
            ->alignment = c.align;
    header->addShape(QStringLiteral("qrsNaglowek2"), QRectF(0, y + 5.5, kWidth, 0.4),
                     report::Shape::Kind::HorizontalLine);
    // By now y is 34.5 (4.5 + 8 + 2 + 7 + 4 + 4 + 5), so the band is 41 high and ends just below
    // the second rule at 40.
    header->height = y + 6.5;

    // ---- detail -------------------------------------------------------------------------
    // Stored open amounts unless the filter computes the state as of a day.
    const bool stan = Flt.TrybStanu();
    db::Dataset* items = &Items;
    const auto field = [items](const char* name) -> db::Field& {
        return items->fieldByName(QLatin1String(name));
    };
    // Runs ahead of the row's expressions and picks its single amount. STRONA "W" goes to the
    // receivables, any other value to the payables. In the state mode a "W" row in currency reads
    // CALCNALWAL, and other rows then read CALCZOBWAL; outside it both sides read KWOTAWALROZL.
    detail->beforePrint = [=](bool&) {
        const bool w = field("STRONA").asString() == QLatin1String("W");
        double amount;
        if (stan)
            amount = field(w ? (Waluta ? "CALCNALWAL" : "CALCNAL") : (Waluta ? "CALCZOBWAL" : "CALCZOB"))
                         .asDouble();
        else
            amount = field(Waluta ? "KWOTAWALROZL" : "KWOTAROZL").asDouble();
        // The opposite side is set to zero, not left alone, since afterPrint adds both columns and
        // would otherwise count the previous row's amount again.
        pass->nal = w ? amount : 0;
        pass->zob = w ? 0 : amount;
    };
    // Counted once the row stands on its page: a row that moves on counts there.
    detail->afterPrint = [=](bool printed) {
        if (!printed) return;
        sums->add(kNal, pass->nal);
        sums->add(kZob, pass->zob);
    };
    expr(detail, QStringLiteral("qrdNr"), 0, 0.5, 12, [=] { return field("ID").asString(); });
    expr(detail, QStringLiteral("qrdNumerDow"), 12, 0.5, 30, [=] { return field("NUMERDOW").asString(); });
    expr(detail, QStringLiteral("qrdDataDow"), 42, 0.5, 18, [=] { return dateText(field("DATADOW")); });
    expr(detail, QStringLiteral("qrdDataKs"), 60, 0.5, 18, [=] { return dateText(field("DATAKS")); });
    // The test is on STRONA, not on the amount: a "W" row with nothing open still shows a zero
    // here, while a row of the other side leaves the column blank.
    expr(
        detail, QStringLiteral("qrdNal"), 78, 0.5, 26,
        [=] { return field("STRONA").asString() == QLatin1String("W") ? total(pass->nal) : QString(); },
        HAlign::Right);
    expr(
        detail, QStringLiteral("qrdZob"), 104, 0.5, 26,
        [=] { return field("STRONA").asString() == QLatin1String("W") ? QString() : total(pass->zob); },
        HAlign::Right);
    expr(detail, QStringLiteral("qrdDataPlat"), 131, 0.5, 18,
         [=] { return dateText(field("DATAPLATNOSCI")); });
    report::ExprText* opisKolumna = expr(detail, QStringLiteral("qrdOpis"), 149, 0.5, 35, [=] {
        if (opis) return field("OPIS").asString();
        const QString numer = field("KONTO").asString();
        // Rows of one account share a single lookup per pass. The iterator is used before the
        // insert below, which could invalidate it.
        auto it = pass->nazwyKont.constFind(numer);
        if (it != pass->nazwyKont.constEnd()) return *it;
        TKontoRec konto;
        // Without the data module the name stays as TKontoRec starts it, and that value is cached
        // as well.
        if (DM) ReadDekretKonto(numer, konto);
        pass->nazwyKont.insert(numer, konto.NAZWA);
        return konto.NAZWA;
    });
    // A long account name or description wraps inside its column and the row grows,
    // instead of running over the "C" column and the right margin.
    opisKolumna->wordWrap = true;
    opisKolumna->autoStretch = true;
    // Something of the item is settled, by its stored amounts.
    expr(
        detail, QStringLiteral("qrdC"), 185, 0.5, 5,
        [=] {
            // The open amount is compared with the full one: 100.00 with 40.00 still open gives a
            // tick, 100.00 with 100.00 open gives none. The state day plays no part, so a tick can
            // stand beside an amount computed for an earlier day.
            const bool settled = Waluta ? field("KWOTAWAL").asDouble() != field("KWOTAWALROZL").asDouble()
                                        : field("KWOTA").asDouble() != field("KWOTAROZL").asDouble();
            return settled ? QStringLiteral("\u2713") : QString();
        },
        HAlign::Center);
    detail->height = 5;

    // ---- page footer ------------------------------------------------------------------------
    footer->addShape(QStringLiteral("qrsStopka0"), QRectF(0, 0.5, kWidth, 0.4),
                     report::Shape::Kind::HorizontalLine);
    const char* const names[] = {"Przen", "Strona", "Razem", "Saldo"};
    report::SumsLayout layout;
    layout.lines = {
        {report::SumLine::Carried, QStringLiteral("Z przeniesienia :"), QStringLiteral("qrlPrzen"), {}},
        {report::SumLine::Page, QStringLiteral("Suma strony :"), QStringLiteral("qrlStrona"), {}},
        {report::SumLine::Running, QStringLiteral("Razem :"), QStringLiteral("qrlRazem"), {}},
        {report::SumLine::Running, QStringLiteral("Saldo rozrachunków"), QStringLiteral("qrlSaldo"),
         [](const report::CarriedSums& s, int) {
             // Subtracted in long double and rounded to two places, so that binary remainders do
             // not show. Running totals of 1000.00 and 250.50 give 749.50; a negative result means
             // the payables are larger.
             return double(RoundToDecimals(2, (long double)s.running(kNal) - s.running(kZob)));
         }}};
    layout.top = 1.5;
    layout.pitch = 4.2;
    layout.height = 4;
    layout.captionX = 40;
    layout.captionWidth = 37;
    layout.fontSize = 8;
    layout.cellName = [names](int line, int column) -> QString {
        const QString side = column == kNal ? QStringLiteral("Nal") : QStringLiteral("Zob");
        return QStringLiteral("qrx") + QLatin1String(names[line]) + side;
    };
    layout.format = [](int, double v) { return total(v); };
    // The balance is one figure, under the receivables.
    report::SumsLayout amounts = layout;
    // The layout is split in two because the sums have two cells per line and the balance has one.
    // Both parts are fed by the same sums object.
    amounts.lines.removeLast();
    amounts.cells = {{kNal, 78, 26}, {kZob, 104, 26}};
    report::addSums(*footer, sums, amounts);
    report::SumsLayout saldo = layout;
    saldo.lines = {layout.lines.last()};
    // Three lines down from the top, 1.5 + 3 * 4.2 = 14.1, which puts the balance where the fourth
    // line of the full layout would be.
    saldo.top = layout.top + 3 * layout.pitch;
    // The balance has one cell, so its name needs neither the line nor the column.
    saldo.cellName = [](int, int) { return QStringLiteral("qrxSaldo"); };
    saldo.cells = {{kNal, 78, 26}};
    report::addSums(*footer, sums, saldo);
    // Just under the balance line: 14.1 + 5 = 19.1. The print date, version and page number follow
    // at 20.1, the page caption 4 lower, and the band ends at 29.1.
    double fy = layout.top + 3 * layout.pitch + 5;
    footer->addShape(QStringLiteral("qrsStopka"), QRectF(0, fy, kWidth, 0.4),
                     report::Shape::Kind::HorizontalLine);
    fy += 1;
    report::SysData* druk = footer->addSysData(QStringLiteral("qrsDruk"), QRectF(0, fy, 70, 4),
                                               report::SysData::Kind::DateTime, QStringLiteral("DRUK : "));
    druk->font.pointSize = 7;
    report::Label* wersja = label(footer, QStringLiteral("qrlWersja"), QString(), 70, fy, 70, false, 7);
    wersja->alignment = HAlign::Center;
    report::SysData* strona =
        footer->addSysData(QStringLiteral("qrsStrona"), QRectF(150, fy, 40, 4),
                           report::SysData::Kind::PageNumber, QStringLiteral("STRONA : "));
    strona->font.pointSize = 7;
    strona->alignment = HAlign::Right;
    // The caption is taken once per page, as the footer prints.
    auto caption = std::make_shared<QString>();
    expr(
        footer, QStringLiteral("qrlStrona"), 50, fy + 4, 90, [caption] { return *caption; }, HAlign::Center,
        7);
    footer->height = fy + 9;
    SetReportFooter(*rep);
    // The handler already on the footer is captured before it is replaced, and runs first. The
    // caption is stored here because the expression above may be evaluated more than once, while
    // takePageCaption() is meant to be called once per page.
    footer->beforePrint = [sums, caption, chained = footer->beforePrint](bool& print) {
        if (chained) chained(print);
        *caption = sums->takePageCaption();
    };
    summary->height = 0;
    // Clears the amounts and the cached account names at the start of a pass, so a second pass
    // reads the names afresh.
    rep->beforePrint = [pass] { *pass = Pass(); };
    // Comes after the handlers above are assigned: a plain assignment made later would overwrite
    // any handler this call puts on the report.
    report::hookCarriedSums(*rep, sums);
    return rep;
}

// Building happens under the progress box, showing after it. The inner block ends the box's life
// before the preview opens.
void PrintRozrachunki(const TfltRozrach& Flt, bool Waluta, db::Dataset& Items)
{
    std::unique_ptr<report::Report> rep;
    {
        TProgressBox box;
        box.Caption = QStringLiteral("Przygotowywanie wydruku");
        box.Max = 5;
        box.CanCancel = false;
        box.Show();
        box.StepIt();
        rep = CreateRepRozrach(Flt, Waluta, Items);
        box.StepIt();
        box.Close();
    }
    // The report walks through Items, the same table the window shows. Both guards therefore live
    // until PreviewOrPrint returns; being destroyed in reverse order, the one for the controls
    // goes first.
    db::KeepPosition keep(Items);
    db::ControlsDisabled quiet(Items);
    PreviewOrPrint(std::move(rep));
}
