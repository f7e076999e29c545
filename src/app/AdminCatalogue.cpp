// The administration tables in the catalogue's notation. String widths follow
// what the stand-in writes: rights and options strings of 255 characters, module
// masks of 20, identifiers of 8, full names of 40, whole libsodium password
// hashes (crypto_pwhash_STRBYTES is 128) in HASLO.
#include "app/AdminCatalogue.h"

#include "app/TableCatalogue.h"
#include "platform/db/Database.h"

namespace {

// Builds the whole administration layout as one value. Each CatalogueTable call takes the table
// name, the key fields joined by semicolons, the index fields (an empty string for none) and the
// column list with types. The names in the key and index strings must repeat names from the column
// list, since only the text ties them together. AdminCatalogue() runs this once and keeps the
// result.
db::Schema buildAdmin()
{
    db::Schema schema(kAdminCatalogueVersion);
    // This table refers to a firm by NUMERFIRMY, while the rights tables use FIRMAID. D00002UM
    // carries both an ID and a NUMER, so the two are not interchangeable.
    schema.add(CatalogueTable(QStringLiteral("D00001UM"), QStringLiteral("MODULID;NUMERFIRMY"), QString(),
                              QStringLiteral("MODULID integer, NUMERFIRMY integer, ARCHDATE date-time")));
    // ID is the key and NUMER a separate index. The column list is made of adjacent literals that
    // the compiler joins into one, so each piece but the last must keep its closing comma, or two
    // column definitions run together.
    schema.add(CatalogueTable(
        QStringLiteral("D00002UM"), QStringLiteral("ID"), QStringLiteral("NUMER"),
        QStringLiteral(
            "ID integer, NUMER integer, RODZAJ integer, MODULY string 20, NAZWAPELNA string 120, "
            "NAZWASKROCONA string 100, NIP string 13, REGON string 30, KODEKD string 10, "
            "KODDOKUMENTU string 1, SERIADOKUMENTU string 15, PESEL string 15, NAZWISKO string 40, "
            "IMIEPIERWSZE string 20, DATAURODZENIA date, DATAROZPOCZECIADZIAL date, "
            "PANSTWO string 40, WOJEWODZTWO string 40, POWIAT string 40, GMINA string 40, ULICA string 40, "
            "DOM string 10, LOKAL string 5, KODPOCZTOWY string 10, MIEJSCOWOSC string 40, POCZTA string 40, "
            "SKRYTKAPOCZTOWA string 15, TELEFON string 15, TELEKS string 15, FAKS string 15, "
            "BANKNAZWA string 40, BANKODDZIAL string 40, BANKULICA string 40, BANKDOM string 10, "
            "BANKKODPOCZTOWY string 10, BANKMIASTO string 40, BANKRACHUNEK string 40, "
            "USNAZWA string 50, USNUMER integer, USULICA string 50, USDOM string 10, "
            "USKODPOCZTOWY string 10, USMIASTO string 40, USBANKNAZWA string 60, USKONTO_CIT string 40, "
            "USKONTO_VAT string 40, USKONTO_PIT string 40, USKONTO_DJB string 40, USKONTO_IND string 40, "
            "KOD_US string 4, ZUSNAZWA string 40, ZUSODDZIAL string 40, ZUSADRES string 100, "
            "ZUSKODPOCZTOWY string 6, ZUSMIASTO string 40, ZUSTELEFON string 15, ZUSNKP string 15, "
            "ZUSBANKNAZWA string 40, ZUSRACHUNEK string 40, ORGANREJESTROWY string 60, "
            "NAZWAREJESTRU string 40, DATAREJESTRACJI date, NUMERREJESTRU string 25, PODATKITYP integer, "
            "DZIALY string 1, OPCJEPX integer, PLATNIKVAT integer, CZYSPOLKA integer, METODAKASOWA integer, "
            "ROZLKWARTALNE integer, RYCZALTKWART integer, WLASC_PANSTWO string 40, "
            "WLASC_WOJEWODZTWO string 40, WLASC_POWIAT string 40, WLASC_GMINA string 40, "
            "WLASC_MIEJSCOWOSC string 40, WLASC_ULICA string 40, WLASC_DOM string 10, WLASC_LOKAL string 5, "
            "WLASC_KODPOCZTOWY string 10, WLASC_POCZTA string 40, WLASC_TELEFON string 15, "
            "WLASC_FAKS string 15, LOGOID integer")));
    // One rights string for each combination of group, module and firm. D00008UM holds the same
    // for single users, with UPRAWNIENIA equally wide, so a change of width here belongs there
    // too.
    schema.add(CatalogueTable(QStringLiteral("D00003UM"), QStringLiteral("GRUPAID;MODULID;FIRMAID"),
                              QString(),
                              QStringLiteral("GRUPAID integer, MODULID integer, FIRMAID integer, "
                                             "UPRAWNIENIA string 255")));
    // The date from which a module is in use: the archive reminder counts from it
    // for a firm never archived.
    schema.add(CatalogueTable(QStringLiteral("D00004UM"), QStringLiteral("MODULID"), QString(),
                              QStringLiteral("MODULID integer, DATASTARTU date-time")));
    schema.add(CatalogueTable(QStringLiteral("D00005UM"), QStringLiteral("ID"), QString(),
                              QStringLiteral("ID integer, NAZWA string 40, OPCJEAD string 255")));
    // Both columns form the key: a user may belong to several groups and a group may hold several
    // users, but each pair stands once. The user column is UZYTKID here and UZYTKOWNIKID in
    // D00008UM and D00012UM.
    schema.add(CatalogueTable(QStringLiteral("D00006UM"), QStringLiteral("UZYTKID;GRUPAID"), QString(),
                              QStringLiteral("UZYTKID integer, GRUPAID integer")));
    // HASLO must be as wide as in D00013UM, because both hold a whole password hash.
    schema.add(CatalogueTable(QStringLiteral("D00008UM"), QStringLiteral("MODULID;FIRMAID;UZYTKOWNIKID"),
                              QString(),
                              QStringLiteral("MODULID integer, FIRMAID integer, UZYTKOWNIKID integer, "
                                             "UPRAWNIENIA string 255, HASLO string 128")));
    // Unlike the tables around it, the register names its module by a two-character text and its
    // user by name, so it cannot be joined directly on MODULID or a user id. The 45 characters of
    // IP are enough for an IPv6 address in text, even one ending in an IPv4 part.
    schema.add(CatalogueTable(QStringLiteral("D00011UM"), QStringLiteral("MODUL;USERNAME"), QString(),
                              QStringLiteral("MODUL string 2, USERNAME string 40, LOGINTIME date-time, "
                                             "COMPUTERNAME string 15, IP string 45, NETFILEDIR string 255, "
                                             "LOCKMODUL integer, FIRM integer")));
    // Keyed by module and user together, so the last firm and year are remembered separately for
    // each module a user works in.
    schema.add(CatalogueTable(QStringLiteral("D00012UM"), QStringLiteral("MODULID;UZYTKOWNIKID"), QString(),
                              QStringLiteral("MODULID integer, UZYTKOWNIKID integer, LASTFIRMAID integer, "
                                             "LASTROK integer")));
    // Held in a local variable so that its index can be changed before the table joins the schema.
    // The index marked below comes from the third argument, IDENTYFIKATOR; with an empty argument
    // there would be no first index to mark.
    db::TableDef users = CatalogueTable(
        QStringLiteral("D00013UM"), QStringLiteral("ID"), QStringLiteral("IDENTYFIKATOR"),
        QStringLiteral("ID integer, IDENTYFIKATOR string 8, NAZWA string 40, CZYADMIN string 1, "
                       "HASLO string 128, OPCJEAD string 255"));
    users.indexes.first().unique = true; // a login names one user
    schema.add(users);
    // Posting schemes of the sibling modules' imports, their templates and the
    // amount kinds the templates refer to (data exchange reads and writes them).
    schema.add(CatalogueTable(QStringLiteral("D00007UM"), QStringLiteral("ID"),
                              QStringLiteral("MODULID;FIRMAID;NAZWASCHEMATU"),
                              QStringLiteral("ID integer, MODULID integer, FIRMAID integer, "
                                             "NAZWASCHEMATU string 60")));
    // SCHEMATID points to a scheme in D00007UM and TYPKWOTYID to an amount kind in D00015UM. The
    // column strings declare no such links, so whoever writes these tables must keep the ids
    // matching.
    schema.add(CatalogueTable(QStringLiteral("D00014UM"), QStringLiteral("ID"), QStringLiteral("SCHEMATID"),
                              QStringLiteral("ID integer, SCHEMATID integer, KONTOWN string 20, "
                                             "KONTOMA string 20, TYPKWOTYID integer, OPISOPERACJI string 30, "
                                             "WYDARZENIE integer, MNOZNIK float, SUMA integer, "
                                             "TYPROZRACH integer")));
    schema.add(CatalogueTable(QStringLiteral("D00015UM"), QStringLiteral("ID"), QStringLiteral("MODULID"),
                              QStringLiteral("ID integer, MODULID integer, WYDARZENIEID integer, "
                                             "OPISKWOTY string 60, OPISKWOTYSKROC string 30, "
                                             "SYMBOLKWOTY string 1, NAZWAPOLA string 40")));
    return schema;
}

} // namespace

const db::Schema& AdminCatalogue()
{
    // Built on the first call and kept until the program ends, so the returned reference and the
    // pointer passed to setSchema stay valid. C++ makes this first initialisation safe between
    // threads.
    static const db::Schema schema = buildAdmin();
    return schema;
}

void BringToAdminCatalogue(db::Database& db)
{
    db.setSchema(&AdminCatalogue());
    db::bringToVersion(db, AdminCatalogue());
}

// verinf gets neither key nor index, hence the two empty strings. The lambda is called on the spot
// because filling the schema takes a statement, while a const static needs its finished value at
// once.
const db::Schema& FirmVersionSchema()
{
    static const db::Schema schema = [] {
        db::Schema s(0);
        s.add(
            CatalogueTable(QStringLiteral("verinf"), QString(), QString(), QStringLiteral("Wersja integer")));
        return s;
    }();
    return schema;
}
