// The dictionary edit window. The edited row is locked from the moment the query
// enters edit state until it posts or cancels; the browse list's bound controls are
// kept still meanwhile and put back on the edited row afterwards.
#include "ui/edEditMain.h"

#include "platform/db/Counters.h"
#include "platform/db/Database.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/widgets/DataSourceComponent.h"
#include "services/MessageBoxes.h"
#include "ui/DBControlKeys.h"
#include "ui/DialogKeys.h"
#include "ui/ZoEditPanel.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

// EditRecord drives a whole edit: it selects the row into qryDane, puts it into edit or insert
// state, runs the window modally and cleans up through a local guard object on the way out.
// Meanwhile FormCloseQuery decides whether the window may close; confirming runs ValidateData,
// then Recheck and the post together, while leaving any other way asks first and cancels the row.
// IsUnique and ClaimUnique both read the current row from qryDane. TableName and KeyFieldName must
// be set before EditRecord, which schedules the window's deletion, so an instance serves one call.
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 25;
constexpr int kMargin = 8;

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    QFont bold = button->font();
    bold.setBold(true);
    button->setFont(bold);
    button->resize(kButtonWidth, kButtonHeight);
    return button;
}

// Table and field names cannot be bound as parameters and are joined into the SQL text, so each is
// checked here first; a bad one throws before a statement is built from it.
void checkIdentifier(const QString& name)
{
    if (!db::isSafeIdentifier(name))
        throw std::invalid_argument("unsafe identifier in an edit window: " + name.toStdString());
}

// A key as CurrentId holds it; the key fields are 32-bit, so a key beyond is the
// caller's error, not a number to wrap.
int currentIdOf(qint64 key)
{
    // For example 2147483648 throws here, where a plain cast would turn it into -2147483648 and
    // point CurrentId at another row.
    if (!std::in_range<int>(key))
        throw std::out_of_range("edit window key beyond 32 bits: " + std::to_string(key));
    return int(key);
}

} // namespace

