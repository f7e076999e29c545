// The character-printer turnover and balance printouts; see txtObrotySalda.h.
#include "ledger/windows/txtObrotySalda.h"

#include "app/GlobalRoutines.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "app/windows/WindowRoutines.h"
#include "ledger/windows/frmTxtRep.h"
#include "platform/calc/BitSelect.h"
#include "platform/db/Dataset.h"
#include "platform/db/DatasetGuards.h"
#include "platform/sys/Format.h"

#include <vector>

namespace {

using report::TextAlign;
using report::TextBand;
using report::TextBandType;

// Lays out four turnover and balance lists for a character printer on lines of 132 columns. The
// base constructor writes the common header and creates one Pass, which the closures on the bands
// share. Each derived constructor adds its own rows, and balanceFooter serves the two lists with
// two sums while groupLayout serves the two with eight. During a run the detail band adds counted
// rows to the page sums, the footer shows them and then rolls them into the carried ones, and the
// start of the next run clears both. The print functions build a window on the stack and run it
// with the table's position kept.
const QString kRowMask = QStringLiteral("### ### ##0.00");
// This mask has 18 characters while the narrowest total cells have 15 columns, which is why
// total() trims its result.
const QString kTotalMask = QStringLiteral("### ### ### ##0.00");
const QString kNone = QStringLiteral("----------");
// The columns of the four column groups: Winien and Ma of each.
constexpr int kGroupColumn[8] = {1, 17, 34, 50, 67, 83, 100, 116};
// Even indexes are Wn and odd ones Ma. The same index picks the column in kGroupColumn, the slot
// in Pass and the numbers used in the closing summary, so the order here cannot change alone.
const char* const kGroupFields[8] = {"OBROTYWN",  "OBROTYMA",  "OBROTYNARWN", "OBROTYNARMA",
                                     "BOSALDOWN", "BOSALDOMA", "SALDONARWN",  "SALDONARMA"};

QString total(double value)
{
    return sys::formatFloat(kTotalMask, value).trimmed();
}

// Takes the amounts by value and returns the reworked pair, so the running totals passed in stay
// as they were.
std::pair<double, double> netted(double wn, double ma)
{
    NetOffAmounts(wn, ma);
    return {wn, ma};
}

// An IDPARENT of -1 marks a row with no parent. The month-end list sums just these rows, so the
// accounts listed beneath them are not added a second time.
bool isSynthetic(db::Dataset& t)
{
    return t.fieldByName(QStringLiteral("IDPARENT")).asInt() == -1;
}

// Several labels in one band may get the same name, as the four txlGrupa do, so a name finds a
// particular label only where it is unique. chosenHeader relies on that for txlZaks.
report::TextLabel* label(TextBand* band, const char* name, int column, int row, int width,
                         const QString& text, bool bold = false, TextAlign align = TextAlign::Left)
{
    report::TextLabel* l = band->addLabel(QString::fromLatin1(name), column, row, width, text);
    l->setBold(bold);
    l->alignment = align;
    return l;
}

// A caption that ends at a column.
report::TextLabel* rightTo(TextBand* band, const char* name, int lastColumn, int row, const QString& text)
{
    // The last column is exclusive: a caption of 19 characters with lastColumn 130 starts at 111
    // and fills 111 to 129. The text must not be longer than lastColumn, or the start turns
    // negative.
    const int width = int(text.size());
    return label(band, name, lastColumn - width, row, width, text);
}

// The element's name comes from the field's, and the row mask is set here; it has 14 characters,
// so the 15-column cells hold it with one to spare.
report::TextField* amount(TextBand* band, const char* field, int column, int row, int width)
{
    report::TextField* f = band->addField(QStringLiteral("txd") + QString::fromLatin1(field), column, row,
                                          width, QString::fromLatin1(field));
    f->mask = kRowMask;
    f->alignment = TextAlign::Right;
    return f;
}

} // namespace

// ---- the frame -----------------------------------------------------------------------------

