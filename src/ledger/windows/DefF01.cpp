// The F-01 definitions window and formula editor; see DefF01.h.
#include "ledger/windows/DefF01.h"

#include "app/DMServer.h"
#include "app/GlobalRoutines.h"
#include "app/ZoUser.h"
#include "app/windows/GridExport.h"
#include "ledger/DMKsiegi.h"
#include "ledger/F01.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DataSourceComponent.h"
#include "platform/widgets/FieldDataLink.h"
#include "services/MessageBoxes.h"
#include "ui/ActionKit.h"
#include "ui/DBGridSel.h"
#include "ui/DialogKeys.h"
#include "ui/GridSearch.h"
#include "ui/WindowHelpers.h"
#include "ui/ZoEditPanel.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

using actionkit::actionButton;
using actionkit::newAction;
using actionkit::speedButton;
using actionkit::toolButton;

// Shows the F-01 positions in a grid with the current position's formula beneath it, and lets that
// formula be edited or the whole set be replaced by defaults. ShowDefF01 opens the window and
// attaches it to the shared table in DMKsiegi; from then on each data change of dsF01 refreshes
// the read-only memo through showFormula. Edytuj hands the current row to TfrmEditF01, whose
// ValidateData checks the text with CheckF01Formula. SetDefaultFormulas writes a ready set
// straight to the database and then has to refresh the table itself. The global pointer keeps
// track of the one window.
QPointer<TfrmDefF01> frmDefF01;

namespace {

// Reads the literal as UTF-8, so Polish letters such as the "ł" in "Formuła" come out right as
// long as the source file stays in UTF-8.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

// Installs a per-cell callback that picks out rows by their TYP value: "D" rows are bold on a
// green background, "G" rows are bold only, and other rows keep the grid's own look. The callback
// is stored in the grid it captures and reads the dataset anew on each call, so it may be
// installed before a dataset is attached.
void ColourF01Grid(TDBGridSel* grid)
{
    grid->onCellColors = [grid](int row, int, bool current, TDBGridSel::CellColors& colors) {
        db::Dataset* ds = grid->dataset();
        if (!ds || row < 0 || row >= ds->visibleRowCount()) return;
        const db::Field* typ = ds->findField(QStringLiteral("TYP"));
        if (!typ) return;
        const QString t = ds->valueAt(row, typ->index()).toString();
        if (t != u"D" && t != u"G") return;
        // Fills in a complete set of colours only when none has been chosen yet; colours already
        // set stay, and bold is merely added to their style below.
        if (!colors.custom) {
            colors.custom = true;
            colors.background = grid->palette().color(QPalette::Base);
            colors.foreground = grid->palette().color(QPalette::Text);
            colors.style = 0;
        }
        colors.style |= fsBold;
        // The current row is left out of the green, so a "D" row under the cursor is still told
        // apart from its neighbours.
        if (t == u"D" && !current) colors.background = QColor(192, 220, 192);
    };
}

// ---- the formula editor -----------------------------------------------------------------

TfrmEditF01::TfrmEditF01(QWidget* parent) : TfrmEditMain(parent)
{
    setObjectName(QStringLiteral("frmEditF01"));
    setWindowTitle(QStringLiteral("Obliczanie F - 01"));
    TableName = QStringLiteral("R00035QZ");
    KeyFieldName = QStringLiteral("ID");

    auto* caption = new QLabel(QStringLiteral("Nazwa :"), epPanelMain);
    caption->setObjectName(QStringLiteral("lblNazwaCaption"));
    caption->setGeometry(12, 12, 70, 20);
    lblNazwa = new QLabel(epPanelMain);
    lblNazwa->setObjectName(QStringLiteral("lblNazwa"));
    lblNazwa->setGeometry(90, 12, 420, 40);
    lblNazwa->setWordWrap(true);
    auto* formula = new QLabel(S("Formuła :"), epPanelMain);
    formula->setObjectName(QStringLiteral("lblFormula"));
    formula->setGeometry(12, 60, 70, 20);
    memFormula = new widgets::DBMemo(epPanelMain);
    memFormula->setObjectName(QStringLiteral("memFormula"));
    memFormula->setDataSource(dseSource);
    memFormula->setDataField(QStringLiteral("FORMULA"));
    memFormula->setGeometry(90, 60, 420, 90);
    auto* hint =
        new QLabel(QStringLiteral("Dozwolone funkcje:\nMIN, MAX, ZAOKR, POZ, OBROTY, SALDO, TB, RW, VAT7."),
                   epPanelMain);
    hint->setObjectName(QStringLiteral("lblFunkcje"));
    hint->setGeometry(90, 155, 420, 36);
    btnOK->setText(QStringLiteral("&Zapisz"));
    // The name label is a plain QLabel with no data binding, so it is filled by hand once the
    // record has been opened.
    qryDane->afterOpen = [this](db::Dataset& ds) {
        lblNazwa->setText(ds.fieldByName(QStringLiteral("NAZWA")).asString());
    };
    // The field holds at most 255 characters; the memo takes no more.
    connect(memFormula, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = memFormula->toPlainText();
        // setPlainText below emits textChanged again and re-enters this handler; the second pass
        // sees 255 characters and returns here, which ends the recursion.
        if (t.size() <= 255) return;
        QTextCursor c = memFormula->textCursor();
        // The cut is made at the end of the text: pasting 10 characters into the middle of a
        // 250-character formula leaves 260, and the last 5 of the old text are dropped, not the
        // pasted ones.
        memFormula->setPlainText(t.left(255));
        c.setPosition(255);
        memFormula->setTextCursor(c);
    });
    resize(540, 260);
}

