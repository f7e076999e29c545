// The dictionary entry editor; see edKartoteka.h.
#include "accounts/windows/edKartoteka.h"

#include "accounts/windows/brKartoteka.h"
#include "app/DMServer.h"
#include "app/DataSetUtils.h"
#include "app/ErrorInfo.h"
#include "app/GlobalRoutines.h"
#include "app/windows/ButtonGlyphs.h"
#include "platform/db/Counters.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DataSourceComponent.h"
#include "services/MessageBoxes.h"
#include "ui/DialogKeys.h"

#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

// Lets the user edit one row of a dictionary table in a modal window and decides, as the window
// closes, whether that row is written. The constructor binds tblEdit to the controls through
// dseEdit and installs the close query; a derived editor adds its fields with AddEdit, its checks
// in ValidateData and its unique fields with AddUnique. On a confirmed close the typed text goes
// into the row first, ValidateData then reads it, and Recheck runs last, inside the write
// transaction. GlobalEditCloseQuery does this for tables keyed by the highest ID plus one,
// KartotekaEditCloseQuery for those with a counter.
TfrmEditKartoteka::TfrmEditKartoteka(const QString& caption, const QString& tableName,
                                     const QString& database, const QString& session, QWidget* parent)
    : widgets::Form(parent)
{
    setWindowTitle(caption);
    setKeyPreview(true);
    tblEdit.setName(QStringLiteral("tblEdit"));
    tblEdit.setDatabaseName(database);
    tblEdit.setSessionName(session);
    tblEdit.setTableName(tableName);
    dseEdit = new widgets::DataSourceComponent(this, QStringLiteral("dseEdit"), &tblEdit);

    pnlPola = new QFormLayout;
    btnOK = addButton(QStringLiteral("&Zapisz"), QStringLiteral("btnOK"));
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    SetButtonGlyphs({btnOK, btnAnuluj}, {bgOK, bgCancel});
    // The button takes the focus first, so that the field being typed in stores its text.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        btnOK->setFocus();
        setModalResult(mrOk);
    });
    setButtonModalResult(btnAnuluj, mrCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(pnlPola);
    layout->addStretch();
    layout->addLayout(buttonRow({btnOK, btnAnuluj}));

    onKeyDown = [this](int& key, Qt::KeyboardModifiers shift) {
        HandleDialogKeys(this, key, shift, leftControl_);
    };
    onCloseQuery = [this] {
        if (Mode() == 2) return true; // a view saves nothing
        // Both calls are virtual and happen at closing time, so a derived editor's override is
        // reached although the handler is installed in the base constructor.
        const auto checks = [this] { return ValidateData(); };
        const auto recheck = [this] { return Recheck(); };
        // Cleared on each attempt: otherwise the field of an earlier refusal would take the focus
        // when this attempt fails for another reason.
        refusedControl_ = nullptr;
        const bool closed =
            GlobalKey ? GlobalEditCloseQuery(*this, tblEdit, checks, recheck)
                      : KartotekaEditCloseQuery(*this, tblEdit, CounterKey, Kind, NameField, checks, recheck);
        if (!closed && refusedControl_ && refusedControl_->isEnabled()) refusedControl_->setFocus();
        return closed;
    };
}

TfrmEditKartoteka::~TfrmEditKartoteka() = default;

// The mode is kept in the form's "tag" property. Without a tag the empty variant reads as 0, which
// is an edit.
int TfrmEditKartoteka::Mode() const
{
    return property("tag").toInt();
}

widgets::DBEdit* TfrmEditKartoteka::AddEdit(const QString& caption, const QString& field, const QString& name)
{
    auto* edit = new widgets::DBEdit(this);
    edit->setObjectName(name);
    edit->setDataSource(dseEdit);
    edit->setDataField(field);
    pnlPola->addRow(caption, edit);
    return edit;
}

// Recheck claims the entries in the order in which they were added and stops at the first refusal.
void TfrmEditKartoteka::AddUnique(const QString& field, const QString& refusal, QWidget* control,
                                  bool ignoreCase)
{
    UniqueField u;
    u.Field = field;
    u.Refusal = refusal;
    u.Control = control;
    u.IgnoreCase = ignoreCase;
    UniqueFields.append(u);
}

// The field has to be registered with AddUnique beforehand. For an unregistered field the value is
// set, but nothing remembers it as a proposal.
void TfrmEditKartoteka::ProposeUnique(db::Dataset& row, const QString& field, const QVariant& value)
{
    row.fieldByName(field).setValue(value);
    for (UniqueField& u : UniqueFields) {
        if (u.Field == field) u.Proposed = value;
    }
}

