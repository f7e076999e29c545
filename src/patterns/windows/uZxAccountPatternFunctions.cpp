// The editor opening routine and the pick lists of the pattern fields.
#include "patterns/windows/uZxAccountPatternFunctions.h"

#include "patterns/uZxAccountPatternIntf.h"
#include "patterns/uZxAccountPatternTypes.h"
#include "patterns/windows/uZxPatternWindowHelpers.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "plugins/ZxAPI.h"
#include "services/ModalResult.h"
#include "ui/WindowUtils.h"

#include <QComboBox>
#include <QCoreApplication>
#include <optional>

namespace {

// Runs one modal edit of a pattern or row, and turns the vocabulary tables into value and text
// pairs for combo boxes. OpenPatternEditor freezes the calling set, picks the set to edit, puts a
// row into edit state and shows the view; afterwards it posts or cancels, then finds the same
// records again by ID. The pick lists are built by the choice functions, and the Fill functions
// pass them to a grid column's combo box through FillChoiceItems.
template <std::size_t N> TZxChoices fromNames(const char16_t* const (&names)[N], bool stringValues = false)
{
    TZxChoices out;
    // The position in the table is the stored value, so reordering a table changes what saved data
    // means. The third name gets 2, or "2" with stringValues.
    for (int i = 0; i < int(N); ++i)
        out.append({stringValues ? QVariant(QString::number(i)) : QVariant(i), vocab(names[i])});
    return out;
}

const QString kId = QStringLiteral("ID");

// Gives an invalid QVariant when there is no current record; locateId takes that as "stay where
// you are".
QVariant currentId(db::Dataset* ds)
{
    return ds && ds->isActive() && !ds->isEmpty() ? ds->fieldByName(kId).value() : QVariant();
}

// Does not report whether the record was found, so callers cannot rely on the cursor having moved.
void locateId(db::Dataset* ds, const QVariant& id)
{
    if (ds && ds->isActive() && id.isValid() && !id.isNull()) ds->locate(kId, id);
}

// Insert counts too, so a row that is still being added is not put into edit a second time. The
// dataset must not be null.
bool editing(db::Dataset* ds)
{
    return ds->state() == db::Dataset::State::Edit || ds->state() == db::Dataset::State::Insert;
}

// The given set's grids stay frozen while the editor works; they wake on every path out.
class FrozenControls
{
public:
    explicit FrozenControls(IZxAccountPattern* set) : set_(set) { set_->DisableControls(); }
    ~FrozenControls()
    {
        // The controls wake before the event queue runs, so that updates waiting there are handled
        // before the caller goes on.
        set_->EnableControls();
        QCoreApplication::processEvents();
    }
    // A second copy would enable the controls twice for one disable.
    FrozenControls(const FrozenControls&) = delete;
    FrozenControls& operator=(const FrozenControls&) = delete;

private:
    IZxAccountPattern* set_;
};

} // namespace

// Kinds start at 3, so kind 5 reads entry 2, the tax-book view. The caller must keep the kind
// within 3 to 6.
const QUuid& PatternRowView(uint8_t kind)
{
    static const QUuid views[4] = {INT_ZX_ACCOUNT_PATTERN_POSITION_VIEW, INT_ZX_PATTERN_VAT_VIEW,
                                   INT_ZX_ACCOUNT_PATTERN_KSIEGAPOD_VIEW,
                                   INT_ZX_ACCOUNT_PATTERN_RYCZALT_VIEW};
    return views[kind - 3];
}

