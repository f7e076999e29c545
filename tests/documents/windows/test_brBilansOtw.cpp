// The opening-balance window offscreen: the totals under the grid, editing one
// account with the one-balance question and the zero-row delete, the refused
// accounts, clearing, and the approval asked on closing.
#include "DocumentsFixture.h"
#include "app/windows/DMWindows.h"
#include "documents/dmZestBilansOtw.h"
#include "documents/windows/brBilansOtw.h"
#include "documents/windows/edBilansOtw.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/widgets/DBControls.h"
#include "services/Services.h"
#include "support/gui/GuiInput.h"
#include "support/gui/ShortcutProbe.h"
#include "ui/WindowHelpers.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>

using namespace zotest;

namespace {

// Each test seeds balance rows in R00004QZ through bo(), opens the window and drives it as a user
// would, then checks both the labels and the stored rows. Replies are queued in dialogs before the
// step that asks for them, in the order the questions come up, because the modal dialogs run
// inside that step. moveTo() picks the account that Edytuj() then acts on. Approval lives outside
// the balance table, in a parameter that zatw() reads.
class BilansOtwWindowTest : public DocumentsTest
{
protected:
    // The five accounts cover the cases the editor tells apart: 100 is plain, 201 has 201-1
    // beneath it, 240 and 860 carry kinds of their own. The id of 201 is not kept because its test
    // finds it by NUMER.
    void SetUp() override
    {
        DocumentsTest::SetUp();
        area = std::make_unique<QMdiArea>();
        area->resize(1000, 700);
        SetMdiArea(area.get());
        k100 = addKonto(QStringLiteral("100"));
        addKonto(QStringLiteral("201"));
        k201_1 = addKonto(QStringLiteral("201-1"));
        k240 = addKonto(QStringLiteral("240"), QStringLiteral("B"), QStringLiteral("D"));
        k860 = addKonto(QStringLiteral("860"), QStringLiteral("W"));
    }
    void TearDown() override
    {
        // The pointer is null when the test has already closed the window, as the totals test
        // does, and then no reply may be queued.
        if (frmBilansOtw) {
            // Closing asks for approval while the balance is not approved.
            if (!frmBilansOtw->Data().IsApproved()) dialogs.answer(mrNo);
            frmBilansOtw->close();
        }
        QApplication::processEvents();
        area.reset();
        SetMdiArea(nullptr);
        // The hook belongs to the shared services, so a function set by one test would otherwise
        // still answer in the next.
        services::ledger().computeSaldaOkresu = nullptr;
        DocumentsTest::TearDown();
    }
    TfrmBilansOtw& open()
    {
        area->show();
        services::windows().showBilansOtw();
        EXPECT_NE(frmBilansOtw, nullptr);
        return *frmBilansOtw;
    }
    // Writes the row directly and so bypasses the editor and its checks. The currency columns are
    // set to 0.
    void bo(int id, double wn, double ma)
    {
        exec(
            rok(),
            QStringLiteral(
                "insert into R00004QZ (ID, SALDOWN, SALDOMA, SALDOWALWN, SALDOWALMA) values (?, ?, ?, 0, 0)"),
            {id, wn, ma});
    }
    // A failed ASSERT_TRUE leaves only this helper; the calling test runs on with the cursor
    // elsewhere.
    void moveTo(TfrmBilansOtw& w, int id)
    {
        ASSERT_TRUE(w.Data().tblKontaBO.locate(QStringLiteral("ID"), id));
    }
    // typeText() is given no widget, so the field must hold the focus first. Selecting everything
    // makes the typed text replace the old amount instead of being added to it.
    static void retype(QLineEdit* e, const QString& text)
    {
        e->setFocus(Qt::OtherFocusReason);
        e->selectAll();
        typeText(text);
    }
    // A column name cannot be a bound parameter, so it is put into the SQL text; the id is bound
    // as usual.
    QVariant stored(int id, const char* f)
    {
        return value(rok(), QStringLiteral("select %1 from R00004QZ where ID = ?").arg(QLatin1String(f)),
                     {id});
    }
    QString zatw()
    {
        return value(rok(), QStringLiteral("select PARVALUE from R00017QZ where PARNAME = 'BILANS_ZATW'"))
            .toString();
    }

