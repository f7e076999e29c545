// The statements' definition windows; see DefBilansWindows.h.
#include "ledger/windows/DefBilansWindows.h"

#include "app/DMServer.h"
#include "app/StatementAssignments.h"
#include "app/windows/DMWindows.h"
#include "app/windows/GridExport.h"
#include "app/windows/frmMainQZ.h"
#include "ledger/Bilans.h"
#include "ledger/DefBilans.h"
#include "ledger/RachunekWyn.h"
#include "ledger/windows/repBilans.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Sqlite.h"
#include "platform/widgets/DataSourceComponent.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"
#include "services/WaitCursor.h"
#include "ui/DBGridSel.h"
#include "ui/DialogKeys.h"
#include "ui/WindowHelpers.h"
#include "ui/ZoInfoWindow.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

// Lets the user tie ledger accounts to the positions of the balance sheet or of the profit and
// loss statement. One base window does the work for both, and kind_ picks its tables, columns and
// messages; the two derived windows add a title, a layout and, for the balance sheet, a filter.
// LoadPozycje fills the position list, and a move in it fires onDataChange, which reloads the WN
// and MA lists for the current ID. Adding and deleting go straight to DM->dbFirmRok and end with
// the same reload. ShowBrowseBilansTab and ShowRachunekDef keep one window of each kind open at a
// time.
QPointer<TfrmBrowseBilansTab> frmBrowseBilansTab;
// A QPointer goes null by itself when its window is destroyed, so showDefinition can test it to
// tell an open window from none.
QPointer<TfrmRachunek> frmRachunek;

