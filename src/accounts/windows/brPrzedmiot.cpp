// The VAT register names window; see brPrzedmiot.h.
#include "accounts/windows/brPrzedmiot.h"

#include "accounts/DMKonta.h"
#include "accounts/Kartoteki.h"
#include "accounts/windows/edPrzedmiot.h"
#include "app/DMServer.h"
#include "app/Rights.h"
#include "app/ZoUser.h"
#include "app/windows/DMWindows.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "services/MessageBoxes.h"
#include "ui/DBGridSel.h"
#include "ui/WindowHelpers.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

// Shows the names of the VAT registers, one side at a time: purchase (Z) or sale (S). The side is
// kept in typ_, and SetTyp and applySide bring the radio buttons and the table filter in line with
// it. Both opening functions set the side before binding the table, and StartSteps applies it
// again. After a choice, ChosenPrzedmiot reads the id from the chooser table's current row.
QPointer<TfrmBrowsePrzedmiot> frmBrowsePrzedmiot;
QPointer<TfrmBrowsePrzedmiot> frmBrowsePrzedmiotDLG;

namespace {

TKartotekaDef przedmiotDef()
{
    TKartotekaDef d;
    // Kind, the sort fields and Printable are left at the defaults of TKartotekaDef, unlike in the
    // contractor and employee windows.
    d.Caption = QStringLiteral("Kartoteki - [ Rejestry Zakupu i Sprzedaży ]");
    d.IniMdi = QStringLiteral("KARTREJVATMDI");
    d.IniModal = QStringLiteral("KARTREJVATMODAL");
    d.StoreSuffix = QStringLiteral("1");
    d.ExportFile = QStringLiteral("RejestryVAT.txt");
    d.NameField = QStringLiteral("NAZWA");
    d.NewAssigns = false;
    return d;
}

QChar normalSide(QChar side)
{
    // Everything other than S counts as purchase: 's' gives S, while 'z', 'x' or a null character
    // give Z. The filter text therefore only ever receives one of two letters from SetTyp.
    return side.toUpper() == QLatin1Char('S') ? QLatin1Char('S') : QLatin1Char('Z');
}

} // namespace

TfrmBrowsePrzedmiot::TfrmBrowsePrzedmiot(QWidget* parent) : TfrmBrowseKartoteka(przedmiotDef(), parent)
{
    setObjectName(QStringLiteral("frmBrowsePrzedmiot"));
    gbFiltr = new QGroupBox(QStringLiteral(" Filtr : "), this);
    gbFiltr->setObjectName(QStringLiteral("gbFiltr"));
    rbZakupu = new QRadioButton(QStringLiteral("Z&akupu"), gbFiltr);
    rbZakupu->setObjectName(QStringLiteral("rbZakupu"));
    rbZakupu->setToolTip(QStringLiteral("Zaznacz, żeby w tabeli byli wyświetlani dostawcy"));
    rbSprzedazy = new QRadioButton(QStringLiteral("&Sprzedaży"), gbFiltr);
    rbSprzedazy->setObjectName(QStringLiteral("rbSprzedazy"));
    rbSprzedazy->setToolTip(QStringLiteral("Zaznacz, żeby w tabeli byli wyświetlani odbiorcy"));
    auto* row = new QHBoxLayout(gbFiltr);
    row->addWidget(rbZakupu);
    row->addWidget(rbSprzedazy);
    pnlTools->addWidget(gbFiltr);
    // SetTyp sets the buttons again, but setChecked emits no clicked signal, so this does not call
    // itself in a loop.
    connect(rbZakupu, &QRadioButton::clicked, this, [this] { SetTyp(QLatin1Char('Z')); });
    connect(rbSprzedazy, &QRadioButton::clicked, this, [this] { SetTyp(QLatin1Char('S')); });
    // The VAT entries look their register names up in the shared table: it goes
    // back without this window's side.
    ClearTableFilterOnClose();
}

void TfrmBrowsePrzedmiot::SetupColumns()
{
    dbgMain->setColumns({{QStringLiteral("NAZWA"), QStringLiteral("NAZWA"), 300}});
}

void TfrmBrowsePrzedmiot::SetTyp(QChar side)
{
    typ_ = normalSide(side);
    applySide();
}

