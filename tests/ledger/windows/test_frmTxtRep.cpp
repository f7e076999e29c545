// The text preview that ApplyTextPrinterSettings opens with the user's settings,
// its saves and raw print, and the escape-code editor of the parameters window.
#include "DocumentsFixture.h"
#include "app/ZoRegistry.h"
#include "ledger/windows/frmTxtRep.h"
#include "platform/sys/Ini.h"
#include "services/Services.h"
#include "ui/TxtPreview.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using zotest::child;
using zotest::click;
using zotest::DocumentsTest;

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Three pages of 10 lines: a page header and one row a line.
struct Lines : TfrmTxtRep
{
    // nextRow only asks whether a row is left; the counter moves when the detail expression is
    // evaluated. With rows = 2 the lines are Wiersz 1 and Wiersz 2, then row is 2 and the report
    // ends. beforePrint sets it back to 0, or a second run of the same report would find no rows.
    // The lambdas hold this, so the object must stay in place while its report is used.
    explicit Lines(int rows)
    {
        Report.title = u("Próba");
        auto* header = Report.band(report::TextBandType::PageHeader);
        header->addLabel(u("lblTytul"), 0, 0, 20, u("Zestawienie"))->setBold(true);
        auto* detail = Report.band(report::TextBandType::Detail);
        detail->addExpression(u("exWiersz"), 2, 0, 20, [this] { return u("Wiersz %1").arg(++row); });
        Report.nextRow = [this, rows] { return row < rows; };
        Report.beforePrint = [this] { row = 0; };
    }
    int row = 0;
};

// Loads the file before changing it, so that settings already there are kept. A failed ASSERT
// leaves only this helper, and the calling test goes on.
void writeUserIni(const std::function<void(sys::Ini&)>& fill)
{
    QString path;
    ASSERT_TRUE(GetUserIniFileName(path));
    sys::Ini ini;
    ini.load(path);
    fill(ini);
    ASSERT_TRUE(ini.save());
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST_F(DocumentsTest, TextPreviewShowsThePagesOfTheUsersLayoutAndSavesThem)
{
    writeUserIni([](sys::Ini& ini) {
        ini.writeString(u("DEFAULTS"), u("Wysokość"), u("10"));
        ini.writeString(u("DEFAULTS"), u("Szerokość"), u("40"));
    });
    Lines rep(20); // 9 rows a page: 3 pages
    const QString txt = dir.path() + u("/wydruk.txt");
    const QString prn = dir.path() + u("/wydruk.prn");
    const QString pdf = dir.path() + u("/wydruk.pdf");
    dialogs.answerDialog([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), u("Podgląd wydruku"));
        auto* view = child<QPlainTextEdit>(&d, u("memPodglad"));
        EXPECT_TRUE(view->toPlainText().startsWith(u("Zestawienie\n  Wiersz 1\n")));
        // Nine rows follow the header on the first page, so row 10 opens the second.
        EXPECT_FALSE(view->toPlainText().contains(u("Wiersz 10")));
        auto& preview = static_cast<TfrmTxtPreview&>(d);
        preview.OstatniaClick();
        EXPECT_EQ(preview.CurrentPage(), 3);
        EXPECT_TRUE(view->toPlainText().contains(u("Wiersz 20")));
        EXPECT_EQ(child<QLabel>(&d, u("lblStrona"))->text(), u("Strona 3 z 3"));
        // File answers are used in the order queued, so they must match the clicks: txt, prn, then
        // pdf. The first two go through the same button and differ only in the file name, yet the
        // .prn is checked for printer codes.
        dialogs.answerFile(txt);
        dialogs.answerFile(prn);
        dialogs.answerFile(pdf);
        click(child<QPushButton>(&d, u("btnZapisz")));
        click(child<QPushButton>(&d, u("btnZapisz")));
        click(child<QPushButton>(&d, u("btnPdf")));
        // Saving ran the report again: its rows count from 1 once more.
        EXPECT_TRUE(view->toPlainText().contains(u("Wiersz 20")));
        click(child<QPushButton>(&d, u("btnZamknij")));
    });
    // The queued lambda runs inside this call, while the preview is open, so the files can be read
    // once it returns.
    ApplyTextPrinterSettings(rep);
    EXPECT_EQ(rep.Report.width, 40);
    EXPECT_EQ(rep.Report.height, 10);
    const QString text = QString::fromUtf8(readAll(txt));
    // Three pages have two form feeds between them and none at the end.
    EXPECT_EQ(text.count(u'\f'), 2);
    EXPECT_TRUE(text.contains(u("Wiersz 20\n")));
    EXPECT_FALSE(text.contains(u("Wiersz 21")));
    // Model 10 (IBM Proprinter), Elite condensed by default: ESC ':' then SI.
    EXPECT_TRUE(readAll(prn).startsWith(QByteArray("\x1B:\x0F\x1B"
                                                   "EZestawienie\x1B"
                                                   "F\r\n")));
    EXPECT_TRUE(readAll(pdf).startsWith("%PDF"));
}

