// The VAT-register row editor.
#include "patterns/windows/uZxPatternVatEd.h"

#include "patterns/windows/uZxAccountPatternFunctions.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/widgets/LayoutControl.h"

// Edits one VAT-register row of a pattern: the constructor ties the controls to the row's columns,
// Opening fills the lists for the document type, and Check hands the state of the controls to
// CheckVatRow. The register type decides the VAT kinds and the kind decides the amount name, so a
// user change runs down through FillAmountKinds and UpdateAmountName. The pattern set comes from
// EditedData on show and is released on hide; Opening relies on it being bound.
TZxPatternVatFrm::TZxPatternVatFrm(QWidget* parent) : TZxPatternEdBase(4, parent)
{
    setObjectName(QStringLiteral("ZxPatternVatFrm"));
    setWindowTitle(QStringLiteral("Wpis do rejestru VAT dla wzorców księgowań"));
    Label1->setText(QStringLiteral("Rejestr VAT"));
    helpContext = 266;
    acnResetSettings->setVisible(false);
    sbnResetSettings->setVisible(false);
    resize(480, 360);

    widgets::LayoutControl* main = dxLayoutControl1;
    dbieForAmount = AddChoice(main, QStringLiteral("dbieForAmount"), QStringLiteral("Użyj dla kwot:"),
                              QStringLiteral("FOR_AMOUNT"));
    dbieForAmount->setChoices(AmountSignChoices());
    dbieTypRej = AddChoice(main, QStringLiteral("dbieTypRej"), QStringLiteral("Typ rejestru:"),
                           QStringLiteral("VAT_REGISTER_TYPE"));
    dbieTypRej->onUserChange = [this] { FillAmountKinds(); };
    QWidget* box = nullptr;
    dxedtVatRegister = AddEdit(main, QStringLiteral("dxedtVatRegister"), QStringLiteral("Nazwa rejestru:"),
                               QStringLiteral("VAT_REGISTER"), &box);
    BitBtn1 = AddButton(box, QStringLiteral("BitBtn1"), QStringLiteral("Wybierz rejestr VAT"));
    QObject::connect(BitBtn1, &QToolButton::clicked, this, [this] { GetRegister(); });
    dbieVatDateSource = AddChoice(main, QStringLiteral("dbieVatDateSource"),
                                  QStringLiteral("Źródło daty VAT:"), QStringLiteral("VAT_DATE_SOURCE"));
    dbieAmountType = AddChoice(main, QStringLiteral("dbieAmountType"), QStringLiteral("Rodzaj kwoty:"),
                               QStringLiteral("AMOUNT_TYPE"));
    dbieAmountType->onUserChange = [this] { UpdateAmountName(); };
    dxedtAmountName = AddEdit(main, QStringLiteral("dxedtAmountName"), QStringLiteral("Nazwa kwoty:"),
                              QStringLiteral("AMOUNT_NAME"));
    BuildTags();
    FormCreate();
}

// A set already bound is kept. The binding comes before the base class's FormShow, so that
// pattern_ is in place for whatever showing the window sets off.
void TZxPatternVatFrm::FormShow()
{
    if (!pattern_)
        if (const ZxPtr<IZxAccountPattern> set = Supports<IZxAccountPattern>(EditedData))
            BindData(set.get(), true);
    TZxPatternEdBase::FormShow();
}

void TZxPatternVatFrm::hideEvent(QHideEvent* event)
{
    TZxPatternEdBase::hideEvent(event);
    // FormShow binds only while pattern_ is empty, so a set left bound here would still be in use
    // at the next show, even with other edited data.
    if (pattern_) UnbindData();
}

void TZxPatternVatFrm::Opening()
{
    db::Dataset* row = Row();
    if (!row || !row->isActive()) return;
    // A null FOR_AMOUNT is written as 2 into the row itself; a stored value stays.
    if (db::Field& f = row->fieldByName(QStringLiteral("FOR_AMOUNT")); f.isNull()) f.setAsInt(2);
    dbieTypRej->setChoices(VatRegisterTypeChoices(docType_));
    // Without a lookup GetRegister returns at once, so its button is hidden.
    const bool registers = bool(pattern_->GetOnCustom());
    BitBtn1->setVisible(registers);
    BitBtn1->setEnabled(registers);
    dbieVatDateSource->setChoices(DateSourceChoices(docType_, 0, false));
    FillAmountKinds();
    bbnGetTags->setVisible(bool(pattern_->GetOnGetTags()));
    UpdateTagsState();
}

void TZxPatternVatFrm::FillAmountKinds()
{
    db::Field* type = dbieTypRej->field();
    const TZxChoices kinds = VatKindChoices(type ? type->asString() : QString());
    dbieAmountType->setChoices(kinds);
    // Only a null kind is filled in; this step does not replace a stored one when the register
    // type changes.
    if (db::Field* f = dbieAmountType->field(); f && f->isNull() && !kinds.isEmpty())
        dbieAmountType->choose(kinds.first().value);
    UpdateAmountName();
}

void TZxPatternVatFrm::UpdateAmountName()
{
    UpdateCustomAmountName(dbieAmountType, dxedtAmountName);
}

void TZxPatternVatFrm::GetRegister()
{
    const TZxPatternLookup lookup = pattern_ ? pattern_->GetOnCustom() : nullptr;
    if (!lookup) return;
    QString name = dxedtVatRegister->text();
    // The lookup gets the current name and may change it in place; an empty result leaves the
    // register as it was.
    lookup(name);
    if (!name.isEmpty()) dxedtVatRegister->store(name);
}

// Enabled and shown are passed separately, so CheckVatRow can tell a disabled control from one
// without a choice.
TZxFinding TZxPatternVatFrm::Check()
{
    TZxVatRowState s;
    s.typeEnabled = dbieTypRej->isEnabled();
    s.typeShown = !dbieTypRej->showsNothing();
    s.registerEnabled = dxedtVatRegister->isEnabled();
    s.registerName = dxedtVatRegister->text();
    s.dateEnabled = dbieVatDateSource->isEnabled();
    s.dateShown = !dbieVatDateSource->showsNothing();
    s.kindEnabled = dbieAmountType->isEnabled();
    s.kindShown = !dbieAmountType->showsNothing();
    s.nameEnabled = dxedtAmountName->isEnabled();
    s.amountName = dxedtAmountName->text();
    return CheckVatRow(s);
}
