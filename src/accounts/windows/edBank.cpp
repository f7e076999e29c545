// The bank account editor; see edBank.h.
#include "accounts/windows/edBank.h"

#include "accounts/KartotekiNumerowane.h"
#include "accounts/windows/KartotekaNumerCheck.h"
#include "app/DMGServer.h"
#include "app/DMServer.h"
#include "app/GlobalRoutines.h"
#include "platform/db/Field.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DataSourceComponent.h"
#include "services/Services.h"

#include <QToolButton>

namespace {

constexpr int kBankCounter = 12;

QString S(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

// Binds the editor to table R00001QZ and adds one edit per column. The base class runs the editing
// and saving; this class supplies the number proposal, the name for linked accounts and
// ValidateData.
TfrmEditBank::TfrmEditBank(QWidget* parent)
    : TfrmEditKartoteka(QStringLiteral("Bank"), QStringLiteral("R00001QZ"), QStringLiteral("dbFirmRok"),
                        QStringLiteral("ssnFirmRok"), parent)
{
    setObjectName(QStringLiteral("frmEditBank"));
    CounterKey = kBankCounter;
    tblEdit.setIndexFieldNames(QStringLiteral("NUMER"));
    edtNumer = AddEdit(S("Numer :"), QStringLiteral("NUMER"), QStringLiteral("edtNumer"));
    edtNazwa = AddEdit(S("Nazwa banku :"), QStringLiteral("NAZWA"), QStringLiteral("edtNazwa"));
    edtOddzial = AddEdit(S("Oddział :"), QStringLiteral("ODDZIAL"), QStringLiteral("edtOddzial"));
    edtUlica = AddEdit(S("Ulica :"), QStringLiteral("ULICA"), QStringLiteral("edtUlica"));
    edtDom = AddEdit(S("Dom :"), QStringLiteral("DOM"), QStringLiteral("edtDom"));
    edtKodPocztowy =
        AddEdit(S("Kod pocztowy :"), QStringLiteral("KODPOCZTOWY"), QStringLiteral("edtKodPocztowy"));
    edtMiasto = AddEdit(S("Miejscowość :"), QStringLiteral("MIASTO"), QStringLiteral("edtMiasto"));
    edtNrRachunku =
        AddEdit(S("Nr rachunku :"), QStringLiteral("NRRACHUNKU"), QStringLiteral("edtNrRachunku"));
    edtNrRachunku->setMaxLength(60);
    edtWaluta = AddChooserEdit(*this, S("Waluta :"), QStringLiteral("WALUTA"), QStringLiteral("edtWaluta"),
                               btnWaluta, QStringLiteral("btnWaluta"));
    // Looked up once, during construction, so the currency chooser has to be registered before the
    // editor is created. ChooseWaluta tests it again before the call.
    btnWaluta->setEnabled(bool(services::windows().chooseWaluta));
    connect(btnWaluta, &QToolButton::clicked, this, [this] { ChooseWaluta(); });
    edtTelFax = AddEdit(S("Telefon, Faks :"), QStringLiteral("TELFAX"), QStringLiteral("edtTelFax"));
    edtKontakt = AddEdit(S("Kontakt :"), QStringLiteral("KONTAKT"), QStringLiteral("edtKontakt"));
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);

    AddUnique(QStringLiteral("NUMER"), S("Wpisany numer jest już zajęty."), edtNumer);
    // A new row is offered the highest NUMER plus one: if the largest is 7, the proposal starts
    // from 8. The cast holds because the handler is attached only to tblEdit, which is a table.
    tblEdit.onNewRecord = [this](db::Dataset& ds) {
        ProposeUnique(ds, QStringLiteral("NUMER"),
                      GetMaxValue(static_cast<db::Table&>(ds), QStringLiteral("NUMER")) + 1);
    };
    // The linked accounts are named after the account number, not a field of
    // their own. Read before the save: a new row has no linked accounts yet.
    RenameKontaOnSave(
        6, [this] { return BankKontoNazwa(tblEdit.fieldByName(QStringLiteral("NRRACHUNKU")).asString()); });
    onShow = [this] {
        edtNumer->setFocus();
        leftControl_ = edtNumer;
    };
}

// The chooser returns only a modal result; the currency is the current row of DMG's table, read
// after mrOk. Without DMG the chooser is not even opened.
void TfrmEditBank::ChooseWaluta()
{
    const auto& choose = services::windows().chooseWaluta;
    if (!choose || !DMG || choose() != mrOk) return;
    // A field can be written only while the row is being edited or inserted. Only Browse needs the
    // switch; a row already in Edit or Insert is left in that state.
    if (tblEdit.state() == db::Dataset::State::Browse) tblEdit.edit();
    tblEdit.fieldByName(QStringLiteral("WALUTA"))
        .setAsString(DMG->tblGlobalDLGWaluty.fieldByName(QStringLiteral("KOD")).asString());
}

bool TfrmEditBank::ValidateData()
{
    if (!DM) return false;
    // Must come before the reads below: the TBankDane is filled from the fields of tblEdit, not
    // from the edit boxes.
    StoreTypedValues(*this);
    TBankDane d;
    d.Id = tblEdit.fieldByName(QStringLiteral("ID")).asInt();
    const db::Field& numer = tblEdit.fieldByName(QStringLiteral("NUMER"));
    // A missing number is passed on as empty text, which keeps it distinct from a number 0.
    d.Numer = numer.isNull() ? QString() : numer.asString();
    d.Nazwa = tblEdit.fieldByName(QStringLiteral("NAZWA")).asString();
    // CheckBank gets the values and ApplyKartotekaCheck acts on its answer. The lambda turns a
    // field name into the control to go to: NAZWA leads to edtNazwa, any other name to edtNumer.
    return ApplyKartotekaCheck(*this, CheckBank(DM->dbFirmRok, d), QStringLiteral("R00001QZ"),
                               [this](const QString& pole) -> QWidget* {
                                   return pole == QLatin1String("NAZWA") ? edtNazwa : edtNumer;
                               });
}
