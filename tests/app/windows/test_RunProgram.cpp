// The whole start-up and shutdown run in-process, offscreen, on a demo suite made
// by zoadmin's own code: the login answered as the user would, the main window
// looked at once the message loop runs, then closed.
#include "app/DMFirm.h"
#include "app/DMGServer.h"
#include "app/DMServer.h"
#include "app/GlobalRoutines.h"
#include "app/IdCounters.h"
#include "app/Passwords.h"
#include "app/UMConnect.h"
#include "app/ZoFirm.h"
#include "app/ZoLogin.h"
#include "app/ZoRegistry.h"
#include "app/ZoUser.h"
#include "app/windows/DMWindows.h"
#include "app/windows/ZomuQZ.h"
#include "app/windows/frmMainQZ.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/sys/SingleInstance.h"
#include "platform/widgets/Form.h"
#include "services/Services.h"
#include "support/TempDir.h"
#include "support/gui/DialogHandler.h"
#include "support/gui/GuiInput.h"
#include "support/gui/ShortcutProbe.h"
#include "ui/ActionKit.h"
#include "ui/WindowHelpers.h"
#include "zoadmin/AdminSuite.h"
#include "zoadmin/YearTemplates.h"

#include "AdminSuiteFixture.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace zotest;

namespace {

class RunProgramTest : public GuiTest
{
protected:
    void SetUp() override
    {
        SetPasswordHashCost(PasswordHashCost::Minimal);
        config_ = std::make_unique<ConfigDirScope>(dir.sub(QStringLiteral("config")));
        demo = CreateDemoSuite(dir.path() + QStringLiteral("/suite"), dir.sub(QStringLiteral("temp")));
    }
    void TearDown() override
    {
        config_.reset();
        GuiTest::TearDown();
    }

    // The user at the login window.
    void answerLogin(const QString& login, const QString& password)
    {
        dialogs.answerDialog([login, password](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("IDENTYFIKACJA UŻYTKOWNIKA"));
            child<QLineEdit>(&d, QStringLiteral("edtIdentyfikator"))->setText(login);
            child<QLineEdit>(&d, QStringLiteral("edtHaslo"))->setText(password);
            click(child<QPushButton>(&d, QStringLiteral("btnOK")));
        });
    }

    // The user at the login window, the firm window and the year window.
    void answerStart(const QString& login, const QString& password)
    {
        answerLogin(login, password);
        dialogs.answerDialog([](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Wybór firmy"));
            click(child<QPushButton>(&d, QStringLiteral("btnOK")));
        });
        dialogs.answerDialog([](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Wybór roku"));
            click(child<QPushButton>(&d, QStringLiteral("btnWybierz")));
        });
    }

    // Runs the program; `check` sees the main window, then it is closed with "Tak".
    int run(const std::function<void(TfrmMainQZ&)>& check,
            const QStringList& args = {QStringLiteral("zomuqz")})
    {
        return RunProgram(*qApp, args, [this, check](TfrmMainQZ& main) {
            check(main);
            dialogs.answer(mrYes); // the close question
            main.close();
            if (main.isVisible()) { // a failed check must not leave the loop running
                main.AskOnClose = false;
                main.close();
            }
        });
    }

    qint64 stations()
    {
        AdminSuite suite(demo.root);
        db::Query q;
        q.setDatabaseName(suite.database().name());
        q.setSql(QStringLiteral("select count(*) from D00011UM"));
        return q.firstColumnAsInt();
    }

    // Everything a run makes is gone, the station row and the single-instance guard included.
    void expectEverythingFreed()
    {
        EXPECT_EQ(frmMainQZ, nullptr);
        EXPECT_EQ(ZoRegistry, nullptr);
        EXPECT_EQ(UMConnect, nullptr);
        EXPECT_EQ(ZoUser, nullptr);
        EXPECT_EQ(ZoFirm, nullptr);
        EXPECT_EQ(ZoLogin, nullptr);
        EXPECT_EQ(DM, nullptr);
        EXPECT_EQ(DMW, nullptr);
        EXPECT_EQ(DMF, nullptr);
        EXPECT_EQ(DMG, nullptr);
        EXPECT_EQ(stations(), 0);
        EXPECT_FALSE(sys::SingleInstance::isRunning(QStringLiteral("ZOMUORBITQZ")));
    }

