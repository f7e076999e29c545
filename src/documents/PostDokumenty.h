// Posting documents to the journal and unposting them: the postings of each
// document get consecutive journal positions (IDKS) after the highest one of the
// year and the document is flagged posted (ZAKS "T"); unposting empties them.
#pragma once

#include <QString>
#include <functional>

struct TPostProgress
{
    std::function<void(int Max)> start;
    // Before each document: its text ("Dokument: " + NUMER); false when the user cancelled.
    std::function<bool(const QString& Text)> step;
    // After each document changed state (its mark is cleared).
    std::function<void(int Id)> done;
    std::function<void()> finish;
};

// Ids: document ids joined with ","; Mode 'T' posts, 'N' unposts. Messages go
// through the message boxes; the run stops at the first failure, documents
// handled before keep their new state.
void PostDokumenty(const QString& Ids, QChar Mode, const TPostProgress& Progress = {});
