// Documents as files come: Windows-1250 texts read and written in that
// encoding, malformed ones reported with their place, and hostile ones
// (external entities, external DTDs, entity bombs) refused before anything
// outside the document is asked for.
#include "platform/xml/Document.h"

#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <vector>

namespace {

// "żółć" in Windows-1250.
const QByteArray kZolcCp1250 = QByteArrayLiteral("\xBF\xF3\xB3\xE6");
// The same word decoded. The tests put the bytes above into files and compare what the parser
// returns with this one.
const QString kZolc = QStringLiteral("żółć");

} // namespace

TEST(XmlDocument, ReadsAndWritesWindows1250)
{
    const QByteArray file = "<?xml version=\"1.0\" encoding=\"Windows-1250\"?>\n<pola><pole Nazwa=\"" +
                            kZolcCp1250 + "\">" + kZolcCp1250 + "</pole></pola>";
    xml::Document doc = xml::Document::parse(file, QStringLiteral("pola.xml"));
    EXPECT_TRUE(doc.hasDeclaration());
    // The path starts at the document node, so it has to name the root element as well.
    xml::Node pole = doc.documentNode().selectSingleNode(QStringLiteral("pola/pole"));
    ASSERT_TRUE(pole);
    EXPECT_EQ(pole.attribute(QStringLiteral("Nazwa")), kZolc);
    EXPECT_EQ(pole.text(), kZolc);

    // A character Windows-1250 lacks survives as a character reference.
    pole.setAttribute(QStringLiteral("Opis"), QStringLiteral("a < b & \"c\" 中"));
    const QByteArray saved = doc.save("Windows-1250");
    EXPECT_TRUE(saved.startsWith("<?xml version=\"1.0\" encoding=\"Windows-1250\"?>")) << saved.constData();
    EXPECT_TRUE(saved.contains(QByteArray("Nazwa=\"" + kZolcCp1250 + "\"")));
    // 20013 is the decimal code of U+4E2D, the one character of this value that the code page
    // cannot hold.
    EXPECT_TRUE(saved.contains("&#20013;"));
    EXPECT_FALSE(saved.contains("\xC5\xBC")); // no UTF-8 "ż"

    // The saved bytes are parsed again to show that the reference and the escaped <, & and quotes
    // come back as the characters that were set.
    const xml::Document again = xml::Document::parse(saved);
    const xml::Node reread = again.documentElement().child(0);
    EXPECT_EQ(reread.attribute(QStringLiteral("Opis")), QStringLiteral("a < b & \"c\" 中"));
    EXPECT_EQ(reread.text(), kZolc);
}

// A name is written whole or not at all: a character reference in a name would
// make a file that no parser reads back.
TEST(XmlDocument, RefusesToSaveANameTheEncodingLacks)
{
    // Fits Windows-1250, unlike the next name, which differs from a plain one only in its last
    // character.
    const QString polish = QStringLiteral("źródło");
    const QString name = QStringLiteral("pole中");
    for (bool asAttribute : {false, true}) {
        SCOPED_TRACE(asAttribute ? "attribute" : "element");
        xml::Document doc;
        // The bad name is placed below the root and after names that do fit, so looking at the
        // root element alone would not find it.
        xml::Node inner = doc.documentNode().appendElement(polish).appendElement(QStringLiteral("dane"));
        inner.appendElement(polish);
        if (asAttribute)
            inner.setAttribute(name, QStringLiteral("1"));
        else
            inner.appendElement(name);
        try {
            doc.save("Windows-1250");
            ADD_FAILURE() << "saved";
        } catch (const xml::Error& e) {
            EXPECT_TRUE(e.message().contains(QLatin1Char('"') + name + QLatin1Char('"'))) << e.what();
        }
        // UTF-8 holds every name.
        const xml::Document again = xml::Document::parse(doc.save("UTF-8"));
        const xml::Node dane = again.documentElement().child(0);
        // The bad element is child 1, because child 0 is the "źródło" added first. value(0) gives
        // an empty string for an empty list, so a lost attribute fails the comparison instead of
        // stopping the program.
        EXPECT_EQ(asAttribute ? dane.attributeNames().value(0) : dane.child(1).name(), name);
    }
    // Polish names fit the code page and come back whole.
    xml::Document doc;
    // The character that is refused in a name is allowed in a value, where a character reference
    // can stand for it.
    doc.documentNode().appendElement(polish).setAttribute(QStringLiteral("wartość"), QStringLiteral("中"));
    const xml::Document again = xml::Document::parse(doc.save("Windows-1250", true));
    EXPECT_EQ(again.documentElement().name(), polish);
    EXPECT_EQ(again.documentElement().attribute(QStringLiteral("wartość")), QStringLiteral("中"));
}

