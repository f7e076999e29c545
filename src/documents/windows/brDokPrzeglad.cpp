// The document browser; see brDokPrzeglad.h.
#include "documents/windows/brDokPrzeglad.h"

#include "app/DMServer.h"
#include "app/GlobalRoutines.h"
#include "app/RefreshTimer.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "app/ZoRegistry.h"
#include "app/ZoUser.h"
#include "app/windows/DMWindows.h"
#include "app/windows/GridExport.h"
#include "app/windows/WindowRoutines.h"
#include "app/windows/frmMainQZ.h"
#include "documents/DMDokumenty.h"
#include "documents/DeleteDokument.h"
#include "documents/DokPrzeglad.h"
#include "documents/PostDokumenty.h"
#include "documents/repDokumenty.h"
#include "documents/windows/dlgObroty.h"
#include "documents/windows/fltDokumenty.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/report/Report.h"
#include "platform/widgets/DataSourceComponent.h"
#include "platform/widgets/FieldDataLink.h"
#include "platform/widgets/WaitCursor.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"
#include "ui/ActionKit.h"
#include "ui/DBGridSel.h"
#include "ui/DialogKeys.h"
#include "ui/FilterButtonZo.h"
#include "ui/GridColumns.h"
#include "ui/GridSearch.h"
#include "ui/ProgressBox.h"
#include "ui/WindowHelpers.h"
#include "ui/ZoInfoWindow.h"
#include "ui/aprstore.h"
#include "ui/prnPrev.h"
#include "ui/uZxProgressForm.h"

#include <QAction>
#include <QActionGroup>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Shows the accounting documents in one grid and the postings of the current one in another, and
// runs editing, posting, deletion, summing, printing and XML exchange on them. The documents come
// from the shared table DM->tblDokumenty, which the window filters while open and gives back
// unfiltered on closing. A cursor move starts a short timer, and RefreshDekrety then reads the
// postings query for the new document. Multi-document operations work on the marks of a
// TBitSelect, and Busy keeps them from overlapping. ShowDokumenty opens the window, and the
// constructor must have built everything before FormShow applies the first filter.
QPointer<TfrmBrowseDokPrzeglad> frmBrowseDokPrzeglad;

using actionkit::actionButton;
using actionkit::BusyScope;
using actionkit::speedButton;
using listkit::Common;
using listkit::commonRow;

namespace {

const QColor kPosted(0x00, 0x00, 0xFF);
const QColor kNegative(0xFF, 0x00, 0x00);
const QString kAmountMask = QStringLiteral("### ### ### ### ##0.00");
const QString kKsieguj = QStringLiteral("&Księguj");
const QString kOdksieguj = QStringLiteral("Od&księguj");
// Refusals listed in the message of a deletion; all of them are in its details.
constexpr int kReasonsInText = 5;

// The character a key adds to the typed buffer: letters their capital, digits
// their digit; any other key its own mark, which breaks a code being typed.
QChar keyChar(int key)
{
    // Qt's codes for letter and digit keys equal the character codes, so Key_A (0x41) gives 'A'
    // whether or not Shift is held.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return QChar(key);
    switch (key) {
    case Qt::Key_Shift:
        return QChar(16);
    case Qt::Key_Control:
        return QChar(17);
    case Qt::Key_Alt:
        return QChar(18);
    default:
        // Other keys below 0x80 keep their own code, such as the space with 0x20. Qt numbers
        // arrows and function keys far above that range, so they all share the mark 1.
        return key > 0 && key < 0x80 ? QChar(key) : QChar(1);
    }
}

// The global refresh timer stays paused for a scope.
class RefreshSuspended
{
public:
    // Suspend and Resume are tied to the object's life, so every early return or exception in the
    // holder's scope still resumes the timer.
    RefreshSuspended() { RefreshTimer().Suspend(); }
    ~RefreshSuspended() { RefreshTimer().Resume(); }
};

// Turns the bit set's textual ids into numbers for the services that take a list. The filter is
// not consulted, so marked documents it hides are included.
QList<int> markedIds(TBitSelect& Marks)
{
    QList<int> ids;
    for (const QString& n : Marks.SelectedList())
        ids << n.toInt();
    return ids;
}

} // namespace

