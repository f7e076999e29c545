// The income-tax scale; see StawkiPod.h.
#include "accounts/StawkiPod.h"

#include "accounts/Kartoteki.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/sys/Rounding.h"

namespace {

bool empty(const QVariant& v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

} // namespace

// Two ways to collide: an existing bracket contains the new lower threshold, or one starts
// strictly inside the new range. Against an existing 0 to 1000, a new 500 to 2000 is refused by
// the first test, while 1000 to 2000 passes because 1000 < 1000 is false. Against an existing 1000
// to 2000, a new 0 to 3000 is caught by the second. DolnyProg is bound three times, once per
// parameter name.
bool StawkaPodZakresZajety(db::Database& Global, int Rok, double DolnyProg, double GornyProg, int Id)
{
    return KartotekaValue(Global,
                          QStringLiteral("select count(*) from D00005QZ where ROK = :P1 and ID <> :P2 and "
                                         "((DOLNYPROG <= :P3 and :P4 < GORNYPROG) or "
                                         "(DOLNYPROG > :P5 and DOLNYPROG < :P6))"),
                          {Rok, Id, DolnyProg, DolnyProg, DolnyProg, GornyProg})
               .toInt() > 0;
}

TStawkaPodCheck CheckStawkaPod(db::Database& Global, const TStawkaPodDane& d)
{
    auto refuse = [](const char* text, TStawkaPodPole pole) {
        return TStawkaPodCheck{QString::fromUtf8(text), pole};
    };
    // Text that is not a number converts to 0 and is refused here as well.
    if (empty(d.Rok) || d.Rok.toInt() <= 0)
        return refuse("Trzeba podać numer roku kalendarzowego.", TStawkaPodPole::Rok);
    if (empty(d.DolnyProg))
        return refuse("Wartość dla progu dolnego musi być podana.", TStawkaPodPole::DolnyProg);
    if (empty(d.GornyProg))
        return refuse("Wartość dla progu górnego musi być podana.", TStawkaPodPole::GornyProg);
    const double dolny = d.DolnyProg.toDouble();
    const double gorny = d.GornyProg.toDouble();
    // An upper threshold of 0 is refused even when the lower one is negative. Past this point
    // dolny < gorny holds, which the overlap query below relies on.
    if (gorny == 0 || dolny >= gorny)
        return refuse("Wartość dla progu górnego musi przekraczać wartość dla dolnego progu.",
                      TStawkaPodPole::GornyProg);
    if (empty(d.Stawka) || d.Stawka.toDouble() <= 0)
        return refuse("Musisz podać stawkę podatku.", TStawkaPodPole::Stawka);
    // The only check that reads the database, so it runs last, on values already known to be
    // usable.
    if (StawkaPodZakresZajety(Global, d.Rok.toInt(), dolny, gorny, d.Id))
        return refuse("Podany zakres progów podatkowych pokrywa się z istniejącymi.",
                      TStawkaPodPole::DolnyProg);
    return {};
}

QList<int> StawkiPodLata(db::Database& Global)
{
    if (!Global.isOpen()) Global.open();
    db::Query q;
    q.setDatabaseName(Global.name());
    q.setSql(QStringLiteral("select distinct ROK from D00005QZ where ROK is not null order by ROK"));
    q.open();
    QList<int> lata;
    for (q.first(); !q.eof(); q.next())
        lata << q.field(0).asInt();
    q.close();
    return lata;
}

// With a rate of 20, a lower threshold of 1000 and a fixed amount of 100, an income of 1500 gives
// 0.2 * 500 + 100 = 200. The income is not checked against the bracket; ProgPodatkowy does the
// choosing.
double PodatekWgProgu(const TProgPodatkowy& p, double Dochod)
{
    // The fraction is rounded before it is multiplied, so a rate of 19.256 counts as 0.1926.
    const long double stawka = RoundToDecimals(4, (long double)p.Stawka / 100);
    return double(RoundToDecimals(2, stawka * ((long double)Dochod - p.DolnyProg) + p.Plus));
}

bool ProgPodatkowy(db::Database& Global, int Rok, double Dochod, TProgPodatkowy& p)
{
    if (!Global.isOpen()) Global.open();
    db::Query q;
    q.setDatabaseName(Global.name());
    // An income equal to the upper threshold belongs to the lower of two touching brackets. An
    // income of 0 finds no bracket that starts at 0. Should several match, the one with the lowest
    // threshold is used.
    q.setSql(QStringLiteral("select DOLNYPROG, GORNYPROG, STAWKA, PLUS from D00005QZ where ROK = :ROK and "
                            "DOLNYPROG < :DOCHOD1 and :DOCHOD2 <= GORNYPROG order by DOLNYPROG"));
    q.paramByName(QStringLiteral("ROK")).setValue(Rok);
    q.paramByName(QStringLiteral("DOCHOD1")).setValue(Dochod);
    q.paramByName(QStringLiteral("DOCHOD2")).setValue(Dochod);
    q.open();
    const bool found = !q.isEmpty();
    // Without a match p keeps whatever the caller had in it.
    if (found) {
        p.DolnyProg = q.field(0).asDouble();
        p.GornyProg = q.field(1).asDouble();
        p.Stawka = q.field(2).asDouble();
        p.Plus = q.field(3).asDouble();
    }
    q.close();
    return found;
}

double PodatekWgSkali(db::Database& Global, int Rok, double Dochod, bool* Found)
{
    TProgPodatkowy p;
    const bool found = ProgPodatkowy(Global, Rok, Dochod, p);
    // Found lets the caller tell a tax that comes to 0 from a year or income without a bracket.
    if (Found) *Found = found;
    return found ? PodatekWgProgu(p, Dochod) : 0;
}
