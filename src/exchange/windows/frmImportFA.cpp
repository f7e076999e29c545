// The fixed-asset notes import window; see frmImportFA.h.
#include "exchange/windows/frmImportFA.h"

#include "app/SessionState.h"
#include "app/DateUtils.h"
#include "app/ZoFirm.h"
#include "app/ZoUser.h"
#include "app/windows/WindowRoutines.h"
#include "platform/calc/BitSelect.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/sys/Format.h"
#include "platform/sys/Rounding.h"
#include "platform/widgets/DBGrid.h"
#include "services/MessageBoxes.h"
#include "ui/ActionKit.h"
#include "ui/DBGridSel.h"
#include "ui/GridColumns.h"
#include "ui/GridSearch.h"
#include "ui/WindowHelpers.h"
#include "ui/aprstore.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// Lists the notes of an opened module database with the items of the current one, and passes the
// marked notes to ImportujPK. Moving in the notes table fires the data source's onDataChange,
// which refilters the items table by the note's ID and adds up its amounts. UstawFiltr is the one
// way a filter reaches the notes, both for the settings stored from the last dialog and for those
// just confirmed in it. Marks are kept by note ID in bstNaglowkiPK, which the grid writes and
// btnOKClick reads. OpenImportFA keeps one window at a time through the guarded pointer below,
// which turns null when the form is destroyed.
QPointer<TfrmImportFA> g_frmImportFA;

// The filter dialog "FILTRY POLECEŃ KSIĘGOWANIA".
// The date edits keep their text in the settings store, as the user sees it.
void registerDateText()
{
    // The static's initialiser runs once per process, so opening the dialog again does not
    // register the property a second time.
    static const bool once = [] {
        RegisterStoredProperty<QDateEdit>(
            QStringLiteral("Text"),
            [](QObject* o, std::vector<TStoredProperty>& out) {
                // The stored format is fixed here and matches the one read back below and the
                // edits' display format; all three have to change together.
                out.push_back(TextProperty(QStringLiteral("Text"),
                                           static_cast<QDateEdit*>(o)->date().toString(QStringLiteral("dd-MM-yyyy"))));
                return true;
            },
            [](QObject* o, const std::vector<TStoredProperty>& values) {
                for (const TStoredProperty& v : values) {
                    // Property names are matched without regard to case; other entries of the same
                    // component are skipped.
                    if (v.path.compare(QStringLiteral("Text"), Qt::CaseInsensitive) != 0) continue;
                    bool ok = false;
                    const QDate d =
                        QDate::fromString(ParseFormTextString(v.value.lines, &ok), QStringLiteral("dd-MM-yyyy"));
                    // Text that cannot be parsed or is no real date is ignored, and the edit keeps
                    // the date it already shows.
                    if (ok && d.isValid()) static_cast<QDateEdit*>(o)->setDate(d);
                }
            });
        return true;
    }();
    (void)once;
}

