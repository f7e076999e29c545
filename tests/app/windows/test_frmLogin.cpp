// The login window typed as a user does: the identifier, Enter, the password,
// Enter, and the window is confirmed without reaching for "Zatwierdź".
#include "app/windows/frmLogin.h"

#include "support/gui/DialogHandler.h"
#include "support/gui/GuiInput.h"

#include <QApplication>
#include <QLineEdit>

namespace {

// Both tests send key presses to a shown login window and read its modalResult, which stays mrNone
// until the login is accepted.
class LoginWindow : public zotest::GuiTest
{
};

TEST_F(LoginWindow, EnterInThePasswordFieldLogsIn)
{
    TfrmLogin w;
    // Key presses go to the focused field, so the window must be active first.
    ASSERT_TRUE(zotest::showActive(&w));
    EXPECT_EQ(QApplication::focusWidget(), w.edtIdentyfikator);
    zotest::typeText(QStringLiteral("DEMO"));
    zotest::pressKey(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.edtHaslo);
    // The first Enter only moves on to the password.
    EXPECT_EQ(w.modalResult(), mrNone);
    zotest::typeText(QStringLiteral("demo"));
    zotest::pressKey(Qt::Key_Return);
    EXPECT_EQ(w.modalResult(), mrOk);
    EXPECT_EQ(w.edtHaslo->text(), QStringLiteral("demo"));
}

TEST_F(LoginWindow, EnterWithoutAnIdentifierSaysSoAndStays)
{
    TfrmLogin w;
    ASSERT_TRUE(zotest::showActive(&w));
    // Fills the password directly and leaves the identifier empty.
    zotest::typeInto(w.edtHaslo, QStringLiteral("demo"));
    dialogs.answer(mrOk);
    // The keypad's Enter has a key code of its own, so it is tried here.
    zotest::pressKey(Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages().front().request.text,
              QStringLiteral("Należy podać identyfikator użytkownika."));
    EXPECT_EQ(w.modalResult(), mrNone);
    // The focus goes back to the field that still has to be filled.
    EXPECT_EQ(QApplication::focusWidget(), w.edtIdentyfikator);
}

} // namespace