void TfrmBrowsePrzedmiot::applySide()
{
    // Going from Z to S, this line alone changes nothing, as Qt will not uncheck the checked
    // button of an exclusive group; checking rbSprzedazy next is what clears rbZakupu.
    rbZakupu->setChecked(typ_ == QLatin1Char('Z'));
    rbSprzedazy->setChecked(typ_ == QLatin1Char('S'));
    // For the sale side the text becomes TYP = 'S'.
    SetTableFilter(QStringLiteral("TYP = '%1'").arg(typ_));
}

void TfrmBrowsePrzedmiot::StartSteps()
{
    applySide();
    // The search follows the filter, so it finds the entry only if it belongs to the side shown. A
    // StartId of 0 or less asks for no particular row.
    if (StartId > 0 && Table()) Table()->locate(QStringLiteral("ID"), StartId);
}

int TfrmBrowsePrzedmiot::EditEntry(int mode)
{
    QPointer<TfrmEditPrzedmiot> editor = new TfrmEditPrzedmiot(this);
    // Set before the form is run, so that the editor knows which side it is working for.
    editor->Typ = typ_;
    return ShowEditForm(editor, {Table()}, {&editor->tblEdit}, mode, false);
}

void TfrmBrowsePrzedmiot::DeleteEntry()
{
    if (!ZoUser || !ZoUser->HasRight(Right::DeleteDictionaryEntry, true) || !DM) return;
    const int id = CurrentId();
    if (id == 0) return;
    // Tested before the question, so the user is not asked to confirm a deletion that entries in
    // the register rule out.
    if (PrzedmiotUzywany(DM->dbFirmRok, id)) {
        ShowInformation(QStringLiteral("Pozycji nie można skasować. Istnieją wpisy do tego rejestru VAT."));
        return;
    }
    if (AskConfirmation(QStringLiteral("Czy na pewno chcesz skasować dane o podświetlonym przedmiocie?"),
                        2) == mrYes)
        Table()->remove();
}

void ShowPrzedmioty(QChar side)
{
    if (!DM || !DMW) return;
    // False also covers a window that could not be created, hence the pointer test before the side
    // is changed.
    if (!CreateMdiForm(frmBrowsePrzedmiot)) {
        // The open window is in front now: it takes the side asked for.
        if (frmBrowsePrzedmiot) frmBrowsePrzedmiot->SetTyp(side);
        return;
    }
    frmBrowsePrzedmiot->SetTyp(side);
    frmBrowsePrzedmiot->Bind(DMKonta->tblFirmRokPrzedmiot, DMW->bstPrzedmiot);
    ShowMdiChildWithDataSets(frmBrowsePrzedmiot.data(), {frmBrowsePrzedmiot->dseMain},
                             {&DMKonta->tblFirmRokPrzedmiot});
}

ModalResult ChoosePrzedmiot(QChar side, int id)
{
    if (!DM || !DMW) return mrCancel;
    if (!CreateMdiForm(frmBrowsePrzedmiotDLG)) return mrCancel;
    frmBrowsePrzedmiotDLG->SetTyp(side);
    // Must be set before the window is shown, because StartSteps reads it to find the starting
    // row.
    frmBrowsePrzedmiotDLG->StartId = id;
    frmBrowsePrzedmiotDLG->Bind(DMKonta->tblDLGFirmRokPrzedmiot, DMW->bstDLGPrzedmiot);
    return ShowModalWithDataSets(frmBrowsePrzedmiotDLG, {frmBrowsePrzedmiotDLG->dseMain},
                                 {&DMKonta->tblDLGFirmRokPrzedmiot}, {&DMKonta->tblFirmRokPrzedmiot});
}

int ChosenPrzedmiot()
{
    const db::Dataset& chooser = DMKonta->tblDLGFirmRokPrzedmiot;
    // Reads only the cursor and gives -1 for a closed or empty table. It cannot tell a confirmed
    // choice from a cancelled one, so the result of ChoosePrzedmiot has to be checked first.
    return chooser.isActive() && !chooser.isEmpty() ? int(chooser.fieldByName(QStringLiteral("ID")).asInt())
                                                    : -1;
}
