// "Przeksięgowanie na wynik finansowy" as the main window runs it: it needs the
// stored profit-and-loss statement, holds the numbering lock from the dialog to
// the end and lets it go on every way out, and says how it ended.
#include "DocumentsFixture.h"
#include "app/IdCounters.h"
#include "app/windows/frmWynikFin.h"
#include "ledger/WynikFinansowy.h"
#include "ledger/windows/WynikFinansowyKomenda.h"
#include "platform/db/Types.h"
#include "services/Services.h"
#include "support/gui/DialogHandler.h"

#include <QLineEdit>
#include <QPushButton>

using namespace zotest;

namespace {

// Sets up a year with one cost and one income posting, so that closing it has a known outcome: 500
// on 401 against 800 on 701, with 860 to take the result.
class WynikFinansowyKomendaTest : public DocumentsTest
{
protected:
    void SetUp() override
    {
        DocumentsTest::SetUp();
        addKonto(QStringLiteral("100"));
        addKonto(QStringLiteral("401"), QStringLiteral("W"));
        addKonto(QStringLiteral("701"), QStringLiteral("W"));
        addKonto(QStringLiteral("860"));
        addSymbol(QStringLiteral("PK"), QStringLiteral("PK/###"), QStringLiteral("A"), QStringLiteral("R"),
                  1);
        post(QStringLiteral("401"), QStringLiteral("100"), 500);
        post(QStringLiteral("100"), QStringLiteral("701"), 800);
    }
    void TearDown() override
    {
        // An answer left in the queue means that a dialog or message the test counted on never
        // came up.
        EXPECT_EQ(dialogs.pendingAnswers(), 0);
        DocumentsTest::TearDown();
    }
    void post(const QString& wn, const QString& ma, double kwota)
    {
        // The document takes its ID from counter 3 and uses the same number in its RK/ text; the
        // posting below takes its own from counter 4.
        const int dok = int(NextStoredNumber(rok(), 3));
        exec(rok(),
             QStringLiteral(
                 "insert into R00006QZ (ID, SYMBOL, NUMERLICZBA, NUMER, DATAKS, DATAOPERACJI, ZAKS, "
                 "SAMVAT, TYP_DOK) values (?, 'RK', ?, ?, ?, ?, 'N', 'N', 1)"),
             {dok, dok, QStringLiteral("RK/%1").arg(dok), db::dateToStorage(QDate(2024, 5, 31)),
              db::dateToStorage(QDate(2024, 5, 31))});
        exec(rok(),
             QStringLiteral(
                 "insert into R00032QZ (ID, IDKS, IDDOK, KONTOWN, KONTOMA, KWOTA, KWOTAWAL, KODWAL) "
                 "values (?, 0, ?, ?, ?, ?, 0, 'PLN')"),
             {int(NextStoredNumber(rok(), 4)), dok, wn, ma, kwota});
    }
    // Gives the command the sign it looks for that the profit-and-loss statement has been stored.
    // The parameter table is closed afterwards, so that rows read before the change are not used
    // again.
    void stored()
    {
        setRokParam(QStringLiteral("OLDRW_START"), QStringLiteral("45292"));
        DM->tblParams.close();
    }
    qint64 numberingLocks()
    {
        // The row with ID -3 is the numbering lock: 1 while it is held, 0 once it has been let go.
        return count(rok(), QStringLiteral("select count(*) from R00007QZ where ID = -3"));
    }
    qint64 resultPostings()
    {
        // SetUp() posts nothing to 860, so whatever is counted here was written by the command.
        return count(
            rok(), QStringLiteral("select count(*) from R00032QZ where KONTOWN = '860' or KONTOMA = '860'"));
    }
    QStringList texts() const
    {
        QStringList out;
        for (const auto& m : dialogs.messages())
            out << m.request.text;
        return out;
    }

    DialogHandler dialogs;
};

TEST_F(WynikFinansowyKomendaTest, WithoutTheStoredProfitAndLossItSaysSoAndLocksNothing)
{
    // Goes through the shell's hook, as the main window does, so the test also proves that the
    // command has been connected.
    ASSERT_TRUE(services::shell().wynikFinansowy) << "the main window's command is on";
    dialogs.answer(mrOk);
    services::shell().wynikFinansowy();
    EXPECT_EQ(texts(), QStringList{WynikFinText::Brak});
    // The command must stop before its dialog, and so before it takes the lock.
    EXPECT_TRUE(dialogs.dialogs().empty());
    EXPECT_EQ(numberingLocks(), 0);
}

TEST_F(WynikFinansowyKomendaTest, TheDialogHoldsTheNumberingLockAndCancellingReleasesIt)
{
    stored();
    dialogs.answerDialog([this](QDialog& d) {
        // Checked from within the open dialog, since that is the time the lock has to cover.
        EXPECT_EQ(numberingLocks(), 1);
        // The cast relies on the command's first dialog being TfrmWynikFin.
        static_cast<TfrmWynikFin&>(d).btnAnuluj->click();
    });
    WynikFinansowy();
    EXPECT_EQ(numberingLocks(), 0);
    EXPECT_EQ(resultPostings(), 0);
    // Cancelling is silent: neither an error nor the closing message appears.
    EXPECT_TRUE(texts().isEmpty());
}

TEST_F(WynikFinansowyKomendaTest, AConfirmedDialogPostsTheResultAndSaysItIsDone)
{
    stored();
    dialogs.answerDialog([](QDialog& d) {
        auto& f = static_cast<TfrmWynikFin&>(d);
        // PK is the document symbol SetUp() added, and 860 is entered for both sides, so a profit
        // and a loss would go to the same account.
        f.cetDziennik->setText(QStringLiteral("PK"));
        f.cetKontoWN->setText(QStringLiteral("860"));
        f.cetKontoMA->setText(QStringLiteral("860"));
        f.edtNumerDow->setText(QStringLiteral("WF/2024"));
        f.edtOpis->setText(QStringLiteral("Wynik finansowy"));
        f.btnOK->click();
    });
    // Answers the closing message, which comes after the dialog has been accepted.
    dialogs.answer(mrOk);
    WynikFinansowy();
    EXPECT_EQ(texts(), QStringList{WynikFinText::Zakonczone});
    // Two accounts carry a result, 401 with 500 and 701 with 800, and two postings touch 860.
    EXPECT_EQ(resultPostings(), 2);
    EXPECT_EQ(numberingLocks(), 0);
}

} // namespace
