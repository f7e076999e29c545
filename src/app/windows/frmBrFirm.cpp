// The firm chooser window, built in code.
#include "app/windows/frmBrFirm.h"

#include "ui/DialogKeys.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Shows a list of firms and turns the cursor's row back into a firm's ID. The list is held twice,
// as rows_ and as grid items filled in the same order, and chosenId relies on that match, so the
// grid must not be sorted or changed apart from setRows. The caller fills the rows first, then
// sets the cursor, shows the window and asks for the ID. The state of btnOK follows whether there
// are rows, and a double click obeys it too.
enum Column { colNazwaPelna, colNazwaSkrocona, colNumer };

} // namespace

TfrmBrFirm::TfrmBrFirm(TZoModule module, bool restricted, QWidget* parent)
    : widgets::Form(parent), module_(module), restricted_(restricted)
{
    setObjectName(QStringLiteral("frmBrFirm"));
    setWindowTitle(QStringLiteral("Wybór firmy"));
    setKeyPreview(true);

    auto* layout = new QVBoxLayout(this);
    lblInfo = new QLabel(QStringLiteral("Wybierz firmę, na danych której chcesz pracować."), this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    layout->addWidget(lblInfo);

    auto* box = new QGroupBox(QStringLiteral("Lista firm"), this);
    box->setObjectName(QStringLiteral("gbxLista"));
    auto* boxLayout = new QVBoxLayout(box);
    grdFirmy = new QTableWidget(0, 3, box);
    grdFirmy->setObjectName(QStringLiteral("grdFirmy"));
    grdFirmy->setHorizontalHeaderLabels(
        {QStringLiteral("Nazwa pełna"), QStringLiteral("Nazwa skrócona"), QStringLiteral("Numer")});
    grdFirmy->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdFirmy->setSelectionMode(QAbstractItemView::SingleSelection);
    grdFirmy->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdFirmy->verticalHeader()->hide();
    grdFirmy->horizontalHeader()->setSectionResizeMode(colNazwaPelna, QHeaderView::Stretch);
    // The narrow columns as wide as their titles and values, never clipped.
    for (int c : {colNazwaSkrocona, colNumer})
        grdFirmy->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    grdFirmy->setMinimumSize(560, 260);
    boxLayout->addWidget(grdFirmy);
    layout->addWidget(box);

    pnlUwaga = new QFrame(this);
    pnlUwaga->setObjectName(QStringLiteral("pnlUwaga"));
    auto* warnLayout = new QHBoxLayout(pnlUwaga);
    lblUwaga = new QLabel(pnlUwaga);
    lblUwaga->setObjectName(QStringLiteral("lblUwaga"));
    lblUwaga->setWordWrap(true);
    warnLayout->addWidget(lblUwaga);
    layout->addWidget(pnlUwaga);

    btnOK = addButton(QStringLiteral("Wy&bierz"), QStringLiteral("btnOK"));
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    layout->addLayout(buttonRow({btnOK, btnAnuluj}));
    setButtonModalResult(btnOK, mrOk);
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);

    // A double click bypasses btnOK, so it goes through confirmIfEnabled to respect the button's
    // state.
    QObject::connect(grdFirmy, &QTableWidget::cellDoubleClicked, this,
                     [this](int, int) { confirmIfEnabled(); });

    onShow = [this] {
        // The help number is settled on showing, so helpContext() gives 0 before that. Module mUM
        // gives 53, mYW gives 10 and other modules stay at 0.
        helpContext_ = module_ == mUM ? 53 : module_ == mYW ? 10 : 0;
        lblUwaga->setText(QStringLiteral("Uwaga : Poniższa lista zawiera wyłącznie te firmy w module %1, do "
                                         "których bieżący użytkownik ma prawo dostępu.")
                              .arg(ModuleCode(module_)));
        pnlUwaga->setVisible(restricted_);
        // Repeated here because setRows may not have been called: a new button starts enabled, and
        // an empty grid must not be confirmed.
        btnOK->setEnabled(grdFirmy->rowCount() > 0);
    };

    onKeyDown = [this](int& key, Qt::KeyboardModifiers modifiers) {
        // Focus may sit on the grid or on a widget inside it, and both count as being in the grid.
        const bool inGrid = grdFirmy->isAncestorOf(focusWidget()) || focusWidget() == grdFirmy;
        if (inGrid) {
            // Enter on the numeric keypad carries KeypadModifier, which is masked out so that Ctrl
            // with either Enter key matches. Ctrl+Shift+Enter does not, because the remaining
            // modifiers must equal Ctrl exactly.
            const bool ctrlEnter = (key == Qt::Key_Return || key == Qt::Key_Enter) &&
                                   (modifiers & ~Qt::KeypadModifier) == Qt::ControlModifier;
            if (key != Qt::Key_Escape && !ctrlEnter) return;
        }
        HandleDialogKeys(this, key, modifiers, leftControl_);
    };
}

void TfrmBrFirm::setRows(const QList<Row>& rows)
{
    // The copy keeps the IDs, which the grid does not show; row r of the grid must stay element r
    // of rows_.
    rows_ = rows;
    grdFirmy->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const Row& row = rows.at(r);
        grdFirmy->setItem(r, colNazwaPelna, new QTableWidgetItem(row.nazwaPelna));
        grdFirmy->setItem(r, colNazwaSkrocona, new QTableWidgetItem(row.nazwaSkrocona));
        auto* number = new QTableWidgetItem(QString::number(row.numer));
        number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grdFirmy->setItem(r, colNumer, number);
    }
    btnOK->setEnabled(!rows.isEmpty());
}

void TfrmBrFirm::setCurrentId(int id)
{
    // Needs setRows first. With IDs 7, 9 and 12, asking for 9 gives row 1, while asking for 5
    // leaves row 0; with no rows the place stays -1 and the cursor is not moved.
    int place = rows_.isEmpty() ? -1 : 0;
    for (int r = 0; r < rows_.size(); ++r) {
        if (rows_.at(r).id == id) {
            place = r;
            break;
        }
    }
    if (place >= 0) grdFirmy->setCurrentCell(place, colNazwaPelna);
}

int TfrmBrFirm::chosenId() const
{
    // The current row is -1 while no cell is current, and that gives 0 just as an empty list does.
    const int row = grdFirmy->currentRow();
    return row >= 0 && row < rows_.size() ? rows_.at(row).id : 0;
}

void TfrmBrFirm::confirmIfEnabled()
{
    if (btnOK->isEnabled()) setModalResult(mrOk);
}
