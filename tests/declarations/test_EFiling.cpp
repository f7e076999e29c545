// The e-filing library: the NIP check, the JPK files written from a fixture
// month through the program's own provider (exact bytes kept as golden files,
// control sums against the VAT registers, hostile texts), the refusals before
// anything is written, the file registered in the store or nothing at all, the
// e-declaration files of the income-tax forms, and the library loaded as the
// program loads it.
#include "DemoSessionFixture.h"
#include "JpkFixture.h"
#include "app/GlobalRoutines.h"
#include "app/ZoFirm.h"
#include "declarations/DaneEDeklaracji.h"
#include "declarations/efiling/EDeklaracja.h"
#include "declarations/efiling/JpkRejestr.h"
#include "declarations/efiling/Nip.h"
#include "declarations/jpk/JpkFolder.h"
#include "declarations/vat7/JpkV7Deklaracja.h"
#include "declarations/windows/JpkExport.h"
#include "declarations/windows/ZoDeclarationSender.h"
#include "platform/db/Table.h"
#include "platform/xml/Document.h"
#include "support/Golden.h"

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The checks run on the digits left after the prefix and separators are taken out, so the number
// may be grouped in different ways. A wrong count of digits, letters and empty text give false
// rather than an error.
TEST(EFilingNip, CheckDigitSeparatorsAndPrefix)
{
    // The tenth digit is the weighted sum of the first nine modulo 11, with weights 6, 5, 7, 2, 3,
    // 4, 5, 6, 7. For 1234563218 the sum is 6+10+21+8+15+24+15+12+7 = 118, which leaves 8, the
    // last digit; ending in 7 it is refused. The nine-digit and eleven-digit entries fail on
    // length.
    const std::pair<const char*, bool> przypadki[] = {
        {"1234563218", true},  {"PL 123-456-32-18", true}, {"123-45-63-218", true}, {"1111111111", true},
        {"1234563217", false}, {"123456321", false},       {"12345632189", false},  {"abcdefghij", false},
        {"0200000000", false}, // the check sum leaves 10: no digit is right
        {"", false},
    };
    for (const auto& [nip, dobry] : przypadki)
        EXPECT_EQ(PoprawnyNip(QString::fromLatin1(nip)), dobry) << nip;
    // The same cleaning on its own: the country prefix, the space and the dashes go, and the
    // digits keep their order.
    EXPECT_EQ(NipCyfry(QStringLiteral("PL 123-456-32-18")), QStringLiteral("1234563218"));
}

TEST(EFilingStruktury, TheEditionFollowsThePeriod)
{
    // A period without a structure gives a null pointer, turned here into empty text so that it
    // can be compared like a system code.
    const auto kod = [](std::uint8_t k, QDate od) {
        const TJpkStruktura* s = WybierzStrukture(k, od);
        return s ? QString::fromLatin1(s->KodSystemowy) : QString();
    };
    // The dates stand on both sides of the limits: September 2020 has no JPK_V7, October 2020
    // opens edition 1, December 2021 still belongs to it and January 2022 opens edition 2. The
    // last edition has no end within the dates tried. Moving a limit by one month breaks one of
    // these lines.
    EXPECT_EQ(kod(KategoriaJPK::V7M, QDate(2020, 9, 1)), QString());
    EXPECT_EQ(kod(KategoriaJPK::V7M, QDate(2020, 10, 1)), QStringLiteral("JPK_V7M (1)"));
    EXPECT_EQ(kod(KategoriaJPK::V7K, QDate(2021, 12, 1)), QStringLiteral("JPK_V7K (1)"));
    EXPECT_EQ(kod(KategoriaJPK::V7M, QDate(2022, 1, 1)), QStringLiteral("JPK_V7M (2)"));
    EXPECT_EQ(kod(KategoriaJPK::V7K, QDate(2026, 3, 1)), QStringLiteral("JPK_V7K (2)"));
    EXPECT_EQ(kod(KategoriaJPK::KR, QDate(2024, 1, 1)), QStringLiteral("JPK_KR (1)"));
    EXPECT_EQ(kod(KategoriaJPK::VAT, QDate(2024, 1, 1)), QString());
    // An amount that rounds to zero must lose its minus sign, so -0.001 is written as 0.00 and not
    // as -0.00. The next line holds the rounding of half a grosz upwards.
    EXPECT_EQ(KwotaJpk(-0.001), QStringLiteral("0.00"));
    EXPECT_EQ(KwotaJpk(1234.565), QStringLiteral("1234.57"));
}

