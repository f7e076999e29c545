// The settlements window's transfer command: marked items netted into the editor,
// refusals, the empty form after the question, and the contractor of an account.
#include "YearLocation.h"
#include "settlements/PrzelewAdresat.h"
#include "settlements/windows/PrzelewRozrach.h"
#include "support/gui/DialogHandler.h"
#include "ui/FloatEdit.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Calls PreparePrzelew with marked settlement items and checks what it shows, what it returns and
// what it leaves in the transfer. Queued answers operate the message, question and editor windows,
// while a lookup function supplied by the fixture stands in for the database and records the
// accounts it is asked for. A separate test fills a temporary year database and reads contractors
// from it, by account and by identifier.
class PreparePrzelewTest : public zotest::GuiTest
{
protected:
    const QString konto = QStringLiteral("202-1");
    TRach odbiorca{QStringLiteral("Hurtownia"), QStringLiteral("00-950"), QStringLiteral("Łódź"),
                   QStringLiteral("Długa 5"), QStringLiteral("61 1090 1014")};
    QStringList asked; // the accounts the contractor was looked up for
    // Notes the account first and then returns the same contractor for any account. The tests can
    // thus tell whether a lookup took place, and how often.
    std::function<TRach(const QString&)> lookUp = [this](const QString& k) {
        asked << k;
        return odbiorca;
    };
};

TEST_F(PreparePrzelewTest, MarkedItemsOpenTheEditorWithTheirNetAmount)
{
    TPrzelew p;
    p.Pozostale.Tytulem = QStringLiteral("stary");
    // An amount the editor would not show, so a dialog that was never opened cannot pass for a
    // correct one.
    double shownAmount = -1;
    QString shownTitle, shownRecipient, shownText;
    dialogs.answerDialog([&](QDialog& d) {
        shownAmount = d.findChild<TFloatEdit*>(QStringLiteral("edtKwota"))->value();
        shownText = d.findChild<TFloatEdit*>(QStringLiteral("edtKwota"))->text();
        shownTitle = d.findChild<QPlainTextEdit*>(QStringLiteral("memTytul"))->toPlainText();
        shownRecipient = d.findChild<QLineEdit*>(QStringLiteral("edtDNazwa"))->text();
        // Closes the editor; until then PreparePrzelew does not return.
        d.findChild<QPushButton*>(QStringLiteral("btnAnuluj"))->click();
    });
    // The result is true although the editor was cancelled: it reports that the form was offered,
    // not that anything was printed.
    EXPECT_TRUE(
        PreparePrzelew(p, {{konto, QStringLiteral("FS/1"), 300, 0}, {konto, QStringLiteral("FZ/7"), 0, 500}},
                       false, lookUp));
    // The last value of an item counts for the payment and the one before it against: 500 - 300 =
    // 200.
    EXPECT_EQ(shownAmount, 200);
    EXPECT_EQ(shownText, QStringLiteral("200,00")) << "the amount is shown, not only held";
    EXPECT_EQ(shownTitle, QStringLiteral("Zapłata za FS/1, FZ/7"));
    EXPECT_EQ(shownRecipient, QStringLiteral("Hurtownia"));
    // Both items belong to one account, so one lookup is enough.
    EXPECT_EQ(asked, QStringList({konto}));
    EXPECT_EQ(p.Pozostale.Data, QDate::currentDate());
}