    bool shown(const QString& textPart) const
    {
        for (const ShownMessage& m : dialogs.messages())
            if (m.request.text.contains(textPart)) return true;
        return false;
    }

    TempDir dir;
    DemoSuite demo;

private:
    std::unique_ptr<ConfigDirScope> config_;
};

TEST_F(RunProgramTest, DemoUserReachesTheMainWindowAndLogsOutOnClose)
{
    answerStart(demo.login, demo.password);
    bool checked = false;
    qint64 duringSession = -1;
    const int code = run([&](TfrmMainQZ& main) {
        checked = true;
        duringSession = stations();
        EXPECT_TRUE(main.isVisible());
        EXPECT_TRUE(main.windowTitle().startsWith(ProgramTitle()));
        EXPECT_TRUE(main.windowTitle().contains(QStringLiteral(" - wersja ")));
        // The window system appends the application's display name to every title:
        // it must not be the program's name, which the main title carries already.
        EXPECT_NE(QGuiApplication::applicationDisplayName(), ProgramTitle());
        EXPECT_EQ(main.stbPanel->currentMessage(),
                  QStringLiteral("Użytkownik: DEMO - Użytkownik demonstracyjny"));
        EXPECT_EQ(main.lblNazwaFirmy->text(), QStringLiteral("Firma Demo"));
        EXPECT_EQ(main.lblRok->text(), QString::number(QDate::currentDate().year()));
        QStringList menus;
        for (QAction* a : main.menuBar()->actions())
            menus << a->text();
        EXPECT_EQ(menus,
                  (QStringList{"=", "&Dokumenty", "&Globalne", "&Kartoteki", "&Zestawienia", "Uż&ytkownik",
                               "ZomuOrbit", "ZOMU VANTA", "&Administrator", "&Okna", "&Pomoc"}));
        // The demo user has every right: the guarded commands are there.
        for (const char* name : {"acnPrzegladanie", "acnBilansOtw", "acnStanyKont", "acnVat7", "acnZamkMies"})
            EXPECT_TRUE(main.Action(QLatin1String(name))->isVisible()) << name;
    });
    EXPECT_TRUE(checked);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(duringSession, 1);
    EXPECT_EQ(stations(), 0); // the logout removed the station row
    EXPECT_TRUE(shown(QStringLiteral("Czy zakończyć pracę z programem?")));
    // Everything made is freed again.
    EXPECT_EQ(frmMainQZ, nullptr);
    EXPECT_EQ(ZoRegistry, nullptr);
    EXPECT_EQ(UMConnect, nullptr);
    EXPECT_EQ(DM, nullptr);
    EXPECT_EQ(DMF, nullptr);
    EXPECT_EQ(DMG, nullptr);
    EXPECT_FALSE(sys::SingleInstance::isRunning(QStringLiteral("ZOMUORBITQZ")));
}

TEST_F(RunProgramTest, AnsweringNoToTheCloseQuestionKeepsTheProgramRunning)
{
    answerStart(demo.login, demo.password);
    EXPECT_EQ(run([&](TfrmMainQZ& main) {
                  dialogs.answer(mrNo);
                  main.close();
                  EXPECT_TRUE(main.isVisible());
              }),
              0);
}