// Fixture for the file writer: a firm whose data pass the header checks, a month of register
// entries, and helpers that write a file to memory. The firm is the global ZoFirm, so a test that
// changes it must set it back before it expects a correct file.
class EFilingJpk : public JpkVat
{
protected:
    void SetUp() override
    {
        JpkVat::SetUp();
        ZoFirm->NIP = QStringLiteral("123-456-32-18");
        // Quotes and an ampersand in the firm's name take the XML escaping into the header as well
        // as the rows.
        ZoFirm->NazwaPelna = QStringLiteral("Firma \"Testowa\" & Syn Sp. z o.o.");
        ZoFirm->KOD_US = QStringLiteral("1471");
        SetFirmParam(QStringLiteral("WSP_SPRZEDAZY_JPK"), QStringLiteral("100"));
        // The old provider is destroyed before the new one is built. With a plain assignment the
        // new object would be constructed while the old one was still alive. It comes after the
        // firm's data, so it is made with these values in place.
        dane.reset();
        dane = ZxPtr<TZoJPKDane>(new TZoJPKDane);
    }

    // March 2024: sales at 23 %, 8 %, 5 % and exempt, a correction, a contractor
    // without NIP, an intra-Community supply, purchases, codes and procedures,
    // and names that are hostile to XML.
    void miesiac()
    {
        // Each brace holds a rate code, the net amount, the VAT and a flag. From the amounts, 109
        // is 23 % (230 of 1000), 110 is 8 % and 112 is 5 %. The two texts at the end are the codes
        // and the procedures of the entry.
        wpis(rokDb(), 1, "S", 1, QDate(2024, 3, 4), {{109, 1000, 230, false}, {110, 200, 16, false}},
             "GTU_01", "MPP");
        wpis(rokDb(), 2, "S", 1, QDate(2024, 3, 5), {{112, 100, 5, false}, {105, 40, 0, false}});
        wpis(rokDb(), 3, "S", 1, QDate(2024, 3, 6), {{109, -100, -23, false}}); // a correction
        wpis(rokDb(), 4, "S", 2, QDate(2024, 3, 7), {{104, 500, 0, false}}, "", "TT_D");
        wpis(rokDb(), 5, "Z", 1, QDate(2024, 3, 8), {{109, 300, 69, false}}, "", "IMP");
        wpis(rokDb(), 6, "Z", 2, QDate(2024, 3, 9), {{110, 50, 4, false}});
        // Entry 2 gets no NIP here, so the writer also meets a contractor without one.
        exec(rokDb(),
             QStringLiteral("UPDATE R00006QZ SET NIP = '5260001246', KODKRAJU = 'PL' WHERE ID IN (1, 5)"));
        exec(rokDb(), QStringLiteral("UPDATE R00006QZ SET NIP = 'DE123456789', KODKRAJU = 'DE', "
                                     "NAZWASKROCONA = 'Müller GmbH' WHERE ID = 4"));
        exec(rokDb(), QStringLiteral("UPDATE R00006QZ SET DATADOWODU = DATAKS"));
        // The sale date lies in February, before the document and outside the month of the file.
        // The entry must still be counted in March, as the four sales rows expected later show.
        exec(rokDb(), QStringLiteral("UPDATE R00030QZ SET DATA_SPRZEDAZY = '2024-02-28 00:00:00', "
                                     "TYP_DOWODU = 2 WHERE ID = 1"));
        exec(rokDb(), QStringLiteral("UPDATE R00030QZ SET DATA_OTRZYMANIA = '2024-03-10 00:00:00', "
                                     "TYP_DOWODU = 2 WHERE ID = 5"));
        // The ampersand, quotes and angle brackets can be escaped, but the control characters 1
        // and 7 are not allowed in XML 1.0 even as references, so they have to be dropped. The
        // text is bound as a parameter because it holds an apostrophe.
        exec(rokDb(), QStringLiteral("UPDATE R00006QZ SET NAZWASKROCONA = ? WHERE ID = 2"),
             {QStringLiteral("A&B \"Cudzysłów\" <x>\x01\x07 'apostrof'")});
    }
    // Parameters for one full calendar month, which pass the checks as they stand. A test changes
    // a single field of the returned copy to reach a refusal.
    TJpkParametry parametry(std::uint8_t k = KategoriaJPK::V7M)
    {
        TJpkParametry p;
        p.Kategoria = k;
        p.DataOd = QDate(2024, 3, 1);
        p.DataDo = QDate(2024, 3, 31);
        p.Email = QStringLiteral("biuro@example.com");
        p.Telefon = QStringLiteral("22 123 45 67");
        // The time of creation is fixed because it may not differ between runs: the golden files
        // are compared byte for byte.
        p.DataWytworzenia = QDateTime(QDate(2024, 4, 10), QTime(9, 30));
        return p;
    }
    // Writes into a buffer of its own, so nothing remains from an earlier call. The summary is
    // replaced as a whole, and an empty result means that not a byte was written.
    QByteArray zapisz(const TJpkParametry& p, TJpkPodsumowanie& w)
    {
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        w = ZapiszJpk(*dane, p, b);
        return b.data();
    }
    // Adds the VAT straight from the register tables, apart from the writer, for comparison with
    // its control sums. There is no limit on dates, so it suits a year database that holds just
    // the entries of the month in the file.
    double sumaVat(const char* typ)
    {
        db::Statement st(rokDb().connection(),
                         QStringLiteral("SELECT SUM(r.KWOTAVAT) FROM R00031QZ r JOIN R00030QZ w ON w.ID = "
                                        "r.IDVATREJ WHERE w.TYP = ?"));
        st.bind(1, QString::fromLatin1(typ));
        return st.step() ? st.value(0).toDouble() : 0.0;
    }
};

