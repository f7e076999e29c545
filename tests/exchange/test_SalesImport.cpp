// The import of posted sales documents: a hand-written file read through the
// accounted document into the books, the modes for a document the books hold,
// the lookups of rates, accounts and contacts, and the document step's refusals.
#include "DokumentFixture.h"
#include "app/GlobalRoutines.h"
#include "exchange/SprzedazJXXml.h"
#include "exchange/windows/frmImportJXXml.h"
#include "patterns/uZxAccountedDoc.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "support/TempDir.h"
#include "support/books/Books.h"
#include "support/gui/DialogHandler.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace zotest;

namespace {

// Imports posted sales documents from XML into a test year and checks the books and the report
// lines afterwards. Input is either the ready data file or text put together by posting, document
// and fileText, which runText saves to a file. Both go through run, which loads the file into an
// accounted document, marks documents in it, hands it to TDM_Import_JX_XML and returns the report.
// The fixture keeps the last document and importer, so a test can look into them after a pass.
// Later tests call the rate and type mappings directly, then the dialog and the whole RunImportJX
// loop.
QString dataFile(const char* name)
{
    return QStringLiteral(ZO_EXCHANGE_TEST_DATA "/") + QString::fromLatin1(name);
}

// A file of documents given as their inner XML, with the contacts section.
QString fileText(const QStringList& documents, const QString& contacts = {})
{
    // The version is the one RunImportJX accepts without a question; the test of the older version
    // changes this same attribute in a copy of the data file.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZOMU><EKSPORT WERSJA=\"14.0\"><KONTAKTY>") +
           contacts + QStringLiteral("</KONTAKTY><DOKUMENTY>") + documents.join(QString()) +
           QStringLiteral("</DOKUMENTY></EKSPORT></ZOMU>\n");
}

// One document of symbol SP booked on 2024-03-20, numbered nk, with its inner XML
// (its postings gathered into their container).
QString document(int nk, const QString& given, const QString& extra = {})
{
    // The space after DEKRET keeps the pattern from matching the DEKRETY container, and it takes
    // only self-closed elements.
    static const QRegularExpression dekret(QStringLiteral("<DEKRET [^>]*/>"));
    QString inner = given;
    QString postings;
    for (const QRegularExpressionMatch& m : dekret.globalMatch(given))
        postings += m.captured(0);
    inner.remove(dekret);
    // Postings may stand anywhere in the given text: posting A, a ROZRACHUNKI section and posting
    // B become one DEKRETY with A and B, followed by the section. The container is written even
    // when there are no postings. Text that already has its own DEKRETY must not come through
    // here, as it would end up with a second one.
    inner.prepend(QStringLiteral("<DEKRETY>") + postings + QStringLiteral("</DEKRETY>"));
    // The number fills both places of %1, giving "D 1" for document 1. The inner XML is joined on
    // after the arg calls, so a percent sign in it is left alone.
    return QStringLiteral("<DOKUMENT NUMER_KOLEJNY=\"%1\" TYP_DOK=\"1\" NAZWA_DOK=\"Faktura sprzedaży\" "
                          "SYMBOL_DZIENNIKA=\"SP\" DATA_KS=\"2024-03-20\" NUMER_DOK=\"D %1\" "
                          "DATA_DOK=\"2024-03-20\" %2>")
               .arg(nk)
               .arg(extra) +
           inner + QStringLiteral("</DOKUMENT>");
}

// Either account may be empty, which makes a one-sided posting. The last argument adds attributes
// such as STRONA_ROZR and ID_ROZR, which tie the posting to a settlement item of the same
// document.
QString posting(const QString& wn, const QString& ma, const QString& kwota, const QString& more = {})
{
    return QStringLiteral("<DEKRET KONTO_WN=\"%1\" KONTO_MA=\"%2\" KWOTA_PLN=\"%3\" KWOTA_WAL=\"0\" KOD_WAL=\"PLN\" %4/>")
        .arg(wn, ma, kwota, more);
}

class SalesImportTest : public DokumentTest
{
protected:
    // Lays down the accounts that the refusals and lookups depend on: 201 with a child 201-1, 202
    // and 203 in different currencies, 750 with two balances, and 221 named as the VAT account in
    // the parameters. The base SetUp must run first, because rok() is used from the next line on.
    void SetUp() override
    {
        DokumentTest::SetUp();
        addKonto(QStringLiteral("130"));
        addKonto(QStringLiteral("201"), QStringLiteral("R"));
        alfa = addKontrahent(1, QStringLiteral("ALFA"), QStringLiteral("5260001111"));
        const int konto = addKonto(QStringLiteral("201-1"), QStringLiteral("R"));
        // Links account 201-1 to the contractor: IDKART is 1 and IDKARTPOZ the contractor's ID.
        // The import writes the same pair when it opens an account for a new contractor, as the
        // check of 201-7 shows.
        exec(rok(), QStringLiteral("update R00013QZ set IDKART = 1, IDKARTPOZ = ? where ID = ?"), {alfa, konto});
        addKonto(QStringLiteral("202"), QStringLiteral("R"), QStringLiteral("J"), QStringLiteral("EUR"));
        addKonto(QStringLiteral("203"), QStringLiteral("R"), QStringLiteral("J"), QStringLiteral("USD"));
        addKonto(QStringLiteral("221"));
        addKonto(QStringLiteral("700"), QStringLiteral("B"), QStringLiteral("J"), QStringLiteral("PLN"),
                 QStringLiteral("T"));
        addKonto(QStringLiteral("750"), QStringLiteral("B"), QStringLiteral("D"));
        // With this mask the first document of the journal is numbered 001/2024, the number that
        // later checks look for.
        addSymbol(QStringLiteral("SP"), QStringLiteral("###/$$$$"), QStringLiteral("A"), QStringLiteral("R"), 1);
        exec(rok(), QStringLiteral("insert into R00019QZ (ID, NAZWA, TYP) values (?, 'Sprzedaż krajowa', 'S')"),
             {int(NextStoredNumber(rok(), 19))});
        setParam(QStringLiteral("VATNALEZ"), QStringLiteral("221"));
        setParam(QStringLiteral("VATNALEZNAST"), QStringLiteral("221"));
    }

