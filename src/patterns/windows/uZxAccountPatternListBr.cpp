// The pattern list.
#include "patterns/windows/uZxAccountPatternListBr.h"

#include "patterns/uZxAccountPattern.h"
#include "patterns/uZxAccountPatternTypes.h"
#include "patterns/windows/uZxAccountPatternFunctions.h"
#include "patterns/windows/uZxPatternGrids.h"
#include "patterns/windows/uZxPatternWindowHelpers.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/widgets/DataSourceComponent.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/GridView.h"
#include "services/MessageBoxes.h"
#include "ui/untZxPopupMenu.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

// Shows the patterns of one set above tabs with the rows of the current pattern, and carries out
// the commands on them. The constructor builds the grids, actions and menus; BindData then
// attaches the set's datasets, and FormShow and FormClose load and save the layouts. Editing,
// adding and cloning hand the set to OpenPatternEditor as its source, so their results come back
// through the file. Deleting and importing change the set directly and save it themselves. The
// commands share pattern_, which is null while nothing is bound, and do nothing then.
TZxAccountPatternListFrm::TZxAccountPatternListFrm(QWidget* parent) : TfrmBrCxGrid(parent)
{
    setObjectName(QStringLiteral("ZxAccountPatternListFrm"));
    setWindowTitle(QStringLiteral("Wzorce księgowań"));
    Label1->setText(QStringLiteral("Wzorce księgowań"));
    setMinimumSize(600, 400);
    resize(820, 600);

    auto* fileLine = new QWidget(dxlcMain);
    fileLine->setObjectName(QStringLiteral("dxlciPlikWzorcow"));
    auto* fileRow = new QHBoxLayout(fileLine);
    fileRow->setContentsMargins(4, 2, 4, 2);
    fileRow->addWidget(new QLabel(QStringLiteral("Plik wzorców:"), fileLine));
    lblPlikWzorcow = new QLabel(fileLine);
    lblPlikWzorcow->setObjectName(QStringLiteral("lblPlikWzorcow"));
    // Lets the user select the path with the mouse and copy it.
    lblPlikWzorcow->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fileRow->addWidget(lblPlikWzorcow, 1);
    dxlcMainLayout->insertWidget(1, fileLine);

    widgets::GridView* v = cxGvMain;
    v->addColumn(QStringLiteral("DESCRIPTION"), QStringLiteral("Nazwa"));
    v->addColumn(QStringLiteral("DOC_TYPE"), QStringLiteral("Typ dokumentu"))->setAlignment(Qt::AlignLeft);
    v->addColumn(QStringLiteral("NUMERATION_TEMPLATE"), QStringLiteral("Kod dokumentu"));
    v->addColumn(QStringLiteral("DAYBOOK_SYMBOL"), QStringLiteral("Dziennik QZ"));
    v->addColumn(QStringLiteral("JOIN_SETTLE_FOR_CONTACT"), QStringLiteral("Łącz rozrachunki"));
    v->addColumn(QStringLiteral("MISS_INVOICE_FIS"), QStringLiteral("Pomiń faktury zafiskalizowane"));
    cxGvMainID->setVisible(false);

    dseDekrety = new widgets::DataSourceComponent(this, QStringLiteral("dseDekrety"));
    dseVAT = new widgets::DataSourceComponent(this, QStringLiteral("dseVAT"));
    dseKsiega = new widgets::DataSourceComponent(this, QStringLiteral("dseKsiega"));
    dseRyczalt = new widgets::DataSourceComponent(this, QStringLiteral("dseRyczalt"));
    pgcPozycje = new QTabWidget(dxlcMain);
    pgcPozycje->setObjectName(QStringLiteral("pgcPozycje"));
    // Ties a row kind to its grid name, caption, data source and the member that receives the
    // grid. The member is given by address because the grid does not exist until the loop below
    // creates it.
    struct Tab
    {
        uint8_t kind;
        const char* name;
        const char* caption;
        widgets::GridView** grid;
        widgets::DataSourceComponent* source;
    };
    // The order here is the order of the tabs, not of the kinds: VAT, kind 4, comes last.
    const Tab tabs[] = {{3, "cxGvDekrety", "Dekrety", &cxGvDekrety, dseDekrety},
                        {5, "cxGvKsiega", "Księga Podatkowa", &cxGvKsiega, dseKsiega},
                        {6, "cxGvRyczalt", "Ewidencja Przychodów", &cxGvRyczalt, dseRyczalt},
                        {4, "cxGvVAT", "Rejestr VAT", &cxGvVAT, dseVAT}};
    for (const Tab& tab : tabs) {
        widgets::GridView* grid =
            NewPatternRowGrid(pgcPozycje, QString::fromLatin1(tab.name), tab.kind, true);
        grid->setDataSource(tab.source);
        // A copy for the lambda to capture by value. The loop variable refers into a local array
        // that is gone when the constructor ends, long before a double click.
        const uint8_t kind = tab.kind;
        QObject::connect(grid->treeView(), &QTreeView::doubleClicked, this, [this, kind] { EditRow(kind); });
        // The captions hold Polish letters and need UTF-8, while the object names are plain ASCII.
        pgcPozycje->addTab(grid, QString::fromUtf8(tab.caption));
        *tab.grid = grid;
    }
    pgcPozycje->setMinimumHeight(160);
    // The patterns over their rows, the border between them kept with the layouts.
    splPozycje = new QSplitter(Qt::Vertical, dxlcMain);
    splPozycje->setObjectName(QStringLiteral("splPozycje"));
    splPozycje->setProperty("Tag", 1);
    // Neither the patterns nor their rows can be dragged down to nothing.
    splPozycje->setChildrenCollapsible(false);
    layout_.AddValue(QStringLiteral("\\root\\variables\\splitters\\splPozycje_size"));
    layout_.AddValue(QStringLiteral("\\root\\variables\\splitters\\splPozycje_state"));
    // Each grid is registered under a key of its own. Load and Save are called on layout_ as a
    // whole, so a new grid has to be added here to have its layout kept.
    layout_.Add(cxGvMain, QStringLiteral("\\grid_br\\gora"));
    layout_.Add(cxGvDekrety, QStringLiteral("\\grid_br\\dekrety"));
    layout_.Add(cxGvKsiega, QStringLiteral("\\grid_br\\ksiega"));
    layout_.Add(cxGvRyczalt, QStringLiteral("\\grid_br\\ryczalt"));
    layout_.Add(cxGvVAT, QStringLiteral("\\grid_br\\vat"));
    // The splitter takes the place of pnlGrid, so the index is asked for while pnlGrid is still in
    // the main layout. Once it has moved into the splitter, indexOf would give -1 and the splitter
    // would land at the end.
    dxlcMainLayout->insertWidget(dxlcMainLayout->indexOf(pnlGrid), splPozycje, 1);
    splPozycje->addWidget(pnlGrid);
    splPozycje->addWidget(pgcPozycje);

    acnEdit->setText(QStringLiteral("Edytuj"));
    acnAdd->setText(QStringLiteral("Dodaj"));
    acnDelete->setText(QStringLiteral("Usuń"));
    acnClose->setText(QStringLiteral("Zamknij"));
    SetSelectEnabled(false);
    acnClonePattern = NewAction(QStringLiteral("acnClonePattern"), QStringLiteral("Powiel"),
                                QStringLiteral("Powiel wzorzec"), QKeySequence(Qt::CTRL | Qt::Key_Insert));
    // Cloning shares the update check of editing, since both need a current pattern.
    SetActionHandlers(
        acnClonePattern, [this] { acnClonePatternExecute(); }, [this] { acnEditUpdate(acnClonePattern); });
    acnImportXML = NewAction(QStringLiteral("acnImportXML"), QStringLiteral("Importuj wzorce z pliku"),
                             QStringLiteral("Importuj wzorce z pliku"), QKeySequence());
    SetActionHandlers(
        acnImportXML, [this] { acnImportXMLExecute(); }, nullptr);
    acnExportXML = NewAction(QStringLiteral("acnExportXML"), QStringLiteral("Eksportuj wzorce do pliku"),
                             QStringLiteral("Eksportuj wzorce do pliku"), QKeySequence());
    SetActionHandlers(
        acnExportXML, [this] { acnExportXMLExecute(); }, nullptr);
    acnEdytujDekret = NewAction(QStringLiteral("acnEdytujDekret"), QStringLiteral("Edytuj dekret"),
                                QStringLiteral("Edytuj dekret"), QKeySequence());
    SetActionHandlers(
        acnEdytujDekret, [this] { EditRow(3); }, nullptr);
    acnEdytujVAT = NewAction(QStringLiteral("acnEdytujVAT"), QStringLiteral("Edytuj VAT"),
                             QStringLiteral("Edytuj VAT"), QKeySequence());
    SetActionHandlers(
        acnEdytujVAT, [this] { EditRow(4); }, nullptr);

    auto* buttons = qobject_cast<QHBoxLayout*>(dxlcgButtons->layout());
    btnClone = new QPushButton(dxlcgButtons);
    btnClone->setObjectName(QStringLiteral("btnClone"));
    BindButton(btnClone, acnClonePattern);
    btnOperacje = new QPushButton(QStringLiteral("Operacje"), dxlcgButtons);
    btnOperacje->setObjectName(QStringLiteral("btnOperacje"));
    pmOperacje = new TZxButtonPopupMenu(this);
    pmOperacje->setObjectName(QStringLiteral("pmOperacje"));
    pmOperacje->addAction(acnImportXML);
    pmOperacje->addAction(acnExportXML);
    pmOperacje->addAction(acnEdytujDekret);
    pmOperacje->addAction(acnEdytujVAT);
    pmOperacje->setButton(btnOperacje);
    // Both buttons go in at the same index, so the one inserted last stands first. With Close at
    // 3, Operacje takes 3 and is then pushed to 4 by the clone button, leaving Close at 5.
    const int closeAt = buttons->indexOf(btnClose);
    buttons->insertWidget(closeAt, btnOperacje);
    buttons->insertWidget(closeAt, btnClone);
    pmnMain->addAction(acnClonePattern);
    // The context menu offers only the two file commands here; the button's menu also has the row
    // editors.
    QMenu* operations = pmnMain->addMenu(QStringLiteral("Operacje"));
    operations->addAction(acnExportXML);
    operations->addAction(acnImportXML);
}

