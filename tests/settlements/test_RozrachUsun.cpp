// Deleting settlement items from the settlements window: refusals, each item
// in its own transaction, nothing half-deleted when a write fails.
#include "SettlementsFixture.h"
#include "platform/db/Sqlite.h"
#include "settlements/RozrachUsun.h"

namespace {

using zotest::SettlementsTest;

class RozrachUsunTest : public SettlementsTest
{
protected:
    // An item fed by a posting of a document, posted or not.
    int itemOfDocument(const QString& zaks, double kwota)
    {
        // The item is created before the posting because the posting stores its id. In these tests
        // zaks is T for a posted document and N for one that is not.
        const int dok = addDokument(QStringLiteral("FV"), zaks);
        const int id = item(QStringLiteral("W"), QStringLiteral("201"), kwota, QDate(2024, 3, 15));
        addZapis(dok, QStringLiteral("201"), QStringLiteral("700"), kwota, 0, id);
        return id;
    }
    // Puts the items, the allocations and the postings' links to items into one text, so that two
    // states of the books compare as strings. Ordering by ID keeps the text stable, coalesce turns
    // a missing link into 0, and the -- line marks where each table ends.
    QString snapshot()
    {
        QStringList rowsText;
        for (const char* sql : {"select ID, KWOTA, KWOTAROZL from R00020QZ order by ID",
                                "select ID, IDWN, IDMA, KWOTA from R00021QZ order by ID",
                                "select ID, coalesce(IDROZR, 0) from R00032QZ order by ID"}) {
            db::Statement st(rok().connection(), QLatin1String(sql));
            while (st.step()) {
                QStringList cols;
                for (int i = 0; i < st.columnCount(); ++i)
                    cols << st.text(i);
                rowsText << cols.join(QLatin1Char(' '));
            }
            rowsText << QStringLiteral("--");
        }
        return rowsText.join(QLatin1Char('\n'));
    }
};

TEST_F(RozrachUsunTest, APostedDocumentsItemIsRefusedAndTheOthersGoWithTheirAllocations)
{
    const int otwarty = itemOfDocument(QStringLiteral("N"), 500);
    const int zaksiegowany = itemOfDocument(QStringLiteral("T"), 200);
    const int reczny = item(QStringLiteral("M"), QStringLiteral("201"), 300, QDate(2024, 3, 20));
    const int partner = item(QStringLiteral("M"), QStringLiteral("201"), 800, QDate(2024, 3, 20));
    // The partner keeps 300 of its 800 open, and the posted item 100 of its 200. Deleting otwarty
    // and reczny must give both amounts back.
    match(otwarty, partner, 500);
    match(zaksiegowany, reczny, 100);

    // The posted item stands between the other two in the call, and its refusal stops neither of
    // them. Usuniete lists the deleted items in the order they were created, not in the order of
    // the call.
    const TWynikUsuwania w = UsunRozrachunki(rok(), {reczny, zaksiegowany, otwarty});
    EXPECT_EQ(w.Usuniete, (QList<int>{otwarty, reczny}));
    ASSERT_EQ(w.Bledy.size(), 1);
    EXPECT_EQ(w.Bledy[0], QStringLiteral("Nie można usunąć rozrachunku %1. Rozrachunek pochodzi z "
                                         "zaksięgowanego dokumentu.")
                              .arg(zaksiegowany));
    EXPECT_EQ(rows(QStringLiteral("R00020QZ")), 2); // the posted item and the partner
    // The posted item's allocation is gone as well, because it was shared with reczny, which was
    // deleted.
    EXPECT_EQ(rows(QStringLiteral("R00021QZ")), 0);
    // Amounts given back: the partner is open in full, the posted item too.
    EXPECT_DOUBLE_EQ(
        value(rok(), QStringLiteral("select KWOTAROZL from R00020QZ where ID = ?"), {partner}).toDouble(),
        800);
    EXPECT_DOUBLE_EQ(
        value(rok(), QStringLiteral("select KWOTAROZL from R00020QZ where ID = ?"), {zaksiegowany})
            .toDouble(),
        200);
    // The posting of the deleted item no longer names it.
    EXPECT_EQ(rows(QStringLiteral("R00032QZ"), QStringLiteral("IDROZR = ?"), {otwarty}), 0);
    expectOpenAmountsInTables();
}

TEST_F(RozrachUsunTest, AnExchangeDifferenceAllocationKeepsTheItem)
{
    const int a = item(QStringLiteral("W"), QStringLiteral("201"), 100, QDate(2024, 3, 1));
    const int b = item(QStringLiteral("M"), QStringLiteral("201"), 100, QDate(2024, 3, 1));
    const int dok = addDokument();
    // This posting names no item, so the refusal below comes from the allocation and not from a
    // posted document.
    const int dekret = addZapis(dok, QStringLiteral("201"), QStringLiteral("700"), 5);
    const int p = match(a, b, 100);
    // Ties the allocation to the posting through IDDEK and marks it with type R, which makes the
    // delete refuse item a.
    exec(rok(), QStringLiteral("update R00021QZ set IDDEK = ?, TYP = 'R' where ID = ?"), {dekret, p});
    QString error;
    EXPECT_FALSE(UsunRozrachunek(rok(), a, error));
    EXPECT_EQ(error, QStringLiteral("Pozycja rozrachunku nie może być usunięta, gdyż jest powiązana z "
                                    "automatycznym dekretem różnic kursowych z innego dokumentu."));
    // A refusal changes nothing: both items and their allocation are still there.
    EXPECT_EQ(rows(QStringLiteral("R00020QZ")), 2);
    EXPECT_EQ(rows(QStringLiteral("R00021QZ")), 1);
}

TEST_F(RozrachUsunTest, AFailedWriteLeavesTheItemItsPartnersAndPostingsAsTheyWere)
{
    const int id = itemOfDocument(QStringLiteral("N"), 500);
    const int p1 = item(QStringLiteral("M"), QStringLiteral("201"), 200, QDate(2024, 3, 20));
    const int p2 = item(QStringLiteral("M"), QStringLiteral("201"), 300, QDate(2024, 3, 20));
    // The two allocations use up the item's 500, so the delete has two partners to give amounts
    // back to.
    match(id, p1, 200);
    match(id, p2, 300);
    const QString before = snapshot();
    // Move the failure through every write of the delete until it completes.
    for (int n = 1;; ++n) {
        // Each round makes a later write fail. A round that fails must leave the books unchanged,
        // which is also what lets the next round start from the same state.
        db::testing::failNthWrite(n);
        QString error;
        bool done = false;
        // A failed write may surface as an exception or as a false result; done stays false either
        // way.
        try {
            done = UsunRozrachunek(rok(), id, error);
        } catch (const db::Error&) {
        }
        // Zero switches the failure off before the books are read and compared.
        db::testing::failNthWrite(0);
        if (done) {
            // The first success at round n means that n - 1 rounds failed before it, so at least
            // three separate writes were tried.
            EXPECT_GT(n, 3) << "the delete writes the item, its allocations and its posting";
            break;
        }
        EXPECT_EQ(snapshot(), before) << "failure at write " << n;
        // Ends the loop if the delete never succeeds.
        ASSERT_LT(n, 50);
    }
    EXPECT_EQ(rows(QStringLiteral("R00020QZ"), QStringLiteral("ID = ?"), {id}), 0);
    EXPECT_EQ(rows(QStringLiteral("R00021QZ")), 0);
    expectOpenAmountsInTables();
}

} // namespace
