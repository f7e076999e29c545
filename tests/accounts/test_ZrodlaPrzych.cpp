// Income sources and shares: the shares of a month add up to at most 100 %,
// one owner's months do not overlap, partial years only from 2003, the sources'
// required fields by type, and the deletes that PIT-5 declarations forbid.
#include "AccountsFixture.h"
#include "accounts/ZrodlaPrzych.h"
#include "app/DMGServer.h"

using namespace zotest;

namespace {

// Feeds candidate shares and sources to the checks, and stored rows to the deletes, in the global
// database. The method addUdzial writes to D00009QZ, whereas udzial only builds a candidate, which
// CheckUdzial weighs month by month together with the stored rows. CheckZrodlo judges a record
// without a database. UsunUdzial and UsunZrodlo answer with a TUsuniecie value after looking for
// the declarations that addPit5 writes.
class ZrodlaPrzychTest : public AccountsTest
{
protected:
    db::Database& global() { return DMG->dbGlobal; }
    void addUdzial(int id, int wlasciciel, int start, int koniec, double udzial, int rok = 2024,
                   int zrodlo = 1)
    {
        exec(global(),
             QStringLiteral("insert into D00009QZ (ID, ROK, UDZIAL, IDWLASCICIELA, IDZRODLA, MIES_START, "
                            "MIES_KONIEC) values (?, ?, ?, ?, ?, ?, ?)"),
             {id, rok, udzial, wlasciciel, zrodlo, start, koniec});
    }
    // The Id is not set, so the candidate counts as new. A test that edits a stored share has to
    // set it, or the stored row is taken as another share.
    static TUdzialDane udzial(int wlasciciel, int start, int koniec, double procent, int rok = 2024)
    {
        TUdzialDane d;
        d.IdWlasciciela = wlasciciel;
        d.IdZrodla = 1;
        d.Rok = rok;
        d.MiesStart = start;
        d.MiesKoniec = koniec;
        d.Udzial = procent;
        return d;
    }
    void addPit5(const char* table, int wlasciciel, int rok, int miesiac)
    {
        // A table name cannot be bound as a parameter, so it is put into the text, while the
        // values are bound.
        exec(global(),
             QStringLiteral("insert into %1 (IDWLASCICIELA, ROKID, MIESIACID, WERSJA) values (?, ?, ?, 1)")
                 .arg(QLatin1String(table)),
             {wlasciciel, rok, miesiac});
    }
};

TEST_F(ZrodlaPrzychTest, TheSharesOfAMonthAreAtMostAHundredPercent)
{
    EXPECT_TRUE(CheckUdzial(global(), udzial(1, 1, 12, 60)).ok());
    addUdzial(1, 1, 1, 12, 60);
    EXPECT_TRUE(CheckUdzial(global(), udzial(2, 1, 12, 40)).ok()) << "exactly 100 is accepted";
    addUdzial(2, 2, 1, 12, 40);
    // March already holds 60 + 40, so one more percent gives the 101 of the message, which names
    // the month in words.
    TUdzialCheck check = CheckUdzial(global(), udzial(3, 3, 3, 1));
    EXPECT_EQ(check.Msg,
              QStringLiteral("Suma udziałów za miesiąc marzec wynosi 101 [%]. Popraw dane i spróbuj "
                             "ponownie."));
    EXPECT_EQ(check.Pole, TUdzialPole::Udzial);
    // Both November and December are over the limit; the message names the earlier one. The sum 60
    // + 40 + 0.5 is written with a decimal comma.
    EXPECT_EQ(CheckUdzial(global(), udzial(3, 11, 12, 0.5)).Msg,
              QStringLiteral("Suma udziałów za miesiąc listopad wynosi 100,5 [%]. Popraw dane i spróbuj "
                             "ponownie."));
    EXPECT_TRUE(CheckUdzial(global(), udzial(3, 3, 3, 1, 2025)).ok()) << "another year";
    // Editing a share does not count the share itself twice.
    TUdzialDane edited = udzial(1, 1, 12, 60);
    // The id takes the stored 60 out of the sum, leaving 40 + 60 = 100. Without it the month would
    // come to 160, and the owner's months would overlap with themselves.
    edited.Id = 1;
    EXPECT_TRUE(CheckUdzial(global(), edited).ok());
}

TEST_F(ZrodlaPrzychTest, MonthlySumsAreRoundedBeforeTheyAreCompared)
{
    // 0.01 + 65.40 + 34.59 adds up to a hair above 100 in binary floating point.
    addUdzial(1, 1, 1, 12, 0.01);
    // Each of the three shares has its own owner, so the overlap rule stays out of it and the
    // rounding of the sum alone decides.
    addUdzial(2, 2, 1, 12, 65.4);
    EXPECT_TRUE(CheckUdzial(global(), udzial(3, 1, 12, 34.59)).ok());
}

TEST_F(ZrodlaPrzychTest, ShareChecksRunInTheirOrder)
{
    // The one stored share: owner 1 holds March to June with 10 %. Owner 2 in the cases below
    // cannot meet the overlap rule, and the sums stay far below 100.
    addUdzial(1, 1, 3, 6, 10);
    // Expected for a range that starts inside March to June, one that encloses it and one that
    // meets it only in March. Months count inclusively, so one common month is enough.
    const char* const overlap = "Wybrany udziałowiec ma już przypisane udziały w wybranych miesiącach. "
                                "Popraw dane i spróbuj ponownie.";
    const struct
    {
        TUdzialDane d;
        const char* msg;
        TUdzialPole pole;
    } cases[] = {
        {udzial(0, 1, 12, 10), "Nie wybrano udzialowca. Popraw dane i spróbuj ponownie.",
         TUdzialPole::Udzialowiec},
        {udzial(2, 1, 12, 0), "Wartość udziału musi mieścić się w granicach od 0% do 100%.",
         TUdzialPole::Udzial},
        {udzial(2, 1, 12, 100.01), "Wartość udziału musi mieścić się w granicach od 0% do 100%.",
         TUdzialPole::Udzial},
        {udzial(2, 1, 12, 10, 0), "Numer roku musi być większy od 0.", TUdzialPole::Rok},
        {udzial(2, 3, 12, 10, 2002),
         "Udziały dla okresu mniejszego niż pełny rok kalendarzowy można wprowadzać dopiero od roku 2003.",
         TUdzialPole::MiesStart},
        {udzial(2, 6, 5, 10), "Niewłaściwa kolejność wybranych miesięcy.", TUdzialPole::MiesStart},
        {udzial(1, 5, 8, 10), overlap, TUdzialPole::Rok},
        {udzial(1, 1, 12, 10), overlap, TUdzialPole::Rok},
        {udzial(1, 1, 3, 10), overlap, TUdzialPole::Rok},
    };
    for (const auto& c : cases) {
        const TUdzialCheck check = CheckUdzial(global(), c.d);
        EXPECT_EQ(check.Msg, QString::fromUtf8(c.msg));
        EXPECT_EQ(check.Pole, c.pole) << c.msg;
    }
    // July follows directly on the stored end in June; neighbouring ranges share no month.
    EXPECT_TRUE(CheckUdzial(global(), udzial(1, 7, 12, 10)).ok()) << "after the owner's months";
    EXPECT_TRUE(CheckUdzial(global(), udzial(2, 3, 12, 10, 2003)).ok()) << "a partial year from 2003";
    // The limit of 2003 concerns partial years alone: January to December passes in 2002, where
    // March to December was refused.
    EXPECT_TRUE(CheckUdzial(global(), udzial(2, 1, 12, 10, 2002)).ok()) << "a whole year before";
}

TEST_F(ZrodlaPrzychTest, SourceFieldsRequiredByType)
{
    TZrodloDane full{0,
                     QString(),
                     QStringLiteral("Sklep"),
                     QStringLiteral("Kraków"),
                     QStringLiteral("1"),
                     QStringLiteral("2")};
    // The type decides which fields are required and how a missing name is reported: as NAZWA for
    // types 0 and 2, but as RODZAJ DZIAŁALNOŚCI with a field of its own for type 1. Type 2 does
    // without NIP and REGON.
    const struct
    {
        int typ;
        // A function and not a value, because the cases change different fields and the last one
        // clears two at once.
        std::function<void(TZrodloDane&)> change;
        const char* msg;
        TZrodloPole pole;
    } cases[] = {
        {0, [](TZrodloDane& d) { d.Nazwa.clear(); }, "Musisz wypełnić pozycję NAZWA.", TZrodloPole::Nazwa},
        {0, [](TZrodloDane& d) { d.Miejsce = QStringLiteral(" "); },
         "Musisz wypełnić pozycję MIEJSCE PROWADZENIA.", TZrodloPole::Miejsce},
        {0, [](TZrodloDane& d) { d.Nip.clear(); }, "Musisz wypełnić pozycję NUMER NIP.", TZrodloPole::Nip},
        {0, [](TZrodloDane& d) { d.Regon.clear(); }, "Musisz wypełnić pozycję NUMER REGON.",
         TZrodloPole::Regon},
        {1, [](TZrodloDane& d) { d.Nazwa.clear(); }, "Musisz wypełnić pozycję RODZAJ DZIAŁALNOŚCI.",
         TZrodloPole::Rodzaj},
        {2, [](TZrodloDane& d) { d.Nazwa.clear(); }, "Musisz wypełnić pozycję NAZWA.", TZrodloPole::Nazwa},
        {2,
         [](TZrodloDane& d) {
             d.Nip.clear();
             d.Regon.clear();
         },
         "", TZrodloPole::Brak},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so that a field cleared by one is not still missing in the
        // next.
        TZrodloDane d = full;
        d.Typ = c.typ;
        c.change(d);
        const TZrodloCheck check = CheckZrodlo(d);
        EXPECT_EQ(check.Msg, QString::fromUtf8(c.msg));
        EXPECT_EQ(check.Pole, c.pole) << c.msg;
    }
}

TEST(MiejsceFirmy, StreetHouseFlatThenPostalCodeAndTown)
{
    const struct
    {
        // The slash belongs to the flat: without a flat number it is left out too, and the house
        // stays 5 and not 5/.
        const char *lokal, *expected;
    } cases[] = {
        {"", "Długa 5, 30-001 Kraków"},
        {"12", "Długa 5/12, 30-001 Kraków"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MiejsceFirmy(QStringLiteral("Długa"), QStringLiteral("5"), QString::fromUtf8(c.lokal),
                               QStringLiteral("30-001"), QStringLiteral("Kraków")),
                  QString::fromUtf8(c.expected));
}

TEST_F(ZrodlaPrzychTest, DeletesRefusedWhileAPit5NamesTheOwner)
{
    exec(global(), QStringLiteral("insert into D00012QZ (ID, NAZWA, TYPZRODLA, NUMERWSYSTEMIE) "
                                  "values (1, 'Sklep ''Pod Lipą''', 0, 0)"));
    exec(global(), QStringLiteral("insert into D00013QZ (ID, IDZRODLA, ROK) values (1, 1, 2024)"));
    addUdzial(1, 1, 1, 6, 50);
    addUdzial(2, 1, 7, 12, 50);
    // August lies within July to December of share 2 and outside January to June of share 1, so
    // one declaration blocks the second share and leaves the first free.
    addPit5("D00017QZ", 1, 2024, 8);
    EXPECT_EQ(UsunUdzial(global(), 1), TUsuniecie::Usuniete) << "no PIT-5 in January..June";
    EXPECT_EQ(UsunUdzial(global(), 2), TUsuniecie::Zablokowane);
    EXPECT_EQ(UsunZrodlo(global(), 1), TUsuniecie::Zablokowane);
    // Share 1 is gone and share 2 remains, so the two refused deletes took nothing with them.
    EXPECT_EQ(count(global(), QStringLiteral("select count(*) from D00009QZ")), 1);
    exec(global(), QStringLiteral("delete from D00017QZ"));
    // The same owner and month as before, but in 2023, while the source has its share and yearly
    // row in 2024.
    addPit5("D00003QZ", 1, 2023, 8);
    EXPECT_EQ(UsunZrodlo(global(), 1), TUsuniecie::Usuniete) << "a PIT-5 of another year";
    // A successful delete clears three tables: the source, its yearly row and the share that was
    // left.
    for (const char* table : {"D00012QZ", "D00013QZ", "D00009QZ"})
        EXPECT_EQ(count(global(), QStringLiteral("select count(*) from %1").arg(QLatin1String(table))), 0)
            << table;
    // A source that no longer exists gets an answer of its own, different from a refusal.
    EXPECT_EQ(UsunZrodlo(global(), 1), TUsuniecie::Brak);
}

TEST_F(ZrodlaPrzychTest, OneYearlyRowPerSourceAndYear)
{
    exec(global(), QStringLiteral("insert into D00013QZ (ID, IDZRODLA, ROK) values (5, 1, 2024)"));
    // The last argument is the id of the row being edited. With 0 the stored row 5 occupies the
    // year; with 5 it is left out and the year is free.
    EXPECT_TRUE(ZyskZrodlaRokZajety(global(), 1, 2024, 0));
    EXPECT_FALSE(ZyskZrodlaRokZajety(global(), 1, 2024, 5));
    EXPECT_FALSE(ZyskZrodlaRokZajety(global(), 2, 2024, 0));
}

} // namespace
