// The payroll routine: list numbers and account masks, booking dates, settlement
// wishes, and the runs over the three data generations of the payroll module
// (full-time lists summed by the templates' dimensions, contracts and bills).
#include "test_EksportWXFixture.h"

#include "exchange/EksportWX.h"
#include "exchange/EksportYW.h"
#include "exchange/ModulYW.h"
#include "support/TempDir.h"

#include <QFile>
#include <array>
#include <gtest/gtest.h>

using namespace zotest;

namespace {

// Checks the payroll export on two levels. The plain functions for list numbers, account masks,
// booking dates and settlement wishes are run over tables of cases. EksportYWTest then runs the
// whole routine on a small module folder: wersja() selects the data generation, etat() adds
// full-time lists, and uruchom() marks keys and executes a scheme. Most runs stop before the books
// and compare the rows kept by Przechwyt; the last one enters them and checks which lists and
// bills were marked as booked.
TEST(EksportYWMaski, ListNumbersAndAccountsFillTheirRunsFromTheRight)
{
    // In a list mask & stands for the department, @ for the month and $ for the year. 3, 7 and
    // 2024 give 03, 07 and 24.
    const QString lista = QStringLiteral("&&/@@/ofp/$$/p");
    EXPECT_EQ(NumerListyYW(lista, 3, 7, 2024), QStringLiteral("03/07/ofp/24/p"));
    // The department is kept whole; the year keeps its last digits.
    EXPECT_EQ(NumerListyYW(lista, 123, 12, 2024), QStringLiteral("123/12/ofp/24/p"));
    // In account masks the signs mean something else: $ is the department, & the tax office and #
    // the employee. Short values are padded with zeros. A department that is too long is kept
    // whole, 1234 in $$$, while the other two keep their last digits, 12345 in ### giving 345. A
    // mask without signs comes back unchanged.
    const struct
    {
        const char* maska;
        qint64 dzial, urzad, pracownik;
        const char* konto;
    } cases[] = {
        {"401-$$$-###", 5, 0, 12, "401-005-012"},
        {"401-$$$-###", 5, 0, 12345, "401-005-345"},
        {"401-$$$-###", 1234, 0, 1, "401-1234-001"},
        {"229-&&", 0, 7, 0, "229-07"},
        {"229-&&", 0, 123, 0, "229-23"},
        {"404-$-#-&", 0, 0, 0, "404-0-0-0"},
        {"404", 5, 6, 7, "404"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KontoYW(QString::fromLatin1(c.maska), c.dzial, c.urzad, c.pracownik), QString::fromLatin1(c.konto))
            << c.maska << " " << c.dzial << " " << c.urzad << " " << c.pracownik;
}

TEST(EksportYWMaski, TheListMaskComesFromTheFirmsIniOrIsTheModulesDefault)
{
    TempDir dir;
    EXPECT_EQ(MaskaNumeruListYW(dir.path()), QStringLiteral("&&/@@/ofp/$$/p"));
    QFile ini(dir.path() + QStringLiteral("/firm.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The value is written in quotes, as the file holds it, and is expected back without them.
    ini.write("[FIRMA]\nszListaPodstawowa.Caption='LP/&/@@/$$$$'\n");
    // Closing flushes the text to disk; the mask is read through the path, not through this
    // object.
    ini.close();
    EXPECT_EQ(MaskaNumeruListYW(dir.path()), QStringLiteral("LP/&/@@/$$$$"));
    EXPECT_EQ(NumerListyYW(MaskaNumeruListYW(dir.path()), 2, 1, 2024), QStringLiteral("LP/2/01/2024"));
}

TEST(EksportYWDaty, EachRuleGivesItsBookingDate)
{
    const QDate dzis = QDate::currentDate(), wystawienie(2024, 3, 5), podana(2024, 6, 30);
    // Rule 0 takes the first day of the list's month, 1 the last day (29 February in 2024), 2 the
    // date of issue and 3 the given date. Rule 2 falls back to the first of the month when there
    // is no date of issue. Month 13 makes no valid date, and the result is today.
    const struct
    {
        int regula, rok, miesiac;
        QDate data, wynik;
    } cases[] = {
        {0, 2024, 2, wystawienie, QDate(2024, 2, 1)},
        {1, 2024, 2, wystawienie, QDate(2024, 2, 29)},
        {1, 2023, 12, QDate(), QDate(2023, 12, 31)},
        {2, 2024, 2, wystawienie, wystawienie},
        {2, 2024, 2, QDate(), QDate(2024, 2, 1)},
        {3, 2024, 2, wystawienie, podana},
        {0, 2024, 13, wystawienie, dzis},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DataListyYW(c.regula, c.rok, c.miesiac, c.data, podana), c.wynik) << c.regula << " " << c.miesiac;
}

TEST(EksportYWRozliczenia, TheRuleDropsTheWishOfItsSide)
{
    // Type 0 keeps both wishes, 1 drops the debit side and 2 the credit side. Type 3 looks at the
    // accounts and drops the wish of a side in group 2: 231 and 229-1 lose theirs, 404 keeps it. A
    // bare "2" or an empty account also keeps it.
    const struct
    {
        int typ;
        const char* wn;
        const char* ma;
        bool rozlWn, rozlMa;
    } cases[] = {
        {0, "231", "404", true, true}, {1, "231", "404", false, true}, {2, "231", "404", true, false},
        {3, "231", "229-1", false, false}, {3, "404", "2", true, true}, {3, "", "231", true, false},
    };
    for (const auto& c : cases) {
        // Both start as false, so a wish expected to be true must have been set by the function.
        bool wn = false, ma = false;
        RozliczeniaYW(c.typ, QString::fromLatin1(c.wn), QString::fromLatin1(c.ma), wn, ma);
        EXPECT_EQ(std::pair(wn, ma), std::pair(c.rozlWn, c.rozlMa)) << c.typ << " " << c.wn << " " << c.ma;
    }
}

// Gives each test a payroll module folder with its common folder, two departments and two
// employees. The two numbers of a record must not be mixed up: lists refer to department 3 or
// employee 10, while the accounts are built from the analytic numbers in IDQZ, here 5 and 12.
class EksportYWTest : public EksportModulTest
{
protected:
    void SetUp() override
    {
        EksportModulTest::SetUp();
        addSymbol(QStringLiteral("LP"));
        // The address stays valid when further modules are opened, because the fixture's vector
        // holds pointers to the databases and not the databases themselves.
        yw = &modul(5, ModuleCatalogueYW());
        exec(modul(5, ModuleCatalogueYWWspolne(), FolderYWWspolne(DataDir)),
             QStringLiteral("insert into \"D0015Y&W\" (ID, NAZWA, IDQZ) values (1, 'US', 7)"));
        exec(*yw, QStringLiteral("insert into \"F0004Y&W\" (ID, NUMER, IDQZ) values (1, 3, 5), (2, 4, 6)"));
        // Employee 11's tax office has no row of the common folder: its number is 0.
        exec(*yw, QStringLiteral("insert into \"F0003Y&W\" (ID, USIDKEY, IDQZ) values (10, 1, 12), (11, 2, 12345)"));
    }

    // Leaves exactly one version row. The engine picks its variant from it: 1 up to version 32, 2
    // for 33 to 37 and 3 from 38 on.
    void wersja(int w)
    {
        exec(*yw, QStringLiteral("delete from VERINF"));
        exec(*yw, QStringLiteral("insert into VERINF (ID, WERSJA) values (1, ?)"), {w});
    }
    // Adds a list for July 2024, not yet booked. It has two health columns, the old
    // KWOTAKASYCHORYCH and SKLADKAPOBRANA, so that different amounts reveal which of them a run
    // has read.
    void etat(int id, int dzial, int prac, double przychod, double zdrowotnaStara = 0, double zdrowotna = 0,
              const std::array<double, 3>& zus = {})
    {
        exec(*yw,
             QStringLiteral("insert into \"F0001Y&W\" (ID, ROK, MIESIAC, DZIAL, PRACOWNIK, ZAKSIEGOWANE, PRZYCHOD, "
                            "KWOTAKASYCHORYCH, SKLADKAPOBRANA, ZUSKWOTAEMERYT_PRACOWNIK, ZUSKWOTARENTOWE_PRACOWNIK, "
                            "ZUSKWOTACHOROB_PRACOWNIK) values (?, 2024, 7, ?, ?, 'N', ?, ?, ?, ?, ?, ?)"),
             {id, dzial, prac, przychod, zdrowotnaStara, zdrowotna, zus[0], zus[1], zus[2]});
    }
    // Where the part's rows went: "NR_DOWODU|Wn|Ma|KWOTA|date".
    static QStringList opis(const QVector<TWzorRow>& Wiersze)
    {
        QStringList out;
        for (const TWzorRow& r : Wiersze)
            out << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(r.NR_DOWODU.trimmed(), r.KONTO_WN.trimmed(), r.KONTO_MA.trimmed())
                       .arg(r.KWOTA, 0, 'f', 2)
                       .arg(r.DATA_WPROW.toString(Qt::ISODate));
        return out;
    }
    QString zaksiegowane(const QString& tabela)
    {
        // The table names contain an ampersand and must be quoted as identifiers.
        db::Statement st(yw->connection(), QStringLiteral("select ID from %1 where ZAKSIEGOWANE = 'T' order by ID")
                                               .arg(db::quoteIdentifier(tabela)));
        QStringList ids;
        while (st.step())
            ids << st.text(0);
        return ids.join(u',');
    }

    // Not owned here: the base fixture holds the database and frees it in TearDown.
    db::Database* yw = nullptr;
};

TEST_F(EksportYWTest, FullTimeListsAreSummedWithinTheTemplatesDimensions)
{
    wersja(38);
    // The three contributions add up to 60.01, the amount expected from the ZUS template. The
    // health columns hold 66 and 77, and version 38 has to read the 77 although the template names
    // KwotaKasyChorych.
    etat(1, 3, 10, 1000, 66, 77, {10.005, 20.004, 30.001});
    etat(2, 3, 11, 2000, 0, 20);
    etat(3, 4, 10, 500);
    etat(4, 3, 10, 9999); // not marked
    etat(5, 3, 99, 50);   // an employee the module does not know
    const int E = kListaEtaty;
    // The three templates group differently: by department, not at all, and by tax office with
    // employee. The settlement type 3 is set on the second one only.
    const int s = schemat(5, {wzorzec(QStringLiteral("404-$$$"), QStringLiteral("230-###"),
                                      typKwoty(5, QStringLiteral("K"), E, QStringLiteral("Przychod")),
                                      QStringLiteral("Płace"), E, kSumaDzialy),
                              wzorzec(QStringLiteral("230-#"), QStringLiteral("229-&&"),
                                      typKwoty(5, QStringLiteral("W"), E), QStringLiteral("ZUS"), E, kSumaKazdyWiersz, 3),
                              wzorzec(QStringLiteral("230"), QStringLiteral("229-&&-###"),
                                      typKwoty(5, QStringLiteral("K"), E, QStringLiteral("KwotaKasyChorych")),
                                      QStringLiteral("Zdrowotna"), E, kSumaUrzedy | kSumaPracownicy)});
    Przechwyt<TEksportYW> e;
    e.Enter = false;
    // Rule 1 books on the last day of the month, hence 2024-07-31 in every row.
    e.Param.Ustawienia.TypDatyYWEtat = 1;
    // Keeps the rows with a zero amount, which are part of the expected result.
    e.Param.Ustawienia.UsunZera = false;
    // Department 3 sums to 1000 + 2000 = 3000. The third template ignores departments, so both
    // lists of employee 10 fall into one row of 77 + 0 under number 03, and number 04 has no
    // health row of its own.
    ASSERT_TRUE(uruchom(e, 5, s, {{kSiatkaYWEtaty, {1, 2, 3, 5}}}));
    // Sorted by number; within one the templates' order, then year, month, department,
    // employee and tax office. Dimensions that are not summed give zeros to the masks.
    EXPECT_EQ(opis(e.Wiersze),
              (QStringList{
                  QStringLiteral("03/07/ofp/24/p|404-005|230-000|3000.00|2024-07-31"),
                  QStringLiteral("03/07/ofp/24/p|230-2|229-07|60.01|2024-07-31"),
                  QStringLiteral("03/07/ofp/24/p|230-5|229-00|0.00|2024-07-31"),
                  QStringLiteral("03/07/ofp/24/p|230|229-07-012|77.00|2024-07-31"),
                  QStringLiteral("03/07/ofp/24/p|230|229-00-345|20.00|2024-07-31"),
                  QStringLiteral("04/07/ofp/24/p|404-006|230-000|500.00|2024-07-31"),
                  QStringLiteral("04/07/ofp/24/p|230-2|229-07|0.00|2024-07-31"),
              }));
    EXPECT_EQ(e.Wiersze[1].KOD_DEKRET, QStringLiteral("RYW"));
    EXPECT_FALSE(e.Wiersze[1].KWOTA_WAL.has_value());
    // Rule 3 of the settlement wishes: both sides of the "2" group lose theirs.
    EXPECT_FALSE(e.Wiersze[1].ROZL_WN);
    EXPECT_FALSE(e.Wiersze[1].ROZL_MA);
    // The first template has type 0, so its wish survives even though its credit account is in
    // group 2.
    EXPECT_TRUE(e.Wiersze[0].ROZL_WN);
    const QStringList plain = e.Raport.PlainLines();
    // The count is of the marked lists, taken before the one with the unknown employee is left
    // out.
    EXPECT_TRUE(plain.contains(QStringLiteral("Liczba dokumentów pracowników etatowych wybranych do eksportu: 4")));
    // Left out of every sum, and said, instead of vanishing in a join.
    EXPECT_EQ(linie(e, 4), QStringList{QStringLiteral("Lista płac (id 5): brak pracownika o numerze 99 w kartotece "
                                                      "pracowników modułu YW; dokument pominięto.")});
    EXPECT_TRUE(plain.contains(QStringLiteral("Liczba wzorców księgowań dotyczących dokumentów pracowników etatowych: 3")));
    // The message counts the rows made, seven, and not the two different document numbers among
    // them.
    EXPECT_TRUE(plain.contains(QStringLiteral("Liczba utworzonych dokumentów księgowych: 7")));
    // Nothing was marked in the contracts grid, so that part does not even write its heading.
    EXPECT_FALSE(plain.contains(QStringLiteral("EKSPORT DOKUMENTÓW PRACOWNIKÓW ZLECENIOWYCH")));
    EXPECT_EQ(zaksiegowane(QStringLiteral("F0001Y&W")), QString());
}

TEST_F(EksportYWTest, EachDataGenerationReadsItsContractsBillsAndRenamedColumns)
{
    const int Z = kListaZlecenia;
    // The last template is for full-time lists and must add nothing here, because no such list is
    // marked.
    const int s = schemat(5, {wzorzec(QStringLiteral("404-$$$"), QStringLiteral("231-###"),
                                      typKwoty(5, QStringLiteral("K"), Z, QStringLiteral("Przychod")),
                                      QStringLiteral("Umowy"), Z),
                              wzorzec(QStringLiteral("404"), QStringLiteral("229"),
                                      typKwoty(5, QStringLiteral("K"), Z, QStringLiteral("KwotaKCH")),
                                      QStringLiteral("Zdrowotna"), Z),
                              wzorzec(QStringLiteral("231"), QStringLiteral("100"),
                                      typKwoty(5, QStringLiteral("K"), kListaEtaty, QStringLiteral("Przychod")),
                                      QStringLiteral("Etaty"), kListaEtaty)});
    const struct
    {
        int wersja;
        QList<int> klucze;
        QStringList wiersze;
        const char* umowy;
        const char* rachunki;
    } cases[] = {
        // Generation 1: contracts are their own bills; KwotaKCH is its own column.
        {32, {20}, {QStringLiteral("R/1|404-005|231-345|300.00|2024-07-20"), QStringLiteral("R/1|404|229|5.00|2024-07-20")}, "20", ""},
        // Generation 2: a contract with one bill and a bill (key + 1000000) of a contract with many.
        {33,
         {20, 1000030},
         {QStringLiteral("RB/30|404-005|231-345|400.00|2024-07-25"), QStringLiteral("RB/30|404|229|4.00|2024-07-25"),
          QStringLiteral("RU/1|404-005|231-345|300.00|2024-07-20"), QStringLiteral("RU/1|404|229|9.00|2024-07-20")},
         "20",
         "30"},
        {37, {1000030}, {QStringLiteral("RB/30|404-005|231-345|400.00|2024-07-25"), QStringLiteral("RB/30|404|229|4.00|2024-07-25")}, "", "30"},
        // Generation 3: bills of FZLEC's contracts only.
        {38, {30}, {QStringLiteral("RB/30|404-006|231-012|400.00|2024-07-25"), QStringLiteral("RB/30|404|229|4.00|2024-07-25")}, "", "30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wersja);
        // The cases share one module database and repeat the same IDs, so the tables are emptied
        // before each.
        for (const char* t : {"\"F0002Y&W\"", "FRACH_YW", "FZLEC"})
            exec(*yw, QStringLiteral("delete from ") + QString::fromLatin1(t));
        wersja(c.wersja);
        // Contract 20 carries its own bill in two versions: number R/1 with health amount 5 for
        // generation 1, RU/1 with 9 for generation 2. Contract 21 has MANYRACH set and no amounts,
        // since its bill is in FRACH_YW.
        exec(*yw, QStringLiteral("insert into \"F0002Y&W\" (ID, ROK, MIESIAC, DZIAL, PRACOWNIK, MANYRACH, NUMERRACHUNKU, "
                                 "NUMERRACHUNKUUSER, DATARACHUNKU, ZAKSIEGOWANE, PRZYCHOD, KWOTAKCH, SKLADKAPOBRANA) values "
                                 "(20, 2024, 7, 3, 11, 0, 'R/1', 'RU/1', '2024-07-20', 'N', 300, 5, 9), "
                                 "(21, 2024, 7, 3, 11, 1, null, null, null, 'N', 0, 0, 0)"));
        // The same contract is stored here with another department and employee. Accounts 404-006
        // and 231-012 therefore prove that generation 3 read this table, while 404-005 and 231-345
        // come from the older one.
        exec(*yw, QStringLiteral("insert into FZLEC (ID, ROK, MIESIAC, DZIAL, PRACOWNIK) values (21, 2024, 7, 4, 10)"));
        // Generation 2 offers this bill as 1000030, which keeps bill keys apart from contract keys
        // in the same grid; generation 3 offers it as plain 30.
        exec(*yw, QStringLiteral("insert into FRACH_YW (ID, IDUMOWY, NUMERRACHUNKUUSER, DATARACHUNKU, ZAKSIEGOWANE, "
                                 "PRZYCHOD, SKLADKAPOBRANA) values (30, 21, 'RB/30', '2024-07-25', 'N', 400, 4)"));
        Przechwyt<TEksportYW> e;
        e.Enter = false;
        ASSERT_TRUE(uruchom(e, 5, s, {{kSiatkaYWZlecenia, c.klucze}}));
        EXPECT_EQ(e.WariantYW, c.wersja > 37 ? 3 : c.wersja > 32 ? 2 : 1);
        EXPECT_EQ(opis(e.Wiersze), c.wiersze);
        // Nothing was entered: no contract and no bill is marked.
        EXPECT_EQ(zaksiegowane(QStringLiteral("F0002Y&W")) + zaksiegowane(QStringLiteral("FRACH_YW")), QString());
        EXPECT_FALSE(e.Raport.PlainLines().contains(QStringLiteral("EKSPORT DOKUMENTÓW PRACOWNIKÓW ETATOWYCH")));
    }
}

TEST_F(EksportYWTest, APartWithoutTemplatesIsReportedAndTheOtherPartStillRuns)
{
    wersja(38);
    etat(1, 3, 10, 1000);
    exec(*yw, QStringLiteral("insert into FZLEC (ID, ROK, MIESIAC, DZIAL, PRACOWNIK) values (21, 2024, 7, 4, 10)"));
    exec(*yw, QStringLiteral("insert into FRACH_YW (ID, IDUMOWY, NUMERRACHUNKUUSER, DATARACHUNKU, ZAKSIEGOWANE, "
                             "PRZYCHOD) values (30, 21, 'RB/30', '2024-07-25', 'N', 400)"));
    const int s = schemat(5, {wzorzec(QStringLiteral("404"), QStringLiteral("231"),
                                      typKwoty(5, QStringLiteral("K"), kListaZlecenia, QStringLiteral("Przychod")),
                                      QStringLiteral("Umowy"), kListaZlecenia)});
    Przechwyt<TEksportYW> e;
    e.Enter = false;
    // The run counts as successful although one of its parts was broken off.
    ASSERT_TRUE(uruchom(e, 5, s, {{kSiatkaYWEtaty, {1}}, {kSiatkaYWZlecenia, {30}}}));
    // The reason is reported in style 4 and the end of the part in style 6, so each can be checked
    // by itself.
    EXPECT_EQ(linie(e, 4), QStringList{QStringLiteral("Brak wzorców księgowań dla dokumentów pracowników etatowych.")});
    EXPECT_EQ(linie(e, 6), QStringList{QStringLiteral("Eksport dokumentów pracowników etatowych został przerwany.")});
    EXPECT_EQ(opis(e.Wiersze), QStringList{QStringLiteral("RB/30|404|231|400.00|2024-07-25")});
}

} // namespace

namespace {

TEST_F(EksportYWTest, ListsAreBookedPerDepartmentAndMarkedOnlyWhenTheirDocumentWasSaved)
{
    wersja(38);
    // Account 005 is what the mask $$$ gives for department 3. There is none for department 4,
    // whose number would be 006.
    for (const char* k : {"229", "230", "404", "005"})
        addKonto(QString::fromLatin1(k));
    etat(1, 3, 10, 1000, 0, 0, {10.005, 20.004, 30.001});
    etat(2, 3, 11, 2000);
    etat(3, 4, 10, 500);
    exec(*yw, QStringLiteral("insert into FZLEC (ID, ROK, MIESIAC, DZIAL, PRACOWNIK) values (21, 2024, 7, 3, 11)"));
    // Bill 31 has a zero amount: it gets a row of its own but can make no posting.
    exec(*yw, QStringLiteral("insert into FRACH_YW (ID, IDUMOWY, NUMERRACHUNKUUSER, DATARACHUNKU, ZAKSIEGOWANE, "
                             "PRZYCHOD) values (30, 21, 'RB/30', '2024-07-25', 'N', 400), "
                             "(31, 21, 'RB/31', '2024-07-26', 'N', 0)"));
    const int E = kListaEtaty, Z = kListaZlecenia;
    // Department 4's analytic number 6 makes the account "006", which has no parent:
    // its list is refused and stays to be offered again.
    const int s = schemat(5, {wzorzec(QStringLiteral("$$$"), QStringLiteral("230"),
                                      typKwoty(5, QStringLiteral("K"), E, QStringLiteral("Przychod")),
                                      QStringLiteral("Płace"), E, kSumaDzialy),
                              wzorzec(QStringLiteral("230"), QStringLiteral("229"), typKwoty(5, QStringLiteral("W"), E),
                                      QStringLiteral("ZUS"), E, kSumaDzialy),
                              wzorzec(QStringLiteral("404"), QStringLiteral("230"),
                                      typKwoty(5, QStringLiteral("K"), Z, QStringLiteral("Przychod")),
                                      QStringLiteral("Umowy"), Z)});
    Przechwyt<TEksportYW> e;
    // Enter stays true in this test, so the rows go into the books and need a document symbol.
    e.SetSymbol(QStringLiteral("LP"));
    // The date overrides those of the rows: bill 30 is dated 25 July and is still booked on the
    // 31st.
    e.SetDataKs(QDate(2024, 7, 31));
    // Zero rows are left in, so bill 31 reaches the import and is refused there.
    e.Param.Ustawienia.UsunZera = false;
    ASSERT_TRUE(uruchom(e, 5, s, {{kSiatkaYWEtaty, {1, 2, 3}}, {kSiatkaYWZlecenia, {30, 31}}}));
    EXPECT_EQ(dekrety(), (QStringList{QStringLiteral("03/07/ofp/24/p|RYW|005|230|3000.00"),
                                      QStringLiteral("03/07/ofp/24/p|RYW|230|229|60.01"),
                                      QStringLiteral("RB/30|RYW|404|230|400.00")}));
    // One document covers both lists of department 3, so saving it marks 1 and 2 together. List 3
    // was refused and stays unmarked.
    EXPECT_EQ(zaksiegowane(QStringLiteral("F0001Y&W")), QStringLiteral("1,2"));
    // The zero bill made no posting, so its document was refused and it stays unbooked.
    EXPECT_EQ(zaksiegowane(QStringLiteral("FRACH_YW")), QStringLiteral("30"));
    // A single value comes back only if all the documents share the booking date.
    EXPECT_EQ(value(rok(), QStringLiteral("select distinct substr(DATAKS, 1, 10) from R00006QZ")).toString(),
              QStringLiteral("2024-07-31"));
    EXPECT_EQ(bookProblems(rok()), QStringList());
}

} // namespace
