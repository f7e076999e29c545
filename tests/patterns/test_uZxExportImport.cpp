// The export and import engine as callers fetch it from the plug-in registry:
// an exchange file of contractors written and read back, the header and its
// version warnings, the report lines and the kind names.
#include "patterns/uZxExportImport.h"
#include "platform/db/Field.h"
#include "plugins/ZxAPI.h"
#include "services/Findings.h"
#include "support/TempDir.h"
#include "support/gui/DialogHandler.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Returns the bytes undecoded, because the exchange file is in Windows-1250 and the test compares
// its encoding. A file that cannot be opened gives an empty array, which fails the content checks.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ExportImportTest : public zotest::GuiTest
{
protected:
    // The factories can be added once the registry exists, and the engine is requested after that.
    // A failed assertion here makes GoogleTest skip the test body, so the tests use engine without
    // checking it.
    void SetUp() override
    {
        InitializeZxAPI();
        AddZxRegistration(RegisterExportImportFactories);
        engine = Supports<IZxExportImport>(ZxAPI->GetInterface(INT_ZX_EXPORT_IMPORT));
        ASSERT_TRUE(engine);
    }
    void TearDown() override
    {
        // The engine is let go before its factory is unregistered and the registry finalized.
        engine.reset();
        UnregisterExportImportFactories();
        FinalizeZxAPI();
        zotest::GuiTest::TearDown();
    }
    // Stores the bytes exactly as given, so a test decides on declaration and encoding itself. The
    // file is closed when f goes out of scope, before the caller opens it by the returned path.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.sub(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

    zotest::TempDir dir;
    ZxPtr<IZxExportImport> engine;
};

TEST_F(ExportImportTest, ServedOnceWhileHeldAndTheSchemaInterfaceYieldsNothing)
{
    // Requested while the fixture still holds the first one, so both pointers must be the same
    // object.
    const ZxPtr<IZxExportImport> again = Supports<IZxExportImport>(ZxAPI->GetInterface(INT_ZX_EXPORT_IMPORT));
    EXPECT_EQ(again.get(), engine.get());
    EXPECT_FALSE(ZxAPI->GetInterface(INT_ZX_ORG_SCHEMA_EXPORT_IMPORT_NG));

    ZxPtr<IZxExportImportData> data;
    // Before Open the call leaves the pointer empty, so data has to be fetched again afterwards.
    engine->GetData(82, data);
    EXPECT_FALSE(data); // not open
    engine->Open();
    engine->GetData(82, data);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetDataSetCount(), 12);
    EXPECT_EQ(data->GetDataSet(11)->name(), QStringLiteral("vdstPowiazaniaGrupyPlacowe"));
    // With 12 data sets the valid indexes are 0 to 11; one past the end gives null.
    EXPECT_EQ(data->GetDataSet(12), nullptr);
    for (uint8_t kind : {uint8_t(0), uint8_t(24), uint8_t(111)}) {
        // A fresh pointer for each number, so a result from an earlier call cannot hide a kind
        // that yields nothing.
        ZxPtr<IZxExportImportData> none;
        engine->GetData(kind, none);
        EXPECT_FALSE(none) << int(kind);
    }
    engine->GetData(89, data);
    EXPECT_EQ(data->GetDataSetCount(), 1);
    engine->Close();
    engine->Close(); // closed: nothing
    EXPECT_FALSE(engine->IsOpen());
}