namespace {

TDBGridSel* grid(QWidget* parent, const char* name, widgets::DataSourceComponent* source)
{
    auto* g = new TDBGridSel(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setDataSource(source);
    return g;
}

} // namespace

// Builds what the two windows share but loads no rows and sets no layout: the derived constructor
// calls buildLayout, and showDefinition calls LoadPozycje once the object is complete, because
// filtrSql depends on the derived class.
TDefZestawieniaBase::TDefZestawieniaBase(Kind kind, QWidget* parent)
    : listkit::TListWindowBase(parent), kind_(kind)
{
    setKeyPreview(true);
    const bool bilans = kind_ == Kind::Bilans;
    // Read once: a window works with this version for as long as it lives, whatever the setting
    // becomes meanwhile.
    wersja_ = bilans ? TdmBilans::ReadWersja() : TRachunekWyn::ReadWariant();
    mtbPozycje.setName(QStringLiteral("mtbPozycje"));
    mtbPozycje.addField(QStringLiteral("ID"), db::FieldType::Integer);
    mtbPozycje.addField(QStringLiteral("IDPARENT"), db::FieldType::Integer);
    mtbPozycje.addField(QStringLiteral("LP"), db::FieldType::Integer);
    mtbPozycje.addField(QStringLiteral("POZ"), db::FieldType::Integer);
    mtbPozycje.addField(QStringLiteral("NAZWA"), db::FieldType::String, 150);
    mtbPozycje.addField(QStringLiteral("TYP"), db::FieldType::String, 2);
    mtbPozycje.addField(QStringLiteral("KONTA"), db::FieldType::String, 1);
    // Both lists get the same fields so that loadList can fill either. ID is the assignment's row,
    // not the account's id; deleting relies on that.
    for (db::MemTable* list : {&mtbWinien, &mtbMa}) {
        list->addField(QStringLiteral("ID"), db::FieldType::Integer);
        list->addField(QStringLiteral("NUMER"), db::FieldType::String, 20);
    }
    mtbWinien.setName(QStringLiteral("mtbWinien"));
    mtbMa.setName(QStringLiteral("mtbMa"));

    buildGridTools(
        {{Tool::Export, sbnEksport, nullptr, QStringLiteral("Eksport do zbioru tekstowego (Ctrl+E)")},
         {Tool::Print, sbnDruk, nullptr, QStringLiteral("Drukowanie (Ctrl+D)")}},
        {.exportFile = [this] { Eksport(); }, .print = [this] { Drukuj(); }});
    dsePozycje = new widgets::DataSourceComponent(this, QStringLiteral("dsePozycje"), &mtbPozycje);
    dseWinien = new widgets::DataSourceComponent(this, QStringLiteral("dseWinien"), &mtbWinien);
    dseMa = new widgets::DataSourceComponent(this, QStringLiteral("dseMa"), &mtbMa);
    dbgPozycje = grid(this, bilans ? "dbgTabelaBilansu" : "dbgRachunek", dsePozycje);
    dbgPozycje->setColumns(
        {{bilans ? QStringLiteral("LP") : QStringLiteral("POZ"), QStringLiteral("LP."), 50},
         {QStringLiteral("NAZWA"), QStringLiteral("NAZWA"), 420},
         {QStringLiteral("TYP"), QStringLiteral("TYP"), 40}});
    // Reads by row number through valueAt, since painting must not move the current record: that
    // would reload both account lists. A row left without c.custom keeps the grid's normal
    // colours.
    dbgPozycje->onCellColors = [this](int row, int, bool, TDBGridSel::CellColors& c) {
        if (!mtbPozycje.isActive() || row < 0 || row >= mtbPozycje.recordCount()) return;
        const auto value = [this, row](const char* f) {
            return mtbPozycje.valueAt(row, mtbPozycje.fieldByName(QString::fromLatin1(f)).index());
        };
        const bool heading =
            kind_ == Kind::Bilans ? value("POZ").toInt() <= 2 : value("IDPARENT").toInt() == -1;
        // Grey marks positions that take no accounts, by the same test as CanAddKonta; the two
        // must change together. A balance sheet row with POZ 1 that is no open heading is bold and
        // grey, one with POZ 2 only bold.
        const bool closed = kind_ == Kind::Bilans
                                ? value("POZ").toInt() == 1 && !IsOpenHeadingBilansu(value("ID").toInt())
                                : value("KONTA").toString() != QLatin1String("T");
        if (!heading && !closed) return;
        c.custom = true;
        if (heading) c.style |= fsBold;
        if (closed) c.foreground = Qt::gray;
    };
    setToolsGrid(dbgPozycje);
    dbgWinien = grid(this, "dbgWinien", dseWinien);
    dbgWinien->setColumns({{QStringLiteral("NUMER"), QStringLiteral("STRONA WINIEN"), 160}});
    dbgMa = grid(this, "dbgMa", dseMa);
    dbgMa->setColumns({{QStringLiteral("NUMER"), QStringLiteral("STRONA MA"), 160}});
    for (auto [g, bst] : {std::pair{dbgWinien, &bstWn}, std::pair{dbgMa, &bstMa}}) {
        g->Selecting().setBitSelect(bst);
        g->Selecting().setField(QStringLiteral("ID"));
        g->Selecting().setActive(true);
        g->horizontalHeader()->setStretchLastSection(true);
    }

    btnDodajWn = addButton(QStringLiteral("Dodaj WN"), QStringLiteral("btnDodajWn"));
    btnDodajMa = addButton(QStringLiteral("Dodaj MA"), QStringLiteral("btnDodajMa"));
    btnWnMa = addButton(QStringLiteral("WN i MA"), QStringLiteral("btnWnMa"));
    btnUsunWn = addButton(QStringLiteral("Usuń"), QStringLiteral("btnUsunWn"));
    btnUsunMa = addButton(QStringLiteral("Usuń"), QStringLiteral("btnUsunMa"));
    btnZamknij = addButton(QStringLiteral("&Zamknij"), QStringLiteral("btnZamknij"));
    // The commands, in the pop-up menu of the grids, on their keys and behind the buttons.
    pmnDefinicja = new QMenu(this);
    pmnDefinicja->setObjectName(QStringLiteral("pmnDefinicja"));
    listkit::ActionTable& table = makeActions(pmnDefinicja);
    const auto add = [this] { return CanAddKonta(); };
    table.add({.name = "acnNowyWn",
               .caption = QStringLiteral("Dodaj WN"),
               .shortcut = QKeySequence(Qt::ALT | Qt::Key_W),
               .run = [this] { AddKonta(kStronaWn); },
               .enabledWhen = add,
               .buttons = {btnDodajWn}});
    table.add({.name = "acnNowyMa",
               .caption = QStringLiteral("Dodaj MA"),
               .shortcut = QKeySequence(Qt::ALT | Qt::Key_M),
               .run = [this] { AddKonta(kStronaMa); },
               .enabledWhen = add,
               .buttons = {btnDodajMa}});
    table.add({.name = bilans ? "acnWnMa" : "acnDodajWnMa",
               .caption = QStringLiteral("WN i MA"),
               .shortcut = QKeySequence(Qt::ALT | Qt::Key_D),
               .run = [this] { AddKonta(kStronaObie); },
               .enabledWhen = add,
               .buttons = {btnWnMa}});
    table.add({.name = "acnUsunWn",
               .caption = QStringLiteral("&Usuń WN"),
               .run = [this] { DeletePrzypisania(kStronaWn); },
               .enabledWhen = [this] { return mtbWinien.isActive() && !mtbWinien.isEmpty(); },
               .buttons = {btnUsunWn}});
    table.add({.name = "acnUsunMa",
               .caption = QStringLiteral("U&suń MA"),
               .run = [this] { DeletePrzypisania(kStronaMa); },
               .enabledWhen = [this] { return mtbMa.isActive() && !mtbMa.isEmpty(); },
               .buttons = {btnUsunMa}});
    table.add(toolRow(Tool::Export));
    table.add(toolRow(Tool::Print, [this] { return mtbPozycje.isActive() && !mtbPozycje.isEmpty(); }));
    table.add(closeRow(btnZamknij));
    for (TDBGridSel* g : {dbgPozycje, dbgWinien, dbgMa}) {
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(g, &QWidget::customContextMenuRequested, this, [this, g](const QPoint& at) {
            actions().refresh();
            pmnDefinicja->popup(g->viewport()->mapToGlobal(at));
        });
    }
    onKeyDown = [this](int& key, Qt::KeyboardModifiers modifiers) {
        // Enter in a grid opens the pop-up menu in the middle of the screen.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !(modifiers & Qt::ShiftModifier) &&
            (focusWidget() == dbgPozycje || focusWidget() == dbgWinien || focusWidget() == dbgMa)) {
            key = 0;
            actions().refresh();
            const QScreen* screen = QGuiApplication::primaryScreen();
            pmnDefinicja->popup(screen ? screen->geometry().center() : QPoint());
            return;
        }
        // Other keys, and Enter with Shift or outside the three grids, get the common dialog
        // handling.
        HandleDialogKeys(this, key, modifiers, leftControl_);
    };
    // This link drives the window: a change of the current position reloads both lists. It is set
    // last, when the lists and the actions that UpdateLists uses exist.
    dsePozycje->onDataChange = [this](db::DataSource&, db::Field*) { UpdateLists(); };
}

