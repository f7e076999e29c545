// The character-printer report: cells and alignment, pagination with the page
// footer at the bottom and sums carried in its handlers, the printer's data with
// its escape codes, paper kinds and code page, plain text, PDF and raw queues.
#include "ReportFixture.h"

#include "platform/report/Export.h"
#include "platform/report/TextReport.h"
#include "support/TempDir.h"

#include <QFile>
#include <QProcess>

using namespace report;
using rptest::u;

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file, so comparing it
// with expected content fails instead of stopping the test run.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray esc(const char* s)
{
    // The escape byte is joined at run time because a hex escape in a literal takes all hex digits
    // after it: "\x1BE" would be one escape, not ESC followed by E.
    return QByteArray(1, char(27)) + s;
}

// A list of rows 3 lines per row on a small page: header 2 lines, footer 3 lines,
// page of 20 lines: 15 lines of body take 5 rows a page.
struct SmallList
{
    // The handlers below capture this and the raw dataset pointer, so a SmallList must stay where
    // it was built, and the dataset must outlive it. The tests create the data first, which makes
    // it go last.
    explicit SmallList(db::Dataset* data)
    {
        r.dataset = data;
        r.width = 40;
        r.height = 20;
        r.printedAt = QDateTime(QDate(2024, 3, 31), QTime(8, 5, 0));
        TextBand* header = r.band(TextBandType::PageHeader);
        header->height = 2;
        header->addLabel(u("lblTytul"), 0, 0, 40, u("Zestawienie"))->alignment = TextAlign::Center;
        TextBand* detail = r.band(TextBandType::Detail);
        detail->height = 3;
        detail->addField(u("fldNr"), 0, 0, 4, u("NR"))->alignment = TextAlign::Right;
        detail->addField(u("fldNazwa"), 5, 0, 12, u("NAZWA"));
        // The amount stands on the band's second line and ends at column 20 + 14 = 34, so "1,50"
        // takes columns 30 to 33. The third line of the band stays blank.
        auto* kwota = detail->addField(u("fldKwota"), 20, 1, 14, u("KWOTA"));
        kwota->mask = u("### ### ##0.00");
        kwota->alignment = TextAlign::Right;
        // The sum reads the dataset's current row, so this handler has to run before the report
        // moves on to the next one.
        detail->afterPrint = [this, data](bool printed) {
            if (printed) pageSum += data->fieldByName(u("KWOTA")).asDouble();
        };
        TextBand* footer = r.band(TextBandType::PageFooter);
        footer->height = 3;
        footer->addRule(u("rule"), 0, 0, 40);
        // The lambdas are evaluated when the footer prints, so they see the sums of the rows
        // printed so far. QString::arg writes a number with a decimal point whatever the locale,
        // hence "22.5" here but "1,50" in the masked field.
        footer->addExpression(u("exSuma"), 0, 1, 30, [this] { return u("Suma strony: %1").arg(pageSum); });
        footer->addExpression(u("exPrzen"), 0, 2, 30,
                              [this] { return u("Z przeniesienia: %1").arg(carried); });
        footer->addSysData(u("sysStrona"), 30, 2, 10, TextSysData::Kind::PageNumber, u("Str. "));
        // This runs after the footer's texts are made, so the page still shows its own sum and the
        // carry from earlier pages. The sum must be added to the carry before it is cleared, or
        // the carry would stay 0.
        footer->afterPrint = [this](bool) {
            carried += pageSum;
            pageSum = 0;
        };
        // Clears what the last footer of an earlier run left behind. With 12 rows that is a carry
        // of 117, and page 3 of a second run would show 199.5 instead of 82.5.
        r.beforePrint = [this] { pageSum = carried = 0; };
    }
    TextReport r;
    double pageSum = 0;
    double carried = 0;
};

} // namespace

