/*
 * Closes the year's result accounts by one document: every childless account of kind "W" with a
 * positive closing balance gets an entry that moves this balance to an account chosen in the
 * dialog. PrzeksiegujWynikFinansowy computes the balances of the whole year and hands them to
 * ZapiszWynikFinansowy, which can also be given ready rows. The header and entries are built in
 * the shared working set of DMDok, checked, numbered and only then saved. Refusals are gathered as
 * lines in the returned run, while a year that is not open throws. RunGuard empties the working
 * set on every exit, so anything read from it must be read before the return.
 */
#include "ledger/WynikFinansowy.h"

#include "app/DMServer.h"
#include "app/GlobalRoutines.h"
#include "app/IdCounters.h"
#include "app/MonthClosing.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "app/ZoUser.h"
#include "documents/CheckDekret.h"
#include "documents/DMDokumenty.h"
#include "documents/DokumentNumeracja.h"
#include "documents/DokumentWorkingSet.h"
#include "documents/DokumentZapis.h"
#include "ledger/SaldaOkresu.h"
#include "ledger/ZestSald.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/Session.h"
#include "platform/db/Sqlite.h"
#include "platform/sys/Rounding.h"

#include <QDateTime>
#include <algorithm>
#include <vector>

namespace {

constexpr int kCounterDok = 3;
constexpr int kCounterZapis = 4;
constexpr int kTypPolecenieKsiegowania = 41;

double round2(double v)
{
    return double(RoundToDecimals(2, v));
}

// The accounts with their closing balances, in account-number order.
std::vector<TKontoWyniku> kontaWyniku(const TSaldaOkresu& Salda)
{
    std::vector<TKontoWyniku> rows;
    // The kind is upper-cased here because the later test compares it with a capital "W" exactly.
    for (const TZestSaldRow& k : Salda.Konta())
        rows.push_back({k.Numer, k.Childs, k.Rodzaj.toUpper(), k.SaldoNarWn, k.SaldoNarMa});
    std::sort(rows.begin(), rows.end(),
              [](const TKontoWyniku& x, const TKontoWyniku& y) { return x.Numer < y.Numer; });
    return rows;
}

// The working set is dropped and the progress closed on every way out.
class RunGuard
{
public:
    // The guard keeps a reference, so the hooks must outlive it.
    explicit RunGuard(const TWynikFinHooks& Hooks) : hooks_(Hooks) {}
    ~RunGuard()
    {
        // The finish hook runs only after start was called, but the working set is cleared in
        // either case.
        if (started_ && hooks_.progressFinish) hooks_.progressFinish();
        ClearDokumentWorkingSet();
    }
    RunGuard(const RunGuard&) = delete;
    RunGuard& operator=(const RunGuard&) = delete;

    void start(int Max)
    {
        // Set before the hook is called, so the progress is finished even if progressStart throws.
        started_ = true;
        if (hooks_.progressStart) hooks_.progressStart(WynikFinText::Caption, Max);
    }
    void step(const QString& Info)
    {
        if (hooks_.progressStep) hooks_.progressStep(Info);
    }

private:
    const TWynikFinHooks& hooks_;
    bool started_ = false;
};

void setText(db::Dataset& ds, const char* field, const QString& value)
{
    ds.fieldByName(QLatin1String(field)).setAsString(value);
}

// The document's number as the editor proposes it; the save fixes it under the numbering lock.
void numberHeader(db::Dataset& Dok, const QString& Symbol, const QDate& DataKs)
{
    const TSymbolNumbering numbering = ReadSymbolNumbering(DM->dbFirmRok, Symbol, RokFlag("NUM_NIEZAL"));
    TNumberingContext c = KontekstNumeracjiRoku(true);
    // The header was already posted once, so it has to be put back into editing before its fields
    // can change.
    if (Dok.state() == db::Dataset::State::Browse) Dok.edit();
    NumberDokument(c, Dok, ProposedDocumentNumber(DM->dbFirmRok, numbering, DataKs), true, false);
    // The kind the journal gives its documents, else a posting order.
    Dok.fieldByName(QStringLiteral("TYP_DOK"))
        .setAsInt(numbering.RodzajDowodu != 0 ? numbering.RodzajDowodu : kTypPolecenieKsiegowania);
    Dok.post();
}

} // namespace

