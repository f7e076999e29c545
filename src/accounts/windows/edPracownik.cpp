// The employee and disclosure editors; see edPracownik.h.
#include "accounts/windows/edPracownik.h"

#include "accounts/DMKonta.h"
#include "accounts/Pracownicy.h"
#include "accounts/windows/edKartoteka.h"
#include "app/DMServer.h"
#include "app/GlobalRoutines.h"
#include "app/IdCounters.h"
#include "app/ZoUser.h"
#include "app/windows/ButtonGlyphs.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSourceComponent.h"
#include "services/MessageBoxes.h"
#include "ui/ZoEditPanel.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Provides two editors on top of TfrmEditMain: one for an employee and one for a single disclosure
// of that employee's data. A new employee gets its ID on insertion, because disclosures can be
// added before the employee is saved. They are kept in a table shared through DMKonta, which
// FormShow sets to the current employee and FormCloseQuery resets. On saving, ValidateData stores
// the typed values and checks the row, and Recheck asks again as it is written. FormCloseQuery
// then renames the employee's accounts or, if a new employee is given up, deletes its disclosures.
constexpr int kPracownikCounter = 18;
// The kind under which UpdateKontoNazwy is asked to rename an employee's accounts; the contractor
// editor uses 1.
constexpr int kPracownikKind = 2;

QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// Creates a control that parent owns and ties it to one field of source. T can be any control
// class with setDataSource and setDataField.
template <class T>
T* bound(QWidget* parent, const char* name, const char* field, widgets::DataSourceComponent* source)
{
    auto* c = new T(parent);
    c->setObjectName(QLatin1String(name));
    c->setDataSource(source);
    c->setDataField(QLatin1String(field));
    return c;
}

// on and off are the texts kept in the row: the kinds of employment use "T" and "F", the
// objections "1" and "0". name comes before field here, and swapping the two would still compile.
widgets::DBCheck* flagCheck(QWidget* parent, const QString& caption, const char* name, const char* field,
                            widgets::DataSourceComponent* source, const char* on, const char* off)
{
    auto* c = bound<widgets::DBCheck>(parent, name, field, source);
    c->setText(caption);
    c->setValueChecked(QLatin1String(on));
    c->setValueUnchecked(QLatin1String(off));
    return c;
}

// A plain QDateEdit holds some date at all times; setNullable is what lets an empty column stay
// empty instead of turning into a date.
widgets::DBDateEdit* dateEdit(QWidget* parent, const char* name, const char* field,
                              widgets::DataSourceComponent* source)
{
    auto* d = bound<widgets::DBDateEdit>(parent, name, field, source);
    d->setNullable(true);
    d->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    d->setCalendarPopup(true);
    return d;
}

// A layout over the edit panel that leaves the base's buttons their row.
QVBoxLayout* panelLayout(QWidget* panel)
{
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(8, 8, 8, 42);
    return v;
}

// Throws when no year is open, so callers get a usable reference and need no test of their own.
db::Database& rok()
{
    if (!DM) throw db::Error(QStringLiteral("Nie otwarto roku obrachunkowego"));
    return DM->dbFirmRok;
}

// Prefers the full name and falls back to the identifier. Without a ZoUser the result is empty,
// and a new employee's "who entered it" field starts out blank.
QString userName()
{
    if (!ZoUser) return {};
    return ZoUser->FullName().isEmpty() ? ZoUser->Identifier() : ZoUser->FullName();
}

} // namespace

// ---- the employee ----------------------------------------------------------------------------------

