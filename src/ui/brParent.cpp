// The list window base: its buttons, actions and menu, the choosing and closing
// rules, the editor calls, the splitters and the layout storage.
#include "ui/brParent.h"

#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/widgets/DataSourceComponent.h"
#include "platform/widgets/FieldDataLink.h"
#include "plugins/ZxPropertyStore.h"
#include "plugins/ZxSortedTree.h"
#include "plugins/windows/ZxStorage.h"
#include "services/MessageBoxes.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// Carries a list window from its construction to its closing. Shortcuts, buttons and menu items
// trigger a QAction, which finds its handler in handlers_, runs it and then updates the state of
// the other actions; movement in dseMain causes the same update. Records are reached through
// ViewData and an editor fetched by callback, and an operation that lacks one of them does
// nothing. On show the settings are loaded before the splitters are restored from them; on close
// the splitters are written to the store before it is saved.
const QString kModalCheck = QStringLiteral("EVENT_MODAL_CHECK");
const QString kPrintMenuIdKey = QStringLiteral("\\root\\variables\\printmenuid");
const QString kSplittersKey = QStringLiteral("\\root\\variables\\splitters\\");
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 21;
// Stored under a splitter's _state key when its first pane is closed; 0, which is also the default
// on reading, means open.
constexpr int kSplitterClosed = 1;

// Null gives false, so a findChild result can be passed without a check. isVisible is also false
// while a parent is hidden, hence nothing can take the focus before the window shows.
bool canTakeFocus(const QWidget* w)
{
    return w && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus;
}

} // namespace

// What the window keeps of a hooked splitter: the splitter, the size of its first
// pane before it was last closed, and whether it stands closed.
struct TfrmBrParent::SplitterRec
{
    // Turns null when the splitter is destroyed, so the loops over the records test it before use.
    QPointer<QSplitter> splitter;
    int lastSize = 0;
    bool closed = false;
};

// The window hears of its data moving, so that its actions follow.
class TfrmBrParent::DataLink : public db::DataLink
{
public:
    explicit DataLink(TfrmBrParent* form) : form_(form) {}
    void dataSetChanged(db::DataSource&) override { form_->UpdateActions(); }
    void scrolled(db::DataSource&) override { form_->UpdateActions(); }
    void stateChanged(db::DataSource&) override { form_->UpdateActions(); }

private:
    // Not owned: the window owns the link and takes it off dseMain in its own destructor.
    TfrmBrParent* form_;
};

