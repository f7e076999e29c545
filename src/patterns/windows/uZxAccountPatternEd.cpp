// The pattern editor.
#include "patterns/windows/uZxAccountPatternEd.h"

#include "patterns/uZxAccountPatternTypes.h"
#include "patterns/windows/uZxAccountPatternFunctions.h"
#include "patterns/windows/uZxPatternGrids.h"
#include "patterns/windows/uZxPatternWindowHelpers.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/widgets/DataSourceComponent.h"
#include "platform/widgets/GridView.h"
#include "platform/widgets/LayoutControl.h"
#include "plugins/ZxAPI.h"
#include "services/MessageBoxes.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Edits one posting pattern, the row of data set 2, together with its positions in data sets 3 to
// 6. BindData ties the grids to those sets, Opening reads the row, and ApplyDocType fits the tabs,
// date sources and options to its document type. Changing the type deletes the positions after a
// question, measured against confirmedType_. Positions are added, edited and copied through
// rowAction, which first demands that the pattern pass CheckPattern, the same check that guards
// OK. Code that changes the rows ends with updateRowActions, which greys what an empty set cannot
// do.
void removeAll(db::Dataset* ds, const std::function<bool(db::Dataset&)>& which = {})
{
    if (!ds || !ds->isActive()) return;
    ds->first();
    while (!ds->eof()) {
        // Removing a row brings the following one under the cursor, so next is called only for a
        // row that stays; calling it after a removal would skip one. Without a condition all rows
        // go.
        if (!which || which(*ds))
            ds->remove();
        else
            ds->next();
    }
}

} // namespace

