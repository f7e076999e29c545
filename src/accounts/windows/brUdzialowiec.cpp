// The shareholders' window; see brUdzialowiec.h.
#include "accounts/windows/brUdzialowiec.h"

#include "accounts/KartotekiNumerowane.h"
#include "accounts/windows/edUdzialowiec.h"
#include "app/DMGServer.h"
#include "app/DMServer.h"
#include "app/Rights.h"
#include "app/ZoUser.h"
#include "app/windows/DMWindows.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/widgets/DataSourceComponent.h"
#include "services/MessageBoxes.h"
#include "ui/DBGridSel.h"
#include "ui/WindowHelpers.h"
#include "ui/aprstore.h"

#include <QSplitter>
#include <QToolButton>

// Shows the owners of the business with the current owner's shares in a second grid below, as a
// list window or as a chooser. The two grids are joined by code: EnableActions calls followOwner,
// which filters the shares query by the owner's ID. An instance therefore has to receive its
// table, query and marks through BindUdzialowcy before it is shown. Deleting bypasses the bound
// table and works on the databases, so the open tables are read again afterwards.
QPointer<TfrmBrowseUdzialowiec> frmBrowseUdzialowiec;
QPointer<TfrmBrowseUdzialowiec> frmBrowseUdzialowiecDLG;

namespace {

// Turns a UTF-8 literal into a QString, which captions with Polish letters need.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

TKartotekaDef udzialowiecDef()
{
    TKartotekaDef d;
    d.Kind = 3;
    d.Caption = S("Kartoteki - [ Udziałowcy ]");
    d.HelpContext = 2510;
    d.IniMdi = QStringLiteral("KARTUDZALOWCYMDI");
    d.IniModal = QStringLiteral("KARTUDZALOWCYMODAL");
    d.NumberParam = QStringLiteral("DLUGKART3");
    d.SortFields = {{QStringLiteral("NUMER"), S("Numer")},
                    {QStringLiteral("NAZWISKO"), S("Nazwisko")},
                    {QStringLiteral("NIP"), S("NIP")}};
    d.ExportFile = S("Udziałowcy.txt");
    d.ExportAllColumns = true;
    d.NameField = QStringLiteral("NAZWISKO");
    d.DetailCaption = S("DANE UDZIAŁOWCA");
    return d;
}

} // namespace

TfrmBrowseUdzialowiec::TfrmBrowseUdzialowiec(QWidget* parent) : TfrmBrowseKartoteka(udzialowiecDef(), parent)
{
    setObjectName(QStringLiteral("frmBrowseUdzialowiec"));
    sbnEksport->setToolTip(QStringLiteral("Eksport do zbioru tekstowego (Ctrl+E)"));
    // Feeds the shares grid. It is handed over with the shares query when the window is shown,
    // next to dseMain with the owners' table.
    dseUdzialy = new widgets::DataSourceComponent(this, QStringLiteral("dseUdzialy"));
    dbgUdzialy = new TDBGridSel(this);
    dbgUdzialy->setObjectName(QStringLiteral("dbgUdzialy"));
    dbgUdzialy->setDataSource(dseUdzialy);
    // Tab passes over the shares grid; it takes the focus only by a mouse click.
    dbgUdzialy->setFocusPolicy(Qt::ClickFocus);
    // The shares stand below the owners, the detail panel beside both.
    splUdzialy = new QSplitter(Qt::Vertical, this);
    splUdzialy->setObjectName(QStringLiteral("splUdzialy"));
    splMain->insertWidget(0, splUdzialy);
    // Adding the owners' grid to the inner splitter also takes it out of its former parent, as a
    // Qt widget has one parent at a time.
    splUdzialy->addWidget(dbgMain);
    splUdzialy->addWidget(dbgUdzialy);
    // Stretch factors go by index, so they are set after the widgets have been moved. At 3 to 1,
    // about 300 of 400 extra pixels go to the owners and 100 to the shares.
    splUdzialy->setStretchFactor(0, 3);
    splUdzialy->setStretchFactor(1, 1);
    splMain->setStretchFactor(0, 3);
    splMain->setStretchFactor(1, 1);
    apsMain->items().Add(dbgUdzialy, {QStringLiteral("Sorting")});
}

