// The export to the SQL edition: documents in single and bulk mode, the
// dictionaries into the export/import engine, and the migration run whose two
// files read back through the posting patterns' own objects.
#include "DokumentFixture.h"
#include "accounts/Pracownicy.h"
#include "app/CodePages.h"
#include "exchange/MigracjaQZ.h"
#include "exchange/SqlEditionDokumenty.h"
#include "exchange/SqlEditionKartoteki.h"
#include "patterns/uZxAccountedDoc.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "plugins/ZxAPI.h"
#include "support/gui/DialogHandler.h"
#include "support/Golden.h"
#include "support/TempDir.h"
#include "support/books/Books.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace zotest;

namespace {

// Fixture for the export tests: one set of yearly books with accounts, two contractors, two
// employees and three documents, built so that the exported ids and sums can be worked out by
// hand. The tests either run the document exporter through exportDocs or hand tables to the
// dictionary exports, then read the result back as text or through the engine.
class SqlEditionTest : public DokumentTest
{
protected:
    // The base fixture comes first, since the books that rok() returns are its own. Accounts,
    // contacts and settlement items are added before the rows that refer to them by id.
    void SetUp() override
    {
        DokumentTest::SetUp();
        InitializeZxAPI();
        addKonto(QStringLiteral("130"));
        addKonto(QStringLiteral("201"), QStringLiteral("R"));
        addKonto(QStringLiteral("234"), QStringLiteral("R"));
        addKonto(QStringLiteral("700"), QStringLiteral("B"), QStringLiteral("J"), QStringLiteral("PLN"),
                 QStringLiteral("T"));
        addKonto(QStringLiteral("221"));
        addKonto(QStringLiteral("240"), QStringLiteral("R"), QStringLiteral("J"), QStringLiteral("EUR"));
        alfa = kontrahent(12, QStringLiteral("ALFA"), QStringLiteral("T"), QStringLiteral("N"));
        beta = kontrahent(13, QStringLiteral("BETA"), QStringLiteral("N"), QStringLiteral("T"));
        anna = pracownik(3, QStringLiteral("Nowak"), QStringLiteral("Anna"));
        jan = pracownik(4, QStringLiteral("Kowalski"), QStringLiteral("jan"));
        // The account is tied to its owner by a card number, 1 for contractors and 2 for
        // employees, and by the id of the owner's row. The digits in the account symbol alone
        // don't make this link, as 201-99 below shows.
        link(addKonto(QStringLiteral("201-12"), QStringLiteral("R")), 1, alfa);
        link(addKonto(QStringLiteral("234-3"), QStringLiteral("R")), 2, anna);
        addKonto(QStringLiteral("201-99"), QStringLiteral("R")); // linked to nobody
        // The masks set the width of the contact numbers in exported accounts: with four signs
        // contractor 13 becomes 0013, with three signs employee 3 becomes 003.
        setParam(QStringLiteral("DLUGKART1"), QStringLiteral("####"));
        setParam(QStringLiteral("DLUGKART2"), QStringLiteral("###"));

        // An invoice with its item, a payment settling it, a payroll posting, a VAT entry.
        faktura = addDok(QStringLiteral("SP"), 1, QStringLiteral("SP 1"), QDate(2024, 2, 1));
        exec(rok(), QStringLiteral("update R00006QZ set TYP_DOK = 4, NUMERDOW = 'FV 1' where ID = ?"), {faktura});
        // One item of 123 serves both postings of the invoice, 100 net and 23 VAT. This is what
        // lets a test see whether a shared item is written once or twice.
        const int item = rozrach(QStringLiteral("W"), QStringLiteral("201-12"), 123, 0);
        posting(faktura, QStringLiteral("201-12"), QStringLiteral("700"), 100, item);
        posting(faktura, QStringLiteral("201-12"), QStringLiteral("221"), 23, item);
        const int vat = int(NextStoredNumber(rok(), 6));
        exec(rok(), QStringLiteral("insert into R00030QZ (ID, TYP, IDDOK, DATAVAT, RODZAJ, CZYKOR, IDRODZ, LISTA_GTU) "
                                   "values (?, 'S', ?, '2024-02-01 00:00:00', 1, 'N', 1, 'GTU_01,GTU_06')"),
             {vat, faktura});
        exec(rok(), QStringLiteral("insert into R00031QZ (ID, IDVATREJ, KWOTANETTO, IDSTAWKI, KWOTAVAT) values (?, ?, "
                                   "100, 109, 23)"),
             {int(NextStoredNumber(rok(), 9)), vat});
        wplata = addDok(QStringLiteral("SP"), 2, QStringLiteral("SP 2"), QDate(2024, 2, 10));
        const int payItem = rozrach(QStringLiteral("M"), QStringLiteral("201-12"), 123, 0);
        posting(wplata, QStringLiteral("130"), QStringLiteral("201-12"), 123, payItem);
        // Ties the invoice's item to the payment's item for the full 123, so both show the same
        // allocation when the items are exported.
        exec(rok(), QStringLiteral("insert into R00021QZ (ID, IDWN, IDMA, KWOTA, KWOTAWAL) values (?, ?, ?, 123, 0)"),
             {int(NextStoredNumber(rok(), 8)), item, payItem});
        lista = addDok(QStringLiteral("SP"), 3, QStringLiteral("SP 3"), QDate(2024, 2, 28));
        posting(lista, QStringLiteral("700"), QStringLiteral("234-3"), 50, rozrach(QStringLiteral("M"), QStringLiteral("234-3"), 50, 0));
    }