struct TfrmTxtZestSaldBase::Pass
{
    // The number of columns is 2 or 8, and both vectors are indexed without a check, so the layout
    // that uses a Pass must match the count its constructor asked for.
    explicit Pass(int columns) : page(size_t(columns), 0.0), carried(size_t(columns), 0.0) {}
    // Sums of the counted rows on the page being printed; endPage empties them.
    std::vector<double> page;
    // Sums of the pages already closed. The current page is not in them until its footer has
    // printed.
    std::vector<double> carried;
    bool firstPage = true;
    bool lastPage = false;
    QString pageCaption;
    // The rows that count in the chosen-accounts lists, by record number. They are picked when the
    // window is built, and a new run does not clear them.
    TBitSelect topLevel;

    // Gives the same total before and after endPage: 300 carried and 50 on the page make 350, and
    // later 350 carried and 0 on the page.
    double running(int i) const { return carried[size_t(i)] + page[size_t(i)]; }
    void endPage()
    {
        for (size_t i = 0; i < page.size(); ++i) {
            carried[i] += page[i];
            page[i] = 0;
        }
    }
};

// Writes header rows 0 to 3 and installs the handlers common to the lists. Derived constructors
// run afterwards and go on with the same bands, so one that sets Report.beforePrint or the
// summary's afterPrint would replace the handler set here.
TfrmTxtZestSaldBase::TfrmTxtZestSaldBase(const QString& Title, bool PostedOnly, db::Dataset& Table,
                                         int Columns)
    : pass_(std::make_shared<Pass>(Columns)), table_(Table)
{
    Report.title = Title;
    Report.dataset = &Table;
    TextBand* header = Report.band(TextBandType::PageHeader);
    // Without a loaded firm the name and address lines print empty.
    label(header, "txlFirma", 0, 0, 100, ZoFirm ? ZoFirm->NazwaPelna : QString());
    label(header, "txlRokOpis", 108, 0, 18, QStringLiteral("Rok obrachunkowy:"));
    label(header, "txlRok", 126, 0, 6, CurrentRok.Rok);
    // The address without the flat, as the character layouts always had it.
    label(header, "txlAdres1", 0, 1, 60,
          ZoFirm ? ZoFirm->KodPocztowy + QLatin1Char(' ') + ZoFirm->Miejscowosc : QString());
    label(header, "txlAdres2", 0, 2, 60, ZoFirm ? UlicaDom(ZoFirm->Ulica, ZoFirm->Dom) : QString());
    rightTo(header, "txlZaks", 130, 3,
            PostedOnly ? QStringLiteral("Wyłącznie dokumenty zaksięgowane")
                       : QStringLiteral("Wszystkie dokumenty"));

    // The handlers hold the shared Pass and not the window itself.
    std::shared_ptr<Pass> p = pass_;
    // The same report can run more than once, so its sums and page flags start afresh here. The
    // page caption needs no reset, as the footer clears it before use, and the top-level selection
    // has to survive.
    Report.beforePrint = [p] {
        std::fill(p->page.begin(), p->page.end(), 0.0);
        std::fill(p->carried.begin(), p->carried.end(), 0.0);
        p->firstPage = true;
        p->lastPage = false;
    };
    TextBand* summary = Report.band(TextBandType::ReportFooter);
    summary->afterPrint = [p](bool printed) {
        // The footer's page caption reads this flag, so the flag affects only a footer printed
        // after the summary.
        if (printed) p->lastPage = true;
    };
}

TfrmTxtZestSaldBase::~TfrmTxtZestSaldBase() = default;

