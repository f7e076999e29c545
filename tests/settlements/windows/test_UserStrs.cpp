// The user's own paragraphs in the settings file and the question the user can
// silence: texts round-trip unchanged, names are unique without regard to case,
// "[standard]" is never stored, and only a "Tak" is remembered.
#include "AdminSuiteFixture.h"
#include "app/ZoRegistry.h"
#include "app/ZoUser.h"
#include "settlements/UserStrs.h"
#include "settlements/windows/AskUser.h"
#include "settlements/windows/UserStrsWindows.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/gui/DialogHandler.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <optional>

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(UserStrsTest, TextsRoundTripThroughTheSettingsFile)
{
    zotest::TempDir dir;
    const QString ini = dir.path() + QStringLiteral("/JAN.ini");
    // A line an older program wrote in Windows-1250 stays byte for byte.
    const QByteArray cp1250 = "[INNE]\nMIASTO=\xA3\xF3\x64\x9F\n";
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(cp1250);
    }
    TUserStrs store(ini);
    const QList<QStringList> texts = {
        {QStringLiteral("Wzywamy do zapłaty,"), QString(), QStringLiteral("ŻÓŁTA GĘŚ jaźń")},
        {QStringLiteral("  wcięcie i spacje na końcu  ")},
        {QStringLiteral("\"cytat\" i 'apostrof'"), QStringLiteral("a\tb"), QStringLiteral(",")},
        {QStringLiteral("'"), QStringLiteral("''"), QStringLiteral("\"")},
        {QStringLiteral("jedno"), QStringLiteral("słowo")},
    };
    for (int i = 0; i < texts.size(); ++i) {
        const QString name = QStringLiteral("Tekst %1").arg(i);
        const QString comma = ToCommaText(texts[i]);
        ASSERT_EQ(store.WriteText(name, comma, true), TUserStrs::WriteResult::Saved) << i;
        EXPECT_EQ(store.ReadText(name), comma) << i;
        EXPECT_EQ(FromCommaText(store.ReadText(name)), texts[i]) << i;
        EXPECT_EQ(store.ReadUserText(name), texts[i].join(QStringLiteral("\r\n"))) << i;
    }
    // A line ending in a comma and an empty line are quoted; the others stand bare.
    EXPECT_EQ(ToCommaText(texts[0]), QStringLiteral("\"Wzywamy do zapłaty,\",\"\",\"ŻÓŁTA GĘŚ jaźń\""));
    EXPECT_EQ(ToCommaText(texts[4]), QStringLiteral("jedno,słowo"));
    EXPECT_TRUE(bytesOf(ini).startsWith(cp1250));
    EXPECT_TRUE(bytesOf(ini).contains(QStringLiteral("Tekst 4='jedno,słowo'").toUtf8()));

    // Empty lines at the end are dropped when read; a missing name reads empty.
    ASSERT_EQ(store.WriteText(QStringLiteral("Koniec"),
                              ToCommaText({QStringLiteral("a"), QString(), QString()}), false),
              TUserStrs::WriteResult::Saved);
    EXPECT_EQ(store.ReadUserText(QStringLiteral("Koniec")), QStringLiteral("a"));
    EXPECT_EQ(store.ReadUserText(QStringLiteral("Brak")), QString());
    EXPECT_EQ(FromCommaText(QStringLiteral("a,")), QStringList({QStringLiteral("a"), QString()}));

    // Names: unique without regard to case, "[standard]" and what a key cannot hold refused.
    EXPECT_EQ(store.WriteText(QStringLiteral("tekst 0"), QStringLiteral("x"), true),
              TUserStrs::WriteResult::Exists);
    EXPECT_EQ(store.WriteText(StandardTextName(), QStringLiteral("x"), false),
              TUserStrs::WriteResult::BadName);
    EXPECT_EQ(store.WriteText(QStringLiteral("[nowy]"), QStringLiteral("x"), false),
              TUserStrs::WriteResult::BadName);
    EXPECT_EQ(store.WriteText(QStringLiteral("a=b"), QStringLiteral("x"), false),
              TUserStrs::WriteResult::BadName);
    EXPECT_EQ(store.ReadUserText(StandardTextName()), QString());
    EXPECT_EQ(store.Names().size(), 6);
}

