// The transfer printouts: each layout puts each character in its box, copies and
// captions by the number of copies, the fallbacks of texts longer than their boxes,
// the printer's print path, the editor dialog and the setup from the user's settings.
#include "platform/report/Export.h"
#include "platform/report/Printing.h"
#include "platform/report/Report.h"
#include "settlements/windows/EditPrzel.h"
#include "settlements/windows/PrintPrzel.h"
#include "settlements/windows/PrzelewDruk.h"
#include "support/PdfProbe.h"
#include "support/TempDir.h"
#include "support/gui/DialogHandler.h"
#include "ui/FloatEdit.h"

#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// Prepares transfer printouts from one sample transfer and compares the items on their pages,
// found by element name, with expected texts and places in millimetres. Several reports also go
// through a PDF that is read back as text, so the printed output is checked as well as the page
// model. The printer tests redirect the shared system printer to a file and restore it afterwards.
// Dialog answers are queued before the call that opens the dialog, because that call returns after
// the dialog has closed. The last test feeds settings as plain strings and reads the resulting
// fields of the print object.
TPrzelew sample()
{
    TPrzelew p;
    // The account has a country prefix and blanks. Cleaned it is 28 characters, one more than a
    // row of 27 boxes on the pre-printed forms, so it exercises the wrap to a second row.
    p.NaDobro = {QStringLiteral("Hurtownia Żółw Sp. z o.o."), QStringLiteral("00-950"),
                 QStringLiteral("Łódź"), QStringLiteral("Długa 5"),
                 QStringLiteral("PL 61 1090 1014 0000 0712 1981 2874")};
    p.WCiezar = {QStringLiteral("Firma Demo"), QStringLiteral("31-000"), QStringLiteral("Kraków"),
                 QStringLiteral("Rynek 1"), QStringLiteral("11 2222 3333 4444 5555 6666 7777")};
    p.Pozostale = {123.5, QStringLiteral("Zapłata za FZ/1/2024"), QDate(2024, 3, 15)};
    // The identifier is given with dashes, which the boxes leave out: 123-456-32-18 is expected as
    // 1234563218.
    p.Podatkowe = {QStringLiteral("123-456-32-18"), tiNIP, QDate(2024, 3, 1), toMiesiac, tfCIT2};
    return p;
}

// The texts a field's boxes hold, checked box by box against their places.
void expectBoxes(const report::Page& page, const QString& element, const QString& text, QPointF first,
                 double pitch, const char* what)
{
    // The items of all copies on the page come in one list, copy after copy. Comparing the first
    // text.size() of them therefore checks the first copy, and a longer list is no error.
    const std::vector<const report::PageItem*> items = page.itemsOf(element);
    // Stops this helper before the loop could index past the end of the list. A fatal assertion
    // leaves the helper alone, so the calling test goes on.
    ASSERT_GE(items.size(), size_t(text.size())) << what;
    for (int i = 0; i < text.size(); ++i) {
        const report::PageItem& it = *items[size_t(i)];
        EXPECT_EQ(it.text, text.mid(i, 1)) << what << " box " << i + 1;
        // The place is counted from the first box, so a rounding error in the pitch would grow
        // along the row. With 42.8 and a pitch of 4.81 the third box starts at 42.8 + 2 * 4.81 =
        // 52.42.
        EXPECT_NEAR(it.rect.left(), first.x() + i * pitch, 0.01) << what << " box " << i + 1;
        // The same top is expected for every character, so a text that wraps has to be passed one
        // row at a time.
        EXPECT_NEAR(it.rect.top(), first.y(), 0.01) << what << " box " << i + 1;
    }
}

// The PDF kept for a look at it: only when ZO_SHOTS names a folder.
void keep(const QString& pdf)
{
    const QString folder = qEnvironmentVariable("ZO_SHOTS");
    if (folder.isEmpty()) return;
    const QString target = folder + u'/' + pdf.section(u'/', -1);
    // QFile::copy does not overwrite an existing file, so the copy from an earlier run has to go
    // first. PDFs with the same file name replace each other here.
    QFile::remove(target);
    QFile::copy(pdf, target);
}

