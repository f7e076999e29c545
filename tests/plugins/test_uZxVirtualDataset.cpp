// The virtual dataset over the XML adapter as its users work with it: a
// Windows-1250 "pola" file of "pole" rows read field by field, rows edited,
// inserted under a master row and deleted, values travelling as text in the
// program's locale, locate, filters, bookmarks, and a replaced document.
#include "VirtualFixture.h"

#include "services/MessageBoxes.h"

namespace {

// Windows-1250: "żółć" and "Łódź".
const QByteArray kPolaFile =
    "<?xml version=\"1.0\" encoding=\"Windows-1250\"?>\r\n"
    "<pola>\r\n"
    "  <pole Nazwa=\"P1\" Format=\"\" Typ=\"3\" Klik=\"False\" Opis=\"\xBF\xF3\xB3\xE6\"/>\r\n"
    "  <pole Nazwa=\"P2\" Format=\"### ##0.00\" Typ=\"\" Klik=\"True\" Opis=\"\" Stary=\"x\"/>\r\n"
    "  <pole Nazwa=\"KOD_US\" Typ=\"1\" Opis=\"\xA3\xF3\x64\x9F\"/>\r\n"
    "</pola>\r\n";

// The first header has a container with two rows, the second has no container at all, which lets a
// test watch it being created.
const QByteArray kMasterDetail =
    "<naglowki>"
    "<naglowek ID=\"1\"><pozycje><pozycja LP=\"1\"/><pozycja LP=\"2\"/></pozycje></naglowek>"
    "<naglowek ID=\"2\"/>"
    "</naglowki>";

// Offers two set-ups, a flat list and a master with its detail. Each declares the fields first,
// then binds the data set to its container and row element, and opens it last.
class VirtualDatasetTest : public VirtualFixture
{
protected:
    // Loads from a file because the text is in Windows-1250 bytes. The attribute Stary is left out
    // of the fields on purpose; what happens to it on posting is tested below.
    void openPola()
    {
        adapter->LoadFromFile(write(QStringLiteral("pola.xml"), kPolaFile));
        pola.addField(QStringLiteral("Nazwa"), db::FieldType::String, 40);
        pola.addField(QStringLiteral("Format"), db::FieldType::String, 40);
        pola.addField(QStringLiteral("Typ"), db::FieldType::Integer);
        pola.addField(QStringLiteral("Klik"), db::FieldType::Logical);
        pola.addField(QStringLiteral("Opis"), db::FieldType::String, 100);
        bind(pola, adapter, QStringLiteral("pola"), QStringLiteral("pole"));
        pola.open();
    }
    void openMasterDetail()
    {
        load(kMasterDetail);
        master.addField(QStringLiteral("ID"), db::FieldType::Integer);
        bind(master, adapter, QStringLiteral("naglowki"), QStringLiteral("naglowek"));
        detail.addField(QStringLiteral("LP"), db::FieldType::Integer);
        // Both data sets share one adapter and one document. The container "pozycje" is looked for
        // under the current master row, not under the root.
        bind(detail, adapter, QStringLiteral("pozycje"), QStringLiteral("pozycja"));
        masterSource.setDataSet(&master);
        detail.setMasterSource(&masterSource);
        // The master opens first so that it has a current row when the detail asks which container
        // to read.
        master.open();
        detail.open();
    }
    QString field(TZxVirtualDataset& ds, const char* name)
    {
        return ds.fieldByName(QString::fromLatin1(name)).asString();
    }

    TZxVirtualDataset pola;
    TZxVirtualDataset master;
    TZxVirtualDataset detail;
    db::DataSource masterSource;
};

} // namespace

