// Byte-keeping edits of the registry files: where new keys and sections go,
// which line a repeated key changes, the file's own line ends, a last line
// without one, a byte order mark, and sections removed with their lines.
#include "app/RegistryFile.h"

#include "platform/sys/Ini.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

class RegistryFileTest : public ::testing::Test
{
protected:
    QString path() const { return dir.path() + QStringLiteral("/registry.ini"); }
    // The file's bytes after `edit` on a file that held `before`.
    std::string edited(const QByteArray& before, const std::function<void(RegistryFile&)>& edit)
    {
        QFile f(path());
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(before);
        f.close();
        RegistryFile file(path());
        edit(file);
        EXPECT_TRUE(file.save()) << file.errorString().toStdString();
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll().toStdString();
    }

    zotest::TempDir dir;
};

TEST_F(RegistryFileTest, EditsGoWhereTheIniReaderFindsThem)
{
    const auto set = [](const char* section, const char* key, const char* value) {
        return [=](RegistryFile& f) {
            EXPECT_TRUE(
                f.setValue(QString::fromUtf8(section), QString::fromUtf8(key), QString::fromUtf8(value)));
        };
    };
    const struct
    {
        const char* before;
        std::function<void(RegistryFile&)> edit;
        const char* after;
    } cases[] = {
        // A new key after the section's last key, with the file's line end.
        {"[A]\r\nx=1\r\n\r\n[B]\r\n", set("a", "Y", "2"), "[A]\r\nx=1\r\nY=2\r\n\r\n[B]\r\n"},
        // Without keys: after the comments that open the section.
        {"[A]\n; c\n\n[B]\n", set("A", "y", "2"), "[A]\n; c\ny=2\n\n[B]\n"},
        // The first of a repeated key counts, in a repeated section too; its own spelling stays.
        {"[A]\nk=1\n[B]\n[a]\nK = 0\nk=9\n", set("A", "k", "5"), "[A]\nk=5\n[B]\n[a]\nK = 0\nk=9\n"},
        {"[A]\n[B]\n[a]\n Key = 0\n", set("A", "KEY", "5"), "[A]\n[B]\n[a]\n Key =5\n"},
        // A value that reads the same keeps its line.
        {"[A]\nk = \"1\" \n", set("A", "k", "1"), "[A]\nk = \"1\" \n"},
        // A new section at the end, after a blank line; a last line without its end gets one.
        {"[A]\nk=1", set("B", "k", "2"), "[A]\nk=1\n\n[B]\nk=2\n"},
        {"", set("B", "k", "2"), "[B]\nk=2\n"},
        // A byte order mark belongs to the first line and stays.
        {"\xEF\xBB\xBF[A]\nk=1\n", set("A", "k", "2"), "\xEF\xBB\xBF[A]\nk=2\n"},
        // Every block of a section goes with its lines; the rest stays.
        {"; h\n[A]\nk=1\n[B]\nb=\xB3\n[a]\n; c\n",
         [](RegistryFile& f) { f.eraseSection(QStringLiteral("A")); }, "; h\n[B]\nb=\xB3\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(edited(QByteArray(c.before), c.edit), std::string(c.after)) << c.before;
    // Another program's byte is kept as it is; the INI reader makes it a replacement character.
    EXPECT_EQ(sys::Ini(path()).readString(QStringLiteral("B"), QStringLiteral("b")),
              QStringLiteral("\uFFFD"));
}

TEST_F(RegistryFileTest, RefusesWhatWouldNotReadBackAndWritesNothingUnchanged)
{
    RegistryFile file(path());
    EXPECT_FALSE(file.setValue(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("1\n[B]")));
    EXPECT_FALSE(file.setValue(QStringLiteral("A]"), QStringLiteral("k"), QStringLiteral("1")));
    EXPECT_FALSE(file.setValue(QStringLiteral("A"), QStringLiteral("k=1"), QStringLiteral("1")));
    EXPECT_TRUE(file.save());
    EXPECT_FALSE(QFile::exists(path())) << "nothing to write";
}

} // namespace
