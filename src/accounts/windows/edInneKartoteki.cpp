// The user-defined dictionary editors; see edInneKartoteki.h.
#include "accounts/windows/edInneKartoteki.h"

#include "accounts/InneKartoteki.h"
#include "app/DMGServer.h"
#include "app/DMServer.h"
#include "app/IdCounters.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DataSourceComponent.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QToolButton>

namespace {

constexpr int kInneKartCounter = 15;
constexpr int kInneKartPozCounter = 16;
constexpr int kInneKartKind = 7;

const char* const kNumerZajety = "Wpisany numer jest już zajęty.\r\nCzy nadać następny narastająco?";

// A null ID reads as 0, which stands for a row not yet given an id. Recheck relies on this to
// recognise a new dictionary.
int idOf(const db::Dataset& ds)
{
    const db::Field& id = ds.fieldByName(QStringLiteral("ID"));
    return id.isNull() ? 0 : id.asInt();
}

// Switches a browsed row to editing before the write, since fields cannot be assigned in Browse.
// Rows in Insert or Edit keep their state, so a new row remains recognisable as new.
void setField(db::Dataset& ds, const char* field, const QVariant& value)
{
    if (ds.state() == db::Dataset::State::Browse) ds.edit();
    ds.fieldByName(QLatin1String(field)).setValue(value);
}

} // namespace

// ---- dictionary ---------------------------------------------------------------------------------

TfrmEditInneKartoteki::TfrmEditInneKartoteki(QWidget* parent)
    : TfrmEditKartoteka(QStringLiteral("Kartoteki dodatkowe"), QStringLiteral("R00011QZ"),
                        QStringLiteral("dbFirmRok"), QStringLiteral("ssnFirmRok"), parent)
{
    setObjectName(QStringLiteral("frmEditInneKartoteki"));
    CounterKey = kInneKartCounter;
    edtNumer = AddEdit(QStringLiteral("Numer :"), QStringLiteral("NUMER"), QStringLiteral("edtNumer"));
    edtNazwa = AddEdit(QStringLiteral("Nazwa :"), QStringLiteral("NAZWA"), QStringLiteral("edtNazwa"));
    edtNazwa->setMaxLength(30);
    AddUnique(QStringLiteral("NUMER"), QStringLiteral("Wpisany numer jest już zajęty."), edtNumer);
    AddUnique(QStringLiteral("NAZWA"), QStringLiteral("NAZWA musi być unikalna!"), edtNazwa);
    tblEdit.onNewRecord = [this](db::Dataset& ds) {
        // Without DM there is no database to ask, and the new row simply starts without a proposed
        // number.
        if (DM) ProposeUnique(ds, QStringLiteral("NUMER"), InnaKartNastepnyNumer(DM->dbFirmRok));
    };
    onShow = [this] {
        edtNumer->setFocus();
        leftControl_ = edtNumer;
    };
}

// Checks the number first, then the name. A taken number is not refused outright: Yes replaces it
// with the next one and the check goes on to the name, any other answer returns to the number box.
// A null number passes this method.
bool TfrmEditInneKartoteki::ValidateData()
{
    if (!DM) return false;
    db::Field& numer = tblEdit.fieldByName(QStringLiteral("NUMER"));
    if (!numer.isNull() && InnaKartNumerZajety(DM->dbFirmRok, numer.asInt(), idOf(tblEdit))) {
        if (AskConfirmation(QString::fromUtf8(kNumerZajety), 1) != mrYes) {
            edtNumer->setFocus();
            return false;
        }
        ProposeUnique(tblEdit, QStringLiteral("NUMER"), InnaKartNastepnyNumer(DM->dbFirmRok));
    }
    const QString nazwa = tblEdit.fieldByName(QStringLiteral("NAZWA")).asString();
    if (nazwa.trimmed().isEmpty()) return Refuse(QStringLiteral("Pole NAZWA musi być wypełnione"), edtNazwa);
    if (InnaKartNazwaZajeta(DM->dbFirmRok, nazwa, idOf(tblEdit)))
        return Refuse(QStringLiteral("NAZWA musi być unikalna!"), edtNazwa);
    return true;
}

