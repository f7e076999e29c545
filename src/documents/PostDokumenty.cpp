// Posting to the journal; see PostDokumenty.h.
#include "documents/PostDokumenty.h"

#include "app/DMGServer.h"
#include "app/DMServer.h"
#include "app/ErrorInfo.h"
#include "app/GlobalRoutines.h"
#include "app/MonthClosing.h"
#include "app/RecordLocks.h"
#include "app/ZoUser.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"
#include "platform/sys/Dates.h"
#include "platform/sys/Format.h"
#include "services/MessageBoxes.h"

#include <QScopeGuard>
#include <QSet>
#include <algorithm>
#include <exception>
#include <tuple>

namespace {

// Ids bound per statement, well below the engine's limit of parameters.
constexpr int kIdsPerStatement = 500;

// The run's messages: each goes to the caller's teller (the boxes when there
// is none) and into the findings the run returns.
class Messages
{
public:
    // The teller is copied, so the object does not depend on the caller's one staying alive. An
    // empty teller means the message boxes.
    explicit Messages(const services::Asker& tell) : tell_(tell) {}

    void info(const QString& key, const QString& text)
    {
        services::Finding f;
        f.kind = services::FindingKind::Info;
        f.key = key;
        f.text = text;
        say(f);
    }
    void failure(const std::exception& error)
    {
        // The user sees a general text, while the exception's own words travel in detail. Without
        // a teller, a batch gets the finding through Tell and an interactive run gets the
        // exception itself through ShowErrorInfo.
        services::Finding f;
        f.kind = services::FindingKind::Error;
        f.key = QStringLiteral("blad");
        f.text = QStringLiteral("Próba zaksięgowania dokumentu nie powiodła się.\r\nJeżeli problem "
                                "będzie się powtarzał skontaktuj się z producentem programu.");
        f.detail = QString::fromUtf8(error.what());
        f.icon = services::MessageIcon::Error;
        out << f;
        if (tell_)
            tell_(f);
        else if (services::batchAsker())
            Tell(f);
        else
            ShowErrorInfo(error, f.text);
    }

    services::Findings out;

private:
    void say(const services::Finding& f)
    {
        // Recorded before it is told, so the returned list keeps the order in which things
        // happened.
        out << f;
        if (tell_)
            tell_(f);
        else
            Tell(f);
    }
    services::Asker tell_;
};

// What the run needs of a document before it is locked: the sort keys, and numer, which appears
// only in messages and takes no part in the order.
struct Candidate
{
    int id = 0;
    QString dataKs; // stored form: orders as the dates do
    QString symbol;
    // Tells a NULL running number from a stored 0; documents without one sort before the numbered
    // ones of the same date and symbol.
    bool hasNumerLiczba = false;
    qint64 numerLiczba = 0;
    QString numer;
};

// Parts that are not whole numbers are skipped and repeats dropped, the first occurrence keeping
// its place: "7, 3,x,7" gives 7 and 3.
QList<int> parseIds(const QString& Ids)
{
    QList<int> out;
    QSet<int> seen;
    for (const QString& part : Ids.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (ok && !seen.contains(id)) {
            seen.insert(id);
            out << id;
        }
    }
    return out;
}

// The documents of Ids not yet in the state Mode, in the posting order: booking
// date, symbol, running number, id.
QList<Candidate> readCandidates(db::Database& Db, const QList<int>& ids, QChar Mode)
{
    QList<Candidate> out;
    // 1200 ids make three queries, of 500, 500 and 200. The rows are sorted only after the last
    // one, since no single query sees the whole selection.
    for (qsizetype from = 0; from < ids.size(); from += kIdsPerStatement) {
        const QList<int> chunk = ids.mid(from, kIdsPerStatement);
        QStringList marks;
        QVariantList binds;
        for (int id : chunk) {
            marks << QStringLiteral("?");
            binds << id;
        }
        // The state is bound last because its mark follows the IN list. A NULL ZAKS counts as 'N',
        // so such a document can be posted but is left out when unposting.
        binds << QString(Mode);
        db::Statement st(
            Db.connection(),
            QStringLiteral("SELECT ID, DATAKS, SYMBOL, NUMERLICZBA, NUMER FROM R00006QZ WHERE ID IN (") +
                marks.join(QLatin1Char(',')) + QStringLiteral(") AND coalesce(ZAKS, 'N') <> ?"));
        st.bindAll(binds);
        while (st.step()) {
            Candidate c;
            c.id = int(st.int64(0));
            c.dataKs = st.text(1);
            c.symbol = st.text(2);
            c.hasNumerLiczba = !st.isNull(3);
            c.numerLiczba = st.int64(3);
            c.numer = st.text(4);
            out << c;
        }
    }
    // The id settles the remaining ties, so the same selection is always numbered in the same
    // order.
    std::sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) {
        return std::tie(a.dataKs, a.symbol, a.hasNumerLiczba, a.numerLiczba, a.id) <
               std::tie(b.dataKs, b.symbol, b.hasNumerLiczba, b.numerLiczba, b.id);
    });
    return out;
}

