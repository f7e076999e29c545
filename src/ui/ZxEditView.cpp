// The edit views over TfrmEdParent. Refusals are shown (or kept quiet), never
// raised; a view whose window is gone answers every call harmlessly.
#include "ui/ZxEditView.h"

#include "platform/widgets/DataSourceComponent.h"
#include "services/MessageBoxes.h"
#include "ui/edParent.h"

#include <QCoreApplication>
#include <QLabel>

#include <algorithm>

// ---- TZxEditView ------------------------------------------------------------------

TZxEditView::TZxEditView(TfrmEdParent* Form, IUnknown* Controller, const QString& ViewName)
    : TZxAggregObject(Controller), viewName_(ViewName), form_(Form)
{
    // The window gets this view and a callback for its controller. The callback captures this, so
    // both must be withdrawn before the view goes.
    if (form_) form_->SetView(static_cast<IZxView*>(this), [this] { return GetController(); });
}

TZxEditView::~TZxEditView()
{
    if (form_) {
        // deleteLater leaves the window alive until the event loop runs, so it is first cut off
        // from the view and its data. Otherwise it could still call into a destroyed view in the
        // meantime.
        form_->SetView(nullptr, nullptr);
        form_->EditedData.reset();
        form_->deleteLater();
    }
}

TfrmEdParent* TZxEditView::Form() const
{
    return form_;
}

bool TZxEditView::GetOwnInterface(const QUuid& iid, void** obj)
{
    // Each branch casts to the very interface asked for, because the bases lie at different
    // addresses and void* keeps no type to correct that later.
    if (iid == IZxView::IID) {
        *obj = static_cast<IZxView*>(this);
        return true;
    }
    if (iid == IZxEditViewCheck::IID) {
        *obj = static_cast<IZxEditViewCheck*>(this);
        return true;
    }
    return TZxAggregObject::GetOwnInterface(iid, obj);
}

void TZxEditView::Initialize()
{
    // The suite's login package names the windows; no part of this program serves it.
    ZxPtr<IZxLoginInfo> login;
    // Without ZxAPI, or when the login object is not served, login stays empty and DefaultCaption
    // is used.
    if (ZxAPI) login = Supports<IZxLoginInfo>(ZxAPI->GetInterface(INT_ZX_LOGIN));
    SetCaption(login ? login->GetCaption() : DefaultCaption());
}

// Only asks the window; nothing is bound here. The answer's text also stays in message_ for
// GetMessage, and without a window the result is false with an empty message.
bool TZxEditView::AcceptData(const ZxPtr<IUnknown>& data, QString& message)
{
    message.clear();
    message_.clear();
    if (!form_) return false;
    const bool accepted = form_->AcceptData(data, message_);
    message = message_;
    return accepted;
}

void TZxEditView::CloseView()
{
    if (!form_) return;
    form_->close();
    // Handles the pending events at once, so that the closing shows before the caller goes on.
    QCoreApplication::processEvents();
}

QWidget* TZxEditView::GetForm()
{
    return form_;
}

QObject* TZxEditView::FindComponent(const QString& name)
{
    return form_ ? form_->FindControl(name) : nullptr;
}

ZxPtr<IUnknown> TZxEditView::GetViewData()
{
    return form_ ? form_->GetViewData() : ZxPtr<IUnknown>();
}

void TZxEditView::HideView()
{
    if (!form_) return;
    form_->hide();
    QCoreApplication::processEvents();
}

bool TZxEditView::IsVisible()
{
    return form_ && form_->isVisible();
}

void TZxEditView::Refresh()
{
    // data_ is set by a successful showing with data and dropped when a modal showing ends, so a
    // refresh after that ends here.
    if (!data_) {
        ShowMessageBox(QStringLiteral("No data."), QStringLiteral("Error"), MB_OK | MB_ICONERROR);
        return;
    }
    if (const ZxPtr<IZxEditData> edit = Supports<IZxEditData>(data_)) edit->RefreshData();
    if (form_) form_->update();
    QCoreApplication::processEvents();
}

void TZxEditView::SetCaption(const QString& caption)
{
    if (form_) form_->setWindowTitle(caption);
}

void TZxEditView::SetTitle(const QString& title)
{
    if (form_) form_->Label1->setText(title);
}

void TZxEditView::SetControlsState(const QStringList& names, const QList<uint8_t>& states)
{
    if (form_) form_->SetControlsState(names, states);
}

void TZxEditView::SetMode(uint8_t mode)
{
    if (form_) form_->SetMode(mode);
}

