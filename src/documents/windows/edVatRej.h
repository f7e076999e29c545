// The VAT register entry editor "Rejestr VAT": one entry of the document being
// edited with its rate rows, on working copies of its own. Saving checks the
// entry and writes the copies back into the document's entry list and rate-row
// list; nothing reaches the year tables before the document is saved.
#pragma once

#include "app/DBSync.h"
#include "documents/VatEntry.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"
#include "platform/widgets/Form.h"

#include <QHash>
#include <QPointer>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class IZoGrupyTowarowIUslug;
class IZoProcedury;
class IZoTypyDowodow;
class QPushButton;
class QRadioButton;
class QToolButton;
class TCustomDBParserEdit;
class TExtParser;

namespace widgets {
class DBCheck;
class DBDateEdit;
class DBEdit;
class DBGrid;
} // namespace widgets

// Mode 1 a new entry on Side ("Z"/"S") with the proposed nets, 0 entry IdVatRej
// of Wpisy. Dok is the document (its ID and DATAKS are read); Wpisy and
// Pozycje are the document's entries and rate rows. True when saved.
bool EditVatRej(int IdVatRej, int IdDok, db::Dataset& Dok, db::Dataset& Wpisy, db::Dataset& Pozycje, int Mode,
                QChar Side, double PropZakup, double PropSprzedaz, bool SamVat, QWidget* Parent = nullptr);

class TfrmEdVatRej : public widgets::Form
{
public:
    explicit TfrmEdVatRej(QWidget* Parent = nullptr);
    ~TfrmEdVatRej() override;

    // ---- reactions ---------------------------------------------------------------------
    void StronaChanged(QChar Typ);  // the radio group
    void TypDataVatChanged();       // TYP or DATAVAT
    void RodzajChanged();           // the kind list
    void BindData();                // date of sale / receipt with its label
    void BindMarza(bool Empty);     // the margin field and its enabling
    void FillJpk();                 // the document types, procedures and groups of the side
    void WybierzRejestr(QChar Typ); // the register-name chooser
    // ---- rate rows ---------------------------------------------------------------------
    double Propozycja();
    void PozycjaEdytuj();
    void PozycjaNowa();
    void PozycjaUsun();
    // ---- saving ------------------------------------------------------------------------
    bool Zapisz();

    db::MemTable mdWpis;
    db::DataSource dsWpis{&mdWpis};
    db::MemTable mdPoz;
    db::DataSource dsPoz{&mdPoz};
    TDBSync dbsWpis;
    TDBSync dbsPoz;

    QGroupBox* rgpRejestr;
    QRadioButton* rbZakup;
    QRadioButton* rbSprzedaz;
    QLabel* lblData;
    widgets::DBDateEdit* detData;
    QLabel* lblDataVat;
    widgets::DBDateEdit* detDataVat;
    widgets::DBCheck* chkKorekta;
    QComboBox* cbxRejestr;
    QToolButton* btnRejestrZ;
    QToolButton* btnRejestrS;
    QLabel* lblRodzaj;
    QComboBox* cbxRodzaj;
    QLabel* lblPowod;
    QComboBox* cbxPowod;
    QLabel* lblNazwaUslugi;
    widgets::DBEdit* edtNazwaUslugi;
    QComboBox* cbxTypDowodu;
    QListWidget* lstProcedury;
    QListWidget* lstGTU;
    QLabel* lblMarza;
    TCustomDBParserEdit* edtMarza;
    widgets::DBGrid* grdPozycje;
    QPushButton* btnEdytuj;
    QPushButton* btnNowy;
    QPushButton* btnUsun;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;

    int Mode = 0;
    bool SamVat = false;
    double PropZakup = 0;
    double PropSprzedaz = 0;
    QDate DataKs;

    QChar Typ() const;
    QDate DataVat() const;
    int ListaRodzaj() const { return VatListaRodzaj(DataVat()); }
    void FillRejestry();
    void RefreshButtons();

private:
    void wpisChanged(db::Field* field);
    void showRejestr();
    void showRodzaj();
    void rejestrWybrany();
    void rodzajWybrany();
    void powodWybrany();
    void keyDown(int& key, Qt::KeyboardModifiers shift);
    void formShow();
    void fitRateGrid();

    TExtParser* parser_;
    std::unique_ptr<IZoTypyDowodow> typyDowodow_;
    std::unique_ptr<IZoProcedury> procedury_;
    std::unique_ptr<IZoGrupyTowarowIUslug> gtu_;
    bool fillingJpk_ = false;
    QList<TRejestrVatPoz> rejestry_;
    QHash<int, TStawkaVat> stawki_;
    QPointer<QWidget> leftControl_;
    QString marzaField_;
    bool filling_ = false;
    bool reacting_ = false;
};
