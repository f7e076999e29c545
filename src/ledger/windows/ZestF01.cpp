// The F-01 statement window, its dialog and its printout; see ZestF01.h.
#include "ledger/windows/ZestF01.h"

#include "app/GlobalRoutines.h"
#include "app/SessionState.h"
#include "app/windows/GridExport.h"
#include "ledger/LedgerFormats.h"
#include "ledger/windows/DefF01.h"
#include "ledger/windows/repF01.h"
#include "platform/db/Field.h"
#include "platform/report/Report.h"
#include "platform/widgets/DataSourceComponent.h"
#include "platform/widgets/FieldDataLink.h"
#include "platform/widgets/WaitCursor.h"
#include "services/MessageBoxes.h"
#include "ui/ActionKit.h"
#include "ui/ComboBoxMonth.h"
#include "ui/DBGridSel.h"
#include "ui/DialogKeys.h"
#include "ui/GridSearch.h"
#include "ui/WindowHelpers.h"
#include "ui/ZoInfoWindow.h"
#include "ui/prnPrev.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

using actionkit::newAction;
using actionkit::speedButton;
using actionkit::toolButton;

// A QPointer turns null by itself when the window is deleted, which lets ShowZestF01 tell an open
// window from none.
QPointer<TfrmZestF01> frmZestF01;

namespace {

// Decodes a literal as UTF-8, which keeps the Polish letters of the captions and messages intact.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

// ---- the dialog ----------------------------------------------------------------------

TfrmParametryF01::TfrmParametryF01(QWidget* parent)
    : widgets::Form(parent), ustawienia_(QStringLiteral("ZESTF01"))
{
    setObjectName(QStringLiteral("frmParametryF01"));
    setWindowTitle(QStringLiteral("Parametry zestawienia F - 01."));
    setKeyPreview(true);
    cbxPoczatek = new TComboBoxMonth(this);
    cbxPoczatek->setObjectName(QStringLiteral("cbxPoczatek"));
    cbxKoniec = new TComboBoxMonth(this);
    cbxKoniec->setObjectName(QStringLiteral("cbxKoniec"));
    // FillMonths takes the end of the fiscal year first and its start second. Index -1 leaves no
    // month chosen, so unless Restore brings one back, Zatwierdz refuses to confirm until the user
    // picks one.
    for (TComboBoxMonth* c : {cbxPoczatek, cbxKoniec}) {
        c->FillMonths(CurrentRok.KoniecRoku.date(), CurrentRok.PoczRoku.date());
        c->setCurrentIndex(-1);
    }
    chbZaksiegowane = new QCheckBox(QStringLiteral("Tylko zaksięgowane dokumenty"), this);
    chbZaksiegowane->setObjectName(QStringLiteral("chbZaksiegowane"));
    chbZaksiegowane->setToolTip(
        S("Zaznacz, jeśli chcesz aby zestawienie obejmowało wyłącznie konta, na których "
          "zanotowano jakieś obroty "));
    btnOK = addButton(S("&Zatwierdź"), QStringLiteral("btnOK"));
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    // Only the cancel button closes the dialog directly. The OK button gets no modal result,
    // because Zatwierdz must check the months first and sets mrOk itself.
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);
    connect(btnOK, &QPushButton::clicked, this, [this] { Zatwierdz(); });
    auto* form = new QFormLayout;
    form->addRow(S("Początek :"), cbxPoczatek);
    form->addRow(QStringLiteral("Koniec :"), cbxKoniec);
    form->addRow(QString(), chbZaksiegowane);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow({btnOK, btnAnuluj}));
    // leftControl_ is a member, so what HandleDialogKeys puts there is kept from one key press to
    // the next.
    onKeyDown = [this](int& key, Qt::KeyboardModifiers m) { HandleDialogKeys(this, key, m, leftControl_); };
    // The choices are restored last, once the month lists are filled, so there are entries for a
    // remembered month to match. The check box is not added, so it starts unchecked each time the
    // dialog is built.
    ustawienia_.add(cbxPoczatek);
    ustawienia_.add(cbxKoniec);
    ustawienia_.Restore();
}

