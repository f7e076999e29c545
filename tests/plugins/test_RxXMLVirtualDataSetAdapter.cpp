// The XML adapter's document services and saving: validation against a small
// schema, a transformation that uses up what was loaded, the save options and
// the error box of a failed save, the metadata section, and hostile documents
// and stylesheets refused with the reason in the log.
#include "VirtualFixture.h"

#include "services/MessageBoxes.h"

namespace {

// Typ is optional but must be an integer when present, so "1" passes and "jeden" fails.
const QByteArray kSchema = "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
                           "<xs:element name=\"pola\"><xs:complexType><xs:sequence>"
                           "<xs:element name=\"pole\" maxOccurs=\"unbounded\"><xs:complexType>"
                           "<xs:attribute name=\"Typ\" type=\"xs:integer\"/>"
                           "</xs:complexType></xs:element>"
                           "</xs:sequence></xs:complexType></xs:element></xs:schema>";

// Each Typ is written with a comma after it, the last one included, so values 1 and 2 give "1,2,".
// The tests tell by these numbers which document was transformed.
const QByteArray kStylesheet =
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
    "<xsl:output method=\"text\"/>"
    "<xsl:template match=\"/pola\">"
    "<xsl:for-each select=\"pole\"><xsl:value-of select=\"@Typ\"/>,</xsl:for-each>"
    "</xsl:template></xsl:stylesheet>";

// The log is read from disk again at every query, so a check sees what the adapter has written so
// far. logHas compares whole lines: a fragment of a line does not match, and tests that look for
// one use filter or startsWith instead.
class XmlAdapterTest : public VirtualFixture
{
protected:
    // Blank lines are dropped, so positions in the list count only the lines with text.
    QStringList logLines() { return QString::fromUtf8(read(logPath)).split(u'\n', Qt::SkipEmptyParts); }
    bool logHas(const QString& line) { return logLines().contains(line); }

    // The initialiser may use dir because it belongs to the base class, which is constructed
    // first.
    QString logPath = dir.sub(QStringLiteral("dziennik.log"));
};

} // namespace

TEST_F(XmlAdapterTest, ValidatesTheSourceDocument)
{
    ASSERT_TRUE(adapter->OpenLog(logPath));
    EXPECT_TRUE(logLines().first().startsWith(QStringLiteral(" [ DZIENNIK: ")));

    // No schema: taken as valid, and the log says so.
    const QString good = write(QStringLiteral("dobry.xml"), "<pola><pole Typ=\"1\"/></pola>");
    EXPECT_TRUE(adapter->LoadDocumentFromFile(good));
    EXPECT_TRUE(adapter->Validate());
    EXPECT_TRUE(logHas(QStringLiteral("Schemat XML (XSD) nie został określony.")));
    EXPECT_TRUE(logHas(
        QStringLiteral("Dokument XML %1 nie zostanie sprawdzony wzgl. XSD (przjmuje się go za poprawny).")
            .arg(good)));

    const QString schema = write(QStringLiteral("pola.xsd"), kSchema);
    // A schema that cannot be loaded is reported by the return value, not by an exception, and a
    // good one can still be set afterwards.
    EXPECT_FALSE(adapter->LoadSchemaFromFile(dir.sub(QStringLiteral("brak.xsd"))));
    EXPECT_TRUE(adapter->LoadSchemaFromFile(schema));
    EXPECT_TRUE(adapter->Validate());
    EXPECT_TRUE(logHas(QStringLiteral("Dokument XML jest poprawny względem zadanego XSD")));

    EXPECT_TRUE(adapter->LoadDocumentFromFile(
        write(QStringLiteral("zly.xml"), "<pola>\n<pole Typ=\"1\"/>\n<pole Typ=\"jeden\"/></pola>")));
    EXPECT_FALSE(adapter->Validate());
    xml::ParseError error;
    adapter->GetLastObject(error);
    EXPECT_EQ(error.line, 3);
    // One copy of the lines is taken so that the offsets below all refer to the same state of the
    // log.
    const QStringList lines = logLines();
    const qsizetype at = lines.indexOf(QStringLiteral("Dokument XML nie jest poprawny"));
    // Has to be an ASSERT: with -1 for a missing heading, the offsets below would point at
    // unrelated lines.
    ASSERT_GE(at, 0);
    EXPECT_EQ(lines.at(at + 1), QStringLiteral("Błąd parsowania"));
    // The report has a fixed layout counted from its heading: the parse error title one line on,
    // the place seven lines on, then the ">" mark and the closing line. An extra non-empty line in
    // the report shifts these offsets. The column is left open, as only the start of the line is
    // compared.
    EXPECT_TRUE(
        lines.at(at + 7).startsWith(QStringLiteral("Linia (Line): 3; pozycja w linii (line position): ")));
    EXPECT_EQ(lines.at(at + 8), QStringLiteral(">"));
    EXPECT_EQ(lines.at(at + 9), QStringLiteral("KONIEC WALIDACJI"));

    // The log is appended to.
    ZxPtr<TRxXMLVirtualDataSetAdapter> other(new TRxXMLVirtualDataSetAdapter);
    // The second adapter opens the same path while the first is still alive. Two headings in the
    // file show that the earlier content was kept.
    ASSERT_TRUE(other->OpenLog(logPath));
    EXPECT_EQ(logLines().filter(QStringLiteral("[ DZIENNIK: ")).size(), 2);
}

