// The account report: one entry per entity with every problem found for it,
// and the report text as lines.
#include "patterns/uZxAccountPattern.h"
#include "patterns/uZxAccountReport.h"
#include "plugins/ZxAPI.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

using Line = AccountReportLine;

// An entry is identified by the first two arguments of AddError. The two calls for 1 and 12 differ
// in problem number and values but share one entry, and the name from the first call, "Kowalski",
// is the one that stays.
TEST(AccountReport, ContractorProblemsGatherUnderOneEntry)
{
    TZxAccountReport report;
    report.AddError(1, 12, 1, {QVariant(), QStringLiteral("Kowalski"), QVariant(), QStringLiteral("#a")});
    report.AddError(1, 12, 2, {QVariant(), QStringLiteral("Inny"), QVariant(), QStringLiteral("#o")});
    // The same problem reported twice for the same entry leaves one entry and one line of text.
    report.AddError(8, 0, 9, {1, QStringLiteral("FV")});
    report.AddError(8, 0, 9, {1, QStringLiteral("FV")});
    report.AddError(16, 1, 1, {});
    EXPECT_EQ(report.GetErrorCount(1), 1);
    EXPECT_EQ(report.GetErrorCount(8), 1);
    QVariant v;
    report.GetErrorValue(1, 0, v, 0);
    EXPECT_EQ(v.toString(), QStringLiteral("Kowalski"));
    // The second argument is a position and not the id 12 passed to AddError. Position 1 lies past
    // the single entry; the variant still holds "Kowalski" from the previous read, so a null here
    // shows that the call clears it.
    report.GetErrorValue(1, 1, v, 0);
    EXPECT_TRUE(v.isNull());
    report.GetErrorValue(16, 0, v, 0);
    EXPECT_TRUE(v.isNull());

    const QList<Line> lines = AccountmentReportLines(report);
    // Sections follow the report's own order and not the order of the calls: the missing patterns
    // come first although the contractor was added before them. The entry of kind 16, added
    // without values, yields no line.
    const QList<Line> expected = {
        {Line::Heading, QStringLiteral("Brak wzorców rozksięgowań dla:")},
        {Line::Item, QStringLiteral("Faktura sprzedaży Kod dokumentu: \"FV\"")},
        {Line::Heading, QStringLiteral("Błędy dla kontrahentów:")},
        {Line::Subheading, QStringLiteral("Kowalski")},
        {Line::Item, QStringLiteral("Żądanie symbolu akwizytora (kontrahent nie jest akwizytorem).")},
        {Line::Item, QStringLiteral("Brak analityki odbiorcy.")},
    };
    EXPECT_EQ(lines, expected);
}

// Types 22 and 23 share one subheading, and their rows keep the order in which they were added.
// That makes five lines: a heading, a subheading and three items.
TEST(AccountReport, DocumentsGroupByTypeAndNotesFollow)
{
    TZxAccountReport report;
    const QDate day(2024, 5, 6);
    report.AddError(0, 1, 4, {day, QStringLiteral("KP 1"), 22});
    report.AddError(0, 2, 4, {day, QStringLiteral("KW 1"), 23});
    // Problem number 99 has no text of its own, so the line ends in "[brak]" and the document is
    // still listed.
    report.AddError(0, 3, 99, {day, QStringLiteral("KP 2"), 22});
    QList<Line> lines = AccountmentReportLines(report);
    ASSERT_EQ(lines.size(), 5);
    // The extra parentheses keep the commas inside the braces from being taken as macro argument
    // separators.
    EXPECT_EQ(lines[1], (Line{Line::Subheading, QStringLiteral("Dokumenty kasowe:")}));
    EXPECT_EQ(lines[2].text, QStringLiteral("KP z dnia: 06-05-2024 Numer: \"KP 1\" Brak analityki kasy."));
    EXPECT_TRUE(lines[3].text.startsWith(QStringLiteral("KW ")));
    EXPECT_EQ(lines[4].text, QStringLiteral("KP z dnia: 06-05-2024 Numer: \"KP 2\" [brak]"));

    TZxAccountReport notes;
    // Warnings are kept apart from errors: HasErrors stays false and the text opens with the
    // success line, then lists the notes. The second warning carries no values and adds no line,
    // which leaves four.
    notes.AddWarning(0, 1, 1, {day, QStringLiteral("PA 7"), 3});
    notes.AddWarning(3, 1, 1, {});
    EXPECT_FALSE(notes.HasErrors());
    lines = AccountmentReportLines(notes);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].text, QStringLiteral("Rozksięgowanie dokumentów zakończono bez błędów."));
    EXPECT_EQ(lines[1], (Line{Line::Heading, QStringLiteral("Informacje dodatkowe dla dokumentów:")}));
    EXPECT_EQ(lines[2].text, QStringLiteral("Paragon:"));
    EXPECT_TRUE(lines[3].text.endsWith(QStringLiteral("\"PA 7\" Dokument zafiskalizowany, pominięto.")));
}

// The registry must exist before factories can be added to it, and they are removed before it is
// finalized, so no registration is left for a later test.
TEST(AccountReport, ServedNewPerRequestBesideThePatternSet)
{
    InitializeZxAPI();
    AddZxRegistration(RegisterAccountPatternFactories);
    const auto a = Supports<IZxAccountReport>(ZxAPI->GetInterface(INT_ZX_ACCOUNT_REPORT));
    const auto b = Supports<IZxAccountReport>(ZxAPI->GetInterface(INT_ZX_ACCOUNT_REPORT));
    ASSERT_TRUE(a && b);
    // Both objects are still held here, so different addresses prove two objects and not one
    // address used again.
    EXPECT_NE(a.get(), b.get());
    EXPECT_TRUE(Supports<IZxAccountPattern>(ZxAPI->GetInterface(INT_ZX_ACCOUNT_PATTERN)));
    EXPECT_TRUE(Supports<IZxAccountMaker>(ZxAPI->GetInterface(INT_ZX_ACCOUNT_MAKER))); // the windows serve it
    UnregisterAccountPatternFactories();
    FinalizeZxAPI();
}

} // namespace
