// The CIT-2 computation; see Cit2Deklaracja.h.
#include "declarations/Cit2Deklaracja.h"

#include "declarations/ZrodloZKsiag.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Sqlite.h"
#include "platform/sys/Rounding.h"

#include <algorithm>
#include <initializer_list>
#include <unordered_map>

namespace {

// Callers widen the first operand to long double, so a whole sum is worked out at that width and
// rounded once here.
double r2(long double v)
{
    return double(RoundToDecimals(2, v));
}

double r0(long double v)
{
    return double(RoundToDecimals(0, v));
}

double notNegative(double v)
{
    return v < 0 ? 0 : v;
}

// A year and month that make no date give a null QDate. Otherwise a month forward and a day back
// finds the end whatever the month's length: for 2024 and 2 it goes to 1 March, then to 29
// February.
QDate lastDayOfMonth(int rok, int miesiac)
{
    const QDate first(rok, miesiac, 1);
    return first.isValid() ? first.addMonths(1).addDays(-1) : QDate();
}

} // namespace

// Works in place, and the order of the steps matters, since each reads positions settled above it.
// A null Previous counts as a declaration of zeros, except for the tax rate, which then starts at
// 19. Without Carry the inputs already in K are kept, but the caps still apply to them.
void Cit2ObliczPozycje(TCit2Kwoty& K, const TCit2Kwoty* Previous, bool Header, bool Carry)
{
    static const TCit2Kwoty none;
    const TCit2Kwoty& P = Previous ? *Previous : none;
    auto& d = K.D;
    auto& o = K.O;

    // 1-2: income or loss of the period.
    if (Carry) d[20] = r2(P.D[20]);
    // One signed result is split in two, so at most one of d[22] and d[23] is above zero. With
    // 1000 in d[19], 50 in d[20] and 1200 in d[21] it is -150: d[22] gets 0 and d[23] gets 150.
    const double dochod = r2(static_cast<long double>(d[19]) + d[20] - d[21]);
    d[22] = dochod > 0 ? dochod : 0;
    d[23] = dochod > 0 ? 0 : -dochod;

    // 3-4: the tax income, after the income of earlier months of the year.
    if (Carry) d[24] = r2(P.D[24]);
    d[25] = 0;
    // A loss is first set against d[24]. A loss of 150 with 400 in d[24] leaves 250 in d[25]; with
    // only 100 there, d[25] stays 0 and the uncovered 50 goes to d[26].
    if (d[23] != 0) {
        if (d[22] == 0 && d[24] > d[23]) d[25] = r2(static_cast<long double>(d[24]) - d[23]);
    } else {
        d[25] = r2(static_cast<long double>(d[22]) + d[24]);
    }
    d[26] = d[24] < d[23] ? r2(static_cast<long double>(d[23]) - d[24]) : 0;

    // 5-6: income free of tax.
    if (Carry) {
        for (int n = 7; n <= 13; ++n)
            o[n] = r2(P.O[n]);
        o[15] = r2(P.O[15]);
    }
    long double wolne = 0;
    for (int n : {7, 8, 9, 10, 11, 12, 13, 15})
        wolne += o[n];
    o[16] = r2(wolne);
    d[27] = o[16];

    // 7-8: deductions from income, each within what is left of it.
    if (Carry) {
        for (int n = 17; n <= 20; ++n)
            o[n] = r2(P.O[n]);
        o[22] = r2(P.O[22]);
    }
    // The same limit caps each deduction by itself, and the sum is capped again in o[23]. With a
    // limit of 100, o[17] at 80 and o[19] at 60 both stand, while o[23] becomes 100 and not 140.
    const double limit = notNegative(r2(static_cast<long double>(d[25]) - o[16]));
    o[17] = std::min(o[17], limit);
    // When o[16] exceeds d[25] the tenth is negative and would win the min, so the result is
    // lifted back to zero.
    o[18] = notNegative(std::min(o[18], r2((static_cast<long double>(d[25]) - o[16]) * 0.1L)));
    for (int n : {19, 20, 22})
        o[n] = std::min(o[n], limit);
    o[23] = std::min(r2(static_cast<long double>(o[17]) + o[18] + o[19] + o[20] + o[22]), limit);
    const double m = notNegative(r2(static_cast<long double>(d[25]) - d[27]));
    d[28] = r2(o[23]) > m ? m : r2(o[23]);

    // 9-10: the two further deductions share what remains.
    if (Carry) {
        o[24] = r2(P.O[24]);
        o[25] = r2(P.O[25]);
    }
    const double reszta = notNegative(r2(static_cast<long double>(d[25]) - o[16] - o[23]));
    // n is what is still free, and position 24 draws on it before 25. With 100 free, 70 and 50
    // entered become 70 and 30; o[26] is then the amount used, 100.
    double n = reszta;
    for (int p : {24, 25}) {
        if (o[p] < 0) o[p] = 0;
        if (o[p] > n) o[p] = n;
        if (n < 0) n = 0;
        n -= o[p];
    }
    o[26] = reszta - n;
    d[29] = r2(std::min(o[26], notNegative(r2(static_cast<long double>(d[25]) - d[27] - d[28]))));
    d[30] = r2(static_cast<long double>(d[27]) + d[28] + d[29]);

    // 11: donations, at most a tenth of the income.
    if (Carry) o[27] = r2(P.O[27]);
    // Both caps are needed: for an income of 1000 the tenth allows 100, but if the earlier
    // deductions leave only 60, the donations stop at 60.
    o[27] = std::min(o[27], r2(static_cast<long double>(d[25]) * 0.1L));
    const double pozostaly = notNegative(r2(static_cast<long double>(d[25]) - d[30]));
    o[27] = std::min(o[27], pozostaly);
    d[31] = std::min(r2(o[27]), pozostaly);

    // 12-13: the tax base.
    if (Carry) {
        d[32] = P.D[32];
        d[33] = P.D[33];
    }
    d[34] = r2(static_cast<long double>(d[32]) + d[33]);
    d[35] = 0;
    // With income, the base is that income less the deductions plus d[34]. Without it, only the
    // part of d[34] above the loss in d[26] is taxed: 200 against a loss of 50 gives 150.
    if (d[25] > 0)
        d[35] = r0(static_cast<long double>(d[25]) - d[30] - d[31] + d[34]);
    else if (d[34] > d[26])
        d[35] = r0(static_cast<long double>(d[34]) - d[26] - d[30]);
    d[35] = notNegative(d[35]);
    // The mirror of the base: the amount by which loss and deductions exceed d[25] and d[34], or
    // zero when they are covered.
    d[36] = notNegative(r2(static_cast<long double>(d[26]) + d[30] + d[31] - d[25] - d[34]));

    // 14-15: the tax.
    if (Carry) d[37] = Previous ? P.D[37] : 19;
    d[38] = r2(static_cast<long double>(d[35]) * d[37] / 100);

    // 16-17: deductions from the tax, in their order, within what is left of it.
    if (Carry)
        for (int p : {28, 29, 31, 34, 37})
            o[p] = P.O[p];
    double podatek = notNegative(d[38]);
    // Earlier positions use up the tax first. From a tax of 190, 150 in o[28] leaves 40, so 60
    // entered in o[29] is cut to 40 and the later ones get nothing.
    for (int p : {28, 29, 31, 34}) {
        o[p] = std::min(o[p], podatek);
        podatek = r2(static_cast<long double>(podatek) - o[p]);
    }
    o[37] = std::min(o[37], podatek);
    o[38] = r2(static_cast<long double>(o[28]) + o[29] + o[31] + o[34] + o[37]);
    d[39] = r2(o[38]);
    d[40] = r0(static_cast<long double>(d[38]) - d[39]);

    // 18-20: the advance after the advances due for the earlier months.
    if (Carry) {
        o[42] = P.O[42];
        o[43] = P.O[43];
    }
    if (Header) d[41] = P.D[43];
    // The running total d[43] never falls below d[41]. With 300 due earlier and a tax of 500,
    // d[42] is 200 and d[43] 500; if the next month's tax is 450, d[42] is 0 and d[43] stays 500.
    d[42] = notNegative(d[40] - d[41]);
    d[43] = d[41] + d[42];
    // Taken from the previous annex on each call, not only with Carry. With 120 in o[41], 50 in
    // o[42] and an advance of 200, o[43] is 70 and d[45] is left with 130.
    o[42] = P.O[42] + P.O[43];
    o[43] = std::min(o[41] - o[42], d[42]);
    d[44] = o[43];
    d[45] = d[42] - d[44];

    // 21-22: the flat-rate part.
    if (Carry) {
        o[44] = P.O[44];
        for (int p = 46; p <= 49; ++p)
            d[p] = P.D[p];
    }
    d[47] = r0(static_cast<long double>(d[46]) * d[37] / 100);

    // 23-24: the closing positions.
    if (Carry) {
        d[50] = 0;
        d[51] = 0;
        // A new declaration starts with at least 1 here, which makes TCit2Run::MaZalaczniki()
        // true. A later recalculation only removes negatives, so an entered 0 is kept.
        d[52] = std::max(Previous ? P.D[52] : 1.0, 1.0);
    }
    d[52] = notNegative(d[52]);
}

