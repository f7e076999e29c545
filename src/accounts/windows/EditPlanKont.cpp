// The account editor; see EditPlanKont.h.
#include "accounts/windows/EditPlanKont.h"

#include "app/DMGServer.h"
#include "app/DMServer.h"
#include "app/RecordLocks.h"
#include "app/windows/frmMainQZ.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"
#include "ui/DialogKeys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>

namespace {

// Applied to edtNumer as its maximum length; the "-" separators count towards it.
constexpr int kNumerMax = 20;
// A letter's position is its entry's index in cmbRodzaj: B 0 bilansowe, W 1 wynikowe, R 2
// rozrachunkowe, P 3 pozabilansowe. The order must stay that of the constructor's addItems call,
// and RodzajChanged relies on R being 2.
const char kRodzaje[] = "BWRP";
// Indexes of cmbTyp in the same way: J 0 jednosaldowe, D 1 dwusaldowe.
const char kTypy[] = "JD";

// Account numbers: capital letters, digits and "-"; small letters become capitals
// as they are typed, anything else (Polish letters included) is refused.
class NumerValidator : public QValidator
{
public:
    using QValidator::QValidator;
    // The text is rewritten in place, so "kas-1" typed or pasted is shown as "KAS-1". Empty text
    // is acceptable because the loop then has nothing to refuse; this class does not enforce that
    // a number is given.
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        for (QChar c : input)
            if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-')) return Invalid;
        return Acceptable;
    }
};

// Turns a stored letter into a combo box index, in either case: "r" in "BWRP" gives 2. An unknown
// letter gives -1, which leaves the combo box with nothing selected.
int letterIndex(const QString& value, const char* letters)
{
    const int i = int(QByteArray(letters).indexOf(value.toUpper().toLatin1()));
    // The length test is needed because indexOf also finds empty and longer texts: "" and "BW" are
    // both found at 0 in "BWRP" and would pass for "B".
    return value.size() == 1 ? i : -1;
}

// The reverse of letterIndex: 2 in "BWRP" gives "R". Index -1, a combo box without a selection,
// gives an empty string, so an unknown letter in the record comes back from the dialog as an empty
// one.
QString letterAt(int index, const char* letters)
{
    return index >= 0 && index < int(qstrlen(letters)) ? QString(QLatin1Char(letters[index])) : QString();
}

} // namespace

