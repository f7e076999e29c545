// The main window; see frmMainQZ.h.
#include "app/frmMainQZ.h"

#include "app/DMFirm.h"
#include "app/DMGServer.h"
#include "app/DMServer.h"
#include "app/DataPaths.h"
#include "app/DataSetUtils.h"
#include "app/GlobalRoutines.h"
#include "app/RefreshTimer.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "app/ZoLogin.h"
#include "app/ZoRegistry.h"
#include "app/ZoUser.h"
#include "app/ZomuQZ.h"
#include "app/ZomuUtils.h"
#include "platform/sys/Format.h"
#include "platform/sys/Ini.h"
#include "platform/sys/Paths.h"
#include "platform/widgets/Form.h"
#include "services/Services.h"
#include "ui/MessageBoxes.h"
#include "ui/Progress.h"
#include "ui/ProgressBox.h"
#include "ui/WindowHelpers.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

// Builds the main window around a table of named commands and runs what the user picks. Menus,
// tool pages and shortcuts share the same QAction objects; a trigger goes through execute, which
// checks state, right and availability before the command runs. Much of the work is handed to
// slots in the services tables, which may be empty. Actions must be built before the menus and
// bands that look them up by name. The first show applies rights and the user's saved band layout;
// closing shuts child windows, then datasets, then saves that layout. The global pointer turns
// null when the window is destroyed.
QPointer<TfrmMainQZ> frmMainQZ;

namespace {

// Text that is empty or only spaces becomes BRAK, so a label never looks blank; other text comes
// back untrimmed.
QString brak(const QString& text)
{
    return text.trimmed().isEmpty() ? QStringLiteral("BRAK") : text;
}

// Without a user object the answer is no, so nothing that needs a right is open before a user
// exists. showMessage is passed on to ZoUser; execute asks with it on, WidoczneAkcje with it off.
bool hasRight(int number, bool showMessage)
{
    return ZoUser != nullptr && ZoUser->HasRight(number, showMessage);
}

// An action that runs a services slot: disabled while the slot is empty.
template <class F> std::function<bool()> built(const F& slot)
{
    // The slot is held by reference and tested at each call, so one filled after the action was
    // registered still counts. The slot must therefore outlive the action; a temporary passed here
    // would leave a dangling reference.
    return [&slot] { return bool(slot); };
}

// Makes a fixed-size panel with a caption and a bold value label, and hands the label back through
// the reference so the caller can change its text later. The panel has no parent yet: the caller
// must place it in something that takes ownership.
QWidget* band(const QString& name, const QString& caption, QLabel*& value, int width)
{
    auto* panel = new QWidget;
    panel->setObjectName(name);
    panel->setFixedSize(width, 26);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(new QLabel(caption));
    value = new QLabel;
    QFont bold = value->font();
    bold.setBold(true);
    value->setFont(bold);
    value->setStyleSheet(QStringLiteral("color: navy"));
    // The stretch of 1 gives the value all the width the caption leaves over.
    layout->addWidget(value, 1);
    return panel;
}

void closeSets(const QList<db::Dataset*>& sets)
{
    // CloseDataModuleSets takes module components, so the dataset pointers are converted first.
    // Sessions are not part of this list; closeQuery builds its own list because it passes them
    // too.
    QList<DataModuleComponent> components;
    for (db::Dataset* d : sets)
        components.append(d);
    CloseDataModuleSets(components);
}

} // namespace

// The steps depend on each other: actions come first, then the menus and bands that use them, then
// the timer whose tick touches the bands, and last the filter on the whole application. Rights and
// the saved layout wait for the first show.
TfrmMainQZ::TfrmMainQZ(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMainQZ"));
    setWindowTitle(ProgramTitle());
    // Set early, so code called during construction can already reach the window through the
    // global.
    frmMainQZ = this;

    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(mdiArea);
    SetMdiArea(mdiArea);

    // The logo is a plain child of the viewport, not a sub-window, so PanelTick does not count it
    // as an open child. No layout holds it: eventFilter resizes it along with the viewport.
    pctLogo = new QWidget(mdiArea->viewport());
    pctLogo->setObjectName(QStringLiteral("pctLogo"));
    auto* logoLayout = new QVBoxLayout(pctLogo);
    pnlQTVLogo = new QLabel(ProgramTitle(), pctLogo);
    pnlQTVLogo->setObjectName(QStringLiteral("pnlQTVLogo"));
    pnlQTVLogo->setStyleSheet(QStringLiteral("color: yellow; font: 48px 'Arial'"));
    static_cast<QLabel*>(pnlQTVLogo)->setAlignment(Qt::AlignCenter);
    pnlQTVAdres = new QLabel(QStringLiteral("<a href=\"https://zomuqz.invalid\">zomuqz</a>"), pctLogo);
    pnlQTVAdres->setObjectName(QStringLiteral("pnlQTVAdres"));
    static_cast<QLabel*>(pnlQTVAdres)->setOpenExternalLinks(true);
    pnlLogoDealer = new QWidget(pctLogo);
    pnlLogoDealer->setObjectName(QStringLiteral("pnlLogoDealer"));
    imgLogoDealer = new QLabel(pnlLogoDealer);
    imgLogoDealer->setObjectName(QStringLiteral("imgLogoDealer"));
    // Starts hidden; showEvent hands it to ShowDealerLogo together with the image label.
    pnlLogoDealer->hide();
    logoLayout->addWidget(pnlQTVLogo, 1);
    logoLayout->addWidget(pnlLogoDealer);
    logoLayout->addWidget(pnlQTVAdres);
    // The viewport can change size while the main window does not, for example when a band is
    // hidden, so its own resize events have to be watched.
    mdiArea->viewport()->installEventFilter(this);

    stbPanel = new QStatusBar(this);
    stbPanel->setObjectName(QStringLiteral("stbPanel"));
    setStatusBar(stbPanel);

    // buildMenus and buildBands fetch actions by name, and some of those lookups are dereferenced
    // at once, so the table must be complete before either runs.
    buildActions();
    buildMenus();
    buildBands();

    tmrPanelQTV.setObjectName(QStringLiteral("tmrPanelQTV"));
    // Five ticks a second: the clock text and the logo's visibility lag by at most about 200 ms
    // while the event loop is running.
    tmrPanelQTV.setInterval(200);
    QObject::connect(&tmrPanelQTV, &QTimer::timeout, this, [this] { PanelTick(); });
    tmrPanelQTV.start();

    // Both labels show BRAK until the session reports a firm and a year.
    SetFirmName(QString());
    SetRok(QString());
    // The callback captures nothing and goes through the global QPointer, so a call made after the
    // window is gone returns without touching it.
    OnSessionLabelsChanged() = [] {
        if (!frmMainQZ) return;
        frmMainQZ->SetFirmName(FirmLabel());
        frmMainQZ->SetRok(YearLabel());
    };
    if (services::shell().registerPreview) services::shell().registerPreview();
    AskOnClose = true;
    // A filter on the application sees events before the widgets they are meant for, which lets
    // eventFilter notice keys whatever control has the focus. The destructor has to take it off
    // again.
    qApp->installEventFilter(this);
}

TfrmMainQZ::~TfrmMainQZ()
{
    // Removed before anything else, so that application events stop coming here while the window
    // is being taken apart.
    qApp->removeEventFilter(this);
    // The refresh timer goes back to its state before the window resumed it.
    if (shownOnce_) RefreshTimer().Suspend();
    // Cleared only if the area is still this window's; one registered by somebody else in the
    // meantime stays.
    if (MdiArea() == mdiArea) SetMdiArea(nullptr);
    OnSessionLabelsChanged() = nullptr;
}

// ---- actions -------------------------------------------------------------------------

QAction* TfrmMainQZ::add(const QString& name, const QString& caption, const QString& hint, int right,
                         std::function<void()> run, std::function<bool()> available)
{
    // Registers one command: the QAction, the right it needs (0 for none), what it runs and when
    // it is available. The window owns the action. The hint serves both as tooltip and as status
    // bar text.
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    // Names must be unique. A second add with the same name would overwrite this entry while
    // order_ listed the name twice.
    Command& command = commands_[name];
    command.action = action;
    command.right = right;
    command.run = std::move(run);
    command.available = std::move(available);
    order_.append(name);
    // The trigger leads to execute and not straight to run, so the checks there apply to menu,
    // button and shortcut alike. Actions without a run function, such as separators and submenu
    // heads, get no connection.
    if (command.run) QObject::connect(action, &QAction::triggered, this, [this, name] { execute(name); });
    return action;
}

// A separator registered under a name can be hidden by WidoczneAkcje together with the group it
// belongs to, which the nameless "|" separators cannot.
QAction* TfrmMainQZ::separator(const QString& name)
{
    // No caption: Qt would draw it beside the line.
    QAction* action = add(name, QString(), QString(), 0, nullptr);
    action->setSeparator(true);
    return action;
}

// The common gate for commands, also used by the double-click on the firm and year panels and by
// the miZnaczniki menu item. An unknown name, a command without a run function or a disabled
// action ends quietly; a missing right is asked for with the message switched on.
void TfrmMainQZ::execute(const QString& name)
{
    auto it = commands_.find(name);
    if (it == commands_.end() || !it->second.run || !it->second.action->isEnabled()) return;
    // A shortcut or tool button must not get round a hidden menu item.
    if (it->second.right > 0 && !hasRight(it->second.right, true)) return;
    // Asked again here because the enabled state dates from the last WidoczneAkcje and the slot or
    // flag behind it may have changed since.
    if (it->second.available && !it->second.available()) return;
    it->second.run();
}

// Returns null for an unknown name. Most callers here use the result unchecked, so a name in a
// menu or page list must match the registered spelling exactly.
QAction* TfrmMainQZ::Action(const QString& name) const
{
    auto it = commands_.find(name);
    return it == commands_.end() ? nullptr : it->second.action;
}

// Names in the order they were registered, separators and submenu heads included.
QStringList TfrmMainQZ::ActionNames() const
{
    return order_;
}

// Gives 0 both for an unknown name and for a command that needs no right, so the two cannot be
// told apart from the result.
int TfrmMainQZ::ActionRight(const QString& name) const
{
    auto it = commands_.find(name);
    return it == commands_.end() ? 0 : it->second.right;
}

