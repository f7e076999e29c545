// The VAT register browser; see brVatRej.h.
#include "documents/windows/brVatRej.h"

#include "app/DMFirm.h"
#include "app/DMImportQZ.h"
#include "app/DMServer.h"
#include "app/DataPaths.h"
#include "app/RefreshTimer.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "app/ZoRegistry.h"
#include "app/ZoUser.h"
#include "app/windows/GridExport.h"
#include "app/windows/WindowRoutines.h"
#include "app/windows/frmMainQZ.h"
#include "documents/RejestrVatJpk.h"
#include "documents/VatRodzaje.h"
#include "documents/qrtVATBase.h"
#include "documents/repVatRejestr.h"
#include "documents/windows/fltRejestrVAT.h"
#include "documents/windows/repVatDruk.h"
#include "platform/db/Database.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/sys/Format.h"
#include "platform/widgets/DataSourceComponent.h"
#include "platform/widgets/FieldDataLink.h"
#include "platform/widgets/WaitCursor.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"
#include "ui/ActionKit.h"
#include "ui/DBGridSel.h"
#include "ui/DialogKeys.h"
#include "ui/FilterButtonZo.h"
#include "ui/GridColumns.h"
#include "ui/GridSearch.h"
#include "ui/ProgressBox.h"
#include "ui/WindowHelpers.h"
#include "ui/aprstore.h"
#include "ui/prnPrev.h"

#include <QAction>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

// One window per side, Z for purchases and S for sales, so both can be open at the same time.
QPointer<TfrmVatRej> frmVatRejZ;
QPointer<TfrmVatRej> frmVatRejS;

using actionkit::actionButton;
using actionkit::BusyScope;
using actionkit::valueLabel;
using listkit::Common;
using listkit::commonRow;

namespace {

// The mask has literal spaces between the digit groups, which is why ShowPozycje trims the
// formatted text before it goes into a label.
const QString kAmountMask = QStringLiteral("### ### ### ### ##0.00");

// Any side other than S leads to the purchase window.
QPointer<TfrmVatRej>& reference(QChar side)
{
    return side == QLatin1Char('S') ? frmVatRejS : frmVatRejZ;
}

} // namespace

// Marks entries that do not come from the current year.
QColor TfrmVatRej::InnyRokColor()
{
    return QColor(0x80, 0x80, 0x80);
}

