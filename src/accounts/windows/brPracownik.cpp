// The employees' window; see brPracownik.h.
#include "accounts/windows/brPracownik.h"

#include "accounts/DMKonta.h"
#include "accounts/Pracownicy.h"
#include "accounts/repPracownicy.h"
#include "accounts/windows/edPracownik.h"
#include "app/DMServer.h"
#include "app/windows/DMWindows.h"
#include "platform/calc/BitSelect.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "services/MessageBoxes.h"
#include "ui/ActionKit.h"
#include "ui/DBGridSel.h"
#include "ui/WindowHelpers.h"
#include "ui/prnPrev.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

// Specialises the shared dictionary window for employees, with a filter on form of employment, a
// printed personal-data report and an XML export. As with contractors, a definition record sets up
// the base and the radio buttons end in the base's table filter. Printing makes one report for
// each marked employee it meets in the table and then shows them together; export passes the
// marked ids on in a single call. ShowPracownicy and ChoosePracownik open the window on separate
// tables and mark sets.
QPointer<TfrmBrowsePracownik> frmBrowsePracownik;
QPointer<TfrmBrowsePracownik> frmBrowsePracownikDLG;

namespace {

QString S(const char* text)
{
    // Turns the UTF-8 literals of this source into Qt strings; plain Latin-1 conversion would
    // break letters such as "ł".
    return QString::fromUtf8(text);
}

TKartotekaDef pracownikDef()
{
    TKartotekaDef d;
    d.Kind = 2;
    d.Caption = S("Kartoteki - [ Pracownik ]");
    d.HelpContext = 3120;
    d.IniMdi = QStringLiteral("KARTPRACMDI");
    d.IniModal = QStringLiteral("KARTPRACMODAL");
    d.StoreSuffix = QStringLiteral("1");
    d.NumberParam = QStringLiteral("DLUGKART2");
    d.SortFields = {{QStringLiteral("NUMER"), S("Numer")},
                    {QStringLiteral("NAZWISKO"), S("Nazwisko")},
                    {QStringLiteral("NIP"), S("NIP")},
                    {QStringLiteral("DZIAL"), S("Dział")}};
    d.ExportFile = QStringLiteral("KartParcownicy.txt");
    d.NameField = QStringLiteral("NAZWISKO");
    d.DetailCaption = S("DANE PRACOWNIKA");
    d.Printable = true;
    d.NewAssignsAlways = true;
    return d;
}

QRadioButton* radio(QWidget* parent, const char* caption, const char* name)
{
    // The shared group box parent is what makes the buttons exclude each other; a button created
    // on another parent would stay checked beside them.
    auto* r = new QRadioButton(S(caption), parent);
    r->setObjectName(QLatin1String(name));
    return r;
}

} // namespace

TfrmBrowsePracownik::TfrmBrowsePracownik(QWidget* parent) : TfrmBrowseKartoteka(pracownikDef(), parent)
{
    setObjectName(QStringLiteral("frmBrowsePracownik"));
    // This window's own captions of Choose and Edit.
    acnWybor->setText(S("Wy&bór"));
    acnEdycja->setText(S("&Edycja"));
    sbnEksport->setToolTip(S("Eksport do zbioru tekstowego (Ctrl+E)"));

    gbFiltr = new QGroupBox(S("Filtr:"), this);
    gbFiltr->setObjectName(QStringLiteral("gbFiltr"));
    rbWszyscy = radio(gbFiltr, "Wszyscy", "rbWszyscy");
    rbEtat = radio(gbFiltr, "Etat", "rbEtat");
    rbZlecenie = radio(gbFiltr, "Zlecenie", "rbZlecenie");
    auto* row = new QHBoxLayout(gbFiltr);
    for (QRadioButton* r : {rbWszyscy, rbEtat, rbZlecenie})
        row->addWidget(r);
    connect(rbWszyscy, &QRadioButton::clicked, this, [this] { SetFiltr(QString()); });
    // ETAT and ZLECENIE are independent flags: an employee with T in both is found under either
    // button, one with T in neither only under "Wszyscy".
    connect(rbEtat, &QRadioButton::clicked, this, [this] { SetFiltr(QStringLiteral("ETAT='T'")); });
    connect(rbZlecenie, &QRadioButton::clicked, this, [this] { SetFiltr(QStringLiteral("ZLECENIE='T'")); });

    sbnEksportXML =
        actionkit::toolButton(new QToolButton(this), "sbnEksportXML", S("Eksport do pliku XML - ZOMU VANTA"),
                              QStyle::SP_DialogSaveButton);
    // Without the data exchange the export stays off.
    sbnEksportXML->setEnabled(bool(EksportPracownikowXMLHook()));
    connect(sbnEksportXML, &QToolButton::clicked, this, [this] { EksportXML(); });
    auto* toolRow = new QHBoxLayout;
    toolRow->addWidget(sbnEksportXML);
    toolRow->addWidget(gbFiltr);
    pnlTools->addLayout(toolRow);

    // The shared table goes back without this window's filter.
    ClearTableFilterOnClose();
}

