// The posting-template window; see brWzorceKS.h.
#include "accounts/windows/brWzorceKS.h"

#include "accounts/DMKonta.h"
#include "accounts/WzorceKS.h"
#include "accounts/windows/edWzorceKS.h"
#include "app/DMServer.h"
#include "app/DataSetUtils.h"
#include "app/Rights.h"
#include "app/ZoUser.h"
#include "app/windows/DMWindows.h"
#include "app/windows/GridExport.h"
#include "platform/calc/BitSelect.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/widgets/DataSourceComponent.h"
#include "platform/widgets/FieldDataLink.h"
#include "services/MessageBoxes.h"
#include "ui/ActionKit.h"
#include "ui/DBGridSel.h"
#include "ui/GridSearch.h"
#include "ui/aprstore.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

// Shows posting templates in one grid and, beside it, the lines of the template that is current.
// RefiltrujPozycje joins the two: it reads the template's ID, filters and refreshes the lines
// dataset and updates the actions. The master grid's row callback runs it, and so do editing and
// deleting a template. The line actions work on pozycje_, which is null until BindPozycje supplies
// it, so the openers call Bind, then BindPozycje, and refilter once the datasets are in place. The
// chooser has its own datasets and marks, and after a choice it filters the lines once more for
// its caller.
QPointer<TfrmBrowseWzorceKS> frmBrowseWzorceKS;
QPointer<TfrmBrowseWzorceKS> frmBrowseDLGWzorceKS;

using actionkit::actionButton;
using actionkit::newAction;
using actionkit::speedButton;
using actionkit::toolButton;

namespace {

// Nobody logged in has no rights.
bool hasRight(Right right)
{
    return ZoUser && ZoUser->HasRight(right, true);
}

// A null or closed dataset counts as having no rows, so a true result means that the current row's
// fields can be read.
bool hasRows(db::Dataset* ds)
{
    return ds && ds->isActive() && !ds->isEmpty();
}

} // namespace

// Static because the constructor passes the result to the base class, before any member of this
// window exists.
TKartotekaDef TfrmBrowseWzorceKS::Definition()
{
    TKartotekaDef d;
    d.Kind = 0;
    d.Caption = QStringLiteral("Kartoteki - [ Wzorce księgowań ]");
    d.HelpContext = 3650;
    d.IniMdi = QStringLiteral("KARTWZORCEKSMDI");
    d.IniModal = QStringLiteral("KARTWZORCEKSMODAL");
    d.StoreSuffix = QStringLiteral("1");
    d.SortFields = {{QStringLiteral("NAZWA"), QStringLiteral("Nazwa")}};
    d.ExportFile = QStringLiteral("KartotekiWzorce.txt");
    d.NameField = QStringLiteral("NAZWA");
    d.Printable = false;
    d.NewAssigns = false;
    return d;
}

