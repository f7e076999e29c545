/*
 * Lays out the contractor letters as reports and sends them to the preview or printer. A small
 * builder creates the fixed bands, and each letter fills them in order: letterhead and
 * introduction on the title band, the table in the header and detail bands, and the rest as a
 * chain of child bands under the summary. The table cells and page caption are evaluated only
 * while the report is prepared, through closures that share one state object with the builder. The
 * Create functions get the sender and the text reader as arguments; the Print functions supply the
 * real ones and pass the finished reports on.
 */
#include "settlements/windows/ListyDruk.h"

#include "app/GlobalRoutines.h"
#include "app/ZoFirm.h"
#include "platform/report/Report.h"
#include "platform/sys/Format.h"
#include "settlements/UserStrs.h"
#include "ui/prnPrev.h"

namespace {

using report::Band;
using report::BandType;
using report::HAlign;

const QString kAmountMask = QStringLiteral("### ### ### ##0.00");

// The mask's blanks between groups can remain in front of a short number; trimming them lets the
// text align to the column's edge. Every amount gets two decimals.
QString amount(double value)
{
    return sys::formatFloat(kAmountMask, value).trimmed();
}

// An invalid date becomes an empty text, so a row without a payment date has a blank cell.
QString date(const QDate& d)
{
    return d.isValid() ? sys::formatDate(d) : QString();
}

// The state of one preparation: the row printed and the page-position flags.
struct Pass
{
    // Zero before the first row and counted from 1 while rows print, so the index into a list is
    // row - 1.
    int row = 0;
    bool firstPage = true;
    bool lastPage = false;
    QString pageCaption;
};

// Lives only while a letter is assembled. The report is moved out at the end, so its closures hold
// the shared Pass and never `this`; capturing the builder would leave them with a dangling
// pointer.
class Letter
{
public:
    Letter(const QString& title) : rep(std::make_unique<report::Report>()), pass(std::make_shared<Pass>())
    {
        rep->title = title;
        std::shared_ptr<Pass> p = pass;
        // The counters start over with each preparation. Without this a second run of the same
        // report would begin with the row number left by the first and print no rows.
        rep->beforePrint = [p] {
            p->row = 0;
            p->firstPage = true;
            p->lastPage = false;
            p->pageCaption.clear();
        };
        titleBand = rep->band(BandType::Title);
        // Bands start with no height and get it from the step that fills them. In the note and the
        // demand the summary itself stays at 0, because their closing parts hang on it as child
        // bands.
        titleBand->height = 0;
        titleBand->afterPrint = [p](bool) { p->firstPage = true; };
        header = rep->band(BandType::ColumnHeader);
        header->height = 0;
        detail = rep->band(BandType::Detail);
        detail->height = 5;
        summary = rep->band(BandType::Summary);
        summary->height = 0;
        footerLines();
    }

    // Positions are relative to the band, and the letters use a width of 190. The caller must make
    // the band high enough: its height is not adjusted here.
    report::Label* label(Band* band, const QString& name, const QString& text, double x, double y, double w,
                         double h = 5, double points = 10, bool bold = false, HAlign align = HAlign::Left)
    {
        report::Label* l = band->addLabel(name, QRectF(x, y, w, h), text);
        l->font.pointSize = points;
        l->font.bold = bold;
        l->alignment = align;
        return l;
    }

    // A paragraph on a band of its own after `after`, printed only when not empty.
    Band* paragraph(Band* after, const QString& name, const QString& text, bool bold = false)
    {
        // An empty paragraph keeps its band (a disabled band would end the chain of
        // bands after it) but takes no room and prints nothing.
        Band* band = after->child();
        const bool shown = !text.trimmed().isEmpty();
        // Seven is the label's offset of 2 plus its height of 5. Longer texts wrap and stretch
        // beyond that while printing.
        band->height = shown ? 7 : 0;
        report::Label* l = label(band, name, widgetsText(text), 0, 2, 190, 5, 10, bold);
        l->wordWrap = true;
        l->autoStretch = true;
        l->enabled = shown;
        // The new band is returned so that the next part can be chained after it, whether or not
        // this paragraph prints.
        return band;
    }

