// The VAT-UE and VAT-UEK windows of versions 1 to 3; see DeklaracjaVatUEStara.h.
#include "declarations/windows/DeklaracjaVatUEStara.h"

#include "accounts/DMKonta.h"
#include "declarations/vateu/VatUEStare.h"
#include "declarations/windows/PreViewDeclarationPDF.h"
#include "declarations/windows/brDeklaracjeVATUE.h"
#include "declarations/windows/brDeklaracjeVATUEK.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DataSourceComponent.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"
#include "ui/DialogKeys.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The triangular mark in a grid: a ticked box.
const QString kZaznaczone = QStringLiteral("\u2612");

// Valid just for pages made by strona(), whose inner widget carries a QFormLayout. The cast is
// unchecked, so passing a page with another layout, or the scroll area around it, would be
// undefined behaviour.
QFormLayout* uklad(QWidget* Strona)
{
    return static_cast<QFormLayout*>(Strona->layout());
}

// An amount of exactly zero is shown as an empty cell; others get two decimals and a point, so
// 1234.5 gives "1234.50".
QString kwotaTekst(double K)
{
    return K == 0 ? QString() : QString::number(K, 'f', 2);
}

double kwotaZTekstu(const QString& T)
{
    QString s = T.trimmed();
    s.remove(QLatin1Char(' '));
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    return s.toDouble();
}

QPushButton* przycisk(QWidget* Rodzic, const QString& Tekst, const QString& Nazwa)
{
    auto* b = new QPushButton(Tekst, Rodzic);
    b->setObjectName(Nazwa);
    // With auto-default on, a focused button would be pressed by Enter; switching it off leaves
    // that key to the form's own key handling.
    b->setAutoDefault(false);
    return b;
}

