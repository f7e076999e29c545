// VAT-UE and VAT-UEK in form versions 1 to 3 (periods up to 2016): the header
// row of the period in the version's table and the rows of its attachments
// (VAT-UE) or its correction rows (VAT-UEK) in the version's rows table. What
// differs between the versions is data (the tables, the positions of each
// header box, the lines of each part on the main form, the rounding, the tax
// office and taxpayer texts); one run per form kind works over it.
//
// A run opens the period for a new declaration (the header from the firm record
// or, for a correction, from the corrected VAT-UE, then computed from the books)
// or for editing a stored one, with the period locked for other workstations,
// keeps the rows in memory while the window edits them and saves the header and
// the rows in one transaction.
#pragma once

#include "declarations/DeklaracjaRun.h"
#include "declarations/vateu/DaneVatUEK.h"

#include <QList>
#include <QString>
#include <array>

// ---- versions as data -----------------------------------------------------------------

struct TEdycjaVatUEStara
{
    int Wersja = 0;
    const char* Naglowek = "";
    const char* Wiersze = "";
    const char* PoleMiesiaca = ""; // "": version 1 keeps no month
    const char* PoleKwartalu = "";
    const char* PoleRoku = "";
    int Urzad = 0;
    const char* Niefizyczna = ""; // the taxpayer boxes
    const char* Fizyczna = "";
    int Nazwa = 0;
    int PierwszyAdres = 0;                  // ten address positions from it; 0: none
    std::array<int, 3> Linie{};             // lines of parts C, D, E on the main form (0: no part)
    std::array<int, 3> LiczbaZalacznikow{}; // the count positions of VAT-UE/A, /B, /C (0: none)
    int Imie = 0, Nazwisko = 0, Telefon = 0, Data = 0;
    bool UrzadZUl = true;           // the tax office line with ", ul. " after the name
    bool NazwaZRegon = false;       // a firm's name line ends with its REGON
    bool NazwaZPesel = false;       // a person's name line ends with the PESEL
    const char* KoniecStrony1 = ""; // the last box of page 1

    bool Miesieczna() const { return *PoleMiesiaca != 0; }
    int Czesci() const { return Linie[2] > 0 ? 3 : 2; }
    // Amounts in whole złoty: always from version 2, in version 1 from 2006.
    bool PelneZlote(int Rok) const { return Wersja > 1 || Rok >= 2006; }
};

struct TEdycjaVatUEKStara
{
    int Wersja = 0;
    const char* Naglowek = "";
    const char* Wiersze = "";
    const char* PoleMiesiaca = "";
    const char* PoleKwartalu = "";
    const char* PoleRoku = "";
    int Urzad = 0;
    const char* Niefizyczna = "";
    const char* Fizyczna = "";
    int Nazwa = 0;
    int PierwszyAdres = 0;
    int Imie = 0, Nazwisko = 0, Telefon = 0, Data = 0;
    bool UrzadZUl = true;
    bool NazwaZRegonPesel = false;

    bool Miesieczna() const { return *PoleMiesiaca != 0; }
    int Czesci() const { return Wersja > 1 ? 3 : 2; }
    bool PelneZlote(int Rok) const { return Wersja > 1 || Rok >= 2006; }
    // The VAT-UE this version corrects.
    const TEdycjaVatUEStara& Korygowana() const;
};

// Version 1, 2 or 3; nullptr otherwise.
const TEdycjaVatUEStara* EdycjaVatUEStara(int Wersja);
const TEdycjaVatUEKStara* EdycjaVatUEKStara(int Wersja);

// "Poz_C_3_A": the field of a line of a part ('C', 'D', 'E') on the main form.
QString PoleLinii(char Czesc, int Linia, char Kolumna);
QString PolePoz(int N);

// The firm record's texts of a new header.
struct TDaneFirmyStare
{
    QString Nip;
    QString Urzad;
    bool OsobaFizyczna = false;
    QString Nazwa;
    QStringList Adres; // country .. post office, ten texts
};
// UrzadZUl: ", ul. " after the office's name, else ", ". Regon/Pesel: the name
// line of a firm ends with its REGON, of a person with the PESEL. A person's
// empty birth date writes nothing.
TDaneFirmyStare DaneFirmyStare(bool UrzadZUl, bool Regon, bool Pesel);
// The tax office chosen in the offices' table as the windows write it.
QString LiniaWybranegoUrzedu(const QString& Nazwa, const QString& Ulica, const QString& Dom,
                             const QString& KodPocztowy, const QString& Miasto);

// ---- the runs -----------------------------------------------------------------------------

// An attachment row of a VAT-UE (Rodzaj 1 A, 2 B, 3 C).
struct TWierszVatUEStary
{
    int Id = 0;
    int Rodzaj = 1;
    TWierszUE W;
};

// A correction row: the side as filed (B) and as it should be (J).
struct TWierszVatUEKStary
{
    int Id = 0;
    int Rodzaj = 1;
    TWierszUE B, J;
};
// A side with no code, no number and amount 0.
bool PustaStrona(const TWierszUE& W);

// The common part of both runs: the period, its lock, the header row.
class TStaraUERunBase : public TDeklaracjaRun
{
public:
    ~TStaraUERunBase() override;

