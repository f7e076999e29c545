// The export selection window; see frmBrExport.h.
#include "exchange/windows/frmBrExport.h"

#include "app/ZoRegistry.h"
#include "app/windows/GridExport.h"
#include "exchange/Eksport.h"
#include "exchange/windows/frmEdFiltr.h"
#include "platform/calc/BitSelect.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Error.h"
#include "platform/db/MemTable.h"
#include "platform/widgets/DataSourceComponent.h"
#include "services/MessageBoxes.h"
#include "ui/DBGridSel.h"
#include "ui/GridColumns.h"
#include "ui/GridSearch.h"
#include "ui/ListWindowBase.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Marked records: white on dark blue.
const QColor kTloWybranych(0x33, 0x4B, 0x85);
// The memory table's field numbering the marks.
const QString kLp = QStringLiteral("LP");

// Help topic for the module number. A number without its own case, such as 7, gives 0, which the
// constructor takes as no topic and then leaves the helpContext property unset.
int kontekstPomocy(int modul)
{
    switch (modul) {
    case 3: return 2120802;
    case 4: return 2121002;
    case 5: return 2120902;
    case 6: return 21305;
    case 8: return 2121102;
    default: return 0;
    }
}

} // namespace

// Builds the empty frame and loads the filters; the page itself comes from Wczytaj, which must run
// before the window is shown. E is held by reference and read again in the destructor, so the run
// has to outlive the window.
TfrmBrExport::TfrmBrExport(TEksport& E, QWidget* parent) : widgets::Form(parent), e_(E)
{
    setObjectName(QStringLiteral("frmBrExport"));
    setWindowTitle(QStringLiteral("Eksport do pliku .dbf"));
    resize(900, 560);
    nbExport = new QTabWidget(this);
    nbExport->setObjectName(QStringLiteral("nbExport"));
    btnZatwierdz = addButton(QStringLiteral("&Zatwierdź"), QStringLiteral("btnZatwierdz"));
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    // Stays off until OdswiezPrzyciski has looked at the state of the document grids.
    btnZatwierdz->setEnabled(false);
    setButtonModalResult(btnZatwierdz, mrOk);
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(nbExport);
    layout->addLayout(buttonRow({btnZatwierdz, btnAnuluj}));
    if (const int h = kontekstPomocy(E.Modul)) setProperty("helpContext", h);

    // The filters live in the user's filter file of the administration module.
    BuildProfileIniPath(E.User, mUM, QStringLiteral("expfilter"), FPlikFiltru);
    FSekcjaFiltru = SekcjaFiltru(E.Modul);
    // Set apart from Load, because the loads below are skipped when there is no filter file and
    // the filters must still know their module.
    for (TZoFiltr* f : {&FFiltr1, &FFiltr2, &FFiltr3})
        f->Modul = E.Modul;
    // With an empty path the filters keep their initial settings, and the destructor skips the
    // save under the same condition. The second and third filters are read just for modules that
    // name a section for them.
    if (!FPlikFiltru.isEmpty()) {
        FFiltr1.Load(E.Modul, FPlikFiltru, FSekcjaFiltru);
        if (!SekcjaFiltru2(E.Modul).isEmpty()) FFiltr2.Load(E.Modul, FPlikFiltru, SekcjaFiltru2(E.Modul));
        if (!SekcjaFiltru3(E.Modul).isEmpty()) FFiltr3.Load(E.Modul, FPlikFiltru, SekcjaFiltru3(E.Modul));
    }
}

TfrmBrExport::~TfrmBrExport()
{
    // The grids outlive the memory tables (members go before the children).
    for (Siatka& s : siatki_)
        if (s.Zrodlo) s.Zrodlo->setDataSet(nullptr);
    // Saved whether the run was confirmed or not.
    if (FPlikFiltru.isEmpty()) return;
    // The sections must match the ones read in the constructor, otherwise the next window would
    // not find these settings.
    FFiltr1.Save(e_.Modul, FPlikFiltru, FSekcjaFiltru);
    if (!SekcjaFiltru2(e_.Modul).isEmpty()) FFiltr2.Save(e_.Modul, FPlikFiltru, SekcjaFiltru2(e_.Modul));
    if (!SekcjaFiltru3(e_.Modul).isEmpty()) FFiltr3.Save(e_.Modul, FPlikFiltru, SekcjaFiltru3(e_.Modul));
}

