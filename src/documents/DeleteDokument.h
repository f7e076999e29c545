// Deleting one unposted document with its postings, settlement-item amounts,
// VAT entries and header, through the document editor's working set.
#pragma once

#include <QString>

// True when the document was deleted; otherwise Message says why (shown first
// when ShowMessage). The user's lock rows are cleared on every way out.
[[nodiscard]] bool DeleteDokument(int Id, QString& Message, bool ShowMessage);
