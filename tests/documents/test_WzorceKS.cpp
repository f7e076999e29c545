// Posting templates against the real posting check (which the document
// services register): which lines may be stored and which account is at fault,
// and deleting a template with its lines only.
#include "DekretFixture.h"
#include "accounts/WzorceKS.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "services/Services.h"

using namespace zotest;

namespace {

class WzorceKSTest : public DekretTest
{
};

TEST_F(WzorceKSTest, LineChecksAndTheAccountAtFault)
{
    const struct
    {
        const char *wn, *ma;
        bool ok, focusMa;
    } cases[] = {
        {"", "100", true, false},     // only a credit account
        {"100", "", true, false},     // only a debit account
        {"", "", false, false},       // neither
        {"201", "100", false, false}, // debit has sub-accounts
        {"100", "240", false, true},  // credit has two balances
        {"100", "300", false, true},  // credit blocked
        {"100", "100", false, false}, // the same account on both sides
        {"999", "", false, false},    // no such account
    };
    for (const auto& c : cases) {
        QString message;
        bool focusMa = true;
        CheckWzorzecPoz(QLatin1String(c.wn), QLatin1String(c.ma), message, focusMa);
        EXPECT_EQ(message.isEmpty(), c.ok) << c.wn << "/" << c.ma << ": " << message.toStdString();
        EXPECT_EQ(focusMa, c.focusMa) << c.wn << "/" << c.ma;
    }
    QString message;
    bool focusMa = false;
    CheckWzorzecPoz(QString(), QString(), message, focusMa);
    EXPECT_EQ(message, QStringLiteral("Musi być podane chociaż jedno z kont (WN,MA)."));
}

// Without the posting check a line is refused loudly, never stored unchecked.
TEST_F(WzorceKSTest, LineCheckWithoutThePostingCheckThrows)
{
    services::documents().checkDekret = nullptr;
    QString message;
    bool focusMa = false;
    EXPECT_THROW(CheckWzorzecPoz(QStringLiteral("999"), QString(), message, focusMa),
                 services::MissingService);
}

TEST_F(WzorceKSTest, DeletingATemplateTakesAllItsLinesAndNothingElse)
{
    exec(rok(), QStringLiteral("insert into R00008QZ (ID, NAZWA) values (1, 'Zakup'), (2, 'Sprzedaż')"));
    for (int i = 1; i <= 5; ++i)
        exec(rok(),
             QStringLiteral(
                 "insert into R00024QZ (ID, ID_WZORCA, KONTOWN, DELROZRACH) values (?, ?, '100', 'N')"),
             {i, i <= 3 ? 1 : 2});
    db::Table wzorce, pozycje;
    for (db::Table* t : {&wzorce, &pozycje}) {
        t->setDatabaseName(rok().name());
        t->setSessionName(QStringLiteral("ssnFirmRok"));
        t->setCachedUpdates(true);
    }
    wzorce.setTableName(QStringLiteral("R00008QZ"));
    pozycje.setTableName(QStringLiteral("R00024QZ"));
    wzorce.open();
    pozycje.open();
    ASSERT_TRUE(wzorce.locate(QStringLiteral("ID"), 1));
    // The lines show another template: the deletion finds its own lines anyway.
    pozycje.setFilter(WzorzecPozFilter(2));
    pozycje.setFiltered(true);
    EXPECT_TRUE(DeleteWzorzec(wzorce, pozycje));
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00008QZ")), 1);
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00024QZ where ID_WZORCA = 1")), 0);
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00024QZ where ID_WZORCA = 2")), 2);
    EXPECT_EQ(pozycje.filter(), QStringLiteral("ID_WZORCA=2")) << "the lines keep their filter";
}

} // namespace