TEST_F(PreparePrzelewTest, RefusalsShowNoEditor)
{
    TPrzelew p;
    // The three refusals: a net of 0 - 300 = -300, a net of 300 - 300 = 0, and items from two
    // different accounts.
    const struct
    {
        QList<TPozycjaPrzelewu> items;
        QString message;
    } cases[] = {
        {{{konto, QStringLiteral("FS/1"), 300, 0}}, PrzelewUjemnyText()},
        {{{konto, QStringLiteral("FS/1"), 300, 0}, {konto, QStringLiteral("FZ/1"), 0, 300}},
         PrzelewZerowyText()},
        {{{konto, QStringLiteral("FZ/1"), 0, 5}, {QStringLiteral("202-2"), QStringLiteral("FZ/2"), 0, 5}},
         PrzelewInneKontaText()},
    };
    for (const auto& c : cases) {
        // Drops the messages of the previous row, so the count of one below applies to this row
        // alone.
        dialogs.clear();
        dialogs.answer(mrOk);
        EXPECT_FALSE(PreparePrzelew(p, c.items, false, lookUp));
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages()[0].request.text, c.message);
        EXPECT_TRUE(dialogs.dialogs().empty());
    }
    // Checked after all three rows: a refusal comes before any lookup of the contractor.
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(PreparePrzelewTest, NothingMarkedAsksBeforeAnEmptyForm)
{
    TPrzelew p;
    dialogs.answerDialog([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Pytanie"));
        d.findChild<QPushButton*>(QStringLiteral("btnNie"))->click();
    });
    EXPECT_FALSE(PreparePrzelew(p, {}, true, lookUp));
    // One dialog means the question alone; after No the editor did not follow.
    EXPECT_EQ(dialogs.dialogs().size(), 1u);

    dialogs.answerDialog([](QDialog& d) { d.findChild<QPushButton*>(QStringLiteral("btnTak"))->click(); });
    // Answers are used in the order the windows open, so the question's has to be queued before
    // the editor's.
    dialogs.answerDialog(
        [&](QDialog& d) { d.findChild<QPushButton*>(QStringLiteral("btnAnuluj"))->click(); });
    EXPECT_TRUE(PreparePrzelew(p, {}, true, lookUp));
    EXPECT_EQ(p.Pozostale.Kwota, 0);
    EXPECT_TRUE(p.NaDobro.Nazwa.isEmpty());
    EXPECT_TRUE(asked.isEmpty());
}

TEST(PrzelewAdresatTest, TheContractorLinkedToAnAccount)
{
    zotest::YearLocation year(QStringLiteral("dbPrzelewAdresat"));
    // NUMER is 1 and ID is 7, so a search by the wrong column would not find this contractor.
    year.exec(
        QStringLiteral("INSERT INTO R00015QZ (NUMER, ID, NAZWAPELNA, KOD, MIEJSCOWOSC, ULICA, DOM, NRKONTA) "
                       "VALUES (1, 7, 'Hurtownia Żółw', '00-950', 'Łódź', 'Długa', '5', 'PL61 1090')"));
    year.exec(
        QStringLiteral("INSERT INTO R00013QZ (NUMER, ID, IDKART, IDKARTPOZ) VALUES ('202-1', 1, 1, 7)"));
    // Points to the same position 7 but with IDKART 2. An account matched by position alone would
    // wrongly return the contractor.
    year.exec(
        QStringLiteral("INSERT INTO R00013QZ (NUMER, ID, IDKART, IDKARTPOZ) VALUES ('202-2', 2, 2, 7)"));
    const auto k = KontrahentKonta(*year.db, QStringLiteral("202-1"));
    ASSERT_TRUE(k.has_value());
    // The street and the house number are stored in separate columns and joined with a blank.
    EXPECT_EQ(k->Rach().UlicaDom, QStringLiteral("Długa 5"));
    EXPECT_EQ(k->Rach().NumerKonta, QStringLiteral("PL61 1090"));
    EXPECT_EQ(k->Adresat().Nazwa, QStringLiteral("Hurtownia Żółw"));
    EXPECT_FALSE(KontrahentKonta(*year.db, QStringLiteral("202-2")).has_value()); // linked to an employee
    // No row exists for this account, and the result is empty rather than an error.
    EXPECT_FALSE(KontrahentKonta(*year.db, QStringLiteral("201")).has_value());
    ASSERT_TRUE(KontrahentById(*year.db, 7).has_value());
    EXPECT_EQ(KontrahentById(*year.db, 7)->Miejscowosc, QStringLiteral("Łódź"));
}

} // namespace