bool RachunekWynZapamietany()
{
    // Both an empty parameter and "0" mean that no statement is stored.
    const QString start = RokParam("OLDRW_START").trimmed();
    return !start.isEmpty() && start != QLatin1String("0");
}

TWynikFinRun PrzeksiegujWynikFinansowy(const TWynikFinResult& Dialog, const TWynikFinHooks& Hooks)
{
    TWynikFinRun run;
    if (!DM || !DMDok || !DM->dbFirmRok.isOpen())
        throw db::Error(QStringLiteral("Nie otwarto roku obrachunkowego"));

    // The span is the whole year in the home currency, and PostedOnly is false, so the balances
    // are not limited to posted documents.
    const TSaldaOkresuPtr salda =
        ComputeSaldaOkresu({ZoFirm ? ZoFirm->Numer : 0, CurrentRok.PoczRoku.date(),
                            CurrentRok.KoniecRoku.date(), QStringLiteral("PLN"), false});
    // Null covers a failed computation as well as a balance list open elsewhere; both end as
    // NoList.
    if (!salda) {
        run.Status = TWynikFinStatus::NoList;
        return run;
    }
    return ZapiszWynikFinansowy(Dialog, kontaWyniku(*salda), Hooks);
}

TWynikFinRun ZapiszWynikFinansowy(const TWynikFinResult& Dialog, const std::vector<TKontoWyniku>& konta,
                                  const TWynikFinHooks& Hooks)
{
    TWynikFinRun run;
    // Checked again because this function can be called without PrzeksiegujWynikFinansowy.
    if (!DM || !DMDok || !DM->dbFirmRok.isOpen())
        throw db::Error(QStringLiteral("Nie otwarto roku obrachunkowego"));
    // Created before anything is loaded, so a later exception also clears the working set.
    RunGuard guard(Hooks);
    // The maximum counts all accounts, since the loop steps once for each, including those it then
    // skips.
    guard.start(int(konta.size()));
    db::Database& rok = DM->dbFirmRok;
    TDMDok& dm = *DMDok;

    // The header, as the editor starts a new document.
    LoadDokumentHeader(-1, true);
    LoadDokument(-1, true, false);
    db::Dataset& dok = dm.awcDok;
    // The id is taken before the entries are built because each of them refers to it through
    // IDDOK.
    const int dokId = int(NextStoredNumber(rok, kCounterDok));
    const QString ident = ZoUser ? ZoUser->Identifier() : QString();
    dok.append();
    dok.fieldByName(QStringLiteral("ID")).setAsInt(dokId);
    setText(dok, "SYMBOL", Dialog.Symbol);
    setText(dok, "NUMERDOW", Dialog.NumerDow);
    setText(dok, "KODDEKR", Dialog.KodDekr);
    dok.fieldByName(QStringLiteral("DATAKS")).setAsDate(Dialog.DataKs);
    dok.fieldByName(QStringLiteral("DATAOPERACJI")).setAsDate(Dialog.DataKs);
    dok.fieldByName(QStringLiteral("DATADOWODU")).setAsDate(Dialog.DataDow);
    dok.fieldByName(QStringLiteral("DATAWPR")).setAsDateTime(QDateTime::currentDateTime());
    setText(dok, "KODOPER", ident);
    for (const char* flag : {"ZAKS", "SAMVAT", "MODYF"})
        setText(dok, flag, QStringLiteral("N"));
    dok.post();

    bool failed = false;
    int appended = 0;
    db::Dataset& zapis = dm.awcZapis;
    for (const TKontoWyniku& k : konta) {
        guard.step(QStringLiteral("Konto: ") + k.Numer);
        // Parent accounts already contain the balances of their children, so closing both would
        // count the amounts twice.
        if (k.Childs != 0 || k.Rodzaj != QLatin1String("W")) continue;
        const double wn = round2(k.SaldoNarWn);
        const double ma = round2(k.SaldoNarMa);
        // Tested after rounding, so a balance of 0.004 becomes 0.00 and produces no entry.
        if (!(wn > 0) && !(ma > 0)) continue;
        // The account is entered on the side opposite its balance, which brings it to zero. With
        // Wn 120.00 it becomes KontoMa against Dialog.KontoWn for 120.00; with only Ma 500.00 it
        // becomes KontoWn against Dialog.KontoMa for 500.00.
        const bool stronaWn = wn > 0;
        const QString kontoWn = stronaWn ? Dialog.KontoWn : k.Numer;
        const QString kontoMa = stronaWn ? k.Numer : Dialog.KontoMa;
        const double kwota = stronaWn ? wn : ma;
        QString message;
        bool errorWn = false, errorMa = false, errorKwota = false;
        CheckDekret(kontoWn, kontoMa, kwota, 0, message, errorWn, errorMa, errorKwota);
        // A refused entry marks the run as failed, but the loop goes on, so one run reports the
        // messages of all refused accounts.
        if (errorWn || errorMa || errorKwota || !message.isEmpty()) {
            failed = true;
            if (!message.isEmpty())
                run.Lines << QStringLiteral("Konto ") + k.Numer + QStringLiteral(": ") + message;
            continue;
        }
        zapis.append();
        zapis.fieldByName(QStringLiteral("ID")).setAsInt(int(NextStoredNumber(rok, kCounterZapis)));
        zapis.fieldByName(QStringLiteral("IDDOK")).setAsInt(dokId);
        setText(zapis, "KONTOWN", kontoWn);
        setText(zapis, "KONTOMA", kontoMa);
        zapis.fieldByName(QStringLiteral("KWOTA")).setAsDouble(kwota);
        zapis.fieldByName(QStringLiteral("KWOTAWAL")).setAsDouble(0);
        setText(zapis, "KODWAL", QStringLiteral("PLN"));
        setText(zapis, "OPIS", Dialog.Opis);
        zapis.fieldByName(QStringLiteral("TYPROZR")).setAsInt(0);
        zapis.post();
        ++appended;
    }

    if (!failed) {
        // Off-balance amounts are taken out first and compared separately. With Wn 1500 of which
        // 500 off-balance, and Ma 1300 of which 300, the balance part agrees at 1000, but 500
        // against 300 then stops the run.
        const TSumyDekretow sumy = SumyDekretow();
        if (round2(sumy.Wn - sumy.PozaWn) != round2(sumy.Ma - sumy.PozaMa)) {
            run.Lines << WynikFinText::SumaBilansowe;
            failed = true;
        } else if (sumy.PozaWn != sumy.PozaMa) {
            run.Lines << WynikFinText::SumaPozabilansowe;
            failed = true;
        } else if (appended == 0) {
            run.Lines << WynikFinText::BrakDekretow;
            failed = true;
        }
    }
    // Leaves before numbering and saving; the guard drops the prepared header and entries.
    if (failed) return run;

    // Numbered and written by the documents engine's own save.
    numberHeader(dok, Dialog.Symbol, Dialog.DataKs);
    TDokumentZapis z;
    z.Mode = 1;
    z.Ident = ident;
    z.Name = ZoUser ? ZoUser->FullName() : QString();
    const TDokumentZapisWynik wynik = ZapiszDokument(z, services::Answers::defaults());
    // Only findings of kind Error are passed on, and the general text steps in when none has any
    // words, so a failed save always returns at least one line.
    if (!wynik.saved()) {
        for (const services::Finding& f : wynik.Findings)
            if (f.kind == services::FindingKind::Error && !f.text.isEmpty()) run.Lines << f.text;
        if (run.Lines.isEmpty()) run.Lines << WynikFinText::NieUdalo;
        return run;
    }
    run.Status = TWynikFinStatus::Saved;
    run.DokId = dokId;
    // Read after the save, which may settle a number other than the proposed one, and before the
    // guard clears the working set.
    run.Numer = dok.fieldByName(QStringLiteral("NUMER")).asString();
    return run;
}