TfrmEditPracownik::TfrmEditPracownik(QWidget* parent) : TfrmEditMain(parent)
{
    setObjectName(QStringLiteral("frmEditPracownik"));
    setWindowTitle(S("Pracownik"));
    KeyFieldName = QStringLiteral("ID");
    TableName = QStringLiteral("R00018QZ");

    pgcMain = new QTabWidget(epPanelMain);
    pgcMain->setObjectName(QStringLiteral("pgcMain"));
    panelLayout(epPanelMain)->addWidget(pgcMain);

    // ---- "Dane personalne"
    auto* tsDane = new QWidget(pgcMain);
    tsDane->setObjectName(QStringLiteral("tsDanePersonalne"));
    auto* dane = new QFormLayout(tsDane);
    // A length of 0 sets no limit here, as for the number and the department.
    auto edit = [this, tsDane, dane](const char* caption, const char* name, const char* field, int length) {
        auto* e = bound<widgets::DBEdit>(tsDane, name, field, dseSource);
        if (length > 0) e->setMaxLength(length);
        dane->addRow(S(caption), e);
        return e;
    };
    edtNumer = edit("Numer :", "edtNumer", "NUMER", 0);
    edtNazwisko = edit("Nazwisko :", "edtNazwisko", "NAZWISKO", 30);
    edtImiePierwsze = edit("Imię Pierwsze :", "edtImiePierwsze", "IMIEPIERWSZE", 20);
    edtImieDrugie = edit("Imię Drugie :", "edtImieDrugie", "IMIEDRUGIE", 20);
    edtNip = edit("NIP :", "edtNip", "NIP", 20);
    edtDowod = edit("Dowód Osobisty :", "edtDowodOsobisty", "DOWODOSOBISTY", 10);
    edtPesel = edit("PESEL :", "edtPesel", "PESEL", 15);
    dteDataUrodzenia = dateEdit(tsDane, "dteDataUrodzenia", "DATAURODZENIA", dseSource);
    dteDataUrodzenia->setToolTip(S("Wybierz datę"));
    dane->addRow(S("Data Urodzenia :"), dteDataUrodzenia);
    edtMiejsceUrodzenia = edit("Miejsce Urodzenia :", "edtMiejsceUrodzenia", "MIEJSCEURODZENIA", 20);
    edtDzial = edit("Dział :", "edtDzial", "DZIAL", 0);
    chkEtat = flagCheck(tsDane, S("Etat"), "chkEtat", "ETAT", dseSource, "T", "F");
    chkZlecenie = flagCheck(tsDane, S("Zlecenie"), "chkZlecenie", "ZLECENIE", dseSource, "T", "F");
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(chkEtat);
    kinds->addWidget(chkZlecenie);
    kinds->addStretch();
    dane->addRow(QString(), kinds);
    // This page has to stay the first tab: ValidateData and Recheck go back to index 0 to show the
    // field they refuse.
    pgcMain->addTab(tsDane, S("Dane personalne"));

    // ---- "Ochrona danych"
    auto* tsOchrona = new QWidget(pgcMain);
    tsOchrona->setObjectName(QStringLiteral("tsOchronaDanych"));
    auto* ochrona = new QVBoxLayout(tsOchrona);
    ochrona->addWidget(new QLabel(S("Identyfikator osoby wprowadzającej dane pracownika :"), tsOchrona));
    edtKto = bound<widgets::DBEdit>(tsOchrona, "edtKto", "OchronaDanych_Who", dseSource);
    edtKto->setMaxLength(100);
    ochrona->addWidget(edtKto);
    ochrona->addWidget(new QLabel(S("Data pierwszego wprowadzenia danych pracownika :"), tsOchrona));
    dteDataWprowadzenia = dateEdit(tsOchrona, "dteDataWprowadzenia", "OchronaDanych_Data", dseSource);
    ochrona->addWidget(dteDataWprowadzenia);
    auto* sprzeciw = new QGroupBox(S("Czy pracownik wniósł sprzeciw :"), tsOchrona);
    sprzeciw->setObjectName(QStringLiteral("gbSprzeciw"));
    auto* sprzeciwy = new QVBoxLayout(sprzeciw);
    chkSprzeciw = flagCheck(sprzeciw, S("przetwarzania jego danych do celów marketingowych"), "chkSprzeciw",
                            "OchronaDanych_Sprz", dseSource, "1", "0");
    chkSprzeciw1 =
        flagCheck(sprzeciw, S("przekazywania jego danych osobowych innemu administratorowi danych"),
                  "chkSprzeciw1", "OchronaDanych_Sprz1", dseSource, "1", "0");
    sprzeciwy->addWidget(chkSprzeciw);
    sprzeciwy->addWidget(chkSprzeciw1);
    ochrona->addWidget(sprzeciw);
    ochrona->addWidget(new QLabel(S("Źródło danych :"), tsOchrona));
    edtZrodlo = bound<widgets::DBEdit>(tsOchrona, "edtZrodlo", "OchronaDanych_Zrodlo", dseSource);
    edtZrodlo->setMaxLength(100);
    ochrona->addWidget(edtZrodlo);
    ochrona->addStretch();
    pgcMain->addTab(tsOchrona, S("Ochrona danych"));

    // ---- "Wydanie danych"
    auto* tsWydanie = new QWidget(pgcMain);
    tsWydanie->setObjectName(QStringLiteral("tsWydanieDanych"));
    auto* wydanie = new QVBoxLayout(tsWydanie);
    wydanie->addWidget(new QLabel(S("Informacja o wydaniu danych oraz celu ich wydania:"), tsWydanie));
    // Starts without a dataset. The disclosure table belongs to DMKonta and is attached in
    // FormShow, after it has been set to this employee.
    dseOchrona = new widgets::DataSourceComponent(this, QStringLiteral("dseOchrona"));
    dbgOchrona = new widgets::DBGrid(tsWydanie);
    dbgOchrona->setObjectName(QStringLiteral("dbgOchrona"));
    dbgOchrona->setDataSource(dseOchrona);
    dbgOchrona->setColumns({{QStringLiteral("DATA"), QStringLiteral("DATA"), 80},
                            {QStringLiteral("CEL"), QStringLiteral("CEL"), 200},
                            {QStringLiteral("OSOBAODPOWIEDZIALNA"), QStringLiteral("OSOBA"), 140}});
    wydanie->addWidget(dbgOchrona, 1);
    btnEdycjaOchrona = new QPushButton(S("&Edycja"), tsWydanie);
    btnEdycjaOchrona->setObjectName(QStringLiteral("btnEdycjaOchrona"));
    btnDodajOchrona = new QPushButton(S("&Dodaj"), tsWydanie);
    btnDodajOchrona->setObjectName(QStringLiteral("btnDodajOchrona"));
    btnUsunOchrona = new QPushButton(S("&Usuń"), tsWydanie);
    btnUsunOchrona->setObjectName(QStringLiteral("btnUsunOchrona"));
    SetButtonGlyphs({btnEdycjaOchrona, btnDodajOchrona, btnUsunOchrona}, {bgEdit, bgNew, bgDelete});
    auto* row = new QHBoxLayout;
    row->addWidget(btnEdycjaOchrona);
    row->addWidget(btnDodajOchrona);
    row->addWidget(btnUsunOchrona);
    row->addStretch();
    wydanie->addLayout(row);
    pgcMain->addTab(tsWydanie, S("Wydanie danych"));
    connect(btnDodajOchrona, &QPushButton::clicked, this, [this] { DodajOchrona(); });
    connect(btnEdycjaOchrona, &QPushButton::clicked, this, [this] { EdycjaOchrona(); });
    connect(btnUsunOchrona, &QPushButton::clicked, this, [this] { UsunOchrona(); });
    // Adjusts the buttons each time the disclosures come to the front. The page itself is
    // compared, not its index, so this test does not depend on the order of the tabs.
    connect(pgcMain, &QTabWidget::currentChanged, this, [this, tsWydanie](int) {
        if (pgcMain->currentWidget() == tsWydanie) UpdateOchronaButtons();
    });
    pgcMain->setCurrentIndex(0);

    // A new employee: its id at once (its disclosures refer to it), the next
    // number, no kind of employment yet, and who entered it and when.
    qryDane->afterInsert = [this](db::Dataset& ds) {
        // FormCloseQuery needs this to tell a new employee that is given up from an existing one
        // whose edit is cancelled.
        nowy_ = true;
        // CurrentId and the row's ID must agree: the disclosures, the checks and the renaming of
        // accounts go by CurrentId and do not read the field.
        CurrentId = int(NextStoredNumber(rok(), kPracownikCounter));
        ds.fieldByName(QStringLiteral("ID")).setAsInt(CurrentId);
        // Only a suggestion at this point. ValidateData can replace it if it turns out to be
        // taken, and Recheck claims it when the row is written.
        ds.fieldByName(QStringLiteral("NUMER")).setAsInt(NextPracownikNumer(rok()));
        ds.fieldByName(QStringLiteral("ETAT")).setAsString(QStringLiteral("F"));
        ds.fieldByName(QStringLiteral("ZLECENIE")).setAsString(QStringLiteral("F"));
        ds.fieldByName(QStringLiteral("OchronaDanych_Who")).setAsString(userName());
        ds.fieldByName(QStringLiteral("OchronaDanych_Data")).setAsDate(QDate::currentDate());
        // FormShow reads this field back and lets PracownikOchronaEdytowalna decide from it
        // whether the two entry fields can be changed.
        ds.fieldByName(QStringLiteral("Opcje")).setAsString(PracownikOpcjeNowego());
    };
    onShow = [this] { FormShow(); };
    resize(520, 470);
}