// Builds the controls and their wiring but loads nothing. The side is not known yet, as SetTyp is
// called on the finished window; what depends on it is either settled in FormShow or read from
// Filtr.Typ inside a handler at the moment it runs.
TfrmVatRej::TfrmVatRej(QWidget* parent) : listkit::TListWindowBase(parent)
{
    setObjectName(QStringLiteral("frmVatRej"));
    setWindowTitle(QStringLiteral("Rejestry VAT"));
    setKeyPreview(true);

    dseRejestr = new widgets::DataSourceComponent(this, QStringLiteral("dseRejestr"));
    dsePozycje = new widgets::DataSourceComponent(this, QStringLiteral("dsePozycje"));

    // ---- actions ---------------------------------------------------------------------
    listkit::ActionTable& table = makeActions(nullptr, Qt::WidgetWithChildrenShortcut);
    const auto any = [this] { return !Dane.mdRejestr.isEmpty(); };
    // Entries of the previous year come over a second connection and are only shown, so editing
    // needs a row of the current year.
    acnEdytuj = table.add(commonRow(
        Common::Edit, "acnEdytuj", [this] { Edytuj(); }, [this, any] { return any() && Dane.IsBiezacy(); }));
    acnNowy = table.add(commonRow(Common::New, "acnNowy", [this] { Nowy(); }));
    acnSumuj = table.add({.name = "acnSumuj",
                          .caption = QStringLiteral("&Sumuj"),
                          .run = [this] { Sumuj(); },
                          .enabledWhen = any,
                          .hint = QStringLiteral("Podsumowanie wyświetlanych pozycji rejestru VAT")});
    acnZamknij = table.add(commonRow(Common::Close, "acnZamknij", [this] { close(); }));

    // ---- tool buttons ------------------------------------------------------------------
    buildGridTools(
        {{Tool::Filter, sbnFiltr, nullptr, {}, QStyle::SP_FileDialogDetailedView},
         {Tool::Print, sbnDruk, "sbnDruk"},
         {Tool::Export, sbnEksport, nullptr, QStringLiteral("Eksport do zbioru tekstowego (Ctrl+E)")},
         {Tool::Columns, gcKolumny, "gcKolumny", {}, QStyle::SP_FileDialogListView},
         {Tool::Search, gsSzukaj, "gsSzukaj", {}, QStyle::SP_FileDialogContentsView},
         {Tool::Help, sbnPomoc, nullptr, {}, QStyle::SP_MessageBoxQuestion}},
        {.exportFile =
             [this] {
                 try {
                     // The file name carries the side: side S gives RejestVATS.txt, so the exports
                     // of the two windows do not share a name. The column list comes from the grid
                     // as it stands.
                     ExportGridColumnsToText(
                         Dane.mdRejestr, dbgRejestr->columns(),
                         QStringLiteral("RejestVAT") + QString(Filtr.Typ) + QStringLiteral(".txt"), this);
                 } catch (const std::runtime_error& e) {
                     ShowError(QString::fromStdString(e.what()));
                 }
             },
         .filter = [this] { Filtruj(); },
         .help = [] { ShowProgramHelp(); }});

    pumDruk = new QMenu(this);
    pumDruk->setObjectName(QStringLiteral("pumDruk"));
    auto item = [this](const char* name, const QString& caption) {
        QAction* a = pumDruk->addAction(caption);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    miSprzedazStawki = item("miSprzedazStawki", QStringLiteral("Zestawienie wg stawek VAT"));
    miZakupRodzaje = item("miZakupRodzaje", QStringLiteral("Zestawienie wg rodzajów zakupów"));
    miZakupStawki = item("miZakupStawki", QStringLiteral("Zestawienie wg stawek VAT"));
    miWewnDostawy = item("miWewnDostawy", QStringLiteral("Ewidencja dostaw wewnątrzwspólnotowych"));
    miWewnNabycia = item("miWewnNabycia", QStringLiteral("Ewidencja nabyć wewnątrzwspólnotowych"));
    miWewnUslugi = item("miWewnUslugi", QStringLiteral("Ewidencja wewnątrzwspólnotowego świadczenia usług"));
    miStare = item("miStare", QStringLiteral("Stare zestawienie (sprzed 01.05.2004 r.)"));
    connect(miStare, &QAction::triggered, this, [this] { DrukujStare(); });
    // The menu items hand over a factory and not a finished report. The report is made only after
    // Drukuj has got past the guard against a second running command, and an exception from its
    // constructor is caught there too.
    connect(miSprzedazStawki, &QAction::triggered, this, [this] {
        Drukuj([] { return std::make_unique<TqrtVATSprzedazStawki>(); }, UkladSprzedazStawki().Tytul);
    });
    connect(miZakupRodzaje, &QAction::triggered, this, [this] {
        Drukuj([] { return std::make_unique<TqrtVATZakupRodz>(); }, UkladZakupRodzaje().Tytul);
    });
    connect(miZakupStawki, &QAction::triggered, this, [this] {
        Drukuj([] { return std::make_unique<TqrtVATZakupStawki>(); }, UkladZakupStawki().Tytul);
    });
    connect(miWewnDostawy, &QAction::triggered, this, [this] { DrukujWewn(0); });
    connect(miWewnNabycia, &QAction::triggered, this, [this] { DrukujWewn(1); });
    connect(miWewnUslugi, &QAction::triggered, this, [this] { DrukujWewn(2); });
    sbnDruk->setMenu(pumDruk);
    sbnDruk->setPopupMode(QToolButton::InstantPopup);

    // ---- grids ---------------------------------------------------------------------------
    dbgRejestr = new TDBGridSel(this);
    dbgRejestr->setObjectName(QStringLiteral("dbgRejestr"));
    dbgRejestr->setDataSource(dseRejestr);
    dbgRejestr->setColumns(
        {{QStringLiteral("SYMBOL"), QStringLiteral("SYMBOL"), 50},
         {QStringLiteral("NUMER"), QStringLiteral("NUMER"), 110},
         {QStringLiteral("DATAVAT"), QStringLiteral("DATA VAT"), 80},
         {QStringLiteral("NUMERDOW"), QStringLiteral("NUMER DOWODU"), 120},
         {QStringLiteral("DATADOWODU"), QStringLiteral("DATA DOWODU"), 80},
         {QStringLiteral("NAZWASKROCONA"), QStringLiteral("KONTRAHENT"), 160},
         {QStringLiteral("NIP"), QStringLiteral("NIP"), 100},
         {QStringLiteral("CZYKOR"), QStringLiteral("KOREKTA"), 60},
         {QStringLiteral("looknazwarej"), QStringLiteral("NAZWA EWIDENCJI"), 160},
         {QStringLiteral("RODZAJ"), QStringLiteral("RODZAJ"), 160, false},
         {QStringLiteral("TYP_DOWODU"), QStringLiteral("TYP DOWODU"), 80, false},
         {QStringLiteral("LISTA_PROCEDUR"), QStringLiteral("PROCEDURY"), 120, false},
         {QStringLiteral("LISTA_GTU"), QStringLiteral("GRUPY TOWARÓW I USŁUG"), 120, false},
         {QStringLiteral("SPRZEDAZ_BRUTTO_MARZA"), QStringLiteral("SPRZEDAŻ BRUTTO (MARŻA)"), 110, false},
         {QStringLiteral("ZAKUP_BRUTTO_MARZA"), QStringLiteral("ZAKUPY BRUTTO (MARŻA)"), 110, false}});
    dbgRejestr->ButtonMDI = btnEdytuj = actionButton(this, "btnEdytuj", acnEdytuj);
    dbgRejestr->onTitleClick = [this](int column) { Sortuj(dbgRejestr->columnFieldName(column)); };
    dbgRejestr->onCellColors = [this](int row, int column, bool current, TDBGridSel::CellColors& colors) {
        // The current row keeps the grid's own colours so that the selection stays readable. For
        // other rows the grey of another year wins over the red of the sort column.
        if (current) return;
        QColor foreground;
        if (!Dane.IsBiezacyAt(row))
            foreground = InnyRokColor();
        else if (dbgRejestr->columnFieldName(column).compare(Filtr.SortKolumna, Qt::CaseInsensitive) == 0)
            foreground = Qt::red;
        if (!foreground.isValid()) return;
        // When no custom colours were set yet, background and style must be filled in along with
        // the flag, because the whole set counts from then on. Colours already set by someone else
        // keep their background.
        if (!colors.custom) {
            colors.custom = true;
            colors.background = dbgRejestr->palette().color(QPalette::Base);
            colors.style = 0;
        }
        colors.foreground = foreground;
    };

    dbgPozycje = new TDBGridSel(this);
    dbgPozycje->setObjectName(QStringLiteral("dbgPozycje"));
    dbgPozycje->setDataSource(dsePozycje);
    dbgPozycje->setColumns({{QStringLiteral("KWOTANETTO"), QStringLiteral("NETTO"), 100},
                            {QStringLiteral("stawkanazwa"), QStringLiteral("STAWKA"), 60},
                            {QStringLiteral("KWOTAVAT"), QStringLiteral("PODATEK"), 100}});

    // Display texts of the lists: kinds and document types by side and VAT date.
    Dane.mdRejestr.fieldByName(QStringLiteral("RODZAJ")).onGetText = [this](const db::Field& f, QString& text,
                                                                            bool) {
        // The name of a kind depends on the date, so DATAVAT is taken from the dataset the field
        // belongs to and not from today's date or the filter.
        const db::Dataset& ds = f.dataset();
        text = f.isNull() ? QString()
                          : NazwaRodzajuVat(Filtr.Typ, int(f.asInt()),
                                            ds.fieldByName(QStringLiteral("DATAVAT")).asDate());
    };
    Dane.mdRejestr.fieldByName(QStringLiteral("TYP_DOWODU")).onGetText = [this](const db::Field& f,
                                                                                QString& text, bool) {
        text = f.isNull() ? QString() : TypDowoduTekst(Filtr.Typ, int(f.asInt()));
    };
    for (const char* name : {"SPRZEDAZ_BRUTTO_MARZA", "ZAKUP_BRUTTO_MARZA"})
        Dane.mdRejestr.fieldByName(QLatin1String(name)).setDisplayFormat(kAmountMask);
    for (const char* name : {"KWOTANETTO", "KWOTAVAT"})
        Dane.mdPozycje.fieldByName(QLatin1String(name)).setDisplayFormat(kAmountMask);
    for (const char* name : {"DATAVAT", "DATADOWODU", "DATAKS", "DATAOPERACJI", "DATAWPR"})
        Dane.mdRejestr.fieldByName(QLatin1String(name)).setDisplayFormat(QStringLiteral("dd-mm-yyyy"));
    // Dane calls back through this hook when the rate rows belong to another entry. The destructor
    // clears it, since it captures the window.
    Dane.onPozycje = [this] { ShowPozycje(); };

    // ---- the detail panel ------------------------------------------------------------------
    pnlDane = new QWidget(this);
    pnlDane->setObjectName(QStringLiteral("pnlDane"));
    lblRodzaj = valueLabel(pnlDane, "lblRodzaj");
    lblRodzaj->setWordWrap(true);
    lblNumerDowodu = valueLabel(pnlDane, "lblNumerDowodu");
    lblDataVat = valueLabel(pnlDane, "lblDataVat");
    lblNazwaEwidencji = valueLabel(pnlDane, "lblNazwaEwidencji");
    lblNetto = valueLabel(pnlDane, "lblNetto");
    lblPodatek = valueLabel(pnlDane, "lblPodatek");
    lblBrutto = valueLabel(pnlDane, "lblBrutto");
    for (QLabel* l : {lblNetto, lblPodatek, lblBrutto})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* title = new QLabel(QStringLiteral("DANE"), pnlDane);
    title->setAlignment(Qt::AlignCenter);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* details = new QFormLayout;
    details->addRow(QStringLiteral("Rodzaj:"), lblRodzaj);
    details->addRow(QStringLiteral("Numer dowodu księgowego:"), lblNumerDowodu);
    details->addRow(QStringLiteral("Data powstania obowiązku VAT:"), lblDataVat);
    details->addRow(QStringLiteral("Nazwa ewidencji:"), lblNazwaEwidencji);
    auto* sums = new QFormLayout;
    sums->addRow(QStringLiteral("Netto:"), lblNetto);
    sums->addRow(QStringLiteral("Podatek:"), lblPodatek);
    sums->addRow(QStringLiteral("Brutto:"), lblBrutto);
    auto* right = new QVBoxLayout(pnlDane);
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(title);
    right->addLayout(details);
    right->addWidget(dbgPozycje, 1);
    right->addLayout(sums);

    // The tools work on this grid; their help context is the window's own.
    setToolsGrid(dbgRejestr);
    gcKolumny->setHelpContext(HelpContext);
    gsSzukaj->setHelpContext(HelpContext);

    // The print tool opens its menu of printouts, also from its key.
    // An empty register still prints its page with zero sums.
    listkit::ActionRow druk = toolRow(Tool::Print);
    druk.run = [this] { sbnDruk->click(); };
    listkit::ActionRow szukaj = toolRow(Tool::Search);
    szukaj.run = [this] {
        // No rate rows while the search moves through the list; read once when it closes.
        Dane.SetPozycjeSuspended(true);
        gsSzukaj->Click();
        Dane.SetPozycjeSuspended(false);
        Dane.LoadPozycje();
    };
    // The changed copies of the print and search rows go into the table in place of the plain
    // ones, so key and button lead to the same code.
    table.add({toolRow(Tool::Filter), toolRow(Tool::Export), druk, toolRow(Tool::Help),
               toolRow(Tool::Columns), szukaj});

    auto* bar = new QHBoxLayout;
    for (QWidget* w : gridTools())
        bar->addWidget(w);
    bar->addStretch();
    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addLayout(bar);
    leftLayout->addWidget(dbgRejestr, 1);
    splMain = new QSplitter(Qt::Horizontal, this);
    splMain->setObjectName(QStringLiteral("splMain"));
    splMain->addWidget(left);
    splMain->addWidget(pnlDane);
    splMain->setStretchFactor(0, 3);
    splMain->setStretchFactor(1, 1);

    btnNowy = actionButton(this, "btnNowy", acnNowy);
    btnSumuj = actionButton(this, "btnSumuj", acnSumuj);
    btnZamknij = actionButton(this, "btnZamknij", acnZamknij);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnEdytuj, btnNowy, btnSumuj})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btnZamknij);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splMain, 1);
    layout->addLayout(buttons);

    // Keeps the column layout of both grids and the width of the detail panel. The section to
    // store them in depends on the side and is set in FormShow.
    apsRejestr = new TAutoPropertiesStore(this);
    apsRejestr->setObjectName(QStringLiteral("apsRejestr"));
    apsRejestr->items().Add(dbgRejestr, {QStringLiteral("Columns")});
    apsRejestr->items().Add(dbgPozycje, {QStringLiteral("Columns")});
    apsRejestr->items().Add(pnlDane, {QStringLiteral("Width")});

    onShow = [this] { FormShow(); };
    onKeyDown = [this](int& key, Qt::KeyboardModifiers modifiers) { KeyDown(key, modifiers); };
    // While a command runs, perhaps with a dialog or a preview open, its code is still on the
    // stack and uses this window. Closing is refused until the command has returned.
    onCloseQuery = [this] { return !Busy; };
    // The reference is looked up when the window closes. Filtr.Typ must therefore still be the
    // side the window was opened under, or the other window's reference would be treated as this
    // one's.
    onClose = [this](widgets::CloseAction& action) { CloseMdiChild(action, reference(Filtr.Typ)); };
    resize(DefaultMdiChildWidth, DefaultMdiChildHeight);
}

