// The window-opening routines that every action of the program uses, so that the
// same questions get the same answers everywhere: a window class is created once
// per role (an open list window is brought to the front instead of a second
// copy), list windows open as MDI children over the shared datasets of the data
// modules, choosers and record editors open modally over them and are released
// afterwards. Each window role has its own reference (a QPointer held by the
// caller; a dictionary window used as a list and as a chooser has two), which is
// null exactly while that window is not open.
//
// The shared datasets count the windows that show them in their `tag`: raised
// when a window binds them, lowered when it goes away; the refresh timer re-reads
// only datasets whose count is above 0.
#pragma once

#include "platform/widgets/Form.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <stdexcept>
#include <type_traits>

class QLabel;
class QMdiArea;

namespace db {
class DataSource;
class Dataset;
} // namespace db

// The size every MDI child gets when it is shown; the main window sets them to
// its client area less 4 pixels each way when that changes.
extern int DefaultMdiChildWidth;
extern int DefaultMdiChildHeight;

// Where list windows open: the main window's MDI area (a test's own until then).
QMdiArea* MdiArea();
void SetMdiArea(QMdiArea* area);

// The form is shown inside the MDI area.
bool IsMdiChild(const QWidget* form);

// " - [EDYCJA]", " - [WPROWADZANIE]", " - [PRZEGLĄD]" for modes 0, 1, 2 (the
// mixed-case forms " - [Edycja]"… with MixedCase); empty for any other mode.
QString GetModeCaptionSuffix(int Mode, bool MixedCase);

// An MDI child gets Left 0, Top 0 and the default size; any other form stays.
void SetDefaultMdiChildBounds(widgets::Form* Form);

// Binds Sources[i] to DataSets[i] (opening the datasets), counts the form as a
// user of the dataset of every data source it owns, refreshes those that are
// tables and shows the form as an MDI child.
void ShowMdiChildWithDataSets(widgets::Form* Form, const QList<db::DataSource*>& Sources,
                              const QList<db::Dataset*>& DataSets);

// The label that belongs to a control: "lbl" + the control's name without its
// three-letter type prefix (edtMaska → lblMaska), underlined while the control
// has the focus. LabelRef is the label found, nullptr when there is none.
void UnderlineControlLabel(QLabel*& LabelRef, QObject* Owner, QWidget* Control);
void RemoveLabelUnderline(QLabel* LabelRef);

namespace windowhelpers {
bool createMdiForm(widgets::Form* existing, const std::function<widgets::Form*()>& create,
                   widgets::Form*& created);
bool closeMdiChild(widgets::CloseAction& Action, widgets::Form* form);
ModalResult showModalWithDataSets(widgets::Form* form, const QList<db::DataSource*>& Sources,
                                  const QList<db::Dataset*>& DataSets,
                                  const QList<db::Dataset*>& RefreshSets);
ModalResult showEditForm(widgets::Form* form, const QList<db::Dataset*>& BrowseSets,
                         const QList<db::Dataset*>& EditSets, int Mode, bool MixedCase);

// Clears the reference on every way out of a routine that releases its window.
template <class T> struct ClearReference
{
    QPointer<T>& reference;
    ~ClearReference() { reference = nullptr; }
};

template <class T> widgets::Form* formOf(const QPointer<T>& reference)
{
    static_assert(std::is_base_of_v<widgets::Form, T>, "windows are widgets::Form");
    if (!reference) throw std::invalid_argument("window reference is empty");
    return reference.data();
}
} // namespace windowhelpers

// Brings an open window (an MDI child or not) to the front; false when there is none.
bool BringToFront(QWidget* form);

// Creates a T into Reference (true), or, when the window of that reference is
// open, brings it to the front (false) or, for a window that is neither an MDI
// child nor on top, says it cannot be made again (false). A creation that fails
// is reported and gives false.
template <class T> bool CreateMdiForm(QPointer<T>& Reference)
{
    static_assert(std::is_base_of_v<widgets::Form, T>, "windows are widgets::Form");
    widgets::Form* created = nullptr;
    if (!windowhelpers::createMdiForm(
            Reference.data(), [] { return new T(); }, created))
        return false;
    Reference = static_cast<T*>(created);
    return true;
}

// For the OnClose of an MDI child: lowers the counters of its datasets, clears
// the reference and lets the form free itself. Does nothing for a form that is not
// an MDI child (a modal run releases its form itself).
template <class T> void CloseMdiChild(widgets::CloseAction& Action, QPointer<T>& Reference)
{
    if (windowhelpers::closeMdiChild(Action, Reference.data())) Reference = nullptr;
}

// Shows the form modally over the datasets (bound to Sources) and releases it;
// RefreshSets are refreshed afterwards. The modal result.
template <class T>
ModalResult ShowModalWithDataSets(QPointer<T>& Reference, const QList<db::DataSource*>& Sources,
                                  const QList<db::Dataset*>& DataSets,
                                  const QList<db::Dataset*>& RefreshSets = {})
{
    widgets::Form* form = windowhelpers::formOf(Reference);
    windowhelpers::ClearReference<T> clear{Reference};
    return windowhelpers::showModalWithDataSets(form, Sources, DataSets, RefreshSets);
}

// A record editor shown modally over the shared datasets: Mode 0 edits the record
// the browse sets stand on (locked, in cached updates), 1 inserts, 2 views. The
// modal result, 2 (mrCancel) when the window was not shown (a vanished or locked
// record). Afterwards the browse sets stand on the edited record (after OK) or
// where they stood; the edit sets are closed and the form released.
template <class T>
ModalResult ShowEditForm(QPointer<T>& Reference, const QList<db::Dataset*>& BrowseSets,
                         const QList<db::Dataset*>& EditSets, int Mode, bool MixedCase)
{
    widgets::Form* form = windowhelpers::formOf(Reference);
    windowhelpers::ClearReference<T> clear{Reference};
    return windowhelpers::showEditForm(form, BrowseSets, EditSets, Mode, MixedCase);
}