// One user saving texts on two workstations at once (two processes): every text
// of both is in the file afterwards, and each was told "saved".
TEST(UserStrsTest, TwoWorkstationsSavingAtOnceLoseNoText)
{
    zotest::TempDir dir;
    const QString ini = dir.path() + QStringLiteral("/JAN.ini");
    constexpr int kTexts = 40;
    const auto writeAll = [ini](const QString& prefix) {
        TUserStrs store(ini);
        for (int i = 0; i < kTexts; ++i)
            if (store.WriteText(prefix + QString::number(i), QStringLiteral("linia"), true) !=
                TUserStrs::WriteResult::Saved)
                return 1;
        return 0;
    };
    zotest::ChildProcess other([&](zotest::ChildProcess& self) {
        self.ready();
        self.awaitGo();
        return writeAll(QStringLiteral("B"));
    });
    ASSERT_TRUE(other.awaitReady());
    other.go();
    EXPECT_EQ(writeAll(QStringLiteral("A")), 0);
    EXPECT_EQ(other.wait(), 0);
    const QStringList names = TUserStrs(ini).Names();
    EXPECT_EQ(names.size(), 2 * kTexts);
    for (const char* prefix : {"A", "B"})
        for (int i = 0; i < kTexts; ++i)
            EXPECT_TRUE(names.contains(QString(QLatin1String(prefix) + QString::number(i)))) << prefix << i;
}

class UserStrsWindowTest : public zotest::GuiTest
{
protected:
    zotest::TempDir dir;
    const QString ini = dir.path() + QStringLiteral("/JAN.ini");

    // Opens the list, runs the steps on it and closes it with the named button.
    QString select(const std::function<void(TfrmTekstyUzk&)>& steps, const char* closeWith)
    {
        dialogs.answerDialog([=](QDialog& d) {
            auto& list = static_cast<TfrmTekstyUzk&>(d);
            steps(list);
            d.findChild<QPushButton*>(QString::fromLatin1(closeWith))->click();
        });
        return SelectUserText(ini);
    }
    static void choose(TfrmTekstyUzk& list, const QString& name)
    {
        const auto found = list.lbxTeksty->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        list.lbxTeksty->setCurrentItem(found.first());
    }
    // The edit dialog answered: name, text, then "&Zapisz"; a refused save is
    // cancelled after its message.
    void answerEdit(const QString& name, const QString& text, bool refused = false)
    {
        dialogs.answerDialog([=](QDialog& d) {
            d.findChild<QLineEdit*>(QStringLiteral("edtNazwa"))->setText(name);
            if (!text.isNull()) d.findChild<QPlainTextEdit*>(QStringLiteral("memTekst"))->setPlainText(text);
            d.findChild<QPushButton*>(QStringLiteral("btnZapisz"))->click();
            if (refused) d.findChild<QPushButton*>(QStringLiteral("btnAnuluj"))->click();
        });
        if (refused) dialogs.answer(mrOk);
    }
};

