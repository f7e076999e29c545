// The exchange report: its lines and styles as the engines write them, and the
// window that shows them and saves them as RTF.
#include "exchange/RaportWymiany.h"
#include "exchange/windows/frmExpRaport.h"
#include "support/Golden.h"
#include "support/TempDir.h"
#include "support/gui/DialogHandler.h"

#include <QFile>
#include <QTabWidget>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace zotest;

// Builds exchange reports line by line and checks the stored lines, the look of each style, and
// the window that follows a report while it grows. AddLine takes the text, its style, and how many
// blank lines go before and after it; blanks are stored as real lines, so they count in LineCount.
// The window shows the lines already in the report, then those added later, and writes them all as
// RTF. The report must outlive its window, while it can itself go on after the window is
// destroyed.
TEST(RaportWymiany, BlankLinesAreSingleSpacesInStyleTwo)
{
    TRaportWymiany r;
    r.AddLine(QStringLiteral("Import dokumentów."), 1);
    EXPECT_EQ(r.LineCount(), 1);
    r.AddLine(QStringLiteral("- brak konta"), 6, 1, 1);
    ASSERT_EQ(r.LineCount(), 4);
    EXPECT_EQ(r.Lines().at(1).Text, QStringLiteral(" "));
    EXPECT_EQ(r.Lines().at(1).Style, 2);
    EXPECT_EQ(r.Lines().at(2).Style, 6);
    EXPECT_EQ(r.Lines().at(3).Text, QStringLiteral(" "));
    EXPECT_EQ(r.Lines().at(3).Style, 2);
    r.RemoveLastLine();
    EXPECT_EQ(r.PlainLines(), QStringList({QStringLiteral("Import dokumentów."), QStringLiteral(" "),
                                           QStringLiteral("- brak konta")}));
}

TEST(RaportWymiany, StylesAndTheStyleOfTheLineBefore)
{
    const struct
    {
        int style, size;
        bool bold, underline, bullet;
        QColor color;
        int indent;
    } cases[] = {
        {0, 12, true, true, false, Qt::black, 0},
        {1, 10, true, true, false, QColor(0, 0, 128), 0},
        {2, 8, false, false, false, Qt::black, 10},
        {3, 8, true, false, false, Qt::black, 10},
        {4, 8, false, false, true, Qt::black, 10},
        {5, 8, false, false, false, QColor(0, 128, 0), 10},
        {6, 8, false, false, false, QColor(255, 0, 0), 10},
        {7, 8, true, false, false, Qt::black, 10},
        {8, 8, false, false, true, Qt::black, 20},
    };
    for (const auto& c : cases) {
        const TRaportStyl s = TRaportWymiany::Styl(c.style);
        EXPECT_EQ(s.Size, c.size) << c.style;
        EXPECT_EQ(s.Bold, c.bold) << c.style;
        EXPECT_EQ(s.Underline, c.underline) << c.style;
        EXPECT_EQ(s.Bullet, c.bullet) << c.style;
        EXPECT_EQ(s.Color, c.color) << c.style;
        EXPECT_EQ(s.Indent, c.indent) << c.style;
    }
    const TRaportStyl red = TRaportWymiany::Styl(6);
    // A number past the table's last style, 8, takes the look passed as second argument: 9 after
    // style 6 stays red, 12 after style 1 stays at size 10.
    EXPECT_EQ(TRaportWymiany::Styl(9, red).Color, QColor(255, 0, 0));
    EXPECT_EQ(TRaportWymiany::Styl(12, TRaportWymiany::Styl(1)).Size, 10);
}

TEST(RaportWymianyOkno, ShowsLinesAsTheyComeAndSavesThemAsRtf)
{
    TRaportWymiany r;
    r.Caption = QStringLiteral("Import z pliku XML.");
    r.Title = QStringLiteral("Import z pliku XML.");
    r.AddLine(QStringLiteral("Import dokumentów i kartotek z pliku XML."), 1, 1);
    TempDir dir;
    {
        TfrmExpRaport window(r);
        r.AddLine(QStringLiteral("- brak konta \"201-1\" - nie dodano konta [błąd {x}]."), 2);
        r.AddLine(QStringLiteral("Import został przerwany przez użytkownika."), 6, 1);
        r.AddLine(QStringLiteral("pozycja"), 4);
        // Two lines were there before the window (a blank and the heading); then came 1, a blank
        // with its line, and 1 more: 2 + 1 + 2 + 1 = 6.
        EXPECT_EQ(window.LineCount(), 6);
        EXPECT_TRUE(window.reExpRaport->toPlainText().contains(QStringLiteral("Import został przerwany")));

        DialogHandler dialogs;
        // The answer is queued before showModal, which does not return until the dialog is closed,
        // here by reject.
        dialogs.answerDialog([](QDialog& d) {
            auto& w = static_cast<TfrmExpRaport&>(d);
            // No exchange file: no preview page.
            EXPECT_FALSE(w.pcExpRaport->isTabVisible(1));
            EXPECT_EQ(w.windowTitle(), QStringLiteral("Import z pliku XML."));
            w.reject();
        });
        window.showModal();

        const QString path = dir.path() + QStringLiteral("/raport.rtf");
        dialogs.answerFile(path);
        // Saving works on the window after it was rejected, because closing the dialog does not
        // destroy it. The file name comes from the answer queued just above.
        window.Zapisz();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString rtf = QString::fromLatin1(f.readAll());
        EXPECT_TRUE(rtf.startsWith(QStringLiteral("{\\rtf1")));
        EXPECT_TRUE(rtf.contains(QStringLiteral("Arial")));
        // Red belongs to style 6 and the dark blue below to style 1, so both used colours must
        // reach the colour table.
        EXPECT_TRUE(rtf.contains(QStringLiteral("\\red255\\green0\\blue0")));
        EXPECT_TRUE(rtf.contains(QStringLiteral("\\red0\\green0\\blue128")));
        // Braces delimit groups in RTF, so the {x} of the message must be escaped or a reader
        // would take it as markup.
        EXPECT_TRUE(rtf.contains(QStringLiteral("\\{x\\}")));
        expectGolden(QStringLiteral("exchange/golden/raport.rtf"), rtf);
    }
    // The window is gone: lines go on without it.
    r.AddLine(QStringLiteral("po oknie"), 2);
    EXPECT_EQ(r.LineCount(), 7);
}
