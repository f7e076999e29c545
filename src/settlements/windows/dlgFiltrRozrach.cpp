// The settlements filter dialog; see dlgFiltrRozrach.h.
#include "settlements/windows/dlgFiltrRozrach.h"

#include "accounts/DMKonta.h"
#include "app/DMServer.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "app/ZoUser.h"
#include "app/windows/WindowRoutines.h"
#include "app/windows/frmMainQZ.h"
#include "documents/CheckDekret.h"
#include "documents/windows/DateRangeBox.h"
#include "ledger/windows/LedgerWindowKit.h"
#include "platform/db/Field.h"
#include "platform/db/Sqlite.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"
#include "ui/DialogKeys.h"
#include "ui/ListWindowBase.h"
#include "ui/aprstore.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using listkit::TChooserEdit;
using listkit::TNullableDateEdit;

namespace {

// Gathers the settlement filter from a form and translates it into a TfltRozrach. GetFltRozrach
// builds the form, loads the saved properties into its controls and reads them back through
// Values, whether or not the user is asked, so both cases follow the same rules. The contractor is
// identified by the hidden edtKontrahentId, where "-1" means none, while the visible field holds
// just the name. EnableControls must run after the controls are loaded or an "all" box changes,
// and CheckValues stands in the way of closing with mrOk.
QCheckBox* check(QWidget* parent, const char* name, const QString& caption)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

// The object behind the plain pointer is a TNullableDateEdit and may hold no date. Read and write
// it through valueOf and setValueOf, which work with an invalid QDate for that case.
QDateEdit* dateEdit(QWidget* parent, const char* name)
{
    return new TNullableDateEdit(parent, name);
}

std::pair<QDate, QDate> fiscalYear()
{
    return {CurrentRok.PoczRoku.date(), CurrentRok.KoniecRoku.date()};
}

// Delete or Backspace in the contractor's field clears the contractor.
class KontrahentKeys : public QObject
{
public:
    KontrahentKeys(TfrmFiltrRozrach* form) : QObject(form), form_(form) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Other events and keys pass through untouched; the two clearing keys are consumed by
        // returning true.
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Delete && key != Qt::Key_Backspace) return false;
        // An ID of -1 leaves the account field alone, so clearing the contractor does not lose a
        // typed account.
        form_->SetKontrahent(-1, QString());
        return true;
    }

private:
    TfrmFiltrRozrach* form_;
};

} // namespace

