// The employees "Kartoteki - [ Pracownik ]": the dictionary window with the
// full-time / contract filter, the employee detail panel, the personal-data
// report of every marked employee and their export for the SQL edition.
#pragma once

#include "accounts/windows/brKartoteka.h"

class QGroupBox;
class QRadioButton;

class TfrmBrowsePracownik : public TfrmBrowseKartoteka
{
public:
    explicit TfrmBrowsePracownik(QWidget* parent = nullptr);

    QGroupBox* gbFiltr;
    QRadioButton* rbWszyscy;
    QRadioButton* rbEtat;
    QRadioButton* rbZlecenie;
    QToolButton* sbnEksportXML;

    // The filter text of the kind shown ("" for all).
    void SetFiltr(const QString& filter);

    void SetupColumns() override;
    void StartSteps() override;
    int EditEntry(int mode) override;
    void PrintEntries() override;
    QList<QPair<QString, QString>> DetailFields() const override;
    QString KontaOpis() const override;
    // The marked employees (all when none is marked) into a file for the SQL edition.
    void EksportXML();
};

extern QPointer<TfrmBrowsePracownik> frmBrowsePracownik;    // the list window
extern QPointer<TfrmBrowsePracownik> frmBrowsePracownikDLG; // the chooser

void ShowPracownicy();
// 1 when an employee was chosen: the current row of the chooser table.
ModalResult ChoosePracownik();
