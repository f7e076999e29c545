// The operation descriptions' windows; see brOpisy.h.
#include "documents/windows/brOpisy.h"

#include "app/DMServer.h"
#include "app/ZoUser.h"
#include "documents/DMDokumenty.h"
#include "documents/Opisy.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSourceComponent.h"
#include "services/MessageBoxes.h"
#include "ui/ActionKit.h"
#include "ui/DialogKeys.h"
#include "ui/GridSearch.h"
#include "ui/WindowHelpers.h"
#include "ui/ZoEditPanel.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

// Both windows are of the same class, but each is bound to its own query, so moving through the
// chooser leaves the current row of the list window alone. A QPointer turns null by itself when
// its window is destroyed.
QPointer<TfrmBrOpisy> frmBrOpisy;
QPointer<TfrmBrOpisy> frmBrOpisyDLG;

using actionkit::actionButton;
using actionkit::newAction;

namespace {

QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// Passes when there is no ZoUser object. The callers here ask for right 1 to add, 2 to edit and 3
// to delete.
bool hasRight(int right)
{
    return !ZoUser || ZoUser->HasRight(right, true);
}

// Reads a description query again when it is open, so every window shows the change.
void reopen(db::Query& q)
{
    // A query that is closed stays closed; its opener binds it when the window is shown.
    if (!q.isActive()) return;
    q.close();
    q.open();
}

} // namespace

// ---- TfrmBrOpisy ---------------------------------------------------------------------------------

TfrmBrOpisy::TfrmBrOpisy(QWidget* parent) : widgets::Form(parent)
{
    setObjectName(QStringLiteral("frmBrOpisy"));
    setWindowTitle(S("Kartoteki - [ Opisy ]"));
    dseOpisy = new widgets::DataSourceComponent(this, QStringLiteral("dseOpisy"));
    dbgOpisy = new widgets::DBGrid(this);
    dbgOpisy->setObjectName(QStringLiteral("dbgOpisy"));
    dbgOpisy->setDataSource(dseOpisy);
    dbgOpisy->setColumns({{QStringLiteral("OPIS"), QStringLiteral("OPIS"), 420}});
    gsSzukaj = new TGridSearch(this);
    gsSzukaj->setObjectName(QStringLiteral("gsSzukaj"));
    gsSzukaj->setToolTip(S("Szukanie w kolumnie tabeli (Ctrl+S)"));
    gsSzukaj->setGrid(dbgOpisy);

    // The buttons and the context menu are built from these actions, so EnableActions has one
    // place to switch for each operation.
    acnWybor = newAction(this, "acnWybor", S("Wy&bierz"), S("Wybór wskazanej pozycji (lub zaznaczonych)"));
    acnEdycja =
        newAction(this, "acnEdycja", S("&Edytuj"), S("Edycja wskazywanej pozycji"), QKeySequence(Qt::Key_F2));
    acnNowy =
        newAction(this, "acnNowy", S("&Nowy"), S("Dodanie nowej pozycji"), QKeySequence(Qt::Key_Insert));
    acnUsun = newAction(this, "acnUsun", S("&Usuń"), S("Usunięcie wskazanej pozycji"),
                        QKeySequence(Qt::Key_Delete));
    acnZamknij = newAction(this, "acnZamknij", S("&Zamknij"), S("Zamknięcie okna"));
    connect(acnWybor, &QAction::triggered, this, [this] { Wybierz(); });
    connect(acnEdycja, &QAction::triggered, this, [this] { Edytuj(); });
    connect(acnNowy, &QAction::triggered, this, [this] { Nowy(); });
    connect(acnUsun, &QAction::triggered, this, [this] { Usun(); });
    // A modal window ends through its result, which ChooseOpis receives as mrCancel; a window that
    // is not modal goes through close() and so through onClose below.
    connect(acnZamknij, &QAction::triggered, this, [this] {
        if (isShowingModal())
            setModalResult(mrCancel);
        else
            close();
    });
    btnOK = actionButton(this, "btnOK", acnWybor);
    btnEdit = actionButton(this, "btnEdit", acnEdycja);
    btnAdd = actionButton(this, "btnAdd", acnNowy);
    btnDelete = actionButton(this, "btnDelete", acnUsun);
    btnAnuluj = actionButton(this, "btnAnuluj", acnZamknij);
    setCancelButton(btnAnuluj);

    pumFunkcje = new QMenu(this);
    pumFunkcje->setObjectName(QStringLiteral("pumFunkcje"));
    for (QAction* a : {acnWybor, acnEdycja, acnNowy, acnUsun, acnZamknij})
        pumFunkcje->addAction(a);
    pumFunkcje->addSeparator();
    QAction* szukaj = newAction(this, "miSzukaj", S("&Szukaj"), S("Szukanie w kolumnie tabeli (Ctrl+S)"),
                                QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(szukaj, &QAction::triggered, gsSzukaj, &QToolButton::click);
    pumFunkcje->addAction(szukaj);
    pumFunkcje->addAction(newAction(this, "miPomoc", S("Pomoc"), S("Pomoc"), QKeySequence(Qt::Key_F1)));
    dbgOpisy->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dbgOpisy, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pumFunkcje->popup(dbgOpisy->viewport()->mapToGlobal(at)); });
    dbgOpisy->onDblClick = [this] { (IsChooser() ? acnWybor : acnEdycja)->trigger(); };
    // Whether there are rows to act on can change with the data, so the actions are set anew on
    // each data change as well as on show.
    dseOpisy->onDataChange = [this](db::DataSource&, db::Field*) { EnableActions(); };

    setKeyPreview(true);
    onKeyDown = [this](int& key, Qt::KeyboardModifiers shift) { KeyDown(key, shift); };
    onShow = [this] { EnableActions(); };
    // Only the list window is an MDI child; the chooser is released by its opener.
    onClose = [this](widgets::CloseAction& action) {
        // The pointer is cleared only when this window is the one it holds, so closing some other
        // instance cannot make the program lose track of the open list.
        if (windowhelpers::closeMdiChild(action, this) && frmBrOpisy == this) frmBrOpisy = nullptr;
    };

    auto* layout = new QVBoxLayout(this);
    auto* tools = new QHBoxLayout;
    tools->addWidget(gsSzukaj);
    tools->addStretch();
    layout->addLayout(tools);
    layout->addWidget(dbgOpisy);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnOK, btnEdit, btnAdd, btnDelete})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btnAnuluj);
    layout->addLayout(buttons);
    resize(520, 400);
}

