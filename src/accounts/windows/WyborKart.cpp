// The dictionary kind chooser; see WyborKart.h.
#include "accounts/windows/WyborKart.h"

#include "accounts/DMKonta.h"
#include "app/DMServer.h"
#include "app/windows/ButtonGlyphs.h"
#include "app/windows/WindowRoutines.h"
#include "app/windows/frmMainQZ.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/widgets/FieldDataLink.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kHelpContext = 3130;

// One fixed row of the grid: its text and the kind it stands for. The order in kFixed is the order
// on screen.
struct Fixed
{
    const char* text;
    int kind;
};
const Fixed kFixed[] = {{"Kontrahenci", 1},   {"Pracownicy", 2}, {"Udziałowcy", 3},
                        {"Środki trwałe", 4}, {"Urzędy", 5},     {"Rachunki bankowe", 6}};

} // namespace

// Builds the grid and buttons, connects them and fills the rows last, since fill needs the grid to
// exist.
TfrmWyborKart::TfrmWyborKart(QWidget* parent) : widgets::Form(parent)
{
    setObjectName(QStringLiteral("frmWyborKart"));
    setWindowTitle(QStringLiteral("Kartoteki - [ Wybór ]"));
    setKeyPreview(true);
    sgKartoteki = new QTableWidget(this);
    sgKartoteki->setObjectName(QStringLiteral("sgKartoteki"));
    sgKartoteki->setColumnCount(1);
    sgKartoteki->setHorizontalHeaderLabels({QStringLiteral("NAZWA")});
    sgKartoteki->horizontalHeader()->setStretchLastSection(true);
    sgKartoteki->verticalHeader()->setVisible(false);
    sgKartoteki->verticalHeader()->setDefaultSectionSize(18);
    sgKartoteki->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgKartoteki->setSelectionMode(QAbstractItemView::SingleSelection);
    sgKartoteki->setEditTriggers(QAbstractItemView::NoEditTriggers);

    btnOK = new QPushButton(QStringLiteral("Wy&bierz"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // Without auto-default Qt does not choose a button for Enter by itself; keyDown decides what
    // Enter does.
    btnOK->setAutoDefault(false);
    // Stays disabled until take has recorded a row, so the form cannot be confirmed without a
    // choice.
    btnOK->setEnabled(false);
    btnZamknij = new QPushButton(QStringLiteral("&Zamknij"), this);
    btnZamknij->setObjectName(QStringLiteral("btnZamknij"));
    btnZamknij->setAutoDefault(false);
    sbnPomoc = new QToolButton(this);
    sbnPomoc->setObjectName(QStringLiteral("sbnPomoc"));
    sbnPomoc->setToolTip(QStringLiteral("Pomoc (F1)"));
    SetButtonGlyphs({btnOK, btnZamknij}, {bgOK, bgClose});
    SetSmallButtonGlyphs({sbnPomoc}, {bgHelp});
    setButtonModalResult(btnOK, mrOk);
    setButtonModalResult(btnZamknij, mrCancel);
    connect(sbnPomoc, &QToolButton::clicked, this, [] { ShowProgramHelp(); });
    // Arrow keys, mouse clicks and setCurrentCell all arrive here, which keeps Kind and Id in step
    // with the current row.
    connect(sgKartoteki, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { take(row); });
    connect(sgKartoteki, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        take(row);
        if (btnOK->isEnabled()) btnOK->click();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(sbnPomoc);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnZamknij);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sgKartoteki, 1);
    layout->addLayout(buttons);
    resize(300, 320);

    onKeyDown = [this](int& key, Qt::KeyboardModifiers shift) { keyDown(key, shift); };
    fill();
}

// Keeps kinds_ and ids_ parallel to the grid rows. Rows 0 to 5 hold kinds 1 to 6 with ID 0; the
// first user dictionary is row 6, with kind 7 and its own ID. A row added to one list must be
// added to the other and to texts.
void TfrmWyborKart::fill()
{
    for (const Fixed& f : kFixed) {
        kinds_ << f.kind;
        ids_ << 0;
    }
    QStringList texts;
    for (const Fixed& f : kFixed)
        texts << QString::fromUtf8(f.text);
    // Without the data module the six fixed dictionaries are still offered.
    if (DM) {
        db::Table& t = DMKonta->tblFirmRokInneKart;
        try {
            if (!t.isActive()) t.open();
            db::ControlsDisabled quiet(t);
            // The table belongs to the data module and may be in use elsewhere, so its position is
            // noted here and put back after the loop.
            const db::Dataset::Bookmark kept = t.bookmark();
            // The six fixed rows already count towards the limit, so the loop stops after 994
            // more.
            for (t.first(); !t.eof() && kinds_.size() < MaxRowIndex; t.next()) {
                kinds_ << 7;
                ids_ << t.fieldByName(QStringLiteral("ID")).asInt();
                texts << t.fieldByName(QStringLiteral("NAZWA")).asString();
            }
            if (!kept.isNull() && t.bookmarkValid(kept)) t.gotoBookmark(kept);
        } catch (const std::exception& error) {
            // The error is reported and the window still opens, with the rows read before it.
            widgets::reportDataError(error);
        }
    }
    sgKartoteki->setRowCount(int(texts.size()));
    for (int i = 0; i < texts.size(); ++i)
        sgKartoteki->setItem(i, 0, new QTableWidgetItem(texts[i]));
}

void TfrmWyborKart::take(int row)
{
    // The grid reports row -1 when it has no current cell; the last choice is then kept.
    if (row < 0 || row >= kinds_.size()) return;
    Kind = kinds_[row];
    Id = ids_[row];
    btnOK->setEnabled(true);
}

// indexOf finds the first match, so kind 7 leads to row 6 when user dictionaries are listed.
void TfrmWyborKart::SelectKart(int kind)
{
    const int row = int(kinds_.indexOf(kind));
    if (row < 0) return;
    sgKartoteki->setCurrentCell(row, 0);
    // Called directly as well, because setCurrentCell sends no signal when that cell is already
    // the current one.
    take(row);
}

// Escape and Ctrl+Enter only move the focus to a button; they press nothing. Plain Enter presses
// the close button if it has the focus, and confirms from the grid, from btnOK or with no focus.
// With the focus on the help button the key is left alone. Setting key to 0 marks it as handled.
void TfrmWyborKart::keyDown(int& key, Qt::KeyboardModifiers shift)
{
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (key == Qt::Key_Escape) {
        btnZamknij->setFocus();
        key = 0;
    } else if (enter && (shift & Qt::ControlModifier)) {
        btnOK->setFocus();
        key = 0;
    } else if (enter) {
        QWidget* focused = focusWidget();
        if (focused == btnZamknij) {
            key = 0;
            btnZamknij->click();
        } else if (focused == sgKartoteki || focused == btnOK || !focused) {
            key = 0;
            // With no current row the kind last taken is selected; at the start that is 1, so row
            // 0.
            if (sgKartoteki->currentRow() < 0) SelectKart(Kind);
            btnOK->click();
        }
    }
}

// Both arguments are input and output. Only kind presets the grid; the id passed in is not used to
// find a user dictionary.
bool ChooseKartotekaKind(int& kind, int& id)
{
    TfrmWyborKart w;
    if (kind > 0) w.SelectKart(kind);
    // Enter at once chooses the first row, as the chosen kind starts at 1.
    if (w.sgKartoteki->currentRow() < 0) w.sgKartoteki->setCurrentCell(0, 0);
    if (w.showModal() == mrOk) {
        kind = w.Kind;
        // The fixed kinds have no dictionary ID of their own, so 0 is returned for them.
        id = w.Kind == 7 ? w.Id : 0;
        return true;
    }
    // Cancelling also clears a kind the caller passed in: 3 comes back as 0.
    kind = 0;
    id = 0;
    return false;
}
