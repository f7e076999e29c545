// Form life on QDialog. Key preview is an application event filter: a key goes
// first to the focused control of the window (or to a drop-down of it), and only
// that first delivery is previewed, not the copies Qt propagates to the parents.
#include "platform/widgets/Form.h"
#include "platform/sys/Assert.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

namespace widgets {

class Form::KeyPreviewFilter : public QObject
{
public:
    explicit KeyPreviewFilter(Form* form) : QObject(form), form_(form) {}

protected:
    // A drop-down list acts on some keys (Enter, Esc) already when Qt asks whether
    // they are shortcuts, before the key press itself: keys meant for a drop-down
    // are previewed at that moment, and the key press that follows is not
    // previewed again (and is dropped when the preview took the key).
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        const auto type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride && type != QEvent::KeyRelease)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (type == QEvent::KeyRelease) {
            if (key->key() == pendingKey_) pendingKey_ = 0;
            return false;
        }
        if (type == QEvent::KeyPress && pendingKey_ != 0 && key->key() == pendingKey_) {
            pendingKey_ = 0;
            if (!swallowPending_) return false;
            event->accept();
            return true;
        }
        if (type == QEvent::ShortcutOverride && !form_->isDropDownReceiver(receiver)) return false;
        const bool taken = form_->previewKey(receiver, key);
        if (type == QEvent::ShortcutOverride && form_->isPreviewTarget(receiver)) {
            pendingKey_ = key->key();
            swallowPending_ = taken;
        }
        return taken;
    }

private:
    Form* form_;
    int pendingKey_ = 0;
    bool swallowPending_ = false;
};

namespace {

// The widget's window, where a form shown inside an MDI area counts as a window
// of its own: its controls' keys are its to preview, not the main window's.
QWidget* hostWindow(QWidget* widget)
{
    QWidget* window = widget->window();
    for (QWidget* w = widget; w && w != window; w = w->parentWidget())
        if (qobject_cast<QMdiSubWindow*>(w->parentWidget())) return w;
    return window;
}

} // namespace

QWidget* owningWindow(QWidget* widget)
{
    while (widget) {
        QWidget* window = hostWindow(widget);
        // A menu is a window of its own: the form does not preview its keys.
        if (window->windowType() != Qt::Popup || !window->parentWidget() || qobject_cast<QMenu*>(window))
            return window;
        widget = window->parentWidget();
    }
    return nullptr;
}

Form::Form(QWidget* parent) : QDialog(parent) {}

Form::~Form() = default;

ModalResult Form::showModal()
{
    modalResult_ = mrNone;
    freeAfterModal_ = false;
    showingModal_ = true;
    QPointer<Form> self(this);
    const auto result = static_cast<ModalResult>(Dialogs::execModal(*this));
    if (!self) return result;
    showingModal_ = false;
    modalResult_ = result;
    if (freeAfterModal_) deleteLater();
    return result;
}

void Form::setModalResult(ModalResult result)
{
    modalResult_ = result;
    if (!showingModal_ || result == mrNone) return;
    if (!closeQuery()) {
        modalResult_ = mrNone;
        return;
    }
    CloseAction action = caHide;
    if (onClose) onClose(action);
    if (action == caNone) {
        modalResult_ = mrNone;
        return;
    }
    freeAfterModal_ = action == caFree;
    QDialog::done(result);
}

void Form::setButtonModalResult(QAbstractButton* button, ModalResult result)
{
    ZO_ASSERT(button); // Qt would only warn, and the button would never close the form
    QObject::connect(button, &QAbstractButton::clicked, this, [this, result] { setModalResult(result); });
}

void Form::setDefaultButton(QPushButton* button)
{
    if (defaultButton_) defaultButton_->setDefault(false);
    defaultButton_ = button;
    if (button) button->setDefault(true);
}

QPushButton* Form::defaultButton() const
{
    return defaultButton_;
}

void Form::setCancelButton(QAbstractButton* button)
{
    cancelButton_ = button;
}

QAbstractButton* Form::cancelButton() const
{
    return cancelButton_;
}

QPushButton* Form::addButton(const QString& caption, const QString& objectName)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(objectName);
    return button;
}

QHBoxLayout* Form::buttonRow(std::initializer_list<QAbstractButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QAbstractButton* b : buttons)
        row->addWidget(b);
    return row;
}

void Form::setKeyPreview(bool on)
{
    keyPreview_ = on;
    if (on && !filter_) {
        filter_ = new KeyPreviewFilter(this);
        qApp->installEventFilter(filter_);
    } else if (!on && filter_) {
        delete filter_;
        filter_ = nullptr;
    }
}