// The grids are display copies of the run's rows: editing in place is off, because a change has to
// go through a row dialog and the run. With Wielokrotny set, clicks toggle rows in the selection,
// which the joining of correction rows needs; otherwise one row is selected at a time.
QTableWidget* siatka(QWidget* Rodzic, const QString& Nazwa, const QStringList& Kolumny, bool Wielokrotny)
{
    auto* g = new QTableWidget(0, int(Kolumny.size()), Rodzic);
    g->setObjectName(Nazwa);
    g->setHorizontalHeaderLabels(Kolumny);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(Wielokrotny ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
    g->verticalHeader()->setVisible(false);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// Writes one row side into consecutive cells starting at Kolumna: country, number, amount and, if
// the grid has that column, the triangular mark. The parameter Trojstronna says whether the column
// exists, W.Trojstronna whether it is ticked. setItem() hands the items to the grid, which deletes
// those they replace.
void komorki(QTableWidget* G, int Wiersz, int Kolumna, const TWierszUE& W, bool Trojstronna)
{
    G->setItem(Wiersz, Kolumna, new QTableWidgetItem(W.Kraj));
    G->setItem(Wiersz, Kolumna + 1, new QTableWidgetItem(W.Nip));
    auto* k = new QTableWidgetItem(kwotaTekst(W.Kwota));
    k->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    G->setItem(Wiersz, Kolumna + 2, k);
    if (Trojstronna)
        G->setItem(Wiersz, Kolumna + 3, new QTableWidgetItem(W.Trojstronna ? kZaznaczone : QString()));
}

// Shows the findings; the first one naming a control of the form gets the focus.
void pokazIFocus(QWidget* Okno, const services::Findings& F)
{
    // The findings are shown before the focus is moved, so the message box does not take the focus
    // away again. A finding's field is compared with the object names in the window; renaming a
    // dialog's edits would break this link without a compile error.
    ShowFindings(F);
    for (const services::Finding& f : F)
        if (!f.field.isEmpty())
            if (auto* w = Okno->findChild<QWidget*>(f.field); w && w->isEnabled() && w->isVisible()) {
                w->setFocus(Qt::OtherFocusReason);
                return;
            }
}

// The triangular column has to stay last: for the services part the grids drop it with
// removeLast(), and komorki() writes it at offset 3.
const QStringList kKolumnyUE{
    QStringLiteral("Kod kraju"), QStringLiteral("Numer Identyfikacyjny VAT kontrahenta"),
    QStringLiteral("Kwota transakcji w zł"), QStringLiteral("transakcje trójstronne")};

} // namespace

// ---- the shared base -------------------------------------------------------------------------

TfrmVatUEStaraBase::TfrmVatUEStaraBase(std::unique_ptr<TStaraUERunBase> Run, QWidget* parent)
    : widgets::Form(parent), wlasny_(std::move(Run)), run_(*wlasny_)
{
    // The constructor's Run has been moved into wlasny_ by now, which is why run_ is bound through
    // wlasny_ and not through the parameter. Members are initialised in their declaration order,
    // so wlasny_ must stay declared ahead of run_.
    dsVATUE = new widgets::DataSourceComponent(this, QStringLiteral("dsVATUE"));
    pgcVATUE = new QTabWidget(this);
    pgcVATUE->setObjectName(QStringLiteral("pgcVATUE"));
    btnOK = przycisk(this, QStringLiteral("&Zatwierdź"), QStringLiteral("btnOK"));
    btnAnuluj = przycisk(this, QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    btnPrzelicz = przycisk(this, QStringLiteral("&Przelicz"), QStringLiteral("btnPrzelicz"));
    // The modal results set here are what formCloseQuery() later reads to tell saving from
    // dropping.
    setButtonModalResult(btnOK, mrOk);
    setButtonModalResult(btnAnuluj, mrCancel);
    connect(btnPrzelicz, &QPushButton::clicked, this, [this] { btnPrzeliczClick(); });
    auto* przyciski = new QHBoxLayout;
    przyciski->addStretch(1);
    for (QPushButton* b : {btnPrzelicz, btnOK, btnAnuluj})
        przyciski->addWidget(b);
    auto* box = new QVBoxLayout(this);
    box->addWidget(pgcVATUE, 1);
    box->addLayout(przyciski);
    // Uses nearly the whole screen height but at least 400: a screen 1080 high gives 1030, one 440
    // high gives 400 and not 390.
    if (const QScreen* s = screen()) resize(860, std::max(400, s->geometry().height() - 50));
    setKeyPreview(true);
    onKeyDown = [this](int& key, Qt::KeyboardModifiers modifiers) {
        HandleDialogKeys(this, key, modifiers, leftControl_);
    };
    onCloseQuery = [this] { return formCloseQuery(); };
}

TfrmVatUEStaraBase::~TfrmVatUEStaraBase()
{
    // The table belongs to the run, which is destroyed together with the members, while the bound
    // child controls live until the QWidget base is destroyed. Detaching the data source first
    // keeps them from reaching a table that is gone.
    dsVATUE->setDataSet(nullptr);
}

// Adds a scrollable tab and returns its inner widget, not the tab itself. Nazwa is given to the
// scroll area, so looking up a page by name finds the scroll area, while rows are added to the
// returned widget through uklad().
QWidget* TfrmVatUEStaraBase::strona(QTabWidget* Tabs, const QString& Nazwa, const QString& Tytul)
{
    auto* scroll = new QScrollArea(Tabs);
    scroll->setObjectName(Nazwa);
    scroll->setWidgetResizable(true);
    auto* inner = new QWidget(scroll);
    // The layout is set before the widget is handed to the scroll area; Qt requires this order for
    // the contents to show.
    new QFormLayout(inner);
    scroll->setWidget(inner);
    Tabs->addTab(scroll, Tytul);
    return inner;
}

// Binds an edit to a field by name; the pages are built before a dataset is attached, so the data
// comes later, in otworzRun(). The name's prefix depends on TylkoOdczyt: "dbt" for a box that is
// just shown, "dbe" for one that is typed in. otworzRun() finds the month and quarter boxes by
// their "dbt" names.
QLineEdit* TfrmVatUEStaraBase::edycja(QWidget* Strona, const QString& Pole, const QString& Opis,
                                      bool TylkoOdczyt)
{
    auto* e = new widgets::DBEdit(Strona);
    e->setObjectName((TylkoOdczyt ? QStringLiteral("dbt") : QStringLiteral("dbe")) + Pole);
    e->setDataSource(dsVATUE);
    e->setDataField(Pole);
    if (TylkoOdczyt) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    uklad(Strona)->addRow(Opis, e);
    return e;
}

// Unlike edycja(), this does not put the control in a layout: the caller places the returned box,
// since it shares a row with other controls.
QCheckBox* TfrmVatUEStaraBase::pole(QWidget* Strona, const QString& Pole, const QString& Opis)
{
    auto* c = new widgets::DBCheck(Strona);
    c->setObjectName(QStringLiteral("cbx") + Pole);
    c->setText(Opis);
    c->setDataSource(dsVATUE);
    c->setDataField(Pole);
    return c;
}

void TfrmVatUEStaraBase::poleDaty(QWidget* Strona, const QString& Pole, const QString& Opis)
{
    auto* d = new widgets::DBDateEdit(Strona);
    d->setObjectName(QStringLiteral("dbe") + Pole);
    d->setDataSource(dsVATUE);
    d->setDataField(Pole);
    uklad(Strona)->addRow(Opis, d);
}

void TfrmVatUEStaraBase::urzad(QWidget* Strona, int Poz, const QString& Opis)
{
    // Remembered for dbePozUrzadButtonClick(), which writes the chosen office into this field.
    // There is one such slot per window, so a second call would redirect the button of the first.
    poleUrzedu_ = Poz;
    auto* w = new QWidget(Strona);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    auto* e = new widgets::DBEdit(w);
    e->setObjectName(QStringLiteral("dbe") + PolePoz(Poz));
    e->setDataSource(dsVATUE);
    e->setDataField(PolePoz(Poz));
    l->addWidget(e, 1);
    btnUrzad = przycisk(w, QStringLiteral("..."), QStringLiteral("btn") + PolePoz(Poz));
    btnUrzad->setToolTip(QStringLiteral("Wybierz urząd skarbowy"));
    connect(btnUrzad, &QPushButton::clicked, this, [this] { dbePozUrzadButtonClick(); });
    l->addWidget(btnUrzad);
    uklad(Strona)->addRow(Opis, w);
}

// Builds the pair of boxes for the kind of taxpayer. A click first stores the box's new state in
// the table and then lets the run react through CheckBoxClick(), so the run already finds the
// clicked field changed when it settles the pair.
void TfrmVatUEStaraBase::rodzajPodatnika(QWidget* Strona, const QString& Niefizyczna, const QString& Fizyczna,
                                         const QString& Opis)
{
    auto* w = new QWidget(Strona);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    const QString pola[] = {Niefizyczna, Fizyczna};
    const QString teksty[] = {QStringLiteral("1. podatnik niebędący osobą fizyczną"),
                              QStringLiteral("2. osoba fizyczna")};
    for (int i = 0; i < 2; ++i) {
        QCheckBox* c = pole(w, pola[i], teksty[i]);
        const QString p = pola[i];
        // The field name is captured by value, because the pola array is gone by the time a click
        // arrives.
        connect(c, &QCheckBox::clicked, this, [this, c, p] {
            db::Table& t = run_.Deklaracja();
            // A click on a row that is not in edit must not write to the table.
            if (!run_.Editing()) return;
            t.fieldByName(p).setAsBool(c->isChecked());
            run_.CheckBoxClick(p);
        });
        l->addWidget(c);
    }
    l->addStretch(1);
    uklad(Strona)->addRow(Opis, w);
}

// Sets the display and edit formats of the amount fields, with whole zlotys or with two decimals.
// The fields exist once the run has opened the table, so otworzRun() calls this after Otworz().
void TfrmVatUEStaraBase::formatyKwot(bool PelneZlote)
{
    bool pierwsze = true;
    for (db::Field* f : run_.Deklaracja().fields()) {
        const bool kwota = f->type() == db::FieldType::Float || f->type() == db::FieldType::Money;
        // The first field of the table keeps its format whatever its type; after it, just Float
        // and Money fields are touched.
        if (pierwsze || !kwota) {
            pierwsze = false;
            continue;
        }
        f->setDisplayFormat(PelneZlote ? QStringLiteral("### ### ###") : QStringLiteral("### ### ##0.00"));
        f->setEditFormat(PelneZlote ? QStringLiteral("#########") : QStringLiteral("########0.00"));
    }
}

// Sets up the jump from the last control of page 1 to the second tab of Tabs. Ostatnia must exist
// when this is called, otherwise no filter is installed. Nastepna is looked up at the key press,
// so it may be created later, as the VAT-UEK window does with its first grid.
void TfrmVatUEStaraBase::przejscie(const QString& Ostatnia, QTabWidget* Tabs, const QString& Nastepna)
{
    ostatnia_ = Ostatnia;
    nastepna_ = Nastepna;
    przejscieTabs_ = Tabs;
    if (QWidget* w = findChild<QWidget*>(Ostatnia)) w->installEventFilter(this);
}

// Handles Down, Return and Enter on the watched control, compared by object name with ostatnia_.
// Other keys and other objects go on to the base form's filter.
bool TfrmVatUEStaraBase::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::KeyPress && Watched->objectName() == ostatnia_ && przejscieTabs_) {
        const int k = static_cast<QKeyEvent*>(Event)->key();
        if (k == Qt::Key_Down || k == Qt::Key_Return || k == Qt::Key_Enter) {
            // The tab is switched before the focus is set, so that the target is on the visible
            // page when it receives the focus. If it is missing or disabled, the page still
            // changes.
            przejscieTabs_->setCurrentIndex(1);
            if (QWidget* n = findChild<QWidget*>(nastepna_); n && n->isEnabled())
                n->setFocus(Qt::OtherFocusReason);
            // Returning true consumes the key, so the control itself does not act on it as well.
            return true;
        }
    }
    return widgets::Form::eventFilter(Watched, Event);
}

void TfrmVatUEStaraBase::dbePozUrzadButtonClick()
{
    const auto& choose = services::windows().chooseUrzad;
    // The order of the tests matters: choose() opens the dialog, so it is called last, when the
    // lists are there and the row is in edit. An answer other than mrOk leaves the field as it
    // was.
    if (!choose || !DMKonta || !run_.Editing() || choose() != mrOk) return;
    // After the dialog the office is read from the row on which this dataset stands, and its name
    // and address are joined into one line of text.
    db::Dataset& u = DMKonta->tblFirmRokDLGUrzad;
    const auto tekst = [&u](const char* name) { return u.fieldByName(QLatin1String(name)).asString(); };
    run_.Deklaracja()
        .fieldByName(PolePoz(poleUrzedu_))
        .setAsString(LiniaWybranegoUrzedu(tekst("NAZWA"), tekst("ULICA"), tekst("DOM"), tekst("KODPOCZTOWY"),
                                          tekst("MIASTO")));
}