TEST(TextReport, PlacesTextsInCellsWithAlignmentWidthsStylesAndMargins)
{
    // No dataset is set here, and the detail band then prints once.
    TextReport r;
    r.width = 30;
    r.height = 8;
    r.leftMargin = 2;
    r.rightMargin = 3;
    r.topMargin = 1;
    TextBand* b = r.band(TextBandType::Detail);
    b->height = 5;
    b->addLabel(u("left"), 0, 0, 6, u("ab"));
    // Cell positions count from the left margin: the cell covers columns 6 to 11, "cd" ends it at
    // 10 and 11, and the margin of 2 moves it to 12 and 13 of the page.
    b->addLabel(u("right"), 6, 0, 6, u("cd"))->alignment = TextAlign::Right;
    b->addLabel(u("cut"), 0, 1, 4, u("abcdefgh"));
    // Width 0 sets no limit of its own: the text takes the room it needs, up to the right margin.
    b->addLabel(u("bold"), 10, 1, 0, u("Żółć"))->setBold(true);
    b->addLabel(u("edge"), 20, 2, 0, u("1234567890")); // runs into the right margin
    // The line break in the text starts a second line, which needs height 2. Each line is cut to
    // the width of 10 by itself, so "00-950 Warszawa" ends after "War".
    b->addLabel(u("twoLines"), 0, 3, 10, u("ul. Polna\n00-950 Warszawa"))->height = 2;
    r.prepare();

    ASSERT_EQ(r.pageCount(), 1);
    const TextPage& p = r.pages()[0];
    // The page has its full height of 8 lines, although the top margin and the band use only 6.
    ASSERT_EQ(p.lines.size(), 8u);
    EXPECT_EQ(p.lines[0].trimmed(), QString());
    EXPECT_EQ(p.lines[1].trimmed(), u("  ab        cd"));
    EXPECT_EQ(p.lines[2].trimmed(), u("  abcd      Żółć"));
    EXPECT_EQ(p.lines[3].trimmed(), u("                      12345")); // to column 27
    EXPECT_EQ(p.lines[4].trimmed(), u("  ul. Polna"));
    EXPECT_EQ(p.lines[5].trimmed(), u("  00-950 War"));
    // Styles are kept per column of the page, margin included: the bold text at cell 10 starts at
    // 12, while column 2 holds the plain "abcd".
    EXPECT_EQ(quint8(p.lines[2].styles.at(12)), StyleBold);
    EXPECT_EQ(quint8(p.lines[2].styles.at(2)), StyleNone);
}

TEST(TextReport, FramesAndRules)
{
    TextReport r;
    r.width = 10;
    r.height = 4;
    TextBand* b = r.band(TextBandType::Detail);
    b->height = 4;
    b->addFrame(u("box"), 0, 0, 6, 3);
    b->addRule(u("eq"), 0, 3, 4, u'=');
    r.prepare();
    EXPECT_EQ(r.pages()[0].texts(), (QStringList{u("+----+"), u("|    |"), u("+----+"), u("====")}));
}