// Builds the window in an order later steps depend on: actions first, because buttons and menu
// rows are made from them, then the tool buttons, then the grids those tools are attached to, and
// the layout last. No data is read here; that waits for FormShow and ShowDokumenty.
TfrmBrowseDokPrzeglad::TfrmBrowseDokPrzeglad(QWidget* parent) : listkit::TListWindowBase(parent)
{
    setObjectName(QStringLiteral("frmBrowseDokPrzeglad"));
    setWindowTitle(QStringLiteral("Dokumenty - [ Przeglądanie i księgowanie ]"));
    setKeyPreview(true);

    dseDokumenty = new widgets::DataSourceComponent(this, QStringLiteral("dseDokumenty"));
    dseZapisy = new widgets::DataSourceComponent(this, QStringLiteral("dseZapisy"));

    // ---- actions ---------------------------------------------------------------------
    pumFunkcje = new QMenu(this);
    pumFunkcje->setObjectName(QStringLiteral("pumFunkcje"));
    // With this shortcut context a key fires only while the focus is inside this window, so other
    // open child windows can use the same shortcuts without ambiguity.
    listkit::ActionTable& table = makeActions(pumFunkcje, Qt::WidgetWithChildrenShortcut);
    // The condition shared by actions that need a document. It captures nothing and looks at DM
    // afresh on each call, so it can be copied into several rows and survives DM being absent.
    const auto any = [] { return DM && DM->tblDokumenty.isActive() && !DM->tblDokumenty.isEmpty(); };
    acnEdycja = table.add(commonRow(
        Common::Edit, "acnEdycja", [this] { Edytuj(0); }, any));
    acnNowy = table.add(commonRow(Common::New, "acnNowy", [this] { Edytuj(1); }));
    acnUsun = table.add(commonRow(
        Common::Delete, "acnUsun", [this] { Usun(); }, any));
    acnZamknij = table.add(commonRow(Common::Close, "acnZamknij", [this] { close(); }));
    acnKsieguj = table.add({.name = "acnKsieguj",
                            .caption = kKsieguj,
                            .run = [this] { Ksieguj(); },
                            .enabledWhen = any,
                            .hint = QStringLiteral("Księgowanie dokumentów")});
    acnSumuj = table.add({.name = "acnSumuj",
                          .caption = QStringLiteral("Sumuj"),
                          .run = [this] { Sumuj(); },
                          .hint = QStringLiteral("Sumowanie dekretów w zaznaczonych dokumentach")});
    acnEksportXML =
        table.add({.name = "acnEksportXML",
                   .caption = QStringLiteral("Eksport XML"),
                   .run = [this] { EksportXML(); },
                   .enabledWhen = [any] { return any() && bool(services::exchange().exportDokumentyXML); },
                   .hint = QStringLiteral("Eksport wybranych dokumentów do pliku XML.")});
    acnImportXML = table.add({.name = "acnImportXML",
                              .caption = QStringLiteral("Import XML"),
                              .run = [this] { ImportXML(); },
                              .enabledWhen = [] { return bool(services::exchange().importDokumentyXML); },
                              .hint = QStringLiteral("Import dokumentów i kartotek z pliku XML")});

    // ---- the header and the tool buttons ---------------------------------------------
    pnlDokumenty = new QLabel(this);
    pnlDokumenty->setObjectName(QStringLiteral("pnlDokumenty"));
    pnlDokumenty->setAlignment(Qt::AlignCenter);
    QFont bold = pnlDokumenty->font();
    bold.setBold(true);
    pnlDokumenty->setFont(bold);

    const QString eksportHint = QStringLiteral("Eksport do zbioru tekstowego (Ctrl+E)");
    listkit::GridTools& tools =
        buildGridTools({{Tool::MarkCurrent, sbnZaznacz, "sbnZaznacz",
                         QStringLiteral("Zaznaczanie / odznaczanie bieżącej pozycji w tabeli (Spacja)")},
                        {Tool::MarkAll, sbnZaznaczAll, "sbnZaznaczAll"},
                        {Tool::UnmarkAll, sbnOdznaczAll, "sbnOdznaczAll"},
                        {Tool::Filter, sbnFiltrDok, "sbnFiltrDok", {}, QStyle::SP_FileDialogDetailedView},
                        {Tool::Print, sbnDruk, "sbnDruk"},
                        {Tool::Export, sbnEksportDok, "sbnEksportDok", eksportHint},
                        {Tool::Columns, gcKolumnyDok, "gcKolumnyDok", {}, QStyle::SP_FileDialogListView},
                        {Tool::Search, gsSzukajDok, "gsSzukajDok", {}, QStyle::SP_FileDialogContentsView},
                        {Tool::Help, sbnPomoc, "sbnPomoc", {}, QStyle::SP_MessageBoxQuestion}},
                       {.exportFile = [this] { exportGrid(dbgDokumenty, QStringLiteral("Dokumenty.txt")); },
                        .filter = [this] { Filtruj(); },
                        .print = [this] { Drukuj(); },
                        .help = [] { ShowProgramHelp(); }});
    // The postings grid has its own, smaller tool set. It lacks filter, print, help and marking,
    // which exist for the documents only.
    zapisyTools_ = std::make_unique<listkit::GridTools>(
        this,
        std::initializer_list<listkit::ToolSpec>{
            {Tool::Export, sbnExportZapis, "sbnExportZapis", eksportHint},
            {Tool::Columns, gcKolumnyPoz, "gcKolumnyPoz", {}, QStyle::SP_FileDialogListView},
            {Tool::Search, gsSzukajPoz, "gsSzukajPoz", {}, QStyle::SP_FileDialogContentsView}},
        listkit::ToolHandlers{.exportFile = [this] { exportGrid(dbgZapisy, QStringLiteral("Zapisy.txt")); }});
    sbnEksportXml = speedButton(this, "sbnEksportXml", QStringLiteral("Eksport do pliku XML - ZOMU VANTA"),
                                QStyle::SP_ArrowRight);
    connect(sbnEksportXml, &QToolButton::clicked, this, [this] { EksportSQL(); });

    // ---- the grids ---------------------------------------------------------------------
    dbgDokumenty = new TDBGridSel(this);
    dbgDokumenty->setObjectName(QStringLiteral("dbgDokumenty"));
    dbgDokumenty->setDataSource(dseDokumenty);
    dbgDokumenty->setColumns({{QStringLiteral("SYMBOL"), QStringLiteral("SYMBOL"), 50},
                              {QStringLiteral("NUMER"), QStringLiteral("NUMER"), 120},
                              {QStringLiteral("DATAKS"), QStringLiteral("DATA KS."), 80},
                              {QStringLiteral("NUMERDOW"), QStringLiteral("NUMER DOWODU"), 130},
                              {QStringLiteral("DATADOWODU"), QStringLiteral("DATA DOWODU"), 80},
                              {QStringLiteral("DATAOPERACJI"), QStringLiteral("DATA OPERACJI"), 80},
                              {QStringLiteral("KODDEKR"), QStringLiteral("DEKRETUJĄCY"), 80},
                              {QStringLiteral("KODOPER"), QStringLiteral("WPROWADZIŁ"), 80},
                              {QStringLiteral("ZAKS"), QStringLiteral("ZAKSIĘGOWANE"), 90},
                              {QStringLiteral("DATAZMIANY"), QStringLiteral("DATA ZMIANY"), 120},
                              {QStringLiteral("IDENTZMIANY"), QStringLiteral("ZMIENIŁ"), 70}});
    // Marks are kept by the value of ID, not by row position, so sorting or filtering the table
    // does not shift them to other documents.
    dbgDokumenty->Selecting().setField(QStringLiteral("ID"));
    dbgDokumenty->Selecting().setActive(true);
    // The bit set belongs to DMW and not to this window. Code here must therefore reach it through
    // Marks() and allow for a null pointer.
    if (DMW) dbgDokumenty->Selecting().setBitSelect(&DMW->bstDokumenty);
    dbgDokumenty->Sorting().setValidFields(QStringLiteral("DATAKS;NUMER;SYMBOL;NUMERDOW"));
    dbgDokumenty->Sorting().setActive(true);
    // btnEdycja is created here, ahead of the other buttons, because the grid takes it as its
    // ButtonMDI. The action acnEdycja has to exist by this point.
    dbgDokumenty->ButtonMDI = btnEdycja = actionButton(this, "btnEdycja", acnEdycja);
    // Paints posted documents, those with ZAKS equal to "T", in blue. The value is taken for the
    // row being painted, not for the current record, and the current row keeps its normal colours.
    // A missing field or a row outside the visible range leaves the colours alone.
    dbgDokumenty->onCellColors = [this](int row, int, bool current, TDBGridSel::CellColors& colors) {
        db::Dataset* ds = dbgDokumenty->dataset();
        const db::Field* zaks = ds ? ds->findField(QStringLiteral("ZAKS")) : nullptr;
        if (current || !zaks || row < 0 || row >= ds->visibleRowCount()) return;
        if (ds->valueAt(row, zaks->index()).toString() != QLatin1String("T")) return;
        // Colours that are not yet custom need a full set, so the palette's base background is
        // filled in. If something has already set custom colours, only the text colour changes.
        if (!colors.custom) {
            colors.custom = true;
            colors.background = dbgDokumenty->palette().color(QPalette::Base);
            colors.style = 0;
        }
        colors.foreground = kPosted;
    };

    dbgZapisy = new TDBGridSel(this);
    dbgZapisy->setObjectName(QStringLiteral("dbgZapisy"));
    dbgZapisy->setDataSource(dseZapisy);
    dbgZapisy->setColumns({{QStringLiteral("KONTOWN"), QStringLiteral("KONTO WN"), 90},
                           {QStringLiteral("KONTOMA"), QStringLiteral("KONTO MA"), 90},
                           {QStringLiteral("KWOTA"), QStringLiteral("KWOTA"), 110},
                           {QStringLiteral("KWOTAWAL"), QStringLiteral("KWOTA WALUTY"), 110},
                           {QStringLiteral("KODWAL"), QStringLiteral("WALUTA"), 50},
                           {QStringLiteral("OPIS"), QStringLiteral("OPIS"), 200}});
    // Paints negative amounts red when KolorujUjemne is on, and only in the columns KWOTA and
    // KWOTAWAL. For example, -12.50 turns red while 0 and 12.50 stay as they are; an empty value
    // converts to 0 and so stays plain too.
    dbgZapisy->onCellColors = [this](int row, int column, bool current, TDBGridSel::CellColors& colors) {
        if (current || !KolorujUjemne) return;
        db::Dataset* ds = dbgZapisy->dataset();
        const QString name = dbgZapisy->columnFieldName(column).toUpper();
        if (!ds || (name != QLatin1String("KWOTA") && name != QLatin1String("KWOTAWAL"))) return;
        const db::Field* f = ds->findField(name);
        if (!f || row < 0 || row >= ds->visibleRowCount() || ds->valueAt(row, f->index()).toDouble() >= 0)
            return;
        if (!colors.custom) {
            colors.custom = true;
            colors.background = dbgZapisy->palette().color(QPalette::Base);
            colors.style = 0;
        }
        colors.foreground = kNegative;
    };

    // Each tool set is bound to its grid only now, since the tools were built before the grids
    // existed.
    setToolsGrid(dbgDokumenty);
    zapisyTools_->setGrid(dbgZapisy);
    for (TGridSearch* s : {gsSzukajDok, gsSzukajPoz})
        s->setHelpContext(HelpContext);
    for (TGridColumns* c : {gcKolumnyDok, gcKolumnyPoz})
        c->setHelpContext(HelpContext);

    // ---- buttons ----------------------------------------------------------------------
    btnNowy = actionButton(this, "btnNowy", acnNowy);
    btnUsun = actionButton(this, "btnUsun", acnUsun);
    btnKsieguj = actionButton(this, "btnKsieguj", acnKsieguj);
    btnSumuj = actionButton(this, "btnSumuj", acnSumuj);
    btnEksportXML = actionButton(this, "btnEksportXML", acnEksportXML);
    btnImportXML = actionButton(this, "btnImportXML", acnImportXML);
    btnZamknij = actionButton(this, "btnZamknij", acnZamknij);

    // ---- the popup menu ------------------------------------------------------------------
    pumFunkcje->addSeparator();
    miSortuj = listkit::addSortMenu(
        pumFunkcje,
        {{QStringLiteral("miSortSymbol"), QStringLiteral("&Symbol"), QStringLiteral("SYMBOL")},
         {QStringLiteral("miSortNumer"), QStringLiteral("&Numer"), QStringLiteral("NUMER")},
         {QStringLiteral("miSortData"), QStringLiteral("&Data księgowania"), QStringLiteral("DATAKS")}},
        [this] { return TDBGridSel::FirstIndexField(dbgDokumenty->Sorting().current()).remove(u';'); },
        [this](const QString& field) {
            try {
                // Changing the order may throw. The error is shown here so that it does not escape
                // into the menu's event handling.
                dbgDokumenty->Sorting().setCurrent(field);
            } catch (const std::exception& error) {
                ShowError(QString::fromStdString(error.what()));
            }
        });
    // The positions follow the order of the list given to addSortMenu above, so reordering that
    // list means changing these indexes too. value() yields a null pointer instead of failing when
    // an index is out of range.
    miSortSymbol = miSortuj->actions().value(0);
    miSortNumer = miSortuj->actions().value(1);
    miSortData = miSortuj->actions().value(2);
    // The keys of the grids act on the grid that has the focus.
    auto focused = [this, docTools = &tools](Tool tool) {
        return (FocusedGrid() == dbgZapisy ? zapisyTools_.get() : docTools)->button(tool);
    };
    listkit::ActionRow szukaj = toolRow(Tool::Search);
    // The cast holds because the button built for Tool::Search is a TGridSearch in both tool sets;
    // the same goes for Tool::Columns and TGridColumns below.
    szukaj.run = [focused] { static_cast<TGridSearch*>(focused(Tool::Search))->Click(); };
    miSzukaj = table.add(szukaj);
    miPomoc = table.add(toolRow(Tool::Help));
    listkit::ActionRow kolumny = toolRow(Tool::Columns);
    kolumny.run = [focused] { static_cast<TGridColumns*>(focused(Tool::Columns))->Click(); };
    miKolumny = table.add(kolumny);
    listkit::ActionRow eksport = toolRow(Tool::Export);
    eksport.run = [focused] { focused(Tool::Export)->click(); };
    miEksport = table.add(eksport);
    // Filter and print keep their plain handlers, as only the documents' tool set has these tools;
    // sending them through the focus would find no button in the postings' set.
    miFiltr = table.add(toolRow(Tool::Filter));
    miDruk = table.add(toolRow(Tool::Print, any));
    dbgDokumenty->setContextMenuPolicy(Qt::CustomContextMenu);
    dbgZapisy->setContextMenuPolicy(Qt::CustomContextMenu);
    for (TDBGridSel* g : {dbgDokumenty, dbgZapisy})
        connect(g, &QWidget::customContextMenuRequested, this,
                [this, g](const QPoint& at) { pumFunkcje->popup(g->viewport()->mapToGlobal(at)); });

    // ---- layout -------------------------------------------------------------------------
    auto* docTools = new QHBoxLayout;
    for (QWidget* w : gridTools()) {
        docTools->addWidget(w);
        // sbnEksportXml is not part of the tool set, so it is slipped in by hand right after the
        // text export.
        if (w == sbnEksportDok) docTools->addWidget(sbnEksportXml);
    }
    docTools->addStretch();
    auto* left = new QWidget(this);
    left->setObjectName(QStringLiteral("pnlDokumentyGrid"));
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(pnlDokumenty);
    leftLayout->addLayout(docTools);
    leftLayout->addWidget(dbgDokumenty, 1);

    pnlZapisy = new QWidget(this);
    pnlZapisy->setObjectName(QStringLiteral("pnlZapisy"));
    auto* posTools = new QHBoxLayout;
    for (QWidget* w : zapisyTools_->widgets())
        posTools->addWidget(w);
    posTools->addStretch();
    auto* rightLayout = new QVBoxLayout(pnlZapisy);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto* lblZapisy = new QLabel(QStringLiteral("DEKRETY"), pnlZapisy);
    lblZapisy->setAlignment(Qt::AlignCenter);
    lblZapisy->setFont(bold);
    rightLayout->addWidget(lblZapisy);
    rightLayout->addLayout(posTools);
    rightLayout->addWidget(dbgZapisy, 1);

    splMain = new QSplitter(Qt::Horizontal, this);
    splMain->setObjectName(QStringLiteral("splMain"));
    splMain->addWidget(left);
    splMain->addWidget(pnlZapisy);
    splMain->setStretchFactor(0, 3);
    splMain->setStretchFactor(1, 2);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnEdycja, btnNowy, btnUsun, btnKsieguj, btnSumuj, btnEksportXML, btnImportXML})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btnZamknij);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splMain, 1);
    layout->addLayout(buttons);

    // ---- the postings pane follows the current document -------------------------------
    tmrRefreshDekrety = new QTimer(this);
    tmrRefreshDekrety->setObjectName(QStringLiteral("tmrRefreshDekrety"));
    tmrRefreshDekrety->setSingleShot(true);
    // Starting a running QTimer begins its interval again. Holding an arrow key through ten
    // documents with less than 350 ms between them therefore leads to one reading of the postings,
    // for the last document.
    tmrRefreshDekrety->setInterval(350);
    connect(tmrRefreshDekrety, &QTimer::timeout, this, [this] { RefreshDekrety(); });
    // After the grid's own following of the cursor.
    dbgDokumenty->datasetModel()->onCurrentRowChanged =
        [this, follow = dbgDokumenty->datasetModel()->onCurrentRowChanged](int row) {
            if (follow) follow(row);
            // refreshing_ is set while RefreshDekrety runs, so a row change reported in that time
            // does not schedule another reading.
            if (!refreshing_) tmrRefreshDekrety->start();
        };

    apsDok = new TAutoPropertiesStore(this);
    apsDok->setObjectName(QStringLiteral("apsDok"));
    apsDok->setIniSection(QStringLiteral("DOKUMENTY"));
    apsDok->items().Add(dbgDokumenty, {QStringLiteral("Columns")});
    apsDok->items().Add(dbgZapisy, {QStringLiteral("Columns")});
    // The width of the postings pane is stored as well, which preserves the position of the
    // splitter.
    apsDok->items().Add(pnlZapisy, {QStringLiteral("Width")});

    onShow = [this] { FormShow(); };
    onKeyDown = [this](int& key, Qt::KeyboardModifiers modifiers) { KeyDown(key, modifiers); };
    // Closing is refused while an operation holds Busy, since its dialogs and progress boxes
    // process events and the window must not vanish beneath the running method.
    onCloseQuery = [this] { return !Busy; };
    onClose = [this](widgets::CloseAction& action) {
        // A timeout still pending would read the postings for a window that is going away.
        tmrRefreshDekrety->stop();
        if (DM) {
            // The shared table goes back without this window's filter.
            DM->tblDokumenty.setFiltered(false);
            DM->tblDokumenty.setFilter(QString());
            DM->tblDokumenty.onFilterRecord = nullptr;
        }
        CloseMdiChild(action, frmBrowseDokPrzeglad);
    };
    resize(DefaultMdiChildWidth, DefaultMdiChildHeight);
}