void TfrmMainQZ::buildActions()
{
    // These are references to the services tables themselves, not copies. The lambdas below that
    // capture them by reference stay valid after this function returns, and they read a slot when
    // the command runs.
    auto& w = services::windows();
    auto& l = services::ledger();
    auto& d = services::declarations();
    auto& s = services::shell();
    auto& x = services::exchange();
    // Binds a pointer to a member function to this window, giving the parameterless callable that
    // add expects.
    auto show = [this](void (TfrmMainQZ::*method)()) { return [this, method] { (this->*method)(); }; };

    // Goes through close(), so the command gets the same question and clean-up as the window's own
    // close button.
    add(QStringLiteral("acnZamknij"), QStringLiteral("Zamknij"), QStringLiteral("Zakończenie programu"), 0,
        [this] { close(); });

    // Dokumenty
    add(
        QStringLiteral("acnWprowadzanie"), QStringLiteral("&Wprowadzanie dokumentów"),
        QStringLiteral("Wprowadzanie nowych dokumentów"), 22,
        [] {
            // A new empty document after every save, until the editor is cancelled.
            for (;;) {
                // A fresh -1 on each round, because the editor takes id as a variable and may have
                // changed it while saving the document before.
                int id = -1;
                // Result 2 is the only way out of the loop. An empty slot would make this call
                // throw, which the availability test given to this command prevents.
                if (services::documents().editDokument(id, 1, QLatin1Char('N'), QLatin1Char('Z')) == 2) break;
            }
        },
        built(services::documents().editDokument));
    // The right given here guards execution, while WidoczneAkcje has its own list of names and
    // rights for visibility. A change to 21 here must be repeated there, or the item will be shown
    // to users who cannot run it, or hidden from those who can.
    add(QStringLiteral("acnPrzegladanie"), QStringLiteral("&Przeglądanie i księgowanie"),
        QStringLiteral("Przeglądanie, poprawianie i księgowanie dokumentów"), 21,
        show(&TfrmMainQZ::ShowDokumenty), built(w.showDokumenty));
    add(QStringLiteral("acnRozrachunki"), QStringLiteral("&Rozrachunki"),
        QStringLiteral("Kontrola należności i zobowiązań"), 41, show(&TfrmMainQZ::ShowRozrachunki),
        built(w.showRozrachunki));
    separator(QStringLiteral("acnDokBreak1"));
    add(QStringLiteral("acnPlanKont"), QStringLiteral("Plan &kont"),
        QStringLiteral("Przeglądanie i edycja planu kont"), 0, show(&TfrmMainQZ::ShowPlanKont),
        built(w.showPlanKont));
    add(QStringLiteral("acnGrupyDowolne"), QStringLiteral("Grupy kont"),
        QStringLiteral("Grupy kont definiowane przez Użytkownika"), 0, show(&TfrmMainQZ::ShowGrupyKont),
        built(w.showGrupyKont));
    separator(QStringLiteral("acnDokBreak2"));
    // The right is checked twice for this command: by execute and again inside ShowBilansOtw,
    // which also covers direct calls.
    add(QStringLiteral("acnBilansOtw"), QStringLiteral("&Bilans otwarcia"),
        QStringLiteral("Wprowadzanie i edycja bilansu otwarcia"), 126, show(&TfrmMainQZ::ShowBilansOtw),
        built(w.showBilansOtw));

    // Globalne
    add(QStringLiteral("acnUdzialowcy"), QStringLiteral("Udziałowcy"),
        QStringLiteral("Lista udziałowców (właścicieli)"), 0, show(&TfrmMainQZ::ShowUdzialowcy),
        built(w.showUdzialowcy));
    add(QStringLiteral("acnZrodlaPrzych"), QStringLiteral("Źródła przychodu"),
        QStringLiteral("Definiowanie i przeglądanie źródeł przychodu"), 0,
        show(&TfrmMainQZ::ShowZrodlaPrzych), built(w.showZrodlaPrzych));
    // Captures nothing and asks for the accounts table at the time of the click.
    add(
        QStringLiteral("acnUdzialy"), QStringLiteral("Udziały"), QStringLiteral("Definiowanie udziałów"), 0,
        [] { services::accounts().showUdzialy(); }, built(services::accounts().showUdzialy));
    separator(QStringLiteral("acnGlobBreak1"));
    add(QStringLiteral("acnStawkiPodatk"), QStringLiteral("&Stawki podatkowe"),
        QStringLiteral("Tabela stawek podatku dochodowego od osób fizycznych"), 0,
        show(&TfrmMainQZ::ShowStawkiPod), built(w.showStawkiPod));
    add(
        QStringLiteral("acnTabeleOdsetek"), QStringLiteral("Tabele odsetek"),
        QStringLiteral("Tabele odsetek (do wystawiania not odsetkowych)"), 0, [&w] { w.showOdsetkiTab(); },
        built(w.showOdsetkiTab));
    separator(QStringLiteral("acnGlobBreak2"));
    add(QStringLiteral("acnDefinicjeWalut"), QStringLiteral("Definicje walut"),
        QStringLiteral("Definicje symboli walut"), 0, show(&TfrmMainQZ::ShowWaluty), built(w.showWaluty));
    add(QStringLiteral("acnRodzajeKursow"), QStringLiteral("Rodzaje kursów"),
        QStringLiteral("Rodzaje kursów walut"), 0, show(&TfrmMainQZ::ShowRodzajeKursow),
        built(w.showRodzajeKursow));
    add(QStringLiteral("acnTabeleKursow"), QStringLiteral("Tabele kursów"), QStringLiteral("Tabele kursów"),
        0, show(&TfrmMainQZ::ShowTabeleKursow), built(w.showTabeleKursow));

    // Kartoteki
    add(QStringLiteral("acnKontrah"), QStringLiteral("&Kontrahenci"),
        QStringLiteral("Wprowadzanie i poprawienie danych kontrahentów"), 0,
        show(&TfrmMainQZ::ShowKontrahenci), built(w.showKontrahenci));
    add(QStringLiteral("acnPracownicy"), QStringLiteral("&Pracownicy"),
        QStringLiteral("Wprowadzanie i poprawianie danych pracowników firmy"), 0,
        show(&TfrmMainQZ::ShowPracownicy), built(w.showPracownicy));
    add(QStringLiteral("acnSrodkiTrwale"), QStringLiteral("Środki &trwałe"),
        QStringLiteral("Środki trwałe należące do firmy"), 0, show(&TfrmMainQZ::ShowSrodkiTrwale),
        built(w.showSrodkiTrwale));
    add(QStringLiteral("acnUrzedy"), QStringLiteral("&Urzędy"),
        QStringLiteral("Lista urzędów, z którymi firma prowadzi rozliczenia"), 0,
        show(&TfrmMainQZ::ShowUrzedy), built(w.showUrzedy));
    add(QStringLiteral("acnBanki"), QStringLiteral("Rachunki &bankowe"),
        QStringLiteral("Dane o rachunkach bankowych firmy"), 0, show(&TfrmMainQZ::ShowBanki),
        built(w.showBanki));
    add(QStringLiteral("acnInneKart"), QStringLiteral("&Inne kartoteki"),
        QStringLiteral("Opracowywanie własnych kartotek pomocniczych"), 0,
        show(&TfrmMainQZ::ShowInneKartoteki), built(w.showInneKartoteki));
    add(QStringLiteral("acnWzorceKS"), QStringLiteral("Wzorce księgowań"),
        QStringLiteral("Definiowanie wzorców księgowań"), 0, show(&TfrmMainQZ::ShowWzorceKS),
        built(w.showWzorceKS));
    add(QStringLiteral("acnSymboleDok"), QStringLiteral("&Symbole dokumentów"),
        QStringLiteral("Lista symboli dokumentów księgowych"), 0, show(&TfrmMainQZ::ShowSymbole),
        built(w.showSymbole));
    // The purchase and sales registers share one window slot and differ only in the letter passed,
    // Z here and S for the next action, so both become available together.
    add(
        QStringLiteral("acnRejestyZak"), QStringLiteral("Rejestry &zakupu"),
        QStringLiteral("Lista przedmiotów zakupów ewidencjonowanych w rejestrach VAT"), 0,
        [this] { ShowPrzedmioty(QLatin1Char('Z')); }, built(w.showPrzedmioty));
    add(
        QStringLiteral("acnRejestrySprz"), QStringLiteral("Rejestry &sprzedaży"),
        QStringLiteral("Lista przedmiotów sprzedaży ewidencjonowanych w rejestrach VAT"), 0,
        [this] { ShowPrzedmioty(QLatin1Char('S')); }, built(w.showPrzedmioty));
    add(
        QStringLiteral("acnOpisyOper"), QStringLiteral("Opisy operacji"),
        QStringLiteral("Domyślne opisy operacji"), 0, [] { services::documents().showOpisy(); },
        built(services::documents().showOpisy));
    // Needs both the TestZnaczniki flag and a filled slot. The flag is read at each check, so a
    // later change takes effect at the next WidoczneAkcje or execute.
    add(QStringLiteral("acnZnaczniki"), QStringLiteral("Znaczniki"), QString(), 0,
        show(&TfrmMainQZ::ShowZnaczniki), [&w] { return TestZnaczniki && bool(w.showZnaczniki); });
    const QString stawkiHint = QStringLiteral("Lista dostępnych stawek podatku od towarów i usług");
    // Makes a command that passes a fixed number to showStawkiVat. The number is copied into the
    // inner lambda, so the three actions below keep their own 16, 12 and 2 although they share one
    // slot.
    auto stawki = [](int bits) { return [bits] { services::documents().showStawkiVat(bits); }; };
    add(QStringLiteral("acnStawkiVat2011"), QStringLiteral("stawki od 01.01.2011"), QString(), 0, stawki(16),
        built(services::documents().showStawkiVat));
    add(QStringLiteral("acnStawkiVat2004"), QStringLiteral("stawki od 01.05.2004"), stawkiHint, 0, stawki(12),
        built(services::documents().showStawkiVat));
    add(QStringLiteral("acnStawkiVATOld"), QStringLiteral("stawki do 30.04.2004"), stawkiHint, 0, stawki(2),
        built(services::documents().showStawkiVat));
    separator(QStringLiteral("acnKartBreak"));
    add(QStringLiteral("acnTabelaBilans"), QStringLiteral("Tabela Bilansu"), QStringLiteral("Tabela Bilansu"),
        102, show(&TfrmMainQZ::ShowBilansTab), built(w.showBilansTab));
    add(QStringLiteral("acnRachWyn"), QStringLiteral("Rachunek Zysków i Strat"),
        QStringLiteral("Tabela Zysków i Strat"), 102, show(&TfrmMainQZ::ShowRachunek), built(w.showRachunek));
    add(
        QStringLiteral("acnF01Def"), QStringLiteral("F - 01"),
        QStringLiteral("Definiowanie sposobu wyliczania formularza F - 01."), 0, [&l] { l.showDefF01(); },
        built(l.showDefF01));

    // Zestawienia; the statements first make sure no statement window is open.
    auto statement = [this](std::function<void()> run) {
        return [this, run] {
            if (!IsStatementWindowOpen()) run();
        };
    };
    // A submenu head: it has no run function and exists so that buildMenus can hang mnuStanyKont
    // on it and WidoczneAkcje can hide the whole submenu by its right.
    add(QStringLiteral("acnStanyKont"), QStringLiteral("&Stany kont"), QString(), 21, nullptr);
    add(
        QStringLiteral("acnStanKonta"), QStringLiteral("Zapisy na pojedynczym koncie"),
        QStringLiteral("Zapisy na pojedynczym koncie"), 21, [&l] { l.showZapisyKonta(); },
        built(l.showZapisyKonta));
    add(
        QStringLiteral("acnStanGrupy"), QStringLiteral("Zapisy grupy kont"),
        QStringLiteral("Zapisy grupy kont"), 21, [&l] { l.showZapisyGrupy(); }, built(l.showZapisyGrupy));
    add(
        QStringLiteral("acnStanSeria"), QStringLiteral("Wydruk seryjny"),
        QStringLiteral("Zapisy dla konta - wydruk seryjny"), 21, [&l] { l.showZapisySeria(); },
        built(l.showZapisySeria));
    // Wrapped in statement, so the click first asks IsStatementWindowOpen and goes no further if
    // that says yes. Availability is still judged by the slot alone.
    add(QStringLiteral("acnObrotyMies"), QStringLiteral("Miesięczne obroty i salda kont syntetycznych"),
        QStringLiteral("Miesięczne obroty i salda kont sysntetycznych"), 0,
        statement([&s] { s.obrotyMiesieczne(); }), built(s.obrotyMiesieczne));
    add(QStringLiteral("acnObrotyAnalit"), QStringLiteral("Salda kont analitycznych na koniec miesiąca"),
        QStringLiteral("Salda kont analitycznych na koniec miesiąca"), 0,
        statement([&s] { s.obrotyAnalityczne(); }), built(s.obrotyAnalityczne));
    add(QStringLiteral("acnObrotyWybr"), QStringLiteral("Obroty i salda wybranych kont"),
        QStringLiteral("Obroty i salda dowolnych kont"), 0, statement([&s] { s.obrotyWybranych(); }),
        built(s.obrotyWybranych));
    // Another submenu head, handled like acnStanyKont.
    add(QStringLiteral("acnDzienniki"), QStringLiteral("Dzienniki"), QString(), 21, nullptr);
    add(
        QStringLiteral("acnDziennik"), QStringLiteral("Dziennik główny / częściowy"),
        QStringLiteral("Przeglądanie dziennika głównego lub częściowego"), 21, [&l] { l.showZestDziennik(); },
        built(l.showZestDziennik));
    add(
        QStringLiteral("acnDziennikObroty"), QStringLiteral("Obroty dzienników częściowych"),
        QStringLiteral("Obroty dzienników częściowych"), 21, [&l] { l.showObrDziennikiZest(); },
        built(l.showObrDziennikiZest));
    add(
        QStringLiteral("acnDziennikLista"), QStringLiteral("Dziennik operacji"),
        QStringLiteral("Dziennik operacji"), 21, [&l] { l.showDziennik(); }, built(l.showDziennik));
    separator(QStringLiteral("acnZestBreak1"));
    add(
        QStringLiteral("acnZestVATZak"), QStringLiteral("Rejestry zakupów VAT"),
        QStringLiteral("Rejestry zakupów VAT"), 21, [this] { ShowVatRej(QLatin1Char('Z')); },
        built(w.showVatRej));
    add(
        QStringLiteral("acnZestVATSprz"), QStringLiteral("Rejestry sprzedaży VAT"),
        QStringLiteral("Rejestry sprzedaży VAT"), 21, [this] { ShowVatRej(QLatin1Char('S')); },
        built(w.showVatRej));
    separator(QStringLiteral("acnZestBreak2"));
    // Head of the mnuVat7 submenu; hiding it takes away everything beneath it, including items
    // that WidoczneAkcje does not list themselves.
    add(QStringLiteral("acnVat7"), QStringLiteral("VAT-7"), QString(), 61, nullptr);
    add(
        QStringLiteral("acnVAT7Start"), QStringLiteral("Wartości początkowe"),
        QStringLiteral("Wartości początkowe deklaracji VAT-7"), 61, [&d] { d.showWartPoczVAT(); },
        built(d.showWartPoczVAT));
    add(
        QStringLiteral("acnVAT7Dek"), QStringLiteral("Deklaracje"), QStringLiteral("Deklaracje VAT-7"), 61,
        [&d] { d.openVAT7(); }, built(d.openVAT7));
    add(
        QStringLiteral("acnVAT27"), QStringLiteral("VAT-27"), QStringLiteral("Deklaracje VAT-27"), 61,
        [&d] { d.openVAT27(); }, built(d.openVAT27));
    add(
        QStringLiteral("acnVat7UE"), QStringLiteral("VAT-UE"),
        QStringLiteral("Deklaracje VAT-UE z załącznikami VAT-UE/A i VET-UE/B"), 61, [&d] { d.openVATUE(); },
        built(d.openVATUE));
    add(
        QStringLiteral("acnVat7UEK"), QStringLiteral("VAT-UEK"), QStringLiteral("Korekta deklaracji VAT-UE"),
        61, [&d] { d.openVATUEK(); }, built(d.openVATUEK));
    add(
        QStringLiteral("acnCIT2Dek"), QStringLiteral("CIT-2"), QStringLiteral("Deklaracje CIT-2"), 61,
        [&d] { d.openCIT2(); }, built(d.openCIT2));
    add(
        QStringLiteral("acnPIT5Dek"), QStringLiteral("PIT-5"), QStringLiteral("Deklaracje PIT-5"), 61,
        [&d] { d.openPIT5(); }, built(d.openPIT5));
    add(
        QStringLiteral("acnPIT5LDek"), QStringLiteral("PIT-5L"), QStringLiteral("Deklaracje PIT-5L"), 61,
        [&d] { d.openPIT5L(); }, built(d.openPIT5L));
    // The name is a lookup key and appears with the same spelling in the mnuJpkVat list. Changing
    // it in one place alone would make the lookup return null.
    add(
        QStringLiteral("miWartociPoczatkoweJpkVat"), QStringLiteral("Wartości początkowe"), QString(), 61,
        [&d] { d.showJpkVatWartosciPoczatkowe(); }, built(d.showJpkVatWartosciPoczatkowe));
    add(
        QStringLiteral("miDeklaracjeJpkVat"), QStringLiteral("Deklaracje"), QString(), 61,
        [&d] { d.openJpkVAT7(); }, built(d.openJpkVAT7));
    add(
        QStringLiteral("acnExportDoJPK"), QStringLiteral("Eksport do JPK"), QString(), 128,
        [&d] { d.showJpkExport(); }, built(d.showJpkExport));
    separator(QStringLiteral("acnZestBreak3"));
    add(QStringLiteral("acnZestBilansTab"), QStringLiteral("Tabela Bilansu"),
        QStringLiteral("Tabela Bilansu"), 101, statement([&l] { l.showBilansTab(); }),
        built(l.showBilansTab));
    // The slot takes arguments, so they are fixed here: two zeros and the name ZESTSALDRACH.
    add(QStringLiteral("acnZestRachWyn"), QStringLiteral("Rachunek Zysków i Strat"),
        QStringLiteral("Rachunek Zysków i Strat"), 101,
        statement([&l] { l.showRachunekWyn(0, 0, QStringLiteral("ZESTSALDRACH")); }),
        built(l.showRachunekWyn));
    add(
        QStringLiteral("acnEksportSprawozdanFinansowych"), QStringLiteral("Eksport do e-Sprawozdania"),
        QStringLiteral("Eksport sprawozdania finansowego"), 101, [&l] { l.exportSprawozdanieFinansowe(); },
        built(l.exportSprawozdanieFinansowe));
    add(
        QStringLiteral("acnAplikacjaESprawozdania"), QStringLiteral("Aplikacja e-sprawozdania"), QString(), 0,
        [&l] { l.runESprawozdaniaOnline(); }, built(l.runESprawozdaniaOnline));
    add(QStringLiteral("acnZestF01"), QStringLiteral("F - 01"), QStringLiteral("Zestawienie F - 01"), 0,
        statement([&l] { l.showZestF01(); }), built(l.showZestF01));
    // Hidden from the start, and WidoczneAkcje does not touch it, so it keeps its place in the
    // menu list without being seen.
    add(QStringLiteral("acnZestRapFin"), QStringLiteral("Raporty finansowe"), QString(), 0, nullptr)
        ->setVisible(false);

    // Użytkownik
    add(QStringLiteral("acnZmianaFirmy"), QStringLiteral("Firmy"), QStringLiteral("Zmiana firmy"), 0,
        [this] { ZmianaFirmy(); });
    add(QStringLiteral("acnZmianaRoku"), QStringLiteral("Roku"),
        QStringLiteral("Zmiana i dodawanie lat obrachunkowych"), 0, [this] { ZmianaRoku(); });
    add(QStringLiteral("acnKalkulator"), QStringLiteral("Kalkulator"), QStringLiteral("Kalkulator"), 0,
        [this] { startTool(QStringLiteral("KALKULATOR")); });
    add(QStringLiteral("acnKalendarz"), QStringLiteral("Kalendarz"), QStringLiteral("Kalendarz"), 0,
        [this] { showCalendar(); });
    add(QStringLiteral("acnNotes"), QStringLiteral("Notes"), QStringLiteral("Notatnik"), 0,
        [this] { startTool(QStringLiteral("NOTES")); });
    add(QStringLiteral("acnDrukarki"), QStringLiteral("Drukarki..."), QStringLiteral("Ustawienia drukarek"),
        0, [] {
            ShowInformation(QStringLiteral("Ustawienia drukarek nie są dostępne w tej wersji programu."));
        });
    add(QStringLiteral("acnWejdzJako"), QStringLiteral("Wejdz jako..."),
        QStringLiteral("Zmiana użytkownika programu"), 0, [this] { WejdzJako(); });

    // ZomuOrbit: imports from the sibling modules.
    add(
        QStringLiteral("acnImportPK"), QStringLiteral("Środki Trwałe"),
        QStringLiteral("Import not księgowych (PK) z modułu Środki Trwałe"), 22, [&x] { x.openImportFA(); },
        built(x.openImportFA));
    // The imports by importZModulu share one slot and pick the source module by number: 5 here,
    // then 3 and 4 in the next two actions. They become available together.
    add(
        QStringLiteral("acnImportYW"), QStringLiteral("Płace i Kadry"),
        QStringLiteral("Import list płac i rachunków z modułu \"Płace i Kadry\""), 22,
        [&x] { x.importZModulu(5); }, built(x.importZModulu));
    add(
        QStringLiteral("acnImportWH"), QStringLiteral("Gospodarka Magazynowa"),
        QStringLiteral("Bezpośredni import z modułu \"Gospodarka Magazynowa\""), 22,
        [&x] { x.importZModulu(3); }, built(x.importZModulu));
    add(
        QStringLiteral("acnImportWX"), QStringLiteral("Kasa i Bank"),
        QStringLiteral("Bezpośredni import z modułu \"Kasa i Bank\""), 22, [&x] { x.importZModulu(4); },
        built(x.importZModulu));

    // Zomu Vanta
    add(
        QStringLiteral("acnImpXMLJXPlik"), QStringLiteral("Import rozksięgowanych dokumentów"), QString(), 22,
        [&x] { x.importJXXML(); }, built(x.importJXXML));
    add(
        QStringLiteral("acnMigrate"), QStringLiteral("Eksportuj kartoteki i dokumenty do Zomu Vanta QZ"),
        QString(), 21, [&s] { s.eksportDoVanta(); }, built(s.eksportDoVanta));
    add(QStringLiteral("acnImportJX"), QStringLiteral("ZOMU VANTA Sprzedaż"), QString(), 0, nullptr);

    // Administrator
    add(QStringLiteral("acnAdminFirmy"), QStringLiteral("Firmy"),
        QStringLiteral("Moduł Administrator - Firmy"), 0, [this] { runAdministrator(AdminSwitch::Firms()); });
    add(QStringLiteral("acnAdminUzyt"), QStringLiteral("Użytkownicy"),
        QStringLiteral("Moduł Administrator - Użytkownicy"), 0,
        [this] { runAdministrator(AdminSwitch::Users()); });
    add(QStringLiteral("acnAdminArch"), QStringLiteral("Archiwizacja"),
        QStringLiteral("Moduł Administrator - Archiwizacja"), 0,
        [this] { runAdministrator(AdminSwitch::Archive()); });
    add(QStringLiteral("acnAdminNaprawa"), QStringLiteral("Naprawa baz danych"),
        QStringLiteral("Moduł Administrator - Naprawa danych"), 0,
        [this] { runAdministrator(AdminSwitch::Repair()); });
    add(QStringLiteral("acnAdminImport"), QStringLiteral("Import"),
        QStringLiteral("Moduł Administrator - Import z pliku DBF"), 0,
        [this] { runAdministrator(AdminSwitch::Import()); });
    separator(QStringLiteral("acnAdminBreak1"));
    add(
        QStringLiteral("acnAdminParam"), QStringLiteral("Parametry programu"),
        QStringLiteral("Parametry programu"), 0, [&s] { s.showParametry(); }, built(s.showParametry));
    add(
        QStringLiteral("acnZamkMies"), QStringLiteral("Zamknięcie miesiąca"),
        QStringLiteral("Zamknięcie miesiąca"), 112, [&s] { s.zamknijMiesiac(); }, built(s.zamknijMiesiac));
    add(
        QStringLiteral("acnKorektaBilansu"), QStringLiteral("Korekta bilansu"),
        QStringLiteral("Korekta bilansu"), 112, [&s] { s.korektaBilansu(); }, built(s.korektaBilansu));
    add(
        QStringLiteral("acnWynikFin"), QStringLiteral("Przeksięgowanie na wynik finansowy"),
        QStringLiteral("Przeksięgowanie na wynik finansowy"), 0, [&s] { s.wynikFinansowy(); },
        built(s.wynikFinansowy));
    add(
        QStringLiteral("acnAktywniUzyt"), QStringLiteral("Aktywni użytkownicy"),
        QStringLiteral("Lista użytkowników wprowadzających dokumenty"), 0, [&s] { s.showUzytkownicy(); },
        built(s.showUzytkownicy));
    add(
        QStringLiteral("acnKontrola"), QStringLiteral("Kontrola i naprawa danych"),
        QStringLiteral("Kontrola poprawności danych"), 112, [&s] { s.showKontrola(); },
        built(s.showKontrola));

    // Okna
    add(QStringLiteral("acnKaskada"), QStringLiteral("&Kaskada"), QStringLiteral("Porządkuje okna kaskadowo"),
        0, [this] { mdiArea->cascadeSubWindows(); })
        ->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F5));
    add(QStringLiteral("acnSasiadujaco"), QStringLiteral("&Sąsiadująco"),
        QStringLiteral("Ustawia okna sąsiadująco"), 0, [this] { mdiArea->tileSubWindows(); })
        ->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F4));
    add(QStringLiteral("acnZamknijOkna"), QStringLiteral("&Zamknij okna"),
        QStringLiteral("Zamyka wszystkie okna"), 0, [this] { ZamknijOkna(); });

    // Pomoc
    add(QStringLiteral("acnZawartosc"), QStringLiteral("&Zawartość"),
        QStringLiteral("Lista tematów pliku pomocy"), 0, [this] { showHelp(); })
        ->setShortcut(QKeySequence(Qt::Key_F1));
    // Leads to the same help page as acnZawartosc; there is no separate search view.
    add(QStringLiteral("acnSzukaj"), QStringLiteral("&Szukaj..."),
        QStringLiteral("Wyszukiwanie w pliku pomocy"), 0, [this] { showHelp(); });
    add(QStringLiteral("acnOProgramie"), QStringLiteral("&O programie..."),
        QStringLiteral("Informacje o programie"), 0, [this] { showAbout(); });

    // Inne: internal.
    add(QStringLiteral("acnWidoczneAkcje"), QStringLiteral("acnWidoczneAkcje"), QString(), 0,
        [this] { WidoczneAkcje(); });
    add(QStringLiteral("acnRecalcMDISize"), QStringLiteral("acnRecalcMDISize"), QString(), 0,
        [this] { RecalcMDISize(); });
    add(QStringLiteral("acnUstawInterfejs"), QStringLiteral("acnUstawInterfejs"), QString(), 0,
        [this] { UstawInterfejs(); });

    // Runs after all actions are registered, so shortcuts set anywhere above are covered. The
    // window context lets them work when the focus is on any control of the active main window.
    for (auto& [name, command] : commands_)
        if (command.action->shortcut().isEmpty() == false)
            command.action->setShortcutContext(Qt::WindowShortcut);
}

