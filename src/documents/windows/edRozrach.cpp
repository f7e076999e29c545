// The settlement item editor window; see edRozrach.h. The fields are plain
// controls filled from the item of the copy and stored back before every step
// of the engine, since the engine moves through the copy (partner items) and a
// bound control would follow it.
#include "documents/windows/edRozrach.h"

#include "app/DMServer.h"
#include "app/windows/DMWindows.h"
#include "platform/calc/BitSelect.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Field.h"
#include "platform/sys/Format.h"
#include "platform/sys/Rounding.h"
#include "platform/widgets/DateEdit.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"
#include "ui/DialogKeys.h"
#include "ui/ProgressBox.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The key of both datasets of the copy, settlement items and allocations alike; the grid keeps the
// same value in its first column, so a row can be traced back to its record.
const QString kId = QStringLiteral("ID");
const QDate kBrakDaty(1899, 12, 30); // the empty date of the date fields
const QString kMaska = QStringLiteral("### ### ### ##0.00");

QString S(const char* name)
{
    return QString::fromLatin1(name);
}

db::Field& F(db::Dataset& ds, const char* name)
{
    return ds.fieldByName(QLatin1String(name));
}

// Amounts are cut to two decimals before they are compared, so a typed 10.004 against a stored
// 10.00 does not count as a change.
double round2(long double v)
{
    return double(RoundToDecimals(2, v));
}

QString kwotaText(double v)
{
    return sys::formatFloat(kMaska, v).trimmed();
}

QDateEdit* dateEdit(QWidget* parent, const char* name)
{
    auto* e = new widgets::DateEdit(parent, widgets::DateEdit::Blank::Allowed);
    e->setObjectName(S(name));
    return e;
}

// A null or invalid date becomes kBrakDaty, which storeDate turns back into null; an untouched
// empty date therefore survives loading and storing.
void setDate(QDateEdit* e, const db::Field& f)
{
    e->setDate(f.isNull() || !f.asDate().isValid() ? kBrakDaty : f.asDate());
}

// The inverse of setDate: the empty date clears the field, so 1899-12-30 is not written as a real
// date.
void storeDate(QDateEdit* e, db::Field& f)
{
    if (e->date() == kBrakDaty)
        f.clear();
    else
        f.setAsDate(e->date());
}

// An amount edit that says when the focus left it.
class TLeaveEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    // May stay empty, in which case leaving the edit has no further effect.
    std::function<void()> onLeave;

protected:
    // The base class finishes its own focus handling first, as the callback may rewrite the text.
    // Qt also sends this event when the window loses activation or a popup opens, so a callback
    // must do no harm when nothing was changed; kontoLeft and amountLeft compare with the old
    // value for that reason.
    void focusOutEvent(QFocusEvent* e) override
    {
        QLineEdit::focusOutEvent(e);
        if (onLeave) onLeave();
    }
};

// Grid columns.
enum { colKwota, colKwotaWal, colNumerDow, colDataDow, colZostalo, colZostaloWal, colCount };

} // namespace