// The page as pdftotext lays it out, without blanks, so the boxes of a row read as one word.
QString pdfBoxesText(const QString& pdf, int page)
{
    keep(pdf);
    // The same number as first and last page limits the output to that page, and the final dash
    // sends the text to standard output instead of a file.
    QString text = zotest::runTool(QStringLiteral("pdftotext"),
                                   {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                                    QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    // Line breaks stay, so a search cannot match across two rows of boxes. Texts that wrap are
    // therefore looked up by their first row.
    return text.remove(QRegularExpression(QStringLiteral("[ \\t]")));
}

// Builds the report and lays out its pages; before prepare() there are no pages to look at. The
// caller owns the report and must keep it alive while it uses references or item pointers from its
// page store.
std::unique_ptr<report::Report> prepared(const TPrzelew& p, const TUstawieniaPrzelewu& s)
{
    std::unique_ptr<report::Report> rep = CreatePrzelewReport(p, s);
    rep->prepare();
    return rep;
}

// Each block checks one layout twice: first the places in the page store, then the characters in a
// PDF written from that same store. The expected coordinates are written out here rather than
// taken from the layout tables, so a changed table shows up as a failure.
TEST(PrintPrzelTest, EveryLayoutPutsEachCharacterInItsBox)
{
    const TPrzelew p = sample();
    zotest::TempDir dir;
    const QString account = QStringLiteral("PL61109010140000071219812874");
    const QString payer = QStringLiteral("11222233334444555566667777");
    {
        const auto rep = prepared(p, {pkStandard});
        ASSERT_EQ(rep->pageCount(), 1);
        const report::Page& page = rep->pageStore().pages[0];
        expectBoxes(page, QStringLiteral("OdbKonto"), account, {42.8, 39.6}, 4.81, "pkStandard recipient");
        // The comma takes a box of its own, so 123,50 fills six boxes.
        expectBoxes(page, QStringLiteral("Kwota"), QStringLiteral("123,50"), {114.2, 47.8}, 4.87,
                    "pkStandard amount");
        expectBoxes(page, QStringLiteral("ZlecKonto"), payer, {42.8, 56.0}, 4.81, "pkStandard payer");
        EXPECT_EQ(page.itemsOf(QStringLiteral("OdbKonto")).size(), size_t(28 * 2)); // two copies
        EXPECT_EQ(page.textOf(QStringLiteral("Znak")), QStringLiteral("P"));
        const QString pdf = dir.path() + QStringLiteral("/standard.pdf");
        report::writePdf(rep->pageStore(), pdf);
        const QString text = pdfBoxesText(pdf, 1);
        EXPECT_TRUE(text.contains(account)) << text.toStdString();
        EXPECT_TRUE(text.contains(payer)) << text.toStdString();
        // With the blanks removed, the currency printed before the amount runs straight into it.
        EXPECT_TRUE(text.contains(QStringLiteral("PLN123,50"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Polecenieprzelewu/wpłatagotówkowa"))) << text.toStdString();
    }
    {
        const auto rep = prepared(p, {pkStandardOrg});
        ASSERT_EQ(rep->pageCount(), 1);
        const report::Page& page = rep->pageStore().pages[0];
        // 297 mm is the long side of A4, so this form is printed in landscape.
        EXPECT_EQ(page.paperSize().width(), 297);
        // 27 boxes in row 1, the 28th opens row 2.
        expectBoxes(page, QStringLiteral("OdbKonto"), account.left(27), {11.3, 24.5}, 4.94,
                    "pkStandardOrg row 1");
        // Index 27 is the 28th character. It returns to the left edge of the first row, 11.3, and
        // sits one row lower, at 32.7.
        EXPECT_EQ(page.itemsOf(QStringLiteral("OdbKonto"))[27]->rect.topLeft(), QPointF(11.3, 32.7));
        expectBoxes(page, QStringLiteral("Kwota"), QStringLiteral("123,50"), {85.3, 32.7}, 4.93,
                    "pkStandardOrg amount");
        // Four copies, 2 by 2.
        const auto amounts = page.itemsOf(QStringLiteral("Kwota"));
        // Four copies of six characters. The assertion protects the indexes below: 6 is the first
        // character of the second copy and 18 the first of the fourth.
        ASSERT_EQ(amounts.size(), size_t(4 * 6));
        // The second copy lies to the right of the first: 85.3 + 147.6 = 232.9.
        EXPECT_NEAR(amounts[6]->rect.left(), 85.3 + 147.6, 0.01);
        // The fourth copy lies in the lower row: 32.7 + 105.3 = 138.0.
        EXPECT_NEAR(amounts[18]->rect.top(), 32.7 + 105.3, 0.01);
        EXPECT_EQ(page.textOf(QStringLiteral("Znak")), QStringLiteral("X"));
        const QString pdf = dir.path() + QStringLiteral("/org.pdf");
        report::writePdf(rep->pageStore(), pdf);
        EXPECT_TRUE(pdfBoxesText(pdf, 1).contains(payer.left(26)));
    }
    {
        TUstawieniaPrzelewu s{pkStandardOrgUpr};
        // The user's shift is not zero here and differs between the two directions, so a swapped
        // or ignored shift would be noticed.
        s.MoveRight = 2;
        s.MoveDown = 1;
        const auto rep = prepared(p, s);
        const report::Page& page = rep->pageStore().pages[0];
        // Each coordinate is a sum of the form's origin, the user's shift and the field's own
        // offset. Across it is 8 + 2 + 61.1 = 71.1, down it is 89 + 1 + 17.2 = 107.2.
        expectBoxes(page, QStringLiteral("OdbKonto"), account.left(27), {8 + 2 + 61.1, 89 + 1 + 17.2}, 4.99,
                    "pkStandardOrgUpr row 1");
        expectBoxes(page, QStringLiteral("Kwota"), QStringLiteral("123,50"), {8 + 2 + 136.0, 89 + 1 + 25.7},
                    4.98, "pkStandardOrgUpr amount");
        EXPECT_EQ(page.itemsOf(QStringLiteral("Kwota")).size(), size_t(2 * 6));
        // The counterfoil: the account as entered, the amount grouped.
        EXPECT_TRUE(page.containsText(QStringLiteral("123,50")));
        const QString pdf = dir.path() + QStringLiteral("/upr.pdf");
        report::writePdf(rep->pageStore(), pdf);
        EXPECT_TRUE(pdfBoxesText(pdf, 1).contains(account.left(27)));
    }
    const QString usAccount = QStringLiteral("61109010140000071219812874");
    TPrzelew tax = p;
    // Without the country prefix the number has 26 digits, so on both tax forms it fits in one row
    // and can be checked whole.
    tax.NaDobro.NumerKonta = QStringLiteral("61 1090 1014 0000 0712 1981 2874");
    // 31 characters, longer than the 27 boxes of a row; the check below compares the first 27.
    tax.NaDobro.Nazwa = QStringLiteral("Urząd Skarbowy Kraków-Krowodrza");
    // The plain and the pre-printed tax form carry the same fields under the same names, so one
    // loop serves both and just the coordinates and pitches differ.
    for (const TPrintKind kind : {pkPodatkowy, pkPodatkowyOrg}) {
        const bool plain = kind == pkPodatkowy;
        const auto rep = prepared(tax, {kind});
        ASSERT_EQ(rep->pageCount(), 1);
        const report::Page& page = rep->pageStore().pages[0];
        // The origin of the form, added to each field's offset. For the account on the plain form
        // that gives 10 + 32.8 = 42.8 across and 10 + 33.6 = 43.6 down.
        const QPointF m = plain ? QPointF(10, 10) : QPointF(11, 3);
        const char* what = plain ? "pkPodatkowy" : "pkPodatkowyOrg";
        expectBoxes(page, QStringLiteral("UsKonto"), usAccount,
                    m + (plain ? QPointF(32.8, 33.6) : QPointF(0.3, 17.2)), plain ? 4.97 : 4.96, what);
        expectBoxes(page, QStringLiteral("UsNazwa"), tax.NaDobro.Nazwa.left(27),
                    m + (plain ? QPointF(32.5, 17.2) : QPointF(0.3, 0.3)), plain ? 4.99 : 4.97, what);
        expectBoxes(page, QStringLiteral("Ident"), QStringLiteral("1234563218"),
                    m + (plain ? QPointF(32.5, 74.6) : QPointF(0.3, 59.3)), plain ? 5.01 : 4.97, what);
        // A single character has no next box, so the pitch does not matter and is passed as 0.
        expectBoxes(page, QStringLiteral("TypIdent"), QStringLiteral("N"),
                    m + (plain ? QPointF(107.4, 74.6) : QPointF(74.9, 59.3)), 0, what);
        // The sample's date of 1 March 2024 with toMiesiac becomes two digits of the year, the
        // letter M and two digits of the month.
        expectBoxes(page, QStringLiteral("Okres"), QStringLiteral("24M03"),
                    m + (plain ? QPointF(127.5, 74.6) : QPointF(94.7, 59.3)), plain ? 4.98 : 4.94, what);
        expectBoxes(page, QStringLiteral("Symbol"), QStringLiteral("CIT-2"),
                    m + (plain ? QPointF(32.5, 82.8) : QPointF(0.3, 67.7)), 4.98, what);
        // The tax form takes this field from the transfer's title, Pozostale.Tytulem.
        expectBoxes(page, QStringLiteral("Zobowiazanie"), QStringLiteral("Zapłata za FZ/1/2024"),
                    m + (plain ? QPointF(67.7, 82.8) : QPointF(34.9, 67.7)), plain ? 4.99 : 4.96, what);
        expectBoxes(page, QStringLiteral("Kwota"), QStringLiteral("123,50"),
                    m + (plain ? QPointF(107.4, 41.8) : QPointF(75.1, 25.7)), plain ? 4.98 : 4.93, what);
        // The payer's name with the address, 54 characters in 27 + 27 boxes.
        const auto zob = page.itemsOf(QStringLiteral("ZobNazwa"));
        // The text has 32 characters with its blanks, and each blank counts as an item too. The
        // plain form has two copies, 64 items, and the pre-printed one four, 128 items.
        EXPECT_EQ(zob.size(), size_t((plain ? 2 : 4) * 32)); // "Firma Demo Rynek 1 31-000 Kraków"
        const QString pdf = dir.path() + QStringLiteral("/tax.pdf");
        report::writePdf(rep->pageStore(), pdf);
        const QString text = pdfBoxesText(pdf, 1);
        EXPECT_TRUE(text.contains(usAccount)) << what << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("24M03"))) << what << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("CIT-2"))) << what << text.toStdString();
    }
}

TEST(PrintPrzelTest, PlainPaperCopiesCaptionsAndDateLine)
{
    const TPrzelew p = sample();
    // Four copies at two to a page give the two pages expected below. The date is asked for on the
    // last copy alone.
    TUstawieniaPrzelewu s{pkStandard, loCztery, pdOstatniOdcinek};
    auto rep = prepared(p, s);
    ASSERT_EQ(rep->pageCount(), 2);
    QStringList captions, dates, signatures;
    for (const report::Page& page : rep->pageStore().pages)
        for (const report::PageItem* it : page.itemsOf(QStringLiteral("Odcinek"))) {
            captions << it->text;
            EXPECT_EQ(it->angle, 90);
        }
    for (const report::Page& page : rep->pageStore().pages) {
        for (const report::PageItem* it : page.itemsOf(QStringLiteral("Data")))
            dates << it->text;
        for (const report::PageItem* it : page.itemsOf(QStringLiteral("PodpisOpis")))
            signatures << it->text;
    }
    EXPECT_EQ(captions, QStringList({QStringLiteral("odcinek dla banku odbiorcy"),
                                     QStringLiteral("odcinek dla odbiorcy"),
                                     QStringLiteral("odcinek dla zleceniodawcy"),
                                     QStringLiteral("odcinek dla banku zleceniodawcy")}));
    // Each copy has its date element, and those without a date hold an empty text. That is why the
    // list has four entries and not one.
    EXPECT_EQ(dates, QStringList({QString(), QString(), QString(), QStringLiteral("DNIA: 15-03-2024")}));
    EXPECT_EQ(signatures.last(), QStringLiteral("pieczęć, data i podpis(y) zleceniodawcy"));
    // The copies before the last can carry a different signature caption, one that refers the
    // reader to the last form.
    EXPECT_EQ(signatures.first(),
              QStringLiteral("pieczęć, data i podpis(y) zleceniodawcy na ostatnim blankiecie"));
    // Prepared again (a print from the preview), the copies start over.
    rep->prepare();
    EXPECT_EQ(rep->pageCount(), 2);
    EXPECT_EQ(rep->pageStore().pages[0].textOf(QStringLiteral("Odcinek")),
              QStringLiteral("odcinek dla banku odbiorcy"));

    // With two copies the standard form starts its captions at the payer's, the third of the four
    // above, and not at the first.
    s.LiczbaOdcinkow = loDwa;
    // With gray turned off, the background items are not created at all, which the empty list
    // below shows.
    s.AllowGray = false;
    rep = prepared(p, s);
    ASSERT_EQ(rep->pageCount(), 1);
    EXPECT_EQ(rep->pageStore().pages[0].textOf(QStringLiteral("Odcinek")),
              QStringLiteral("odcinek dla zleceniodawcy"));
    EXPECT_TRUE(rep->pageStore().pages[0].itemsOf(QStringLiteral("Tlo")).empty());

    TPrzelew undated = p;
    // A default QDate is invalid. Although the setting asks for the date on every copy, the line
    // then has to stay empty.
    undated.Pozostale.Data = QDate();
    s.PrintDate = pdWszystkieOdcinki;
    rep = prepared(undated, s);
    for (const report::PageItem* it : rep->pageStore().pages[0].itemsOf(QStringLiteral("Data")))
        EXPECT_EQ(it->text, QString());

    // The tax form names its copies by the counter alone.
    s = {pkPodatkowy, loDwa};
    // The braces above replace the whole settings object, so the gray and date choices made
    // earlier in this test are back at their defaults.
    rep = prepared(p, s);
    QStringList tax;
    for (const report::PageItem* it : rep->pageStore().pages[0].itemsOf(QStringLiteral("Odcinek")))
        tax << it->text;
    // Unlike the standard form, the tax form with two copies uses the first two captions, so the
    // same setting names different copies.
    EXPECT_EQ(tax, QStringList({QStringLiteral("odcinek dla banku odbiorcy"),
                                QStringLiteral("odcinek dla odbiorcy")}));
}

TEST(PrintPrzelTest, TheFootOfThePlainFormsHasNoElementOverAnother)
{
    // The date line, the signature field and its caption, the fee with its caption and
    // field, the stamp field and the tax form's legend: each in a place of its own.
    for (TPrintKind kind : {pkStandard, pkPodatkowy}) {
        // The date is asked for on every copy, so the first copy has a filled date line to compare
        // with its neighbours.
        TUstawieniaPrzelewu s{kind, loDwa, pdWszystkieOdcinki};
        auto rep = prepared(sample(), s);
        const report::Page& page = rep->pageStore().pages.at(0);
        if (!qEnvironmentVariableIsEmpty("ZO_SHOTS")) {
            zotest::TempDir dir;
            const QString pdf =
                dir.path() + (kind == pkPodatkowy ? u"/tax-plain.pdf" : u"/standard-plain.pdf");
            report::writePdf(rep->pageStore(), pdf);
            keep(pdf);
        }
        // Shapes and texts alike, by the element that made them.
        const auto named = [&page](const QString& name) {
            // The pointers refer to items inside the page and stay valid as long as rep is neither
            // prepared again nor replaced.
            std::vector<const report::PageItem*> found;
            for (const report::PageItem& it : page.items())
                if (it.name == name) found.push_back(&it);
            return found;
        };
        // The first copy: its frame starts 1 mm below the top of its band.
        const report::PageItem* frame = nullptr;
        // Every copy has a frame, so the highest one on the page belongs to the first copy.
        for (const report::PageItem* it : named(QStringLiteral("Ramka")))
            if (!frame || it->rect.top() < frame->rect.top()) frame = it;
        ASSERT_NE(frame, nullptr);
        // Taking 1 mm off the frame's top gives the top of the band, from which the layout
        // measures its offsets. The foot starts at the date line.
        const double foot = frame->rect.top() - 1 + PrzelLayout(kind).data.y();
        std::vector<const report::PageItem*> items;
        // Background items also occur higher up in the form, and the second copy repeats all these
        // names. The limits on the top edge keep just the foot of the first copy.
        for (const char* name : {"Data", "Podpis", "PodpisOpis", "Oplata", "Stempel", "Legenda", "Tlo"})
            for (const report::PageItem* it : named(QLatin1String(name)))
                if (it->rect.top() >= foot - 0.01 && it->rect.top() < frame->rect.bottom())
                    items.push_back(it);
        // The exact number keeps the test from passing for lack of items: if an element were
        // renamed or moved out of the foot, the pairs below would no longer include it.
        ASSERT_EQ(items.size(), size_t(kind == pkPodatkowy ? 7 : 6)) << int(kind);
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_TRUE(frame->rect.contains(items[i]->rect))
                << int(kind) << ' ' << items[i]->name.toStdString();
            // Starting at i + 1 compares each pair once: 21 pairs for seven items, 15 for six.
            for (size_t j = i + 1; j < items.size(); ++j) {
                const QRectF both = items[i]->rect.intersected(items[j]->rect);
                // Both sides of the shared area must exceed the tolerance. Fields that merely
                // touch along an edge share a strip of zero width or height and are accepted.
                EXPECT_FALSE(both.width() > 0.01 && both.height() > 0.01)
                    << int(kind) << ": " << items[i]->name.toStdString() << " over "
                    << items[j]->name.toStdString();
            }
        }
    }
}