// The month-closing message when another user's month closing runs; "" otherwise.
QString monthClosingMessage(db::Database& Db)
{
    if (!IsMonthClosingRunning(Db)) return QString();
    db::Statement st(Db.connection(),
                     QStringLiteral("SELECT NAZWA, IDENT, DATA FROM R00007QZ WHERE ID = -1"));
    // The row naming the user can be gone by the time it is read; the closing is then taken as
    // over and the run goes on.
    if (!st.step()) return QString();
    return QStringLiteral("Nie można księgować.\r\nUżytkownik ") + st.text(0) + QStringLiteral("(") +
           st.text(1) + QStringLiteral(") uruchomił funkcję zamykania miesiąca ") + QStringLiteral("(") +
           sys::formatDateTime(db::dateTimeFromStorage(st.text(2))) + QStringLiteral(")");
}

// DATAZAMKNIECIA as stored now (another workstation may have closed a month
// since this one read its parameters); 0 when empty or not a number.
int storedClosingDate(db::Database& Db)
{
    db::Statement st(Db.connection(),
                     QStringLiteral("SELECT PARVALUE FROM R00017QZ WHERE upper(PARNAME) = 'DATAZAMKNIECIA'"));
    if (!st.step()) return 0;
    bool ok = false;
    const int day = st.text(0).trimmed().toInt(&ok);
    return ok ? day : 0;
}

enum class Outcome {
    Changed,    // numbered (or emptied) and flagged
    Untouched,  // gone, or brought to the state meanwhile elsewhere
    NoPostings, // no postings and not a VAT-only document
};

// One document in one write transaction: the highest journal position is read
// inside it, so no other workstation can take the same numbers before commit.
Outcome postOne(db::Database& Db, int Id, QChar Mode)
{
    // Opened inside the caller's transaction, which also covers the lock row.
    db::Transaction t(Db);
    QString samVat;
    {
        db::Statement st(Db.connection(),
                         QStringLiteral("SELECT coalesce(ZAKS, 'N'), SAMVAT FROM R00006QZ WHERE ID = ?"));
        st.bind(1, Id);
        // The candidates were read before this transaction began, so the state is checked again
        // here; a document deleted or switched in between is left alone.
        if (!st.step() || st.text(0) == QString(Mode)) return Outcome::Untouched;
        samVat = st.text(1);
    }
    // The ids are collected first, so that no query is still reading the table while its rows are
    // updated. Their order is the order of the journal positions.
    QList<qint64> postings;
    {
        db::Statement st(Db.connection(),
                         QStringLiteral("SELECT ID FROM R00032QZ WHERE IDDOK = ? ORDER BY ID"));
        st.bind(1, Id);
        while (st.step())
            postings << st.int64(0);
    }
    // A document with SAMVAT 'T' goes on without postings: the loop below does nothing and only
    // its flag changes.
    if (postings.isEmpty() && samVat != QLatin1String("T")) return Outcome::NoPostings;

    db::Statement update(Db.connection(), QStringLiteral("UPDATE R00032QZ SET IDKS = ? WHERE ID = ?"));
    // With 120 as the highest IDKS, three postings get 121, 122 and 123. Unposting writes NULL
    // instead, so positions freed at the top of the journal are given out again by a later
    // posting.
    qint64 next =
        Mode == QLatin1Char('T') ? Db.maxPlusOne(QStringLiteral("R00032QZ"), QStringLiteral("IDKS")) : 0;
    for (qint64 posting : postings) {
        // The statement is prepared once and must be reset before each new set of values.
        update.reset();
        update.bindAll({Mode == QLatin1Char('T') ? QVariant(next++) : QVariant(), posting});
        update.exec();
    }
    db::Statement flag(Db.connection(), QStringLiteral("UPDATE R00006QZ SET ZAKS = ? WHERE ID = ?"));
    flag.bindAll({QString(Mode), Id});
    flag.exec();
    t.commit();
    return Outcome::Changed;
}

} // namespace

// Takes the database and the user from the logged-in session, so it throws when no year is open;
// the other overload needs neither global.
services::Findings PostDokumenty(const QString& Ids, QChar Mode, const TPostProgress& Progress)
{
    if (!DM || !ZoUser) throw db::Error(QStringLiteral("Nie otwarto roku obrachunkowego"));
    return PostDokumenty(DM->dbFirmRok, ZoUser->Identifier(), ZoUser->FullName(), Ids, Mode, Progress);
}

