// The dialog of the list of chosen accounts; see frmDialogObrotow.h.
#include "ledger/windows/frmDialogObrotow.h"

#include "accounts/DMKonta.h"
#include "accounts/GrupyKont.h"
#include "accounts/InneKartoteki.h"
#include "accounts/Znaczniki.h"
#include "app/DMGServer.h"
#include "app/DMServer.h"
#include "app/GlobalRoutines.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "app/ZoUser.h"
#include "app/windows/WindowRoutines.h"
#include "app/windows/frmMainQZ.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Table.h"
#include "platform/sys/Format.h"
#include "platform/widgets/DBControls.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"
#include "ui/DialogKeys.h"
#include "ui/ListWindowBase.h"
#include "ui/ZoSpinEdit.h"
#include "ui/aprstore.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

// Asks for the accounts, period and limits of a balance and turnover list and hands them over as
// one argument record. The constructor builds the fields, lists them in a property store and ends
// with restore(), which fills them with the last confirmed choices. Choosers open windows for
// accounts, currencies, groups and card entries and copy the chosen row into the fields. Some
// choices live outside the visible text, in GrupaId and three hidden spin boxes, and have to
// change together with the text they belong to. Zatwierdz() fills missing dates, saves and closes
// with mrOk; Args() then reads the widgets.
QPointer<TfrmDialogObrotow> frmDialogObrotow;

namespace {

const QString kSection = QStringLiteral("FLTOBROTY");

// The choosers of the main window, or their slots when it is not there (tests).
ModalResult choose(ModalResult (TfrmMainQZ::*method)(), const std::function<ModalResult()>& slot)
{
    if (frmMainQZ) return (frmMainQZ->*method)();
    return slot ? slot() : mrCancel;
}

ModalResult chooseKonto(const QString& numer)
{
    if (frmMainQZ) return frmMainQZ->ChooseKonto(numer, 0);
    const auto& slot = services::windows().chooseKonto;
    return slot ? slot(numer, 0) : mrCancel;
}

ModalResult chooseInnaKartotekaPoz(int kartoteka)
{
    if (frmMainQZ) return frmMainQZ->ChooseInnaKartotekaPoz(kartoteka);
    const auto& slot = services::windows().chooseInnaKartotekaPoz;
    return slot ? slot(kartoteka) : mrCancel;
}

// The parent owns the returned edit. The optional out parameter gives the action of its button,
// which the constructor connects to the matching Choose method.
QLineEdit* chooserEdit(QWidget* parent, const char* name, int maxLength, QAction** button = nullptr)
{
    auto* e = new listkit::TChooserEdit(parent, name, maxLength);
    if (button) *button = e->button();
    return e;
}

// A number kept in a widget so that the property store can save it like a visible field; -1 means
// nothing chosen. The range has to be set before the value: a QSpinBox starts with 0 to 99, so -1
// would be clamped to 0 and larger ids to 99.
QSpinBox* hiddenValue(QWidget* parent, const char* name)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(-1, std::numeric_limits<int>::max());
    s->setValue(-1);
    s->hide();
    return s;
}

QString text(const db::Dataset& ds, const char* field)
{
    return ds.fieldByName(QString::fromLatin1(field)).asString();
}

// Surname, first and second name joined by single spaces. An empty second name leaves a space at
// the end, which trimmed() removes; an empty first name between two filled ones still leaves two
// spaces inside.
QString fullName(const db::Dataset& ds)
{
    const QString name = text(ds, "NAZWISKO") + QLatin1Char(' ') + text(ds, "IMIEPIERWSZE") +
                         QLatin1Char(' ') + text(ds, "IMIEDRUGIE");
    return name.trimmed();
}

// The date edits keep their text in the layout store.
void registerDateEditText()
{
    static bool done = false;
    if (done) return;
    done = true;
    // The first function writes the date as text, the second reads it back. The name is compared
    // without regard to case, and the stored lines are decoded by ParseFormTextString before they
    // are parsed as a date.
    RegisterStoredProperty<TZestDateEdit>(
        QStringLiteral("Text"),
        [](QObject* o, std::vector<TStoredProperty>& out) {
            out.push_back(TextProperty(QStringLiteral("Text"), static_cast<TZestDateEdit*>(o)->valueText()));
            return true;
        },
        [](QObject* o, const std::vector<TStoredProperty>& values) {
            for (const TStoredProperty& p : values)
                if (p.path.compare(QStringLiteral("Text"), Qt::CaseInsensitive) == 0)
                    static_cast<TZestDateEdit*>(o)->setValueText(ParseFormTextString(p.value.lines));
        });
}

} // namespace

