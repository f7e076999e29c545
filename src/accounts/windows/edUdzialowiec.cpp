// The shareholder editor; see edUdzialowiec.h.
#include "accounts/windows/edUdzialowiec.h"

#include "accounts/DMKonta.h"
#include "accounts/KartotekiNumerowane.h"
#include "accounts/windows/KartotekaNumerCheck.h"
#include "app/DMGServer.h"
#include "app/DMServer.h"
#include "app/GlobalRoutines.h"
#include "platform/db/Field.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DataSourceComponent.h"
#include "services/Services.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Builds the shareholder form over table D00008QZ of the global database: a number above three
// tabs, and below them a line with the name as typed. The bound edits reach tblEdit through
// dseEdit, but the PIT combo is unbound, so onShow loads it from DEKLARACJA and its own handler
// writes it back. The choosers run a window taken from services::windows() and, on mrOk, copy the
// current row of its lookup table into the record through setField. ValidateData stores the typed
// values first and then has the number, surname and first name checked.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

QString fieldText(db::Dataset& ds, const char* field)
{
    return ds.fieldByName(QLatin1String(field)).asString();
}

} // namespace

TfrmEditUdzialowiec::TfrmEditUdzialowiec(QWidget* parent)
    : TfrmEditKartoteka(S("Udziałowiec"), QStringLiteral("D00008QZ"), QStringLiteral("dbGlobal"),
                        QStringLiteral("ssnGlobal"), parent)
{
    setObjectName(QStringLiteral("frmEditUdzialowiec"));
    GlobalKey = true;
    tblEdit.setIndexFieldNames(QStringLiteral("NUMER"));
    edtNumer = AddEdit(S("Numer :"), QStringLiteral("NUMER"), QStringLiteral("edtNumer"));

    // Like AddEdit, but the row goes into the layout passed in, which lets the tab pages and group
    // boxes have fields of their own.
    auto edit = [this](QFormLayout* form, const char* caption, const char* field, const char* name) {
        auto* e = new widgets::DBEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setDataSource(dseEdit);
        e->setDataField(QLatin1String(field));
        form->addRow(S(caption), e);
        return e;
    };
    // Gives back the edit and sets the button through the reference, so one call fills both
    // members. The edit stays open to typing; the button is a second way to fill it.
    auto chooser = [this](QFormLayout* form, const char* caption, const char* field, const char* name,
                          QToolButton*& button, const char* buttonName) {
        auto* e = new widgets::DBEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setDataSource(dseEdit);
        e->setDataField(QLatin1String(field));
        button = new QToolButton(this);
        button->setObjectName(QLatin1String(buttonName));
        button->setText(QStringLiteral("..."));
        auto* row = new QHBoxLayout;
        row->addWidget(e);
        row->addWidget(button);
        form->addRow(S(caption), row);
        return e;
    };
    // pcDane is read when the lambda is called, so the tab widget has to be created before the
    // first page.
    auto page = [this](const char* caption) {
        auto* w = new QWidget(pcDane);
        auto* form = new QFormLayout(w);
        pcDane->addTab(w, S(caption));
        return form;
    };

    pcDane = new QTabWidget(this);
    pcDane->setObjectName(QStringLiteral("pcDane"));
    // Tab goes from the number straight to the surname; Ctrl+Tab turns the pages.
    pcDane->tabBar()->setFocusPolicy(Qt::NoFocus);
    pnlPola->addRow(pcDane);

    // This page must stay the first tab: ValidateData turns to index 0 to show the surname and the
    // first name.
    QFormLayout* podstawowe = page("Dane Podstawowe");
    edtNazwisko = edit(podstawowe, "Nazwisko :", "NAZWISKO", "edtNazwisko");
    edtImiePierwsze = edit(podstawowe, "Imię Pierwsze :", "IMIEPIERWSZE", "edtImiePierwsze");
    edtImieDrugie = edit(podstawowe, "Imię Drugie :", "IMIEDRUGIE", "edtImieDrugie");
    edtNip = edit(podstawowe, "NIP :", "NIP", "edtNip");
    edtPesel = edit(podstawowe, "PESEL :", "PESEL", "edtPesel");
    edtDataUrodzenia = new widgets::DBDateEdit(this);
    edtDataUrodzenia->setObjectName(QStringLiteral("edtDataUrodzenia"));
    edtDataUrodzenia->setDataSource(dseEdit);
    edtDataUrodzenia->setDataField(QStringLiteral("DATAURODZENIA"));
    podstawowe->addRow(S("Data Urodzenia :"), edtDataUrodzenia);
    edtMiejsceUrodzenia = edit(podstawowe, "Miejsce Urodzenia :", "MIEJSCEURODZENIA", "edtMiejsceUrodzenia");
    cbxDeklaracja = new QComboBox(this);
    cbxDeklaracja->setObjectName(QStringLiteral("cbxDeklaracja"));
    // The position in this list is what DEKLARACJA stores, so reordering the entries would change
    // the meaning of saved rows.
    cbxDeklaracja->addItems({S("wg skali podatkowej - PIT-5"), S("wg stawki 19% - PIT-5L")});
    podstawowe->addRow(S("Rozliczenie  PIT :"), cbxDeklaracja);
    // QComboBox emits activated only for a choice by the user, so the setCurrentIndex in onShow
    // does not write to the record.
    connect(cbxDeklaracja, &QComboBox::activated, this, [this](int index) {
        // No data-aware control stands behind the combo, so the handler itself has to skip a
        // closed table and mode 2, and to start an edit on a record that is only being browsed.
        if (!tblEdit.isActive() || Mode() == 2) return;
        if (tblEdit.state() == db::Dataset::State::Browse) tblEdit.edit();
        tblEdit.fieldByName(QStringLiteral("DEKLARACJA")).setAsInt(index);
    });

    QFormLayout* adres = page("Adres");
    edtKraj = edit(adres, "Kraj :", "KRAJ", "edtKraj");
    edtWojewodztwo = edit(adres, "Województwo :", "WOJEWODZTWO", "edtWojewodztwo");
    edtPowiat = edit(adres, "Powiat:", "Powiat", "edtPowiat");
    edtGmina = edit(adres, "Gmina:", "Gmina", "edtGmina");
    edtUlica = edit(adres, "Ulica :", "ULICA", "edtUlica");
    edtDom = edit(adres, "Dom :", "DOM", "edtDom");
    edtLokal = edit(adres, "Lokal :", "LOKAL", "edtLokal");
    edtMiejscowosc = edit(adres, "Miejscowość :", "MIEJSCOWOSC", "edtMiejscowosc");
    edtKodPocztowy = edit(adres, "Kod :", "KODPOCZTOWY", "edtKodPocztowy");
    edtPoczta = edit(adres, "Poczta :", "POCZTA", "edtPoczta");
    edtSkrytka = edit(adres, "Skr. Pocztowa :", "SKRYTKAPOCZTOWA", "edtSkrytka");
    edtTelefon = edit(adres, "Telefon :", "TELEFON", "edtTelefon");
    edtTeleks = edit(adres, "Teleks :", "TELEKS", "edtTeleks");
    edtFaks = edit(adres, "Faks :", "FAKS", "edtFaks");

    // Built by hand because page() gives one form for the whole tab, while this one stacks two
    // group boxes, each with its own form.
    auto* bankUs = new QWidget(pcDane);
    auto* bankUsBox = new QVBoxLayout(bankUs);
    auto* gbBank = new QGroupBox(S(" Bank : "), bankUs);
    gbBank->setObjectName(QStringLiteral("gbBank"));
    auto* bank = new QFormLayout(gbBank);
    auto* gbUrzad = new QGroupBox(S(" Urząd Skarbowy : "), bankUs);
    gbUrzad->setObjectName(QStringLiteral("gbUrzad"));
    auto* urzad = new QFormLayout(gbUrzad);
    bankUsBox->addWidget(gbBank);
    bankUsBox->addWidget(gbUrzad);
    pcDane->addTab(bankUs, S("Bank / Urząd Skarbowy"));
    edtBankNazwa = chooser(bank, "Nazwa, Oddział :", "BANKNAZWA", "edtBankNazwa", btnBank, "btnBank");
    edtBankAdres1 = edit(bank, "Ulica, Dom :", "BANKADRES1", "edtBankAdres1");
    edtBankAdres2 = edit(bank, "Kod, Miasto :", "BANKADRES2", "edtBankAdres2");
    edtBankNrRachunku = edit(bank, "Numer rachunku :", "BANKNRRACHUNKU", "edtBankNrRachunku");
    edtWaluta = chooser(bank, "Waluta :", "WALUTA", "edtWaluta", btnWaluta, "btnWaluta");
    edtUsNazwa = chooser(urzad, "Nazwa :", "USNAZWA", "edtUsNazwa", btnUrzad, "btnUrzad");
    edtUsAdres1 = edit(urzad, "Ulica, Dom :", "USADRES1", "edtUsAdres1");
    edtUsAdres2 = edit(urzad, "Kod, Miasto :", "USADRES2", "edtUsAdres2");
    edtUsNrKonta = edit(urzad, "Numer rachunku :", "USNRKONTA", "edtUsNrKonta");
    edtKodUs = edit(urzad, "Kod US :", "KOD_US", "edtKodUs");
    // The hooks are looked at once, here, so they have to be set before the editor is constructed
    // for its buttons to be enabled.
    const services::Windows& w = services::windows();
    btnBank->setEnabled(bool(w.chooseBank));
    btnWaluta->setEnabled(bool(w.chooseWaluta));
    btnUrzad->setEnabled(bool(w.chooseUrzad));
    connect(btnBank, &QToolButton::clicked, this, [this] { ChooseBank(); });
    connect(btnWaluta, &QToolButton::clicked, this, [this] { ChooseWaluta(); });
    connect(btnUrzad, &QToolButton::clicked, this, [this] { ChooseUrzad(); });

    setMinimumWidth(520);
    lblNazwa = new QLabel(this);
    lblNazwa->setObjectName(QStringLiteral("lblNazwa"));
    pnlPola->addRow(lblNazwa);
    // The line follows the text of the edits, so it changes with each keystroke, before the value
    // is stored in the record.
    for (widgets::DBEdit* e : {edtNazwisko, edtImiePierwsze, edtImieDrugie})
        connect(e, &QLineEdit::textChanged, this, [this] { showName(); });

    AddUnique(QStringLiteral("NUMER"), S("Wpisany numer jest już zajęty."), edtNumer);
    // A new owner is offered the highest number plus one, 13 after 12, and starts with DEKLARACJA
    // 0, the first entry of the combo. The cast relies on the handler being set on tblEdit only.
    tblEdit.onNewRecord = [this](db::Dataset& ds) {
        ProposeUnique(ds, QStringLiteral("NUMER"),
                      GetMaxValue(static_cast<db::Table&>(ds), QStringLiteral("NUMER")) + 1);
        ds.fieldByName(QStringLiteral("DEKLARACJA")).setAsInt(0);
    };
    // The owner lives in the global location, its accounts in the year's chart.
    // Read before the save: a new owner has no linked accounts yet.
    RenameKontaOnSave(3, [this] {
        // Evaluated when it is called, not in the constructor, and built from the record's fields,
        // not from the text in lblNazwa.
        return UdzialowiecKontoNazwa(fieldText(tblEdit, "NAZWISKO"), fieldText(tblEdit, "IMIEPIERWSZE"),
                                     fieldText(tblEdit, "IMIEDRUGIE"));
    });
    onShow = [this] {
        // Every value other than 0 selects the second entry, so the index stays within the
        // two-entry list. With the table closed the combo is left as it is.
        if (tblEdit.isActive())
            cbxDeklaracja->setCurrentIndex(
                tblEdit.fieldByName(QStringLiteral("DEKLARACJA")).asInt() != 0 ? 1 : 0);
        showName();
        edtNumer->setFocus();
        leftControl_ = edtNumer;
    };
}

