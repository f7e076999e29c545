// The tax-book row editor.
#include "patterns/windows/uZxAPKsiegaPodatkowaEd.h"

#include "patterns/windows/uZxAccountPatternFunctions.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/widgets/LayoutControl.h"

TZxAPKsiegaPodatkowaFrm::TZxAPKsiegaPodatkowaFrm(QWidget* parent) : TZxPatternRowFrm(5, parent)
{
    setObjectName(QStringLiteral("ZxAPKsiegaPodatkowaFrm"));
    setWindowTitle(QStringLiteral("Pozycja wzorca księgowań"));
    Label1->setText(QStringLiteral("Wzorzec zapisu do księgi"));
    helpContext = 219;
    replaceUnofferedAmount_ = true;
    settleDateMode_ = TZxSettleDateMode::TaxBook;
    acnResetSettings->setVisible(false);
    sbnResetSettings->setVisible(false);
    setMinimumSize(440, 470);
    resize(480, 640);

    ieZakres_obowiazywania =
        AddChoice(dxLayoutControl1, QStringLiteral("ieZakres_obowiazywania"), QStringLiteral("Zastosuj do:"),
                  QStringLiteral("ZAKRES_OBOWIAZYWANIA"));
    // Only the amount lists follow the level: the rest keeps what the opening gave it.
    ieZakres_obowiazywania->onUserChange = [this] {
        scope_ = ieZakres_obowiazywania->shownValue().toInt();
        FillAmountTypes(true);
        UpdateAmountName();
    };

    widgets::LayoutControl* book =
        AddGroup(QStringLiteral("dxlcgPozycja"), QStringLiteral("Pozycja księgi:"));
    ieRodzajPozycji = AddChoice(book, QStringLiteral("ieRodzajPozycji"), QStringLiteral("Rodzaj pozycji:"),
                                QStringLiteral("POS_TYPE"));
    ieRodzajPozycji->onUserChange = [this] {
        FillAmountTypes(true);
        UpdateAmountName();
    };
    dxedtPosCode = AddEdit(book, QStringLiteral("dxedtPosCode"), QStringLiteral("Kod dokumentu pozycji:"),
                           QStringLiteral("POS_CODE"));
    ieNrKolumny = AddChoice(book, QStringLiteral("ieNrKolumny"), QStringLiteral("Kolumna księgi:"),
                            QStringLiteral("NR_KOLUMNY"));
    ieNrKolumny->setChoices(KsiegaColumnChoices());
    ieKwotaDodatkowa = AddChoice(book, QStringLiteral("ieKwotaDodatkowa"), QStringLiteral("Kwota dodatkowa:"),
                                 QStringLiteral("KWOTA_DODATKOWA_TYP"));
    ieKwotaDodatkowa->setChoices(ExtraAmountChoices());
    cxdbieAmountType = AddChoice(book, QStringLiteral("cxdbieAmountType"), QStringLiteral("Typ kwoty:"),
                                 QStringLiteral("AMOUNT_TYPE"));
    cxdbieAmountType->onUserChange = [this] { UpdateAmountName(); };
    dxedtAmountName = AddEdit(book, QStringLiteral("dxedtAmountName"), QStringLiteral("Nazwa kwoty:"),
                              QStringLiteral("AMOUNT_NAME"));
    BuildDescription(book, QStringLiteral("dxedtOpis"), QStringLiteral("Opis operacji:"),
                     QStringLiteral("OPIS"), DescriptionSymbols(false, false));
    dxedtUwagi =
        AddEdit(book, QStringLiteral("dxedtUwagi"), QStringLiteral("Uwagi:"), QStringLiteral("UWAGI"));

    widgets::LayoutControl* settlement =
        AddGroup(QStringLiteral("dxlcgRozrachunek"), QStringLiteral("Rozrachunek"));
    BuildSettlement(settlement, QStringLiteral("Rodzaj:"), SettlementKindChoices());
    ieSettleAmountType = AddChoice(settlement, QStringLiteral("ieSettleAmountType"),
                                   QStringLiteral("Typ kwoty:"), QStringLiteral("SETTLE_AMOUNT_TYPE"));

    widgets::LayoutControl* limits =
        AddGroup(QStringLiteral("dxlcgOgraniczenia"), QStringLiteral("Ograniczenia"));
    ieUseWithAmount = AddChoice(limits, QStringLiteral("ieUseWithAmount"),
                                QStringLiteral("Użyj pozycji dla kwot:"), QStringLiteral("USE_WITH_AMOUNT"));
    ieUseWithAmount->setChoices(AmountSignChoices());
    cbxChangeSign = AddCheck(limits, QStringLiteral("cbxChangeSign"), QStringLiteral("Zmień znak kwoty"),
                             QStringLiteral("CHANGE_SIGN"));
    ieContactType =
        AddChoice(limits, QStringLiteral("ieContactType"), QStringLiteral("Jeżeli rodzaj kontaktu:"),
                  QStringLiteral("USE_FOR_CONTACT_TYPE"));
    ieContactType->setChoices(ContactTypeChoices());
    BuildTags();
    FormCreate();
}

void TZxAPKsiegaPodatkowaFrm::Opening()
{
    db::Dataset* row = Row();
    if (!row || !row->isActive()) return;
    const db::Field& scope = row->fieldByName(QStringLiteral("ZAKRES_OBOWIAZYWANIA"));
    scope_ = scope.isNull() ? 0 : scope.asInt();
    bool postDifferences = false;
    if (db::Dataset* patterns = DataSet(2); patterns && !patterns->isEmpty())
        postDifferences = patterns->fieldByName(QStringLiteral("KSIEG_ROZNIC")).asBool();
    ieZakres_obowiazywania->setChoices(ScopeChoices(docType_, postDifferences));
    FillPositionKinds(scope_ == 0);
    FillAmountTypes(false);
    UpdateAmountName();
    bbnGetTags->setVisible(bool(pattern_->GetOnGetTags()));
    UpdateSettlementState();
    UpdateTagsState();
    FillSettlementDates();
}

void TZxAPKsiegaPodatkowaFrm::AfterAmountTypes(bool Reset)
{
    const TZxChoices choices = AmountTypeChoices(docType_, scope_, AmountKind(), false);
    ieSettleAmountType->setChoices(choices);
    db::Field* f = ieSettleAmountType->field();
    if (!choices.isEmpty() && f && (Reset || !ChoicesContain(choices, f->value())))
        ieSettleAmountType->choose(choices.first().value);
}

void TZxAPKsiegaPodatkowaFrm::AfterSettlementDates()
{
    const QVariant kind = dxdbieGenerateSettlement->shownValue();
    SetItemEnabled(ieSettleAmountType, kind.isValid() && kind.toInt() != 0);
}

TZxFinding TZxAPKsiegaPodatkowaFrm::Check()
{
    TZxRowState s = RowState();
    s.columnEnabled = ieNrKolumny->isEnabled();
    s.columnShown = !ieNrKolumny->showsNothing();
    return CheckTaxBookRow(s);
}