bool Form::isDropDownReceiver(QObject* receiver) const
{
    if (!receiver->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(receiver);
    return hostWindow(widget) != this && owningWindow(widget) == this;
}

bool Form::isPreviewTarget(QObject* receiver) const
{
    if (!receiver->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(receiver);
    if (owningWindow(widget) != this) return false;
    QWidget* target = nullptr;
    if (hostWindow(widget) != this) { // a drop-down of one of our controls
        QWidget* popup = widget->window();
        target = popup->focusWidget() ? popup->focusWidget() : popup;
    } else {
        target = focusWidget() ? focusWidget() : const_cast<Form*>(this);
    }
    return widget == target;
}

bool Form::previewKey(QObject* receiver, QKeyEvent* event)
{
    if (!onKeyDown || !isPreviewTarget(receiver)) return false;
    int key = event->key();
    onKeyDown(key, event->modifiers());
    if (key != 0) return false;
    event->accept();
    return true;
}

bool Form::closeQuery()
{
    return !onCloseQuery || onCloseQuery();
}

void Form::accept()
{
    if (showingModal_)
        setModalResult(mrOk);
    else
        QDialog::accept();
}

void Form::reject()
{
    if (showingModal_)
        setModalResult(mrCancel);
    else
        close();
}

void Form::done(int result)
{
    if (showingModal_)
        setModalResult(static_cast<ModalResult>(result));
    else
        QDialog::done(result);
}

void Form::closeEvent(QCloseEvent* event)
{
    event->ignore();
    if (showingModal_) {
        setModalResult(mrCancel);
        return;
    }
    // A modeless form closed by the window system (Alt+F4, its close button) is
    // cancelled as a modal one is, so that its close check asks the same question
    // about changes; a result the form set itself stands.
    const bool cancelling = modalResult_ == mrNone;
    if (cancelling) modalResult_ = mrCancel;
    if (!closeQuery()) {
        if (cancelling) modalResult_ = mrNone;
        return;
    }
    CloseAction action = caHide;
    if (onClose) onClose(action);
    switch (action) {
    case caNone:
        if (cancelling) modalResult_ = mrNone;
        return;
    case caMinimize:
        showMinimized();
        return;
    case caHide:
        event->accept();
        return;
    case caFree:
        event->accept();
        deleteLater();
        return;
    }
}

void Form::showEvent(QShowEvent* event)
{
    // A modeless showing starts without a result, as a modal run does.
    if (!showingModal_ && !event->spontaneous()) modalResult_ = mrNone;
    QDialog::showEvent(event);
    if (onShow) onShow();
    if (!event->spontaneous()) focusFirstField();
}

void Form::focusFirstField()
{
    // A dialog starts in its first field: without this its buttons, made before the
    // fields by the window bases, would take the focus and typing would be lost. A
    // control the window focused itself, and windows that hold a grid, are left.
    // Buttons and the tab bar of a page control are no fields to start in.
    const auto chrome = [](QWidget* w) {
        return qobject_cast<QAbstractButton*>(w) || qobject_cast<QTabBar*>(w) || qobject_cast<QTabWidget*>(w);
    };
    QWidget* current = focusWidget();
    if (current && !chrome(current)) return;
    if (findChild<QAbstractItemView*>()) return;
    bool first = true;
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (!isAncestorOf(w) || !w->isEnabled() || w->isHidden() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        bool hiddenParent = false;
        for (QWidget* p = w->parentWidget(); p && p != this; p = p->parentWidget())
            hiddenParent = hiddenParent || p->isHidden();
        if (hiddenParent) continue;
        // Where the first control the window would focus by itself is no button,
        // the window starts there as it always did.
        if (first && !current && !chrome(w)) return;
        first = false;
        const auto* line = qobject_cast<QLineEdit*>(w);
        const auto* plain = qobject_cast<QPlainTextEdit*>(w);
        const auto* text = qobject_cast<QTextEdit*>(w);
        const bool editable = (line && !line->isReadOnly()) || (plain && !plain->isReadOnly()) ||
                              (text && !text->isReadOnly()) || qobject_cast<QAbstractSpinBox*>(w) ||
                              qobject_cast<QComboBox*>(w);
        if (!editable) continue;
        w->setFocus(Qt::OtherFocusReason);
        return;
    }
}

void Form::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && onActivate) onActivate();
}

void Form::keyPressEvent(QKeyEvent* event)
{
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (modifiers == Qt::NoModifier && key == Qt::Key_Escape) {
        if (cancelButton_ && cancelButton_->isVisible() && cancelButton_->isEnabled())
            cancelButton_->click();
        else
            event->ignore();
        return;
    }
    if (modifiers == Qt::NoModifier && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        if (defaultButton_ && defaultButton_->isVisible() && defaultButton_->isEnabled())
            defaultButton_->click();
        else
            event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace widgets
