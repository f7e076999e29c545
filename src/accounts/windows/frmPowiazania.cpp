// The links window; see frmPowiazania.h.
#include "accounts/windows/frmPowiazania.h"

#include "accounts/DMKonta.h"
#include "accounts/InneKartoteki.h"
#include "accounts/windows/edBank.h"
#include "accounts/windows/edInneKartoteki.h"
#include "accounts/windows/edKontrah.h"
#include "accounts/windows/edPracownik.h"
#include "accounts/windows/edSrodkiTrwale.h"
#include "accounts/windows/edUdzialowiec.h"
#include "accounts/windows/edUrzad.h"
#include "app/DMGServer.h"
#include "app/DMServer.h"
#include "app/GlobalRoutines.h"
#include "app/Rights.h"
#include "app/ZoUser.h"
#include "app/windows/ButtonGlyphs.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/FieldDataLink.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"
#include "ui/DialogKeys.h"
#include "ui/GridSearch.h"
#include "ui/ProgressBox.h"
#include "ui/WindowHelpers.h"
#include "ui/ZoChoiceDialog.h"
#include "ui/dlSzukaj.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kChoiceCaption = QStringLiteral("Zapis postępu prac");
// Columns below this index take their text from kontoField; this last one shows LinkText.
// SortKonta uses it as its upper bound, so the link column cannot be sorted by.
constexpr int kLinkColumn = 7;

// Builds the read-only look both grids share: whole rows are selected, one at a time. Column
// headers are clickable because a click on one sorts the grid.
QTableWidget* grid(QWidget* parent, const char* name)
{
    auto* g = new QTableWidget(parent);
    g->setObjectName(QLatin1String(name));
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setVisible(false);
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
    g->horizontalHeader()->setSectionsClickable(true);
    return g;
}

// The column the grid is ordered by is drawn in red.
void markOrderColumn(QTableWidget* g, int column)
{
    for (int r = 0; r < g->rowCount(); ++r) {
        // A cell has no item when its entry brought fewer fields than the grid has headers, hence
        // the null check.
        if (QTableWidgetItem* item = g->item(r, column)) item->setForeground(Qt::red);
    }
}