TfrmVatRej::~TfrmVatRej()
{
    // The second connection's session and database go with the window.
    Dane.onPozycje = nullptr;
    Dane.mdRejestr.afterScroll = nullptr;
    Dane.Poprzedni = {};
    ImportQZ.reset();
}

// To be called after creation and before the window is shown: FormShow takes the title, the print
// menu, the settings section and the session name of the second connection from it.
void TfrmVatRej::SetTyp(QChar Side)
{
    Filtr.Typ = Side;
}

void TfrmVatRej::FormShow()
{
    // A window can receive the show event more than once; title, stored layout and saved filter
    // are set up the first time only. The flag also tells ShowPozycje that it may fill in the
    // sums.
    if (shown_) return;
    shown_ = true;
    const QString side = QString(Filtr.Typ);
    setWindowTitle(QStringLiteral("Rejestry VAT") + (Filtr.Typ == QLatin1Char('S')
                                                         ? QStringLiteral(" - [SPRZEDAŻ]")
                                                         : QStringLiteral(" - [ZAKUP]")));
    const bool sprzedaz = Filtr.Typ == QLatin1Char('S');
    miSprzedazStawki->setVisible(sprzedaz);
    miZakupRodzaje->setVisible(!sprzedaz);
    miZakupStawki->setVisible(!sprzedaz);
    miWewnDostawy->setVisible(sprzedaz);
    miWewnNabycia->setVisible(sprzedaz);
    // Gives ZESTREJESTRVATS or ZESTREJESTRVATZ, so each side remembers its own layout. The section
    // must be set before the store is set up and hooked to the window's events.
    apsRejestr->setIniSection(QStringLiteral("ZESTREJESTRVAT") + side);
    if (ZoUser && ZoFirm) {
        SetupPropertiesStore(*apsRejestr, QString(), false, ZoUser->Identifier(), ZoFirm->Numer,
                             CurrentRok.Rok.toInt());
        apsRejestr->HookOwnerEvents();
    }
    // The saved filter needs the register names of both years.
    try {
        // The previous year is connected first because LoadSlowniki reads from both years. An
        // error is reported and the window still opens; the filter then works with whatever names
        // were loaded.
        ConnectPoprzedniRok();
        Dane.Biezacy = {DM ? &DM->dbFirmRok : nullptr, CurrentRok.Rok.toInt()};
        Dane.LoadSlowniki();
    } catch (const std::exception& error) {
        widgets::reportDataError(error);
    }
    // Filtruj passes true here and acts on the answer; this call only fills Filtr and Warunek. The
    // list itself is read later by Refresh.
    ExecuteRejestrVatFiltr(Dane.mdNazwy, false, Filtr, Warunek);
    sbnFiltr->setActive(!Warunek.isEmpty());
}

