// Starting the administration program (refused while it runs, or when its
// file is missing, which names the path) and the reseller logo with its
// settings file found whatever its letter case.
#include "AdminSuiteFixture.h"

#include "app/ZomuUtils.h"
#include "platform/sys/Ini.h"
#include "platform/sys/Paths.h"
#include "platform/sys/SingleInstance.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>

using namespace zotest;

namespace {

class ZomuUtilsTest : public GuiTest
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

    // A picture file as the administration side writes it: the bitmap, then its check code.
    static void writeLogo(const QString& path, bool validCode)
    {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bitmap;
        QBuffer buffer(&bitmap);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image.save(&buffer, "BMP"));
        QByteArray code = DealerLogoCheckCode(bitmap);
        if (!validCode) code[15] = code[15] == '0' ? '1' : '0';
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bitmap + code);
    }

    struct Panels
    {
        QWidget reseller, product, address;
        QLabel image;
    };
    void show(Panels& p) { ShowDealerLogo(&p.reseller, &p.product, &p.address, true, &registry, &p.image); }
    static bool shown(const QWidget& w) { return !w.isHidden(); }
    const widgets::MessageRequest& lastMessage() const { return dialogs.messages().back().request; }

    TempDir dir;
    QString root;
    TZoRegistry registry;

private:
    std::unique_ptr<ConfigDirScope> config_;
};

TEST_F(ZomuUtilsTest, RunAdministratorRefusesAMissingProgramAndARunningOne)
{
    QWidget mainWindow;
    mainWindow.show();
    dialogs.answer(mrOk);
    EXPECT_FALSE(RunAdministrator(&registry, AdminSwitch::Firms(), &mainWindow, false));
    EXPECT_EQ(lastMessage().caption, QStringLiteral("Błąd"));
    EXPECT_EQ(lastMessage().text, QStringLiteral("Nie znaleziono programu: ") +
                                      QCoreApplication::applicationDirPath() + QStringLiteral("/zoadmin"));
    EXPECT_FALSE(mainWindow.isVisible()); // closed first
    EXPECT_EQ(mainWindow.property("tag").toInt(), 1);

    sys::SingleInstance running(AdministratorInstanceName());
    ASSERT_TRUE(running.tryAcquire());
    dialogs.answer(mrOk);
    EXPECT_FALSE(RunAdministrator(&registry, AdminSwitch::ArchiveAtLogout(), nullptr, false));
    EXPECT_EQ(lastMessage().text,
              QStringLiteral("Program ZOMU ORBIT Administrator jest już uruchomiony na tym stanowisku."));

    // Asked first: anything but Yes ends it before anything happens.
    running.release();
    dialogs.answer(mrNo);
    EXPECT_FALSE(RunAdministrator(&registry, AdminSwitch::Users(), nullptr, true));
    EXPECT_EQ(lastMessage().caption, QStringLiteral("Potwierdzenie"));
    EXPECT_EQ(dialogs.messages().size(), 3u);
}

TEST_F(ZomuUtilsTest, DealerLogo)
{
    // No settings file: made with the defaults; no picture, so only the producer's panels.
    {
        Panels p;
        show(p);
        EXPECT_FALSE(shown(p.reseller));
        EXPECT_TRUE(shown(p.product));
        EXPECT_TRUE(shown(p.address));
        const sys::Ini ini(root + QStringLiteral("/Dealer.Ini"));
        EXPECT_EQ(ini.readString(QStringLiteral("DEALER_LOGO"), QStringLiteral("PLIK")),
                  root + QStringLiteral("/Rysunki/Logo/Dealer.izo"));
        EXPECT_EQ(ini.readString(QStringLiteral("DEALER_LOGO"), QStringLiteral("QTV_LOGO")),
                  QStringLiteral("T"));
        EXPECT_EQ(ini.readString(QStringLiteral("DEALER_LOGO"), QStringLiteral("QTV_ADRES")),
                  QStringLiteral("N"));
        QFile::remove(root + QStringLiteral("/Dealer.Ini"));
    }

    // A settings file in other letter case without QTV_ADRES, and a good picture.
    const QString picture = root + QStringLiteral("/logo.izo");
    writeLogo(picture, true);
    {
        sys::Ini ini(root + QStringLiteral("/DEALER.INI"));
        ini.writeString(QStringLiteral("DEALER_LOGO"), QStringLiteral("PLIK"), picture);
        ASSERT_TRUE(ini.save());
    }
    {
        Panels p;
        show(p);
        EXPECT_TRUE(shown(p.reseller));
        EXPECT_TRUE(shown(p.product));
        EXPECT_FALSE(shown(p.address));
        EXPECT_FALSE(p.image.pixmap().isNull());
        const sys::Ini ini(root + QStringLiteral("/DEALER.INI"));
        EXPECT_EQ(ini.readString(QStringLiteral("DEALER_LOGO"), QStringLiteral("QTV_ADRES")),
                  QStringLiteral("N"));
        EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/Dealer.Ini"))); // the file found was used
    }

    // A picture whose check code does not match is not shown.
    writeLogo(picture, false);
    {
        Panels p;
        show(p);
        EXPECT_FALSE(shown(p.reseller));
        EXPECT_TRUE(shown(p.product));
        EXPECT_TRUE(shown(p.address));
        EXPECT_TRUE(p.image.pixmap().isNull());
    }
}

} // namespace
