// VAT-UE and VAT-UEK on the PDF forms: the editions by period, the rows of a part
// on the form and its continuation sheets, part F typed by hand, the pairing of a
// correction, and both runs over the two-year fixture, saved with their pages.
#include "VatUEFixture.h"
#include "declarations/DaneEDeklaracji.h"
#include "declarations/vateu/DaneVatUEK.h"
#include "declarations/vateu/VatUEEdycje.h"
#include "declarations/vateu/VatUEKRun.h"
#include "declarations/vateu/VatUERun.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"

#include <gtest/gtest.h>

namespace {

// Checks the VAT-UE and VAT-UEK declarations from the choice of edition up to saved forms. The
// first tests need no database: they cover versions, kinds, row placement and schema data, and the
// pairing of filed rows with book rows held in memory. The later ones write register entries with
// wpis and take a run through SetOkres, Append and ComputeFromBooks, then Save. Page 0 is the form
// itself, and LiczbaStron counts the pages after it. A correction compares with a stored VAT-UE,
// so that one has to be saved first.
TEST(VatUEEdycje, TheVersionOfAPeriodAndTheKinds)
{
    struct C
    {
        int rok, kwartal, miesiac, wersja;
    };
    // A month of 0 stands for a quarterly period and a quarter of 0 for a year given by month
    // alone. The cases sit on both sides of each change: June 2013 is version 2 and July version
    // 3, May 2020 is version 4 and June version 5.
    const C cases[] = {
        {2009, 4, 0, 1},  {2010, 1, 0, 2},  {2013, 2, 0, 2}, {2013, 2, 6, 2},  {2013, 3, 0, 3},
        {2013, 3, 7, 3},  {2014, 1, 1, 3},  {2016, 4, 12, 3}, {2017, 0, 1, 4}, {2020, 0, 5, 4},
        {2020, 0, 6, 5},  {2021, 0, 1, 5},
    };
    for (const C& c : cases)
        EXPECT_EQ(WersjaVatUE(c.rok, c.kwartal, c.miesiac), c.wersja) << c.rok << "/" << c.kwartal << "/" << c.miesiac;
    // A period before the PDF forms gives 0. The kinds 13 and 30, and 17 and 35 for corrections,
    // are the numbers the runs below are constructed with.
    EXPECT_EQ(RodzajVatUE(2016, 12), 0);
    EXPECT_EQ(RodzajVatUE(2020, 5), 13);
    EXPECT_EQ(RodzajVatUE(2020, 6), 30);
    EXPECT_EQ(RodzajVatUEK(2017, 1), 17);
    EXPECT_EQ(RodzajVatUEK(2022, 3), 35);
}

TEST(VatUEEdycje, WhereTheRowOfAPartLies)
{
    struct C
    {
        int k, naFormularzu, naZalaczniku, zalacznik, wiersz;
    };
    // Rows count from 1 and sheet 0 is the form. With 12 rows on the form and 33 on a sheet, row
    // 45 is the 33rd after the form and fills sheet 1; row 46 is the 34th, so it opens sheet 2 at
    // row 1.
    const C cases[] = {
        {12, 12, 33, 0, 12}, {13, 12, 33, 1, 1}, {45, 12, 33, 1, 33}, {46, 12, 33, 2, 1},
        {8, 8, 33, 0, 8},    {9, 8, 33, 1, 1},   {41, 8, 33, 1, 33},  {42, 8, 33, 2, 1},
    };
    for (const C& c : cases) {
        const TMiejsceWiersza m = MiejsceWiersza(c.k, c.naFormularzu, c.naZalaczniku);
        EXPECT_EQ(m.Zalacznik, c.zalacznik) << c.k;
        EXPECT_EQ(m.Wiersz, c.wiersz) << c.k;
    }
}

TEST(VatUEEdycje, TheSchemaDataByYear)
{
    // The expected addresses are this server plus a path, so the functions must use the server
    // they are given.
    const QString serwer = QStringLiteral("https://schemat.example");
    EXPECT_EQ(DaneSchemyVatUE(2020, serwer).Wersja, QStringLiteral("1-0E"));
    EXPECT_EQ(DaneSchemyVatUE(2021, serwer).Wersja, QStringLiteral("2-0E"));
    EXPECT_EQ(DaneSchemyVatUE(2021, serwer).Schemat, serwer + QStringLiteral("/wzor/2021/01/12/10293/"));
    EXPECT_EQ(DaneSchemyVatUEK(2020, serwer).Schemat, serwer + QStringLiteral("/wzor/2020/07/03/9689/"));
    EXPECT_EQ(DaneSchemyVatUEK(2021, serwer).Wersja, QStringLiteral("2-1E"));
    EXPECT_EQ(DaneSchemyVatUEK(2021, serwer).KodyUE,
              serwer + QStringLiteral("/xml/schematy/dziedzinowe/mf/2021/01/04/eD/KodyUE/"));
}

// ---- the pairing of a correction ---------------------------------------------------

QString opis(const TWierszKorekty& w)
{
    // An invalid value prints as "-" while an empty text prints as nothing, so "//-/-" is a side
    // with no country, number, amount or mark.
    auto v = [](const QVariant& x) { return x.isValid() ? x.toString() : QStringLiteral("-"); };
    return w.KorygowanyKodKraju + u'/' + w.KorygowanyNumerNIP + u'/' + v(w.KorygowanaKwotaTransakcji) + u'/' +
           v(w.KorygowanaTransakcjaBylaTrojstronna) + QStringLiteral(" > ") + w.KorektaKoduKraju + u'/' +
           w.KorektaNumeruNIP + u'/' + v(w.KorektaKwotyTransakcji) + u'/' + v(w.KorektaTransakcjJestTrojstronna);
}

// Describes the rows of one part in their order, so the comparison also fails when rows are
// swapped.
QStringList opisy(const TZoDaneVatUEK& d, char czesc)
{
    QStringList out;
    for (const TWierszKorekty& w : d.Wiersze(czesc))
        out << opis(w);
    return out;
}

TEST(VatUEKPairing, FiledRowsAgainstTheBooks)
{
    using W = TWierszUE;
    // filed holds the rows of parts C, D and E in this order. The number before each book row
    // names its part in the same order, 1 to 3. The lists c, d and e are the expected corrections.
    struct C
    {
        const char* what;
        std::array<QList<W>, 3> filed;
        QList<TWierszKsiag> books;
        QStringList c, d, e;
    };
    // Rows equal on both sides drop out, so the first case expects three empty lists. A missing
    // before side still prints the mark false in parts C and D, while a missing after side prints
    // "-". In the two-country case the French row comes first in the books, yet the filed German
    // row must pair with the German one, leaving the French as new.
    const C cases[] = {
        {"identical: nothing to correct", {{{{"DE", "1", 1000, false}}, {{"FR", "2", 50, true}}, {{"AT", "3", 7, false}}}},
         {{1, {"DE", "1", 1000, false}}, {2, {"FR", "2", 50, true}}, {3, {"AT", "3", 7, false}}}, {}, {}, {}},
        {"an amount changed: both sides", {{{{"DE", "1", 1000, false}}, {}, {}}}, {{1, {"DE", "1", 1200, false}}},
         {"DE/1/1000/false > DE/1/1200/false"}, {}, {}},
        {"filed, gone from the books: before only", {{{{"DE", "1", 1000, false}}, {}, {}}}, {},
         {"DE/1/1000/false > //-/-"}, {}, {}},
        {"new in the books: after only", {{{}, {}, {}}}, {{2, {"CZ", "9", 70, false}}}, {}, {"//-/false > CZ/9/70/false"}, {}},
        {"a service: the VAT number alone pairs", {{{}, {}, {{"AT", "3", 7, false}}}}, {{3, {"AT", "3", 8, false}}}, {}, {},
         {"AT/3/7/- > AT/3/8/false"}},
        {"triangular and plain compared apart",
         {{{{"DE", "1", 100, false}, {"DE", "1", 200, true}}, {}, {}}},
         {{1, {"DE", "1", 100, false}}, {1, {"DE", "1", 250, true}}},
         {"DE/1/200/true > DE/1/250/true"}, {}, {}},
        {"the same NIP under two countries: each pairs once",
         {{{{"DE", "1", 100, false}}, {}, {}}},
         {{1, {"FR", "1", 100, false}}, {1, {"DE", "1", 100, false}}},
         {"//-/false > FR/1/100/false"}, {}, {}},
        {"only a flag differs: corrected", {{{{"DE", "1", 100, false}}, {}, {}}}, {{1, {"DE", "1", 100, false}}, {1, {"DE", "1", 100, true}}},
         {"//-/false > DE/1/100/true"}, {}, {}},
    };
    for (const C& c : cases) {
        SCOPED_TRACE(c.what);
        // A new object for each case, so no rows of the case before can mix in.
        TZoDaneVatUEK d;
        d.Merge(c.filed, c.books);
        EXPECT_EQ(opisy(d, 'C'), c.c);
        EXPECT_EQ(opisy(d, 'D'), c.d);
        EXPECT_EQ(opisy(d, 'E'), c.e);
    }
    TZoDaneVatUEK d;
    // Part F is not among the paired parts, so asking for its rows throws; with nothing merged,
    // First finds no row.
    EXPECT_THROW(d.Wiersze('F'), std::invalid_argument);
    EXPECT_FALSE(d.First('C'));
}

// ---- the runs ---------------------------------------------------------------------------

QString tekst(TEuDeklaracjaRun& r, int strona, const char* pole)
{
    // A null field becomes an empty text, so the checks below cannot tell null from an empty
    // string.
    const QVariant v = r.Wartosc(strona, QLatin1String(pole));
    return v.isValid() ? v.toString() : QString();
}

TEST_F(VatUETest, Version5RowsPerContractorWithTheirContinuation)
{
    const QDate d(2024, 1, 12);
    // The third argument decides where an entry goes: 2 and 3 land in part C, 3 as triangular, 5
    // in part D and 14 in part E. Entries of one contractor with the same mark are added up, here
    // 300.49 + 100 = 400.49, shown as 400.
    wpis(rok(), 1, 2, d, "DE", "111", "Adler", 300.49);
    wpis(rok(), 2, 3, d, "DE", "111", "Adler", 200);
    // The year before holds an entry of the period: it counts.
    wpis(*poprzedni, 3, 2, d, "DE", "111", "Adler", 100);
    // Nine contractors for a part with eight rows on the form, one more than fits.
    for (int i = 1; i <= 9; ++i)
        wpis(rok(), 10 + i, 5, d, "FR", QStringLiteral("F%1").arg(i), "Paris", 10 * i);
    // The half tests the rounding: 30.5 must appear as 31.
    wpis(rok(), 30, 14, d, "AT", "5", "Wien", 30.5);
    wpis(rok(), 31, 2, QDate(2024, 2, 1), "DE", "999", "Later", 500); // another month

    TVatUERun r(30);
    r.SetOkres(2024, 1);
    services::Findings f;
    ASSERT_TRUE(r.Append(f));
    ASSERT_TRUE(r.ComputeFromBooks(f)) << f.texts().join(u'\n').toStdString();
    EXPECT_EQ(tekst(r, 0, "TYP"), QStringLiteral("VAT-UE"));
    EXPECT_EQ(tekst(r, 0, "WERSJA"), QStringLiteral("5"));
    EXPECT_EQ(tekst(r, 0, "STAN"), QStringLiteral("niewysłana"));
    EXPECT_EQ(tekst(r, 0, "P4") + u'/' + tekst(r, 0, "P5"), QStringLiteral("1/2024"));
    // The plain supplies (both years, 400.49) before the triangular one.
    EXPECT_EQ(tekst(r, 0, "PC1A") + tekst(r, 0, "PC1B") + u' ' + tekst(r, 0, "PC1C") + u' ' + tekst(r, 0, "PC1D"),
              QStringLiteral("DE111 400 false"));
    EXPECT_EQ(tekst(r, 0, "PC2C") + u' ' + tekst(r, 0, "PC2D"), QStringLiteral("200 true"));
    // Three entries of contractor 111 gave two rows, and the February entry must not appear as a
    // third.
    EXPECT_EQ(tekst(r, 0, "PC3A"), QString());
    // Nine acquisitions: eight on the form, the ninth on a continuation of part D.
    EXPECT_EQ(tekst(r, 0, "PD8B"), QStringLiteral("F8"));
    ASSERT_EQ(r.LiczbaStron(), 1);
    EXPECT_EQ(tekst(r, 1, "NAZWA_ZALACZNIKA"), QStringLiteral("Kontynuacja części D"));
    EXPECT_EQ(tekst(r, 1, "PD1B") + u' ' + tekst(r, 1, "PD1C"), QStringLiteral("F9 90"));
    // A service row has no triangular column.
    EXPECT_EQ(tekst(r, 0, "PE1A") + tekst(r, 0, "PE1B") + u' ' + tekst(r, 0, "PE1C"), QStringLiteral("AT5 31"));
    // findField is used because it answers with a null pointer for a column that does not exist.
    EXPECT_EQ(r.Deklaracja().findField(QStringLiteral("PE1D")), nullptr);

    ASSERT_TRUE(r.Save(f)) << f.texts().join(u'\n').toStdString();
    // The row's ID links the form to its continuation rows, which are counted by it just below.
    const int id = r.Deklaracja().fieldByName(QStringLiteral("ID")).asInt();
    EXPECT_GT(id, 0);
    EXPECT_EQ(tekst(r, 0, "WERSJA_SCHEMY"), QStringLiteral("2-0E"));
    EXPECT_GT(count(firma(), QStringLiteral("select count(*) from DeklaracjaVatUEv05Zalaczniki where ID_DEKLARACJI = ?"),
                    {id}),
              0);

    // Read again: the row with its page, and the e-declaration sets (the row, the page).
    TVatUERun again(30);
    // A second run object starts empty, so what it shows after Locate has come from the database
    // and not from the computation above.
    again.SetOkres(2024, 1);
    ASSERT_TRUE(again.Locate(f));
    ASSERT_EQ(again.LiczbaStron(), 1);
    EXPECT_EQ(tekst(again, 1, "PD1B"), QStringLiteral("F9"));
    const ZxPtr<IZxDaneEDeklaracji> dane = again.BuildDaneEDeklaracji();
    // The cast reaches the count of sets, which belongs to the concrete class. dane keeps the
    // ownership, so zapis must not be used after it.
    auto* zapis = dynamic_cast<TZoDaneEDeklaracji*>(dane.get());
    ASSERT_TRUE(zapis);
    EXPECT_EQ(zapis->ZestawCount(), 2);

    // A period filed in an older version is not found in this one.
    TVatUERun brak(30);
    brak.SetOkres(2024, 2);
    // Findings of its own, so the comparison sees the messages of this Locate alone.
    services::Findings nf;
    EXPECT_FALSE(brak.Locate(nf));
    EXPECT_EQ(nf.texts(), QStringList{QStringLiteral("Deklaracja jest wystawiona w starszej wersji niż obowiązująca. "
                                                     "Usuń ją i wystaw ponownie.")});
}

TEST_F(VatUETest, Version4TwelveRowsOnTheFormThirtyThreeOnEachContinuation)
{
    const QDate d(2019, 3, 10);
    // The numbers are padded to two digits, N01 to N45, so that text order agrees with numeric
    // order and the row positions can be foretold.
    for (int i = 1; i <= 45; ++i)
        wpis(rok(), i, 2, d, "DE", QStringLiteral("N%1").arg(i, 2, 10, QLatin1Char('0')), "X", 100 + i);
    TVatUERun r(13);
    r.SetOkres(2019, 3);
    services::Findings f;
    ASSERT_TRUE(r.Append(f));
    ASSERT_TRUE(r.ComputeFromBooks(f));
    EXPECT_EQ(tekst(r, 0, "PC12B"), QStringLiteral("N12"));
    // 12 rows on the form and 33 on one continuation make exactly 45, so a second page here would
    // mean an empty sheet was added.
    ASSERT_EQ(r.LiczbaStron(), 1);
    EXPECT_EQ(tekst(r, 1, "NAZWA_ZALACZNIKA"), QStringLiteral("Kontynuacja części C"));
    EXPECT_EQ(tekst(r, 1, "PC1B"), QStringLiteral("N13"));
    EXPECT_EQ(tekst(r, 1, "PC33B"), QStringLiteral("N45"));
    // The 46th opens a second continuation; the taxpayer line of version 4 carries the REGON.
    wpis(rok(), 46, 2, d, "DE", "N46", "X", 1);
    // Computing again on the same run replaces the earlier rows and pages: 46 rows need two
    // continuations, and the old page must not remain as a third.
    ASSERT_TRUE(r.ComputeFromBooks(f));
    ASSERT_EQ(r.LiczbaStron(), 2);
    EXPECT_EQ(tekst(r, 2, "PC1B"), QStringLiteral("N46"));
    EXPECT_EQ(tekst(r, 0, "P8"), ZoFirm->NazwaPelna + QStringLiteral(", ") + ZoFirm->REGON);
}

TEST_F(VatUETest, PartFTypedByHandOutlivesARecomputationAndItsBoxAsksForPages)
{
    TVatUERun r(30);
    r.SetOkres(2024, 3);
    services::Findings f;
    ASSERT_TRUE(r.Append(f));
    // The period has no register entries; the computation still succeeds, so part F can be filled
    // on an otherwise empty form.
    ASSERT_TRUE(r.ComputeFromBooks(f));
    r.Ustaw(0, QStringLiteral("PF1A"), QStringLiteral("DE"));
    r.Ustaw(0, QStringLiteral("PF1B"), QStringLiteral("DE123"));
    r.Ustaw(0, QStringLiteral("PFWIECEJ"), true);
    // Ticked: the question first, nothing added without an answer.
    services::Findings q;
    // CheckBoxClick acts on the value already stored in the box, so Ustaw has to come first. With
    // no answers given it records the question and changes nothing.
    r.CheckBoxClick(QStringLiteral("PFWIECEJ"), 0, q, {});
    ASSERT_EQ(q.size(), 1);
    EXPECT_EQ(q.front().text, QStringLiteral("Czy dodać kolejny załącznik \"Kontynuacja części F\"?"));
    EXPECT_EQ(r.LiczbaStron(), 0);
    services::Answers tak;
    tak.set(QStringLiteral("dodajF"), services::Answer::Yes);
    r.CheckBoxClick(QStringLiteral("PFWIECEJ"), 0, q, tak);
    ASSERT_EQ(r.LiczbaStron(), 1);
    // Text on the added page lets the recomputation below show that it keeps both the page and its
    // contents.
    r.Ustaw(1, QStringLiteral("PF1A"), QStringLiteral("FR"));

    ASSERT_TRUE(r.ComputeFromBooks(f));
    EXPECT_EQ(tekst(r, 0, "PF1B"), QStringLiteral("DE123"));
    ASSERT_EQ(r.LiczbaStron(), 1);
    EXPECT_EQ(tekst(r, 1, "PF1A"), QStringLiteral("FR"));

    // Unticked and answered No: the box stays ticked, the page stays.
    r.Ustaw(0, QStringLiteral("PFWIECEJ"), false);
    services::Answers nie;
    nie.set(QStringLiteral("usunF"), services::Answer::No);
    r.CheckBoxClick(QStringLiteral("PFWIECEJ"), 0, q, nie);
    // The refusal puts the tick back, so the box agrees with the page that is still there. This is
    // why the box has to be unticked once more before answering Yes.
    EXPECT_EQ(tekst(r, 0, "PFWIECEJ"), QStringLiteral("true"));
    EXPECT_EQ(r.LiczbaStron(), 1);
    r.Ustaw(0, QStringLiteral("PFWIECEJ"), false);
    services::Answers usun;
    usun.set(QStringLiteral("usunF"), services::Answer::Yes);
    r.CheckBoxClick(QStringLiteral("PFWIECEJ"), 0, q, usun);
    EXPECT_EQ(r.LiczbaStron(), 0);
    EXPECT_EQ(tekst(r, 0, "PFWIECEJ"), QStringLiteral("false"));

    // The taxpayer boxes exclude each other and carry the line.
    r.Ustaw(0, QStringLiteral("P7_2"), true);
    r.CheckBoxClick(QStringLiteral("P7_2"), 0, q, {});
    EXPECT_EQ(tekst(r, 0, "P7_1"), QStringLiteral("false"));
    // With P7_2 chosen, the taxpayer line is built again and begins with the surname.
    EXPECT_TRUE(tekst(r, 0, "P8").startsWith(ZoFirm->Nazwisko));
}

TEST_F(VatUETest, ACorrectionPairsTheFiledDeclarationWithTheBooksAndContinuesOnCopies)
{
    const QDate d(2019, 5, 6);
    wpis(rok(), 1, 2, d, "DE", "S1", "S", 1000);
    wpis(rok(), 2, 2, d, "DE", "S2", "S", 2000);
    wpis(rok(), 3, 2, d, "DE", "S3", "S", 3000);
    {
        // The filed declaration is computed and saved in a scope of its own, before the books
        // change, so the correction has the old amounts to compare with.
        TVatUERun ue(13);
        ue.SetOkres(2019, 5);
        services::Findings f;
        ASSERT_TRUE(ue.Append(f));
        ASSERT_TRUE(ue.ComputeFromBooks(f));
        ASSERT_TRUE(ue.Save(f));
    }
    // S1 grows, S3 goes, five contractors come: seven rows of part C.
    exec(rok(), QStringLiteral("update R00031QZ set KWOTANETTO = 1200 where IDVATREJ = 1"));
    // S2 stays as filed and so must not appear in the correction; S3 loses its amount rows and is
    // left with a before side alone.
    exec(rok(), QStringLiteral("delete from R00031QZ where IDVATREJ = 3"));
    for (int i = 4; i <= 8; ++i)
        wpis(rok(), i, 2, d, "FR", QStringLiteral("S%1").arg(i), "S", 100 * i);

    TVatUEKRun k(17);
    k.SetOkres(2019, 5);
    services::Findings f;
    ASSERT_TRUE(k.Append(f));
    ASSERT_TRUE(k.ComputeFromBooks(f)) << f.texts().join(u'\n').toStdString();
    EXPECT_EQ(tekst(k, 0, "TYP"), QStringLiteral("VAT-UEK"));
    // Columns without the final K hold the filed side, those with it the corrected side: S1 goes
    // from 1000 to 1200.
    EXPECT_EQ(tekst(k, 0, "PC1B") + u' ' + tekst(k, 0, "PC1C") + u' ' + tekst(k, 0, "PC1BK") + u' ' +
                  tekst(k, 0, "PC1CK"),
              QStringLiteral("S1 1000 S1 1200"));
    // The two spaces at the end are the empty after side: S3 was filed with 3000 and is gone from
    // the books.
    EXPECT_EQ(tekst(k, 0, "PC2B") + u' ' + tekst(k, 0, "PC2C") + u' ' + tekst(k, 0, "PC2BK") + u' ' +
                  tekst(k, 0, "PC2CK"),
              QStringLiteral("S3 3000  "));
    EXPECT_EQ(tekst(k, 0, "PC3B") + u'|' + tekst(k, 0, "PC3C") + u'|' + tekst(k, 0, "PC3BK"),
              QStringLiteral("||S4"));
    // Six rows a copy: the seventh is row 1 of the first further copy, which has the header.
    ASSERT_EQ(k.LiczbaStron(), 1);
    // The form holds S1, S3 and S4 to S7, six rows, which leaves S8 for the further copy.
    EXPECT_EQ(tekst(k, 1, "PC1BK"), QStringLiteral("S8"));
    EXPECT_EQ(tekst(k, 1, "P1"), tekst(k, 0, "P1"));
    EXPECT_EQ(tekst(k, 1, "P5"), QStringLiteral("2019"));
    ASSERT_TRUE(k.Save(f));
    // The rows are counted by distinct ID_ZALACZNIKA, which gives the number of copies and not of
    // stored rows.
    EXPECT_EQ(count(firma(), QStringLiteral("select count(distinct ID_ZALACZNIKA) from DeklaracjaVatUEKv04Zalaczniki")),
              1);
}

TEST_F(VatUETest, Version5CorrectionNormalisesItsMarksAndKeepsPartF)
{
    // No VAT-UE is filed for April 2024, so the entry becomes a correction row with an after side
    // alone.
    wpis(rok(), 1, 2, QDate(2024, 4, 2), "DE", "S1", "S", 1000);
    TVatUEKRun k(35);
    k.SetOkres(2024, 4);
    services::Findings f;
    ASSERT_TRUE(k.Append(f));
    // Typed before the computation, to show that recomputing from the books leaves part F as it
    // was.
    k.Ustaw(0, QStringLiteral("PF1A"), QStringLiteral("CZ"));
    ASSERT_TRUE(k.ComputeFromBooks(f));
    EXPECT_EQ(tekst(k, 0, "PF1A"), QStringLiteral("CZ"));
    EXPECT_EQ(tekst(k, 0, "PC1BK"), QStringLiteral("S1"));
    // Clears the triangular mark on a side that has data. NormalizeRows must set it to false
    // again, while marks on empty sides stay empty; the same holds for PF1 and PF2.
    k.Wyczysc(0, QStringLiteral("PC1DK"));
    k.NormalizeRows();
    EXPECT_EQ(tekst(k, 0, "PC1DK"), QStringLiteral("false")); // the after side has data
    EXPECT_EQ(tekst(k, 0, "PC1D"), QString()); // the before side is empty
    EXPECT_EQ(tekst(k, 0, "PF1D"), QStringLiteral("false"));
    EXPECT_EQ(tekst(k, 0, "PF2D"), QString());
    // The box adds a copy with the header, unticked it drops the copies after its page.
    k.Ustaw(0, QStringLiteral("PFWIECEJ"), true);
    // No answer is given here and the copy is still added, unlike in the VAT-UE run, where the
    // same click waits for a yes.
    k.CheckBoxClick(QStringLiteral("PFWIECEJ"), 0, f, {});
    ASSERT_EQ(k.LiczbaStron(), 1);
    EXPECT_EQ(tekst(k, 1, "P5"), QStringLiteral("2024"));
    k.Ustaw(0, QStringLiteral("PFWIECEJ"), false);
    k.CheckBoxClick(QStringLiteral("PFWIECEJ"), 0, f, {});
    EXPECT_EQ(k.LiczbaStron(), 0);
    ASSERT_TRUE(k.Save(f));
    EXPECT_EQ(tekst(k, 0, "WERSJA_SCHEMY"), QStringLiteral("2-1E"));
}

} // namespace