    // The exporter works on the document object, so it is released first and the document after
    // it. Both must be gone before the API is finalized, and the books are closed last by the base
    // class.
    void TearDown() override
    {
        last.reset();
        lastDoc.reset();
        FinalizeZxAPI();
        DokumentTest::TearDown();
    }

    // Adds a user with the administrator flag, grants rights to the module in firm 1 and loads
    // both into the current user. A failed ASSERT leaves only this helper, so the calling test
    // would go on without the login. ASSERT also needs the function to return void.
    void loginAdministrator()
    {
        AdminSuite::User admin;
        admin.login = QStringLiteral("ADM");
        admin.name = QStringLiteral("Administrator");
        admin.admin = true;
        admin.password = QStringLiteral("tajne1");
        const int id = suite->addUser(admin);
        suite->grantUser(QStringLiteral("ADM"), mQZ, 1, QStringLiteral("1-255"));
        ASSERT_EQ(user->LoadUser(id), 1);
        ASSERT_EQ(user->LoadRights(mQZ, suite->firmId(1)), 1);
    }

    // Returns the row's id, which links and exports use, and not the contractor's number. Only
    // number 12 gets a town, and the phone is null while the fax is set; the checks for a missing
    // address and for the fax row depend on that.
    int kontrahent(int numer, const QString& nazwa, const QString& dostawca, const QString& odbiorca)
    {
        const int id = int(NextStoredNumber(rok(), 17));
        exec(rok(),
             QStringLiteral("insert into R00015QZ (ID, NUMER, NAZWASKROCONA, NAZWAPELNA, NIP, MIEJSCOWOSC, TELEFON, FAX, "
                            "CZYDOSTAWCA, CZYODBIORCA, CZYINNY) values (?, ?, ?, ?, '111', ?, null, '22 1', ?, ?, 'N')"),
             {id, numer, nazwa, QString(nazwa + QStringLiteral(" S.A.")),
              numer == 12 ? QStringLiteral("Kraków") : QString(), dostawca, odbiorca});
        return id;
    }
    // Stores no personal number and no sex. The sex expected in the export, F for Anna and M for
    // jan, therefore has to come from what is given here, and the lower-case first name must not
    // matter.
    int pracownik(int numer, const QString& nazwisko, const QString& imie)
    {
        const int id = int(NextStoredNumber(rok(), 18));
        exec(rok(),
             QStringLiteral("insert into R00018QZ (ID, NUMER, NAZWISKO, IMIEPIERWSZE, ETAT) values (?, ?, ?, ?, 'T')"),
             {id, numer, nazwisko, imie});
        return id;
    }
    void link(int konto, int kart, int poz)
    {
        exec(rok(), QStringLiteral("update R00013QZ set IDKART = ?, IDKARTPOZ = ? where ID = ?"), {kart, poz, konto});
    }
    // Adds a settlement item with its full amount and the part already settled, and returns its id
    // for the postings. The dates are fixed, whatever the document's own date: the payment date
    // 2024-02-15 comes back in the expected allocations.
    int rozrach(const QString& strona, const QString& konto, double kwota, double rozl)
    {
        const int id = int(NextStoredNumber(rok(), 5));
        exec(rok(),
             QStringLiteral("insert into R00020QZ (ID, CZYBO, STRONA, KONTO, KWOTA, KWOTAROZL, KWOTAWAL, KWOTAWALROZL, "
                            "DATADOW, DATAPLATNOSCI, DATAKS) values (?, 'N', ?, ?, ?, ?, 0, 0, '2024-02-01 00:00:00', "
                            "'2024-02-15 00:00:00', '2024-02-01 00:00:00')"),
             {id, strona, konto, kwota, rozl});
        return id;
    }
    // The posting points to its settlement item by id, and several postings may share one. The
    // currency is PLN with a foreign amount of 0.
    void posting(int dok, const QString& wn, const QString& ma, double kwota, int idRozr)
    {
        exec(rok(),
             QStringLiteral("insert into R00032QZ (ID, IDDOK, KONTOWN, KONTOMA, KWOTA, KWOTAWAL, KODWAL, IDROZR, TYPROZR) "
                            "values (?, ?, ?, ?, ?, 0, 'PLN', ?, 0)"),
             {int(NextStoredNumber(rok(), 4)), dok, wn, ma, kwota, idRozr});
    }