// Confirms the dialog only when both months are chosen and in order. Each failed check shows its
// message, moves the focus to the combo to correct and returns without a modal result, so the
// dialog stays open and Poczatek, Koniec and the stored choices keep their earlier values.
void TfrmParametryF01::Zatwierdz()
{
    cbxPoczatek->ApplySelection();
    cbxKoniec->ApplySelection();
    if (!cbxPoczatek->monthStart().isValid()) {
        ShowInformation(S("Trzeba wybrać datę początku zestawienia."));
        cbxPoczatek->setFocus();
        return;
    }
    if (!cbxKoniec->monthStart().isValid()) {
        ShowInformation(S("Trzeba wybrać datę końca zestawienia."));
        cbxKoniec->setFocus();
        return;
    }
    // Equal months pass, which gives a statement for a single month: March to March runs from 1 to
    // 31 March.
    if (cbxPoczatek->monthStart() > cbxKoniec->monthStart()) {
        ShowInformation(S("Nieprawidłowa kolejność dat początku i końca zestawienia."));
        cbxPoczatek->setFocus();
        return;
    }
    Poczatek = cbxPoczatek->monthStart();
    Koniec = cbxKoniec->monthEnd();
    const QDate poczRoku = CurrentRok.PoczRoku.date(), koniecRoku = CurrentRok.KoniecRoku.date();
    // Whole months can reach outside the fiscal year, so both ends are cut to it. In a year that
    // starts on 15 March 2024, choosing March gives 1 March, which is moved to 15 March. The
    // validity checks matter: an invalid QDate compares as earlier than a valid one, so an unset
    // year end would otherwise replace Koniec.
    if (poczRoku.isValid() && Poczatek < poczRoku) Poczatek = poczRoku;
    if (koniecRoku.isValid() && Koniec > koniecRoku) Koniec = koniecRoku;
    ustawienia_.Store();
    setModalResult(mrOk);
}

// The three results are written only after confirmation; on cancel the caller's variables stay as
// they were. The dialog is a local object, so its fields and check box can still be read after it
// has closed.
bool ExecuteParametryF01(QDate& Start, QDate& End, bool& PostedOnly)
{
    TfrmParametryF01 dialog;
    if (dialog.showModal() != mrOk) return false;
    Start = dialog.Poczatek;
    End = dialog.Koniec;
    PostedOnly = dialog.chbZaksiegowane->isChecked();
    return true;
}

// ---- the window ----------------------------------------------------------------------

