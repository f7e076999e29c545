// The editors of the user-defined dictionaries: "Kartoteki dodatkowe" (a
// dictionary's number and name) and "Pozycja kartoteki dodatkowej" (an item of
// the current dictionary, CurrentInneKartId).
#pragma once

#include "accounts/windows/edKartoteka.h"

class QToolButton;

class TfrmEditInneKartoteki : public TfrmEditKartoteka
{
public:
    explicit TfrmEditInneKartoteki(QWidget* parent = nullptr);

    widgets::DBEdit* edtNumer;
    widgets::DBEdit* edtNazwa;

    bool ValidateData() override;
    // The number and name claimed again, and a new dictionary's id and its
    // item-number mask written in the same transaction as the row.
    QString Recheck() override;
};

class TfrmEditInneKartotekiPoz : public TfrmEditKartoteka
{
public:
    explicit TfrmEditInneKartotekiPoz(QWidget* parent = nullptr);

    widgets::DBEdit* edtNumer;
    widgets::DBEdit* edtNazwa;
    widgets::DBEdit* edtUwagi;
    widgets::DBEdit* edtWaluta;
    QToolButton* btnWaluta;

    int IdInneKart() const { return idInneKart_; }
    // Opens the currency chooser and takes its code.
    void WybierzWalute();

    bool ValidateData() override;
    QString Recheck() override;

private:
    int idInneKart_ = 0;
    int proposed_ = 0; // the number the editor proposed for a new item
};