TfrmBrowseDokPrzeglad::~TfrmBrowseDokPrzeglad()
{
    // The grids and their data sources are freed after this part of the window,
    // and a freed data source resets the grid's model, which calls its current-row
    // callback: the callback must not reach this window's members by then.
    tmrRefreshDekrety->stop();
    dbgDokumenty->datasetModel()->onCurrentRowChanged = nullptr;
    dbgDokumenty->setDataSource(nullptr);
    dbgZapisy->setDataSource(nullptr);
}

// ---- showing ------------------------------------------------------------------------------

void TfrmBrowseDokPrzeglad::FormShow()
{
    // Once, when the window first shows: a restore from an icon shows it again.
    if (shown_) return;
    shown_ = true;
    // The stored layout is keyed by user, firm number and year, so without a user or a firm there
    // is no key and the store stays unhooked. Its events are hooked only after the key is set.
    if (ZoUser && ZoFirm) {
        SetupPropertiesStore(*apsDok, QString(), false, ZoUser->Identifier(), ZoFirm->Numer,
                             CurrentRok.Rok.toInt());
        apsDok->HookOwnerEvents();
    }
    QString filter;
    rFltDok criteria;
    // When this returns false, FilterText and Criteria keep their earlier values. ApplyFilter runs
    // in either case, so that the shared table, the header and the filter button agree with them.
    if (ExecuteFiltrDok(filter, criteria, true, false)) {
        FilterText = filter;
        Criteria = criteria;
    }
    ApplyFilter();
    EnableActions();
    // Busy is released last, after the filter has been chosen and applied and the actions
    // refreshed.
    Busy = false;
}