// Modal editor of a TFiltrPK. The constructor fills the controls from f, then loads the stored
// settings over them; filtr() reads the controls back. The constructor alone is enough to get the
// stored filter, which TfrmImportFA uses to read it without showing the dialog.
class TfrmFiltryPK : public widgets::Form
{
public:
    // The settings of the last confirmed filter (per user, firm and year) win over f.
    explicit TfrmFiltryPK(const TFiltrPK& f)
    {
        setObjectName(QStringLiteral("frmFiltryPK"));
        setWindowTitle(QStringLiteral("FILTRY POLECEŃ KSIĘGOWANIA"));
        cbxZaksiegowane = new QCheckBox(QStringLiteral("Pokazuj dokumenty za&księgowane"), this);
        cbxZaksiegowane->setObjectName(QStringLiteral("cbxZaksiegowane"));
        cbxZaksiegowane->setChecked(f.PokazZaksiegowane);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(cbxZaksiegowane);
        // group() creates the controls and assigns them to the members passed by reference, so the
        // members are usable only after these two calls.
        group(layout, QStringLiteral("Data wystawienia"), "Wyst", cbxWszystkieWyst, edtWystOd, edtWystDo,
              f.WszystkieWyst, f.WystOd, f.WystDo);
        group(layout, QStringLiteral("Data księgowania"), "Ksieg", cbxWszystkieKsieg, edtKsiegOd, edtKsiegDo,
              f.WszystkieKsieg, f.KsiegOd, f.KsiegDo);
        btnOK = addButton(QStringLiteral("&Zatwierdź"), QStringLiteral("btnOK"));
        btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
        setButtonModalResult(btnOK, mrOk);
        setButtonModalResult(btnAnuluj, mrCancel);
        setDefaultButton(btnOK);
        setCancelButton(btnAnuluj);
        layout->addLayout(buttonRow({btnOK, btnAnuluj}));
        // Runs on every attempt to close. Cancelling passes unchecked; with mrOk the settings must
        // satisfy CheckFilter, otherwise its message is shown and false keeps the dialog open for
        // correction. The check comes before saving, so refused settings never reach the store.
        onCloseQuery = [this] {
            if (modalResult() != mrOk) return true;
            const QString refused = CheckFilter(filtr());
            if (refused.isEmpty()) {
                // Kept only when confirmed.
                apsFiltrPK->setActive(true);
                if (!apsFiltrPK->iniFileName().isEmpty()) apsFiltrPK->SaveProperties();
                return true;
            }
            ShowInformation(refused);
            return false;
        };

        // Has to precede the store's work below: the date edits are stored under "Text", which is
        // the property registered here.
        registerDateText();
        apsFiltrPK = new TAutoPropertiesStore(this);
        apsFiltrPK->setObjectName(QStringLiteral("apsFiltrPK"));
        apsFiltrPK->setIniSection(QStringLiteral("FLTFILTRYPK"));
        for (QCheckBox* c : {cbxZaksiegowane, cbxWszystkieWyst, cbxWszystkieKsieg})
            apsFiltrPK->items().Add(c, {QStringLiteral("Checked")});
        for (QDateEdit* e : {edtWystOd, edtWystDo, edtKsiegOd, edtKsiegDo})
            apsFiltrPK->items().Add(e, {QStringLiteral("Text")});
        // Without a user and a firm there is no key to store under. The controls then keep the
        // values from f, and the empty iniFileName test in onCloseQuery guards the save.
        if (ZoUser && ZoFirm)
            SetupPropertiesStore(*apsFiltrPK, QString(), true, ZoUser->Identifier(), ZoFirm->Numer,
                                 CurrentRok.Rok.toInt());
        // Switched off once the values are loaded; onCloseQuery switches the store on again just
        // before it saves.
        apsFiltrPK->setActive(false);
    }
    // Copies the controls as they stand, without checking. The dates are filled in even when their
    // "Wszystkie" box is ticked, so a reader has to look at the flags first.
    TFiltrPK filtr() const
    {
        TFiltrPK f;
        f.PokazZaksiegowane = cbxZaksiegowane->isChecked();
        f.WszystkieWyst = cbxWszystkieWyst->isChecked();
        f.WystOd = edtWystOd->date();
        f.WystDo = edtWystDo->date();
        f.WszystkieKsieg = cbxWszystkieKsieg->isChecked();
        f.KsiegOd = edtKsiegOd->date();
        f.KsiegDo = edtKsiegDo->date();
        return f;
    }