// Does nothing once a connection exists. If there is no previous year or it cannot be opened, it
// returns quietly with ImportQZ still empty: the list then shows the current year alone, and the
// next Refresh tries again.
void TfrmVatRej::ConnectPoprzedniRok()
{
    if (ImportQZ || !DMF || !DMF->dbFirm.isOpen() || !CurrentRok.PoczRoku.isValid()) return;
    TImportRok rok;
    if (!TDMImportQZ::PreviousRok(DMF->dbFirm, CurrentRok.PoczRoku, rok)) return;
    const QString side = QString(Filtr.Typ);
    auto module = std::make_unique<TDMImportQZ>();
    // Its own session per side: the purchase and the sales browser may be open together.
    module->SetSessionName(QStringLiteral("ssnImportVATRej") + side);
    // The working directory also ends in the side, as the session name does, so that two open
    // windows do not share one. The module is a local until OpenRok succeeds; on failure it is
    // destroyed and the window's state is unchanged.
    if (!module->OpenRok(FirmDataPath, rok.Rok, BaseDir + QStringLiteral("/QZ/IMPQZ_VATREJ") + side)) return;
    ImportQZ = std::move(module);
    // Points into ImportQZ, so that object must live at least as long as this source is in use.
    Dane.Poprzedni = {&ImportQZ->dbImportQZ(), rok.Rok.toInt()};
}