// Looks a grid up by its name. The handlers set in zbuduj capture the name and come here at each
// call, so they do not depend on a Siatka keeping its address in the list. Null when no grid bears
// the name.
TfrmBrExport::Siatka* TfrmBrExport::Znajdz(const QString& Nazwa)
{
    for (Siatka& s : siatki_)
        if (s.Dane.Nazwa == Nazwa) return &s;
    return nullptr;
}

// Loads the rows, adds the page and builds its grids, then fills them. Meant to run once per
// window: a second call would append another page and another set of grids to siatki_.
bool TfrmBrExport::Wczytaj()
{
    QList<TSiatkaWyboru> dane;
    QList<services::Finding> bledy;
    try {
        // Thrown here so that closed data takes the same path to the user as a failed read: one
        // message and a false result.
        if (!e_.DaneModulu) throw db::Error(QStringLiteral("Dane modułu nie są otwarte."));
        dane = WczytajSiatki(e_.Modul, *e_.DaneModulu, e_.WariantYW, e_.Firma, bledy);
    } catch (const std::exception&) {
        static const QHash<int, QString> numery{{3, QStringLiteral("UM_0394")}, {4, QStringLiteral("UM_0400")},
                                                {5, QStringLiteral("UM_0399")}, {6, QStringLiteral("UM_0398")},
                                                {8, QStringLiteral("UM_0401")}};
        // The register rows come from the warehouse module.
        const int kod = e_.Modul == 6 ? 3 : e_.Modul;
        ShowError(QStringLiteral("Brak dostępu do baz danych modułu %1.").arg(ModuleCode(TZoModule(kod))),
                  numery.value(e_.Modul));
        return false;
    }
    // These findings did not stop the read: they are shown one by one and the page is still built
    // from what was loaded.
    for (const services::Finding& b : bledy)
        ShowError(b.text, b.detail);

    auto* strona = new QWidget(nbExport);
    strona->setObjectName(ModuleCode(TZoModule(e_.Modul)));
    nbExport->addTab(strona, strona->objectName());
    auto* split = new QSplitter(Qt::Vertical, strona);
    auto* l = new QVBoxLayout(strona);
    l->addWidget(split);
    // zbuduj gets a reference to an element of this list; the reserved room keeps the elements in
    // place while the rest are appended.
    siatki_.reserve(dane.size());
    int filtr = 0;
    for (const TSiatkaWyboru& d : dane) {
        Siatka s;
        s.Dane = d;
        if (d.Dokumenty) {
            // Filters go to the document grids by their order, and a grid of parents uses none up.
            // With one parent grid followed by two document grids, the first document grid gets
            // FFiltr1 and the second FFiltr2; the third and later ones would get FFiltr3.
            s.Filtr = filtr == 0 ? &FFiltr1 : filtr == 1 ? &FFiltr2 : &FFiltr3;
            ++filtr;
        }
        siatki_ << s;
        // The element in the list is built, not the local s, so that the widgets and tables land
        // in the copy the window keeps. A widget created with the splitter as parent joins it by
        // itself, in the order of creation.
        zbuduj(siatki_.last(), new QWidget(split));
    }
    // A new run starts with nothing selected, whatever the previous one chose.
    for (Siatka& s : siatki_)
        Zastosuj(s);
    return true;
}

