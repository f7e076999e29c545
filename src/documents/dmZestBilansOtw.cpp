// The opening balance engine; see dmZestBilansOtw.h.
#include "documents/dmZestBilansOtw.h"

#include "app/DMFirm.h"
#include "app/DMImportQZ.h"
#include "app/DMServer.h"
#include "app/DataPaths.h"
#include "app/DataSetUtils.h"
#include "app/GlobalRoutines.h"
#include "app/RefreshTimer.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "app/ZoLogin.h"
#include "documents/DMDokumenty.h"
#include "platform/db/Database.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Session.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Table.h"
#include "platform/db/Types.h"
#include "platform/sys/Dates.h"
#include "platform/sys/Rounding.h"
#include "services/Findings.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"
#include "services/WaitCursor.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <map>
#include <set>

namespace {

double round2(double v)
{
    return double(RoundToDecimals(2, v));
}

// Access to the year's database goes through here, so that with no year open the caller gets a
// db::Error with a readable text and not a null dereference.
db::Database& rok()
{
    if (!DM) throw db::Error(QStringLiteral("Nie otwarto roku obrachunkowego"));
    return DM->dbFirmRok;
}

bool allZero(double a, double b, double c, double d)
{
    return a == 0 && b == 0 && c == 0 && d == 0;
}

// Whatever goes wrong, the list follows its controls again.
struct ControlsBack
{
    // Only a reference is held, so the dataset has to outlive the guard.
    db::Dataset& ds;
    explicit ControlsBack(db::Dataset& d) : ds(d) { ds.disableControls(); }
    ~ControlsBack() { ds.enableControls(); }
};

} // namespace

// ---- the module ---------------------------------------------------------------------------

TdmBilansOtw::TdmBilansOtw() : tblKontaBO((rok(), DMDok->tblKontaBO)) {}

TdmBilansOtw::~TdmBilansOtw() = default;

void TdmBilansOtw::ReopenDataSet(db::Dataset& DataSet)
{
    if (!DataSet.isActive()) {
        DataSet.open();
        return;
    }
    // A query has to be closed and opened for its SELECT to run again; other datasets are
    // refreshed while they stay open.
    if (dynamic_cast<db::Query*>(&DataSet)) {
        DataSet.close();
        DataSet.open();
    } else {
        DataSet.refresh();
    }
}

