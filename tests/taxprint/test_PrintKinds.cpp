// The print kinds of the tax-form pages, one value at a time, under regional
// settings set by the test: amounts and numbers follow the settings, the hyphens
// of dates never do, empty values print as the kinds say.
#include "taxprint/PrintKinds.h"

#include "DeclarationRows.h"

#include "platform/db/Error.h"

#include <gtest/gtest.h>

using taxprint::PrintKind;
using taxtest::u;

namespace {

class RegionalScope
{
public:
    explicit RegionalScope(const taxprint::RegionalSettings& s) : saved_(taxprint::regionalSettings())
    {
        taxprint::setRegionalSettings(s);
    }
    ~RegionalScope() { taxprint::setRegionalSettings(saved_); }

private:
    taxprint::RegionalSettings saved_;
};

const taxprint::RegionalSettings kPolish{u',', u' ', u'-'};
const taxprint::RegionalSettings kEnglish{u'.', u',', u'/'};

// One field of the given type holding the value (null for an invalid QVariant).
struct OneField
{
    OneField(db::FieldType type, const QVariant& value)
    {
        t.addField(QStringLiteral("Poz_1"), type, type == db::FieldType::String ? 50 : 0);
        t.open();
        t.append();
        if (value.isValid()) t.fieldByName(QStringLiteral("Poz_1")).setValue(value);
        t.post();
    }
    const db::Field& field() const { return t.fieldByName(QStringLiteral("Poz_1")); }
    db::MemTable t;
};

struct Case
{
    PrintKind kind;
    db::FieldType type;
    QVariant value;
    const char* polish;  // decimal comma, blank between thousands, date separator '-'
    const char* english; // decimal point, comma between thousands, date separator '/'
};

const QDate kDate(2003, 3, 5);
using T = db::FieldType;

const Case kCases[] = {
    // Amounts: two decimals rounded half away from zero, grouped, a leading minus.
    {PrintKind::Amount, T::Float, 1234.5, "1 234,50", "1,234.50"},
    {PrintKind::Amount, T::Float, 0.005, "0,01", "0.01"},
    {PrintKind::Amount, T::Float, -1234567.891, "-1 234 567,89", "-1,234,567.89"},
    {PrintKind::Amount, T::Float, QVariant(), "0,00", "0.00"},
    {PrintKind::Whole, T::Float, 1234.5, "1 235", "1,235"},
    {PrintKind::Whole, T::Float, 1234.49, "1 234", "1,234"},
    {PrintKind::Whole, T::Float, QVariant(), "0", "0"},
    // Dates write their hyphens literally; an empty date prints nothing.
    {PrintKind::Date, T::Date, kDate, "05-03-2003", "05-03-2003"},
    {PrintKind::Date, T::Date, QVariant(), "", ""},
    {PrintKind::SpacedDate, T::Date, kDate, "05 - 03 - 2003", "05 - 03 - 2003"},
    {PrintKind::SpacedDate, T::Date, QVariant(), "", ""},
    {PrintKind::SpacedDateSet, T::Date, kDate, "05 - 03 - 2003", "05 - 03 - 2003"},
    {PrintKind::SpacedDateSet, T::Date, QVariant(), "", ""},
    // Counts.
    {PrintKind::Count, T::Integer, QVariant(), "0", "0"},
    {PrintKind::Count, T::Integer, -2, "-2", "-2"},
    {PrintKind::CountPositive, T::Integer, 2, "2", "2"},
    {PrintKind::CountPositive, T::Integer, 0, "", ""},
    {PrintKind::CountPositive, T::Integer, -1, "", ""},
    // Numbers in the general form, shares with " %".
    {PrintKind::Number, T::Float, 33.5, "33,5", "33.5"},
    {PrintKind::Number, T::Float, 1234567.0, "1234567", "1234567"},
    {PrintKind::NumberPositive, T::Float, 0.0, "", ""},
    {PrintKind::NumberPositive, T::Float, 1.5, "1,5", "1.5"},
    {PrintKind::Share, T::Float, 50.0, "50 %", "50 %"},
    {PrintKind::Share, T::Float, 12.5, "12,5 %", "12.5 %"},
    // Text unchanged, spaces kept.
    {PrintKind::Text, T::String, QStringLiteral("  "), "  ", "  "},
    // Marks: X only on "T" itself, B on truth.
    {PrintKind::MarkOnT, T::String, QStringLiteral("T"), "x", "x"},
    {PrintKind::MarkOnT, T::String, QStringLiteral("t"), "", ""},
    {PrintKind::MarkOnT, T::String, QStringLiteral("TAK"), "", ""},
    {PrintKind::MarkOnTruth, T::Logical, true, "x", "x"},
    {PrintKind::MarkOnTruth, T::String, QStringLiteral("tak"), "x", "x"},
    {PrintKind::MarkOnTruth, T::String, QStringLiteral("y"), "x", "x"},
    {PrintKind::MarkOnTruth, T::String, QStringLiteral("N"), "", ""},
    {PrintKind::MarkOnTruth, T::String, QVariant(), "", ""},
    // The CIT pictures: literal blanks between groups, the regional decimal separator.
    {PrintKind::CitAmount, T::Float, 1234567.891, "1 234 567,89", "1 234 567.89"},
    {PrintKind::CitAmount, T::Float, QVariant(), "0,00", "0.00"},
    {PrintKind::CitWhole, T::Float, 1234567.6, "1 234 568", "1 234 568"},
    {PrintKind::CitWholeWide, T::Float, 123456789012345.0, "123 456 789 012 345", "123 456 789 012 345"},
    {PrintKind::CitDate, T::Date, QDate(2004, 3, 15), "15-03-2004", "15/03/2004"},
    {PrintKind::CitDate, T::Date, QVariant(), "", ""},
};

} // namespace

