/*
 * Shows the dictionary of document symbols as a list window or a chooser, and adds renumbering and
 * XML export to the general dictionary browser. The base class is configured by a definition
 * record and calls for columns, editing and deleting are answered by the overrides here. Both
 * windows share the class but work on separate tables and separate sets of marks, passed in by the
 * two entry points at the end. Deleting and renumbering both depend on a parameter of the year
 * that says whether numbering is uniform.
 */
#include "documents/windows/brSymbole.h"

#include "accounts/Symbole.h"
#include "app/DMServer.h"
#include "app/GlobalRoutines.h"
#include "app/ParamCatalogue.h"
#include "app/Rights.h"
#include "app/ZoUser.h"
#include "app/windows/DMWindows.h"
#include "documents/windows/edSymbole.h"
#include "platform/calc/BitSelect.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "services/MessageBoxes.h"
#include "services/ModalResult.h"
#include "services/Services.h"
#include "ui/DBGridSel.h"
#include "ui/ProgressBox.h"
#include "ui/WindowHelpers.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QPointer<TfrmBrowseSymbole> frmSymbole;
QPointer<TfrmBrowseSymbole> frmSymboleDLG;

// Settings handed to the base class constructor. The two Ini names differ so that the MDI and the
// modal window each have their own, and SortFields pairs a field with its menu caption.
TKartotekaDef symboleDef()
{
    TKartotekaDef d;
    d.Caption = QStringLiteral("Kartoteki - [ Symbole ]");
    d.HelpContext = 3710;
    d.IniMdi = QStringLiteral("KARTSYMBOLEDOKMDI");
    d.IniModal = QStringLiteral("KARTSYMBOLEDOKMODAL");
    d.SortFields = {{QStringLiteral("SYMBOL"), QStringLiteral("&Symbol")}, {QStringLiteral("NAZWA"), QStringLiteral("&Nazwa")}};
    d.ExportFile = QStringLiteral("SymboleDok.txt");
    d.NameField = QStringLiteral("SYMBOL");
    d.NewAssigns = false;
    return d;
}

// Only the exact value "T" means yes; an empty or any other value means no. It is read on each
// call, so a changed parameter takes effect at the next deletion or renumbering.
bool uniformNumbering()
{
    QString value;
    GetRokParam(QStringLiteral("NUM_NIEZAL"), value);
    return value == QStringLiteral("T");
}

} // namespace

TfrmBrowseSymbole::TfrmBrowseSymbole(QWidget* parent) : TfrmBrowseKartoteka(symboleDef(), parent)
{
    setObjectName(QStringLiteral("frmBrowseSymbole"));
    setWindowTitle(QStringLiteral("Kartoteki - [ Symbole ]"));
    // The controls of the base class are tested for null before use, here and below. These two are
    // hidden, as their functions have no use for symbols; EnableActions keeps the matching actions
    // disabled.
    for (QWidget* w : {static_cast<QWidget*>(btnDoPlanu), static_cast<QWidget*>(btnKonta)})
        if (w) w->setVisible(false);
    if (sbnDruk) sbnDruk->setEnabled(false);

    acnNumeruj = new QAction(QStringLiteral("Nu&meruj"), this);
    acnNumeruj->setObjectName(QStringLiteral("acnNumeruj"));
    acnNumeruj->setToolTip(QStringLiteral("Przenumerowanie dokumentów we wskazanym dzienniku"));
    QObject::connect(acnNumeruj, &QAction::triggered, this, [this] { Numeruj(); });
    btnNumeruj = new QPushButton(QStringLiteral("Nu&meruj"), this);
    btnNumeruj->setObjectName(QStringLiteral("btnNumeruj"));
    btnNumeruj->setToolTip(acnNumeruj->toolTip());
    // The button only triggers the action, so the button and the menu item follow the same path
    // into Numeruj.
    QObject::connect(btnNumeruj, &QPushButton::clicked, acnNumeruj, &QAction::trigger);

    sbnEksportXML = new QToolButton(this);
    sbnEksportXML->setObjectName(QStringLiteral("sbnEksportXML"));
    sbnEksportXML->setToolTip(QStringLiteral("Eksport do pliku XML - ZOMU VANTA"));
    sbnEksportXML->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    sbnEksportXML->setAutoRaise(true);
    sbnEksportXML->setFocusPolicy(Qt::NoFocus);
    QObject::connect(sbnEksportXML, &QToolButton::clicked, this, [this] { EksportXML(); });
    if (pnlTools) {
        pnlTools->addWidget(sbnEksportXML);
        pnlTools->addWidget(btnNumeruj);
    }
    if (pumFunkcje) pumFunkcje->addAction(acnNumeruj);
}