TEST_F(VirtualDatasetTest, ReadsOnePoleElementPerRecord)
{
    openPola();
    EXPECT_EQ(pola.recordCount(), 3);
    EXPECT_EQ(adapter->GetRecordCount(&pola), 3);

    EXPECT_EQ(field(pola, "Nazwa"), QStringLiteral("P1"));
    // The attribute text "3" arrives as the integer 3, converted according to the declared field
    // type.
    EXPECT_EQ(pola.fieldByName(QStringLiteral("Typ")).value(), QVariant(3));
    EXPECT_FALSE(pola.fieldByName(QStringLiteral("Klik")).asBool());
    EXPECT_EQ(field(pola, "Opis"), QStringLiteral("żółć"));

    pola.next();
    // An empty attribute: no value for an integer, an empty text for a string.
    EXPECT_TRUE(pola.fieldByName(QStringLiteral("Typ")).isNull());
    // The value is an invalid QVariant, not 0, so an empty number stays distinct from a zero.
    EXPECT_FALSE(pola.fieldByName(QStringLiteral("Typ")).value().isValid());
    EXPECT_EQ(field(pola, "Opis"), QString());
    EXPECT_EQ(field(pola, "Format"), QStringLiteral("### ##0.00"));
    EXPECT_TRUE(pola.fieldByName(QStringLiteral("Klik")).asBool());

    pola.next();
    EXPECT_EQ(field(pola, "Opis"), QStringLiteral("Łódź"));
    EXPECT_TRUE(pola.fieldByName(QStringLiteral("Klik")).isNull()); // no attribute at all
    // Moving on from the third and last record is what sets eof; standing on the last record does
    // not.
    pola.next();
    EXPECT_TRUE(pola.eof());
}

TEST_F(VirtualDatasetTest, SavingTwiceKeepsOneWindows1250Declaration)
{
    openPola();
    const QString path = dir.sub(QStringLiteral("zapis.xml"));
    // The first save follows an edit and the second a delete, both to the same path, so a
    // declaration added on each save would show up twice.
    pola.edit();
    pola.fieldByName(QStringLiteral("Opis")).setAsString(QStringLiteral("zażółć"));
    pola.post();
    adapter->SaveToFile(path, false, QString(), false);
    pola.last();
    pola.remove();
    adapter->SaveToFile(path, false, QString(), false);

    const QByteArray saved = read(path);
    EXPECT_TRUE(saved.startsWith("<?xml version=\"1.0\" encoding=\"Windows-1250\"?>")) << saved.constData();
    EXPECT_EQ(saved.count("<?xml"), 1);
    // Each Polish letter must be a single Windows-1250 byte; in UTF-8 it would take two,
    // contradicting the declaration.
    EXPECT_TRUE(saved.contains("Opis=\"za\xBF\xF3\xB3\xE6\""));
    EXPECT_FALSE(saved.contains("KOD_US"));

    // A second adapter starts from the file alone, so nothing held in memory by the first one can
    // hide a loss.
    ZxPtr<TRxXMLVirtualDataSetAdapter> other(new TRxXMLVirtualDataSetAdapter);
    other->LoadFromFile(path);
    TZxVirtualDataset copy;
    copy.addField(QStringLiteral("Opis"), db::FieldType::String, 100);
    bind(copy, other, QStringLiteral("pola"), QStringLiteral("pole"));
    copy.open();
    EXPECT_EQ(copy.recordCount(), 2);
    EXPECT_EQ(copy.fieldByName(QStringLiteral("Opis")).asString(), QStringLiteral("zażółć"));
}

TEST_F(VirtualDatasetTest, PostingRemovesAttributesThatAreNoFields)
{
    openPola();
    pola.next(); // the row with Stary="x"
    pola.edit();
    pola.fieldByName(QStringLiteral("Typ")).setAsInt(7);
    pola.post();
    const QByteArray doc = document();
    // Posting writes the row from its fields: Typ changes from empty to 7, the empty Opis stays as
    // an empty attribute, and Stary, being no field, is gone.
    EXPECT_TRUE(doc.contains("<pole Nazwa=\"P2\" Format=\"### ##0.00\" Typ=\"7\" Klik=\"True\" Opis=\"\"/>"))
        << doc.constData();
    EXPECT_FALSE(doc.contains("Stary"));

    // Fields as child elements: other elements stay, missing ones are added.
    load("<pola><pole><Nazwa>P1</Nazwa><Stary>x</Stary></pole></pola>");
    TZxVirtualDataset elements;
    elements.addField(QStringLiteral("Nazwa"), db::FieldType::String, 20);
    elements.addField(QStringLiteral("Typ"), db::FieldType::Integer);
    bind(elements, adapter, QStringLiteral("pola"), QStringLiteral("pole"));
    // Switches the row from attributes to child elements; it is set before open() so that the
    // first read already looks in the right place.
    elements.SetStoreInAttributes(false);
    elements.open();
    EXPECT_EQ(elements.fieldByName(QStringLiteral("Nazwa")).asString(), QStringLiteral("P1"));
    elements.edit();
    elements.fieldByName(QStringLiteral("Nazwa")).setAsString(QStringLiteral("P9"));
    // The row has no Typ element yet. Posting adds it after the existing children, so it lands
    // behind Stary, while Nazwa is changed where it stands.
    elements.fieldByName(QStringLiteral("Typ")).setAsInt(2);
    elements.post();
    EXPECT_EQ(document(),
              QByteArray("<pola><pole><Nazwa>P9</Nazwa><Stary>x</Stary><Typ>2</Typ></pole></pola>\n"));
}