void TfrmBrowseUdzialowiec::BindUdzialowcy(db::Table& table, db::Query& udzialy, TBitSelect& marks)
{
    // Set before Bind, so that a call to EnableActions during binding already finds the query. The
    // window only points to it and does not own it.
    udzialy_ = &udzialy;
    Bind(table, marks);
}

void TfrmBrowseUdzialowiec::SetupColumns()
{
    dbgMain->setColumns({{QStringLiteral("NUMER"), QStringLiteral("NUMER"), 60},
                         {QStringLiteral("NAZWISKO"), QStringLiteral("NAZWISKO"), 160},
                         {QStringLiteral("CALCIMIONA"), S("IMIONA"), 160},
                         {QStringLiteral("NIP"), QStringLiteral("NIP"), 100},
                         {QStringLiteral("MIEJSCOWOSC"), S("MIEJSCOWOŚĆ"), 120},
                         {QStringLiteral("DEKLARACJA"), QStringLiteral("PIT"), 60}});
    dbgUdzialy->setColumns({{QStringLiteral("ZRODLO"), S("ŹRÓDŁO"), 200},
                            {QStringLiteral("ROK"), QStringLiteral("ROK"), 50},
                            {QStringLiteral("MIES_START"), QStringLiteral("OD"), 90},
                            {QStringLiteral("MIES_KONIEC"), QStringLiteral("DO"), 90},
                            {QStringLiteral("UDZIAL"), S("UDZIAŁ [%]"), 80}});
}

QList<QPair<QString, QString>> TfrmBrowseUdzialowiec::DetailFields() const
{
    // Rows with an empty field name carry no value: they are the headings of the groups below
    // them.
    return {{S("Dane Podstawowe"), QString()},
            {S("Numer :"), QStringLiteral("NUMER")},
            {S("Nazwisko :"), QStringLiteral("NAZWISKO")},
            {S("Imiona :"), QStringLiteral("CALCIMIONA")},
            {S("NIP :"), QStringLiteral("NIP")},
            {S("PESEL :"), QStringLiteral("PESEL")},
            {S("Data Urodzenia :"), QStringLiteral("DATAURODZENIA")},
            {S("Miejsce Urodzenia :"), QStringLiteral("MIEJSCEURODZENIA")},
            {S("Rozliczenie PIT :"), QStringLiteral("DEKLARACJA")},
            {S("Adres"), QString()},
            {S("Ulica :"), QStringLiteral("ULICA")},
            {S("Dom :"), QStringLiteral("DOM")},
            {S("Lokal :"), QStringLiteral("LOKAL")},
            {S("Miejscowość :"), QStringLiteral("MIEJSCOWOSC")},
            {S("Kod :"), QStringLiteral("KODPOCZTOWY")},
            {S("Bank / US"), QString()},
            {S("Bank :"), QStringLiteral("BANKNAZWA")},
            {S("Numer rachunku :"), QStringLiteral("BANKNRRACHUNKU")},
            {S("Urząd Skarbowy :"), QStringLiteral("USNAZWA")}};
}

// Describes the current owner as surname, space, first names; empty while no table is bound.
QString TfrmBrowseUdzialowiec::KontaOpis() const
{
    if (!Table()) return {};
    return Table()->fieldByName(QStringLiteral("NAZWISKO")).asString() + QLatin1Char(' ') +
           Table()->fieldByName(QStringLiteral("CALCIMIONA")).asString();
}

// Narrows the shares query to the current owner. Nothing happens while the query is missing or
// closed, and shownOwner_ is then left alone, so the filter is still set at the first call after
// opening.
void TfrmBrowseUdzialowiec::followOwner()
{
    if (!udzialy_ || !udzialy_->isActive()) return;
    const int id = CurrentId();
    // EnableActions can run many times on one row; without this test each run would filter the
    // shares again.
    if (id == shownOwner_) return;
    shownOwner_ = id;
    // The filter is switched off while its text changes, then on again with the new one. Going
    // from owner 7 to owner 12 replaces "IDWLASCICIELA=7" with "IDWLASCICIELA=12". With no current
    // owner the ID is 0.
    udzialy_->setFiltered(false);
    udzialy_->setFilter(QStringLiteral("IDWLASCICIELA=%1").arg(id));
    udzialy_->setFiltered(true);
}

