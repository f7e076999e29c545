// The settlements window; see frmRozrach.h.
#include "settlements/windows/frmRozrach.h"

#include "app/DMServer.h"
#include "app/Rights.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "app/ZoRegistry.h"
#include "app/ZoUser.h"
#include "app/windows/DMWindows.h"
#include "app/windows/GridExport.h"
#include "app/windows/WindowRoutines.h"
#include "documents/windows/edRozrach.h"
#include "platform/db/ChangeLog.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Table.h"
#include "platform/db/Types.h"
#include "platform/sys/Format.h"
#include "platform/sys/Rounding.h"
#include "platform/widgets/DataSourceComponent.h"
#include "platform/widgets/FieldDataLink.h"
#include "platform/widgets/WaitCursor.h"
#include "services/MessageBoxes.h"
#include "services/Progress.h"
#include "services/Services.h"
#include "settlements/RozrachGrupa.h"
#include "settlements/RozrachUsun.h"
#include "settlements/windows/dlgFiltrRozrach.h"
#include "settlements/windows/repRozrach.h"
#include "ui/ActionKit.h"
#include "ui/DBGridSel.h"
#include "ui/DialogKeys.h"
#include "ui/FilterButtonZo.h"
#include "ui/ProgressBox.h"
#include "ui/WindowHelpers.h"
#include "ui/ZoInfoWindow.h"
#include "ui/aprstore.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>
#include <tuple>

// Shows the settlement items of the firm's year in a grid and runs the commands that work on them.
// One table of actions holds each command with its enabling condition, and the buttons, menus and
// shortcuts share those actions. Widok holds the filter in force and applies it to
// DM->tblFirmRokRozr, a table the window borrows from the data module and must detach from when it
// closes. FormShow restores the user's layout and then calls ApplyFilter, which loads the rows.
// Commands run under the Busy flag, and those that may change data end in Odswiez, which reloads
// the rows and then updates the actions and the document panel.
QPointer<TfrmRozrach> frmRozrach;

using actionkit::actionButton;
using actionkit::BusyScope;
using listkit::Common;
using listkit::commonRow;

namespace {

const QString kTotalMask = QStringLiteral("### ### ### ##0.00");

// The amount columns and their currency twins.
const char* const kPln[] = {"CALCNAL", "CALCZOB", "KWOTA", "CALCROZL"};
// Paired with kPln by position: SetWaluta walks both arrays with one index up to 4, so a new pair
// must go to the same place in both and raise that bound.
const char* const kWal[] = {"CALCNALWAL", "CALCZOBWAL", "KWOTAWAL", "CALCROZLWAL"};

// The enabling conditions given in the constructor ask about the filter and the rows, not about
// rights. The handlers therefore ask here before they open or delete anything.
bool hasRight(Right right)
{
    return !ZoUser || ZoUser->HasRight(right, true);
}

} // namespace