TfrmBrowseSymbole::~TfrmBrowseSymbole() = default;

// The base class must run first: acnPrzypisz and acnKonta are switched off afterwards, and the
// reverse order would let it enable them again.
void TfrmBrowseSymbole::EnableActions()
{
    TfrmBrowseKartoteka::EnableActions();
    const bool rows = Table() && Table()->isActive() && !Table()->isEmpty();
    acnNumeruj->setEnabled(rows);
    btnNumeruj->setEnabled(rows);
    // The exporter is a replaceable function that may be unset, so rows alone are not enough.
    sbnEksportXML->setEnabled(rows && bool(services::exchange().exportSymbole));
    if (acnPrzypisz) acnPrzypisz->setEnabled(false);
    if (acnKonta) acnKonta->setEnabled(false);
}

void TfrmBrowseSymbole::SetupColumns()
{
    if (!dbgMain) return;
    dbgMain->setColumns({
        {QStringLiteral("SYMBOL"), QStringLiteral("SYMBOL"), 60},
        {QStringLiteral("NAZWA"), QStringLiteral("NAZWA"), 200},
        {QStringLiteral("NUMERSTARTOWY"), QStringLiteral("NR START"), 70},
        {QStringLiteral("MASKADOKUMENTU"), QStringLiteral("MASKA"), 140},
        {QStringLiteral("NUMERAUTO"), QStringLiteral("AUTOMAT"), 70},
        {QStringLiteral("NUMERNARAST"), QStringLiteral("NARASTAJĄCO"), 90},
        {QStringLiteral("SKLEJ_ROZR"), QStringLiteral("ŁĄCZ ROZR."), 80},
    });
}

int TfrmBrowseSymbole::EditEntry(int mode)
{
    if (!Table()) return mrCancel;
    QPointer<TfrmEditSymbole> editor = new TfrmEditSymbole(this);
    return ShowEditForm(editor, {Table()}, {&editor->Table()}, mode, false);
}

// The steps go from right to refusal to question to removal. CheckUsunSymbol returns the reason
// why the symbol must stay, or an empty text, so the user confirms only a deletion that passed the
// check. A database error from the check or the removal is shown, and the actions are then set
// anew.
void TfrmBrowseSymbole::DeleteEntry()
{
    db::Table* t = Table();
    if (!t || t->isEmpty()) return;
    if (ZoUser && !ZoUser->HasRight(Right::DeleteDictionaryEntry, true)) return;
    try {
        const QString refusal = CheckUsunSymbol(DM->dbFirmRok, t->fieldByName(QStringLiteral("SYMBOL")).asString(),
                                                t->fieldByName(QStringLiteral("WSZYSTKIE")).asString() == QStringLiteral("T"),
                                                uniformNumbering());
        if (!refusal.isEmpty()) {
            ShowInformation(refusal);
            return;
        }
        if (AskConfirmation(QStringLiteral("Czy na pewno chcesz skasować dane o podświetlonym symbolu dokumentu?"), 2) !=
            mrYes)
            return;
        t->remove();
    } catch (const db::Error& e) {
        ShowError(e.message());
    }
    EnableActions();
}

