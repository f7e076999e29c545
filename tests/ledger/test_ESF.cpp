/*
 * Covers the export of the financial statements from its records up to the finished zip archive.
 * Source rows with database ids and parents become a tree keyed by position number, which the
 * statement objects walk and whose amounts they can change. The parameters are checked separately,
 * and their faults are gathered as lines of one message. The export itself asks a calculation
 * callback for the amounts, scales them and writes four text files in a fixed order; a plain
 * lambda stands in for the books until the last test, which computes them from real postings.
 */
#include "DocumentsFixture.h"
#include "StatementsFixture.h"
#include "ledger/ESFDane.h"
#include "ledger/ESFEksport.h"
#include "support/Golden.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <zip.h>

using zotest::DocumentsTest;

namespace {

// The texts are fixed-size fields with a length and one byte for each character. "Należności
// krótkoterminowe" therefore has length 26 although it holds Polish letters, and Get has to decode
// it back without loss.
TEST(ESFDane, ShortTextsKeepTheirCodePageAndCapacity)
{
    TZxESFPozycja p{};
    p.Nazwa.Set(QStringLiteral("Należności krótkoterminowe"));
    EXPECT_EQ(p.Nazwa.Dlugosc, 26);
    EXPECT_EQ(uint8_t(p.Nazwa.Znaki[4]), 0xBF); // "ż" in Windows-1250
    EXPECT_EQ(p.Nazwa.Get(), QStringLiteral("Należności krótkoterminowe"));
    TZxESFDaneFirmy f{};
    f.KodKraju.Set(QStringLiteral("PLN"));
    // The country code has room for two characters; a longer text is cut, not refused.
    EXPECT_EQ(f.KodKraju.Get(), QStringLiteral("PL"));
    p.Nazwa.Set(QString(300, QLatin1Char('x')));
    // A text of 300 characters is cut to the field's 255.
    EXPECT_EQ(p.Nazwa.Dlugosc, 255);
}

// A kind of export is supported only for matching pairs of balance sheet version and profit and
// loss variant: version 3 goes with variants 9 and 10, version 4 with 11. Crossed pairs such as 3
// with 11 support none of the kinds 0 to 4.
TEST(ESFDane, SupportedKindsAndKindCodes)
{
    const struct
    {
        int wersja, wariant;
        std::vector<int> kinds;
    } cases[] = {
        {3, 9, {0}}, {3, 10, {0}}, {3, 11, {}}, {4, 11, {3}}, {4, 9, {}}, {1, 1, {}},
    };
    for (const auto& c : cases) {
        std::vector<int> got;
        for (int k = 0; k <= 4; ++k)
            if (IsESFKindSupported(k, c.wersja, c.wariant)) got.push_back(k);
        EXPECT_EQ(got, c.kinds) << c.wersja << "/" << c.wariant;
        EXPECT_EQ(IsAnyESFKindSupported(c.wersja, c.wariant), !c.kinds.empty());
    }
    // The codes written for a layout differ from its own number and do not follow its order:
    // version 3 is 4 and version 4 is 1. An unknown layout gives 0.
    EXPECT_EQ(ESFRodzajTB(3), 4);
    EXPECT_EQ(ESFRodzajTB(4), 1);
    EXPECT_EQ(ESFRodzajTB(2), 0);
    EXPECT_EQ(ESFRodzajRZiS(9), 11);
    EXPECT_EQ(ESFRodzajRZiS(10), 10);
    EXPECT_EQ(ESFRodzajRZiS(11), 5);
    EXPECT_EQ(ESFRodzajRZiS(5), 0);
}

TEST(ESFDane, ListsTakeParentsAmountsAndSummingFromTheLayout)
{
    // Each source row holds its database id, position number, parent's id, name, previous amount
    // and current amount. The tree is keyed by the position number, so parent ids have to be
    // translated on the way.
    const std::vector<TESFPozycjaZrodlowa> src = {
        {10, 1, -1, QStringLiteral("A"), 1.005, 2.004},
        {11, 88, -2, QStringLiteral("Pasywa"), 0, 0},
        {12, 91, 11, QStringLiteral("Dziecko -2"), -1.005, 0},
        {13, 2, 10, QStringLiteral("Dziecko"), 0, 0},
    };
    auto d = BuildESFDrzewo(src, true, 3);
    ASSERT_EQ(d->size(), 4u);
    // Both root marks of the source, -1 and -2, become -1. The parent id 11 of position 91 becomes
    // 88, the number of that row.
    EXPECT_EQ(d->at(88).NumerRodzica, -1);
    EXPECT_EQ(d->at(91).NumerRodzica, 88);
    EXPECT_EQ(d->at(2).NumerRodzica, 1);
    // Amounts are rounded to the grosz with halves going away from zero, so 1.005 gives 1.01 and
    // -1.005 gives -1.01, while 2.004 falls to 2.00.
    EXPECT_EQ(d->at(1).KwotaPoprzednia, 1.01);
    EXPECT_EQ(d->at(1).KwotaBiezaca, 2.0);
    EXPECT_EQ(d->at(91).KwotaPoprzednia, -1.01);
    EXPECT_EQ(d->at(91).Sumowana, 0);
    EXPECT_EQ(d->at(88).Sumowana, 1);
    EXPECT_EQ(d->at(1).NumerWyswietlany, 1);
    EXPECT_FALSE(IsSumowanaRZiS(9, 45));
    EXPECT_FALSE(IsSumowanaRZiS(10, 39));
    EXPECT_TRUE(IsSumowanaRZiS(11, 2));
}

TEST(ESFDane, StatementWalksItsListAndTakesChangedAmounts)
{
    // The tree is shared, not copied, by the statement made from it. That is why the amount
    // changed through s can be read from d below.
    auto d = BuildESFDrzewo({{1, 5, -1, QStringLiteral("a"), 1, 2}, {2, 7, -1, QStringLiteral("b"), 3, 4}},
                            false, 9);
    TZxESFSprawozdanieRZiS s(11, d);
    EXPECT_EQ(s.Rodzaj(), 11);
    EXPECT_TRUE(s.NotEmpty());
    TZxESFPozycja p{};
    ASSERT_TRUE(s.Next(p));
    EXPECT_EQ(p.Numer, 5);
    ASSERT_TRUE(s.Next(p));
    EXPECT_EQ(p.Numer, 7);
    // At the end of the list Next returns false and leaves the record alone, so p still holds
    // position 7. Only Reset makes the walk start again.
    EXPECT_FALSE(s.Next(p));
    EXPECT_EQ(p.Numer, 7); // the caller's record unchanged
    s.Reset();
    ASSERT_TRUE(s.Next(p));
    EXPECT_EQ(p.Numer, 5);
    s.ZmienKwoty({7, 0, 30, 40});
    s.ZmienKwoty({99, 0, 1, 1}); // no such position: nothing
    EXPECT_EQ(d->at(7).KwotaBiezaca, 40);
    // A formula lists the positions to add and to subtract: position 51 is 48 less 49 and 50. A
    // position without a formula gets empty lists, not an error.
    const TZxESFFormula f = s.Formula(51);
    EXPECT_EQ(f.Dodawane, std::vector<int32_t>{48});
    EXPECT_EQ(f.Odejmowane, (std::vector<int32_t>{49, 50}));
    EXPECT_TRUE(s.Formula(50).Dodawane.empty());
    EXPECT_EQ(TZxESFStrukturaSprawozdaniaRZiS(11).Formula(19).Odejmowane, (std::vector<int32_t>{16, 18}));
}

TEST(ESFDane, BalanceSheetStructureByVersion)
{
    auto d = std::make_shared<TZxESFDrzewo>();
    // The first argument is the export's code of the balance sheet, not its version: 4 stands for
    // version 3 and 1 for version 4. Code 0 is an unsupported layout.
    TZxESFSprawozdanieTB v3(4, d), v4(1, d), other(0, d);
    EXPECT_EQ(v3.PierwszyNumerPasywow(), 88);
    EXPECT_EQ(v3.KorzenieAktywow(), (std::vector<int32_t>{1, 43, 86, 87}));
    EXPECT_EQ(v3.KorzeniePasywow(), (std::vector<int32_t>{88, 100}));
    EXPECT_EQ(v4.PierwszyNumerPasywow(), 13);
    EXPECT_EQ(v4.KorzenieAktywow(), (std::vector<int32_t>{1, 7, 12}));
    // Even for an unsupported layout the assets begin at 1. The roots and the start of the
    // liabilities depend on the version, and asking for them throws.
    EXPECT_EQ(other.PierwszyNumerAktywow(), 1);
    try {
        other.KorzenieAktywow();
        FAIL();
    } catch (const EZxESFError& e) {
        EXPECT_EQ(e.text(),
                  QStringLiteral("Nieobsługiwany rodzaj Tabeli Bilansu (wersja sprawozdania = -1)."));
    }
    EXPECT_THROW(other.PierwszyNumerPasywow(), EZxESFError);
    // An empty tree is allowed: NotEmpty is false and the first Next already reports the end.
    EXPECT_FALSE(v3.NotEmpty());
    TZxESFPozycja p{};
    EXPECT_FALSE(v3.Next(p));
}

TEST(ESFDane, TextFileLinesAndTheirIndex)
{
    TZxPlikTekstowy f;
    EXPECT_THROW(f.Line(0), EZxESFError);
    // Both kinds of line end are accepted, and the one closing the text starts no further line:
    // three lines here, and with the added one Count is 4.
    f.SetText(QStringLiteral("a\r\nb\nc\n"));
    f.Add(QString(300, QLatin1Char('y')));
    ASSERT_EQ(f.Count(), 4);
    EXPECT_EQ(f.Line(1), QStringLiteral("b"));
    // A line is cut to 255 characters when added. Indexes run from 0 to Count() - 1, and anything
    // outside throws, including 0 on an empty file.
    EXPECT_EQ(f.Line(3).size(), 255);
    EXPECT_THROW(f.Line(4), EZxESFError);
    EXPECT_THROW(f.Line(-1), EZxESFError);
}

TEST(ESFDane, ExportedDataNeedsBothStatements)
{
    auto d = std::make_shared<TZxESFDrzewo>();
    auto tb = std::make_shared<TZxESFSprawozdanieTB>(4, d);
    try {
        // The constructor refuses a missing profit and loss statement at once, even though the
        // balance sheet beside it is given.
        TZxESFDaneEksportowane e({}, nullptr, tb, {});
        FAIL();
    } catch (const EZxESFError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Nie przekazano do konstruktora interfejsu sprawozdania RZiS."));
    }
}

// ---- the parameters' check ----------------------------------------------------------

TEST(ESFWalidacja, DatesFileAndAssignments)
{
    zotest::TempDir dir;
    TZxESFParametry p;
    p.DataOd = QDate(2024, 1, 1);
    p.DataDo = QDate(2024, 12, 31);
    p.DataSporzadzenia = QDate(2025, 3, 1);
    const QDate y0(2024, 1, 1), y1(2024, 12, 31);
    const struct
    {
        QString plik;
        const char* line; // nullptr: accepted
    } files[] = {
        {dir.path() + QStringLiteral("/spr.Zip"), nullptr},
        {dir.path() + QStringLiteral("/spr.ZIP"), nullptr},
        {dir.path() + QStringLiteral("/spr.txt"),
         "   - podano niepoprawne rozszerzenie pliku docelowego (oczekiwane .zip)"},
        {dir.path() + QStringLiteral("/spr"),
         "   - nie podano rozszerzenia pliku docelowego (oczekiwane .zip)"},
        {dir.path() + QStringLiteral("/brak/spr.zip"),
         "   - podano niepoprawną lokalizację pliku docelowego"},
    };
    // The extension is compared without regard to case. Each wrong path gives exactly one line and
    // names field 3, the target file, as the first one to correct.
    for (const auto& f : files) {
        p.Plik = f.plik;
        const TESFWalidacja w = ValidateESFParametry(p, y0, y1, true, true);
        if (!f.line) {
            EXPECT_TRUE(w.Ok()) << f.plik.toStdString();
        } else {
            EXPECT_EQ(w.Linie, QStringList{QString::fromUtf8(f.line)}) << f.plik.toStdString();
            EXPECT_EQ(w.PierwszePole, 3);
        }
    }
    p.Plik = dir.path() + QStringLiteral("/a.zip");
    TZxESFParametry q = p;
    // Three faults at once must all be reported, in the order of the fields, while PierwszePole
    // names only the first. The end date of 2023 also lies outside the year, but it gets just the
    // line about preceding the start.
    q.DataDo = QDate(2023, 12, 1);
    q.DataSporzadzenia = QDate();
    TESFWalidacja w = ValidateESFParametry(q, y0, y1, false, true);
    EXPECT_EQ(
        w.Linie,
        (QStringList{QStringLiteral("   - data końcowa sprawozdania jest wcześniejsza niż data początkowa"),
                     QStringLiteral("   - nie podano daty sporządzenia sprawozdania"),
                     QStringLiteral("   - nie dokonano przypisań kont do Tabeli Bilansu")}));
    EXPECT_EQ(w.PierwszePole, 1);
    EXPECT_TRUE(w.Komunikat().startsWith(
        QStringLiteral("Eksport sprawozdania finansowego nie może zostać wykonany:\r\n\r\n   - ")));
    q = p;
    // This end date is later than the start and passes that test, but it lies a month past the end
    // of the year.
    q.DataDo = QDate(2025, 1, 31);
    w = ValidateESFParametry(q, y0, y1, true, false);
    EXPECT_EQ(
        w.Linie,
        (QStringList{QStringLiteral("   - data końca zakresu nie pochodzi z zalogowanego roku obrotowego"),
                     QStringLiteral("   - nie dokonano przypisań kont do Rachunku Zysków i Strat")}));
    // The text stays empty when a stored statement exists and its dates equal those wanted. A
    // differing end date and a missing stored statement each have their own text.
    EXPECT_TRUE(ESFNiezgodnoscZapamietanego(true, y0, y1, y0, y1).isEmpty());
    EXPECT_TRUE(ESFNiezgodnoscZapamietanego(true, y0, y1, y0, QDate(2024, 6, 30))
                    .contains(QStringLiteral("nie pokrywają")));
    EXPECT_TRUE(
        ESFNiezgodnoscZapamietanego(false, y0, y1, y0, y1).contains(QStringLiteral("nie znaleziono")));
}

// ---- the package ------------------------------------------------------------------------

QMap<QString, QString> readZip(const QString& path, QStringList& order)
{
    // The map sorts its keys, so the order of the entries inside the archive is returned
    // separately through order. An archive that cannot be opened leaves both empty, and the
    // comparisons of the calling test then fail.
    QMap<QString, QString> out;
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z) return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        // The buffer is sized by the entry's uncompressed length, so one read is enough to take
        // the whole file.
        QByteArray data(qsizetype(st.size), '\0');
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        order << QString::fromUtf8(st.name);
        out.insert(QString::fromUtf8(st.name), QString::fromUtf8(data));
    }
    zip_close(z);
    return out;
}

