// The chart of accounts browser; see BrowsePlanKont.h.
#include "accounts/windows/BrowsePlanKont.h"

#include "accounts/PlanKont.h"
#include "accounts/repPlanKont.h"
#include "accounts/windows/Analityka.h"
#include "accounts/windows/EditPlanKont.h"
#include "accounts/windows/FiltrPlanKont.h"
#include "accounts/windows/KartotekaKonta.h"
#include "accounts/windows/frmPowiazania.h"
#include "app/Rights.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "app/ZoRegistry.h"
#include "app/ZoUser.h"
#include "app/windows/DMWindows.h"
#include "app/windows/GridExport.h"
#include "app/windows/WindowRoutines.h"
#include "app/windows/frmMainQZ.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/report/Report.h"
#include "platform/widgets/DataSourceComponent.h"
#include "platform/widgets/DatasetModel.h"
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

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

// One class serves two windows: this one is the list opened as an MDI child, the next the modal
// chooser. Both pointers turn null by themselves when their window is deleted, which is what the
// tests for an open window rely on.
QPointer<TfrmBrowsePlanKont> frmBrowsePlanKont;
QPointer<TfrmBrowsePlanKont> frmDLGPlanKont;

using actionkit::actionButton;
using actionkit::BusyScope;
using actionkit::speedButton;
using actionkit::valueLabel;

namespace {

// Text colours for accounts of kind W and R, and the background of marked rows in the tree. The
// list and the tree share the first two, so both pages look alike.
const QColor kWynikowe(0x00, 0x00, 0xFF);
const QColor kRozrachunkowe(0x00, 0x80, 0x00);
const QColor kMarked(0x00, 0xFF, 0x00);

// The tree page's model over the window's tree of accounts.
class PlanKontTreeModel : public QAbstractItemModel
{
public:
    explicit PlanKontTreeModel(TfrmBrowsePlanKont& owner) : owner_(owner) {}

    // The rebuild has to run between the two calls: indexes carry node numbers, and those mean
    // something else once the tree is built anew.
    void reset(const std::function<void()>& rebuild)
    {
        beginResetModel();
        rebuild();
        endResetModel();
    }
    QModelIndex indexOfNode(int node, int column = 0) const
    {
        if (node < 0) return QModelIndex();
        // The node number travels in the index's internal id, and the row comes from the node, so
        // nodeOf() and parent() need no search.
        return createIndex(tree().node(node).row, column, quintptr(node));
    }
    // The invalid index becomes -1, which index() and rowCount() pass to childrenOf() to get the
    // top-level accounts.
    int nodeOf(const QModelIndex& index) const { return index.isValid() ? int(index.internalId()) : -1; }

    QModelIndex index(int row, int column, const QModelIndex& parent) const override
    {
        const QVector<int>& children = tree().childrenOf(nodeOf(parent));
        // Qt may ask for positions that do not exist; these get an invalid index instead of
        // reading past the end of the children.
        if (row < 0 || row >= children.size() || column < 0 || column >= TPlanKontTree::ColumnCount)
            return QModelIndex();
        return createIndex(row, column, quintptr(children[row]));
    }
    QModelIndex parent(const QModelIndex& child) const override
    {
        if (!child.isValid()) return QModelIndex();
        // The index of a parent is given for column 0, the only column that has children. A
        // negative parent number yields the invalid index, which marks the top level.
        return indexOfNode(tree().node(nodeOf(child)).parent);
    }
    int rowCount(const QModelIndex& parent) const override
    {
        // By Qt's convention only the first column carries children; without this test each cell
        // of a row would claim the same branch.
        if (parent.isValid() && parent.column() != 0) return 0;
        return int(tree().childrenOf(nodeOf(parent)).size());
    }
    int columnCount(const QModelIndex&) const override { return TPlanKontTree::ColumnCount; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Stands in the order of the node's text columns, since data() indexes n.text by the same
        // column number.
        static const char* const titles[] = {"NUMER", "NAZWA", "WAL", "R", "T", "B", "V"};
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
            section >= TPlanKontTree::ColumnCount)
            return QVariant();
        return QString::fromLatin1(titles[section]);
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid()) return QVariant();
        const TPlanKontTree::Node& n = tree().node(nodeOf(index));
        switch (role) {
        case Qt::DisplayRole:
            return n.text[index.column()];
        case Qt::FontRole:
            // A parent ID of -1 marks a synthetic account, shown in bold here as in the list.
            if (n.parentId == -1) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            return QVariant();
        case Qt::ForegroundRole:
            if (!owner_.Kolory) return QVariant();
            if (n.text[TPlanKontTree::Rodzaj] == QLatin1String("W")) return kWynikowe;
            if (n.text[TPlanKontTree::Rodzaj] == QLatin1String("R")) return kRozrachunkowe;
            return QVariant();
        case Qt::BackgroundRole: {
            // The marks are read from the window at each paint, so a change of marks needs only a
            // repaint of the tree, no rebuild. Without a mark set each row gets the ordinary
            // background.
            TBitSelect* marks = owner_.Marks();
            if (marks && marks->GetSelected(n.id)) return kMarked;
            return owner_.palette().color(QPalette::ToolTipBase);
        }
        default:
            return QVariant();
        }
    }

private:
    const TPlanKontTree& tree() const { return owner_.Drzewo; }
    TfrmBrowsePlanKont& owner_;
};

// The progress box of an engine operation.
TPlanKontProgress boxProgress(TProgressBox& box, const QString& caption)
{
    // The callbacks keep a reference to the box, so the box must live until the operation is over;
    // the callers hold it as a local variable around the call. The caption is copied.
    TPlanKontProgress p;
    p.start = [&box, caption](int max, const QString& text) {
        box.Caption = caption;
        box.Info = text;
        box.Done = 0;
        box.Max = max;
        box.Show();
    };
    p.step = [&box](const QString& text) {
        box.Info = text;
        box.StepIt();
    };
    p.finish = [&box] { box.Close(); };
    return p;
}

bool hasRight(Right right)
{
    // With no user set, the right counts as missing.
    return ZoUser && ZoUser->HasRight(right, true);
}

} // namespace

