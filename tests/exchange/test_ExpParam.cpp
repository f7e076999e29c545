// The export options in the user's export.ini: defaults, a section per module,
// the round trip, what a cancelled edit leaves, and a login that would leave
// the profile folder.
#include "AdminSuiteFixture.h"
#include "exchange/ExpParam.h"
#include "platform/sys/Ini.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace zotest;

namespace {

// Drives TExpParam against a real export.ini below the test's root folder. A test changes
// Ustawienia, saves it under a module number that selects the section, and reads it back through a
// second object or straight from the ini, so that the first object's memory proves nothing. Edit
// is tested through the static EditHook, where a lambda takes the place of a dialog and decides
// whether the changes are confirmed. That hook outlives the test that set it and has to be cleared
// afterwards.
class ExpParamTest : public AdminRootTest
{
protected:
    void TearDown() override
    {
        // The lambda put here captures a test's local variables by reference. If it stayed, a
        // later Edit would call it after those variables are gone.
        TExpParam::EditHook() = nullptr;
        AdminRootTest::TearDown();
    }
    // Fits the login JAN only; the test with other logins expects no path at all.
    QString iniPath() const { return root + QStringLiteral("/Profiles/JAN/UM/export.ini"); }
};

} // namespace

TEST_F(ExpParamTest, WithoutAFileOrAKeyTheDefaultsHoldAndLettersStayUnconverted)
{
    TExpParam p(QStringLiteral("JAN"));
    p.Load(3);
    EXPECT_EQ(p.IniPath(), iniPath());
    const TExpUstawienia& u = p.Ustawienia;
    EXPECT_EQ(u.KonwersjaLiter, 3); // the rows go into the books, not into a file for an old program
    EXPECT_TRUE(u.UsunZera && u.OznaczZaks && u.OznaczZaksPx && u.Sortuj && u.RaportSave && u.RaportShow);
    EXPECT_EQ(u.SortKolejnosc, 0);
    EXPECT_EQ(u.DataPodat, 0);
    EXPECT_EQ(u.TypDatyYWEtat, 0);
    EXPECT_EQ(u.TypDatyYWZlec, 2);
    EXPECT_EQ(u.DataYWEtat, QDate::currentDate());
    EXPECT_EQ(u.DataYWZlec, QDate::currentDate());
    EXPECT_EQ(u.RaportFile, TExpParam::DomyslnyPlikRaportu());
    EXPECT_FALSE(u.RaportFile.startsWith(QStringLiteral("C:")));

    // A file whose section lacks the key: the same default, not another one.
    sys::Ini ini(iniPath());
    // The one key written is false while its default is true. UsunZera therefore shows that the
    // file was read, and the two other checks show that absent keys fall back one by one.
    ini.writeBool(QStringLiteral("EXPORT_WH"), QStringLiteral("cbxExportZera.Checked"), false);
    ASSERT_TRUE(ini.save());
    p.Load(3);
    EXPECT_EQ(p.Ustawienia.KonwersjaLiter, 3);
    EXPECT_FALSE(p.Ustawienia.UsunZera);
    EXPECT_TRUE(p.Ustawienia.OznaczZaks);
}

