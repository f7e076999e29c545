// The ordered map behind both sorted trees: pooled elements, lazy deletion and
// a perfect rebuild when the average depth runs more than 5 levels over the optimum.
#include "plugins/ZxTreeCore.h"

#include "platform/sys/PolishCollation.h"
#include "plugins/ZxUnknown.h"

#include <bit>

// A node of the tree and the slot it occupies in a block. Destroying it does not release data, so
// freeData has to run first.
struct TZxTreeCore::Element
{
    QVariantList key;
    int depth = 0; // the root is 1
    bool deleted = false;
    Element* left = nullptr;
    Element* right = nullptr;
    void* data = nullptr;
    Deleter deleter = nullptr; // set: the tree owns data

    // Clearing both pointers makes a second call harmless, which Clear relies on for elements
    // already deleted.
    void freeData()
    {
        if (deleter && data) deleter(data);
        data = nullptr;
        deleter = nullptr;
    }
};

namespace {

bool isNullPart(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

} // namespace

// A capacity below 1 would give blocks without a slot for NewElement to return, so it is raised to
// 1.
TZxTreeCore::TZxTreeCore(int blockCapacity, const QString& errorPrefix)
    : blockCapacity_(blockCapacity < 1 ? 1 : blockCapacity), prefix_(errorPrefix)
{
}

TZxTreeCore::~TZxTreeCore()
{
    Clear();
}

// Nulls sort before everything and equal each other. Other parts must have the same type: an int 5
// against a 64-bit 5 throws.
int TZxTreeCore::ComparePart(const QVariant& a, const QVariant& b) const
{
    const bool an = isNullPart(a);
    const bool bn = isNullPart(b);
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    if (a.metaType() != b.metaType())
        throw EZxError(prefix_ + QStringLiteral(" - argumenty różnych typów w identyfikatorze."));
    if (a.typeId() == QMetaType::QString) {
        int c = caseSensitive_ ? sys::comparePolish(a.toString(), b.toString())
                               : sys::comparePolish(a.toString().toUpper(), b.toString().toUpper());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    const QPartialOrdering o = QVariant::compare(a, b);
    if (o == QPartialOrdering::Less) return -1;
    if (o == QPartialOrdering::Greater) return 1;
    return 0;
}

// The first differing part decides, so later parts are not compared and cannot throw. A shorter
// key that begins a longer one sorts first: {1} comes before {1, 0}.
int TZxTreeCore::Compare(const QVariantList& a, const QVariantList& b) const
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (const int c = ComparePart(a[i], b[i])) return c;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

TZxTreeCore::Element* TZxTreeCore::Lookup(const QVariantList& key) const
{
    Element* e = root_;
    while (e) {
        const int c = Compare(key, e->key);
        if (c == 0) return e;
        e = c < 0 ? e->left : e->right;
    }
    return nullptr;
}

// Blocks are not resized, so element pointers stay valid as the pool grows. With a capacity of 500
// the 501st element opens a second block.
TZxTreeCore::Element* TZxTreeCore::NewElement()
{
    if (blocks_.empty() || nextSlot_ == blockCapacity_) {
        blocks_.push_back(std::make_unique<Element[]>(size_t(blockCapacity_)));
        nextSlot_ = 0;
    }
    return &blocks_.back()[nextSlot_++];
}

bool TZxTreeCore::Add(const QVariantList& key, void* data, Deleter deleter)
{
    if (key.size() > MaxKeyParts)
        throw EZxError(prefix_ + QStringLiteral(" - ADD.\n\rZbyt długi indeks (zawiera za dużo elementów)."));

    // Walk first: a comparison that throws leaves the tree as it was.
    Element** link = &root_;
    Element* parent = nullptr;
    while (*link) {
        const int c = Compare(key, (*link)->key);
        if (c == 0) break;
        parent = *link;
        link = c < 0 ? &parent->left : &parent->right;
    }

    bool added = true;
    if (Element* e = *link) {
        // A deleted element with an equal key is revived in place. It keeps its old key, so
        // without case sensitivity the earlier spelling remains, and total_ does not change
        // because it still counted the element.
        if (e->deleted) {
            e->deleted = false;
            --deletedCount_;
            e->data = data;
            e->deleter = data ? deleter : nullptr;
            sortedValid_ = false;
        } else {
            // A live duplicate is left alone and the passed data is not taken over; the caller
            // keeps it.
            added = false;
        }
    } else {
        e = NewElement();
        e->key = key;
        e->depth = parent ? parent->depth + 1 : 1;
        e->deleted = false;
        e->left = e->right = nullptr;
        e->data = data;
        e->deleter = data ? deleter : nullptr;
        *link = e;
        ++total_;
        sortedValid_ = false;
        // bit_width gives the levels a perfect tree of total_ elements needs, 5 for 16, so this
        // adds how much deeper than that the element landed.
        depthExcess_ += e->depth - int(std::bit_width(total_));
    }

    // Keys added in ascending order form a chain: after 16 the depths sum to 136 and the optimum
    // to 54, so the excess is 82, and 82 / 16 = 5.125 starts a rebuild.
    if (!rebuilding_ && total_ > 0 && double(depthExcess_) / double(total_) > 5.0) Rebalance();
    return added;
}

int TZxTreeCore::Count() const
{
    return int(total_) - deletedCount_;
}

void TZxTreeCore::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        throw EZxError(prefix_ + QStringLiteral(" - ElementID.\n\rZbyt duża wartość parametru \"Index\"."));
}

// The index is the rank among live elements in key order. A position past the end of a shorter key
// gives an invalid variant.
QVariant TZxTreeCore::GetKeyPart(int index, int pos)
{
    CheckIndex(index);
    if (pos < 0 || pos > MaxKeyParts)
        throw EZxError(prefix_ + QStringLiteral(" - ElementID.\n\rZbyt duża wartość parametru \"Pos\"."));
    BuildSorted(false);
    const QVariantList& key = sorted_[size_t(index)]->key;
    return pos < key.size() ? key[pos] : QVariant();
}

void* TZxTreeCore::GetData(int index)
{
    if (index < 0 || index >= Count())
        throw EZxError(QStringLiteral("Przekroczenie zakresu listy. Odwołanie do elementu %1 z %2.")
                           .arg(index)
                           .arg(Count() - 1));
    BuildSorted(false);
    return sorted_[size_t(index)]->data;
}

void TZxTreeCore::Delete(const QVariantList& key)
{
    Element* e = Lookup(key);
    if (!e || e->deleted) return;
    // The data goes at once, but the element stays linked because its key still guides searches to
    // the nodes below it.
    e->freeData();
    e->deleted = true;
    ++deletedCount_;
    sortedValid_ = false;
}

// Null can also be the data of a live element; Exists tells the two cases apart.
void* TZxTreeCore::Find(const QVariantList& key) const
{
    const Element* e = Lookup(key);
    return e && !e->deleted ? e->data : nullptr;
}

bool TZxTreeCore::Exists(const QVariantList& key) const
{
    const Element* e = Lookup(key);
    return e && !e->deleted;
}

void TZxTreeCore::Clear()
{
    for (size_t b = 0; b < blocks_.size(); ++b) {
        // A new block is opened only when the last is full, so all but the last are used to
        // capacity. Going by blocks also reaches elements that a rebuild has unlinked.
        const int used = b + 1 == blocks_.size() ? nextSlot_ : blockCapacity_;
        for (int i = 0; i < used; ++i)
            blocks_[b][i].freeData();
    }
    blocks_.clear();
    nextSlot_ = 0;
    root_ = nullptr;
    total_ = 0;
    deletedCount_ = 0;
    depthExcess_ = 0;
    sorted_.clear();
    sortedValid_ = false;
}

// In-order walk without recursion: before a rebuild the tree may be deep.
void TZxTreeCore::BuildSorted(bool releaseDeleted)
{
    // The cached order is reused until an element is added, revived or deleted, so reading by
    // index in a loop walks the tree once.
    if (sortedValid_) return;
    sorted_.clear();
    sorted_.reserve(size_t(Count()));
    std::vector<Element*> stack;
    Element* e = root_;
    while (e || !stack.empty()) {
        while (e) {
            stack.push_back(e);
            e = e->left;
        }
        e = stack.back();
        stack.pop_back();
        if (!e->deleted)
            sorted_.push_back(e);
        else if (releaseDeleted)
            e->key = QVariantList();
        e = e->right;
    }
    sortedValid_ = true;
}

// The middle element becomes the root of its range: for 0 to 4 it is 2, with 0 and 3 below it,
// then 1 and 4 as their right children.
TZxTreeCore::Element* TZxTreeCore::BuildBalanced(int first, int last, int depth)
{
    const int mid = (first + last) / 2;
    Element* e = sorted_[size_t(mid)];
    e->depth = depth;
    e->left = first < mid ? BuildBalanced(first, mid - 1, depth + 1) : nullptr;
    e->right = mid < last ? BuildBalanced(mid + 1, last, depth + 1) : nullptr;
    return e;
}

void TZxTreeCore::Rebalance()
{
    struct Guard
    {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{rebuilding_};
    rebuilding_ = true;

    // A valid cache would make BuildSorted return early and leave the keys of deleted elements in
    // memory.
    sortedValid_ = false;
    BuildSorted(true);
    const int n = int(sorted_.size());
    // Only live elements are linked again. The slots of deleted ones are not reused and stay in
    // their blocks until Clear.
    root_ = n > 0 ? BuildBalanced(0, n - 1, 1) : nullptr;
    depthExcess_ = 0;
    total_ = uint32_t(n);
    deletedCount_ = 0;
    sorted_.clear();
    sortedValid_ = false;
}

// Measures the links themselves and not the stored depths, counting deleted elements still in the
// tree. An empty tree has height 0.
int TZxTreeCore::Height() const
{
    int height = 0;
    std::vector<std::pair<const Element*, int>> stack;
    if (root_) stack.push_back({root_, 1});
    while (!stack.empty()) {
        const auto [e, level] = stack.back();
        stack.pop_back();
        height = std::max(height, level);
        if (e->left) stack.push_back({e->left, level + 1});
        if (e->right) stack.push_back({e->right, level + 1});
    }
    return height;
}
