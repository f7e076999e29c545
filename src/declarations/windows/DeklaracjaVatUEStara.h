// The entry windows of VAT-UE and VAT-UEK in form versions 1 to 3 (periods up
// to 2016): one window class per form kind, its pages made from the version's
// data over the kind's run (VatUEStare.h). The VAT-UE window holds the main
// form on two pages (the header, the lines of parts C, D and E, the signature)
// and a page per attachment form with a grid of its rows; the VAT-UEK window
// holds the heading and a page of the correction rows of each part with their
// "BYŁO:" and "JEST:" sides. The row dialogs check what they take through the
// run. "&Zatwierdź" saves through the run in one transaction and keeps the
// window open, the error shown, when the save fails; "&Anuluj" drops it all.
#pragma once

#include "platform/widgets/Form.h"

#include <QPointer>
#include <memory>

class QLabel;
class QLineEdit;
class QCheckBox;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TVatUEStaraRun;
class TVatUEKStaraRun;
class TStaraUERunBase;
struct TEdycjaVatUEStara;
struct TEdycjaVatUEKStara;
struct TWierszUE;
struct TWierszVatUEKStary;

namespace widgets {
class DataSourceComponent;
}

// The part of both windows that is the same: the header bound to the run's row,
// the buttons, the keys, the tax office, the taxpayer boxes, closing.
class TfrmVatUEStaraBase : public widgets::Form
{
public:
    ~TfrmVatUEStaraBase() override;

    QTabWidget* pgcVATUE;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;
    QPushButton* btnPrzelicz;

    // The tax office chooser's line into the office box.
    void dbePozUrzadButtonClick();
    void btnPrzeliczClick();

protected:
    TfrmVatUEStaraBase(std::unique_ptr<TStaraUERunBase> Run, QWidget* parent);
    TStaraUERunBase& runBase() { return *wlasny_; }
    QWidget* strona(QTabWidget* Tabs, const QString& Nazwa, const QString& Tytul);
    QLineEdit* edycja(QWidget* Strona, const QString& Pole, const QString& Opis, bool TylkoOdczyt = false);
    QCheckBox* pole(QWidget* Strona, const QString& Pole, const QString& Opis);
    void poleDaty(QWidget* Strona, const QString& Pole, const QString& Opis);
    // The tax office box with its button.
    void urzad(QWidget* Strona, int Poz, const QString& Opis);
    void rodzajPodatnika(QWidget* Strona, const QString& Niefizyczna, const QString& Fizyczna,
                         const QString& Opis);
    void formatyKwot(bool PelneZlote);
    // Enter or Down in the widget named Ostatnia shows page 2 of Tabs and focuses Nastepna.
    void przejscie(const QString& Ostatnia, QTabWidget* Tabs, const QString& Nastepna);
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    virtual void odswiezWiersze() = 0;
    // The grid of part Czesc (0..2), nullptr where the version has none.
    virtual QTableWidget* siatkaCzesci(int Czesc) const = 0;

    // Opens the run for the period (Tryb 1: a new one) and binds the header; the
    // month's or the quarter's boxes shown as the declaration is monthly or not.
    // False, said, when it cannot.
    bool otworzRun(int Rok, int Kwartal, int Miesiac, int Tryb, bool Miesieczna, const char* PoleMiesiaca,
                   const char* PoleKwartalu, bool PelneZlote);
    // The id of the current row of part Czesc's grid, 0 when none.
    int biezacyId(int Czesc) const;
    // The edit and delete buttons of part Czesc follow whether it has rows.
    void przyciskiWierszy(int Czesc, bool Jest);
    // Deletes the current row of part Czesc once Pytanie is answered yes.
    void usunBiezacy(int Czesc, const QString& Pytanie);

    widgets::DataSourceComponent* dsVATUE;
    QPushButton* btnUrzad = nullptr;
    int poleUrzedu_ = 0;

private:
    bool formCloseQuery();
    std::unique_ptr<TStaraUERunBase> wlasny_;
    TStaraUERunBase& run_;
    QPointer<QWidget> leftControl_;
    QString ostatnia_, nastepna_;
    QTabWidget* przejscieTabs_ = nullptr;
};

class TfrmPreViewVAT_UE : public TfrmVatUEStaraBase
{
public:
    explicit TfrmPreViewVAT_UE(const TEdycjaVatUEStara& Edycja, QWidget* parent = nullptr);
    ~TfrmPreViewVAT_UE() override;

