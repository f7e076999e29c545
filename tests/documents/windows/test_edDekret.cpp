// The posting editor offscreen: accounts typed show their names or what is wrong
// with them, the currency follows the accounts, amounts convert at the rate, a
// refused save stays on the field at fault, the choosers and keys fill the
// fields, and a saved posting reaches the document's postings set with its
// settlement item kept in step.
#include "DekretFixture.h"
#include "accounts/DMKonta.h"
#include "app/DMGServer.h"
#include "app/GlobalRoutines.h"
#include "app/ZoRegistry.h"
#include "documents/windows/edDekret.h"
#include "platform/sys/Dates.h"
#include "platform/widgets/DBControls.h"
#include "services/Services.h"
#include "support/gui/GuiInput.h"
#include "ui/CustomDBParserEdit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace zotest;

namespace {

// Runs the real editor over the working sets of the base fixture: a test queues a handler that
// plays the user, EditDekret opens the window, and the sets are checked after it has closed. New
// ids are read back from the counters of the year's database.
class EdDekretTest : public DekretTest
{
protected:
    void TearDown() override
    {
        // The slots may hold functions that refer to variables of the finished test, so they are
        // emptied before the next one. TestZnaczniki is a global switch and has to be put back as
        // well.
        services::windows() = {};
        services::accounts() = {};
        services::documentEditor() = {};
        TestZnaczniki = false;
        DekretTest::TearDown();
    }

    // Runs the editor on the working sets; work() handles the window and closes it.
    int edit(int mode, int id, const std::function<void(TfrmEdDekret&)>& work, const QString& wn = QString(),
             const QString& ma = QString(), const QString& opis = QString(), double kwota = 0,
             double kwotaWal = 0)
    {
        // The handler is queued before EditDekret, which returns only when the window has closed.
        // The tests pass mode 1 with id -1 for a new posting and mode 0 with the id of a posting
        // to edit. The cast is not checked, so the first dialog to open has to be the editor.
        dialogs.answerDialog([&work](QDialog& d) { work(static_cast<TfrmEdDekret&>(d)); });
        return EditDekret(idDok, id, dok, zapisy, rozrach, rozrPoz, mode, wn, ma, opis, kwota, kwotaWal);
    }

    // Types into an edit as the user would after clearing it.
    static void retype(QLineEdit* e, const QString& text)
    {
        // The keys go to the widget that has the focus, so the edit takes it first. With
        // everything selected, the first key replaces the old text. The focus stays in the edit,
        // and what happens on leaving it waits for the next change of focus.
        e->setFocus(Qt::OtherFocusReason);
        e->selectAll();
        typeText(text);
    }

    // A null value reads as 0 here, so tests that care about null look at valueOf instead.
    static double amount(db::Dataset& ds, int id, const char* name)
    {
        return valueOf(ds, id, name).toDouble();
    }