TDefZestawieniaBase::~TDefZestawieniaBase()
{
    // Closing the positions tells their source; the lists must not load again meanwhile.
    dsePozycje->onDataChange = nullptr;
    for (db::MemTable* t : {&mtbPozycje, &mtbWinien, &mtbMa})
        t->close();
}

// Called once by each derived constructor, with its filter box or null. It places widgets the base
// constructor has made and installs the layout on the window itself.
QLayout* TDefZestawieniaBase::buildLayout(QWidget* filter)
{
    auto* bar = new QHBoxLayout;
    if (filter) bar->addWidget(filter);
    bar->addStretch();
    for (QWidget* w : gridTools())
        bar->addWidget(w);
    auto* lists = new QHBoxLayout;
    for (auto [g, add, del] :
         {std::tuple{dbgWinien, btnDodajWn, btnUsunWn}, std::tuple{dbgMa, btnDodajMa, btnUsunMa}}) {
        auto* col = new QVBoxLayout;
        col->addWidget(g, 1);
        col->addLayout(buttonRow({add, del}));
        lists->addLayout(col);
    }
    auto* right = new QVBoxLayout;
    right->addLayout(lists, 1);
    right->addLayout(buttonRow({btnWnMa}));
    auto* middle = new QHBoxLayout;
    middle->addWidget(dbgPozycje, 3);
    middle->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(middle, 1);
    layout->addLayout(buttonRow({btnZamknij}));
    resize(960, 560);
    return layout;
}

// The name goes into the SQL text, since a table name cannot be a bound parameter; the position
// and side are bound.
QString TDefZestawieniaBase::table() const
{
    return kind_ == Kind::Bilans ? QStringLiteral("R00002QZ") : QStringLiteral("R00023QZ");
}

