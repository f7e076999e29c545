// The exchange file's value forms, its physical form as written, and the
// reader's refusals of files that are not ours (hostile ones included).
#include "XmlWymianaFixture.h"
#include "exchange/XmlWymiana.h"
#include "platform/db/Schema.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace zotest;

namespace {

// Checks the exchange format from single values up to whole files. The first tests turn values
// into text and back and compare the writer's output byte by byte, with no database fixture. The
// later ones write a file to the fixture's path, load it with a new TImportXML and look at the
// result code, the message and what was kept in memory. This helper gives the value tests a column
// definition that differs only in its type.
db::FieldDef field(db::FieldType type)
{
    return {QStringLiteral("POLE"), type, 0, false};
}

} // namespace

TEST(XmlWymianaFormat, ValueFormsAndBack)
{
    using T = db::FieldType;
    // `stored` is the value in its database form, with dates as year-first text, and `text` is its
    // form in the file: decimal comma, day first, True or False. A midnight time is left out of
    // the text. 0.1 + 0.2 is not exactly 0.3 in binary, yet it must be written as "0,3".
    struct Case
    {
        T type;
        QVariant stored;
        const char* text;
    } cases[] = {
        {T::Integer, qint64(-42), "-42"},
        {T::Float, 1234.5, "1234,5"},
        {T::Float, -0.01, "-0,01"},
        {T::Float, 100.0, "100"},
        {T::Float, 0.1 + 0.2, "0,3"},
        {T::Money, 1e20, "1E20"},
        {T::DateTime, QStringLiteral("2024-02-01 00:00:00"), "01-02-2024"},
        {T::DateTime, QStringLiteral("2024-02-01 10:15:00"), "01-02-2024 10:15:00"},
        {T::Date, QStringLiteral("1899-12-30 00:00:00"), "30-12-1899"},
        {T::Logical, qint64(1), "True"},
        {T::Logical, qint64(0), "False"},
        {T::String, QStringLiteral("Łódź <&>"), "Łódź <&>"},
        {T::String, QVariant(), ""},
    };
    // Each row is checked both ways: the stored value must give the text, and the text must give
    // the value again.
    for (const Case& c : cases) {
        const db::FieldDef f = field(c.type);
        EXPECT_EQ(XmlValueText(f, c.stored), QString::fromUtf8(c.text)) << c.text;
        QVariant back;
        ASSERT_TRUE(XmlValueFromText(f, QString::fromUtf8(c.text), back)) << c.text;
        if (c.type == T::Float || c.type == T::Money)
            EXPECT_DOUBLE_EQ(back.toDouble(), QString::fromUtf8(c.text).replace(u',', u'.').toDouble());
        else if (c.stored.isValid())
            EXPECT_EQ(back.toString(), c.stored.toString()) << c.text;
        else
            EXPECT_TRUE(back.isNull());
    }
    // The two VAT dates give nothing for the zero day.
    EXPECT_EQ(XmlValueText(field(T::Date), QStringLiteral("1899-12-30 00:00:00"), true), QString());
    QVariant v;
    // Text that only partly fits its type is refused rather than cut: "12a" does not become 12. A
    // logical must be the whole word, and a date in the database's year-first order is not a file
    // date.
    EXPECT_FALSE(XmlValueFromText(field(T::Integer), QStringLiteral("12a"), v));
    EXPECT_FALSE(XmlValueFromText(field(T::Logical), QStringLiteral("T"), v));
    EXPECT_FALSE(XmlValueFromText(field(T::DateTime), QStringLiteral("2024-02-01"), v));
}

