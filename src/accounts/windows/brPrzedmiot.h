// The VAT register names "Kartoteki - [ Rejestry Zakupu i Sprzedaży ]": the names
// under which the firm keeps its purchase ("Z") and sales ("S") registers, one
// side shown at a time, as a list window or as the chooser of the VAT entry editor.
#pragma once

#include "accounts/windows/brKartoteka.h"

class QGroupBox;
class QRadioButton;

class TfrmBrowsePrzedmiot : public TfrmBrowseKartoteka
{
public:
    explicit TfrmBrowsePrzedmiot(QWidget* parent = nullptr);

    QGroupBox* gbFiltr;
    QRadioButton* rbZakupu;
    QRadioButton* rbSprzedazy;

    // The side shown ("Z" or "S"); anything else counts as "Z".
    void SetTyp(QChar side);
    QChar Typ() const { return typ_; }
    // The register to stand on after showing (-1: none).
    int StartId = -1;

    void SetupColumns() override;
    void StartSteps() override;
    int EditEntry(int mode) override;
    void DeleteEntry() override;

private:
    void applySide();
    QChar typ_ = QLatin1Char('Z');
};

extern QPointer<TfrmBrowsePrzedmiot> frmBrowsePrzedmiot;    // the list window
extern QPointer<TfrmBrowsePrzedmiot> frmBrowsePrzedmiotDLG; // the chooser

void ShowPrzedmioty(QChar side);
// The chooser on side, standing on the register id (-1: none); 1 when chosen:
// the chooser table's current row.
ModalResult ChoosePrzedmiot(QChar side, int id);
// The register the chooser stands on.
int ChosenPrzedmiot();
