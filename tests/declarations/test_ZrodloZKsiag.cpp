/*
 * Checks how a firm's income and costs are summed from account balances, first on balances built
 * in memory, then on the stored books of another firm. The fixture gives firm 2 its own 2024
 * accounts, entries, assignments and groups, and ComputeSourceFromBooks has to find them while
 * firm 1 stays logged in. The March figures must leave out a July entry and the logged-in year
 * must stay as it was. A year or firm without books must give zeros, a false Ok and a message.
 */
#include "DocumentsFixture.h"
#include "app/DMServer.h"
#include "declarations/ZrodloZKsiag.h"
#include "ledger/ZestSald.h"
#include "platform/db/Session.h"

#include <gtest/gtest.h>

TEST(ZrodloZKsiag, SumsOverAssignmentsLessTheGroups)
{
    TSaldaZestawienia salda;
    // Fills both maps, since the assignments point to an account by id while the groups name it by
    // number.
    const auto konto = [&salda](int id, const char* numer, double wn, double ma) {
        TSaldoZestawienia& s = salda.Konta[id];
        s.Numer = QString::fromLatin1(numer);
        s.SaldoWn = wn;
        s.SaldoMa = ma;
        salda.Numery[s.Numer] = id;
    };
    // The stray 0.004 must be rounded off: the total expected below is 943, not 943.004.
    konto(1, "700", 0, 1000.004);
    konto(2, "402", 300, 0);
    konto(3, "760", 0, 50);
    konto(4, "409", 20, 0);
    konto(5, "701", 7, 0);
    const std::vector<TPrzypisanieKonta> przypisania = {
        {900, -1, 1, u'M', 1},  {900, -1, 5, u'W', 1},  // income: Ma adds, Wn takes away
        {901, -1, 2, u'W', -1}, {205, -1, 2, u'W', -1}, // a never-summed position
        {30, 23, 1, u'M', 1},                           // a child of a result position
        {900, -1, 42, u'M', 1},                         // no balance in the period
    };
    // The cost group comes before the income group. Costs start at the 300 Wn of 402 and lose the
    // 20 Wn of 409; income loses the 50 Ma of 760.
    const TZrodloZKsiag w = SumSourceFromBooks(
        salda, przypisania, {QStringLiteral("409"), QStringLiteral("4*")}, {QStringLiteral("760")});
    EXPECT_DOUBLE_EQ(w.Przychody, 943); // 1000 - 7 - 50
    EXPECT_DOUBLE_EQ(w.Koszty, 280);    // 300 - 20; a mask matches no account
}

