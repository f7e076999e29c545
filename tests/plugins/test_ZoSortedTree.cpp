// The data layer's tree under its own interface: numbers as data, 0 for a
// missing key, and its own name in the error texts.
#include "plugins/ZoSortedTree.h"

#include <gtest/gtest.h>

// The keys are added in reverse to show the sorting: a shorter key comes before a longer one it
// begins, and a null part comes before a value.
TEST(ZoSortedTree, KeepsRecordNumbersByCompositeKey)
{
    const ZxPtr<IZoSortedTree> tree = CreateZoSortedTree();
    EXPECT_TRUE(tree->Add({1, 5}, 15, false));
    EXPECT_TRUE(tree->Add({1, QVariant()}, 10, false));
    EXPECT_TRUE(tree->Add({1}, 1, false));
    // A duplicate key is refused and the stored 15 stays, as Find shows below.
    EXPECT_FALSE(tree->Add({1, 5}, 99, false));
    EXPECT_EQ(tree->Data(0), 1);  // (1)
    EXPECT_EQ(tree->Data(1), 10); // (1, Null)
    EXPECT_EQ(tree->Data(2), 15); // (1, 5)
    EXPECT_EQ(tree->Find({1, 5}), 15);
    EXPECT_EQ(tree->Find({2}), 0);

    tree->Delete({1, 5});
    EXPECT_EQ(tree->Find({1, 5}), 0);
    EXPECT_TRUE(tree->Add({1, 5}, 16, false));
    EXPECT_EQ(tree->Count(), 3);
    // Element 0 is the key (1), which has no second part, so the answer is an invalid QVariant and
    // not an error.
    EXPECT_FALSE(tree->ElementID(0, 1).isValid());
}

TEST(ZoSortedTree, ErrorsNameTheDataLayersInterface)
{
    const ZxPtr<IZoSortedTree> tree = CreateZoSortedTree();
    tree->Add({1}, 1, false);
    try {
        // The text "1" is not converted to match the integer 1; comparing them raises an error.
        tree->Find({QStringLiteral("1")});
        FAIL();
    } catch (const EZxError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("IZoSortedTree - argumenty różnych typów w identyfikatorze."));
    }
    try {
        tree->Data(1);
        FAIL();
    } catch (const EZxError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Przekroczenie zakresu listy. Odwołanie do elementu 1 z 0."));
    }
}
