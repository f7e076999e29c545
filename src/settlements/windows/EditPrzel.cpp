/*
 * Lets the user edit a transfer order in a dialog of three pages with common fields below, and
 * print it from there. TEditPrzel::Execute checks that a record is assigned, fills the form with
 * LoadDialog, shows it and writes the fields back with StoreDialog when it closes with result 1.
 * The form keeps a reference to its owner and calls the owner's events for look-ups and printing.
 * Printing stores the fields first, so the handler finds the edited values in the record.
 */
#include "settlements/windows/EditPrzel.h"

#include "platform/widgets/DateEdit.h"
#include "services/MessageBoxes.h"
#include "ui/DialogKeys.h"
#include "ui/FloatEdit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLineEdit* lineEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QToolButton* lookUpButton(QWidget* parent, const char* name)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QStringLiteral("..."));
    return b;
}

// Puts the edit and its button side by side in a new holder widget, so that they fill one row of a
// form layout. Both become children of the holder, which then deletes them. A null button gives
// the edit alone.
QWidget* withButton(QWidget* parent, QLineEdit* edit, QToolButton* button)
{
    auto* w = new QWidget(parent);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    edit->setParent(w);
    h->addWidget(edit);
    if (button) {
        button->setParent(w);
        h->addWidget(button);
    }
    return w;
}

QComboBox* comboBox(QWidget* parent, const char* name, const QStringList& items)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    return c;
}

} // namespace

