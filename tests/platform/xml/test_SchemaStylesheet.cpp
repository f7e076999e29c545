// Schema validation and transformations: a small schema telling valid from
// invalid documents with the place of the error, a transformation run twice
// with the same result, and the refusals of what a transformation or a schema
// may not do (scripts, document() reads, written files, included files).
#include "platform/xml/Schema.h"
#include "platform/xml/Stylesheet.h"

#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// A pola must hold at least one pole, since minOccurs is 1 by default. Each pole must carry Nazwa
// and may carry Typ, which has to be an integer. So Typ="3" passes, Typ="x" breaks the type, and a
// bare pole breaks the required attribute.
const QByteArray kSchema = R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="pola">
    <xs:complexType>
      <xs:sequence>
        <xs:element name="pole" maxOccurs="unbounded">
          <xs:complexType>
            <xs:attribute name="Nazwa" type="xs:string" use="required"/>
            <xs:attribute name="Typ" type="xs:integer"/>
          </xs:complexType>
        </xs:element>
      </xs:sequence>
    </xs:complexType>
  </xs:element>
</xs:schema>)";

// The for-each picks only the pole elements, so whitespace text between them in the source does
// not reach the output. Names P1 and P2 would come out as "P1;P2;".
const QByteArray kStylesheet = R"(<?xml version="1.0"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="text" encoding="UTF-8"/>
  <xsl:template match="/pola">
    <xsl:for-each select="pole"><xsl:value-of select="@Nazwa"/>;</xsl:for-each>
  </xsl:template>
</xsl:stylesheet>)";

// The file is closed when f goes out of scope, so a caller can load it by path right after the
// call. ASSERT_TRUE leaves only this helper, not the calling test, and needs a function that
// returns void.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The namespaces argument lands inside the root start tag, so it must be written as xmlns
// attributes; the body becomes the content of the root. The version is fixed at 1.0, so a case
// that needs another version writes its own root.
QByteArray stylesheetWith(const QByteArray& body, const QByteArray& namespaces = {})
{
    return "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" " +
           namespaces + ">" + body + "</xsl:stylesheet>";
}

} // namespace

TEST(XmlSchema, ValidatesAndPointsAtTheFirstError)
{
    zotest::TempDir dir;
    const QString path = dir.sub(QStringLiteral("pola.xsd"));
    writeFile(path, kSchema);
    const xml::Schema schema = xml::Schema::load(path);

    EXPECT_TRUE(schema.validate(xml::Document::parse("<pola><pole Nazwa=\"P1\" Typ=\"3\"/></pola>")));

    xml::ParseError error;
    const xml::Document bad = xml::Document::parse(
        "<pola>\n<pole Nazwa=\"P1\"/>\n<pole Typ=\"x\" Nazwa=\"P2\"/></pola>", QStringLiteral("zle.xml"));
    EXPECT_FALSE(schema.validate(bad, &error));
    EXPECT_NE(error.code, 0);
    EXPECT_EQ(error.line, 3);
    EXPECT_TRUE(error.reason.contains(QStringLiteral("Typ"))) << error.reason.toStdString();

    // Cleared so that the reason checked below can only come from the second validation.
    error = {};
    EXPECT_FALSE(schema.validate(xml::Document::parse("<pola><pole/></pola>"), &error));
    EXPECT_TRUE(error.reason.contains(QStringLiteral("Nazwa"))) << error.reason.toStdString();
}

TEST(XmlSchema, RefusesSchemasThatFetchOtherFiles)
{
    zotest::TempDir dir;
    // The included schema exists and is well formed, so the failure below is the refusal to fetch
    // it and not a missing or broken file.
    writeFile(dir.sub(QStringLiteral("typy.xsd")),
              "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:simpleType name=\"T\">"
              "<xs:restriction base=\"xs:string\"/></xs:simpleType></xs:schema>");
    const QString path = dir.sub(QStringLiteral("glowny.xsd"));
    writeFile(path, "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
                    "<xs:include schemaLocation=\"typy.xsd\"/>"
                    "<xs:element name=\"a\" type=\"T\"/></xs:schema>");
    try {
        xml::Schema::load(path);
        // FAIL returns from the test without throwing, so the handler below sees only what load
        // raised.
        FAIL() << "compiled";
    } catch (const xml::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("typy.xsd"))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("zasobu zewnętrznego"))) << e.what();
    }
}

