// The settings tree: paths and their letter case, typed reads of what was
// written in another type, the file round trip, and refusal of damaged or
// foreign files without losing what the store held.
#include "plugins/ZxPropertyStore.h"

#include "support/TempDir.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

TEST(ZxPropertyStoreTest, PathsAreCaseInsensitiveAndSectionsAppearOnTheWay)
{
    TZxPropertyStore s;
    // Neither section exists yet; the write creates both. The leading backslash is optional, as
    // the read below shows by leaving it out.
    s.writeInteger(QStringLiteral("\\root\\variables\\PrintMenuId"), 3);
    EXPECT_EQ(s.readInteger(QStringLiteral("root\\VARIABLES\\printmenuid"), -1), 3);
    EXPECT_TRUE(s.hasSection(QStringLiteral("\\root\\variables")));
    // hasKey accepts a section as well as a value and tolerates a closing backslash, while
    // hasSection refuses the path of a value.
    EXPECT_TRUE(s.hasKey(QStringLiteral("\\ROOT\\Variables\\")));
    EXPECT_TRUE(s.hasKey(QStringLiteral("\\root\\variables\\printmenuid")));
    EXPECT_FALSE(s.hasSection(QStringLiteral("\\root\\variables\\printmenuid")));
    EXPECT_FALSE(s.hasKey(QStringLiteral("\\root\\other")));

    // A rewrite under another case keeps the first name and one value.
    s.writeInteger(QStringLiteral("\\ROOT\\VARIABLES\\PRINTMENUID"), 4);
    EXPECT_EQ(s.valueNames(QStringLiteral("\\root\\variables")), QStringList{QStringLiteral("PrintMenuId")});
    EXPECT_EQ(s.readInteger(QStringLiteral("\\root\\variables\\printmenuid")), 4);

    // Deleting a section takes the values in it along. The second call finds nothing and says so
    // with false.
    EXPECT_TRUE(s.deleteKey(QStringLiteral("\\root\\variables")));
    EXPECT_FALSE(s.hasKey(QStringLiteral("\\root\\variables\\printmenuid")));
    EXPECT_FALSE(s.deleteKey(QStringLiteral("\\root\\variables")));
    // A string list is not a type the store can hold, and a lone backslash names no value to write
    // to; both are refused with an exception, not a return code.
    EXPECT_THROW(s.setValue(QStringLiteral("\\a\\b"), QVariant(QStringList())), std::invalid_argument);
    EXPECT_THROW(s.setValue(QStringLiteral("\\"), 1), std::invalid_argument);
}

TEST(ZxPropertyStoreTest, TypedReadsConvertOrFallBackToTheDefault)
{
    TZxPropertyStore s;
    s.writeString(QStringLiteral("n"), QStringLiteral(" 12 "));
    s.writeString(QStringLiteral("t"), QStringLiteral("True"));
    s.writeString(QStringLiteral("x"), QStringLiteral("abc"));
    s.writeBool(QStringLiteral("b"), true);
    s.writeBinary(QStringLiteral("bin"), QByteArray("\x01\x02", 2));
    s.writeFloat(QStringLiteral("f"), 2.5);

    // The default of -1 differs from every converted result here, so a fallback cannot pass for a
    // conversion. The blanks around 12 are ignored, true reads as 1, and bytes are not turned into
    // a number.
    EXPECT_EQ(s.readInteger(QStringLiteral("n"), -1), 12);
    EXPECT_EQ(s.readInteger(QStringLiteral("x"), -1), -1);
    EXPECT_EQ(s.readInteger(QStringLiteral("b"), -1), 1);
    EXPECT_EQ(s.readInteger(QStringLiteral("bin"), -1), -1);
    EXPECT_EQ(s.readInteger(QStringLiteral("none"), -1), -1);
    EXPECT_TRUE(s.readBool(QStringLiteral("t")));
    // A text holding a non-zero number counts as true. "abc" is neither a number nor a truth word,
    // so the next two reads return whichever default they were given.
    EXPECT_TRUE(s.readBool(QStringLiteral("n")));
    EXPECT_TRUE(s.readBool(QStringLiteral("x"), true));
    EXPECT_FALSE(s.readBool(QStringLiteral("x"), false));
    EXPECT_DOUBLE_EQ(s.readFloat(QStringLiteral("f")), 2.5);
    EXPECT_EQ(s.readString(QStringLiteral("f")), QStringLiteral("2.5"));
    EXPECT_EQ(s.readString(QStringLiteral("bin"), QStringLiteral("-")), QStringLiteral("-"));
    // Text is not handed out as bytes: reading a string as binary gives an empty array.
    EXPECT_TRUE(s.readBinary(QStringLiteral("n")).isEmpty());
    EXPECT_EQ(s.readBinary(QStringLiteral("bin")), QByteArray("\x01\x02", 2));
}

