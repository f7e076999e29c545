// The document save as a baseline: documents put into the editor's working set
// field by field, as the editor leaves them, and written by SaveDokumentRozrach,
// one transaction per document. Shared by the benches that set a writer of the
// program against the document save of the same documents.
#pragma once

#include "documents/DMDokumenty.h"
#include "documents/DokumentWorkingSet.h"
#include "platform/db/Dataset.h"

#include <QVariant>
#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>
#include <utility>
#include <vector>

namespace bench {

using Fields = std::vector<std::pair<const char*, QVariant>>;

// One document of the working set: its header, postings, settlement items
// (mdRozrach), VAT entries (mdVAT) and their rate rows (awcVATPoz).
struct WorkingSetDocument
{
    Fields header;
    std::vector<Fields> postings, items, vatEntries, vatRows;
};

inline void appendRow(db::Dataset& ds, const Fields& fields)
{
    ds.append();
    for (const auto& [name, value] : fields)
        ds.fieldByName(QString::fromLatin1(name)).setValue(value);
    ds.post();
}

// An empty working set, as the editor opens a new document, holding d.
inline void fillWorkingSet(const WorkingSetDocument& d)
{
    LoadDokumentHeader(-1, true);
    LoadDokument(-1, true, false);
    appendRow(DMDok->awcDok, d.header);
    for (const Fields& f : d.postings)
        appendRow(DMDok->awcZapis, f);
    for (const Fields& f : d.items)
        appendRow(DMDok->mdRozrach, f);
    for (const Fields& f : d.vatEntries)
        appendRow(DMDok->mdVAT, f);
    for (const Fields& f : d.vatRows)
        appendRow(DMDok->awcVATPoz, f);
}

struct SaveTimes
{
    double fill = 0; // seconds filling the working set
    double save = 0; // seconds in SaveDokumentRozrach
};

// Saves documents 1..count, make(i) giving document i. With a state, the
// benchmark's timers are paused while the working set is filled, so that its
// CPU time is the save's alone. Throws when a save is refused.
template <class Make> SaveTimes saveDocuments(int count, Make make, benchmark::State* state = nullptr)
{
    SaveTimes t;
    const auto since = [](std::chrono::steady_clock::time_point s) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - s).count();
    };
    try {
        for (int i = 1; i <= count; ++i) {
            if (state) state->PauseTiming();
            auto start = std::chrono::steady_clock::now();
            fillWorkingSet(make(i));
            t.fill += since(start);
            if (state) state->ResumeTiming();
            start = std::chrono::steady_clock::now();
            const bool saved = SaveDokumentRozrach();
            t.save += since(start);
            if (!saved) throw std::runtime_error("SaveDokumentRozrach refused a document");
        }
    } catch (...) {
        ClearDokumentWorkingSet();
        throw;
    }
    ClearDokumentWorkingSet();
    return t;
}

} // namespace bench