TEST(PrintPrzelTest, TextsLongerThanTheirBoxesFallBackToOneLabel)
{
    TPrzelew p = sample();
    // Collects the texts of the first page across all its copies, so callers look at the first
    // entries or cut the list to one copy.
    auto itemsOf = [](const std::unique_ptr<report::Report>& rep, const char* name) {
        QStringList out;
        for (const report::PageItem* it : rep->pageStore().pages[0].itemsOf(QString::fromLatin1(name)))
            out << it->text;
        return out;
    };
    // 13 characters fill the 13 boxes of the plain form but are one label on the 12 of a pre-printed one.
    p.Pozostale.Kwota = 1234567890.12;
    EXPECT_EQ(itemsOf(prepared(p, {pkStandard}), "Kwota").mid(0, 13).join(QString()),
              QStringLiteral("1234567890,12"));
    // One item holding the whole amount shows that it was not split into boxes.
    EXPECT_EQ(itemsOf(prepared(p, {pkStandardOrg}), "Kwota").first(), QStringLiteral("1234567890,12"));
    p.Pozostale.Kwota = 12345678901.5;
    // 12345678901,50 has 14 characters, one too many for the 13 boxes, so it is printed whole
    // between double equals signs.
    EXPECT_EQ(itemsOf(prepared(p, {pkStandard}), "Kwota").first(), QStringLiteral("== 12345678901,50 =="));
    p.Pozostale.Kwota = 0;
    // A zero amount leaves the field without items rather than printing 0,00.
    EXPECT_TRUE(itemsOf(prepared(p, {pkStandard}), "Kwota").isEmpty());

    // An account longer than the boxes is printed as entered.
    p.NaDobro.NumerKonta = QStringLiteral("DE89 3704 0044 0532 0130 0012 3456 7890 1234"); // 36 cleaned
    const QStringList wide = itemsOf(prepared(p, {pkStandard}), "OdbKonto");
    EXPECT_EQ(wide.first(), p.NaDobro.NumerKonta);
    const QStringList spaced = itemsOf(prepared(p, {pkStandardOrg}), "OdbKonto");
    // On this form the long account is stretched over two labels. Blanks are removed from both
    // sides, since the stretching adds some of its own.
    EXPECT_EQ(QString(spaced[0] + spaced[1]).remove(u' '), QString(p.NaDobro.NumerKonta).remove(u' '));
    // One blank is put between neighbouring characters. The blank already entered after DE89 gets
    // one on each side, which makes three.
    EXPECT_TRUE(spaced[0].startsWith(QStringLiteral("D E 8 9   3")));
    // Three characters or fewer: no account at all.
    p.NaDobro.NumerKonta = QStringLiteral("123");
    EXPECT_TRUE(itemsOf(prepared(p, {pkStandard}), "OdbKonto").isEmpty());

    // No identifier type: neither the identifier nor the type box.
    p.Podatkowe.TypIdent = tiBrak;
    const auto tax = prepared(p, {pkPodatkowy});
    // The number is still set in the transfer, so it is the missing type that suppresses both
    // fields.
    EXPECT_TRUE(itemsOf(tax, "Ident").isEmpty());
    EXPECT_TRUE(itemsOf(tax, "TypIdent").isEmpty());
}