TfrmEditMain::TfrmEditMain(QWidget* parent) : widgets::Form(parent)
{
    RegisterDataControlKeyRules();
    setObjectName(QStringLiteral("frmEditMain"));
    setWindowTitle(QStringLiteral("Edycja"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    setFont(font);
    setKeyPreview(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    epPanelMain = new TZoEditPanel(this);
    epPanelMain->setObjectName(QStringLiteral("epPanelMain"));
    layout->addWidget(epPanelMain);
    btnOK = makeButton(epPanelMain, "btnOK", QStringLiteral("&Zapisz"));
    btnAnuluj = makeButton(epPanelMain, "btnAnuluj", QStringLiteral("&Anuluj"));
    setButtonModalResult(btnOK, mrOk);
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);

    qryDane = std::make_unique<db::Query>();
    qryDane->setName(QStringLiteral("qryDane"));
    qryDane->setDatabaseName(QStringLiteral("dbFirmRok"));
    qryDane->setSessionName(QStringLiteral("ssnFirmRok"));
    // The row is edited and posted through this query, so its result must be live; qryUnique only
    // reads a count and does without.
    qryDane->setRequestLive(true);
    dseSource = new widgets::DataSourceComponent(this, QStringLiteral("dseSource"), qryDane.get());
    qryUnique = std::make_unique<db::Query>();
    qryUnique->setName(QStringLiteral("qryUnique"));
    qryUnique->setDatabaseName(QStringLiteral("dbFirmRok"));
    qryUnique->setSessionName(QStringLiteral("ssnFirmRok"));

    onCloseQuery = [this] {
        bool canClose = true;
        FormCloseQuery(canClose);
        return canClose;
    };
    onKeyDown = [this](int& key, Qt::KeyboardModifiers shift) { FormKeyDown(key, shift); };

    // resizeEvent uses both buttons, so the size is set only after they exist.
    resize(430, 295);
}

TfrmEditMain::~TfrmEditMain()
{
    // The bound controls and the data source go with the window, before the query.
    dseSource->setDataSet(nullptr);
}

// The panel fills the window without margins, so window coordinates also serve the buttons inside
// it. At 430 by 295 the top is 295-25-8=262, btnAnuluj goes to x 430-90-8=332 and btnOK to
// 332-90-8=234.
void TfrmEditMain::resizeEvent(QResizeEvent* event)
{
    widgets::Form::resizeEvent(event);
    const int top = height() - kButtonHeight - kMargin;
    btnAnuluj->move(width() - kButtonWidth - kMargin, top);
    btnOK->move(btnAnuluj->x() - kButtonWidth - kMargin, top);
}

// Counts the rows that share the value but not the key, so the edited row never collides with
// itself; a count of 0 means unique. The answer holds only for the moment of the query, which is
// why Recheck can ask again through ClaimUnique.
bool TfrmEditMain::IsUnique(const QString& FieldName)
{
    checkIdentifier(TableName);
    checkIdentifier(KeyFieldName);
    checkIdentifier(FieldName);
    qryUnique->close();
    qryUnique->setSql(QStringList{QStringLiteral("select count(") + KeyFieldName +
                                      QStringLiteral(") as ILE from ") + TableName,
                                  QStringLiteral("where ") + KeyFieldName + QStringLiteral("<>:ID and ") +
                                      FieldName + QStringLiteral("=:FIELD")});
    qryUnique->paramByName(QStringLiteral("ID")).setAsInt(qryDane->fieldByName(KeyFieldName).asLargeInt());
    qryUnique->paramByName(QStringLiteral("FIELD")).setValue(qryDane->fieldByName(FieldName).value());
    const bool unique = qryUnique->firstColumnAsInt() == 0;
    qryUnique->close();
    return unique;
}

QString TfrmEditMain::ClaimUnique(const QString& FieldName, const QString& Refusal)
{
    db::Database* database = qryDane->database();
    if (!database) return {};
    db::Field& field = qryDane->fieldByName(FieldName);
    const bool isNew = qryDane->state() == db::Dataset::State::Insert;
    // An edited row that keeps its stored value needs no claim. A new row has no earlier value to
    // compare with and always goes on to the claim.
    if (!isNew && db::Dataset::sameStored(field.value(), field.oldValue())) return {};
    db::UniqueValue claim;
    claim.table = TableName;
    claim.field = FieldName;
    claim.value = field.value();
    claim.keyField = KeyFieldName;
    claim.key = qryDane->fieldByName(KeyFieldName).value();
    claim.refusal = Refusal;
    // Only a taken value becomes a returned text; any other exception passes to the caller, so an
    // empty result is never given for a claim that failed in another way.
    try {
        (void)db::claimUnique(*database, claim);
    } catch (const db::ValueTaken& taken) {
        return taken.message();
    }
    return {};
}

bool TfrmEditMain::EditRecord(const QVariant& ID, uint8_t Mode, db::Dataset* BrowseSet, bool Reopen)
{
    checkIdentifier(TableName);
    checkIdentifier(KeyFieldName);
    qryDane->close();
    qryDane->setSql(QStringLiteral("select * from ") + TableName + QStringLiteral(" where ") + KeyFieldName +
                    QStringLiteral("=:ID"));
    qryDane->paramByName(QStringLiteral("ID")).setValue(ID);
    // Declared before finish and therefore destroyed after it: the list is reopened and
    // repositioned while its controls are still quiet. Swapping the two declarations would make
    // the controls follow those steps.
    std::optional<db::ControlsDisabled> quiet;
    if (BrowseSet) quiet.emplace(*BrowseSet);

    // Whatever happens: the query closes, the list goes back to the edited row, the
    // window goes, and the list follows its controls again.
    struct Finish
    {
        TfrmEditMain* window;
        db::Dataset* browse;
        bool reopen;
        ~Finish()
        {
            window->qryDane->close();
            if (browse) {
                // An exception leaving a destructor would end the program, so a failed reopen or
                // locate is dropped and the result of the edit still reaches the caller.
                try {
                    if (reopen) {
                        browse->close();
                        browse->open();
                    }
                    // The list is searched by its column ID, whatever KeyFieldName is. The
                    // reopening comes first so that a row just added can be found.
                    browse->locate(QStringLiteral("ID"), window->CurrentId);
                } catch (const std::exception&) {
                }
            }
            // Deletion waits for the event loop because this method is still running on the
            // object. The window must be on the heap, and the caller must not use it after
            // EditRecord returns.
            window->deleteLater();
        }
    } finish{this, BrowseSet, Reopen};

    qryDane->open();
    bool prepared = false;
    if (Mode == 0) {
        if (qryDane->isEmpty()) {
            ShowInformation(QStringLiteral("Rekord został usunięty przez innego użytkownika."));
        } else {
            setWindowTitle(windowTitle() + QStringLiteral(" - [EDYCJA]"));
            try {
                // Entering edit state takes the row lock, so a database error here is reported as
                // another user's edit. A key beyond 32 bits throws a different kind of exception
                // and leaves the method, with finish still cleaning up.
                qryDane->edit();
                CurrentId = currentIdOf(qryDane->fieldByName(KeyFieldName).asLargeInt());
                prepared = true;
            } catch (const db::Error&) {
                ShowInformation(
                    QStringLiteral("Inny użytkownik modyfikuje ten rekord.\r\nSpróbuj ponownie za chwilę."));
            }
        }
    } else {
        setWindowTitle(windowTitle() + QStringLiteral(" - [WPROWADZANIE]"));
        qryDane->append();
        bool numeric = false;
        const qint64 key = ID.toLongLong(&numeric);
        // With ID 12 both CurrentId and the key field become 12; with -1 neither is touched here.
        // A value that is not a number gives key 0 and is still written to the field as it came.
        if (!(numeric && key == -1)) {
            CurrentId = currentIdOf(key);
            qryDane->fieldByName(KeyFieldName).setValue(ID);
        }
        prepared = true;
    }
    // When the row is gone or locked, prepared is false and the window is never shown.
    return prepared && showModal() == mrOk;
}

void TfrmEditMain::FormCloseQuery(bool& CanClose)
{
    // Starting from false keeps the window open on every early return and after a database error;
    // only a finished post or an agreed cancel sets it to true.
    CanClose = false;
    // The focus leaving the edit writes a pending value into its field.
    btnOK->setFocus(Qt::OtherFocusReason);
    if (modalResult() == mrOk) {
        if (!ValidateData()) return;
        QString refused;
        try {
            // The transaction spans Recheck and the post, so what Recheck finds still holds when
            // the row is written. It lives inside the try block and has ended before either
            // message appears.
            std::optional<db::Transaction> tx;
            if (db::Database* database = qryDane->database()) tx.emplace(*database);
            refused = Recheck();
            if (refused.isEmpty()) {
                qryDane->post();
                if (tx) tx->commit();
                CanClose = true;
            }
        } catch (const db::Error&) {
            ShowInformation(
                QStringLiteral("Wystąpił błąd bazy danych. Spróbuj ponownie za chwilę.\r\n"
                               "Jeżeli problem będzie się powtarzał to należy wykonać reindeksację "
                               "danych z programu Administrator."));
        }
        // Shown once the transaction is over: no lock is held across a message.
        if (!refused.isEmpty()) ShowInformation(refused);
        return;
    }
    // Every result other than mrOk comes here, and the question is asked even if nothing was
    // changed.
    if (AskYesNo(QStringLiteral("Czy chcesz anulować wprowadzone zmiany?")) == mrYes) {
        qryDane->cancel();
        CanClose = true;
    }
}

void TfrmEditMain::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    HandleDialogKeys(this, Key, Shift, RememberedControl);
}
