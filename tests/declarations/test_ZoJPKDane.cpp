// The JPK provider: record layouts and texts, the JPK folder and its file names,
// the register of files (its NULL rules and the confinement of stored paths),
// the next end of period, contacts read from the newest file, the settings
// service, and the VAT register source's amounts, codes and years; and the fake
// library's walk over the whole chain.
#include "FakeEFilingGate.h"
#include "JpkFixture.h"
#include "YearSuiteFixture.h"
#include "app/DataPaths.h"
#include "app/GlobalRoutines.h"
#include "app/ZoRegistry.h"
#include "declarations/jpk/JpkFolder.h"
#include "declarations/jpk/JpkTeksty.h"
#include "declarations/jpk/JpkVat7Okresy.h"
#include "declarations/jpk/ZoJPKAdmin.h"
#include "declarations/jpk/ZoJPKDane.h"
#include "declarations/jpk/ZoJPKDaneEVAT.h"
#include "declarations/jpk/ZoJPKDaneKR.h"
#include "declarations/jpk/ZoJPKDeklaracje.h"
#include "declarations/windows/BrJpkVAT7.h"
#include "declarations/windows/JpkExport.h"
#include "declarations/windows/JpkVatWartosciPoczatkowe.h"
#include "platform/db/LockFile.h"
#include "platform/db/Types.h"
#include "platform/sys/Format.h"
#include "platform/sys/Ini.h"
#include "platform/sys/Rounding.h"
#include "platform/widgets/DateEdit.h"
#include "platform/xml/Document.h"
#include "support/ChildProcess.h"
#include "support/Golden.h"
#include "support/TempDir.h"
#include "support/gui/DialogHandler.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>

#include <array>
#include <cstring>
#include <memory>

namespace {

// The width of a TZxShortText counts bytes in the code page, one per letter here, so a longer text
// loses its tail. Dates travel as doubles: whole days before the point, the time of day as a
// fraction after it.
TEST(JpkRekordy, TextsAreCp1250CutToWidthAndDatesAreDayNumbers)
{
    TZxShortText<3> t{};
    // Four letters go into a width of three: the last letter is dropped and Len becomes 3. In
    // UTF-8 these same three letters would take six bytes, so the byte check below also proves the
    // conversion.
    UstawTekst(t, QStringLiteral("Żółw"));
    ASSERT_EQ(t.Len, 3);
    EXPECT_EQ(QByteArray(t.Data, 3), QByteArray("\xAF\xF3\xB3"));
    EXPECT_EQ(Tekst(t), QStringLiteral("Żół"));
    EXPECT_EQ(DataJPK(QDate(2020, 10, 1)), 44105.0);
    EXPECT_EQ(DataZJPK(44105.5).time(), QTime(12, 0));
    // Stored dates: the quick reading of a midnight agrees with the full one.
    EXPECT_EQ(DataJPKZBazy(QStringLiteral("2020-10-01 00:00:00")), 44105.0);
    // Noon is half a day, so it adds 0.5 to the day number 44105. An empty text reads as 0.0, the
    // same value that stands for "no date" when a register row is read back.
    EXPECT_EQ(DataJPKZBazy(QStringLiteral("2020-10-01 12:00:00")), 44105.5);
    EXPECT_EQ(DataJPKZBazy(QString()), 0.0);
    // An ASCII text and one with Polish letters both end in their code-page bytes.
    TZxShortText<8> ascii{};
    UstawTekst(ascii, QStringLiteral("FV/1"));
    EXPECT_EQ(QByteArray(ascii.Data, ascii.Len), QByteArray("FV/1"));
}

TEST(JpkRekordy, AddressAndDocumentTypeCodes)
{
    // The comma belongs to the street part: "Polna 5" keeps it even when no town follows, while a
    // postal code and town alone get no leading comma. Four empty parts give an empty text, with
    // no stray separators.
    EXPECT_EQ(AdresKontrahentaJPK(QStringLiteral("Polna"), QStringLiteral("5"), QString(), QString()),
              QStringLiteral("Polna 5,"));
    EXPECT_EQ(AdresKontrahentaJPK(QString(), QString(), QStringLiteral("00-001"), QStringLiteral("Warszawa")),
              QStringLiteral("00-001 Warszawa"));
    EXPECT_EQ(AdresKontrahentaJPK(QString(), QString(), QString(), QString()), QString());
    // Each pair is a stored type and the code expected for it. Type 55 and a null both give 0, so
    // a document without a mapped type yields a code instead of failing.
    const std::pair<QVariant, int> typy[] = {{104, 1}, {7, 3}, {55, 0}, {QVariant(), 0}, {42, 52}, {21, 46}};
    for (const auto& [typ, kod] : typy)
        EXPECT_EQ(TypDokumentuJPK(typ), kod) << typ.toString().toStdString();
}

TEST_F(Jpk, FileNamesAndTheConfinedFolder)
{
    // The name is built from the file's id, the first and last day as dd-MM-yyyy and a text chosen
    // by the category, 8 here. It is stored with backslashes and relative to the firm's folder,
    // whatever separator the disk path uses.
    EXPECT_EQ(NazwaPlikuJPK(12, QDate(2020, 10, 1), QDate(2020, 10, 31), 8),
              QStringLiteral("\\JPK\\12_01-10-2020_31-10-2020_EwidencjaZakupuSprzedazyVAT7M.xml"));
    EXPECT_TRUE(QDir(FirmDataPath + QStringLiteral("/JPK")).exists());
    // Category 3 has no file name, so the name builder throws. DodajPlik meets the same category
    // in the register test and answers false there.
    EXPECT_THROW(NazwaPlikuJPK(1, QDate(2020, 1, 1), QDate(2020, 1, 31), 3), EZxError);
    // Five shapes are refused: a step up out of the folder, an absolute path, another folder, a
    // subfolder of JPK, and a bare name without the folder. Refusal is an empty result, which
    // callers must check before they open or delete anything.
    for (const char* zla :
         {"\\JPK\\..\\data.sqlite", "/etc/passwd", "\\INNY\\a.xml", "\\JPK\\a\\b.xml", "JPK.xml"})
        EXPECT_TRUE(PlikZeSciezkiJPK(QString::fromLatin1(zla)).isEmpty()) << zla;
    // Written as Komunikaty_12.txt, read as KOMUNIKATY_12.txt: one file.
    zapisz(FolderJPK() + QStringLiteral("/Komunikaty_12.txt"), "x");
    EXPECT_EQ(PlikZeSciezkiJPK(QStringLiteral("\\JPK\\KOMUNIKATY_12.txt")),
              FolderJPK() + QStringLiteral("/Komunikaty_12.txt"));
}

TEST_F(Jpk, RegisterAddReadAndDeleteWithItsNullRules)
{
    QBuffer tresc;
    tresc.open(QIODevice::ReadWrite);
    // Writing leaves the buffer positioned at its end, and it is passed to DodajPlik like that.
    // The file must still hold the whole text, so the add cannot simply read on from the current
    // position.
    tresc.write("<JPK/>");
    TZxJPKPlik p = plik(8);
    ASSERT_TRUE(dane->DodajPlik(p, &tresc));
    EXPECT_EQ(p.Id, 1);
    // A dash stands for null in these rows. A file not yet sent has a null date and a null sender,
    // but a missing declaration is stored as -1 in both its columns, so queries for unlinked files
    // must look for -1, not null. The creator is kept as the first eight characters of the user's
    // identifier.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT DataWyslania, Wyslal, Id_deklaracji, Wersja_deklaracji, SciezkaDoPliku, "
                            "Utworzyl FROM plikiJPK")),
        QStringList{
            QStringLiteral("-|-|-1|-1|\\JPK\\1_01-10-2020_31-10-2020_EwidencjaZakupuSprzedazyVAT7M.xml|") +
            ZoUser->Identifier().left(8)});
    EXPECT_EQ(
        czytaj(FolderJPK() + QStringLiteral("/1_01-10-2020_31-10-2020_EwidencjaZakupuSprzedazyVAT7M.xml")),
        QByteArray("<JPK/>"));

    // With a sending date given, the sender column is filled at once, and the declaration's number
    // and version are stored instead of -1. A null stream is accepted too: the row is added
    // without content being supplied.
    TZxJPKPlik wyslany = plik(9, DataJPK(QDate(2020, 11, 6)), 5);
    ASSERT_TRUE(dane->DodajPlik(wyslany, nullptr));
    EXPECT_EQ(
        rows(QStringLiteral("SELECT Wyslal, Id_deklaracji, Wersja_deklaracji FROM plikiJPK WHERE Id = 2")),
        QStringList{ZoUser->Identifier().left(8) + QStringLiteral("|5|7")});

    // A category without a file name makes the add fail as a whole: the result is false and the
    // count stays at the two rows stored before.
    TZxJPKPlik zla = plik(3);
    EXPECT_FALSE(dane->DodajPlik(zla, &tresc));
    EXPECT_EQ(count(firmDb(), QStringLiteral("SELECT count(*) FROM plikiJPK")), 2);

    TZxJPKPlik odczyt{};
    ASSERT_TRUE(dane->GetPlik(1, odczyt));
    EXPECT_EQ(Tekst(odczyt.Opis), QStringLiteral("Październik"));
    // The null sending date comes back as 0.0, so a caller tests for zero to learn that a file was
    // not sent.
    EXPECT_EQ(odczyt.DataWyslania, 0.0);
    EXPECT_FALSE(odczyt.JestUPO);
    QBuffer upo;
    upo.open(QIODevice::ReadWrite);
    EXPECT_FALSE(dane->GetUPO(1, upo.isOpen() ? &upo : nullptr));
    QVector<std::int32_t> ids;
    dane->GetIdentyfikatoryPlikow(ids);
    EXPECT_EQ(ids.size(), 2);

    // Deleting takes the file and its row together. The row of file 2 must remain, hence a count
    // of 1 and not 0.
    ASSERT_TRUE(dane->UsunPlik(1));
    EXPECT_FALSE(QFile::exists(FolderJPK() +
                               QStringLiteral("/1_01-10-2020_31-10-2020_EwidencjaZakupuSprzedazyVAT7M.xml")));
    EXPECT_EQ(count(firmDb(), QStringLiteral("SELECT count(*) FROM plikiJPK")), 1);
}