QLabel* title(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// The first row from From on whose text in Column begins with Text, letter case
// ignored; -1 when none.
int znajdzWiersz(const QTableWidget& grid, int column, const QString& text, int from)
{
    // A negative start is raised to row 0, and a start past the last row skips the loop and gives
    // -1.
    for (int row = std::max(from, 0); row < grid.rowCount(); ++row) {
        const QTableWidgetItem* item = grid.item(row, column);
        if (item && item->text().startsWith(text, Qt::CaseInsensitive)) return row;
    }
    return -1;
}

QToolButton* searchButton(QWidget* parent, const char* name, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    button->setFixedSize(24, 24);
    button->setIcon(QIcon(SearchGlyph()));
    button->setToolTip(hint);
    return button;
}

// A panel's title with its search button at the right.
QHBoxLayout* titleRow(QLabel* label, QToolButton* button)
{
    auto* row = new QHBoxLayout;
    row->addWidget(label, 1);
    row->addWidget(button);
    return row;
}

// The pick of the choice dialog: 1 or 2, 0 when cancelled.
int choose(const QString& text, const QString& first, const QString& second)
{
    TZoChoiceDialog choice;
    choice.setCaption(kChoiceCaption);
    choice.setText(text.split(QStringLiteral("\r\n")));
    choice.setStrings({first, second});
    choice.setValues({QStringLiteral("1"), QStringLiteral("2")});
    QVariant value;
    // Closing the dialog without a pick gives 0, which callers treat as "stay in the window".
    if (choice.Execute(value) != mrOk) return 0;
    return value.toInt();
}

// Both fillKonta and SortKonta read the cells through this function, so the sort compares exactly
// the text that is shown. An unknown column gives an empty string.
QString kontoField(const TPowiazanieKonto& k, int column)
{
    switch (column) {
    case 0:
        return k.Numer;
    case 1:
        return k.Nazwa;
    case 2:
        return k.Waluta;
    case 3:
        return k.Rodzaj;
    case 4:
        return k.Typ;
    case 5:
        return k.Zablokowane;
    case 6:
        return k.Vat;
    default:
        return {};
    }
}

// A new entry in the dictionary editor Editor over its list table; the new
// entry's ID, 0 when none was stored. The ID is read as the editor closes: the
// list table may be closed.
template <class Editor> int nowaWEdytorze(db::Dataset& list)
{
    QPointer<Editor> editor = new Editor;
    int id = 0;
    // The editor's own close handler is copied into saving before it is replaced, and it still
    // runs first. The ID is read only when that handler allowed the close and the result is mrOk.
    // The handler must already be set, as it is called unchecked, and id is held by reference, so
    // the wrapper may run only while this function is active.
    editor->onCloseQuery = [editor, &id, saving = editor->onCloseQuery] {
        const bool closed = saving();
        if (closed && editor->modalResult() == mrOk)
            id = editor->tblEdit.fieldByName(QStringLiteral("ID")).asInt();
        return closed;
    };
    if (ShowEditForm(editor, {&list}, {&editor->tblEdit}, 1, false) != mrOk) return 0;
    return id;
}

// The editor of a new entry of the kind's dictionary; the new entry's ID, 0 when
// none was stored. User dictionaries file the item under InnaKartId.
std::function<int()> nowaPozycja(int kind, int innaKartId)
{
    // Without the data modules the result is an empty function. Setup then disables the New
    // button, and Nowy returns before doing anything.
    if (!DM || !DMG || !DMKonta) return {};
    switch (kind) {
    case 1:
        return [] { return nowaWEdytorze<TfrmEditKontrah>(DMKonta->tblFirmRokKontrah); };
    case 2:
        return [] {
            auto* editor = new TfrmEditPracownik;
            // Turns null if the editor is destroyed while EditRecord runs; the result is then 0,
            // as for an entry that was not stored.
            QPointer<TfrmEditPracownik> alive = editor;
            // The editor is released only once control is back in an event loop.
            if (!editor->EditRecord(QVariant(-1), 1, nullptr, false) || !alive) return 0;
            return alive->CurrentId;
        };
    case 3:
        return [] { return nowaWEdytorze<TfrmEditUdzialowiec>(DMG->tblGlobalUdzialowiec); };
    case 4:
        return [] { return nowaWEdytorze<TfrmEditSrodkiTrwale>(DMKonta->tblFirmRokSrodkiTrwale); };
    case 5:
        return [] { return nowaWEdytorze<TfrmEditUrzad>(DMKonta->tblFirmRokUrzad); };
    case 6:
        return [] { return nowaWEdytorze<TfrmEditBank>(DMKonta->tblFirmRokBank); };
    case 7:
        return [innaKartId] {
            // The global is set when the function is run, not when it is made, so Setup can ask
            // whether an editor exists without changing it. It is set before the editor is
            // constructed.
            CurrentInneKartId = innaKartId;
            return nowaWEdytorze<TfrmEditInneKartotekiPoz>(DMKonta->tblFirmRokInneKartPoz);
        };
    default:
        return {};
    }
}

} // namespace