    // The pointers that start as null are filled by group(); the other controls are created
    // directly in the constructor.
    QCheckBox *cbxZaksiegowane, *cbxWszystkieWyst = nullptr, *cbxWszystkieKsieg = nullptr;
    QDateEdit *edtWystOd = nullptr, *edtWystDo = nullptr, *edtKsiegOd = nullptr, *edtKsiegDo = nullptr;
    QPushButton *btnOK, *btnAnuluj;
    TAutoPropertiesStore* apsFiltrPK = nullptr;

private:
    // Builds one date range: the "Wszystkie" box, both dates and two shortcut buttons. name ends
    // the object names, so "Wyst" gives cbxWszystkieWyst, edtWystOd and btnMiesiacWyst. The
    // store's entries belong to these named controls, so renaming them may lose what users have
    // saved.
    void group(QVBoxLayout* layout, const QString& caption, const char* name, QCheckBox*& all, QDateEdit*& od,
               QDateEdit*& doo, bool wszystkie, const QDate& from, const QDate& to)
    {
        auto* box = new QGroupBox(caption, this);
        auto* form = new QFormLayout(box);
        all = new QCheckBox(QStringLiteral("Wszystkie"), box);
        all->setObjectName(QStringLiteral("cbxWszystkie") + QString::fromLatin1(name));
        od = new QDateEdit(box);
        od->setObjectName(QStringLiteral("edt") + QString::fromLatin1(name) + QStringLiteral("Od"));
        doo = new QDateEdit(box);
        doo->setObjectName(QStringLiteral("edt") + QString::fromLatin1(name) + QStringLiteral("Do"));
        for (QDateEdit* e : {od, doo}) {
            e->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
            e->setCalendarPopup(true);
        }
        // A missing or invalid date becomes today, as a QDateEdit has no empty state.
        od->setDate(from.isValid() ? from : QDate::currentDate());
        doo->setDate(to.isValid() ? to : QDate::currentDate());
        auto* miesiac = new QPushButton(QStringLiteral("Obecny miesiąc"), box);
        miesiac->setObjectName(QStringLiteral("btnMiesiac") + QString::fromLatin1(name));
        auto* rok = new QPushButton(QStringLiteral("Obecny rok"), box);
        rok->setObjectName(QStringLiteral("btnRok") + QString::fromLatin1(name));
        // Keeps Enter for the default button btnOK when one of these buttons has the focus.
        for (QPushButton* b : {miesiac, rok})
            b->setAutoDefault(false);
        // The lambdas capture all, od and doo by value, which copies the pointers themselves. They
        // therefore stay valid after group() returns, although the parameters are references.
        QObject::connect(miesiac, &QPushButton::clicked, box, [all, od, doo] {
            // Clearing the box comes with its toggled signal, which enables both dates; without
            // this the range would be set but left out of use.
            all->setChecked(false);
            QDate first, last;
            MonthRange(QDate::currentDate(), first, last);
            od->setDate(first);
            doo->setDate(last);
        });
        // The open fiscal year, not the calendar one.
        QObject::connect(rok, &QPushButton::clicked, box, [all, od, doo] {
            all->setChecked(false);
            od->setDate(CurrentRok.PoczRoku.date());
            doo->setDate(CurrentRok.KoniecRoku.date());
        });
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(miesiac);
        buttons->addWidget(rok);
        form->addRow(all);
        form->addRow(QStringLiteral("&Od [ >= ]:"), od);
        form->addRow(QStringLiteral("&Do [ <= ]:"), doo);
        form->addRow(buttons);
        // Connected before the stored settings are loaded, so a box changed by the store also
        // switches its date edits.
        QObject::connect(all, &QCheckBox::toggled, box, [od, doo](bool on) {
            od->setEnabled(!on);
            doo->setEnabled(!on);
        });
        all->setChecked(wszystkie);
        // toggled is emitted only on a change. A box that starts unticked and stays so sends
        // nothing, so the state of the edits is also set directly.
        od->setEnabled(!wszystkie);
        doo->setEnabled(!wszystkie);
        layout->addWidget(box);
    }
};

} // namespace