// Two contractors with one phone apiece go through the whole cycle: rows into the data sets,
// metadata, file, and a new exchange filled from that file. The text in between is checked byte by
// byte where the format matters.
TEST_F(ExportImportTest, ContractorsAreWrittenNestedAndReadBack)
{
    engine->Open();
    engine->SetExportHeader(QStringLiteral("ADMIN"));
    ZxPtr<IZxExportImportData> data;
    engine->GetData(82, data);
    db::Dataset& contacts = *data->GetDataSet(0);
    db::Dataset& phones = *data->GetDataSet(1);
    for (int i = 1; i <= 2; ++i) {
        contacts.append();
        contacts.fieldByName(QStringLiteral("ID")).setAsInt(i);
        contacts.fieldByName(QStringLiteral("NAZWA_SKROCONA"))
            .setAsString(QStringLiteral("Źrebię %1").arg(i));
        contacts.fieldByName(QStringLiteral("AKWIZYTOR")).setAsBool(false);
        contacts.fieldByName(QStringLiteral("KOD_KRAJU_UE")).setAsString(QStringLiteral("PLX")); // cut to 2
        contacts.post();
        // The phone names no contractor. It belongs to the one posted just before, so the two
        // appends must stay in this order.
        phones.append();
        phones.fieldByName(QStringLiteral("ID")).setAsInt(10 + i);
        phones.fieldByName(QStringLiteral("NUMER")).setAsString(QStringLiteral("42 000 00 0%1").arg(i));
        phones.post();
    }
    data->WriteAllMetadata();
    const QString file = dir.sub(QStringLiteral("kontrahenci.xml"));
    ASSERT_TRUE(engine->SaveToFile(file, false, false));
    const QByteArray bytes = readAll(file);
    // The export date changes with the run, so the check stops at its opening quote and the next
    // one resumes with the attribute after it.
    EXPECT_TRUE(
        bytes.startsWith("<?xml version=\"1.0\" encoding=\"Windows-1250\"?>\n<ZOMU_ZX><EXPORT ID=\"1\" "
                         "DATA_EKSPORTU=\""));
    EXPECT_TRUE(bytes.contains(
        "EKSPORTUJACY=\"ADMIN\" WERSJA=\"11\"><METADANE><ZOMU_ZX><KONTAKTY><POLE NAZWA=\"ID\""));
    // No internet address was added, so this shows that the structure of an empty data set is
    // written too.
    EXPECT_TRUE(bytes.contains("<ADRESY_INTERNETOWE><POLE NAZWA=\"ID\""));
    // The metadata uses the same tag names as the rows, so it is cut off before tags are counted.
    const QByteArray rows = bytes.mid(bytes.indexOf("</METADANE>"));
    EXPECT_EQ(rows.count("<KONTAKTY>"), 1);
    // The phone ids are 11 and 12 and both begin with 1. Two matches right behind an opening tag
    // mean that each contractor has its own phone block.
    EXPECT_EQ(rows.count("<TELEFONY><WIERSZ ID=\"1"), 2);
    // In Windows-1250 the letters Ź and ę are the single bytes 8F and EA; a file written as UTF-8
    // would not match.
    EXPECT_TRUE(rows.contains("NAZWA_SKROCONA=\"\x8F"
                              "rebi\xEA"
                              " 2\""));
    EXPECT_TRUE(rows.contains("AKWIZYTOR=\"False\""));
    EXPECT_TRUE(rows.contains("KOD_KRAJU_UE=\"PL\""));
    engine->Close();

    // A new exchange, so the rows counted below can come from the file alone.
    engine->Open();
    QString used;
    EXPECT_TRUE(engine->LoadFile(file, used)); // version 11: no warning
    EXPECT_EQ(used, file);
    // Data and data sets are fetched anew, and the references taken before Close are not used
    // again.
    engine->GetData(82, data);
    db::Dataset& back = *data->GetDataSet(0);
    data->OpenDataSets();
    ASSERT_EQ(back.recordCount(), 2);
    // The phones follow the current contractor: on the last of the two, one phone is visible and
    // it is the second.
    back.last();
    EXPECT_EQ(back.fieldByName(QStringLiteral("NAZWA_SKROCONA")).asString(), QStringLiteral("Źrebię 2"));
    // The field was not filled before the export and must come back as null, not as an empty text.
    EXPECT_TRUE(back.fieldByName(QStringLiteral("NIP")).isNull());
    db::Dataset& backPhones = *data->GetDataSet(1);
    ASSERT_EQ(backPhones.recordCount(), 1);
    EXPECT_EQ(backPhones.fieldByName(QStringLiteral("NUMER")).asString(), QStringLiteral("42 000 00 02"));
    engine->Close();
}

// A differing or absent version does not stop the load: once the message is confirmed, LoadFile
// still returns true. The two cases have different texts.
TEST_F(ExportImportTest, LoadFileWarnsOfAMissingOrOtherVersion)
{
    engine->Open();
    QString used;
    const QString ten =
        write(QStringLiteral("v10.xml"), "<?xml version=\"1.0\" encoding=\"Windows-1250\"?>"
                                         "<ZOMU_ZX><EXPORT ID=\"1\" WERSJA=\"10\"/></ZOMU_ZX>");
    dialogs.answer(mrOk);
    EXPECT_TRUE(engine->LoadFile(ten, used));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].request.caption, QStringLiteral("Ostrzeżenie"));
    EXPECT_EQ(dialogs.messages()[0].request.text,
              QStringLiteral(
                  "Wersja pliku eksportu (10) nie jest zgodna z wersją importu obsługiwaną przez program "
                  "(11).\rW przypadku importu tego pliku mogą wystąpić problemy."));

    const QString none = write(QStringLiteral("brak.xml"), "<ZOMU_ZX><EXPORT ID=\"1\"/></ZOMU_ZX>");
    dialogs.answer(mrOk);
    EXPECT_TRUE(engine->LoadFile(none, used));
    // Messages add up within a test, so the second warning is at index 1 and the count must stay
    // at 2 after the cancelled dialog.
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_TRUE(dialogs.messages()[1].request.text.startsWith(
        QStringLiteral("We wskazanym pliku brak jest informacji o wersji eksportu.\r")));

    // A blank name with the file dialog cancelled: no warning.
    dialogs.answerFile(QString());
    EXPECT_FALSE(engine->LoadFile(QString(), used));
    EXPECT_EQ(dialogs.messages().size(), 2u);
}