// No file without its row: an insert that fails leaves no file, and what an add
// killed between writing and committing left is finished or removed by the next
// add, while the temporary file of an add still running elsewhere stays.
TEST_F(Jpk, NoFileStaysWithoutItsRow)
{
    const QString nazwa = QStringLiteral("_01-10-2020_31-10-2020_EwidencjaZakupuSprzedazyVAT7M.xml");
    // The buffer is returned in a unique_ptr that lives until the end of the full expression.
    // Calling get() inside the argument list of DodajPlik is therefore valid for the whole call,
    // but the pointer must not be kept beyond it.
    auto tresc = [](const char* t) {
        auto b = std::make_unique<QBuffer>();
        b->open(QIODevice::ReadWrite);
        b->write(t);
        return b;
    };
    // Hidden files are listed as well, so a leftover under a hidden name would be noticed. Lock
    // files are left out because the test is about content files and temporary ones.
    auto folder = [] {
        QStringList pliki = QDir(FolderJPK()).entryList(QDir::Files | QDir::Hidden);
        pliki.removeIf([](const QString& p) { return p.endsWith(QStringLiteral(".lock")); });
        return pliki;
    };

    // The row of the next id is taken: the insert fails.
    exec(firmDb(), QStringLiteral("INSERT INTO plikiJPK (Id, Kategoria, SciezkaDoPliku) VALUES (1, 8, 'x')"));
    TZxJPKPlik p = plik(8);
    // The insert meets the row already stored under number 1 and fails. The folder must then be
    // empty: neither the finished file nor its temporary form may stay behind.
    EXPECT_FALSE(dane->DodajPlik(p, tresc("<JPK/>").get()));
    EXPECT_EQ(folder(), QStringList());

    // Killed adds: 7 died before its row, 8 after it; 9 is being added elsewhere now.
    exec(firmDb(), QStringLiteral("INSERT INTO plikiJPK (Id, Kategoria, SciezkaDoPliku) VALUES (8, 8, ?)"),
         {QString(QStringLiteral("\\JPK\\8") + nazwa)});
    // The row decides what becomes of a leftover. File 7 has none, so its temporary file is
    // deleted; file 8 has one, so its temporary file loses the .tmp ending and becomes the real
    // file with its content kept.
    zapisz(FolderJPK() + QStringLiteral("/7") + nazwa + QStringLiteral(".tmp"), "<siedem/>");
    zapisz(FolderJPK() + QStringLiteral("/8") + nazwa + QStringLiteral(".tmp"), "<osiem/>");
    const QString biezacy = FolderJPK() + QStringLiteral("/9") + nazwa + QStringLiteral(".tmp");
    // A separate process holds the lock on the temporary file of number 9, as a running add would.
    // It keeps the lock until it is told to go on, and a failed hold ends it with code 1, which
    // the check of wait() at the end would report.
    zotest::ChildProcess inny([biezacy](zotest::ChildProcess& self) {
        const int fd = db::lockfile::hold(biezacy);
        if (fd < 0) return 1;
        self.ready();
        self.awaitGo();
        return 0;
    });
    // The add below must not start before the child has its lock. Otherwise number 9 would look
    // abandoned, with no row, and be removed like number 7.
    ASSERT_TRUE(inny.awaitReady());
    p = plik(8);
    ASSERT_TRUE(dane->DodajPlik(p, tresc("<JPK/>").get()));
    // The failed attempt used up number 1 and the next add gets 2, although a row with Id 8
    // exists. New numbers therefore do not come from the largest Id in the table.
    EXPECT_EQ(p.Id, 2);
    QStringList oczekiwane = {QStringLiteral("2") + nazwa, QStringLiteral("8") + nazwa,
                              QStringLiteral("9") + nazwa + QStringLiteral(".tmp")};
    QStringList jest = folder();
    jest.sort();
    EXPECT_EQ(jest, oczekiwane);
    EXPECT_EQ(czytaj(FolderJPK() + QStringLiteral("/8") + nazwa), QByteArray("<osiem/>"));
    EXPECT_EQ(czytaj(FolderJPK() + QStringLiteral("/2") + nazwa), QByteArray("<JPK/>"));
    inny.go();
    EXPECT_EQ(inny.wait(), 0);
}

TEST_F(Jpk, ARowPointingOutsideTheFolderIsRefusedAndNothingOutsideIsTouched)
{
    const QString obcy = FirmDataPath + QStringLiteral("/tajne.txt");
    zapisz(obcy, "sekret");
    // The stored path starts with the right folder but steps back out of it to a file that really
    // exists. The refusals below thus come from the path check and not from a missing file.
    exec(firmDb(), QStringLiteral("INSERT INTO plikiJPK (Id, Kategoria, SciezkaDoPliku) VALUES (7, 8, ?)"),
         {QStringLiteral("\\JPK\\..\\tajne.txt")});
    QBuffer s;
    s.open(QIODevice::ReadWrite);
    EXPECT_FALSE(dane->GetTrescPliku(7, &s));
    EXPECT_TRUE(s.data().isEmpty());
    // A refused delete leaves the row in place as well, as the count of 1 shows. The register does
    // not lose its entry when the file behind it could not be dealt with.
    EXPECT_FALSE(dane->UsunPlik(7));
    EXPECT_EQ(czytaj(obcy), QByteArray("sekret"));
    EXPECT_EQ(count(firmDb(), QStringLiteral("SELECT count(*) FROM plikiJPK")), 1);
    // GetKontakt reads the newest file of the category: refused, not read.
    ZxPtr<IZxPliki> pliki;
    dane->GetPliki(pliki);
    TZxShortText<255> email{}, tel{};
    // Reading and deleting by id answer false for such a row, while GetKontakt throws. A caller of
    // GetKontakt has to be ready for the exception.
    EXPECT_THROW(pliki->GetKontakt(8, 0, email, tel), EZxError);
}

TEST_F(Jpk, SendingStateMessagesAndReceipt)
{
    TZxJPKPlik p = plik(8);
    // The file is added without content, since this test needs just a register row whose id the
    // sending methods can update.
    ASSERT_TRUE(dane->DodajPlik(p, nullptr));
    // This stands in for the state object that the sending library hands over. It derives from
    // TInterfacedObject and is held in a ZxPtr, so its lifetime follows the references to it. The
    // two buffers are its own members, so the stream pointers it returns are valid only while it
    // lives.
    struct Status final : TInterfacedObject, IZxJPKStatusWysylki
    {
        QBuffer komunikaty, upo;
        void Reserved3() override {}
        void Reserved4() override {}
        std::uint8_t GetStatus() override { return 3; }
        double GetDataWyslania() override { return DataJPK(QDate(2020, 11, 6)); }
        // The apostrophe would end a quoted SQL text early if the value were pasted into the
        // statement. The row read back below must hold it unchanged.
        void GetNumerReferencyjny(TZxShortText<255>& T) override { UstawTekst(T, QStringLiteral("O'REF")); }
        // A date of 0 means that no change was reported. It has to be stored as null, seen as a
        // dash in the expected row, and not as a date in 1899.
        double GetDataZmianyStatusu() override { return 0; }
        void GetKodStatusu(TZxShortText<255>& T) override { UstawTekst(T, QStringLiteral("200")); }
        void GetOpisStatusu(TZxShortText<255>& T) override { UstawTekst(T, QStringLiteral("przyjęty")); }
        QIODevice* GetKomunikaty() override { return &komunikaty; }
        QIODevice* GetUPO() override { return &upo; }
    };
    ZxPtr<Status> w(new Status);
    w->komunikaty.open(QIODevice::ReadWrite);
    w->upo.open(QIODevice::ReadWrite);
    w->komunikaty.write("ok");
    w->upo.write("<UPO/>");
    // One call updates the row with the state, the reference number and the sender, and writes the
    // two streams to files of their own beside the register. The receipt is then read back by id,
    // and the record's JestUPO turns true.
    ASSERT_TRUE(dane->ZapiszWyslanie(p.Id, w.get()));
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT Status, Numer_Referencyjny, Data_Ostat_Zmiany_Statusu, Wyslal FROM plikiJPK")),
              QStringList{QStringLiteral("3|O'REF|-|") + ZoUser->Identifier().left(8)});
    QBuffer s;
    s.open(QIODevice::ReadWrite);
    ASSERT_TRUE(dane->GetUPO(p.Id, &s));
    EXPECT_EQ(s.data(), QByteArray("<UPO/>"));
    TZxJPKPlik odczyt{};
    ASSERT_TRUE(dane->GetPlik(p.Id, odczyt));
    EXPECT_TRUE(odczyt.JestUPO);

    // Empty streams: the messages file goes, the receipt stays.
    w->komunikaty.buffer().clear();
    w->upo.buffer().clear();
    // An empty stream means different things for the two files. Empty messages say there is
    // nothing to report any more, so the old file is removed; an empty receipt must not wipe out
    // the one already received.
    ASSERT_TRUE(dane->ZapiszStatus(p.Id, w.get()));
    EXPECT_FALSE(QFile::exists(PlikWysylkiJPK(QStringLiteral("Komunikaty"), p.Id)));
    EXPECT_TRUE(QFile::exists(PlikWysylkiJPK(QStringLiteral("UPO"), p.Id)));
}