void TfrmMainQZ::buildMenus()
{
    // Lays out the registered actions in menus. The helpers below keep the lists short; the order
    // of the calls is the order on screen.
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("mnuGlowne"));
    // Creates a menu under the menu bar or under another menu. The parent must be one of the two:
    // whatever is not a QMenuBar is cast to QMenu without a check.
    auto menu = [](QWidget* parent, const QString& name, const QString& title,
                   const QString& hint = QString()) {
        auto* m = new QMenu(title, parent);
        m->setObjectName(name);
        m->menuAction()->setStatusTip(hint);
        if (auto* b = qobject_cast<QMenuBar*>(parent))
            b->addMenu(m);
        else
            static_cast<QMenu*>(parent)->addMenu(m);
        return m;
    };
    // Adds actions by name, with "|" standing for a nameless separator. Separators that have to
    // vanish with their group are listed by their registered names instead.
    auto put = [this](QMenu* m, const QStringList& names) {
        for (const QString& n : names) {
            if (n == QLatin1String("|"))
                m->addSeparator();
            else
                m->addAction(Action(n));
        }
    };
    // A submenu whose head is an action: the head's visibility and caption are its own.
    auto headed = [this](QMenu* parent, const QString& head, const QString& name) {
        // The new menu gets no title because the head action supplies the text. Once the menu is
        // attached, choosing the head opens the submenu.
        auto* m = new QMenu(parent);
        m->setObjectName(name);
        QAction* a = Action(head);
        a->setMenu(m);
        parent->addAction(a);
        return m;
    };

    put(menu(bar, QStringLiteral("mnuProgram"), QStringLiteral("=")), {QStringLiteral("acnZamknij")});

    QMenu* dok = menu(bar, QStringLiteral("mnuDokumenty"), QStringLiteral("&Dokumenty"),
                      QStringLiteral("Wprowadzanie i zatwierdzanie podstawowych dokumentów księgowych"));
    put(dok, {"acnWprowadzanie", "acnPrzegladanie", "acnRozrachunki", "acnDokBreak1", "acnPlanKont",
              "acnGrupyDowolne"});
    // An item that belongs to the menu only: it is not in the command table, runs nothing and
    // stays hidden.
    auto* grupyBil = dok->addAction(QStringLiteral("&Grupy kont bilansowych"));
    grupyBil->setObjectName(QStringLiteral("miGrupyKontBilansowych"));
    grupyBil->setVisible(false);
    put(dok, {"acnDokBreak2", "acnBilansOtw"});

    put(menu(bar, QStringLiteral("mnuGlobalne"), QStringLiteral("&Globalne")),
        {"acnUdzialowcy", "acnZrodlaPrzych", "acnUdzialy", "acnGlobBreak1", "acnStawkiPodatk",
         "acnTabeleOdsetek", "acnGlobBreak2", "acnDefinicjeWalut", "acnRodzajeKursow", "acnTabeleKursow"});

    QMenu* kart = menu(bar, QStringLiteral("mnuKartoteki"), QStringLiteral("&Kartoteki"),
                       QStringLiteral("Pomocnicze kartoteki danych"));
    put(kart, {"acnKontrah", "acnPracownicy", "acnSrodkiTrwale", "acnUrzedy", "acnBanki", "acnInneKart", "|",
               "acnWzorceKS", "acnSymboleDok", "acnRejestyZak", "acnRejestrySprz", "acnOpisyOper"});
    // A second action with the caption of acnZnaczniki, outside the command table. WidoczneAkcje
    // finds it by its object name and keeps its state in step, and a click still goes through
    // execute.
    auto* miZnaczniki = kart->addAction(Action(QStringLiteral("acnZnaczniki"))->text());
    miZnaczniki->setObjectName(QStringLiteral("miZnaczniki"));
    QObject::connect(miZnaczniki, &QAction::triggered, this,
                     [this] { execute(QStringLiteral("acnZnaczniki")); });
    kart->addSeparator();
    put(menu(kart, QStringLiteral("mnuStawkiVat"), QStringLiteral("Stawki &VAT"),
             QStringLiteral("Lista dostępnych stawek podatku od towarów i usług")),
        {"acnStawkiVat2011", "acnStawkiVat2004", "acnStawkiVATOld"});
    put(kart, {"acnKartBreak", "acnTabelaBilans", "acnRachWyn", "acnF01Def"});

    QMenu* zest = menu(bar, QStringLiteral("mnuZestawienia"), QStringLiteral("&Zestawienia"),
                       QStringLiteral("Generowanie zestawień bilansowych"));
    put(headed(zest, QStringLiteral("acnStanyKont"), QStringLiteral("mnuStanyKont")),
        {"acnStanKonta", "acnStanGrupy", "acnStanSeria"});
    put(menu(zest, QStringLiteral("mnuObroty"), QStringLiteral("Obroty i salda")),
        {"acnObrotyMies", "acnObrotyAnalit", "acnObrotyWybr"});
    put(headed(zest, QStringLiteral("acnDzienniki"), QStringLiteral("mnuDzienniki")),
        {"acnDziennik", "acnDziennikObroty", "acnDziennikLista"});
    put(zest, {"acnZestBreak1", "acnZestVATZak", "acnZestVATSprz", "acnZestBreak2"});
    // Kept in a variable because more entries and two further submenus are added to it below, in
    // display order.
    QMenu* vat7 = headed(zest, QStringLiteral("acnVat7"), QStringLiteral("mnuVat7"));
    put(vat7, {"acnVAT7Start", "acnVAT7Dek", "acnVAT27"});
    put(menu(vat7, QStringLiteral("mnuVatUE"), QStringLiteral("VAT-UE")), {"acnVat7UE", "acnVat7UEK"});
    put(vat7, {"acnCIT2Dek", "acnPIT5Dek", "acnPIT5LDek", "|"});
    QMenu* jpk = menu(vat7, QStringLiteral("mnuJpkVat"), QStringLiteral("Część deklaracyjna JPK"),
                      QStringLiteral("JPK-V7M/JPK-V7K"));
    put(jpk, {"miWartociPoczatkoweJpkVat", "miDeklaracjeJpkVat"});
    put(vat7, {"acnExportDoJPK"});
    put(zest, {"acnZestBreak3", "acnZestBilansTab", "acnZestRachWyn", "acnEksportSprawozdanFinansowych",
               "acnAplikacjaESprawozdania", "|", "acnZestF01", "acnZestRapFin"});

    QMenu* uzyt = menu(bar, QStringLiteral("mnuUzytkownik"), QStringLiteral("Uż&ytkownik"));
    put(menu(uzyt, QStringLiteral("mnuZmiana"), QStringLiteral("Zmiana")),
        {"acnZmianaFirmy", "acnZmianaRoku"});
    put(menu(uzyt, QStringLiteral("mnuNarzedzia"), QStringLiteral("&Narzędzia"),
             QStringLiteral("Programy pomagające w pracy")),
        {"acnKalkulator", "acnKalendarz", "acnNotes", "acnDrukarki"});
    put(uzyt, {"|", "acnWejdzJako"});

    QMenu* orbit = menu(bar, QStringLiteral("tmiZomuOrbit"), QStringLiteral("ZomuOrbit"));
    put(orbit, {"acnImportPK", "acnImportYW", "acnImportWH", "acnImportWX"});
    put(menu(bar, QStringLiteral("tmiZomuVanta"), QStringLiteral("ZOMU VANTA")),
        {"acnImpXMLJXPlik", "|", "acnMigrate"});

    put(menu(bar, QStringLiteral("mnuAdministrator"), QStringLiteral("&Administrator"),
             QStringLiteral("Sterowanie pracą programu")),
        {"acnAdminFirmy", "acnAdminUzyt", "acnAdminArch", "acnAdminNaprawa", "acnAdminImport",
         "acnAdminBreak1", "acnAdminParam", "acnZamkMies", "acnKorektaBilansu", "acnWynikFin", "|",
         "acnAktywniUzyt", "acnKontrola"});

    // Kept for the connection below, which adds the window list after these three fixed entries.
    QMenu* okna = menu(bar, QStringLiteral("Okna1"), QStringLiteral("&Okna"),
                       QStringLiteral("Zarządzanie \"oknami\" pojawiającymi się w programie"));
    put(okna, {"acnKaskada", "acnSasiadujaco", "acnZamknijOkna"});
    // The menu also lists the open child windows.
    QObject::connect(okna, &QMenu::aboutToShow, this, [this, okna] {
        // actions() returns a copy of the list, so removing entries inside the loop does not
        // disturb the iteration. The windowItem property tells entries from the last opening apart
        // from the fixed ones.
        for (QAction* a : okna->actions())
            if (a->property("windowItem").toBool()) okna->removeAction(a), a->deleteLater();
        const auto list = mdiArea->subWindowList();
        // The separator is marked as well, so it goes away with the list next time; with no child
        // windows none is added.
        if (!list.isEmpty()) okna->addSeparator()->setProperty("windowItem", true);
        for (QMdiSubWindow* sub : list) {
            QAction* a = okna->addAction(sub->windowTitle());
            a->setProperty("windowItem", true);
            QObject::connect(a, &QAction::triggered, this, [this, sub] { mdiArea->setActiveSubWindow(sub); });
        }
    });

    put(menu(bar, QStringLiteral("mnuPomoc"), QStringLiteral("&Pomoc"),
             QStringLiteral("Teksty podpowiedzi o pracy w programie")),
        {"acnZawartosc", "acnSzukaj", "|", "acnOProgramie"});
}