TEST(XmlStylesheet, TransformsTheSameWayEveryRun)
{
    const xml::Stylesheet style = xml::Stylesheet::compile(xml::Document::parse(kStylesheet));
    const xml::Document source =
        xml::Document::parse("<pola>\n  <pole Nazwa=\"P1\"/>\n  <pole Nazwa=\"żółć\"/>\n</pola>", {}, {true});
    const QByteArray first = style.apply(source);
    EXPECT_EQ(first, QByteArray("P1;żółć;"));
    EXPECT_EQ(style.apply(source), first);
    // With whitespace kept there are five children: text, pole, text, pole, text. A run that
    // stripped or moved nodes in the source would change the count.
    EXPECT_EQ(source.documentElement().childCount(), 5); // the source is left as it was
}

TEST(XmlStylesheet, RefusesWhatATransformationMayNotDo)
{
    zotest::TempDir dir;
    const QString secret = dir.sub(QStringLiteral("tajny.xml"));
    writeFile(secret, "<tajne>TAJNE-HASLO</tajne>");
    const QString written = dir.sub(QStringLiteral("wynik.txt"));
    // The expected text must appear in the error message. With atCompile set, compile itself has
    // to throw; otherwise it may return, and apply has to throw.
    struct Case
    {
        const char* name;
        QByteArray stylesheet;
        const char* expected;
        bool atCompile;
    };
    const Case cases[] = {
        {"script block",
         stylesheetWith("<s:script language=\"JScript\" implements-prefix=\"u\">function f(){}</s:script>"
                        "<xsl:template match=\"/\"><xsl:value-of select=\"u:f()\"/></xsl:template>",
                        "xmlns:s=\"urn:example:scripts\" xmlns:u=\"urn:example:user\""),
         "skrypt", true},
        {"document()",
         stylesheetWith("<xsl:template match=\"/\"><xsl:value-of select=\"document('" + secret.toUtf8() +
                        "')\"/></xsl:template>"),
         "tajny.xml", false},
        {"document() over the network",
         stylesheetWith("<xsl:template match=\"/\"><xsl:copy-of "
                        "select=\"document('http://example.invalid/x.xml')\"/></xsl:template>"),
         "http://example.invalid/x.xml", false},
        {"written file",
         "<xsl:stylesheet version=\"1.1\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
         "<xsl:template match=\"/\"><xsl:document href=\"" +
             written.toUtf8() + "\" method=\"text\">x</xsl:document></xsl:template></xsl:stylesheet>",
         "wynik.txt", false},
        {"imported stylesheet",
         stylesheetWith("<xsl:import href=\"" + secret.toUtf8() +
                        "\"/>"
                        "<xsl:template match=\"/\">x</xsl:template>"),
         "tajny.xml", true},
    };
    const xml::Document source = xml::Document::parse("<a/>");
    for (const Case& c : cases) {
        try {
            const xml::Stylesheet style = xml::Stylesheet::compile(xml::Document::parse(c.stylesheet));
            EXPECT_FALSE(c.atCompile) << c.name << ": compiled";
            const QByteArray out = style.apply(source);
            // Reached only when both compile and apply went through. ADD_FAILURE, unlike FAIL,
            // lets the remaining cases run.
            ADD_FAILURE() << c.name << ": ran, gave " << out.constData();
        } catch (const xml::Error& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.expected))) << c.name << ": " << e.what();
            // The message may name tajny.xml but must not quote what is in it. The search is
            // case-sensitive, so the lower-case file name does not match TAJNE.
            EXPECT_FALSE(e.message().contains(QStringLiteral("TAJNE"))) << c.name;
        }
    }
    // An error alone would not prove that nothing was written first, so the disk is checked too.
    EXPECT_FALSE(QFile::exists(written));
}
