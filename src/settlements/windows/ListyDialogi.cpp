/*
 * Builds the option dialogs of the contractor letters in code and turns what the user confirmed
 * into the argument structures the printing functions take. A derived constructor creates its
 * widgets through the add… helpers of the shared base, fills in remembered choices and then sets
 * `check`. Closing with OK runs `check`, which either refuses and keeps the dialog open or, for
 * the demand and the note, also writes the choices to the settings file. The free functions at the
 * end fill in the addressee, show the dialog modally and read its values only after mrOk. The
 * helpers must run before anything that reads their fields, because the base uses those pointers
 * directly.
 */
#include "settlements/windows/ListyDialogi.h"

#include "accounts/DMKonta.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/sys/Format.h"
#include "platform/sys/Ini.h"
#include "platform/widgets/DateEdit.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"
#include "settlements/UserStrs.h"
#include "settlements/windows/UserStrsWindows.h"
#include "ui/DialogKeys.h"
#include "ui/ZoSpinEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLineEdit* lineEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QToolButton* lookUp(QWidget* parent, const char* name)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QStringLiteral("..."));
    return b;
}

// Puts the field and its button side by side in one widget, so that a form layout can take the
// pair as a single row. Both are reparented to that widget, which belongs to `parent` and is
// deleted with it.
QWidget* withButton(QWidget* parent, QWidget* edit, QToolButton* button)
{
    auto* w = new QWidget(parent);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    edit->setParent(w);
    h->addWidget(edit);
    button->setParent(w);
    h->addWidget(button);
    return w;
}

// Blank dates are allowed in the control itself, so a missing date shows up only as an invalid
// QDate; the checks have to test isValid() wherever a date is required.
widgets::DateEdit* dateEdit(QWidget* parent, const char* name)
{
    auto* d = new widgets::DateEdit(parent, widgets::DateEdit::Blank::Allowed);
    d->setObjectName(QString::fromLatin1(name));
    return d;
}

// A dataset without the field gives an empty text instead of an error, so a look-up then fills the
// edit with nothing.
QString text(db::Dataset& ds, const char* field)
{
    db::Field* f = ds.findField(QString::fromLatin1(field));
    return f ? f->asString() : QString();
}

// Delete in a field runs the action (the paragraph and table fields).
class DeleteKey : public QObject
{
public:
    // Being a child of the edit, the filter is deleted together with it; that is why the callers
    // use a bare `new` and keep no pointer.
    DeleteKey(QLineEdit* edit, std::function<void()> action) : QObject(edit), action_(std::move(action))
    {
        edit->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The cast is reached only for key presses, because || stops at the type test first. Other
        // events and keys return false and go on to the edit; Delete returns true, so the edit
        // itself does not get it.
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Delete)
            return false;
        action_();
        return true;
    }

private:
    std::function<void()> action_;
};

// The remembered choices live in the user's settings file.
QString settingsFile()
{
    return UserTextsFile();
}

// Without a settings file the default is returned, so a dialog opens with its standard values
// rather than failing.
QString rememberedText(const QString& section, const QString& key, const QString& def)
{
    const QString file = settingsFile();
    if (file.isEmpty()) return def;
    return sys::Ini(file).readString(section, key, def);
}

// The file is loaded before the values are written, so that the other sections are still there
// when it is saved. If loading fails, nothing is saved at all.
void remember(const QString& section, const std::vector<std::pair<QString, QString>>& values)
{
    const QString file = settingsFile();
    if (file.isEmpty()) return;
    sys::Ini ini;
    if (!ini.load(file)) return;
    for (const auto& [key, value] : values)
        ini.writeString(section, key, value);
    (void)ini.save(); // a choice not remembered costs the user nothing more than a choice
}

// Used for free texts and names, for example a title with a leading blank; the T/N flag of the
// bank group is written without it because it has neither blanks nor quotes.
QString kept(const QString& value)
{
    // One more pair of quotes keeps leading blanks and quotes through the INI reader.
    return u'\'' + value + u'\'';
}

