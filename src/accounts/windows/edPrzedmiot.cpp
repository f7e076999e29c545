// The VAT register name editor; see edPrzedmiot.h.
#include "accounts/windows/edPrzedmiot.h"

#include "accounts/Kartoteki.h"
#include "app/DMServer.h"
#include "platform/db/Field.h"
#include "platform/widgets/DBControls.h"

namespace {
// Builds the one-field editor of a register name over table R00019QZ: the constructor binds the
// edit and the new-record default, and ValidateData refuses a blank name or one already taken.
constexpr int kPrzedmiotCounter = 19;
}

TfrmEditPrzedmiot::TfrmEditPrzedmiot(QWidget* parent)
    : TfrmEditKartoteka(QStringLiteral("Rejestr VAT"), QStringLiteral("R00019QZ"),
                        QStringLiteral("dbFirmRok"), QStringLiteral("ssnFirmRok"), parent)
{
    setObjectName(QStringLiteral("frmEditPrzedmiot"));
    CounterKey = kPrzedmiotCounter;
    edtNazwa = AddEdit(QStringLiteral("Nazwa :"), QStringLiteral("NAZWA"), QStringLiteral("edtNazwa"));
    AddUnique(QStringLiteral("NAZWA"), QStringLiteral("Rejestr VAT o takiej NAZWIE już istnieje."), edtNazwa);
    // Typ is read when a record is added, not here, so a value set on the editor after
    // construction still reaches the new row.
    tblEdit.onNewRecord = [this](db::Dataset& ds) { ds.fieldByName(QStringLiteral("TYP")).setAsString(Typ); };
}

bool TfrmEditPrzedmiot::ValidateData()
{
    const QString nazwa = tblEdit.fieldByName(QStringLiteral("NAZWA")).asString();
    // Trimming serves this test only: "   " is refused, while the uniqueness check below gets the
    // name as typed.
    if (nazwa.trimmed().isEmpty())
        return Refuse(QStringLiteral("Pole \"NAZWA\" musi być wypełnione."), edtNazwa);
    if (DM && PrzedmiotNazwaZajeta(DM->dbFirmRok, nazwa, tblEdit.fieldByName(QStringLiteral("ID")).asInt()))
        return Refuse(QStringLiteral("Rejestr VAT o takiej NAZWIE już istnieje."), edtNazwa);
    return true;
}
