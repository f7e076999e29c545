// The accounted-document file: layout, counters, text forms and the 1.0 upgrade.
#include "PatternsTestData.h"
#include "patterns/uZxAccountedDocDm.h"
#include "platform/db/Field.h"
#include "support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using D = TZxAccountedDocDm;

// Returns the raw bytes, with no decoding, because the tests check the Windows-1250 encoding
// itself. A file that cannot be opened gives an empty array, which fails the checks for expected
// content.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A document module ready for use, with shortcuts that take a dataset number. The field shortcut
// reads and writes the current row of that dataset, so its result depends on the last append or
// move.
struct AccountedDoc
{
    // The datasets are opened first because the header row needs an open dataset to go into. The
    // module is declared last in the struct but is still constructed before this body runs.
    AccountedDoc()
    {
        dm.OpenDataSets();
        dm.EnsureHeader();
    }
    db::Dataset& ds(int i) { return dm.dataset(i); }
    db::Field& f(int i, const char* name) { return ds(i).fieldByName(QString::fromLatin1(name)); }
    D dm;
};

TEST(AccountedDocFile, RowsNestCountersCountPerKindAndTheFileReadsBack)
{
    zotest::TempDir dir;
    AccountedDoc doc;
    // This contractor brings its own id, 40. The next one has none and receives 1, so the counter
    // is not moved on by ids set from outside.
    doc.ds(D::Contact).append();
    doc.f(D::Contact, "ID").setAsInt(40);
    doc.f(D::Contact, "NAZWA_SKROC").setAsString(QStringLiteral("Łódź Sp."));
    doc.ds(D::Contact).post();
    doc.ds(D::Contact).append();
    doc.ds(D::Contact).post();
    EXPECT_EQ(doc.f(D::Contact, "ID").asInt(), 1); // drawn only for a contractor without id

    doc.ds(D::Document).append();
    doc.f(D::Document, "NUMER_KOLEJNY").setAsInt(1);
    doc.f(D::Document, "DATA_KS").setAsDate(QDate(2024, 3, 5));
    doc.f(D::Document, "SOURCE_M_DATE").setAsDateTime(QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    doc.ds(D::Document).post();
    for (int i = 0; i < 2; ++i) {
        doc.ds(D::Accounts).append();
        // The number is present right after append, before post, so detail code can refer to it
        // while the row is still being edited.
        EXPECT_EQ(doc.f(D::Accounts, "ID").asInt(), i + 1);
        doc.f(D::Accounts, "KWOTA_PLN").setAsDouble(1234.5);
        doc.ds(D::Accounts).post();
    }
    doc.ds(D::Settlements).append();
    doc.f(D::Settlements, "ID").setAsInt(1);
    doc.ds(D::Settlements).post();
    // Every VAT row is posted before its procedure and position are appended, since those attach
    // to the current VAT row.
    for (int v = 0; v < 2; ++v) {
        doc.ds(D::VatRegister).append();
        doc.ds(D::VatRegister).post();
        doc.ds(D::Procedury).append();
        doc.f(D::Procedury, "OZNACZENIE").setAsString(QStringLiteral("MPP"));
        doc.ds(D::Procedury).post();
        doc.ds(D::VatRegisterPos).append();
        doc.ds(D::VatRegisterPos).post();
    }
    // Position numbers run on across VAT rows: the first position of the second row is 2, not 1.
    EXPECT_EQ(doc.f(D::VatRegisterPos, "ID").asInt(), 2);
    // The counter row keeps the last number handed out for a kind, and stays null for a kind that
    // has had no rows.
    EXPECT_EQ(doc.f(D::IDValues, "ID_DEKRETU").asInt(), 2);
    EXPECT_EQ(doc.f(D::IDValues, "ID_VAT").asInt(), 2);
    EXPECT_TRUE(doc.f(D::IDValues, "ID_KSIEGA").isNull());

    const QString file = dir.sub(QStringLiteral("dok.xml"));
    doc.dm.Save(file);
    const QByteArray bytes = readAll(file);
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"Windows-1250\"?>\n<ZOMU><EKSPORT "));
    EXPECT_TRUE(
        bytes.contains("WERSJA=\"14.0\"><METADANE><ZOMU><POLE NAZWA=\"DATA_MODYFIKACJI\" TYP=\"DateTime\""));
    EXPECT_TRUE(bytes.contains("<GENERATORY_ID><POLE NAZWA=\"ID_KONTAKTU\""));
    // In Windows-1250 the byte F3 is "ó". The literal is split after it because a hex escape takes
    // in as many hex digits as follow, and the "d" of the next letters would become part of it.
    EXPECT_TRUE(bytes.contains("OPIS=\"Wojwe\xF3"
                               "dztwo.\""));
    EXPECT_TRUE(bytes.contains("NAZWA_SKROC=\"\xA3\xF3"
                               "d\x9F Sp.\""));
    EXPECT_TRUE(bytes.contains("<ROZRACHUNKI><ROZRACHUNEK ID=\"1\"")) << bytes.constData();
    // The metadata can contain the same element names as the data, so the checks for absent
    // elements look only at the part after it.
    const QByteArray rows = bytes.mid(bytes.indexOf("</METADANE>"));
    EXPECT_FALSE(rows.contains("<ROZLICZENIA>"));
    // Two occurrences, one inside each VAT row, show that the procedures were nested and not
    // collected in a single list.
    EXPECT_EQ(bytes.count("<PROCEDURY><WIERSZ OZNACZENIE=\"MPP\"/></PROCEDURY>"), 2);
    EXPECT_TRUE(bytes.contains("DATA_KS=\"05-03-2024\""));
    // Numbers are written with a decimal comma, so 1234.5 becomes "1234,5" and must be read back
    // the same way.
    EXPECT_TRUE(bytes.contains("KWOTA_PLN=\"1234,5\""));
    // A date and time at midnight is written as the date alone.
    EXPECT_TRUE(bytes.contains("SOURCE_M_DATE=\"05-03-2024\""));
    // A field without a value is still written, as an empty attribute.
    EXPECT_TRUE(bytes.contains("ID_WEW=\"\""));
    EXPECT_FALSE(rows.contains("<KSIEGA>"));

    AccountedDoc back;
    back.dm.Load(file);
    EXPECT_EQ(back.f(D::Header, "WERSJA").asString(), QStringLiteral("14.0"));
    EXPECT_EQ(back.ds(D::Contact).recordCount(), 2);
    EXPECT_EQ(back.f(D::Contact, "NAZWA_SKROC").asString(), QStringLiteral("Łódź Sp."));
    EXPECT_TRUE(back.f(D::Document, "ID_WEW").isNull()); // empty attribute: no value
    EXPECT_EQ(back.f(D::Document, "DATA_KS").asDate(), QDate(2024, 3, 5));
    EXPECT_EQ(back.ds(D::Accounts).recordCount(), 2);
    EXPECT_DOUBLE_EQ(back.f(D::Accounts, "KWOTA_PLN").asDouble(), 1234.5);
    EXPECT_EQ(back.ds(D::VatRegister).recordCount(), 2);
    back.ds(D::Accounts).append();
    EXPECT_EQ(back.f(D::Accounts, "ID").asInt(), 3); // the counters go on from the file
    // The row was appended just to draw a number; cancelling drops it instead of leaving an
    // unfinished edit.
    back.ds(D::Accounts).cancel();
}