TfrmEditPracownik::~TfrmEditPracownik()
{
    // The table is not this form's own, so the grid's source lets go of it before the form's child
    // widgets are destroyed.
    dseOchrona->setDataSet(nullptr);
}

void TfrmEditPracownik::FormShow()
{
    if (!DM) return;
    // Who entered the data and when are the program's, unless the row came from elsewhere.
    const bool editable =
        PracownikOchronaEdytowalna(qryDane->fieldByName(QStringLiteral("Opcje")).asString());
    edtKto->setReadOnly(!editable);
    // The qualified call reaches QLineEdit's own flag, past any setReadOnly that DBEdit puts in
    // front of it.
    edtKto->QLineEdit::setReadOnly(!editable);
    dteDataWprowadzenia->setReadOnly(!editable);
    dteDataWprowadzenia->setEnabled(editable);
    db::Table& ochrona = DMKonta->tblFirmRokOchronaDanych;
    // The table is shared and may be open already. The order matters: it is opened, set to this
    // employee and refreshed before the grid gets it, so the grid does not start with another
    // employee's rows.
    if (!ochrona.isActive()) ochrona.open();
    DMKonta->SetOchronaDanychPracownik(CurrentId);
    ochrona.refresh();
    dseOchrona->setDataSet(&ochrona);
    UpdateOchronaButtons();
    edtNumer->setFocus();
    RememberedControl = edtNumer;
}