// Builds the controls and ties them to fields by name; the data itself comes later through
// BindData, so nothing here may read a row.
TZxAccountPatternFrm::TZxAccountPatternFrm(QWidget* parent) : TZxPatternEdBase(2, parent)
{
    setObjectName(QStringLiteral("ZxAccountPatternFrm"));
    setWindowTitle(QStringLiteral("Wzorzec księgowania"));
    Label1->setText(QStringLiteral("Wzorzec księgowania"));
    helpContext = 216;
    resize(760, 640);

    widgets::LayoutControl* main = dxLayoutControl1;
    dxedtDescription = AddEdit(main, QStringLiteral("dxedtDescription"), QStringLiteral("Nazwa:"),
                               QStringLiteral("DESCRIPTION"));
    auto* typeBox = new QWidget(this);
    typeBox->setObjectName(QStringLiteral("cxpeTypDokumentuBox"));
    auto* typeRow = new QHBoxLayout(typeBox);
    typeRow->setContentsMargins(0, 0, 0, 0);
    cxpeTypDokumentu = new QLineEdit(typeBox);
    cxpeTypDokumentu->setObjectName(QStringLiteral("cxpeTypDokumentu"));
    // Read-only because the type may change only through ChooseDocType, which asks before the
    // positions are deleted.
    cxpeTypDokumentu->setReadOnly(true);
    typeRow->addWidget(cxpeTypDokumentu, 1);
    cxpeTypDokumentuButton = new QToolButton(typeBox);
    cxpeTypDokumentuButton->setObjectName(QStringLiteral("cxpeTypDokumentuButton"));
    cxpeTypDokumentuButton->setText(QStringLiteral("▼"));
    cxpeTypDokumentuButton->setPopupMode(QToolButton::InstantPopup);
    // The document types as a tree: the groups, each with its types; a group itself chooses nothing.
    cxtlRodzajeDok = new QMenu(cxpeTypDokumentuButton);
    cxtlRodzajeDok->setObjectName(QStringLiteral("cxtlRodzajeDok"));
    for (int g = 0; g < 6; ++g) {
        QMenu* group = cxtlRodzajeDok->addMenu(vocab(DocTypeGroupNames[g]));
        // The whole table is walked for each group, so the types of a group appear in table order,
        // whatever lies between them.
        for (const DocTypeGroupRow& row : DocTypeGroups) {
            if (row.group != g) continue;
            // Copied so that the action keeps its own number after the loop has moved on.
            const int type = row.docType;
            QObject::connect(group->addAction(docTypeName(type)), &QAction::triggered, this,
                             [this, type] { ChooseDocType(type); });
        }
    }
    cxpeTypDokumentuButton->setMenu(cxtlRodzajeDok);
    typeRow->addWidget(cxpeTypDokumentuButton);
    AddItem(main, QStringLiteral("Typ dokumentu:"), typeBox);
    dxedtNumerationTemplate =
        AddEdit(main, QStringLiteral("dxedtNumerationTemplate"), QStringLiteral("Kod dokumentu:"),
                QStringLiteral("NUMERATION_TEMPLATE"));
    // Receives the widget around the edit, in which the daybook button is then placed.
    QWidget* box = nullptr;
    dxedtDaybook = AddEdit(main, QStringLiteral("dxedtDaybook"), QStringLiteral("Dziennik QZ:"),
                           QStringLiteral("DAYBOOK_SYMBOL"), &box);
    bbnGetDaybook =
        AddButton(box, QStringLiteral("bbnGetDaybook"), QStringLiteral("Wybierz dziennik księgowań"));
    QObject::connect(bbnGetDaybook, &QToolButton::clicked, this, [this] {
        // The lookup is fetched at the click, not now, because no pattern is bound while the
        // window is being built.
        const TZxPatternLookup lookup = pattern_ ? pattern_->GetOnGetDaybook() : nullptr;
        if (!lookup) return;
        QString text = dxedtDaybook->text();
        // The lookup gets the current symbol and changes it in place; store then takes whatever it
        // left there.
        lookup(text);
        dxedtDaybook->store(text);
    });
    ieAccountDateSource =
        AddChoice(main, QStringLiteral("ieAccountDateSource"), QStringLiteral("Źródło daty księgowania:"),
                  QStringLiteral("ACCOUNT_DATE_SOURCE"));
    ieOperationDateSource =
        AddChoice(main, QStringLiteral("ieOperationDateSource"),
                  QStringLiteral("Źródło daty operacji gosp.:"), QStringLiteral("OPERATION_DATE_SOURCE"));
    cbxJoinSettle = AddCheck(main, QStringLiteral("cbxJoinSettle"), QStringLiteral("Łącz rozrachunki"),
                             QStringLiteral("JOIN_SETTLE_FOR_CONTACT"));
    cbxMissInvoiceFis =
        AddCheck(main, QStringLiteral("cbxMissInvoiceFis"), QStringLiteral("Pomiń faktury zafiskalizowane"),
                 QStringLiteral("MISS_INVOICE_FIS"));
    cbxMissAggregatedFis =
        AddCheck(main, QStringLiteral("cbxMissAggregatedFis"),
                 QStringLiteral("Pomiń dokumenty z raportu dobowego"), QStringLiteral("MISS_AGGREGATED_FIS"));
    dbeKSIEG_ROZNIC = AddCheck(
        main, QStringLiteral("dbeKSIEG_ROZNIC"),
        QStringLiteral("Zezwól na księgowanie kwot związanych z dokumentem (np. różnic z podsumowań, etc.)"),
        QStringLiteral("KSIEG_ROZNIC"));
    dbeKSIEG_ROZNIC->onUserChange = [this] { PostDifferencesChanged(); };
    cbxScalajDekretyRoznic =
        AddCheck(main, QStringLiteral("cbxScalajDekretyRoznic"),
                 QStringLiteral("Scalaj zapisy wynikłe z różnic, z pozostałymi zapisami"),
                 QStringLiteral("SCALAJ_DEKRETY_ROZNIC"));

    // The sources start without data sets. The grids are tied to them once, and BindData and
    // UnbindData only swap the sets behind them.
    dseDekrety = new widgets::DataSourceComponent(this, QStringLiteral("dseDekrety"));
    dseVAT = new widgets::DataSourceComponent(this, QStringLiteral("dseVAT"));
    dseKsiegaPodatkowa = new widgets::DataSourceComponent(this, QStringLiteral("dseKsiegaPodatkowa"));
    dseRejestrPrzychodow = new widgets::DataSourceComponent(this, QStringLiteral("dseRejestrPrzychodow"));

    pgcPozycje = new QTabWidget(this);
    pgcPozycje->setObjectName(QStringLiteral("pgcPozycje"));
    // The tabs stand in the order 3, 5, 6, 4, not by kind, so code must find a tab by its page and
    // not compute its index from the kind.
    tbsDekrety = rowTab(3, QStringLiteral("tbsDekrety"), QStringLiteral("Dekrety"), cxGvDekrety);
    tbsKsiega =
        rowTab(5, QStringLiteral("tbsKsiega"), QStringLiteral("Księga Podatkowa"), cxTvKsiegaPodatkowa);
    tbsRyczalt = rowTab(6, QStringLiteral("tbsRyczalt"), QStringLiteral("Ewidencja Przychodów"), cxtvRyczalt);
    tbsVAT = rowTab(4, QStringLiteral("tbsVAT"), QStringLiteral("Rejestry VAT"), cxGvVAT);
    layout_.Add(cxGvDekrety, QStringLiteral("\\grid\\dekrety"));
    layout_.Add(cxTvKsiegaPodatkowa, QStringLiteral("\\grid\\ksiega"));
    layout_.Add(cxtvRyczalt, QStringLiteral("\\grid\\ryczalt"));
    layout_.Add(cxGvVAT, QStringLiteral("\\grid\\vat"));
    cxGvDekrety->setDataSource(dseDekrety);
    cxTvKsiegaPodatkowa->setDataSource(dseKsiegaPodatkowa);
    cxtvRyczalt->setDataSource(dseRejestrPrzychodow);
    cxGvVAT->setDataSource(dseVAT);
    pgcPozycje->setMinimumHeight(220);
    dxLayoutControl1->addWidget(pgcPozycje);
    FormCreate();
}