// Opens both tables on the module's database, builds the controls and applies the stored filter.
// The window owns the database; the modul parameter is empty after the initialiser list, so the
// body must use modul_.
TfrmImportFA::TfrmImportFA(std::unique_ptr<db::Database> modul, QWidget* parent)
    : widgets::Form(parent), bstNaglowkiPK(std::make_unique<TBitSelect>()),
      tblNaglowkiPK(std::make_unique<db::Table>()), tblPozycjePK(std::make_unique<db::Table>()),
      modul_(std::move(modul))
{
    setObjectName(QStringLiteral("frmImportFA"));
    setWindowTitle(QStringLiteral("ŚRODKI TRWAŁE - [IMPORT]"));
    // The tables find the database by its name and session name, not by a pointer, so modul_ has
    // to stay alive as long as they are open.
    for (db::Table* t : {tblNaglowkiPK.get(), tblPozycjePK.get()}) {
        t->setDatabaseName(modul_->name());
        t->setSessionName(modul_->sessionName());
    }
    tblNaglowkiPK->setTableName(QStringLiteral("F00008FA"));
    tblNaglowkiPK->setIndexFieldNames(QStringLiteral("NUMERDOK"));
    tblPozycjePK->setTableName(QStringLiteral("F00009FA"));
    tblNaglowkiPK->open();
    tblPozycjePK->open();
    // Changes only the displayed text: "T" becomes a tick and any other value a single space. The
    // field's value stays as it is.
    tblNaglowkiPK->fieldByName(QStringLiteral("ZAKSIEGOWANE")).onGetText = [](const db::Field& f, QString& text, bool) {
        // A tick (the Wingdings letter of the module's own grid shows as "þ" in any other font).
        text = f.asString() == QLatin1String("T") ? QString(QChar(0x2713)) : QStringLiteral(" ");
    };
    tblPozycjePK->fieldByName(QStringLiteral("KWOTA")).setDisplayFormat(QStringLiteral("### ### ### ##0.00"));
    dseNaglowki_ = std::make_unique<db::DataSource>(tblNaglowkiPK.get());
    dsePozycje_ = std::make_unique<db::DataSource>(tblPozycjePK.get());
    // Links the two grids. The changed field is ignored, because the handler reads the current
    // note afresh each time.
    dseNaglowki_->onDataChange = [this](db::DataSource&, db::Field*) { dseNaglowkiPKDataChange(); };

    grdNaglowkiPK = new TDBGridSel(this);
    grdNaglowkiPK->setObjectName(QStringLiteral("grdNaglowkiPK"));
    grdNaglowkiPK->setDataSource(dseNaglowki_.get());
    grdNaglowkiPK->setColumns({{QStringLiteral("ZAKSIEGOWANE"), QStringLiteral("Z")},
                               {QStringLiteral("NUMERDOK"), QStringLiteral("NUMER DOKUMENTU")},
                               {QStringLiteral("DATAWYST"), QStringLiteral("WYSTAWIONY")},
                               {QStringLiteral("DATAKSIEG"), QStringLiteral("KSIĘGOWANY")}});
    // The selection is keyed by the ID field, not by row position, so a mark stays with its note
    // when the grid is sorted or filtered. btnOKClick looks marks up by the same ID.
    grdNaglowkiPK->Selecting().setBitSelect(bstNaglowkiPK.get());
    grdNaglowkiPK->Selecting().setField(QStringLiteral("ID"));
    grdNaglowkiPK->Selecting().setActive(true);
    grdPozycjePK = new widgets::DBGrid(this);
    grdPozycjePK->setObjectName(QStringLiteral("grdPozycjePK"));
    grdPozycjePK->setDataSource(dsePozycje_.get());
    grdPozycjePK->setColumns({{QStringLiteral("OPERACJA"), QString()},
                              {QStringLiteral("KONTOWN"), QString()},
                              {QStringLiteral("KONTOMA"), QString()},
                              {QStringLiteral("KWOTA"), QString()}});
    lblSuma = new QLabel(this);
    lblSuma->setObjectName(QStringLiteral("lblSuma"));
    btnFiltr = addButton(QStringLiteral("Filtr"), QStringLiteral("btnFiltr"));
    btnFiltr->setToolTip(QStringLiteral("Filtrowanie tabeli (Ctrl+F)"));
    btnFiltr->setCheckable(true);
    btnOK = addButton(QStringLiteral("&Importuj"), QStringLiteral("btnOK"));
    btnOK->setToolTip(QStringLiteral("Import PK z modułu Środki Trwałe"));
    btnZamknij = addButton(QStringLiteral("Za&mknij"), QStringLiteral("btnZamknij"));
    btnZamknij->setToolTip(QStringLiteral("Wyjście"));
    grdNaglowkiPK->ButtonMDI = btnOK;
    QObject::connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    QObject::connect(btnZamknij, &QPushButton::clicked, this, [this] { close(); });
    QObject::connect(btnFiltr, &QPushButton::clicked, this, [this] { filtruj(); });

    gsSzukaj = actionkit::toolButton(new TGridSearch(this), "gsSzukaj",
                                     QStringLiteral("Szukanie w kolumnie tabeli (Ctrl+S)"));
    gsSzukaj->setGrid(grdNaglowkiPK);
    gcNaglowki = actionkit::toolButton(new TGridColumns(this), "gcNaglowki", QStringLiteral("Kolumny (Ctrl+W)"));
    gcNaglowki->setGrid(grdNaglowkiPK);
    gcPozycje = actionkit::toolButton(new TGridColumns(this), "gcPozycje", QStringLiteral("Kolumny"));
    gcPozycje->setGrid(grdPozycjePK);

    // The notes grid's menu: each item presses its button.
    pumNaglowki = new QMenu(this);
    pumNaglowki->setObjectName(QStringLiteral("pumNaglowki"));
    // Creates an action and, if shown is true, puts it in the menu. With shown false the action
    // serves only its shortcut, for a command that has its own button above the grid.
    const auto item = [this](const char* name, const QString& caption, const QKeySequence& key, bool shown,
                             std::function<void()> run) {
        QAction* a = actionkit::newAction(this, name, caption, QString(), key);
        QObject::connect(a, &QAction::triggered, this, std::move(run));
        if (shown) pumNaglowki->addAction(a);
        return a;
    };
    // Going through click() keeps the menu and the button alike: a disabled button ignores
    // click(), so its menu item does nothing either.
    item("miImport", QStringLiteral("&Importuj"), {}, true, [this] { btnOK->click(); });
    item("miZamknij", QStringLiteral("Za&mknij"), {}, true, [this] { btnZamknij->click(); });
    item("miSzukaj", QStringLiteral("&Szukaj"), QKeySequence(Qt::CTRL | Qt::Key_S), true, [this] { gsSzukaj->Click(); });
    item("miPomoc", QStringLiteral("Pomoc"), QKeySequence(Qt::Key_F1), true, [] { ShowProgramHelp(); });
    item("miKolumny", QStringLiteral("Kolumny"), QKeySequence(Qt::CTRL | Qt::Key_W), false,
         [this] { gcNaglowki->Click(); });
    item("miFiltr", QStringLiteral("Filtr"), QKeySequence(Qt::CTRL | Qt::Key_F), false, [this] { btnFiltr->click(); });
    grdNaglowkiPK->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grdNaglowkiPK, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // For a scrolling view the position arrives in viewport coordinates, so it is mapped from
        // the viewport; mapping from the grid would shift the menu by the header and frame.
        pumNaglowki->popup(grdNaglowkiPK->viewport()->mapToGlobal(at));
    });

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    auto* rightTop = new QHBoxLayout;
    rightTop->addWidget(new QLabel(QStringLiteral("POZYCJE"), right));
    rightTop->addStretch();
    rightTop->addWidget(gcPozycje);
    rightLayout->addLayout(rightTop);
    rightLayout->addWidget(grdPozycjePK);
    rightLayout->addWidget(lblSuma);
    // The left panel: the notes grid under its tools.
    pnlLewy = new QWidget(this);
    pnlLewy->setObjectName(QStringLiteral("pnlLewy"));
    auto* leftLayout = new QVBoxLayout(pnlLewy);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    top->addWidget(gsSzukaj);
    top->addWidget(gcNaglowki);
    top->addWidget(btnFiltr);
    top->addStretch();
    leftLayout->addLayout(top);
    leftLayout->addWidget(grdNaglowkiPK);
    auto* split = new QSplitter(this);
    split->addWidget(pnlLewy);
    split->addWidget(right);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split);
    layout->addLayout(buttonRow({btnOK, btnZamknij}));
    // Closing destroys the form instead of hiding it. This clears g_frmImportFA, and the next
    // OpenImportFA opens the module again.
    onClose = [this](widgets::CloseAction& action) { action = widgets::caFree; };

    // Sorting is limited to these two columns. The starting order by NUMERDOK matches the table's
    // index and may be replaced when the stored layout is loaded in onShow.
    grdNaglowkiPK->Sorting().setValidFields(QStringLiteral("NUMERDOK;DATAWYST"));
    grdNaglowkiPK->Sorting().setActive(true);
    grdNaglowkiPK->Sorting().setCurrent(QStringLiteral("NUMERDOK"));
    // The layout as the user left it, per user and firm; saved when the window closes.
    apsPK = new TAutoPropertiesStore(this);
    apsPK->setObjectName(QStringLiteral("apsPK"));
    apsPK->setIniSection(QStringLiteral("BRIMPORTFA"));
    apsPK->items().Add(grdNaglowkiPK, {QStringLiteral("Columns"), QStringLiteral("Sorting")});
    apsPK->items().Add(grdPozycjePK, {QStringLiteral("Columns")});
    apsPK->items().Add(pnlLewy, {QStringLiteral("Width")});
    // Restored once shown: the panel's width goes through its splitter, which shares out
    // only the room it has been laid out with.
    onShow = [this] {
        // onShow can run more than once; a store that is already active is left alone, so a later
        // show does not load the old layout over the user's changes.
        if (apsPK->active() || !ZoUser || !ZoFirm) return;
        // The false here, against true in the filter dialog, goes with a layout shared by all
        // years of the firm. The owner's events are hooked only when the setup succeeds.
        if (SetupPropertiesStore(*apsPK, QString(), false, ZoUser->Identifier(), ZoFirm->Numer,
                                 CurrentRok.Rok.toInt()))
            apsPK->HookOwnerEvents();
    };
    // The filter last confirmed in the dialog, read without showing it.
    {
        // The default filter gives the starting values, and the dialog's constructor puts the
        // stored ones over them. The form is destroyed at the end of this block.
        TfrmFiltryPK stored{TFiltrPK{}};
        QString message;
        // A refused filter is dropped without a message and the notes stay unfiltered. UstawFiltr
        // refreshes the items only on success, so the refusal branch has to do it here.
        if (!UstawFiltr(stored.filtr(), message)) dseNaglowkiPKDataChange();
    }
}

