// The form layer on the generated test form (tools/formgen/layouts/test.layout):
// its fields as the layout placed them, its pages rendered, and filled pages
// painted into a PDF whose text a reader finds again.
#include "platform/pdf/FormDocument.h"

#include "support/PdfProbe.h"
#include "support/TempDir.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

namespace {

QString testForm()
{
    // If the variable is unset, qEnvironmentVariable gives an empty string and the path starts at
    // the root.
    return qEnvironmentVariable("ZO_TEST_BINARY_DIR") +
           QStringLiteral("/Deklaracje/TEST/TEST/2026-01-01/okno.dat");
}

// Points per millimetre: 72 points to an inch of 25.4 mm, so 210 mm come to 595.28 points.
constexpr double kPt = 72.0 / 25.4;

// The result points into the caller's list, so it is good only as long as that list lives and
// stays unchanged. The first field of the name wins; null means there is none.
const pdf::FormField* find(const QList<pdf::FormField>& fields, const QString& name)
{
    for (const pdf::FormField& f : fields)
        if (f.name == name) return &f;
    return nullptr;
}

} // namespace

TEST(FormDocument, ListsTheFieldsWithTheirKindsPagesAndBoxes)
{
    QString error;
    const auto doc = pdf::FormDocument::load(testForm(), &error);
    ASSERT_TRUE(doc) << error.toStdString();
    EXPECT_EQ(doc->pageCount(), 3);
    EXPECT_NEAR(doc->pageSize(0).width(), 595.28, 0.5);
    EXPECT_NEAR(doc->pageSize(0).height(), 841.89, 0.5);

    const struct
    {
        const char* name;
        pdf::FieldKind kind;
        int page;
        double xMm, yMm, wMm, hMm; // as laid out: from the page's top left
    } cases[] = {
        {"P1", pdf::FieldKind::Text, 0, 15, 30, 80, 8},   {"P7_2", pdf::FieldKind::CheckBox, 0, 60, 75, 5, 5},
        {"P10", pdf::FieldKind::Text, 0, 15, 110, 60, 8}, {"P20", pdf::FieldKind::Text, 1, 15, 30, 170, 30},
        {"P30", pdf::FieldKind::Text, 2, 15, 30, 60, 8},
    };
    for (const auto& c : cases) {
        const pdf::FormField* f = find(doc->fields(), QString::fromLatin1(c.name));
        // Ends the test on an unknown name, before the pointer is read below.
        ASSERT_TRUE(f) << c.name;
        EXPECT_EQ(f->kind, c.kind) << c.name;
        EXPECT_EQ(f->page, c.page) << c.name;
        EXPECT_NEAR(f->left, c.xMm * kPt, 0.5) << c.name;
        // PDF heights grow upwards while the layout measures down from the top, hence the
        // subtraction: P1 at 30 mm lies 85.04 points down, so its top is 841.89 - 85.04 = 756.85.
        EXPECT_NEAR(f->top, 841.89 - c.yMm * kPt, 0.5) << c.name; // top edge, from the bottom
        EXPECT_NEAR(f->width, c.wMm * kPt, 0.5) << c.name;
        EXPECT_NEAR(f->height, c.hMm * kPt, 0.5) << c.name;
    }
    // Widget order on a page is the layout's order.
    const QList<pdf::FormField> first = doc->fieldsOnPage(0);
    ASSERT_GE(first.size(), 3);
    EXPECT_EQ(first[0].name, QStringLiteral("P1"));
    EXPECT_EQ(first[1].name, QStringLiteral("P2"));
    EXPECT_EQ(first[0].widgetIndex, 0);
    EXPECT_EQ(first[1].widgetIndex, 1);
}

TEST(FormDocument, RendersAnA4PageAt96DpiAsTheScreenPicture)
{
    const auto doc = pdf::FormDocument::load(testForm());
    ASSERT_TRUE(doc);
    // 595.28 x 841.89 points at 96 / 72 pixels each are 793.7 x 1122.5, so the tolerance of one
    // pixel admits rounding either way.
    const QImage page = doc->renderPage(0, 96);
    EXPECT_NEAR(page.width(), 793, 1);
    EXPECT_NEAR(page.height(), 1123, 1);
    // Pages count from 0, so 3 is the first index past this three-page form.
    EXPECT_TRUE(doc->renderPage(3, 96).isNull());
}

TEST(FormDocument, MissingAndDamagedFilesAreRefusedNamingTheFile)
{
    zotest::TempDir dir;
    const QString missing = dir.path() + QStringLiteral("/brak/okno.dat");
    const QString damaged = dir.path() + QStringLiteral("/okno.dat");
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The PDF signature is there but no objects follow, so a look at the header alone would accept
    // this file.
    f.write("%PDF-1.4\nto nie jest formularz\n");
    f.close();
    for (const QString& path : {missing, damaged}) {
        QString error;
        EXPECT_FALSE(pdf::FormDocument::load(path, &error));
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
    }
}

TEST(FormDocument, PaintedPagesCarryTheValuesAsText)
{
    const auto doc = pdf::FormDocument::load(testForm());
    ASSERT_TRUE(doc);
    QList<pdf::FieldText> values;
    // Every field gets an entry, on whichever page it lies; those not named below keep an empty
    // text.
    for (const pdf::FormField& f : doc->fields()) {
        pdf::FieldText t;
        t.field = f;
        if (f.name == QLatin1String("P10")) t.text = QStringLiteral("123 456");
        if (f.name == QLatin1String("P1")) t.text = QStringLiteral("Firma Żółta Sp. z o.o.");
        if (f.name == QLatin1String("P30")) t.text = QStringLiteral("77,50");
        t.checked = f.name == QLatin1String("P7_1");
        values.append(t);
    }
    zotest::TempDir dir;
    const QString out = dir.path() + QStringLiteral("/wydruk.pdf");
    {
        // The block ends before the file is read back: the painter goes first, then the writer,
        // which completes the PDF.
        QPdfWriter writer(out);
        writer.setResolution(150);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        QPainter painter(&writer);
        // Without margins the target is the whole sheet, about 1240 x 1754 dots at 150 dpi; the
        // resolution and layout must be set before these sizes are read.
        const QRectF target(0, 0, writer.width(), writer.height());
        for (int p = 0; p < doc->pageCount(); ++p) {
            // The writer starts on its first page by itself; a call for page 0 too would put a
            // blank sheet in front and make four pages.
            if (p > 0) writer.newPage();
            doc->paintPage(painter, p, target, values);
        }
    }
    EXPECT_EQ(zotest::pdfPages(out), 3);
    // The probe counts pages from 1, the form from 0: P1 and P10 on form page 0 are looked for on
    // page 1, P30 on form page 2 on page 3.
    const QString first = zotest::pdfText(out, 1);
    EXPECT_TRUE(first.contains(QStringLiteral("123 456"))) << first.toStdString();
    // Ż and ł lie outside Latin-1, so this also shows that such letters can be read back from the
    // PDF as text.
    EXPECT_TRUE(first.contains(QStringLiteral("Firma Żółta Sp. z o.o."))) << first.toStdString();
    EXPECT_TRUE(zotest::pdfText(out, 3).contains(QStringLiteral("77,50")));
}