db::Query* TfrmBrOpisy::Query() const
{
    // The cast is unchecked: whatever is bound to dseOpisy must be a db::Query, as both openers
    // ensure. Before binding the result is null, which is why the callers test it.
    return static_cast<db::Query*>(dseOpisy->dataSet());
}

bool TfrmBrOpisy::IsChooser() const
{
    // The role is derived from how the window is shown, not from a stored flag: whatever is not an
    // MDI child counts as a chooser.
    return !IsMdiChild(this);
}

void TfrmBrOpisy::EnableActions()
{
    const db::Query* q = Query();
    // With a null, closed or empty query only adding stays possible. Picking also needs the
    // chooser role, since in the list window there is no caller waiting for a row.
    const bool rows = q && q->isActive() && !q->isEmpty();
    acnWybor->setEnabled(rows && IsChooser());
    acnEdycja->setEnabled(rows);
    acnUsun->setEnabled(rows);
    acnNowy->setEnabled(true);
}

void TfrmBrOpisy::KeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // Enter counts here only while the grid has the focus. In the chooser it picks the row,
    // whatever modifiers are held; in the list window it opens the function menu at the screen's
    // centre, and only without Shift, Ctrl or Alt. Key is set to 0 in every one of these cases,
    // even when nothing was triggered, so the key counts as handled.
    if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && dbgOpisy->hasFocus()) {
        if (IsChooser()) {
            if (acnWybor->isEnabled()) acnWybor->trigger();
        } else if (!(Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
            const QScreen* screen = QGuiApplication::primaryScreen();
            pumFunkcje->popup(screen ? screen->geometry().center() : QPoint());
        }
        Key = 0;
        return;
    }
    HandleDialogKeys(this, Key, Shift, remembered_);
}

void TfrmBrOpisy::Wybierz()
{
    // Only the result is set here; ChooseOpis reads the text from the chooser query's current row
    // after the window has ended.
    if (acnWybor->isEnabled()) setModalResult(mrOk);
}

void TfrmBrOpisy::Edytuj()
{
    if (!acnEdycja->isEnabled() || !hasRight(2)) return;
    Edit(0);
}

void TfrmBrOpisy::Nowy()
{
    if (!hasRight(1)) return;
    Edit(1);
}

// Mode 0 edits the current row and 1 adds one. The enabled state and the rights are checked by
// Edytuj and Nowy, so a new caller must do the same; with mode 0 the query must have a current
// row.
void TfrmBrOpisy::Edit(int Mode)
{
    db::Query* q = Query();
    if (!q) return;
    auto* editor = new TfrmEdOpis(this);
    // A new row has no id yet, so -1 is passed; the editor's afterInsert handler fills in the real
    // one.
    const QVariant id = Mode == 0 ? QVariant(q->fieldByName(QStringLiteral("ID")).asInt()) : QVariant(-1);
    // The editor releases itself; the list is read again to show the row.
    editor->EditRecord(id, uint8_t(Mode), q, true);
    EnableActions();
}