    // The letterhead: firm, date, addressee, title.
    void head(const TNadawcaListu& firma, bool lokal, const QString& dateText, const TAdresatListu& adresat,
              const QString& title, const QString& marker = QString())
    {
        // Gives three lines: name, postal code with town, and street with house number. With
        // `lokal` set and the flat "3", the last line ends in " lok. 3"; an empty flat adds
        // nothing. Only the balance confirmation asks for it.
        QString firm = firma.Nazwa + u'\n' + firma.Kod + u' ' + firma.Miasto + QStringLiteral("\nul. ") +
                       firma.Ulica + u' ' + firma.Dom;
        if (lokal && !firma.Lokal.isEmpty()) firm += QStringLiteral(" lok. ") + firma.Lokal;
        report::Label* f = label(titleBand, QStringLiteral("qrlFirma"), firm, 0, 0, 100, 15);
        f->wordWrap = true;
        label(titleBand, QStringLiteral("qrlData"), QStringLiteral("Dnia : ") + dateText, 120, 0, 70, 5, 10,
              false, HAlign::Right);
        // The marker sits under the date and tells the two parts of a balance confirmation apart;
        // the other letters pass none.
        if (!marker.isEmpty())
            label(titleBand, QStringLiteral("qrlOdcinek"), marker, 120, 6, 70, 5, 10, true, HAlign::Right);
        report::Label* a = label(titleBand, QStringLiteral("qrlAdresat"),
                                 adresat.Nazwa + u'\n' + adresat.Kod + u' ' + adresat.Miasto +
                                     QStringLiteral("\nul. ") + adresat.Ulica,
                                 110, 22, 80, 15);
        a->wordWrap = true;
        label(titleBand, QStringLiteral("qrlTytul"), title, 0, 42, 190, 7, 13, true, HAlign::Center);
        // Covers the lowest element, the title at 42 with a height of 7, and leaves 1 below it.
        // Moving the title means changing this too.
        titleBand->height = 50;
    }

    // Column captions (x, width) and the row's texts through `cell`.
    void columns(const std::vector<std::tuple<QString, double, double, HAlign>>& cols,
                 const std::function<QString(int row, int col)>& cell)
    {
        header->height = 10;
        detail->height = 5;
        std::shared_ptr<Pass> p = pass;
        for (size_t i = 0; i < cols.size(); ++i) {
            const auto& [caption, x, w, align] = cols[i];
            report::Label* c =
                label(header, QStringLiteral("qrlKol%1").arg(i), caption, x, 1, w, 8, 8, true, align);
            c->wordWrap = true;
            c->frame = report::FrameAll;
            // Copied for the closure, which runs at print time when the loop variable is long
            // gone.
            const int col = int(i);
            // The cell text is computed anew for each printed row. The row counter has already
            // been raised by then, so the first row has row 1 and reads list index 0.
            report::ExprText* e = detail->addExpression(QStringLiteral("qreKol%1").arg(i), QRectF(x, 0, w, 5),
                                                        [p, cell, col] { return cell(p->row - 1, col); });
            e->font.pointSize = 9;
            e->alignment = align;
        }
    }

    // Raises the counter before comparing: with two items the calls give 1 and 2 as true and 3 as
    // false. With a count of 0 the first call already ends the table.
    void rows(int count)
    {
        std::shared_ptr<Pass> p = pass;
        rep->nextRow = [p, count] { return ++p->row <= count; };
    }

    // Must get the very last band of the chain. The flag is raised once that band has printed, so
    // the page footers printed afterwards count as the last page; an earlier band would raise it
    // too soon.
    void closeSummary(Band* last)
    {
        std::shared_ptr<Pass> p = pass;
        last->afterPrint = [p](bool) { p->lastPage = true; };
    }

    // Windows line ends are reduced to a single \n, the separator the labels here are built with.
    static QString widgetsText(const QString& text)
    {
        QString t = text;
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        return t;
    }

