/*
 * Edits one record of R00027QZ, a document symbol with its numbering rules, and renumbers existing
 * documents when those rules change. The constructor binds most controls to table_; the radio
 * buttons and the document-kind list are unbound, so FormShow fills them and FormCloseQuery copies
 * them back. FormShow also sets defaults, locks what may not change and remembers the old mask,
 * collective flag and numbering period. On "&Zapisz", FormCloseQuery validates in numbered steps,
 * compares with those old values and chooses a plain save or one of two renumbering routes. Each
 * route that stores the record does so through Save, and a false result keeps the window open.
 */
#include "documents/windows/edSymbole.h"

#include "app/DMServer.h"
#include "app/DataSetUtils.h"
#include "app/GlobalRoutines.h"
#include "app/IdCounters.h"
#include "app/ParamCatalogue.h"
#include "app/RecordLocks.h"
#include "app/SessionState.h"
#include "app/windows/ZomuQZ.h"
#include "documents/DokumentNumeracja.h"
#include "documents/windows/dlgMaski.h"
#include "platform/db/Counters.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DataSourceComponent.h"
#include "services/MessageBoxes.h"
#include "services/ModalResult.h"
#include "ui/DialogKeys.h"
#include "ui/ProgressBox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The flag columns hold these letters rather than a boolean. kN also serves in NUMERNARAST, where
// it is the counterpart of "M" (monthly) and means cumulative numbering.
const QString kT = QStringLiteral("T");
const QString kN = QStringLiteral("N");

// The text ends with an empty line because the caller appends its own question to it.
QString renumberWarning()
{
    return QStringLiteral("UWAGA!\r\nPrzenumerowanie dokumentów jest nieodwracalne! W przypadku odpowiedzi "
                          "twierdzącej we wszystkich "
                          "niezaksięgowanych dokumentach numery zostaną zastąpione przez nowe wartości, "
                          "wygenerowane automatycznie "
                          "na podstawie maski zdefiniowanej dla danego symbolu. Dokumenty zostaną "
                          "uporządkowane chronologicznie "
                          "według daty ujęcia w księgach.\r\n\r\n");
}

widgets::DBEdit* boundEdit(QWidget* parent, widgets::DataSourceComponent* source, const char* name,
                           const char* field)
{
    auto* e = new widgets::DBEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setDataSource(source);
    e->setDataField(QLatin1String(field));
    return e;
}

// The checked state is stored as "T" and the unchecked one as "N", which is what the comparisons
// with kT elsewhere rely on.
widgets::DBCheck* boundCheck(QWidget* parent, widgets::DataSourceComponent* source, const char* name,
                             const char* field)
{
    auto* c = new widgets::DBCheck(parent);
    c->setObjectName(QLatin1String(name));
    c->setDataSource(source);
    c->setDataField(QLatin1String(field));
    c->setValueChecked(kT);
    c->setValueUnchecked(kN);
    return c;
}

// The progress window of renumbering, fed by the renumbering's progress.
struct RenumberProgress
{
    TProgressBox box;
    RenumberProgress()
    {
        box.Caption = QStringLiteral("Przenumerowanie dokumentów");
        box.Info = QStringLiteral("Proszę czekać...");
    }
    // Closing in the destructor takes the window away on an exception too: unwinding runs this
    // before the catch block shows its message.
    ~RenumberProgress() { box.Close(); }
    std::function<void(int, int)> callback()
    {
        // The lambda keeps a pointer to this object, so the object must outlive the renumbering
        // call that uses it. The window first appears with the first progress report, so a run
        // that reports nothing shows nothing.
        return [this](int max, int done) {
            box.Max = max;
            box.Done = done;
            box.Show();
        };
    }
};

} // namespace

