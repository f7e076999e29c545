// The graphical turnover and balance printouts; see repObrotySalda.h.
#include "ledger/windows/repObrotySalda.h"

#include "app/DateUtils.h"
#include "app/GlobalRoutines.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "app/windows/WindowRoutines.h"
#include "platform/calc/BitSelect.h"
#include "platform/db/Dataset.h"
#include "platform/db/DatasetGuards.h"
#include "platform/report/CarriedSums.h"
#include "platform/report/Report.h"
#include "platform/sys/Format.h"
#include "platform/sys/Rounding.h"
#include "services/MessageBoxes.h"
#include "ui/ProgressBox.h"
#include "ui/prnPrev.h"

#include <QRegularExpression>
#include <array>
#include <vector>

namespace {

using report::Band;
using report::BandType;
using report::HAlign;

// Mask of the amounts in the table's rows; the totals are formatted with kTotalMask.
const QString kRowMask = QStringLiteral("### ### ### ### ##0.00");
const QString kTotalMask = QStringLiteral("### ### ### ##0.00");
// Stands in the header of the chosen-accounts lists for a filter that was left empty.
const QString kNone = QStringLiteral("----------");
constexpr double kWidth = 190; // mm between the margins of an A4 portrait page

// The shared format of the page sums and the summary. Trimming removes the blanks around the
// number, so right-aligned cells line up at their edge.
QString total(double value)
{
    return sys::formatFloat(kTotalMask, value).trimmed();
}

// NetOffAmounts works in place on the by-value parameters, so the caller's running totals are not
// changed.
std::pair<double, double> netted(double wn, double ma)
{
    NetOffAmounts(wn, ma);
    return {wn, ma};
}

// One pass over the table: its page sums (rounded, or kept exact as the stored
// balances add up) and where the page's rows stand.
struct Pass
{
    // columns is the number of sums kept, 2 for the balance lists and 8 for the four column
    // groups; callbacks must add and read with indexes below it.
    Pass(int columns, bool rounded)
        : sums(std::make_shared<report::CarriedSums>(columns, rounded ? 2 : report::CarriedSums::kExact))
    {
    }
    std::shared_ptr<report::CarriedSums> sums;
    QString pageCaption;
    // Rows printed so far on the current page. Only the balance layouts count them, to find where
    // the table has to be closed.
    int rowCounter = 0;
    TBitSelect topLevel; // full and short lists: the printed rows whose parent is not printed
};

// A row without a parent, marked by IDPARENT -1, is a synthetic account. The answer is for the row
// on which the table stands at the time of the call.
bool isSynthetic(db::Dataset& t)
{
    return t.fieldByName(QStringLiteral("IDPARENT")).asInt() == -1;
}

// The printout being built, with the frame every layout shares.
class Builder
{
public:
    // Creates the bands and fills the page header as far as it is the same in every layout,
    // leaving y at 21.5 for the layout's own lines. The report keeps a pointer to the table, so
    // the table must outlive it.
    Builder(const QString& title, bool postedOnly, db::Dataset& table, int columns, bool rounded)
        : rep(std::make_unique<report::Report>()), table(table),
          pass(std::make_shared<Pass>(columns, rounded))
    {
        rep->title = title;
        rep->dataset = &table;
        SetReportDataSet(*rep, &table);
        header = rep->band(BandType::PageHeader);
        footer = rep->band(BandType::PageFooter);
        detail = rep->band(BandType::Detail);
        summary = rep->band(BandType::Summary);

        QString adres;
        if (ZoFirm) FormatFirmAdres(*ZoFirm, adres);
        // The two-character line ends are tried first, so "\r\n" splits once and does not leave an
        // empty line between.
        const QStringList adresLines = adres.split(QRegularExpression(QStringLiteral("\r\n|\n\r|\n")));
        label(header, "qrlFirma", ZoFirm ? ZoFirm->NazwaPelna : QString(), 0, y, 120, true);
        label(header, "qrlRok", QStringLiteral("Rok obrachunkowy : ") + CurrentRok.Rok, 130, y, 60)
            ->alignment = HAlign::Right;
        y += 4.5;
        for (int i = 0; i < 2; ++i) {
            // value(i) gives an empty string when the address has fewer than two lines; a third
            // line would not be printed.
            label(header, i ? "qrlAdres2" : "qrlAdres1", adresLines.value(i), 0, y, 120);
            y += 4;
        }
        y += 2;
        report::Label* t = label(header, "qrlTytul", title, 0, y, kWidth, true, 13);
        t->alignment = HAlign::Center;
        y += 7;
        report::Label* zaks = label(header, "qrlZaks",
                                    postedOnly ? QStringLiteral("Wyłącznie dokumenty zaksięgowane")
                                               : QStringLiteral("Wszystkie dokumenty"),
                                    110, y, 80);
        zaks->font.italic = true;
        zaks->alignment = HAlign::Right;

        // Every pass starts from zero on its first page.
        std::shared_ptr<Pass> p = pass;
        rep->beforePrint = [p] { p->rowCounter = 0; };
        rep->onStartPage = [p](int) { p->rowCounter = 0; };
        // Called after the two assignments above, because assigning later would overwrite a
        // handler already set there.
        report::hookCarriedSums(*rep, pass->sums);
    }

