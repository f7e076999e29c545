// The e-statement export as the menu action runs it: the configuration check, the
// two dialogs with the parameters' check and the stored statement's question, the
// package written; and the launcher reading its installation settings.
#include "StatementsFixture.h"
#include "ledger/ESprawozdaniaOnline.h"
#include "ledger/windows/ESFWindows.h"
#include "ledger/windows/LedgerWindowKit.h"
#include "support/ProgressRecorder.h"
#include "support/TempDir.h"
#include "support/gui/GuiInput.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>

using zotest::child;
using zotest::click;
using zotest::StatementsTest;

namespace {

// Runs the statement export and the online launcher from their entry functions, with dialogs,
// progress box, web server and page opener replaced or scripted by the test. Answers are queued in
// the order the export meets them, then the export is started and the recorded messages and the
// files on disk are checked. The launcher test writes a settings file first, because the launcher
// takes its address from there. The helper below turns UTF-8 literals into QString, so Polish
// texts compare correctly.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

class ESFWindowTest : public StatementsTest
{
};

// Only a message answer is queued: the refusal must come before the kind dialog is shown.
TEST_F(ESFWindowTest, AConfigurationWithoutASupportedKindIsRefused)
{
    param(u("WERSJA_TB"), u("3"));
    param(u("RACHWYNPODATK"), u("11"));
    dialogs.answer(mrOk);
    ExportSprawozdanieFinansowe();
    EXPECT_EQ(dialogs.messages().back().request.text, ESFKonfiguracjaNiemozliwaText());
}

TEST_F(ESFWindowTest, ExportAsksKindAndParametersAndWritesThePackage)
{
    smallBook();
    zotest::TempDir dir;
    // The mixed-case extension is deliberate: ".Zip" must pass the check that rejects ".txt".
    const QString file = dir.path() + u("/sprawozdanie.Zip");
    dialogs.answerDialog([](QDialog& d) {
        auto* kind = child<QComboBox>(&d, u("cbxRodzaj"));
        EXPECT_EQ(kind->count(), 1);
        EXPECT_EQ(kind->itemText(0), u("Inna"));
        click(child<QPushButton>(&d, u("btnOK")));
    });
    // The first confirmation fails on the extension, so the dialog must stay open for a second try
    // with the right file. The message box appears while this answer is still running and takes
    // its own queued reply.
    dialogs.answerDialog([&](QDialog& d) {
        ledgerkit::setDate(child<QDateEdit>(&d, u("edtDataOd")), QDate(2024, 1, 1));
        ledgerkit::setDate(child<QDateEdit>(&d, u("edtDataDo")), QDate(2024, 12, 31));
        child<QLineEdit>(&d, u("edtPlik"))->setText(dir.path() + u("/sprawozdanie.txt"));
        click(child<QPushButton>(&d, u("btnOK")));
        EXPECT_TRUE(d.isVisible());
        child<QLineEdit>(&d, u("edtPlik"))->setText(file);
        click(child<QPushButton>(&d, u("btnOK")));
    });
    dialogs.answer(mrOk);  // the wrong extension
    dialogs.answer(mrYes); // no stored statement: compute it
    dialogs.answer(mrNo);  // do not open the page
    ExportSprawozdanieFinansowe();
    const auto& m = dialogs.messages();
    // Exactly three messages are expected; the fatal check also guards the indexing below.
    ASSERT_EQ(m.size(), 3u);
    EXPECT_TRUE(m[0].request.text.contains(
        u("   - podano niepoprawne rozszerzenie pliku docelowego (oczekiwane .zip)")));
    EXPECT_TRUE(m[1].request.text.contains(
        u("   - w zalogowanym roku nie znaleziono zapisanego Rachunku Zysków i Strat")));
    EXPECT_TRUE(m[2].request.text.startsWith(u("Plik został utworzony w lokalizacji: ") + file + u(".")));
    EXPECT_TRUE(QFile::exists(file));
}

// "Anuluj" in the progress box at any stage ends the export with the user-abort
// message and leaves no file, not even a temporary one; unstopped it writes the package.
TEST_F(ESFWindowTest, TheExportStopsAtAnyStageAndWritesNoFile)
{
    smallBook();
    zotest::TempDir dir;
    const QString file = dir.path() + u("/e.zip");
    // Performs one whole export and returns its progress record. A stopAt of 0 lets it run to the
    // end.
    const auto run = [&](int stopAt) {
        zotest::ProgressRecorder progress;
        progress.stopAtStep = stopAt;
        // Clears the previous run's messages, so that back() speaks of this run alone.
        dialogs.clear();
        dialogs.answerDialog([](QDialog& d) { click(child<QPushButton>(&d, u("btnOK"))); });
        dialogs.answerDialog([&](QDialog& d) {
            ledgerkit::setDate(child<QDateEdit>(&d, u("edtDataOd")), QDate(2024, 1, 1));
            ledgerkit::setDate(child<QDateEdit>(&d, u("edtDataDo")), QDate(2024, 12, 31));
            child<QLineEdit>(&d, u("edtPlik"))->setText(file);
            click(child<QPushButton>(&d, u("btnOK")));
        });
        dialogs.answer(mrYes); // no stored statement: compute it
        // The last message differs: a stopped export reports the abort, a finished one asks
        // whether to open the page.
        dialogs.answer(stopAt ? mrOk : mrNo);
        ExportSprawozdanieFinansowe();
        const auto box = progress.box(u("Eksport sprawozdania finansowego"));
        EXPECT_TRUE(box.canCancel);
        EXPECT_TRUE(box.finished);
        return box;
    };
    for (int stopAt = 1; stopAt <= 4; ++stopAt) {
        SCOPED_TRACE(stopAt);
        const auto box = run(stopAt);
        // As many steps as the stop number means that no further step began after the cancel.
        EXPECT_EQ(box.steps.size(), stopAt);
        EXPECT_EQ(dialogs.messages().back().request.text,
                  u("Eksport sprawozdania finansowego został przerwany.\r\nOperacja została przerwana przez "
                    "użytkownika."));
        EXPECT_FALSE(QFile::exists(file));
        // Hidden files are listed too, since a temporary file could otherwise go unnoticed.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
    // The full run comes after four aborted ones on the same data, so it also shows that they left
    // nothing in its way.
    const auto box = run(0);
    EXPECT_EQ(box.steps.size(), box.max);
    EXPECT_TRUE(QFile::exists(file));
}

TEST_F(ESFWindowTest, LauncherTakesItsSettingsAndOpensThePage)
{
    QTcpServer server;
    // No port is given, so the system picks a free one; it is read back for the settings and the
    // expected address.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QObject::connect(&server, &QTcpServer::newConnection, [&server] {
        QTcpSocket* s = server.nextPendingConnection();
        QObject::connect(s, &QTcpSocket::readyRead, [s] {
            s->readAll();
            // The body "abc" is three bytes, as Content-Length says, and returns as the token in
            // the opened address.
            s->write("HTTP/1.1 200 OK\r\nContent-Length: 3\r\nConnection: close\r\n\r\nabc");
            s->disconnectFromHost();
        });
    });
    QFile ini(TESprawozdaniaUstawienia::Plik());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(
        QStringLiteral("[ESPRAWOZDANIA]\nAdresBazowy=http://127.0.0.1:%1/\nKlucz=%2\nWektorIV={0A1B2C3D-"
                       "4E5F-6071-8293-A4B5C6D7E8F9}\nKodLinii=QZ\n")
            .arg(server.serverPort())
            .arg(QString(64, QLatin1Char('a')))
            .toLatin1());
    // Closing flushes the settings to disk before the launcher reads them.
    ini.close();
    QUrl opened;
    auto keep = ESprawozdaniaOtworz();
    // The opener is replaced to record the address instead of starting a browser, and restored
    // afterwards because it is global.
    ESprawozdaniaOtworz() = [&opened](const QUrl& url) { opened = url; };
    RunESprawozdaniaOnline();
    ESprawozdaniaOtworz() = keep;
    EXPECT_EQ(opened.toString(),
              QStringLiteral("http://127.0.0.1:%1/app/?token=abc").arg(server.serverPort()));
    QFile::remove(TESprawozdaniaUstawienia::Plik());
}

} // namespace