// Runs the base check first and stops on its refusal, so that no id is drawn from the counter for
// a row that will not be written. An empty result means the row may be saved.
QString TfrmEditInneKartoteki::Recheck()
{
    const QString refused = TfrmEditKartoteka::Recheck();
    if (!refused.isEmpty() || !DM || idOf(tblEdit) != 0) return refused;
    // A new dictionary: its id and its mask, in the transaction that writes the row.
    const int id = int(NextStoredNumber(DM->dbFirmRok, kInneKartCounter));
    // The id is set on the row before the parameter is stored, because the parameter's name is
    // built from the same id and ties the mask to this dictionary.
    setField(tblEdit, "ID", id);
    db::Query q;
    q.setDatabaseName(DM->dbFirmRok.name());
    // In SQLite, insert or replace overwrites a row that has the same unique key instead of
    // failing, so a parameter left under this name would be reset to the starting mask.
    q.setSql(QStringLiteral("insert or replace into R00017QZ (PARNAME, PARVALUE) values (:NAZWA, '####')"));
    q.paramByName(QStringLiteral("NAZWA")).setValue(InnaKartMaskParam(id));
    q.execSql();
    return {};
}

// ---- items -------------------------------------------------------------------------------------------

TfrmEditInneKartotekiPoz::TfrmEditInneKartotekiPoz(QWidget* parent)
    : TfrmEditKartoteka(QStringLiteral("Pozycja kartoteki dodatkowej"), QStringLiteral("R00012QZ"),
                        QStringLiteral("dbFirmRok"), QStringLiteral("ssnFirmRok"), parent),
      idInneKart_(CurrentInneKartId)
{
    setObjectName(QStringLiteral("frmEditInneKartotekiPoz"));
    CounterKey = kInneKartPozCounter;
    Kind = kInneKartKind;
    // The name column of this table is NAZWAPOZYCJI, so the base class is told which field to use.
    NameField = QStringLiteral("NAZWAPOZYCJI");
    edtNumer = AddEdit(QStringLiteral("Numer :"), QStringLiteral("NUMER"), QStringLiteral("edtNumer"));
    edtNazwa = AddEdit(QStringLiteral("Nazwa :"), QStringLiteral("NAZWAPOZYCJI"), QStringLiteral("edtNazwa"));
    edtNazwa->setMaxLength(30);
    edtUwagi = AddEdit(QStringLiteral("Uwagi :"), QStringLiteral("UWAGI"), QStringLiteral("edtUwagi"));
    edtUwagi->setMaxLength(50);
    // The currency box and its button share one form row, so the box is bound to dseEdit by hand
    // and added to pnlPola inside a horizontal layout.
    edtWaluta = new widgets::DBEdit(this);
    edtWaluta->setObjectName(QStringLiteral("edtWaluta"));
    edtWaluta->setDataSource(dseEdit);
    edtWaluta->setDataField(QStringLiteral("WALUTA"));
    edtWaluta->setMaxLength(3);
    btnWaluta = new QToolButton(this);
    btnWaluta->setObjectName(QStringLiteral("btnWaluta"));
    btnWaluta->setText(QStringLiteral("..."));
    connect(btnWaluta, &QToolButton::clicked, this, [this] { WybierzWalute(); });
    auto* waluta = new QHBoxLayout;
    waluta->addWidget(edtWaluta);
    waluta->addWidget(btnWaluta);
    waluta->addStretch();
    pnlPola->addRow(QStringLiteral("Waluta :"), waluta);
    // The item names its accounts: no two items of any dictionary share a name.
    AddUnique(QStringLiteral("NAZWAPOZYCJI"), QStringLiteral("NAZWA musi być unikalna!"), edtNazwa);
    tblEdit.onNewRecord = [this](db::Dataset& ds) {
        if (!DM) return;
        // The dictionary id was copied from CurrentInneKartId at construction, so a later change
        // of that global does not move this item. The offered number is kept in proposed_ for
        // Recheck to compare with.
        proposed_ = InnaKartPozNastepnyNumer(DM->dbFirmRok, idInneKart_);
        ds.fieldByName(QStringLiteral("NUMER")).setAsInt(proposed_);
    };
    onShow = [this] {
        // Filed under the current dictionary; a new item starts in PLN, an
        // existing one keeps its currency.
        if (tblEdit.isActive() && Mode() != 2) {
            setField(tblEdit, "IDINNEKART", idInneKart_);
            // The write above may have moved an existing row from Browse to Edit, but never to
            // Insert, so this test still picks out new items only.
            if (tblEdit.state() == db::Dataset::State::Insert)
                setField(tblEdit, "WALUTA", QStringLiteral("PLN"));
        }
        btnWaluta->setEnabled(bool(services::windows().chooseWaluta));
        edtNumer->setFocus();
        leftControl_ = edtNumer;
    };
}

