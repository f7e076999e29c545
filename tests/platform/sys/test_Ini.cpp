// INI files: the read rules the settings stores rely on, file order, writes that
// keep the rest of the file, erasing, and saves that never leave half a file.
#include "platform/sys/Format.h"
#include "platform/sys/Ini.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives UTF-8 as a std::string, so a QString can be compared with the byte literals in the tables
// and gtest prints readable text when a check fails.
std::string u8(const QString& s)
{
    return s.toStdString();
}

// Permission bits alone: the mask 07777 drops the file type, so a regular file with st_mode
// 0100640 gives 0640. A path that cannot be read by stat gives 0, which matches none of the modes
// expected below.
mode_t modeOf(const QString& path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class IniTest : public ::testing::Test
{
protected:
    // Goes through TempDir::sub(), which also makes the parent folder of a nested name.
    // FailedSaveReportsAndLeavesNothing has to remove that folder again.
    QString path(const QString& name = QStringLiteral("settings.ini")) const { return dir_.sub(name); }

    // Opened without QIODevice::Text, so the bytes land as given, CR LF and invalid UTF-8
    // included. The ASSERT needs a void function and leaves just this helper; after a failed open
    // the test itself runs on.
    void writeFile(const QString& file, const QByteArray& bytes) const
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened gives the same empty array as an empty file, so compare the
    // result with non-empty text when the file must exist.
    QByteArray readFile(const QString& file) const
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Hidden names are listed too, so a temporary file starting with a dot would show up after a
    // save. QDir sorts by name unless told otherwise, which gives the expected lists a fixed
    // order.
    QStringList entries() const
    {
        return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // gtest builds a new fixture object for each test, so files made by one test are not in the
    // folder of the next.
    zotest::TempDir dir_;
};

// A file as another program may leave it: BOM, CR LF, comments, blanks around
// names and values, a section repeated in another letter case, a repeated key.
const QByteArray kSample = "\xEF\xBB\xBF[Main]\r\n"
                           "; settings\r\n"
                           "Key1=value\r\n"
                           " Spaced Key =  padded value  \r\n"
                           "Quoted='  keep blanks  '\r\n"
                           "DQuoted=\"double\"\r\n"
                           "Inner=a'b'\r\n"
                           "Single='\r\n"
                           "Empty=\r\n"
                           "Eq=a=b=c\r\n"
                           "ZA\xC5\xBB\xC3\x93\xC5\x81\xC4\x86=polish \xC4\x85\xC4\x99\r\n"
                           "no equals sign\r\n"
                           "\r\n"
                           "[ Other ]\r\n"
                           "x=1\r\n"
                           "[main]\r\n"
                           "Later=from the repeat\r\n"
                           "KEY1=ignored repeat\r\n";

// Reads kSample through names in changed letter case, then through the listing calls, and saves it
// unchanged at the end. The save comes last because it rewrites the file that the other checks
// were read from.
TEST_F(IniTest, ReadRules)
{
    writeFile(path(), kSample);
    sys::Ini ini(path());
    ASSERT_TRUE(ini.errorString().isEmpty());

    // The text "<default>" tells a missing key from an empty one: "Empty=" must give "", while the
    // line without an equals sign must count as no key at all. "Eq=a=b=c" splits at the first '=',
    // leaving "a=b=c". A lone quote, or quotes that do not enclose the whole value, stay as they
    // are.
    const struct
    {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"MAIN", "key1", "value"},
        {"main", "spaced key", "padded value"},
        {"Main", "Quoted", "  keep blanks  "}, // one pair of quotes dropped
        {"Main", "DQuoted", "double"},
        {"Main", "Inner", "a'b'"},
        {"Main", "Single", "'"},
        {"Main", "Empty", ""},
        {"Main", "Eq", "a=b=c"},
        {"Main", "za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87", "polish \xC4\x85\xC4\x99"},
        {"Main", "Later", "from the repeat"},
        {"other", "X", "1"},
        {"Main", "no equals sign", "<default>"},
        {"Main", "missing", "<default>"},
        {"Missing", "Key1", "<default>"},
        {"", "Key1", "<default>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(u8(ini.readString(QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                                    QStringLiteral("<default>"))),
                  c.expected)
            << c.section << '/' << c.key;

    // "[main]" at the end joins the earlier "[Main]" and keeps the first spelling, so two names
    // come back from three headers. "[ Other ]" loses its inner blanks.
    EXPECT_EQ(ini.sections(), QStringList({QStringLiteral("Main"), QStringLiteral("Other")}));
    // File order, with keys of the repeated section at the end. KEY1 from the repeat is not listed
    // again because Key1 already holds the value that counts.
    EXPECT_EQ(
        ini.keys(QStringLiteral("MAIN")),
        QStringList({QStringLiteral("Key1"), QStringLiteral("Spaced Key"), QStringLiteral("Quoted"),
                     QStringLiteral("DQuoted"), QStringLiteral("Inner"), QStringLiteral("Single"),
                     QStringLiteral("Empty"), QStringLiteral("Eq"),
                     QString::fromUtf8("ZA\xC5\xBB\xC3\x93\xC5\x81\xC4\x86"), QStringLiteral("Later")}));
    const auto values = ini.values(QStringLiteral("main"));
    // Stops the test if the count is wrong, since values[2] below would otherwise index past the
    // end of a short list.
    ASSERT_EQ(values.size(), 10);
    EXPECT_EQ(values[2], std::make_pair(QStringLiteral("Quoted"), QStringLiteral("  keep blanks  ")));
    EXPECT_TRUE(ini.hasSection(QStringLiteral("OTHER")));
    EXPECT_TRUE(ini.hasKey(QStringLiteral("other"), QStringLiteral("x")));
    EXPECT_FALSE(ini.hasKey(QStringLiteral("other"), QStringLiteral("y")));
    EXPECT_TRUE(ini.keys(QStringLiteral("none")).isEmpty());

    // Written back with plain line ends and without the BOM, lines kept.
    ASSERT_TRUE(ini.save());
    // The blanks around " Spaced Key =  padded value  " must survive although readString() trims
    // them: trimming belongs to reading, and an untouched line goes back as it stood apart from
    // its line end.
    const QByteArray saved = readFile(path());
    EXPECT_FALSE(saved.contains('\r'));
    EXPECT_TRUE(saved.startsWith("[Main]\n; settings\nKey1=value\n Spaced Key =  padded value  \n"));
}

TEST_F(IniTest, TypedReads)
{
    writeFile(path(), "[T]\n"
                      "int=42\nneg=-7\nhex=$1F\nhex2=0x10\nquoted='5'\nbadInt=12a\nbig=99999999999\n"
                      "f=0\nt=1\ntwo=2\nTrue=True\nFalse=FALSE\nletter=T\nyes=yes\n"
                      "comma=1234,5\ndot=1.5\nexp=1E20\nsmall=-2,5E-7\ngrouped=1 234,5\nword=abc\n"
                      "when=05-02-2024 08:05:03\nday=05-02-2024\nbadDate=31-02-2024\n");
    const sys::Ini ini(path());
    const QString t = QStringLiteral("T");

    // The default -1 marks a refused value. "$1F" and "0x10" are both hexadecimal, 31 and 16; '5'
    // loses its quotes before it is parsed; "12a" is refused whole instead of giving 12;
    // 99999999999 does not fit an int and must not wrap.
    const std::pair<const char*, int> ints[] = {{"int", 42},  {"neg", -7},     {"hex", 31},
                                                {"hex2", 16}, {"quoted", 5},   {"badInt", -1},
                                                {"big", -1},  {"missing", -1}, {"word", -1}};
    for (const auto& [key, expected] : ints)
        EXPECT_EQ(ini.readInt(t, QString::fromUtf8(key), -1), expected) << key;

    // -1 below marks "the default was given back" (the default passed alternates).
    const std::pair<const char*, int> bools[] = {{"f", 0},     {"t", 1},       {"two", 1},  {"True", 1},
                                                 {"False", 0}, {"letter", -1}, {"yes", -1}, {"missing", -1}};
    for (const auto& [key, expected] : bools) {
        // Trying both defaults proves that the default really came back. For "letter=T" the answer
        // must be false with false and true with true; a fixed answer would fail one of the two
        // rounds.
        for (const bool def : {false, true}) {
            const bool want = expected < 0 ? def : expected == 1;
            EXPECT_EQ(ini.readBool(t, QString::fromUtf8(key), def), want) << key << " default " << def;
        }
    }

    // Comma and dot both work as the decimal sign, also with an exponent: "-2,5E-7" is -2.5e-7. A
    // blank between thousands is not accepted, so "1 234,5" gives the default -1 and neither 1 nor
    // 1234.5.
    const std::pair<const char*, double> doubles[] = {{"comma", 1234.5},  {"dot", 1.5},    {"exp", 1e20},
                                                      {"small", -2.5e-7}, {"grouped", -1}, {"word", -1},
                                                      {"missing", -1},    {"int", 42}};
    for (const auto& [key, expected] : doubles)
        EXPECT_DOUBLE_EQ(ini.readDouble(t, QString::fromUtf8(key), -1), expected) << key;

    // A valid date that occurs nowhere in the file, so getting it back can mean nothing but the
    // default.
    const QDateTime def(QDate(2000, 1, 1), QTime(0, 0));
    EXPECT_EQ(ini.readDateTime(t, QStringLiteral("when"), def), QDateTime(QDate(2024, 2, 5), QTime(8, 5, 3)));
    // The day comes first, so 05-02-2024 is 5 February, and a date without a time means midnight.
    // 31-02-2024 below is refused, not rolled over into March.
    EXPECT_EQ(ini.readDateTime(t, QStringLiteral("day"), def), QDateTime(QDate(2024, 2, 5), QTime(0, 0)));
    EXPECT_EQ(ini.readDateTime(t, QStringLiteral("badDate"), def), def);
    EXPECT_EQ(ini.readDateTime(t, QStringLiteral("missing"), def), def);
}

// Pins the text form of each typed write, then reads it back. Settings files already on disk
// depend on that form, so a change to it fails here even if reading and writing still agree with
// each other.
TEST_F(IniTest, TypedWritesReadBack)
{
    sys::Ini ini(path());
    const QString s = QStringLiteral("S");
    ini.writeInt(s, QStringLiteral("int"), -12);
    ini.writeBool(s, QStringLiteral("on"), true);
    ini.writeBool(s, QStringLiteral("off"), false);
    ini.writeDouble(s, QStringLiteral("amount"), 1234.5);
    ini.writeDouble(s, QStringLiteral("huge"), 1e20);
    const QDateTime when(QDate(2024, 2, 5), QTime(8, 5, 3));
    ini.writeDateTime(s, QStringLiteral("when"), when);
    ASSERT_TRUE(ini.save()) << u8(ini.errorString());

    // Booleans are 1 and 0, the decimal sign is a comma, and 1e20 is written with an exponent. The
    // first section of a new file gets no blank line above it.
    EXPECT_EQ(readFile(path()),
              "[S]\nint=-12\non=1\noff=0\namount=1234,5\nhuge=1E20\nwhen=05-02-2024 08:05:03\n");
    // A second object loads from disk, so the values checked here cannot come from the memory of
    // the one that wrote them.
    const sys::Ini back(path());
    EXPECT_EQ(back.readInt(s, QStringLiteral("int")), -12);
    EXPECT_TRUE(back.readBool(s, QStringLiteral("on")));
    // The default passed is the opposite of the stored value; with the plain default a lost key
    // could pass for a stored false.
    EXPECT_FALSE(back.readBool(s, QStringLiteral("off"), true));
    EXPECT_DOUBLE_EQ(back.readDouble(s, QStringLiteral("amount")), 1234.5);
    EXPECT_DOUBLE_EQ(back.readDouble(s, QStringLiteral("huge")), 1e20);
    EXPECT_EQ(back.readDateTime(s, QStringLiteral("when")), when);
}

TEST_F(IniTest, WritesKeepTheRestOfTheFile)
{
    writeFile(path(), "; head comment\n"
                      "[Main]\n"
                      "; about Main\n"
                      "Key1 = old\n"
                      "other=1\n"
                      "; closing note\n"
                      "\n"
                      "[Empty]\n"
                      "; nothing yet\n"
                      "\n"
                      "[Last]\n"
                      "z=9\n");
    // Four writes for four placements: replacing a line, adding after the last key of a section,
    // adding to a section that holds no key, and adding a new section.
    sys::Ini ini(path());
    ini.writeString(QStringLiteral("MAIN"), QStringLiteral("KEY1"), QStringLiteral("new")); // spelling kept
    ini.writeString(QStringLiteral("main"), QStringLiteral("Added"),
                    QStringLiteral("2")); // after the last key
    // With no key to follow, the new line goes below the comment and above the blank line, so that
    // the blank line still separates [Empty] from [Last].
    ini.writeString(QStringLiteral("empty"), QStringLiteral("first"), QStringLiteral("a"));
    ini.writeString(QStringLiteral("New"), QStringLiteral("k"), QStringLiteral("v"));
    ASSERT_TRUE(ini.save());
    // Key1 keeps its spelling, but its line is built anew as "Key1=new", without the blanks that
    // stood around '='. The new section goes to the end with one blank line before it.
    EXPECT_EQ(readFile(path()), "; head comment\n"
                                "[Main]\n"
                                "; about Main\n"
                                "Key1=new\n"
                                "other=1\n"
                                "Added=2\n"
                                "; closing note\n"
                                "\n"
                                "[Empty]\n"
                                "; nothing yet\n"
                                "first=a\n"
                                "\n"
                                "[Last]\n"
                                "z=9\n"
                                "\n"
                                "[New]\n"
                                "k=v\n");
}

// A file an older program wrote in Windows-1250 ("żółć" below) loses none of the
// user's texts on its first save: the lines left alone keep their bytes, a line
// written anew is UTF-8.
TEST_F(IniTest, LinesInAnotherCodePageKeepTheirBytesUntilChanged)
{
    // These bytes are not valid UTF-8. Decoding them to QString and encoding them again would put
    // replacement characters in their place, so untouched lines have to be carried as bytes.
    const QByteArray zolc = "\xBF\xF3\xB3\xE6";
    writeFile(path(), "; " + zolc + "\r\n[A]\r\nNAZWA=" + zolc + "\r\nINNA=" + zolc + "\r\n[" + zolc +
                          "]\r\nx=1\r\n");
    sys::Ini ini(path());
    ini.writeString(QStringLiteral("A"), QStringLiteral("NOWA"), QStringLiteral("1"));
    ini.writeString(QStringLiteral("A"), QStringLiteral("INNA"), QStringLiteral("żółć"));
    ASSERT_TRUE(ini.save()) << u8(ini.errorString());
    // Keeping the bytes covers the comment, the key line and the section header, but not the line
    // ends, which become LF throughout. INNA is replaced where it stood, now in UTF-8, and NOWA
    // follows it as the last key of [A].
    EXPECT_EQ(readFile(path()), "; " + zolc + "\n[A]\nNAZWA=" + zolc +
                                    "\nINNA=\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87\nNOWA=1\n[" + zolc + "]\nx=1\n");
}

TEST_F(IniTest, ValuesAreStoredVerbatim)
{
    sys::Ini ini(path());
    const QString s = QStringLiteral("Texts");
    // No escaping of any kind: what is written is what stands in the file.
    ini.writeString(s, QStringLiteral("Raw"), QStringLiteral("C:\\dir\\%1 ;not a comment \"q\" # x"));
    // A store that must keep blanks wraps the value in one more pair of quotes.
    ini.writeString(s, QStringLiteral("Wrapped"), QStringLiteral("'  two blanks  '"));
    // Reading drops one pair of quotes, so ''Saldo'' comes back as 'Saldo'. Writing adds none,
    // which means a value with its own outer quotes reads back without them unless the caller
    // wraps it once more.
    ini.writeString(s, QStringLiteral("Caption"), QStringLiteral("''Saldo''"));
    ini.writeString(s, QStringLiteral("Polish"), QString::fromUtf8("Zażółć gęślą jaźń"));
    ASSERT_TRUE(ini.save());

    EXPECT_EQ(
        readFile(path()),
        QByteArray(
            "[Texts]\n"
            "Raw=C:\\dir\\%1 ;not a comment \"q\" # x\n"
            "Wrapped='  two blanks  '\n"
            "Caption=''Saldo''\n"
            "Polish=Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84\n"));
    const sys::Ini back(path());
    EXPECT_EQ(u8(back.readString(s, QStringLiteral("raw"))), "C:\\dir\\%1 ;not a comment \"q\" # x");
    EXPECT_EQ(u8(back.readString(s, QStringLiteral("wrapped"))), "  two blanks  ");
    EXPECT_EQ(u8(back.readString(s, QStringLiteral("caption"))), "'Saldo'");
    EXPECT_EQ(u8(back.readString(s, QStringLiteral("polish"))), "Zażółć gęślą jaźń");
}

// Names are matched in any letter case, and erasing something that is not there does nothing.
// Erasing a section takes its keys along, while [A] and the order of the remaining lines stay.
TEST_F(IniTest, Erase)
{
    writeFile(path(), "[A]\nx=1\ny=2\n[B]\nz=3\n[C]\nw=4\n");
    sys::Ini ini(path());
    ini.eraseKey(QStringLiteral("a"), QStringLiteral("X"));
    ini.eraseSection(QStringLiteral("b"));
    ini.eraseKey(QStringLiteral("missing"), QStringLiteral("x")); // nothing to do
    ini.eraseSection(QStringLiteral("missing"));
    EXPECT_FALSE(ini.hasKey(QStringLiteral("A"), QStringLiteral("x")));
    EXPECT_FALSE(ini.hasSection(QStringLiteral("B")));
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(readFile(path()), "[A]\ny=2\n[C]\nw=4\n");
    EXPECT_EQ(sys::Ini(path()).sections(), QStringList({QStringLiteral("A"), QStringLiteral("C")}));
}

TEST_F(IniTest, MissingFileReadsDefaultsAndFirstSaveCreatesIt)
{
    sys::Ini ini;
    // A missing file counts as a successful load of an empty one, and the path is remembered:
    // save() below gets no path and still creates the file there.
    EXPECT_TRUE(ini.load(path()));
    EXPECT_TRUE(ini.sections().isEmpty());
    EXPECT_EQ(
        u8(ini.readString(QStringLiteral("USER_DATA"), QStringLiteral("DRUKBEZP"), QStringLiteral("N"))),
        "N");
    EXPECT_EQ(ini.readInt(QStringLiteral("USER_DATA"), QStringLiteral("n"), 7), 7);
    EXPECT_FALSE(QFile::exists(path())); // reading never creates the file

    ini.writeString(QStringLiteral("USER_DATA"), QStringLiteral("DRUKBEZP"), QStringLiteral("T"));
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(readFile(path()), "[USER_DATA]\nDRUKBEZP=T\n");
}

TEST_F(IniTest, NewFileIsForOwnerAndGroupAnExistingOneKeepsItsMode)
{
    sys::Ini fresh(path());
    fresh.writeString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1"));
    // With a umask such as 0027, a file created with 0666 would also end up as 0640 and hide a
    // wrong mode. The umask belongs to the whole process, so the result of save() is kept and
    // checked after the old value is back; a failing ASSERT in between would leave it at 0.
    const mode_t old = ::umask(0); // whatever the umask lets through
    const bool saved = fresh.save();
    ::umask(old);
    ASSERT_TRUE(saved);
    EXPECT_EQ(modeOf(path()), mode_t(0640));

    // A save puts a new file in place of the old one, so the mode has to be carried over. Without
    // that the file would go from 0600 back to 0640 and open up to the group.
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0600), 0);
    fresh.writeString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("2"));
    ASSERT_TRUE(fresh.save());
    EXPECT_EQ(modeOf(path()), mode_t(0600));
}

