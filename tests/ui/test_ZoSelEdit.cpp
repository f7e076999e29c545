// TZoSelEdit: the character classes, the extra characters, the case conversion and
// the filtering of pasted or already typed text.
#include "ui/ZoSelEdit.h"

#include "support/gui/GuiInput.h"

#include <QClipboard>
#include <QGuiApplication>
#include <vector>

namespace {

// Feeds characters to a TZoSelEdit by typing, pasting and setText, and compares what stays in the
// field with what it turns away. In the typing table each case configures a fresh edit, then types
// a string; onWrongChar collects the refused characters in order, so a character must turn up
// either in the text or among the refused. The second test covers text that arrives whole or is
// already there when a rule changes.
struct Case
{
    const char* name;
    std::function<void(TZoSelEdit&)> setUp;
    const char16_t* typed;
    const char16_t* shown;
    const char16_t* refused;
};

TEST(ZoSelEditTest, TypedCharactersByClass)
{
    const Case cases[] = {
        {"everything by default", [](TZoSelEdit&) {}, u"aZ9 ąĘ#", u"aZ9 ąĘ#", u""},
        {"no lower case", [](TZoSelEdit& e) { e.setAcceptLowerCase(false); }, u"aAąĄéÉ", u"AĄéÉ", u"aą"},
        {"no upper case", [](TZoSelEdit& e) { e.setAcceptUpperCase(false); }, u"aAżŻ", u"aż", u"AŻ"},
        {"no other: é is not one of the letters", [](TZoSelEdit& e) { e.setAcceptOther(false); }, u"a-é 1",
         u"a1", u"-é "},
        {"digits off but 0 listed",
         [](TZoSelEdit& e) {
             // The list adds to the classes while accept is on: of "1023" the 0 gets through,
             // although digits are off.
             e.setAcceptDigits(false);
             e.setChars(QStringLiteral("0"));
         },
         u"1023", u"0", u"123"},
        {"listed characters refused",
         [](TZoSelEdit& e) {
             // With accept off the same list works the other way round and takes x and y out of
             // the classes allowed.
             e.setAccept(false);
             e.setChars(QStringLiteral("xy"));
         },
         u"axyb", u"ab", u"xy"},
        {"upper case conversion before the check",
         [](TZoSelEdit& e) {
             // Lower case is off, yet nothing is refused: ł has already become Ł when the class is
             // checked.
             e.setCharCase(TZoSelEdit::ecUpperCase);
             e.setAcceptLowerCase(false);
         },
         u"ałb", u"AŁB", u""},
    };
    for (const Case& c : cases) {
        TZoSelEdit edit;
        ASSERT_TRUE(zotest::showActive(&edit));
        c.setUp(edit);
        QString refused;
        edit.onWrongChar = [&](TZoSelEdit*, char16_t ch) { refused += QChar(ch); };
        zotest::typeText(QString::fromUtf16(c.typed));
        EXPECT_EQ(edit.text(), QString::fromUtf16(c.shown)) << c.name;
        EXPECT_EQ(refused, QString::fromUtf16(c.refused)) << c.name;
    }
}

TEST(ZoSelEditTest, PasteAndSwitchingAClassOffFilterTheText)
{
    TZoSelEdit edit;
    ASSERT_TRUE(zotest::showActive(&edit));
    edit.setAcceptDigits(false);
    QGuiApplication::clipboard()->setText(QStringLiteral("a1b2"));
    zotest::pressKey(Qt::Key_V, Qt::ControlModifier);
    // The paste is not rejected as a whole; the digits drop out and the letters stay.
    EXPECT_EQ(edit.text(), QStringLiteral("ab"));

    edit.setText(QStringLiteral("aB-c"));
    // Changing the rule filters the text at once, with no key pressed: "aB-c" loses its B.
    edit.setAcceptUpperCase(false);
    EXPECT_EQ(edit.text(), QStringLiteral("a-c"));
    edit.setChars(QStringLiteral("-"));
    // Turns the listed "-" from an allowed character into a refused one, so it leaves the text
    // already in the field.
    edit.setAccept(false);
    EXPECT_EQ(edit.text(), QStringLiteral("ac"));
}

} // namespace