// Sends what the system printer gets to a PDF in a temporary folder, so the tests can tell by the
// file whether anything was printed. That printer is shared by the whole process, so its format
// and file name are saved first and put back at the end.
class PrintPrzelPrinterTest : public zotest::GuiTest
{
protected:
    void SetUp() override
    {
        QPrinter& printer = report::systemPrinter();
        savedFormat_ = printer.outputFormat();
        savedFile_ = printer.outputFileName();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    }
    void TearDown() override
    {
        QPrinter& printer = report::systemPrinter();
        // In Qt, setting the file name can itself change the output format. The name is therefore
        // restored first and the saved format last.
        printer.setOutputFileName(savedFile_);
        printer.setOutputFormat(savedFormat_);
        GuiTest::TearDown();
    }
    zotest::TempDir dir;
    // Members are initialised in the order of their declaration, so dir has to stand before this
    // one.
    const QString pdf = dir.path() + QStringLiteral("/drukarka.pdf");

private:
    QPrinter::OutputFormat savedFormat_ = QPrinter::NativeFormat;
    QString savedFile_;
};

TEST_F(PrintPrzelPrinterTest, PreprintedFormsGoStraightToThePrinterAfterTheWarning)
{
    const TPrzelew p = sample();
    TPrintPrzel printer;
    dialogs.answer(mrOk);
    // With no transfer assigned the call ends in a message, and the queued answer closes it.
    printer.Print();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].request.text,
              QStringLiteral("Nie można drukować. Przelew nie został przypisany."));

    // The print object holds a pointer, so the transfer has to outlive every Print().
    printer.DanePrzelewu = &p;
    printer.PrintKind = pkStandardOrgUpr;
    printer.DirectPrintWarning = true;
    dialogs.answer(mrNo);
    printer.Print();
    // Answering No stops the print before the printer is opened: not even an empty file appears.
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(dialogs.messages().back().request.defaultButton, mrNo);

    dialogs.answer(mrYes);
    printer.Print();
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(zotest::pdfPages(pdf), 1);
    // The first 27 of the account's 28 characters; the last one stands in the second row.
    EXPECT_TRUE(pdfBoxesText(pdf, 1).contains(QStringLiteral("PL6110901014000007121981287")));
}

