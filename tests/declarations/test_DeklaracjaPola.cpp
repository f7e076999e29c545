// The rules between an official form and a declaration's dataset: declaration
// positions, the prefix rule, check-box groups and their exclusive rule, the
// placing of editors, and the reading of "pola.xml".
#include "declarations/DeklaracjaPola.h"

#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

QString testFolder()
{
    // The folder is found through the environment variable ZO_TEST_BINARY_DIR, so the test that
    // uses it needs that variable set and the form files generated there.
    return qEnvironmentVariable("ZO_TEST_BINARY_DIR") + QStringLiteral("/Deklaracje/TEST/TEST/2026-01-01");
}

// The file is closed when the function returns, so its content is complete before a test reads it.
// A failed assertion leaves only this function; the calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// The table shows the rule: P or PA followed by a number that does not start with 0, with an
// optional part after an underscore as in P7_1, or one of a few fixed names such as REFID and
// KOD_US. Case matters, so p1 and refid are refused.
TEST(DeklaracjaPola, DeclarationPositions)
{
    const struct
    {
        const char* name;
        bool position;
    } cases[] = {
        {"P1", true},     {"P10", true},      {"P7_1", true},      {"PA1", true},     {"REFID", true},
        {"KOD_US", true}, {"PFWIECEJ", true}, {"PFKOLEJNY", true}, {"PA", false},     {"Pole", false},
        {"P0", false},    {"PA0", false},     {"P0_1", false},     {"P", false},      {"p1", false},
        {"refid", false}, {"NR_REF", false},  {"", false},         {"POZ_10", false}, {"X1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsDeklaracjaField(QString::fromLatin1(c.name)), c.position) << c.name;
}

// The prefix takes the place of the leading P, so P10 with "POZ_" becomes POZ_10, and without a
// prefix names stay as they are.
TEST(DeklaracjaPola, PrefixRuleAndCheckBoxGroups)
{
    EXPECT_EQ(DeklaracjaPoleDataSetu(QStringLiteral("P10"), QStringLiteral("POZ_")),
              QStringLiteral("POZ_10"));
    EXPECT_EQ(DeklaracjaPoleDataSetu(QStringLiteral("P7_1"), QStringLiteral("POZ_")),
              QStringLiteral("POZ_7_1"));
    EXPECT_EQ(DeklaracjaPoleDataSetu(QStringLiteral("P10"), QString()), QStringLiteral("P10"));
    EXPECT_EQ(DeklaracjaPoleDataSetu(QStringLiteral("REFID"), QString()), QStringLiteral("REFID"));

    // A group is the name up to and including the underscore before the last number, in capitals,
    // so poz_7_2 and POZ_7_1 fall together under POZ_7_. In POZ_10 the only underscore belongs to
    // the prefix, so there is no group.
    const struct
    {
        const char* field;
        const char* group;
    } groups[] = {
        {"P7_1", "P7_"}, {"P7_2", "P7_"}, {"POZ_7_1", "POZ_7_"}, {"poz_7_2", "POZ_7_"},
        {"P10", ""},     {"POZ_10", ""},  {"Pole_1", ""},        {"P8_3", "P8_"},
    };
    for (const auto& g : groups)
        EXPECT_EQ(DeklaracjaGrupaCheckBoxa(QString::fromLatin1(g.field)), QString::fromLatin1(g.group))
            << g.field;
}

TEST(DeklaracjaPola, ExclusiveRuleOfGroupsOfTwoAndThree)
{
    // Checking clears every partner; unchecking one of two checks the other;
    // unchecking one of three leaves the others as they are.
    EXPECT_EQ(DeklaracjaStanPartnerow(true, 1), std::optional<bool>(false));
    EXPECT_EQ(DeklaracjaStanPartnerow(true, 2), std::optional<bool>(false));
    EXPECT_EQ(DeklaracjaStanPartnerow(false, 1), std::optional<bool>(true));
    EXPECT_EQ(DeklaracjaStanPartnerow(false, 2), std::nullopt);
    // A box without partners has nothing to change, so no state comes back even when it is
    // checked.
    EXPECT_EQ(DeklaracjaStanPartnerow(true, 0), std::nullopt);
}

// The top edge is given from the bottom of the page while the picture counts from the top, so it
// is subtracted from the page height. In the case with a page of 4 units on 2 pixels everything is
// halved: the top is (4 - 100) / 2 = -48, the width 1 gives 0.5 and becomes 0, and the height 3
// gives 1.5 and becomes 2. A place outside the picture is returned as calculated, not cut off.
TEST(DeklaracjaPola, EditorPlacesScaleTheFieldsOntoThePicture)
{
    const struct
    {
        double l, t, w, h, wp, hp;
        int wb, hb;
        QRect place;
    } cases[] = {
        // A field of an A4 page onto the 96 dpi picture.
        {42.52, 530.08, 170.08, 22.68, 595.28, 841.89, 793, 1123, QRect(57, 416, 227, 31)},
        // Page units that equal pixels: the top edge counted from the top.
        {10, 90, 20, 5, 100, 100, 100, 100, QRect(10, 10, 20, 5)},
        // Halves round to even, in the bounds and in the pixels.
        {2.5, 100, 3.5, 1, 100, 100, 100, 100, QRect(2, 0, 4, 1)},
        {0, 100, 1, 3, 4, 4, 2, 2, QRect(0, -48, 0, 2)},
        {0, 4, 3, 1, 4, 4, 2, 2, QRect(0, 0, 2, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeklaracjaMiejscePola(c.l, c.t, c.w, c.h, c.wp, c.hp, c.wb, c.hb), c.place)
            << c.l << " " << c.t << " " << c.w << " " << c.h;
}

TEST(DeklaracjaPola, ReadsTheGeneratedFieldDescriptions)
{
    const DeclarationDataList defs = LoadFieldDefinitions(testFolder() + QStringLiteral("/pola.xml"));
    QStringList names;
    for (const auto& d : defs)
        names << d.Nazwa;
    // Pole, PA and NR_REF are no declaration positions.
    EXPECT_EQ(names, QStringList({QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P4"),
                                  QStringLiteral("P7_1"), QStringLiteral("P7_2"), QStringLiteral("P8_1"),
                                  QStringLiteral("P8_2"), QStringLiteral("P8_3"), QStringLiteral("P10"),
                                  QStringLiteral("P11"), QStringLiteral("P12"), QStringLiteral("P20"),
                                  QStringLiteral("REFID"), QStringLiteral("P30")}));
    // Looks a field up by name; a name that is not there gives a default record, so the comparison
    // that follows decides the result.
    auto def = [&](const char* name) {
        for (const auto& d : defs)
            if (d.Nazwa == QLatin1String(name)) return d;
        return TDeclarationDataRecord();
    };
    EXPECT_EQ(def("P10").Typ, TDeklaracjaPoleTyp::Float);
    EXPECT_EQ(def("P10").Format, QStringLiteral("### ### ##0"));
    EXPECT_EQ(def("P4").Typ, TDeklaracjaPoleTyp::Date);
    EXPECT_EQ(def("P12").Typ, TDeklaracjaPoleTyp::Integer);
    EXPECT_EQ(def("P20").Typ, TDeklaracjaPoleTyp::Memo);
    EXPECT_EQ(def("P7_1").Typ, TDeklaracjaPoleTyp::Boolean);
    EXPECT_EQ(DeklaracjaClickList(defs), QStringLiteral("P2"));
    EXPECT_EQ(DeklaracjaReadOnlyList(defs), QStringLiteral("P1"));
    EXPECT_TRUE(DeklaracjaNaLiscie(QStringLiteral("P2,P10"), QStringLiteral("P10")));
    // Entries are compared whole. A plain text search would find P10 inside P100.
    EXPECT_FALSE(DeklaracjaNaLiscie(QStringLiteral("P2,P100"), QStringLiteral("P10")));
}

// Attribute names are found in any case, as nazwa and TYP show, and both "true" and "0" are read
// as logical values. Only the lower seven bits of the type count: 131 is 128 + 3, which leaves 3
// for Float. A number without a type, such as 9, falls back to String.
TEST(DeklaracjaPola, AttributesIgnoreCaseAndTypesAreMasked)
{
    zotest::TempDir dir;
    const QString path = dir.path() + QStringLiteral("/pola.xml");
    writeFile(path, "<?xml version=\"1.0\"?><pola>"
                    "<pole nazwa=\"P5\" TYP=\"131\" format=\"0.00\" obslugaclick=\"true\" readonly=\"0\"/>"
                    "<pole Nazwa=\"P6\" Typ=\"9\"/></pola>");
    const DeclarationDataList defs = LoadFieldDefinitions(path);
    ASSERT_EQ(defs.size(), 2);
    EXPECT_EQ(defs[0].Typ, TDeklaracjaPoleTyp::Float); // 131 & 127 = 3
    EXPECT_EQ(defs[0].Format, QStringLiteral("0.00"));
    EXPECT_TRUE(defs[0].Click);
    EXPECT_FALSE(defs[0].ReadOnly);
    EXPECT_EQ(defs[1].Typ, TDeklaracjaPoleTyp::String); // no such code
}

// A damaged description must stop the reading and not yield a shorter list of fields. A type that
// is no number is an error, unlike an unknown number, which becomes String. A file that declares
// its own entities is refused even though the entity would give the valid name P1.
TEST(DeklaracjaPola, MissingOrDamagedDescriptionsNameTheFile)
{
    zotest::TempDir dir;
    const struct
    {
        const char* file;
        QByteArray text; // empty: no file at all
    } cases[] = {
        {"brak.xml", QByteArray()},
        {"ucieta.xml", "<?xml version=\"1.0\"?><pola><pole Nazwa=\"P1\""},
        {"korzen.xml", "<?xml version=\"1.0\"?><pozycje/>"},
        {"typ.xml", "<?xml version=\"1.0\"?><pola><pole Nazwa=\"P1\" Typ=\"x\"/></pola>"},
        {"encje.xml", "<?xml version=\"1.0\"?><!DOCTYPE pola [<!ENTITY e \"P1\">]><pola><pole Nazwa=\"&e;\" "
                      "Typ=\"2\"/></pola>"},
    };
    for (const auto& c : cases) {
        const QString path = dir.path() + QLatin1Char('/') + QString::fromLatin1(c.file);
        // For the first case nothing is written, so the path leads to a file that does not exist.
        if (!c.text.isEmpty()) writeFile(path, c.text);
        try {
            LoadFieldDefinitions(path);
            ADD_FAILURE() << c.file << " was read";
        } catch (const EDeklaracjaWzor& e) {
            // The message has to contain the full path, so that the user can tell which of the
            // many form descriptions is at fault.
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        }
    }
}
