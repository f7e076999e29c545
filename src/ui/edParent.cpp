// The plug-in layer's edit window. The required editors are gathered once, when
// the window is built, into a small table sorted by tab order (the order of the
// window's focus chain), so the missing ones are always listed as the user meets
// them. The per-user layout store works only through a settings connection served
// under StorageKey, which nothing in this program serves: the window opens with
// its built layout, stores nothing, and a reset asks and then reports failure.
#include "ui/edParent.h"

#include "platform/db/MemTable.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DataSourceComponent.h"
#include "platform/widgets/LayoutControl.h"
#include "services/MessageBoxes.h"
#include "ui/WindowUtils.h"
#include "ui/ZxHeaderBand.h"
#include "ui/ZxSearchControl.h"
#include "ui/uZxcxButtonLookupComboBox.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A base edit window that guards its own closing: on OK the edited data object validates itself
// first, then the required editors are searched for blanks, and either failure shows a message and
// keeps the window open. FormCreate resets the behaviour settings, moves the buttons to the end of
// the tab order and fills dxmdRequiredControls from the layout items, so it must run after the
// editors are built. FormShow then sets button texts, header picture and first focus from
// EditedData and FocusControlName. While the window is open, FormKeyDown moves the focus as
// EnterMode, EscMode and ArrowsOn direct.
const QString kTabOrder = QStringLiteral("TAB_ORDER");
const QString kControlName = QStringLiteral("CONTROL_NAME");
const QString kControlCaption = QStringLiteral("CONTROL_CAPTION");
const QString kRequiredTitle = QStringLiteral("Niektóre pola wymagane nie zostały wypełnione:");

// The header pictures, 11 × 11: a pencil stroke (edit), a plus (insert), a cross (no data).
QPixmap editStateImage(int index)
{
    QPixmap pixmap(11, 11);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (index) {
    case TfrmEdParent::imgEdit:
        painter.setPen(QPen(QColor(255, 204, 0), 2.5));
        painter.drawLine(QPointF(2, 9), QPointF(9, 2));
        break;
    case TfrmEdParent::imgInsert:
        painter.setPen(QPen(QColor(0, 200, 0), 2.5));
        // 5.5 is the middle of the 11-pixel square, which keeps the plus symmetrical.
        painter.drawLine(QPointF(5.5, 1), QPointF(5.5, 10));
        painter.drawLine(QPointF(1, 5.5), QPointF(10, 5.5));
        break;
    // Any index other than the two above also gets the cross.
    default:
        painter.setPen(QPen(QColor(230, 40, 40), 2.5));
        painter.drawLine(QPointF(2, 2), QPointF(9, 9));
        painter.drawLine(QPointF(9, 2), QPointF(2, 9));
        break;
    }
    return pixmap;
}

// Accepts null, so the result of a failed lookup can be passed straight in. A focus proxy counts
// because a compound editor may take no focus itself and hand it to an inner widget. Nothing
// passes before the window is visible.
bool canFocus(const QWidget* w)
{
    return w && w->isVisible() && w->isEnabled() && (w->focusPolicy() != Qt::NoFocus || w->focusProxy());
}

// The control's place in the window's tab order: where it, or the first control
// inside it, comes in the focus chain; -1 when it is not in the chain.
int tabOrderOf(QWidget* window, const QWidget* control)
{
    // The chain is a ring that starts and ends at the window. With window, editA, panel, editB in
    // it, editA gets 0 and editB gets 2; widgets that take no focus are counted too, so the
    // numbers may have gaps but keep the order.
    int index = 0;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain(), ++index) {
        if (w == control || control->isAncestorOf(w)) return index;
    }
    return -1;
}

// The tab widget and index of a tab sheet; nullptr when the widget is none.
QTabWidget* tabOf(QWidget* page, int& index)
{
    // QTabWidget keeps its pages in an inner QStackedWidget, so the tab widget is the page's
    // grandparent. Other widgets on a stack fail the casts or the index test.
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    index = tabs ? tabs->indexOf(page) : -1;
    return index >= 0 ? tabs : nullptr;
}