TZxAccountPatternListFrm::~TZxAccountPatternListFrm()
{
    UnbindData();
}

// The tax-book and lump-sum grids get their data only in a modal window; otherwise these two tabs
// stay without a dataset. The set must not be null, as its datasets are fetched at once.
void TZxAccountPatternListFrm::BindData(IZxAccountPattern* data, bool modal)
{
    pattern_ = ZxPtr<IZxAccountPattern>(data);
    ViewData = ZxPtr<IUnknown>(static_cast<IUnknown*>(data));
    ShowPatternFieldTexts(data);
    dseMain->setDataSet(data->GetDataSet(2));
    dseDekrety->setDataSet(data->GetDataSet(3));
    dseVAT->setDataSet(data->GetDataSet(4));
    dseKsiega->setDataSet(modal ? data->GetDataSet(5) : nullptr);
    dseRyczalt->setDataSet(modal ? data->GetDataSet(6) : nullptr);
}

// The sources let go of the datasets before the references to the set are dropped, so that no grid
// is left on a dataset whose set may be gone. Calling it again does no harm, so the destructor can
// call it at any time.
void TZxAccountPatternListFrm::UnbindData()
{
    for (widgets::DataSourceComponent* source : {dseMain, dseDekrety, dseVAT, dseKsiega, dseRyczalt})
        source->setDataSet(nullptr);
    ViewData.reset();
    pattern_.reset();
}

