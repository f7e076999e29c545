// The set of marked record numbers: its byte layout, growth with the default
// state, the lists it gives, and marking the records of a filtered dataset.
#include "platform/calc/BitSelect.h"

#include "platform/db/MemTable.h"

#include <gtest/gtest.h>

namespace {

// Number n sits in byte (n-1)/8 under the mask 0x80 >> (n-1)%8. In the first row 1 and 8 set the
// outer bits of byte one, 0x81, and 9 the top bit of byte two, 0x80.
TEST(BitSelectTest, NumbersLiveMostSignificantBitFirst)
{
    const struct
    {
        int count;
        QList<int> marked;
        // The rows give the length explicitly: without it QByteArray would stop at the first zero
        // byte and turn "\x00" into an empty array.
        QByteArray bytes;
        QString text;
    } cases[] = {
        {9, {1, 8, 9}, QByteArray("\x81\x80", 2), QStringLiteral("1,8,9")},
        {16, {2, 16}, QByteArray("\x40\x01", 2), QStringLiteral("2,16")},
        {3, {}, QByteArray("\x00", 1), QString()},
        {0, {}, QByteArray(), QString()},
    };
    for (const auto& c : cases) {
        TBitSelect set;
        set.setRecordCount(c.count);
        for (int n : c.marked)
            set.SetSelected(n, true);
        EXPECT_EQ(set.Buffer(), c.bytes) << c.count;
        QString text;
        set.SelectedText(text);
        EXPECT_EQ(text, c.text) << c.count;
        EXPECT_EQ(set.SelectedCount(), c.marked.size()) << c.count;
        EXPECT_EQ(set.SelectedList().join(u','), c.text) << c.count;
    }
}

TEST(BitSelectTest, GrowsWithTheDefaultStateAndShrinksClean)
{
    TBitSelect set;
    set.setDefaultVal(true);
    set.setRecordCount(9);
    // Clearing 1 to 9 first means that a set bit seen later comes from the default used on growth.
    set.SetAll(false);
    EXPECT_TRUE(set.GetSelected(20)) << "asking past the end grows the set";
    EXPECT_EQ(set.RecordCount(), 20);
    // Number 10 shares the second byte with 9, so growth has to fill the rest of a byte in use as
    // well as add a new one.
    for (int n = 10; n <= 20; ++n)
        EXPECT_TRUE(set.GetSelected(n)) << n;
    EXPECT_FALSE(set.GetSelected(9));
    EXPECT_TRUE(set.GetSelected(0)) << "numbers below 1 answer the default";
    set.SetSelected(0, false);
    set.SetSelected(-3, false);
    EXPECT_EQ(set.RecordCount(), 20);

    // Numbers 5 to 8 stay in the byte that survives the cut to 4. After growing back they must
    // read the default true, not the false they held before.
    set.setRecordCount(16);
    set.SetAll(false);
    set.setRecordCount(4);
    EXPECT_EQ(set.Buffer().size(), 1);
    set.setRecordCount(16);
    for (int n = 5; n <= 16; ++n)
        EXPECT_TRUE(set.GetSelected(n)) << n;
    set.setRecordCount(-1);
    EXPECT_EQ(set.RecordCount(), 16);

    // The byte holds eight set bits but the set has three numbers, so the count must stop at the
    // record count.
    set.setRecordCount(3);
    set.SetAll(true);
    EXPECT_EQ(set.Buffer(), QByteArray("\xFF", 1)) << "the spare bits too";
    EXPECT_EQ(set.SelectedCount(), 3);
}

TEST(BitSelectTest, AnyWithState)
{
    TBitSelect set;
    // With no records there is nothing in either state, so both questions answer false.
    EXPECT_FALSE(set.AnyWithState(true));
    EXPECT_FALSE(set.AnyWithState(false));
    set.setRecordCount(5);
    EXPECT_TRUE(set.AnyWithState(false));
    EXPECT_FALSE(set.AnyWithState(true));
    set.SetAll(true);
    EXPECT_FALSE(set.AnyWithState(false)) << "spare bits do not count";
}

TEST(BitSelectTest, MarksOnlyTheRecordsTheDatasetShows)
{
    db::MemTable mem;
    mem.addField(QStringLiteral("ID"), db::FieldType::Integer);
    mem.addField(QStringLiteral("KOD"), db::FieldType::String, 5);
    mem.open();
    for (int id = 1; id <= 6; ++id) {
        mem.append();
        mem.fieldByName(QStringLiteral("ID")).setAsInt(id);
        mem.fieldByName(QStringLiteral("KOD"))
            .setAsString(id == 6 ? QStringLiteral("x") : QString::number(id));
        mem.post();
    }
    mem.setFilter(QStringLiteral("ID > 3"));
    mem.setFiltered(true);
    // The record number counts the filtered rows 4, 5, 6, so this stands on ID 5, where the
    // marking walk must return.
    mem.setRecNo(2);

    TBitSelect set;
    // 1 is hidden by the filter and 5 is shown: marking adds 4 and 6 around them, and unmarking
    // later clears 4 to 6 but leaves 1.
    set.SetSelected(1, true);
    set.SetSelected(5, true);
    EXPECT_TRUE(set.MarkDataSet(&mem, QStringLiteral("ID"), true));
    QString text;
    set.SelectedText(text);
    EXPECT_EQ(text, QStringLiteral("1,4,5,6"));
    EXPECT_EQ(mem.fieldByName(QStringLiteral("ID")).asInt(), 5) << "back on its record";
    EXPECT_FALSE(mem.controlsDisabled());

    EXPECT_TRUE(set.MarkDataSet(&mem, QStringLiteral("ID"), false));
    set.SelectedText(text);
    EXPECT_EQ(text, QStringLiteral("1"));

    // A value that is no number stops the walk.
    EXPECT_FALSE(set.MarkDataSet(&mem, QStringLiteral("KOD"), true));
    EXPECT_FALSE(mem.controlsDisabled());
    // There is no rollback: 4 and 5 were marked before the walk met "x" on the last record.
    set.SelectedText(text);
    EXPECT_EQ(text, QStringLiteral("1,4,5"));
    EXPECT_FALSE(set.MarkDataSet(nullptr, QStringLiteral("ID"), true));

    // A number beyond int stops the walk too, instead of marking a wrapped number.
    mem.edit();
    // Cut to 32 bits this would be 705032704, and marking that number would grow the set, hence
    // the comparison of the record count below.
    mem.fieldByName(QStringLiteral("ID")).setAsInt(5000000000LL);
    mem.post();
    const int count = set.RecordCount();
    EXPECT_FALSE(set.MarkDataSet(&mem, QStringLiteral("ID"), true));
    EXPECT_EQ(set.RecordCount(), count);
    EXPECT_FALSE(mem.controlsDisabled());
}

} // namespace