// The currency comes from the row DMG's table stands on once the chooser returns mrOk; setField
// opens the row for editing if needed. Cancelling changes nothing.
void TfrmEditInneKartotekiPoz::WybierzWalute()
{
    const auto& choose = services::windows().chooseWaluta;
    if (!choose || !DMG || choose() != mrOk) return;
    setField(tblEdit, "WALUTA", DMG->tblGlobalDLGWaluty.fieldByName(QStringLiteral("KOD")).asString());
}

bool TfrmEditInneKartotekiPoz::ValidateData()
{
    if (!DM) return false;
    const db::Field& numer = tblEdit.fieldByName(QStringLiteral("NUMER"));
    // The number is tested within this dictionary, the name further down without a dictionary id.
    // Two dictionaries can therefore both have an item 5, but not two items of one name.
    if (!numer.isNull() && InnaKartPozNumerZajety(DM->dbFirmRok, idInneKart_, numer.asInt(), idOf(tblEdit))) {
        if (AskConfirmation(QString::fromUtf8(kNumerZajety), 1) != mrYes) {
            edtNumer->setFocus();
            return false;
        }
        // The replacement is also stored in proposed_, so that Recheck treats it as a proposal it
        // may change and not as a number the user insisted on.
        proposed_ = InnaKartPozNastepnyNumer(DM->dbFirmRok, idInneKart_);
        setField(tblEdit, "NUMER", proposed_);
    }
    const QString nazwa = tblEdit.fieldByName(QStringLiteral("NAZWAPOZYCJI")).asString();
    if (nazwa.trimmed().isEmpty()) return Refuse(QStringLiteral("Pole NAZWA musi być wypełnione"), edtNazwa);
    if (InnaKartPozNazwaZajeta(DM->dbFirmRok, nazwa, idOf(tblEdit)))
        return Refuse(QStringLiteral("NAZWA musi być unikalna!"), edtNazwa);
    return true;
}

QString TfrmEditInneKartotekiPoz::Recheck()
{
    const QString refused = TfrmEditKartoteka::Recheck();
    if (!refused.isEmpty() || !DM) return refused;
    // The number is unique within the dictionary only: asked here, inside the
    // write transaction. A kept proposal gives way to the next free number.
    const db::Field& numer = tblEdit.fieldByName(QStringLiteral("NUMER"));
    // No number, or one still free in this dictionary, needs nothing more.
    if (numer.isNull() || !InnaKartPozNumerZajety(DM->dbFirmRok, idInneKart_, numer.asInt(), idOf(tblEdit)))
        return {};
    // Say 5 was proposed and another item took it before the save: the field still equals
    // proposed_, so it moves on to the next number. Had the user typed 4 and found it taken, the
    // save is refused and edtNumer is named as the control at fault. For an existing item
    // proposed_ stays 0 unless ValidateData renumbered it, so its taken number is normally
    // refused.
    if (numer.asInt() != proposed_) {
        refusedControl_ = edtNumer;
        return QStringLiteral("Wpisany numer jest już zajęty.");
    }
    setField(tblEdit, "NUMER", InnaKartPozNastepnyNumer(DM->dbFirmRok, idInneKart_));
    return {};
}
