// The office editor; see edUrzad.h.
#include "accounts/windows/edUrzad.h"

#include "accounts/Pracownicy.h"
#include "app/DMServer.h"
#include "app/GlobalRoutines.h"
#include "platform/db/Field.h"
#include "platform/widgets/DBControls.h"
#include "services/MessageBoxes.h"

namespace {

// Builds the form that edits one office row of R00029QZ in the firm-year database and keeps the
// accounts linked to that office named after it. The constructor binds the edits, registers the
// uniqueness of NUMER and installs the hooks for a new row, for showing and for closing. While the
// user types, leaving the first account edit lets Konto1Exit fill the other accounts. ValidateData
// runs CheckUrzad on the row and can go round again with a new number. The renaming comes last,
// after the base close handler has agreed.
constexpr int kUrzadCounter = 23;
constexpr int kUrzadKind = 5;

// The captions hold Polish letters as UTF-8 bytes. Read as Latin-1, the "ą" of "Urząd" would turn
// into two wrong characters; the field and object names are plain ASCII, so QLatin1String is
// enough for them.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

TfrmEditUrzad::TfrmEditUrzad(QWidget* parent)
    : TfrmEditKartoteka(S("Urząd"), QStringLiteral("R00029QZ"), QStringLiteral("dbFirmRok"),
                        QStringLiteral("ssnFirmRok"), parent)
{
    setObjectName(QStringLiteral("frmEditUrzad"));
    CounterKey = kUrzadCounter;
    // The linked accounts are named after the name and the branch, below.
    Kind = 0;
    tblEdit.setIndexFieldNames(QStringLiteral("NUMER"));
    auto edit = [this](const char* caption, const char* field, const char* name, int length) {
        widgets::DBEdit* e = AddEdit(S(caption), QLatin1String(field), QLatin1String(name));
        e->setMaxLength(length);
        return e;
    };
    edtNumer = AddEdit(S("Numer :"), QStringLiteral("NUMER"), QStringLiteral("edtNumer"));
    edtNazwa = edit("Nazwa :", "NAZWA", "edtNazwa", 40);
    edtUlica = edit("Ulica :", "ULICA", "edtUlica", 40);
    edtDom = edit("Dom :", "DOM", "edtDom", 10);
    edtKod = edit("Kod :", "KODPOCZTOWY", "edtKod", 10);
    edtMiasto = edit("Miasto :", "MIASTO", "edtMiasto", 30);
    edtOddzial = edit("Oddział :", "ODDZIAL", "edtOddzial", 20);
    edtBank = edit("Bank :", "BANKNAZWA", "edtBank", 40);
    edtKonto1 = edit("Konto PDOP :", "KONTO1", "edtKonto1", 50);
    edtKonto2 = edit("Konto VAT :", "KONTO2", "edtKonto2", 50);
    edtKonto3 = edit("Konto PDOF  :", "KONTO3", "edtKonto3", 50);
    edtKonto4 = edit("Konto Budż. :", "KONTO4", "edtKonto4", 50);
    edtKonto5 = edit("Konto Pozost. :", "KONTO5", "edtKonto5", 50);
    edtKodUs = edit("Kod US:", "KOD_US", "edtKodUs", 4);
    connect(edtKonto1, &QLineEdit::editingFinished, this, [this] { Konto1Exit(); });
    // The accounts are long: room for a whole one.
    setMinimumWidth(440);

    // The number is asked again as the row is written: another workstation may
    // have saved the proposed one meanwhile.
    AddUnique(QStringLiteral("NUMER"), S("Wpisany numer jest już zajęty."), edtNumer);
    // The number is worked out when the row is created, not when the form is built. Without DM the
    // row starts with no proposed number.
    tblEdit.onNewRecord = [this](db::Dataset& ds) {
        if (DM) ProposeUnique(ds, QStringLiteral("NUMER"), NextUrzadNumer(DM->dbFirmRok));
    };
    onShow = [this] {
        edtNumer->setFocus();
        leftControl_ = edtNumer;
    };
    // A saved office renames its accounts after its name and branch.
    onCloseQuery = [this, base = onCloseQuery] {
        // Taken before the base handler runs, while the row is still as the user confirmed it.
        // Mode 2 is left out here just as in Konto1Exit.
        const bool confirmed = modalResult() == mrOk && Mode() != 2 && tblEdit.isActive();
        // The name as typed: the row is read again once it is written.
        QString nazwa;
        // The name is built from the dataset fields, so the text still held by the edits has to be
        // stored into them first.
        if (confirmed) {
            StoreTypedValues(*this);
            nazwa = UrzadNazwaKonta(tblEdit.fieldByName(QStringLiteral("NAZWA")).asString(),
                                    tblEdit.fieldByName(QStringLiteral("ODDZIAL")).asString());
        }
        // The earlier handler was copied into base before this one replaced it. If it refuses, the
        // window stays open and no account is renamed.
        if (!base()) return false;
        if (confirmed && DM) {
            try {
                // A failure here is shown but does not stop the closing: the window still closes,
                // and the office keeps its new data.
                UpdateKontoNazwy(DM->dbFirmRok, nazwa, kUrzadKind,
                                 tblEdit.fieldByName(QStringLiteral("ID")).asInt());
            } catch (const std::exception& error) {
                ShowError(QString::fromStdString(error.what()));
            }
        }
        return true;
    };
}

// Copies accounts 2 to 5 into a list, lets UrzadKontaZPierwszego change the list from the first
// account, and writes back the entries that differ. Entry i of the list belongs to fields[i], so
// the two must stay in the same order.
void TfrmEditUrzad::Konto1Exit()
{
    if (!tblEdit.isActive() || Mode() == 2) return;
    const char* fields[] = {"KONTO2", "KONTO3", "KONTO4", "KONTO5"};
    QStringList konta;
    for (const char* f : fields)
        konta << tblEdit.fieldByName(QLatin1String(f)).asString();
    const QStringList before = konta;
    UrzadKontaZPierwszego(edtKonto1->text(), konta);
    // Without a change the row is not switched to editing, so merely tabbing through the first
    // account leaves it untouched.
    if (konta == before) return;
    if (tblEdit.state() == db::Dataset::State::Browse) tblEdit.edit();
    for (int i = 0; i < 4; ++i) {
        if (konta[i] != before[i]) tblEdit.fieldByName(QLatin1String(fields[i])).setAsString(konta[i]);
    }
}

bool TfrmEditUrzad::ValidateData()
{
    if (!DM) return false;
    StoreTypedValues(*this);
    // Each pass reads the fields again, so a number proposed at the end of one pass is itself
    // checked in the next. The loop ends on an accepted row, a flat refusal or an answer other
    // than yes.
    for (;;) {
        TUrzadDane d;
        const db::Field& id = tblEdit.fieldByName(QStringLiteral("ID"));
        // A new row may have no ID yet; it is passed on as 0.
        d.Id = id.isNull() ? 0 : id.asInt();
        const db::Field& numer = tblEdit.fieldByName(QStringLiteral("NUMER"));
        d.Numer = numer.isNull() ? QString() : numer.asString();
        d.Nazwa = tblEdit.fieldByName(QStringLiteral("NAZWA")).asString();
        const TUrzadCheck check = CheckUrzad(DM->dbFirmRok, d);
        if (check.ok()) return true;
        QWidget* control = check.Pole == TUrzadPole::Nazwa ? static_cast<QWidget*>(edtNazwa) : edtNumer;
        // Without Pytanie the message is a plain refusal. With it the message is a question, and
        // yes means taking the next free number.
        if (!check.Pytanie) return Refuse(check.Msg, control);
        if (AskYesNo(check.Msg) != mrYes) {
            edtNumer->setFocus();
            return false;
        }
        // The next free number is the program's own: it gives way again if taken meanwhile.
        ProposeUnique(tblEdit, QStringLiteral("NUMER"), NextUrzadNumer(DM->dbFirmRok));
    }
}