TEST_F(VirtualDatasetTest, ValuesTravelAsTextInTheProgramsLocale)
{
    load("<wiersze/>");
    TZxVirtualDataset ds;
    ds.addField(QStringLiteral("KWOTA"), db::FieldType::Float);
    ds.addField(QStringLiteral("DATA"), db::FieldType::Date);
    ds.addField(QStringLiteral("TEKST"), db::FieldType::String, 20);
    ds.addCalcField(QStringLiteral("WYLICZ"), db::FieldType::Integer);
    // The calculated value is also written to the document on post, as WYLICZ="42" in the text
    // below.
    ds.onCalcFields = [](db::Dataset& d) { d.fieldByName(QStringLiteral("WYLICZ")).setAsInt(42); };
    bind(ds, adapter, QStringLiteral("wiersze"), QStringLiteral("wiersz"));
    ds.open();
    ds.append();
    ds.fieldByName(QStringLiteral("KWOTA")).setAsDouble(1234.5);
    ds.fieldByName(QStringLiteral("DATA")).setAsDate(QDate(2024, 3, 5));
    ds.fieldByName(QStringLiteral("TEKST")).setAsString(QStringLiteral("a&b<c>\"d\""));
    ds.post();
    // The number has a decimal comma and the date is day-month-year. The reserved characters of
    // the text are escaped, so the document stays well formed.
    EXPECT_EQ(document(), QByteArray("<wiersze><wiersz KWOTA=\"1234,5\" DATA=\"05-03-2024\" "
                                     "TEKST=\"a&amp;b&lt;c&gt;&quot;d&quot;\" WYLICZ=\"42\"/></wiersze>\n"));
    // Rereads the rows from the document, so the checks below convert the stored text back instead
    // of seeing the values just assigned.
    ds.refresh();
    EXPECT_DOUBLE_EQ(ds.fieldByName(QStringLiteral("KWOTA")).asDouble(), 1234.5);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("DATA")).asDate(), QDate(2024, 3, 5));
    EXPECT_EQ(ds.fieldByName(QStringLiteral("TEKST")).asString(), QStringLiteral("a&b<c>\"d\""));

    // A text that is no number is an error of the file, not a silent blank.
    load("<wiersze><wiersz KWOTA=\"abc\"/></wiersze>");
    // The load itself succeeds; the error comes when the field is read. The data set stayed open
    // and already stands on the row of the new document.
    EXPECT_THROW(ds.fieldByName(QStringLiteral("KWOTA")).value(), db::Error);
}

TEST_F(VirtualDatasetTest, DetailFollowsTheMastersCurrentRow)
{
    openMasterDetail();
    EXPECT_EQ(detail.recordCount(), 2);
    EXPECT_EQ(detail.MasterRowIndex(), 0);
    master.next();
    EXPECT_EQ(detail.recordCount(), 0);
    // The data set simply shows no rows, while the adapter answers -1 for the missing container.
    // Code that uses the adapter's count directly must allow for a negative one.
    EXPECT_EQ(adapter->GetRecordCount(&detail), -1); // no container under this row yet

    // The first detail row under this master row creates its container.
    detail.append();
    detail.fieldByName(QStringLiteral("LP")).setAsInt(1);
    detail.post();
    EXPECT_EQ(detail.recordCount(), 1);
    // Posting creates "pozycje" under the header with ID 2, the current master row, and puts the
    // new row into it.
    EXPECT_TRUE(document().contains("<naglowek ID=\"2\"><pozycje><pozycja LP=\"1\"/></pozycje></naglowek>"))
        << document().constData();

    master.first();
    EXPECT_EQ(detail.recordCount(), 2);
    EXPECT_EQ(detail.fieldByName(QStringLiteral("LP")).asInt(), 1);

    // Deleting the master row takes its detail rows with it.
    master.remove();
    EXPECT_EQ(master.recordCount(), 1);
    EXPECT_EQ(detail.recordCount(), 1);
    EXPECT_EQ(document(), QByteArray("<naglowki><naglowek ID=\"2\"><pozycje><pozycja LP=\"1\"/></pozycje>"
                                     "</naglowek></naglowki>\n"));
}

