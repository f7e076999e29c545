// The window base of the whole program: the form life its windows expect. A form
// is shown modeless (show) or modal (showModal, which runs through the dialog
// service so tests can answer it); a modal form ends when its modal result is set
// (directly or by a button carrying one), after asking onCloseQuery and letting
// onClose choose the close action. With key preview on, onKeyDown sees every key
// pressed in the form before the focused control does, and takes it by setting
// the key to 0. Esc presses the cancel button and Enter the default button; the
// form itself never closes on a key. A modeless form closed by the window system
// (Alt+F4, its close button) counts as cancelled (modal result mrCancel) for its
// close checks, as a modal one does.
#pragma once

#include "platform/widgets/Dialogs.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <initializer_list>

class QAbstractButton;
class QHBoxLayout;
class QPushButton;

namespace widgets {

enum CloseAction { caNone = 0, caHide = 1, caFree = 2, caMinimize = 3 };

class Form : public QDialog
{
public:
    explicit Form(QWidget* parent = nullptr);
    ~Form() override;

    // Runs the form modally; its modal result. A form closed with caFree is
    // deleted (later) once the call returns.
    ModalResult showModal();
    bool isShowingModal() const { return showingModal_; }

    ModalResult modalResult() const { return modalResult_; }
    // Ends a modal run when result is not mrNone and the form agrees to close;
    // otherwise the result goes back to mrNone. Outside a modal run it is only kept.
    void setModalResult(ModalResult result);
    // Clicking the button sets the form's modal result.
    void setButtonModalResult(QAbstractButton* button, ModalResult result);

    void setDefaultButton(QPushButton* button); // pressed by Enter
    QPushButton* defaultButton() const;
    void setCancelButton(QAbstractButton* button); // pressed by Esc
    // A push button of the form, named so that tests and the key rules find it.
    QPushButton* addButton(const QString& caption, const QString& objectName);
    // The dialogs' row of buttons, at the bottom right.
    static QHBoxLayout* buttonRow(std::initializer_list<QAbstractButton*> buttons);
    QAbstractButton* cancelButton() const;

    // Moves the focus to the next (or previous) control in tab order, as Tab does.
    bool selectNext(bool forward) { return focusNextPrevChild(forward); }

    bool keyPreview() const { return keyPreview_; }
    void setKeyPreview(bool on);

    std::function<void()> onShow;
    std::function<void()> onActivate;
    std::function<bool()> onCloseQuery; // false keeps the form open
    std::function<void(CloseAction& action)> onClose;
    // Key is a Qt::Key; setting it to 0 consumes the key.
    std::function<void(int& key, Qt::KeyboardModifiers modifiers)> onKeyDown;

    void accept() override;
    void reject() override;
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class KeyPreviewFilter;
    friend class KeyPreviewFilter;

    bool closeQuery();
    void focusFirstField();
    bool isDropDownReceiver(QObject* receiver) const;
    bool isPreviewTarget(QObject* receiver) const;
    bool previewKey(QObject* receiver, QKeyEvent* event);

    ModalResult modalResult_ = mrNone;
    bool showingModal_ = false;
    bool freeAfterModal_ = false;
    bool keyPreview_ = false;
    KeyPreviewFilter* filter_ = nullptr;
    QPointer<QPushButton> defaultButton_;
    QPointer<QAbstractButton> cancelButton_;
};

// The form a widget belongs to: its window, or for a drop-down list or calendar
// the window of the control that opened it.
QWidget* owningWindow(QWidget* widget);

} // namespace widgets