    // Adds a contractor marked as a customer and returns its ID. An empty NIP is stored as null,
    // so it is not a value that another blank NIP could equal.
    int addKontrahent(int numer, const QString& nazwa, const QString& nip)
    {
        const int id = int(NextStoredNumber(rok(), 17));
        exec(rok(),
             QStringLiteral("insert into R00015QZ (ID, NUMER, NAZWASKROCONA, NIP, CZYODBIORCA) values (?, ?, ?, "
                            "nullif(?, ''), 'T')"),
             {id, numer, nazwa, nip});
        return id;
    }

    // Loads the file, marks the documents (all when none given) and runs one pass.
    QStringList run(const QString& file, TJXTryb tryb = TJXTryb::Dodaj, QList<int> marked = {},
                    bool rozlicz = false)
    {
        // The document is kept in a member because the importer is given only a raw pointer to it.
        // A load result of 0 means success.
        doc = Supports<IZxAccountedDoc>(NewAccountedDoc());
        EXPECT_EQ(doc->LoadFromFile(file, false), 0);
        db::Dataset& docs = *doc->GetDocuments();
        for (docs.first(); !docs.eof(); docs.next()) {
            // Documents are marked by their NUMER_KOLEJNY from the file, not by their position in
            // the dataset.
            const int nk = docs.fieldByName(QStringLiteral("NUMER_KOLEJNY")).asInt();
            if (marked.isEmpty() || marked.contains(nk)) doc->AddSelected(nk);
        }
        dm = std::make_unique<TDM_Import_JX_XML>(rok());
        dm->SetDocument(doc.get());
        // The mode and the settling switch have to be set before Import, which takes no arguments.
        dm->Tryb = tryb;
        dm->Rozlicz = rozlicz;
        dm->Import();
        QStringList lines;
        for (const AccountReportLine& l : dm->Raport)
            lines << l.text;
        return lines;
    }
    QStringList runText(const QString& text, TJXTryb tryb = TJXTryb::Dodaj, bool rozlicz = false)
    {
        // Each call writes a new file, plik1.xml, plik2.xml and so on, so a test can import
        // several texts. The file is closed before run so that all the text is on disk when it is
        // loaded, and it is saved as UTF-8 to agree with the XML header.
        const QString file = tmp.path() + QStringLiteral("/plik%1.xml").arg(++files);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        f.close();
        return run(file, tryb, {}, rozlicz);
    }

    qint64 documents() { return count(rok(), QStringLiteral("select count(*) from R00006QZ")); }

    // Makes a user with the given rights in firm 1 and loads it as the current one. The rights are
    // granted before LoadRights reads them; the other way round the user would be loaded without
    // them.
    void loginAs(const QString& login, const QString& rights)
    {
        const int id = addUser(login, login, QStringLiteral("tajne1"));
        suite->grantUser(login, mQZ, 1, rights);
        ASSERT_EQ(user->LoadUser(id), 1);
        ASSERT_EQ(user->LoadRights(mQZ, suite->firmId(1)), 1);
    }

