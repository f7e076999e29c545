// Income sources, yearly results and shares; see ZrodlaPrzych.h.
#include "accounts/ZrodlaPrzych.h"

#include "accounts/Kartoteki.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/sys/Rounding.h"

#include <array>

namespace {

// The PIT-5 forms, one table per form version (PIT-5L is not among them).
const char* const kPit5Tables[] = {"D00003QZ", "D00014QZ", "D00015QZ", "D00017QZ", "D00019QZ"};

// The owners' PIT-5 rows of any form, with Where applied to each part.
QString pit5Union(const QString& where)
{
    // The condition is copied into every part, so it may use only columns that all the tables
    // have. UNION ALL keeps duplicate rows, which does no harm as the callers only ask whether the
    // count is above zero.
    QStringList parts;
    for (const char* table : kPit5Tables)
        parts << QStringLiteral("select IDWLASCICIELA, ROKID, MIESIACID from %1 where %2")
                     .arg(QLatin1String(table), where);
    return parts.join(QStringLiteral(" union all "));
}

// The share's sum of a month as the message shows it: its shortest form, a decimal comma.
QString sumaTekst(double suma)
{
    // Two decimals are always written, so the zero-stripping below stops at the point at the
    // latest: 100.50 becomes "100,5" and 120.00 becomes "120". Without the decimals, 120 would
    // lose its own zero.
    QString text = QString::number(double(RoundToDecimals(2, suma)), 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

const QStringList& NazwyMiesiecy()
{
    // Built once, on the first call, so the returned reference stays valid afterwards.
    static const QStringList names = {
        QStringLiteral("Styczeń"),     QStringLiteral("Luty"),     QStringLiteral("Marzec"),
        QStringLiteral("Kwiecień"),    QStringLiteral("Maj"),      QStringLiteral("Czerwiec"),
        QStringLiteral("Lipiec"),      QStringLiteral("Sierpień"), QStringLiteral("Wrzesień"),
        QStringLiteral("Październik"), QStringLiteral("Listopad"), QStringLiteral("Grudzień")};
    return names;
}

// ---- sources ----------------------------------------------------------------------------

TZrodloCheck CheckZrodlo(const TZrodloDane& d)
{
    // A field holding only spaces counts as missing.
    auto missing = [](const QString& v) { return v.trimmed().isEmpty(); };
    auto refuse = [](const char* text, TZrodloPole pole) {
        return TZrodloCheck{QString::fromUtf8(text), pole};
    };
    // The checks stop at the first failure, so their order decides which field the user is sent
    // to. Only type 1 needs the kind of activity.
    if (d.Typ == 1 && missing(d.RodzajDzialalnosci))
        return refuse("Musisz wypełnić pozycję RODZAJ DZIAŁALNOŚCI.", TZrodloPole::Rodzaj);
    if (missing(d.Nazwa)) return refuse("Musisz wypełnić pozycję NAZWA.", TZrodloPole::Nazwa);
    if (missing(d.Miejsce))
        return refuse("Musisz wypełnić pozycję MIEJSCE PROWADZENIA.", TZrodloPole::Miejsce);
    // Type 2 is complete without NIP and REGON; every other type goes on to both checks.
    if (d.Typ == 2) return {};
    if (missing(d.Nip)) return refuse("Musisz wypełnić pozycję NUMER NIP.", TZrodloPole::Nip);
    if (missing(d.Regon)) return refuse("Musisz wypełnić pozycję NUMER REGON.", TZrodloPole::Regon);
    return {};
}

bool ZrodloFirmyIstnieje(db::Database& Global, int Numer)
{
    return KartotekaValue(Global, QStringLiteral("select count(*) from D00012QZ where NUMERWSYSTEMIE = :P1"),
                          {Numer})
               .toInt() > 0;
}

QString MiejsceFirmy(const QString& Ulica, const QString& Dom, const QString& Lokal,
                     const QString& KodPocztowy, const QString& Miejscowosc)
{
    QString miejsce = Ulica + QLatin1Char(' ') + Dom;
    // The slash comes only with a flat number: house 5 and flat 2 give "5/2", house 5 alone gives
    // "5".
    if (!Lokal.isEmpty()) miejsce += QLatin1Char('/') + Lokal;
    return miejsce + QStringLiteral(", ") + KodPocztowy + QLatin1Char(' ') + Miejscowosc;
}

bool ZyskZrodlaRokZajety(db::Database& Global, int IdZrodla, int Rok, int Id)
{
    // The row's own ID is left out, so saving it with its year unchanged is not taken for a
    // duplicate.
    return KartotekaValue(
               Global,
               QStringLiteral(
                   "select count(*) from D00013QZ where IDZRODLA = :P1 and ROK = :P2 and ID <> :P3"),
               {IdZrodla, Rok, Id})
               .toInt() > 0;
}

bool ZrodloMaPit5(db::Database& Global, int IdZrodla)
{
    // Matches every share of the source with the owner's declarations by owner and year, not by
    // month. A share for months 1 to 6 therefore blocks the source even if the only PIT-5 of that
    // year is for month 9, while UdzialMaPit5 would not count it. The filter "1 = 1" lets all rows
    // through, because the matching is done in the outer query.
    return KartotekaValue(Global,
                          QStringLiteral("select count(*) from D00009QZ u where u.IDZRODLA = :P1 and exists "
                                         "(select 1 from (%1) p where p.IDWLASCICIELA = u.IDWLASCICIELA and "
                                         "p.ROKID = u.ROK)")
                              .arg(pit5Union(QStringLiteral("1 = 1"))),
                          {IdZrodla})
               .toInt() > 0;
}

TUsuniecie UsunZrodlo(db::Database& Global, int IdZrodla)
{
    if (!Global.isOpen()) Global.open();
    // Opened before the checks, so they and the deletes form one unit. The early returns below
    // leave without a commit, before any row is deleted.
    db::Transaction tx(Global);
    // Tells a source that is already gone (Brak) from one that may not be deleted (Zablokowane).
    if (KartotekaValue(Global, QStringLiteral("select count(*) from D00012QZ where ID = :P1"), {IdZrodla})
            .toInt() == 0)
        return TUsuniecie::Brak;
    if (ZrodloMaPit5(Global, IdZrodla)) return TUsuniecie::Zablokowane;
    // The yearly rows and shares go before the source they refer to. The shares must also still be
    // there for the PIT-5 check above, which finds the owners through them.
    KartotekaExec(Global, QStringLiteral("delete from D00013QZ where IDZRODLA = :P1"), {IdZrodla});
    KartotekaExec(Global, QStringLiteral("delete from D00009QZ where IDZRODLA = :P1"), {IdZrodla});
    KartotekaExec(Global, QStringLiteral("delete from D00012QZ where ID = :P1"), {IdZrodla});
    tx.commit();
    return TUsuniecie::Usuniete;
}

// ---- shares -----------------------------------------------------------------------------

TUdzialCheck CheckUdzial(db::Database& Global, const TUdzialDane& d)
{
    auto refuse = [](const char* text, TUdzialPole pole) {
        return TUdzialCheck{QString::fromUtf8(text), pole};
    };
    // The checks on the entered values come first; the database is asked only once they all pass.
    if (d.IdWlasciciela <= 0)
        return refuse("Nie wybrano udzialowca. Popraw dane i spróbuj ponownie.", TUdzialPole::Udzialowiec);
    // Zero is refused, while exactly 100 is accepted.
    if (d.Udzial <= 0 || d.Udzial > 100)
        return refuse("Wartość udziału musi mieścić się w granicach od 0% do 100%.", TUdzialPole::Udzial);
    if (d.Rok <= 0) return refuse("Numer roku musi być większy od 0.", TUdzialPole::Rok);
    if (d.Rok < 2003 && (d.MiesStart != 1 || d.MiesKoniec != 12))
        return refuse("Udziały dla okresu mniejszego niż pełny rok kalendarzowy można wprowadzać dopiero od "
                      "roku 2003.",
                      TUdzialPole::MiesStart);
    // Equal months are allowed and mean a share for a single month.
    if (d.MiesKoniec < d.MiesStart)
        return refuse("Niewłaściwa kolejność wybranych miesięcy.", TUdzialPole::MiesStart);
    // Two month ranges overlap when each starts no later than the other ends, which is why the end
    // month is compared with MIES_START and the start month with MIES_KONIEC. Against a stored
    // share for 1 to 6, a new one for 6 to 12 is refused (1 <= 12 and 6 >= 6), but 7 to 12 passes
    // this check since 6 >= 7 is false.
    if (KartotekaValue(
            Global,
            QStringLiteral("select count(*) from D00009QZ where IDWLASCICIELA = :P1 and IDZRODLA = :P2 "
                           "and ROK = :P3 and ID <> :P4 and MIES_START <= :P5 and MIES_KONIEC >= :P6"),
            {d.IdWlasciciela, d.IdZrodla, d.Rok, d.Id, d.MiesKoniec, d.MiesStart})
            .toInt() > 0)
        return refuse("Wybrany udziałowiec ma już przypisane udziały w wybranych miesiącach. Popraw dane i "
                      "spróbuj ponownie.",
                      TUdzialPole::Rok);

    // The months' sums of the other shares of the source and year, and this one's.
    std::array<long double, 12> suma{};
    if (!Global.isOpen()) Global.open();
    db::Query q;
    q.setDatabaseName(Global.name());
    // The stored version of the edited share is left out, because its new values are added from d
    // after the loop; otherwise it would count twice.
    q.setSql(
        QStringLiteral("select MIES_START, MIES_KONIEC, UDZIAL from D00009QZ where IDZRODLA = :ZRODLO and "
                       "ROK = :ROK and ID <> :ID"));
    q.paramByName(QStringLiteral("ZRODLO")).setValue(d.IdZrodla);
    q.paramByName(QStringLiteral("ROK")).setValue(d.Rok);
    q.paramByName(QStringLiteral("ID")).setValue(d.Id);
    q.open();
    auto add = [&suma](int start, int koniec, double udzial) {
        // The limits keep the index within 0 to 11 whatever months a stored row holds. Rounding
        // after every addition keeps binary fractions from building up, so 33.33 + 33.33 + 33.34
        // stays at 100 and is not refused for a tiny excess.
        for (int m = std::max(start, 1); m <= std::min(koniec, 12); ++m)
            suma[m - 1] = RoundToDecimals(2, suma[m - 1] + RoundToDecimals(2, udzial));
    };
    for (q.first(); !q.eof(); q.next())
        add(q.field(0).asInt(), q.field(1).asInt(), q.field(2).asDouble());
    q.close();
    add(d.MiesStart, d.MiesKoniec, d.Udzial);
    for (int m = 0; m < 12; ++m) {
        // Only the first month above 100 is reported. With 60 stored for the whole year and 50
        // entered for months 7 to 12, the first six months stay at 60 and the message names July
        // with 110.
        if (suma[m] > 100)
            return {QStringLiteral("Suma udziałów za miesiąc ") + NazwyMiesiecy()[m].toLower() +
                        QStringLiteral(" wynosi ") + sumaTekst(double(suma[m])) +
                        QStringLiteral(" [%]. Popraw dane i spróbuj ponownie."),
                    TUdzialPole::Udzial};
    }
    return {};
}

bool UdzialMaPit5(db::Database& Global, int IdWlasciciela, int Rok, int MiesStart, int MiesKoniec)
{
    // BETWEEN includes both ends, so a declaration for the first or the last month of the share
    // counts too.
    return KartotekaValue(Global,
                          QStringLiteral("select count(*) from (%1)")
                              .arg(pit5Union(QStringLiteral("IDWLASCICIELA = :P1 and ROKID = :P2 and "
                                                            "MIESIACID between :P3 and :P4"))),
                          {IdWlasciciela, Rok, MiesStart, MiesKoniec})
               .toInt() > 0;
}

TUsuniecie UsunUdzial(db::Database& Global, int IdUdzialu)
{
    if (!Global.isOpen()) Global.open();
    db::Transaction tx(Global);
    db::Query q;
    q.setDatabaseName(Global.name());
    // The owner, year and months come from the stored row, so the check applies to the share as it
    // stands in the database and not to values held by a window.
    q.setSql(
        QStringLiteral("select IDWLASCICIELA, ROK, MIES_START, MIES_KONIEC from D00009QZ where ID = :ID"));
    q.paramByName(QStringLiteral("ID")).setValue(IdUdzialu);
    q.open();
    if (q.isEmpty()) return TUsuniecie::Brak;
    // The fields are read while the query is still open; only the answer is needed after it
    // closes.
    const bool pit5 =
        UdzialMaPit5(Global, q.field(0).asInt(), q.field(1).asInt(), q.field(2).asInt(), q.field(3).asInt());
    q.close();
    if (pit5) return TUsuniecie::Zablokowane;
    KartotekaExec(Global, QStringLiteral("delete from D00009QZ where ID = :P1"), {IdUdzialu});
    tx.commit();
    return TUsuniecie::Usuniete;
}
