// The report views: the collector's order and numbering, its cut texts and how it
// renders entries; the report view's lines and attributes; the window's RTF file,
// its printout and its search.
#include "ui/ZxReportView.h"

#include "platform/report/Export.h"
#include "platform/report/Report.h"
#include "plugins/ZxAPI.h"
#include "services/Services.h"
#include "support/TempDir.h"
#include "support/gui/DialogHandler.h"
#include "support/gui/GuiInput.h"
#include "ui/RtfWriter.h"
#include "ui/uZxReportWindowBr.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextList>

namespace {

// Fixture for the tests of the collector and the report view. SetUp registers the factories, the
// static helpers fetch objects from ZxAPI by interface identifier, and the casts down to the
// implementing classes let the tests look at entries and at the window itself.
class ReportViewTest : public zotest::GuiTest
{
protected:
    void SetUp() override
    {
        // collector() and reportView() ask ZxAPI for their objects, so the API is started and the
        // factories are registered before a test body runs. TearDown undoes both.
        InitializeZxAPI();
        AddZxRegistration(RegisterZxReportViewFactories);
    }
    void TearDown() override
    {
        UnregisterZxReportViewFactories();
        // No event loop runs between tests, so objects waiting after deleteLater() would stay.
        // They are deleted here, while the API is still up, because FinalizeZxAPI() comes next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FinalizeZxAPI();
        // The search test stores a handler that holds one of its local variables by reference.
        // Emptying the patterns keeps it from being called in a later test.
        services::patterns() = {};
        zotest::GuiTest::TearDown();
    }
    static ZxPtr<IZxRaportDane> collector()
    {
        return Supports<IZxRaportDane>(ZxAPI->GetInterface(INT_ZX_REPORT_VIEW_DATA));
    }
    static ZxPtr<IZxReportView> reportView()
    {
        return Supports<IZxReportView>(ZxAPI->GetInterface(INT_ZX_REPORT_VIEW));
    }
    static TZxRaportDane& impl(const ZxPtr<IZxRaportDane>& c)
    {
        // Needs c to hold a TZxRaportDane, as the result of the cast is used at once. The
        // reference owns nothing, so the caller keeps c for as long as it uses it.
        return *dynamic_cast<TZxRaportDane*>(c.get());
    }
    static TZxReportFrm& window(const ZxPtr<IZxReportView>& v)
    {
        return *dynamic_cast<TZxReportView*>(v.get())->Window();
    }
    static QStringList texts(const TZxRaportDane& c)
    {
        // The texts come in the order of Entry(i), which is the listed order and can differ from
        // the order of the Add calls.
        QStringList out;
        for (int i = 0; i < c.Count(); ++i)
            out << c.Entry(i).Text;
        return out;
    }
    static QTextBlock blockWith(QTextDocument* document, const QString& text)
    {
        // Compares the whole text of a block and returns the first match. A miss records a failure
        // without ending the test, so a call whose result is dropped still checks that the line
        // exists.
        for (QTextBlock b = document->begin(); b.isValid(); b = b.next())
            if (b.text() == text) return b;
        ADD_FAILURE() << "no line " << text.toStdString();
        return {};
    }
    // Reads only the first run of equally formatted text. In a line made of differently formatted
    // parts the later ones are not looked at.
    static QTextCharFormat formatOf(const QTextBlock& block) { return block.begin().fragment().charFormat(); }
};

TEST_F(ReportViewTest, TheCollectorListsEntriesByTheirNumbers)
{
    const ZxPtr<IZxRaportDane> c = collector();
    ASSERT_TRUE(c);
    // Before any heading an item is listed before every heading.
    EXPECT_EQ(c->AddValueLine(QStringLiteral("wstęp"), -1, Qt::black), 1);
    // Headings have their own count, so this one gets 1 although the item before it got 1 too.
    EXPECT_EQ(c->AddLine(QStringLiteral("Nagłówek 1"), Qt::black), 1);
    EXPECT_EQ(c->AddLine(QStringLiteral("Nagłówek 2"), Qt::black), 2);
    // Added later under the first heading, listed there.
    EXPECT_EQ(c->AddValueLine(QStringLiteral("x"), 1, Qt::black), 2);
    // With -1 the item goes under the heading added last, here 2, even though "x" has just gone
    // under heading 1. Item numbers run on across headings: "wstęp" 1, "x" 2, "y" 3.
    EXPECT_EQ(c->AddValueLine(QStringLiteral("y"), -1, Qt::black), 3);
    // Entries below an item count from 1 again, and -1 hangs them on the latest item, "y". The
    // detail on the next line hangs on "y.1" in the same way.
    EXPECT_EQ(c->AddEntry(QStringLiteral("y.1"), -1, Qt::black, false), 1);
    EXPECT_EQ(c->AddEntryEx(QStringLiteral("y.1.a"), -1, Qt::black, false), 1);
    const TZxRaportDane& d = impl(c);
    // "x" was added fourth but is listed third, since its heading number 1 comes before heading
    // number 2.
    EXPECT_EQ(texts(d), (QStringList{QStringLiteral("wstęp"), QStringLiteral("Nagłówek 1"),
                                     QStringLiteral("x"), QStringLiteral("Nagłówek 2"), QStringLiteral("y"),
                                     QStringLiteral("y.1"), QStringLiteral("y.1.a")}));
    // An item added before any heading has 0 in the heading's place, which sorts it ahead of
    // heading 1.
    EXPECT_EQ(d.Key(0), (QVariantList{0, 1}));
    // The key is the path of numbers from the top: heading 2, item 3, entry 1, detail 1.
    EXPECT_EQ(d.Key(6), (QVariantList{2, 3, 1, 1}));
    // The parents of added entries turn bold; the others do not.
    EXPECT_TRUE(d.Entry(4).Bold);
    // Entry 5 is "y.1", bold because "y.1.a" hangs on it. Entry 2 is "x", which has nothing below
    // it.
    EXPECT_TRUE(d.Entry(5).Bold);
    EXPECT_FALSE(d.Entry(2).Bold);

    c->Clear();
    // d refers to the object behind c, so it sees the emptied list. The counters start over as
    // well: the next heading is number 1 again.
    EXPECT_EQ(d.Count(), 0);
    EXPECT_EQ(c->AddLine(QStringLiteral("od nowa"), Qt::black), 1);
}

TEST_F(ReportViewTest, ATextLongerThan200CharactersIsCut)
{
    const ZxPtr<IZxRaportDane> c = collector();
    // 250 characters with the change of letter exactly at the limit. One character too many would
    // show as a "b", and a mark for the cut would show too.
    const QString text = QString(200, u'a') + QString(50, u'b');
    c->AddLine(text, Qt::black);
    EXPECT_EQ(impl(c).Entry(0).Text, QString(200, u'a'));
}

TEST_F(ReportViewTest, RenderingMakesItemsWithSubItemsBoldAndKeepsItalicsInTheFullForm)
{
    const ZxPtr<IZxRaportDane> c = collector();
    c->SetTitle(QStringLiteral("Import dokumentów"));
    c->AddLine(QStringLiteral("Dokumenty"), Qt::blue);
    c->AddValueLine(QStringLiteral("FV 1/2024"), -1, Qt::black);
    c->AddEntry(QStringLiteral("brak konta"), -1, Qt::red, true);
    c->AddEntryEx(QStringLiteral("szczegół"), -1, Qt::black, false);
    c->AddValueLine(QStringLiteral("FV 2/2024"), -1, Qt::black);
    c->AddEntry(QStringLiteral("kursywą"), -1, Qt::black, true);

    // The answer is set before ShowWithProgress() opens the dialog. The checks run while it is
    // open, and the click on btnClose at the end closes it.
    dialogs.answerDialog([&](QDialog& d) {
        auto& w = static_cast<TZxReportFrm&>(d);
        EXPECT_EQ(w.lblHeader->text(), QStringLiteral("Import dokumentów"));
        QTextDocument* doc = w.Document();
        const QTextBlock heading = blockWith(doc, QStringLiteral("Dokumenty"));
        EXPECT_TRUE(formatOf(heading).fontUnderline());
        EXPECT_EQ(formatOf(heading).fontPointSize(), 10);
        const QTextBlock bold = blockWith(doc, QStringLiteral("FV 1/2024"));
        // "FV 1/2024" has the entry "brak konta" below it, which makes it bold. It also belongs to
        // a text list.
        EXPECT_GE(formatOf(bold).fontWeight(), QFont::Bold);
        EXPECT_TRUE(bold.textList());
        EXPECT_TRUE(formatOf(blockWith(doc, QStringLiteral("brak konta"))).fontItalic());
        EXPECT_EQ(formatOf(blockWith(doc, QStringLiteral("brak konta"))).foreground().color(),
                  QColor(Qt::red));
        // Only the presence of the detail is checked. The full form shows it, while the saved file
        // in the next test leaves it out.
        blockWith(doc, QStringLiteral("szczegół"));
        // After a detail the next item has an empty line before it.
        EXPECT_EQ(blockWith(doc, QStringLiteral("FV 2/2024")).previous().text(), QStringLiteral(" "));
        w.btnClose->click();
    });
    c->ShowWithProgress(true);
}

TEST_F(ReportViewTest, TheSavedReportLeavesOutDetailsAndItalics)
{
    zotest::TempDir dir;
    const QString path = dir.path() + QStringLiteral("/raport.rtf");
    const ZxPtr<IZxRaportDane> c = collector();
    c->AddLine(QStringLiteral("Eksport"), Qt::black);
    c->AddValueLine(QStringLiteral("pozycja"), -1, Qt::black);
    c->AddEntry(QStringLiteral("uwaga"), -1, Qt::black, true);
    c->AddEntryEx(QStringLiteral("szczegół"), -1, Qt::black, false);
    // Whatever its name suggests, this call writes the report to path: the directory is new, and
    // the file is opened for reading right after.
    c->ShowReportFrom(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray rtf = file.readAll();
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.contains("uwaga"));
    // Only the start of "szczegół" is looked for. Its last two letters would be written as
    // escapes, so the whole word would be missing from the file in either case.
    EXPECT_FALSE(rtf.contains("szczeg"));
    // "uwaga" was added as italic, so the switch would appear if italics were kept. The space
    // after \i keeps longer control words from matching.
    EXPECT_FALSE(rtf.contains("\\i "));
}

TEST_F(ReportViewTest, LinesCountFromTheFirstAndFormattedOnesLeaveTheCurrentAttributes)
{
    const ZxPtr<IZxReportView> v = reportView();
    ASSERT_TRUE(v);
    // The view's name belongs to a second interface, which is asked of the same object.
    EXPECT_EQ(Supports<IZxView>(v)->GetViewName(), QStringLiteral("ZxReportView"));
    EXPECT_TRUE(v->IsEmpty());
    v->AddEmptyLines(2);
    EXPECT_FALSE(v->IsEmpty());
    EXPECT_EQ(v->GetLineCount(), 2);
    v->Clear();
    EXPECT_TRUE(v->IsEmpty());

    // The two 2s stand for centred alignment and italics, as the checks on the plain line show.
    // These attributes hold for the lines added by AddLine() afterwards.
    v->SetFontAttributes(Qt::darkGreen, 9, 2, false, 0, QStringLiteral("Arial"), 2);
    // Returns the line's index, counted from 0. Its red colour, bold type and bullet belong to
    // this line alone: the next one comes out dark green, italic, centred and outside a list.
    EXPECT_EQ(v->AddFormattedLine(QStringLiteral("czerwona"), Qt::red, 0, true, 20, QStringLiteral("Tahoma"),
                                  1, 12),
              0);
    EXPECT_EQ(v->AddLine(QStringLiteral("zwykła")), 1);
    // The cells are joined into one line with nothing between them, so "A" and "BB" are found as
    // "ABB". Each cell keeps its own colour and style, which makes "A" a fragment of its own.
    v->AddTableRow({QStringLiteral("A"), QStringLiteral("BB")}, {Qt::black, Qt::blue}, {8, 8}, {1, 0},
                   {QStringLiteral("Arial"), QStringLiteral("Arial")});
    QTextDocument* doc = window(v).Document();
    const QTextBlock plain = blockWith(doc, QStringLiteral("zwykła"));
    EXPECT_EQ(formatOf(plain).foreground().color(), QColor(Qt::darkGreen));
    EXPECT_TRUE(formatOf(plain).fontItalic());
    EXPECT_TRUE(plain.blockFormat().alignment().testFlag(Qt::AlignHCenter));
    EXPECT_FALSE(plain.textList());
    const QTextBlock row = blockWith(doc, QStringLiteral("ABB"));
    EXPECT_EQ(row.begin().fragment().text(), QStringLiteral("A"));
    // A table row counts as one line however many cells it has: 1 + 1 + 1 = 3.
    EXPECT_EQ(v->GetLineCount(), 3);
}

TEST_F(ReportViewTest, TheRtfFileKeepsFontsColoursBulletsAndIndents)
{
    const ZxPtr<IZxReportView> v = reportView();
    v->AddFormattedLine(QStringLiteral("Zażółć {x}"), Qt::red, 0, false, 10, QStringLiteral("Tahoma"),
                        1 | 2 | 4, 10);
    v->AddFormattedLine(QStringLiteral("punkt"), Qt::black, 1, true, 0, QStringLiteral("Arial"), 8, 8);
    // Latin-1 is enough for reading the text back, since the Polish letters are expected as
    // numeric escapes.
    const QString rtf = QString::fromLatin1(DocumentToRtf(*window(v).Document()));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\red255\\green0\\blue0;")));
    // RTF measures indents in twentieths of a point: 10 * 20 = 200.
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\li200{")));
    // RTF gives font sizes in half points, so size 10 is written as 20.
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\fs20\\cf")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\b\\i\\ul Za\\u380?\\u243?\\u322?\\u263? \\{x\\}}")));
    // Alignment 1 is written as \qr. The line has indent 0, so the bullet gets its room from a
    // hanging indent: the left edge is at 200 and the first line moves back by 200 to 0.
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\qr\\fi-200\\li200{\\pntext")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\strike punkt}")));
    // Neither line asks for the Symbol font, so the writer adds it to the font table by itself.
    EXPECT_TRUE(rtf.contains(QStringLiteral("Symbol;}")));
}

