// The contractor editor; see edKontrah.h.
#include "accounts/windows/edKontrah.h"

#include "accounts/Kontrahenci.h"
#include "app/DMGServer.h"
#include "app/DMServer.h"
#include "app/GlobalRoutines.h"
#include "platform/db/Field.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DataSourceComponent.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {

// Edits one contractor on top of the dictionary editor. The constructor lays out the bound fields,
// registers NUMER as unique and sets how a new row is filled; FormShow then prepares the group
// list and the focus each time the window is shown. On saving, the base's close query calls
// ValidateData, which copies the row into a TKontrahDane, lets CheckKontrah judge it and turns the
// field named in the answer back into a control. NazwaSkroconaExit and ChooseWaluta write into the
// same row directly, so they first make sure that it is being edited.
constexpr int kKontrahCounter = 17;

// Decodes the literal as UTF-8, which the Polish captions need. Field and object names are plain
// ASCII, so QLatin1String is enough for them.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// caption, field and name have the same type, so the compiler does not notice two of them swapped.
widgets::DBCheck* flagCheck(QWidget* parent, const char* caption, const char* field, const char* name,
                            widgets::DataSourceComponent* source)
{
    auto* c = new widgets::DBCheck(parent);
    c->setText(S(caption));
    c->setObjectName(QLatin1String(name));
    // Stored as "T"/"F": the table's other readers expect these.
    c->setValueChecked(QStringLiteral("T"));
    c->setValueUnchecked(QStringLiteral("F"));
    c->setDataSource(source);
    c->setDataField(QLatin1String(field));
    return c;
}

} // namespace