// An empty Symbol means that no journal was chosen, and the header then speaks of all journals;
// otherwise it carries the name from NazwaSymbolu.
void TfrmBrowseDokPrzeglad::SetHeader()
{
    pnlDokumenty->setText(Criteria.Symbol.isEmpty() ? QStringLiteral("DOKUMENTY - WSZYSTKIE DZIENNIKI")
                                                    : QStringLiteral("DOKUMENTY - DZIENNIK \"") +
                                                          Criteria.NazwaSymbolu + QLatin1Char('"'));
}

// Puts FilterText and Criteria into force on the shared table. The conditions are split in two:
// the filter expression handles FilterText, while the proof-number text is tested record by record
// in FilterByNumerDow. Change both members before calling this, as the header and the record
// callback read Criteria directly.
void TfrmBrowseDokPrzeglad::ApplyFilter()
{
    SetHeader();
    if (!DM) return;
    db::Table& t = DM->tblDokumenty;
    // The options go in before the expression they apply to, and the filter is switched on only
    // after both the expression and the callback are in place.
    t.setFilterOptions(FiltrDokOptions());
    t.setFilter(FilterText);
    if (Criteria.NumerDow.isEmpty())
        t.onFilterRecord = nullptr;
    else
        t.onFilterRecord = [this](db::Dataset& ds, bool& accept) { FilterByNumerDow(ds, accept); };
    // Either condition alone is enough. With an empty FilterText and a NumerDow of "12" the table
    // is still filtered, by the callback only; with both empty the filter is off.
    t.setFiltered(!FilterText.isEmpty() || !Criteria.NumerDow.isEmpty());
    t.refilter();
    sbnFiltrDok->setActive(t.isFiltered());
}

