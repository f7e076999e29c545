// The information window: details shown only when there are detail lines, the
// toggle and its keys, the export and the printout of the details, and the size
// rules.
#include "ui/ZoInfoWindow.h"

#include "platform/report/PreviewControl.h"
#include "support/TempDir.h"
#include "support/gui/DialogHandler.h"
#include "support/gui/GuiInput.h"
#include "ui/prnPrev.h"
#include "ui/shBlad.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Opens the information window through Execute and drives it from a handler queued beforehand,
// which must also close it. The message, the detail lines and the options are set on the
// TZoInfoWindow first, and the handler then reads the controls and sizes of the window built from
// them. Export and print open a further request or dialog from inside that handler, so their
// answers are queued there, just before the key that triggers them. Results that outlast the
// window, such as the exported file, are checked after Execute.
class ZoInfoWindowTest : public zotest::GuiTest
{
protected:
    TZoInfoWindow info;
};

TEST_F(ZoInfoWindowTest, WithoutDetailLinesThereIsNoDetailsBox)
{
    info.setCaption(QStringLiteral("Informacja o błędzie"));
    info.setText(QStringLiteral("Nie udało się"));
    info.setIconType(itWarning);
    dialogs.answerDialog([](QDialog& d) {
        auto& w = static_cast<TfrmInfoWindow&>(d);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Informacja o błędzie"));
        EXPECT_EQ(w.imgType->property("iconType").toInt(), int(itWarning));
        EXPECT_FALSE(w.cbxInfo->isVisible());
        // Alt+S is the toggle's key in the other tests; here, with the check box hidden, it must
        // not open the details.
        zotest::pressKey(Qt::Key_S, Qt::AltModifier);
        EXPECT_FALSE(w.memInfo->isVisible());
        EXPECT_EQ(w.height(), TfrmInfoWindow::MinHeight);
        zotest::click(w.btnOk);
    });
    info.Execute();
    // OK closes this window with mrCancel, so the button leaves no mrOk to test for.
    EXPECT_EQ(dialogs.dialogs().back().result, mrCancel);
    EXPECT_EQ(info.window(), nullptr);
}

TEST_F(ZoInfoWindowTest, DetailsToggleByKeyAndExportOnlyWhileShown)
{
    zotest::TempDir dir;
    const QString path = dir.path() + QStringLiteral("/Blad.txt");
    info.setText(QStringLiteral("Nie udało się"));
    info.setInfo({QStringLiteral("linia 1"), QStringLiteral("linia 2")});
    dialogs.answerDialog([&](QDialog& d) {
        auto& w = static_cast<TfrmInfoWindow&>(d);
        // Taken before the first toggle, as the height that opening must add to and closing must
        // restore.
        const int collapsed = w.height();
        EXPECT_TRUE(w.cbxInfo->isVisible());
        EXPECT_FALSE(w.cbxInfo->isChecked());
        EXPECT_FALSE(w.memInfo->isVisible());
        zotest::pressKey(Qt::Key_E, Qt::ControlModifier); // collapsed: nothing is exported
        // No request at all: the export stops before it asks for a file name.
        EXPECT_TRUE(dialogs.fileRequests().empty());

        zotest::pressKey(Qt::Key_S, Qt::AltModifier);
        EXPECT_TRUE(w.cbxInfo->isChecked());
        EXPECT_TRUE(w.memInfo->isVisible());
        EXPECT_TRUE(w.sbnDrukuj->isVisible());
        EXPECT_TRUE(w.sbnEksportTXT->isVisible());
        EXPECT_EQ(w.memInfo->height(), TfrmInfoWindow::DetailsHeight);
        EXPECT_EQ(w.height(), collapsed + TfrmInfoWindow::DetailsHeight);

        // Must come before the key press, since the export asks for its file name while the key is
        // being handled.
        dialogs.answerFile(path);
        zotest::pressKey(Qt::Key_E, Qt::ControlModifier);
        ASSERT_EQ(dialogs.fileRequests().size(), 1u);
        // This is the name the window proposes, not the path answered above, which merely ends the
        // same way.
        EXPECT_EQ(dialogs.fileRequests()[0].fileName, QStringLiteral("Blad.txt"));

        zotest::pressKey(Qt::Key_S, Qt::AltModifier);
        EXPECT_FALSE(w.memInfo->isVisible());
        EXPECT_FALSE(w.sbnEksportTXT->isVisible());
        EXPECT_EQ(w.height(), collapsed);
        zotest::pressKey(Qt::Key_Escape);
    });
    info.Execute();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Read without text translation, so the exact bytes count: each line ends in CR LF, the last
    // one too, which makes 2 * (7 + 2) = 18 bytes.
    EXPECT_EQ(file.readAll(), QByteArray("linia 1\r\nlinia 2\r\n"));
}