TfrmPowiazania::TfrmPowiazania(QWidget* parent) : widgets::Form(parent)
{
    setObjectName(QStringLiteral("frmPowiazania"));
    setWindowTitle(QStringLiteral("Powiązanie kont z kartoteką"));
    setKeyPreview(true);
    resize(760, 600);

    dbgKonta = grid(this, "dbgKonta");
    dbgKonta->setColumnCount(8);
    dbgKonta->setHorizontalHeaderLabels(
        {QStringLiteral("NUMER"), QStringLiteral("NAZWA"), QStringLiteral("WAL"), QStringLiteral("R"),
         QStringLiteral("T"), QStringLiteral("B"), QStringLiteral("V"), QStringLiteral("POWIĄZANIE")});
    dbgKonta->horizontalHeader()->setStretchLastSection(true);
    for (const auto& [column, width] :
         {std::pair{0, 110}, {1, 220}, {2, 40}, {3, 25}, {4, 25}, {5, 25}, {6, 25}})
        dbgKonta->setColumnWidth(column, width);
    dbgPozycje = grid(this, "dbgPozycje");
    dbgPozycje->horizontalHeader()->setStretchLastSection(true);
    sbnSzukajKonta =
        searchButton(this, "sbnSzukajKonta", QStringLiteral("Szukanie w kolumnie tabeli (Ctrl+S)"));
    sbnSzukajPozycje =
        searchButton(this, "sbnSzukajPozycje", QStringLiteral("Szukanie w kolumnie tabeli (Shift+Ctrl+S)"));
    cbxUkryj = new QCheckBox(QStringLiteral("Ukryj konta, dla których wskazano już powiązania"), this);
    cbxUkryj->setObjectName(QStringLiteral("cbxUkryj"));

    btnPrzypisz = addButton(QStringLiteral("&Przypisz"), QStringLiteral("btnPrzypisz"));
    btnNastepne = addButton(QStringLiteral("&Następne"), QStringLiteral("btnNastepne"));
    btnNowy = addButton(QStringLiteral("&Nowy"), QStringLiteral("btnNowy"));
    btnZatwierdz = addButton(QStringLiteral("&Zatwierdź"), QStringLiteral("btnZatwierdz"));
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    SetButtonGlyphs({btnZatwierdz, btnAnuluj}, {bgOK, bgCancel});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(titleRow(title(this, QStringLiteral("DANE KONTA")), sbnSzukajKonta));
    layout->addWidget(dbgKonta, 1);
    layout->addWidget(cbxUkryj);
    layout->addLayout(titleRow(title(this, QStringLiteral("DANE KARTOTEKI")), sbnSzukajPozycje));
    layout->addWidget(dbgPozycje, 1);
    layout->addLayout(buttonRow({btnPrzypisz, btnNastepne, btnNowy, btnZatwierdz, btnAnuluj}));

    connect(btnPrzypisz, &QPushButton::clicked, this, [this] { Przypisz(); });
    connect(btnNastepne, &QPushButton::clicked, this, [this] { Nastepne(); });
    connect(btnNowy, &QPushButton::clicked, this, [this] { Nowy(); });
    connect(btnZatwierdz, &QPushButton::clicked, this, [this] { Zatwierdz(); });
    connect(btnAnuluj, &QPushButton::clicked, this, [this] { setModalResult(mrCancel); });
    connect(sbnSzukajKonta, &QToolButton::clicked, this, [this] { Szukaj(dbgKonta); });
    connect(sbnSzukajPozycje, &QToolButton::clicked, this, [this] { Szukaj(dbgPozycje); });
    connect(cbxUkryj, &QCheckBox::toggled, this, [this] { fillKonta(); });
    // The signal also comes when only the column changes. Matching just on a new row keeps an
    // entry picked by hand from being replaced when the user moves sideways in the same account.
    connect(dbgKonta, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row != previous) match();
    });
    connect(dbgKonta->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { SortKonta(column); });
    connect(dbgPozycje->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { SortPozycje(column); });

    onKeyDown = [this](int& key, Qt::KeyboardModifiers shift) {
        // Ctrl+S searches the accounts and Shift+Ctrl+S the dictionary entries. A key with Alt
        // held is not taken, so AltGr+S, which Windows reports as Ctrl+Alt+S, does not open the
        // search.
        if (key == Qt::Key_S && (shift & Qt::ControlModifier) && !(shift & Qt::AltModifier)) {
            // The key is passed by reference, and zero marks it as handled.
            key = 0;
            Szukaj(shift & Qt::ShiftModifier ? dbgPozycje : dbgKonta);
            return;
        }
        QPointer<QWidget> none;
        HandleDialogKeys(this, key, shift, none);
    };
    onCloseQuery = [this] { return askOnClose(); };
}

// Must run before the window is shown. The members are stored before the grids are filled, because
// fillPozycje reads the kind and the number width, and fillKonta looks the linked entries up in
// pozycje_.
void TfrmPowiazania::Setup(int IdParent, int Kind, QList<TPowiazanieKonto> Konta,
                           QList<TPozycjaKartoteki> Pozycje, int NumerWidth, bool NipRule, int InnaKartId)
{
    IdParent_ = IdParent;
    Kind_ = Kind;
    innaKartId_ = InnaKartId;
    konta_ = std::move(Konta);
    pozycje_ = std::move(Pozycje);
    numerWidth_ = NumerWidth;
    // The tax-number rule applies to kind 1 only, whatever the caller passes.
    nipRule_ = NipRule && Kind == 1;
    setWindowTitle(QStringLiteral("Powiązanie kont z kartoteką - ") + PowiazanieCaption(Kind));
    // Only tests whether the kind has an editor; none is opened here.
    btnNowy->setEnabled(bool(nowaPozycja(Kind, InnaKartId)));
    // The entries go in first: fillKonta ends with match(), which selects a row in the entries
    // grid.
    fillPozycje();
    fillKonta();
}