// Window updates held while the window acts on a batch of changes or a key.
class UpdatesLock
{
public:
    // The earlier state is remembered, not assumed to be on, so an inner lock does not switch
    // painting back on while an outer one still holds it.
    explicit UpdatesLock(QWidget* window) : window_(window), was_(window->updatesEnabled())
    {
        window_->setUpdatesEnabled(false);
    }
    ~UpdatesLock() { window_->setUpdatesEnabled(was_); }
    UpdatesLock(const UpdatesLock&) = delete;
    UpdatesLock& operator=(const UpdatesLock&) = delete;

private:
    QWidget* window_;
    bool was_;
};

// The header band of the framework's windows under the component name the window gives it.
QWidget* headerBand(QWidget* parent, const QString& name)
{
    QWidget* band = CreateZxHeaderBand(parent, QString());
    // The band's style sheet addresses it by object name. Renaming the band alone would leave the
    // selector pointing at the old name and lose the styling, so name and selector change
    // together.
    const QString oldSelector = QStringLiteral("#") + band->objectName();
    const QString newSelector = QStringLiteral("#") + name;
    QString style = band->styleSheet();
    style.replace(oldSelector, newSelector);
    band->setObjectName(name);
    band->setStyleSheet(style);
    return band;
}

QToolButton* headerButton(QWidget* band, const QString& name, const QString& hint,
                          QStyle::StandardPixmap icon)
{
    auto* button = new QToolButton(band);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setToolTip(hint);
    button->setIcon(band->style()->standardIcon(icon));
    button->setIconSize(QSize(12, 12));
    button->setFixedSize(18, 18);
    // Without focus the button stays out of the tab order, and clicking it leaves the cursor in
    // the editor.
    button->setFocusPolicy(Qt::NoFocus);
    band->layout()->addWidget(button);
    return button;
}

QPushButton* bottomButton(QWidget* parent, const QString& name, const QString& text, const QString& hint)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setFixedSize(75, 21);
    return button;
}

} // namespace

