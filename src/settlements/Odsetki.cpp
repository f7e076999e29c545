// Interest on settlement items; see Odsetki.h.
#include "settlements/Odsetki.h"

#include "platform/db/Database.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"
#include "platform/sys/Format.h"
#include "platform/sys/Rounding.h"

#include <QHash>

namespace {

const QString kKwotaMask = QStringLiteral("### ### ### ### ##0.00");

// A NULL column becomes an invalid QDate, which the caller has to test; the time of day is
// dropped.
QDate storedDate(const db::Statement& st, int column)
{
    return st.isNull(column) ? QDate() : db::dateTimeFromStorage(st.text(column)).date();
}

} // namespace

// Walks from the day after DateFrom to DateTo, one stretch per rate. Stopy must be sorted by
// DataOd ascending, as ReadStopyOdsetek returns it. Example: 1000 due 10 January and paid 20
// January, with 10% from 1 January and 12% from 16 January, gives 5 days (11 to 15) = 1.37 and 5
// days (16 to 20) = 1.64.
bool ComputeOdsetki(const QList<TStopaOdsetek>& Stopy, QList<TOdsetkiProc>& Periods, QDate DateFrom,
                    QDate DateTo, double Amount)
{
    if (!DateFrom.isValid() || !DateTo.isValid()) return false;
    QDate start = DateFrom.addDays(1);
    // The last rate change not after the first interest day.
    qsizetype row = -1;
    // Stops at the first rate that starts later, so of several rows with the same day the last one
    // is taken. An empty table leaves row at -1.
    for (qsizetype i = 0; i < Stopy.size() && Stopy[i].DataOd <= start; ++i)
        row = i;
    if (row < 0) return false;
    while (start <= DateTo) {
        const TStopaOdsetek& stopa = Stopy[row];
        ++row;
        // The last rate has no successor and runs to DateTo. That also ends the loop, so row is
        // not used past the end of Stopy.
        QDate end = row < Stopy.size() ? Stopy[row].DataOd.addDays(-1) : DateTo;
        if (DateTo < end) end = DateTo;
        // Two changes on one day make the earlier row's stretch end before it starts. It is
        // skipped, start stays where it was, and the next row takes over.
        if (end >= start) {
            TOdsetkiProc p;
            p.Procent = stopa.Procent;
            // daysTo counts the difference, so one is added to include both ends: 11 to 15 is 4 +
            // 1 = 5 days.
            p.Dni = int(start.daysTo(end)) + 1;
            const long double interest =
                (long double)stopa.Procent / 100.0L * (long double)Amount * p.Dni / 365.0L;
            p.Odsetki = double(RoundToDecimals(2, interest));
            Periods.append(p);
        }
        start = end.addDays(1);
    }
    return true;
}

// Reads the table from the database on each call; when many amounts share a table, read the rates
// once and use the overload that takes them.
bool ComputeOdsetki(db::Database& Firm, int TableId, QList<TOdsetkiProc>& Periods, QDate DateFrom,
                    QDate DateTo, double Amount)
{
    return ComputeOdsetki(ReadStopyOdsetek(Firm, TableId), Periods, DateFrom, DateTo, Amount);
}

double OdsetkiOdKwoty(const QList<TStopaOdsetek>& Stopy, QDate DateFrom, QDate DateTo, double Amount,
                      bool* Missing)
{
    // Tested here as well because ComputeOdsetki also returns false for a missing day, and that
    // must not be reported as a missing rate.
    if (!DateFrom.isValid() || !DateTo.isValid()) return 0;
    QList<TOdsetkiProc> periods;
    if (!ComputeOdsetki(Stopy, periods, DateFrom, DateTo, Amount)) {
        // The flag is only raised, not cleared, so the caller has to start it at false.
        if (Missing) *Missing = true;
        return 0;
    }
    // Adds the amounts already rounded per period, so the result matches the note's rows: 1.37 +
    // 1.64 = 3.01.
    long double sum = 0;
    for (const TOdsetkiProc& p : periods)
        sum = RoundToDecimals(2, sum + p.Odsetki);
    return double(sum);
}

