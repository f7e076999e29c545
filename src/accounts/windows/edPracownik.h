// The employee editor "Pracownik" (personal data, data protection, disclosures of
// the data) and the editor of one disclosure "Ochrona danych". Both edit one row
// through the query of TfrmEditMain. Disclosures are written at once by their own
// editor; those of a new employee that is then given up go with it.
#pragma once

#include "ui/edEditMain.h"

class QLabel;
class QPushButton;
class QTabWidget;
namespace widgets {
class DBGrid;
}

namespace widgets {
class DBCheck;
class DBDateEdit;
class DBEdit;
class DataSourceComponent;
} // namespace widgets

class TfrmEditPracownik : public TfrmEditMain
{
public:
    explicit TfrmEditPracownik(QWidget* parent = nullptr);
    ~TfrmEditPracownik() override;

    QTabWidget* pgcMain;
    // "Dane personalne"
    widgets::DBEdit* edtNumer;
    widgets::DBEdit* edtNazwisko;
    widgets::DBEdit* edtImiePierwsze;
    widgets::DBEdit* edtImieDrugie;
    widgets::DBEdit* edtNip;
    widgets::DBEdit* edtDowod;
    widgets::DBEdit* edtPesel;
    widgets::DBDateEdit* dteDataUrodzenia;
    widgets::DBEdit* edtMiejsceUrodzenia;
    widgets::DBEdit* edtDzial;
    widgets::DBCheck* chkEtat;
    widgets::DBCheck* chkZlecenie;
    // "Ochrona danych"
    widgets::DBEdit* edtKto;
    widgets::DBDateEdit* dteDataWprowadzenia;
    widgets::DBCheck* chkSprzeciw;
    widgets::DBCheck* chkSprzeciw1;
    widgets::DBEdit* edtZrodlo;
    // "Wydanie danych"
    widgets::DataSourceComponent* dseOchrona;
    widgets::DBGrid* dbgOchrona;
    QPushButton* btnEdycjaOchrona;
    QPushButton* btnDodajOchrona;
    QPushButton* btnUsunOchrona;

    void DodajOchrona();
    void EdycjaOchrona();
    void UsunOchrona();
    void UpdateOchronaButtons();

protected:
    bool ValidateData() override;
    QString Recheck() override;
    void FormCloseQuery(bool& CanClose) override;

private:
    void FormShow();

    bool nowy_ = false; // the employee is being added
};

class TfrmEditOchronaDanych : public TfrmEditMain
{
public:
    explicit TfrmEditOchronaDanych(QWidget* parent = nullptr);

    widgets::DBEdit* edtCel;
    widgets::DBDateEdit* dteData;
    widgets::DBEdit* edtOsoba;
    widgets::DBEdit* edtKomu;

    int IdPracownika = 0; // given by the employee editor before it is shown

protected:
    bool ValidateData() override;
    QString Recheck() override;

private:
    void FormShow();
};