// The owner is kept by reference and used by the click and show handlers, so it must outlive the
// form.
TfrmEdPrzelew::TfrmEdPrzelew(TEditPrzel& owner, QWidget* parent) : widgets::Form(parent), owner_(owner)
{
    setObjectName(QStringLiteral("frmEdPrzelew"));
    setWindowTitle(QStringLiteral("Drukowanie polecenia przelewu"));
    auto* main = new QVBoxLayout(this);
    pgcStrony = new QTabWidget(this);
    pgcStrony->setObjectName(QStringLiteral("pgcStrony"));
    main->addWidget(pgcStrony);

    auto* ciezar = new QWidget(pgcStrony);
    auto* fc = new QFormLayout(ciezar);
    edtCNazwa = lineEdit(ciezar, "edtCNazwa");
    btnCNazwa = lookUpButton(ciezar, "btnCNazwa");
    edtCKod = lineEdit(ciezar, "edtCKod");
    edtCMiasto = lineEdit(ciezar, "edtCMiasto");
    edtCUlica = lineEdit(ciezar, "edtCUlica");
    edtCKonto = lineEdit(ciezar, "edtCKonto");
    btnCKonto = lookUpButton(ciezar, "btnCKonto");
    fc->addRow(QStringLiteral("&Nazwa firmy :"), withButton(ciezar, edtCNazwa, btnCNazwa));
    fc->addRow(QStringLiteral("&Kod :"), edtCKod);
    fc->addRow(QStringLiteral("&Miasto :"), edtCMiasto);
    fc->addRow(QStringLiteral("&Ulica, dom :"), edtCUlica);
    fc->addRow(QStringLiteral("Numer konta :"), withButton(ciezar, edtCKonto, btnCKonto));
    pgcStrony->addTab(ciezar, QStringLiteral("W ciężar rachunku"));

    auto* dobro = new QWidget(pgcStrony);
    auto* fd = new QFormLayout(dobro);
    edtDNazwa = lineEdit(dobro, "edtDNazwa");
    btnDNazwa = lookUpButton(dobro, "btnDNazwa");
    edtDKod = lineEdit(dobro, "edtDKod");
    edtDMiasto = lineEdit(dobro, "edtDMiasto");
    edtDUlica = lineEdit(dobro, "edtDUlica");
    edtDKonto = lineEdit(dobro, "edtDKonto");
    fd->addRow(QStringLiteral("&Nazwa firmy :"), withButton(dobro, edtDNazwa, btnDNazwa));
    fd->addRow(QStringLiteral("&Kod :"), edtDKod);
    fd->addRow(QStringLiteral("&Miasto :"), edtDMiasto);
    fd->addRow(QStringLiteral("&Ulica, dom :"), edtDUlica);
    fd->addRow(QStringLiteral("Numer k&onta :"), edtDKonto);
    pgcStrony->addTab(dobro, QStringLiteral("Na dobro rachunku"));

    auto* podatkowe = new QWidget(pgcStrony);
    auto* fp = new QFormLayout(podatkowe);
    // The list index is the form's ordinal, so only the first six can be chosen here.
    cbxFormularz = comboBox(podatkowe, "cbxFormularz",
                            {QStringLiteral("[BRAK]"), QStringLiteral("PIT-5"), QStringLiteral("PIT-5L"),
                             QStringLiteral("CIT-2"), QStringLiteral("VAT-7"), QStringLiteral("PIT-28")});
    // The list index is cast to and from TTypOkresu, so the entries must stay in the order of that
    // type.
    cbxTypOkresu = comboBox(podatkowe, "cbxTypOkresu",
                            {QStringLiteral("[BRAK]"), QStringLiteral("Rok"), QStringLiteral("Kwartał"),
                             QStringLiteral("Miesiąc"), QStringLiteral("Dekada"), QStringLiteral("Dzień")});
    dteOkres = new widgets::DateEdit(podatkowe, widgets::DateEdit::Blank::Allowed);
    dteOkres->setObjectName(QStringLiteral("dteOkres"));
    // As with the period type, the position in the list is the stored TTypIdent value; a new entry
    // in the middle would change the meaning of the later ones.
    cbxTypIdent = comboBox(podatkowe, "cbxTypIdent",
                           {QStringLiteral("[BRAK]"), QStringLiteral("NIP"), QStringLiteral("REGON"),
                            QStringLiteral("PESEL"), QStringLiteral("Dowód osobisty"),
                            QStringLiteral("Paszport"), QStringLiteral("Inny dokument tożsamości")});
    edtIdent = lineEdit(podatkowe, "edtIdent");
    fp->addRow(QStringLiteral("Formularz :"), cbxFormularz);
    fp->addRow(QStringLiteral("Typ okresu :"), cbxTypOkresu);
    fp->addRow(QStringLiteral("Okres :"), dteOkres);
    fp->addRow(QStringLiteral("Typ ident. :"), cbxTypIdent);
    fp->addRow(QStringLiteral("Identyfikator :"), edtIdent);
    pgcStrony->addTab(podatkowe, QStringLiteral("Podatkowe"));
    // The three pages' tabs stay in view instead of behind scroll arrows.
    pgcStrony->setMinimumWidth(pgcStrony->tabBar()->sizeHint().width() + 16);

    auto* common = new QFormLayout;
    dteData = new widgets::DateEdit(this, widgets::DateEdit::Blank::Allowed);
    dteData->setObjectName(QStringLiteral("dteData"));
    edtKwota = new TFloatEdit(this);
    edtKwota->setObjectName(QStringLiteral("edtKwota"));
    edtKwota->setDisplayFormat(QStringLiteral(",0.00;-,0.00"));
    memTytul = new QPlainTextEdit(this);
    memTytul->setObjectName(QStringLiteral("memTytul"));
    // Room for two lines of text plus 12 pixels.
    memTytul->setFixedHeight(memTytul->fontMetrics().lineSpacing() * 2 + 12);
    common->addRow(QStringLiteral("&Data :"), dteData);
    common->addRow(QStringLiteral("K&wota :"), edtKwota);
    common->addRow(QStringLiteral("&Tytuł przelewu :"), memTytul);
    main->addLayout(common);

    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    btnDrukuj = addButton(QStringLiteral("&Drukuj"), QStringLiteral("btnDrukuj"));
    // Only btnAnuluj closes the form by itself. btnDrukuj gets no modal result, because its click
    // handler may have to leave the form open.
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);
    main->addLayout(buttonRow({btnDrukuj, btnAnuluj}));
    QObject::connect(btnDrukuj, &QPushButton::clicked, this, [this] { btnDrukujClick(); });

    // The two flags tell lookUp which fields to take over: first the name and address, then the
    // account number.
    QObject::connect(btnCNazwa, &QToolButton::clicked, this, [this] {
        lookUp(owner_.OnGetCiezar, true, false, edtCNazwa, edtCKod, edtCMiasto, edtCUlica, edtCKonto);
    });
    // Takes over the account number alone, so the name and address already typed stay.
    QObject::connect(btnCKonto, &QToolButton::clicked, this, [this] {
        lookUp(owner_.OnGetCiezarBank, false, true, edtCNazwa, edtCKod, edtCMiasto, edtCUlica, edtCKonto);
    });
    // One look-up fills the whole second page, account number included, so that page has no
    // separate account button.
    QObject::connect(btnDNazwa, &QToolButton::clicked, this, [this] {
        lookUp(owner_.OnGetDobro, true, true, edtDNazwa, edtDKod, edtDMiasto, edtDUlica, edtDKonto);
    });

    // With the preview on, the form gets a key before the focused field does; the date field rule
    // below depends on it.
    setKeyPreview(true);
    onKeyDown = [this](int& key, Qt::KeyboardModifiers shift) {
        // Ctrl+Enter in a date field would type a line feed into it.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (shift & Qt::ControlModifier) &&
            (focusWidget() == dteData || focusWidget() == dteOkres)) {
            // A zero key counts as handled and goes no further, not even to HandleDialogKeys.
            key = 0;
            return;
        }
        HandleDialogKeys(this, key, shift, leftControl_);
    };
    // The events are looked at when the form is shown, so they must be assigned before that. A
    // look-up without a handler loses its button, while printing without one only disables
    // btnDrukuj.
    onShow = [this] {
        btnDrukuj->setEnabled(bool(owner_.OnPrint));
        btnCNazwa->setVisible(bool(owner_.OnGetCiezar));
        btnCKonto->setVisible(bool(owner_.OnGetCiezarBank));
        btnDNazwa->setVisible(bool(owner_.OnGetDobro));
    };
}