// Builds the controls without a record. The caller fills Konto and Nowe first and then calls
// ShowKonto, which sets the values and the enabled state.
TfrmEditPlanKont::TfrmEditPlanKont(QWidget* parent) : widgets::Form(parent)
{
    setObjectName(QStringLiteral("frmEditPlanKont"));
    setWindowTitle(QStringLiteral("Konto księgowe"));
    setKeyPreview(true);

    edtNumer = new QLineEdit(this);
    edtNumer->setObjectName(QStringLiteral("edtNumer"));
    edtNumer->setMaxLength(kNumerMax);
    edtNumer->setValidator(new NumerValidator(edtNumer));
    edtNazwa = new QLineEdit(this);
    edtNazwa->setObjectName(QStringLiteral("edtNazwa"));
    cmbRodzaj = new QComboBox(this);
    cmbRodzaj->setObjectName(QStringLiteral("cmbRodzaj"));
    cmbRodzaj->addItems({QStringLiteral("bilansowe"), QStringLiteral("wynikowe"),
                         QStringLiteral("rozrachunkowe"), QStringLiteral("pozabilansowe")});
    cmbTyp = new QComboBox(this);
    cmbTyp->setObjectName(QStringLiteral("cmbTyp"));
    cmbTyp->addItems({QStringLiteral("jednosaldowe"), QStringLiteral("dwusaldowe")});
    edtWaluta = new QLineEdit(this);
    edtWaluta->setObjectName(QStringLiteral("edtWaluta"));
    btnWaluta = new QToolButton(this);
    btnWaluta->setObjectName(QStringLiteral("btnWaluta"));
    btnWaluta->setText(QStringLiteral("..."));
    // Without a focus policy the button leaves the cursor in the field being edited and is skipped
    // by Tab.
    btnWaluta->setFocusPolicy(Qt::NoFocus);
    cbxZablokowane = new QCheckBox(QStringLiteral("Zablokuj &bezpośrednie księgowanie na koncie"), this);
    cbxZablokowane->setObjectName(QStringLiteral("cbxZablokowane"));
    auto* lblZablokowane = new QLabel(QStringLiteral("(możliwe będzie wyłącznie poprzez subkonta)"), this);
    lblZablokowane->setObjectName(QStringLiteral("lblZablokowaneOpis"));
    cbxVat = new QCheckBox(QStringLiteral("Na koncie &są księgowane kwoty netto"), this);
    cbxVat->setObjectName(QStringLiteral("cbxVat"));
    auto* lblVat = new QLabel(QStringLiteral(" zakupów lub sprzedaży VAT"), this);
    lblVat->setObjectName(QStringLiteral("lblVatOpis"));

    btnOK = addButton(QStringLiteral("&Zapisz"), QStringLiteral("btnOK"));
    // CloseQuery tells saving from cancelling by the modal result these two buttons set.
    setButtonModalResult(btnOK, mrOk);
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);

    auto* form = new QFormLayout;
    const auto label = [this, form](const char* name, const QString& caption, QWidget* control) {
        auto* l = new QLabel(caption, this);
        l->setObjectName(QLatin1String(name));
        // The buddy makes the "&" letter of the caption move the focus to the control. For the
        // currency it is the edit, although the row holds a layout with the button as well.
        l->setBuddy(control);
        return l;
    };
    form->addRow(label("lblNumer", QStringLiteral("&Numer konta  :"), edtNumer), edtNumer);
    form->addRow(label("lblNazwa", QStringLiteral("Nazwa &konta :"), edtNazwa), edtNazwa);
    form->addRow(label("lblRodzaj", QStringLiteral("&Rodzaj konta :"), cmbRodzaj), cmbRodzaj);
    form->addRow(label("lblTyp", QStringLiteral("&Typ konta :"), cmbTyp), cmbTyp);
    auto* waluta = new QHBoxLayout;
    waluta->addWidget(edtWaluta);
    waluta->addWidget(btnWaluta);
    form->addRow(label("lblWaluta", QStringLiteral("&Waluta konta :"), edtWaluta), waluta);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(cbxZablokowane);
    layout->addWidget(lblZablokowane);
    auto* vat = new QHBoxLayout;
    vat->addWidget(cbxVat);
    vat->addWidget(lblVat);
    vat->addStretch();
    layout->addLayout(vat);
    layout->addLayout(buttonRow({btnOK, btnAnuluj}));

    connect(cmbRodzaj, &QComboBox::currentIndexChanged, this, [this] { RodzajChanged(); });
    connect(btnWaluta, &QToolButton::clicked, this, [this] { ChooseWaluta(); });
    // The button takes the focus first, so that the edit being typed is committed.
    connect(btnOK, &QPushButton::pressed, this, [this] { btnOK->setFocus(Qt::MouseFocusReason); });
    // Enabled when at least one of the two routes ChooseWaluta tries exists. This is decided once,
    // when the dialog is built.
    btnWaluta->setEnabled(frmMainQZ || services::windows().chooseWaluta);

    onCloseQuery = [this] { return CloseQuery(); };
    onKeyDown = [this](int& key, Qt::KeyboardModifiers modifiers) {
        // Ctrl+F9, F10 and F11 change the case of the whole name: "KASA główna" becomes "Kasa
        // główna", "kasa główna" or "KASA GŁÓWNA".
        if (edtNazwa->hasFocus() && (modifiers & Qt::ControlModifier)) {
            const QString n = edtNazwa->text();
            if (key == Qt::Key_F9) edtNazwa->setText(n.left(1).toUpper() + n.mid(1).toLower());
            if (key == Qt::Key_F10) edtNazwa->setText(n.toLower());
            if (key == Qt::Key_F11) edtNazwa->setText(n.toUpper());
            if (key == Qt::Key_F9 || key == Qt::Key_F10 || key == Qt::Key_F11) {
                // A zero key marks the press as used, and the return keeps it from the common
                // dialog keys below.
                key = 0;
                return;
            }
        }
        HandleDialogKeys(this, key, modifiers, leftControl_);
    };
}