// Rebuilds DMDok->aBilansOtw in three steps: an empty array, then the stored balances, then one
// walk over the chart that adds sub-accounts up into their parents and forms the two totals. Only
// the array and the totals change; the summed parents are not written to R00004QZ.
void TdmBilansOtw::Calculate()
{
    services::WaitCursor wait;
    ReopenDataSet(DMDok->tblBO);
    ReopenDataSet(DMDok->tblBilansOtw);
    if (!tblKontaBO.isActive()) tblKontaBO.open();
    ControlsBack quiet(tblKontaBO);

    db::Connection& c = rok().connection();
    int maxId = 0;
    {
        db::Statement st(c, QStringLiteral("SELECT MAX(ID) FROM R00013QZ"));
        // MAX over an empty chart still returns one row, holding NULL; maxId then stays 0 and the
        // array gets a single element.
        if (st.step() && !st.isNull(0)) maxId = int(st.int64(0));
    }
    QVector<TBilansOtwCache>& a = DMDok->aBilansOtw;
    // Indexed directly by account ID, hence one element more than the highest ID: a maximum of 120
    // needs 121. Assigning a new vector also drops the figures of the previous run.
    a = QVector<TBilansOtwCache>(std::max(maxId, 0) + 1);
    {
        db::Statement st(c,
                         QStringLiteral("SELECT ID, SALDOWN, SALDOMA, SALDOWALWN, SALDOWALMA FROM R00004QZ"));
        while (st.step()) {
            const qint64 id = st.int64(0);
            // A balance row may carry an ID above the highest one in the chart; it is passed over,
            // as it has no place in the array.
            if (id < 0 || id >= a.size()) continue;
            TBilansOtwCache& e = a[int(id)];
            e.SaldoWn = st.real(1);
            e.SaldoMa = st.real(2);
            e.SaldoWalWn = st.real(3);
            e.SaldoWalMa = st.real(4);
            e.Jest = true;
        }
    }

    // Walking the chart backwards in NUMER order meets every sub-account before
    // its parent; the sub-accounts' sums wait in the accumulator one level down.
    constexpr int kLevels = 21;
    // One accumulator for each level, with the sums in the order debit, credit, currency debit,
    // currency credit.
    std::array<std::array<double, 4>, kLevels> acc{};
    int deepest = -1;
    // With -1 here the first row cannot be taken for a parent, because level + 1 is at least 1.
    int previous = -1;
    totalWn_ = 0;
    totalMa_ = 0;
    db::Statement st(c, QStringLiteral("SELECT ID, IDPARENT, RODZAJ, TYP, POZIOM FROM R00013QZ "
                                       "ORDER BY NUMER DESC"));
    while (st.step()) {
        const qint64 id = st.int64(0);
        const bool top = st.int64(1) == -1;
        const QString rodzaj = st.text(2).toUpper();
        const QString typ = st.text(3).toUpper();
        // Stops at kLevels - 2, so that acc[level + 1] below is still inside the array.
        const int level = std::clamp(int(st.int64(4)), 0, kLevels - 2);
        const bool inArray = id >= 0 && id < a.size();
        deepest = std::max(deepest, level);
        // Being one level above the row before it makes this account the parent of the group just
        // walked, whose sums are complete by now.
        if (previous == level + 1) {
            std::array<double, 4>& sub = acc[size_t(level + 1)];
            // Unless the parent's type is "D", it shows one side only: sub-accounts with 50 debit
            // and 30 credit in total give it 20 debit and 0 credit. With type "D" it keeps 50 and
            // 30. The currency pair is netted separately.
            if (typ != QLatin1String("D")) {
                const double m = std::min(sub[0], sub[1]);
                sub[0] -= m;
                sub[1] -= m;
                const double mw = std::min(sub[2], sub[3]);
                sub[2] -= mw;
                sub[3] -= mw;
            }
            // Sums that are not all zero replace whatever R00004QZ held for the parent; when they
            // are all zero, its own stored figures stay.
            if (inArray && !allZero(sub[0], sub[1], sub[2], sub[3])) {
                TBilansOtwCache& e = a[int(id)];
                e.SaldoWn = sub[0];
                e.SaldoMa = sub[1];
                e.SaldoWalWn = sub[2];
                e.SaldoWalMa = sub[3];
                e.Jest = true;
            }
            // Clears this group and anything deeper, or its sums would also be added to the next
            // parent met at this level.
            for (int l = level + 1; l <= deepest && l < kLevels; ++l)
                acc[size_t(l)] = {};
            deepest = level;
        }
        // Has to follow the block above: a parent then hands its freshly netted sums on to the
        // level over it, so balances climb one level at a time.
        if (inArray) {
            const TBilansOtwCache& e = a[int(id)];
            std::array<double, 4>& mine = acc[size_t(level)];
            mine[0] += e.SaldoWn;
            mine[1] += e.SaldoMa;
            mine[2] += e.SaldoWalWn;
            mine[3] += e.SaldoWalMa;
            // Sub-accounts are already contained in their top account, so adding them here would
            // count them twice. Accounts of RODZAJ "P" stay out of both totals.
            if (top && rodzaj != QLatin1String("P")) {
                totalWn_ = round2(round2(e.SaldoWn) + totalWn_);
                totalMa_ = round2(round2(e.SaldoMa) + totalMa_);
            }
        }
        previous = level;
    }
    // The calculated fields read the array as the rows are fetched again.
    tblKontaBO.refresh();
    tblKontaBO.first();
}