// Creates the table, the grid, its tools and its actions for one entry, without any rows; Zastosuj
// fills them in later. The lambdas take the grid's name and not S.
void TfrmBrExport::zbuduj(Siatka& S, QWidget* panel)
{
    const TSiatkaWyboru& d = S.Dane;
    const QString nazwa = d.Nazwa;
    auto* pl = new QVBoxLayout(panel);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(d.Tytul, panel));
    top->addStretch();

    S.Tabela = std::make_shared<db::MemTable>();
    S.Tabela->setName(QStringLiteral("md") + d.Nazwa);
    // LP carries the link between a shown record and its row in Dane.Wiersze, whatever is filtered
    // out. If rows 0, 2 and 5 are shown, their LP values are 1, 3 and 6.
    S.Tabela->addField(kLp, db::FieldType::Integer);
    QList<widgets::GridColumn> kolumny;
    for (const TKolumnaWyboru& k : d.Kolumny) {
        S.Tabela->addField(k.Pole, db::FieldType::String, 255);
        kolumny << widgets::GridColumn{k.Pole, k.Tytul};
    }
    S.Tabela->open();
    // The source gets a bare pointer to the table that S.Tabela owns, which is why the destructor
    // detaches it before the tables go.
    S.Zrodlo = new widgets::DataSourceComponent(panel, QStringLiteral("dse") + d.Nazwa, S.Tabela.get());
    S.Znaczniki = new TBitSelect(panel);

    // The shared tools, before the grid so that they come first in the focus chain.
    S.Narzedzia = std::make_shared<listkit::GridTools>(
        panel,
        std::initializer_list<listkit::ToolSpec>{
            listkit::Tool::Marking, listkit::ToolSpec(listkit::Tool::Columns, nullptr, QStringLiteral("Edycja kolumn (Ctrl+K)")),
            listkit::Tool::Search,
            listkit::ToolSpec(listkit::Tool::Export, nullptr, QStringLiteral("Eksport do pliku tekstowego (Ctrl+E)"))},
        listkit::ToolHandlers{.exportFile = [this, nazwa] {
            if (Siatka* t = Znajdz(nazwa)) EksportujTekst(*t);
        }});
    S.Grid = new TDBGridSel(panel);
    S.Grid->setObjectName(d.Obiekt.isEmpty() ? QStringLiteral("dbg") + d.Nazwa : d.Obiekt);
    S.Grid->setDataSource(S.Zrodlo);
    S.Grid->setColumns(kolumny);
    TSelecting& sel = S.Grid->Selecting();
    // Marks are numbered by LP, so bit r + 1 in Znaczniki stands for row r of Dane. onSelectDone,
    // pokaz and wczytajTabele all rely on this same offset.
    sel.setField(kLp);
    sel.setBitSelect(S.Znaczniki);
    sel.setBackground(kTloWybranych);
    sel.setForeground(Qt::white);
    sel.setQuestion(false);
    sel.setActive(true);
    S.Narzedzia->setGrid(S.Grid);
    // Carries marks made in the grid over to Wybrane. The set is rebuilt from the shown rows: with
    // rows 0, 2 and 5 shown and bit 6 set, the key of row 5 goes in. wybranoW then passes the
    // change on to the child grids and the buttons.
    S.Grid->onSelectDone = [this, nazwa] {
        Siatka* t = Znajdz(nazwa);
        if (!t) return;
        // The grid marked by record number; the window keeps the keys.
        t->Wybrane.clear();
        for (int r : t->Widoczne)
            if (t->Znaczniki->GetSelected(r + 1)) t->Wybrane.insert(t->Dane.Wiersze[r].Klucz);
        wybranoW(*t);
    };
    for (QWidget* w : S.Narzedzia->widgets())
        top->addWidget(w);

    // The grid's keys and its pop-up menu.
    S.Menu = new QMenu(S.Grid);
    // The shortcuts work for the grid that has the focus. Several grids on one page use the same
    // keys, such as Ctrl+F, and with a wider scope these would be ambiguous.
    S.Akcje = std::make_shared<listkit::ActionTable>(S.Grid, S.Menu, Qt::WidgetShortcut);
    auto niePusta = [this, nazwa] {
        const Siatka* t = Znajdz(nazwa);
        return t && !t->Widoczne.isEmpty();
    };
    if (d.Dokumenty) {
        S.BtnFiltr = new QPushButton(QStringLiteral("Filtr"), panel);
        S.BtnFiltr->setObjectName(QStringLiteral("btnFiltr") + d.Nazwa);
        S.BtnFiltr->setToolTip(QStringLiteral("Filtrowanie tabeli"));
        S.BtnFiltr->setCheckable(true);
        // Position 2 follows the title at 0 and the stretch at 1, which puts the button in front
        // of the shared tools added above.
        top->insertWidget(2, S.BtnFiltr);
        // The filter waits for the parent's selection (warehouses, departments).
        S.Akcje->add(listkit::ActionRow{.name = "miFiltruj",
                      .caption = QStringLiteral("Filtruj"),
                      .shortcut = QKeySequence(QStringLiteral("Ctrl+F")),
                      .run = [this, nazwa] { Filtruj(*Znajdz(nazwa)); },
                      .enabledWhen =
                          [this, nazwa] {
                              // A grid without a parent can be filtered at any time; one with a
                              // parent needs at least one parent record marked. The answer changes
                              // with the parent's marks, so wybranoW has to end in
                              // OdswiezPrzyciski.
                              const Siatka* t = Znajdz(nazwa);
                              const Siatka* rodzic = t && !t->Dane.Rodzic.isEmpty() ? Znajdz(t->Dane.Rodzic) : nullptr;
                              return !rodzic || !rodzic->Wybrane.isEmpty();
                          },
                      .buttons = {S.BtnFiltr}});
    }
    S.Akcje->add(S.Narzedzia->row(listkit::Tool::Search, niePusta));
    listkit::ActionRow kol = S.Narzedzia->row(listkit::Tool::Columns, niePusta);
    kol.name = "miEdytujKolumny";
    kol.caption = QStringLiteral("Edytuj kolumny");
    kol.shortcut = QKeySequence(QStringLiteral("Ctrl+K"));
    kol.inMenu = true;
    S.Akcje->add(kol);
    listkit::ActionRow eks = S.Narzedzia->row(listkit::Tool::Export, niePusta);
    eks.name = "miEksportujTekst";
    eks.caption = e_.Modul == 4 || e_.Modul == 8 ? QStringLiteral("Eksport do pliku tekstowego")
                                                 : QStringLiteral("Eksportuj do pliku tekstowego");
    eks.inMenu = true;
    S.Akcje->add(eks);
    S.Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position comes in the coordinates of the viewport, not of the whole grid, so it is
    // mapped through the viewport; mapping it through the grid would shift the menu by the height
    // of the column titles.
    connect(S.Grid, &QWidget::customContextMenuRequested, this, [this, nazwa](const QPoint& at) {
        if (Siatka* t = Znajdz(nazwa)) t->Menu->popup(t->Grid->viewport()->mapToGlobal(at));
    });

    pl->addLayout(top);
    pl->addWidget(S.Grid);
}