// Builds the controls and connects them, but does not open table_. FormShow reads its fields and
// its state, so the table must be open, on the wanted record or in Insert, before the window is
// shown.
TfrmEditSymbole::TfrmEditSymbole(QWidget* parent)
    : widgets::Form(parent), table_(std::make_unique<db::Table>())
{
    setObjectName(QStringLiteral("frmEditSymbole"));
    setWindowTitle(QStringLiteral("Symbol dokumentów"));
    table_->setDatabaseName(QStringLiteral("dbFirmRok"));
    table_->setTableName(QStringLiteral("R00027QZ"));
    dseData = new widgets::DataSourceComponent(this, QStringLiteral("dseData"), table_.get());

    chkWszystkie = boundCheck(this, dseData, "chkWszystkie", "WSZYSTKIE");
    lblSymbol = new QLabel(QStringLiteral("Symbol :"), this);
    lblSymbol->setObjectName(QStringLiteral("lblSymbol"));
    edtSymbol = boundEdit(this, dseData, "edtSymbol", "SYMBOL");
    edtSymbol->setMaxLength(3);
    edtNazwa = boundEdit(this, dseData, "edtNazwa", "NAZWA");
    edtNumerStartowy = boundEdit(this, dseData, "edtNumerStartowy", "NUMERSTARTOWY");
    edtMaska = boundEdit(this, dseData, "edtMaska", "MASKADOKUMENTU");
    btnMaska = new QToolButton(this);
    btnMaska->setObjectName(QStringLiteral("btnMaska"));
    btnMaska->setText(QStringLiteral("..."));
    rgNumeracja = new QGroupBox(QStringLiteral("Numeracja"), this);
    rgNumeracja->setObjectName(QStringLiteral("rgNumeracja"));
    rbRecznaMiesieczna = new QRadioButton(QStringLiteral("Ręczna - miesięczna"), rgNumeracja);
    rbRecznaNarastajaca = new QRadioButton(QStringLiteral("Ręczna - narastająca"), rgNumeracja);
    rbAutoMiesieczna = new QRadioButton(QStringLiteral("Automatyczna - miesięczna"), rgNumeracja);
    rbAutoNarastajaca = new QRadioButton(QStringLiteral("Automatyczna - narastająca"), rgNumeracja);
    rbRecznaMiesieczna->setObjectName(QStringLiteral("rbRecznaMiesieczna"));
    rbRecznaNarastajaca->setObjectName(QStringLiteral("rbRecznaNarastajaca"));
    rbAutoMiesieczna->setObjectName(QStringLiteral("rbAutoMiesieczna"));
    rbAutoNarastajaca->setObjectName(QStringLiteral("rbAutoNarastajaca"));
    auto* rg = new QVBoxLayout(rgNumeracja);
    for (QRadioButton* rb : {rbRecznaMiesieczna, rbRecznaNarastajaca, rbAutoMiesieczna, rbAutoNarastajaca})
        rg->addWidget(rb);
    lblZbiorczy = new QLabel(QStringLiteral("Zbiorczy :"), this);
    chkZbiorczy = boundCheck(this, dseData, "chkZbiorczy", "ZBIORCZE");
    lblSklejRozr = new QLabel(QStringLiteral("Łącz rozrachunki :"), this);
    chkSklejRozr = boundCheck(this, dseData, "chkSklejRozr", "SKLEJ_ROZR");
    cbxRodzajDowodu = new QComboBox(this);
    cbxRodzajDowodu->setObjectName(QStringLiteral("cbxRodzajDowodu"));
    // Each entry carries its stored value as item data. RODZAJ_DOWODU holds that value and not the
    // list position, so the order of the entries can change without touching stored records; only
    // the last entry has a special role, as the default.
    for (const TRodzajDowodu& r : RodzajeDowodow())
        cbxRodzajDowodu->addItem(r.Tekst, r.Wartosc);

    auto* maska = new QHBoxLayout;
    maska->addWidget(edtMaska);
    maska->addWidget(btnMaska);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Wszystkie :"), chkWszystkie);
    form->addRow(lblSymbol, edtSymbol);
    form->addRow(QStringLiteral("Nazwa :"), edtNazwa);
    form->addRow(QStringLiteral("Numer startowy :"), edtNumerStartowy);
    form->addRow(QStringLiteral("Maska numeracji :"), maska);
    form->addRow(rgNumeracja);
    form->addRow(lblZbiorczy, chkZbiorczy);
    form->addRow(lblSklejRozr, chkSklejRozr);
    form->addRow(QStringLiteral("Rodzaj dowodu :"), cbxRodzajDowodu);

    btnOK = addButton(QStringLiteral("&Zapisz"), QStringLiteral("btnOK"));
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    // FormCloseQuery reads these results to tell saving from giving up; a result other than mrOk
    // discards the edits.
    setButtonModalResult(btnOK, mrOk);
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);
    auto* main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addLayout(buttonRow({btnOK, btnAnuluj}));

    // The signal also fires when the bound value is loaded into the box, not just on a click.
    // WszystkieChanged uses loading_ to tell the two apart.
    QObject::connect(chkWszystkie, &QCheckBox::toggled, this, [this] { WszystkieChanged(); });
    QObject::connect(btnMaska, &QToolButton::clicked, this, [this] {
        db::Table& t = *table_;
        // A field can be written only in an editing state, so a record that is merely being
        // browsed is switched to edit first. A record being inserted is left in its state.
        if (t.state() == db::Dataset::State::Browse) t.edit();
        db::Field& f = t.fieldByName(QStringLiteral("MASKADOKUMENTU"));
        f.setAsString(EditMaska(f.asString(), 20));
    });

    setKeyPreview(true);
    // The remembered control must last from one key press to the next, so it lives behind a shared
    // pointer that copies of the handler have in common. QPointer turns null if that control is
    // destroyed.
    auto left = std::make_shared<QPointer<QWidget>>();
    onKeyDown = [this, left](int& key, Qt::KeyboardModifiers shift) {
        HandleDialogKeys(this, key, shift, *left);
    };
    onShow = [this] { FormShow(); };
    onCloseQuery = [this] { return FormCloseQuery(); };
}

