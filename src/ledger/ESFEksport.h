// The export of the electronic financial statement: the balance sheet and the
// profit and loss statement of a period written as "INFO.TXT", "FIRMA.TXT",
// "TB.CSV" and "RZiS.CSV" into one ZIP file, to be completed in the online
// e-statements application. The three units the export drives — the scaler to
// thousands, the writer of the four files and the packer — are compiled in
// behind the interfaces and entry points the export has always called, in the
// same order: scale the P&L then the balance sheet, write INFO, FIRMA, RZiS, TB,
// then add INFO.TXT, FIRMA.TXT, TB.CSV, RZiS.CSV and write the archive.
//
// The writer spells numbers with a '.' and dates as yyyy-mm-dd itself, so the
// program's own formats are never switched over for the export.
#pragma once

#include "ledger/ESFDane.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>

class TZoFirm;

// ---- the compiled-in units -------------------------------------------------------------

class IFinStatWriter
{
public:
    virtual ~IFinStatWriter() = default;
    virtual void WypelnijInfo(IZxPlikTekstowy& Plik) = 0;
    virtual void WypelnijFirme(IZxPlikTekstowy& Plik) = 0;
    virtual void WypelnijRZiS(IZxPlikTekstowy& Plik) = 0;
    virtual void WypelnijTB(IZxPlikTekstowy& Plik) = 0;
};

class IFinStatScaler
{
public:
    virtual ~IFinStatScaler() = default;
    virtual bool KonwertujRZiS(IZxESFSprawozdanieRZiS& Sprawozdanie, QString& Blad) = 0;
    virtual bool KonwertujTB(IZxESFSprawozdanieTB& Sprawozdanie, QString& Blad) = 0;
};

class IFinStatPacker
{
public:
    virtual ~IFinStatPacker() = default;
    virtual void Wyczysc() = 0; // not used by the export
    virtual void DodajPlik(const QString& Nazwa, std::shared_ptr<IZxPlikTekstowy> Plik) = 0;
    virtual bool Zapisz(const QString& Sciezka, QString& Blad) = 0;
};

// The entry points; each gives its interface.
bool InterfejsEksportera(std::unique_ptr<IFinStatWriter>& Out, std::shared_ptr<IZxESFDaneEksportowane> Dane);
bool InterfejsKonwerteraDoTysiecy(std::unique_ptr<IFinStatScaler>& Out);
bool InterfejsKompresoraZIP(std::unique_ptr<IFinStatPacker>& Out);

// ---- parameters ------------------------------------------------------------------------

struct TZxESFParametry
{
    uint8_t RodzajJednostki = 0;
    uint8_t Jednostki = 0; // 0 "w złotych i groszach", 1 "w tysiącach"
    uint8_t Odbiorca = 1;  // 0 "szef KAS", 1 "KRS"
    QDate DataSporzadzenia, DataOd, DataDo;
    QString Plik;
    bool TylkoZaksiegowane = false;
    bool Zapamietany = false;
};

// What the parameters dialog checks, and where the fault is.
struct TESFWalidacja
{
    QStringList Linie;     // each "   - …" (without the line end)
    int PierwszePole = -1; // 0 start, 1 end, 2 date of preparation, 3 file
    bool Ok() const { return Linie.isEmpty(); }
    // "Eksport sprawozdania finansowego nie może zostać wykonany:" and the lines.
    QString Komunikat() const;
};
TESFWalidacja ValidateESFParametry(const TZxESFParametry& P, const QDate& PoczRoku, const QDate& KoniecRoku,
                                   bool JestPrzypisanieTB, bool JestPrzypisanieRZiS);

// The stored P&L's range against the chosen one: empty when it can be used, else
// the reason line of the question.
QString ESFNiezgodnoscZapamietanego(bool JestZapamietany, const QDate& ZapOd, const QDate& ZapDo,
                                    const QDate& Od, const QDate& Do);
QString ESFPytanieNiezgodnosci(const QString& Powod);

TZxESFNaglowek FillNaglowek(const TZxESFParametry& P);
TZxESFDaneFirmy FillDaneFirmy(const TZoFirm& Firma);

// The statements of the open year's books: the balance sheet computed on the
// period's balances with its hidden profit and loss statement, the P&L rows
// from the stored amounts when asked. Throws EZxESFError when the balance sheet
// cannot be computed.
TZxDaneSprawozdan::Obliczenie ESFObliczenieKsiag(int WersjaTB, int WariantRW);

// ---- the export ----------------------------------------------------------------------

struct TESFWynik
{
    bool Ok = false;
    bool Przerwany = false; // the user stopped it: Blad holds the abort's text
    QString Plik;
    QString Blad;            // the failure's text
    QStringList Ostrzezenia; // failed conversions: told, the export went on
};

class TZxESF
{
public:
    TZxESF(std::shared_ptr<IZxDaneSprawozdan> Dane, std::shared_ptr<IZxDaneSprawozdanParametry> Parametry);

    TZxESFParametry Parametry; // TZxESF.Init defaults
    TZxESFDaneFirmy Firma{};

    // 1 the balance sheet, 2 the P&L, made on first use from the data's lists.
    std::shared_ptr<IZxESFSprawozdanie> GetStatement(int Typ);
    // Runs under a progress box that may stop it between its stages (computing,
    // scaling, writing, packing); a stopped export writes no file.
    TESFWynik Eksportuj();

private:
    std::shared_ptr<IZxDaneSprawozdan> dane_;
    std::shared_ptr<IZxDaneSprawozdanParametry> parametry_;
    std::shared_ptr<TZxESFSprawozdanieTB> tb_;
    std::shared_ptr<TZxESFSprawozdanieRZiS> rzis_;
};