    // Tryb 0: the stored declaration (false, said, when missing or locked); 1: a new one.
    bool Otworz(int Rok, int Kwartal, int Miesiac, int Tryb);
    TVatUEStaraRun& Run() { return *run_; }

    QTabWidget* pgcDeklaracja;
    // The attachment grids of A, B, C (C nullptr in version 1).
    QTableWidget* dbgVATUE[3] = {nullptr, nullptr, nullptr};

    // The attachment actions of a part (0 A, 1 B, 2 C).
    void acnDodaj(int Czesc);
    void acnEdycja(int Czesc);
    void acnUsun(int Czesc);

protected:
    void odswiezWiersze() override;
    QTableWidget* siatkaCzesci(int Czesc) const override { return dbgVATUE[Czesc]; }

private:
    void zbudujStrony();
    const TEdycjaVatUEStara* e_;
    TVatUEStaraRun* run_;
};

class TfrmPreViewVAT_UEK : public TfrmVatUEStaraBase
{
public:
    explicit TfrmPreViewVAT_UEK(const TEdycjaVatUEKStara& Edycja, QWidget* parent = nullptr);
    ~TfrmPreViewVAT_UEK() override;

    bool Otworz(int Rok, int Kwartal, int Miesiac, int Tryb);
    TVatUEKStaraRun& Run() { return *run_; }

    // The grids of parts C, D, E (E nullptr in version 1); selected rows are marked.
    QTableWidget* dbgVatUEK[3] = {nullptr, nullptr, nullptr};

    void acnDodaj(int Czesc);
    void acnEdycja(int Czesc);
    void acnUsun(int Czesc);
    void acnPolacz(int Czesc);

protected:
    void odswiezWiersze() override;
    QTableWidget* siatkaCzesci(int Czesc) const override { return dbgVatUEK[Czesc]; }

private:
    void zbudujStrony();
    const TEdycjaVatUEKStara* e_;
    TVatUEKStaraRun* run_;
};

// The row dialog of a VAT-UE attachment row (Czesc 0 A, 1 B, 2 C: no triangular
// box). True with the row when confirmed; the run's checks keep it open.
class TfrmEdPozycjaVATUEAB : public widgets::Form
{
public:
    TfrmEdPozycjaVATUEAB(int Czesc, bool Edycja, QWidget* parent = nullptr);
    void Ustaw(const TWierszUE& W);
    TWierszUE Wiersz() const;

    QLineEdit* edKodKraju;
    QLineEdit* edNrVat;
    QLineEdit* edKwota;
    QCheckBox* cbxTransakcja;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;
};

class TfrmEdPozycjaVATUEK : public widgets::Form
{
public:
    TfrmEdPozycjaVATUEK(int Czesc, bool Edycja, QWidget* parent = nullptr);
    void Ustaw(const TWierszVatUEKStary& W);
    // The sides typed (Id and part as set).
    TWierszVatUEKStary Wiersz() const;

    QLineEdit* edBKodKraju;
    QLineEdit* edBNrVat;
    QLineEdit* edBKwota;
    QCheckBox* cbxBTransakcja;
    QLineEdit* edJKodKraju;
    QLineEdit* edJNrVat;
    QLineEdit* edJKwota;
    QCheckBox* cbxJTransakcja;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;

private:
    int czesc_;
};

// The entry routines of the versions: Tryb 0 opens the stored one of the period,
// 1 makes a new one; true when confirmed and saved. Version 1 has no month.
bool ShowDeklaracjaVATUE_V1(int Rok, int Kwartal, int Tryb);
bool ShowDeklaracjaVATUE_V2(int Rok, int Kwartal, int Tryb, int Miesiac);
bool ShowDeklaracjaVATUE_V3(int Rok, int Kwartal, int Tryb, int Miesiac);
bool ShowKorektaVATUEK_V1(int Rok, int Kwartal, int Tryb);
bool ShowKorektaVATUEK_V2(int Rok, int Kwartal, int Tryb, int Miesiac);
bool ShowKorektaVATUEK_V3(int Rok, int Kwartal, int Tryb, int Miesiac);

// The EU VAT lists open the windows of periods before 2017 through these.
void registerVatUEStareOkna();
