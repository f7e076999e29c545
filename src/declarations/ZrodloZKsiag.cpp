// The income of a source from the books; see ZrodloZKsiag.h.
#include "declarations/ZrodloZKsiag.h"

#include "ledger/SaldaOkresu.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Schema.h"
#include "platform/db/Sqlite.h"
#include "platform/sys/Rounding.h"
#include "services/Findings.h"

#include <algorithm>
#include <iterator>

namespace {

// Takes long double so that a sum keeps its extra precision until this one rounding; the result is
// a double with two decimals.
double r2(long double v)
{
    return double(RoundToDecimals(2, v));
}

// Positions of the standard definitions whose amounts are no tax income or costs.
constexpr int kPominiete[] = {162, 166, 184, 186, 192, 205, 215, 232, 234, 240, 329, 333, 352, 353, 354, 355,
                              357, 359, 364, 366, 374, 384, 387, 403, 404, 405, 406, 408, 410, 415, 417};
// The result positions of variants 1 to 4 (and their direct children) stay out of a source's sums.
constexpr int kWynikowe[] = {23, 83, 104, 157};

// A linear search, so the position tables above need no sorted order when a number is added.
bool contains(const int* begin, const int* end, int v)
{
    return std::find(begin, end, v) != end;
}

} // namespace

const TSaldoZestawienia* TSaldaZestawienia::byId(int Id) const
{
    auto it = Konta.find(Id);
    return it == Konta.end() ? nullptr : &it->second;
}

// Looks up in two steps, number to id and id to balances. The pointer leads into Konta, so it
// holds only while this object lives and the entry stays; nullptr means the list has no such
// account.
const TSaldoZestawienia* TSaldaZestawienia::byNumer(const QString& Numer) const
{
    auto it = Numery.find(Numer);
    return it == Numery.end() ? nullptr : byId(it->second);
}

TSaldaZestawienia SaldaZestawienia(const TSaldaOkresu& Salda)
{
    TSaldaZestawienia out;
    for (const TZestSaldRow& r : Salda.Konta()) {
        // Both maps are filled from the same row, so that every number in Numery leads to an entry
        // of Konta. A repeated id or number overwrites the earlier one.
        out.Konta[r.Id] = {r.Numer, r.SaldoWn, r.SaldoMa, r.SaldoNarWn, r.SaldoNarMa};
        out.Numery[r.Numer] = r.Id;
    }
    return out;
}

// Joins each assignment to its position, because the sign and the parent belong to the position
// while the side belongs to the assignment. The rows keep the order of the assignments' ids.
std::vector<TPrzypisanieKonta> ReadPrzypisaniaPodatkowe(db::Database& Rok, int Wariant)
{
    std::vector<TPrzypisanieKonta> out;
    db::Statement st(
        Rok.connection(),
        QStringLiteral("SELECT R00023QZ.IDRW, R00022QZ.IDPARENT, R00023QZ.IDKONTO, R00023QZ.TYP, "
                       "R00022QZ.ZNAKMA FROM R00023QZ, R00022QZ "
                       "WHERE R00022QZ.TYP = :TYP AND R00023QZ.IDRW = R00022QZ.ID "
                       "ORDER BY R00023QZ.ID"));
    st.bind(QStringLiteral("TYP"), QString::number(Wariant));
    while (st.step()) {
        TPrzypisanieKonta p;
        p.IdRw = int(st.int64(0));
        // A top position has no parent; -1 equals none of the result positions, so the parent test
        // in SumSourceFromBooks cannot drop it by accident.
        p.IdParent = st.isNull(1) ? -1 : int(st.int64(1));
        p.IdKonto = int(st.int64(2));
        const QString strona = st.text(3).trimmed().toUpper();
        // Only the first letter counts, in upper case. An empty side becomes a null character,
        // which matches neither 'M' nor 'W', so the assignment adds nothing to the sums.
        p.Strona = strona.isEmpty() ? QChar() : strona.at(0);
        p.ZnakMa = int(st.int64(4));
        out.push_back(p);
    }
    return out;
}

bool IsPozycjaPominieta(int IdRw)
{
    return contains(std::begin(kPominiete), std::end(kPominiete), IdRw);
}

QString ReadParametrRoku(db::Database& Rok, const QString& Name)
{
    db::Statement st(Rok.connection(),
                     QStringLiteral("SELECT PARVALUE FROM R00017QZ WHERE UPPER(PARNAME) = UPPER(:NAME)"));
    st.bind(QStringLiteral("NAME"), Name);
    // The name is matched in any letter case and the first row found is taken. A missing parameter
    // and a blank one both come back as "".
    return st.step() ? st.text(0).trimmed() : QString();
}

QStringList ReadGrupaKont(db::Database& Rok, const QString& Kod)
{
    QStringList out;
    if (Kod.isEmpty()) return out;
    db::Statement st(Rok.connection(),
                     QStringLiteral("SELECT R00010QZ.NUMER FROM R00009QZ, R00010QZ "
                                    "WHERE R00009QZ.KOD = :KOD AND R00009QZ.ID = R00010QZ.IDGW "
                                    "ORDER BY R00010QZ.ID"));
    st.bind(QStringLiteral("KOD"), Kod);
    while (st.step())
        out << st.text(0);
    return out;
}

