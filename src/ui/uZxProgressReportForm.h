// The run report under the plug-in layer's progress window: a grid of the report
// lines (type and text) that the progress window keeps for the run, which the
// user prints (through the print preview) or exports to a file. Closing it only
// hides it; the menu item "Połącz okno raportu z oknem wskaźnika postępu" docks
// it under the progress window again.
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
    // "Drukuj raport": the grid as a printout, A4 landscape, in the print preview.
    void PrintReport();
    // "Eksportuj raport": the grid to a text, HTML, XML, PDF or RTF file chosen by
    // the user; the format follows the file's extension (text when it names none).
    void ExportReport();
    // Closed by the user (hidden, not freed).
    std::function<void()> onHidden;
    // "Połącz okno raportu z oknem wskaźnika postępu".
    std::function<void()> onDock;
};