services::Findings PostDokumenty(db::Database& Db, const QString& Ident, const QString& Name,
                                 const QString& Ids, QChar Mode, const TPostProgress& Progress)
{
    Messages say(Progress.tell);
    // Checked once, before any document is read; a closing running elsewhere stops the whole run.
    const QString closing = monthClosingMessage(Db);
    if (!closing.isEmpty()) {
        say.info(QStringLiteral("zamykanie-miesiaca"), closing);
        return say.out;
    }

    const QList<Candidate> candidates = readCandidates(Db, parseIds(Ids), Mode);
    if (candidates.isEmpty()) {
        say.info(
            QStringLiteral("wszystkie"),
            QStringLiteral("Wszystkie zaznaczone dokumenty są już ") +
                (Mode == QLatin1Char('T') ? QStringLiteral("zaksięgowane") : QStringLiteral("odksięgowane")) +
                QStringLiteral("."));
        return say.out;
    }
    if (Mode == QLatin1Char('N')) {
        // The earliest booking date decides for the whole selection.
        const int closedTo = storedClosingDate(Db);
        // The list is sorted by date, so its first entry is the earliest. With the closing day at
        // 45000, a first document of day 45000 refuses the whole selection and one of day 45001
        // lets it through.
        const int first = sys::dayNumber(db::dateTimeFromStorage(candidates.first().dataKs).date());
        if (closedTo != 0 && closedTo >= first) {
            say.info(QStringLiteral("zamkniety-miesiac"),
                     QStringLiteral("Nie można odksięgować dokumentów z zamkniętego miesiąca!"));
            return say.out;
        }
    }

    if (Progress.start) Progress.start(int(candidates.size()));
    // Every way out from here on, early returns included, calls finish; the returns above come
    // before start and need no such call.
    const auto finish = qScopeGuard([&Progress] {
        if (Progress.finish) Progress.finish();
    });

    for (const Candidate& c : candidates) {
        // A refusal from step does not skip this document: it is still processed, and the run
        // stops after it.
        bool cancelled = Progress.step && !Progress.step(QStringLiteral("Dokument: ") + c.numer);

        // The lock row, the numbers and the clearing of the user's lock rows commit
        // together: one write per document instead of three.
        QString reason;
        bool locked = false;
        Outcome outcome = Outcome::Untouched;
        std::exception_ptr failure;
        // The exception is only kept here, so that the transaction has ended before the lock rows
        // are cleared and the message is shown.
        try {
            db::Transaction whole(Db);
            // When the lock is refused, reason says why and the transaction is left without a
            // commit.
            locked = LockDokument(Db, c.id, Ident, Name, reason);
            if (locked) {
                outcome = postOne(Db, c.id, Mode);
                ClearUserLocks(Db, Ident);
                whole.commit();
            }
        } catch (...) {
            failure = std::current_exception();
        }
        // The first document that cannot be locked ends the run. Those before it were committed
        // one by one and stay as they are.
        if (!failure && !locked) {
            say.info(QStringLiteral("blokada"),
                     QStringLiteral("Dokument ") + c.numer + QStringLiteral("  ") + reason);
            return say.out;
        }
        if (failure) {
            // Every lock row of the user goes, whatever happened to the document.
            try {
                // An error in this clearing is swallowed, so that the user is told of the first
                // failure.
                ClearUserLocks(Db, Ident);
            } catch (...) {
            }
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& error) {
                say.failure(error);
            }
            return say.out;
        }
        if (outcome == Outcome::NoPostings) {
            say.info(QStringLiteral("bez-dekretow"),
                     QStringLiteral("Dokument ") + c.numer +
                         QStringLiteral("  nie posiada dekretów i nie może być zaksięgowany."));
            return say.out;
        }
        // An Untouched document is passed over without a message and the run goes on; done hears
        // only of documents changed by this run.
        if (outcome == Outcome::Changed && Progress.done) Progress.done(c.id);

        // Asked again after the document, to catch a cancel that came while it was being
        // processed.
        if (Progress.cancelled && Progress.cancelled()) cancelled = true;
        if (cancelled) {
            say.info(QStringLiteral("przerwane"),
                     QStringLiteral("Księgowanie dokumentów przerwane przez użytkownika."));
            return say.out;
        }
    }
    // A run that met no obstacle returns no findings at all.
    return say.out;
}

QString DefaultUnpostCode()
{
    return QStringLiteral("W5TQN");
}

// The stored parameter counts only if, once trimmed, it passes the form check; otherwise the
// default applies. Without DMG the code stays empty and goes through the same check.
QString UnpostCode()
{
    QString code;
    if (DMG) GetParam(DMG->tblParams, QStringLiteral("KODODKSIEG"), code);
    code = code.trimmed();
    // Both access codes have the same form.
    return IsValidMonthReopenCode(code) ? code : DefaultUnpostCode();
}