// ---- the date edit -------------------------------------------------------------------------

TZestDateEdit::TZestDateEdit(QWidget* parent) : listkit::TNullableDateEdit(parent) {}

// No date gives an empty string, which setValueText() turns back into no date, so an empty field
// survives saving and restoring.
QString TZestDateEdit::valueText() const
{
    return value().isValid() ? sys::formatDate(value()) : QString();
}

// Empty text and text that does not parse both leave ok false and clear the edit, so an unreadable
// stored value never leaves the previous date standing.
void TZestDateEdit::setValueText(const QString& t)
{
    bool ok = false;
    const QDate d = t.trimmed().isEmpty() ? QDate() : sys::parseDate(t, &ok);
    setValue(ok ? d : QDate());
}

// ---- the dialog ------------------------------------------------------------------------------

TfrmDialogObrotow::TfrmDialogObrotow(QWidget* parent) : widgets::Form(parent)
{
    // Has to run before restore() at the end of the constructor, because the date edits are stored
    // through the "Text" property registered here.
    registerDateEditText();
    setObjectName(QStringLiteral("frmDialogObrotow"));
    setWindowTitle(QStringLiteral("Wybór bilansowanych kont i okresu przeglądania"));
    setKeyPreview(true);
    // Read once for this dialog; restore(), keyDown() and Args() go by this copy.
    markerMode_ = TestZnaczniki;

    detDataStart = new TZestDateEdit(this);
    detDataStart->setObjectName(QStringLiteral("detDataStart"));
    detDataEnd = new TZestDateEdit(this);
    detDataEnd->setObjectName(QStringLiteral("detDataEnd"));
    QAction *numerStart = nullptr, *numerEnd = nullptr, *waluta = nullptr, *kartoteka = nullptr,
            *grupa = nullptr;
    cetNumerStart = chooserEdit(this, "cetNumerStart", 20, &numerStart);
    cetNumerEnd = chooserEdit(this, "cetNumerEnd", 20, &numerEnd);
    edtMaska = new QLineEdit(this);
    edtMaska->setObjectName(QStringLiteral("edtMaska"));
    edtMaska->setMaxLength(20);
    cetWaluta = chooserEdit(this, "cetWaluta", 3, &waluta);
    cetKartoteka = chooserEdit(this, "cetKartoteka", 30, &kartoteka);
    // The title cannot be typed, as it has to agree with the two labels and the three hidden
    // numbers. It changes through the chooser, the Delete key or the store.
    cetKartoteka->setReadOnly(true);
    lblKartPozNumer = new QLabel(QStringLiteral("-"), this);
    lblKartPozNumer->setObjectName(QStringLiteral("lblKartPozNumer"));
    lblNazwaPoz = new QLabel(QStringLiteral("-"), this);
    lblNazwaPoz->setObjectName(QStringLiteral("lblNazwaPoz"));
    cxedKart = hiddenValue(this, "cxedKart");
    cxedKartPozNr = hiddenValue(this, "cxedKartPozNr");
    cxedKartPozId = hiddenValue(this, "cxedKartPozId");
    cetGrupa = chooserEdit(this, "cetGrupa", 20, &grupa);
    cbxRodzaj = new QComboBox(this);
    cbxRodzaj->setObjectName(QStringLiteral("cbxRodzaj"));
    cbxRodzaj->addItems({QStringLiteral("wszystkie"), QStringLiteral("bez pozabilansowych"),
                         QStringLiteral("bilansowe"), QStringLiteral("wynikowe"),
                         QStringLiteral("pozabilansowe")});
    edtPoziom = new TZoSpinEdit(this);
    edtPoziom->setObjectName(QStringLiteral("edtPoziom"));
    // 15 is both the upper limit and the starting value, so a dialog without stored choices begins
    // at the deepest level it can offer.
    edtPoziom->setRange(0, 15);
    edtPoziom->setValue(15);
    cbxSynt = new QCheckBox(QStringLiteral("Wyłącznie konta syntetyczne"), this);
    cbxSynt->setObjectName(QStringLiteral("cbxSynt"));
    cbxSalda =
        new QCheckBox(QStringLiteral("Wyłącznie konta o saldach narastających większych od zera"), this);
    cbxSalda->setObjectName(QStringLiteral("cbxSalda"));
    cbxObroty = new QCheckBox(QStringLiteral("Wyłącznie konta o obrotach za okres większych od zera"), this);
    cbxObroty->setObjectName(QStringLiteral("cbxObroty"));
    cbxZaks = new QCheckBox(QStringLiteral("Tylko zaksięgowane dokumenty"), this);
    cbxZaks->setObjectName(QStringLiteral("cbxZaks"));
    cbxTylkoSalda = new QCheckBox(QStringLiteral("Pokaż tylko salda"), this);
    cbxTylkoSalda->setObjectName(QStringLiteral("cbxTylkoSalda"));
    lblZnacznik = new QLabel(QStringLiteral("Maska znacznika:"), this);
    lblZnacznik->setObjectName(QStringLiteral("lblZnacznik"));
    cxlcbZnacznik = new QComboBox(this);
    cxlcbZnacznik->setObjectName(QStringLiteral("cxlcbZnacznik"));
    cxlcbZnacznik->setEditable(true);
    cxlcbZnacznik->setInsertPolicy(QComboBox::NoInsert);
    cxlcbZnacznik->lineEdit()->setMaxLength(10);

    btnOK = addButton(QStringLiteral("&Zatwierdź"), QStringLiteral("btnOK"));
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    // Only the cancel button closes the dialog by itself. The OK button gets no modal result,
    // because Zatwierdz() has to fill the dates and save first and sets mrOk at its end.
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);

    connect(btnOK, &QPushButton::clicked, this, [this] { Zatwierdz(); });
    connect(numerStart, &QAction::triggered, this, [this] { ChooseNumer(cetNumerStart); });
    connect(numerEnd, &QAction::triggered, this, [this] { ChooseNumer(cetNumerEnd); });
    connect(waluta, &QAction::triggered, this, [this] { ChooseWaluta(); });
    connect(kartoteka, &QAction::triggered, this, [this] { ChooseKartotekaPoz(); });
    connect(grupa, &QAction::triggered, this, [this] { ChooseGrupa(); });
    // textEdited comes only from the user's typing, not from setText() or clear(). Code that
    // changes the group's text therefore has to set GrupaId itself, as ChooseGrupa(), restore()
    // and keyDown() do.
    connect(cetGrupa, &QLineEdit::textEdited, this, [this] { LookupGrupa(); });
    // The level is only disabled, not reset: its value stays in the field and Args() still passes
    // it on.
    connect(cbxSynt, &QCheckBox::toggled, this, [this](bool on) { edtPoziom->setEnabled(!on); });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Z okresu od dnia :"), detDataStart);
    form->addRow(QStringLiteral("do dnia :"), detDataEnd);
    form->addRow(QStringLiteral("od numeru :"), cetNumerStart);
    form->addRow(QStringLiteral("do numeru :"), cetNumerEnd);
    form->addRow(QStringLiteral("maska numeru konta :"), edtMaska);
    form->addRow(QStringLiteral("Waluta zestawienia :"), cetWaluta);
    form->addRow(QStringLiteral("pozycja z kartoteki :"), cetKartoteka);
    form->addRow(QStringLiteral("Pozycja numer :"), lblKartPozNumer);
    form->addRow(QStringLiteral("Nazwa pozycji:"), lblNazwaPoz);
    form->addRow(QStringLiteral("należące do &grupy : "), cetGrupa);
    form->addRow(QStringLiteral("Rodzaj bilansowanych kont :"), cbxRodzaj);
    form->addRow(QStringLiteral("Poziom analityki:"), edtPoziom);
    form->addRow(cbxSynt);
    form->addRow(cbxSalda);
    form->addRow(cbxObroty);
    form->addRow(cbxZaks);
    form->addRow(cbxTylkoSalda);
    form->addRow(lblZnacznik, cxlcbZnacznik);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(cxedKart);
    layout->addWidget(cxedKartPozNr);
    layout->addWidget(cxedKartPozId);
    layout->addLayout(buttonRow({btnOK, btnAnuluj}));

    apsFltObroty = new TAutoPropertiesStore(this);
    apsFltObroty->setObjectName(QStringLiteral("apsFltObroty"));
    apsFltObroty->setIniSection(kSection);
    TAutoObjectsStore& items = apsFltObroty->items();
    // GrupaId is not among the stored items. Only the group's code is kept, and restore() looks
    // the id up again.
    for (QWidget* w : std::initializer_list<QWidget*>{detDataStart, detDataEnd, cetNumerStart, cetNumerEnd,
                                                      cetWaluta, cetKartoteka, cetGrupa, edtMaska})
        items.Add(w, {QStringLiteral("Text")});
    items.Add(edtPoziom, {QStringLiteral("Value")});
    for (QCheckBox* c : {cbxSynt, cbxSalda, cbxObroty, cbxZaks, cbxTylkoSalda})
        items.Add(c, {QStringLiteral("Checked")});
    items.Add(cbxRodzaj, {QStringLiteral("ItemIndex")});
    items.Add(lblKartPozNumer, {QStringLiteral("Caption")});
    items.Add(lblNazwaPoz, {QStringLiteral("Caption")});
    // Stored along with the title and labels of the card entry, so that after a restore the text
    // shown and the ids behind it still describe the same entry.
    for (QSpinBox* s : {cxedKart, cxedKartPozNr, cxedKartPozId})
        items.Add(s, {QStringLiteral("Value")});
    items.Add(cxlcbZnacznik, {QStringLiteral("Text")});

    onKeyDown = [this](int& key, Qt::KeyboardModifiers modifiers) { keyDown(key, modifiers); };
    // Comes last because it needs the widgets, the connections and the list of stored items to be
    // in place.
    restore();
}