// Computing again can change the rows of the parts as well as the bound fields. The bound controls
// follow the table, but the grids are plain copies and have to be refilled by odswiezWiersze().
void TfrmVatUEStaraBase::btnPrzeliczClick()
{
    services::Findings f;
    run_.ComputeFromBooks(f);
    ShowFindings(f);
    odswiezWiersze();
}

// Decides whether the window may close. Without OK, or with a row not in edit, the run is
// cancelled and the window closes; with OK on an edited row, closing depends on the save.
bool TfrmVatUEStaraBase::formCloseQuery()
{
    if (modalResult() != mrOk || !run_.Editing()) {
        run_.Cancel();
        // The entry routines return true for mrOk. OK on a row that was not in edit stored
        // nothing, so the result is turned into mrCancel and the caller gets false.
        if (modalResult() == mrOk) setModalResult(mrCancel);
        return true;
    }
    // A save that fails keeps the window open with what was typed.
    return SaveDeklaracjaRun(run_);
}

// The common part of both windows' Otworz(): opens the run, shows its findings, attaches the table
// and sets up the period boxes. Returns false, after telling the user why, when the run refuses or
// the database raises an error; the window must then not be shown.
bool TfrmVatUEStaraBase::otworzRun(int Rok, int Kwartal, int Miesiac, int Tryb, bool Miesieczna,
                                   const char* PoleMiesiaca, const char* PoleKwartalu, bool PelneZlote)
{
    services::Findings found;
    try {
        // An edition without monthly periods gets month 0 whatever the caller passed. Tryb 1 asks
        // for a new declaration, other values for the stored one.
        if (!run_.Otworz(Rok, Kwartal, Miesieczna ? Miesiac : 0, Tryb == 1, found)) {
            ShowFindings(found);
            return false;
        }
    } catch (const db::Error& ex) {
        ShowInformation(ex.message());
        return false;
    }
    // Findings may also come with a successful opening; they are shown and the window still opens.
    ShowFindings(found);
    // From here on the controls made by the page builders show data. The table is attached after a
    // successful opening, so a refused one leaves the controls unbound.
    dsVATUE->setDataSet(&run_.Deklaracja());
    formatyKwot(PelneZlote);
    // A monthly edition can also hold a quarterly declaration. Both period boxes were built, and
    // the one that does not apply is hidden: with MiesiacDeklaracji() at 7 the month box stays and
    // the quarter box goes; with 0 it is the other way round.
    if (Miesieczna) {
        const bool miesieczna = run_.MiesiacDeklaracji() > 0;
        for (const char* p : {PoleMiesiaca, PoleKwartalu})
            if (QWidget* w = findChild<QWidget*>(QStringLiteral("dbt") + QLatin1String(p))) {
                // Comparing the pointers is enough here, since p is itself one of the two pointers
                // in the loop's list.
                const bool widoczne = (p == PoleMiesiaca) == miesieczna;
                w->setVisible(widoczne);
                // The row's label is a separate widget of the form layout and has to be hidden
                // together with the box.
                if (auto* l = uklad(w->parentWidget())->labelForField(w)) l->setVisible(widoczne);
            }
    }
    return true;
}

// Gives the run's id of the row under the cursor, or 0 when the part has no grid, no current row
// or no item there. odswiezWiersze() stores the id in the first cell under Qt::UserRole. Callers
// take 0 as "nothing chosen", so a real row must not have that id.
int TfrmVatUEStaraBase::biezacyId(int Czesc) const
{
    QTableWidget* g = siatkaCzesci(Czesc);
    if (!g || g->currentRow() < 0 || !g->item(g->currentRow(), 0)) return 0;
    return g->item(g->currentRow(), 0)->data(Qt::UserRole).toInt();
}

// Finds the part's edit and delete buttons by name, with the letter counted from 'A': part 0 gives
// "btnEdycja_A" and "btnUsun_A". Adding stays enabled, as it needs no row.
void TfrmVatUEStaraBase::przyciskiWierszy(int Czesc, bool Jest)
{
    const QChar lit = QLatin1Char(char('A' + Czesc));
    for (const QString& n : {QStringLiteral("btnEdycja_"), QStringLiteral("btnUsun_")})
        if (QWidget* b = findChild<QWidget*>(n + lit)) b->setEnabled(Jest);
}

// Acts on the current row, not on the selection; in the VAT-UEK grids, where several rows can be
// selected, the two may differ.
void TfrmVatUEStaraBase::usunBiezacy(int Czesc, const QString& Pytanie)
{
    const int id = biezacyId(Czesc);
    if (!id || !run_.Editing()) return;
    if (AskConfirmation(Pytanie, 2) == mrNo) return;
    run_.Usun(id);
    odswiezWiersze();
}

// ---- VAT-UE ----------------------------------------------------------------------------------

TfrmPreViewVAT_UE::TfrmPreViewVAT_UE(const TEdycjaVatUEStara& Edycja, QWidget* parent)
    : TfrmVatUEStaraBase(std::make_unique<TVatUEStaraRun>(Edycja), parent), e_(&Edycja),
      run_(static_cast<TVatUEStaraRun*>(&runBase()))
{
    // The derived run_ points to the same object the base owns. The static_cast is right because
    // this constructor itself passed a TVatUEStaraRun to the base; changing one type means
    // changing the other.
    setObjectName(QStringLiteral("frmPreViewVAT_UE"));
    setWindowTitle(QStringLiteral("Deklaracja VAT-UE"));
    btnOK->setToolTip(QStringLiteral("Zatwierdź deklarację"));
    btnAnuluj->setToolTip(QStringLiteral("Przerwij wypełnianie deklaracji"));
    btnPrzelicz->setToolTip(QStringLiteral("Przelicz ponownie deklarację"));
    zbudujStrony();
}

TfrmPreViewVAT_UE::~TfrmPreViewVAT_UE() = default;

