// The posting scheme windows; see frmSchematy.h.
#include "exchange/windows/frmSchematy.h"

#include "app/UMConnect.h"
#include "app/ZoRegistry.h"
#include "app/windows/GridExport.h"
#include "platform/calc/BitSelect.h"
#include "platform/db/Database.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Error.h"
#include "platform/db/MemTable.h"
#include "platform/db/Schema.h"
#include "platform/sys/Format.h"
#include "platform/widgets/DataSourceComponent.h"
#include "services/MessageBoxes.h"
#include "ui/DBGridSel.h"
#include "ui/DialogKeys.h"
#include "ui/GridColumns.h"
#include "ui/GridSearch.h"
#include "ui/ListWindowBase.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {

// The browser's grids: the framework's selection grid over a memory table,
// marks by the record's ID.
TDBGridSel* siatka(QWidget* parent, const QString& name, db::MemTable& tabela,
                   widgets::DataSourceComponent* zrodlo, TBitSelect* znaczniki,
                   const QList<widgets::GridColumn>& kolumny)
{
    // The table is opened before the grid is bound to it. Marks are kept by the ID field, so a
    // table passed here needs one; zaznaczone later turns those marks back into record numbers.
    tabela.open();
    auto* g = new TDBGridSel(parent);
    g->setObjectName(name);
    g->setDataSource(zrodlo);
    g->setColumns(kolumny);
    TSelecting& sel = g->Selecting();
    sel.setField(QStringLiteral("ID"));
    sel.setBitSelect(znaczniki);
    sel.setQuestion(false);
    sel.setActive(true);
    return g;
}

// Both grids use F2, Insert and Delete. The widget context lets the key act only in the grid that
// has the focus; a window-wide context would make the two sets ambiguous. The key goes through the
// button, so it obeys the enabling done in ustawPrzyciski.
void skrot(QWidget* w, const QKeySequence& keys, QPushButton* button)
{
    auto* a = new QAction(w);
    a->setShortcut(keys);
    a->setShortcutContext(Qt::WidgetShortcut);
    w->addAction(a);
    QObject::connect(a, &QAction::triggered, button, [button] {
        if (button->isEnabled()) button->click();
    });
}

// Help text for the template editor; nothing here expands the masks. By the text for module 4,
// 200-### with the number 12345 takes the three digits from the right, 345, while @@@ takes its
// characters from the left. A module without a legend gets an empty string.
QString legenda(int modul)
{
    switch (modul) {
    case 3:
        return QStringLiteral("### - numer magazynu\n$$$ - numer grupy\n%%% - numer artykułu\n"
                              "@@@ - numer kontrahenta\nPrzykład maski konta : 401-0000-%%%");
    case 4:
        return QStringLiteral(
            "### - numer analityki kontrahenta w postaci liczbowej (tyle cyfr, ile jest znaków specjalnych w masce, "
            "zaczynając od prawej strony)\n*# - numer analityki kontrahenta (wszystkie cyfry)\n"
            "@@@ - konto analityczne kontrahenta z postaci znakowej (tyle znaków, ile jest znaków specjalnych w "
            "masce, zaczynając od lewej strony)\n*@ - konto analityczne kontrahenta (wszystkie znaki)\n"
            "% - NIP kontrahenta (10 cyfr bez kresek)\nPrzykłady maski konta : 200-###, 200-*@, 200-%");
    case 5:
        return QStringLiteral("$$$ - numer działu\n### - numer pracownika\n&&& - numer urzędu skarbowego\n"
                              "Przykład maski konta : 401-0000-###");
    case 8:
        return QStringLiteral("$$$ - numer grupy księgowej\n### - numer analityki środka\n"
                              "&&& - numer analityki miejsca użytkowania\n@@@@@ - numer ewidencyjny środka\n"
                              "Przykład maski konta : 401-$$$-###");
    default: return {};
    }
}

} // namespace

QString KodModulu(int Modul)
{
    return ModuleCode(TZoModule(Modul));
}

// ---- browser ------------------------------------------------------------------------------