// Members are destroyed in reverse order of declaration, so modul_ goes before the tables, which
// are declared above it. Closing them here, while the database still exists, keeps them from
// outliving it in an open state.
TfrmImportFA::~TfrmImportFA()
{
    tblPozycjePK->close();
    tblNaglowkiPK->close();
}

// Shows the items and the sum of the current note. Also called directly after a filter or an
// import, so the items match even if the cursor did not move.
void TfrmImportFA::dseNaglowkiPKDataChange()
{
    try {
        // With no notes there is no ID to read; -1 stands in for it and gives the filter IDPK=-1.
        const int id = tblNaglowkiPK->isEmpty() ? -1 : tblNaglowkiPK->fieldByName(QStringLiteral("ID")).asInt();
        tblPozycjePK->setFilter(QStringLiteral("IDPK=") + QString::number(id));
        tblPozycjePK->setFiltered(true);
        double suma = 0;
        // The sum is rounded to two decimals after every item, so binary errors do not build up:
        // 0.1 + 0.2 gives 0.30000000000000004 and is carried on as 0.3. The loop moves the items'
        // cursor, hence the return to the first row after it.
        for (tblPozycjePK->first(); !tblPozycjePK->eof(); tblPozycjePK->next())
            suma = double(RoundToDecimals(2, suma + tblPozycjePK->fieldByName(QStringLiteral("KWOTA")).asDouble()));
        tblPozycjePK->first();
        lblSuma->setText(QStringLiteral("Suma :") + sys::formatFloat(QStringLiteral("### ### ### ##0.00"), suma) +
                         QStringLiteral("PLN"));
    } catch (const std::exception&) {
        // The items follow the next move.
    }
}