    int alfa = 0;
    int files = 0;
    TempDir tmp;
    ZxPtr<IZxAccountedDoc> doc;
    // Declared after doc, so it is destroyed before the document it points to.
    std::unique_ptr<TDM_Import_JX_XML> dm;
};

TEST_F(SalesImportTest, TheHandWrittenFileEntersItsDocumentsWithWhatTheyNeed)
{
    const QStringList lines = run(dataFile("sprzedaz-jx.xml"));

    // Two documents in, the third refused for its account.
    EXPECT_EQ(documents(), 2);
    // An analytic account is opened only under an existing parent. 201-7 can be made because 201
    // is there, while 999-1 has no 999, so its whole document is refused.
    EXPECT_TRUE(lines.contains(QStringLiteral("- dokument \"SP RK 3/2024 z dnia 15-03-2024\" - brak konta "
                                              "nadrzędnego dla konta \"999-1\" (nie można założyć konta).")))
        << lines.join(u'\n').toStdString();
    // The closing line of success appears only when no marked document was refused, so one refusal
    // out of three must suppress it.
    EXPECT_FALSE(lines.contains(QStringLiteral("Wszystkie zaznaczone dokumenty zaimportowano bez błędów.")));

    // The invoice: header, contractor snapshot, number of its journal, kind mapped.
    const int id1 = value(rok(), QStringLiteral("select ID from R00006QZ where NUMERDOW = 'FV 1/03/2024'")).toInt();
    // Several columns are joined into one string to be compared at once. The 4 is the document
    // kind that MapTypDok gives for file type 1.
    EXPECT_EQ(value(rok(), QStringLiteral("select NUMER || '|' || TYP_DOK || '|' || DOM || '|' || NAZWASKROCONA || '|' "
                                          "|| substr(DATADOWODU, 1, 10) from R00006QZ where ID = ?"),
                    {id1})
                  .toString(),
              QStringLiteral("001/2024|4|1 2|ALFA|2024-03-09"));
    // Its settlement item on the contractor's account, fed by both postings.
    const int item = value(rok(), QStringLiteral("select ID from R00020QZ where NUMERDOW = 'FV 1/03/2024'")).toInt();
    // The side W, the account, the amount and what is still to be settled. KWOTAROZL equals the
    // full 123.0 because nothing has been paid; the payment test below brings it down to 0.
    EXPECT_EQ(value(rok(), QStringLiteral("select STRONA || KONTO || '|' || KWOTA || '|' || KWOTAROZL from R00020QZ "
                                          "where ID = ?"),
                    {item})
                  .toString(),
              QStringLiteral("W201-1|123.0|123.0"));
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00032QZ where IDDOK = ? and IDROZR = ?"), {id1, item}),
              2);
    // Its VAT entry: the register, the rate kind 12 mapped to 23 %, the GTU marks.
    EXPECT_EQ(value(rok(), QStringLiteral("select r.NAZWA || '|' || v.RODZAJ || '|' || v.LISTA_GTU || '|' || p.IDSTAWKI "
                                          "from R00030QZ v join R00019QZ r on r.ID = v.IDRODZ join R00031QZ p on "
                                          "p.IDVATREJ = v.ID where v.IDDOK = ?"),
                    {id1})
                  .toString(),
              QStringLiteral("Sprzedaż krajowa|1|GTU_01,GTU_06|109"));

