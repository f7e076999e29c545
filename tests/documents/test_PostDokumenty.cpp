// Posting to the journal and unposting: the order of the journal positions, what
// is skipped, where a run stops and what it leaves behind, the closed months, the
// access code setting, and two workstations posting at the same moment.
#include "PostingFixture.h"
#include "app/DMGServer.h"
#include "app/GlobalRoutines.h"
#include "documents/PostDokumenty.h"
#include "platform/db/Sqlite.h"
#include "support/books/Books.h"
#include "ui/ZxInfoWindowFrm.h"

#include <QLabel>
#include <QSet>

using namespace zotest;

namespace {

// Runs PostDokumenty with a progress whose callbacks write into the fields below, so a test can
// check both the books and what the caller was told. The fields collect over all the runs of one
// test and are not reset by post, so a test that runs twice clears what it wants to compare.
class PostDokumentyTest : public PostingTest
{
protected:
    // A run with a progress that records what it was told.
    void post(const QString& ids, QChar mode = QLatin1Char('T'))
    {
        TPostProgress p;
        p.start = [this](int max) { started = max; };
        // True lets the run go on; stopping it is left to the cancelled callback.
        p.step = [this](const QString& text) {
            steps << text;
            return true;
        };
        p.done = [this](int id) { done << id; };
        p.finish = [this] { ++finished; };
        // Turns true once cancelAfter documents have been announced. With 0 it stays false, so a
        // test has to ask for a cancel.
        p.cancelled = [this] { return cancelAfter > 0 && steps.size() >= cancelAfter; };
        PostDokumenty(ids, mode, p);
    }
    // Builds the comma-separated list PostDokumenty takes, in the order given, so a test can pass
    // documents in another order than the one they should be posted in.
    static QString ids(std::initializer_list<int> list)
    {
        QStringList out;
        for (int id : list)
            out << QString::number(id);
        return out.join(u',');
    }

