// The document's save rules; see DokumentZapis.h.
#include "documents/DokumentZapis.h"

#include "app/DMServer.h"
#include "app/GlobalRoutines.h"
#include "app/SessionState.h"
#include "app/WildcardMask.h"
#include "app/ZoUser.h"
#include "documents/AutoVat.h"
#include "documents/DMDokumenty.h"
#include "documents/DokumentWorkingSet.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Field.h"
#include "platform/sys/Dates.h"
#include "platform/sys/Rounding.h"
#include "services/Services.h"

#include <QDateTime>

using services::Answer;
using services::Answers;
using services::Finding;
using services::FindingKind;
using services::Findings;
namespace K = DokumentZapisKey;

namespace {

QString text(db::Dataset& ds, const char* name)
{
    return ds.fieldByName(QLatin1String(name)).asString();
}

// Amounts are rounded after each arithmetic step, so binary residue can't build up over a long
// list of postings.
double round2(double value)
{
    return double(RoundToDecimals(2, value));
}

// Rounds the difference before the test, because sums of decimal amounts rarely meet exactly in
// binary: 0.1 + 0.2 against 0.3 leaves about 0.00000000000000006, which rounds to 0.00 and counts
// as equal.
bool sameAmount(double a, double b)
{
    return round2(a - b) == 0.0;
}

// An empty mask, as an unset year parameter gives, matches nothing, and so does an empty account.
// A malformed mask counts as no match too, so a mistyped parameter can't end the save with an
// exception.
bool matchesMask(const QString& mask, const QString& value)
{
    if (mask.isEmpty() || value.isEmpty()) return false;
    try {
        return MatchesWildcardMask(mask, value);
    } catch (const InvalidMask&) {
        return false;
    }
}

// Insert counts as well as Edit: ZapiszDokument calls edit() when this is false, and a new header
// row still being inserted must be left in that state.
bool editing(const db::Dataset& ds)
{
    return ds.state() == db::Dataset::State::Edit || ds.state() == db::Dataset::State::Insert;
}

const QString kTakDalej = QStringLiteral("\r\n");

// One run of the checks: each finding is recorded in turn; a false return ends the run.
class Rules
{
public:
    Rules(const TDokumentZapis& Z, const Answers& A) : z(Z), a(A) {}

    // The result is what was recorded up to the check that ended the run. That check is the last
    // finding, so the caller sees one obstacle at a time.
    Findings run()
    {
        check();
        return out;
    }

private:
    // References, not copies: the rules object must not outlive the arguments of CheckDokument,
    // where it exists for a single expression.
    const TDokumentZapis& z;
    const Answers& a;
    Findings out;

    // The constant false lets checkTotals return the call directly; check() ignores it and leaves
    // by its own return.
    bool error(const QString& key, const QString& field, const QString& text)
    {
        Finding f;
        f.kind = FindingKind::Error;
        f.key = key;
        f.field = field;
        f.text = text;
        out << f;
        return false;
    }
    // True when the answer goes on.
    bool question(const QString& key, const QString& field, const QString& text, Answer stopOn = Answer::No)
    {
        Finding f;
        f.kind = FindingKind::Question;
        f.key = key;
        f.field = field;
        f.text = text;
        f.defaultAnswer = Answer::Yes; // every question of the save defaults to Yes
        f.stopOn = stopOn;
        // The answer is looked up after the other members are filled in, since the lookup receives
        // the whole finding.
        f.answer = a.of(f);
        out << f;
        // A question without an answer ends the run just as the stopping answer does; the caller
        // runs the checks again once it has one. With stopOn No, Yes goes on. With stopOn Yes, as
        // in the offers to add VAT entries, Yes ends the run so that the user can do the work, and
        // No goes on.
        return f.answer != Answer::None && f.answer != stopOn;
    }
    // True when the caller has taken the step.
    bool step(const QString& key, const QString& field = QString())
    {
        Finding f;
        f.kind = FindingKind::Step;
        f.key = key;
        f.field = field;
        f.defaultAnswer = Answer::Yes;
        f.answer = a.of(f);
        out << f;
        // Stricter than question(): No and a missing answer both end the run. The work itself
        // isn't done here; the caller does it and then repeats the checks with Yes for this key.
        return f.answer == Answer::Yes;
    }