TfrmSchemat::TfrmSchemat(db::Database& Admin, int Modul, int Firma, QWidget* parent)
    : widgets::Form(parent), admin_(Admin), modul_(Modul), firma_(Firma)
{
    setObjectName(QStringLiteral("frmSchemat"));
    setWindowTitle(QStringLiteral("Schematy księgowań modułu %1").arg(KodModulu(Modul)));
    setMinimumSize(455, 280);
    resize(780, 400); // room for the template columns beside the schemes
    // The memory tables only feed the grids. The full records stay in schematy_ and wzorce_, and
    // the ID column is the link from a grid row back to its record.
    mdSchematy_ = std::make_unique<db::MemTable>();
    mdSchematy_->setName(QStringLiteral("mdSchematy"));
    mdSchematy_->addField(QStringLiteral("ID"), db::FieldType::Integer);
    mdSchematy_->addField(QStringLiteral("NAZWASCHEMATU"), db::FieldType::String, 255);
    mdWzorce_ = std::make_unique<db::MemTable>();
    mdWzorce_->setName(QStringLiteral("mdWzorce"));
    mdWzorce_->addField(QStringLiteral("ID"), db::FieldType::Integer);
    // All these columns are text, even SUMA and TYPKWOTY: SUMA is left blank outside module 5, and
    // TYPKWOTY shows a description instead of a number.
    for (const char* pole : {"KONTOWN", "KONTOMA", "OPISOPERACJI", "TYPKWOTY", "SUMA"})
        mdWzorce_->addField(QLatin1String(pole), db::FieldType::String, 255);
    dseSchematy_ = new widgets::DataSourceComponent(this, QStringLiteral("dseSchematy"), mdSchematy_.get());
    dseWzorce_ = new widgets::DataSourceComponent(this, QStringLiteral("dseWzorce"), mdWzorce_.get());
    bsSchematy_ = new TBitSelect(this);
    bsWzorce_ = new TBitSelect(this);

    // The tools of each grid, before the grid in the focus chain.
    using listkit::Tool;
    using listkit::ToolSpec;
    // The grids don't exist yet at this point. The handlers capture the window and read
    // grdSchematy or grdWzorce when the export is run, and setGrid below ties the tools to them.
    narzSchematy_ = std::make_unique<listkit::GridTools>(
        this, std::initializer_list<ToolSpec>{Tool::Marking, Tool::Search, Tool::Export},
        listkit::ToolHandlers{.exportFile = [this] { EksportujTekst(grdSchematy); }});
    narzWzorce_ = std::make_unique<listkit::GridTools>(
        this,
        std::initializer_list<ToolSpec>{Tool::Marking, ToolSpec(Tool::Columns, nullptr, QStringLiteral("Edycja kolumn (Ctrl+K)")),
                                        Tool::Search, Tool::Export},
        listkit::ToolHandlers{.exportFile = [this] { EksportujTekst(grdWzorce); }});
    grdSchematy = siatka(this, QStringLiteral("grdSchematy"), *mdSchematy_, dseSchematy_, bsSchematy_,
                         {{QStringLiteral("NAZWASCHEMATU"), QStringLiteral("Nazwa schematu")}});
    grdWzorce = siatka(this, QStringLiteral("grdWzorce"), *mdWzorce_, dseWzorce_, bsWzorce_,
                       {{QStringLiteral("KONTOWN"), QStringLiteral("Konto WN")},
                        {QStringLiteral("KONTOMA"), QStringLiteral("Konto MA")},
                        {QStringLiteral("OPISOPERACJI"), QStringLiteral("Opis operacji")},
                        {QStringLiteral("TYPKWOTY"), QStringLiteral("Typ kwoty")},
                        {QStringLiteral("SUMA"), QStringLiteral("Suma")}});
    narzSchematy_->setGrid(grdSchematy);
    narzWzorce_->setGrid(grdWzorce);
    btnWybierz = addButton(QStringLiteral("Wy&bierz"), QStringLiteral("btnWybierz"));
    btnEdytujSchemat = addButton(QStringLiteral("&Edytuj"), QStringLiteral("btnEdytujSchemat"));
    btnNowySchemat = addButton(QStringLiteral("&Nowy"), QStringLiteral("btnNowySchemat"));
    btnUsunSchemat = addButton(QStringLiteral("&Usuń"), QStringLiteral("btnUsunSchemat"));
    btnEdytujWzorzec = addButton(QStringLiteral("E&dytuj"), QStringLiteral("btnEdytujWzorzec"));
    btnNowyWzorzec = addButton(QStringLiteral("N&owy"), QStringLiteral("btnNowyWzorzec"));
    btnUsunWzorzec = addButton(QStringLiteral("U&suń"), QStringLiteral("btnUsunWzorzec"));
    btnZamknij = addButton(QStringLiteral("Za&mknij"), QStringLiteral("btnZamknij"));
    // OK only closes the window; the caller then reads the choice through BiezacySchemat, which is
    // why the memory table has to keep its position until after showModal.
    setButtonModalResult(btnWybierz, mrOk);
    setButtonModalResult(btnZamknij, mrCancel);
    setCancelButton(btnZamknij);
    skrot(grdSchematy, QKeySequence(Qt::Key_F2), btnEdytujSchemat);
    skrot(grdSchematy, QKeySequence(Qt::Key_Insert), btnNowySchemat);
    skrot(grdSchematy, QKeySequence(Qt::Key_Delete), btnUsunSchemat);
    grdSchematy->ButtonModal = btnEdytujSchemat; // Enter
    skrot(grdWzorce, QKeySequence(Qt::Key_F2), btnEdytujWzorzec);
    skrot(grdWzorce, QKeySequence(Qt::Key_Insert), btnNowyWzorzec);
    skrot(grdWzorce, QKeySequence(Qt::Key_Delete), btnUsunWzorzec);
    connect(btnEdytujSchemat, &QPushButton::clicked, this, [this] { EdytujSchemat(); });
    connect(btnNowySchemat, &QPushButton::clicked, this, [this] { NowySchemat(); });
    connect(btnUsunSchemat, &QPushButton::clicked, this, [this] { UsunSchematy(); });
    connect(btnEdytujWzorzec, &QPushButton::clicked, this, [this] { EdytujWzorzec(); });
    connect(btnNowyWzorzec, &QPushButton::clicked, this, [this] { NowyWzorzec(); });
    connect(btnUsunWzorzec, &QPushButton::clicked, this, [this] { UsunWzorce(); });
    // The templates follow every move of the scheme grid.
    dseSchematy_->onDataChange = [this](db::DataSource&, db::Field* pole) {
        // A notice that names a field is a change inside a record, not a move, so the templates
        // stay. The flag holds off the notices raised while Odswiez rebuilds the scheme table,
        // since Odswiez loads the templates itself at the end.
        if (wczytywanie_ || pole) return;
        wypelnijWzorce();
        ustawPrzyciski();
    };

    // The shared tools' keys, each grid its own (the text exports, the search, the columns).
    auto klawisze = [this](TDBGridSel* grid, listkit::GridTools& narz, bool kolumny) {
        auto akcje = std::make_unique<listkit::ActionTable>(grid, nullptr, Qt::WidgetShortcut);
        auto dane = [grid] { return grid->dataset() && !grid->dataset()->isEmpty(); };
        akcje->add(narz.row(listkit::Tool::Search, dane));
        akcje->add(narz.row(listkit::Tool::Export, dane));
        if (kolumny) {
            listkit::ActionRow k = narz.row(listkit::Tool::Columns, dane);
            // Set on a copy of the row before it is added, to agree with the key promised in the
            // tool's hint.
            k.shortcut = QKeySequence(QStringLiteral("Ctrl+K"));
            akcje->add(k);
        }
        return akcje;
    };
    akcjeSchematy_ = klawisze(grdSchematy, *narzSchematy_, false);
    akcjeWzorce_ = klawisze(grdWzorce, *narzWzorce_, true);

    auto* lewy = new QWidget(this);
    auto* l = new QVBoxLayout(lewy);
    l->addLayout(buttonRow({btnNowySchemat, btnEdytujSchemat, btnUsunSchemat}));
    auto* narzL = new QHBoxLayout;
    for (QWidget* w : narzSchematy_->widgets())
        narzL->addWidget(w);
    narzL->addStretch();
    l->addLayout(narzL);
    l->addWidget(grdSchematy);
    auto* prawy = new QWidget(this);
    auto* p = new QVBoxLayout(prawy);
    p->addLayout(buttonRow({btnNowyWzorzec, btnEdytujWzorzec, btnUsunWzorzec}));
    auto* narzP = new QHBoxLayout;
    for (QWidget* w : narzWzorce_->widgets())
        narzP->addWidget(w);
    narzP->addStretch();
    p->addLayout(narzP);
    p->addWidget(grdWzorce);
    auto* split = new QSplitter(this);
    split->addWidget(lewy);
    split->addWidget(prawy);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split);
    layout->addLayout(buttonRow({btnWybierz, btnZamknij}));
    // Comes last because it fills both tables and then sets the state of the buttons, tools and
    // key tables made above.
    Odswiez();
    onShow = [this] { grdSchematy->setFocus(); };
}