    // The new contractor, numbered by the segment of its new analytic account.
    EXPECT_EQ(value(rok(), QStringLiteral("select NUMER || '|' || DOM || '|' || CZYDOSTAWCA || CZYODBIORCA || CZYINNY "
                                          "from R00015QZ where NIP = '7770002222'"))
                  .toString(),
              QStringLiteral("7|5 m.12|TTN"));
    EXPECT_EQ(value(rok(), QStringLiteral("select a.NAZWA || '|' || a.IDKART from R00013QZ a join R00015QZ k on k.ID = "
                                          "a.IDKARTPOZ where a.NUMER = '201-7'"))
                  .toString(),
              QStringLiteral("BETA|1"));
    // The export register and the employee were added; 0 % std. is rate 104.
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00019QZ where NAZWA = 'Sprzedaż eksport' and TYP = "
                                          "'S'")),
              1);
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00031QZ where IDSTAWKI = 104")), 1);
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00018QZ where NAZWISKO = 'Jan Kowalski'")), 1);
    for (const char* line : {"- dodano rejestr S \"Sprzedaż eksport\".", "- dodano konto: 201-7 powiązane z "
                                                                          "kontrahentem: BETA",
                             "- Dopisano kontakt: BETA", "- Dopisano kontakt: Jan Kowalski"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line;
    // An empty list means the check of the books found no inconsistency after the import.
    EXPECT_EQ(bookProblems(rok()), QStringList());
}

TEST_F(SalesImportTest, ADocumentTheBooksHoldIsSkippedReplacedOrAddedByTheMode)
{
    // Only documents 1 and 2 are marked, because the third would be refused in any mode and would
    // spoil the check of the success line.
    run(dataFile("sprzedaz-jx.xml"), TJXTryb::Dodaj, {1, 2});
    const QVariant before = value(rok(), QStringLiteral("select ID from R00006QZ where NUMERDOW = 'FV 1/03/2024'"));

    // "pomiń": listed, not refused, nothing added; the contacts are found again.
    QStringList lines = run(dataFile("sprzedaz-jx.xml"), TJXTryb::Pomin, {1, 2});
    EXPECT_EQ(documents(), 2);
    // The line names the document by journal symbol, its own number and the booking date, 10
    // March, not the document date of 9 March. The number in brackets is that of the copy already
    // in the books.
    EXPECT_TRUE(lines.contains(QStringLiteral("- dokument \"SP FV 1/03/2024 z dnia 10-03-2024\" - dokument pominięty, "
                                              "bo już jest w danych QZ (SP 001/2024)")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Wszystkie zaznaczone dokumenty zaimportowano bez błędów.")));
    EXPECT_TRUE(lines.contains(QStringLiteral("- nie dodano żadnych kontaktów.")));

    // "zastąp": the new document carries the old one's number.
    lines = run(dataFile("sprzedaz-jx.xml"), TJXTryb::Zastap, {1});
    EXPECT_EQ(documents(), 2);
    const QVariant after = value(rok(), QStringLiteral("select ID from R00006QZ where NUMERDOW = 'FV 1/03/2024'"));
    // A replacement deletes the old row and saves a new one, so the ID changes while the journal
    // number 001/2024 is taken over. The count stays at 2.
    EXPECT_NE(after, before);
    EXPECT_EQ(value(rok(), QStringLiteral("select NUMER from R00006QZ where ID = ?"), {after}).toString(),
              QStringLiteral("001/2024"));
    EXPECT_TRUE(lines.contains(QStringLiteral("- dokument \"SP FV 1/03/2024 z dnia 10-03-2024\" - usunięto dokument "
                                              "(SP 001/2024) i zastąpiono go nowym.")));

    // "dodaj": a second copy.
    run(dataFile("sprzedaz-jx.xml"), TJXTryb::Dodaj, {1});
    // Dodaj does not look for a document already held: 2 documents and the second copy of FV
    // 1/03/2024 make 3.
    EXPECT_EQ(documents(), 3);
    EXPECT_EQ(bookProblems(rok()), QStringList());
    // The employee without NIP was found by name: not added again.
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00018QZ")), 1);
}

TEST_F(SalesImportTest, AReplacementThatFailsAnywhereLeavesTheOldDocument)
{
    run(dataFile("sprzedaz-jx.xml"), TJXTryb::Dodaj, {1, 2});
    // The action handed to the sweep reports success only when the importer lists exactly one
    // saved document, so a pass that ends without an exception but saves nothing still counts as
    // failed.
    const int failures = sweepWriteFaults(rok(), [this] {
        run(dataFile("sprzedaz-jx.xml"), TJXTryb::Zastap, {1});
        return dm->Zapisane.size() == 1;
    });
    // If no write had failed, the count below would say nothing about failures, so at least one is
    // required.
    EXPECT_GT(failures, 0);
    EXPECT_EQ(documents(), 2);

    // A replacement refused by its own checks leaves the old one too.
    const QString refused = fileText({QStringLiteral("<DOKUMENT NUMER_KOLEJNY=\"1\" TYP_DOK=\"1\" SYMBOL_DZIENNIKA=\"SP\" "
                                                     "DATA_KS=\"2024-03-10\" NUMER_DOK=\"FV 1/03/2024\" "
                                                     "DATA_DOK=\"2024-03-09\">") +
                                      QStringLiteral("<DEKRETY>") +
                                      posting(QStringLiteral("201-1"), QStringLiteral("700"), QStringLiteral("0")) +
                                      QStringLiteral("</DEKRETY>") +
                                      QStringLiteral("</DOKUMENT>")});
    const QString snapshot = locationSnapshot(rok(), {QStringLiteral("R00016QZ")});
    // The header above repeats the symbol, dates and number of the invoice held, so the import
    // finds the one to replace; document() could not be used, as it fixes 20 March and "D n". The
    // zero posting then refuses the new version, and the snapshots taken before and after must be
    // equal.
    const QStringList lines = runText(refused, TJXTryb::Zastap);
    EXPECT_TRUE(lines.contains(QStringLiteral("- dokument \"SP FV 1/03/2024 z dnia 10-03-2024\" - zerowa kwota "
                                              "dekretu")));
    EXPECT_EQ(locationSnapshot(rok(), {QStringLiteral("R00016QZ")}), snapshot);
}

TEST_F(SalesImportTest, EveryRefusalOfADocumentIsListedAndNothingOfItIsSaved)
{
    // Each text is built to break one rule, and the reason is the exact end of its report line. In
    // the unbalanced case 130 gets 10 + 1 = 11 on the WN side and 700 gets 10 on the MA side: a
    // one-sided posting is allowed by itself, but the sums must agree. The currency case uses the
    // EUR and USD accounts of SetUp, and the register case offers type Z where the books hold the
    // same name as S.
    const struct
    {
        QString inner;
        QString reason;
    } cases[] = {
        {posting("201-1", "700", "10", "STRONA_ROZR=\"N\" ID_ROZR=\"9\"") + posting("130", "700", "5") +
             posting("700", "201-1", "5", "STRONA_ROZR=\"N\" ID_ROZR=\"9\""),
         "dekrety na różnych kontach rozrachunkowych wskazują na ten sam rozrachunek"},
        {posting("", "", "10"), "dekret z pustymi kontami WN i MA"},
        {posting("700", "700", "10"), "konta WN i MA takie same"},
        {posting("202", "203", "10"), "waluta kont nie jest zgodna"},
        {posting("201-1", "202", "10"), "oba konta rozrachunkowe"},
        {QStringLiteral("<DEKRET KONTO_WN=\"130\" KONTO_MA=\"700\" KWOTA_PLN=\"100\" KWOTA_WAL=\"-1\" KOD_WAL=\"PLN\"/>"),
         "kwoty walutowa i złotówkowa dekretu różnią się znakiem."},
        {posting("130", "700", "10") + posting("130", "", "1"), "suma kwot zaksięgowanych po stronie WN i MA nie są "
                                                                "równe."},
        {posting("750", "700", "10"), "wystąpiło konto dwusaldowe (750)."},
        {posting("201", "700", "10"), "konto ma konta podrzędne (201)."},
        {posting("130", "700", "0"), "zerowa kwota dekretu"},
        {posting("221-1", "700", "10"), "nie można założyć konta \"221-1\" (istnieją dekrety na koncie "
                                        "nadrzędnym)."},
        {posting("130", "700", "10") +
             QStringLiteral("<REJESTRY_VAT><REJESTR_VAT TYP_REJ=\"Z\" NAZWA_REJ=\"Sprzedaż krajowa\" "
                            "DATA_VAT=\"2024-03-20\"/></REJESTRY_VAT>"),
         "rejestr VAT \"Sprzedaż krajowa\" ma niezgodny typ (zakup/sprzedaż)."},
        {posting("130", "700", "10") +
             QStringLiteral("<REJESTRY_VAT><REJESTR_VAT TYP_REJ=\"S\" NAZWA_REJ=\"Sprzedaż krajowa\"/></REJESTRY_VAT>"),
         "nie podano daty wpisu do rejestru VAT."},
        {posting("130", "700", "10") +
             QStringLiteral("<ROZRACHUNKI><ROZRACHUNEK ID=\"4\" ID_KONTAKTU=\"1\" TYP_ROZR=\"X\" DATA_OPER=\"2024-03-20\" "
                            "DATA_PLAT=\"2024-03-20\" KWOTA_PLN=\"10\" KWOTA_WAL=\"0\" KOD_WAL=\"PLN\"/></ROZRACHUNKI>") +
             posting("201-1", "700", "1", "STRONA_ROZR=\"N\" ID_ROZR=\"4\"") + posting("130", "201-1", "1"),
         "nieprawidłowe określenie strony w rozrachunku"},
    };
    // Account 221 needs postings of its own, or 221-1 could be opened under it as 201-7 is under
    // 201, and that case would not be refused.
    addZapis(addDok(QStringLiteral("SP"), 1, QStringLiteral("001/2024"), QDate(2024, 1, 5)), QStringLiteral("221"),
             QStringLiteral("130"), 1);
    // The query has no condition because the document just added is the only one in the books.
    // This posting swaps the two accounts, so the turnover cancels out.
    addZapis(value(rok(), QStringLiteral("select ID from R00006QZ")).toInt(), QStringLiteral("130"),
             QStringLiteral("221"), 1);
    for (const auto& c : cases) {
        // Counted anew for each case; the books already hold the document added above, so the
        // expected number is not zero.
        const qint64 before = documents();
        const QStringList lines = runText(fileText({document(1, c.inner)}));
        EXPECT_EQ(documents(), before) << c.reason.toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("- dokument \"SP D 1 z dnia 20-03-2024\" - ") + c.reason))
            << c.reason.toStdString() << "\n"
            << lines.join(u'\n').toStdString();
    }
    // A header from another year, or a symbol the books lack.
    const QString otherYear = fileText({QStringLiteral("<DOKUMENT NUMER_KOLEJNY=\"1\" TYP_DOK=\"1\" SYMBOL_DZIENNIKA=\"SP\" "
                                                       "DATA_KS=\"2025-01-01\" NUMER_DOK=\"X\" DATA_DOK=\"2025-01-01\">") +
                                        QStringLiteral("<DEKRETY>") + posting("130", "700", "1") +
                                        QStringLiteral("</DEKRETY></DOKUMENT>")});
    // The first day of 2025 is the nearest date outside the 2024 year. The header is written by
    // hand because document() fixes the booking date in 2024.
    EXPECT_TRUE(runText(otherYear).contains(
        QStringLiteral("- dokument \"SP X z dnia 01-01-2025\" - data księgowania z innego roku obrachunkowego.")));
    EXPECT_EQ(bookProblems(rok()), QStringList());
}

TEST_F(SalesImportTest, NetAndVatChecksRefuseOrWarnByTheYearsSwitches)
{
    // Both pairs of amounts disagree: the postings give 100 net and 20 VAT, the register entry 90
    // net and 23 VAT. The year's switches therefore decide what is reported for the same text.
    const QString vat = posting("201-1", "700", "100") + posting("201-1", "221", "20") +
                        QStringLiteral("<REJESTRY_VAT><REJESTR_VAT TYP_REJ=\"S\" NAZWA_REJ=\"Sprzedaż krajowa\" "
                                       "DATA_VAT=\"2024-03-20\" TYP_SPRZEDAZY=\"0\"><POZYCJE><POZYCJA KWOTA_NETTO=\"90\" "
                                       "KWOTA_VAT=\"23\" ID_STAWKI=\"12\" WARTOSC_STAWKI=\"23\"/></POZYCJE>"
                                       "</REJESTR_VAT></REJESTRY_VAT>");
    setParam(QStringLiteral("WPROZGONETTO"), QStringLiteral("T"));
    QStringList lines = runText(fileText({document(1, vat)}));
    EXPECT_TRUE(lines.contains(QStringLiteral("- dokument \"SP D 1 z dnia 20-03-2024\" - kwota netto wprowadzona do "
                                              "Ewidencji Sprzedaży nie jest równa kwocie zadekretowanej na kontach "
                                              "VAT.")));
    EXPECT_EQ(documents(), 0);

    // The VAT accounts only warn: the document is saved.
    setParam(QStringLiteral("WPROZGONETTO"), QStringLiteral("N"));
    setParam(QStringLiteral("WPROZGOVAT"), QStringLiteral("T"));
    lines = runText(fileText({document(1, vat)}));
    EXPECT_TRUE(lines.contains(QStringLiteral("- dokument \"SP D 1 z dnia 20-03-2024 - kwota VAT wprowadzona do "
                                              "Ewidencji Sprzedaży nie jest równa kwocie zadekretowanej na kontach "
                                              "określonych w parametrach jako służące do dekretowania kwot VAT (221 "
                                              "lub podrzędne).")))
        << lines.join(u'\n').toStdString();
    EXPECT_EQ(documents(), 1);
}

TEST_F(SalesImportTest, APaymentSettlesTheItemOfAnImportedInvoice)
{
    // The invoice leaves an open item of 123 on 201-1, which the payment below is to settle.
    run(dataFile("sprzedaz-jx.xml"), TJXTryb::Dodaj, {1});
    // The posting points to settlement item 5 of its own document through ID_ROZR. The ROZLICZENIE
    // inside that item has no identifier of the invoice; it gives only amounts and dates, by which
    // the import has to find the open item in the books.
    const QString payment =
        posting("130", "201-1", "123", "STRONA_ROZR=\"Z\" ID_ROZR=\"5\"") +
        QStringLiteral("<ROZRACHUNKI><ROZRACHUNEK ID=\"5\" ID_KONTAKTU=\"1\" TYP_ROZR=\"Z\" DATA_OPER=\"2024-03-20\" "
                       "DATA_PLAT=\"2024-03-20\" KWOTA_PLN=\"123\" KWOTA_WAL=\"0\" KOD_WAL=\"PLN\"><ROZLICZENIA>"
                       "<ROZLICZENIE KWOTA=\"123\" KWOTA_WAL=\"0\" KWOTA_ORG=\"123\" KWOTA_ORG_WAL=\"0\" "
                       "DATA_OPER=\"2024-03-10\" DATA_PLAT=\"2024-03-24\"/></ROZLICZENIA></ROZRACHUNEK></ROZRACHUNKI>");
    const QString contacts = QStringLiteral("<KONTAKT ID=\"1\" TYP_KONTAKTU=\"0\" NAZWA_SKROC=\"ALFA\" "
                                            "NIP=\"5260001111\" KOD_KRAJU=\"PL\"/>");
    const QStringList lines = runText(fileText({document(1, payment)}, contacts), TJXTryb::Dodaj, true);
    EXPECT_TRUE(lines.contains(QStringLiteral("Wszystkie zaznaczone dokumenty zaimportowano bez błędów.")))
        << lines.join(u'\n').toStdString();
    // Two items are at zero, the invoice's and the payment's, since 123 settles 123 in full, and
    // one settlement row joins them.
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00020QZ where KONTO = '201-1' and KWOTAROZL = 0")), 2)
        << lines.join(u'\n').toStdString();
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00021QZ where KWOTA = 123")), 1);
    EXPECT_EQ(bookProblems(rok()), QStringList());

    // The same payment again finds nothing left to settle: a warning, the document saved.
    const QStringList again = runText(fileText({document(2, payment)}, contacts), TJXTryb::Dodaj, true);
    EXPECT_TRUE(again.contains(QStringLiteral("  Ostrzeżenie: dokument \"SP D 2 z dnia 20-03-2024\" - rozliczenie "
                                              "rozrachunku niemożliwe. Nie znaleziono w bazie pasującego "
                                              "rozrachunku.")));
    EXPECT_EQ(documents(), 3);
}

TEST_F(SalesImportTest, RateKindsMapByTheVatDate)
{
    TDM_Import_JX_XML m(rok());
    // The rate list must be loaded before CheckStawkiVat, which looks the rates up in it.
    m.LoadStawkiVat();
    // 30 April and 1 May 2004 are the two sides of the change in rules. Kind 18 with 12 % is
    // refused on the second and accepted on the first, as the calls after the table show.
    const QDate before2004(2004, 4, 30), may2004(2004, 5, 1), y2009(2009, 6, 1), y2010(2010, 6, 1),
        y2024(2024, 3, 1);
    // Kind, date and value must all fit. Kind 12 with 23 % gives 109 in 2024 but is refused in
    // 2010, and with 22.5 % it is refused in 2024 too; kind 11 is refused in 2009 and gives 108 in
    // 2010.
    const struct
    {
        int kind;
        QDate date;
        double value;
        int id; // 0: refused
    } cases[] = {
        {1, y2024, 22, 101},  {2, y2024, 7, 102},     {6, y2024, 0, 105},      {7, y2024, 0, 107},
        {8, y2024, 0, 104},   {9, y2024, 3, 103},     {10, y2024, 5, 106},     {11, y2024, 6, 108},
        {12, y2024, 23, 109}, {13, y2024, 8, 110},    {14, y2024, 7, 111},     {15, y2024, 5, 112},
        {16, y2024, 4, 113},  {-1, y2024, 0, 114},    {-2, y2024, 0, 114},     {1, before2004, 22, 1},
        {6, before2004, 0, 6}, {3, may2004, 0, 0},    {5, may2004, 0, 0},      {7, before2004, 0, 0},
        {11, y2009, 6, 0},    {11, y2010, 6, 108},    {12, y2010, 23, 0},      {18, may2004, 12, 0},
        {17, y2024, 6.5, 0},  {0, y2024, 0, 0},       {12, y2024, 22.5, 0},
    };
    for (const auto& c : cases) {
        // Reset for each case, because the flag is passed by reference and an earlier refusal must
        // not carry over.
        bool refused = false;
        const int id = m.CheckStawkiVat(c.kind, QStringLiteral("D"), c.date, refused, c.value);
        EXPECT_EQ(id, c.id) << c.kind << " " << c.date.toString().toStdString();
        EXPECT_EQ(refused, c.id == 0) << c.kind << " " << c.date.toString().toStdString();
    }

    // Before May 2004 user rates: a free entry of the value is taken, a kind keeps its entry.
    // 109 (23 %) is in the list of rates reached by value.
    bool refused = false;
    EXPECT_EQ(m.CheckStawkiVat(18, QStringLiteral("D"), before2004, refused, 23), 109);
    // Kind 18 takes one entry for 12 %, and kind 19 with the same value gets a different one, so a
    // and b differ. Asking again for kind 19 returns b, as the importer remembers the kind's
    // entry; all these calls must therefore use the same object.
    const int a = m.CheckStawkiVat(18, QStringLiteral("D"), before2004, refused, 12);
    const int b = m.CheckStawkiVat(19, QStringLiteral("D"), before2004, refused, 12);
    EXPECT_NE(a, b);
    EXPECT_EQ(m.CheckStawkiVat(19, QStringLiteral("D"), before2004, refused, 12), b);
    EXPECT_FALSE(refused);
}

TEST_F(SalesImportTest, FileTypesMapToDocumentKinds)
{
    // Pairs of the type in the file and the kind in the books. Types without a counterpart, such
    // as 0, 3 and 54, give 0.
    const std::pair<int, int> cases[] = {{1, 4},   {2, 6},   {4, 3},   {5, 5},   {6, 8},   {8, 10},  {13, 1},
                                         {15, 2},  {20, 19}, {22, 15}, {23, 16}, {46, 21}, {51, 41}, {0, 0},
                                         {3, 0},   {54, 0}};
    for (const auto& [file, kind] : cases)
        EXPECT_EQ(TDM_Import_JX_XML::MapTypDok(file), kind) << file;
}

TEST_F(SalesImportTest, ContactsAreMatchedByNipThenByNameAndAnAmbiguousOneIsRefused)
{
    addKontrahent(2, QStringLiteral("GAMMA"), QStringLiteral("1110000001"));
    addKontrahent(3, QStringLiteral("GAMMA"), QStringLiteral("1110000002"));
    // Contact 1 has another name but ALFA's NIP, so the NIP decides. Contact 2 has a NIP nobody
    // holds and a name that fits both GAMMA entries, so it is refused. Contact 3 has no NIP and is
    // found by the name ALFA.
    const QString contacts =
        QStringLiteral("<KONTAKT ID=\"1\" TYP_KONTAKTU=\"0\" NAZWA_SKROC=\"Alfa inna nazwa\" NIP=\"5260001111\" "
                       "KOD_KRAJU=\"PL\"/><KONTAKT ID=\"2\" TYP_KONTAKTU=\"0\" NAZWA_SKROC=\"GAMMA\" NIP=\"999\" "
                       "KOD_KRAJU=\"PL\"/><KONTAKT ID=\"3\" TYP_KONTAKTU=\"0\" NAZWA_SKROC=\"ALFA\" KOD_KRAJU=\"PL\"/>"
                       "<KONTAKT ID=\"4\" TYP_KONTAKTU=\"5\" NAZWA_SKROC=\"INNY\" KOD_KRAJU=\"PL\"/>");
    // The single document posts 130 to 700 and refers to no contact, yet the contacts section is
    // still worked through and reported.
    const QStringList lines = runText(fileText({document(1, posting("130", "700", "1"))}, contacts));
    EXPECT_TRUE(lines.contains(QStringLiteral("- Kontakt odrzucony: GAMMA W danych programu znaleziono kontakt o tej "
                                              "nazwie lub z takim samym numerem NIP.")));
    EXPECT_TRUE(lines.contains(QStringLiteral("- nie dodano żadnych kont.")));
    // ALFA from SetUp and the two GAMMA entries make 3; the contact of type 5 is not entered as a
    // contractor either.
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00015QZ")), 3); // nobody added
}

TEST_F(SalesImportTest, WithoutTheRightToEnterDocumentsNothingRuns)
{
    // The list grants everything from 1 to 255 except 22, so that one right alone stops the run.
    loginAs(QStringLiteral("EWA"), QStringLiteral("1-21,23-255"));
    TImportJXRun r;
    r.Plik = dataFile("sprzedaz-jx.xml");
    // The file itself is good, so reaching this callback would mean the rights were not checked
    // before documents were offered.
    r.Mark = [](IZxAccountedDoc&) {
        ADD_FAILURE() << "no documents are offered";
        return false;
    };
    DialogHandler dialogs;
    // The reply to the message box is queued in advance, since the box would otherwise wait for a
    // user inside RunImportJX.
    dialogs.answer(mrOk);
    EXPECT_FALSE(RunImportJX(r));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages().back().request.text.contains(QStringLiteral("Brak uprawnień")));
    EXPECT_EQ(documents(), 0);
}