TEST_F(EFilingJpk, V7MAndV7KOfAFixtureMonthAreTheGoldenFilesAndTheirSumsTheRegisters)
{
    // The order matters: the registers are filled first, the declaration parts are computed from
    // them and saved, and the files are written last, since the provider can read a declaration
    // only once it is stored.
    miesiac();
    // The declaration parts of the month and of its quarter, computed from the same registers.
    for (const auto& [rodzaj, miesiacOkresu] : {std::pair{36, 3}, std::pair{37, 1}}) {
        vat7::TJpkV7Run run{std::uint8_t(rodzaj)};
        run.SetOkres(2024, miesiacOkresu, rodzaj == 37);
        services::Findings f;
        ASSERT_TRUE(run.Append(f));
        ASSERT_TRUE(run.ComputeFromBooks(f)) << f.texts().join(u' ').toStdString();
        // A free text of the declaration with XML characters, set after the computation and before
        // the save, so that it is stored with the row.
        run.Deklaracja().fieldByName(QStringLiteral("P61")).setAsString(QStringLiteral("VAT & <zwrot>"));
        ASSERT_TRUE(run.Save(f)) << f.texts().join(u' ').toStdString();
    }
    TJpkPodsumowanie w;
    const QByteArray m = zapisz(parametry(), w);
    ASSERT_TRUE(w.Bledy.isEmpty()) << w.Bledy.join(u'\n').toStdString();
    zotest::expectGolden(QStringLiteral("declarations/golden/jpk_v7m_2024_03.xml"), QString::fromUtf8(m));
    EXPECT_EQ(w.WierszeSprzedazy, 4);
    EXPECT_EQ(w.WierszeZakupu, 2);
    // By the entries the output tax is 230 + 16 + 5 - 23 = 228, the correction lowering it and the
    // foreign and exempt sales adding nothing. The input tax is 69 + 4 = 73.
    EXPECT_DOUBLE_EQ(w.PodatekNalezny, sumaVat("S"));
    EXPECT_DOUBLE_EQ(w.PodatekNaliczony, sumaVat("Z"));
    // Hostile texts are escaped or dropped, and the file parses.
    EXPECT_TRUE(m.contains("A&amp;B &quot;Cudzysłów&quot; &lt;x&gt; 'apostrof'"));
    EXPECT_NO_THROW(xml::Document::parse(m));

    // The same month written as the quarterly kind. The summary of the first file is overwritten,
    // so its errors are checked anew.
    const QByteArray k = zapisz(parametry(KategoriaJPK::V7K), w);
    ASSERT_TRUE(w.Bledy.isEmpty());
    zotest::expectGolden(QStringLiteral("declarations/golden/jpk_v7k_2024_03.xml"), QString::fromUtf8(k));
}

