// The window "Eksport danych z modułu WH": the WH export met a warehouse whose
// accounts are not all filled in; the user completes them and goes on, skips the
// warehouse's documents or stops the export. The accounts go back into MAGAZYN
// only when confirmed.
#pragma once

#include "exchange/ModulWH.h"
#include "platform/widgets/Form.h"

#include <QPointer>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace db {
class Database;
}

class TfrmEdKontaMag : public widgets::Form
{
public:
    // Modul: the WH module's open data; Tag: the warehouse number.
    TfrmEdKontaMag(db::Database& Modul, int Tag, QWidget* parent = nullptr);

    // The decision after the modal run: a failed write turns a confirm into a skip.
    TDecyzjaKontMag Decyzja() const;

    QLabel* lblInfo;
    QGroupBox* gbKonta;
    QLineEdit* edtKontoQZ;
    QLineEdit* edtKontoQZMa;
    QLineEdit* edtKontoQZWn;
    QLineEdit* edtKontoQZVATMa;
    QLineEdit* edtKontoQZVATWn;
    QLineEdit* edtKontoPPO;
    QPushButton* btnKontynuuj;
    QPushButton* btnPomin;
    QPushButton* btnPrzerwij;

private:
    void pokaz();
    bool zatwierdz();

    db::Database& modul_;
    int tag_;
    TKontaMagazynu konta_;
    bool zapisNieudany_ = false;
    QPointer<QWidget> left_;
};

// Shows the window for warehouse Numer and returns the user's decision.
TDecyzjaKontMag EdytujKontaMagazynu(db::Database& Modul, int Numer);