TEST_F(DocumentsTest, TextPreviewInOneRunAndThePrintQueue)
{
    writeUserIni([](sys::Ini& ini) {
        ini.writeString(u("DEFAULTS"), u("Wysokość"), u("10"));
        ini.writeString(u("DEFAULTS"), u("Podgląd"), u("Ciągły"));
        ini.writeString(u("DRUKARKA TEKSTOWA"), u("Model"), u("1"));
    });
    const QString spool = dir.path() + u("/lp");
    {
        QFile f(spool);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Takes the place of the print program: $0 is the script's own path, so what is piped to
        // it lands in lp.data beside it.
        f.write("#!/bin/sh\ncat > \"$0.data\"\n");
        // Closed before use, so that the text is written out and the script is no longer open for
        // writing when it is started.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    report::setPrintQueueProgram(spool);
    Lines rep(12);
    dialogs.answerDialog([&](QDialog& d) {
        auto* view = child<QPlainTextEdit>(&d, u("memPodglad"));
        EXPECT_TRUE(view->toPlainText().contains(u("Wiersz 1\n")));
        EXPECT_TRUE(view->toPlainText().contains(u("Wiersz 12\n")));
        EXPECT_FALSE(child<QWidget>(&d, u("Nastepna"))->isVisible());
        auto* queue = child<QComboBox>(&d, u("cbxDrukarka"));
        // A machine without printers gives an empty list; the added entry becomes the current one,
        // so there is a queue to print to.
        if (queue->count() == 0) queue->addItem(u("test"));
        auto& preview = static_cast<TfrmTxtPreview&>(d);
        EXPECT_TRUE(preview.DrukujClick());
        click(child<QPushButton>(&d, u("btnZamknij")));
    });
    ApplyTextPrinterSettings(rep);
    // The program is set through a free function, outside this test's own objects, so it is put
    // back before the next test.
    report::setPrintQueueProgram(QString());
    const QByteArray data = readAll(spool + u(".data"));
    EXPECT_TRUE(data.startsWith("Zestawienie\r\n  Wiersz 1\r\n")); // model 1: no codes
    // The first page has the header and 9 rows; the second has the header, 3 rows and 6 blank
    // lines that fill it up.
    EXPECT_EQ(data.count("\r\n"), 20);                             // two full pages of 10 lines
}

TEST_F(DocumentsTest, EscapeCodeEditorKeepsTheOldCodeOnCancel)
{
    auto& ledger = services::ledger();
    ASSERT_TRUE(ledger.editEscCode);
    ASSERT_TRUE(ledger.escCodeNames);
    EXPECT_EQ(ledger.escCodeNames().size(), 18);

    dialogs.answerDialog([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), u("Edycja - BoldOn"));
        auto* edit = child<QLineEdit>(&d, u("edtKod"));
        EXPECT_EQ(edit->text(), u("#27#69"));
        edit->setText(u("#27#71"));
        click(child<QPushButton>(&d, u("btnOK")));
    });
    EXPECT_EQ(ledger.editEscCode(u("BoldOn"), u("#27#69")), u("#27#71"));

    dialogs.answerDialog([](QDialog& d) {
        child<QLineEdit>(&d, u("edtKod"))->setText(u("#1"));
        click(child<QPushButton>(&d, u("btnAnuluj")));
    });
    // Cancel hands back the code passed in, not the #1 typed into the box.
    EXPECT_EQ(ledger.editEscCode(u("BoldOff"), u("#27#70")), u("#27#70"));
}