// A missing parameter row reads as not approved, and only a capital "T" counts as approval, which
// is what SetBilansZatw stores.
bool TdmBilansOtw::IsApproved() const
{
    db::Statement st(rok().connection(),
                     QStringLiteral("SELECT PARVALUE FROM R00017QZ WHERE upper(PARNAME) = :NAME"));
    st.bind(QStringLiteral(":NAME"), QString::fromLatin1(kBilansZatw));
    return st.step() && st.text(0) == QLatin1String("T");
}

// Gives the sums left by the last Calculate and does not recompute them; any side other than 'W'
// or 'M' gives 0.
double TdmBilansOtw::GetTotal(QChar Side) const
{
    if (Side == QLatin1Char('W')) return totalWn_;
    if (Side == QLatin1Char('M')) return totalMa_;
    return 0;
}

// ---- one account's row ----------------------------------------------------------------------

int CountPodrzedne(const QString& Numer)
{
    // A prefix comparison rather than LIKE: account numbers may hold "_" or "%".
    db::Statement st(rok().connection(),
                     QStringLiteral("SELECT count(*) FROM R00013QZ WHERE substr(NUMER, 1, :LEN) = :PREFIX"));
    // The dash keeps neighbours out: for "20" the prefix "20-" matches "20-1" and "20-1-3", but
    // neither "200" nor "20" itself. Descendants at every depth are counted.
    const QString prefix = Numer + QLatin1Char('-');
    st.bind(QStringLiteral(":LEN"), int(prefix.size()));
    st.bind(QStringLiteral(":PREFIX"), prefix);
    return st.step() ? int(st.int64(0)) : 0;
}

// An account with sub-accounts is closed to typing because Calculate fills its balance from
// theirs.
bool BilansOtwEditable(const QString& Zablokowane, const QString& Typ, int Podrzedne)
{
    return Zablokowane.toUpper() != QLatin1String("T") && Typ.toUpper() != QLatin1String("D") &&
           Podrzedne == 0;
}

// True exactly when NetBalances would change something. A negative amount counts too: with -5 and
// 0 the minimum is -5.
bool NeedsNetting(double Wn, double Ma, double WalWn, double WalMa)
{
    return std::min(Wn, Ma) != 0 || std::min(WalWn, WalMa) != 0;
}

// Takes the smaller side off both, which keeps their difference: 120 and 50 become 70 and 0. A
// negative amount crosses over to the other side: -5 and 0 become 0 and 5.
void NetBalances(double& Wn, double& Ma, double& WalWn, double& WalMa)
{
    const double m = std::min(Wn, Ma);
    Wn -= m;
    Ma -= m;
    const double mw = std::min(WalWn, WalMa);
    WalWn -= mw;
    WalMa -= mw;
}

// NULL counts as zero. One amount other than zero is enough to keep the row, so an account with
// only a currency balance stays.
void DeleteZeroBilansOtw(int Id)
{
    db::Statement st(rok().connection(),
                     QStringLiteral("DELETE FROM R00004QZ WHERE ID = :ID AND coalesce(SALDOWN, 0) = 0 AND "
                                    "coalesce(SALDOMA, 0) = 0 AND coalesce(SALDOWALWN, 0) = 0 AND "
                                    "coalesce(SALDOWALMA, 0) = 0"));
    st.bind(QStringLiteral(":ID"), Id);
    st.exec();
}

void ClearBilansOtw()
{
    db::Statement st(rok().connection(), QStringLiteral("DELETE FROM R00004QZ"));
    st.exec();
}

// False means that the mark was not stored; ImportBilansOtw then stops before it touches any
// balance.
bool SetBilansZatw(bool Approved)
{
    SetRokParam(QString::fromLatin1(kBilansZatw), Approved ? QStringLiteral("T") : QStringLiteral("N"));
    return ApplyParamUpdates(DM->tblParams);
}

// ---- the carry-over ------------------------------------------------------------------------

bool FindPoprzedniRok(QString& Rok, QDate& Pocz, QDate& Koniec)
{
    // On false the three outputs keep what they held, so callers have to test the result before
    // using them.
    if (!DMF) return false;
    TImportRok previous;
    if (!TDMImportQZ::PreviousRok(DMF->dbFirm, CurrentRok.PoczRoku, previous)) return false;
    Rok = previous.Rok;
    Pocz = previous.PoczRoku.date();
    Koniec = previous.KoniecRoku.date();
    return true;
}

