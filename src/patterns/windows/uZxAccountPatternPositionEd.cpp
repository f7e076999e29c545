// The posting-position editor.
#include "patterns/windows/uZxAccountPatternPositionEd.h"

#include "patterns/windows/uZxAccountPatternFunctions.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/widgets/LayoutControl.h"

#include <QLabel>

// Builds the form for one posting row (kind 3) and keeps the choices it offers in step with the
// level stored in ZAKRES_OBOWIAZYWANIA. The constructor creates the controls and wires their
// handlers; Opening later reads the level from the row into scope_ and calls ApplyScope, which
// refills the lists that depend on it. A change of level by the user goes through ApplyScope too
// and then reloads the controls. Check adds both account masks to the common row state and hands
// it to CheckPositionRow.
TZxAccountPatternPositionFrm::TZxAccountPatternPositionFrm(QWidget* parent) : TZxPatternRowFrm(3, parent)
{
    setObjectName(QStringLiteral("ZxAccountPatternPositionFrm"));
    Label1->setText(QStringLiteral("Wzorzec dekretacji"));
    replaceUnofferedAmount_ = false;
    settleDateMode_ = TZxSettleDateMode::Position;
    resize(480, 640);

    BuildScope();
    // scope_ must be taken over before ApplyScope, which fills its lists from it. LoadControls
    // comes last so that the controls are loaded against the refilled lists.
    ieZakres_obowiazywania->onUserChange = [this] {
        scope_ = ieZakres_obowiazywania->shownValue().toInt();
        ApplyScope();
        FillAmountTypes(true);
        LoadControls();
    };

    widgets::LayoutControl* accounts =
        AddGroup(QStringLiteral("dxlcgKonta"), QStringLiteral("Konta księgowe"));
    BuildPositionKind(accounts, true);
    // The WN and the MA mask: an edit with its symbols and its account lookup.
    auto accountMask = [&](bool wn, TZxFieldEdit*& edit, TZxSymbolButton*& symbols, QToolButton*& lookup) {
        const QString side = wn ? QStringLiteral("WN") : QStringLiteral("MA");
        QWidget* box = nullptr;
        edit = AddEdit(accounts, QStringLiteral("dxedtAccount") + side,
                       QStringLiteral("Maska numeru konta ") + side + QStringLiteral(":"),
                       QStringLiteral("ACCOUNT_") + side, &box);
        symbols =
            new TZxSymbolButton(box, QStringLiteral("sbnAccount") + side + QStringLiteral("Symbols"), edit);
        box->layout()->addWidget(symbols);
        lookup = AddButton(box, wn ? QStringLiteral("bbnGetAccountWn") : QStringLiteral("bbnGetAccountMa"),
                           QStringLiteral("Wybierz konto z planu kont"));
        // wn is captured by value because the connection outlives this call of accountMask, whose
        // parameters are gone by the time of a click.
        QObject::connect(lookup, &QToolButton::clicked, this, [this, wn] { GetAccount(wn); });
    };
    accountMask(true, dxedtAccountWN, sbnAccountWNSymbols, bbnGetAccountWn);
    accountMask(false, dxedtAccountMA, sbnAccountMASymbols, bbnGetAccountMa);
    BuildAmount(accounts);
    cbxDekretWal = AddCheck(accounts, QStringLiteral("cbxDekretWal"), QStringLiteral("Dekret walutowy:"),
                            QStringLiteral("DEKRET_WAL"));
    // The currency source can be edited only while the posting is marked as a currency one.
    // Opening sets the same state from the row.
    cbxDekretWal->onUserChange = [this] { SetItemEnabled(ieCurrencySource, cbxDekretWal->isChecked()); };
    ieCurrencySource = AddChoice(accounts, QStringLiteral("ieCurrencySource"),
                                 QStringLiteral("Waluta według:"), QStringLiteral("CURRENCY_SOURCE"));
    ieCurrencySource->setChoices(CurrencySourceChoices());
    BuildDescription(accounts, QStringLiteral("dxedtOperationDesc"), QStringLiteral("Opis operacji:"),
                     QStringLiteral("OPERATION_DESC"), DescriptionSymbols(true, false));
    cbxRozbijPozycje = AddCheck(accounts, QStringLiteral("cbxRozbijPozycje"),
                                QStringLiteral("Rozbij pozycje:"), QStringLiteral("ROZBIJ_POZYCJE"));

    widgets::LayoutControl* settlement =
        AddGroup(QStringLiteral("dxlcgRozrachunek"), QStringLiteral("Rozrachunek"));
    BuildSettlement(settlement, QStringLiteral("Generuj dla konta:"), SettlementSideChoices());

    widgets::LayoutControl* limits =
        AddGroup(QStringLiteral("dxlcgOgraniczenia"), QStringLiteral("Ograniczenia"));
    ieVatDateCondition = AddChoice(limits, QStringLiteral("ieVatDateCondition"),
                                   QStringLiteral("Gdy data VAT:"), QStringLiteral("VAT_DATE_CONDITION"));
    ieVatDateCondition->setChoices(VatDateConditionChoices(false));
    BuildContactType(limits);
    BuildUseWithAmount(limits);
    cbxChangeSign = AddCheck(limits, QStringLiteral("cbxChangeSign"), QStringLiteral(" Zmień znak kwoty"),
                             QStringLiteral("CHANGE_SIGN"));
    BuildTags();
    FormCreate();
}