    void footerLines()
    {
        Band* footer = rep->band(BandType::PageFooter);
        footer->height = 10;
        report::Shape* line = footer->addShape(QStringLiteral("qrsStopka"), QRectF(0, 0, 190, 1),
                                               report::Shape::Kind::HorizontalLine);
        line->penWidth = 0.2;
        report::SysData* druk =
            footer->addSysData(QStringLiteral("qrsDruk"), QRectF(0, 1, 70, 4),
                               report::SysData::Kind::DateTime, QStringLiteral("DRUK : "));
        druk->font.pointSize = 8;
        report::Label* wersja = label(footer, QStringLiteral("qrlWersja"), QString(), 70, 1, 70, 4, 8);
        wersja->alignment = HAlign::Center;
        report::SysData* strona =
            footer->addSysData(QStringLiteral("qrsStrona"), QRectF(150, 1, 40, 4),
                               report::SysData::Kind::PageNumber, QStringLiteral("STRONA : "));
        strona->font.pointSize = 8;
        strona->alignment = HAlign::Right;
        std::shared_ptr<Pass> p = pass;
        // Reads the caption when the element is printed; the text is filled in just before that by
        // the footer's beforePrint below.
        report::ExprText* caption = footer->addExpression(QStringLiteral("qrlStrona"), QRectF(50, 5, 90, 4),
                                                          [p] { return p->pageCaption; });
        caption->font.pointSize = 8;
        caption->alignment = HAlign::Center;
        // Runs after the footer's elements above have been added, so they are already on the
        // report it receives.
        SetReportFooter(*rep);
        // The caption is worked out per page from the current flags. It is cleared first so that
        // the text of the previous page cannot remain.
        footer->beforePrint = [p](bool&) {
            p->pageCaption.clear();
            GetPageCaption(p->firstPage, p->lastPage, p->pageCaption);
        };
    }

    // "W sumie …" with the amount and its words; returns the last band.
    Band* sumLines(Band* after, const QString& caption, double value)
    {
        // The sum hangs on a child band, so it prints after the whole table and follows `after` in
        // the chain.
        Band* band = after->child();
        band->height = 14;
        label(band, QStringLiteral("qrlSuma"), caption, 0, 2, 120, 5, 10, true);
        label(band, QStringLiteral("qrlSumaKwota"), amount(value), 120, 2, 70, 5, 10, true, HAlign::Right);
        label(band, QStringLiteral("qrlSlownie"), QStringLiteral("Słownie :") + KwotaSlownie(value), 0, 8,
              190, 5, 9);
        return band;
    }

    Band* bank(Band* after, const QString& lead, const TRachunekListu& r)
    {
        Band* band = after->child();
        // When the account is off the band stays in the chain with no height and its labels are
        // disabled, so the parts after it still print. When it is on, 22 covers the last line at
        // 17 with its height of 5.
        band->height = r.Wlaczony ? 22 : 0;
        for (report::Label* l :
             {label(band, QStringLiteral("qrlBankLead"), lead, 0, 2, 190),
              label(band, QStringLiteral("qrlBank"), r.Bank, 10, 7, 180, 5, 10, true),
              label(band, QStringLiteral("qrlBankKonto"), r.NumerKonta, 10, 12, 180, 5, 10, true),
              label(band, QStringLiteral("qrlBankTermin"), TerminPlatnosciText(r.Dni), 0, 17, 190)})
            l->enabled = r.Wlaczony;
        return band;
    }

    // Leaves room for signing above the lines at 16, with the captions under them at 18; the
    // height of 25 includes the captions.
    Band* signatures(Band* after)
    {
        Band* band = after->child();
        band->height = 25;
        label(band, QStringLiteral("qrlKsiegowy"), QStringLiteral("Główny księgowy"), 10, 18, 60, 5, 9, false,
              HAlign::Center);
        label(band, QStringLiteral("qrlDyrektor"), QStringLiteral("Dyrektor"), 120, 18, 60, 5, 9, false,
              HAlign::Center);
        report::Shape* l1 = band->addShape(QStringLiteral("qrsPodpis1"), QRectF(10, 16, 60, 1),
                                           report::Shape::Kind::HorizontalLine);
        l1->penWidth = 0.1;
        report::Shape* l2 = band->addShape(QStringLiteral("qrsPodpis2"), QRectF(120, 16, 60, 1),
                                           report::Shape::Kind::HorizontalLine);
        l2->penWidth = 0.1;
        return band;
    }

