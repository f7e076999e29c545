// The firm data module: its datasets and their settings.
#include "app/DMFirm.h"

#include "app/TableCatalogue.h"

// Sets up the firm location's session, database and six tables, all bound to each other by name.
// The constructor declares fields and settings without opening anything; Open then connects the
// location, and the destructor closes the datasets and the session through sets_, the list that
// the set-up filled.
TDMF* DMF = nullptr;

const QList<DMStatement>& TDMF::Statements()
{
    static const QList<DMStatement> none;
    return none;
}

TDMF::TDMF()
    : ssnFirm(QStringLiteral("ssnFirm")), dbFirm(QStringLiteral("dbFirm"), QStringLiteral("ssnFirm")),
      sets_(QStringLiteral("dbFirm"), QStringLiteral("ssnFirm"), FirmCatalogue())
{
    dbFirm.setSchema(&FirmCatalogue());
    auto table = [&](db::Table& t, const char* name, const char* tableName, const char* order,
                     int settings = 0) {
        sets_.table(t, QLatin1String(name), QLatin1String(tableName), QLatin1String(order), settings);
    };
    table(tblRokFirm, "tblRokFirm", "F00006QZ", "ROK");
    table(tblParams, "tblParams", "F00003QZ", "PARNAME", dmCachedUpdates);
    table(tblOdsetkiTab, "tblOdsetkiTab", "F00001QZ", "NAZWA");
    table(tblOdsetkiTabPoz, "tblOdsetkiTabPoz", "F00002QZ", "DATAOD", dmFiltered);
    table(tblOdsetkiTabDLG, "tblOdsetkiTabDLG", "F00001QZ", "NAZWA");
    table(tblOdsetkiTabPozDLG, "tblOdsetkiTabPozDLG", "F00002QZ", "DATAOD", dmFiltered);
    DMF = this;
}

TDMF::~TDMF()
{
    sets_.closeAll(ssnFirm);
    // A TDMF created later may have taken over DMF, so it is cleared only while it still points to
    // this object.
    if (DMF == this) DMF = nullptr;
}

QList<DataModuleComponent> TDMF::Components()
{
    return sets_.components(ssnFirm);
}

void TDMF::Open(const QString& Folder, const QString& PrivateDir, bool Create)
{
    OpenDMLocation(ssnFirm, dbFirm, LocationKind::Firm, Folder, PrivateDir, Create);
}
