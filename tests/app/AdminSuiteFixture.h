// Login tests on a temporary suite made by zoadmin's own routines: a
// configuration folder of the test's own (the registry files and the
// single-instance guards), the suite's folders, the program's registry object
// and its administration connection, and helpers that play the user at the
// login window, the firm chooser and the error windows.
#pragma once

#include "app/Passwords.h"
#include "app/UMConnect.h"
#include "app/ZoRegistry.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/sys/Ini.h"
#include "platform/sys/Paths.h"
#include "support/TempDir.h"
#include "support/gui/DialogHandler.h"
#include "support/gui/GuiInput.h"
#include "zoadmin/AdminSuite.h"

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <memory>

namespace zotest {

// Points the configuration folder at `dir` for the scope.
class ConfigDirScope
{
public:
    explicit ConfigDirScope(const QString& dir)
        : had_(qEnvironmentVariableIsSet("ZOMUQZ_CONFIG_DIR")), old_(qgetenv("ZOMUQZ_CONFIG_DIR"))
    {
        qputenv("ZOMUQZ_CONFIG_DIR", dir.toLocal8Bit());
    }
    ~ConfigDirScope()
    {
        if (had_)
            qputenv("ZOMUQZ_CONFIG_DIR", old_);
        else
            qunsetenv("ZOMUQZ_CONFIG_DIR");
    }

private:
    bool had_;
    QByteArray old_;
};

// Only the administration program's folder: a configuration folder of the test's
// own whose registry names `root` as the administration RootPath, read by `registry`.
class AdminRootTest : public GuiTest
{
protected:
    void SetUp() override
    {
        config_ = std::make_unique<ConfigDirScope>(dir.sub(QStringLiteral("config")));
        root = dir.path() + QStringLiteral("/suite");
        QDir().mkpath(root);
        sys::Ini machine(RegistryMachineFile());
        machine.writeString(RegistryModuleKey(mUM), QStringLiteral("RootPath"), root);
        QDir().mkpath(sys::configDir());
        ASSERT_TRUE(machine.save());
        registry.ReadAndCheck();
    }
    void TearDown() override
    {
        config_.reset();
        GuiTest::TearDown();
    }

    const widgets::MessageRequest& lastMessage() const { return dialogs.messages().back().request; }

    TempDir dir;
    QString root;
    TZoRegistry registry;

private:
    std::unique_ptr<ConfigDirScope> config_;
};

class AdminSuiteTest : public GuiTest
{
protected:
    void SetUp() override
    {
        SetPasswordHashCost(PasswordHashCost::Minimal);
        config_ = std::make_unique<ConfigDirScope>(dir.sub(QStringLiteral("config")));
        CreateSuite({root(), QString(), dir.sub(QStringLiteral("temp"))});
        suite = std::make_unique<AdminSuite>(root());
    }

    void TearDown() override
    {
        connection.reset();
        suite.reset();
        config_.reset();
        GuiTest::TearDown();
    }

    QString root() const { return dir.path() + QStringLiteral("/suite"); }

    // The program's side: the registry read quietly and the connection made.
    void connect()
    {
        registry.SetOptions(evNone, mQZ);
        registry.ReadAndCheck();
        connection = std::make_unique<TUMConnect>(&registry);
        ASSERT_TRUE(connection->Connect(QStringLiteral("ssnUMQZ"), QStringLiteral("dbUMQZ"), true,
                                        QStringLiteral("\\QZ\\UMLOG")));
    }

    int addUser(const QString& login, const QString& name, const QString& password = QString(),
                const QStringList& groups = {})
    {
        AdminSuite::User user;
        user.login = login;
        user.name = name;
        user.password = password;
        user.groups = groups;
        return suite->addUser(user);
    }

    int addFirm(const QString& name, int number = 0)
    {
        AdminSuite::Firm firm;
        firm.fullName = name;
        firm.number = number;
        return suite->addFirm(firm);
    }

    // A statement on the administration database, values bound in order as :P1, :P2…
    int execAdmin(const QString& sql, const QVariantList& values = {})
    {
        db::Query q;
        q.setDatabaseName(suite->database().name());
        q.setSql(sql);
        for (int i = 0; i < values.size(); ++i)
            q.paramByName(QStringLiteral("P%1").arg(i + 1)).setValue(values.at(i));
        return q.execSql();
    }
    qint64 countAdmin(const QString& sql, const QVariantList& values = {})
    {
        db::Query q;
        q.setDatabaseName(suite->database().name());
        q.setSql(sql);
        for (int i = 0; i < values.size(); ++i)
            q.paramByName(QStringLiteral("P%1").arg(i + 1)).setValue(values.at(i));
        return q.firstColumnAsInt();
    }

    // The user at the login window: types and confirms.
    void answerLogin(const QString& login, const QString& password)
    {
        dialogs.answerDialog([login, password](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("IDENTYFIKACJA UŻYTKOWNIKA"));
            auto* ident = child<QLineEdit>(&d, QStringLiteral("edtIdentyfikator"));
            EXPECT_TRUE(ident->text().isEmpty()); // emptied on showing
            ident->setText(login);
            child<QLineEdit>(&d, QStringLiteral("edtHaslo"))->setText(password);
            click(child<QPushButton>(&d, QStringLiteral("btnOK")));
        });
    }

    // The user at the firm chooser: picks the firm by its full name; records the names offered.
    void answerFirm(const QString& fullName, QStringList* offered = nullptr)
    {
        dialogs.answerDialog([fullName, offered](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Wybór firmy"));
            auto* grid = child<QTableWidget>(&d, QStringLiteral("grdFirmy"));
            int row = -1;
            for (int r = 0; r < grid->rowCount(); ++r) {
                if (offered) offered->append(grid->item(r, 0)->text());
                if (grid->item(r, 0)->text() == fullName) row = r;
            }
            if (row < 0) {
                click(child<QPushButton>(&d, QStringLiteral("btnAnuluj")));
                return;
            }
            grid->setCurrentCell(row, 0);
            click(child<QPushButton>(&d, QStringLiteral("btnOK")));
        });
    }

    // The next error window; its text lands in *text.
    void answerErrorWindow(QString* text)
    {
        dialogs.answerDialog([text](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Błąd"));
            if (auto* label = child<QLabel>(&d, QStringLiteral("lblError"))) *text = label->text();
            click(child<QPushButton>(&d, QStringLiteral("btnOk")));
        });
    }

    const widgets::MessageRequest& lastMessage() const { return dialogs.messages().back().request; }

    TempDir dir;
    std::unique_ptr<AdminSuite> suite;
    TZoRegistry registry;
    std::unique_ptr<TUMConnect> connection;

private:
    std::unique_ptr<ConfigDirScope> config_;
};

} // namespace zotest