// Adding works on an empty list too, while editing and deleting need a row. A closed table counts
// as empty, and isEmpty is asked only once the table is known to be open.
void TfrmEditPracownik::UpdateOchronaButtons()
{
    const bool any =
        DM && DMKonta->tblFirmRokOchronaDanych.isActive() && !DMKonta->tblFirmRokOchronaDanych.isEmpty();
    btnDodajOchrona->setEnabled(true);
    btnEdycjaOchrona->setEnabled(any);
    btnUsunOchrona->setEnabled(any);
}

void TfrmEditPracownik::DodajOchrona()
{
    if (!DM) return;
    auto* editor = new TfrmEditOchronaDanych(this);
    // Must be set before EditRecord: the disclosure editor copies it into the row as soon as one
    // is inserted.
    editor->IdPracownika = CurrentId;
    // A new record has no ID to look up, hence -1, and 1 asks for an insert; EdycjaOchrona passes
    // the real ID and 0 instead.
    editor->EditRecord(-1, 1, &DMKonta->tblFirmRokOchronaDanych, true);
    UpdateOchronaButtons();
}

void TfrmEditPracownik::EdycjaOchrona()
{
    if (!DM || DMKonta->tblFirmRokOchronaDanych.isEmpty()) return;
    auto* editor = new TfrmEditOchronaDanych(this);
    editor->IdPracownika = CurrentId;
    editor->EditRecord(DMKonta->tblFirmRokOchronaDanych.fieldByName(QStringLiteral("ID")).asInt(), 0,
                       &DMKonta->tblFirmRokOchronaDanych, true);
    UpdateOchronaButtons();
}

void TfrmEditPracownik::UsunOchrona()
{
    if (!DM) return;
    db::Table& ochrona = DMKonta->tblFirmRokOchronaDanych;
    if (!ochrona.isActive() || ochrona.isEmpty()) return;
    if (AskConfirmation(S("Czy na pewno chcesz skasować informację o udostępnieniu danych?"), 2) != mrYes)
        return;
    // The row is deleted in the database by its ID and not through the table object. The table has
    // to be refreshed for the row to leave the grid, and the buttons come last, because the list
    // may be empty by then.
    DeleteOchronaDanych(rok(), ochrona.fieldByName(QStringLiteral("ID")).asInt());
    ochrona.refresh();
    UpdateOchronaButtons();
}