// Runs for each record the table tests, so an exception must not get out of it. If the field
// cannot be read or compared, the document is shown and not hidden.
void TfrmBrowseDokPrzeglad::FilterByNumerDow(db::Dataset& DataSet, bool& Accept)
{
    try {
        Accept =
            NumerDowMatches(Criteria.NumerDow, DataSet.fieldByName(QStringLiteral("NUMERDOW")).asString());
    } catch (const std::exception&) {
        Accept = true;
    }
}

// The record filter used during printing. Without a bit set it accepts nothing. It takes the place
// of the browser's own callback, so the proof-number test has to be repeated here.
void TfrmBrowseDokPrzeglad::FilterMarked(db::Dataset& DataSet, bool& Accept)
{
    TBitSelect* marks = Marks();
    Accept = marks && marks->GetSelected(DataSet.fieldByName(QStringLiteral("ID")).asInt());
    // The proof-number text keeps hiding what it hides.
    if (Accept && !Criteria.NumerDow.isEmpty()) FilterByNumerDow(DataSet, Accept);
}

// Serves the export buttons of both grids. The grid's current columns decide what is written; a
// grid without a dataset does nothing, and a std::runtime_error ends as a message.
void TfrmBrowseDokPrzeglad::exportGrid(TDBGridSel* grid, const QString& file)
{
    db::Dataset* ds = grid->dataset();
    if (!ds) return;
    try {
        ExportGridColumnsToText(*ds, grid->columns(), file, this);
    } catch (const std::runtime_error& e) {
        ShowError(QString::fromStdString(e.what()));
    }
}

void TfrmBrowseDokPrzeglad::EnableActions()
{
    actions().refresh();
    // This button is not made from an action, so refresh() does not reach it. It depends only on
    // whether the export service has been supplied.
    sbnEksportXml->setEnabled(bool(services::exchange().createDokXML));
}

// Reads the postings of the current document again. It is called by the timer after a cursor move
// and directly by operations that change or reorder the data.
void TfrmBrowseDokPrzeglad::RefreshDekrety()
{
    // A direct call makes a waiting timeout pointless, so it is dropped and the same postings are
    // not read twice.
    tmrRefreshDekrety->stop();
    refreshing_ = true;
    try {
        // A hidden window skips the query, but the actions below are still brought up to date.
        if (isVisible() && DM && DM->tblDokumenty.isActive()) {
            db::Query& q = DMDok->qryZapisy;
            // The query is closed and opened again with its controls disabled, so the grid does
            // not follow the moment when it is closed. The guard ends with this block, while
            // refreshing_ is still set.
            db::ControlsDisabled quiet(q);
            q.close();
            // CurrentId gives 0 when there is no current document, and the query then runs with
            // that id.
            q.paramByName(QStringLiteral("IDDOK")).setAsInt(CurrentId());
            q.open();
        }
        EnableActions();
    } catch (const std::exception& error) {
        // The flag has to fall on the error path too. If it stayed set, cursor moves would no
        // longer start the timer and the pane would stop following the documents.
        refreshing_ = false;
        widgets::reportDataError(error);
        return;
    }
    refreshing_ = false;
}

// Returns 0 for "no document": no DM, a closed table or an empty list. Callers test for 0 before
// acting on the id.
int TfrmBrowseDokPrzeglad::CurrentId() const
{
    if (!DM || !DM->tblDokumenty.isActive() || DM->tblDokumenty.isEmpty()) return 0;
    return DM->tblDokumenty.fieldByName(QStringLiteral("ID")).asInt();
}

TBitSelect* TfrmBrowseDokPrzeglad::Marks() const
{
    return dbgDokumenty->Selecting().bitSelect();
}

TDBGridSel* TfrmBrowseDokPrzeglad::FocusedGrid() const
{
    // The documents grid is the answer whenever the postings lack the focus, also when the focus
    // is on a button or elsewhere.
    return dbgZapisy->hasFocus() ? dbgZapisy : dbgDokumenty;
}

// ---- keys ------------------------------------------------------------------------------------

void TfrmBrowseDokPrzeglad::KeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // Every key is appended, arrows and modifiers included, and nothing is trimmed from the front.
    // Since the whole buffer is compared with UnpostCode(), one stray key spoils the match until
    // Ctrl or a run of Ksieguj empties the buffer.
    KeyBuffer += keyChar(Key);
    // Ctrl clears it, also the press of Ctrl itself (some platforms report it without the modifier).
    if ((Shift & Qt::ControlModifier) || Key == Qt::Key_Control) KeyBuffer.clear();
    // The caption is set again on every key, so it shows which way Ksieguj would go right now and
    // falls back as soon as another key breaks the match.
    acnKsieguj->setText(KeyBuffer.toUpper() == UnpostCode() ? kOdksieguj : kKsieguj);

    if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) &&
        (dbgDokumenty->hasFocus() || dbgZapisy->hasFocus())) {
        // The three modifiers are tested by name, not by comparing Shift with zero, because Qt
        // reports the Enter of the numeric pad with a keypad modifier and that key should open the
        // menu too.
        if (!(Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
            const QScreen* screen = QGuiApplication::primaryScreen();
            pumFunkcje->popup(screen ? screen->geometry().center() : QPoint());
        }
        // Enter pressed in a grid ends here even with a modifier, when no menu opens: Key is
        // zeroed and HandleDialogKeys is not reached.
        Key = 0;
        return;
    }
    HandleDialogKeys(this, Key, Shift, leftControl_);
}

// ---- actions ---------------------------------------------------------------------------------

