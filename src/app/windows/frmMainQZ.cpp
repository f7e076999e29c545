// The main window; see frmMainQZ.h.
#include "app/windows/frmMainQZ.h"

#include "app/DMFirm.h"
#include "app/DMGServer.h"
#include "app/DMServer.h"
#include "app/DataPaths.h"
#include "app/DataSetUtils.h"
#include "app/GlobalRoutines.h"
#include "app/MonthClosing.h"
#include "app/RefreshTimer.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "app/ZoLogin.h"
#include "app/ZoRegistry.h"
#include "app/ZoUser.h"
#include "app/ZomuUtils.h"
#include "app/windows/WindowRoutines.h"
#include "app/windows/ZomuQZ.h"
#include "app/windows/frmMiesiaceZamk.h"
#include "app/windows/frmParametry.h"
#include "app/windows/frmUzytkownicy.h"
#include "app/windows/zopreview.h"
#include "platform/report/Printing.h"
#include "platform/sys/Format.h"
#include "platform/sys/Ini.h"
#include "platform/sys/Paths.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/WaitCursor.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"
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
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

// Runs the main window around one table of commands: actionTable() describes them, add() turns the
// rows into QActions with an entry in commands_, and menus, tool tabs and shortcuts share those
// actions by name. A trigger goes through execute(), which checks the right and the availability
// before the handler or service slot runs. The first showEvent() applies rights and the user's
// saved band layout; changing the firm or user applies the rights again. eventFilter() sees the
// whole application's events and picks out resizing, band double-clicks and keys. Closing asks
// first, then closes child windows and datasets and saves the layout.
QPointer<TfrmMainQZ> frmMainQZ;

namespace {

// Gives "BRAK" for a text that is empty or only blanks; other text comes back untouched, so " 2011
// " keeps its spaces although the test trims.
QString brak(const QString& text)
{
    return text.trimmed().isEmpty() ? QStringLiteral("BRAK") : text;
}

// Without a user object no right is granted, so the rights-bound commands are hidden and refused
// until someone is logged in. showMessage is handed on to HasRight(): execute() passes true, the
// silent visibility pass false.
bool hasRight(Right number, bool showMessage)
{
    return ZoUser != nullptr && ZoUser->HasRight(number, showMessage);
}

// Makes a fixed-size panel with a plain caption and a bold value label, and returns that label
// through value so that its text can be changed later. The panel is created without a parent;
// buildBands() gives it one when it adds it to the tool bar. The stretch of 1 leaves the value all
// the width the caption does not need.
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
    layout->addWidget(value, 1);
    return panel;
}

// CloseDataModuleSets() takes a list of DataModuleComponent, so the dataset pointers are repacked
// one by one into that element type first.
void closeSets(const QList<db::Dataset*>& sets)
{
    QList<DataModuleComponent> components;
    for (db::Dataset* d : sets)
        components.append(d);
    CloseDataModuleSets(components);
}

} // namespace

TfrmMainQZ::TfrmMainQZ(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMainQZ"));
    setWindowTitle(ProgramTitle());
    // The global pointer is set before any other part is built. Being a QPointer, it turns null by
    // itself when the window is destroyed, which the session label callback below relies on.
    frmMainQZ = this;

    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(mdiArea);
    // Publishes this area through the shared MdiArea() accessor; the destructor takes it back.
    SetMdiArea(mdiArea);

    // The logo panel is a plain child of the viewport, not an MDI subwindow, so it does not appear
    // in subWindowList() and closing all windows leaves it alone. No layout places it either:
    // eventFilter() resizes it with the viewport.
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
    pnlLogoDealer->hide();
    logoLayout->addWidget(pnlQTVLogo, 1);
    logoLayout->addWidget(pnlLogoDealer);
    logoLayout->addWidget(pnlQTVAdres);
    // The viewport's Resize events are what keeps the logo panel and the default child size in
    // step.
    mdiArea->viewport()->installEventFilter(this);

    stbPanel = new QStatusBar(this);
    stbPanel->setObjectName(QStringLiteral("stbPanel"));
    setStatusBar(stbPanel);

    // The order matters: menus and bands fetch their actions by name from commands_, which is
    // empty until buildActions() has run, and they use the result without a null check.
    buildActions();
    buildMenus();
    buildBands();

    tmrPanelQTV.setObjectName(QStringLiteral("tmrPanelQTV"));
    // Five ticks a second: PanelTick() refreshes the clock and decides whether the logo shows.
    tmrPanelQTV.setInterval(200);
    QObject::connect(&tmrPanelQTV, &QTimer::timeout, this, [this] { PanelTick(); });
    tmrPanelQTV.start();

    // Both labels are created in buildBands(), so these calls cannot come earlier. The empty
    // strings make them read "BRAK" until a firm and a year are reported.
    SetFirmName(QString());
    SetRok(QString());
    // The callback captures nothing and looks the window up through the global pointer, so a call
    // after the window is gone finds null and returns. It fetches both labels afresh each time.
    OnSessionLabelsChanged() = [] {
        if (!frmMainQZ) return;
        frmMainQZ->SetFirmName(FirmLabel());
        frmMainQZ->SetRok(YearLabel());
    };
    TQRQTVPreviewInterface::Register();
    AskOnClose = true;
    // Installed on the application, the filter gets the events of every widget, dialogs included.
    // It comes last because eventFilter() dereferences mdiArea and compares with the bands, which
    // must exist by then.
    qApp->installEventFilter(this);
    // Shortcut contexts are worked out again at each focus change; see yieldKeysToChild(). Having
    // this as the context object ends the connection with the window.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { yieldKeysToChild(now); });
}

TfrmMainQZ::~TfrmMainQZ()
{
    // Detached first, so that events arriving during the teardown no longer reach a filter that
    // works on this window's members.
    qApp->removeEventFilter(this);
    // The refresh timer goes back to its state before the window resumed it.
    if (shownOnce_) RefreshTimer().Suspend();
    // Cleared only while it still points to this window's area; an area set by someone else in the
    // meantime is left in place.
    if (MdiArea() == mdiArea) SetMdiArea(nullptr);
    OnSessionLabelsChanged() = nullptr;
}

// ---- actions -------------------------------------------------------------------------

void TfrmMainQZ::execute(const QString& name)
{
    // The common gate for menu items, tool buttons, shortcuts and double-clicks. The tests run in
    // a fixed order: known and enabled, then the right, with a message if it is missing, then the
    // availability. A failed test ends the call without running anything.
    auto it = commands_.find(name);
    if (it == commands_.end() || !it->second.run || !it->second.action->isEnabled()) return;
    // A shortcut or tool button must not get round a hidden menu item.
    if (it->second.right != Right::None && !hasRight(it->second.right, true)) return;
    // The enabled state of an action is refreshed only by WidoczneAkcje(), so the condition is
    // asked again at the moment of use. An empty condition means the command is always available.
    if (it->second.available && !it->second.available()) return;
    it->second.run();
}

// Gives null for an unknown name. put(), page() and WidoczneAkcje() use the result unchecked, so a
// name listed there must also stand in actionTable().
QAction* TfrmMainQZ::Action(const QString& name) const
{
    auto it = commands_.find(name);
    return it == commands_.end() ? nullptr : it->second.action;
}

// The names in table order, with separators and submenu heads included; commands_ serves only for
// lookup by name.
QStringList TfrmMainQZ::ActionNames() const
{
    return order_;
}

// Right::None has two meanings here: the command needs no right, or there is no command of that
// name.
Right TfrmMainQZ::ActionRight(const QString& name) const
{
    auto it = commands_.find(name);
    return it == commands_.end() ? Right::None : it->second.right;
}

// One command of the main window as data: its action's name, caption and hint,
// the right asked when it runs, what runs it and when it is enabled.
struct TfrmMainQZ::ActionRow
{
    // The key in commands_, the object name of the QAction and the name used in the menu lists, so
    // it must be unique: a second row with the same name would replace the first one's entry while
    // order_ kept both.
    const char* name = "";
    const char* caption = ""; // UTF-8
    const char* hint = "";
    Right right = Right::None;
    // A command of another subsystem: its services slot runs it, and the action is
    // disabled while the slot is empty (not built yet).
    const std::function<void()>* slot = nullptr;
    // Otherwise the window's own handler, enabled while enabledWhen holds (always
    // when empty). Neither: a submenu head.
    std::function<void()> run = {};
    // Asked by WidoczneAkcje() to set the enabled state and once more by execute() before the
    // handler runs. It is ignored when slot is set, since a slot brings its own test.
    std::function<bool()> enabledWhen = {};
    bool statement = false; // refused while a statement window is open
    // A named separator can be hidden together with the group it closes, unlike the anonymous "|"
    // used in the menu lists.
    bool separator = false;
    // Only the starting state: WidoczneAkcje() may set visibility for the actions it names, and an
    // action it does not name stays hidden.
    bool hidden = false;
    QKeySequence shortcut = {};
};