// Builds the controls and connects them, but does nothing that depends on Wybor: ChooseKonto()
// sets that flag only after construction. What differs between list and chooser is settled in
// FormShow().
TfrmBrowsePlanKont::TfrmBrowsePlanKont(QWidget* parent) : listkit::TListWindowBase(parent)
{
    setObjectName(QStringLiteral("frmBrowsePlanKont"));
    setWindowTitle(QStringLiteral("Dokumenty - [ Przegląd i edycja planu kont ]"));
    setKeyPreview(true);
    dseMain = new widgets::DataSourceComponent(this, QStringLiteral("dseMain"));

    // ---- actions -------------------------------------------------------------------------
    pumFunkcje = new QMenu(this);
    pumFunkcje->setObjectName(QStringLiteral("pumFunkcje"));
    listkit::ActionTable& acts = makeActions(pumFunkcje, Qt::WidgetWithChildrenShortcut);
    acnWybierz =
        acts.add({.name = "acnWybierz", .caption = QStringLiteral("Wy&bierz"), .run = [this] { Wybierz(); }});
    acnEdytuj = acts.add({.name = "acnEdytuj",
                          .caption = QStringLiteral("&Edytuj"),
                          .shortcut = QKeySequence(Qt::Key_F2),
                          .run = [this] { Edytuj(false); }});
    acnNowy = acts.add({.name = "acnNowy",
                        .caption = QStringLiteral("&Nowy"),
                        .shortcut = QKeySequence(Qt::Key_Insert),
                        .run = [this] { Edytuj(true); }});
    acnUsun = acts.add({.name = "acnUsun",
                        .caption = QStringLiteral("&Usuń"),
                        .shortcut = QKeySequence(Qt::Key_Delete),
                        .run = [this] { Usun(); }});
    acnZamknij = acts.add({.name = "acnZamknij",
                           .caption = QStringLiteral("&Zamknij"),
                           .run =
                               [this] {
                                   // The chooser runs modally, so it ends through its modal
                                   // result; the list window closes like any other MDI child.
                                   if (Wybor)
                                       setModalResult(mrCancel);
                                   else
                                       close();
                               },
                           .inMenu = false});
    acnZKartoteki =
        acts.add({.name = "acnZKartoteki", .caption = QStringLiteral("Z ka&rtoteki"), .run = [this] {
                      ZKartoteki();
                  }});
    acnPrzenies = acts.add(
        {.name = "acnPrzenies", .caption = QStringLiteral("&Przenieś"), .run = [this] { Przenies(); }});
    acnDoKart = acts.add(
        {.name = "acnDoKart", .caption = QStringLiteral("&Do kart."), .run = [this] { DoKartoteki(); }});
    acnEksportXml = acts.add({.name = "acnEksportXml",
                              .caption = QStringLiteral("Eksport do pliku XML - ZOMU VANTA"),
                              .run = [this] { EksportXml(); },
                              .inMenu = false});
    // Odłącz and Wyłącz "VAT" are in no menu: the user never sees them, only their keys work.
    miOdlacz = acts.add({.name = "miOdlacz",
                         .caption = QStringLiteral("Odłącz kartotekę"),
                         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_O),
                         .run = [this] { Odlacz(); },
                         .inMenu = false});
    miWylaczVat = acts.add({.name = "miWylaczVat",
                            .caption = QStringLiteral("Wyłącz \"VAT\""),
                            .shortcut = QKeySequence(Qt::CTRL | Qt::Key_V),
                            .run = [this] { WylaczVat(); },
                            .inMenu = false});

    // ---- tool buttons ------------------------------------------------------------------
    listkit::GridTools& tools = buildGridTools(
        {{Tool::MarkCurrent, sbnZaznacz, nullptr,
          QStringLiteral("Zaznaczanie / odznaczanie bieżącej pozycji")},
         {Tool::UnmarkAll, sbnOdznaczAll, "sbnOdznaczAll"},
         {Tool::MarkAll, sbnZaznaczAll, "sbnZaznaczAll"},
         {Tool::Export, sbnEksport, nullptr, QStringLiteral("Eksport do zbioru tekstowego (Ctrl+E)")},
         {Tool::Print, sbnDruk, "sbnDruk"},
         {Tool::Filter, sbnFiltr, nullptr, {}, QStyle::SP_FileDialogDetailedView},
         {Tool::Search, gsSzukaj, "gsSzukaj", {}, QStyle::SP_FileDialogContentsView},
         {Tool::Columns, gcKolumny, "gcKolumny", {}, QStyle::SP_FileDialogListView},
         {Tool::Help, sbnPomoc, nullptr, {}, QStyle::SP_MessageBoxQuestion}},
        {.exportFile =
             [this] {
                 db::Dataset* ds = dbgPlanKont->dataset();
                 if (!ds) return;
                 try {
                     ExportGridColumnsToText(*ds, dbgPlanKont->columns(), QStringLiteral("PlanKont.txt"),
                                             this);
                 } catch (const std::exception& e) {
                     ShowError(QString::fromStdString(e.what()));
                 }
             },
         .filter = [this] { Filtruj(); },
         .print = [this] { Drukuj(); },
         .help = [] { ShowProgramHelp(); }});
    // The tree shows the marks too.
    for (QToolButton* b : {sbnZaznacz, sbnZaznaczAll, sbnOdznaczAll})
        connect(b, &QToolButton::clicked, this, [this] { tvPlanKont->viewport()->update(); });
    sbnEksportXml = speedButton(this, "sbnEksportXml", acnEksportXml->text(), QStyle::SP_ArrowRight);
    // The button goes through the action, so both run the same code; EnableActions() keeps their
    // enabled states equal.
    connect(sbnEksportXml, &QToolButton::clicked, acnEksportXml, &QAction::trigger);

    // ---- the list ---------------------------------------------------------------------------
    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    tsLista = new QWidget(pcMain);
    tsLista->setObjectName(QStringLiteral("tsLista"));
    tsDrzewo = new QWidget(pcMain);
    tsDrzewo->setObjectName(QStringLiteral("tsDrzewo"));
    pcMain->addTab(tsLista, QStringLiteral("Lista"));
    pcMain->addTab(tsDrzewo, QStringLiteral("Drzewo"));

    dbgPlanKont = new TDBGridSel(tsLista);
    dbgPlanKont->setObjectName(QStringLiteral("dbgPlanKont"));
    dbgPlanKont->setDataSource(dseMain);
    dbgPlanKont->setColumns({{QStringLiteral("NUMER"), QStringLiteral("NUMER"), 110},
                             {QStringLiteral("NAZWA"), QStringLiteral("NAZWA"), 260},
                             {QStringLiteral("WALUTA"), QStringLiteral("WAL"), 40},
                             {QStringLiteral("RODZAJ"), QStringLiteral("R"), 25},
                             {QStringLiteral("TYP"), QStringLiteral("T"), 25},
                             {QStringLiteral("ZABLOKOWANE"), QStringLiteral("B"), 25},
                             {QStringLiteral("VAT"), QStringLiteral("V"), 25}});
    // Marks are kept by account ID, not by row, so they stay with their accounts when the list is
    // sorted or filtered.
    dbgPlanKont->Selecting().setField(QStringLiteral("ID"));
    dbgPlanKont->Selecting().setActive(true);
    dbgPlanKont->Sorting().setValidFields(QStringLiteral("NUMER"));
    dbgPlanKont->Sorting().setActive(true);
    dbgPlanKont->onCellColors = [this](int row, int, bool current, TDBGridSel::CellColors& colors) {
        db::Dataset* ds = dbgPlanKont->dataset();
        if (!ds || row < 0 || row >= ds->visibleRowCount()) return;
        const db::Field* parent = ds->findField(QStringLiteral("IDPARENT"));
        const db::Field* rodzaj = ds->findField(QStringLiteral("RODZAJ"));
        const bool synthetic = parent && ds->valueAt(row, parent->index()).toInt() == -1;
        const QString r = rodzaj ? ds->valueAt(row, rodzaj->index()).toString() : QString();
        // The current row keeps its own text colour, so the kind colours apply only to the other
        // rows. Bold for a synthetic account is independent of this and of the colour setting.
        const bool coloured = Kolory && !current && (r == QLatin1String("W") || r == QLatin1String("R"));
        if (!synthetic && !coloured) return;
        // The cell may already carry custom colours on entry. They are kept then and only style or
        // text colour is added; otherwise the palette's values are filled in first, so that no
        // part is left unset.
        if (!colors.custom) {
            colors.custom = true;
            colors.background = dbgPlanKont->palette().color(QPalette::Base);
            colors.foreground = dbgPlanKont->palette().color(QPalette::Text);
            colors.style = 0;
        }
        if (synthetic) colors.style |= fsBold;
        if (coloured) colors.foreground = r == QLatin1String("W") ? kWynikowe : kRozrachunkowe;
    };
    auto* listLayout = new QVBoxLayout(tsLista);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(dbgPlanKont);

    // ---- the tree ---------------------------------------------------------------------------
    tvPlanKont = new QTreeView(tsDrzewo);
    tvPlanKont->setObjectName(QStringLiteral("tvPlanKont"));
    tvPlanKont->setUniformRowHeights(true);
    tvPlanKont->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvPlanKont->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvPlanKont->installEventFilter(this);
    auto* treeLayout = new QVBoxLayout(tsDrzewo);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->addWidget(tvPlanKont);
    treeModel_ = std::make_unique<PlanKontTreeModel>(*this);
    connect(pcMain, &QTabWidget::currentChanged, this, [this](int page) {
        // Page 1 is the tree; a switch back to the list needs nothing, because both pages follow
        // the same table.
        if (page != 1) return;
        if (!treeBound_) {
            // Set before BuildDrzewo(), which returns at once while the flag is false. Until the
            // first visit to this page the model is not attached and the tree is not built.
            treeBound_ = true;
            tvPlanKont->setModel(treeModel_.get());
            tvPlanKont->header()->resizeSection(0, 150);
            tvPlanKont->header()->resizeSection(1, 260);
            // The selection model exists only after setModel(), so the connection is made here and
            // not in the constructor's main run.
            connect(tvPlanKont->selectionModel(), &QItemSelectionModel::currentChanged, this,
                    [this](const QModelIndex& current) {
                        // Moving the table from the tree reports a data change, which would set
                        // the tree's selection again. syncing_ breaks that circle in both
                        // directions.
                        if (syncing_ || !table()) return;
                        const int node = static_cast<PlanKontTreeModel*>(treeModel_.get())->nodeOf(current);
                        if (node < 0) return;
                        syncing_ = true;
                        table()->locate(QStringLiteral("ID"), Drzewo.node(node).id);
                        syncing_ = false;
                    });
            BuildDrzewo();
        }
        SyncDrzewo();
        tvPlanKont->setFocus();
    });
    // Does the same as the matching action: choose in the chooser, edit in the list window.
    connect(tvPlanKont, &QTreeView::doubleClicked, this,
            [this] { (Wybor ? acnWybierz : acnEdytuj)->trigger(); });

    // ---- the current account ----------------------------------------------------------------
    auto* pnlDane = new QWidget(this);
    pnlDane->setObjectName(QStringLiteral("pnlDaneKonta"));
    lblDaneKonta = new QLabel(QStringLiteral("DANE KONTA"), pnlDane);
    lblDaneKonta->setObjectName(QStringLiteral("lblDaneKonta"));
    lblDaneKonta->setAlignment(Qt::AlignCenter);
    QFont bold = lblDaneKonta->font();
    bold.setBold(true);
    lblDaneKonta->setFont(bold);
    // A label has no double-click signal, so the double click is caught in eventFilter().
    lblDaneKonta->installEventFilter(this);
    lblNumer = valueLabel(pnlDane, "lblNumer");
    lblNazwa = valueLabel(pnlDane, "lblNazwa");
    lblNazwa->setWordWrap(true);
    lblRodzaj = valueLabel(pnlDane, "lblRodzaj");
    lblTyp = valueLabel(pnlDane, "lblTyp");
    lblWaluta = valueLabel(pnlDane, "lblWaluta");
    lblKartoteka = valueLabel(pnlDane, "lblKartoteka");
    cbxZablokowane = new QCheckBox(QStringLiteral("Blokada bezpośredniego księgowania na koncie"), pnlDane);
    cbxZablokowane->setObjectName(QStringLiteral("cbxZablokowane"));
    cbxVat = new QCheckBox(QStringLiteral("Księgowane kwoty netto zakupów lub sprzedaży VAT"), pnlDane);
    cbxVat->setObjectName(QStringLiteral("cbxVat"));
    for (QCheckBox* c : {cbxZablokowane, cbxVat}) {
        // The two boxes only show the account's state. Taking away mouse and focus keeps them from
        // being changed without greying them out.
        c->setAttribute(Qt::WA_TransparentForMouseEvents);
        c->setFocusPolicy(Qt::NoFocus);
    }
    auto* dane = new QFormLayout;
    dane->addRow(QStringLiteral("Numer konta  :"), lblNumer);
    dane->addRow(QStringLiteral("Nazwa konta :"), lblNazwa);
    dane->addRow(QStringLiteral("Rodzaj konta :"), lblRodzaj);
    dane->addRow(QStringLiteral("Typ konta :"), lblTyp);
    dane->addRow(QStringLiteral("Waluta konta :"), lblWaluta);
    dane->addRow(QStringLiteral("Kartoteka :"), lblKartoteka);
    auto* daneLayout = new QVBoxLayout(pnlDane);
    daneLayout->addWidget(lblDaneKonta);
    daneLayout->addLayout(dane);
    daneLayout->addWidget(new QLabel(QStringLiteral("Właściwości :"), pnlDane));
    daneLayout->addWidget(cbxZablokowane);
    daneLayout->addWidget(cbxVat);
    daneLayout->addStretch();
    pnlDane->setFixedWidth(280);

    // ---- buttons --------------------------------------------------------------------------
    btnWybierz = actionButton(this, "btnWybierz", acnWybierz);
    btnEdytuj = actionButton(this, "btnEdytuj", acnEdytuj);
    btnNowy = actionButton(this, "btnNowy", acnNowy);
    btnUsun = actionButton(this, "btnUsun", acnUsun);
    btnZamknij = actionButton(this, "btnZamknij", acnZamknij);
    btnZKartoteki = actionButton(this, "btnZKartoteki", acnZKartoteki);
    btnPrzenies = actionButton(this, "btnPrzenies", acnPrzenies);
    btnDoKart = actionButton(this, "btnDoKart", acnDoKart);
    dbgPlanKont->ButtonMDI = btnEdytuj;
    dbgPlanKont->ButtonModal = btnWybierz;

    setToolsGrid(dbgPlanKont);
    gsSzukaj->setHelpContext(HelpContext);
    gcKolumny->setHelpContext(HelpContext);

    // ---- menus ------------------------------------------------------------------------------
    pumFunkcje->addSeparator();
    // A copy of the search tool's row with its own run function, because the tree page has no use
    // for the grid's search button.
    listkit::ActionRow szukaj = toolRow(Tool::Search);
    szukaj.run = [this] {
        if (pcMain->currentIndex() == 1) {
            // The tree's own keyboard search is always on; the toggle only lets a row selection go.
            tvPlanKont->setFocus();
            return;
        }
        gsSzukaj->Click();
    };
    acts.add({szukaj, toolRow(Tool::Help), toolRow(Tool::Columns), tools.clickRow(Tool::Export),
              tools.clickRow(Tool::Filter), tools.clickRow(Tool::Print)});
    dbgPlanKont->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dbgPlanKont, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pumFunkcje->popup(dbgPlanKont->viewport()->mapToGlobal(at)); });

    pumNaprawa = new QMenu(this);
    pumNaprawa->setObjectName(QStringLiteral("pumNaprawa"));
    const struct
    {
        const char* name;
        const char* caption;
        TNaprawaPlanKont item;
    } naprawy[] = {{"miTypDuze", "Typ na duże litery", TNaprawaPlanKont::TypDuze},
                   {"miRodzajDuze", "Rodzaj na duże litery", TNaprawaPlanKont::RodzajDuze},
                   {"miBlokadaVat", "Blokada i Vat F->N", TNaprawaPlanKont::BlokadaVat},
                   {"miIdParent", "Wpisz IDPARENT", TNaprawaPlanKont::IdParent},
                   {"miWalutaPLN", "Waluta PLN", TNaprawaPlanKont::WalutaPLN},
                   {"miPoziom", "Poziom konta", TNaprawaPlanKont::Poziom}};
    for (const auto& n : naprawy) {
        QAction* a = pumNaprawa->addAction(QString::fromUtf8(n.caption));
        a->setObjectName(QLatin1String(n.name));
        // Stored as a plain number for Naprawa(), which turns it back into the enumeration value.
        const int item = int(n.item);
        connect(a, &QAction::triggered, this, [this, item] { Naprawa(item); });
    }

    // ---- layout ---------------------------------------------------------------------------
    auto* bar = new QHBoxLayout;
    for (QWidget* w : gridTools())
        bar->addWidget(w);
    bar->addWidget(sbnEksportXml);
    bar->addStretch();
    auto* left = new QVBoxLayout;
    left->addLayout(bar);
    left->addWidget(pcMain, 1);
    auto* body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addWidget(pnlDane);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnWybierz, btnEdytuj, btnNowy, btnUsun, btnZKartoteki, btnPrzenies, btnDoKart})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btnZamknij);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    // Only the stored properties are listed here. The section and the user they belong to are set
    // on the first show, once Wybor is known.
    apsPlanKont = new TAutoPropertiesStore(this);
    apsPlanKont->setObjectName(QStringLiteral("apsPlanKont"));
    apsPlanKont->items().Add(dbgPlanKont, {QStringLiteral("Columns")});
    apsPlanKont->items().Add(pnlDane, {QStringLiteral("Width")});

    dseMain->onDataChange = [this](db::DataSource&, db::Field* field) {
        // A call that names a field concerns that single value; the panel, the actions and the
        // tree are updated only for calls without one.
        if (field) return;
        ShowDaneKonta();
        EnableActions();
        if (!syncing_) SyncDrzewo();
    };

    onShow = [this] { FormShow(); };
    onKeyDown = [this](int& key, Qt::KeyboardModifiers modifiers) { KeyDown(key, modifiers); };
    // While an operation runs the window refuses to close, since the operation still uses its
    // table and controls.
    onCloseQuery = [this] { return !Busy; };
    onClose = [this](widgets::CloseAction& action) {
        // Runs before the close is completed, so the filter is taken off while the window still
        // has its table.
        FormHide();
        CloseMdiChild(action, frmBrowsePlanKont);
    };
    resize(DefaultMdiChildWidth, DefaultMdiChildHeight);
}

