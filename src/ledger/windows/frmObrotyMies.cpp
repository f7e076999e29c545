// The monthly list dialogs; see frmObrotyMies.h.
#include "ledger/windows/frmObrotyMies.h"

#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "app/ZoUser.h"
#include "app/windows/WindowRoutines.h"
#include "services/MessageBoxes.h"
#include "ui/ComboBoxMonth.h"
#include "ui/DialogKeys.h"
#include "ui/aprstore.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

// Asks for a month and a posted-only switch, and turns the month into a period that never reaches
// outside the open fiscal year. Construction has two steps: the base constructor makes the common
// controls, then the derived constructor adds its own and calls finish, which lays everything out
// and loads the stored choices. Confirming goes through Zatwierdz, the one place that saves the
// choices and closes the dialog with mrOk.
TfrmObrotyMiesBase::TfrmObrotyMiesBase(const QString& name, const QString& caption, const QString& section,
                                       QWidget* parent)
    : widgets::Form(parent), section_(section)
{
    setObjectName(name);
    setWindowTitle(caption);
    setKeyPreview(true);
    cbxMiesiac = new TComboBoxMonth(this);
    cbxMiesiac->setObjectName(QStringLiteral("cbxMiesiac"));
    cbxMiesiac->FillMonths(CurrentRok.KoniecRoku.date(), CurrentRok.PoczRoku.date());
    cbxZaks = new QCheckBox(QStringLiteral("Tylko zaksięgowane dokumenty"), this);
    cbxZaks->setObjectName(QStringLiteral("cbxZaks"));
    btnOK = addButton(QStringLiteral("&Zatwierdź"), QStringLiteral("btnOK"));
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);
    connect(btnOK, &QPushButton::clicked, this, [this] { Zatwierdz(); });
    apsMiesiac = new TAutoPropertiesStore(this);
    apsMiesiac->setObjectName(QStringLiteral("apsMiesiac"));
    apsMiesiac->setIniSection(section);
    onKeyDown = [this](int& key, Qt::KeyboardModifiers modifiers) {
        // An open month list keeps its keys.
        if (cbxMiesiac->view() && cbxMiesiac->view()->isVisible()) return;
        HandleDialogKeys(this, key, modifiers, leftControl_);
    };
}

// Call it once, at the end of the derived constructor, when the extra controls exist. Each of them
// is stored by its "Checked" property, so only checkable controls may be passed.
void TfrmObrotyMiesBase::finish(const QList<QWidget*>& extra)
{
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Za miesiąc :"), cbxMiesiac);
    form->addRow(cbxZaks);
    for (QWidget* w : extra)
        form->addRow(w);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow({btnOK, btnAnuluj}));

    TAutoObjectsStore& items = apsMiesiac->items();
    items.Add(cbxMiesiac, {QStringLiteral("ItemIndex")});
    items.Add(cbxZaks, {QStringLiteral("Checked")});
    for (QWidget* w : extra)
        items.Add(w, {QStringLiteral("Checked")});
    // Without a user or a company there is no key to store under, so the controls keep their
    // initial state. The controls must be registered before this call.
    if (ZoUser && ZoFirm)
        SetupPropertiesStore(*apsMiesiac, QString(), true, ZoUser->Identifier(), ZoFirm->Numer,
                             CurrentRok.Rok.toInt());
    // The store stays inactive while the dialog is open; Zatwierdz activates it again just before
    // saving.
    apsMiesiac->setActive(false);
    // The store sets only the list index, so the month has to be taken over from it here.
    cbxMiesiac->ApplySelection();
}

// The later of the month's and the year's first day: for a year that starts on 15 March, March
// gives 15 March and April gives 1 April. An invalid date on either side leaves the month's own
// value.
QDate TfrmObrotyMiesBase::DateFrom() const
{
    const QDate first = cbxMiesiac->monthStart();
    const QDate year = CurrentRok.PoczRoku.date();
    return first.isValid() && year.isValid() && year > first ? year : first;
}

// The earlier of the month's and the year's last day: for a year that ends on 20 June, June gives
// 20 June and May gives 31 May.
QDate TfrmObrotyMiesBase::DateTo() const
{
    const QDate last = cbxMiesiac->monthEnd();
    const QDate year = CurrentRok.KoniecRoku.date();
    return last.isValid() && year.isValid() && year < last ? year : last;
}

void TfrmObrotyMiesBase::Zatwierdz()
{
    cbxMiesiac->ApplySelection();
    if (!cbxMiesiac->monthStart().isValid()) {
        ShowInformation(QStringLiteral("Trzeba wybrać miesiąc do zestawienia!"));
        cbxMiesiac->setFocus();
        return;
    }
    apsMiesiac->setActive(true);
    // An empty file name means there is nowhere to save, and the dialog is still confirmed.
    if (!apsMiesiac->iniFileName().isEmpty()) apsMiesiac->SaveProperties();
    // The OK button has no modal result of its own, so the refusal above can keep the dialog open.
    setModalResult(mrOk);
}

TfrmObrotyMiesSynt::TfrmObrotyMiesSynt(QWidget* parent)
    : TfrmObrotyMiesBase(QStringLiteral("frmObrotyMiesSynt"),
                         QStringLiteral("Zestawienie miesięczne kont syntetycznych"),
                         QStringLiteral("FLTOBRMiesSynt"), parent)
{
    finish({});
}

TfrmObrotyAnalityczne::TfrmObrotyAnalityczne(QWidget* parent)
    : TfrmObrotyMiesBase(QStringLiteral("frmObrotyAnalityczne"),
                         QStringLiteral("Zestawienie miesięczne sald kont analitycznych"),
                         QStringLiteral("FLTOBRMiesAn"), parent)
{
    // Must be created before finish, which puts it into the layout and the store.
    cbxSalda = new QCheckBox(QStringLiteral("Wyłącznie konta o saldach większych od zera"), this);
    cbxSalda->setObjectName(QStringLiteral("cbxSalda"));
    finish({cbxSalda});
}
