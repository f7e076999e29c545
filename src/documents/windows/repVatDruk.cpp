// The VAT register printouts and summaries started from the browser; see repVatDruk.h.
#include "documents/windows/repVatDruk.h"

#include "app/ZoRegistry.h"
#include "documents/VatRodzaje.h"
#include "documents/qrtVATWewn.h"
#include "documents/repVatRejestr.h"
#include "documents/repVatSuma.h"
#include "documents/windows/brVatRej.h"
#include "platform/sys/Format.h"
#include "platform/widgets/Form.h"
#include "services/MessageBoxes.h"
#include "services/ModalResult.h"
#include "ui/ProgressBox.h"
#include "ui/prnPrev.h"

#include <QAction>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The masks group digits with blanks, so blanks left at either end are trimmed to let
// right-aligned amounts line up on their last digit.
QString kwota(double value, const char* mask)
{
    return sys::formatFloat(QLatin1String(mask), value).trimmed();
}

// The summary windows' header: register, kind, correction flag, date range.
void addHeader(QGridLayout* grid, QWidget* parent, const TfltRejVAT& Filtr, int& row)
{
    // Puts a caption in column 0 and its value across columns 1 and 2, the two amount columns of
    // the sections below, then moves the caller's row on, so the next addition starts on a free
    // line.
    auto pair = [&](const char* name, const QString& caption, const QString& value) {
        auto* c = new QLabel(caption, parent);
        auto* v = new QLabel(value, parent);
        v->setObjectName(QLatin1String(name));
        grid->addWidget(c, row, 0);
        grid->addWidget(v, row, 1, 1, 2);
        ++row;
    };
    pair("lblEwidencja", QStringLiteral("Ewidencja:"),
         Filtr.WybranyRejestr ? Filtr.NazwaRejestru : QStringLiteral("[wszystkie]"));
    const QString rodzaj = TqrtVATBase::RodzajText(Filtr);
    // Splits the ready text at its first colon: the caption keeps the colon, the value starts two
    // characters after it. "Rodzaj: X" has the colon at 6 and gives "Rodzaj:" and "X". This relies
    // on a colon followed by one blank.
    const int colon = rodzaj.indexOf(QLatin1Char(':'));
    pair("lblRodzaj", rodzaj.left(colon + 1), rodzaj.mid(colon + 2));
    pair("lblKorekta", QStringLiteral("Znacznik korekty:"), VatSumaKorektaText(Filtr));
    pair("lblZakres", QStringLiteral("Zakres:"),
         Filtr.ZakresDat ? QStringLiteral("od: ") + Filtr.DataOd.toString(QStringLiteral("dd-MM-yyyy")) +
                               QStringLiteral("  do: ") + Filtr.DataDo.toString(QStringLiteral("dd-MM-yyyy"))
                         : QStringLiteral("[wszystkie daty]"));
}

// The section title and an amount row of a summary window.
void addSection(QGridLayout* grid, QWidget* parent, const QString& title, int& row)
{
    auto* t = new QLabel(QStringLiteral("<b>") + title + QStringLiteral("</b>"), parent);
    grid->addWidget(t, row, 0);
    grid->addWidget(new QLabel(QStringLiteral("Wartość netto"), parent), row, 1, Qt::AlignRight);
    grid->addWidget(new QLabel(QStringLiteral("Podatek"), parent), row, 2, Qt::AlignRight);
    ++row;
}

// The name is only a suffix for the object names: "Rodzaj1" makes lblNettoRodzaj1 and
// lblVatRodzaj1. It must therefore differ between the rows of one window if the labels are to be
// found by name.
void addAmounts(QGridLayout* grid, QWidget* parent, const QString& name, const QString& caption, double netto,
                double vat, const char* mask, int& row)
{
    auto* c = new QLabel(caption, parent);
    c->setWordWrap(true);
    grid->addWidget(c, row, 0);
    auto* n = new QLabel(kwota(netto, mask), parent);
    n->setObjectName(QStringLiteral("lblNetto") + name);
    auto* v = new QLabel(kwota(vat, mask), parent);
    v->setObjectName(QStringLiteral("lblVat") + name);
    grid->addWidget(n, row, 1, Qt::AlignRight);
    grid->addWidget(v, row, 2, Qt::AlignRight);
    ++row;
}

