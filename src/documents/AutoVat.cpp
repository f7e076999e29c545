// The VAT register of a document against its postings; see AutoVat.h.
#include "documents/AutoVat.h"

#include "app/DMServer.h"
#include "app/GlobalRoutines.h"
#include "app/IdCounters.h"
#include "app/WildcardMask.h"
#include "app/ZoRegistry.h"
#include "documents/DMDokumenty.h"
#include "documents/DokumentWorkingSet.h"
#include "documents/RecordScan.h"
#include "documents/RozrachunkiDekretow.h"
#include "platform/db/Sqlite.h"
#include "platform/sys/Dates.h"
#include "platform/sys/Rounding.h"
#include "services/Findings.h"
#include "services/MessageBoxes.h"

namespace {

double round2(double v)
{
    return double(RoundToDecimals(2, v));
}

// Amounts are rounded before they are added, and the sum again.
void add(double& sum, double amount)
{
    // Rounding at every step keeps binary fractions from piling up: ten plain additions of 0.1
    // give 0.9999999999999999, while here the sum stays at full hundredths.
    sum = round2(sum + round2(amount));
}

bool differ(double a, double b)
{
    // The difference is rounded, not the two operands. Amounts of 100.00 and 100.004 count as
    // equal, while 100.00 and 100.01 differ.
    return round2(a - b) != 0.0;
}

// A mask that does not parse matches nothing.
bool matches(const QString& mask, const QString& konto)
{
    // A parameter left unset or a posting with one side blank must not match, even under a mask
    // that would accept any text.
    if (mask.isEmpty() || konto.isEmpty()) return false;
    try {
        return MatchesWildcardMask(mask, konto);
    } catch (const InvalidMask&) {
        return false;
    }
}

// Later periods: after the booking date and in another month.
bool pozniejszyOkres(const QDate& dataVat, const QDate& dataKs)
{
    // With a booking date of 10 January, a VAT date of 31 January is still current and 1 February
    // is later. A missing date, or a VAT date in an earlier month, counts as current.
    return dataVat.isValid() && dataKs.isValid() && dataVat > dataKs &&
           !(dataVat.year() == dataKs.year() && dataVat.month() == dataKs.month());
}

const QString kNiezdef = QStringLiteral(" nie zostało zdefiniowane w parametrach.");

} // namespace

double TSumyRejestruVat::Sprzedaz() const
{
    return round2(SprzedazBiez + SprzedazNast);
}
double TSumyRejestruVat::Zakup() const
{
    return round2(ZakupBiez + ZakupNast);
}
double TSumyRejestruVat::Nieodliczone() const
{
    // The three elements are the non-deductible amounts by reason, 0 to 2. AutoVat sets them
    // against VAT_INNY, VAT_PALIWO and VAT_SAMOCHOD in that order.
    return round2(round2(Powod[0] + Powod[1]) + Powod[2]);
}
double TSumyRejestruVat::Razem() const
{
    return round2(round2(Sprzedaz() + Zakup()) + Nieodliczone());
}