// The order of the steps matters: buttons exist before BindButton and actions before the menu that
// lists them. The handlers are lambdas that call the methods when triggered, so a descendant's
// override runs although the hook is set here.
TfrmBrParent::TfrmBrParent(QWidget* parent) : widgets::Form(parent)
{
    setObjectName(QStringLiteral("frmBrParent"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    setFont(font);
    setKeyPreview(true);
    resize(640, 480);
    setMinimumSize(404, 164);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    dxlcMain = new QWidget(this);
    dxlcMain->setObjectName(QStringLiteral("dxlcMain"));
    outer->addWidget(dxlcMain);
    dxlcMainLayout = new QVBoxLayout(dxlcMain);
    dxlcMainLayout->setContentsMargins(2, 2, 2, 2);
    dxlcMainLayout->setSpacing(2);

    dxlcgButtons = new QWidget(dxlcMain);
    dxlcgButtons->setObjectName(QStringLiteral("dxlcgButtons"));
    auto* buttons = new QHBoxLayout(dxlcgButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    // The stretch comes first, so the buttons are packed at the right end in the order they are
    // created.
    buttons->addStretch();
    auto button = [&](const char* name) {
        auto* b = new QPushButton(dxlcgButtons);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedSize(kButtonWidth, kButtonHeight);
        buttons->addWidget(b);
        return b;
    };
    btnSelect = button("btnSelect");
    btnAdd = button("btnAdd");
    btnEdit = button("btnEdit");
    btnDelete = button("btnDelete");
    btnClose = button("btnClose");
    dxlcMainLayout->addStretch();
    dxlcMainLayout->addWidget(dxlcgButtons);

    RSStorage = new TZxPropertyStore(this);
    RSStorage->setObjectName(QStringLiteral("RSStorage"));
    RSPropSaver = new TZxPropertySaver(this);
    RSPropSaver->setObjectName(QStringLiteral("RSPropSaver"));
    RSPropSaver->setStorage(RSStorage);
    RSPropSaver->setRootSection(QStringLiteral("properties"));
    // Each setter moves one axis and keeps the other, so it does not matter which of the two
    // values is loaded first. StopStoringPlacement removes both by these names.
    RSPropSaver->addProperty(
        QStringLiteral("Top"), [this] { return y(); }, [this](const QVariant& v) { move(x(), v.toInt()); });
    RSPropSaver->addProperty(
        QStringLiteral("Left"), [this] { return x(); }, [this](const QVariant& v) { move(v.toInt(), y()); });
    ZxStorage = new TZxStorage(this);
    ZxStorage->setObjectName(QStringLiteral("ZxStorage"));
    ZxStorage->setStorage(RSStorage);
    ZxStorage->setPropSaver(RSPropSaver);

    dseMain = new widgets::DataSourceComponent(this, QStringLiteral("dseMain"));
    link_ = std::make_unique<DataLink>(this);
    dseMain->addLink(link_.get());

    acnSelect = NewAction(QStringLiteral("acnSelect"), QStringLiteral("Wybierz"),
                          QStringLiteral("Wybierz pozycję"), QKeySequence());
    acnEdit = NewAction(QStringLiteral("acnEdit"), QStringLiteral("Edytuj"), QStringLiteral("Edytuj pozycję"),
                        QKeySequence(Qt::Key_F2));
    acnAdd = NewAction(QStringLiteral("acnAdd"), QStringLiteral("Dodaj"), QStringLiteral("Dodaj pozycję"),
                       QKeySequence(Qt::Key_Insert));
    acnDelete = NewAction(QStringLiteral("acnDelete"), QStringLiteral("Usuń"), QStringLiteral("Usuń pozycję"),
                          QKeySequence(Qt::Key_Delete));
    acnClose = NewAction(QStringLiteral("acnClose"), QStringLiteral("Zamknij"),
                         QStringLiteral("Zamknij okno"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    acnHelp =
        NewAction(QStringLiteral("acnHelp"), QString(), QStringLiteral("Pomoc"), QKeySequence(Qt::Key_F1));
    // No update handler: whether choosing is possible is decided by SetSelectEnabled and not by
    // the data's state.
    SetActionHandlers(
        acnSelect, [this] { acnSelectExecute(); }, nullptr);
    SetActionHandlers(
        acnEdit, [this] { acnEditExecute(); }, [this] { acnEditUpdate(acnEdit); });
    SetActionHandlers(
        acnAdd, [this] { acnAddExecute(); }, [this] { acnAddUpdate(acnAdd); });
    // Deleting has the same conditions as editing, so both share one update method, told apart by
    // the action passed in.
    SetActionHandlers(
        acnDelete, [this] { acnDeleteExecute(); }, [this] { acnEditUpdate(acnDelete); });
    SetActionHandlers(
        acnClose, [this] { acnCloseExecute(); }, nullptr);
    SetActionHandlers(
        acnHelp, [this] { acnHelpExecute(); }, nullptr);
    BindButton(btnSelect, acnSelect);
    BindButton(btnAdd, acnAdd);
    BindButton(btnEdit, acnEdit);
    BindButton(btnDelete, acnDelete);
    BindButton(btnClose, acnClose);

    pmnMain = new QMenu(this);
    pmnMain->setObjectName(QStringLiteral("pmnMain"));
    pmnMain->addAction(acnAdd);
    pmnMain->addAction(acnEdit);
    pmnMain->addSeparator();
    pmnMain->addAction(acnDelete);
    pmnMain->addSeparator();
    pmnMain->addAction(acnClose);
    QObject::connect(pmnMain, &QMenu::aboutToShow, this, [this] { UpdateActions(); });

    // Creation: the state's start values are the members' initialisers.
    ParamValue = QVariant();
    // Without ZxAPI the user stays empty.
    CurrentUser = ZxAPI ? Supports<IZxUser>(ZxAPI->GetInterface(INT_ZX_AKT_USER)) : ZxPtr<IZxUser>();

    onShow = [this] { FormShow(); };
    onClose = [this](widgets::CloseAction& action) { FormClose(action); };
    onKeyDown = [this](int& key, Qt::KeyboardModifiers shift) { FormKeyDown(key, shift); };
}

TfrmBrParent::~TfrmBrParent()
{
    // The link goes first, so that detaching the dataset cannot send events to a window whose
    // derived parts are already destroyed.
    dseMain->removeLink(link_.get());
    dseMain->setDataSet(nullptr);
}

// Adding the action to the window makes its shortcut work even with no button or menu item. The
// handler is looked up at each trigger, so it may be set, replaced or removed later; an action
// without an entry does nothing.
QAction* TfrmBrParent::NewAction(const QString& Name, const QString& Caption, const QString& Hint,
                                 const QKeySequence& Shortcut)
{
    auto* a = new QAction(Caption, this);
    a->setObjectName(Name);
    a->setToolTip(Hint);
    a->setStatusTip(Hint);
    if (!Shortcut.isEmpty()) a->setShortcut(Shortcut);
    // Shortcuts reach the window's own controls only, so that a window docked in a
    // host does not take the host's keys.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(a);
    QObject::connect(a, &QAction::triggered, this, [this, a] {
        const auto it = handlers_.constFind(a);
        if (it == handlers_.cend() || !it->execute) return;
        const std::function<void()> run = it->execute; // the handler may unhook itself
        run();
        UpdateActions();
    });
    return a;
}

void TfrmBrParent::SetActionHandlers(QAction* Action, std::function<void()> Execute,
                                     std::function<void()> Update)
{
    // Replaces the whole entry. A descendant that wants to change only the execute handler must
    // pass the update handler again, or it is dropped.
    handlers_[Action] = Handlers{std::move(Execute), std::move(Update)};
}

// The button takes text, hint, enabled state and visibility from the action, at once and after
// each change, so code should switch the action and leave the button alone. Each connection has
// the object it acts on as its context and ends when that object is destroyed.
void TfrmBrParent::BindButton(QPushButton* Button, QAction* Action)
{
    auto follow = [Button, Action] {
        Button->setText(Action->text());
        Button->setToolTip(Action->toolTip());
        Button->setEnabled(Action->isEnabled());
        Button->setVisible(Action->isVisible());
    };
    follow();
    QObject::connect(Action, &QAction::changed, Button, follow);
    QObject::connect(Button, &QPushButton::clicked, Action, [Action] { Action->trigger(); });
}

void TfrmBrParent::UpdateActions()
{
    // A copy: an update handler may change the table.
    const QHash<QAction*, Handlers> all = handlers_;
    // A QHash has no fixed order, so an update handler must not rely on another having run before
    // it. This loop runs on each move in the data, so the handlers should be quick.
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        if (it->update) it->update();
}

int TfrmBrParent::ReadStoredInt(const QString& Path, int Default) const
{
    return RSStorage->readInteger(Path, Default);
}

void TfrmBrParent::WriteStoredInt(const QString& Path, int Value)
{
    // Changes the store only; SaveLayout passes the store's content on, so a value meant to last
    // must be written before SaveSettings runs.
    RSStorage->writeInteger(Path, Value);
}

// ---- virtual operations ----------------------------------------------------------------------

void TfrmBrParent::DoEditRecord(IZxBrowseEditor* Editor, const QVariant& ID)
{
    Editor->Edit(ID, true);
}

void TfrmBrParent::DoDeleteRecord(IZxBrowseEditor* Editor, const QVariant& ID)
{
    Editor->Delete(ID, true);
}

bool TfrmBrParent::DoAddRecord(IZxBrowseEditor* Editor)
{
    const QVariant newId = Editor->Add();
    // True only when the editor returned an id; an invalid or null answer counts as nothing added.
    return newId.isValid() && !newId.isNull();
}

ZxPtr<IUnknown> TfrmBrParent::GetViewData()
{
    return {};
}

void TfrmBrParent::RefreshData()
{
    // A view without browse data is only repainted.
    if (auto data = Supports<IZxBrowseData>(ViewData)) data->RefreshData();
    update();
}

void TfrmBrParent::SetParamValue(const QVariant& Value)
{
    ParamValue = Value;
}

// The base knows just the current record, so the answer is 1 or, without a usable id, -1 and not
// 0. Callers therefore test for a count above 0.
int TfrmBrParent::GetSelectedCount()
{
    return CurrentRecordId() == -1 ? -1 : 1;
}

int TfrmBrParent::GetSelectedId(int /*Index*/)
{
    return CurrentRecordId();
}

// Reads the ID field of the current record as a number. The result is -1 when there is no data,
// the dataset is closed or empty, or the id is null or no integer: the text "12" gives 12, "abc"
// gives -1. An ID of -1 in the data cannot be told from no record.
int TfrmBrParent::CurrentRecordId() const
{
    auto data = Supports<IZxBrowseData>(ViewData);
    if (!data) return -1;
    try {
        db::Dataset* ds = data->GetDataSet();
        if (!ds || !ds->isActive() || ds->isEmpty()) return -1;
        const QVariant id = ds->fieldByName(QStringLiteral("ID")).value();
        if (!id.isValid() || id.isNull()) return -1;
        bool ok = false;
        const int value = id.toInt(&ok);
        return ok ? value : -1;
    } catch (const std::exception&) {
        // A failing read, such as a missing ID field that throws, counts as no record and is not
        // reported.
        return -1;
    }
}

QString TfrmBrParent::GetSelectedIds()
{
    return QString();
}

QString TfrmBrParent::GetFieldText(const QString& /*FieldName*/, int /*Index*/)
{
    return QString();
}

QVariant TfrmBrParent::GetFieldValue(const QString& /*FieldName*/, int /*Index*/)
{
    return QVariant();
}

void TfrmBrParent::SetStartId(int /*ID*/) {}

void TfrmBrParent::AfterDataShown() {}

bool TfrmBrParent::CanUseView()
{
    return true;
}

void TfrmBrParent::SetReadOnly(bool Value)
{
    ReadOnly = Value;
    // HideActions also drops the handlers of the three actions, so a later call with false clears
    // the flag but does not bring them back.
    if (Value) HideActions({acnAdd, acnEdit, acnDelete}, {btnAdd, btnEdit, btnDelete}, {});
}

void TfrmBrParent::SetMultiSelect(bool Value)
{
    MultiSelectMode = Value ? 2 : 1;
}

int TfrmBrParent::GetViewKind()
{
    return 0;
}

void TfrmBrParent::BeforeViewClose() {}

// A modal window is open for choosing. Otherwise the controller decides by its answer to the
// kModalCheck event; with no callback, no controller or one that is no IZxAggregate the answer is
// false.
bool TfrmBrParent::IsSelectionMode()
{
    if (isShowingModal()) return true;
    if (!OnGetController) return false;
    ZxPtr<IUnknown> controller;
    OnGetController(controller);
    auto aggregate = Supports<IZxAggregate>(controller);
    return aggregate ? aggregate->FireEvent(kModalCheck) : false;
}

// ---- operations of the views -----------------------------------------------------------------

void TfrmBrParent::SetControlsState(const QStringList& Names, const QList<uint8_t>& States)
{
    setUpdatesEnabled(false);
    // Name i goes with state i, and the surplus of the longer list is ignored: three names with
    // two states change two controls. Names that match no widget are skipped.
    const qsizetype count = std::min(Names.size(), States.size());
    for (qsizetype i = 0; i < count; ++i) {
        auto* control = findChild<QWidget*>(Names[i]);
        if (!control) continue;
        switch (States[i]) {
        case 0:
            control->show();
            break;
        case 1:
            control->hide();
            break;
        case 2:
            control->setEnabled(false);
            break;
        case 3:
            control->setEnabled(true);
            break;
        case 5:
            // Only remembered here; FormShow moves the focus. For a window already on screen
            // FocusControlByName does it at once.
            FocusControlName = Names[i];
            break;
        default:
            break;
        }
    }
    setUpdatesEnabled(true);
}

void TfrmBrParent::FocusControlByName(const QString& Name)
{
    // Kept even when the window cannot take the focus yet, so that FormShow can try again.
    FocusControlName = Name;
    if (!isVisible() || !isEnabled()) return;
    auto* control = findChild<QWidget*>(Name);
    if (canTakeFocus(control)) control->setFocus(Qt::OtherFocusReason);
}

QObject* TfrmBrParent::FindControl(const QString& Name) const
{
    // findChild treats a null name as matching any object, so an empty name is answered here.
    return Name.isEmpty() ? nullptr : findChild<QObject*>(Name);
}

void TfrmBrParent::HideActions(const QList<QAction*>& Actions, const QList<QWidget*>& LayoutItems,
                               const QList<QAction*>& MenuItems)
{
    for (QAction* a : Actions) {
        if (!a) continue;
        // Without its entry the action is left out of UpdateActions, whose update handler could
        // enable it again. Bound buttons follow the action by themselves; other widgets and menu
        // items must be passed in the other two lists. Null entries are allowed in all three.
        handlers_.remove(a);
        a->setVisible(false);
        a->setEnabled(false);
    }
    for (QWidget* item : LayoutItems)
        if (item) item->hide();
    for (QAction* item : MenuItems)
        if (item) item->setVisible(false);
}

void TfrmBrParent::SetSelectEnabled(bool Value)
{
    SelectEnabled = Value;
    acnSelect->setEnabled(Value);
    // Hidden as well as disabled: btnSelect follows, and FormKeyDown sends Ctrl+Enter to btnClose
    // when btnSelect is not visible.
    acnSelect->setVisible(Value);
}

// Asks the callback anew on each call and keeps nothing. The result is empty when no callback is
// set or it supplies no editor, so callers must test it.
ZxPtr<IZxBrowseEditor> TfrmBrParent::GetEditorIntf() const
{
    ZxPtr<IZxBrowseEditor> editor;
    if (OnGetEditor) OnGetEditor(editor);
    return editor;
}

bool TfrmBrParent::IsDocked() const
{
    // A window placed inside a host is a child widget and no longer a top-level window.
    return !isWindow();
}

// ---- form life -------------------------------------------------------------------------------

void TfrmBrParent::FormShow()
{
    // Without an editor the choose action keeps the state it had.
    if (auto editor = GetEditorIntf()) SetSelectEnabled(editor->GetSelectionAllowed());
    // Must come before RestoreSplitters, which reads its sizes from the store filled here.
    LoadLayout();
    if (isMinimized()) showNormal();
    if (!FocusControlName.isEmpty()) FocusControlByName(FocusControlName);
    // The coordinates of a docked window are relative to its host, so they are taken out of what
    // SaveLayout writes.
    if (IsDocked()) StopStoringPlacement();
    // Hooked once per showing: FormClose drops the tree, so the next show builds the records again
    // from the current splitters.
    if (!SplitterTree) HookSplitters();
    RestoreSplitters();
    UpdateActions();
}

void TfrmBrParent::FormClose(widgets::CloseAction& /*Action*/)
{
    // StoreSplitters needs the records and must write to the store before SaveLayout saves it;
    // only then may the tree go.
    StoreSplitters();
    SaveLayout();
    SplitterTree.reset();
}

void TfrmBrParent::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // Enter on the number pad arrives with the keypad flag; without removing it Ctrl+Enter there
    // would not match.
    const Qt::KeyboardModifiers mods = Shift & ~Qt::KeypadModifier;
    if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && mods == Qt::ControlModifier) {
        // Ctrl+Enter only moves the focus to the button and does not press it. A visible but
        // disabled btnSelect leaves focus and key as they are.
        if (canTakeFocus(btnSelect)) {
            btnSelect->setFocus(Qt::OtherFocusReason);
        } else if (!btnSelect->isVisible()) {
            if (canTakeFocus(btnClose)) btnClose->setFocus(Qt::OtherFocusReason);
            // Setting the key to 0 tells the caller that it is used up.
            Key = 0;
        }
    } else if (Key == Qt::Key_Escape && mods == Qt::NoModifier) {
        if (canTakeFocus(btnClose)) btnClose->setFocus(Qt::OtherFocusReason);
    }
}

void TfrmBrParent::showEvent(QShowEvent* event)
{
    // A window given back by the window system (restored from an icon) is not
    // shown anew: its show handler does not run again.
    if (event->spontaneous()) {
        QDialog::showEvent(event);
        return;
    }
    widgets::Form::showEvent(event);
}

void TfrmBrParent::contextMenuEvent(QContextMenuEvent* event)
{
    UpdateActions();
    pmnMain->popup(event->globalPos());
    // An accepted event is not passed on to the parent, so the host of a docked window does not
    // get it as well.
    event->accept();
}

// ---- actions ---------------------------------------------------------------------------------

void TfrmBrParent::acnSelectExecute()
{
    // A modal caller learns of the choice from mrOk; otherwise the window just closes.
    if (isShowingModal())
        setModalResult(mrOk);
    else
        close();
}

void TfrmBrParent::acnCloseExecute()
{
    // The controller may answer the close event by calling back here; the flag makes that nested
    // call return at once. The guard resets it on each way out, exceptions included.
    if (Closing) return;
    const QScopedValueRollback<bool> guard(Closing, true);
    if (isShowingModal()) {
        setModalResult(mrCancel);
        return;
    }
    if (IsDocked()) {
        const QWidget* host = window();
        // Inside a modal host the window neither sets a result nor sends the close event.
        if (host->isModal()) return;
    }
    // A non-modal window does not close itself here but asks its controller to do it, so without a
    // controller nothing happens.
    if (!OnGetController) return;
    ZxPtr<IUnknown> controller;
    OnGetController(controller);
    if (auto aggregate = Supports<IZxAggregate>(controller)) aggregate->FireEvent(EVENT_CLOSE_WINDOW);
}

void TfrmBrParent::acnEditExecute()
{
    auto editor = GetEditorIntf();
    if (!editor || !Supports<IZxBrowseData>(ViewData)) return;
    // With several rows selected only the first, index 0, is edited. The count is -1 when nothing
    // is current, hence the test for more than 0.
    if (GetSelectedCount() > 0) DoEditRecord(editor.get(), GetSelectedId(0));
}

void TfrmBrParent::acnDeleteExecute()
{
    auto editor = GetEditorIntf();
    if (!editor || !Supports<IZxBrowseData>(ViewData)) return;
    if (GetSelectedCount() > 0) DoDeleteRecord(editor.get(), GetSelectedId(0));
}

void TfrmBrParent::acnAddExecute()
{
    auto editor = GetEditorIntf();
    if (!editor || !Supports<IZxBrowseData>(ViewData)) return;
    // Needs no selected record, so it also works on an empty list.
    DoAddRecord(editor.get());
}

// Browse data enables the action only when it is open, has records and the window is not
// read-only; an open but empty list disables it. Definition data has to be active and not locked
// instead. With neither kind the action keeps its state.
void TfrmBrParent::acnEditUpdate(QAction* Action)
{
    if (auto data = Supports<IZxBrowseData>(ViewData)) {
        Action->setEnabled(!ReadOnly && data->IsActive() && !data->IsEmpty());
    } else if (auto xml = Supports<IZxXmlDefinitionData>(ViewData)) {
        Action->setEnabled(xml->IsActive() && !xml->IsLocked());
    }
}

void TfrmBrParent::acnAddUpdate(QAction* Action)
{
    // Only disables; enabling is left to others, so clearing ReadOnly does not turn the action on
    // here.
    if (ReadOnly) Action->setEnabled(false);
}

// ---- splitters -------------------------------------------------------------------------------

void TfrmBrParent::HookSplitters()
{
    if (ZxAPI) SplitterTree = Supports<IZxSortedTree>(ZxAPI->GetInterface(INT_ZX_SORTEDTREE_SMALL));
    // When ZxAPI is absent or supplies no tree, the window makes its own.
    if (!SplitterTree) SplitterTree = ZxPtr<IZxSortedTree>(new TZxSortedTree(1));
    for (QSplitter* splitter : findChildren<QSplitter*>()) {
        // A splitter takes part only if its Tag property is set and not 0; an unset one reads as
        // 0. Two panes are required because the later code writes to sizes[1].
        if (splitter->property("Tag").toInt() == 0 || splitter->count() < 2) continue;
        auto rec = std::make_unique<SplitterRec>();
        rec->splitter = splitter;
        rec->lastSize = splitter->sizes().value(0);
        rec->closed = rec->lastSize == 0;
        if (!SplitterTree->AddObject({splitter->objectName()}, rec)) continue;
        // After a close and a new show the splitter may still be connected from before; without
        // this, SplitterMoved would run twice for each move.
        QObject::disconnect(splitter, &QSplitter::splitterMoved, this, nullptr);
        QObject::connect(splitter, &QSplitter::splitterMoved, this,
                         [this, splitter] { SplitterMoved(splitter); });
    }
}

// Closing a splitter keeps the size its pane had; opening it again gives that size back.
void TfrmBrParent::SplitterMoved(QSplitter* Splitter)
{
    if (!SplitterTree) return;
    auto* rec = static_cast<SplitterRec*>(SplitterTree->Find({Splitter->objectName()}));
    if (!rec) return;
    const QString key = kSplittersKey + Splitter->objectName();
    const int size = Splitter->sizes().value(0);
    // The pane already measures 0 here, so the size to keep is the one recorded at the previous
    // move: from 200 dragged shut, 200 is stored.
    if (size == 0 && !rec->closed) {
        if (rec->lastSize > 0) WriteStoredInt(key + QStringLiteral("_size"), rec->lastSize);
        rec->closed = true;
    } else if (size > 0 && rec->closed) {
        rec->closed = false;
        const int stored = ReadStoredInt(key + QStringLiteral("_size"), 0);
        if (stored > 0) {
            QList<int> sizes = Splitter->sizes();
            const int total = sizes[0] + sizes.value(1);
            // Limited to what both panes share: with 600 in total, a stored 200 gives 200 and 400,
            // a stored 900 gives 600 and 0.
            sizes[0] = std::min(stored, total);
            sizes[1] = total - sizes[0];
            Splitter->setSizes(sizes);
        }
    }
    // Read again because setSizes may have changed the pane since size was taken; the next closing
    // stores this value.
    rec->lastSize = Splitter->sizes().value(0);
}

// Applies stored size and state to each hooked splitter; a size of 0 means none was stored and
// leaves the panes as they are, unless the state says closed.
void TfrmBrParent::RestoreSplitters()
{
    if (!SplitterTree) return;
    for (int i = 0; i < SplitterTree->Count(); ++i) {
        auto* rec = static_cast<SplitterRec*>(SplitterTree->GetData(i));
        QSplitter* splitter = rec->splitter;
        if (!splitter) continue;
        const QString key = kSplittersKey + splitter->objectName();
        const int size = ReadStoredInt(key + QStringLiteral("_size"), 0);
        const bool closed = ReadStoredInt(key + QStringLiteral("_state"), 0) == kSplitterClosed;
        QList<int> sizes = splitter->sizes();
        const int total = sizes[0] + sizes.value(1);
        // Before the splitter is laid out its total can be 0, and the stored size is then taken
        // unlimited: 250 gives 250 and, through the max below, 0 for the second pane.
        if (size > 0) sizes[0] = total > 0 ? std::min(size, total) : size;
        if (closed) sizes[0] = 0;
        sizes[1] = std::max(0, total - sizes[0]);
        splitter->setSizes(sizes);
        rec->closed = closed;
        // A closed pane measures 0, so the stored open size is recorded in its place.
        rec->lastSize = closed ? size : splitter->sizes().value(0);
    }
}

void TfrmBrParent::StoreSplitters()
{
    if (!SplitterTree) return;
    for (int i = 0; i < SplitterTree->Count(); ++i) {
        auto* rec = static_cast<SplitterRec*>(SplitterTree->GetData(i));
        QSplitter* splitter = rec->splitter;
        if (!splitter) continue;
        const QString key = kSplittersKey + splitter->objectName();
        const int size = splitter->sizes().value(0);
        // A closed pane leaves the stored size untouched, so the last open size survives: after
        // closing at 200, _size stays 200 and _state becomes 1.
        if (size > 0) WriteStoredInt(key + QStringLiteral("_size"), size);
        WriteStoredInt(key + QStringLiteral("_state"), size == 0 ? kSplitterClosed : 0);
    }
}

// ---- layout storage --------------------------------------------------------------------------

void TfrmBrParent::StopStoringPlacement()
{
    // The names must match those given to addProperty in the constructor.
    RSPropSaver->removeProperty(QStringLiteral("Top"));
    RSPropSaver->removeProperty(QStringLiteral("Left"));
}

ZxPtr<IZxConnectionProvider> TfrmBrParent::SettingsConnection() const
{
    if (!ZxAPI) return {};
    auto connection = Supports<IZxConnectionProvider>(ZxAPI->GetInterface(StorageKey));
    // An unusable connection is answered like a missing one, so callers have a single test and
    // leave quietly.
    return connection && connection->IsUsable() ? connection : ZxPtr<IZxConnectionProvider>();
}

void TfrmBrParent::LoadLayout()
{
    if (!StorageOn) return;
    auto connection = SettingsConnection();
    if (!connection) return;
    try {
        // Records whether the connection was already open before this window used it; SaveLayout
        // passes the opposite to SaveSettings.
        SettingsConnected = connection->IsConnected();
        if (!SettingsConnected) connection->Connect();
        ZxStorage->setConnection(connection->GetTransaction());
        ZxStorage->LoadSettings(StorageUserId, StorageType);
        connection->SetValid(true);
        // Read after LoadSettings, which fills the store; -1 stands for no stored choice.
        PrintMenuId = ReadStoredInt(kPrintMenuIdKey, -1);
    } catch (const std::exception& error) {
        // The error is shown and not passed on, so FormShow continues with the rest of its steps.
        widgets::reportDataError(error);
    }
}

void TfrmBrParent::SaveLayout()
{
    // After a reset, saving would write the current layout back over the deleted settings.
    if (!StorageOn || JustReset) return;
    auto connection = SettingsConnection();
    if (!connection) return;
    try {
        // The position is saved only for a window shown modally; this must precede SaveSettings to
        // have an effect.
        if (!isShowingModal()) StopStoringPlacement();
        if (!connection->IsConnected()) connection->Connect();
        ZxStorage->setConnection(connection->GetTransaction());
        WriteStoredInt(kPrintMenuIdKey, PrintMenuId);
        ZxStorage->SaveSettings(StorageUserId, StorageType, !SettingsConnected);
    } catch (const std::exception& error) {
        widgets::reportDataError(error);
    }
}

bool TfrmBrParent::RestoreDefaultSettings(bool Silent)
{
    if (!StorageOn) return false;
    // The question is skipped for a silent call or when ConfirmReset is off. The second button is
    // the default, so a plain Enter does not reset.
    if (ConfirmReset && !Silent &&
        ShowMessageBox(
            QStringLiteral("Czy na pewno chcesz przywrócić domyślne ustawienia okna?\r\rUwaga:\rZmiany "
                           "będą widoczne po zamknięciu i ponownym otwarciu okna."),
            SPotwierdzenie(), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != mrYes)
        return false;
    // From here on SaveLayout writes nothing for this window, also when the deletion below does
    // not succeed.
    JustReset = true;
    auto connection = SettingsConnection();
    if (!connection) return false;
    try {
        if (!connection->IsConnected()) connection->Connect();
        ZxStorage->setConnection(connection->GetTransaction());
        ZxStorage->DeleteUserSettings(StorageUserId, StorageType, false);
        connection->Disconnect();
    } catch (const std::exception& error) {
        widgets::reportDataError(error);
        return false;
    }
    // True only after the deletion went through; storage switched off, a refusal, no connection or
    // an error gives false.
    return true;
}