// One hundred thousand keys in one section: every key found in its own letter
// case, the first of a repeated key kept, file order kept, and a write to the
// middle of the section found again.
TEST_F(IniTest, LargeSectionReadsInFileOrder)
{
    constexpr int kKeys = 100000;
    QByteArray bytes = "[Big]\n";
    // The longest line, "Key99999=99999" with its line end, takes 15 bytes, so 16 for each key
    // avoids growing the buffer in the loop.
    bytes.reserve(kKeys * 16);
    for (int i = 0; i < kKeys; ++i)
        bytes += "Key" + QByteArray::number(i) + '=' + QByteArray::number(i) + '\n';
    // A repeat of Key7 in other letters at the very end: it must not raise the count, become the
    // last key or replace the value 7.
    bytes += "KEY7=repeated\n";
    writeFile(path(), bytes);

    sys::Ini ini(path());
    const QStringList keys = ini.keys(QStringLiteral("big"));
    ASSERT_EQ(keys.size(), kKeys);
    EXPECT_EQ(keys.first(), QStringLiteral("Key0"));
    EXPECT_EQ(keys.last(), QStringLiteral("Key%1").arg(kKeys - 1));
    EXPECT_EQ(ini.readInt(QStringLiteral("BIG"), QStringLiteral("key7")), 7);
    EXPECT_EQ(ini.readInt(QStringLiteral("Big"), QStringLiteral("KEY%1").arg(kKeys - 1)), kKeys - 1);
    ini.writeString(QStringLiteral("Big"), QStringLiteral("kEY500"), QStringLiteral("x"));
    ini.writeString(QStringLiteral("Big"), QStringLiteral("New"), QStringLiteral("y"));
    // Removing the first key moves all later ones up. The reads after it would show a lookup that
    // still used the old positions, both for keys from the file and for the one just added.
    ini.eraseKey(QStringLiteral("Big"), QStringLiteral("Key0"));
    EXPECT_EQ(u8(ini.readString(QStringLiteral("Big"), QStringLiteral("Key500"))), "x");
    EXPECT_EQ(u8(ini.readString(QStringLiteral("Big"), QStringLiteral("new"))), "y");
    EXPECT_EQ(ini.readInt(QStringLiteral("Big"), QStringLiteral("Key99999")), 99999);
    EXPECT_FALSE(ini.hasKey(QStringLiteral("Big"), QStringLiteral("Key0")));
    EXPECT_EQ(ini.keys(QStringLiteral("Big")).last(), QStringLiteral("New"));
}

