// The settlements filter: its kinds, its condition with bound values and the
// account list of its contractor and currency.
#include "settlements/FltRozrach.h"

#include "platform/db/Database.h"
#include "platform/db/Sqlite.h"
#include "platform/sys/Format.h"
#include "platform/sys/Rounding.h"

namespace {

// Both amounts go through the same rounding, which is what makes the exact == comparisons in
// RodzajRozrach usable: 0.1 + 0.2 and 0.3 differ as doubles but meet at 0.30.
double round2(double v)
{
    return double(RoundToDecimals(2, v));
}

QString column(const QString& alias, const char* name)
{
    if (alias.isEmpty()) return QLatin1String(name);
    return alias + QLatin1Char('.') + QLatin1String(name);
}

} // namespace

bool TfltRozrach::TrybWalutowy() const
{
    return !Waluta.isEmpty() && Waluta.toUpper() != QLatin1String("PLN");
}

// Equality is tested before zero, so an item of 0 with 0 settled comes out settled, not unsettled.
// Any other nonzero settled amount is partial, even one above the total: 100 with 120 settled
// gives Czesciowy.
TRodzajRozrach RodzajRozrach(double Kwota, double Rozliczono)
{
    const double total = round2(Kwota);
    const double settled = round2(Rozliczono);
    if (total == settled) return TRodzajRozrach::Rozliczony;
    if (settled == 0) return TRodzajRozrach::Nierozliczony;
    return TRodzajRozrach::Czesciowy;
}

bool PasujeRodzaj(const TfltRozrach& Flt, double Kwota, double Rozliczono)
{
    switch (RodzajRozrach(Kwota, Rozliczono)) {
    case TRodzajRozrach::Rozliczony:
        return Flt.Rozliczone;
    case TRodzajRozrach::Czesciowy:
        return Flt.Czesciowo;
    case TRodzajRozrach::Nierozliczony:
        return Flt.Nierozliczone;
    }
    // Reached only by a value outside the three kinds; such an item would not pass.
    return false;
}

QString FiltrRozrachSql(const TfltRozrach& Flt, QVariantList& Binds, const QString& Alias)
{
    QStringList parts;
    // Adds the condition and its value together, so the n-th '?' written here matches the n-th
    // value appended; values already in Binds stay ahead of them.
    auto add = [&](const char* field, const char* op, const QVariant& value) {
        parts << QStringLiteral("(%1 %2 ?)").arg(column(Alias, field), QLatin1String(op));
        Binds << value;
    };
    if (!Flt.Konto.isEmpty()) add("KONTO", "=", Flt.Konto);
    // The "all dates" switch wins over dates still held in the record; with it off, each bound
    // applies on its own and both ends are inclusive.
    if (!Flt.WszystkieDatyKs) {
        if (Flt.DataKsOd.isValid()) add("DATAKS", ">=", Flt.DataKsOd);
        if (Flt.DataKsDo.isValid()) add("DATAKS", "<=", Flt.DataKsDo);
    }
    if (!Flt.WszystkieDatyPlat) {
        if (Flt.DataPlatOd.isValid()) add("DATAPLATNOSCI", ">=", Flt.DataPlatOd);
        if (Flt.DataPlatDo.isValid()) add("DATAPLATNOSCI", "<=", Flt.DataPlatDo);
    }
    // No leading "where" or "and": a caller joining this to other conditions has to handle the
    // empty string.
    return parts.join(QStringLiteral(" and "));
}

QString FilterQuoted(const QString& Text)
{
    QString quoted = Text;
    // O'Neil becomes 'O''Neil'; undoubled, the apostrophe would end the literal early.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString FiltrRozrachTekst(const TfltRozrach& Flt)
{
    QStringList parts;
    if (!Flt.Konto.isEmpty()) parts << QStringLiteral("(konto=") + FilterQuoted(Flt.Konto) + QLatin1Char(')');
    auto dates = [&](const char* field, bool all, const QDate& od, const QDate& doDnia) {
        if (all) return;
        if (od.isValid()) parts << QStringLiteral("(%1>=%2)").arg(QLatin1String(field), sys::formatDate(od));
        if (doDnia.isValid())
            parts << QStringLiteral("(%1<=%2)").arg(QLatin1String(field), sys::formatDate(doDnia));
    };
    dates("dataks", Flt.WszystkieDatyKs, Flt.DataKsOd, Flt.DataKsDo);
    dates("dataplatnosci", Flt.WszystkieDatyPlat, Flt.DataPlatOd, Flt.DataPlatDo);
    // Without this an unrestricted filter would yield "()" instead of an empty text.
    if (parts.isEmpty()) return QString();
    return QLatin1Char('(') + parts.join(QStringLiteral(" and ")) + QLatin1Char(')');
}

QSet<QString> KontaFiltru(db::Database& Db, const TfltRozrach& Flt)
{
    QSet<QString> konta;
    // An empty set also results when no account matches, so callers need WedlugListyKont to tell
    // "no narrowing" from "nothing found".
    if (!Flt.WedlugListyKont()) return konta;
    QString sql = QStringLiteral("select NUMER from R00013QZ where (RODZAJ = 'R')");
    QVariantList binds;
    if (Flt.KontrahentId != -1) {
        sql += QStringLiteral(" and (IDKART = 1) and (IDKARTPOZ = ?)");
        binds << Flt.KontrahentId;
    }
    if (!Flt.Waluta.isEmpty()) {
        sql += QStringLiteral(" and (WALUTA = ?)");
        // A currency entered as "eur" is looked up as "EUR".
        binds << Flt.Waluta.toUpper();
    }
    db::Statement st(Db.connection(), sql);
    st.bindAll(binds);
    while (st.step())
        konta.insert(st.text(0));
    return konta;
}