void TfrmBrowseDokPrzeglad::Edytuj(int Mode)
{
    // BusyScope holds Busy until the method returns by whatever path. A second operation started
    // in the meantime sees entered() as false and leaves at once.
    BusyScope busy(Busy);
    if (!busy.entered()) return;
    const auto& edit = services::documents().editDokument;
    if (!edit) return;
    // Mode 0 edits the current document and needs one. Any other mode starts with the id -1, and
    // the list is positioned afterwards only if the id is positive.
    int id = Mode == 0 ? CurrentId() : -1;
    if (Mode == 0 && id == 0) return;
    edit(id, Mode, QLatin1Char('N'), QLatin1Char('Z'));
    if (DM && DM->tblDokumenty.isActive()) {
        // The table is read again before the search, so that locate works on the rows as they are
        // after the edit.
        DM->tblDokumenty.refresh();
        if (id > 0) DM->tblDokumenty.locate(QStringLiteral("ID"), id);
    }
    RefreshDekrety();
}

void TfrmBrowseDokPrzeglad::Filtruj()
{
    BusyScope busy(Busy);
    if (!busy.entered()) return;
    QString filter;
    // The dialog starts from a copy of the current criteria, so leaving it without accepting
    // changes neither Criteria nor FilterText.
    rFltDok criteria = Criteria;
    if (!ExecuteFiltrDok(filter, criteria, true, true)) return;
    FilterText = filter;
    Criteria = criteria;
    try {
        ApplyFilter();
    } catch (const std::exception& error) {
        ShowError(QString::fromStdString(error.what()));
    }
    // Marks made under the old filter are dropped. Sumuj and EksportXML take marks without asking
    // the filter, so they would otherwise include documents no longer on the list.
    if (TBitSelect* marks = Marks()) marks->SetAll(false);
    dbgDokumenty->viewport()->update();
    RefreshDekrety();
}

// Posts the marked documents, or the current one if none is marked; when the typed keys match
// UnpostCode() it unposts them. The right is checked before the question, and the list is read
// again whatever the outcome.
void TfrmBrowseDokPrzeglad::Ksieguj()
{
    BusyScope busy(Busy);
    if (!busy.entered() || !DM || !ZoUser) return;
    if (!ZoUser->HasRight(Right::PostDocuments, true)) return;
    if (AskYesNo(QStringLiteral(
            "Czy na pewno chcesz zaksięgować wybrane dokumenty?\r\nTej operacji nie można cofnąć!")) != mrYes)
        return;
    // The direction is read before the buffer is cleared. Clearing it straight away makes an
    // unposting hold for one run, so the next one posts unless the code is typed again, even if
    // this run ends early.
    const QChar mode = KeyBuffer.toUpper() == UnpostCode() ? QLatin1Char('N') : QLatin1Char('T');
    KeyBuffer.clear();
    acnKsieguj->setText(kKsieguj);

    QString ids;
    if (TBitSelect* marks = Marks()) marks->SelectedText(ids);
    if (ids.isEmpty()) {
        const int current = CurrentId();
        if (current == 0) return;
        ids = QString::number(current);
    }

    TProgressBox box;
    box.Caption = QStringLiteral("Księgowanie dokumentów...");
    box.CanCancel = true;
    TPostProgress progress;
    progress.start = [&box](int max) {
        box.Done = 0;
        box.Max = max;
    };
    progress.step = [&box](const QString& text) {
        box.Info = text;
        ++box.Done;
        box.Show();
        // True means carry on; a cancelled box turns the answer to false.
        return !box.Cancelled();
    };
    progress.cancelled = [&box] { return box.Cancelled(); };
    progress.done = [this](int id) {
        // Each finished document loses its mark at once. After a cancel or an error the marks that
        // remain show which documents are still to be done.
        if (TBitSelect* marks = Marks()) marks->SetSelected(id, false);
        dbgDokumenty->viewport()->update();
    };
    progress.finish = [&box] {
        box.Close();
        widgets::setScreenCursor(Qt::ArrowCursor);
    };
    try {
        PostDokumenty(ids, mode, progress);
    } catch (const std::exception& error) {
        ShowError(QString::fromStdString(error.what()));
    }
    try {
        // This has its own try block so that the list is read again even after a failed posting,
        // when some documents may already have changed.
        DM->tblDokumenty.refresh();
    } catch (const std::exception& error) {
        widgets::reportDataError(error);
    }
    dbgDokumenty->viewport()->update();
    RefreshDekrety();
}

// Own and other people's documents need different rights. A user holding only DeleteDocuments can
// delete what carries their own identifier in KODOPER and nothing else. With no user the answer is
// no.
bool TfrmBrowseDokPrzeglad::CanDeleteDokument(const QString& Operator)
{
    if (!ZoUser) return false;
    return Operator == ZoUser->Identifier() ? ZoUser->HasRight(Right::DeleteDocuments, false)
                                            : ZoUser->HasRight(Right::DeleteOthersDocuments, false);
}