// Builds the controls, lays them out and connects them, but loads no data: Edycja has to be opened
// before LoadItem can fill the window.
TfrmEdRozrach::TfrmEdRozrach() : widgets::Form(nullptr)
{
    setObjectName(S("frmEdRozrach"));
    setWindowTitle(QStringLiteral("Rozrachunek"));
    setKeyPreview(true);

    lblIdRozr = new QLabel(this);
    lblIdRozr->setObjectName(S("lblIdRozr"));
    rbnWn = new QRadioButton(QStringLiteral("Wn"), this);
    rbnWn->setObjectName(S("rbnWn"));
    rbnMa = new QRadioButton(QStringLiteral("Ma"), this);
    rbnMa->setObjectName(S("rbnMa"));
    auto* strona = new QButtonGroup(this);
    strona->addButton(rbnWn);
    strona->addButton(rbnMa);

    auto* konto = new TLeaveEdit(this);
    konto->setObjectName(S("edtKonto"));
    konto->setMaxLength(20);
    konto->onLeave = [this] { kontoLeft(); };
    edtKonto = konto;
    btnKonto = new QToolButton(this);
    btnKonto->setObjectName(S("btnKonto"));
    btnKonto->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    lblNazwaKonta = new QLabel(this);
    lblNazwaKonta->setObjectName(S("lblNazwaKonta"));
    lblNazwaKonta->setMinimumWidth(240);

    edtNumerDow = new QLineEdit(this);
    edtNumerDow->setObjectName(S("edtNumerDow"));
    edtNumerDow->setMaxLength(30);
    detDataDow = dateEdit(this, "detDataDow");
    detDataKs = dateEdit(this, "detDataKs");
    detDataPlatnosci = dateEdit(this, "detDataPlatnosci");

    auto* kwota = new TLeaveEdit(this);
    kwota->setObjectName(S("edtKwota"));
    kwota->setAlignment(Qt::AlignRight);
    // The lambda reads edtKwota through this when it runs, so it does not matter that the member
    // is assigned one line later.
    kwota->onLeave = [this] { amountLeft(edtKwota, false); };
    edtKwota = kwota;
    auto* kwotaWal = new TLeaveEdit(this);
    kwotaWal->setObjectName(S("edtKwotaWal"));
    kwotaWal->setAlignment(Qt::AlignRight);
    kwotaWal->onLeave = [this] { amountLeft(edtKwotaWal, true); };
    edtKwotaWal = kwotaWal;
    lblKodWal = new QLabel(this);
    lblKodWal->setObjectName(S("lblKodWal"));

    edtOpis = new QLineEdit(this);
    edtOpis->setObjectName(S("edtOpis"));
    edtOpis->setMaxLength(30);
    // Wide enough for its 30 characters: as narrow as the dates, a description showed
    // only its last words.
    edtOpis->setMinimumWidth(edtOpis->fontMetrics().horizontalAdvance(QString(31, u'n')) + 12);
    btnOpis = new QToolButton(this);
    btnOpis->setObjectName(S("btnOpis"));
    btnOpis->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));

    lblKwotaRozl = new QLabel(this);
    lblKwotaRozl->setObjectName(S("lblKwotaRozl"));
    lblKwotaWalRozl = new QLabel(this);
    lblKwotaWalRozl->setObjectName(S("lblKwotaWalRozl"));
    lblKodWalRozl = new QLabel(this);
    lblKodWalRozl->setObjectName(S("lblKodWalRozl"));

    grdRozliczenia = new QTableWidget(0, colCount, this);
    grdRozliczenia->setObjectName(S("grdRozliczenia"));
    // The titles go by position and must stay in the order of the column enum, as must the texts
    // built in fillGrid.
    grdRozliczenia->setHorizontalHeaderLabels({S("KWOTA"), QStringLiteral("KWOTA WAL."),
                                               QStringLiteral("NUMER DOWODU"), QStringLiteral("DATA DOWODU"),
                                               QStringLiteral("ZOSTAŁO"), QStringLiteral("ZOSTAŁO WAL.")});
    grdRozliczenia->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One row at a time, because the selected row stands for the current record of RozrPoz.
    grdRozliczenia->setSelectionMode(QAbstractItemView::SingleSelection);
    grdRozliczenia->verticalHeader()->hide();
    // Each column at least as wide as its title, which would otherwise be cut at both ends.
    grdRozliczenia->resizeColumnsToContents();
    grdRozliczenia->setMinimumWidth(560);

    btnNowy = addButton(QStringLiteral("&Nowy"), S("btnNowy"));
    btnUsun = addButton(QStringLiteral("&Usuń"), S("btnUsun"));
    btnRoznice = addButton(QStringLiteral("Różnice"), S("btnRoznice"));
    btnRoznice->setToolTip(QStringLiteral("Różnice kursowe"));
    btnOK = addButton(QStringLiteral("&Zapisz"), S("btnOK"));
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), S("btnAnuluj"));
    // Anuluj closes the window by itself. btnOK gets no result here: its handler sets mrOk after
    // Zapisz has succeeded, so a refused save leaves the window open.
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);

    auto* grid = new QGridLayout;
    // The row number is raised with the last item placed on each line; a control added to a line
    // has to go before that increment.
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("Rozrachunek numer:"), this), row, 0);
    grid->addWidget(lblIdRozr, row, 1);
    auto* strony = new QHBoxLayout;
    strony->addWidget(new QLabel(QStringLiteral("Strona"), this));
    strony->addWidget(rbnWn);
    strony->addWidget(rbnMa);
    grid->addLayout(strony, row++, 2, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Na koncie :"), this), row, 0);
    grid->addWidget(edtKonto, row, 1);
    grid->addWidget(btnKonto, row, 2);
    grid->addWidget(lblNazwaKonta, row++, 3);
    grid->addWidget(new QLabel(QStringLiteral("Numer dowodu :"), this), row, 0);
    grid->addWidget(edtNumerDow, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Data dowodu :"), this), row, 0);
    grid->addWidget(detDataDow, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Data ujęcia w księgach :"), this), row, 0);
    grid->addWidget(detDataKs, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Data płatności :"), this), row, 0);
    grid->addWidget(detDataPlatnosci, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Kwota :"), this), row, 0);
    grid->addWidget(edtKwota, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("PLN"), this), row++, 2);
    // This line has no caption of its own, so hiding the edit and its currency code in showAmounts
    // makes the whole line disappear.
    grid->addWidget(edtKwotaWal, row, 1);
    grid->addWidget(lblKodWal, row++, 2);
    grid->addWidget(new QLabel(QStringLiteral("Opis :"), this), row, 0);
    grid->addWidget(edtOpis, row, 1);
    grid->addWidget(btnOpis, row++, 2);
    auto* pozostalo = new QHBoxLayout;
    pozostalo->addWidget(new QLabel(QStringLiteral("Pozostało :"), this));
    pozostalo->addWidget(lblKwotaRozl);
    pozostalo->addWidget(new QLabel(QStringLiteral("PLN"), this));
    pozostalo->addWidget(lblKwotaWalRozl);
    pozostalo->addWidget(lblKodWalRozl);
    pozostalo->addStretch();
    grid->addLayout(pozostalo, row++, 0, 1, 4);
    grid->setColumnStretch(3, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(new QLabel(QStringLiteral("POZYCJE ROZLICZAJĄCE / ROZLICZANE"), this));
    layout->addWidget(grdRozliczenia);
    layout->addLayout(buttonRow({btnNowy, btnUsun, btnRoznice, btnOK, btnAnuluj}));

    // A button whose service slot is empty is disabled. The slots are read once here, while
    // LoadItem decides again about btnKonto for the loaded item.
    btnKonto->setEnabled(bool(services::windows().chooseKonto));
    btnOpis->setEnabled(bool(services::documentEditor().chooseOpis));
    connect(btnKonto, &QToolButton::clicked, this, [this] { chooseKonto(); });
    connect(btnOpis, &QToolButton::clicked, this, [this] { chooseOpis(); });
    // clicked comes from the user and not from setChecked, so loading an item or putting a refused
    // side back does not start another change.
    connect(rbnWn, &QRadioButton::clicked, this, [this] { stronaClicked(false); });
    connect(rbnMa, &QRadioButton::clicked, this, [this] { stronaClicked(true); });
    connect(btnNowy, &QPushButton::clicked, this, [this] { Nowy(); });
    connect(btnUsun, &QPushButton::clicked, this, [this] { Usun(); });
    connect(btnRoznice, &QPushButton::clicked, this, [this] { Roznice(); });
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (Zapisz()) setModalResult(mrOk);
    });
    // The table sends this signal for cells filled by code as well; loading_ tells those apart
    // from what the user typed.
    connect(grdRozliczenia, &QTableWidget::cellChanged, this, [this](int r, int c) { cellChanged(r, c); });
    // Moves RozrPoz along with the selection, since Usun passes no row to the engine. A pending
    // edit is settled before the move, and a row of -1, sent when the table is emptied, is
    // ignored.
    connect(grdRozliczenia, &QTableWidget::currentCellChanged, this, [this](int r, int, int, int) {
        if (loading_ || r < 0) return;
        Edycja.RozrPoz.checkBrowseMode();
        Edycja.RozrPoz.locate(kId, grdRozliczenia->item(r, colKwota)->data(Qt::UserRole));
        updateButtons();
    });
    onKeyDown = [this](int& key, Qt::KeyboardModifiers shift) { keyDown(key, shift); };
}

TfrmEdRozrach::~TfrmEdRozrach() = default;

// Fills the window from the item Edycja was opened on. The rollback guard puts back the earlier
// value of loading_, so the nested guard in fillGrid returns to true, not false, and the handlers
// stay silent until the end.
void TfrmEdRozrach::LoadItem()
{
    QScopedValueRollback<bool> quiet(loading_, true);
    Edycja.GoToItem();
    db::Dataset& r = Edycja.Rozrach;
    lblIdRozr->setText(QString::number(Edycja.IdRozr()));
    (Edycja.Strona() == QLatin1String("M") ? rbnMa : rbnWn)->setChecked(true);
    edtKonto->setText(F(r, "KONTO").asString());
    edtNumerDow->setText(F(r, "NUMERDOW").asString());
    setDate(detDataDow, F(r, "DATADOW"));
    setDate(detDataKs, F(r, "DATAKS"));
    setDate(detDataPlatnosci, F(r, "DATAPLATNOSCI"));
    // Both amounts are also kept as numbers: amountLeft needs the previous value to detect a
    // change and to tell the engine what it was.
    kwota_ = F(r, "KWOTA").asDouble();
    kwotaWal_ = F(r, "KWOTAWAL").asDouble();
    edtKwota->setText(kwotaText(kwota_));
    edtKwotaWal->setText(kwotaText(kwotaWal_));
    edtOpis->setText(F(r, "OPIS").asString());

    // Only an item of the opening balance has these of its own; the others follow their postings.
    const bool bo = Edycja.CzyBo();
    for (QWidget* w : std::initializer_list<QWidget*>{rbnWn, rbnMa, edtKonto, edtNumerDow, detDataDow,
                                                      detDataKs, edtKwota, edtKwotaWal})
        w->setEnabled(bo);
    // The account button needs an opening balance item as well as a filled slot. The payment date
    // and the description are left enabled for every item, in step with what storeFields writes
    // unconditionally.
    btnKonto->setEnabled(bo && bool(services::windows().chooseKonto));
    showAmounts();
    fillGrid();
}

// Refreshes what the engine derives: the account name, the currency and the amounts still open.
// Called after each step that can change them; the currency controls and grid columns are shown or
// hidden together.
void TfrmEdRozrach::showAmounts()
{
    const bool waluta = Edycja.TrybWalutowy();
    lblNazwaKonta->setText(Edycja.NazwaKonta());
    lblKodWal->setText(Edycja.KodWaluty());
    lblKodWalRozl->setText(Edycja.KodWaluty());
    for (QWidget* w : std::initializer_list<QWidget*>{edtKwotaWal, lblKodWal, lblKwotaWalRozl, lblKodWalRozl})
        w->setVisible(waluta);
    grdRozliczenia->setColumnHidden(colKwotaWal, !waluta);
    grdRozliczenia->setColumnHidden(colZostaloWal, !waluta);
    db::Dataset& r = Edycja.Rozrach;
    // Reads by key and not from the current record, because a step of the engine may have left the
    // copy on a partner item. An item that is not found gives 0.
    const auto value = [&r, this](const char* field) {
        return r.lookup(kId, Edycja.IdRozr(), QLatin1String(field)).toDouble();
    };
    lblKwotaRozl->setText(kwotaText(value("KWOTAROZL")));
    lblKwotaWalRozl->setText(kwotaText(value("KWOTAWALROZL")));
}

// Rebuilds the table from RozrPoz, so that every change made by the engine shows, and then
// restores the current allocation in both the dataset and the table.
void TfrmEdRozrach::fillGrid()
{
    QScopedValueRollback<bool> quiet(loading_, true);
    db::Dataset& poz = Edycja.RozrPoz;
    poz.checkBrowseMode();
    // 0 stands for no current record, so nothing is located afterwards when the list is empty.
    const int current = poz.isEmpty() ? 0 : F(poz, "ID").asInt();
    grdRozliczenia->setRowCount(0);
    const bool wn = Edycja.Strona() != QLatin1String("M");
    int currentRow = -1;
    {
        // Keeps bound controls from following the loop; the block ends before the locate below, so
        // they see the final position again.
        db::ControlsDisabled still(poz);
        for (poz.first(); !poz.eof(); poz.next()) {
            const int row = grdRozliczenia->rowCount();
            grdRozliczenia->insertRow(row);
            const int id = F(poz, "ID").asInt();
            if (id == current) currentRow = row;
            const QString typ = F(poz, "TYP").asString();
            // An allocation names both items, and the partner is the one on the other side. For
            // item 12 on side W settled with item 40, IDWN is 12 and IDMA is 40, so IDMA is read.
            const int partner = F(poz, wn ? "IDMA" : "IDWN").asInt();
            const QVariant dane =
                Edycja.Rozrach.lookup(kId, partner, S("NUMERDOW;DATADOW;KWOTAROZL;KWOTAWALROZL"));
            const QVariantList p = dane.toList();
            // A partner that is absent from the copy shows BŁĄD!!! in its four columns, while the
            // allocation's own two amounts are still displayed.
            const bool brak = dane.isNull() || p.size() < 4;
            const QString texts[colCount] = {
                kwotaText(F(poz, "KWOTA").asDouble()),
                kwotaText(F(poz, "KWOTAWAL").asDouble()),
                brak ? QStringLiteral("BŁĄD!!!") : p[0].toString(),
                brak ? QStringLiteral("BŁĄD!!!") : sys::formatDate(p[1].toDate()),
                brak ? QStringLiteral("BŁĄD!!!") : kwotaText(p[2].toDouble()),
                brak ? QStringLiteral("BŁĄD!!!") : kwotaText(p[3].toDouble()),
            };
            for (int c = 0; c < colCount; ++c) {
                auto* cell = new QTableWidgetItem(texts[c]);
                Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
                // Amounts can be typed just in rows of type N. All other cells are read-only, so
                // user edits reach cellChanged from these cells alone.
                if (typ == QLatin1String("N") && (c == colKwota || c == colKwotaWal))
                    flags |= Qt::ItemIsEditable;
                cell->setFlags(flags);
                if (typ == QLatin1String("R") || typ == QLatin1String("A")) cell->setForeground(Qt::gray);
                // The allocation's id sits in the KWOTA cell, whichever column is clicked or
                // edited; the handlers take it from there.
                if (c == colKwota) cell->setData(Qt::UserRole, id);
                grdRozliczenia->setItem(row, c, cell);
            }
        }
    }
    // The dataset has to be positioned explicitly: setCurrentCell below runs under loading_, so
    // the handler that normally moves RozrPoz returns at once.
    if (current != 0) poz.locate(kId, current);
    if (currentRow >= 0) grdRozliczenia->setCurrentCell(currentRow, colKwota);
    updateButtons();
}

// Insert and Delete in keyDown test these same buttons, so a state set here governs the keyboard
// too.
void TfrmEdRozrach::updateButtons()
{
    btnNowy->setEnabled(bool(services::windows().chooseRozrachunki));
    btnUsun->setEnabled(Edycja.MaRozliczenia());
    btnRoznice->setEnabled(Edycja.RozniceEnabled());
}

// Writes the plain fields back into the copy and leaves it on the edited item, which callers rely
// on. Account, side and amounts are missing on purpose: they go through ChangeKonto, ChangeStrona
// and the amount handlers, where the engine can react to the change.
void TfrmEdRozrach::storeFields()
{
    if (loading_) return;
    Edycja.GoToItem();
    db::Dataset& r = Edycja.Rozrach;
    if (Edycja.CzyBo()) {
        F(r, "NUMERDOW").setAsString(edtNumerDow->text());
        storeDate(detDataDow, F(r, "DATADOW"));
        storeDate(detDataKs, F(r, "DATAKS"));
    }
    storeDate(detDataPlatnosci, F(r, "DATAPLATNOSCI"));
    F(r, "OPIS").setAsString(edtOpis->text());
}

// Passes a changed amount to the engine with its old and new value. With kwota_ at 100.00 and 120
// typed, the field becomes 120, KwotaChanged(100, 120) runs and kwota_ becomes 120, so leaving the
// edit again changes nothing.
void TfrmEdRozrach::amountLeft(QLineEdit* edit, bool waluta)
{
    if (loading_ || !Edycja.CzyBo()) return;
    bool ok = false;
    const double after = round2(sys::parseAmount(edit->text(), &ok));
    if (!ok) return;
    // Must come before the field is set: it also brings the copy back to the item, and the
    // assignment below writes to whichever record is current.
    storeFields();
    // A reference, so that the assignment at the end updates the remembered amount of the right
    // currency.
    double& before = waluta ? kwotaWal_ : kwota_;
    if (after != before) {
        F(Edycja.Rozrach, waluta ? "KWOTAWAL" : "KWOTA").setAsDouble(after);
        if (waluta)
            Edycja.KwotaWalChanged(before, after);
        else
            Edycja.KwotaChanged(before, after);
        before = after;
    }
    showAmounts();
}

// Offers the typed account to the engine; when that is refused, the edit gets the stored account
// back. Grid and amounts are rebuilt in either case.
void TfrmEdRozrach::kontoLeft()
{
    if (loading_ || !Edycja.CzyBo()) return;
    // The stored account decides whether anything changed, so merely passing through the edit does
    // not call the engine.
    const QString teraz = Edycja.Rozrach.lookup(kId, Edycja.IdRozr(), S("KONTO")).toString();
    if (edtKonto->text() == teraz) return;
    storeFields();
    if (!Edycja.ChangeKonto(edtKonto->text())) {
        QSignalBlocker still(edtKonto);
        edtKonto->setText(teraz);
    }
    fillGrid();
    showAmounts();
}

void TfrmEdRozrach::chooseKonto()
{
    const auto& choose = services::windows().chooseKonto;
    if (!choose || !DM) return;
    if (choose(edtKonto->text(), 0) != mrOk) return;
    // The dialog leaves its choice as the current record of this table. The edit takes the number
    // over after the engine has accepted it.
    const QString numer = F(DM->tblFirmRokDLGPlanKont, "NUMER").asString();
    storeFields();
    if (Edycja.ChangeKonto(numer)) edtKonto->setText(numer);
    fillGrid();
    showAmounts();
}

void TfrmEdRozrach::chooseOpis()
{
    const auto& choose = services::documentEditor().chooseOpis;
    QString opis;
    if (!choose || !choose(opis)) return;
    // Cut to the 30 characters edtOpis allows. Just the control changes here; the copy receives
    // the text with the next storeFields.
    edtOpis->setText(opis.left(30));
}

// The radio buttons have already switched when this runs, so a refusal by the engine has to check
// the opposite one again.
void TfrmEdRozrach::stronaClicked(bool ma)
{
    if (loading_) return;
    storeFields();
    if (!Edycja.ChangeStrona(ma ? S("M") : S("W"))) {
        QScopedValueRollback<bool> quiet(loading_, true);
        (ma ? rbnWn : rbnMa)->setChecked(true);
    }
    fillGrid();
    showAmounts();
}

// Applies an amount typed into the grid. Text that is no amount is dropped, and the refill puts
// the stored value back into the cell.
void TfrmEdRozrach::cellChanged(int row, int column)
{
    if (loading_ || (column != colKwota && column != colKwotaWal)) return;
    db::Dataset& poz = Edycja.RozrPoz;
    poz.checkBrowseMode();
    if (!poz.locate(kId, grdRozliczenia->item(row, colKwota)->data(Qt::UserRole))) return;
    bool ok = false;
    const double value = round2(sys::parseAmount(grdRozliczenia->item(row, column)->text(), &ok));
    if (ok) {
        storeFields();
        // The engine takes both amounts at once, so the one not edited comes from the record: with
        // 100 and 25 stored, typing 80 in KWOTA passes 80 and 25.
        Edycja.SetAlokacja(column == colKwota ? value : F(poz, "KWOTA").asDouble(),
                           column == colKwotaWal ? value : F(poz, "KWOTAWAL").asDouble());
    }
    fillGrid();
    showAmounts();
}

// Lets the user pick partner items and allocates them to this one. The chooser gets the item's
// account, its open amount and the opposite side, all read while the copy still stands on the
// item.
void TfrmEdRozrach::Nowy()
{
    storeFields();
    if (!Edycja.CanAdd()) return;
    const auto& choose = services::windows().chooseRozrachunki;
    if (!choose || !DM) return;
    db::Dataset& r = Edycja.Rozrach;
    const QString konto = F(r, "KONTO").asString();
    const double otwarte = F(r, "KWOTAROZL").asDouble();
    const QString przeciwna = Edycja.Strona() == QLatin1String("W") ? S("M") : S("W");
    // After a cancel no allocation is added, and the copy is put back on the edited item.
    if (choose(&Edycja.RozrPoz, konto, otwarte, przeciwna) != mrOk) {
        Edycja.GoToItem();
        return;
    }
    // Marked rows take precedence; with none marked, the dialog's current row counts. A marked
    // text of "12,15," gives 12 and 15, as empty parts are skipped. An empty dialog table leaves
    // the list empty.
    QList<int> ids;
    if (DMW && DMW->bstDLGRozrach.SelectedCount() > 0) {
        QString zaznaczone;
        DMW->bstDLGRozrach.SelectedText(zaznaczone);
        for (const QString& id : zaznaczone.split(u',', Qt::SkipEmptyParts))
            ids << id.toInt();
    } else if (DM->tblFirmRokDLGRozr.isActive() && !DM->tblFirmRokDLGRozr.isEmpty()) {
        ids << F(DM->tblFirmRokDLGRozr, "ID").asInt();
    }
    Edycja.AddAllocations(ids);
    fillGrid();
    showAmounts();
}

// Removes the allocation RozrPoz stands on, which is the row selected in the grid.
void TfrmEdRozrach::Usun()
{
    storeFields();
    Edycja.RemoveAllocation();
    fillGrid();
    showAmounts();
}

void TfrmEdRozrach::Roznice()
{
    storeFields();
    Edycja.RoznicaKursowa();
    fillGrid();
    showAmounts();
}

// Stores, checks and writes the item back; the result is true when WriteBack reports success. Also
// used by EditRozrach without the window being shown.
bool TfrmEdRozrach::Zapisz()
{
    // Takes the focus from the field in use, so that an amount or account still being typed goes
    // through its leave handler before the checks. A window that is not shown has no such field.
    if (isVisible()) btnOK->setFocus(Qt::OtherFocusReason);
    storeFields();
    TRozrachEdycja::Pole pole = TRozrachEdycja::Pole::Brak;
    // The engine names the field at fault and the switch maps it to a control. For an item outside
    // the opening balance that control may be disabled, and then the focus stays where it is.
    if (!Edycja.Validate(pole)) {
        QWidget* focus = nullptr;
        switch (pole) {
        case TRozrachEdycja::Pole::Konto:
            focus = edtKonto;
            break;
        case TRozrachEdycja::Pole::DataKs:
            focus = detDataKs;
            break;
        case TRozrachEdycja::Pole::DataDow:
            focus = detDataDow;
            break;
        case TRozrachEdycja::Pole::Kwota:
            focus = edtKwota;
            break;
        case TRozrachEdycja::Pole::KwotaWal:
            focus = edtKwotaWal;
            break;
        case TRozrachEdycja::Pole::NumerDow:
            focus = edtNumerDow;
            break;
        case TRozrachEdycja::Pole::Brak:
            break;
        }
        if (focus && focus->isEnabled()) focus->setFocus(Qt::OtherFocusReason);
        // The checks may have moved through the copy, so it is returned to the item for further
        // editing.
        Edycja.GoToItem();
        return false;
    }
    TProgressBox box;
    box.Caption = QStringLiteral("Rozrachunek");
    box.Max = 3;
    box.Show();
    // The engine reports its progress through this callback: each call shows a text and advances
    // the bar by one step.
    const bool ok = Edycja.WriteBack([&box](const QString& text) {
        box.Info = text;
        box.StepIt();
    });
    box.Close();
    return ok;
}

// Setting key to 0 marks it as used up. Delete is limited to the grid, the push buttons and the
// side buttons, because in a text field it must go on erasing characters. Whatever is not handled
// here goes to the common dialog keys.
void TfrmEdRozrach::keyDown(int& key, Qt::KeyboardModifiers shift)
{
    QWidget* focused = focusWidget();
    if (key == Qt::Key_Insert && btnNowy->isEnabled()) {
        key = 0;
        Nowy();
        return;
    }
    if (key == Qt::Key_Delete && btnUsun->isEnabled() &&
        // A cell being edited has the focus in its own editor, not in the grid.
        (focused == grdRozliczenia || qobject_cast<QPushButton*>(focused) || focused == rbnWn ||
         focused == rbnMa)) {
        key = 0;
        Usun();
        return;
    }
    HandleDialogKeys(this, key, shift, leftControl_);
}

// Opens the editor on one item and returns true once it has been saved. With AutoAllocate the
// window is never shown: the partner chooser comes up at once and the save follows, so a refused
// check returns false and there is no editing afterwards.
bool EditRozrach(int IdRozr, db::Dataset* Zapisy, db::Dataset& Rozrach, db::Dataset& RozrPoz, int Mode,
                 const QString& CzyBo, int IdDok, bool AutoAllocate, bool NumerDowOptional)
{
    TfrmEdRozrach form;
    try {
        // The engine asks for an exchange difference account through this hook, set before Open so
        // that it is in place for every later step.
        form.Edycja.ChooseKontoRK = ChooseKontoRK;
        form.Edycja.Open(IdRozr, Zapisy, Rozrach, RozrPoz, Mode, CzyBo, IdDok, NumerDowOptional);
        form.LoadItem();
    } catch (const std::exception& e) {
        // A failure while opening or loading is shown to the user and ends like a cancelled edit,
        // before any window appears.
        ShowError(QString::fromUtf8(e.what()));
        return false;
    }
    if (AutoAllocate) {
        form.Nowy();
        return form.Zapisz();
    }
    return form.showModal() == mrOk;
}

// Asks just when there is a real choice: no account gives an empty string, a single one is
// returned without a question. Cancelling gives an empty string too, so the caller cannot tell it
// from having no accounts.
QString ChooseKontoRK(const QString& Prefix)
{
    const auto konta = KontaRoznicKursowych(Prefix);
    if (konta.isEmpty()) return QString();
    if (konta.size() == 1) return konta.first().first;

    widgets::Form dlg;
    dlg.setObjectName(S("frmKontaRK"));
    dlg.setWindowTitle(QStringLiteral("Wybierz konto do zaksięgowania kwoty różnicy kursowej"));
    auto* grid = new QTableWidget(int(konta.size()), 2, &dlg);
    grid->setObjectName(S("grdKonta"));
    grid->setHorizontalHeaderLabels({S("NUMER"), S("NAZWA")});
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    for (int i = 0; i < konta.size(); ++i) {
        grid->setItem(i, 0, new QTableWidgetItem(konta[i].first));
        grid->setItem(i, 1, new QTableWidgetItem(konta[i].second));
    }
    // The first account is preselected, so confirming straight away yields a valid row.
    grid->setCurrentCell(0, 0);
    QPushButton* ok = dlg.addButton(QStringLiteral("&Zatwierdź"), S("btnOK"));
    QPushButton* anuluj = dlg.addButton(QStringLiteral("&Anuluj"), S("btnAnuluj"));
    dlg.setButtonModalResult(ok, mrOk);
    dlg.setButtonModalResult(anuluj, mrCancel);
    dlg.setCancelButton(anuluj);
    auto* layout = new QVBoxLayout(&dlg);
    layout->addWidget(grid);
    layout->addLayout(widgets::Form::buttonRow({ok, anuluj}));
    QPointer<QWidget> left;
    dlg.onKeyDown = [&dlg, &left](int& key, Qt::KeyboardModifiers shift) {
        HandleDialogKeys(&dlg, key, shift, left);
    };
    if (dlg.showModal() != mrOk || grid->currentRow() < 0) return QString();
    // The grid is filled in the order of konta and is not sorted, so the row number is also the
    // index into the list.
    return konta[grid->currentRow()].first;
}
