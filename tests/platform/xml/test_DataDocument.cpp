// The compact data document against libxml2's own tree: the same files read
// give the same bytes written (Windows-1250 with the declaration, UTF-8
// without), edits made alike give the same bytes, paths select the same
// nodes, and the streamed reader refuses what xml::Document refuses, with the
// place of the error, also past its first piece of input.
#include "platform/xml/DataDocument.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// One input for both parsers, with the label that SCOPED_TRACE prints when a comparison fails. The
// text holds raw bytes as a file would, so its encoding is the one its own declaration names, or
// UTF-8 when it names none.
struct Case
{
    const char* what;
    QByteArray text;
};

// The order matters for the first entry only: the edit test takes it by index and needs a root
// whose first child has a next sibling. Its \xBF\xF3\xB3\xE6 is "żółć" in Windows-1250.
const Case kDocuments[] = {
    {"Windows-1250 rows, escaped values, empty and missing attributes",
     "<?xml version=\"1.0\" encoding=\"Windows-1250\"?>\r\n<pola>\r\n"
     "  <pole Nazwa=\"P1\" Opis=\"\xBF\xF3\xB3\xE6\" Puste=\"\"/>\r\n"
     "  <pole Nazwa=\"a&amp;b&lt;c&gt;&quot;d&quot;'e'\" T=\"x&#10;y&#13;z&#9;w &#38;amp;\"/>\r\n"
     "  <pole></pole>\r\n</pola>\r\n"},
    {"mixed content, CDATA, comments and instructions",
     "<?xml version=\"1.0\"?>\n<!-- przed -->\n<?start?>\n<r>tekst &amp; &lt;b&gt; &#13;koniec"
     "<![CDATA[a]]b <c> & d]]><![CDATA[]]><!-- w środku --><?pi dane?><e>  </e>"
     "<f xml:space=\"preserve\">  <g/>  </f><h>\n  <i/>\n</h></r>\n<!-- po -->\n"},
    {"a document type and a standalone declaration",
     "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
     "<!DOCTYPE r [<!ELEMENT r ANY><!ATTLIST r a CDATA #IMPLIED>]>\n<r a=\"1\"><s/></r>"},
    {"namespaces", "<a:r xmlns:a=\"urn:a\" xmlns=\"urn:d\" x=\"1\"><a:e a:at=\"1\" b=\"2\"/><e/></a:r>"},
    {"characters Windows-1250 lacks", "<r n=\"中 € ż\">中€Łódź</r>"},
};

QByteArray write(const xml::DataDocument& doc, const QByteArray& encoding, bool declaration)
{
    return doc.save(encoding, declaration);
}

// Document::save has one more flag, for indenting, between the encoding and the declaration. It is
// fixed to false here, since indented output could not match the data document's bytes.
QByteArray write(const xml::Document& doc, const QByteArray& encoding, bool declaration)
{
    return doc.save(encoding, false, declaration);
}

// Both trees written both ways the adapter writes them.
template <typename A, typename B> void expectSameBytes(const A& a, const B& b)
{
    // The overload of write() is picked by the argument's type, so either side may be a
    // DataDocument or a Document.
    EXPECT_EQ(write(a, "Windows-1250", true), write(b, "Windows-1250", true));
    EXPECT_EQ(write(a, "UTF-8", false), write(b, "UTF-8", false));
}

// The edits the adapter makes, on either kind of tree.
template <typename Doc> void edit(Doc& doc)
{
    // Needs a root with at least two children. The same calls must compile for both tree types, so
    // only methods the two share can be used here.
    auto root = doc.documentElement();
    auto first = root.firstChild();
    first.setAttribute(QStringLiteral("Opis"), QStringLiteral("nowy <opis> & \"cytat\"\nlinia"));
    first.setAttribute(QStringLiteral("Nowy"), QStringLiteral("Łódź 中"));
    first.removeAttribute(QStringLiteral("Nazwa"));
    // The handle in first was taken before this insertion, so it still means the original first
    // row and not METADANE, which now stands in front of it.
    root.insertElementFirst(QStringLiteral("METADANE")).appendElement(QStringLiteral("POLE"));
    auto added = root.appendElement(QStringLiteral("dodany"));
    // The carriage return has to be written as a character reference: a parser turns a bare one
    // into a line feed when the file is read back.
    added.appendElement(QStringLiteral("Tekst")).setText(QStringLiteral("a<b&c\r"));
    // A null string as text: both trees have to agree on how an element with no text is written.
    added.appendElement(QStringLiteral("Pusty")).setText(QString());
    // The default parse drops the indentation between rows, so the next sibling is the second pole
    // element and not a text node.
    first.nextSibling().remove();
}

} // namespace