// For each register entry the whole of VatPoz is walked and the rows carrying its ID are summed,
// then the total goes to exactly one bucket or, for an unknown reason, to none. Rodzaj picks the
// amounts: N the net, V the VAT, anything else both.
TSumyRejestruVat SumRejestrVat(db::Dataset& Vat, db::Dataset& VatPoz, const QDate& DataKs, QChar Rodzaj,
                               bool Odliczenia)
{
    TSumyRejestruVat s;
    // With either dataset closed the sums stay zero, so callers cannot tell this from an empty
    // register.
    if (!Vat.isActive() || !VatPoz.isActive()) return s;
    // Both objects are made before first() moves either dataset and live until the function
    // returns, which covers the two nested loops.
    TRecordScan entries(Vat, true);
    TRecordScan rows(VatPoz, true);
    for (Vat.first(); !Vat.eof(); Vat.next()) {
        const int id = IdFieldValue(Vat, QStringLiteral("ID"));
        double suma = 0;
        for (VatPoz.first(); !VatPoz.eof(); VatPoz.next()) {
            if (IdFieldValue(VatPoz, QStringLiteral("IDVATREJ")) != id) continue;
            // A row of 100 net and 23 VAT adds 100 for N, 23 for V and 123 for B.
            if (Rodzaj != u'V') add(suma, VatPoz.fieldByName(QStringLiteral("KWOTANETTO")).asDouble());
            if (Rodzaj != u'N') add(suma, VatPoz.fieldByName(QStringLiteral("KWOTAVAT")).asDouble());
        }
        const QDate dataVat = Vat.fieldByName(QStringLiteral("DATAVAT")).asDate();
        const bool nast = pozniejszyOkres(dataVat, DataKs);
        // The sale test comes first, so a sale entry of RODZAJ 5 is still a sale. Whatever is not
        // of type S falls to the purchase side.
        if (Vat.fieldByName(QStringLiteral("TYP")).asString() == QLatin1String("S")) {
            add(nast ? s.SprzedazNast : s.SprzedazBiez, suma);
        } else if (Odliczenia && Vat.fieldByName(QStringLiteral("RODZAJ")).asInt() == 5) {
            const db::Field& powod = Vat.fieldByName(QStringLiteral("POWOD"));
            // A null reason becomes -1 so that it is not mistaken for reason 0. Such an entry,
            // like one with a reason above 2, is added to no sum.
            const int p = powod.isNull() ? -1 : int(powod.asInt());
            if (p >= 0 && p <= 2) add(s.Powod[p], suma);
        } else {
            add(nast ? s.ZakupNast : s.ZakupBiez, suma);
        }
    }
    return s;
}

TSumyRejestruVat SumRejestrVat(const QDate& DataKs, QChar Rodzaj)
{
    // Any value but N, an unset parameter included, keeps the non-deductible entries apart.
    // AutoVat makes the same test before it compares them, and the two must stay alike.
    return SumRejestrVat(DMDok->mdVAT, DMDok->awcVATPoz, DataKs, Rodzaj,
                         RokParam("VATBEZODLICZEN").trimmed() != QLatin1String("N"));
}

bool KontoPodParametrem(const QString& Param, const QString& Konto)
{
    if (Param.isEmpty() || Konto.isEmpty()) return false;
    // The dash keeps neighbouring numbers out: for the parameter 221-1 the accounts 221-1 and
    // 221-1-02 match, but 221-10 does not.
    return Konto == Param || Konto.startsWith(Param + QLatin1Char('-'));
}

TSumyDekretowVat SumDekretyVat()
{
    // All sums come from one pass over the cached postings. When both parameters of a side name
    // the same account, a posting lands in both sums; TStronaVat then uses the first alone, so
    // nothing is counted twice.
    TSumyDekretowVat s;
    const QString nalez = RokParam("VATNALEZ").trimmed(), nalezNast = RokParam("VATNALEZNAST").trimmed();
    const QString nalicz = RokParam("VATNALICZ").trimmed(), naliczNast = RokParam("VATNALICZNAST").trimmed();
    const QString inny = RokParam("VAT_INNY").trimmed(), paliwo = RokParam("VAT_PALIWO").trimmed(),
                  samochod = RokParam("VAT_SAMOCHOD").trimmed();
    bool wnSeen = false, maSeen = false, wnAgree = true, maAgree = true;
    for (const TZapisCache& z : DMDok->aZapisy) {
        // Output VAT is looked for on the credit side, and input VAT with the three non-deductible
        // kinds on the debit side. An empty parameter matches no account and leaves its sum at
        // zero.
        if (KontoPodParametrem(nalez, z.KontoMa)) add(s.Nalez, z.Kwota);
        if (KontoPodParametrem(nalezNast, z.KontoMa)) add(s.NalezNast, z.Kwota);
        if (KontoPodParametrem(nalicz, z.KontoWn)) add(s.Nalicz, z.Kwota);
        if (KontoPodParametrem(naliczNast, z.KontoWn)) add(s.NaliczNast, z.Kwota);
        if (KontoPodParametrem(inny, z.KontoWn)) add(s.Inny, z.Kwota);
        if (KontoPodParametrem(paliwo, z.KontoWn)) add(s.Paliwo, z.Kwota);
        if (KontoPodParametrem(samochod, z.KontoWn)) add(s.Samochod, z.Kwota);
        if (z.VatMa == QLatin1String("T")) {
            // The account opposite the flagged side is remembered. The seen flag is needed because
            // the first account may itself be blank: a blank one followed by 201 is a
            // disagreement, not a first find.
            if (!wnSeen)
                s.KontoWnPrzeciw = z.KontoWn;
            else if (s.KontoWnPrzeciw != z.KontoWn)
                wnAgree = false;
            wnSeen = true;
        }
        if (z.VatWn == QLatin1String("T")) {
            if (!maSeen)
                s.KontoMaPrzeciw = z.KontoMa;
            else if (s.KontoMaPrzeciw != z.KontoMa)
                maAgree = false;
            maSeen = true;
        }
    }
    // An opposite account is proposed only if all flagged postings share it. With 200-1 and 200-2
    // found the field is emptied, and AutoVat's posting then leaves that side blank.
    if (!wnAgree) s.KontoWnPrzeciw.clear();
    if (!maAgree) s.KontoMaPrzeciw.clear();
    return s;
}