TEST_F(EFilingJpk, KROfAFixtureMonthIsTheGoldenFileAndItsControlsTheBooks)
{
    // The fixture's chart of accounts is emptied, so the file holds exactly the four accounts
    // inserted below and their count can be checked.
    exec(rokDb(), QStringLiteral("DELETE FROM R00013QZ"));
    const QString konto = QStringLiteral("INSERT INTO R00013QZ (ID, NUMER, NAZWA, RODZAJ, TYP, POZIOM, "
                                         "IDPARENT, WALUTA) VALUES (?, ?, ?, ?, 'S', ?, ?, 'PLN')");
    exec(rokDb(), konto,
         {1, QStringLiteral("201"), QStringLiteral("Rozrachunki z odbiorcami"), QStringLiteral("R"), 0, -1});
    // A sub-account: level 1, with the ID of account 201 as its parent. The accounts at level 0
    // have -1 there. Its name needs escaping.
    exec(rokDb(), konto,
         {2, QStringLiteral("201-1"), QStringLiteral("Odbiorca <A&B>"), QStringLiteral("R"), 1, 1});
    exec(rokDb(), konto, {3, QStringLiteral("700"), QStringLiteral("Sprzedaż"), QStringLiteral("W"), 0, -1});
    exec(rokDb(), konto,
         {4, QStringLiteral("221"), QStringLiteral("VAT należny"), QStringLiteral("R"), 0, -1});
    // Two documents without VAT rows, which become the two rows of the journal; the postings are
    // attached to them through IDDOK.
    wpis(rokDb(), 1, "S", 1, QDate(2024, 3, 5), {});
    wpis(rokDb(), 2, "S", 1, QDate(2024, 3, 9), {});
    exec(rokDb(), QStringLiteral("UPDATE R00006QZ SET DATADOWODU = DATAKS"));
    const QString zapis =
        QStringLiteral("INSERT INTO R00032QZ (ID, IDKS, IDDOK, KONTOWN, KONTOMA, KWOTA, OPIS) "
                       "VALUES (?, 0, ?, ?, ?, ?, ?)");
    // One posting carries a debit account, a credit account and one amount. Document 1 has 1000 +
    // 230 = 1230 and document 2 has 99.99.
    exec(rokDb(), zapis,
         {1, 1, QStringLiteral("201-1"), QStringLiteral("700"), 1000.0, QStringLiteral("netto")});
    exec(rokDb(), zapis,
         {2, 1, QStringLiteral("201-1"), QStringLiteral("221"), 230.0, QStringLiteral("VAT")});
    exec(rokDb(), zapis,
         {3, 2, QStringLiteral("201-1"), QStringLiteral("700"), 99.99, QStringLiteral("\"usługa\" & co")});
    TJpkParametry p = parametry(KategoriaJPK::KR);
    TJpkPodsumowanie w;
    const QByteArray kr = zapisz(p, w);
    ASSERT_TRUE(w.Bledy.isEmpty()) << w.Bledy.join(u'\n').toStdString();
    zotest::expectGolden(QStringLiteral("declarations/golden/jpk_kr_2024_03.xml"), QString::fromUtf8(kr));
    EXPECT_EQ(w.Konta, 4);
    EXPECT_EQ(w.WierszeDziennika, 2);
    EXPECT_EQ(w.WierszeZapisow, 3);
    // The journal, debit and credit totals must agree, because each posting has both accounts
    // filled: 1000 + 230 + 99.99 = 1329.99. A posting lost on one side would separate them.
    EXPECT_DOUBLE_EQ(w.SumaDziennika, 1329.99);
    EXPECT_DOUBLE_EQ(w.SumaWinien, 1329.99);
    EXPECT_DOUBLE_EQ(w.SumaMa, 1329.99);
    EXPECT_NO_THROW(xml::Document::parse(kr));
}