TEST(ESFEksport, WritesTheFourFilesInOrderAndScalesToThousands)
{
    zotest::TempDir dir;
    TZxDaneSprawozdan::Parametry seen;
    // The callback replaces the calculation from the books. It keeps the parameters it was given
    // in seen, which shows later that the dates and the posted-only choice set on esf reach the
    // calculation.
    auto dane = std::make_shared<TZxDaneSprawozdan>(3, 9, [&seen](const TZxDaneSprawozdan::Parametry& p) {
        seen = p;
        TZxDaneSprawozdan::Wyliczone w;
        // Rows give the previous amount before the current one, while the CSV files print the
        // current one first. The semicolon in the second name forces quoting there.
        w.TB = {{1, 1, -1, QStringLiteral("AKTYWA"), 1234567.891, 2500},
                {2, 88, -2, QStringLiteral("PASYWA; razem"), 0, 2500}};
        w.RZiS = {{5, 1, -1, QStringLiteral("Przychody"), 0, 10000}};
        return w;
    });
    TZxESF esf(dane, dane);
    // With units set to 1 the amounts are divided by 1000 and rounded to two places: 1234567.891
    // becomes 1234.57 and 2500 becomes 2.50.
    esf.Parametry.Jednostki = 1;
    esf.Parametry.DataOd = QDate(2024, 1, 1);
    esf.Parametry.DataDo = QDate(2024, 12, 31);
    esf.Parametry.DataSporzadzenia = QDate(2025, 3, 31);
    esf.Parametry.TylkoZaksiegowane = true;
    esf.Parametry.Plik = dir.path() + QStringLiteral("/e.zip");
    esf.Firma.Nazwa.Set(QStringLiteral("Żuraw Sp. z o.o."));
    const TESFWynik w = esf.Eksportuj();
    ASSERT_TRUE(w.Ok) << w.Blad.toStdString();
    EXPECT_EQ(w.Plik, esf.Parametry.Plik);
    EXPECT_TRUE(seen.TylkoZaksiegowane);
    EXPECT_EQ(seen.DataDo, QDate(2024, 12, 31));
    QStringList order;
    const auto files = readZip(w.Plik, order);
    EXPECT_EQ(order, (QStringList{QStringLiteral("INFO.TXT"), QStringLiteral("FIRMA.TXT"),
                                  QStringLiteral("TB.CSV"), QStringLiteral("RZiS.CSV")}));
    EXPECT_TRUE(files[QStringLiteral("INFO.TXT")].contains(QStringLiteral("DataOd=2024-01-01\r\n")));
    EXPECT_TRUE(files[QStringLiteral("INFO.TXT")].contains(QStringLiteral("RodzajTB=4\r\n")));
    EXPECT_TRUE(files[QStringLiteral("FIRMA.TXT")].startsWith(QStringLiteral("Nazwa=Żuraw Sp. z o.o.\r\n")));
    EXPECT_EQ(files[QStringLiteral("TB.CSV")],
              QStringLiteral("Numer;NumerRodzica;Nazwa;KwotaBiezaca;KwotaPoprzednia;Sumowana\r\n"
                             "1;-1;AKTYWA;2.50;1234.57;1\r\n"
                             "88;-1;\"PASYWA; razem\";2.50;0.00;1\r\n"));
    EXPECT_EQ(files[QStringLiteral("RZiS.CSV")],
              QStringLiteral("Numer;NumerRodzica;Nazwa;KwotaBiezaca;KwotaPoprzednia;Sumowana\r\n1;-1;"
                             "Przychody;10.00;0.00;1\r\n"));
    // No temporary file may be left beside the finished archive.
    EXPECT_FALSE(QFile::exists(w.Plik + QStringLiteral(".tmp")));
}