TfrmBrowsePlanKont::~TfrmBrowsePlanKont()
{
    // The model is a member and is destroyed before the child widgets are. Detaching it first
    // keeps the view from reaching a deleted model.
    if (treeBound_) tvPlanKont->setModel(nullptr);
}

db::Table* TfrmBrowsePlanKont::table() const
{
    // Null when no dataset is attached or when it is not a table, so callers test the result
    // before they use it.
    return dynamic_cast<db::Table*>(dseMain->dataSet());
}

TBitSelect* TfrmBrowsePlanKont::Marks() const
{
    return dbgPlanKont->Selecting().bitSelect();
}

int TfrmBrowsePlanKont::CurrentId() const
{
    db::Table* t = table();
    // No table, a closed one and an empty one all give 0, which the rest of the window reads as
    // "no account".
    if (!t || !t->isActive() || t->isEmpty()) return 0;
    return int(t->fieldByName(QStringLiteral("ID")).asInt());
}

QString TfrmBrowsePlanKont::CurrentNumer() const
{
    db::Table* t = table();
    if (!t || !t->isActive() || t->isEmpty()) return QString();
    return t->fieldByName(QStringLiteral("NUMER")).asString();
}

// ---- showing and hiding -----------------------------------------------------------------------

void TfrmBrowsePlanKont::FormShow()
{
    // Done once per window and not in the constructor, because it depends on Wybor. Later shows
    // keep the mark set and the property store.
    if (firstShow_) {
        firstShow_ = false;
        // List and chooser have separate mark sets held outside the window, so marks made in one
        // do not appear in the other.
        if (DMW) dbgPlanKont->Selecting().setBitSelect(Wybor ? &DMW->bstDLGPlanKont : &DMW->bstPlanKont);
        apsPlanKont->setIniSection(Wybor ? QStringLiteral("PLANKONTDLG") : QStringLiteral("PLANKONT"));
        if (ZoUser && ZoFirm) {
            SetupPropertiesStore(*apsPlanKont, QStringLiteral("1"), false, ZoUser->Identifier(),
                                 ZoFirm->Numer, CurrentRok.Rok.toInt());
            apsPlanKont->HookOwnerEvents();
        }
        acnWybierz->setVisible(Wybor);
    }
    QString kolory;
    ReadUserData(QStringLiteral("KOLORYKONT"), kolory);
    // Colours are on only when the stored setting is exactly "T"; a missing setting leaves them
    // off.
    Kolory = kolory == QLatin1String("T");

    TBitSelect* grupa = DMW ? (Wybor ? &DMW->bstFiltrKontGrupaDLG : &DMW->bstFiltrKontGrupa) : nullptr;
    TFltPlanKont filtr;
    // If no filter comes back, the one the window already holds stays in force.
    if (ShowFiltrPlanKont(filtr, false, Wybor, grupa)) Filtr = filtr;

    QString filtrujDekr, filtruj;
    ReadUserData(QStringLiteral("FILTRUJKONTADEKR"), filtrujDekr);
    ReadUserData(QStringLiteral("FILTRUJKONTA"), filtruj);
    // Narrowing to the start number needs a start number and one of two settings: the general one,
    // or the one that counts only when the chooser was opened with ZDekretu. With "201", ZDekretu
    // true and FILTRUJKONTADEKR "T" it applies even if FILTRUJKONTA is not "T".
    FiltrStartowy = !StartNumer.isEmpty() &&
                    ((ZDekretu && filtrujDekr == QLatin1String("T")) || filtruj == QLatin1String("T"));
    if (FiltrStartowy) {
        // The user's filter is kept aside and put back in FormHide(), so the narrowing lasts for
        // this show only.
        FiltrKopia = Filtr;
        // "201" becomes "201*".
        const QString maska = StartNumer + QLatin1Char('*');
        // An inactive filter may still hold old conditions, which would take effect once it is
        // switched on, so a blank one is used. An active filter keeps its conditions and only has
        // its mask replaced.
        if (!Filtr.Aktywny) {
            Filtr = TFltPlanKont();
            Filtr.Wybor = Wybor;
            Filtr.Aktywny = true;
        }
        Filtr.Maska = maska;
    }
    ApplyFilter();
    EnableActions();
    // Comes after ApplyFilter(), which places the table on a row of its own choice and would undo
    // the positioning.
    if (!StartNumer.isEmpty()) PositionOnPrefix(StartNumer);
    // Used up here, so that showing the window again does not repeat the narrowing.
    StartNumer.clear();
    (pcMain->currentIndex() == 1 ? static_cast<QWidget*>(tvPlanKont) : dbgPlanKont)->setFocus();
    // Clears the flag on each show; were it left set, onCloseQuery would keep the window from
    // closing.
    Busy = false;
}