    report::Label* label(Band* band, const char* name, const QString& caption, double x, double top, double w,
                         bool bold = false, double size = 9)
    {
        // The height follows the font: 9 points give 4.5 mm, the same as the fixed height in expr
        // and field, and 13 points give 6.5 mm.
        report::Label* l = band->addLabel(QString::fromLatin1(name), QRectF(x, top, w, size * 0.5), caption);
        l->font.pointSize = size;
        l->font.bold = bold;
        return l;
    }
    // Takes a function instead of a text, for values that are not known while the report is being
    // built, such as running totals.
    report::ExprText* expr(Band* band, const QString& name, double x, double top, double w,
                           std::function<QString()> text, HAlign align = HAlign::Right, bool bold = false)
    {
        report::ExprText* e = band->addExpression(name, QRectF(x, top, w, 4.5), std::move(text));
        e->font.pointSize = 9;
        e->font.bold = bold;
        e->alignment = align;
        return e;
    }
    // Binds a column of the table by name. With amount set, the value is formatted with kRowMask
    // and aligned right; otherwise it stays plain text.
    report::DBText* field(Band* band, const char* fieldName, double x, double top, double w, bool amount)
    {
        report::DBText* f = band->addField(QStringLiteral("qrd") + QString::fromLatin1(fieldName),
                                           QRectF(x, top, w, 4.5), QString::fromLatin1(fieldName));
        f->font.pointSize = 9;
        if (amount) {
            f->mask = kRowMask;
            f->alignment = HAlign::Right;
        }
        return f;
    }
    void line(Band* band, const char* name, double top)
    {
        band->addShape(QString::fromLatin1(name), QRectF(0, top, kWidth, 0.4),
                       report::Shape::Kind::HorizontalLine);
    }

    // The page footer's closing lines: date of printing, the program, the page's
    // place in the run and its number.
    void footerLines(double top)
    {
        line(footer, "qrsStopka", top);
        top += 1;
        report::SysData* druk =
            footer->addSysData(QStringLiteral("qrsDruk"), QRectF(0, top, 70, 4),
                               report::SysData::Kind::DateTime, QStringLiteral("DRUK : "));
        druk->font.pointSize = 8;
        report::Label* wersja = label(footer, "qrlWersja", QString(), 70, top, 70, false, 8);
        wersja->alignment = HAlign::Center;
        report::SysData* strona =
            footer->addSysData(QStringLiteral("qrsStrona"), QRectF(150, top, 40, 4),
                               report::SysData::Kind::PageNumber, QStringLiteral("STRONA : "));
        strona->font.pointSize = 8;
        strona->alignment = HAlign::Right;
        std::shared_ptr<Pass> p = pass;
        report::ExprText* caption = expr(
            footer, QStringLiteral("qrlStrona"), 50, top + 4, 90, [p] { return p->pageCaption; },
            HAlign::Center);
        caption->font.pointSize = 8;
        // The caption starts at top + 4 and is 4.5 high, so 9 leaves half a millimetre below it.
        // The balance footer, called with 20.5, becomes 30.5 high.
        footer->height = top + 9;
        SetReportFooter(*rep);
        // The handler present after SetReportFooter is copied into chained before being replaced,
        // and still runs first. The page caption is taken here, before the footer's own items
        // print, so that qrlStrona reads the text of this page.
        footer->beforePrint = [p, chained = footer->beforePrint](bool& print) {
            if (chained) chained(print);
            p->pageCaption = p->sums->takePageCaption();
        };
    }