TSumyKontVat SumDekretyKontVat()
{
    TSumyKontVat s;
    const QString niereg = RokParam("NIEREJVATMA").trimmed();
    for (const TZapisCache& z : DMDok->aZapisy) {
        // The two flags are tested apart, so a posting flagged on both sides counts in both sums.
        if (z.VatWn == QLatin1String("T")) {
            add(s.Wn, z.Kwota);
            s.Jest = true;
        }
        if (z.VatMa == QLatin1String("T")) {
            // Set before the account is checked: postings to the NIEREJVATMA account are left out
            // of the credit sum but still show that VAT postings exist.
            s.Jest = true;
            if (!KontoPodParametrem(niereg, z.KontoMa)) add(s.Ma, z.Kwota);
        }
    }
    return s;
}

bool SumDekretyNaKontach(const QString& Mask, QChar Side, bool Reset, double& Suma)
{
    // Reset false adds to what the caller already holds, which lets KragSumy total two masks in
    // one variable.
    if (Reset) Suma = 0;
    bool found = false;
    for (const TZapisCache& z : DMDok->aZapisy) {
        if (!matches(Mask, Side == u'W' ? z.KontoWn : z.KontoMa)) continue;
        add(Suma, z.Kwota);
        found = true;
    }
    // Tells whether any posting matched, not whether the sum is non-zero: 50 and -50 give true
    // with a sum of 0.
    return found;
}

QList<TKontoVat> KontaVatDoWyboru(const QString& Param)
{
    QList<TKontoVat> out;
    // An empty parameter names no account, so the query is not run.
    if (Param.isEmpty()) return out;
    // Leaves only: an account whose number another candidate continues has sub-accounts.
    db::Statement st(DM->dbFirmRok.connection(),
                     QStringLiteral("select K.NUMER, K.NAZWA from R00013QZ K where (K.NUMER = :P or "
                                    "substr(K.NUMER, 1, length(:P) + 1) = :P || '-') and "
                                    "coalesce(K.RODZAJ, '') <> 'R' and K.ZABLOKOWANE = 'N' and K.TYP = 'J' "
                                    "and not exists (select 1 from R00013QZ C where "
                                    "substr(C.NUMER, 1, length(K.NUMER) + 1) = K.NUMER || '-') "
                                    "order by K.NUMER"));
    // The parameter occurs several times in the text under one name, so a single bind serves them
    // all. It selects the same accounts as KontoPodParametrem; the inner select has no conditions
    // on state, so even a blocked sub-account rules out its parent.
    st.bind(QStringLiteral("P"), Param);
    while (st.step())
        out.append({st.text(0), st.text(1)});
    return out;
}