// The section name ends in the current CurrentRok.Rok, so the note's choices are kept apart for
// each of its values. The demand uses one fixed section instead.
QString notaSection()
{
    return QStringLiteral("NotaOdsetkowa_") + CurrentRok.Rok;
}

} // namespace

// ---- common part

TfrmListBase::TfrmListBase(QWidget* parent) : widgets::Form(parent)
{
    // A replaceable function rather than a direct call: addText reads it at the click, so an
    // assignment made after construction still takes effect.
    WybierzTekst = [] { return SelectUserText(); };
    btnZatwierdz = addButton(QStringLiteral("&Zatwierdź"), QStringLiteral("btnZatwierdz"));
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    setButtonModalResult(btnZatwierdz, mrOk);
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);
    setKeyPreview(true);
    onKeyDown = [this](int& key, Qt::KeyboardModifiers shift) {
        // In a multi-line field keys such as Enter must keep their editing meaning, so the
        // dialog's own key handling is skipped there. Escape is let through and still reaches that
        // handling.
        if (qobject_cast<QPlainTextEdit*>(focusWidget()) && key != Qt::Key_Escape) return;
        HandleDialogKeys(this, key, shift, leftControl_);
    };
    // Returning false vetoes the close. Only an OK close runs `check`; cancelling goes through
    // without validation, and so does a dialog that never set `check`. The function is looked up
    // at closing time, because derived constructors assign it after this one has finished.
    onCloseQuery = [this] { return modalResult() != mrOk || !check || check(); };
}

// Has to be called from the derived constructor: SetAdresat, Adresat and checkContractor use these
// four fields without a null test, and the pointers have no value before this runs.
void TfrmListBase::addContractor(QFormLayout* form)
{
    edtNazwa = lineEdit(this, "edtNazwa");
    btnKontrahent = lookUp(this, "btnKontrahent");
    edtMiejscowosc = lineEdit(this, "edtMiejscowosc");
    edtKod = lineEdit(this, "edtKod");
    edtUlica = lineEdit(this, "edtUlica");
    form->addRow(QStringLiteral("Nazwa kontrahenta :"), withButton(this, edtNazwa, btnKontrahent));
    form->addRow(QStringLiteral("Miejscowość :"), edtMiejscowosc);
    form->addRow(QStringLiteral("Kod :"), edtKod);
    form->addRow(QStringLiteral("Ulica, nr domu :"), edtUlica);
    // The enabled state is decided once, when the dialog is built. The click handler fetches the
    // chooser again and tests it itself, so it does not depend on that earlier state.
    btnKontrahent->setEnabled(bool(services::windows().chooseKontrahent));
    QObject::connect(btnKontrahent, &QToolButton::clicked, this, [this] {
        const auto& choose = services::windows().chooseKontrahent;
        // DMKonta is tested before the chooser is called, since the result is read from its table;
        // without it the chooser does not even open. After mrOk the chosen contractor is the
        // table's current record.
        if (!choose || !DMKonta || choose() != mrOk) return;
        db::Dataset& k = DMKonta->tblFirmRokDLGKontrah;
        edtNazwa->setText(text(k, "NAZWAPELNA"));
        edtMiejscowosc->setText(text(k, "MIEJSCOWOSC"));
        edtKod->setText(text(k, "KOD"));
        // Street and house share one field: "Polna" and "5" give "Polna 5". With both empty a
        // single blank remains, which checkContractor trims and still reports as missing.
        edtUlica->setText(text(k, "ULICA") + u' ' + text(k, "DOM"));
    });
}