// The print button (Ctrl+D through a hidden item "Drukowanie") and "Za&mknij".
void finishWindow(widgets::Form& dlg, QGridLayout* grid, const std::function<void()>& print)
{
    // The button and the hidden action run the same callback, so both ways of printing give the
    // same result.
    QPushButton* drukuj = dlg.addButton(QStringLiteral("&Drukuj"), QStringLiteral("btnDrukuj"));
    drukuj->setToolTip(QStringLiteral("Drukowanie (Ctrl+D)"));
    QObject::connect(drukuj, &QPushButton::clicked, &dlg, print);
    auto* miDrukowanie = new QAction(QStringLiteral("Drukowanie"), &dlg);
    miDrukowanie->setObjectName(QStringLiteral("miDrukowanie"));
    miDrukowanie->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    QObject::connect(miDrukowanie, &QAction::triggered, &dlg, print);
    // Adding the action to the window is what makes its shortcut work, as no menu or toolbar holds
    // it.
    dlg.addAction(miDrukowanie);
    QPushButton* zamknij = dlg.addButton(QStringLiteral("Za&mknij"), QStringLiteral("btnZamknij"));
    dlg.setButtonModalResult(zamknij, mrCancel);
    dlg.setCancelButton(zamknij);
    // The grid was created without a parent; adding it to the window's layout here gives it an
    // owner. The callers must therefore end with this function once the grid is filled.
    auto* layout = new QVBoxLayout(&dlg);
    layout->addLayout(grid);
    layout->addLayout(widgets::Form::buttonRow({drukuj, zamknij}));
}

// The progress of the summing with its cancel button.
TVatSumaKrok progressOf(TProgressBox& box)
{
    // The callback holds the box by reference and must not outlive it. The number of entries
    // arrives with each call, so the maximum is set here and not by the caller.
    return [&box](int numer, int count) {
        box.Max = count;
        box.Info = QStringLiteral("Sumowanie pozycji: %1 / %2").arg(numer).arg(count);
        box.StepIt();
        // Lets a click on the cancel button be delivered while the summing loop holds the thread;
        // without it Cancelled() would be asked before the click was handled. False tells the
        // summing to stop.
        QCoreApplication::processEvents();
        return !box.Cancelled();
    };
}

} // namespace

// Takes ownership of the report. It has to be added first, because both branches work on the
// reports the preview already holds and not on this pointer. Only the exact value "T" prints at
// once.
void PreviewOrPrint(report::Report* Report)
{
    AddPreviewReport(Report, true, true);
    QString bezPodgladu;
    ReadUserData(QStringLiteral("DRUKBEZP"), bezPodgladu);
    if (bezPodgladu == QLatin1String("T"))
        PrintPreviewReports();
    else
        ShowPrintPreview();
}

// This function and the two after it differ only in the report class and the layout whose title
// goes with it; the two must be changed together, or a printout would carry another register's
// title.
void PrintVatSprzedazStawki(const TfltRejVAT& Filtr, db::Dataset& Rejestr, db::Dataset& Pozycje)
{
    PrintVatRejestr(std::make_unique<TqrtVATSprzedazStawki>(), Filtr, UkladSprzedazStawki().Tytul, Rejestr,
                    Pozycje);
}

void PrintVatZakupRodzaje(const TfltRejVAT& Filtr, db::Dataset& Rejestr, db::Dataset& Pozycje)
{
    PrintVatRejestr(std::make_unique<TqrtVATZakupRodz>(), Filtr, UkladZakupRodzaje().Tytul, Rejestr, Pozycje);
}

void PrintVatZakupStawki(const TfltRejVAT& Filtr, db::Dataset& Rejestr, db::Dataset& Pozycje)
{
    PrintVatRejestr(std::make_unique<TqrtVATZakupStawki>(), Filtr, UkladZakupStawki().Tytul, Rejestr,
                    Pozycje);
}