// Builds the window from the edition's descriptor: an outer tab with the two-page declaration,
// then one attachment tab per part. The index c ties a part together: 0, 1 and 2 are parts C, D
// and E of the form, attachments A, B and C, and kinds 1, 2 and 3 in the run.
void TfrmPreViewVAT_UE::zbudujStrony()
{
    const TEdycjaVatUEStara& e = *e_;
    auto* glowna = new QWidget(pgcVATUE);
    glowna->setObjectName(QStringLiteral("tbsDeklaracja"));
    auto* gl = new QVBoxLayout(glowna);
    pgcDeklaracja = new QTabWidget(glowna);
    pgcDeklaracja->setObjectName(QStringLiteral("pgcDeklaracja"));
    gl->addWidget(pgcDeklaracja);
    pgcVATUE->addTab(glowna, QStringLiteral("Deklaracja VAT-UE"));
    QWidget* s1 = strona(pgcDeklaracja, QStringLiteral("tbsStrona1"), QStringLiteral("Strona &1"));
    QWidget* s2 = strona(pgcDeklaracja, QStringLiteral("tbsStrona2"), QStringLiteral("Strona &2"));

    auto* naglowek = new QLabel(QStringLiteral("VAT-UE (%1)").arg(e.Wersja), s1);
    naglowek->setObjectName(QStringLiteral("lblNaglowek"));
    uklad(s1)->addRow(naglowek);
    edycja(s1, PolePoz(1), QStringLiteral("1. Numer identyfikacyjny podatnika"));
    // The month box pushes the later numbers up by one: with it the quarter is 5 and the year 6,
    // without it they are 4 and 5.
    if (e.Miesieczna()) edycja(s1, QLatin1String(e.PoleMiesiaca), QStringLiteral("4. Miesiąc"), true);
    edycja(s1, QLatin1String(e.PoleKwartalu), QStringLiteral("%1. Kwartał").arg(e.Miesieczna() ? 5 : 4),
           true);
    edycja(s1, QLatin1String(e.PoleRoku), QStringLiteral("%1. Rok").arg(e.Miesieczna() ? 6 : 5), true);
    if (e.Wersja == 2) {
        auto* p = new QLabel(s1);
        // Left empty here, because the wording depends on the period, which is known once Otworz()
        // has opened the run.
        p->setObjectName(QStringLiteral("lblPouczenie"));
        p->setWordWrap(true);
        uklad(s1)->addRow(p);
    }
    urzad(s1, e.Urzad,
          QStringLiteral("%1. Urząd skarbowy, do którego adresowana jest informacja").arg(e.Urzad));
    rodzajPodatnika(s1, QLatin1String(e.Niefizyczna), QLatin1String(e.Fizyczna),
                    QStringLiteral("%1. Rodzaj podatnika").arg(e.Urzad + 1));
    const QString nazwa =
        e.Wersja == 1   ? QStringLiteral("8. Nazwa pełna * / Nazwisko, pierwsze imię, data urodzenia **")
        : e.Wersja == 2 ? QStringLiteral("9. Nazwa pełna, REGON * / Nazwisko, pierwsze imię, data "
                                         "urodzenia, PESEL **")
                        : QStringLiteral("9. Nazwa pełna, REGON * / Nazwisko, pierwsze imię, data "
                                         "urodzenia **");
    edycja(s1, PolePoz(e.Nazwa), nazwa);
    // Zero means the edition has no address boxes. Otherwise the ten boxes take consecutive
    // positions from this one: a first position of 10 would give 10 to 19.
    if (e.PierwszyAdres) {
        const char* adres[] = {"Kraj",    "Województwo", "Powiat",      "Gmina",        "Ulica",
                               "Nr domu", "Nr lokalu",   "Miejscowość", "Kod pocztowy", "Poczta"};
        for (int i = 0; i < 10; ++i)
            edycja(s1, PolePoz(e.PierwszyAdres + i),
                   QStringLiteral("%1. %2").arg(e.PierwszyAdres + i).arg(QString::fromUtf8(adres[i])));
    }

    // The lines of parts C, D and E: page 1 up to the version's last box, then page 2.
    const QString tytuly[] = {QStringLiteral("C. INFORMACJA O WEWNĄTRZWSPÓLNOTOWYCH DOSTAWACH TOWARÓW"),
                              QStringLiteral("D. INFORMACJA O WEWNĄTRZWSPÓLNOTOWYCH NABYCIACH TOWARÓW"),
                              QStringLiteral("E. INFORMACJA O WEWNĄTRZWSPÓLNOTOWYM ŚWIADCZENIU USŁUG")};
    // The page being filled. It moves from s1 to s2 in the middle of the loops below, so a part's
    // lines can be split between the pages and the later titles follow.
    QWidget* s = s1;
    QString pierwszaStrony2;
    for (int c = 0; c < e.Czesci(); ++c) {
        const char cz = kCzesciVatUE[std::size_t(c)];
        auto* t = new QLabel(tytuly[c], s);
        t->setObjectName(QStringLiteral("lblCzesc%1").arg(QLatin1Char(cz)));
        uklad(s)->addRow(t);
        for (int n = 1; n <= e.Linie[std::size_t(c)]; ++n) {
            auto* w = new QWidget(s);
            auto* l = new QHBoxLayout(w);
            l->setContentsMargins(0, 0, 0, 0);
            // The three edits of a line are bound to separate fields of the declaration row, named
            // from the part, the line number and the column letter: country code, number and
            // amount.
            for (char k : {'A', 'B', 'C'}) {
                auto* ed = new widgets::DBEdit(w);
                ed->setObjectName(QStringLiteral("dbe") + PoleLinii(cz, n, k));
                ed->setDataSource(dsVATUE);
                ed->setDataField(PoleLinii(cz, n, k));
                if (k == 'A') ed->setMaxLength(2);
                if (k == 'C') ed->setAlignment(Qt::AlignRight);
                l->addWidget(ed, k == 'A' ? 1 : 3);
            }
            // The services part has no triangular transactions, so its lines have neither a column
            // 'D' nor a box.
            if (c != 2) {
                QCheckBox* d = pole(w, PoleLinii(cz, n, 'D'), QStringLiteral("trójstronna"));
                // Replaces the "cbx" name given by pole(). przejscie() below looks for the last
                // box of page 1 under the "dbc" prefix.
                d->setObjectName(QStringLiteral("dbc") + PoleLinii(cz, n, 'D'));
                l->addWidget(d);
            }
            // Keeps the name of the first edit placed on page 2, where the jump from page 1 lands.
            // The isEmpty() test stops later lines from overwriting it.
            if (s == s2 && pierwszaStrony2.isEmpty())
                pierwszaStrony2 = QStringLiteral("dbe") + PoleLinii(cz, n, 'A');
            uklad(s)->addRow(QStringLiteral("%1.%2").arg(QLatin1Char(cz)).arg(n), w);
            // The line holding the edition's last box of page 1 has just been added, so what
            // follows goes to page 2. The services part has no such box and cannot cause the
            // switch.
            if (c != 2 && PoleLinii(cz, n, 'D') == QLatin1String(e.KoniecStrony1)) s = s2;
        }
    }
    const char* zal[] = {"VAT-UE/A", "VAT-UE/B", "VAT-UE/C"};
    // A position of 0 means the edition has no box for the number of this attachment's forms.
    for (int c = 0; c < e.Czesci(); ++c)
        if (e.LiczbaZalacznikow[std::size_t(c)])
            edycja(s2, PolePoz(e.LiczbaZalacznikow[std::size_t(c)]),
                   QStringLiteral("%1. Liczba dołączonych formularzy %2")
                       .arg(e.LiczbaZalacznikow[std::size_t(c)])
                       .arg(QLatin1String(zal[c])));
    edycja(s2, PolePoz(e.Imie), QStringLiteral("%1. Imię").arg(e.Imie));
    edycja(s2, PolePoz(e.Nazwisko), QStringLiteral("%1. Nazwisko").arg(e.Nazwisko));
    edycja(s2, PolePoz(e.Telefon), QStringLiteral("%1. Telefon kontaktowy").arg(e.Telefon));
    poleDaty(s2, PolePoz(e.Data), QStringLiteral("%1. Data wypełnienia").arg(e.Data));
    // Has to come after the loops: the last box must exist for the filter to be installed, and
    // pierwszaStrony2 is found there.
    przejscie(QStringLiteral("dbc") + QLatin1String(e.KoniecStrony1), pgcDeklaracja, pierwszaStrony2);

    // The attachment pages.
    const char* tytulyZal[] = {"Deklaracja VAT-UE/A", "Deklaracja VAT-UE/B", "Deklaracja VAT-UE/C"};
    for (int c = 0; c < e.Czesci(); ++c) {
        const QChar lit = QLatin1Char(char('A' + c));
        QWidget* z = strona(pgcVATUE, QStringLiteral("tbsVATUE") + lit, QString::fromUtf8(tytulyZal[c]));
        // The same two fields are repeated on each attachment page. Adding the part's letter to
        // the names keeps them apart, as findChild() would otherwise return one of several
        // controls with the same name.
        edycja(z, PolePoz(1), QStringLiteral("1. Numer identyfikacyjny podatnika"), true)
            ->setObjectName(QStringLiteral("dbtPoz_1_") + lit);
        edycja(z, PolePoz(e.Nazwa), nazwa, true)->setObjectName(QStringLiteral("dbtNazwa_") + lit);
        QStringList kolumny = kKolumnyUE;
        if (c == 2) kolumny.removeLast();
        dbgVATUE[c] = siatka(z, QStringLiteral("dbgVATUE") + lit, kolumny, false);
        uklad(z)->addRow(dbgVATUE[c]);
        auto* p = new QWidget(z);
        auto* pl = new QHBoxLayout(p);
        pl->setContentsMargins(0, 0, 0, 0);
        QPushButton* edytuj = przycisk(p, QStringLiteral("&Edycja"), QStringLiteral("btnEdycja_") + lit);
        QPushButton* nowy = przycisk(p, QStringLiteral("No&wy"), QStringLiteral("btnDodaj_") + lit);
        QPushButton* usun = przycisk(p, c == 0 ? QStringLiteral("U&suń") : QStringLiteral("&Usuń"),
                                     QStringLiteral("btnUsun_") + lit);
        // The part index is captured by value; a reference to the loop variable would dangle when
        // the button is clicked.
        connect(edytuj, &QPushButton::clicked, this, [this, c] { acnEdycja(c); });
        connect(nowy, &QPushButton::clicked, this, [this, c] { acnDodaj(c); });
        connect(usun, &QPushButton::clicked, this, [this, c] { acnUsun(c); });
        pl->addWidget(edytuj);
        pl->addWidget(nowy);
        pl->addWidget(usun);
        pl->addStretch(1);
        uklad(z)->addRow(p);
    }
}