TfrmZestF01::TfrmZestF01(QWidget* parent) : widgets::Form(parent)
{
    setObjectName(QStringLiteral("frmZestF01"));
    setWindowTitle(QStringLiteral("Zestawienie F - 01."));
    setKeyPreview(true);
    // The window works on this in-memory table, which Open fills from the computed statement. The
    // field names here must match those used in Open, in showFormula and in the grid columns.
    tblF01.setName(QStringLiteral("tblF01"));
    tblF01.addField(QStringLiteral("ID"), db::FieldType::Integer);
    // The mask affects display only: the number 5 is shown as 05 and stays 5 in the table.
    tblF01.addField(QStringLiteral("NUMER"), db::FieldType::Integer).setDisplayFormat(QStringLiteral("00"));
    tblF01.addField(QStringLiteral("NAZWA"), db::FieldType::String, 255);
    tblF01.addField(QStringLiteral("CALC_KWOTA"), db::FieldType::Float)
        .setDisplayFormat(ledger::kMaskaSiatki);
    // FORMULA and TYP have no grid column; showFormula copies the current row's FORMULA to the
    // memo under the grid.
    tblF01.addField(QStringLiteral("FORMULA"), db::FieldType::String, 255);
    tblF01.addField(QStringLiteral("TYP"), db::FieldType::String, 1);

    dsF01 = new widgets::DataSourceComponent(this, QStringLiteral("dsF01"));
    sbnEksport = speedButton(this, "sbnEksport", QStringLiteral("Eksport do pliku tekstowego (Ctrl+E)"),
                             QStyle::SP_DialogSaveButton);
    sbnSzukaj =
        toolButton(new TGridSearch(this), "sbnSzukaj", QStringLiteral("Szukanie w kolumnie tabeli (Ctrl+S)"),
                   QStyle::SP_FileDialogContentsView);
    sb1 = speedButton(this, "sb1", QStringLiteral("Drukowanie (Ctrl+D)"), QStyle::SP_FileIcon);
    sbnPomoc = speedButton(this, "sbnPomoc", QStringLiteral("Pomoc (F1)"), QStyle::SP_MessageBoxQuestion);
    btnZamknij = addButton(QStringLiteral("&Zamknij"), QStringLiteral("btnZamknij"));
    btnZamknij->setToolTip(S("Zamknięcie okna"));
    connect(btnZamknij, &QPushButton::clicked, this, [this] { close(); });

    dbgF01 = new TDBGridSel(this);
    dbgF01->setObjectName(QStringLiteral("dbgF01"));
    dbgF01->setDataSource(dsF01);
    dbgF01->setColumns({{QStringLiteral("ID"), QStringLiteral("LP."), 40},
                        {QStringLiteral("NUMER"), QStringLiteral("NR"), 40},
                        {QStringLiteral("NAZWA"), QStringLiteral("NAZWA"), 440},
                        {QStringLiteral("CALC_KWOTA"), S("WARTOŚĆ"), 130}});
    ColourF01Grid(dbgF01);
    // The search button was created before the grid existed, so it is given its grid here.
    sbnSzukaj->setGrid(dbgF01);
    memFormula = new QPlainTextEdit(this);
    memFormula->setObjectName(QStringLiteral("memFormula"));
    memFormula->setReadOnly(true);

    // Exceptions must not pass out of a slot into Qt's event loop, so a failed export is caught
    // and reported here.
    connect(sbnEksport, &QToolButton::clicked, this, [this] {
        try {
            ExportGridColumnsToText(tblF01, dbgF01->columns(), QStringLiteral("ZestawienieF01.txt"), this);
        } catch (const std::exception& e) {
            widgets::reportDataError(e);
        }
    });
    connect(sb1, &QToolButton::clicked, this, [this] { Drukuj(); });

    pmnF01 = new QMenu(this);
    pmnF01->setObjectName(QStringLiteral("pmnF01"));
    // items and keys are matched by index, so a new entry must go to the same place in both arrays
    // and the loop bound of 4 must grow with them.
    const std::pair<const char*, QToolButton*> items[] = {
        {"miEksport", sbnEksport}, {"miSzukaj", sbnSzukaj}, {"miDruk", sb1}, {"miPomoc", sbnPomoc}};
    const QKeySequence keys[] = {QKeySequence(Qt::CTRL | Qt::Key_E), QKeySequence(Qt::CTRL | Qt::Key_S),
                                 QKeySequence(Qt::CTRL | Qt::Key_D), QKeySequence(Qt::Key_F1)};
    for (int i = 0; i < 4; ++i) {
        QAction* a =
            newAction(this, items[i].first, items[i].second->toolTip(), items[i].second->toolTip(), keys[i]);
        QToolButton* b = items[i].second;
        // The action clicks the button instead of repeating its work, so the menu and the button
        // cannot drift apart. A disabled button ignores click(), which blocks its action as well.
        connect(a, &QAction::triggered, b, &QToolButton::click);
        pmnF01->addAction(a);
    }
    QAction* zamknij = newAction(this, "miZamknij", QStringLiteral("&Zamknij"), S("Zamknięcie okna"));
    connect(zamknij, &QAction::triggered, this, [this] { close(); });
    pmnF01->addAction(zamknij);
    // For a scroll area such as the grid, Qt gives the requested position in viewport coordinates,
    // so the viewport does the mapping to the screen.
    dbgF01->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dbgF01, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmnF01->popup(dbgF01->viewport()->mapToGlobal(at)); });
    // Keeps the memo in step with the grid: a data change, such as a move to another row, shows
    // the formula of the row that is then current.
    dsF01->onDataChange = [this](db::DataSource&, db::Field*) { showFormula(); };
    onKeyDown = [this](int& key, Qt::KeyboardModifiers shift) {
        // Enter opens the menu only without Shift, with the focus in the grid and while the window
        // is an MDI child; other keys and cases go on to HandleDialogKeys. The key is set to 0 to
        // mark it as used.
        if (key == Qt::Key_Return && !(shift & Qt::ShiftModifier) && dbgF01->hasFocus() && IsMdiChild(this)) {
            key = 0;
            pmnF01->popup(QGuiApplication::primaryScreen()->geometry().center());
            return;
        }
        // A fresh, empty pointer for each key press: unlike the dialog, this window remembers no
        // control between keys.
        QPointer<QWidget> left;
        HandleDialogKeys(this, key, shift, left);
    };
    onClose = [](widgets::CloseAction& action) { CloseMdiChild(action, frmZestF01); };

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(dbgF01);
    auto* formulaPanel = new QWidget(splitter);
    auto* fl = new QVBoxLayout(formulaPanel);
    fl->setContentsMargins(0, 0, 0, 0);
    fl->addWidget(new QLabel(S("Formuła:"), formulaPanel));
    fl->addWidget(memFormula);
    splitter->addWidget(formulaPanel);
    splitter->setStretchFactor(0, 4);
    auto* tools = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{sbnEksport, sbnSzukaj, sb1, sbnPomoc})
        tools->addWidget(w);
    tools->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttonRow({btnZamknij}));
    resize(760, 540);
}

