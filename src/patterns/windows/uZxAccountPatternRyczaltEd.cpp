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
// Builds the form for one lump-sum row (kind 6), whose rate is typed or taken from the document's
// items. The rate box is a plain edit with no field behind it: showRate copies STAWKA into it, and
// ValidateStawka writes the typed text back when editing finishes and again through FlushEdits.
// Opening fills the lists and shows the rate before it decides whether the box can be edited, and
// Check gathers the state for CheckLumpSumRow.
const QString kRateMask = QStringLiteral("### ### ### ### ##0.0####");
}

TZxAccountPatternRyczaltFrm::TZxAccountPatternRyczaltFrm(QWidget* parent) : TZxPatternRowFrm(6, parent)
{
    setObjectName(QStringLiteral("ZxAccountPatternRyczaltFrm"));
    Label1->setText(QStringLiteral("Pozycja ryczałtu przychodów"));
    replaceUnofferedAmount_ = true;
    settleDateMode_ = TZxSettleDateMode::LumpSum;
    resize(480, 600);

    widgets::LayoutControl* main = dxLayoutControl1;
    BuildPositionKind(main, false);
    ceStawkaAuto =
        AddCheck(main, QStringLiteral("ceStawkaAuto"), QStringLiteral("Automatycznie z pozycji dokumentu"),
                 QStringLiteral("STAWKA_AUTO"));
    // Ticking the box locks the rate but leaves the number in the field, so unticking it offers
    // the same rate again.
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
    BuildAmount(main);
    BuildDescription(main, QStringLiteral("dxedtOpis"), QStringLiteral("Opis:"), QStringLiteral("OPIS"),
                     DescriptionSymbols(false, true));
    dxedtUwagi =
        AddEdit(main, QStringLiteral("dxedtUwagi"), QStringLiteral("Uwagi:"), QStringLiteral("UWAGI"));

    widgets::LayoutControl* settlement =
        AddGroup(QStringLiteral("dxlcgRozrachunek"), QStringLiteral("Rozrachunek"));
    BuildSettlement(settlement, QStringLiteral("Rodzaj:"), SettlementKindChoices());

    widgets::LayoutControl* limits =
        AddGroup(QStringLiteral("dxlcgOgraniczenia"), QStringLiteral("Ograniczenia"));
    BuildUseWithAmount(limits);
    BuildContactType(limits);
    BuildTags();
    FormCreate();
}

void TZxAccountPatternRyczaltFrm::showRate()
{
    db::Dataset* row = Row();
    const db::Field* rate = row && row->isActive() ? row->findField(QStringLiteral("STAWKA")) : nullptr;
    // A missing row, a missing field and a null rate all empty the box. Trimming drops blanks that
    // the group spaces of the mask may leave before a short number.
    ceStawka->setText(rate && !rate->isNull() ? sys::formatFloat(kRateMask, rate->asDouble()).trimmed()
                                              : QString());
}

void TZxAccountPatternRyczaltFrm::ValidateStawka()
{
    db::Dataset* row = Row();
    db::Field* rate = row && row->isActive() ? row->findField(QStringLiteral("STAWKA")) : nullptr;
    // A locked box is passed over, so its text cannot overwrite the field while the rate comes
    // from the document's items.
    if (!rate || !ceStawka->isEnabled()) return;
    if (ceStawka->text().trimmed().isEmpty()) {
        // An empty box stores null rather than 0, which keeps "no rate" apart from a rate of zero.
        rate->clear();
        return;
    }
    rate->setAsDouble(ValidateRate(ceStawka->text()));
    // ValidateRate may return something other than what was typed; showing the field again keeps
    // the box equal to what is stored.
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
    // The handler of the check box answers to the user's changes, so the state at opening has to
    // be set here from the field.
    SetItemEnabled(ceStawka, !row->fieldByName(QStringLiteral("STAWKA_AUTO")).asBool());
}

TZxFinding TZxAccountPatternRyczaltFrm::Check()
{
    TZxRowState s = RowState();
    s.rateAuto = ceStawkaAuto->isChecked();
    const db::Field* rate = Row() ? Row()->findField(QStringLiteral("STAWKA")) : nullptr;
    // A null rate becomes 0 here; rateEmpty below tells it from a typed 0.
    s.rate = rate && !rate->isNull() ? rate->asDouble() : 0;
    s.rateEnabled = ceStawka->isEnabled();
    s.rateEmpty = ceStawka->text().trimmed().isEmpty();
    return CheckLumpSumRow(s);
}
