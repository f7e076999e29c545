// The year chooser of another firm's years.
#include "app/windows/dlgWybierzRok.h"

#include "platform/db/Dataset.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSourceComponent.h"
#include "ui/DialogKeys.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

// Builds the shared three-column year grid and runs a modal choice over a query the caller has
// already opened. ChooseRokFromQuery attaches that query to the form's data source, so moving in
// the grid moves the query itself, and the caller reads the chosen year from the query's current
// row after a true result.
widgets::DBGrid* NewYearGrid(QWidget* parent, widgets::DataSourceComponent* source)
{
    auto* grid = new widgets::DBGrid(parent);
    grid->setObjectName(QStringLiteral("dbgLataObr"));
    grid->setDataSource(source);
    grid->setColumns({{QStringLiteral("ROK"), QStringLiteral("Rok"), 60},
                      {QStringLiteral("POCZROKU"), QStringLiteral("Początek roku"), 110},
                      {QStringLiteral("KONIECROKU"), QStringLiteral("Koniec roku"), 110}});
    return grid;
}

TfrmWybierzRok::TfrmWybierzRok(QWidget* parent) : widgets::Form(parent)
{
    setObjectName(QStringLiteral("frmWybierzRok"));
    setWindowTitle(QStringLiteral("Wybierz rok"));
    setKeyPreview(true);
    dseRok = new widgets::DataSourceComponent(this, QStringLiteral("dseRok"));
    dbgLataObr = NewYearGrid(this, dseRok);
    btnWybierz = addButton(QStringLiteral("Wy&bierz"), QStringLiteral("btnWybierz"));
    btnZamknij = addButton(QStringLiteral("&Zamknij"), QStringLiteral("btnZamknij"));
    setButtonModalResult(btnWybierz, mrOk);
    setButtonModalResult(btnZamknij, mrCancel);
    setDefaultButton(btnWybierz);
    setCancelButton(btnZamknij);
    dbgLataObr->onDblClick = [this] { setModalResult(mrOk); };
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dbgLataObr);
    layout->addLayout(buttonRow({btnWybierz, btnZamknij}));
    onKeyDown = [this](int& key, Qt::KeyboardModifiers shift) {
        HandleDialogKeys(this, key, shift, leftControl_);
    };
}

bool ChooseRokFromQuery(db::Dataset& Query)
{
    // An inactive query is turned away like an empty one, so the window is not even created
    // without rows to choose from.
    if (!Query.isActive() || Query.isEmpty()) return false;
    std::unique_ptr<TfrmWybierzRok> form(new TfrmWybierzRok());
    form->dseRok->setDataSet(&Query);
    const auto result = form->showModal();
    // The query belongs to the caller and outlives the form, so it is detached before the form is
    // destroyed on return.
    form->dseRok->setDataSet(nullptr);
    return result == mrOk;
}
