// The grids of a pattern's rows.
#include "patterns/windows/uZxPatternGrids.h"

#include "patterns/uZxAccountPatternIntf.h"
#include "patterns/uZxAccountPatternTypes.h"
#include "patterns/windows/uZxAccountPatternFunctions.h"
#include "patterns/windows/uZxPatternControls.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/widgets/GridView.h"

namespace {

// Gives the coded fields of a pattern set readable texts and builds the grids that show its rows.
// ShowPatternFieldTexts hangs text handlers on the fields, NewPatternRowGrid makes columns that
// name those fields, and the two are linked just by field names and the dataset's kind number. The
// handlers belong to the field objects, so the datasets must be open when they are set; a closed
// one is passed over silently and keeps showing raw codes.
void show(IZxAccountPattern* set, uint8_t kind, const char* field, const TZxChoices& choices)
{
    db::Dataset* ds = set->GetDataSet(kind);
    if (!ds || !ds->isActive()) return;
    // A missing field is skipped, so the same names can be tried on datasets whose fields differ.
    if (db::Field* f = ds->findField(QString::fromLatin1(field))) ShowFieldChoices(*f, choices);
}

// Amount types by the row's level: difference kinds on the summary level.
void showAmountTypes(IZxAccountPattern* set, uint8_t kind)
{
    db::Dataset* ds = set->GetDataSet(kind);
    db::Field* field = ds && ds->isActive() ? ds->findField(QStringLiteral("AMOUNT_TYPE")) : nullptr;
    if (!field) return;
    // A fixed list of choices would not do here, because the text depends on two fields of the
    // row: one amount code can read differently on two levels. The level is read at display time
    // from the field's own dataset, and a missing or null level counts as 0.
    field->onGetText = [](const db::Field& f, QString& text, bool) {
        if (f.isNull()) return;
        const db::Field* scope = f.dataset().findField(QStringLiteral("ZAKRES_OBOWIAZYWANIA"));
        text = AmountTypeDisplayText(f.asInt(), scope && !scope->isNull() ? scope->asInt() : 0);
    };
}

// ShowFieldChoices looks values up by their exact text, so both spellings are listed: "True" and
// "1" give "Tak", "False" and "0" give "Nie". Another spelling, such as "true", would appear
// unchanged.
TZxChoices yesNo()
{
    return {{QStringLiteral("True"), QStringLiteral("Tak")},
            {QStringLiteral("False"), QStringLiteral("Nie")},
            {QStringLiteral("1"), QStringLiteral("Tak")},
            {QStringLiteral("0"), QStringLiteral("Nie")}};
}

} // namespace

void ShowPatternFieldTexts(IZxAccountPattern* set)
{
    if (!set) return;
    show(set, 2, "DOC_TYPE", DocTypeChoices());
    show(set, 2, "JOIN_SETTLE_FOR_CONTACT", yesNo());
    show(set, 2, "MISS_INVOICE_FIS", yesNo());
    // Kind 4 stays out of this loop, because its AMOUNT_TYPE takes its texts from another list,
    // set at the end.
    for (uint8_t kind : {3, 5, 6}) {
        show(set, kind, "USE_WITH_AMOUNT", AmountSignChoices());
        show(set, kind, "USE_TAGS_PARAM", TagConditionChoices());
        show(set, kind, "USE_FOR_CONTACT_TYPE", ContactTypeChoices());
        show(set, kind, "POS_TYPE", DocTypeChoices());
        showAmountTypes(set, kind);
    }
    show(set, 3, "ZAKRES_OBOWIAZYWANIA", ScopeItemChoices());
    show(set, 5, "ZAKRES_OBOWIAZYWANIA", ScopeItemChoices());
    show(set, 3, "VAT_DATE_CONDITION", VatDateConditionChoices(true));
    // The same field name has different meanings by kind: a side for kind 3, a settlement kind for
    // 5 and 6, so the lists must not be swapped.
    show(set, 3, "GENERATE_SETTLEMENT", SettlementSideChoices());
    show(set, 3, "CHANGE_SIGN", yesNo());
    show(set, 5, "GENERATE_SETTLEMENT", SettlementKindChoices());
    show(set, 6, "GENERATE_SETTLEMENT", SettlementKindChoices());
    show(set, 5, "NR_KOLUMNY", KsiegaColumnChoices());
    show(set, 6, "STAWKA_AUTO", yesNo());
    show(set, 4, "FOR_AMOUNT", AmountSignChoices());
    show(set, 4, "VAT_REGISTER_TYPE", VatRegisterTypeItemChoices());
    show(set, 4, "VAT_DATE_SOURCE", DateSourceItemChoices());
    show(set, 4, "AMOUNT_TYPE", VatRegisterKindChoices());
}

