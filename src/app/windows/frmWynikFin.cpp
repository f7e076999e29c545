// The financial-result dialog; see frmWynikFin.h.
#include "app/windows/frmWynikFin.h"

#include "app/DMServer.h"
#include "app/SessionState.h"
#include "app/windows/frmMainQZ.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/widgets/DBControls.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"
#include "ui/DialogKeys.h"
#include "ui/ListWindowBase.h"
#include "ui/WindowHelpers.h"

#include <QAction>
#include <QDateEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <memory>

// Collects and checks the entries for carrying the result accounts to the financial result,
// without posting anything. ExecuteWynikFin runs the dialog modally; showing it fills in the
// dates, the choosers copy a picked symbol or account into a field, and Zatwierdz gathers the
// fields and has them checked. Only a successful check stores Result and ends the dialog with
// mrOk, after which ExecuteWynikFin copies Result out before the window is deleted.
QPointer<TfrmWynikFin> frmWynikFin;

namespace {

QLineEdit* lineEdit(QWidget* parent, const char* name, int maxLength)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    return e;
}

// The edit brings its own chooser action, which is handed back through button so that the
// constructor can connect it.
QLineEdit* chooserEdit(QWidget* parent, const char* name, int maxLength, QAction*& button)
{
    auto* e = new listkit::TChooserEdit(parent, name, maxLength);
    button = e->button();
    return e;
}

QDateEdit* dateEdit(QWidget* parent, const char* name)
{
    return new listkit::TNullableDateEdit(parent, name);
}

QDate dateOf(const QDateEdit* edit)
{
    return listkit::TNullableDateEdit::valueOf(edit);
}

// Prefers the main window and falls back to the registered service slot when there is none. An
// empty slot counts as a cancelled choice, so callers need to test only for mrOk.
ModalResult chooseSymbol()
{
    if (frmMainQZ) return frmMainQZ->ChooseSymbol();
    const auto& slot = services::windows().chooseSymbol;
    return slot ? slot() : mrCancel;
}

// Same fallback order as chooseSymbol; numer passes the account already typed on to the chooser.
ModalResult chooseKonto(const QString& numer)
{
    if (frmMainQZ) return frmMainQZ->ChooseKonto(numer, 0);
    const auto& slot = services::windows().chooseKonto;
    return slot ? slot(numer, 0) : mrCancel;
}

} // namespace

TfrmWynikFin::TfrmWynikFin(QWidget* parent) : widgets::Form(parent)
{
    setObjectName(QStringLiteral("frmWynikFin"));
    setWindowTitle(QStringLiteral("Przeksięgowanie na wynik finansowy"));
    setKeyPreview(true);

    cetDziennik = chooserEdit(this, "cetDziennik", 3, cetDziennikButton);
    cetKontoWN = chooserEdit(this, "cetKontoWN", 20, cetKontoWNButton);
    cetKontoMA = chooserEdit(this, "cetKontoMA", 20, cetKontoMAButton);
    detDataKs = dateEdit(this, "detDataKs");
    detDataDow = dateEdit(this, "detDataDow");
    edtNumerDow = lineEdit(this, "edtNumerDow", 30);
    edtKodDekr = lineEdit(this, "edtKodDekr", 3);
    edtOpis = lineEdit(this, "edtOpis", 40);

    btnOK = addButton(QStringLiteral("&Zatwierdź"), QStringLiteral("btnOK"));
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);

    connect(btnOK, &QPushButton::clicked, this, [this] { Zatwierdz(); });
    connect(cetDziennikButton, &QAction::triggered, this, [this] { ChooseDziennik(); });
    connect(cetKontoWNButton, &QAction::triggered, this, [this] { ChooseKonto(cetKontoWN); });
    connect(cetKontoMAButton, &QAction::triggered, this, [this] { ChooseKonto(cetKontoMA); });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Symbol dokumentu"), cetDziennik);
    form->addRow(QStringLiteral("Konto po stronie WN"), cetKontoWN);
    form->addRow(QStringLiteral("Konto po stronie MA"), cetKontoMA);
    form->addRow(QStringLiteral("Data ujęcia w księgach"), detDataKs);
    form->addRow(QStringLiteral("Data dowodu księgowego"), detDataDow);
    form->addRow(QStringLiteral("Numer dowodu księgowego"), edtNumerDow);
    form->addRow(QStringLiteral("Kod dekretującego"), edtKodDekr);
    form->addRow(QStringLiteral("Opis operacji księgowej"), edtOpis);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow({btnOK, btnAnuluj}));

    // The dates are set at show time, so dates put into the fields before showing are replaced
    // whenever the year has a valid end.
    onShow = [this] { SetDefaultDates(); };
    onKeyDown = [this](int& key, Qt::KeyboardModifiers modifiers) {
        HandleDialogKeys(this, key, modifiers, leftControl_);
    };
}

