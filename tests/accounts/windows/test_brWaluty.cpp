// Currencies, rate kinds and rate tables: one rate per day, currency and kind;
// one default kind; currency codes unique whether new or changed; a currency
// the year still uses and a kind with rates stay; new global keys.
#include "accounts/windows/brWaluty.h"

#include "KartotekaWindowFixture.h"
#include "accounts/Waluty.h"
#include "accounts/windows/edWaluty.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/sys/Dates.h"
#include "services/Services.h"
#include "ui/DBGridSel.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace zotest;

namespace {

// The SQL below spells this day as '2024-03-01 00:00:00', so the two have to change together.
const QDate kDzien(2024, 3, 1);

// Every test starts from the same two currencies and two rate kinds, and from no rates at all.
// Keys 1 and 2 are taken in both lists, which makes the next key predictable.
class WalutyTest : public KartotekaWindowTest
{
protected:
    void SetUp() override
    {
        KartotekaWindowTest::SetUp();
        exec(global(), QStringLiteral("delete from D00006QZ"));
        exec(global(), QStringLiteral("delete from D00007QZ"));
        exec(global(), QStringLiteral("delete from D00010QZ"));
        exec(global(),
             QStringLiteral("insert into D00010QZ (ID, KOD, KRAJ, NAZWA) values (1, 'EUR', 'UE', 'euro'), "
                            "(2, 'USD', 'USA', 'dolar')"));
        // Kind 2 is the default through AKT 'T'. Several tests rely on the default not being the
        // first kind, since otherwise "default" and "first" would give the same result.
        exec(global(), QStringLiteral("insert into D00007QZ (ID, NAZWA, AKT) values (1, 'Średni NBP', 'N'), "
                                      "(2, 'Kupna', 'T')"));
        // The rows were changed by plain SQL behind these tables, so those already open have to be
        // read again before a window shows them.
        for (db::Table* t :
             {&DMG->tblGlobalWaluty, &DMG->tblGlobalRodzajeKursow, &DMG->tblGlobalTabelaKursow})
            if (t->isActive()) t->refresh();
    }
    // The day is stored with the time 00:00, the form in which the window's own saves are looked
    // up below.
    void addKurs(int id, int rodzaj, const QDate& day, const QString& kod, double kurs)
    {
        exec(global(),
             QStringLiteral(
                 "insert into D00006QZ (ID, IDRODZAJ, DATA, KODWALUTY, KURS) values (?, ?, ?, ?, ?)"),
             {id, rodzaj, QDateTime(day, QTime(0, 0)), kod, kurs});
    }
    // Types into the named edits of the editor and presses "&Zapisz"; true when it closed.
    static bool fill(QDialog& d, const QList<QPair<const char*, QString>>& texts)
    {
        // The edits are found by object name, so one helper serves editors of different classes. A
        // wrong name fails the test and is skipped instead of being dereferenced. With an empty
        // list the helper just presses the save button.
        for (const auto& [name, text] : texts) {
            auto* edit = d.findChild<QLineEdit*>(QLatin1String(name));
            EXPECT_NE(edit, nullptr) << name;
            if (!edit) continue;
            edit->selectAll();
            QTest::keyClicks(edit, text);
        }
        d.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        return !d.isVisible();
    }
    // The day and the kind are set explicitly, so the tests do not depend on today's date or on
    // the kind the window starts with.
    TfrmBrowseTabelaKursow& openRates(int rodzaj)
    {
        ShowTabeleKursow();
        EXPECT_TRUE(frmBrowseTabelaKursow);
        frmBrowseTabelaKursow->dteDzien->setDate(kDzien);
        frmBrowseTabelaKursow->SetRodzaj(rodzaj);
        return *frmBrowseTabelaKursow;
    }
    QString lastMessage() const { return lastMessageText(dialogs); }
};

TEST_F(WalutyTest, OneRatePerDayCurrencyAndKind)
{
    TfrmBrowseTabelaKursow& w = openRates(1);
    EXPECT_EQ(w.edtRodzaj->text(), QStringLiteral("Średni NBP"));
    EXPECT_TRUE(w.acnNowy->isEnabled());
    // There is no rate on this day yet, so there is nothing to edit, while adding is possible
    // because a kind is set.
    EXPECT_FALSE(w.acnEdycja->isEnabled());

    dialogs.answerDialog([&](QDialog& d) {
        // The rate is typed with a decimal comma and has to arrive in the database as the number
        // 4.31.
        EXPECT_TRUE(fill(d, {{"edtKodWaluty", "EUR"}, {"edtKurs", "4,31"}}));
    });
    w.acnNowy->trigger();
    EXPECT_EQ(w.dbgMain->model()->rowCount(), 1);
    EXPECT_EQ(count(global(),
                    QStringLiteral("select count(*) from D00006QZ where IDRODZAJ = 1 and KODWALUTY = 'EUR' "
                                   "and DATA = '2024-03-01 00:00:00' and KURS = 4.31")),
              1);
    EXPECT_EQ(w.cbxDni->count(), 1) << "the new day is offered";

    // The same currency again on that day and kind is refused ...
    dialogs.answerDialog([&](QDialog& d) {
        // The first answer closes the refusal and the second confirms leaving. The code is typed
        // as "eur" to show that letter case does not get round the check.
        dialogs.answer(mrOk);
        EXPECT_FALSE(fill(d, {{"edtKodWaluty", "eur"}, {"edtKurs", "4,40"}}));
        dialogs.answer(mrYes); // leave without saving
        d.findChild<QPushButton*>(QStringLiteral("btnAnuluj"))->click();
    });
    w.acnNowy->trigger();
    // The question about leaving comes after the refusal, so the refusal is not the last message
    // and the whole list is searched.
    EXPECT_TRUE(std::any_of(dialogs.messages().begin(), dialogs.messages().end(), [](const ShownMessage& m) {
        return m.request.text ==
               QStringLiteral("Waluta o tym KODZIE dla tego KURSU jest już wprowadzona w tym dniu.");
    }));

    // ... under another kind it is accepted.
    w.SetRodzaj(2);
    // The day and the currency are as before and only the kind differs, which is enough to make
    // the rate a separate one.
    dialogs.answerDialog([&](QDialog& d) {
        EXPECT_TRUE(fill(d, {{"edtKodWaluty", "EUR"}, {"edtKurs", "4,20"}}));
    });
    w.acnNowy->trigger();
    EXPECT_EQ(count(global(), QStringLiteral("select count(*) from D00006QZ where KODWALUTY = 'EUR'")), 2);
    // The helper returns the number that the query yields, here the highest key and not a count.
    // The refused attempt used up no key: the two saved rates have 1 and 2.
    EXPECT_EQ(count(global(), QStringLiteral("select max(ID) from D00006QZ")), 2)
        << "the highest ID plus one";
}

// The check is called directly, without a window. The id names the rate being edited, which must
// not collide with itself; 0 stands for a new rate.
TEST_F(WalutyTest, TheRuleTableOfRates)
{
    addKurs(1, 1, kDzien, QStringLiteral("EUR"), 4.3);
    // One stored rate, EUR of kind 1 with key 1, is compared with each case. The cases that differ
    // from the first change one thing at a time, so a failure points at the part of the rule that
    // broke.
    const struct
    {
        QDate day;
        const char* kod;
        int rodzaj;
        int id;
        bool taken;
    } cases[] = {
        {kDzien, "EUR", 1, 0, true},             // a second rate
        {kDzien, "eur", 1, 0, true},             // letter case does not make another currency
        {kDzien, "EUR", 1, 1, false},            // the rate itself
        {kDzien, "EUR", 2, 0, false},            // another kind
        {kDzien.addDays(1), "EUR", 1, 0, false}, // another day
        {kDzien, "USD", 1, 0, false},            // another currency
    };
    for (const auto& c : cases)
        EXPECT_EQ(KursZajety(global(), c.day, QLatin1String(c.kod), c.rodzaj, c.id), c.taken)
            << c.kod << " " << c.rodzaj << " " << c.day.toString().toStdString();
    // The single stored rate gives a list of exactly one day.
    EXPECT_EQ(DniKursow(global(), 1), QList<QDate>{kDzien});
}

TEST_F(WalutyTest, OnlyOneKindIsTheDefault)
{
    ShowRodzajeKursow();
    ASSERT_TRUE(frmBrowseRodzajeKursow);
    TfrmBrowseRodzajeKursow& w = *frmBrowseRodzajeKursow;
    // Editing works on the table's current row, so the kind without the default mark is made
    // current first.
    ASSERT_TRUE(DMG->tblGlobalRodzajeKursow.locate(QStringLiteral("ID"), 1));
    dialogs.answerDialog([&](QDialog& d) {
        auto* box = d.findChild<QCheckBox*>(QStringLiteral("chkDomyslny"));
        box->click();
        ASSERT_TRUE(box->isChecked());
        dialogs.answer(mrOk);
        // Nothing is typed: the empty list leaves the ticked box as the only change to save, and
        // kind 2 already holds the default.
        EXPECT_FALSE(fill(d, {}));
        EXPECT_FALSE(box->isChecked()) << "the box is cleared";
        EXPECT_EQ(lastMessage(), QStringLiteral("Kurs domyślny został już ustalony."));
        dialogs.answer(mrYes); // leave without saving
        d.findChild<QPushButton*>(QStringLiteral("btnAnuluj"))->click();
    });
    w.acnEdycja->trigger();
    // Neither the refused save nor the cancel moved the default away from kind 2.
    EXPECT_EQ(DomyslnyRodzajKursu(global()), 2);

    // Unticked, no kind is the default: the rate chooser starts on the first kind.
    ASSERT_TRUE(DMG->tblGlobalRodzajeKursow.locate(QStringLiteral("ID"), 2));
    dialogs.answerDialog([&](QDialog& d) {
        d.findChild<QCheckBox*>(QStringLiteral("chkDomyslny"))->click();
        EXPECT_TRUE(fill(d, {}));
    });
    w.acnEdycja->trigger();
    // With no kind marked the function returns 0, which is not the key of either kind.
    EXPECT_EQ(DomyslnyRodzajKursu(global()), 0);
    // The starting value -1 is no kind's key, so the check below also fails if the chooser never
    // opened.
    int startKind = -1;
    dialogs.answerDialog([&](QDialog& d) {
        startKind = dynamic_cast<TfrmBrowseTabelaKursow&>(d).Rodzaj();
        d.findChild<QPushButton*>(QStringLiteral("btnAnuluj"))->click();
    });
    // No currency is named here, since only the starting kind matters.
    services::windows().chooseTabelaKursow(QString(), 0);
    EXPECT_EQ(startKind, 1);

    // A kind with rates stays.
    addKurs(1, 2, kDzien, QStringLiteral("EUR"), 4.3);
    // Kind 2, "Kupna", is still the current row and now has a rate, so deleting it gives a refusal
    // to acknowledge and no question.
    dialogs.answer(mrOk);
    w.acnUsun->trigger();
    EXPECT_EQ(lastMessage(),
              QStringLiteral("Rodzaju kursu \"Kupna\" nie można usunąć, gdyż jest używany w tabeli kursów."));
    EXPECT_EQ(count(global(), QStringLiteral("select count(*) from D00007QZ")), 2);
}

// Both rates belong to kind 2, the default, so the chooser has to list two rows without being told
// the kind.
TEST_F(WalutyTest, TheRateChooserStartsOnTheDefaultKindAndTheCurrency)
{
    addKurs(1, 2, kDzien, QStringLiteral("EUR"), 4.3);
    addKurs(2, 2, kDzien, QStringLiteral("USD"), 3.9);
    dialogs.answerDialog([&](QDialog& d) {
        auto& w = dynamic_cast<TfrmBrowseTabelaKursow&>(d);
        EXPECT_EQ(w.Rodzaj(), 2);
        EXPECT_EQ(w.dbgMain->model()->rowCount(), 2);
        w.btnOK->click();
    });
    // The currency is given in lower case and must still find the stored USD. The day is passed as
    // a number, not as a date.
    EXPECT_EQ(services::windows().chooseTabelaKursow(QStringLiteral("usd"), sys::dayNumber(kDzien)), mrOk);
    // The chosen rate is read from the chooser's own table after the dialog has closed; 4.3 would
    // mean that it had stayed on EUR.
    EXPECT_DOUBLE_EQ(DMG->tblGlobalDLGTabelaKursow.fieldByName(QStringLiteral("KURS")).asDouble(), 3.9);
}

// The kind is deleted by SQL while the window is showing it, as another user could do.
TEST_F(WalutyTest, ACancelledKindChoiceOfADeletedKindLeavesNoKind)
{
    TfrmBrowseTabelaKursow& w = openRates(1);
    exec(global(), QStringLiteral("delete from D00007QZ where ID = 1"));
    // Cancel closes the chooser that WybierzRodzaj opens, and OK closes the message that follows.
    // Swapped, the two answers would go to the wrong dialogs.
    dialogs.answer(mrCancel); // the kind chooser
    dialogs.answer(mrOk);
    w.WybierzRodzaj();
    EXPECT_EQ(lastMessage(), QStringLiteral("Wybrany rodzaj kursu został usunięty!"));
    // Cancelling cannot keep a kind that no longer exists, so the window falls back to 0. Without
    // a kind there are no rows to list and no rate can be added.
    EXPECT_EQ(w.Rodzaj(), 0);
    EXPECT_FALSE(w.acnNowy->isEnabled());
    EXPECT_EQ(w.dbgMain->model()->rowCount(), 0);
}

// The same refusal is tried on a new currency and on an existing one. Each time the dialog stays
// open and is then saved with an acceptable code.
TEST_F(WalutyTest, CurrencyCodesStayUniqueAndNewCurrenciesTakeTheNextKey)
{
    ShowWaluty();
    ASSERT_TRUE(frmBrowseWaluty);
    TfrmBrowseWaluty& w = *frmBrowseWaluty;

    // Another currency's code is refused, to a new currency and to a changed one.
    dialogs.answerDialog([&](QDialog& d) {
        dialogs.answer(mrOk);
        EXPECT_FALSE(fill(d, {{"edtKod", "eur"}}));
        EXPECT_EQ(lastMessage(), QStringLiteral("Pole \"KOD\" nie może się powtarzać!"));
        // The new text replaces the refused "eur", because the helper selects the edit's content
        // before typing.
        EXPECT_TRUE(fill(d, {{"edtKod", "CHF"}, {"edtNazwa", "frank"}}));
    });
    w.acnNowy->trigger();
    // The seeded currencies have keys 1 and 2, so the new one gets 3.
    EXPECT_EQ(value(global(), QStringLiteral("select ID from D00010QZ where KOD = 'CHF'")).toInt(), 3);

    ASSERT_TRUE(DMG->tblGlobalWaluty.locate(QStringLiteral("KOD"), QStringLiteral("USD")));
    dialogs.answerDialog([&](QDialog& d) {
        dialogs.answer(mrOk);
        EXPECT_FALSE(fill(d, {{"edtKod", "EUR"}}));
        EXPECT_EQ(lastMessage(), QStringLiteral("Pole \"KOD\" nie może się powtarzać!"));
        // USD is typed again in its own row. The uniqueness check has to leave out the row being
        // edited, or changing just the country would be impossible.
        EXPECT_TRUE(fill(d, {{"edtKod", "USD"}, {"edtKraj", "Stany"}})) << "its own code is kept";
    });
    w.acnEdycja->trigger();
    EXPECT_EQ(value(global(), QStringLiteral("select KRAJ from D00010QZ where ID = 2")).toString(),
              QStringLiteral("Stany"));
    EXPECT_EQ(count(global(), QStringLiteral("select count(*) from D00010QZ where KOD = 'EUR'")), 1);
}

// EUR is used in two places, by an account and by a bank record, and the refusal has to name both.
TEST_F(WalutyTest, ACurrencyTheYearUsesIsNotDeleted)
{
    addKonto(QStringLiteral("202"), QStringLiteral("B"), QStringLiteral("EUR"));
    exec(rok(),
         QStringLiteral("insert into R00001QZ (ID, NUMER, NAZWA, WALUTA) values (1, 1, 'Bank', 'EUR')"));
    ShowWaluty();
    ASSERT_TRUE(frmBrowseWaluty);
    TfrmBrowseWaluty& w = *frmBrowseWaluty;
    ASSERT_TRUE(DMG->tblGlobalWaluty.locate(QStringLiteral("KOD"), QStringLiteral("EUR")));
    dialogs.answer(mrOk);
    w.acnUsun->trigger();
    EXPECT_EQ(lastMessage(),
              QStringLiteral("Waluty o kodzie \"EUR\" nie można usunąć, gdyż jest używana: plan kont, "
                             "kartoteka rachunków bankowych."));
    EXPECT_EQ(count(global(), QStringLiteral("select count(*) from D00010QZ where KOD = 'EUR'")), 1);

    // Nothing uses USD, so here the window asks for confirmation and the Yes removes it.
    ASSERT_TRUE(DMG->tblGlobalWaluty.locate(QStringLiteral("KOD"), QStringLiteral("USD")));
    dialogs.answer(mrYes);
    w.acnUsun->trigger();
    EXPECT_EQ(lastMessage(), QStringLiteral("Czy chcesz usunąć walutę o kodzie \"USD\"?"));
    EXPECT_EQ(count(global(), QStringLiteral("select count(*) from D00010QZ where KOD = 'USD'")), 0);
}

} // namespace