    std::unique_ptr<report::Report> rep;
    db::Dataset& table;
    std::shared_ptr<Pass> pass;
    Band* header;
    Band* footer;
    Band* detail;
    Band* summary;
    double y = 0; // the page header's next line
};

// ---- month-end balances and the short list: number, name, two balances ----------------

// The footer box of the two-balance layouts: carried, page and running totals and
// the net of the running ones.
void balanceFooter(Builder& b)
{
    b.footer->addShape(QStringLiteral("qrsRamka"), QRectF(70, 0.5, 120, 19), report::Shape::Kind::Rectangle);
    report::SumsLayout layout;
    layout.lines = {
        {report::SumLine::Carried, QStringLiteral("Z przeniesienia"), QStringLiteral("qrlStopka0"), {}},
        {report::SumLine::Page, QStringLiteral("Suma strony"), QStringLiteral("qrlStopka1"), {}},
        {report::SumLine::Running, QStringLiteral("Suma sald"), QStringLiteral("qrlStopka2"), {}},
        {report::SumLine::Running, QStringLiteral("PER SALDO"), QStringLiteral("qrlStopka3"),
         [](const report::CarriedSums& s, int side) {
             const auto [wn, ma] = netted(s.running(0), s.running(1));
             return side ? ma : wn;
         }}};
    // Index of the sum, left edge and width of each cell.
    layout.cells = {{0, 122, 27}, {1, 157, 27}};
    layout.top = 1.5;
    layout.pitch = 4.3;
    layout.height = 4.5;
    layout.captionX = 72;
    layout.captionWidth = 48;
    layout.fontSize = 9;
    layout.cellName = [](int line, int side) {
        return QStringLiteral("qrxSuma%1%2")
            .arg(line)
            .arg(side ? QStringLiteral("Ma") : QStringLiteral("Wn"));
    };
    layout.format = [](int, double v) { return total(v); };
    report::addSums(*b.footer, b.pass->sums, layout);
    // The side marks stand half a millimetre to the right of their cells, on the same lines: with
    // top 1.5 and pitch 4.3 these are 1.5, 5.8, 10.1 and 14.4, all inside the 19 mm frame.
    for (int line = 0; line < 4; ++line)
        for (int side = 0; side < 2; ++side)
            b.label(b.footer, side ? "qrlMa" : "qrlWn", side ? QStringLiteral("Ma") : QStringLiteral("Wn"),
                    (side ? 157 : 122) + 27.5, layout.top + line * layout.pitch, 5);
    b.footerLines(20.5);
}

// Columns, rows and footer of the layouts that show balances only; ruleAt is the
// row after which a page's table is closed when a synthetic row follows.
void balanceColumns(Builder& b, int ruleAt, const std::function<bool()>& counts)
{
    Band* head = b.rep->band(BandType::ColumnHeader);
    head->height = 6;
    b.line(head, "qrsNaglowekGora", 0);
    b.label(head, "qrlNumer", QStringLiteral("Numer konta"), 0, 1, 35, true);
    b.label(head, "qrlNazwa", QStringLiteral("Nazwa konta"), 36, 1, 82, true);
    b.label(head, "qrlWinien", QStringLiteral("Saldo Winien"), 119, 1, 35, true)->alignment = HAlign::Right;
    b.label(head, "qrlMaKol", QStringLiteral("Saldo Ma"), 155, 1, 35, true)->alignment = HAlign::Right;
    b.line(head, "qrsNaglowekDol", 5.5);

    Band* d = b.detail;
    d->height = 5;
    report::Shape* above = d->addShape(QStringLiteral("qrsSyntetyczne"), QRectF(0, 0, kWidth, 0.4),
                                       report::Shape::Kind::HorizontalLine);
    report::Shape* below = d->addShape(QStringLiteral("qrsZamkniecie"), QRectF(0, 4.6, kWidth, 0.4),
                                       report::Shape::Kind::HorizontalLine);
    // The fields are kept in a list because their font is switched again for each row.
    std::vector<report::DBText*> fields = {
        b.field(d, "NUMER", 0, 0.4, 35, false), b.field(d, "NAZWA", 36, 0.4, 82, false),
        b.field(d, "SALDONARWN", 119, 0.4, 35, true), b.field(d, "SALDONARMA", 155, 0.4, 35, true)};
    std::shared_ptr<Pass> p = b.pass;
    db::Dataset* t = &b.table;
    // Sets the look of the row about to be printed. Both rules and the bold font are set every
    // time, on or off, since the same objects serve all rows and would otherwise keep the state of
    // the previous one.
    d->beforePrint = [p, t, fields, above, below, ruleAt](bool&) {
        const bool synt = isSynthetic(*t);
        for (report::DBText* f : fields)
            f->font.bold = synt;
        above->enabled = synt;
        // The table is closed under a page's last row when a synthetic row comes next.
        bool close = false;
        // The counter does not yet include this row, hence the + 1: with ruleAt 47 the test first
        // holds when 46 rows are already printed.
        if (p->rowCounter + 1 >= ruleAt) {
            const int next = t->currentRow() + 1;
            const int column = t->fieldByName(QStringLiteral("IDPARENT")).index();
            // Looks at the following record by index, without moving the table in the middle of
            // printing. The bound comes first, so nothing is read past the last record.
            close = next < t->recordCount() && t->valueAt(next, column).toInt() == -1;
        }
        below->enabled = close;
    };
    // A row that was not printed neither takes a place on the page nor enters the sums.
    d->afterPrint = [p, t, counts, ruleAt](bool printed) {
        if (!printed) return;
        // Counted before the test of counts, because a row left out of the sums still takes up
        // space on the page.
        if (++p->rowCounter >= ruleAt) p->rowCounter = 0;
        if (!counts()) return;
        p->sums->add(0, t->fieldByName(QStringLiteral("SALDONARWN")).asDouble());
        p->sums->add(1, t->fieldByName(QStringLiteral("SALDONARMA")).asDouble());
    };
    b.summary->height = 2;
    b.line(b.summary, "qrsKoniec", 0.5);
    balanceFooter(b);
}

// ---- the monthly synthetic list and the full list: four column groups -------------------

const char* const kGroupFields[8] = {"OBROTYWN",  "OBROTYMA",  "OBROTYNARWN", "OBROTYNARMA",
                                     "BOSALDOWN", "BOSALDOMA", "SALDONARWN",  "SALDONARMA"};
// Columns stand 24 apart and are 22 wide, which leaves a gap of 2; the last one ends at 168 + 22 =
// 190, the full width.
constexpr double kGroupX[8] = {0, 24, 48, 72, 96, 120, 144, 168};
constexpr double kGroupW = 22;

// Lays out the wide lists: sums carried forward in the column header, two-line rows, running
// totals in the footer and a closing summary. fullSummary selects the wording and the balances of
// that summary.
void groupColumns(Builder& b, const std::function<bool()>& counts, bool fullSummary)
{
    std::shared_ptr<Pass> p = b.pass;
    Band* head = b.rep->band(BandType::ColumnHeader);
    b.line(head, "qrsNaglowekGora", 0);
    const char* groups[] = {"Obroty wybranego okresu", "Obroty narastająco", "B.O.", "Saldo narastająco"};
    for (int g = 0; g < 4; ++g) {
        // The array from toLatin1 lives until the end of the statement, long enough for label to
        // make its own string. The title spans both columns and the gap between them: 2 * 22 + 2.
        b.label(head, QStringLiteral("qrlGrupa%1").arg(g).toLatin1().constData(),
                QString::fromUtf8(groups[g]), kGroupX[g * 2], 1, kGroupW * 2 + 2, true)
            ->alignment = HAlign::Center;
        b.label(head, "qrlWinien", QStringLiteral("Winien"), kGroupX[g * 2], 5.5, kGroupW)->alignment =
            HAlign::Right;
        b.label(head, "qrlMa", QStringLiteral("Ma"), kGroupX[g * 2 + 1], 5.5, kGroupW)->alignment =
            HAlign::Right;
    }
    b.line(head, "qrsNaglowekDol", 10.5);
    b.label(head, "qrlZPrzeniesienia", QStringLiteral("Z Przeniesienia"), 0, 11.5, 60, true);
    // The carried sums stand in the header, above the rows of the page, in the same columns as the
    // amounts.
    report::SumsLayout carried;
    carried.lines = {{report::SumLine::Carried, {}, {}, {}}};
    for (int i = 0; i < 8; ++i)
        carried.cells.append({i, kGroupX[i], kGroupW});
    carried.top = 16;
    carried.height = 4.5;
    carried.fontSize = 9;
    carried.cellName = [](int, int i) { return QStringLiteral("qrxPrzen%1").arg(i); };
    carried.format = [](int, double v) { return total(v); };
    report::addSums(*head, p->sums, carried);
    b.line(head, "qrsPrzeniesienie", 21);
    head->height = 22;

    // Two lines per account: number and name on top, the eight amounts below at 5, in a smaller
    // font to fit columns of 22 mm.
    Band* d = b.detail;
    d->height = 10;
    b.field(d, "NUMER", 0, 0.5, 40, false)->font.bold = true;
    b.field(d, "NAZWA", 42, 0.5, 148, false)->font.bold = true;
    for (int i = 0; i < 8; ++i)
        b.field(d, kGroupFields[i], kGroupX[i], 5, kGroupW, true)->font.pointSize = 7.5;
    db::Dataset* t = &b.table;
    // The amounts are added after printing, so the sums hold just the rows already on paper, and
    // of those the ones that count.
    d->afterPrint = [p, t, counts](bool printed) {
        if (!printed || !counts()) return;
        for (int i = 0; i < 8; ++i)
            p->sums->add(i, t->fieldByName(QString::fromLatin1(kGroupFields[i])).asDouble());
    };

    b.line(b.footer, "qrsRazem", 0);
    b.label(b.footer, "qrlRazem", QStringLiteral("Razem"), 0, 1, 30, true);
    // Copied from the header's layout, so the totals keep the same cells and number format; only
    // the kind of line, position, font and names differ.
    report::SumsLayout razem = carried;
    razem.lines = {{report::SumLine::Running, {}, {}, {}}};
    razem.top = 5.5;
    razem.fontSize = 7.5;
    razem.cellsBold = true;
    razem.cellName = [](int, int i) { return QStringLiteral("qrxRazem%1").arg(i); };
    report::addSums(*b.footer, p->sums, razem);
    b.footerLines(11);

    // The summary: opening balance, the period and the year to date, each netted.
    Band* s = b.summary;
    const double x[4] = {80, 108, 136, 164};
    const char* heads[] = {"Obroty WN:", "Obroty MA:", "Saldo WN:", "Saldo MA:"};
    b.line(s, "qrsPodsumowanie", 0.5);
    for (int i = 0; i < 4; ++i)
        b.label(s, "qrlPodsumNaglowek", QString::fromLatin1(heads[i]), x[i], 1.5, 26, true)->alignment =
            HAlign::Right;
    // values returns the four cells of a line together: Wn and Ma turnover, then Wn and Ma
    // balance. An empty string leaves a cell blank.
    struct Line
    {
        QString caption;
        std::function<std::array<QString, 4>()> values;
    };
    // Captures the shared Pass by value, and the line functions in turn copy run. They therefore
    // still work after this function and the Builder are gone.
    const auto run = [p](int i) { return p->sums->running(i); };
    const auto pair = [](std::pair<double, double> v) {
        return std::array<QString, 2>{total(v.first), total(v.second)};
    };
    std::vector<Line> lines;
    lines.push_back({QStringLiteral("Suma bilansu otwarcia :"), [run] {
                         // Opening balances are sums 4 and 5. They go under the balance headings,
                         // and the turnover cells stay blank.
                         return std::array<QString, 4>{QString(), QString(), total(run(4)), total(run(5))};
                     }});
    lines.push_back({QStringLiteral("PER SALDO :"), [run, pair] {
                         const auto n = pair(netted(run(4), run(5)));
                         return std::array<QString, 4>{QString(), QString(), n[0], n[1]};
                     }});
    lines.push_back({fullSummary ? QStringLiteral("Suma za wybrany okres / PER SALDO :")
                                 : QStringLiteral("Suma za wybrany okres :"),
                     [run, pair] {
                         // Sums 0 and 1 are the turnovers of the period: the first two cells show
                         // them as they are, the last two their net.
                         const auto n = pair(netted(run(0), run(1)));
                         return std::array<QString, 4>{total(run(0)), total(run(1)), n[0], n[1]};
                     }});
    // The monthly list nets the turnovers of the year; the full list shows the closing balances.
    const auto yearSaldo = [run, fullSummary] {
        // Sums 6 and 7 are returned as they are and netted only on the last line of the summary,
        // while 2 and 3 are netted here. The pair is spelled out so that both branches have the
        // same type.
        return fullSummary ? std::pair<double, double>{run(6), run(7)} : netted(run(2), run(3));
    };
    lines.push_back({QStringLiteral("Suma narastająco od początku roku :"), [run, pair, yearSaldo] {
                         const auto n = pair(yearSaldo());
                         return std::array<QString, 4>{total(run(2)), total(run(3)), n[0], n[1]};
                     }});
    lines.push_back({QStringLiteral("PER SALDO :"), [pair, yearSaldo] {
                         const auto v = yearSaldo();
                         const auto n = pair(netted(v.first, v.second));
                         return std::array<QString, 4>{QString(), QString(), n[0], n[1]};
                     }});
    double top = 6.5;
    // Five lines at 6.5, 11.3, 16.1, 20.9 and 25.7. After the loop top is 30.5, which gives the
    // band a height of 31.5.
    for (size_t l = 0; l < lines.size(); ++l, top += 4.8) {
        b.label(s, QStringLiteral("qrlPodsum%1").arg(l).toLatin1().constData(), lines[l].caption, 0, top, 78,
                true)
            ->alignment = HAlign::Right;
        for (int c = 0; c < 4; ++c) {
            // Copied for the callback, because lines is local and is gone when the summary prints.
            // Each of the four cells calls the function and picks its own element.
            auto values = lines[l].values;
            b.expr(s, QStringLiteral("qrxPodsum%1_%2").arg(l).arg(c), x[c], top, 26,
                   [values, c] { return values()[size_t(c)]; });
        }
    }
    s->height = top + 1;
}

// ---- header lines of the chosen-accounts lists --------------------------------------------

void chosenHeader(Builder& b, const TZestSaldArgs& a)
{
    Band* h = b.header;
    double y = b.y + 5;
    const auto text = [](const QString& s) { return s.isEmpty() ? kNone : s; };
    b.label(h, "qrlOkres",
            QStringLiteral("Okres od ") + sys::formatDate(a.DateFrom) + QStringLiteral(" do ") +
                sys::formatDate(a.DateTo),
            0, y, 100, true);
    // An empty currency is shown as PLN. Another currency is printed in bold so that it stands
    // out; the comparison ignores case, so "pln" stays regular.
    const QString waluta = a.Currency.isEmpty() ? QStringLiteral("PLN") : a.Currency;
    b.label(h, "qrlWalutaOpis", QStringLiteral("Waluta :"), 120, y, 20);
    b.label(h, "qrlWaluta", waluta, 141, y, 49,
            waluta.compare(QStringLiteral("PLN"), Qt::CaseInsensitive) != 0);
    y += 4.5;
    b.label(h, "qrlZakres",
            QStringLiteral("Od nr ") + text(a.AccountFrom) + QStringLiteral(" do nr ") + text(a.AccountTo), 0,
            y, 100);
    b.label(h, "qrlKartotekaOpis", QStringLiteral("Kartoteka :"), 120, y, 20);
    b.label(h, "qrlKartoteka", text(a.KartotekaText), 141, y, 49);
    y += 4.5;
    b.label(h, "qrlMaska", QStringLiteral("Maska numeru konta : ") + text(a.AccountMask), 0, y, 100);
    b.label(h, "qrlPozycjaOpis", QStringLiteral("Pozycja :"), 120, y, 20);
    b.label(h, "qrlPozycja",
            a.KartotekaPozNazwa == QStringLiteral("-") || a.KartotekaPozNazwa.isEmpty() ? kNone
                                                                                        : a.KartotekaPozNazwa,
            141, y, 49);
    y += 4.5;
    QString salda;
    // The case with both flags must come first, or one of the single tests would catch it and half
    // of the filter would go unmentioned.
    if (a.NonZeroBalanceOnly && a.NonZeroTurnoverOnly)
        salda = QStringLiteral("Wyłącznie konta o obrotach i saldach większych od zera");
    else if (a.NonZeroBalanceOnly)
        salda = QStringLiteral("Wyłącznie konta o saldach większych od zera");
    else if (a.NonZeroTurnoverOnly)
        salda = QStringLiteral("Wyłącznie konta o obrotach większych od zera");
    else
        salda = QStringLiteral("Konta o dowolnych obrotach o saldach");
    b.label(h, "qrlSalda", salda, 0, y, 118);
    b.label(h, "qrlNumerPozOpis", QStringLiteral("Numer pozycji :"), 120, y, 25);
    b.label(h, "qrlNumerPoz",
            a.KartotekaPozNumer == -1
                ? QStringLiteral("----")
                : QStringLiteral("%1").arg(a.KartotekaPozNumer, 4, 10, QLatin1Char('0')),
            146, y, 44);
    y += 4.5;
    b.label(h, "qrlPoziom",
            a.SyntheticOnly
                ? QStringLiteral("Wyłącznie syntetyczne")
                : QStringLiteral("Do ") + QString::number(a.Level) + QStringLiteral(" poziomu analityki"),
            0, y, 100);
    b.label(h, "qrlGrupaOpis", QStringLiteral("Grupa :"), 120, y, 20);
    b.label(h, "qrlGrupa", text(a.GrupaText), 141, y, 49);
    y += 4.5;
    // Indexed by KindFilter, so the order of the words must follow its values 0 to 4.
    static const char* kKinds[] = {"wszystkie", "bez pozabilansowych", "bilansowe", "wynikowe",
                                   "pozabilansowe"};
    b.label(h, "qrlRodzajOpis", QStringLiteral("Rodzaj kont :"), 0, y, 22);
    // A value above 4 falls back to the first word instead of reading past the array; the type is
    // unsigned, so there is no lower bound to test.
    b.label(h, "qrlRodzaj", QString::fromLatin1(kKinds[a.KindFilter <= 4 ? a.KindFilter : 0]), 23, y, 80);
    // The last line stands at 49, which makes the header 55 high.
    h->height = y + 6;
}

// "Miesiąc :" and the period, and what the monthly layouts add under it.
void monthHeader(Builder& b, const QString& period, const QString& second = QString())
{
    const double y = b.y + 5;
    b.label(b.header, "qrlMiesiacOpis", QStringLiteral("Miesiąc :"), 0, y, 18);
    b.label(b.header, "qrlMiesiac", period, 19, y, 100, true);
    if (!second.isEmpty()) b.label(b.header, "qrlSalda", second, 0, y + 4.5, 120);
    b.header->height = y + (second.isEmpty() ? 6 : 10.5);
}

// The top-most printed rows of a chosen-accounts list count.
std::function<bool()> topLevelRows(Builder& b)
{
    // The rows are marked once, while the printout is being built, and looked up by record number
    // as they print. The table's order must therefore not change in between. A row printed under
    // its printed parent adds nothing to the totals.
    SelectTopLevelRows(b.table, b.pass->topLevel);
    std::shared_ptr<Pass> p = b.pass;
    db::Dataset* t = &b.table;
    return [p, t] { return p->topLevel.GetSelected(t->recNo()); };
}

// The common steps of printing: the table keeps its row, its controls hear nothing meanwhile.
void print(db::Dataset& table, const std::function<std::unique_ptr<report::Report>()>& create)
{
    db::ControlsDisabled quiet(table);
    // Declared after quiet and so destroyed before it: the table is back on its row before its
    // controls are switched on again.
    db::KeepPosition keep(table);
    {
        // Building the printout (its captions, the rows that count) and preparing
        // it for the preview take a moment on a long list.
        TProgressBox progress;
        progress.Caption = QStringLiteral("Przygotowywanie wydruku");
        // Two steps: building the report with its margins, then handing it to the preview.
        progress.Max = 2;
        progress.Show();
        try {
            std::unique_ptr<report::Report> rep = create();
            SetReportMargins(*rep);
            progress.StepIt();
            // release gives up ownership, so the unique_ptr no longer deletes the report at the
            // end of the block.
            AddPreviewReport(rep.release(), true, true);
            progress.StepIt();
        } catch (const std::exception& e) {
            // The progress box is closed before the message, so that it does not stay open behind
            // it.
            progress.Close();
            ShowError(QString::fromUtf8(e.what()));
            return;
        }
        progress.Close();
    }
    // Comes after the progress box has closed but still within both guards, so the table is put
    // back on its row only when this call returns.
    PreviewOrPrint();
}

// Gathers the long parameter list into one struct, assigning by name. Neighbouring parameters
// share a type, and DateTo comes before DateFrom, so a swap in a call would compile without
// complaint.
TZestSaldArgs chosenArgs(const QString& AccountFrom, const QString& AccountTo, const QString& AccountMask,
                         bool PostedOnly, bool NonZeroTurnoverOnly, bool NonZeroBalanceOnly,
                         bool SyntheticOnly, uint8_t KindFilter, int Level, int KartotekaPozNumer,
                         const QString& KartotekaPozNazwa, const QString& KartotekaText,
                         const QString& GrupaText, const QString& Currency, const QDate& DateTo,
                         const QDate& DateFrom)
{
    TZestSaldArgs a;
    a.AccountFrom = AccountFrom;
    a.AccountTo = AccountTo;
    a.AccountMask = AccountMask;
    a.PostedOnly = PostedOnly;
    a.NonZeroTurnoverOnly = NonZeroTurnoverOnly;
    a.NonZeroBalanceOnly = NonZeroBalanceOnly;
    a.SyntheticOnly = SyntheticOnly;
    a.KindFilter = KindFilter;
    a.Level = Level;
    a.KartotekaPozNumer = KartotekaPozNumer;
    a.KartotekaPozNazwa = KartotekaPozNazwa;
    a.KartotekaText = KartotekaText;
    a.GrupaText = GrupaText;
    a.Currency = Currency;
    a.DateTo = DateTo;
    a.DateFrom = DateFrom;
    return a;
}

} // namespace