// Reads the list again from both years with the present filter and sort column. Every command that
// may have changed data or the filter ends here.
void TfrmVatRej::Refresh()
{
    widgets::WaitCursor wait;
    try {
        // The sources are set anew on each call, so the list follows the current year and database
        // rather than those at opening.
        ConnectPoprzedniRok();
        Dane.Biezacy = {DM ? &DM->dbFirmRok : nullptr, CurrentRok.Rok.toInt()};
        Dane.PoczRoku = CurrentRok.PoczRoku.date();
        Dane.Load(Filtr, DokId);
    } catch (const std::exception& error) {
        widgets::reportDataError(error);
    }
    // DokId asks for one document to be found after one load. It is reset even when loading
    // failed, or a later refresh would jump back to it.
    DokId = -1;
    EnableActions();
    // The cell colours depend on the sort column and the year of each row, so the visible part is
    // redrawn as a whole.
    dbgRejestr->viewport()->update();
}

void TfrmVatRej::EnableActions()
{
    actions().refresh();
}

// Fills the panel from the current entry and its rate rows. The texts at the top are set on each
// call, with blanks for an empty list; the sums below them are left out in the cases tested
// further down.
void TfrmVatRej::ShowPozycje()
{
    const db::MemTable& r = Dane.mdRejestr;
    const bool any = !r.isEmpty();
    auto text = [&r, any](const char* name) {
        return any ? r.fieldByName(QLatin1String(name)).displayText() : QString();
    };
    lblRodzaj->setText(text("RODZAJ"));
    lblNumerDowodu->setText(any ? text("SYMBOL") + QLatin1Char(' ') + text("NUMER") : QString());
    lblDataVat->setText(text("DATAVAT"));
    lblNazwaEwidencji->setText(text("looknazwarej"));
    // The sums wait for the window to be shown and skip the rows a printout walks.
    if (Drukowanie || !shown_) return;
    // Rows of 100.00 with tax 23.00 and 50.00 with tax 4.00 give net 150.00, tax 27.00 and gross
    // 177.00. Gross is formed from the unrounded sums. Without rows all three show zero. Values
    // are read by row number, so the grid's current row is not moved.
    long double netto = 0, vat = 0;
    db::MemTable& p = Dane.mdPozycje;
    for (int row = 0; row < p.visibleRowCount(); ++row) {
        netto += p.valueAt(row, p.fieldByName(QStringLiteral("KWOTANETTO")).index()).toDouble();
        vat += p.valueAt(row, p.fieldByName(QStringLiteral("KWOTAVAT")).index()).toDouble();
    }
    lblNetto->setText(sys::formatFloat(kAmountMask, double(netto)).trimmed());
    lblPodatek->setText(sys::formatFloat(kAmountMask, double(vat)).trimmed());
    lblBrutto->setText(sys::formatFloat(kAmountMask, double(netto + vat)).trimmed());
    EnableActions();
}

