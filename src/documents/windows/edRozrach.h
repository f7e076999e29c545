// The settlement item editor "Rozrachunek": one item with its allocations, on
// the copies of TRozrachEdycja; the caller's sets change only on "&Zapisz".
// EditRozrach also runs without the window, right after a payment posting, to
// allocate the items the payment settles.
#pragma once

#include "documents/RozrachEdycja.h"
#include "platform/widgets/Form.h"

#include <QPointer>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolButton;

// Mode 0 edits item IdRozr, 1 adds an item of CzyBo. Zapisy absent outside a
// document (IdDok -1). True when the item was saved into the sets.
bool EditRozrach(int IdRozr, db::Dataset* Zapisy, db::Dataset& Rozrach, db::Dataset& RozrPoz, int Mode,
                 const QString& CzyBo, int IdDok, bool AutoAllocate, bool NumerDowOptional);

// The exchange-difference account for a number or prefix: the only candidate
// unasked, a choice among several ("" after "&Anuluj" or with none).
QString ChooseKontoRK(const QString& Prefix);

class TfrmEdRozrach : public widgets::Form
{
public:
    TfrmEdRozrach();
    ~TfrmEdRozrach() override;

    TRozrachEdycja Edycja;

    // Shows the item and its allocations, and sets what may be changed.
    void LoadItem();
    // "&Nowy", "&Usuń", "Różnice".
    void Nowy();
    void Usun();
    void Roznice();
    // The save steps; true when the copies were written back.
    bool Zapisz();

    QLabel* lblIdRozr;
    QRadioButton* rbnWn;
    QRadioButton* rbnMa;
    QLineEdit* edtKonto;
    QToolButton* btnKonto;
    QLabel* lblNazwaKonta;
    QLineEdit* edtNumerDow;
    QDateEdit* detDataDow;
    QDateEdit* detDataKs;
    QDateEdit* detDataPlatnosci;
    QLineEdit* edtKwota;
    QLineEdit* edtKwotaWal;
    QLabel* lblKodWal;
    QLineEdit* edtOpis;
    QToolButton* btnOpis;
    QLabel* lblKwotaRozl;
    QLabel* lblKwotaWalRozl;
    QLabel* lblKodWalRozl;
    QTableWidget* grdRozliczenia;
    QPushButton* btnNowy;
    QPushButton* btnUsun;
    QPushButton* btnRoznice;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;

private:
    void storeFields(); // the typed texts into the item
    void fillGrid();
    void showAmounts();
    void updateButtons();
    void kontoLeft();
    void chooseKonto();
    void chooseOpis();
    void stronaClicked(bool ma);
    void amountLeft(QLineEdit* edit, bool waluta);
    void cellChanged(int row, int column);
    void keyDown(int& key, Qt::KeyboardModifiers shift);

    QPointer<QWidget> leftControl_;
    bool loading_ = false;
    double kwota_ = 0; // the amounts as the fields last stored them
    double kwotaWal_ = 0;
};