void OpenPatternEditor(IZxAccountPattern* Target, IZxAccountPattern* Source, const QUuid& ViewID, bool Copy,
                       bool Add, uint8_t Kind)
{
    // The set the user is looking at: its controls are frozen, and its cursor is put back at the
    // end.
    IZxAccountPattern* work = Source ? Source : Target;
    if (!work || Kind < 2 || Kind > 6) return;
    // Copy wins over Add. Only a plain add may start from an empty dataset; editing and copying
    // need a current row.
    const bool adding = Add && !Copy;
    db::Dataset* workRows = work->GetDataSet(Kind);
    if (!adding && (!workRows || !workRows->isActive() || workRows->isEmpty())) {
        ShowPatternInfo(Copy ? QStringLiteral("Brak pozycji do powielenia.")
                             : QStringLiteral("Brak danych do edycji."));
        return;
    }
    // Held in an optional so that it can end early, before the final locating; the early returns
    // still wake the controls through its destructor.
    std::optional<FrozenControls> frozen(std::in_place, work);

    ZxPtr<IZxAccountPattern> copy;
    if (!Target) {
        copy = ZxAPI ? Supports<IZxAccountPattern>(ZxAPI->GetInterface(INT_ZX_ACCOUNT_PATTERN)) : nullptr;
        if (!copy) return;
        // The copy is a new object without the list's handlers, so it takes them over before it
        // loads.
        copy->SetOnGetAccount(Source->GetOnGetAccount());
        copy->SetOnGetTags(Source->GetOnGetTags());
        copy->SetOnGetDaybook(Source->GetOnGetDaybook());
        copy->SetOnCustom(Source->GetOnCustom());
        QString fileName;
        Source->GetFileName(fileName);
        if (copy->LoadFromFile(fileName, true, true) != 0) return;
        // The pattern is located before the row, because the rows follow their pattern.
        locateId(copy->GetDataSet(2), currentId(Source->GetDataSet(2)));
        if (Kind > 2) locateId(copy->GetDataSet(Kind), currentId(Source->GetDataSet(Kind)));
        Target = copy.get();
    }

    db::Dataset* patterns = Target->GetDataSet(2);
    db::Dataset* rows = Target->GetDataSet(Kind);
    // These IDs are the way back if the editor is cancelled. For kind 2 both datasets are the
    // same, so rowId stays invalid.
    QVariant patternId = currentId(patterns);
    QVariant rowId = Kind > 2 ? currentId(rows) : QVariant();

    const ZxPtr<IZxView> view = ZxAPI ? Supports<IZxView>(ZxAPI->GetInterface(ViewID)) : nullptr;
    if (!view) return;

    const bool patternEdited = Kind > 2 && editing(patterns);
    // A row editor opened over a pattern still being edited posts that pattern first, and its edit
    // state is restored below. Cancelling the row does not undo this post.
    if (patternEdited) {
        patterns->post();
        patternId = currentId(patterns);
    }
    if (Copy)
        Target->CopyPattern(Kind, Source);
    else if (Add)
        rows->append();
    if (!editing(rows)) rows->edit();

    const int result = view->ShowViewModal(ZxPtr<IUnknown>(static_cast<IUnknown*>(Target)));
    view->HideView();

    // Any result other than mrOk counts as a cancel.
    if (result == mrOk) {
        if (editing(rows)) rows->post();
        // Read after the post, so that an added or copied record is the one found at the end.
        patternId = currentId(patterns);
        if (Kind > 2) rowId = currentId(rows);
        // Only the copy is written to the file, and the list's set then reads it back. With a
        // given Target the changes stay in that set.
        if (copy) {
            QString fileName;
            Target->GetFileName(fileName);
            Target->SaveToFile(fileName, true);
            Source->LoadFromFile(fileName, true, true);
        }
    } else if (editing(rows)) {
        rows->cancel();
    }
    if (patternEdited) {
        locateId(patterns, patternId);
        patterns->edit();
    }
    // Rows follow their pattern only while the controls are on: the set wakes
    // first, so that the edited row is found under its own pattern.
    frozen.reset();
    // After a confirmed edit of the copy these IDs also hold in the list's set, which has just
    // read the same file.
    locateId(work->GetDataSet(2), patternId);
    if (Kind > 2) locateId(work->GetDataSet(Kind), rowId);
}

// ---- pick lists --------------------------------------------------------------------------------

