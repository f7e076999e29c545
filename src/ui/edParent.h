// TfrmEdParent: the edit window of the plug-in layer. A view (ZxEditView) binds
// the edited data object and its dataset to the window and shows it; the window
// says by its confirm button and header picture whether a record is edited or
// added, and on confirming asks the data object to validate itself and checks the
// required editors marked on the form (a control with the "tag" property 1 on a
// captioned item of the layout), listing whatever is missing. Enter, Esc and the
// arrows move between the editors as the window's modes say.
//
// A derived window builds its editors into dxLayoutControl1 (and any further
// layout controls it lists in ExtraLayoutControls) in its constructor and calls
// FormCreate() at the end of it, so that the required editors are collected.
#pragma once

#include "platform/widgets/Form.h"
#include "plugins/untZxAPI.h"

#include <QList>
#include <QPointer>
#include <QUuid>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QPushButton;
class QToolButton;

namespace db {
class MemTable;
}

namespace widgets {
class DataSourceComponent;
class LayoutControl;
} // namespace widgets

class TfrmEdParent : public widgets::Form
{
public:
    // What Enter and Esc do.
    enum : uint8_t { emNone = 0, emNextControl = 1, emConfirm = 2 };
    enum : uint8_t { esNone = 0, esFocusCancel = 1, esCancel = 2 };
    // The pictures of the header: the edit state.
    enum : int { imgEdit = 0, imgInsert = 1, imgNoData = 2 };

    explicit TfrmEdParent(QWidget* parent = nullptr);
    ~TfrmEdParent() override;

    widgets::LayoutControl* dxLayoutControl1;
    QWidget* dxlcgHeader;
    QLabel* imgCross;
    QLabel* Label1;
    QAction* acnResetSettings;
    QToolButton* sbnResetSettings;
    QToolButton* SBtnPomoc;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    widgets::DataSourceComponent* dseData;
    // TAB_ORDER, CONTROL_NAME, CONTROL_CAPTION of the required editors, in tab order.
    std::unique_ptr<db::MemTable> dxmdRequiredControls;

    QList<QPointer<widgets::LayoutControl>> ExtraLayoutControls;
    QString FocusControlName;
    bool ArrowsOn = true;
    uint8_t EnterMode = emNextControl;
    uint8_t EscMode = esFocusCancel;
    bool ConfirmReset = true;
    bool StorageOn = false;
    bool JustReset = false;
    bool SettingsConnected = false;
    QUuid StorageKey;
    int StorageUserId = 0;
    int StorageType = 0;
    // Set by the derived window when the user changes something.
    bool Modified = false;
    // Set by the view while it shows the window for a data object.
    ZxPtr<IUnknown> EditedData;
    int helpContext = 0;

    // Confirm (modal result 1): the data's own validation, then the required
    // editors; Cancel (2) with changes: asks. Other closes leave CanClose alone.
    virtual void CheckCanClose(bool& CanClose);
    // Validates the edited data; on errors shows them, focuses the first field
    // concerned and gives false.
    virtual bool ValidateEditData();
    virtual ZxPtr<IUnknown> GetViewData();
    virtual void RefreshView();
    // Deletes the user's stored layout of the window (asking first unless Silent
    // or ConfirmReset is off); true when it was deleted.
    virtual bool RestoreDefaultSettings(bool Silent);
    // Per name, for as many names as States has entries: 0 show, 1 hide, 2 disable,
    // 3 enable, 5 remember as FocusControlName (4, read-only, is for in-place
    // editors of vertical grids, which these windows do not have).
    virtual void SetControlsState(const QStringList& Names, const QList<uint8_t>& States);
    virtual void FocusControlByName(const QString& Name);
    // Whether the window takes Data; Msg: the reason when not.
    virtual bool AcceptData(const ZxPtr<IUnknown>& Data, QString& Msg);
    // Derived windows focus the editor of the field (named in upper case).
    virtual void FocusFieldControl(const QString& FieldName);
    virtual int QueryCustomFlag(bool& Flag);
    // The window's mode as a view sets it; the base has none.
    virtual void SetMode(uint8_t Mode);

    // Switches the per-user layout store on for the settings connection Key, the
    // user UserId (below 1: the logged-in user) and the window's settings type Param.
    void InitStorage(const QUuid& Key, int UserId, int Param);
    // EditedData as edit data; nil when it does not answer it.
    ZxPtr<IZxEditData> GetEditData();
    QObject* FindControl(const QString& Name);
    void SetConfirmReset(bool Value) { ConfirmReset = Value; }
    void CollectRequiredControls();
    bool CheckRequiredControls();
    bool IsControlFilled(QWidget* Control);
    // The key handling of the window (also for keys a view passes on).
    virtual void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift);

    // The view hosting the window: the window keeps it (no reference) with a
    // routine giving the view's identity, so that it can fire events on it.
    void SetView(IUnknown* view, std::function<IUnknown*()> identity);
    IUnknown* View() const { return view_; }
    IUnknown* ViewIdentity() const { return viewIdentity_ ? viewIdentity_() : nullptr; }

    // The picture of the header now (imgEdit, imgInsert, imgNoData; -1 none yet).
    int HeaderImage() const { return headerImage_; }

protected:
    // The window's state at creation, then the required editors collected; derived
    // windows call it at the end of their constructors.
    void FormCreate();
    virtual void FormShow();
    virtual void FormCloseQuery(bool& CanClose);
    virtual void FormClose(widgets::CloseAction& Action);

private:
    void setHeaderImage(int index);

    int headerImage_ = -1;
    IUnknown* view_ = nullptr;
    std::function<IUnknown*()> viewIdentity_;
};