// Deletes the current document when nothing is marked, otherwise the marked ones after two
// questions. The first check only asks whether the user holds either right; which one is needed
// depends on who entered the document, so CanDeleteDokument decides it for each.
void TfrmBrowseDokPrzeglad::Usun()
{
    BusyScope busy(Busy);
    if (!busy.entered() || !DM || !ZoUser) return;
    if (!ZoUser->HasRight(Right::DeleteDocuments, false) &&
        !ZoUser->HasRight(Right::DeleteOthersDocuments, false)) {
        ShowInformation(QStringLiteral("Brak uprawnień."));
        return;
    }
    // The periodic refresh must not reread the table while its rows are being collected and
    // deleted or a question is open.
    RefreshSuspended paused;
    db::Table& t = DM->tblDokumenty;
    TBitSelect* marks = Marks();
    const auto field = [&t](const char* name) { return t.fieldByName(QLatin1String(name)).asString(); };

    if (!marks || marks->SelectedCount() == 0) {
        if (!t.isActive() || t.isEmpty()) return;
        if (!CanDeleteDokument(field("KODOPER"))) {
            ShowInformation(QStringLiteral("Brak uprawnień."));
            return;
        }
        // The id is fixed before the question is asked, so the document deleted is the one the
        // question names.
        const int id = CurrentId();
        if (AskYesNo(QStringLiteral("Czy na pewno usunąć wskazany dokument (") + field("SYMBOL") +
                     QLatin1Char(' ') + field("NUMER") + QStringLiteral(")?")) == mrYes) {
            try {
                QString message;
                // A refusal is shown by DeleteDokument; the list is read again either way.
                static_cast<void>(DeleteDokument(id, message, true));
            } catch (const std::exception& error) {
                ShowError(QString::fromStdString(error.what()));
            }
            t.refresh();
        }
    } else {
        if (AskYesNo(QStringLiteral("Czy na pewno usunąć podświetlone dokumenty?")) != mrYes) return;
        if (AskYesNo(QStringLiteral(
                "UWAGA! Zostaną skasowane wszystkie zaznaczone dokumenty.\r\nCzy kontynuować?")) != mrYes)
            return;
        struct Row
        {
            int id;
            QString numer;
            QString oper;
        };
        QList<Row> rows;
        QStringList refused;
        {
            // The marked rows are copied out first and deleted in a later loop, so the table is
            // not walked while records disappear from it. The number and operator are copied too,
            // since the deletion loop no longer stands on the record.
            db::KeepPosition keep(t);
            db::ControlsDisabled quiet(t);
            // Only documents the filter shows are visited.
            for (t.first(); !t.eof(); t.next()) {
                const int id = t.fieldByName(QStringLiteral("ID")).asInt();
                if (marks->GetSelected(id)) rows << Row{id, field("NUMER"), field("KODOPER")};
            }
        }
        TProgressBox box;
        box.Caption = QStringLiteral("Usuwanie dokumentów");
        box.CanCancel = true;
        box.Done = 0;
        box.Max = marks->SelectedCount();
        box.Show();
        for (const Row& r : rows) {
            // Cancelling takes effect between documents; those already deleted stay deleted.
            if (box.Cancelled()) break;
            box.Info = QStringLiteral("Usuwanie dokumentu: ") + r.numer;
            box.StepIt();
            QString reason;
            if (!CanDeleteDokument(r.oper)) {
                reason = QStringLiteral("Brak uprawnień.");
            } else {
                try {
                    // On success any text left in reason is cleared, because below a non-empty
                    // reason is what counts as a refusal. One failed document does not stop the
                    // rest.
                    if (DeleteDokument(r.id, reason, false)) reason.clear();
                } catch (const std::exception& error) {
                    reason = QString::fromStdString(error.what());
                }
            }
            if (!reason.isEmpty()) refused << r.numer + QStringLiteral(" : ") + reason;
        }
        box.Close();
        {
            db::KeepPosition keep(t);
            try {
                t.refresh();
            } catch (const std::exception& error) {
                widgets::reportDataError(error);
            }
        }
        marks->SetAll(false);
        if (refused.isEmpty()) {
            ShowInformation(QStringLiteral("Usuwanie dokumentów zostało zakończone."));
        } else {
            TZoInfoWindow local;
            // The shared message window is used when DMW has one. Otherwise the local object
            // serves, declared before the reference so that it lives long enough.
            TZoInfoWindow& info = DMW && DMW->iwKomun ? *DMW->iwKomun : local;
            info.setCaption(QStringLiteral("Błąd"));
            // The reasons belong under the message itself: a closed details list hides them.
            QStringList text{QStringLiteral("Niektóre dokumenty nie zostały usunięte."), QString()};
            text += refused.mid(0, kReasonsInText);
            // With eight refusals the message lists five and then "...", while the details get all
            // eight; with exactly five there are no dots.
            if (refused.size() > kReasonsInText) text << QStringLiteral("...");
            info.setText(text.join(QStringLiteral("\r\n")));
            info.setInfo(refused);
            info.Execute();
        }
    }
    dbgDokumenty->viewport()->update();
    // The focus returns to the documents after the dialogs, but only if the grid can take it.
    if (dbgDokumenty->isVisible() && dbgDokumenty->isEnabled()) dbgDokumenty->setFocus();
    RefreshDekrety();
}

void TfrmBrowseDokPrzeglad::Sumuj()
{
    BusyScope busy(Busy);
    if (!busy.entered() || !DM) return;
    TBitSelect* marks = Marks();
    if (!marks || marks->SelectedCount() == 0) {
        ShowInformation(QStringLiteral("Przed sumowaniem trzeba zaznaczyć dokumenty."));
        return;
    }
    double wn = 0, ma = 0;
    try {
        // Works from the marked ids and not from the table's rows, so the cursor stays where it
        // is. If the reading fails, no partial sums are shown.
        AddTurnovers(DM->dbFirmRok, markedIds(*marks), wn, ma);
    } catch (const std::exception& error) {
        ShowError(QString::fromStdString(error.what()));
        return;
    }
    ShowObrotyZapisow(wn, ma);
}

// Narrows the shared table to the marked documents for the printout and then puts back the filter
// it had. FilterText stays in force throughout, as only the record callback is exchanged.
void TfrmBrowseDokPrzeglad::Drukuj()
{
    BusyScope busy(Busy);
    if (!busy.entered() || !DM) return;
    TBitSelect* marks = Marks();
    if (!marks) return;
    db::Table& t = DM->tblDokumenty;
    // Only the marked documents the filter shows, for the time of the printout.
    const bool filtered = t.isFiltered();
    // The callback and the filtered flag are saved because the browser may already be using both.
    // The catch below ends inside the block, so a std::exception from printing still leads to
    // their restoration.
    auto previous = t.onFilterRecord;
    {
        // Both grids leave their lists while the documents are filtered and their
        // postings read one document after another, so that neither reads a row
        // that is no longer there, not even while the preview paints around them.
        widgets::GridDetached detachedDocuments(dbgDokumenty);
        widgets::GridDetached detachedPostings(dbgZapisy);
        db::ControlsDisabled quiet(t);
        db::KeepPosition keep(t);
        try {
            t.onFilterRecord = [this](db::Dataset& ds, bool& accept) { FilterMarked(ds, accept); };
            t.setFiltered(true);
            t.refilter();
            PrintDokumenty(t, DMDok->qryZapisy, *marks);
        } catch (const std::exception& error) {
            ShowError(QString::fromStdString(error.what()));
        }
        // The old filter is restored and applied before the block ends, so the grids come back to
        // a table that already holds its usual rows.
        t.onFilterRecord = previous;
        t.setFiltered(filtered);
        t.refilter();
    }
    // The printout moved the postings query through other documents, so the postings of the
    // current one have to be read again.
    RefreshDekrety();
}

void TfrmBrowseDokPrzeglad::EksportXML()
{
    BusyScope busy(Busy);
    if (!busy.entered()) return;
    TBitSelect* marks = Marks();
    if (!marks || marks->SelectedCount() == 0) {
        ShowInformation(QStringLiteral(
            "Brak zaznaczonych dokumentów.\r\nProszę wybrać dokumenty do eksportu do pliku XML."));
        return;
    }
    // The service may not have been supplied, and then nothing is exported. The ids go over in one
    // list, independent of the filter and the cursor.
    if (const auto& exportXml = services::exchange().exportDokumentyXML) exportXml(markedIds(*marks));
}