    // -1 means start was not called, which is how a run refused before its progress opens is told
    // from one that started.
    int started = -1;
    QStringList steps;
    QList<int> done;
    int finished = 0;
    int cancelAfter = 0;
};

TEST_F(PostDokumentyTest, PostingsAreNumberedByDateSymbolAndNumberFromTheHighestPosition)
{
    // A document already posted at position 120, so the run has to begin at 121.
    const int old = addDok(Dok().zaks(QStringLiteral("T")));
    addZapis(old, Zapis().idks(120));
    // The date outranks the symbol: A01 would come first by symbol but goes last by its date. K01
    // and B01 share a day, so there the symbol decides.
    const int fifth = addDok(Dok().symbol(QStringLiteral("A01")).dataKs(QDate(2024, 1, 5)));
    const int k01 = addDok(Dok().symbol(QStringLiteral("K01")).dataKs(QDate(2024, 1, 3)));
    const int b01 = addDok(Dok().symbol(QStringLiteral("B01")).dataKs(QDate(2024, 1, 3)));
    addZapisy(fifth, 2);
    addZapisy(k01, 2);
    // Within a document the postings go by id, not by the order they were written in.
    addZapis(b01, Zapis(), 60);
    addZapis(b01, Zapis(), 50);

    post(ids({fifth, k01, b01}));

    // Each entry reads posting id:journal position. Posting 50 was written after 60 and still gets
    // the lower position.
    EXPECT_EQ(idks(b01), QStringLiteral("50:121 60:122"));
    EXPECT_EQ(idks(k01), QStringLiteral("4:123 5:124"));
    EXPECT_EQ(idks(fifth), QStringLiteral("2:125 3:126"));
    for (int id : {fifth, k01, b01})
        EXPECT_EQ(zaks(id), QStringLiteral("T")) << id;
    // The progress is told the number of documents, not of postings.
    EXPECT_EQ(started, 3);
    EXPECT_EQ(steps, QStringList({QStringLiteral("Dokument: D4"), QStringLiteral("Dokument: D3"),
                                  QStringLiteral("Dokument: D2")}));
    EXPECT_EQ(done, QList<int>({b01, k01, fifth})) << "each mark is cleared as its document is posted";
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(dialogs.messages().empty()) << "a complete run says nothing";
    EXPECT_EQ(count(rok(), QStringLiteral("SELECT count(*) FROM R00007QZ")), 0) << "no lock row is left";
}

TEST_F(PostDokumentyTest, DocumentsAlreadyInTheStateAreLeftAloneAndAloneTheyGetTheirMessage)
{
    // Position 7 is the highest in the journal, so the open document's posting should get 8.
    const int posted = addDok(Dok().zaks(QStringLiteral("T")));
    addZapis(posted, Zapis().idks(7));
    const int open = addDok(Dok());
    addZapis(open);

    post(ids({posted, open}));
    EXPECT_EQ(idks(posted), QStringLiteral("1:7")) << "not renumbered";
    EXPECT_EQ(idks(open), QStringLiteral("2:8"));
    EXPECT_EQ(done, QList<int>({open})) << "the mark of the posted one stays";
    EXPECT_TRUE(dialogs.messages().empty());

    // By now both documents are posted, so the first case has nothing left to post. In the second,
    // id 999 belongs to no document, and an empty selection gets the same kind of message.
    const struct
    {
        QChar mode;
        QString ids;
        QString message;
    } cases[] = {
        {QLatin1Char('T'), ids({posted, open}),
         QStringLiteral("Wszystkie zaznaczone dokumenty są już zaksięgowane.")},
        {QLatin1Char('N'), ids({999}), QStringLiteral("Wszystkie zaznaczone dokumenty są już odksięgowane.")},
    };
    for (const auto& c : cases) {
        dialogs.answer(mrOk);
        // The run above set it to a real count; without the reset the check below would say
        // nothing about this run.
        started = -1;
        post(c.ids, c.mode);
        EXPECT_EQ(lastMessage().text, c.message);
        EXPECT_EQ(started, -1) << "no progress is shown";
    }
}

TEST_F(PostDokumentyTest, ADocumentWithoutPostingsIsPostedOnlyWhenItIsVatOnly)
{
    // The dates rise with the order of creation, so the run meets the documents in this order and
    // stops at the third, before the last.
    const int first = addDok(Dok().dataKs(QDate(2024, 1, 1)));
    addZapis(first);
    const int vatOnly = addDok(Dok().dataKs(QDate(2024, 1, 2)).samVat(QStringLiteral("T")));
    const int empty = addDok(Dok().dataKs(QDate(2024, 1, 3)));
    const int after = addDok(Dok().dataKs(QDate(2024, 1, 4)));
    addZapis(after);

    dialogs.answer(mrOk);
    post(ids({first, vatOnly, empty, after}));

    EXPECT_EQ(zaks(first), QStringLiteral("T"));
    EXPECT_EQ(zaks(vatOnly), QStringLiteral("T")) << "posted without using a position";
    EXPECT_EQ(zaks(empty), QStringLiteral("N"));
    EXPECT_EQ(zaks(after), QStringLiteral("N")) << "the run stopped before it";
    // A dash after the posting id means that it has no journal position.
    EXPECT_EQ(idks(after), QStringLiteral("2:-"));
    EXPECT_EQ(lastMessage().text,
              QStringLiteral("Dokument D3  nie posiada dekretów i nie może być zaksięgowany."));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(count(rok(), QStringLiteral("SELECT count(*) FROM R00007QZ")), 0);

    // The same test holds for unposting.
    exec(rok(), QStringLiteral("UPDATE R00006QZ SET ZAKS = 'T' WHERE ID = ?"), {empty});
    dialogs.answer(mrOk);
    post(ids({empty}), QLatin1Char('N'));
    EXPECT_EQ(zaks(empty), QStringLiteral("T"));
    EXPECT_EQ(lastMessage().text,
              QStringLiteral("Dokument D3  nie posiada dekretów i nie może być zaksięgowany."));
}

TEST_F(PostDokumentyTest, UnpostingStopsAtTheClosedMonthAndLeavesGapsThatAreNotRefilled)
{
    // The closing date set below is 31 January, so this document falls on the last closed day and
    // the February ones just after it.
    const int jan31 = addDok(Dok().dataKs(QDate(2024, 1, 31)));
    const int feb1 = addDok(Dok().dataKs(QDate(2024, 2, 1)));
    const int feb2 = addDok(Dok().dataKs(QDate(2024, 2, 2)));
    for (int id : {jan31, feb1, feb2})
        addZapisy(id, 2);
    post(ids({jan31, feb1, feb2}));
    // Asserted because the positions expected further down count on these: two postings for each
    // of three documents, 1 to 6.
    ASSERT_EQ(idks(feb2), QStringLiteral("5:5 6:6"));
    setRokParam(QStringLiteral("DATAZAMKNIECIA"), QString::number(dayOf(2024, 1, 31)));

    // The second selection adds a document that could be unposted alone; it must stay posted
    // because the other one is in a closed month.
    for (const QString& selection : {ids({jan31}), ids({jan31, feb1})}) {
        dialogs.answer(mrOk);
        post(selection, QLatin1Char('N'));
        EXPECT_EQ(lastMessage().text,
                  QStringLiteral("Nie można odksięgować dokumentów z zamkniętego miesiąca!"));
        EXPECT_EQ(zaks(feb1), QStringLiteral("T")) << "a mixed selection is refused as a whole";
    }

    // Drops the ids recorded by the first posting run, so that only the unposted document is
    // compared.
    done.clear();
    post(ids({feb1}), QLatin1Char('N'));
    EXPECT_EQ(zaks(feb1), QStringLiteral("N"));
    EXPECT_EQ(idks(feb1), QStringLiteral("3:- 4:-"));
    EXPECT_EQ(done, QList<int>({feb1}));

    post(ids({feb1}));
    // feb2 still holds 5 and 6, so the next positions are 7 and 8, and 3 and 4 stay unused.
    EXPECT_EQ(idks(feb1), QStringLiteral("3:7 4:8"))
        << "after the highest position still there, not in the gap";
}

TEST_F(PostDokumentyTest, NothingIsPostedWhileAnotherUserClosesAMonth)
{
    // The month closing is marked by a row with ID -1 in the same table that holds the document
    // locks. The name, the ident and the time in the message come from this row.
    exec(rok(),
         QStringLiteral("INSERT INTO R00007QZ (ID, IDENT, NAZWA, DATA) VALUES (-1, 'ANNA', 'Anna Nowak', ?)"),
         {db::dateTimeToStorage(QDateTime(QDate(2024, 3, 1), QTime(8, 5)))});
    const int id = addDok(Dok());
    addZapis(id);
    dialogs.answer(mrOk);
    post(ids({id}));
    EXPECT_EQ(lastMessage().text,
              QStringLiteral("Nie można księgować.\r\nUżytkownik Anna Nowak(ANNA) uruchomił "
                             "funkcję zamykania miesiąca (01-03-2024 08:05:00)"));
    EXPECT_EQ(zaks(id), QStringLiteral("N"));
    // The refusal comes before the progress is opened.
    EXPECT_EQ(started, -1);
}

TEST_F(PostDokumentyTest, ADocumentLockedElsewhereStopsTheRunAfterThoseBeforeIt)
{
    const int first = addDok(Dok().dataKs(QDate(2024, 1, 1)));
    const int held = addDok(Dok().dataKs(QDate(2024, 1, 2)));
    const int last = addDok(Dok().dataKs(QDate(2024, 1, 3)));
    for (int id : {first, held, last})
        addZapis(id);
    // Another process keeps the lock on the second document until go() is called, so the posting
    // below has to run before that.
    auto anna = annaHolds(held);

    dialogs.answer(mrOk);
    post(ids({first, held, last}));
    // The document before the locked one keeps its posting; the one after it is not tried,
    // although nobody holds it.
    EXPECT_EQ(zaks(first), QStringLiteral("T"));
    EXPECT_EQ(zaks(held), QStringLiteral("N"));
    EXPECT_EQ(zaks(last), QStringLiteral("N"));
    EXPECT_TRUE(lastMessage().text.startsWith(
        QStringLiteral("Dokument D2  Dokument jest modyfikowany przez: Anna Nowak (ANNA)")))
        << lastMessage().text.toStdString();
    EXPECT_EQ(finished, 1);
    // Lets the other process finish; its exit code 0 shows that it held the lock without an error
    // of its own.
    anna->go();
    EXPECT_EQ(anna->wait(), 0);
}

TEST_F(PostDokumentyTest, AFailedWriteLeavesTheDocumentAsItWasAndStopsWithTheErrorWindow)
{
    const int first = addDok(Dok().dataKs(QDate(2024, 1, 1)));
    const int failing = addDok(Dok().dataKs(QDate(2024, 1, 2)));
    const int last = addDok(Dok().dataKs(QDate(2024, 1, 3)));
    addZapisy(first, 2);
    addZapisy(failing, 3);
    addZapisy(last, 1);

    QString shown;
    // The error window is a dialog of its own class, not a message box, so a callback answers it.
    // The text is copied before the click, because the click ends the dialog.
    dialogs.answerDialog([&shown](QDialog& d) {
        auto* w = dynamic_cast<TZxfrmInfoWindow*>(&d);
        ASSERT_NE(w, nullptr);
        shown = w->lblError->text();
        w->btnOk->click();
    });
    // Uses its own progress instead of the fixture's post, because step has to arm the fault when
    // the second document is announced.
    TPostProgress p;
    int documents = 0;
    p.step = [&documents](const QString&) {
        // Taking the lock writes twice (its old row goes, the new one comes); then
        // the second posting of the second document fails.
        if (++documents == 2) db::testing::failNthWrite(4);
        return true;
    };
    PostDokumenty(ids({first, failing, last}), QLatin1Char('T'), p);
    // Switches the fault off, so that it cannot strike a later write.
    db::testing::failNthWrite(0);

    EXPECT_EQ(zaks(first), QStringLiteral("T"));
    EXPECT_EQ(idks(first), QStringLiteral("1:1 2:2"));
    EXPECT_EQ(zaks(failing), QStringLiteral("N"));
    // The first of the three postings had been given its number before the second failed, so the
    // dashes show that it was taken back too.
    EXPECT_EQ(idks(failing), QStringLiteral("3:- 4:- 5:-")) << "no posting keeps a number";
    EXPECT_EQ(zaks(last), QStringLiteral("N"));
    EXPECT_TRUE(shown.contains(QStringLiteral("Próba zaksięgowania dokumentu nie powiodła się.")) &&
                shown.contains(QStringLiteral(
                    "Jeżeli problem będzie się powtarzał skontaktuj się z producentem programu.")))
        << shown.toStdString();
    EXPECT_EQ(count(rok(), QStringLiteral("SELECT count(*) FROM R00007QZ")), 0);
}

// A batch posts without a box: its messages come back as findings, a failure with its cause.
TEST_F(PostDokumentyTest, ABatchRunShowsNothingAndReturnsWhatItMet)
{
    // The document that fails later is left out of the first run, so the two kinds of message are
    // met one at a time.
    const int first = addDok(Dok().dataKs(QDate(2024, 1, 1)));
    addZapis(first);
    const int empty = addDok(Dok().dataKs(QDate(2024, 1, 2)));
    const int failing = addDok(Dok().dataKs(QDate(2024, 1, 3)));
    addZapisy(failing, 2);

    services::Findings told;
    TPostProgress p;
    // Messages go to this recorder instead of to a box, and the returned findings are compared
    // with what it heard.
    p.tell = services::recordingAsker(&told);
    services::Findings found = PostDokumenty(ids({first, empty}), QLatin1Char('T'), p);
    EXPECT_EQ(zaks(first), QStringLiteral("T"));
    EXPECT_EQ(found.texts(),
              QStringList{QStringLiteral("Dokument D2  nie posiada dekretów i nie może być zaksięgowany.")});
    EXPECT_TRUE(found == told) << "what was said is what comes back";

    // The same progress is used again, so the recorder is emptied before the second run.
    told.clear();
    p.step = [](const QString&) {
        // This run has one document, so arming at each step arms once: writes 1 and 2 are the
        // lock, 3 the first posting, 4 the second.
        db::testing::failNthWrite(4); // the second posting, after the lock's two writes
        return true;
    };
    found = PostDokumenty(ids({failing}), QLatin1Char('T'), p);
    db::testing::failNthWrite(0);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().kind, services::FindingKind::Error);
    EXPECT_TRUE(
        found.first().text.startsWith(QStringLiteral("Próba zaksięgowania dokumentu nie powiodła się.")));
    // The text carries the message, and the cause of the failed write is in the detail.
    EXPECT_FALSE(found.first().detail.isEmpty());
    EXPECT_EQ(zaks(failing), QStringLiteral("N"));