// -1 stands for a closed or empty list; CanAddKonta and LoadPozycje test for a negative value.
int TDefZestawieniaBase::CurrentPozycja() const
{
    if (!mtbPozycje.isActive() || mtbPozycje.isEmpty()) return -1;
    return mtbPozycje.fieldByName(QStringLiteral("ID")).asInt();
}

// Decides whether the current position takes accounts. In the profit and loss statement the KONTA
// flag must be 'T'; in the balance sheet any POZ but 1 passes at once, while POZ 1 passes only for
// a heading that IsOpenHeadingBilansu accepts.
bool TDefZestawieniaBase::CanAddKonta() const
{
    if (CurrentPozycja() < 0) return false;
    if (kind_ == Kind::Rachunek)
        return mtbPozycje.fieldByName(QStringLiteral("KONTA")).asString() == QLatin1String("T");
    return mtbPozycje.fieldByName(QStringLiteral("POZ")).asInt() != 1 ||
           IsOpenHeadingBilansu(CurrentPozycja());
}

// Reloads the positions of the version and puts the cursor back on the one shown before, if it is
// still in the list after a change of filter.
void TDefZestawieniaBase::LoadPozycje()
{
    const int current = CurrentPozycja();
    if (!mtbPozycje.isActive()) mtbPozycje.open();
    {
        // Keeps the grid and onDataChange quiet while rows are appended; otherwise the account
        // lists would be queried again for row after row. UpdateLists after the block loads them
        // for the final position.
        db::ControlsDisabled quiet(mtbPozycje);
        mtbPozycje.emptyTable();
        const bool bilans = kind_ == Kind::Bilans;
        // Both queries return seven columns in the order of kFields. The balance sheet selects an
        // empty text for KONTA; the other statement gives POZ twice, the first time as LP.
        const QString sql =
            bilans ? QStringLiteral(
                         "SELECT ID, IDPARENT, LP, POZ, NAZWA, TYP, '' FROM R00003QZ WHERE WERSJA = ?") +
                         filtrSql() + QStringLiteral(" ORDER BY ID")
                   : QStringLiteral(
                         "SELECT ID, IDPARENT, POZ, POZ, NAZWA, TYP, KONTA FROM R00022QZ WHERE TRIM(TYP) = ? "
                         "ORDER BY ID");
        db::Statement st(DM->dbFirmRok.connection(), sql);
        // The balance sheet's version is matched by its low byte, so 258 would look for 2. The
        // profit and loss variant is compared as text with the trimmed TYP, so 9 is bound as "9".
        st.bind(1, bilans ? QVariant(wersja_ & 0xFF) : QVariant(QString::number(wersja_)));
        static const char* const kFields[] = {"ID", "IDPARENT", "LP", "POZ", "NAZWA", "TYP", "KONTA"};
        while (st.step()) {
            mtbPozycje.append();
            for (int i = 0; i < 7; ++i)
                mtbPozycje.fieldByName(QString::fromLatin1(kFields[i])).setValue(st.value(i));
            mtbPozycje.post();
        }
        mtbPozycje.first();
        if (current >= 0) mtbPozycje.locate(QStringLiteral("ID"), current);
    }
    UpdateLists();
}

// Fills one side's list for the current position; side is 'W' or 'M', as TYP stores it. The key
// and number columns differ by statement, so their names are put into the query text.
void TDefZestawieniaBase::loadList(db::MemTable& list, const QString& side)
{
    if (!list.isActive()) list.open();
    db::ControlsDisabled quiet(list);
    list.emptyTable();
    const QString numer = kind_ == Kind::Bilans ? QStringLiteral("NUMER") : QStringLiteral("KONTO");
    const QString pos = kind_ == Kind::Bilans ? QStringLiteral("IDBILANS") : QStringLiteral("IDRW");
    db::Statement st(DM->dbFirmRok.connection(), QStringLiteral("SELECT ID, ") + numer +
                                                     QStringLiteral(" FROM ") + table() +
                                                     QStringLiteral(" WHERE ") + pos +
                                                     QStringLiteral(" = ? AND TYP = ? ORDER BY ") + numer);
    st.bind(1, CurrentPozycja());
    st.bind(2, side);
    while (st.step()) {
        list.append();
        list.fieldByName(QStringLiteral("ID")).setValue(int(st.int64(0)));
        list.fieldByName(QStringLiteral("NUMER")).setValue(st.text(1));
        list.post();
    }
    list.first();
}

