// The grid list window with a fake browse data object: the focus after a delete
// (and a refused one) and after a refresh, the selected IDs without group rows,
// the start row and the rows marked on show, the used field names, what Enter and
// a double click do, the actions' enabling, the printout through the preview, and
// the export in each of the seven formats read back.
#include "ui/brCxGrid.h"

#include "BrowseFixture.h"
#include "platform/report/Page.h"
#include "platform/report/Report.h"
#include "platform/widgets/DataSourceComponent.h"
#include "platform/widgets/GridView.h"
#include "services/Services.h"
#include "support/gui/GuiInput.h"
#include "support/gui/ShortcutProbe.h"
#include "ui/GridExport.h"
#include "ui/prnPrev.h"
#include "ui/untZxPopupMenu.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QXmlStreamReader>
#include <tuple>

using widgets::GridView;

namespace {

// What a TIFF file holds: each page's width and height, read by following the
// chain of image directories.
QList<QSize> tiffPages(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray b = file.readAll();
    // Both readers assemble the number byte by byte, low byte first, so the result does not depend
    // on the byte order of the machine running the test.
    auto u16 = [&](qint64 at) { return quint32(uchar(b[at])) | quint32(uchar(b[at + 1])) << 8; };
    auto u32 = [&](qint64 at) { return u16(at) | u16(at + 2) << 16; };
    // Only the little-endian form is read: the mark "II" followed by 42. For other content the
    // list is empty, which fails the page checks of the caller.
    if (!b.startsWith("II") || u16(2) != 42) return {};
    QList<QSize> pages;
    // Bytes 4 to 7 hold the offset of the first directory. A directory is a two-byte entry count,
    // 12 bytes per entry and the offset of the next one, where 0 ends the chain. With a directory
    // at 8 holding 10 entries, the next offset is read at 8 + 2 + 120 = 130. The limit of 100
    // pages ends a chain that loops back on itself.
    for (quint32 ifd = u32(4); ifd != 0 && ifd + 2 <= quint32(b.size()) && pages.size() < 100;
         ifd = u32(ifd + 2 + u16(ifd) * 12)) {
        QSize size;
        for (quint32 e = 0; e < u16(ifd); ++e) {
            const qint64 at = ifd + 2 + e * 12;
            // Tags 256 and 257 are the image's width and height; the value lies 8 bytes into the
            // entry, after tag, type and count. Reading four bytes also serves a two-byte value as
            // long as the padding after it is zero.
            if (u16(at) == 256) size.setWidth(int(u32(at + 8)));
            if (u16(at) == 257) size.setHeight(int(u32(at + 8)));
        }
        pages << size;
    }
    return pages;
}

// Gives the program's standard output, or an empty string when it does not start, runs longer than
// 30 seconds or ends with a code other than 0. A failed tool therefore shows up as a failed
// content check in the test.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A file that cannot be opened reads as empty, so an export that wrote nothing fails the content
// checks that follow.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class BrCxGridTest : public uitest::BrowseTest
{
protected:
    void TearDown() override
    {
        // The window goes first, because its data source and editor callback still refer to
        // objects set up by the base fixture.
        w.reset();
        BrowseTest::TearDown();
    }

    // The window as a view makes it; shown unless asked not to.
    TfrmBrCxGrid& window(bool show = true)
    {
        // A new call replaces the previous window, so a reference returned earlier must not be
        // used after it.
        w = std::make_unique<TfrmBrCxGrid>();
        w->setWindowTitle(QStringLiteral("Kontrahenci"));
        GridView* v = w->cxGvMain;
        v->addColumn(QStringLiteral("NUMER"), QStringLiteral("Numer"));
        // The ID column is not added here: the window brings its own, cxGvMainID, which the
        // helpers below use to find records.
        v->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"));
        v->addColumn(QStringLiteral("MIASTO"), QStringLiteral("Miasto"));
        v->addColumn(QStringLiteral("TYP"), QStringLiteral("Typ"));
        w->ViewData = data;
        w->dseMain->setDataSet(kontrah.get());
        w->OnGetEditor = [this](ZxPtr<IZxBrowseEditor>& e) { e = editor; };
        // Tests pass false when grouping, multiple selection or a start ID has to be in place
        // before the window first appears.
        if (show) {
            // EXPECT rather than ASSERT, since an ASSERT returns without a value and this method
            // must return a reference.
            EXPECT_TRUE(zotest::showActive(w.get()));
        }
        return *w;
    }
    // Returns the ID in the focused row, or -1 when no row has the focus.
    int focusedId() const
    {
        const int row = w->cxGvMain->focusedRow();
        return row < 0 ? -1 : w->cxGvMain->value(row, w->cxGvMainID->index()).toInt();
    }
    void focusId(int id)
    {
        GridView* v = w->cxGvMain;
        // The ID is looked up as a record, and the record is then turned into a row, because row
        // numbers also count group rows and change when groups open or close.
        v->setFocusedRow(v->makeRecordVisible(v->findRecord(w->cxGvMainID->index(), id)));
        // A failed ASSERT leaves only this helper, not the test that called it; the test runs on
        // with the failure recorded.
        ASSERT_EQ(focusedId(), id);
    }
    bool gridHasFocus() const
    {
        QWidget* f = QApplication::focusWidget();
        return f && w->cxGvMain->isAncestorOf(f);
    }
    void groupByTyp() { w->cxGvMain->columnByFieldName(QStringLiteral("TYP"))->setGroupIndex(0); }

    std::unique_ptr<TfrmBrCxGrid> w;
    zotest::TempDir out;
};

TEST_F(BrCxGridTest, DeleteLeavesTheFocusAboveOrBelowAndARefusedOneWhereItWas)
{
    // Deleting 3 moves the focus to the row above, 2. Record 1 has no row above, so the focus goes
    // to the one below, 2. The refused delete of 4 leaves it on 4.
    const struct
    {
        int focus;
        bool deletes;
        int after;
    } cases[] = {{3, true, 2}, {1, true, 2}, {6, true, 5}, {4, false, 4}};
    for (const auto& c : cases) {
        TfrmBrCxGrid& win = window();
        // Counted anew for each window, so the expected number does not depend on whether the
        // deletions of earlier passes are still in effect.
        const int rowsBefore = win.cxGvMain->rowCount();
        focusId(c.focus);
        // The callback is not put back afterwards, so the refusing case has to stay last in the
        // table.
        if (!c.deletes) editor->onDelete = nullptr;
        win.acnDelete->trigger();
        // The editor is asked in the refused case too; only the outcome differs.
        EXPECT_EQ(editor->deleted.last(), c.focus);
        EXPECT_EQ(win.cxGvMain->rowCount(), rowsBefore - (c.deletes ? 1 : 0)) << c.focus;
        EXPECT_EQ(focusedId(), c.after) << c.focus;
        EXPECT_TRUE(gridHasFocus());
    }
}

TEST_F(BrCxGridTest, RefreshKeepsTheFocusedRecordOrFallsBackToTheFirstRow)
{
    TfrmBrCxGrid& win = window();
    focusId(4);
    win.acnRefreshData->trigger();
    EXPECT_EQ(data->refreshCount, 1);
    EXPECT_EQ(focusedId(), 4);

    // Another workstation deleted the focused record meanwhile.
    data->onRefresh = [this] {
        // Set only after the first refresh, so that one still finds record 4. The row is deleted
        // in the database itself, not through the window, which has to cope with the focused ID
        // being gone.
        db::Statement st(database->connection(), QStringLiteral("DELETE FROM KONTRAH WHERE ID = 4"));
        st.exec();
    };
    win.acnRefreshData->trigger();
    EXPECT_EQ(win.cxGvMain->rowCount(), rowCount - 1);
    EXPECT_EQ(focusedId(), 1);
}

class BrCxGridTenRows : public BrCxGridTest
{
public:
    // The constructor runs before SetUp, so fixture data built there sees the new count.
    BrCxGridTenRows() { rowCount = 10; }
};

TEST_F(BrCxGridTenRows, SelectedIdsSkipGroupRows)
{
    TfrmBrCxGrid& win = window(false);
    win.SetMultiSelect(true);
    groupByTyp();
    ASSERT_TRUE(zotest::showActive(&win));
    GridView* v = win.cxGvMain;
    v->expandAll();
    // Type A holds the odd IDs, B the even ones; the B group row is selected too.
    int groupB = -1;
    // The number of the B group row is searched for, as it depends on how many rows of group A
    // stand above it.
    for (int row = 0; row < v->rowCount(); ++row)
        if (v->isGroupRow(row) &&
            v->displayText(row, v->columnByFieldName(QStringLiteral("TYP"))->index()) == QLatin1String("B"))
            groupB = row;
    ASSERT_GE(groupB, 0);
    v->clearSelection();
    // Both groups are open at this point, so records 5 and 9 have rows that can be selected.
    v->selectRow(v->rowOfRecord(v->findRecord(win.cxGvMainID->index(), 5)), true);
    v->selectRow(v->rowOfRecord(v->findRecord(win.cxGvMainID->index(), 9)), true);
    v->selectRow(groupB, true);

    // The count includes the group row, but the ID list leaves it out. In row order the selection
    // is 5, 9 and group B, so index 2 is the group row and has -1 as its ID.
    EXPECT_EQ(win.GetSelectedCount(), 3);
    EXPECT_EQ(win.GetSelectedIds(), QStringLiteral("5,9"));
    EXPECT_EQ(win.GetSelectedId(2), -1);
    EXPECT_EQ(win.GetFieldText(QStringLiteral("NAZWA"), 1), QStringLiteral("Firma 9"));
    EXPECT_EQ(win.GetFieldValue(QStringLiteral("ID"), 0).toInt(), 5);
    EXPECT_EQ(win.GetFieldText(QStringLiteral("NAZWA"), 2), QString()); // the group row
    EXPECT_EQ(win.GetFieldText(QStringLiteral("NAZWA"), 3), QString()); // beyond the selection
    // A field name without a column gives an empty text instead of an error.
    EXPECT_EQ(win.GetFieldText(QStringLiteral("NIEMA"), 0), QString());
    // For a group row the value is an invalid QVariant, which tells it apart from a record whose
    // field is merely empty.
    EXPECT_FALSE(win.GetFieldValue(QStringLiteral("NAZWA"), 2).isValid());

    win.acnSelectAll->trigger();
    // Select all takes group rows as well: ten records and two groups make 12 rows.
    EXPECT_EQ(win.GetSelectedCount(), v->rowCount());
    win.acnUnselectAll->trigger();
    EXPECT_EQ(win.GetSelectedIds(), QString());
}

TEST_F(BrCxGridTest, StartIdAndMarkedRowsTakeEffectOnShow)
{
    {
        TfrmBrCxGrid& win = window(false);
        win.SetStartId(5);
        win.SetMultiSelect(true);
        // No record has the ID 77, so it drops out of the selection and 2 and 4 remain.
        win.SelectedIdsText = QStringLiteral("2,4,77");
        ASSERT_TRUE(zotest::showActive(&win));
        // The focus and the marks are separate: 5 is focused without joining the selected IDs.
        EXPECT_EQ(focusedId(), 5);
        EXPECT_EQ(win.GetSelectedIds(), QStringLiteral("2,4"));
        EXPECT_TRUE(gridHasFocus());
    }
    TfrmBrCxGrid& win = window(false);
    // A start ID that matches no record leaves the focus on the first row.
    win.SetStartId(77);
    ASSERT_TRUE(zotest::showActive(&win));
    EXPECT_EQ(focusedId(), 1);
}

TEST_F(BrCxGridTest, UsedFieldNamesListShownSortedSummedAndGroupedColumnsOnce)
{
    TfrmBrCxGrid& win = window(false);
    GridView* v = win.cxGvMain;
    // MIASTO is hidden but sorted by and TYP is hidden but grouped by, so both count as used.
    // NUMER is hidden and has no such role, so it is left out.
    v->columnByFieldName(QStringLiteral("MIASTO"))->setVisible(false);
    v->columnByFieldName(QStringLiteral("MIASTO"))->setSortOrder(widgets::GridSortOrder::Ascending);
    v->columnByFieldName(QStringLiteral("TYP"))->setVisible(false);
    v->columnByFieldName(QStringLiteral("TYP"))->setGroupIndex(0);
    v->columnByFieldName(QStringLiteral("NUMER"))->setVisible(false);
    v->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa 2"), widgets::GridEditorKind::Default,
                 QStringLiteral("cxGvMainNAZWA2"));
    // NAZWA appears once despite its two columns, and after MIASTO although its column was added
    // first.
    EXPECT_EQ(win.GetUsedFieldNames(), QStringLiteral("MIASTO,NAZWA,TYP"));
}