void AddOdsetkiRozrach(db::Database& Rok, const QList<TStopaOdsetek>& Stopy, const TNotaOdsetkiArgs& Args,
                       QList<TNotaOdsetkiPoz>& Note, QStringList& Messages)
{
    if (!Args.DataPlat.isValid()) return;
    // The pending row: what the next posted row carries besides its period.
    TNotaOdsetkiPoz pending;
    pending.NumerDow = Args.NumerDow;
    pending.DataPlat = sys::formatDate(Args.DataPlat);
    // Any side other than 'W' is negated, and the interest takes the sign of the amount.
    const double sign = Args.Strona == QLatin1Char('W') ? 1.0 : -1.0;

    auto writePeriods = [&](QDate to, double amount) {
        QList<TOdsetkiProc> periods;
        // On failure pending is not cleared, so the document number and due date move on to the
        // first row of the next payment that can be computed.
        if (!ComputeOdsetki(Stopy, periods, Args.DataPlat, to, amount)) {
            Messages << kBrakDanychOdsetek;
            return;
        }
        for (const TOdsetkiProc& p : periods) {
            pending.OdsetkiProc = p.Procent;
            pending.Dni = p.Dni;
            pending.OdsetkiKwota = p.Odsetki;
            Note.append(pending);
            // Cleared after the first row so that the item and payment texts appear once and the
            // later rate periods carry only their figures.
            pending = TNotaOdsetkiPoz();
        }
    };

    if (!Args.PaidMode) {
        // Payment on the due date itself earns nothing. An invalid PayDate compares below a valid
        // day and gives no rows either.
        if (Args.DataPlat < Args.PayDate) {
            const double amount = sign * Args.OpenAmount;
            pending.DataZap = sys::formatDate(Args.PayDate);
            pending.Kwota = sys::formatFloat(kKwotaMask, amount).trimmed();
            writePeriods(Args.PayDate, amount);
        }
        return;
    }

    if (!Rok.isOpen()) Rok.open();
    struct Rozliczenie
    {
        int Id = 0;
        int Partner = 0;
        double Kwota = 0;
        QString Nota;
    };
    // The allocations are read into memory first. The inner block ends the select before the
    // partner lookups and before the update of the same table.
    QList<Rozliczenie> rozliczenia;
    {
        db::Statement st(Rok.connection(), QStringLiteral("select ID, IDWN, IDMA, KWOTA, NOTA from R00021QZ "
                                                          "where IDWN = ?1 or IDMA = ?1 order by ID"));
        st.bind(1, Args.ItemId);
        while (st.step()) {
            Rozliczenie r;
            r.Id = int(st.int64(0));
            // The item can stand on either end of an allocation; the partner is the other end.
            r.Partner = int(st.int64(1)) == Args.ItemId ? int(st.int64(2)) : int(st.int64(1));
            r.Kwota = st.real(3);
            r.Nota = st.text(4);
            rozliczenia.append(r);
        }
    }
    QList<int> marked;
    db::Statement partner(Rok.connection(), QStringLiteral("select DATADOW from R00020QZ where ID = ?"));
    for (const Rozliczenie& r : rozliczenia) {
        // SQLite needs a stepped statement reset before it takes a new binding.
        partner.reset();
        partner.bind(1, r.Partner);
        // An allocation whose partner row does not exist is passed over without a message.
        if (!partner.step()) continue;
        const QDate dataDow = storedDate(partner, 0);
        // The date has been copied out by now; resetting ends the read so that it is not still
        // open when the marks are written.
        partner.reset();
        // With SkipIssued only an exact "N" passes.
        if (Args.SkipIssued && r.Nota != QLatin1String("N")) continue;
        // Only a late payment earns interest.
        if (!dataDow.isValid() || dataDow <= Args.DataPlat) continue;
        const double amount = sign * r.Kwota;
        pending.DataZap = sys::formatDate(dataDow);
        pending.Kwota = sys::formatFloat(kKwotaMask, amount).trimmed();
        if (Args.MarkIssued) marked.append(r.Id);
        writePeriods(dataDow, amount);
    }
    // Without marks no write transaction is opened.
    if (!marked.isEmpty()) {
        db::Transaction tx(Rok);
        db::Statement st(Rok.connection(), QStringLiteral("update R00021QZ set NOTA = 'T' where ID = ?"));
        for (int id : marked) {
            st.reset();
            st.bind(1, id);
            st.exec();
        }
        tx.commit();
    }
}