TfrmEditSymbole::~TfrmEditSymbole() = default;

// Reads the year's parameter anew at each call. Anything but exactly "T" counts as off, including
// a value left empty.
bool TfrmEditSymbole::Uniform() const
{
    QString value;
    GetRokParam(QStringLiteral("NUM_NIEZAL"), value);
    return value == kT;
}

// flags_ is a snapshot taken from the current WSZYSTKIE and SYMBOL fields. It goes stale when
// either is edited, which is why FormCloseQuery computes it again before deciding on renumbering.
void TfrmEditSymbole::ComputeFlags()
{
    db::Table& t = *table_;
    flags_ = ComputeSymbolFlags(DM->dbFirmRok, Uniform(),
                                t.fieldByName(QStringLiteral("WSZYSTKIE")).asString() == kT,
                                t.fieldByName(QStringLiteral("SYMBOL")).asString());
}

void TfrmEditSymbole::FormShow()
{
    // While this is set, WszystkieChanged adjusts the controls but does not clear SYMBOL, so
    // filling the window cannot erase the stored symbol.
    loading_ = true;
    db::Table& t = *table_;
    const bool inserting = t.state() == db::Dataset::State::Insert;
    const bool uniform = Uniform();
    auto f = [&t](const char* name) -> db::Field& { return t.fieldByName(QLatin1String(name)); };
    if (inserting) {
        f("SKLEJ_ROZR").setAsString(kT);
        bool copied = false;
        // Under uniform numbering a new symbol starts with the rules of the WSZYSTKIE record. If
        // there is no such record, or numbering is not uniform, the defaults below apply:
        // automatic, cumulative, from 1, mask "####".
        if (uniform) {
            db::Statement st(
                DM->dbFirmRok.connection(),
                QStringLiteral("SELECT NUMERAUTO, NUMERNARAST, NUMERSTARTOWY, MASKADOKUMENTU FROM "
                               "R00027QZ WHERE WSZYSTKIE = 'T' LIMIT 1"));
            if (st.step()) {
                f("NUMERAUTO").setAsString(st.text(0));
                f("NUMERNARAST").setAsString(st.text(1));
                f("NUMERSTARTOWY").setValue(st.value(2));
                f("MASKADOKUMENTU").setAsString(st.text(3));
                copied = true;
            }
        }
        if (!copied) {
            f("NUMERAUTO").setAsString(QStringLiteral("A"));
            f("NUMERNARAST").setAsString(kN);
            f("NUMERSTARTOWY").setAsInt(1);
            f("MASKADOKUMENTU").setAsString(QStringLiteral("####"));
        }
        f("WSZYSTKIE").setAsString(kN);
        f("ZBIORCZE").setAsString(kN);
        cbxRodzajDowodu->setCurrentIndex(cbxRodzajDowodu->count() - 1); // "IN - Inny"
        f("RODZAJ_DOWODU").setAsInt(cbxRodzajDowodu->currentData().toInt());
    } else {
        // findData gives -1 for a value not in the list, and the last entry is then selected.
        // FormCloseQuery writes back whatever is selected, so saving such a record replaces its
        // unknown value.
        const int index = cbxRodzajDowodu->findData(f("RODZAJ_DOWODU").asInt());
        cbxRodzajDowodu->setCurrentIndex(index < 0 ? cbxRodzajDowodu->count() - 1 : index);
    }
    ComputeFlags();

    // Two letters select one of four buttons: "R" means manual and anything else automatic; "M"
    // means monthly and anything else cumulative. The default pair "A" and "N" therefore checks
    // "Automatyczna - narastająca".
    const bool manual = f("NUMERAUTO").asString() == QStringLiteral("R");
    const bool monthly = f("NUMERNARAST").asString() == QStringLiteral("M");
    (manual ? (monthly ? rbRecznaMiesieczna : rbRecznaNarastajaca)
            : (monthly ? rbAutoMiesieczna : rbAutoNarastajaca))
        ->setChecked(true);

    const int id = f("ID").asInt();
    const bool allRecord = f("WSZYSTKIE").asString() == kT;
    chkWszystkie->setEnabled(!(OtherAllDocumentsRecord(DM->dbFirmRok, id) || (uniform && allRecord)));
    // Under uniform numbering only the WSZYSTKIE record may change the rules. With uniform on and
    // WSZYSTKIE "N", the start number, the numbering choice and the mask are all locked; with
    // WSZYSTKIE "T" and posted documents, only the mask is.
    const bool rulesElsewhere = uniform && !allRecord;
    edtNumerStartowy->setEnabled(!rulesElsewhere);
    rgNumeracja->setEnabled(!rulesElsewhere);
    const bool posted = HasPostedDocuments(DM->dbFirmRok, f("SYMBOL").asString(), allRecord);
    edtMaska->setEnabled(!rulesElsewhere && !posted);
    btnMaska->setEnabled(edtMaska->isEnabled());

    // These are taken after the defaults were filled in, so for a new record they hold the
    // defaults, not empty values. FormCloseQuery compares against them to find out whether
    // documents need new numbers.
    oldMaska_ = f("MASKADOKUMENTU").asString();
    oldZbiorcze_ = f("ZBIORCZE").asString();
    oldNarast_ = f("NUMERNARAST").asString();
    // Called directly because toggled is not emitted when the box already has the right state. The
    // enabling of edtSymbol below must come after it, since this call sets edtSymbol from the
    // check box alone.
    WszystkieChanged();
    if (!inserting) {
        edtSymbol->setEnabled(!flags_.InUse && !flags_.AllRecord);
        edtNazwa->setFocus();
    }
    loading_ = false;
}