TEST_F(SalesImportTest, TheDialogKeepsAMissingFileAndGivesTheChoices)
{
    DialogHandler dialogs;
    dialogs.answerDialog([&](QDialog& d) {
        auto& f = static_cast<TfrmImportJX&>(d);
        f.edtPlikXML->setText(tmp.path() + QStringLiteral("/brak"));
        f.btnOK->click();
        // OK with a missing file shows a message and leaves the dialog open, so the path can be
        // corrected and OK clicked again.
        ASSERT_TRUE(f.isVisible());
        // Given without the extension; the path returned below ends in .xml, so the dialog
        // completes it.
        f.edtPlikXML->setText(dataFile("sprzedaz-jx"));
        f.cbxIstnieje->setCurrentIndex(1);
        f.cbxRozlicz->setChecked(true);
        f.btnOK->click();
    });
    // Queued after the dialog's answer but before the dialog is opened, because the message comes
    // up while that answer is still running.
    dialogs.answer(mrOk);
    QString file;
    int mode = 0;
    bool settle = false;
    EXPECT_EQ(ShowImportJXDialog(file, mode, settle), mrOk);
    EXPECT_EQ(file, dataFile("sprzedaz-jx.xml"));
    EXPECT_EQ(mode, 1);
    EXPECT_TRUE(settle);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages().front().request.text,
              QStringLiteral("Nie podano pliku danych, lub plik taki nie istnieje.\r\nNależy podać lokalizację pliku "
                             "danych."));
}

