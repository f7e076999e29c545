// The data layer's sorted tree: an ordered map from composite keys (up to 60
// values) to one pointer-sized value, served as IZoSortedTree by
// CreateZoSortedTree. The record copier keeps its position indexes in it. It is
// the framework tree's engine (ZxTreeCore.h) under its own interface: the value
// is a number (a record number) or, with OwnsData, a block from std::malloc that
// the tree frees with the element.
#pragma once

#include "plugins/ZxTreeCore.h"
#include "plugins/ZxUnknown.h"

#include <QVariantList>

class IZoSortedTree : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{F6460D07-403D-47C0-BF4E-8213D718396E}");

    // False when a live element has the key (nothing changes).
    virtual bool Add(const QVariantList& key, qintptr data, bool ownsData) = 0;
    virtual int Count() = 0;
    // Part pos (0..60) of the key of the index-th live element in key order.
    virtual QVariant ElementID(int index, int pos) = 0;
    virtual qintptr Data(int index) = 0;
    virtual void Delete(const QVariantList& key) = 0;
    virtual qintptr Find(const QVariantList& key) = 0; // 0 when missing or deleted
    virtual bool Exists(const QVariantList& key) = 0;
    virtual void Clear() = 0;
    virtual void Rebalance() = 0;
    virtual void SetCaseSensitive(bool value) = 0;
    virtual bool GetCaseSensitive() = 0;
};

class TZoSortedTree : public TInterfacedObject, public IZoSortedTree
{
public:
    explicit TZoSortedTree(int blockSize);

    bool Add(const QVariantList& key, qintptr data, bool ownsData) override;
    int Count() override { return core_.Count(); }
    QVariant ElementID(int index, int pos) override { return core_.GetKeyPart(index, pos); }
    qintptr Data(int index) override { return qintptr(core_.GetData(index)); }
    void Delete(const QVariantList& key) override { core_.Delete(key); }
    qintptr Find(const QVariantList& key) override { return qintptr(core_.Find(key)); }
    bool Exists(const QVariantList& key) override { return core_.Exists(key); }
    void Clear() override { core_.Clear(); }
    void Rebalance() override { core_.Rebalance(); }
    void SetCaseSensitive(bool value) override { core_.SetCaseSensitive(value); }
    bool GetCaseSensitive() override { return core_.GetCaseSensitive(); }

protected:
    bool GetOwnInterface(const QUuid& iid, void** obj) override;

private:
    TZxTreeCore core_;
};

// A new, empty, case-sensitive tree (blocks of 500).
ZxPtr<IZoSortedTree> CreateZoSortedTree();