TfrmEditKontrah::TfrmEditKontrah(QWidget* parent)
    : TfrmEditKartoteka(S("Kontrahent"), QStringLiteral("R00015QZ"), QStringLiteral("dbFirmRok"),
                        QStringLiteral("ssnFirmRok"), parent),
      tblGrupy(std::make_unique<db::Table>())
{
    setObjectName(QStringLiteral("frmEditKontrah"));
    // These values steer the base's save. GlobalKey stays false, so the close query uses counter
    // 17 for the ID and renames the accounts of kind 1 after the short name.
    CounterKey = kKontrahCounter;
    Kind = 1;
    NameField = QStringLiteral("NAZWASKROCONA");
    tblEdit.setIndexFieldNames(QStringLiteral("NUMER"));

    edtNumer = AddEdit(S("Numer :"), QStringLiteral("NUMER"), QStringLiteral("edtNumer"));
    edtNazwaSkrocona =
        AddEdit(S("Nazwa skrócona :"), QStringLiteral("NAZWASKROCONA"), QStringLiteral("edtNazwaSkrocona"));
    edtNazwaPelna =
        AddEdit(S("Nazwa pełna :"), QStringLiteral("NAZWAPELNA"), QStringLiteral("edtNazwaPelna"));
    chkDostawca = flagCheck(this, "Dostawca", "CZYDOSTAWCA", "chkDostawca", dseEdit);
    chkOdbiorca = flagCheck(this, "Odbiorca", "CZYODBIORCA", "chkOdbiorca", dseEdit);
    chkInny = flagCheck(this, "Inny", "CZYINNY", "chkInny", dseEdit);
    auto* flags = new QHBoxLayout;
    flags->addWidget(chkDostawca);
    flags->addWidget(chkOdbiorca);
    flags->addWidget(chkInny);
    flags->addStretch();
    pnlPola->addRow(QString(), flags);
    edtNip = AddEdit(S("NIP :"), QStringLiteral("NIP"), QStringLiteral("edtNip"));
    edtRegon = AddEdit(S("REGON :"), QStringLiteral("REGON"), QStringLiteral("edtRegon"));
    edtUlica = AddEdit(S("Ulica :"), QStringLiteral("ULICA"), QStringLiteral("edtUlica"));
    edtDom = AddEdit(S("Dom :"), QStringLiteral("DOM"), QStringLiteral("edtDom"));
    edtKod = AddEdit(S("Kod :"), QStringLiteral("KOD"), QStringLiteral("edtKod"));
    edtMiejscowosc = AddEdit(S("Miasto :"), QStringLiteral("MIEJSCOWOSC"), QStringLiteral("edtMiejscowosc"));
    edtPanstwo = AddEdit(S("Państwo :"), QStringLiteral("PANSTWO"), QStringLiteral("edtPanstwo"));
    edtKodKraju = AddEdit(S("Kod :"), QStringLiteral("KODKRAJU"), QStringLiteral("edtKodKraju"));
    // textEdited comes from the user's typing and not from setText, so the handler does not call
    // itself. setText moves the cursor to the end; putting it back lets the user go on typing in
    // the middle of the code.
    connect(edtKodKraju, &QLineEdit::textEdited, edtKodKraju, [this](const QString& text) {
        if (text == text.toUpper()) return;
        const int at = edtKodKraju->cursorPosition();
        edtKodKraju->setText(text.toUpper());
        edtKodKraju->setCursorPosition(at);
    });
    edtBank = AddEdit(S("Nazwa banku :"), QStringLiteral("BANK"), QStringLiteral("edtBank"));
    edtNrKonta = AddEdit(S("Numer rachunku :"), QStringLiteral("NRKONTA"), QStringLiteral("edtNrKonta"));
    edtTelefon = AddEdit(S("Telefon :"), QStringLiteral("TELEFON"), QStringLiteral("edtTelefon"));
    edtFax = AddEdit(S("Fax :"), QStringLiteral("FAX"), QStringLiteral("edtFax"));
    edtReprezentant =
        AddEdit(S("Reprezentant :"), QStringLiteral("REPREZENTANT"), QStringLiteral("edtReprezentant"));

    // Built by hand and not with AddEdit, because the edit shares its form row with the chooser
    // button.
    edtWaluta = new widgets::DBEdit(this);
    edtWaluta->setObjectName(QStringLiteral("edtWaluta"));
    edtWaluta->setDataSource(dseEdit);
    edtWaluta->setDataField(QStringLiteral("WALUTA"));
    btnWaluta = new QToolButton(this);
    btnWaluta->setObjectName(QStringLiteral("btnWaluta"));
    btnWaluta->setText(QStringLiteral("..."));
    // Decided once, at construction: without a registered currency chooser the button stays grey,
    // while the code can still be typed.
    btnWaluta->setEnabled(bool(services::windows().chooseWaluta));
    connect(btnWaluta, &QToolButton::clicked, this, [this] { ChooseWaluta(); });
    auto* waluta = new QHBoxLayout;
    waluta->addWidget(edtWaluta);
    waluta->addWidget(btnWaluta);
    pnlPola->addRow(S("Waluta :"), waluta);
    edtIndeks = AddEdit(S("Indeks:"), QStringLiteral("INDEKS"), QStringLiteral("edtIndeks"));
    edtIndeks->setMaxLength(16);

    tblGrupy->setName(QStringLiteral("tblGrupy"));
    tblGrupy->setDatabaseName(QStringLiteral("dbFirmRok"));
    tblGrupy->setSessionName(QStringLiteral("ssnFirmRok"));
    tblGrupy->setTableName(QStringLiteral("R00042QZ"));
    dseGrupy = new widgets::DataSourceComponent(this, QStringLiteral("dseGrupy"), tblGrupy.get());
    lblGrupa = new QLabel(S("Grupa znaczników:"), this);
    lblGrupa->setObjectName(QStringLiteral("lblGrupa"));
    cbxGrupa = new widgets::DBLookupCombo(this);
    cbxGrupa->setObjectName(QStringLiteral("cbxGrupa"));
    // The box works with two sources: dseGrupy supplies the list, showing NAZWA for each ID, and
    // dseEdit is the edited row, whose ID_GRUPY takes the chosen ID.
    cbxGrupa->setListSource(dseGrupy);
    cbxGrupa->setKeyField(QStringLiteral("ID"));
    cbxGrupa->setListField(QStringLiteral("NAZWA"));
    cbxGrupa->setDataSource(dseEdit);
    cbxGrupa->setDataField(QStringLiteral("ID_GRUPY"));
    pnlPola->addRow(lblGrupa, cbxGrupa);

    connect(edtNazwaSkrocona, &QLineEdit::editingFinished, this, [this] { NazwaSkroconaExit(); });
    // The number is asked again as the row is written: another workstation may
    // have saved the proposed one meanwhile.
    AddUnique(QStringLiteral("NUMER"), S("Wpisany numer jest już zajęty."), edtNumer);
    // A new contractor: the next number and no kind yet.
    tblEdit.onNewRecord = [this](db::Dataset& ds) {
        // If GetMaxValue gives 120, the contractor is offered 121. As a remembered proposal, 121
        // can still give way to a free number when the row is written. This relies on the
        // AddUnique call above having registered NUMER. The cast holds because the handler is
        // attached to tblEdit, which is a db::Table.
        ProposeUnique(ds, QStringLiteral("NUMER"),
                      GetMaxValue(static_cast<db::Table&>(ds), QStringLiteral("NUMER")) + 1);
        for (const char* f : {"CZYDOSTAWCA", "CZYODBIORCA", "CZYINNY"})
            ds.fieldByName(QLatin1String(f)).setAsString(QStringLiteral("F"));
    };
    onShow = [this] { FormShow(); };
}

TfrmEditKontrah::~TfrmEditKontrah()
{
    // tblGrupy is destroyed with this class's members, but dseGrupy is a child widget of the form
    // and lives until the QWidget base is destroyed. Without this line it would point to a deleted
    // table in between.
    dseGrupy->setDataSet(nullptr);
}