void TfrmBrowseUdzialowiec::EnableActions()
{
    // Runs before the base call, so the shares already match the owner when the actions are set.
    followOwner();
    TfrmBrowseKartoteka::EnableActions();
}

int TfrmBrowseUdzialowiec::EditEntry(int mode)
{
    QPointer<TfrmEditUdzialowiec> editor = new TfrmEditUdzialowiec(this);
    return ShowEditForm(editor, {Table()}, {&editor->tblEdit}, mode, false);
}

void TfrmBrowseUdzialowiec::DeleteEntry()
{
    if (!ZoUser || !ZoUser->HasRight(Right::DeleteDictionaryEntry, true) || !DM || !DMG) return;
    const int id = CurrentId();
    if (id == 0) return;
    // A non-empty text is the reason why the owner must stay. It is fetched before the question,
    // so the user is not asked to confirm a deletion that is already ruled out.
    QString refused = UdzialowiecBlokada(DMG->dbGlobal, DM->dbFirmRok, id);
    if (refused.isEmpty()) {
        if (AskConfirmation(S("Czy na pewno chcesz skasować dane o podświetlonym udziałowcu?"), 2) != mrYes)
            return;
        // The deletion reports into the same text, so a refusal at either stage ends in the one
        // message below and leaves tables and marks untouched.
        refused = UsunUdzialowca(DMG->dbGlobal, DM->dbFirmRok, id);
    }
    if (!refused.isEmpty()) {
        ShowInformation(refused);
        return;
    }
    // The row was removed through the databases and not through this table, which shows it until
    // it is read again.
    Table()->refresh();
    // Forgets the owner shown: -1 is the starting value, so the next followOwner sets the filter
    // even if the ID is unchanged.
    shownOwner_ = -1;
    if (udzialy_ && udzialy_->isActive()) udzialy_->refresh();
    // The list and chooser tables read the same owners.
    for (db::Dataset* other : {static_cast<db::Dataset*>(&DMG->tblGlobalUdzialowiec),
                               static_cast<db::Dataset*>(&DMG->tblGlobalDLGUdzialowiec),
                               static_cast<db::Dataset*>(&DMG->tblGlobalUdzialy)})
        if (other != Table() && other->isActive()) other->refresh();
    // Marks are kept by ID, so the bit of a deleted owner would stay set and still count as
    // chosen.
    if (Marks()) Marks()->SetSelected(id, false);
}

void ShowUdzialowcy()
{
    if (!DMG || !DMW) return;
    if (!CreateMdiForm(frmBrowseUdzialowiec)) return;
    // Binding comes before showing, and on every call, also when the window already exists. The
    // list takes its own table, query and marks, apart from the chooser's.
    frmBrowseUdzialowiec->BindUdzialowcy(DMG->tblGlobalUdzialowiec, DMG->qryUdzialyUzk, DMW->bstUdzialowcy);
    ShowMdiChildWithDataSets(frmBrowseUdzialowiec.data(),
                             {frmBrowseUdzialowiec->dseMain, frmBrowseUdzialowiec->dseUdzialy},
                             {&DMG->tblGlobalUdzialowiec, &DMG->qryUdzialyUzk});
}

ModalResult ChooseUdzialowiec()
{
    if (!DMG || !DMW) return mrCancel;
    // A chooser that could not be created counts as a cancelled choice.
    if (!CreateMdiForm(frmBrowseUdzialowiecDLG)) return mrCancel;
    frmBrowseUdzialowiecDLG->BindUdzialowcy(DMG->tblGlobalDLGUdzialowiec, DMG->qryDLGUdzialyUzk,
                                            DMW->bstDlgUdzialowcy);
    return ShowModalWithDataSets(
        frmBrowseUdzialowiecDLG, {frmBrowseUdzialowiecDLG->dseMain, frmBrowseUdzialowiecDLG->dseUdzialy},
        {&DMG->tblGlobalDLGUdzialowiec, &DMG->qryDLGUdzialyUzk}, {&DMG->tblGlobalUdzialowiec});
}
