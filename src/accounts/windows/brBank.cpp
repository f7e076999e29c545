// The bank accounts' window; see brBank.h.
#include "accounts/windows/brBank.h"

#include "accounts/DMKonta.h"
#include "accounts/windows/edBank.h"
#include "app/DMServer.h"
#include "app/windows/DMWindows.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "ui/DBGridSel.h"
#include "ui/WindowHelpers.h"

// Keeps the list window and the chooser of bank accounts on top of the shared TfrmBrowseKartoteka
// behaviour. bankDef supplies the captions, storage keys and sort fields once, when the window is
// constructed, and the overrides add the grid columns, the detail pane and the editor. The two
// pointers hold separate windows, each opened on its own table and its own marks, so work in the
// chooser uses a different cursor from the list. QPointer turns null when its window is destroyed.
QPointer<TfrmBrowseBank> frmBrowseBank;
QPointer<TfrmBrowseBank> frmBrowseBankDLG;

namespace {

QString S(const char* text)
{
    return QString::fromUtf8(text);
}

TKartotekaDef bankDef()
{
    TKartotekaDef d;
    d.Kind = 6;
    d.Caption = QStringLiteral("Kartoteki - [ Bank ]");
    d.HelpContext = 3500;
    d.IniMdi = QStringLiteral("KARTBANKIMDI");
    d.IniModal = QStringLiteral("KARTBANKIDLG");
    d.StoreSuffix = QStringLiteral("1");
    d.NumberParam = QStringLiteral("DLUGKART6");
    d.SortFields = {{QStringLiteral("NUMER"), S("Numer")},
                    {QStringLiteral("MIASTO"), S("Miasto")},
                    {QStringLiteral("NAZWA"), S("Nazwa")}};
    d.ExportFile = QStringLiteral("Banki.txt");
    d.NameField = QStringLiteral("NAZWA");
    d.DetailCaption = QStringLiteral("DANE BANKU");
    // The analytic-account offer follows every return of the editor, saved or not.
    d.NewAssignsAlways = true;
    return d;
}

} // namespace

TfrmBrowseBank::TfrmBrowseBank(QWidget* parent) : TfrmBrowseKartoteka(bankDef(), parent)
{
    setObjectName(QStringLiteral("frmBrowseBank"));
}

void TfrmBrowseBank::SetupColumns()
{
    dbgMain->setColumns({{QStringLiteral("NUMER"), QStringLiteral("NUMER"), 60},
                         {QStringLiteral("NAZWA"), QStringLiteral("NAZWA"), 200},
                         {QStringLiteral("ODDZIAL"), S("ODDZIAŁ"), 140},
                         {QStringLiteral("MIASTO"), QStringLiteral("MIASTO"), 140},
                         {QStringLiteral("NRRACHUNKU"), QStringLiteral("NR RACHUNKU"), 240},
                         {QStringLiteral("WALUTA"), QStringLiteral("WALUTA"), 60}});
}

QList<QPair<QString, QString>> TfrmBrowseBank::DetailFields() const
{
    return {{S("Numer :"), QStringLiteral("NUMER")},       {S("Ulica :"), QStringLiteral("ULICA")},
            {S("Dom :"), QStringLiteral("DOM")},           {S("Nr rachunku :"), QStringLiteral("NRRACHUNKU")},
            {S("Nazwa banku :"), QStringLiteral("NAZWA")}, {S("Miejscowość :"), QStringLiteral("MIASTO")},
            {S("Oddział :"), QStringLiteral("ODDZIAL")},   {S("Waluta :"), QStringLiteral("WALUTA")},
            {S("Kontakt :"), QStringLiteral("KONTAKT")},   {S("Telefon, Faks :"), QStringLiteral("TELFAX")}};
}

QString TfrmBrowseBank::KontaOpis() const
{
    // Gives an empty text while no table is bound. Otherwise the name and the account number are
    // joined by one space, so "Bank A" and "12 34" give "Bank A 12 34".
    if (!Table()) return {};
    return Table()->fieldByName(QStringLiteral("NAZWA")).asString() + QLatin1Char(' ') +
           Table()->fieldByName(QStringLiteral("NRRACHUNKU")).asString();
}

int TfrmBrowseBank::EditEntry(int mode)
{
    QPointer<TfrmEditBank> editor = new TfrmEditBank(this);
    // The editor works on its own tblEdit, while Table() is handed over as the browsed table; the
    // result of the dialog goes back to the caller unchanged.
    return ShowEditForm(editor, {Table()}, {&editor->tblEdit}, mode, false);
}

void ShowBanki()
{
    if (DM && DMW) ShowKartoteka(frmBrowseBank, DMKonta->tblFirmRokBank, DMW->bstBank);
}

ModalResult ChooseBank()
{
    // Without the data modules there is no table or mark set to bind, so the caller gets the same
    // answer as from a cancelled choice.
    if (!DM || !DMW) return mrCancel;
    // The list window's table goes in last, beside the chooser's own table and marks.
    return ChooseKartotekaPoz(frmBrowseBankDLG, DMKonta->tblFirmRokDLGBank, DMW->bstDLGBank,
                              DMKonta->tblFirmRokBank);
}
