// The tree engine both sorted trees share: key order (Null first, prefixes
// first, Polish strings, values), refused duplicates and revival, mixed types,
// limits and their messages, ownership of data, and the balance kept over
// 1 000 ascending keys.
#include "plugins/ZxTreeCore.h"

#include "plugins/ZxUnknown.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// A default-constructed QVariant, for which isValid() is false. It differs from an empty string,
// which is a value.
const QVariant Null; // a Null key part

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// `parts` should be the length of the key: positions past its end come back as invalid values and
// would be appended as if they were Null parts.
QVariantList keyAt(TZxTreeCore& tree, int index, int parts)
{
    QVariantList key;
    for (int p = 0; p < parts; ++p)
        key << tree.GetKeyPart(index, p);
    return key;
}

// Returns a text even when nothing was thrown, so a missing error shows up as a readable mismatch
// with the expected message. Exceptions of other types pass through.
QString errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EZxError& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

// Counts the destruction of data the tree owns.
struct Tracked
{
    int* destroyed;
    ~Tracked() { ++*destroyed; }
};

// The tree holds data as void*, so the cast has to name the type that was given to Add; otherwise
// ~Tracked would not run and the counts would be wrong.
void deleteTracked(void* p)
{
    delete static_cast<Tracked*>(p);
}

} // namespace

