// Marker groups and markers: the name rules with their messages, and the
// deletes that refuse a group or marker in use and otherwise take a group with
// its markers, all or nothing.
#include "accounts/Znaczniki.h"

#include "AccountsFixture.h"
#include "support/books/Books.h"

using namespace zotest;

namespace {

// Runs the marker rules on two groups and three markers that SetUp stores in R00042QZ and
// R00043QZ. The name checks return the text of the refusal and take the id of the edited row, so
// that it does not clash with itself. The deletes also return a refusal text and decide by
// references from contractors in R00015QZ and postings in R00032QZ. Row counts afterwards show
// whether anything was really removed.
class ZnacznikiTest : public AccountsTest
{
protected:
    void SetUp() override
    {
        // The base class prepares the year first, as the inserts need it. The tests rely on these
        // ids: group 1 owns markers 11 and 12, group 2 owns 21.
        AccountsTest::SetUp();
        exec(rok(), QStringLiteral("insert into R00042QZ (ID, NAZWA) values (1, 'PROJEKTY'), (2, 'DZIAŁY')"));
        exec(rok(),
             QStringLiteral("insert into R00043QZ (ID, ID_GRUPY, NAZWA, OPIS) values "
                            "(11, 1, 'A1', 'Projekt A'), (12, 1, 'B1', 'Projekt B'), (21, 2, 'K1', '')"));
    }
    qint64 rows(const QString& sql) { return count(rok(), sql); }
};

TEST_F(ZnacznikiTest, NamesFollowTheirRulesInOrder)
{
    const struct
    {
        const char* name;
        int id;
        const char* refusal;
    } groups[] = {
        {"", 0, "Nazwa grupy musi być podana."},
        {"  ", 0, "Nazwa grupy musi być podana."},
        {"PROJEKTY", 0, "Grupa o tej nazwie już istnieje."},
        {"PROJEKTY", 1, ""}, // the group itself
        {"Projekty O'Neill", 0, ""},
    };
    // A name of blanks counts as missing, and the apostrophe in the last name must not upset the
    // search for duplicates.
    for (const auto& c : groups)
        EXPECT_EQ(SprawdzNazweGrupyZnacznikow(rok(), QString::fromUtf8(c.name), c.id),
                  QString::fromUtf8(c.refusal))
            << c.name;

    // Markers follow a stricter rule than groups: only A-Z and 0-9, with no blank, so ŁÓDŹ fails
    // although its letters are capitals. Names are unique across groups, which is why marker 21
    // cannot take A1.
    const struct
    {
        const char* name;
        int id;
        const char* refusal;
    } markers[] = {
        {"", 0, "Nazwa znacznika musi być podana."},
        {"VAT 23", 0, "Nazwa znacznika może zawierać tylko duże litery i cyfry."},
        {"k1", 0, "Nazwa znacznika może zawierać tylko duże litery i cyfry."},
        {"ŁÓDŹ", 0, "Nazwa znacznika może zawierać tylko duże litery i cyfry."},
        {"A1", 0, "Znacznik o tej nazwie już istnieje."}, // in another group too
        {"A1", 21, "Znacznik o tej nazwie już istnieje."},
        {"A1", 11, ""},
        {"VAT23", 0, ""},
    };
    for (const auto& c : markers)
        EXPECT_EQ(SprawdzNazweZnacznika(rok(), QString::fromUtf8(c.name), c.id), QString::fromUtf8(c.refusal))
            << c.name;
    EXPECT_EQ(OczyscNazweZnacznika(QStringLiteral("VAT 23")), QStringLiteral("VAT23"));
    // Characters that do not fit are dropped, not converted. Of ŁÓDŹ-a9 only D and 9 stay; the
    // small a is not raised to A.
    EXPECT_EQ(OczyscNazweZnacznika(QString::fromUtf8("ŁÓDŹ-a9")), QStringLiteral("D9"));
}

TEST_F(ZnacznikiTest, AGroupOrMarkerInUseStays)
{
    const QString byContractor = QString::fromUtf8(
        "Nie można usunać grupy znaczników. W kartotece kontrahentów znajdują się przypisania do tej grupy.");
    const QString byPosting = QString::fromUtf8(
        "Nie można usunać grupy znaczników. Znaczniki z tej grupy zostały już użyte w dekretacji.");
    const QString markerUsed =
        QString::fromUtf8("Nie można usunać znacznika. Został on już użyty w dekretacji.");
    // Group 2 is a contractor's although none of its markers was used.
    exec(rok(), QStringLiteral("insert into R00015QZ (ID, NUMER, ID_GRUPY) values (1, 1, 2)"));
    // The posting names marker 12, which belongs to group 1. One used marker is enough to hold its
    // whole group.
    exec(rok(), QStringLiteral("insert into R00032QZ (ID, IDDOK, KONTOWN, KWOTA, ID_ZNACZNIKA) "
                               "values (1, 1, '100', 10, 12)"));

    EXPECT_EQ(UsunGrupeZnacznikow(rok(), 2), byContractor);
    EXPECT_EQ(UsunGrupeZnacznikow(rok(), 1), byPosting);
    EXPECT_EQ(UsunZnacznik(rok(), 12), markerUsed);
    // Counted after three refusals: none of them may have removed a row on its way to the refusal.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from R00042QZ")), 2);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from R00043QZ")), 3);

    // An unused marker of a used group goes.
    EXPECT_EQ(UsunZnacznik(rok(), 11), QString());
    EXPECT_EQ(rows(QStringLiteral("select count(*) from R00043QZ")), 2);
}

// The group goes with its markers or not at all; other groups keep theirs.
TEST_F(ZnacznikiTest, DeletingAGroupTakesItsMarkersAllOrNothing)
{
    // The lambda reports success once the delete returns no refusal. Group and markers lie in two
    // tables, so the delete needs at least two writes, and each can fail.
    const int failures = sweepWriteFaults(rok(), [this] { return UsunGrupeZnacznikow(rok(), 1).isEmpty(); });
    EXPECT_GE(failures, 2);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from R00042QZ")), 1);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from R00043QZ")), 1);
    // The total alone would not tell whose marker survived; the filter shows it is the one of
    // group 2.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from R00043QZ where ID_GRUPY = 2")), 1);
}

} // namespace