// Joins the text of the controls, not the record. The separators are added in any case, so without
// a second first name the text ends in a space.
void TfrmEditUdzialowiec::showName()
{
    lblNazwa->setText(edtNazwisko->text() + QLatin1Char(' ') + edtImiePierwsze->text() + QLatin1Char(' ') +
                      edtImieDrugie->text());
}

// Starts an edit only from the browse state. A record already being edited or inserted keeps its
// state, so a chooser can call this several times in a row and a new record remains an insert.
void TfrmEditUdzialowiec::setField(const char* field, const QString& value)
{
    if (tblEdit.state() == db::Dataset::State::Browse) tblEdit.edit();
    // A string field keeps as many characters as it holds.
    tblEdit.fieldByName(QLatin1String(field)).setAsString(value);
}

// The conditions run left to right, so the window opens only when its hook is set and the table is
// active. A result other than mrOk leaves the record untouched. After mrOk the details come from
// the current row of tblFirmRokDLGBank, and the fields they go to are overwritten, whatever was
// typed there before.
void TfrmEditUdzialowiec::ChooseBank()
{
    const auto& choose = services::windows().chooseBank;
    if (!choose || !DM || !tblEdit.isActive() || choose() != mrOk) return;
    db::Dataset& b = DMKonta->tblFirmRokDLGBank;
    auto f = [&b](const char* name) { return fieldText(b, name); };
    // Two columns share one field here: NAZWA "Bank" and ODDZIAL "Oddział 2" give "Bank, Oddział
    // 2". The comma is added even when one part is empty.
    setField("BANKNAZWA", f("NAZWA") + QStringLiteral(", ") + f("ODDZIAL"));
    setField("BANKADRES1", f("ULICA") + QStringLiteral(", ") + f("DOM"));
    setField("BANKADRES2", f("KODPOCZTOWY") + QStringLiteral(", ") + f("MIASTO"));
    setField("BANKNRRACHUNKU", f("NRRACHUNKU"));
    // The currency comes with the bank, so it replaces one chosen earlier with ChooseWaluta; to
    // differ from the bank's, it has to be chosen afterwards.
    setField("WALUTA", f("WALUTA"));
}

