// The opening balance window's printouts as it starts them.
#pragma once

namespace db {
class Dataset;
}

// The page printout of the rows of Accounts through the preview (or straight to
// the printer with the user's setting DRUKBEZP); Accounts keeps its row.
void PrintBilansOtw(db::Dataset& Accounts);
// The character-printer report of the rows of Accounts with the user's
// text-printer settings, in the text preview; Accounts keeps its row.
void PrintBilansOtwTxt(db::Dataset& Accounts);
