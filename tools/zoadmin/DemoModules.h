// What the demo suite holds for the two imports of finished work of the other
// modules: the fixed-asset module's data folder of the demo firm with a few
// depreciation notes of the demo year, and a sample file of posted sales
// documents written by the program's own accounted-document writer.
#pragma once

#include <QString>

// The fixed-asset module's folder of the firm with three monthly depreciation
// notes (400 / 070) of the year, and the year's parameter naming the journal
// ("PK") that the notes go into. Throws AdminError when it cannot be written.
void WriteDemoFA(const QString& root, int firmNumber, int rok);

// "<root>/Przyklady/SprzedazJX.xml": two sales invoices of the year to the demo's
// customers with their settlement items and VAT entries. Gives the file's path;
// throws AdminError when it cannot be written.
QString WriteDemoSprzedazJX(const QString& root, int rok);

inline void WriteDemoModules(const QString& root, int firmNumber, int rok)
{
    WriteDemoFA(root, firmNumber, rok);
    WriteDemoSprzedazJX(root, rok);
}