QString ChooseKontoVat(const QString& Param, const QString& Sugerowane)
{
    // An empty result has three sources: no suitable account, no chooser set, or nothing picked in
    // it. The caller posts nothing in each case.
    const QList<TKontoVat> konta = KontaVatDoWyboru(Param);
    if (konta.isEmpty()) {
        Tell(services::Finding::info(
            QStringLiteral("konto-vat"),
            QStringLiteral(
                "Nie można automatycznie zaksięgować podatku VAT.\r\nKonto wybrane w parametrach musi "
                "być:\r\n - "
                "jednosaldowe\r\n - niezablokowane\r\n - nie rozrachunkowe\r\nlub posiadać konta analityczne "
                "spełniające te warunki.")));
        return QString();
    }
    // A sole candidate is taken without asking, and the suggested account plays no part.
    if (konta.size() == 1) return konta.first().Numer;
    // Among several candidates the windows' chooser asks.
    const auto& dialog = services::documentEditor().chooseKontoVat;
    return dialog ? dialog(konta, Sugerowane) : QString();
}

namespace {

// One side of the register and the VAT accounts of the year's parameters it is
// posted to: the current and the later months apart when the parameters name
// two accounts, together otherwise.
struct TStronaVat
{
    QString ewidencja;                 // caption of the register side
    QString konto;                     // "Należny", "Naliczony"
    QString param, paramNast;          // the accounts the parameters name
    double rejBiez, rejNast, rejRazem; // the register's amounts
    double dekr, dekrNast;             // posted to the two accounts
    bool naWn;                         // the accounts' side: debit for purchase
    // Also true when one of the two is blank. The blank one then goes through its own comparison
    // and may add the note that it is not defined.
    bool dwaKonta() const { return param != paramNast; }
};

TStronaVat sprzedaz(const TSumyRejestruVat& rej, const TSumyDekretowVat& dekr)
{
    // The values are assigned by position, so their order must follow the fields of TStronaVat; a
    // swap between two neighbouring amounts would still compile.
    return {QStringLiteral("Kwota VAT wprowadzona do Ewidencji Sprzedaży"),
            QStringLiteral("Należny"),
            RokParam("VATNALEZ").trimmed(),
            RokParam("VATNALEZNAST").trimmed(),
            rej.SprzedazBiez,
            rej.SprzedazNast,
            rej.Sprzedaz(),
            dekr.Nalez,
            dekr.NalezNast,
            false};
}

TStronaVat zakup(const TSumyRejestruVat& rej, const TSumyDekretowVat& dekr)
{
    return {QStringLiteral("Kwota VAT wprowadzona do Ewidencji Zakupu"),
            QStringLiteral("Naliczony"),
            RokParam("VATNALICZ").trimmed(),
            RokParam("VATNALICZNAST").trimmed(),
            rej.ZakupBiez,
            rej.ZakupNast,
            rej.Zakup(),
            dekr.Nalicz,
            dekr.NaliczNast,
            true};
}

// One run of AutoVat: the comparisons and the postings they offer.
class TAutoVatRun
{
public:
    TAutoVatRun(const QString& Opis, int TypRozr) : opis_(Opis), typRozr_(TypRozr) {}

    QString message;
    // Holds the outcome of the latest offer: a refusal sets it back to false even after an earlier
    // posting in the same run, whereas posted stays true.
    bool result = false;
    bool posted = false;        // a posting was made in this run
    bool alreadyPosted = false; // some comparison found nothing to post

    // Register against posted; Param empty: Brak (when not silent). Debit true:
    // the parameter account is the debit side.
    void compare(double rejestr, double zadekretowane, const QString& param, const QString& brak,
                 bool paramOnDebit, const QString& przeciw, const QString& sugerowane = QString())
    {
        // With nothing in the register there is nothing to post, whatever stands on the account,
        // and the comparison does not count as already posted.
        if (round2(rejestr) == 0.0) return;
        // Only the missing part is offered: 230 registered and 200 posted gives 30. If more was
        // posted than registered, 200 against 230, the offer is -30.
        const double roznica = round2(rejestr - zadekretowane);
        if (roznica == 0.0) {
            alreadyPosted = true;
            return;
        }
        if (param.isEmpty()) {
            if (!brak.isEmpty()) note(brak);
            return;
        }
        const QString konto = ChooseKontoVat(param, sugerowane);
        if (konto.isEmpty()) return;
        // The chosen account takes the side the caller named and the opposite account the other.
        // The opposite one may be blank, but the chosen one is not at this point.
        offer(paramOnDebit ? konto : przeciw, paramOnDebit ? przeciw : konto, roznica);
    }

private:
    void note(const QString& text)
    {
        if (!message.isEmpty()) message += QStringLiteral("\r\n");
        message += text;
    }

