// The data layer's sorted tree over the shared tree engine.
#include "plugins/ZoSortedTree.h"

#include <cstdlib>

namespace {

// Handed to the core as an element's free routine, so it must match the std::malloc that made the
// block.
void freeBlock(void* p)
{
    std::free(p);
}

} // namespace

TZoSortedTree::TZoSortedTree(int blockSize) : core_(blockSize, QStringLiteral("IZoSortedTree")) {}

bool TZoSortedTree::Add(const QVariantList& key, qintptr data, bool ownsData)
{
    // The number travels through the core as a pointer; without ownsData it gets no free routine,
    // so a record number never reaches std::free.
    return core_.Add(key, reinterpret_cast<void*>(data), ownsData ? &freeBlock : nullptr);
}

bool TZoSortedTree::GetOwnInterface(const QUuid& iid, void** obj)
{
    if (iid == IZoSortedTree::IID) {
        *obj = static_cast<IZoSortedTree*>(this);
        return true;
    }
    return TInterfacedObject::GetOwnInterface(iid, obj);
}

ZxPtr<IZoSortedTree> CreateZoSortedTree()
{
    return ZxPtr<IZoSortedTree>(new TZoSortedTree(500));
}
