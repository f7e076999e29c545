// The balance sheet; see Bilans.h.
#include "ledger/Bilans.h"

#include "app/DMServer.h"
#include "app/GlobalRoutines.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "ledger/DefBilans.h"
#include "ledger/SaldaOkresu.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Schema.h"
#include "platform/db/Session.h"
#include "platform/db/Sqlite.h"
#include "platform/sys/Rounding.h"
#include "services/Findings.h"
#include "services/Progress.h"

namespace {

// An empty text gives a null character, which equals none of the letters tested later: an
// assignment with it is skipped, and a position with it counts on the side that is not assets.
QChar firstChar(const QString& s)
{
    return s.isEmpty() ? QChar() : s.at(0);
}

// Position ids above this belong to no layout; their rows are left out.
constexpr int kMaxPozycjaId = 1 << 16;

QString twoLines(const char* first, const char* second)
{
    return QString::fromUtf8(first) + QStringLiteral("\n\r") + QString::fromUtf8(second);
}

// Rounding after every addition keeps binary fractions from piling up over many accounts, at the
// price that the order of additions can matter.
double add2(double sum, double term)
{
    return double(RoundToDecimals(2, (long double)sum + term));
}

// Only the wanted version is cut to its low byte. With wersja 258 (0x102) a position of version 2
// matches, while a position that itself stores 258 never does.
bool sameVersion(int32_t positionVersion, int wersja)
{
    return positionVersion == (wersja & 0xFF);
}

} // namespace

// Where both ids are equal, profit and loss share one position and the sign of the amount tells
// them apart. Any other version, including the 0 of an unreadable parameter, gets 60 and 61.
TPozycjeWynikuBilansu PozycjeWynikuBilansu(int Wersja)
{
    switch (Wersja & 0xFF) {
    case 1:
        return {168, 168};
    case 2:
        return {227, 228};
    case 3:
        return {337, 337};
    case 4:
        return {402, 402};
    default:
        return {60, 61};
    }
}

// Sumy must already be indexed by position id with parents, sides and versions filled in. Amounts
// are added to what is there, so a second run on the same array would double them.
void SumPrzypisaniaBilansu(TarrSumyBil& Sumy, int Wersja, const std::vector<TPrzypisanie>& Przypisania,
                           const TSaldaKont& Salda, const std::function<void()>& Step)
{
    for (const TPrzypisanie& a : Przypisania) {
        // Called before the filters, so skipped assignments advance the progress too and the count
        // reaches the total given to the progress box.
        if (Step) Step();
        if (a.IdPozycji < 0 || size_t(a.IdPozycji) >= Sumy.size()) continue;
        // Only the assigned position is tested for its version; the climb to its parents does not
        // repeat the test.
        if (!sameVersion(Sumy[size_t(a.IdPozycji)].Wersja, Wersja)) continue;
        const auto it = Salda.find(a.IdKonta);
        if (it == Salda.end()) continue;
        const TSaldaKonta& s = it->second;
        double wnOkr = 0, wnPop = 0, wnNar = 0, wnBo = 0, maOkr = 0, maPop = 0, maNar = 0, maBo = 0;
        // Just one side is filled and the other stays zero, so the same formulas below serve both
        // kinds of assignment.
        if (a.Strona == QLatin1Char('W')) {
            wnOkr = s.SaldoWn;
            wnPop = s.SaldoPopWn;
            wnNar = s.SaldoNarWn;
            wnBo = s.BoSaldoWn;
        } else if (a.Strona == QLatin1Char('M')) {
            maOkr = s.SaldoMa;
            maPop = s.SaldoPopMa;
            maNar = s.SaldoNarMa;
            maBo = s.BoSaldoMa;
        } else {
            continue;
        }
        int id = a.IdPozycji;
        // The climb ends at a root's -1, at 0 or at an id outside the array. The step limit ends
        // it as well when parents form a cycle, which would otherwise loop forever.
        for (size_t steps = 0; id > 0 && size_t(id) < Sumy.size() && steps <= Sumy.size(); ++steps) {
            TSumaBil& p = Sumy[size_t(id)];
            // Assets add the Wn balances, every other side the Ma ones; each step rounded, Wn first.
            const double sign = p.Typ == QLatin1Char('A') ? 1.0 : -1.0;
            // The sign comes from each position on the way up, not from the starting one. An M
            // balance of 100 adds -(-1) * 100 = 100 to a liabilities position but -100 to an
            // assets one.
            p.KwotaOkr = add2(add2(p.KwotaOkr, sign * wnOkr), -sign * maOkr);
            // The Bo balances enter this column only.
            p.KwotaPop =
                add2(add2(add2(add2(p.KwotaPop, sign * wnPop), sign * wnBo), -sign * maPop), -sign * maBo);
            p.KwotaNar = add2(add2(p.KwotaNar, sign * wnNar), -sign * maNar);
            id = p.IdParent;
        }
    }
}

