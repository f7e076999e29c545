// Month closing, "Korekta bilansu" and the financial-result checks; see MonthClosing.h.
#include "app/MonthClosing.h"

#include "app/DMGServer.h"
#include "app/DMServer.h"
#include "app/DataSetUtils.h"
#include "app/ErrorInfo.h"
#include "app/GlobalRoutines.h"
#include "app/RecordLocks.h"
#include "app/SessionState.h"
#include "app/ZoUser.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"
#include "platform/sys/Dates.h"
#include "services/MessageBoxes.h"

namespace {

// Keeps the boundary between closed and open months as a single day number in the year parameters,
// and computes the month list from it. StoreClosingDate sets the boundary after a closing,
// KorektaBilansu moves it back from the year's last day, and CheckWynikFin refuses entries dated
// on or before it. The closing lock is taken first with TakeClosingLock; StoreClosingDate then
// removes it in the same transaction as the new date. Accounts, journals and unposted documents
// are looked up in the database of the open year.
const QString kClosingDateKey = QStringLiteral("DATAZAMKNIECIA");

QDate firstOf(const TMiesiacZamk& m)
{
    return QDate(m.Rok, m.Miesiac, 1);
}

} // namespace

// ---- months ------------------------------------------------------------------------

QList<TMiesiacZamk> ClosingMonths(int YearStart, int YearEnd, int ClosingDate)
{
    QList<TMiesiacZamk> months;
    const QDate start = sys::dateFromDayNumber(YearStart);
    const QDate end = sys::dateFromDayNumber(YearEnd);
    // Starting from the first of the month lists the first month even when the year begins later
    // in it. With a closing date of 31 March, March is closed and April, whose first day is later,
    // is open.
    for (QDate m(start.year(), start.month(), 1); m <= end; m = m.addMonths(1))
        months.append({m.year(), m.month(), sys::dayNumber(m) <= ClosingDate});
    return months;
}

int FirstOpenMonth(const QList<TMiesiacZamk>& Months)
{
    for (int i = 0; i < Months.size(); ++i)
        if (!Months.at(i).Zamk) return i;
    return -1;
}

int LastClosedMonth(const QList<TMiesiacZamk>& Months)
{
    const int open = FirstOpenMonth(Months);
    // With months 0 to 2 closed the first open one is 3 and the result is 2; an empty list gives
    // -1 through the first branch.
    return open < 0 ? int(Months.size()) - 1 : open - 1;
}

int MonthFirstDay(const TMiesiacZamk& Month)
{
    return sys::dayNumber(firstOf(Month));
}

int MonthLastDay(const TMiesiacZamk& Month)
{
    const QDate first = firstOf(Month);
    // In a leap year's February the 1st plus 28 days gives the 29th.
    return sys::dayNumber(first.addDays(first.daysInMonth() - 1));
}

// ---- the access code ----------------------------------------------------------------

QString DefaultMonthReopenCode()
{
    return QStringLiteral("K7ZM2");
}

bool IsValidMonthReopenCode(const QString& Code)
{
    if (Code.size() != 5) return false;
    for (QChar c : Code)
        if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))) return false;
    return true;
}

QString MonthReopenCode()
{
    QString code;
    if (DMG) GetParam(DMG->tblParams, QStringLiteral("KODOTWMIES"), code);
    code = code.trimmed();
    return IsValidMonthReopenCode(code) ? code : DefaultMonthReopenCode();
}

// ---- the closing date ---------------------------------------------------------------

int GetClosingDate()
{
    QString value;
    GetRokParam(kClosingDateKey, value);
    bool ok = false;
    const int day = value.trimmed().toInt(&ok);
    // Day 0 lies in 1899, so without a usable date every month of a later year reads as open.
    return ok ? day : 0;
}

int YearStartDay()
{
    return sys::dayNumber(CurrentRok.PoczRoku.date());
}

int YearEndDay()
{
    return sys::dayNumber(CurrentRok.KoniecRoku.date());
}

// ---- the lock ----------------------------------------------------------------------

bool TakeClosingLock(db::Database& Db, const QString& Ident, const QString& Name)
{
    QString refused; // the window says it in its own words
    return LockDokument(Db, kLockZamkniecieMiesiaca, Ident, Name, refused);
}

void ReleaseClosingLock(db::Database& Db, const QString& Ident)
{
    ReleaseLock(Db, kLockZamkniecieMiesiaca, Ident);
}

bool OtherLocksHeld(db::Database& Db, const QString& Ident)
{
    return OtherLocksHeld(Db, kLockZamkniecieMiesiaca, Ident);
}

// ---- the commands ----------------------------------------------------------------

bool HasUnpostedDocuments(db::Database& Db, int Day)
{
    db::Statement st(Db.connection(),
                     QStringLiteral("SELECT 1 FROM R00006QZ WHERE ZAKS = 'N' AND DATAKS <= ? LIMIT 1"));
    // The day is bound in the form in which the database keeps dates, so that the comparison is
    // between like values; the day itself counts.
    st.bind(1, db::dateToStorage(sys::dateFromDayNumber(Day)));
    return st.step();
}

