// The offices' window; see brUrzad.h.
#include "accounts/windows/brUrzad.h"

#include "accounts/DMKonta.h"
#include "accounts/windows/edUrzad.h"
#include "app/DMServer.h"
#include "app/windows/DMWindows.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DataSourceComponent.h"
#include "ui/DBGridSel.h"
#include "ui/WindowHelpers.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QScrollArea>
#include <QTabWidget>

// Lists the offices with their addresses and bank accounts, as a window or as a chooser with its
// own table and marks. Loading, sorting and the actions come from the base window, which takes its
// settings from the definition record. What differs here is the detail panel: StartSteps replaces
// the base's single list of fields with two tabbed pages, whose edits are bound to the window's
// main data source and so follow the current row without further code.
QPointer<TfrmBrowseUrzad> frmBrowseUrzad;
QPointer<TfrmBrowseUrzad> frmBrowseUrzadDLG;

namespace {

// Reads the literal as UTF-8. The page builder below also passes its labels through here, because
// they arrive as plain char pointers.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

TKartotekaDef urzadDef()
{
    TKartotekaDef d;
    d.Kind = 5;
    d.Caption = S("Kartoteki - [ Urzędy ]");
    d.HelpContext = 3150;
    d.IniMdi = QStringLiteral("KARTURZADMDI");
    d.IniModal = QStringLiteral("KARTURZADMODAL");
    // The numbers keep the data module's six digits.
    d.SortFields = {{QStringLiteral("NUMER"), S("Numer")},
                    {QStringLiteral("NAZWA"), S("Nazwa")},
                    {QStringLiteral("MIASTO"), S("Miasto")}};
    d.ExportFile = QStringLiteral("Urzedy.txt");
    d.NameField = QStringLiteral("NAZWA");
    d.DetailCaption = S("DANE URZĘDU");
    return d;
}

} // namespace

TfrmBrowseUrzad::TfrmBrowseUrzad(QWidget* parent) : TfrmBrowseKartoteka(urzadDef(), parent)
{
    setObjectName(QStringLiteral("frmBrowseUrzad"));
}

void TfrmBrowseUrzad::SetupColumns()
{
    // The headings of KONTO1 to KONTO5 name the tax each account is for. The same pairing is
    // repeated on the accounts page in StartSteps, so the two have to be changed together.
    dbgMain->setColumns({{QStringLiteral("NUMER"), QStringLiteral("NUMER"), 60},
                         {QStringLiteral("NAZWA"), QStringLiteral("NAZWA"), 200},
                         {QStringLiteral("ODDZIAL"), S("ODDZIAŁ"), 100},
                         {QStringLiteral("MIASTO"), QStringLiteral("MIASTO"), 120},
                         {QStringLiteral("ULICA"), QStringLiteral("ULICA"), 140},
                         {QStringLiteral("DOM"), QStringLiteral("DOM"), 50},
                         {QStringLiteral("KODPOCZTOWY"), QStringLiteral("KOD"), 60},
                         {QStringLiteral("KONTO1"), QStringLiteral("PDOP"), 160},
                         {QStringLiteral("KONTO2"), QStringLiteral("VAT"), 160},
                         {QStringLiteral("KONTO3"), QStringLiteral("PDOF"), 160},
                         {QStringLiteral("KONTO4"), S("BUDŻET"), 160},
                         {QStringLiteral("KONTO5"), QStringLiteral("POZOST."), 160},
                         {QStringLiteral("KOD_US"), QStringLiteral("KOD US"), 50}});
}

void TfrmBrowseUrzad::StartSteps()
{
    // A set pgcDane means the pages are built, so a repeated call adds no second set. Without a
    // panel or its layout there is nowhere to put them, and the pointer stays null for a later
    // try.
    if (pgcDane || !pnlDane || !pnlDane->layout()) return;
    // Two pages in place of the single list of fields.
    if (auto* scroll = pnlDane->findChild<QScrollArea*>(QStringLiteral("sbxDane"))) scroll->hide();
    // The panel is the parent, so it destroys the pages along with itself. The old list of fields
    // is only hidden and remains a child of the panel.
    pgcDane = new QTabWidget(pnlDane);
    pgcDane->setObjectName(QStringLiteral("pgcDane"));
    // Both page tabs in view: the panel then takes the width its fields need.
    pgcDane->setUsesScrollButtons(false);
    // Builds one page from pairs of label and field name and appends it as a tab, so the order of
    // the calls below is the order of the tabs.
    auto page = [this](const QString& caption, const QList<QPair<const char*, const char*>>& rows) {
        auto* w = new QWidget(pgcDane);
        auto* form = new QFormLayout(w);
        for (const auto& [label, field] : rows) {
            auto* edit = new widgets::DBEdit(w);
            // The name is made from the field, for example dbeNUMER or dbeKONTO1. No field occurs
            // twice across the two pages, so the names stay distinct.
            edit->setObjectName(QStringLiteral("dbe") + QLatin1String(field));
            edit->setDataSource(dseMain);
            edit->setDataField(QLatin1String(field));
            // The pages only display: the edits refuse typing and take no focus, by Tab or by
            // click. Changes go through EditEntry.
            edit->setReadOnly(true);
            edit->setFocusPolicy(Qt::NoFocus);
            form->addRow(S(label), edit);
        }
        pgcDane->addTab(w, caption);
    };
    page(S("Dane ogólne"), {{"Numer :", "NUMER"},
                            {"Nazwa :", "NAZWA"},
                            {"Oddział :", "ODDZIAL"},
                            {"Miasto :", "MIASTO"},
                            {"Ulica :", "ULICA"},
                            {"Dom :", "DOM"},
                            {"Kod :", "KODPOCZTOWY"}});
    page(S("Konta bankowe"), {{"Bank :", "BANKNAZWA"},
                              {"Konto PDOP:", "KONTO1"},
                              {"Konto VAT:", "KONTO2"},
                              {"Konto PDOF:", "KONTO3"},
                              {"Konto Budż.:", "KONTO4"},
                              {"Konto Pozost:", "KONTO5"}});
    // The stretch of 1 lets the tabs take the spare room in the panel.
    if (auto* box = qobject_cast<QBoxLayout*>(pnlDane->layout())) box->addWidget(pgcDane, 1);
}

int TfrmBrowseUrzad::EditEntry(int mode)
{
    // A new editor is made for each call; the QPointer notices if it is destroyed before
    // ShowEditForm returns.
    QPointer<TfrmEditUrzad> editor = new TfrmEditUrzad(this);
    return ShowEditForm(editor, {Table()}, {&editor->tblEdit}, mode, false);
}

// Joins name and town, since several offices may share a name: "Urząd Skarbowy" and "Kraków" give
// "Urząd Skarbowy Kraków". Empty while no table is bound.
QString TfrmBrowseUrzad::KontaOpis() const
{
    if (!Table()) return {};
    return Table()->fieldByName(QStringLiteral("NAZWA")).asString() + QLatin1Char(' ') +
           Table()->fieldByName(QStringLiteral("MIASTO")).asString();
}

void ShowUrzedy()
{
    if (DM && DMW) ShowKartoteka(frmBrowseUrzad, DMKonta->tblFirmRokUrzad, DMW->bstUrzad);
}

ModalResult ChooseUrzad()
{
    // Missing data modules look like a cancelled choice to the caller, who then must not read the
    // chooser table's row.
    if (!DM || !DMW) return mrCancel;
    return ChooseKartotekaPoz(frmBrowseUrzadDLG, DMKonta->tblFirmRokDLGUrzad, DMW->bstDLGUrzad,
                              DMKonta->tblFirmRokUrzad);
}
