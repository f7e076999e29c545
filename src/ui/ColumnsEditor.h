// The column editor of the columns button ("Edycja kolumn"): a check list of the
// grid's column titles, checked for the visible ones, whose order the user changes
// with the arrow buttons or by dragging; F2 or Enter renames a title where the
// window allows it. Nothing reaches the grid until "&Zatwierdź"; "&Anuluj" leaves
// it as it was.
#pragma once

#include "platform/widgets/DatasetModel.h"
#include "platform/widgets/Form.h"

#include <QList>
#include <QPointer>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace widgets {
class DBGrid;
}

class TfrmColumnsEditor : public widgets::Form
{
public:
    explicit TfrmColumnsEditor(QWidget* parent = nullptr);

    void setNewStyle(bool on);
    // The grid whose columns are edited and the columns as designed.
    void setColumns(widgets::DBGrid* grid, const QList<widgets::GridColumn>& designed);
    bool canEditName = false;
    int helpContext = 0;

    QLabel* lblKolumny;
    QListWidget* clbKolumny;
    QLineEdit* edycja; // over the item being renamed
    QToolButton* sbnUp;
    QToolButton* sbnDown;
    QToolButton* sbnDef;
    QToolButton* sbnSelAll;
    QToolButton* sbnUnselAll;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;

    // The selected item one place up (-1) or down (1); nothing without a selected
    // item or when the move would leave the list.
    void MoveSelected(int step);
    // A drop over the item in row `target`: the selected item moves there and is
    // selected; a drop outside the items (-1) only clears the selection.
    void DropOn(int target);
    // F2 and Enter on a selected item, when names may be edited.
    void StartRename();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void FormShow();
    void fillList(const QList<widgets::GridColumn>& columns);
    void setAllChecked(bool checked);
    void EndRename(bool keep);
    void btnOKClick();

    QPointer<widgets::DBGrid> grid_;
    QList<widgets::GridColumn> designed_;
    QList<widgets::GridColumn> working_; // the columns the items carry (by index)
    int editedItem_ = -1;
};