TfrmEdParent::TfrmEdParent(QWidget* parent) : widgets::Form(parent)
{
    setObjectName(QStringLiteral("frmEdParent"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setKeyPreview(true);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    setFont(tahoma);
    resize(462, 349);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    dxlcgHeader = headerBand(this, QStringLiteral("dxlcgHeader"));
    // The band must hold at least two labels, the picture first and the caption second, because
    // both are taken by position and used at once.
    const QList<QLabel*> labels = dxlcgHeader->findChildren<QLabel*>();
    imgCross = labels.value(0);
    imgCross->setObjectName(QStringLiteral("imgCross"));
    Label1 = labels.value(1);
    Label1->setObjectName(QStringLiteral("Label1"));
    acnResetSettings = new QAction(QStringLiteral("Przywróć domyślne ustawienia"), this);
    acnResetSettings->setObjectName(QStringLiteral("acnResetSettings"));
    acnResetSettings->setToolTip(QStringLiteral("Przywróć domyślne ustawienia"));
    acnResetSettings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    addAction(acnResetSettings);
    QObject::connect(acnResetSettings, &QAction::triggered, this, [this] { RestoreDefaultSettings(false); });
    sbnResetSettings = headerButton(dxlcgHeader, QStringLiteral("sbnResetSettings"),
                                    QStringLiteral("Przywróć domyślne ustawienia"), QStyle::SP_BrowserReload);
    // The button fires the action instead of calling the reset, so a click and Ctrl+U take the
    // same path.
    QObject::connect(sbnResetSettings, &QToolButton::clicked, acnResetSettings, &QAction::trigger);
    // The program has no help viewer: the button keeps its place and hint.
    SBtnPomoc = headerButton(dxlcgHeader, QStringLiteral("SBtnPomoc"), QStringLiteral("Pomoc (F1)"),
                             QStyle::SP_DialogHelpButton);
    layout->addWidget(dxlcgHeader);

    dxLayoutControl1 = new widgets::LayoutControl(this);
    dxLayoutControl1->setObjectName(QStringLiteral("dxLayoutControl1"));
    layout->addWidget(dxLayoutControl1, 1);

    btnOK =
        bottomButton(this, QStringLiteral("btnOK"), QStringLiteral("Zatwierdź"), QStringLiteral("Zatwierdź"));
    btnCancel =
        bottomButton(this, QStringLiteral("btnCancel"), QStringLiteral("Anuluj"), QStringLiteral("Anuluj"));
    setButtonModalResult(btnOK, mrOk);
    setButtonModalResult(btnCancel, mrCancel);
    auto* buttons = buttonRow({btnOK, btnCancel});
    buttons->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(buttons);

    dseData = new widgets::DataSourceComponent(this, QStringLiteral("dseData"));
    dxmdRequiredControls = std::make_unique<db::MemTable>();
    dxmdRequiredControls->setName(QStringLiteral("dxmdRequiredControls"));
    dxmdRequiredControls->addField(kTabOrder, db::FieldType::Integer);
    dxmdRequiredControls->addField(kControlName, db::FieldType::String, 100);
    dxmdRequiredControls->addField(kControlCaption, db::FieldType::String, 100);

    onShow = [this] { FormShow(); };
    onCloseQuery = [this] {
        bool canClose = true;
        FormCloseQuery(canClose);
        return canClose;
    };
    // The handlers are lambdas that call the methods on this window, which lets the reference
    // parameters change the form's own values.
    onClose = [this](widgets::CloseAction& action) { FormClose(action); };
    onKeyDown = [this](int& key, Qt::KeyboardModifiers shift) { FormKeyDown(key, shift); };
}

TfrmEdParent::~TfrmEdParent()
{
    ExtraLayoutControls.clear();
    // The data source is a child of the window and is deleted only after this class's members are
    // gone, so it is detached from its dataset here.
    dseData->setDataSet(nullptr);
    dxmdRequiredControls->close();
}

void TfrmEdParent::FormCreate()
{
    QFont tahoma = font();
    tahoma.setFamily(QStringLiteral("Tahoma"));
    setFont(tahoma);
    ArrowsOn = true;
    EnterMode = emNextControl;
    EscMode = esFocusCancel;
    JustReset = false;
    StorageOn = false;
    SettingsConnected = false;
    ConfirmReset = true;
    FocusControlName.clear();
    Modified = false;
    // The editors the derived window built come before the buttons in tab order.
    QWidget* last = previousInFocusChain();
    if (last && last != btnOK && last != btnCancel) {
        setTabOrder(last, btnOK);
        setTabOrder(btnOK, btnCancel);
    }
    // The stored positions come from the focus chain, so collecting must wait until the order
    // above is settled.
    CollectRequiredControls();
}

void TfrmEdParent::CollectRequiredControls()
{
    db::MemTable& table = *dxmdRequiredControls;
    // Emptying an open table lets the method run again, after editors were added for example,
    // without listing any of them twice.
    if (table.isActive())
        table.emptyTable();
    else
        table.open();
    QList<widgets::LayoutControl*> layouts{dxLayoutControl1};
    for (const auto& extra : ExtraLayoutControls)
        if (extra) layouts << extra.data();
    for (widgets::LayoutControl* layout : layouts) {
        for (widgets::LayoutItem* item : layout->items()) {
            QWidget* control = item->control();
            // A tag of 1 on the control marks it as required; layout items without a control are
            // passed over.
            if (!control || control->property("tag").toInt() != 1) continue;
            QString caption = item->caption();
            // The caption is kept for the message without its colon: "Nazwa:" becomes "Nazwa". An
            // item left with no caption is skipped, as there would be nothing to show for it.
            if (caption.endsWith(u':')) caption.chop(1);
            if (caption.isEmpty()) continue;
            table.append();
            table.fieldByName(kTabOrder).setAsInt(tabOrderOf(this, control));
            // The name is stored, not the pointer, so a control deleted later is simply not found
            // by the check. A control without an object name is never found, and so never
            // reported.
            table.fieldByName(kControlName).setAsString(control->objectName());
            table.fieldByName(kControlCaption).setAsString(caption);
            table.post();
        }
    }
    table.sortOn(kTabOrder);
    table.first();
}

bool TfrmEdParent::IsControlFilled(QWidget* Control)
{
    // The first matching kind decides; the bound controls before the plain ones
    // they derive from. The search box shows its field's caption as text while
    // empty: what counts is what the user typed.
    if (auto* search = dynamic_cast<TZxCustomSearchControl*>(Control)) return !search->SearchText().isEmpty();
    if (auto* lookup = dynamic_cast<TcxCustomButtonLookupComboBox*>(Control))
        return !lookup->displayText().isEmpty();
    // An edit with no field counts as filled, since nothing could be stored from it. A null field
    // counts as empty whatever text is showing.
    if (auto* edit = dynamic_cast<widgets::DBEdit*>(Control))
        return !edit->field() || (!edit->field()->isNull() && !edit->text().isEmpty());
    if (auto* combo = dynamic_cast<widgets::DBLookupCombo*>(Control)) return !combo->currentText().isEmpty();
    if (auto* date = dynamic_cast<widgets::DBDateEdit*>(Control)) return !date->isNull();
    // A check box has an answer in every state, so it can never be missing.
    if (dynamic_cast<widgets::DBCheck*>(Control)) return true;
    if (auto* line = qobject_cast<QLineEdit*>(Control)) return !line->text().isEmpty();
    if (auto* combo = qobject_cast<QComboBox*>(Control)) return !combo->currentText().isEmpty();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(Control)) return !memo->toPlainText().isEmpty();
    if (auto* memo = qobject_cast<QTextEdit*>(Control)) return !memo->toPlainText().isEmpty();
    if (auto* date = qobject_cast<QDateTimeEdit*>(Control)) return !date->text().isEmpty();
    // A kind not listed above passes as filled, so tagging such a control as required has no
    // effect until a test for it is added here.
    return true;
}

bool TfrmEdParent::CheckRequiredControls()
{
    db::MemTable& table = *dxmdRequiredControls;
    // With no table or no rows nothing is required, and the window may close.
    if (!table.isActive() || table.isEmpty()) return true;
    QString lines;
    QWidget* first = nullptr;
    for (table.first(); !table.eof(); table.next()) {
        auto* control = qobject_cast<QWidget*>(FindControl(table.fieldByName(kControlName).asString()));
        // Disabled controls are left out because the user cannot fill them. Hidden ones are not:
        // an empty hidden editor is still listed and still blocks closing.
        if (!control || !control->isEnabled() || IsControlFilled(control)) continue;
        lines += QStringLiteral("\r    => ") + table.fieldByName(kControlCaption).asString();
        // The rows run in tab order, so this is the earliest blank editor and the one to receive
        // the focus. It stays null exactly when nothing is missing.
        if (!first) first = control;
    }
    if (!first) return true;
    ShowMessageBox(kRequiredTitle + lines, SInformacja(), MB_OK | MB_ICONWARNING);
    if (canFocus(first)) first->setFocus(Qt::OtherFocusReason);
    return false;
}

ZxPtr<IZxEditData> TfrmEdParent::GetEditData()
{
    // The result is null when there is no edited data or it lacks this interface; the callers test
    // for that and go on without data validation.
    return Supports<IZxEditData>(EditedData);
}

QObject* TfrmEdParent::FindControl(const QString& Name)
{
    // A search with an empty name could return some unrelated child, so it ends here. The result
    // is a plain QObject because SetControlsState also looks for layout items, which are not
    // widgets.
    if (Name.isEmpty()) return nullptr;
    return findChild<QObject*>(Name);
}

bool TfrmEdParent::ValidateEditData()
{
    const ZxPtr<IZxEditData> data = GetEditData();
    if (!data) return true;
    // The error count is read only after both calls, so it describes the present state of the data
    // and not an earlier run.
    data->PrepareValidation();
    data->Validate();
    const int count = data->GetErrorCount();
    if (count == 0) return true;
    QString lines;
    QString fieldName;
    bool required = false;
    for (int i = 0; i < count; ++i) {
        const TErrInfo error = data->GetError(i);
        // Errors with IsError set are gathered into the list of required fields. Of three errors
        // where only the second and third have it set, those two are listed and the focus goes to
        // the second; the first is not shown this time.
        if (!error.IsError) continue;
        lines += QStringLiteral("\r         => ") + error.ShortText;
        if (!required) fieldName = error.FieldName;
        required = true;
    }
    if (required) {
        ShowMessageBox(kRequiredTitle + lines, SInformacja(), MB_OK | MB_ICONWARNING);
    } else {
        // With none of them marked, the first error alone is shown with its full message, and the
        // others wait for the next attempt.
        const TErrInfo error = data->GetError(0);
        fieldName = error.FieldName;
        ShowMessageBox(error.Message, SInformacja(), MB_OK | MB_ICONWARNING);
    }
    // The name is handed on in capitals, so FocusFieldControl has to compare it with upper-case
    // field names.
    FocusFieldControl(fieldName.toUpper());
    return false;
}

void TfrmEdParent::CheckCanClose(bool& CanClose)
{
    if (modalResult() == mrOk) {
        if (const ZxPtr<IZxEditData> data = GetEditData()) {
            // The result can be ignored because the error count is asked for right after it.
            // Returning on errors also keeps the required-editors message from following the
            // validation message.
            ValidateEditData();
            if (data->GetErrorCount() != 0) {
                CanClose = false;
                return;
            }
        }
        CanClose = CheckRequiredControls();
    } else if (modalResult() == mrCancel && Modified) {
        CanClose = ShowMessageBox(QStringLiteral("Czy anulować zmiany?"), SPotwierdzenie(),
                                  MB_YESNO | MB_DEFBUTTON1) == mrYes;
    }
}

ZxPtr<IUnknown> TfrmEdParent::GetViewData()
{
    return {};
}

void TfrmEdParent::RefreshView()
{
    update();
}

bool TfrmEdParent::RestoreDefaultSettings(bool Silent)
{
    // Without storage the reset fails at once and asks nothing. Silent, or ConfirmReset switched
    // off, skips the question; a refusal leaves JustReset unchanged.
    if (!StorageOn) return false;
    if (ConfirmReset && !Silent &&
        ShowMessageBox(QStringLiteral("Czy na pewno chcesz przywrócić domyślne ustawienia okna?\r\r"
                                      "Uwaga:\rZmiany będą widoczne po zamknięciu i ponownym otwarciu okna."),
                       SPotwierdzenie(), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != mrYes)
        return false;
    JustReset = true;
    // No settings connection is served, so there is no stored layout to delete.
    return false;
}

void TfrmEdParent::SetControlsState(const QStringList& Names, const QList<uint8_t>& States)
{
    UpdatesLock lock(this);
    // Names and states are paired by position, and the surplus of the longer list is ignored:
    // three names with two states change only the first two.
    const qsizetype count = std::min(Names.size(), States.size());
    for (qsizetype i = 0; i < count; ++i) {
        QObject* found = FindControl(Names.at(i));
        if (!found) continue;
        const uint8_t state = States.at(i);
        if (state == 5) {
            // State 5 changes nothing on the control, it only records the name, and the last one
            // recorded wins. FormShow uses it, so in a window already shown the focus does not
            // move.
            FocusControlName = Names.at(i);
            continue;
        }
        if (state > 3) continue;
        // The states read as 0 show, 1 hide, 2 disable, 3 enable. Up to 1 the flag sets
        // visibility, above that it sets the enabled state; 4 and anything over 5 were skipped
        // above.
        const bool on = state == 0 || state == 3;
        auto* widget = qobject_cast<QWidget*>(found);
        int tab = -1;
        // A tab page is switched through its tab widget, since changing the page alone would leave
        // its tab header as it was.
        if (QTabWidget* tabs = widget ? tabOf(widget, tab) : nullptr) {
            if (state <= 1)
                tabs->setTabVisible(tab, on);
            else
                tabs->setTabEnabled(tab, on);
        } else if (widget) {
            if (state <= 1)
                widget->setVisible(on);
            else
                widget->setEnabled(on);
        } else if (auto* item = dynamic_cast<widgets::LayoutItem*>(found)) {
            if (state <= 1)
                item->setVisible(on);
            else
                item->setEnabled(on);
        }
    }
}

void TfrmEdParent::FocusControlByName(const QString& Name)
{
    // Stored before the test below, so a call made while the window is still hidden takes effect
    // when FormShow repeats it.
    FocusControlName = Name;
    if (!isVisible() || !isEnabled()) return;
    auto* control = qobject_cast<QWidget*>(FindControl(Name));
    if (canFocus(control)) control->setFocus(Qt::OtherFocusReason);
}

bool TfrmEdParent::AcceptData(const ZxPtr<IUnknown>&, QString&)
{
    return true;
}

void TfrmEdParent::FocusFieldControl(const QString&) {}

int TfrmEdParent::QueryCustomFlag(bool& Flag)
{
    Flag = false;
    return 0;
}

void TfrmEdParent::SetMode(uint8_t) {}

void TfrmEdParent::InitStorage(const QUuid& Key, int UserId, int Param)
{
    // Switched on first and withdrawn below when no user can be found. UserId 7 is kept as given;
    // 0 is replaced by the logged-in user's id, or stays 0 with the storage off.
    StorageOn = true;
    StorageKey = Key;
    StorageUserId = UserId;
    StorageType = Param;
    if (UserId >= 1) return;
    // The logged-in user comes from the suite's user object, which this program never
    // serves: without it the store stays off rather than keep a layout under a made-up user.
    const ZxPtr<IZxUser> user = ZxAPI ? Supports<IZxUser>(ZxAPI->GetInterface(INT_ZX_AKT_USER)) : nullptr;
    if (user)
        StorageUserId = user->GetUserId();
    else
        StorageOn = false;
}

void TfrmEdParent::SetView(IUnknown* view, std::function<IUnknown*()> identity)
{
    view_ = view;
    viewIdentity_ = std::move(identity);
}

void TfrmEdParent::setHeaderImage(int index)
{
    headerImage_ = index;
    imgCross->setPixmap(editStateImage(index));
}

void TfrmEdParent::FormShow()
{
    // A derived window that did not call FormCreate still has its required editors checked.
    if (!dxmdRequiredControls->isActive()) CollectRequiredControls();
    const ZxPtr<IZxEditData> data = GetEditData();
    if (data) {
        btnOK->setText(QStringLiteral("Zapisz"));
        btnOK->setToolTip(QStringLiteral("Zapisz zmiany"));
    } else {
        btnOK->setText(QStringLiteral("Zatwierdź"));
    }
    btnCancel->setText(QStringLiteral("Anuluj"));
    btnCancel->setToolTip(QStringLiteral("Anuluj zmiany"));
    // Only the minimized bit is cleared, so a window that was also maximized stays so.
    if (windowState() & Qt::WindowMinimized) setWindowState(windowState() & ~Qt::WindowMinimized);
    if (data) {
        // State 1 is an edit and 2 an insert; for any other value the header keeps the picture it
        // had.
        const int state = data->GetEditState();
        if (state == 1)
            setHeaderImage(imgEdit);
        else if (state == 2)
            setHeaderImage(imgInsert);
    } else {
        setHeaderImage(imgNoData);
    }
    if (!FocusControlName.isEmpty()) FocusControlByName(FocusControlName);
    // Whoever opened the window started the hourglass; it ends once the window is up.
    EndWaitCursor(false);
}

void TfrmEdParent::FormCloseQuery(bool& CanClose)
{
    // Without EditedData nothing is checked: the window closes even with required editors left
    // blank or Modified set.
    if (EditedData) CheckCanClose(CanClose);
}

void TfrmEdParent::FormClose(widgets::CloseAction&) {}

void TfrmEdParent::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // Painting is held until the key is dealt with, and the destructor restores it on each of the
    // returns below.
    UpdatesLock lock(this);
    const bool enter = Key == Qt::Key_Return || Key == Qt::Key_Enter;
    if (enter && (Shift & Qt::ControlModifier)) {
        // Ctrl+Enter only brings the user to the OK button and does not confirm. It is tested
        // before the plain Enter handling, which would otherwise take the key.
        if (canFocus(btnOK)) btnOK->setFocus(Qt::OtherFocusReason);
        Key = 0;
        return;
    }
    if (Key == Qt::Key_Escape) {
        // esFocusCancel stops at moving the focus, while esCancel also closes with mrCancel. In
        // any other mode Escape is swallowed without effect.
        if (EscMode == esFocusCancel || EscMode == esCancel) {
            if (canFocus(btnCancel)) btnCancel->setFocus(Qt::OtherFocusReason);
            if (EscMode == esCancel) setModalResult(mrCancel);
        }
        Key = 0;
        return;
    }
    if (enter) {
        // If the focused control does not accept Enter navigation, Key is left as it is, so the
        // control can still use Enter itself.
        if (EnterMode == emNextControl && AcceptsEnterNavigation(focusWidget())) {
            selectNext(true);
            Key = 0;
        } else if (EnterMode == emConfirm) {
            // The focus leaves the editor before the result is set, so a value still being typed
            // can be taken over before the closing checks read it.
            if (canFocus(btnOK)) btnOK->setFocus(Qt::OtherFocusReason);
            setModalResult(mrOk);
            Key = 0;
        }
        return;
    }
    // Arrows with Alt are left alone, since Alt+Down opens drop-down lists. Controls that need the
    // arrows themselves are excluded by AcceptsArrowNavigation, and Key then stays unchanged.
    if ((Key == Qt::Key_Up || Key == Qt::Key_Down) && !(Shift & Qt::AltModifier) && ArrowsOn &&
        AcceptsArrowNavigation(focusWidget())) {
        selectNext(Key == Qt::Key_Down);
        Key = 0;
    }
}
