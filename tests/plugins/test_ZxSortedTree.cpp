// The framework tree as its callers hold it: data handed over as an object or a
// malloc'd block, kept by the caller when the key is refused, and trees from
// both factories behaving alike.
#include "plugins/ZxSortedTree.h"

#include "ZxFixture.h"

#include <cstdlib>

namespace {

struct Row
{
    int* destroyed;
    ~Row() { ++*destroyed; }
};

} // namespace

using ZxSortedTreeTest = ZxFixture;

TEST_F(ZxSortedTreeTest, TakesOwnedDataOnlyWhenTheKeyIsAccepted)
{
    int destroyed = 0;
    ZxPtr<IZxSortedTree> tree = CreateSortedTree();
    ASSERT_TRUE(tree);

    std::unique_ptr<Row> first(new Row{&destroyed});
    Row* firstRaw = first.get();
    EXPECT_TRUE(tree->AddObject({QStringLiteral("K")}, first));
    EXPECT_EQ(first, nullptr);
    std::unique_ptr<Row> second(new Row{&destroyed});
    EXPECT_FALSE(tree->AddObject({QStringLiteral("K")}, second));
    EXPECT_NE(second, nullptr); // refused: still the caller's
    EXPECT_EQ(tree->Find({QStringLiteral("K")}), firstRaw);

    EXPECT_TRUE(tree->Add({QStringLiteral("B")}, 16, std::malloc(16)));
    EXPECT_TRUE(tree->Add({QStringLiteral("C")}, 0, firstRaw)); // not owned: never freed by the tree

    tree.reset();
    EXPECT_EQ(destroyed, 1);
    second.reset();
    EXPECT_EQ(destroyed, 2);
}

TEST_F(ZxSortedTreeTest, SmallTreesBehaveLikeLargeOnes)
{
    const ZxPtr<IZxSortedTree> large = CreateSortedTree();
    const ZxPtr<IZxSortedTree> small = Supports<IZxSortedTree>(ZxAPI->GetInterface(INT_ZX_SORTEDTREE_SMALL));
    for (const ZxPtr<IZxSortedTree>& t : {large, small}) {
        for (int i = 99; i >= 0; --i)
            t->Add({i % 10, i}, 0, nullptr);
        t->Delete({3, 13});
    }
    ASSERT_EQ(small->Count(), 99);
    ASSERT_EQ(large->Count(), 99);
    for (int i = 0; i < 99; ++i) {
        ASSERT_EQ(small->GetKeyPart(i, 0), large->GetKeyPart(i, 0));
        ASSERT_EQ(small->GetKeyPart(i, 1), large->GetKeyPart(i, 1));
    }
}