// The refresh comes after both loads, because the delete commands are enabled by whether their
// list has rows and the add commands by the position.
void TDefZestawieniaBase::UpdateLists()
{
    loadList(mtbWinien, QStringLiteral("W"));
    loadList(mtbMa, QStringLiteral("M"));
    actions().refresh();
}

// Shows the accounts that were refused. Without DMW the text goes into a plain message; otherwise
// it is split at the line ends and blank pieces are dropped, so "A\r\nB\r\n" gives two entries.
void TDefZestawieniaBase::showErrors(const QString& lines)
{
    if (!DMW) {
        ShowInformation(lines);
        return;
    }
    DMW->iwKomun->setCaption(QStringLiteral("Błąd"));
    DMW->iwKomun->setIconType(itError);
    DMW->iwKomun->setText(
        kind_ == Kind::Bilans
            ? QStringLiteral("Niektóre konta nie mogą być przypisane do tabeli bilansu.")
            : QStringLiteral("Niektóre konta nie mogą być przypisane do Rachunku Zysków i Strat."));
    DMW->iwKomun->setInfo(lines.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
    DMW->iwKomun->setShowInfo(true);
    DMW->iwKomun->Execute();
}

// Assigns chosen accounts to the current position on one side or both. The order is: position
// allowed, no accounts on related positions, choice of accounts, writing, messages, reload; each
// of the first three can end it with nothing written.
void TDefZestawieniaBase::AddKonta(int Side)
{
    if (!CanAddKonta()) return;
    const int poz = CurrentPozycja();
    const bool bilans = kind_ == Kind::Bilans;
    // Stays true where no check applies: in the profit and loss statement only the positions
    // picked by RachunekNeedsRelativesCheck are tested, in the balance sheet all that get here.
    bool free = true;
    if (bilans) {
        free = BilansPozRelativesFree(DM->dbFirmRok, poz);
    } else if (RachunekNeedsRelativesCheck(wersja_, mtbPozycje.fieldByName(QStringLiteral("POZ")).asInt())) {
        free = RachWynPozRelativesFree(DM->dbFirmRok, poz);
    }
    if (!free) {
        ShowInformation(
            (bilans ? QStringLiteral("Do tej pozycji tabeli bilansu nie można dodawać kont")
                    : QStringLiteral("Do tej pozycji Rachunku Zysków i Strat nie można dodawać kont")) +
            QStringLiteral("\r\nponieważ konta zostały przypisane do pozycji nadrzędnej lub podrzędnej."));
        return;
    }
    // The main window's chooser is used when there is one, else the service slot; with neither the
    // result is mrCancel and the method ends.
    const auto& slot = services::windows().chooseKonto;
    const ModalResult r = frmMainQZ ? frmMainQZ->ChooseKonto(QString(), 0)
                          : slot    ? slot(QString(), 0)
                                    : mrCancel;
    if (r != mrOk) return;
    // Marked accounts win. With nothing marked, the row the chooser was left on is taken, so
    // picking a single account needs no mark.
    QList<int> konta;
    if (DMW)
        for (const QString& id : DMW->bstDLGPlanKont.SelectedList())
            konta << id.toInt();
    if (konta.isEmpty() && DM->tblFirmRokDLGPlanKont.isActive() && !DM->tblFirmRokDLGPlanKont.isEmpty())
        konta << DM->tblFirmRokDLGPlanKont.fieldByName(QStringLiteral("ID")).asInt();
    if (konta.isEmpty()) return;
    QString bledy;
    bool done = false;
    // A database error joins the messages already gathered in bledy, so both reach the user in one
    // list.
    try {
        done = bilans ? AddKontaToBilans(DM->dbFirmRok, poz, konta, Side, bledy)
                      : AddKontaToRachWyn(DM->dbFirmRok, poz, konta, Side, bledy);
    } catch (const db::Error& e) {
        bledy += e.message();
    }
    // The marks are cleared only after a full success; after an error they stay, ready for another
    // try.
    if (!bledy.isEmpty())
        showErrors(bledy);
    else if (done && DMW)
        DMW->bstDLGPlanKont.SetAll(false);
    UpdateLists();
}

// Deletes the marked assignments of one side, or the current row when none is marked. A Side other
// than kStronaWn means the MA list.
void TDefZestawieniaBase::DeletePrzypisania(int Side)
{
    db::MemTable& list = Side == kStronaWn ? mtbWinien : mtbMa;
    TBitSelect& marks = Side == kStronaWn ? bstWn : bstMa;
    if (!list.isActive() || list.isEmpty()) return;
    const bool bilans = kind_ == Kind::Bilans;
    if (AskYesNo(bilans
                     ? QStringLiteral("Czy skasować przypisanie wskazanych kont do Tabeli Bilansu?")
                     : QStringLiteral(
                           "Czy skasować przypisanie wskazanych kont do Rachunku Zysków i Strat?")) != mrYes)
        return;
    QList<int> ids;
    for (const QString& id : marks.SelectedList())
        ids << id.toInt();
    if (ids.isEmpty()) ids << list.fieldByName(QStringLiteral("ID")).asInt();
    try {
        if (bilans)
            DeletePrzypisaniaBilansu(DM->dbFirmRok, ids);
        else
            DeletePrzypisaniaRachunku(DM->dbFirmRok, ids);
    } catch (const db::Error&) {
        ShowInformation(bilans ? QStringLiteral("Błąd przy usuwaniu konta z Tabeli Bilansu.")
                               : QStringLiteral("Błąd przy usuwaniu konta z Rachunku Zysków i Strat."));
    }
    // The marks hold ids of rows that may no longer exist, so they are cleared before the list is
    // read again.
    marks.SetAll(false);
    UpdateLists();
}

// A negative source version means there is nothing to carry over, and the user is not asked. True
// means that the user agreed and the transfer ran, even when some accounts ended up in the error
// list.
bool TDefZestawieniaBase::OfferMigratePowiazania()
{
    const bool bilans = kind_ == Kind::Bilans;
    const int from =
        bilans ? MigracjaBilansuZ(DM->dbFirmRok, wersja_) : MigracjaRachunkuZ(DM->dbFirmRok, wersja_);
    if (from < 0) return false;
    if (AskYesNo(QStringLiteral(
            "Czy chcesz przenieść powiązania kont z wersji obowiązującej do końca 2015 roku?")) != mrYes)
        return false;
    QString bledy;
    {
        services::WaitCursor hourglass;
        if (bilans)
            MigratePowiazaniaBilansu(DM->dbFirmRok, from, wersja_ & 0xFF, bledy);
        else
            MigratePowiazaniaRachunku(DM->dbFirmRok, from, wersja_, bledy);
    }
    if (!bledy.isEmpty()) showErrors(bledy);
    LoadPozycje();
    return true;
}

void TDefZestawieniaBase::Eksport()
{
    if (!mtbPozycje.isActive()) return;
    try {
        ExportGridColumnsToText(mtbPozycje, dbgPozycje->columns(),
                                kind_ == Kind::Bilans ? QStringLiteral("TabelaBilansu.txt")
                                                      : QStringLiteral("RachunekWyn.txt"),
                                this);
    } catch (const std::runtime_error& e) {
        ShowError(QString::fromStdString(e.what()));
    }
}

// Flattens the positions and their accounts into one table for the printout. It takes the
// positions from the window's list, so the balance sheet's filter applies to the print as well.
void TDefZestawieniaBase::Drukuj()
{
    if (!mtbPozycje.isActive() || mtbPozycje.isEmpty()) return;
    const bool bilans = kind_ == Kind::Bilans;
    db::MemTable rows;
    rows.addField(QStringLiteral("LP"), db::FieldType::String, 10);
    rows.addField(QStringLiteral("NAZWA"), db::FieldType::String, 150);
    rows.addField(QStringLiteral("POZ"), db::FieldType::Integer);
    rows.addField(QStringLiteral("WN"), db::FieldType::String, 20);
    rows.addField(QStringLiteral("MA"), db::FieldType::String, 20);
    rows.open();
    const QString numer = bilans ? QStringLiteral("NUMER") : QStringLiteral("KONTO");
    const QString pos = bilans ? QStringLiteral("IDBILANS") : QStringLiteral("IDRW");
    // One statement serves all positions: accounts() resets it and binds a new ID and side for
    // each call, which saves preparing it twice per position.
    db::Statement st(DM->dbFirmRok.connection(), QStringLiteral("SELECT ") + numer +
                                                     QStringLiteral(" FROM ") + table() +
                                                     QStringLiteral(" WHERE ") + pos +
                                                     QStringLiteral(" = ? AND TYP = ? ORDER BY ") + numer);
    const auto accounts = [&st](int id, const char* side) {
        QStringList out;
        st.reset();
        st.bind(1, id);
        st.bind(2, QString::fromLatin1(side));
        while (st.step())
            out << st.text(0);
        return out;
    };
    QString rodzaj;
    for (int row = 0; row < mtbPozycje.recordCount(); ++row) {
        const auto value = [this, row](const char* f) {
            return mtbPozycje.valueAt(row, mtbPozycje.fieldByName(QString::fromLatin1(f)).index());
        };
        // The variant's name for the heading is taken from the first row whose TYP is a known
        // number; later rows skip this. The balance sheet passes an empty text.
        if (!bilans && rodzaj.isEmpty()) {
            const int w = value("TYP").toString().trimmed().toInt();
            rodzaj = w == 1              ? QStringLiteral("Porównawczy - Wersja 1")
                     : w == 2            ? QStringLiteral("Porównawczy - Wersja 2")
                     : w == 3            ? QStringLiteral("Kalkulacyjny - Wersja 1")
                     : w == 4            ? QStringLiteral("Kalkulacyjny - Wersja 2")
                     : w == 5 || w == 10 ? QStringLiteral("Kalkulacyjny")
                     : w == 6 || w == 9  ? QStringLiteral("Porównawczy")
                     : w == 7            ? QStringLiteral("Dla stowarzyszeń do 2016")
                     : w == 8            ? QStringLiteral("Mieszany (ZHP)")
                     : w == 11           ? QStringLiteral("Dla stowarzyszeń od 2017")
                                         : QString();
        }
        const QStringList wn = accounts(value("ID").toInt(), "W"), ma = accounts(value("ID").toInt(), "M");
        // A position takes as many lines as its longer side, and at least one. With three accounts
        // on WN and one on MA it takes three: the name stands on the first, and MA is empty on the
        // other two, as value(i) gives an empty text past the end. A position without accounts
        // still prints its name.
        for (qsizetype i = 0; i < std::max<qsizetype>(1, std::max(wn.size(), ma.size())); ++i) {
            rows.append();
            if (i == 0) {
                rows.fieldByName(QStringLiteral("LP")).setValue(value(bilans ? "LP" : "POZ").toString());
                rows.fieldByName(QStringLiteral("NAZWA")).setValue(value("NAZWA").toString());
                rows.fieldByName(QStringLiteral("POZ")).setValue(bilans ? value("POZ").toInt() : 0);
            }
            rows.fieldByName(QStringLiteral("WN")).setValue(wn.value(i));
            rows.fieldByName(QStringLiteral("MA")).setValue(ma.value(i));
            rows.post();
        }
    }
    PrintDefinicja(bilans ? QStringLiteral("Tabela Bilansu") : QStringLiteral("Rachunek Zysków i Strat"),
                   rodzaj, rows);
}

// ---- the balance sheet's definition -----------------------------------------------------------

TfrmBrowseBilansTab::TfrmBrowseBilansTab(QWidget* parent) : TDefZestawieniaBase(Kind::Bilans, parent)
{
    setObjectName(QStringLiteral("frmBrowseBilansTab"));
    setWindowTitle(QStringLiteral("Tabela Bilansu - [ POZYCJE ]"));
    auto* box = new QGroupBox(QStringLiteral("Filtr:"), this);
    auto* l = new QHBoxLayout(box);
    // filtrSql reads this group on every load, so it must be in place before LoadPozycje first
    // runs; the base constructor does not call it.
    rgFiltr = new QButtonGroup(box);
    rgFiltr->setObjectName(QStringLiteral("rgFiltr"));
    int id = 0;
    for (const char* caption : {"Wszystkie", "Aktywa", "Pasywa"}) {
        auto* r = new QRadioButton(QString::fromUtf8(caption), box);
        r->setObjectName(QStringLiteral("rbFiltr%1").arg(id));
        rgFiltr->addButton(r, id++);
        l->addWidget(r);
    }
    rgFiltr->button(0)->setChecked(true);
    connect(rgFiltr, &QButtonGroup::idClicked, this, [this](int) {
        services::WaitCursor hourglass;
        LoadPozycje();
    });
    buildLayout(box);
    // Acts only while the global pointer names this window, so closing it cannot clear the pointer
    // to another one.
    onClose = [this](widgets::CloseAction& action) {
        if (frmBrowseBilansTab == this) CloseMdiChild(action, frmBrowseBilansTab);
    };
}

TfrmBrowseBilansTab::~TfrmBrowseBilansTab()
{
    if (frmBrowseBilansTab == this) frmBrowseBilansTab = nullptr;
}

// Returns a piece that LoadPozycje puts right behind its WHERE condition, hence the leading AND.
// The ids follow the captions: 0 everything, 1 'A', 2 'P'.
QString TfrmBrowseBilansTab::filtrSql() const
{
    switch (rgFiltr->checkedId()) {
    case 1:
        return QStringLiteral(" AND TYP = 'A'");
    case 2:
        return QStringLiteral(" AND TYP = 'P'");
    default:
        return QString();
    }
}

// ---- the profit and loss definition ---------------------------------------------------------

TfrmRachunek::TfrmRachunek(QWidget* parent) : TDefZestawieniaBase(Kind::Rachunek, parent)
{
    setObjectName(QStringLiteral("frmRachunek"));
    // Indexed by wersja_ - 1, so the order of the captions is fixed: variant 5 takes the fifth,
    // the plain "kalkulacyjny". A number outside 1 to 11 gets the general title.
    static const char* const kCaptions[] = {"Rachunek Zysków i Strat - porównawczy wersja 1.",
                                            "Rachunek Zysków i Strat - porównawczy wersja 2.",
                                            "Rachunek Zysków i Strat - kalkulacyjny wersja 1.",
                                            "Rachunek Zysków i Strat - kalkulacyjny wersja 2.",
                                            "Rachunek Zysków i Strat - kalkulacyjny.",
                                            "Rachunek Zysków i Strat - porównawczy.",
                                            "Rachunek Zysków i Strat - dla stowarzyszeń do 2016",
                                            "Rachunek Zysków i Strat - mieszany (ZHP)",
                                            "Rachunek Zysków i Strat - porównawczy od 2016",
                                            "Rachunek Zysków i Strat - kalkulacyjny od 2016",
                                            "Rachunek Zysków i Strat - dla stowarzyszeń od 2017"};
    setWindowTitle(wersja_ >= 1 && wersja_ <= 11 ? QString::fromUtf8(kCaptions[wersja_ - 1])
                                                 : QStringLiteral("Rachunek Zysków i Strat"));
    dbgWinien->setObjectName(QStringLiteral("dbgWinien"));
    buildLayout(nullptr);
    onClose = [this](widgets::CloseAction& action) {
        if (frmRachunek == this) CloseMdiChild(action, frmRachunek);
    };
}

TfrmRachunek::~TfrmRachunek()
{
    // The pointer is cleared here, before the base destructor starts closing the tables, so that a
    // half-destroyed window cannot be reached through it.
    if (frmRachunek == this) frmRachunek = nullptr;
}

namespace {

// An open window is only brought to the front, without a reload. For a new one the order matters:
// the rows are loaded before it is shown, and the transfer is offered last, so that the question
// appears over a visible window with its positions in place.
template <class T> void showDefinition(QPointer<T>& w)
{
    if (!DM || BringToFront(w)) return;
    if (!CreateMdiForm(w)) return;
    w->LoadPozycje();
    ShowMdiChildWithDataSets(w, {w->dsePozycje, w->dseWinien, w->dseMa}, {});
    w->OfferMigratePowiazania();
}

} // namespace

void ShowBrowseBilansTab()
{
    showDefinition(frmBrowseBilansTab);
}

void ShowRachunekDef()
{
    showDefinition(frmRachunek);
}