TEST(TextReport, PagesBreakAboveTheFooterAndTheFooterCarriesSums)
{
    // Row n has the amount 1.5 * n. The pages hold rows 1 to 5, 6 to 10 and 11 to 12, with sums
    // 22.5, 60 and 34.5.
    auto data = rptest::rows(12);
    SmallList list(data.get());
    list.r.prepare();

    // 20 - 2 (header) - 3 (footer) = 15 lines: 5 rows a page.
    ASSERT_EQ(list.r.pageCount(), 3);
    const TextPage& first = list.r.pages()[0];
    // Centring 11 characters in 40 leaves 29 blanks; the odd one goes to the right, so 14 stand in
    // front.
    EXPECT_EQ(first.lines[0].trimmed(), u("              Zestawienie"));
    EXPECT_EQ(first.lines[2].trimmed(), u("   1 Pozycja 1"));
    EXPECT_EQ(first.lines[3].trimmed(), u("                              1,50"));
    EXPECT_EQ(first.lines[14].trimmed(), u("   5 Pozycja 5"));
    // The footer stands on the last three lines of every page.
    EXPECT_EQ(first.lines[17].trimmed(), QString(40, u'-'));
    EXPECT_EQ(first.lines[18].trimmed(), u("Suma strony: 22.5"));
    // The carry text is 18 characters long and the page number starts at column 30, which leaves
    // 12 blanks. With "82.5" the text has 21 characters and 9 blanks remain.
    EXPECT_EQ(first.lines[19].trimmed(), u("Z przeniesienia: 0") + QString(12, u' ') + u("Str. 1"));
    const TextPage& last = list.r.pages()[2];
    EXPECT_EQ(last.lines[18].trimmed(), u("Suma strony: 34.5")); // rows 11 and 12
    // The carry is 22.5 + 60 from the first two pages; this page's own 34.5 is not in it yet.
    EXPECT_EQ(last.lines[19].trimmed(), u("Z przeniesienia: 82.5") + QString(9, u' ') + u("Str. 3"));

    // A second run starts its sums again.
    list.r.prepare();
    EXPECT_EQ(list.r.pages()[2].lines[19].trimmed(),
              u("Z przeniesienia: 82.5") + QString(9, u' ') + u("Str. 3"));
}

TEST(TextReport, ReportFooterGoesToANewPageWhenItDoesNotFitAndBreaksCanBeAsked)
{
    auto data = rptest::rows(5); // fills page 1 exactly
    SmallList list(data.get());
    TextBand* summary = list.r.band(TextBandType::ReportFooter);
    summary->height = 2;
    summary->addLabel(u("lblKoniec"), 0, 0, 20, u("Koniec"));
    list.r.prepare();
    ASSERT_EQ(list.r.pageCount(), 2);
    EXPECT_EQ(list.r.pages()[1].lineOf(u("Koniec")), 2);

    // A break asked in a band's beforePrint puts that band on a new page.
    list.r.band(TextBandType::Detail)->beforePrint = [&](bool&) {
        if (data->fieldByName(u("NR")).asInt() == 2) list.r.newPage();
    };
    list.r.prepare();
    EXPECT_EQ(list.r.pages()[1].lineOf(u("Pozycja 2")), 2);

    // Without rows and printIfEmpty cleared: no page at all.
    auto none = rptest::rows(0);
    SmallList empty(none.get());
    empty.r.prepare();
    EXPECT_EQ(empty.r.pageCount(), 1);
    empty.r.printIfEmpty = false;
    empty.r.prepare();
    EXPECT_EQ(empty.r.pageCount(), 0);
}

TEST(TextReport, PrinterDataDrivesTheModelsCodes)
{
    TextReport r;
    r.width = 20;
    r.height = 3;
    TextBand* b = r.band(TextBandType::Detail);
    b->height = 1;
    b->addLabel(u("a"), 0, 0, 0, u("Suma"));
    b->addLabel(u("b"), 5, 0, 0, u("12 345"))->setBold(true);
    r.prepare();

    // The calls below change only how the prepared page is turned into bytes, so no new prepare()
    // is needed between them.
    r.escModel = 4; // ESC/P, Elite condensed
    // The stream resets the printer, then sets the pitch and condensed print. Bold goes on right
    // before its first character and off before the line end, and the two blank lines are sent as
    // bare line ends.
    EXPECT_EQ(r.printerData(),
              esc("@") + esc("M") + "\x0F" + "Suma " + esc("E") + "12 345" + esc("F") + "\r\n\r\n\r\n");
    r.condensed = false;
    r.pitch = TextReport::Pitch::Pica;
    EXPECT_TRUE(r.printerData().startsWith(QByteArray(esc("@") + "\x12" + esc("P") + "Suma")));

    // No codes: just the text, Folio pages as all their lines.
    r.escModel = kEscModelNone;
    EXPECT_EQ(r.printerData(), QByteArray("Suma 12 345\r\n\r\n\r\n"));

    // Own codes: only what the table holds; Sheet paper ends pages with the form feed.
    r.escModel = kEscModelOwn;
    r.escapes[size_t(EscCode::BoldOn)] = "<B>";
    r.escapes[size_t(EscCode::BoldOff)] = "</B>";
    r.escapes[size_t(EscCode::FormFeed)] = "<FF>";
    r.escapes[size_t(EscCode::ReportStart)] = "<S>";
    r.escapes[size_t(EscCode::ReportFinish)] = "<E>";
    r.paper = TextReport::Paper::Sheet;
    // With a form feed the blank lines at the end of the page are left out, since the code itself
    // ejects the sheet. The start and finish codes enclose the whole report.
    EXPECT_EQ(r.printerData(), QByteArray("<S>Suma <B>12 345</B>\r\n<FF><E>"));
    // A sheet without a form feed code keeps the page length with blank lines.
    r.escapes[size_t(EscCode::FormFeed)].clear();
    EXPECT_EQ(r.printerData(), QByteArray("<S>Suma <B>12 345</B>\r\n\r\n\r\n<E>"));
}