// The order of the sections matters. Actions exist before the tools, menus and buttons that show
// them, and the grid exists before the sort menu, the document panel's hook and the layouts use
// it. No rows are loaded here; that waits for FormShow.
TfrmRozrach::TfrmRozrach(QWidget* parent) : listkit::TListWindowBase(parent)
{
    setObjectName(QStringLiteral("frmRozrach"));
    setWindowTitle(QStringLiteral("Rozrachunki"));
    setKeyPreview(true);
    dseRozrach = new widgets::DataSourceComponent(this, QStringLiteral("dseRozrach"));

    // ---- actions -----------------------------------------------------------------------
    QMenu* funkcje = new QMenu(this);
    funkcje->setObjectName(QStringLiteral("pmnFunkcje"));
    // With WidgetWithChildrenShortcut the keys work only while the focus is in this window or one
    // of its children, so Ctrl+P or Alt+W here does not clash with the same keys in another child
    // window.
    listkit::ActionTable& table = makeActions(funkcje, Qt::WidgetWithChildrenShortcut);
    // A closed table counts as empty. The activity test stands first, so isEmpty is not asked of a
    // closed table.
    const auto empty = [this] { return !Tabela().isActive() || Tabela().isEmpty(); };
    // While the filter shows the state as of a day, the rows are a computed picture of that day.
    // Adding, editing, deleting and both imports are switched off by this test, and the handlers
    // Nowy, Edytuj and Usun repeat it.
    const auto stan = [this] { return Widok.Filtr.TrybStanu(); };
    // True when the filter is narrowed to an account or to one contractor; an id of -1 means no
    // contractor was chosen.
    const auto kontoLubKontrahent = [this] {
        return !Widok.Filtr.Konto.isEmpty() || Widok.Filtr.KontrahentId != -1;
    };
    // Takes a pointer to a member of SettlementCommands and tells whether a function is stored
    // there. The registry is read at each call, so a command registered after this window was
    // built becomes available at the next refresh of the actions.
    const auto slot = [](std::function<void(const TRozrachKontekst&)> services::SettlementCommands::*s) {
        return bool(services::settlementCommands().*s);
    };
    using C = services::SettlementCommands;
    acnNowy = table.add(commonRow(
        Common::New, "acnNowy", [this] { Nowy(); }, [stan] { return !stan(); }));
    acnEdytuj = table.add(commonRow(
        Common::Edit, "acnEdytuj", [this] { Edytuj(); }, [stan, empty] { return !stan() && !empty(); }));
    acnUsun = table.add(commonRow(
        Common::Delete, "acnUsun", [this] { Usun(); }, [stan, empty] { return !stan() && !empty(); }));
    acnSumuj = table.add({.name = "acnSumuj",
                          .caption = QStringLiteral("&Sumuj"),
                          .run = [this] { Sumuj(); },
                          .hint = QStringLiteral("Podsumowanie pozycji rozrachunkowych")});
    // Run and condition name the same slot, so the action can be used only when there is a
    // function for Uruchom to call. The other command actions below follow the same pattern; keep
    // the two names equal when copying one.
    acnImport = table.add(
        {.name = "acnImport",
         .caption = QStringLiteral("&Import"),
         .run = [this] { Uruchom(&C::importPoprzedniRok); },
         .enabledWhen = [stan, slot] { return !stan() && slot(&C::importPoprzedniRok); },
         .hint = QStringLiteral("Import nierozliczonych pozycji rozrachunkowych z poprzedniego roku")});
    acnImportBO =
        table.add({.name = "acnImportBO",
                   .caption = QStringLiteral("Import z &BO"),
                   .run = [this] { Uruchom(&C::importBO); },
                   .enabledWhen = [stan, slot] { return !stan() && slot(&C::importBO); },
                   .hint = QStringLiteral("Import pozycji rozrachunkowych na podstawie Bilansu Otwarcia")});
    acnZestawienie = table.add({.name = "acnZestawienie",
                                .caption = QStringLiteral("&Zestawienie"),
                                .run = [this] { Zestawienie(); },
                                .enabledWhen = [empty] { return !empty(); },
                                .inMenu = false});
    acnOdsetki = table.add({.name = "acnOdsetki",
                            .caption = QStringLiteral("Rozrachunki wraz z odsetkami"),
                            .shortcut = QKeySequence(Qt::ALT | Qt::Key_O),
                            .run = [this] { Uruchom(&C::odsetkiRozrach); },
                            .enabledWhen = [slot] { return slot(&C::odsetkiRozrach); },
                            .hint = QStringLiteral("Należności lub zobowiązania wraz z odsetkami")});
    // The interest note needs the most: a registered command, a filter that is not in the
    // state-of-a-day mode, an account or contractor chosen, and at least one row.
    acnNota =
        table.add({.name = "acnNota",
                   .caption = QStringLiteral("Nota &odsetkowa"),
                   .shortcut = QKeySequence(Qt::CTRL | Qt::Key_O),
                   .run = [this] { Uruchom(&C::notaOdsetkowa); },
                   .enabledWhen =
                       [=] { return slot(&C::notaOdsetkowa) && !stan() && kontoLubKontrahent() && !empty(); },
                   .inMenu = false,
                   .hint = QStringLiteral("Nota Odsetkowa (Ctrl+O)")});
    acnWiekowanie = table.add({.name = "acnWiekowanie",
                               .caption = QStringLiteral("Wiekowanie &rozrachunków"),
                               .shortcut = QKeySequence(Qt::ALT | Qt::Key_W),
                               .run = [this] { Uruchom(&C::wiekowanie); },
                               .enabledWhen = [slot] { return slot(&C::wiekowanie); },
                               .hint = QStringLiteral("Wiekowanie rozrachunków")});
    acnRoznice = table.add({.name = "acnRoznice",
                            .caption = QStringLiteral("Różnice kursowe na dzień"),
                            .run = [this] { Uruchom(&C::rozniceKursowe); },
                            .enabledWhen = [slot] { return slot(&C::rozniceKursowe); },
                            .hint = QStringLiteral("Wyliczanie różnic kursowych na wskazany dzień")});
    acnPrzelewBankowy = table.add({.name = "acnPrzelewBankowy",
                                   .caption = QStringLiteral("&Przelew bankowy"),
                                   .shortcut = QKeySequence(Qt::CTRL | Qt::Key_P),
                                   .run = [this] { Uruchom(&C::przelewBankowy); },
                                   .enabledWhen = [slot] { return slot(&C::przelewBankowy); },
                                   .inMenu = false,
                                   .hint = QStringLiteral("Przelew bankowy (Ctrl+P)")});
    acnPrzelewPodatkowy = table.add({.name = "acnPrzelewPodatkowy",
                                     .caption = QStringLiteral("P&rzelew podatkowy"),
                                     .shortcut = QKeySequence(Qt::CTRL | Qt::Key_T),
                                     .run = [this] { Uruchom(&C::przelewPodatkowy); },
                                     .enabledWhen = [slot] { return slot(&C::przelewPodatkowy); },
                                     .inMenu = false,
                                     .hint = QStringLiteral("Przelew podatkowy")});
    acnWezwanie = table.add({.name = "acnWezwanie",
                             .caption = QStringLiteral("&Wezwanie do zapłaty"),
                             .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Z),
                             .run = [this] { Uruchom(&C::wezwanieDoZaplaty); },
                             .enabledWhen =
                                 [=, this] {
                                     // Tested first, since without a registered command no filter
                                     // setting can make the action usable.
                                     if (!slot(&C::wezwanieDoZaplaty)) return false;
                                     return (!stan() && kontoLubKontrahent() && !empty()) ||
                                            Widok.Filtr.TylkoRozliczone();
                                 },
                             .inMenu = false,
                             .hint = QStringLiteral("Wezwanie do Zapłaty (Ctrl+Z)")});
    acnPotwierdzenie = table.add({.name = "acnPotwierdzenie",
                                  .caption = QStringLiteral("Potwierdzenie &sald"),
                                  .shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_W),
                                  .run = [this] { Uruchom(&C::potwierdzenieSald); },
                                  .enabledWhen = [slot] { return slot(&C::potwierdzenieSald); },
                                  .inMenu = false,
                                  .hint = QStringLiteral("Wezwanie do potwierdzenia sald (Ctrl+Alt+W)")});
    acnEksportXML = table.add({.name = "acnEksportXML",
                               .caption = QStringLiteral("Eksport do pliku XML - ZOMU VANTA"),
                               .run = [this] { Uruchom(&C::eksportXML); },
                               .enabledWhen = [slot] { return slot(&C::eksportXML); },
                               .hint = QStringLiteral("Eksport do pliku XML - ZOMU VANTA")});
    acnZamknij = table.add(commonRow(Common::Close, "acnZamknij", [this] { close(); }));

    // ---- tools -------------------------------------------------------------------------
    buildGridTools({{Tool::Marking},
                    {Tool::Filter, sbnFiltr, "sbnFiltr", QStringLiteral("Filtrowanie tabeli [Ctrl+F]")},
                    {Tool::Print, sbnDruk, "sbnDruk", QStringLiteral("Drukowanie (Ctrl+D)")},
                    {Tool::Export, "sbnEksport", QStringLiteral("Eksport do zbioru tekstowego (Ctrl+E)")},
                    {Tool::Columns},
                    {Tool::Search},
                    {Tool::Help}},
                   {.exportFile =
                        [this] {
                            try {
                                ExportGridColumnsToText(Tabela(), dbgRozrach->columns(),
                                                        QStringLiteral("Rozrachunki.txt"), this);
                            } catch (const std::runtime_error& e) {
                                ShowError(QString::fromStdString(e.what()));
                            }
                        },
                    .filter = [this] { ApplyFilter(true); },
                    .help = [] { ShowProgramHelp(); }});
    pumDruk = new QMenu(this);
    pumDruk->setObjectName(QStringLiteral("pumDruk"));
    // These are the same QAction objects as in the action table, so captions, shortcuts and
    // enabled states follow the table without any further work here.
    for (QAction* a : {acnZestawienie, acnNota, acnWiekowanie, acnPrzelewBankowy, acnPrzelewPodatkowy,
                       acnWezwanie, acnPotwierdzenie})
        pumDruk->addAction(a);
    sbnDruk->setMenu(pumDruk);
    // A click on the button opens the menu directly, with no separate default action.
    sbnDruk->setPopupMode(QToolButton::InstantPopup);
    // A copy of the standard print row with its run replaced before it is added: the command opens
    // the print menu at the centre of the primary screen. Without a screen it opens at the point
    // 0,0.
    listkit::ActionRow druk = toolRow(Tool::Print);
    druk.run = [this] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        pumDruk->popup(screen ? screen->geometry().center() : QPoint());
    };
    table.add({toolRow(Tool::Filter), toolRow(Tool::Export), druk, toolRow(Tool::Help),
               toolRow(Tool::Columns), toolRow(Tool::Search)});

    // ---- grid ----------------------------------------------------------------------------
    dbgRozrach = new TDBGridSel(this);
    dbgRozrach->setObjectName(QStringLiteral("dbgRozrach"));
    dbgRozrach->setDataSource(dseRozrach);
    dbgRozrach->setColumns({{QStringLiteral("ID"), QStringLiteral("NUMER"), 60},
                            {QStringLiteral("KONTO"), QStringLiteral("NUMER KONTA"), 90},
                            {QStringLiteral("NUMERDOW"), QStringLiteral("NUMER DOW"), 110},
                            {QStringLiteral("DATADOW"), QStringLiteral("DATA DOW"), 80},
                            {QStringLiteral("CALCNAL"), QStringLiteral("NALEŻNOŚCI"), 100},
                            {QStringLiteral("CALCZOB"), QStringLiteral("ZOBOWIĄZANIA"), 100},
                            {QStringLiteral("DATAKS"), QStringLiteral("DATA KS"), 80},
                            {QStringLiteral("DATAPLATNOSCI"), QStringLiteral("DATA PŁATNOŚCI"), 90},
                            {QStringLiteral("OPIS"), QStringLiteral("OPIS"), 150},
                            {QStringLiteral("CZYBO"), QStringLiteral("CZY BO"), 50},
                            {QStringLiteral("KWOTA"), QStringLiteral("KWOTA"), 100},
                            {QStringLiteral("CALCROZL"), QStringLiteral("ROZLICZONO"), 100},
                            {QStringLiteral("IDPRZEL"), QStringLiteral("PRZELEW W WX"), 60}});
    // These four fields are the ones offered by the sort menu below. A new sort order has to be
    // added in both places.
    dbgRozrach->Sorting().setValidFields(QStringLiteral("ID;KONTO;DATAKS;DATAPLATNOSCI"));
    dbgRozrach->Sorting().setActive(true);
    // The edit button is made here, ahead of the others, because the grid takes it as its
    // ButtonMDI. It joins the button row further down, between btnNowy and btnUsun.
    dbgRozrach->ButtonMDI = btnEdytuj = actionButton(this, "btnEdytuj", acnEdytuj);
    // Red: open and past its due date (an item due today is not). Judged once per
    // row and item, as the cells of a row are drawn one after the other.
    dbgRozrach->onCellColors = [this, memo = std::make_shared<std::tuple<int, int, bool>>(-1, 0, false)](
                                   int row, int, bool current, TDBGridSel::CellColors& colors) {
        // The current row keeps its own colours, and nothing is coloured unless the user's setting
        // read in FormShow switched it on.
        if (current || !Kolory || !dbgRozrach->dataset()) return;
        db::Dataset& t = *dbgRozrach->dataset();
        // Reads by the number of the row being drawn, not from the current record, since drawing
        // goes through rows while the dataset stays where it is.
        const auto value = [&t, row](const char* name) {
            return t.valueAt(row, t.fieldByName(QLatin1String(name)).index());
        };
        const int id = value("ID").toInt();
        // The memo sits behind a shared_ptr because a lambda's own captures are const when it is
        // called. It starts at row -1, which no drawn row has, so the first cell is always judged
        // afresh.
        auto& [memoRow, memoId, red] = *memo;
        if (memoRow != row || memoId != id) {
            // Either remaining amount keeps the item open: one with 0.00 left in KWOTAROZL but
            // 15.00 in KWOTAWALROZL still counts as open.
            const bool open = value("KWOTAROZL").toDouble() != 0 || value("KWOTAWALROZL").toDouble() != 0;
            // The due date is read only for open items, as a settled one can't turn red whatever
            // its date.
            const QVariant due = open ? value("DATAPLATNOSCI") : QVariant();
            const QDate dueDate = due.isNull() ? QDate() : due.toDateTime().date();
            // With a due date of 10 March the item is plain on 10 March and red from 11 March. An
            // open item with no due date, or with one that isn't valid, is red as well.
            red = open && !(dueDate.isValid() && QDate::currentDate() <= dueDate);
            memoRow = row;
            memoId = id;
        }
        if (!red) return;
        // Once custom is set, the background counts too, so it gets the normal base colour here.
        // If custom colours are already in place, their background stays and only the text turns
        // red.
        if (!colors.custom) {
            colors.custom = true;
            colors.background = dbgRozrach->palette().color(QPalette::Base);
        }
        colors.foreground = Qt::red;
    };
    setToolsGrid(dbgRozrach);
    // The first function tells the menu which field is sorted now and the second sets a new one.
    // Both go straight to the grid's Sorting, so the menu keeps no state of its own.
    listkit::addSortMenu(
        funkcje,
        {{QStringLiteral("miSortNumer"), QStringLiteral("&Numer"), QStringLiteral("ID")},
         {QStringLiteral("miSortDataPlat"), QStringLiteral("Data &płatności"),
          QStringLiteral("DATAPLATNOSCI")},
         {QStringLiteral("miSortDataKs"), QStringLiteral("Data &księgowania"), QStringLiteral("DATAKS")},
         {QStringLiteral("miSortKonto"), QStringLiteral("Konto"), QStringLiteral("KONTO")}},
        [this] { return dbgRozrach->Sorting().current(); },
        [this](const QString& field) { dbgRozrach->Sorting().setCurrent(field); });

    gbxWaluta = new QGroupBox(QStringLiteral("Zmiana waluty"), this);
    gbxWaluta->setObjectName(QStringLiteral("gbxWaluta"));
    chkWaluta = new QCheckBox(QStringLiteral("&Waluta"), gbxWaluta);
    chkWaluta->setObjectName(QStringLiteral("chkWaluta"));
    // Stays disabled until ApplyFilter finds that the filter in force is in currency mode.
    chkWaluta->setEnabled(false);
    auto* walLayout = new QHBoxLayout(gbxWaluta);
    walLayout->addWidget(chkWaluta);
    // Also fires when ApplyFilter clears the box by code, which is how the columns return to the
    // base amounts.
    connect(chkWaluta, &QCheckBox::toggled, this, [this](bool on) { SetWaluta(on); });

    auto* bar = new QHBoxLayout;
    for (QWidget* w : gridTools())
        bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(gbxWaluta);

    btnNowy = actionButton(this, "btnNowy", acnNowy);
    btnUsun = actionButton(this, "btnUsun", acnUsun);
    btnSumuj = actionButton(this, "btnSumuj", acnSumuj);
    btnZamknij = actionButton(this, "btnZamknij", acnZamknij);
    // Two rows, so that the long captions of the statements keep their width in
    // a window of the usual size.
    auto* buttons = new QVBoxLayout;
    auto* editing = new QHBoxLayout;
    auto* statements = new QHBoxLayout;
    buttons->addLayout(editing);
    buttons->addLayout(statements);
    for (QPushButton* b : {btnNowy, btnEdytuj, btnUsun, btnSumuj})
        editing->addWidget(b);
    const auto commandButton = [this](QAction* a) {
        // Replaces the three-letter prefix of the action's name: "acnImport" gives "btnImport".
        // The Latin-1 copy is a temporary that lives until actionButton returns, so the pointer
        // must not be kept any longer.
        return actionButton(this, (QStringLiteral("btn") + a->objectName().mid(3)).toLatin1().constData(), a);
    };
    for (QAction* a : {acnImport, acnImportBO})
        editing->addWidget(commandButton(a));
    editing->addStretch();
    editing->addWidget(btnZamknij);
    for (QAction* a : {acnOdsetki, acnWiekowanie, acnRoznice, acnEksportXML})
        statements->addWidget(commandButton(a));
    statements->addStretch();

    gbxDokInfo = new QGroupBox(QStringLiteral("Informacje o dokumencie"), this);
    gbxDokInfo->setObjectName(QStringLiteral("gbxDokInfo"));
    auto* info = new QFormLayout(gbxDokInfo);
    // Adds one captioned row to the panel and returns its value label, which dokInfoLookup fills.
    const auto infoLabel = [this, info](const char* name, const QString& caption) {
        QLabel* l = actionkit::valueLabel(gbxDokInfo, name);
        info->addRow(caption, l);
        return l;
    };
    lblDokSymbol = infoLabel("lblDokSymbol", QStringLiteral("Symbol"));
    lblDokNumer = infoLabel("lblDokNumer", QStringLiteral("Numer"));
    lblDokDataKs = infoLabel("lblDokDataKs", QStringLiteral("Data księgowania"));
    lblDokDataZmiany = infoLabel("lblDokDataZmiany", QStringLiteral("Data zmiany"));
    lblDokZmienil = infoLabel("lblDokZmienil", QStringLiteral("Zmienił"));
    lblDokKontrahent = infoLabel("lblDokKontrahent", QStringLiteral("Kontrahent"));
    // Hidden until a lookup finds a document; dokInfoLookup alone shows or hides it afterwards.
    gbxDokInfo->hide();
    tmrDokInfo = new QTimer(this);
    tmrDokInfo->setObjectName(QStringLiteral("tmrDokInfo"));
    tmrDokInfo->setInterval(300);
    // Stopping the timer makes each tick a single one. The busy flag is cleared, so the next move
    // looks at once again, and the lookup reads the row that is current now, not the one that
    // started the timer.
    connect(tmrDokInfo, &QTimer::timeout, this, [this] {
        tmrDokInfo->stop();
        dokInfoBusy_ = false;
        dokInfoLookup();
    });
    // The grid model's own handler is kept and called first. Dropping it would cut off whatever
    // the grid does when its row changes.
    dbgRozrach->datasetModel()->onCurrentRowChanged =
        [this, follow = dbgRozrach->datasetModel()->onCurrentRowChanged](int row) {
            if (follow) follow(row);
            ShowDokInfo();
        };

    auto* middle = new QHBoxLayout;
    middle->addWidget(dbgRozrach, 1);
    middle->addWidget(gbxDokInfo);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);

    onShow = [this] { FormShow(); };
    onKeyDown = [this](int& key, Qt::KeyboardModifiers modifiers) { KeyDown(key, modifiers); };
    // The window refuses to close while a command is running, because the command still uses its
    // members when it comes back.
    onCloseQuery = [this] { return !Busy; };
    onClose = [this](widgets::CloseAction& action) {
        // The table belongs to the data module and outlives the window, so the view has to let go
        // of it. DM is tested because the module may already be gone when the program ends.
        if (DM) Widok.Odlacz(DM->tblFirmRokRozr);
        CloseMdiChild(action, frmRozrach);
    };
    resize(DefaultMdiChildWidth, DefaultMdiChildHeight);
}

