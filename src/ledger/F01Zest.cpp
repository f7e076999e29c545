// The F-01 statement's preparation on the books of the open year.
#include "ledger/F01Zest.h"

#include "app/DMFirm.h"
#include "app/DMServer.h"
#include "app/GlobalRoutines.h"
#include "app/ZoFirm.h"
#include "ledger/Bilans.h"
#include "ledger/RachunekWyn.h"
#include "ledger/SaldaOkresu.h"
#include "platform/db/Sqlite.h"

namespace {

// The ids of the rows of a definition table that match, for the TB and RW functions.
std::vector<int32_t> idsOf(db::Database& rok, const QString& sql, const QVariantList& params)
{
    // The callers need the number of matches as much as the ids: exactly one row gives amounts,
    // while none or several give just the count.
    std::vector<int32_t> out;
    db::Statement st(rok.connection(), sql);
    st.bindAll(params);
    while (st.step())
        out.push_back(int32_t(st.int64(0)));
    return out;
}

} // namespace

QString F01WariantNieczytelnyText()
{
    return QString::fromUtf8(
        "Nie można odczytać parametru określającego wybrany Rachunek Zysków i Strat do celów "
        "podatkowych.\r\nProszę sprawdzić parametry i ponownie wykonać zestawienie.");
}

QString F01BrakZestawieniaText()
{
    return QString::fromUtf8("Nie można obliczyć Zestawienia Obrotów i Sald.");
}

bool ComputeZestF01(TZestF01& Zest)
{
    // Everything computed is reset first, so the same struct can be used for another range without
    // old error lines or values showing through.
    Zest.Bledy.clear();
    Zest.Wartosci.fill(0);
    Zest.Okres = F01Okres(Zest.DataOd, Zest.DataDo);
    {
        Zest.WersjaTB = RokNumber("WERSJA_TB").value_or(0);
        const std::optional<int> wariant = RokNumber("RACHWYNPODATK");
        // An unreadable variant does not stop the work: the flag is raised for the caller and
        // variant 1 stands in.
        Zest.WariantNieczytelny = !wariant;
        Zest.WariantRW = wariant.value_or(1);
    }

    TF01Dane dane;
    if (DMF) {
        const int rows = LoadF01Vat7(DMF->dbFirm, Zest.DataOd, Zest.DataDo, dane);
        // Too few or too many declarations add an error line, and the statement goes on with what
        // was loaded.
        if (rows != MonthsBetween(Zest.DataOd, Zest.DataDo)) Zest.Bledy << F01BrakDeklaracjiText();
    }

    // One turnover list feeds the account values, the balance sheet and the profit and loss
    // statement, so their figures rest on the same postings.
    const TSaldaOkresuPtr salda = ComputeSaldaOkresu(
        {ZoFirm ? ZoFirm->Numer : 0, Zest.DataOd, Zest.DataDo, QString(), Zest.TylkoZaksiegowane});
    if (!salda) return false;
    dane.Konta = F01Konta(*salda);

    TOkresZestawienia okres{Zest.DataOd, Zest.DataDo, Zest.TylkoZaksiegowane};
    std::unique_ptr<TdmBilans> bilans = CreateBilans(okres, false, true, false, salda);
    // For the profit and loss statement the flags mean no messages, a stored statement ignored and
    // no question about the period.
    std::unique_ptr<TRachunekWyn> rachunek = CreateRachunekWyn(okres, salda, false, true, false);
    db::Database& rok = DM->dbFirmRok;
    if (bilans) {
        // The function holds references to locals and to Zest, so it may be called only until this
        // method returns.
        dane.Bilans = [&](int32_t lp, TF01Kwoty& out) {
            const auto ids = idsOf(rok, QStringLiteral("select ID from R00003QZ where LP = ? and WERSJA = ?"),
                                   {lp, Zest.WersjaTB});
            if (ids.size() == 1) {
                const TWynikFinansowy k = bilans->Kwoty(ids[0]);
                // The values go in by place: cumulative, period, previous. TWynikFinansowy is
                // filled in another order (period, previous, cumulative).
                out = {k.KwotaNar, k.KwotaOkr, k.KwotaPop};
            }
            return int(ids.size());
        };
    }
    if (rachunek) {
        dane.Rachunek = [&](int32_t poz, TF01Kwoty& out) {
            const auto ids =
                idsOf(rok, QStringLiteral("select ID from R00022QZ where POZ = ? and trim(TYP) = ?"),
                      {poz, QString::number(Zest.WariantRW)});
            if (ids.size() == 1) {
                const TWynikFinansowy k = rachunek->Kwoty(ids[0]);
                out = {k.KwotaNar, k.KwotaOkr, k.KwotaPop};
            }
            return int(ids.size());
        };
    }

    Zest.Pozycje = LoadF01Pozycje(rok);
    TF01Obliczenie obl(dane);
    obl.Oblicz(Zest.Pozycje);
    Zest.Wartosci = obl.Wartosci;
    // Appended, because the line about missing declarations may already be there.
    Zest.Bledy << obl.Bledy;
    return true;
}