// Runs one look-up event on copies of the five fields and takes back only the groups asked for.
// Whatever the handler puts into a group whose flag is false is dropped.
void TfrmEdPrzelew::lookUp(const TGetRachEvent& event, bool firme, bool bank, QLineEdit* nazwa,
                           QLineEdit* kod, QLineEdit* miasto, QLineEdit* ulica, QLineEdit* konto)
{
    if (!event) return;
    QString n = nazwa->text(), k = kod->text(), m = miasto->text(), u = ulica->text(), nr = konto->text();
    event(owner_, n, k, m, u, nr, firme, bank);
    if (firme) {
        nazwa->setText(n);
        kod->setText(k);
        miasto->setText(m);
        ulica->setText(u);
    }
    // The number is written back apart from the address, as a look-up may ask for either or both.
    if (bank) konto->setText(nr);
}

void TfrmEdPrzelew::btnDrukujClick()
{
    // The button stays disabled while a print runs, so a second call made in the meantime ends
    // here.
    if (!btnDrukuj->isEnabled()) return;
    btnDrukuj->setEnabled(false);
    // The destructor enables the button again on every way out: the early return, the normal end
    // and an exception from the print handler.
    struct Enable
    {
        QPushButton* b;
        ~Enable() { b->setEnabled(true); }
    } enable{btnDrukuj};
    if (!owner_.CheckPrzelew()) return;
    if (owner_.OnPrint) {
        // The handler gets the owner, not the form, so the fields must be in the record before it
        // is called.
        owner_.StoreDialog(*this);
        owner_.OnPrint(owner_);
    }
    // Closes the form with the result Execute tests for. It comes after printing, so an exception
    // from the handler leaves the form open with the typed data.
    setModalResult(ModalResult(1));
}

// Tells whether a transfer record is assigned, with a message to the user if not. LoadDialog and
// StoreDialog use the pointer without a test, so this check must come before them.
bool TEditPrzel::CheckPrzelew()
{
    if (Przelew) return true;
    ShowInformation(QStringLiteral("Nie można wykonać operacji. Nie przypisano danych przelewu."));
    return false;
}

