// The amount masks of the ledger's lists and printouts.
#pragma once

#include <QString>

namespace ledger {
// Grid amounts.
inline const QString kMaskaSiatki = QStringLiteral("### ### ### ### ##0.00");
// Totals, footers and printout amounts.
inline const QString kMaskaSumy = QStringLiteral("### ### ### ##0.00");
// Character-printer amounts.
inline const QString kMaskaTxt = QStringLiteral("### ### ##0.00");
} // namespace ledger
