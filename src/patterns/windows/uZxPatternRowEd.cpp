// The rules the three similar row editors share.
#include "patterns/windows/uZxPatternRowEd.h"

#include "patterns/windows/uZxAccountPatternFunctions.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/widgets/LayoutControl.h"

// The lumpSum flag counts only when positionEditor is false, where it picks the caption of %g; %c
// is offered to the position editor alone.
TZxChoices DescriptionSymbols(bool positionEditor, bool lumpSum)
{
    TZxChoices symbols{{QStringLiteral("%k"), QStringLiteral("Nazwa kwoty lub jej opis")},
                       {QStringLiteral("%p"), QStringLiteral("Nazwa pozycji dokumentu lub jego opis")},
                       {QStringLiteral("%n"), QStringLiteral("Numer dowodu")},
                       {QStringLiteral("%a"), QStringLiteral("Nazwa artykułu")}};
    if (positionEditor) {
        symbols.append({QStringLiteral("%g"), QStringLiteral("Nazwa grupy artykułów")});
        symbols.append({QStringLiteral("%c"), QStringLiteral("Nazwa skrócona kontrahenta")});
    } else {
        symbols.append({QStringLiteral("%g"), lumpSum ? QStringLiteral("Nazwa grupy artykułu")
                                                      : QStringLiteral("Nazwa grupy artukułu")});
    }
    return symbols;
}

TZxPatternRowFrm::TZxPatternRowFrm(uint8_t rowKind, QWidget* parent) : TZxPatternEdBase(rowKind, parent)
{
    setWindowTitle(QStringLiteral("Pozycja wzorca księgowań"));
    helpContext = 219;
    acnResetSettings->setVisible(false);
    sbnResetSettings->setVisible(false);
}

void TZxPatternRowFrm::FillScopes()
{
    // Stays false without a pattern dataset, with an empty one or when the field cannot be read;
    // ScopeChoices then leaves out level 1.
    bool postDifferences = false;
    if (db::Dataset* patterns = DataSet(2); patterns && !patterns->isEmpty()) {
        try {
            postDifferences = patterns->fieldByName(QStringLiteral("KSIEG_ROZNIC")).asBool();
        } catch (const std::exception&) {
            postDifferences = false;
        }
    }
    ieZakres_obowiazywania->setChoices(ScopeChoices(docType_, postDifferences));
}

int TZxPatternRowFrm::AmountKind() const
{
    // With -1, AmountTypeChoices filters by the document type alone and FillAmountTypes keeps the
    // position code switched off.
    if (!ieRodzajPozycji || !ieRodzajPozycji->isEnabled()) return -1;
    const QVariant shown = ieRodzajPozycji->shownValue();
    return shown.isValid() ? shown.toInt() : 1;
}

void TZxPatternRowFrm::FillPositionKinds(bool offered)
{
    if (!ieRodzajPozycji) return;
    const TZxChoices kinds = offered ? PositionKindChoices(docType_) : TZxChoices();
    // The new list goes in before choose is called below, so the first kind is picked from the
    // list now on offer.
    ieRodzajPozycji->setChoices(kinds);
    // The list is empty when kinds are not offered or the document type has none; switching the
    // item off is the state AmountKind reports as -1.
    SetItemEnabled(ieRodzajPozycji, !kinds.isEmpty());
    if (kinds.isEmpty()) return;
    // A null field is never contained in the choices, so an empty kind is also replaced by the
    // first one.
    if (db::Field* f = ieRodzajPozycji->field(); f && !ChoicesContain(kinds, f->value()))
        ieRodzajPozycji->choose(kinds.first().value);
}

// Rebuilds the amount list from the document type, the level and the current position kind, then
// settles the stored value. Reset forces the first choice; otherwise a value is replaced only when
// it is not offered and replaceUnofferedAmount_ allows it. An empty list leaves the field as it
// was.
void TZxPatternRowFrm::FillAmountTypes(bool Reset)
{
    const int kind = AmountKind();
    const TZxChoices choices = AmountTypeChoices(docType_, scope_, kind);
    cxdbieAmountType->setChoices(choices);
    if (!choices.isEmpty()) {
        db::Field* f = cxdbieAmountType->field();
        if (Reset || (replaceUnofferedAmount_ && f && !ChoicesContain(choices, f->value())))
            cxdbieAmountType->choose(choices.first().value);
    }
    // The code applies only at level 0 and to kinds that carry one; testing kind first keeps -1
    // out of the table lookup.
    if (dxedtPosCode) SetItemEnabled(dxedtPosCode, kind >= 0 && PositionKindHasCode(kind) && scope_ == 0);
    // The hook runs even when the list is empty, and after the field has its final value, so an
    // override sees the finished state.
    AfterAmountTypes(Reset);
}

