// The contractors' window; see brKontrahent.h.
#include "accounts/windows/brKontrahent.h"

#include "accounts/DMKonta.h"
#include "accounts/repKartoteki.h"
#include "accounts/windows/KartotekaKonta.h"
#include "accounts/windows/edKontrah.h"
#include "app/DMServer.h"
#include "app/windows/DMWindows.h"
#include "platform/calc/BitSelect.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/report/Report.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"
#include "ui/ActionKit.h"
#include "ui/DBGridSel.h"
#include "ui/WindowHelpers.h"
#include "ui/prnPrev.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

// Specialises the shared dictionary window for contractors: a definition record goes to the base
// constructor, and overrides supply the columns, detail fields, editor and printout. The radio
// buttons send a filter text to SetFiltr, which passes it to the base's table filter. Printing and
// XML export both read the marked rows, but printing refuses to run without a mark while export
// then takes everyone. The free functions at the end open the window, as list or chooser, on the
// table and mark set that belong to it.
QPointer<TfrmBrowseKontrahent> frmBrowseKontrahent;
// Kept apart from the list's pointer so that both windows can exist at once. A QPointer turns null
// when its window is destroyed, so a closed window leaves no stale address here.
QPointer<TfrmBrowseKontrahent> frmBrowseKontrahentDLG;

namespace {

QString S(const char* text)
{
    // The captions hold Polish letters, so the source must stay in UTF-8: another encoding would
    // garble them here.
    return QString::fromUtf8(text);
}

TKartotekaDef kontrahentDef()
{
    TKartotekaDef d;
    // Kind and NumberParam change together: 1 with DLUGKART1 here, 2 with DLUGKART2 for the
    // employees.
    d.Kind = 1;
    d.Caption = S("Kartoteki - [ Przegląd kontrahentów ]");
    d.HelpContext = 3110;
    d.IniMdi = QStringLiteral("KARTKONTRAHMDI");
    d.IniModal = QStringLiteral("KARTKONTRAHMODAL");
    d.StoreSuffix = QStringLiteral("1");
    d.NumberParam = QStringLiteral("DLUGKART1");
    d.SortFields = {{QStringLiteral("NUMER"), S("Numer")},
                    {QStringLiteral("NAZWAPELNA"), S("Nazwa pełna")},
                    {QStringLiteral("NIP"), S("NIP")}};
    d.ExportFile = QStringLiteral("Kontrahenci.txt");
    d.NameField = QStringLiteral("NAZWASKROCONA");
    d.DetailCaption = S("DANE KONTRAHENTA");
    d.Printable = true;
    return d;
}

QRadioButton* radio(QWidget* parent, const char* caption, const char* name)
{
    // Qt makes radio buttons with the same parent mutually exclusive, so all four must be created
    // on the group box itself. An "&" in the caption marks the Alt shortcut letter.
    auto* r = new QRadioButton(S(caption), parent);
    r->setObjectName(QLatin1String(name));
    return r;
}

} // namespace