TEST_F(BrCxGridTest, EnterChoosesInAChooserAndEditsWhenChoosingIsOff)
{
    for (bool allowed : {true, false}) {
        TfrmBrCxGrid& win = window(false);
        editor->selectionAllowed = allowed;
        // Both passes share one editor, so an ID recorded in the first would otherwise count in
        // the second.
        editor->edited.clear();
        // Registered before showModal, which does not return until the window closes; the handler
        // does its work while the window is open.
        dialogs.answerDialog([&](QDialog&) {
            focusId(3);
            win.cxGvMain->setFocus();
            zotest::pressKey(Qt::Key_Return);
            // When choosing is off, Enter edits record 3 and the window stays open. Without this
            // close showModal would not return; closing this way gives mrCancel.
            if (win.isVisible()) win.acnClose->trigger();
        });
        EXPECT_EQ(win.showModal(), allowed ? mrOk : mrCancel);
        EXPECT_EQ(editor->edited, allowed ? QVariantList{} : QVariantList{3});
    }
}

TEST_F(BrCxGridTest, DoubleClickOnARowEditsInAList)
{
    TfrmBrCxGrid& win = window();
    GridView* v = win.cxGvMain;
    focusId(2);
    QWidget* viewport = v->treeView()->viewport();
    // The cell's rectangle is in the grid's coordinates, while the click is sent to the tree
    // view's viewport, which receives an item view's mouse events.
    const QPoint at = viewport->mapFrom(v, v->cellRect(v->focusedRow(), 1).center());
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(editor->edited, QVariantList{2});
    EXPECT_TRUE(win.isVisible());
}