TEST_F(ExpParamTest, EachModuleKeepsItsOwnSectionAndEverySettingComesBack)
{
    EXPECT_EQ(TExpParam::Sekcja(3), QStringLiteral("EXPORT_WH"));
    EXPECT_EQ(TExpParam::Sekcja(4), QStringLiteral("EXPORT_WX"));
    EXPECT_EQ(TExpParam::Sekcja(5), QStringLiteral("EXPORT_YW"));
    EXPECT_EQ(TExpParam::Sekcja(6), QStringLiteral("EXPORT_PX"));
    EXPECT_EQ(TExpParam::Sekcja(8), QStringLiteral("EXPORT_FA"));
    // A module number without a section gives an empty name instead of borrowing another module's.
    EXPECT_EQ(TExpParam::Sekcja(2), QString());

    TExpParam p(QStringLiteral("JAN"));
    p.Load(5);
    TExpUstawienia& u = p.Ustawienia;
    // The values differ from the defaults, for example KonwersjaLiter 1 against 3 and
    // TypDatyYWZlec 3 against 2. A key lost in Save or Load would come back as its default and
    // fail below.
    u.DataPodat = 1;
    u.UsunZera = false;
    u.OznaczZaks = false;
    u.OznaczZaksPx = false;
    u.Sortuj = false;
    u.RaportSave = false;
    u.RaportShow = false;
    u.RaportFile = root + QStringLiteral("/raport eksportu.rtf");
    u.KonwersjaLiter = 1;
    u.SortKolejnosc = 1;
    u.TypDatyYWEtat = 3;
    u.DataYWEtat = QDate(2024, 2, 29);
    u.TypDatyYWZlec = 3;
    u.DataYWZlec = QDate(2024, 12, 31);
    u.UseDataWprow = true; // kept only while the object lives
    u.DataWprow = QDate(2024, 3, 1);
    ASSERT_TRUE(p.Save(5));

    TExpParam q(QStringLiteral("JAN"));
    q.Load(5);
    const TExpUstawienia& v = q.Ustawienia;
    EXPECT_EQ(v.DataPodat, 1);
    // Passes only if all six flags are false, so a single one that returned to its default true is
    // enough to fail.
    EXPECT_FALSE(v.UsunZera || v.OznaczZaks || v.OznaczZaksPx || v.Sortuj || v.RaportSave || v.RaportShow);
    EXPECT_EQ(v.RaportFile, root + QStringLiteral("/raport eksportu.rtf"));
    EXPECT_EQ(v.KonwersjaLiter, 1);
    EXPECT_EQ(v.SortKolejnosc, 1);
    EXPECT_EQ(v.TypDatyYWEtat, 3);
    EXPECT_EQ(v.DataYWEtat, QDate(2024, 2, 29));
    EXPECT_EQ(v.TypDatyYWZlec, 3);
    EXPECT_EQ(v.DataYWZlec, QDate(2024, 12, 31));
    EXPECT_FALSE(v.UseDataWprow);
    // The dates in the file's own day-month-year form.
    EXPECT_EQ(sys::Ini(iniPath()).readString(QStringLiteral("EXPORT_YW"), QStringLiteral("detExportDataYWEtat.Date")),
              QStringLiteral("29-02-2024"));

    // Another module's section is untouched.
    q.Load(4);
    // The object still held module 5's values, false and 1, before this Load. It has to overwrite
    // them with defaults, since only section 5 was saved.
    EXPECT_TRUE(q.Ustawienia.UsunZera);
    EXPECT_EQ(q.Ustawienia.KonwersjaLiter, 3);

    // Hand-edited values out of range fall back to the defaults.
    sys::Ini ini(iniPath());
    // Both entries were valid before, 1 and 31-12-2024. A number outside the choices and a word
    // that is no date must each give the default without making Load fail.
    ini.writeInt(QStringLiteral("EXPORT_YW"), QStringLiteral("rgExportLitery.ItemIndex"), 9);
    ini.writeString(QStringLiteral("EXPORT_YW"), QStringLiteral("detExportDataYWZlec.Date"), QStringLiteral("jutro"));
    ASSERT_TRUE(ini.save());
    q.Load(5);
    EXPECT_EQ(q.Ustawienia.KonwersjaLiter, 3);
    EXPECT_EQ(q.Ustawienia.DataYWZlec, QDate::currentDate());
}

TEST_F(ExpParamTest, ARunSeesOnlyConfirmedEditsAndTheyAreStored)
{
    TExpParam p(QStringLiteral("JAN"));
    p.Load(4);
    int calls = 0;
    bool confirm = false;
    // The hook changes the settings before it answers, in the same way on both calls, so only the
    // returned value separates a cancel from a confirmation. It captures by reference, so setting
    // confirm later changes the next answer.
    TExpParam::EditHook() = [&](TExpParam&, TExpUstawienia& u, int modul, bool, int firma) {
        ++calls;
        EXPECT_EQ(modul, 4);
        EXPECT_EQ(firma, 7);
        u.UsunZera = false;
        u.UseDataWprow = true;
        u.DataWprow = QDate(2024, 5, 5);
        return confirm;
    };
    EXPECT_FALSE(p.Edit(4, false, 7));
    EXPECT_TRUE(p.GetUsunZera()); // cancelled: the run keeps the stored value
    EXPECT_FALSE(p.GetUseDataWprow());
    EXPECT_FALSE(QFile::exists(iniPath()));

    confirm = true;
    EXPECT_TRUE(p.Edit(4, false, 7));
    EXPECT_FALSE(p.GetUsunZera());
    EXPECT_TRUE(p.GetUseDataWprow());
    EXPECT_EQ(p.GetDataWprow(), QDate(2024, 5, 5));
    // Without this count, a hook that was never called would also skip the checks inside it
    // unnoticed.
    EXPECT_EQ(calls, 2);
    // No Save is called in this test, so the value read here shows that a confirmed Edit writes
    // the file itself.
    TExpParam q(QStringLiteral("JAN"));
    q.Load(4);
    EXPECT_FALSE(q.GetUsunZera());
}

TEST_F(ExpParamTest, ALoginThatWouldLeaveTheProfileFolderGetsNoFile)
{
    // Put into the path, ".." and "../x" climb out of Profiles, "a/b" goes a level deeper, and an
    // empty login leaves no folder of its own.
    for (const QString& user : {QStringLiteral(".."), QStringLiteral("../x"), QStringLiteral("a/b"), QString()}) {
        TExpParam p(user);
        EXPECT_EQ(p.IniPath(), QString()) << user.toStdString();
        EXPECT_FALSE(p.Save(3));
        p.Load(3); // defaults, and nothing written anywhere
        EXPECT_EQ(p.Ustawienia.KonwersjaLiter, 3);
    }
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("/Profiles/export.ini")));
    // The place "../x" would lead to: Profiles/../x/UM is x/UM directly below the root.
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("/x/UM/export.ini")));
}
