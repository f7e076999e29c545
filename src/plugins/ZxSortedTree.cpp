// The framework's sorted tree as a served object.
#include "plugins/ZxSortedTree.h"

#include <cstdlib>

namespace {

void freeBlock(void* p)
{
    std::free(p);
}

} // namespace

TZxSortedTree::TZxSortedTree(int blockCapacity) : core_(blockCapacity, QStringLiteral("IZxSortedTree")) {}

// A positive dataSize hands the block over, and it must come from malloc because the tree releases
// it with free. Otherwise the pointer is only kept. After false the caller still owns the data.
bool TZxSortedTree::Add(const QVariantList& key, int dataSize, void* data)
{
    return core_.Add(key, data, dataSize > 0 ? &freeBlock : nullptr);
}

bool TZxSortedTree::AddOwned(const QVariantList& key, void* data, Deleter deleter)
{
    return core_.Add(key, data, deleter);
}

bool TZxSortedTree::GetOwnInterface(const QUuid& iid, void** obj)
{
    if (iid == IZxSortedTree::IID) {
        *obj = static_cast<IZxSortedTree*>(this);
        return true;
    }
    return TZxAggregObject::GetOwnInterface(iid, obj);
}

ZxPtr<IZxSortedTree> CreateSortedTree()
{
    if (!ZxAPI) return {};
    return Supports<IZxSortedTree>(ZxAPI->GetInterface(INT_ZX_SORTEDTREE));
}