TEST_F(BrCxGridTest, GridActionsNeedRowsAndSelectAllNeedsMultipleSelection)
{
    TfrmBrCxGrid& win = window(false);
    win.UpdateActions();
    for (QAction* a : {win.acnExportFromGrid, win.acnPrintGrid, win.acnPrint, win.acnExportMenu, win.acnEdit})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString() << " before the data is bound";
    ASSERT_TRUE(zotest::showActive(&win));
    for (QAction* a : {win.acnExportFromGrid, win.acnPrintGrid, win.acnPrint, win.acnExportMenu, win.acnEdit})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_TRUE(win.sbnPrintGrid->isEnabled());
    EXPECT_FALSE(win.acnSelectAll->isEnabled());
    EXPECT_FALSE(win.acnUnselectAll->isEnabled());
    // Set directly on the grid, so UpdateActions has to run before the actions show the change.
    win.cxGvMain->setMultiSelect(true);
    win.UpdateActions();
    EXPECT_TRUE(win.acnSelectAll->isEnabled());

    // The menu shortcuts open the header buttons' menus below them.
    for (auto [action, button, menu] :
         {std::tuple{win.acnPrint, win.sbnPrintGrid, win.ZxpmPrint},
          std::tuple{win.acnExportMenu, win.sbnExportFromGrid, win.zxbpmExport}}) {
        action->trigger();
        EXPECT_TRUE(menu->isVisible()) << action->objectName().toStdString();
        EXPECT_EQ(menu->pos(), menu->popupPosition(button));
        // Closed again so that the next menu is tested without this one on screen.
        menu->hide();
    }
}

