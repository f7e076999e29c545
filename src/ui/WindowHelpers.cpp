// The window-opening routines. An MDI child is a widgets::Form inside a
// QMdiSubWindow; closing the form (its own close or the subwindow's) goes through
// the form's close checks once and then takes the subwindow with it.
#include "ui/WindowHelpers.h"
#include "platform/sys/Assert.h"

#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/widgets/DataSourceComponent.h"
#include "platform/widgets/WaitCursor.h"
#include "services/MessageBoxes.h"
#include "ui/DBControlKeys.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVector>

// Opens forms over shared datasets and undoes the binding when they go. For an MDI child the work
// is split: createMdiForm makes the form or raises the open one, ShowMdiChildWithDataSets binds
// its sources, raises the datasets' tags and puts the form into the area, and closeMdiChild lowers
// the tags again. The modal routines do both halves in one call and leave the release of the form
// to a destructor. Raising and lowering must cover the same datasets, or a tag no longer matches
// the windows that show it.
int DefaultMdiChildWidth = 780;
int DefaultMdiChildHeight = 500;

namespace {

// Turns null by itself when the area is destroyed, so MdiArea() then gives nullptr and not a
// dangling pointer.
QPointer<QMdiArea> g_mdiArea;

QMdiSubWindow* subWindowOf(const QWidget* form)
{
    // addSubWindow makes the subwindow the form's parent, so the parent's type tells whether the
    // form is an MDI child.
    return form ? qobject_cast<QMdiSubWindow*>(form->parentWidget()) : nullptr;
}

// The data sources a window owns (its components), found at any depth.
QList<widgets::DataSourceComponent*> ownedSources(const QObject* form)
{
    QList<widgets::DataSourceComponent*> out;
    for (QObject* child : form->findChildren<QObject*>())
        if (auto* source = dynamic_cast<widgets::DataSourceComponent*>(child)) out << source;
    return out;
}

void refreshIfTable(db::Dataset* ds)
{
    // A query or a closed dataset is left as it is; a null ds fails the cast and is skipped too.
    if (dynamic_cast<db::Table*>(ds) && ds->isActive()) ds->refresh();
}

// Closes the subwindow when its form agreed to close: the close event is run
// through the form here, so the answer is known, and the subwindow's own close
// that follows finds the form closing already and asks nothing again.
class MdiChildCloser : public QObject
{
public:
    MdiChildCloser(QWidget* form, QMdiSubWindow* sub) : QObject(sub), form_(form), sub_(sub)
    {
        form->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The flag lets the close event sent from here pass through to the form; without it the
        // filter would catch its own event again and recurse without end.
        if (watched != form_ || event->type() != QEvent::Close || forwarding_) return false;
        forwarding_ = true;
        QCoreApplication::sendEvent(form_, event);
        forwarding_ = false;
        // The form's handlers may have destroyed the subwindow, hence the check of the QPointer. A
        // form that refused leaves the event ignored, and the subwindow stays open.
        if (event->isAccepted() && sub_) sub_->close();
        return true;
    }

private:
    QWidget* form_;
    QPointer<QMdiSubWindow> sub_;
    bool forwarding_ = false;
};

// Qt closes a subwindow also on Ctrl+W, a key the list windows give to their
// column settings: the subwindow keeps Ctrl+F4, so the key reaches the window's
// own action instead of closing the window by surprise.
void keepCtrlWForTheWindow(QMdiSubWindow* sub)
{
    const QKeySequence ctrlW(Qt::CTRL | Qt::Key_W);
    for (QAction* action : sub->actions()) {
        QList<QKeySequence> keys = action->shortcuts();
        if (keys.removeAll(ctrlW) > 0) action->setShortcuts(keys);
    }
}

// The current record's "ID"; 0 when there is none (a record gone from the store
// reads as none: it is not found again).
qint64 idOf(db::Dataset* ds)
{
    // A null or closed dataset, a missing "ID" field and a failed read all give 0, so callers
    // cannot tell these cases apart.
    if (!ds || !ds->isActive()) return 0;
    const db::Field* id = ds->findField(QStringLiteral("ID"));
    try {
        return id ? id->asLargeInt() : 0;
    } catch (const db::Error&) {
        return 0;
    }
}

// Releases the window of a modal routine on every way out.
struct ReleaseForm
{
    QPointer<widgets::Form> form;
    ~ReleaseForm()
    {
        widgets::setScreenCursor(Qt::ArrowCursor);
        // Does nothing if the form was destroyed while it ran, since the QPointer is null then.
        // The events processed next let the windows behind repaint before the caller goes on.
        delete form.data();
        QCoreApplication::processEvents();
    }
};

} // namespace

