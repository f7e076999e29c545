// Saving an item group from the settlements window while another workstation
// (a second process) allocates, edits or deletes the same items: the books
// never hold an allocation beyond an item, an allocation of a deleted item or
// an open amount that disagrees with the allocations.
#include "SettlementsFixture.h"
#include "app/IdCounters.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Sqlite.h"
#include "settlements/RozrachGrupa.h"
#include "settlements/RozrachUsun.h"
#include "support/ChildProcess.h"
#include "support/books/Books.h"

#include <QThread>

namespace {

using zotest::ChildProcess;
using zotest::SettlementsTest;

// What a child's save ended with.
enum : int { kSaved = 0, kOverAllocated = 1, kChanged = 2, kOther = 3 };

// The allocation the editor adds between two items (both copies' open amounts
// are left to the save, which computes them from the books).
void addAllocation(db::Database& db, TRozrachGrupa& g, int idWn, int idMa, double kwota)
{
    db::ChangeLog& a = g.Rozliczenia;
    a.append();
    a.fieldByName(QStringLiteral("ID")).setAsInt(int(NextStoredNumber(db, 8)));
    a.fieldByName(QStringLiteral("IDWN")).setAsInt(idWn);
    a.fieldByName(QStringLiteral("IDMA")).setAsInt(idMa);
    a.fieldByName(QStringLiteral("KWOTA")).setAsDouble(kwota);
    a.fieldByName(QStringLiteral("TYP")).setAsString(QStringLiteral("N"));
    a.fieldByName(QStringLiteral("NOTA")).setAsString(QStringLiteral("N"));
    a.post();
}

// Changed: the refusal names the edited item or the partner that changed.
int saveResult(TRozrachGrupa& g, const QList<int>& changed)
{
    QString error;
    if (SaveRozrachGroup(g, error)) return kSaved;
    if (error == RozrachPonadWartoscText()) return kOverAllocated;
    for (int id : changed)
        if (error == RozrachZmienionyText(id)) return kChanged;
    return kOther;
}

class RozrachGrupaTest : public SettlementsTest
{
protected:
    double open(int id)
    {
        return value(rok(), QStringLiteral("select KWOTAROZL from R00020QZ where ID = ?"), {id}).toDouble();
    }
    // Another workstation edits item Edited and allocates Kwota of it against Partner
    // (a receivable when Edited is a payable); it saves when told to go.
    std::unique_ptr<ChildProcess> otherAllocates(int edited, int partner, double kwota)
    {
        const QString folder = RokDataPath;
        auto child = std::make_unique<ChildProcess>([=](ChildProcess& self) {
            db::Database own(QStringLiteral("dbDrugaStacja"));
            own.setFolder(folder);
            own.open();
            TRozrachGrupa g;
            LoadRozrachGroup(own, edited, g);
            addAllocation(own, g, partner, edited, kwota);
            self.ready();
            self.awaitGo();
            return saveResult(g, {edited, partner});
        });
        EXPECT_TRUE(child->awaitReady());
        return child;
    }
    void expectSoundBooks()
    {
        expectOpenAmountsInTables();
        EXPECT_EQ(zotest::bookProblems(rok()), QStringList());
        EXPECT_EQ(rows(QStringLiteral("R00021QZ"), QStringLiteral("IDWN not in (select ID from R00020QZ) or "
                                                                  "IDMA not in (select ID from R00020QZ)")),
                  0);
    }
};

// Item W of 1 000,00: this workstation allocates 700 of it, the other 500 at the same time.
TEST_F(RozrachGrupaTest, OneItemAllocatedFromTwoWorkstationsIsNeverOverAllocated)
{
    const int w = item(QStringLiteral("W"), QStringLiteral("201"), 1000, QDate(2024, 3, 1));
    const int a = item(QStringLiteral("M"), QStringLiteral("201"), 700, QDate(2024, 3, 5));
    const int b = item(QStringLiteral("M"), QStringLiteral("201"), 500, QDate(2024, 3, 6));

    TRozrachGrupa mine;
    LoadRozrachGroup(rok(), a, mine);
    addAllocation(rok(), mine, w, a, 700);
    auto other = otherAllocates(b, w, 500);
    QString error;
    ASSERT_TRUE(SaveRozrachGroup(mine, error)) << error.toStdString();
    other->go();
    EXPECT_EQ(other->wait(), kOverAllocated);

    EXPECT_DOUBLE_EQ(open(w), 300);
    EXPECT_DOUBLE_EQ(open(b), 500);
    expectSoundBooks();

    // Within what is left, the other's allocation passes and both counts add up.
    auto fits = otherAllocates(b, w, 300);
    fits->go();
    EXPECT_EQ(fits->wait(), kSaved);
    EXPECT_DOUBLE_EQ(open(w), 0);
    EXPECT_DOUBLE_EQ(open(b), 200);
    expectSoundBooks();
}

// The item being edited is locked: a second editor and a delete are refused.
TEST_F(RozrachGrupaTest, AnItemEditedElsewhereCannotBeEditedOrDeleted)
{
    const int w = item(QStringLiteral("W"), QStringLiteral("201"), 1000, QDate(2024, 3, 1));
    const int a = item(QStringLiteral("M"), QStringLiteral("201"), 400, QDate(2024, 3, 5));
    auto other = otherAllocates(a, w, 400); // the other edits a

    TRozrachGrupa mine;
    EXPECT_THROW(LoadRozrachGroup(rok(), a, mine), db::RecordLocked);
    QString error;
    EXPECT_FALSE(UsunRozrachunek(rok(), a, error));
    EXPECT_EQ(error, QStringLiteral("Nie można usunąć rozrachunku %1. Rozrachunek jest edytowany przez "
                                    "innego użytkownika.")
                         .arg(a));
    other->go();
    EXPECT_EQ(other->wait(), kSaved);
    EXPECT_DOUBLE_EQ(open(w), 600);
    expectSoundBooks();

    // Once the other has finished, the item may be deleted and its allocation goes with it.
    ASSERT_TRUE(UsunRozrachunek(rok(), a, error)) << error.toStdString();
    EXPECT_DOUBLE_EQ(open(w), 1000);
    expectSoundBooks();
}

// The other allocates against W while this workstation deletes W.
TEST_F(RozrachGrupaTest, AnItemDeletedWhileAnotherAllocatesItLeavesNoAllocationBehind)
{
    const int w = item(QStringLiteral("W"), QStringLiteral("201"), 1000, QDate(2024, 3, 1));
    const int a = item(QStringLiteral("M"), QStringLiteral("201"), 500, QDate(2024, 3, 5));
    const int b = item(QStringLiteral("M"), QStringLiteral("201"), 200, QDate(2024, 3, 6));
    match(w, b, 200);

    auto other = otherAllocates(a, w, 500);
    QString error;
    ASSERT_TRUE(UsunRozrachunek(rok(), w, error)) << error.toStdString();
    other->go();
    EXPECT_EQ(other->wait(), kChanged);

    EXPECT_EQ(rows(QStringLiteral("R00021QZ")), 0);
    EXPECT_DOUBLE_EQ(open(a), 500);
    EXPECT_DOUBLE_EQ(open(b), 200);
    expectSoundBooks();
}

// The other commits its allocation against W while this workstation's delete of
// W is under way: the delete reads W's group inside its write transaction, so it
// waits for that commit and gives the new allocation back too.
TEST_F(RozrachGrupaTest, ADeleteWaitsForAnAllocationBeingWrittenAndTakesItAlong)
{
    const int w = item(QStringLiteral("W"), QStringLiteral("201"), 1000, QDate(2024, 3, 1));
    const int a = item(QStringLiteral("M"), QStringLiteral("201"), 500, QDate(2024, 3, 5));
    const int id = nextId(8);
    ChildProcess other([folder = RokDataPath, w, a, id](ChildProcess& self) {
        db::Database own(QStringLiteral("dbDrugaStacja"));
        own.setFolder(folder);
        own.open();
        db::Transaction t(own);
        db::Statement add(own.connection(), QStringLiteral("insert into R00021QZ (ID, IDWN, IDMA, KWOTA, "
                                                           "KWOTAWAL, TYP, NOTA) values (?, ?, ?, 500, 0, "
                                                           "'N', 'N')"));
        add.bindAll({id, w, a});
        add.exec();
        db::Statement settle(
            own.connection(),
            QStringLiteral("update R00020QZ set KWOTAROZL = KWOTAROZL - 500 where ID in (?, ?)"));
        settle.bindAll({w, a});
        settle.exec();
        self.ready();
        // Long enough for the delete to have started; the delete waits for the commit however long.
        QThread::msleep(300);
        t.commit();
        return 0;
    });
    ASSERT_TRUE(other.awaitReady());
    QString error;
    ASSERT_TRUE(UsunRozrachunek(rok(), w, error)) << error.toStdString();
    EXPECT_EQ(other.wait(), 0);
    EXPECT_EQ(rows(QStringLiteral("R00021QZ")), 0);
    EXPECT_DOUBLE_EQ(open(a), 500);
    expectSoundBooks();
}

// An allocation removed elsewhere after this editor read it: giving it back
// twice would raise the partner's open amount beyond the truth.
TEST_F(RozrachGrupaTest, AnAllocationRemovedElsewhereIsNotGivenBackTwice)
{
    const int w = item(QStringLiteral("W"), QStringLiteral("201"), 1000, QDate(2024, 3, 1));
    const int a = item(QStringLiteral("M"), QStringLiteral("201"), 300, QDate(2024, 3, 5));
    const int p = match(w, a, 300);

    TRozrachGrupa mine;
    LoadRozrachGroup(rok(), w, mine);
    ASSERT_TRUE(mine.Rozliczenia.locate(QStringLiteral("ID"), p));
    mine.Rozliczenia.remove();
    // Meanwhile the payment's item is deleted elsewhere, its allocation with it.
    const int rc = zotest::runInChild([folder = RokDataPath, a] {
        db::Database own(QStringLiteral("dbDrugaStacja"));
        own.setFolder(folder);
        own.open();
        QString error;
        return UsunRozrachunek(own, a, error) ? 0 : 1;
    });
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(saveResult(mine, {w}), kChanged);
    EXPECT_DOUBLE_EQ(open(w), 1000);
    expectSoundBooks();
}

// A write failing anywhere in the save leaves the books as they were.
TEST_F(RozrachGrupaTest, AFailedSaveLeavesNothingBehind)
{
    const int w = item(QStringLiteral("W"), QStringLiteral("201"), 1000, QDate(2024, 3, 1));
    const int a = item(QStringLiteral("M"), QStringLiteral("201"), 700, QDate(2024, 3, 5));
    const int b = item(QStringLiteral("M"), QStringLiteral("201"), 100, QDate(2024, 3, 6));
    match(w, b, 100);
    const int failed = zotest::sweepWriteFaults(rok(), [&] {
        TRozrachGrupa g;
        LoadRozrachGroup(rok(), w, g);
        addAllocation(rok(), g, w, a, 700);
        g.Rozrachunki.locate(QStringLiteral("ID"), w);
        g.Rozrachunki.edit();
        g.Rozrachunki.fieldByName(QStringLiteral("OPIS")).setAsString(QStringLiteral("zmieniony"));
        g.Rozrachunki.post();
        QString error;
        return SaveRozrachGroup(g, error);
    });
    EXPECT_GE(failed, 3); // the item, its partner, the allocation
    EXPECT_DOUBLE_EQ(open(w), 200);
    EXPECT_DOUBLE_EQ(open(a), 0);
    expectSoundBooks();
}

} // namespace