    int Kwartal() const { return kwartal_; }
    int MiesiacDeklaracji() const { return miesiacDekl_; }
    bool Nowa() const { return nowa_; }
    int NextId() const { return nextId_; }

    // A new declaration (filled and computed) or the stored one put into edit.
    // False with the finding when it is missing or another workstation holds it.
    bool Otworz(int Rok, int Kwartal, int Miesiac, bool Nowa, services::Findings& F);
    // Drops the row of that id.
    virtual void Usun(int Id) = 0;

    void RecalculateSums(services::Findings&) override {}
    // The taxpayer boxes exclude each other.
    void CheckBoxClick(const QString& Pole) override;

protected:
    TStaraUERunBase(const char* Naglowek, const char* Wiersze, bool Miesieczna);
    QVariantList KluczWiersza() const override;
    bool LocateRows(services::Findings& F) override;
    void BeforeSave() override;

    virtual QString BrakTekst() const = 0;
    virtual QString PoleNiefizycznej() const = 0;
    virtual QString PoleFizycznej() const = 0;
    virtual void WypelnijNowa() = 0;
    virtual void WczytajWiersze(db::Database& Baza) = 0;
    virtual void ZapiszWiersze(db::Database& Baza) = 0;
    // "ROK = ? and KWARTAL = ?[ and MIESIAC = ?]" with its values.
    QString WarunekWierszy(QVariantList& Wartosci) const;
    // Deletes the period's rows, which ZapiszWiersze then writes anew; gives the
    // period's values in WarunekWierszy's order.
    QVariantList UsunWierszeOkresu(db::Database& Baza);
    int noweId() { return nextId_++; }
    void ustaw(const QString& Pole, const QVariant& Wartosc);
    void ustaw(int Poz, const QVariant& Wartosc) { ustaw(PolePoz(Poz), Wartosc); }

    QString naglowek_, wiersze_;
    bool miesieczna_;

private:
    int kwartal_ = 0, miesiacDekl_ = 0;
    bool nowa_ = false;
    int nextId_ = 1;
    QString blokada_;
};

class TVatUEStaraRun : public TStaraUERunBase
{
public:
    explicit TVatUEStaraRun(const TEdycjaVatUEStara& Edycja);

    const TEdycjaVatUEStara& EdycjaStara() const { return *e_; }
    // The lines of the main form emptied, the attachment rows replaced by the books'.
    bool ComputeFromBooks(services::Findings& F) override;

    const QList<TWierszVatUEStary>& Wiersze() const { return rows_; }
    QList<TWierszVatUEStary> Wiersze(int Rodzaj) const;
    // The row dialog's checks: country code, number, a non-zero amount.
    static bool Sprawdz(const TWierszUE& W, services::Findings& F);
    // Adds or changes (by Id) a row after the checks; the amount rounded from version 2.
    bool Dodaj(int Rodzaj, TWierszUE W, services::Findings& F);
    bool Zmien(int Id, TWierszUE W, services::Findings& F);
    void Usun(int Id) override;

protected:
    QString BrakTekst() const override;
    QString PoleNiefizycznej() const override { return QLatin1String(e_->Niefizyczna); }
    QString PoleFizycznej() const override { return QLatin1String(e_->Fizyczna); }
    void WypelnijNowa() override;
    void WczytajWiersze(db::Database& Baza) override;
    void ZapiszWiersze(db::Database& Baza) override;

private:
    double kwota(double K) const;
    const TEdycjaVatUEStara* e_;
    QList<TWierszVatUEStary> rows_;
};

class TVatUEKStaraRun : public TStaraUERunBase
{
public:
    explicit TVatUEKStaraRun(const TEdycjaVatUEKStara& Edycja);

    const TEdycjaVatUEKStara& EdycjaStara() const { return *e_; }
    // Every correction row replaced by the pairing of the corrected VAT-UE's rows
    // with the books' rows.
    bool ComputeFromBooks(services::Findings& F) override;

    const QList<TWierszVatUEKStary>& Wiersze() const { return rows_; }
    QList<TWierszVatUEKStary> Wiersze(int Rodzaj) const;
    // The row editor's checks (both sides looked at).
    static bool Sprawdz(const TWierszVatUEKStary& W, services::Findings& F);
    bool Dodaj(TWierszVatUEKStary W, services::Findings& F);
    bool Zmien(int Id, TWierszVatUEKStary W, services::Findings& F);
    void Usun(int Id) override;
    // Joins a row with only a "before" side and one with only an "after" side
    // into a new row of the first one's part; the two go.
    bool Polacz(const QList<int>& Ids, services::Findings& F);

    // The rows of the corrected VAT-UE in filed order, per part; found false when
    // the period has none.
    std::array<QList<TWierszUE>, 3> Zlozone(bool& Znaleziona) const;

protected:
    QString BrakTekst() const override;
    QString PoleNiefizycznej() const override { return QLatin1String(e_->Niefizyczna); }
    QString PoleFizycznej() const override { return QLatin1String(e_->Fizyczna); }
    void WypelnijNowa() override;
    void WczytajWiersze(db::Database& Baza) override;
    void ZapiszWiersze(db::Database& Baza) override;

private:
    double kwota(double K) const;
    void dopisz(int Rodzaj, const TWierszUE& B, const TWierszUE& J);
    const TEdycjaVatUEKStara* e_;
    QList<TWierszVatUEKStary> rows_;
};