void TfrmBrOpisy::Usun()
{
    db::Query* q = Query();
    // All conditions are tested before the question, so the user is not asked to confirm a
    // deletion that would then not be carried out.
    if (!q || !DM || !acnUsun->isEnabled() || !hasRight(3)) return;
    if (AskConfirmation(S("Czy na pewno chcesz skasować wskazany opis?"), 2) != mrYes) return;
    try {
        DeleteOpis(DM->dbFirmRok, q->fieldByName(QStringLiteral("ID")).asInt());
    } catch (const db::Error& e) {
        // When the database refuses, the message is shown and neither query is read again.
        ShowError(e.message());
        return;
    }
    // The deletion goes directly to the database, past both queries, so each one that is open has
    // to be read again, whichever window started it.
    reopen(DMDok->qryFirmRokOpisy);
    reopen(DMDok->qryFirmRokOpisyDLG);
    EnableActions();
}

// ---- TfrmEdOpis -----------------------------------------------------------------------------------

TfrmEdOpis::TfrmEdOpis(QWidget* parent) : TfrmEditMain(parent)
{
    setObjectName(QStringLiteral("frmEdOpis"));
    setWindowTitle(QStringLiteral("Opis"));
    KeyFieldName = QStringLiteral("ID");
    TableName = QStringLiteral("R00014QZ");
    auto* lbl = new QLabel(QStringLiteral("Opis:"), epPanelMain);
    lbl->setObjectName(QStringLiteral("lblOpis"));
    lbl->move(12, 16);
    edtOpis = new widgets::DBEdit(epPanelMain);
    edtOpis->setObjectName(QStringLiteral("edtOpis"));
    edtOpis->setDataSource(dseSource);
    edtOpis->setDataField(QStringLiteral("OPIS"));
    edtOpis->move(12, 36);
    edtOpis->resize(400, 22);
    // A new row takes its id as soon as it is inserted.
    qryDane->afterInsert = [this](db::Dataset& ds) {
        if (!DM) return;
        CurrentId = NextOpisId(DM->dbFirmRok);
        ds.fieldByName(QStringLiteral("ID")).setAsInt(CurrentId);
    };
    resize(430, 130);
}

// CheckOpis returns an empty text when the row is acceptable. Otherwise its message is shown, the
// focus returns to the text field and the result is false; without a data module the result is
// false with no message.
bool TfrmEdOpis::ValidateData()
{
    if (!DM) return false;
    const QString msg = CheckOpis(DM->dbFirmRok, qryDane->fieldByName(QStringLiteral("ID")).asInt(),
                                  qryDane->fieldByName(QStringLiteral("OPIS")).asString());
    if (msg.isEmpty()) return true;
    ShowInformation(msg);
    edtOpis->setFocus(Qt::OtherFocusReason);
    return false;
}

// Unlike ValidateData, this shows nothing itself: the refusal is returned as text, and an empty
// text means the description was accepted.
QString TfrmEdOpis::Recheck()
{
    const QString refused = ClaimUnique(QStringLiteral("OPIS"), QStringLiteral("Taki opis już istnieje."));
    if (!refused.isEmpty()) edtOpis->setFocus(Qt::OtherFocusReason);
    return refused;
}

// ---- entry points ------------------------------------------------------------------------------

void ShowOpisy()
{
    if (!DM || !CreateMdiForm(frmBrOpisy)) return;
    ShowMdiChildWithDataSets(frmBrOpisy, {frmBrOpisy->dseOpisy}, {&DMDok->qryFirmRokOpisy});
    // Runs after the query has been bound, because before that Query() is null and the row actions
    // would stay disabled.
    frmBrOpisy->EnableActions();
}

ModalResult ChooseOpis(QString& Opis)
{
    if (!DM || !CreateMdiForm(frmBrOpisyDLG)) return mrCancel;
    const ModalResult result =
        ShowModalWithDataSets(frmBrOpisyDLG, {frmBrOpisyDLG->dseOpisy}, {&DMDok->qryFirmRokOpisyDLG});
    // Opis keeps the caller's value on cancel, or when the query is closed or empty. The list
    // query is read again whatever the result, since rows can be added or deleted in the chooser
    // before it is cancelled.
    if (result == mrOk && DMDok->qryFirmRokOpisyDLG.isActive() && !DMDok->qryFirmRokOpisyDLG.isEmpty())
        Opis = DMDok->qryFirmRokOpisyDLG.fieldByName(QStringLiteral("OPIS")).asString();
    // The list window shows what the chooser changed.
    reopen(DMDok->qryFirmRokOpisy);
    return result;
}