void TfrmBrowsePracownik::SetupColumns()
{
    dbgMain->setColumns({{QStringLiteral("NUMER"), QStringLiteral("NUMER"), 60},
                         {QStringLiteral("NAZWISKO"), QStringLiteral("NAZWISKO"), 160},
                         {QStringLiteral("CALCIMIONA"), S("IMIONA"), 160},
                         {QStringLiteral("NIP"), QStringLiteral("NIP"), 100},
                         {QStringLiteral("DZIAL"), S("DZIAŁ"), 50},
                         {QStringLiteral("ETAT"), QStringLiteral("ETAT"), 40},
                         {QStringLiteral("ZLECENIE"), QStringLiteral("ZLECENIE"), 60}});
}

QList<QPair<QString, QString>> TfrmBrowsePracownik::DetailFields() const
{
    return {{S("Numer :"), QStringLiteral("NUMER")},
            {S("Nazwisko :"), QStringLiteral("NAZWISKO")},
            {S("Imiona :"), QStringLiteral("CALCIMIONA")},
            {S("Dowód osobisty :"), QStringLiteral("DOWODOSOBISTY")},
            {S("PESEL :"), QStringLiteral("PESEL")},
            {S("NIP :"), QStringLiteral("NIP")},
            {S("Data urodzenia :"), QStringLiteral("DATAURODZENIA")},
            {S("Miejsce urodzenia :"), QStringLiteral("MIEJSCEURODZENIA")}};
}

QString TfrmBrowsePracownik::KontaOpis() const
{
    // Gives the surname, a space and CALCIMIONA of the current row, or an empty text before a
    // table is bound. If CALCIMIONA is empty, the space still ends the text.
    if (!Table()) return {};
    return Table()->fieldByName(QStringLiteral("NAZWISKO")).asString() + QLatin1Char(' ') +
           Table()->fieldByName(QStringLiteral("CALCIMIONA")).asString();
}

void TfrmBrowsePracownik::StartSteps()
{
    AddDetailChecks({{"Etat", "ETAT", "dbcEtat"}, {"Zlecenie", "ZLECENIE", "dbcZlecenie"}});
    // Every show starts with all employees.
    rbWszyscy->setChecked(true);
    // Checking a button from code emits no clicked signal, so the filter left from the previous
    // choice has to be removed explicitly.
    SetFiltr(QString());
}

void TfrmBrowsePracownik::SetFiltr(const QString& filter)
{
    SetTableFilter(filter);
}

int TfrmBrowsePracownik::EditEntry(int mode)
{
    auto* editor = new TfrmEditPracownik(this);
    // Only mode 0 works on the current row. With employee 17 current, mode 0 passes 17, while mode
    // 1 passes -1, which ties the editor to no existing row.
    const QVariant id = mode == 0 ? QVariant(CurrentId()) : QVariant(-1);
    // The editor reports success as a bool, turned here into the modal result that EditEntry
    // returns. The mode is narrowed to eight bits, so it must stay within 0 to 255.
    return editor->EditRecord(id, uint8_t(mode), Table(), true) ? mrOk : mrCancel;
}

void TfrmBrowsePracownik::PrintEntries()
{
    // DM is required besides the table and marks because each report is built from its dbFirmRok.
    if (!Table() || !Marks() || !DM) return;
    if (!Marks()->AnyWithState(true)) {
        ShowInformation(
            S("Proszę zaznaczyć pracownika(ów) dla których ma być wydrukowane zestawienie.\r\n\r\n"
              "Zaznaczyć pracownika można przy użyciu klawisza Spacji."));
        return;
    }
    {
        // The guards sit in an inner block so that the row and the controls are given back before
        // the preview opens. That is possible because each report is created from the database and
        // an id, not from this table's cursor.
        db::KeepPosition keep(*Table());
        db::ControlsDisabled quiet(*Table());
        // Walks the table and not the mark set, so the reports follow the order on screen, and a
        // marked employee hidden by the current filter is not reached.
        for (Table()->first(); !Table()->eof(); Table()->next()) {
            const int id = Table()->fieldByName(QStringLiteral("ID")).asInt();
            if (!Marks()->GetSelected(id)) continue;
            // release() gives up the smart pointer's ownership, so the preview side has to take
            // the report over. Marks on ids 3 and 8, both visible, add two reports.
            AddPreviewReport(CreateRepDaneOsobowe(DM->dbFirmRok, id).release(), true, true);
        }
    }
    // Called without a report: it works on those the loop has added, so it must come after the
    // loop and run once.
    PreviewOrPrint();
}

void TfrmBrowsePracownik::EksportXML()
{
    const auto& exportPracownicy = EksportPracownikowXMLHook();
    // Checked again here because EksportXML is public and can be called without the button.
    if (!exportPracownicy || !Table() || !Marks()) return;
    QString ids; // empty: every employee
    Marks()->SelectedText(ids);
    exportPracownicy(*Table(), ids);
    // Reached after the hook returns. The next export starts with no marks and, unless new ones
    // are set, covers all employees.
    Marks()->SetAll(false);
    dbgMain->viewport()->update();
}

void ShowPracownicy()
{
    // Does nothing until both data modules exist, since the table and the marks come from them.
    if (DM && DMW) ShowKartoteka(frmBrowsePracownik, DMKonta->tblFirmRokPracownik, DMW->bstPrac);
}

ModalResult ChoosePracownik()
{
    if (!DM || !DMW) return mrCancel;
    // Opens on the DLG table and marks, so choosing an employee does not move the row of an open
    // list window.
    return ChooseKartotekaPoz(frmBrowsePracownikDLG, DMKonta->tblFirmRokDLGPracownik, DMW->bstDLGPrac,
                              DMKonta->tblFirmRokPracownik);
}