TfrmFiltrRozrach::TfrmFiltrRozrach(QWidget* parent) : widgets::Form(parent)
{
    setObjectName(QStringLiteral("frmFiltrRozrach"));
    setWindowTitle(QStringLiteral("Rozrachunki"));
    setKeyPreview(true);

    edtKonto = new TChooserEdit(this, "edtKonto", 20);
    edtKonto->setChooser([](const QString& current) { return ledgerkit::chooseKonto(current); });
    edtKontrahent = new TChooserEdit(this, "edtKontrahent", 0);
    // The user cannot type a name, which keeps the visible text in step with the hidden ID.
    edtKontrahent->setReadOnly(true);
    edtKontrahent->installEventFilter(new KontrahentKeys(this));
    edtKontrahentId = new QLineEdit(this);
    edtKontrahentId->setObjectName(QStringLiteral("edtKontrahentId"));
    edtKontrahentId->setText(QStringLiteral("-1"));
    edtKontrahentId->hide();
    connect(edtKontrahent->button(), &QAction::triggered, this, [this] {
        const auto& slot = services::windows().chooseKontrahent;
        // The main window's chooser comes first, then the registered service; with neither, the
        // result counts as a cancel and the field keeps its contractor.
        const ModalResult r = frmMainQZ ? frmMainQZ->ChooseKontrahent() : slot ? slot() : mrCancel;
        if (r != mrOk || !DMKonta) return;
        // The choice is returned through the current row of this shared table, so it must be read
        // right after the chooser closes.
        db::Dataset& k = DMKonta->tblFirmRokDLGKontrah;
        SetKontrahent(k.fieldByName(QStringLiteral("ID")).asInt(),
                      k.fieldByName(QStringLiteral("NAZWAPELNA")).asString());
    });
    // The actual choice is made in the triggered handler above, because it has to deliver an ID
    // together with the name; this function only returns an empty text.
    edtKontrahent->setChooser([](const QString&) { return QString(); });
    // Typing an account clears the contractor.
    connect(edtKonto, &QLineEdit::textEdited, this, [this] {
        edtKontrahentId->setText(QStringLiteral("-1"));
        edtKontrahent->clear();
    });
    edtWaluta = new TChooserEdit(this, "edtWaluta", 3);
    edtWaluta->setChooser([](const QString&) { return ledgerkit::chooseWaluta(); });

    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("Numer konta:"), edtKonto);
    top->addRow(QStringLiteral("Kontrahent:"), edtKontrahent);
    top->addRow(QStringLiteral("Waluta:"), edtWaluta);

    // Builds the function that writes a range into one pair of fields. The inner lambda copies
    // both pointers, so it stays usable after this constructor has returned.
    const auto setter = [](QDateEdit* od, QDateEdit* doDnia) {
        return [od, doDnia](const QDate& from, const QDate& to) {
            TNullableDateEdit::setValueOf(od, from);
            TNullableDateEdit::setValueOf(doDnia, to);
        };
    };
    QDateEdit* ksOd = dateEdit(this, "detDataKsOd");
    QDateEdit* ksDo = dateEdit(this, "detDataKsDo");
    const TDateRangeBox ks = NewDateRangeBox(this, QStringLiteral("Data ujęcia w księgach:"), ksOd, ksDo,
                                             false, setter(ksOd, ksDo), fiscalYear);
    gbxDataKs = ks.gbxDaty;
    gbxDataKs->setObjectName(QStringLiteral("gbxDataKs"));
    chkDataKsWszystkie = ks.cbxWszystkie;
    chkDataKsWszystkie->setObjectName(QStringLiteral("chkDataKsWszystkie"));
    detDataKsOd = ksOd;
    detDataKsDo = ksDo;
    // Belongs to the booking dates only: the option needs their end date, as CheckValues demands.
    chkStanNaDzien =
        check(gbxDataKs, "chkStanNaDzien", QStringLiteral("Wyliczaj stan na dzień kończący okres"));
    if (auto* l = qobject_cast<QBoxLayout*>(gbxDataKs->layout()))
        l->addWidget(chkStanNaDzien);
    else
        gbxDataKs->layout()->addWidget(chkStanNaDzien);

    QDateEdit* platOd = dateEdit(this, "detDataPlatOd");
    QDateEdit* platDo = dateEdit(this, "detDataPlatDo");
    const TDateRangeBox plat = NewDateRangeBox(this, QStringLiteral("Data płatności:"), platOd, platDo, false,
                                               setter(platOd, platDo), fiscalYear);
    gbxDataPlat = plat.gbxDaty;
    gbxDataPlat->setObjectName(QStringLiteral("gbxDataPlat"));
    chkDataPlatWszystkie = plat.cbxWszystkie;
    chkDataPlatWszystkie->setObjectName(QStringLiteral("chkDataPlatWszystkie"));
    detDataPlatOd = platOd;
    detDataPlatDo = platDo;
    // The settlements name their quick ranges in full.
    for (const TDateRangeBox* box : {&ks, &plat}) {
        box->btnDzien->setText(QStringLiteral("Dzisiejszy dzień"));
        box->btnTydzien->setText(QStringLiteral("Bieżący tydzień"));
        box->btnMiesiac->setText(QStringLiteral("Bieżący miesiąc"));
        box->btnRokKal->setText(QStringLiteral("Bieżący rok kalendarzowy"));
    }

    gbxTypy = new QGroupBox(QStringLiteral("Typ rozliczenia:"), this);
    gbxTypy->setObjectName(QStringLiteral("gbxTypy"));
    chkTypyWszystkie = check(gbxTypy, "chkTypyWszystkie", QStringLiteral("Wszystkie"));
    chkNierozliczone = check(gbxTypy, "chkNierozliczone", QStringLiteral("Nierozliczone"));
    chkRozliczone = check(gbxTypy, "chkRozliczone", QStringLiteral("Rozliczone"));
    chkCzesciowo = check(gbxTypy, "chkCzesciowo", QStringLiteral("Częściowo rozliczone"));
    auto* typy = new QVBoxLayout(gbxTypy);
    for (QCheckBox* c : {chkTypyWszystkie, chkNierozliczone, chkRozliczone, chkCzesciowo})
        typy->addWidget(c);

    // Checked before the signals are connected, so building the form does not trigger
    // EnableControls; the call at the end of the constructor sets the state once.
    chkDataKsWszystkie->setChecked(true);
    chkDataPlatWszystkie->setChecked(true);
    chkTypyWszystkie->setChecked(true);
    for (QCheckBox* c : {chkDataKsWszystkie, chkDataPlatWszystkie, chkTypyWszystkie})
        connect(c, &QCheckBox::toggled, this, [this] { EnableControls(); });

    btnOK = addButton(QStringLiteral("&Zapisz"), QStringLiteral("btnOK"));
    setButtonModalResult(btnOK, mrOk);
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(gbxDataKs);
    layout->addWidget(gbxDataPlat);
    layout->addWidget(gbxTypy);
    layout->addLayout(buttonRow({btnOK, btnAnuluj}));

    apsFiltr = new TAutoPropertiesStore(this);
    apsFiltr->setObjectName(QStringLiteral("apsFiltr"));
    // The hidden ID is saved along with the name; one without the other would restore a contractor
    // that Values cannot use properly.
    for (QObject* c : std::initializer_list<QObject*>{edtKonto, edtKontrahent, edtKontrahentId, edtWaluta})
        apsFiltr->items().Add(c, {QStringLiteral("Text")});
    for (QObject* c :
         std::initializer_list<QObject*>{chkDataKsWszystkie, chkStanNaDzien, chkDataPlatWszystkie,
                                         chkTypyWszystkie, chkNierozliczone, chkRozliczone, chkCzesciowo})
        apsFiltr->items().Add(c, {QStringLiteral("Checked")});
    for (QObject* c : std::initializer_list<QObject*>{detDataKsOd, detDataKsDo, detDataPlatOd, detDataPlatDo})
        apsFiltr->items().Add(c, {QStringLiteral("Date")});

    // Only closing with mrOk is checked. Cancelling closes the form even with incomplete input.
    onCloseQuery = [this] { return modalResult() != mrOk || CheckValues(); };
    onKeyDown = [this](int& key, Qt::KeyboardModifiers modifiers) {
        HandleDialogKeys(this, key, modifiers, leftControl_);
    };
    EnableControls();
}

