// The runs of the EU VAT declarations on the official PDF forms: VAT-UE (kinds 13
// and 30), VAT-UEK (17 and 35) and VAT-27 (8). They share one base that keeps the
// declaration's attachment pages (continuation sheets, further copies of the
// form) beside the row, gives the row its id from the kind's named counter inside
// the save's transaction, saves the pages in the same transaction, fills the
// header and the e-declaration data from the firm, and ties the taxpayer boxes.
//
// VAT-UE takes its rows from the EU supply sums per contractor (TdmRepVatWewn):
// parts C, D and E on the form up to the edition's row count, the rest on
// continuation sheets. Part F of version 5 is typed by hand and outlives a
// recomputation; its check boxes add and remove part-F continuations after a
// question.
#pragma once

#include "declarations/DaneZalacznikowDeklaracji.h"
#include "declarations/DeklaracjaRun.h"
#include "declarations/vateu/VatUEEdycje.h"

#include <QDate>
#include <QHash>
#include <QPair>
#include <functional>
#include <memory>

class TdmRepVatWewn;

// Where the VAT-UE rows of a period come from: by default the open fiscal year's
// register and the one of the year before it, opened read-only for the read;
// tests put fixed locations here.
using TZrodloPozycjiVatUE = std::function<void(TdmRepVatWewn& Dane, int Rok, int Kwartal, int Miesiac)>;
TZrodloPozycjiVatUE& ZrodloPozycjiVatUE();
void BudujPozycjeVatUE(TdmRepVatWewn& Dane, int Rok, int Kwartal, int Miesiac);

// The firm's header texts as the forms write them.
struct TNaglowekFirmy
{
    QString NIP;          // as stored
    QString KodUS;        // four characters; "" when the firm has none stored
    QString Urzad;        // the tax office as one line
    bool OsobaFizyczna = false;
    QString Osoba;        // surname, first name, ", " birth date (yyyy-MM-dd) when set
    QString Firma;        // full name
    QString FirmaRegon;   // full name, ", ", REGON
    QString Nazwisko, Imie, Regon;
    QDate DataUrodzenia;
};
// The session's firm (empty without one).
TNaglowekFirmy NaglowekFirmy();
// "name, ul. street house, postcode city" ("ul. " not doubled).
QString AdresUrzedu(const QString& Nazwa, const QString& Ulica, const QString& Dom, const QString& KodPocztowy,
                    const QString& Miasto);

class TEuDeklaracjaRun : public TDeklaracjaRun
{
public:
    TEuDeklaracjaRun(std::uint8_t Rodzaj, QString Licznik);
    ~TEuDeklaracjaRun() override;

    TZoDaneZalacznikowDeklaracji* Strony() override { return strony_.get(); }
    void WczytajStrony(int Id) override;
    QString PoleUrzedu() const override { return QStringLiteral("P6"); }
    // A name that matches no field: a sent declaration opens locked and is never
    // turned into a correction from the form.
    QStringList PolaCelu() const override;
    QList<db::Dataset*> ZalacznikiEDeklaracji() override;
    void CheckBoxClick(const QString& Pole, int Strona, services::Findings& F,
                       const services::Answers& A) override;
    void RecalculateSums(services::Findings&) override {}

    // The dataset of page n (0 the declaration row, then the pages from 1).
    db::Dataset* Strona(int N);
    int LiczbaStron() const;
    // A value on page n; a field the page lacks is passed over.
    void Ustaw(int Strona, const QString& Pole, const QVariant& Wartosc);
    void Wyczysc(int Strona, const QString& Pole);
    QVariant Wartosc(int Strona, const QString& Pole);

    // The header (period, state, version, type, office, taxpayer boxes and line,
    // date of the computation) and the e-declaration data.
    void FillNaglowek();
    void FillDaneEDeklaracji();

protected:
    bool LocateRows(services::Findings& F) override;
    void BeforeSave() override;
    // The taxpayer line for the boxes as they stand.
    virtual QString LiniaPodatnika(bool OsobaFizyczna) const;
    // The names of the taxpayer boxes ("P7_1", "P7_2"; VAT-27 "P8_1", "P8_2").
    virtual QString PoleNiefizycznej() const { return QStringLiteral("P7_1"); }
    virtual QString PoleFizycznej() const { return QStringLiteral("P7_2"); }
    virtual QString PoleLinii() const { return QStringLiteral("P8"); }
    virtual bool NazwaZRegon() const { return true; }
    // The date of the computation's field.
    virtual QString PoleDaty() const { return QStringLiteral("P12"); }

    std::unique_ptr<TZoDaneZalacznikowDeklaracji> strony_;

private:
    QString licznik_;
    int wczytaneId_ = -1;
};

class TVatUERun : public TEuDeklaracjaRun
{
public:
    explicit TVatUERun(std::uint8_t Rodzaj);

    const TEdycjaVatUE& EdycjaUE() const { return *e_; }
    bool ComputeFromBooks(services::Findings& F) override;
    void CheckBoxClick(const QString& Pole, int Strona, services::Findings& F,
                       const services::Answers& A) override;

protected:
    bool NazwaZRegon() const override { return e_->NazwaZRegon; }
    void BeforeSave() override;

private:
    // Writes the k-th row (from 1) of a part; false when its amount is 0.
    void wpiszWiersz(int Czesc, int K, const QString& Kraj, const QString& Nip, double Kwota, bool Trojstronna);
    // The page of continuation a of part Czesc (from 1), appended when missing.
    int stronaKontynuacji(int Czesc, int A);
    void wyczyscStrone(int Strona, std::uint8_t Rodzaj);

    const TEdycjaVatUE* e_;
    // The pages of the continuations found by this computation: (part, a) -> page.
    QHash<QPair<int, int>, int> kontynuacje_;
};

// The kinds of this subsystem's runs (8, 13, 17, 30, 35) with their maker.
TDeklaracjaRun* CreateVatUERun(std::uint8_t Rodzaj);
void registerVatUEServices();