// Repeats the detaching for a window that is destroyed without having been closed. After a normal
// close it runs a second time, so Odlacz must bear being called twice.
TfrmRozrach::~TfrmRozrach()
{
    if (DM) Widok.Odlacz(DM->tblFirmRokRozr);
}

// Needs an existing data module, as DM is dereferenced without a test.
db::Table& TfrmRozrach::Tabela() const
{
    return DM->tblFirmRokRozr;
}

// Does its work on the first showing only; later ones return at once and keep the user's filter,
// marks and layout. The steps run from settings to layout to marking, with the rows loaded last.
void TfrmRozrach::FormShow()
{
    if (shown_) return;
    shown_ = true;
    QString kolory;
    // Both settings are on only when the stored text is exactly "T". A missing one leaves the
    // string empty, which means off.
    ReadUserData(QStringLiteral("KOLORYROZRACH"), kolory);
    Kolory = kolory == QLatin1String("T");
    QString dokInfo;
    ReadUserData(QStringLiteral("ROZRACHDOKINFO"), dokInfo);
    dokInfo_ = dokInfo == QLatin1String("T");
    // The grid's columns as the user left them, kept per user and firm.
    apsRozrach = new TAutoPropertiesStore(this);
    apsRozrach->setObjectName(QStringLiteral("apsRozrach"));
    apsRozrach->items().Add(dbgRozrach, {QStringLiteral("Columns")});
    apsRozrach->setIniSection(QStringLiteral("ROZRACHMDI"));
    // The sort order has a store of its own with a different section. It has no event hook here:
    // it is saved from the onAfterSave of apsRozrach, so the two are written together.
    fsRozrach = new TAutoPropertiesStore(this);
    fsRozrach->setObjectName(QStringLiteral("fsRozrach"));
    fsRozrach->items().Add(dbgRozrach, {QStringLiteral("Sorting")});
    fsRozrach->setIniSection(QStringLiteral("TfrmRozrach"));
    apsRozrach->onAfterSave = [this] { fsRozrach->SaveProperties(); };
    // Without a user, a firm or a successful setup the window works with its default columns and
    // nothing is restored.
    if (ZoUser && ZoFirm &&
        SetupPropertiesStore(*apsRozrach, QString(), false, ZoUser->Identifier(), ZoFirm->Numer,
                             CurrentRok.Rok.toInt())) {
        // The file name is known only after SetupPropertiesStore has prepared the first store, so
        // the second takes it over here, before it is made active and restored.
        fsRozrach->setIniFileName(apsRozrach->iniFileName());
        fsRozrach->setActive(true);
        fsRozrach->RestoreProperties();
        apsRozrach->HookOwnerEvents();
    }
    if (DMW) {
        // The marks live in DMW and not in the grid, keyed by the ID field. Reloading or sorting
        // the rows therefore does not shift a mark to another item.
        dbgRozrach->Selecting().setBitSelect(&DMW->bstRozrach);
        dbgRozrach->Selecting().setField(QStringLiteral("ID"));
        dbgRozrach->Selecting().setActive(true);
    }
    // Opens with the saved filter settings and shows no dialog.
    ApplyFilter(false);
}