// Example: with sign 1, side M of 1000 and side W of 50 give income 950; with sign -1, side W of
// 300 and side M of 20 give costs 280. A costs group whose account has a debit balance of 100 then
// lowers the costs to 180.
TZrodloZKsiag SumSourceFromBooks(const TSaldaZestawienia& Salda,
                                 const std::vector<TPrzypisanieKonta>& Przypisania,
                                 const QStringList& GrupaKup, const QStringList& GrupaPrzych)
{
    TZrodloZKsiag w;
    w.Ok = true;
    long double przychody = 0, koszty = 0;
    for (const TPrzypisanieKonta& p : Przypisania) {
        if (IsPozycjaPominieta(p.IdRw)) continue;
        // Tests the position and its direct parent only: a child of 23 is left out, but a
        // grandchild is summed unless its own parent is listed too.
        if (contains(std::begin(kWynikowe), std::end(kWynikowe), p.IdRw) ||
            contains(std::begin(kWynikowe), std::end(kWynikowe), p.IdParent))
            continue;
        const TSaldoZestawienia* a = Salda.byId(p.IdKonto);
        // An account without a row in the period's list has no balances to add, so its assignment
        // is passed over.
        if (!a) continue;
        if (p.ZnakMa == 1) {
            if (p.Strona == u'M')
                przychody += a->SaldoMa;
            else if (p.Strona == u'W')
                przychody -= a->SaldoWn;
        } else if (p.ZnakMa == -1) {
            if (p.Strona == u'M')
                koszty -= a->SaldoMa;
            else if (p.Strona == u'W')
                koszty += a->SaldoWn;
        }
    }
    // The totals are rounded before the groups are taken off, and each group sum is rounded by
    // itself, so both sides of the later subtraction are amounts in whole grosze.
    w.Przychody = r2(przychody);
    w.Koszty = r2(koszty);
    long double kup = 0;
    // The group accounts are found by number, not through the assignments: an account listed here
    // lowers the costs even if no assignment added it. Numbers not in the list are skipped.
    for (const QString& numer : GrupaKup)
        if (const TSaldoZestawienia* a = Salda.byNumer(numer))
            kup += static_cast<long double>(r2(a->SaldoWn)) - r2(a->SaldoMa);
    w.Koszty = double(static_cast<long double>(w.Koszty) - r2(kup));
    long double przych = 0;
    // The mirror of the costs group: credit less debit, so a group account with a debit surplus
    // raises the income.
    for (const QString& numer : GrupaPrzych)
        if (const TSaldoZestawienia* a = Salda.byNumer(numer))
            przych += static_cast<long double>(r2(a->SaldoMa)) - r2(a->SaldoWn);
    w.Przychody = double(static_cast<long double>(w.Przychody) - r2(przych));
    return w;
}

TZrodloZKsiag ComputeSourceFromBooks(int FirmNumber, const QDate& DateFrom, const QDate& DateTo)
{
    // The common way out on failure: it tells the user which firm was not computed and returns the
    // default result, with Ok false and zero amounts.
    const auto refused = [FirmNumber] {
        Tell(services::Finding::info(
            QStringLiteral("zrodlo-zestawienie"),
            QStringLiteral("Brak Zestawienia Obrotów i Sald.\r\nPrzychody i koszty dla "
                           "firmy nr ") +
                QString::number(FirmNumber) + QStringLiteral(" nie zostały policzone.")));
        return TZrodloZKsiag{};
    };
    // The assignments and groups are the source firm's, read from its year while
    // the computation holds it open; its connections close before we return.
    std::vector<TPrzypisanieKonta> przypisania;
    QStringList grupaKup, grupaPrzych;
    try {
        const TSaldaOkresuPtr salda =
            ComputeSaldaOkresu({FirmNumber, DateFrom, DateTo, QString(), false}, [&](db::Database& rok) {
                // A missing or non-numeric parameter turns into variant 0, and the assignments are
                // then looked up for that TYP.
                const int wariant = ReadParametrRoku(rok, QStringLiteral("RACHWYNPODATK")).toInt();
                przypisania = ReadPrzypisaniaPodatkowe(rok, wariant);
                grupaKup = ReadGrupaKont(rok, ReadParametrRoku(rok, QStringLiteral("GRUPAKUP")));
                grupaPrzych = ReadGrupaKont(rok, ReadParametrRoku(rok, QStringLiteral("GRUPAPRZYCH")));
            });
        if (!salda) return refused();
        // The vectors and lists were filled by the callback above through references, so they must
        // be declared outside it and read only after the call has returned.
        return SumSourceFromBooks(SaldaZestawienia(*salda), przypisania, grupaKup, grupaPrzych);
    } catch (const db::Error& e) {
        qWarning("Źródło z ksiąg: %s", qUtf8Printable(e.message()));
        return refused();
    }
}