    // A run inside a batch that lends it no teller of its own reports to the batch.
    services::BatchAnswers batch;
    // No progress is passed, so the message can reach only the batch declared above. The document
    // is still without postings and is refused as before.
    PostDokumenty(ids({empty}), QLatin1Char('T'));
    EXPECT_EQ(batch.found.texts(),
              QStringList{QStringLiteral("Dokument D2  nie posiada dekretów i nie może być zaksięgowany.")});
    EXPECT_TRUE(dialogs.messages().empty()) << "a batch shows no box";
}

TEST_F(PostDokumentyTest, CancellingStopsAfterTheDocumentInHand)
{
    // The ids are not kept: the test relies on the first three documents being numbered 1 to 3.
    for (int day = 1; day <= 3; ++day)
        addZapis(addDok(Dok().dataKs(QDate(2024, 1, day))));
    // The cancel is already true when the first document is announced, yet that document is
    // posted: the run stops between documents, not within one.
    cancelAfter = 1;
    dialogs.answer(mrOk);
    post(ids({1, 2, 3}));
    EXPECT_EQ(zaks(1), QStringLiteral("T"));
    EXPECT_EQ(zaks(2), QStringLiteral("N"));
    EXPECT_EQ(lastMessage().text, QStringLiteral("Księgowanie dokumentów przerwane przez użytkownika."));
    // The progress is closed after a cancelled run as well.
    EXPECT_EQ(finished, 1);
}

