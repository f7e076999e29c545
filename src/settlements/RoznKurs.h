// Exchange differences on a day ("Różnice kursowe na dzień"): the open currency
// amounts of the items shown in the settlements window valued at a rate of the
// chosen day, against their open PLN amounts. A positive difference is a gain (a
// receivable worth more, a payable worth less). It only reports; nothing is
// posted. The open amounts are the stored ones, also when the window shows a
// state as of a past day.
#pragma once

#include <QChar>
#include <QDate>
#include <QList>
#include <QString>

// The fields of an item the statement reads.
struct TRoznKursPozycja
{
    QDate DataDow;
    QString NumerDow;
    QDate DataPlat;
    QChar Strona;
    double KwotaRozl = 0;    // KWOTAROZL
    double KwotaWalRozl = 0; // KWOTAWALROZL
};

// One row of the statement; the fields of the other side stay 0.
struct TRoznKursWiersz
{
    QDate DataDow;
    QString NumerDow;
    QDate DataPlat;
    bool Naleznosc = false;
    double Nal = 0, Zob = 0;
    double NalWal = 0, ZobWal = 0;
    double NalObl = 0, ZobObl = 0; // currency × rate, rounded to 2 decimals
    double Roznica = 0;
};

TRoznKursWiersz RoznicaKursowa(const TRoznKursPozycja& Pozycja, double Kurs);
QList<TRoznKursWiersz> ComputeRozniceKursowe(const QList<TRoznKursPozycja>& Pozycje, double Kurs);

// What the statement needs of the settlements window's filter: the refusal
// text, or "" when the statement may run.
struct TRoznKursWarunki
{
    bool BrakPozycji = false; // the window shows no items
    QString Waluta;           // the filter's currency
    bool WszystkieTypy = false;
    bool Rozliczone = false;   // settled items asked for
    bool ZmianaWaluty = false; // the window's currency switch is checked
};
QString RozniceKursoweOdmowa(const TRoznKursWarunki& Warunki);

inline const QString kRoznKursBrakDanych = QStringLiteral("Brak danych do wykonania zestawienia.");