void TZxAccountPatternListFrm::FormShow()
{
    // The splitter's stored place is in the window's store before the window restores it.
    layout_.LoadValues(pattern_.get(), RSStorage);
    TfrmBrCxGrid::FormShow();
    // Without a bound set the name stays empty and the label is cleared.
    QString fileName;
    if (pattern_) pattern_->GetFileName(fileName);
    lblPlikWzorcow->setText(fileName);
    // The grid layouts are loaded last, after the base class has done its own work on showing the
    // window.
    layout_.Load(pattern_.get());
}

void TZxAccountPatternListFrm::FormClose(widgets::CloseAction& Action)
{
    // The reverse of FormShow: the base class goes first here, and the layouts are saved after it
    // with the same store.
    TfrmBrCxGrid::FormClose(Action);
    layout_.Save(pattern_.get(), RSStorage);
}

// Asks both the grid and the dataset, so the action is off when the grid shows no row even if the
// dataset has records. The action is a parameter because editing and cloning share this check.
void TZxAccountPatternListFrm::acnEditUpdate(QAction* Action)
{
    db::Dataset* patterns = pattern_ ? pattern_->GetDataSet(2) : nullptr;
    Action->setEnabled(cxGvMain->rowCount() > 0 && patterns && patterns->isActive() && !patterns->isEmpty());
}