void TfrmFiltrRozrach::SetKontrahent(int Id, const QString& Nazwa)
{
    // ID and name are always written together, so one never describes a different contractor than
    // the other.
    edtKontrahentId->setText(QString::number(Id));
    edtKontrahent->setText(Nazwa);
    // An account and a contractor are never both set.
    if (Id != -1) edtKonto->clear();
}

// Derives the enabled state from the three "all" boxes alone, so it can be called again at any
// time.
void TfrmFiltrRozrach::EnableControls()
{
    const bool ks = !chkDataKsWszystkie->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(detDataKsOd), static_cast<QWidget*>(detDataKsDo),
                       static_cast<QWidget*>(chkStanNaDzien)})
        w->setEnabled(ks);
    // With all booking dates there is no closing day to compute the state for. The tick is
    // dropped, and unchecking "all" later does not bring it back.
    if (!ks) chkStanNaDzien->setChecked(false);
    const bool plat = !chkDataPlatWszystkie->isChecked();
    detDataPlatOd->setEnabled(plat);
    detDataPlatDo->setEnabled(plat);
    const bool wszystkie = chkTypyWszystkie->isChecked();
    // "All" ticks the three types and locks them. When it is switched off they stay ticked, so the
    // user starts from the full set and removes what is not wanted.
    for (QCheckBox* c : {chkNierozliczone, chkRozliczone, chkCzesciowo}) {
        if (wszystkie) c->setChecked(true);
        c->setEnabled(!wszystkie);
    }
}

// Stops at the first fault, shows one message and moves the focus to the control to correct. The
// controls of a group set to "all" are not examined.
bool TfrmFiltrRozrach::CheckValues()
{
    // Returns false itself, so a check can report the fault and leave the method in one statement.
    const auto refuse = [](const QString& text, QWidget* focus) {
        ShowInformation(text);
        focus->setFocus();
        return false;
    };
    const QDate od = TNullableDateEdit::valueOf(detDataKsOd);
    const QDate doDnia = TNullableDateEdit::valueOf(detDataKsDo);
    if (!chkDataKsWszystkie->isChecked()) {
        // One end is enough: a start date alone leaves the range open to the right, unless the
        // state on the closing day is asked for, which the next check covers.
        if (!od.isValid() && !doDnia.isValid())
            return refuse(QStringLiteral("Trzeba wybrać początkową lub końcową datę księgowania."),
                          detDataKsOd);
        if (!doDnia.isValid() && chkStanNaDzien->isChecked())
            return refuse(
                QStringLiteral(
                    "Trzeba wybrać końcową datę księgowania przy włączonej opcji wyliczania na dzień."),
                detDataKsDo);
    }
    if (!chkTypyWszystkie->isChecked() && !chkNierozliczone->isChecked() && !chkRozliczone->isChecked() &&
        !chkCzesciowo->isChecked())
        return refuse(QStringLiteral("Trzeba wybrać Typ rozliczenia lub zaznaczyć wszystkie."),
                      chkTypyWszystkie);
    return true;
}