// The splash stays on top of everything: no question of the start may find it
// still shown over itself.
TEST_F(RunProgramTest, TheSplashIsGoneBeforeTheLoginAsks)
{
    QStringList shownOver;
    auto splashShown = [&shownOver](const QString& at) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmSplash") && w->isVisible()) shownOver << at;
    };
    dialogs.answerDialog([&](QDialog& d) {
        splashShown(d.windowTitle());
        click(child<QPushButton>(&d, QStringLiteral("btnAnuluj")));
    });
    EXPECT_EQ(RunProgram(*qApp, {QStringLiteral("zomuqz")}), 1);
    EXPECT_EQ(shownOver, QStringList());
}

// The keys the main window's menus show reach their commands, and a list window
// inside it keeps the keys it holds as its own: F1 is the main window's help and
// the list window's, Ctrl+W the subwindow's close and the list window's columns.
TEST_F(RunProgramTest, EveryAdvertisedKeyReachesItsActionInTheMainWindow)
{
    answerStart(demo.login, demo.password);
    EXPECT_EQ(run([&](TfrmMainQZ& main) {
                  ASSERT_TRUE(showActive(&main));
                  EXPECT_EQ(shortcutFaults(&main), QStringList());

                  auto* list = new widgets::Form;
                  list->setObjectName(QStringLiteral("frmLista"));
                  auto* grid = new QTableWidget(3, 2, list);
                  auto* layout = new QVBoxLayout(list);
                  layout->addWidget(grid);
                  actionkit::newAction(list, "miPomoc", QStringLiteral("Pomoc"), QString(),
                                       QKeySequence(Qt::Key_F1));
                  actionkit::newAction(list, "miKolumny", QStringLiteral("Kolumny"), QString(),
                                       QKeySequence(Qt::CTRL | Qt::Key_W));
                  ShowMdiChildWithDataSets(list, {}, {});
                  grid->setFocus();
                  EXPECT_EQ(shortcutFaults(list), QStringList());
                  list->close();
                  QCoreApplication::processEvents();
                  EXPECT_EQ(shortcutFaults(&main), QStringList()) << "the main window's keys come back";
              }),
              0);
}

TEST_F(RunProgramTest, SecondInstanceIsRefusedWithTheMessage)
{
    sys::SingleInstance running(QStringLiteral("ZOMUORBITQZ"));
    ASSERT_TRUE(running.tryAcquire());
    dialogs.answer(mrOk);
    EXPECT_EQ(RunProgram(*qApp, {QStringLiteral("zomuqz")}), 1);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].request.text,
              QStringLiteral("Program ") + ProgramTitle() +
                  QStringLiteral(" jest już uruchomiony na tym stanowisku."));
    EXPECT_TRUE(dialogs.dialogs().empty());
    EXPECT_TRUE(running.isHeld());
}

TEST_F(RunProgramTest, FailedLoginFreesEverythingWithoutArchiveReminder)
{
    dialogs.answerDialog([](QDialog& d) { click(child<QPushButton>(&d, QStringLiteral("btnAnuluj"))); });
    bool started = false;
    EXPECT_EQ(RunProgram(*qApp, {QStringLiteral("zomuqz")}, [&](TfrmMainQZ&) { started = true; }), 1);
    EXPECT_FALSE(started);
    EXPECT_FALSE(shown(QStringLiteral("rchiw")));
    expectEverythingFreed();
}

// A failure in the middle of a start, before the login and after it registered the
// station, leaves the run as an exception with everything released; the next run
// starts clean.
TEST_F(RunProgramTest, AFailureInTheMiddleFreesEverythingAndTheNextRunStartsClean)
{
    dialogs.answerDialog([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("IDENTYFIKACJA UŻYTKOWNIKA"));
        d.hide();
        throw std::runtime_error("the login window failed");
    });
    EXPECT_THROW(RunProgram(*qApp, {QStringLiteral("zomuqz")}), std::runtime_error);
    expectEverythingFreed();

    answerLogin(demo.login, demo.password);
    dialogs.answerDialog([](QDialog& d) { click(child<QPushButton>(&d, QStringLiteral("btnOK"))); });
    qint64 registered = -1;
    dialogs.answerDialog([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Wybór roku"));
        registered = stations();
        d.hide();
        throw db::Error(QStringLiteral("the year list failed"));
    });
    EXPECT_THROW(RunProgram(*qApp, {QStringLiteral("zomuqz")}), db::Error);
    EXPECT_EQ(registered, 1);
    expectEverythingFreed();

    // The firm chosen before the failure is remembered: login and year only.
    answerLogin(demo.login, demo.password);
    dialogs.answerDialog([](QDialog& d) { click(child<QPushButton>(&d, QStringLiteral("btnWybierz"))); });
    EXPECT_EQ(run([](TfrmMainQZ& main) { EXPECT_TRUE(main.isVisible()); }), 0);
    expectEverythingFreed();
}