namespace {

// The footer's closing lines from row: printing date, the program, the page.
template <class PassT> void footerLines(TextBand* footer, const std::shared_ptr<PassT>& p, int row)
{
    // The block takes four rows from the given one and sets the footer's height to match, so it
    // has to be the last thing laid in the footer.
    footer->addRule(QStringLiteral("txrStopka"), 0, row, 132);
    footer->addSysData(QStringLiteral("txsDruk"), 0, row + 1, 40, report::TextSysData::Kind::DateTime,
                       QStringLiteral("Druk: "));
    label(footer, "txlWersja", 0, row + 2, 70, QStringLiteral("zomuqz, wersja ") + VersionText);
    label(footer, "txlStronaOpis", 102, row + 2, 7, QStringLiteral("Strona:"));
    footer->addSysData(QStringLiteral("txsStrona"), 110, row + 2, 6, report::TextSysData::Kind::PageNumber);
    footer->addExpression(QStringLiteral("txxStrona"), 72, row + 3, 40, [p] { return p->pageCaption; });
    footer->height = row + 4;
    // The caption is made just before the footer prints, when the page flags are known, and
    // txxStrona then shows it.
    footer->beforePrint = [p](bool&) {
        p->pageCaption.clear();
        GetPageCaption(p->firstPage, p->lastPage, p->pageCaption);
    };
    // The roll-over waits until the footer has printed, since its cells still read the page sums.
    // Done earlier, the page total would show zero and the carried line would already include this
    // page.
    footer->afterPrint = [p](bool) { p->endPage(); };
}

} // namespace

// ---- month-end balances and the short list -------------------------------------------------

namespace {

// The footer box: carried, page and running totals of Wn and Ma, and their net.
template <class PassT>
void balanceFooter(TextBand* footer, const std::shared_ptr<PassT>& p, bool boxed, int captionColumn,
                   int captionWidth, int wnColumn, int maColumn, int amountWidth)
{
    int row = 1;
    if (boxed) footer->addFrame(QStringLiteral("txrRamka"), 49, 1, 83, 7);
    const char* captions[] = {"Z przeniesienia", "Suma strony", "Suma sald", "PER SALDO"};
    // Row 5 is left empty to set the net balance apart from the three sums inside the frame.
    const int rows[] = {2, 3, 4, 6};
    for (int line = 0; line < 4; ++line) {
        row = boxed ? rows[line] : 1 + line;
        QString caption = QString::fromLatin1(captions[line]);
        if (!boxed) caption += QLatin1Char(':');
        label(footer, "txlStopka", captionColumn, row, captionWidth, caption, false, TextAlign::Right);
        for (int side = 0; side < 2; ++side) {
            // The function runs at print time and captures only its line and side. Side 0 is Wn
            // and side 1 is Ma, which is also their order in a two-column Pass.
            const auto value = [p, line, side] {
                switch (line) {
                case 0:
                    return total(p->carried[size_t(side)]);
                case 1:
                    return total(p->page[size_t(side)]);
                case 2:
                    return total(p->running(side));
                default: {
                    // The net is taken from the running totals, so each page's footer nets
                    // everything counted so far and not just its own page.
                    const auto [wn, ma] = netted(p->running(0), p->running(1));
                    return total(side ? ma : wn);
                }
                }
            };
            const int column = side ? maColumn : wnColumn;
            report::TextExpr* e =
                footer->addExpression(QStringLiteral("txxSuma%1%2")
                                          .arg(line)
                                          .arg(side ? QStringLiteral("Ma") : QStringLiteral("Wn")),
                                      column, row, amountWidth, value);
            e->alignment = TextAlign::Right;
            // The side's mark follows one column after the amount: for 16 columns starting at 92
            // it stands at 109.
            label(footer, side ? "txlMa" : "txlWn", column + amountWidth + 1, row, 2,
                  side ? QStringLiteral("Ma") : QStringLiteral("Wn"));
        }
    }
    // Without the frame the loop leaves row at 4, so the closing lines start at 6. The frame fills
    // rows 1 to 7, so there they start at 8.
    footerLines(footer, p, boxed ? 8 : row + 2);
}

} // namespace