TEST(ESFEksport, AFailedArchiveWriteLeavesNoFile)
{
    // The export has no calculation here at all. The target folder does not exist, and the failure
    // must come back as a result with a message, not as an exception.
    auto dane = std::make_shared<TZxDaneSprawozdan>(3, 9, nullptr);
    TZxESF esf(dane, dane);
    esf.Parametry.Plik = QStringLiteral("/nonexistent-folder/e.zip");
    const TESFWynik w = esf.Eksportuj();
    EXPECT_FALSE(w.Ok);
    EXPECT_FALSE(w.Blad.isEmpty());
    EXPECT_FALSE(QFile::exists(esf.Parametry.Plik));
}

// ---- assignments in the books --------------------------------------------------------------

class ESFTables : public DocumentsTest
{
};

TEST_F(ESFTables, AssignmentsCountOnlyForTheVersionAndVariantInUse)
{
    db::Database& r = rok();
    // The second argument picks the statement: 1 the balance sheet, 2 the profit and loss account.
    // Any table without rows answers false, and another number such as 3 throws.
    EXPECT_FALSE(HasStatementAssignments(r, 1, 3, 9));
    exec(r,
         QStringLiteral("insert into R00003QZ (ID, IDPARENT, NAZWA, WERSJA, LP) values (1, -1, 'A', 4, 1)"));
    exec(r, QStringLiteral(
                "insert into R00002QZ (ID, IDBILANS, IDKONTO, TYP, NUMER) values (1, 1, 1, 'S', '010')"));
    exec(r,
         QStringLiteral("insert into R00022QZ (ID, IDPARENT, NAZWA, TYP, POZ) values (1, -1, 'P', '9', 1)"));
    exec(r,
         QStringLiteral("insert into R00023QZ (ID, IDRW, IDKONTO, TYP, KONTO) values (1, 1, 1, 'S', '700')"));
    // The one balance sheet assignment hangs on a position of version 4, so it counts for 4 and
    // not for 3. The profit and loss side works the same way with variants 9 and 10.
    EXPECT_FALSE(HasStatementAssignments(r, 1, 3, 9));
    EXPECT_TRUE(HasStatementAssignments(r, 1, 4, 9));
    EXPECT_TRUE(HasStatementAssignments(r, 2, 3, 9));
    EXPECT_FALSE(HasStatementAssignments(r, 2, 3, 10));
    EXPECT_THROW(HasStatementAssignments(r, 3, 3, 9), EZxESFError);
}

