// The marking window of the XML import; see brDokPrzegladXML.h.
#include "exchange/windows/brDokPrzegladXML.h"

#include "exchange/ImportXML.h"
#include "exchange/XmlWymiana.h"
#include "platform/db/Schema.h"
#include "platform/sys/Rounding.h"
#include "services/MessageBoxes.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// The rows of a memory table (all, or those listed) in chosen columns; with
// marks, the documents' marks by ID shown in the first column.
class TMemTableModel : public QAbstractTableModel
{
public:
    // Describes one shown column. Without lookup the field's own value is shown; with it the value
    // serves as a key into another table.
    struct Column
    {
        const char* field;
        QString caption;
        const TMemTable* lookup = nullptr; // the value is this table's row ID; NAZWA (or lookupField) shown
        const char* lookupField = "NAZWA";
    };

    // The table and the marks are kept by reference and pointer, so both must outlive the model.
    // Passing null for Marks leaves out the mark column.
    TMemTableModel(const TMemTable& Table, QList<Column> Columns, std::set<int>* Marks, QObject* parent)
        : QAbstractTableModel(parent), t_(Table), columns_(std::move(Columns)), marks_(Marks)
    {
    }

    // Replaces the list of table rows shown. The reset makes attached views drop their current
    // index and selection, so a caller that wants to keep the position must set it again.
    void setRows(const QList<int>& rows)
    {
        beginResetModel();
        rows_ = rows;
        endResetModel();
    }
    // Turns a position in the view into a row number of the table. Anything outside the list gives
    // -1, including the row of an invalid index.
    int rowAt(int index) const { return index >= 0 && index < rows_.size() ? rows_.at(index) : -1; }
    // Counted in columns_, without the mark column; -1 highlights nothing.
    int sortColumn = -1;

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A valid parent is a cell, and cells of a flat table have no children.
        return parent.isValid() ? 0 : int(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(columns_.size()) + (marks_ ? 1 : 0);
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
        if (marks_ && section == 0) return QString();
        // The mark column shifts the rest by one: with marks, section 3 is columns_[2]; without
        // them it is columns_[3].
        return columns_.at(section - (marks_ ? 1 : 0)).caption;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const int row = rowAt(index.row());
        if (row < 0) return {};
        if (marks_ && index.column() == 0) {
            // Marks are looked up by document ID and not by position, so they stay with their
            // documents when the order changes.
            if (role == Qt::CheckStateRole)
                return marks_->count(t_.Int(row, "ID")) ? Qt::Checked : Qt::Unchecked;
            return {};
        }
        const int c = index.column() - (marks_ ? 1 : 0);
        // Must come before the display-role test below, which returns for every other role.
        if (role == Qt::ForegroundRole && c == sortColumn) return QColor(Qt::red);
        if (role != Qt::DisplayRole) return {};
        const Column& col = columns_.at(c);
        if (col.lookup) {
            // A key with no match in the lookup table leaves the cell empty instead of showing the
            // raw number.
            const int r = col.lookup->Find("ID", t_.Value(row, col.field));
            return r < 0 ? QVariant() : col.lookup->Value(r, col.lookupField);
        }
        const int fc = t_.Col(col.field);
        // A column whose field the table does not have shows as empty cells.
        if (fc < 0) return {};
        const db::FieldDef& f = t_.Def->fields.at(fc);
        const QVariant& v = t_.Rows.at(row).at(fc);
        // Amounts get two decimals and a comma: 1234.5 becomes 1234,50. A null amount falls
        // through to the general formatting below rather than appearing as 0,00.
        if ((f.type == db::FieldType::Float || f.type == db::FieldType::Money) && !v.isNull())
            return QString::number(double(RoundToDecimals(2, v.toDouble())), 'f', 2).replace(u'.', u',');
        if (f.type == db::FieldType::DateTime || f.type == db::FieldType::Date) {
            // The definition is copied and its type changed to a plain date, so a date with time
            // is formatted as a day; the table's own definition stays untouched.
            db::FieldDef day = f;
            day.type = db::FieldType::Date;
            return XmlValueText(day, v);
        }
        return XmlValueText(f, v);
    }
    // Maps a view column back to its field name, with an empty result for the mark column. The
    // column must exist, since at() does not accept an index past the end.
    QString fieldOf(int column) const
    {
        const int c = column - (marks_ ? 1 : 0);
        return c < 0 ? QString() : QLatin1String(columns_.at(c).field);
    }

private:
    const TMemTable& t_;
    QList<Column> columns_;
    std::set<int>* marks_;
    QList<int> rows_;
};