void TfrmBrowsePlanKont::FormHide()
{
    if (FiltrStartowy) {
        Filtr = FiltrKopia;
        FiltrStartowy = false;
    }
    // The table is shared with other windows: its filter lives while this window shows.
    if (db::Table* t = table(); t && t->isActive()) {
        // A database error here is swallowed on purpose of closing: the window still goes away
        // even if the filter could not be taken off or the account not found.
        try {
            // Read before the filter goes, because switching it off may move the current row.
            const int id = CurrentId();
            t->setFiltered(false);
            // The chosen account stays the current row for the chooser's caller.
            if (id != 0) t->locate(QStringLiteral("ID"), id);
        } catch (const db::Error&) {
        }
    }
}

// Publishes Filtr to the data module, filters the table again and finds the account the user was
// on. Everything derived from the visible rows, the tree included, is then built anew.
void TfrmBrowsePlanKont::ApplyFilter()
{
    db::Table* t = table();
    if (!DM || !t || !t->isActive()) return;
    widgets::WaitCursor hourglass;
    // ID and number are taken before filtering, while the old current row is still there.
    const int id = CurrentId();
    const QString numer = CurrentNumer();
    // The part before the first dash: "201-15-3" gives "201", and a number without a dash gives
    // itself.
    const QString first = numer.section(QLatin1Char('-'), 0, 0);
    (Wybor ? DM->fltDLGPlanKont : DM->fltPlanKont) = Filtr;
    {
        // Keeps the grid and the panel from following each step of the filtering and the search;
        // the block ends before the tree and the panel are updated.
        db::ControlsDisabled quiet(*t);
        t->setFiltered(Filtr.Aktywny);
        // Needed besides setFiltered(): if the table was already filtered, the flag does not
        // change, yet the conditions behind it may have.
        t->refilter();
        // If the account was filtered out, the row goes to the account numbered by its first part.
        // From "201-15-3" that is "201", if the filter lets it through.
        if (id == 0 || !t->locate(QStringLiteral("ID"), id)) {
            if (!first.isEmpty()) t->locate(QStringLiteral("NUMER"), first);
        }
    }
    sbnFiltr->setActive(Filtr.Aktywny);
    BuildDrzewo();
    ShowDaneKonta();
}