// Every key the grid window's menus and hints name reaches its own action, also
// with several rows to select.
TEST_F(BrCxGridTest, EveryAdvertisedKeyReachesItsAction)
{
    TfrmBrCxGrid& win = window();
    // A disabled action does not react to its shortcut, and the select actions are enabled only
    // with multiple selection.
    win.cxGvMain->setMultiSelect(true);
    win.cxGvMain->treeView()->setFocus();
    win.UpdateActions();
    ASSERT_TRUE(gridHasFocus());
    EXPECT_EQ(zotest::shortcutFaults(&win), QStringList());
}

TEST_F(BrCxGridTest, PrintShowsTheGridReportInThePreview)
{
    TfrmBrCxGrid& win = window();
    const auto saved = services::app().readUserData;
    // The services object is shared by the whole program. Reading user data gives nothing during
    // this test, so stored settings cannot change the report, and the saved function is put back
    // below.
    services::app().readUserData = [](const QString&) { return QString(); };
    QStringList texts;
    dialogs.answerDialog([&](QDialog& d) {
        auto& preview = static_cast<TfrmPrintPreview&>(d);
        EXPECT_EQ(preview.reportCount(), 1);
        const report::Report* r = preview.reportAt(0);
        EXPECT_EQ(r->orientation, report::Orientation::Landscape);
        // The texts are copied out, because the checks run after the preview has closed.
        texts = r->pageStore().pages.at(0).texts();
        d.close();
    });
    win.acnPrintGrid->trigger();
    services::app().readUserData = saved;
    EXPECT_TRUE(texts.contains(QStringLiteral("Firma 1")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Nazwa")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Wydrukowano z Zomu Vanta")));
    EXPECT_TRUE(texts.contains(QStringLiteral("[Strona 1 ze stron 1]")));
    // The list is searched for whole texts, so this fails only if a text is exactly "ID", as the
    // caption of that column would be.
    EXPECT_FALSE(texts.contains(QStringLiteral("ID")));
}