// Refills the memory table from Widoczne, so Widoczne must be up to date before the call. The
// table is emptied first, otherwise the records of the previous filter would stay in it.
void TfrmBrExport::wczytajTabele(Siatka& S)
{
    db::MemTable& t = *S.Tabela;
    db::ControlsDisabled cicho(t);
    t.emptyTable();
    for (int r : S.Widoczne) {
        const TWierszWyboru& w = S.Dane.Wiersze[r];
        t.append();
        // The row of Dane plus one, not the place in the shown list; the marks would point at
        // other records if this were a running number.
        t.fieldByName(kLp).setAsInt(r + 1);
        for (int c = 0; c < S.Dane.Kolumny.size(); ++c)
            t.fieldByName(S.Dane.Kolumny[c].Pole).setAsString(w.Teksty.value(c));
        t.post();
    }
    t.first();
}

// Recomputes the shown rows from Dane, then refills the table, redraws the marks and refreshes the
// buttons, in that order, because each step reads the result of the one before. The old selection
// is dropped, so a key can't stay marked while its record is hidden. It does not go on to the
// grid's own children; that is the work of wybranoW.
void TfrmBrExport::Zastosuj(Siatka& S)
{
    S.Wybrane.clear();
    S.Widoczne.clear();
    const Siatka* rodzic = S.Dane.Rodzic.isEmpty() ? nullptr : Znajdz(S.Dane.Rodzic);
    const bool rodzaje = e_.Modul == 3;
    for (int r = 0; r < S.Dane.Wiersze.size(); ++r) {
        // Works on a copy, since RodzicWybrany depends on the present marks of the parent and must
        // not be stored in Dane.
        TRekordEksportu rek = S.Dane.Wiersze[r].Rekord;
        rek.RodzicWybrany = !rodzic || rodzic->Wybrane.contains(S.Dane.Wiersze[r].Rodzic);
        // Parent records skip the filter: they are all shown at any time.
        if (!S.Dane.Dokumenty) {
            S.Widoczne << r;
            continue;
        }
        // A wrong date is reported for records under a marked parent, or in a grid without one, so
        // the user is not told about warehouses left out of the run. The record still goes through
        // the filter below.
        if (rek.RodzicWybrany && S.Dane.Wiersze[r].DataBledna && S.Filtr)
            ShowError(QStringLiteral("Tabela %1, rekord %2 - nieprawidłowo określona data.")
                          .arg(QStringLiteral("F0001Y&W"), S.Dane.Wiersze[r].Klucz),
                      QStringLiteral("UM_0390"));
        if (AkceptujRekord(S.Dane.Rodzaj, S.Filtr, rek, rodzaje)) S.Widoczne << r;
    }
    // The button exists for document grids, and Wczytaj gives those a filter as well, so S.Filtr
    // is set whenever BtnFiltr is.
    if (S.BtnFiltr) S.BtnFiltr->setChecked(S.Filtr->IsActive());
    wczytajTabele(S);
    pokaz(S);
    OdswiezPrzyciski();
}

