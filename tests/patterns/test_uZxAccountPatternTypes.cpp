// The pattern vocabulary: the engine's rounding and the tables' stored numbers.
#include "patterns/uZxAccountPatternTypes.h"

#include <gtest/gtest.h>

// Digits after the kept ones count as a half from .499 on, which lets a value just under a tie
// still go up. With two digits, 0.124995 scales to 12.4995 and gives 0.13, while 0.1249 scales to
// 12.49 and stays at 0.12. The sign plays no part: -2.334995 becomes -2.34.
TEST(RoundAmount, FractionFromPoint499RoundsAwayFromZero)
{
    struct Case
    {
        int digits;
        long double value;
        double expected;
    } const cases[] = {
        {2, 0.125L, 0.13},    {2, -0.125L, -0.13},    {2, 0.124995L, 0.13}, {2, 0.1249L, 0.12},
        {2, 2.334995L, 2.34}, {2, -2.334995L, -2.34}, {2, 2.3349L, 2.33},   {0, 2.5L, 3.0},
        {0, 0.0L, 0.0},       {2, 1234.5L, 1234.5},   {2, -0.004L, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(double(RoundAmount(c.digits, c.value)), c.expected, 1e-9)
            << "digits " << c.digits << " value " << double(c.value);
}

TEST(PatternVocabulary, StoredNumbersAndSets)
{
    EXPECT_EQ(docTypeName(0), QStringLiteral("[BRAK]"));
    EXPECT_EQ(docTypeName(54), QStringLiteral("Zobowiązanie"));
    EXPECT_EQ(docTypeName(55), QString());
    // The stored code is not the array index: entry 0 holds -1 and entry 1 holds 0, so a lookup
    // has to compare codes.
    EXPECT_EQ(DateSources[0].code, -1);
    EXPECT_EQ(vocab(DateSources[0].name), QStringLiteral("data otrzymania"));
    EXPECT_EQ(DateSources[1].code, 0);
    EXPECT_EQ(SourceDocTypeMap(43), 0);
    EXPECT_EQ(SourceDocTypeMap(42), 52);
    EXPECT_EQ(MaskTokens[10].levels[1], DocTypeSet(0)); // "&" never on level 1
    // Type 20 sits in both sets, so belonging to one does not rule out the other.
    EXPECT_TRUE(hasDocType(OutputVatDocTypes, 20) && hasDocType(InputVatDocTypes, 20));
    // A range includes its upper end, so 5 is in the set and 6 falls into the gap before 16.
    EXPECT_TRUE(hasDocType(docTypes("1-5, 16"), 5));
    EXPECT_FALSE(hasDocType(docTypes("1-5, 16"), 6));
    EXPECT_EQ(SaleVatKinds[1].code, 61);
    EXPECT_TRUE(IsSameMonth(QDate(2024, 1, 31), QDate(2024, 1, 1)));
    EXPECT_FALSE(IsSameMonth(QDate(2023, 3, 15), QDate(2024, 3, 15)));
}