    std::unique_ptr<QMdiArea> area;
    int k100 = 0, k201_1 = 0, k240 = 0, k860 = 0;
};

TEST_F(BilansOtwWindowTest, EveryAdvertisedKeyReachesItsAction)
{
    bo(k100, 1000, 0);
    TfrmBilansOtw& w = open();
    EXPECT_EQ(zotest::shortcutFaults(&w), QStringList());
    EXPECT_TRUE(w.isVisible());
}

TEST_F(BilansOtwWindowTest, ShowsTheTotalsAndCaption)
{
    // The two sides differ by 0.01, which is enough for the approval below to be refused.
    bo(k100, 1000, 0);
    bo(k201_1, 0, 999.99);
    services::ledger().computeSaldaOkresu = nullptr; // no turnover list to carry over from
    TfrmBilansOtw& w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Bilans Otwarcia - NIEZATWIERDZONY."));
    EXPECT_EQ(w.lblSumaWn->text(), QStringLiteral("1 000,00"));
    EXPECT_EQ(w.lblSumaMa->text(), QStringLiteral("999,99"));
    EXPECT_TRUE(w.acnEdycja->isEnabled());
    EXPECT_FALSE(w.acnImport->isEnabled()) << "no turnover list to carry over from";

    // Closing with unequal totals: asked, told, left unapproved.
    dialogs.answer(mrYes);
    // The second reply is for the notice about unequal totals, which follows the Yes to the
    // approval question.
    dialogs.answer(mrOk);
    w.close();
    QApplication::processEvents();
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.messages()[0].request.text, QStringLiteral("Czy zatwierdzić Bilans Otwarcia?"));
    EXPECT_EQ(dialogs.messages()[1].request.text,
              QStringLiteral("Sumy sald nie są zgodne.\r\nBilans Otwarcia pozostanie niezatwierdzony."));
    EXPECT_NE(zatw(), QStringLiteral("T"));
    EXPECT_TRUE(frmBilansOtw.isNull());
}

TEST_F(BilansOtwWindowTest, EqualTotalsAreApprovedOnClosingAndClearingKeepsTheApproval)
{
    bo(k100, 250, 0);
    bo(k201_1, 0, 250);
    {
        TfrmBilansOtw& w = open();
        // One reply is enough here: 250 on each side means that no notice follows the question.
        dialogs.answer(mrYes);
        w.close();
        QApplication::processEvents();
    }
    EXPECT_EQ(zatw(), QStringLiteral("T"));
    // The first window is gone by now, so this is a new one that has to read the approval back
    // from the database.
    TfrmBilansOtw& w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Bilans Otwarcia - ZATWIERDZONY."));
    dialogs.answer(mrYes);
    w.Wyczysc();
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00004QZ")), 0);
    EXPECT_EQ(w.lblSumaWn->text(), QStringLiteral("0,00"));
    // The approval survives even though no balance row is left.
    EXPECT_EQ(zatw(), QStringLiteral("T"));
}

