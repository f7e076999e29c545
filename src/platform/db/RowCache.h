// The bounded row cache of a keyed dataset. Rows come in chunks: the rows of
// KeyedRows::kChunk consecutive places of the dataset's list, read in one
// statement with the columns the program has asked for so far (a chunk knows
// which it holds). A
// few whole rows are also kept by rowid ("pinned"): rows just posted or read
// alone, in a small direct-mapped table where a newcomer replaces whatever had
// its place. The least recently used chunk goes first, so scrolling a million
// rows keeps a few thousand in memory.
#pragma once

#include <QHash>
#include <QVariant>
#include <QVector>
#include <list>

namespace db {

class RowCache
{
public:
    using Values = QVector<QVariant>;
    struct Chunk
    {
        QVector<qint64> ids;     // the rowids of the list places the chunk covers
        QVector<QVariant> cells; // width cells per id, in one block
        int width = 0;           // columns held
        QVector<int> cellOf;     // place of each field among the columns held, -1 when not held
        bool complete = false;   // every field held, in field order
        const QVariant* row(int i) const { return cells.constData() + qsizetype(i) * width; }
    };

    explicit RowCache(int maxChunks = 64) : maxChunks_(maxChunks) {}

    Chunk* chunk(int index); // marks it used; nullptr when not held
    Chunk& putChunk(int index, Chunk&& chunk);
    void dropChunksWith(qint64 id);

    const Values* pinned(qint64 id) const;
    void pin(qint64 id, const Values& values);
    void unpin(qint64 id);

    void clear();
    // Changes whenever a pointer handed out may have become invalid.
    quint64 generation() const { return generation_; }

private:
    struct Held
    {
        Chunk chunk;
        std::list<int>::iterator use;
    };
    struct Pin
    {
        qint64 id = -1;
        Values values;
    };
    static constexpr int kPins = 64;
    static int pinPlace(qint64 id) { return int(quint64(id) % kPins); }

    int maxChunks_;
    quint64 generation_ = 0;
    QHash<int, Held> chunks_;
    std::list<int> lru_; // most recently used first
    Pin pins_[kPins];
};

} // namespace db