void TfrmMainQZ::buildBands()
{
    // Builds the bands of the main toolbar: year, firm, tool pages, help buttons and clock. The
    // object names given here are also used to find the bands again and as keys in the layout
    // file.
    cbrMain = addToolBar(QStringLiteral("cbrMain"));
    cbrMain->setObjectName(QStringLiteral("cbrMain"));
    cbrMain->setMovable(false);

    // band fills lblRok through its reference argument, which is why the label can be named on the
    // next line.
    pnlRok = band(QStringLiteral("pnlRok"), QStringLiteral("Rok : "), lblRok, 141);
    lblRok->setObjectName(QStringLiteral("lblRok"));
    pnlFirma = band(QStringLiteral("pnlFirma"), QStringLiteral("Firma :"), lblNazwaFirmy, 300);
    lblNazwaFirmy->setObjectName(QStringLiteral("lblNazwaFirmy"));
    // The panels have no click handling of their own; eventFilter turns a double-click on them
    // into the change of year or firm.
    pnlRok->installEventFilter(this);
    pnlFirma->installEventFilter(this);

    pnlNarzedzia = new QWidget;
    pnlNarzedzia->setObjectName(QStringLiteral("pnlNarzedzia"));
    pnlNarzedzia->setFixedWidth(394);
    auto* narzLayout = new QHBoxLayout(pnlNarzedzia);
    narzLayout->setContentsMargins(0, 0, 0, 0);
    pclNarzedzia = new QTabWidget(pnlNarzedzia);
    pclNarzedzia->setObjectName(QStringLiteral("pclNarzedzia"));
    narzLayout->addWidget(pclNarzedzia);
    // Adds one tab holding a toolbar. The buttons use the same actions as the menus, so rights and
    // availability set in WidoczneAkcje reach them with no further code.
    auto page = [this](const QString& name, const QString& title, const QStringList& names) {
        auto* bar = new QToolBar;
        bar->setObjectName(name);
        for (const QString& n : names) {
            if (n == QLatin1String("|"))
                bar->addSeparator();
            else
                bar->addAction(Action(n));
        }
        pclNarzedzia->addTab(bar, title);
    };
    page(QStringLiteral("tshDokumenty"), QStringLiteral("Dokumenty"),
         {"acnWprowadzanie", "acnPrzegladanie", "acnRozrachunki", "acnDokBreak1", "acnPlanKont",
          "acnGrupyDowolne", "acnDokBreak2", "acnBilansOtw"});
    page(QStringLiteral("tshGlobalne"), QStringLiteral("Globalne"),
         {"acnUdzialowcy", "acnZrodlaPrzych", "acnUdzialy", "|", "acnStawkiPodatk", "acnTabeleOdsetek", "|",
          "acnDefinicjeWalut", "acnRodzajeKursow", "acnTabeleKursow"});
    page(QStringLiteral("tshKartoteki"), QStringLiteral("Kartoteki"),
         {"acnKontrah", "acnPracownicy", "acnSrodkiTrwale", "acnUrzedy", "acnBanki", "acnInneKart", "|",
          "acnWzorceKS", "acnSymboleDok", "acnRejestyZak", "acnRejestrySprz", "|", "acnStawkiVATOld", "|",
          "acnTabelaBilans", "acnRachWyn"});
    page(QStringLiteral("tshZestawienia"), QStringLiteral("Zestawienia"),
         {"acnStanKonta", "acnStanGrupy", "|", "acnObrotyMies", "acnObrotyAnalit", "acnObrotyWybr", "|",
          "acnDziennik", "acnDziennikObroty", "acnDziennikLista", "|", "acnZestVATSprz", "acnZestVATZak", "|",
          "acnVAT7Dek", "acnCIT2Dek", "acnPIT5Dek"});
    page(QStringLiteral("tshZomuOrbit"), QStringLiteral("ZomuOrbit"),
         {"acnImportPK", "acnImportYW", "acnImportWH", "acnImportWX"});
    page(QStringLiteral("tshAdministrator"), QStringLiteral("Administrator"),
         {"acnAdminFirmy", "acnAdminUzyt", "acnAdminArch", "acnAdminNaprawa", "|", "acnAdminParam",
          "acnZamkMies", "|", "acnAktywniUzyt"});

    tbrPomoc = new QToolBar;
    tbrPomoc->setObjectName(QStringLiteral("tbrPomoc"));
    // The names are plain C strings here, hence the conversion before the lookup.
    for (const char* n : {"acnKalkulator", "acnKalendarz", "acnDrukarki"})
        tbrPomoc->addAction(Action(QLatin1String(n)));
    tbrPomoc->addSeparator();
    tbrPomoc->addAction(Action(QStringLiteral("acnZawartosc")));
    tbrPomoc->addAction(Action(QStringLiteral("acnZamknij")));

    // Stays empty until the first PanelTick writes the date and time.
    pnlData = new QLabel;
    pnlData->setObjectName(QStringLiteral("pnlData"));
    pnlData->setFixedSize(138, 26);
    pnlData->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    // Each band sits in the bar through its own action, so hiding the band hides its place.
    for (QWidget* w :
         {pnlRok, pnlFirma, pnlNarzedzia, static_cast<QWidget*>(tbrPomoc), static_cast<QWidget*>(pnlData)})
        cbrMain->addWidget(w)->setObjectName(w->objectName() + QStringLiteral("Band"));

    // The context menu of the toolbar, with one checkable item for each band.
    pumPanele = new QMenu(this);
    pumPanele->setObjectName(QStringLiteral("pumPanele"));
    // Caption and object name of the five bands. The names must be those given to the bands above,
    // because the lookup below is used without a null check.
    const std::pair<const char*, QString> items[] = {{"Firma", QStringLiteral("pnlFirma")},
                                                     {"Rok", QStringLiteral("pnlRok")},
                                                     {"Narzędzia", QStringLiteral("pnlNarzedzia")},
                                                     {"Pomoc", QStringLiteral("tbrPomoc")},
                                                     {"Data", QStringLiteral("pnlData")}};
    for (const auto& [caption, bandName] : items) {
        // The captions are char literals and one of them has a Polish letter, so they are decoded
        // as UTF-8 explicitly.
        QAction* item = pumPanele->addAction(QString::fromUtf8(caption));
        item->setCheckable(true);
        // Finds the toolbar action that holds the band: pnlRok, for example, was added under the
        // name pnlRokBand. Hiding the widget alone would leave its space in the bar.
        QAction* bandAction = cbrMain->findChild<QAction*>(bandName + QStringLiteral("Band"));
        QObject::connect(item, &QAction::triggered, this,
                         [bandAction](bool on) { bandAction->setVisible(on); });
        // The check marks are read from the bands whenever the menu opens, because UstawInterfejs
        // can change visibility without going through these items.
        QObject::connect(pumPanele, &QMenu::aboutToShow, item,
                         [item, bandAction] { item->setChecked(bandAction->isVisible()); });
    }
    // Replaces the default context menu, so a right-click on the bar opens the band list.
    cbrMain->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives a point relative to the toolbar, while popup wants screen coordinates.
    QObject::connect(cbrMain, &QWidget::customContextMenuRequested, this,
                     [this](const QPoint& at) { pumPanele->popup(cbrMain->mapToGlobal(at)); });
}