TEST(ZxPropertyStoreTest, FileRoundTripKeepsEveryTypeAndTheOrderOfNames)
{
    zotest::TempDir dir;
    const QString file = dir.path() + QStringLiteral("/profile/QZ/ustawienia.zxs"); // folder made on save
    TZxPropertyStore s;
    s.writeBool(QStringLiteral("\\grid\\dekrety\\MultiSelect"), true);
    s.writeInteger(QStringLiteral("\\grid\\dekrety\\GridVersion"), 516);
    // 2 to the power 40 does not fit in 32 bits, so this value comes back intact only if the file
    // keeps the 64-bit type.
    s.setValue(QStringLiteral("\\grid\\dekrety\\Big"), qlonglong(1) << 40);
    s.writeFloat(QStringLiteral("\\grid\\dekrety\\Ratio"), -0.125);
    s.writeString(QStringLiteral("\\grid\\dekrety\\Preview"), QStringLiteral("Zażółć"));
    // The explicit length is needed: without it the array would end at the zero byte and lose both
    // bytes.
    s.writeBinary(QStringLiteral("\\grid\\dekrety\\cxgrid"), QByteArray("\0\xff", 2));
    s.writeString(QStringLiteral("\\grid\\dekrety\\Empty"), QString());
    // "alfa" is written after "dekrety", so the check of sectionNames at the end tells the order
    // of writing from alphabetical order.
    s.writeInteger(QStringLiteral("\\grid\\alfa\\x"), 1);
    s.writeInteger(QStringLiteral("\\root\\variables\\splitters\\spl1_size"), 120);
    QString error;
    {
        // A fixed mask keeps the rights of the folders created by the save independent of the
        // environment the tests run in.
        zotest::Umask umask(022);
        ASSERT_TRUE(s.saveToFile(file, &error)) << error.toStdString();
    }
    zotest::expectSharedFolders(dir.path(), QFileInfo(file).path());

    TZxPropertyStore t;
    t.writeInteger(QStringLiteral("\\stale"), 1); // replaced, not merged
    ASSERT_TRUE(t.loadFromFile(file));
    // Equal bytes cover names, order, types and values at once. The checks after it catch what a
    // byte comparison cannot: something that saving itself drops from both sides, such as a Bool
    // written as an integer.
    EXPECT_EQ(t.saveToBytes(), s.saveToBytes());
    EXPECT_FALSE(t.hasKey(QStringLiteral("\\stale")));
    EXPECT_EQ(t.value(QStringLiteral("\\grid\\dekrety\\Big")), QVariant(qlonglong(1) << 40));
    EXPECT_EQ(t.value(QStringLiteral("\\grid\\dekrety\\MultiSelect")).typeId(), QMetaType::Bool);
    EXPECT_EQ(t.readString(QStringLiteral("\\grid\\dekrety\\Preview")), QStringLiteral("Zażółć"));
    // An empty text is still a stored value and must not come back as a missing one.
    EXPECT_TRUE(t.hasValue(QStringLiteral("\\grid\\dekrety\\Empty")));
    EXPECT_EQ(t.sectionNames(QStringLiteral("\\grid")),
              (QStringList{QStringLiteral("dekrety"), QStringLiteral("alfa")}));
}