void TZxAccountPatternPositionFrm::ApplyScope()
{
    if (scope_ == 1) {
        // At level 1 the flag is cleared before its box is locked; otherwise a true set at another
        // level would stay in the row with no way to untick it.
        if (cbxDekretWal->field()) cbxDekretWal->field()->setAsBool(false);
        SetItemEnabled(cbxDekretWal, false);
    } else {
        SetItemEnabled(cbxDekretWal, true);
    }
    FillPositionKinds(scope_ == 0);
    FillAmountTypes(false);
    // Both sides share one list, since the symbols depend on the document type and the level, not
    // on WN or MA.
    const TZxChoices tokens = MaskTokenChoices(docType_, scope_);
    sbnAccountWNSymbols->setSymbols(tokens);
    sbnAccountMASymbols->setSymbols(tokens);
    UpdateAmountName();
    UpdateSettlementState();
    FillSettlementDates();
}

void TZxAccountPatternPositionFrm::UpdateVatDateCondition()
{
    db::Field* f = ieVatDateCondition->field();
    const bool on = IsVatDocType(docType_);
    SetItemEnabled(ieVatDateCondition, on);
    if (!f) return;
    // A type without VAT forces the condition to 0, and a null becomes 0 for VAT types too. A
    // stored 2 thus stays on a VAT document and turns into 0 on another type.
    if (!on || f->isNull()) f->setAsInt(0);
}

// Hands the mask as it is now typed to the pattern's lookup, which can change it in place, and
// stores the outcome on the same side. Without a pattern or a handler nothing happens.
void TZxAccountPatternPositionFrm::GetAccount(bool wn)
{
    const TZxPatternLookup lookup = pattern_ ? pattern_->GetOnGetAccount() : nullptr;
    if (!lookup) return;
    TZxFieldEdit* edit = wn ? dxedtAccountWN : dxedtAccountMA;
    QString text = edit->text();
    lookup(text);
    edit->store(text);
}

void TZxAccountPatternPositionFrm::Opening()
{
    db::Dataset* row = Row();
    if (!row || !row->isActive()) return;
    const db::Field& scope = row->fieldByName(QStringLiteral("ZAKRES_OBOWIAZYWANIA"));
    // A null level counts as 0.
    scope_ = scope.isNull() ? 0 : scope.asInt();
    FillScopes();
    bbnGetTags->setVisible(bool(pattern_->GetOnGetTags()));
    ApplyScope();
    // A row being inserted has its amount types filled again with true, as after a change of
    // level; an existing row gets just the call with false inside ApplyScope.
    if (row->state() == db::Dataset::State::Insert) FillAmountTypes(true);
    const bool accounts = bool(pattern_->GetOnGetAccount());
    bbnGetAccountWn->setVisible(accounts);
    bbnGetAccountMa->setVisible(accounts);
    // Read after ApplyScope, which may have cleared DEKRET_WAL at level 1; the currency source is
    // then locked as well.
    SetItemEnabled(ieCurrencySource, row->fieldByName(QStringLiteral("DEKRET_WAL")).asBool());
    UpdateVatDateCondition();
    UpdateTagsState();
}

TZxFinding TZxAccountPatternPositionFrm::Check()
{
    TZxRowState s = RowState();
    s.accountWn = dxedtAccountWN->text();
    s.accountMa = dxedtAccountMA->text();
    return CheckPositionRow(s);
}
