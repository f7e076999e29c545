// The button pictures; see ButtonGlyphs.h.
#include "app/windows/ButtonGlyphs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QStyle>

namespace {

// Turns picture indexes into standard icons of the current style and puts them on buttons. Both
// public setters pass through setGlyphs and differ only in the icon size; it asks ButtonGlyph for
// each icon, which looks the index up in pixmapOf. Nothing is cached, so each call takes its icons
// from the style in use at that moment.
constexpr int kLargeSize = 16;
constexpr int kSmallSize = 20;

QStyle::StandardPixmap pixmapOf(int index)
{
    switch (index) {
    case bgOK:
        return QStyle::SP_DialogOkButton;
    case bgCancel:
        return QStyle::SP_DialogCancelButton;
    case bgClose:
        return QStyle::SP_DialogCloseButton;
    case bgEdit:
        return QStyle::SP_FileDialogDetailedView;
    case bgNew:
        return QStyle::SP_FileIcon;
    case bgDelete:
        return QStyle::SP_TrashIcon;
    case bgAssign:
        return QStyle::SP_ArrowForward;
    case bgAccounts:
        return QStyle::SP_FileDialogListView;
    case bgSelect:
        return QStyle::SP_DialogApplyButton;
    case bgSelectAll:
        return QStyle::SP_DialogYesButton;
    case bgUnselectAll:
        return QStyle::SP_DialogNoButton;
    case bgExport:
        return QStyle::SP_DialogSaveButton;
    case bgExportXml:
        return QStyle::SP_ArrowRight;
    case bgPrint:
        return QStyle::SP_ComputerIcon;
    case bgHelp:
        return QStyle::SP_MessageBoxQuestion;
    case bgFilter:
        return QStyle::SP_FileDialogContentsView;
    // Same picture as bgAccounts, just as bgSearch shares that of bgFilter, so these pairs can't
    // be told apart by icon alone.
    case bgColumns:
        return QStyle::SP_FileDialogListView;
    case bgSearch:
        return QStyle::SP_FileDialogContentsView;
    case bgChoose:
        return QStyle::SP_FileDialogStart;
    // SP_CustomBase serves as the "no picture" mark that ButtonGlyph tests for; bgGlyphCount (19)
    // or -1 ends up here, and so would a new index without its own case.
    default:
        return QStyle::SP_CustomBase;
    }
}

void setGlyphs(const QList<QAbstractButton*>& buttons, const QList<int>& indexes, int size)
{
    for (qsizetype i = 0; i < buttons.size() && i < indexes.size(); ++i) {
        // A null button still uses up its index, which keeps the later pairs aligned: with {a,
        // null, c} and {0, 1, 2}, c gets index 2.
        if (!buttons[i]) continue;
        // An unknown index sets a null icon, which clears a picture the button had before.
        buttons[i]->setIcon(ButtonGlyph(indexes[i]));
        buttons[i]->setIconSize(QSize(size, size));
    }
}

} // namespace

QIcon ButtonGlyph(int index)
{
    const QStyle::StandardPixmap pixmap = pixmapOf(index);
    if (pixmap == QStyle::SP_CustomBase || !QApplication::style()) return QIcon();
    return QApplication::style()->standardIcon(pixmap);
}

void SetButtonGlyphs(const QList<QAbstractButton*>& Buttons, const QList<int>& Indexes)
{
    setGlyphs(Buttons, Indexes, kLargeSize);
}

void SetSmallButtonGlyphs(const QList<QAbstractButton*>& Buttons, const QList<int>& Indexes)
{
    setGlyphs(Buttons, Indexes, kSmallSize);
}
