// ShowExceptionWindow: caption and icon by kind, the error-number line, and the
// exception's message among the collapsed details.
#include "ui/ZxInfoWindow.h"

#include "support/gui/DialogHandler.h"
#include "support/gui/GuiInput.h"
#include "ui/ZxInfoWindowFrm.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <stdexcept>

namespace {

// Calls ShowExceptionWindow with a prepared exception and reads the window it opens. The queued
// handler compares caption, icon, message and details, then clicks OK so that the call can return.
// The text passed in goes to the label, while the exception's own message goes to the details,
// which start closed.
class ShowExceptionWindowTest : public zotest::GuiTest
{
};

TEST_F(ShowExceptionWindowTest, CaptionIconAndTextByKindAndErrorNumber)
{
    const struct
    {
        // 0, 1 and 2 have a caption and icon of their own; 7 stands for any other kind and gets an
        // empty caption with the error icon.
        uint8_t kind;
        // When filled, it puts a line with the number and a blank line above the message; when
        // empty, the message stands alone.
        QString errorNo;
        QString caption;
        TIconType icon;
        QString shown; // the message as the label shows it
    } cases[] = {
        {0, QStringLiteral("17"), QStringLiteral("Błąd"), itError,
         QStringLiteral("BŁĄD NR 17.\n\nNie zapisano\n")},
        {1, QString(), QStringLiteral("Ostrzeżenie"), itWarning, QStringLiteral("Nie zapisano\n")},
        {2, QString(), QStringLiteral("Informacja"), itInformation, QStringLiteral("Nie zapisano\n")},
        {7, QString(), QString(), itError, QStringLiteral("Nie zapisano\n")},
    };
    for (const auto& c : cases) {
        dialogs.answerDialog([&](QDialog& d) {
            // A checked cast, so the test also proves which window class was opened.
            auto* w = dynamic_cast<TZxfrmInfoWindow*>(&d);
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->windowTitle(), c.caption) << int(c.kind);
            EXPECT_EQ(w->imgType->property("iconType").toInt(), int(c.icon)) << int(c.kind);
            EXPECT_EQ(w->lblError->text(), c.shown) << int(c.kind);
            EXPECT_TRUE(w->cbxInfo->isVisible());
            EXPECT_FALSE(w->cbxInfo->isChecked());
            EXPECT_FALSE(w->memInfo->isVisible());
            EXPECT_EQ(w->memInfo->toPlainText(), QStringLiteral("disk full"));
            EXPECT_FALSE(w->btnOk->font().bold()) << "new style";
            zotest::click(w->btnOk);
        });
        ShowExceptionWindow(std::runtime_error("disk full"), QStringLiteral("Nie zapisano"), c.errorNo,
                            c.kind);
    }
}

} // namespace