    // Owns the bands, so the raw band pointers below are valid only as long as this report is.
    // After the final move the builder must not be used again.
    std::unique_ptr<report::Report> rep;
    std::shared_ptr<Pass> pass;
    Band* titleBand;
    Band* header;
    Band* detail;
    Band* summary;
};

// Builds one part of the balance confirmation. Part A carries two paragraphs, the first depending
// on the deadline and the balance date; part B has a single fixed one. Everything from the account
// line down is laid out by the same code, with `partB` or the summary-only option choosing the
// variants.
std::unique_ptr<report::Report> potwierdzenie(const TPotwierdzenieArgs& a, const TNadawcaListu& firma,
                                              const TUserTextReader& read, bool partB)
{
    Letter l(QStringLiteral("Wezwanie do uzgodnienia sald"));
    l.head(firma, true, date(a.DataWezwania), a.Adresat, QStringLiteral("Wezwanie do uzgodnienia sald"),
           partB ? QStringLiteral("ODCINEK B") : QStringLiteral("ODCINEK A"));
    Band* after = l.titleBand;
    if (!partB) {
        // An empty name counts as the standard paragraph too, so arguments built without a dialog
        // also work.
        const bool standard = a.PierwszyAkapit.isEmpty() || a.PierwszyAkapit == StandardTextName();
        // The reader is called only for a user's own text; without a reader that text is empty.
        const QString user = standard ? QString() : (read ? read(a.PierwszyAkapit) : QString());
        after =
            l.paragraph(after, QStringLiteral("qrlAkapit1"),
                        PotwierdzenieAkapitA(user, standard, a.DopiszTermin, a.TerminOdpowiedzi, a.DataSald));
        after = l.paragraph(after, QStringLiteral("qrlAkapit2"),
                            AkapitListu(a.DrugiAkapit, PotwierdzenieDrugiAkapit(), read));
    } else {
        after = l.paragraph(after, QStringLiteral("qrlAkapit1"), PotwierdzenieAkapitB(a.DataSald));
    }
    // Hangs on whichever paragraph came last, so the account line closes the title part in both
    // variants.
    Band* konto = after->child();
    konto->height = 8;
    l.label(konto, QStringLiteral("qrlKonto"), QStringLiteral("Numer konta :") + a.NumerKonta, 0, 2, 190, 5,
            10, true);

    // A copy for the cell closure, which is called after this function has returned and the
    // arguments may be gone.
    const QList<TPozycjaListu> rows = a.Pozycje;
    const TSumyPotwierdzenia sums = SumyPotwierdzenia(rows);
    // Part B speaks from the contractor's side: its "Nasze" is our "Wasze".
    const QString nal = partB ? QStringLiteral("Na dobro\nWasze") : QStringLiteral("Na dobro\nNasze");
    const QString zob = partB ? QStringLiteral("Na dobro\nNasze") : QStringLiteral("Na dobro\nWasze");
    // Only the captions change between the parts. A row with CalcNal 100 that counts as ours
    // prints 100 in the column at 140 in both, headed "Nasze" in part A and "Wasze" in part B.
    l.columns({{QStringLiteral("Data dowodu"), 0, 20, HAlign::Left},
               {QStringLiteral("Numer dowodu"), 20, 35, HAlign::Left},
               {QStringLiteral("Opis"), 55, 60, HAlign::Left},
               {QStringLiteral("   Termin   płatności"), 115, 25, HAlign::Left},
               {nal, 140, 25, HAlign::Right},
               {zob, 165, 25, HAlign::Right}},
              [rows](int row, int col) -> QString {
                  // Guards the closure against an index outside the list, such as -1 before the
                  // first row.
                  if (row < 0 || row >= rows.size()) return QString();
                  const TPozycjaListu& p = rows[row];
                  switch (col) {
                  case 0:
                      return date(p.DataDow);
                  case 1:
                      return p.NumerDow;
                  case 2:
                      return p.Opis;
                  case 3:
                      return date(p.DataPlatnosci);
                  case 4:
                      // PokazNasze decides which one of the two amount columns a row fills; the
                      // default branch tests the reverse, so the other stays blank.
                      return PokazNasze(p) ? amount(p.CalcNal) : QString();
                  default:
                      return PokazNasze(p) ? QString() : amount(p.CalcZob);
                  }
              });
    // With the summary-only option no row is produced, though the sums above were still computed
    // from all the items.
    l.rows(a.TylkoPodsumowanie ? 0 : int(rows.size()));
    if (a.TylkoPodsumowanie) {
        // These two bands can be disabled outright because no child hangs on them. The summary
        // below only loses its height, since the rest of the letter is chained to it.
        l.header->enabled = false;
        l.detail->enabled = false;
    }

    Band* s = l.summary;
    // Either these totals or the block below them takes room, never both. Twelve covers the second
    // line at 6 with its height of 5.
    s->height = a.TylkoPodsumowanie ? 0 : 12;
    if (!a.TylkoPodsumowanie) {
        l.label(s, QStringLiteral("qrlRazem"), QStringLiteral("Razem :"), 100, 1, 40, 5, 10, true);
        l.label(s, QStringLiteral("qrlRazemNal"), amount(sums.Razem.Nasze), 140, 1, 25, 5, 10, true,
                HAlign::Right);
        l.label(s, QStringLiteral("qrlRazemZob"), amount(sums.Razem.Wasze), 165, 1, 25, 5, 10, true,
                HAlign::Right);
        l.label(s, QStringLiteral("qrlSaldo"), QStringLiteral("Saldo :"), 100, 6, 40, 5, 10, true);
        l.label(s, QStringLiteral("qrlSaldoNal"), amount(sums.Saldo.Nasze), 140, 6, 25, 5, 10, true,
                HAlign::Right);
        l.label(s, QStringLiteral("qrlSaldoZob"), amount(sums.Saldo.Wasze), 165, 6, 25, 5, 10, true,
                HAlign::Right);
    }
    // Created in both modes to keep the chain whole; without the summary-only option it gets no
    // height.
    Band* block = s->child();
    block->height = a.TylkoPodsumowanie ? 20 : 0;
    l.label(block, QStringLiteral("qrlPodsumowanie"),
            QStringLiteral("Podsumowanie kwot dokumentów wykazuje następujące należności:"), 0, 2, 190, 5, 10,
            true);
    const QString first = partB ? QStringLiteral("wasze") : QStringLiteral("nasze");
    const QString second = partB ? QStringLiteral("nasze") : QStringLiteral("wasze");
    auto part = [&](const QString& side, const TSaldoListu& v) {
        return side == QLatin1String("nasze") ? v.Nasze : v.Wasze;
    };
    l.label(block, QStringLiteral("qrlPodsum1"), QStringLiteral("Na dobro ") + first + u':', 10, 8, 60);
    l.label(block, QStringLiteral("qrlPodsum1Kwota"), amount(part(first, sums.Podsumowanie)), 70, 8, 35, 5,
            10, false, HAlign::Right);
    l.label(block, QStringLiteral("qrlPodsum2"), QStringLiteral("Na dobro ") + second + u':', 10, 13, 60);
    l.label(block, QStringLiteral("qrlPodsum2Kwota"), amount(part(second, sums.Podsumowanie)), 70, 13, 35, 5,
            10, false, HAlign::Right);
    l.label(block, QStringLiteral("qrlSaldoNasze"), QStringLiteral("Saldo na dobro nasze:"), 110, 8, 45);
    l.label(block, QStringLiteral("qrlSaldoNaszeKwota"), amount(sums.PodsumowanieSaldo.Nasze), 155, 8, 35, 5,
            10, false, HAlign::Right);
    l.label(block, QStringLiteral("qrlSaldoWasze"), QStringLiteral("Saldo na dobro wasze:"), 110, 13, 45);
    l.label(block, QStringLiteral("qrlSaldoWaszeKwota"), amount(sums.PodsumowanieSaldo.Wasze), 155, 13, 35, 5,
            10, false, HAlign::Right);
    // Zero height alone does not switch the elements off, so they are disabled one by one when the
    // block is not wanted.
    for (const auto& e : block->elements())
        e->enabled = a.TylkoPodsumowanie;
    Band* memo = l.paragraph(block, QStringLiteral("qrlInformacja"), a.InformacjaDodatkowa);
    Band* sign = memo->child();
    sign->height = 15;
    l.label(sign, QStringLiteral("qrlPieczec"),
            QStringLiteral("Pieczęć i podpis : ........................................"), 90, 8, 100);
    // The signature band is the end of the chain here, hence the one that marks the last page.
    l.closeSummary(sign);
    // The explicit move is needed because `rep` is a member of a local object; a plain return
    // would try to copy the unique_ptr.
    return std::move(l.rep);
}

} // namespace

