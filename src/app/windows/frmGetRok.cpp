// The year list: choosing, creating and deleting years of the current firm.
#include "app/windows/frmGetRok.h"

#include "app/DMFirm.h"
#include "app/DMServer.h"
#include "app/DataPaths.h"
#include "app/DataSetUtils.h"
#include "app/FiscalYear.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "app/ZoUser.h"
#include "app/windows/dlgWybierzRok.h"
#include "app/windows/frmEditRok.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSourceComponent.h"
#include "services/MessageBoxes.h"
#include "ui/DialogKeys.h"
#include "ui/WindowHelpers.h"

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// Lists the firm's years and keeps the actions in step with the attached data set. The window
// opens no data itself: a data set is attached to dseRok from outside, and Watch turns its changes
// into UpdateActions calls. Buttons, menu and shortcuts all go through the same four actions, so
// enabling or disabling an action governs every way to it. Creating hands over to TfrmEditRok;
// deleting first lets go of the year if it is the current one, then calls DeleteFiscalYear and
// refreshes the list.
QPointer<TfrmGetRok> frmGetRok;
QPointer<TfrmGetRok> frmGetRokWybor;

// Follows the list's data so the actions match it.
class TfrmGetRok::Watch : public db::DataLink
{
public:
    explicit Watch(TfrmGetRok& form) : form_(form) {}
    void dataSetChanged(db::DataSource&) override { form_.UpdateActions(); }
    void stateChanged(db::DataSource&) override { form_.UpdateActions(); }

private:
    TfrmGetRok& form_;
};

TfrmGetRok::TfrmGetRok(QWidget* parent) : widgets::Form(parent), watch_(std::make_unique<Watch>(*this))
{
    setObjectName(QStringLiteral("frmGetRok"));
    setWindowTitle(QStringLiteral("Wybór roku"));
    setKeyPreview(true);

    dseRok = new widgets::DataSourceComponent(this, QStringLiteral("dseRok"));
    // From here on data changes can reach UpdateActions, which uses acnWybor and acnUsun, so no
    // data set may be attached until those actions exist.
    dseRok->addLink(watch_.get());
    dbgLataObr = NewYearGrid(this, dseRok);

    auto action = [this](const char* name, const QString& text, const QString& hint,
                         const QKeySequence& key) {
        auto* a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setStatusTip(hint);
        a->setToolTip(hint);
        if (!key.isEmpty()) a->setShortcut(key);
        addAction(a);
        return a;
    };
    acnWybor = action("acnWybor", QStringLiteral("Wy&bierz"),
                      QStringLiteral("Wybór wskazanej pozycji (lub zaznaczonych)"), {});
    acnNowy = action("acnNowy", QStringLiteral("&Nowy"), QStringLiteral("Dodanie nowej pozycji"),
                     QKeySequence(Qt::Key_Insert));
    acnUsun = action("acnUsun", QStringLiteral("&Usuń"), QStringLiteral("Usunięcie wskazanej pozycji"),
                     QKeySequence(Qt::Key_Delete));
    acnZamknij = action("acnZamknij", QStringLiteral("&Zamknij"), QStringLiteral("Zamknięcie okna"), {});
    dbgLataObr->setContextMenuPolicy(Qt::ActionsContextMenu);
    dbgLataObr->addActions({acnWybor, acnNowy, acnUsun, acnZamknij});

    auto button = [this](const char* name, QAction* a) {
        auto* b = new QPushButton(a->text(), this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        // A button copies its action's state on each change. No first copy is needed, because new
        // actions and new buttons both start enabled.
        connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
        return b;
    };
    btnWybierz = button("btnWybierz", acnWybor);
    btnNowy = button("btnNowy", acnNowy);
    btnUsun = button("btnUsun", acnUsun);
    btnZamknij = button("btnZamknij", acnZamknij);
    setDefaultButton(btnWybierz);
    setCancelButton(btnZamknij);

    connect(acnWybor, &QAction::triggered, this, [this] {
        // The same action serves both roles: a modal window returns a result, while a child window
        // has no one waiting for it and just closes.
        if (isShowingModal())
            setModalResult(mrOk);
        else
            close();
    });
    connect(acnZamknij, &QAction::triggered, this, [this] {
        if (isShowingModal())
            setModalResult(mrCancel);
        else
            close();
    });
    connect(acnNowy, &QAction::triggered, this, [this] { NowyRok(); });
    connect(acnUsun, &QAction::triggered, this, [this] { UsunRok(); });
    dbgLataObr->onDblClick = [this] {
        if (acnWybor->isEnabled()) acnWybor->trigger();
    };

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnWybierz, btnNowy, btnUsun, btnZamknij})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dbgLataObr);
    layout->addLayout(buttons);
    resize(360, 300);

    onShow = [this] { UpdateActions(); };
    onKeyDown = [this](int& key, Qt::KeyboardModifiers shift) {
        HandleDialogKeys(this, key, shift, leftControl_);
    };
    onClose = [this](widgets::CloseAction& action) {
        // Only the window held in frmGetRok is closed as an MDI child; the modal one in
        // frmGetRokWybor skips this.
        if (this == frmGetRok.data()) CloseMdiChild(action, frmGetRok);
    };
    UpdateActions();
}

