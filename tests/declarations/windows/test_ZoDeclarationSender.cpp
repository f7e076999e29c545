// The sender over the fake e-filing library (call order, the test-environment
// notice, status checks, the receipt page, the export to a file), over the
// shipped library, and without any library.
#include "declarations/windows/ZoDeclarationSender.h"

#include "FakeEFilingGate.h"
#include "app/ZoFirm.h"
#include "declarations/DaneEDeklaracji.h"
#include "declarations/windows/PreViewDeclarationPDF.h"
#include "platform/sys/Library.h"
#include "services/Services.h"
#include "support/TempDir.h"
#include "support/gui/DialogHandler.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

// A declaration's field sets as the library reads them: one set, two fields.
class TTestDane : public TInterfacedObject, public IZxDaneEDeklaracji
{
public:
    // The cursor already stands on the only set, so a reader takes the current set first and then
    // asks for the next. The first call makes set_ 1 and returns false. Later calls return false
    // as well, so the same object can be loaded several times.
    bool NextZestaw() override { return ++set_ < 1; }
    // Goes back to the first field of the current set and leaves set_ alone. It has to be called
    // before a second reading, as pole_ is past the end after the first.
    void ResetZestaw() override { pole_ = 0; }
    // Meant for a loop that reads first and advances afterwards: P10 is current from the start,
    // the first call moves to P11 and returns true, the second returns false.
    bool NextPole() override { return ++pole_ < 2; }
    void GetPoleNazwa(QString& n) override { n = pole_ == 0 ? QStringLiteral("P10") : QStringLiteral("P11"); }
    void GetPoleWartosc(QVariant& v) override { v = pole_ == 0 ? 123 : 456; }
    std::uint8_t GetPoleTyp() override { return 3; }

protected:
    // Answers for the data interface itself and leaves all other identifiers to the base. The cast
    // matters: with two base classes the interface may sit at another address than the object, and
    // a void pointer cannot correct that later.
    bool GetOwnInterface(const QUuid& iid, void** obj) override
    {
        if (iid == IZxDaneEDeklaracji::IID) {
            *obj = static_cast<IZxDaneEDeklaracji*>(this);
            return true;
        }
        return TInterfacedObject::GetOwnInterface(iid, obj);
    }

private:
    int set_ = 0, pole_ = 0;
};

// Replaces the function that opens addresses, so no test starts a browser, and keeps what would
// have been opened. The opener and the library folder are static in the sender and are put back
// after each test.
class ZoDeclarationSenderTest : public zotest::GuiTest
{
protected:
    void SetUp() override
    {
        savedOpener_ = TZoDeclarationSender::UrlOpener();
        // The replacement refers to this fixture, so it has to be removed before the fixture is
        // destroyed; TearDown does that.
        TZoDeclarationSender::UrlOpener() = [this](const QUrl& url) {
            opened << url;
            return true;
        };
    }
    void TearDown() override
    {
        TZoDeclarationSender::UrlOpener() = savedOpener_;
        // Some tests point the sender at another folder. Left in place, it would decide where the
        // next test looks for the library.
        TZoDeclarationSender::SetLibraryFolder(QString());
        GuiTest::TearDown();
    }
    // The message texts shown so far, oldest first, so tests can index them or take the last one.
    QStringList texts() const
    {
        QStringList t;
        for (const auto& m : dialogs.messages())
            t << m.request.text;
        return t;
    }

    QList<QUrl> opened;
    ZxPtr<IZxDaneEDeklaracji> dane{new TTestDane};

private:
    std::function<bool(const QUrl&)> savedOpener_;
};