TEST_F(BilansOtwWindowTest, EditingNetsAOneBalanceAccountAndAZeroRowGoes)
{
    // Starting out approved is what makes the withdrawal by the edit visible further down.
    EXPECT_TRUE(SetBilansZatw(true));
    TfrmBilansOtw& w = open();
    moveTo(w, k100);
    // The handler is registered now but runs inside w.Edytuj(), while the editor is open; the
    // checks after that call see the saved state.
    dialogs.answerDialog([this](QDialog& d) {
        auto& e = static_cast<TfrmEditBilansOtw&>(d);
        EXPECT_EQ(e.windowTitle(), QStringLiteral("Bilans otwarcia - [WPROWADZANIE]"));
        EXPECT_FALSE(e.edtSaldoWalWn->isEnabled()) << "a złoty account has no currency pair";
        retype(e.edtSaldoWn, QStringLiteral("100"));
        retype(e.edtSaldoMa, QStringLiteral("40"));
        // Amounts on both sides raise the one-balance question. After Yes they are netted: 100 -
        // 40 leaves 60 in SALDOWN and 0 in SALDOMA.
        dialogs.answer(mrNo);
        click(e.btnOK);
        EXPECT_TRUE(e.isVisible()) << "No keeps the editor open";
        dialogs.answer(mrYes);
        click(e.btnOK);
    });
    w.Edytuj();
    EXPECT_EQ(stored(k100, "SALDOWN").toDouble(), 60);
    EXPECT_EQ(stored(k100, "SALDOMA").toDouble(), 0);
    EXPECT_EQ(zatw(), QStringLiteral("N")) << "editing takes the approval back";
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Bilans Otwarcia - NIEZATWIERDZONY."));
    EXPECT_EQ(w.lblSumaWn->text(), QStringLiteral("60,00"));
    EXPECT_EQ(w.Data().tblKontaBO.fieldByName(QStringLiteral("ID")).asInt(), k100)
        << "the list stays on the account";

    // Zeros for an account that had a balance delete its row.
    dialogs.answerDialog([](QDialog& d) {
        auto& e = static_cast<TfrmEditBilansOtw&>(d);
        EXPECT_EQ(e.windowTitle(), QStringLiteral("Bilans otwarcia - [EDYCJA]"));
        // Only this side needs retyping, as the netting above already left 0 on the other one.
        retype(e.edtSaldoWn, QStringLiteral("0"));
        click(e.btnOK);
    });
    w.Edytuj();
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00004QZ where ID = ?"), {k100}), 0);
    // The account itself stays in the list; with its balance row deleted, the amount reads as null
    // and not as 0.
    EXPECT_TRUE(w.Data().tblKontaBO.fieldByName(QStringLiteral("SALDOWN")).isNull());
}

TEST_F(BilansOtwWindowTest, RefusedAccountsAndTheResultAccountQuestion)
{
    TfrmBilansOtw& w = open();
    const QString refused = QStringLiteral("Konto jest zablokowane, dwusaldowe lub posiada konta "
                                           "analityczne.\r\nNie można edytować tej pozycji.");
    // Both accounts get the same text, which names all the possible reasons together. 201 is
    // refused because 201-1 lies beneath it.
    for (const QString& numer : {QStringLiteral("201"), QStringLiteral("240")}) {
        ASSERT_TRUE(w.Data().tblKontaBO.locate(QStringLiteral("NUMER"), numer));
        dialogs.answer(mrOk);
        w.Edytuj();
        EXPECT_EQ(dialogs.messages().back().request.text, refused) << numer.toStdString();
    }
    moveTo(w, k860);
    dialogs.answer(mrNo);
    w.Edytuj();
    EXPECT_EQ(dialogs.messages().back().request.text,
              QStringLiteral("To jest konto wynikowe.\r\nCzy na pewno chcesz wprowadzić saldo otwarcia?"));
    // Messages and dialogs are recorded separately, so the question just answered does not count
    // here.
    EXPECT_EQ(dialogs.dialogs().size(), 0u) << "No opens no editor";
}

TEST_F(BilansOtwWindowTest, ImportAsksFirstAndShowsTheRefusals)
{
    // std::in_place builds an optional that holds an empty vector, so the caller gets a list
    // without accounts and not a missing list.
    services::ledger().computeSaldaOkresu = [](int, const QDate&, const QDate&, const QString&) {
        return std::optional<std::vector<services::SaldoKonta>>(std::in_place);
    };
    TfrmBilansOtw& w = open();
    w.EnableActions();
    EXPECT_TRUE(w.acnImport->isEnabled());
    dialogs.answer(mrNo);
    w.ImportFromPreviousYear();
    dialogs.answer(mrYes);
    dialogs.answer(mrOk);
    w.ImportFromPreviousYear(); // the first year: nothing to carry over
    // Three messages in all: the question answered No, the same question answered Yes, and the
    // refusal at index 2.
    ASSERT_EQ(dialogs.messages().size(), 3u);
    EXPECT_EQ(
        dialogs.messages()[0].request.text,
        QStringLiteral("Czy przepisać do Bilansu Otwarcia salda Bilansu Zamknięcia poprzedniego roku?"));
    EXPECT_EQ(
        dialogs.messages()[2].request.text,
        QStringLiteral("Nie można importować z poprzedniego roku.\r\nTen rok obrachunkowy jest pierwszym ze "
                       "zdefiniowanych."));
}

} // namespace
