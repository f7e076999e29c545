// The global currency dictionaries, shared by every firm and year: currencies
// "Kartoteki - [ Waluty ]", rate kinds "Kartoteki - [ Rodzaje Kursów ]" and the
// rate tables "Kartoteki - [ Tabele Kursów ]" (one rate per day, currency and
// kind), each a list window or a modal chooser.
#pragma once

#include "accounts/windows/brKartoteka.h"

#include <QDate>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

class TfrmBrowseWaluty : public TfrmBrowseKartoteka
{
public:
    explicit TfrmBrowseWaluty(QWidget* parent = nullptr);
    void SetupColumns() override;
    int EditEntry(int mode) override;
    void DeleteEntry() override;
};

class TfrmBrowseRodzajeKursow : public TfrmBrowseKartoteka
{
public:
    explicit TfrmBrowseRodzajeKursow(QWidget* parent = nullptr);
    void SetupColumns() override;
    int EditEntry(int mode) override;
    void DeleteEntry() override;
};

class TfrmBrowseTabelaKursow : public TfrmBrowseKartoteka
{
public:
    explicit TfrmBrowseTabelaKursow(QWidget* parent = nullptr);

    QLabel* lblTabela;
    QLineEdit* edtRodzaj; // the kind's name; Del clears the kind
    QToolButton* sbnRodzaj;
    QComboBox* cbxDni; // the days with rates of the kind, newest first
    QDateEdit* dteDzien;

    // Before showing: the currency to stand on and the day (invalid: today).
    void SetStart(const QString& kodWaluty, const QDate& dzien);
    int Rodzaj() const { return rodzaj_; } // 0: none
    QDate Dzien() const { return dzien_; } // invalid: none
    void SetRodzaj(int id);
    void SetDzien(const QDate& dzien);
    // Opens the rate-kind chooser and takes its choice.
    void WybierzRodzaj();

    void SetupColumns() override;
    void StartSteps() override;
    void EnableActions() override;
    int EditEntry(int mode) override;
    void DeleteEntry() override;

protected:
    void KeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    void filtruj();
    void czytajDni();
    int rodzaj_ = 0;
    QDate dzien_;
    QString kodStart_;
    bool starting_ = false;
};

extern QPointer<TfrmBrowseWaluty> frmBrowseWaluty, frmBrowseWalutyDLG;
extern QPointer<TfrmBrowseRodzajeKursow> frmBrowseRodzajeKursow, frmBrowseRodzajeKursowDLG;
extern QPointer<TfrmBrowseTabelaKursow> frmBrowseTabelaKursow, frmBrowseTabelaKursowDLG;

void ShowWaluty();
void ShowRodzajeKursow();
void ShowTabeleKursow();
// The choosers: 1 when chosen, the row current in the chooser's dataset
// (tblGlobalDLGWaluty, tblGlobalDLGRodzajeKursow, tblGlobalDLGTabelaKursow).
ModalResult ChooseWaluta();
ModalResult ChooseRodzajKursu();
// On the day (invalid: today) and standing on the currency.
ModalResult ChooseTabelaKursow(const QString& kodWaluty, const QDate& dzien);
// The marks of the three dictionaries, list and chooser apart, for the program's life.
TBitSelect& WalutyMarks(int dictionary, bool chooser);