namespace {

// A second firm with its own 2024 books beside the logged-in firm 1.
class ZrodloDrugiejFirmy : public zotest::DocumentsTest
{
protected:
    void SetUp() override
    {
        DocumentsTest::SetUp();
        addFirm(QStringLiteral("Beta sp. z o.o."), 2);
        firmLocation(2).reset();
        makeYear(spec(2, 2024));
        auto beta = rokLocation(2, QStringLiteral("2024"));
        // The loop increments before each insert, so 700 becomes 9001 and 402 becomes 9002, the
        // ids the assignments below rely on. Reordering the numbers breaks them.
        int id = 9000;
        for (const char* numer : {"700", "402", "130", "760", "409"})
            exec(*beta,
                 QStringLiteral("insert into R00013QZ (ID, NUMER, IDPARENT, NAZWA, RODZAJ, TYP, ZABLOKOWANE, "
                                "WALUTA, VAT, POZIOM) values (?, ?, -1, ?, 'B', 'D', 'N', 'PLN', 'N', 1)"),
                 {++id, QString::fromLatin1(numer), QString::fromLatin1(numer)});
        int dok = 0;
        // One document and its single entry share the same id, so IDDOK of the entry points to its
        // document.
        const auto post = [&](const QDate& day, const char* wn, const char* ma, double kwota) {
            ++dok;
            exec(*beta,
                 QStringLiteral(
                     "insert into R00006QZ (ID, SYMBOL, NUMER, DATAKS, ZAKS) values (?, 'PK', ?, ?, 'T')"),
                 {dok, QString::number(dok), db::dateToStorage(day)});
            exec(*beta,
                 QStringLiteral("insert into R00032QZ (ID, IDKS, IDDOK, KONTOWN, KONTOMA, KWOTA, KWOTAWAL) "
                                "values (?, 0, ?, ?, ?, ?, 0)"),
                 {dok, dok, QString::fromLatin1(wn), QString::fromLatin1(ma), kwota});
        };
        post(QDate(2024, 3, 5), "130", "700", 1000);
        post(QDate(2024, 3, 6), "402", "130", 300);
        post(QDate(2024, 3, 7), "130", "760", 50);
        post(QDate(2024, 3, 8), "409", "130", 20);
        post(QDate(2024, 7, 1), "130", "700", 500); // after the period
        // Both positions are roots with TYP 99, the value RACHWYNPODATK is given further down; the
        // two have to agree.
        exec(*beta, QStringLiteral("insert into R00022QZ (ID, IDPARENT, NAZWA, TYP, ZNAKWN, ZNAKMA) values "
                                   "(900, -1, 'Przychody', '99', 0, 1), (901, -1, 'Koszty', '99', 0, -1)"));
        exec(*beta,
             QStringLiteral("insert into R00023QZ (ID, IDRW, IDKONTO, TYP) values (1, 900, 9001, 'M'), "
                            "(2, 901, 9002, 'W')"));
        // GRUPAKUP and GRUPAPRZYCH name these groups by KOD, while their accounts in R00010QZ are
        // tied to them by IDGW.
        exec(*beta,
             QStringLiteral("insert into R00009QZ (ID, KOD, NAZWA) values (50, 'GK', 'k'), (52, 'GP', 'p')"));
        exec(*beta, QStringLiteral(
                        "insert into R00010QZ (ID, IDGW, NUMER) values (51, 50, '409'), (53, 52, '760')"));
        for (const auto& [name, value] :
             {std::pair{"RACHWYNPODATK", "99"}, std::pair{"GRUPAKUP", "GK"}, std::pair{"GRUPAPRZYCH", "GP"}})
            exec(*beta, QStringLiteral("insert or replace into R00017QZ (PARNAME, PARVALUE) values (?, ?)"),
                 {QString::fromLatin1(name), QString::fromLatin1(value)});
    }
};

} // namespace

TEST_F(ZrodloDrugiejFirmy, ComputesFromTheOtherFirmsYearAndClosesItsSessions)
{
    const QString folder = DM->dbFirmRok.folder();
    const TZrodloZKsiag w = ComputeSourceFromBooks(2, QDate(2024, 3, 1), QDate(2024, 3, 31));
    ASSERT_TRUE(w.Ok);
    // Income is 1000 on 700 less 50 on 760; the 500 of July 1 would make it 1450.
    EXPECT_DOUBLE_EQ(w.Przychody, 950);
    EXPECT_DOUBLE_EQ(w.Koszty, 280);
    // The logged-in firm's year is untouched, the source firm's year no longer open.
    EXPECT_EQ(DM->dbFirmRok.folder(), folder);
    EXPECT_EQ(TZestSald::Active(), nullptr);
    // Either outcome is accepted: the database is not registered, or it is registered but closed.
    const db::Database* rokSalda = db::Database::find(QStringLiteral("dbRokSalda"));
    EXPECT_TRUE(rokSalda == nullptr || !rokSalda->isOpen());
}

TEST_F(ZrodloDrugiejFirmy, NoFiscalYearOrNoFirmGivesZeroAndSaysSo)
{
    // Firm 2 has books for 2024 alone; firm 7 is not added by the fixture.
    for (const auto& [firma, od] : {std::pair{2, QDate(2023, 3, 1)}, std::pair{7, QDate(2024, 3, 1)}}) {
        dialogs.clear();
        dialogs.answer(mrOk); // the list's own message
        dialogs.answer(mrOk); // and ours
        const TZrodloZKsiag w = ComputeSourceFromBooks(firma, od, od.addMonths(1).addDays(-1));
        // Ok is what tells this zero from a firm that really had no turnover.
        EXPECT_FALSE(w.Ok);
        EXPECT_EQ(w.Przychody, 0);
        EXPECT_EQ(w.Koszty, 0);
        ASSERT_FALSE(dialogs.messages().empty());
        EXPECT_EQ(lastMessage().text, QStringLiteral("Brak Zestawienia Obrotów i Sald.\r\nPrzychody i koszty "
                                                     "dla firmy nr %1 nie zostały policzone.")
                                          .arg(firma));
    }
}