void TZxAccountPatternListFrm::acnAddUpdate(QAction* Action)
{
    // Adding needs only a bound set, as it must also work on an empty list.
    Action->setEnabled(bool(pattern_));
}

void TZxAccountPatternListFrm::openEditor(bool copy, bool add)
{
    if (!pattern_) return;
    // With no target, the editor works on its own copy of the set, so a cancelled edit leaves the
    // list's patterns as they were. Kind 2 stands for the patterns.
    OpenPatternEditor(nullptr, pattern_.get(), INT_ZX_ACCOUNT_PATTERN_VIEW, copy, add, 2);
    // The keyboard goes back to the list, and the actions are checked again because the number of
    // patterns may have changed.
    cxGvMain->setFocus(Qt::OtherFocusReason);
    UpdateActions();
}

void TZxAccountPatternListFrm::acnEditExecute()
{
    // Neither copy nor add means editing the current pattern.
    openEditor(false, false);
}

void TZxAccountPatternListFrm::acnAddExecute()
{
    openEditor(false, true);
}

void TZxAccountPatternListFrm::acnClonePatternExecute()
{
    openEditor(true, false);
}

// Reached by a double click in a tab and from the row actions. The range check also keeps
// PatternRowView within its table. On a tab without rows OpenPatternEditor tells the user that
// there is nothing to edit.
void TZxAccountPatternListFrm::EditRow(uint8_t kind)
{
    if (!pattern_ || kind < 3 || kind > 6) return;
    OpenPatternEditor(nullptr, pattern_.get(), PatternRowView(kind), false, false, kind);
    UpdateActions();
}

void TZxAccountPatternListFrm::acnDeleteExecute()
{
    db::Dataset* patterns = pattern_ ? pattern_->GetDataSet(2) : nullptr;
    if (!patterns || !patterns->isActive() || patterns->isEmpty()) return;
    // Taken before anything is removed, so that RestorePosition can bring the list back near the
    // deleted pattern.
    RememberPosition();
    // Any answer but mrYes leaves the set and its file untouched.
    if (AskConfirmation(QStringLiteral("Czy na pewno usunąć wskazany wzorzec?"), 1) != mrYes) return;
    QString fileName;
    pattern_->GetFileName(fileName);
    pattern_->DisableControls();
    try {
        // The rows first, so that none is left without its pattern.
        for (uint8_t kind = 3; kind <= 6; ++kind) {
            db::Dataset* rows = pattern_->GetDataSet(kind);
            // Empties the row dataset as it stands, so it relies on that dataset holding only the
            // rows of the current pattern. Going to the first row each time makes the loop
            // independent of where the cursor lands after a removal.
            while (rows && rows->isActive() && !rows->isEmpty()) {
                rows->first();
                rows->remove();
            }
        }
        patterns->remove();
        // Saving is inside the try block, so if it throws the controls still wake before the
        // exception goes on to the caller.
        pattern_->SaveToFile(fileName, true);
    } catch (...) {
        pattern_->EnableControls();
        throw;
    }
    pattern_->EnableControls();
    RestorePosition();
    UpdateActions();
}