namespace {

// The previous year's location in a session of its own, for as long as the
// carry-over needs it; closed on every way out.
class TPoprzedniRok
{
public:
    explicit TPoprzedniRok(const QString& Rok)
    {
        dm_.SetSessionName(QStringLiteral("ssnImportBO"));
        const QString firm = TZoLogin::FirmFolder(DataDir, ZoFirm ? ZoFirm->Numer : 0, mQZ);
        if (!dm_.OpenRok(firm, Rok, BaseDir.isEmpty() ? QString() : BaseDir + QStringLiteral("/QZ/IMPQZ_BO")))
            throw db::Error(QStringLiteral("Niepoprawny rok obrachunkowy: ") + Rok);
        dm_.tblParams.open();
    }
    ~TPoprzedniRok()
    {
        // Destructors are noexcept by default, so an exception leaving this one would end the
        // program; an error while closing is therefore dropped.
        try {
            dm_.Close();
        } catch (...) {
        }
    }
    // The parameter's value; false when the row is missing.
    bool Param(const QString& Name, QString& Value)
    {
        // Value is left alone when the row is missing, which lets the caller tell a missing
        // parameter from an empty one.
        if (!dm_.tblParams.locate(QStringLiteral("PARNAME"), Name, {.caseInsensitive = true})) return false;
        Value = dm_.tblParams.fieldByName(QStringLiteral("PARVALUE")).asString();
        return true;
    }

private:
    TDMImportQZ dm_;
};

struct TKontoBO
{
    int Id = 0;
    QString Numer;
    QString Waluta;
    QString Zablokowane;
    QString Typ;
    int Childs = 0;
};

struct TZestImpRow
{
    QString Typ;
    QString Waluta;
    int Childs = 0;
    double SaldoNarWn = 0;
    double SaldoNarMa = 0;
};

// Pairs Suspend with Resume, so each of the many returns of ImportBilansOtw sets the timer going
// again.
class RefreshPaused
{
public:
    RefreshPaused() { RefreshTimer().Suspend(); }
    ~RefreshPaused() { RefreshTimer().Resume(); }
};

QHash<QString, TZestImpRow> zestImp(const std::vector<services::SaldoKonta>& Salda)
{
    // Keyed by account number, as that is how ImportBilansOtw matches the accounts of the two
    // years. If a number comes twice, the later row replaces the earlier one.
    QHash<QString, TZestImpRow> rows;
    for (const services::SaldoKonta& s : Salda)
        rows.insert(s.Numer, {s.Typ, s.Waluta, s.Childs, s.SaldoNarWn, s.SaldoNarMa});
    return rows;
}

// The refusal line of an account found in the list, "" when it takes the balance.
QString refusal(const TKontoBO& k, const TZestImpRow& z)
{
    const QString konto = QStringLiteral("Konto ") + k.Numer;
    // The first test that applies gives the reason, so an account with several obstacles gets one
    // line. Only this test and the currency comparison look at the previous year; the others
    // concern the current one.
    if (z.Typ.toUpper() == QLatin1String("D"))
        return konto + QStringLiteral(" jest w poprzednim roku dwusaldowe i posiada saldo.");
    if (k.Childs != 0) return konto + QStringLiteral(" posiada konta analityczne.");
    if (k.Waluta != z.Waluta)
        return konto + QStringLiteral(" posiada przypisaną inną walutę niż w roku poprzednim.");
    if (k.Typ.toUpper() == QLatin1String("D")) return konto + QStringLiteral(" jest dwusaldowe.");
    if (k.Zablokowane.toUpper() == QLatin1String("T"))
        return konto + QStringLiteral(" jest zablokowane w bieżącym roku.");
    return {};
}

void setAmount(db::Field& f, double v)
{
    f.setAsDouble(v);
}

double amount(db::Dataset& ds, const char* name)
{
    return ds.fieldByName(QLatin1String(name)).asDouble();
}

} // namespace