TfrmSchemat::~TfrmSchemat()
{
    // The grids outlive the memory tables (members go before the children).
    dseSchematy_->setDataSet(nullptr);
    dseWzorce_->setDataSet(nullptr);
}

// The pointer leads into schematy_ and goes stale as soon as Odswiez replaces that list, so copy
// what is needed before a refresh. Null means an empty table or an ID that isn't in the list.
const TSchematKs* TfrmSchemat::BiezacySchemat() const
{
    if (!mdSchematy_->isActive() || mdSchematy_->isEmpty()) return nullptr;
    const int id = mdSchematy_->fieldByName(QStringLiteral("ID")).asInt();
    for (const TSchematKs& s : schematy_)
        if (s.Id == id) return &s;
    return nullptr;
}

// Returns an index into wzorce_, not a record ID, and -1 when there is no current template. The
// match goes by ID, so it doesn't depend on the order of rows in the table.
int TfrmSchemat::BiezacyWzorzec() const
{
    if (!mdWzorce_->isActive() || mdWzorce_->isEmpty()) return -1;
    const int id = mdWzorce_->fieldByName(QStringLiteral("ID")).asInt();
    for (int r = 0; r < wzorce_.size(); ++r)
        if (wzorce_[r].Id == id) return r;
    return -1;
}

// Reloads the schemes from the database and puts the cursor on the scheme with ID StanNa; 0 means
// stay on the current one.
void TfrmSchemat::Odswiez(int StanNa)
{
    // Has to be read before the list and the table are replaced. With StanNa 12 the target is 12;
    // with StanNa 0 and the cursor on scheme 5 it is 5; with StanNa 0 and no schemes it is 0.
    const int biezacy = StanNa ? StanNa : BiezacySchemat() ? BiezacySchemat()->Id : 0;
    schematy_ = SchematyModulu(admin_, modul_, firma_);
    {
        // Declared before the control lock, so it is released after it: a notice sent when the
        // controls wake up still finds the flag set and doesn't load the templates a second time.
        const QScopedValueRollback wczytuje(wczytywanie_, true);
        db::ControlsDisabled cicho(*mdSchematy_);
        mdSchematy_->emptyTable();
        for (const TSchematKs& s : schematy_) {
            mdSchematy_->append();
            mdSchematy_->fieldByName(QStringLiteral("ID")).setAsInt(s.Id);
            mdSchematy_->fieldByName(QStringLiteral("NAZWASCHEMATU")).setAsString(s.Nazwa);
            mdSchematy_->post();
        }
        // Gives the cursor a place when there is no target to look for.
        mdSchematy_->first();
        if (biezacy) mdSchematy_->locate(QStringLiteral("ID"), biezacy);
        // Marks are record IDs, and some of those records may be gone after the reload.
        bsSchematy_->SetAll(false);
    }
    // Needed explicitly, because the move notices were held off above.
    wypelnijWzorce();
    ustawPrzyciski();
}