    // Row 4 of R00016QZ holds the last id given to a posting, so this names the new posting only
    // until another one is started.
    int lastPostingId()
    {
        return int(value(rok(), QStringLiteral("select NUMER from R00016QZ where ID = 4")).toInt());
    }
};

// Account 130 is kept in EUR and 401 in złoty. One foreign account is enough to open the foreign
// amount, the rate and the conversion button.
TEST_F(EdDekretTest, TypedAccountsShowTheirNamesAndANewPostingJoinsTheSet)
{
    const int result = edit(1, -1, [](TfrmEdDekret& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Dekret"));
        EXPECT_FALSE(f.edtKwotaWal->isEnabled()) << "a posting without accounts is in złoty";
        EXPECT_FALSE(f.cbxZnacznik->isVisibleTo(&f)) << "markers only with /TEST_ZNACZNIKI";

        retype(f.edtKontoWn, QStringLiteral("x"));
        // Letters of an account number turn into capitals while they are typed.
        EXPECT_EQ(f.edtKontoWn->text(), QStringLiteral("X"));
        EXPECT_EQ(f.lblNazwaWn->text(), QStringLiteral("! BRAK KONTA"));
        retype(f.edtKontoWn, QStringLiteral("130"));
        EXPECT_EQ(f.lblNazwaWn->text(), QStringLiteral("Konto 130"));
        // A blocked account exists, but the label shows the block in place of its name.
        retype(f.edtKontoMa, QStringLiteral("300"));
        EXPECT_EQ(f.lblNazwaMa->text(), QStringLiteral("! KONTO ZABLOKOWANE"));
        retype(f.edtKontoMa, QStringLiteral("401"));
        EXPECT_EQ(f.lblNazwaMa->text(), QStringLiteral("Konto 401"));

        EXPECT_TRUE(f.edtKwotaWal->isEnabled());
        EXPECT_TRUE(f.edtKurs->isEnabled());
        EXPECT_TRUE(f.btnPrzelicz->isEnabled());
        EXPECT_EQ(f.lblKodWal->text(), QStringLiteral("EUR"));
        EXPECT_EQ(f.edtKurs->text(), QStringLiteral("0,00"));

        // The amount fields accept a sum: 100+20 gives 120, and 120 at the rate of 4,5 gives 540.
        retype(f.edtKwotaWal, QStringLiteral("100+20"));
        retype(f.edtKurs, QStringLiteral("4,5"));
        f.edtOpis->setFocus();
        EXPECT_EQ(f.edtKwota->text(), QStringLiteral("540,00")) << "leaving the rate with no amount converts";
        retype(f.edtOpis, QStringLiteral("Zakup walut"));
        click(f.btnOK);
    });
    EXPECT_EQ(result, mrOk);
    ASSERT_EQ(zapisy.recordCount(), 1);
    const int id = lastPostingId();
    EXPECT_EQ(valueOf(zapisy, id, "IDDOK").toInt(), idDok);
    EXPECT_EQ(valueOf(zapisy, id, "KONTOWN").toString(), QStringLiteral("130"));
    EXPECT_EQ(valueOf(zapisy, id, "KONTOMA").toString(), QStringLiteral("401"));
    EXPECT_EQ(amount(zapisy, id, "KWOTA"), 540);
    EXPECT_EQ(amount(zapisy, id, "KWOTAWAL"), 120);
    EXPECT_EQ(valueOf(zapisy, id, "KODWAL").toString(), QStringLiteral("EUR"));
    EXPECT_EQ(valueOf(zapisy, id, "OPIS").toString(), QStringLiteral("Zakup walut"));
    // Neither 130 nor 401 is a settlement account, so the posting gets no settlement item.
    EXPECT_TRUE(valueOf(zapisy, id, "IDROZR").isNull());
    EXPECT_EQ(field(zapisy, "ID").asInt(), id) << "the set stands on the new posting";
}

// Each refusal shows one message, puts the focus on the field at fault and leaves the window open,
// so the same window can go through all of them in turn.
TEST_F(EdDekretTest, ARefusedSaveStaysOnTheFieldAtFault)
{
    const int before = lastPostingId();
    const int result = edit(1, -1, [this](TfrmEdDekret& f) {
        retype(f.edtKontoWn, QStringLiteral("999"));
        // The other account is a valid one, so the message can only concern the WINIEN side.
        retype(f.edtKontoMa, QStringLiteral("100"));
        dialogs.answer(mrOk);
        click(f.btnOK);
        EXPECT_EQ(lastMessage().text, QStringLiteral("Konto WINIEN (999) nie istnieje!"));
        EXPECT_EQ(f.focusWidget(), f.edtKontoWn);

        retype(f.edtKontoWn, QStringLiteral("401"));
        retype(f.edtKontoMa, QStringLiteral("240"));
        dialogs.answer(mrOk);
        // The button for going on runs the same checks as OK.
        click(f.btnDalej);
        EXPECT_EQ(lastMessage().text, QStringLiteral("Konto MA (240) jest dwusaldowe!"));
        EXPECT_EQ(f.focusWidget(), f.edtKontoMa);

        retype(f.edtKontoMa, QStringLiteral("100"));
        // A good amount is entered first, so that the refused ones below have a value to fall back
        // to.
        retype(f.edtKwota, QStringLiteral("150"));
        f.edtOpis->setFocus();
        // An amount that does not read, or that the amount columns cannot show
        // whole, is refused on leaving, and the amount stays.
        const std::pair<const char*, QString> refused[] = {
            {"abc", QStringLiteral("„abc” nie jest kwotą ani działaniem, które da się obliczyć.")},
            {"99999999999999", QStringLiteral("Kwota nie może przekraczać 999 999 999,99.")},
        };
        for (const auto& [typed, message] : refused) {
            retype(f.edtKwota, QString::fromLatin1(typed));
            dialogs.answer(mrOk);
            f.edtOpis->setFocus();
            EXPECT_EQ(lastMessage().text, message);
            EXPECT_EQ(f.edtKwota->value(), 150) << typed;
            EXPECT_EQ(f.edtKwota->text(), QStringLiteral("150,00")) << typed;
        }
        // Zero reads as an amount and may be left in the field; it is refused only on saving.
        retype(f.edtKwota, QStringLiteral("0"));
        dialogs.answer(mrOk);
        click(f.btnOK);
        EXPECT_EQ(lastMessage().text, QStringLiteral("Kwota dekretu nie może być zerowa!"));
        EXPECT_EQ(f.focusWidget(), f.edtKwota);
        EXPECT_TRUE(f.isVisible());
        click(f.btnAnuluj);
    });
    EXPECT_EQ(result, mrCancel);
    EXPECT_TRUE(zapisy.isEmpty());
    // The id is taken when the editor opens, not when it saves, so a cancelled posting leaves a
    // gap in the numbering.
    EXPECT_EQ(lastPostingId(), before + 1) << "the new posting's id is spent all the same";
}

TEST_F(EdDekretTest, APostingNotInTheSetOpensNoWindow)
{
    // No handler is queued, as the missing id has to be noticed before any window is shown.
    EXPECT_EQ(EditDekret(idDok, 999, dok, zapisy, rozrach, rozrPoz, 0), mrCancel);
    EXPECT_TRUE(dialogs.dialogs().empty());
}

TEST_F(EdDekretTest, DalejSavesTheProposedPostingWithResult4)
{
    const int result = edit(
        1, -1,
        [](TfrmEdDekret& f) {
            EXPECT_EQ(f.edtKontoWn->text(), QStringLiteral("401"));
            EXPECT_EQ(f.edtKontoMa->text(), QStringLiteral("100"));
            EXPECT_EQ(f.edtOpis->text(), QStringLiteral("Czynsz"));
            // The proposed 123.456 is rounded to whole grosze when it enters the field, and the
            // rounded amount is what gets saved.
            EXPECT_DOUBLE_EQ(double(f.edtKwota->value()), 123.46);
            EXPECT_FALSE(f.cbxTypRozr->isEnabled());
            EXPECT_EQ(f.cbxTypRozr->currentText(), QStringLiteral("nie umieszczaj w rozrachunkach"));
            click(f.btnDalej);
        },
        QStringLiteral("401"), QStringLiteral("100"), QStringLiteral("Czynsz"), 123.456);
    // The result 4 lets the caller tell this button from OK, although both save the posting.
    EXPECT_EQ(result, 4);
    const int id = lastPostingId();
    EXPECT_EQ(amount(zapisy, id, "KWOTA"), 123.46);
    EXPECT_EQ(amount(zapisy, id, "KWOTAWAL"), 0);
    // Without a foreign account the currency is stored as PLN, not left empty.
    EXPECT_EQ(valueOf(zapisy, id, "KODWAL").toString(), QStringLiteral("PLN"));
}

TEST_F(EdDekretTest, TheForeignAmountFollowsTheCurrencyOfTheAccounts)
{
    // The posting stores no rate. The editor works it out from the two amounts, 430 / 100 = 4,30.
    addZapis(5, QStringLiteral("130"), QStringLiteral("100"), 430, 100);
    const int result = edit(0, 5, [this](TfrmEdDekret& f) {
        EXPECT_EQ(f.edtKurs->text(), QStringLiteral("4,30")) << "the rate of the stored amounts";
        EXPECT_EQ(f.lblKodWal->text(), QStringLiteral("EUR"));

        // The 50 typed here is remembered for the currency. It disappears when the accounts change
        // to złoty ones and returns with account 130, while the rate does not return.
        retype(f.edtKwotaWal, QStringLiteral("50"));
        retype(f.edtKontoWn, QStringLiteral("401"));
        EXPECT_FALSE(f.edtKwotaWal->isEnabled());
        EXPECT_EQ(f.edtKwotaWal->value(), 0);
        EXPECT_EQ(f.lblKodWal->text(), QString());
        EXPECT_EQ(f.Waluta(), QStringLiteral("PLN"));

        retype(f.edtKontoWn, QStringLiteral("130"));
        EXPECT_TRUE(f.edtKwotaWal->isEnabled());
        EXPECT_EQ(f.edtKwotaWal->value(), 50) << "the amount last entered in that currency";
        EXPECT_EQ(f.edtKurs->text(), QStringLiteral("0,00"));

        // The conversion button replaces the amount already there: 50 at 4,2 gives 210.
        retype(f.edtKurs, QStringLiteral("4,2"));
        click(f.btnPrzelicz);
        EXPECT_EQ(f.edtKwota->value(), 210);
        retype(f.edtKurs, QStringLiteral("kurs"));
        click(f.btnPrzelicz);
        EXPECT_EQ(f.edtKwota->value(), 0) << "a rate that does not read is 0";
        // The foreign amount is still 50, so a złoty amount of -210 has the opposite sign and the
        // save is refused.
        retype(f.edtKwota, QStringLiteral("-210"));
        f.edtOpis->setFocus();
        EXPECT_EQ(f.edtKwota->value(), -210);
        dialogs.answer(mrOk);
        click(f.btnOK);
        EXPECT_EQ(lastMessage().text,
                  QStringLiteral("Kwota złotówkowa i kwota walutowa\r\nmuszą być obie dotatnie lub ujemne!"));
        EXPECT_EQ(f.focusWidget(), f.edtKwota);
        click(f.btnAnuluj);
    });
    EXPECT_EQ(result, mrCancel);
    // The editor changed many values on the way, but the working set is written only by a save.
    EXPECT_EQ(amount(zapisy, 5, "KWOTA"), 430) << "cancelling leaves the set alone";
    EXPECT_EQ(amount(zapisy, 5, "KWOTAWAL"), 100);
}

TEST_F(EdDekretTest, TheRateComesFromTheLatestTableOfTheActiveKind)
{
    db::Database& global = DMG->dbGlobal;
    // Two kinds of rate table, of which only the first is active.
    exec(global, QStringLiteral(
                     "insert into D00007QZ (ID, NAZWA, AKT) values (1, 'Średni', 'T'), (2, 'Kupna', 'N')"));
    // Row 2 is the expected one. Row 3 has a later date and is passed over, row 4 belongs to the
    // kind that is not active, and row 5 is for another currency.
    exec(global,
         QStringLiteral(
             "insert into D00006QZ (ID, IDRODZAJ, DATA, KODWALUTY, KURS) values "
             "(1, 1, '2024-03-08 00:00:00', 'EUR', 4.31), (2, 1, '2024-03-11 00:00:00', 'EUR', 4.32), "
             "(3, 1, '2024-03-13 00:00:00', 'EUR', 4.40), (4, 2, '2024-03-12 00:00:00', 'EUR', 9.99), "
             "(5, 1, '2024-03-12 00:00:00', 'USD', 3.90)"));
    QString askedKod;
    double askedDate = 0;
    // Stands in for the chooser window. It notes what it was asked for and leaves the table on row
    // 2, because the editor takes the rate from the row the table stands on.
    services::windows().chooseTabelaKursow = [&](const QString& kod, double date) {
        askedKod = kod;
        askedDate = date;
        DMG->tblGlobalDLGTabelaKursow.open();
        return DMG->tblGlobalDLGTabelaKursow.locate(QStringLiteral("ID"), 2) ? mrOk : mrCancel;
    };
    addZapis(5, QStringLiteral("130"), QStringLiteral("100"), 430, 100);
    const int result = edit(0, 5, [](TfrmEdDekret& f) {
        EXPECT_TRUE(f.btnKurs->isEnabled());
        click(f.btnKurs);
        EXPECT_EQ(f.edtKurs->text(), QStringLiteral("4,32"));
        // Choosing a rate converts at once, without the conversion button: 100 at 4,32 gives 432.
        EXPECT_EQ(f.edtKwota->value(), 432);
        click(f.btnOK);
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(askedKod, QStringLiteral("EUR"));
    // The date arrives as a day number, and only its whole part is compared.
    EXPECT_EQ(int(askedDate), sys::dayNumber(QDate(2024, 3, 11)));
    EXPECT_EQ(amount(zapisy, 5, "KWOTA"), 432);
}

// The choosers are replaced by functions that leave their tables on a fixed row or return a fixed
// text. The test then follows what the editor passes to them and what it puts into the fields.
TEST_F(EdDekretTest, ChoosersAndKeysFillTheAccountFields)
{
    exec(rok(), QStringLiteral("insert into R00015QZ (ID, NUMER, NAZWASKROCONA) values (5, 12, 'Alfa')"));
    QStringList asked;
    // Notes the number already typed and the mode, then stands on account 202 as if the user had
    // picked it.
    services::windows().chooseKonto = [&](const QString& numer, int mode) {
        asked << numer + QLatin1Char('/') + QString::number(mode);
        DM->tblFirmRokDLGPlanKont.open();
        return DM->tblFirmRokDLGPlanKont.locate(QStringLiteral("NUMER"), QStringLiteral("202")) ? mrOk
                                                                                                : mrCancel;
    };
    // Gives only the kind of record and no id, so the editor has to go on to the contractor
    // chooser below to get one.
    services::accounts().chooseKartoteka = [](int& kind, int& id) {
        kind = 1;
        id = 0;
        return true;
    };
    services::windows().chooseKontrahent = [] {
        DMKonta->tblFirmRokDLGKontrah.open();
        return DMKonta->tblFirmRokDLGKontrah.locate(QStringLiteral("ID"), 5) ? mrOk : mrCancel;
    };
    QString selected;
    // Receives the contractor just chosen and returns the account that belongs to it. All
    // arguments are noted in one text so they can be compared at once.
    services::documentEditor().selectKontoKartoteki = [&](int kind, int id, const QString& numer,
                                                          const QString& nazwa, bool single) {
        selected = QStringLiteral("%1/%2/%3/%4/%5").arg(kind).arg(id).arg(numer, nazwa).arg(single);
        return QStringLiteral("201-1");
    };
    services::documentEditor().chooseOpis = [](QString& opis) {
        opis = QStringLiteral("Opis wzorcowy");
        return true;
    };

    const int result = edit(1, -1, [](TfrmEdDekret& f) {
        for (QToolButton* b : {f.btnKontoWn, f.btnKontoMa, f.btnKartWn, f.btnKartMa, f.btnOpis})
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_FALSE(f.btnKurs->isEnabled()) << "no rate-table chooser, and a złoty posting";

        retype(f.edtKontoWn, QStringLiteral("20"));
        // F2 passes the unfinished number on, so the chooser is asked for 20.
        pressKey(Qt::Key_F2);
        EXPECT_EQ(f.edtKontoWn->text(), QStringLiteral("202"));
        // Delete clears the whole field, not one character, and the account name goes with it.
        pressKey(Qt::Key_Delete);
        EXPECT_EQ(f.edtKontoWn->text(), QString());
        EXPECT_EQ(f.lblNazwaWn->text(), QString());
        f.edtKontoMa->setFocus();
        // Alt+K works for the account field that has the focus, here the MA side.
        pressKey(Qt::Key_K, Qt::AltModifier);
        EXPECT_EQ(f.edtKontoMa->text(), QStringLiteral("201-1"));
        EXPECT_EQ(f.lblNazwaMa->text(), QStringLiteral("Konto 201-1"));
        // 201-1 is a settlement account, so the settlement kind can now be chosen.
        EXPECT_TRUE(f.cbxTypRozr->isEnabled());
        EXPECT_EQ(f.cbxTypRozr->currentIndex(), 0);
        click(f.btnKontoWn);
        click(f.btnOpis);
        EXPECT_EQ(f.edtOpis->text(), QStringLiteral("Opis wzorcowy"));
        click(f.btnAnuluj);
    });
    EXPECT_EQ(result, mrCancel);
    // The second request comes from the button after the field was cleared, hence the empty
    // number.
    EXPECT_EQ(asked, QStringList({QStringLiteral("20/1"), QStringLiteral("/1")}));
    // Kind 1 and id 5, then the number and short name from the contractor's row, and true for the
    // last argument.
    EXPECT_EQ(selected, QStringLiteral("1/5/12/Alfa/1"));
}

TEST_F(EdDekretTest, ChoosersWithoutTheirWindowsAreOff)
{
    // The slots are emptied before the window opens, since the buttons are expected to be off from
    // the start.
    services::windows().chooseKonto = nullptr;
    services::windows().chooseTabelaKursow = nullptr;
    services::accounts().chooseKartoteka = nullptr;
    services::documentEditor().chooseOpis = nullptr;
    edit(1, -1, [](TfrmEdDekret& f) {
        for (QToolButton* b : {f.btnKontoWn, f.btnKontoMa, f.btnKartWn, f.btnKartMa, f.btnOpis, f.btnKurs})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        retype(f.edtKontoWn, QStringLiteral("130"));
        // Account 130 brings in a foreign currency, yet without a chooser the rate button stays
        // off.
        EXPECT_FALSE(f.btnKurs->isEnabled());
        pressKey(Qt::Key_F2); // nothing to open: the field keeps what was typed
        EXPECT_EQ(f.edtKontoWn->text(), QStringLiteral("130"));
        click(f.btnAnuluj);
    });
}

TEST_F(EdDekretTest, TheSettlementKindAndPaymentDateFollowTheAccounts)
{
    // A stored date that does not read must not upset the editor.
    ASSERT_TRUE(WriteUserData(QStringLiteral("LAST_ROZR"), QStringLiteral("garbage")));
    int result = edit(1, -1, [](TfrmEdDekret& f) {
        EXPECT_EQ(f.detDataPlatnosci->date(), QDate(2024, 3, 10)) << "no items yet: the voucher date";
        retype(f.edtKontoWn, QStringLiteral("201-1"));
        pressKey(Qt::Key_Return);
        EXPECT_EQ(f.focusWidget(), f.edtKontoMa) << "Enter moves to the next field";
        // Typed without setting the focus, so the text reaches the MA field only if Enter has
        // moved there.
        typeText(QStringLiteral("100"));
        f.detDataPlatnosci->setFocus();
        pressKey(Qt::Key_Return);
        EXPECT_EQ(f.focusWidget(), f.btnDalej)
            << "Enter in the payment date goes to \"&Dalej\" without pressing it";
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(f.cbxTypRozr->isEnabled());
        EXPECT_EQ(f.cbxTypRozr->currentIndex(), 0);
        EXPECT_TRUE(f.detDataPlatnosci->isEnabled());
        // With no settlement account left, the kind jumps to the entry for staying out of
        // settlements and both fields are locked.
        retype(f.edtKontoWn, QStringLiteral("401"));
        EXPECT_FALSE(f.cbxTypRozr->isEnabled());
        EXPECT_EQ(f.cbxTypRozr->currentIndex(), 2);
        EXPECT_FALSE(f.detDataPlatnosci->isEnabled());
        retype(f.edtKontoWn, QStringLiteral("201-2"));
        // A new settlement account starts again from the first kind, not from the 2 forced before.
        EXPECT_EQ(f.cbxTypRozr->currentIndex(), 0);
        f.cbxTypRozr->setFocus();
        f.cbxTypRozr->setCurrentIndex(2);
        // Setting the index in code does not emit activated, which Qt sends only for a choice by
        // the user. It is emitted by hand so that the editor reacts.
        Q_EMIT f.cbxTypRozr->activated(2);
        EXPECT_FALSE(f.detDataPlatnosci->isEnabled()) << "a payment date only for an item to be settled";
        f.detDataPlatnosci->setDate(QDate(2024, 4, 30));
        retype(f.edtKwota, QStringLiteral("10"));
        click(f.btnOK);
    });
    ASSERT_EQ(result, mrOk);
    const int id = lastPostingId();
    EXPECT_EQ(valueOf(zapisy, id, "TYPROZR").toInt(), 2);
    EXPECT_TRUE(rozrach.isEmpty());
    QString last;
    ReadUserData(QStringLiteral("LAST_ROZR"), last);
    // The date is stored as a day number. It is kept even though the field was disabled and the
    // posting made no item.
    EXPECT_EQ(last.toInt(), sys::dayNumber(QDate(2024, 4, 30)));

    // A document with items proposes the last payment date used.
    addRozrach(50, QStringLiteral("201-1"), QStringLiteral("W"), 100, QDate(2024, 3, 31));
    result = edit(1, -1, [](TfrmEdDekret& f) {
        // The date proposed is the stored 30 April, not the 31 March of the item in the set.
        EXPECT_EQ(f.detDataPlatnosci->date(), QDate(2024, 4, 30));
        click(f.btnAnuluj);
    });
    EXPECT_EQ(result, mrCancel);
}

// The markers on offer follow the group of the contractor behind the accounts. The data gives Alfa
// group 2 and Beta group 1, while no contractor has group 3.
TEST_F(EdDekretTest, MarkersOfTheContractorsGroupAndTheResultAccountRule)
{
    TestZnaczniki = true;
    // Makes a marker required on accounts that start with 4 or 7.
    setRokParam(QStringLiteral("ZNACZNIKWYNIKOWE"), QStringLiteral("T"));
    exec(rok(), QStringLiteral("insert into R00042QZ (ID, NAZWA) values (1, 'A'), (2, 'B'), (3, 'C')"));
    exec(rok(), QStringLiteral("insert into R00015QZ (ID, NUMER, NAZWASKROCONA, ID_GRUPY) values "
                               "(5, 12, 'Alfa', 2), (6, 13, 'Beta', 1)"));
    exec(rok(),
         QStringLiteral("insert into R00043QZ (ID, ID_GRUPY, NAZWA, OPIS) values (1, 1, 'M1', 'pierwszy'), "
                        "(2, 2, 'M2', 'drugi'), (3, 2, 'M3', 'trzeci'), (4, 3, 'M4', 'czwarty')"));
    addKonto(QStringLiteral("205"));
    // Ties account 205 to contractor 5, Alfa, so a posting on it should offer the markers of group
    // 2.
    exec(rok(), QStringLiteral("update R00013QZ set IDKART = 1, IDKARTPOZ = 5 where NUMER = '205'"));

    // Leaves out the first entry of the box, which is no marker, and keeps two characters, enough
    // for names such as M1.
    auto items = [](QComboBox* c) {
        QStringList out;
        for (int i = 1; i < c->count(); ++i)
            out << c->itemText(i).left(2);
        return out;
    };
    const int result = edit(1, -1, [this, &items](TfrmEdDekret& f) {
        EXPECT_TRUE(f.cbxZnacznik->isVisibleTo(&f));
        EXPECT_EQ(items(f.cbxZnacznik).size(), 4) << "every marker before the list is entered";
        // Neither 401 nor 100 is tied to a contractor, so the list narrows to M4 of group 3, and
        // the 4 at the start of 401 makes a marker compulsory.
        retype(f.edtKontoWn, QStringLiteral("401"));
        retype(f.edtKontoMa, QStringLiteral("100"));
        retype(f.edtKwota, QStringLiteral("10"));
        dialogs.answer(mrOk);
        click(f.btnOK);
        EXPECT_EQ(lastMessage().text,
                  QStringLiteral("Dla kont grupy \"4\" i \"7\" wymagane jest podanie znacznika."));
        EXPECT_EQ(f.focusWidget(), f.cbxZnacznik);
        EXPECT_EQ(items(f.cbxZnacznik), QStringList({QStringLiteral("M4")})) << "groups no contractor has";

        retype(f.edtKontoMa, QStringLiteral("205"));
        f.cbxZnacznik->setFocus();
        EXPECT_EQ(items(f.cbxZnacznik), QStringList({QStringLiteral("M2"), QStringLiteral("M3")}));
        // Ctrl+S makes typing search the description. The letters tr then match trzeci, which is
        // M3, though no marker name begins with them.
        pressKey(Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(f.lblZnacznikPole->text(), QStringLiteral("[Opis]"));
        typeText(QStringLiteral("tr"));
        EXPECT_EQ(f.cbxZnacznik->currentText().left(2), QStringLiteral("M3"));
        click(f.btnOK);
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(valueOf(zapisy, lastPostingId(), "ID_ZNACZNIKA").toInt(), 3);
}

// ---- the settlement item of the posting ----------------------------------------------

TEST_F(EdDekretTest, ANewAmountCorrectsTheItemInPlace)
{
    // An item of 1000 with 600 still open, so 400 has already been allocated.
    addRozrach(50, QStringLiteral("201-1"), QStringLiteral("W"), 1000, QDate(2024, 3, 24), 600);
    addZapis(5, QStringLiteral("201-1"), QStringLiteral("100"), 1000, 0, 50);
    const int result = edit(0, 5, [](TfrmEdDekret& f) {
        EXPECT_EQ(f.detDataPlatnosci->date(), QDate(2024, 3, 24)) << "the item's payment date";
        retype(f.edtKwota, QStringLiteral("1200"));
        click(f.btnOK);
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(amount(zapisy, 5, "KWOTA"), 1200);
    EXPECT_EQ(valueOf(zapisy, 5, "IDROZR").toInt(), 50);
    EXPECT_EQ(amount(rozrach, 50, "KWOTA"), 1200);
    // The open part is the new amount less what was allocated, 1200 - 400 = 800.
    EXPECT_EQ(amount(rozrach, 50, "KWOTAROZL"), 800) << "the allocated 400 stays allocated";
    EXPECT_EQ(rozrach.recordCount(), 1);
}

TEST_F(EdDekretTest, APostingWhoseItemIsMissingIsSavedAndSaysSo)
{
    // The posting refers to item 99, which is not in the set.
    addZapis(5, QStringLiteral("201-1"), QStringLiteral("100"), 1000, 0, 99);
    const int result = edit(0, 5, [this](TfrmEdDekret& f) {
        retype(f.edtKwota, QStringLiteral("900"));
        dialogs.answer(mrOk); // the message comes once the window has closed
        click(f.btnOK);
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(lastMessage().text, QStringLiteral("Nie znaleziono rozrachunku dla tego dekretu!"));
    EXPECT_EQ(amount(zapisy, 5, "KWOTA"), 900);
    // The reference stays as it was, and no new item is made in place of the missing one.
    EXPECT_EQ(valueOf(zapisy, 5, "IDROZR").toInt(), 99);
    EXPECT_TRUE(rozrach.isEmpty());
}

TEST_F(EdDekretTest, ANegativeCurrencyPostingCorrectsItsItemInPlace)
{
    // A negative debit on a settlement account feeds an item on the other side.
    addRozrach(50, QStringLiteral("203"), QStringLiteral("M"), 400, QDate(2024, 3, 24), 400, 100);
    addZapis(5, QStringLiteral("203"), QStringLiteral("100"), -400, -100, 50);
    const int result = edit(0, 5, [](TfrmEdDekret& f) {
        EXPECT_EQ(f.edtKurs->text(), QStringLiteral("4,00"));
        // Both new amounts are negative, as the save requires, and keep the rate of 4,00.
        retype(f.edtKwotaWal, QStringLiteral("-120"));
        retype(f.edtKwota, QStringLiteral("-480"));
        click(f.btnOK);
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(valueOf(rozrach, 50, "STRONA").toString(), QStringLiteral("M"));
    // The item holds positive amounts. The sign of the posting shows only in the side, which stays
    // M.
    EXPECT_EQ(amount(rozrach, 50, "KWOTA"), 480);
    EXPECT_EQ(amount(rozrach, 50, "KWOTAROZL"), 480);
    EXPECT_EQ(amount(rozrach, 50, "KWOTAWAL"), 120);
    EXPECT_EQ(amount(rozrach, 50, "KWOTAWALROZL"), 120);
    EXPECT_EQ(valueOf(zapisy, 5, "IDROZR").toInt(), 50);
}

TEST_F(EdDekretTest, AnotherPaymentDayMovesThePostingToAnItemOfItsOwn)
{
    // Item 50 is fed by two postings; one of them gets another payment day.
    addRozrach(50, QStringLiteral("201-1"), QStringLiteral("W"), 1000, QDate(2024, 3, 24));
    addZapis(5, QStringLiteral("201-1"), QStringLiteral("100"), 600, 0, 50);
    addZapis(6, QStringLiteral("201-1"), QStringLiteral("100"), 400, 0, 50);
    const int result = edit(0, 5, [](TfrmEdDekret& f) {
        // Only the date changes. It alone separates the posting from item 50, as an item has one
        // payment day.
        f.detDataPlatnosci->setDate(QDate(2024, 3, 31));
        click(f.btnOK);
    });
    EXPECT_EQ(result, mrOk);
    // The old item gives up the share of posting 5, 1000 - 600 = 400, and the open part falls with
    // it.
    EXPECT_EQ(amount(rozrach, 50, "KWOTA"), 400);
    EXPECT_EQ(amount(rozrach, 50, "KWOTAROZL"), 400);
    const int moved = valueOf(zapisy, 5, "IDROZR").toInt();
    ASSERT_NE(moved, 50);
    // Row 5 of R00016QZ counts the settlement items, so the new item took its id from there.
    EXPECT_EQ(moved, int(value(rok(), QStringLiteral("select NUMER from R00016QZ where ID = 5")).toInt()));
    EXPECT_EQ(amount(rozrach, moved, "KWOTA"), 600);
    EXPECT_EQ(valueOf(rozrach, moved, "STRONA").toString(), QStringLiteral("W"));
    EXPECT_EQ(valueOf(rozrach, moved, "KONTO").toString(), QStringLiteral("201-1"));
    EXPECT_EQ(QDate::fromString(valueOf(rozrach, moved, "DATAPLATNOSCI").toString().left(10), Qt::ISODate),
              QDate(2024, 3, 31));
    // The other posting stays on item 50, whose 400 now matches its own amount.
    EXPECT_EQ(valueOf(zapisy, 6, "IDROZR").toInt(), 50);
}

TEST_F(EdDekretTest, NotInSettlementsTakesThePostingOffItsItem)
{
    addRozrach(50, QStringLiteral("201-1"), QStringLiteral("W"), 1000, QDate(2024, 3, 24));
    addZapis(5, QStringLiteral("201-1"), QStringLiteral("100"), 600, 0, 50);
    addZapis(6, QStringLiteral("201-1"), QStringLiteral("100"), 400, 0, 50);
    const int result = edit(0, 5, [](TfrmEdDekret& f) {
        EXPECT_TRUE(f.cbxTypRozr->isEnabled());
        f.cbxTypRozr->setCurrentIndex(2);
        // As above, activated is emitted by hand because setting the index does not send it.
        Q_EMIT f.cbxTypRozr->activated(2);
        click(f.btnOK);
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_TRUE(valueOf(zapisy, 5, "IDROZR").isNull());
    EXPECT_EQ(valueOf(zapisy, 5, "TYPROZR").toInt(), 2);
    // Posting 5 takes its 600 away and the item stays for posting 6, which still feeds it with
    // 400.
    EXPECT_EQ(amount(rozrach, 50, "KWOTA"), 400);
    EXPECT_EQ(amount(rozrach, 50, "KWOTAROZL"), 400);
    EXPECT_EQ(rozrach.recordCount(), 1);
}

// Only the payment date is changed in the window; the accounts, the description and the amount of
// -200 come in as proposals.
TEST_F(EdDekretTest, ANewPostingOnASettlementAccountOpensItsItem)
{
    const int result = edit(
        1, -1,
        [](TfrmEdDekret& f) {
            EXPECT_EQ(f.cbxTypRozr->currentIndex(), 0);
            f.detDataPlatnosci->setDate(QDate(2024, 4, 15));
            click(f.btnOK);
        },
        QStringLiteral("201-1"), QStringLiteral("100"), QStringLiteral("Korekta"), -200);
    EXPECT_EQ(result, mrOk);
    const int id = lastPostingId();
    const int idRozr = valueOf(zapisy, id, "IDROZR").toInt();
    // A null reference would read as 0, so this shows that the posting was tied to an item.
    ASSERT_NE(idRozr, 0);
    EXPECT_EQ(valueOf(rozrach, idRozr, "STRONA").toString(), QStringLiteral("M"))
        << "a negative debit on a settlement account is a payable";
    // The minus of the posting has moved the item to the other side, so its amount is positive.
    EXPECT_EQ(amount(rozrach, idRozr, "KWOTA"), 200);
    // The number is not typed anywhere in the editor; the item gets it from the document.
    EXPECT_EQ(valueOf(rozrach, idRozr, "NUMERDOW").toString(), QStringLiteral("FV/7/2024"));
    EXPECT_EQ(QDate::fromString(valueOf(rozrach, idRozr, "DATAPLATNOSCI").toString().left(10), Qt::ISODate),
              QDate(2024, 4, 15));
}

} // namespace