TEST(XmlWymianaFormat, WriterEscapesAndDropsControls)
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    TXmlWymianaWriter w(buf);
    w.declaration();
    // The number and the flag become the attributes NUMER="1" and NOIMPORT="1" in the expected
    // bytes.
    w.start("A", 1, true);
    // One value covers all the rules: the five markup characters become numeric references, \x01
    // is dropped and the tab stays. The lone \n becomes \r\n, while the \r\n already there is not
    // doubled.
    w.field(QStringLiteral("OPIS"), QStringLiteral("\"&'<>\x01\tx\ny\r\nz"));
    // A null string still gives an element, written as an opening and a closing tag.
    w.field(QStringLiteral("PUSTE"), QString());
    w.end("A");
    // The bytes are compared only after finish(), and they end with a line break after the root's
    // closing tag.
    w.finish();
    EXPECT_EQ(buf.data(),
              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                         "<A NUMER=\"1\" NOIMPORT=\"1\"><OPIS>&#34;&#38;&#39;&#60;&#62;\tx\r\ny\r\nz</OPIS>"
                         "<PUSTE></PUSTE></A>\r\n"));
}

TEST(XmlWymianaFormat, BuildNumbersCompareAsNumbers)
{
    // As text "8" would sort after "73". Empty or partly numeric text gives -1, which is below
    // every real build number.
    EXPECT_LT(XmlBuildNumber(QStringLiteral("8")), XmlBuildNumber(QStringLiteral("73")));
    EXPECT_EQ(XmlBuildNumber(QString()), -1);
    EXPECT_EQ(XmlBuildNumber(QStringLiteral("7x")), -1);
}

// ---- the reader on files that are not ours -------------------------------------------

class XmlWymianaOdczyt : public XmlWymianaTest
{
};

TEST_F(XmlWymianaOdczyt, VersionIsComparedAsANumber)
{
    // Comparing as text would turn the first two rows round: "8" sorts after "73" and "100" before
    // it. A root with no version counts as older, and the leading zero in "073" makes no
    // difference.
    struct Case
    {
        const char* root;
        TImportXmlLoad result;
        const char* line;
    } cases[] = {
        {"<ZOMUORBIT_QZ DATABASE_VERSION=\"8\">", TImportXmlLoad::Older, "starszej"},
        {"<ZOMUORBIT_QZ DATABASE_VERSION=\"100\">", TImportXmlLoad::Newer, "nowszej"},
        {"<ZOMUORBIT_QZ>", TImportXmlLoad::Older, "starszej"},
        {"<ZOMUORBIT_QZ DATABASE_VERSION=\"073\">", TImportXmlLoad::Loaded, ""},
    };
    for (const Case& c : cases) {
        writeFile(QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n") + c.root +
                  "<DOKUMENTY></DOKUMENTY></ZOMUORBIT_QZ>\r\n");
        // A new object for each row, so a message from the row before cannot satisfy the check.
        TImportXML imp;
        EXPECT_EQ(imp.LoadFile(path), c.result) << c.root;
        // Only a refusal has its message checked: a common first line, then a word telling which
        // way the versions differ.
        if (c.result != TImportXmlLoad::Loaded) {
            EXPECT_TRUE(
                imp.Message.startsWith(QStringLiteral("Nie można zaimportować wskazanego pliku XML.\r\n")));
            EXPECT_TRUE(imp.Message.contains(QLatin1String(c.line))) << c.root;
        }
    }
}