void TfrmEditPlanKont::ShowKonto()
{
    edtNumer->setText(Konto.NUMER);
    edtNazwa->setText(Konto.NAZWA);
    cmbRodzaj->setCurrentIndex(letterIndex(Konto.RODZAJ, kRodzaje));
    cmbTyp->setCurrentIndex(letterIndex(Konto.TYP, kTypy));
    edtWaluta->setText(Konto.WALUTA);
    cbxZablokowane->setChecked(Konto.ZABLOKOWANE == QLatin1String("T"));
    cbxVat->setChecked(Konto.VAT == QLatin1String("T"));
    // Called directly because setCurrentIndex sends no signal when the index stays the same, as
    // for "B" at index 0 in a fresh dialog. It must follow the cbxVat line, or a settlement
    // account stored with VAT "T" would show the box ticked.
    RodzajChanged();
    // The number can be typed for a new account only. The name of an existing account is locked
    // when IDKARTPOZ ties it to a dictionary entry, and its kind when the number has a "-": "201"
    // can change kind, "201-1" cannot.
    edtNumer->setEnabled(Nowe);
    edtNazwa->setEnabled(Nowe || Konto.IDKARTPOZ == 0);
    cmbRodzaj->setEnabled(Nowe || !Konto.NUMER.contains(QLatin1Char('-')));
    // A new sub-account: the cursor after the parent's number and its "-".
    if (Nowe) edtNumer->setCursorPosition(int(edtNumer->text().size()));
}

// Overwrites the fields that have a control and leaves IDKART and IDKARTPOZ as they were. The
// flags come out as "T" or "N", whatever other text the record held before.
void TfrmEditPlanKont::ReadKonto()
{
    Konto.NUMER = edtNumer->text();
    Konto.NAZWA = edtNazwa->text();
    Konto.RODZAJ = letterAt(cmbRodzaj->currentIndex(), kRodzaje);
    Konto.TYP = letterAt(cmbTyp->currentIndex(), kTypy);
    Konto.WALUTA = edtWaluta->text();
    Konto.ZABLOKOWANE = cbxZablokowane->isChecked() ? QStringLiteral("T") : QStringLiteral("N");
    Konto.VAT = cbxVat->isChecked() ? QStringLiteral("T") : QStringLiteral("N");
}

void TfrmEditPlanKont::RodzajChanged()
{
    // Settlement accounts carry no VAT flag.
    const bool rozrachunkowe = cmbRodzaj->currentIndex() == 2;
    // Unticked as well as disabled, because ReadKonto reads the box even when it is disabled and
    // would otherwise store "T".
    if (rozrachunkowe) cbxVat->setChecked(false);
    cbxVat->setEnabled(!rozrachunkowe);
}

// The main window's chooser has precedence over the registered one; with neither, the result stays
// mrCancel and the field is left alone.
void TfrmEditPlanKont::ChooseWaluta()
{
    ModalResult result = mrCancel;
    if (frmMainQZ)
        result = frmMainQZ->ChooseWaluta();
    else if (services::windows().chooseWaluta)
        result = services::windows().chooseWaluta();
    if (result != mrOk || !DMG) return;
    // The chooser hands over its choice as the current row of this table.
    edtWaluta->setText(DMG->tblGlobalDLGWaluty.fieldByName(QStringLiteral("KOD")).asString());
}