std::unique_ptr<report::Report> CreateNotaOdsetkowa(const TNotaOdsetkowaArgs& a, const TNadawcaListu& firma,
                                                    const TUserTextReader& read)
{
    Letter l(QStringLiteral("Nota odsetkowa"));
    l.head(firma, false, date(a.DataNoty), a.Adresat, QStringLiteral("Nota odsetkowa"));
    // The introduction hangs on the title band and so prints before the table. The returned band
    // is not needed, because nothing else follows in that chain; the closing parts start a new one
    // at the summary.
    l.paragraph(l.titleBand, QStringLiteral("qrlWstep"),
                AkapitListu(a.InformacjaPodstawowa, NotaOdsetkowaWstep(), read));
    // Copied into the cell closure, which outlives the arguments.
    const QList<TOdsetkiListu> rows = a.Wiersze;
    l.columns({{QStringLiteral("Numer dowodu"), 0, 40, HAlign::Left},
               {QStringLiteral("Termin płatności"), 40, 22, HAlign::Left},
               {QStringLiteral("   Data   zapłaty"), 62, 22, HAlign::Left},
               {QStringLiteral("Kwota należności"), 84, 30, HAlign::Right},
               {QStringLiteral("Stopa odsetek [%]"), 114, 22, HAlign::Right},
               {QStringLiteral("Ilość dni"), 136, 20, HAlign::Right},
               {QStringLiteral("Kwota odsetek"), 156, 34, HAlign::Right}},
              [rows](int row, int col) -> QString {
                  if (row < 0 || row >= rows.size()) return QString();
                  const TOdsetkiListu& w = rows[row];
                  switch (col) {
                  case 0:
                      return w.NumerDow;
                  case 1:
                      return date(w.DataPlat);
                  case 2:
                      return date(w.DataZap);
                  case 3:
                      return amount(w.Kwota);
                  case 4:
                      // The rate goes through the same format as money, so 8 percent shows with
                      // two decimals.
                      return amount(w.OdsetkiProc);
                  case 5:
                      return QString::number(w.Dni);
                  default:
                      return amount(w.OdsetkiKwota);
                  }
              });
    l.rows(int(rows.size()));
    // From here each step takes the band the previous one returned. Passing an older band would
    // attach the part at the wrong place in the chain.
    Band* last =
        l.sumLines(l.summary, QStringLiteral("W sumie kwota należnych odsetek wynosi:"), SumaOdsetek(rows));
    last = l.bank(last, QStringLiteral("Należne odsetki prosimy przekazać na rachunek bankowy:"), a.Rachunek);
    // The closing paragraph is only the user's own: "[standard]" prints none.
    last = l.paragraph(last, QStringLiteral("qrlZakonczenie"),
                       AkapitListu(a.InformacjaDodatkowa, QString(), read));
    last = l.signatures(last);
    l.closeSummary(last);
    return std::move(l.rep);
}