TEST(XmlDataDocument, WritesTheBytesLibxml2WritesForTheSameFile)
{
    for (const Case& c : kDocuments) {
        for (bool preserve : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (preserve ? ", white space kept" : ""));
            const xml::Document tree = xml::Document::parse(c.text, QString(), {preserve});
            const xml::DataDocument data = xml::DataDocument::parse(c.text, QString(), {preserve});
            // Compared on its own because save() is told whether to write a declaration, so a
            // wrong flag would not show in the bytes.
            EXPECT_EQ(data.hasDeclaration(), tree.hasDeclaration());
            expectSameBytes(data, tree);
            // And the copy handed to libxml2 is the same document.
            expectSameBytes(data.toDocument(), tree);
        }
    }
}

TEST(XmlDataDocument, EditsGiveTheBytesOfTheSameEditsOnLibxml2sTree)
{
    const QByteArray text = kDocuments[0].text;
    xml::Document tree = xml::Document::parse(text);
    xml::DataDocument data = xml::DataDocument::parse(text);
    edit(tree);
    edit(data);
    expectSameBytes(data, tree);

    // Built from nothing, as a new exchange file is.
    xml::Document newTree;
    xml::DataDocument newData;
    newTree.documentNode().appendElement(QStringLiteral("ZOMU_ZX")).appendElement(QStringLiteral("EXPORT"));
    newData.documentNode().appendElement(QStringLiteral("ZOMU_ZX")).appendElement(QStringLiteral("EXPORT"));
    expectSameBytes(newData, newTree);
    // The document node already holds ZOMU_ZX, and a document has exactly one root element. The
    // next line is refused for another reason, the space in the name.
    EXPECT_THROW(newData.documentNode().appendElement(QStringLiteral("drugi")), xml::Error);
    EXPECT_THROW(newData.documentElement().appendElement(QStringLiteral("zła nazwa")), xml::Error);
}

TEST(XmlDataDocument, SetsARowsAttributesInOneStep)
{
    xml::DataDocument doc = xml::DataDocument::parse("<r><w C=\"3\" X=\"stary\" A=\"1\"/></r>");
    xml::DataNode row = doc.documentElement().firstChild();
    // Present ones keep their place, new ones follow in the order given, others go.
    row.setAttributes({{QStringLiteral("A"), QStringLiteral("a")},
                       {QStringLiteral("B"), QStringLiteral("b")},
                       {QStringLiteral("C"), QStringLiteral("c")},
                       {QStringLiteral("B"), QStringLiteral("b2")}},
                      true);
    // X was not in the list and is gone. C and A stay in their old order although the list names A
    // first. B is given twice but appears once, in the place of its first mention and with the
    // later value.
    EXPECT_EQ(doc.save("UTF-8", false), QByteArray("<r><w C=\"c\" A=\"a\" B=\"b2\"/></r>\n"));
    // With false the attributes that are not listed stay, so D joins C, A and B at the end.
    row.setAttributes({{QStringLiteral("D"), QString()}}, false);
    EXPECT_EQ(row.attributeNames(), (QStringList{"C", "A", "B", "D"}));
    // Starts as non-empty text, so the check below shows that readAttribute really overwrote it
    // with the empty value. The return value alone tells an empty attribute from a missing one.
    QString value = QStringLiteral("bez zmian");
    EXPECT_TRUE(row.readAttribute(QStringLiteral("D"), value));
    EXPECT_EQ(value, QString()); // empty, and present
    EXPECT_FALSE(row.readAttribute(QStringLiteral("E"), value));
    EXPECT_THROW(row.setAttribute(QStringLiteral("1zła"), QString()), xml::Error);
}

TEST(XmlDataDocument, PathsSelectTheFirstNodeInDocumentOrder)
{
    const QByteArray text = "<r><A/><A><B n=\"1\"/></A><A><B n=\"2\"/>x</A></r>";
    const xml::Document tree = xml::Document::parse(text);
    xml::DataDocument data = xml::DataDocument::parse(text);
    // The flag picks the context node: the root element when true, else the document node. So
    // "A/B" is tried from r and "r/A/B" from the document, while "/r/A/B" must ignore the context
    // it is given.
    const struct
    {
        const char* path;
        bool fromRoot;
    } paths[] = {{"r/A/B", false},    {"/r/A/B", true},       {"A/B", true},
                 {"r/A[3]/B", false}, {"//B[@n='2']", false}, {"r/A[3]/text()", false},
                 {"r/A/B/@n", false}, {"r/C", false},         {"/", true}};
    for (const auto& p : paths) {
        SCOPED_TRACE(p.path);
        const QString path = QString::fromLatin1(p.path);
        const xml::Node a =
            (p.fromRoot ? tree.documentElement() : tree.documentNode()).selectSingleNode(path);
        const xml::DataNode b =
            (p.fromRoot ? data.documentElement() : data.documentNode()).selectSingleNode(path);
        // Attributes are no nodes of the data document.
        const bool attribute = QByteArray(p.path).contains("/@");
        // Only r/A/B/@n contains "/@". The predicate in //B[@n='2'] has "[@" and still selects an
        // element. For the attribute path libxml2's tree gives a node and the data document must
        // give none.
        EXPECT_EQ(bool(b), bool(a) && !attribute);
        if (b) {
            EXPECT_EQ(b.name(), a.name());
            EXPECT_EQ(b.attribute(QStringLiteral("n")), a.attribute(QStringLiteral("n")));
        }
    }
    // An unclosed predicate must raise an error, so that a broken path is not mistaken for one
    // that selects nothing.
    EXPECT_THROW(data.documentNode().selectSingleNode(QStringLiteral("r/[")), xml::Error);

    // A path libxml2 evaluates sees the document as it is now.
    data.documentElement()
        .firstChild()
        .appendElement(QStringLiteral("B"))
        .setAttribute(QStringLiteral("n"), QStringLiteral("3"));
    // Paths were evaluated on this document before the edit, so a tree kept from those calls would
    // lack the new B. The node returned must also belong to the data document itself, which the
    // parent check shows.
    const xml::DataNode added = data.documentNode().selectSingleNode(QStringLiteral("//B[@n='3']"));
    ASSERT_TRUE(added);
    EXPECT_EQ(added.parent(), data.documentElement().firstChild());
    // The new B sits in the first A and so comes before the one with n="1", which the same path
    // selected earlier.
    EXPECT_EQ(data.documentNode().selectSingleNode(QStringLiteral("r/A/B")).attribute(QStringLiteral("n")),
              QStringLiteral("3"));
    EXPECT_EQ(data.documentElement().text(), QStringLiteral("x"));
}