TEST_F(SalesImportTest, TheDialogStartsWithWhatWasLastConfirmed)
{
    const auto fill = [](const QString& file, int mode, bool settle, bool confirm) {
        // The values are captured by copy, since the function's parameters are gone by the time
        // the dialog opens and runs this answer.
        return [=](QDialog& d) {
            auto& f = static_cast<TfrmImportJX&>(d);
            f.edtPlikXML->setText(file);
            f.cbxIstnieje->setCurrentIndex(mode);
            f.cbxRozlicz->setChecked(settle);
            (confirm ? f.btnOK : f.btnAnuluj)->click();
        };
    };
    QString file;
    int mode = 0;
    bool settle = false;
    DialogHandler dialogs;
    dialogs.answerDialog(fill(dataFile("sprzedaz-jx.xml"), 2, true, true));
    ASSERT_EQ(ShowImportJXDialog(file, mode, settle), mrOk);
    // A cancelled dialog keeps nothing of its own.
    dialogs.answerDialog(fill(tmp.path() + QStringLiteral("/inny.xml"), 1, false, false));
    ASSERT_EQ(ShowImportJXDialog(file, mode, settle), mrCancel);
    dialogs.answerDialog([](QDialog& d) {
        auto& f = static_cast<TfrmImportJX&>(d);
        // Nothing is filled in before OK, so what the dialog returns is what it opened with: the
        // file, mode 2 and settling from the first, confirmed one.
        f.btnOK->click();
    });
    ASSERT_EQ(ShowImportJXDialog(file, mode, settle), mrOk);
    EXPECT_EQ(file, dataFile("sprzedaz-jx.xml"));
    EXPECT_EQ(mode, 2);
    EXPECT_TRUE(settle);
}

