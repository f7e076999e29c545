// The window of the information component: a message with a system icon above a
// details list that the user opens with "Pokaż szczegóły" (Alt+S) to read, print
// (Ctrl+D) or save (Ctrl+E) it, typically the text of the error that occurred.
// The component (TZoInfoWindow) fills and sizes it; the window keeps the details
// toggle, the shortcuts and the export.
#pragma once

#include "platform/widgets/Form.h"
#include "ui/IconType.h"

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QWidget;

class TfrmInfoWindow : public widgets::Form
{
public:
    static constexpr int MinWidth = 350, MinHeight = 120, MaxWidth = 800, MaxHeight = 600;
    static constexpr int DetailsHeight = 150;

    explicit TfrmInfoWindow(QWidget* parent = nullptr);

    QWidget* pnlTop;
    QLabel* lblError;
    QLabel* imgType;
    QFrame* bevel;
    QPushButton* btnOk;
    QCheckBox* cbxInfo;
    QToolButton* sbnDrukuj;
    QToolButton* sbnEksportTXT;
    QPlainTextEdit* memInfo;

    // The close button without its picture and bold font.
    void setNewStyle(bool on);
    void setIconType(TIconType type);
    // Takes the message and fits the window to it: as wide as the message needs
    // (at least minWidth), taller by the part of the message beyond two lines.
    void AdjustLayout(const QString& text, int minWidth);
    // Opens (150 pixels) or closes the details under the message.
    void setDetailsShown(bool shown);
    bool detailsShown() const { return detailsHeight_ > 0; }
    // The client size within the window's limits.
    void setClientSize(int width, int height);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeControls();
    void toggleByKey();
    void printDetails();
    void exportDetails();

    int detailsHeight_ = 0;
};