TEST_F(VirtualDatasetTest, DetailInsertWhileTheMasterIsEditedIsRefused)
{
    openMasterDetail();
    const QByteArray before = document();
    // Left unposted: an open edit on the master is what makes the detail's post fail.
    master.edit();
    detail.append();
    detail.fieldByName(QStringLiteral("LP")).setAsInt(3);
    try {
        // The refusal comes at post, not at append, so the new row can be filled in before the
        // error appears.
        detail.post();
        FAIL() << "posted";
    } catch (const db::Error& e) {
        EXPECT_EQ(
            e.message(),
            QStringLiteral("\r\nMaster dataset in insert or edit mode. Post changes in master dataset.\r\n"));
    }
    // The refused row is dropped: the detail is back to browsing its two rows, and the document
    // has not changed by a byte.
    EXPECT_EQ(detail.state(), db::Dataset::State::Browse);
    EXPECT_EQ(detail.recordCount(), 2);
    EXPECT_EQ(document(), before);
}

TEST_F(VirtualDatasetTest, NewRowsGoLastAndBookmarksSurviveDeletes)
{
    openPola();
    pola.last();
    // Taken on KOD_US, the third row, before another row is added and one is deleted.
    const db::Dataset::Bookmark kod = pola.bookmark();
    pola.first();
    pola.insert(); // before the first record in the list, but appended in the file
    pola.fieldByName(QStringLiteral("Nazwa")).setAsString(QStringLiteral("P9"));
    pola.post();
    // recNo counts from 1 and CurrentRowIndex from 0, so both name the fourth and last row.
    EXPECT_EQ(pola.recNo(), 4);
    EXPECT_EQ(pola.CurrentRowIndex(), 3);

    pola.first();
    pola.remove();
    pola.gotoBookmark(kod);
    EXPECT_EQ(field(pola, "Nazwa"), QStringLiteral("KOD_US"));
    // Deleting P1 moved KOD_US from index 2 to 1. The bookmark still finds it, so it marks the row
    // and not its position.
    EXPECT_EQ(pola.CurrentRowIndex(), 1);
    pola.last();
    EXPECT_EQ(field(pola, "Nazwa"), QStringLiteral("P9"));
}

TEST_F(VirtualDatasetTest, LocatesAndFilters)
{
    openPola();
    pola.next();
    EXPECT_FALSE(pola.locate(QStringLiteral("Nazwa"), QStringLiteral("kod"), {}));
    EXPECT_EQ(field(pola, "Nazwa"), QStringLiteral("P2")); // a failed locate stays put
    // "kod" matches KOD_US only if letter case is ignored and a beginning of the value is enough;
    // with both options off the same search failed above.
    EXPECT_TRUE(pola.locate(QStringLiteral("Nazwa"), QStringLiteral("kod"), {true, true}));
    EXPECT_EQ(field(pola, "Nazwa"), QStringLiteral("KOD_US"));
    // An invalid value looks for an empty field, and only P2 has no Typ. It is found although the
    // cursor already stands behind it, on KOD_US.
    EXPECT_TRUE(pola.locate(QStringLiteral("Typ"), QVariant(), {}));
    EXPECT_EQ(field(pola, "Nazwa"), QStringLiteral("P2"));

    // Typ is 3 for P1, empty for P2 and 1 for KOD_US. An empty value does not pass the comparison,
    // and 1 is not greater than 1, so P1 alone remains.
    pola.setFilter(QStringLiteral("Typ > 1"));
    pola.setFiltered(true);
    EXPECT_EQ(pola.recordCount(), 1);
    EXPECT_EQ(field(pola, "Nazwa"), QStringLiteral("P1"));
}