// Opens the period and then fills what the data source does not drive: the instruction text and
// the grids. On false the window is not ready to be shown.
bool TfrmPreViewVAT_UE::Otworz(int Rok, int Kwartal, int Miesiac, int Tryb)
{
    if (!otworzRun(Rok, Kwartal, Miesiac, Tryb, e_->Miesieczna(), e_->PoleMiesiaca, e_->PoleKwartalu,
                   e_->PelneZlote(Rok)))
        return false;
    // The label exists in version 2 alone. The wording changes in the middle of 2011: the second
    // quarter or June still gets the old text, the third quarter or July the new one. The period
    // is taken from the run, not from the arguments.
    if (auto* p = findChild<QLabel*>(QStringLiteral("lblPouczenie")))
        p->setText(
            Rok > 2011 || (Rok == 2011 && (run_->Kwartal() >= 3 || run_->MiesiacDeklaracji() >= 7))
                ? QStringLiteral("Podatnicy nieposiadający siedziby działalności gospodarczej lub stałego "
                                 "miejsca prowadzenia działalności gospodarczej na")
                : QStringLiteral("Podatnicy nieposiadający stałego miejsca zamieszkania lub siedziby albo "
                                 "stałego miejsca prowadzenia działalności na"));
    odswiezWiersze();
    return true;
}

// Copies the run's rows into the grids again, after opening, recomputing or a change of a row.
// Parts the edition lacks have no grid and are skipped, which relies on their pointers being null.
void TfrmPreViewVAT_UE::odswiezWiersze()
{
    for (int c = 0; c < 3; ++c) {
        QTableWidget* g = dbgVATUE[c];
        if (!g) continue;
        const QList<TWierszVatUEStary> w = run_->Wiersze(c + 1);
        g->clearContents();
        g->setRowCount(int(w.size()));
        for (int i = 0; i < w.size(); ++i) {
            komorki(g, i, 0, w[i].W, c != 2);
            // The id is put on the item komorki() has just created in column 0, so this has to
            // follow it. biezacyId() reads it back.
            g->item(i, 0)->setData(Qt::UserRole, w[i].Id);
        }
        // Puts the cursor on the first row, so that edit and delete have a target at once. The
        // earlier position is not restored after a refresh.
        if (!w.isEmpty()) g->setCurrentCell(0, 0);
        przyciskiWierszy(c, !w.isEmpty());
    }
}

void TfrmPreViewVAT_UE::acnDodaj(int Czesc)
{
    if (!run_->Editing()) return;
    TfrmEdPozycjaVATUEAB dlg(Czesc, false, this);
    // The row is added while the dialog is still open. If the run refuses it, the findings are
    // shown, the focus goes to the field named and false keeps the dialog open with what was
    // typed. Capturing dlg by reference is fine, since the handler is a member of dlg and lives no
    // longer than it.
    dlg.onCloseQuery = [&dlg, this, Czesc] {
        if (dlg.modalResult() != mrOk) return true;
        services::Findings f;
        if (run_->Dodaj(Czesc + 1, dlg.Wiersz(), f)) return true;
        pokazIFocus(&dlg, f);
        return false;
    };
    // By the time showModal() gives mrOk the run has already accepted the row; what is left is to
    // show it.
    if (dlg.showModal() == mrOk) odswiezWiersze();
}

// Fills the dialog from the run's row and not from the grid, whose cells hold formatted text.
// Saving works as in acnDodaj(), with Zmien() changing the row by its id.
void TfrmPreViewVAT_UE::acnEdycja(int Czesc)
{
    const int id = biezacyId(Czesc);
    if (!id || !run_->Editing()) return;
    TfrmEdPozycjaVATUEAB dlg(Czesc, true, this);
    for (const TWierszVatUEStary& w : run_->Wiersze())
        if (w.Id == id) dlg.Ustaw(w.W);
    dlg.onCloseQuery = [&dlg, this, id] {
        if (dlg.modalResult() != mrOk) return true;
        services::Findings f;
        if (run_->Zmien(id, dlg.Wiersz(), f)) return true;
        pokazIFocus(&dlg, f);
        return false;
    };
    if (dlg.showModal() == mrOk) odswiezWiersze();
}

void TfrmPreViewVAT_UE::acnUsun(int Czesc)
{
    usunBiezacy(Czesc, Czesc == 2 ? QStringLiteral("Czy chcesz usunąć wskazaną informację\r\no "
                                                        "wewnątrzwspólnotowym świadczeniu usług?")
                                       : QStringLiteral("Czy chcesz usunąć wskazaną informację\r\no dostawie "
                                                        "wewnątrzwspólnotowej?"));
}

// ---- VAT-UEK ---------------------------------------------------------------------------------

TfrmPreViewVAT_UEK::TfrmPreViewVAT_UEK(const TEdycjaVatUEKStara& Edycja, QWidget* parent)
    : TfrmVatUEStaraBase(std::make_unique<TVatUEKStaraRun>(Edycja), parent), e_(&Edycja),
      run_(static_cast<TVatUEKStaraRun*>(&runBase()))
{
    // As in the VAT-UE window, run_ is the base's own run seen under its real type, the one passed
    // to the base constructor above.
    setObjectName(QStringLiteral("frmPreViewVAT_UEK"));
    setWindowTitle(QStringLiteral("Korekta deklaracji VAT-UE"));
    btnOK->setToolTip(QStringLiteral("Zatwierdź korektę deklaracji"));
    btnAnuluj->setToolTip(QStringLiteral("Przerwij wypełnianie korekty deklaracji"));
    btnPrzelicz->setToolTip(QStringLiteral("Przelicz ponownie korektę deklaracji"));
    zbudujStrony();
}

TfrmPreViewVAT_UEK::~TfrmPreViewVAT_UEK() = default;