// Creates the optional bank part. `withDaysCaption` changes only the captions around the day
// count, not the fields or their checks. A dialog that does not call this keeps grpRachunek null,
// which checkBank and rachunek treat as no account.
QGroupBox* TfrmListBase::addBank(QFormLayout* form, bool withDaysCaption)
{
    grpRachunek = new QGroupBox(QStringLiteral("Rachunek bankowy"), this);
    grpRachunek->setObjectName(QStringLiteral("grpRachunek"));
    // Qt disables the contents of a checkable group box while it is unchecked, so the user cannot
    // edit the account of a letter that will not show it.
    grpRachunek->setCheckable(true);
    auto* f = new QFormLayout(grpRachunek);
    edtBank = lineEdit(grpRachunek, "edtBank");
    btnBank = lookUp(grpRachunek, "btnBank");
    edtKonto = lineEdit(grpRachunek, "edtKonto");
    spnDni = new TZoSpinEdit(grpRachunek);
    spnDni->setObjectName(QStringLiteral("spnDni"));
    // The range bounds the day count, so checkBank need not look at it. The count is not among the
    // remembered choices and starts at 7 in each new dialog.
    spnDni->setRange(0, 999);
    spnDni->setValue(7);
    f->addRow(QStringLiteral("Bank :"), withButton(grpRachunek, edtBank, btnBank));
    f->addRow(QStringLiteral("Numer konta :"), edtKonto);
    auto* days = new QWidget(grpRachunek);
    auto* h = new QHBoxLayout(days);
    h->setContentsMargins(0, 0, 0, 0);
    spnDni->setParent(days);
    h->addWidget(spnDni);
    h->addWidget(
        new QLabel(withDaysCaption ? QStringLiteral("dni, na rachunek :") : QStringLiteral("dni"), days));
    f->addRow(withDaysCaption ? QStringLiteral("Odsetki płatne w ciągu") : QStringLiteral("Płatne w ciągu"),
              days);
    form->addRow(grpRachunek);
    btnBank->setEnabled(bool(services::windows().chooseBank));
    QObject::connect(btnBank, &QToolButton::clicked, this, [this] {
        const auto& choose = services::windows().chooseBank;
        // Works like the contractor look-up: no chooser or no data module means no action, and a
        // cancelled choice leaves the typed bank and account as they were.
        if (!choose || !DMKonta || choose() != mrOk) return;
        db::Dataset& b = DMKonta->tblFirmRokDLGBank;
        edtBank->setText(text(b, "NAZWA") + u' ' + text(b, "ODDZIAL"));
        edtKonto->setText(text(b, "NRRACHUNKU"));
    });
    return grpRachunek;
}

// The edit is read-only, so its content comes from the chooser, the Delete key or the settings
// file and is the name of a text, not the text itself. The name is resolved only when the letter
// is built.
QLineEdit* TfrmListBase::addText(QFormLayout* form, const QString& caption, const char* name)
{
    QLineEdit* edit = lineEdit(this, name);
    edit->setReadOnly(true);
    edit->setText(StandardTextName());
    // Derives the button's name by replacing the three-letter prefix: "edtInfPodst" loses "edt"
    // and becomes "btnInfPodst". A name with a prefix of another length would be cut in the wrong
    // place.
    const QByteArray buttonName = QByteArray("btn") + QByteArray(name).mid(3);
    QToolButton* button = lookUp(this, buttonName.constData());
    form->addRow(caption, withButton(this, edit, button));
    QObject::connect(button, &QToolButton::clicked, this, [this, edit] {
        // An empty result, also the one of an unset chooser, puts the standard name back; an
        // earlier choice is not kept.
        const QString chosen = WybierzTekst ? WybierzTekst() : QString();
        edit->setText(chosen.isEmpty() ? StandardTextName() : chosen);
    });
    // A read-only edit ignores Delete by itself, so the reset needs this filter.
    new DeleteKey(edit, [edit] { edit->setText(StandardTextName()); });
    return edit;
}