// What escapes a run is told to the user in Polish, or written to stderr when no
// window framework is there to show it; the exit code says the run failed.
TEST_F(RunProgramTest, AnUncaughtFailureIsShownAndEndsWithItsOwnCode)
{
    dialogs.answer(mrOk);
    EXPECT_EQ(ShowUncaughtError(QStringLiteral("dysk pełny")), kExitUncaughtError);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].request.caption, QStringLiteral("Błąd"));
    EXPECT_EQ(dialogs.messages()[0].request.text,
              QStringLiteral("Wystąpił nieoczekiwany błąd. Program zostanie zamknięty.\r\n\r\ndysk pełny"));

    const services::Ui registered = services::ui();
    services::ui() = {};
    EXPECT_EQ(ShowUncaughtError(QStringLiteral("dysk pełny")), kExitUncaughtError);
    services::ui() = registered;
    EXPECT_EQ(dialogs.messages().size(), 1u);
    EXPECT_NE(kExitUncaughtError, 0);
    EXPECT_NE(kExitUncaughtError, 1); // not a refused start
}

// A save that could get no id throws past every window: the shell tells the
// user and ends the program; any other failure is shown and the program goes on.
TEST_F(RunProgramTest, AnIdCounterFailureReachingTheLoopIsToldAndEndsTheProgram)
{
    answerStart(demo.login, demo.password);
    const QString text = QStringLiteral("Problem z dostępem do bazy numerów. (Zajęte pole).\r\nNastąpi "
                                        "zakończenie programu.");
    bool runningAfterFirst = false;
    bool outlived = false;
    bool loopEnded = false; // the start-up's teardown may still run the window's timers
    const QMetaObject::Connection ended =
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&] { loopEnded = true; });
    const int code = RunProgram(*qApp, {QStringLiteral("zomuqz")}, [&](TfrmMainQZ& main) {
        dialogs.answer(mrOk); // the other failure's box
        dialogs.answer(mrOk); // the id counter's
        QTimer::singleShot(0, &main, [] { throw db::Error(QStringLiteral("dysk pełny")); });
        QTimer::singleShot(0, &main, [&] { runningAfterFirst = main.isVisible(); });
        QTimer::singleShot(0, &main, [text] { throw IdCounterFailure(text, QStringLiteral("busy")); });
        // A pass of the loop later, the loop still running: nothing ended the program.
        QTimer::singleShot(0, &main, [&] {
            QTimer::singleShot(0, &main, [&] {
                if (loopEnded) return;
                outlived = true;
                main.AskOnClose = false;
                main.close();
            });
        });
    });
    QObject::disconnect(ended);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(runningAfterFirst);
    EXPECT_FALSE(outlived);
    EXPECT_TRUE(shown(QStringLiteral("Wystąpił nieoczekiwany błąd: dysk pełny")));
    EXPECT_TRUE(shown(text));
    EXPECT_FALSE(shown(QStringLiteral("Czy zakończyć pracę z programem?")));
    expectEverythingFreed();
}

