// Entries and journal windows on the opened year: the ledger's services, an MDI
// area of the test's own, and the texts of the page printouts that reach the
// shared preview.
#pragma once

#include "LedgerEntriesFixture.h"
#include "platform/report/Export.h"
#include "platform/report/Report.h"
#include "support/gui/GuiInput.h"
#include "ui/WindowHelpers.h"
#include "ui/prnPrev.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace zotest {

class LedgerWindowTest : public LedgerEntriesTest
{
protected:
    void SetUp() override
    {
        LedgerEntriesTest::SetUp();
        SetMdiArea(&area);
    }
    void TearDown() override
    {
        for (QMdiSubWindow* w : area.subWindowList())
            w->widget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetMdiArea(nullptr);
        LedgerEntriesTest::TearDown();
    }

    // The next modal window is the shared preview: its first report's lines of
    // print, page by page, go to pages; then it closes.
    void answerPreview(std::vector<QList<QStringList>>& pages)
    {
        dialogs.answerDialog([&pages](QDialog& d) {
            auto& preview = static_cast<TfrmPrintPreview&>(d);
            EXPECT_GE(preview.reportCount(), 1);
            if (preview.reportCount() > 0)
                for (const report::Page& page : preview.reportAt(0)->pageStore().pages)
                    pages.push_back(report::pageLines(page));
            preview.close();
        });
    }

    // Every line of every page joined by " | " between texts.
    static QStringList flat(const std::vector<QList<QStringList>>& pages)
    {
        QStringList out;
        for (const auto& page : pages)
            for (const QStringList& line : page)
                out << line.join(QStringLiteral(" | "));
        return out;
    }
    static bool hasLine(const QStringList& lines, const QString& text)
    {
        for (const QString& l : lines)
            if (l.contains(text)) return true;
        return false;
    }

    QMdiArea area;
};

} // namespace zotest