// A record for all documents has no symbol of its own, so checking the box empties SYMBOL and
// disables the controls that concern a single symbol. Unchecking enables them again but does not
// bring the former symbol back.
void TfrmEditSymbole::WszystkieChanged()
{
    db::Table& t = *table_;
    const bool all = chkWszystkie->isChecked();
    if (all && !loading_ && t.state() != db::Dataset::State::Browse)
        t.fieldByName(QStringLiteral("SYMBOL")).setAsString(QString());
    for (QWidget* w : {static_cast<QWidget*>(edtSymbol), static_cast<QWidget*>(lblSymbol),
                       static_cast<QWidget*>(lblSklejRozr), static_cast<QWidget*>(chkSklejRozr),
                       static_cast<QWidget*>(lblZbiorczy), static_cast<QWidget*>(chkZbiorczy)})
        w->setEnabled(!all);
}

// Stores the record in one transaction and returns true only after the commit. Only a taken symbol
// is handled here; other database errors from the transaction pass on to the caller.
bool TfrmEditSymbole::Save()
{
    db::Table& t = *table_;
    QString refused;
    bool saved = false;
    {
        // The symbol asked again where no other workstation can come in between.
        db::Transaction tx(DM->dbFirmRok);
        const db::Field& symbol = t.fieldByName(QStringLiteral("SYMBOL"));
        // An unchanged symbol is not claimed.
        if (!db::Dataset::sameStored(symbol.value(), symbol.oldValue())) {
            db::UniqueValue claim;
            claim.table = QStringLiteral("R00027QZ");
            claim.field = QStringLiteral("SYMBOL");
            claim.value = symbol.value();
            claim.key = t.fieldByName(QStringLiteral("ID")).value();
            claim.refusal = QStringLiteral("Pole \"SYMBOL\" musi być unikalne.");
            try {
                (void)db::claimUnique(DM->dbFirmRok, claim);
            } catch (const db::ValueTaken& taken) {
                refused = taken.message();
            }
        }
        if (refused.isEmpty()) {
            // Without the commit the transaction ends with its block, so a refused or failed save
            // stores nothing.
            saved = SaveCachedUpdates({&t}, true, false);
            if (saved) tx.commit();
        }
    }
    // The message waits until the block above has ended, so no transaction stays open while the
    // user reads it.
    if (!refused.isEmpty()) {
        ShowInformation(refused);
        if (edtSymbol->isEnabled()) edtSymbol->setFocus();
        return false;
    }
    if (!saved) return false;
    // The record is already committed here. An error while refreshing the list is swallowed, as
    // reporting it would make a successful save look like a failed one.
    try {
        if (DM->tblFirmRokSymbole.isActive()) DM->tblFirmRokSymbole.refresh();
    } catch (const db::Error&) {
    }
    return true;
}