// Applies the user's filter to the table, with the dialog first when Ask is true. The currency
// controls and the actions are brought in line afterwards, even when applying failed, and the
// cursor goes back to the item it stood on if that is still shown.
void TfrmRozrach::ApplyFilter(bool Ask)
{
    if (!DM) return;
    // Works on a copy, so a cancelled dialog leaves the filter in force untouched.
    TfltRozrach flt = Widok.Filtr;
    if (!GetFltRozrach(flt, Ask)) return;
    // Set only after the dialog has closed, so the user does not work in it under a wait cursor.
    widgets::WaitCursor wait;
    db::Table& t = Tabela();
    db::ControlsDisabled quiet(t);
    // Remembered before the filter changes the rows; -1 stands for no row to return to.
    const int current = t.isActive() && !t.isEmpty() ? t.fieldByName(QStringLiteral("ID")).asInt() : -1;
    // Marks made under the former filter are dropped, as they could belong to items that the new
    // one hides.
    if (DMW) DMW->bstRozrach.SetAll(false);
    try {
        Widok.Zastosuj(t, flt);
    } catch (const db::Error&) {
        ShowInformation(QStringLiteral("W filtrze wystąpiły niedozwolone znaki."));
        // Takes the rejected filter text off the table, so the refresh below doesn't meet it
        // again.
        t.setFilter(QString());
    } catch (const std::exception& e) {
        widgets::reportDataError(e);
    }
    sbnFiltr->setActive(Widok.Filtr.Aktywny);
    const bool walutowy = Widok.Filtr.TrybWalutowy();
    chkWaluta->setEnabled(walutowy);
    // Unchecking emits toggled, which runs SetWaluta(false) and puts the base columns back. It has
    // to come after Zastosuj, because SetWaluta asks the new filter for its mode.
    if (!walutowy && chkWaluta->isChecked()) chkWaluta->setChecked(false);
    if (t.isActive()) {
        t.refresh();
        // For example, if item 120 was current and is still in the view, the cursor returns to it;
        // if it was filtered out, or there was no row before, the first row becomes current.
        if (current < 0 || !t.locate(QStringLiteral("ID"), current)) t.first();
    }
    UpdateActions();
}

