// The PIT-5 recalculation; see Pit5Deklaracja.h.
#include "declarations/Pit5Deklaracja.h"

#include "app/GlobalRoutines.h"
#include "platform/db/Database.h"
#include "platform/db/Sqlite.h"
#include "platform/sys/Rounding.h"

#include <QList>
#include <algorithm>

namespace {

double r(int decimals, long double v)
{
    // The arithmetic stays in long double until the rounding is done; only the rounded result is
    // narrowed to double.
    return double(RoundToDecimals(decimals, v));
}

double r2(long double v)
{
    return r(2, v);
}

double r0(long double v)
{
    return r(0, v);
}

using LD = long double;

// The annex's rule: income over costs and loss of a row, each rounded, 0 on the other side.
void splitA(TPit5AKwoty& A, int przychod)
{
    // The argument is the index of the revenue; costs, income and loss follow it directly. Revenue
    // 100 and costs 130.50 give income 0 and loss 30.50.
    const LD d = LD(A[przychod]) - A[przychod + 1];
    A[przychod + 2] = d >= 0 ? r2(d) : 0;
    A[przychod + 3] = -d >= 0 ? r2(-d) : 0;
}

// The declaration's rule: P(n) from P(n-2) - P(n-1), P(n+1) the loss.
template <size_t N> void split(std::array<double, N>& P, int n)
{
    // The difference is rounded before its sign is tested, so 0.004 counts as zero and leaves both
    // positions at 0.
    const double d = r2(LD(P[n - 2]) - P[n - 1]);
    P[n] = d > 0 ? d : 0;
    P[n + 1] = d <= 0 ? r2(-LD(d)) : 0;
}

} // namespace

std::vector<TStawkaSkali> ReadSkalaPodatkowa(db::Database& Global, int Rok)
{
    std::vector<TStawkaSkali> out;
    // The selected columns are read by position into TStawkaSkali, so their order must match its
    // fields. A year without a scale gives an empty vector.
    db::Statement st(Global.connection(),
                     QStringLiteral("SELECT DOLNYPROG, GORNYPROG, STAWKA, PLUS FROM D00005QZ "
                                    "WHERE ROK = :ROK ORDER BY DOLNYPROG"));
    st.bind(QStringLiteral("ROK"), Rok);
    while (st.step())
        out.push_back({st.real(0), st.real(1), st.real(2), st.real(3)});
    return out;
}

const TStawkaSkali* FindStawkaSkali(const std::vector<TStawkaSkali>& Skala, double Base)
{
    // The lower threshold is exclusive and the upper inclusive: with brackets 0–100 and 100–200, a
    // base of 100 falls in the first. A base of 0 is in neither. The returned pointer refers into
    // Skala and lasts only while that vector is unchanged.
    for (const TStawkaSkali& s : Skala)
        if (s.DolnyProg < Base && Base <= s.GornyProg) return &s;
    return nullptr;
}

void Pit5ARecalculate(TPit5AKwoty& A)
{
    // Six rows of nine positions start at 14, 23 and so on up to 59; the first four positions of
    // each are revenue, costs, income and loss.
    for (int j = 0; j < 6; ++j)
        splitA(A, 14 + 9 * j);
    // Each of the four columns is totalled separately into 63 to 66. Incomes and losses are not
    // netted: one row with income 50 and another with loss 20 give A[65] = 50 and A[66] = 20.
    for (int t = 0; t < 4; ++t) {
        LD s = 0;
        for (int j = 0; j < 6; ++j)
            s += A[14 + 9 * j + t];
        A[63 + t] = r2(s);
    }
    // The second block has the same layout with a step of seven, from 70 to 105, and its totals go
    // to 109 to 112.
    for (int j = 0; j < 6; ++j)
        splitA(A, 70 + 7 * j);
    for (int t = 0; t < 4; ++t) {
        LD s = 0;
        for (int j = 0; j < 6; ++j)
            s += A[70 + 7 * j + t];
        A[109 + t] = r2(s);
    }
}