TEST_F(XmlAdapterTest, ATransformationUsesUpWhatWasLoaded)
{
    const QString source =
        write(QStringLiteral("pola.xml"), "<pola><pole Typ=\"1\"/><pole Typ=\"2\"/></pola>");
    const QString style = write(QStringLiteral("pola.xsl"), kStylesheet);
    // This goes into the data document, which is separate from the source loaded by
    // LoadDocumentFromFile. While such a source is loaded it takes precedence: the loop must give
    // "1,2," and not "9,".
    load("<pola><pole Typ=\"9\"/></pola>");
    for (int run = 0; run < 2; ++run) {
        // The log, the source and the stylesheet are all set up again in each round because a
        // transformation closes the first and uses up the other two.
        ASSERT_TRUE(adapter->OpenLog(logPath));
        EXPECT_TRUE(adapter->LoadDocumentFromFile(source));
        EXPECT_TRUE(adapter->LoadTransformFromFile(style));
        QString errorText;
        EXPECT_TRUE(adapter->Transform(&errorText)) << errorText.toStdString();
        QIODevice* result = adapter->GetResultStream();
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->readAll(), QByteArray("1,2,"));
    }
    EXPECT_TRUE(logHas(QStringLiteral("Przekształcenie wykonało się bez błędów.")));

    // Without loading again: the data document is the source, but no transformation is set.
    ASSERT_TRUE(adapter->OpenLog(logPath));
    EXPECT_FALSE(adapter->Transform());
    // The failed call also leaves no result stream, so the "1,2," of the last round cannot be
    // mistaken for its outcome.
    EXPECT_EQ(adapter->GetResultStream(), nullptr);
    EXPECT_TRUE(logHas(QStringLiteral("Błąd: transformata XSL(T) nie została określona")));
    // The transformation closed the log.
    adapter->WriteLog(QStringLiteral("po zamknięciu"));
    EXPECT_FALSE(logHas(QStringLiteral("po zamknięciu")));
    EXPECT_EQ(logLines().last(), QStringLiteral(">"));

    // Option 2 transforms the data document and saves the result.
    EXPECT_TRUE(adapter->LoadTransformFromFile(style));
    adapter->SetSaveOption(2);
    const QString out = dir.sub(QStringLiteral("wynik.txt"));
    adapter->SaveToFile(out, false, QString(), false);
    EXPECT_EQ(read(out), QByteArray("9,"));
    // Option 1 with nothing transformed since.
    adapter->SetSaveOption(1);
    EXPECT_TRUE(adapter->SaveTransformedToFile(out));
    EXPECT_EQ(read(out), QByteArray("9,"));
}

