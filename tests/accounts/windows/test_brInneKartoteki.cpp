// The user-defined dictionaries window: a new dictionary with its mask and its
// first item numbered 1 (shown 0001) in PLN, an edited item keeping its
// currency, item names unique over all dictionaries while numbers repeat
// between them, the delete of a dictionary refused while an item carries an
// account, and the item chooser locked to one dictionary.
#include "accounts/windows/brInneKartoteki.h"

#include "KartotekaWindowFixture.h"
#include "accounts/DMKonta.h"
#include "accounts/InneKartoteki.h"
#include "accounts/windows/edInneKartoteki.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/widgets/DBControls.h"
#include "services/Services.h"
#include "support/gui/DialogHandler.h"
#include "ui/DBGridSel.h"

#include <QAction>
#include <QPushButton>
#include <QTest>

using namespace zotest;

namespace {

// Tests the window of user-defined dictionaries and their items, from creating both to deleting a
// dictionary and choosing an item. Dictionaries live in R00011QZ, their items in R00012QZ, linked
// by IDINNEKART, and each dictionary's number mask is a parameter row in R00017QZ. The tests
// insert rows by SQL, open the window on a dictionary, trigger its actions and read the tables
// back. Handlers and answers are queued in the order in which the dialogs will come up, and the
// teardown checks that none is left over.
const char* const kNieUzywana = "Kartoteka nie jest używana w żadnym miejscu w planie kont.";

class InneKartotekiWindowTest : public KartotekaWindowTest
{
protected:
    void TearDown() override
    {
        // An answer still queued means that an expected dialog never came up, so the test fails
        // even if its other checks pass.
        EXPECT_EQ(dialogs.pendingAnswers(), 0);
        KartotekaWindowTest::TearDown();
    }
    void addKart(int id, int numer, const QString& nazwa)
    {
        exec(rok(), QStringLiteral("insert into R00011QZ (ID, NUMER, NAZWA) values (?, ?, ?)"),
             {id, numer, nazwa});
        // The window reads a dictionary's mask from a parameter whose name is built from the ID,
        // DLUGINNEKART1 for dictionary 1. The mask '####' shows item number 1 as 0001.
        exec(rok(), QStringLiteral("insert into R00017QZ (PARNAME, PARVALUE) values (?, '####')"),
             {InnaKartMaskParam(id)});
    }
    // The currency defaults to PLN, which is also what a new item is offered. Tests about currency
    // pass EUR, so that a kept value can be told from the default.
    void addPoz(int id, int kart, int numer, const QString& nazwa,
                const QString& waluta = QStringLiteral("PLN"))
    {
        exec(rok(),
             QStringLiteral("insert into R00012QZ (ID, IDINNEKART, NUMER, NAZWAPOZYCJI, WALUTA) "
                            "values (?, ?, ?, ?, ?)"),
             {id, kart, numer, nazwa, waluta});
    }
    TfrmBrowseInneKartoteki& open(int kartId = 0)
    {
        // A table that is already open does not know the rows inserted by SQL and is refreshed. A
        // closed one reads them when it is opened.
        for (db::Table* t : {&DMKonta->tblFirmRokInneKart, &DMKonta->tblFirmRokInneKartPoz})
            if (t->isActive()) t->refresh();
        services::windows().showInneKartoteki();
        EXPECT_TRUE(frmBrowseInneKartoteki);
        // Zero leaves the table where it stands, for tests that begin without a dictionary.
        if (kartId != 0) {
            EXPECT_TRUE(DMKonta->tblFirmRokInneKart.locate(QStringLiteral("ID"), kartId));
        }
        return *frmBrowseInneKartoteki;
    }
    // Returns whether the editor accepted the text and closed. A message raised by the save needs
    // its answer queued before this call, because the click waits for it.
    static bool fill(TfrmEditKartoteka& e, widgets::DBEdit* edit, const QString& text)
    {
        retype(edit, text);
        e.btnOK->click();
        return !e.isVisible();
    }
    QString lastMessage() const { return lastMessageText(dialogs); }
    // Declared in this class, so the answers queued by these tests and the count checked in
    // TearDown belong to the same handler.
    DialogHandler dialogs;
};

TEST_F(InneKartotekiWindowTest, ANewDictionaryGetsItsMaskAndItsFirstItem)
{
    TfrmBrowseInneKartoteki& w = open();
    EXPECT_FALSE(w.acnPozNowy->isEnabled()) << "no dictionary yet";
    dialogs.answerDialog([](QDialog& d) {
        auto& e = dynamic_cast<TfrmEditInneKartoteki&>(d);
        EXPECT_EQ(e.edtNumer->text(), QStringLiteral("1"));
        // The apostrophes check that the name survives being stored. In the query below they are
        // doubled, as SQL requires inside a literal.
        EXPECT_TRUE(fill(e, e.edtNazwa, QStringLiteral("Projekty 'A'")));
    });
    w.acnNowy->trigger();
    const int id =
        value(rok(), QStringLiteral("select ID from R00011QZ where NAZWA = 'Projekty ''A'''")).toInt();
    // The new ID is drawn from the counter in row 15 of R00016QZ, which afterwards holds the ID
    // just given.
    EXPECT_EQ(id, value(rok(), QStringLiteral("select NUMER from R00016QZ where ID = 15")).toInt());
    EXPECT_EQ(value(rok(), QStringLiteral("select PARVALUE from R00017QZ where PARNAME = ?"),
                    {InnaKartMaskParam(id)})
                  .toString(),
              QStringLiteral("####"));
    // A new item goes into the dictionary the table stands on, and IDINNEKART is checked against
    // this ID below.
    EXPECT_TRUE(DMKonta->tblFirmRokInneKart.locate(QStringLiteral("ID"), id));
    dialogs.answerDialog([](QDialog& d) {
        auto& e = dynamic_cast<TfrmEditInneKartotekiPoz&>(d);
        EXPECT_EQ(e.edtNumer->text(), QStringLiteral("1"));
        EXPECT_EQ(e.edtWaluta->text(), QStringLiteral("PLN"));
        EXPECT_TRUE(fill(e, e.edtNazwa, QStringLiteral("Dom 'Pod Lipa'")));
    });
    // Queued after the editor's handler because this message comes up once the editor has closed.
    dialogs.answer(mrOk); // no account uses the dictionary yet
    w.acnPozNowy->trigger();
    EXPECT_EQ(lastMessage(), QString::fromUtf8(kNieUzywana));
    EXPECT_EQ(value(rok(), QStringLiteral("select IDINNEKART from R00012QZ")).toInt(), id);
    ASSERT_EQ(w.dbgPoz->model()->rowCount(), 1);
    // The grid shows the number padded to the mask's width: 1 under "####" becomes 0001, while the
    // editor showed a plain 1.
    EXPECT_EQ(w.dbgPoz->model()->index(0, 0).data().toString(), QStringLiteral("0001"));
}

TEST_F(InneKartotekiWindowTest, ItemNamesAreUniqueOverAllDictionaries)
{
    addKart(1, 1, QStringLiteral("Projekty"));
    addKart(2, 2, QStringLiteral("Samochody"));
    // Both dictionaries get an item numbered 1, which shows that numbers may repeat between
    // dictionaries.
    addPoz(10, 1, 1, QStringLiteral("Alfa"));
    addPoz(20, 2, 1, QStringLiteral("Gamma"), QStringLiteral("EUR"));
    TfrmBrowseInneKartoteki& w = open(2);
    EXPECT_EQ(CurrentInneKartId, 2);
    // Two items exist, but the lower grid is limited to the current dictionary and shows Gamma
    // alone.
    EXPECT_EQ(w.dbgPoz->model()->rowCount(), 1);
    dialogs.answerDialog([this](QDialog& d) {
        auto& e = dynamic_cast<TfrmEditInneKartotekiPoz&>(d);
        // The proposed number follows the highest in this dictionary: number 1 is taken by Gamma,
        // so 2 is offered.
        EXPECT_EQ(e.edtNumer->text(), QStringLiteral("2"));
        dialogs.answer(mrOk);
        // Alfa is an item of dictionary 1, and the name is refused in dictionary 2 all the same.
        EXPECT_FALSE(fill(e, e.edtNazwa, QStringLiteral("Alfa")));
        EXPECT_EQ(lastMessage(), QStringLiteral("NAZWA musi być unikalna!"));
        dialogs.answer(mrOk);
        EXPECT_FALSE(fill(e, e.edtNazwa, QStringLiteral("")));
        EXPECT_EQ(lastMessage(), QStringLiteral("Pole NAZWA musi być wypełnione"));
        // Number 1 is the other dictionary's too: that is allowed; this one's is asked about.
        e.edtNumer->setFocus();
        // Selected first so that the typed 1 replaces the proposed 2 instead of making 12 or 21.
        e.edtNumer->selectAll();
        QTest::keyClicks(e.edtNumer, QStringLiteral("1"));
        // Yes accepts the next free number. The typed 1 collides with Gamma, so Delta is stored
        // with 2, as the query after the dialog confirms.
        dialogs.answer(mrYes);
        dialogs.answer(mrOk); // then: no account uses the dictionary yet
        EXPECT_TRUE(fill(e, e.edtNazwa, QStringLiteral("Delta")));
        // The number question is still the latest message here, as the one about unused
        // dictionaries appears after this handler has returned.
        EXPECT_EQ(dialogs.messages()[dialogs.messages().size() - 1].request.text,
                  QStringLiteral("Wpisany numer jest już zajęty.\r\nCzy nadać następny narastająco?"));
    });
    w.acnPozNowy->trigger();
    EXPECT_EQ(value(rok(), QStringLiteral("select NUMER from R00012QZ where NAZWAPOZYCJI = 'Delta'")).toInt(),
              2);
}

TEST_F(InneKartotekiWindowTest, AnEditedItemKeepsItsCurrency)
{
    addKart(2, 2, QStringLiteral("Samochody"));
    addPoz(20, 2, 1, QStringLiteral("Gamma"), QStringLiteral("EUR"));
    TfrmBrowseInneKartoteki& w = open(2);
    // The edit action opens the item the table stands on.
    ASSERT_TRUE(DMKonta->tblFirmRokInneKartPoz.locate(QStringLiteral("ID"), 20));
    dialogs.answerDialog([](QDialog& d) {
        auto& e = dynamic_cast<TfrmEditInneKartotekiPoz&>(d);
        EXPECT_EQ(e.edtWaluta->text(), QStringLiteral("EUR"));
        // Saved without touching a field. If the editor filled in the default for a new item, EUR
        // would turn into PLN.
        e.btnOK->click();
    });
    w.acnPozEdycja->trigger();
    EXPECT_EQ(value(rok(), QStringLiteral("select WALUTA from R00012QZ where ID = 20")).toString(),
              QStringLiteral("EUR"));
}

TEST_F(InneKartotekiWindowTest, ADictionaryWithALinkedItemStays)
{
    addKart(1, 1, QStringLiteral("Projekty"));
    addPoz(10, 1, 1, QStringLiteral("Alfa"));
    const int konto = addKonto(QStringLiteral("500"));
    // Links the account to item 10 directly in the chart's table. The dictionary itself is not
    // named by the account, so the delete has to look at the items.
    exec(rok(), QStringLiteral("update R00013QZ set IDKART = 7, IDKARTPOZ = 10 where ID = ?"), {konto});
    TfrmBrowseInneKartoteki& w = open(1);
    dialogs.answer(mrOk);
    w.acnUsun->trigger();
    // The refusal must leave the item in place too, not just the dictionary.
    EXPECT_EQ(lastMessage(),
              QStringLiteral("Kartoteki nie można skasować. Pozycje kartoteki przypisane są do planu kont."));
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00012QZ")), 1);
    // With the link gone, the same action asks for confirmation and deletes.
    exec(rok(), QStringLiteral("update R00013QZ set IDKART = null, IDKARTPOZ = null"));
    dialogs.answer(mrYes);
    w.acnUsun->trigger();
    EXPECT_EQ(lastMessage(),
              QStringLiteral("Czy na pewno chcesz skasować dane o podświetlonej kartotece i jej pozycjach?"));
    // The dictionary's items and its mask parameter go with it. R00017QZ is counted for this one
    // name because it can hold other parameters as well.
    for (const char* sql : {"select count(*) from R00011QZ", "select count(*) from R00012QZ",
                            "select count(*) from R00017QZ where PARNAME = 'DLUGINNEKART1'"})
        EXPECT_EQ(count(rok(), QLatin1String(sql)), 0) << sql;
}

TEST_F(InneKartotekiWindowTest, TheItemChooserIsLockedToItsDictionary)
{
    addKart(1, 1, QStringLiteral("Projekty"));
    addKart(2, 2, QStringLiteral("Samochody"));
    addPoz(10, 1, 1, QStringLiteral("Alfa"));
    addPoz(20, 2, 1, QStringLiteral("Gamma"));
    addPoz(21, 2, 2, QStringLiteral("Delta"));
    // The chooser has its own pair of tables, separate from those that open() refreshes, and they
    // too must see the rows just inserted.
    for (db::Table* t : {&DMKonta->tblFirmRokDLGInneKart, &DMKonta->tblFirmRokDLGInneKartPoz})
        if (t->isActive()) t->refresh();
    const auto& choose = services::windows().chooseInnaKartotekaPoz;
    // No dictionary has ID 99, so a message is shown and the call gives mrCancel. A single answer
    // is queued because no chooser window follows.
    dialogs.answer(mrOk);
    EXPECT_EQ(choose(99), mrCancel);
    EXPECT_EQ(lastMessage(),
              QStringLiteral("Nie można wybrać wskazanej kartoteki. Prawdopodobnie została usunięta."));
    dialogs.answerDialog([](QDialog& d) {
        auto& w = dynamic_cast<TfrmBrowseInneKartoteki&>(d);
        // The dictionary list and its actions are disabled, so the user cannot leave the
        // dictionary the caller asked for.
        EXPECT_FALSE(w.dbgMain->isEnabled());
        EXPECT_FALSE(w.acnNowy->isEnabled());
        EXPECT_FALSE(w.acnUsun->isEnabled());
        EXPECT_EQ(w.dbgPoz->model()->rowCount(), 2);
        // Item 21 is the second of the two, so the result checked below cannot come from the
        // starting row.
        ASSERT_TRUE(w.TablePoz()->locate(QStringLiteral("ID"), 21));
        w.btnOK->click();
    });
    EXPECT_EQ(choose(2), mrOk);
    // The call returns just the button. The caller reads the chosen item from the row on which the
    // chooser's table was left.
    EXPECT_EQ(DMKonta->tblFirmRokDLGInneKartPoz.fieldByName(QStringLiteral("ID")).asInt(), 21);
}

} // namespace