TEST_F(EFilingJpk, NothingIsWrittenWithoutWhatTheHeaderNeeds)
{
    // One refusal: the change to make to correct data, and a fragment of the message it must
    // bring. The change works on the parameters or on the global firm, hence a function and not a
    // value.
    struct Przypadek
    {
        const char* opis;
        std::function<void(TJpkParametry&)> zmiana;
        const char* blad;
    };
    // Each case spoils one thing. March 2023 is a full month with a valid structure, so it can
    // fail just on the financial year. March 2019 lies outside that year too, yet the message
    // about the missing structure has to be among those returned.
    const Przypadek przypadki[] = {
        {"no NIP", [](TJpkParametry&) { ZoFirm->NIP.clear(); }, "Firma nie ma numeru NIP."},
        {"bad NIP", [](TJpkParametry&) { ZoFirm->NIP = QStringLiteral("1234563217"); }, "jest niepoprawny"},
        {"no office", [](TJpkParametry&) { ZoFirm->KOD_US.clear(); }, "kodu urzędu"},
        {"no e-mail", [](TJpkParametry& p) { p.Email.clear(); }, "e-mail"},
        {"two months", [](TJpkParametry& p) { p.DataDo = QDate(2024, 4, 30); }, "jeden pełny miesiąc"},
        {"outside the year",
         [](TJpkParametry& p) {
             p.DataOd = QDate(2023, 3, 1);
             p.DataDo = QDate(2023, 3, 31);
         },
         "zalogowanego roku obrotowego"},
        {"before JPK_V7",
         [](TJpkParametry& p) {
             p.DataOd = QDate(2019, 3, 1);
             p.DataDo = QDate(2019, 3, 31);
         },
         "Brak struktury"},
    };
    for (const Przypadek& c : przypadki) {
        // The cases change the global firm, so its NIP and office code are restored first. Without
        // this the cleared NIP of the first case would remain in the cases after it.
        ZoFirm->NIP = QStringLiteral("1234563218");
        ZoFirm->KOD_US = QStringLiteral("1471");
        TJpkParametry p = parametry();
        c.zmiana(p);
        // The answer is queued before the provider is built, since the warning would otherwise
        // find none. It is queued for this case alone: a spare answer would be left for a later
        // dialog.
        if (ZoFirm->KOD_US.isEmpty()) dialogs.answer(mrOk); // the provider warns of the missing code
        // The provider is made again after the change, so it is not left with data of the firm
        // from the previous case.
        dane.reset();
        dane = ZxPtr<TZoJPKDane>(new TZoJPKDane);
        TJpkPodsumowanie w;
        // The output must be wholly empty, not cut off after a header: the checks come before the
        // first byte.
        EXPECT_TRUE(zapisz(p, w).isEmpty()) << c.opis;
        EXPECT_TRUE(w.Bledy.join(u' ').contains(QString::fromUtf8(c.blad)))
            << c.opis << ": " << w.Bledy.join(u' ').toStdString();
    }
}