TEST_F(ExportImportTest, ABlankNameAsksForTheFileAndOneThatIsNotXmlIsNamed)
{
    engine->Open();
    QString used;
    const QString good =
        write(QStringLiteral("v11.xml"), "<ZOMU_ZX><EXPORT ID=\"1\" WERSJA=\"11\"/></ZOMU_ZX>");
    dialogs.answerFile(good);
    EXPECT_TRUE(engine->LoadFile(QString(), used));
    // The path chosen in the dialog comes back through the second parameter, since the caller
    // passed no name.
    EXPECT_EQ(used, good);
    ASSERT_EQ(dialogs.fileRequests().size(), 1u);
    EXPECT_EQ(dialogs.fileRequests()[0].caption, QStringLiteral("Wybór pliku do zaimportowania"));
    EXPECT_EQ(dialogs.fileRequests()[0].filter, QStringLiteral("Pliki XML (*.xml)"));
    EXPECT_TRUE(dialogs.messages().empty());

    // Semicolon-separated text instead of XML: the load fails and the message names the file. Its
    // remainder is not compared.
    const QString text = write(QStringLiteral("faktury.xml"), "NUMER;KWOTA\nFV/1;100\n");
    dialogs.answer(mrOk);
    EXPECT_FALSE(engine->LoadFile(text, used));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].request.caption, QStringLiteral("Ostrzeżenie"));
    EXPECT_TRUE(dialogs.messages()[0].request.text.startsWith(QStringLiteral("Nie udało się wczytać pliku ") +
                                                              text + QStringLiteral(".\r")))
        << dialogs.messages()[0].request.text.toStdString();
}

// A batch run (an import started by another program) hears the warning through
// its answers and never meets a box.
TEST_F(ExportImportTest, ABatchTakesTheVersionWarningInsteadOfABox)
{
    engine->Open();
    QString used;
    const QString ten =
        write(QStringLiteral("v10.xml"), "<?xml version=\"1.0\" encoding=\"Windows-1250\"?>"
                                         "<ZOMU_ZX><EXPORT ID=\"1\" WERSJA=\"10\"/></ZOMU_ZX>");
    // While this object is in scope the warning lands in found. It is created before LoadFile and
    // replaces the queued answer which the interactive test needs.
    services::BatchAnswers batch;
    EXPECT_TRUE(engine->LoadFile(ten, used));
    EXPECT_TRUE(dialogs.messages().empty());
    ASSERT_EQ(batch.found.size(), 1);
    // The key identifies the warning apart from its wording, which carries the version number.
    EXPECT_EQ(batch.found[0].key, QStringLiteral("inna-wersja-eksportu"));
    EXPECT_EQ(batch.found[0].icon, services::MessageIcon::Warning);
    EXPECT_TRUE(batch.found[0].text.startsWith(QStringLiteral("Wersja pliku eksportu (10)")));
}

TEST_F(ExportImportTest, FailedSaveReportsAndReportLinesAreDeduplicated)
{
    engine->Open();
    engine->SetExportHeader(QStringLiteral("ADMIN"));
    dialogs.answer(mrOk);
    // The folder in the path does not exist, so the file cannot be created. The failure must be
    // told to the user and also end up in the report lines.
    EXPECT_FALSE(
        engine->SaveToFile(dir.sub(QStringLiteral("brak")) + QStringLiteral("/nie/ma.xml"), true, true));
    ASSERT_EQ(dialogs.messages().size(), 1u); // the adapter's box; no question
    ASSERT_EQ(engine->GetReportLines().size(), 1);
    EXPECT_TRUE(engine->GetReportLines()[0].startsWith(
        QStringLiteral("Wystąpił błąd przy zapisywaniu do pliku XML. [")));

    // The list is returned by reference, so clearing it here empties the engine's own report.
    engine->GetReportLines().clear();
    // Lines are trimmed, so " Import " is kept as "Import". The repeat and the blank line are
    // dropped, and the second argument leaves no trace in the text.
    engine->AddReportLine(QStringLiteral(" Import "), 1);
    engine->AddReportLine(QStringLiteral(" Import "), 1);
    engine->AddReportLine(QStringLiteral("   "), 0);
    engine->AddReportLine(QStringLiteral("Koniec"), 2);
    EXPECT_EQ(engine->GetReportLines(), (QStringList{QStringLiteral("Import"), QStringLiteral("Koniec")}));
}

TEST_F(ExportImportTest, KindNames)
{
    QString name;
    engine->GetKindName(92, name);
    EXPECT_EQ(name, QStringLiteral("Znaczniki"));
    engine->GetKindName(49, name);
    EXPECT_EQ(name, QStringLiteral("Znaczniki"));
    // Set beforehand to show that the unknown numbers 5 and 110 leave the caller's text untouched,
    // while 0 has a name of its own.
    name = QStringLiteral("bez zmian");
    engine->GetKindName(5, name);
    engine->GetKindName(110, name);
    EXPECT_EQ(name, QStringLiteral("bez zmian"));
    engine->GetKindName(0, name);
    EXPECT_EQ(name, QStringLiteral("Nieznany"));
}

} // namespace