void TZxPatternRowFrm::UpdateAmountName()
{
    UpdateCustomAmountName(cxdbieAmountType, dxedtAmountName);
}

void TZxPatternRowFrm::UpdateSettlementState()
{
    if (!dxdbieGenerateSettlement) return;
    // Without a contact list, or with nothing shown in it, the contact counts as 0, which does not
    // block a settlement; only 1 does.
    const QVariant contact = ieContactType ? ieContactType->shownValue() : QVariant(0);
    const bool on = SettlementAvailable(docType_, SettlementScope(), contact.isValid() ? contact.toInt() : 0,
                                        dxdbieGenerateSettlement->isEnabled());
    // Both dates are switched on here even when no side is chosen. FillSettlementDates also looks
    // at the side, so it has to run afterwards for a row with side 0 to have its dates off.
    SetItemEnabled(dxdbieGenerateSettlement, on);
    SetItemEnabled(ieSettleOperationDate, on);
    SetItemEnabled(ieSettlePaymentDate, on);
}

// Reads the side, lets DefaultSettlementDates work out both dates, writes them to the fields and
// then refreshes the lists. Only the settlement control is tested for null, so the two date lists
// must exist whenever it does.
void TZxPatternRowFrm::FillSettlementDates()
{
    if (!dxdbieGenerateSettlement) return;
    bool isNumber = false;
    int side = dxdbieGenerateSettlement->shownValue().toInt(&isNumber);
    // Anything that is not a number, including nothing shown, is taken as side 0, meaning no
    // settlement.
    if (!isNumber) side = 0;
    const TZxChoices choices =
        side != 0 ? DateSourceChoices(docType_, SettlementScope(), true) : TZxChoices();
    db::Field* op = ieSettleOperationDate->field();
    db::Field* pay = ieSettlePaymentDate->field();
    // A null field becomes an invalid variant, and the defaults are worked out on these copies
    // before either field is touched.
    QVariant opValue = op && !op->isNull() ? op->value() : QVariant();
    QVariant payValue = pay && !pay->isNull() ? pay->value() : QVariant();
    DefaultSettlementDates(choices, side, SettlementScope(), settleDateMode_, opValue, payValue);
    if (op) opValue.isNull() || !opValue.isValid() ? op->clear() : op->setValue(opValue);
    if (pay) payValue.isNull() || !payValue.isValid() ? pay->clear() : pay->setValue(payValue);
    ieSettleOperationDate->setChoices(choices);
    ieSettlePaymentDate->setChoices(choices);
    const bool on = side != 0 && dxdbieGenerateSettlement->isEnabled();
    SetItemEnabled(ieSettleOperationDate, on);
    SetItemEnabled(ieSettlePaymentDate, on);
    AfterSettlementDates();
}

// Takes the snapshot the row checks work on. Settlement and position kind may be absent, but the
// tag and amount controls are used without a null test and must have been built. Accounts, rate
// and book column are not filled here, so an editor that has them adds them before its check.
TZxRowState TZxPatternRowFrm::RowState() const
{
    TZxRowState s;
    s.settlement = dxdbieGenerateSettlement && dxdbieGenerateSettlement->shownValue().isValid()
                       ? dxdbieGenerateSettlement->shownValue().toInt()
                       : 0;
    s.tagsParam = dxdbieUseTagsParams->shownValue().isValid() ? dxdbieUseTagsParams->shownValue().toInt() : 0;
    s.tags = dxedtUseTags->text();
    s.amountEnabled = cxdbieAmountType->isEnabled();
    s.amountShown = !cxdbieAmountType->showsNothing();
    db::Field* type = cxdbieAmountType->field();
    // A null type becomes -1, which never equals 52, so no amount name is demanded for it.
    s.amountType = type && !type->isNull() ? type->asInt() : -1;
    s.amountName = dxedtAmountName->text();
    s.kindEnabled = ieRodzajPozycji && ieRodzajPozycji->isEnabled();
    s.kindShown = ieRodzajPozycji && !ieRodzajPozycji->showsNothing();
    return s;
}

