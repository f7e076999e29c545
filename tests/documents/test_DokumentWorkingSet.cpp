// The document editor's working set: loading a document with its settlement
// items in batches, saving it all or nothing (an injected failure, a process
// killed in the middle), and emptying it when the editor closes.
#include "WorkingSetFixture.h"
#include "app/DataPaths.h"
#include "documents/DMDokumenty.h"
#include "services/Services.h"
#include "support/ChildProcess.h"

#include <QTemporaryDir>
#include <csignal>
#include <sqlite3.h>

using namespace zotest;

namespace {

// Works on the in-memory working set of the document being edited: rows added by these helpers
// reach the tables only when SaveDokumentRozrach runs. The stored rows that a test starts from
// come from the base fixture's own add functions.
class DokumentWorkingSetTest : public WorkingSetTest
{
protected:
    // A VAT entry with two rate rows added to the working set.
    int addVatInWorkingSet()
    {
        // The entry's id is taken first because both rate rows refer to it through IDVATREJ. The
        // rows get net 100 with VAT 23 and net 50 with VAT 11.5, so one call adds three rows that
        // a later save has to write.
        db::Dataset& vat = DMDok->mdVAT;
        const int id = nextId(6);
        vat.append();
        vat.fieldByName(QStringLiteral("ID")).setAsInt(id);
        vat.fieldByName(QStringLiteral("IDDOK")).setAsInt(dokId());
        vat.fieldByName(QStringLiteral("TYP")).setAsString(QStringLiteral("S"));
        vat.fieldByName(QStringLiteral("DATAVAT")).setAsDate(QDate(2024, 3, 15));
        vat.fieldByName(QStringLiteral("RODZAJ")).setAsInt(1);
        vat.post();
        db::Dataset& poz = DMDok->awcVATPoz;
        for (double netto : {100.0, 50.0}) {
            poz.append();
            poz.fieldByName(QStringLiteral("ID")).setAsInt(nextId(9));
            poz.fieldByName(QStringLiteral("IDVATREJ")).setAsInt(id);
            poz.fieldByName(QStringLiteral("KWOTANETTO")).setAsDouble(netto);
            poz.fieldByName(QStringLiteral("KWOTAVAT")).setAsDouble(netto * 0.23);
            poz.post();
        }
        return id;
    }
    // Both ends are included and the ids are joined by commas without spaces: 1000 to 1002 gives
    // "1000,1001,1002". The expected clauses are compared as whole strings, so the format must
    // match exactly.
    QString clauseOf(int from, int to) // ids from..to joined as a clause's list
    {
        QStringList ids;
        for (int i = from; i <= to; ++i)
            ids << QString::number(i);
        return ids.join(u',');
    }
};

// Pins the text that RozrachIdClauses produces from a set of ids, at the lengths where one clause
// ends and the next begins. The set hands over its ids in ascending order, so the result does not
// depend on the order of insertion.
TEST_F(DokumentWorkingSetTest, IdClausesCloseAtOneHundredFiftyCharacters)
{
    auto range = [](int from, int to) {
        std::set<int> ids;
        for (int i = from; i <= to; ++i)
            ids.insert(i);
        return ids;
    };
    // Thirty ids of four digits with their commas make exactly 150 characters.
    EXPECT_EQ(RozrachIdClauses(range(1000, 1029)),
              QStringList{QStringLiteral("(id in (") + clauseOf(1000, 1029) + QStringLiteral(")) ")});
    // One id more than fits: 1030 goes alone into a second clause, which starts with " or "
    // because it continues the same query.
    EXPECT_EQ(RozrachIdClauses(range(1000, 1030)),
              (QStringList{QStringLiteral("(id in (") + clauseOf(1000, 1029) + QStringLiteral(")) "),
                           QStringLiteral(" or (id in (1030)) ")}));
    // 29 ids make 145 characters; the next one passes 150 and closes the list with it.
    std::set<int> longer = range(1000, 1028);
    // With 29 ids the list stands at 145 characters, so it is still open and takes 100000 although
    // that carries it to 152 with its comma. The limit is therefore tested after an id is added,
    // not before, and a clause may run slightly past 150. Then 100001 has to open a new clause.
    longer.insert(100000);
    longer.insert(100001);
    EXPECT_EQ(RozrachIdClauses(longer),
              (QStringList{QStringLiteral("(id in (") + clauseOf(1000, 1028) + QStringLiteral(",100000)) "),
                           QStringLiteral(" or (id in (100001)) ")}));
    // With no ids there is no clause at all, rather than one with an empty list.
    EXPECT_TRUE(RozrachIdClauses({}).isEmpty());

    // Five clauses to a query: the sixth opens the next query.
    const QStringList seven = RozrachIdClauses(range(1000, 1000 + 30 * 6));
    // The range includes both ends, so it holds 181 ids: six full clauses of 30 and a seventh with
    // only 1180.
    ASSERT_EQ(seven.size(), 7);
    for (int i = 0; i < seven.size(); ++i) {
        SCOPED_TRACE(i);
        // Indexes 0 and 5 begin a query and so carry no " or "; a leading " or " there would make
        // the condition invalid SQL.
        EXPECT_TRUE(
            seven[i].startsWith(i % 5 == 0 ? QStringLiteral("(id in (") : QStringLiteral(" or (id in (")));
        EXPECT_TRUE(seven[i].endsWith(QStringLiteral(")) ")));
    }
}

// Loads a document whose items need more than one query and checks two sets that must stay apart:
// the items loaded, which include the partners they are settled with, and the items shown, which
// are the document's own.
TEST_F(DokumentWorkingSetTest, ADocumentWithManyItemsLoadsThemAllAndShowsItsOwn)
{
    const int dok = addDokument();
    const int other = addDokument(QStringLiteral("RK"));
    const int n = 320; // ids of 1 to 4 digits: eight clauses, two queries
    std::set<int> own, partners;
    {
        // SQLite commits each statement by itself when no transaction is open, which would make
        // these hundreds of inserts slow.
        db::Transaction tx(rok());
        for (int i = 0; i < n; ++i) {
            // The first five items have 3 of their 10 settled, which leaves 7 open; the rest are
            // fully open. The stored open amounts must agree with the allocations added below,
            // since the test ends by checking them in the working set.
            const int item = addRozrach(QStringLiteral("W"), QStringLiteral("201"), 10, i < 5 ? 7 : 10);
            addZapis(dok, QStringLiteral("201"), QStringLiteral("700"), 10, 0, item);
            own.insert(item);
            if (i < 5) { // settled with a payable of the other document
                // The partner is a payable of 3 that is settled in full, so its open amount is 0.
                // It hangs on a posting of the other document and can enter this working set only
                // through the allocation.
                const int p = addRozrach(QStringLiteral("M"), QStringLiteral("202"), 3, 0);
                addZapis(other, QStringLiteral("131"), QStringLiteral("202"), 3, 0, p);
                addRozrPoz(item, p, 3);
                partners.insert(p);
            }
        }
        addRozrach(QStringLiteral("W"), QStringLiteral("201"), 99, 99); // nobody's: not loaded
        const int vat = addVat(dok);
        addVatPoz(vat, 100, 23);
        addVatPoz(vat, 200, 46);
        // The other document's entry and rate row are there to be left out: the counts below
        // expect one entry and two rate rows.
        addVatPoz(addVat(other), 1, 0.23);
        tx.commit();
    }
    // More than five clauses means a second query. If the batch limits grew, the test would stop
    // here instead of passing without having tried the second batch.
    ASSERT_GT(RozrachIdClauses(own).size(), 5);

    openDokument(dok);
    // The expected load is 320 own items plus 5 partners, 325 in all. The same set has to be found
    // in RozrachDok, while the visible items remain the 320.
    std::set<int> all = own;
    all.insert(partners.begin(), partners.end());
    std::set<int> loaded;
    for (const auto& entry : items())
        loaded.insert(entry.first);
    EXPECT_EQ(loaded, all);
    EXPECT_EQ(DokumentIds().RozrachDok, all);
    EXPECT_EQ(shownItems(), own);
    EXPECT_EQ(DMDok->awcZapis.recordCount(), n);
    EXPECT_EQ(DMDok->aZapisy.size(), n);
    EXPECT_EQ(DMDok->awcRozrPoz.recordCount(), 5);
    EXPECT_EQ(DMDok->mdVAT.recordCount(), 1);
    EXPECT_EQ(DMDok->awcVAT.recordCount(), 1);
    EXPECT_EQ(DMDok->awcVATPoz.recordCount(), 2);
    EXPECT_EQ(DokumentIds().VatDok.size(), 1u);
    expectOpenAmountsInWorkingSet();
}

// Uses -1 as the id of a document that does not exist yet. The header load then reports false, but
// it still leaves the dataset open with its fields, so that a new row can be appended to it.
TEST_F(DokumentWorkingSetTest, ANewDocumentStartsEmptyAndTheLoadReportsItsSteps)
{
    QStringList shown;
    // The hooks are shared by the whole process and these lambdas hold a reference to the local
    // list, so they must be replaced before the test returns.
    services::documentProgress().start = [&](const QString& caption, int steps) {
        shown << caption + QStringLiteral(" /") + QString::number(steps);
    };
    services::documentProgress().step = [&](const QString& text) { shown << text; };
    services::documentProgress().finish = [&] { shown << QStringLiteral("koniec"); };

    EXPECT_FALSE(LoadDokumentHeader(-1, true));
    EXPECT_TRUE(DMDok->awcDok.isActive());
    EXPECT_TRUE(DMDok->awcDok.findField(QStringLiteral("NUMERDOW")));
    // The last argument turns progress reporting on: with false the hooks stay silent, with true
    // the same load announces five steps, names each of them and then finishes.
    LoadDokument(-1, true, false);
    EXPECT_TRUE(shown.isEmpty());
    LoadDokument(-1, true, true);
    // Puts the default hooks back before anything is checked, so that no later load can call a
    // lambda whose list is gone.
    services::documentProgress() = services::DocumentProgress();
    EXPECT_EQ(
        shown,
        (QStringList{QStringLiteral("Otwieranie dokumentu. /5"), QStringLiteral("Przygotowanie zapisów..."),
                     QStringLiteral("Przygotowanie rozliczeń rozrachunków..."),
                     QStringLiteral("Przygotowanie rozrachunków... (może zająć chwilkę)"),
                     QStringLiteral("Przygotowanie rejestru VAT..."),
                     QStringLiteral("Przygotowanie pozycji rejestru VAT..."), QStringLiteral("koniec")}));
    for (db::Dataset* ds :
         std::initializer_list<db::Dataset*>{&DMDok->awcZapis, &DMDok->awcRozrPoz, &DMDok->mdRozrach,
                                             &DMDok->mdVAT, &DMDok->awcVAT, &DMDok->awcVATPoz}) {
        // Open and empty are separate demands: a closed dataset could not take the first row of
        // the new document.
        EXPECT_TRUE(ds->isActive()) << ds->name().toStdString();
        EXPECT_TRUE(ds->isEmpty()) << ds->name().toStdString();
    }
}

// Makes the save fail at the first, a middle and the last of its writes, and each time checks
// three things: the tables hold nothing of the document, the working set is unchanged, and a
// second save of that same working set succeeds.
TEST_F(DokumentWorkingSetTest, AFailedSaveLeavesNothingAndTheSameWorkingSetSavesLater)
{
    const int other = addDokument(QStringLiteral("RK"));
    const int partner = addRozrach(QStringLiteral("M"), QStringLiteral("201"), 500, 500);
    addZapis(other, QStringLiteral("131"), QStringLiteral("201"), 500, 0, partner);

    // Twelve writes: header, three postings, three new items, the partner, the
    // allocation, the VAT entry and its two rate rows.
    for (int failing : {1, 6, 12}) {
        SCOPED_TRACE(failing);
        const int dok = newDokument();
        const int a = post(QStringLiteral("201"), QStringLiteral("700"), 100);
        post(QStringLiteral("202"), QStringLiteral("700"), 40);
        post(QStringLiteral("131"), QStringLiteral("201"), 25);
        // The partner belongs to another document, so it has to be brought into the working set
        // before the allocation can take 60 from its open amount. Its stored row stays at 500
        // until a save succeeds.
        copyItemIn(partner);
        allocate(idRozrOf(a), partner, 60);
        addVatInWorkingSet();
        // Brings the visible set up to date before the snapshot; otherwise the comparison after
        // the failed save would start from a stale list.
        RefreshRozrachVisible();
        const auto itemsBefore = items();
        const std::set<int> shownBefore = shownItems();
        // The change counts are the writes still pending. If a failed save cleared them, the
        // repeated save would skip those rows and yet report success. Items and the VAT entry are
        // compared by content and by row count instead.
        const int changes[] = {DMDok->awcDok.changeCount(), DMDok->awcZapis.changeCount(),
                               DMDok->awcRozrPoz.changeCount(), DMDok->awcVATPoz.changeCount()};

        db::testing::failNthWrite(failing);
        // The failed save reports its error in a message box, which must be expected before the
        // call that raises it.
        expectBox();
        EXPECT_FALSE(SaveDokumentRozrach());
        // Zero disarms the injected failure, so the repeated save below runs without one.
        db::testing::failNthWrite(0);
        EXPECT_EQ(lastMessage(), QStringLiteral("Próba zapisania dokumentu księgowego nie powiodła się.\r\n"
                                                "Kod błędu:\"Symulowany błąd zapisu\""));
        EXPECT_EQ(rows(QStringLiteral("R00006QZ"), QStringLiteral("ID = ?"), {dok}), 0);
        EXPECT_EQ(rows(QStringLiteral("R00032QZ"), QStringLiteral("IDDOK = ?"), {dok}), 0);
        EXPECT_EQ(rows(QStringLiteral("R00020QZ")), 1); // the partner alone
        EXPECT_EQ(rows(QStringLiteral("R00021QZ")), 0);
        EXPECT_EQ(rows(QStringLiteral("R00030QZ")), 0);
        EXPECT_EQ(rows(QStringLiteral("R00031QZ")), 0);
        // The allocation has already lowered the partner in memory, so a stored 440 here would
        // mean that part of the failed save had stayed behind.
        EXPECT_EQ(amount(QStringLiteral("select KWOTAROZL from R00020QZ where ID = ?"), {partner}), 500);

        // The working set is as it was.
        const int changesAfter[] = {DMDok->awcDok.changeCount(), DMDok->awcZapis.changeCount(),
                                    DMDok->awcRozrPoz.changeCount(), DMDok->awcVATPoz.changeCount()};
        EXPECT_TRUE(std::equal(std::begin(changes), std::end(changes), std::begin(changesAfter)));
        const auto itemsAfter = items();
        ASSERT_EQ(itemsAfter.size(), itemsBefore.size());
        for (const auto& [id, i] : itemsBefore)
            EXPECT_EQ(itemsAfter.at(id).kwotaRozl, i.kwotaRozl) << id;
        EXPECT_EQ(shownItems(), shownBefore);
        EXPECT_EQ(DMDok->mdVAT.recordCount(), 1);

        // Nothing is entered again between the two saves; success here shows that the pending
        // changes survived the failure.
        ASSERT_TRUE(SaveDokumentRozrach());
        EXPECT_EQ(rows(QStringLiteral("R00006QZ"), QStringLiteral("ID = ?"), {dok}), 1);
        EXPECT_EQ(rows(QStringLiteral("R00032QZ"), QStringLiteral("IDDOK = ?"), {dok}), 3);
        // The three new items and the partner.
        EXPECT_EQ(rows(QStringLiteral("R00020QZ")), 4);
        EXPECT_EQ(rows(QStringLiteral("R00021QZ")), 1);
        EXPECT_EQ(rows(QStringLiteral("R00030QZ"), QStringLiteral("IDDOK = ?"), {dok}), 1);
        EXPECT_EQ(rows(QStringLiteral("R00031QZ")), 2);
        // 500 less the 60 allocated.
        EXPECT_EQ(amount(QStringLiteral("select KWOTAROZL from R00020QZ where ID = ?"), {partner}), 440);
        expectOpenAmountsInTables();

        // Back to the stored rows of the partner and nothing else, for the next case.
        ClearDokumentWorkingSet();
        // Several counts above run over whole tables without a filter, so rows left from one case
        // would break the next. The other document, its posting and the partner are kept, and the
        // partner's open amount goes from 440 back to 500.
        exec(rok(), QStringLiteral("delete from R00006QZ where ID <> ?"), {other});
        for (const char* table : {"R00030QZ", "R00031QZ", "R00021QZ"})
            exec(rok(), QStringLiteral("delete from %1").arg(QLatin1String(table)));
        exec(rok(), QStringLiteral("delete from R00032QZ where IDDOK = ?"), {dok});
        exec(rok(), QStringLiteral("delete from R00020QZ where ID <> ?"), {partner});
        exec(rok(), QStringLiteral("update R00020QZ set KWOTAROZL = 500 where ID = ?"), {partner});
    }
}

// Removes one item outright and another by taking its amount away, then checks that the save
// deletes those two and leaves the postings, the settlement partner and an unrelated item in
// place.
TEST_F(DokumentWorkingSetTest, SavingAnEditedDocumentDeletesOnlyTheItemsItLoadedAndDropped)
{
    const int other = addDokument(QStringLiteral("RK"));
    // Stored with nothing open because the allocation of 50 to y covers it completely. Once y
    // goes, the full 50 must be open again.
    const int partner = addRozrach(QStringLiteral("M"), QStringLiteral("201"), 50, 0);
    addZapis(other, QStringLiteral("131"), QStringLiteral("201"), 50, 0, partner);
    const int stranger = addRozrach(QStringLiteral("W"), QStringLiteral("202"), 70, 70);
    const int dok = addDokument();
    const int x = addRozrach(QStringLiteral("W"), QStringLiteral("201"), 100, 100);
    const int zx = addZapis(dok, QStringLiteral("201"), QStringLiteral("700"), 100, 0, x);
    const int y = addRozrach(QStringLiteral("W"), QStringLiteral("201"), 50, 0);
    const int zy = addZapis(dok, QStringLiteral("201"), QStringLiteral("700"), 50, 0, y);
    addRozrPoz(y, partner, 50);
    addVatPoz(addVat(dok), 100, 23);

    openDokument(dok);
    QString message;
    ASSERT_TRUE(DeleteRozrach(x, &DMDok->awcZapis, DMDok->mdRozrach, dok, message, DMDok->awcRozrPoz));
    // The posting is the whole of y: 50 less 50 leaves nothing, so the item goes together with its
    // allocation, and the partner gets its 50 back.
    SubtractDekretFromRozrach(zy, DMDok->awcZapis, DMDok->mdRozrach, DMDok->awcRozrPoz, 50, 0);
    DMDok->mdVAT.first();
    DMDok->mdVAT.remove();
    // An id named for writing that the load never read is not the document's to delete.
    DokumentIds().RozrachDok.insert(stranger);
    // A header change goes into the same save, to show that edits and deletions are written
    // together.
    DMDok->awcDok.edit();
    DMDok->awcDok.fieldByName(QStringLiteral("NUMERDOW")).setAsString(QStringLiteral("FA/zmieniona"));
    DMDok->awcDok.post();

    ASSERT_TRUE(SaveDokumentRozrach());
    EXPECT_EQ(rows(QStringLiteral("R00020QZ"), QStringLiteral("ID in (?, ?)"), {x, y}), 0);
    EXPECT_EQ(rows(QStringLiteral("R00020QZ"), QStringLiteral("ID in (?, ?)"), {partner, stranger}), 2);
    EXPECT_EQ(amount(QStringLiteral("select KWOTAROZL from R00020QZ where ID = ?"), {partner}), 50);
    EXPECT_EQ(rows(QStringLiteral("R00021QZ")), 0);
    // The postings outlive their items: both rows remain and only their link to an item is
    // emptied.
    EXPECT_EQ(rows(QStringLiteral("R00032QZ"), QStringLiteral("ID in (?, ?) and IDROZR is null"), {zx, zy}),
              2);
    EXPECT_EQ(rows(QStringLiteral("R00030QZ")), 0);
    EXPECT_EQ(value(rok(), QStringLiteral("select NUMERDOW from R00006QZ where ID = ?"), {dok}).toString(),
              QStringLiteral("FA/zmieniona"));
    expectOpenAmountsInTables();
}

// Leaves both an added posting and a changed header unsaved, so that the final checks can tell
// discarding from writing.
TEST_F(DokumentWorkingSetTest, ClosingTheEditorEmptiesTheWorkingSetWithoutWritingIt)
{
    const int dok = addDokument();
    const int x = addRozrach(QStringLiteral("W"), QStringLiteral("201"), 100, 100);
    addZapis(dok, QStringLiteral("201"), QStringLiteral("700"), 100, 0, x);
    openDokument(dok);
    post(QStringLiteral("201"), QStringLiteral("700"), 10);
    DMDok->awcDok.edit();
    DMDok->awcDok.fieldByName(QStringLiteral("NUMERDOW")).setAsString(QStringLiteral("nie zapisany"));
    DMDok->awcDok.post();

    ClearDokumentWorkingSet();
    // The datasets are closed, not merely emptied, and the id sets are cleared with them. Ids left
    // over from this document could otherwise be taken for those of the next one opened.
    EXPECT_FALSE(DMDok->awcDok.isActive());
    EXPECT_FALSE(DMDok->awcZapis.isActive());
    EXPECT_FALSE(DMDok->mdRozrach.isActive());
    EXPECT_FALSE(DMDok->mdVAT.isActive());
    EXPECT_TRUE(DMDok->aZapisy.isEmpty());
    EXPECT_TRUE(DokumentIds().RozrachDok.empty());
    EXPECT_TRUE(DokumentIds().RozrachDokVisible.empty());
    // A save now has nothing to write.
    EXPECT_TRUE(SaveDokumentRozrach());
    // Only the posting stored at the start is there, and the header still has the number that
    // addDokument gave it.
    EXPECT_EQ(rows(QStringLiteral("R00032QZ")), 1);
    EXPECT_EQ(rows(QStringLiteral("R00020QZ")), 1);
    EXPECT_EQ(value(rok(), QStringLiteral("select NUMERDOW from R00006QZ where ID = ?"), {dok}).toString(),
              QStringLiteral("DOW/%1").arg(dok));
}

// Another workstation saves a large document and is killed; whatever moment
// that happens at, the year holds the whole document or nothing of it.
TEST_F(DokumentWorkingSetTest, ASaveKilledHalfWayLeavesAllOrNothing)
{
    // Large enough for the save to be stopped deep inside: 1200 postings and 1200 items, with a
    // header, a VAT entry and two rate rows, make 2404 rows.
    constexpr int n = 1200;
    const QString folder = RokDataPath;
    for (const bool insideTheWrite : {true, false}) {
        SCOPED_TRACE(insideTheWrite ? "killed inside the write" : "killed after the commit");
        // The ids are reserved in the parent, so that after the kill it knows which rows to look
        // for without hearing anything from the child. Each round reserves its own.
        const int dok = reserveIds(3, 1);
        const int firstZapis = reserveIds(4, n);
        const int firstItem = reserveIds(5, n);
        const int vat = reserveIds(6, 1);
        const int firstPoz = reserveIds(9, 2);
        // Owned by the parent, which removes it at the end of the round; a killed child runs no
        // destructors and would leave it behind.
        QTemporaryDir privateDir;
        ASSERT_TRUE(privateDir.isValid());
        const QString priv = privateDir.path();

        // State for the SQLite hook. The hook is a plain C callback that cannot capture, so it
        // receives a pointer to this struct, which must outlive the save.
        struct Pause
        {
            ChildProcess* self = nullptr;
            int writes = 0;
            int stopAt = 0;
        };
        ChildProcess child([&](ChildProcess& self) {
            services::ui().showWaitCursor = nullptr; // no cursor of the parent's display here
            // A SQLite connection must not be carried over into a child process, so the child
            // opens one of its own on the same year folder.
            TDM own;                                 // this workstation's own data module and connection
            own.Open(folder, priv);
            // A small page cache sends changed pages to the file before the commit.
            own.dbFirmRok.connection().exec(QStringLiteral("PRAGMA cache_size = 8"));
            // Loading with -1 opens the datasets empty, ready for the rows appended below.
            LoadDokumentHeader(-1, true);
            LoadDokument(-1, true, false);
            DMDok->awcDok.append();
            DMDok->awcDok.fieldByName(QStringLiteral("ID")).setAsInt(dok);
            DMDok->awcDok.fieldByName(QStringLiteral("SYMBOL")).setAsString(QStringLiteral("FV"));
            DMDok->awcDok.fieldByName(QStringLiteral("NUMER")).setAsString(QStringLiteral("FV/duży"));
            DMDok->awcDok.fieldByName(QStringLiteral("ZAKS")).setAsString(QStringLiteral("N"));
            DMDok->awcDok.post();
            // Filler that makes each row longer, so that the save changes more pages than the
            // small cache can hold.
            const QString opis(40, QLatin1Char('x'));
            for (int i = 0; i < n; ++i) {
                DMDok->awcZapis.append();
                DMDok->awcZapis.fieldByName(QStringLiteral("ID")).setAsInt(firstZapis + i);
                DMDok->awcZapis.fieldByName(QStringLiteral("IDDOK")).setAsInt(dok);
                DMDok->awcZapis.fieldByName(QStringLiteral("KONTOWN")).setAsString(QStringLiteral("201"));
                DMDok->awcZapis.fieldByName(QStringLiteral("KONTOMA")).setAsString(QStringLiteral("700"));
                DMDok->awcZapis.fieldByName(QStringLiteral("KWOTA")).setAsDouble(i + 1);
                DMDok->awcZapis.fieldByName(QStringLiteral("OPIS")).setAsString(opis);
                // Posting i points to item i, and both carry the amount i + 1, which is still
                // fully open. No allocations are needed to keep the amounts consistent.
                DMDok->awcZapis.fieldByName(QStringLiteral("IDROZR")).setAsInt(firstItem + i);
                DMDok->awcZapis.post();
                DMDok->mdRozrach.append();
                DMDok->mdRozrach.fieldByName(QStringLiteral("ID")).setAsInt(firstItem + i);
                DMDok->mdRozrach.fieldByName(QStringLiteral("STRONA")).setAsString(QStringLiteral("W"));
                DMDok->mdRozrach.fieldByName(QStringLiteral("KONTO")).setAsString(QStringLiteral("201"));
                DMDok->mdRozrach.fieldByName(QStringLiteral("KWOTA")).setAsDouble(i + 1);
                DMDok->mdRozrach.fieldByName(QStringLiteral("KWOTAROZL")).setAsDouble(i + 1);
                DMDok->mdRozrach.fieldByName(QStringLiteral("OPIS")).setAsString(opis);
                DMDok->mdRozrach.post();
            }
            DMDok->mdVAT.append();
            DMDok->mdVAT.fieldByName(QStringLiteral("ID")).setAsInt(vat);
            DMDok->mdVAT.fieldByName(QStringLiteral("IDDOK")).setAsInt(dok);
            DMDok->mdVAT.post();
            for (int i = 0; i < 2; ++i) {
                DMDok->awcVATPoz.append();
                DMDok->awcVATPoz.fieldByName(QStringLiteral("ID")).setAsInt(firstPoz + i);
                DMDok->awcVATPoz.fieldByName(QStringLiteral("IDVATREJ")).setAsInt(vat);
                DMDok->awcVATPoz.post();
            }
            // Stops at row 1800 of 2404. The header and the 1200 postings take the first 1201
            // writes, so the stop falls about halfway through the items.
            Pause pause{&self, 0, n + n / 2}; // among the items
            if (insideTheWrite) {
                // Halfway through the rows the workstation stops, its transaction open.
                sqlite3_update_hook(
                    own.dbFirmRok.connection().handle(),
                    [](void* p, int, const char*, const char*, sqlite3_int64) {
                        // SQLite calls this for every row changed on the connection, from within
                        // the running statement, so the transaction cannot have been committed
                        // yet. The child signals that it has arrived and then blocks, because the
                        // parent sends a kill instead of a go.
                        auto* state = static_cast<Pause*>(p);
                        if (++state->writes == state->stopAt) {
                            state->self->ready();
                            state->self->awaitGo(); // killed here
                        }
                    },
                    &pause);
            }
            // A failed save leaves before ready() is called, so the child never claims to have
            // reached the commit.
            if (!SaveDokumentRozrach()) return 1;
            // The save has returned, so the commit is done, but the connection is still open: the
            // kill comes before any orderly close.
            self.ready();
            self.awaitGo(); // killed here
            return 0;
        });
        // Waiting for the signal fixes the moment of the kill at the chosen point rather than
        // leaving it to timing.
        ASSERT_TRUE(child.awaitReady());
        child.kill();
        // The negative signal number shows that the child was really killed and did not end by
        // itself earlier.
        EXPECT_EQ(child.wait(), -SIGKILL);

        // Serves as a factor for the counts below: 0 times 1200 is no row at all, 1 times 1200 is
        // every row. A number in between would be a half-saved document.
        const qint64 expected = insideTheWrite ? 0 : 1;
        auto year = rokLocation(1, QStringLiteral("2024")); // the year still opens
        // The same counts are made on the parent's existing connection and on one opened after the
        // kill, which has to find the same state in the file.
        for (db::Database* d : {&rok(), year.get()}) {
            EXPECT_EQ(count(*d, QStringLiteral("select count(*) from R00006QZ where ID = ?"), {dok}),
                      expected);
            EXPECT_EQ(count(*d, QStringLiteral("select count(*) from R00032QZ where IDDOK = ?"), {dok}),
                      expected * n);
            EXPECT_EQ(count(*d, QStringLiteral("select count(*) from R00020QZ where ID >= ?"), {firstItem}),
                      expected * n);
            EXPECT_EQ(count(*d, QStringLiteral("select count(*) from R00030QZ where IDDOK = ?"), {dok}),
                      expected);
            EXPECT_EQ(count(*d, QStringLiteral("select count(*) from R00031QZ where IDVATREJ = ?"), {vat}),
                      expected * 2);
        }
        // SQLite answers with a single row "ok" when it finds no damage, so the first row is
        // enough.
        db::Statement check(year->connection(), QStringLiteral("PRAGMA integrity_check"));
        ASSERT_TRUE(check.step());
        EXPECT_EQ(check.text(0), QStringLiteral("ok"));
        if (!insideTheWrite) {
            // Goes through the editor's own load as well, where the 1200 items have to come back
            // through many batches of ids.
            openDokument(dok);
            EXPECT_EQ(DMDok->awcZapis.recordCount(), n);
            EXPECT_EQ(items().size(), size_t(n));
        }
    }
}

} // namespace
