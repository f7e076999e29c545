// The user-defined dictionaries of the year (R00011QZ) and their items
// (R00012QZ), which carry analytic accounts as dictionary kind 7: the lookups
// of the two editors and the delete of a whole dictionary.
#pragma once

#include <QString>

namespace db {
class Database;
}

// The dictionary current in the last-used user-dictionary window (or set by
// the links window before it opens the item editor): a new item is filed under it.
extern int CurrentInneKartId;

// The year parameter that holds a dictionary's item-number mask.
QString InnaKartMaskParam(int IdInneKart);

// Another dictionary (ID other than Id) has this number / this name.
bool InnaKartNumerZajety(db::Database& Rok, int Numer, int Id);
bool InnaKartNazwaZajeta(db::Database& Rok, const QString& Nazwa, int Id);
// The highest dictionary number plus one (1 for none).
int InnaKartNastepnyNumer(db::Database& Rok);

// Another item of the same dictionary has this number.
bool InnaKartPozNumerZajety(db::Database& Rok, int IdInneKart, int Numer, int Id);
// Another item of any user dictionary has this name.
bool InnaKartPozNazwaZajeta(db::Database& Rok, const QString& Nazwa, int Id);
// The highest item number of the dictionary plus one (1 for none).
int InnaKartPozNastepnyNumer(db::Database& Rok, int IdInneKart);

// Some item of the dictionary is linked to an account of the chart.
bool InnaKartUzywana(db::Database& Rok, int IdInneKart);
enum class TUsuniecieKart { Usunieta, Uzywana, Brak, BladPozycji, BladKartoteki };
// Deletes the dictionary, its items and its mask parameter in one write
// transaction; the links to the chart are asked again inside it. A write that
// fails leaves everything as it was and says which part failed: the items
// (BladPozycji) or the dictionary with its parameter (BladKartoteki).
TUsuniecieKart UsunInnaKartoteke(db::Database& Rok, int IdInneKart);

// The name of user dictionary IdInneKart; "" when there is none.
QString InnaKartNazwa(db::Database& Rok, int IdInneKart);