// ---- rights and layout ---------------------------------------------------------------

void TfrmMainQZ::WidoczneAkcje()
{
    // Brings visibility and enabling in line with the current user's rights. It has to run again
    // whenever the user or firm changes, as showEvent, ZmianaFirmy and WejdzJako do. The name must
    // be registered, since the lookup result is used at once.
    auto visible = [this](const QString& name, bool on) { Action(name)->setVisible(on); };
    // Asks for the right once, without a message, and applies the answer to all the names given.
    auto byRight = [&](std::initializer_list<const char*> names, int right) {
        const bool on = hasRight(right, false);
        for (const char* n : names)
            visible(QLatin1String(n), on);
    };
    byRight({"acnWprowadzanie"}, 22);
    byRight({"acnPrzegladanie"}, 21);
    byRight({"acnRozrachunki"}, 41);
    // The separator stays if at least one of the three items above it does. It reads their
    // visibility, so it must come after the byRight calls that set it.
    visible(QStringLiteral("acnDokBreak1"), Action(QStringLiteral("acnWprowadzanie"))->isVisible() ||
                                                Action(QStringLiteral("acnPrzegladanie"))->isVisible() ||
                                                Action(QStringLiteral("acnRozrachunki"))->isVisible());
    byRight({"acnBilansOtw"}, 126);
    // Drawn only when the item it sets off is there; again the order of the two lines matters.
    visible(QStringLiteral("acnDokBreak2"), Action(QStringLiteral("acnBilansOtw"))->isVisible());
    // The named separator is listed with its group, so a user without right 102 does not see a
    // line with nothing under it.
    byRight({"acnTabelaBilans", "acnRachWyn", "acnKartBreak"}, 102);
    byRight({"acnStanyKont", "acnStanKonta", "acnStanGrupy", "acnStanSeria"}, 21);
    byRight({"acnDzienniki", "acnDziennik", "acnDziennikObroty", "acnDziennikLista"}, 21);
    byRight({"acnZestVATSprz", "acnZestVATZak", "acnZestBreak1"}, 21);
    // These names repeat the right 61 given in buildActions; the two lists are kept in step by
    // hand.
    byRight({"acnVat7", "acnVAT7Start", "acnVAT7Dek", "acnVat7UE", "acnCIT2Dek", "acnPIT5Dek", "acnPIT5LDek",
             "acnZestBreak2"},
            61);
    byRight({"acnZestBilansTab", "acnZestRachWyn", "acnZestBreak3", "acnEksportSprawozdanFinansowych"}, 101);
    byRight({"acnZamkMies", "acnKorektaBilansu"}, 112);
    // acnAdminParam is not hidden by any right here, so its own state decides along with that of
    // acnZamkMies.
    visible(QStringLiteral("acnAdminBreak1"), Action(QStringLiteral("acnAdminParam"))->isVisible() ||
                                                  Action(QStringLiteral("acnZamkMies"))->isVisible());
    byRight({"acnExportDoJPK"}, 128);
    visible(QStringLiteral("acnZnaczniki"), TestZnaczniki);
    // The menu's own copy is not in commands_, so neither byRight nor the loop below reaches it;
    // both of its states are set here.
    if (auto* mi = findChild<QAction*>(QStringLiteral("miZnaczniki"))) {
        mi->setVisible(TestZnaczniki);
        mi->setEnabled(TestZnaczniki && bool(services::windows().showZnaczniki));
    }
    // What is not built yet stays in its place, disabled.
    for (auto& [name, command] : commands_)
        if (command.available) command.action->setEnabled(command.available());
}