namespace {

// Builds a read-only grid that selects whole single rows. setModel does not take ownership, so the
// model needs an owner of its own; here the window is the parent.
QTableView* grid(QWidget* parent, const char* name, QAbstractItemModel* model)
{
    auto* v = new QTableView(parent);
    v->setObjectName(QLatin1String(name));
    v->setModel(model);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->verticalHeader()->hide();
    return v;
}

QToolButton* tool(QWidget* parent, const char* name, const QString& text, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(hint);
    return b;
}

} // namespace

// The order matters: models first, then the grids that use them, then the signal connections, and
// last the first selection, which already relies on those connections.
TfrmBrowseDokPrzegladXML::TfrmBrowseDokPrzegladXML(TImportXML& Module, QWidget* parent)
    : widgets::Form(parent), m_(Module)
{
    setObjectName(QStringLiteral("frmBrowseDokPrzegladXML"));
    setWindowTitle(QStringLiteral("Dokumenty importowane z pliku XML - [ Przeglądanie ]"));
    resize(900, 560);
    using C = TMemTableModel::Column;
    // The one model given marks. It reads m_.Marked directly, so the ticks on screen and the set
    // the module holds are the same data.
    dok_ = new TMemTableModel(
        m_.memDok,
        {C{"SYMBOL", QStringLiteral("SYMBOL")}, C{"NUMER", QStringLiteral("NUMER")},
         C{"DATAKS", QStringLiteral("DATA KS.")}, C{"NUMERDOW", QStringLiteral("NUMER DOWODU")},
         C{"DATADOWODU", QStringLiteral("DATA DOWODU")}, C{"DATAOPERACJI", QStringLiteral("DATA OPERACJI")},
         C{"KODDEKR", QStringLiteral("DEKRETUJĄCY")}, C{"KODOPER", QStringLiteral("WPROWADZIŁ")},
         C{"ZAKS", QStringLiteral("ZAKSIĘGOWANE")}},
        &m_.Marked, this);
    dekrety_ = new TMemTableModel(
        m_.memDekrety,
        {C{"KONTOWN", QStringLiteral("KONTOWN")}, C{"KONTOMA", QStringLiteral("KONTOMA")},
         C{"KWOTA", QStringLiteral("KWOTA")}, C{"KWOTAWAL", QStringLiteral("KWOTA WALUTY")},
         C{"KODWAL", QStringLiteral("WALUTA")}, C{"OPIS", QStringLiteral("OPIS")}},
        nullptr, this);
    // IDRODZ holds a key, so the register's name is fetched from memRejestry.
    rejVat_ = new TMemTableModel(m_.memRejVAT,
                                 {C{"IDRODZ", QStringLiteral("NAZWA REJESTRU"), &m_.memRejestry},
                                  C{"TYP", QStringLiteral("TYP")}, C{"DATAVAT", QStringLiteral("DATA VAT")},
                                  C{"CZYKOR", QStringLiteral("CZY KOR")}},
                                 nullptr, this);
    // IDSTAWKI appears twice: the first column shows the rate's NAZWA, the second its WARTOSC from
    // the same row of memStawki.
    vatPoz_ = new TMemTableModel(m_.memVATPoz,
                                 {C{"IDSTAWKI", QStringLiteral("NAZWA:"), &m_.memStawki},
                                  C{"KWOTANETTO", QStringLiteral("NETTO:")},
                                  C{"IDSTAWKI", QStringLiteral("STAWKA (%):"), &m_.memStawki, "WARTOSC"},
                                  C{"KWOTAVAT", QStringLiteral("VAT:")}},
                                 nullptr, this);
    rozrach_ = new TMemTableModel(
        m_.memRozrach,
        {C{"ID", QStringLiteral("NUMER")}, C{"KONTO", QStringLiteral("NUMER KONTA")},
         C{"DATAPLATNOSCI", QStringLiteral("DATA PŁATNOŚCI")}, C{"OPIS", QStringLiteral("OPIS")}},
        nullptr, this);

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto* tools = new QHBoxLayout;
    tools->addWidget(new QLabel(QStringLiteral("DOKUMENTY"), left));
    sbnZaznacz = tool(left, "sbnZaznacz", QStringLiteral("Zaznacz"),
                      QStringLiteral("Zaznaczanie / odznaczanie bieżącej pozycji w tabeli (Spacja)"));
    sbnZaznaczAll = tool(left, "sbnZaznaczAll", QStringLiteral("+"), QStringLiteral("Zaznacz wszystko (+)"));
    sbnOdznaczAll = tool(left, "sbnOdznaczAll", QStringLiteral("-"), QStringLiteral("Odznacz wszystko (-)"));
    tools->addWidget(sbnZaznacz);
    tools->addWidget(sbnZaznaczAll);
    tools->addWidget(sbnOdznaczAll);
    tools->addStretch();
    leftLayout->addLayout(tools);
    dbgDokument = grid(left, "dbgDokument", dok_);
    leftLayout->addWidget(dbgDokument);

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(new QLabel(QStringLiteral("DEKRETY DOKUMENTU"), right));
    rightLayout->addWidget(new QLabel(QStringLiteral("DANE DOKUMENTU"), right));
    pcDane = new QTabWidget(right);
    pcDane->setObjectName(QStringLiteral("pcDane"));
    dbgDekrety = grid(pcDane, "dbgDekrety", dekrety_);
    pcDane->addTab(dbgDekrety, QStringLiteral("Dekrety"));
    auto* vatPage = new QWidget(pcDane);
    auto* vatLayout = new QVBoxLayout(vatPage);
    dbgRejVAT = grid(vatPage, "dbgRejVAT", rejVat_);
    dbgVATPoz = grid(vatPage, "dbgVATPoz", vatPoz_);
    vatLayout->addWidget(dbgRejVAT);
    vatLayout->addWidget(dbgVATPoz);
    pcDane->addTab(vatPage, QStringLiteral("Rejestracja VAT"));
    dbgRozrach = grid(pcDane, "dbgRozrach", rozrach_);
    pcDane->addTab(dbgRozrach, QStringLiteral("Rozrachunki"));
    rightLayout->addWidget(pcDane);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(left);
    splitter->addWidget(right);

    btnImportuj = addButton(QStringLiteral("&Importuj"), QStringLiteral("btnImportuj"));
    QFont bold = btnImportuj->font();
    bold.setBold(true);
    btnImportuj->setFont(bold);
    btnZamknij = addButton(QStringLiteral("&Zamknij"), QStringLiteral("btnZamknij"));
    btnZamknij->setToolTip(QStringLiteral("Zamknięcie okna"));
    setButtonModalResult(btnImportuj, mrOk);
    setButtonModalResult(btnZamknij, mrCancel);
    setCancelButton(btnZamknij);
    // With no documents loaded the import cannot be started from this button.
    btnImportuj->setEnabled(m_.memDok.Count() > 0);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttonRow({btnImportuj, btnZamknij}));

    // Must keep the same order as the columns of dok_, because the position found here becomes
    // sortColumn. DATAKS gives 2; a field not listed gives -1 and no column turns red.
    const QStringList fields = {
        QStringLiteral("SYMBOL"),   QStringLiteral("NUMER"),      QStringLiteral("DATAKS"),
        QStringLiteral("NUMERDOW"), QStringLiteral("DATADOWODU"), QStringLiteral("DATAOPERACJI"),
        QStringLiteral("KODDEKR"),  QStringLiteral("KODOPER"),    QStringLiteral("ZAKS")};
    dok_->sortColumn = int(fields.indexOf(m_.SortField));
    dok_->setRows(m_.DocumentOrder());

    QObject::connect(sbnZaznacz, &QToolButton::clicked, this, [this] { sbnZaznaczClick(); });
    QObject::connect(sbnZaznaczAll, &QToolButton::clicked, this, [this] { ZaznaczWszystko(true); });
    QObject::connect(sbnOdznaczAll, &QToolButton::clicked, this, [this] { ZaznaczWszystko(false); });
    QObject::connect(dbgDokument->horizontalHeader(), &QHeaderView::sectionClicked, this,
                     [this](int c) { SortBy(c); });
    // Connected after grid() has set the model, since setModel gives the view a new selection
    // model and a connection to the old one would be lost.
    QObject::connect(dbgDokument->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                     [this] { refreshDetails(); });
    // Column 1 is the first data column, as column 0 holds the marks. The call after it fills the
    // detail tables also when there is no document to select.
    if (dok_->rowCount() > 0) dbgDokument->setCurrentIndex(dok_->index(0, 1));
    refreshDetails();

    setKeyPreview(true);
    onKeyDown = [this](int& key, Qt::KeyboardModifiers) {
        // The shortcuts act only while the document grid has focus, so the same keys keep their
        // usual meaning in the detail tables and on the buttons.
        if (!dbgDokument->hasFocus()) return;
        if (key == Qt::Key_Space) {
            sbnZaznaczClick();
            key = 0;
        } else if (key == Qt::Key_Plus) {
            ZaznaczWszystko(true);
            key = 0;
        } else if (key == Qt::Key_Minus) {
            ZaznaczWszystko(false);
            key = 0;
        }
    };
    onCloseQuery = [this] {
        // Closing with Importuj is refused while nothing is marked; any other result closes the
        // window regardless of marks.
        if (modalResult() != mrOk || !m_.Marked.empty()) return true;
        ShowInformation(QStringLiteral("Przed rozpoczęciem importu trzeba zaznaczyć dokumenty."));
        return false;
    };
}