void TfrmVatRej::Sortuj(const QString& Column)
{
    // Grid columns such as looknazwarej are in lower case while the sort names are upper case.
    // Columns that cannot be sorted by are ignored, and a second click on the same title does
    // nothing, as there is no descending order.
    const QString name = Column.toUpper();
    if (!IsRejVatSortKolumna(name) || name == Filtr.SortKolumna) return;
    Filtr.SortKolumna = name;
    Refresh();
}

void TfrmVatRej::Filtruj()
{
    // BusyScope lets one command in at a time. A second call that arrives while the filter dialog
    // is open finds the scope not entered and returns.
    BusyScope busy(Busy);
    if (!busy.entered()) return;
    // When the dialog is cancelled the list is not read again.
    if (ExecuteRejestrVatFiltr(Dane.mdNazwy, true, Filtr, Warunek)) {
        sbnFiltr->setActive(!Warunek.isEmpty());
        Refresh();
    }
    EnableActions();
}

void TfrmVatRej::Edytuj()
{
    BusyScope busy(Busy);
    // Repeats the condition of acnEdytuj, since the current row may have changed after the action
    // was last refreshed.
    if (!busy.entered() || !Dane.IsBiezacy()) return;
    // The editor is reached through a service that may not be set; then nothing happens.
    const auto& edit = services::documents().editDokument;
    if (!edit) return;
    int id = int(Dane.mdRejestr.fieldByName(QStringLiteral("IDDOK")).asInt());
    edit(id, 0, QLatin1Char('T'), QLatin1Char('Z'));
    // No document is asked for by number here, and the reload happens whatever the editor
    // returned.
    DokId = -1;
    Refresh();
}

void TfrmVatRej::Nowy()
{
    BusyScope busy(Busy);
    if (!busy.entered()) return;
    // A new entry needs a logged-in user who holds the right.
    if (!ZoUser || !ZoUser->HasRight(Right::AddVatEntry, true)) return;
    const auto& edit = services::documents().editDokument;
    if (!edit) return;
    // The editor writes the number of the new document into id. If it is 57 and the result is not
    // mrCancel, DokId becomes 57, Refresh hands it to Load and then sets it back to -1. After a
    // cancel the list is reloaded without looking for a document.
    int id = -1;
    const ModalResult result = edit(id, 1, QLatin1Char('T'), Filtr.Typ);
    DokId = result == mrCancel ? -1 : id;
    Refresh();
}