TfrmDialogObrotow::~TfrmDialogObrotow()
{
    // The global pointer is cleared only if it refers to this dialog; one that already points to
    // another instance is left alone.
    if (frmDialogObrotow == this) frmDialogObrotow = nullptr;
}

// Loads the choices kept for the user, firm and current year, then rebuilds what follows from
// them: the enabled state of the level, the group's id and the marker list. Without a user or a
// firm the store is not set up here.
void TfrmDialogObrotow::restore()
{
    GrupaId = -1;
    if (ZoUser && ZoFirm)
        SetupPropertiesStore(*apsFltObroty, QString(), true, ZoUser->Identifier(), ZoFirm->Numer,
                             CurrentRok.Rok.toInt());
    // Stored only when confirmed.
    apsFltObroty->setActive(false);
    // Set directly, since toggled is emitted only when the check state changes and says nothing if
    // the restored state equals the present one.
    edtPoziom->setEnabled(!cbxSynt->isChecked());
    if (!cetGrupa->text().isEmpty()) LookupGrupa();

    if (markerMode_ && DM) {
        // Adding the first item to an empty combo box makes it current and overwrites the edit
        // text. The restored mask is therefore put aside here and written back after the list is
        // filled, also when reading the markers failed.
        const QString mask = cxlcbZnacznik->currentText();
        try {
            for (const TZnacznik& z : ZnacznikiWgNazwy(DM->dbFirmRok)) {
                cxlcbZnacznik->addItem(z.Nazwa);
                cxlcbZnacznik->setItemData(cxlcbZnacznik->count() - 1, z.Opis, Qt::ToolTipRole);
            }
        } catch (const db::Error&) {
            // No markers to offer: a mask can still be typed.
        }
        cxlcbZnacznik->setEditText(mask);
    } else {
        // A mask restored from the store is emptied as well as hidden, so a limit the user cannot
        // see does not remain in the field.
        cxlcbZnacznik->setEditText(QString());
        cxlcbZnacznik->hide();
        lblZnacznik->hide();
        adjustSize();
    }
}