    void check();
    bool checkTotals(bool ordinary);
};

// The order matters. The header comes first because later checks build on it: the numbering needs
// a symbol, and the expected number and the VAT net comparison need a valid booking date. Offers
// that may add postings or VAT entries come before the comparisons of amounts, and the totals come
// last, so they judge the finished document.
void Rules::check()
{
    db::Dataset& dok = DMDok->awcDok;
    const services::DocumentEditor& hooks = services::documentEditor();

    // The header.
    const QString symbol = text(dok, "SYMBOL");
    if (symbol.isEmpty()) {
        error(K::BrakSymbolu, QStringLiteral("SYMBOL"), QStringLiteral("SYMBOL musi być podany!"));
        return;
    }
    if (text(dok, "NUMERDOW").isEmpty() &&
        !question(K::BrakNumeruDowodu, QStringLiteral("NUMERDOW"),
                  QStringLiteral("Numer dowodu nie został podany!\r\nCzy mimo to zakończyć dokument?")))
        return;
    // Exists speaks of the symbol itself, even under uniform numbering, where the rules come from
    // the all-documents record.
    const TSymbolNumbering numbering = ReadSymbolNumbering(DM->dbFirmRok, symbol, RokFlag("NUM_NIEZAL"));
    if (!numbering.Exists) {
        error(K::SymbolNieIstnieje, QStringLiteral("SYMBOL"), QStringLiteral("Podany SYMBOL nie istnieje!"));
        return;
    }
    // NumberDokument leaves NUMER empty when the numbering record has no mask or start number, so
    // an empty value here points to the numbering setup and not to something the user forgot to
    // type.
    if (text(dok, "NUMER").isEmpty()) {
        error(K::Numeracja, QStringLiteral("SYMBOL"),
              QStringLiteral("Numeracja dla tego symbolu dokumentu nie jest prawidłowa lub\r\nustalona "
                             "jest numeracja jednolita a nie jest ustalony wzorzec."));
        return;
    }
    const QDate dataKs = dok.fieldByName(QStringLiteral("DATAKS")).asDate();
    // Both ends belong to the year: its first and last day are accepted.
    if (!dataKs.isValid() || dataKs < CurrentRok.PoczRoku.date() || dataKs > CurrentRok.KoniecRoku.date()) {
        error(K::DataKsRok, QStringLiteral("DATAKS"),
              QStringLiteral("Data ujęcia w księgach musi pochodzić z bieżącego roku obrachunkowego."));
        return;
    }
    // The parameter holds a day number on the same scale as dayNumber, and that day is itself
    // closed: with 45000, day 45000 is refused and 45001 passes. An empty or non-numeric value
    // converts to 0, which closes no date of a present-day year.
    if (sys::dayNumber(dataKs) <= RokParam("DATAZAMKNIECIA").trimmed().toInt()) {
        error(K::DataKsZamknieta, QStringLiteral("DATAKS"),
              QStringLiteral("Data ujęcia w księgach nie może być z zamkniętego miesiąca."));
        return;
    }
    const db::Field& liczba = dok.fieldByName(QStringLiteral("NUMERLICZBA"));
    // Null is tested before the conversion to int, so a missing number and a typed zero get
    // different messages.
    if (liczba.isNull()) {
        error(K::BrakNumeru, QStringLiteral("NUMERLICZBA"), QStringLiteral("NUMER musi być podany!"));
        return;
    }
    const int numerLiczba = int(liczba.asInt());
    if (numerLiczba <= 0) {
        error(K::NumerZero, QStringLiteral("NUMERLICZBA"), QStringLiteral("NUMER musi być większy od zera!"));
        return;
    }
    const db::Field& typDok = dok.fieldByName(QStringLiteral("TYP_DOK"));
    bool known = false;
    // The null test keeps an empty TYP_DOK from being compared as a number; a stored value outside
    // the list is refused as well.
    for (const TRodzajDowodu& k : RodzajeDowodow())
        if (!typDok.isNull() && k.Wartosc == typDok.asInt()) known = true;
    if (!known) {
        error(K::RodzajDowodu, QStringLiteral("TYP_DOK"), QStringLiteral("Rodzaj dowodu musi być podany!"));
        return;
    }
    if (dok.fieldByName(QStringLiteral("DATAOPERACJI")).isNull()) {
        error(K::DataOperacji, QStringLiteral("DATAOPERACJI"),
              QStringLiteral("Data operacji musi być podana!"));
        return;
    }

    // A new document's number typed by hand against the numbers before it.
    if (z.Mode == 1 && numbering.Manual) {
        // With documents 1 to 5 in the journal, typing 8 gives an expected 6 and the question
        // about the skipped 6; typing 6 gives 6 and no question. In an empty journal with start
        // number 100, typing 101 gives an expected 1, which isn't above the start, so nothing is
        // asked. A number already in use isn't noticed here: typing 5 gives 5. The numbered save
        // finds it under the lock.
        const int expected = ExpectedDocumentNumber(DM->dbFirmRok, numbering, dataKs, numerLiczba);
        if (expected != numerLiczba && expected > numbering.Start &&
            !question(K::NumerPominiety, QStringLiteral("NUMERLICZBA"),
                      QStringLiteral("Numer ") + QString::number(expected) +
                          QStringLiteral(" został pominięty.") + kTakDalej +
                          QStringLiteral("Czy kontynuować?")))
            return;
    }

    // SAMVAT "T" turns off the comparisons of postings with the register and the totals; the
    // header and contractor checks still apply.
    const bool ordinary = text(dok, "SAMVAT") != QLatin1String("T");
    const bool vatEntries = DMDok->mdVAT.isActive() && !DMDok->mdVAT.isEmpty();

    // The cost circle.
    if (z.Offers && ordinary && RokFlag("KRAGWPROW") && RokParam("KRAGWPROWTYP") == QLatin1String("D") &&
        hooks.kragKosztow && !step(K::KragKosztow, kPoleDekrety))
        return;
    // VAT entries offered when the postings' nets differ from the register's.
    if (z.Offers && ordinary && RokFlag("VATWPROW") && RokParam("VATWPROWTYP") == QLatin1String("D") &&
        hooks.editVatRej && VatNetsDiffer(dataKs) && !step(K::VatNetto))
        return;
    // VAT accounts without VAT entries, or the automatic VAT posting.
    bool vatAccounts = false;
    // One marked side of one posting is enough.
    for (const TZapisCache& zc : DMDok->aZapisy)
        if (zc.VatWn == QLatin1String("T") || zc.VatMa == QLatin1String("T")) vatAccounts = true;
    const bool noEntries = !vatEntries;
    // The offer to add an entry takes precedence over automatic VAT posting, so one run never
    // raises both. When offers are off, this branch passes silently and the net check further down
    // still looks at the postings.
    if (noEntries && vatAccounts && hooks.editVatRej) {
        if (z.Offers &&
            !question(K::KontaVat, QString(),
                      QStringLiteral("Wystąpiły konta VAT. Czy chcesz dodać wpis do Ewidencji VAT?"),
                      Answer::Yes))
            return;
    } else if (z.Offers && ordinary && RokFlag("AUTOVAT") && RokParam("AUTOVATTYP") == QLatin1String("D") &&
               hooks.autoVat && !step(K::AutoVat, kPoleDekrety)) {
        return;
    }
    // The VAT amounts of the postings against the register.
    if (ordinary && vatEntries) {
        const QString message = VatAmountCheck();
        if (!message.isEmpty()) {
            // The year parameter decides how strict the check is: set, a difference blocks the
            // save; otherwise the user may accept it.
            if (RokFlag("WPROZGOVAT")) {
                error(K::KwotyVat, kPoleDekrety, message);
                return;
            }
            if (!question(K::KwotyVat, kPoleDekrety,
                          message + kTakDalej +
                              QStringLiteral("Czy mimo to zakończyć wprowadzany dokument?")))
                return;
        }
    }
    // Postings on the accounts that settle VAT, without VAT entries.
    if (z.Offers && ordinary && noEntries && hooks.editVatRej) {
        const QString nalez = RokParam("VATNALEZ"), nalezNast = RokParam("VATNALEZNAST");
        const QString nalicz = RokParam("VATNALICZ"), naliczNast = RokParam("VATNALICZNAST");
        bool settling = false;
        // The first pair of masks is held against the Wn account and the second against the Ma
        // account; a match on the opposite side doesn't count.
        for (const TZapisCache& zc : DMDok->aZapisy)
            if (matchesMask(nalez, zc.KontoWn) || matchesMask(nalezNast, zc.KontoWn) ||
                matchesMask(nalicz, zc.KontoMa) || matchesMask(naliczNast, zc.KontoMa))
                settling = true;
        if (settling &&
            !question(K::KontaRozliczeniaVat, QString(),
                      QStringLiteral("W dekretach wystapiły konta służące do rozliczania VAT.\r\nCzy "
                                     "chcesz dokanać wpisu do ewidencji VAT?"),
                      Answer::Yes))
            return;
    }
    // The contractor of a document with VAT entries.
    if (vatEntries) {
        // Yes ends the run so that the data can be filled in. No doesn't get the document through:
        // the short name is still empty, and the next check refuses it.
        if (z.Offers && text(dok, "NAZWASKROCONA").isEmpty() && text(dok, "NIP").isEmpty() &&
            !question(K::KontrahentAuto, QStringLiteral("NAZWASKROCONA"),
                      QStringLiteral("Brak nazwy skróconej i numeru NIP w danych kontrahenta.\r\nCzy chcesz "
                                     "podjąć próbę automatycznego wprowadzenia tych danych? "),
                      Answer::Yes))
            return;
        if (text(dok, "NAZWASKROCONA").isEmpty()) {
            error(K::KontrahentNazwa, QStringLiteral("NAZWASKROCONA"),
                  QStringLiteral("Brak nazwy skróconej w danych kontrahenta."));
            return;
        }
        // Unlike the short name, a missing NIP or town can be accepted by the user.
        if ((text(dok, "NIP").isEmpty() || text(dok, "MIEJSCOWOSC").isEmpty()) &&
            !question(
                K::KontrahentNip, QStringLiteral("NAZWASKROCONA"),
                QStringLiteral("Brak numeru NIP lub miejscowości w danych kontrahenta.\r\nCzy kontynuować "
                               "zapisywanie?")))
            return;
    }
    // The net amounts of the postings against the register.
    if (ordinary) {
        QString message = NetAmountCheck();
        if (!message.isEmpty()) {
            // The strict parameter blocks only when there are entries to compare with. Without
            // entries the message is replaced and the user is asked, whatever the parameter says.
            if (RokFlag("WPROZGONETTO") && vatEntries) {
                error(K::KwotyNetto, QString(), message);
                return;
            }
            if (!vatEntries) message = QStringLiteral("Wystąpiły konta VAT lecz brak wpisów do rejestru.");
            if (!question(K::KwotyNetto, QString(),
                          message + kTakDalej + QStringLiteral("Czy mimo to zakończyć dokument?")))
                return;
        }
    }
    // The cost circle's balance.
    if (ordinary && KragBalanceMismatch()) {
        const QString message =
            QStringLiteral("Kwota na kontach wywołujących księgowanie kręgu kosztów i na koncie "
                           "zamykającym nie są równe.");
        if (RokFlag("KRAGZGO")) {
            error(K::KragBilans, QString(), message);
            return;
        }
        if (!question(K::KragBilans, QString(),
                      message + kTakDalej + QStringLiteral("Czy mimo to zakończyć dokument?")))
            return;
    }
    // The result can be ignored: this is the last check, and an error is already among the
    // findings.
    checkTotals(ordinary);
}

} // namespace