// The table is a member and dies right after this body, while the grid and the data source are
// child objects deleted later by the base class. They are detached here so that they do not keep a
// pointer to a destroyed table. The callback goes first, because detaching could otherwise call
// showFormula on a window being taken apart.
TfrmZestF01::~TfrmZestF01()
{
    dsF01->onDataChange = nullptr;
    dbgF01->setDataSource(nullptr);
    dsF01->setDataSet(nullptr);
}

// Takes the statement over and keeps it in zest_, since Drukuj later prints from it and not from
// the table. The rows are written first and the table is attached to the data source last, so on a
// new window the grid and the memo do not react to each appended row.
void TfrmZestF01::Open(TZestF01 Zest)
{
    zest_ = std::move(Zest);
    tblF01.close();
    tblF01.open();
    // Id is used directly as the index into Wartosci, so the amount is set only for ids from 1 to
    // kF01MaxId; outside that range the cell stays empty instead of reading past the values. A
    // position with Numer 5 and Id 7 appears as 05 with the value Wartosci[7]. A heading leaves
    // both NUMER and the amount unset.
    for (const TF01Pozycja& p : zest_.Pozycje) {
        tblF01.append();
        tblF01.fieldByName(QStringLiteral("ID")).setAsInt(p.Id);
        if (p.Numer) tblF01.fieldByName(QStringLiteral("NUMER")).setAsInt(*p.Numer);
        tblF01.fieldByName(QStringLiteral("NAZWA")).setAsString(p.Nazwa);
        // A heading (no NUMER) shows no value.
        if (p.Numer && p.Id >= 1 && p.Id <= kF01MaxId)
            tblF01.fieldByName(QStringLiteral("CALC_KWOTA")).setAsDouble(zest_.Wartosci[size_t(p.Id)]);
        tblF01.fieldByName(QStringLiteral("FORMULA")).setAsString(p.Formula);
        tblF01.fieldByName(QStringLiteral("TYP")).setAsString(p.Typ);
        tblF01.post();
    }
    tblF01.first();
    dsF01->setDataSet(&tblF01);
    // Called directly as well, so the first row's formula appears whether or not attaching the
    // table reported a data change.
    showFormula();
}

