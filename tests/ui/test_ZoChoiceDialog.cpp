// The choice dialog: the value of a pick, the buttons, and the window sized to its
// message.
#include "ui/ZoChoiceDialog.h"

#include "support/gui/DialogHandler.h"
#include "support/gui/GuiInput.h"
#include "ui/dlgChoiceDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Runs the choice window through Execute and checks the result code, the returned QVariant and the
// layout. The handler given to answerDialog must be queued before Execute is called, because it
// checks the open window and then closes it with a key or a click. After Execute returns, the test
// compares what came back in the variant. SetUp gives the tests the same caption, message lines,
// strings and values, and a test changes the buttons or the icon on top of that.
class ZoChoiceDialogTest : public zotest::GuiTest
{
protected:
    void SetUp() override
    {
        choice.setCaption(QStringLiteral("Wybór"));
        choice.setText({QStringLiteral("Wybierz rodzaj"), QStringLiteral("dokumentu:")});
        choice.setStrings({QStringLiteral("Faktura"), QStringLiteral("Rachunek"), QStringLiteral("Paragon")});
        // One value fewer than there are strings: index 2 has no value of its own, so picking it
        // must return the string "Paragon" itself.
        choice.setValues({QStringLiteral("FV"), QStringLiteral("RA")});
    }
    TZoChoiceDialog choice;
};

TEST_F(ZoChoiceDialogTest, PickGivesItsValueOrTheStringBeyondTheValues)
{
    const struct
    {
        int index;
        QString value;
    } cases[] = {{0, QStringLiteral("FV")}, {1, QStringLiteral("RA")}, {2, QStringLiteral("Paragon")}};
    for (const auto& c : cases) {
        dialogs.answerDialog([&](QDialog& d) {
            auto& w = static_cast<TfrmChoiceWindow&>(d);
            EXPECT_EQ(QApplication::focusWidget(), w.cbxChoice);
            // The same choice object serves all three rounds, so this also shows that the pick of
            // one round is not carried into the next window.
            EXPECT_EQ(w.cbxChoice->currentIndex(), 0);
            w.cbxChoice->setCurrentIndex(c.index);
            zotest::pressKey(Qt::Key_Return); // the default button
        });
        QVariant value;
        EXPECT_EQ(choice.Execute(value), mrOk);
        EXPECT_EQ(value.toString(), c.value) << c.index;
    }
}

TEST_F(ZoChoiceDialogTest, CancelLeavesTheValueAlone)
{
    dialogs.answerDialog([](QDialog& d) {
        auto& w = static_cast<TfrmChoiceWindow&>(d);
        EXPECT_TRUE(w.btnCancel->isVisible());
        // The gap between the right edge of OK and the left edge of Cancel.
        EXPECT_EQ(w.btnCancel->x() - (w.btnOk->x() + w.btnOk->width()), 5);
        zotest::pressKey(Qt::Key_Escape);
    });
    // Filled beforehand, so that a variant left alone can be told from one that was overwritten.
    QVariant value(QStringLiteral("bez zmian"));
    EXPECT_EQ(choice.Execute(value), mrCancel);
    EXPECT_EQ(value.toString(), QStringLiteral("bez zmian"));
}

TEST_F(ZoChoiceDialogTest, WindowAroundTheMessageWithOkAlone)
{
    choice.setButtonsType(TZoChoiceDialog::btOk);
    choice.setImageType(itInformation);
    dialogs.answerDialog([](QDialog& d) {
        auto& w = static_cast<TfrmChoiceWindow&>(d);
        const QLabel* label = w.lblText;
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Wybór"));
        EXPECT_EQ(w.imgType->property("iconType").toInt(), int(itInformation));
        // The lines are joined with a line feed and the last one gets one too, so the label ends
        // in a blank line.
        EXPECT_EQ(label->text(), QStringLiteral("Wybierz rodzaj\ndokumentu:\n"));
        EXPECT_EQ(w.height(), std::max(label->y() + label->height() + 75, int(TfrmChoiceWindow::MinHeight)));
        EXPECT_EQ(w.width(), label->x() + label->width() + 20);
        // The box starts 10 pixels above the label's bottom, which falls in the room of that blank
        // last line.
        EXPECT_EQ(w.cbxChoice->y(), label->y() + label->height() - 10);
        EXPECT_FALSE(w.btnCancel->isVisible());
        EXPECT_EQ(w.btnOk->x(), (w.width() - w.btnOk->width()) / 2);
        zotest::click(w.btnOk);
    });
    QVariant value;
    EXPECT_EQ(choice.Execute(value), mrOk);
    // Nothing was picked in the handler: index 0 is preselected, so OK alone returns the first
    // value.
    EXPECT_EQ(value.toString(), QStringLiteral("FV"));
}

} // namespace