QMdiArea* MdiArea()
{
    return g_mdiArea.data();
}

void SetMdiArea(QMdiArea* area)
{
    g_mdiArea = area;
}

bool IsMdiChild(const QWidget* form)
{
    return subWindowOf(form) != nullptr;
}

QString GetModeCaptionSuffix(int Mode, bool MixedCase)
{
    switch (Mode) {
    case 0:
        return MixedCase ? QStringLiteral(" - [Edycja]") : QStringLiteral(" - [EDYCJA]");
    case 1:
        return MixedCase ? QStringLiteral(" - [Wprowadzanie]") : QStringLiteral(" - [WPROWADZANIE]");
    case 2:
        return MixedCase ? QStringLiteral(" - [Przegląd]") : QStringLiteral(" - [PRZEGLĄD]");
    default:
        return QString();
    }
}

void SetDefaultMdiChildBounds(widgets::Form* Form)
{
    QMdiSubWindow* sub = subWindowOf(Form);
    if (!sub) return;
    sub->move(0, 0);
    sub->resize(DefaultMdiChildWidth, DefaultMdiChildHeight);
}

void ShowMdiChildWithDataSets(widgets::Form* Form, const QList<db::DataSource*>& Sources,
                              const QList<db::Dataset*>& DataSets)
{
    ZO_ASSERT(Form);
    QMdiArea* area = MdiArea();
    // Checked before any dataset is opened or counted, so a failure here leaves the tags
    // unchanged.
    if (!area) throw std::logic_error("no MDI area to show the window in");
    RegisterDataControlKeyRules();
    for (db::Dataset* ds : DataSets)
        if (ds && !ds->isActive()) ds->open();
    // No bound control repaints while the sources change datasets.
    for (db::DataSource* source : Sources)
        if (source) source->setEnabled(false);
    // Pairs stop at the shorter list: with three sources and two datasets, the third source keeps
    // the dataset it had.
    for (int i = 0; i < Sources.size() && i < DataSets.size(); ++i)
        if (Sources[i] && DataSets[i]) Sources[i]->setDataSet(DataSets[i]);
    for (db::DataSource* source : Sources)
        if (source) source->setEnabled(true);
    // Counts per owned source, not per entry of DataSets, because closeMdiChild can find only the
    // sources. Two sources on one dataset raise its tag by 2, and closing lowers it by 2.
    for (widgets::DataSourceComponent* source : ownedSources(Form)) {
        if (db::Dataset* ds = source->dataSet()) {
            ++ds->tag;
            refreshIfTable(ds);
        }
    }
    // From here the form has a subwindow as parent; SetDefaultMdiChildBounds below would do
    // nothing before this call.
    QMdiSubWindow* sub = area->addSubWindow(Form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    keepCtrlWForTheWindow(sub);
    new MdiChildCloser(Form, sub);
    SetDefaultMdiChildBounds(Form);
    Form->show();
    sub->show();
    area->setActiveSubWindow(sub);
}

void UnderlineControlLabel(QLabel*& LabelRef, QObject* Owner, QWidget* Control)
{
    // Cleared first, so that the early returns do not leave the label of the previous control in
    // the reference.
    LabelRef = nullptr;
    if (!Owner || !Control) return;
    const QString name = QStringLiteral("lbl") + Control->objectName().mid(3);
    LabelRef = Owner->findChild<QLabel*>(name);
    if (!LabelRef) return;
    QFont font = LabelRef->font();
    font.setUnderline(true);
    LabelRef->setFont(font);
}

void RemoveLabelUnderline(QLabel* LabelRef)
{
    if (!LabelRef) return;
    QFont font = LabelRef->font();
    // All four style flags are cleared, not just the underline; family and size stay.
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    LabelRef->setFont(font);
}

bool BringToFront(QWidget* form)
{
    if (!form) return false;
    if (QMdiSubWindow* sub = subWindowOf(form)) {
        sub->showNormal();
        sub->raise();
        sub->setFocus();
    }
    form->raise();
    form->activateWindow();
    return true;
}

namespace windowhelpers {

bool createMdiForm(widgets::Form* existing, const std::function<widgets::Form*()>& create,
                   widgets::Form*& created)
{
    const Qt::CursorShape remembered = widgets::screenCursor();
    try {
        if (!existing) {
            widgets::setScreenCursor(Qt::WaitCursor);
            created = create();
            widgets::setScreenCursor(remembered);
            return true;
        }
        // An open MDI child is restored and activated through its subwindow. The false returned
        // here tells the caller that nothing was created, so its reference stays as it is.
        if (QMdiSubWindow* sub = subWindowOf(existing)) {
            sub->showNormal();
            if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
            sub->raise();
            return false;
        }
        if (existing->windowFlags() & Qt::WindowStaysOnTopHint) {
            existing->showNormal();
            existing->raise();
            existing->activateWindow();
            return false;
        }
        ShowMessageBox(QStringLiteral("Wymagane okno nie może być ponownie utworzone!"),
                       QStringLiteral("BŁĄD"), MB_OK);
        return false;
    } catch (...) {
        ShowMessageBox(QStringLiteral("Błąd przy tworzeniu okna!"), QStringLiteral("Informacja"), MB_OK);
        // The creation may have failed under the hourglass set above, so the cursor goes to the
        // arrow, not to the remembered shape. created is still unset if create() threw.
        widgets::setScreenCursor(Qt::ArrowCursor);
        return false;
    }
}

bool closeMdiChild(widgets::CloseAction& Action, widgets::Form* form)
{
    if (!form || !IsMdiChild(form)) return false;
    // Mirrors the count in ShowMdiChildWithDataSets. A source switched to another dataset while
    // the window was open would lower the tag of the wrong one.
    for (widgets::DataSourceComponent* source : ownedSources(form)) {
        if (db::Dataset* ds = source->dataSet()) {
            --ds->tag;
            refreshIfTable(ds);
        }
    }
    Action = widgets::caFree;
    return true;
}

ModalResult showModalWithDataSets(widgets::Form* form, const QList<db::DataSource*>& Sources,
                                  const QList<db::Dataset*>& DataSets, const QList<db::Dataset*>& RefreshSets)
{
    // Checked before anything is opened, since the loops below use the entries without a null
    // test.
    for (db::Dataset* ds : DataSets)
        if (!ds) throw std::invalid_argument("a chooser's dataset list holds an empty entry");
    RegisterDataControlKeyRules();
    // Declared before restore, so it is destroyed after it: the datasets are refreshed and the
    // tags lowered while the form still exists.
    ReleaseForm release{form};
    for (db::Dataset* ds : DataSets)
        if (!ds->isActive()) ds->open();
    for (int i = 0; i < Sources.size() && i < DataSets.size(); ++i)
        if (Sources[i]) Sources[i]->setDataSet(DataSets[i]);
    // Remembers just the datasets whose tag was raised, so that the same ones are lowered. It must
    // be declared before restore, which holds a reference to it.
    QList<db::Dataset*> counted;
    for (db::Dataset* ds : DataSets) {
        if (!ds->isActive()) continue;
        ++ds->tag;
        counted << ds;
        refreshIfTable(ds);
    }
    // Whatever the window does, the refresh sets are re-read and the counts go back.
    struct Restore
    {
        const QList<db::Dataset*>& refresh;
        const QList<db::Dataset*>& counted;
        ~Restore()
        {
            for (db::Dataset* ds : refresh) {
                if (!ds || !ds->isActive()) continue;
                // An exception that leaves a destructor ends the program, so a failed refresh is
                // dropped and the next dataset still gets its turn.
                try {
                    ds->refresh();
                } catch (const db::Error&) {
                }
            }
            for (db::Dataset* ds : counted)
                --ds->tag;
        }
    } restore{RefreshSets, counted};
    // Set before showing, because changing window flags hides a visible widget in Qt.
    form->setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    return form->showModal();
}

ModalResult showEditForm(widgets::Form* form, const QList<db::Dataset*>& BrowseSets,
                         const QList<db::Dataset*>& EditSets, int Mode, bool MixedCase)
{
    RegisterDataControlKeyRules();
    ReleaseForm release{form};
    ModalResult result = mrCancel;
    form->setProperty("tag", Mode);

    // Sized for the longer list and filled with 0: one browse set on ID 57 and two edit sets give
    // 57, 0.
    QVector<qint64> remembered(std::max(BrowseSets.size(), EditSets.size()), 0);
    for (int i = 0; i < BrowseSets.size(); ++i)
        remembered[i] = idOf(BrowseSets[i]);

    bool prepared = true;
    for (int i = 0; i < EditSets.size() && prepared; ++i) {
        db::Dataset* ds = EditSets[i];
        if (!ds) continue;
        ds->open();
        // The record may have been deleted at another workstation: no message.
        if (Mode == 0 && !ds->locate(QStringLiteral("ID"), remembered[i])) {
            prepared = false;
            break;
        }
        // Nothing reaches the table before the window confirms.
        if (auto* sql = dynamic_cast<db::SqlDataset*>(ds)) sql->setCachedUpdates(true);
        if (Mode == 0) {
            try {
                ds->edit();
            } catch (const db::Error&) {
                ShowMessageBox(QStringLiteral("Rekord jest edytowany przez innego użytkownika!\n\r"
                                              "Spróbuj ponownie później."),
                               QStringLiteral("Komunikat"), MB_OK);
                // Ends the loop through its condition; the window is not shown, and the result
                // stays mrCancel.
                prepared = false;
            }
        } else if (Mode == 1) {
            ds->append();
        }
    }

    if (prepared) {
        form->setWindowTitle(form->windowTitle() + GetModeCaptionSuffix(Mode, MixedCase));
        result = form->showModal();
    }

    // Runs also when the window was not shown: with mrCancel each browse set is sent back to its
    // remembered ID.
    for (int i = 0; i < BrowseSets.size(); ++i) {
        db::Dataset* browse = BrowseSets[i];
        if (!browse) continue;
        try {
            if (result == mrOk) {
                // A table is re-read in place, while a query is closed and opened to run again;
                // both can move the current record, so the locate follows.
                if (dynamic_cast<db::Table*>(browse)) {
                    browse->refresh();
                } else if (dynamic_cast<db::Query*>(browse)) {
                    browse->close();
                    browse->open();
                }
                if (i < EditSets.size() && EditSets[i])
                    browse->locate(QStringLiteral("ID"), idOf(EditSets[i]));
            } else {
                browse->locate(QStringLiteral("ID"), remembered[i]);
            }
        } catch (const db::Error&) {
            // The list stays where the error left it.
        }
    }
    // Closed only now, because the loop above still reads the ID of the edited or inserted record
    // from these sets.
    for (db::Dataset* ds : EditSets)
        if (ds) ds->close();
    return result;
}

} // namespace windowhelpers
