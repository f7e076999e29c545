// The account statement printout; see repZapisyKonta.h.
#include "ledger/windows/repZapisyKonta.h"

#include "app/GlobalRoutines.h"
#include "app/ZoRegistry.h"
#include "ledger/Dziennik.h"
#include "ledger/LedgerFormats.h"
#include "ledger/ZapisyKonta.h"
#include "ledger/windows/LedgerWindowKit.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Field.h"
#include "ui/prnPrev.h"

using namespace ledgerkit;

// Builds the account statement as a report over the caller's open postings dataset and sends it to
// the preview or the printer. CreateZapisyKontaRep lays out the header, the columns and the detail
// line, then ties them to one shared set of sums. The detail band adds a row's amounts after it
// has printed, and the page footer and the closing summary read the sums through closures while
// the report runs. The closures therefore share ownership of the sums and hold nothing local to
// the building functions. PrintZapisyKonta wraps the run so that the dataset ends on the row it
// started from.
void AddStopkaSumStron(ledgerkit::TRepFrame& Frame, const std::shared_ptr<report::CarriedSums>& Sums,
                       double Top, double LinesTop)
{
    // The 110, 145 and 30 repeat the positions and width of the Wn and Ma headings that
    // CreateZapisyKontaRep puts in the footer; move them together.
    AddSumyWnMa(Frame, Sums,
                {{report::SumLine::Carried, QStringLiteral("Z przeniesienia")},
                 {report::SumLine::Page, QStringLiteral("Suma strony")},
                 {report::SumLine::Running, QStringLiteral("Suma obrotów od początku wybranego okresu")}},
                Top, 40, 68, 110, 145, 30);
    Frame.footerLines(LinesTop, [Sums] { return Sums->takePageCaption(); });
}

// Fills the summary band with a heading line and five rows of five cells. The cells are functions
// called at print time, because the printed turnovers are not known while the layout is being
// built. The balances in Args are printed as given, without conversion, so they have to be in the
// currency of the printed amounts.
void AddPodsumowanieZapisow(ledgerkit::TRepFrame& f, const TZapisyKontaPrint& Args,
                            std::shared_ptr<report::CarriedSums> sums)
{
    // The summary: what was printed, with the balances before the period.
    const TZapisyKontaPrint a = Args;
    auto printedWn = [sums] { return sums->running(kSumaWn); };
    auto printedMa = [sums] { return sums->running(kSumaMa); };
    // Both amounts come in by value, so NetOffAmounts can change them without touching the sums or
    // the arguments. A row calls this twice with the same pair, once for each side.
    auto net = [](double wn, double ma, bool wnSide) {
        NetOffAmounts(wn, ma);
        return kwota(wnSide ? wn : ma);
    };
    // Only the last row adds the opening balance into its net, and its turnover columns still
    // leave it out. With BoWn 100, PrzedWn 50 and 30 printed, the Wn turnover reads 80 while 180
    // goes into the netting.
    const QList<QList<std::function<QString()>>> rows{
        {[]() -> QString { return QStringLiteral("Z bilansu otwarcia"); }, [] { return QString(); },
         [] { return QString(); }, [a] { return kwota(a.BoWn); }, [a] { return kwota(a.BoMa); }},
        {[a]() -> QString { return QStringLiteral("Od początku roku do ") + PrzedOkresemText(a.DateFrom); },
         [a] { return kwota(a.PrzedWn); }, [a] { return kwota(a.PrzedMa); },
         [a, net] { return net(a.PrzedWn, a.PrzedMa, true); },
         [a, net] { return net(a.PrzedWn, a.PrzedMa, false); }},
        {[a]() -> QString {
             return QStringLiteral("Od dnia ") + dataText(a.DateFrom) + QStringLiteral(" do dnia ") +
                    dataText(a.DateTo);
         },
         [=] { return kwota(printedWn()); }, [=] { return kwota(printedMa()); },
         [=] { return net(printedWn(), printedMa(), true); },
         [=] { return net(printedWn(), printedMa(), false); }},
        {[a]() -> QString { return QStringLiteral("Narastająco na dzień ") + dataText(a.DateTo); },
         [=] { return kwota(printedWn() + a.PrzedWn); }, [=] { return kwota(printedMa() + a.PrzedMa); },
         [=] { return net(a.BoWn + printedWn() + a.PrzedWn, a.BoMa + printedMa() + a.PrzedMa, true); },
         [=] { return net(a.BoWn + printedWn() + a.PrzedWn, a.BoMa + printedMa() + a.PrzedMa, false); }},
    };
    const char* heads[] = {"Okres", "Obroty WN:", "Obroty MA:", "Saldo WN:", "Saldo MA:"};
    const QList<double> sx{0, 62, 94, 126, 158};
    f.line(f.summary, QStringLiteral("qrsPodsumowanie"), 0.5);
    double y = 2;
    for (int c = 0; c < 5; ++c)
        f.label(f.summary, QStringLiteral("qrlPodsKol%1").arg(c), QString::fromUtf8(heads[c]), sx[c], y,
                c ? 31 : 60, true)
            ->alignment = c ? report::HAlign::Right : report::HAlign::Left;
    y += 5;
    // Each row must hold exactly five functions, since the inner loop indexes them without
    // checking the size.
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < 5; ++c)
            f.expr(f.summary, QStringLiteral("qrePods%1_%2").arg(r).arg(c), sx[c], y, c ? 31 : 62, rows[r][c],
                   c ? report::HAlign::Right : report::HAlign::Left);
        y += 4.5;
    }
    // The headings leave y at 7 and five rows of 4.5 bring it to 29.5, so the band is 30.5 high; a
    // further row grows it by itself.
    f.summary->height = y + 1;
}