TfrmBrowseWzorceKS::TfrmBrowseWzorceKS(QWidget* parent) : TfrmBrowseKartoteka(Definition(), parent)
{
    setObjectName(QStringLiteral("frmBrowseWzorceKS"));
    // The source starts without a dataset and gets one from BindPozycje, which lets one class
    // serve both the list and the chooser.
    dsePozycje = new widgets::DataSourceComponent(this, QStringLiteral("dsePozycje"));

    acnPozEdycja = newAction(this, "acnPozEdycja", QStringLiteral("&Edytuj"),
                             QStringLiteral("Edycja wskazywanej pozycji"));
    acnPozNowy =
        newAction(this, "acnPozNowy", QStringLiteral("&Nowy"), QStringLiteral("Dodanie nowej pozycji"));
    acnPozUsun =
        newAction(this, "acnPozUsun", QStringLiteral("&Usuń"), QStringLiteral("Usunięcie wskazanej pozycji"));
    connect(acnPozEdycja, &QAction::triggered, this, [this] { EdytujPoz(); });
    connect(acnPozNowy, &QAction::triggered, this, [this] { NowaPoz(); });
    connect(acnPozUsun, &QAction::triggered, this, [this] { UsunPoz(); });

    pnlPozycje = new QWidget(this);
    pnlPozycje->setObjectName(QStringLiteral("pnlPozycje"));
    auto* caption = new QLabel(QStringLiteral("POZYCJE KARTOTEKI"), pnlPozycje);
    caption->setObjectName(QStringLiteral("lblPozycje"));
    caption->setAlignment(Qt::AlignCenter);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    sbnPozSelect = speedButton(pnlPozycje, "sbnPozSelect",
                               QStringLiteral("Zaznaczanie / odznaczanie bieżącej pozycji w tabeli (Spacja)"),
                               QStyle::SP_DialogApplyButton);
    sbnPozSelectAll = speedButton(pnlPozycje, "sbnPozSelectAll", QStringLiteral("Zaznacz wszystko (+)"),
                                  QStyle::SP_DialogYesButton);
    sbnPozUnselectAll = speedButton(pnlPozycje, "sbnPozUnselectAll", QStringLiteral("Odznacz wszystko (-)"),
                                    QStyle::SP_DialogNoButton);
    sbnPozEksport =
        speedButton(pnlPozycje, "sbnPozEksport", QStringLiteral("Eksport do pliku tekstowego (Ctrl+E)"),
                    QStyle::SP_DialogSaveButton);
    gsPozSzukaj =
        toolButton(new TGridSearch(pnlPozycje), "gsPozSzukaj",
                   QStringLiteral("Szukanie w kolumnie tabeli (Ctrl+S)"), QStyle::SP_FileDialogContentsView);
    gsPozSzukaj->setHelpContext(3660);

    dbgPozycje = new TDBGridSel(pnlPozycje);
    dbgPozycje->setObjectName(QStringLiteral("dbgPozycje"));
    dbgPozycje->setDataSource(dsePozycje);
    dbgPozycje->setColumns({{QStringLiteral("KONTOWN"), QStringLiteral("KONTO WN"), 100},
                            {QStringLiteral("KONTOMA"), QStringLiteral("KONTO MA"), 100},
                            {QStringLiteral("OPIS"), QStringLiteral("OPIS"), 220}});
    // Lines are marked by their ID and not by their place in the grid, so refiltering to another
    // template does not shift the marks. The set that holds them comes with BindPozycje.
    dbgPozycje->Selecting().setField(QStringLiteral("ID"));
    dbgPozycje->Selecting().setActive(true);
    gsPozSzukaj->setGrid(dbgPozycje);

    btnPozEdit = actionButton(pnlPozycje, "btnPozEdit", acnPozEdycja);
    btnPozAdd = actionButton(pnlPozycje, "btnPozAdd", acnPozNowy);
    btnPozDelete = actionButton(pnlPozycje, "btnPozDelete", acnPozUsun);
    dbgPozycje->ButtonMDI = btnPozEdit;

    connect(sbnPozSelect, &QToolButton::clicked, this, [this] { dbgPozycje->Selecting().ToggleCurrent(); });
    connect(sbnPozSelectAll, &QToolButton::clicked, this, [this] { dbgPozycje->Selecting().SelectAll(); });
    connect(sbnPozUnselectAll, &QToolButton::clicked, this,
            [this] { dbgPozycje->Selecting().UnselectAll(); });
    connect(sbnPozEksport, &QToolButton::clicked, this, [this] {
        db::Dataset* ds = dbgPozycje->dataset();
        if (!ds) return;
        // An export error becomes a message here, because Qt does not support exceptions that
        // escape from a slot.
        try {
            ExportGridColumnsToText(*ds, dbgPozycje->columns(), QStringLiteral("PozycjeKartotekiWzorce.txt"),
                                    this);
        } catch (const std::runtime_error& e) {
            ShowError(QString::fromStdString(e.what()));
        }
    });

    pumPozycje = new QMenu(this);
    pumPozycje->setObjectName(QStringLiteral("pumPozycje"));
    for (QAction* a : {acnPozEdycja, acnPozNowy, acnPozUsun})
        pumPozycje->addAction(a);
    dbgPozycje->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling widget the position is relative to the viewport, so the viewport has to map
    // it to the screen. Mapping through the grid would put the menu off by the size of its
    // headers.
    connect(dbgPozycje, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pumPozycje->popup(dbgPozycje->viewport()->mapToGlobal(at)); });

    auto* tools = new QHBoxLayout;
    for (QToolButton* b : std::initializer_list<QToolButton*>{sbnPozSelect, sbnPozSelectAll,
                                                              sbnPozUnselectAll, sbnPozEksport, gsPozSzukaj})
        tools->addWidget(b);
    tools->addStretch();
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnPozEdit, btnPozAdd, btnPozDelete})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(pnlPozycje);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption);
    layout->addLayout(tools);
    layout->addWidget(dbgPozycje, 1);
    layout->addLayout(buttons);

    // The lines take the place of the detail panel.
    if (splMain) {
        splMain->addWidget(pnlPozycje);
        if (pnlDane) pnlDane->hide();
    }
    if (apsMain) {
        apsMain->items().Add(dbgPozycje, {QStringLiteral("Columns")});
        if (dbgMain) apsMain->items().Add(dbgMain, {QStringLiteral("Width")});
    }
    // Templates are not linked to accounts and are not printed.
    for (QWidget* w : std::initializer_list<QWidget*>{btnDoPlanu, btnKonta})
        if (w) w->hide();
    for (QAction* a : {acnPrzypisz, acnKonta})
        if (a) a->setVisible(false);

    if (dbgMain) {
        // Moving to another template shows its lines.
        dbgMain->datasetModel()->onCurrentRowChanged =
            [this, follow = dbgMain->datasetModel()->onCurrentRowChanged](int row) {
                // The callback that was installed before is kept in follow and runs first, so its
                // reaction to a row change is not lost. Calling an empty std::function would
                // throw, hence the test.
                if (follow) follow(row);
                RefiltrujPozycje();
            };
    }
    dbgPozycje->datasetModel()->onCurrentRowChanged =
        [this, follow = dbgPozycje->datasetModel()->onCurrentRowChanged](int row) {
            if (follow) follow(row);
            // A move within the lines changes only what the actions may do. Calling
            // RefiltrujPozycje here would jump back to the first line on each move.
            EnableActions();
        };
}

