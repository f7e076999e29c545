// What leaves the engine: PDF files, the text export filters, saved-report files,
// and the reports made from item models and lines (print jobs: print/).
#include "ReportFixture.h"

#include "platform/report/Export.h"
#include "platform/report/ModelReport.h"
#include "platform/report/SavedReport.h"
#include "support/PdfProbe.h"
#include "support/TempDir.h"

#include <QFile>
#include <QRegularExpression>
#include <QStandardItemModel>

using namespace report;
using zotest::pdfPages;
using zotest::pdfText;
using zotest::runTool;
using rptest::u;

namespace {

// Writes stores of printed pages to files in a temporary folder and compares what can be read back
// with literal expectations; the model and text reports are checked on their generated pages
// instead. handMadeStore() feeds both the text exports and the saved-report round trip, so moving
// an item there shifts the texts expected of the exports. Failures must arrive as
// std::runtime_error with a Polish message, and a call that returns normally is caught by
// ADD_FAILURE. An output that cannot be opened reads as an empty array and fails the comparison
// that follows.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A page with two lines of print: texts that need quoting, Polish letters, a
// right-aligned amount, a blank cell, a text a little lower that still shares the
// line, and a line of blanks only.
PageStore handMadeStore()
{
    PageStore store;
    store.title = u("Zestawienie <próbne>");
    Page page;
    // Boxes are 40 mm wide whatever their text, so the right-aligned amount at x = 90 ends at 130.
    // The lambda writes to the local page, so calls made after that page is copied into the store
    // would not reach it.
    auto text = [&](double x, double y, const QString& t, HAlign align = HAlign::Left) {
        PageItem item;
        item.rect = QRectF(x, y, 40, 5);
        item.text = t;
        item.align = align;
        page.items().push_back(item);
    };
    text(50, 20, QStringLiteral("Kwota"));
    // It lies 0.3 mm lower than "Kwota" but to its left, and is added later. Joining the two needs
    // a tolerance in height, then an order by x.
    text(10, 20.3, QStringLiteral("Nazwa, pełna"));
    text(10, 30, u("Żółw \"mały\""));
    text(90, 30, QStringLiteral("12,50"), HAlign::Right);
    // The blank between two filled texts has to survive as an empty cell, or 12,50 would move one
    // column to the left.
    text(60, 30, QString());
    text(10, 40, QString());
    PageItem rule;
    rule.kind = PageItem::Kind::Line;
    // A line item keeps its two end points in the rectangle, which therefore has no height. Lying
    // between the rows of text, it must not turn into a line of print.
    rule.rect = QRectF(QPointF(10, 26), QPointF(130, 26));
    page.items().push_back(rule);
    store.pages.push_back(page);
    Page second;
    // Index 2 is the third text added, the one with quotation marks; an item inserted before it
    // would change what page 2 holds.
    second.items().push_back(page.items()[2]);
    store.pages.push_back(second);
    return store;
}

} // namespace