// The report keeps pointers to Postings in its fields and closures, so the dataset must outlive
// it. The header is built from top to bottom, with f.y as the next free line.
std::unique_ptr<report::Report> CreateZapisyKontaRep(const TZapisyKontaPrint& Args, db::Dataset& Postings)
{
    QString pelnyOpis;
    ReadUserData(QStringLiteral("ZEST_ZAP_PELNY_OPIS"), pelnyOpis);
    // Any value other than exactly "T", an empty one included, gives the short layout.
    const bool full = pelnyOpis == QLatin1String("T");
    // For "EUR" this is true and the currency fields are taken; for an empty currency or "PLN" the
    // plain ones. The same two names serve the printed columns and the sums, so the totals always
    // match what the rows show.
    const bool waluta = !Args.Currency.isEmpty() && Args.Currency != QLatin1String("PLN");
    const QString fieldWn = waluta ? QStringLiteral("KWOTAWNWAL") : QStringLiteral("KWOTAWN");
    const QString fieldMa = waluta ? QStringLiteral("KWOTAMAWAL") : QStringLiteral("KWOTAMA");

    TRepFrame f(Args.IsGroup ? QStringLiteral("ZESTAWIENIE ZAPISÓW GRUPY KONT ") + Args.AccountText
                             : QStringLiteral("ZESTAWIENIE ZAPISÓW NA KONCIE NR ") + Args.AccountText);
    f.rep->dataset = &Postings;
    SetReportDataSet(*f.rep, &Postings);
    f.label(f.header, QStringLiteral("qrlNazwaKonta"), Args.AccountName, 0, f.y, TRepFrame::kWidth, true, 9)
        ->alignment = report::HAlign::Center;
    f.y += 5;
    QString opis[3];
    // A group has no single account to look up, so its three lines stay empty but still take their
    // 12 mm, and the lines below keep their place.
    if (!Args.IsGroup) GetKartotekaOpis(opis[0], opis[1], opis[2], Args.AccountText);
    for (int i = 0; i < 3; ++i) {
        f.label(f.header, QStringLiteral("qrlKartoteka%1").arg(i + 1), opis[i], 0, f.y, 120);
        f.y += 4;
    }
    report::Label* zaks = f.label(f.header, QStringLiteral("qrlZaks"),
                                  Args.PostedOnly ? QStringLiteral("Wyłącznie dokumenty zaksięgowane")
                                                  : QStringLiteral("Wszystkie dokumenty"),
                                  0, f.y, 70);
    zaks->font.italic = true;
    f.label(f.header, QStringLiteral("qrlWaluta"),
            QStringLiteral("Waluta : ") + (waluta ? Args.Currency : QStringLiteral("PLN")), 75, f.y, 40,
            waluta);
    f.label(f.header, QStringLiteral("qrlOkres"),
            QStringLiteral("Okres od ") + dataText(Args.DateFrom) + QStringLiteral(" do ") +
                dataText(Args.DateTo),
            120, f.y, 70, true)
        ->alignment = report::HAlign::Right;
    f.y += 6;

    QStringList titles{QStringLiteral("Sym."),
                       QStringLiteral("Numer"),
                       QStringLiteral("D.Ks."),
                       QStringLiteral("Numer dowodu"),
                       QStringLiteral("Kwota Wn "),
                       QStringLiteral("Kwota Ma"),
                       QStringLiteral("Konto korespondujące"),
                       QStringLiteral("D.Op."),
                       QStringLiteral("D.Dw.")};
    // The columns share the printable width: the corresponding account's title
    // needs its own width, and the description ends at the right margin.
    QList<double> x{0, 8, 32, 42, 64, 87, 110, 142, 152};
    // x gets its tenth element only here, so x[9] may be read only in the short layout.
    if (!full) {
        titles << QStringLiteral("Opis");
        x << 162;
    }
    // The 4 and 5 are the zero-based positions of the two amount titles. A column inserted before
    // them shifts these and the x indexes of the detail fields.
    f.columnTitles(titles, x, f.y, {4, 5});
    if (full) {
        // The title takes the header's present height as its top and then extends the band, so it
        // has to follow everything else laid in the header.
        f.label(f.header, QStringLiteral("qrlOpis"), QStringLiteral("Opis"), 8, f.header->height, 60, true);
        f.header->height += 4.5;
    }

    f.field(f.detail, QStringLiteral("SYMBOL"), x[0], 0, 8);
    f.field(f.detail, QStringLiteral("NUMER"), x[1], 0, 23);
    f.expr(f.detail, QStringLiteral("qreDataKs"), x[2], 0, 10,
           dzienMiesiac(&Postings, QStringLiteral("DATAKS")), report::HAlign::Center);
    f.field(f.detail, QStringLiteral("NUMERDOW"), x[3], 0, 21);
    // The fixed names keep these two elements the same whichever field they are bound to.
    f.field(f.detail, fieldWn, x[4], 0, 22, ledger::kMaskaSumy)->name = QStringLiteral("qrdKwotaWn");
    f.field(f.detail, fieldMa, x[5], 0, 22, ledger::kMaskaSumy)->name = QStringLiteral("qrdKwotaMa");
    // The Ma amount ends at 109 and this field starts at 111, so the digits and the account number
    // do not run together; it ends at 141, before the next column at 142.
    f.field(f.detail, QStringLiteral("KontoKor"), x[6] + 1, 0, 30);
    f.expr(f.detail, QStringLiteral("qreDataOp"), x[7], 0, 10,
           dzienMiesiac(&Postings, QStringLiteral("DATAOPERACJI")), report::HAlign::Center);
    f.expr(f.detail, QStringLiteral("qreDataDow"), x[8], 0, 10,
           dzienMiesiac(&Postings, QStringLiteral("DATADOWODU")), report::HAlign::Center);
    if (full) {
        f.field(f.detail, QStringLiteral("OPIS"), 8, 4, 180);
        f.detail
            ->addShape(QStringLiteral("qrsKropki"), QRectF(0, 7.8, TRepFrame::kWidth, 0.3),
                       report::Shape::Kind::HorizontalLine)
            ->penColor = Qt::gray;
        // Just enough to hold the separating line, which ends at 8.1.
        f.detail->height = 8.11;
    } else {
        // A long description wraps inside its column and the line grows.
        report::DBText* opis = f.field(f.detail, QStringLiteral("OPIS"), x[9], 0, TRepFrame::kWidth - x[9]);
        opis->wordWrap = true;
        opis->autoStretch = true;
        f.detail->height = 4.37;
    }

    // Page sums carried from page to page; every run starts from zero.
    const std::shared_ptr<report::CarriedSums> sums = SumyStronDziennika();
    // The amounts are read from the dataset's current row, so this relies on running before the
    // report moves on. A row that was not printed adds nothing.
    f.detail->afterPrint = [sums, &Postings, fieldWn, fieldMa](bool printed) {
        if (!printed) return;
        sums->add(kSumaWn, Postings.fieldByName(fieldWn).asDouble());
        sums->add(kSumaMa, Postings.fieldByName(fieldMa).asDouble());
    };
    f.label(f.footer, QStringLiteral("qrlWn"), QStringLiteral("Wn"), 110, 0.5, 30, true)->alignment =
        report::HAlign::Right;
    f.label(f.footer, QStringLiteral("qrlMa"), QStringLiteral("Ma"), 145, 0.5, 30, true)->alignment =
        report::HAlign::Right;
    AddStopkaSumStron(f, sums, 4.5, 17);

    AddPodsumowanieZapisow(f, Args, sums);
    // This function neither carries page sums forward nor clears them; it leaves that to the hook,
    // which needs the same sums object the bands use.
    report::hookCarriedSums(*f.rep, sums);
    SetReportMargins(*f.rep);
    return std::move(f.rep);
}

void PrintZapisyKonta(const TZapisyKontaPrint& Args, db::Dataset& Postings)
{
    const db::Dataset::Bookmark mark = Postings.bookmark();
    {
        // This guard ends with the inner block, before the bookmark is restored, so the controls
        // are live again when the dataset returns to its row.
        db::ControlsDisabled quiet(Postings);
        std::unique_ptr<report::Report> rep = CreateZapisyKontaRep(Args, Postings);
        if (Args.ShowPreview) {
            PreviewOrPrint(std::move(rep));
        } else {
            // Ownership passes to the preview list here; rep is empty afterwards.
            AddPreviewReport(rep.release(), true, true);
            PrintPreviewReports();
        }
    }
    // The bookmark is checked first, because the row it marks may no longer be there after the
    // run.
    if (Postings.bookmarkValid(mark)) Postings.gotoBookmark(mark);
}