    void offer(const QString& wn, const QString& ma, double kwota)
    {
        if (Tell(services::Finding::question(
                QStringLiteral("auto-vat"),
                QStringLiteral("Czy zaksięgować automatycznie VAT na kontach\r\nWn: ") + wn +
                    QStringLiteral(", Ma: ") + ma + QStringLiteral(" ?"))) != services::Answer::Yes) {
            result = false;
            return;
        }
        TDMDok& dm = *DMDok;
        db::Dataset& z = dm.awcZapis;
        const int idDok = int(dm.awcDok.fieldByName(QStringLiteral("ID")).asInt());
        // The number is kept in a variable because the row has to be found again by it after the
        // settlement calls below.
        const int id = int(NextStoredNumber(DM->dbFirmRok, 4));
        z.checkBrowseMode();
        z.append();
        z.fieldByName(QStringLiteral("ID")).setAsInt(id);
        z.fieldByName(QStringLiteral("IDKS")).clear();
        z.fieldByName(QStringLiteral("IDDOK")).setAsInt(idDok);
        // A blank account is not written, so the field keeps whatever append() gave it.
        if (!wn.isEmpty()) z.fieldByName(QStringLiteral("KONTOWN")).setAsString(wn);
        if (!ma.isEmpty()) z.fieldByName(QStringLiteral("KONTOMA")).setAsString(ma);
        z.fieldByName(QStringLiteral("KWOTA")).setAsDouble(kwota);
        z.fieldByName(QStringLiteral("KWOTAWAL")).setAsDouble(0);
        // Starts at 0 and receives the real type at the end, once it is known that a settlement
        // was attached to the posting.
        z.fieldByName(QStringLiteral("TYPROZR")).setAsInt(0);
        z.fieldByName(QStringLiteral("KODWAL")).setAsString(QStringLiteral("PLN"));
        z.fieldByName(QStringLiteral("OPIS"))
            .setAsString(opis_.isEmpty() ? QStringLiteral("Automatyczne księgowanie VAT.") : opis_);
        z.fieldByName(QStringLiteral("IDROZR")).clear();
        z.post();
        // Type 2 posts without touching the settlements, and its TYPROZR stays 0.
        if (typRozr_ != 2) {
            QDate platnosc;
            if (RokParam("VATWPROW").trimmed() == QLatin1String("T") &&
                RokParam("VATWPROWTYP").trimmed() == QLatin1String("V")) {
                QString last;
                ReadUserData(QStringLiteral("LAST_ROZR"), last);
                bool ok = false;
                const int day = last.trimmed().toInt(&ok);
                // The payment date is the day number the user last entered, used if both
                // parameters allow it. Text that is no number, or 0, leaves the date invalid.
                if (ok && day != 0) platnosc = sys::dateFromDayNumber(day);
            }
            UpdateRozrachFromDekret(idDok, z, dm.mdRozrach, &dm.awcRozrPoz, dm.awcDok, wn,
                                    QStringLiteral("W"), true, platnosc);
            // The first call receives the dataset by reference and may leave it on another row, so
            // the posting is located again before its credit side is handled.
            if (z.locate(QStringLiteral("ID"), id))
                UpdateRozrachFromDekret(idDok, z, dm.mdRozrach, &dm.awcRozrPoz, dm.awcDok, ma,
                                        QStringLiteral("M"), true, platnosc);
            RefreshRozrachVisible();
            // The refresh comes before this, so the row is sought once more. An IDROZR other than
            // 0 shows that a settlement was attached, and only then is the type written.
            if (z.locate(QStringLiteral("ID"), id) && IdFieldValue(z, QStringLiteral("IDROZR")) != 0) {
                z.edit();
                z.fieldByName(QStringLiteral("TYPROZR")).setAsInt(typRozr_);
                z.post();
            }
        }
        result = true;
        posted = true;
    }

    QString opis_;
    int typRozr_;
};

} // namespace