TEST_F(SalesImportTest, TheRunAsksAboutAnotherVersionAndRepeatsWhileDocumentsAreMarked)
{
    QFile in(dataFile("sprzedaz-jx.xml"));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QString old = tmp.path() + QStringLiteral("/stary.xml");
    QFile out(old);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // Only the version attribute changes, so the question can be caused by nothing else in the
    // file.
    out.write(in.readAll().replace("WERSJA=\"14.0\"", "WERSJA=\"13.0\""));
    out.close();

    TImportJXRun r;
    r.Plik = old;
    r.Tryb = TJXTryb::Dodaj;
    QStringList asked;
    // Answering no ends the run before any document is imported, and the list shows that the
    // question was put exactly once.
    r.Ask = [&asked](const QString& q) {
        asked << q;
        return false;
    };
    r.Mark = [](IZxAccountedDoc&) { return false; };
    EXPECT_FALSE(RunImportJX(r));
    EXPECT_EQ(asked, QStringList{TDM_Import_JX_XML::PytanieOWersje(QStringLiteral("13.0"))});
    EXPECT_EQ(documents(), 0);

    // The current version asks nothing; two passes, the second marking nothing new.
    int passes = 0;
    QList<QList<AccountReportLine>> shown;
    r.Plik = dataFile("sprzedaz-jx.xml");
    // Mark is called before each pass, and false ends the loop: the first call marks document 1,
    // the second document 2, the third stops.
    r.Mark = [&passes](IZxAccountedDoc& doc) {
        if (++passes > 2) return false;
        doc.AddSelected(passes);
        return true;
    };
    r.Show = [&shown](const QList<AccountReportLine>& lines) { shown << lines; };
    asked.clear();
    EXPECT_TRUE(RunImportJX(r));
    EXPECT_TRUE(asked.isEmpty());
    // The report is shown once per pass. The mode is still Dodaj, which adds a second copy when a
    // document is imported again, so the count of 2 below also shows that the second pass did not
    // repeat document 1.
    EXPECT_EQ(shown.size(), 2);
    EXPECT_EQ(documents(), 2);
}

} // namespace