TfrmBrowseWzorceKS::~TfrmBrowseWzorceKS()
{
    // The grids' followers call back into this window: gone before it is.
    dbgPozycje->datasetModel()->onCurrentRowChanged = nullptr;
    if (dbgMain) dbgMain->datasetModel()->onCurrentRowChanged = nullptr;
    // Detached last, when no follower is left to react to the change. The window only borrows the
    // table and does not delete it.
    dsePozycje->setDataSet(nullptr);
}

// Both arguments are kept by address, so they have to outlive their use by the window. The marks
// are set before the dataset, so the grid does not meet the new rows with an old set.
void TfrmBrowseWzorceKS::BindPozycje(db::Table& table, TBitSelect& marks)
{
    pozycje_ = &table;
    dbgPozycje->Selecting().setBitSelect(&marks);
    dsePozycje->setDataSet(&table);
}

void TfrmBrowseWzorceKS::RefiltrujPozycje()
{
    // The openers call Bind before BindPozycje, so a row change in the master grid may arrive
    // while there is no lines dataset yet.
    if (!pozycje_) return;
    try {
        db::Table* wzorce = Table();
        // With template 12 current the filter is built for 12. With no template row it is built
        // for 0, so the lines of the template shown before do not stay behind.
        const int id = hasRows(wzorce) ? wzorce->fieldByName(QStringLiteral("ID")).asInt() : 0;
        pozycje_->setFilter(WzorzecPozFilter(id));
        pozycje_->setFiltered(true);
        // A closed dataset only receives its filter; refreshing and moving to the first row need
        // it open.
        if (pozycje_->isActive()) {
            pozycje_->refresh();
            pozycje_->first();
        }
    } catch (const std::exception& e) {
        widgets::reportDataError(e);
    }
    // Reached after a reported error too, so the buttons match whatever rows the datasets then
    // have.
    EnableActions();
}

