// TZxSortedTree: the framework's ordered map served as IZxSortedTree, a
// framework object over the shared tree engine (ZxTreeCore.h). Trees that
// grow large come from CreateSortedTree (blocks of 500 elements); the
// registry also serves INT_ZX_SORTEDTREE_SMALL, blocks of one, for trees of a
// few elements. Both behave alike.
#pragma once

#include "plugins/ZxAggregObject.h"
#include "plugins/ZxTreeCore.h"

class TZxSortedTree : public TZxAggregObject, public IZxSortedTree
{
public:
    explicit TZxSortedTree(int blockCapacity);

    bool Add(const QVariantList& key, int dataSize, void* data) override;
    bool AddOwned(const QVariantList& key, void* data, Deleter deleter) override;
    int Count() override { return core_.Count(); }
    QVariant GetKeyPart(int index, int pos) override { return core_.GetKeyPart(index, pos); }
    void* GetData(int index) override { return core_.GetData(index); }
    void Delete(const QVariantList& key) override { core_.Delete(key); }
    void* Find(const QVariantList& key) override { return core_.Find(key); }
    bool Exists(const QVariantList& key) override { return core_.Exists(key); }
    void Clear() override { core_.Clear(); }
    void Rebalance() override { core_.Rebalance(); }
    void SetCaseSensitive(bool value) override { core_.SetCaseSensitive(value); }
    bool GetCaseSensitive() override { return core_.GetCaseSensitive(); }

    const TZxTreeCore& Core() const { return core_; }

protected:
    bool GetOwnInterface(const QUuid& iid, void** obj) override;

private:
    TZxTreeCore core_;
};

// A new, empty, case-sensitive tree from the registry; nil only when nothing serves it.
ZxPtr<IZxSortedTree> CreateSortedTree();