void TfrmBrowsePlanKont::EnableActions()
{
    db::Table* t = table();
    const bool any = t && t->isActive() && !t->isEmpty();
    for (QAction* a : {acnWybierz, acnEdytuj, acnUsun, acnZKartoteki, acnPrzenies, miOdlacz, miWylaczVat})
        a->setEnabled(any);
    // Overrides the value from the loop: choosing makes sense only in the chooser. The other
    // actions of the loop need just a current account, while adding one needs only an open table.
    acnWybierz->setEnabled(any && Wybor);
    acnNowy->setEnabled(t && t->isActive());
    acnDoKart->setEnabled(any);
    // The export also depends on its service slot being filled; when the slot is empty, the action
    // and its button stay disabled.
    acnEksportXml->setEnabled(any && bool(services::exchange().exportPlanKont));
    sbnEksportXml->setEnabled(acnEksportXml->isEnabled());
    sbnDruk->setEnabled(t && t->isActive());
}

// Called after operations that may have changed accounts, also after failed ones. If reading again
// fails, the error is shown and the views are still rebuilt from what the table holds.
void TfrmBrowsePlanKont::RefreshView()
{
    db::Table* t = table();
    if (!t || !t->isActive()) return;
    try {
        t->refresh();
    } catch (const db::Error& e) {
        ShowError(e.message());
    }
    BuildDrzewo();
    ShowDaneKonta();
    EnableActions();
    dbgPlanKont->viewport()->update();
}