// The month's name and the year, separated by a space. Date should be valid, since QDate gives
// month 0 for an invalid one.
QString FormatMiesiacRok(const QDate& Date)
{
    return MonthName(Date.month()) + QLatin1Char(' ') + QString::number(Date.year());
}

// Prints all rows of the table but sums the synthetic ones alone, so analytic rows add nothing to
// the footer. The sums are kept exact.
std::unique_ptr<report::Report> CreateObrotySaldaRep(const QString& PeriodText, const QString& ClosedCaption,
                                                     bool PostedOnly, db::Dataset& Table,
                                                     bool NonZeroBalanceOnly)
{
    Builder b(QStringLiteral("Salda kont analitycznych na koniec miesiąca"), PostedOnly, Table, 2, false);
    monthHeader(b, PeriodText + QLatin1Char(' ') + ClosedCaption,
                NonZeroBalanceOnly ? QStringLiteral("Wyłącznie konta o saldach większych od zera")
                                   : QStringLiteral("Wszystkie konta"));
    db::Dataset* t = &Table;
    // The test runs for each printed row, when the table already stands on it; the lambda keeps a
    // pointer to the table and not to the Builder.
    balanceColumns(b, 47, [t] { return isSynthetic(*t); });
    // rep is a member of the local Builder, so it is not moved implicitly, and a unique_ptr cannot
    // be copied.
    return std::move(b.rep);
}