// ---- export ----------------------------------------------------------------------------------

TEST_F(BrCxGridTest, TextExportWritesEveryRowWithCollapsedGroupsOpened)
{
    TfrmBrCxGrid& win = window(false);
    groupByTyp();
    ASSERT_TRUE(zotest::showActive(&win));
    win.cxGvMain->collapseAll();
    const QString written = win.ExportToFile(out.path() + QStringLiteral("/lista.dat"));
    // The extension dat stands for none of the formats, so the export falls back to text and
    // returns the name it really wrote.
    EXPECT_EQ(written, out.path() + QStringLiteral("/lista.txt"));
    const QStringList lines = QString::fromUtf8(readAll(written)).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.value(0), QStringLiteral("Numer\tNazwa\tMiasto\tTyp"));
    EXPECT_EQ(lines.value(1), QStringLiteral("Typ : A"));
    EXPECT_EQ(lines.value(2), QStringLiteral("N99\tFirma 1\tMiasto 1\tA"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Typ : B")));
    EXPECT_TRUE(lines.contains(QStringLiteral("N94\tFirma 6\tMiasto 0\tB")));
    // The text ends with a line break, so the split yields one empty string at the end. Six
    // records, for instance, give 1 + 2 + 6 + 1 = 10.
    EXPECT_EQ(lines.size(), 1 + 2 + rowCount + 1); // captions, two groups, the rows, the last line end
    // The groups opened for the export stay open; row 0 is the first group row.
    EXPECT_TRUE(win.cxGvMain->isExpanded(0));
}

class BrCxGridManyRows : public BrCxGridTest
{
public:
    BrCxGridManyRows() { rowCount = 100; } // more than one page of printout
};

TEST_F(BrCxGridManyRows, ExportWritesEachOfTheSevenFormats)
{
    TfrmBrCxGrid& win = window();
    const QString base = out.path() + QStringLiteral("/kontrah.");

    // Text, HTML, XML.
    const QStringList text = QString::fromUtf8(readAll(win.ExportToFile(base + QStringLiteral("TXT"))))
                                 .split(QStringLiteral("\r\n"));
    // The captions, 100 rows and the empty string after the last line end make 102.
    EXPECT_EQ(text.size(), rowCount + 2);
    const QString html = QString::fromUtf8(readAll(win.ExportToFile(base + QStringLiteral("HTML"))));
    EXPECT_EQ(html.count(QStringLiteral("<tr>")), rowCount + 1);
    EXPECT_TRUE(html.contains(QStringLiteral("<td>Firma 100</td>")));
    QXmlStreamReader xml(readAll(win.ExportToFile(base + QStringLiteral("XML"))));
    int xmlRows = 0;
    QStringList firstRow;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.name() == QLatin1String("Wiersz")) ++xmlRows;
        // The counter is 1 from the first row's start until the second row's start, so only the
        // first row's fields are collected.
        if (xml.name() == QLatin1String("Pole") && xmlRows == 1) firstRow << xml.readElementText();
    }
    // The reading loop also ends at malformed XML, so the error has to be checked separately.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(xmlRows, rowCount);
    EXPECT_EQ(firstRow, (QStringList{QStringLiteral("N99"), QStringLiteral("Firma 1"),
                                     QStringLiteral("Miasto 1"), QStringLiteral("A")}));

    // The workbook: an XLSX zip whatever the dialog's extension said.
    const QString xlsx = win.ExportToFile(base + QStringLiteral("XLS"));
    EXPECT_EQ(xlsx, base + QStringLiteral("xlsx"));
    EXPECT_TRUE(readAll(xlsx).startsWith("PK\x03\x04"));
    if (!QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty()) {
        EXPECT_TRUE(run(QStringLiteral("unzip"), {QStringLiteral("-l"), xlsx})
                        .contains(QStringLiteral("xl/worksheets/sheet1.xml")));
        const QString sheet = run(QStringLiteral("unzip"),
                                  {QStringLiteral("-p"), xlsx, QStringLiteral("xl/worksheets/sheet1.xml")});
        // The captions take row 1, so the 100 records end at row 101 and there is no row 102. The
        // quote after the number keeps a shorter number from matching a longer one.
        EXPECT_TRUE(sheet.contains(QStringLiteral("<row r=\"%1\"").arg(rowCount + 1)));
        EXPECT_FALSE(sheet.contains(QStringLiteral("<row r=\"%1\"").arg(rowCount + 2)));
        // Cell texts are kept in the workbook's shared string table, not in the sheet.
        const QString strings = run(QStringLiteral("unzip"),
                                    {QStringLiteral("-p"), xlsx, QStringLiteral("xl/sharedStrings.xml")});
        EXPECT_TRUE(strings.contains(QStringLiteral("Firma 100")));
        EXPECT_TRUE(strings.contains(QStringLiteral("Nazwa")));
    } else {
        EXPECT_TRUE(readAll(xlsx).contains("xl/worksheets/sheet1.xml")); // the central directory's names
    }

    // The printout as PDF, RTF and TIFF: the same two landscape pages.
    const QString tif = win.ExportToFile(base + QStringLiteral("TIF"));
    const QList<QSize> pages = tiffPages(tif);
    // ASSERT, because the page count read here is the measure for the checks of identify and
    // pdfinfo below.
    ASSERT_GE(pages.size(), 2);
    // 297 mm / 25.4 * 96 is 1122.5 and 210 mm / 25.4 * 96 is 793.7, rounded to 1123 and 794.
    for (const QSize& page : pages)
        EXPECT_EQ(page, QSize(1123, 794)); // A4 landscape at 96 dpi
    if (!QStandardPaths::findExecutable(QStringLiteral("identify")).isEmpty()) {
        // A second reading that does not rely on tiffPages; two pages give "1123x794;1123x794;".
        EXPECT_EQ(run(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%wx%h;"), tif}),
                  QStringLiteral("1123x794;").repeated(pages.size()));
    }
    const QString pdf = win.ExportToFile(base + QStringLiteral("PDF"));
    // The PDF keeps the extension as it was given, unlike the workbook above.
    EXPECT_EQ(pdf, base + QStringLiteral("PDF"));
    if (!QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) {
        EXPECT_TRUE(run(QStringLiteral("pdfinfo"), {pdf})
                        .contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages.size()))));
    } else {
        EXPECT_TRUE(readAll(pdf).startsWith("%PDF"));
    }
    const QByteArray rtf = readAll(win.ExportToFile(base + QStringLiteral("RTF")));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    // The last record must be there, which shows that the export did not stop after the first
    // page.
    EXPECT_TRUE(rtf.contains("Firma 100"));

    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).size(), 7) << "no temporary file left behind";
}