// Resets the six widgets that together describe one card entry. They must be cleared as a group,
// or Args() would pass an id without its name or the reverse.
void TfrmDialogObrotow::ClearKartoteka()
{
    cetKartoteka->clear();
    lblKartPozNumer->setText(QStringLiteral("-"));
    lblNazwaPoz->setText(QStringLiteral("-"));
    cxedKart->setValue(-1);
    cxedKartPozNr->setValue(-1);
    cxedKartPozId->setValue(-1);
}

// Asks first for the kind of card file, then for an entry in it, and copies the row on which the
// chooser left its table. The old choice is cleared at the start, so cancelling either step leaves
// no entry chosen.
void TfrmDialogObrotow::ChooseKartotekaPoz()
{
    ClearKartoteka();
    int kind = 0;
    int kartoteka = 0;
    ChooseKartoteka(kind, kartoteka);
    // Both numbers start at 0, so a kind that was not set ends here. The check also means that the
    // default branch below stands for kind 7 alone, the one kind that uses kartoteka.
    if (kind < 1 || kind > 7 || !DM) return;
    auto& w = services::windows();
    db::Dataset* ds = nullptr;
    QString name, title;
    switch (kind) {
    case 1:
        if (choose(&TfrmMainQZ::ChooseKontrahent, w.chooseKontrahent) != mrOk) return;
        ds = &DMKonta->tblFirmRokDLGKontrah;
        title = QStringLiteral("Kontrahenci");
        name = text(*ds, "NAZWAPELNA");
        break;
    case 2:
        if (choose(&TfrmMainQZ::ChoosePracownik, w.choosePracownik) != mrOk) return;
        ds = &DMKonta->tblFirmRokDLGPracownik;
        title = QStringLiteral("Pracownicy");
        name = fullName(*ds);
        break;
    case 3:
        if (choose(&TfrmMainQZ::ChooseUdzialowiec, w.chooseUdzialowiec) != mrOk || !DMG) return;
        ds = &DMG->tblGlobalDLGUdzialowiec;
        title = QStringLiteral("Udziałowcy");
        name = fullName(*ds);
        break;
    case 4:
        if (choose(&TfrmMainQZ::ChooseSrodekTrwaly, w.chooseSrodekTrwaly) != mrOk) return;
        ds = &DMKonta->tblFirmRokDLGSrodkiTrwale;
        title = QStringLiteral("Środki trwałe");
        name = text(*ds, "OKRESLENIE");
        break;
    case 5:
        if (choose(&TfrmMainQZ::ChooseUrzad, w.chooseUrzad) != mrOk) return;
        ds = &DMKonta->tblFirmRokDLGUrzad;
        title = QStringLiteral("Urzędy");
        name = text(*ds, "NAZWA");
        break;
    case 6:
        if (choose(&TfrmMainQZ::ChooseBank, w.chooseBank) != mrOk) return;
        ds = &DMKonta->tblFirmRokDLGBank;
        title = QStringLiteral("Rachunki bankowe");
        name = text(*ds, "NAZWA") + QLatin1Char(' ') + text(*ds, "ODDZIAL");
        break;
    default: {
        if (chooseInnaKartotekaPoz(kartoteka) != mrOk) return;
        ds = &DMKonta->tblFirmRokDLGInneKartPoz;
        title = InnaKartNazwa(DM->dbFirmRok, kartoteka);
        name = text(*ds, "NAZWAPOZYCJI");
        break;
    }
    }
    // Reached only after a confirmed choice, with ds set by the branch taken. Whatever the kind,
    // its table has to have the fields NUMER and ID.
    const int numer = ds->fieldByName(QStringLiteral("NUMER")).asInt();
    cetKartoteka->setText(title);
    lblKartPozNumer->setText(QString::number(numer));
    lblNazwaPoz->setText(name);
    cxedKart->setValue(kind);
    cxedKartPozNr->setValue(numer);
    cxedKartPozId->setValue(ds->fieldByName(QStringLiteral("ID")).asInt());
}