// Works like ChooseBank, but the currencies are in the global data module, so DMG is the one that
// must exist. Only the code of the currency is kept.
void TfrmEditUdzialowiec::ChooseWaluta()
{
    const auto& choose = services::windows().chooseWaluta;
    if (!choose || !DMG || !tblEdit.isActive() || choose() != mrOk) return;
    setField("WALUTA", fieldText(DMG->tblGlobalDLGWaluty, "KOD"));
}

// Follows the steps of ChooseBank with the row of tblFirmRokDLGUrzad. The account number is taken
// from KONTO1, and the office code is copied along with the address.
void TfrmEditUdzialowiec::ChooseUrzad()
{
    const auto& choose = services::windows().chooseUrzad;
    if (!choose || !DM || !tblEdit.isActive() || choose() != mrOk) return;
    db::Dataset& u = DMKonta->tblFirmRokDLGUrzad;
    auto f = [&u](const char* name) { return fieldText(u, name); };
    setField("USNAZWA", f("NAZWA"));
    setField("USADRES1", f("ULICA") + QStringLiteral(", ") + f("DOM"));
    setField("USADRES2", f("KODPOCZTOWY") + QStringLiteral(", ") + f("MIASTO"));
    setField("USNRKONTA", f("KONTO1"));
    setField("KOD_US", f("KOD_US"));
}

