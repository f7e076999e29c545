// The last guard of the event loop: a failure that escapes an event handler is
// shown through the dialog service, the write the handler had begun is rolled
// back, and the program goes on; a failure already told to the user says nothing.
#include "platform/widgets/Application.h"

#include "DataFixture.h"
#include "services/MessageBoxes.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace {

using ApplicationTest = wtest::DataTest;

TEST_F(ApplicationTest, AFailureInAnEventHandlerIsShownAndItsWriteRolledBack)
{
    ASSERT_NE(dynamic_cast<widgets::Application*>(QCoreApplication::instance()), nullptr);
    QPushButton button;
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        ++clicks;
        db::Transaction write(*database);
        addKonto(1, QStringLiteral("201"), QStringLiteral("Kasa"));
        throw db::Error(QStringLiteral("Wiersz 3 poza zakresem zbioru danych tblZestSald"));
    });
    dialogs.answer(mrOk);
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const widgets::MessageRequest& box = dialogs.messages()[0].request;
    EXPECT_EQ(box.text, QStringLiteral(
                            "Wystąpił nieoczekiwany błąd: Wiersz 3 poza zakresem zbioru danych tblZestSald"));
    EXPECT_EQ(box.caption, QStringLiteral("Błąd"));
    EXPECT_EQ(box.icon, services::MessageIcon::Error);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KONTA")).toInt(), 0)
        << "the handler's write was rolled back";
    EXPECT_FALSE(database->connection().inTransaction());

    // The program goes on: the next click runs again.
    dialogs.answer(mrOk);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ApplicationTest, AMessageForTheUserIsShownAsItIsAndASilentAbortNotAtAll)
{
    QObject target;
    const auto sendThrowing = [&target](std::function<void()> fail) {
        struct Thrower : QObject
        {
            std::function<void()> fail;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::User) fail();
                return false;
            }
        } thrower;
        thrower.fail = std::move(fail);
        target.installEventFilter(&thrower);
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(&target, &event);
        target.removeEventFilter(&thrower);
    };
    dialogs.answer(mrOk);
    sendThrowing([] { throw UserError(QStringLiteral("Brak uprawnień.")); });
    sendThrowing([] { throw SilentAbort(); });
    dialogs.answer(mrOk);
    sendThrowing([] { throw std::runtime_error("brak pamięci"); });
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.messages()[0].request.text, QStringLiteral("Brak uprawnień."));
    EXPECT_EQ(dialogs.messages()[1].request.text,
              QStringLiteral("Wystąpił nieoczekiwany błąd: brak pamięci"));
}

} // namespace
