// The header bar of the list windows and its two actions.
#include "ui/brPanels.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Puts a coloured bar on top of the layout that the base constructor has prepared and gives it
// buttons that mirror actions. Both new actions are entered in the base's handler table, so key,
// header button and menu item all end in the same virtual method. The methods pass the work on to
// RefreshData and RestoreDefaultSettings of the base.
constexpr int kHeaderHeight = 24;

} // namespace

TfrmBrPanels::TfrmBrPanels(QWidget* parent) : TfrmBrParent(parent)
{
    setObjectName(QStringLiteral("frmBrPanels"));

    dxlcgHeader = new QWidget(dxlcMain);
    dxlcgHeader->setObjectName(QStringLiteral("dxlcgHeader"));
    dxlcgHeader->setAttribute(Qt::WA_StyledBackground);
    // The first rule finds the bar by its object name, so that name and this selector must change
    // together.
    dxlcgHeader->setStyleSheet(QStringLiteral("#dxlcgHeader { background-color: rgb(0, 52, 102); }"
                                              "QLabel { color: white; font-weight: bold; }"
                                              "QToolButton { color: white; font-weight: bold; border: none; }"
                                              "QToolButton:disabled { color: gray; }"));
    dxlcgHeader->setFixedHeight(kHeaderHeight);
    dxlcgHeaderLayout = new QHBoxLayout(dxlcgHeader);
    dxlcgHeaderLayout->setContentsMargins(6, 2, 4, 2);
    imgCross = new QLabel(dxlcgHeader);
    imgCross->setObjectName(QStringLiteral("imgCross"));
    imgCross->setPixmap(QApplication::style()->standardIcon(QStyle::SP_TitleBarCloseButton).pixmap(12, 12));
    Label1 = new QLabel(dxlcgHeader);
    Label1->setObjectName(QStringLiteral("Label1"));
    dxlcgHeaderLayout->addWidget(imgCross);
    // Stretch 1 gives the title all spare width, which pushes the buttons added later to the right
    // edge.
    dxlcgHeaderLayout->addWidget(Label1, 1);
    // The base has already added a stretch and the button row; index 0 places the bar above both.
    dxlcMainLayout->insertWidget(0, dxlcgHeader);

    acnRefreshData = NewAction(QStringLiteral("acnRefreshData"), QStringLiteral("Odśwież widok"),
                               QStringLiteral("Odśwież widok"), QKeySequence(Qt::Key_F5));
    acnRestoreDefaultSettings =
        NewAction(QStringLiteral("acnRestoreDefaultSettings"), QStringLiteral("Przywróć domyślne ustawienia"),
                  QStringLiteral("Przywróć domyślne ustawienia okna"), QKeySequence(Qt::CTRL | Qt::Key_U));
    SetActionHandlers(
        acnRefreshData, [this] { acnRefreshDataExecute(); }, nullptr);
    SetActionHandlers(
        acnRestoreDefaultSettings, [this] { acnRestoreDefaultSettingsExecute(); }, nullptr);

    sbnRefreshData = NewHeaderButton(QStringLiteral("sbnRefreshData"), acnRefreshData, QStringLiteral("⟳"));
    SBtnPomoc = NewHeaderButton(QStringLiteral("SBtnPomoc"), acnHelp, QStringLiteral("?"));

    pmnMain->addSeparator();
    miPasekNarzedzi = pmnMain->addMenu(QStringLiteral("Pasek narzędzi"));
    miPasekNarzedzi->setObjectName(QStringLiteral("miPasekNarzedzi"));
    miPasekNarzedzi->addAction(acnRefreshData);
    miPasekNarzedzi->addAction(acnRestoreDefaultSettings);
    miPasekNarzedzi->addSeparator();
    // acnHelp has an empty caption and would show as a blank entry, so a separate item with its
    // own text triggers it.
    QAction* help = miPasekNarzedzi->addAction(QStringLiteral("Pokaż pomoc"));
    help->setObjectName(QStringLiteral("miPokazPomoc"));
    QObject::connect(help, &QAction::triggered, acnHelp, [this] { acnHelp->trigger(); });
}

// The button copies its action's hint and enabled state now and after each change, so callers
// switch the action and not the button. Without a focus policy a click leaves the keyboard focus
// in the list. Buttons stand on the bar in the order of the calls.
QToolButton* TfrmBrPanels::NewHeaderButton(const QString& Name, QAction* Action, const QString& Glyph)
{
    auto* button = new QToolButton(dxlcgHeader);
    button->setObjectName(Name);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    auto follow = [button, Action, Glyph] {
        button->setText(Glyph);
        button->setToolTip(Action->toolTip());
        button->setEnabled(Action->isEnabled());
    };
    follow();
    QObject::connect(Action, &QAction::changed, button, follow);
    QObject::connect(button, &QToolButton::clicked, Action, [Action] { Action->trigger(); });
    dxlcgHeaderLayout->addWidget(button);
    return button;
}

void TfrmBrPanels::acnRefreshDataExecute()
{
    RefreshData();
}

void TfrmBrPanels::acnRestoreDefaultSettingsExecute()
{
    // False means not silent: the base may ask the user before it deletes anything.
    RestoreDefaultSettings(false);
}