bool AutoVat(QString& Message, const QString& Opis, int TypRozr, const QString& KontoWn)
{
    Message.clear();
    const QDate dataKs = DMDok->awcDok.fieldByName(QStringLiteral("DATAKS")).asDate();
    // Both sums are taken once, before any offer. Postings made during the run do not feed the
    // later comparisons, each of which works on the figures from the start.
    const TSumyDekretowVat dekr = SumDekretyVat();
    const TSumyRejestruVat rej = SumRejestrVat(dataKs, u'V');
    TAutoVatRun run(Opis, TypRozr);

    for (const TStronaVat& strona : {sprzedaz(rej, dekr), zakup(rej, dekr)}) {
        const QString konto = QStringLiteral("Konto Vat ") + strona.konto;
        // The opposite account lies across from the VAT account: purchase VAT is debited, so the
        // credit account is needed, and the reverse for sale.
        const QString przeciw = strona.naWn ? dekr.KontoMaPrzeciw : dekr.KontoWnPrzeciw;
        if (strona.dwaKonta()) {
            run.compare(strona.rejBiez, strona.dekr, strona.param, konto + kNiezdef, strona.naWn, przeciw);
            run.compare(strona.rejNast, strona.dekrNast, strona.paramNast,
                        konto + QStringLiteral(" do odliczenia w następnych miesiącach") + kNiezdef,
                        strona.naWn, przeciw);
        } else {
            // One account serves both periods, so the full register amount is set against it.
            // Comparing the periods one by one would hold each part against the whole posting.
            run.compare(strona.rejRazem, strona.dekr, strona.param, konto + kNiezdef, strona.naWn, przeciw);
        }
    }

    if (RokParam("VATBEZODLICZEN").trimmed() != QLatin1String("N")) {
        const struct
        {
            const char* param;
            double rejestr;
            double zadekretowane;
        } powody[] = {{"VAT_INNY", rej.Powod[0], dekr.Inny},
                      {"VAT_PALIWO", rej.Powod[1], dekr.Paliwo},
                      {"VAT_SAMOCHOD", rej.Powod[2], dekr.Samochod}};
        for (const auto& p : powody) {
            const QString param = RokParam(p.param).trimmed();
            // A missing account for a non-deductible kind is passed over without a note, unlike
            // the main VAT accounts.
            if (param.isEmpty()) continue;
            // The caller's debit account is suggested only where it belongs to this parameter;
            // otherwise the chooser opens without a suggestion.
            const QString sugerowane = KontoPodParametrem(param, KontoWn) ? KontoWn : QString();
            run.compare(p.rejestr, p.zadekretowane, param, QString(), true, dekr.KontoMaPrzeciw, sugerowane);
        }
    }

    // Applies when nothing was posted and at least one comparison agreed. It replaces the notes
    // gathered on undefined accounts.
    if (!run.posted && run.alreadyPosted)
        run.message = QStringLiteral("Kwota VAT wynikająca z zapisów w rejestrze jest już zadekretowana.");
    Message = run.message;
    return run.result;
}

bool KragSumy(double& Wn, double& Ma)
{
    Wn = Ma = 0;
    const QString wyw = RokParam("KRAGWYW").trimmed(), zam = RokParam("KRAGZAM").trimmed();
    // Without both parameters the sums stay 0, so KragBalanceMismatch, which ignores the result,
    // finds no difference.
    if (wyw.isEmpty() || zam.isEmpty()) return false;
    SumDekretyNaKontach(wyw, u'W', true, Wn);
    SumDekretyNaKontach(zam, u'M', true, Ma);
    // Adds the sub-accounts to the account itself: with KRAGZAM set to 490, credits of 50 on 490
    // and 70 on 490-1 give 120. The debit mask above gets no such second pass.
    SumDekretyNaKontach(zam + QStringLiteral("-*"), u'M', false, Ma);
    return true;
}