// Reads the templates of the current scheme anew and rebuilds the right-hand table. Without a
// current scheme the list becomes empty, so templates of a scheme that is gone don't linger. It
// doesn't touch the buttons; callers follow it with ustawPrzyciski.
void TfrmSchemat::wypelnijWzorce()
{
    const TSchematKs* s = BiezacySchemat();
    wzorce_ = s ? WzorceSchematu(admin_, s->Id) : QList<TWzorzecKs>();
    db::ControlsDisabled cicho(*mdWzorce_);
    mdWzorce_->emptyTable();
    for (const TWzorzecKs& w : wzorce_) {
        const auto typ = TypKwoty(admin_, w.TypKwotyId);
        mdWzorce_->append();
        mdWzorce_->fieldByName(QStringLiteral("ID")).setAsInt(w.Id);
        mdWzorce_->fieldByName(QStringLiteral("KONTOWN")).setAsString(w.KontoWn);
        mdWzorce_->fieldByName(QStringLiteral("KONTOMA")).setAsString(w.KontoMa);
        mdWzorce_->fieldByName(QStringLiteral("OPISOPERACJI")).setAsString(w.OpisOperacji);
        // A type that can't be found shows as its bare number, so the row still tells what is
        // stored.
        mdWzorce_->fieldByName(QStringLiteral("TYPKWOTY")).setAsString(typ ? typ->Opis : QString::number(w.TypKwotyId));
        // Shows the stored sum value as a number, for module 5 only; elsewhere the cell stays
        // blank whatever the record holds.
        mdWzorce_->fieldByName(QStringLiteral("SUMA")).setAsString(modul_ == 5 ? QString::number(w.Suma) : QString());
        mdWzorce_->post();
    }
    mdWzorce_->first();
    // The marks belong to the templates shown before. If they were kept, UsunWzorce could delete
    // records that are no longer on the screen.
    bsWzorce_->SetAll(false);
}

// Everything depends on two facts: whether there are schemes and whether the current scheme has
// templates. A new template needs just a scheme, so its button follows the first, while editing
// and deleting templates follow the second.
void TfrmSchemat::ustawPrzyciski()
{
    const bool sa = !schematy_.isEmpty();
    btnWybierz->setEnabled(sa);
    btnEdytujSchemat->setEnabled(sa);
    btnUsunSchemat->setEnabled(sa);
    btnNowyWzorzec->setEnabled(sa);
    btnEdytujWzorzec->setEnabled(!wzorce_.isEmpty());
    btnUsunWzorzec->setEnabled(!wzorce_.isEmpty());
    // The marking buttons are set here by hand, each set by its own grid's data; a tool that the
    // set lacks gives a null button and is passed over.
    for (auto [narz, dane] : {std::pair{narzSchematy_.get(), sa}, std::pair{narzWzorce_.get(), !wzorce_.isEmpty()}})
        for (listkit::Tool t : {listkit::Tool::MarkCurrent, listkit::Tool::MarkAll, listkit::Tool::UnmarkAll})
            if (QToolButton* b = narz->button(t)) b->setEnabled(dane);
    // The key tables are made late in the constructor, after the data handler is hooked up, so
    // they may still be missing when this runs.
    if (akcjeSchematy_) akcjeSchematy_->refresh();
    if (akcjeWzorce_) akcjeWzorce_->refresh();
}

// The marks come as text IDs, so "7" becomes 7. An empty result means nothing is marked, and the
// delete methods then fall back to the current row.
QList<int> TfrmSchemat::zaznaczone(TBitSelect* znaczniki) const
{
    QList<int> ids;
    for (const QString& n : znaczniki->SelectedList())
        ids << n.toInt();
    return ids;
}

// A grid other than grdSchematy is taken for the template grid. An empty table ends the call
// before a file is asked for or written.
void TfrmSchemat::EksportujTekst(TDBGridSel* Grid)
{
    db::MemTable& tabela = Grid == grdSchematy ? *mdSchematy_ : *mdWzorce_;
    if (tabela.isEmpty()) return;
    try {
        // The export may move through the table the grid is showing; the guard puts the cursor
        // back at the end of the block, also when the export throws.
        db::KeepPosition miejsce(tabela);
        ExportGridColumnsToText(tabela, Grid->columns(),
                                Grid == grdSchematy ? QStringLiteral("NazwySchematow.txt")
                                                    : QStringLiteral("WzorceKsiegowan.txt"),
                                this);
    } catch (const std::exception& error) {
        ShowError(QString::fromUtf8(error.what()));
    }
}

void TfrmSchemat::NowySchemat()
{
    edytujSchemat(true);
}

void TfrmSchemat::EdytujSchemat()
{
    // With no current scheme the call does nothing; otherwise edytujSchemat would fall back to a
    // blank record and quietly turn an edit into a new scheme.
    if (BiezacySchemat()) edytujSchemat(false);
}

void TfrmSchemat::edytujSchemat(bool nowy)
{
    // A new scheme is a record with ID 0, this module and firm, and an empty name. An existing one
    // is copied, so the editor doesn't depend on the list that Odswiez replaces afterwards.
    TSchematKs s = nowy || !BiezacySchemat() ? TSchematKs{0, modul_, firma_, QString()} : *BiezacySchemat();
    TfrmEdNazwaSchem ed(admin_, s, this);
    const bool zapisany = ed.showModal() == mrOk;
    // After a cancel the argument is 0, so the list is still read again but the cursor stays on
    // its scheme.
    Odswiez(zapisany ? ed.Schemat().Id : 0); // stand on the scheme just saved
}