// Finds the id for the code in the edit. It runs after each change typed by the user and once from
// restore(); an empty code, no data module or a failed read leaves GrupaId at -1.
void TfrmDialogObrotow::LookupGrupa()
{
    // A code that names no group limits nothing: the id of a group the edit no
    // longer shows must not stay behind.
    GrupaId = -1;
    if (!DM || cetGrupa->text().isEmpty()) return;
    try {
        GrupaId = IdGrupyOKodzie(DM->dbFirmRok, cetGrupa->text());
    } catch (const db::Error&) {
        // No group read: none limits the list.
    }
}

// Serves both ends of the account range. The present number is handed to the chooser, and a
// cancelled choice leaves it unchanged.
void TfrmDialogObrotow::ChooseNumer(QLineEdit* Edit)
{
    if (chooseKonto(Edit->text()) != mrOk || !DM) return;
    Edit->setText(DM->tblFirmRokDLGPlanKont.fieldByName(QStringLiteral("NUMER")).asString());
}

void TfrmDialogObrotow::ChooseWaluta()
{
    if (choose(&TfrmMainQZ::ChooseWaluta, services::windows().chooseWaluta) != mrOk || !DMG) return;
    cetWaluta->setText(DMG->tblGlobalDLGWaluty.fieldByName(QStringLiteral("KOD")).asString());
}

