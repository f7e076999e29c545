// The document editor: every document is entered or changed here, whoever asks.
#pragma once

#include <QChar>

// Mode 0 edits document ID, 1 enters a new one (ID -1 on entry, the new id on
// return). Kind 'N' ordinary, 'T' VAT-only; VatSide 'Z'/'S' for a VAT-only
// document's register entry. 1 when the document was saved, 2 otherwise.
int EditDokument(int& ID, int Mode, QChar Kind, QChar VatSide);