// The dates are stored in the result as they pass, so a failure returns what was settled up to
// that point together with the message.
TCit2Okres Cit2UstalOkres(QDate Poz4, QDate Poz5, int Rok, int Miesiac, const QDate& PoczRoku,
                          const QDate& KoniecRoku, const std::optional<QDate>& PoprzedniPoz5)
{
    TCit2Okres w;
    w.Rok = Rok;
    w.Miesiac = Miesiac;
    auto fail = [&w](const char* text, const char* field) {
        w.Error = QString::fromUtf8(text);
        w.Field = QString::fromLatin1(field);
        return w;
    };
    if (Poz4.isValid()) {
        if (Poz4 < PoczRoku || Poz4 > KoniecRoku)
            return fail("Data początku okresu musi być z tego roku obrachunkowego.", "POZ_4");
    } else {
        Poz4 = PoczRoku;
    }
    w.Poz4 = Poz4;
    if (!Poz5.isValid()) {
        // A filled end date bypasses the checks in the branches below and meets only the
        // comparison with Poz4.
        Poz5 = lastDayOfMonth(Rok, Miesiac);
    } else if (PoprzedniPoz5) {
        if (*PoprzedniPoz5 >= Poz5)
            return fail("Data końca okresu musi być późniejsza niż w ostatniej deklaracji.", "POZ_5");
    } else {
        if (Poz5 <= PoczRoku)
            return fail("Data końca okresu musi być późniejsza niż początek roku obrachunkowego.", "POZ_5");
        if (Poz5 > KoniecRoku)
            return fail("Data końca okresu nie może być późniejsza niż w koniec roku obrachunkowego.",
                        "POZ_5");
    }
    w.Poz5 = Poz5;
    // The end date decides the period: one ending on 15 March 2024 belongs to 2024 and 3, whatever
    // Rok and Miesiac were passed in.
    w.Rok = Poz5.year();
    w.Miesiac = Poz5.month();
    if (Poz5 < Poz4)
        return fail("Data końca okresu musi być późniejsza niż w data początku okresu.", "POZ_5");
    return w;
}