// Path of the file that keeps a user's band layout. "/data/net" with login USER1 gives
// "/data/net/USER1.INI". With no directory, or a login that fails as a path part, the result is
// empty, and then the layout is neither read nor written.
QString TfrmMainQZ::BarLayoutFile(const QString& netFileDir, const QString& login)
{
    if (netFileDir.isEmpty() || !sys::isSafePathPart(login)) return QString();
    QString dir = netFileDir;
    // The slash is added only if missing, so "/data/net" and "/data/net/" give the same path.
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return dir + login + QStringLiteral(".INI");
}

namespace {
// Object names of the bands, used both to find their toolbar actions and to form the keys in the
// layout file. Renaming one would orphan the setting users already have stored.
const char* const kBands[] = {"pnlRok", "pnlFirma", "pnlNarzedzia", "tbrPomoc", "pnlData"};
}

// Applies the layout stored for the current user. It must run after login, because the file name
// comes from the user's identifier, and again after WejdzJako.
void TfrmMainQZ::UstawInterfejs()
{
    cbrMain->setEnabled(false);
    // Remembered for saveLayout, which thus writes to the file of the user whose layout was
    // applied last.
    layoutFile_ = BarLayoutFile(ZoRegistry ? ZoRegistry->GetEntry(mQZ, ekNetFileDir) : QString(),
                                ZoUser ? ZoUser->Identifier() : QString());
    if (!layoutFile_.isEmpty()) {
        sys::Ini ini(layoutFile_);
        for (const char* name : kBands) {
            const QString key = QLatin1String(name) + QStringLiteral(".Visible");
            // A band with no stored value keeps the visibility it has now.
            if (!ini.hasKey(QStringLiteral("MAIN"), key)) continue;
            // Only the word False, in any letter case, hides a band; "false" hides it, while "0"
            // or an empty value leaves it shown.
            const bool on = ini.readString(QStringLiteral("MAIN"), key)
                                .compare(QLatin1String("False"), Qt::CaseInsensitive) != 0;
            if (auto* a = cbrMain->findChild<QAction*>(QLatin1String(name) + QStringLiteral("Band")))
                a->setVisible(on);
        }
    }
    cbrMain->setEnabled(true);
}

void TfrmMainQZ::saveLayout()
{
    // No file name means that UstawInterfejs has not run or found no usable directory or login, so
    // there is nowhere to write.
    if (layoutFile_.isEmpty()) return;
    sys::Ini ini(layoutFile_);
    for (const char* name : kBands) {
        auto* a = cbrMain->findChild<QAction*>(QLatin1String(name) + QStringLiteral("Band"));
        // All five bands are written every time, in the form UstawInterfejs reads. A band whose
        // action cannot be found is stored as False.
        ini.writeString(QStringLiteral("MAIN"), QLatin1String(name) + QStringLiteral(".Visible"),
                        a && a->isVisible() ? QStringLiteral("True") : QStringLiteral("False"));
    }
    // A failed save is reported but does not stop closeEvent, which goes on to close the window.
    if (!ini.save())
        ShowError(QStringLiteral("Nie można zapisać układu okna głównego w pliku \"%1\": %2")
                      .arg(ini.fileName(), ini.errorString()));
}

// Sets the default size for child windows to the viewport less 4 pixels each way: a viewport of
// 1024 by 700 gives 1020 by 696. These are shared globals, so they must follow changes to the
// viewport.
void TfrmMainQZ::RecalcMDISize()
{
    DefaultMdiChildWidth = mdiArea->viewport()->width() - 4;
    DefaultMdiChildHeight = mdiArea->viewport()->height() - 4;
}

// No timeout is given, so the text stays until another message replaces it.
void TfrmMainQZ::SetStatusText(const QString& text)
{
    stbPanel->showMessage(text);
}

void TfrmMainQZ::SetFirmName(const QString& name)
{
    lblNazwaFirmy->setText(brak(name));
}

void TfrmMainQZ::SetRok(const QString& rok)
{
    lblRok->setText(brak(rok));
}

// ---- window life ---------------------------------------------------------------------