TEST(XmlDataDocument, TheStreamedReaderRefusesWhatDocumentRefuses)
{
    const QByteArray cases[] = {
        "<!DOCTYPE a SYSTEM \"http://example.com/a.dtd\"><a/>",
        "<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a>&x;</a>",
        "<!DOCTYPE a [<!ENTITY x \"xx\"><!ENTITY y \"&x;&x;\">]><a>&y;</a>",
        "<a>&nieznana;</a>",
        "<a><b></a>",
        "",
    };
    // Taken before either reader runs. The equal count at the end covers all the cases and both
    // readers.
    const int requests = xml::externalLoadRequests();
    for (const QByteArray& text : cases) {
        SCOPED_TRACE(text.constData());
        QString expected;
        try {
            xml::Document::parse(text, QStringLiteral("plik.xml"));
            // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would leave the
            // test.
            ADD_FAILURE() << "Document read it";
        } catch (const xml::Error& e) {
            expected = e.message();
        }
        try {
            xml::DataDocument::parse(text, QStringLiteral("plik.xml"));
            ADD_FAILURE() << "read";
        } catch (const xml::Error& e) {
            EXPECT_EQ(e.message().toStdString(), expected.toStdString());
        }
    }
    EXPECT_EQ(xml::externalLoadRequests(), requests);
}

// The file comes in pieces: a character split between two pieces, and an
// error far into the file keeps its line and source text.
TEST(XmlDataDocument, ReadsPastTheFirstPieceOfInput)
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<pola>\n";
    // A row takes 44 to 48 bytes, nearly 950 kB in all. The letters outside ASCII take two bytes
    // each, and the growing number shifts them from row to row.
    for (int i = 0; i < 20000; ++i)
        text += "<pole Nazwa=\"Żółć " + QByteArray::number(i) + "\" Opis=\"źdźbło\"/>\n";
    text += "</pola>\n";
    const xml::Document tree = xml::Document::parse(text);
    // The buffer works on text itself and not on a copy, so text must outlive it, and the
    // insertion below is seen by the second read.
    QBuffer in(&text);
    in.open(QIODevice::ReadOnly);
    const xml::DataDocument data = xml::DataDocument::read(in);
    expectSameBytes(data, tree);

    text.insert(text.lastIndexOf("</pola>"), "<zepsuty>\n");
    // The first read left the position past the start, so without this the second would not begin
    // at the declaration.
    in.seek(0);
    try {
        xml::DataDocument::read(in, QStringLiteral("pola.xml"));
        FAIL() << "read";
    } catch (const xml::Error& e) {
        EXPECT_EQ(e.detail().line, 20004);
        EXPECT_EQ(e.detail().srcText, QStringLiteral("</pola>"));
        EXPECT_EQ(e.detail().url, QStringLiteral("pola.xml"));
    }
}

// The names are checked before the first byte goes out: a refused save writes nothing.
TEST(XmlDataDocument, RefusesANameTheEncodingLacksBeforeWritingAnything)
{
    for (const char* text : {"<r><pole中/></r>", "<r><pole a中=\"1\"/></r>"}) {
        SCOPED_TRACE(text);
        const xml::DataDocument doc = xml::DataDocument::parse(text);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        try {
            doc.write(out, "Windows-1250");
            ADD_FAILURE() << "written";
        } catch (const xml::Error& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("中"))) << e.what();
        }
        // The <r> before the bad name could be encoded, so a writer that checked names on the way
        // would already have sent it out.
        EXPECT_TRUE(out.data().isEmpty());
        // The same document still saves as UTF-8, so the refusal concerns the encoding and leaves
        // the document usable.
        EXPECT_FALSE(doc.save("UTF-8").isEmpty());
    }
}