TEST_F(XmlWymianaOdczyt, HostileAndForeignFilesAreRefusedWithNothingRead)
{
    // These pieces are well formed and carry the accepted version, so a case built from them is
    // refused for its own defect and not for its header.
    const QByteArray decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    const QByteArray root = "<ZOMUORBIT_QZ DATABASE_VERSION=\"73\">";
    const QByteArray symbole =
        "<SYMBOLE><SYMBOL NUMER=\"1\"><ID>1</ID><SYMBOL>FV</SYMBOL></SYMBOL></SYMBOLE>";
    // A complete symbol stands before the nesting, so there is something already read to be
    // discarded. The 200 elements are never closed; the expected message names the nesting, so the
    // depth must be noticed before the missing end.
    QByteArray deep = decl + root + "<DOKUMENTY></DOKUMENTY>" + symbole;
    for (int i = 0; i < 200; ++i)
        deep += "<X>";
    QByteArray huge = decl + root + "<DOKUMENTY></DOKUMENTY><SYMBOLE><SYMBOL><NAZWA>";
    // One value of 1 MiB (1 << 20 bytes) more than the reader's limit on pending bytes. The
    // attribute case below goes over by the same amount, but in the root's version, before any
    // content.
    huge += QByteArray(TXmlWymianaReader::kMaxPendingBytes + (1 << 20), 'a');
    huge += "</NAZWA></SYMBOL></SYMBOLE></ZOMUORBIT_QZ>";
    QByteArray hugeAttr = decl + "<ZOMUORBIT_QZ DATABASE_VERSION=\"" +
                          QByteArray(TXmlWymianaReader::kMaxPendingBytes + (1 << 20), '7') + "\">";
    const struct
    {
        // `name` labels a failure in the test output, and `why` is a fragment the refusal message
        // must contain.
        const char* name;
        QByteArray bytes;
        const char* why;
    } cases[] = {
        {"entities",
         decl + "<!DOCTYPE ZOMUORBIT_QZ [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>" + root +
             "<DOKUMENTY></DOKUMENTY><SYMBOLE><SYMBOL><NAZWA>&b;</NAZWA></SYMBOL></SYMBOLE></ZOMUORBIT_QZ>",
         "DTD"},
        {"external entity", decl + "<!DOCTYPE r SYSTEM \"file:///etc/passwd\">" + root + "</ZOMUORBIT_QZ>",
         "DTD"},
        {"undeclared entity",
         decl + root + "<DOKUMENTY></DOKUMENTY>" +
             "<SYMBOLE><SYMBOL><NAZWA>&xxe;</NAZWA></SYMBOL></SYMBOLE></ZOMUORBIT_QZ>",
         ""},
        {"deep nesting", deep, "zagnieżdżenie"},
        {"huge value", huge, "rozmiar"},
        {"huge attribute", hugeAttr, "rozmiar"},
        {"windows-1250", "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n" + root + "</ZOMUORBIT_QZ>",
         ""},
        {"unknown field",
         decl + root +
             "<DOKUMENTY></DOKUMENTY><SYMBOLE><SYMBOL><HASLO>x</HASLO></SYMBOL>"
             "</SYMBOLE></ZOMUORBIT_QZ>",
         "HASLO"},
        {"bad value",
         decl + root +
             "<DOKUMENTY><DOKUMENT><DOKUMENT_NAG><ID>x1</ID></DOKUMENT_NAG></DOKUMENT>"
             "</DOKUMENTY></ZOMUORBIT_QZ>",
         "ID"},
        {"truncated", decl + root + "<DOKUMENTY><DOKUMENT>", "niekompletny"},
        {"another root", decl + "<JPK DATABASE_VERSION=\"73\"></JPK>", "nie jest"},
        {"two documents, one id",
         decl + root +
             "<DOKUMENTY><DOKUMENT><DOKUMENT_NAG><ID>5</ID></DOKUMENT_NAG></DOKUMENT>"
             "<DOKUMENT><DOKUMENT_NAG><ID>5</ID></DOKUMENT_NAG></DOKUMENT>"
             "</DOKUMENTY></ZOMUORBIT_QZ>",
         "powtórzony"},
    };
    // Taken before the first load and compared after the last, so a write by any of the cases
    // would show.
    const QString before = locationSnapshot(rok());
    for (const auto& c : cases) {
        writeFile(c.bytes);
        TImportXML imp;
        EXPECT_EQ(imp.LoadFile(path), TImportXmlLoad::Failed) << c.name;
        EXPECT_FALSE(imp.Message.isEmpty()) << c.name;
        EXPECT_TRUE(imp.Message.contains(QString::fromUtf8(c.why)))
            << c.name << ": " << imp.Message.toStdString();
        // Records read before the defect must be gone too. In the repeated id case the first
        // document is valid on its own, and still neither table may keep a row.
        EXPECT_EQ(imp.memDok.Count() + imp.memSymbole.Count(), 0) << c.name;
    }
    EXPECT_EQ(locationSnapshot(rok()), before);
}