// Writes Wybrane back into the grid's bits, the opposite direction to onSelectDone. All bits are
// cleared first, as rows that left the list would otherwise keep theirs. Shown rows that share a
// key are marked together.
void TfrmBrExport::pokaz(Siatka& S)
{
    // The marks follow the window's keys.
    S.Znaczniki->SetAll(false);
    for (int r : S.Widoczne)
        if (S.Wybrane.contains(S.Dane.Wiersze[r].Klucz)) S.Znaczniki->SetSelected(r + 1, true);
    S.Grid->viewport()->update();
}

// Wiersz is a place in the shown list, not a row of Dane: with rows 0, 2 and 5 shown, 1 means row
// 2. A place outside the list is ignored.
void TfrmBrExport::Przelacz(Siatka& S, int Wiersz)
{
    if (Wiersz < 0 || Wiersz >= S.Widoczne.size()) return;
    const QString klucz = S.Dane.Wiersze[S.Widoczne[Wiersz]].Klucz;
    // remove tells whether the key was there; when it was not, the record was unmarked and is
    // marked now.
    if (!S.Wybrane.remove(klucz)) S.Wybrane.insert(klucz);
    wybranoW(S);
}

// Clearing first serves both cases: with Stan false the set simply stays empty, with true it is
// filled from the shown rows.
void TfrmBrExport::ZaznaczWszystkie(Siatka& S, bool Stan)
{
    S.Wybrane.clear();
    if (Stan)
        for (int r : S.Widoczne)
            S.Wybrane.insert(S.Dane.Wiersze[r].Klucz);
    wybranoW(S);
}

// The common end of every change of marks. The keys in S.Wybrane must be final before the call,
// because the children are filtered by them. A child loses its own marks here, even when its list
// comes out the same.
void TfrmBrExport::wybranoW(Siatka& S)
{
    pokaz(S);
    // A parent's selection changes its children's lists at once.
    for (Siatka& d : siatki_)
        if (d.Dane.Rodzic == S.Dane.Nazwa) Zastosuj(d);
    OdswiezPrzyciski();
}