// Every kind of node has a name to give, the document node and a DTD's
// declarations included, whose libxml2 records lack a namespace field.
TEST(XmlDocument, EveryNodeOfTheTreeHasAName)
{
    const xml::Document doc = xml::Document::parse("<!DOCTYPE a [<!ELEMENT a ANY>]><a><!--c--><b/></a>");
    QStringList names;
    // Walks the tree with a stack of its own. Children are pushed last to first, so they are
    // popped in document order and the names can be compared as a plain list.
    std::vector<xml::Node> pending{doc.documentNode()};
    while (!pending.empty()) {
        const xml::Node n = pending.back();
        pending.pop_back();
        names << n.name();
        (void)n.text();
        (void)n.attributeNames();
        for (int i = n.childCount() - 1; i >= 0; --i)
            pending.push_back(n.child(i));
    }
    // mid(1) leaves out the document node's own name. The three "a" are the document type, its
    // ELEMENT declaration and the root element, in that order.
    EXPECT_EQ(names.mid(1), (QStringList{QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("a"),
                                         QStringLiteral("comment"), QStringLiteral("b")}));

    // A namespace node is no node of the tree (libxml2 frees its copy with the result).
    const xml::Document ns = xml::Document::parse("<a xmlns:p=\"urn:p\"><p:b/></a>");
    // The path is valid and matches a namespace node, but the caller must get a null node: a
    // handle to it would point at freed memory.
    EXPECT_FALSE(ns.documentElement().selectSingleNode(QStringLiteral("namespace::p")));
    EXPECT_EQ(ns.documentElement().child(0).name(), QStringLiteral("p:b"));
}

TEST(XmlDocument, DropsWhiteSpaceBetweenElementsUnlessAskedToKeepIt)
{
    const QByteArray text = "<pola>\n  <pole a=\"1\"/>\n  <pole a=\"2\"/>\n</pola>";
    EXPECT_EQ(xml::Document::parse(text).documentElement().childCount(), 2);
    // The five children are the two elements and the three runs of white space before, between and
    // after them.
    EXPECT_EQ(xml::Document::parse(text, {}, {true}).documentElement().childCount(), 5);
    EXPECT_FALSE(xml::Document::parse(text).hasDeclaration());
}

TEST(XmlDocument, MalformedDocumentNamesThePlace)
{
    const QByteArray text = "<pola>\n<pole a=\"1\">\n</pola>";
    try {
        xml::Document::parse(text, QStringLiteral("zly.xml"));
        FAIL() << "parsed";
    } catch (const xml::Error& e) {
        const xml::ParseError& d = e.detail();
        EXPECT_NE(d.code, 0);
        EXPECT_EQ(d.url, QStringLiteral("zly.xml"));
        EXPECT_EQ(d.line, 3);
        EXPECT_EQ(d.srcText, QStringLiteral("</pola>"));
        EXPECT_GE(d.filePos, 20);
        EXPECT_FALSE(d.reason.isEmpty());
    }
}

TEST(XmlDocument, RefusesHostileDocumentsWithoutReadingAnything)
{
    zotest::TempDir dir;
    // A real, readable file, so a parser that did follow the entity would succeed and its text
    // could turn up in the result or the message.
    const QString secret = dir.sub(QStringLiteral("secret.txt"));
    {
        // The inner scope closes the file, which flushes the text to disk before the first
        // document is parsed.
        QFile f(secret);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("TAJNE-HASLO");
    }
    const QByteArray secretUrl = "file://" + secret.toUtf8();
    struct Case
    {
        const char* name;
        QByteArray text;
        // A piece of the expected message, in UTF-8. It names the entity or the DTD, so a refusal
        // for some other reason does not pass.
        const char* expected;
    };
    // Declaring is enough to be refused: the unparsed entity u is never referenced. In the nested
    // case l3 stands for 1000 copies of l0 and the root asks for it four times, 4000 in all, yet
    // the message names l0, the first one declared.
    const Case cases[] = {
        {"external entity",
         "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY x SYSTEM \"" + secretUrl + "\">]><a>&x;</a>",
         "encję zewnętrzną x"},
        {"external parameter entity",
         "<!DOCTYPE a [<!ENTITY % p SYSTEM \"http://example.invalid/p.dtd\"> %p;]><a/>",
         "encję zewnętrzną p"},
        {"external DTD", "<!DOCTYPE a SYSTEM \"http://example.invalid/a.dtd\"><a>&nbsp;</a>", "(DTD)"},
        {"billion laughs",
         "<!DOCTYPE l [<!ENTITY l0 \"ha\"><!ENTITY l1 \"&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;\">"
         "<!ENTITY l2 \"&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;\">"
         "<!ENTITY l3 \"&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;\">]><l>&l3;&l3;&l3;&l3;</l>",
         "własną encję l0"},
        {"unparsed entity",
         "<!DOCTYPE a [<!NOTATION n SYSTEM \"n\"><!ENTITY u SYSTEM \"u.bin\" NDATA n>]><a/>",
         "encję zewnętrzną u"},
    };
    for (const Case& c : cases) {
        // Read anew for each case, so a request is reported under the name of the document that
        // caused it.
        const int requests = xml::externalLoadRequests();
        try {
            xml::Document::parse(c.text, QStringLiteral("wrogi.xml"));
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const xml::Error& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.expected))) << c.name << ": " << e.what();
            EXPECT_FALSE(e.message().contains(QStringLiteral("TAJNE"))) << c.name;
            // The refusal has to fill the parse details as a syntax error does, so that callers
            // reading either the message or the reason see the same text.
            EXPECT_EQ(e.detail().reason, e.message()) << c.name;
            EXPECT_GT(e.detail().line, 0) << c.name;
        }
        EXPECT_EQ(xml::externalLoadRequests(), requests) << c.name << ": asked for an outside resource";
    }
    // A DOCTYPE with no entities and no outside reference is harmless.
    EXPECT_NO_THROW(xml::Document::parse("<!DOCTYPE a [<!ELEMENT a EMPTY>]><a/>"));
}