void AddWynikBilansu(TarrSumyBil& Sumy, int Wersja, const TWynikFinansowy& Wynik, bool WithPrevious)
{
    const TPozycjeWynikuBilansu poz = PozycjeWynikuBilansu(Wersja);
    // Carries the amount unchanged to the position and all its ancestors; the sides play no part
    // here. The step limit guards against a cycle of parents, as in SumPrzypisaniaBilansu.
    const auto addUp = [&Sumy](int id, double TSumaBil::*column, double amount) {
        for (size_t steps = 0; id != -1 && id >= 0 && size_t(id) < Sumy.size() && steps <= Sumy.size();
             ++steps) {
            TSumaBil& p = Sumy[size_t(id)];
            p.*column = add2(p.*column, amount);
            id = p.IdParent;
        }
    };
    // Each column picks its position by its own sign, so they may differ: in version 2 a result of
    // 1200 goes to position 227 and one of -300 to 228, still negative, which lowers the parents.
    // Zero adds nothing.
    const auto place = [&](double TSumaBil::*column, double amount) {
        if (amount > 0)
            addUp(poz.Zysk, column, amount);
        else if (amount < 0)
            addUp(poz.Strata, column, amount);
    };
    place(&TSumaBil::KwotaOkr, Wynik.KwotaOkr);
    if (WithPrevious) place(&TSumaBil::KwotaPop, Wynik.KwotaPop);
    place(&TSumaBil::KwotaNar, Wynik.KwotaNar);
}

TSumaBilansowa ComputeSumaBilansowa(const TarrSumyBil& Sumy, int Wersja)
{
    TSumaBilansowa s;
    for (size_t id = 1; id < Sumy.size(); ++id) {
        const TSumaBil& p = Sumy[id];
        // Only roots are counted, because the amounts below have already been carried up into them
        // and would be counted twice.
        if (!p.Exists || p.IdParent != -1 || !sameVersion(p.Wersja, Wersja)) continue;
        if (p.Typ == QLatin1Char('A')) {
            s.AktywaPop = add2(s.AktywaPop, p.KwotaPop);
            s.AktywaOkr = add2(s.AktywaOkr, p.KwotaOkr);
            s.AktywaNar = add2(s.AktywaNar, p.KwotaNar);
        } else {
            s.PasywaPop = add2(s.PasywaPop, p.KwotaPop);
            s.PasywaOkr = add2(s.PasywaOkr, p.KwotaOkr);
            s.PasywaNar = add2(s.PasywaNar, p.KwotaNar);
        }
    }
    return s;
}

// ---- the data module -------------------------------------------------------------------

TdmBilans::TdmBilans() : wersja_(ReadWersja()) {}

TdmBilans::~TdmBilans() = default;

int TdmBilans::ReadWersja()
{
    return RokNumber("WERSJA_TB").value_or(0);
}

TWynikFinansowy TdmBilans::Kwoty(int Id) const
{
    // An id outside the array yields a default result instead of reading past the end.
    if (Id < 0 || size_t(Id) >= sumy_.size()) return {};
    const TSumaBil& p = sumy_[size_t(Id)];
    return {p.KwotaOkr, p.KwotaPop, p.KwotaNar};
}

bool TdmBilans::CheckPrzypisania()
{
    // The join leaves out assignments whose position no longer exists, and the version is cut to
    // its low byte as in sameVersion.
    db::Statement st(DM->dbFirmRok.connection(),
                     QStringLiteral("SELECT COUNT(*) FROM R00002QZ P JOIN R00003QZ T ON T.ID = P.IDBILANS "
                                    "WHERE T.WERSJA = ?"));
    st.bind(1, wersja_ & 0xFF);
    if (st.step() && st.int64(0) > 0) return true;
    if (ShowMessages)
        Tell(services::Finding::info(
            QStringLiteral("bilans-przypisania"),
            twoLines("Nie dokonano przypisań kont do Tabeli Bilansu.",
                     "Przypisania definiuje się w funkcji Kartoteki - Tabela Bilansu.")));
    return false;
}

bool TdmBilans::OpenSalda(TSaldaOkresuPtr Salda)
{
    // Okres must be set before this call when no balances are given, as they are then computed for
    // its dates. Balances handed in are taken as they are, without comparing their period with
    // Okres.
    salda_ = Salda ? std::move(Salda)
                   : ComputeSaldaOkresu({ZoFirm ? ZoFirm->Numer : 0, Okres.DataOd, Okres.DataDo, QString(),
                                         Okres.TylkoZaksiegowane});
    if (!salda_) {
        if (ShowMessages)
            Tell(services::Finding::info(
                QStringLiteral("bilans-zestawienie"),
                twoLines("Nie można obliczyć Tabeli Bilansu.", "Brak Zestawienia Obrotów i Sald.")));
        return false;
    }
    return true;
}