// Switches the amount columns between base amounts and currency by renaming their fields in place,
// so widths, captions and order stay as the user set them. The switch takes effect only when the
// filter is in currency mode.
void TfrmRozrach::SetWaluta(bool On)
{
    Widok.Waluta = On && Widok.Filtr.TrybWalutowy();
    QList<widgets::GridColumn> columns = dbgRozrach->columns();
    for (widgets::GridColumn& c : columns) {
        for (int i = 0; i < 4; ++i) {
            // With currency on, KWOTA becomes KWOTAWAL; with it off, the reverse. The whole name
            // is compared, so a column already showing the wanted field is left alone and a
            // renamed one isn't caught again by a later pair.
            const char* from = Widok.Waluta ? kPln[i] : kWal[i];
            const char* to = Widok.Waluta ? kWal[i] : kPln[i];
            if (c.fieldName.toUpper() == QLatin1String(from)) c.fieldName = QLatin1String(to);
        }
    }
    dbgRozrach->setColumns(columns);
    // The choice of columns is closed while the currency fields are shown and opens again with the
    // base ones.
    if (QToolButton* kolumny = tools().button(Tool::Columns)) kolumny->setEnabled(!Widok.Waluta);
    if (DM && Tabela().isActive()) Tabela().refresh();
}

void TfrmRozrach::UpdateActions()
{
    actions().refresh();
    ShowDokInfo();
}