// Creates the side and both dates together because FillSettlementDates, called on a user's change,
// relies on all three.
void TZxPatternRowFrm::BuildSettlement(widgets::LayoutControl* layout, const QString& caption,
                                       const TZxChoices& kinds)
{
    dxdbieGenerateSettlement = AddChoice(layout, QStringLiteral("dxdbieGenerateSettlement"), caption,
                                         QStringLiteral("GENERATE_SETTLEMENT"));
    dxdbieGenerateSettlement->setChoices(kinds);
    dxdbieGenerateSettlement->onUserChange = [this] { FillSettlementDates(); };
    ieSettleOperationDate =
        AddChoice(layout, QStringLiteral("ieSettleOperationDate"), QStringLiteral("Data operacji:"),
                  QStringLiteral("SETTLE_OPERATION_DATE"));
    ieSettlePaymentDate = AddChoice(layout, QStringLiteral("ieSettlePaymentDate"),
                                    QStringLiteral("Data płatności:"), QStringLiteral("SETTLE_PAYMENT_DATE"));
}

void TZxPatternRowFrm::BuildDescription(widgets::LayoutControl* layout, const QString& name,
                                        const QString& caption, const QString& field,
                                        const TZxChoices& symbols)
{
    // AddEdit hands back the box around the edit, and the button joins that box's layout; the box
    // therefore has to come with a layout.
    QWidget* box = nullptr;
    dxedtOperationDesc = AddEdit(layout, name, caption, field, &box);
    sbnDescSymbols = new TZxSymbolButton(box, name + QStringLiteral("Symbols"), dxedtOperationDesc);
    sbnDescSymbols->setSymbols(symbols);
    box->layout()->addWidget(sbnDescSymbols);
}

// Only creates the control: its choices come from FillScopes, and no change handler is attached.
void TZxPatternRowFrm::BuildScope()
{
    ieZakres_obowiazywania =
        AddChoice(dxLayoutControl1, QStringLiteral("ieZakres_obowiazywania"), QStringLiteral("Zastosuj do:"),
                  QStringLiteral("ZAKRES_OBOWIAZYWANIA"));
}

void TZxPatternRowFrm::BuildPositionKind(widgets::LayoutControl* layout, bool resetAmount)
{
    ieRodzajPozycji = AddChoice(layout, QStringLiteral("ieRodzajPozycji"), QStringLiteral("Rodzaj pozycji:"),
                                QStringLiteral("POS_TYPE"));
    // The types are refilled first because the refill may choose another type, and the amount name
    // depends on the type. The handler reaches the amount list without a null test, so BuildAmount
    // must have run before a user can change the kind. The resetAmount flag is copied at build
    // time and stays fixed for the editor's life.
    ieRodzajPozycji->onUserChange = [this, resetAmount] {
        FillAmountTypes(resetAmount);
        UpdateAmountName();
    };
    dxedtPosCode = AddEdit(layout, QStringLiteral("dxedtPosCode"), QStringLiteral("Kod dokumentu pozycji:"),
                           QStringLiteral("POS_CODE"));
}

void TZxPatternRowFrm::BuildAmount(widgets::LayoutControl* layout)
{
    cxdbieAmountType = AddChoice(layout, QStringLiteral("cxdbieAmountType"), QStringLiteral("Typ kwoty:"),
                                 QStringLiteral("AMOUNT_TYPE"));
    cxdbieAmountType->onUserChange = [this] { UpdateAmountName(); };
    dxedtAmountName = AddEdit(layout, QStringLiteral("dxedtAmountName"), QStringLiteral("Nazwa kwoty:"),
                              QStringLiteral("AMOUNT_NAME"));
}

void TZxPatternRowFrm::BuildUseWithAmount(widgets::LayoutControl* layout)
{
    ieUseWithAmount = AddChoice(layout, QStringLiteral("ieUseWithAmount"),
                                QStringLiteral("Użyj pozycji dla kwot:"), QStringLiteral("USE_WITH_AMOUNT"));
    // These choices do not depend on the document type, so they are set once here, unlike the
    // level, kind and amount lists.
    ieUseWithAmount->setChoices(AmountSignChoices());
}

void TZxPatternRowFrm::BuildContactType(widgets::LayoutControl* layout)
{
    ieContactType =
        AddChoice(layout, QStringLiteral("ieContactType"), QStringLiteral("Jeżeli rodzaj kontaktu:"),
                  QStringLiteral("USE_FOR_CONTACT_TYPE"));
    ieContactType->setChoices(ContactTypeChoices());
}