bool Pit5Recalculate(TPit5Kwoty& K, double Poz19Adjust, double Poz20Adjust,
                     const std::vector<TStawkaSkali>& Skala, const TPit5Kwoty* Previous)
{
    auto& P = K.P;
    auto& A = K.A;
    // The annex comes first because its totals A[63], A[64], A[109] and A[110] feed positions 19,
    // 20, 23 and 24. From here on each step reads results of earlier ones, so the order must be
    // kept.
    Pit5ARecalculate(A);
    for (int n : {71, 80, 89, 98, 112, 128, 137, 144})
        split(P, n);
    // The adjustment is added after the rounding, so it enters the position exactly as passed.
    P[19] = r2(LD(P[69]) + P[78] + P[87] + P[96] + A[63]) + Poz19Adjust;
    P[20] = r2(LD(P[70]) + P[79] + P[88] + P[97] + A[64]) + Poz20Adjust;
    // The loss goes into the position right after dochod. P is captured by reference, so each call
    // sees the sums written just before it.
    const auto nadwyzka = [&P](int dochod, int przychod, int koszty) {
        const LD d = LD(P[przychod]) - P[koszty];
        P[dochod] = d >= 0 ? r2(d) : 0;
        P[dochod + 1] = -d >= 0 ? r2(-d) : 0;
    };
    nadwyzka(21, 19, 20);
    P[23] = r2(LD(P[135]) + P[142] + A[109]);
    P[24] = r2(LD(P[136]) + P[143] + A[110]);
    nadwyzka(25, 23, 24);
    P[27] = r2(LD(P[19]) + P[23]);
    P[28] = r2(LD(P[20]) + P[24]);
    // Incomes and losses of the two sources are summed apart, so a loss in one does not lower the
    // income of the other: P[21] = 100 and P[26] = 40 give P[29] = 100 and P[30] = 40.
    P[29] = r2(LD(P[21]) + P[25]);
    P[30] = r2(LD(P[22]) + P[26]);
    // Deductions can bring the income down to 0 but not below.
    P[33] = std::max(0.0, r2(LD(P[29]) - P[31] - P[32]));
    P[42] = std::max(0.0, r2(LD(P[33]) - P[34] - P[35] - P[37] - P[39] - P[40] - P[41]));
    P[44] = P[42];
    // Only the part of P[43] exceeding the loss in P[22] raises the base: P[42] = 1000, P[43] =
    // 300 and P[22] = 100 give 1200.
    if (P[22] < P[43]) P[44] = double(LD(P[42]) + P[43] - P[22]);
    P[44] = r0(P[44]);

    // A base of 0 needs no rate and still returns true. False means a positive base found no
    // bracket; P[45] is then 0 and the remaining positions are computed from that.
    bool stawka = true;
    P[45] = 0;
    if (P[44] > 0) {
        if (const TStawkaSkali* s = FindStawkaSkali(Skala, P[44])) {
            // Stawka is a percentage, and Plus is added to the tax on the part above DolnyProg.
            // With rate 19, threshold 0 and Plus -50, a base of 1000 gives 140, while 200 gives
            // -12 and P[45] stays 0.
            const double t = r2(LD(r(4, LD(s->Stawka) / 100)) * (LD(P[44]) - s->DolnyProg) + s->Plus);
            if (t > 0) P[45] = t;
        } else {
            stawka = false;
        }
    }
    P[51] = std::max(0.0, r2(LD(P[45]) - P[46] - P[47] - P[48] - P[50]));
    P[52] = r0(P[52]);
    // When P[52] exceeds P[51] nothing more is due, and P[54] equals P[52]: 80 against 100 gives
    // P[53] = 0 and P[54] = 100.
    P[53] = std::max(0.0, r0(LD(P[51]) - P[52]));
    P[54] = r0(LD(P[52]) + P[53]);
    P[57] = r0(P[57]);
    // The running total of P[59] up to the previous declaration; without one it starts from 0.
    P[58] = Previous ? r0(LD(Previous->P[58]) + Previous->P[59]) : 0;
    // P[59] is both input and result: the given amount is capped by P[53] and by what is left of
    // P[57]. With 100 given, P[53] = 80, P[57] = 500 and P[58] = 450, it becomes 50 and P[60] is
    // 30. The cap overwrites the given amount.
    P[59] = std::min({r0(P[59]), r0(P[53]), r0(LD(P[57]) - P[58])});
    P[60] = r0(LD(P[53]) - P[59]);
    P[61] = r0(P[61]);
    P[62] = r0(LD(P[60]) + P[61]);
    P[63] = r0(P[63]);
    return stawka;
}