void TZxAccountPatternListFrm::acnExportXMLExecute()
{
    if (!pattern_) return;
    const QString chosen = AskPatternXmlFile(this, QStringLiteral("Eksportuj wzorce do pliku"), true);
    // An empty name means that no file was chosen.
    if (chosen.isEmpty()) return;
    // Only the folder has to exist, since the export may create the file.
    if (!QFileInfo(chosen).absoluteDir().exists()) {
        ShowPatternWarning(
            QStringLiteral("Folder \"%1\" nie istnieje.").arg(QFileInfo(chosen).absolutePath()));
        return;
    }
    pattern_->SaveToFile(chosen, false);
}

void TZxAccountPatternListFrm::acnImportXMLExecute()
{
    if (!pattern_) return;
    const QString chosen = AskPatternXmlFile(this, QStringLiteral("Importuj wzorce z pliku"), false);
    if (chosen.isEmpty()) return;
    if (!QFileInfo::exists(chosen)) {
        ShowPatternWarning(QStringLiteral("Plik \"%1\" nie istnieje.").arg(chosen));
        return;
    }
    QString fileName;
    pattern_->GetFileName(fileName);
    // A set without a file name is imported into the default file, and the question below names
    // that file.
    if (fileName.isEmpty()) fileName = TZxAccountPattern::DefaultFileName();
    const QString backup = fileName + QStringLiteral(".bak");
    // Asked once, before anything is written: it selects the question, decides on the backup and
    // tells whether there is a file to go back to after a failed import.
    const bool exists = QFileInfo::exists(fileName);
    // The import replaces every pattern of the set's file: the user agrees first,
    // and the file as it was stays beside it.
    const QString question =
        exists ? QStringLiteral("Wzorce z pliku \"%1\" zastąpią wszystkie wzorce z pliku \"%2\".\r"
                                "Dotychczasowy plik zostanie zachowany jako \"%3\".\r\rKontynuować?")
                     .arg(chosen, fileName, backup)
               : QStringLiteral("Wzorce z pliku \"%1\" zostaną zapisane w pliku \"%2\".\r\rKontynuować?")
                     .arg(chosen, fileName);
    if (AskConfirmation(question, 2) != mrYes) return;
    // There is nothing to back up when the set has no file yet, or when the chosen file is the
    // set's own. Comparing QFileInfo objects recognises one file even if its path is written in
    // two ways.
    if (exists && QFileInfo(chosen) != QFileInfo(fileName)) {
        QFile::remove(backup);
        // Without a backup the import stops here, before the set has been touched.
        if (!QFile::copy(fileName, backup)) {
            ShowPatternError(QStringLiteral("Nie można utworzyć kopii pliku \"%1\". Wzorce nie zostały "
                                            "zaimportowane.")
                                 .arg(fileName));
            return;
        }
    }
    pattern_->DisableControls();
    // The chosen file is loaded into the set first, and the set's own file is written only when
    // the result is 0, which means success.
    const uint8_t loaded = pattern_->LoadFromFile(chosen, false, true);
    if (loaded == 0)
        pattern_->SaveToFile(fileName, false);
    else if (exists)
        // The set goes back to what its file holds, which the failed import left alone.
        pattern_->LoadFromFile(fileName, true, false);
    pattern_->EnableControls();
    // The import may have filled or emptied the list, so the actions are checked again.
    UpdateActions();
}
