// The chart filter's criteria as the filter dialog keeps them, turned into the
// filter record that the data module's row filter of the chart tables reads.
#pragma once

#include "app/DMServer.h"


namespace db {
class Database;
}

// The dialog's values (list and radio positions as the dialog shows them).
struct TFiltrPlanKontValues
{
    bool Wszystkie = true; // no number range
    QString Od, Do;
    QString Maska;
    int IdGrupy = 0;     // R00009QZ, 0: none
    int RodzajKart = 0;  // dictionary kind 1 to 7, 0: none
    int PozycjaKart = 0; // the entry's ID, 0: none
    QString Waluta;
    int Rodzaj = 0;      // 0 "[wszystkie]", 1 B, 2 W, 3 R, 4 P
    int Typ = 0;         // 0 "[wszystkie]", 1 J, 2 D
    int Zablokowane = 0; // 0 "Wszystkie", 1 "Tak", 2 "Nie"
    int Vat = 0;
    bool UkryjAnalityki = false;
};

// The record for the browser's (Wybor false) or the chooser's table; its active
// flag is set by any criterion. With a group, Grupa is cleared and gets the IDs
// of the chart accounts whose NUMER is a member NUMER of the group (read on Db);
// without one it is only cleared.
TFltPlanKont BuildFltPlanKont(const TFiltrPlanKontValues& Values, bool Wybor, db::Database* Db,
                              QList<int>* Grupa);