void TfrmBrowsePlanKont::ShowDaneKonta()
{
    db::Table* t = table();
    const bool any = t && t->isActive() && !t->isEmpty();
    // Without a current account each text is empty, which clears the labels and, since an empty
    // text is not "T", both check boxes.
    const auto text = [t, any](const char* name) {
        return any ? t->fieldByName(QLatin1String(name)).displayText() : QString();
    };
    lblNumer->setText(text("NUMER"));
    lblNazwa->setText(text("NAZWA"));
    lblRodzaj->setText(text("RodzajNew"));
    lblTyp->setText(text("TypNew"));
    lblWaluta->setText(text("WALUTA"));
    lblKartoteka->setText(text("KARTOTEKA"));
    cbxZablokowane->setChecked(text("ZABLOKOWANE") == QLatin1String("T"));
    cbxVat->setChecked(text("VAT") == QLatin1String("T"));
}

void TfrmBrowsePlanKont::BuildDrzewo()
{
    // Before the first visit to the tree page there is no attached model, so there is nothing to
    // rebuild.
    if (!treeBound_) return;
    db::Table* t = table();
    static_cast<PlanKontTreeModel*>(treeModel_.get())->reset([this, t] {
        if (t && t->isActive())
            Drzewo.build(*t);
        else
            Drzewo.clear();
    });
    // The model reset drops the tree's current row, so it is set again from the table.
    SyncDrzewo();
}

// Moves the tree to the table's current account. The opposite direction is the selection handler
// in the constructor; syncing_ is set in both, so neither answers the other.
void TfrmBrowsePlanKont::SyncDrzewo()
{
    if (!treeBound_ || syncing_) return;
    auto* model = static_cast<PlanKontTreeModel*>(treeModel_.get());
    const QModelIndex index = model->indexOfNode(Drzewo.indexOfId(CurrentId()));
    // With no current account, or one the tree does not hold, the tree's selection is left alone.
    if (!index.isValid()) return;
    syncing_ = true;
    tvPlanKont->setCurrentIndex(index);
    tvPlanKont->scrollTo(index);
    syncing_ = false;
}

bool TfrmBrowsePlanKont::PositionOnPrefix(const QString& Start)
{
    db::Table* t = table();
    if (!t) return false;
    const bool found = LocateKontoPrefix(*t, Start);
    // Called directly, so the tree follows the table without waiting for a data change; the result
    // still tells whether a matching account was found.
    SyncDrzewo();
    return found;
}

// ---- keys --------------------------------------------------------------------------------

bool TfrmBrowsePlanKont::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblDaneKonta && event->type() == QEvent::MouseButtonDblClick) {
        DaneKontaDoubleClick();
        return true;
    }
    return widgets::Form::eventFilter(watched, event);
}

void TfrmBrowsePlanKont::KeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // Collects what is typed for DaneKontaDoubleClick(). Qt's codes for keys without a character,
    // such as Escape or the arrows, lie above 0xFFFF and are left out.
    if (Key > 0 && Key < 0x10000) KeyBuffer += QChar(Key);
    if (Shift & Qt::ControlModifier) KeyBuffer.clear();
    // The keys of the two unseen items, where their shortcuts do not reach (a control of the window took
    // them).
    if ((Shift & Qt::ControlModifier) && (Key == Qt::Key_O || Key == Qt::Key_V)) {
        QAction* item = Key == Qt::Key_O ? miOdlacz : miWylaczVat;
        // Zero marks the key as used, also when the item is disabled, so no other handler acts on
        // it.
        Key = 0;
        if (item->isEnabled()) item->trigger();
        return;
    }
    const bool inList = dbgPlanKont->hasFocus() || tvPlanKont->hasFocus();
    if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && inList) {
        // Enter chooses in the chooser. In the list window plain Enter opens the function menu in
        // the middle of the primary screen; with Shift, Ctrl or Alt it does nothing, but the key
        // is still taken.
        if (Wybor) {
            acnWybierz->trigger();
        } else if (!(Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
            const QScreen* screen = QGuiApplication::primaryScreen();
            pumFunkcje->popup(screen ? screen->geometry().center() : QPoint());
        }
        Key = 0;
        return;
    }
    // The tree moves with its own arrows.
    if ((Key == Qt::Key_Up || Key == Qt::Key_Down) && tvPlanKont->hasFocus()) return;
    // Reached only by keys not handled above, so Enter in the list or the tree never arrives here
    // as a dialog key.
    HandleDialogKeys(this, Key, Shift, leftControl_);
}