// Checks first and changes nothing on refusal: Filtr, the table and the button keep their former
// state. An accepted filter is remembered in Filtr, which the dialog receives next time.
bool TfrmImportFA::UstawFiltr(const TFiltrPK& filtr, QString& Message)
{
    Message = CheckFilter(filtr);
    if (!Message.isEmpty()) return false;
    Filtr = filtr;
    const QString expression = BuildFilter(filtr);
    tblNaglowkiPK->setFilter(expression);
    // An empty expression means no restriction, so filtering is switched off and the button is
    // left unpressed.
    tblNaglowkiPK->setFiltered(!expression.isEmpty());
    tblNaglowkiPK->refresh();
    btnFiltr->setChecked(!expression.isEmpty());
    dseNaglowkiPKDataChange();
    return true;
}

void TfrmImportFA::filtruj()
{
    // Filtr gives the starting values only; settings found in the store replace them in the
    // dialog's constructor.
    TfrmFiltryPK f(Filtr);
    if (f.showModal() == mrOk) {
        QString message;
        // The message is not shown, since the dialog has already run CheckFilter on the same
        // settings before it let itself close with mrOk.
        UstawFiltr(f.filtr(), message);
    }
    // The button is checkable, so the click has already flipped it. This sets it back to the
    // table's real state, which matters most when the dialog was cancelled.
    btnFiltr->setChecked(tblNaglowkiPK->isFiltered());
}

