// The ledger's part of the year data module: its statements, its datasets and the
// handlers bound to them.
#include "ledger/DMKsiegi.h"

#include "app/DMServerParts.h"
#include "app/TableCatalogue.h"

// Sets up the ledger's datasets over the year catalogue and makes the module known to the rest of
// the program. Static initialisation registers a maker; the constructor configures each dataset,
// takes the journal's SQL by name from the statement list, binds the handlers and sets the global
// pointer last. The handlers run later, when a dataset opens, and work on the dataset handed to
// them, so they need no module instance.
TDMKsiegi* DMKsiegi = nullptr;

using namespace dmserver;

namespace {

std::unique_ptr<TYearModule> makeModule(TDM& dm)
{
    return std::make_unique<TDMKsiegi>(dm);
}

// Registration is a side effect of initialising this constant; nothing reads its value, hence the
// attribute against the unused warning.
[[maybe_unused]] const bool registered = RegisterYearModule(6, makeModule);

} // namespace

// ---- statements ---------------------------------------------------------------------------

const QList<DMStatement>& TDMKsiegi::Statements()
{
    static const QList<DMStatement> list = {
        // The journal: every posting with its document and the name of its marker.
        {QStringLiteral("qryDziennik"),
         QStringLiteral(
             "select D.SYMBOL, D.NUMER, D.DATAKS, D.NUMERDOW, D.NUMERLICZBA, D.ID, Z.KONTOWN, Z.KONTOMA, "
             "Z.KWOTA, Z.KWOTAWAL, D.DATAOPERACJI, D.DATADOWODU, Z.OPIS, D.KODDEKR, D.ZAKS, Z.IDKS, "
             "Z.ID as ID_DEK, Z.IDDOK, Z.KODWAL, C.NAZWA from R00006QZ D, R00032QZ Z "
             "left join R00043QZ C on (C.ID = Z.ID_ZNACZNIKA) where (D.ID = Z.IDDOK) "
             "order by D.DATAKS, Z.IDDOK, Z.ID")},
    };
    return list;
}

// ---- the module -------------------------------------------------------------------------

TDMKsiegi::TDMKsiegi(TDM&) : sets_(kDb, kSsn, YearCatalogue())
{
    auto table = [&](db::Table& t, const char* name, const char* tableName, const char* order,
                     int settings = 0) {
        sets_.table(t, QLatin1String(name), QLatin1String(tableName), QLatin1String(order), settings);
    };

    table(tblfirmRokBilans, "tblfirmRokBilans", "R00003QZ", "");
    table(tblFirmRokBilansPoz, "tblFirmRokBilansPoz", "R00002QZ", "ID", dmCachedUpdates);
    table(tblFirmRokRW, "tblFirmRokRW", "R00022QZ", "");
    table(tblFirmRokRWPoz, "tblFirmRokRWPoz", "R00023QZ", "", dmCachedUpdates);
    sets_.query(qryDziennik, QStringLiteral("qryDziennik"), statementOf(Statements(), "qryDziennik"));
    table(tblF01Def, "tblF01Def", "R00035QZ", "");

    // Comes after the tables are set up, because bind() looks up a field of tblF01Def by name.
    bind();
    DMKsiegi = this;
}

TDMKsiegi::~TDMKsiegi()
{
    // Cleared only when it still points here, so destroying an older module leaves the reference
    // to a newer one intact.
    if (DMKsiegi == this) DMKsiegi = nullptr;
}

void TDMKsiegi::bind()
{
    tblfirmRokBilans.afterOpen = tblfirmRokBilansAfterOpen;
    tblF01Def.fieldByName(QStringLiteral("NUMER")).setDisplayFormat(QStringLiteral("00"));
    // The journal's fields are made at open; the amounts get their format then.
    qryDziennik.afterOpen = [](db::Dataset& ds) {
        SetDisplayFormat(ds, {QStringLiteral("KWOTA"), QStringLiteral("KWOTAWAL")}, kAmount);
    };
}

void TDMKsiegi::tblfirmRokBilansAfterOpen(db::Dataset& DataSet)
{
    // Both the id and the old name must match, so once the row is renamed a later opening changes
    // nothing.
    if (DataSet.locate(QStringLiteral("ID"), 22) &&
        DataSet.fieldByName(QStringLiteral("NAZWA")).asString() == S("B. MAJĄTEK TRWAŁY")) {
        DataSet.edit();
        DataSet.fieldByName(QStringLiteral("NAZWA")).setAsString(S("B. MAJĄTEK OBROTOWY"));
        DataSet.post();
    }
    // locate() moves the cursor, so readers are put back on the first row.
    DataSet.first();
}