// A user without rights 21, 61, 102, 112 and 126: their commands are hidden,
// and the commands guarded only when they run are refused with the rights message.
TEST_F(RunProgramTest, CommandsFollowTheUsersRights)
{
    {
        AdminSuite suite(demo.root);
        AdminSuite::User user;
        user.login = QStringLiteral("OLA");
        user.name = QStringLiteral("Ola Bez Praw");
        user.password = QStringLiteral("ola");
        suite.addUser(user);
        suite.grantUser(user.login, mQZ, demo.firmNumber,
                        QStringLiteral("1-20,22-60,62-101,103-111,113-125,127-255"));
    }
    answerStart(QStringLiteral("OLA"), QStringLiteral("ola"));
    run([&](TfrmMainQZ& main) {
        const struct
        {
            const char* action;
            bool visible;
        } cases[] = {
            {"acnWprowadzanie", true},  {"acnPrzegladanie", false}, {"acnRozrachunki", true},
            {"acnDokBreak1", true},     {"acnBilansOtw", false},    {"acnDokBreak2", false},
            {"acnTabelaBilans", false}, {"acnRachWyn", false},      {"acnKartBreak", false},
            {"acnStanyKont", false},    {"acnDziennik", false},     {"acnZestVATZak", false},
            {"acnVat7", false},         {"acnPIT5Dek", false},      {"acnZestBreak2", false},
            {"acnZestBilansTab", true}, {"acnZamkMies", false},     {"acnKorektaBilansu", false},
            {"acnAdminBreak1", true},   {"acnExportDoJPK", true},   {"acnZnaczniki", false},
        };
        for (const auto& c : cases)
            EXPECT_EQ(main.Action(QLatin1String(c.action))->isVisible(), c.visible) << c.action;

        // Built for the test: each command would run, but the right is asked first.
        int ran = 0;
        auto& s = services::shell();
        auto& d = services::declarations();
        s.showKontrola = [&] { ++ran; };
        s.eksportDoVanta = [&] { ++ran; };
        d.openVAT27 = [&] { ++ran; };
        d.openVATUEK = [&] { ++ran; };
        d.openJpkVAT7 = [&] { ++ran; };
        main.WidoczneAkcje();
        // Visible commands guarded only when they run; hidden ones cannot be triggered at all.
        const char* refused[] = {"acnKontrola", "acnMigrate", "acnVAT27", "acnVat7UEK", "miDeklaracjeJpkVat"};
        for (const char* name : refused) {
            const size_t before = dialogs.messages().size();
            dialogs.answer(mrOk);
            main.Action(QLatin1String(name))->trigger();
            ASSERT_EQ(dialogs.messages().size(), before + 1) << name;
            EXPECT_TRUE(dialogs.messages().back().request.text.contains(QStringLiteral("Brak uprawnień")))
                << name;
        }
        dialogs.answer(mrOk);
        main.ShowBilansOtw();
        EXPECT_EQ(ran, 0);
        EXPECT_TRUE(dialogs.messages().back().request.text.contains(QStringLiteral("Brak uprawnień")));
        EXPECT_FALSE(
            main.Action(QStringLiteral("acnPIT5Dek"))->isEnabled()); // hidden: no shortcut reaches it
        s = {};
        d = {};
    });
}

// The year window cancelled during work keeps the year that was open.
TEST_F(RunProgramTest, CancelledChangeOfYearKeepsTheOldYear)
{
    answerStart(demo.login, demo.password);
    run([&](TfrmMainQZ& main) {
        const QString rok = main.lblRok->text();
        dialogs.answerDialog([](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Wybór roku"));
            click(child<QPushButton>(&d, QStringLiteral("btnZamknij")));
        });
        main.Action(QStringLiteral("acnZmianaRoku"))->trigger();
        EXPECT_EQ(main.lblRok->text(), rok);
        EXPECT_TRUE(main.isVisible());
    });
    EXPECT_FALSE(shown(QStringLiteral("Nie wybrano roku")));
}