TEST(Export, TextFormatsWriteLinesOfPrint)
{
    zotest::TempDir dir;
    const PageStore store = handMadeStore();
    // The rule and the blank row at y = 40 leave no trace: seven items become one line of two
    // cells and one of three.
    EXPECT_EQ(pageLines(store.pages[0]),
              (QList<QStringList>{{u("Nazwa, pełna"), QStringLiteral("Kwota")},
                                  {u("Żółw \"mały\""), QString(), QStringLiteral("12,50")}}));

    const QString csv = dir.path() + QStringLiteral("/a.csv");
    exportPages(store, ExportFormat::Csv, csv);
    // A field is quoted when it holds the separator or a quotation mark, and an inner mark is
    // doubled. The blank cell gives two commas in a row, and page 2 follows with nothing to mark
    // the page change.
    EXPECT_EQ(QString::fromUtf8(readAll(csv)),
              u("\"Nazwa, pełna\",Kwota\r\n\"Żółw \"\"mały\"\"\",,\"12,50\"\r\n\"Żółw \"\"mały\"\"\"\r\n"));
    // With a semicolon as separator the comma is an ordinary character, so the same name loses its
    // quotes. The path is reused, so the old contents must be replaced, not added to.
    exportPages(store, ExportFormat::Csv, csv, u';');
    EXPECT_EQ(QString::fromUtf8(readAll(csv)).section(QStringLiteral("\r\n"), 0, 0), u("Nazwa, pełna;Kwota"));

    const QString html = dir.path() + QStringLiteral("/a.html");
    exportPages(store, ExportFormat::Html, html);
    const QString h = QString::fromUtf8(readAll(html));
    EXPECT_TRUE(h.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    // Markup characters in the title and cells are escaped; a raw <próbne> would be read as a tag.
    EXPECT_TRUE(h.contains(u("<title>Zestawienie &lt;próbne&gt;</title>")));
    EXPECT_TRUE(h.contains(u("<tr><td>Żółw &quot;mały&quot;</td><td></td><td>12,50</td></tr>")));
    EXPECT_EQ(h.count(QStringLiteral("<table>")), 2);

    // Plain text: columns from the paper (2 mm a character, from the leftmost
    // text); the right-aligned amount ends where its box ends; pages part with \f.
    const QString txt = dir.path() + QStringLiteral("/a.txt");
    exportPages(store, ExportFormat::Text, txt);
    const QStringList lines = QString::fromUtf8(readAll(txt)).split(u'\n');
    ASSERT_GE(lines.size(), 3);
    // "Kwota" starts at column (50 - 10) / 2 = 20; the name takes 12 characters, which leaves 8
    // spaces.
    EXPECT_EQ(lines[0], u("Nazwa, pełna        Kwota"));
    // The box ends at 130 mm, which is column (130 - 10) / 2 = 60, so the five characters of the
    // amount start at 55. The name fills 11 columns and 44 spaces follow.
    EXPECT_EQ(lines[1], u("Żółw \"mały\"") + QString(55 - 11, u' ') + QStringLiteral("12,50"));
    EXPECT_EQ(lines[2], u("\fŻółw \"mały\""));

    const QString rtf = dir.path() + QStringLiteral("/a.rtf");
    exportPages(store, ExportFormat::Rtf, rtf);
    const QByteArray r = readAll(rtf);
    EXPECT_TRUE(r.startsWith("{\\rtf1\\ansi"));
    EXPECT_TRUE(r.contains("{\\fonttbl{\\f0"));
    EXPECT_TRUE(r.contains("\\u379?\\u243?\\u322?w \"ma\\u322?y\"\\tab \\tab 12,50\\par\n"));
    // Two pages need one break between them; another after the last would add an empty sheet.
    EXPECT_EQ(r.count("\\page"), 1);
    EXPECT_TRUE(r.endsWith("}\n"));

    // A folder that does not exist: the Polish message with the file and the reason, no file.
    const QString bad = dir.path() + QStringLiteral("/brak/a.csv");
    try {
        exportPages(store, ExportFormat::Csv, bad);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        // The two-argument arg() fills both marks in one pass, so a percent sign in the temporary
        // path cannot be taken for a mark.
        EXPECT_EQ(QString::fromStdString(e.what()),
                  u("Nie można zapisać pliku \"%1\": folder \"%2/brak\" nie istnieje.").arg(bad, dir.path()));
    }
    EXPECT_FALSE(QFile::exists(bad));

    QStringList filters;
    for (const ExportFilter& f : exportFilters())
        filters << f.description + u'|' + f.extension;
    EXPECT_EQ(filters, (QStringList{QStringLiteral("Plik CSV|csv"), QStringLiteral("Plik HTML|html"),
                                    QStringLiteral("Plik RTF|rtf"), QStringLiteral("Plik TXT|txt"),
                                    QStringLiteral("Plik PDF|pdf")}));
}

TEST(Export, PdfOfAPageRange)
{
    zotest::TempDir dir;
    auto data = rptest::rows(120);
    rptest::ListReport lr(data.get());
    lr.r.prepare();
    ASSERT_EQ(lr.r.pageCount(), 3);

    const QString pdf = dir.path() + QStringLiteral("/strony.pdf");
    // The range counts from 1 and includes both ends. Pages keep their numbers from the report, so
    // the first page of the PDF still says 2 and holds row 51.
    writePdf(lr.r.pageStore(), pdf, 2, 3);
    EXPECT_EQ(pdfPages(pdf), 2);
    const QString text = pdfText(pdf, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("STRONA : 2"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Pozycja 51")));
    EXPECT_TRUE(pdfText(pdf, 2).contains(QStringLiteral("Pozycja 120")));
}

TEST(SavedReport, RoundTripKeepsEveryItemAndRefusesOtherFiles)
{
    zotest::TempDir dir;
    PageStore store = handMadeStore();
    store.orientation = Orientation::Landscape;
    PageItem image;
    image.kind = PageItem::Kind::Image;
    image.name = QStringLiteral("imgLogo");
    image.rect = QRectF(1, 2, 3, 4);
    image.image = QImage(4, 3, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so they are set before anything compares them.
    image.image.fill(QColor(10, 20, 30));
    PageItem styled;
    styled.name = QStringLiteral("lblObrot");
    styled.text = QStringLiteral("odcinek");
    styled.font = FontSpec{QStringLiteral("Times New Roman"), 7.5, true, true, true, true};
    styled.align = HAlign::Center;
    styled.wordWrap = true;
    styled.angle = 90;
    styled.color = Qt::red;
    PageItem frame;
    frame.kind = PageItem::Kind::Rect;
    frame.rect = QRectF(5, 5, 10, 10);
    frame.penWidth = 0.5;
    frame.penColor = Qt::blue;
    frame.frame = FrameTop | FrameLeft;
    frame.fill = QColor(0xF3, 0xF3, 0xF3);
    // Page 2 now has four items. Their order matters as well, because the comparison below pairs
    // items by index.
    store.pages[1].items().insert(store.pages[1].items().end(), {image, styled, frame});

    const QString path = dir.path() + QStringLiteral("/wydruk.QRP");
    saveReport(store, path);
    const PageStore back = loadReport(path);
    EXPECT_EQ(back.title, store.title);
    EXPECT_EQ(back.orientation, Orientation::Landscape);
    // Stops the test here on a mismatch, since the loop would otherwise index past the end of a
    // shorter store.
    ASSERT_EQ(back.pageCount(), 2);
    for (int p = 0; p < 2; ++p) {
        const auto& a = store.pages[p].items();
        const auto& b = back.pages[p].items();
        EXPECT_EQ(back.pages[p].paperSize(), store.pages[p].paperSize());
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(a[i].kind, b[i].kind);
            EXPECT_EQ(a[i].name, b[i].name);
            EXPECT_EQ(a[i].rect, b[i].rect);
            EXPECT_EQ(a[i].text, b[i].text);
            EXPECT_TRUE(a[i].font == b[i].font);
            EXPECT_EQ(a[i].align, b[i].align);
            EXPECT_EQ(a[i].wordWrap, b[i].wordWrap);
            EXPECT_EQ(a[i].angle, b[i].angle);
            EXPECT_EQ(a[i].color, b[i].color);
            EXPECT_EQ(a[i].penWidth, b[i].penWidth);
            EXPECT_EQ(a[i].penColor, b[i].penColor);
            EXPECT_EQ(a[i].frame, b[i].frame);
            EXPECT_EQ(a[i].fill, b[i].fill);
            // Both sides are brought to one pixel format, so an image that comes back in another
            // format with the same colours still matches. Items without an image compare two null
            // images.
            EXPECT_EQ(a[i].image.convertToFormat(QImage::Format_ARGB32),
                      b[i].image.convertToFormat(QImage::Format_ARGB32));
        }
    }

    // Not a saved report, cut short, of a later version, missing.
    QByteArray saved = readAll(path);
    QByteArray later = saved;
    // The write detaches this copy, so the bytes in saved stay intact for the truncated case.
    later[8] = 9; // the version's lowest byte, after "ZOQRP" and three zero bytes
    const struct
    {
        const char* name;
        QByteArray bytes;
        const char* message;
    } files[] = {
        {"smieci.QRP", QByteArray("to nie jest wydruk, tylko tekst"), "nie jest zapisanym wydrukiem"},
        {"krotki.QRP", saved.left(saved.size() / 2), "nie jest zapisanym wydrukiem"},
        {"nowszy.QRP", later, "nowszą wersję programu"},
        {"brak.QRP", QByteArray(), "nie istnieje"}};
    // The half file still begins with a valid signature, so the loader has to notice the missing
    // end, and it answers as it does to plain text.
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const QString file = dir.path() + u'/' + QString::fromLatin1(f.name);
        // Empty bytes mean that the file is not created, which makes the missing-file case.
        if (!f.bytes.isEmpty()) {
            // The file object goes out of scope before loadReport() runs, so buffered bytes are on
            // disk by then.
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(f.bytes);
        }
        try {
            loadReport(file);
            ADD_FAILURE() << "loaded";
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(QString::fromStdString(e.what()).contains(u(f.message))) << e.what();
        }
    }
}

TEST(ModelReport, ListsTheModelWithTitlesOnEveryPageAndNumberedFooters)
{
    QStandardItemModel model(120, 3);
    model.setHorizontalHeaderLabels(
        {QStringLiteral("Numer"), QStringLiteral("Nazwa"), QStringLiteral("Ukryta")});
    // The zero size hint marks the third column as hidden. Its cells still hold "x", and no items
    // may be made for them.
    model.setHeaderData(2, Qt::Horizontal, QSize(0, 0), Qt::SizeHintRole);
    for (int row = 0; row < 120; ++row) {
        // The model takes ownership of the items, so nothing here deletes them.
        model.setItem(row, 0, new QStandardItem(QString::number(row + 1)));
        model.setItem(row, 1, new QStandardItem(QStringLiteral("Konto %1").arg(row + 1)));
        model.setItem(row, 2, new QStandardItem(QStringLiteral("x")));
        model.item(row, 0)->setTextAlignment(Qt::AlignRight);
    }
    ModelReportOptions options;
    options.title = QStringLiteral("Plan kont");
    options.footerLeft = QStringLiteral("zomuqz");
    // The first # becomes the page number and the second the page count, so page 1 of 3 would read
    // "Strona 1 z 3".
    options.footerRight = QStringLiteral("Strona # z #");
    auto r = makeModelReport(model, options);
    r->prepare();
    const PageStore& store = r->pageStore();
    ASSERT_GE(store.pageCount(), 2);
    int rows = 0;
    for (int p = 0; p < store.pageCount(); ++p) {
        const Page& page = store.pages[p];
        EXPECT_EQ(page.textOf(QStringLiteral("lblKolumna1")), QStringLiteral("Nazwa"));
        EXPECT_EQ(page.textOf(QStringLiteral("lblStopkaPrawa")),
                  QStringLiteral("Strona %1 z %2").arg(p + 1).arg(store.pageCount()));
        EXPECT_EQ(page.textOf(QStringLiteral("lblStopkaLewa")), QStringLiteral("zomuqz"));
        EXPECT_EQ(page.containsText(QStringLiteral("Plan kont")), p == 0);
        EXPECT_TRUE(page.itemsOf(QStringLiteral("qrKolumna2")).empty()); // the hidden column
        // Added up over the pages, so a row lost or repeated at a page break changes the total of
        // 120.
        rows += int(page.itemsOf(QStringLiteral("qrKolumna1")).size());
    }
    EXPECT_EQ(rows, 120);
    EXPECT_EQ(store.pages.back().itemsOf(QStringLiteral("qrKolumna1")).back()->text,
              QStringLiteral("Konto 120"));
    EXPECT_EQ(store.pages[0].itemsOf(QStringLiteral("qrKolumna0")).front()->align, HAlign::Right);

    // The same again gives the same pages (the row walk restarts).
    const QStringList firstPage = store.pages[0].texts();
    // The texts were copied first and the store is fetched again afterwards, because prepare()
    // puts a new store in place of the one referred to above.
    r->prepare();
    EXPECT_EQ(r->pageStore().pages[0].texts(), firstPage);

    auto t =
        makeTextReport({QStringLiteral("pierwsza linia"), QString(), QStringLiteral("trzecia")}, options);
    t->prepare();
    ASSERT_EQ(t->pageCount(), 1);
    const auto lines = t->pageStore().pages[0].itemsOf(QStringLiteral("qrLinia"));
    // The empty string must produce an item of its own; otherwise lines[2] below would not exist.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2]->text, QStringLiteral("trzecia"));
    EXPECT_EQ(lines[0]->font.family, QStringLiteral("Courier New"));
    EXPECT_GT(lines[2]->rect.top(), lines[1]->rect.top());
}