// Marked schemes take precedence over the current row: with schemes 1 and 2 marked and the cursor
// on 3, it is 1 and 2 that go. With no marks the current scheme is offered by name. Both ways need
// a confirmation.
void TfrmSchemat::UsunSchematy()
{
    QList<int> ids = zaznaczone(bsSchematy_);
    if (ids.isEmpty()) {
        const TSchematKs* s = BiezacySchemat();
        if (!s) return;
        if (AskConfirmation(QStringLiteral("Czy chcesz usunąć schemat \"%1\"?").arg(s->Nazwa), 2) != mrYes) return;
        ids << s->Id;
    } else if (AskConfirmation(QStringLiteral("Czy chcesz usunąć zaznaczone schematy?"), 2) != mrYes) {
        return;
    }
    // The leading :: is required; without it the name would mean this method, which takes no
    // arguments.
    try {
        ::UsunSchematy(admin_, ids);
    } catch (const db::Error&) {
        ShowError(QStringLiteral("Nie udało się usunąć wskazanych schematów księgowań."), QStringLiteral("UM_0371"));
    }
    // Runs after a failed delete as well, so the grid shows what the database really holds.
    Odswiez();
}

void TfrmSchemat::NowyWzorzec()
{
    if (BiezacySchemat()) edytujWzorzec(true);
}

void TfrmSchemat::EdytujWzorzec()
{
    if (BiezacyWzorzec() >= 0) edytujWzorzec(false);
}

// Both callers have checked that there is a current scheme or template; this method uses the
// pointer and the index without testing them again.
void TfrmSchemat::edytujWzorzec(bool nowy)
{
    TWzorzecKs w;
    if (nowy) {
        w.SchematId = BiezacySchemat()->Id;
        // Preset values for a new record: a payroll template starts on the first list type, and a
        // module 8 template starts with a multiplier of 1, which leaves amounts unchanged.
        if (modul_ == 5) w.Wydarzenie = kListaEtaty;
        if (modul_ == 8) w.Mnoznik = 1.0;
    } else {
        w = wzorce_[BiezacyWzorzec()];
    }
    TfrmEdWzorzecKs ed(admin_, modul_, w, this);
    ed.showModal();
    // The templates are read again whether or not the editor saved. Only the right-hand side is
    // rebuilt, so the scheme cursor and the scheme marks stay, while the template cursor returns
    // to the first row.
    wypelnijWzorce();
    ustawPrzyciski();
}

// Works like UsunSchematy, with marks before the current row, but reloads only the templates,
// since the schemes haven't changed.
void TfrmSchemat::UsunWzorce()
{
    QList<int> ids = zaznaczone(bsWzorce_);
    if (ids.isEmpty()) {
        const int r = BiezacyWzorzec();
        if (r < 0) return;
        if (AskConfirmation(QStringLiteral("Czy chcesz usunąć wskazany wzorzec księgowań?"), 2) != mrYes) return;
        // The ID is copied out of the list by its index; the index itself means nothing to the
        // database.
        ids << wzorce_[r].Id;
    } else if (AskConfirmation(QStringLiteral("Czy chcesz usunąć zaznaczone wzorce księgowań?"), 2) != mrYes) {
        return;
    }
    try {
        ::UsunWzorce(admin_, ids);
    } catch (const db::Error&) {
        ShowError(QStringLiteral("Nie udało się usunąć wskazanych wzorców księgowań."), QStringLiteral("UM_0372"));
    }
    wypelnijWzorce();
    ustawPrzyciski();
}

// ---- name editor ---------------------------------------------------------------------------

TfrmEdNazwaSchem::TfrmEdNazwaSchem(db::Database& Admin, const TSchematKs& Schemat, QWidget* parent)
    : widgets::Form(parent), admin_(Admin), schemat_(Schemat), pierwotna_(Schemat.Nazwa)
{
    setObjectName(QStringLiteral("frmEdNazwaSchem"));
    setWindowTitle(QStringLiteral("Schematy księgowań"));
    edtNazwa = new QLineEdit(Schemat.Nazwa, this);
    edtNazwa->setObjectName(QStringLiteral("edtNazwa"));
    edtNazwa->setMaxLength(60);
    btnOK = addButton(QStringLiteral("&Zatwierdź"), QStringLiteral("btnOK"));
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    setButtonModalResult(btnOK, mrOk);
    setButtonModalResult(btnAnuluj, mrCancel);
    setDefaultButton(btnOK);
    setCancelButton(btnAnuluj);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Nazwa schematu:"), edtNazwa);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow({btnOK, btnAnuluj}));
    // The save happens inside the close query, so a refused name keeps the window open with the
    // text still in the field.
    onCloseQuery = [this] { return modalResult() != mrOk || zatwierdz(); };
}

// True lets the window close, false keeps it open. A bad or taken name returns false; another
// database error returns true, because there is nothing the user could correct in the field.
bool TfrmEdNazwaSchem::zatwierdz()
{
    schemat_.Nazwa = edtNazwa->text();
    // Trimming serves this test only. A name of blanks is refused, but " A " is saved with its
    // blanks.
    if (schemat_.Nazwa.trimmed().isEmpty()) {
        ShowInformation(QStringLiteral("Nie podano nazwy schematu"));
        edtNazwa->setFocus();
        return false;
    }
    try {
        // The name check is passed over when the text hasn't changed, though the save still runs.
        // A new scheme starts from an empty name and an empty name was refused above, so a new one
        // does go through the check.
        if (schemat_.Nazwa != pierwotna_) {
            const QString odmowa = SprawdzNazweSchematu(admin_, schemat_);
            if (!odmowa.isEmpty()) {
                ShowInformation(odmowa);
                edtNazwa->setFocus();
                return false;
            }
        }
        ZapiszSchemat(admin_, schemat_);
    } catch (const db::ValueTaken& e) {
        // The save can still report a taken name after the check has passed; it is treated as a
        // correction for the user, not as a failure.
        ShowInformation(QString::fromUtf8(e.what()));
        edtNazwa->setFocus();
        return false;
    } catch (const db::Error&) {
        ShowError(QStringLiteral("Nie udało się zapisać danych."), QStringLiteral("UM_0369"));
        // edytujSchemat compares the result with mrOk, so this makes it treat the scheme as not
        // saved.
        setModalResult(mrCancel); // the window closes anyway, nothing saved
    }
    return true;
}