// Here the two pages lie directly in pgcVATUE: page 1 holds the header and the signature boxes,
// page 2 one grid of corrections per part. There are no attachment tabs and no lines bound to the
// declaration row.
void TfrmPreViewVAT_UEK::zbudujStrony()
{
    const TEdycjaVatUEKStara& e = *e_;
    QWidget* s1 = strona(pgcVATUE, QStringLiteral("tbsStrona1"), QStringLiteral("Strona &1"));
    QWidget* s2 = strona(pgcVATUE, QStringLiteral("tbsStrona2"), QStringLiteral("Strona &2"));
    auto* naglowek = new QLabel(QStringLiteral("VAT-UEK (%1)").arg(e.Wersja), s1);
    naglowek->setObjectName(QStringLiteral("lblNaglowek"));
    uklad(s1)->addRow(naglowek);
    edycja(s1, PolePoz(1), QStringLiteral("1. Numer identyfikacyjny podatnika"));
    if (e.Miesieczna()) edycja(s1, QLatin1String(e.PoleMiesiaca), QStringLiteral("4. Miesiąc"), true);
    edycja(s1, QLatin1String(e.PoleKwartalu), QStringLiteral("%1. Kwartał").arg(e.Miesieczna() ? 5 : 4),
           true);
    edycja(s1, QLatin1String(e.PoleRoku), QStringLiteral("%1. Rok").arg(e.Miesieczna() ? 6 : 5), true);
    urzad(s1, e.Urzad, QStringLiteral("%1. Urząd skarbowy, do którego adresowana jest korekta").arg(e.Urzad));
    rodzajPodatnika(s1, QLatin1String(e.Niefizyczna), QLatin1String(e.Fizyczna),
                    QStringLiteral("%1. Rodzaj podatnika").arg(e.Urzad + 1));
    edycja(
        s1, PolePoz(e.Nazwa),
        e.NazwaZRegonPesel
            ? QStringLiteral("%1. Nazwa pełna, REGON * / Nazwisko, pierwsze imię, data urodzenia, PESEL **")
                  .arg(e.Nazwa)
            : QStringLiteral("%1. Nazwa pełna * / Nazwisko, pierwsze imię, data urodzenia **").arg(e.Nazwa));
    if (e.PierwszyAdres) {
        const char* adres[] = {"Kraj",    "Województwo", "Powiat",      "Gmina",        "Ulica",
                               "Nr domu", "Nr lokalu",   "Miejscowość", "Kod pocztowy", "Poczta"};
        for (int i = 0; i < 10; ++i)
            edycja(s1, PolePoz(e.PierwszyAdres + i),
                   QStringLiteral("%1. %2").arg(e.PierwszyAdres + i).arg(QString::fromUtf8(adres[i])));
    }
    edycja(s1, PolePoz(e.Imie), QStringLiteral("%1. Imię").arg(e.Imie));
    edycja(s1, PolePoz(e.Nazwisko), QStringLiteral("%1. Nazwisko").arg(e.Nazwisko));
    edycja(s1, PolePoz(e.Telefon), QStringLiteral("%1. Telefon kontaktowy").arg(e.Telefon));
    poleDaty(s1, PolePoz(e.Data), QStringLiteral("%1. Data wypełnienia").arg(e.Data));
    // Leaving the date goes on to the grid of part C. That grid is created further down, which
    // works because przejscie() stores its name and looks it up at the key press.
    przejscie(QStringLiteral("dbe") + PolePoz(e.Data), pgcVATUE, QStringLiteral("dbgVatUEK_C"));

    const QString tytuly[] = {
        QStringLiteral("C. KOREKTA INFORMACJI O WEWNĄTRZWSPÓLNOTOWYCH DOSTAWACH TOWARÓW"),
        QStringLiteral("D. KOREKTA INFORMACJI O WEWNĄTRZWSPÓLNOTOWYCH NABYCIACH TOWARÓW"),
        QStringLiteral("E. KOREKTA INFORMACJI O WEWNĄTRZWSPÓLNOTOWYM ŚWIADCZENIU USŁUG")};
    for (int c = 0; c < e.Czesci(); ++c) {
        const QChar cz = QLatin1Char(kCzesciVatUE[std::size_t(c)]);
        auto* t = new QLabel(tytuly[c], s2);
        t->setObjectName(QStringLiteral("lblCzesc") + cz);
        uklad(s2)->addRow(t);
        QStringList kolumny;
        // The columns are laid out twice, before and after the correction: 4 + 4 for goods, 3 + 3
        // for services, which lack the triangular column. odswiezWiersze() relies on this layout.
        for (const char* strona : {"BYŁO: ", "JEST: "}) {
            QStringList k = kKolumnyUE;
            if (c == 2) k.removeLast();
            for (QString& x : k)
                x.prepend(QString::fromUtf8(strona));
            kolumny << k;
        }
        // Several rows can be selected here, for acnPolacz().
        dbgVatUEK[c] = siatka(s2, QStringLiteral("dbgVatUEK_") + cz, kolumny, true);
        uklad(s2)->addRow(dbgVatUEK[c]);
        auto* p = new QWidget(s2);
        auto* pl = new QHBoxLayout(p);
        pl->setContentsMargins(0, 0, 0, 0);
        const QChar lit = QLatin1Char(char('A' + c));
        QPushButton* edytuj = przycisk(p, QStringLiteral("&Edycja"), QStringLiteral("btnEdycja_") + lit);
        QPushButton* nowy = przycisk(p, QStringLiteral("No&wy"), QStringLiteral("btnDodaj_") + lit);
        QPushButton* usun = przycisk(p, c == 0 ? QStringLiteral("U&suń") : QStringLiteral("&Usuń"),
                                     QStringLiteral("btnUsun_") + lit);
        QPushButton* polacz = przycisk(p, QStringLiteral("&Połącz"), QStringLiteral("btnPolacz") + lit);
        connect(edytuj, &QPushButton::clicked, this, [this, c] { acnEdycja(c); });
        connect(nowy, &QPushButton::clicked, this, [this, c] { acnDodaj(c); });
        connect(usun, &QPushButton::clicked, this, [this, c] { acnUsun(c); });
        connect(polacz, &QPushButton::clicked, this, [this, c] { acnPolacz(c); });
        for (QPushButton* b : {edytuj, nowy, usun, polacz})
            pl->addWidget(b);
        pl->addStretch(1);
        uklad(s2)->addRow(p);
    }
}

bool TfrmPreViewVAT_UEK::Otworz(int Rok, int Kwartal, int Miesiac, int Tryb)
{
    // Corrections are shown with two decimals in whatever year, hence the fixed false for whole
    // zlotys.
    if (!otworzRun(Rok, Kwartal, Miesiac, Tryb, e_->Miesieczna(), e_->PoleMiesiaca, e_->PoleKwartalu, false))
        return false;
    odswiezWiersze();
    return true;
}

void TfrmPreViewVAT_UEK::odswiezWiersze()
{
    for (int c = 0; c < 3; ++c) {
        QTableWidget* g = dbgVatUEK[c];
        if (!g) continue;
        const QList<TWierszVatUEKStary> w = run_->Wiersze(c + 1);
        // Dropping the selection keeps a later acnPolacz() from working on rows that happen to
        // take the place of those selected before.
        g->clearSelection();
        g->clearContents();
        g->setRowCount(int(w.size()));
        // The first column of the "after" side. It must match the width of one half of the header
        // built in zbudujStrony(): for services 3, so that side fills columns 3 to 5; otherwise 4,
        // filling 4 to 7.
        const int szer = c == 2 ? 3 : 4;
        for (int i = 0; i < w.size(); ++i) {
            komorki(g, i, 0, w[i].B, c != 2);
            komorki(g, i, szer, w[i].J, c != 2);
            // One id covers both halves of the row, and it sits in column 0 of the "before" side.
            g->item(i, 0)->setData(Qt::UserRole, w[i].Id);
        }
        przyciskiWierszy(c, !w.isEmpty());
    }
}