// Runs on each attempt to close and decides whether the window may go. On mrOk it saves the record
// through SaveKonto and then ends the update bracket opened by ShowEditPlanKont; on cancel it just
// ends the bracket without confirming. False keeps the dialog open.
bool TfrmEditPlanKont::CloseQuery()
{
    ReadKonto();
    const bool confirmed = modalResult() == mrOk;
    if (confirmed && !saved_) {
        QString msg;
        int code = 0;
        // SaveKonto works on a copy, so a refusal leaves Konto with what the user typed; the copy
        // replaces it after success.
        TKontoRec rec = Konto;
        try {
            // A refusal without a text gets a general one, because the message is what keeps the
            // window open below.
            if (!SaveKonto(Nowe, rec, true, msg, code, true) && msg.isEmpty())
                msg = QStringLiteral("Błąd zapisu.");
        } catch (const db::Error& e) {
            msg = e.message();
        }
        if (!msg.isEmpty()) {
            ShowInformation(msg);
            return false;
        }
        Konto = rec;
        // Keeps a further close attempt from saving the same record again. It is reset when the
        // number turns out to be taken, so that the next number goes through SaveKonto too.
        saved_ = true;
    }
    try {
        if (EndKontoUpdate(confirmed, true)) return true;
    } catch (const db::ValueTaken& e) {
        // Another workstation took the number meanwhile: the window stays open
        // for another number, on a new bracket.
        ShowInformation(e.message());
        saved_ = false;
        if (!DM || !BeginKontoUpdate(DM->dbFirmRok, DM->tblFirmNumery)) return true;
        edtNumer->setFocus();
        return false;
    }
    if (confirmed) {
        // The write failed and was reported: nothing is left to save.
        EndKontoUpdate(false, false);
        return true;
    }
    // A cancel that EndKontoUpdate did not carry out leaves the dialog open.
    return false;
}

// Takes the lock when editing, opens the update bracket, fills the dialog's record and shows it.
// The bracket is closed by the dialog's CloseQuery, not here.
void ShowEditPlanKont(bool New, db::Dataset& Data)
{
    if (!DM) return;
    if (!New && (!Data.isActive() || Data.isEmpty())) return;
    // Gives the lock back on each way out of the function. It is declared before the dialog and so
    // destroyed after it. Database errors are swallowed because an exception leaving a destructor
    // would end the program.
    struct Unlock
    {
        bool locked = false;
        ~Unlock()
        {
            try {
                if (locked) ReleaseLock(kLockPlanKont);
            } catch (const db::Error&) {
            }
        }
    } unlock;
    if (!New) {
        QString message;
        unlock.locked = true;
        if (!LockDokument(kLockPlanKont, message)) {
            ShowInformation(
                QStringLiteral("Inny użytkownik edytuje plan kont.\r\nSpróbuj ponownie poźniej."));
            return;
        }
    }
    if (!BeginKontoUpdate(DM->dbFirmRok, DM->tblFirmNumery)) return;

    TfrmEditPlanKont dialog;
    TKontoRec& k = dialog.Konto;
    dialog.Nowe = New;
    const auto text = [&Data](const char* name) { return Data.fieldByName(QLatin1String(name)).asString(); };
    // With no row to start from, a new account gets fixed defaults: bilansowe, dwusaldowe, in PLN,
    // with both flags off.
    if (New && (!Data.isActive() || Data.isEmpty())) {
        k.NUMER = QStringLiteral("-");
        k.RODZAJ = QStringLiteral("B");
        k.TYP = QStringLiteral("D");
        k.ZABLOKOWANE = QStringLiteral("N");
        k.WALUTA = QStringLiteral("PLN");
        k.VAT = QStringLiteral("N");
    } else {
        // A new account starts as a copy of the current one with "-" added: under "201" the number
        // field opens with "201-".
        k.NUMER = text("NUMER") + (New ? QStringLiteral("-") : QString());
        k.NAZWA = text("NAZWA");
        k.RODZAJ = text("RODZAJ");
        k.TYP = text("TYP");
        k.ZABLOKOWANE = text("ZABLOKOWANE");
        k.WALUTA = text("WALUTA");
        k.VAT = text("VAT");
        // The dictionary link is read for an existing account only; a new one does not inherit it
        // from its parent.
        if (!New) {
            k.IDKART = int(Data.fieldByName(QStringLiteral("IDKART")).asInt());
            k.IDKARTPOZ = int(Data.fieldByName(QStringLiteral("IDKARTPOZ")).asInt());
        }
    }
    dialog.ShowKonto();
    const int result = dialog.showModal();
    if (New && result == mrOk && Data.isActive()) {
        // The new row is not in Data until it is read again, so the refresh must come before the
        // search. The number searched for is the one in the saved record.
        Data.refresh();
        Data.locate(QStringLiteral("NUMER"), dialog.Konto.NUMER);
    }
}