// Limits how often documents are looked up while the user moves through the grid. The timer is not
// restarted by further moves, so the tick comes 300 ms after the first waiting move: with ten
// quick moves, the first row is looked up at once and the row current at the tick comes next.
void TfrmRozrach::ShowDokInfo()
{
    if (!dokInfo_) return;
    // The first move looks at once; further moves wait for the timer's tick.
    if (dokInfoBusy_) {
        if (!tmrDokInfo->isActive()) tmrDokInfo->start();
        return;
    }
    dokInfoBusy_ = true;
    dokInfoLookup();
}

// Looks up the document of the current row by its number and date and fills the panel. An empty
// table, no match or an error all lead to a hidden panel, so old texts are never left showing
// beside another row.
void TfrmRozrach::dokInfoLookup()
{
    bool found = false;
    try {
        db::Table& t = Tabela();
        if (DM && t.isActive() && !t.isEmpty()) {
            const db::Field& dataDow = t.fieldByName(QStringLiteral("DATADOW"));
            // An empty date is passed on as an invalid QDate, so the field is not converted while
            // null.
            const std::optional<TDokumentDowodu> dok =
                DokumentDowodu(DM->dbFirmRok, t.fieldByName(QStringLiteral("NUMERDOW")).asString(),
                               dataDow.isNull() ? QDate() : dataDow.asDate());
            if (dok) {
                // A date that cannot be read shows empty.
                const auto date = [](const QDate& d) { return d.isValid() ? sys::formatDate(d) : QString(); };
                lblDokSymbol->setText(dok->Symbol);
                lblDokNumer->setText(dok->Numer);
                lblDokDataKs->setText(date(dok->DataKs));
                lblDokDataZmiany->setText(date(dok->DataZmiany));
                lblDokZmienil->setText(dok->IdentZmiany);
                lblDokKontrahent->setText(dok->NazwaSkrocona);
                lblDokKontrahent->setToolTip(dok->NazwaSkrocona);
                found = true;
            }
        }
    } catch (const std::exception&) {
        found = false; // a failed lookup only hides the panel
    }
    gbxDokInfo->setVisible(found);
}