TEST(ZxTreeCore, OrdersKeysPartByPart)
{
    struct Case
    {
        const char* what;
        QVariantList first, second;
    };
    // In each row `first` must sort before `second`. For the accounts the hyphen has to count: a
    // comparison that skipped it would see 2011 against 2010 and turn the two round.
    const Case cases[] = {
        {"a key sorts before its extensions", {1}, {1, 0}},
        {"Null before a number", {Null}, {-5}},
        {"Null before a string", {Null}, {QString()}},
        {"Null part decides at the second position", {1, Null}, {1, 5}},
        {"numbers by value", {2}, {10}},
        {"negative numbers", {-3}, {2}},
        {"the first differing part decides", {1, 9}, {2, 0}},
        {"Polish letters in the alphabet", {s("a")}, {s("ą")}},
        {"ą before b", {s("ą")}, {s("b")}},
        {"Ł between L and M", {s("Ł")}, {s("M")}},
        {"a parent account before its sub-accounts", {s("201-1")}, {s("2010")}},
        {"upper before lower case when case-sensitive", {s("ABC")}, {s("abc")}},
        {"dates by value", {QDate(2024, 1, 31)}, {QDate(2024, 2, 1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new tree for each row, because the rows put different types at the same position,
        // which one tree refuses.
        TZxTreeCore tree(500, QStringLiteral("IZxSortedTree"));
        // The later key goes in first, so the expected order cannot come from the order of
        // insertion.
        ASSERT_TRUE(tree.Add(c.second, nullptr, nullptr));
        ASSERT_TRUE(tree.Add(c.first, nullptr, nullptr));
        ASSERT_EQ(tree.Count(), 2);
        EXPECT_EQ(keyAt(tree, 0, int(c.first.size())), c.first);
        EXPECT_EQ(keyAt(tree, 1, int(c.second.size())), c.second);
    }
}

TEST(ZxTreeCore, RefusesLiveDuplicatesAndRevivesDeletedKeys)
{
    TZxTreeCore tree(1, QStringLiteral("IZxSortedTree"));
    int a = 1, b = 2, c = 3;
    // With a null deleter the tree only borrows the pointer, which is what allows addresses of
    // local variables here.
    EXPECT_TRUE(tree.Add({1, s("x")}, &a, nullptr));
    EXPECT_FALSE(tree.Add({1, s("x")}, &b, nullptr));
    EXPECT_EQ(tree.Count(), 1);
    EXPECT_EQ(tree.Find({1, s("x")}), &a);

    tree.Delete({1, s("x")});
    tree.Delete({7}); // absent: nothing
    EXPECT_EQ(tree.Count(), 0);
    EXPECT_FALSE(tree.Exists({1, s("x")}));
    EXPECT_EQ(tree.Find({1, s("x")}), nullptr);

    // The deleted key is accepted again and counts once. It must carry the new data &c, not the &a
    // it held before, both when found by key and when read by index.
    EXPECT_TRUE(tree.Add({1, s("x")}, &c, nullptr));
    EXPECT_EQ(tree.Count(), 1);
    EXPECT_EQ(tree.Find({1, s("x")}), &c);
    EXPECT_EQ(tree.GetData(0), &c);
}

TEST(ZxTreeCore, CaseSensitivityDecidesWhetherStringsDifferingInCaseAreOneKey)
{
    for (const bool sensitive : {true, false}) {
        SCOPED_TRACE(sensitive);
        TZxTreeCore tree(500, QStringLiteral("IZxSortedTree"));
        // Set before the first Add, since the order of the stored keys depends on how strings are
        // compared.
        tree.SetCaseSensitive(sensitive);
        EXPECT_TRUE(tree.Add({s("żółw")}, nullptr, nullptr));
        // With case ignored the upper-case word is a duplicate and Add gives false; otherwise it
        // is a second key. The result therefore equals `sensitive`.
        EXPECT_EQ(tree.Add({s("ŻÓŁW")}, nullptr, nullptr), sensitive);
        EXPECT_EQ(tree.Exists({s("Żółw")}), !sensitive);
    }
}

TEST(ZxTreeCore, MixedTypesAtOnePositionRaiseAndChangeNothing)
{
    struct Case
    {
        const char* what;
        QVariant stored, probe;
    };
    // 1, 1.0 and qint64(1) are equal as numbers but differ in QVariant type, and the type is what
    // the tree compares. Callers must keep to one type at each position of the key.
    const Case cases[] = {
        {"string against integer", 1, s("1")},
        {"integer against floating point", 1, 1.0},
        {"integer against 64-bit integer", 1, qint64(1)},
        {"date against string", QDate(2024, 1, 1), s("2024-01-01")},
    };
    const QString message = QStringLiteral("IZxSortedTree - argumenty różnych typów w identyfikatorze.");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TZxTreeCore tree(500, QStringLiteral("IZxSortedTree"));
        tree.Add({c.stored}, nullptr, nullptr);
        EXPECT_EQ(errorOf([&] { tree.Add({c.probe}, nullptr, nullptr); }), message);
        // A lookup raises too, instead of reporting the key as absent.
        EXPECT_EQ(errorOf([&] { tree.Find({c.probe}); }), message);
        EXPECT_EQ(tree.Count(), 1);
    }
}

TEST(ZxTreeCore, LimitsRaiseTheirMessages)
{
    TZxTreeCore tree(500, QStringLiteral("IZoSortedTree"));
    QVariantList longest;
    // Parts 0 to 59 make 60, the longest key accepted; the next Add tries 61.
    for (int i = 0; i < 60; ++i)
        longest << i;
    EXPECT_TRUE(tree.Add(longest, nullptr, nullptr));
    EXPECT_EQ(errorOf([&] { tree.Add(longest + QVariantList{60}, nullptr, nullptr); }),
              QStringLiteral("IZoSortedTree - ADD.\n\rZbyt długi indeks (zawiera za dużo elementów)."));
    EXPECT_EQ(tree.Count(), 1);

    tree.Add(longest.mid(0, 12), nullptr, nullptr); // index 0: a prefix sorts first
    // This key fills positions 0 to 11. Positions 12 to 60 lie past its end but within the limit
    // and give an invalid value; 61 is the first that raises.
    EXPECT_FALSE(tree.GetKeyPart(0, 60).isValid());
    EXPECT_FALSE(tree.GetKeyPart(0, 12).isValid());
    EXPECT_EQ(tree.GetKeyPart(1, 59), 59);
    EXPECT_FALSE(tree.GetKeyPart(1, 60).isValid());
    EXPECT_EQ(errorOf([&] { tree.GetKeyPart(0, 61); }),
              QStringLiteral("IZoSortedTree - ElementID.\n\rZbyt duża wartość parametru \"Pos\"."));
    EXPECT_EQ(errorOf([&] { tree.GetKeyPart(2, 0); }),
              QStringLiteral("IZoSortedTree - ElementID.\n\rZbyt duża wartość parametru \"Index\"."));
    // Two keys have the indexes 0 and 1. The message names the index asked for and the last valid
    // one, hence "2 z 1".
    EXPECT_EQ(errorOf([&] { tree.GetData(2); }),
              QStringLiteral("Przekroczenie zakresu listy. Odwołanie do elementu 2 z 1."));
}

TEST(ZxTreeCore, FreesOwnedDataExactlyOnce)
{
    int destroyed = 0;
    {
        TZxTreeCore tree(2, QStringLiteral("IZxSortedTree"));
        auto* kept = new Tracked{&destroyed};
        tree.Add({1}, kept, &deleteTracked);
        tree.Add({2}, new Tracked{&destroyed}, &deleteTracked);
        tree.Add({3}, new Tracked{&destroyed}, &deleteTracked);

        // A local object, so it would be destroyed twice if the tree took it despite refusing the
        // key.
        Tracked refused{&destroyed};
        EXPECT_FALSE(tree.Add({1}, &refused, &deleteTracked)); // the caller keeps its data
        EXPECT_EQ(destroyed, 0);

        // The data is freed at once, although the key may be revived later.
        tree.Delete({2});
        EXPECT_EQ(destroyed, 1);
        tree.Add({2}, new Tracked{&destroyed}, &deleteTracked); // revived with new data
        // Rebuilding moves the nodes but must neither free nor copy the data: the count stays at 1
        // and key 1 still gives the same pointer.
        tree.Rebalance();
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(tree.Find({1}), kept);

        tree.Clear();
        // One freed earlier by Delete, plus the current data of keys 1, 2 and 3.
        EXPECT_EQ(destroyed, 4);
        tree.Add({4}, new Tracked{&destroyed}, &deleteTracked);
    }
    EXPECT_EQ(destroyed, 6); // the fifth at destruction, the sixth is `refused` leaving scope
}

TEST(ZxTreeCore, ThousandAscendingKeysStayFindableInOrderAndBalanced)
{
    TZxTreeCore tree(500, QStringLiteral("IZxSortedTree"));
    // Sized up front, so the addresses handed to the tree stay valid; growing the vector in the
    // loop could move its elements.
    std::vector<int> values(1000);
    for (int i = 0; i < 1000; ++i) {
        values[size_t(i)] = i;
        ASSERT_TRUE(tree.Add({i}, &values[size_t(i)], nullptr));
    }
    ASSERT_EQ(tree.Count(), 1000);
    // Unbalanced, the chain would be 1 000 deep; the rebuilds keep it far lower.
    EXPECT_LT(tree.Height(), 200);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(tree.Find({i}), &values[size_t(i)]);
        ASSERT_EQ(tree.GetData(i), &values[size_t(i)]);
    }

    for (int i = 0; i < 1000; i += 2)
        tree.Delete({i});
    tree.Rebalance();
    EXPECT_EQ(tree.Count(), 500);
    // Eight levels hold at most 255 keys and nine hold 511. Had the 500 deleted keys stayed in the
    // tree, 1 000 keys would need ten, so this also shows that Rebalance drops them.
    EXPECT_EQ(tree.Height(), 9); // perfectly balanced: 500 keys need 9 levels
    // Only odd keys are left: index 0 holds 1 and index 499 holds 999.
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(tree.GetKeyPart(i, 0), 2 * i + 1);
    EXPECT_FALSE(tree.Exists({0}));
}
