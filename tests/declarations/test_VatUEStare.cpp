// VAT-UE and VAT-UEK of form versions 1 to 3 through their runs, over the
// two-year fixture with entries dated in the old periods: the lines of the main
// form and the attachment rows, the rounding by version, the header from the
// firm, saving and reopening, the period locked for another workstation, a save
// that fails leaving nothing, and the correction's pairing, editing and merging.
#include "VatUEFixture.h"
#include "declarations/vateu/VatUEEdycje.h"
#include "declarations/vateu/VatUEStare.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "support/books/Books.h"

#include <gtest/gtest.h>

namespace {

class VatUEStareTest : public VatUETest
{
protected:
    void SetUp() override
    {
        VatUETest::SetUp();
        ASSERT_TRUE(ZoFirm);
        ZoFirm->Rodzaj = 0;
        ZoFirm->NIP = QStringLiteral("521-000-11-22");
        ZoFirm->NazwaPelna = QStringLiteral("Alfa sp. z o.o.");
        ZoFirm->REGON = QStringLiteral("012345678");
        ZoFirm->USNazwa = QStringLiteral("US Warszawa-Mokotów");
        ZoFirm->USUlica = QStringLiteral("Postępu");
        ZoFirm->USDom = QStringLiteral("16");
        ZoFirm->USKodPocztowy = QStringLiteral("02-676");
        ZoFirm->USMiasto = QStringLiteral("Warszawa");
        ZoFirm->Panstwo = QStringLiteral("Polska");
        ZoFirm->Poczta = QStringLiteral("Warszawa");
    }
    static QString s(TStaraUERunBase& r, const QString& pole)
    {
        const db::Field& f = r.Deklaracja().fieldByName(pole);
        return f.isNull() ? QString() : f.asString();
    }
    static QString linia(TStaraUERunBase& r, char czesc, int n)
    {
        return s(r, PoleLinii(czesc, n, 'A')) + u'/' + s(r, PoleLinii(czesc, n, 'B')) + u'/' +
               s(r, PoleLinii(czesc, n, 'C'));
    }
    static QStringList opisy(const QList<TWierszVatUEStary>& w)
    {
        QStringList out;
        for (const TWierszVatUEStary& r : w)
            out << QStringLiteral("%1:%2/%3/%4%5")
                       .arg(r.Id)
                       .arg(r.W.Kraj, r.W.Nip)
                       .arg(r.W.Kwota)
                       .arg(r.W.Trojstronna ? QStringLiteral("/T") : QString());
        return out;
    }
    static QString strona(const TWierszUE& w)
    {
        return PustaStrona(w) ? QStringLiteral("-")
                              : w.Kraj + u'/' + w.Nip + u'/' + QString::number(w.Kwota) +
                                    (w.Trojstronna ? QStringLiteral("/T") : QString());
    }
    static QStringList opisy(const QList<TWierszVatUEKStary>& w)
    {
        QStringList out;
        for (const TWierszVatUEKStary& r : w)
            out << strona(r.B) + QStringLiteral(" > ") + strona(r.J);
        return out;
    }
};

TEST_F(VatUEStareTest, EachVersionFillsItsHeaderLinesAndRounding)
{
    // Per version: the period, the office box and its text, the name box and its
    // text, an address box, the amount as the version keeps it (before 2006 the
    // sums drop the fraction, from 2006 they round).
    struct C
    {
        int wersja, rok, kwartal, miesiac;
        int urzad;
        const char* urzadTekst;
        int nazwa;
        const char* nazwaTekst;
        int adres; // the country's box, 0: none
        const char* kwota;
    };
    const C cases[] = {
        {1, 2005, 2, 0, 6, "US Warszawa-Mokotów, ul. Postępu 16, 02-676 Warszawa", 8, "Alfa sp. z o.o.", 9,
         "1000"},
        {1, 2008, 2, 0, 6, "US Warszawa-Mokotów, ul. Postępu 16, 02-676 Warszawa", 8, "Alfa sp. z o.o.", 9,
         "1001"},
        {2, 2012, 2, 5, 7, "US Warszawa-Mokotów, ul. Postępu 16, 02-676 Warszawa", 9,
         "Alfa sp. z o.o., 012345678", 10, "1001"},
        {3, 2015, 2, 0, 7, "US Warszawa-Mokotów, Postępu 16, 02-676 Warszawa", 9,
         "Alfa sp. z o.o., 012345678", 0, "1001"},
    };
    int id = 1;
    for (const C& c : cases) {
        SCOPED_TRACE(c.rok);
        const QDate d(c.rok, c.miesiac ? c.miesiac : 3 * c.kwartal - 1, 10);
        wpis(rok(), id++, 2, d, "DE", "111", "Adler", 1000.60);
        wpis(rok(), id++, 2, d, "DE", "222", "Zero", 50);
        wpis(rok(), id++, 2, d, "DE", "222", "Zero", -50); // a sum of 0 takes no line
        wpis(rok(), id++, 3, d, "DE", "333", "Trzy", 10);
        TVatUEStaraRun r(*EdycjaVatUEStara(c.wersja));
        services::Findings f;
        ASSERT_TRUE(r.Otworz(c.rok, c.kwartal, c.miesiac, true, f)) << f.texts().join(u'\n').toStdString();
        EXPECT_EQ(WersjaVatUE(c.rok, c.kwartal, c.miesiac), c.wersja);
        EXPECT_EQ(s(r, QStringLiteral("Poz_1")), ZoFirm->NIP);
        EXPECT_EQ(s(r, PolePoz(c.urzad)), QString::fromUtf8(c.urzadTekst));
        EXPECT_EQ(s(r, PolePoz(c.nazwa)), QString::fromUtf8(c.nazwaTekst));
        // A firm ticks box 1.
        EXPECT_TRUE(r.Deklaracja().fieldByName(QLatin1String(r.EdycjaStara().Niefizyczna)).asBool());
        EXPECT_FALSE(r.Deklaracja().fieldByName(QLatin1String(r.EdycjaStara().Fizyczna)).asBool());
        if (c.adres) {
            EXPECT_EQ(s(r, PolePoz(c.adres)), QStringLiteral("Polska"));
        }
        EXPECT_EQ(r.Deklaracja().fieldByName(PolePoz(r.EdycjaStara().Data)).asDate(), QDate::currentDate());
        EXPECT_EQ(linia(r, 'C', 1), QStringLiteral("DE/111/") + QLatin1String(c.kwota));
        EXPECT_TRUE(r.Deklaracja().fieldByName(PoleLinii('C', 2, 'D')).asBool()); // the triangular one next
        EXPECT_EQ(linia(r, 'C', 3), QStringLiteral("//"));
        EXPECT_TRUE(r.Wiersze().isEmpty());
        r.Cancel();
    }
}

TEST_F(VatUEStareTest, ANew2012QuarterComputesSavesAndReopens)
{
    // A row of the quarter's month 2 holds ID 7: new rows go on from 8.
    exec(firma(),
         QStringLiteral("insert into F00018QZ (ID, ROK, KWARTAL, MIESIAC, RODZAJ, Poz_A, Poz_B, Poz_C) "
                        "values (7, 2012, 1, 2, 1, 'FR', '9', 5)"));
    const QDate d(2012, 2, 15);
    for (int i = 1; i <= 8; ++i)
        wpis(rok(), i, 2, d, "DE", QStringLiteral("N%1").arg(i), "X", 100 * i + 0.5);
    wpis(rok(), 20, 5, d, "AT", "A1", "Wien", 77);
    wpis(rok(), 21, 14, d, "IT", "S1", "Roma", 33.2);
    wpis(rok(), 22, 2, QDate(2012, 4, 2), "DE", "LATER", "X", 5); // the next quarter

    // A person: box 2, the name without a birth date (none stored), with the PESEL.
    ZoFirm->Rodzaj = 1;
    ZoFirm->Nazwisko = QStringLiteral("Kowalski");
    ZoFirm->ImiePierwsze = QStringLiteral("Jan");
    ZoFirm->DataUrodzenia = QDate();
    ZoFirm->PESEL = QStringLiteral("80010112345");

    {
        TVatUEStaraRun r(*EdycjaVatUEStara(2));
        services::Findings f;
        ASSERT_TRUE(r.Otworz(2012, 1, 0, true, f));
        EXPECT_EQ(s(r, QStringLiteral("Poz_9")), QStringLiteral("Kowalski Jan, 80010112345"));
        EXPECT_FALSE(r.Deklaracja().fieldByName(QStringLiteral("Poz_8_1")).asBool());
        EXPECT_TRUE(r.Deklaracja().fieldByName(QStringLiteral("Poz_8_2")).asBool());
        EXPECT_EQ(linia(r, 'C', 1), QStringLiteral("DE/N1/101"));
        EXPECT_EQ(linia(r, 'C', 6), QStringLiteral("DE/N6/601"));
        EXPECT_EQ(linia(r, 'D', 1), QStringLiteral("AT/A1/77"));
        EXPECT_EQ(linia(r, 'E', 1), QStringLiteral("IT/S1/33"));
        // Supplies 7 and 8 go to attachment A, numbered after the period's largest ID.
        EXPECT_EQ(opisy(r.Wiersze()),
                  (QStringList{QStringLiteral("8:DE/N7/701"), QStringLiteral("9:DE/N8/801")}));
        EXPECT_EQ(r.Wiersze(1).size(), 2);

        // The row dialog's checks, in order; a negative amount passes.
        struct K
        {
            TWierszUE w;
            const char* tekst;
        };
        const K zle[] = {{{"", "1", 5, false}, "Kod kraju musi być podany."},
                         {{"DE", "", 5, false}, "Numer VAT musi być podany."},
                         {{"DE", "1", 0, false}, "Kwota transakcji musi być podana."}};
        for (const K& k : zle) {
            services::Findings e;
            EXPECT_FALSE(r.Dodaj(3, k.w, e));
            EXPECT_EQ(e.texts(), QStringList{QString::fromUtf8(k.tekst)});
        }
        services::Findings e;
        ASSERT_TRUE(r.Dodaj(3, {QStringLiteral("CZ"), QStringLiteral("C9"), -100.6, true}, e));
        EXPECT_EQ(opisy(r.Wiersze(3)), QStringList{QStringLiteral("10:CZ/C9/-101")}); // rounded, no mark on C
        ASSERT_TRUE(r.Save(f)) << f.texts().join(u'\n').toStdString();
    }
    EXPECT_EQ(
        count(firma(), QStringLiteral("select count(*) from F00017QZ where POZ_6 = 2012 and POZ_5 = 1 and "
                                      "POZ_4 = 0")),
        1);
    EXPECT_EQ(
        count(firma(), QStringLiteral("select count(*) from F00018QZ where ROK = 2012 and KWARTAL = 1 and "
                                      "MIESIAC = 0")),
        3);

    // Reopened: the stored header and rows; a recomputation not saved changes nothing.
    TVatUEStaraRun r(*EdycjaVatUEStara(2));
    services::Findings f;
    ASSERT_TRUE(r.Otworz(2012, 1, 0, false, f));
    EXPECT_EQ(linia(r, 'C', 6), QStringLiteral("DE/N6/601"));
    EXPECT_EQ(r.Wiersze().size(), 3);
    EXPECT_EQ(r.NextId(), 11);
    r.Deklaracja().fieldByName(PoleLinii('C', 1, 'C')).setAsDouble(5);
    ASSERT_TRUE(r.ComputeFromBooks(f));
    EXPECT_EQ(linia(r, 'C', 1), QStringLiteral("DE/N1/101"));
    EXPECT_EQ(opisy(r.Wiersze()),
              (QStringList{QStringLiteral("11:DE/N7/701"), QStringLiteral("12:DE/N8/801")}));
    r.Cancel();
    EXPECT_EQ(
        count(firma(), QStringLiteral("select count(*) from F00018QZ where ROK = 2012 and KWARTAL = 1 and "
                                      "MIESIAC = 0 and RODZAJ = 3")),
        1);

    // A period without a declaration.
    TVatUEStaraRun brak(*EdycjaVatUEStara(2));
    services::Findings nf;
    EXPECT_FALSE(brak.Otworz(2012, 2, 0, false, nf));
    EXPECT_EQ(nf.texts(),
              QStringList{QStringLiteral("Nie znaleziono formularza VATUE z podanego kwartału.")});
}

TEST_F(VatUEStareTest, ThePeriodIsLockedForAnotherWorkstationAndASaveIsWhole)
{
    wpis(rok(), 1, 2, QDate(2014, 3, 3), "DE", "111", "Adler", 100);
    for (int i = 2; i <= 14; ++i)
        wpis(rok(), i, 2, QDate(2014, 3, 3), "FR", QStringLiteral("F%1").arg(i), "X", i);
    const QString klucz = QStringLiteral("2014;1;3");
    db::Database inny(QStringLiteral("dbFirmInny"), QStringLiteral("ssnFirmInny"));
    inny.setFolder(firma().folder());
    inny.open(false);
    inny.lockRecord(QStringLiteral("F00029QZ"), klucz);
    {
        TVatUEStaraRun r(*EdycjaVatUEStara(3));
        services::Findings f;
        EXPECT_FALSE(r.Otworz(2014, 1, 3, true, f));
        EXPECT_EQ(f.texts(),
                  QStringList{QStringLiteral("Deklaracja jest edytowana przez innego użytkownika.")});
    }
    inny.unlockRecord(QStringLiteral("F00029QZ"), klucz);

    // The save writes the header and its rows all or nothing.
    TVatUEStaraRun nowa(*EdycjaVatUEStara(3));
    services::Findings f;
    ASSERT_TRUE(nowa.Otworz(2014, 1, 3, true, f));
    ASSERT_EQ(nowa.Wiersze().size(), 2);
    zotest::SweepOptions opcje;
    opcje.books = false;
    opcje.mayChange = {};
    const int nieudane = zotest::sweepWriteFaults(
        firma(),
        [&nowa] {
            services::Findings e;
            return nowa.Save(e);
        },
        opcje);
    EXPECT_GT(nieudane, 2);
    EXPECT_EQ(
        count(firma(), QStringLiteral("select count(*) from F00030QZ where ROK = 2014 and MIESIAC = 3")), 2);
    // While a window holds the stored one, the other workstation cannot take it.
    TVatUEStaraRun r(*EdycjaVatUEStara(3));
    ASSERT_TRUE(r.Otworz(2014, 1, 3, false, f));
    EXPECT_TRUE(inny.isRecordLocked(QStringLiteral("F00029QZ"), klucz));
}

TEST_F(VatUEStareTest, AVersion3CorrectionPairsTheFiledRowsWithTheBooks)
{
    // The VAT-UE of March 2014: C1 DE/111 1000, C2 DE/222 500, C3 FR/333 300 on
    // the form, attachment B AT/444 200.
    exec(firma(),
         QStringLiteral(
             "insert into F00029QZ (POZ_6, POZ_5, POZ_4, Poz_1, Poz_7, Poz_8_1, Poz_8_2, Poz_9, Poz_13, "
             "Poz_14, Poz_15, Poz_C_1_A, Poz_C_1_B, Poz_C_1_C, Poz_C_1_D, Poz_C_2_A, Poz_C_2_B, Poz_C_2_C, "
             "Poz_C_2_D, Poz_C_3_A, Poz_C_3_B, Poz_C_3_C, Poz_C_3_D) values (2014, 1, 3, '111-11', "
             "'US Filed', 1, 0, 'Filed name', 'Anna', 'Nowak', '600', 'DE', '111', 1000, 0, 'DE', "
             "'222', 500, 0, 'FR', '333', 300, 0)"));
    exec(firma(),
         QStringLiteral("insert into F00030QZ (ID, ROK, KWARTAL, MIESIAC, RODZAJ, Poz_A, Poz_B, Poz_C, "
                        "Poz_D) values (1, 2014, 1, 3, 2, 'AT', '444', 200, 0)"));
    const QDate d(2014, 3, 20);
    wpis(rok(), 1, 2, d, "DE", "111", "Same", 1000.2);    // holds
    wpis(rok(), 2, 2, d, "DE", "222", "Changed", 600);    // changed amount
    wpis(rok(), 3, 6, d, "AT", "444", "Triangular", 200); // the mark changed
    wpis(rok(), 4, 2, d, "IT", "555", "New", 700);        // not filed
    // FR/333 has no books rows any more.

    TVatUEKStaraRun r(*EdycjaVatUEKStara(3));
    services::Findings f;
    ASSERT_TRUE(r.Otworz(2014, 1, 3, true, f)) << f.texts().join(u'\n').toStdString();
    // The heading from the filed VAT-UE.
    EXPECT_EQ(s(r, QStringLiteral("Poz_1")), QStringLiteral("111-11"));
    EXPECT_EQ(s(r, QStringLiteral("Poz_8")), QStringLiteral("US Filed"));
    EXPECT_EQ(s(r, QStringLiteral("Poz_10")), QStringLiteral("Filed name"));
    EXPECT_EQ(s(r, QStringLiteral("Poz_12")), QStringLiteral("Nowak"));
    EXPECT_TRUE(r.Deklaracja().fieldByName(QStringLiteral("Poz_9_1")).asBool());
    // Changed pairs in the books' order, filed rows left, books rows left.
    EXPECT_EQ(opisy(r.Wiersze(1)),
              (QStringList{QStringLiteral("DE/222/500 > DE/222/600"), QStringLiteral("FR/333/300 > -"),
                           QStringLiteral("- > IT/555/700")}));
    EXPECT_EQ(opisy(r.Wiersze(2)), QStringList{QStringLiteral("AT/444/200 > AT/444/200/T")});

    // Merging: one row marked, or two rows that both have a "before" side, are refused.
    const QList<TWierszVatUEKStary> c = r.Wiersze(1);
    services::Findings m;
    EXPECT_FALSE(r.Polacz({c[1].Id}, m));
    EXPECT_EQ(m.texts(), QStringList{QStringLiteral("Można połączyć tylko dwie pozycje.")});
    m.clear();
    EXPECT_FALSE(r.Polacz({c[0].Id, c[1].Id}, m));
    EXPECT_TRUE(m.texts().value(0).startsWith(QStringLiteral("Nie można połączyć wskazanych pozycji.")));
    ASSERT_TRUE(r.Polacz({c[2].Id, c[1].Id}, m));
    EXPECT_EQ(opisy(r.Wiersze(1)), (QStringList{QStringLiteral("DE/222/500 > DE/222/600"),
                                                QStringLiteral("FR/333/300 > IT/555/700")}));
    EXPECT_EQ(r.Wiersze(1).last().Id, 5); // the next free ID after the four computed rows

    // The row editor's checks.
    struct K
    {
        TWierszUE b, j;
        const char* tekst; // nullptr: accepted
    };
    const K cases[] = {
        {{"", "", 0, false}, {"", "1", 5, false}, "Kod kraju musi być podany."},
        {{"DE", "", 0, false}, {"", "", 5, false}, "Numer VAT musi być podany."},
        {{"DE", "1", 0, false}, {"", "", 0, false}, "Kwota transakcji musi być podana."},
        {{"DE", "1", 0, false},
         {"", "", 5, false},
         "Muszą zostać wypełnione wszystkie pozycje z \"było\", lub \"jest\"."},
        {{"", "", 0, false}, {"DE", "1", 5, false}, nullptr},
    };
    for (const K& k : cases) {
        services::Findings e;
        const bool ok = TVatUEKStaraRun::Sprawdz({0, 1, k.b, k.j}, e);
        EXPECT_EQ(ok, k.tekst == nullptr);
        if (k.tekst) {
            EXPECT_EQ(e.texts(), QStringList{QString::fromUtf8(k.tekst)});
        }
    }
    // A services row never carries the mark.
    services::Findings e;
    ASSERT_TRUE(r.Dodaj({0, 3, {}, {QStringLiteral("SE"), QStringLiteral("7"), 12, true}}, e));
    EXPECT_EQ(opisy(r.Wiersze(3)), QStringList{QStringLiteral("- > SE/7/12")});

    ASSERT_TRUE(r.Save(f)) << f.texts().join(u'\n').toStdString();
    EXPECT_EQ(
        count(firma(), QStringLiteral("select count(*) from F00028QZ where ROK = 2014 and MIESIAC = 3")), 4);
    // An empty side's amount is stored as null.
    EXPECT_EQ(
        count(firma(), QStringLiteral("select count(*) from F00028QZ where RODZAJ = 3 and BPoz_C is null and "
                                      "JPoz_C = 12")),
        1);
}

TEST_F(VatUEStareTest, Version1CorrectionComparesExactlyBefore2006AndFromTheFirmWithoutAVatUE)
{
    // DE/123 filed at 1000.40, the books give 1000: the same from 2006, a change before.
    for (int rok2 : {2005, 2007}) {
        SCOPED_TRACE(rok2);
        exec(firma(),
             QStringLiteral("insert into F00008QZ (POZ_5, POZ_4, Poz_C_1_A, Poz_C_1_B, Poz_C_1_C) values "
                            "(?, 2, 'DE', '123', 1000.40)"),
             {rok2});
        wpis(rok(), rok2, 2, QDate(rok2, 5, 5), "DE", "123", "X", 1000);
        TVatUEKStaraRun r(*EdycjaVatUEKStara(1));
        services::Findings f;
        ASSERT_TRUE(r.Otworz(rok2, 2, 0, true, f));
        EXPECT_EQ(opisy(r.Wiersze()),
                  rok2 == 2005 ? QStringList{QStringLiteral("DE/123/1000.4 > DE/123/1000")} : QStringList{});
        r.Cancel();
    }
    // No VAT-UE filed: the heading from the firm, every row with an empty "before" side.
    wpis(rok(), 3000, 2, QDate(2009, 2, 2), "DE", "9", "X", 10);
    TVatUEKStaraRun r(*EdycjaVatUEKStara(1));
    services::Findings f;
    ASSERT_TRUE(r.Otworz(2009, 1, 0, true, f));
    EXPECT_EQ(s(r, QStringLiteral("Poz_7")),
              QStringLiteral("US Warszawa-Mokotów, ul. Postępu 16, 02-676 Warszawa"));
    EXPECT_EQ(s(r, QStringLiteral("Poz_9")), QStringLiteral("Alfa sp. z o.o."));
    EXPECT_EQ(opisy(r.Wiersze()), QStringList{QStringLiteral("- > DE/9/10")});
    r.Cancel();
    EXPECT_EQ(count(firma(), QStringLiteral("select count(*) from F00010QZ")), 0);
}

} // namespace
