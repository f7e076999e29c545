// The XML exchange as the document list starts it: the file dialogs, the marking
// window and the report, each answered as a user would.
#include "XmlWymianaFixture.h"
#include "exchange/windows/ExchangeWindowServices.h"
#include "exchange/windows/brDokPrzegladXML.h"
#include "exchange/windows/frmExpRaport.h"
#include "exchange/windows/frmXML.h"
#include "services/Services.h"
#include "support/gui/DialogHandler.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace zotest;

namespace {

// Runs the XML exchange through the same entries the program calls, with each window answered by a
// script. A test queues its answers in `dialogs` in the order the windows will open, then makes
// one call to services::exchange(), and the queued callbacks run inside that call while their
// window is open. What came of it is then read from the files written, the remembered firm
// parameter, the recorded messages and the year's tables. Answers queued in another order would
// reach the wrong window.
class XmlOkna : public XmlWymianaTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, and the window services are registered before any test
        // body, because the tests reach the windows only through services::exchange().
        XmlWymianaTest::SetUp();
        registerExchangeWindowServices();
    }
    DialogHandler dialogs;
};

} // namespace

TEST_F(XmlOkna, ExportAsksForTheFileAndRemembersItsFolder)
{
    // The open year's own documents go out.
    symbol(rok(), QStringLiteral("PK"));
    const int id = dokument(rok(), QStringLiteral("PK"), 1, QDate(2024, 4, 2));
    const QString folder = dir.path() + QStringLiteral("/wymiana");
    ASSERT_TRUE(QDir().mkpath(folder));

    // The entry is a callable that can be empty, so the test stops here rather than call it unset.
    ASSERT_TRUE(bool(services::exchange().exportDokumentyXML));
    dialogs.answerDialog([&](QDialog& d) {
        // The queue order is what makes this cast right: the export window is the first dialog the
        // call opens.
        auto& f = static_cast<TfrmXML&>(d);
        EXPECT_EQ(f.edXmlNazwa->text(), QStringLiteral("EksportQZ.xml"));
        // Setting the label stands in for choosing a folder. The target is then the label's folder
        // plus the typed name, here folder + "/Kwiecien.xml".
        f.lblKatalog->setText(folder);
        // A name typed after the folder was chosen is the one used.
        f.edXmlNazwa->setText(QStringLiteral("Kwiecien.xml"));
        // With this box ticked a second file appears beside the first, with the same base name and
        // the extension .xsl.
        f.cbxIncludeXSL->setChecked(true);
        QTest::mouseClick(f.btnOK, Qt::LeftButton);
    });
    services::exchange().exportDokumentyXML({id});
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/Kwiecien.xml")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/Kwiecien.xsl")));
    QString remembered;
    GetFirmParam(QStringLiteral("XML_FILE_DIR"), remembered);
    EXPECT_EQ(remembered, folder);

    // Nothing marked: the entry refuses before any dialog.
    dialogs.answer(mrOk);
    // The empty list ends in a single message box, which the mrOk queued above closes. No dialog
    // answer is queued for this call.
    services::exchange().exportDokumentyXML({});
    EXPECT_EQ(dialogs.messages().back().request.text,
              QStringLiteral("Niewłaściwe parametry wywołania eksportu do XML."));
}

TEST_F(XmlOkna, AFullPathTypedAsTheNameIsUsedAndAFailedExportRemembersNoFolder)
{
    symbol(rok(), QStringLiteral("PK"));
    const int id = dokument(rok(), QStringLiteral("PK"), 1, QDate(2024, 4, 2));
    const QString folder = dir.path() + QStringLiteral("/wymiana");
    const QString elsewhere = dir.path() + QStringLiteral("/gdzie-indziej");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // Sets the folder the export window will start from; exportAs checks that the label shows it.
    SetFirmParam(QStringLiteral("XML_FILE_DIR"), folder);
    // Runs one whole export: the file dialog is answered first, then the error box if a failure is
    // expected. Every call expects the label to show `folder`, so XML_FILE_DIR must hold that
    // folder beforehand, which is why it is set again before the second export.
    const auto exportAs = [&](const QString& name, bool fails) {
        dialogs.answerDialog([&, name](QDialog& d) {
            auto& f = static_cast<TfrmXML&>(d);
            EXPECT_EQ(f.lblKatalog->text(), folder);
            f.edXmlNazwa->setText(name);
            QTest::mouseClick(f.btnOK, Qt::LeftButton);
        });
        if (fails) dialogs.answer(mrOk); // the error box
        services::exchange().exportDokumentyXML({id});
        // An answer left over means a window did not open, for example an expected error box that
        // never came. It would otherwise be taken by the next window.
        EXPECT_EQ(dialogs.pendingAnswers(), 0);
    };
    // Reads the parameter anew at each call, so it shows what the latest export left behind.
    const auto remembered = [] {
        QString f;
        GetFirmParam(QStringLiteral("XML_FILE_DIR"), f);
        return f;
    };

    // A path from the root goes where it says, not under the shown folder.
    exportAs(elsewhere + QStringLiteral("/Maj.xml"), false);
    EXPECT_TRUE(QFile::exists(elsewhere + QStringLiteral("/Maj.xml")));
    // The remembered folder is the one in the typed path, not the one the label showed.
    EXPECT_EQ(remembered(), elsewhere);

    // A file that cannot be made leaves the folder as it was remembered.
    SetFirmParam(QStringLiteral("XML_FILE_DIR"), folder);
    // The folder "brak" is never created, so the file cannot be opened for writing.
    exportAs(dir.path() + QStringLiteral("/brak/Czerwiec.xml"), true);
    // back() on an empty list is undefined, so the list is checked first.
    ASSERT_FALSE(dialogs.messages().empty());
    EXPECT_TRUE(dialogs.messages().back().request.text.startsWith(QStringLiteral("Nie można utworzyć pliku")));
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/brak/Czerwiec.xml")));
    EXPECT_EQ(remembered(), folder);
}