TEST_F(ZoDeclarationSenderTest, SendingLoadsSendsAndFinishesInThatOrder)
{
    // The fake takes the library's place from its construction on, with nothing passed to the
    // sender. In these tests it is therefore created before the sender.
    zotest::FakeEFilingGate fake;
    TZoDeclarationSender sender;
    // The data has to be accepted before sending; the fake records the calls, and their order is
    // compared below.
    ASSERT_TRUE(sender.LoadDane(dane.get()));
    // The first flag is the certificate and the second the test environment, as the recorded call
    // shows: certyfikat=1, testowe=0.
    const TDaneWysylki sent = sender.Send(true, false);
    sender.FinishSend();
    EXPECT_EQ(fake.CallNames(),
              QStringList({QStringLiteral("LoadDane"), QStringLiteral("Send(certyfikat=1,testowe=0)"),
                           QStringLiteral("FinishSend")}));
    // The entry point is called once; the interface is kept.
    EXPECT_EQ(fake.Calls().count(QStringLiteral("DllEksportDeklaracji")), 1);
    EXPECT_EQ(fake.LoadedFields(), QStringList({QStringLiteral("0 P10=123"), QStringLiteral("0 P11=456")}));
    EXPECT_EQ(sent.RefId, QStringLiteral("REF-1"));
    EXPECT_EQ(sent.Stan, QStringLiteral("w trakcie przetwarzania"));
    EXPECT_EQ(sent.Status, 300);
    // Outside the test environment there is no notice to confirm.
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(ZoDeclarationSenderTest, TestEnvironmentNoticeComesBeforeEverySendAndNeverBeforeAStatusCheck)
{
    zotest::FakeEFilingGate fake;
    TZoDeclarationSender sender;
    // Two handlers are queued, one for each send. The index is captured by value because the loop
    // is over when they run.
    for (int i = 0; i < 2; ++i)
        dialogs.answerMessage([&, i](const widgets::MessageRequest& r) {
            EXPECT_TRUE(
                r.text.startsWith(QStringLiteral("Funkcjonalność elektronicznej wysyłki deklaracji")));
            EXPECT_TRUE(r.text.contains(QStringLiteral("ŚRODOWISKIEM TESTOWYM")));
            // Counts the sends made when the notice appears: 0 for the first and 1 for the second.
            // A notice shown after its send would find one more.
            EXPECT_EQ(fake.CallNames().count(QStringLiteral("Send(certyfikat=0,testowe=1)")), i);
            return mrOk;
        });
    sender.Send(false, true);
    sender.Send(false, true);
    TDaneWysylki status;
    EXPECT_TRUE(sender.VerifyStatus(QStringLiteral("REF-1"), true, status));
    // Still two after the status check, although that check also asks for the test environment.
    EXPECT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(status.Stan, QStringLiteral("przyjęta"));
    EXPECT_EQ(status.Status, 200);
    EXPECT_EQ(fake.CallNames().last(), QStringLiteral("VerifyStatus(REF-1,testowe=1)"));
}

TEST_F(ZoDeclarationSenderTest, StatusCheckWithoutReferenceNumberAsksNothingOfTheLibrary)
{
    zotest::FakeEFilingGate fake;
    TZoDeclarationSender sender;
    TDaneWysylki status;
    // A marker value: if the refused check touched the result, this text would be gone.
    status.Stan = QStringLiteral("bez zmian");
    dialogs.answer(mrOk);
    EXPECT_FALSE(sender.VerifyStatus(QString(), false, status));
    EXPECT_EQ(texts(), QStringList(QStringLiteral("Wybrana deklaracja nie została wysłana.")));
    EXPECT_EQ(status.Stan, QStringLiteral("bez zmian"));
    // An empty reference number is refused before the library is reached.
    EXPECT_TRUE(fake.CallNames().isEmpty());
}

TEST_F(ZoDeclarationSenderTest, ReceiptPageOnlyForAcceptedDeclarationsAndOnlyOverTheWeb)
{
    zotest::FakeEFilingGate fake;
    const QString onlyVerified =
        QStringLiteral("UPO można pobrać tylko dla poprawnie zweryfikowanych deklaracji.");
    const QString notSent = QStringLiteral("Wybrana deklaracja nie została wysłana.");
    // Each row gives the declaration's state, its reference number, the address from the user's
    // settings, a part of the expected message and the page that should open. The state is judged
    // before the number, and the test-environment wording of "przyjęta" counts as accepted too. A
    // configured address gets the page name appended, but a file address or a program path is
    // refused, so the setting cannot start anything local.
    const struct
    {
        QString stan, refId, setting, message;
        QString url; // opened; "" none
    } cases[] = {
        {QStringLiteral("odrzucona"), QStringLiteral("REF-2"), QString(), onlyVerified, QString()},
        {QStringLiteral("w trakcie przetwarzania"), QStringLiteral("REF-2"), QString(), onlyVerified,
         QString()},
        {QStringLiteral("przyjęta"), QString(), QString(), notSent, QString()},
        {QStringLiteral("przyjęta"), QStringLiteral("REF-2"), QString(),
         QStringLiteral(
             "W celu pobrania UPO zostanie otwarta zewnętrzna strona internetowa.\r\nNumer referencyjny "
             "e-Deklaracji został skopiowany do schowka."),
         QStringLiteral("https://e-deklaracje.mf.gov.pl/pobieranie_upo.php")},
        {QStringLiteral("przyjęta (środowisko testowe)"), QStringLiteral("REF-3"),
         QStringLiteral("http://upo.example.test/"), QString(),
         QStringLiteral("http://upo.example.test/pobieranie_upo.php")},
        {QStringLiteral("przyjęta"), QStringLiteral("REF-4"), QStringLiteral("file:///etc"),
         QStringLiteral("nie jest adresem"), QString()},
        {QStringLiteral("przyjęta"), QStringLiteral("REF-4"), QStringLiteral("/usr/bin/xterm"),
         QStringLiteral("nie jest adresem"), QString()},
    };
    for (const auto& c : cases) {
        // The recorded messages and addresses are cleared for each row, because the counts below
        // are per case.
        dialogs.clear();
        opened.clear();
        // Only the UPO_ADRES key gives the row's setting; a request under another key would get
        // nothing.
        services::app().readUserData = [&](const QString& key) {
            return key == QLatin1String("UPO_ADRES") ? c.setting : QString();
        };
        dialogs.answer(mrOk);
        TZoDeclarationSender sender;
        sender.GetUPO(c.stan, c.refId);
        // Each case shows exactly one message, the successful ones included. The assert also
        // protects the indexing just below.
        ASSERT_EQ(dialogs.messages().size(), 1u) << c.stan.toStdString();
        if (!c.message.isEmpty()) {
            EXPECT_TRUE(texts()[0].contains(c.message)) << texts()[0].toStdString();
        }
        if (c.url.isEmpty()) {
            EXPECT_TRUE(opened.isEmpty()) << c.setting.toStdString();
        } else {
            ASSERT_EQ(opened.size(), 1);
            EXPECT_EQ(opened[0].toString(), c.url);
            // The reference number is put on the clipboard so that the user can paste it into the
            // page that opens.
            EXPECT_EQ(QGuiApplication::clipboard()->text(), c.refId);
        }
    }
    // The receipt is obtained wholly outside the library, so the fake has recorded nothing from
    // any row.
    EXPECT_TRUE(fake.CallNames().isEmpty());
}

TEST_F(ZoDeclarationSenderTest, ExportToFile)
{
    zotest::FakeEFilingGate fake;
    zotest::TempDir dir;
    const QString path = dir.path() + QStringLiteral("/deklaracja.xml");
    {
        // Cancelled: no data is handed to the library.
        TZoDeclarationSender sender;
        dialogs.answerFile(QString());
        sender.ExportToFile(dane.get());
        // Calls() would show even the entry point, so the library was not asked for at all before
        // a file name was given.
        EXPECT_TRUE(fake.Calls().isEmpty());
        ASSERT_EQ(dialogs.fileRequests().size(), 1u);
        EXPECT_EQ(dialogs.fileRequests()[0].caption,
                  QStringLiteral("Lokalizacja i nazwa pliku e-Deklaracji"));
    }
    {
        // Written; the file opened when asked.
        TZoDeclarationSender sender;
        // The blanks around the name are there on purpose: the library must receive the path
        // without them, as the recorded SaveToFile shows.
        dialogs.answerFile(QStringLiteral("  ") + path + QStringLiteral(" "));
        // Yes to the question whether to open the exported file.
        dialogs.answer(mrYes);
        sender.ExportToFile(dane.get());
        EXPECT_EQ(fake.CallNames(),
                  QStringList({QStringLiteral("LoadDane"), QStringLiteral("SaveToFile(%1)").arg(path)}));
        EXPECT_TRUE(QFile::exists(path));
        EXPECT_TRUE(
            texts().last().startsWith(QStringLiteral("Deklaracja została wyeksportowana poprawnie.")));
        ASSERT_EQ(opened.size(), 1);
        // The file is opened through the same replaceable opener as the web page, so the test sees
        // it without starting a program.
        EXPECT_EQ(opened[0], QUrl::fromLocalFile(path));
    }
    {
        // Rejected data: the library's error list, no file.
        fake.SetLoadDaneResult(false);
        TZoDeclarationSender sender;
        dialogs.answerFile(dir.path() + QStringLiteral("/inna.xml"));
        sender.ExportToFile(dane.get());
        // The two calls of the successful export are skipped; the cancelled one added none. There
        // is no SaveToFile after the refusal, only the list of errors.
        EXPECT_EQ(fake.CallNames().mid(2),
                  QStringList({QStringLiteral("LoadDane"), QStringLiteral("ShowErrors")}));
        // The last block needs the data accepted again, or it would stop before trying to write.
        fake.SetLoadDaneResult(true);
    }
    {
        // A folder that cannot be written: the file error.
        TZoDeclarationSender sender;
        // The folder "brak" is not created anywhere in this test, so writing the file fails.
        dialogs.answerFile(dir.path() + QStringLiteral("/brak/x.xml"));
        dialogs.answer(mrOk);
        sender.ExportToFile(dane.get());
        EXPECT_TRUE(texts().last().startsWith(QStringLiteral("Nie udał się zapis do pliku.")));
    }
}

TEST_F(ZoDeclarationSenderTest, JpkCallsReachTheLibrary)
{
    zotest::FakeEFilingGate fake;
    fake.SetKodUrzedu(QStringLiteral("1471"));
    TZoDeclarationSender sender;
    // The two formats and the separator are handed on unchanged, which the recorded call confirms.
    sender.SetJpkDateFormat(QStringLiteral("yyyy-mm-dd"), QStringLiteral("yyyy-mm-dd"), QLatin1Char('-'));
    EXPECT_EQ(sender.GetKodUrzedu(QStringLiteral("00-950")), QStringLiteral("1471"));
    EXPECT_EQ(fake.CallNames(), QStringList({QStringLiteral("SetDateFormat(yyyy-mm-dd,yyyy-mm-dd,-)"),
                                             QStringLiteral("GetKodUrzedu(00-950)")}));
}

TEST_F(ZoDeclarationSenderTest, WithoutTheLibraryNothingIsCalledAndTheUserIsToldWhereItBelongs)
{
    zotest::TempDir empty;
    // An existing folder with nothing in it, so the search fails for lack of the file and not of
    // the folder. There is no fake in this test.
    TZoDeclarationSender::SetLibraryFolder(empty.path());
    TZoDeclarationSender sender;
    // These three calls fail quietly, with false, a null interface or an empty code. The message
    // count after ShowErrors is exactly one, so none of them has bothered the user.
    EXPECT_FALSE(sender.LoadDane(dane.get()));
    EXPECT_FALSE(sender.GetLibrary());
    EXPECT_EQ(sender.GetKodUrzedu(QStringLiteral("00-950")), QString());
    dialogs.answer(mrOk);
    sender.ShowErrors();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(texts()[0].contains(QStringLiteral("nie jest zainstalowana")));
    EXPECT_TRUE(texts()[0].contains(TZoDeclarationSender::LibraryFileName()));
    // The message names the folder in the platform's own notation, so the expected path is
    // converted the same way.
    EXPECT_TRUE(texts()[0].contains(QDir::toNativeSeparators(empty.path())));
    // The status check needs the library as well, and it reports the missing file itself, unlike
    // the calls above.
    dialogs.answer(mrOk);
    TDaneWysylki status;
    EXPECT_FALSE(sender.VerifyStatus(QStringLiteral("REF-1"), false, status));
}

TEST_F(ZoDeclarationSenderTest, ShippedLibraryChecksWritesAndLeavesSendingToTheMinistrysClient)
{
    // The real library is taken from the build folder named by ZO_TEST_BINARY_DIR, so the test run
    // has to set that variable.
    const QString bin = qEnvironmentVariable("ZO_TEST_BINARY_DIR") + QStringLiteral("/bin");
    TZoDeclarationSender::SetLibraryFolder(bin);
    TZoDeclarationSender sender;
    // Everything below works on the real library, so the test stops here if it did not load.
    ASSERT_TRUE(sender.GetLibrary());
    // A form it does not write: refused, with the reason in its error list.
    EXPECT_FALSE(sender.LoadDane(dane.get()));
    dialogs.answer(mrOk);
    sender.ShowErrors();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(texts()[0].contains(QStringLiteral("nie obsługuje tego rodzaju")));
    // Sending: said to be the ministry's client's, with no reference number.
    dialogs.answer(mrOk);
    // The result carries no reference number, so the declaration cannot later pass for a sent one.
    EXPECT_TRUE(sender.Send(false, false).RefId.isEmpty());
    EXPECT_TRUE(texts()[1].contains(QStringLiteral("aplikacją Ministerstwa Finansów")));
    EXPECT_EQ(sender.GetKodUrzedu(QStringLiteral("00-950")), QString());

    // A CIT-2 is written to the file the user names.
    ZxPtr<IZxDaneEDeklaracjiZapis> z = CreateDaneEDeklaracji();
    // The set is added first and then told its number of fields, which is the number of AddPole
    // calls that follow. Change the 7 together with them. The last argument goes with the kind of
    // value: here 3 with whole numbers, 1 with text and 9 with dates.
    z->AddZestaw();
    z->SetPoleCount(7);
    z->AddPole(QStringLiteral("ROK_ID"), 2024, 3);
    z->AddPole(QStringLiteral("MIESIAC_ID"), 3, 3);
    z->AddPole(QStringLiteral("WERSJA"), 17, 3);
    z->AddPole(QStringLiteral("POZ_1"), QStringLiteral("1234563218"), 1);
    z->AddPole(QStringLiteral("POZ_4"), QDate(2024, 1, 1), 9);
    z->AddPole(QStringLiteral("POZ_5"), QDate(2024, 3, 31), 9);
    z->AddPole(QStringLiteral("POZ_7"), QStringLiteral("1"), 1);
    zotest::TempDir temp;
    const QString plik = temp.path() + QStringLiteral("/cit2.xml");
    dialogs.answerFile(plik);
    dialogs.answer(mrNo); // do not open it
    // The data was built through the writing interface. ExportToFile needs the reading one, so the
    // same object is asked for it here.
    sender.ExportToFile(Supports<IZxDaneEDeklaracji>(z).get());
    QFile f(plik);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The field POZ_1 ends up as the element P_1, so the value went through the real writer to the
    // disk.
    EXPECT_TRUE(f.readAll().contains("<P_1>1234563218</P_1>"));
}

} // namespace