TEST_F(EFilingJpk, AMadeFileIsRegisteredUnderTheStoresNameOrNothingIsLeft)
{
    miesiac();
    const TJpkUtworzony w = UtworzPlikJpk(*dane, parametry(), QStringLiteral("JPK_V7M marzec"));
    ASSERT_TRUE(w.Podsumowanie.Bledy.isEmpty()) << w.Podsumowanie.Bledy.join(u'\n').toStdString();
    ASSERT_GT(w.Id, 0);
    // The name in the store starts with the row's ID, so it can be formed only when the ID is
    // known. The two dates of the period and the kind's own ending follow it.
    EXPECT_EQ(w.NazwaPliku,
              QStringLiteral("%1_01-03-2024_31-03-2024_EwidencjaZakupuSprzedazyVAT7M.xml").arg(w.Id));
    const QString folder = FolderJPK();
    TJpkPodsumowanie s;
    // The stored file is compared with a second writing to memory. The bytes can agree because the
    // creation time is a parameter and not the clock.
    EXPECT_EQ(czytaj(folder + u'/' + w.NazwaPliku), zapisz(parametry(), s));
    EXPECT_EQ(rows(QStringLiteral("SELECT Kategoria, Wersja, Cel_zlozenia, Opis FROM plikiJPK")),
              QStringList{QStringLiteral("8|2|1|JPK_V7M marzec")});

    // A source that fails half-way: no row, and no new file in the folder.
    const int pliki = QDir(folder).entryList(QDir::Files).size();
    // With the VAT register table gone, the parameters and the firm still pass the header's
    // checks, and the failure comes while the data are read.
    exec(rokDb(), QStringLiteral("DROP TABLE R00030QZ"));
    const TJpkUtworzony z = UtworzPlikJpk(*dane, parametry(), QStringLiteral("zły"));
    // The failure is returned among the errors and not thrown, with 0 as the ID. The one row and
    // the file count are those left by the first, successful call, so the row and the file of the
    // failed one must both be gone.
    EXPECT_FALSE(z.Podsumowanie.Bledy.isEmpty());
    EXPECT_EQ(z.Id, 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM plikiJPK")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), pliki);
}

TEST_F(EFilingJpk, TheProgramsExportRunsTheLibrarysWindowAndRegistersTheFile)
{
    miesiac();
    // The fixture's provider is released before the export runs, which needs none from the test.
    dane.reset();
    // The folder of the built program is given so that the real library is loaded from it. The
    // setting outlives the window, so it is set back after the export to keep it from later tests.
    TZoDeclarationSender::SetLibraryFolder(QStringLiteral(ZO_PROGRAM_BIN_DIR));
    QStringList wynik;
    // The export window is modal and holds the test inside ShowJpkExport, so its handling is
    // registered beforehand. A failed assertion here leaves just this function; the result list
    // then stays empty and the size check after the export stops the test.
    dialogs.answerDialog([&wynik](QDialog& w) {
        ASSERT_EQ(w.objectName(), QStringLiteral("frmJpkEksport"));
        // Dates typed as the program shows them.
        auto* od = w.findChild<QLineEdit*>(QStringLiteral("deOd"));
        // The old date is selected first, so that the typed keys replace it. One date is typed as
        // bare digits and the other with dashes, and both must be understood.
        od->selectAll();
        QTest::keyClicks(od, QStringLiteral("01032024"));
        auto* doDnia = w.findChild<QLineEdit*>(QStringLiteral("deDo"));
        doDnia->selectAll();
        QTest::keyClicks(doDnia, QStringLiteral("31-03-2024"));
        w.findChild<QLineEdit*>(QStringLiteral("edEmail"))->setText(QStringLiteral("biuro@example.com"));
        w.findChild<QPushButton*>(QStringLiteral("btnUtworz"))->click();
        // The result is read right after the click, while the window still exists: the file is
        // made within the click itself.
        wynik << w.findChild<QPlainTextEdit*>(QStringLiteral("memWynik"))->toPlainText();
        w.findChild<QPushButton*>(QStringLiteral("btnWyslij"))->click();
        w.findChild<QPushButton*>(QStringLiteral("btnZamknij"))->click();
    });
    // Answers are used in the order they are queued: first the message about the created file,
    // then the one about sending.
    dialogs.answer(mrOk); // "Plik JPK został utworzony…"
    dialogs.answer(mrOk); // sending is the ministry's client's
    ShowJpkExport();
    TZoDeclarationSender::SetLibraryFolder(QString());
    ASSERT_EQ(wynik.size(), 1);
    EXPECT_TRUE(wynik[0].contains(QStringLiteral("Wiersze sprzedaży: 4"))) << wynik[0].toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM plikiJPK WHERE Kategoria = 8")),
              QStringList{QStringLiteral("1")});
    // The messages shown are gathered to prove that the send button explained how a file is sent,
    // not just that some dialog was answered.
    QStringList teksty;
    for (const auto& m : dialogs.messages())
        teksty << m.request.text;
    EXPECT_TRUE(teksty.join(u' ').contains(QStringLiteral("aplikacją Ministerstwa Finansów")));
}

// ---- e-declarations ---------------------------------------------------------------