// Every printed row counts here, and the eight sums are rounded to two decimals, unlike in the
// other three lists. The summary takes its yearly balance from the turnovers to date.
std::unique_ptr<report::Report> CreateObrotySaldaSyntRep(const QString& PeriodText,
                                                         const QString& ClosedCaption, bool PostedOnly,
                                                         db::Dataset& Table)
{
    Builder b(QStringLiteral("Miesięczne obroty i salda kont syntetycznych"), PostedOnly, Table, 8, true);
    monthHeader(b, PeriodText + QLatin1Char(' ') + ClosedCaption);
    groupColumns(
        b, [] { return true; }, false);
    return std::move(b.rep);
}

// The wide layout for chosen accounts: exact sums over the top-most printed rows, and a summary
// that ends with the closing balances.
std::unique_ptr<report::Report> CreateObrotySaldaPelne(const TZestSaldArgs& Args, db::Dataset& Table)
{
    Builder b(QStringLiteral("Obroty i salda wybranych kont"), Args.PostedOnly, Table, 8, false);
    chosenHeader(b, Args);
    groupColumns(b, topLevelRows(b), true);
    return std::move(b.rep);
}

// The short form of the chosen-accounts list, with two exact sums. It shares its header and its
// rule for counting rows with the full list, and its columns and footer with the month-end
// balances.
std::unique_ptr<report::Report> CreateObrotySaldaSkrocone(const TZestSaldArgs& Args, db::Dataset& Table)
{
    Builder b(QStringLiteral("Salda wybranych kont"), Args.PostedOnly, Table, 2, false);
    chosenHeader(b, Args);
    balanceColumns(b, 46, topLevelRows(b));
    return std::move(b.rep);
}