std::vector<TfrmMainQZ::ActionRow> TfrmMainQZ::actionTable()
{
    // These locals are references, so a lambda that captures [&w] binds to the service object
    // itself and still works after this function has returned. Rows also keep addresses of slots
    // inside these objects, which therefore must outlive the window.
    auto& w = services::windows();
    auto& l = services::ledger();
    auto& d = services::declarations();
    auto& s = services::shell();
    auto& x = services::exchange();
    auto& docs = services::documents();
    // Builds a test that looks into the slot each time it is asked, not now. A slot filled after
    // the window was built thus becomes available without touching the table; its action is
    // enabled at the next WidoczneAkcje().
    auto filled = [](const auto& slot) { return [&slot] { return bool(slot); }; };
    // docs is captured by reference but bits by value, since the parameter is gone by the time the
    // command runs. The three VAT rate commands share this one slot and differ only in the number:
    // 16, 12 or 2.
    auto stawki = [&docs](int bits) { return [&docs, bits] { docs.showStawkiVat(bits); }; };
    const char* stawkiHint = "Lista dostępnych stawek podatku od towarów i usług";
    // Rows are grouped by menu for reading only; where an action appears is decided in
    // buildMenus() and buildBands(). Designated initializers must follow the order of the fields
    // in ActionRow. A row sets slot or run, not both, and one with neither is a separator, a
    // submenu head or a plain caption.
    return {
        {.name = "acnZamknij",
         .caption = "Zamknij",
         .hint = "Zakończenie programu",
         .run = [this] { close(); }},

        // Dokumenty
        {.name = "acnWprowadzanie",
         .caption = "&Wprowadzanie dokumentów",
         .hint = "Wprowadzanie nowych dokumentów",
         .right = Right::EnterDocuments,
         .run =
             [&docs] {
                 // A new empty document after every save, until the editor is cancelled.
                 for (;;) {
                     // The id is set back to -1 for each round, so a document just saved is not
                     // opened again. Any result other than mrCancel starts the next round;
                     // mrCancel is the only way out of the loop.
                     int id = -1;
                     if (docs.editDokument(id, 1, QLatin1Char('N'), QLatin1Char('Z')) == mrCancel) break;
                 }
             },
         .enabledWhen = filled(docs.editDokument)},
        {.name = "acnPrzegladanie",
         .caption = "&Przeglądanie i księgowanie",
         .hint = "Przeglądanie, poprawianie i księgowanie dokumentów",
         .right = Right::BrowseDocuments,
         .slot = &w.showDokumenty},
        {.name = "acnRozrachunki",
         .caption = "&Rozrachunki",
         .hint = "Kontrola należności i zobowiązań",
         .right = Right::OpenSettlements,
         .slot = &w.showRozrachunki},
        {.name = "acnDokBreak1", .separator = true},
        {.name = "acnPlanKont",
         .caption = "Plan &kont",
         .hint = "Przeglądanie i edycja planu kont",
         .slot = &w.showPlanKont},
        {.name = "acnGrupyDowolne",
         .caption = "Grupy kont",
         .hint = "Grupy kont definiowane przez Użytkownika",
         .slot = &w.showGrupyKont},
        {.name = "acnDokBreak2", .separator = true},
        {.name = "acnBilansOtw",
         .caption = "&Bilans otwarcia",
         .hint = "Wprowadzanie i edycja bilansu otwarcia",
         .right = Right::OpeningBalance,
         .slot = &w.showBilansOtw},

        // Globalne
        {.name = "acnUdzialowcy",
         .caption = "Udziałowcy",
         .hint = "Lista udziałowców (właścicieli)",
         .slot = &w.showUdzialowcy},
        {.name = "acnZrodlaPrzych",
         .caption = "Źródła przychodu",
         .hint = "Definiowanie i przeglądanie źródeł przychodu",
         .slot = &w.showZrodlaPrzych},
        {.name = "acnUdzialy",
         .caption = "Udziały",
         .hint = "Definiowanie udziałów",
         .slot = &services::accounts().showUdzialy},
        {.name = "acnGlobBreak1", .separator = true},
        {.name = "acnStawkiPodatk",
         .caption = "&Stawki podatkowe",
         .hint = "Tabela stawek podatku dochodowego od osób fizycznych",
         .slot = &w.showStawkiPod},
        {.name = "acnTabeleOdsetek",
         .caption = "Tabele odsetek",
         .hint = "Tabele odsetek (do wystawiania not odsetkowych)",
         .slot = &w.showOdsetkiTab},
        {.name = "acnGlobBreak2", .separator = true},
        {.name = "acnDefinicjeWalut",
         .caption = "Definicje walut",
         .hint = "Definicje symboli walut",
         .slot = &w.showWaluty},
        {.name = "acnRodzajeKursow",
         .caption = "Rodzaje kursów",
         .hint = "Rodzaje kursów walut",
         .slot = &w.showRodzajeKursow},
        {.name = "acnTabeleKursow",
         .caption = "Tabele kursów",
         .hint = "Tabele kursów",
         .slot = &w.showTabeleKursow},

        // Kartoteki
        {.name = "acnKontrah",
         .caption = "&Kontrahenci",
         .hint = "Wprowadzanie i poprawienie danych kontrahentów",
         .slot = &w.showKontrahenci},
        {.name = "acnPracownicy",
         .caption = "&Pracownicy",
         .hint = "Wprowadzanie i poprawianie danych pracowników firmy",
         .slot = &w.showPracownicy},
        {.name = "acnSrodkiTrwale",
         .caption = "Środki &trwałe",
         .hint = "Środki trwałe należące do firmy",
         .slot = &w.showSrodkiTrwale},
        {.name = "acnUrzedy",
         .caption = "&Urzędy",
         .hint = "Lista urzędów, z którymi firma prowadzi rozliczenia",
         .slot = &w.showUrzedy},
        {.name = "acnBanki",
         .caption = "Rachunki &bankowe",
         .hint = "Dane o rachunkach bankowych firmy",
         .slot = &w.showBanki},
        {.name = "acnInneKart",
         .caption = "&Inne kartoteki",
         .hint = "Opracowywanie własnych kartotek pomocniczych",
         .slot = &w.showInneKartoteki},
        {.name = "acnWzorceKS",
         .caption = "Wzorce księgowań",
         .hint = "Definiowanie wzorców księgowań",
         .slot = &w.showWzorceKS},
        {.name = "acnSymboleDok",
         .caption = "&Symbole dokumentów",
         .hint = "Lista symboli dokumentów księgowych",
         .slot = &w.showSymbole},
        {.name = "acnRejestyZak",
         .caption = "Rejestry &zakupu",
         .hint = "Lista przedmiotów zakupów ewidencjonowanych w rejestrach VAT",
         .run = [&w] { w.showPrzedmioty(QLatin1Char('Z')); },
         .enabledWhen = filled(w.showPrzedmioty)},
        {.name = "acnRejestrySprz",
         .caption = "Rejestry &sprzedaży",
         .hint = "Lista przedmiotów sprzedaży ewidencjonowanych w rejestrach VAT",
         .run = [&w] { w.showPrzedmioty(QLatin1Char('S')); },
         .enabledWhen = filled(w.showPrzedmioty)},
        {.name = "acnOpisyOper",
         .caption = "Opisy operacji",
         .hint = "Domyślne opisy operacji",
         .slot = &docs.showOpisy},
        {.name = "acnZnaczniki",
         .caption = "Znaczniki",
         .run = [&w] { w.showZnaczniki(); },
         .enabledWhen = [&w] { return TestZnaczniki && bool(w.showZnaczniki); }},
        {.name = "acnStawkiVat2011",
         .caption = "stawki od 01.01.2011",
         .run = stawki(16),
         .enabledWhen = filled(docs.showStawkiVat)},
        {.name = "acnStawkiVat2004",
         .caption = "stawki od 01.05.2004",
         .hint = stawkiHint,
         .run = stawki(12),
         .enabledWhen = filled(docs.showStawkiVat)},
        {.name = "acnStawkiVATOld",
         .caption = "stawki do 30.04.2004",
         .hint = stawkiHint,
         .run = stawki(2),
         .enabledWhen = filled(docs.showStawkiVat)},
        {.name = "acnKartBreak", .separator = true},
        {.name = "acnTabelaBilans",
         .caption = "Tabela Bilansu",
         .hint = "Tabela Bilansu",
         .right = Right::StatementDefinitions,
         .slot = &w.showBilansTab},
        {.name = "acnRachWyn",
         .caption = "Rachunek Zysków i Strat",
         .hint = "Tabela Zysków i Strat",
         .right = Right::StatementDefinitions,
         .slot = &w.showRachunek},
        {.name = "acnF01Def",
         .caption = "F - 01",
         .hint = "Definiowanie sposobu wyliczania formularza F - 01.",
         .slot = &l.showDefF01},

        // Zestawienia
        {.name = "acnStanyKont", .caption = "&Stany kont", .right = Right::BrowseDocuments},
        {.name = "acnStanKonta",
         .caption = "Zapisy na pojedynczym koncie",
         .hint = "Zapisy na pojedynczym koncie",
         .right = Right::BrowseDocuments,
         .slot = &l.showZapisyKonta},
        {.name = "acnStanGrupy",
         .caption = "Zapisy grupy kont",
         .hint = "Zapisy grupy kont",
         .right = Right::BrowseDocuments,
         .slot = &l.showZapisyGrupy},
        {.name = "acnStanSeria",
         .caption = "Wydruk seryjny",
         .hint = "Zapisy dla konta - wydruk seryjny",
         .right = Right::BrowseDocuments,
         .slot = &l.showZapisySeria},
        {.name = "acnObrotyMies",
         .caption = "Miesięczne obroty i salda kont syntetycznych",
         .hint = "Miesięczne obroty i salda kont sysntetycznych",
         .slot = &s.obrotyMiesieczne,
         .statement = true},
        {.name = "acnObrotyAnalit",
         .caption = "Salda kont analitycznych na koniec miesiąca",
         .hint = "Salda kont analitycznych na koniec miesiąca",
         .slot = &s.obrotyAnalityczne,
         .statement = true},
        {.name = "acnObrotyWybr",
         .caption = "Obroty i salda wybranych kont",
         .hint = "Obroty i salda dowolnych kont",
         .slot = &s.obrotyWybranych,
         .statement = true},
        {.name = "acnDzienniki", .caption = "Dzienniki", .right = Right::BrowseDocuments},
        {.name = "acnDziennik",
         .caption = "Dziennik główny / częściowy",
         .hint = "Przeglądanie dziennika głównego lub częściowego",
         .right = Right::BrowseDocuments,
         .slot = &l.showZestDziennik},
        {.name = "acnDziennikObroty",
         .caption = "Obroty dzienników częściowych",
         .hint = "Obroty dzienników częściowych",
         .right = Right::BrowseDocuments,
         .slot = &l.showObrDziennikiZest},
        {.name = "acnDziennikLista",
         .caption = "Dziennik operacji",
         .hint = "Dziennik operacji",
         .right = Right::BrowseDocuments,
         .slot = &l.showDziennik},
        {.name = "acnZestBreak1", .separator = true},
        {.name = "acnZestVATZak",
         .caption = "Rejestry zakupów VAT",
         .hint = "Rejestry zakupów VAT",
         .right = Right::BrowseDocuments,
         .run = [&w] { w.showVatRej(QLatin1Char('Z')); },
         .enabledWhen = filled(w.showVatRej)},
        {.name = "acnZestVATSprz",
         .caption = "Rejestry sprzedaży VAT",
         .hint = "Rejestry sprzedaży VAT",
         .right = Right::BrowseDocuments,
         .run = [&w] { w.showVatRej(QLatin1Char('S')); },
         .enabledWhen = filled(w.showVatRej)},
        {.name = "acnZestBreak2", .separator = true},
        {.name = "acnVat7", .caption = "VAT-7", .right = Right::OpenDeclarations},
        {.name = "acnVAT7Start",
         .caption = "Wartości początkowe",
         .hint = "Wartości początkowe deklaracji VAT-7",
         .right = Right::OpenDeclarations,
         .run = [&d] { d.showWartPoczVAT(); },
         .enabledWhen = filled(d.showWartPoczVAT)},
        {.name = "acnVAT7Dek",
         .caption = "Deklaracje",
         .hint = "Deklaracje VAT-7",
         .right = Right::OpenDeclarations,
         .slot = &d.openVAT7},
        {.name = "acnVAT27",
         .caption = "VAT-27",
         .hint = "Deklaracje VAT-27",
         .right = Right::OpenDeclarations,
         .slot = &d.openVAT27},
        {.name = "acnVat7UE",
         .caption = "VAT-UE",
         .hint = "Deklaracje VAT-UE z załącznikami VAT-UE/A i VET-UE/B",
         .right = Right::OpenDeclarations,
         .slot = &d.openVATUE},
        {.name = "acnVat7UEK",
         .caption = "VAT-UEK",
         .hint = "Korekta deklaracji VAT-UE",
         .right = Right::OpenDeclarations,
         .slot = &d.openVATUEK},
        {.name = "acnCIT2Dek",
         .caption = "CIT-2",
         .hint = "Deklaracje CIT-2",
         .right = Right::OpenDeclarations,
         .slot = &d.openCIT2},
        {.name = "acnPIT5Dek",
         .caption = "PIT-5",
         .hint = "Deklaracje PIT-5",
         .right = Right::OpenDeclarations,
         .slot = &d.openPIT5},
        {.name = "acnPIT5LDek",
         .caption = "PIT-5L",
         .hint = "Deklaracje PIT-5L",
         .right = Right::OpenDeclarations,
         .slot = &d.openPIT5L},
        {.name = "miWartociPoczatkoweJpkVat",
         .caption = "Wartości początkowe",
         .right = Right::OpenDeclarations,
         .run = [&d] { d.showJpkVatWartosciPoczatkowe(); },
         .enabledWhen = filled(d.showJpkVatWartosciPoczatkowe)},
        {.name = "miDeklaracjeJpkVat",
         .caption = "Deklaracje",
         .right = Right::OpenDeclarations,
         .slot = &d.openJpkVAT7},
        {.name = "acnExportDoJPK",
         .caption = "Eksport do JPK",
         .right = Right::ExportJpk,
         .slot = &d.showJpkExport},
        {.name = "acnZestBreak3", .separator = true},
        {.name = "acnZestBilansTab",
         .caption = "Tabela Bilansu",
         .hint = "Tabela Bilansu",
         .right = Right::FinancialStatements,
         .slot = &l.showBilansTab,
         .statement = true},
        {.name = "acnZestRachWyn",
         .caption = "Rachunek Zysków i Strat",
         .hint = "Rachunek Zysków i Strat",
         .right = Right::FinancialStatements,
         .run = [&l] { l.showRachunekWyn(0, 0, QStringLiteral("ZESTSALDRACH")); },
         .enabledWhen = filled(l.showRachunekWyn),
         .statement = true},
        {.name = "acnEksportSprawozdanFinansowych",
         .caption = "Eksport do e-Sprawozdania",
         .hint = "Eksport sprawozdania finansowego",
         .right = Right::FinancialStatements,
         .slot = &l.exportSprawozdanieFinansowe},
        {.name = "acnAplikacjaESprawozdania",
         .caption = "Aplikacja e-sprawozdania",
         .slot = &l.runESprawozdaniaOnline},
        {.name = "acnZestF01",
         .caption = "F - 01",
         .hint = "Zestawienie F - 01",
         .slot = &l.showZestF01,
         .statement = true},
        {.name = "acnZestRapFin", .caption = "Raporty finansowe", .hidden = true},

        // Użytkownik
        {.name = "acnZmianaFirmy",
         .caption = "Firmy",
         .hint = "Zmiana firmy",
         .run = [this] { ZmianaFirmy(); }},
        {.name = "acnZmianaRoku",
         .caption = "Roku",
         .hint = "Zmiana i dodawanie lat obrachunkowych",
         .run = [this] { ZmianaRoku(); }},
        {.name = "acnKalkulator",
         .caption = "Kalkulator",
         .hint = "Kalkulator",
         .run = [this] { startTool(QStringLiteral("KALKULATOR")); }},
        {.name = "acnKalendarz",
         .caption = "Kalendarz",
         .hint = "Kalendarz",
         .run = [this] { showCalendar(); }},
        {.name = "acnNotes",
         .caption = "Notes",
         .hint = "Notatnik",
         .run = [this] { startTool(QStringLiteral("NOTES")); }},
        {.name = "acnDrukarki",
         .caption = "Drukarki...",
         .hint = "Ustawienia drukarek",
         .run = [this] { PrinterSetup(); }},
        {.name = "acnWejdzJako",
         .caption = "Wejdz jako...",
         .hint = "Zmiana użytkownika programu",
         .run = [this] { WejdzJako(); }},

        // ZomuOrbit: imports from the sibling modules.
        {.name = "acnImportPK",
         .caption = "Środki Trwałe",
         .hint = "Import not księgowych (PK) z modułu Środki Trwałe",
         .right = Right::EnterDocuments,
         .slot = &x.openImportFA},
        {.name = "acnImportYW",
         .caption = "Płace i Kadry",
         .hint = "Import list płac i rachunków z modułu \"Płace i Kadry\"",
         .right = Right::EnterDocuments,
         .run = [&x] { x.importZModulu(5); },
         .enabledWhen = filled(x.importZModulu)},
        {.name = "acnImportWH",
         .caption = "Gospodarka Magazynowa",
         .hint = "Bezpośredni import z modułu \"Gospodarka Magazynowa\"",
         .right = Right::EnterDocuments,
         .run = [&x] { x.importZModulu(3); },
         .enabledWhen = filled(x.importZModulu)},
        {.name = "acnImportWX",
         .caption = "Kasa i Bank",
         .hint = "Bezpośredni import z modułu \"Kasa i Bank\"",
         .right = Right::EnterDocuments,
         .run = [&x] { x.importZModulu(4); },
         .enabledWhen = filled(x.importZModulu)},

        // Zomu Vanta
        {.name = "acnImpXMLJXPlik",
         .caption = "Import rozksięgowanych dokumentów",
         .right = Right::EnterDocuments,
         .slot = &x.importJXXML},
        {.name = "acnMigrate",
         .caption = "Eksportuj kartoteki i dokumenty do Zomu Vanta QZ",
         .right = Right::BrowseDocuments,
         .slot = &s.eksportDoVanta},
        {.name = "acnImportJX", .caption = "ZOMU VANTA Sprzedaż"},

        // Administrator
        {.name = "acnAdminFirmy",
         .caption = "Firmy",
         .hint = "Moduł Administrator - Firmy",
         .run = [this] { runAdministrator(AdminSwitch::Firms()); }},
        {.name = "acnAdminUzyt",
         .caption = "Użytkownicy",
         .hint = "Moduł Administrator - Użytkownicy",
         .run = [this] { runAdministrator(AdminSwitch::Users()); }},
        {.name = "acnAdminArch",
         .caption = "Archiwizacja",
         .hint = "Moduł Administrator - Archiwizacja",
         .run = [this] { runAdministrator(AdminSwitch::Archive()); }},
        {.name = "acnAdminNaprawa",
         .caption = "Naprawa baz danych",
         .hint = "Moduł Administrator - Naprawa danych",
         .run = [this] { runAdministrator(AdminSwitch::Repair()); }},
        {.name = "acnAdminImport",
         .caption = "Import",
         .hint = "Moduł Administrator - Import z pliku DBF",
         .run = [this] { runAdministrator(AdminSwitch::Import()); }},
        {.name = "acnAdminBreak1", .separator = true},
        {.name = "acnAdminParam",
         .caption = "Parametry programu",
         .hint = "Parametry programu",
         .run = [] { ShowParametry(); }},
        {.name = "acnZamkMies",
         .caption = "Zamknięcie miesiąca",
         .hint = "Zamknięcie miesiąca",
         .right = Right::CloseMonth,
         .run = [] { ZamknijMiesiac(); }},
        {.name = "acnKorektaBilansu",
         .caption = "Korekta bilansu",
         .hint = "Korekta bilansu",
         .right = Right::CloseMonth,
         .run = [] { KorektaBilansu(); }},
        {.name = "acnWynikFin",
         .caption = "Przeksięgowanie na wynik finansowy",
         .hint = "Przeksięgowanie na wynik finansowy",
         .slot = &s.wynikFinansowy},
        {.name = "acnAktywniUzyt",
         .caption = "Aktywni użytkownicy",
         .hint = "Lista użytkowników wprowadzających dokumenty",
         .run =
             [] {
                 // With no data module or no open year database there is no table to show, and the
                 // command ends without a message.
                 if (DM && DM->dbFirmRok.isOpen())
                     ShowUzytkownicy(DM->tblDokZajete, QStringLiteral("IDENT"), QStringLiteral("NAZWA"),
                                     QStringLiteral("DATA"));
             }},
        {.name = "acnKontrola",
         .caption = "Kontrola i naprawa danych",
         .hint = "Kontrola poprawności danych",
         .right = Right::CloseMonth,
         .slot = &s.showKontrola},

        // Okna
        {.name = "acnKaskada",
         .caption = "&Kaskada",
         .hint = "Porządkuje okna kaskadowo",
         .run = [this] { mdiArea->cascadeSubWindows(); },
         .shortcut = QKeySequence(Qt::SHIFT | Qt::Key_F5)},
        {.name = "acnSasiadujaco",
         .caption = "&Sąsiadująco",
         .hint = "Ustawia okna sąsiadująco",
         .run = [this] { mdiArea->tileSubWindows(); },
         .shortcut = QKeySequence(Qt::SHIFT | Qt::Key_F4)},
        {.name = "acnZamknijOkna",
         .caption = "&Zamknij okna",
         .hint = "Zamyka wszystkie okna",
         .run = [this] { ZamknijOkna(); }},

        // Pomoc
        {.name = "acnZawartosc",
         .caption = "&Zawartość",
         .hint = "Lista tematów pliku pomocy",
         .run = [this] { showHelp(); },
         .shortcut = QKeySequence(Qt::Key_F1)},
        {.name = "acnSzukaj",
         .caption = "&Szukaj...",
         .hint = "Wyszukiwanie w pliku pomocy",
         .run = [this] { showHelp(); }},
        {.name = "acnOProgramie",
         .caption = "&O programie...",
         .hint = "Informacje o programie",
         .run = [this] { showAbout(); }},

        // Inne: internal.
        {.name = "acnWidoczneAkcje", .caption = "acnWidoczneAkcje", .run = [this] { WidoczneAkcje(); }},
        {.name = "acnRecalcMDISize", .caption = "acnRecalcMDISize", .run = [this] { RecalcMDISize(); }},
        {.name = "acnUstawInterfejs", .caption = "acnUstawInterfejs", .run = [this] { UstawInterfejs(); }},
    };
}

