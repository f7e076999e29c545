// The posting-template editors; see edWzorceKS.h.
#include "accounts/windows/edWzorceKS.h"

#include "accounts/WzorceKS.h"
#include "app/DMServer.h"
#include "app/IdCounters.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DataSourceComponent.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"
#include "ui/ZoEditPanel.h"

#include <QLabel>
#include <QToolButton>

namespace {

// Builds the two record editors for posting templates, one for a template's name and one for a
// single line with its debit and credit accounts. The helpers here place controls at fixed pixel
// positions and bind them to the form's data source. Each constructor names its table and key and
// hooks afterInsert, where a new row gets its ID and starting values. ValidateData checks the row
// and moves the focus to the field at fault. The line editor also fills fields from choosers,
// which are callbacks registered elsewhere.
QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y, QWidget* buddy)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->move(x, y);
    l->setBuddy(buddy);
    return l;
}

// The edit belongs to its Qt parent, so the returned pointer must not be deleted by the caller.
// The source is set as well as the field name, since the binding needs both.
widgets::DBEdit* edit(QWidget* parent, widgets::DataSourceComponent* source, const char* name,
                      const char* field, int x, int y, int width)
{
    auto* e = new widgets::DBEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setDataSource(source);
    e->setDataField(QLatin1String(field));
    e->setGeometry(x, y, width, 22);
    return e;
}

// Without a focus policy the button is passed over by Tab, and a click leaves the focus where it
// was; the choosers therefore set the focus on the edit themselves.
QToolButton* chooserButton(QWidget* parent, const char* name, int x, int y)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(QStringLiteral("..."));
    b->setGeometry(x, y, 22, 22);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// A new row's id from the year's counter, taken as the row is inserted.
void newId(TfrmEditMain& form, db::Dataset& ds, int counter)
{
    // A row that already has an ID keeps it, and no number is taken from the counter for it.
    if (!DM || !ds.fieldByName(QStringLiteral("ID")).isNull()) return;
    // CurrentId and the ID field are set to the same number, so the form and its row agree on the
    // key.
    form.CurrentId = int(NextStoredNumber(DM->dbFirmRok, counter));
    ds.fieldByName(QStringLiteral("ID")).setAsInt(form.CurrentId);
}

} // namespace

std::function<bool(QString& Opis)>& WzorceChooseOpis()
{
    // A local static is created on first use, so a window may register its chooser even during
    // program start-up. The reference lets callers both set the callback and test whether it is
    // there.
    static std::function<bool(QString&)> choose;
    return choose;
}

// ---- the template ------------------------------------------------------------------------

TfrmEdWzKS::TfrmEdWzKS(QWidget* parent) : TfrmEditMain(parent)
{
    setObjectName(QStringLiteral("frmEdWzKS"));
    setWindowTitle(QStringLiteral("Wzorzec księgowania"));
    TableName = QStringLiteral("R00008QZ");
    KeyFieldName = QStringLiteral("ID");
    edtNazwa = edit(epPanelMain, dseSource, "edtNazwa", "NAZWA", 90, 30, 300);
    label(epPanelMain, "lblNazwa", QStringLiteral("Nazwa:"), 16, 33, edtNazwa);
    // The template and the line take their IDs from different counters; here it is kLicznikWzorca.
    qryDane->afterInsert = [this](db::Dataset& ds) { newId(*this, ds, kLicznikWzorca); };
    resize(420, 140);
}