TEST_F(BrCxGridTest, ExportThroughTheDialogReportsTheFileOrWhyItWasNotWritten)
{
    TfrmBrCxGrid& win = window();
    // Both answers are queued before the trigger, since the file dialog and the message open while
    // it runs.
    dialogs.answerFile(out.path() + QStringLiteral("/lista.TXT"));
    dialogs.answer(mrOk);
    win.acnExportFromGrid->trigger();
    ASSERT_EQ(dialogs.fileRequests().size(), 1u);
    EXPECT_EQ(dialogs.fileRequests()[0].caption, QStringLiteral("Eksport do zbioru tekstowego"));
    EXPECT_EQ(dialogs.fileRequests()[0].defaultSuffix, QStringLiteral("TXT"));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    // The message names the file as written, lista.txt, not the lista.TXT that was entered.
    EXPECT_EQ(dialogs.messages()[0].request.text,
              QStringLiteral("Eksport do zbioru \"%1/lista.txt\" został zakończony.").arg(out.path()));
    EXPECT_EQ(dialogs.messages()[0].request.caption, QStringLiteral("Informacja"));
    EXPECT_TRUE(QFile::exists(out.path() + QStringLiteral("/lista.txt")));

    dialogs.clear();
    // An empty file name stands for a cancelled dialog. No message may follow, so no answer is
    // queued for one.
    dialogs.answerFile(QString()); // cancelled
    win.acnExportFromGrid->trigger();
    EXPECT_TRUE(dialogs.messages().empty());

    // A folder that is not there: the file and the reason, in every format.
    for (const char* name : {"lista.xlsx", "lista.txt", "lista.pdf", "lista.html"}) {
        dialogs.clear();
        const QString folder = out.path() + QStringLiteral("/brak");
        dialogs.answerFile(folder + QLatin1Char('/') + QLatin1String(name));
        dialogs.answer(mrOk);
        win.acnExportFromGrid->trigger();
        ASSERT_EQ(dialogs.messages().size(), 1u) << name;
        // Both values go into a single arg call, so a percent sign in the folder's name cannot be
        // taken for a placeholder.
        EXPECT_EQ(dialogs.messages()[0].request.text,
                  QStringLiteral("Nie można zapisać pliku \"%1/%2\": folder \"%1\" nie istnieje.")
                      .arg(folder, QLatin1String(name)));
        EXPECT_EQ(dialogs.messages()[0].request.icon, services::MessageIcon::Error);
    }
    // A failed export must not create the missing folder.
    EXPECT_FALSE(QFileInfo::exists(out.path() + QStringLiteral("/brak")));
    EXPECT_TRUE(win.isVisible());
}

} // namespace