// Callers check form_ first, since it is used here unchecked. The window is asked before anything
// is bound, so refused data leaves the former object and dataset in place.
bool TZxEditView::prepareShow(const ZxPtr<IUnknown>& data)
{
    message_.clear();
    if (!form_->AcceptData(data, message_)) {
        if (showMessages_ && !message_.isEmpty())
            ShowMessageBox(message_, SInformacja(), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    // Accepted null data shows the window with whatever was bound before.
    if (!data) return true;
    data_ = data;
    form_->EditedData = data;
    // IZxEditData wins when an object offers both interfaces; with neither, the dataset stays as
    // it was.
    if (const ZxPtr<IZxEditData> edit = Supports<IZxEditData>(data))
        form_->dseData->setDataSet(edit->GetDataSet());
    else if (const ZxPtr<IZxXmlDefinitionData> xml = Supports<IZxXmlDefinitionData>(data))
        form_->dseData->setDataSet(xml->GetDataSet());
    return true;
}

void TZxEditView::ShowView(const ZxPtr<IUnknown>& data)
{
    if (!form_ || !prepareShow(data)) return;
    form_->show();
}

int TZxEditView::ShowViewModal(const ZxPtr<IUnknown>& data)
{
    if (!form_) return -1;
    // Two failures can be told apart: -1 means no window, mrAbort means that the data was refused.
    if (!prepareShow(data)) return mrAbort; // 3: the window refused the data
    const int result = form_->showModal();
    data_.reset();
    // The window may have been destroyed while showModal ran, so form_ is tested again. Unlike
    // ShowView, a modal showing keeps no hold on the data afterwards.
    if (form_) form_->EditedData.reset();
    return result;
}

void TZxEditView::RefreshData()
{
    if (form_) form_->RefreshView();
}

void TZxEditView::KeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (form_) form_->FormKeyDown(key, shift);
}

// ---- TZxStoredEditView --------------------------------------------------------------

namespace {

// Qt's value for a widget without a maximum. Callers of the constraint methods see 0 instead, and
// both directions translate it.
constexpr int kNoLimit = QWIDGETSIZE_MAX;

} // namespace

TZxStoredEditView::TZxStoredEditView(TfrmEdParent* Form, IUnknown* Controller, const QString& ViewName)
    : TZxAggregObject(Controller), form_(Form),
      view_(std::make_unique<TZxEditView>(Form, static_cast<IZxAggregate*>(this), ViewName))
{
}

// Destroying view_ is what releases the window; form_ here is only a second weak pointer to it.
TZxStoredEditView::~TZxStoredEditView() = default;

bool TZxStoredEditView::GetOwnInterface(const QUuid& iid, void** obj)
{
    // IZxView is answered by the inner view, the size and storage interfaces by this object. The
    // inner view has this object as its controller.
    if (iid == IZxView::IID) {
        *obj = static_cast<IZxView*>(view_.get());
        return true;
    }
    if (iid == IZxSizeConstraints::IID) {
        *obj = static_cast<IZxSizeConstraints*>(this);
        return true;
    }
    if (iid == IZxStoredView::IID) {
        *obj = static_cast<IZxStoredView*>(this);
        return true;
    }
    return TZxAggregObject::GetOwnInterface(iid, obj);
}

void TZxStoredEditView::Initialize()
{
    view_->Initialize();
}

int TZxStoredEditView::GetConstraint(uint8_t kind)
{
    // 0 stands for no limit, but also for a missing window or an unknown kind.
    if (!form_) return 0;
    auto limit = [](int value) { return value >= kNoLimit ? 0 : value; };
    switch (kind) {
    case 0:
        return limit(form_->maximumHeight());
    case 1:
        return limit(form_->maximumWidth());
    case 2:
        return form_->minimumHeight();
    case 3:
        return form_->minimumWidth();
    default:
        return 0;
    }
}

void TZxStoredEditView::SetConstraint(uint8_t kind, int value)
{
    if (!form_) return;
    // Zero or a negative value lifts a maximum: SetConstraint(0, 0) stores kNoLimit as the maximum
    // height, and GetConstraint(0) reads it back as 0.
    const int maximum = value <= 0 ? kNoLimit : value;
    switch (kind) {
    case 0:
        form_->setMaximumHeight(maximum);
        break;
    case 1:
        form_->setMaximumWidth(maximum);
        break;
    case 2:
        // Minimums have no such special value; a negative one is raised to 0.
        form_->setMinimumHeight(std::max(0, value));
        break;
    case 3:
        form_->setMinimumWidth(std::max(0, value));
        break;
    default:
        break;
    }
}

void TZxStoredEditView::InitStorage(const QUuid& key, int userId, int param)
{
    if (form_) form_->InitStorage(key, userId, param);
}

bool TZxStoredEditView::RestoreDefaultSettings(bool silent)
{
    return form_ && form_->RestoreDefaultSettings(silent);
}