QVector<TZestawEDeklaracji> cit2Zestawy(const QString& nip, double poz35)
{
    // Builds a field from its name, value and type number. In these sets 1 goes with texts, 3 with
    // whole numbers, 6 with amounts and 9 with dates.
    const auto pole = [](const char* n, QVariant v, std::uint8_t t) {
        return TPoleEDeklaracji{QString::fromLatin1(n), std::move(v), t};
    };
    // The declaration's own set comes first, with the year, month and version leading. The
    // position of the version matters: the test of an unknown edition changes it by its index, 2.
    TZestawEDeklaracji d{pole("ROK_ID", 2024, 3),
                         pole("MIESIAC_ID", 3, 3),
                         pole("WERSJA", 17, 3),
                         pole("POZ_1", nip, 1),
                         pole("POZ_4", QDate(2024, 1, 1), 9),
                         pole("POZ_5", QDate(2024, 3, 31), 9),
                         pole("POZ_6", QStringLiteral("Urząd Skarbowy & Co"), 1),
                         pole("POZ_7", QStringLiteral("1"), 1),
                         pole("POZ_19", 2500.0, 6),
                         pole("POZ_21", 1600.0, 6),
                         pole("POZ_35", poz35, 6),
                         pole("POZ_38", 171.0, 6)};
    // The attachment is a second set with its own version number. It repeats the NIP, so a wrong
    // one given to this function is wrong in both sets. Its 12.5 is accepted, unlike a fraction in
    // P_35 of the declaration.
    TZestawEDeklaracji o{pole("ROK_ID", 2024, 3), pole("MIESIAC_ID", 3, 3), pole("WERSJA", 3, 3),
                         pole("POZ_1", nip, 1), pole("POZ_7", 12.5, 6)};
    return {d, o};
}

TEST(EFilingEDeklaracja, CIT2AndPIT5FilesAndTheirChecks)
{
    const auto z = cit2Zestawy(QStringLiteral("1234563218"), 900.0);
    EXPECT_TRUE(SprawdzEDeklaracje(z).isEmpty());
    zotest::expectGolden(QStringLiteral("declarations/golden/edeklaracja_cit2_17.xml"),
                         QString::fromUtf8(EDeklaracjaXml(z)));

    // Each row spoils one value of the correct set: the check digit of the NIP, the grosze in
    // 900.5 where whole złoty are required, and the missing NIP. The messages name the boxes of
    // the form, so POZ_1 is reported as P_1.
    const std::tuple<QString, double, const char*> zle[] = {
        {QStringLiteral("1234563217"), 900.0, "NIP \"1234563217\" (pozycja P_1) jest niepoprawny"},
        {QStringLiteral("1234563218"), 900.5, "P_35 musi być podana w pełnych złotych"},
        {QString(), 900.0, "Pozycja P_1 deklaracji musi być wypełniona"},
    };
    for (const auto& [nip, poz35, blad] : zle)
        EXPECT_TRUE(SprawdzEDeklaracje(cit2Zestawy(nip, poz35)).join(u' ').contains(QString::fromUtf8(blad)))
            << blad;
    auto nieznana = z;
    // Index 2 is the version, changed from 17 to 16. The result must be this one message, so an
    // unknown edition is not checked box by box as well.
    nieznana[0][2].Wartosc = 16;
    EXPECT_EQ(SprawdzEDeklaracje(nieznana),
              QStringList{QStringLiteral("Biblioteka nie obsługuje tego rodzaju lub wersji deklaracji.")});

    const auto pole = [](const char* n, QVariant v, std::uint8_t t) {
        return TPoleEDeklaracji{QString::fromLatin1(n), std::move(v), t};
    };
    // This form names its keys without underscores, ROKID and MIESIACID, and adds the owner's ID,
    // so it must be recognised by other names than the CIT-2. It has no attachment, and the null
    // in POZ_149 must pass as an unfilled box and not as an error.
    const QVector<TZestawEDeklaracji> pit5{
        {pole("IDWLASCICIELA", 1, 3), pole("ROKID", 2024, 3), pole("MIESIACID", 1, 3), pole("WERSJA", 15, 3),
         pole("POZ_4", QStringLiteral("01 - 2024"), 1), pole("POZ_1", QStringLiteral("1111111111"), 1),
         pole("POZ_6", QStringLiteral("Kowalski"), 1), pole("POZ_7", QStringLiteral("Jan"), 1),
         pole("POZ_19", 2500.0, 6), pole("POZ_44", 900.0, 6), pole("POZ_108_1", QStringLiteral("X"), 1),
         pole("POZ_149", QVariant(), 6)}};
    EXPECT_TRUE(SprawdzEDeklaracje(pit5).isEmpty()) << SprawdzEDeklaracje(pit5).join(u' ').toStdString();
    zotest::expectGolden(QStringLiteral("declarations/golden/edeklaracja_pit5_15.xml"),
                         QString::fromUtf8(EDeklaracjaXml(pit5)));
}