bool TfrmEditUdzialowiec::ValidateData()
{
    // The owners are checked against the global database, so DMG is needed here; without it the
    // save is refused with no message from this method.
    if (!DMG) return false;
    // Brings the typed values into the record first, since the fields read below would otherwise
    // still hold the earlier ones.
    StoreTypedValues(*this);
    TUdzialowiecDane d;
    d.Id = tblEdit.fieldByName(QStringLiteral("ID")).asInt();
    const db::Field& numer = tblEdit.fieldByName(QStringLiteral("NUMER"));
    // An empty number is passed on as a null QString, whatever text asString would give for a null
    // field.
    d.Numer = numer.isNull() ? QString() : numer.asString();
    d.Nazwisko = fieldText(tblEdit, "NAZWISKO");
    d.Imie = fieldText(tblEdit, "IMIEPIERWSZE");
    // Maps the name of a field to its control. The surname and the first name lie on a tab that
    // may be hidden, so that page is turned up before the control is returned; the number is above
    // the tabs and needs no such step. Any other field name also leads to the number.
    auto control = [this](const QString& pole) -> QWidget* {
        if (pole == QLatin1String("NAZWISKO") || pole == QLatin1String("IMIEPIERWSZE")) {
            pcDane->setCurrentIndex(0);
            return pole == QLatin1String("NAZWISKO") ? edtNazwisko : edtImiePierwsze;
        }
        return edtNumer;
    };
    return ApplyKartotekaCheck(*this, CheckUdzialowiec(DMG->dbGlobal, d), QStringLiteral("D00008QZ"),
                               control);
}