void TfrmBrowsePlanKont::DaneKontaDoubleClick()
{
    const QString code = RepairMenuCode();
    // The main window's buffer has to equal the code, whereas this window's buffer only has to end
    // with it, since it gathers keys from all its typing. Case does not matter for either,
    // provided the code is in upper case.
    const bool typed =
        (frmMainQZ && frmMainQZ->KeyBuffer.toUpper() == code) || KeyBuffer.toUpper().endsWith(code);
    if (!typed) return;
    // Both buffers are emptied, so the code has to be typed again for the next opening, even if
    // the right turns out to be missing.
    KeyBuffer.clear();
    if (frmMainQZ) frmMainQZ->KeyBuffer.clear();
    // The repairs change accounts: the right to edit them opens the menu.
    if (!hasRight(Right::EditAccount)) return;
    pumNaprawa->popup(QPoint(100, 100));
}

// ---- actions ---------------------------------------------------------------------------------

void TfrmBrowsePlanKont::Wybierz()
{
    // Without a current account the window stays open, so a confirmed choice has an account behind
    // it.
    if (Wybor && CurrentId() != 0) setModalResult(mrOk);
}

void TfrmBrowsePlanKont::Edytuj(bool New)
{
    // Guards against a second operation starting while one is running: entered() is tested before
    // anything is done. The operations below follow the same pattern.
    BusyScope busy(Busy);
    db::Table* t = table();
    if (!busy.entered() || !t) return;
    // Adding and editing need different rights, so the check depends on New.
    if (!hasRight(New ? Right::AddAccount : Right::EditAccount)) return;
    try {
        ShowEditPlanKont(New, *t);
    } catch (const db::Error& e) {
        ShowError(e.message());
    }
    // Runs after an error too, since part of the work may already be stored.
    RefreshView();
}

void TfrmBrowsePlanKont::Usun()
{
    BusyScope busy(Busy);
    db::Table* t = table();
    if (!busy.entered() || !t || !DM || CurrentId() == 0) return;
    if (!hasRight(Right::DeleteAccount)) return;
    const QString numer = CurrentNumer();
    int before = 0;
    // Remembers the account above, to return to it after the deletion. recNo() counts from 1 and
    // valueAt() from 0: on record 5 the one above is record 4, at position 5 - 2 = 3. On the first
    // record before stays 0.
    if (t->recNo() > 1) {
        const db::Field& id = t->fieldByName(QStringLiteral("ID"));
        before = t->valueAt(t->recNo() - 2, id.index()).toInt();
    }
    TProgressBox box;
    bool deleted = false;
    try {
        deleted = DeletePlanKonto(DM->dbFirmRok, numer, boxProgress(box, QStringLiteral("Usuwanie kont")));
    } catch (const db::Error& e) {
        ShowError(e.message());
    }
    // A refused or failed deletion leaves the position and the marks as they are.
    if (!deleted) return;
    // The deletion worked on the database and not through this table, so the table is read again
    // before a row is looked up in it.
    RefreshView();
    // If there was no account above, or it cannot be found any more, the list goes to its first
    // row.
    if (before == 0 || !t->locate(QStringLiteral("ID"), before)) t->first();
    // Marks are kept by ID and might still name accounts that are gone; the refresh after this
    // shows the list without them.
    if (Marks()) Marks()->SetAll(false);
    RefreshView();
}

void TfrmBrowsePlanKont::ZKartoteki()
{
    BusyScope busy(Busy);
    db::Table* t = table();
    if (!busy.entered() || !t || CurrentId() == 0) return;
    if (!hasRight(Right::AddAccount)) return;
    int kind = 0, innaKartId = 0;
    // Fills kind and innaKartId, which the next call needs, so the check cannot be skipped.
    if (!CanAddKartoteka(*t, kind, innaKartId)) return; // it has said why
    QStringList messages;
    AddKartotekaKonta(messages, *t, nullptr, true, innaKartId, kind);
    // Entries that could not be added do not stop the others; they are gathered and shown together
    // at the end.
    if (!messages.isEmpty()) {
        TZoInfoWindow info;
        info.setCaption(QStringLiteral("Informacja"));
        info.setText(QStringLiteral("Niektóre pozycje nie mogą być przypisane do planu kont."));
        info.setInfo(messages);
        info.Execute();
    }
    RefreshView();
}

void TfrmBrowsePlanKont::Przenies()
{
    BusyScope busy(Busy);
    const int id = CurrentId();
    if (!busy.entered() || !DM || id == 0) return;
    TProgressBox box;
    try {
        // A refusal or failure is shown by the move itself; the view is read again either way.
        static_cast<void>(PrzeniesDoAnalityki(
            DM->dbFirmRok, DM->tblFirmNumery, id, AskAnalityka,
            boxProgress(box, QStringLiteral("Przenoszenie dekretów, rozrachunków i BO"))));
    } catch (const db::Error& e) {
        ShowError(e.message());
    }
    RefreshView();
}

void TfrmBrowsePlanKont::DoKartoteki()
{
    BusyScope busy(Busy);
    db::Table* t = table();
    if (!busy.entered() || !t || CurrentId() == 0) return;
    // Takes ID and number as they are now; the view is read again afterwards, since the links may
    // have changed.
    ShowPowiazania(CurrentId(), CurrentNumer());
    RefreshView();
}

void TfrmBrowsePlanKont::Filtruj()
{
    BusyScope busy(Busy);
    if (!busy.entered()) return;
    TBitSelect* grupa = DMW ? (Wybor ? &DMW->bstFiltrKontGrupaDLG : &DMW->bstFiltrKontGrupa) : nullptr;
    TFltPlanKont filtr;
    // Leaving the filter dialog without confirming keeps the current filter, including one made
    // from a start number.
    if (!ShowFiltrPlanKont(filtr, true, Wybor, grupa)) return;
    Filtr = filtr;
    // A filter of the user's own replaces the start number's.
    FiltrStartowy = false;
    ApplyFilter();
    EnableActions();
}

