// The document editor's working set on the year data module (DM): the header in
// awcDok, the postings in awcZapis with the posting cache, the settlement items
// in mdRozrach (those fed by the postings and their partners) with their
// allocations in awcRozrPoz, the VAT entries in mdVAT/awcVAT with their rate rows
// in awcVATPoz. Everything the editors change stays here until
// SaveDokumentRozrach writes it in one transaction; nothing else writes it.
#pragma once

#include "services/Findings.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <set>

// The ids that tie the working set together.
struct TDokumentIds
{
    std::set<int> RozrachDok;        // settlement items to load and write
    std::set<int> RozrachDokVisible; // items fed by the document's postings: mdRozrach shows these
    std::set<int> VatDok;            // the document's VAT entries
    // The items as LoadDokument read them from the table: a save deletes those
    // that are gone from mdRozrach, and no other row.
    std::set<int> RozrachLoaded;
};
TDokumentIds& DokumentIds();

// Fills awcDok with document Id (New: an empty result with the table's fields).
// True when a row came. Throws db::Error.
bool LoadDokumentHeader(int Id, bool New);
// Fills the rest of the working set for document Id (New: empty sets), settlement
// items in batches of id lists of about 150 characters; with ShowProgress under
// the progress box "Otwieranie dokumentu.". Ends with RefreshRozrachVisible.
// Throws db::Error.
void LoadDokument(int Id, bool New, bool ShowProgress);
// The ids of items fed by the postings (the posting cache's IDROZR) become the
// visible ones, and mdRozrach is filtered through them, keeping its current row.
void RefreshRozrachVisible();
// Empties the working set without logging anything (the editor has closed).
void ClearDokumentWorkingSet();

// Writes the working set in one transaction: the header, postings, settlement
// items, allocations, VAT entries and rate rows, in that order. False after a
// rollback (the failure has gone to Tell, the error box when it is empty); then
// nothing of it is in the tables and the working set is as it was, so the user
// can try again.
[[nodiscard]] bool SaveDokumentRozrach(const services::Asker& Tell = {});

// The WHERE clauses of the settlement-item load, ids in increasing order. Ids go
// into a list, each followed by a comma; once the list has reached 150
// characters (commas counted), or at the last id, it becomes a clause without
// its trailing comma: "(id in (" + list + ")) ". The load runs the clauses five
// to a query, so the first clause of every five opens "(id in (" and the others
// " or (id in (".
QStringList RozrachIdClauses(const std::set<int>& Ids);
