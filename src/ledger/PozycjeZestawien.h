// The positions of the statements as their windows list them: the balance
// sheet's positions of a layout version, the profit and loss positions of a
// variant, and the accounts assigned to a position. Reads of the year's
// definition tables, each one bound statement; no windows.
#pragma once

#include <QChar>
#include <QList>
#include <QString>

namespace db {
class Database;
}

// A balance sheet position (R00003QZ) of the tabular window.
struct TPozycjaBilansuTab
{
    int Id = 0;
    QString Nazwa;
    int Poz = 0;
    QString Wydruk; // upper case
    QChar Typ;      // upper case; null when none
};
// The positions of layout version Wersja (its low byte), by id.
QList<TPozycjaBilansuTab> PozycjeBilansuTab(db::Database& Rok, int Wersja);

// A profit and loss position (R00022QZ).
struct TPozycjaRachunkuWyn
{
    int Id = 0;
    int IdParent = -1; // -1: a top position
    int Poz = 0, PozDruk = 0;
    QString Nazwa, Konta;
    int ZnakWn = 0;
};
// The positions of variant Wariant, by id.
QList<TPozycjaRachunkuWyn> PozycjeRachunkuWyn(db::Database& Rok, int Wariant);

// The ids of the accounts assigned to a position: of the balance sheet
// (R00002QZ) when Bilans, else of the profit and loss (R00023QZ).
QList<int> KontaPozycji(db::Database& Rok, bool Bilans, int IdPozycji);