TEST_F(Jpk, NextEndOfPeriod)
{
    ZxPtr<IZxPliki> ip;
    dane->GetPliki(ip);
    // The cast reaches the concrete class because Dzis, the day taken as today, is not part of
    // what the test gets through the interface. Fixing it keeps the expected dates independent of
    // the day the test runs.
    auto* pliki = static_cast<TZoPliki*>(ip.get());
    pliki->Dzis = QDate(2024, 3, 15);
    // The register is empty here, so the answer is worked out from today: 15 March 2024 gives the
    // last day of the following month, 30 April.
    EXPECT_EQ(DataZJPK(pliki->GetNastepnyKoniecOkresu(8)).date(), QDate(2024, 4, 30));
    // The result is the end of the next month, not the same day one month on: 30 November must
    // give 31 December and not the 30th. The second pair crosses into a new year.
    const std::pair<QDate, QDate> przypadki[] = {{QDate(2024, 11, 30), QDate(2024, 12, 31)},
                                                 {QDate(2024, 12, 31), QDate(2025, 1, 31)}};
    for (const auto& [ostatni, nastepny] : przypadki) {
        // Each round clears the table first, because the same Id is inserted again and the answer
        // depends on the newest stored period.
        exec(firmDb(), QStringLiteral("DELETE FROM plikiJPK"));
        exec(firmDb(), QStringLiteral("INSERT INTO plikiJPK (Id, Kategoria, DataDo) VALUES (1, 8, ?)"),
             {db::dateToStorage(ostatni)});
        EXPECT_EQ(DataZJPK(pliki->GetNastepnyKoniecOkresu(8)).date(), nastepny);
    }
}

TEST_F(Jpk, ContactFromTheNewestFileAndAHostileFile)
{
    // The opening element is in capitals, and its prefix TNSA differs in case from the declared
    // tnsa, yet the contact inside it must be found. The later tnsa:EMAIL with another text must
    // not replace the address already read. The row below also spells the file name in another
    // case than the disk does.
    zapisz(FolderJPK() + QStringLiteral("/1_a.xml"), "<?xml version=\"1.0\"?><tns:JPK xmlns:tns=\"a\" "
                                                     "xmlns:tnsa=\"b\"><TNSA:PODMIOT1><tnsa:OsobaNiefizyczna>"
                                                     "<tnsa:Email>biuro@alfa.pl</tnsa:Email><tnsa:Telefon>22 "
                                                     "111</tnsa:Telefon><tnsa:EMAIL>zle</tnsa:EMAIL>"
                                                     "</tnsa:OsobaNiefizyczna></TNSA:PODMIOT1></tns:JPK>");
    exec(firmDb(),
         QStringLiteral(
             "INSERT INTO plikiJPK (Id, Kategoria, SciezkaDoPliku) VALUES (1, 8, '\\JPK\\1_A.XML')"));
    ZxPtr<IZxPliki> pliki;
    dane->GetPliki(pliki);
    TZxShortText<255> email{}, tel{};
    pliki->GetKontakt(8, 0, email, tel);
    EXPECT_EQ(Tekst(email), QStringLiteral("biuro@alfa.pl"));
    EXPECT_EQ(Tekst(tel), QStringLiteral("22 111"));
    // Category 2 has no file. The output still holds the address from the call before, so a length
    // of 0 shows that the method empties its results first.
    pliki->GetKontakt(2, 0, email, tel);
    EXPECT_EQ(email.Len, 0);

    // This document declares an external entity and uses it as the e-mail address. As the newest
    // file of category 8 it is the one chosen; the reader must throw instead of expanding the
    // entity, and the address must stay empty.
    zapisz(FolderJPK() + QStringLiteral("/2_a.xml"),
           "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
           "<r><tnsa:Podmiot1 xmlns:tnsa=\"b\"><tnsa:OsobaFizyczna><tnsa:Email>&x;</tnsa:Email>"
           "</tnsa:OsobaFizyczna></tnsa:Podmiot1></r>");
    exec(firmDb(),
         QStringLiteral(
             "INSERT INTO plikiJPK (Id, Kategoria, SciezkaDoPliku) VALUES (2, 8, '\\JPK\\2_a.xml')"));
    EXPECT_THROW(pliki->GetKontakt(8, 0, email, tel), xml::Error);
    EXPECT_EQ(email.Len, 0);
}

TEST_F(Jpk, SettingsFilesByWindowIdTaxpayerAndSwitches)
{
    ZxPtr<IZxJPKAdmin> admin;
    dane->GetAdmin(admin);
    QBuffer s;
    s.open(QIODevice::ReadWrite);
    s.write("ustawienia");
    // Settings are kept per window id. 374 is known and maps to a file in the current user's
    // profile; 375 is not, and saving under it throws at the end of this part.
    admin->ZapiszUstawienia(&s, 374);
    EXPECT_TRUE(PlikUstawienJPK(374).endsWith(QStringLiteral("/Profiles/") + ZoUser->Identifier() +
                                              QStringLiteral("/QZ/jpk_ustawienia_przeglad.bin")));
    QBuffer r;
    r.open(QIODevice::ReadWrite);
    admin->WczytajUstawienia(&r, 374);
    EXPECT_EQ(r.data(), QByteArray("ustawienia"));
    admin->UsunUstawienia(374);
    QBuffer pusty;
    pusty.open(QIODevice::ReadWrite);
    // Reading settings that were deleted is no error: the stream is left empty and the caller goes
    // on with its defaults.
    admin->WczytajUstawienia(&pusty, 374);
    EXPECT_TRUE(pusty.data().isEmpty());
    EXPECT_THROW(admin->ZapiszUstawienia(&s, 375), EZxError);

    // The tax number is stored with dashes but handed over as digits alone: 526-10-00-123 becomes
    // 5261000123. With a tax office code present no message appears, unlike in the next test.
    ZoFirm->NIP = QStringLiteral("526-10-00-123");
    ZoFirm->KOD_US = QStringLiteral("1471");
    TZxJPKPodmiot p{};
    admin->GetPodmiot(p);
    EXPECT_EQ(Tekst(p.NIP), QStringLiteral("5261000123"));
    EXPECT_EQ(Tekst(p.KodUrzedu), QStringLiteral("1471"));
    EXPECT_EQ(Tekst(p.KodKraju), QStringLiteral("PL"));
    EXPECT_TRUE(dialogs.messages().empty());

    // The qualified-signature switch: the administrator's registry entry, not a file.
    EXPECT_FALSE(admin->CzyOpcja(QStringLiteral("WYLACZ_PODPIS_KWALIFIKOWANY")));
    sys::Ini ini(RegistryMachineFile());
    ini.writeString(RegistryModuleKey(mUM), QStringLiteral("WylaczPodpisKwalifikowany"), QStringLiteral("1"));
    // The entry must be on disk before the next question. The same admin object answered false
    // just before and has to see the new value without being created again.
    ASSERT_TRUE(ini.save());
    EXPECT_TRUE(admin->CzyOpcja(QStringLiteral("WYLACZ_PODPIS_KWALIFIKOWANY")));
    // Option names are compared with their case: the same name in small letters is unknown and
    // gives false even while the switch is on.
    EXPECT_FALSE(admin->CzyOpcja(QStringLiteral("wylacz_podpis_kwalifikowany")));
}

TEST_F(Jpk, TaxpayerWithoutTaxOfficeCodeWarnsOnce)
{
    // Both calls go to one object, so what is shown is a single warning per admin object. The
    // record is filled on each call, with the office code left empty.
    ZxPtr<TZoJPKAdmin> admin(new TZoJPKAdmin);
    ZoFirm->KOD_US.clear();
    dialogs.answer(mrOk);
    TZxJPKPodmiot p{};
    admin->GetPodmiot(p);
    admin->GetPodmiot(p);
    EXPECT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(p.KodUrzedu.Len, 0);
}

// ---- the VAT register source ----------------------------------------------------