// Copies the controls into a filter and raises Aktywny for each condition that narrows the list,
// so a form left at its defaults raises it nowhere.
TfltRozrach TfrmFiltrRozrach::Values() const
{
    TfltRozrach f;
    f.Konto = edtKonto->text().trimmed().left(20);
    if (!f.Konto.isEmpty()) {
        f.Aktywny = true;
        TKontoRec konto;
        // The name is filled in only if the account is found; an unknown account still filters by
        // its number.
        if (DM && ReadDekretKonto(f.Konto, konto)) f.KontoNazwa = konto.NAZWA;
    }
    bool ok = false;
    const int id = edtKontrahentId->text().toInt(&ok);
    // Unreadable text in the hidden field counts as no contractor.
    f.KontrahentId = ok ? id : -1;
    // The name is dropped when there is no ID, so a leftover text never looks like a condition.
    f.Kontrahent = f.KontrahentId == -1 ? QString() : edtKontrahent->text();
    if (f.KontrahentId != -1) f.Aktywny = true;
    f.Waluta = edtWaluta->text().trimmed().left(3);
    if (!f.Waluta.isEmpty()) f.Aktywny = true;
    f.WszystkieDatyKs = chkDataKsWszystkie->isChecked();
    f.DataKsOd = TNullableDateEdit::valueOf(detDataKsOd);
    f.DataKsDo = TNullableDateEdit::valueOf(detDataKsDo);
    // Dates left in disabled fields are still copied, but they count only when "all" is off and at
    // least one of them is valid.
    if (!f.WszystkieDatyKs && (f.DataKsOd.isValid() || f.DataKsDo.isValid())) f.Aktywny = true;
    // The tick is accepted only together with a booking range, the same rule EnableControls
    // applies to the box.
    f.StanNaDzien = !f.WszystkieDatyKs && chkStanNaDzien->isChecked();
    if (f.StanNaDzien) f.Aktywny = true;
    f.WszystkieDatyPlat = chkDataPlatWszystkie->isChecked();
    f.DataPlatOd = TNullableDateEdit::valueOf(detDataPlatOd);
    f.DataPlatDo = TNullableDateEdit::valueOf(detDataPlatDo);
    if (!f.WszystkieDatyPlat && (f.DataPlatOd.isValid() || f.DataPlatDo.isValid())) f.Aktywny = true;
    f.WszystkieTypy = chkTypyWszystkie->isChecked();
    // Switching "all" off makes the filter active even while all three types remain ticked.
    if (!f.WszystkieTypy) f.Aktywny = true;
    f.Nierozliczone = chkNierozliczone->isChecked();
    f.Rozliczone = chkRozliczone->isChecked();
    f.Czesciowo = chkCzesciowo->isChecked();
    return f;
}

// With Ask false the form is never shown and the saved values are used as they are, without
// CheckValues. On a cancel the function returns false and leaves Flt untouched.
bool GetFltRozrach(TfltRozrach& Flt, bool Ask)
{
    TfrmFiltrRozrach form;
    form.apsFiltr->setIniSection(QStringLiteral("FLTROZRACH"));
    // The saved filter is kept per user, firm and fiscal year; without a user or a firm this setup
    // is skipped and the form keeps its defaults.
    if (ZoUser && ZoFirm)
        SetupPropertiesStore(*form.apsFiltr, QString(), false, ZoUser->Identifier(), ZoFirm->Numer,
                             CurrentRok.Rok.toInt());
    form.apsFiltr->setActive(false);
    // A contractor and an account saved together keep the contractor.
    if (form.edtKontrahentId->text().toInt() != -1) form.edtKonto->clear();
    // Loading raises toggled only for boxes whose state really changes, so the dependent controls
    // are brought into line here in any case.
    form.EnableControls();
    if (Ask) {
        if (form.showModal() != mrOk) return false;
        // Saving is an explicit step after mrOk, so it stores only input that has passed
        // CheckValues.
        form.apsFiltr->SaveProperties();
    }
    Flt = form.Values();
    return true;
}
