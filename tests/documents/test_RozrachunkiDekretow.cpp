// Settlement items fed by postings: which item a posting opens or grows, what
// taking a posting off does to its item and the item's allocations, and when an
// item may be deleted. Every case ends with open amounts that equal the amounts
// less the allocations.
#include "WorkingSetFixture.h"
#include "documents/DMDokumenty.h"

using namespace zotest;

namespace {

class RozrachunkiDekretowTest : public WorkingSetTest
{
protected:
    // A stored document whose posting feeds a receivable of `kwota`, and a partner
    // payable of another document settled against it by `allocated`.
    struct Settled
    {
        // These are row ids, not amounts. The allocation row joins item with partner, and zapis is
        // the posting that feeds item.
        int dok, zapis, item, partner, allocation;
    };
    // The open amounts are handed in already reduced by the allocation, so the rows agree from the
    // start. With (100, 60) the item gets 100 with 40 open, and the partner 60 with 0 open. A
    // changed allocation must change both figures, or the open-amount checks in the cases fail.
    Settled settledDocument(double kwota, double allocated)
    {
        Settled s{};
        const int other = addDokument(QStringLiteral("RK"));
        // Here and for the main document, the item is inserted before its posting because addZapis
        // takes the item's id as its last argument. The partner hangs on a document of its own,
        // which is what lets a case tell loaded items from shown ones.
        s.partner = addRozrach(QStringLiteral("M"), QStringLiteral("201"), allocated, 0);
        addZapis(other, QStringLiteral("131"), QStringLiteral("201"), allocated, 0, s.partner);
        s.dok = addDokument();
        s.item = addRozrach(QStringLiteral("W"), QStringLiteral("201"), kwota, kwota - allocated);
        s.zapis = addZapis(s.dok, QStringLiteral("201"), QStringLiteral("700"), kwota, 0, s.item);
        s.allocation = addRozrPoz(s.item, s.partner, allocated);
        return s;
    }
};

// Account 201 is the settlement account in these rows. Standing on the debit side it gives W and
// on the credit side M, and a negative amount turns the side round. The item then holds the amount
// without its sign: -200 on the debit side becomes an M item of 200 with 200 open.
TEST_F(RozrachunkiDekretowTest, APostingOpensAnItemOnTheSideItsSignGives)
{
    const struct
    {
        const char* wn;
        const char* ma;
        double kwota;
        const char* strona;
    } cases[] = {
        {"201", "700", 100.00, "W"},
        {"201", "700", -200.00, "M"}, // a reversal on the debit side is a payable
        {"700", "201", 150.00, "M"},
        {"700", "201", -50.00, "W"},
    };
    for (const auto& c : cases) {
        // The four amounts differ, so the amount alone tells which row failed.
        SCOPED_TRACE(c.kwota);
        const int dok = newDokument(QStringLiteral("FV"), QDate(2024, 3, 10));
        const QString opis = QStringLiteral("Faktura sprzedaży towarów nr 1234567890"); // 40 characters
        const int zapis = post(QString::fromLatin1(c.wn), QString::fromLatin1(c.ma), c.kwota, 0, {}, opis);
        const int id = idRozrOf(zapis);
        ASSERT_NE(id, 0);
        const auto i = item(id);
        ASSERT_TRUE(i);
        EXPECT_EQ(i->strona, QString::fromLatin1(c.strona));
        EXPECT_EQ(i->kwota, std::abs(c.kwota));
        EXPECT_EQ(i->kwotaRozl, std::abs(c.kwota));
        EXPECT_EQ(i->kwotaWal, 0);
        EXPECT_EQ(i->konto, QStringLiteral("201"));
        EXPECT_EQ(i->platnosc, QDate(2024, 3, 10)); // no payment date: the voucher's date
        EXPECT_EQ(i->numerDow, QStringLiteral("FA/%1").arg(dok));
        // The item keeps the first 30 characters of the posting's description. The text must stay
        // longer than that, or the cut is no longer tested.
        EXPECT_EQ(i->opis, opis.left(30));
        // Empties the working set so that the item of this row is not carried into the next one.
        ClearDokumentWorkingSet();
    }
}

TEST_F(RozrachunkiDekretowTest, APaymentDateGivenIsTheItemsAndOtherAccountsOpenNoItem)
{
    newDokument();
    const int withDate = post(QStringLiteral("201"), QStringLiteral("700"), 80, 0, QDate(2024, 5, 31));
    EXPECT_EQ(existingItem(idRozrOf(withDate)).platnosc, QDate(2024, 5, 31));

    const int plain = post(QStringLiteral("131"), QStringLiteral("700"), 80);
    // An idRozrOf of 0 means the posting is linked to no item.
    EXPECT_EQ(idRozrOf(plain), 0);
    // An account that is missing, or no longer a settlement account, opens nothing.
    for (const char* konto : {"999", "131"}) {
        // The update below gets the postings dataset but no posting id, so the cursor has to stand
        // on the posting that is meant.
        DMDok->awcZapis.locate(QStringLiteral("ID"), plain);
        UpdateRozrachFromDekret(dokId(), DMDok->awcZapis, DMDok->mdRozrach, nullptr, DMDok->awcDok,
                                QString::fromLatin1(konto), QStringLiteral("W"), true, {});
        EXPECT_EQ(idRozrOf(plain), 0) << konto;
    }
    // The one item is that of withDate. Counting the items as well as reading the link catches an
    // item that was opened but not linked to its posting.
    EXPECT_EQ(items().size(), 1u);
}

// The first row meets every condition for joining. The later rows each change one thing against
// it, so a wrong count points at one condition. Joined, 100 and 50 give one item of 150, open in
// full; otherwise each posting has an item of its own.
TEST_F(RozrachunkiDekretowTest, TwoInvoicesMergeOnlyWhenEverythingAllows)
{
    const QDate day(2024, 4, 30);
    const struct
    {
        const char* name;
        const char* rozsklej;  // year parameter; "" missing
        const char* sklejRozr; // the symbol's flag; "" empty
        bool merge;            // the caller's flag
        QDate secondDay;
        // The first posting has 0 in currency, so a non-zero value here makes the two postings
        // differ in that respect.
        double secondWal;
        // Swaps the accounts of the second posting, which puts 201 on the credit side and so asks
        // for an M item beside the W one.
        bool secondOnCredit;
        size_t items;
    } cases[] = {
        {"merged", "T", "T", true, day, 0, false, 1},
        {"symbol flag empty counts as T", "T", "", true, day, 0, false, 1},
        {"another payment day", "T", "T", true, day.addDays(1), 0, false, 2},
        {"one in currency", "T", "T", true, day, 12.5, false, 2},
        {"the other side", "T", "T", true, day, 0, true, 2},
        {"parameter missing", "", "T", true, day, 0, false, 2},
        {"symbol does not join", "T", "N", true, day, 0, false, 2},
        {"caller does not merge", "T", "T", false, day, 0, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The year's tables keep what the previous row wrote. Both the parameter and the symbol's
        // flag are therefore set again in every pass, even when the value is the usual one.
        if (*c.rozsklej)
            setRokParam(QStringLiteral("ROZSKLEJ"), QString::fromLatin1(c.rozsklej));
        else
            exec(rok(), QStringLiteral("delete from R00017QZ where PARNAME = 'ROZSKLEJ'"));
        dm().tblParams.close(); // read again
        // The nullif turns the empty text into NULL, so the row with the empty flag tests a NULL
        // column and not an empty string.
        exec(rok(), QStringLiteral("update R00027QZ set SKLEJ_ROZR = nullif(?, '') where SYMBOL = 'FV'"),
             {QString::fromLatin1(c.sklejRozr)});
        newDokument();
        const int first = post(QStringLiteral("201"), QStringLiteral("700"), 100, 0, day);
        const int second =
            c.secondOnCredit
                ? post(QStringLiteral("700"), QStringLiteral("201"), 50, 0, c.secondDay, {}, c.merge)
                : post(QStringLiteral("201"), QStringLiteral("700"), 50, c.secondWal, c.secondDay,
                       QStringLiteral("Faktura"), c.merge);
        EXPECT_EQ(items().size(), c.items);
        if (c.items == 1) {
            EXPECT_EQ(idRozrOf(first), idRozrOf(second));
            const RozrachItem merged = existingItem(idRozrOf(first));
            EXPECT_EQ(merged.kwota, 150);
            EXPECT_EQ(merged.kwotaRozl, 150);
        } else {
            EXPECT_NE(idRozrOf(first), idRozrOf(second));
        }
        expectOpenAmountsInWorkingSet();
        ClearDokumentWorkingSet();
    }
}

// The amount taken off equals the item's whole amount, so 100 - 100 leaves nothing and the item
// goes. Its allocation of 60 goes with it, and the partner's open amount rises from 0 back to 60.
// The posting itself stays, without a link.
TEST_F(RozrachunkiDekretowTest, SubtractingTheWholePostingDeletesTheItemAndReturnsItsAllocations)
{
    const Settled s = settledDocument(100, 60);
    openDokument(s.dok);
    EXPECT_EQ(shownItems(), std::set<int>{s.item}); // the partner is loaded, not shown
    expectOpenAmountsInWorkingSet();

    // The amount to take off comes from the caller and need not be the posting's whole amount, as
    // the next case shows.
    SubtractDekretFromRozrach(s.zapis, DMDok->awcZapis, DMDok->mdRozrach, DMDok->awcRozrPoz, 100, 0);
    EXPECT_FALSE(item(s.item));
    EXPECT_FALSE(hasAllocation(s.allocation));
    EXPECT_EQ(existingItem(s.partner).kwotaRozl, 60); // open again
    EXPECT_EQ(idRozrOf(s.zapis), 0);
    expectOpenAmountsInWorkingSet();

    // Up to here the checks read the working set; those after the save read the year's tables. The
    // partner must be written too, although it belongs to another document, or its table row would
    // still say 0 open with no allocation left.
    ASSERT_TRUE(SaveDokumentRozrach());
    EXPECT_EQ(rows(QStringLiteral("R00020QZ"), QStringLiteral("ID = ?"), {s.item}), 0);
    EXPECT_EQ(rows(QStringLiteral("R00021QZ")), 0);
    EXPECT_EQ(amount(QStringLiteral("select KWOTAROZL from R00020QZ where ID = ?"), {s.partner}), 60);
    expectOpenAmountsInTables();
}

TEST_F(RozrachunkiDekretowTest, SubtractingPartOfAnItemKeepsItAndItsAllocations)
{
    const Settled s = settledDocument(100, 60);
    openDokument(s.dok);
    // The sign of the amount does not count here: -70 taken off 100 leaves 30, not 170. The
    // allocation of 60 is kept, so the open amount becomes 30 - 60 = -30, and the rule that open
    // equals amount less allocations still holds.
    SubtractDekretFromRozrach(s.zapis, DMDok->awcZapis, DMDok->mdRozrach, DMDok->awcRozrPoz, -70, 0);
    const auto i = item(s.item);
    ASSERT_TRUE(i);
    EXPECT_EQ(i->kwota, 30);
    EXPECT_EQ(i->kwotaRozl, -30); // settled beyond its amount: the editor refuses to save that
    EXPECT_TRUE(hasAllocation(s.allocation));
    expectOpenAmountsInWorkingSet();
}

TEST_F(RozrachunkiDekretowTest, SubtractingSaysWhenThePostingOrItsItemIsMissing)
{
    const Settled s = settledDocument(100, 60);
    openDokument(s.dok);
    // The expected box is announced before the call that raises it; lastMessage then gives its
    // text.
    expectBox();
    SubtractDekretFromRozrach(987654, DMDok->awcZapis, DMDok->mdRozrach, DMDok->awcRozrPoz, 100, 0);
    EXPECT_EQ(lastMessage(), QStringLiteral("Nie znaleziono dekretu!"));

    // The item is not among the working set's items.
    DMDok->mdRozrach.setFiltered(false);
    ASSERT_TRUE(DMDok->mdRozrach.locate(QStringLiteral("ID"), s.item));
    // Removes the row from the in-memory items alone. The posting still carries the item's id,
    // which is the state the second message reports. The filter is off for the removal and put
    // back before the call, so the routine meets the dataset as it usually stands.
    DMDok->mdRozrach.remove();
    DMDok->mdRozrach.setFiltered(true);
    expectBox();
    SubtractDekretFromRozrach(s.zapis, DMDok->awcZapis, DMDok->mdRozrach, DMDok->awcRozrPoz, 100, 0);
    EXPECT_EQ(lastMessage(), QStringLiteral("Nie znaleziono rozrachunku!"));
    EXPECT_EQ(idRozrOf(s.zapis), s.item); // nothing changed
    EXPECT_TRUE(hasAllocation(s.allocation));
}

TEST_F(RozrachunkiDekretowTest, AnExchangeDifferencePostingOfAnotherDocumentKeepsTheItem)
{
    const Settled s = settledDocument(100, 60);
    const int other = addDokument(QStringLiteral("RK"));
    // The exchange-difference posting sits in a document other than the one that will be opened,
    // and that alone decides the refusal. The case further down with the posting in the same
    // document deletes it.
    const int roznica = addZapis(other, QStringLiteral("201"), QStringLiteral("700"), 2);
    // The allocation gets type R and the id of that posting. This has to happen in the tables
    // before openDokument, which loads the working set from them.
    exec(rok(), QStringLiteral("update R00021QZ set IDDEK = ?, TYP = 'R' where ID = ?"),
         {roznica, s.allocation});
    openDokument(s.dok);
    // A copy of the items from before the refused calls, compared at the end to show that no open
    // amount moved.
    const auto before = items();

    const QString reason = QStringLiteral("Pozycja rozrachunku nie może być usunięta, gdyż jest powiązana z "
                                          "automatycznym dekretem różnic kursowych z innego dokumentu.");
    QString message;
    EXPECT_FALSE(
        CanDeleteRozrach(s.item, &DMDok->awcZapis, DMDok->mdRozrach, DMDok->awcRozrPoz, s.dok, message));
    EXPECT_EQ(message, reason);
    // Outside any document no exchange-difference posting belongs to the caller.
    message.clear();
    EXPECT_FALSE(CanDeleteRozrach(s.item, nullptr, DMDok->mdRozrach, DMDok->awcRozrPoz, -1, message));
    EXPECT_EQ(message, reason);
    // The message is an output argument. Without clearing it, the text left by the previous call
    // would satisfy the comparison even if this call wrote nothing.
    message.clear();
    // The delete applies the same rule as the check before it and gives the same text. It must
    // refuse before it changes anything, hence the checks on the allocation, the link and the open
    // amounts below.
    EXPECT_FALSE(
        DeleteRozrach(s.item, &DMDok->awcZapis, DMDok->mdRozrach, s.dok, message, DMDok->awcRozrPoz));
    EXPECT_EQ(message, reason);

    EXPECT_TRUE(hasAllocation(s.allocation));
    EXPECT_EQ(idRozrOf(s.zapis), s.item);
    const auto after = items();
    // Has to stop the test on a mismatch, because the loop below looks up every earlier id in the
    // new map.
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [id, i] : before)
        EXPECT_EQ(after.at(id).kwotaRozl, i.kwotaRozl) << id;
}

TEST_F(RozrachunkiDekretowTest, DeletingAnItemTakesItsOwnExchangeDifferencePostingWithIt)
{
    // Item X (100) settled with payable P by 95 and, through the exchange-difference
    // posting R of the same document, with R's item K by 5.
    const int other = addDokument(QStringLiteral("RK"));
    const int p = addRozrach(QStringLiteral("M"), QStringLiteral("201"), 95, 0);
    addZapis(other, QStringLiteral("131"), QStringLiteral("201"), 95, 0, p);
    const int dok = addDokument();
    const int x = addRozrach(QStringLiteral("W"), QStringLiteral("201"), 100, 0);
    const int zapis = addZapis(dok, QStringLiteral("201"), QStringLiteral("700"), 100, 0, x);
    const int k = addRozrach(QStringLiteral("M"), QStringLiteral("201"), 5, 0);
    const int roznica = addZapis(dok, QStringLiteral("750"), QStringLiteral("201"), 5, 0, k);
    // This allocation settles X with P and names the difference posting, which in turn feeds K.
    // That chain is how deleting X reaches the posting and its item. The amounts 95 and 5 add up
    // to 100, which is why X, P and K are inserted with nothing open.
    const int typR = addRozrPoz(x, p, 95, 0, roznica, QStringLiteral("R"));
    const int typA = addRozrPoz(x, k, 5, 0, 0, QStringLiteral("A"));
    openDokument(dok);
    expectOpenAmountsInWorkingSet();

    QString message;
    EXPECT_TRUE(DeleteRozrach(x, &DMDok->awcZapis, DMDok->mdRozrach, dok, message, DMDok->awcRozrPoz));
    EXPECT_TRUE(message.isEmpty());
    EXPECT_FALSE(item(x));
    EXPECT_FALSE(item(k));
    EXPECT_FALSE(hasZapis(roznica));
    EXPECT_FALSE(hasAllocation(typR));
    EXPECT_FALSE(hasAllocation(typA));
    // P belongs to another document and survives; the 95 it had settled with X is open again.
    EXPECT_EQ(existingItem(p).kwotaRozl, 95);
    EXPECT_EQ(idRozrOf(zapis), 0);
    expectOpenAmountsInWorkingSet();

    ASSERT_TRUE(SaveDokumentRozrach());
    EXPECT_EQ(rows(QStringLiteral("R00020QZ"), QStringLiteral("ID in (?, ?)"), {x, k}), 0);
    EXPECT_EQ(rows(QStringLiteral("R00032QZ"), QStringLiteral("ID = ?"), {roznica}), 0);
    // The item's own posting stays in the table and loses its link, stored as NULL, which idRozrOf
    // reports as 0. The difference posting, in contrast, is gone as a row.
    EXPECT_EQ(rows(QStringLiteral("R00032QZ"), QStringLiteral("ID = ? and IDROZR is null"), {zapis}), 1);
    expectOpenAmountsInTables();
}

TEST_F(RozrachunkiDekretowTest, DeletingAMergedItemUnlinksEveryPostingThatFedIt)
{
    // Joining has to be allowed by the year's parameter, or the two postings on 201 would open an
    // item each and the case would test nothing about merged items.
    SetRokParam(QStringLiteral("ROZSKLEJ"), QStringLiteral("T"));
    newDokument();
    const int first = post(QStringLiteral("201"), QStringLiteral("700"), 100);
    const int second = post(QStringLiteral("201"), QStringLiteral("700"), 20);
    const int other = post(QStringLiteral("202"), QStringLiteral("700"), 30);
    const int id = idRozrOf(first);
    ASSERT_EQ(idRozrOf(second), id);
    RefreshRozrachVisible();
    // Three postings but two items: 100 and 20 share the one on 201, and the posting on 202 has
    // its own.
    ASSERT_EQ(shownItems().size(), 2u);
    // The editor's list stands on the other item; it stays there.
    ASSERT_TRUE(DMDok->mdRozrach.locate(QStringLiteral("ID"), idRozrOf(other)));

    QString message;
    EXPECT_TRUE(DeleteRozrach(id, &DMDok->awcZapis, DMDok->mdRozrach, dokId(), message, DMDok->awcRozrPoz));
    EXPECT_EQ(idRozrOf(first), 0);
    EXPECT_EQ(idRozrOf(second), 0);
    // After the deletion the remaining item must be the one on 202, still linked to its posting.
    EXPECT_EQ(idRozrOf(other), items().begin()->first);
    EXPECT_FALSE(item(id));
    EXPECT_TRUE(DMDok->mdRozrach.isFiltered());
    // The delete may walk the items to do its work, but it has to leave the filter on and the
    // cursor where the caller had it.
    EXPECT_EQ(DMDok->mdRozrach.fieldByName(QStringLiteral("ID")).asInt(), idRozrOf(other));
}

} // namespace

