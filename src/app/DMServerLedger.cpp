// The year data module's handlers on the journal and on the tables of the
// statements and F-01.
#include "app/DMServer.h"

#include "app/DMServerParts.h"

using namespace dmserver;

void TDM::bindLedger()
{
    tblfirmRokBilans.afterOpen = tblfirmRokBilansAfterOpen;
    tblF01Def.fieldByName(QStringLiteral("NUMER")).setDisplayFormat(QStringLiteral("00"));
    // The journal's fields are made at open; the amounts get their format then.
    qryDziennik.afterOpen = [](db::Dataset& ds) {
        SetDisplayFormat(ds, {QStringLiteral("KWOTA"), QStringLiteral("KWOTAWAL")}, kAmount);
    };
}

void TDM::tblfirmRokBilansAfterOpen(db::Dataset& DataSet)
{
    if (DataSet.locate(QStringLiteral("ID"), 22) &&
        DataSet.fieldByName(QStringLiteral("NAZWA")).asString() == S("B. MAJĄTEK TRWAŁY")) {
        DataSet.edit();
        DataSet.fieldByName(QStringLiteral("NAZWA")).setAsString(S("B. MAJĄTEK OBROTOWY"));
        DataSet.post();
    }
    DataSet.first();
}
