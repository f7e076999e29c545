// A fresh demo suite made by zoadmin's code and entered as start-up enters it:
// the demo user logs in through the login window, the firm and the three
// locations open, and the demo year is chosen. The globals are set while a test
// runs and cleared after it.
#pragma once

#include "app/DMFirm.h"
#include "app/DMGServer.h"
#include "app/DMServer.h"
#include "app/DataPaths.h"
#include "app/Passwords.h"
#include "app/SessionState.h"
#include "app/UMConnect.h"
#include "app/ZoFirm.h"
#include "app/ZoLogin.h"
#include "app/ZoRegistry.h"
#include "app/ZoUser.h"
#include "platform/widgets/DBGrid.h"
#include "support/TempDir.h"
#include "support/gui/DialogHandler.h"
#include "support/gui/GuiInput.h"
#include "zoadmin/YearTemplates.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <memory>

namespace zotest {

// Creates a demo suite in a temporary folder and goes through start-up on it: registry,
// connection, login, data modules, then the choice of year. Each stage relies on the one before,
// and the dialogs it opens are answered from handlers queued just ahead of the call. The program's
// global pointers refer to objects owned by the fixture, so TearDown closes the session, clears
// the pointers and only then destroys the objects.
class DemoSessionTest : public GuiTest
{
protected:
    void SetUp() override
    {
        const auto S = [](const char* text) { return QString::fromUtf8(text); };
        // Set ahead of the suite's creation and the login, so that password hashing in either runs
        // at the lowest cost.
        SetPasswordHashCost(PasswordHashCost::Minimal);
        // Whether the variable existed is kept apart from its value, because qgetenv returns an
        // empty array both for an unset variable and for an empty one.
        had_ = qEnvironmentVariableIsSet("ZOMUQZ_CONFIG_DIR");
        old_ = qgetenv("ZOMUQZ_CONFIG_DIR");
        // Must be in place before the registry is read, so that the test works on its own
        // configuration folder.
        qputenv("ZOMUQZ_CONFIG_DIR", (dir.path() + S("/config")).toLocal8Bit());
        demo = CreateDemoSuite(dir.path() + S("/demo"), dir.path() + S("/tmp"));

        registry.SetOptions(evNone, mQZ);
        registry.ReadAndCheck();
        connection = std::make_unique<TUMConnect>(&registry);
        ASSERT_TRUE(connection->Connect(S("ssnUMQZ"), S("dbUMQZ"), true, S("\\QZ\\UMLOG")));
        user = std::make_unique<TZoUser>(&registry, connection.get());
        firm = std::make_unique<TZoFirm>(&registry, connection.get());
        login = std::make_unique<TZoLogin>(&registry, connection.get());
        // Login shows two dialogs in turn, the user's name and password and then the list of
        // firms, so both handlers are queued before it is called.
        dialogs.answerDialog([this, S](QDialog& d) {
            child<QLineEdit>(&d, S("edtIdentyfikator"))->setText(demo.login);
            child<QLineEdit>(&d, S("edtHaslo"))->setText(demo.password);
            click(child<QPushButton>(&d, S("btnOK")));
        });
        dialogs.answerDialog([S](QDialog& d) {
            child<QTableWidget>(&d, S("grdFirmy"))->setCurrentCell(0, 0);
            click(child<QPushButton>(&d, S("btnOK")));
        });
        ASSERT_EQ(login->Login(mQZ, *user, *firm, true, false, true, false), 1);
        // The globals are set only once the login has succeeded, and before the data modules are
        // built.
        ZoRegistry = &registry;
        UMConnect = connection.get();
        ZoUser = user.get();
        ZoFirm = firm.get();
        ZoLogin = login.get();
        dmg = std::make_unique<TDMG>();
        dmf = std::make_unique<TDMF>();
        dm = std::make_unique<TDM>();
        CommandLine = {S("zomuqz")};
        ASSERT_TRUE(ReadDataPaths());
        ASSERT_TRUE(OpenGlobalData());
        ASSERT_TRUE(OpenFirmData());
        dialogs.answerDialog([this, S](QDialog& d) {
            auto* grid = child<widgets::DBGrid>(&d, S("dbgLataObr"));
            ASSERT_TRUE(grid->dataset()->locate(S("ROK"), demo.rok));
            click(child<QPushButton>(&d, S("btnWybierz")));
        });
        ASSERT_TRUE(ChooseRok(true));
        ASSERT_EQ(CurrentRok.Rok, QString::number(demo.rok));
        // Drops what start-up left in the dialog handler, so a test begins with a clear one.
        dialogs.clear();
    }
    void TearDown() override
    {
        CommandLine.clear();
        ClearCurrentRok();
        dm.reset();
        dmf.reset();
        dmg.reset();
        // SetUp can stop at a failed ASSERT before login exists. When it does exist, user and firm
        // do too, as they are created first.
        if (login) login->Logout(mQZ, *user, *firm, false, false);
        ZoLogin = nullptr;
        ZoFirm = nullptr;
        ZoUser = nullptr;
        UMConnect = nullptr;
        ZoRegistry = nullptr;
        // Reverse order of creation: login, firm and user were each given the raw connection
        // pointer, so the connection goes last.
        login.reset();
        firm.reset();
        user.reset();
        connection.reset();
        if (had_)
            qputenv("ZOMUQZ_CONFIG_DIR", old_);
        else
            qunsetenv("ZOMUQZ_CONFIG_DIR");
        GuiTest::TearDown();
    }

    TempDir dir;
    DemoSuite demo;
    // Held by value and declared ahead of the pointers below, so it outlives the objects that were
    // given its address.
    TZoRegistry registry;
    std::unique_ptr<TUMConnect> connection;
    std::unique_ptr<TZoUser> user;
    std::unique_ptr<TZoFirm> firm;
    std::unique_ptr<TZoLogin> login;
    std::unique_ptr<TDMG> dmg;
    std::unique_ptr<TDMF> dmf;
    std::unique_ptr<TDM> dm;

private:
    bool had_ = false;
    QByteArray old_;
};

} // namespace zotest