TEST_F(JpkVat, SaleAndPurchaseAmountsByKindAndCodes)
{
    // The two rate lines of this sale belong in the same pair of columns: 100 + 50 gives a net of
    // 150, and 23 + 4 a tax of 27. Entries 2 and 4 below have kinds that the register leaves out,
    // so they must affect neither the rows nor their count.
    wpis(rokDb(), 1, "S", 1, QDate(2024, 3, 5), {{101, 100, 23, false}, {109, 50, 4, false}}, "GTU_01,GTU_12",
         "MPP");
    wpis(rokDb(), 2, "S", 9, QDate(2024, 3, 6), {{101, 100, 23, false}});
    wpis(rokDb(), 3, "Z", 3, QDate(2024, 3, 7), {{101, 1000, 230, false}}, "GTU_01", "MPP");
    wpis(rokDb(), 4, "Z", 5, QDate(2024, 3, 7), {{101, 1, 1, false}});
    wpis(rokDb(), 5, "S", 2, QDate(2024, 3, 8), {{101, 70, 0, false}}, "XX");
    auto z = zrodlo(75);
    const double od = DataJPK(QDate(2024, 3, 1)), d = DataJPK(QDate(2024, 3, 31));
    ASSERT_TRUE(z->OtworzSprzedaz(od, d));
    TZxJPKWierszSprzedazy s;
    ASSERT_TRUE(z->NastepnaSprzedaz(s));
    // The index is a distance divided by the eight bytes of a double: 1176 - 1104 is 72, so this
    // is Kwoty[9]. The tax follows in Kwoty[10], and the sale of kind 2 further down uses
    // Kwoty[11] by the same reckoning.
    EXPECT_EQ(s.Kwoty[(1176 - 1104) / 8], 150.0);
    EXPECT_EQ(s.Kwoty[(1184 - 1104) / 8], 27.0);
    EXPECT_EQ(s.TypDokumentu, 1);
    EXPECT_EQ(Tekst(s.Adres), QStringLiteral("Polna 5, 00-001 Warszawa"));
    // The total is already known with the first row. It counts entries 1 and 5 and leaves out
    // entry 2, whose kind 9 is skipped.
    EXPECT_EQ(s.LiczbaWierszy, 2);
    ZxPtr<IZxJPKRejestrVatSlownik> slownik;
    // The codes are asked for by the key of the row just read. The stored list "GTU_01,GTU_12"
    // comes back as the numbers 1 and 12.
    ASSERT_TRUE(z->GetGTU(s.Klucz, slownik));
    EXPECT_EQ(numery(slownik), (QVector<int>{1, 12}));
    ASSERT_TRUE(z->GetProcedury(s.Klucz, slownik));
    EXPECT_EQ(numery(slownik), QVector<int>{13});
    ASSERT_TRUE(z->NastepnaSprzedaz(s)); // kind 9 is skipped
    EXPECT_EQ(Tekst(s.NumerDowodu), QStringLiteral("F/5"));
    EXPECT_EQ(s.Kwoty[(1192 - 1104) / 8], 70.0);
    // An unknown code such as "XX" yields false. The dictionary variable still refers to the
    // earlier list, so it must come back empty; otherwise codes of one document would be reported
    // under another.
    EXPECT_FALSE(z->GetGTU(s.Klucz, slownik));
    EXPECT_TRUE(numery(slownik).isEmpty());
    EXPECT_FALSE(z->NastepnaSprzedaz(s));

    ASSERT_TRUE(z->OtworzZakup(od, d));
    TZxJPKWierszZakupu p;
    ASSERT_TRUE(z->NastepnyZakup(p));
    // Purchase kind 3 is deducted in part, by the coefficient of 75 % given to the source: 1000
    // becomes 750 and the tax of 230 becomes 172.5.
    EXPECT_EQ(p.Kwoty[0], 750.0);
    EXPECT_EQ(p.Kwoty[1], 172.5);
    EXPECT_GT(p.Klucz, s.Klucz); // keys run on across the sides
    // The purchase was stored with a GTU code too, yet none is given for it, as those codes go out
    // with sales. The same mark "MPP" is numbered 15 here and 13 on the sales side.
    EXPECT_FALSE(z->GetGTU(p.Klucz, slownik));
    ASSERT_TRUE(z->GetProcedury(p.Klucz, slownik));
    EXPECT_EQ(numery(slownik), QVector<int>{15});
    EXPECT_FALSE(z->NastepnyZakup(p)); // kind 5 is skipped
}

// A month with every sale and purchase kind over every rate, tax-free rows and
// amounts whose sums need rounding: each register row's amounts and the month's
// row counts and column totals, exactly.
TEST_F(JpkVat, RegisterRowsAndControlSumsOfAMonth)
{
    const QDate dzien(2024, 4, 10);
    int id = 0;
    // Every sales kind, with the rates of the 2011 list, the old ids and a tax-free 0 % row.
    for (int rodzaj = 0; rodzaj <= 24; ++rodzaj) {
        // The added 0.105 leaves amounts that end between two cents. For kind 0 the first line has
        // 10.5 net and 2.415 tax, so rounding each part and rounding the sum can differ by a cent.
        const double n = rodzaj + 0.105;
        // Kinds are spread over five days by their remainder, so kind 5 falls on the 10th again,
        // next to kind 0. The order by date then differs from the order in which entries were
        // stored.
        wpis(rokDb(), id += 2, "S", rodzaj, dzien.addDays(rodzaj % 5),
             {{109, 100 * n, 23 * n, false},
              {101, 10.01, 2.2, false},
              {110, 33.33, 2.67, false},
              {102, 0.1, 0.01, false},
              {113, 0.2, 0.01, false},
              {112, 12.34, 0.62, false},
              {104, 7.77, 0, false},
              {104, 5.55, 0, true},
              {105, 3.3, 0, false},
              {107, 4.4, 0, false},
              {114, 0, 1.11, false},
              {3, 1.5, 0, false}});
    }
    // Every purchase kind, twice, the coefficient of 73 % on the partial kinds.
    for (int rodzaj = 1; rodzaj <= 9; ++rodzaj)
        for (int i = 0; i < 2; ++i) {
            // The second entry of a kind is 0.335 higher: kind 1 gets 11.11 and then 11.445, with
            // taxes of 2.5553 and 2.63235. Both the coefficient and the rounding therefore have
            // fractions to work on.
            const double n = rodzaj * 11.11 + i * 0.335;
            wpis(rokDb(), id += 2, "Z", rodzaj, dzien.addDays(i),
                 {{109, n, n * 0.23, false}, {110, 0.7, 0.056, false}});
        }
    auto z = zrodlo(73);
    const double od = DataJPK(QDate(2024, 4, 1)), d = DataJPK(QDate(2024, 4, 30));
    const auto kwota = [](double v) { return QString::number(v, 'f', 2); };
    QStringList out;
    // Writes one line of the golden text: the side, the document number and the columns that are
    // not zero, each with its index and two decimals. Leaving out zeros keeps the file readable,
    // and an amount that moves to another column still shows. The pointer must reach at least ile
    // values.
    const auto wiersz = [&](QChar strona, const QString& numer, const double* k, int ile, const char* nazwa) {
        QStringList pola;
        for (int i = 0; i < ile; ++i)
            if (k[i] != 0)
                pola << QStringLiteral("%1[%2]=%3").arg(QLatin1String(nazwa)).arg(i).arg(kwota(k[i]));
        out << QStringLiteral("%1 %2: %3").arg(strona).arg(numer, pola.join(u' '));
    };
    std::array<double, 31> sumyS{};
    std::array<double, 8> sumyZ{};
    int wierszeS = 0, wierszeZ = 0, liczbaS = 0, liczbaZ = 0;
    ASSERT_TRUE(z->OtworzSprzedaz(od, d));
    TZxJPKWierszSprzedazy s;
    while (z->NastepnaSprzedaz(s)) {
        ++wierszeS;
        liczbaS = s.LiczbaWierszy;
        wiersz(u'S', Tekst(s.NumerDowodu), s.Kwoty, 31, "K");
        // The total is rounded after each row and not once at the end. This keeps the binary error
        // of decimal fractions from building up, and it fixes the order of operations behind the
        // totals in the golden file.
        for (int i = 0; i < 31; ++i)
            sumyS[size_t(i)] = double(RoundToDecimals(2, (long double)sumyS[size_t(i)] + s.Kwoty[i]));
    }
    ASSERT_TRUE(z->OtworzZakup(od, d));
    TZxJPKWierszZakupu p;
    while (z->NastepnyZakup(p)) {
        ++wierszeZ;
        liczbaZ = p.LiczbaWierszy;
        double k[8];
        std::copy(std::begin(p.Kwoty), std::end(p.Kwoty), k);
        // The purchase record keeps its amounts in two arrays. They are joined here so that one
        // index runs through the golden text, where 6 and 7 are the two values of Kwoty2.
        k[6] = p.Kwoty2[0];
        k[7] = p.Kwoty2[1];
        wiersz(u'Z', Tekst(p.NumerDowodu), k, 8, "K");
        for (int i = 0; i < 8; ++i)
            sumyZ[size_t(i)] = double(RoundToDecimals(2, (long double)sumyZ[size_t(i)] + k[i]));
    }
    // The count handed out with each row is compared with the rows that really came. A kind that
    // is counted but not delivered, or the other way round, fails here.
    EXPECT_EQ(wierszeS, liczbaS);
    EXPECT_EQ(wierszeZ, liczbaZ);
    out << QStringLiteral("sprzedaz: %1 wierszy").arg(wierszeS);
    wiersz(u'S', QStringLiteral("razem"), sumyS.data(), 31, "K");
    out << QStringLiteral("zakup: %1 wierszy").arg(wierszeZ);
    wiersz(u'Z', QStringLiteral("razem"), sumyZ.data(), 8, "K");
    zotest::expectGolden(QStringLiteral("declarations/golden/jpk_v7_rejestr_2024_04.txt"),
                         out.join(u'\n') + u'\n');
}

