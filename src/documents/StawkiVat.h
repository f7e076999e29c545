// VAT rates of the fiscal year (R00026QZ): the fixed ids by which the entry
// rules, printouts and declarations recognise rates, the rate lists selected by
// their introduction date, and the rules of the rates window and editor.
#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace db {
class Database;
}

// Fixed rate ids. Ids up to 100 belong to the list until 30 April 2004, the
// others to the later lists.
enum TStawkaVatId : int {
    svOld22 = 1,         // 22 % until 30.04.2004
    svOld7 = 2,          // 7 %
    svOld0Kraj = 3,      // 0 % domestic
    svOld0Eksport = 4,   // 0 % export
    svOld0Art21d = 5,    // 0 % export under art. 21d
    svOldZw = 6,         // exempt
    sv22 = 101,          // 22 % from 01.05.2004
    sv7 = 102,           // 7 %
    sv3 = 103,           // 3 %
    sv0 = 104,           // 0 %; also in the 2011 list; the only rate with the travellers' refund
    svZw = 105,          // exempt; also in the 2011 list
    svRyczalt5 = 106,    // 5 % flat rate, never offered in a sales register
    svNP = 107,          // not subject to tax; also in the 2011 list
    svRyczalt6 = 108,    // 6 % flat rate, never offered in a sales register
    sv23 = 109,          // 23 % from 01.01.2011
    sv8 = 110,           // 8 %
    svRyczalt7 = 111,    // 7 % flat rate, refused in a sales register
    sv5 = 112,           // 5 %
    sv4 = 113,           // 4 %
    svTylkoVat = 114,    // a row at this rate has net 0 and only a VAT amount
};

// The highest id of the list until 30 April 2004.
constexpr int kStawkiStareMaxId = 100;

// Members of a rate-list set (bits); a set is their sum.
enum TStawkiVatLista : int {
    slBrak = 1,     // rates introduced on 30.12.1899: none
    slDo2004 = 2,   // introduced 01.01.1994: in force until 30.04.2004
    slOd2004 = 4,   // introduced 01.05.2004
    slOd2008 = 8,   // introduced 01.01.2008
    slOd2011 = 16,  // introduced 01.01.2011, with 104, 105 and 107
};
// The sets of the main window's actions and of the rate row editor's choosers.
constexpr int kStawkiDo2004 = slDo2004;                         // 2
constexpr int kStawkiOd2004 = slOd2004 | slOd2008;               // 12
constexpr int kStawkiOd2011 = slOd2011;                          // 16
constexpr int kStawkiWybor2008 = slDo2004 | slOd2004 | slOd2008; // 14
constexpr int kStawkiWybor2011 = slOd2004 | slOd2008 | slOd2011; // 28

// The introduction date of a list member (slBrak: 30.12.1899); invalid for
// anything else.
QDate DataWprowadzeniaListy(int member);

// The filter text of the rates of a set, for the datasets' filter: per member
// in the order above "DATAWPROWADZENIA = <date>" (the program's date format),
// the 2011 member "(DATAWPROWADZENIA = <date> OR ID = 104 OR ID = 105 OR
// ID = 107)", joined with " OR ". The empty set and slBrak alone select the
// rates of 30.12.1899.
QString StawkiVatFilter(int rateSets);
// Whether a rate belongs to a set, by the same rule as the filter.
bool StawkaWZestawie(int id, const QDate& dataWprowadzenia, int rateSets);

// Predefined rates: 1..6 and 101..113.
bool IsStawkaPredefiniowana(int id);
// A rate "&Usuń" refuses as predefined in a window showing Sets: 6 or less; 108
// or less in the 2004/2008 windows; 113 or less in the 2011 window.
bool IsStawkaChronionaPrzedUsunieciem(int id, int rateSets);
// A rate whose name, value and VAT-7 position the editor keeps: below 7 in the
// window of the old list, below 114 in any other.
bool IsStawkaZablokowanaWEdytorze(int id, int rateSets);
// Only the window of exactly the old list may add rates.
inline bool CanAddStawka(int rateSets) { return rateSets == kStawkiDo2004; }

// The VAT-7 positions a rate of the old list may have: stored value, text.
struct TPozycjaDeklaracji
{
    QString Wartosc;
    QString Tekst;
};
const QList<TPozycjaDeklaracji>& PozycjeDeklaracjiStawki();

// Whether a VAT register rate row (R00031QZ) refers to the rate.
bool StawkaUzywana(db::Database& Db, int id);

// Why a rate cannot be deleted from a window showing Sets, or "" when it can
// (the question is the caller's). Throws db::Error.
QString CheckUsunStawke(db::Database& Db, int id, int rateSets);

// The editor's checks of a rate before saving, in order; "" when it passes.
// Field names the offending field ("NAZWA" or "WARTOSC").
QString CheckStawka(const QString& nazwa, double wartosc, QString* field = nullptr);

// The id of a rate added to the old list: the next value of counter kind 7.
// An id that would pass kStawkiStareMaxId would put the rate among the later
// lists: then 0 and Message says why (nothing is drawn when the counter is
// already at the limit). Throws db::Error.
int NextStawkaStaraId(db::Database& Db, QString& Message);