bool Cit2NiestandardowyOkres(const QDate& Poz4, const QDate& Poz5, int Rok, int Miesiac,
                             const QDate& PoczRoku, const QDate& KoniecRoku)
{
    // The second date test lets a fiscal year that ends in mid-month close without the question.
    return Poz4 != PoczRoku || (Poz5 != lastDayOfMonth(Rok, Miesiac) && Poz5 != KoniecRoku);
}

QString Cit2NiestandardowyOkresPytanie()
{
    return QStringLiteral("Deklaracja została sporządzona za niestandardowy okres.\r\n"
                          "Zapisanie takiej deklaracji może spowodować\r\n"
                          "błędne obliczenie zaliczki na następnej deklaracji.\r\n"
                          "Czy zapisać?");
}

bool Cit2PozycjaWariantu(int Wariant, int IdRw)
{
    // The positions skipped here are out under all the variants, including 11, which admits
    // everything else.
    if (IsPozycjaPominieta(IdRw)) return false;
    switch (Wariant) {
    case 5:
        return IdRw != 201 && IdRw != 202;
    case 6:
        return IdRw != 249 && IdRw != 250;
    case 7:
        return IdRw >= 253 && IdRw <= 273;
    case 8:
        return IdRw != 326;
    case 9:
        return IdRw != 422;
    case 10:
        return IdRw != 371;
    case 11:
        return true;
    default:
        return false; // variants 1 to 4: the stored condition admits no position
    }
}

