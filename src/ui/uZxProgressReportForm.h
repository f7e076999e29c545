// The run report under the plug-in layer's progress window: a grid of the report
// lines (type and text) that the progress window keeps for the run. Closing it
// only hides it; the menu item "Połącz okno raportu z oknem wskaźnika postępu"
// docks it under the progress window again.
#pragma once

#include "platform/widgets/Form.h"

#include <functional>

class QAbstractItemModel;
class QMenu;
class QTableView;
class QToolButton;

class TFrmZxProgressReport : public widgets::Form
{
public:
    explicit TFrmZxProgressReport(QWidget* owner);

    QTableView* cxGrInfo;
    QToolButton* btnDrukuj;
    QToolButton* btnEksport;
    QMenu* pmReport;
    QAction* actPolacz;

    void setReportModel(QAbstractItemModel* model);
    // Closed by the user (hidden, not freed).
    std::function<void()> onHidden;
    // "Połącz okno raportu z oknem wskaźnika postępu".
    std::function<void()> onDock;
};
