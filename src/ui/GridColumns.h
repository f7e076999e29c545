// The columns button of the older list windows: a small flat button beside the data
// grid (the windows also press it for Ctrl+K) that opens the column editor, where
// the user shows or hides the grid's columns, orders them, renames their titles or
// returns to the columns as designed. The button keeps the designed layout, taken
// when the grid is set; columns of that layout which the grid lacks (a stored
// layout may have dropped them) are added back hidden before the editor opens, so
// they can be shown again.
#pragma once

#include "platform/widgets/DatasetModel.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QToolButton>
#include <functional>

namespace widgets {
class DBGrid;
}

class TfrmColumnsEditor;

class TGridColumns : public QToolButton
{
public:
    explicit TGridColumns(QWidget* parent = nullptr);
    ~TGridColumns() override;

    // The grid edited; forgotten when it is destroyed. Setting it takes the grid's
    // columns as the designed layout, so the window sets it once its grid has them.
    widgets::DBGrid* grid() const { return grid_; }
    void setGrid(widgets::DBGrid* grid);
    const QList<widgets::GridColumn>& designedColumns() const { return designed_; }
    int helpContext() const { return helpContext_; }
    void setHelpContext(int context) { helpContext_ = context; }
    // The editor's buttons with plain fonts and no pictures.
    bool newStyle() const { return newStyle_; }
    void setNewStyle(bool on) { newStyle_ = on; }
    // Titles may be changed in the editor.
    bool canEditName() const { return canEditName_; }
    void setCanEditName(bool on) { canEditName_ = on; }
    // True while the button shows its own default picture.
    bool defBitmap() const { return defBitmap_; }
    // A picture of the window's own; a null one brings the default back.
    void setGlyph(const QIcon& glyph);

    // Opens the editor (the button's click); nothing unless the grid has a dataset.
    void Click();
    // The editor while it is open.
    TfrmColumnsEditor* editor() const;

    // Runs after the editor has closed, as the window's own click handling.
    std::function<void(TGridColumns*)> onClick;

    // The title a column shows: its own, else its field's name.
    static QString shownTitle(const widgets::GridColumn& column);

private:
    QPointer<widgets::DBGrid> grid_;
    QList<widgets::GridColumn> designed_;
    int helpContext_ = 0;
    bool newStyle_ = false;
    bool canEditName_ = false;
    bool defBitmap_ = true;
};