// Prints each row of the table but sums just the parentless ones, which are also set in bold. It
// needs two sums, the Wn and Ma of the cumulative balance.
TfrmTxtObrotySalda::TfrmTxtObrotySalda(const QString& PeriodText, const QString& ClosedCaption,
                                       bool NonZeroBalanceOnly, bool PostedOnly, db::Dataset& Table)
    : TfrmTxtZestSaldBase(QStringLiteral("Salda kont analitycznych na koniec miesiąca"), PostedOnly, Table, 2)
{
    TextBand* h = Report.band(TextBandType::PageHeader);
    rightTo(h, "txlSalda", 130, 2,
            NonZeroBalanceOnly ? QStringLiteral("Wyłącznie konta o saldach większych od zera")
                               : QStringLiteral("Wszystkie konta"));
    label(h, "txlTytul", 44, 4, 60, Report.title, true);
    label(h, "txlMiesiacOpis", 0, 5, 11, QStringLiteral("Za miesiąc:"));
    label(h, "txlMiesiac", 12, 5, 60, PeriodText + QLatin1Char(' ') + ClosedCaption, true);
    label(h, "txlNumer", 1, 7, 20, QStringLiteral("Numer konta"));
    label(h, "txlNazwa", 22, 7, 75, QStringLiteral("Nazwa konta"));
    label(h, "txlWinien", 98, 7, 16, QStringLiteral("Saldo Winien"), false, TextAlign::Right);
    label(h, "txlMaKol", 115, 7, 16, QStringLiteral("Saldo Ma"), false, TextAlign::Right);
    h->addRule(QStringLiteral("txrNaglowek"), 0, 8, 132);
    h->height = 9;

    TextBand* d = Report.band(TextBandType::Detail);
    std::vector<report::CellElement*> cells = {
        d->addField(QStringLiteral("txdNUMER"), 1, 0, 21, QStringLiteral("NUMER")),
        d->addField(QStringLiteral("txdNAZWA"), 22, 0, 76, QStringLiteral("NAZWA")),
        amount(d, "SALDONARWN", 98, 0, 17), amount(d, "SALDONARMA", 115, 0, 16)};
    std::shared_ptr<Pass> p = pass_;
    db::Dataset* t = &table_;
    // Bold is set both ways for each row because the same cells print them all; if it were only
    // switched on, the rows after a synthetic account would stay bold.
    d->beforePrint = [t, cells](bool&) {
        const bool synt = isSynthetic(*t);
        for (report::CellElement* c : cells)
            c->setBold(synt);
    };
    d->afterPrint = [p, t](bool printed) {
        if (!printed || !isSynthetic(*t)) return;
        p->page[0] += t->fieldByName(QStringLiteral("SALDONARWN")).asDouble();
        p->page[1] += t->fieldByName(QStringLiteral("SALDONARMA")).asDouble();
    };
    balanceFooter(Report.band(TextBandType::PageFooter), p, true, 50, 41, 92, 112, 16);
    // balanceFooter has just set the height to 12, so this must follow it; the four extra rows
    // stay empty.
    Report.band(TextBandType::PageFooter)->height = 16;
}

// ---- the lists with column groups ---------------------------------------------------------------