    // The documents of a file in text, without the time it was written.
    static QString fileText(const QString& file)
    {
        // Decodes the file as Windows-1250, so Polish letters compare correctly, and removes the
        // modification time, which would differ between two runs. A file that can't be opened
        // fails the test but doesn't stop it; the text is then empty.
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QString text = DecodeCodePage(CodePage::Windows1250, f.readAll());
        text.remove(QRegularExpression(QStringLiteral("DATA_MODYFIKACJI=\"[^\"]*\"")));
        return text;
    }

    // Exports the given documents in the order of the list and returns the path of the file. Bulk
    // mode loads whole tables before the first document, single mode skips those loads. Each mode
    // has one file name, so a second call in the same mode overwrites the first file. The pointer
    // given through keep is valid only until the next call or TearDown.
    QString exportDocs(bool bulk, const QList<int>& ids, TdmDokXML** keep = nullptr)
    {
        const ZxPtr<IZxAccountedDoc> doc = Supports<IZxAccountedDoc>(NewAccountedDoc());
        auto m = std::make_unique<TdmDokXML>(rok(), *doc);
        m->BeginExport();
        if (bulk) {
            m->LoadRozrachunki();
            m->LoadKontaKontaktow();
            m->LoadRozliczenia();
            m->LoadDokumenty();
            m->LoadRejestryVat();
            m->LoadPozycjeVat();
        }
        for (int id : ids)
            m->ExportDokument(id);
        const QString file = tmp.path() + (bulk ? QStringLiteral("/bulk.xml") : QStringLiteral("/single.xml"));
        EXPECT_TRUE(m->SaveToFile(file));
        // Assigning here destroys the exporter of the previous call while lastDoc still holds the
        // document it worked on. With the two lines swapped, that document could go first.
        last = std::move(m);
        lastDoc = doc;
        if (keep) *keep = last.get();
        return file;
    }

    // Row ids filled in by SetUp. They are ids of the books and not the numbers contacts get in
    // the exported files.
    int alfa = 0, beta = 0, anna = 0, jan = 0, faktura = 0, wplata = 0, lista = 0;
    TempDir tmp;
    // Kept after the export so that tests can read its counters and warnings. Member order alone
    // would destroy it after lastDoc, which is why TearDown resets it by hand.
    std::unique_ptr<TdmDokXML> last;
    ZxPtr<IZxAccountedDoc> lastDoc;
};

TEST_F(SqlEditionTest, SingleAndBulkModesWriteTheSameRows)
{
    const QList<int> ids{faktura, wplata, lista};
    const QString single = fileText(exportDocs(false, ids));
    EXPECT_EQ(last->Dodano, 3);
    const QString bulk = fileText(exportDocs(true, ids));
    EXPECT_EQ(single, bulk);
    // The item is written once, with its contact; the rate 109 is 12, the GTU marks two rows.
    for (const char* piece : {"ID_STAWKI=\"12\"", "OZNACZENIE=\"GTU_06\"", "NAZWA_SKROC=\"ALFA\"",
                              "NAZWA_SKROC=\"Nowak Anna\"", "TYP_DOK=\"1\""})
        EXPECT_TRUE(single.contains(QString::fromLatin1(piece))) << piece;
    // One item each for the invoice, the payment and the payroll posting. The invoice's two
    // postings share theirs, so four would mean it was written twice. The space after the name
    // keeps longer element names out of the count.
    EXPECT_EQ(single.count(QStringLiteral("<ROZRACHUNEK ")), 3);
    // What the SQL edition reads, byte for byte but the time it was written.
    expectGolden(QStringLiteral("exchange/golden/eksport-dok-qz.xml"), single);
    EXPECT_FALSE(last->HasWarnings());
}

TEST_F(SqlEditionTest, EveryDocumentAskedForIsWrittenOrReported)
{
    TdmDokXML* m = nullptr;
    // No document has the id 999999. It must be counted as left out and named by its id, since
    // there is no document number to report.
    exportDocs(true, {faktura, 999999}, &m);
    EXPECT_EQ(m->Dodano, 1);
    EXPECT_EQ(m->Pominieto, 1);
    EXPECT_TRUE(m->HasWarnings());
    EXPECT_EQ(m->Pominiete, QStringList{QStringLiteral("ID=999999")});

    // An item on an account linked to nobody: the posting stays, without its link.
    const int d = addDok(QStringLiteral("SP"), 4, QStringLiteral("SP 4"), QDate(2024, 3, 1));
    posting(d, QStringLiteral("201-99"), QStringLiteral("700"), 10, rozrach(QStringLiteral("W"), QStringLiteral("201-99"), 10, 10));
    const QString text = fileText(exportDocs(false, {d}, &m));
    EXPECT_EQ(m->Dodano, 1);
    EXPECT_TRUE(m->HasWarnings());
    // The pattern stays inside one DEKRET element, because [^>]* can't cross its end, and it looks
    // for a digit right after the quote. An empty ID_ROZR would therefore still pass.
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("<DEKRET [^>]*ID_ROZR=\"\\d"))));
    EXPECT_TRUE(text.contains(QStringLiteral("KONTO_WN=\"201-99\"")));
}

