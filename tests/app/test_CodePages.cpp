// Code pages at the file boundary: the Polish letters in each page, round trips of
// every byte, missing characters, and the letter conversion of the exchange.
#include "app/CodePages.h"

#include <gtest/gtest.h>

namespace {

const QString kPolish = QString::fromUtf8("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ");

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

struct PageCase
{
    CodePage page;
    const char* name;
    const char* polishBytes; // the 18 letters in kPolish order
};

const PageCase kPages[] = {
    {CodePage::Windows1250, "Windows-1250", "B9E6EAB3F1F39C9FBFA5C6CAA3D1D38C8FAF"},
    {CodePage::Mazovia, "Mazovia", "868D9192A4A29EA6A78F95909CA5A398A0A1"},
    {CodePage::Cp852, "852", "A586A988E4A298ABBEA48FA89DE3E0978DBD"},
};

TEST(CodePages, PolishLettersInEachPage)
{
    for (const PageCase& c : kPages) {
        EXPECT_EQ(EncodeCodePage(c.page, kPolish), hex(c.polishBytes)) << c.name;
        EXPECT_EQ(DecodeCodePage(c.page, hex(c.polishBytes)).toStdString(), kPolish.toStdString()) << c.name;
    }
}

TEST(CodePages, EveryByteSurvivesARoundTrip)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    for (const PageCase& c : kPages) {
        const QString text = DecodeCodePage(c.page, all);
        ASSERT_EQ(text.size(), 256) << c.name;
        EXPECT_EQ(EncodeCodePage(c.page, text), all) << c.name;
        // Control codes stay themselves, in the DOS pages as well.
        EXPECT_EQ(text.at(0x1A), QChar(0x1A)) << c.name;
        EXPECT_EQ(text.at(0x7F), QChar(0x7F)) << c.name;
    }
}

TEST(CodePages, KnownCharactersOutsideTheLetters)
{
    EXPECT_EQ(DecodeCodePage(CodePage::Windows1250, hex("80")), QString(QChar(0x20AC))); // €
    EXPECT_EQ(DecodeCodePage(CodePage::Cp852, hex("AA")), QString(QChar(0x00AC)));       // ¬
    EXPECT_EQ(DecodeCodePage(CodePage::Mazovia, hex("E1")), QString(QChar(0x00DF)));     // ß
    EXPECT_EQ(DecodeCodePage(CodePage::Cp852, QByteArray("Konto 201-1")).toStdString(), "Konto 201-1");
}

TEST(CodePages, MissingCharactersBecomeQuestionMarks)
{
    // One '?' per character, also for one beyond 16 bits.
    const QString text = QString::fromUtf8("a\u4E00b\U0001F600c");
    for (const PageCase& c : kPages)
        EXPECT_EQ(EncodeCodePage(c.page, text), QByteArray("a?b?c")) << c.name;
    EXPECT_EQ(EncodeCodePage(CodePage::Cp852, QString(QChar(0x20AC))), QByteArray("?"));
}

TEST(ConvertPolishLetters, PlainLettersAndUnknownTargets)
{
    EXPECT_EQ(ConvertPolishLetters(0, QString::fromUtf8("Żółć")).toStdString(), "Zolc");
    EXPECT_EQ(ConvertPolishLetters(0, kPolish).toStdString(), "acelnoszzACELNOSZZ");
    EXPECT_EQ(ConvertPolishLetters(7, kPolish).toStdString(), "acelnoszzACELNOSZZ");
    EXPECT_EQ(ConvertPolishLetters(-1, kPolish).toStdString(), "acelnoszzACELNOSZZ");
    // Other letters are not Polish and stay.
    EXPECT_EQ(ConvertPolishLetters(0, QString::fromUtf8("Müller é €")).toStdString(), "Müller é €");
    EXPECT_EQ(ConvertPolishLetters(3, QString::fromUtf8("źdźbło żaby")).toStdString(), "źdźbło żaby");
}

TEST(ConvertPolishLetters, DosTargetsGiveTheirBytesInWindows1250Files)
{
    const QString mixed = QString::fromUtf8("Łódź 1€ ") + kPolish;
    const struct
    {
        int target;
        CodePage page;
    } cases[] = {{1, CodePage::Mazovia}, {2, CodePage::Cp852}};
    for (const auto& c : cases) {
        const QByteArray written =
            EncodeCodePage(CodePage::Windows1250, ConvertPolishLetters(c.target, mixed));
        // The letters are in the target page, everything else stays Windows-1250.
        QByteArray expected = EncodeCodePage(c.page, QString::fromUtf8("Łódź")) + QByteArray(" 1\x80 ") +
                              EncodeCodePage(c.page, kPolish);
        EXPECT_EQ(written, expected) << c.target;
    }
}

} // namespace