void TfrmVatRej::Drukuj(const std::function<std::unique_ptr<TqrtVATBase>()>& Create, const QString& Tytul,
                        const std::function<void(TqrtVATBase&)>& Prepared)
{
    // Create is called inside the guarded run, so a failure there is shown as a message and the
    // list returns to normal. Run is carried out before this call returns, which makes capturing
    // the arguments by reference possible.
    whileWalkingTheList(
        true, [&] { PrintVatRejestr(Create(), Filtr, Tytul, Dane.mdRejestr, Dane.mdPozycje, Prepared); });
}

void TfrmVatRej::DrukujStare()
{
    // Only the end of the range is compared: 30 April 2004 passes, 1 May 2004 does not, and a
    // range without a valid end is refused.
    if (!Filtr.ZakresDat || !Filtr.DataDo.isValid() || Filtr.DataDo >= QDate(2004, 5, 1)) {
        ShowInformation(QStringLiteral(
            "Aby wykonać zestawienie, należy w filtrze ustawić zakres dat sprzed 1 maja 2004 r."));
        return;
    }
    // The register's name follows the title in quotation marks when one is chosen.
    auto tytul = [this](const TVatUklad& u) {
        return Filtr.WybranyRejestr ? u.Tytul + QStringLiteral(" \"") + Filtr.NazwaRejestru + QLatin1Char('"')
                                    : u.Tytul;
    };
    if (Filtr.Typ != QLatin1Char('S')) {
        Drukuj([] { return std::make_unique<TqrtVATZakupStary>(); }, tytul(UkladZakupStary()));
        return;
    }
    // The first sales printout counts what falls under other rates, and the callback fetches the
    // count once the report is prepared. It stays 0 if the printout did not run, and then the
    // second one is skipped. The cast relies on the factory beside it making a TqrtVATRejestr.
    int inne = 0;
    Drukuj([] { return std::make_unique<TqrtVATSprzedazStare>(); }, tytul(UkladSprzedazStare()),
           [&inne](TqrtVATBase& r) { inne = static_cast<TqrtVATRejestr&>(r).InneStawki; });
    QList<TVatInnaStawka> stawki;
    db::MemTable& st = Dane.mdStawki;
    const db::Field& nazwa = st.fieldByName(QStringLiteral("NAZWA"));
    const db::Field& wartosc = st.fieldByName(QStringLiteral("WARTOSC"));
    // The rates are copied into a list that the factory captures by value, so the second report
    // does not depend on mdStawki while it is built.
    for (int row = 0; row < st.visibleRowCount(); ++row)
        stawki.push_back(
            {st.valueAt(row, nazwa.index()).toString(), st.valueAt(row, wartosc.index()).toDouble()});
    // The second printout needs both: rates to make columns from and entries that use them.
    if (stawki.isEmpty() || inne <= 0) return;
    Drukuj([stawki] { return std::make_unique<TqrtVATSpInneStawki>(stawki); }, tytul(UkladSprzedazStare()));
}

// Kind is 0 for deliveries, 1 for acquisitions and 2 for services, as the menu items pass it. The
// printout gets only the filter and does not walk the window's list, so the panel need not be
// filled again afterwards.
void TfrmVatRej::DrukujWewn(int Kind)
{
    whileWalkingTheList(false, [&] { PrintVatWewn(Kind, Filtr); });
}

void TfrmVatRej::Sumuj()
{
    // The per-entry sums of the panel wait while the summary walks the list.
    whileWalkingTheList(true, [&] {
        // Both summaries get the same lists and filter; only the side decides which one opens.
        if (Filtr.Typ == QLatin1Char('S'))
            ShowVatSumaSprzed(Dane.mdRejestr, Dane.mdPozycje, Filtr);
        else
            ShowVatSumaZak(Dane.mdRejestr, Dane.mdPozycje, Filtr);
    });
}

// Common frame for printouts and summaries. It keeps out other commands and the refresh timer,
// turns off the panel's sums and restores all of this however Run ends.
void TfrmVatRej::whileWalkingTheList(bool ShowEntryAfter, const std::function<void()>& Run)
{
    BusyScope busy(Busy);
    if (!busy.entered() || Drukowanie) return;
    // A timed refresh during the walk could reload the list under the code that is stepping
    // through it.
    RefreshTimer().Suspend();
    Drukowanie = true;
    // Restores the state in its destructor, at the end of the function. An error message is
    // therefore shown with the timer still suspended, and since undo is declared after busy, it
    // finishes before another command can enter.
    struct Undo
    {
        TfrmVatRej& w;
        bool showEntry;
        ~Undo()
        {
            // Has to come before ShowPozycje, which would otherwise leave out the sums.
            w.Drukowanie = false;
            RefreshTimer().Resume();
            if (showEntry) w.ShowPozycje();
        }
    } undo{*this, ShowEntryAfter};
    try {
        Run();
    } catch (const std::exception& error) {
        ShowError(QString::fromStdString(error.what()));
    }
}

