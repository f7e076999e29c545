// The waiting component: Show opens the waiting window with Text (and "Anuluj"
// when CanCancel was written true), Close frees it. Reading CanCancel answers
// whether the user pressed "Anuluj" in the open window, not the value written.
#pragma once

#include <QPointer>
#include <QString>

class TZxWaitFrm;

class TZxWaitForm
{
public:
    TZxWaitForm();
    ~TZxWaitForm();
    TZxWaitForm(const TZxWaitForm&) = delete;
    TZxWaitForm& operator=(const TZxWaitForm&) = delete;

    QString text() const { return text_; }
    void setText(const QString& text);
    // Whether the next Show offers "Anuluj".
    void setCanCancel(bool on) { offerCancel_ = on; }
    // Whether "Anuluj" was pressed in the open window.
    bool canCancel() const;

    void Show();
    void Close();
    TZxWaitFrm* window() const;

private:
    QString text_;
    bool offerCancel_ = false;
    QPointer<TZxWaitFrm> window_;
};