namespace {

TEST_F(ZoDeclarationSenderTest, LibraryComesFromTheProgramFolderOnly)
{
    // Checked before this test sets a folder, so it sees the default. That relies on TearDown
    // having cleared the setting of earlier tests.
    EXPECT_EQ(TZoDeclarationSender::LibraryFolder(), sys::Library::programFolder());
    // A folder that is not absolute is never searched (no search path, no working folder).
    TZoDeclarationSender::SetLibraryFolder(QStringLiteral("fake"));
    TZoDeclarationSender sender;
    EXPECT_FALSE(sender.GetLibrary());
}

// The tax office code of the declaration header: the firm's own, else the
// library's answer for the office's postal code, else a warning.
class PreViewHeaderTest : public ZoDeclarationSenderTest
{
protected:
    void SetUp() override
    {
        ZoDeclarationSenderTest::SetUp();
        // Puts the fixture's own firm in the global that the header functions read, and keeps the
        // earlier pointer for TearDown.
        saved_ = std::exchange(ZoFirm, &firm);
        firm.NazwaSkrocona = QStringLiteral("Firma Demo");
        firm.USKodPocztowy = QStringLiteral("00-950");
    }
    void TearDown() override
    {
        // The global must stop pointing at the fixture's firm before that member is destroyed.
        ZoFirm = saved_;
        ZoDeclarationSenderTest::TearDown();
    }
    TZoFirm firm{nullptr, nullptr};

private:
    TZoFirm* saved_ = nullptr;
};

TEST_F(PreViewHeaderTest, TaxOfficeCodeFromTheFirmOrTheLibrary)
{
    zotest::FakeEFilingGate fake;
    // The firm's own code has priority, and the library is not even asked.
    firm.KOD_US = QStringLiteral("0202");
    EXPECT_EQ(TfrmPreViewDeclarationPDF::GetKodUS(), QStringLiteral("0202"));
    EXPECT_TRUE(fake.CallNames().isEmpty());

    firm.KOD_US.clear();
    fake.SetKodUrzedu(QStringLiteral("1471"));
    EXPECT_EQ(TfrmPreViewDeclarationPDF::GetKodUS(), QStringLiteral("1471"));
    // Without a code of its own, the firm's office postal code goes to the library. The single
    // recorded call also confirms that the first case made none.
    EXPECT_EQ(fake.CallNames(), QStringList(QStringLiteral("GetKodUrzedu(00-950)")));
    EXPECT_TRUE(dialogs.messages().empty());

    // With no code from either source the result stays empty and the user is warned. The warning
    // names the firm and the field to fill in; the two cases before showed no message.
    fake.SetKodUrzedu(QString());
    dialogs.answer(mrOk);
    EXPECT_EQ(TfrmPreViewDeclarationPDF::GetKodUS(), QString());
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(texts()[0].startsWith(QStringLiteral("Uwaga! Firma Demo ma nieuzupełnione pole \"Kod US\"")));
}

TEST_F(PreViewHeaderTest, TaxpayerLines)
{
    firm.NazwaPelna = QStringLiteral("Firma Demo Sp. z o.o.");
    firm.REGON = QStringLiteral("123456785");
    firm.Nazwisko = QStringLiteral("Kowalski");
    firm.ImiePierwsze = QStringLiteral("Jan");
    EXPECT_EQ(TfrmPreViewDeclarationPDF::GetPodatnikNazwa(),
              QStringLiteral("Firma Demo Sp. z o.o., 123456785"));
    // The date of birth is not set yet, so the line ends after the names without a trailing comma.
    // Once it is set, it is added in year-month-day form.
    EXPECT_EQ(TfrmPreViewDeclarationPDF::GetOsobaFizyczna(), QStringLiteral("Kowalski Jan"));
    firm.DataUrodzenia = QDate(1970, 5, 3);
    EXPECT_EQ(TfrmPreViewDeclarationPDF::GetOsobaFizyczna(), QStringLiteral("Kowalski Jan, 1970-05-03"));
}

} // namespace