TEST(XmlDocument, EditsTheTree)
{
    xml::Document doc;
    EXPECT_TRUE(doc.isEmpty());
    xml::Node root = doc.documentNode().appendElement(QStringLiteral("pola"));
    // A document has one root element, so the second is refused. The calls after it fail on a
    // space in a name, a name starting with a digit and an unclosed predicate. None of them may
    // change the tree, as the child checks below rely on.
    EXPECT_THROW(doc.documentNode().appendElement(QStringLiteral("drugi")), xml::Error);
    EXPECT_THROW(root.appendElement(QStringLiteral("zła nazwa")), xml::Error);
    EXPECT_THROW(root.setAttribute(QStringLiteral("1a"), QStringLiteral("x")), xml::Error);
    EXPECT_THROW(root.selectSingleNode(QStringLiteral("pole[")), xml::Error);

    xml::Node second = root.appendElement(QStringLiteral("pole"));
    // Inserted after second was added and still becomes child 0, while the handle in second stays
    // good and now means child 1.
    xml::Node first = root.insertElementFirst(QStringLiteral("METADANE"));
    EXPECT_EQ(root.child(0), first);
    EXPECT_EQ(root.child(1), second);
    // An index past the end gives a null node and does not throw.
    EXPECT_FALSE(root.child(2));

    second.setAttribute(QStringLiteral("B"), QStringLiteral("2"));
    second.setAttribute(QStringLiteral("A"), QStringLiteral("1"));
    second.setAttribute(QStringLiteral("B"), QStringLiteral("3"));
    // Setting B again changed its value but not its place, so it still comes before A.
    EXPECT_EQ(second.attributeNames(), (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
    second.removeAttribute(QStringLiteral("B"));
    EXPECT_FALSE(second.hasAttribute(QStringLiteral("B")));
    EXPECT_TRUE(second.hasAttribute(QStringLiteral("A")));

    // Text is stored as given, never read as markup or entity references.
    xml::Node text = second.appendElement(QStringLiteral("OPIS"));
    text.setText(QStringLiteral("&amp; <b>"));
    EXPECT_EQ(text.text(), QStringLiteral("&amp; <b>"));
    EXPECT_EQ(root.selectSingleNode(QStringLiteral("pole/OPIS")), text);

    first.remove();
    // remove() also clears the handle it was called on, so first cannot be used to reach the
    // deleted element.
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(root.childCount(), 1);
    // The text was set as "&amp; <b>", so its ampersand is escaped once more and gives
    // "&amp;amp;". METADANE and the attribute B are gone. The two flags turn off indenting and the
    // declaration.
    EXPECT_EQ(doc.save("UTF-8", false, false),
              QByteArray("<pola><pole A=\"1\"><OPIS>&amp;amp; &lt;b&gt;</OPIS></pole></pola>\n"));
}

TEST(XmlDocument, IndentedSaveIsWellFormed)
{
    const xml::Document doc = xml::Document::parse("<a><b x=\"ż\"><c/></b></a>");
    const QByteArray out = doc.save("windows-1250", true);
    // The encoding name is written as the caller spelled it, here in lower case. Each level is
    // indented by two spaces.
    EXPECT_TRUE(out.startsWith("<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<a>\n  <b"))
        << out.constData();
    // The line breaks added by indenting are dropped again by the default parse, so child 0 is b
    // and not white space.
    EXPECT_EQ(xml::Document::parse(out).documentElement().child(0).attribute(QStringLiteral("x")),
              QStringLiteral("ż"));
}

TEST(XmlDocument, LoadsFilesAndReportsMissingOnes)
{
    zotest::TempDir dir;
    // Only the name exists so far. The first load has to fail, and the file is created at this
    // same path afterwards.
    const QString path = dir.sub(QStringLiteral("brak.xml"));
    try {
        xml::Document::load(path);
        FAIL() << "loaded";
    } catch (const xml::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Plik %1 nie istnieje").arg(path));
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<a/>");
    // Closing flushes the buffered text. Without it the load below could find an empty file.
    f.close();
    const xml::Document doc = xml::Document::load(path);
    EXPECT_EQ(doc.documentElement().name(), QStringLiteral("a"));
    // No name is passed to load() apart from the path, and that path becomes the document's url.
    EXPECT_EQ(doc.url(), path);
}