void TfrmMainQZ::showEvent(QShowEvent* event)
{
    // Show events can come more than once, so the set-up below is guarded by shownOnce_. It
    // includes steps that must not repeat, such as adding the version to the title.
    QMainWindow::showEvent(event);
    if (shownOnce_) return;
    // Set before the events are processed below, so another show event arriving there does not
    // start the set-up again. The destructor also reads it to decide whether to suspend the
    // refresh timer.
    shownOnce_ = true;
    RecalcMDISize();
    // Lets pending layout and paint events run, so the window is drawn before the remaining steps.
    QCoreApplication::processEvents();
    ShowDealerLogo(pnlLogoDealer, pnlQTVLogo, pnlQTVAdres, true, ZoRegistry, imgLogoDealer);
    // Rights first, then the stored layout: the former works on single actions, the latter on
    // whole bands.
    WidoczneAkcje();
    UstawInterfejs();
    if (!VersionMajorMinor.isEmpty())
        setWindowTitle(windowTitle() + QStringLiteral(" - wersja ") + VersionMajorMinor);
    QString kolor;
    // Only the exact text T switches the colouring on; an empty or different value switches it
    // off.
    ReadUserData(QStringLiteral("KOLORUJUJEMNE"), kolor);
    KolorujUjemne = kolor == QLatin1String("T");
    // Matched by the Suspend in the destructor, which runs only if this set-up was reached.
    RefreshTimer().Resume();
}

void TfrmMainQZ::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    RecalcMDISize();
}

// Called by tmrPanelQTV. It shows the logo while no child window is visible and refreshes the
// clock. Polling keeps the child windows from having to report when they open or close.
void TfrmMainQZ::PanelTick()
{
    bool noChild = true;
    for (QMdiSubWindow* sub : mdiArea->subWindowList())
        noChild = noChild && !sub->isVisible(); // a closed child may wait for its deletion
    // Changes the logo only when its state differs, so most ticks cause no layout or repaint.
    if (noChild != pctLogo->isVisible()) pctLogo->setVisible(noChild);
    // The band's own visibility: a narrow bar may tuck the clock away for a while.
    auto* band = cbrMain->findChild<QAction*>(QStringLiteral("pnlDataBand"));
    if (band && band->isVisible()) pnlData->setText(sys::formatDateTime(QDateTime::currentDateTime()));
}