// Columns appear in the order of the col calls. The grid comes back without a data source, and
// listCaptions changes some captions and, for kind 5, adds a column.
widgets::GridView* NewPatternRowGrid(QWidget* parent, const QString& name, uint8_t kind, bool listCaptions)
{
    auto* grid = new widgets::GridView(parent);
    grid->setObjectName(name);
    grid->setGroupByBoxVisible(false);
    grid->setAllowGrouping(false);
    grid->setAllowFiltering(true);
    // Codes show as texts: left, as texts are.
    auto col = [grid](const char* field, const char* caption) {
        // Captions hold Polish letters and need UTF-8; the field names are plain ASCII.
        widgets::GridViewColumn* column =
            grid->addColumn(QString::fromLatin1(field), QString::fromUtf8(caption));
        // qstrcmp gives 0 for equal strings, so just the rate column STAWKA keeps the grid's
        // default alignment.
        if (qstrcmp(field, "STAWKA") != 0) column->setAlignment(Qt::AlignLeft);
    };
    const char* forAmounts = listCaptions ? "Znak kwoty" : "Dla kwot";
    const char* posType = listCaptions ? "Typ pozycji" : "Rodzaj pozycji";
    // The tax-book and the lump-sum rows show the same columns after their own.
    auto bookColumns = [&] {
        col("AMOUNT_TYPE", "Kwota");
        col("OPIS", "Opis");
        col("UWAGI", "Uwagi");
        col("USE_FOR_CONTACT_TYPE", "Dla kontaktu");
        col("USE_WITH_AMOUNT", forAmounts);
        col("GENERATE_SETTLEMENT", "Rozrachunek");
        col("USE_TAGS_PARAM", "Ograniczenie znaczników");
        col("USE_TAGS", "Lista znaczników");
        col("POS_TYPE", posType);
        col("POS_CODE", "Kod dokumentu pozycji");
    };
    switch (kind) {
    case 3:
        col("ZAKRES_OBOWIAZYWANIA", "Wzorzec dotyczy");
        col("ACCOUNT_WN", "Maska numeru konta WN");
        col("ACCOUNT_MA", "Maska numeru konta MA");
        col("AMOUNT_TYPE", "Rodzaj kwoty");
        col("OPERATION_DESC", "Opis operacji");
        col("USE_FOR_CONTACT_TYPE", "Dla kontaktu");
        col("VAT_DATE_CONDITION", "Gdy data VAT");
        // Does not use forAmounts: with listCaptions kind 3 reads "Użyj pozycji dla kwot", where
        // kinds 5 and 6 read "Znak kwoty".
        col("USE_WITH_AMOUNT", listCaptions ? "Użyj pozycji dla kwot" : "Dla kwot");
        col("CHANGE_SIGN", "Zmień znak");
        col("GENERATE_SETTLEMENT", "Rozrachunek po stronie");
        col("USE_TAGS_PARAM", "Ograniczenie znaczników");
        col("USE_TAGS", "Lista znaczników");
        col("POS_TYPE", posType);
        col("POS_CODE", "Kod dokumentu pozycji");
        break;
    case 5:
        // Without listCaptions the level is not shown, and the column number comes first.
        if (listCaptions) col("ZAKRES_OBOWIAZYWANIA", "Wzorzec dotyczy");
        col("NR_KOLUMNY", "Numer kolumny");
        bookColumns();
        break;
    case 6:
        col("STAWKA", "Stawka [%]");
        col("STAWKA_AUTO", "Stawka według pozycji");
        bookColumns();
        break;
    case 4:
        col("FOR_AMOUNT", "Dla kwot");
        col("VAT_REGISTER_TYPE", "Typ");
        col("VAT_REGISTER", "Nazwa rejestru");
        col("VAT_DATE_SOURCE", "Źródło daty VAT");
        col("AMOUNT_TYPE", "Rodzaj kwoty");
        break;
    // Another kind, such as 2, gives a grid without columns rather than null.
    default:
        break;
    }
    return grid;
}