// A document left out takes the settlement items written under it along: the
// next document using one writes it again, so its postings keep their link.
TEST_F(SqlEditionTest, AnItemWrittenUnderADroppedDocumentIsWrittenAgainWithTheNext)
{
    // The item is shared by the two documents below. It is first met under the one that gets left
    // out, which is the case this test is about.
    const int item = rozrach(QStringLiteral("W"), QStringLiteral("201-12"), 40, 0);
    const int odrzucony = addDok(QStringLiteral("SP"), 5, QStringLiteral("SP 5"), QDate(2024, 3, 1));
    posting(odrzucony, QStringLiteral("201-12"), QStringLiteral("700"), 40, item);
    const int vat = int(NextStoredNumber(rok(), 6));
    exec(rok(), QStringLiteral("insert into R00030QZ (ID, TYP, IDDOK, DATAVAT, RODZAJ, CZYKOR, IDRODZ) values (?, 'S', ?, "
                               "'2024-03-01 00:00:00', 1, 'N', 1)"),
         {vat, odrzucony});
    // The rate id is 0, where the fixture's invoice has 109. This VAT entry is what sets the
    // refused document apart from the one after it.
    exec(rok(), QStringLiteral("insert into R00031QZ (ID, IDVATREJ, KWOTANETTO, IDSTAWKI, KWOTAVAT) values (?, ?, 40, 0, 0)"),
         {int(NextStoredNumber(rok(), 9)), vat});
    const int nastepny = addDok(QStringLiteral("SP"), 6, QStringLiteral("SP 6"), QDate(2024, 3, 2));
    posting(nastepny, QStringLiteral("130"), QStringLiteral("201-12"), 40, item);
    for (const bool bulk : {false, true}) {
        TdmDokXML* m = nullptr;
        // The order of the list matters: with the refused document second, the item would already
        // be written under the good one and the test would show nothing.
        const QString text = fileText(exportDocs(bulk, {odrzucony, nastepny}, &m));
        EXPECT_EQ(m->Pominiete, QStringList{QStringLiteral("SP SP 5")}) << bulk;
        EXPECT_EQ(m->Dodano, 1) << bulk;
        EXPECT_TRUE(text.contains(QStringLiteral("<ROZRACHUNEK ID=\"%1\"").arg(item))) << bulk;
        // The item was opened on the W side and the second document posts it on the Ma side, so
        // its posting carries Z together with the item's id.
        EXPECT_TRUE(text.contains(QStringLiteral("STRONA_ROZR=\"Z\" ID_ROZR=\"%1\"").arg(item))) << bulk;
    }
}