TfrmBrowseDokPrzegladXML::~TfrmBrowseDokPrzegladXML() = default;

int TfrmBrowseDokPrzegladXML::CurrentDokRow() const
{
    return dok_->rowAt(dbgDokument->currentIndex().row());
}

// Fills the detail tables from the current document. With no current document each gets an empty
// list, so nothing of the previous one stays on screen.
void TfrmBrowseDokPrzegladXML::refreshDetails()
{
    const int row = CurrentDokRow();
    dekrety_->setRows(row < 0 ? QList<int>() : m_.Dekrety(row));
    const QList<int> vat = row < 0 ? QList<int>() : m_.RejestryVat(row);
    rejVat_->setRows(vat);
    // The positions shown belong to the first register in the list; a document without registers
    // clears them.
    vatPoz_->setRows(vat.isEmpty() ? QList<int>() : m_.PozycjeVat(vat.first()));
    rozrach_->setRows(row < 0 ? QList<int>() : m_.Rozrachunki(row));
}

void TfrmBrowseDokPrzegladXML::sbnZaznaczClick()
{
    // A click that comes while the last one is handled is dropped.
    if (busy_) return;
    busy_ = true;
    const int row = CurrentDokRow();
    if (row >= 0) {
        const int id = m_.memDok.Int(row, "ID");
        // A toggle in one step: erase returns 1 when the ID was marked, which removes it, and 0
        // when it was not, in which case it is inserted.
        if (!m_.Marked.erase(id)) m_.Marked.insert(id);
        const int at = dbgDokument->currentIndex().row();
        // The set changes behind the model's back, so the view must be told to redraw the mark
        // cell.
        Q_EMIT dok_->dataChanged(dok_->index(at, 0), dok_->index(at, 0));
        // Moving on lets repeated presses of Space mark consecutive documents; on the last row the
        // selection stays. The move also refreshes the details through currentRowChanged.
        if (at + 1 < dok_->rowCount()) dbgDokument->setCurrentIndex(dok_->index(at + 1, 1));
    }
    busy_ = false;
}

