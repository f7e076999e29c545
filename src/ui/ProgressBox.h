// The plain progress box of the older windows. The operation sets Caption, Info
// and the range, calls Show, then per step changes Info or Done and calls Show or
// StepIt (each repaints the window and lets the application process pending
// events, so "Anuluj" can be pressed), tests Cancelled where it may stop, and calls
// Close at the end, also when it fails. The window exists only between Show and Close.
#pragma once

#include <QPointer>
#include <QString>

class TfrmProgress;

class TProgressBox
{
public:
    TProgressBox();
    ~TProgressBox();
    TProgressBox(const TProgressBox&) = delete;
    TProgressBox& operator=(const TProgressBox&) = delete;

    QString Caption;
    QString Info;
    int Min = 0;
    int Max = 0;
    int Done = 0;
    // Read when a window is made: a later change does not alter an open window.
    bool CanCancel = false;

    void Show();
    // Done + 1, never past Max, then Show.
    void StepIt();
    void Close();
    // "Anuluj" was pressed in the present window.
    bool Cancelled() const;
    TfrmProgress* window() const;

private:
    QPointer<TfrmProgress> window_;
};