TEST_F(XmlOkna, ImportMarksDocumentsRunsAPassAndShowsItsReport)
{
    const Ksiega k = ksiega();
    // The export comes first because the import below reads the file it leaves, EksportQZ.xml,
    // with two documents in it.
    ASSERT_TRUE(eksport({k.fv1, k.fv2}).Written);
    konto(rok(), QStringLiteral("201"));
    konto(rok(), QStringLiteral("550"), 0, 0, QStringLiteral("W"));
    ASSERT_TRUE(SyncIdCounters(rok()));

    // A name with no file behind it keeps the dialog open.
    dialogs.answerDialog([&](QDialog& d) {
        // Both attempts happen in one callback, since the dialog stays open after the first. The
        // message about the missing file opens during the first click and is closed by the mrOk
        // queued after this callback.
        auto& f = static_cast<TfrmImportXML&>(d);
        f.lblImportDir->setText(dir.path());
        f.edtPlikXML->setText(QStringLiteral("brak.xml"));
        QTest::mouseClick(f.btnOK, Qt::LeftButton);
        EXPECT_TRUE(f.isVisible());
        f.edtPlikXML->setText(QStringLiteral("EksportQZ.xml"));
        QTest::mouseClick(f.btnOK, Qt::LeftButton);
    });
    dialogs.answer(mrOk);
    // Importing with nothing marked is refused; then the second document is marked.
    dialogs.answerDialog([&](QDialog& d) {
        auto& w = static_cast<TfrmBrowseDokPrzegladXML&>(d);
        // One row for each exported document.
        EXPECT_EQ(w.dbgDokument->model()->rowCount(), 2);
        EXPECT_EQ(w.dbgDekrety->model()->rowCount(), 2); // the first document's postings
        QTest::mouseClick(w.btnImportuj, Qt::LeftButton);
        EXPECT_TRUE(w.isVisible());
        // Rows count from 0, so row 1 is the second document. It has to be made current before
        // sbnZaznaczClick, which marks the current row.
        w.dbgDokument->setCurrentIndex(w.dbgDokument->model()->index(1, 1));
        w.sbnZaznaczClick();
        QTest::mouseClick(w.btnImportuj, Qt::LeftButton);
    });
    dialogs.answer(mrOk);
    QString report;
    dialogs.answerDialog([&](QDialog& d) {
        // The text is copied out while the report window is open, since the checks come after the
        // import has returned.
        report = static_cast<TfrmExpRaport&>(d).reExpRaport->toPlainText();
        d.reject();
    });
    // The marking window comes up again after the report. It must be closed here for
    // importDokumentyXML to return.
    dialogs.answerDialog([](QDialog& d) { static_cast<TfrmBrowseDokPrzegladXML&>(d).btnZamknij->click(); });
    services::exchange().importDokumentyXML();

    // Either heading is accepted; the line about success is required in both cases.
    EXPECT_TRUE(report.contains(QStringLiteral("Import z pliku XML.")) ||
                report.contains(QStringLiteral("Import dokumentów i kartotek z pliku XML.")));
    EXPECT_TRUE(report.contains(QStringLiteral("Wykonano pomyślnie.")));
    // Only the marked document may be listed, so the unmarked first one must not appear beside it.
    EXPECT_EQ(rows(rok(), QStringLiteral("select NUMER from R00006QZ where ZAKS = 'N'")),
              QStringList({QStringLiteral("002/2024")}));
    EXPECT_EQ(dialogs.messages().at(0).request.text, QStringLiteral("Plik o podanej nazwie nie istnieje."));
    EXPECT_EQ(dialogs.messages().at(1).request.text,
              QStringLiteral("Przed rozpoczęciem importu trzeba zaznaczyć dokumenty."));
}

TEST_F(XmlOkna, ImportIsRefusedWithoutTheRightToEnterDocuments)
{
    // Every right but entering documents (right 22).
    execAdmin(QStringLiteral("update D00008UM set UPRAWNIENIA = substr(UPRAWNIENIA, 1, 21) || '0' || "
                             "substr(UPRAWNIENIA, 23) where UZYTKOWNIKID = :P1"),
              {userId});
    // The changed string counts only after the rights are loaded again. The update keeps
    // characters 1 to 21, puts '0' at 22 and goes on from 23, so the other rights stay as they
    // were.
    ASSERT_EQ(user->LoadRights(mQZ, suite->firmId(1)), 1);
    dialogs.answer(mrOk);
    services::exchange().importDokumentyXML();
    // One message and no dialog: the refusal comes before the file window opens.
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.dialogs().empty());
}
