// The editors of the global currency dictionaries: "Definicja waluty",
// "Rodzaj kursu" and "Kurs waluty". New rows take the highest ID plus one
// inside the write transaction; the uniqueness rules are asked again there.
#pragma once

#include "accounts/windows/edKartoteka.h"

#include <QDate>

class QToolButton;

namespace widgets {
class DBCheck;
}

class TfrmEditWaluty : public TfrmEditKartoteka
{
public:
    explicit TfrmEditWaluty(QWidget* parent = nullptr);
    widgets::DBEdit* edtKod;
    widgets::DBEdit* edtKraj;
    widgets::DBEdit* edtNazwa;
    bool ValidateData() override;
};

class TfrmEditRodzajeKursow : public TfrmEditKartoteka
{
public:
    explicit TfrmEditRodzajeKursow(QWidget* parent = nullptr);
    widgets::DBEdit* edtNazwa;
    widgets::DBCheck* chkDomyslny; // "Domyślny", AKT "T"/"N"
    bool ValidateData() override;
    QString Recheck() override;
};

class TfrmEditTabelaKursow : public TfrmEditKartoteka
{
public:
    explicit TfrmEditTabelaKursow(QWidget* parent = nullptr);
    widgets::DBEdit* edtKodWaluty;
    QToolButton* sbnWaluta; // the currency chooser; takes the chosen KOD
    widgets::DBEdit* edtKurs;
    // What a new rate starts with: the list window's day and kind.
    QDate Dzien;
    int Rodzaj = 0;
    bool ValidateData() override;
    QString Recheck() override;
};