void TfrmBrowseDokPrzeglad::ImportXML()
{
    BusyScope busy(Busy);
    if (!busy.entered()) return;
    const auto& importXml = services::exchange().importDokumentyXML;
    if (!importXml) return;
    importXml();
    // Imported documents appear only after the table has been read again, and the postings follow
    // because the current document may have changed.
    if (DM && DM->tblDokumenty.isActive()) DM->tblDokumenty.refresh();
    RefreshDekrety();
}

// Writes the marked documents to XML through a DokXmlExport object, one by one as the table is
// walked. The object is used in a fixed order: ChooseFile, BeginExport, ExportDokument for each
// document, SaveToFile, and FinishRaport if there were warnings.
void TfrmBrowseDokPrzeglad::EksportSQL()
{
    BusyScope busy(Busy);
    if (!busy.entered() || !DM) return;
    const auto& create = services::exchange().createDokXML;
    TBitSelect* marks = Marks();
    if (!create || !marks) return;
    std::unique_ptr<services::DokXmlExport> xml = create();
    // Nothing has been touched by this point, so giving up the choice of a file leaves the marks
    // as they were.
    if (!xml || !xml->ChooseFile()) return;
    xml->BeginExport();
    db::Table& t = DM->tblDokumenty;
    bool stopped = false;
    {
        db::KeepPosition keep(t);
        db::ControlsDisabled quiet(t);
        TZxProgressForm pfProgres;
        pfProgres.setOpis(QStringLiteral("Eksport dokumentów księgowych"));
        pfProgres.setMoznaPrzerwac(true);
        pfProgres.Start(0, marks->SelectedCount());
        int n = 0;
        try {
            for (t.first(); !t.eof(); t.next()) {
                const int id = t.fieldByName(QStringLiteral("ID")).asInt();
                // The walk covers only what the filter lets through, so a marked but hidden
                // document is not exported.
                if (!marks->GetSelected(id)) continue;
                xml->ExportDokument(id);
                pfProgres.setOpis(QStringLiteral("Eksport dokumentu: [") + QString::number(++n) +
                                  QStringLiteral("] ") +
                                  t.fieldByName(QStringLiteral("NUMERDOW")).asString());
                // Step returns true when the user breaks off. The document just handled is already
                // in the export, and SaveToFile below still writes what was gathered up to then.
                if (pfProgres.Step()) {
                    stopped = true;
                    break;
                }
            }
            xml->SaveToFile(QString());
        } catch (const std::exception& error) {
            // The progress window is closed before the error message is shown, and the marks are
            // cleared as they are after a normal run.
            pfProgres.Finish();
            marks->SetAll(false);
            ShowError(QString::fromStdString(error.what()));
            return;
        }
        pfProgres.Finish();
        marks->SetAll(false);
    }
    // An interrupted export ends without a closing message, so the text about success without
    // errors is never shown for a partial one.
    if (!stopped) {
        if (xml->HasWarnings())
            xml->FinishRaport();
        else
            ShowInformation(QStringLiteral("Zaznaczone dokumenty wyeksportowano bez błędów."));
    }
    t.refresh();
    dbgDokumenty->viewport()->update();
}

// ---- the browser's entry points -------------------------------------------------------------

TfrmBrowseDokPrzeglad* DokBrowser()
{
    // The QPointer becomes null by itself when the window is destroyed, so callers get either a
    // living window or null and have to check.
    return frmBrowseDokPrzeglad.data();
}

// Opens the browser and connects its two data sources to the shared table and the postings query.
// Without DM, or when CreateMdiForm returns false, it does nothing more.
void ShowDokumenty()
{
    if (!DM || !CreateMdiForm(frmBrowseDokPrzeglad)) return;
    // No document is current yet: the pane stays empty until the first one is.
    DMDok->qryZapisy.close();
    // The query is closed before its parameter changes. The 0 is the same "no document" value that
    // CurrentId returns.
    DMDok->qryZapisy.paramByName(QStringLiteral("IDDOK")).setAsInt(0);
    // The two lists are matched by position: dseDokumenty with the documents table, dseZapisy with
    // the postings query. Keep them in the same order.
    ShowMdiChildWithDataSets(frmBrowseDokPrzeglad,
                             {frmBrowseDokPrzeglad->dseDokumenty, frmBrowseDokPrzeglad->dseZapisy},
                             {&DM->tblDokumenty, &DMDok->qryZapisy});
    // The first postings are read directly, without waiting for the timer.
    frmBrowseDokPrzeglad->RefreshDekrety();
}

// Prints the documents that Documents currently lets through, so the caller must have filtered it
// to the marked ones beforehand, as Drukuj does. An empty set means that nothing marked is
// visible, and a message is shown instead of a printout.
void PrintDokumenty(db::Dataset& Documents, db::Query& Postings, TBitSelect& Marks)
{
    db::KeepPosition keep(Documents);
    db::ControlsDisabled quietDocuments(Documents);
    db::ControlsDisabled quietPostings(Postings);
    if (Documents.isEmpty()) {
        ShowInformation(QStringLiteral("Wydruk wyłącznie dla zaznaczonych pozycji."));
        return;
    }
    QString together;
    // The user's stored setting is passed on as a flag: only "T" gives true, and any other text,
    // an empty one included, gives false.
    ReadUserData(QStringLiteral("DEKRETY_RAZEM"), together);
    TProgressBox box;
    TRepDokumentyProgress progress;
    progress.start = [&box](int max) {
        box.Caption = QStringLiteral("Drukowanie dokumentów");
        box.Info = QStringLiteral("Przygotowanie dokumentów do wydruku...");
        box.Done = 0;
        box.Max = max;
        box.Show();
    };
    progress.step = [&box] {
        ++box.Done;
        box.Show();
    };
    progress.finish = [&box] { box.Close(); };
    // The lambdas refer to box and Marks without copying them. The box lives until this function
    // returns, while Marks belongs to the caller and must last as long as the report uses it.
    std::unique_ptr<report::Report> rep = CreateRepDokumenty(
        Documents, Postings, [&Marks](int id) { return Marks.GetSelected(id); },
        together == QLatin1String("T"), progress);
    // Ownership of the report passes on here, so rep is empty afterwards. The guards above last
    // until this call returns, and only then does Documents go back to its former position.
    PreviewOrPrint(std::move(rep));
}