void TfrmListBase::SetAdresat(const TAdresatListu& a)
{
    edtNazwa->setText(a.Nazwa);
    edtMiejscowosc->setText(a.Miasto);
    edtKod->setText(a.Kod);
    edtUlica->setText(a.Ulica);
}

TAdresatListu TfrmListBase::Adresat() const
{
    // The order follows the members of TAdresatListu, with the postal code before the town, and
    // differs from the order on the form. All four are strings, so a swap would compile and print
    // the wrong lines.
    return {edtNazwa->text(), edtKod->text(), edtMiejscowosc->text(), edtUlica->text()};
}

// The result is always false, so that a check can show its message and fail in one return
// statement. A null or disabled field is left without focus, but the message still appears.
bool TfrmListBase::refuse(const QString& message, QWidget* field)
{
    ShowInformation(message);
    if (field && field->isEnabled()) field->setFocus();
    return false;
}

// Stops at the first empty field in form order, and blanks alone count as empty. The balance
// confirmation passes false, which exempts only the postal code.
bool TfrmListBase::checkContractor(bool postalCode)
{
    for (QLineEdit* e : {edtNazwa, edtMiejscowosc, edtKod, edtUlica}) {
        if (e == edtKod && !postalCode) continue;
        if (e->text().trimmed().isEmpty()) return refuse(QStringLiteral("Trzeba podać dane kontrahenta."), e);
    }
    return true;
}