void TfrmPreViewVAT_UEK::acnDodaj(int Czesc)
{
    if (!run_->Editing()) return;
    TfrmEdPozycjaVATUEK dlg(Czesc, false, this);
    // Same course as in the VAT-UE window: the run checks and adds the row before the dialog
    // closes, and a refusal keeps the dialog open with its contents.
    dlg.onCloseQuery = [&dlg, this, Czesc] {
        if (dlg.modalResult() != mrOk) return true;
        services::Findings f;
        TWierszVatUEKStary w = dlg.Wiersz();
        w.Rodzaj = Czesc + 1;
        if (run_->Dodaj(w, f)) return true;
        pokazIFocus(&dlg, f);
        return false;
    };
    if (dlg.showModal() == mrOk) odswiezWiersze();
}

void TfrmPreViewVAT_UEK::acnEdycja(int Czesc)
{
    // The row under the cursor is edited, however many rows are selected. With no current row the
    // id is 0 and nothing happens.
    const int id = biezacyId(Czesc);
    if (!id || !run_->Editing()) return;
    TfrmEdPozycjaVATUEK dlg(Czesc, true, this);
    for (const TWierszVatUEKStary& w : run_->Wiersze())
        if (w.Id == id) dlg.Ustaw(w);
    dlg.onCloseQuery = [&dlg, this, id] {
        if (dlg.modalResult() != mrOk) return true;
        services::Findings f;
        if (run_->Zmien(id, dlg.Wiersz(), f)) return true;
        pokazIFocus(&dlg, f);
        return false;
    };
    if (dlg.showModal() == mrOk) odswiezWiersze();
}

void TfrmPreViewVAT_UEK::acnUsun(int Czesc)
{
    usunBiezacy(
        Czesc,
        Czesc == 2
            ? QStringLiteral("Czy chcesz usunąć wskazaną korektę informacji\r\no wewnątrzwspólnotowym "
                             "świadczeniu usług?\r\nUsunięta będzie pozycja, na której stoi kursor.")
            : QStringLiteral("Czy chcesz usunąć wskazaną korektę informacji\r\no dostawie "
                             "wewnątrzwspólnotowej?\r\nUsunięta będzie pozycja, na której stoi kursor."));
}

// Joins the selected corrections of one part. The grid supplies just the ids; whether the
// selection can be joined is decided by the run. On refusal its findings are shown and the grid is
// left alone, so the selection stays for the user to adjust.
void TfrmPreViewVAT_UEK::acnPolacz(int Czesc)
{
    QTableWidget* g = dbgVatUEK[Czesc];
    if (!g || !run_->Editing()) return;
    QList<int> ids;
    // selectedRows() returns rows selected across their whole width, which holds here because
    // siatka() sets SelectRows.
    for (const QModelIndex& i : g->selectionModel()->selectedRows())
        if (QTableWidgetItem* it = g->item(i.row(), 0)) ids << it->data(Qt::UserRole).toInt();
    services::Findings f;
    if (!run_->Polacz(ids, f)) {
        ShowFindings(f);
        return;
    }
    odswiezWiersze();
}

// ---- the row dialogs ---------------------------------------------------------------------------