void TfrmBrowseWzorceKS::KeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // In a chooser Enter goes on to the base instead. In the list window, Enter with Shift, Ctrl
    // or Alt is used up without opening the menu, since the key is zeroed in both cases.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && dbgPozycje->hasFocus() && !IsChooser()) {
        if (!(shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
            const QScreen* screen = QGuiApplication::primaryScreen();
            // A key press brings no mouse position, so the menu opens at the middle of the primary
            // screen, or at (0, 0) when there is none.
            pumPozycje->popup(screen ? screen->geometry().center() : QPoint());
        }
        key = 0;
        return;
    }
    TfrmBrowseKartoteka::KeyDown(key, shift);
}

void TfrmBrowseWzorceKS::SetupColumns()
{
    if (dbgMain) dbgMain->setColumns({{QStringLiteral("NAZWA"), QStringLiteral("NAZWA"), 250}});
}

void TfrmBrowseWzorceKS::EnableActions()
{
    // The base runs first, and the states set below replace its own.
    TfrmBrowseKartoteka::EnableActions();
    const bool wzorzec = hasRows(Table());
    const bool pozycja = hasRows(pozycje_);
    // A template without lines gives nothing to the document.
    if (acnWybor) acnWybor->setEnabled(IsChooser() && wzorzec && pozycja);
    if (acnEdycja) acnEdycja->setEnabled(wzorzec);
    if (acnUsun) acnUsun->setEnabled(wzorzec);
    for (QAction* a : {acnPrzypisz, acnKonta})
        if (a) a->setEnabled(false);
    // A new line needs only a template to belong to. A template with no lines yet therefore allows
    // adding, but neither editing nor deleting a line.
    acnPozNowy->setEnabled(wzorzec);
    acnPozEdycja->setEnabled(wzorzec && pozycja);
    acnPozUsun->setEnabled(wzorzec && pozycja);
    if (sbnDruk) sbnDruk->setEnabled(false);
}

int TfrmBrowseWzorceKS::EditEntry(int mode)
{
    db::Table* wzorce = Table();
    if (!wzorce) return mrCancel;
    auto* editor = new TfrmEdWzKS();
    // The value -1 stands for no existing record. Mode 0 on template 12 gives 12, and mode 0 on an
    // empty list gives -1, which ends the call below. Mode 1 also gives -1, but there it goes on
    // to the editor as a new record.
    const QVariant id = mode == 0 && hasRows(wzorce)
                            ? QVariant(wzorce->fieldByName(QStringLiteral("ID")).asInt())
                            : QVariant(-1);
    if (mode == 0 && id.toInt() == -1) {
        // The editor was created without a parent that would delete it, so this path, which never
        // shows it, has to dispose of it.
        editor->deleteLater();
        return mrCancel;
    }
    const bool saved = editor->EditRecord(id, uint8_t(mode == 0 ? 0 : 1), wzorce, true);
    // Runs after a cancel too, so the lines match the template that is current once the editor is
    // done.
    RefiltrujPozycje();
    return saved ? mrOk : mrCancel;
}

void TfrmBrowseWzorceKS::DeleteEntry()
{
    db::Table* wzorce = Table();
    // Both datasets are required, because a template is deleted together with its lines.
    if (!hasRows(wzorce) || !pozycje_ || !hasRight(Right::DeleteDictionaryEntry)) return;
    if (AskConfirmation(
            QStringLiteral("Czy na pewno chcesz skasować dane o podświetlonym wzorcu i jego pozycjach?"),
            2) != mrYes)
        return;
    DeleteWzorzec(*wzorce, *pozycje_);
    // Another template, or none, is current after the deletion, so the filter has to be built
    // again from its ID.
    RefiltrujPozycje();
}

void TfrmBrowseWzorceKS::EdytujPoz()
{
    if (!hasRows(pozycje_) || !hasRight(Right::EditDictionaryEntry)) return;
    // Two IDs are involved: the constructor takes CurrentId(), which the base reports for the
    // template, and EditRecord takes the ID of the line itself.
    auto* editor = new TfrmEdWzorzecKSPoz(CurrentId());
    editor->EditRecord(pozycje_->fieldByName(QStringLiteral("ID")).asInt(), 0, pozycje_, true);
    EnableActions();
}

void TfrmBrowseWzorceKS::NowaPoz()
{
    // The template list must have a row, while the lines may still be empty; that is how a
    // template gets its first line.
    if (!hasRows(Table()) || !pozycje_ || !hasRight(Right::AddDictionaryEntry)) return;
    auto* editor = new TfrmEdWzorzecKSPoz(CurrentId());
    // The pair -1 and 1 means a new record, as in EditEntry.
    editor->EditRecord(-1, 1, pozycje_, true);
    EnableActions();
}