// Needs the balances from OpenSalda and returns false without them. The steps build on each other:
// positions, then assignments, then the result.
bool TdmBilans::ComputeSumy(bool ReleaseRachunek)
{
    if (!salda_) return false;
    db::Connection& c = DM->dbFirmRok.connection();
    // 1. Every position id, with its parent, side and version.
    int maxId = 0;
    {
        db::Statement st(c, QStringLiteral("SELECT MAX(ID) FROM R00003QZ WHERE ID <= ?"));
        st.bind(1, kMaxPozycjaId);
        if (st.step()) maxId = std::max(0, int(st.int64(0)));
    }
    // Ids serve as indexes, so ids 1, 2 and 5 need six slots, and the unused ones keep their
    // default values. Assigning afresh also clears the sums of an earlier call.
    sumy_.assign(size_t(maxId) + 1, TSumaBil{});
    {
        // The upper bound is the same maxId that sized the array, which keeps the index below
        // within it.
        db::Statement st(
            c, QStringLiteral("SELECT ID, IDPARENT, TYP, WERSJA FROM R00003QZ WHERE ID >= 0 AND ID <= ?"));
        st.bind(1, maxId);
        while (st.step()) {
            TSumaBil& p = sumy_[size_t(st.int64(0))];
            p.Exists = true;
            // A missing parent becomes -1, the mark that ends the climbs and by which
            // ComputeSumaBilansowa knows a root.
            p.IdParent = st.isNull(1) ? -1 : int32_t(st.int64(1));
            p.Typ = firstChar(st.text(2).toUpper());
            p.Wersja = int32_t(st.int64(3));
        }
    }
    // 2. The assignments in table order.
    std::vector<TPrzypisanie> przypisania;
    {
        // Assignments of all versions are read; SumPrzypisaniaBilansu drops the others. The fixed
        // order makes the stepwise rounding repeatable.
        db::Statement st(c, QStringLiteral("SELECT IDBILANS, IDKONTO, TYP FROM R00002QZ ORDER BY ID"));
        while (st.step())
            przypisania.push_back(
                {int32_t(st.int64(0)), int32_t(st.int64(1)), firstChar(st.text(2).toUpper())});
    }
    TSaldaKont salda = SaldaKont(*salda_);
    {
        services::ProgressRun box(QStringLiteral("Obliczanie Tabeli Bilansu"),
                                  QStringLiteral("Sumowanie kwot sald"), int(przypisania.size()));
        SumPrzypisaniaBilansu(sumy_, wersja_, przypisania, salda, [&box] { box.step(); });
    }
    uwagi_ = CheckPrzypisaniaBilansu(DM->dbFirmRok, wersja_, salda);
    if (ShowMessages && !uwagi_.isEmpty())
        Tell(services::Finding::info(
            QStringLiteral("bilans-uwagi"),
            QStringLiteral("Przypisania kont do Tabeli Bilansu wymagają sprawdzenia:\r\n") +
                uwagi_.join(QStringLiteral("\r\n"))));
    // The per-account balances have served both the sums and the check; the profit and loss
    // statement works from salda_ instead.
    salda = {};

    // 3. The profit and loss statement of the same period on the same balances, hidden.
    rachunek_ = CreateRachunekWyn(Okres, salda_, ShowMessages, true, false);
    // Without a statement the result is a default one and the method still succeeds. The result is
    // kept apart from the statement, so Wynik() stays usable after the release below.
    wynik_ = rachunek_ ? GetWynikFinansowy(rachunek_.get()) : TWynikFinansowy{};
    if (ReleaseRachunek) rachunek_.reset();

    // 4 and 5. The result goes to the version's profit or loss position.
    AddWynikBilansu(sumy_, wersja_, wynik_, Okres.DataOd != CurrentRok.PoczRoku.date());
    return true;
}

// The function returns a reference to its one static hook, so assigning to the call's result
// installs the dialog. Until then it is empty, and CreateBilans returns null when asked for the
// period.
std::function<bool(TOkresZestawienia&)>& BilansPeriodDialog()
{
    static std::function<bool(TOkresZestawienia&)> dialog;
    return dialog;
}

std::unique_ptr<TdmBilans> CreateBilans(TOkresZestawienia& Okres, bool AskPeriod, bool ReleaseRachunek,
                                        bool ShowMessages, TSaldaOkresuPtr Salda)
{
    if (!DM) return nullptr;
    auto dm = std::make_unique<TdmBilans>();
    dm->ShowMessages = ShowMessages;
    if (!dm->CheckPrzypisania()) return nullptr;
    // The dialog works on the caller's Okres, so the chosen period reaches the caller too. It must
    // run before the copy into the module, from which OpenSalda and ComputeSumy take the dates.
    if (AskPeriod && !(BilansPeriodDialog() && BilansPeriodDialog()(Okres))) return nullptr;
    dm->Okres = Okres;
    if (!dm->OpenSalda(std::move(Salda))) return nullptr;
    if (!dm->ComputeSumy(ReleaseRachunek)) return nullptr;
    return dm;
}