void TfrmDialogObrotow::ChooseGrupa()
{
    if (choose(&TfrmMainQZ::ChooseGrupaKont, services::windows().chooseGrupaKont) != mrOk || !DM) return;
    db::Dataset& g = DM->tblFirmRokDLGGrupyKont;
    cetGrupa->setText(g.fieldByName(QStringLiteral("KOD")).asString());
    // The id comes straight from the chosen row, since the setText() above does not trigger
    // LookupGrupa().
    GrupaId = g.fieldByName(QStringLiteral("ID")).asInt();
}

// A missing start becomes the first day of the current year and a missing end its last day. This
// happens before saving, so the filled dates are the ones stored.
void TfrmDialogObrotow::Zatwierdz()
{
    if (!detDataStart->value().isValid()) detDataStart->setValue(CurrentRok.PoczRoku.date());
    if (!detDataEnd->value().isValid()) detDataEnd->setValue(CurrentRok.KoniecRoku.date());
    // restore() switched the store off so that a cancelled dialog saves nothing; it is switched on
    // again just before the save. Without a settings file name the save is skipped and the dialog
    // still closes with mrOk.
    apsFltObroty->setActive(true);
    if (!apsFltObroty->iniFileName().isEmpty()) apsFltObroty->SaveProperties();
    setModalResult(mrOk);
}

// Copies the present state of the widgets without checking it. The dates are sure to be filled
// only after Zatwierdz(); a missing firm gives number 0.
TZestSaldArgs TfrmDialogObrotow::Args() const
{
    TZestSaldArgs a;
    a.FirmNumber = ZoFirm ? ZoFirm->Numer : 0;
    a.PrintKind = 2;
    a.Show = true;
    a.TableName = QStringLiteral("ZESTSALD");
    a.DateFrom = detDataStart->value();
    a.DateTo = detDataEnd->value();
    a.AccountFrom = cetNumerStart->text();
    a.AccountTo = cetNumerEnd->text();
    a.AccountMask = edtMaska->text();
    a.Currency = cetWaluta->text();
    a.KartotekaText = cetKartoteka->text();
    a.KartotekaPozNazwa = lblNazwaPoz->text();
    a.GrupaText = cetGrupa->text();
    a.GrupaId = GrupaId;
    a.KartotekaKind = cxedKart->value();
    a.KartotekaPozNumer = cxedKartPozNr->value();
    a.KartotekaPozId = cxedKartPozId->value();
    a.Level = edtPoziom->value();
    // The index is the position in the list filled by the constructor, 0 for "wszystkie" to 4 for
    // "pozabilansowe". A combo box with no selection reports -1, which would turn into 255 in a
    // uint8_t; qMax makes it 0, thus no limit by kind.
    a.KindFilter = uint8_t(qMax(0, cbxRodzaj->currentIndex()));
    a.SyntheticOnly = cbxSynt->isChecked();
    a.NonZeroBalanceOnly = cbxSalda->isChecked();
    a.NonZeroTurnoverOnly = cbxObroty->isChecked();
    a.PostedOnly = cbxZaks->isChecked();
    a.BalancesOnly = cbxTylkoSalda->isChecked();
    a.MarkerMask = markerMode_ ? cxlcbZnacznik->currentText() : QString();
    return a;
}

// Deals with the marker list and the Delete key first and leaves the remaining keys to
// HandleDialogKeys(). A key used up here is set to 0.
void TfrmDialogObrotow::keyDown(int& key, Qt::KeyboardModifiers modifiers)
{
    QWidget* focused = focusWidget();
    // The marker list keeps its keys, except the plain arrows that move between fields.
    if (markerMode_ && focused && (focused == cxlcbZnacznik || focused->parentWidget() == cxlcbZnacznik) &&
        !((key == Qt::Key_Up || key == Qt::Key_Down) && modifiers == Qt::NoModifier))
        return;
    // The edit is read-only, so Delete has no effect of its own there; here it removes the whole
    // card entry with its hidden numbers.
    if (key == Qt::Key_Delete && focused == cetKartoteka) {
        ClearKartoteka();
        key = 0;
        return;
    }
    // Delete empties the whole code rather than one character. GrupaId is reset by hand because
    // clear() does not emit textEdited.
    if (key == Qt::Key_Delete && focused == cetGrupa) {
        cetGrupa->clear();
        GrupaId = -1;
        key = 0;
        return;
    }
    HandleDialogKeys(this, key, modifiers, leftControl_);
}