// Unlike the registers above, this one gets no browser lists: the report's own data module builds
// its rows from Kind and the filter. Kind is narrowed to a byte on the way.
void PrintVatWewn(int Kind, const TfltRejVAT& Filtr)
{
    auto r = std::make_unique<TqrtVATWewn>();
    {
        // The box lives in its own block so that it is gone before the preview opens. Its two
        // steps are the built data and the report handed to the preview.
        TProgressBox box;
        box.Caption = QStringLiteral("Przygotowywanie wydruku");
        box.Min = 0;
        box.Max = 2;
        box.CanCancel = false;
        box.Show();
        r->SetFiltr(Kind, Filtr);
        r->dmRepVatWewn.onProgress = [&box](const QString& text) {
            box.Info = text;
            box.Show();
        };
        r->dmRepVatWewn.BuildZestawienie(uint8_t(Kind), Filtr);
        // The report outlives the box, which the callback holds by reference, so the callback is
        // removed before the report is handed on.
        r->dmRepVatWewn.onProgress = nullptr;
        box.StepIt();
        AddPreviewReport(r.release(), true, true);
        box.StepIt();
        box.Close();
    }
    // Handles the events still waiting after the box is closed, so that its window can disappear
    // from the screen before printing or the preview starts.
    QCoreApplication::processEvents();
    // The same choice as in PreviewOrPrint, repeated here because the report was already added
    // while the progress was shown; calling that function would add it a second time.
    QString bezPodgladu;
    ReadUserData(QStringLiteral("DRUKBEZP"), bezPodgladu);
    if (bezPodgladu == QLatin1String("T"))
        PrintPreviewReports();
    else
        ShowPrintPreview();
}

void PrintVatSumaSprzed(const TVatSumaSprzed& Suma, const TfltRejVAT& Filtr)
{
    PreviewOrPrint(CreateVatSumaSprzedReport(Suma, Filtr).release());
}

void PrintVatSumaZak(const TVatSumaZak& Suma, const TfltRejVAT& Filtr)
{
    // Lista is called on a local copy, as Suma is const. The same copy goes to the report, so the
    // totals and the rows by rate come from one object.
    TVatSumaZak copy = Suma;
    const QList<TVatSumaZakWiersz> lista = copy.Lista();
    PreviewOrPrint(CreateVatSumaZakReport(copy, lista, Filtr).release());
}

void ShowVatSumaSprzed(db::Dataset& Rejestr, db::Dataset& Pozycje, const TfltRejVAT& Filtr)
{
    TVatSumaSprzed suma;
    {
        TProgressBox box;
        box.Caption = QStringLiteral("Sumowanie rejestru VAT sprzedaży");
        box.Min = 1;
        box.CanCancel = true;
        // Any result but Gotowe, such as a cancel, leaves here before a window is built; partly
        // added totals are never shown.
        if (SumujVatSprzed(Rejestr, Pozycje, suma, progressOf(box)) != TVatSumaWynik::Gotowe) return;
    }
    widgets::Form dlg;
    dlg.setObjectName(QStringLiteral("frmVATSumaSprzed"));
    dlg.setWindowTitle(QStringLiteral("Podsumowanie podatku VAT należnego"));
    auto* grid = new QGridLayout;
    int row = 0;
    addHeader(grid, &dlg, Filtr, row);
    const char* const mask = "### ### ### ### ### ##0.00";
    // The sections and rows come from a table. Numer is both the index into Netto and Vat and the
    // suffix of the label names, so a new row needs a number that these arrays hold.
    for (const TVatSumaSekcja& s : VatSumaSprzedSekcje()) {
        addSection(grid, &dlg, s.Tytul, row);
        for (const TVatSumaSprzedWiersz& w : s.Wiersze)
            addAmounts(grid, &dlg, QString::number(w.Numer), w.Opis, suma.Netto[w.Numer], suma.Vat[w.Numer],
                       mask, row);
    }
    grid->setColumnMinimumWidth(0, 420);
    // The callback keeps its own copies of the totals and the filter, so each printing uses the
    // figures on the screen without summing again.
    finishWindow(dlg, grid, [suma, Filtr] { PrintVatSumaSprzed(suma, Filtr); });
    dlg.showModal();
}

