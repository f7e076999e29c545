// The classic VAT-7, VAT-7K and VAT-7D window (December 2008 to December
// 2015): one window for the twelve editions, its pages made from the edition's
// descriptor (Vat7Klasyczne.h) over the classic run. Page 1 holds the header
// and the sales; leaving its last amount edit by Enter or Down goes on to page
// 2; an amount left changed recomputes the sums; each two-box question keeps
// exactly one box ticked; VAT-7D adds the page of the advances. The row stays
// in edit (locked for other workstations) until OK saves or Cancel drops it.
//
// The twelve entry routines keep the editions' names; the list opens a stored
// row through vat7::OknaEdycji() by the edition's table.
#pragma once

#include "platform/widgets/Form.h"

#include <QPointer>
#include <memory>

class QLabel;
class QPushButton;
class QTabWidget;

namespace vat7 {
class TVat7KlasycznaRun;
struct TEdycjaVat7Klasyczna;
} // namespace vat7
namespace widgets {
class DataSourceComponent;
}

class TfrmPreViewVAT7Klasyczna : public widgets::Form
{
public:
    explicit TfrmPreViewVAT7Klasyczna(const vat7::TEdycjaVat7Klasyczna& Edycja, QWidget* parent = nullptr);
    ~TfrmPreViewVAT7Klasyczna() override;

    // Tryb 0: the stored declaration of the period (false, said, when there is
    // none or another workstation edits it); 1: a new one, filled and computed.
    bool Otworz(int Rok, int Miesiac, int Tryb, bool Kwartalna);

    void ComputeFromBooks();
    void RecalculateSums();
    void ShowAsVat7K();
    void dbePoz_6ButtonClick();

    const vat7::TEdycjaVat7Klasyczna& Edycja() const { return *edycja_; }
    vat7::TVat7KlasycznaRun& Run() { return *run_; }

    QTabWidget* pgcVat7;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;
    QPushButton* btnPrzelicz;
    QPushButton* btnPoz_6;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QWidget* strona(const QString& Nazwa, const QString& Tytul);
    QLabel* etykieta(QWidget* Strona, const QString& Nazwa, const QString& Tekst);
    void kwota(QWidget* Strona, int N);
    void tekst(QWidget* Strona, int N, const QString& Opis);
    // Poz_<n>_1 and Poz_<n>_2 (with Przyrostek after the answer's number).
    void para(QWidget* Strona, const QString& Pole, const QString& Opis, const QString& Pierwsza,
              const QString& Druga, const QString& Przyrostek = QString());
    void pojedyncze(QWidget* Strona, const QString& Pole, const QString& Opis);
    void zbudujStrony();
    // An amount edit left: Przed its value on entering, Key the key that moved the focus (0: none).
    void kwotaOpuszczona(QWidget* Edit, double Przed, int Key);
    void paraKliknieta(const QString& Pole, const QString& Przyrostek, int Ktora);
    bool formCloseQuery();
    bool editing() const;

    const vat7::TEdycjaVat7Klasyczna* edycja_;
    std::unique_ptr<vat7::TVat7KlasycznaRun> run_;
    widgets::DataSourceComponent* dsVAT7;
    QPointer<QWidget> leftControl_;
    int lastKey_ = 0;
    double valueOnEnter_ = 0;
    bool computing_ = false;
};

// The entry routines: true when the user confirmed and the row was stored.
bool ShowDeklaracjaVAT7_V10(int Rok, int Miesiac, int Tryb, bool Kwartalna);
bool ShowDeklaracjaVAT7_V11(int Rok, int Miesiac, int Tryb, bool Kwartalna);
bool ShowDeklaracjaVAT7_V12(int Rok, int Miesiac, int Tryb, bool Kwartalna);
bool ShowDeklaracjaVAT7_V13(int Rok, int Miesiac, int Tryb, bool Kwartalna);
bool ShowDeklaracjaVAT7_V14(int Rok, int Miesiac, int Tryb, bool Kwartalna);
bool ShowDeklaracjaVAT7_V15(int Rok, int Miesiac, int Tryb, bool Kwartalna);
bool ShowDeklaracjaVAT7D_V1(int Rok, int Miesiac, int Tryb);
bool ShowDeklaracjaVAT7D_V2(int Rok, int Miesiac, int Tryb);
bool ShowDeklaracjaVAT7D_V3(int Rok, int Miesiac, int Tryb);
bool ShowDeklaracjaVAT7D_V4(int Rok, int Miesiac, int Tryb);
bool ShowDeklaracjaVAT7D_V5(int Rok, int Miesiac, int Tryb);
bool ShowDeklaracjaVAT7D_V6(int Rok, int Miesiac, int Tryb);

// Enters each classic edition's window in vat7::OknaEdycji() under its table: a
// stored row opens as saved (its OKRES tells VAT-7K), a new one as VAT-7 or
// VAT-7D by the table; a new VAT-7K is under the table's name + ":K".
void registerVat7KlasyczneOkna();