TEST_F(PrintPrzelPrinterTest, AHandlerThatSetsDoneKeepsTheReport)
{
    const TPrzelew p = sample();
    TPrintPrzel printer;
    printer.DanePrzelewu = &p;
    int calls = 0;
    // The handler gets the prepared report by reference and may take the printing over. Setting
    // done tells Print() to leave out its own preview or output.
    printer.OnPrint = [&](std::unique_ptr<report::Report>& rep, bool& done) {
        ++calls;
        EXPECT_TRUE(rep->prepared());
        // If this call were not ignored, the handler would be entered again and the count below
        // would exceed 1.
        printer.Print(); // a print while one runs is ignored
        done = true;
    };
    printer.Print(); // plain paper with Preview: no preview is shown
    EXPECT_EQ(calls, 1);
    // The report survives the call in the print object's own list, so whoever handles it can go on
    // using it after Print() has returned.
    EXPECT_EQ(printer.keptReports().size(), 1u);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(PrintPrzelPrinterTest, TheEditorLoadsStoresAndPrints)
{
    TPrzelew p = sample();
    TEditPrzel editor;
    dialogs.answer(mrOk);
    EXPECT_EQ(editor.Execute(), 0);
    EXPECT_EQ(dialogs.messages().back().request.text,
              QStringLiteral("Nie można wykonać operacji. Nie przypisano danych przelewu."));

    editor.Przelew = &p;
    double printed = 0;
    // Reads the transfer, not the control. Getting 250 here shows that the form was stored before
    // the handler ran.
    editor.OnPrint = [&](TEditPrzel& e) { printed = e.Przelew->Pozostale.Kwota; };
    // The handler fills the recipient's fields through its references. Here it sets the name and
    // the account and leaves the other arguments as they came.
    editor.OnGetDobro = [](TEditPrzel&, QString& Nazwa, QString&, QString&, QString&, QString& Konto, bool&,
                           bool&) {
        Nazwa = QStringLiteral("Nowy odbiorca");
        Konto = QStringLiteral("99 8888");
    };
    dialogs.answerDialog([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Drukowanie polecenia przelewu"));
        // It starts in the payer's name, not on a button, with all three pages' tabs in view.
        EXPECT_EQ(d.focusWidget(), d.findChild<QWidget*>(QStringLiteral("edtCNazwa")));
        const QTabBar* tabs = d.findChild<QTabWidget*>(QStringLiteral("pgcStrony"))->tabBar();
        // A bar narrower than its size hint would have to scroll or cut its tabs.
        EXPECT_GE(tabs->width(), tabs->sizeHint().width());
        EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("edtDNazwa"))->text(),
                  QStringLiteral("Hurtownia Żółw Sp. z o.o."));
        // No handler is set for choosing the payer, and its button is hidden, while the
        // recipient's button works.
        EXPECT_FALSE(d.findChild<QWidget*>(QStringLiteral("btnCNazwa"))->isVisible());
        d.findChild<QAbstractButton*>(QStringLiteral("btnDNazwa"))->click();
        d.findChild<TFloatEdit*>(QStringLiteral("edtKwota"))->setValue(250);
        d.findChild<QPushButton*>(QStringLiteral("btnDrukuj"))->click();
    });
    EXPECT_EQ(editor.Execute(), 1);
    EXPECT_EQ(printed, 250);
    EXPECT_EQ(p.Pozostale.Kwota, 250);
    EXPECT_EQ(p.NaDobro.Nazwa, QStringLiteral("Nowy odbiorca"));
    EXPECT_EQ(p.NaDobro.NumerKonta, QStringLiteral("99 8888"));
    // The title and the form symbol were not touched in the dialog, so they have to come through
    // loading and storing unchanged.
    EXPECT_EQ(p.Pozostale.Tytulem, QStringLiteral("Zapłata za FZ/1/2024"));
    EXPECT_EQ(p.Podatkowe.Formularz, tfCIT2);
}