TEST_F(ZoInfoWindowTest, PrintingShowsTheDetailLinesInThePrintPreview)
{
    info.setInfo({QStringLiteral("linia 1"), QStringLiteral("linia 2")});
    // The details are open from the start, so no toggle is needed before Ctrl+D.
    info.setShowInfo(true);
    dialogs.answerDialog([&](QDialog& d) {
        auto& w = static_cast<TfrmInfoWindow&>(d);
        // Queued while the information window is already open, so this handler gets the next
        // dialog, the preview that Ctrl+D brings up on top of it.
        dialogs.answerDialog([](QDialog& p) {
            auto& preview = static_cast<TfrmPrintPreview&>(p);
            EXPECT_EQ(preview.windowTitle(), QStringLiteral("Podgląd wydruków"));
            ASSERT_EQ(preview.reportCount(), 1);
            const report::PageStore* store = preview.QRPreview->pageStore();
            ASSERT_TRUE(store && store->pageCount() == 1);
            EXPECT_TRUE(store->pages[0].containsText(QStringLiteral("linia 1")));
            EXPECT_TRUE(store->pages[0].containsText(QStringLiteral("linia 2")));
            zotest::click(preview.Koniec);
        });
        zotest::pressKey(Qt::Key_D, Qt::ControlModifier);
        // The information window is still open at this point and is not counted yet, so the single
        // entry is the preview.
        EXPECT_EQ(dialogs.dialogs().size(), 1u) << "the preview was shown and closed";
        zotest::click(w.btnOk);
    });
    info.Execute();
    // The global pointer must not outlive the preview it pointed to.
    EXPECT_EQ(frmPrintPreview, nullptr);
}

TEST_F(ZoInfoWindowTest, ShowInfoOpensTheDetailsAtOnce)
{
    info.setInfo({QStringLiteral("szczegół")});
    info.setShowInfo(true);
    dialogs.answerDialog([](QDialog& d) {
        auto& w = static_cast<TfrmInfoWindow&>(d);
        EXPECT_TRUE(w.cbxInfo->isChecked());
        EXPECT_TRUE(w.memInfo->isVisible());
        EXPECT_EQ(w.memInfo->toPlainText(), QStringLiteral("szczegół"));
        // No message was set, so the part above the details stays at its minimum height.
        EXPECT_EQ(w.height(), TfrmInfoWindow::MinHeight + TfrmInfoWindow::DetailsHeight);
        zotest::click(w.btnOk);
    });
    info.Execute();
}

TEST_F(ZoInfoWindowTest, WindowFitsTheMessage)
{
    const struct
    {
        const char* name;
        QString text;
        // 0 asks for no minimum of its own; the window's constant MinWidth still applies.
        int minWidth;
    } cases[] = {
        {"short", QStringLiteral("Krótko"), 0},
        {"wide", QString(90, QLatin1Char('W')), 0},
        {"tall", QStringLiteral("1\n2\n3\n4\n5\n6"), 0},
        {"minimum width", QStringLiteral("Krótko"), 500},
    };
    for (const auto& c : cases) {
        // One info object serves all cases, so both settings are written every round to keep the
        // last case's values out.
        info.setText(c.text);
        info.setMinWidth(c.minWidth);
        dialogs.answerDialog([&](QDialog& d) {
            auto& w = static_cast<TfrmInfoWindow&>(d);
            const QLabel* label = w.lblError;
            // The label's right edge plus 16 is raised to the larger of the two minimums. The cap
            // at MaxWidth comes last, so it wins over a wide message and over a requested minimum
            // alike.
            const int width =
                std::max({label->x() + label->width() + 16, c.minWidth, int(TfrmInfoWindow::MinWidth)});
            EXPECT_EQ(w.width(), std::min(width, int(TfrmInfoWindow::MaxWidth))) << c.name;
            // A label of up to 50 pixels adds nothing; a taller one adds all its height beyond 34.
            // The step is not smooth: 50 gives 0, 51 gives 17.
            const int extra = label->height() > 50 ? label->height() - 34 : 0;
            EXPECT_EQ(w.height(), TfrmInfoWindow::MinHeight + extra) << c.name;
            zotest::click(w.btnOk);
        });
        info.Execute();
    }
}

} // namespace