TEST_F(SqlEditionTest, DocumentKindsMapByTheDataVersion)
{
    // Pairs of a stored kind and its export number. Kinds without a counterpart, such as 43 or -1,
    // give 0 and not an error.
    const std::pair<int, int> kinds[] = {{0, 0}, {1, 13}, {3, 4}, {4, 1}, {42, 52}, {43, 0}, {-1, 0}};
    for (const auto& [kind, no] : kinds)
        EXPECT_EQ(TdmDokXML::TypDokToExportNo(kind), no) << kind;
    exec(rok(), QStringLiteral("update R00006QZ set TYP_DOK = 3 where ID = ?"), {lista});
    // Kind 3 maps to 4, but that number is written only from data version 25 on; version 24 gets 1
    // instead. The two versions stand on either side of that limit.
    for (const auto& [wersja, expected] : {std::pair{24, "TYP_DOK=\"1\""}, std::pair{25, "TYP_DOK=\"4\""}}) {
        // A new document and exporter for each version, so rows of the first run can't reach the
        // second file. The version is set before the export begins.
        const ZxPtr<IZxAccountedDoc> doc = Supports<IZxAccountedDoc>(NewAccountedDoc());
        TdmDokXML m(rok(), *doc);
        m.WersjaDanych = wersja;
        m.BeginExport();
        m.ExportDokument(lista);
        const QString file = tmp.path() + QStringLiteral("/k%1.xml").arg(wersja);
        ASSERT_TRUE(m.SaveToFile(file));
        EXPECT_TRUE(fileText(file).contains(QString::fromLatin1(expected))) << wersja;
    }
}

TEST_F(SqlEditionTest, TheMigrationWritesTwoPrivateFilesThatReadBack)
{
    // Only an administrator writes every personal record into a file.
    EXPECT_EQ(RunMigracjaQZ(tmp.path()).Wynik, TMigracjaWynik::BrakUprawnien);
    EXPECT_FALSE(QFile::exists(tmp.path() + u'/' + kPlikKartotekQZ));
    loginAdministrator();

    const TMigracjaQZ run = RunMigracjaQZ(tmp.path());
    ASSERT_EQ(run.Wynik, TMigracjaWynik::Poprawnie) << run.Komunikat.toStdString();
    EXPECT_EQ(run.Komunikat, QStringLiteral("Eksport został wykonany poprawnie."));
    for (const QString& name : {kPlikKartotekQZ, kPlikDokumentowQZ}) {
        const QString file = tmp.path() + u'/' + name;
        // Masks out the rights of users who are neither owner nor group and expects none to be
        // left. The group's rights are not checked here.
        EXPECT_EQ(QFile::permissions(file) & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
                  QFile::Permissions()) << name.toStdString();
        // No temporary file may stay next to the finished one.
        EXPECT_FALSE(QFile::exists(file + QStringLiteral(".tmp")));
    }

    // The dictionary file: contractors 1 and 2, employees after them.
    const ZxPtr<IZxExportImport> engine = Supports<IZxExportImport>(ZxAPI->GetInterface(INT_ZX_EXPORT_IMPORT));
    engine->Open();
    QString used;
    ASSERT_TRUE(engine->LoadFile(tmp.path() + u'/' + kPlikKartotekQZ, used));
    ZxPtr<IZxExportImportData> kontakty;
    // Data set 0 of kind 82 holds the contacts, and kind 28, read further down, holds the chart of
    // accounts.
    engine->GetData(82, kontakty);
    ASSERT_TRUE(kontakty);
    db::Dataset& k = *kontakty->GetDataSet(0);
    QStringList rows;
    for (k.first(); !k.eof(); k.next())
        rows << k.fieldByName(QStringLiteral("ID")).asString() + u':' +
                    k.fieldByName(QStringLiteral("NAZWA_SKROCONA")).asString();
    // The ids run on from one dictionary to the next: two contractors take 1 and 2, so the
    // employees start at 3.
    EXPECT_EQ(rows.join(u' '), QStringLiteral("1:ALFA 2:BETA 3:Nowak Anna 4:Kowalski jan"));
    ZxPtr<IZxExportImportData> plan;
    engine->GetData(28, plan);
    db::Dataset& p = *plan->GetDataSet(0);
    ASSERT_TRUE(p.locate(QStringLiteral("NUMER"), QStringLiteral("201")));
    EXPECT_EQ(p.fieldByName(QStringLiteral("RODZAJ")).asString() + p.fieldByName(QStringLiteral("CZY_ROZRACH")).asString(),
              QStringLiteral("B1"));
    engine->Close();

    // The documents' file names the same contact ids.
    const ZxPtr<IZxAccountedDoc> doc = Supports<IZxAccountedDoc>(NewAccountedDoc());
    // A result of 0 means the file was read without an error.
    ASSERT_EQ(doc->LoadFromFile(tmp.path() + u'/' + kPlikDokumentowQZ, false), 0);
    EXPECT_EQ(doc->GetDocuments()->recordCount(), 3);
    db::Dataset& c = *doc->GetContacts();
    QStringList contacts;
    for (c.first(); !c.eof(); c.next())
        contacts << c.fieldByName(QStringLiteral("ID")).asString() + u':' +
                        c.fieldByName(QStringLiteral("NAZWA_SKROC")).asString();
    // Sorted because the order of the contact rows isn't part of what is checked.
    contacts.sort();
    // Only the contacts used by the documents are here. Anna keeps id 3 although BETA, id 2, is
    // absent, so the ids still agree with the dictionary file.
    EXPECT_EQ(contacts.join(u' '), QStringLiteral("1:ALFA 3:Nowak Anna"));
}