// Pages run on to the end of their day, up to four pages' worth: a day of more
// rows than that is cut within the day, and every row comes once, in the order
// of VAT date, document and entry, whatever the page size.
TEST_F(JpkVat, RegisterRowsComeOnceInOrderWhereverPagesEnd)
{
    // Rows per day: 1 on the 2nd, 9 on the 5th, 3 on the 6th, 2 on the 20th.
    const QList<QPair<int, int>> dni{{2, 1}, {5, 9}, {6, 3}, {20, 2}};
    QList<QPair<QDate, int>> wiersze;
    // Numbers fall while dates rise: the 2nd gets 200, the 5th gets 199 down to 191, and the 20th
    // ends at 186. Sorting by number alone would thus give the wrong order.
    int id = 200;
    for (const auto& [dzien, ile] : dni)
        for (int i = 0; i < ile; ++i)
            wiersze << qMakePair(QDate(2024, 1, dzien), id--);
    std::reverse(wiersze.begin(), wiersze.end()); // stored against their order
    for (const auto& [data, n] : std::as_const(wiersze))
        wpis(rokDb(), n, "S", 1, data, {{101, 1, 0.23, false}});
    // Pairs compare by date first and by number second, which is the order wanted from the source:
    // F/200, then F/191 to F/199, then F/188 to F/190, then F/186 and F/187.
    std::sort(wiersze.begin(), wiersze.end());
    QStringList oczekiwane;
    for (const auto& [data, n] : std::as_const(wiersze))
        oczekiwane << QStringLiteral("F/%1").arg(n);
    // Nine rows fall on the 5th. Four pages of size 1 or 2 hold 4 or 8 rows, so that day is cut;
    // four pages of size 3 hold 12, so it comes whole. With 2000 the 15 rows fit in one page.
    for (const int strona : {1, 2, 3, 2000}) {
        SCOPED_TRACE(strona);
        TZoJPKDaneEVAT::RozmiarStrony() = strona;
        auto z = zrodlo();
        ASSERT_TRUE(z->OtworzSprzedaz(DataJPK(QDate(2024, 1, 1)), DataJPK(QDate(2024, 1, 31))));
        QStringList numery;
        TZxJPKWierszSprzedazy s;
        while (z->NastepnaSprzedaz(s)) {
            numery << Tekst(s.NumerDowodu);
            EXPECT_EQ(s.LiczbaWierszy, oczekiwane.size());
        }
        EXPECT_EQ(numery, oczekiwane);
    }
    // The page size is static and shared by the sources, so it has to be put back for the tests
    // that follow.
    TZoJPKDaneEVAT::RozmiarStrony() = 2000;
}

TEST_F(JpkVat, PreviousYearRowsComeAfterTheYearsOwnAcrossPages)
{
    auto poprzedni = rokLocation(1, QStringLiteral("2023"));
    for (int i = 1; i <= 5; ++i)
        wpis(rokDb(), i, "S", 1, QDate(2024, 1, i), {{101, 10.0 * i, 2.3 * i, false}});
    // This sale sits in the books of 2023 but has a VAT date of 3 January 2024. It belongs in the
    // period and must come after F/5, although its date lies between those of the year's own rows.
    wpis(*poprzedni, 100, "S", 1, QDate(2024, 1, 3), {{101, 1, 0.23, false}});
    TZoJPKDaneEVAT::RozmiarStrony() = 2;
    auto z = zrodlo();
    EXPECT_EQ(z->PoprzedniRok(), 2023);
    ASSERT_TRUE(z->OtworzSprzedaz(DataJPK(QDate(2024, 1, 1)), DataJPK(QDate(2024, 1, 31))));
    QStringList numery;
    TZxJPKWierszSprzedazy s;
    while (z->NastepnaSprzedaz(s))
        numery << Tekst(s.NumerDowodu) + u':' + QString::number(s.Kwoty[9]);
    TZoJPKDaneEVAT::RozmiarStrony() = 2000;
    EXPECT_EQ(numery, (QStringList{"F/1:10", "F/2:20", "F/3:30", "F/4:40", "F/5:50", "F/100:1"}));

    TZxShortText<255> pole{}, komunikat{};
    TZxJPKOkres o{};
    o.DataOd = DataJPK(QDate(2023, 12, 1));
    o.DataDo = DataJPK(QDate(2024, 1, 31));
    // The range from December 2023 to January 2024 is refused, and the field at fault is named so
    // that the window can point to it. Moving only the start to 1 January makes the same range
    // pass.
    EXPECT_FALSE(z->SprawdzZakres(o, pole, komunikat));
    EXPECT_EQ(Tekst(pole), QStringLiteral("DATA_OD"));
    o.DataOd = DataJPK(QDate(2024, 1, 1));
    EXPECT_TRUE(z->SprawdzZakres(o, pole, komunikat));
}

TEST_F(JpkVat, TheFakeLibraryWalksTheWholeChain)
{
    // Every third entry is a purchase, so there are 20 sales and 10 purchases. The day is 1 + i %
    // 28, which brings entries 28 to 30 back to the first days of May and keeps them inside the
    // range.
    for (int i = 1; i <= 30; ++i) {
        wpis(rokDb(), i, i % 3 ? "S" : "Z", 1, QDate(2024, 5, 1 + i % 28), {{101, 100, 23, false}}, "GTU_02");
        // An entry gets one to three postings, 60 in all from this loop. At most two is added to i
        // * 10, so the ids never collide.
        for (int k = 0; k < 1 + i % 3; ++k)
            exec(rokDb(),
                 QStringLiteral("INSERT INTO R00032QZ (ID, IDDOK, KONTOWN, KONTOMA, KWOTA) VALUES (?, ?, "
                                "'201', '700', 123)"),
                 {i * 10 + k, i});
    }
    zotest::FakeEFilingGate fake;
    // Without a tax office code the provider would open a warning, and no answer is prepared for
    // one in this test.
    ZoFirm->KOD_US = QStringLiteral("1471");
    SetFirmParam(QStringLiteral("WSP_SPRZEDAZY_JPK"), QStringLiteral("100"));
    const QString wynik = temp.path() + QStringLiteral("/jpk.txt");
    fake.SetJpkWalk(wynik, DataJPK(QDate(2024, 5, 1)), DataJPK(QDate(2024, 5, 31)));
    // The fixture gives up its own provider before the export window runs, so the walk does not
    // lean on it.
    dane.reset();
    ShowJpkExport();
    const QStringList linie = QString::fromLatin1(czytaj(wynik)).split(u'\n', Qt::SkipEmptyParts);
    // Counts the lines that begin with the given prefix. The anchor matters, because the filter
    // would otherwise accept the letter anywhere in a line. The prefix is used as a pattern, so
    // special characters in it would need escaping.
    auto ile = [&](const char* p) {
        return linie.filter(QRegularExpression(QStringLiteral("^") + QLatin1String(p))).size();
    };
    EXPECT_EQ(ile("S "), count(rokDb(), QStringLiteral("SELECT count(*) FROM R00030QZ WHERE TYP = 'S'")));
    EXPECT_EQ(ile("Z "), count(rokDb(), QStringLiteral("SELECT count(*) FROM R00030QZ WHERE TYP = 'Z'")));
    // The books side lists sales and purchases alike, hence all 30 documents, while the register
    // lines above are split by side.
    EXPECT_EQ(ile("D "), 30);
    EXPECT_EQ(ile("K "), count(rokDb(), QStringLiteral("SELECT count(*) FROM R00032QZ")));
    EXPECT_TRUE(linie.contains(QStringLiteral("zakres tak")));
    EXPECT_TRUE(linie.filter(QStringLiteral("gtu 2")).size() == ile("S "));
    EXPECT_TRUE(linie.contains(QStringLiteral("dodany tak 1"))) << linie.join(u'\n').toStdString();
    EXPECT_EQ(ile("plik 1 "), 1);
}

// ---- the books source -------------------------------------------------------------

TEST(JpkKR, AccountSplitAndTypeDescriptions)
{
    // The account is split at its first hyphen: 201-1-2 gives 201 and 1-2. The name of the first
    // part is looked up in this table, and the account's own name goes to the second part.
    const QHash<QString, QString> nazwy{{QStringLiteral("201"), QStringLiteral("Rozrachunki z odbiorcami")}};
    const TPodzialKontaJPK a =
        PodzielKontoJPK(QStringLiteral("201-1-2"), QStringLiteral("Kontrahent X"), nazwy);
    EXPECT_EQ(a.Syntetyka, QStringLiteral("201"));
    EXPECT_EQ(a.NazwaSyntetyki, QStringLiteral("Rozrachunki z odbiorcami"));
    EXPECT_EQ(a.Analityka, QStringLiteral("1-2"));
    EXPECT_EQ(a.NazwaAnalityki, QStringLiteral("Kontrahent X"));
    // An account without a hyphen is its own main account. It takes the name passed in, so nothing
    // has to be found in the table, and both parts for the sub-account stay empty.
    const TPodzialKontaJPK b = PodzielKontoJPK(QStringLiteral("010"), QStringLiteral("Środki trwałe"), nazwy);
    EXPECT_EQ(b.Syntetyka, QStringLiteral("010"));
    EXPECT_EQ(b.NazwaSyntetyki, QStringLiteral("Środki trwałe"));
    EXPECT_TRUE(b.Analityka.isEmpty() && b.NazwaAnalityki.isEmpty());
    EXPECT_EQ(OpisTypuDokumentuJPK(4), QStringLiteral("Faktura sprzedaży"));
    EXPECT_EQ(OpisTypuDokumentuJPK(104), QStringLiteral("Wewnątrzwspólnotowa dostawa towarów"));
    // Type 7 has no description and gives an empty text, even though it does have a code in the
    // VAT register mapping tested above.
    EXPECT_EQ(OpisTypuDokumentuJPK(7), QString());
}