TZapisZamkniecia StoreClosingDate(db::Database& Db, db::Dataset& Params, int NewDate, int YearEnd,
                                  const QString& Ident)
{
    const bool unposted = HasUnpostedDocuments(Db, NewDate);
    try {
        // The new date and the removal of the lock commit or fail as one. The dataset's pending
        // changes are settled only after the commit, so that a failed commit still leaves them to
        // be cancelled.
        db::Transaction t(Db);
        if (!unposted) {
            if (!Params.isActive()) Params.open();
            // For a year ending on 15 June the last month's end, 30 June, is cut to 15 June;
            // KorektaBilansu relies on the stored value being exactly the year's last day.
            SetParam(Params, kClosingDateKey, QString::number(NewDate > YearEnd ? YearEnd : NewDate));
            db::applyUpdates(Db, {&Params});
        }
        ReleaseClosingLock(Db, Ident);
        t.commit();
        if (Params.isActive()) {
            Params.commitUpdates();
            Params.close();
        }
    } catch (const db::Error& e) {
        // By now t has gone out of scope, so the lock release further down is a write of its own,
        // outside the failed transaction.
        if (Params.isActive()) {
            Params.cancelUpdates();
            Params.close();
        }
        ShowErrorInfo(e, QStringLiteral("Nie udało się zapisać daty zamknięcia miesiąca."));
        // The lock must not outlive the attempt; a second failure leaves a row
        // that dies with this workstation's session.
        try {
            ReleaseClosingLock(Db, Ident);
        } catch (const db::Error&) {
        }
        return TZapisZamkniecia::Failed;
    }
    if (!unposted) return TZapisZamkniecia::Saved;
    ShowInformation(
        QStringLiteral("Nie można zamknąć wybranego miesiąca.\n\rPozostały niezaksięgowane dokumenty."));
    return TZapisZamkniecia::Unposted;
}

void KorektaBilansu()
{
    if (!ZoUser || !ZoUser->HasRight(Right::CloseMonth, true)) return;
    if (!DM || CurrentRok.Rok.isEmpty()) return;
    const int closing = GetClosingDate();
    if (closing != YearEndDay()) {
        ShowInformation(QStringLiteral("Ostatni miesiąc roku obrachunkowego jest otwarty."));
        return;
    }
    const QDate last = sys::dateFromDayNumber(closing);
    // The first of the month less one day is the end of the month before: a year closed on 15 June
    // goes back to 31 May.
    SetRokParam(kClosingDateKey, QString::number(sys::dayNumber(QDate(last.year(), last.month(), 1)) - 1));
    const bool saved = SaveCachedUpdates({&DM->tblParams}, true, false);
    DM->tblParams.close();
    if (saved) ShowInformation(QStringLiteral("Ostatni miesiąc roku obrachunkowego został otworzony."));
}

// ---- the financial-result entries -------------------------------------------------

namespace {

// The account's number as stored; empty when the chart has no such account.
QString storedNumer(db::Database& Db, const QString& Numer)
{
    db::Statement st(Db.connection(), QStringLiteral("SELECT NUMER FROM R00013QZ WHERE NUMER = ?"));
    st.bind(1, Numer);
    return st.step() ? st.text(0) : QString();
}

bool symbolExists(db::Database& Db, const QString& Symbol)
{
    db::Statement st(Db.connection(), QStringLiteral("SELECT 1 FROM R00027QZ WHERE SYMBOL = ?"));
    st.bind(1, Symbol);
    return st.step();
}

} // namespace

TWynikFinField CheckWynikFin(TWynikFinResult& Entries, QString& Message)
{
    Message.clear();
    // A missing year concerns no field of the dialog, so it is thrown rather than returned as a
    // refusal.
    if (!DM || !DM->dbFirmRok.isOpen()) throw db::Error(QStringLiteral("Nie otwarto roku obrachunkowego"));
    db::Database& year = DM->dbFirmRok;

    // An empty wn covers both cases, nothing typed and no such account, so one test refuses them.
    const QString wn = Entries.KontoWn.isEmpty() ? QString() : storedNumer(year, Entries.KontoWn);
    if (wn.isEmpty()) {
        Message = QStringLiteral("Konto WN nie istnieje.");
        return TWynikFinField::KontoWn;
    }
    // The stored spelling is written back at once, even when a later check refuses another field.
    Entries.KontoWn = wn;
    const QString ma = Entries.KontoMa.isEmpty() ? QString() : storedNumer(year, Entries.KontoMa);
    if (ma.isEmpty()) {
        Message = QStringLiteral("Konto MA nie istnieje.");
        return TWynikFinField::KontoMa;
    }
    Entries.KontoMa = ma;
    // The journal may be left empty; only a symbol that was typed must exist.
    if (!Entries.Symbol.isEmpty() && !symbolExists(year, Entries.Symbol)) {
        Message = QStringLiteral("Dziennik o podanym symbolu nie istnieje.");
        return TWynikFinField::Symbol;
    }
    const int booked = sys::dayNumber(Entries.DataKs);
    if (booked < YearStartDay() || booked > YearEndDay()) {
        Message = QStringLiteral("Data ujęcia w księgach musi być z bieżącego roku obrachunkowego.");
        return TWynikFinField::DataKs;
    }
    // The closing date itself belongs to the closed period: with 31 March stored, 1 April is the
    // first day accepted.
    if (booked <= GetClosingDate()) {
        Message = QStringLiteral("Data ujęcia w księgach pochodzi z zamkniętego okresu.");
        return TWynikFinField::DataKs;
    }
    return TWynikFinField::None;
}
