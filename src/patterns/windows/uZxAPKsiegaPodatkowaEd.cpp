// The tax-book row editor.
#include "patterns/windows/uZxAPKsiegaPodatkowaEd.h"

#include "patterns/windows/uZxAccountPatternFunctions.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/widgets/LayoutControl.h"

// The control pointers have no initial value in the header, so each has to be created here before
// a hook such as AfterAmountTypes or Check dereferences it. FormCreate comes last, when all groups
// and controls exist.
TZxAPKsiegaPodatkowaFrm::TZxAPKsiegaPodatkowaFrm(QWidget* parent) : TZxPatternRowFrm(5, parent)
{
    setObjectName(QStringLiteral("ZxAPKsiegaPodatkowaFrm"));
    Label1->setText(QStringLiteral("Wzorzec zapisu do księgi"));
    replaceUnofferedAmount_ = true;
    settleDateMode_ = TZxSettleDateMode::TaxBook;
    setMinimumSize(440, 470);
    resize(480, 640);

    BuildScope();
    // Only the amount lists follow the level: the rest keeps what the opening gave it.
    ieZakres_obowiazywania->onUserChange = [this] {
        // scope_ is set before the lists are refilled because AfterAmountTypes builds its choices
        // from it. A shown value that is not a number gives 0.
        scope_ = ieZakres_obowiazywania->shownValue().toInt();
        FillAmountTypes(true);
        UpdateAmountName();
    };

    widgets::LayoutControl* book =
        AddGroup(QStringLiteral("dxlcgPozycja"), QStringLiteral("Pozycja księgi:"));
    BuildPositionKind(book, true);
    ieNrKolumny = AddChoice(book, QStringLiteral("ieNrKolumny"), QStringLiteral("Kolumna księgi:"),
                            QStringLiteral("NR_KOLUMNY"));
    // The columns do not depend on the document type or level, so this list is set once and no
    // hook refills it.
    ieNrKolumny->setChoices(KsiegaColumnChoices());
    ieKwotaDodatkowa = AddChoice(book, QStringLiteral("ieKwotaDodatkowa"), QStringLiteral("Kwota dodatkowa:"),
                                 QStringLiteral("KWOTA_DODATKOWA_TYP"));
    ieKwotaDodatkowa->setChoices(ExtraAmountChoices());
    BuildAmount(book);
    BuildDescription(book, QStringLiteral("dxedtOpis"), QStringLiteral("Opis operacji:"),
                     QStringLiteral("OPIS"), DescriptionSymbols(false, false));
    dxedtUwagi =
        AddEdit(book, QStringLiteral("dxedtUwagi"), QStringLiteral("Uwagi:"), QStringLiteral("UWAGI"));

    widgets::LayoutControl* settlement =
        AddGroup(QStringLiteral("dxlcgRozrachunek"), QStringLiteral("Rozrachunek"));
    BuildSettlement(settlement, QStringLiteral("Rodzaj:"), SettlementKindChoices());
    // Gets no choices here: they depend on document type, level and amount kind, and
    // AfterAmountTypes supplies them.
    ieSettleAmountType = AddChoice(settlement, QStringLiteral("ieSettleAmountType"),
                                   QStringLiteral("Typ kwoty:"), QStringLiteral("SETTLE_AMOUNT_TYPE"));

    widgets::LayoutControl* limits =
        AddGroup(QStringLiteral("dxlcgOgraniczenia"), QStringLiteral("Ograniczenia"));
    BuildUseWithAmount(limits);
    cbxChangeSign = AddCheck(limits, QStringLiteral("cbxChangeSign"), QStringLiteral("Zmień znak kwoty"),
                             QStringLiteral("CHANGE_SIGN"));
    BuildContactType(limits);
    BuildTags();
    FormCreate();
}

void TZxAPKsiegaPodatkowaFrm::Opening()
{
    db::Dataset* row = Row();
    // Without an active row nothing is filled and scope_ keeps its earlier value.
    if (!row || !row->isActive()) return;
    const db::Field& scope = row->fieldByName(QStringLiteral("ZAKRES_OBOWIAZYWANIA"));
    // A row with no stored level counts as level 0, which also makes the argument of
    // FillPositionKinds true below.
    scope_ = scope.isNull() ? 0 : scope.asInt();
    FillScopes();
    FillPositionKinds(scope_ == 0);
    // False here, true in the level handler: opening a row is not a reason to reset what it
    // already stores.
    FillAmountTypes(false);
    UpdateAmountName();
    bbnGetTags->setVisible(bool(pattern_->GetOnGetTags()));
    UpdateSettlementState();
    UpdateTagsState();
    FillSettlementDates();
}

// Gives the settlement its own amount list, built from the current document type, level and amount
// kind.
void TZxAPKsiegaPodatkowaFrm::AfterAmountTypes(bool Reset)
{
    const TZxChoices choices = AmountTypeChoices(docType_, scope_, AmountKind(), false);
    ieSettleAmountType->setChoices(choices);
    db::Field* f = ieSettleAmountType->field();
    // With choices 1, 2 and 3, a stored 2 stays when Reset is false, while a stored 7 is replaced
    // by 1; with Reset true even the 2 becomes 1. An empty list or an unbound control leaves the
    // value alone.
    if (!choices.isEmpty() && f && (Reset || !ChoicesContain(choices, f->value())))
        ieSettleAmountType->choose(choices.first().value);
}

void TZxAPKsiegaPodatkowaFrm::AfterSettlementDates()
{
    const QVariant kind = dxdbieGenerateSettlement->shownValue();
    // No kind and kind 0 both mean that there is no settlement, so its amount type is disabled.
    SetItemEnabled(ieSettleAmountType, kind.isValid() && kind.toInt() != 0);
}

TZxFinding TZxAPKsiegaPodatkowaFrm::Check()
{
    // Adds the two facts about the column control to the state shared by the row editors, then
    // leaves the verdict to CheckTaxBookRow.
    TZxRowState s = RowState();
    s.columnEnabled = ieNrKolumny->isEnabled();
    s.columnShown = !ieNrKolumny->showsNothing();
    return CheckTaxBookRow(s);
}