TEST_F(ReportViewTest, ThePrintoutHasALineOfPrintPerLineInItsLook)
{
    const ZxPtr<IZxReportView> v = reportView();
    v->AddFormattedLine(QStringLiteral("Nagłówek"), Qt::black, 0, false, 5, QStringLiteral("Tahoma"), 5, 10);
    v->AddFormattedLine(QStringLiteral("pozycja"), Qt::black, 0, true, 10, QStringLiteral("Tahoma"), 2, 8);
    const std::unique_ptr<report::Report> r = window(v).MakePrintReport();
    r->prepare();
    r->prepare(); // again, as the preview does before printing
    // The second prepare() replaces the pages of the first one. If they piled up, the count or the
    // lines below would double.
    ASSERT_EQ(r->pageCount(), 1);
    const report::Page& page = r->pageStore().pages[0];
    // The bullet is printed as part of the line's text, with a space after it.
    EXPECT_EQ(report::pageLines(page),
              (QList<QStringList>{{QStringLiteral("Nagłówek")}, {QStringLiteral("• pozycja")}}));
    const auto items = page.itemsOf(QStringLiteral("txtLine"));
    ASSERT_EQ(items.size(), 2u);
    // Style 5 is 1 + 4, bold and underlined. Style 2 on the second line is italic.
    EXPECT_TRUE(items[0]->font.bold);
    EXPECT_TRUE(items[0]->font.underline);
    EXPECT_TRUE(items[1]->font.italic);
    // The second line has the larger indent, 10 against 5, and must start further to the right.
    EXPECT_GT(items[1]->rect.left(), items[0]->rect.left());
    EXPECT_EQ(r->title, QStringLiteral("Raport z systemu ZOMU"));
}

