// The main window: the MDI area where list windows open, the menus and tool bars
// of every command of the program (one action each, named acn… or mi…), the
// bands with the current firm, year, tools and clock, the status bar with the
// logged-in user, the close question, and the change of firm, year and user.
// Commands whose window belongs to a subsystem not built yet stay in the menus
// with caption and right, disabled (their services slot is empty). Rights hide
// the commands the user may not use and are asked again when a command runs.
#pragma once

#include "app/Rights.h"
#include "services/ModalResult.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <map>
#include <vector>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QStatusBar;
class QTabWidget;
class QToolBar;

namespace db {
class Dataset;
}

class TfrmMainQZ : public QMainWindow
{
public:
    explicit TfrmMainQZ(QWidget* parent = nullptr);
    ~TfrmMainQZ() override;

    // The action of that name (acn…, mi…); nullptr when there is none.
    QAction* Action(const QString& name) const;
    QStringList ActionNames() const;
    // The right the action needs when it runs (0: none).
    Right ActionRight(const QString& name) const;

    // The internal actions.
    void WidoczneAkcje();  // visibility by rights, availability by what is built
    void UstawInterfejs(); // the bands' layout of the user
    void RecalcMDISize();
    void ZamknijOkna();
    void ZmianaFirmy();
    void ZmianaRoku();
    void WejdzJako();

    // One tick of the 200 ms panel timer: the logo while no child is open, the clock.
    void PanelTick();

    void SetStatusText(const QString& text);
    void SetFirmName(const QString& name); // "BRAK" for an empty name
    void SetRok(const QString& rok);

    // The list windows as MDI children, and as modal choosers (mrOk chosen, mrCancel not).
    void ShowDokumenty();
    void ShowPlanKont();
    void ShowGrupyKont();
    void ShowKontrahenci();
    void ShowPracownicy();
    void ShowUdzialowcy();
    void ShowZrodlaPrzych();
    void ShowStawkiPod();
    void ShowUrzedy();
    void ShowSrodkiTrwale();
    void ShowInneKartoteki();
    void ShowSymbole();
    void ShowPrzedmioty(QChar side);
    void ShowWaluty();
    void ShowRodzajeKursow();
    void ShowTabeleKursow();
    void ShowBanki();
    void ShowWzorceKS();
    void ShowZnaczniki();
    void ShowBilansTab();
    void ShowRachunek();
    void ShowBilansOtw();
    void ShowVatRej(QChar side);
    void ShowRozrachunki();
    ModalResult ChooseWaluta();
    ModalResult ChooseRodzajKursu();
    ModalResult ChooseTabelaKursow(const QString& kodWal, double date);
    ModalResult ChooseGrupaKont();
    ModalResult ChooseUrzad();
    ModalResult ChooseBank();
    ModalResult ChooseInnaKartotekaPoz(int kartotekaId);
    ModalResult ChoosePracownik();
    ModalResult ChooseKontrahent();
    ModalResult ChooseUdzialowiec();
    ModalResult ChooseSrodekTrwaly();
    ModalResult ChooseSymbol();
    ModalResult ChoosePrzedmiot(QChar side, int& value);
    ModalResult ChooseRozrachunki(db::Dataset* dataset, const QString& konto, double kwota,
                                  const QString& side);
    ModalResult ChooseWzorzecKS();
    ModalResult ChooseKonto(const QString& numer, int mode);

    // The bands' layout file: <shared folder>/<login>.INI; "" when the login
    // could leave the folder or either part is empty.
    static QString BarLayoutFile(const QString& netFileDir, const QString& login);
    // The commands of the calculator and the text editor (program and arguments).
    static QStringList ToolCommand(const QString& key);

    QString KeyBuffer;
    bool AskOnClose = true;
    // Called once the window has closed (the message loop of start-up ends).
    std::function<void()> onClosed;

    QMdiArea* mdiArea = nullptr;
    QStatusBar* stbPanel = nullptr;
    QToolBar* cbrMain = nullptr;
    QWidget* pnlRok = nullptr;
    QWidget* pnlFirma = nullptr;
    QWidget* pnlNarzedzia = nullptr;
    QToolBar* tbrPomoc = nullptr;
    QLabel* pnlData = nullptr;
    QLabel* lblRok = nullptr;
    QLabel* lblNazwaFirmy = nullptr;
    QTabWidget* pclNarzedzia = nullptr;
    QWidget* pctLogo = nullptr;
    QWidget* pnlLogoDealer = nullptr;
    QWidget* pnlQTVLogo = nullptr;
    QWidget* pnlQTVAdres = nullptr;
    QLabel* imgLogoDealer = nullptr;
    QMenu* pumPanele = nullptr;
    QTimer tmrPanelQTV;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Command
    {
        QAction* action = nullptr;
        Right right = Right::None;       // asked when it runs
        std::function<void()> run;       // empty: a separator or a submenu head
        std::function<bool()> available; // false: not built yet, disabled
    };
    struct ActionRow;
    // The commands in the order of their actions, one row of data each.
    std::vector<ActionRow> actionTable();
    void add(const ActionRow& row);
    void execute(const QString& name);
    void buildActions();
    void buildMenus();
    void buildBands();
    void keyDown(int key, Qt::KeyboardModifiers modifiers);
    bool closeQuery();
    void saveLayout();
    void runAdministrator(const QStringList& switches);
    void startTool(const QString& key);
    void showHelp();
    void showCalendar();
    void PrinterSetup();
    void showAbout();
    bool statementGuard();
    // The main window's keys step aside where the focused MDI child holds them.
    void yieldKeysToChild(QWidget* focus);

    std::map<QString, Command> commands_;
    QStringList order_;
    QString layoutFile_;
    bool shownOnce_ = false;
    bool closing_ = false;
};

// The program's main window while it exists.
extern QPointer<TfrmMainQZ> frmMainQZ;
