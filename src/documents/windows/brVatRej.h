// The VAT register browser "Rejestry VAT": the entries of one register side with
// their documents (the open year's, and the year before's whose VAT date falls
// in the open year, shown grey and not edited), the rate rows of the current
// entry with their sums, the register filter, the order by VAT date, proof
// number or NIP, and the documents opened from it.
#pragma once

#include "documents/RejestrVat.h"
#include "platform/widgets/Form.h"
#include "ui/ListWindowBase.h"

#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QToolButton;
class TAutoPropertiesStore;
class TDBGridSel;
class TDMImportQZ;
class TGridColumns;
class TGridSearch;
class TqrtVATBase;
class TZoFilterButton;

namespace db {
class Dataset;
}
namespace widgets {
class DataSourceComponent;
}

class TfrmVatRej : public listkit::TListWindowBase
{
public:
    explicit TfrmVatRej(QWidget* parent = nullptr);
    ~TfrmVatRej() override;

    static constexpr int HelpContext = 1500;
    // Rows of another fiscal year are drawn in this colour.
    static QColor InnyRokColor();

    // ---- components -------------------------------------------------------------------
    widgets::DataSourceComponent* dseRejestr;
    widgets::DataSourceComponent* dsePozycje;
    TDBGridSel* dbgRejestr;
    TDBGridSel* dbgPozycje;
    QSplitter* splMain;
    QWidget* pnlDane;
    QLabel* lblRodzaj;
    QLabel* lblNumerDowodu;
    QLabel* lblDataVat;
    QLabel* lblNazwaEwidencji;
    QLabel* lblNetto;
    QLabel* lblPodatek;
    QLabel* lblBrutto;
    TZoFilterButton* sbnFiltr;
    QToolButton* sbnDruk;
    QToolButton* sbnEksport;
    TGridColumns* gcKolumny;
    TGridSearch* gsSzukaj;
    QToolButton* sbnPomoc;
    QMenu* pumDruk;
    QAction* miSprzedazStawki;
    QAction* miZakupRodzaje;
    QAction* miZakupStawki;
    QAction* miWewnDostawy;
    QAction* miWewnNabycia;
    QAction* miWewnUslugi;
    QAction* miStare;
    QAction* acnEdytuj;
    QAction* acnNowy;
    QAction* acnSumuj;
    QAction* acnZamknij;
    QPushButton* btnEdytuj;
    QPushButton* btnNowy;
    QPushButton* btnSumuj;
    QPushButton* btnZamknij;
    TAutoPropertiesStore* apsRejestr;

    // ---- state ------------------------------------------------------------------------
    TRejestrVat Dane;
    TfltRejVAT Filtr;
    TRejVatWarunek Warunek;
    int DokId = -1;    // a document to stand on after the next reload
    bool Busy = false; // a print, sum or document editor started here runs
    bool Drukowanie = false;
    std::unique_ptr<TDMImportQZ> ImportQZ; // the year before the open one

    // ---- operations ---------------------------------------------------------------------
    void SetTyp(QChar Side);
    QChar Typ() const { return Filtr.Typ; }
    // (Re)loads the lists under the filter.
    void Refresh();
    void EnableActions();
    void Filtruj();
    void Edytuj();
    void Nowy();
    // Makes a column the sort column (only DATAVAT, NUMERDOW and NIP) and reloads.
    void Sortuj(const QString& Column);
    // Shows the current entry's details and the sums of its rate rows.
    void ShowPozycje();
    // Prints a register printout of what the browser lists: once at a time, with
    // the refresh timer stopped meanwhile (PrintVatRejestr).
    // Prepared (optional) reads the report once the preview has prepared it.
    void Drukuj(const std::function<std::unique_ptr<TqrtVATBase>()>& Create, const QString& Tytul,
                const std::function<void(TqrtVATBase&)>& Prepared = {});
    // The registers before May 2004: sales sheet A, then sheet B when sheet A
    // met rows of other rates; purchases in the old register.
    void DrukujStare();
    // The intra-Community register of a kind (0 deliveries, 1 acquisitions, 2 services).
    void DrukujWewn(int Kind);
    // "&Sumuj": the summary of the side over the listed entries.
    void Sumuj();

private:
    // Runs a printout or a summary over the listed entries once at a time, with the
    // refresh timer and the panel's per-entry sums stopped meanwhile; an error is
    // shown. ShowEntryAfter: the panel is shown again afterwards.
    void whileWalkingTheList(bool ShowEntryAfter, const std::function<void()>& Run);

    void FormShow();
    void KeyDown(int& Key, Qt::KeyboardModifiers Shift);
    // The second connection, made on the first reload that finds the year before.
    void ConnectPoprzedniRok();

    QPointer<QWidget> leftControl_;
    bool shown_ = false;
};

// The open browsers of the two sides.
extern QPointer<TfrmVatRej> frmVatRejZ;
extern QPointer<TfrmVatRej> frmVatRejS;

// Opens the browser of the side as an MDI child (or brings the open one to the front).
void ShowVatRej(QChar Side);

// The start of a register printout over the browser's lists: the report gets a
// copy of the filter, its title and the lists, is prepared under the progress
// box "Przygotowywanie wydruku" and handed to the preview, which is shown, or
// printed at once with the user's setting DRUKBEZP "T". The lists show nothing
// of the walk, and the entry list returns to its row whatever happens.
void PrintVatRejestr(std::unique_ptr<TqrtVATBase> Report, const TfltRejVAT& Filtr, const QString& Tytul,
                     db::Dataset& Rejestr, db::Dataset& Pozycje,
                     const std::function<void(TqrtVATBase&)>& Prepared = {});