// Pads with zeros on the left up to the set width: with width 4, 37 becomes "0037", while 12345
// stays whole. A width of 0 gives the plain number.
QString TfrmPowiazania::numer(qint64 value) const
{
    return numerWidth_ > 0 ? QStringLiteral("%1").arg(value, numerWidth_, 10, QLatin1Char('0'))
                           : QString::number(value);
}

QString TfrmPowiazania::LinkText(const TPowiazanieKonto& konto) const
{
    // An ID of 0 means the account has no link; Zatwierdz and the hide box rely on the same value.
    if (konto.IdKartPoz == 0) return QStringLiteral("[brak]");
    for (const TPozycjaKartoteki& p : pozycje_) {
        if (p.Id != konto.IdKartPoz) continue;
        // With width 4, entry number 37 and fields A and B, the text is "[0037], A, B".
        QString text = QLatin1Char('[') + numer(p.Numer) + QLatin1Char(']');
        for (const QString& f : p.Pola)
            text += QStringLiteral(", ") + f;
        return text;
    }
    // A linked entry that is not in the loaded list is shown by its bare ID, without padding.
    return QStringLiteral("[%1]").arg(konto.IdKartPoz);
}

void TfrmPowiazania::fillPozycje()
{
    static const QHash<int, QStringList> kHeaders = {
        {1, {QStringLiteral("NAZWASKROCONA")}},
        {2, {QStringLiteral("NAZWISKO"), QStringLiteral("IMIEPIERWSZE"), QStringLiteral("IMIEDRUGIE")}},
        {3, {QStringLiteral("NAZWISKO"), QStringLiteral("IMIEPIERWSZE"), QStringLiteral("IMIEDRUGIE")}},
        {4, {QStringLiteral("OKRESLENIE")}},
        {5, {QStringLiteral("NAZWA"), QStringLiteral("ODDZIAL")}},
        {6, {QStringLiteral("NRRACHUNKU")}},
        {7, {QStringLiteral("NAZWAPOZYCJI")}},
    };
    // The number column comes first, so field i of an entry lands in column i + 1. SortPozycje
    // undoes this shift with column - 1.
    const QStringList headers = QStringList{QStringLiteral("NUMER")} + kHeaders.value(Kind_);
    const QSignalBlocker quiet(dbgPozycje);
    dbgPozycje->clear();
    dbgPozycje->setColumnCount(int(headers.size()));
    dbgPozycje->setHorizontalHeaderLabels(headers);
    dbgPozycje->setRowCount(int(pozycje_.size()));
    for (int r = 0; r < pozycje_.size(); ++r) {
        const TPozycjaKartoteki& p = pozycje_.at(r);
        dbgPozycje->setItem(r, 0, new QTableWidgetItem(numer(p.Numer)));
        // Fields beyond the headers are left out, and missing ones leave their cells without an
        // item. For kind 2 there are four headers, so at most three fields are shown.
        for (int c = 0; c < p.Pola.size() && c + 1 < headers.size(); ++c)
            dbgPozycje->setItem(r, c + 1, new QTableWidgetItem(p.Pola.at(c)));
    }
    markOrderColumn(dbgPozycje, pozycjeOrder_);
    // Selects the first entry only when no row is current; callers that want another entry select
    // it after this method returns.
    if (!pozycje_.isEmpty() && dbgPozycje->currentRow() < 0) dbgPozycje->setCurrentCell(0, 0);
    // With an empty dictionary there is nothing to assign.
    btnPrzypisz->setEnabled(!pozycje_.isEmpty());
}

// Rebuilds the accounts grid and rows_, which maps a grid row to an index in konta_. With three
// accounts, the second linked and the hide box ticked, rows_ is {0, 2}, so grid row 1 shows
// account 2.
void TfrmPowiazania::fillKonta()
{
    // Must be read before rows_ is cleared, because CurrentKonto translates the grid row through
    // rows_.
    const int current = CurrentKonto();
    // Keeps the row-change handler from running match() while the rows are half filled; match() is
    // called once at the end instead.
    const QSignalBlocker quiet(dbgKonta);
    rows_.clear();
    for (int i = 0; i < konta_.size(); ++i) {
        if (!cbxUkryj->isChecked() || konta_.at(i).IdKartPoz == 0) rows_ << i;
    }
    dbgKonta->setRowCount(int(rows_.size()));
    // The first row becomes current unless the account that was current before is still visible.
    int currentRow = rows_.isEmpty() ? -1 : 0;
    for (int r = 0; r < rows_.size(); ++r) {
        const TPowiazanieKonto& k = konta_.at(rows_.at(r));
        for (int c = 0; c < kLinkColumn; ++c)
            dbgKonta->setItem(r, c, new QTableWidgetItem(kontoField(k, c)));
        dbgKonta->setItem(r, kLinkColumn, new QTableWidgetItem(LinkText(k)));
        if (rows_.at(r) == current) currentRow = r;
    }
    markOrderColumn(dbgKonta, kontaOrder_);
    if (currentRow >= 0) dbgKonta->setCurrentCell(currentRow, 0);
    match();
}