// Builds the page of one row kind: grid, actions, buttons and context menu. The kind must be 3 to
// 6, since kind - 3 indexes actions_ unchecked. The arrays below share one index, 0 add, 1 edit, 2
// delete, 3 copy, which RowAction and updateRowActions rely on; copying in kind 5 is
// actions_[2][3].
QWidget* TZxAccountPatternFrm::rowTab(uint8_t kind, const QString& name, const QString& caption,
                                      widgets::GridView*& grid)
{
    auto* page = new QWidget(pgcPozycje);
    page->setObjectName(name);
    auto* layout = new QVBoxLayout(page);
    grid = NewPatternRowGrid(page, name + QStringLiteral("Grid"), kind, false);
    layout->addWidget(grid, 1);
    auto* buttons = new QHBoxLayout;
    const char* captions[4] = {"Dodaj", "Edytuj", "Usuń", "Powiel"};
    const QKeySequence keys[4] = {QKeySequence(Qt::Key_Insert), QKeySequence(Qt::Key_F2),
                                  QKeySequence(Qt::Key_Delete), QKeySequence(Qt::CTRL | Qt::Key_Insert)};
    const std::function<void()> run[4] = {[this, kind] { AddRow(kind); }, [this, kind] { EditRow(kind); },
                                          [this, kind] { DeleteRow(kind); }, [this, kind] { CopyRow(kind); }};
    auto* menu = new QMenu(page);
    for (int i = 0; i < 4; ++i) {
        auto* action = new QAction(QString::fromUtf8(captions[i]), page);
        // The caption becomes a QString before it is cut, so four letters are taken and not four
        // bytes: "Usuń" stays whole, although it has five bytes in UTF-8.
        action->setObjectName(name + QString::fromUtf8(captions[i]).left(4));
        action->setShortcut(keys[i]);
        // The four pages use the same keys. Limiting a shortcut to the page that holds the focus
        // keeps them from being ambiguous, in which case Qt would trigger none of them.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        page->addAction(action);
        QObject::connect(action, &QAction::triggered, this, run[i]);
        actions_[kind - 3][i] = action;
        auto* button = new QPushButton(action->text(), page);
        button->setObjectName(name + QStringLiteral("Btn") + QString::number(i));
        // The button only triggers the action, so button, key and menu take one path and are
        // switched off together.
        QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
        // updateRowActions touches the actions alone; this passes their enabled state on to the
        // buttons.
        QObject::connect(action, &QAction::changed, button,
                         [button, action] { button->setEnabled(action->isEnabled()); });
        buttons->addWidget(button);
    }
    // The context menu: add, copy, edit, a separator, delete.
    menu->addAction(actions_[kind - 3][0]);
    menu->addAction(actions_[kind - 3][3]);
    menu->addAction(actions_[kind - 3][1]);
    menu->addSeparator();
    menu->addAction(actions_[kind - 3][2]);
    // The capture copies the grid pointer, although grid is a reference parameter, so the handler
    // does not depend on the caller's variable.
    grid->onContextMenu = [menu, grid](const QPoint& pos, bool) { menu->popup(grid->mapToGlobal(pos)); };
    // This calls EditRow past the action and its enabled state; the signal comes only for a valid
    // index, so there is an item under the mouse.
    QObject::connect(grid->treeView(), &QTreeView::doubleClicked, this, [this, kind] { EditRow(kind); });
    buttons->addStretch(1);
    layout->addLayout(buttons);
    pgcPozycje->addTab(page, caption);
    return page;
}