// ---- the export of a small book -------------------------------------------------------------

class ESFKsiegi : public zotest::StatementsTest
{
};

// The four files of the package, as the books of a small year give them.
TEST_F(ESFKsiegi, ExportOfASmallBook)
{
    smallBook();
    // A posting with grosze is added to the small book so that the unscaled export, units 0, has
    // an amount that is not round.
    post(d(2024, 11, 5), QStringLiteral("100"), QStringLiteral("700"), 1234.56);
    // Here the calculation comes from the ledger itself, for the same version and variant as the
    // data object; the two pairs must agree.
    auto dane = std::make_shared<TZxDaneSprawozdan>(3, 9, ESFObliczenieKsiag(3, 9));
    zotest::TempDir dir;
    TZxESF esf(dane, dane);
    esf.Parametry.Jednostki = 0;
    esf.Parametry.DataOd = d(2024, 1, 1);
    esf.Parametry.DataDo = d(2024, 12, 31);
    esf.Parametry.DataSporzadzenia = d(2025, 3, 31);
    esf.Parametry.Plik = dir.path() + QStringLiteral("/sprawozdanie.zip");
    esf.Firma.Nazwa.Set(QStringLiteral("Żuraw Sp. z o.o."));
    esf.Firma.NIP.Set(QStringLiteral("5250001009"));
    const TESFWynik w = esf.Eksportuj();
    ASSERT_TRUE(w.Ok) << w.Blad.toStdString();
    QStringList order;
    const auto files = readZip(w.Plik, order);
    // The files are joined in archive order, each under a line with its name, so the golden text
    // fixes both their contents and their order.
    QString out;
    for (const QString& name : order)
        out += QStringLiteral("==== ") + name + u'\n' + files[name];
    zotest::expectGolden(QStringLiteral("ledger/golden/sprawozdanie_finansowe.txt"), out);
}

} // namespace