// A change of firm and a change of user log in again and show the firm and year again.
TEST_F(RunProgramTest, ChangeOfFirmAndOfUserReopenTheData)
{
    answerStart(demo.login, demo.password);
    run([&](TfrmMainQZ& main) {
        const QString rok = main.lblRok->text();
        dialogs.answerDialog([](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Wybór firmy"));
            click(child<QPushButton>(&d, QStringLiteral("btnOK")));
        });
        main.Action(QStringLiteral("acnZmianaFirmy"))->trigger();
        EXPECT_EQ(main.lblNazwaFirmy->text(), QStringLiteral("Firma Demo"));
        EXPECT_EQ(main.lblRok->text(), rok); // the remembered year

        dialogs.answerDialog([](QDialog& d) {
            child<QLineEdit>(&d, QStringLiteral("edtIdentyfikator"))->setText(QStringLiteral("DEMO"));
            child<QLineEdit>(&d, QStringLiteral("edtHaslo"))->setText(QStringLiteral("demo"));
            click(child<QPushButton>(&d, QStringLiteral("btnOK")));
        });
        main.Action(QStringLiteral("acnWejdzJako"))->trigger(); // the last firm and year are taken again
        EXPECT_EQ(main.stbPanel->currentMessage(),
                  QStringLiteral("Użytkownik: DEMO - Użytkownik demonstracyjny"));
        EXPECT_EQ(main.lblNazwaFirmy->text(), QStringLiteral("Firma Demo"));
        EXPECT_EQ(main.lblRok->text(), rok);
        EXPECT_EQ(stations(), 1);
    });
    EXPECT_EQ(stations(), 0);
}

// A failed login at the change of user ends the program without the close question.
TEST_F(RunProgramTest, FailedChangeOfUserEndsTheProgram)
{
    answerStart(demo.login, demo.password);
    const int code = RunProgram(*qApp, {QStringLiteral("zomuqz")}, [&](TfrmMainQZ& main) {
        dialogs.answerDialog([](QDialog& d) { click(child<QPushButton>(&d, QStringLiteral("btnAnuluj"))); });
        dialogs.answer(mrOk); // "Nie zalogowano się poprawnie…"
        main.Action(QStringLiteral("acnWejdzJako"))->trigger();
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(shown(QStringLiteral("Nie zalogowano się poprawnie.")));
    EXPECT_FALSE(shown(QStringLiteral("Czy zakończyć pracę z programem?")));
    EXPECT_EQ(stations(), 0);
}

// A firm without a year: the year window cancelled after the change of firm ends the program.
TEST_F(RunProgramTest, CancelledYearAfterChangeOfFirmEndsTheProgram)
{
    {
        AdminSuite suite(demo.root);
        AdminSuite::Firm firm;
        firm.fullName = QStringLiteral("Beta S.A.");
        firm.number = 2;
        suite.addFirm(firm);
        suite.grantUser(demo.login, mQZ, 2, QStringLiteral("all"));
    }
    answerStart(demo.login, demo.password);
    const int code = RunProgram(*qApp, {QStringLiteral("zomuqz")}, [&](TfrmMainQZ& main) {
        dialogs.answerDialog([](QDialog& d) {
            auto* grid = child<QTableWidget>(&d, QStringLiteral("grdFirmy"));
            for (int r = 0; r < grid->rowCount(); ++r)
                if (grid->item(r, 0)->text() == QLatin1String("Beta S.A.")) grid->setCurrentCell(r, 0);
            click(child<QPushButton>(&d, QStringLiteral("btnOK")));
        });
        dialogs.answerDialog([](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Wybór roku"));
            click(child<QPushButton>(&d, QStringLiteral("btnZamknij")));
        });
        dialogs.answer(mrOk); // "Nie wybrano roku dla firmy…"
        main.Action(QStringLiteral("acnZmianaFirmy"))->trigger();
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(shown(QStringLiteral("Nie wybrano roku dla firmy. Nastąpi zamknięcie programu.")));
    EXPECT_EQ(stations(), 0);
}

} // namespace