namespace {

// The message of the last difference between a side of the register and its VAT
// accounts, empty when the amounts agree.
QString vatSideMessage(const TStronaVat& Strona)
{
    const QString podrzedne = QStringLiteral(" lub podrzędne).");
    const QString naKoncie = Strona.ewidencja +
                             QStringLiteral(" nie jest równa kwocie zadekretowanej na koncie VAT ") +
                             Strona.konto;
    QString message;
    if (Strona.dwaKonta()) {
        if (differ(Strona.rejBiez, Strona.dekr))
            message = naKoncie + QStringLiteral(" (") + Strona.param + podrzedne;
        // Assigns and does not append, so a difference in the later months replaces the message on
        // the current ones.
        if (differ(Strona.rejNast, Strona.dekrNast))
            message = naKoncie + QStringLiteral(" do odliczenia w następnych miesiącach (") +
                      Strona.paramNast + podrzedne;
    } else if (differ(Strona.rejRazem, Strona.dekr)) {
        message = Strona.ewidencja +
                  QStringLiteral(" nie jest równa kwocie zadekretowanej na kontach określonych w parametrach "
                                 "jako służące do dekretowania kwot VAT (") +
                  Strona.paramNast + podrzedne;
    }
    return message;
}

} // namespace

QString VatAmountCheck()
{
    const QDate dataKs = DMDok->awcDok.fieldByName(QStringLiteral("DATAKS")).asDate();
    const TSumyDekretowVat dekr = SumDekretyVat();
    const TSumyRejestruVat rej = SumRejestrVat(dataKs, u'V');
    // Both sides are worked out from the same two sums, and nothing is posted or asked here,
    // unlike in AutoVat.
    const QString sprzedazMessage = vatSideMessage(sprzedaz(rej, dekr));
    const QString zakupMessage = vatSideMessage(zakup(rej, dekr));
    // The purchase side's message, when there is one, stands in place of the sale's.
    return zakupMessage.isEmpty() ? sprzedazMessage : zakupMessage;
}

QString NetAmountCheck()
{
    const QDate dataKs = DMDok->awcDok.fieldByName(QStringLiteral("DATAKS")).asDate();
    const TSumyRejestruVat netto = SumRejestrVat(dataKs, u'N');
    // Needed for the non-deductible part alone: that VAT cannot be recovered, so it belongs to the
    // cost along with the net amount.
    const TSumyRejestruVat brutto = SumRejestrVat(dataKs, u'B');
    const TSumyKontVat konta = SumDekretyKontVat();
    QString message;
    if (differ(netto.Sprzedaz(), konta.Ma))
        message = QStringLiteral("Kwota netto wprowadzona do Ewidencji Sprzedaży nie jest równa kwocie "
                                 "zadekretowanej na kontach VAT.");
    // A purchase of 100 net and a non-deductible one of 200 net and 46 VAT need 346 on the debit
    // side. This message replaces the sale's when both sides differ.
    if (differ(round2(netto.Zakup() + brutto.Nieodliczone()), konta.Wn))
        message =
            QStringLiteral("Suma kwot netto i VAT nie podlegających odliczeniu wprowadzona do Ewidencji "
                           "Zakupu nie jest równa kwocie zadekretowanej na kontach VAT.");
    return message;
}

bool KragBalanceMismatch()
{
    double wn = 0, ma = 0;
    KragSumy(wn, ma);
    return differ(wn, ma);
}

bool VatNetsDiffer(const QDate& DataKs)
{
    const TSumyRejestruVat netto = SumRejestrVat(DataKs, u'N');
    const TSumyKontVat konta = SumDekretyKontVat();
    // Only net amounts are compared; the non-deductible sums that NetAmountCheck adds to the
    // purchase side are not part of this test.
    return differ(konta.Wn, netto.Zakup()) || differ(konta.Ma, netto.Sprzedaz());
}

void VatProposals(const QDate& DataKs, bool Edit, double& PropZakup, double& PropSprzedaz)
{
    const TSumyRejestruVat netto = SumRejestrVat(DataKs, u'N');
    const TSumyKontVat konta = SumDekretyKontVat();
    // The proposal is what the postings hold beyond the register: 500 posted and 300 registered
    // proposes 200. It turns negative when the register holds more.
    PropZakup = round2(konta.Wn - netto.Zakup());
    // Outside editing, the non-deductible entries are taken off with their VAT: of the 200 above,
    // an entry of 100 net and 23 VAT leaves 77.
    if (!Edit) PropZakup = round2(PropZakup - SumRejestrVat(DataKs, u'B').Nieodliczone());
    PropSprzedaz = round2(konta.Ma - netto.Sprzedaz());
}