std::unique_ptr<report::Report> CreateWezwanieDoZaplaty(const TWezwanieArgs& a, const TNadawcaListu& firma,
                                                        const TUserTextReader& read)
{
    // The user's title serves twice, as the report's title and as the heading printed on the
    // letter.
    Letter l(a.Tytul);
    l.head(firma, false, date(a.DataWezwania), a.Adresat, a.Tytul);
    l.paragraph(l.titleBand, QStringLiteral("qrlWstep"),
                AkapitListu(a.InformacjaPodstawowa, WezwanieWstep(), read));
    // The table prints the list PozycjeWezwania returns, not the caller's items directly, so the
    // row count below has to come from this list as well.
    const QList<TPozycjaListu> rows = PozycjeWezwania(a.Pozycje);
    l.columns({{QStringLiteral("Numer dowodu"), 0, 60, HAlign::Left},
               {QStringLiteral("Data dowodu"), 60, 35, HAlign::Left},
               {QStringLiteral("Termin płatności"), 95, 35, HAlign::Left},
               {QStringLiteral("Kwota należności"), 130, 60, HAlign::Right}},
              [rows](int row, int col) -> QString {
                  if (row < 0 || row >= rows.size()) return QString();
                  const TPozycjaListu& p = rows[row];
                  switch (col) {
                  case 0:
                      return p.NumerDow;
                  case 1:
                      return date(p.DataDow);
                  case 2:
                      return date(p.DataPlatnosci);
                  default:
                      return amount(p.KwotaRozl);
                  }
              });
    l.rows(int(rows.size()));
    Band* last =
        l.sumLines(l.summary, QStringLiteral("W sumie kwota należności wynosi :"), SumaWezwania(a.Pozycje));
    last = l.bank(last, QStringLiteral("Należności prosimy przekazać na rachunek bankowy :"), a.Rachunek);
    // Unlike in the interest note, a standard closing text is supplied here as the default.
    last = l.paragraph(last, QStringLiteral("qrlZakonczenie"),
                       AkapitListu(a.InformacjaDodatkowa, WezwanieZakonczenie(), read));
    last = l.signatures(last);
    l.closeSummary(last);
    return std::move(l.rep);
}