// Used when numbering switches between monthly and cumulative. Answering no returns false, so
// nothing is saved and the window stays open, unlike a refused mask change, which still saves the
// record.
bool TfrmEditSymbole::RenumberDokumentyNarast()
{
    if (AskWarningYesNo(renumberWarning() + QStringLiteral("Czy przenumerować ?")) != mrYes) return false;
    db::Table& t = *table_;
    const bool allRecord = t.fieldByName(QStringLiteral("WSZYSTKIE")).asString() == kT;
    // The all-documents record renumbers only under uniform numbering; otherwise
    // there is nothing to renumber and the record is simply saved.
    if (allRecord && !flags_.Uniform) return Save();
    bool saved = false;
    RenumberProgress progress;
    // An empty symbol stands for all documents. The save runs as a callback inside the
    // renumbering, which gets its result; saved keeps a copy and stays false if the callback is
    // never reached, so the window then remains open.
    RenumberDocumentsLocked(
        allRecord ? QString() : t.fieldByName(QStringLiteral("SYMBOL")).asString(), false,
        QStringLiteral("Inny użytkownik dokonuje zapisu dokumentu.\r\nSpróbuj ponownie za chwilę."),
        progress.callback(), [this, &saved] { return saved = Save(); });
    return saved;
}

// Used when only the mask changed. Without the numbering lock the record is still saved, but the
// documents keep their numbers. The result tells whether the record was saved, not whether the
// numbers were rewritten: an error in the rewriting is shown and the result stays true.
bool TfrmEditSymbole::RenumberDokumenty(const std::function<bool()>& SaveRecord)
{
    db::Table& t = *table_;
    const bool allRecord = t.fieldByName(QStringLiteral("WSZYSTKIE")).asString() == kT;
    // The symbol and mask are copied before SaveRecord runs, so the rewriting does not depend on
    // the state of table_ after the save.
    const QString symbol = t.fieldByName(QStringLiteral("SYMBOL")).asString();
    const QString maska = t.fieldByName(QStringLiteral("MASKADOKUMENTU")).asString();
    QString holder;
    bool locked = false;
    try {
        locked = LockDokument(kLockNumeracja, holder);
    } catch (const db::Error& e) {
        ShowError(e.message());
    }
    if (!locked) {
        ShowInformation(QStringLiteral("Nie można przenumerować dokumentów gdyż inny użytkownik zapisuje "
                                       "dokument.\r\nSpróbuj ponownie za chwilę."));
        return SaveRecord();
    }
    bool saved = false;
    try {
        // The record first, so that the numbers never follow a mask that was not stored.
        saved = SaveRecord();
        if (saved) {
            RenumberProgress progress;
            RewriteDocumentNumbers(DM->dbFirmRok, symbol, allRecord, maska, progress.callback());
        }
    } catch (const db::Error& e) {
        ShowError(e.message());
    }
    // Reached after success and after a database error alike, so the lock is not left behind in
    // either case. A failure to release it does not change the result of the save.
    try {
        ReleaseLock(kLockNumeracja);
    } catch (const db::Error&) {
    }
    return saved;
}