// A closed or empty table gives an empty text. The memo is written only when the text differs,
// because setPlainText would reset its cursor, selection and scroll position on every data change.
void TfrmZestF01::showFormula()
{
    const QString f = tblF01.isActive() && !tblF01.isEmpty()
                          ? tblF01.fieldByName(QStringLiteral("FORMULA")).asString()
                          : QString();
    if (memFormula->toPlainText() != f) memFormula->setPlainText(f);
}

void TfrmZestF01::Drukuj()
{
    // The question is asked for the report year 2003 alone; 2002 or 2004 goes straight to the
    // printout. An answer other than yes leaves without printing.
    if (zest_.Okres.RokRaportu == 2003 &&
        AskYesNo(S(
            "Od 2003 r. GUS wprowadził nowy rodzaj formularza F-01/I-01 przystosowany do odczytu "
            "elektronicznego i wymaga wypełniania wyłącznie oryginalnych druków, otrzymanych od urzędów "
            "statystycznych. Niestety nie ma możliwości technicznej precyzyjnego nadrukowania tekstu na tej "
            "deklaracji. Możliwe jest jedynie wydrukowanie formularza w formie obowiązującej w 2002 roku i "
            "przepisanie danych ręcznie.\r\n Czy wydrukować formularz w formie obowiązującej w 2002 "
            "roku?")) != mrYes)
        return;
    // Building the report and previewing or printing it share one try block, so a failure in
    // either is reported and the window stays open.
    try {
        PreviewOrPrint(CreateRepF01(zest_.Wartosci, zest_.Okres.Kwartal, zest_.Okres.RokRaportu,
                                    zest_.Pozycje, F01FirmaBiezaca()));
    } catch (const std::exception& e) {
        widgets::reportDataError(e);
    }
}

// Goes from the dialog through the computation to the window, and creates the window only when
// there is a result to show. Cancelling, an exception or a missing statement each end the command
// before that.
void ShowZestF01()
{
    // With the window already open, the dialog is not shown and nothing is computed again; for
    // another period the user has to close the window first.
    if (frmZestF01) {
        CreateMdiForm(frmZestF01); // brings it to the front
        return;
    }
    TZestF01 zest;
    if (!ExecuteParametryF01(zest.DataOd, zest.DataDo, zest.TylkoZaksiegowane)) return;
    // The variant is read when the window is made; a bad one is said then, and 1 used.
    if (!RokNumber("RACHWYNPODATK")) ShowInformation(F01WariantNieczytelnyText());
    // Declared outside the try block because it is tested after it. The wait cursor lives only
    // inside the block, so it is gone before a message appears, also after an exception.
    bool computed = false;
    try {
        widgets::WaitCursor wait;
        computed = ComputeZestF01(zest);
    } catch (const std::exception& e) {
        widgets::reportDataError(e);
        return;
    }
    if (!computed) {
        ShowInformation(F01BrakZestawieniaText());
        return;
    }
    // Errors in single positions do not stop the command: they are listed first, and the window
    // then opens with the values. This has to come before Open, which moves zest away together
    // with its error list.
    if (!zest.Bledy.isEmpty()) {
        TZoInfoWindow info;
        info.setCaption(S("Raport błędów przy obliczaniu formularza F - 01."));
        info.setText(S("Przy przeliczaniu niektórych pozycji wystąpiły błędy."));
        info.setIconType(itWarning);
        info.setInfo(zest.Bledy);
        info.Execute();
    }
    if (!CreateMdiForm(frmZestF01)) return;
    frmZestF01->Open(std::move(zest));
    ShowMdiChildWithDataSets(frmZestF01, {frmZestF01->dsF01}, {&frmZestF01->tblF01});
}