// Repeats the check until the row passes or the user gives up. A question answered with yes
// changes something, either the number in the row or the consent to the NIP, and leads to another
// round. A no or a plain refusal brings up the field concerned and returns false, which keeps the
// window open.
bool TfrmEditPracownik::ValidateData()
{
    if (!DM) return false;
    // A box clicked without taking the focus has not written its value yet.
    StoreTypedValues(*this);
    auto text = [this](const char* f) { return qryDane->fieldByName(QLatin1String(f)).asString(); };
    // Declared outside the loop so that the consent lasts: inside it, the same question about the
    // NIP would come back in every round.
    bool nipAccepted = false;
    for (;;) {
        // Filled anew in each round, because the previous one may have written another number into
        // the row.
        TPracownikDane d;
        d.Id = CurrentId;
        const db::Field& numer = qryDane->fieldByName(QStringLiteral("NUMER"));
        d.Numer = numer.isNull() ? QString() : numer.asString();
        d.Etat = text("ETAT") == QStringLiteral("T");
        d.Zlecenie = text("ZLECENIE") == QStringLiteral("T");
        d.Nazwisko = text("NAZWISKO");
        d.ImiePierwsze = text("IMIEPIERWSZE");
        d.Nip = text("NIP");
        const TPracownikCheck check = CheckPracownik(DM->dbFirmRok, d, nipAccepted);
        if (check.ok()) return true;
        QWidget* control = nullptr;
        switch (check.Pole) {
        case TPracownikPole::Numer:
            control = edtNumer;
            break;
        case TPracownikPole::Etat:
            control = chkEtat;
            break;
        case TPracownikPole::Nazwisko:
            control = edtNazwisko;
            break;
        case TPracownikPole::Imie:
            control = edtImiePierwsze;
            break;
        case TPracownikPole::Nip:
            control = edtNip;
            break;
        case TPracownikPole::Brak:
            break;
        }
        // The controls chosen above are all on the first tab, so that tab is brought to the front
        // before one of them gets the focus; the user may have pressed save from another tab.
        const auto refuse = [this, control] {
            pgcMain->setCurrentIndex(0);
            if (control) control->setFocus(Qt::OtherFocusReason);
            return false;
        };
        switch (check.Pytanie) {
        case TPracownikPytanie::NumerZajety:
            if (AskYesNo(check.Msg) != mrYes) return refuse();
            // Say 15 was typed and is taken, and NextPracownikNumer gives 23: the row gets 23, and
            // the next round checks 23 like a typed number. The continue inside the switch goes on
            // with the for loop.
            qryDane->fieldByName(QStringLiteral("NUMER")).setAsInt(NextPracownikNumer(DM->dbFirmRok));
            continue;
        case TPracownikPytanie::NipZajety:
            if (AskConfirmation(check.Msg, 2) != mrYes) return refuse();
            nipAccepted = true;
            continue;
        // Without a question there is nothing to agree to: the message is shown and the save is
        // refused.
        case TPracownikPytanie::Brak:
            ShowInformation(check.Msg);
            return refuse();
        }
    }
}

// Returns the refusal text, or an empty string to let the save go on. No key is assigned here,
// unlike in the disclosure editor, since a new employee has had its ID since insertion. The
// number's tab is brought forward because another one may be showing.
QString TfrmEditPracownik::Recheck()
{
    // Another workstation may have saved the number since the checks.
    const QString refused = ClaimUnique(QStringLiteral("NUMER"), S("Wpisany numer jest już zajęty."));
    if (!refused.isEmpty()) {
        pgcMain->setCurrentIndex(0);
        edtNumer->setFocus(Qt::OtherFocusReason);
    }
    return refused;
}

void TfrmEditPracownik::FormCloseQuery(bool& CanClose)
{
    // Taken before the base runs, so that the branches below go by the result with which the
    // window was asked to close.
    const bool confirmed = modalResult() == mrOk;
    TfrmEditMain::FormCloseQuery(CanClose);
    // If the window stays open, nothing below may happen: the employee is still being edited, and
    // the grid still needs its disclosures.
    if (!CanClose || !DM) return;
    if (confirmed) {
        // Built after the base has agreed to close, so the accounts get the name from the row as
        // it was confirmed. This applies to new and existing employees alike.
        const QString nazwa =
            PracownikNazwaKonta(qryDane->fieldByName(QStringLiteral("NAZWISKO")).asString(),
                                qryDane->fieldByName(QStringLiteral("IMIEPIERWSZE")).asString(),
                                qryDane->fieldByName(QStringLiteral("IMIEDRUGIE")).asString());
        UpdateKontoNazwy(DM->dbFirmRok, nazwa, kPracownikKind, CurrentId);
    } else if (nowy_) {
        // Disclosures of an employee that was never saved would name nobody.
        DeleteOchronaDanychBezPracownika(DM->dbFirmRok, CurrentId);
    }
    // The table is shared, so the choice of this employee is taken back; -1 stands for no
    // employee.
    DMKonta->SetOchronaDanychPracownik(-1);
}

