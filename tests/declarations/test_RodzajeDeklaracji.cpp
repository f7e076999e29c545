// The kind table: finding a kind by name and version, template folders and
// paths, quarterly kinds.
#include "declarations/RodzajeDeklaracji.h"

#include <gtest/gtest.h>

TEST(RodzajeDeklaracji, FindsTheKindOfANameAndVersion)
{
    struct Case
    {
        const char* nazwa;
        int wersja;
        int rodzaj;
    };
    const Case cases[] = {
        {"VAT-7", 18, 22},   {"VAT-7K", 12, 23}, {"PIT-8AR", 6, 12}, {"VAT-7", 19, 0},
        {"", 0, 0},          {"vat-7", 18, 0},   {"PIT-8AR", 8, 25}, {"Kontynuacja części C", 5, 31},
        {"JPK-V7K", 15, 37}, {"VAT-27", 2, 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindRodzajDeklaracji(QString::fromUtf8(c.nazwa), c.wersja), c.rodzaj)
            << c.nazwa << " " << c.wersja;
}

TEST(RodzajeDeklaracji, RowsOfTheTable)
{
    EXPECT_EQ(GetDeklaracjaNazwa(22), QStringLiteral("VAT-7"));
    EXPECT_EQ(GetDeklaracjaWersja(22), 18);
    EXPECT_EQ(GetDeklaracjaTableName(22), QStringLiteral("DeklaracjeVat7v18Vat7Kv12"));
    EXPECT_EQ(GetZalacznikiTableName(22), QString());
    EXPECT_EQ(GetZalacznikiTableName(13), QStringLiteral("DeklaracjaVatUEv04Zalaczniki"));
    EXPECT_EQ(GetDeklaracjaTableName(9), QString()); // a PIT form: a row, no table
    EXPECT_EQ(GetDeklaracjaNazwa(0), QString());
    // A code past the table reads as the empty row; the 7-bit mask applies first.
    EXPECT_EQ(GetDeklaracjaNazwa(100), QString());
    EXPECT_EQ(GetDeklaracjaNazwa(128 + 22), QStringLiteral("VAT-7"));
}

TEST(RodzajeDeklaracji, QuarterlyKinds)
{
    QList<int> quarterly;
    for (int k = 0; k < kRodzajeDeklaracjiCount; ++k)
        if (IsDeklaracjaKwartalna(uint8_t(k))) quarterly << k;
    EXPECT_EQ(quarterly, (QList<int>{3, 6, 23, 29, 37}));
    EXPECT_FALSE(IsDeklaracjaKwartalna(36)); // one form window for both, prepared monthly
    EXPECT_TRUE(IsDeklaracjaJpk(36) && IsDeklaracjaJpk(37) && !IsDeklaracjaJpk(35));
}

TEST(RodzajeDeklaracji, ProgramRootIsCutBeforeItsBinFolder)
{
    EXPECT_EQ(GetProgramRootDir(QStringLiteral("/App/Bin/QZ/")), QStringLiteral("/App/"));
    EXPECT_EQ(GetProgramRootDir(QStringLiteral("/App/bin")), QStringLiteral("/App/"));
    EXPECT_EQ(GetProgramRootDir(QStringLiteral("/opt/zomuqz/build/bin")),
              QStringLiteral("/opt/zomuqz/build/"));
    // No bin part: the whole folder; a name that only begins with "bin" is none.
    EXPECT_EQ(GetProgramRootDir(QStringLiteral("/opt/App")), QStringLiteral("/opt/App/"));
    EXPECT_EQ(GetProgramRootDir(QStringLiteral("/opt/binaries/App")), QStringLiteral("/opt/binaries/App/"));
}

TEST(RodzajeDeklaracji, TemplateFolderAndFiles)
{
    EXPECT_EQ(GetWzorDir(22), QStringLiteral("/Deklaracje/VAT-7/VAT-7/2018-07-01/"));
    EXPECT_EQ(GetWzorDir(27), QStringLiteral("/Deklaracje/PIT-11/PIT-11/2018-01-01_01/"));
    const QString root = GetProgramRootDir(QStringLiteral("/App/Bin/QZ/"));
    EXPECT_EQ(GetWzorPath(22, root), QStringLiteral("/App/Deklaracje/VAT-7/VAT-7/2018-07-01/okno.dat"));
    EXPECT_EQ(GetPolaXmlPath(22, root), QStringLiteral("/App/Deklaracje/VAT-7/VAT-7/2018-07-01/pola.xml"));
    EXPECT_EQ(
        GetPolaXmlPath(14, root),
        QStringLiteral("/App/Deklaracje/Kontynuacja części C/Kontynuacja części C/2017-01-01/pola.xml"));
    // Without a root: under the running program's root.
    EXPECT_TRUE(GetWzorPath(22).startsWith(GetProgramRootDir()));
}

TEST(RodzajeDeklaracji, TemplateFolderOfAKind)
{
    EXPECT_EQ(GetWzorFolder(36, QStringLiteral("/App/")),
              QStringLiteral("/App/Deklaracje/JPK-V7M/JPK-V7M/2020-07-01"));
    EXPECT_EQ(GetWzorFolder(0, QStringLiteral("/App/")), QString()); // no form: no folder
}