TEST_F(XmlAdapterTest, SaveOptionsAndFailedSaves)
{
    load("<pola/>");
    adapter->SetSaveOption(3);
    try {
        // The unknown option raises EZxError with its own text although the second argument is
        // false, unlike a failed write, which in that mode shows a box and raises SilentAbort.
        adapter->SaveToFile(dir.sub(QStringLiteral("x.xml")), false, QString(), false);
        FAIL() << "saved";
    } catch (const EZxError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Nieznana opcja zapisu!"));
    }
    adapter->SetSaveOption(1);
    // Option 1 saves the result of an earlier transformation, and in this test none has been run.
    EXPECT_THROW(adapter->SaveToFile(dir.sub(QStringLiteral("x.xml")), true, QString(), false), EZxError);

    adapter->SetSaveOption(0);
    const QString bad = dir.sub(QStringLiteral("brak/folderu/x.xml")) + QStringLiteral("/nie");
    // Silent: no box, but the caller hears why.
    try {
        adapter->SaveToFile(bad, true, QString(), false);
        ADD_FAILURE() << "saved";
    } catch (const EZxError& e) {
        EXPECT_TRUE(e.message().contains(bad)) << e.what();
    }
    EXPECT_TRUE(boxes.empty());
    // With the second argument false the user has been told by the box, so the exception is
    // SilentAbort and carries no reason to the caller. An empty third argument selects the
    // standard text. The fixture's messageBox slot records the box and answers mrOk, so nothing
    // waits for a user.
    EXPECT_THROW(adapter->SaveToFile(bad, false, QString(), true), SilentAbort);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Błąd"));
    EXPECT_EQ(boxes[0].icon, services::MessageIcon::None);
    EXPECT_EQ(
        boxes[0].text,
        QStringLiteral("Nie udał się zapis danych do pliku.\r\nMożliwe przyczyny niepowodzenia to:\r\n"
                       " - podano nieprawidłową ścieżkę i/lub nazwę pliku\r\n"
                       " - brak uprawnień do zapisu we wskazanej lokalizacji\r\n"
                       " - jeśli zapisywano na dysku sieciowym, być może utracono połączenie z serwerem\r\n"
                       " - wskazany plik już istnieje i jest używany przez inną aplikację."));
    // A text given by the caller replaces the whole standard message, list of causes included.
    EXPECT_THROW(adapter->SaveToFile(bad, false, QStringLiteral("Własny tekst"), false), SilentAbort);
    EXPECT_EQ(boxes.back().text, QStringLiteral("Własny tekst"));

    // A name Windows-1250 cannot write: the file already there stays as it was.
    const QString kept = write(QStringLiteral("stary.xml"), "<stary/>");
    // The three escaped bytes are the UTF-8 form of 中. The name loads without trouble and fails
    // only when the document is encoded for saving, so an implementation that emptied the target
    // before encoding would lose the old content.
    load("<pola><pole\xE4\xB8\xAD/></pola>");
    try {
        adapter->SaveToFile(kept, true, QString(), false);
        ADD_FAILURE() << "saved";
    } catch (const EZxError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("pole中"))) << e.what();
    }
    EXPECT_EQ(read(kept), QByteArray("<stary/>"));

    // The indented form: windows-1250, one element a line.
    const QString indented = dir.sub(QStringLiteral("wciecia.xml"));
    load("<pola><pole Opis=\"żółć\"/></pola>");
    adapter->SaveToFile(indented, false, QString(), true);
    // The attribute is compared as raw windows-1250 bytes: BF is ż, F3 is ó, B3 is ł and E6 is ć.
    // The UTF-8 form would take two bytes for each letter.
    EXPECT_EQ(read(indented), QByteArray("<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<pola>\n"
                                         "  <pole Opis=\"\xBF\xF3\xB3\xE6\"/>\n</pola>\n"));
}

