// The fixed assets' window; see brSrodkiTrwale.h.
#include "accounts/windows/brSrodkiTrwale.h"

#include "accounts/DMKonta.h"
#include "accounts/windows/edSrodkiTrwale.h"
#include "app/DMServer.h"
#include "app/windows/DMWindows.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "ui/DBGridSel.h"
#include "ui/WindowHelpers.h"

// Lists the firm's fixed assets of the year in a dictionary window and offers the same window as a
// chooser. The base window does most of the work, steered by the definition record built here and
// by overrides that supply the grid columns, the detail rows and the editor. List and chooser are
// separate instances, each bound to its own table and its own marks, so each stands on a row of
// its own.
QPointer<TfrmBrowseSrodkiTrwale> frmBrowseSrodkiTrwale;
QPointer<TfrmBrowseSrodkiTrwale> frmBrowseSrodkiTrwaleDLG;

namespace {

// Decodes the literal as UTF-8. Read as Latin-1, a Polish letter such as Ś, two bytes long, would
// come out as two wrong characters.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

TKartotekaDef srodkiDef()
{
    TKartotekaDef d;
    d.Kind = 4;
    d.Caption = S("Kartoteki - [ Środki Trwałe ]");
    d.HelpContext = 3310;
    d.IniMdi = QStringLiteral("KARTSRODKIMDI");
    d.IniModal = QStringLiteral("KARTSRODKIMODAL");
    d.NumberParam = QStringLiteral("DLUGKART4");
    d.SortFields = {{QStringLiteral("NUMER"), S("Numer")}, {QStringLiteral("OKRESLENIE"), S("Określenie")}};
    d.ExportFile = QStringLiteral("SrodkiTrwale.txt");
    d.NameField = QStringLiteral("OKRESLENIE");
    d.DetailCaption = S("DANE ŚRODKA TRWAŁEGO");
    return d;
}

// Money fields that share one display format. The names must match the table's fields, as
// SetupColumns passes over a name it cannot find.
const char* const kAmounts[] = {"WARTOSCPOCZATKOWA", "WARTOSCZAKT", "UMORZENIEDOT", "UMORZENIEZAKT"};

} // namespace

TfrmBrowseSrodkiTrwale::TfrmBrowseSrodkiTrwale(QWidget* parent) : TfrmBrowseKartoteka(srodkiDef(), parent)
{
    setObjectName(QStringLiteral("frmBrowseSrodkiTrwale"));
}

void TfrmBrowseSrodkiTrwale::SetupColumns()
{
    if (Table()) {
        for (const char* f : kAmounts) {
            // The format is set on the table's field and not on a grid column, so it also reaches
            // WARTOSCZAKT and UMORZENIEZAKT, which have no column in the grid.
            if (db::Field* amount = Table()->findField(QLatin1String(f)))
                amount->setDisplayFormat(QStringLiteral("### ### ### ### ##0.00"));
        }
    }
    dbgMain->setColumns({{QStringLiteral("NUMER"), QStringLiteral("NUMER"), 60},
                         {QStringLiteral("OKRESLENIE"), S("OKREŚLENIE"), 240},
                         {QStringLiteral("KRST"), S("KRŚT"), 70},
                         {QStringLiteral("DATAPRZYJECIA"), S("DATA PRZYJĘCIA"), 90},
                         {QStringLiteral("WARTOSCPOCZATKOWA"), S("WARTOŚĆ POCZĄTKOWA"), 130},
                         {QStringLiteral("UMORZENIEDOT"), S("UMORZENIE"), 130},
                         {QStringLiteral("UWAGI"), QStringLiteral("UWAGI"), 160}});
}

QList<QPair<QString, QString>> TfrmBrowseSrodkiTrwale::DetailFields() const
{
    return {{S("Numer :"), QStringLiteral("NUMER")},
            {S("Określenie :"), QStringLiteral("OKRESLENIE")},
            {S("KRŚT :"), QStringLiteral("KRST")},
            {S("Data przyjęcia do ewidencji :"), QStringLiteral("DATAPRZYJECIA")},
            {S("Data nabycia :"), QStringLiteral("DATANABYCIA")},
            {S("Dokument nabycia :"), QStringLiteral("DOKUMENTNABYCIA")},
            {S("Wartość początkowa :"), QStringLiteral("WARTOSCPOCZATKOWA")},
            {S("Wartość zaktualizowana :"), QStringLiteral("WARTOSCZAKT")},
            {S("Umorzenie dotychczasowe :"), QStringLiteral("UMORZENIEDOT")},
            {S("Umorzenie zaktualizowane :"), QStringLiteral("UMORZENIEZAKT")},
            {S("Stawka amortyzacyjna :"), QStringLiteral("STAWKA")},
            {S("Uwagi :"), QStringLiteral("UWAGI")}};
}

int TfrmBrowseSrodkiTrwale::EditEntry(int mode)
{
    // The window is the editor's parent, and the QPointer turns null by itself should the editor
    // be destroyed while ShowEditForm runs.
    QPointer<TfrmEditSrodkiTrwale> editor = new TfrmEditSrodkiTrwale(this);
    return ShowEditForm(editor, {Table()}, {&editor->tblEdit}, mode, false);
}

void ShowSrodkiTrwale()
{
    if (DM && DMW) ShowKartoteka(frmBrowseSrodkiTrwale, DMKonta->tblFirmRokSrodkiTrwale, DMW->bstSrodki);
}

ModalResult ChooseSrodekTrwaly()
{
    // Without the data modules the caller gets the same answer as for a cancelled choice, so it
    // needs no extra case.
    if (!DM || !DMW) return mrCancel;
    return ChooseKartotekaPoz(frmBrowseSrodkiTrwaleDLG, DMKonta->tblFirmRokDLGSrodkiTrwale, DMW->bstDLGSrodki,
                              DMKonta->tblFirmRokSrodkiTrwale);
}