// Gives null for a kind or index out of range; RowAction(4, 2), for example, is the delete action
// of the VAT page.
QAction* TZxAccountPatternFrm::RowAction(uint8_t kind, int which) const
{
    return kind >= 3 && kind <= 6 && which >= 0 && which < 4 ? actions_[kind - 3][which] : nullptr;
}

void TZxAccountPatternFrm::BindData(IZxAccountPattern* data, bool modal)
{
    // The base takes over the pattern first; the row sets are fetched from it afterwards.
    TZxPatternEdBase::BindData(data, modal);
    ShowPatternFieldTexts(data);
    dseDekrety->setDataSet(DataSet(3));
    dseVAT->setDataSet(DataSet(4));
    dseKsiegaPodatkowa->setDataSet(DataSet(5));
    dseRejestrPrzychodow->setDataSet(DataSet(6));
}

void TZxAccountPatternFrm::UnbindData()
{
    // The reverse of BindData: the grids let go of their sets before the base gives up the
    // pattern.
    dseDekrety->setDataSet(nullptr);
    dseVAT->setDataSet(nullptr);
    dseKsiegaPodatkowa->setDataSet(nullptr);
    dseRejestrPrzychodow->setDataSet(nullptr);
    TZxPatternEdBase::UnbindData();
}

// The edit is filled by hand because the field holds a number and the user is to see a name;
// without a row it is blank.
void TZxAccountPatternFrm::showTypeName()
{
    db::Dataset* row = Row();
    cxpeTypDokumentu->setText(row && row->isActive() && !row->isEmpty()
                                  ? docTypeName(row->fieldByName(QStringLiteral("DOC_TYPE")).asInt())
                                  : QString());
}

void TZxAccountPatternFrm::Opening()
{
    db::Dataset* row = Row();
    if (!row || !row->isActive()) return;
    showTypeName();
    // A row in Edit state was there before; one being inserted was not. CheckPattern needs the
    // difference to decide whether the row has an ID of its own.
    existed_ = row->state() == db::Dataset::State::Edit;
    // The starting point for ChooseDocType: the type that the present positions belong to.
    confirmedType_ = row->fieldByName(QStringLiteral("DOC_TYPE")).asInt();
    ApplyDocType();
    bbnGetDaybook->setVisible(bool(pattern_->GetOnGetDaybook()));
    updateRowActions();
}

// Runs at opening and after a confirmed change of type. It writes to the row as well as to the
// controls: a date source that does not suit the type and a flag that the type does not allow are
// replaced.
void TZxAccountPatternFrm::ApplyDocType()
{
    db::Dataset* row = Row();
    if (!row || !row->isActive()) return;
    const int t = row->fieldByName(QStringLiteral("DOC_TYPE")).asInt();
    docType_ = t;
    const bool vat = IsVatDocType(t);
    const int vatTab = pgcPozycje->indexOf(tbsVAT);
    // The move to the first tab comes before the hiding; otherwise Qt would pick the next current
    // tab itself.
    if (!vat && pgcPozycje->currentIndex() == vatTab) pgcPozycje->setCurrentWidget(tbsDekrety);
    pgcPozycje->setTabVisible(vatTab, vat);
    pgcPozycje->setTabEnabled(vatTab, vat);
    const TZxChoices dates = DateSourceChoices(t, 0, false);
    for (TZxFieldChoice* list : {ieAccountDateSource, ieOperationDateSource}) {
        db::Field* f = list->field();
        // A value that the new list still offers is kept. Only a null or unlisted one becomes the
        // first choice, and an empty list changes nothing.
        if (f && !dates.isEmpty() && (f->isNull() || !ChoicesContain(dates, f->value())))
            f->setValue(dates.first().value);
        list->setChoices(dates);
    }
    SetItemEnabled(cbxJoinSettle, hasDocType(SettlementDocTypes, t));
    // Type 3 shows the difference between these two: it locks the first box and frees the second,
    // while 1 and 16 free both. Locking does not clear the field.
    SetItemEnabled(cbxMissInvoiceFis, t == 1 || t == 16);
    SetItemEnabled(cbxMissAggregatedFis, t == 1 || t == 3 || t == 16);
    const bool differences = hasDocType(LevelDocTypes[1], t);
    // Cleared before the merge box is set below, which reads this same field: for a type without
    // differences it finds false and is locked as well.
    if (!differences) row->fieldByName(QStringLiteral("KSIEG_ROZNIC")).setAsBool(false);
    SetItemEnabled(dbeKSIEG_ROZNIC, differences);
    SetItemEnabled(cbxScalajDekretyRoznic, row->fieldByName(QStringLiteral("KSIEG_ROZNIC")).asBool());
    // Comes last to bring the field values changed above into the controls.
    LoadControls();
}

