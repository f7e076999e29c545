// Deleting a document: the refusals (deleted meanwhile, posted, held by another
// workstation, an exchange difference booked elsewhere, no right to delete VAT
// entries) change nothing; a deletion takes the document's amounts off the
// settlement items it fed and leaves every other document's amounts in place.
#include "WorkingSetFixture.h"
#include "app/DataPaths.h"
#include "app/RecordLocks.h"
#include "documents/DMDokumenty.h"
#include "documents/DeleteDokument.h"
#include "services/Findings.h"
#include "support/ChildProcess.h"
#include "support/books/Books.h"

using namespace zotest;

namespace {

// Fixture for deletions on top of the working-set fixture. Tests build documents, take snapshot()
// before calling DeleteDokument and compare it afterwards, so a refusal or a failed write shows up
// as any difference in the text. lockRows() shows in the same way whether a lock was left behind,
// and annaHolds() and loginAs() set up the two outside causes of refusal: a lock held elsewhere
// and a missing right.
class DeleteDokumentTest : public WorkingSetTest
{
protected:
    // Another workstation: Anna holds the lock on document Id until the child ends.
    std::unique_ptr<ChildProcess> annaHolds(int Id)
    {
        // The path is copied into a local so that the child's function carries its own value and
        // does not depend on the parent's state.
        const QString folder = RokDataPath;
        auto child = std::make_unique<ChildProcess>([folder, Id](ChildProcess& self) {
            // The child opens the year database itself under its own connection name, so the lock
            // comes from a second connection, as it would from another workstation.
            db::Database own(QStringLiteral("dbAnnaWorkstation"));
            own.setFolder(folder);
            own.open();
            QString refused;
            // A refused lock ends the child with code 1 before it reports ready, so the setup
            // cannot pass for a held lock.
            if (!LockDokument(own, Id, QStringLiteral("ANNA"), QStringLiteral("Anna Nowak"), refused))
                return 1;
            // ready() comes after the lock is taken, so the parent goes on only when the lock is
            // there. awaitGo() then keeps the child alive until the test calls go().
            self.ready();
            self.awaitGo();
            return 0;
        });
        EXPECT_TRUE(child->awaitReady());
        return child;
    }
    // Gives the lock table as text, ID:IDENT pairs in ID order, for example "5:ANNA 6:ANNA". With
    // no locks the text is empty, which is why tests compare it with QString().
    QString lockRows()
    {
        db::Statement st(rok().connection(), QStringLiteral("select ID, IDENT from R00007QZ order by ID"));
        QStringList out;
        while (st.step())
            out << QStringLiteral("%1:%2").arg(st.int64(0)).arg(st.text(1));
        return out.join(u' ');
    }
    // Creates a user, grants the given rights for firm 1 and makes that user the current one. The
    // grant has to come before LoadRights, which reads the rights for the rest of the test.
    void loginAs(const QString& login, const QString& rights)
    {
        const int id = addUser(login, login, QStringLiteral("tajne1"));
        suite->grantUser(login, mQZ, 1, rights);
        ASSERT_EQ(user->LoadUser(id), 1);
        ASSERT_EQ(user->LoadRights(mQZ, suite->firmId(1)), 1);
    }
    // Rows of every table a document touches, for "nothing changed".
    // A document whose item x of 100 is half settled against the payment p of another
    // document, with a VAT entry.
    struct Settled
    {
        // IDs of the document, of its own settlement item and of the other document's payment.
        int dok, x, p;
    };
    Settled settledDocumentWithVat()
    {
        const int rk = addDokument(QStringLiteral("RK"));
        // The last two figures are the item's amount and the part still open. The payment of 50 is
        // used up, so 0 is open; item x below has 100 with 50 settled, so 50 is open. Deleting the
        // document must bring the payment back to 50.
        const int p = addRozrach(QStringLiteral("M"), QStringLiteral("201"), 50, 0);
        addZapis(rk, QStringLiteral("131"), QStringLiteral("201"), 50, 0, p);
        const int dok = addDokument();
        const int x = addRozrach(QStringLiteral("W"), QStringLiteral("201"), 100, 50);
        addZapis(dok, QStringLiteral("201"), QStringLiteral("700"), 100, 0, x);
        // The allocation that ties the two items together. Its 50 must match the gap between
        // amount and open amount on both of them.
        addRozrPoz(x, p, 50);
        addVatPoz(addVat(dok), 100, 23);
        return {dok, x, p};
    }
    // Writes the rows of the six tables as one text: fields joined by a slash, rows by a space,
    // and a bar after each table so that a row cannot seem to belong to its neighbour. Ordering by
    // ID makes two snapshots of the same data equal.
    QString snapshot()
    {
        QStringList out;
        // Settlement items and allocations are listed with their amounts, so a changed amount
        // shows as well as a lost row. The two VAT tables give just their IDs: their rows are seen
        // to come and go, but not to change.
        for (const char* sql :
             {"select ID, NUMERDOW from R00006QZ order by ID", "select ID, IDROZR from R00032QZ order by ID",
              "select ID, KWOTA, KWOTAROZL from R00020QZ order by ID",
              "select ID, KWOTA from R00021QZ order by ID", "select ID from R00030QZ order by ID",
              "select ID from R00031QZ order by ID"}) {
            db::Statement st(rok().connection(), QString::fromLatin1(sql));
            while (st.step()) {
                QStringList row;
                for (int i = 0; i < st.columnCount(); ++i)
                    row << st.value(i).toString();
                out << row.join(u'/');
            }
            out << QStringLiteral("|");
        }
        return out.join(u' ');
    }
};

TEST_F(DeleteDokumentTest, RefusalsChangeNothing)
{
    // The T marks the document as posted, which is the state the first two rows are refused for.
    const int zaksiegowany = addDokument(QStringLiteral("FV"), QStringLiteral("T"));
    const int item = addRozrach(QStringLiteral("W"), QStringLiteral("201"), 100, 100);
    addZapis(zaksiegowany, QStringLiteral("201"), QStringLiteral("700"), 100, 0, item);
    const int otwarty = addDokument();
    addZapis(otwarty, QStringLiteral("131"), QStringLiteral("700"), 10);
    const QString before = snapshot();

    // Another workstation holds both documents; the posted one is refused before any lock is asked.
    auto anna = annaHolds(zaksiegowany);
    // Each document gets its own child, so that both locks are held at once on separate
    // connections.
    auto anna2 = annaHolds(otwarty);
    // The posted document appears with and without the box, since the message must come back to
    // the caller in both cases. 987654 stands for a document that is no longer in the table.
    const struct
    {
        int id;
        bool show;
        QString starts;
    } cases[] = {
        {zaksiegowany, true, QStringLiteral("Nie można usuwać zaksięgowanych dokumentów!")},
        {zaksiegowany, false, QStringLiteral("Nie można usuwać zaksięgowanych dokumentów!")},
        {987654, true, QStringLiteral("Dokument został usunięty przez innego operatora.")},
        {otwarty, true, QStringLiteral("Dokument jest modyfikowany przez: Anna Nowak (ANNA)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.starts.toStdString());
        // The recorded boxes are cleared for each row, because the count below is per call.
        dialogs.clear();
        // The box has to be announced before the call that opens it, and just for rows that ask
        // for one.
        if (c.show) expectBox();
        QString message;
        EXPECT_FALSE(DeleteDokument(c.id, message, c.show));
        EXPECT_TRUE(message.startsWith(c.starts)) << message.toStdString();
        EXPECT_EQ(dialogs.messages().size(), c.show ? 1u : 0u);
        if (c.show) {
            EXPECT_EQ(lastMessage(), message);
        }
        // Anna's two locks are still there and no third has joined them: the refused call neither
        // took over a lock nor left its own.
        EXPECT_EQ(lockRows(), QStringLiteral("%1:ANNA %2:ANNA").arg(zaksiegowany).arg(otwarty));
        EXPECT_EQ(snapshot(), before);
        EXPECT_FALSE(DMDok->awcDok.isActive()); // the working set is dropped
    }
    // Both children are let go before waiting for either. Exit code 0 confirms that each one
    // really held its lock, as a refused lock would have returned 1.
    anna->go();
    anna2->go();
    EXPECT_EQ(anna->wait(), 0);
    EXPECT_EQ(anna2->wait(), 0);
}

TEST_F(DeleteDokumentTest, AnExchangeDifferenceBookedInAnotherDocumentRefusesTheDeletion)
{
    const int inny = addDokument(QStringLiteral("RK"));
    const int partner = addRozrach(QStringLiteral("M"), QStringLiteral("201"), 100, 0);
    addZapis(inny, QStringLiteral("131"), QStringLiteral("201"), 100, 0, partner);
    // The posting of the exchange difference lives in the other document, not in the one to be
    // deleted.
    const int roznica = addZapis(inny, QStringLiteral("201"), QStringLiteral("700"), 3);
    const int dok = addDokument();
    const int item = addRozrach(QStringLiteral("W"), QStringLiteral("201"), 100, 0);
    addZapis(dok, QStringLiteral("201"), QStringLiteral("700"), 100, 0, item);
    // The allocation settles the full 100 between the two items and names that posting. This link
    // is the reason for the refusal, because deleting dok would leave the difference booked in
    // inny without its settlement.
    addRozrPoz(item, partner, 100, 0, roznica, QStringLiteral("R"));
    const QString before = snapshot();

    QString message;
    EXPECT_FALSE(DeleteDokument(dok, message, false));
    EXPECT_EQ(message, QStringLiteral("Dokumentu nie można usunąć, gdyż zawiera rozliczenia rozrachunków z "
                                      "automatycznym rozliczeniem różnic kursowych w innym dokumencie."));
    EXPECT_EQ(snapshot(), before);
    // The refusal comes with no lock left on the document, so another workstation can open it at
    // once.
    EXPECT_EQ(lockRows(), QString());
}

TEST_F(DeleteDokumentTest, WithoutTheRightToDeleteVatEntriesNothingIsDeleted)
{
    const int zVat = addDokument();
    addZapis(zVat, QStringLiteral("201"), QStringLiteral("700"), 100, 0,
             addRozrach(QStringLiteral("W"), QStringLiteral("201"), 100, 100));
    addVatPoz(addVat(zVat), 100, 23);
    // The second document has no VAT entry at all, yet is refused too: the right is needed
    // whatever the document contains.
    const int bezVat = addDokument();
    addZapis(bezVat, QStringLiteral("131"), QStringLiteral("700"), 10);
    const QString before = snapshot();
    // The ranges cover 1 to 255 except 54, so this one missing right is what stops the deletion.
    // The login comes after the documents are built and the snapshot is taken.
    loginAs(QStringLiteral("EWA"), QStringLiteral("1-53,55-255"));

    for (int dok : {zVat, bezVat}) {
        SCOPED_TRACE(dok);
        dialogs.clear();
        expectBox();
        QString message;
        EXPECT_FALSE(DeleteDokument(dok, message, true));
        // The rights refusal shows its own box and leaves the message empty, unlike the other
        // refusals, which return their text.
        EXPECT_TRUE(message.isEmpty());
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_TRUE(lastMessage().contains(QStringLiteral("Brak uprawnień")));
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(lockRows(), QString());
    }
}

TEST_F(DeleteDokumentTest, ADocumentWithoutPostingsOrVatLosesJustItsHeader)
{
    const int pusty = addDokument();
    const int inny = addDokument();
    // The other document has a posting, an item and a VAT entry, so that a deletion reaching too
    // far would show in the snapshot.
    addZapis(inny, QStringLiteral("201"), QStringLiteral("700"), 100, 0,
             addRozrach(QStringLiteral("W"), QStringLiteral("201"), 100, 100));
    addVatPoz(addVat(inny), 100, 23);
    const QString before = snapshot();

    QString message;
    EXPECT_TRUE(DeleteDokument(pusty, message, true));
    EXPECT_TRUE(message.isEmpty());
    // The call may show boxes here, and still none appears: a successful deletion neither asks nor
    // reports.
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(rows(QStringLiteral("R00006QZ"), QStringLiteral("ID = ?"), {pusty}), 0);
    // The expected text is the old snapshot without one header row. For ID 5 the piece cut out is
    // "5/DOW/5 " with its trailing space, so the rest must match character for character.
    EXPECT_EQ(snapshot(), QString(before).remove(QStringLiteral("%1/DOW/%1 ").arg(pusty)));
    EXPECT_EQ(lockRows(), QString());
}

TEST_F(DeleteDokumentTest, AnItemSharedWithAnotherDocumentKeepsThatDocumentsAmount)
{
    // Item X is fed by postings of documents A (100) and B (200) and settled by 50
    // with payable P of document C. A has a VAT entry; B has one too.
    const int c = addDokument(QStringLiteral("RK"));
    const int p = addRozrach(QStringLiteral("M"), QStringLiteral("201"), 50, 0);
    addZapis(c, QStringLiteral("131"), QStringLiteral("201"), 50, 0, p);
    const int a = addDokument();
    const int b = addDokument();
    // The amount 300 is the sum of the two postings, 100 from A and 200 from B. With 50 settled
    // against P, 250 is left open.
    const int x = addRozrach(QStringLiteral("W"), QStringLiteral("201"), 300, 250);
    addZapis(a, QStringLiteral("201"), QStringLiteral("700"), 100, 0, x);
    // A posting with no settlement item, to see that it goes with the document without touching X.
    addZapis(a, QStringLiteral("131"), QStringLiteral("700"), 5);
    const int zb = addZapis(b, QStringLiteral("201"), QStringLiteral("700"), 200, 0, x);
    const int allocation = addRozrPoz(x, p, 50);
    addVatPoz(addVat(a), 100, 23);
    const int vatB = addVat(b);
    addVatPoz(vatB, 200, 46);

    QString message;
    ASSERT_TRUE(DeleteDokument(a, message, false));
    EXPECT_EQ(rows(QStringLiteral("R00006QZ"), QStringLiteral("ID = ?"), {a}), 0);
    EXPECT_EQ(rows(QStringLiteral("R00032QZ"), QStringLiteral("IDDOK = ?"), {a}), 0);
    EXPECT_EQ(rows(QStringLiteral("R00030QZ")), 1);
    EXPECT_EQ(rows(QStringLiteral("R00031QZ"), QStringLiteral("IDVATREJ = ?"), {vatB}), 1);
    EXPECT_EQ(rows(QStringLiteral("R00031QZ")), 1);
    // Only A's 100 comes off: the amount goes from 300 to 200 and the open part from 250 to 150.
    // The difference is still 50, which is why the allocation may stay.
    EXPECT_EQ(amount(QStringLiteral("select KWOTA from R00020QZ where ID = ?"), {x}), 200);
    EXPECT_EQ(amount(QStringLiteral("select KWOTAROZL from R00020QZ where ID = ?"), {x}), 150);
    EXPECT_EQ(rows(QStringLiteral("R00021QZ"), QStringLiteral("ID = ?"), {allocation}), 1);
    // B's posting must still point to X. A deletion that removed the item and made a new one would
    // break this link.
    EXPECT_EQ(value(rok(), QStringLiteral("select IDROZR from R00032QZ where ID = ?"), {zb}).toInt(), x);
    expectOpenAmountsInTables();

    // The last document feeding X takes it away, and the allocation's amount goes back to P.
    ASSERT_TRUE(DeleteDokument(b, message, false));
    EXPECT_EQ(rows(QStringLiteral("R00020QZ"), QStringLiteral("ID = ?"), {x}), 0);
    EXPECT_EQ(rows(QStringLiteral("R00021QZ")), 0);
    // P had 0 open while its 50 was allocated to X. Once the allocation is gone the whole 50 is
    // open again, although P belongs to document C, which nobody deleted.
    EXPECT_EQ(amount(QStringLiteral("select KWOTAROZL from R00020QZ where ID = ?"), {p}), 50);
    EXPECT_EQ(rows(QStringLiteral("R00030QZ")), 0);
    // The one header left is C's.
    EXPECT_EQ(rows(QStringLiteral("R00006QZ")), 1);
    expectOpenAmountsInTables();
    EXPECT_EQ(lockRows(), QString());
}

TEST_F(DeleteDokumentTest, AFailedWriteLeavesTheWholeDocumentInPlace)
{
    // A large document settled against a payment of another document, with a VAT
    // entry: its header, postings, item reduction and VAT rows go together or not at all.
    const auto [dok, x, p] = settledDocumentWithVat();
    // The 450 posting IDs are reserved in one step and handed out as first + i, so the counter is
    // not asked once per row.
    const int first = reserveIds(4, 450);
    {
        // One transaction around the inserts saves a separate SQLite commit for each of the 450
        // rows.
        db::Transaction tx(rok());
        for (int i = 0; i < 450; ++i)
            addZapis(dok, QStringLiteral("131"), QStringLiteral("700"), 1, 0, 0, first + i);
        tx.commit();
    }
    const QString before = snapshot();

    // The failing write falls near the start, in the middle and near the end. The list depends on
    // the size of the document: the deletion must make at least 458 counted writes, or the last
    // fault would never strike and the call would succeed.
    for (int failing : {3, 4, 250, 455, 458}) {
        SCOPED_TRACE(failing);
        dialogs.clear();
        db::testing::failNthWrite(failing);
        expectBox(); // the writer's error
        QString message;
        EXPECT_FALSE(DeleteDokument(dok, message, true));
        // The fault is switched off before the checks, so that it cannot strike a later write of
        // the test.
        db::testing::failNthWrite(0);
        // The caller gets this general text, while the box has already shown the writer's own
        // error.
        EXPECT_EQ(message, QStringLiteral("Nie udało się usunąć dokumentu."));
        EXPECT_EQ(dialogs.messages().size(), 1u); // the reason is not shown a second time
        EXPECT_EQ(snapshot(), before);
        // The lock must be given back after a failure too, otherwise the next round would meet it.
        EXPECT_EQ(lockRows(), QString());
    }

    QString message;
    // The same document can be deleted once no fault is set, so the five failed attempts left
    // nothing behind that blocks it.
    ASSERT_TRUE(DeleteDokument(dok, message, false));
    EXPECT_EQ(rows(QStringLiteral("R00006QZ"), QStringLiteral("ID = ?"), {dok}), 0);
    EXPECT_EQ(rows(QStringLiteral("R00032QZ"), QStringLiteral("IDDOK = ?"), {dok}), 0);
    EXPECT_EQ(rows(QStringLiteral("R00030QZ")), 0);
    EXPECT_EQ(rows(QStringLiteral("R00031QZ")), 0);
    EXPECT_EQ(rows(QStringLiteral("R00020QZ"), QStringLiteral("ID = ?"), {x}), 0);
    EXPECT_EQ(amount(QStringLiteral("select KWOTAROZL from R00020QZ where ID = ?"), {p}), 50);
    expectOpenAmountsInTables();
}

} // namespace

namespace {

// Deleting fails at each of its writes in turn: the document with its postings,
// settlement items and allocations and VAT entry stays whole until one run deletes
// all of it, and the books keep their invariants throughout.
TEST_F(DeleteDokumentTest, EveryFailingWriteLeavesTheWholeDocumentInPlace)
{
    const auto [dok, x, p] = settledDocumentWithVat();
    // A posting without a settlement item, so that the sweep covers both kinds of posting.
    addZapis(dok, QStringLiteral("131"), QStringLiteral("700"), 7);
    services::BatchAnswers batch;
    // The same deletion is run again and again with the fault moved on, until a run succeeds. The
    // result is the number of runs that failed, and the document is gone only after the last one.
    const int failures = sweepWriteFaults(rok(), [dok] {
        QString message;
        return DeleteDokument(dok, message, false);
    });
    // Guards against a sweep that never struck: the document has a header, postings, an item, an
    // allocation and VAT rows, so more than three writes must have failed on the way.
    EXPECT_GT(failures, 3);
    EXPECT_EQ(rows(QStringLiteral("R00006QZ"), QStringLiteral("ID = ?"), {dok}), 0);
    EXPECT_EQ(amount(QStringLiteral("select KWOTAROZL from R00020QZ where ID = ?"), {p}), 50);
}

} // namespace
