// Writing a JPK file from the program's data provider: the register part of
// JPK_V7M and JPK_V7K from the VAT register source, JPK_KR from the books
// source. Rows are read one at a time and written as they come (a month of a
// hundred thousand entries is never held whole); the control sums are counted
// on the way and returned with what was found wrong. Nothing here shows a
// window: the library's JPK window and the tests call it alike.
#pragma once

#include "declarations/efiling/JpkStruktury.h"
#include "declarations/jpk/JpkInterfaces.h"

#include <QDateTime>
#include <QStringList>

class QIODevice;

struct TJpkParametry
{
    std::uint8_t Kategoria = KategoriaJPK::V7M;
    QDate DataOd, DataDo;
    int CelZlozenia = 1;       // 1 the file, 2 its correction
    QString Email, Telefon;    // the taxpayer's contact for V7 (optional)
    QDateTime DataWytworzenia; // written as the header's creation time
};

struct TJpkPodsumowanie
{
    const TJpkStruktura* Struktura = nullptr;
    int WierszeSprzedazy = 0;
    double PodatekNalezny = 0;
    int WierszeZakupu = 0;
    double PodatekNaliczony = 0;
    int Konta = 0;
    int WierszeDziennika = 0;
    double SumaDziennika = 0;
    int WierszeZapisow = 0;
    double SumaWinien = 0;
    double SumaMa = 0;
    QStringList Bledy; // why the file could not be written; empty when it was
};

// What a file is made of: the taxpayer, the program's name and the sources of
// the kind (the VAT register source for V7, the books source for KR).
struct TJpkZrodla
{
    TZxJPKPodmiot Podmiot{};
    QString NazwaSystemu;
    ZxPtr<IZxJPKZrodloEVAT> Vat;
    ZxPtr<IZxJPKDaneKR> Ksiegi;
    // The stored declaration part of a V7 file's period; none: the file has only the registers.
    ZxPtr<IZxJPKDeklaracja> Deklaracja;
};

// The same from the sources directly.
TJpkPodsumowanie ZapiszJpk(const TJpkZrodla& Zrodla, const TJpkParametry& P, QIODevice& Out);

// Checks what the header needs (the edition of the period, the period within
// the logged-in year, the taxpayer's NIP and tax office), then writes the file
// into Out. With any finding nothing is written and the findings come back.
// Errors of the provider or the device throw.
TJpkPodsumowanie ZapiszJpk(IZxJPKDane& Dane, const TJpkParametry& P, QIODevice& Out);

// The JPK amount form: "1234.50", "-0.10", never "-0.00".
QString KwotaJpk(double Kwota);