// Gives an index into konta_, not a grid row; the two differ when linked accounts are hidden. The
// result is -1 when no row is current.
int TfrmPowiazania::CurrentKonto() const
{
    const int row = dbgKonta->currentRow();
    return row >= 0 && row < rows_.size() ? rows_.at(row) : -1;
}

// The entries grid hides nothing and follows the order of pozycje_, so here the row is the index
// itself.
int TfrmPowiazania::CurrentPozycja() const
{
    const int row = dbgPozycje->currentRow();
    return row >= 0 && row < pozycje_.size() ? row : -1;
}

// Takes an index into konta_. An account that is hidden has no row, and the selection then stays
// where it is.
void TfrmPowiazania::SelectKonto(int index)
{
    const int row = int(rows_.indexOf(index));
    if (row >= 0) dbgKonta->setCurrentCell(row, 0);
}

// Moves the entries grid to the entry that best fits the current account's name. It only proposes:
// the link is made by Przypisz. Without a fitting entry the selection stays, and while matching_
// is off, during the closing questions, nothing moves.
void TfrmPowiazania::match()
{
    const int k = CurrentKonto();
    if (!matching_ || k < 0) return;
    const int best = NajlepszaPozycja(pozycje_, konta_.at(k).Nazwa);
    if (best >= 0) dbgPozycje->setCurrentCell(best, 0);
}

// Links the current account to the current entry, in memory only; the database is written by
// Zatwierdz or saveProgress. Gives false when either grid has no current row or the tax-number
// rule refuses the pair, and the account then keeps its former link.
bool TfrmPowiazania::Przypisz()
{
    const int k = CurrentKonto();
    const int p = CurrentPozycja();
    if (k < 0 || p < 0) return false;
    if (nipRule_ && !NipZgodnyZKontem(pozycje_.at(p).Nip, konta_.at(k).Numer)) {
        ShowInformation(kNipNiezgodny);
        return false;
    }
    konta_[k].IdKartPoz = pozycje_.at(p).Id;
    // Read before fillKonta, which rebuilds the rows and moves the selection.
    const int row = dbgKonta->currentRow();
    if (cbxUkryj->isChecked()) {
        // The assigned row goes; the one after it takes its place.
        fillKonta();
        if (!rows_.isEmpty()) {
            const QSignalBlocker quiet(dbgKonta);
            // The account that followed has moved up into the same row number. If the last row was
            // assigned, say row 2 of rows 0 to 2, two rows remain and min(2, 1) selects row 1.
            dbgKonta->setCurrentCell(std::min(row, int(rows_.size()) - 1), 0);
        }
        // The match made inside fillKonta was for the row it had selected, so it is repeated for
        // the row that is current now.
        match();
    } else {
        // No account is hidden here, so changing the one cell is enough and the grid need not be
        // refilled.
        dbgKonta->item(row, kLinkColumn)->setText(LinkText(konta_.at(k)));
        Nastepne();
    }
    return true;
}

void TfrmPowiazania::Nowy()
{
    const auto open = nowaPozycja(Kind_, innaKartId_);
    if (!open || !DM || !DMG || !ZoUser || !ZoUser->HasRight(Right::AddDictionaryEntry, true)) return;
    int id = 0;
    try {
        id = open();
        // Nothing was stored, so the loaded list and the selection stay as they are.
        if (id == 0) return;
        // The whole list is read again. Accounts keep their links because they hold entry IDs, not
        // positions in this list. If the read throws, the old list remains.
        pozycje_ = PozycjeKartoteki(DM->dbFirmRok, DMG->dbGlobal, Kind_, innaKartId_);
    } catch (const std::exception& error) {
        widgets::reportDataError(error);
        return;
    }
    fillPozycje();
    for (int i = 0; i < pozycje_.size(); ++i) {
        if (pozycje_.at(i).Id == id) dbgPozycje->setCurrentCell(i, 0);
    }
}

