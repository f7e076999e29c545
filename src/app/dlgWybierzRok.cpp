// The year chooser of another firm's years.
#include "app/dlgWybierzRok.h"

#include "platform/db/Dataset.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSourceComponent.h"
#include "ui/DialogKeys.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

// Shows the years of a query the caller has already opened and reports whether one was chosen. The
// constructor builds the grid without data; ChooseRokFromQuery attaches the query just for the
// time the window is shown. Button, double click and keys all end in a modal result, and only mrOk
// counts as a choice.
TfrmWybierzRok::TfrmWybierzRok(QWidget* parent) : widgets::Form(parent)
{
    setObjectName(QStringLiteral("frmWybierzRok"));
    setWindowTitle(QStringLiteral("Wybierz rok"));
    setKeyPreview(true);
    dseRok = new widgets::DataSourceComponent(this, QStringLiteral("dseRok"));
    dbgLataObr = new widgets::DBGrid(this);
    dbgLataObr->setObjectName(QStringLiteral("dbgLataObr"));
    dbgLataObr->setDataSource(dseRok);
    dbgLataObr->setColumns({{QStringLiteral("ROK"), QStringLiteral("Rok"), 60},
                            {QStringLiteral("POCZROKU"), QStringLiteral("Początek roku"), 110},
                            {QStringLiteral("KONIECROKU"), QStringLiteral("Koniec roku"), 110}});
    btnWybierz = new QPushButton(QStringLiteral("Wy&bierz"), this);
    btnWybierz->setObjectName(QStringLiteral("btnWybierz"));
    btnZamknij = new QPushButton(QStringLiteral("&Zamknij"), this);
    btnZamknij->setObjectName(QStringLiteral("btnZamknij"));
    setButtonModalResult(btnWybierz, widgets::mrOk);
    setButtonModalResult(btnZamknij, widgets::mrCancel);
    setDefaultButton(btnWybierz);
    setCancelButton(btnZamknij);
    // A double click ends the dialog with the same result as btnWybierz.
    dbgLataObr->onDblClick = [this] { setModalResult(widgets::mrOk); };
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnWybierz);
    buttons->addWidget(btnZamknij);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dbgLataObr);
    layout->addLayout(buttons);
    onKeyDown = [this](int& key, Qt::KeyboardModifiers shift) {
        HandleDialogKeys(this, key, shift, leftControl_);
    };
}

bool ChooseRokFromQuery(db::Dataset& Query)
{
    // Without rows no window opens and the caller gets false, just as after a cancel. The active
    // test comes first, so isEmpty is asked only of an open dataset.
    if (!Query.isActive() || Query.isEmpty()) return false;
    std::unique_ptr<TfrmWybierzRok> form(new TfrmWybierzRok());
    form->dseRok->setDataSet(&Query);
    const int result = form->showModal();
    // Query belongs to the caller and outlives the form, so it is detached before the form is
    // destroyed on return.
    form->dseRok->setDataSet(nullptr);
    // The result carries no year; the caller has to take it from Query itself.
    return result == widgets::mrOk;
}