// Returns true only when the renumbering reports success; an empty table, a declined warning or a
// table that fails to open gives false.
bool TfrmBrowseSymbole::Numeruj()
{
    db::Table* t = Table();
    if (!t || t->isEmpty()) return false;
    const bool uniform = uniformNumbering();
    const QString symbol = t->fieldByName(QStringLiteral("SYMBOL")).asString();
    const bool allRecord = t->fieldByName(QStringLiteral("WSZYSTKIE")).asString() == QStringLiteral("T");
    // One symbol is renumbered only when the row has one and numbering is not uniform. With symbol
    // "FV" and the parameter not "T", the scope names "FV" and "FV" is passed on; with "T", the
    // scope is all documents and an empty symbol is passed.
    const bool oneSymbol = !symbol.isEmpty() && !uniform;
    const QString scope = oneSymbol ? QStringLiteral("dokumenty o symbolu \"%1\"").arg(symbol)
                                    : QStringLiteral("wszystkie dokumenty");
    const QString text = QStringLiteral(
        "UWAGA!\r\nPrzenumerowanie dokumentów jest nieodwracalne! W przypadku odpowiedzi twierdzącej we wszystkich "
        "niezaksięgowanych dokumentach numery zostaną zastąpione przez nowe wartości, wygenerowane automatycznie "
        "na podstawie maski zdefiniowanej dla danego symbolu. Dokumenty zostaną uporządkowane chronologicznie "
        "według daty ujęcia w księgach.\r\n\r\nCzy przenumerować %1?").arg(scope);
    if (AskWarningYesNo(text) != mrYes) return false;
    try {
        // The chooser works on tblFirmRokDLGSymbole, so the list's table may still be closed here
        // and is opened along with the documents.
        if (!DM->tblFirmRokSymbole.isActive()) DM->tblFirmRokSymbole.open();
        if (!DM->tblDokumenty.isActive()) DM->tblDokumenty.open();
    } catch (const db::Error& e) {
        ShowError(e.message());
        return false;
    }
    // Renumbering rewrites other users' documents: right 113, as the editor asks.
    TProgressBox progress;
    progress.Caption = QStringLiteral("Przenumerowanie dokumentów");
    progress.Info = QStringLiteral("Proszę czekać...");
    // The second argument is true only for a row with WSZYSTKIE "T" while numbering is not
    // uniform. The callback redraws the box with each reported maximum and position; it holds
    // progress by reference, so it must not outlive this call.
    const bool done = RenumberDocumentsLocked(
        oneSymbol ? symbol : QString(), !uniform && allRecord,
        QStringLiteral("Inny użytkownik dokonuje zapisu dokumentu.\r\nSpróbuj ponownie za chwilę."),
        [&progress](int max, int position) {
            progress.Max = max;
            progress.Done = position;
            progress.Show();
        });
    progress.Close();
    // Lets open views of the documents show the new numbers. A failed refresh does not change the
    // result, because the renumbering has already ended.
    try {
        if (DM->tblDokumenty.isActive()) DM->tblDokumenty.refresh();
    } catch (const db::Error&) {
    }
    return done;
}

// The marked ids go to the exporter as text, which stays empty when the window has no marks. The
// marks are cleared afterwards whatever the exporter did, as it reports nothing back here.
void TfrmBrowseSymbole::EksportXML()
{
    auto& exportSymbole = services::exchange().exportSymbole;
    if (!exportSymbole || !Table()) return;
    QString ids;
    if (TBitSelect* marks = Marks()) marks->SelectedText(ids);
    exportSymbole(*Table(), ids);
    if (Marks()) Marks()->SetAll(false);
}

void ShowSymbole()
{
    if (!DM || !DMW) return;
    ShowKartoteka(frmSymbole, DM->tblFirmRokSymbole, DMW->bstSymbole);
}

// The chooser has its own table and marks, so picking does not disturb an open list window; the
// list's table is passed as well.
ModalResult ChooseSymbol()
{
    if (!DM || !DMW) return mrCancel;
    return ChooseKartotekaPoz(frmSymboleDLG, DM->tblFirmRokDLGSymbole, DMW->bstDLGSymbole, DM->tblFirmRokSymbole);
}
