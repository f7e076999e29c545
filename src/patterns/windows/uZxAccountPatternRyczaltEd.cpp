// The lump-sum row editor.
#include "patterns/windows/uZxAccountPatternRyczaltEd.h"

#include "patterns/windows/uZxAccountPatternFunctions.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/sys/Format.h"
#include "platform/widgets/LayoutControl.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
const QString kRateMask = QStringLiteral("### ### ### ### ##0.0####");
}

TZxAccountPatternRyczaltFrm::TZxAccountPatternRyczaltFrm(QWidget* parent) : TZxPatternRowFrm(6, parent)
{
    setObjectName(QStringLiteral("ZxAccountPatternRyczaltFrm"));
    setWindowTitle(QStringLiteral("Pozycja wzorca księgowań"));
    Label1->setText(QStringLiteral("Pozycja ryczałtu przychodów"));
    helpContext = 219;
    replaceUnofferedAmount_ = true;
    settleDateMode_ = TZxSettleDateMode::LumpSum;
    acnResetSettings->setVisible(false);
    sbnResetSettings->setVisible(false);
    resize(480, 600);

    widgets::LayoutControl* main = dxLayoutControl1;
    ieRodzajPozycji = AddChoice(main, QStringLiteral("ieRodzajPozycji"), QStringLiteral("Rodzaj pozycji:"),
                                QStringLiteral("POS_TYPE"));
    ieRodzajPozycji->onUserChange = [this] {
        FillAmountTypes(false);
        UpdateAmountName();
    };
    dxedtPosCode = AddEdit(main, QStringLiteral("dxedtPosCode"), QStringLiteral("Kod dokumentu pozycji:"),
                           QStringLiteral("POS_CODE"));
    ceStawkaAuto =
        AddCheck(main, QStringLiteral("ceStawkaAuto"), QStringLiteral("Automatycznie z pozycji dokumentu"),
                 QStringLiteral("STAWKA_AUTO"));
    ceStawkaAuto->onUserChange = [this] { SetItemEnabled(ceStawka, !ceStawkaAuto->isChecked()); };
    auto* rateBox = new QWidget(this);
    rateBox->setObjectName(QStringLiteral("ceStawkaBox"));
    auto* rateRow = new QHBoxLayout(rateBox);
    rateRow->setContentsMargins(0, 0, 0, 0);
    ceStawka = new QLineEdit(rateBox);
    ceStawka->setObjectName(QStringLiteral("ceStawka"));
    ceStawka->setAlignment(Qt::AlignRight);
    rateRow->addWidget(ceStawka, 1);
    rateRow->addWidget(new QLabel(QStringLiteral(" [%]"), rateBox));
    AddItem(main, QStringLiteral("Stawka podatku:"), rateBox);
    QObject::connect(ceStawka, &QLineEdit::editingFinished, this, [this] { ValidateStawka(); });
    cxdbieAmountType = AddChoice(main, QStringLiteral("cxdbieAmountType"), QStringLiteral("Typ kwoty:"),
                                 QStringLiteral("AMOUNT_TYPE"));
    cxdbieAmountType->onUserChange = [this] { UpdateAmountName(); };
    dxedtAmountName = AddEdit(main, QStringLiteral("dxedtAmountName"), QStringLiteral("Nazwa kwoty:"),
                              QStringLiteral("AMOUNT_NAME"));
    BuildDescription(main, QStringLiteral("dxedtOpis"), QStringLiteral("Opis:"), QStringLiteral("OPIS"),
                     DescriptionSymbols(false, true));
    dxedtUwagi =
        AddEdit(main, QStringLiteral("dxedtUwagi"), QStringLiteral("Uwagi:"), QStringLiteral("UWAGI"));

    widgets::LayoutControl* settlement =
        AddGroup(QStringLiteral("dxlcgRozrachunek"), QStringLiteral("Rozrachunek"));
    BuildSettlement(settlement, QStringLiteral("Rodzaj:"), SettlementKindChoices());

    widgets::LayoutControl* limits =
        AddGroup(QStringLiteral("dxlcgOgraniczenia"), QStringLiteral("Ograniczenia"));
    ieUseWithAmount = AddChoice(limits, QStringLiteral("ieUseWithAmount"),
                                QStringLiteral("Użyj pozycji dla kwot:"), QStringLiteral("USE_WITH_AMOUNT"));
    ieUseWithAmount->setChoices(AmountSignChoices());
    ieContactType =
        AddChoice(limits, QStringLiteral("ieContactType"), QStringLiteral("Jeżeli rodzaj kontaktu:"),
                  QStringLiteral("USE_FOR_CONTACT_TYPE"));
    ieContactType->setChoices(ContactTypeChoices());
    BuildTags();
    FormCreate();
}

void TZxAccountPatternRyczaltFrm::showRate()
{
    db::Dataset* row = Row();
    const db::Field* rate = row && row->isActive() ? row->findField(QStringLiteral("STAWKA")) : nullptr;
    ceStawka->setText(rate && !rate->isNull() ? sys::formatFloat(kRateMask, rate->asDouble()).trimmed()
                                              : QString());
}

void TZxAccountPatternRyczaltFrm::ValidateStawka()
{
    db::Dataset* row = Row();
    db::Field* rate = row && row->isActive() ? row->findField(QStringLiteral("STAWKA")) : nullptr;
    if (!rate || !ceStawka->isEnabled()) return;
    if (ceStawka->text().trimmed().isEmpty()) {
        rate->clear();
        return;
    }
    rate->setAsDouble(ValidateRate(ceStawka->text()));
    showRate();
}

void TZxAccountPatternRyczaltFrm::Opening()
{
    db::Dataset* row = Row();
    if (!row || !row->isActive()) return;
    scope_ = 0;
    FillPositionKinds(true);
    FillAmountTypes(false);
    UpdateAmountName();
    bbnGetTags->setVisible(bool(pattern_->GetOnGetTags()));
    UpdateSettlementState();
    UpdateTagsState();
    FillSettlementDates();
    showRate();
    SetItemEnabled(ceStawka, !row->fieldByName(QStringLiteral("STAWKA_AUTO")).asBool());
}

TZxFinding TZxAccountPatternRyczaltFrm::Check()
{
    TZxRowState s = RowState();
    s.rateAuto = ceStawkaAuto->isChecked();
    const db::Field* rate = Row() ? Row()->findField(QStringLiteral("STAWKA")) : nullptr;
    s.rate = rate && !rate->isNull() ? rate->asDouble() : 0;
    s.rateEnabled = ceStawka->isEnabled();
    s.rateEmpty = ceStawka->text().trimmed().isEmpty();
    return CheckLumpSumRow(s);
}