TEST_F(PostDokumentyTest, TwoWorkstationsPostingAtOnceNeverShareAPosition)
{
    constexpr int kPerStation = 40;
    constexpr int kPostings = 3;
    QList<QString> runs(2);
    for (int station = 0; station < 2; ++station) {
        QStringList list;
        for (int i = 0; i < kPerStation; ++i) {
            // The remainder keeps each day between 1 and 28. With 40 documents the days run to 28
            // and start again at 1, so both stations have documents of the same dates.
            const int id = addDok(Dok().dataKs(QDate(2024, 1, 1 + i % 28)));
            addZapisy(id, kPostings);
            list << QString::number(id);
        }
        runs[station] = list.join(u',');
    }
    const QString folder = yearFolder();
    // Each station is a separate process with its own connection to the year's folder, so the two
    // meet only through the database, as real workstations do. The folder and the list are
    // captured by value.
    auto station = [folder](const QString& ident, const QString& documents) {
        return std::make_unique<ChildProcess>([folder, ident, documents](ChildProcess& self) {
            db::Database own(QStringLiteral("dbStation") + ident);
            own.setFolder(folder);
            own.open();
            // Reports ready with the database already open and then waits, so that opening it does
            // not give one station a head start.
            self.ready();
            self.awaitGo();
            // This form is given the database and the user, so the child does not depend on the
            // connection of the test's own process.
            PostDokumenty(own, ident, ident, documents, QLatin1Char('T'));
            return 0;
        });
    };
    auto ewa = station(QStringLiteral("EWA"), runs[0]);
    auto ola = station(QStringLiteral("OLA"), runs[1]);
    // Both must be ready before either is let go; otherwise the first could finish before the
    // second begins.
    ASSERT_TRUE(ewa->awaitReady());
    ASSERT_TRUE(ola->awaitReady());
    ewa->go();
    ola->go();
    EXPECT_EQ(ewa->wait(), 0);
    EXPECT_EQ(ola->wait(), 0);

    EXPECT_EQ(count(rok(), QStringLiteral("SELECT count(*) FROM R00006QZ WHERE ZAKS = 'T'")),
              2 * kPerStation);
    // 2 stations with 40 documents of 3 postings make 240. As many distinct positions mean that
    // none was given twice, and a highest position of 240 then means that none was skipped.
    EXPECT_EQ(count(rok(), QStringLiteral("SELECT count(DISTINCT IDKS) FROM R00032QZ")),
              2 * kPerStation * kPostings);
    EXPECT_EQ(count(rok(), QStringLiteral("SELECT max(IDKS) FROM R00032QZ")), 2 * kPerStation * kPostings)
        << "no gaps either";
    // Each document's postings follow one another.
    EXPECT_EQ(count(rok(), QStringLiteral("SELECT count(*) FROM (SELECT IDDOK FROM R00032QZ GROUP BY IDDOK "
                                          "HAVING max(IDKS) - min(IDKS) <> count(*) - 1)")),
              0);
}