// Returns two separate reports made from the same arguments, part A first; the order of the vector
// is the order in which they are handed to the preview.
std::vector<std::unique_ptr<report::Report>> CreatePotwierdzenieSald(const TPotwierdzenieArgs& Args,
                                                                     const TNadawcaListu& Firma,
                                                                     const TUserTextReader& Read)
{
    std::vector<std::unique_ptr<report::Report>> out;
    out.push_back(potwierdzenie(Args, Firma, Read, false));
    out.push_back(potwierdzenie(Args, Firma, Read, true));
    return out;
}

// Without a loaded firm the sender is empty rather than an error; the letter is still built and
// its letterhead keeps only the fixed words.
TNadawcaListu NadawcaZFirmy()
{
    TNadawcaListu n;
    if (!ZoFirm) return n;
    n.Nazwa = ZoFirm->NazwaPelna;
    n.Kod = ZoFirm->KodPocztowy;
    n.Miasto = ZoFirm->Miejscowosc;
    n.Ulica = ZoFirm->Ulica;
    n.Dom = ZoFirm->Dom;
    n.Lokal = ZoFirm->Lokal;
    return n;
}

namespace {

void previewAll(std::vector<std::unique_ptr<report::Report>> reports)
{
    bool first = true;
    for (auto& rep : reports) {
        // Margins are set while the vector still owns the report; the next line releases it, and
        // the pointer here is null afterwards.
        SetReportMargins(*rep);
        // Ownership passes to the preview list. `first` is true for the first report only, so the
        // later ones join it instead of starting anew.
        AddPreviewReport(rep.release(), first, true);
        first = false;
    }
    // Called once, after all reports are in, so both parts of a balance confirmation come out in a
    // single run.
    PreviewOrPrint();
}

// Gives the stored-text reader the shape of TUserTextReader, a name in and its text out, so it can
// be passed to the Create functions.
QString readUserText(const QString& name)
{
    return ReadUserText(name);
}

} // namespace

void PrintNotaOdsetkowa(const TNotaOdsetkowaArgs& Args)
{
    std::vector<std::unique_ptr<report::Report>> reps;
    // The sender is read at this moment, so the letter shows the firm's data as it is when
    // printing starts.
    reps.push_back(CreateNotaOdsetkowa(Args, NadawcaZFirmy(), readUserText));
    previewAll(std::move(reps));
}

void PrintWezwanieDoZaplaty(const TWezwanieArgs& Args)
{
    std::vector<std::unique_ptr<report::Report>> reps;
    reps.push_back(CreateWezwanieDoZaplaty(Args, NadawcaZFirmy(), readUserText));
    previewAll(std::move(reps));
}

void PrintPotwierdzenieSald(const TPotwierdzenieArgs& Args)
{
    // No local vector is needed, because the builder already returns both parts in one.
    previewAll(CreatePotwierdzenieSald(Args, NadawcaZFirmy(), readUserText));
}
