// The employees' window offscreen: the filter, a new employee through the
// editor (number, kinds, who entered it and when, the refusal without a kind,
// a taken number), disclosures written at once and gone with a new employee
// that is cancelled, an edited disclosure keeping its date, the delete refused while an account uses the
// employee, the chooser's row, the personal-data reports of the marked employees and their XML export.
#include "accounts/windows/brPracownik.h"

#include "KartotekaWindowFixture.h"
#include "accounts/DMKonta.h"
#include "accounts/Pracownicy.h"
#include "accounts/windows/edPracownik.h"
#include "app/ZoUser.h"
#include "platform/calc/BitSelect.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/report/Report.h"
#include "platform/widgets/DBControls.h"
#include "services/Services.h"
#include "ui/DBGridSel.h"
#include "ui/prnPrev.h"

#include <QAction>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace zotest;

namespace {

// The message shown after a save while no account in the chart of accounts is tied to the
// employees. Tests that save a new employee have to queue an OK for it.
const QString kNieUzywana = QStringLiteral("Kartoteka nie jest używana w żadnym miejscu w planie kont.");

// The tests share one pattern: rows are inserted by SQL, the window is opened through the window
// service, and its actions are triggered with the dialog answers already queued. Dialogs may nest,
// with the disclosure editor opening from inside the employee editor's handler, so a handler
// queues the next answer itself just before the click that needs it. Results are read from the
// database, from DMKonta's tables or from the recorded messages.
class PracownikWindowTest : public KartotekaWindowTest
{
protected:
    void TearDown() override
    {
        // Fails the test when an expected question, message or dialog did not come up and its
        // answer was left over.
        EXPECT_EQ(dialogs.pendingAnswers(), 0);
        KartotekaWindowTest::TearDown();
    }
    // By default the employee has a staff post and no contract work. The first name is 'Jan' in
    // each row, which the account renaming test relies on, and Opcje is not set, so the editor
    // treats these rows as coming from elsewhere.
    void addPracownik(int id, int numer, const QString& nazwisko, const char* etat = "T",
                      const char* zlecenie = "F")
    {
        exec(rok(),
             QStringLiteral("insert into R00018QZ (ID, NUMER, NAZWISKO, IMIEPIERWSZE, ETAT, ZLECENIE) "
                            "values (?, ?, ?, 'Jan', ?, ?)"),
             {id, numer, nazwisko, QString::fromUtf8(etat), QString::fromUtf8(zlecenie)});
    }
    // The window is picked up from the global frmBrowsePracownik after the service call has
    // created it.
    TfrmBrowsePracownik& open()
    {
        services::windows().showPracownicy();
        EXPECT_TRUE(frmBrowsePracownik);
        return *frmBrowsePracownik;
    }
    static void type(QWidget* edit, const QString& text)
    {
        edit->setFocus();
        // In a line edit the old text is selected so that typing replaces it; for another kind of
        // widget the cast gives null and the keys are simply sent to it.
        if (auto* line = qobject_cast<QLineEdit*>(edit)) line->selectAll();
        QTest::keyClicks(edit, text);
    }
    // Fills a disclosure editor and saves it.
    void addDisclosure(TfrmEditPracownik& e, const QString& cel)
    {
        dialogs.answerDialog([cel](QDialog& d) {
            auto& o = dynamic_cast<TfrmEditOchronaDanych&>(d);
            type(o.edtCel, cel);
            type(o.edtOsoba, QStringLiteral("Jan Nowak"));
            type(o.edtKomu, QStringLiteral("Urzad Skarbowy"));
            o.btnOK->click();
        });
        e.btnDodajOchrona->click();
    }
    qint64 rows(const QString& sql) { return count(rok(), sql); }

