// The e-declaration files the library writes: a declaration's field sets (the
// declaration row first, then one set per attachment) checked against its form's
// field map and written as the e-declaration XML. Each form is one row of data
// (its codes, namespaces, the positions paid in whole złoty, the required
// positions); the writer is one routine for all of them, so a form added later
// adds a map, not code.
#pragma once

#include "declarations/EDeklaracjeLib.h"

#include <QDateTime>
#include <QStringList>
#include <QVariant>
#include <QVector>

struct TPoleEDeklaracji
{
    QString Nazwa;
    QVariant Wartosc;
    std::uint8_t Typ = 0; // the platform's field-type code: 1 string, 3 integer, 6 float, 9 date...
};
using TZestawEDeklaracji = QVector<TPoleEDeklaracji>;

struct TMapaFormularza
{
    const char* Formularz;    // "CIT-2"
    int Wersja;               // the stored WERSJA
    const char* Wyroznik;     // a field only this form's set has ("" none needed)
    const char* KodSystemowy; // "CIT-2 (17)"
    const char* KodPodatku;   // "CIT"
    const char* WersjaSchemy; // "1-0E"
    const char* Namespace;
    const char* PelneZlote; // positions paid in whole złoty: "35,40,47" or ranges "10-59"
    const char* Wymagane;   // positions that must not be empty: "1,4,5,7"
    const char* PozycjaNip; // the position holding the taxpayer's NIP: "1"
    const char* Typ = "";   // the set's TYP must be this ("VAT-7K"); "" any
    // The form's parts of rows ("CDE"): fields P<part><row><column> ("PC12B",
    // "PD3AK") are written as rows of their part, not as positions.
    const char* Czesci = "";
};

// The form of a declaration row, by its WERSJA and the fields its set holds;
// nullptr when the library writes no such form.
const TMapaFormularza* ZnajdzFormularz(const TZestawEDeklaracji& Deklaracja);

// Reads every set of the data object in its reading order.
QVector<TZestawEDeklaracji> CzytajZestawy(IZxDaneEDeklaracji& Dane);

// What is wrong with the sets for their form: an unknown form, a required
// position empty, a NIP with a wrong check digit, an amount with grosze where
// the form takes whole złoty. Empty when they may be written.
QStringList SprawdzEDeklaracje(const QVector<TZestawEDeklaracji>& Zestawy);

// The e-declaration XML of checked sets (UTF-8).
QByteArray EDeklaracjaXml(const QVector<TZestawEDeklaracji>& Zestawy);

// The number of a position field ("POZ_35", "Poz_35", "P35" → "35"; "POZ_108_1" →
// "108_1"); "" for a field that is no position.
QString NumerPozycji(const QString& Pole);
