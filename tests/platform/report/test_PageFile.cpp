// Long printouts in a page file: the pages of a report past the pages kept in
// memory are written to a temporary file and read back one at a time. What the
// pages show and export must not depend on where they are, and the file must not
// outlive them.
#include "ReportFixture.h"

#include "platform/report/Export.h"
#include "platform/report/SavedReport.h"
#include "support/PdfProbe.h"
#include "support/TempDir.h"

#include <QImage>
#include <QPainter>

using namespace report;
using rptest::u;

namespace {

// 400 rows on 8 pages, with an item of every kind and every field a page item has:
// an image, a styled rotated framed text, a framed shaded rectangle, and the page
// of the count that is known only at the end.
struct LongReport : rptest::ListReport
{
    explicit LongReport(db::Dataset* data) : ListReport(data)
    {
        Band* header = r.band(BandType::PageHeader);
        QImage logo(4, 3, QImage::Format_ARGB32);
        logo.fill(QColor(10, 20, 30));
        header->addImage(QStringLiteral("imgLogo"), QRectF(150, 0, 8, 6), logo);
        Label* styled =
            header->addLabel(QStringLiteral("lblObrot"), QRectF(170, 0, 20, 8), u("odcinek Łódź"));
        styled->font = FontSpec{QStringLiteral("Times New Roman"), 7.5, true, true, true, true};
        styled->alignment = HAlign::Center;
        styled->wordWrap = true;
        styled->angle = 90;
        styled->color = Qt::red;
        styled->frame = FrameTop | FrameLeft;
        Shape* shade =
            header->addShape(QStringLiteral("shpTlo"), QRectF(0, 6, 140, 3), Shape::Kind::Rectangle);
        shade->penWidth = 0.5;
        shade->penColor = Qt::blue;
        shade->fill = QColor(0xF3, 0xF3, 0xF3);
        footer->addSysData(QStringLiteral("qrStronaZ"), QRectF(0, 2, 40, 5), SysData::Kind::PageOfCount,
                           QStringLiteral("Strona "));
    }
};

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Everything a store gives out: the saved report (every field of every item), the
// text exports, the PDF's texts, and the pages painted.
struct Outputs
{
    std::vector<QByteArray> files;
    QStringList pdf;
    std::vector<QImage> painted;
};

Outputs outputsOf(const PageStore& store, const QString& folder)
{
    Outputs out;
    QDir().mkpath(folder);
    const QString saved = folder + QStringLiteral("/wydruk.QRP");
    saveReport(store, saved);
    out.files.push_back(readAll(saved));
    const QString names[] = {QStringLiteral("a.csv"), QStringLiteral("a.html"), QStringLiteral("a.txt"),
                             QStringLiteral("a.rtf")};
    const ExportFormat formats[] = {ExportFormat::Csv, ExportFormat::Html, ExportFormat::Text,
                                    ExportFormat::Rtf};
    for (int i = 0; i < 4; ++i) {
        exportPages(store, formats[i], folder + u'/' + names[i]);
        out.files.push_back(readAll(folder + u'/' + names[i]));
    }
    const QString pdf = folder + QStringLiteral("/a.pdf");
    writePdf(store, pdf);
    for (int p = 1; p <= zotest::pdfPages(pdf); ++p)
        out.pdf << zotest::pdfText(pdf, p);
    for (const Page& page : store.pages) {
        QImage image(420, 594, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        page.paint(painter, 2);
        painter.end();
        out.painted.push_back(image);
    }
    return out;
}

} // namespace

TEST(PageFile, ALongReportInAPageFileShowsAndExportsWhatOneInMemoryDoes)
{
    zotest::TempDir dir;
    const QString pageFolder = dir.path();
    auto data = rptest::rows(400);
    Outputs inMemory;
    {
        rptest::PageFileSettings everyPageInMemory(0, pageFolder);
        LongReport lr(data.get());
        lr.r.prepare();
        ASSERT_EQ(lr.r.pageCount(), 8);
        ASSERT_FALSE(lr.r.pageStore().pages[0].inPageFile());
        inMemory = outputsOf(lr.r.pageStore(), dir.path() + QStringLiteral("/a"));
    }
    ASSERT_EQ(inMemory.pdf.size(), 8);

    rptest::PageFileSettings twoInMemory(2, pageFolder);
    LongReport lr(data.get());
    lr.r.prepare();
    const PageStore& store = lr.r.pageStore();
    ASSERT_EQ(store.pageCount(), 8);
    EXPECT_TRUE(rptest::allInPageFile(store));
    const Outputs fromFile = outputsOf(store, dir.path() + QStringLiteral("/b"));
    EXPECT_TRUE(fromFile.files == inMemory.files);
    EXPECT_EQ(fromFile.pdf, inMemory.pdf);
    EXPECT_TRUE(fromFile.painted == inMemory.painted);
    EXPECT_TRUE(rptest::allInPageFile(store)) << "the outputs read one page at a time";
    EXPECT_EQ(store.pages[7].textOf(QStringLiteral("qrStronaZ")), QStringLiteral("Strona 8 z 8"));

    // Asked for its items, a page comes back into memory and keeps them.
    const std::vector<const PageItem*> rows = store.pages[3].itemsOf(QStringLiteral("qrNazwa"));
    ASSERT_EQ(rows.size(), 50u);
    EXPECT_FALSE(store.pages[3].inPageFile());
    EXPECT_EQ(rows.back()->text, QStringLiteral("Pozycja 200"));
    for (const Page& page : store.pages)
        (void)page.items();
    const QString saved = dir.path() + QStringLiteral("/b/wydruk.QRP");
    saveReport(store, saved);
    EXPECT_EQ(readAll(saved), inMemory.files[0]);

    // A long saved report is loaded into a page file too, and saves the same again.
    const PageStore loaded = loadReport(saved);
    EXPECT_TRUE(rptest::allInPageFile(loaded));
    const QString again = dir.path() + QStringLiteral("/b/znowu.QRP");
    saveReport(loaded, again);
    EXPECT_EQ(readAll(again), inMemory.files[0]);
}

TEST(PageFile, LivesAsLongAsItsPagesAndIsNeverLeftInTheFolder)
{
    zotest::TempDir dir;
    const QString pageFolder = dir.path() + QStringLiteral("/tmp");
    ASSERT_TRUE(QDir().mkpath(pageFolder));
    rptest::PageFileSettings twoInMemory(2, pageFolder);
    auto data = rptest::rows(400);
    std::shared_ptr<const PageStore> shown;
    {
        LongReport lr(data.get());
        lr.r.prepare();
        EXPECT_EQ(rptest::openFilesIn(pageFolder), 1);
        EXPECT_TRUE(QDir(pageFolder).isEmpty());
        lr.r.prepare(); // the new pages in a file of their own, the old file closed
        EXPECT_EQ(rptest::openFilesIn(pageFolder), 1);
        shown = lr.r.sharedPageStore(); // as a preview holds it
    }
    EXPECT_EQ(rptest::openFilesIn(pageFolder), 1);
    EXPECT_TRUE(shown->pages[7].containsText(QStringLiteral("Pozycja 400")));
    shown.reset();
    EXPECT_EQ(rptest::openFilesIn(pageFolder), 0);
    EXPECT_TRUE(QDir(pageFolder).isEmpty());
}

TEST(PageFile, WithoutAFolderForThePageFileThePagesStayInMemory)
{
    // The program's temporary folder has gone.
    zotest::TempDir dir;
    rptest::PageFileSettings twoInMemory(2, dir.path() + QStringLiteral("/usuniety"));
    auto data = rptest::rows(400);
    LongReport lr(data.get());
    lr.r.prepare();
    const PageStore& store = lr.r.pageStore();
    ASSERT_EQ(store.pageCount(), 8);
    EXPECT_FALSE(
        std::any_of(store.pages.begin(), store.pages.end(), [](const Page& p) { return p.inPageFile(); }));
    EXPECT_EQ(store.pages[7].textOf(QStringLiteral("qrStronaZ")), QStringLiteral("Strona 8 z 8"));
    EXPECT_EQ(store.pages[7].itemsOf(QStringLiteral("qrNr")).back()->text, QStringLiteral("400"));
}