namespace {

// Lays out the header, detail, footer and summary for the lists with four pairs of amounts, and
// needs a Pass of eight columns. The column headings begin at headRow, below whatever the caller
// has put in the header, and counts decides which printed rows enter the sums.
template <class PassT>
void groupLayout(TextBand* header, int headRow, TextBand* detail, TextBand* footer, TextBand* summary,
                 const std::shared_ptr<PassT>& p, db::Dataset* t, bool fourLines, bool fullSummary,
                 std::function<bool()> counts)
{
    const char* groups[] = {"Obroty wybranego okresu", "Obroty narastająco", "B.O.", "Saldo narastająco"};
    for (int g = 0; g < 4; ++g) {
        label(header, "txlGrupa", kGroupColumn[g * 2], headRow, 31, QString::fromUtf8(groups[g]), false,
              TextAlign::Center);
        label(header, "txlWinien", kGroupColumn[g * 2], headRow + 1, 15, QStringLiteral("Winien"), false,
              TextAlign::Right);
        label(header, "txlMa", kGroupColumn[g * 2 + 1], headRow + 1, 15, QStringLiteral("Ma"), false,
              TextAlign::Right);
    }
    header->addRule(QStringLiteral("txrNaglowek"), 0, headRow + 2, 132);
    label(header, "txlZPrzeniesienia", 1, headRow + 3, 20, QStringLiteral("Z przeniesienia:"));
    // These cells print at the top of a page, after the previous footer has rolled its sums over,
    // so they show the total of the earlier pages and zero on the first.
    for (int i = 0; i < 8; ++i)
        header
            ->addExpression(QStringLiteral("txxPrzen%1").arg(i), kGroupColumn[i], headRow + 4, 15,
                            [p, i] { return total(p->carried[size_t(i)]); })
            ->alignment = TextAlign::Right;
    header->addRule(QStringLiteral("txrPrzeniesienie"), 0, headRow + 5, 132);
    header->height = headRow + 6;

    // Three lines a row (four in the full list, which starts with an empty one).
    const int first = fourLines ? 1 : 0;
    detail->addField(QStringLiteral("txdNUMER"), 1, first, 20, QStringLiteral("NUMER"))->setBold(true);
    detail->addField(QStringLiteral("txdNAZWA"), 22, first, 110, QStringLiteral("NAZWA"))->setBold(true);
    for (int i = 0; i < 8; ++i)
        amount(detail, kGroupFields[i], kGroupColumn[i], first + 1, 15);
    detail->height = fourLines ? 4 : 3;
    // counts() may look at the table's current record, so it is asked while the table still stands
    // on the printed row.
    detail->afterPrint = [p, t, counts](bool printed) {
        if (!printed || !counts()) return;
        for (int i = 0; i < 8; ++i)
            p->page[size_t(i)] += t->fieldByName(QString::fromLatin1(kGroupFields[i])).asDouble();
    };

    footer->addRule(QStringLiteral("txrRazem"), 0, 0, 132);
    label(footer, "txlRazem", 1, 1, 10, QStringLiteral("Razem:"), true);
    // These are running totals including the carried pages, not the sums of this page alone.
    for (int i = 0; i < 8; ++i) {
        report::TextExpr* e = footer->addExpression(QStringLiteral("txxRazem%1").arg(i), kGroupColumn[i], 2,
                                                    15, [p, i] { return total(p->running(i)); });
        e->alignment = TextAlign::Right;
        e->setBold(true);
    }
    footerLines(footer, p, 3);

    // The summary under its four headings.
    const int x[4] = {56, 75, 94, 113};
    // The four headings match the order of the values each summary line returns: two turnovers,
    // then two balances.
    const char* heads[] = {"Obroty WN:", "Obroty MA:", "Saldo WN:", "Saldo MA:"};
    summary->addRule(QStringLiteral("txrPodsumowanie"), 0, 0, 132);
    for (int i = 0; i < 4; ++i)
        label(summary, "txlPodsumNaglowek", x[i], 1, 18, QString::fromLatin1(heads[i]), false,
              TextAlign::Right);
    const auto run = [p](int i) { return p->running(i); };
    // The full list adds up the accounts' own cumulative balances, so Wn and Ma balances of
    // different accounts both remain visible. The synthetic list has its cumulative turnovers
    // netted as a whole instead.
    const auto yearSaldo = [run, fullSummary] {
        return fullSummary ? std::pair<double, double>{run(6), run(7)} : netted(run(2), run(3));
    };
    using Values = std::array<QString, 4>;
    // Each function returns all four cells of its line, and an empty string leaves a cell blank.
    // They are evaluated when the summary prints, after the last row has been counted.
    const std::vector<std::pair<QString, std::function<Values()>>> lines = {
        {QStringLiteral("Suma bilansu otwarcia:"),
         [run] {
             return Values{QString(), QString(), total(run(4)), total(run(5))};
         }},
        {QStringLiteral("PER SALDO:"),
         [run] {
             const auto n = netted(run(4), run(5));
             return Values{QString(), QString(), total(n.first), total(n.second)};
         }},
        {QStringLiteral("Suma za wybrany okres/PER SALDO:"),
         [run] {
             const auto n = netted(run(0), run(1));
             return Values{total(run(0)), total(run(1)), total(n.first), total(n.second)};
         }},
        {QStringLiteral("Suma narastająco od początku roku:"),
         [run, yearSaldo] {
             const auto v = yearSaldo();
             return Values{total(run(2)), total(run(3)), total(v.first), total(v.second)};
         }},
        {QStringLiteral("PER SALDO:"),
         [yearSaldo] {
             // The balances of the full list are netted here for the first time; those of the
             // synthetic list arrive already netted.
             const auto v = yearSaldo();
             const auto n = netted(v.first, v.second);
             return Values{QString(), QString(), total(n.first), total(n.second)};
         }},
    };
    int row = 2;
    for (size_t l = 0; l < lines.size(); ++l, ++row) {
        label(summary, "txlPodsum", 19, row, 36, lines[l].first, false, TextAlign::Right);
        for (int c = 0; c < 4; ++c) {
            // Each cell keeps its own copy of the line's function, because the vector is gone by
            // the time the report prints.
            auto values = lines[l].second;
            summary
                ->addExpression(QStringLiteral("txxPodsum%1_%2").arg(l).arg(c), x[c], row, 18,
                                [values, c] { return values()[size_t(c)]; })
                ->alignment = TextAlign::Right;
        }
    }
    // Five lines starting at row 2 leave row at 7, one past the last line, which is the height
    // needed.
    summary->height = row;
}

// The choices of a chosen-accounts list on rows 5 to 12.
void chosenHeader(TextBand* h, const TZestSaldArgs& a)
{
    // An empty choice prints as dashes, so the reader sees that no limit was set.
    const auto text = [](const QString& s) { return s.isEmpty() ? kNone : s; };
    static const char* kKinds[] = {"wszystkie", "bez pozabilansowych", "bilansowe", "wynikowe",
                                   "pozabilansowe"};
    label(h, "txlRodzajOpis", 0, 5, 12, QStringLiteral("Rodzaj kont:"));
    // A kind above 4 is shown as the first entry, so the index never leaves the table.
    label(h, "txlRodzaj", 13, 5, 30, QString::fromLatin1(kKinds[a.KindFilter <= 4 ? a.KindFilter : 0]));
    QString salda;
    if (a.NonZeroBalanceOnly && a.NonZeroTurnoverOnly)
        salda = QStringLiteral("Wyłącznie konta o obrotach i saldach większych od zera");
    else if (a.NonZeroBalanceOnly)
        salda = QStringLiteral("Wyłącznie konta o saldach większych od zera");
    else if (a.NonZeroTurnoverOnly)
        salda = QStringLiteral("Wyłącznie konta o obrotach większych od zera");
    else
        salda = QStringLiteral("Konta o dowolnych obrotach i saldach");
    label(h, "txlSalda", 0, 6, 78, salda);
    label(h, "txlOkres", 0, 7, 60,
          QStringLiteral("Okres od ") + sys::formatDate(a.DateFrom) + QStringLiteral(" do ") +
              sys::formatDate(a.DateTo),
          true);
    // SyntheticOnly takes precedence, and the level is then not printed.
    label(h, "txlPoziom", 80, 5, 24,
          a.SyntheticOnly
              ? QStringLiteral("Wyłącznie syntetyczne")
              : QStringLiteral("Do ") + QString::number(a.Level) + QStringLiteral(" poziomu analityki"));
    label(h, "txlGrupaOpis", 105, 5, 6, QStringLiteral("Grupa:"));
    label(h, "txlGrupa", 112, 5, 20, text(a.GrupaText));
    label(h, "txlZakres", 80, 6, 52,
          QStringLiteral("Od nr ") + text(a.AccountFrom) + QStringLiteral(" do nr ") + text(a.AccountTo));
    label(h, "txlMaska", 80, 7, 52, QStringLiteral("Maska numeru konta: ") + text(a.AccountMask));
    label(h, "txlKartotekaOpis", 96, 8, 14, QStringLiteral("Kartoteka:"));
    label(h, "txlKartoteka", 111, 8, 21, text(a.KartotekaText));
    label(h, "txlPozycjaOpis", 96, 9, 14, QStringLiteral("Pozycja:"));
    label(h, "txlPozycja", 111, 9, 21,
          a.KartotekaPozNazwa.isEmpty() || a.KartotekaPozNazwa == QStringLiteral("-") ? kNone
                                                                                      : a.KartotekaPozNazwa);
    // Position -1 means none was chosen and prints as four dashes. Other numbers are padded with
    // zeros to four digits, so 17 becomes 0017, and longer ones print whole.
    label(h, "txlNumerPozOpis", 96, 10, 14, QStringLiteral("Numer pozycji:"));
    label(h, "txlNumerPoz", 111, 10, 21,
          a.KartotekaPozNumer == -1 ? QStringLiteral("----")
                                    : QStringLiteral("%1").arg(a.KartotekaPozNumer, 4, 10, QLatin1Char('0')));
    // The posted caption of the frame stands at column 80 on row 11 here.
    if (auto* zaks = dynamic_cast<report::TextLabel*>(h->findElement(QStringLiteral("txlZaks")))) {
        // The base constructor placed this label on row 3 and has already run. Only its place
        // changes; the text and width stay.
        zaks->column = 80;
        zaks->row = 11;
    }
    label(h, "txlWalutaOpis", 117, 12, 8, QStringLiteral("Waluta:"));
    label(h, "txlWaluta", 126, 12, 6, a.Currency.isEmpty() ? QStringLiteral("PLN") : a.Currency,
          !a.Currency.isEmpty());
}

// The top-most rows of the list count in the chosen-accounts lists.
template <class PassT> std::function<bool()> topLevelRows(db::Dataset& table, const std::shared_ptr<PassT>& p)
{
    // The selection is made once, while the window is being built, and is looked up by record
    // number during printing. The table's filter and order must therefore stay the same in
    // between, or the numbers would point at other rows.
    SelectTopLevelRows(table, p->topLevel);
    db::Dataset* t = &table;
    return [p, t] { return p->topLevel.GetSelected(t->recNo()); };
}

} // namespace