// Returns true only for a formula that CheckF01Formula accepts. For a rejected one with a non-zero
// code it shows the message, selects the character at the reported position and puts the focus
// back in the memo.
bool TfrmEditF01::ValidateData()
{
    const QString formula = memFormula->toPlainText();
    const TF01Check check = CheckF01Formula(formula);
    if (check.Ok) return true;
    if (check.Code == 0) return false; // an empty formula: not saved, nothing said
    ShowInformation(F01ErrorMessage(check.Code));
    QTextCursor c = memFormula->textCursor();
    // Both ends are clamped to the text length, since QTextCursor refuses a position beyond the
    // end. With a 5-character formula, Pos 2 selects the third character, while Pos 5 gives 5 and
    // 5, a bare cursor at the end.
    c.setPosition(std::min<int>(check.Pos, int(formula.size())));
    c.setPosition(std::min<int>(check.Pos + 1, int(formula.size())), QTextCursor::KeepAnchor);
    memFormula->setTextCursor(c);
    memFormula->setFocus(Qt::OtherFocusReason);
    return false;
}

// ---- the definitions window -----------------------------------------------------------------

TfrmDefF01::TfrmDefF01(QWidget* parent) : widgets::Form(parent)
{
    setObjectName(QStringLiteral("frmDefF01"));
    setWindowTitle(QStringLiteral("Kartoteki - [ Definicja F - 01 ]"));
    setKeyPreview(true);
    dsF01 = new widgets::DataSourceComponent(this, QStringLiteral("dsF01"));

    acnEdytuj = newAction(this, "acnEdytuj", QStringLiteral("&Edytuj"), S("Edycja wskazywanej pozycji"),
                          QKeySequence(Qt::Key_F2));
    acnZamknij = newAction(this, "acnZamknij", QStringLiteral("&Zamknij"), S("Zamknięcie okna"));
    connect(acnEdytuj, &QAction::triggered, this, [this] { Edytuj(); });
    connect(acnZamknij, &QAction::triggered, this, [this] { close(); });

    sbnEksport = speedButton(this, "sbnEksport", QStringLiteral("Eksport do pliku tekstowego (Ctrl+E)"),
                             QStyle::SP_DialogSaveButton);
    sbnSzukaj =
        toolButton(new TGridSearch(this), "sbnSzukaj", QStringLiteral("Szukanie w kolumnie tabeli (Ctrl+S)"),
                   QStyle::SP_FileDialogContentsView);
    sbnPomoc = speedButton(this, "sbnPomoc", QStringLiteral("Pomoc (F1)"), QStyle::SP_MessageBoxQuestion);

    dbgF01 = new TDBGridSel(this);
    dbgF01->setObjectName(QStringLiteral("dbgF01"));
    dbgF01->setDataSource(dsF01);
    dbgF01->setColumns({{QStringLiteral("ID"), QStringLiteral("LP."), 40},
                        {QStringLiteral("NUMER"), QStringLiteral("NR"), 40},
                        {QStringLiteral("NAZWA"), QStringLiteral("NAZWA"), 520}});
    ColourF01Grid(dbgF01);
    sbnSzukaj->setGrid(dbgF01);

    memFormula = new QPlainTextEdit(this);
    memFormula->setObjectName(QStringLiteral("memFormula"));
    // Display only: formulas change through the editor or the defaults, both of which check the
    // user's right first.
    memFormula->setReadOnly(true);

    btnEdytuj = actionButton(this, "btnEdytuj", acnEdytuj);
    btnZamknij = actionButton(this, "btnZamknij", acnZamknij);
    btnDomyslne = new QPushButton(S("Domyślne"), this);
    btnDomyslne->setObjectName(QStringLiteral("btnDomyslne"));
    connect(btnDomyslne, &QPushButton::clicked, this, [this] { SetDefaultFormulas(); });
    dbgF01->ButtonMDI = btnEdytuj;
    connect(sbnEksport, &QToolButton::clicked, this, [this] {
        db::Dataset* ds = dbgF01->dataset();
        if (!ds) return;
        // Qt does not support exceptions passing out of a slot, so a failed export is reported
        // here.
        try {
            ExportGridColumnsToText(*ds, dbgF01->columns(), QStringLiteral("DefinicjaF01.txt"), this);
        } catch (const std::exception& e) {
            widgets::reportDataError(e);
        }
    });

    pmnF01 = new QMenu(this);
    pmnF01->setObjectName(QStringLiteral("pmnF01"));
    pmnF01->addAction(acnEdytuj);
    pmnF01->addAction(acnZamknij);
    pmnF01->addSeparator();
    QAction* szukaj =
        newAction(this, "miSzukaj", QStringLiteral("&Szukaj"),
                  QStringLiteral("Szukanie w kolumnie tabeli (Ctrl+S)"), QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(szukaj, &QAction::triggered, sbnSzukaj, &QToolButton::click);
    pmnF01->addAction(szukaj);
    pmnF01->addAction(newAction(this, "miPomoc", QStringLiteral("Pomoc"), QStringLiteral("Pomoc"),
                                QKeySequence(Qt::Key_F1)));
    QAction* eksport = newAction(this, "miEksport", QStringLiteral("Eksport"), QString(),
                                 QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(eksport, &QAction::triggered, sbnEksport, &QToolButton::click);
    eksport->setVisible(false);
    pmnF01->addAction(eksport);
    QAction* druk =
        newAction(this, "miDruk", QStringLiteral("Drukuj"), QString(), QKeySequence(Qt::CTRL | Qt::Key_D));
    druk->setVisible(false); // nothing to print here
    pmnF01->addAction(druk);
    dbgF01->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dbgF01, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmnF01->popup(dbgF01->viewport()->mapToGlobal(at)); });
    // Goes through the action, so a double click meets the same checks in Edytuj as the button and
    // the menu.
    dbgF01->onDblClick = [this] { acnEdytuj->trigger(); };
    // Keeps the memo in step with the grid; without it the formula of the previously current
    // position would stay on show.
    dsF01->onDataChange = [this](db::DataSource&, db::Field*) { showFormula(); };

    onKeyDown = [this](int& key, Qt::KeyboardModifiers shift) {
        // Plain Enter on the grid of an MDI child opens the context menu in the middle of the
        // primary screen. The key is zeroed and the handler returns, so HandleDialogKeys does not
        // act on it as well; Shift+Enter and other keys do reach it.
        if (key == Qt::Key_Return && !(shift & Qt::ShiftModifier) && dbgF01->hasFocus() && IsMdiChild(this)) {
            key = 0;
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            pmnF01->popup(screen.center());
            return;
        }
        QPointer<QWidget> left;
        HandleDialogKeys(this, key, shift, left);
    };
    onClose = [](widgets::CloseAction& action) { CloseMdiChild(action, frmDefF01); };

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("splF01"));
    splitter->addWidget(dbgF01);
    auto* formulaPanel = new QWidget(splitter);
    auto* fl = new QVBoxLayout(formulaPanel);
    fl->setContentsMargins(0, 0, 0, 0);
    fl->addWidget(new QLabel(S("Formuła:"), formulaPanel));
    fl->addWidget(memFormula);
    splitter->addWidget(formulaPanel);
    splitter->setStretchFactor(0, 4);
    splitter->setStretchFactor(1, 1);

    auto* tools = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{sbnEksport, sbnSzukaj, sbnPomoc})
        tools->addWidget(w);
    tools->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnEdytuj);
    buttons->addWidget(btnDomyslne);
    buttons->addStretch();
    buttons->addWidget(btnZamknij);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);
    resize(700, 520);
}