void TfrmPowiazania::Szukaj(QTableWidget* grid)
{
    if (grid->rowCount() == 0) return;
    // Without a current column the search uses the first one.
    const int column = std::max(grid->currentColumn(), 0);
    widgets::Form dialog(this);
    dialog.setObjectName(QStringLiteral("frmSzukaj"));
    const QTableWidgetItem* header = grid->horizontalHeaderItem(column);
    dialog.setWindowTitle(QStringLiteral("Znajdź po \"%1\".").arg(header ? header->text() : QString()));
    auto* edit = new QLineEdit(&dialog);
    edit->setObjectName(QStringLiteral("edtSzukaj"));
    QPushButton* znajdz = dialog.addButton(QStringLiteral("&Znajdź"), QStringLiteral("btnOK"));
    QPushButton* nastepny = dialog.addButton(QStringLiteral("&Następny"), QStringLiteral("btnFindNext"));
    QPushButton* zamknij = dialog.addButton(QStringLiteral("Z&amknij"), QStringLiteral("btnAnuluj"));
    dialog.setDefaultButton(znajdz);
    dialog.setCancelButton(zamknij);
    dialog.setButtonModalResult(zamknij, mrCancel);
    auto* text = new QHBoxLayout;
    text->addWidget(new QLabel(QStringLiteral("Znajdź:"), &dialog));
    text->addWidget(edit, 1);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(text);
    layout->addLayout(widgets::Form::buttonRow({znajdz, nastepny, zamknij}));

    auto go = [grid, column](int row) {
        // Signals are not blocked here, so when a find in the accounts grid moves to another row,
        // the entries grid follows through match().
        if (row >= 0) grid->setCurrentCell(row, column);
        return row >= 0;
    };
    // Runs on each change of the text as well as on the Find button, starting at row 0 each time,
    // so a longer text narrows the search from the top. An empty text leaves the selection alone.
    auto fromFirst = [edit, grid, column, go] {
        if (!edit->text().isEmpty()) go(znajdzWiersz(*grid, column, edit->text(), 0));
    };
    auto next = [edit, grid, column, go, fromFirst] {
        if (edit->text().isEmpty()) return;
        // Starts below the current row, so with row 4 current the search begins at row 5 and the
        // same hit is not found again. Only when nothing follows is the user asked about starting
        // over.
        if (go(znajdzWiersz(*grid, column, edit->text(), grid->currentRow() + 1))) return;
        if (AskYesNo(QStringLiteral("Czy szukać od początku zbioru?")) == mrYes) fromFirst();
    };
    connect(edit, &QLineEdit::textChanged, &dialog, fromFirst);
    connect(znajdz, &QPushButton::clicked, &dialog, fromFirst);
    connect(nastepny, &QPushButton::clicked, &dialog, next);
    dialog.setKeyPreview(true);
    dialog.onKeyDown = [next](int& key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_F3) return;
        key = 0;
        next();
    };
    dialog.showModal();
}

// Stops at the last row and does not wrap around. The row change triggers match() through the
// grid's signal.
void TfrmPowiazania::Nastepne()
{
    const int row = dbgKonta->currentRow();
    if (row + 1 < dbgKonta->rowCount()) dbgKonta->setCurrentCell(row + 1, 0);
}

void TfrmPowiazania::SortKonta(int column)
{
    if (column < 0 || column >= kLinkColumn) return;
    const int current = CurrentKonto();
    // Indexes into konta_ lose their meaning once the list is sorted, so the current account is
    // remembered by its ID.
    const int currentId = current >= 0 ? konta_.at(current).Id : 0;
    // The sort is stable: ordering by name and then by currency leaves the names in order within
    // each currency. Values are compared as text, so "10" comes before "9".
    std::stable_sort(konta_.begin(), konta_.end(), [column](const auto& a, const auto& b) {
        return kontoField(a, column) < kontoField(b, column);
    });
    kontaOrder_ = column;
    const QSignalBlocker quiet(dbgKonta);
    // rows_ still describes the order before the sort. Without a current cell, fillKonta does not
    // take the old row for an account that has since moved elsewhere.
    dbgKonta->setCurrentCell(-1, -1);
    fillKonta();
    for (int i = 0; i < konta_.size(); ++i) {
        if (konta_.at(i).Id == currentId) SelectKonto(i);
    }
}

