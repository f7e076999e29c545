// The window half of the shared routines (the engine half is app/GlobalRoutines.h
// and app/ZomuUtils.h): keys of combo lists, the layout store of a window, the
// top-level rows of a grid, the open statement windows, deleting marked
// dictionary entries with their progress and report, and the reseller's logo on
// the main window's background.
#pragma once

#include <QString>

class QLabel;
class QWidget;
class TAutoPropertiesStore;
class TBitSelect;
class TZoRegistry;

namespace db {
class Dataset;
}

// Clears key while the form's focused combo box has its list open.
void KeepComboKeys(QWidget* form, int& key);

// Points a window's layout store at the user's file (ident + nameSuffix) in his
// profile folder for the firm, and for the year too when perYear; activates and
// restores it. False when no such file can be named.
bool SetupPropertiesStore(TAutoPropertiesStore& store, const QString& nameSuffix, bool perYear,
                          const QString& ident, int firmNumer, int rok);
// Marks (by record number, in the dataset's order) every row whose IDPARENT is
// not the ID of a row of the dataset as it is filtered; the dataset keeps its record.
void SelectTopLevelRows(db::Dataset& dataSet, TBitSelect& selection);
// True, after asking the user to close it, while a statement window is open
// (a shown window named frmZestBilansTab, frmZestRachWyn, frmZestSald or frmZestF01).
bool IsStatementWindowOpen();
// Deletes the marked entries of a dictionary (or, with none marked, the current
// one after a question) that no account uses, for a user with right 3; the
// others are listed. grid is repainted afterwards (may be null).
void DeleteKartotekaPozycje(QWidget* grid, db::Dataset& dataSet, TBitSelect& selection,
                            const QString& nameField, int kind);

// Opens the program's help, as the main window's "acnZawartosc" does; nothing
// without a main window.
void ShowProgramHelp();

// Sets the three panels' visibility and loads the reseller's picture from the
// file named in "Dealer.Ini" (administration RootPath, section "DEALER_LOGO").
void ShowDealerLogo(QWidget* resellerPanel, QWidget* productPanel, QWidget* addressPanel, bool show,
                    TZoRegistry* registry, QLabel* image);
