// The list window base with a header bar: the dark blue bar above the list holds a
// small cross, the window's white bold title and the refresh and help buttons. The
// popup menu gains the submenu "Pasek narzędzi" with refreshing, restoring the
// window's default settings and help.
#pragma once

#include "ui/brParent.h"

class QHBoxLayout;
class QLabel;
class QToolButton;

class TfrmBrPanels : public TfrmBrParent
{
public:
    explicit TfrmBrPanels(QWidget* parent = nullptr);

    QWidget* dxlcgHeader;
    QHBoxLayout* dxlcgHeaderLayout; // descendants add their buttons before refresh and help
    QLabel* imgCross;
    QLabel* Label1;
    QToolButton* sbnRefreshData;
    QToolButton* SBtnPomoc;
    QMenu* miPasekNarzedzi;
    QAction* acnRefreshData;
    QAction* acnRestoreDefaultSettings;

protected:
    virtual void acnRefreshDataExecute();
    virtual void acnRestoreDefaultSettingsExecute();
    // A flat header button that fires the action and follows its state.
    QToolButton* NewHeaderButton(const QString& Name, QAction* Action, const QString& Glyph);
};