// Decides whether the window may close. The steps depend on their order: the unbound controls are
// copied into the fields first, the checks then read those fields, and the record is posted only
// when they have all passed.
bool TfrmEditSymbole::FormCloseQuery()
{
    db::Table& t = *table_;
    // Giving up passes false where Save passes true.
    if (modalResult() != mrOk) return SaveCachedUpdates({&t}, false, false);
    auto f = [&t](const char* name) -> db::Field& { return t.fieldByName(QLatin1String(name)); };
    // Returns false so that a check can refuse and leave in one statement. Focus moves only to an
    // enabled control, and nullptr is accepted where there is none to point at.
    auto refuse = [](const QString& text, QWidget* focus) {
        ShowInformation(text);
        if (focus && focus->isEnabled()) focus->setFocus();
        return false;
    };
    try {
        // 1. flags again, the record in edit mode
        if (t.state() == db::Dataset::State::Browse) t.edit();
        f("RODZAJ_DOWODU")
            .setAsInt(cbxRodzajDowodu->currentIndex() < 0 ? 0 : cbxRodzajDowodu->currentData().toInt());
        // Capitals are set before the flags and the uniqueness check, so both see the symbol as it
        // will be stored: "fv" is checked as "FV".
        if (f("WSZYSTKIE").asString() != kT) f("SYMBOL").setAsString(f("SYMBOL").asString().toUpper());
        ComputeFlags();
        // 2. numbering choice
        if (rbRecznaMiesieczna->isChecked() || rbRecznaNarastajaca->isChecked())
            f("NUMERAUTO").setAsString(QStringLiteral("R"));
        else if (rbAutoMiesieczna->isChecked() || rbAutoNarastajaca->isChecked())
            f("NUMERAUTO").setAsString(QStringLiteral("A"));
        else
            return refuse(QStringLiteral("Trzeba wybrać rodzaj numeracji."), rgNumeracja);
        // The condition covers both monthly buttons, as || binds tighter than the conditional
        // operator. The mask check and the comparison with oldNarast_ read this field, so it must
        // be set before them.
        f("NUMERNARAST")
            .setAsString(
                rbRecznaMiesieczna->isChecked() || rbAutoMiesieczna->isChecked() ? QStringLiteral("M") : kN);
        const bool allRecord = f("WSZYSTKIE").asString() == kT;
        const QString symbol = f("SYMBOL").asString();
        // Zero stands for a record without an id yet. A real one is drawn only after the checks
        // above have passed, so an attempt they refuse uses up no number.
        const int id = f("ID").isNull() ? 0 : f("ID").asInt();
        // 3.-4. symbol
        if (symbol.isEmpty() && !allRecord)
            return refuse(
                QStringLiteral("Pole \"SYMBOL\" musi być wypełnione lub opcja \"Wszystkie\" zaznaczona."),
                edtSymbol);
        // This early check puts the user back in the field. It does not replace the claim in Save,
        // because another workstation could take the symbol between the two.
        if (!symbol.isEmpty() && SymbolTaken(DM->dbFirmRok, symbol, id))
            return refuse(QStringLiteral("Pole \"SYMBOL\" musi być unikalne."), edtSymbol);
        // 5.-8. start number and mask
        if (f("NUMERSTARTOWY").isNull())
            return refuse(QStringLiteral("Pole \"NUMER STARTOWY\" musi być wypełnione."), edtNumerStartowy);
        const bool monthly = f("NUMERNARAST").asString() == QStringLiteral("M");
        const QString maskMessage = CheckMaska(f("MASKADOKUMENTU").asString(), monthly);
        if (!maskMessage.isEmpty()) return refuse(maskMessage, edtMaska);
        // 9. a collective symbol stays collective while documents share numbers
        if (oldZbiorcze_ == kT && f("ZBIORCZE").asString() != kT && HasSharedNumbers(DM->dbFirmRok, symbol))
            return refuse(QStringLiteral(
                              "Ten symbol musi być zbiorczy.\r\nIstnieją dokumenty zbiorcze z tym symbolem."),
                          chkZbiorczy);
        // 10. a new record's id
        if (id == 0) f("ID").setAsInt(NextStoredNumber(DM->dbFirmRok, 22));
        // 11.-13.
        const bool narastChanged = f("NUMERNARAST").asString() != oldNarast_;
        // For example, a record opened with "N" and now set to a monthly button holds "M", which
        // counts as a change and is tested against the start of the accounting year.
        if (narastChanged &&
            NarastChangeRefused(DM->dbFirmRok, symbol, allRecord, CurrentRok.PoczRoku.date()))
            return refuse(
                QStringLiteral("Nie można zmienić sposobu numeracji miesięcznie / narastająco, gdyż są już "
                               "zaksięgowane dokumenty w drugin miesiącu roku obrachunkowego."),
                nullptr);
        // Posting leaves the record in Browse. If a later step is refused and "&Zapisz" is pressed
        // again, step 1 has to put it back into edit mode.
        if (t.state() != db::Dataset::State::Browse) t.post();
        bool saved = false;
        // A changed period takes precedence, so changing the period and the mask together leads to
        // a single renumbering. When the symbol is not in use, there are no numbers to adapt and
        // the plain save at the end applies.
        if (narastChanged && flags_.InUse) {
            saved = RenumberDokumentyNarast();
            if (!saved) return false;
        } else if (!narastChanged && f("MASKADOKUMENTU").asString() != oldMaska_ && flags_.InUse) {
            const QString question =
                QStringLiteral(
                    "Zmiana maski numeracji spowoduje zaktualizowanie numeru we wszystkich dokumentach") +
                (allRecord ? QStringLiteral(".")
                           : QStringLiteral(" oznaczonych symbolem \"%1\".").arg(symbol)) +
                QStringLiteral("\r\nCzy kontynuować?");
            // Declining here refuses only the rewriting: the new mask is saved and existing
            // documents keep the numbers they have.
            if (AskYesNo(question) == mrYes)
                saved = RenumberDokumenty([this] { return Save(); });
            else
                saved = Save();
        } else {
            saved = Save();
        }
        // 14.
        if (!saved) return false;
        // Renumbering may have changed the numbers shown in an open document list, so it is read
        // again before the window closes.
        if (DM->tblDokumenty.isActive()) DM->tblDokumenty.refresh();
        return true;
    } catch (const IdCounterFailure& failure) {
        EndOnIdCounterFailure(failure);
        return false;
    } catch (const db::Error& e) {
        ShowError(e.message());
        return false;
    }
}
