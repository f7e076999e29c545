// The row cache of the keyed datasets.
#include "platform/db/RowCache.h"

namespace db {

RowCache::Chunk* RowCache::chunk(int index)
{
    auto it = chunks_.find(index);
    if (it == chunks_.end()) return nullptr;
    // Splicing moves the list node without invalidating iterators, so the stored use stays right
    // and the generation need not change.
    if (it->use != lru_.begin()) lru_.splice(lru_.begin(), lru_, it->use);
    return &it->chunk;
}

RowCache::Chunk& RowCache::putChunk(int index, Chunk&& chunk)
{
    ++generation_;
    auto it = chunks_.find(index);
    if (it != chunks_.end()) {
        it->chunk = std::move(chunk);
        if (it->use != lru_.begin()) lru_.splice(lru_.begin(), lru_, it->use);
        return it->chunk;
    }
    // Room is made before the insert: with a limit of 64, the 65th chunk pushes out the one unused
    // longest.
    while (int(chunks_.size()) >= maxChunks_ && !lru_.empty()) {
        chunks_.remove(lru_.back());
        lru_.pop_back();
    }
    lru_.push_front(index);
    it = chunks_.insert(index, Held{std::move(chunk), lru_.begin()});
    return it->chunk;
}

void RowCache::dropChunksWith(qint64 id)
{
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        if (it->chunk.ids.contains(id)) {
            ++generation_;
            lru_.erase(it->use);
            it = chunks_.erase(it);
        } else {
            ++it;
        }
    }
}

const RowCache::Values* RowCache::pinned(qint64 id) const
{
    const Pin& p = pins_[pinPlace(id)];
    // Ids 64 apart share a place, as 5 and 69 do, so the id itself must be compared.
    return p.id == id ? &p.values : nullptr;
}

void RowCache::pin(qint64 id, const Values& values)
{
    ++generation_;
    Pin& p = pins_[pinPlace(id)];
    p.id = id;
    p.values = values;
}

void RowCache::unpin(qint64 id)
{
    Pin& p = pins_[pinPlace(id)];
    // Another row may have taken the place since; it is left alone.
    if (p.id == id) {
        ++generation_;
        p.id = -1;
        p.values.clear();
    }
}

void RowCache::clear()
{
    ++generation_;
    chunks_.clear();
    lru_.clear();
    for (Pin& p : pins_)
        p = Pin();
}

} // namespace db