TZxChoices KsiegaColumnChoices()
{
    TZxChoices out;
    // Entry 0 is skipped and the value comes from the number table, not from the position.
    for (int i = 1; i < 8; ++i)
        out.append({TaxBookColumnNumbers[i], vocab(TaxBookColumnNames[i])});
    return out;
}

TZxChoices ContactTypeChoices()
{
    return fromNames(ContactTypeNames);
}

TZxChoices TagConditionChoices()
{
    return fromNames(TagConditionNames);
}

TZxChoices SettlementSideChoices()
{
    return fromNames(SettlementSideNames, true);
}

TZxChoices SettlementKindChoices()
{
    return fromNames(SettlementKindNames, true);
}

TZxChoices AmountSignChoices()
{
    return fromNames(AmountSignNames);
}

TZxChoices VatDateConditionChoices(bool shortNames)
{
    // Both name tables give the same string values; only the texts differ.
    return shortNames ? fromNames(VatDateConditionShortNames, true) : fromNames(VatDateConditionNames, true);
}

TZxChoices VatRegisterKindChoices()
{
    return VatKindChoices(QStringLiteral("O")) + VatKindChoices(QStringLiteral("N"));
}

TZxChoices DateSourceItemChoices()
{
    TZxChoices out;
    // The value is the row's own code; as the codes start at -1, the position would not do.
    for (const DateSourceRow& row : DateSources)
        out.append({row.code, vocab(row.name)});
    return out;
}

TZxChoices VatRegisterTypeItemChoices()
{
    return {{QStringLiteral("N"), QStringLiteral("Należny")},
            {QStringLiteral("O"), QStringLiteral("Odliczany")}};
}

TZxChoices DocTypeChoices()
{
    return fromNames(DocTypeNames);
}

TZxChoices ScopeItemChoices()
{
    return fromNames(LevelNames);
}

TZxChoices ExtraAmountChoices()
{
    return fromNames(ExtraAmountModeNames);
}

TZxChoices CurrencySourceChoices()
{
    return {{0, QStringLiteral("dokumentu")}, {1, QStringLiteral("pozycji")}};
}

void FillChoiceItems(QObject* Properties, const TZxChoices& choices)
{
    auto* combo = qobject_cast<QComboBox*>(Properties);
    if (!combo) return;
    // Two parallel lists: a value and its text must keep the same index.
    QVariantList values, texts;
    for (const TZxChoice& c : choices) {
        values << c.value;
        texts << c.text;
    }
    FillImageComboItems(combo, values, texts, true);
}

void FillKsiegaColumnItems(QObject* Properties)
{
    FillChoiceItems(Properties, KsiegaColumnChoices());
}
void FillContactTypeItems(QObject* Properties)
{
    FillChoiceItems(Properties, ContactTypeChoices());
}
void FillTagConditionItems(QObject* Properties)
{
    FillChoiceItems(Properties, TagConditionChoices());
}
void FillSettlementSideItems(QObject* Properties)
{
    FillChoiceItems(Properties, SettlementSideChoices());
}
void FillSettlementKindItems(QObject* Properties)
{
    FillChoiceItems(Properties, SettlementKindChoices());
}
void FillAmountSignItems(QObject* Properties)
{
    FillChoiceItems(Properties, AmountSignChoices());
}
void FillVatDateConditionItems(QObject* Properties)
{
    FillChoiceItems(Properties, VatDateConditionChoices(true));
}
void FillVatRegisterKindItems(QObject* Properties)
{
    FillChoiceItems(Properties, VatRegisterKindChoices());
}
void FillDateSourceItems(QObject* Properties)
{
    FillChoiceItems(Properties, DateSourceItemChoices());
}
void FillVatRegisterTypeItems(QObject* Properties)
{
    FillChoiceItems(Properties, VatRegisterTypeItemChoices());
}
void FillDocTypeItems(QObject* Properties)
{
    FillChoiceItems(Properties, DocTypeChoices());
}
void FillScopeItems(QObject* Properties)
{
    FillChoiceItems(Properties, ScopeItemChoices());
}