bool TfrmEdWzKS::ValidateData()
{
    // The blank test comes first, so the uniqueness test is not run for a name made of spaces.
    if (qryDane->fieldByName(QStringLiteral("NAZWA")).asString().trimmed().isEmpty()) {
        ShowInformation(QStringLiteral("Nazwa wzorca musi być podana."));
        edtNazwa->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (!IsUnique(QStringLiteral("NAZWA"))) {
        ShowInformation(QStringLiteral("Wzorzec o tej nazwie już istnieje."));
        edtNazwa->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

// ClaimUnique answers with the refusal text, or with an empty string when the name is accepted.
// The result is passed on unchanged; this method adds the focus, so that the user lands on the
// name to correct.
QString TfrmEdWzKS::Recheck()
{
    const QString refused =
        ClaimUnique(QStringLiteral("NAZWA"), QStringLiteral("Wzorzec o tej nazwie już istnieje."));
    if (!refused.isEmpty()) edtNazwa->setFocus(Qt::OtherFocusReason);
    return refused;
}

// ---- a line ------------------------------------------------------------------------------------

TfrmEdWzorzecKSPoz::TfrmEdWzorzecKSPoz(int IdWzorca, QWidget* parent)
    : TfrmEditMain(parent), idWzorca_(IdWzorca)
{
    setObjectName(QStringLiteral("frmEdWzorzecKSPoz"));
    setWindowTitle(QStringLiteral("Pozycja wzorca"));
    TableName = QStringLiteral("R00024QZ");
    KeyFieldName = QStringLiteral("ID");
    edtKontoWn = edit(epPanelMain, dseSource, "edtKontoWn", "KONTOWN", 130, 20, 160);
    edtKontoMa = edit(epPanelMain, dseSource, "edtKontoMa", "KONTOMA", 130, 50, 160);
    edtOpis = edit(epPanelMain, dseSource, "edtOpis", "OPIS", 130, 80, 260);
    label(epPanelMain, "lblKontoWn", QStringLiteral("Konto WN:"), 16, 23, edtKontoWn);
    label(epPanelMain, "lblKontoMa", QStringLiteral("Konto MA:"), 16, 53, edtKontoMa);
    label(epPanelMain, "lblOpis", QStringLiteral("Opis:"), 16, 83, edtOpis);
    chbDelRozrach = new widgets::DBCheck(epPanelMain);
    chbDelRozrach->setObjectName(QStringLiteral("chbDelRozrach"));
    chbDelRozrach->setDataSource(dseSource);
    chbDelRozrach->setDataField(QStringLiteral("DELROZRACH"));
    chbDelRozrach->setValueChecked(QStringLiteral("T"));
    chbDelRozrach->setValueUnchecked(QStringLiteral("N"));
    // Narrow because the check box has no text of its own; its caption is the separate label to
    // the left.
    chbDelRozrach->setGeometry(130, 110, 30, 22);
    label(epPanelMain, "lblDelRozrach", QStringLiteral("Usuń rozrachunek:"), 16, 113, chbDelRozrach);
    // Each button stands 2 pixels after its edit: 130 + 160 + 2 = 292 for the accounts and 130 +
    // 260 + 2 = 392 for the description. Changing an edit's width means moving its button too.
    btnKontoWn = chooserButton(epPanelMain, "btnKontoWn", 292, 20);
    btnKontoMa = chooserButton(epPanelMain, "btnKontoMa", 292, 50);
    btnOpis = chooserButton(epPanelMain, "btnOpis", 392, 80);
    // Tested once, while the form is built. A chooser registered later does not switch on the
    // buttons of a form that already exists.
    btnKontoWn->setEnabled(bool(services::windows().chooseKonto));
    btnKontoMa->setEnabled(bool(services::windows().chooseKonto));
    btnOpis->setEnabled(bool(WzorceChooseOpis()));
    connect(btnKontoWn, &QToolButton::clicked, this, [this] { ChooseKonto(edtKontoWn, "KONTOWN"); });
    connect(btnKontoMa, &QToolButton::clicked, this, [this] { ChooseKonto(edtKontoMa, "KONTOMA"); });
    connect(btnOpis, &QToolButton::clicked, this, [this] {
        QString opis;
        // Tested again before the call, because calling an empty std::function throws. A false
        // result means nothing was chosen, and the row stays as it is.
        if (!WzorceChooseOpis() || !WzorceChooseOpis()(opis)) return;
        if (qryDane->state() == db::Dataset::State::Browse) qryDane->edit();
        qryDane->fieldByName(QStringLiteral("OPIS")).setAsString(opis);
        edtOpis->setFocus(Qt::OtherFocusReason);
    });
    qryDane->afterInsert = [this](db::Dataset& ds) {
        newId(*this, ds, kLicznikPozycjiWzorca);
        // Ties the line to the template given to the constructor; no control on the form shows or
        // changes it.
        ds.fieldByName(QStringLiteral("ID_WZORCA")).setAsInt(idWzorca_);
        ds.fieldByName(QStringLiteral("DELROZRACH")).setAsString(QStringLiteral("N"));
    };
    resize(440, 210);
}

// Shared by both account buttons. The chooser starts from the typed text and is told the side, 1
// for debit and 0 for credit. Edit and FieldName must name the same account, as the value goes
// into the field while the focus goes to the edit.
void TfrmEdWzorzecKSPoz::ChooseKonto(widgets::DBEdit* Edit, const char* FieldName)
{
    const auto& choose = services::windows().chooseKonto;
    if (!choose || !DM) return;
    if (choose(Edit->text(), Edit == edtKontoWn ? 1 : 0) != mrOk) return;
    if (qryDane->state() == db::Dataset::State::Browse) qryDane->edit();
    // The chooser returns just a result code. The chosen account is the current row of DM's
    // chooser table, so it must be read before anything moves that table.
    qryDane->fieldByName(QLatin1String(FieldName))
        .setAsString(DM->tblFirmRokDLGPlanKont.fieldByName(QStringLiteral("NUMER")).asString());
    Edit->setFocus(Qt::OtherFocusReason);
}

bool TfrmEdWzorzecKSPoz::ValidateData()
{
    QString message;
    bool focusMa = false;
    // Both results come back through the last two arguments. An empty message means the pair of
    // accounts is accepted; otherwise focusMa tells which of the two edits gets the focus.
    CheckWzorzecPoz(qryDane->fieldByName(QStringLiteral("KONTOWN")).asString(),
                    qryDane->fieldByName(QStringLiteral("KONTOMA")).asString(), message, focusMa);
    if (message.isEmpty()) return true;
    ShowInformation(message);
    (focusMa ? edtKontoMa : edtKontoWn)->setFocus(Qt::OtherFocusReason);
    return false;
}