// An edited posting keeps its item in step with no editor open (an import edits
// postings the same way): a new amount grows the item in place, leaving the
// settlements takes the item away and unlinks the posting.
TEST_F(RozrachunkiDekretowTest, AnEditedPostingKeepsItsItemInStepWithoutAWindow)
{
    newDokument();
    const int zapis = post(QStringLiteral("201"), QStringLiteral("700"), 100);
    const int id = idRozrOf(zapis);
    ASSERT_NE(id, 0);
    db::Dataset& z = DMDok->awcZapis;
    // Finds the posting again before each edit, since the reconciling in between may have moved
    // the cursor. A failed ASSERT in here leaves the lambda and not the test.
    const auto edit = [&](const char* field, const QVariant& value) {
        ASSERT_TRUE(z.locate(QStringLiteral("ID"), zapis));
        z.edit();
        z.fieldByName(QLatin1String(field)).setValue(value);
        z.post();
    };
    // The posting already holds the new amount when this runs, so the amount it had before must be
    // passed in. It is 100 for the first edit and 150 for the second.
    const auto uzgodnij = [&](double oldKwota) {
        UzgodnijRozrachDekretu(dokId(), zapis, DMDok->awcDok, z, DMDok->mdRozrach, DMDok->awcRozrPoz, {},
                               oldKwota, 0);
    };

    edit("KWOTA", 150.0);
    uzgodnij(100);
    EXPECT_EQ(idRozrOf(zapis), id);
    EXPECT_EQ(existingItem(id).kwota, 150);
    EXPECT_EQ(existingItem(id).kwotaRozl, 150);
    EXPECT_EQ(items().size(), 1u);

    // Takes the posting out of the settlements. It fed the item alone, so taking off its 150
    // leaves nothing and the item is deleted.
    edit("TYPROZR", int(trPoza));
    uzgodnij(150);
    EXPECT_EQ(idRozrOf(zapis), 0);
    EXPECT_TRUE(items().empty());
    expectOpenAmountsInWorkingSet();
}