TfrmBrowseKontrahent::TfrmBrowseKontrahent(QWidget* parent) : TfrmBrowseKartoteka(kontrahentDef(), parent)
{
    setObjectName(QStringLiteral("frmBrowseKontrahent"));
    gbFiltr = new QGroupBox(S(" Filtr : "), this);
    gbFiltr->setObjectName(QStringLiteral("gbFiltr"));
    rbDostawcy = radio(gbFiltr, "&Dostawcy", "rbDostawcy");
    rbOdbiorcy = radio(gbFiltr, "&Odbiorcy", "rbOdbiorcy");
    rbInni = radio(gbFiltr, "&Inni", "rbInni");
    rbWszyscy = radio(gbFiltr, "Wszyscy", "rbWszyscy");
    auto* row = new QHBoxLayout(gbFiltr);
    for (QRadioButton* r : {rbDostawcy, rbOdbiorcy, rbInni, rbWszyscy})
        row->addWidget(r);
    // Each kind is a separate T flag and a button tests just one of them, so a contractor flagged
    // as both supplier and customer is listed under either button. The clicked signal comes from
    // the user's click, not from setChecked.
    connect(rbDostawcy, &QRadioButton::clicked, this,
            [this] { SetFiltr(QStringLiteral("CZYDOSTAWCA='T'")); });
    connect(rbOdbiorcy, &QRadioButton::clicked, this,
            [this] { SetFiltr(QStringLiteral("CZYODBIORCA='T'")); });
    connect(rbInni, &QRadioButton::clicked, this, [this] { SetFiltr(QStringLiteral("CZYINNY='T'")); });
    connect(rbWszyscy, &QRadioButton::clicked, this, [this] { SetFiltr(QString()); });

    sbnEksportXML =
        actionkit::toolButton(new QToolButton(this), "sbnEksportXML", S("Eksport do pliku XML - ZOMU VANTA"),
                              QStyle::SP_DialogSaveButton);
    // Without the data exchange the export stays off.
    sbnEksportXML->setEnabled(bool(services::exchange().exportKontrahenci));
    connect(sbnEksportXML, &QToolButton::clicked, this, [this] { EksportXML(); });
    // The export button sits with the other tool buttons, the filter after it.
    auto* toolRow = new QHBoxLayout;
    toolRow->addWidget(sbnEksportXML);
    toolRow->addWidget(gbFiltr);
    pnlTools->addLayout(toolRow);

    acnUaktualnij = actionkit::newAction(this, "acnUaktualnij", S("Uaktualnij konta"),
                                         S("Poprawienie nazw kont powiązanych z kontrahentami"));
    connect(acnUaktualnij, &QAction::triggered, this, [this] {
        // An id of 0 stands for no current contractor, and the update is then skipped.
        if (CurrentId() != 0) ShowKontrahUpd(CurrentId());
    });
    pumFunkcje->addAction(acnUaktualnij);
    btnUaktualnij = actionkit::actionButton(this, "btnUaktualnij", acnUaktualnij);
    // Next to "Konta" in the bottom row of buttons.
    if (QLayout* main = layout()) {
        for (int i = 0; i < main->count(); ++i) {
            // Items of the main layout that are plain widgets have no layout; the cast then gives
            // null and the loop passes over them. A row without btnKonta answers indexOf with -1
            // and is skipped too.
            auto* row = qobject_cast<QBoxLayout*>(main->itemAt(i)->layout());
            if (!row || row->indexOf(btnKonta) < 0) continue;
            // With btnKonta at index 2 the new button goes in at 3 and pushes the later ones
            // right. If no row holds btnKonta, the button is not placed in any layout here.
            row->insertWidget(row->indexOf(btnKonta) + 1, btnUaktualnij);
            break;
        }
    }

    // The shared table goes back without this window's kind filter.
    ClearTableFilterOnClose();
}

void TfrmBrowseKontrahent::SetupColumns()
{
    dbgMain->setColumns({{QStringLiteral("NUMER"), QStringLiteral("NUMER"), 60},
                         {QStringLiteral("NAZWASKROCONA"), S("NAZWA SKRÓCONA"), 160},
                         {QStringLiteral("NAZWAPELNA"), S("NAZWA PEŁNA"), 240},
                         {QStringLiteral("NIP"), QStringLiteral("NIP"), 100},
                         {QStringLiteral("CALCADRES"), QStringLiteral("ADRES"), 160},
                         {QStringLiteral("CALCMIASTOKOD"), QStringLiteral("MIASTO"), 140},
                         {QStringLiteral("TELEFON"), QStringLiteral("TELEFON"), 100},
                         {QStringLiteral("UWAGI"), QStringLiteral("UWAGI"), 160}});
}

QList<QPair<QString, QString>> TfrmBrowseKontrahent::DetailFields() const
{
    return {{S("Numer :"), QStringLiteral("NUMER")},
            {S("Nazwa pełna :"), QStringLiteral("NAZWAPELNA")},
            {S("Nazwa skrócona :"), QStringLiteral("NAZWASKROCONA")},
            {S("NIP :"), QStringLiteral("NIP")},
            {S("REGON :"), QStringLiteral("REGON")},
            {S("Adres :"), QStringLiteral("CALCADRES")},
            {S("Miasto :"), QStringLiteral("CALCMIASTOKOD")},
            {S("Państwo :"), QStringLiteral("PANSTWO")},
            {S("Bank :"), QStringLiteral("BANK")},
            {S("Numer rachunku :"), QStringLiteral("NRKONTA")},
            {S("Reprezentant :"), QStringLiteral("REPREZENTANT")},
            {S("Telefon :"), QStringLiteral("TELEFON")},
            {S("Indeks :"), QStringLiteral("INDEKS")}};
}