// Every printed row counts in this list. The column headings start at row 8, which makes the
// header 14 rows high.
TfrmTxtObrotySaldaSynt::TfrmTxtObrotySaldaSynt(const QString& PeriodText, bool PostedOnly, db::Dataset& Table)
    : TfrmTxtZestSaldBase(QStringLiteral("Miesięczne obroty i salda kont syntetycznych"), PostedOnly, Table,
                          8)
{
    TextBand* h = Report.band(TextBandType::PageHeader);
    label(h, "txlTytul", 44, 4, 60, Report.title, true);
    label(h, "txlMiesiacOpis", 0, 5, 11, QStringLiteral("Za miesiąc:"));
    label(h, "txlMiesiac", 12, 5, 60, PeriodText, true);
    groupLayout(h, 8, Report.band(TextBandType::Detail), Report.band(TextBandType::PageFooter),
                Report.band(TextBandType::ReportFooter), pass_, &table_, false, false, [] { return true; });
}

// The choices take the header down to row 12, so the column headings start at 14 and the header is
// 20 rows high. Only top-level rows are summed, though the rows beneath them print as well.
TfrmTxtObrotySaldaPelne::TfrmTxtObrotySaldaPelne(const TZestSaldArgs& Args, db::Dataset& Table)
    : TfrmTxtZestSaldBase(QStringLiteral("Obroty i salda wybranych kont"), Args.PostedOnly, Table, 8)
{
    TextBand* h = Report.band(TextBandType::PageHeader);
    label(h, "txlTytul", 48, 4, 60, Report.title, true);
    chosenHeader(h, Args);
    groupLayout(h, 14, Report.band(TextBandType::Detail), Report.band(TextBandType::PageFooter),
                Report.band(TextBandType::ReportFooter), pass_, &table_, true, true,
                topLevelRows(Table, pass_));
}