// ---- template editor -----------------------------------------------------------------------

TfrmEdWzorzecKs::TfrmEdWzorzecKs(db::Database& Admin, int Modul, const TWzorzecKs& Wzorzec, QWidget* parent)
    : widgets::Form(parent), admin_(Admin), modul_(Modul), wzorzec_(Wzorzec)
{
    setObjectName(QStringLiteral("frmEdWzorzecKs"));
    setWindowTitle(QStringLiteral("Wzorce księgowań modułu %1").arg(KodModulu(Modul)));
    auto* layout = new QVBoxLayout(this);
    auto* tytul = new QLabel(QStringLiteral("Wzorzec księgowania"), this);
    layout->addWidget(tytul);
    auto* form = new QFormLayout;
    auto edit = [this](const QString& name, const QString& text, int max) {
        auto* e = new QLineEdit(text, this);
        e->setObjectName(name);
        e->setMaxLength(max);
        return e;
    };
    // The length limits also cut text put in by code, so a longer stored account or description
    // would appear shortened.
    edtKontoWn = edit(QStringLiteral("edtKontoWn"), Wzorzec.KontoWn, 20);
    edtKontoMa = edit(QStringLiteral("edtKontoMa"), Wzorzec.KontoMa, 20);
    edtOpis = edit(QStringLiteral("edtOpis"), Wzorzec.OpisOperacji, 30);
    cbxTypKwoty = new QComboBox(this);
    cbxTypKwoty->setObjectName(QStringLiteral("cbxTypKwoty"));
    // The list type, event, multiplier, settlement and sum controls are made only for the modules
    // that use them. zaladujTypy and Odczytaj tell the modules apart by which of these pointers
    // are null.
    if (Modul == 5) {
        cbxTypListy = new QComboBox(this);
        cbxTypListy->setObjectName(QStringLiteral("cbxTypListy"));
        cbxTypListy->addItems({QStringLiteral("Płace etatowe"),
                               QStringLiteral("Wynagrodzenia z tytułu umów zlecenia i o dzieło")});
        // Every value other than kListaZlecenia is shown as the first entry.
        cbxTypListy->setCurrentIndex(Wzorzec.Wydarzenie == kListaZlecenia ? 1 : 0);
        form->addRow(QStringLiteral("Określ typ księgowanych list płac"), cbxTypListy);
    }
    if (Modul == 8) {
        cbxWydarzenie = new QComboBox(this); // the event list has no entries in this system
        cbxWydarzenie->setObjectName(QStringLiteral("cbxWydarzenie"));
        form->addRow(QStringLiteral("Określ typ wydarzenia dla środka trwałego"), cbxWydarzenie);
    }
    form->addRow(QStringLiteral("Konto Winien:"), edtKontoWn);
    form->addRow(QStringLiteral("Konto Ma:"), edtKontoMa);
    form->addRow(QStringLiteral("Rodzaj kwoty:"), cbxTypKwoty);
    form->addRow(QStringLiteral("Opis operacji:"), edtOpis);
    if (Modul == 8) {
        edtMnoznik = edit(QStringLiteral("edtMnoznik"),
                          Wzorzec.Mnoznik ? sys::formatFloat(QStringLiteral("0.00"), *Wzorzec.Mnoznik) : QString(), 10);
        form->addRow(QStringLiteral("Mnożnik:"), edtMnoznik);
        // Checks the multiplier as soon as the field is left, by reading the whole form and using
        // just the flag. After the message the field is cleared, and an empty field counts as
        // valid, meaning no multiplier.
        connect(edtMnoznik, &QLineEdit::editingFinished, this, [this] {
            bool ok = true;
            Odczytaj(ok);
            if (!ok) {
                ShowInformation(QStringLiteral("Podana wartość mnożnika nie jest poprawna."));
                edtMnoznik->clear();
                edtMnoznik->setFocus();
            }
        });
    }
    layout->addLayout(form);
    if (Modul == 5) {
        cbxTypRozrach = new QComboBox(this);
        cbxTypRozrach->setObjectName(QStringLiteral("cbxTypRozrach"));
        // The position in this list is the value stored in TypRozrach, so the entries can't be
        // reordered without changing what saved templates mean.
        cbxTypRozrach->addItems({QStringLiteral("nie twórz rozrachunków"),
                                 QStringLiteral("twórz rozrachunek dla konta WINIEN"),
                                 QStringLiteral("twórz rozrachunek dla konta MA"),
                                 QStringLiteral("twórz rozrachunki dla kont grupy \"200\"")});
        // Keeps the stored value inside the four entries: 7 selects the last one (3) and -1 the
        // first (0).
        cbxTypRozrach->setCurrentIndex(qBound(0, Wzorzec.TypRozrach, 3));
        auto* rozr = new QFormLayout;
        rozr->addRow(QStringLiteral("Określ regułę tworzenia rozrachunków"), cbxTypRozrach);
        layout->addLayout(rozr);
        chkSuma = new QCheckBox(QStringLiteral("Księgowana kwota jest sumą danych"), this);
        chkSuma->setObjectName(QStringLiteral("chkSuma"));
        clbSuma = new QListWidget(this);
        clbSuma->setObjectName(QStringLiteral("clbSuma"));
        // The order is fixed: the lines below and Odczytaj reach these entries by position, 0 for
        // departments, 1 for tax offices and 2 for employees.
        for (const char* t : {"działów", "urzędów skarbowych", "pracowników"}) {
            auto* it = new QListWidgetItem(QString::fromUtf8(t), clbSuma);
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            it->setCheckState(Qt::Unchecked);
        }
        // kSumaKazdyWiersz is compared as a whole value that stands for no summing; any other
        // value is read bit by bit into the three boxes.
        const bool sumuje = Wzorzec.Suma != kSumaKazdyWiersz;
        chkSuma->setChecked(sumuje);
        if (sumuje) {
            clbSuma->item(0)->setCheckState(Wzorzec.Suma & kSumaDzialy ? Qt::Checked : Qt::Unchecked);
            clbSuma->item(1)->setCheckState(Wzorzec.Suma & kSumaUrzedy ? Qt::Checked : Qt::Unchecked);
            clbSuma->item(2)->setCheckState(Wzorzec.Suma & kSumaPracownicy ? Qt::Checked : Qt::Unchecked);
        }
        // Without summing, the list is disabled and its boxes are cleared, so ticking the option
        // again starts from an empty selection.
        auto odswiezSume = [this] {
            clbSuma->setEnabled(chkSuma->isChecked());
            if (!chkSuma->isChecked())
                for (int i = 0; i < clbSuma->count(); ++i)
                    clbSuma->item(i)->setCheckState(Qt::Unchecked);
        };
        connect(chkSuma, &QCheckBox::toggled, this, odswiezSume);
        layout->addWidget(chkSuma);
        layout->addWidget(new QLabel(QStringLiteral("Sumuj kwoty w obrębie:"), this));
        layout->addWidget(clbSuma);
        // The box was set before the signal was connected, so the first state of the list has to
        // be applied by hand.
        odswiezSume();
        chkSuma->setEnabled(cbxTypListy->currentIndex() == 0);
        // Connected after the stored list type was selected. Earlier, that selection would have
        // run typListyZmieniony and replaced the stored amount type and description.
        connect(cbxTypListy, &QComboBox::currentIndexChanged, this, [this] { typListyZmieniony(); });
    }
    lblLegenda = new QLabel(legenda(Modul), this);
    lblLegenda->setObjectName(QStringLiteral("lblLegenda"));
    lblLegenda->setWordWrap(true);
    layout->addWidget(lblLegenda);
    btnOK = addButton(QStringLiteral("&Zatwierdź"), QStringLiteral("btnOK"));
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    setButtonModalResult(btnOK, mrOk);
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);
    layout->addLayout(buttonRow({btnOK, btnAnuluj}));

    // ID 0 marks a new record. A new payroll template gets the first amount type and that type's
    // description; other templates keep the description they came with.
    const bool nowyPlacowy = Modul == 5 && Wzorzec.Id == 0;
    zaladujTypy(nowyPlacowy);
    if (nowyPlacowy) typKwotyWybrany();
    // The activated signal comes from the user's choice, not from setCurrentIndex, so filling the
    // list doesn't overwrite the description. Choosing the same type again does put its short
    // description back.
    connect(cbxTypKwoty, &QComboBox::activated, this, [this] { typKwotyWybrany(); });
    onCloseQuery = [this] { return modalResult() != mrOk || zatwierdz(); };
}

