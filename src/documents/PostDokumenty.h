// Posting documents to the journal and unposting them: the postings of each
// document get consecutive journal positions (IDKS) after the highest one of the
// year and the document is flagged posted (ZAKS "T"); unposting empties them.
//
// Each document is numbered and flagged in one write transaction that also
// reads the highest position, so two workstations posting at once never hand
// out the same position, and a failure leaves the document as it was.
#pragma once

#include "services/Findings.h"

#include <QString>
#include <functional>

namespace db {
class Database;
}

struct TPostProgress
{
    std::function<void(int Max)> start;
    // Before each document: its text ("Dokument: " + NUMER); false when the user cancelled.
    std::function<bool(const QString& Text)> step;
    // After each document changed state (its mark is cleared).
    std::function<void(int Id)> done;
    std::function<void()> finish;
    // Asked after each document: the user pressed the cancel button meanwhile.
    std::function<bool()> cancelled;
    // Takes the run's messages as they come; empty: the message boxes (and the
    // error window for a failure). A batch records them (services::recordingAsker).
    services::Asker tell;
};

// Ids: document ids joined with ","; Mode 'T' posts, 'N' unposts. The run stops
// at the first failure, documents handled before keep their new state; its
// messages go to Progress.tell and come back in the order said (a complete run
// says nothing). On the open year for the logged-in user.
services::Findings PostDokumenty(const QString& Ids, QChar Mode, const TPostProgress& Progress = {});
// The same on the year database Db for the user Ident (full name Name), whose
// lock rows it takes and clears.
services::Findings PostDokumenty(db::Database& Db, const QString& Ident, const QString& Name,
                                 const QString& Ids, QChar Mode, const TPostProgress& Progress = {});

// The access code that turns posting into unposting in the document browser:
// the global parameter "KODODKSIEG" when it is five capital letters and digits,
// else the default "W5TQN".
QString UnpostCode();
QString DefaultUnpostCode();