// Reorders the entries and selects the former entry again by its ID, since its row may have
// changed.
void TfrmPowiazania::SortPozycje(int column)
{
    const int current = CurrentPozycja();
    const int currentId = current >= 0 ? pozycje_.at(current).Id : 0;
    std::stable_sort(pozycje_.begin(), pozycje_.end(), [column](const auto& a, const auto& b) {
        // Numbers are compared as numbers, so 9 comes before 10, unlike in the other columns,
        // which are compared as text.
        if (column == 0) return a.Numer < b.Numer;
        // value() gives an empty string for a missing field, so entries without it sort first
        // instead of causing an out-of-range access.
        return a.Pola.value(column - 1) < b.Pola.value(column - 1);
    });
    pozycjeOrder_ = column;
    fillPozycje();
    for (int i = 0; i < pozycje_.size(); ++i) {
        if (pozycje_.at(i).Id == currentId) dbgPozycje->setCurrentCell(i, 0);
    }
    // The link texts do not change; the rows keep their assignments.
}

// Stores the unfinished assignments so that ShowPowiazania can offer them again. A database error
// is shown here and reported as false, on which both callers keep the window open.
bool TfrmPowiazania::saveProgress()
{
    if (!DM) return false;
    try {
        ZapiszPostepPowiazan(DM->dbFirmRok, IdParent_, Kind_, konta_);
    } catch (const db::Error& e) {
        ShowError(e.message());
        return false;
    }
    return true;
}

// Writes the links to the chart only when no account is left without one. Otherwise the choice is
// to keep the progress, to drop the changes, or to stay in the window.
void TfrmPowiazania::Zatwierdz()
{
    if (!DM) return;
    const bool all =
        std::all_of(konta_.begin(), konta_.end(), [](const auto& k) { return k.IdKartPoz != 0; });
    if (!all) {
        // Keeps match() from moving the entries grid while the question is open.
        matching_ = false;
        const int pick =
            choose(QStringLiteral(
                       "Niektóre konta nie zostały powiązane z kartoteką.\r\nNie można zapisać zmian w samym "
                       "planie kont.\r\nJednak wykonana praca może zostać zachowana w celu późniejszej "
                       "kontynuacji."),
                   QStringLiteral("Zachowaj postęp prac i zamknij okno."),
                   QStringLiteral("Anuluj wszelkie zmiany i zamknij okno."));
        matching_ = true;
        // A cancelled question or a failed save returns to the window with the assignments intact.
        // Pick 2 skips the save and goes on to close.
        if (pick == 0 || (pick == 1 && !saveProgress())) return;
        // Must be set before the window closes, otherwise askOnClose would ask a second time.
        done_ = true;
        // The chart was not changed, so the result is a cancel even when the progress was saved.
        setModalResult(mrCancel);
        return;
    }
    // If the box was ticked, its toggled signal refills the grid with the linked accounts too, so
    // after a failed write the user sees the full list.
    cbxUkryj->setChecked(false);
    TProgressBox box;
    box.Caption = QStringLiteral("Łączenie kont z kartoteką");
    box.Max = int(konta_.size());
    box.Show();
    try {
        // The callback names the account being handled and moves the bar one step; Max is the
        // number of accounts.
        ZapiszPowiazania(DM->dbFirmRok, IdParent_, Kind_, konta_, [&box](const QString& numer) {
            box.Info = QStringLiteral("Konto: ") + numer;
            box.StepIt();
        });
    } catch (const db::Error& e) {
        // The progress box is closed before the error is shown. done_ stays false, so the window
        // remains open with its assignments and a later close still asks.
        box.Close();
        ShowError(e.message());
        return;
    }
    box.Close();
    done_ = true;
    setModalResult(mrOk);
}

// Decides whether the window may close. It lets the close through at once when Zatwierdz has
// already settled the outcome; otherwise it asks what to do with the work.
bool TfrmPowiazania::askOnClose()
{
    if (done_) return true;
    matching_ = false;
    const int pick = choose(QStringLiteral("Czy anulować wprowadzone zmiany?\r\nWykonana praca może zostać "
                                           "zachowana w celu późniejszej kontynuacji."),
                            QStringLiteral("Anuluj wszystkie zmiany, lecz zachowaj postęp prac."),
                            QStringLiteral("Anuluj wszystkie zmiany oraz postęp kojarzenia kont."));
    // Pick 1 closes only if the progress was stored, pick 2 closes without storing it, and 0
    // stays. Matching is switched on again only when the window stays open.
    if (pick == 0 || (pick == 1 && !saveProgress())) {
        matching_ = true;
        return false;
    }
    done_ = true;
    return true;
}