TCit2PrzychodyKoszty Cit2PrzychodyKoszty(db::Database& Rok, const TSaldaZestawienia& salda)
{
    const int wariant = ReadParametrRoku(Rok, QStringLiteral("RACHWYNPODATK")).toInt();
    TCit2PrzychodyKoszty w;
    long double s = 0, k = 0;
    // An account adds its balance once for each assignment that admits it; one absent from the
    // balance list adds nothing.
    for (const TPrzypisanieKonta& p : ReadPrzypisaniaPodatkowe(Rok, wariant)) {
        if (!Cit2PozycjaWariantu(wariant, p.IdRw)) continue;
        const TSaldoZestawienia* a = salda.byId(p.IdKonto);
        if (!a) continue;
        // Revenue grows with the credit balance (M) and shrinks with the debit one (W). Costs
        // below mirror this, and any other ZnakMa is ignored.
        if (p.ZnakMa == 1) {
            if (p.Strona == u'M')
                s += a->SaldoNarMa;
            else if (p.Strona == u'W')
                s -= a->SaldoNarWn;
        } else if (p.ZnakMa == -1) {
            if (p.Strona == u'W')
                k += a->SaldoNarWn;
            else if (p.Strona == u'M')
                k -= a->SaldoNarMa;
        }
    }
    // The sign is turned round on purpose to the sum: a group account with a credit balance of 300
    // and no debit takes 300 off the revenue.
    for (const QString& numer : ReadGrupaKont(Rok, ReadParametrRoku(Rok, QStringLiteral("GRUPAPRZYCH"))))
        if (const TSaldoZestawienia* a = salda.byNumer(numer))
            s += static_cast<long double>(a->SaldoNarWn) - a->SaldoNarMa;
    const QString zwieksz = ReadParametrRoku(Rok, QStringLiteral("GRUPAZWIEKSZ"));
    if (!zwieksz.isEmpty())
        for (const QString& numer : ReadGrupaKont(Rok, zwieksz))
            if (const TSaldoZestawienia* a = salda.byNumer(numer))
                s += static_cast<long double>(a->SaldoNarMa) - a->SaldoNarWn;
    // A net debit balance in this group lowers the costs, since the debit side is subtracted.
    for (const QString& numer : ReadGrupaKont(Rok, ReadParametrRoku(Rok, QStringLiteral("GRUPAKUP"))))
        if (const TSaldoZestawienia* a = salda.byNumer(numer))
            k += static_cast<long double>(a->SaldoNarMa) - a->SaldoNarWn;
    w.Przychody = r2(s);
    w.Koszty = r2(k);
    return w;
}