TfrmGetRok::~TfrmGetRok()
{
    // Members are destroyed before the child objects, so watch_ would go while dseRok still held a
    // pointer to it. The link has to be removed first.
    dseRok->removeLink(watch_.get());
}

void TfrmGetRok::UpdateActions()
{
    db::Dataset* ds = dseRok->dataSet();
    const bool any = ds && ds->isActive() && !ds->isEmpty();
    acnWybor->setEnabled(any);
    acnUsun->setEnabled(any);
}

void TfrmGetRok::NowyRok()
{
    // Having no user counts as having no right, and the new-year window is then not created.
    if (!ZoUser || !ZoUser->HasRight(Right::CreateFiscalYear, true)) return;
    frmEditRok = new TfrmEditRok();
    QList<db::Dataset*> refresh;
    // The year list is passed along for refreshing; without a data set the list is empty and the
    // window still opens.
    if (db::Dataset* ds = dseRok->dataSet()) refresh.append(ds);
    ShowModalWithDataSets(frmEditRok, {}, {}, refresh);
    UpdateActions();
}

void TfrmGetRok::UsunRok()
{
    db::Dataset* lata = dseRok->dataSet();
    if (!lata || !lata->isActive() || lata->isEmpty() || !DMF) return;
    if (!ZoUser || !ZoUser->HasRight(Right::DeleteFiscalYear, true)) return;
    if (AskYesNo(QStringLiteral("Czy chcesz usunąć wskazany rok?")) != mrYes) return;

    // The ID and the year are copied out first, so the later steps do not depend on the list's
    // current row.
    const int id = int(lata->fieldByName(QStringLiteral("ID")).asInt());
    const QString rok = lata->fieldByName(QStringLiteral("ROK")).asString();
    // Deleting the year in use needs its data sets closed and the current year cleared beforehand.
    // With CurrentRok.Id 3, deleting year 3 does this, while deleting year 4 leaves the session
    // alone.
    if (!CurrentRok.Rok.isEmpty() && CurrentRok.Id == id && DM) {
        CloseDataModuleSets(DM->Components());
        QCoreApplication::processEvents();
        ClearCurrentRok();
    }
    RokDeleteUi ui;
    // DeleteFiscalYear asks and reports through these two callbacks; any answer but mrYes counts
    // as a refusal.
    ui.confirm = [](const QString& q) { return AskYesNo(q) == mrYes; };
    ui.inform = [](const QString& text) { ShowInformation(text); };
    DeleteFiscalYear(DMF->dbFirm, DataDir, ZoFirm ? ZoFirm->Numer : 0, id, rok, ui);
    // The list is reread whatever the outcome, and the actions follow it: deleting the last year
    // leaves choosing and deleting disabled.
    lata->refresh();
    UpdateActions();
}
