// The parameters window on an opened year of a logged-in user: opened from the
// main window and saved, the pages of a user without right 127, the save refused
// at a wrong field, the uniform-numbering box and the renumbering question, the
// cancel question, the dictionary digits, the non-deductible VAT accounts, the
// choosers, the escape codes and the printout handed to the preview.
#include "app/windows/frmParametry.h"

#include "YearSuiteFixture.h"
#include "app/DataPaths.h"
#include "app/GlobalRoutines.h"
#include "app/SessionState.h"
#include "app/windows/frmMainQZ.h"
#include "platform/db/Table.h"
#include "platform/report/Report.h"
#include "platform/sys/Ini.h"
#include "services/Services.h"
#include "support/SubsystemServices.h"
#include "ui/prnPrev.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

using namespace zotest;

namespace {

// Runs the parameters window against three stores: the firm's parameters, the year's parameters
// and the user's own settings. Parameter changes first go to a cached table and reach the database
// when they are applied, so the tests compare what the cache holds with what is on disk. Most
// checks run inside a handler while the window is open; those on stored values follow after it has
// closed.
class ParametryWindowTest : public OpenedYearTest
{
protected:
    void TearDown() override
    {
        // Tests put their own functions into these global tables, some capturing local variables
        // by reference. Resetting them keeps such a function from being called in a later test,
        // after those variables are gone.
        services::windows() = services::Windows();
        services::ledger() = services::Ledger();
        OpenedYearTest::TearDown();
    }