// Returns the marked items that are also in the view, in ascending order. With 30, 7 and 12 marked
// and 30 filtered out, the result is 7, 12. It is empty when nothing is marked or the table is
// closed.
QList<int> TfrmRozrach::Zaznaczone()
{
    QList<int> ids;
    if (!DMW || DMW->bstRozrach.SelectedCount() == 0 || !Tabela().isActive()) return ids;
    QString text;
    DMW->bstRozrach.SelectedText(text);
    QSet<int> marked;
    for (const QString& s : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        marked.insert(s.toInt());
    db::Table& t = Tabela();
    // The loop moves the table's own cursor, so the position is kept for the user and the controls
    // are held quiet meanwhile.
    db::KeepPosition keep(t);
    db::ControlsDisabled quiet(t);
    for (t.first(); !t.eof(); t.next()) {
        const int id = t.fieldByName(QStringLiteral("ID")).asInt();
        if (marked.contains(id)) ids << id;
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Gathers what a command may need to know, as a snapshot: the filter, the currency mode, the day
// of the state, the current item, and the visible and marked ones. With a closed table only the
// first three are filled.
TRozrachKontekst TfrmRozrach::Kontekst()
{
    TRozrachKontekst k;
    k.Filtr = Widok.Filtr;
    k.Waluta = Widok.TrybWalutowy();
    k.NaDzien = Widok.Filtr.DataStanu();
    db::Table& t = Tabela();
    if (!t.isActive()) return k;
    // Must be read before the loop below moves the cursor; -1 means the view is empty.
    k.Biezacy = t.isEmpty() ? -1 : t.fieldByName(QStringLiteral("ID")).asInt();
    QSet<int> marked;
    if (DMW && DMW->bstRozrach.SelectedCount() > 0) {
        QString text;
        DMW->bstRozrach.SelectedText(text);
        for (const QString& s : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
            marked.insert(s.toInt());
    }
    db::KeepPosition keep(t);
    db::ControlsDisabled quiet(t);
    for (t.first(); !t.eof(); t.next()) {
        const int id = t.fieldByName(QStringLiteral("ID")).asInt();
        // Visible ids keep the order of the grid, while the marked ones are sorted afterwards. A
        // mark on a row outside the view is left out.
        k.Widoczne << id;
        if (marked.contains(id)) k.Zaznaczone << id;
    }
    std::sort(k.Zaznaczone.begin(), k.Zaznaczone.end());
    return k;
}

// Common path of the commands that live in the services registry. The snapshot from Kontekst is
// built just before the call, and the view is reloaded afterwards whether or not the command
// changed anything.
void TfrmRozrach::Uruchom(std::function<void(const TRozrachKontekst&)> services::SettlementCommands::*Slot)
{
    BusyScope busy(Busy);
    // A second command can't start while one is running, for example through a shortcut pressed
    // while the first shows a dialog. The same flag keeps the window from closing.
    if (!busy.entered()) return;
    const auto& command = services::settlementCommands().*Slot;
    // An empty std::function would throw when called, so the slot is tested here as well as in the
    // action's condition.
    if (!command) return;
    command(Kontekst());
    Odswiez();
}

// The day's cache is built before the refresh, so the rows are read with the new state in place.
// The actions are updated even after an error, since the row count may have changed.
void TfrmRozrach::Odswiez()
{
    if (!DM) return;
    try {
        // Data may have changed: the state of a day is computed again.
        if (Widok.Filtr.TrybStanu()) DM->BuildRozliczeniaCache(Widok.Filtr.DataStanu());
        if (Tabela().isActive()) Tabela().refresh();
    } catch (const std::exception& e) {
        widgets::reportDataError(e);
    }
    UpdateActions();
}

// Mode 0 edits the current item and 1 adds a new one, with -1 as its id. Cancelling the editor
// returns without a reload; a refused or failed save still reloads, so the grid shows what is
// really stored.
void TfrmRozrach::EditItem(int Mode)
{
    if (!DM) return;
    db::Table& t = Tabela();
    const int id =
        Mode == 0 && t.isActive() && !t.isEmpty() ? t.fieldByName(QStringLiteral("ID")).asInt() : -1;
    if (Mode == 0 && id < 0) return;
    int saved = -1;
    try {
        // The item stays locked while the editor is open; the save checks the books again.
        TRozrachGrupa group;
        LoadRozrachGroup(DM->dbFirmRok, id, group);
        if (!EditRozrach(id, nullptr, group.Rozrachunki, group.Rozliczenia, Mode, QStringLiteral("T"), -1,
                         false, false))
            return;
        QString refusal;
        if (SaveRozrachGroup(group, refusal)) {
            // Only an edited item has an id known here. After adding, saved stays -1 and the
            // cursor is left where the refresh puts it.
            saved = Mode == 0 ? id : -1;
            // The view takes the group's items back under its progress box (after
            // the write: no box runs while the write lock is held).
            const int items = group.Rozrachunki.recordCount();
            services::ProgressRun box(QStringLiteral("Uaktualnianie widoku rozrachunków"), QString(), items);
            for (int i = 0; i < items; ++i)
                box.step();
        } else {
            ShowInformation(refusal);
        }
    } catch (const std::exception& e) {
        widgets::reportDataError(e);
    }
    Odswiez();
    // The refresh may have moved the cursor or changed the order, so the edited item is looked up
    // by its id.
    if (saved > 0) t.locate(QStringLiteral("ID"), saved);
}

void TfrmRozrach::Nowy()
{
    // Entered before any test, so a refused right or mode also leaves through the scope's end.
    // Edytuj follows the same pattern.
    BusyScope busy(Busy);
    if (!busy.entered() || Widok.Filtr.TrybStanu() || !hasRight(Right::AddSettlementItem)) return;
    EditItem(1);
}

void TfrmRozrach::Edytuj()
{
    BusyScope busy(Busy);
    if (!busy.entered() || Widok.Filtr.TrybStanu() || !hasRight(Right::EditSettlementItem)) return;
    EditItem(0);
}

// Turns an exception into a message that names the item, so that Usun can go on with the next one.
// Without a data module it returns false and leaves ErrorText as it was.
bool TfrmRozrach::DeleteRozrach(int Id, QString& ErrorText)
{
    if (!DM) return false;
    try {
        return UsunRozrachunek(DM->dbFirmRok, Id, ErrorText);
    } catch (const std::exception& e) {
        ErrorText = QStringLiteral("Nie można usunąć rozrachunku ") + QString::number(Id) +
                    QStringLiteral(". ") + QString::fromUtf8(e.what());
        return false;
    }
}

// Deletes the marked items, or the current one when no visible item is marked, after a question.
// Items are deleted one by one, and refusals are collected and shown together at the end.
void TfrmRozrach::Usun()
{
    BusyScope busy(Busy);
    if (!busy.entered() || !DM || Widok.Filtr.TrybStanu() || Tabela().isEmpty()) return;
    if (!hasRight(Right::DeleteSettlementItem)) return;
    QList<int> ids = Zaznaczone();
    // Also true when marks exist but all of them lie outside the view; the question then speaks of
    // the single current item.
    const bool jeden = ids.isEmpty();
    if (jeden) ids << Tabela().fieldByName(QStringLiteral("ID")).asInt();
    if (AskYesNo(jeden ? QStringLiteral("Czy skasować wskazany rozrachunek?")
                       : QStringLiteral("Czy skasować podświetlone rozrachunki?")) != mrYes)
        return;
    TZoInfoWindow info;
    info.setCaption(QStringLiteral("Usuwanie rozrachunków"));
    info.setText(QStringLiteral("Usuwanie rozrachunków"));
    info.setIconType(itWarning);
    TProgressBox box;
    box.Caption = QStringLiteral("Usuwanie rozrachunków");
    box.Info = QStringLiteral("Trwa usuwanie rozrachunków");
    box.Max = int(ids.size());
    box.CanCancel = true;
    box.Show();
    std::sort(ids.begin(), ids.end());
    QStringList lines;
    for (int id : ids) {
        // Cancelling stops before the next item. Those already deleted stay deleted, as nothing in
        // this loop takes them back.
        if (box.Cancelled()) break;
        QString error;
        // One refusal does not stop the run: of five items with the third refused, four are
        // deleted and one line is reported.
        if (!DeleteRozrach(id, error)) lines << error;
        box.StepIt();
    }
    Odswiez();
    box.Close();
    if (!lines.isEmpty()) {
        info.setInfo(lines);
        info.setShowInfo(true);
        info.Execute();
    }
    // All marks go, including those of items that were refused, and the repaint removes their
    // highlighting from the grid.
    if (DMW) DMW->bstRozrach.SetAll(false);
    dbgRozrach->viewport()->update();
}

// The test function stays empty when nothing is marked, which lets Widok.Sumuj tell a marked
// selection from no selection. The present moment is passed in for the amounts past their due
// date.
TSumyRozrach TfrmRozrach::Sumy()
{
    std::function<bool(int)> marked;
    if (DMW && DMW->bstRozrach.SelectedCount() > 0)
        marked = [](int id) { return DMW->bstRozrach.GetSelected(id); };
    return Widok.Sumuj(Tabela(), marked, QDateTime::currentDateTime());
}

void TfrmRozrach::Sumuj()
{
    BusyScope busy(Busy);
    if (!busy.entered() || !DM || !Tabela().isActive()) return;
    const TSumyRozrach s = Sumy();
    ShowSaldaRozrach(s.Naleznosci, s.Zobowiazania, s.NaleznosciPo, s.ZobowiazaniaPo);
}

// Hands over the live table, so the report covers the rows as they are filtered and sorted now. A
// failure is shown as an error and the window stays usable.
void TfrmRozrach::Zestawienie()
{
    BusyScope busy(Busy);
    if (!busy.entered() || !DM || !Tabela().isActive() || Tabela().isEmpty()) return;
    try {
        PrintRozrachunki(Widok.Filtr, Widok.TrybWalutowy(), Tabela());
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
    }
}

// Handles the keys of the form before the common dialog keys. Setting Key to 0 marks a key as
// used, so it does not go on to another handler.
void TfrmRozrach::KeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // Only Shift, Ctrl and Alt are looked at. Enter on the numeric pad arrives with the keypad
    // modifier in Qt and still counts as plain.
    const bool plain = !(Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && plain && dbgRozrach->hasFocus()) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        actions().menu()->popup(screen ? screen->geometry().center() : QPoint());
        Key = 0;
        return;
    }
    // The modifiers must equal Ctrl exactly, so Ctrl+Shift+D is not taken here.
    if (Key == Qt::Key_D && Shift == Qt::ControlModifier) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        pumDruk->popup(screen ? screen->geometry().center() : QPoint());
        Key = 0;
        return;
    }
    HandleDialogKeys(this, Key, Shift, leftControl_);
}

// Does nothing without a data module. The table is passed along with the window's data source so
// that the two are brought up together.
void ShowRozrachunki()
{
    if (!DM) return;
    if (!CreateMdiForm(frmRozrach)) return;
    ShowMdiChildWithDataSets(frmRozrach, {frmRozrach->dseRozrach}, {&DM->tblFirmRokRozr});
}

// Shows the totals in a small modal dialog, one row for all items and one for those past due. The
// form lives on the stack and owns its labels, so everything is freed when showModal returns.
void ShowSaldaRozrach(double Naleznosci, double Zobowiazania, double NaleznosciPo, double ZobowiazaniaPo)
{
    widgets::Form dlg;
    dlg.setObjectName(QStringLiteral("frmSaldaRozrach"));
    dlg.setWindowTitle(QStringLiteral("Podsumowanie Pozycji Rozrachunkowych"));
    auto* grid = new QGridLayout;
    const QString titles[] = {QStringLiteral("Należności"), QStringLiteral("Zobowiązania"),
                              QStringLiteral("Saldo")};
    for (int c = 0; c < 3; ++c)
        grid->addWidget(new QLabel(titles[c], &dlg), 0, c + 1, Qt::AlignRight);
    const auto row = [&](int r, const char* caption, const char* name, double nal, double zob) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), &dlg), r, 0);
        // The balance is receivables minus liabilities, rounded to two places: 1500.10 and 400.05
        // give 1100.05. The subtraction is done in long double, so the rounding starts from a more
        // exact difference.
        const double values[] = {nal, zob, double(RoundToDecimals(2, (long double)nal - zob))};
        const char* suffix[] = {"Nal", "Zob", "Saldo"};
        for (int c = 0; c < 3; ++c) {
            // The mask has spaces between its groups of digits, so blanks left at the ends of a
            // short number are trimmed and the right edges line up.
            auto* l = new QLabel(sys::formatFloat(kTotalMask, values[c]).trimmed(), &dlg);
            // Joins the row's name and the column's suffix, for example "lblWszystkieSaldo", so
            // that each value label has a name of its own.
            l->setObjectName(QLatin1String(name) + QLatin1String(suffix[c]));
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->addWidget(l, r, c + 1);
        }
    };
    row(1, "WSZYSTKIE POZYCJE:", "lblWszystkie", Naleznosci, Zobowiazania);
    row(2, "POZYCJE PO TERMINIE:", "lblPoTerminie", NaleznosciPo, ZobowiazaniaPo);
    QPushButton* close = dlg.addButton(QStringLiteral("Za&mknij"), QStringLiteral("btnZamknij"));
    dlg.setButtonModalResult(close, mrOk);
    // The one button serves as both the confirming and the cancelling one, so leaving the dialog
    // either way has the same effect.
    dlg.setCancelButton(close);
    auto* layout = new QVBoxLayout(&dlg);
    layout->addLayout(grid);
    layout->addLayout(widgets::Form::buttonRow({close}));
    dlg.showModal();
}
