// The run report's printout in the print preview and its exports: the formats by
// the file's extension, the closing message, and silence when the export fails.
#include "ui/uZxProgressReportForm.h"

#include "platform/report/PreviewControl.h"
#include "support/TempDir.h"
#include "support/gui/DialogHandler.h"
#include "support/gui/GuiInput.h"
#include "ui/prnPrev.h"

#include <QFile>
#include <QStandardItemModel>
#include <QToolButton>

namespace {

// The first row holds Polish letters, angle brackets and an ampersand, so every text format has to
// get both its encoding and its escaping right.
class ZxProgressReportTest : public zotest::GuiTest
{
protected:
    void SetUp() override
    {
        model.setHorizontalHeaderLabels({QStringLiteral("Typ"), QStringLiteral("Opis")});
        model.appendRow({new QStandardItem(QStringLiteral("3")),
                         new QStandardItem(QStringLiteral("Błąd <zapisu> & koniec"))});
        model.appendRow(
            {new QStandardItem(QStringLiteral("4")), new QStandardItem(QStringLiteral("Sukces"))});
        window.setReportModel(&model);
    }

    // Both answers are queued before the click, the file name first and then the button of the
    // closing message, since the whole export runs within the click. A file that can't be opened
    // gives an empty array, which fails the caller's comparison.
    QByteArray exported(const QString& name)
    {
        const QString path = dir.path() + u'/' + name;
        dialogs.answerFile(path);
        dialogs.answer(mrOk);
        zotest::click(window.btnEksport);
        EXPECT_EQ(dialogs.messages().back().request.caption, QStringLiteral("Informacja"));
        EXPECT_EQ(dialogs.messages().back().request.text,
                  QStringLiteral("Eksport do zbioru \"%1\" został zakończony.").arg(path));
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    zotest::TempDir dir;
    // Declared before the window, which is given its address, so the model is destroyed after the
    // window.
    QStandardItemModel model;
    TFrmZxProgressReport window{nullptr};
};

TEST_F(ZxProgressReportTest, ExportsFollowTheFilesExtension)
{
    // Plain text keeps the brackets as they are: tabs between columns, CRLF after each line
    // including the last, and UTF-8 without a byte order mark, as the comparison covers the whole
    // file.
    EXPECT_EQ(exported(QStringLiteral("raport.txt")),
              QStringLiteral("Typ\tOpis\r\n3\tBłąd <zapisu> & koniec\r\n4\tSukces\r\n").toUtf8());
    ASSERT_EQ(dialogs.fileRequests().size(), 1u);
    EXPECT_EQ(dialogs.fileRequests()[0].caption, QStringLiteral("Eksport do zbioru tekstowego"));
    EXPECT_EQ(dialogs.fileRequests()[0].defaultSuffix, QStringLiteral("TXT"));

    // The extension in capitals shows that letter case does not matter when the format is chosen.
    const QString html = QString::fromUtf8(exported(QStringLiteral("raport.HTML")));
    EXPECT_TRUE(html.contains(QStringLiteral("<th>Opis</th>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td>Błąd &lt;zapisu&gt; &amp; koniec</td>")));

    const QString xml = QString::fromUtf8(exported(QStringLiteral("raport.xml")));
    // The column heading becomes the value of an attribute, so it needn't be a valid element name.
    EXPECT_TRUE(xml.contains(QStringLiteral("<pole nazwa=\"Opis\">Błąd &lt;zapisu&gt; &amp; koniec</pole>")))
        << xml.toStdString();

    // For these two formats only the opening signature is checked, which is enough to tell which
    // writer ran.
    EXPECT_TRUE(exported(QStringLiteral("raport.pdf")).startsWith("%PDF"));
    EXPECT_TRUE(exported(QStringLiteral("raport.rtf")).startsWith("{\\rtf"));

    // A folder that is not there: the file and the reason.
    for (const char* name : {"raport.txt", "raport.pdf"}) {
        // The folder is never created, so the file can't be written. Text and PDF must both report
        // it with the same message.
        const QString folder = dir.path() + QStringLiteral("/brak");
        dialogs.answerFile(folder + QLatin1Char('/') + QLatin1String(name));
        dialogs.answer(mrOk);
        zotest::click(window.btnEksport);
        ASSERT_FALSE(dialogs.messages().empty());
        EXPECT_EQ(dialogs.messages().back().request.text,
                  QStringLiteral("Nie można zapisać pliku \"%1/%2\": folder \"%1\" nie istnieje.")
                      .arg(folder, QLatin1String(name)));
    }
}

TEST_F(ZxProgressReportTest, PrintShowsTheGridInThePrintPreview)
{
    // Queued before the click on the print button, which returns only after the preview has
    // closed.
    dialogs.answerDialog([](QDialog& d) {
        auto& preview = static_cast<TfrmPrintPreview&>(d);
        const report::PageStore* store = preview.QRPreview->pageStore();
        // The store and its page count are checked first because pages[0] is read below.
        ASSERT_TRUE(store && store->pageCount() == 1);
        EXPECT_EQ(store->orientation, report::Orientation::Landscape);
        const report::Page& page = store->pages[0];
        for (const char* text : {"Sukces", "Wydrukowano z Zomu Vanta", "[Strona 1 ze stron 1]"})
            EXPECT_TRUE(page.containsText(QString::fromUtf8(text))) << text;
        zotest::click(preview.Koniec);
    });
    zotest::click(window.btnDrukuj);
    // The click on Koniec closed the preview, and closing also frees it and clears the global
    // pointer.
    EXPECT_EQ(frmPrintPreview, nullptr);
}

} // namespace