// Runs the dialog for one grid and, in modules 5 and 6, may copy the new settings to the other
// filters. Zastosuj is called for each grid whose filter has changed, so its marks are cleared
// too.
void TfrmBrExport::Filtruj(Siatka& S)
{
    if (!S.Filtr) return;
    const bool zatwierdzony = EdytujFiltr(*S.Filtr, e_.Modul);
    if (zatwierdzony) Zastosuj(S);
    QList<TZoFiltr*> inne;
    QString pytanie;
    if (e_.Modul == 5) {
        // The payroll lists: asked only after a confirmed change.
        if (!zatwierdzony || !FFiltr1.RozniSie(FFiltr2)) return;
        const bool etaty = S.Filtr == &FFiltr1;
        pytanie = etaty ? QStringLiteral("Czy zastosować bieżące ustawienia filtru dokumentów pracowników etatowych\r\n"
                                         "także w stosunku do dokumentów pracowików zleceniowych?")
                        : QStringLiteral("Czy zastosować nowe ustawienia filtru dokumentów pracowników zleceniowych\r\n"
                                         "także w stosunku do dokumentów pracowików etatowych?");
        inne = {etaty ? &FFiltr2 : &FFiltr1};
    } else if (e_.Modul == 6) {
        // The register page: asked after a cancelled dialog too, while the three differ.
        if (!FFiltr1.RozniSie(FFiltr2) && !FFiltr1.RozniSie(FFiltr3) && !FFiltr2.RozniSie(FFiltr3)) return;
        pytanie = S.Filtr == &FFiltr1
                      ? QStringLiteral("Czy zastosować bieżące ustawienia filtru dokumentów odbiorców\r\n"
                                       "także w stosunku do dokumentów dostawców oraz korekt od dostawców?")
                      : QStringLiteral("Czy zastosować nowe ustawienia filtru dokumentów dostawców\r\n"
                                       "także w stosunku do dokumentów odbiorców oraz korekt od dostawców?");
        for (TZoFiltr* f : {&FFiltr1, &FFiltr2, &FFiltr3})
            if (f != S.Filtr) inne << f;
    } else {
        return;
    }
    // Any answer but Yes leaves the other filters and their grids as they were.
    if (AskYesNo(pytanie) != mrYes) return;
    for (TZoFiltr* f : inne) {
        f->KopiujUstawienia(*S.Filtr);
        for (Siatka& d : siatki_)
            if (d.Filtr == f) Zastosuj(d);
    }
}

// Writes the records in the memory table, that is, those the filter let through. A failure ends in
// a message here, because an exception must not escape into Qt's event handling.
void TfrmBrExport::EksportujTekst(Siatka& S)
{
    if (S.Widoczne.isEmpty()) return;
    try {
        db::KeepPosition miejsce(*S.Tabela);
        ExportGridColumnsToText(*S.Tabela, S.Grid->columns(), S.Dane.PlikTekstowy, this);
    } catch (const std::exception& error) {
        ShowError(QString::fromUtf8(error.what()));
    }
}

// Marking tools follow the presence of rows, and the action tables are asked again whether their
// rows are enabled. Parent grids are left out of stany, so marking a warehouse alone does not
// count as a chosen document.
void TfrmBrExport::OdswiezPrzyciski()
{
    QList<TStanSiatki> stany;
    for (const Siatka& s : siatki_) {
        const bool dane = !s.Widoczne.isEmpty();
        for (listkit::Tool t : {listkit::Tool::MarkCurrent, listkit::Tool::MarkAll, listkit::Tool::UnmarkAll})
            if (QToolButton* b = s.Narzedzia ? s.Narzedzia->button(t) : nullptr) b->setEnabled(dane);
        if (s.Akcje) s.Akcje->refresh();
        if (s.Dane.Dokumenty) stany << TStanSiatki{int(s.Widoczne.size()), int(s.Wybrane.size())};
    }
    btnZatwierdz->setEnabled(ZatwierdzAktywny(stany));
}

// Replaces whatever the run had selected before. Keys of parent grids go in as well, under the
// name of their own grid.
void TfrmBrExport::DoWyboru() const
{
    e_.Wybor.Clear();
    for (const Siatka& s : siatki_)
        for (const QString& k : s.Wybrane)
            e_.Wybor.Zaznacz(s.Dane.Nazwa, k);
}

// A failed load and a cancelled window both give false and leave E.Wybor untouched. In both cases
// the window is still destroyed on return, which saves the filters.
bool WybierzDoEksportu(TEksport& E)
{
    TfrmBrExport okno(E);
    if (!okno.Wczytaj()) return false;
    if (okno.showModal() != mrOk) return false;
    okno.DoWyboru();
    return true;
}