// Copies the record into the fields. Przelew must not be null.
void TEditPrzel::LoadDialog(TfrmEdPrzelew& d)
{
    const TPrzelew& p = *Przelew;
    d.edtCNazwa->setText(p.WCiezar.Nazwa);
    d.edtCKod->setText(p.WCiezar.Kod);
    d.edtCMiasto->setText(p.WCiezar.Miasto);
    d.edtCUlica->setText(p.WCiezar.UlicaDom);
    d.edtCKonto->setText(p.WCiezar.NumerKonta);
    d.edtDNazwa->setText(p.NaDobro.Nazwa);
    d.edtDKod->setText(p.NaDobro.Kod);
    d.edtDMiasto->setText(p.NaDobro.Miasto);
    d.edtDUlica->setText(p.NaDobro.UlicaDom);
    d.edtDKonto->setText(p.NaDobro.NumerKonta);
    // The list has six entries, so ordinals 0 to 5 select one. An ordinal of 6 or more selects
    // nothing (-1), and StoreDialog takes that as a sign to leave the stored form alone.
    d.cbxFormularz->setCurrentIndex(
        int(p.Podatkowe.Formularz) < d.cbxFormularz->count() ? int(p.Podatkowe.Formularz) : -1);
    d.cbxTypOkresu->setCurrentIndex(int(p.Podatkowe.TypOkresu));
    d.dteOkres->setValue(p.Podatkowe.Okres);
    d.cbxTypIdent->setCurrentIndex(int(p.Podatkowe.TypIdent));
    d.edtIdent->setText(p.Podatkowe.NrIdent);
    d.dteData->setValue(p.Pozostale.Data);
    // A value written into an empty amount edit is not shown: the edit gets a text first.
    d.edtKwota->setText(QStringLiteral("0"));
    d.edtKwota->setValue(p.Pozostale.Kwota);
    d.memTytul->setPlainText(p.Pozostale.Tytulem);
}

// Copies the fields back into the record, which must be assigned. It runs before printing and
// again after the form closes with result 1, so it must be able to run twice with the same
// outcome.
void TEditPrzel::StoreDialog(TfrmEdPrzelew& d)
{
    TPrzelew& p = *Przelew;
    // The values are matched by position: name, code, town, street, account number. The order here
    // must follow the order of the fields in the structure.
    p.WCiezar = {d.edtCNazwa->text(), d.edtCKod->text(), d.edtCMiasto->text(), d.edtCUlica->text(),
                 d.edtCKonto->text()};
    p.NaDobro = {d.edtDNazwa->text(), d.edtDKod->text(), d.edtDMiasto->text(), d.edtDUlica->text(),
                 d.edtDKonto->text()};
    // A form the short list cannot show keeps its value.
    if (d.cbxFormularz->currentIndex() >= 0)
        p.Podatkowe.Formularz = TTypFormularza(d.cbxFormularz->currentIndex());
    // With nothing selected the index is -1; it is stored as 0, the "[BRAK]" entry, so that no
    // negative value gets into the type.
    p.Podatkowe.TypOkresu = TTypOkresu(std::max(0, d.cbxTypOkresu->currentIndex()));
    p.Podatkowe.Okres = d.dteOkres->value();
    p.Podatkowe.TypIdent = TTypIdent(std::max(0, d.cbxTypIdent->currentIndex()));
    p.Podatkowe.NrIdent = d.edtIdent->text();
    p.Pozostale.Data = d.dteData->value();
    p.Pozostale.Kwota = d.edtKwota->value();
    p.Pozostale.Tytulem = d.memTytul->toPlainText();
}

// Returns 0 without showing anything when no record is assigned, otherwise the form's modal
// result, which is 1 after btnDrukuj has done its work.
int TEditPrzel::Execute(QWidget* parent)
{
    if (!CheckPrzelew()) return 0;
    TfrmEdPrzelew dialog(*this, parent);
    LoadDialog(dialog);
    const ModalResult result = dialog.showModal();
    // Any other result leaves the record without this copy, so edits ended with btnAnuluj go away
    // with the form.
    if (result == ModalResult(1)) StoreDialog(dialog);
    return int(result);
}
