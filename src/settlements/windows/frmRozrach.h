// The settlements window "Rozrachunki": the items of the open fiscal year under
// the settlements filter, their open and settled amounts in PLN or in the
// account's currency (as of the filter's last booking day in the state mode),
// adding, editing and deleting items, the sums, the statement printout, and the
// commands of the other settlements units started on the shown or marked items
// through services::settlementCommands() (an empty slot disables its action).
#pragma once

#include "settlements/RozrachWidok.h"
#include "ui/ListWindowBase.h"

#include <QPointer>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QTimer;
class QMenu;
class QPushButton;
class QToolButton;
class TAutoPropertiesStore;
class TDBGridSel;
class TZoFilterButton;

namespace db {
class Table;
}
namespace widgets {
class DataSourceComponent;
}
namespace services {
struct SettlementCommands;
}

class TfrmRozrach : public listkit::TListWindowBase
{
public:
    explicit TfrmRozrach(QWidget* parent = nullptr);
    ~TfrmRozrach() override;

    static constexpr int HelpContext = 1410;

    // ---- components -------------------------------------------------------------------
    widgets::DataSourceComponent* dseRozrach;
    TDBGridSel* dbgRozrach;
    // The grid layout store (section "ROZRACHMDI"), made when the window is first shown.
    TAutoPropertiesStore* apsRozrach = nullptr;
    // The sort column, in the same file under section "TfrmRozrach" ("dbgRozrach.Sorting.Current"),
    // written after every save of the layout.
    TAutoPropertiesStore* fsRozrach = nullptr;
    TZoFilterButton* sbnFiltr;
    QToolButton* sbnDruk;
    QMenu* pumDruk;
    QGroupBox* gbxWaluta;
    QCheckBox* chkWaluta;
    QAction *acnNowy, *acnEdytuj, *acnUsun, *acnSumuj, *acnZamknij, *acnImport, *acnImportBO;
    QAction *acnZestawienie, *acnOdsetki, *acnNota, *acnWiekowanie, *acnRoznice;
    QAction *acnPrzelewBankowy, *acnPrzelewPodatkowy, *acnWezwanie, *acnPotwierdzenie, *acnEksportXML;
    QPushButton *btnNowy, *btnEdytuj, *btnUsun, *btnSumuj, *btnZamknij;
    // "Informacje o dokumencie": the document of the current item ("ROZRACHDOKINFO" = "T").
    QGroupBox* gbxDokInfo;
    QLabel *lblDokSymbol, *lblDokNumer, *lblDokDataKs, *lblDokDataZmiany, *lblDokZmienil, *lblDokKontrahent;
    QTimer* tmrDokInfo;

    // ---- state ------------------------------------------------------------------------
    TRozrachWidok Widok;
    bool Kolory = false; // "KOLORYROZRACH"
    bool Busy = false;

    db::Table& Tabela() const;
    // With Ask the filter dialog; without it the saved settings. Cancelled: nothing changes.
    void ApplyFilter(bool Ask);
    void UpdateActions();
    // The document information panel follows the current item, at most every 300 ms.
    void ShowDokInfo();
    // The currency switch: the amount columns follow it.
    void SetWaluta(bool On);

    void Nowy();
    void Edytuj();
    // Deletes the marked items (the current one when none is marked) after a question.
    void Usun();
    // One item: a posted document's item is refused with its text.
    bool DeleteRozrach(int Id, QString& ErrorText);
    TSumyRozrach Sumy();
    void Sumuj();
    void Zestawienie();
    // What a command of another unit gets.
    TRozrachKontekst Kontekst();

    // The ids marked, ascending (only those the filter shows).
    QList<int> Zaznaczone();

private:
    void FormShow();
    void KeyDown(int& Key, Qt::KeyboardModifiers Shift);
    void Uruchom(std::function<void(const TRozrachKontekst&)> services::SettlementCommands::*Slot);
    void EditItem(int Mode);
    void Odswiez();

    void dokInfoLookup();

    QPointer<QWidget> leftControl_;
    bool shown_ = false;
    bool dokInfo_ = false;     // "ROZRACHDOKINFO"
    bool dokInfoBusy_ = false; // a lookup ran; later moves wait for the timer
};

extern QPointer<TfrmRozrach> frmRozrach;

// Opens the window as an MDI child on the year's items (or brings it to the front).
void ShowRozrachunki();

// The sums dialog "Podsumowanie Pozycji Rozrachunkowych".
void ShowSaldaRozrach(double Naleznosci, double Zobowiazania, double NaleznosciPo, double ZobowiazaniaPo);