// Shares the header of choices with the full list but prints one line per account with its
// cumulative balance, so two sums are enough.
TfrmTxtObrotySaldaSkroc::TfrmTxtObrotySaldaSkroc(const TZestSaldArgs& Args, db::Dataset& Table)
    : TfrmTxtZestSaldBase(QStringLiteral("Salda wybranych kont"), Args.PostedOnly, Table, 2)
{
    TextBand* h = Report.band(TextBandType::PageHeader);
    label(h, "txlTytul", 56, 4, 60, Report.title, true);
    chosenHeader(h, Args);
    label(h, "txlNumer", 0, 14, 20, QStringLiteral("Numer konta"));
    label(h, "txlNazwa", 21, 14, 73, QStringLiteral("Nazwa konta"));
    label(h, "txlWinien", 95, 14, 18, QStringLiteral("Saldo Winien"), false, TextAlign::Right);
    label(h, "txlMaKol", 114, 14, 18, QStringLiteral("Saldo Ma"), false, TextAlign::Right);
    h->addRule(QStringLiteral("txrNaglowek"), 0, 15, 132);
    h->height = 16;

    TextBand* d = Report.band(TextBandType::Detail);
    d->addField(QStringLiteral("txdNUMER"), 0, 0, 20, QStringLiteral("NUMER"));
    d->addField(QStringLiteral("txdNAZWA"), 21, 0, 73, QStringLiteral("NAZWA"));
    amount(d, "SALDONARWN", 95, 0, 18);
    amount(d, "SALDONARMA", 114, 0, 18);
    std::shared_ptr<Pass> p = pass_;
    db::Dataset* t = &table_;
    // Made once and kept by the handler, so the table is not searched for top-level rows again on
    // each printed row.
    const std::function<bool()> counts = topLevelRows(Table, pass_);
    d->afterPrint = [p, t, counts](bool printed) {
        if (!printed || !counts()) return;
        p->page[0] += t->fieldByName(QStringLiteral("SALDONARWN")).asDouble();
        p->page[1] += t->fieldByName(QStringLiteral("SALDONARMA")).asDouble();
    };
    // Without the frame the sums stand on rows 1 to 4 and the closing lines on 6 to 9, which gives
    // a footer 10 rows high.
    balanceFooter(Report.band(TextBandType::PageFooter), p, false, 59, 28, 88, 110, 18);
}