void TfrmWynikFin::SetDefaultDates()
{
    const QDate last = CurrentRok.KoniecRoku.date();
    // Without a valid year end both dates keep what they held.
    if (!last.isValid()) return;
    detDataKs->setDate(last);
    detDataDow->setDate(last);
}

// The chooser returns only a result code; the chosen symbol is read from the current row of the
// shared symbol table, so it must be read straight after mrOk. A cancelled choice leaves the field
// unchanged.
void TfrmWynikFin::ChooseDziennik()
{
    if (chooseSymbol() != mrOk || !DM) return;
    cetDziennik->setText(DM->tblFirmRokDLGSymbole.fieldByName(QStringLiteral("SYMBOL")).asString());
}

// Serves both account fields: Edit supplies the starting number and receives the one on the
// current row of the shared account table.
void TfrmWynikFin::ChooseKonto(QLineEdit* Edit)
{
    if (chooseKonto(Edit->text()) != mrOk || !DM) return;
    Edit->setText(DM->tblFirmRokDLGPlanKont.fieldByName(QStringLiteral("NUMER")).asString());
}

// Works on a local copy, so a refused attempt never changes Result. The cuts repeat the length
// limits of the fields, for example 20 characters for an account and 3 for the symbol.
void TfrmWynikFin::Zatwierdz()
{
    TWynikFinResult entries;
    entries.KontoWn = cetKontoWN->text().left(20);
    entries.KontoMa = cetKontoMA->text().left(20);
    entries.Symbol = cetDziennik->text().left(3);
    entries.DataKs = dateOf(detDataKs);
    entries.DataDow = dateOf(detDataDow);
    entries.NumerDow = edtNumerDow->text().left(30);
    entries.KodDekr = edtKodDekr->text().left(3);
    entries.Opis = edtOpis->text().left(40);

    QString message;
    const TWynikFinField refused = CheckWynikFin(entries, message);
    // The accounts are shown again as they stand in entries after the check. When the WN account
    // is refused, the MA field keeps the text the user typed.
    cetKontoWN->setText(entries.KontoWn);
    if (refused != TWynikFinField::KontoWn) cetKontoMA->setText(entries.KontoMa);
    if (refused != TWynikFinField::None) {
        ShowInformation(message);
        // Focus goes to the refused field; any refusal other than an account or the symbol lands
        // on the booking date. Returning without a modal result keeps the dialog open for
        // correction.
        QWidget* field = refused == TWynikFinField::KontoWn   ? static_cast<QWidget*>(cetKontoWN)
                         : refused == TWynikFinField::KontoMa ? static_cast<QWidget*>(cetKontoMA)
                         : refused == TWynikFinField::Symbol  ? static_cast<QWidget*>(cetDziennik)
                                                              : static_cast<QWidget*>(detDataKs);
        field->setFocus();
        return;
    }
    Result = entries;
    setModalResult(mrOk);
}

bool ExecuteWynikFin(TWynikFinResult& Result)
{
    // The global pointer is set first, then the guard for it, then the owner. Locals are destroyed
    // in reverse order, so the window is deleted before the guard ends, on every way out.
    frmWynikFin = new TfrmWynikFin();
    windowhelpers::ClearReference<TfrmWynikFin> clear{frmWynikFin};
    std::unique_ptr<TfrmWynikFin> owned(frmWynikFin.data());
    // On any other result the caller's Result is left untouched.
    if (owned->showModal() != mrOk) return false;
    Result = owned->Result;
    return true;
}