// Checks that a previous year exists and is closed, then carries balances over in one pass for
// each currency found in the chart. Refused means that a check failed, Stopped that a step did not
// succeed. Lines collects the accounts left out, which do not interrupt the work.
TBilansOtwImport ImportBilansOtw(const TBilansOtwImportHooks& Hooks, QStringList& Lines)
{
    Lines.clear();
    QString prevRok;
    QDate prevPocz, prevKoniec;
    if (!FindPoprzedniRok(prevRok, prevPocz, prevKoniec)) {
        Tell(services::Finding::error(
            QStringLiteral("pierwszy-rok"),
            QStringLiteral("Nie można importować z poprzedniego roku.\r\n"
                           "Ten rok obrachunkowy jest pierwszym ze zdefiniowanych.")));
        return TBilansOtwImport::Refused;
    }
    // A balance carried over waits for approval; unmarked, it would pass for approved.
    if (!SetBilansZatw(false)) return TBilansOtwImport::Stopped;
    // From here on the balance stays unapproved, even when one of the checks below refuses the
    // carry-over.
    if (Hooks.unapproved) Hooks.unapproved();

    RefreshPaused paused;
    try {
        // Lives only inside this block, so the previous year is closed again before its balances
        // are computed further down.
        TPoprzedniRok previous(prevRok);
        QString closed;
        if (!previous.Param(QStringLiteral("DATAZAMKNIECIA"), closed)) {
            Tell(services::Finding::error(
                QStringLiteral("parametr-zamkniecia"),
                QStringLiteral("W poprzednim roku obrachunkowym nie można odczytać parametru "
                               "określającego zamknięty okres.")));
            return TBilansOtwImport::Refused;
        }
        bool ok = false;
        const int day = closed.trimmed().toInt(&ok);
        // The parameter holds a day number as text and has to equal the last day of the previous
        // year. A year closed only up to an earlier month is refused, and so is text that is not a
        // number.
        if (!ok || day != sys::dayNumber(prevKoniec)) {
            Tell(services::Finding::error(
                QStringLiteral("rok-niezamkniety"),
                QStringLiteral("Poprzedni rok obrachunkowy nie został jeszcze zamknięty.")));
            return TBilansOtwImport::Refused;
        }
    } catch (const db::Error& e) {
        // The previous year's folder cannot be read: nothing to carry over.
        Tell(services::Finding::error(QStringLiteral("poprzedni-rok"), e.message(),
                                      services::MessageIcon::Error));
        return TBilansOtwImport::Refused;
    }

    std::vector<TKontoBO> konta;
    // A set, so each currency gets a single pass however many accounts use it.
    std::set<QString> waluty;
    {
        db::Statement st(rok().connection(),
                         QStringLiteral("SELECT K.ID, K.NUMER, K.WALUTA, K.ZABLOKOWANE, K.TYP, "
                                        "(SELECT count(*) FROM R00013QZ P WHERE P.IDPARENT = K.ID) "
                                        "FROM R00013QZ K ORDER BY K.ID"));
        while (st.step()) {
            TKontoBO k;
            k.Id = int(st.int64(0));
            k.Numer = st.text(1);
            k.Waluta = st.text(2);
            k.Zablokowane = st.text(3);
            k.Typ = st.text(4);
            k.Childs = int(st.int64(5));
            waluty.insert(k.Waluta);
            konta.push_back(k);
        }
    }

    const auto& compute = services::ledger().computeSaldaOkresu;
    db::Table& bo = DMDok->tblBilansOtw;
    const int firm = ZoFirm ? ZoFirm->Numer : 0;
    for (const QString& waluta : waluty) {
        // The PLN pass goes through all accounts and fills SALDOWN and SALDOMA; any other pass
        // takes only the accounts of its currency and fills SALDOWALWN and SALDOWALMA. An EUR
        // account is thus visited in both.
        const bool pln = waluta.toUpper() == QLatin1String("PLN");
        ControlsBack quiet(bo);
        TdmBilansOtw::ReopenDataSet(bo);
        // A missing compute function is handled like a computation that gave no result: both end
        // in the message below.
        const std::optional<std::vector<services::SaldoKonta>> salda =
            compute ? compute(firm, prevPocz, prevKoniec, waluta) : std::nullopt;
        if (!salda) {
            Tell(services::Finding::error(
                QStringLiteral("zestawienie"),
                QStringLiteral("Zamknij \"Zestawienie Obrotów i Sald\" i spróbuj ponownie.")));
            return TBilansOtwImport::Stopped;
        }
        const QHash<QString, TZestImpRow> zest = zestImp(*salda);
        if (Hooks.progressStart) Hooks.progressStart(int(konta.size()));
        for (const TKontoBO& k : konta) {
            // Reported before any account is skipped, so the number of steps agrees with the count
            // given to progressStart.
            if (Hooks.progressStep) Hooks.progressStep(QStringLiteral("Salda konta: ") + k.Numer);
            if (!pln && k.Waluta.toUpper() != waluta.toUpper()) continue;
            const auto found = zest.constFind(k.Numer);
            if (found == zest.constEnd()) {
                Lines << QStringLiteral("Konto ") + k.Numer +
                             QStringLiteral(" nie istnieje w poprzednim roku.");
                continue;
            }
            const TZestImpRow& z = *found;
            // Comes before the refusal tests, so an account that had no balance to carry over is
            // not listed as refused.
            if (z.SaldoNarWn == 0 && z.SaldoNarMa == 0) continue;
            // No line is written for a parent account, because only accounts without sub-accounts
            // take a balance.
            if (z.Childs != 0) continue;
            const QString line = refusal(k, z);
            if (!line.isEmpty()) {
                Lines << line;
                continue;
            }
            // The stored amounts are read first because a pass replaces just one pair. If the PLN
            // pass stored 430 debit for an EUR account, the EUR pass adds its 100 in the currency
            // column and writes the 430 back unchanged.
            const bool exists = bo.locate(QStringLiteral("ID"), k.Id);
            double wn = exists ? amount(bo, "SALDOWN") : 0, ma = exists ? amount(bo, "SALDOMA") : 0;
            double walWn = exists ? amount(bo, "SALDOWALWN") : 0,
                   walMa = exists ? amount(bo, "SALDOWALMA") : 0;
            if (pln) {
                wn = z.SaldoNarWn;
                ma = z.SaldoNarMa;
            } else {
                walWn = z.SaldoNarWn;
                walMa = z.SaldoNarMa;
            }
            if (allZero(wn, ma, walWn, walMa)) {
                if (exists) bo.remove();
                continue;
            }
            if (exists) {
                bo.edit();
            } else {
                bo.append();
                bo.fieldByName(QStringLiteral("ID")).setAsInt(k.Id);
            }
            setAmount(bo.fieldByName(QStringLiteral("SALDOWN")), wn);
            setAmount(bo.fieldByName(QStringLiteral("SALDOMA")), ma);
            setAmount(bo.fieldByName(QStringLiteral("SALDOWALWN")), walWn);
            setAmount(bo.fieldByName(QStringLiteral("SALDOWALMA")), walMa);
            bo.post();
        }
        if (Hooks.progressFinish) Hooks.progressFinish();
        // Each pass is saved on its own, so a failure here leaves the currencies of earlier passes
        // already carried over.
        if (!SaveCachedUpdates({&bo}, true, false)) {
            Tell(services::Finding::error(
                QStringLiteral("zapis"),
                QStringLiteral("Zapisanie zmian w bilansie otwarcia nie powiodło się.")));
            // The pass wrote nothing: the carry-over has not been done.
            TdmBilansOtw::ReopenDataSet(bo);
            return TBilansOtwImport::Stopped;
        }
        TdmBilansOtw::ReopenDataSet(bo);
    }
    // The lines were gathered currency by currency and by account ID within each; sorting brings
    // them into order by text.
    Lines.sort();
    return TBilansOtwImport::Done;
}