// A posting adds to a side only if it has an account there, so one of 100.00 on Wn can be met by
// two of 60.00 and 40.00 on Ma. Amounts on "P" accounts enter both the full sum and the Poza sum
// of their side.
TSumyDekretow SumyDekretow()
{
    TSumyDekretow s;
    for (const TZapisCache& z : DMDok->aZapisy) {
        const double kwota = round2(z.Kwota);
        if (!z.KontoWn.isEmpty()) {
            s.Wn = round2(s.Wn + kwota);
            if (z.RodzajWn == QLatin1String("P")) s.PozaWn = round2(s.PozaWn + kwota);
        }
        if (!z.KontoMa.isEmpty()) {
            s.Ma = round2(s.Ma + kwota);
            if (z.RodzajMa == QLatin1String("P")) s.PozaMa = round2(s.PozaMa + kwota);
        }
    }
    return s;
}

namespace {

// The totals and the settlement items, as the editor's totals show them.
bool Rules::checkTotals(bool ordinary)
{
    // Comes before the early return so that the filter of mdRozrach is brought up to date for
    // every document that gets this far. The scan below depends on it: it sees the items fed by
    // the current postings, not their partners.
    RefreshRozrachVisible();
    if (!ordinary) return true;
    const TSumyDekretow sumy = SumyDekretow();
    if (!sameAmount(sumy.Wn, sumy.Ma))
        return error(K::SumaWnMa, kPoleDekrety,
                     QStringLiteral("Suma zadekretowanych kwot po stronie Wn i Ma musi być równa."));
    // Needed besides the first comparison: 50.00 on a "P" account on Wn against 50.00 on another
    // kind on Ma balances in full, yet gives 50.00 against 0.00 here.
    if (!sameAmount(sumy.PozaWn, sumy.PozaMa))
        return error(K::SumaPozabilansowe, kPoleDekrety,
                     QStringLiteral("Suma zadekretowanych kwot po stronie Wn i Ma na kontach "
                                    "pozabilansowych musi być równa."));
    if (DMDok->mdRozrach.isActive()) {
        db::Dataset& rozrach = DMDok->mdRozrach;
        bool over = false;
        {
            // The scan moves the current row. The guards are undone in reverse order, so the
            // position is restored while the controls are still quiet.
            db::ControlsDisabled quiet(rozrach);
            db::KeepPosition keep(rozrach);
            for (rozrach.first(); !rozrach.eof() && !over; rozrach.next())
                over = rozrach.fieldByName(QStringLiteral("KWOTAROZL")).asDouble() < 0 ||
                       rozrach.fieldByName(QStringLiteral("KWOTAWALROZL")).asDouble() < 0;
        }
        if (over)
            return error(K::RozrachunekPonad, kPoleRozrachunki,
                         QStringLiteral("Jeden z rozrachunków został rozliczony powyżej swej wartości. "
                                        "Popraw rozliczenia rozrachunków."));
    }
    return true;
}

TDokumentZapisResult resultOf(TNumberedSaveResult r)
{
    // There is no default branch, so compilers can warn when a new result isn't mapped; the return
    // after the switch covers a value outside the enumeration.
    switch (r) {
    case TNumberedSaveResult::Saved:
        return TDokumentZapisResult::Saved;
    case TNumberedSaveResult::NotSaved:
        return TDokumentZapisResult::NotSaved;
    case TNumberedSaveResult::GaveUp:
        return TDokumentZapisResult::GaveUp;
    case TNumberedSaveResult::DuplicateNumber:
        return TDokumentZapisResult::DuplicateNumber;
    case TNumberedSaveResult::DuplicateDate:
        return TDokumentZapisResult::DuplicateDate;
    }
    return TDokumentZapisResult::NotSaved;
}

} // namespace