TEST_F(PostDokumentyTest, TheUnpostingCodeIsASettingWithTheOldDefault)
{
    EXPECT_EQ(UnpostCode(), QStringLiteral("W5TQN"));
    SetParam(dmg->tblParams, QStringLiteral("KODODKSIEG"), QStringLiteral("AB12C"));
    EXPECT_EQ(UnpostCode(), QStringLiteral("AB12C"));
    // Too short and in small letters, so the default comes back instead of the last accepted code.
    SetParam(dmg->tblParams, QStringLiteral("KODODKSIEG"), QStringLiteral("ab"));
    EXPECT_EQ(UnpostCode(), QStringLiteral("W5TQN")) << "a code not of five capitals and digits is not taken";
}

} // namespace

namespace {

// Posting fails at each of its writes in turn. Each document is posted in its own
// transaction, so a failure may leave the documents before it posted; none is ever
// half-posted and no journal number is given twice.
TEST_F(PostDokumentyTest, EveryFailingWriteLeavesEachDocumentWholeOrUntouched)
{
    const int first = addDok(Dok().dataKs(QDate(2024, 1, 1)));
    const int second = addDok(Dok().dataKs(QDate(2024, 1, 2)));
    addZapisy(first, 2);
    addZapisy(second, 3);
    services::BatchAnswers batch;
    SweepOptions options;
    // Tells the sweep not to demand unchanged books after a failure, since the first document may
    // already be posted when the second one fails.
    options.allOrNothing = false;
    const int failures = sweepWriteFaults(
        rok(),
        [&] {
            PostDokumenty(ids({first, second}), QLatin1Char('T'));
            // Success is read from the books, because PostDokumenty returns findings and not a
            // flag. A repeated run leaves a document that is already posted alone and takes the
            // other.
            return zaks(first) == QLatin1String("T") && zaks(second) == QLatin1String("T");
        },
        options);
    EXPECT_GT(failures, 2);
    // However many runs failed, the first document ends with positions 1 and 2: failed attempts
    // used up no numbers.
    EXPECT_EQ(idks(first), QStringLiteral("1:1 2:2"));
}

} // namespace