// Succeeds at once when the dialog has no bank group or the group is unchecked; otherwise both the
// bank's name and the account number are required.
bool TfrmListBase::checkBank()
{
    if (!grpRachunek || !grpRachunek->isChecked()) return true;
    if (edtBank->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Trzeba podać nazwę banku."), edtBank);
    if (edtKonto->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Trzeba podać numer konta bankowego."), edtKonto);
    return true;
}

TRachunekListu TfrmListBase::rachunek() const
{
    if (!grpRachunek) return {};
    // The texts are handed over even when the group is unchecked; the first member tells the
    // letter whether to print them.
    return {grpRachunek->isChecked(), edtBank->text(), edtKonto->text(), spnDni->value()};
}

// Must follow addBank, because the group is used without a null test. The firm's account is filled
// in even when `on` is false, so it is ready if the user checks the group later.
void TfrmListBase::loadBank(bool on)
{
    grpRachunek->setChecked(on);
    // The firm's own account is the likely one.
    if (ZoFirm && edtKonto->text().isEmpty()) {
        // Trimming removes the blank left when one part is missing: a bank name with an empty
        // branch gives just the name.
        edtBank->setText(QString(ZoFirm->BankNazwa + u' ' + ZoFirm->BankOddzial).trimmed());
        edtKonto->setText(ZoFirm->BankRachunek);
    }
}

// ---- payment demand

TfrmFltWezwanieZap::TfrmFltWezwanieZap(QWidget* parent) : TfrmListBase(parent)
{
    setObjectName(QStringLiteral("frmFltWezwanieZap"));
    setWindowTitle(QStringLiteral("Wezwanie do zapłaty"));
    auto* main = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    dteData = dateEdit(this, "dteData");
    form->addRow(QStringLiteral("Data wezwania :"), dteData);
    addContractor(form);
    edtTytul = lineEdit(this, "edtTytul");
    form->addRow(QStringLiteral("Tytuł :"), edtTytul);
    edtInfPodst = addText(form, QStringLiteral("Informacja podstawowa :"), "edtInfPodst");
    edtInfDod = addText(form, QStringLiteral("Informacja dodatkowa :"), "edtInfDod");
    addBank(form, false);
    main->addLayout(form);
    main->addLayout(buttonRow({btnZatwierdz, btnAnuluj}));

    // Remembered values are applied only after the widgets exist, and replace the standard names
    // that addText has already put in. An entry that is missing falls back to the default given
    // here.
    const QString section = QStringLiteral("WezwanieZap");
    edtTytul->setText(
        rememberedText(section, QStringLiteral("Tytul"), QStringLiteral("Wezwanie do zapłaty")));
    edtInfPodst->setText(rememberedText(section, QStringLiteral("InfPodst"), StandardTextName()));
    edtInfDod->setText(rememberedText(section, QStringLiteral("InfDod"), StandardTextName()));
    // "T" is also the default, so the account is switched on until the user has once confirmed the
    // dialog with it off. Any stored value other than exactly "T" switches it off.
    loadBank(rememberedText(section, QStringLiteral("Rachunek"), QStringLiteral("T")) == QLatin1String("T"));
    // The date is set when the dialog is shown, so a value assigned between construction and
    // showing is overwritten with today's.
    onShow = [this] { dteData->setValue(QDate::currentDate()); };
    // The section is captured by value, since the lambda runs long after the constructor's local
    // is gone.
    check = [this, section] {
        if (!checkContractor(true)) return false;
        if (dteData->isEnabled() && !dteData->value().isValid())
            return refuse(QStringLiteral("Trzeba wybrać datę wystawienia wezwania do zapłaty."), dteData);
        if (!checkBank()) return false;
        // Reached only when all checks have passed, so neither a refused nor a cancelled dialog
        // changes the remembered choices. The date, the day count and the account itself are not
        // stored.
        remember(section, {{QStringLiteral("InfPodst"), kept(edtInfPodst->text())},
                           {QStringLiteral("InfDod"), kept(edtInfDod->text())},
                           {QStringLiteral("Tytul"), kept(edtTytul->text())},
                           {QStringLiteral("Rachunek"),
                            grpRachunek->isChecked() ? QStringLiteral("T") : QStringLiteral("N")}});
        return true;
    };
}

TWezwanieArgs TfrmFltWezwanieZap::Args() const
{
    TWezwanieArgs a;
    a.Adresat = Adresat();
    a.InformacjaPodstawowa = edtInfPodst->text();
    a.InformacjaDodatkowa = edtInfDod->text();
    a.Tytul = edtTytul->text();
    a.Rachunek = rachunek();
    a.DataWezwania = dteData->value();
    return a;
}

// ---- balance confirmation

TfrmFltPotwSald::TfrmFltPotwSald(QWidget* parent) : TfrmListBase(parent)
{
    setObjectName(QStringLiteral("frmFltPotwSald"));
    setWindowTitle(QStringLiteral("Wezwanie do potwierdzenia sald"));
    auto* main = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // This dialog adds no bank group and remembers nothing, so it needs neither loadBank nor a
    // settings section.
    addContractor(form);
    lblDataSald = new QLabel(this);
    lblDataSald->setObjectName(QStringLiteral("lblDataSald"));
    form->addRow(QStringLiteral("Salda na dzień :"), lblDataSald);
    dteData = dateEdit(this, "dteData");
    dteData->setValue(QDate::currentDate());
    form->addRow(QStringLiteral("Data wezwania :"), dteData);
    auto* group = new QGroupBox(QStringLiteral(" Informacja podstawowa "), this);
    auto* g = new QFormLayout(group);
    edtAkapit1 = addText(g, QStringLiteral("Pierwszy akapit :"), "edtAkapit1");
    edtAkapit2 = addText(g, QStringLiteral("Drugi akapit :"), "edtAkapit2");
    chbTermin = new QCheckBox(QStringLiteral("Dopisz termin odpowiedzi :"), group);
    chbTermin->setObjectName(QStringLiteral("chbTermin"));
    chbTermin->setChecked(true);
    dteTermin = dateEdit(group, "dteTermin");
    // The deadline starts blank although its box is checked, so the user has to enter one on
    // purpose before the dialog can be confirmed.
    dteTermin->setValue(QDate());
    g->addRow(chbTermin, dteTermin);
    chbPodsumowanie = new QCheckBox(QStringLiteral("Drukuj tylko podsumowanie"), group);
    chbPodsumowanie->setObjectName(QStringLiteral("chbPodsumowanie"));
    g->addRow(chbPodsumowanie);
    form->addRow(group);
    memInformacja = new QPlainTextEdit(this);
    memInformacja->setObjectName(QStringLiteral("memInformacja"));
    form->addRow(QStringLiteral("Informacja dodatkowa :"), memInformacja);
    main->addLayout(form);
    main->addLayout(buttonRow({btnZatwierdz, btnAnuluj}));

    check = [this] {
        if (!checkContractor(false)) return false;
        if (!dteData->value().isValid())
            return refuse(QStringLiteral("Trzeba wybrać datę wezwania do uzgodnienia sald."), dteData);
        // A deadline is required in two cases: with the standard first paragraph, whatever the box
        // says, and with a user's own text when the box is checked. With an own text and a cleared
        // box the date is not tested.
        const bool standard = edtAkapit1->text() == StandardTextName();
        if (standard || chbTermin->isChecked()) {
            if (!dteTermin->value().isValid())
                return refuse(QStringLiteral("Trzeba wybrać termin odpowiedzi na wezwanie."), dteTermin);
            // The same day is accepted: for a letter dated 10 May, 10 May passes and 9 May is
            // refused. Validity was tested first, so a blank date gets its own message instead of
            // this one.
            if (dteTermin->value() < dteData->value())
                return refuse(
                    QStringLiteral("Termin odpowiedzi nie może być wcześniejszy niż data wezwania."),
                    dteTermin);
        }
        return true;
    };
}

// Keeps the date beside its label because Args reads the member; changing only the label would not
// reach the printed letter. An invalid date shows as an empty label.
void TfrmFltPotwSald::SetDataSald(const QDate& date)
{
    DataSald = date;
    lblDataSald->setText(date.isValid() ? sys::formatDate(date) : QString());
}

TPotwierdzenieArgs TfrmFltPotwSald::Args() const
{
    TPotwierdzenieArgs a;
    a.Adresat = Adresat();
    a.TylkoPodsumowanie = chbPodsumowanie->isChecked();
    a.InformacjaDodatkowa = memInformacja->toPlainText();
    a.PierwszyAkapit = edtAkapit1->text();
    a.DrugiAkapit = edtAkapit2->text();
    a.DopiszTermin = chbTermin->isChecked();
    a.DataWezwania = dteData->value();
    // Passed on whatever the box says, so it can be an invalid date when DopiszTermin is false.
    a.TerminOdpowiedzi = dteTermin->value();
    a.DataSald = DataSald;
    return a;
}

// ---- interest note

TfrmOdsetkiFlt::TfrmOdsetkiFlt(QWidget* parent) : TfrmListBase(parent)
{
    setObjectName(QStringLiteral("frmOdsetkiFlt"));
    setWindowTitle(QStringLiteral("Nota odsetkowa"));
    auto* main = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    addContractor(form);
    dteData = dateEdit(this, "dteData");
    dteData->setValue(QDate::currentDate());
    form->addRow(QStringLiteral("Data noty :"), dteData);
    edtTabela = lineEdit(this, "edtTabela");
    edtTabela->setReadOnly(true);
    btnTabela = lookUp(this, "btnTabela");
    form->addRow(QStringLiteral("Tabela odsetek :"), withButton(this, edtTabela, btnTabela));
    cbxDlaKwot = new QComboBox(this);
    cbxDlaKwot->setObjectName(QStringLiteral("cbxDlaKwot"));
    // The order of the items matters: updateStates and Wybor take index 0 as "zapłaconych" and any
    // other index as "do rozliczenia".
    cbxDlaKwot->addItems({QStringLiteral("zapłaconych"), QStringLiteral("do rozliczenia")});
    form->addRow(QStringLiteral("Dla kwot :"), cbxDlaKwot);
    dteZaplata = dateEdit(this, "dteZaplata");
    dteZaplata->setValue(QDate());
    form->addRow(QStringLiteral("Data zapłaty :"), dteZaplata);
    chbWystawiona = new QCheckBox(QStringLiteral("Zaznacz notę jako wystawioną"), this);
    chbWystawiona->setObjectName(QStringLiteral("chbWystawiona"));
    chbPoprzednie =
        new QCheckBox(QStringLiteral("Uwzględnij poprzednie wystawione noty dla rozrachunku"), this);
    chbPoprzednie->setObjectName(QStringLiteral("chbPoprzednie"));
    chbPoprzednie->setChecked(true);
    form->addRow(chbWystawiona);
    form->addRow(chbPoprzednie);
    addBank(form, true);
    edtInfPodst = addText(form, QStringLiteral("Informacja podstawowa :"), "edtInfPodst");
    edtInfDod = addText(form, QStringLiteral("Informacja dodatkowa :"), "edtInfDod");
    main->addLayout(form);
    main->addLayout(buttonRow({btnZatwierdz, btnAnuluj}));

    // Connected only after all the controls updateStates touches exist. Adding the first items
    // already changes the index, and an earlier connection would have reached controls not yet
    // created.
    QObject::connect(cbxDlaKwot, &QComboBox::currentIndexChanged, this, [this] { updateStates(); });
    QObject::connect(btnTabela, &QToolButton::clicked, this, [this] {
        QString name;
        int id = -1;
        // The picker writes into locals, so a cancelled choice leaves both the shown name and
        // TabelaId as they were; name and id change only together.
        if (WybierzTabele && WybierzTabele(name, id)) {
            edtTabela->setText(name);
            TabelaId = id;
        }
    });
    new DeleteKey(edtTabela, [this] {
        edtTabela->clear();
        TabelaId = -1;
    });
    // The table is remembered by its name only.
    const QString section = notaSection();
    // TabelaId stays -1 here. A confirmed dialog can therefore return a table name with the id -1,
    // when the user kept the remembered table without opening the picker.
    edtTabela->setText(rememberedText(section, QStringLiteral("Tabela"), QString()));
    edtInfPodst->setText(rememberedText(section, QStringLiteral("InfPodst"), StandardTextName()));
    edtInfDod->setText(rememberedText(section, QStringLiteral("InfDod"), StandardTextName()));
    loadBank(rememberedText(section, QStringLiteral("Rachunek"), QStringLiteral("T")) == QLatin1String("T"));
    onShow = [this] {
        // The picker is assigned after construction, so whether the button can be used is known
        // only when the dialog is shown.
        btnTabela->setEnabled(bool(WybierzTabele));
        updateStates();
    };
    check = [this, section] {
        if (!checkContractor(true)) return false;
        // Focus goes to the button because the table field is read-only and cannot be corrected by
        // typing.
        if (edtTabela->text().trimmed().isEmpty())
            return refuse(QStringLiteral("Trzeba wybrać tabelę odsetek."), btnTabela);
        if (!dteData->value().isValid())
            return refuse(QStringLiteral("Trzeba wybrać datę utworzenia noty odsetkowej."), dteData);
        // The payment date is demanded only for "do rozliczenia"; for paid amounts updateStates
        // has disabled the field, and its blank value is accepted.
        if (dteZaplata->isEnabled() && !dteZaplata->value().isValid())
            return refuse(QStringLiteral("Trzeba wybrać datę zapłaty noty odsetkowej."), dteZaplata);
        if (!checkBank()) return false;
        remember(section, {{QStringLiteral("Tabela"), kept(edtTabela->text())},
                           {QStringLiteral("InfPodst"), kept(edtInfPodst->text())},
                           {QStringLiteral("InfDod"), kept(edtInfDod->text())},
                           {QStringLiteral("Rachunek"),
                            grpRachunek->isChecked() ? QStringLiteral("T") : QStringLiteral("N")}});
        return true;
    };
    updateStates();
}

// The two modes exclude each other: the payment date belongs to amounts still to settle, the two
// note options to paid ones. Disabling a control keeps its value, so switching back restores the
// earlier choice.
void TfrmOdsetkiFlt::updateStates()
{
    const bool zaplacone = cbxDlaKwot->currentIndex() == 0;
    dteZaplata->setEnabled(!zaplacone);
    chbWystawiona->setEnabled(zaplacone);
    chbPoprzednie->setEnabled(zaplacone);
}

TNotaOdsetkowaWybor TfrmOdsetkiFlt::Wybor() const
{
    TNotaOdsetkowaWybor w;
    w.Args.Adresat = Adresat();
    w.Args.InformacjaPodstawowa = edtInfPodst->text();
    w.Args.InformacjaDodatkowa = edtInfDod->text();
    w.Args.Rachunek = rachunek();
    w.Args.DataNoty = dteData->value();
    w.Tabela = edtTabela->text();
    w.TabelaId = TabelaId;
    // Set before the three lines below, which use it to mask controls that do not apply. With "do
    // rozliczenia" chosen and chbPoprzednie still checked but disabled, PoprzednieNoty comes out
    // false and DataZaplaty carries the entered date.
    w.Zaplacone = cbxDlaKwot->currentIndex() == 0;
    w.DataZaplaty = w.Zaplacone ? QDate() : dteZaplata->value();
    w.ZaznaczWystawiona = w.Zaplacone && chbWystawiona->isChecked();
    w.PoprzednieNoty = w.Zaplacone && chbPoprzednie->isChecked();
    return w;
}

// ---- what the settlements window runs

bool WezwanieDoZaplaty(const TAdresatListu& Adresat, const QList<TPozycjaListu>& Pozycje)
{
    TfrmFltWezwanieZap dialog;
    dialog.SetAdresat(Adresat);
    if (dialog.showModal() != mrOk) return false;
    TWezwanieArgs a = dialog.Args();
    // The items never pass through the dialog; they are added after Args, which leaves the list
    // empty.
    a.Pozycje = Pozycje;
    PrintWezwanieDoZaplaty(a);
    return true;
}

bool PotwierdzenieSald(const TAdresatListu& Adresat, const QString& NumerKonta, const QDate& DataSald,
                       const QList<TPozycjaListu>& Pozycje)
{
    TfrmFltPotwSald dialog;
    dialog.SetAdresat(Adresat);
    dialog.SetDataSald(DataSald);
    if (dialog.showModal() != mrOk) return false;
    TPotwierdzenieArgs a = dialog.Args();
    a.NumerKonta = NumerKonta;
    a.Pozycje = Pozycje;
    PrintPotwierdzenieSald(a);
    return true;
}

bool NotaOdsetkowaDialog(const TAdresatListu& Adresat, TNotaOdsetkowaWybor& Wybor,
                         const std::function<bool(QString& Name, int& Id)>& WybierzTabele)
{
    TfrmOdsetkiFlt dialog;
    dialog.SetAdresat(Adresat);
    // Must be set before showModal, because onShow reads it to enable the table button.
    dialog.WybierzTabele = WybierzTabele;
    // On cancel the caller's Wybor is left untouched, so it must not be read as a result when this
    // returns false.
    if (dialog.showModal() != mrOk) return false;
    Wybor = dialog.Wybor();
    return true;
}

QString PotwierdzenieSaldWarunkiText()
{
    return QStringLiteral("Aby można było wydrukować potwierdzenie sald należy w filtrze wybrać: \n"
                          " - numer konta lub kontrahenta\n"
                          " - daty ujęcia w księgach\n"
                          " - opcję wyliczania stanu na dzień kończący okres\n"
                          " - rozrachunki nierozliczone");
}