TEST_F(ReportViewTest, SearchIsOffUntilTheInformationBoxIsThereAndReportsAMiss)
{
    const ZxPtr<IZxReportView> v = reportView();
    v->AddLine(QStringLiteral("Dokument zaksięgowany"));
    v->AddLine(QStringLiteral("Dokument pominięty"));
    TZxReportFrm& w = window(v);
    w.show();
    // No showInfo handler is set yet, so a miss could not be reported and the search action stays
    // off.
    EXPECT_FALSE(w.acnFind->isEnabled());
    // Hidden here so that the next show() happens with the handler in place. The action is checked
    // again after it.
    w.hide();

    QStringList shown;
    services::patterns().showInfo = [&shown](const QString& text, QWidget*) { shown << text; };
    w.show();
    ASSERT_TRUE(w.acnFind->isEnabled());
    // The typed text is in lower case and the match is "Dokument", so a search from the dialog
    // ignores case unless told otherwise.
    dialogs.answerDialog([](QDialog& d) {
        zotest::child<QLineEdit>(&d, QStringLiteral("edtFind"))->setText(QStringLiteral("dokument"));
        zotest::child<QPushButton>(&d, QStringLiteral("btnFindNext"))->click();
        zotest::child<QPushButton>(&d, QStringLiteral("btnCancel"))->click();
    });
    w.Find();
    EXPECT_EQ(w.redtReport->textCursor().selectedText(), QStringLiteral("Dokument"));
    // Goes on from the current selection with the text of the last search and finds the word in
    // the second line, block 1.
    EXPECT_TRUE(w.FindNext());
    EXPECT_EQ(w.redtReport->textCursor().blockNumber(), 1);
    // The search does not wrap round: after the match in the last line it fails, although the
    // first line would match again.
    EXPECT_FALSE(w.FindNext());
    EXPECT_TRUE(shown.isEmpty()); // F3 only beeps

    // Unlike FindNext() above, a miss here is reported through showInfo, once and with the text
    // that was looked for.
    EXPECT_FALSE(w.FindText(QStringLiteral("faktura"), {}));
    EXPECT_EQ(shown, QStringList{QStringLiteral("Nie znaleziono \"faktura\".")});
    w.hide();
}

TEST_F(ReportViewTest, SavingAsksForAnRtfFile)
{
    zotest::TempDir dir;
    const ZxPtr<IZxReportView> v = reportView();
    v->AddLine(QStringLiteral("wiersz"));
    // The file name is set as the answer before the action runs, as triggering it asks for the
    // file straight away.
    dialogs.answerFile(dir.path() + QStringLiteral("/log.rtf"));
    window(v).acnSave->trigger();
    ASSERT_EQ(dialogs.fileRequests().size(), 1u);
    EXPECT_EQ(dialogs.fileRequests()[0].caption, QStringLiteral("Zapis raportu do pliku"));
    EXPECT_EQ(dialogs.fileRequests()[0].filter, QStringLiteral("Pliki RTF (*.rtf)"));
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/log.rtf")));
}

} // namespace
