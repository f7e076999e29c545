// The views of the posting-pattern windows: one template that hands a window of
// the subsystem to plug-in callers as an IZxView and binds it to the data object
// it shows (a pattern set, an accounted document). The window does the binding
// itself; the template only takes the data object as the window's interface Data
// and passes the framework's calls on to the window's base (an edit window or a
// list window). A window used here provides:
//
//   void BindData(Data* data, bool modal); // the window's data sources on data's datasets
//   void UnbindData();                     // drops the data and its datasets
//   void ViewKeyDown(int& key, Qt::KeyboardModifiers shift);
//
// A view lives as long as its last reference; its window is released with it
// (later, so that a window still in its own handlers closes safely), except a
// list window shown without waiting, which lives on until it is closed.
#pragma once

#include "plugins/ZxAggregObject.h"
#include "ui/brParent.h"
#include "ui/edParent.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <type_traits>

template <class Form, class Data> class TZxPatternView : public TZxAggregObject, public IZxView
{
    static constexpr bool IsEdit = std::is_base_of_v<TfrmEdParent, Form>;
    static_assert(IsEdit || std::is_base_of_v<TfrmBrParent, Form>);

public:
    explicit TZxPatternView(Form* form) : form_(form) {}
    ~TZxPatternView() override
    {
        if (!form_) return;
        // A list shown without waiting goes when the user closes it.
        if (!IsEdit && form_->isVisible() && form_->testAttribute(Qt::WA_DeleteOnClose)) return;
        form_->UnbindData();
        form_->deleteLater();
    }
    TZxPatternView(const TZxPatternView&) = delete;
    TZxPatternView& operator=(const TZxPatternView&) = delete;

    Form* form() const { return form_; }

    void CloseView() override
    {
        if (form_) form_->close();
    }
    void Reserved() override {}
    ZxPtr<IUnknown> GetData() override { return data_ ? ZxPtr<IUnknown>(data_.get()) : ZxPtr<IUnknown>(); }
    QWidget* GetForm() override { return form_; }
    QObject* FindComponent(const QString& name) override
    {
        return form_ ? form_->FindControl(name) : nullptr;
    }
    ZxPtr<IUnknown> GetViewData() override { return form_ ? form_->GetViewData() : ZxPtr<IUnknown>(); }
    void HideView() override
    {
        if (form_) form_->hide();
    }
    bool IsVisible() override { return form_ && form_->isVisible(); }
    void Refresh() override {}
    void SetCaption(const QString& caption) override
    {
        if (form_) form_->setWindowTitle(caption);
    }
    void SetTitle(const QString& title) override
    {
        if (form_) form_->Label1->setText(title);
    }
    void SetControlsState(const QStringList& names, const QList<uint8_t>& states) override
    {
        if (form_) form_->SetControlsState(names, states);
    }
    void SetMode(uint8_t mode) override
    {
        if (form_) form_->SetConfirmReset(mode != 0);
    }
    void ShowView(const ZxPtr<IUnknown>& data) override
    {
        if constexpr (!IsEdit) {
            if (!form_) return;
            bind(data, false);
            if (QWidget* parent = form_->parentWidget()) form_->setGeometry(parent->rect());
            form_->setAttribute(Qt::WA_DeleteOnClose);
            form_->show();
        }
    }
    int ShowViewModal(const ZxPtr<IUnknown>& data) override
    {
        if (!form_) return -1;
        bind(data, true);
        const int result = form_->showModal();
        data_.reset();
        if (form_) form_->UnbindData();
        return result;
    }
    void RefreshData() override
    {
        if constexpr (!IsEdit) {
            if (form_) form_->RefreshData();
        }
    }
    QString GetViewName() override { return QString(); }
    void KeyDown(int& key, Qt::KeyboardModifiers shift) override
    {
        if (form_) form_->ViewKeyDown(key, shift);
    }

protected:
    bool GetOwnInterface(const QUuid& iid, void** obj) override
    {
        if (iid == IZxView::IID) {
            *obj = static_cast<IZxView*>(this);
            return true;
        }
        return TZxAggregObject::GetOwnInterface(iid, obj);
    }

private:
    // Nil data leaves the window with what it had.
    void bind(const ZxPtr<IUnknown>& data, bool modal)
    {
        const ZxPtr<Data> typed = Supports<Data>(data);
        if (!typed) return;
        data_ = typed;
        form_->BindData(typed.get(), modal);
    }

    QPointer<Form> form_;
    ZxPtr<Data> data_;
};