TEST(PrzelewDrukTest, UserSettingsChooseTheLayout)
{
    // Each row gives the kind of transfer, three raw settings and the expected result. Empty
    // strings stand for settings the user has not made, and the unknown version "x" gives the
    // plain form.
    const struct
    {
        bool tax;
        const char* version;
        // "1" means four copies, while "2" and an empty value mean two. For version "1" of the
        // standard form this value also picks the layout: "1" gives pkStandardOrg, "2" gives
        // pkStandardOrgUpr.
        const char* copies;
        const char* warn;
        TPrintKind kind;
        TLiczbaOdcinkow lo;
        bool warning;
    } cases[] = {
        {false, "", "", "", pkStandard, loDwa, false},
        {false, "0", "1", "", pkStandard, loCztery, false},
        {false, "1", "1", "", pkStandardOrg, loCztery, true},
        {false, "1", "2", "N", pkStandardOrgUpr, loDwa, false},
        {false, "2", "", "", pkStandardOrgUpr, loDwa, false},
        {true, "x", "2", "", pkPodatkowy, loDwa, false},
        {true, "1", "1", "", pkPodatkowyOrg, loCztery, true},
    };
    for (const auto& c : cases) {
        const QMap<QString, QString> settings = {
            {QStringLiteral("WERSJA_PRZEL"), QString::fromLatin1(c.version)},
            {QStringLiteral("PRZEL_LICZBAODC"), QString::fromLatin1(c.copies)},
            {QStringLiteral("PRZEL_OSTRZEZ"), QString::fromLatin1(c.warn)},
            {QStringLiteral("PRZEL_PRAWO"), QStringLiteral("2,5")},
            {QStringLiteral("PRZEL_DOL"), QStringLiteral("abc")},
            {QStringLiteral("PRZEL_ADRESY"), QStringLiteral("T")}};
        // A new object for each row, so no value can be left over from the row before.
        TPrintPrzel printer;
        TransferPrintSetup(printer, c.tax, [&](const QString& key) { return settings.value(key); });
        EXPECT_EQ(printer.PrintKind, c.kind) << c.version << c.copies;
        EXPECT_EQ(printer.LiczbaOdcinkow, c.lo) << c.version << c.copies;
        EXPECT_EQ(printer.DirectPrintWarning, c.warning) << c.version << c.copies;
        // The setting is written with a decimal comma, "2,5", and has to be read as 2.5.
        EXPECT_EQ(printer.MoveRight, 2.5);
        // "abc" is not a number, and the shift falls back to 0 instead of failing.
        EXPECT_EQ(printer.MoveDown, 0);
        EXPECT_TRUE(printer.PrintAddresses);
    }
}

} // namespace