    // Opens the window modally; `work` plays the user and closes it.
    void open(const std::function<void(TfrmParametry&)>& work)
    {
        // Queued before ShowParametry(), which returns only when the window is closed; `work` must
        // therefore end with a save that succeeds or a cancel.
        dialogs.answerDialog([work](QDialog& d) { work(static_cast<TfrmParametry&>(d)); });
        ShowParametry();
        EXPECT_TRUE(frmParametry.isNull()) << "released";
    }
    // Cancels the window, agreeing to drop the changes.
    void cancel(TfrmParametry& w)
    {
        // The answer has to be waiting before the click, because the question appears during it.
        dialogs.answer(mrYes);
        click(w.btnAnuluj);
    }
    QVariant onDisk(const char* table, const char* key)
    {
        // R00017QZ is in the year's database; the other table the tests ask for, F00003QZ, is in
        // the firm's. Reading by SQL goes past the cached parameter tables, so a change that has
        // not been applied does not show. For a parameter that was never written the result is an
        // invalid QVariant, which the tests tell apart from an empty value.
        db::Database& d = QLatin1String(table) == QLatin1String("R00017QZ") ? dm->dbFirmRok : dmf->dbFirm;
        return value(d, QStringLiteral("select PARVALUE from %1 where PARNAME = ?").arg(QLatin1String(table)),
                     {QString::fromUtf8(key)});
    }
    QString userData(const QString& key)
    {
        QString v;
        ReadUserData(key, v);
        return v;
    }
    void yearSql(const QString& sql, const QVariantList& params = {}) { exec(dm->dbFirmRok, sql, params); }
    void addAccount(int id, const char* numer, const char* vat)
    {
        // `vat` is "T" for an account marked as a VAT account and "N" for an ordinary one; the
        // window treats the two differently.
        yearSql(QStringLiteral(
                    "insert into R00013QZ (ID, NUMER, NAZWA, VAT, RODZAJ, TYP) values (?, ?, 'k', ?, 'B', "
                    "'J')"),
                {id, QString::fromUtf8(numer), QString::fromUtf8(vat)});
    }
    void addDoc(int id, const char* symbol, const char* date, bool posted)
    {
        // Each document starts with the number 'x', which no mask would produce, so a test can
        // tell whether renumbering has touched it.
        yearSql(QStringLiteral(
                    "insert into R00006QZ (ID, SYMBOL, DATAKS, NUMERLICZBA, NUMER, ZAKS) values (?, ?, "
                    "?, 5, 'x', ?)"),
                {id, QString::fromUtf8(symbol),
                 QString(QString::fromUtf8(date) + QStringLiteral(" 00:00:00")),
                 posted ? QStringLiteral("T") : QStringLiteral("N")});
    }
    void commonNumbering()
    {
        // FV has a mask of its own, and the row without a symbol, marked 'T' in WSZYSTKIE, is the
        // common one. The two masks differ, so the result shows which was used: FV0001 or 0001.
        yearSql(QStringLiteral(
            "insert into R00027QZ (ID, SYMBOL, MASKADOKUMENTU, NUMERSTARTOWY, WSZYSTKIE) values "
            "(1, 'FV', 'FV####', 1, 'N'), (2, NULL, '####', 1, 'T')"));
    }
    static bool tabShown(TfrmParametry& w, QWidget* page)
    {
        return w.pgcParametry->isTabVisible(w.pgcParametry->indexOf(page));
    }
};

TEST_F(ParametryWindowTest, OpensFromTheMainWindowShowsTheDefaultsAndSaves)
{
    zotest::clearSubsystemServices(); // no chart or group chooser
    TfrmMainQZ main;
    main.WidoczneAkcje();
    QAction* action = main.Action(QStringLiteral("acnAdminParam"));
    ASSERT_TRUE(action->isEnabled());
    const QString grabDir = qEnvironmentVariable("ZO_GRAB_DIR");
    // Only queued here. It runs when the action is triggered near the end of the test, after
    // account 221 has been added and KolorujUjemne cleared.
    dialogs.answerDialog([&](QDialog& d) {
        auto& w = static_cast<TfrmParametry&>(d);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Parametry"));
        EXPECT_EQ(w.pgcParametry->currentWidget(), w.tsFirmy);
        for (QWidget* page : {w.tsFirmy, w.tsFirmy2, w.tsUzytkownika, w.tsUzytkownika2})
            EXPECT_TRUE(tabShown(w, page));
        // The first row holds the ends of the periods and medOkresOd their starts. Each start is
        // the previous end plus one, padded to three digits: 90 gives 091 and 360 gives 361.
        EXPECT_EQ(w.medOkres[0]->text(), QStringLiteral("90"));
        EXPECT_EQ(w.medOkres[3]->text(), QStringLiteral("360"));
        EXPECT_EQ(w.medOkresOd[1]->text(), QStringLiteral("091"));
        EXPECT_EQ(w.medOkresOd[4]->text(), QStringLiteral("361"));
        EXPECT_EQ(w.cobRWTyp->currentText(), QStringLiteral("Porównawczy (od 2016)"));
        EXPECT_EQ(w.cbxSystemEDeklaracji->currentText(), QStringLiteral("Rzeczywistego"));
        EXPECT_EQ(w.cbxModel->currentText(), QStringLiteral("IBM Proprinter"));
        EXPECT_FALSE(w.lvKody->isEnabled()) << "codes only for <własny>";
        EXPECT_FALSE(w.edtVat7MargLewy1->isEnabled());
        EXPECT_FALSE(w.gbxZnaczniki->isVisible()) << "marker mode only";
        EXPECT_FALSE(w.findChild<QToolButton*>(QStringLiteral("cetVatNaliczButton"))->isEnabled())
            << "no chart-of-accounts chooser yet";
        EXPECT_FALSE(w.cetGrupaKUP->isReadOnly()) << "typed while there is no group chooser";
        // Pictures of the four pages are saved only when ZO_GRAB_DIR is set.
        if (!grabDir.isEmpty())
            for (QWidget* page : {w.tsFirmy, w.tsFirmy2, w.tsUzytkownika, w.tsUzytkownika2}) {
                w.pgcParametry->setCurrentWidget(page);
                w.grab().save(QDir(grabDir).filePath(page->objectName() + QStringLiteral(".png")));
            }

        // Changing an end moves the next start at once, from 091 to 031, without a save.
        w.medOkres[0]->setText(QStringLiteral("30"));
        EXPECT_EQ(w.medOkresOd[1]->text(), QStringLiteral("031"));
        w.edtRefresh->setValue(15);
        w.rgpDeklVAT->setItemIndex(1);
        // This account must exist when the window is saved; it is added below, before the action
        // is triggered.
        w.cetVatNalez->setText(QStringLiteral("221"));
        w.cbxWydrukBezp->setChecked(true);
        w.cbxKolorujUjemne->setChecked(true);
        w.cbxStyl->setCurrentIndex(0);
        dialogs.answer(mrYes); // "Czy na pewno zapisać…"
        click(w.btnZapisz);
    });
    addAccount(1, "221", "N");
    // Cleared first, so that finding it true afterwards proves the save has set it.
    KolorujUjemne = false;
    action->trigger();
    EXPECT_EQ(lastMessage().text, QStringLiteral("Czy na pewno zapisać wartości wszystkich parametrów?"));
    EXPECT_EQ(onDisk("F00003QZ", "ROZR_OKRES1"), QVariant(QStringLiteral("30")));
    EXPECT_EQ(onDisk("F00003QZ", "ROZR_OKRES4"), QVariant(QStringLiteral("360"))) << "defaults are stored";
    EXPECT_EQ(onDisk("F00003QZ", "REFRESH"), QVariant(QStringLiteral("15")));
    // The second choice of the group, index 1, is stored as "T".
    EXPECT_EQ(onDisk("F00003QZ", "DEKL_VAT_KWART"), QVariant(QStringLiteral("T")));
    EXPECT_EQ(onDisk("R00017QZ", "VATNALEZ"), QVariant(QStringLiteral("221")));
    EXPECT_EQ(onDisk("R00017QZ", "RACHWYNPODATK"), QVariant(QStringLiteral("9")));
    EXPECT_EQ(userData(QStringLiteral("DRUKBEZP")), QStringLiteral("T"));
    EXPECT_TRUE(KolorujUjemne);
    QString path;
    ASSERT_TRUE(GetUserIniFileName(path));
    // The print style goes to the user's ini file, by name: index 0 is Pica.
    EXPECT_EQ(sys::Ini(path).readString(QStringLiteral("DEFAULTS"), QStringLiteral("F. styl")),
              QStringLiteral("Pica"));
}

TEST_F(ParametryWindowTest, WithoutRight127OnlyTheUserPagesAndTheTablesAreLeftAlone)
{
    const int id = addUser(QStringLiteral("EWA"), QStringLiteral("Ewa"), QStringLiteral("tajne1"));
    // Gives all rights from 1 to 255 except 127, so that the missing pages can be due to that
    // right alone.
    suite->grantUser(QStringLiteral("EWA"), mQZ, 1, QStringLiteral("1-126,128-255"));
    // Makes EWA the current user and loads her rights before the window is opened, in place of the
    // user logged in by the fixture.
    ASSERT_EQ(user->LoadUser(id), 1);
    ASSERT_EQ(user->LoadRights(mQZ, suite->firmId(1)), 1);
    // Set but not applied. A save without the firm pages must neither write this change nor throw
    // it away, as the last two checks show.
    SetRokParam(QStringLiteral("DRUZAM"), QStringLiteral("T")); // someone's change waiting in the cache
    open([&](TfrmParametry& w) {
        EXPECT_FALSE(w.FirmPages());
        EXPECT_FALSE(tabShown(w, w.tsFirmy));
        EXPECT_FALSE(tabShown(w, w.tsFirmy2));
        EXPECT_EQ(w.pgcParametry->currentWidget(), w.tsUzytkownika);
        w.cbxDrukDekret->setChecked(true);
        dialogs.answer(mrYes);
        click(w.btnZapisz);
    });
    EXPECT_EQ(userData(QStringLiteral("DRUK_DEKRET")), QStringLiteral("T")) << "his own settings are saved";
    EXPECT_TRUE(dm->tblParams.updatesPending()) << "neither applied nor discarded";
    EXPECT_FALSE(onDisk("R00017QZ", "DRUZAM").isValid());
}

TEST_F(ParametryWindowTest, SaveStopsAtAWrongFieldWithNothingWritten)
{
    addAccount(1, "222", "T");
    SetRokParam(QStringLiteral("VATNALICZ"), QStringLiteral("222"));
    // Applied so that 222 is on disk before the window opens. The check after the cancel can then
    // show that the stored value survived.
    ASSERT_TRUE(ApplyParamUpdates(dm->tblParams));
    open([&](TfrmParametry& w) {
        w.medOkres[0]->setText(QStringLiteral("90"));
        w.medOkres[1]->setText(QStringLiteral("180"));
        // The second period ends at 180, so the third starts at 181 and cannot end at 180.
        w.medOkres[2]->setText(QStringLiteral("180"));
        // One OK is enough for each attempt in this test: the fields are checked before the
        // question whether to save is asked.
        dialogs.answer(mrOk);
        click(w.btnZapisz);
        EXPECT_EQ(lastMessage().text, QStringLiteral("Podana wartość musi być większa niż początek okresu."));
        EXPECT_TRUE(w.isVisible());
        // The refusal has brought forward the page with the wrong field; the first test shows the
        // window opening on tsFirmy.
        EXPECT_EQ(w.pgcParametry->currentWidget(), w.tsFirmy2);

        w.medOkres[2]->setText(QStringLiteral("270"));
        // commonNumbering() was not called, so there is no common symbol to number by. The period
        // is corrected first, because the save stops at the first error it meets.
        w.cbxNumeracja->setChecked(true); // no symbol of the common numbering
        dialogs.answer(mrOk);
        click(w.btnZapisz);
        EXPECT_TRUE(lastMessage().text.startsWith(QStringLiteral("Nie można włączyć numeracji jednolitej.")));

        w.cbxNumeracja->setChecked(false);
        dialogs.answer(mrOk);
        click(w.btnZapisz);
        EXPECT_EQ(
            lastMessage().text,
            QStringLiteral("Nie można wybrać konta, które jest oznaczone jako konto VAT lub rozrachunkowe."));
        // The field is emptied in the window only; 222 is still on disk after the cancel.
        EXPECT_EQ(w.cetVatNalicz->text(), QString()) << "the VAT account is emptied";
        EXPECT_TRUE(w.isVisible());
        cancel(w);
    });
    EXPECT_EQ(onDisk("R00017QZ", "VATNALICZ"), QVariant(QStringLiteral("222")));
    // The first period was valid in all three attempts, yet it was not written either: a refused
    // save stores nothing.
    EXPECT_FALSE(onDisk("F00003QZ", "ROZR_OKRES1").isValid());
}

TEST_F(ParametryWindowTest, NumberingCannotChangeOverPostedDocuments)
{
    addDoc(1, "FV", "2024-03-01", true);
    open([&](TfrmParametry& w) {
        // Ticking the box raises the message by itself, before any save, so the answer must be
        // queued ahead of setChecked(). The box then goes back to unticked.
        dialogs.answer(mrOk);
        w.cbxNumeracja->setChecked(true);
        EXPECT_EQ(lastMessage().text,
                  QStringLiteral("Tego ustawienia nie można zmienić, gdyż są zaksięgowane dokumenty."));
        EXPECT_FALSE(w.cbxNumeracja->isChecked());
        cancel(w);
    });
}

TEST_F(ParametryWindowTest, ChangingTheNumberingAsksAndRenumbersUnderTheLock)
{
    commonNumbering();
    // The ids run against the dates: document 1 is dated 5 March and document 2 is dated 1 March.
    // This shows whether numbers are given by date or by id.
    addDoc(1, "FV", "2024-03-05", false);
    addDoc(2, "FV", "2024-03-01", false);
    open([&](TfrmParametry& w) {
        w.cbxNumeracja->setChecked(true);
        dialogs.answer(mrYes); // save
        // Refusing the renumbering gives up the whole save, so the second click asks both
        // questions again.
        dialogs.answer(mrNo);  // renumber: no, the window stays
        click(w.btnZapisz);
        EXPECT_TRUE(lastMessage().text.startsWith(QStringLiteral("UWAGA!\r\nPrzenumerowanie dokumentów jest "
                                                                 "nieodwracalne!")));
        EXPECT_TRUE(
            lastMessage().text.endsWith(QStringLiteral("\r\n\r\nCzy przenumerować wszystkie dokumenty?")));
        EXPECT_TRUE(w.isVisible());
        dialogs.answer(mrYes);
        dialogs.answer(mrYes);
        click(w.btnZapisz);
    });
    EXPECT_EQ(onDisk("R00017QZ", "NUM_NIEZAL"), QVariant(QStringLiteral("T")));
    // Listed by id: document 1 has 0002 and document 2, the earlier one, has 0001. Both use the
    // common mask #### and not FV####.
    EXPECT_EQ(value(dm->dbFirmRok,
                    QStringLiteral("select group_concat(NUMER, ' ') from (select NUMER from R00006QZ "
                                   "order by ID)"))
                  .toString(),
              QStringLiteral("0002 0001"));
    // R00007QZ is the table of locks; an empty one means the lock taken for the renumbering was
    // released.
    EXPECT_EQ(count(dm->dbFirmRok, QStringLiteral("select count(*) from R00007QZ")), 0);
}

TEST_F(ParametryWindowTest, RenumberingWithoutRight113KeepsTheWindowOpen)
{
    const int id = addUser(QStringLiteral("EWA"), QStringLiteral("Ewa"), QStringLiteral("tajne1"));
    // All rights but 113. Right 127 is kept, so the firm pages can still be used and the save gets
    // as far as the renumbering.
    suite->grantUser(QStringLiteral("EWA"), mQZ, 1, QStringLiteral("1-112,114-255"));
    ASSERT_EQ(user->LoadUser(id), 1);
    ASSERT_EQ(user->LoadRights(mQZ, suite->firmId(1)), 1);
    commonNumbering();
    addDoc(1, "FV", "2024-03-05", false);
    open([&](TfrmParametry& w) {
        w.cbxNumeracja->setChecked(true);
        // Three messages in order: the save question, the renumbering question and the refusal.
        // The right is checked only after both questions have been answered with Yes.
        dialogs.answer(mrYes);
        dialogs.answer(mrYes);
        dialogs.answer(mrOk); // "Brak uprawnień"
        click(w.btnZapisz);
        EXPECT_TRUE(lastMessage().text.contains(QStringLiteral("Brak uprawnień")));
        EXPECT_TRUE(w.isVisible());
        cancel(w);
    });
    // Neither half went through: the setting is not stored and the document keeps its number.
    EXPECT_FALSE(onDisk("R00017QZ", "NUM_NIEZAL").isValid());
    EXPECT_EQ(value(dm->dbFirmRok, QStringLiteral("select NUMER from R00006QZ")).toString(),
              QStringLiteral("x"));
}

TEST_F(ParametryWindowTest, DictionaryDigitsGoToTheCacheAtOnceAndCancelDropsThem)
{
    // The id, 12, becomes the end of the parameter's name, DLUGINNEKART12. The dictionary appears
    // last in the list, at index 6.
    yearSql(QStringLiteral("insert into R00011QZ (ID, NUMER, NAZWA) values (12, 1, 'Maszyny')"));
    open([&](TfrmParametry& w) {
        ASSERT_EQ(w.cbxKartoteki->count(), 7);
        EXPECT_EQ(w.cbxKartoteki->itemText(6), QStringLiteral("Maszyny"));
        EXPECT_EQ(w.cxedMaskaKart->value(), 4);
        w.cbxKartoteki->setCurrentIndex(6);
        EXPECT_EQ(w.cxedMaskaKart->value(), 1) << "no mask stored yet";
        // Stored as a mask with one # for each digit, so 6 becomes ######. It goes to the cache as
        // soon as the value changes, without a save.
        w.cxedMaskaKart->setValue(6);
        QString stored;
        GetRokParam(QStringLiteral("DLUGINNEKART12"), stored);
        EXPECT_EQ(stored, QStringLiteral("######"));

        w.cbxKartoteki->setCurrentIndex(0);
        // isHidden() looks at the widget's own state. isVisible() would also be false whenever the
        // widget's page is not the one in front.
        EXPECT_FALSE(w.cxedMaskaKart->isHidden());
        w.cbxNumeracjaAnalityki->setChecked(true);
        EXPECT_TRUE(w.cxedMaskaKart->isHidden()) << "contractors numbered by NIP or index";
        EXPECT_TRUE(w.rgrNumeracjaAnalityki->isEnabled());

        dialogs.answer(mrNo); // "Czy chcesz anulować…": no, and nothing is dropped
        click(w.btnAnuluj);
        EXPECT_EQ(lastMessage().text, QStringLiteral("Czy chcesz anulować zmiany parametrów?"));
        EXPECT_TRUE(w.isVisible());
        // Reads the cache: the mask must survive a cancel that the user took back.
        GetRokParam(QStringLiteral("DLUGINNEKART12"), stored);
        EXPECT_EQ(stored, QStringLiteral("######"));
        cancel(w);
    });
    QString stored;
    // Read again after the confirmed cancel. The change went to the cache while the window was
    // open, so the cancel has to take it out again.
    GetRokParam(QStringLiteral("DLUGINNEKART12"), stored);
    EXPECT_EQ(stored, QString()) << "dropped with the window";
    EXPECT_FALSE(onDisk("R00017QZ", "DLUGINNEKART12").isValid());
}

TEST_F(ParametryWindowTest, NonDeductibleAccountsFollowTheirBoxAndTheChooserAsks)
{
    addAccount(1, "221-1", "N");
    addAccount(2, "221-2", "T");
    // The box is off although an account is stored for fuel. The field must then be empty and
    // disabled, and show the stored account once the box is ticked.
    SetRokParam(QStringLiteral("VATBEZODLICZEN"), QStringLiteral("N"));
    SetRokParam(QStringLiteral("VAT_PALIWO"), QStringLiteral("221-2"));
    ASSERT_TRUE(ApplyParamUpdates(dm->tblParams));
    QString chosen;
    // Stands in for the account chooser: it moves the chart-of-accounts table to the chosen
    // account, where the window picks it up, and returns mrOk. `chosen` is captured by reference,
    // so the test can change the next choice between clicks.
    services::windows().chooseKonto = [&](const QString&, int) {
        dm->tblFirmRokDLGPlanKont.open();
        return dm->tblFirmRokDLGPlanKont.locate(QStringLiteral("NUMER"), chosen) ? mrOk : mrCancel;
    };
    open([&](TfrmParametry& w) {
        EXPECT_FALSE(w.cetVatPaliwo->isEnabled());
        EXPECT_EQ(w.cetVatPaliwo->text(), QString());
        w.cbxVatBezOdliczen->setChecked(true);
        EXPECT_TRUE(w.cetVatPaliwo->isEnabled());
        EXPECT_EQ(w.cetVatPaliwo->text(), QStringLiteral("221-2")) << "its stored value";

        QToolButton* button = w.findChild<QToolButton*>(QStringLiteral("cetVatInnyButton"));
        ASSERT_TRUE(button->isEnabled());
        chosen = QStringLiteral("221-1"); // not a VAT account: asked, No keeps the field
        dialogs.answer(mrNo);
        click(button);
        EXPECT_TRUE(
            lastMessage().text.startsWith(QStringLiteral("Wybrane konto powinno być kontem oznaczonym")));
        EXPECT_EQ(w.cetVatInny->text(), QString());
        dialogs.answer(mrYes);
        click(button);
        EXPECT_EQ(w.cetVatInny->text(), QStringLiteral("221-1"));
        chosen = QStringLiteral("221-2"); // a VAT account: taken without a question
        // Empties the record of messages, so that the check below can prove this choice raised
        // none.
        dialogs.clear();
        click(w.findChild<QToolButton*>(QStringLiteral("cetVatSamochodButton")));
        EXPECT_EQ(w.cetVatSamochod->text(), QStringLiteral("221-2"));
        EXPECT_TRUE(dialogs.messages().empty());

        // The field still had 221-1 from the chooser before this; with the box off, the save must
        // not store it.
        w.cbxVatBezOdliczen->setChecked(false);
        EXPECT_FALSE(w.cetVatInny->isEnabled());
        dialogs.answer(mrYes);
        click(w.btnZapisz);
    });
    EXPECT_EQ(onDisk("R00017QZ", "VATBEZODLICZEN"), QVariant(QStringLiteral("N")));
    EXPECT_FALSE(onDisk("R00017QZ", "VAT_INNY").isValid()) << "not written while the box is off";
}

TEST_F(ParametryWindowTest, EscapeCodesAreEditedForTheOwnModelAndStored)
{
    services::ledger().escCodeNames = [] {
        return QStringList{QStringLiteral("Pogrubienie"), QStringLiteral("Reset")};
    };
    // Keeps each call as "name=code", with the code the editor was given and not the one it
    // returned.
    QStringList edited;
    QString next = QStringLiteral("#27#69");
    // `next` is captured by reference, so the test sets what the editor returns before each call.
    services::ledger().editEscCode = [&](const QString& name, const QString& code) {
        edited << name + QLatin1Char('=') + code;
        return next;
    };
    open([&](TfrmParametry& w) {
        ASSERT_EQ(w.lvKody->topLevelItemCount(), 2);
        // Entry 0 is the user's own model, the one for which the list of codes can be edited; it
        // is stored as "0" in the ini file.
        w.cbxModel->setCurrentIndex(0);
        ASSERT_TRUE(w.lvKody->isEnabled());
        w.lvKody->setCurrentItem(w.lvKody->topLevelItem(0));
        w.EditEscCode();
        w.EditEscCode(); // the same code again: nothing changes
        EXPECT_EQ(w.lvKody->topLevelItem(0)->text(1), QStringLiteral("#27#69"));
        next = QString(); // an empty result clears the code
        w.lvKody->setCurrentItem(w.lvKody->topLevelItem(1));
        w.EditEscCode();
        EXPECT_EQ(w.lvKody->topLevelItem(1)->text(1), QString());
        dialogs.answer(mrYes);
        click(w.btnZapisz);
    });
    // Three calls: Pogrubienie had no code at first and was then given the code set by the first
    // call, while Reset started empty.
    EXPECT_EQ(edited, (QStringList{QStringLiteral("Pogrubienie="), QStringLiteral("Pogrubienie=#27#69"),
                                   QStringLiteral("Reset=")}));
    QString path;
    ASSERT_TRUE(GetUserIniFileName(path));
    const sys::Ini ini(path);
    EXPECT_EQ(ini.readString(QStringLiteral("ESCAPES"), QStringLiteral("Pogrubienie")),
              QStringLiteral("#27#69"));
    EXPECT_EQ(ini.readString(QStringLiteral("DRUKARKA TEKSTOWA"), QStringLiteral("Model")),
              QStringLiteral("0"));
}

TEST_F(ParametryWindowTest, PrintoutGoesToThePreview)
{
    // Left in the cache without being applied, so a printout read from the database would not show
    // 490.
    SetRokParam(QStringLiteral("KRAGZAM"), QStringLiteral("490"));
    open([&](TfrmParametry& w) {
        ASSERT_TRUE(w.sbtDrukuj->isEnabled());
        // Queued inside the outer handler for the click below. The preview opens over the
        // parameters window and closes before that click returns, so the parameters window can
        // still be cancelled afterwards.
        dialogs.answerDialog([](QDialog& d) {
            auto& preview = static_cast<TfrmPrintPreview&>(d);
            ASSERT_EQ(preview.reportCount(), 1);
            const report::Page& page = preview.reportAt(0)->pageStore().pages.at(0);
            EXPECT_TRUE(page.containsText(QStringLiteral("Parametry programu ZOMU ORBIT - moduł QZ")));
            EXPECT_EQ(page.textOf(QStringLiteral("qrdKragZam")), QStringLiteral("490")) << "the cached value";
            click(preview.Koniec);
        });
        click(w.sbtDrukuj);
        EXPECT_EQ(frmPrintPreview, nullptr) << "released when closed";
        cancel(w);
    });
}

} // namespace