TfrmDefF01::~TfrmDefF01()
{
    // The handler goes first, so that detaching the dataset below cannot call showFormula during
    // destruction. The dataset belongs to DMKsiegi, not to this window, hence it is detached and
    // not deleted.
    dsF01->onDataChange = nullptr;
    dbgF01->setDataSource(nullptr);
    dsF01->setDataSet(nullptr);
}

// Copies FORMULA of the current record into the memo, or clears the memo when the dataset is
// missing, closed or empty.
void TfrmDefF01::showFormula()
{
    db::Dataset* ds = dsF01->dataSet();
    const QString f = ds && ds->isActive() && !ds->isEmpty()
                          ? ds->fieldByName(QStringLiteral("FORMULA")).asString()
                          : QString();
    // Setting the text resets the memo's cursor and selection, so an unchanged formula is left
    // alone.
    if (memFormula->toPlainText() != f) memFormula->setPlainText(f);
}

void TfrmDefF01::Edytuj()
{
    if (ZoUser && !ZoUser->HasRight(Right::EditDictionaryEntry, true)) return;
    db::Dataset* ds = dsF01->dataSet();
    if (!ds || !ds->isActive() || ds->isEmpty()) return;
    // A position with a null NUMER takes no formula; the user is told so and the editor is not
    // created.
    if (ds->fieldByName(QStringLiteral("NUMER")).isNull()) {
        ShowInformation(S("Dla tej pozycji nie można wprowadzać formuły."));
        return;
    }
    auto* editor = new TfrmEditF01(this);
    // The editor releases itself; the definitions are read again to show the formula.
    editor->EditRecord(ds->fieldByName(QStringLiteral("ID")).asInt(), 0, ds, true);
    showFormula();
}