TEST_F(SqlEditionTest, ContactsRowsCarryTheirIdsMasksAndSex)
{
    const ZxPtr<IZxExportImport> engine = Supports<IZxExportImport>(ZxAPI->GetInterface(INT_ZX_EXPORT_IMPORT));
    engine->Open();
    engine->SetExportHeader(QStringLiteral("TEST"));
    db::Table kontrah;
    kontrah.setDatabaseName(QStringLiteral("dbFirmRok"));
    kontrah.setSessionName(QStringLiteral("ssnFirmRok"));
    kontrah.setTableName(QStringLiteral("R00015QZ"));
    // Filled by the export with pairs of the row id in the books and the contact id in the file.
    QHash<int, int> map;
    ASSERT_TRUE(ExportKontrahenci({engine.get(), &kontrah, QString::number(beta), false, false, &map, 0}));
    db::Table prac;
    prac.setDatabaseName(QStringLiteral("dbFirmRok"));
    prac.setSessionName(QStringLiteral("ssnFirmRok"));
    prac.setTableName(QStringLiteral("R00018QZ"));
    QHash<int, int> employees;
    // The last value is the number of contacts already written. BETA alone took id 1, so with 1
    // here the two employees get 2 and 3.
    ASSERT_TRUE(ExportPracownicy({engine.get(), &prac, QString(), false, false, &employees, 1}));
    // Anything but whole numbers refuses the list.
    EXPECT_FALSE(ExportKontrahenci({engine.get(), &kontrah, QStringLiteral("1) or (1=1"), false, false, nullptr, 0}));
    ZxPtr<IZxExportImportData> data;
    engine->GetData(82, data);
    db::Dataset& k = *data->GetDataSet(0);
    db::Dataset& dd = *data->GetDataSet(5);
    QStringList rows;
    // The second data set shows only the rows of the current contact, so it is walked again for
    // each one.
    for (k.first(); !k.eof(); k.next())
        for (dd.first(); !dd.eof(); dd.next())
            rows << dd.fieldByName(QStringLiteral("ID")).asString() + u':' +
                    dd.fieldByName(QStringLiteral("KONTO_DOSTAWCY")).asString() + u':' +
                    dd.fieldByName(QStringLiteral("KONTO_ODBIORCY")).asString() + u':' +
                    dd.fieldByName(QStringLiteral("KONTO_PRACOWNIKA")).asString() + u':' +
                    dd.fieldByName(QStringLiteral("PLEC")).asString();
    // Fields are id, supplier account, customer account, employee account and sex. BETA is a
    // customer only, so its supplier account is empty and the customer account is 13 padded to
    // 0013. The employees have just the third account, padded to three digits.
    EXPECT_EQ(rows.join(u' '), QStringLiteral("1::0013:: 2:::003:F 3:::004:M"));
    // The loop above left the contacts at their end. The checks below read rows that belong to the
    // current contact, so it goes back to BETA.
    k.first();
    db::Dataset& tel = *data->GetDataSet(1);
    tel.first();
    // BETA has a fax but no phone, so the first row of this set is the fax.
    EXPECT_EQ(tel.fieldByName(QStringLiteral("NAZWA_TYPU")).asString(), QStringLiteral("Faks firmowy"));
    EXPECT_EQ(map.value(beta), 1);
    EXPECT_EQ(employees.value(anna), 2);
    // BETA has no address: no address row, and no default address.
    EXPECT_TRUE(data->GetDataSet(3)->isEmpty());
    EXPECT_TRUE(k.fieldByName(QStringLiteral("ID_ADRESU_DOMYSLNEGO")).isNull());
    engine->Close();
}

} // namespace