void ShowVatSumaZak(db::Dataset& Rejestr, db::Dataset& Pozycje, const TfltRejVAT& Filtr)
{
    TVatSumaZak suma;
    {
        TProgressBox box;
        box.Min = 1;
        box.CanCancel = true;
        const TVatSumaWynik wynik = SumujVatZak(Rejestr, Pozycje, suma, progressOf(box));
        // The box is closed before the message so that the two windows don't stand on the screen
        // together. A cancelled run gets no message and just leaves at the next check.
        if (wynik == TVatSumaWynik::BladRodzaju) {
            box.Close();
            ShowInformation(QString::fromUtf8(kVatSumaZakBlad));
        }
        if (wynik != TVatSumaWynik::Gotowe) return;
    }
    const QList<TVatSumaZakWiersz> lista = suma.Lista();
    widgets::Form dlg;
    dlg.setObjectName(QStringLiteral("frmVATSumaZak"));
    dlg.setWindowTitle(QStringLiteral("Podsumowanie podatku VAT naliczonego"));
    auto* grid = new QGridLayout;
    int row = 0;
    addHeader(grid, &dlg, Filtr, row);
    const char* const mask = "### ### ### ##0.00";
    grid->addWidget(new QLabel(QStringLiteral("<b>ZAKUP TOWARÓW I USŁUG WEDŁUG RODZAJU</b>"), &dlg), row++,
                    0);
    // The kinds are grouped by purpose and not by number: 1 and 3 under fixed assets, 2 and 4
    // under other purchases, 5 without deduction. Within the first two groups, full deduction
    // comes before partial.
    addSection(
        grid, &dlg,
        QStringLiteral("OPODATKOWANE ZAKUPY (NABYCIA) TOWARÓW I USŁUG ZALICZANYCH DO ŚRODKÓW TRWAŁYCH"), row);
    addAmounts(grid, &dlg, QStringLiteral("Rodzaj1"), QStringLiteral("Odliczenie podatku VAT w całości"),
               suma.RodzajNetto[1], suma.RodzajVat[1], mask, row);
    addAmounts(grid, &dlg, QStringLiteral("Rodzaj3"), QStringLiteral("Częściowe odliczenie podatku VAT"),
               suma.RodzajNetto[3], suma.RodzajVat[3], mask, row);
    addSection(grid, &dlg, QStringLiteral("OPODATKOWANE ZAKUPY (NABYCIA) TOWARÓW I USŁUG POZOSTAŁYCH"), row);
    addAmounts(grid, &dlg, QStringLiteral("Rodzaj2"), QStringLiteral("Odliczenie podatku VAT w całości"),
               suma.RodzajNetto[2], suma.RodzajVat[2], mask, row);
    addAmounts(grid, &dlg, QStringLiteral("Rodzaj4"), QStringLiteral("Częściowe odliczenie podatku VAT"),
               suma.RodzajNetto[4], suma.RodzajVat[4], mask, row);
    addSection(grid, &dlg,
               QStringLiteral("Zakupy (nabycia) towarów i usług bez prawa do odliczenia podatku VAT"), row);
    // The caption is empty because the section title above already says all about its single row.
    addAmounts(grid, &dlg, QStringLiteral("Rodzaj5"), QString(), suma.RodzajNetto[5], suma.RodzajVat[5], mask,
               row);
    grid->addWidget(new QLabel(QStringLiteral("<b>STRUKTURA ZAKUPÓW WEDŁUG STAWEK PODATKOWYCH</b>"), &dlg),
                    row++, 0);
    // The row count is fixed here from the list, so each setItem below finds its row; with an
    // empty list only the headers appear.
    auto* tabela = new QTableWidget(int(lista.size()), 5, &dlg);
    tabela->setObjectName(QStringLiteral("dbgStawki"));
    tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabela->setHorizontalHeaderLabels({QStringLiteral("Stawka"), QStringLiteral("Wartość netto"),
                                       QStringLiteral("Podatek"), QStringLiteral("Wartość brutto"),
                                       QStringLiteral("Udział w %")});
    const char* const listMask = "### ### ### ### ##0.00";
    for (int i = 0; i < lista.size(); ++i) {
        const TVatSumaZakWiersz& w = lista[i];
        const QString cells[] = {w.Stawka, kwota(w.Netto, listMask), kwota(w.Vat, listMask),
                                 kwota(w.Brutto, listMask), kwota(w.Procent, listMask)};
        for (int c = 0; c < 5; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Column 0 holds the rate as text and keeps the default alignment; the amounts and the
            // share are set to the right.
            if (c) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            tabela->setItem(i, c, item);
        }
    }
    grid->addWidget(tabela, row++, 0, 1, 3);
    grid->setColumnMinimumWidth(0, 420);
    // Only the totals are kept for printing; PrintVatSumaZak makes the list by rate again from
    // them.
    finishWindow(dlg, grid, [suma, Filtr] { PrintVatSumaZak(suma, Filtr); });
    dlg.showModal();
}