void TfrmDefF01::SetDefaultFormulas()
{
    // Every formula is overwritten: the same right as editing one, and a question first.
    if (ZoUser && !ZoUser->HasRight(Right::EditDictionaryEntry, true)) return;
    // The year's parameter RACHWYNPODATK selects the variant whose defaults are used. An empty set
    // means that variant has none, and the method ends before the question with nothing written.
    const int wariant = F01WariantDomyslnych(RokParam("RACHWYNPODATK"));
    const QMap<int32_t, QString> set = F01DefaultFormulas(wariant);
    if (set.isEmpty()) {
        ShowInformation(
            S("Wzorce formuł dostępne są dla Rachunków Zysków i Strat w nowej wersji.\r\nSprawdź "
              "ustawienie \"Według RZiS\" w dziale \"Deklaracja podatkowa\" w parametrach programu."));
        return;
    }
    if (AskYesNo(
            S("Czy chcesz ustawić domyślne formuły dla wybranego w parametrach Rachunku Zysków i Strat?")) !=
        mrYes)
        return;
    db::Dataset* ds = dsF01->dataSet();
    try {
        WriteF01Formulas(DM->dbFirmRok, set);
    } catch (const std::exception& e) {
        widgets::reportDataError(e);
    }
    if (ds && ds->isActive()) {
        // The guard lasts to the end of this block, covering both the refresh and the move to the
        // first row; showFormula runs after it has been released.
        db::ControlsDisabled quiet(*ds);
        ds->refresh();
        ds->first();
    }
    showFormula();
}

// Needs both data modules, since the table shown lives in DMKsiegi and the defaults are written
// through DM. The constructor leaves dsF01 without a dataset; it is paired here with tblF01Def,
// which is why the window's methods check for a null dataset.
void ShowDefF01()
{
    if (!DM || !DMKsiegi || !CreateMdiForm(frmDefF01)) return;
    ShowMdiChildWithDataSets(frmDefF01, {frmDefF01->dsF01}, {&DMKsiegi->tblF01Def});
    frmDefF01->dbgF01->setFocus();
}