// Collects the IDs, runs the import, then brings marks, grid and items up to date before any
// message appears.
void TfrmImportFA::btnOKClick()
{
    QList<int> widok;
    QSet<int> marked;
    const db::Dataset::Bookmark here = tblNaglowkiPK->bookmark();
    // Walks only the notes the filter lets through, in grid order. If notes 11, 12 and 13 are
    // visible and 12 and a hidden 40 are marked, widok is 11, 12, 13 and marked holds just 12; the
    // mark on 40 stays.
    for (tblNaglowkiPK->first(); !tblNaglowkiPK->eof(); tblNaglowkiPK->next()) {
        const int id = tblNaglowkiPK->fieldByName(QStringLiteral("ID")).asInt();
        widok << id;
        if (bstNaglowkiPK->GetSelected(id)) marked.insert(id);
    }
    const TImportFAWynik w = ImportujPK(*modul_, widok, marked);
    // Only imported notes lose their mark, so the others remain selected for another attempt.
    for (int id : w.Zaimportowane)
        bstNaglowkiPK->SetSelected(id, false);
    tblNaglowkiPK->refresh();
    // The refresh can drop the row the user stood on, for example when it no longer meets the
    // filter, so the bookmark is tested before the jump.
    if (tblNaglowkiPK->bookmarkValid(here)) tblNaglowkiPK->gotoBookmark(here);
    dseNaglowkiPKDataChange();
    // Refusals take precedence: when there are any, Komunikat is not shown.
    if (!w.Odmowy.isEmpty())
        ShowInformation(QStringLiteral("Niektóre pozycje nie mogły być zaimportowane.\r\n\r\n") +
                        w.Odmowy.join(QStringLiteral("\r\n")));
    else if (!w.Komunikat.isEmpty())
        ShowInformation(w.Komunikat);
}

// Brings an open window to the front, or opens the module first and creates the window only if
// that succeeds. A failure shows the message from OpenModuleFA and leaves no window behind.
void OpenImportFA()
{
    if (g_frmImportFA) {
        BringToFront(g_frmImportFA);
        return;
    }
    QString message;
    std::unique_ptr<db::Database> modul = OpenModuleFA(message);
    if (!modul) {
        ShowInformation(message);
        return;
    }
    // Not held by a smart pointer: the form frees itself on closing through caFree, and
    // g_frmImportFA only watches it.
    auto* f = new TfrmImportFA(std::move(modul), MdiArea());
    g_frmImportFA = f;
    // Without an MDI area the form is shown as a window of its own.
    if (QMdiArea* area = MdiArea()) {
        area->addSubWindow(f);
    }
    f->show();
}