TEST(ZxPropertyStoreTest, DamagedMissingOrForeignFilesLeaveTheStoreAlone)
{
    zotest::TempDir dir;
    TZxPropertyStore s;
    s.writeInteger(QStringLiteral("\\a\\b"), 7);
    const QByteArray good = s.saveToBytes();

    TZxPropertyStore t;
    t.writeString(QStringLiteral("\\kept"), QStringLiteral("yes"));
    const QByteArray before = t.saveToBytes();
    const QByteArray trailing = good + QByteArray(1, '\0');
    QByteArray badTag = good;
    // The integer 7 is stored as the four bytes 00 00 00 07 with its type tag just before them, so
    // the byte at index - 1 is the one to spoil. The search takes the first match; an entry added
    // to `s` with the same bytes earlier in the file would move the damage elsewhere.
    badTag[badTag.indexOf(QByteArray("\x00\x00\x00\x07", 4)) - 1] = char(99); // the value's type tag
    // Nothing at all, a wrong beginning, one byte too few, one byte too many, and an unknown type
    // tag. The store is compared after the loop, so a partial load by any of them would show.
    for (const QByteArray& bad :
         {QByteArray(), QByteArray("not a store"), good.left(good.size() - 1), trailing, badTag})
        EXPECT_FALSE(t.loadFromBytes(bad));
    EXPECT_EQ(t.saveToBytes(), before);

    EXPECT_FALSE(t.loadFromFile(dir.path() + QStringLiteral("/brak.zxs")));
    QFile foreign(dir.path() + QStringLiteral("/obcy.ini"));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write("[USER_DATA]\nDRUKBEZP=T\n");
    // Closing writes out the buffered text; before that, loadFromFile could meet an empty file.
    foreign.close();
    EXPECT_FALSE(t.loadFromFile(foreign.fileName()));
    EXPECT_EQ(t.saveToBytes(), before);
    // The same store accepts the undamaged bytes, so the refusals above came from the data and not
    // from the state of `t`.
    EXPECT_TRUE(t.loadFromBytes(good));
    EXPECT_EQ(t.readInteger(QStringLiteral("\\a\\b")), 7);
}

TEST(ZxPropertyStoreTest, SaveToAnUnwritablePlaceFailsWithAReasonAndKeepsTheOldFile)
{
    zotest::TempDir dir;
    const QString file = dir.path() + QStringLiteral("/s.zxs");
    TZxPropertyStore s;
    s.writeInteger(QStringLiteral("v"), 1);
    ASSERT_TRUE(s.saveToFile(file));
    // A file where the folder should be.
    QString error;
    // `file` is an ordinary file, so no folder "sub" can be created beneath it.
    EXPECT_FALSE(s.saveToFile(file + QStringLiteral("/sub/x.zxs"), &error));
    EXPECT_FALSE(error.isEmpty());
    TZxPropertyStore t;
    ASSERT_TRUE(t.loadFromFile(file));
    EXPECT_EQ(t.readInteger(QStringLiteral("v")), 1);
}

TEST(ZxPropertyStoreTest, PropertySaverKeepsItsPropertiesUnderItsSectionOnlyWhenAsked)
{
    TZxPropertyStore store;
    TZxPropertySaver saver;
    int top = 10, left = 20;
    // The lambdas capture the variables by reference: save() reads their value at the moment of
    // the call and load() writes straight into them.
    saver.addProperty(
        QStringLiteral("Top"), [&] { return QVariant(top); }, [&](const QVariant& v) { top = v.toInt(); });
    saver.addProperty(
        QStringLiteral("Left"), [&] { return QVariant(left); }, [&](const QVariant& v) { left = v.toInt(); });
    // Without a storage save() throws instead of silently saving nothing.
    EXPECT_THROW(saver.save(), std::logic_error);

    saver.setStorage(&store);
    saver.save();
    EXPECT_EQ(store.readInteger(QStringLiteral("\\properties\\Top")), 10);
    EXPECT_EQ(store.readInteger(QStringLiteral("\\properties\\Left")), 20);

    // Both are cleared so that a load is visible. Top is still 10 in the store but stays 0,
    // because its property was removed under another letter case. Left becomes 33, not the 20
    // saved earlier, so the value really comes from the store.
    top = left = 0;
    saver.removeProperty(QStringLiteral("top"));
    store.writeInteger(QStringLiteral("\\properties\\Left"), 33);
    saver.load();
    EXPECT_EQ(top, 0);
    EXPECT_EQ(left, 33);
    EXPECT_EQ(saver.properties(), QStringList{QStringLiteral("Left")});
}