namespace {

// Max 0 means that no limit is set, leaving QLineEdit's own default.
QLineEdit* linia(QWidget* Rodzic, const QString& Nazwa, int Max = 0)
{
    auto* e = new QLineEdit(Rodzic);
    e->setObjectName(Nazwa);
    if (Max) e->setMaxLength(Max);
    return e;
}

// Adds the closing row shared by both dialogs and hands the buttons back through the reference
// parameters. The modal results are what the onCloseQuery handlers of acnDodaj() and acnEdycja()
// test.
void przyciskiDialogu(widgets::Form* F, QVBoxLayout* L, QPushButton*& Ok, QPushButton*& Anuluj)
{
    Ok = przycisk(F, QStringLiteral("&Zatwierdź"), QStringLiteral("btnOK"));
    Anuluj = przycisk(F, QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    F->setButtonModalResult(Ok, mrOk);
    F->setButtonModalResult(Anuluj, mrCancel);
    auto* r = new QHBoxLayout;
    r->addStretch(1);
    r->addWidget(Ok);
    r->addWidget(Anuluj);
    L->addLayout(r);
}

} // namespace

TfrmEdPozycjaVATUEAB::TfrmEdPozycjaVATUEAB(int Czesc, bool Edycja, QWidget* parent) : widgets::Form(parent)
{
    setObjectName(QStringLiteral("frmEdPozycjaVATUEAB"));
    setWindowTitle(Edycja ? QStringLiteral("Edycja pozycji") : QStringLiteral("Dodawanie pozycji"));
    auto* l = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    edKodKraju = linia(this, QStringLiteral("edKodKraju"), 2);
    edNrVat = linia(this, QStringLiteral("edNrVat"));
    edKwota = linia(this, QStringLiteral("edKwota"));
    edKwota->setAlignment(Qt::AlignRight);
    cbxTransakcja = new QCheckBox(QStringLiteral("Transakcja trójstronna"), this);
    cbxTransakcja->setObjectName(QStringLiteral("cbxTransakcja"));
    // The services part has no triangular transactions. The box is hidden rather than left out, so
    // the pointer stays valid for Ustaw() and Wiersz().
    cbxTransakcja->setVisible(Czesc != 2);
    f->addRow(QStringLiteral("Kod kraju :"), edKodKraju);
    f->addRow(QStringLiteral("Nr VAT:"), edNrVat);
    auto* k = new QHBoxLayout;
    k->addWidget(edKwota, 1);
    k->addWidget(new QLabel(QStringLiteral("[ PLN ]"), this));
    f->addRow(QStringLiteral("Kwota :"), k);
    f->addRow(QString(), cbxTransakcja);
    l->addLayout(f);
    przyciskiDialogu(this, l, btnOK, btnAnuluj);
}

void TfrmEdPozycjaVATUEAB::Ustaw(const TWierszUE& W)
{
    edKodKraju->setText(W.Kraj);
    edNrVat->setText(W.Nip);
    // Formatted directly and not through kwotaTekst(), so a zero amount appears as "0.00" and not
    // as an empty edit.
    edKwota->setText(QString::number(W.Kwota, 'f', 2));
    cbxTransakcja->setChecked(W.Trojstronna);
}

TWierszUE TfrmEdPozycjaVATUEAB::Wiersz() const
{
    // The order must follow the fields of TWierszUE. isVisibleTo() is used because isVisible()
    // would also be false while the dialog itself is hidden; this way just a box hidden for the
    // services part makes the mark false.
    return {edKodKraju->text().trimmed(), edNrVat->text().trimmed(), kwotaZTekstu(edKwota->text()),
            cbxTransakcja->isVisibleTo(this) && cbxTransakcja->isChecked()};
}

TfrmEdPozycjaVATUEK::TfrmEdPozycjaVATUEK(int Czesc, bool Edycja, QWidget* parent)
    : widgets::Form(parent), czesc_(Czesc)
{
    setObjectName(QStringLiteral("frmEdPozycjaVATUEK"));
    setWindowTitle(Edycja ? QStringLiteral("Edycja pozycji") : QStringLiteral("Dodawanie pozycji"));
    auto* l = new QVBoxLayout(this);
    // Builds one half of the dialog and returns its controls through the references. P goes into
    // the object names: "B" gives edBKodKraju and cbxBTransakcja, "J" gives edJKodKraju and
    // cbxJTransakcja, so the two halves can be told apart when a finding names a field.
    auto grupa = [this, Czesc, l](const QString& Tytul, const QString& P, QLineEdit*& Kod, QLineEdit*& Nr,
                                  QLineEdit*& Kwota, QCheckBox*& Trojstronna) {
        auto* g = new QGroupBox(Tytul, this);
        auto* f = new QFormLayout(g);
        Kod = linia(g, QStringLiteral("ed%1KodKraju").arg(P), 2);
        Nr = linia(g, QStringLiteral("ed%1NrVat").arg(P));
        Kwota = linia(g, QStringLiteral("ed%1Kwota").arg(P));
        Kwota->setAlignment(Qt::AlignRight);
        Trojstronna = new QCheckBox(QStringLiteral("Transakcja trójstronna"), g);
        Trojstronna->setObjectName(QStringLiteral("cbx%1Transakcja").arg(P));
        Trojstronna->setVisible(Czesc != 2);
        f->addRow(QStringLiteral("Kod kraju :"), Kod);
        f->addRow(QStringLiteral("Nr VAT:"), Nr);
        auto* k = new QHBoxLayout;
        k->addWidget(Kwota, 1);
        k->addWidget(new QLabel(QStringLiteral("[ PLN ]"), g));
        f->addRow(QStringLiteral("Kwota :"), k);
        f->addRow(QString(), Trojstronna);
        l->addWidget(g);
    };
    grupa(QStringLiteral("Było:"), QStringLiteral("B"), edBKodKraju, edBNrVat, edBKwota, cbxBTransakcja);
    grupa(QStringLiteral("Jest:"), QStringLiteral("J"), edJKodKraju, edJNrVat, edJKwota, cbxJTransakcja);
    przyciskiDialogu(this, l, btnOK, btnAnuluj);
}

void TfrmEdPozycjaVATUEK::Ustaw(const TWierszVatUEKStary& W)
{
    edBKodKraju->setText(W.B.Kraj);
    edBNrVat->setText(W.B.Nip);
    edBKwota->setText(QString::number(W.B.Kwota, 'f', 2));
    cbxBTransakcja->setChecked(W.B.Trojstronna);
    edJKodKraju->setText(W.J.Kraj);
    edJNrVat->setText(W.J.Nip);
    edJKwota->setText(QString::number(W.J.Kwota, 'f', 2));
    cbxJTransakcja->setChecked(W.J.Trojstronna);
}

// Collects both halves into a new row. The kind is the part index plus one, so part 2 gives 3. The
// id is not filled in here; acnEdycja() passes it to Zmien() separately.
TWierszVatUEKStary TfrmEdPozycjaVATUEK::Wiersz() const
{
    TWierszVatUEKStary w;
    w.Rodzaj = czesc_ + 1;
    // The triangular mark is taken just for goods; for services it is false whatever the hidden
    // box holds.
    w.B = {edBKodKraju->text().trimmed(), edBNrVat->text().trimmed(), kwotaZTekstu(edBKwota->text()),
           czesc_ != 2 && cbxBTransakcja->isChecked()};
    w.J = {edJKodKraju->text().trimmed(), edJNrVat->text().trimmed(), kwotaZTekstu(edJKwota->text()),
           czesc_ != 2 && cbxJTransakcja->isChecked()};
    return w;
}

// ---- the entry routines --------------------------------------------------------------------------

namespace {

// Shows the window of one version and returns true when it closed with mrOk, which
// formCloseQuery() lets stand after a successful save. An unknown version or a refused opening
// gives false without showing the window.
bool pokazUE(int Wersja, int Rok, int Kwartal, int Tryb, int Miesiac)
{
    const TEdycjaVatUEStara* e = EdycjaVatUEStara(Wersja);
    if (!e) return false;
    TfrmPreViewVAT_UE form(*e);
    // Otworz() takes the month before the mode, while this function takes the mode before the
    // month. Both are int, so swapping them would compile and open the wrong period or mode.
    if (!form.Otworz(Rok, Kwartal, Miesiac, Tryb)) return false;
    return form.showModal() == mrOk;
}

// The same course for corrections, with the same difference in the order of mode and month.
bool pokazUEK(int Wersja, int Rok, int Kwartal, int Tryb, int Miesiac)
{
    const TEdycjaVatUEKStara* e = EdycjaVatUEKStara(Wersja);
    if (!e) return false;
    TfrmPreViewVAT_UEK form(*e);
    if (!form.Otworz(Rok, Kwartal, Miesiac, Tryb)) return false;
    return form.showModal() == mrOk;
}

} // namespace

bool ShowDeklaracjaVATUE_V1(int Rok, int Kwartal, int Tryb)
{
    // Version 1 has no month parameter; month 0 stands for a quarterly declaration.
    return pokazUE(1, Rok, Kwartal, Tryb, 0);
}

bool ShowDeklaracjaVATUE_V2(int Rok, int Kwartal, int Tryb, int Miesiac)
{
    return pokazUE(2, Rok, Kwartal, Tryb, Miesiac);
}

bool ShowDeklaracjaVATUE_V3(int Rok, int Kwartal, int Tryb, int Miesiac)
{
    return pokazUE(3, Rok, Kwartal, Tryb, Miesiac);
}

bool ShowKorektaVATUEK_V1(int Rok, int Kwartal, int Tryb)
{
    return pokazUEK(1, Rok, Kwartal, Tryb, 0);
}

bool ShowKorektaVATUEK_V2(int Rok, int Kwartal, int Tryb, int Miesiac)
{
    return pokazUEK(2, Rok, Kwartal, Tryb, Miesiac);
}

bool ShowKorektaVATUEK_V3(int Rok, int Kwartal, int Tryb, int Miesiac)
{
    return pokazUEK(3, Rok, Kwartal, Tryb, Miesiac);
}

// Assigns the openers that the two lists keep in their FormularzStary() slots, replacing what they
// held. The lists pass a period, and the version of the form is derived from it here.
void registerVatUEStareOkna()
{
    TfrmBrDeklaracjeVATUE::FormularzStary() = [](int Rok, int Kwartal, int Miesiac, bool Nowa) {
        // When the caller gives no quarter it is derived from the month with integer division:
        // month 8 gives 7 / 3 + 1 = 3, month 12 gives 11 / 3 + 1 = 4. The quarter is needed both
        // to pick the version and to open the period.
        const int kw = Kwartal > 0 ? Kwartal : (Miesiac - 1) / 3 + 1;
        // Nowa becomes Tryb 1, which otworzRun() takes as a request for a new declaration; 0 opens
        // the stored one.
        return pokazUE(WersjaVatUE(Rok, kw, Miesiac), Rok, kw, Nowa ? 1 : 0, Miesiac);
    };
    TfrmBrDeklaracjeVATUEK::FormularzStary() = [](int Rok, int Kwartal, int Miesiac, bool Nowa) {
        const int kw = Kwartal > 0 ? Kwartal : (Miesiac - 1) / 3 + 1;
        // The correction's version comes from the same WersjaVatUE() as the declaration's, so for
        // one period both forms have the same version number.
        return pokazUEK(WersjaVatUE(Rok, kw, Miesiac), Rok, kw, Nowa ? 1 : 0, Miesiac);
    };
}