// Claims the unique fields one after another. The first taken value ends the loop: its message is
// returned and its control is left in refusedControl_ for the close query to focus. An empty
// result lets the save go on.
QString TfrmEditKartoteka::Recheck()
{
    db::Database* database = tblEdit.database();
    if (!database) return {};
    const db::Field& id = tblEdit.fieldByName(QStringLiteral("ID"));
    const bool isNew = id.isNull() || id.asInt() == 0;
    for (const UniqueField& u : UniqueFields) {
        db::Field& f = tblEdit.fieldByName(u.Field);
        const QVariant value = f.value();
        // An unchanged value is left alone, even where stored rows already share it.
        if (!isNew && db::Dataset::sameStored(value, f.oldValue())) continue;
        db::UniqueValue claim;
        claim.table = tblEdit.tableName();
        claim.field = u.Field;
        claim.value = value;
        claim.key = isNew ? QVariant() : QVariant(id.asInt());
        // Counts as a proposal only while the value is still the proposed one. With 15 proposed
        // and 20 typed over it, the claim is for a typed value, so a taken 20 is refused and not
        // moved to the next free number.
        claim.proposed = isNew && u.Proposed.isValid() && value.toString() == u.Proposed.toString();
        claim.ignoreCase = u.IgnoreCase;
        // QString::arg warns when the text has no place marker, so a refusal without "%1" is used
        // as it stands.
        claim.refusal = u.Refusal.contains(QLatin1String("%1")) ? u.Refusal.arg(value.toString()) : u.Refusal;
        try {
            const QVariant claimed = db::claimUnique(*database, claim);
            // The claim may come back with a different value than the one asked for; the row has
            // to carry that one before it is written.
            if (claimed.toString() != value.toString()) {
                if (tblEdit.state() == db::Dataset::State::Browse) tblEdit.edit();
                f.setValue(claimed);
            }
        } catch (const db::ValueTaken& taken) {
            refusedControl_ = u.Control;
            return taken.message();
        }
    }
    return {};
}

// The constant false lets a check end with "return Refuse(...)".
bool TfrmEditKartoteka::Refuse(const QString& text, QWidget* control)
{
    ShowInformation(text);
    if (control && control->isEnabled() && control->focusPolicy() != Qt::NoFocus) control->setFocus();
    return false;
}

// Call it once the close query to be wrapped is in place: the current handler is captured in save,
// and assigning onCloseQuery afterwards would drop the renaming.
void TfrmEditKartoteka::RenameKontaOnSave(int kind, std::function<QString()> accountName)
{
    onCloseQuery = [this, kind, accountName, save = onCloseQuery] {
        int id = 0;
        QString nazwa;
        if (modalResult() == mrOk && Mode() != 2 && tblEdit.isActive()) {
            // accountName reads the row, so the typed text must be there first. On a cancel, in a
            // view or with a closed table id stays 0, and the renaming below is skipped.
            StoreTypedValues(*this);
            id = tblEdit.fieldByName(QStringLiteral("ID")).asInt();
            nazwa = accountName();
        }
        if (!save()) return false;
        if (id != 0 && DM) UpdateKontoNazwy(DM->dbFirmRok, nazwa, kind, id);
        return true;
    };
}

namespace {

// Tells whether w is a bound control over T, so that the caller's chain stops at the first type
// that fits.
template <class T> bool storeIf(QWidget* w)
{
    auto* c = dynamic_cast<widgets::BoundControl<T>*>(w);
    if (c) c->dataLink().updateRecord();
    return c != nullptr;
}

// What the bound controls hold but have not written yet goes into the row. The
// bound controls carry no meta-object of their own, so findChildren would take
// every QLineEdit for one, the inner line edit of a date edit too.
void storeTyped(QWidget& editor)
{
    for (QWidget* w : editor.findChildren<QWidget*>()) {
        (void)(storeIf<QLineEdit>(w) || storeIf<QCheckBox>(w) || storeIf<QComboBox>(w) ||
               storeIf<widgets::DateEdit>(w) || storeIf<QPlainTextEdit>(w));
    }
}

bool isChanged(db::Dataset& table)
{
    return table.isModified() || table.updatesPending();
}

} // namespace

void StoreTypedValues(QWidget& editor)
{
    storeTyped(editor);
}

bool GlobalEditCloseQuery(widgets::Form& editor, db::Dataset& table, const std::function<bool()>& checks,
                          const std::function<QString()>& recheck)
{
    if (!table.isActive()) return true;
    storeTyped(editor);
    // The typed text was stored just above, so a change still sitting in a control also counts
    // when the user cancels.
    if (editor.modalResult() != mrOk) return SaveCachedUpdates({&table}, false, isChanged(table));
    if (checks && !checks()) return false;
    // The new key needs a table name and a database, which a plain Dataset does not offer; without
    // them the save ends here, before a transaction is opened.
    auto* sql = dynamic_cast<db::Table*>(&table);
    db::Database* database = sql ? sql->database() : nullptr;
    if (!database) throw db::Error(QStringLiteral("Zbiór bez bazy danych"));
    db::Field& id = table.fieldByName(QStringLiteral("ID"));
    const bool newKey = id.isNull() || id.asInt() == 0;
    QString refused;
    bool saved = false;
    try {
        // Only commit keeps the changes. A refusal or a failed save leaves the block without it,
        // and an exception does too.
        db::Transaction tx(*database);
        // Has to come before the new ID is set: TfrmEditKartoteka::Recheck takes a null or zero ID
        // as the sign of a new row.
        if (recheck) refused = recheck();
        if (refused.isEmpty()) {
            if (newKey) {
                if (table.state() == db::Dataset::State::Browse) table.edit();
                id.setAsInt(int(database->maxPlusOne(sql->tableName(), QStringLiteral("ID"))));
            }
            saved = SaveCachedUpdates({&table}, true, false);
            if (saved) tx.commit();
        }
    } catch (const db::Error& error) {
        // The transaction object is already destroyed when this handler runs, so the message does
        // not hold it open. Returning false keeps the window and the typed data.
        ShowErrorInfo(error, QStringLiteral("Danych nie można zapisać. Inny użytkownik zmienił dane.\n\r"
                                            "Proszę spróbować ponownie."));
        return false;
    }
    // Shown once the transaction is over: no lock is held across a message.
    if (!refused.isEmpty()) ShowInformation(refused);
    return saved;
}