void TfrmEditKontrah::FormShow()
{
    // The marker groups are offered only in marker mode; otherwise the box and its label go.
    lblGrupa->setVisible(TestZnaczniki);
    cbxGrupa->setVisible(TestZnaczniki);
    if (TestZnaczniki) {
        // Reopened on each show, so that the list has the groups as they are stored now.
        tblGrupy->close();
        tblGrupy->open();
    }
    edtNumer->setFocus();
    // The key handler installed by the base is given leftControl_, so it starts out as the field
    // that has the focus.
    leftControl_ = edtNumer;
}

// Copies the short name only into an empty full name: "Nowak" fills a blank one, while a full name
// already entered stays. Running again is harmless, since the full name is then no longer empty.
// The copied text comes from the edit itself, so it does not matter whether the edit has stored it
// yet.
void TfrmEditKontrah::NazwaSkroconaExit()
{
    if (!tblEdit.isActive() || Mode() == 2) return;
    db::Field& pelna = tblEdit.fieldByName(QStringLiteral("NAZWAPELNA"));
    if (!pelna.asString().isEmpty() || edtNazwaSkrocona->text().isEmpty()) return;
    // Only a browsed row is switched to editing; a row being inserted can be written already and
    // keeps its state.
    if (tblEdit.state() == db::Dataset::State::Browse) tblEdit.edit();
    pelna.setAsString(edtNazwaSkrocona->text());
}

// The chooser returns just a modal result. The chosen currency is the row on which it leaves
// DMG->tblGlobalDLGWaluty, so the code is read from there directly afterwards. DMG is tested
// before the chooser opens, so the user does not pick something that cannot be read.
void TfrmEditKontrah::ChooseWaluta()
{
    const auto& choose = services::windows().chooseWaluta;
    if (!choose || !DMG || choose() != mrOk) return;
    if (tblEdit.state() == db::Dataset::State::Browse) tblEdit.edit();
    tblEdit.fieldByName(QStringLiteral("WALUTA"))
        .setAsString(DMG->tblGlobalDLGWaluty.fieldByName(QStringLiteral("KOD")).asString());
}

bool TfrmEditKontrah::ValidateData()
{
    if (!DM) return false;
    // The checks below read the row, not the controls; a value still waiting in a control would
    // otherwise be judged by its old content.
    StoreTypedValues(*this);
    auto text = [this](const char* f) { return tblEdit.fieldByName(QLatin1String(f)).asString(); };
    TKontrahDane d;
    const db::Field& id = tblEdit.fieldByName(QStringLiteral("ID"));
    // A row without an ID yet is handed to the check as 0.
    d.Id = id.isNull() ? 0 : id.asInt();
    const db::Field& numer = tblEdit.fieldByName(QStringLiteral("NUMER"));
    d.Numer = numer.isNull() ? QString() : numer.asString();
    d.NazwaSkrocona = text("NAZWASKROCONA");
    d.NazwaPelna = text("NAZWAPELNA");
    d.Nip = text("NIP");
    d.Indeks = text("INDEKS");
    // Anything other than "T" counts as not ticked.
    d.Dostawca = text("CZYDOSTAWCA") == QStringLiteral("T");
    d.Odbiorca = text("CZYODBIORCA") == QStringLiteral("T");
    d.Inny = text("CZYINNY") == QStringLiteral("T");
    const TKontrahParams params = ReadKontrahParams();
    // Translates the field named by the check into the control to focus. For a field without one
    // Refuse gets nullptr and only shows the message.
    auto control = [this](TKontrahPole pole) -> QWidget* {
        switch (pole) {
        case TKontrahPole::Numer:
            return edtNumer;
        case TKontrahPole::Odbiorca:
            return chkOdbiorca;
        case TKontrahPole::NazwaSkrocona:
            return edtNazwaSkrocona;
        case TKontrahPole::NazwaPelna:
            return edtNazwaPelna;
        case TKontrahPole::Nip:
            return edtNip;
        case TKontrahPole::Indeks:
            return edtIndeks;
        default:
            return nullptr;
        }
    };
    TKontrahCheck check = CheckKontrah(DM->dbFirmRok, d, params, false);
    if (check.Pytanie) {
        // Refuse is not used here, because it would show the text of the question a second time.
        if (AskYesNo(check.Msg) != mrYes) {
            edtNip->setFocus();
            return false;
        }
        // A yes does not accept the contractor by itself: the whole check runs again with its last
        // argument true, and it can still refuse for another reason.
        check = CheckKontrah(DM->dbFirmRok, d, params, true);
    }
    if (!check.ok()) return Refuse(check.Msg, control(check.Pole));
    return true;
}