TEST_F(VirtualDatasetTest, ReplacedDocumentIsReadAgain)
{
    openMasterDetail();
    // Neither data set is refreshed or reopened after this; loading into the shared adapter is
    // enough for both to show the new rows.
    load("<naglowki><naglowek ID=\"5\"><pozycje><pozycja LP=\"9\"/></pozycje></naglowek></naglowki>");
    EXPECT_EQ(master.recordCount(), 1);
    EXPECT_EQ(master.fieldByName(QStringLiteral("ID")).asInt(), 5);
    EXPECT_EQ(detail.recordCount(), 1);
    EXPECT_EQ(detail.fieldByName(QStringLiteral("LP")).asInt(), 9);
}

TEST_F(VirtualDatasetTest, AFailedLoadKeepsTheRowsAndRefusesToSaveOverTheFile)
{
    openMasterDetail();
    const QString file = dir.sub(QStringLiteral("dane.xml"));
    load("<naglowki><naglowek ID=\"5\"><pozycje><pozycja LP=\"9\"/></pozycje></naglowek></naglowki>");
    adapter->SaveToFile(file, true, QString(), false);
    // The reference for the loop below: each refused save must leave exactly these bytes in the
    // file.
    const QByteArray saved = read(file);

    // A file missing, or one that cannot be parsed: the error says why, the rows stay.
    const QString missing = dir.sub(QStringLiteral("brak.xml"));
    // The entity refers to a file outside the document. The load has to fail with an error that
    // names x, and not put that file's content into ID.
    const QString hostile =
        write(QStringLiteral("wrogi.xml"), "<!DOCTYPE naglowki [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                                           "<naglowki><naglowek ID=\"&x;\"/></naglowki>");
    const QString broken = write(QStringLiteral("dane2.xml"), "<naglowki><naglowek ID=\"6\">");
    const struct
    {
        QString path;
        QString says;
    } cases[] = {{missing, QStringLiteral("Plik %1 nie istnieje").arg(missing)},
                 {hostile, QStringLiteral("encję zewnętrzną x")},
                 {broken, QString()}};
    for (const auto& c : cases) {
        try {
            adapter->LoadFromFile(c.path);
            // Records the failure without leaving the test, so the remaining cases still run;
            // FAIL() would return at once.
            ADD_FAILURE() << "loaded " << c.path.toStdString();
        } catch (const EZxError& e) {
            EXPECT_TRUE(e.message().contains(c.says)) << e.what();
        }
        // Checked on both levels, 5 in the master and 9 in the detail, because a half-finished
        // load could keep one and lose the other.
        EXPECT_EQ(master.recordCount(), 1) << c.path.toStdString();
        EXPECT_EQ(master.fieldByName(QStringLiteral("ID")).asInt(), 5);
        EXPECT_EQ(detail.fieldByName(QStringLiteral("LP")).asInt(), 9);

        // No save writes the document over a file now: not over the one that
        // failed, nor any other.
        EXPECT_THROW(adapter->SaveToFile(c.path, true, QString(), false), EZxError);
        EXPECT_THROW(adapter->SaveToFile(file, true, QString(), false), EZxError);
        // The second argument decides how a refusal is reported. With true the caller gets an
        // EZxError to handle; with false the user sees a message box and a SilentAbort ends the
        // operation.
        EXPECT_THROW(adapter->SaveToFile(file, false, QString(), false), SilentAbort);
        EXPECT_EQ(read(file), saved);
        // The refused save to the missing path must not create that file either.
        EXPECT_FALSE(QFile::exists(missing));
    }
    // Three cases with one save each that reports to the user; the saves that throw EZxError show
    // no box.
    ASSERT_EQ(boxes.size(), 3u);
    // The message names the file whose load failed, not the one the save was aimed at.
    EXPECT_EQ(boxes.back().text,
              QStringLiteral("Nie udało się wczytać pliku %1. Zapis danych wstrzymano, aby "
                             "nie utracić zawartości pliku.")
                  .arg(broken));

    // A load that succeeds lifts the bar.
    load("<naglowki><naglowek ID=\"7\"/></naglowki>");
    // The same call that threw in each round of the loop now writes, with the new document's row.
    adapter->SaveToFile(file, true, QString(), false);
    EXPECT_TRUE(read(file).contains("ID=\"7\""));
}
