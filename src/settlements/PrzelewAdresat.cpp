/*
 * Looks up one contractor in the year's database, by id or through an account number. Both lookups
 * hand their SQL to one helper, which turns the first row into a record.
 */
#include "settlements/PrzelewAdresat.h"

#include "platform/db/Database.h"
#include "platform/db/Sqlite.h"

namespace {

// Columns are read by position, so each query must select name, code, town, street, house and
// account number in that order.
std::optional<TKontrahentDane> first(db::Database& year, const QString& sql, const QVariantList& params)
{
    db::Statement st(year.connection(), sql);
    st.bindAll(params);
    if (!st.step()) return std::nullopt;
    TKontrahentDane k;
    k.NazwaPelna = st.text(0);
    k.Kod = st.text(1);
    k.Miejscowosc = st.text(2);
    k.UlicaDom = st.text(3) + u' ' + st.text(4);
    k.NrKonta = st.text(5);
    return k;
}

} // namespace

std::optional<TKontrahentDane> KontrahentById(db::Database& Year, int Id)
{
    return first(
        Year,
        QStringLiteral("SELECT NAZWAPELNA, KOD, MIEJSCOWOSC, ULICA, DOM, NRKONTA FROM R00015QZ WHERE ID = ?"),
        {Id});
}

std::optional<TKontrahentDane> KontrahentKonta(db::Database& Year, const QString& Konto)
{
    return first(Year,
                 QStringLiteral("SELECT C.NAZWAPELNA, C.KOD, C.MIEJSCOWOSC, C.ULICA, C.DOM, C.NRKONTA "
                                "FROM R00013QZ K JOIN R00015QZ C ON C.ID = K.IDKARTPOZ "
                                "WHERE K.NUMER = ? AND K.IDKART = 1"),
                 {Konto});
}