TEST_F(UserStrsWindowTest, ListAndEditorKeepOneKeyPerName)
{
    TUserStrs store(ini);
    // The answers of the editor are queued while the list is shown, right before
    // the button that opens it.
    EXPECT_EQ(select(
                  [&](TfrmTekstyUzk& list) {
                      answerEdit(QStringLiteral("Akapit"), QStringLiteral("linia 1\n\nlinia, 3"));
                      list.btnNowy->click();
                      // Saved under its own name: no uniqueness test.
                      dialogs.answerDialog([](QDialog& d) {
                          d.findChild<QPushButton*>(QStringLiteral("btnZapisz"))->click();
                      });
                      choose(list, QStringLiteral("Akapit"));
                      list.btnEdytuj->click();
                      // Only the letter case changed: refused.
                      answerEdit(QStringLiteral("akapit"), QString(), true);
                      choose(list, QStringLiteral("Akapit"));
                      list.btnEdytuj->click();
                      // Renamed: one key, under the new name.
                      answerEdit(QStringLiteral("Wstęp"), QString());
                      choose(list, QStringLiteral("Akapit"));
                      list.btnEdytuj->click();
                      choose(list, QStringLiteral("Wstęp"));
                  },
                  "btnWybierz"),
              QStringLiteral("Wstęp"));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].request.text, QStringLiteral("Pozycja o takiej nazwie już istnieje!"));
    EXPECT_EQ(store.Names(), QStringList({QStringLiteral("Wstęp")}));
    EXPECT_EQ(store.ReadUserText(QStringLiteral("Wstęp")), QStringLiteral("linia 1\r\n\r\nlinia, 3"));

    // "[standard]" is offered last, returned when chosen, never edited or deleted.
    dialogs.clear();
    EXPECT_EQ(select(
                  [&](TfrmTekstyUzk& list) {
                      EXPECT_EQ(list.lbxTeksty->item(list.lbxTeksty->count() - 1)->text(),
                                StandardTextName());
                      choose(list, StandardTextName());
                      dialogs.answer(mrOk);
                      list.btnEdytuj->click();
                      dialogs.answer(mrOk);
                      list.btnUsun->click();
                  },
                  "btnWybierz"),
              StandardTextName());
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.messages()[0].request.text, QStringLiteral("Tej pozycji nie można zmieniać."));
    EXPECT_EQ(dialogs.messages()[1].request.text, QStringLiteral("Tej pozycji nie można usunąć."));

    // Closed with "&Zamknij": nothing chosen. Deleted: gone at once.
    EXPECT_EQ(select([&](TfrmTekstyUzk& list) { choose(list, QStringLiteral("Wstęp")); }, "btnZamknij"),
              QString());
    select(
        [&](TfrmTekstyUzk& list) {
            choose(list, QStringLiteral("Wstęp"));
            list.btnUsun->click();
        },
        "btnZamknij");
    EXPECT_TRUE(store.Names().isEmpty());
}

class AskUserTest : public zotest::AdminSuiteTest
{
protected:
    void SetUp() override
    {
        AdminSuiteTest::SetUp();
        const int id = addUser(QStringLiteral("JAN"), QStringLiteral("Jan Kowalski"));
        connect();
        ASSERT_EQ(user.emplace(&registry, connection.get()).LoadUser(id), 1);
        ZoUser = &*user;
    }
    void TearDown() override
    {
        ZoUser = nullptr;
        user.reset();
        AdminSuiteTest::TearDown();
    }
    void answer(bool tick, const char* button)
    {
        dialogs.answerDialog([=](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Pytanie"));
            d.findChild<QCheckBox*>(QStringLiteral("chbNiePytaj"))->setChecked(tick);
            d.findChild<QPushButton*>(QString::fromLatin1(button))->click();
        });
    }
    std::optional<TZoUser> user;
};

TEST_F(AskUserTest, OnlyATickedYesSilencesTheQuestion)
{
    const QString q = QStringLiteral("Żadne pozycje rozrachunkowe nie zostały zaznaczone.\r\n"
                                     "Czy udostępnić pusty formularz przelewu?");
    const QString key = QStringLiteral("ASK_PRZELEW");
    answer(true, "btnNie");
    EXPECT_FALSE(AskUser(q, key));
    answer(false, "btnTak");
    EXPECT_TRUE(AskUser(q, key));
    answer(true, "btnTak");
    EXPECT_TRUE(AskUser(q, key));
    EXPECT_EQ(dialogs.dialogs().size(), 3u);
    EXPECT_TRUE(AskUser(q, key)); // not shown again
    EXPECT_EQ(dialogs.dialogs().size(), 3u);
    QString value;
    ASSERT_TRUE(ReadUserData(key, value));
    EXPECT_EQ(value, QStringLiteral("N"));

    // The user's texts live in the same file.
    TUserStrs store(UserTextsFile());
    ASSERT_EQ(store.WriteText(QStringLiteral("Stopka"), ToCommaText({QStringLiteral("Z poważaniem")}), true),
              TUserStrs::WriteResult::Saved);
    EXPECT_EQ(ReadUserText(QStringLiteral("Stopka")), QStringLiteral("Z poważaniem"));
}

} // namespace
