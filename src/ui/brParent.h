// The base of the plug-in layer's list ("browse") windows. A view hands the window
// its browse data object (ViewData) and binds the datasets; the window lets the
// user choose a record ("Wybierz"), and add, edit or delete records through the
// editor its owner supplies (OnGetEditor). Closing a non-modal window is the view's
// business: the window only tells the view's controller (OnGetController) by the
// event "EVENT_CLOSE_WINDOW". Splitter sizes and the last print-menu choice are kept
// in the window's property store, and the per-user layout goes through the settings
// store when a window switches its storage on.
//
// Actions carry their execute and update handlers in the window; UpdateActions runs
// every update handler (the window calls it on show, after an action, when its data
// moves and before a menu opens).
#pragma once

#include "platform/widgets/Form.h"
#include "plugins/untZxAPI.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class TZxPropertySaver;
class TZxPropertyStore;
class TZxStorage;
class QPushButton;
class QSplitter;
class QVBoxLayout;

namespace widgets {
class DataSourceComponent;
}

class TfrmBrParent : public widgets::Form
{
public:
    explicit TfrmBrParent(QWidget* parent = nullptr);
    ~TfrmBrParent() override;

    // ---- components ------------------------------------------------------------------------
    QWidget* dxlcMain;
    QVBoxLayout* dxlcMainLayout; // descendants put their parts above the buttons
    QWidget* dxlcgButtons;
    QPushButton* btnSelect;
    QPushButton* btnAdd;
    QPushButton* btnEdit;
    QPushButton* btnDelete;
    QPushButton* btnClose;
    QMenu* pmnMain;
    widgets::DataSourceComponent* dseMain;
    QAction* acnSelect;
    QAction* acnEdit;
    QAction* acnAdd;
    QAction* acnDelete;
    QAction* acnClose;
    QAction* acnHelp;
    // The window's property store, the saver of its placement and the layout storage over both.
    TZxPropertyStore* RSStorage;
    TZxPropertySaver* RSPropSaver;
    TZxStorage* ZxStorage;

    // ---- state -----------------------------------------------------------------------------
    QString FocusControlName;
    bool ConfirmReset = true;
    bool StorageOn = false;
    bool JustReset = false;
    bool SettingsConnected = false;
    QUuid StorageKey;
    int StorageUserId = 0;
    int StorageType = 0;
    bool Closing = false;
    bool ReadOnly = false;
    uint8_t MultiSelectMode = 0; // 0 not set, 1 single, 2 multiple selection
    QVariant ParamValue;
    ZxPtr<IZxSortedTree> SplitterTree;
    std::function<void(ZxPtr<IZxBrowseEditor>& editor)> OnGetEditor;
    bool SelectEnabled = false;
    ZxPtr<IZxUser> CurrentUser;
    QString SelectedIdsText;
    QString PreviewColumnName;
    int PrintMenuId = -1;
    std::function<void(ZxPtr<IUnknown>& controller)> OnGetController;
    ZxPtr<IUnknown> ViewData;

    // ---- operations descendants override ---------------------------------------------------
    virtual void DoEditRecord(IZxBrowseEditor* Editor, const QVariant& ID);
    virtual void DoDeleteRecord(IZxBrowseEditor* Editor, const QVariant& ID);
    virtual bool DoAddRecord(IZxBrowseEditor* Editor);
    virtual ZxPtr<IUnknown> GetViewData();
    virtual void RefreshData();
    virtual bool RestoreDefaultSettings(bool Silent);
    virtual void SetParamValue(const QVariant& Value);
    virtual int GetSelectedCount();
    virtual int GetSelectedId(int Index);
    virtual QString GetSelectedIds();
    virtual QString GetFieldText(const QString& FieldName, int Index);
    virtual QVariant GetFieldValue(const QString& FieldName, int Index);
    virtual void SetStartId(int ID);
    virtual void AfterDataShown();
    virtual bool CanUseView();
    virtual void SetReadOnly(bool Value);
    virtual void SetMultiSelect(bool Value);
    virtual int GetViewKind();
    virtual void BeforeViewClose();
    virtual bool IsSelectionMode();

    // ---- operations of the views ------------------------------------------------------------
    // States: 0 show, 1 hide, 2 disable, 3 enable, 5 focus on show; other values do nothing.
    void SetControlsState(const QStringList& Names, const QList<uint8_t>& States);
    void FocusControlByName(const QString& Name);
    QObject* FindControl(const QString& Name) const;
    void SetConfirmReset(bool Value) { ConfirmReset = Value; }
    // Unhooks, hides and disables the actions; hides the layout items and menu items.
    void HideActions(const QList<QAction*>& Actions, const QList<QWidget*>& LayoutItems,
                     const QList<QAction*>& MenuItems);
    void SetSelectEnabled(bool Value);
    ZxPtr<IZxBrowseEditor> GetEditorIntf() const;

    // Runs the update handler of every action.
    void UpdateActions();
    // A value of the property store ("\root\variables\printmenuid").
    int ReadStoredInt(const QString& Path, int Default) const;
    void WriteStoredInt(const QString& Path, int Value);

    // Hooks the splitters whose "Tag" property is not 0 (done at the first show when
    // not done before, so that splitters of descendants are found).
    void HookSplitters();

protected:
    // Execute and update handlers of an action (either may be empty); the action
    // runs them until HideActions unhooks it.
    void SetActionHandlers(QAction* Action, std::function<void()> Execute, std::function<void()> Update);
    // A button that shows and fires the action.
    static void BindButton(QPushButton* Button, QAction* Action);
    QAction* NewAction(const QString& Name, const QString& Caption, const QString& Hint,
                       const QKeySequence& Shortcut);

    virtual void FormShow();
    virtual void FormClose(widgets::CloseAction& Action);
    virtual void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift);

    virtual void acnSelectExecute();
    virtual void acnEditExecute();
    virtual void acnAddExecute();
    virtual void acnDeleteExecute();
    virtual void acnCloseExecute();
    virtual void acnHelpExecute() {}
    virtual void acnEditUpdate(QAction* Action);
    virtual void acnAddUpdate(QAction* Action);

    // A window placed inside another window (a host) instead of standing alone.
    bool IsDocked() const;

    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct Handlers
    {
        std::function<void()> execute;
        std::function<void()> update;
    };
    struct SplitterRec;
    class DataLink;

    // The settings connection served under StorageKey, when one is served and usable.
    ZxPtr<IZxConnectionProvider> SettingsConnection() const;
    // The "ID" of the browse data's current record; -1 without one.
    int CurrentRecordId() const;
    void LoadLayout();
    void SaveLayout();
    void StopStoringPlacement();
    void RestoreSplitters();
    void StoreSplitters();
    void SplitterMoved(QSplitter* Splitter);

    QHash<QAction*, Handlers> handlers_;
    std::unique_ptr<DataLink> link_;
};
