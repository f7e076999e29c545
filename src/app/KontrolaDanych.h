// The data check of a fiscal year: thirteen checks that find damaged or
// inconsistent rows (VAT entries and postings without their document, postings
// on parent or missing accounts, settlement items nobody refers to, VAT in the
// register that differs from the VAT posted, accounts outside the statements…)
// and the repairs of most of them. A check only reads; each repair runs in one
// write transaction of the year and returns what it changed. Nothing here asks
// the user: the window asks, and long runs report through a step callback that
// may stop them between rows.
#pragma once

#include "app/Rights.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace db {
class Database;
class Dataset;
class MemTable;
class Query;
} // namespace db

enum TKontrolaNr {
    kkNiepowVAT = 1,
    kkNiepowDek,
    kkDekSynt,
    kkNiepowRozr,
    kkRozrZer,
    kkZagubioneRej,
    kkSumyDekr,
    kkNiepowBilans,
    kkNiezgodVAT,
    kkNaprawaStawek,
    kkDekBrakKont,
    kkPowiazRozrachDek,
    kkRoznaWaluta,
    kkLiczbaKontroli = kkRoznaWaluta
};

// One check as the window shows it.
struct TKontrolaDef
{
    int Nr;
    const char* Tekst;   // the tree's text
    const char* Strona;  // the page's name
    const char* Naprawa; // the repair button's caption ("" none)
    const char* Plik;    // the text export's file ("" none)
    const char* Pusto;   // said when the check finds nothing ("" none)
    Right Prawo;         // what the repair needs besides the administrator flag
};

// The thirteen checks in the tree's order.
const QList<TKontrolaDef>& KontroleDanych();
const TKontrolaDef& KontrolaDef(int Nr);

// Repairs change or delete rows of every user: the administrator may run them,
// others need the check's right. The refusal is said by the caller.
bool MozeNaprawiac(int Nr);

// Opens on Db the query of a check that is a plain query (1, 2, 3, 4, 5, 10, 11, 13).
void OtworzKontrole(db::Query& Wynik, db::Database& Db, int Nr);

// ---- 1. VAT register entries without their document ------------------------------------
struct TSumyNiepowVat
{
    long double Netto = 0;
    long double Vat = 0;
};
// The sums of the result's net and VAT amounts, each rounded to 2 decimals first.
TSumyNiepowVat SumyNiepowVat(db::Dataset& Wynik);
// Deletes the rate rows of those entries, then the entries; the entries deleted.
int UsunNiepowVat(db::Database& Db);

// ---- 2. postings without their document --------------------------------------------------
int UsunNiepowDekrety(db::Database& Db);

// ---- 5. settlement items whose amounts hold a left-over below half a grosz --------------
int PoprawRozrZer(db::Database& Db);

// ---- 6. VAT entries by register ------------------------------------------------------------
// Rows: Blad, TYP (entry), TYPREJ, NAZWA, ILOSC, ODDATY, DODATY, IDRODZ (hidden).
void KontrolaZagubioneRej(db::Database& Db, db::MemTable& Wynik);
QString ZagubioneRejBlad(const QString& TypWpisu, const QString& TypRejestru, bool JestRejestr);
// The kind (TYP) of register Id; none when there is no such register.
std::optional<QString> TypRejestru(db::Database& Db, int Id);
// Moves the entries of type Typ from register StaryId to NowyId; the entries moved.
int PrzeniesDoRejestru(db::Database& Db, const QString& Typ, int StaryId, int NowyId);

// ---- 7. posting totals ----------------------------------------------------------------------
struct TSumyDekretow
{
    long double Wn = 0;
    long double Ma = 0;
};
TSumyDekretow SumyDekretow(db::Database& Db);
QString SumyDekretowTekst(const TSumyDekretow& Sumy);
// Rounds KWOTA and KWOTAWAL to 2 decimals and trims the account numbers of
// every posting, in one write transaction that other workstations wait for;
// the postings changed. Throws db::Error when the table cannot be taken.
int NaprawSumyDekretow(db::Database& Db);

// ---- 8. accounts outside the balance sheet and the profit and loss --------------------
struct TPrzypisanieKonta
{
    int Parent = -1;
    bool MaDzieci = false;
    bool WnKomplet = true;
    bool MaKomplet = true;
    bool Uzywane = true;
    QChar Rodzaj = u' '; // 'B' balance sheet, 'R' profit and loss
    int PozWn = -1;      // -1 none, 0 covered through a parent or the children
    int PozMa = -1;
    bool Czytane = false; // an account of the chart that is not off-balance
};
struct TKontrolaBilansu
{
    std::vector<TPrzypisanieKonta> Konta; // by account id
    QString Komunikat;                    // a refusal ("" when the check ran)
};
// Rows: ID (hidden), NUMER, NAZWA, RODZAJ, JestWN, JestMA, Uzywane. Version and
// Wariant are the year's WERSJA_TB and RACHWYNPODATK.
TKontrolaBilansu KontrolaNiepowBilans(db::Database& Db, int Wersja, const QString& Wariant,
                                      db::MemTable& Wynik);
// Assigns the other side of every listed account to the position of its
// assigned side, in one transaction; the assignments added.
int PrzypiszWnMa(db::Database& Db, db::Dataset& Wynik, const TKontrolaBilansu& Kontrola);

// ---- 9. VAT in the register against VAT posted -------------------------------------------
struct TKontaVat
{
    QStringList Rozliczen;    // VATNALEZ, VATNALEZNAST, VATNALICZ, VATNALICZNAST
    QStringList Nieodliczane; // VAT_INNY, VAT_PALIWO, VAT_SAMOCHOD (the filled ones)
    bool BezOdliczen = true;  // VATBEZODLICZEN is not "N"
};
// The year's VAT accounts; false with the message when one of the four is empty.
bool CzytajKontaVat(TKontaVat& Konta, QString& Komunikat);
// Step(done, total, document number) returns false to stop.
using TKrokKontroli = std::function<bool(int Zrobione, int Razem, const QString& Info)>;
// Rows: ID, SYMBOL, NUMER, DATAKS, NUMERDOW, DATADOWODU, DATAOPERACJI, KODDEKR,
// KODOPER, ZAKS, SumaVAT of the documents whose VAT does not agree.
void KontrolaNiezgodVat(db::Database& Db, const TKontaVat& Konta, db::MemTable& Wynik,
                        const TKrokKontroli& Krok = {});
// Whether the document's register VAT equals its postings on the four VAT
// accounts and their sub-accounts (the non-deductible ones do not take part).
bool CheckDokumentVat(db::Database& Db, const TKontaVat& Konta, int IdDok);

// ---- 10. VAT rates of the old set after 1 May 2004 ------------------------------------------
// Rows changed over all the statements.
int NaprawaStawek(db::Database& Db);

// ---- 12. settlement links of postings between non-settlement accounts ---------------------
struct TPowiazaniaRozrach
{
    int Naprawione = 0;
    int Odczytane = 0;
};
TPowiazaniaRozrach NaprawPowiazaniaRozrach(db::Database& Db, const TKrokKontroli& Krok = {});
QString PowiazaniaRozrachTekst(const TPowiazaniaRozrach& Wynik);

// "### ### ### ### ##0.00"
QString KwotaKontroli(long double Kwota);