// ---- the demo suite -----------------------------------------------------------------

class EFilingDemo : public zotest::DemoSessionTest
{
};

// The demo firm's month ends with a JPK_V7M file whose control sums are the demo's
// VAT registers: the firm has its NIP and tax office, the file is registered.
TEST_F(EFilingDemo, TheDemoMonthsJpkV7MCarriesTheRegistersSums)
{
    ZxPtr<TZoJPKDane> dane(new TZoJPKDane);
    db::Database& rok = *db::Database::find(QStringLiteral("dbFirmRok"));
    // The month of the demo with the most VAT entries.
    db::Statement m(rok.connection(), QStringLiteral("select substr(DATAVAT, 1, 7) from R00030QZ group by 1 "
                                                     "order by count(*) desc limit 1"));
    ASSERT_TRUE(m.step());
    // The query gives the year and month, such as 2024-03, and the added day makes it the first of
    // the month. An unreadable date in the register would be stopped by the validity check.
    const QDate od = QDate::fromString(m.text(0) + QStringLiteral("-01"), Qt::ISODate);
    ASSERT_TRUE(od.isValid());
    TJpkParametry p;
    p.Kategoria = KategoriaJPK::V7M;
    p.DataOd = od;
    // The last day is found by going one month forward and one day back, which also suits
    // February: from 2024-02-01 through 2024-03-01 to 2024-02-29.
    p.DataDo = od.addMonths(1).addDays(-1);
    p.Email = QStringLiteral("biuro@example.com");
    p.DataWytworzenia = QDateTime(p.DataDo.addDays(10), QTime(9, 0));
    dialogs.answer(mrOk); // the sales coefficient of the JPK settings is taken as 100 %
    const TJpkUtworzony w = UtworzPlikJpk(*dane, p, QStringLiteral("JPK_V7M demo"));
    ASSERT_TRUE(w.Podsumowanie.Bledy.isEmpty()) << w.Podsumowanie.Bledy.join(u'\n').toStdString();
    EXPECT_GT(w.Id, 0);
    // Sums one register within the month. The upper limit is the day after the end, taken
    // exclusively, so entries of the last day count even with a time in the stored date. An empty
    // register gives 0, while -1 would mark a query without a row.
    const auto suma = [&](const char* typ) {
        db::Statement st(
            rok.connection(),
            QStringLiteral("select coalesce(sum(P.KWOTAVAT), 0) from R00031QZ P join R00030QZ V on "
                           "V.ID = P.IDVATREJ where V.TYP = ? and V.DATAVAT >= ? and V.DATAVAT < ?"));
        st.bindAll(
            {QString::fromLatin1(typ), db::dateToStorage(p.DataOd), db::dateToStorage(p.DataDo.addDays(1))});
        return st.step() ? st.real(0) : -1.0;
    };
    // The sums are added as floating-point numbers in separate places, so they may differ by less
    // than half a grosz.
    EXPECT_NEAR(w.Podsumowanie.PodatekNalezny, suma("S"), 0.005);
    EXPECT_NEAR(w.Podsumowanie.PodatekNaliczony, suma("Z"), 0.005);
    // Two empty registers would also agree at zero; this makes sure that the file has rows.
    EXPECT_GT(w.Podsumowanie.WierszeSprzedazy + w.Podsumowanie.WierszeZakupu, 0);
}

} // namespace