TEST_F(IniTest, SaveReplacesTheFileAndLeavesNoTemporary)
{
    writeFile(path(), "[A]\nx=1\n");
    // A second name of the old file: a save that renames a new file into place
    // leaves it alone, one that wrote into the old file in place would change it.
    ASSERT_EQ(::link(QFile::encodeName(path()).constData(),
                     QFile::encodeName(path(QStringLiteral("old.lnk"))).constData()),
              0);
    sys::Ini ini(path());
    ini.writeString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("2"));
    ASSERT_TRUE(ini.save());
    ASSERT_TRUE(ini.save()); // over the file it just wrote
    // Exactly the two known names may remain after both saves; the listing includes hidden files,
    // so a leftover temporary would be a third.
    EXPECT_EQ(entries(), QStringList({QStringLiteral("old.lnk"), QStringLiteral("settings.ini")}));
    EXPECT_EQ(readFile(path()), "[A]\nx=2\n");
    EXPECT_EQ(readFile(path(QStringLiteral("old.lnk"))), "[A]\nx=1\n");
}

TEST_F(IniTest, FailedSaveReportsAndLeavesNothing)
{
    sys::Ini ini(path(QStringLiteral("missing-folder/x.ini")));
    // Must come after path(), which creates the folder. The save then has nowhere to put its file,
    // and the empty listing below shows that it does not create the folder either.
    QDir(dir_.path()).rmdir(QStringLiteral("missing-folder")); // sub() made it
    ini.writeString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1"));
    EXPECT_FALSE(ini.save());
    EXPECT_FALSE(ini.errorString().isEmpty());
    EXPECT_TRUE(entries().isEmpty());

    // A folder standing where the file should be: refused, the folder stays.
    const QString folder = path(QStringLiteral("taken.ini"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // After the refused load the object still takes writes in memory, but save() must fail and
    // must not replace the folder with a file.
    sys::Ini onFolder;
    EXPECT_FALSE(onFolder.load(folder));
    onFolder.writeString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1"));
    EXPECT_FALSE(onFolder.save());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(entries(), QStringList(QStringLiteral("taken.ini")));

    // No path was ever given, so there is nothing to save to, and save() reports that by its
    // result.
    sys::Ini unnamed;
    EXPECT_FALSE(unnamed.save());
}

TEST_F(IniTest, NamesThatWouldNotReadBackAreRefused)
{
    // Refused names are those whose line would read back as something else: "a=b" would split at
    // the first '=', ";x" would be a comment, "[x" would look like a header, and a line break
    // would cut the line in two. Outer blanks are allowed because they are trimmed.
    const std::pair<const char*, bool> keys[] = {{"Key", true}, {" padded ", true}, {"a.b(0)", true},
                                                 {"", false},   {"  ", false},      {"a=b", false},
                                                 {";x", false}, {"[x", false},      {"a\nb", false}};
    for (const auto& [key, valid] : keys)
        EXPECT_EQ(sys::Ini::isValidKey(QString::fromUtf8(key)), valid) << key;
    // A header has other limits than a key: '=' and ';' mean nothing inside the brackets, while
    // ']' would close them early.
    const std::pair<const char*, bool> sections[] = {
        {"USER_DATA", true}, {"a=b;c", true}, {"", false}, {"a]b", false}, {"a\rb", false}};
    for (const auto& [section, valid] : sections)
        EXPECT_EQ(sys::Ini::isValidSection(QString::fromUtf8(section)), valid) << section;

    sys::Ini ini;
    const QString s = QStringLiteral("S");
    // Names and value are checked before anything changes. If the section were added first, the
    // throw for "a=b" or for the two-line value would leave an empty [S] behind, which the
    // sections() check would find.
    EXPECT_THROW(ini.writeString(QString(), QStringLiteral("k"), QString()), std::invalid_argument);
    EXPECT_THROW(ini.writeString(s, QStringLiteral("a=b"), QString()), std::invalid_argument);
    EXPECT_THROW(ini.writeString(s, QStringLiteral("k"), QStringLiteral("two\r\nlines")),
                 std::invalid_argument);
    EXPECT_TRUE(ini.sections().isEmpty()); // nothing half-written

    // Names are trimmed on writing as they are on reading, so " S " and "S" are one section,
    // before a save as well as after it.
    ini.writeString(QStringLiteral(" S "), QStringLiteral(" k "), QStringLiteral("v"));
    EXPECT_EQ(ini.keys(s), QStringList(QStringLiteral("k")));
    EXPECT_EQ(u8(ini.readString(s, QStringLiteral("K"))), "v");
}

} // namespace
