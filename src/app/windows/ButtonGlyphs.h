// The pictures of the buttons of list and edit windows. Windows name a picture by
// its index in the program's two picture lists (the large one of the bottom
// buttons, the small one of the tool buttons) and never load files of their own,
// so that one action looks the same in every window. The pictures come from the
// style's standard icons; Qt draws the disabled form of each itself.
#pragma once

#include <QIcon>
#include <QList>

class QAbstractButton;

// The picture indexes, shared by both lists.
enum TButtonGlyph : int {
    bgOK = 0,      // choose, save
    bgCancel,      // cancel
    bgClose,       // close the window
    bgEdit,        // edit the current entry
    bgNew,         // add an entry
    bgDelete,      // delete
    bgAssign,      // assign to the chart of accounts
    bgAccounts,    // the accounts of an entry
    bgSelect,      // mark / unmark the current row
    bgSelectAll,   // mark every row
    bgUnselectAll, // unmark every row
    bgExport,      // text export
    bgExportXml,   // XML export
    bgPrint,       // print
    bgHelp,        // help
    bgFilter,      // filter
    bgColumns,     // column settings
    bgSearch,      // search in a column
    bgChoose,      // open a chooser beside a field
    bgGlyphCount
};

// The picture of an index (a null icon outside the list).
QIcon ButtonGlyph(int index);

// Gives Buttons[i] the picture Indexes[i] of the large list (bottom buttons);
// the two lists are walked together as far as both go.
void SetButtonGlyphs(const QList<QAbstractButton*>& Buttons, const QList<int>& Indexes);
// The same with the small list (tool buttons).
void SetSmallButtonGlyphs(const QList<QAbstractButton*>& Buttons, const QList<int>& Indexes);