// ---- one disclosure --------------------------------------------------------------------------------

TfrmEditOchronaDanych::TfrmEditOchronaDanych(QWidget* parent) : TfrmEditMain(parent)
{
    setObjectName(QStringLiteral("frmEditOchronaDanych"));
    setWindowTitle(S("Ochrona danych"));
    KeyFieldName = QStringLiteral("ID");
    TableName = QStringLiteral("OchronaDanych");
    auto* form = new QFormLayout;
    panelLayout(epPanelMain)->addLayout(form);
    edtCel = bound<widgets::DBEdit>(epPanelMain, "edtCel", "CEL", dseSource);
    edtCel->setMaxLength(100);
    form->addRow(S("Dane udostępniono w celu:"), edtCel);
    dteData = dateEdit(epPanelMain, "dteData", "DATA", dseSource);
    form->addRow(S("Data :"), dteData);
    edtOsoba = bound<widgets::DBEdit>(epPanelMain, "edtOsoba", "OSOBAODPOWIEDZIALNA", dseSource);
    edtOsoba->setMaxLength(100);
    form->addRow(S("Osoba odpowiedzialna  :"), edtOsoba);
    edtKomu = bound<widgets::DBEdit>(epPanelMain, "edtKomu", "KomuUdostepniono", dseSource);
    edtKomu->setMaxLength(100);
    form->addRow(S("Komu udostepniono :"), edtKomu);

    // The form has no control for the employee's ID, so this handler is where a new disclosure is
    // tied to its employee.
    qryDane->afterInsert = [this](db::Dataset& ds) {
        ds.fieldByName(QStringLiteral("ID_pracownika")).setAsInt(IdPracownika);
    };
    onShow = [this] { FormShow(); };
    resize(460, 200);
}

void TfrmEditOchronaDanych::FormShow()
{
    // A new disclosure is proposed as made today; an edited one keeps its date.
    if (qryDane->isActive() && qryDane->state() == db::Dataset::State::Insert)
        qryDane->fieldByName(QStringLiteral("DATA")).setAsDate(QDate::currentDate());
    edtCel->setFocus();
    RememberedControl = edtCel;
}

// This check asks no questions, so one pass is enough, unlike for the employee. The message comes
// first and the focus afterwards, so that the cursor is in the refused field once the message box
// has closed.
bool TfrmEditOchronaDanych::ValidateData()
{
    StoreTypedValues(*this);
    TOchronaDanychDane d;
    d.Cel = qryDane->fieldByName(QStringLiteral("CEL")).asString();
    const db::Field& data = qryDane->fieldByName(QStringLiteral("DATA"));
    // An empty date is passed as a null QDate, which the check can tell from a real one.
    d.Data = data.isNull() ? QDate() : data.asDate();
    d.Osoba = qryDane->fieldByName(QStringLiteral("OSOBAODPOWIEDZIALNA")).asString();
    d.Komu = qryDane->fieldByName(QStringLiteral("KomuUdostepniono")).asString();
    const TOchronaDanychCheck check = CheckOchronaDanych(d);
    if (check.ok()) return true;
    ShowInformation(check.Msg);
    QWidget* control = nullptr;
    switch (check.Pole) {
    case TOchronaPole::Cel:
        control = edtCel;
        break;
    case TOchronaPole::Data:
        control = dteData;
        break;
    case TOchronaPole::Osoba:
        control = edtOsoba;
        break;
    case TOchronaPole::Komu:
        control = edtKomu;
        break;
    // No particular field is at fault: control stays null and the focus is left where it is.
    case TOchronaPole::Brak:
        break;
    }
    if (control) control->setFocus(Qt::OtherFocusReason);
    return false;
}

// Uses the hook to assign the key and does not refuse: the result is empty in both cases. If the
// highest stored ID is 57, a new disclosure gets 58, and CurrentId follows the field. A row that
// already has an ID keeps it. With no year open rok() throws instead of returning.
QString TfrmEditOchronaDanych::Recheck()
{
    // The key of a new disclosure, taken inside the transaction that writes it.
    db::Field& id = qryDane->fieldByName(QStringLiteral("ID"));
    if (id.isNull()) {
        CurrentId = int(rok().maxPlusOne(QStringLiteral("OchronaDanych"), QStringLiteral("ID")));
        id.setAsInt(CurrentId);
    }
    return {};
}