QString Pit5BrakStawekTekst()
{
    return QStringLiteral("Brak zdefiniowanych stawek podatku dochodowego.\r\n"
                          "Kwota podatku nie została wyliczona (pozycja 45).");
}

TPitOkres PitNowyOkres(bool Pusta, int NajnowszyRok, int NajnowszyMiesiac, int PoczRokuRok,
                       int PoczRokuMiesiac)
{
    if (Pusta) return {PoczRokuRok, PoczRokuMiesiac};
    // December rolls over to January of the next year: 2004/12 leads to 2005/1, and 2004/5 to
    // 2004/6.
    if (NajnowszyMiesiac >= 12) return {NajnowszyRok + 1, 1};
    return {NajnowszyRok, NajnowszyMiesiac + 1};
}

namespace {

// Both lists name D00016QZ, where the rows of the two declarations lie together; deklaracja tells
// which of them belong to the list.
struct TTabelaPit
{
    const char* nazwa;
    int deklaracja; // the annex's DEKLARACJA, -1 for a declaration table
};

const TTabelaPit kPit5Tabele[] = {{"D00003QZ", -1}, {"D00014QZ", -1}, {"D00015QZ", -1},
                                  {"D00016QZ", 0},  {"D00017QZ", -1}, {"D00019QZ", -1}};
const TTabelaPit kPit5LTabele[] = {{"D00018QZ", -1}, {"D00016QZ", 1}};

} // namespace

int PitFirmaBezPrzypisan(db::Database& Global, int IdWlasciciela, int Rok)
{
    // The numbers are collected first so that the query is closed before HasRachWynAssignments
    // runs. Number 0 is left out because a result of 0 means that no firm lacks assignments.
    QList<int> firmy;
    {
        db::Statement st(Global.connection(),
                         QStringLiteral("SELECT NUMERWSYSTEMIE FROM D00012QZ WHERE TYPZRODLA = 0 AND ID IN "
                                        "(SELECT IDZRODLA FROM D00009QZ WHERE ROK = ? AND IDWLASCICIELA = ?) "
                                        "ORDER BY NUMERWSYSTEMIE"));
        st.bindAll({Rok, IdWlasciciela});
        while (st.step())
            if (const int numer = int(st.int64(0)); numer != 0) firmy << numer;
    } // no statement left open while another firm's year is read
    for (const int firma : firmy)
        if (!HasRachWynAssignments(Rok, firma)) return firma;
    return 0;
}

QString PitBrakPrzypisanTekst(bool Pit5L, int Firma, int Rok)
{
    return QStringLiteral("Brak przypisań do Rachunku Zysków i Strat dla firmy ") + QString::number(Firma) +
           QStringLiteral(" w roku ") + QString::number(Rok) + QStringLiteral(". ") + QStringLiteral("\r\n") +
           (Pit5L ? QStringLiteral("Deklaracja PIT-5L nie może być wyliczona.")
                  : QStringLiteral("Deklaracja PIT-5 nie może być wyliczona."));
}