void PrintObrotySalda(const QString& PeriodText, const QString& ClosedCaption, bool PostedOnly,
                      db::Dataset& Table, bool NonZeroBalanceOnly)
{
    // Capturing by reference is enough, because print calls the function before it returns and
    // does not keep it.
    print(Table, [&] {
        return CreateObrotySaldaRep(PeriodText, ClosedCaption, PostedOnly, Table, NonZeroBalanceOnly);
    });
}

void PrintObrotySaldaSynt(const QString& PeriodText, const QString& ClosedCaption, bool PostedOnly,
                          db::Dataset& Table)
{
    print(Table, [&] { return CreateObrotySaldaSyntRep(PeriodText, ClosedCaption, PostedOnly, Table); });
}

void PrintObrotySaldaPelne(const QString& AccountFrom, const QString& AccountTo, const QString& AccountMask,
                           db::Dataset& Table, bool PostedOnly, bool NonZeroTurnoverOnly,
                           bool NonZeroBalanceOnly, bool SyntheticOnly, uint8_t KindFilter, int Level,
                           int KartotekaPozNumer, const QString& KartotekaPozNazwa,
                           const QString& KartotekaText, const QString& GrupaText, const QString& Currency,
                           const QDate& DateTo, const QDate& DateFrom)
{
    // The arguments must follow the order of chosenArgs, which differs from this function's own:
    // Table is left out here and passed separately.
    const TZestSaldArgs a =
        chosenArgs(AccountFrom, AccountTo, AccountMask, PostedOnly, NonZeroTurnoverOnly, NonZeroBalanceOnly,
                   SyntheticOnly, KindFilter, Level, KartotekaPozNumer, KartotekaPozNazwa, KartotekaText,
                   GrupaText, Currency, DateTo, DateFrom);
    print(Table, [&] { return CreateObrotySaldaPelne(a, Table); });
}

void PrintObrotySaldaSkrocone(const QString& AccountFrom, const QString& AccountTo,
                              const QString& AccountMask, db::Dataset& Table, bool PostedOnly,
                              bool NonZeroTurnoverOnly, bool NonZeroBalanceOnly, bool SyntheticOnly,
                              uint8_t KindFilter, int Level, int KartotekaPozNumer,
                              const QString& KartotekaPozNazwa, const QString& KartotekaText,
                              const QString& GrupaText, const QString& Currency, const QDate& DateTo,
                              const QDate& DateFrom)
{
    const TZestSaldArgs a =
        chosenArgs(AccountFrom, AccountTo, AccountMask, PostedOnly, NonZeroTurnoverOnly, NonZeroBalanceOnly,
                   SyntheticOnly, KindFilter, Level, KartotekaPozNumer, KartotekaPozNazwa, KartotekaText,
                   GrupaText, Currency, DateTo, DateFrom);
    // a is read while the report is being built; the header's texts are made from it at that
    // point, so the printout does not need it later.
    print(Table, [&] { return CreateObrotySaldaSkrocone(a, Table); });
}