TEST_F(JpkVat, BooksDocumentsAndPostingsRunOnAcrossPagesOnTheLoggedInYear)
{
    auto poprzedni = rokLocation(1, QStringLiteral("2023"));
    // This document is dated inside the period but lies in the books of 2023. The books source
    // reads the logged-in year alone, so it must not raise the count of three.
    wpis(*poprzedni, 50, "S", 1, QDate(2024, 3, 1), {});
    for (int i = 1; i <= 3; ++i) {
        wpis(rokDb(), i, "S", 1, QDate(2024, 3, i + 4), {});
        // Documents 1, 2 and 3 get three, two and one postings. With a page size of 2, both the
        // walk over documents and the one over postings must cross a page end.
        for (int k = 0; k < 3 - i + 1; ++k)
            exec(rokDb(),
                 QStringLiteral("INSERT INTO R00032QZ (ID, IDDOK, KONTOWN, KONTOMA, KWOTA, OPIS) VALUES "
                                "(?, ?, '201-1', '700', ?, 'sprzedaż')"),
                 {i * 10 + k, i, 10.0 * k});
    }
    exec(rokDb(), QStringLiteral("UPDATE R00006QZ SET NUMERDOW = '12/2020', DATADOWODU = ? WHERE ID = 1"),
         {db::dateToStorage(QDate(2020, 3, 5))});
    // A VAT source of the same provider leaves the year connection on 2023.
    auto vat = zrodlo();
    vat->OtworzSprzedaz(DataJPK(QDate(2024, 3, 1)), DataJPK(QDate(2024, 3, 31)));
    ZxPtr<IZxJPKDaneKR> kr;
    dane->GetZrodloKR(kr);
    TZoJPKDaneKR::RozmiarStrony() = 2;
    kr->UstawOkres(DataJPK(QDate(2024, 3, 1)), DataJPK(QDate(2024, 3, 31)));
    std::int32_t liczba = 0;
    ASSERT_TRUE(kr->OtworzDokumenty(liczba));
    EXPECT_EQ(liczba, 3);
    QStringList wynik;
    TZxJPKDokument d{};
    while (kr->NastepnyDokument(d)) {
        wynik << QStringLiteral("D%1:%2").arg(d.Lp).arg(d.ID);
        if (d.ID == 1) {
            EXPECT_EQ(Tekst(d.Opis), QStringLiteral("Dokument nr 12/2020 z dnia 05-03-2020"));
        }
        // Postings are opened while the walk over documents is still under way, so the two walks
        // must not disturb each other. The posting number runs on from document to document, up to
        // K6 here, and does not start again at 1.
        ASSERT_TRUE(kr->OtworzZapisy(d.ID));
        TZxJPKZapis z{};
        while (kr->NastepnyZapis(z))
            wynik << QStringLiteral("K%1:%2:%3").arg(z.Lp).arg(Tekst(z.NumerDokumentu), Tekst(z.KontoWn));
    }
    TZoJPKDaneKR::RozmiarStrony() = 2000;
    EXPECT_EQ(wynik, (QStringList{"D1:1", "K1:1:201-1", "K2:1:201-1", "K3:1:201-1", "D2:2", "K4:2:201-1",
                                  "K5:2:201-1", "D3:3", "K6:3:201-1"}));
    // A new period resets the source. With no documents in April the call gives false, and it must
    // also overwrite the 3 left in the variable.
    kr->UstawOkres(DataJPK(QDate(2024, 4, 1)), DataJPK(QDate(2024, 4, 30)));
    EXPECT_FALSE(kr->OtworzDokumenty(liczba));
    EXPECT_EQ(liczba, 0);
}

// Postings are read ahead for the page's next documents: a document with more
// postings than one read holds, documents with none, postings in another order
// than their documents, a document asked for again after the walk or one that
// is not on the page give each document its own postings, whole and in order.
TEST_F(JpkVat, BooksPostingsReadAheadKeepEachDocumentWhole)
{
    // Postings per document, eleven in all. Document 3 has five, more than one read holds at page
    // sizes 2 and 4, while documents 2 and 4 have none and must not receive a neighbour's.
    const int liczby[] = {3, 0, 5, 0, 1, 2};
    int idZapisu = 100;
    for (int i = 1; i <= 6; ++i) {
        // The dates run backwards, from the 9th for document 1 to the 4th for document 6, so the
        // walk goes from 6 down to 1. Posting ids fall as well, which tells the order of storing
        // apart from the order of ids.
        wpis(rokDb(), i, "S", 1, QDate(2024, 3, 10 - i), {});
        for (int k = 0; k < liczby[i - 1]; ++k)
            exec(rokDb(),
                 QStringLiteral("INSERT INTO R00032QZ (ID, IDDOK, KONTOWN, KONTOMA, KWOTA) VALUES (?, ?, ?, "
                                "'700', 1)"),
                 {idZapisu--, i, QStringLiteral("%1-%2").arg(i).arg(k)});
    }
    ZxPtr<IZxJPKDaneKR> kr;
    dane->GetZrodloKR(kr);
    // Reads the postings of one document to the end. A document that cannot be opened gives an
    // empty list, so one without postings and one that does not exist look the same here.
    const auto zapisy = [&](std::int32_t id) {
        QStringList out;
        if (!kr->OtworzZapisy(id)) return out;
        TZxJPKZapis z{};
        while (kr->NastepnyZapis(z))
            out << Tekst(z.NumerDokumentu) + u':' + Tekst(z.KontoWn);
        return out;
    };
    const auto oczekiwane = [&](int id) {
        QStringList out;
        // Postings come in the order they were stored in.
        for (int k = 0; k < liczby[id - 1]; ++k)
            out << QStringLiteral("%1:%1-%2").arg(id).arg(k);
        return out;
    };
    for (const int strona : {2, 4, 2000}) {
        SCOPED_TRACE(strona);
        TZoJPKDaneKR::RozmiarStrony() = strona;
        kr->UstawOkres(DataJPK(QDate(2024, 3, 1)), DataJPK(QDate(2024, 3, 31)));
        std::int32_t liczba = 0;
        ASSERT_TRUE(kr->OtworzDokumenty(liczba));
        QList<int> kolejnosc;
        TZxJPKDokument d{};
        while (kr->NastepnyDokument(d)) {
            kolejnosc << d.ID;
            EXPECT_EQ(zapisy(d.ID), oczekiwane(d.ID)) << d.ID;
            // Asked for again at once, and one further on the page asked for out of turn.
            EXPECT_EQ(zapisy(d.ID), oczekiwane(d.ID)) << d.ID;
            // Document 5 comes second in the walk and document 1 last. At page size 2 the one
            // asked for lies pages ahead, at 2000 it is on the same page; either way it must come
            // whole, and the walk must go on with document 4.
            if (d.ID == 5) {
                EXPECT_EQ(zapisy(1), oczekiwane(1));
            }
        }
        EXPECT_EQ(kolejnosc, (QList<int>{6, 5, 4, 3, 2, 1}));
        // The walk is over and later documents have been read since, so whatever was read ahead
        // for document 3 may be gone and has to be fetched again. Number 99 does not exist and
        // yields nothing.
        EXPECT_EQ(zapisy(3), oczekiwane(3));
        EXPECT_TRUE(zapisy(99).isEmpty());
    }
    TZoJPKDaneKR::RozmiarStrony() = 2000;
}

// ---- the declaration part ----------------------------------------------------------

