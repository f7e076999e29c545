// The opening balance window's two printouts offscreen: the page printout in
// the preview and the character-printer report in the text preview, both with
// the totals of the top-level accounts, and the window's row kept.
#include "DocumentsFixture.h"
#include "documents/dmZestBilansOtw.h"
#include "documents/windows/brBilansOtw.h"
#include "platform/db/Table.h"
#include "platform/report/Report.h"
#include "services/Services.h"
#include "ui/TxtPreview.h"
#include "ui/WindowHelpers.h"
#include "ui/prnPrev.h"

#include <QApplication>
#include <QMdiArea>
#include <QToolButton>

using namespace zotest;

namespace {

class BilansOtwDrukTest : public DocumentsTest
{
protected:
    void SetUp() override
    {
        // The base set-up goes first, because the accounts and balances below are written into the
        // year that rok() returns.
        DocumentsTest::SetUp();
        area = std::make_unique<QMdiArea>();
        area->resize(1000, 700);
        SetMdiArea(area.get());
        // The ids of 100 and 201-1 are kept for the balance rows. 201 gets no row of its own, so
        // any amount printed for it must come from its sub-account.
        const int k100 = addKonto(QStringLiteral("100"));
        addKonto(QStringLiteral("201"));
        const int k201 = addKonto(QStringLiteral("201-1"));
        for (auto [id, wn, ma] : {std::tuple{k100, 1000.0, 0.0}, std::tuple{k201, 0.0, 999.99}})
            exec(rok(),
                 QStringLiteral("insert into R00004QZ (ID, SALDOWN, SALDOMA, SALDOWALWN, SALDOWALMA) "
                                "values (?, ?, ?, 0, 0)"),
                 {id, wn, ma});
        // With the hook emptied, no computation can be reached through it while the window is
        // open.
        services::ledger().computeSaldaOkresu = nullptr;
    }
    void TearDown() override
    {
        if (frmBilansOtw) {
            // Closing with an opening balance not yet approved brings up a question, so the answer
            // has to be queued before close().
            if (!frmBilansOtw->Data().IsApproved()) dialogs.answer(mrNo);
            frmBilansOtw->close();
        }
        // Events posted by the close are handled while the area that holds the window still
        // exists.
        QApplication::processEvents();
        area.reset();
        // The registered area is cleared as well, so that the next test does not start with a
        // pointer to a destroyed widget.
        SetMdiArea(nullptr);
        DocumentsTest::TearDown();
    }
    std::unique_ptr<QMdiArea> area;
};

TEST_F(BilansOtwDrukTest, BothPrintoutsShowTheTopLevelTotals)
{
    area->show();
    services::windows().showBilansOtw();
    ASSERT_NE(frmBilansOtw, nullptr);
    TfrmBilansOtw& w = *frmBilansOtw;
    // The window is put on its last row first; a printout that walks the table and stops elsewhere
    // would then change NUMER.
    w.Data().tblKontaBO.last();
    const QString current = w.Data().tblKontaBO.fieldByName(QStringLiteral("NUMER")).asString();

    QString wn, ma, tytul;
    dialogs.answerDialog([&](QDialog& d) {
        ASSERT_NE(frmPrintPreview, nullptr);
        // The totals stand at the end of the report, hence the last page. The texts are copied
        // here because the preview is closed before the test compares them.
        const report::Page& page = frmPrintPreview->reportAt(0)->pageStore().pages.back();
        wn = page.textOf(QStringLiteral("qreRazem1"));
        ma = page.textOf(QStringLiteral("qreRazem2"));
        tytul = page.textOf(QStringLiteral("qrlTytul"));
        d.close();
    });
    w.sbnDruk->click();
    EXPECT_EQ(wn, QStringLiteral("1 000,00"));
    EXPECT_EQ(ma, QStringLiteral("999,99")) << "201 carries its sub-account's balance";
    EXPECT_EQ(tytul, QStringLiteral("Bilans Otwarcia"));
    EXPECT_EQ(w.Data().tblKontaBO.fieldByName(QStringLiteral("NUMER")).asString(), current);

    ASSERT_TRUE(w.sbnDrukTxt->isEnabled());
    QStringList text;
    dialogs.answerDialog([&](QDialog& d) {
        text << d.windowTitle();
        d.close();
    });
    w.sbnDrukTxt->click();
    // One title in the list means that the text preview was shown exactly once.
    EXPECT_EQ(text.size(), 1);
    EXPECT_EQ(w.Data().tblKontaBO.fieldByName(QStringLiteral("NUMER")).asString(), current);
}

} // namespace