// Rows from a 1.0 file without ids are numbered while loading, and the header moves to 2.0. Rows
// that already have an id keep it, as the second VAT row does with 3.
TEST(AccountedDocFile, Version10GetsIdsInDocumentOrderAndBecomes20)
{
    zotest::TempDir dir;
    const QString file = dir.sub(QStringLiteral("stary.xml"));
    // The test works on a copy because it later saves over the same path, and the shared data file
    // has to stay as it is.
    QFile::copy(patternsData(QStringLiteral("accounted-1.0.xml")), file);
    AccountedDoc doc;
    doc.dm.Load(file);
    EXPECT_EQ(doc.f(D::Header, "WERSJA").asString(), QStringLiteral("2.0"));
    db::Dataset& postings = doc.ds(D::Accounts);
    postings.first();
    EXPECT_EQ(doc.f(D::Accounts, "ID").asInt(), 6);
    postings.next();
    EXPECT_EQ(doc.f(D::Accounts, "ID").asInt(), 7);
    db::Dataset& vat = doc.ds(D::VatRegister);
    vat.first();
    EXPECT_EQ(doc.f(D::VatRegister, "ID").asInt(), 8);
    // Numbering reaches the position as well, because the VAT row above it had no id of its own.
    EXPECT_EQ(doc.f(D::VatRegisterPos, "ID").asInt(), 3);
    vat.next();
    EXPECT_EQ(doc.f(D::VatRegister, "ID").asInt(), 3);
    EXPECT_TRUE(doc.f(D::VatRegisterPos, "ID").isNull()); // its row had an id: left alone

    // Loading a 2.0 file changes nothing.
    doc.dm.saveFile(file);
    // Saving kept the version at 2.0, so this load finds nothing to upgrade. The posting counter
    // reads 7, the last id given above, which shows it was stored with the file and not advanced
    // by a second numbering.
    AccountedDoc again;
    again.dm.Load(file);
    EXPECT_EQ(again.f(D::Header, "WERSJA").asString(), QStringLiteral("2.0"));
    EXPECT_EQ(again.f(D::IDValues, "ID_DEKRETU").asInt(), 7);
}

} // namespace
