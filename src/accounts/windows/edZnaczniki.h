// The editors of the markers window: "Grupa znaczników" (a group's name) and
// "Znacznik" (a marker's name, typed in upper case, and its description). A new
// marker is filed under the group the window gives it.
#pragma once

#include "accounts/windows/edKartoteka.h"

class TfrmEdGrupaZnacznikow : public TfrmEditKartoteka
{
public:
    explicit TfrmEdGrupaZnacznikow(QWidget* parent = nullptr);

    widgets::DBEdit* edtNazwa;

    bool ValidateData() override;
};

class TfrmEdZnacznik : public TfrmEditKartoteka
{
public:
    explicit TfrmEdZnacznik(QWidget* parent = nullptr);

    widgets::DBEdit* edtNazwa;
    widgets::DBEdit* edtOpis;
    int IdGrupy = 0; // the group of a new marker

    bool ValidateData() override;
};