void TfrmBrowseKontrahent::StartSteps()
{
    // These are the same three flags that the filter buttons test, shown for the current
    // contractor.
    AddDetailChecks({{"Dostawca", "CZYDOSTAWCA", "dbcDostawca"},
                     {"Odbiorca", "CZYODBIORCA", "dbcOdbiorca"},
                     {"Inny", "CZYINNY", "dbcInny"}});
    // Every show starts with all contractors.
    rbWszyscy->setChecked(true);
    // Needed besides setChecked, which does not emit clicked: without this call the button would
    // say "Wszyscy" while an earlier filter stayed on the table.
    SetFiltr(QString());
}

void TfrmBrowseKontrahent::SetFiltr(const QString& filter)
{
    SetTableFilter(filter);
}

void TfrmBrowseKontrahent::EnableActions()
{
    // The base goes first so that the states set below are the final ones. The table's activity is
    // tested before its emptiness, so a closed table simply counts as having no rows.
    TfrmBrowseKartoteka::EnableActions();
    const bool any = Table() && Table()->isActive() && !Table()->isEmpty();
    acnUaktualnij->setEnabled(any);
    sbnDruk->setEnabled(any);
}

int TfrmBrowseKontrahent::EditEntry(int mode)
{
    // The form is held through a QPointer, which reads null if the form is destroyed while
    // ShowEditForm runs. Its own tblEdit is passed along with the window's table.
    QPointer<TfrmEditKontrah> editor = new TfrmEditKontrah(this);
    return ShowEditForm(editor, {Table()}, {&editor->tblEdit}, mode, false);
}

void TfrmBrowseKontrahent::PrintEntries()
{
    if (!Table() || !Marks()) return;
    // Unlike the export, an empty selection does not mean everyone here: the user is told to mark
    // rows and nothing is printed.
    if (!Marks()->AnyWithState(true)) {
        ShowInformation(S("Zaznacz kontrahentów, których chcesz wydrukować i ponownie wywołaj drukowanie."));
        return;
    }
    PrintKontrahenci(*Table(), *Marks());
}

void TfrmBrowseKontrahent::EksportXML()
{
    const auto& exportKontrahenci = services::exchange().exportKontrahenci;
    // The method is public, so it cannot rely on the disabled button to keep it from running
    // without the hook.
    if (!exportKontrahenci || !Table() || !Marks()) return;
    QString ids; // empty: every contractor
    Marks()->SelectedText(ids);
    exportKontrahenci(*Table(), ids);
    // The marks are used up by the export: clicking again without marking anything passes an empty
    // ids and so exports every contractor.
    Marks()->SetAll(false);
    // Clearing marks changes no record, so the grid has to be told to redraw them.
    dbgMain->viewport()->update();
}

void ShowKontrahenci()
{
    // The chooser below uses another table and another mark set, so moving or marking in one
    // window leaves the other's row and marks alone.
    if (DM && DMW) ShowKartoteka(frmBrowseKontrahent, DMKonta->tblFirmRokKontrah, DMW->bstKontrah);
}

ModalResult ChooseKontrahent()
{
    // Callers need no separate check for absent data modules: it looks the same as a cancelled
    // choice.
    if (!DM || !DMW) return mrCancel;
    return ChooseKartotekaPoz(frmBrowseKontrahentDLG, DMKonta->tblFirmRokDLGKontrah, DMW->bstDLGKontrah,
                              DMKonta->tblFirmRokKontrah);
}

void PrintKontrahenci(db::Dataset& Kontrahenci, TBitSelect& Marks)
{
    // Both guards last until the function returns, so they cover the preview as well as the
    // building of the report.
    db::KeepPosition keep(Kontrahenci);
    db::ControlsDisabled quiet(Kontrahenci);
    // The report gets a test by contractor id instead of a list. The lambda holds Marks by
    // reference, so the mark set must outlive the report.
    PreviewOrPrint(CreateRepKontrahenci(Kontrahenci, [&Marks](int id) { return Marks.GetSelected(id); }));
}