    DialogHandler dialogs;
};

TEST_F(PracownikWindowTest, TheFilterStartsWithAll)
{
    addPracownik(1, 1, QStringLiteral("Nowak"), "T", "F");
    addPracownik(2, 2, QStringLiteral("Zieliński"), "F", "T");
    // Wójcik has both kinds and is counted under each filter, which is why 2 and 2 add up to more
    // than the three rows.
    addPracownik(3, 3, QStringLiteral("Wójcik"), "T", "T");
    TfrmBrowsePracownik& w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Kartoteki - [ Pracownik ]"));
    EXPECT_EQ(w.acnEdycja->text(), QStringLiteral("&Edycja"));
    EXPECT_EQ(w.acnWybor->text(), QStringLiteral("Wy&bór"));
    EXPECT_TRUE(w.sbnEksportXML->isEnabled()) << "the SQL-edition export of the list";
    EXPECT_TRUE(w.rbWszyscy->isChecked());
    const struct
    {
        QRadioButton* button;
        int rows;
    } cases[] = {{w.rbEtat, 2}, {w.rbZlecenie, 2}, {w.rbWszyscy, 3}};
    // The full list comes last, to show that going back from a filter brings back all three rows.
    for (const auto& c : cases) {
        c.button->click();
        EXPECT_EQ(w.dbgMain->model()->rowCount(), c.rows) << c.button->text().toStdString();
    }
}

TEST_F(PracownikWindowTest, ANewEmployeeIsNumberedStampedAndNeedsAKind)
{
    // ID 71 and number 4 are far apart, so the 5 proposed below can only come from the numbers.
    addPracownik(71, 4, QStringLiteral("Nowak"));
    TfrmBrowsePracownik& w = open();
    dialogs.answerDialog([this](QDialog& d) {
        auto& e = dynamic_cast<TfrmEditPracownik&>(d);
        EXPECT_EQ(e.windowTitle(), QStringLiteral("Pracownik - [WPROWADZANIE]"));
        EXPECT_EQ(e.edtNumer->text(), QStringLiteral("5"));
        EXPECT_FALSE(e.chkEtat->isChecked());
        EXPECT_FALSE(e.chkZlecenie->isChecked());
        // The person entering the row is shown by full name, or by identifier when no full name is
        // set.
        EXPECT_EQ(e.edtKto->text(), ZoUser->FullName().isEmpty() ? ZoUser->Identifier() : ZoUser->FullName());
        EXPECT_EQ(e.dteDataWprowadzenia->value(), QDate::currentDate());
        EXPECT_FALSE(e.dteDataWprowadzenia->isEnabled()) << "the program's own stamp";
        // The apostrophe checks that the save copes with a quote inside a value; in the SQL
        // literals below it has to be doubled.
        type(e.edtNazwisko, QStringLiteral("O'Brien"));
        type(e.edtImiePierwsze, QStringLiteral("Anna"));
        type(e.edtPesel, QStringLiteral("80010112345"));
        // Answers the refusal: neither kind of employment is ticked yet.
        dialogs.answer(mrOk);
        e.btnOK->click();
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(dialogs.messages().back().request.text,
                  QStringLiteral("Trzeba wybrać rodzaj zatrudnienia (Zlecenie / Etat / oba)."));
        // One kind is enough, so the same editor can now be saved without entering the rest again.
        e.chkZlecenie->click();
        e.btnOK->click();
    });
    dialogs.answer(mrOk); // no account uses employees yet
    w.acnNowy->trigger();
    // The last message is the one about unused employees, so it came after the refusal and after
    // the successful save.
    EXPECT_EQ(dialogs.messages().back().request.text, kNieUzywana);
    // Read from the left: number 5, "F" for no staff post, "T" for contract work, then the options
    // starting with X, and the PESEL typed above. The options are filled for a row entered here,
    // unlike in the rows addPracownik inserts.
    EXPECT_EQ(value(rok(), QStringLiteral("select NUMER || ETAT || ZLECENIE || Opcje || PESEL from R00018QZ "
                                          "where NAZWISKO = 'O''Brien'"))
                  .toString(),
              QStringLiteral("5FTX00000000080010112345"));
    // The new ID equals the counter's stored value, so the counter was moved on together with the
    // insert and did not stay behind it.
    EXPECT_EQ(value(rok(), QStringLiteral("select ID from R00018QZ where NAZWISKO = 'O''Brien'")).toInt(),
              value(rok(), QStringLiteral("select NUMER from R00016QZ where ID = 18")).toInt())
        << "the id from counter 18";
}

TEST_F(PracownikWindowTest, ATakenNumberAnsweredYesTakesTheHighestPlusOne)
{
    addPracownik(71, 4, QStringLiteral("Nowak"));
    // The gap between 4 and 9 tells the two possible rules apart: the next number after the taken
    // one would be 5, while the highest plus one is 10.
    addPracownik(72, 9, QStringLiteral("Zieliński"));
    TfrmBrowsePracownik& w = open();
    dialogs.answerDialog([this](QDialog& d) {
        auto& e = dynamic_cast<TfrmEditPracownik&>(d);
        type(e.edtNumer, QStringLiteral("4"));
        type(e.edtNazwisko, QStringLiteral("Wojcik"));
        type(e.edtImiePierwsze, QStringLiteral("Ewa"));
        e.chkEtat->click();
        // Yes to taking the next number, followed by OK for the unused message; they are queued in
        // the order in which the messages appear.
        dialogs.answer(mrYes);
        dialogs.answer(mrOk); // no account uses employees yet
        e.btnOK->click();
    });
    w.acnNowy->trigger();
    // Looks at the first message, because the one about unused employees has been added behind it
    // by now.
    EXPECT_EQ(dialogs.messages().at(0).request.text,
              QStringLiteral("Wpisany numer jest już zajęty.\r\nCzy nadać następny narastająco?"));
    EXPECT_EQ(value(rok(), QStringLiteral("select NUMER from R00018QZ where NAZWISKO = 'Wojcik'")).toInt(),
              10);
}

// Disclosures are written while the new employee is still unsaved, so cancelling has to remove
// rows that are already in the database.
TEST_F(PracownikWindowTest, ACancelledNewEmployeeLeavesNoDisclosure)
{
    TfrmBrowsePracownik& w = open();
    int id = 0;
    dialogs.answerDialog([&](QDialog& d) {
        auto& e = dynamic_cast<TfrmEditPracownik&>(d);
        // The ID is there before the employee is stored, which lets disclosures refer to it. It is
        // kept for the check that it was a real, non-zero ID.
        id = e.CurrentId;
        e.pgcMain->setCurrentIndex(2);
        EXPECT_TRUE(e.btnDodajOchrona->isEnabled());
        // With an empty disclosure list there is nothing to edit; only adding is possible.
        EXPECT_FALSE(e.btnEdycjaOchrona->isEnabled());
        // The first save of a disclosure is refused: nothing typed yet.
        dialogs.answerDialog([this](QDialog& d) {
            auto& o = dynamic_cast<TfrmEditOchronaDanych&>(d);
            EXPECT_EQ(o.dteData->value(), QDate::currentDate());
            // Queued from inside the nested handler, for the message that the empty purpose brings
            // up in the next line.
            dialogs.answer(mrOk);
            o.btnOK->click();
            EXPECT_EQ(dialogs.messages().back().request.text,
                      QStringLiteral("Pole dotyczące celu udostępnienia danych musi być wypełnione."));
            // The disclosure editor stayed open after the refusal, so the same one is now filled
            // in and saved.
            type(o.edtCel, QStringLiteral("kontrola"));
            type(o.edtOsoba, QStringLiteral("Jan Nowak"));
            type(o.edtKomu, QStringLiteral("Urzad Skarbowy"));
            o.btnOK->click();
        });
        e.btnDodajOchrona->click();
        addDisclosure(e, QStringLiteral("audyt"));
        // Both disclosures are listed before the cancel, so the count of 0 at the end shows a
        // removal and not a failure to write.
        EXPECT_EQ(e.dbgOchrona->model()->rowCount(), 2);
        EXPECT_TRUE(e.btnUsunOchrona->isEnabled());
        dialogs.answer(mrYes); // "Czy chcesz anulować wprowadzone zmiany?"
        e.btnAnuluj->click();
    });
    w.acnNowy->trigger();
    EXPECT_EQ(rows(QStringLiteral("select count(*) from R00018QZ")), 0);
    EXPECT_NE(id, 0);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from OchronaDanych")), 0);
    // While the editor is open the disclosures are filtered by the new employee's ID; after the
    // cancel that filter must not remain, and with an empty list it is -1.
    EXPECT_EQ(DMKonta->iOchronaDanychPracownik, -1) << "the filter back to the list's row";
}

TEST_F(PracownikWindowTest, AnImportedEmployeeOpensEditableAndItsDisclosuresAreEditedAndDeleted)
{
    addPracownik(1, 1, QStringLiteral("Nowak"));
    // Tied to the employee by ID_pracownika and dated in the past, so a date reset to today would
    // be noticed.
    exec(rok(),
         QStringLiteral("insert into OchronaDanych (ID, ID_pracownika, DATA, CEL, OSOBAODPOWIEDZIALNA, "
                        "KomuUdostepniono) values (5, 1, '2020-01-02', 'stary', 'X', 'Y')"));
    TfrmBrowsePracownik& w = open();
    dialogs.answerDialog([this](QDialog& d) {
        auto& e = dynamic_cast<TfrmEditPracownik&>(d);
        // For a row without options the entry date is open to change, whereas for a new employee
        // it is the program's stamp and locked.
        EXPECT_TRUE(e.dteDataWprowadzenia->isEnabled()) << "a row without options came from elsewhere";
        e.pgcMain->setCurrentIndex(2);
        ASSERT_EQ(e.dbgOchrona->model()->rowCount(), 1);
        dialogs.answerDialog([](QDialog& d) {
            auto& o = dynamic_cast<TfrmEditOchronaDanych&>(d);
            EXPECT_EQ(o.dteData->value(), QDate(2020, 1, 2)) << "an edited disclosure keeps its date";
            // Saved without touching a field: the save itself must not replace the date.
            o.btnOK->click();
        });
        e.btnEdycjaOchrona->click();
        // Only the first ten characters, the yyyy-mm-dd part, are compared, so a time stored
        // behind the date does not matter.
        EXPECT_EQ(
            value(rok(), QStringLiteral("select DATA from OchronaDanych where ID = 5")).toString().left(10),
            QStringLiteral("2020-01-02"));
        // The answer No comes first to show that the row survives it; the same button answered Yes
        // then deletes the row.
        dialogs.answer(mrNo);
        e.btnUsunOchrona->click();
        EXPECT_EQ(dialogs.messages().back().request.text,
                  QStringLiteral("Czy na pewno chcesz skasować informację o udostępnieniu danych?"));
        EXPECT_EQ(e.dbgOchrona->model()->rowCount(), 1);
        dialogs.answer(mrYes);
        e.btnUsunOchrona->click();
        EXPECT_EQ(e.dbgOchrona->model()->rowCount(), 0);
        // Deleting the last disclosure switches the delete button off again.
        EXPECT_FALSE(e.btnUsunOchrona->isEnabled());
        e.btnOK->click();
    });
    w.acnEdycja->trigger();
    // Counted after the employee has been saved, so the save did not bring the deleted disclosure
    // back.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from OchronaDanych")), 0);
}

TEST_F(PracownikWindowTest, SavingRenamesTheLinkedAccounts)
{
    addPracownik(1, 1, QStringLiteral("Nowak"));
    addKonto(QStringLiteral("234"));
    addKonto(QStringLiteral("234-1"));
    // IDKART 2 stands for the employees and IDKARTPOZ is the employee's ID.
    exec(rok(), QStringLiteral("update R00013QZ set IDKART = 2, IDKARTPOZ = 1 where NUMER = '234-1'"));
    TfrmBrowsePracownik& w = open();
    dialogs.answerDialog([](QDialog& d) {
        auto& e = dynamic_cast<TfrmEditPracownik&>(d);
        EXPECT_EQ(e.windowTitle(), QStringLiteral("Pracownik - [EDYCJA]"));
        type(e.edtNazwisko, QStringLiteral("Nowak-Kowalska"));
        // The account name is built as surname, comma, first name and second name. Here the new
        // surname, the seeded 'Jan' and this 'Ewa' give "Nowak-Kowalska, Jan Ewa".
        type(e.edtImieDrugie, QStringLiteral("Ewa"));
        e.btnOK->click();
    });
    w.acnEdycja->trigger();
    EXPECT_EQ(stored(QStringLiteral("234-1"), QStringLiteral("NAZWA")),
              QStringLiteral("Nowak-Kowalska, Jan Ewa"));
}

TEST_F(PracownikWindowTest, AnEmployeeUsedByAnAccountIsNotDeleted)
{
    addPracownik(1, 1, QStringLiteral("Nowak"));
    addPracownik(2, 2, QStringLiteral("Zieliński"));
    addKonto(QStringLiteral("234"));
    addKonto(QStringLiteral("234-1"));
    exec(rok(), QStringLiteral("update R00013QZ set IDKART = 2, IDKARTPOZ = 1 where NUMER = '234-1'"));
    TfrmBrowsePracownik& w = open();
    // The delete action works on the current row of this table, so the row is chosen here and not
    // by a click in the grid.
    ASSERT_TRUE(DMKonta->tblFirmRokPracownik.locate(QStringLiteral("ID"), 1));
    // A single OK is enough: with an account already tied, the refusal comes straight away and no
    // question is asked first.
    dialogs.answer(mrOk);
    w.acnUsun->trigger();
    EXPECT_EQ(dialogs.messages().back().request.text,
              QStringLiteral("Pozycji nie można skasować. Należy najpierw usunąć ją z planu kont."));
    ASSERT_TRUE(DMKonta->tblFirmRokPracownik.locate(QStringLiteral("ID"), 2));
    // Zieliński is not used by an account, so this delete asks for confirmation and goes through.
    dialogs.answer(mrYes);
    w.acnUsun->trigger();
    EXPECT_EQ(rows(QStringLiteral("select count(*) from R00018QZ")), 1);
    EXPECT_EQ(value(rok(), QStringLiteral("select NAZWISKO from R00018QZ")).toString(),
              QStringLiteral("Nowak"));
}

// Checking for tied accounts once, before the question, would not be enough. The account here is
// tied between the question and the Yes, and the delete must still be refused.
TEST_F(PracownikWindowTest, AnAccountTiedWhileTheDeleteAsksStopsTheDelete)
{
    addPracownik(1, 1, QStringLiteral("Nowak"));
    addKonto(QStringLiteral("234"));
    // Not tied to the employee yet, so the delete gets past its first check and asks.
    addKonto(QStringLiteral("234-1"));
    TfrmBrowsePracownik& w = open();
    // Another workstation ties an account to the employee while the question is shown.
    dialogs.answerMessage([this](const widgets::MessageRequest&) {
        exec(rok(), QStringLiteral("update R00013QZ set IDKART = 2, IDKARTPOZ = 1 where NUMER = '234-1'"));
        return mrYes;
    });
    // For the refusal that follows the Yes.
    dialogs.answer(mrOk);
    w.acnUsun->trigger();
    EXPECT_EQ(dialogs.messages().back().request.text,
              QStringLiteral("Pozycji nie można skasować. Należy najpierw usunąć ją z planu kont."));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from R00018QZ")), 1)
        << "no account left without its entry";
}

// The chooser reports its result through the position of its own table: the caller reads the
// chosen employee from tblFirmRokDLGPracownik after mrOk.
TEST_F(PracownikWindowTest, TheChooserLeavesItsTableOnTheChosenEmployee)
{
    addPracownik(1, 1, QStringLiteral("Nowak"));
    addPracownik(2, 2, QStringLiteral("Zieliński"));
    dialogs.answerDialog([](QDialog& d) {
        auto& w = dynamic_cast<TfrmBrowsePracownik&>(d);
        EXPECT_TRUE(w.acnWybor->isEnabled());
        // Moves off the first employee, so the result cannot be mistaken for the table's starting
        // row.
        w.Table()->locate(QStringLiteral("ID"), 2);
        w.btnOK->click();
    });
    EXPECT_EQ(services::windows().choosePracownik(), mrOk);
    EXPECT_EQ(DMKonta->tblFirmRokDLGPracownik.fieldByName(QStringLiteral("NAZWISKO")).asString(),
              QStringLiteral("Zieliński"));
    // Cancelling has to give mrCancel, so a caller can tell it from a choice before reading the
    // table.
    dialogs.answerDialog([](QDialog& d) { dynamic_cast<TfrmBrowsePracownik&>(d).btnAnuluj->click(); });
    EXPECT_EQ(services::windows().choosePracownik(), mrCancel);
}

TEST_F(PracownikWindowTest, PrintingGivesOneReportPerMarkedEmployee)
{
    addPracownik(1, 1, QStringLiteral("Nowak"));
    addPracownik(2, 2, QStringLiteral("Zieliński"));
    addPracownik(3, 3, QStringLiteral("Wójcik"));
    TfrmBrowsePracownik& w = open();
    // The first click finds no marks and only shows the hint about marking with the space bar.
    dialogs.answer(mrOk);
    w.sbnDruk->click();
    EXPECT_EQ(
        dialogs.messages().back().request.text,
        QStringLiteral("Proszę zaznaczyć pracownika(ów) dla których ma być wydrukowane zestawienie.\r\n\r\n"
                       "Zaznaczyć pracownika można przy użyciu klawisza Spacji."));
    // Two of three employees are marked, so 2 reports shows that printing follows the marks and
    // not the whole list.
    windows->bstPrac.SetSelected(1, true);
    windows->bstPrac.SetSelected(3, true);
    dialogs.answerDialog([](QDialog& d) {
        auto& p = dynamic_cast<TfrmPrintPreview&>(d);
        EXPECT_EQ(p.reportCount(), 2);
        // The preview is modal; closing it ends the click that opened it.
        p.Koniec->click();
    });
    w.sbnDruk->click();
    EXPECT_TRUE(windows->bstPrac.GetSelected(1)) << "the marks stay";
}

// The XML button hands the list's table and the marked employees (all when none
// is marked) to the data exchange, and clears the marks afterwards.
TEST_F(PracownikWindowTest, TheXmlExportTakesTheMarkedEmployeesOrAll)
{
    addPracownik(1, 1, QStringLiteral("Nowak"));
    addPracownik(2, 2, QStringLiteral("Zieliński"));
    addPracownik(3, 3, QStringLiteral("Wójcik"));
    QStringList calls;
    // Stands in for the real export and records what it is handed, so no file is written and no
    // further dialog comes up.
    EksportPracownikowXMLHook() = [&calls](db::Dataset& dataset, const QString& ids) {
        // Each call is recorded as the table name with the IDs in brackets, for example
        // R00018QZ[1,3].
        calls << dynamic_cast<db::Table&>(dataset).tableName() + u'[' + ids + u']';
        return true;
    };
    TfrmBrowsePracownik& w = open();
    ASSERT_TRUE(w.sbnEksportXML->isEnabled());
    // The first export runs without marks and hands over an empty ID list, recorded as R00018QZ[].
    w.sbnEksportXML->click();
    windows->bstPrac.SetSelected(1, true);
    windows->bstPrac.SetSelected(3, true);
    w.sbnEksportXML->click();
    EXPECT_EQ(calls, QStringList({QStringLiteral("R00018QZ[]"), QStringLiteral("R00018QZ[1,3]")}));
    // Printing keeps the marks, the export does not.
    EXPECT_FALSE(windows->bstPrac.AnyWithState(true)) << "the marks are cleared";
}

} // namespace
