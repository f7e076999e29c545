// The statement "Rozrachunki wraz z odsetkami": the items shown in the
// settlements window (of one side) with the interest on their open amounts up
// to a calculation day and on their late payments (allocations against
// documents dated after the due date). Here the rows are computed; the window
// prints them.
//
// The mode follows the filter's kinds: settled only gives 'R' (only the
// payments earn interest), unsettled or partly settled without settled gives 'N'
// (the paid part is a column of the item), any mix with settled gives 'W'.
#pragma once

#include "settlements/OdsetkiTab.h"

#include <QChar>
#include <QDate>
#include <QList>
#include <QString>
#include <QVector>

namespace db {
class Database;
}
struct TfltRozrach;
struct TRozrachStan;

struct TOdsetkiRozrachParams
{
    QChar Strona = QLatin1Char('W'); // 'W' receivables, 'M' payables
    int IdTabeli = 0;
    QString NazwaTabeli;
    QDate DataObliczen;
};

// One printed line: an item, or a payment under it.
struct TOdsetkiRozrachWiersz
{
    bool Platnosc = false;
    QDate DataDow;
    QString NumerDow;
    double Kwota = 0; // items only: open + the listed payments
    double Zaplacono = 0;
    bool ZaplaconoJest = false;   // printed on this line
    bool ZaplaconoDoSumy = false; // and added to the column's sums
    double Pozostalo = 0;         // items only
    QDate DataPlat;               // items only
    QDate DataOdsetek;
    int Dni = 0;
    double Odsetki = 0;
    QString Opis;
};

// 'R', 'N' or 'W' (see above).
QChar OdsetkiRozrachTryb(const TfltRozrach& Filtr);
// "Zestawienie rozliczonych należności wraz z naliczonymi odsetkami za zwłokę" and the others.
QString OdsetkiRozrachTytul(QChar Tryb, QChar Strona);

// The rows for Items (in their order; other sides left out). Waluta: currency
// amounts. OpisPozycji: the item's own description (the filter names an account
// or a contractor), else the contractor of its account or the account's name.
// *BrakStop is set when the table lacked a rate (that interest is then 0).
// The progress box "Generowanie zestawienia" counts the items; stopped there,
// nothing comes back and *Przerwano is set.
QList<TOdsetkiRozrachWiersz> ComputeOdsetkiRozrach(db::Database& Rok, const QVector<TRozrachStan>& Items,
                                                   const TOdsetkiRozrachParams& Params,
                                                   const QList<TStopaOdsetek>& Stopy, QChar Tryb, bool Waluta,
                                                   bool OpisPozycji, bool* BrakStop = nullptr,
                                                   bool* Przerwano = nullptr);