TEST_F(Jpk, DeclarationPartLookupAndSendingWriteBack)
{
    const QString ins = QStringLiteral("INSERT INTO DeklaracjeVat7Mv21Vat7Kv15 (ID, ROK_ID, MIESIAC_ID, "
                                       "OKRES, P2, P5_2, P51) VALUES (?, ?, ?, "
                                       "?, ?, ?, ?)");
    // Part 1 covers the quarter that starts in April. Parts 2 and 3 share October 2020 and differ
    // in their period kind, so a search by month alone could pick the wrong one. Part 2 has 1 in
    // P5_2 and is the one reported as a correction.
    exec(firmDb(), ins, {1, 2020, 4, QStringLiteral("K"), 2, 0, 100.0});
    exec(firmDb(), ins, {2, 2020, 10, QStringLiteral("M"), QVariant(), 1, 5.0});
    exec(firmDb(), ins, {3, 2020, 10, QStringLiteral("K"), 4, 0, 7.0});
    ZxPtr<IZxJPKDeklaracje> d;
    dane->GetDeklaracje(d);
    auto znajdz = [&](std::uint8_t kategoria, const QDate& dzien) {
        TZxJPKOkres o{};
        o.Rodzaj = kategoria;
        o.DataOd = DataJPK(dzien);
        TZxJPKDeklaracjaInfo info{};
        d->Znajdz(o, info);
        return info;
    };
    // A quarterly part is found only from the last month of its quarter: May gives nothing, with
    // -1 as both the number and the date, while June finds the part stored under April.
    TZxJPKDeklaracjaInfo i = znajdz(9, QDate(2020, 5, 1));
    EXPECT_EQ(i.ID, -1);
    EXPECT_EQ(i.DataOkresu, -1.0);
    i = znajdz(9, QDate(2020, 6, 1));
    EXPECT_EQ(i.ID, 1);
    EXPECT_EQ(DataZJPK(i.DataOkresu).date(), QDate(2020, 6, 1));
    EXPECT_EQ(Tekst(i.Opis), QStringLiteral("Deklaracja JPK-V7K za II kwartał/2020"));
    // Category 8 looks for a monthly part, and a day in the middle of the month will do. It must
    // give part 2, not the quarterly part 3 of the same month.
    i = znajdz(8, QDate(2020, 10, 15));
    EXPECT_EQ(i.ID, 2);
    EXPECT_TRUE(i.Korekta);
    EXPECT_EQ(Tekst(i.Opis), QStringLiteral("Korekta deklaracji JPK-V7M za 10/2020"));
    EXPECT_EQ(Tekst(znajdz(9, QDate(2020, 12, 1)).Opis),
              QStringLiteral("Deklaracja JPK-V7K za IV kwartał/2020"));

    ZxPtr<IZxJPKDeklaracja> czesc;
    // Number 0 gives an empty pointer and no exception, so the result has to be tested before it
    // is used.
    d->GetDeklaracja(0, czesc);
    EXPECT_FALSE(czesc);
    d->GetDeklaracja(2, czesc);
    ASSERT_TRUE(czesc);
    QString opis;
    czesc->GetOpis(opis);
    EXPECT_EQ(opis, QStringLiteral("Deklaracja miesięczna dla JPK-V7M"));
    QVariant v;
    czesc->GetWartosc(QStringLiteral("P51"), v);
    EXPECT_EQ(v.toDouble(), 5.0);
    // The variant still holds 5.0 from the call before. An unknown field must replace it with a
    // value of text type, so that an earlier amount is not taken for this field's.
    czesc->GetWartosc(QStringLiteral("P999"), v);
    EXPECT_EQ(v.typeId(), QMetaType::QString);

    ZxPtr<TZoJPKNarzedzia> n(new TZoJPKNarzedzia);
    auto wysylka = [](const QString& ref, std::uint8_t status) {
        TZxJPKWysylka w{};
        UstawTekst(w.NumerReferencyjny, ref);
        w.Status = status;
        return w;
    };
    auto stan = [&](int id) {
        return rows(
            QStringLiteral("SELECT REFID, STAN FROM DeklaracjeVat7Mv21Vat7Kv15 WHERE ID = %1").arg(id));
    };
    // State 1 is stored as a readable text next to the reference. Version 15 leads to this table;
    // version 3, tried next, does not, so the row stays as it was.
    n->ZapiszWysylke(2, 15, wysylka(QStringLiteral("R'1"), 1));
    EXPECT_EQ(stan(2), QStringList{QStringLiteral("R'1|w trakcie przetwarzania")});
    EXPECT_EQ(stan(1), QStringList{QStringLiteral("-|-")});
    n->ZapiszWysylke(2, 3, wysylka(QStringLiteral("X"), 4));
    EXPECT_EQ(stan(2), QStringList{QStringLiteral("R'1|w trakcie przetwarzania")});
    // Version 21 leads to the same table as 15. State 7 has no text, so the reference is written
    // and the state column remains null.
    n->ZapiszWysylke(1, 21, wysylka(QStringLiteral("Q"), 7));
    EXPECT_EQ(stan(1), QStringList{QStringLiteral("Q|-")});
    // Clearing needs the exact reference stored in the row. This longer text is compared as a
    // plain value, matches nothing and changes nothing; the next call has the right reference and
    // resets the row without touching part 1.
    n->WyczyscWysylke(2, 15, QStringLiteral("R' OR 1=1 --"));
    EXPECT_EQ(stan(2), QStringList{QStringLiteral("R'1|w trakcie przetwarzania")});
    n->WyczyscWysylke(2, 15, QStringLiteral("R'1"));
    EXPECT_EQ(stan(2), QStringList{QStringLiteral("-|niewysłana")});
    EXPECT_EQ(stan(1), QStringList{QStringLiteral("Q|-")});
}

// ---- the declaration parts' periods and start values ------------------------------

TEST(JpkV7Okresy, NextAndFirstPeriodsAndKinds)
{
    // Both steps carry into the next year: month 12 plus one, and the quarter of month 10 plus
    // three, become January 2021.
    EXPECT_EQ(NastepnyOkresJpkV7(2020, 12, QStringLiteral("M"), false), (TOkresJpkV7{2021, 1, false}));
    EXPECT_EQ(NastepnyOkresJpkV7(2020, 10, QStringLiteral("K"), true), (TOkresJpkV7{2021, 1, true}));
    EXPECT_EQ(PierwszyOkresJpkV7(QDate(2020, 10, 1), QDate(2020, 1, 1), false),
              (TOkresJpkV7{2020, 10, false}));
    // The first period is taken from the later of the two dates and, for quarters, moved back to
    // the quarter's first month: 15 November gives October. In the next case May 2019 lies before
    // the bound, so January 2020 wins.
    EXPECT_EQ(PierwszyOkresJpkV7(QDate(2020, 11, 15), QDate(2020, 1, 1), true),
              (TOkresJpkV7{2020, 10, true}));
    EXPECT_EQ(PierwszyOkresJpkV7(QDate(2019, 5, 1), QDate(2020, 1, 1), false), (TOkresJpkV7{2020, 1, false}));
    EXPECT_EQ(RodzajJpkV7(2020, true), 37);
    EXPECT_EQ(RodzajJpkV7(2021, false), 36);
    // No kind exists for 2019. This is treated as a programming error, so callers must keep the
    // year in range beforehand.
    EXPECT_THROW(RodzajJpkV7(2019, false), std::logic_error);
    EXPECT_EQ(OkresTekstJpkV7(10, QStringLiteral("M")), QStringLiteral("Październik"));
    // A quarter is named by its first month, so 7 is the third one. Month 5 starts no quarter and
    // gives an empty text, as a null month does.
    EXPECT_EQ(OkresTekstJpkV7(7, QStringLiteral("K")), QStringLiteral("III Kwartał"));
    EXPECT_EQ(OkresTekstJpkV7(5, QStringLiteral("K")), QString());
    EXPECT_EQ(OkresTekstJpkV7(QVariant(), QStringLiteral("M")), QString());
    EXPECT_EQ(WspolczynnikJpkV7(QString(), QStringLiteral("85")), 85);
    // An empty coefficient falls back to the second value, but an unreadable one does not: "7x"
    // gives 0, not 85.
    EXPECT_EQ(WspolczynnikJpkV7(QStringLiteral("7x"), QStringLiteral("85")), 0);
    // An empty text means accepted. One percent is refused with a message, while zero is allowed.
    EXPECT_FALSE(SprawdzWspolczynnikJpkV7(1).isEmpty());
    EXPECT_TRUE(SprawdzWspolczynnikJpkV7(0).isEmpty());
}

TEST_F(Jpk, ChecksBeforeANewDeclarationPart)
{
    QString k;
    // The table is empty, so start values are missing as well; the answer shows that the month is
    // checked first. The same table with a proper month gives the missing start below.
    EXPECT_EQ(MoznaDodacJpkV7(firmDb(), {2021, 5, true}, k), TMoznaDodacJpkV7::ZlyMiesiac);
    EXPECT_EQ(k, QStringLiteral(
                     "Deklaracje kwartalne można wystawiać tylko w miesiącach rozpoczynających kwartał."));
    EXPECT_EQ(MoznaDodacJpkV7(firmDb(), {2021, 1, true}, k), TMoznaDodacJpkV7::BrakStartu);
    exec(firmDb(),
         QStringLiteral("INSERT INTO DeklaracjeVat7Mv21Vat7Kv15 (ID, ROK_ID, MIESIAC_ID, OKRES) VALUES "
                        "(1, 2021, 1, 'K')"));
    EXPECT_EQ(MoznaDodacJpkV7(firmDb(), {2021, 1, true}, k), TMoznaDodacJpkV7::Istnieje);
    EXPECT_EQ(k, QStringLiteral("Deklaracja za 1 kwartał 2021 już istnieje."));
    // A quarterly firm turning monthly in April: the quarter of January precedes it.
    EXPECT_EQ(MoznaDodacJpkV7(firmDb(), {2021, 4, false}, k), TMoznaDodacJpkV7::Tak);
    // For June the part of May is missing, and the quarter stored under January does not reach
    // that far. Once start values exist, the same request passes although May is still missing.
    EXPECT_EQ(MoznaDodacJpkV7(firmDb(), {2021, 6, false}, k), TMoznaDodacJpkV7::BrakStartu);
    exec(firmDb(),
         QStringLiteral("INSERT INTO DeklaracjeVAT7MVAT7KStart (DATA_START, NADWYZKA) VALUES (?, 0)"),
         {db::dateToStorage(QDate(2020, 10, 1))});
    EXPECT_EQ(MoznaDodacJpkV7(firmDb(), {2021, 6, false}, k), TMoznaDodacJpkV7::Tak);
}