// Serves the application-wide filter and those on the viewport and the two panels. Returning true
// stops the event; all other paths end in the base class.
bool TfrmMainQZ::eventFilter(QObject* watched, QEvent* event)
{
    // The logo must cover the viewport and the default child size must follow it, even when the
    // main window keeps its own size.
    if (watched == mdiArea->viewport() && event->type() == QEvent::Resize) {
        pctLogo->setGeometry(mdiArea->viewport()->rect());
        RecalcMDISize();
    } else if (event->type() == QEvent::MouseButtonDblClick && (watched == pnlRok || watched == pnlFirma)) {
        // Goes through execute instead of calling the method directly, so a disabled action also
        // blocks the double-click.
        execute(watched == pnlRok ? QStringLiteral("acnZmianaRoku") : QStringLiteral("acnZmianaFirmy"));
        return true;
    } else if (event->type() == QEvent::KeyPress) {
        // Keys typed on the main window itself, not inside a child window or a dialog.
        auto* widget = qobject_cast<QWidget*>(watched);
        // Dialogs and open popup menus are windows of their own, so their keys, Escape included,
        // fail this test and are left alone.
        if (widget && widget->window() == this && widget->isWidgetType()) {
            // An MDI child is embedded and window() gives the main window for controls inside it
            // as well. The walk up the parents finds such controls and lets their keys pass, so
            // Escape in a child does not close the program.
            for (QWidget* w = widget; w; w = w->parentWidget())
                if (qobject_cast<QMdiSubWindow*>(w)) return QMainWindow::eventFilter(watched, event);
            auto* key = static_cast<QKeyEvent*>(event);
            // An unhandled key travels up to the parents and is offered here again each
            // time; it counts once, where it started.
            static const QEvent* lastEvent = nullptr;
            // A QPointer, so a widget deleted between two keys reads as null and is not compared
            // through a stale address.
            static QPointer<QWidget> lastTarget;
            // The same event object seen at a parent of the last target is a key on its way up and
            // is skipped: a key typed in an edit counts there and not again at its panel. The test
            // for the same widget matters because a later event may reuse the address of the
            // earlier one, and that is a new key.
            const bool again =
                lastEvent == event && lastTarget && lastTarget != widget && widget->isAncestorOf(lastTarget);
            lastEvent = event;
            // Updated on repeats too, so that at the next level up the comparison is made with the
            // widget just below.
            lastTarget = widget;
            if (!again) keyDown(key->key(), key->modifiers());
            // Escape is used up here so that the focused control does not act on it as well; the
            // close itself is already queued by keyDown.
            if (key->key() == Qt::Key_Escape) return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Handles a key typed on the main window itself: Escape asks to close, and character keys are
// collected in KeyBuffer.
void TfrmMainQZ::keyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Escape) {
        // Queued until control returns to the event loop, so the window is not closed, nor the
        // question shown, in the middle of delivering the key.
        QTimer::singleShot(0, this, [this] { close(); });
    }
    // Qt numbers special keys such as Escape, Shift and F1 from 0x01000000, so the limit keeps
    // them out. Letters arrive as their capital code: the A key is 0x41 and adds "A" with or
    // without Shift.
    if (key > 0 && key < 0x10000) KeyBuffer += QChar(key);
    // Runs after the append, so Ctrl with a letter leaves the buffer empty and does not leave that
    // letter in it.
    if (modifiers & Qt::ControlModifier) KeyBuffer.clear();
}

// Decides whether the window may close and, if so, shuts the data down. Returning false leaves
// everything as it was, because the question comes before any closing.
bool TfrmMainQZ::closeQuery()
{
    // With AskOnClose off the question is skipped; runAdministrator and the failed user change
    // switch it off.
    if (AskOnClose && AskYesNo(QStringLiteral("Czy zakończyć pracę z programem?")) != IDYES) return false;
    // Child windows go before the datasets, since they may still be showing data from them.
    ZamknijOkna();
    // Collects the sessions and datasets of the three data modules into one list and closes them
    // in a single call. A module that does not exist is skipped. Each session goes into the list
    // ahead of its own datasets.
    QList<DataModuleComponent> sets;
    if (DM) {
        sets.append(&DM->ssnFirmRok);
        for (db::Dataset* d : DM->DataSets())
            sets.append(d);
    }
    if (DMF) {
        sets.append(&DMF->ssnFirm);
        for (db::Dataset* d : DMF->DataSets())
            sets.append(d);
    }
    if (DMG) {
        sets.append(&DMG->ssnGlobal);
        for (db::Dataset* d : DMG->DataSets())
            sets.append(d);
    }
    CloseDataModuleSets(sets);
    return true;
}

void TfrmMainQZ::closeEvent(QCloseEvent* event)
{
    // A close that arrives after one was accepted passes straight through, without a second
    // question or clean-up.
    if (closing_) {
        event->accept();
        return;
    }
    if (!closeQuery()) {
        event->ignore();
        return;
    }
    // Done only once the close is certain, and while the bands still exist to be asked for their
    // state.
    saveLayout();
    // Set before onClosed is called, so a close triggered from inside that callback takes the
    // short path above.
    closing_ = true;
    event->accept();
    // No more ticks are wanted once the window is closed.
    tmrPanelQTV.stop();
    if (onClosed) onClosed();
}

// Closes the child windows while showing a wait cursor. The callers that change firm, year or
// user, and closeQuery, run it before they touch the data.
void TfrmMainQZ::ZamknijOkna()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor when the function ends by whatever way, including an exception from a
    // closing window, which WejdzJako would catch further up.
    struct Restore
    {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    // Works on a copy of the list from last to first, because closing windows changes the area's
    // own list.
    const auto list = mdiArea->subWindowList();
    for (int i = list.size() - 1; i >= 0; --i) {
        list.at(i)->close();
        // Lets the effects of each close be handled and drawn before the next window is closed.
        QCoreApplication::processEvents();
    }
}

// ---- firm, year, user ---------------------------------------------------------------

void TfrmMainQZ::ZmianaFirmy()
{
    // Child windows are closed first so that none of them still works with the old firm while it
    // is replaced.
    ZamknijOkna();
    // Needs the login object, the user and the firm; if one is missing the change is skipped and
    // the steps below still run with the current firm.
    if (ZoLogin && ZoUser && ZoFirm) ZoLogin->ChangeFirm(mQZ, *ZoUser, true, true, *ZoFirm);
    // Rights are read again after the change of firm, before its data is opened and a year is
    // chosen.
    WidoczneAkcje();
    OpenFirmData();
    ChooseRok(true);
}

// Unlike ZmianaFirmy it keeps firm and user, so rights and firm data are not refreshed; only the
// child windows are closed before the choice.
void TfrmMainQZ::ZmianaRoku()
{
    ZamknijOkna();
    ChooseRok(false);
}

// Logs the current user out and another one in without restarting. The order is windows, logout,
// datasets, login, then rights and band layout. If login fails or a standard exception is thrown,
// the program ends, because its data has already been closed at least in part.
void TfrmMainQZ::WejdzJako()
{
    // Both labels fall back to BRAK, so the old firm and year are not on view during the change.
    SetFirmName(QString());
    SetRok(QString());
    TProgressBox progress;
    progress.Caption = QStringLiteral("Zmiana użytkownika programu");
    progress.Info = QStringLiteral("Proszę czekać...");
    progress.Min = 0;
    // Matches the highest step number used below, so the bar is full when the change succeeds.
    progress.Max = 8;
    auto step = [&progress](int done) {
        progress.Done = done;
        progress.Show();
    };
    try {
        progress.Show();
        ZamknijOkna();
        step(1);
        if (ZoLogin && ZoUser && ZoFirm) ZoLogin->Logout(mQZ, *ZoUser, *ZoFirm, false, false);
        step(2);
        // Only the datasets are closed here; the sessions are not in the list, unlike in
        // closeQuery.
        if (DM) closeSets(DM->DataSets());
        step(3);
        if (DMF) closeSets(DMF->DataSets());
        step(4);
        if (DMG) closeSets(DMG->DataSets());
        step(5);
        // Covers both the login and the opening of data; a false result leads to the message and
        // the end of the program below.
        if (LoginAndOpenData()) {
            // Steps 6 and 7 follow at once because the work they count is already done inside
            // LoginAndOpenData.
            step(6);
            step(7);
            WidoczneAkcje();
            step(8);
            progress.Close();
            // Called after the progress box is closed. It picks up the new user's layout file,
            // which saveLayout will then write to.
            UstawInterfejs();
            return;
        }
        // Closed before the message so that the progress box does not stay up beside it.
        progress.Close();
        ShowInformation(
            QStringLiteral("Nie zalogowano się poprawnie.\n\rDziałanie programu zostanie zakończone."));
        // Must be off before TerminateApplication, or the closing window could still ask the user
        // whether to quit.
        AskOnClose = false;
        TerminateApplication();
    } catch (const std::exception&) {
        // Reached for exceptions derived from std::exception; others are not caught here.
        progress.Close();
        ShowError(QStringLiteral(
            "Wystąpił błąd przy zmianie użytkownika.\n\rDziałanie programu zostanie zakończone."));
        AskOnClose = false;
        TerminateApplication();
    }
}

// ---- commands ------------------------------------------------------------------------

void TfrmMainQZ::runAdministrator(const QStringList& switches)
{
    // Switched off before the start, so a close that follows does not stop to ask. Nothing in this
    // class switches it on again after the constructor.
    AskOnClose = false;
    RunAdministrator(ZoRegistry, switches, this, false);
}

// Gives the program and arguments for a desktop tool. The command stored for the user wins; if it
// is blank, KALKULATOR falls back to the calculator and any other key to the text editor.
QStringList TfrmMainQZ::ToolCommand(const QString& key)
{
    QString command;
    ReadUserData(key, command);
    if (command.trimmed().isEmpty())
        command = key == QLatin1String("KALKULATOR") ? QStringLiteral("gnome-calculator")
                                                     : QStringLiteral("gnome-text-editor");
    // Splits as a command line with quotes respected: "/opt/my tools/calc" -s, with the path in
    // quotes, gives two parts and not three.
    return QProcess::splitCommand(command);
}

void TfrmMainQZ::startTool(const QString& key)
{
    const QStringList command = ToolCommand(key);
    // Started detached, so the tool keeps running after the program ends. value(0) gives an empty
    // text for an empty list, where first() would be invalid.
    if (command.isEmpty() || !QProcess::startDetached(command.first(), command.mid(1)))
        ShowWarning(QStringLiteral("Nie można uruchomić programu: %1").arg(command.value(0)));
}

// Opens the help page in the desktop's default viewer. A missing registry, an empty root path, an
// absent file and a failed start all end in the same message.
void TfrmMainQZ::showHelp()
{
    const QString root = ZoRegistry ? ZoRegistry->GetEntry(mQZ, ekRootPath) : QString();
    // The lookup ignores letter case, since on a case-sensitive file system the installed folder
    // may be written differently from Help/index.html.
    const QString help =
        root.isEmpty() ? QString() : sys::findCaseInsensitive(root, QStringLiteral("Help/index.html"));
    if (help.isEmpty() || !QDesktopServices::openUrl(QUrl::fromLocalFile(help)))
        ShowInformation(QStringLiteral("Pomoc programu nie jest zainstalowana."));
}

void TfrmMainQZ::showCalendar()
{
    // The form lives on the stack and owns its controls, so everything is gone when the method
    // returns. The date picked is not used.
    widgets::Form dialog(this);
    dialog.setObjectName(QStringLiteral("detKalendarz"));
    dialog.setWindowTitle(QStringLiteral("Kalendarz"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QCalendarWidget(&dialog));
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    dialog.setButtonModalResult(ok, widgets::mrOk);
    // OK also serves as the cancel button, so the calendar can be dismissed from the keyboard
    // without a second button.
    dialog.setCancelButton(ok);
    layout->addWidget(ok);
    dialog.showModal();
}

void TfrmMainQZ::showAbout()
{
    // Built like the calendar: a modal form on the stack whose single button is both default and
    // cancel.
    widgets::Form about(this);
    about.setObjectName(QStringLiteral("frmAbout"));
    about.setWindowTitle(QStringLiteral("O programie"));
    auto* layout = new QVBoxLayout(&about);
    auto* title = new QLabel(ProgramTitle(), &about);
    layout->addWidget(title);
    auto* lblWersja = new QLabel(QStringLiteral("Wersja ") + VersionText, &about);
    lblWersja->setObjectName(QStringLiteral("lblWersja"));
    layout->addWidget(lblWersja);
    auto* ok = new QPushButton(QStringLiteral("OK"), &about);
    ok->setObjectName(QStringLiteral("btnOK"));
    about.setButtonModalResult(ok, widgets::mrOk);
    about.setDefaultButton(ok);
    about.setCancelButton(ok);
    layout->addWidget(ok);
    about.showModal();
}

// ---- list windows -------------------------------------------------------------------

namespace {
// An empty slot does nothing. execute already tests availability, but the Show methods can also be
// called without going through it.
void call(const std::function<void()>& slot)
{
    if (slot) slot();
}
// An empty slot gives 2, the same value that ends the document entry loop in buildActions, so
// callers see a choice that was not made.
int choose(const std::function<int()>& slot)
{
    return slot ? slot() : 2;
}
} // namespace

// This and the Show methods that follow forward to the services slot of the same purpose. They
// look the slot up at each call, so a window registered later is picked up.
void TfrmMainQZ::ShowDokumenty()
{
    call(services::windows().showDokumenty);
}
void TfrmMainQZ::ShowPlanKont()
{
    call(services::windows().showPlanKont);
}
void TfrmMainQZ::ShowGrupyKont()
{
    call(services::windows().showGrupyKont);
}
void TfrmMainQZ::ShowKontrahenci()
{
    call(services::windows().showKontrahenci);
}
void TfrmMainQZ::ShowPracownicy()
{
    call(services::windows().showPracownicy);
}
void TfrmMainQZ::ShowUdzialowcy()
{
    call(services::windows().showUdzialowcy);
}
void TfrmMainQZ::ShowZrodlaPrzych()
{
    call(services::windows().showZrodlaPrzych);
}
void TfrmMainQZ::ShowStawkiPod()
{
    call(services::windows().showStawkiPod);
}
void TfrmMainQZ::ShowUrzedy()
{
    call(services::windows().showUrzedy);
}
void TfrmMainQZ::ShowSrodkiTrwale()
{
    call(services::windows().showSrodkiTrwale);
}
void TfrmMainQZ::ShowInneKartoteki()
{
    call(services::windows().showInneKartoteki);
}
void TfrmMainQZ::ShowSymbole()
{
    call(services::windows().showSymbole);
}
void TfrmMainQZ::ShowWaluty()
{
    call(services::windows().showWaluty);
}
void TfrmMainQZ::ShowRodzajeKursow()
{
    call(services::windows().showRodzajeKursow);
}
void TfrmMainQZ::ShowTabeleKursow()
{
    call(services::windows().showTabeleKursow);
}
void TfrmMainQZ::ShowBanki()
{
    call(services::windows().showBanki);
}
void TfrmMainQZ::ShowWzorceKS()
{
    call(services::windows().showWzorceKS);
}
void TfrmMainQZ::ShowZnaczniki()
{
    call(services::windows().showZnaczniki);
}
void TfrmMainQZ::ShowBilansTab()
{
    call(services::windows().showBilansTab);
}
void TfrmMainQZ::ShowRachunek()
{
    call(services::windows().showRachunek);
}
void TfrmMainQZ::ShowRozrachunki()
{
    call(services::windows().showRozrachunki);
}

// Checks right 126 itself, with the message, so the window stays closed even when the method is
// called without execute.
void TfrmMainQZ::ShowBilansOtw()
{
    if (!hasRight(126, true)) return;
    call(services::windows().showBilansOtw);
}

// side is handed on as it comes; the menu commands pass Z for purchases and S for sales. An empty
// slot does nothing.
void TfrmMainQZ::ShowPrzedmioty(QChar side)
{
    if (services::windows().showPrzedmioty) services::windows().showPrzedmioty(side);
}

// Same scheme as ShowPrzedmioty: Z and S pick the purchase or sales register, and an empty slot is
// ignored.
void TfrmMainQZ::ShowVatRej(QChar side)
{
    if (services::windows().showVatRej) services::windows().showVatRej(side);
}

// This and the parameterless Choose methods below return the slot's own result, or 2 if nothing is
// registered.
int TfrmMainQZ::ChooseWaluta()
{
    return choose(services::windows().chooseWaluta);
}
int TfrmMainQZ::ChooseRodzajKursu()
{
    return choose(services::windows().chooseRodzajKursu);
}
int TfrmMainQZ::ChooseGrupaKont()
{
    return choose(services::windows().chooseGrupaKont);
}
int TfrmMainQZ::ChooseUrzad()
{
    return choose(services::windows().chooseUrzad);
}
int TfrmMainQZ::ChooseBank()
{
    return choose(services::windows().chooseBank);
}
int TfrmMainQZ::ChoosePracownik()
{
    return choose(services::windows().choosePracownik);
}
int TfrmMainQZ::ChooseKontrahent()
{
    return choose(services::windows().chooseKontrahent);
}
int TfrmMainQZ::ChooseUdzialowiec()
{
    return choose(services::windows().chooseUdzialowiec);
}
int TfrmMainQZ::ChooseSrodekTrwaly()
{
    return choose(services::windows().chooseSrodekTrwaly);
}
int TfrmMainQZ::ChooseSymbol()
{
    return choose(services::windows().chooseSymbol);
}
int TfrmMainQZ::ChooseWzorzecKS()
{
    return choose(services::windows().chooseWzorzecKS);
}

int TfrmMainQZ::ChooseTabelaKursow(const QString& kodWal, double date)
{
    // The slot takes arguments, so choose cannot be used; the same rule of 2 for an empty slot is
    // written out here and in the methods that follow.
    const auto& slot = services::windows().chooseTabelaKursow;
    return slot ? slot(kodWal, date) : 2;
}

int TfrmMainQZ::ChooseInnaKartotekaPoz(int kartotekaId)
{
    const auto& slot = services::windows().chooseInnaKartotekaPoz;
    return slot ? slot(kartotekaId) : 2;
}

int TfrmMainQZ::ChoosePrzedmiot(QChar side, int value)
{
    const auto& slot = services::windows().choosePrzedmiot;
    return slot ? slot(side, value) : 2;
}

// The dataset pointer, account, amount and side go to the slot unchanged, and no check for a null
// dataset is made here.
int TfrmMainQZ::ChooseRozrachunki(db::Dataset* dataset, const QString& konto, double kwota,
                                  const QString& side)
{
    const auto& slot = services::windows().chooseRozrachunki;
    return slot ? slot(dataset, konto, kwota, side) : 2;
}

// The only Choose method that also catches exceptions. Whatever is thrown, of any type, becomes 2,
// so the caller sees a failed choice just like one that was not made and gets no error text.
int TfrmMainQZ::ChooseKonto(const QString& numer, int mode)
{
    const auto& slot = services::windows().chooseKonto;
    try {
        return slot ? slot(numer, mode) : 2;
    } catch (...) {
        return 2;
    }
}