TEST(PrintKinds, CaptionsFollowTheRegionalSettingsButNotInDates)
{
    for (const Case& c : kCases) {
        OneField f(c.type, c.value);
        SCOPED_TRACE(testing::Message()
                     << "kind " << int(c.kind) << ", value " << c.value.toString().toStdString());
        {
            RegionalScope scope(kPolish);
            EXPECT_EQ(taxprint::captionFor(c.kind, f.field()), u(c.polish));
        }
        {
            RegionalScope scope(kEnglish);
            EXPECT_EQ(taxprint::captionFor(c.kind, f.field()), u(c.english));
        }
    }
}

TEST(PrintKinds, AmountByEditionPrintsWholeZlotyOnlyForTheLaterEdition)
{
    RegionalScope scope(kPolish);
    OneField f(T::Float, 1234.5);
    EXPECT_EQ(taxprint::captionFor(PrintKind::AmountByEdition, f.field(), false), u("1 234,50"));
    EXPECT_EQ(taxprint::captionFor(PrintKind::AmountByEdition, f.field(), true), u("1 235"));
}

TEST(PrintKinds, ReadingsThatFailRaiseTheDatasetsError)
{
    OneField text(T::String, QStringLiteral("abc"));
    EXPECT_THROW(taxprint::captionFor(PrintKind::Amount, text.field()), db::Error);
    // The stored "no date", day 0, is an empty date as well.
    OneField zero(T::Date, QDate(1899, 12, 30));
    EXPECT_EQ(taxprint::captionFor(PrintKind::Date, zero.field()), QString());
}

TEST(PrintKinds, TheWorkstationsSettingsAreTheProgramsPolishFormatNotTheMachineLocale)
{
    // Whatever the machine's locale (C or English on a build machine), amounts print
    // as the rest of the program writes them.
    const taxprint::RegionalSettings s = taxprint::systemRegionalSettings();
    EXPECT_EQ(s.decimalSeparator, u',');
    EXPECT_EQ(s.thousandSeparator, u' ');
    EXPECT_EQ(s.dateSeparator, u'-');
    RegionalScope scope(s);
    OneField amount(T::Float, 2500.0);
    EXPECT_EQ(taxprint::captionFor(PrintKind::Amount, amount.field()), QStringLiteral("2 500,00"));
    EXPECT_EQ(taxprint::captionFor(PrintKind::CitAmount, amount.field()), QStringLiteral("2 500,00"));
    EXPECT_EQ(taxprint::captionFor(PrintKind::Whole, amount.field()), QStringLiteral("2 500"));
}
