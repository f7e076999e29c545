// The report window's search once the program's services are in: "Znajdź" and
// "Znajdź następny" are on, and a text that is not there is reported in the
// information box.
#include "plugins/ZxAPI.h"
#include "support/gui/DialogHandler.h"
#include "ui/ZxReportView.h"
#include "ui/uZxReportWindowBr.h"

#include <QAction>
#include <QCoreApplication>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

class ReportWindowSearchTest : public zotest::GuiTest
{
protected:
    void SetUp() override { InitializeZxAPI(); }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FinalizeZxAPI();
        zotest::GuiTest::TearDown();
    }
};

TEST_F(ReportWindowSearchTest, SearchIsOnAndAMissIsReportedInTheInformationBox)
{
    const ZxPtr<IZxReportView> v = Supports<IZxReportView>(ZxAPI->GetInterface(INT_ZX_REPORT_VIEW));
    ASSERT_TRUE(v);
    v->AddLine(QStringLiteral("Dokument zaksięgowany"));
    TZxReportFrm& w = *dynamic_cast<TZxReportView*>(v.get())->Window();
    w.show();
    EXPECT_TRUE(w.acnFind->isEnabled());
    EXPECT_TRUE(w.acnFindNext->isEnabled());

    EXPECT_TRUE(w.FindText(QStringLiteral("zaksięgowany"), {}));
    EXPECT_EQ(w.redtReport->textCursor().selectedText(), QStringLiteral("zaksięgowany"));
    dialogs.answer(mrOk);
    EXPECT_FALSE(w.FindText(QStringLiteral("faktura"), {}));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages().front().request.text, QStringLiteral("Nie znaleziono \"faktura\"."));
    EXPECT_EQ(dialogs.messages().front().request.caption, QStringLiteral("Informacja"));
    w.hide();
}

} // namespace