// Fills the amount types that fit the module and the chosen list type or event. typy_ and the
// combo box keep the same order, so a row number in one is an index into the other.
void TfrmEdWzorzecKs::zaladujTypy(bool wybierzPierwszy)
{
    // The list types count from 1: the first entry (index 0) gives 1, the second gives 2. The
    // event list is empty, so its index -1 gives 0, the same number used for modules with neither
    // list.
    const int wydarzenie = cbxTypListy ? cbxTypListy->currentIndex() + 1
                           : cbxWydarzenie ? cbxWydarzenie->currentIndex() + 1
                                           : 0;
    typy_ = TypyKwot(admin_, modul_, wydarzenie);
    const QSignalBlocker block(cbxTypKwoty);
    cbxTypKwoty->clear();
    // If the template's type isn't among those offered, the box stays without a selection, and
    // Odczytaj then reports type 0.
    int wybrany = -1;
    for (int i = 0; i < typy_.size(); ++i) {
        cbxTypKwoty->addItem(typy_[i].Opis, typy_[i].Id);
        if (typy_[i].Id == wzorzec_.TypKwotyId) wybrany = i;
    }
    // Takes precedence over a match found in the loop, since after a change of list type the old
    // amount type no longer counts.
    if (wybierzPierwszy && !typy_.isEmpty()) wybrany = 0;
    cbxTypKwoty->setCurrentIndex(wybrany);
}

// Replaces whatever the user has typed as the description with the short text of the type, cut to
// the field's 30 characters. Without a selection the description is left alone.
void TfrmEdWzorzecKs::typKwotyWybrany()
{
    const int i = cbxTypKwoty->currentIndex();
    if (i >= 0 && i < typy_.size()) edtOpis->setText(typy_[i].OpisSkroc);
}

// The types are reloaded first, because the description is taken from the newly selected one.
void TfrmEdWzorzecKs::typListyZmieniony()
{
    zaladujTypy(true);
    typKwotyWybrany();
    const bool etaty = cbxTypListy->currentIndex() == 0;
    // Unticking runs odswiezSume through the signal, which clears and disables the boxes, so an
    // entry other than the first is read back as kSumaKazdyWiersz.
    if (!etaty) chkSuma->setChecked(false);
    chkSuma->setEnabled(etaty);
}

