// The user-defined dictionaries; see InneKartoteki.h.
#include "accounts/InneKartoteki.h"

#include "accounts/Kartoteki.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"

// Looks up, numbers and deletes the user-defined dictionaries and their items. The "taken" and
// "used" questions go through counted, which turns a count query into a yes or no.
// UsunInnaKartoteke ties the parts together: it asks InnaKartUzywana again inside its transaction
// and clears the parameter named by InnaKartMaskParam. The variable below is shared program-wide
// state that no function here reads.
int CurrentInneKartId = 0;

namespace {

constexpr int kInnaKartKind = 7;

bool counted(db::Database& Db, const QString& sql, const QVariantList& params)
{
    return KartotekaValue(Db, sql, params).toInt() > 0;
}

} // namespace

QString InnaKartMaskParam(int IdInneKart)
{
    return QStringLiteral("DLUGINNEKART") + QString::number(IdInneKart);
}

bool InnaKartNumerZajety(db::Database& Rok, int Numer, int Id)
{
    return counted(Rok, QStringLiteral("select count(*) from R00011QZ where NUMER = :P1 and ID <> :P2"),
                   {Numer, Id});
}

bool InnaKartNazwaZajeta(db::Database& Rok, const QString& Nazwa, int Id)
{
    return counted(Rok, QStringLiteral("select count(*) from R00011QZ where NAZWA = :P1 and ID <> :P2"),
                   {Nazwa, Id});
}

int InnaKartNastepnyNumer(db::Database& Rok)
{
    // coalesce turns the null maximum of an empty table into 0. Gaps are not filled: numbers 1, 2
    // and 7 give 8.
    return KartotekaValue(Rok, QStringLiteral("select coalesce(max(NUMER), 0) + 1 from R00011QZ")).toInt();
}

bool InnaKartPozNumerZajety(db::Database& Rok, int IdInneKart, int Numer, int Id)
{
    return counted(
        Rok,
        QStringLiteral("select count(*) from R00012QZ where IDINNEKART = :P1 and NUMER = :P2 and ID <> :P3"),
        {IdInneKart, Numer, Id});
}

bool InnaKartPozNazwaZajeta(db::Database& Rok, const QString& Nazwa, int Id)
{
    return counted(Rok,
                   QStringLiteral("select count(*) from R00012QZ where NAZWAPOZYCJI = :P1 and ID <> :P2"),
                   {Nazwa, Id});
}

int InnaKartPozNastepnyNumer(db::Database& Rok, int IdInneKart)
{
    return KartotekaValue(
               Rok, QStringLiteral("select coalesce(max(NUMER), 0) + 1 from R00012QZ where IDINNEKART = :P1"),
               {IdInneKart})
        .toInt();
}

bool InnaKartUzywana(db::Database& Rok, int IdInneKart)
{
    // The kind has to be tested as well as the item, because IDKARTPOZ holds entry IDs of
    // whichever dictionary IDKART names, and those can coincide.
    return counted(Rok,
                   QStringLiteral("select count(*) from R00013QZ where IDKART = :P1 and IDKARTPOZ in "
                                  "(select ID from R00012QZ where IDINNEKART = :P2)"),
                   {kInnaKartKind, IdInneKart});
}

TUsuniecieKart UsunInnaKartoteke(db::Database& Rok, int IdInneKart)
{
    // Opened before the transaction starts; KartotekaExec does not open the database itself.
    if (!Rok.isOpen()) Rok.open();
    db::Transaction tx(Rok);
    if (!counted(Rok, QStringLiteral("select count(*) from R00011QZ where ID = :P1"), {IdInneKart}))
        return TUsuniecieKart::Brak;
    if (InnaKartUzywana(Rok, IdInneKart)) return TUsuniecieKart::Uzywana;
    // The items and the dictionary have separate try blocks only to tell the caller which part
    // failed. Both deletes belong to one transaction, and the single commit comes after the last
    // of them.
    try {
        KartotekaExec(Rok, QStringLiteral("delete from R00012QZ where IDINNEKART = :P1"), {IdInneKart});
    } catch (const db::Error&) {
        return TUsuniecieKart::BladPozycji;
    }
    try {
        KartotekaExec(Rok, QStringLiteral("delete from R00017QZ where PARNAME = :P1"),
                      {InnaKartMaskParam(IdInneKart)});
        KartotekaExec(Rok, QStringLiteral("delete from R00011QZ where ID = :P1"), {IdInneKart});
        tx.commit();
    } catch (const db::Error&) {
        return TUsuniecieKart::BladKartoteki;
    }
    return TUsuniecieKart::Usunieta;
}

QString InnaKartNazwa(db::Database& Rok, int IdInneKart)
{
    return KartotekaValue(Rok, QStringLiteral("SELECT NAZWA FROM R00011QZ WHERE ID = :P1"), {IdInneKart})
        .toString();
}
