// The year data module's handlers on the tables of the statements and F-01.
#include "app/DMServer.h"

#include "app/DMServerParts.h"

using namespace dmserver;

void TDM::bindLedger()
{
    tblfirmRokBilans.afterOpen = tblfirmRokBilansAfterOpen;
    tblF01Def.fieldByName(QStringLiteral("NUMER")).setDisplayFormat(QStringLiteral("00"));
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