TEST_F(XmlAdapterTest, MetadataDescribesTheDatasetsInTheFirstRow)
{
    TZxVirtualDataset master, detail;
    db::DataSource masterSource(&master);
    // The tag of 1 is what turns into WYMAGANE="Tak" in the metadata; the fields left without a
    // tag come out as "Nie".
    master.addField(QStringLiteral("ID"), db::FieldType::Integer).tag = 1;
    master.addField(QStringLiteral("NAZWA"), db::FieldType::String, 30);
    // The name is given in lower case while the field is NAZWA, so the description also proves
    // that the lookup ignores case.
    master.SetFieldDescription(QStringLiteral("nazwa"), QStringLiteral("Nazwa eksportu"));
    bind(master, adapter, QStringLiteral("ZOMU"), QStringLiteral("EKSPORT"));
    detail.addField(QStringLiteral("KWOTA"), db::FieldType::Money);
    detail.addField(QStringLiteral("DATA"), db::FieldType::DateTime);
    bind(detail, adapter, QStringLiteral("DOKUMENTY"), QStringLiteral("DOKUMENT"));
    detail.setMasterSource(&masterSource);
    master.open();
    detail.open();
    // The master row is posted before the detail row is appended, because the detail's DOKUMENTY
    // element is stored inside the current EKSPORT row.
    master.append();
    master.fieldByName(QStringLiteral("ID")).setAsInt(1);
    master.post();
    detail.append();
    detail.post();

    // The master goes first: the detail's field list is nested inside the section made for the
    // master, just as its rows are nested in the master's row. Money is described as Float, and
    // only the string field has a width other than 0.
    adapter->BuildMetadata(&master, {});
    adapter->BuildMetadata(&detail, {});
    EXPECT_EQ(document(),
              QByteArray("<ZOMU><EKSPORT ID=\"1\" NAZWA=\"\"><METADANE><ZOMU>"
                         "<POLE NAZWA=\"ID\" TYP=\"Integer\" SZEROKOŚĆ=\"0\" OPIS=\"\" WYMAGANE=\"Tak\"/>"
                         "<POLE NAZWA=\"NAZWA\" TYP=\"String\" SZEROKOŚĆ=\"30\" OPIS=\"Nazwa eksportu\" "
                         "WYMAGANE=\"Nie\"/>"
                         "<DOKUMENTY>"
                         "<POLE NAZWA=\"KWOTA\" TYP=\"Float\" SZEROKOŚĆ=\"0\" OPIS=\"\" WYMAGANE=\"Nie\"/>"
                         "<POLE NAZWA=\"DATA\" TYP=\"DateTime\" SZEROKOŚĆ=\"0\" OPIS=\"\" WYMAGANE=\"Nie\"/>"
                         "</DOKUMENTY></ZOMU></METADANE>"
                         "<DOKUMENTY><DOKUMENT KWOTA=\"\" DATA=\"\"/></DOKUMENTY></EKSPORT></ZOMU>\n"))
        << document().constData();
    // The metadata is no row of any dataset.
    EXPECT_EQ(master.recordCount(), 1);
    // METADANE sits inside the EKSPORT element next to the real detail rows, so a count that took
    // in every child element would be too high.
    EXPECT_EQ(detail.recordCount(), 1);

    adapter->RemoveMetadata({});
    EXPECT_FALSE(document().contains("METADANE"));

    // Once a declaration heads the document, both find no place.
    adapter->SaveToFile(dir.sub(QStringLiteral("eksport.xml")), false, QString(), false);
    adapter->BuildMetadata(&master, {});
    EXPECT_FALSE(document().contains("METADANE"));
}

TEST_F(XmlAdapterTest, HostileDocumentsAndStylesheetsAreRefusedWithTheReason)
{
    ASSERT_TRUE(adapter->OpenLog(logPath));
    // The counter is not reset between tests, so the value is taken before the load and compared
    // afterwards. An unchanged count shows that the refusal came before any attempt to fetch the
    // entity.
    const int requests = xml::externalLoadRequests();
    const QString hostile = write(QStringLiteral("wrogi.xml"),
                                  "<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a>&x;</a>");
    EXPECT_FALSE(adapter->LoadDocumentFromFile(hostile));
    EXPECT_TRUE(logHas(QStringLiteral("Wystąpił błąd w czasie analizy dokumentu")));
    EXPECT_TRUE(logLines()
                    .filter(QStringLiteral("Powód (Reason): Dokument XML deklaruje encję zewnętrzną x"))
                    .size() == 1);
    // A line of the passwd file starting with root: would show that the entity had been expanded
    // into the log.
    EXPECT_FALSE(QString::fromUtf8(read(logPath)).contains(QStringLiteral("root:")));
    EXPECT_EQ(xml::externalLoadRequests(), requests);

    // The refused file left no source to transform, so the data document is filled to give
    // Transform one.
    load("<a/>");
    const QString script = write(
        QStringLiteral("skrypt.xsl"),
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
        "xmlns:s=\"urn:example:scripts\"><s:script>x</s:script><xsl:template match=\"/\">x</xsl:template>"
        "</xsl:stylesheet>");
    // Loading succeeds because the stylesheet is well-formed XML. The script element is refused
    // only when Transform is called, and the same reason goes to the caller and, behind a fixed
    // prefix, to the log.
    EXPECT_TRUE(adapter->LoadTransformFromFile(script));
    QString errorText;
    EXPECT_FALSE(adapter->Transform(&errorText));
    EXPECT_TRUE(errorText.contains(QStringLiteral("skrypt"))) << errorText.toStdString();
    EXPECT_TRUE(logHas(QStringLiteral("Wystąpił błąd w trakcie przekształcenia- ") + errorText));
}

TEST_F(XmlAdapterTest, LoadHandlerReplacesReadingTheFile)
{
    QStringList asked;
    // The list must hold exactly one entry, so the handler is called once and gets the name
    // unchanged. The path does not exist, so nothing but the handler could supply a document.
    adapter->SetLoadHandler([&](const QString& fileName) { asked << fileName; });
    adapter->LoadFromFile(QStringLiteral("/nie/ma/takiego.xml"));
    EXPECT_EQ(asked, QStringList{QStringLiteral("/nie/ma/takiego.xml")});
}
