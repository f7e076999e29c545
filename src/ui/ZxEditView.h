// The edit views: how an edit window (TfrmEdParent) is handed to plug-in callers
// as an IZxView. TZxEditView hosts one window: it asks the window whether it takes
// a data object, binds the object and its dataset to the window, shows it modally
// or not, and passes captions, titles, modes, control states and keys on to it.
// TZxStoredEditView wraps a TZxEditView (aggregated, so that the inner view's
// questions go to the outer object) and adds the window's size limits and its
// per-user layout store. A view releases its window when it goes.
#pragma once

#include "plugins/ZxAggregObject.h"

#include <QPointer>
#include <memory>

class TfrmEdParent;

class TZxEditView : public TZxAggregObject, public IZxEditViewCheck, public IZxView
{
public:
    // The caption of the views' windows when the suite's login does not give one.
    static QString DefaultCaption() { return QStringLiteral("Zomu Vanta"); }

    TZxEditView(TfrmEdParent* Form, IUnknown* Controller, const QString& ViewName);
    ~TZxEditView() override;

    // The window caption from the suite's login information.
    void Initialize() override;

    // IZxEditViewCheck
    bool AcceptData(const ZxPtr<IUnknown>& data, QString& message) override;
    QString GetMessage() override { return message_; }
    bool GetShowMessages() override { return showMessages_; }
    void SetShowMessages(bool value) override { showMessages_ = value; }

    // IZxView
    void CloseView() override;
    void Reserved() override {}
    ZxPtr<IUnknown> GetData() override { return data_; }
    QWidget* GetForm() override;
    QObject* FindComponent(const QString& name) override;
    ZxPtr<IUnknown> GetViewData() override;
    void HideView() override;
    bool IsVisible() override;
    void Refresh() override;
    void SetCaption(const QString& caption) override;
    void SetTitle(const QString& title) override;
    void SetControlsState(const QStringList& names, const QList<uint8_t>& states) override;
    void SetMode(uint8_t mode) override;
    void ShowView(const ZxPtr<IUnknown>& data) override;
    int ShowViewModal(const ZxPtr<IUnknown>& data) override;
    void RefreshData() override;
    QString GetViewName() override { return viewName_; }
    void KeyDown(int& key, Qt::KeyboardModifiers shift) override;

    TfrmEdParent* Form() const;

protected:
    bool GetOwnInterface(const QUuid& iid, void** obj) override;

private:
    // Steps 1 to 3 of showing: false when there is no window or it refuses data.
    bool prepareShow(const ZxPtr<IUnknown>& data);

    ZxPtr<IUnknown> data_;
    QString viewName_;
    QPointer<TfrmEdParent> form_;
    QString message_;
    bool showMessages_ = true;
};

class TZxStoredEditView : public TZxAggregObject, public IZxSizeConstraints, public IZxStoredView
{
public:
    TZxStoredEditView(TfrmEdParent* Form, IUnknown* Controller, const QString& ViewName);
    ~TZxStoredEditView() override;

    void Initialize() override;

    // IZxSizeConstraints
    int GetConstraint(uint8_t kind) override;
    void SetConstraint(uint8_t kind, int value) override;

    // IZxStoredView
    void InitStorage(const QUuid& key, int userId, int param) override;
    bool RestoreDefaultSettings(bool silent) override;

    TZxEditView* View() const { return view_.get(); }

protected:
    bool GetOwnInterface(const QUuid& iid, void** obj) override;

private:
    QPointer<TfrmEdParent> form_;
    std::unique_ptr<TZxEditView> view_;
};