void TfrmMainQZ::buildActions()
{
    // The temporary table lives until the loop ends. add() copies names and handlers out of each
    // row; the only pointers it keeps are slot addresses, and these lead into the services, not
    // into the table.
    for (const ActionRow& row : actionTable())
        add(row);
}

void TfrmMainQZ::add(const ActionRow& row)
{
    // Turns one row into a QAction owned by the window, a Command in commands_ and a place in
    // order_. The char literals are UTF-8, hence fromUtf8() for the Polish captions.
    const QString name = QString::fromUtf8(row.name);
    auto* action = new QAction(QString::fromUtf8(row.caption), this);
    action->setObjectName(name);
    // With an empty hint Qt falls back to the action's text for the tool tip.
    action->setToolTip(QString::fromUtf8(row.hint));
    action->setStatusTip(QString::fromUtf8(row.hint));
    // No caption on a separator: Qt would draw it beside the line.
    if (row.separator) action->setSeparator(true);
    if (row.hidden) action->setVisible(false);
    if (!row.shortcut.isEmpty()) {
        // WindowShortcut is the normal state; yieldKeysToChild() switches it to WidgetShortcut and
        // back as the focus moves.
        action->setShortcut(row.shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    // operator[] creates the entry on first use. The right is stored as data and not built into
    // the handler, so ActionRight() can report it and execute() can ask for it.
    Command& command = commands_[name];
    command.action = action;
    command.right = row.right;
    // The slot's address is captured, not a copy of its function, and it is followed at each call.
    // If the service is assigned or replaced later, the command runs the new one.
    if (const std::function<void()>* slot = row.slot) {
        command.run = [slot] { (*slot)(); };
        command.available = [slot] { return bool(*slot); };
    } else {
        command.run = row.run;
        command.available = row.enabledWhen;
    }
    // The statements first make sure no statement window is open.
    if (row.statement)
        command.run = [run = command.run] {
            // The wrapper holds a copy of the earlier handler taken before command.run is
            // overwritten, so it does not call itself. While a statement window is open it returns
            // without running. It calls run without a test, so a statement row needs a slot or a
            // handler.
            if (!IsStatementWindowOpen()) run();
        };
    order_.append(name);
    // The trigger passes the name to execute() and does not call the handler, so the checks there
    // cannot be skipped. Rows without a handler, such as separators and submenu heads, get no
    // connection.
    if (command.run) QObject::connect(action, &QAction::triggered, this, [this, name] { execute(name); });
}

void TfrmMainQZ::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("mnuGlowne"));
    // parent must be the menu bar or another QMenu: whatever is not a QMenuBar is cast to QMenu
    // without a check. The hint goes on the menu's own action, which shows it in the status bar
    // while the title is highlighted.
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
    // Adds the existing actions, so an item here and its button on a tool tab are the same QAction
    // and are hidden or disabled together. "|" makes an anonymous separator that WidoczneAkcje()
    // cannot address.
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
        // The menu gets no title of its own. The heads used below, acnStanyKont, acnDzienniki and
        // acnVat7, have no handler in the table, so choosing them only opens the submenu, and
        // hiding the head hides all that is under it.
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
    // This item is a separate action that only borrows the caption of acnZnaczniki. It still runs
    // through execute(), so the same tests apply, but its visibility and enabled state are not
    // shared, which is why WidoczneAkcje() sets them on their own.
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

    QMenu* okna = menu(bar, QStringLiteral("Okna1"), QStringLiteral("&Okna"),
                       QStringLiteral("Zarządzanie \"oknami\" pojawiającymi się w programie"));
    put(okna, {"acnKaskada", "acnSasiadujaco", "acnZamknijOkna"});
    // The menu also lists the open child windows.
    QObject::connect(okna, &QMenu::aboutToShow, this, [this, okna] {
        // The window items are rebuilt at every opening: first the ones left from last time go,
        // recognised by the windowItem property. actions() returns a copy of the list, so removing
        // entries inside the loop does not disturb it. The fixed items above have no such property
        // and stay.
        for (QAction* a : okna->actions())
            if (a->property("windowItem").toBool()) okna->removeAction(a), a->deleteLater();
        const auto list = mdiArea->subWindowList();
        // The separator is marked too, or one more line would pile up at each opening. With no
        // child windows there is nothing to set apart, so none is added.
        if (!list.isEmpty()) okna->addSeparator()->setProperty("windowItem", true);
        for (QMdiSubWindow* sub : list) {
            // The title is the one the window has at this moment; a later change shows up the next
            // time the menu opens.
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
    // The object name is also the base for finding the bar's parts: band actions are looked up as
    // children of this bar.
    cbrMain = addToolBar(QStringLiteral("cbrMain"));
    cbrMain->setObjectName(QStringLiteral("cbrMain"));
    cbrMain->setMovable(false);

    // band() fills lblRok and lblNazwaFirmy through its reference parameter, so the next line can
    // already name them.
    pnlRok = band(QStringLiteral("pnlRok"), QStringLiteral("Rok : "), lblRok, 141);
    lblRok->setObjectName(QStringLiteral("lblRok"));
    pnlFirma = band(QStringLiteral("pnlFirma"), QStringLiteral("Firma :"), lblNazwaFirmy, 300);
    lblNazwaFirmy->setObjectName(QStringLiteral("lblNazwaFirmy"));
    // A double-click on either panel opens the change of year or firm; eventFilter() tells the two
    // apart by comparing pointers.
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
    // Makes one tab with a tool bar of the given actions. The bar starts without a parent and
    // passes to the tab widget in addTab(). Sharing the QActions means that a command hidden for
    // lack of a right vanishes from its tab as well.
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
    for (const char* n : {"acnKalkulator", "acnKalendarz", "acnDrukarki"})
        tbrPomoc->addAction(Action(QLatin1String(n)));
    tbrPomoc->addSeparator();
    tbrPomoc->addAction(Action(QStringLiteral("acnZawartosc")));
    tbrPomoc->addAction(Action(QStringLiteral("acnZamknij")));

    pnlData = new QLabel;
    pnlData->setObjectName(QStringLiteral("pnlData"));
    pnlData->setFixedSize(138, 26);
    pnlData->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    // Each band sits in the bar through its own action, so hiding the band hides its place.
    for (QWidget* w :
         {pnlRok, pnlFirma, pnlNarzedzia, static_cast<QWidget*>(tbrPomoc), static_cast<QWidget*>(pnlData)})
        cbrMain->addWidget(w)->setObjectName(w->objectName() + QStringLiteral("Band"));

    // The menu that shows and hides bands; it opens on a right-click on the bar.
    pumPanele = new QMenu(this);
    pumPanele->setObjectName(QStringLiteral("pumPanele"));
    const std::pair<const char*, QString> items[] = {{"Firma", QStringLiteral("pnlFirma")},
                                                     {"Rok", QStringLiteral("pnlRok")},
                                                     {"Narzędzia", QStringLiteral("pnlNarzedzia")},
                                                     {"Pomoc", QStringLiteral("tbrPomoc")},
                                                     {"Data", QStringLiteral("pnlData")}};
    for (const auto& [caption, bandName] : items) {
        QAction* item = pumPanele->addAction(QString::fromUtf8(caption));
        item->setCheckable(true);
        // Found by the name given just above, for instance "pnlRok" plus "Band" gives
        // "pnlRokBand". The lambdas use the result unchecked, so a band listed in items must also
        // be in that loop.
        QAction* bandAction = cbrMain->findChild<QAction*>(bandName + QStringLiteral("Band"));
        // triggered comes only from the user's choice. The setChecked() below does not raise it,
        // so refreshing the tick does not switch the band again.
        QObject::connect(item, &QAction::triggered, this,
                         [bandAction](bool on) { bandAction->setVisible(on); });
        // The ticks are brought up to date on each opening, because UstawInterfejs() changes the
        // bands without going through this menu.
        QObject::connect(pumPanele, &QMenu::aboutToShow, item,
                         [item, bandAction] { item->setChecked(bandAction->isVisible()); });
    }
    // Without the custom policy the right-click would bring up the main window's standard list of
    // tool bars.
    cbrMain->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(cbrMain, &QWidget::customContextMenuRequested, this,
                     [this](const QPoint& at) { pumPanele->popup(cbrMain->mapToGlobal(at)); });
}

// ---- rights and layout ---------------------------------------------------------------

void TfrmMainQZ::WidoczneAkcje()
{
    // Shows or hides commands by the current user's rights, then sets which of them are enabled.
    // It has to run again whenever the user or the firm changes. Hiding affects menus and tool
    // tabs at once, since they share the actions; the right is nevertheless asked again in
    // execute().
    auto visible = [this](const QString& name, bool on) { Action(name)->setVisible(on); };
    auto byRight = [&](std::initializer_list<const char*> names, Right right) {
        // The right is asked once for the whole group and without a message, as nobody has tried
        // to use the commands yet.
        const bool on = hasRight(right, false);
        for (const char* n : names)
            visible(QLatin1String(n), on);
    };
    byRight({"acnWprowadzanie"}, Right::EnterDocuments);
    byRight({"acnPrzegladanie"}, Right::BrowseDocuments);
    byRight({"acnRozrachunki"}, Right::OpenSettlements);
    // The line stays while at least one of the three commands above it shows. With only the right
    // to browse documents, acnPrzegladanie keeps it; with none of the three rights it goes. The
    // three byRight() calls must come first, as their results are read here.
    visible(QStringLiteral("acnDokBreak1"), Action(QStringLiteral("acnWprowadzanie"))->isVisible() ||
                                                Action(QStringLiteral("acnPrzegladanie"))->isVisible() ||
                                                Action(QStringLiteral("acnRozrachunki"))->isVisible());
    byRight({"acnBilansOtw"}, Right::OpeningBalance);
    // The second line separates a single command, so it simply follows that command.
    visible(QStringLiteral("acnDokBreak2"), Action(QStringLiteral("acnBilansOtw"))->isVisible());
    // acnKartBreak goes with the group: without the right neither the two definitions nor the line
    // above them remain.
    byRight({"acnTabelaBilans", "acnRachWyn", "acnKartBreak"}, Right::StatementDefinitions);
    byRight({"acnStanyKont", "acnStanKonta", "acnStanGrupy", "acnStanSeria"}, Right::BrowseDocuments);
    byRight({"acnDzienniki", "acnDziennik", "acnDziennikObroty", "acnDziennikLista"}, Right::BrowseDocuments);
    byRight({"acnZestVATSprz", "acnZestVATZak", "acnZestBreak1"}, Right::BrowseDocuments);
    byRight({"acnVat7", "acnVAT7Start", "acnVAT7Dek", "acnVat7UE", "acnCIT2Dek", "acnPIT5Dek", "acnPIT5LDek",
             "acnZestBreak2"},
            Right::OpenDeclarations);
    byRight({"acnZestBilansTab", "acnZestRachWyn", "acnZestBreak3", "acnEksportSprawozdanFinansowych"},
            Right::FinancialStatements);
    byRight({"acnZamkMies", "acnKorektaBilansu"}, Right::CloseMonth);
    visible(QStringLiteral("acnAdminBreak1"), Action(QStringLiteral("acnAdminParam"))->isVisible() ||
                                                  Action(QStringLiteral("acnZamkMies"))->isVisible());
    byRight({"acnExportDoJPK"}, Right::ExportJpk);
    // This command depends on the global TestZnaczniki setting and not on a right.
    visible(QStringLiteral("acnZnaczniki"), TestZnaczniki);
    // The menu's own item does not follow acnZnaczniki, so it gets the same state by hand. It has
    // no entry in commands_ either, and the loop at the end would not reach it.
    if (auto* mi = findChild<QAction*>(QStringLiteral("miZnaczniki"))) {
        mi->setVisible(TestZnaczniki);
        mi->setEnabled(TestZnaczniki && bool(services::windows().showZnaczniki));
    }
    // What is not built yet stays in its place, disabled.
    for (auto& [name, command] : commands_)
        if (command.available) command.action->setEnabled(command.available());
}

// Builds the path of a user's layout file: "/net/qz" and "U1" give "/net/qz/U1.INI", and a
// directory that already ends in a slash gets no second one. An empty result means that there is
// nowhere to keep a layout; that happens without a directory or when isSafePathPart() rejects the
// login, which becomes part of a file name.
QString TfrmMainQZ::BarLayoutFile(const QString& netFileDir, const QString& login)
{
    if (netFileDir.isEmpty() || !sys::isSafePathPart(login)) return QString();
    QString dir = netFileDir;
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return dir + login + QStringLiteral(".INI");
}

namespace {
// Each name is used twice: with ".Visible" added it is a key in the INI file, with "Band" added it
// is the object name of the action in the tool bar. Renaming a band therefore drops its stored
// state.
const char* const kBands[] = {"pnlRok", "pnlFirma", "pnlNarzedzia", "tbrPomoc", "pnlData"};
}

void TfrmMainQZ::UstawInterfejs()
{
    // The bar is disabled while its bands are being switched and enabled again at the end, whether
    // or not a file was read.
    cbrMain->setEnabled(false);
    // The path is worked out from the user logged in now and kept for saveLayout(). After
    // WejdzJako() it leads to the new user's file, so the layout saved at closing belongs to the
    // last user.
    layoutFile_ = BarLayoutFile(ZoRegistry ? ZoRegistry->GetEntry(mQZ, ekNetFileDir) : QString(),
                                ZoUser ? ZoUser->Identifier() : QString());
    if (!layoutFile_.isEmpty()) {
        sys::Ini ini(layoutFile_);
        for (const char* name : kBands) {
            const QString key = QLatin1String(name) + QStringLiteral(".Visible");
            // A missing key leaves the band as it is at the moment; a file that does not have the
            // entry hides nothing.
            if (!ini.hasKey(QStringLiteral("MAIN"), key)) continue;
            // Only "False" in any letter case hides a band. "false" hides it, while "True", "0" or
            // an empty value shows it.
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
    // No path, no saving: either UstawInterfejs() has not run yet or the user has no layout file.
    if (layoutFile_.isEmpty()) return;
    sys::Ini ini(layoutFile_);
    for (const char* name : kBands) {
        // Reads the action and not the widget, because a bar that is too narrow can tuck a widget
        // away although the user left the band switched on.
        auto* a = cbrMain->findChild<QAction*>(QLatin1String(name) + QStringLiteral("Band"));
        ini.writeString(QStringLiteral("MAIN"), QLatin1String(name) + QStringLiteral(".Visible"),
                        a && a->isVisible() ? QStringLiteral("True") : QStringLiteral("False"));
    }
    // A failed write is reported and nothing more: closeEvent() goes on and the window still
    // closes.
    if (!ini.save())
        ShowError(QStringLiteral("Nie można zapisać układu okna głównego w pliku \"%1\": %2")
                      .arg(ini.fileName(), ini.errorString()));
}

void TfrmMainQZ::RecalcMDISize()
{
    // Four pixels are taken off each way: a viewport of 1024 by 700 gives a default child size of
    // 1020 by 696. The values are globals, so they must be kept current at every change of size.
    DefaultMdiChildWidth = mdiArea->viewport()->width() - 4;
    DefaultMdiChildHeight = mdiArea->viewport()->height() - 4;
}

void TfrmMainQZ::SetStatusText(const QString& text)
{
    // No timeout is given, so the text stays until another message replaces it. The hints of menu
    // items use the same place in the status bar.
    stbPanel->showMessage(text);
}

// An empty name is allowed and shows as "BRAK"; WejdzJako() uses this to blank the label while the
// users change over.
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
    // The base class handles every showing; the rest is setup for the first one only. It waits for
    // this moment because the viewport has its real size only once the window is shown.
    QMainWindow::showEvent(event);
    if (shownOnce_) return;
    // Set before processEvents() below, which may deliver further events: another show event
    // arriving there returns at once and does not start the setup a second time.
    shownOnce_ = true;
    RecalcMDISize();
    // Lets the window lay itself out and paint before the steps that read settings and files.
    QCoreApplication::processEvents();
    ShowDealerLogo(pnlLogoDealer, pnlQTVLogo, pnlQTVAdres, true, ZoRegistry, imgLogoDealer);
    WidoczneAkcje();
    UstawInterfejs();
    // Appends to the current title, which is right only because this part runs once; a second run
    // would add the version again.
    if (!VersionMajorMinor.isEmpty())
        setWindowTitle(windowTitle() + QStringLiteral(" - wersja ") + VersionMajorMinor);
    // Only the exact value "T" turns the setting on. If nothing is read, the string stays empty
    // and the result is false.
    QString kolor;
    ReadUserData(QStringLiteral("KOLORUJUJEMNE"), kolor);
    KolorujUjemne = kolor == QLatin1String("T");
    // Paired with Suspend() in the destructor, which runs only if shownOnce_ shows that this point
    // belongs to the window's history.
    RefreshTimer().Resume();
}

void TfrmMainQZ::resizeEvent(QResizeEvent* event)
{
    // The base class lays out the central area first, so the viewport that RecalcMDISize()
    // measures already has its new size.
    QMainWindow::resizeEvent(event);
    RecalcMDISize();
}

void TfrmMainQZ::PanelTick()
{
    // The logo shows exactly while no child window is visible. This is polled at each tick, so
    // opening and closing child windows needs no notice to the main window.
    bool noChild = true;
    for (QMdiSubWindow* sub : mdiArea->subWindowList())
        noChild = noChild && !sub->isVisible(); // a closed child may wait for its deletion
    // Switched only when the state differs, so the usual tick changes nothing on the screen.
    if (noChild != pctLogo->isVisible()) pctLogo->setVisible(noChild);
    // The band's own visibility: a narrow bar may tuck the clock away for a while.
    auto* band = cbrMain->findChild<QAction*>(QStringLiteral("pnlDataBand"));
    // With the clock band switched off, the time is not even formatted.
    if (band && band->isVisible()) pnlData->setText(sys::formatDateTime(QDateTime::currentDateTime()));
}

// Qt runs neither of two actions that hold the same key in the same place (F1 is
// the main window's help and a list window's own): while the focus is in an MDI
// child that holds the key, the main window's command narrows its key to the main
// window itself, and the key reaches the child's action.
void TfrmMainQZ::yieldKeysToChild(QWidget* focus)
{
    // Collects the keys of the child window that has the focus, then compares them with the main
    // window's commands. For example, a list window with its own F1 takes F1 from acnZawartosc
    // while the focus is inside it.
    QList<QKeySequence> held;
    for (QMdiSubWindow* sub : mdiArea->subWindowList()) {
        QWidget* child = sub->widget();
        // Only the child that is the focus widget or contains it counts. With no focus, or focus
        // outside the children, held stays empty and the loop below gives all keys back to the
        // main window.
        if (!child || !focus || (child != focus && !child->isAncestorOf(focus))) continue;
        // Actions may hang on the child itself or on objects below it, so both are gathered.
        // Invisible ones cannot take the key, and those with WidgetShortcut do not claim it for
        // the whole window; both are passed over.
        QList<QAction*> actions = child->findChildren<QAction*>();
        actions += child->actions();
        for (const QAction* a : actions)
            if (a->isVisible() && a->shortcutContext() != Qt::WidgetShortcut) held += a->shortcuts();
    }
    for (const auto& entry : commands_) {
        QAction* a = entry.second.action;
        // Most commands have no key; in the table only the cascade, tile and help commands set
        // one.
        if (!a || a->shortcut().isEmpty()) continue;
        bool yield = false;
        for (const QKeySequence& key : a->shortcuts())
            yield = yield || held.contains(key);
        // Set in both directions at each focus change, so a key that was given up comes back as
        // soon as the focus leaves that child.
        a->setShortcutContext(yield ? Qt::WidgetShortcut : Qt::WindowShortcut);
    }
}

bool TfrmMainQZ::eventFilter(QObject* watched, QEvent* event)
{
    // Handles three kinds of events and passes everything else on. Since the filter sits on the
    // application, the cheap comparison of object and event type comes first.
    if (watched == mdiArea->viewport() && event->type() == QEvent::Resize) {
        // The panel has no layout around it, so it is stretched over the whole viewport by hand.
        pctLogo->setGeometry(mdiArea->viewport()->rect());
        RecalcMDISize();
    } else if (event->type() == QEvent::MouseButtonDblClick && (watched == pnlRok || watched == pnlFirma)) {
        // Going through execute() gives the double-click the same tests as the menu item.
        execute(watched == pnlRok ? QStringLiteral("acnZmianaRoku") : QStringLiteral("acnZmianaFirmy"));
        // The event is used up here. The panels also carry this filter directly, and passing the
        // event on would run the command a second time.
        return true;
    } else if (event->type() == QEvent::KeyPress) {
        // Keys typed on the main window itself, not inside a child window or a dialog.
        auto* widget = qobject_cast<QWidget*>(watched);
        // Dialogs have a window() of their own and drop out here. A child window inside the MDI
        // area reports the main window, which is why its parents are searched next.
        if (widget && widget->window() == this && widget->isWidgetType()) {
            // One QMdiSubWindow among the parents means that the key was typed in a child window;
            // it goes on without being recorded and without Escape closing the program.
            for (QWidget* w = widget; w; w = w->parentWidget())
                if (qobject_cast<QMdiSubWindow*>(w)) return QMainWindow::eventFilter(watched, event);
            auto* key = static_cast<QKeyEvent*>(event);
            // An unhandled key travels up to the parents and is offered here again each
            // time; it counts once, where it started.
            static const QEvent* lastEvent = nullptr;
            // A QPointer, so a widget deleted between two keys reads as null and is not followed.
            static QPointer<QWidget> lastTarget;
            // The same event address alone proves little, since a later event may be built at the
            // same place; the widget must also be an ancestor of the last one. A key ignored by
            // pclNarzedzia is offered next to pnlNarzedzia: same event, ancestor, so it is not
            // counted again.
            const bool again =
                lastEvent == event && lastTarget && lastTarget != widget && widget->isAncestorOf(lastTarget);
            lastEvent = event;
            lastTarget = widget;
            if (!again) keyDown(key->key(), key->modifiers());
            // Escape stops here, having started the closing. Other keys continue to the widget as
            // usual, so recording them takes nothing away.
            if (key->key() == Qt::Key_Escape) return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMainQZ::keyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // The closing is put off until the event loop is free again: close() may open a question box
    // and take windows down, which should not happen in the middle of delivering this key.
    if (key == Qt::Key_Escape) {
        QTimer::singleShot(0, this, [this] { close(); });
    }
    // Printable keys have codes below 0x10000: Qt::Key_A is 0x41 and adds "A", with or without
    // Shift. Special keys such as Escape or F1 start at 0x01000000 and are left out, as they do
    // not fit into one QChar.
    if (key > 0 && key < 0x10000) KeyBuffer += QChar(key);
    // Comes after the append, so Ctrl with a letter empties the buffer completely, that letter
    // included.
    if (modifiers & Qt::ControlModifier) KeyBuffer.clear();
}

bool TfrmMainQZ::closeQuery()
{
    // Any answer but mrYes keeps the program open, and at this point nothing has been closed yet.
    // AskOnClose is false when the program itself decided to end, and then there is no question.
    if (AskOnClose && AskYesNo(QStringLiteral("Czy zakończyć pracę z programem?")) != mrYes) return false;
    // Child windows go before the datasets, so that no window is left open over data closed
    // underneath it.
    ZamknijOkna();
    QList<DataModuleComponent> sets;
    // Each data module may be missing; the components of those that exist are joined and closed in
    // one call, in the order DM, DMF, DMG.
    if (DM) sets += DM->Components();
    if (DMF) sets += DMF->Components();
    if (DMG) sets += DMG->Components();
    CloseDataModuleSets(sets);
    return true;
}

void TfrmMainQZ::closeEvent(QCloseEvent* event)
{
    // A further close event after the accepted one passes straight through, so the question, the
    // saving and onClosed do not happen twice.
    if (closing_) {
        event->accept();
        return;
    }
    if (!closeQuery()) {
        event->ignore();
        return;
    }
    // Saved only once the closing is certain and while the bands still exist.
    saveLayout();
    // Set before onClosed() runs, so a close() called from that handler takes the short way above.
    closing_ = true;
    event->accept();
    // Stops the ticks, which would otherwise go on for as long as the closed window object exists.
    tmrPanelQTV.stop();
    if (onClosed) onClosed();
}

void TfrmMainQZ::ZamknijOkna()
{
    // Shows the wait cursor until the function returns.
    widgets::WaitCursor hourglass;
    const auto list = mdiArea->subWindowList();
    // Works on a list taken beforehand, so windows leaving the area do not shift the indexes.
    // processEvents() after each one lets its closing take effect before the next is asked.
    for (int i = list.size() - 1; i >= 0; --i) {
        list.at(i)->close();
        QCoreApplication::processEvents();
    }
}

// ---- firm, year, user ---------------------------------------------------------------

void TfrmMainQZ::ZmianaFirmy()
{
    // Child windows are closed first, because the data they show is about to be replaced.
    ZamknijOkna();
    // All three session objects are needed, two of them as references. If one is missing, the
    // change is skipped and the steps below still run.
    if (ZoLogin && ZoUser && ZoFirm) ZoLogin->ChangeFirm(mQZ, *ZoUser, true, true, *ZoFirm);
    // Comes straight after the change so that the commands on show match the rights as they stand
    // now. The firm's data is opened next, and the year is chosen last.
    WidoczneAkcje();
    OpenFirmData();
    ChooseRok(true);
}

void TfrmMainQZ::ZmianaRoku()
{
    // Only the year changes, so firm data and rights stay as they are.
    ZamknijOkna();
    ChooseRok(false);
}

void TfrmMainQZ::WejdzJako()
{
    // Changes the user without leaving the program: close the windows, log out, close the
    // datasets, log in again. There is no way back after the logout, so a failed login or an
    // exception ends the program. The labels are blanked first, as no firm or year applies in
    // between.
    SetFirmName(QString());
    SetRok(QString());
    TProgressBox progress;
    progress.Caption = QStringLiteral("Zmiana użytkownika programu");
    progress.Info = QStringLiteral("Proszę czekać...");
    progress.Min = 0;
    progress.Max = 8;
    // Eight steps fill the bar from 0 to 8; Show() after each change makes the new value visible.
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
        // Closes only what DataSets() lists, whereas closeQuery() takes the modules' Components().
        if (DM) closeSets(DM->DataSets());
        step(3);
        if (DMF) closeSets(DMF->DataSets());
        step(4);
        if (DMG) closeSets(DMG->DataSets());
        step(5);
        // On success rights are applied before the box closes. Steps 6 and 7 follow each other
        // directly, since the work they stand for is already done inside LoginAndOpenData().
        if (LoginAndOpenData()) {
            step(6);
            step(7);
            WidoczneAkcje();
            step(8);
            progress.Close();
            // Must come after the login: the path of the layout file is made from the identifier
            // of the new user.
            UstawInterfejs();
            return;
        }
        progress.Close();
        ShowInformation(
            QStringLiteral("Nie zalogowano się poprawnie.\n\rDziałanie programu zostanie zakończone."));
        // Set before the termination so that closing does not ask whether to quit; the user has
        // just been told that the program ends.
        AskOnClose = false;
        TerminateApplication();
    } catch (const std::exception&) {
        // The exception may come from any step, with the old user perhaps already logged out and
        // some datasets closed. That half-way state is not repaired but ended, in the same way as
        // a failed login. The progress box is closed first so that it does not stay beside the
        // message.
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
    // Turned off before the call, so the close() in the callback below goes through without the
    // question.
    AskOnClose = false;
    RunAdministrator(
        ZoRegistry, switches,
        [this] {
            // Marks the window before closing it, so the mark can already be read when onClosed()
            // runs.
            setProperty("tag", 1);
            close();
        },
        false);
}

QStringList TfrmMainQZ::ToolCommand(const QString& key)
{
    // Takes the user's own command if one is stored and otherwise a default: the calculator for
    // "KALKULATOR", the text editor for any other key. Blanks alone count as nothing stored.
    QString command;
    ReadUserData(key, command);
    if (command.trimmed().isEmpty())
        command = key == QLatin1String("KALKULATOR") ? QStringLiteral("gnome-calculator")
                                                     : QStringLiteral("gnome-text-editor");
    // Splits at spaces but respects double quotes: "/opt/my tools/calc" -s in that form gives two
    // parts, the whole path and -s.
    return QProcess::splitCommand(command);
}

void TfrmMainQZ::startTool(const QString& key)
{
    const QStringList command = ToolCommand(key);
    // The empty test comes first, because first() needs at least one part; value(0) in the message
    // copes with an empty list. startDetached() reports only whether the program started, and the
    // program then lives on independently of this one.
    if (command.isEmpty() || !QProcess::startDetached(command.first(), command.mid(1)))
        ShowWarning(QStringLiteral("Nie można uruchomić programu: %1").arg(command.value(0)));
}

void TfrmMainQZ::showHelp()
{
    // An unknown root path, a missing file and a file that the desktop cannot open all end in the
    // same message. The search ignores letter case, so a folder written "HELP" is found too.
    const QString root = ZoRegistry ? ZoRegistry->GetEntry(mQZ, ekRootPath) : QString();
    const QString help =
        root.isEmpty() ? QString() : sys::findCaseInsensitive(root, QStringLiteral("Help/index.html"));
    if (help.isEmpty() || !QDesktopServices::openUrl(QUrl::fromLocalFile(help)))
        ShowInformation(QStringLiteral("Pomoc programu nie jest zainstalowana."));
}

void TfrmMainQZ::showCalendar()
{
    // The dialog lives on the stack until showModal() returns. The chosen day is not read; the
    // calendar is only for looking at.
    widgets::Form dialog(this);
    dialog.setObjectName(QStringLiteral("detKalendarz"));
    dialog.setWindowTitle(QStringLiteral("Kalendarz"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QCalendarWidget(&dialog));
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    dialog.setButtonModalResult(ok, mrOk);
    // One button has both roles, so Escape closes the window just as OK does.
    dialog.setCancelButton(ok);
    layout->addWidget(ok);
    dialog.showModal();
}

// "Drukarki...": the program's printer, which every printout then uses.
void TfrmMainQZ::PrinterSetup()
{
    // The dialog works directly on the shared printer object, so the accepted settings remain
    // there and nothing has to be copied afterwards.
    QPrintDialog psDrukarki(&report::systemPrinter(), this);
    psDrukarki.setObjectName(QStringLiteral("psDrukarki"));
    psDrukarki.setWindowTitle(QStringLiteral("Ustawienia drukarek"));
    // Selection and page range belong to a single printout and have no meaning when only the
    // printer is being set up.
    psDrukarki.setOption(QAbstractPrintDialog::PrintSelection, false);
    psDrukarki.setOption(QAbstractPrintDialog::PrintPageRange, false);
    widgets::Dialogs::execModal(psDrukarki);
}

void TfrmMainQZ::showAbout()
{
    widgets::Form about(this);
    about.setObjectName(QStringLiteral("frmAbout"));
    about.setWindowTitle(QStringLiteral("O programie"));
    auto* layout = new QVBoxLayout(&about);
    auto* title = new QLabel(ProgramTitle(), &about);
    layout->addWidget(title);
    // Shows the full VersionText, whereas the window title uses the shorter VersionMajorMinor.
    auto* lblWersja = new QLabel(QStringLiteral("Wersja ") + VersionText, &about);
    lblWersja->setObjectName(QStringLiteral("lblWersja"));
    layout->addWidget(lblWersja);
    auto* ok = new QPushButton(QStringLiteral("OK"), &about);
    ok->setObjectName(QStringLiteral("btnOK"));
    about.setButtonModalResult(ok, mrOk);
    // OK is both default and cancel button, so Enter and Escape each close the window.
    about.setDefaultButton(ok);
    about.setCancelButton(ok);
    layout->addWidget(ok);
    about.showModal();
}

// ---- list windows -------------------------------------------------------------------

namespace {
// An empty slot does nothing; calling an empty std::function directly would throw.
void call(const std::function<void()>& slot)
{
    if (slot) slot();
}
// An empty slot answers mrCancel, so callers treat a missing window like a user who chose nothing
// and need no test of their own.
ModalResult choose(const std::function<ModalResult()>& slot)
{
    return slot ? slot() : mrCancel;
}
} // namespace

// This and the Show methods after it let other code open a list window without an action. They
// read the slot at each call, so a service assigned later is picked up.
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

void TfrmMainQZ::ShowBilansOtw()
{
    // The call does not pass through execute(), so the right is asked here, with the message if it
    // is missing.
    if (!hasRight(Right::OpeningBalance, true)) return;
    call(services::windows().showBilansOtw);
}

void TfrmMainQZ::ShowPrzedmioty(QChar side)
{
    // side is the letter that the table uses too: 'Z' for purchases, 'S' for sales. It is handed
    // on unchecked. call() takes only slots without parameters, hence the test written out here.
    if (services::windows().showPrzedmioty) services::windows().showPrzedmioty(side);
}

void TfrmMainQZ::ShowVatRej(QChar side)
{
    // Takes the same 'Z' or 'S' as ShowPrzedmioty().
    if (services::windows().showVatRej) services::windows().showVatRej(side);
}

// This and the following Choose methods return the window's modal result as it is.
ModalResult TfrmMainQZ::ChooseWaluta()
{
    return choose(services::windows().chooseWaluta);
}
ModalResult TfrmMainQZ::ChooseRodzajKursu()
{
    return choose(services::windows().chooseRodzajKursu);
}
ModalResult TfrmMainQZ::ChooseGrupaKont()
{
    return choose(services::windows().chooseGrupaKont);
}
ModalResult TfrmMainQZ::ChooseUrzad()
{
    return choose(services::windows().chooseUrzad);
}
ModalResult TfrmMainQZ::ChooseBank()
{
    return choose(services::windows().chooseBank);
}
ModalResult TfrmMainQZ::ChoosePracownik()
{
    return choose(services::windows().choosePracownik);
}
ModalResult TfrmMainQZ::ChooseKontrahent()
{
    return choose(services::windows().chooseKontrahent);
}
ModalResult TfrmMainQZ::ChooseUdzialowiec()
{
    return choose(services::windows().chooseUdzialowiec);
}
ModalResult TfrmMainQZ::ChooseSrodekTrwaly()
{
    return choose(services::windows().chooseSrodekTrwaly);
}
ModalResult TfrmMainQZ::ChooseSymbol()
{
    return choose(services::windows().chooseSymbol);
}
ModalResult TfrmMainQZ::ChooseWzorzecKS()
{
    return choose(services::windows().chooseWzorzecKS);
}

ModalResult TfrmMainQZ::ChooseTabelaKursow(const QString& kodWal, double date)
{
    // Held by reference to avoid copying the std::function. choose() fits only slots without
    // arguments, so the fallback to mrCancel is repeated here and in the methods below.
    const auto& slot = services::windows().chooseTabelaKursow;
    return slot ? slot(kodWal, date) : mrCancel;
}

ModalResult TfrmMainQZ::ChooseInnaKartotekaPoz(int kartotekaId)
{
    const auto& slot = services::windows().chooseInnaKartotekaPoz;
    return slot ? slot(kartotekaId) : mrCancel;
}

// value goes to the slot by reference, so the window can return something through it. With an
// empty slot it stays as the caller set it, so it should be read only when the result is not
// mrCancel.
ModalResult TfrmMainQZ::ChoosePrzedmiot(QChar side, int& value)
{
    const auto& slot = services::windows().choosePrzedmiot;
    return slot ? slot(side, value) : mrCancel;
}

ModalResult TfrmMainQZ::ChooseRozrachunki(db::Dataset* dataset, const QString& konto, double kwota,
                                          const QString& side)
{
    const auto& slot = services::windows().chooseRozrachunki;
    return slot ? slot(dataset, konto, kwota, side) : mrCancel;
}

ModalResult TfrmMainQZ::ChooseKonto(const QString& numer, int mode)
{
    const auto& slot = services::windows().chooseKonto;
    // Here an exception of any type also ends as mrCancel, so the caller cannot tell an error from
    // a cancelled choice. The other Choose methods let exceptions through.
    try {
        return slot ? slot(numer, mode) : mrCancel;
    } catch (...) {
        return mrCancel;
    }
}