// Starts from a copy of the original record, so the ID, the scheme and other fields without a
// control here pass through unchanged. It shows no messages and changes no control; the only
// complaint it raises is the flag for the multiplier.
TWzorzecKs TfrmEdWzorzecKs::Odczytaj(bool& MnoznikPoprawny) const
{
    TWzorzecKs w = wzorzec_;
    w.KontoWn = edtKontoWn->text();
    w.KontoMa = edtKontoMa->text();
    w.OpisOperacji = edtOpis->text();
    w.TypKwotyId = cbxTypKwoty->currentIndex() >= 0 ? cbxTypKwoty->currentData().toInt() : 0;
    MnoznikPoprawny = true;
    if (cbxTypListy) {
        w.Wydarzenie = cbxTypListy->currentIndex() + 1;
        w.TypRozrach = cbxTypRozrach->currentIndex();
        if (!chkSuma->isChecked()) {
            w.Suma = kSumaKazdyWiersz;
        } else {
            // The ticked boxes are joined as bits: departments and employees together give
            // kSumaDzialy | kSumaPracownicy.
            w.Suma = 0;
            if (clbSuma->item(0)->checkState() == Qt::Checked) w.Suma |= kSumaDzialy;
            if (clbSuma->item(1)->checkState() == Qt::Checked) w.Suma |= kSumaUrzedy;
            if (clbSuma->item(2)->checkState() == Qt::Checked) w.Suma |= kSumaPracownicy;
        }
    }
    // With the event list empty the index is -1, so 0 is stored.
    if (cbxWydarzenie) w.Wydarzenie = cbxWydarzenie->currentIndex() + 1;
    if (edtMnoznik) {
        const QString t = edtMnoznik->text().trimmed();
        // The old value is dropped first, which leaves three outcomes: an empty field means no
        // multiplier and is valid, a number is stored, and text such as "abc" leaves no multiplier
        // and sets the flag to false.
        w.Mnoznik.reset();
        if (!t.isEmpty()) {
            bool ok = false;
            const double v = sys::parseAmount(t, &ok);
            if (ok)
                w.Mnoznik = v;
            else
                MnoznikPoprawny = false;
        }
    }
    return w;
}

// Follows the same rule as the name editor: a finding keeps the window open, and a database error
// closes it as cancelled. Only the first finding is shown, and its field name must equal a
// control's object name for the focus to move.
bool TfrmEdWzorzecKs::zatwierdz()
{
    bool ok = true;
    TWzorzecKs w = Odczytaj(ok);
    const QList<services::Finding> odmowy = SprawdzWzorzec(modul_, w);
    if (!odmowy.isEmpty()) {
        ShowInformation(odmowy.first().text);
        if (QWidget* pole = findChild<QWidget*>(odmowy.first().field)) pole->setFocus();
        return false;
    }
    try {
        ZapiszWzorzec(admin_, modul_, w);
        // Reached only when the save didn't throw, so after a failure the window still holds the
        // record it was opened with.
        wzorzec_ = w;
    } catch (const db::Error&) {
        ShowError(QStringLiteral("Nie udało się zapisać danych."), QStringLiteral("UM_0370"));
        setModalResult(mrCancel);
    }
    return true;
}

// ---- chooser -------------------------------------------------------------------------------

TWzorce::TWzorce(TZoRegistry* Registry, TUMConnect* Connect) : registry_(Registry), connect_(Connect) {}

TWzorce::~TWzorce() = default;

// Returns 1 for a chosen scheme, 0 when the window was left without one, 2 when there are no
// schemes, -3 for a module without schemes, and -2 or -1 when the tables can't be reached. The
// negative codes leave both output arguments as they were; the others set or clear them.
int TWzorce::SelectSchemat(int Modul, int Firma, QString& SchemeName, int& SchemeId)
{
    if (!ModulMaSchematy(Modul)) {
        ShowError(QStringLiteral("Brak obsługi schematów księgowań modułu %1.").arg(KodModulu(Modul)),
                  QStringLiteral("UM_0366"));
        return -3;
    }
    db::Database* admin = connect_ ? connect_->Database() : nullptr;
    const QString brak = QStringLiteral("Brak dostępu do baz danych modułu \"Administrator\"");
    // A missing connection, a closed database, an absent table and a database error all come out
    // as false, so the user gets one message instead of an exception.
    auto dostep = [admin](const char* t) {
        try {
            return admin && admin->isOpen() && db::tableExists(*admin, QString::fromLatin1(t));
        } catch (const db::Error&) {
            return false;
        }
    };
    // These checks must come before the window is built: its constructor takes the database by
    // reference and reads the schemes at once.
    if (!dostep("D00014UM")) {
        ShowError(brak, QStringLiteral("UM_0367"));
        return -2;
    }
    if (!dostep("D00007UM") || !dostep("D00015UM")) {
        ShowError(brak, QStringLiteral("UM_0368"));
        return -1;
    }
    SchemeId = 0;
    SchemeName.clear();
    TfrmSchemat okno(*admin, Modul, Firma);
    // The caller sets HelpFile and HelpContext before this call; values set later don't reach the
    // open window.
    okno.setProperty("helpFile", HelpFile);
    okno.setProperty("helpContext", HelpContext);
    // The scheme is read while the window still exists, and the ID and name are copied out because
    // the pointer leads into the window's own list.
    if (okno.showModal() == mrOk && okno.BiezacySchemat()) {
        SchemeId = okno.BiezacySchemat()->Id;
        SchemeName = okno.BiezacySchemat()->Nazwa;
        return 1;
    }
    // Judged by the list at closing time, so deleting the last scheme in the window also gives 2.
    return okno.Schematy().isEmpty() ? 2 : 0;
}