void TfrmBrowseWzorceKS::UsunPoz()
{
    if (!hasRows(pozycje_) || !hasRight(Right::DeleteDictionaryEntry)) return;
    if (AskConfirmation(QStringLiteral("Czy na pewno chcesz skasować dane o podświetlonej pozycji wzorca?"),
                        2) != mrYes)
        return;
    // Removing the row and saving the change are two steps, and only an exception from the first
    // is caught here.
    try {
        pozycje_->remove();
    } catch (const std::exception& e) {
        widgets::reportDataError(e);
    }
    // A failed apply is reported by SaveCachedUpdates and keeps the rows as they were.
    static_cast<void>(SaveCachedUpdates({pozycje_}, true, false));
    EnableActions();
}

// ---- the openers ---------------------------------------------------------------------------

void ShowWzorceKS()
{
    // CreateMdiForm stands last in the condition, so no window is created when DM or DMW is
    // missing.
    if (!DM || !DMW || !CreateMdiForm(frmBrowseWzorceKS)) return;
    frmBrowseWzorceKS->Bind(DMKonta->tblWzorceKS, DMW->bstWzorceKS);
    frmBrowseWzorceKS->BindPozycje(DMKonta->tblWzorceKSPoz, DMW->bstWzorceKSPoz);
    ShowMdiChildWithDataSets(frmBrowseWzorceKS, {frmBrowseWzorceKS->dseMain, frmBrowseWzorceKS->dsePozycje},
                             {&DMKonta->tblWzorceKS, &DMKonta->tblWzorceKSPoz});
    // The pointer is tested again, because it turns null if the window was destroyed in the
    // meantime. Refiltering waits until after the showing call, as it refreshes the lines only
    // when their dataset is open.
    if (frmBrowseWzorceKS) frmBrowseWzorceKS->RefiltrujPozycje();
}

ModalResult ChooseWzorzecKS()
{
    if (!DM || !DMW || !CreateMdiForm(frmBrowseDLGWzorceKS)) return mrCancel;
    frmBrowseDLGWzorceKS->Bind(DMKonta->tblDLGWzorceKS, DMW->bstDLGWzorceKS);
    frmBrowseDLGWzorceKS->BindPozycje(DMKonta->tblDLGWzorceKSPoz, DMW->bstDLGWzorceKSPoz);
    // The lines follow the template from the first row on.
    if (!DMKonta->tblDLGWzorceKS.isActive()) DMKonta->tblDLGWzorceKS.open();
    if (!DMKonta->tblDLGWzorceKSPoz.isActive()) DMKonta->tblDLGWzorceKSPoz.open();
    // This has to follow both open() calls: it reads the ID from the templates and refreshes the
    // lines only if they are open.
    frmBrowseDLGWzorceKS->RefiltrujPozycje();
    const ModalResult result = ShowModalWithDataSets(
        frmBrowseDLGWzorceKS, {frmBrowseDLGWzorceKS->dseMain, frmBrowseDLGWzorceKS->dsePozycje},
        {&DMKonta->tblDLGWzorceKS, &DMKonta->tblDLGWzorceKSPoz}, {&DMKonta->tblWzorceKS});
    // The chosen template's lines, whatever the window showed last.
    if (result == mrOk && DMKonta->tblDLGWzorceKS.isActive() && !DMKonta->tblDLGWzorceKS.isEmpty()) {
        // The ID comes from the dataset and not from the window, which is no longer needed at this
        // point. If template 7 was chosen, the caller finds the lines dataset filtered to 7. After
        // a cancel this block is skipped and the filter stays as the window left it.
        DMKonta->tblDLGWzorceKSPoz.setFilter(
            WzorzecPozFilter(DMKonta->tblDLGWzorceKS.fieldByName(QStringLiteral("ID")).asInt()));
        DMKonta->tblDLGWzorceKSPoz.setFiltered(true);
        DMKonta->tblDLGWzorceKSPoz.refresh();
    }
    return result;
}