void TZxAccountPatternFrm::ChooseDocType(int docType)
{
    db::Dataset* row = Row();
    if (!row || !row->isActive()) return;
    db::Field& type = row->fieldByName(QStringLiteral("DOC_TYPE"));
    // The field takes the new type before the question. Picking the confirmed type again ends at
    // the next line with the positions untouched. With 1 confirmed and 3 picked, No writes 1 back,
    // while Yes makes 3 the confirmed type. The shown name changes only after Yes, so No has
    // nothing to restore there.
    type.setAsInt(docType);
    if (docType == confirmedType_) return;
    if (AskYesNo(QStringLiteral("Zmiana typu spowoduje usunięcie wszystkich pozycji. Kontynuować?")) !=
        mrYes) {
        type.setAsInt(confirmedType_);
        return;
    }
    // Holds the controls still while rows are removed one by one; EnableControls must follow on
    // every path.
    pattern_->DisableControls();
    // Kind 4 is included even when its tab is hidden, or VAT rows would stay in the pattern
    // unseen.
    for (uint8_t kind : {3, 5, 6, 4})
        removeAll(DataSet(kind));
    pattern_->EnableControls();
    // Moved only after the removal, so that the next change is measured against the type now in
    // force.
    confirmedType_ = docType;
    showTypeName();
    ApplyDocType();
    updateRowActions();
}

void TZxAccountPatternFrm::PostDifferencesChanged()
{
    if (!pattern_) return;
    const bool on = dbeKSIEG_ROZNIC->isChecked();
    SetItemEnabled(cbxScalajDekretyRoznic, on);
    // Switching on merely frees the merge box. Everything below belongs to switching off, and it
    // removes rows without asking.
    if (on) return;
    // Merging has no meaning without differences, so its field is cleared; load then shows that in
    // the box, which is already locked.
    if (db::Field* merge = cbxScalajDekretyRoznic->field()) merge->setAsBool(false);
    cbxScalajDekretyRoznic->load();
    auto summary = [](db::Dataset& ds) {
        return ds.fieldByName(QStringLiteral("ZAKRES_OBOWIAZYWANIA")).asInt() == 1;
    };
    pattern_->DisableControls();
    // Only the rows of kinds 3 and 5 with ZAKRES_OBOWIAZYWANIA equal to 1 go; their other rows and
    // kinds 4 and 6 stay.
    removeAll(DataSet(3), summary);
    removeAll(DataSet(5), summary);
    pattern_->EnableControls();
    updateRowActions();
}

int TZxAccountPatternFrm::FindConflictingPattern(QString& Code, int DocType, int OwnID, const QString& Codes)
{
    // Cleared first, so an early return leaves no old code behind. The comparison runs against the
    // set as it stands in the file, loaded anew, so unsaved changes in memory play no part. The
    // result is -1 when nothing conflicts and also when there is no set to compare with.
    Code.clear();
    const ZxPtr<IZxAccountPattern> onDisk =
        ZxAPI ? Supports<IZxAccountPattern>(ZxAPI->GetInterface(INT_ZX_ACCOUNT_PATTERN)) : nullptr;
    if (!onDisk || !pattern_) return -1;
    QString fileName;
    pattern_->GetFileName(fileName);
    if (onDisk->LoadFromFile(fileName, true, true) != 0) return -1;
    db::Dataset* patterns = onDisk->GetDataSet(2);
    // The leading :: picks the free function; without it the name would mean this member, which
    // takes other arguments.
    return patterns ? ::FindConflictingPattern(*patterns, DocType, OwnID, Codes, Code) : -1;
}