// ---- printing ------------------------------------------------------------------------------

namespace {

void print(db::Dataset& table, TfrmTxtRep& window)
{
    // The guards are released in reverse order: the table goes back to its record first and the
    // controls come on after that, so they do not follow the move. Keep this order.
    db::ControlsDisabled quiet(table);
    db::KeepPosition keep(table);
    ApplyTextPrinterSettings(window);
}

} // namespace

// The two flags stand next to each other and in a different order from PrintObrotySalda, so a
// swapped pair would compile and print the wrong captions.
void PrintTxtObrotySalda(const QString& PeriodText, const QString& ClosedCaption, bool NonZeroBalanceOnly,
                         bool PostedOnly, db::Dataset& Table)
{
    TfrmTxtObrotySalda window(PeriodText, ClosedCaption, NonZeroBalanceOnly, PostedOnly, Table);
    print(Table, window);
}

void PrintTxtObrotySaldaSynt(const QString& PeriodText, bool PostedOnly, db::Dataset& Table)
{
    TfrmTxtObrotySaldaSynt window(PeriodText, PostedOnly, Table);
    print(Table, window);
}

// The constructor turns Args into finished labels and no handler keeps a reference to it; the
// table, however, is read throughout the run.
void PrintTxtObrotySaldaPelne(const TZestSaldArgs& Args, db::Dataset& Table)
{
    TfrmTxtObrotySaldaPelne window(Args, Table);
    print(Table, window);
}

// The window, with its report and sums, lives just for this call, so nothing carries over to the
// next printout.
void PrintTxtObrotySaldaSkroc(const TZestSaldArgs& Args, db::Dataset& Table)
{
    TfrmTxtObrotySaldaSkroc window(Args, Table);
    print(Table, window);
}
