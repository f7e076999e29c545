// The ordered map behind both sorted trees of the program (the framework's
// IZxSortedTree and the data layer's IZoSortedTree) and the registry's own
// interface table: keys are lists of up to 60 values, each key holds one
// pointer, optionally owned. It favours many small entries: elements come from
// pooled blocks and are never moved, deletion only marks an element (an Add of
// the same key revives it), and the tree rebuilds itself perfectly balanced
// when insertions have made it more than 5 levels too deep on average.
//
// Key parts compare part by part: a Null part (an invalid QVariant, or one
// holding nullptr) sorts before any value; parts of different types are an
// error; strings compare in the program's Polish order (upper-cased first when
// the tree is not case-sensitive); other values compare as values. A key that
// is a prefix of another sorts first.
#pragma once

#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <vector>

class TZxTreeCore
{
public:
    using Deleter = void (*)(void*);
    static constexpr int MaxKeyParts = 60;

    // errorPrefix names the interface in the error texts ("IZxSortedTree").
    TZxTreeCore(int blockCapacity, const QString& errorPrefix);
    ~TZxTreeCore();
    TZxTreeCore(const TZxTreeCore&) = delete;
    TZxTreeCore& operator=(const TZxTreeCore&) = delete;

    // deleter != nullptr hands data to the tree, which frees it on Delete, Clear and destruction.
    // False when a live element has the key: nothing changes and the caller keeps its data.
    bool Add(const QVariantList& key, void* data, Deleter deleter);
    int Count() const;
    // Part pos (0..60) of the key of the index-th live element in key order; an
    // invalid QVariant for positions past the key's end.
    QVariant GetKeyPart(int index, int pos);
    void* GetData(int index);
    void Delete(const QVariantList& key);
    void* Find(const QVariantList& key) const; // nullptr when no live element has the key
    bool Exists(const QVariantList& key) const;
    void Clear();
    void Rebalance();
    void SetCaseSensitive(bool value) { caseSensitive_ = value; } // later comparisons only
    bool GetCaseSensitive() const { return caseSensitive_; }

    // Levels of the tree as it stands (deleted elements still in it included).
    int Height() const;

private:
    struct Element;

    int ComparePart(const QVariant& a, const QVariant& b) const;
    int Compare(const QVariantList& a, const QVariantList& b) const;
    Element* Lookup(const QVariantList& key) const; // deleted elements included
    Element* NewElement();
    void BuildSorted(bool releaseDeleted);
    Element* BuildBalanced(int first, int last, int depth);
    void CheckIndex(int index) const;

    int blockCapacity_;
    QString prefix_;
    std::vector<std::unique_ptr<Element[]>> blocks_;
    int nextSlot_ = 0; // next free slot of the last block
    Element* root_ = nullptr;
    uint32_t total_ = 0; // elements in the tree, deleted ones included
    int32_t deletedCount_ = 0;
    int64_t depthExcess_ = 0;      // sum of (depth - optimal depth) since the last rebuild
    std::vector<Element*> sorted_; // live elements in key order, built on demand
    bool sortedValid_ = false;
    bool rebuilding_ = false;
    bool caseSensitive_ = true;
};
