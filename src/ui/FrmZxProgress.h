// The progress window of the plug-in layer's windows: a borderless window on top,
// dragged by the mouse anywhere on it, with a main bar, an optional secondary bar
// for a sub-task, the "Przerwij" button and the check box that opens the run
// report docked under it. The user cannot close it; its component frees it.
#pragma once

#include "platform/widgets/Form.h"

#include <QPoint>
#include <QPointer>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStandardItemModel;
class TFrmZxProgressReport;

class TFrmZxProgress : public widgets::Form
{
public:
    static constexpr int HeightMain = 101, HeightMainButtons = 125, HeightBoth = 165, HeightBothButtons = 189;

    explicit TFrmZxProgress(QWidget* parent = nullptr);
    ~TFrmZxProgress() override;

    QLabel* lblopis;
    QProgressBar* ProgressBar;
    QWidget* dxlcgProgressBis;
    QLabel* lblOpisBis;
    QProgressBar* ProgressBarBis;
    QWidget* dxlcgButton;
    QCheckBox* cbxShowReport;
    QPushButton* btnPrzerwij;
    // The run report: TYP (0 other … 4 success) and OPIS.
    QStandardItemModel* mdRaport;

    TFrmZxProgressReport* reportWindow() const;
    // Whether the report window's top edge lies on this window's bottom edge.
    bool isReportDocked() const;
    // Puts the report window under this one (left edges equal), optionally as wide.
    void dockReport(bool matchWidth);
    void clearReport();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void showReport(bool shown);

    QPointer<TFrmZxProgressReport> report_;
    QPoint dragStart_;
    bool dockedAtPress_ = false;
};