void TfrmVatRej::KeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // Enter in the list opens a menu of the window's commands. With Shift, Ctrl or Alt no menu
    // appears, but the key is used up all the same. The keypad's Enter also works, as its keypad
    // modifier is not among those tested.
    if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && dbgRejestr->hasFocus() && IsMdiChild(this)) {
        if (!(Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
            // popup returns at once, so the menu cannot be a local object; it deletes itself when
            // closed and a new one is made each time.
            auto* menu = new QMenu(this);
            menu->setAttribute(Qt::WA_DeleteOnClose);
            for (QAction* a : {acnEdytuj, acnNowy, acnSumuj, acnZamknij})
                menu->addAction(a);
            const QScreen* screen = QGuiApplication::primaryScreen();
            menu->popup(screen ? screen->geometry().center() : QPoint());
        }
        // A zero key tells the caller that the key has been dealt with, so it does not reach the
        // grid or the dialog keys.
        Key = 0;
        return;
    }
    HandleDialogKeys(this, Key, Shift, leftControl_);
}

// Prepares a report over the two lists and then prints or previews it. The grids are cut off from
// the lists meanwhile, as the report steps through every entry, and the current row is restored at
// the end. A null report is ignored.
void PrintVatRejestr(std::unique_ptr<TqrtVATBase> Report, const TfltRejVAT& Filtr, const QString& Tytul,
                     db::Dataset& Rejestr, db::Dataset& Pozycje,
                     const std::function<void(TqrtVATBase&)>& Prepared)
{
    if (!Report) return;
    struct Quiet
    {
        db::Dataset& rejestr;
        db::Dataset& pozycje;
        // Each disableControls needs its enableControls, or the grids would stay frozen. Doing it
        // in constructor and destructor covers exceptions as well.
        Quiet(db::Dataset& r, db::Dataset& p) : rejestr(r), pozycje(p)
        {
            rejestr.disableControls();
            pozycje.disableControls();
        }
        ~Quiet()
        {
            // The row comes back before the grids hear of the lists again.
            QCoreApplication::processEvents();
            pozycje.enableControls();
            rejestr.enableControls();
        }
    };
    Quiet quiet(Rejestr, Pozycje);
    // Gone before quiet: the list is back on its row when the grids hear of it again.
    db::KeepPosition keep(Rejestr);
    {
        // The inner block ends the progress box before printing or the preview begins, so it does
        // not stand in front of them.
        TProgressBox box;
        box.Caption = QStringLiteral("Przygotowywanie wydruku");
        box.Min = 0;
        box.Max = 2;
        box.CanCancel = false;
        box.Show();
        // Filter, title and data sets must all be set before AddPreviewReport, which prepares the
        // report from them.
        Report->SetFiltr(Filtr);
        Report->SetTytul(Tytul);
        Report->SetDataSets(&Rejestr, &Pozycje);
        box.StepIt();
        // From here the report is no longer deleted by this function; the plain pointer is kept
        // only for the callback.
        TqrtVATBase* report = Report.release();
        // Shown at once: the preview has prepared it on return.
        AddPreviewReport(report, true, true);
        // Called between preparation and output, when the report's counts are final and the object
        // still exists. DrukujStare takes its count of other rates here.
        if (Prepared) Prepared(*report);
        box.StepIt();
        box.Close();
    }
    // The user's setting DRUKBEZP with the value T sends the report straight to the printer. Any
    // other value, also a missing one that leaves the string empty, opens the preview.
    QString bezPodgladu;
    ReadUserData(QStringLiteral("DRUKBEZP"), bezPodgladu);
    if (bezPodgladu == QLatin1String("T"))
        PrintPreviewReports();
    else
        ShowPrintPreview();
}

void ShowVatRej(QChar Side)
{
    // A reference to the global pointer and not a copy, so the window created below is the one
    // found at the next call.
    QPointer<TfrmVatRej>& ref = reference(Side);
    if (!CreateMdiForm(ref)) return;
    // The side must be set before the window is shown, because FormShow reads it. Refresh comes
    // last, after FormShow has read the saved filter, so the first load already uses it.
    ref->SetTyp(Side);
    ShowMdiChildWithDataSets(ref, {ref->dseRejestr, ref->dsePozycje},
                             {&ref->Dane.mdRejestr, &ref->Dane.mdPozycje});
    ref->Refresh();
}
