// The users window; see frmUzytkownicy.h.
#include "app/windows/frmUzytkownicy.h"

#include "app/windows/WindowRoutines.h"
#include "app/windows/frmMainQZ.h"
#include "platform/db/Dataset.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSourceComponent.h"
#include "ui/ActionKit.h"
#include "ui/DialogKeys.h"
#include "ui/WindowHelpers.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

// Shows who holds locks in a read-only looking list of three columns over a dataset the caller
// supplies. ShowUzytkownicy creates the window, gives its grid the caller's field names and then
// runs it modally with the dataset attached to the grid's data source. The global pointer is what
// ties the steps together, so the columns are set after the window is created and before it is
// shown.
QPointer<TfrmUzytkownicy> frmUzytkownicy;

TfrmUzytkownicy::TfrmUzytkownicy(QWidget* parent) : widgets::Form(parent)
{
    setObjectName(QStringLiteral("frmUzytkownicy"));
    setWindowTitle(QStringLiteral("UŻYTKOWNICY"));
    setKeyPreview(true);

    dseUzytkownicy = new widgets::DataSourceComponent(this, QStringLiteral("dseUzytkownicy"));
    dbgUzytkownicy = new widgets::DBGrid(this);
    dbgUzytkownicy->setObjectName(QStringLiteral("dbgUzytkownicy"));
    dbgUzytkownicy->setDataSource(dseUzytkownicy);
    dbgUzytkownicy->horizontalHeader()->setStretchLastSection(true);
    // Default field names give the grid its columns from the start; ShowUzytkownicy replaces them
    // before the window appears.
    SetFields(QStringLiteral("IDENT"), QStringLiteral("NAZWA"), QStringLiteral("DATA"));

    btnZamknij = addButton(QStringLiteral("Za&mknij"), QStringLiteral("btnZamknij"));
    btnZamknij->setToolTip(QStringLiteral("Wyjście"));
    setButtonModalResult(btnZamknij, mrCancel);
    setDefaultButton(btnZamknij);
    setCancelButton(btnZamknij);

    sbnPomoc =
        actionkit::speedButton(this, "sbnPomoc", QStringLiteral("Pomoc (F1)"), QStyle::SP_MessageBoxQuestion);
    auto* help = new QAction(this);
    help->setObjectName(QStringLiteral("acnPomoc"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    help->setShortcutContext(Qt::WindowShortcut);
    addAction(help);
    // The button and the F1 action both call the help directly, so either works without the other.
    connect(sbnPomoc, &QToolButton::clicked, this, [] { ShowProgramHelp(); });
    connect(help, &QAction::triggered, this, [] { ShowProgramHelp(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(sbnPomoc);
    buttons->addStretch();
    buttons->addWidget(btnZamknij);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dbgUzytkownicy, 1);
    layout->addLayout(buttons);
    resize(520, 300);

    onKeyDown = [this](int& key, Qt::KeyboardModifiers modifiers) {
        HandleDialogKeys(this, key, modifiers, leftControl_);
    };
}

// Only the field names vary between callers; captions and widths stay fixed, and a second call
// replaces the whole column set.
void TfrmUzytkownicy::SetFields(const QString& LoginField, const QString& NameField, const QString& DateField)
{
    dbgUzytkownicy->setColumns({{LoginField, QStringLiteral("UŻYTKOWNIK"), 100},
                                {NameField, QStringLiteral("NAZWA UŻYTKOWNIKA"), 240},
                                {DateField, QStringLiteral("DATA BLOKADY"), 140}});
}

void ShowUzytkownicy(db::Dataset& DataSet, const QString& LoginField, const QString& NameField,
                     const QString& DateField)
{
    // Without a newly created window there is nothing to set up, so the caller's dataset is left
    // alone.
    if (!CreateMdiForm(frmUzytkownicy)) return;
    frmUzytkownicy->SetFields(LoginField, NameField, DateField);
    // Sources and datasets are parallel lists: the one source here is paired with the one dataset.
    const QList<db::DataSource*> sources = {frmUzytkownicy->dseUzytkownicy};
    ShowModalWithDataSets(frmUzytkownicy, sources, {&DataSet});
}