void TfrmBrowsePlanKont::Drukuj()
{
    BusyScope busy(Busy);
    db::Table* t = table();
    if (!busy.entered() || !t || !t->isActive()) return;
    // The printout is titled as a selection only if the table really filters and the window's
    // filter is active.
    PrintPlanKont(t->isFiltered() && Filtr.Aktywny, *t);
    ShowDaneKonta();
}

void TfrmBrowsePlanKont::EksportXml()
{
    BusyScope busy(Busy);
    db::Table* t = table();
    const auto& exportXml = services::exchange().exportPlanKont;
    // Tested again although EnableActions() disables the action, because calling an empty function
    // object would throw.
    if (!busy.entered() || !t || !exportXml) return;
    QString ids;
    // ids holds the marked accounts; with no mark set attached it stays empty and is passed on
    // that way.
    if (TBitSelect* marks = Marks()) marks->SelectedText(ids);
    try {
        // The export gets the window's own table, so the user's row is restored when this block
        // ends, also after an exception.
        db::KeepPosition keep(*t);
        exportXml(*t, ids);
    } catch (const std::exception& e) {
        ShowError(QString::fromStdString(e.what()));
    }
    // The marks are dropped whether or not the export succeeded.
    if (TBitSelect* marks = Marks()) marks->SetAll(false);
    dbgPlanKont->viewport()->update();
}

void TfrmBrowsePlanKont::Odlacz()
{
    // The number is read before the question is asked, so the answer applies to the account that
    // was current at the key press.
    const QString numer = CurrentNumer();
    if (numer.isEmpty() || !DM) return;
    if (AskYesNo(QStringLiteral(
            "Czy na pewno odłączyć wskazane konto i wszystkie podrzędne od kartoteki?")) != mrYes)
        return;
    try {
        OdlaczKartoteke(DM->dbFirmRok, numer);
    } catch (const db::Error& e) {
        ShowError(e.message());
    }
    RefreshView();
}

void TfrmBrowsePlanKont::WylaczVat()
{
    db::Table* t = table();
    if (!t || !DM || CurrentId() == 0) return;
    // Only accounts of kind R are handled; for others the key does nothing and shows no message.
    if (t->fieldByName(QStringLiteral("RODZAJ")).asString() != QLatin1String("R")) return;
    if (AskYesNo(QStringLiteral("Czy na pewno wskazane konto nie służy do księgowania kwot netto VAT?")) !=
        mrYes)
        return;
    try {
        WylaczVatRozrachunkowe(DM->dbFirmRok, CurrentId());
    } catch (const db::Error& e) {
        ShowError(e.message());
    }
    RefreshView();
}

void TfrmBrowsePlanKont::Naprawa(int Item)
{
    BusyScope busy(Busy);
    db::Table* t = table();
    if (!busy.entered() || !t || !t->isActive()) return;
    TProgressBox box;
    try {
        // The number comes from the menu built in the constructor, which holds only valid values
        // of the enumeration.
        NaprawPlanKont(*t, TNaprawaPlanKont(Item), boxProgress(box, QStringLiteral("Funkcje dodatkowe")));
    } catch (const db::Error& e) {
        ShowError(e.message());
    }
    RefreshView();
}

// ---- entry points ------------------------------------------------------------------------

void ShowPlanKont()
{
    // Does nothing without the data module, or when CreateMdiForm() reports that there is no
    // window to show.
    if (!DM || !CreateMdiForm(frmBrowsePlanKont)) return;
    ShowMdiChildWithDataSets(frmBrowsePlanKont, {frmBrowsePlanKont->dseMain}, {&DM->tblFirmRokPlanKont});
}

ModalResult ChooseKonto(const QString& Start, int Mode)
{
    // Only one chooser can be open; a second request is answered as cancelled.
    if (!DM || frmDLGPlanKont) return mrCancel;
    frmDLGPlanKont = new TfrmBrowsePlanKont();
    // These three are set before the window is shown, because FormShow() reads them for the mark
    // set, the filter and the starting row.
    frmDLGPlanKont->Wybor = true;
    frmDLGPlanKont->StartNumer = Start;
    frmDLGPlanKont->ZDekretu = Mode != 0;
    TfrmBrowsePlanKont* form = frmDLGPlanKont.data();
    // After this call only the data module's table is used and no longer the form, so the code
    // below does not depend on the window still existing.
    const int result = ShowModalWithDataSets(frmDLGPlanKont, {form->dseMain}, {&DM->tblFirmRokDLGPlanKont},
                                             {&DM->tblFirmRokPlanKont});
    // The shared table goes back without the chooser's filter, on the chosen account.
    db::Table& t = DM->tblFirmRokDLGPlanKont;
    if (t.isActive() && t.isFiltered()) {
        // Read before the filter is removed, as that may move the row.
        const int id = t.isEmpty() ? 0 : int(t.fieldByName(QStringLiteral("ID")).asInt());
        t.setFiltered(false);
        if (id != 0) t.locate(QStringLiteral("ID"), id);
    }
    // The chosen account is not returned but left as the table's current row, so a confirmation
    // counts only if the table has one.
    return result == mrOk && !t.isEmpty() ? mrOk : mrCancel;
}

void PrintPlanKont(bool Filtered, db::Dataset& Accounts)
{
    // The report reads this very dataset, so the row is remembered and the controls are kept
    // quiet. Both guards last until the function ends and so cover the PreviewOrPrint() call as
    // well.
    db::KeepPosition keep(Accounts);
    db::ControlsDisabled quiet(Accounts);
    TProgressBox box;
    box.Caption = QStringLiteral("Przygotowywanie wydruku");
    box.Max = 5;
    box.Done = 0;
    box.Show();
    std::unique_ptr<report::Report> rep = CreateRepPlanKont(Accounts, Filtered);
    box.StepIt();
    box.Close();
    // Hands the report over, so rep is empty afterwards. The progress box is closed before this,
    // so it does not stand over the preview.
    PreviewOrPrint(std::move(rep));
}