TOkresDeklaracji Cit2NowyOkres(int LiczbaDeklaracji, int OstatniRok, int OstatniMiesiac,
                               const QDate& PoczRoku, const QDate& KoniecRoku)
{
    TOkresDeklaracji w;
    // Counts calendar months with both ends included: July 2023 to June 2024 gives 12 + 6 - 7 + 1
    // = 12.
    const int miesiace =
        (KoniecRoku.year() - PoczRoku.year()) * 12 + KoniecRoku.month() - PoczRoku.month() + 1;
    if (LiczbaDeklaracji >= miesiace) {
        w.Error =
            QStringLiteral("Wszystkie deklaracje CIT-2 dla tego roku obrachunkowego są już zdefiniowane.");
        return w;
    }
    if (LiczbaDeklaracji == 0) {
        w.Rok = PoczRoku.year();
        w.Miesiac = PoczRoku.month();
    } else {
        // December rolls over without a branch: 12 / 12 adds one year and 12 % 12 + 1 gives
        // January, while November adds 0 and gives 12.
        w.Rok = OstatniRok + OstatniMiesiac / 12;
        w.Miesiac = OstatniMiesiac % 12 + 1;
    }
    return w;
}

namespace {

// Every CIT-2 table of a year location: declarations of each form version and their annexes.
const char* const kCit2Tabele[] = {"R00005QZ", "R00033QZ", "R00034QZ", "R00036QZ", "R00037QZ",
                                   "R00038QZ", "R00039QZ", "R00040QZ", "R00041QZ"};
// Only these tables are asked for the newest period, while deletion goes through the full list
// above. A new form version needs its declaration table in both.
const char* const kCit2Deklaracje[] = {"R00005QZ", "R00033QZ", "R00037QZ", "R00039QZ", "R00041QZ"};

} // namespace

bool Cit2DeleteDeklaracja(db::Database& Rok, int RokId, int MiesiacId)
{
    db::Transaction tx(Rok);
    db::Connection& c = Rok.connection();
    // The newest period is read inside the write transaction: another workstation
    // may have added a month since the list was read.
    int najnowszy = -1;
    for (const char* t : kCit2Deklaracje) {
        // Year and month become one growing number, so December 2024 (24300) comes just before
        // January 2025 (24301). An empty table yields NULL and is skipped.
        db::Statement st(c, QStringLiteral("SELECT MAX(ROK_ID * 12 + MIESIAC_ID) FROM ") + QLatin1String(t));
        if (st.step() && !st.isNull(0)) najnowszy = std::max(najnowszy, int(st.int64(0)));
    }
    // With no rows stored najnowszy is still -1, so the call is refused before anything is
    // deleted.
    if (najnowszy != RokId * 12 + MiesiacId) return false;
    for (const char* t : kCit2Tabele) {
        db::Statement st(c, QStringLiteral("DELETE FROM ") + QLatin1String(t) +
                                QStringLiteral(" WHERE ROK_ID = :ROK AND MIESIAC_ID = :MIES"));
        st.bind(QStringLiteral("ROK"), RokId);
        st.bind(QStringLiteral("MIES"), MiesiacId);
        st.exec();
    }
    tx.commit();
    return true;
}

// The order of the tests matters. A fiscal year begun in 2001 keeps its tables for rows of 2002
// too, while one begun in 2002 changes tables when the row's year reaches 2003.
TCit2Wydruk Cit2Wydruk(int F, int Y)
{
    const auto s = [](const char* t) { return QString::fromLatin1(t); };
    if (F <= 2000) return {s("R00005QZ"), QString(), 0, 0, QString()};
    if (F == 2001) return {s("R00033QZ"), s("R00034QZ"), 209, 214, s("POZ_20")};
    if (F == 2002 && Y == 2002) return {s("R00033QZ"), s("R00034QZ"), 210, 215, s("POZ_20")};
    if (Y == 2003) return {s("R00037QZ"), s("R00036QZ"), 211, 216, s("POZ_51")};
    if (Y == 2004) return {s("R00039QZ"), s("R00038QZ"), 212, 217, s("POZ_51")};
    if (Y == 2005) return {s("R00039QZ"), s("R00038QZ"), 213, 218, s("POZ_51")};
    if (Y >= 2006) return {s("R00041QZ"), s("R00040QZ"), 219, 220, s("POZ_52")};
    return {};
}