// Loads the child accounts of the given account, lets the user pick a dictionary, restores stored
// progress and runs the links window modally. Each early return before the window leaves the chart
// unchanged.
void ShowPowiazania(int IdParent, const QString& NumerParent)
{
    if (!DM || !DMG) return;
    // The links write the chart: the chart editor's right.
    if (!ZoUser || !ZoUser->HasRight(Right::EditAccount, true)) return;
    QList<TPowiazanieKonto> konta;
    // The dictionary kind of the stored progress; 0 when there is none.
    int saved = 0;
    try {
        konta = KontaDoPowiazania(DM->dbFirmRok, IdParent, NumerParent);
        if (!konta.isEmpty()) saved = ZapamietanaKartoteka(DM->dbFirmRok, IdParent);
    } catch (const db::Error& e) {
        ShowError(e.message());
        return;
    }
    if (konta.isEmpty()) {
        ShowInformation(
            QStringLiteral("Wskazane konto nie posiada kont podrzędnych lub wszystkie konta są już "
                           "powiązane z kartoteką."));
        return;
    }
    // Passed by reference to the chooser, so the kind used last time is what it starts from.
    int kind = saved;
    int innaKartId = 0;
    const auto& chooseKind = services::accounts().chooseKartoteka;
    // The chooser is a service that may not be set. Kinds outside 1 to 7 have neither headers nor
    // an editor in this window.
    if (!chooseKind || !chooseKind(kind, innaKartId) || kind < 1 || kind > 7) return;

    QList<TPozycjaKartoteki> pozycje;
    QHash<int, int> kept;
    try {
        pozycje = PozycjeKartoteki(DM->dbFirmRok, DMG->dbGlobal, kind, innaKartId);
        // Stored entry IDs belong to one dictionary and mean nothing in another, so a change of
        // kind requires dropping the stored work first. Declining ends here and keeps it.
        if (saved != 0 && saved != kind) {
            if (AskYesNo(
                    QStringLiteral("Istnieje zapamiętana praca nad przypisywaniem kartotek do kont "
                                   "podrzędnych do wybranego.\r\nJednak poprzednio używano innej kartoteki, "
                                   "niż wskazano obecnie.\r\n\r\nCzy chcesz kontynuować i usunać "
                                   "zapamiętaną pracę?")) != mrYes)
                return;
            // Runs before the window opens, so cancelling the window later does not bring the
            // stored work back.
            UsunZapamietanaPrace(DM->dbFirmRok, IdParent);
        } else if (saved == kind) {
            kept = ZapamietanePrzypisania(DM->dbFirmRok, IdParent);
        }
    } catch (const db::Error& e) {
        ShowError(e.message());
        return;
    }

    // Only the length of this text is used, as the width of the entry numbers: four characters
    // give "0037" for 37, and an empty text gives no padding.
    QString mask;
    GetRokParam(kind == 7 ? QStringLiteral("DLUGINNEKART%1").arg(innaKartId)
                          : QStringLiteral("DLUGKART%1").arg(kind),
                mask);
    QString nipKontrah;
    GetFirmParam(QStringLiteral("NIP_KONTRAH"), nipKontrah);
    const bool nipRule = kind == 1 && nipKontrah == QLatin1String("T");

    // Kept work is restored where its entry still exists and still passes the tax-number rule.
    for (TPowiazanieKonto& k : konta) {
        // kept maps an account ID to an entry ID. An account without stored work gives 0 and is
        // skipped.
        const int entry = kept.value(k.Id, 0);
        if (entry == 0) continue;
        for (const TPozycjaKartoteki& p : pozycje) {
            if (p.Id == entry && (!nipRule || NipZgodnyZKontem(p.Nip, k.Numer))) k.IdKartPoz = entry;
        }
    }

    auto* form = new TfrmPowiazania;
    // Both lists are moved into the window and must not be used here afterwards.
    form->Setup(IdParent, kind, std::move(konta), std::move(pozycje), int(mask.size()), nipRule, innaKartId);
    form->showModal();
    delete form;
}