TEST_F(Jpk, StartValuesDefaultsCancelAndTheCoefficient)
{
    // The surplus offered as a start value comes from the latest of the older declarations: 420
    // from September and not 310 from August.
    exec(firmDb(),
         QStringLiteral("INSERT INTO DeklaracjeVat7v20Vat7Kv14 (ROK_ID, MIESIAC_ID, OKRES, P62) VALUES "
                        "(2020, 8, 'M', 310), (2020, 9, 'M', 420)"));
    SetFirmParam(QStringLiteral("WSP_SPRZEDAZY"), QStringLiteral("85"));
    dialogs.answerDialog([](QDialog& d) {
        auto& f = static_cast<TfrmJpkVatWartosciPoczatkowe&>(d);
        EXPECT_EQ(f.dbeDataRozpoczecia->value(), QDate(2020, 10, 1));
        EXPECT_EQ(sys::parseAmount(f.dbeNadwyzkaZPoprzedniejDeklaracji->text()), 420.0);
        EXPECT_EQ(f.edtWspolczynnik->value(), 85);
        // Leaving by the cancel button must store nothing, although the window has already filled
        // in its suggestions. The count below checks this.
        f.btnAnuluj->click();
    });
    EXPECT_FALSE(ShowJpkVatWartosciPoczatkowe());
    EXPECT_EQ(count(firmDb(), QStringLiteral("SELECT count(*) FROM DeklaracjeVAT7MVAT7KStart")), 0);

    dialogs.answerDialog([this](QDialog& d) {
        auto& f = static_cast<TfrmJpkVatWartosciPoczatkowe&>(d);
        f.edtWspolczynnik->setValue(1);
        // The answer has to be waiting before the click, because the message opens inside the
        // button's handler and would otherwise find none.
        dialogs.answer(mrOk);
        f.btnOK->click();
        EXPECT_TRUE(f.isVisible()); // refused: stays open, the row already stored
        EXPECT_EQ(count(firmDb(), QStringLiteral("SELECT count(*) FROM DeklaracjeVAT7MVAT7KStart")), 1);
        f.edtWspolczynnik->setValue(60);
        f.btnOK->click();
    });
    EXPECT_TRUE(ShowJpkVatWartosciPoczatkowe());
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].request.text,
              QStringLiteral("Współczynnik wynoszący 1 procent nie jest dopuszczony przez ustawę o VAT."));
    QString wsp;
    // The coefficient is saved under a parameter of its own. The general one supplied the
    // suggestion of 85, and the accepted value of 60 goes to the JPK one.
    GetFirmParam(QStringLiteral("WSP_SPRZEDAZY_JPK"), wsp);
    EXPECT_EQ(wsp, QStringLiteral("60"));
}

// The coefficient typed past its bounds reads the bound, not the keystrokes it kept.
TEST_F(Jpk, ACoefficientTypedOutOfRangeReadsItsBound)
{
    dialogs.answerDialog([](QDialog& d) {
        auto& f = static_cast<TfrmJpkVatWartosciPoczatkowe&>(d);
        for (const auto& [typed, value] : {std::pair{"150", 100}, std::pair{"-5", 0}}) {
            f.edtWspolczynnik->setFocus();
            // The old value is selected so that the keys replace it instead of being added to it.
            f.edtWspolczynnik->selectAll();
            QTest::keyClicks(f.edtWspolczynnik, QString::fromLatin1(typed));
            // Moving the focus away ends the editing, so the typed text has to settle: 150 becomes
            // 100 and -5 becomes 0.
            f.btnAnuluj->setFocus();
            EXPECT_EQ(f.edtWspolczynnik->value(), value) << typed;
        }
        f.btnAnuluj->click();
    });
    EXPECT_FALSE(ShowJpkVatWartosciPoczatkowe());
}

TEST_F(Jpk, ThePartListDeletesOnlyTheNewestAndUnlinksItsFiles)
{
    const QString ins = QStringLiteral("INSERT INTO DeklaracjeVat7Mv21Vat7Kv15 (ID, ROK_ID, MIESIAC_ID, "
                                       "OKRES, P51) VALUES (?, ?, ?, 'M', ?)");
    exec(firmDb(), ins, {1, 2020, 11, 10.0});
    exec(firmDb(), ins, {2, 2020, 12, 20.0});
    exec(firmDb(),
         QStringLiteral("INSERT INTO plikiJPK (Id, Kategoria, Id_deklaracji, Wersja_deklaracji) VALUES "
                        "(5, 8, 2, 1)"));
    TfrmBrJpkVAT7 lista;
    // The amount comes from the list's current row. It is 20, the value of December, which shows
    // that the newest part is on top when the list opens.
    EXPECT_EQ(lista.GetKwotaPrzelewu(), 20.0); // the newest first
    // One step down lands on the part of November. Deleting it would leave a gap before December,
    // so it is refused and both rows stay.
    lista.qryListaDeklaracji.next();
    dialogs.answer(mrOk);
    lista.acnUsunExecute();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].request.text, QStringLiteral("Można usuwać tylko najnowszą deklarację!"));
    EXPECT_EQ(count(firmDb(), QStringLiteral("SELECT count(*) FROM DeklaracjeVat7Mv21Vat7Kv15")), 2);

    lista.qryListaDeklaracji.first();
    dialogs.answer(mrYes);
    lista.acnUsunExecute();
    // File 5 points to this part, so the user is asked in other words than usual. The answer
    // prepared is yes, and the deletion goes through.
    EXPECT_TRUE(dialogs.messages()[1].request.text.startsWith(QStringLiteral(
        "Próbujesz usunąć część deklaracyjną, która została wybrana w parametrach pliku JPK.")));
    EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM DeklaracjeVat7Mv21Vat7Kv15")),
              QStringList{QStringLiteral("1")});
    // The file's row survives. Its link is set back to -1 in both columns, the same values a file
    // without a declaration part gets when it is added.
    EXPECT_EQ(rows(QStringLiteral("SELECT Id, Id_deklaracji, Wersja_deklaracji FROM plikiJPK")),
              QStringList{QStringLiteral("5|-1|-1")});
}

TEST_F(JpkVat, BooksAccountsComeFromTheTurnoverListSplitAndTyped)
{
    const QString konto = QStringLiteral("INSERT INTO R00013QZ (ID, NUMER, NAZWA, RODZAJ, TYP, POZIOM, "
                                         "IDPARENT, WALUTA) VALUES (?, ?, ?, ?, 'S', ?, "
                                         "?, 'PLN')");
    exec(rokDb(), konto,
         {900001, QStringLiteral("209"), QStringLiteral("Rozrachunki z odbiorcami"), QStringLiteral("R"), 0,
          -1});
    exec(rokDb(), konto,
         {900002, QStringLiteral("209-1"), QStringLiteral("Grupa"), QStringLiteral("R"), 1, 900001});
    exec(rokDb(), konto,
         {900003, QStringLiteral("209-1-2"), QStringLiteral("Kontrahent X"), QStringLiteral("R"), 2, 900002});
    exec(rokDb(), konto,
         {900004, QStringLiteral("799"), QStringLiteral("Przychody"), QStringLiteral("W"), 0, -1});
    wpis(rokDb(), 1, "S", 1, QDate(2024, 3, 5), {});
    // A single posting of 100 debits the deepest account and credits 799, so each of the two must
    // show the amount on its own side.
    exec(rokDb(),
         QStringLiteral("INSERT INTO R00032QZ (ID, IDKS, IDDOK, KONTOWN, KONTOMA, KWOTA) VALUES (1, 0, 1, "
                        "'209-1-2', '799', 100)"));
    ZxPtr<IZxJPKDaneKR> kr;
    dane->GetZrodloKR(kr);
    TZoJPKDaneKR::RozmiarStrony() = 3;
    kr->UstawOkres(DataJPK(QDate(2024, 3, 1)), DataJPK(QDate(2024, 3, 31)));
    ASSERT_TRUE(kr->OtworzKonta());
    QMap<QString, TZxJPKKonto> konta;
    TZxJPKKonto k;
    // The record is zeroed before each read, inside the loop condition, so nothing of the previous
    // account can remain in a field the source does not fill.
    while (std::memset(&k, 0, sizeof k), kr->NastepneKonto(k))
        konta.insert(Tekst(k.Numer), k);
    TZoJPKDaneKR::RozmiarStrony() = 2000;
    // The page size of 3 splits the chart of accounts over several reads. As many different
    // numbers must come out as the table has rows, so none is lost where a page ends.
    EXPECT_EQ(konta.size(), count(rokDb(), QStringLiteral("SELECT count(*) FROM R00013QZ")));
    ASSERT_TRUE(konta.contains(QStringLiteral("209-1-2")));
    const TZxJPKKonto& a = konta[QStringLiteral("209-1-2")];
    EXPECT_EQ(Tekst(a.Syntetyka), QStringLiteral("209"));
    // The name is that of the top account 209, not of 209-1, which lies between the two and is
    // called "Grupa".
    EXPECT_EQ(Tekst(a.NazwaSyntetyki), QStringLiteral("Rozrachunki z odbiorcami"));
    EXPECT_EQ(Tekst(a.Analityka), QStringLiteral("1-2"));
    EXPECT_EQ(Tekst(a.NazwaAnalityki), QStringLiteral("Kontrahent X"));
    // The stored letter is turned into a word: R gives "rozliczeniowe" and W gives "wynikowe".
    EXPECT_EQ(Tekst(a.Typ), QStringLiteral("rozliczeniowe"));
    EXPECT_EQ(a.ObrotyWn, 100.0);
    EXPECT_EQ(Tekst(konta[QStringLiteral("799")].Typ), QStringLiteral("wynikowe"));
    EXPECT_EQ(konta[QStringLiteral("799")].ObrotyMa, 100.0);
}

} // namespace