bool PitDeleteDeklaracja(db::Database& Global, bool Pit5L, int IdWlasciciela, int RokId, int MiesiacId)
{
    db::Transaction tx(Global);
    db::Connection& c = Global.connection();
    const TTabelaPit* begin = Pit5L ? std::begin(kPit5LTabele) : std::begin(kPit5Tabele);
    const TTabelaPit* end = Pit5L ? std::end(kPit5LTabele) : std::end(kPit5Tabele);
    // An owner's declarations are spread over several tables, so the newest period is the highest
    // found in all of them. It stays -1 when there are none.
    int najnowszy = -1;
    for (const TTabelaPit* t = begin; t != end; ++t) {
        // Annex tables have no say in which period is newest; they are only cleaned up below.
        if (t->deklaracja >= 0) continue;
        db::Statement st(c, QStringLiteral("SELECT MAX(ROKID * 12 + MIESIACID) FROM ") +
                                QLatin1String(t->nazwa) + QStringLiteral(" WHERE IDWLASCICIELA = :ID"));
        st.bind(QStringLiteral("ID"), IdWlasciciela);
        if (st.step() && !st.isNull(0)) najnowszy = std::max(najnowszy, int(st.int64(0)));
    }
    if (najnowszy != RokId * 12 + MiesiacId) return false;
    for (const TTabelaPit* t = begin; t != end; ++t) {
        QString sql = QStringLiteral("DELETE FROM ") + QLatin1String(t->nazwa) +
                      QStringLiteral(" WHERE IDWLASCICIELA = :ID AND ROKID = :ROK AND MIESIACID = :MIES");
        // Without this condition, deleting a PIT-5 would also take the PIT-5L annex of the same
        // owner and month, and the reverse.
        if (t->deklaracja >= 0) sql += QStringLiteral(" AND DEKLARACJA = ") + QString::number(t->deklaracja);
        db::Statement st(c, sql);
        st.bind(QStringLiteral("ID"), IdWlasciciela);
        st.bind(QStringLiteral("ROK"), RokId);
        st.bind(QStringLiteral("MIES"), MiesiacId);
        st.exec();
    }
    tx.commit();
    return true;
}

TPitWydruk PitWydruk(int Rok, bool Pit5L)
{
    TPitWydruk w;
    const auto s = [](const char* t) { return QString::fromLatin1(t); };
    // Up to 2002 the year alone picks the table; from 2003 PIT-5L has its own.
    if (Rok <= 2000)
        w.Tabela = s("D00003QZ");
    else if (Rok == 2001)
        w.Tabela = s("D00014QZ");
    else if (Rok == 2002)
        w.Tabela = s("D00015QZ");
    else if (Rok <= 2004)
        w.Tabela = Pit5L ? s("D00018QZ") : s("D00017QZ");
    else
        w.Tabela = Pit5L ? s("D00018QZ") : s("D00019QZ");
    w.SzukajZalacznika = Rok >= 2002;
    if (Rok >= 2004) w.Deklaracja = Pit5L ? 1 : 0;
    // Up to 2000 only the table and the two annex settings above matter; Set and PoleZalacznika
    // keep their defaults.
    if (Rok <= 2000) return w;
    if (Rok == 2001) {
        w.Set = 101;
    } else if (Rok == 2002) {
        w.Set = 102;
        w.PoleZalacznika = s("POZ_128");
    } else if (Rok == 2003) {
        w.Set = 103;
        w.PoleZalacznika = s("POZ_130");
    } else if (Rok == 2004) {
        // From 2004 the two declarations differ in form set and annex field too: for 2004, PIT-5
        // gets 104 with POZ_130 and PIT-5L gets 106 with POZ_79.
        w.Set = Pit5L ? 106 : 104;
        w.PoleZalacznika = Pit5L ? s("POZ_79") : s("POZ_130");
    } else {
        w.Set = Pit5L ? 107 : 105;
        w.PoleZalacznika = Pit5L ? s("POZ_79") : s("POZ_146");
    }
    return w;
}