void TfrmBrowseDokPrzegladXML::ZaznaczWszystko(bool Mark)
{
    // Shares the flag with sbnZaznaczClick: the question below may process events while open, and
    // a second request arriving then must not touch the marks.
    if (busy_) return;
    busy_ = true;
    if (AskYesNo(Mark ? QStringLiteral("Czy chcesz zaznaczyć wszystkie pozycje?")
                      : QStringLiteral("Czy chcesz odznaczyć wszystkie pozycje?")) == mrYes) {
        // Both answers start from an empty set, reached only after a yes. Unmarking is then
        // finished, and marking adds the ID of each loaded document.
        m_.Marked.clear();
        if (Mark)
            for (int i = 0; i < m_.memDok.Count(); ++i)
                m_.Marked.insert(m_.memDok.Int(i, "ID"));
        Q_EMIT dok_->dataChanged(dok_->index(0, 0), dok_->index(dok_->rowCount() - 1, 0));
    }
    busy_ = false;
}

void TfrmBrowseDokPrzegladXML::SortBy(int Column)
{
    const QString field = dok_->fieldOf(Column);
    // A click on the heading of the mark column does not sort.
    if (field.isEmpty()) return;
    // Taken before setRows, whose reset loses the current index. It is a table row number, not a
    // position, so it still names the same document in the new order.
    const int current = CurrentDokRow();
    m_.SortField = field;
    // Drops the mark column from the count: clicking view column 3 stores 2, which is DATAKS.
    dok_->sortColumn = Column - 1;
    const QList<int> order = m_.DocumentOrder();
    dok_->setRows(order);
    // If the new order is 4, 0, 2 and the current row was 0, the selection moves to position 1.
    const int at = int(order.indexOf(current));
    if (at >= 0) dbgDokument->setCurrentIndex(dok_->index(at, 1));
    refreshDetails();
}

// The marks and the sort field live in the module, so they outlast this window and are there for
// the import that follows a true result.
bool SelectImportDocuments(TImportXML& Module)
{
    TfrmBrowseDokPrzegladXML window(Module);
    return window.showModal() == mrOk;
}