namespace {

TEST_F(SqlEditionTest, SettlementItemsGoWithTheirOwnersAndAllocations)
{
    link(addKonto(QStringLiteral("201-13"), QStringLiteral("R")), 1, beta);
    // The fourth item stored, after the three of the fixture. Its account has no owner, so it will
    // be refused, and BETA's item becomes the fifth.
    const int bezWlasciciela = rozrach(QStringLiteral("W"), QStringLiteral("201-99"), 10, 0);
    const int betaItem = rozrach(QStringLiteral("W"), QStringLiteral("201-13"), 7.5, 0);
    exec(rok(), QStringLiteral("update R00020QZ set NUMERDOW = 'FV 1', OPIS = 'towar' where ID = ?"), {betaItem});

    const ZxPtr<IZxExportImport> engine = Supports<IZxExportImport>(ZxAPI->GetInterface(INT_ZX_EXPORT_IMPORT));
    engine->Open();
    engine->SetExportHeader(QStringLiteral("TEST"));
    db::Table rozr;
    rozr.setDatabaseName(QStringLiteral("dbFirmRok"));
    rozr.setSessionName(QStringLiteral("ssnFirmRok"));
    rozr.setTableName(QStringLiteral("R00020QZ"));

    // "-1" selects nothing: no item, no contact.
    QStringList odrzucone;
    ASSERT_TRUE(ExportRozrachunki({engine.get(), &rozr, QStringLiteral("-1"), false, true, nullptr, 0}, &odrzucone));
    ZxPtr<IZxExportImportData> data, kontakty;
    engine->GetData(58, data);
    engine->GetData(82, kontakty);
    ASSERT_TRUE(data && kontakty);
    EXPECT_TRUE(data->GetDataSet(0)->isEmpty());
    EXPECT_TRUE(kontakty->GetDataSet(0)->isEmpty());
    // Only whole numbers in the accepted form make a list; a semicolon between them refuses it.
    EXPECT_FALSE(ExportRozrachunki({engine.get(), &rozr, QStringLiteral("1;2"), false, true, nullptr, 0}));
    // Closing and opening again starts with empty data for the full export. The data object has to
    // be fetched anew, since the earlier one belongs to the closed run.
    engine->Close();
    engine->Open();
    engine->SetExportHeader(QStringLiteral("TEST"));
    engine->GetData(58, data);
    ASSERT_TRUE(data);

    // Every item: ids count the item left out, contractors first, the employee after them.
    ASSERT_TRUE(ExportRozrachunki({engine.get(), &rozr, QString(), true, true, nullptr, 0}, &odrzucone));
    db::Dataset& r = *data->GetDataSet(0);
    db::Dataset& z = *data->GetDataSet(1);
    QStringList rows;
    // The allocations follow the current item, so an item without any adds no part after a slash.
    for (r.first(); !r.eof(); r.next()) {
        QString row = r.fieldByName(QStringLiteral("ID")).asString() + u':' +
                      r.fieldByName(QStringLiteral("TYP_ROZR")).asString() + u':' +
                      r.fieldByName(QStringLiteral("ID_KONTAKTU")).asString() + u':' +
                      r.fieldByName(QStringLiteral("KONTAKT_NAZWA_SKROCONA")).asString();
        for (z.first(); !z.eof(); z.next())
            row += u'/' + z.fieldByName(QStringLiteral("KWOTA")).asString() + u'/' +
                   z.fieldByName(QStringLiteral("KWOTA_ORG")).asString() + u'/' +
                   z.fieldByName(QStringLiteral("DATA_PLAT")).asDate().toString(Qt::ISODate);
        rows << row;
    }
    // Side W is written as N and side M as Z. Id 4 is missing because the item without an owner
    // keeps its place in the count. Items 1 and 2 show the 123 they settle between them, while 3
    // and 5 have no allocation. Anna is contact 3, after the two contractors.
    EXPECT_EQ(rows.join(u' '), QStringLiteral("1:N:1:ALFA/123/123/2024-02-15 2:Z:1:ALFA/123/123/2024-02-15 "
                                              "3:Z:3:Nowak Anna 5:N:2:BETA"));
    ASSERT_TRUE(r.locate(QStringLiteral("ID"), 5));
    // The description is put together from the document number, the two dates and the item's own
    // text.
    EXPECT_EQ(r.fieldByName(QStringLiteral("OPIS")).asString(),
              QStringLiteral("Numer dowodu: FV 1 z dnia 2024-02-01; Data księgowania: 2024-02-01; Opis: towar"));
    // The same list was passed to the run that selected nothing, so a single entry also shows that
    // this run reported no item.
    EXPECT_EQ(odrzucone, QStringList{QStringLiteral("Rozrachunek o numerze '%1' nie został wyeksportowany, ponieważ "
                                                    "kontrahent nie został powiązany z kontem '201-99'")
                                         .arg(bezWlasciciela)});

    // What the SQL edition reads, but the day it was written.
    const QString file = tmp.path() + QStringLiteral("/rozrachunki.xml");
    ASSERT_TRUE(engine->SaveToFile(file, false, false));
    QString text = fileText(file);
    // fileText removes only the modification time; the export date has to be taken out here as
    // well.
    text.remove(QRegularExpression(QStringLiteral("DATA_EKSPORTU=\"[^\"]*\"")));
    expectGolden(QStringLiteral("exchange/golden/eksport-rozrachunki-qz.xml"), text);
    engine->Close();
}

// The employees' list writes its employees as contacts into a file of the engine,
// for an administrator only, since the file holds personal records in clear.
TEST_F(SqlEditionTest, TheEmployeesListExportsThemAsContactsForAnAdministratorOnly)
{
    // The export is reached through a hook, as the employees' list does it. An unset hook stops
    // the test here, before it would be called.
    const auto& exportPracownicy = EksportPracownikowXMLHook();
    ASSERT_TRUE(exportPracownicy);
    // Gives one employee the personal fields, so the golden file shows how they are written, while
    // the other one shows them empty.
    exec(rok(), QStringLiteral("update R00018QZ set PESEL = '85010112345', DATAURODZENIA = '1985-01-01 00:00:00', "
                               "MIEJSCEURODZENIA = 'Radom', NIP = '5261040828', ZLECENIE = 'T' where ID = ?"),
         {jan});
    db::Table prac;
    prac.setDatabaseName(QStringLiteral("dbFirmRok"));
    prac.setSessionName(QStringLiteral("ssnFirmRok"));
    prac.setTableName(QStringLiteral("R00018QZ"));
    prac.setIndexFieldNames(QStringLiteral("NUMER"));
    prac.open();
    const QString file = tmp.path() + QStringLiteral("/pracownicy.xml");
    {
        // The handler lives only in this block, so the next block counts its own messages and file
        // requests from zero. Answers must be queued before the call that opens the dialog.
        DialogHandler dialogs;
        dialogs.answer(mrOk);
        EXPECT_FALSE(exportPracownicy(prac, QString()));
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages().front().request.text,
                  QStringLiteral("Eksport danych osobowych do pliku może wykonać tylko administrator."));
        EXPECT_TRUE(dialogs.fileRequests().empty()) << "refused before the file is asked for";
    }
    loginAdministrator();
    {
        DialogHandler dialogs;
        // Being an administrator doesn't help a list that isn't made of whole numbers: it is
        // refused before a file is asked for.
        EXPECT_FALSE(exportPracownicy(prac, QStringLiteral("1) or (1=1")));
        EXPECT_TRUE(dialogs.fileRequests().empty());
        dialogs.answerFile(file);
        dialogs.answer(mrOk);
        ASSERT_TRUE(exportPracownicy(prac, QString()));
        ASSERT_EQ(dialogs.fileRequests().size(), 1u);
        EXPECT_EQ(dialogs.fileRequests().front().caption, QStringLiteral("Plik XML"));
        ASSERT_FALSE(dialogs.messages().empty());
        // Looks at the last message only, as others may come before it.
        EXPECT_EQ(dialogs.messages().back().request.text, QStringLiteral("Eksport zakończony pomyślnie."));
    }
    EXPECT_EQ(QFile::permissions(file) & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
    QString text = fileText(file);
    text.remove(QRegularExpression(QStringLiteral("DATA_EKSPORTU=\"[^\"]*\"")));
    expectGolden(QStringLiteral("exchange/golden/eksport-pracownicy-qz.xml"), text);

    // Only the listed employee.
    const QString one = tmp.path() + QStringLiteral("/jeden.xml");
    DialogHandler dialogs;
    dialogs.answerFile(one);
    dialogs.answer(mrOk);
    // The list takes row ids, so this selects Anna alone although the table holds both employees.
    ASSERT_TRUE(exportPracownicy(prac, QString::number(anna)));
    const QString oneText = fileText(one);
    EXPECT_TRUE(oneText.contains(QStringLiteral("Nowak")));
    EXPECT_FALSE(oneText.contains(QStringLiteral("Kowalski")));
}

} // namespace