bool TZxAccountPatternFrm::CheckPattern()
{
    db::Dataset* row = Row();
    // With no open row there is nothing to check, so the window may close.
    if (!row || !row->isActive()) return true;
    const db::Field& type = row->fieldByName(QStringLiteral("DOC_TYPE"));
    const QStringList missing =
        MissingPatternFields(dxedtDescription->text(), !type.isNull(), dxedtDaybook->text());
    if (!missing.isEmpty()) {
        // The focus goes to the first gap in the order name, type, daybook: with type and daybook
        // missing it is the type.
        QWidget* first = dxedtDescription->text().isEmpty() ? static_cast<QWidget*>(dxedtDescription)
                         : type.isNull()                    ? static_cast<QWidget*>(cxpeTypDokumentu)
                                                            : static_cast<QWidget*>(dxedtDaybook);
        ShowPatternWarning(RequiredFieldsMessage(missing), first);
    }
    QString code;
    // A pattern that was there before passes its ID, so that its own copy in the file is not taken
    // for a conflict; a new one passes -1.
    const int ownId = existed_ ? row->fieldByName(QStringLiteral("ID")).asInt() : -1;
    // Checked even when fields are missing, so the user can get both messages in one attempt.
    // Either one makes the result false.
    if (FindConflictingPattern(code, type.asInt(), ownId, dxedtNumerationTemplate->text()) >= 0) {
        ShowPatternInfo(ConflictMessage(type.asInt(), code), dxedtNumerationTemplate);
        return false;
    }
    return missing.isEmpty();
}

void TZxAccountPatternFrm::FormShow()
{
    TZxPatternEdBase::FormShow();
    // The grid layouts are read through the bound pattern, so it must be set before the window is
    // shown.
    layout_.Load(pattern_.get());
}

void TZxAccountPatternFrm::FormClose(widgets::CloseAction& Action)
{
    // Saved before the base closes, while pattern_ is still at hand.
    layout_.Save(pattern_.get());
    TZxPatternEdBase::FormClose(Action);
}

void TZxAccountPatternFrm::FormCloseQuery(bool& CanClose)
{
    TZxPatternEdBase::FormCloseQuery(CanClose);
    // Only OK is checked, and only if the base has not refused already; a cancel may leave an
    // incomplete pattern.
    if (CanClose && modalResult() == mrOk) CanClose = CheckPattern();
}

// The common path of three actions, told apart by two flags: add is (false, true), edit (false,
// false), copy (true, false). An incomplete or conflicting pattern stops here with its message, so
// no position editor opens on it.
void TZxAccountPatternFrm::rowAction(uint8_t kind, bool copy, bool add)
{
    if (!pattern_ || !CheckPattern()) return;
    OpenPatternEditor(pattern_.get(), nullptr, PatternRowView(kind), copy, add, kind);
    // The position editor works on the same pattern, so the controls are read again and the
    // actions follow the new row count.
    LoadControls();
    updateRowActions();
}

void TZxAccountPatternFrm::AddRow(uint8_t kind)
{
    rowAction(kind, false, true);
}

void TZxAccountPatternFrm::EditRow(uint8_t kind)
{
    rowAction(kind, false, false);
}

void TZxAccountPatternFrm::CopyRow(uint8_t kind)
{
    rowAction(kind, true, false);
}

void TZxAccountPatternFrm::DeleteRow(uint8_t kind)
{
    db::Dataset* rows = DataSet(kind);
    // Deleting does not go through CheckPattern, so a position can be removed from a pattern that
    // is still incomplete.
    if (!rows || !rows->isActive() || rows->isEmpty()) return;
    if (AskConfirmation(QStringLiteral("Czy na pewno usunąć wskazaną pozycję?"), 1) != mrYes) return;
    rows->remove();
    updateRowActions();
}

void TZxAccountPatternFrm::updateRowActions()
{
    for (uint8_t kind = 3; kind <= 6; ++kind) {
        db::Dataset* rows = DataSet(kind);
        const bool any = rows && rows->isActive() && !rows->isEmpty();
        // Adding, index 0, is left out because it needs no row. If kind 4 is empty, actions_[1][1]
        // to actions_[1][3] are greyed.
        for (int which : {1, 2, 3})
            actions_[kind - 3][which]->setEnabled(any);
    }
}