TEST(TextReport, BuiltInModelsHaveEighteenSlotsWithTheBasicFunctions)
{
    EXPECT_EQ(escCodeNames().size(), kEscCodeCount);
    EXPECT_EQ(escCodeNames().first(), u("Reset"));
    EXPECT_EQ(escCodeNames().last(), u("ReportFinish"));
    // Models below 2 are left out here because "own" and "none" have no built-in codes; the loop
    // below checks that they are empty.
    for (int model = 2; model < kEscModelCount; ++model) {
        const EscTable t = builtInEscapes(model);
        EXPECT_EQ(t[size_t(EscCode::FormFeed)], QByteArray("\x0C")) << model;
        EXPECT_FALSE(t[size_t(EscCode::BoldOn)].isEmpty()) << model;
    }
    // Numbers outside the known models, such as 13 and -1, give an empty table too, not an error.
    for (int model : {kEscModelOwn, kEscModelNone, 13, -1})
        for (const QByteArray& code : builtInEscapes(model))
            EXPECT_TRUE(code.isEmpty()) << model;
}

TEST(TextReport, CodePageAndAsciiOnly)
{
    TextReport r;
    r.width = 10;
    r.height = 1;
    r.escModel = kEscModelNone;
    r.band(TextBandType::Detail)->addLabel(u("t"), 0, 0, 0, u("Łódź"));
    r.prepare();
    // The literal is split after \xF3 because the d that follows is a hex digit and would be read
    // as part of the escape.
    EXPECT_EQ(r.printerData(), QByteArray("?\xF3"
                                          "d?\r\n")); // Latin-1 lacks Ł and ź
    // The encoder is applied when the bytes are made, so it works on the page already prepared.
    // The folding below changes the page itself and needs a new prepare().
    r.encode = [](const QString& s) { return s.toUtf8(); };
    EXPECT_EQ(r.printerData(), u("Łódź\r\n").toUtf8());

    r.asciiOnly = true;
    r.prepare();
    // Ł has no decomposition into a letter and an accent in Unicode, so the default fold cannot
    // reduce it and puts a question mark.
    EXPECT_EQ(r.pages()[0].lines[0].trimmed(), u("?odz")); // the default fold knows accents only
    // A fold of one's own replaces the default one entirely: ó and ź now stay as they are.
    r.asciiFold = [](const QString& s) { return QString(s).replace(u'Ł', u'L'); };
    r.prepare();
    EXPECT_EQ(r.pages()[0].lines[0].trimmed(), u("Lódź"));
}