// Writes nothing to the tables, so it can be repeated with more answers until nothing stops it.
// Its one side effect is the refreshed filter of the settlement items.
Findings CheckDokument(const TDokumentZapis& Z, const Answers& A)
{
    return Rules(Z, A).run();
}

// Checks first, then numbers and stamps the header in memory, then hands over to
// SaveNumberedDokument, which settles the number under the lock and calls back to write. The
// checks run again here even if the caller has just run them, since the document may have changed
// in between.
TDokumentZapisWynik ZapiszDokument(const TDokumentZapis& Z, const Answers& A)
{
    TDokumentZapisWynik w;
    w.Findings = CheckDokument(Z, A);
    // Leaves before the header is touched or a number drawn; Result keeps its initial value.
    if (w.Findings.stop()) return w;

    db::Dataset& dok = DMDok->awcDok;
    // An identifier given by the caller wins over the logged-on user's; with neither, it stays
    // empty.
    const QString ident = Z.Ident.isEmpty() && ZoUser ? ZoUser->Identifier() : Z.Ident;
    const QString name = Z.Name.isEmpty() && ZoUser ? ZoUser->FullName() : Z.Name;
    const QString symbol = text(dok, "SYMBOL");
    const TSymbolNumbering numbering = ReadSymbolNumbering(DM->dbFirmRok, symbol, RokFlag("NUM_NIEZAL"));
    if (!editing(dok)) dok.edit();

    // A new document of an automatic journal takes the number that follows the ones before it.
    if (Z.Mode == 1 && !numbering.Manual && !Z.Continues) {
        const QDate dataKs = dok.fieldByName(QStringLiteral("DATAKS")).asDate();
        const int numerLiczba = int(dok.fieldByName(QStringLiteral("NUMERLICZBA")).asInt());
        // Closes a gap below the number in the header: with 5 the highest below a proposed 8, it
        // becomes 6. The renumbering further down may still replace it.
        dok.fieldByName(QStringLiteral("NUMERLICZBA"))
            .setAsInt(ExpectedDocumentNumber(DM->dbFirmRok, numbering, dataKs, numerLiczba));
    }

    // Who and when.
    const QDateTime now = QDateTime::currentDateTime();
    // Mode 1 is a new document and gets the entry stamp; otherwise the change stamp is set and the
    // entry date and operator stay as they were.
    if (Z.Mode == 1) {
        dok.fieldByName(QStringLiteral("MODYF")).setAsString(QStringLiteral("N"));
        dok.fieldByName(QStringLiteral("DATAWPR")).setAsDateTime(now);
        dok.fieldByName(QStringLiteral("KODOPER")).setAsString(ident);
    } else {
        dok.fieldByName(QStringLiteral("MODYF")).setAsString(QStringLiteral("T"));
        dok.fieldByName(QStringLiteral("DATAZMIANY")).setAsDateTime(now);
        dok.fieldByName(QStringLiteral("IDENTZMIANY")).setAsString(ident);
    }

    // What the save meets under the lock goes into the findings, and to the caller's asker.
    Findings& out = w.Findings;
    // Works on a copy because the finding arrives const. The finding is recorded whether or not
    // the caller has an asker, so the returned list also tells what happened under the lock.
    const services::Asker tell = [&out, &Z, &A](const Finding& f) {
        Finding taken = f;
        if (Z.Ask) {
            taken.answer = Z.Ask(f);
        } else if (f.kind == FindingKind::Question) {
            taken.answer = A.of(f);
            // Here a missing answer takes the default, whereas in the checks it ends the run: the
            // lock is held, and the save can't be left pending until the caller comes back.
            if (taken.answer == Answer::None) taken.answer = f.defaultAnswer;
        }
        out << taken;
        return taken.answer;
    };

    // The callbacks below hold references to locals of this function, so they are valid only
    // during the call to SaveNumberedDokument and must not be stored beyond it.
    TNumberedSave s;
    s.Db = &DM->dbFirmRok;
    s.Ident = ident;
    s.Name = name;
    s.Wait = Z.Wait;
    s.Dok = &dok;
    s.SymbolAtOpening = Z.SymbolAtOpening;
    s.NumerAtOpening = Z.NumerAtOpening;
    s.Ask = tell;
    if (Z.Renumber) {
        s.Renumber = Z.Renumber;
    } else {
        // The editor's renumbering when the symbol stays: an automatic journal of
        // a new document draws the next free number. The header is numbered once
        // before the lock as the editor numbers it while it is typed, so that the
        // save under the lock reports only a number another workstation took.
        s.Renumber = [&Z, &numbering, &dok] {
            // The symbols are reread on each call, so the renumbering under the lock doesn't work
            // from rows read before the lock was held.
            TNumberingContext c = KontekstNumeracjiRoku(true);
            const bool nextIfAuto = Z.Mode == 1 && !Z.Continues;
            // For an existing or continued document both flags are false: the number stays and
            // only NUMER is built again from the mask.
            NumberDokument(c, dok, int(dok.fieldByName(QStringLiteral("NUMERLICZBA")).asInt()), nextIfAuto,
                           nextIfAuto && !numbering.Manual);
        };
        s.Renumber();
    }
    const std::function<bool()> write = [&tell] { return SaveDokumentRozrach(tell); };
    // What AroundWrite returns is taken as the outcome of the write, so it has to pass on the
    // result of the routine it was given.
    s.Write = [&Z, &write] { return Z.AroundWrite ? Z.AroundWrite(write) : write(); };
    w.Result = resultOf(SaveNumberedDokument(s));
    // Nothing was written: the document stays in the working set as it was.
    if (!w.saved() && !editing(dok)) dok.edit();
    return w;
}

TNumberingContext KontekstNumeracjiRoku(bool FreshSymbols)
{
    TNumberingContext c;
    c.Db = &DM->dbFirmRok;
    c.Symbols = &DM->tblFirmRokSymbole;
    c.Uniform = RokFlag("NUM_NIEZAL");
    c.YearStart = CurrentRok.PoczRoku.date();
    c.YearEnd = CurrentRok.KoniecRoku.date();
    // Opening a closed table reads it anew, so a refresh is needed only when it is already open.
    // Without FreshSymbols the table is left as it is, possibly closed.
    if (FreshSymbols) {
        if (DM->tblFirmRokSymbole.isActive())
            DM->tblFirmRokSymbole.refresh();
        else
            DM->tblFirmRokSymbole.open();
    }
    return c;
}