TEST(TextReport, PlainTextFilesAndPdf)
{
    auto data = rptest::rows(7);
    SmallList list(data.get());
    list.r.title = u("Zestawienie próbne");
    list.r.prepare();
    const QString text = list.r.plainText();
    // Seven rows make two pages, and the form feed stands between pages, not after the last one.
    EXPECT_EQ(text.count(u'\f'), 1);
    EXPECT_TRUE(text.startsWith(u("              Zestawienie\n\n   1 Pozycja 1\n")));

    zotest::TempDir dir;
    const QString txt = dir.path() + u("/wydruk.txt");
    list.r.writeText(txt);
    EXPECT_EQ(QString::fromUtf8(readAll(txt)), text);
    const QString prn = dir.path() + u("/wydruk.prn");
    list.r.writePrinterData(prn);
    EXPECT_EQ(readAll(prn), list.r.printerData());
    // The directory "brak" does not exist; it is not created, and the failure comes as an
    // exception.
    EXPECT_THROW(list.r.writeText(dir.path() + u("/brak/wydruk.txt")), std::runtime_error);

    const PageStore store = list.r.toPageStore();
    ASSERT_EQ(store.pageCount(), 2);
    EXPECT_EQ(store.orientation, Orientation::Portrait);
    EXPECT_TRUE(store.pages[0].containsText(u("1 Pozycja 1")));
    const QString pdf = dir.path() + u("/wydruk.pdf");
    writePdf(store, pdf);
    QProcess p;
    // Needs pdftotext on the PATH; the last "-" sends the text to standard output. If the program
    // cannot start, waitForFinished() returns false and the test stops there.
    p.start(u("pdftotext"), {u("-layout"), pdf, u("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString pdfText = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(pdfText.contains(u("Pozycja 7")));
    // A carry of 22.5 appears only in the footer of page 2, so this shows that the second page is
    // in the PDF as well.
    EXPECT_TRUE(pdfText.contains(u("Z przeniesienia: 22.5")));

    // 132 Pica characters do not fit A4 portrait: the pages turn.
    list.r.width = 132;
    list.r.condensed = false;
    list.r.pitch = TextReport::Pitch::Pica;
    EXPECT_EQ(list.r.toPageStore().orientation, Orientation::Landscape);
}

TEST(TextReport, RawQueueGetsTheDataAndArgumentsWithoutAShell)
{
    zotest::TempDir dir;
    const QString script = dir.path() + u("/lp");
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\ncat > \"$0.data\"\n"
            "[ \"$2\" = fail ] && { echo 'brak drukarki' >&2; exit 1; }\nexit 0\n");
        // Closing writes out the buffered script before it is run, and the owner's execute right
        // is needed to start it.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    report::setPrintQueueProgram(script);
    QString error;
    // A queue name that a shell would take apart reaches the spooler as one argument.
    const QString queue = u("Epson; rm -rf ~ 'x'");
    EXPECT_TRUE(sendToPrintQueue(QByteArray("A\x1B"
                                            "EB\r\n"),
                                 queue, u("Dziennik"), &error))
        << error.toStdString();
    EXPECT_EQ(QString::fromUtf8(readAll(script + u(".args"))),
              u("-d\n") + queue + u("\n-o\nraw\n-t\nDziennik\n"));
    EXPECT_EQ(readAll(script + u(".data")), QByteArray("A\x1B"
                                                       "EB\r\n"));

    // An empty queue name and an empty title leave out -d and -t with their values, so the
    // spooler's own default queue applies.
    EXPECT_TRUE(sendToPrintQueue("x", QString(), QString(), &error));
    EXPECT_EQ(QString::fromUtf8(readAll(script + u(".args"))), u("-o\nraw\n"));

    // A nonzero exit counts as failure, and what the program wrote to standard error reaches the
    // caller's message.
    EXPECT_FALSE(sendToPrintQueue("x", u("fail"), QString(), &error));
    EXPECT_TRUE(error.contains(u("brak drukarki")));

    report::setPrintQueueProgram(dir.path() + u("/nie-ma"));
    EXPECT_FALSE(sendToPrintQueue("x", u("q"), QString(), &error));
    EXPECT_FALSE(error.isEmpty());
    // The program name is shared by the whole process, so the path into the temporary directory
    // must not stay set for later tests.
    report::setPrintQueueProgram(QString());
}
