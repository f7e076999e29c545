// The shared dictionary window offscreen, through a contractors-like test
// dictionary (kind 1, linked to accounts) and the VAT register names: the
// actions an empty chooser offers, the marks and layouts of the two modes, the
// entry numbers as wide as the year's mask, deleting marked entries some of
// which accounts use, and Enter in the list window and in the chooser.
#include "accounts/windows/brKartoteka.h"

#include "KartotekaWindowFixture.h"
#include "accounts/DMKonta.h"
#include "accounts/windows/AccountsWindowServices.h"
#include "accounts/windows/brPrzedmiot.h"
#include "app/GlobalRoutines.h"
#include "app/windows/DMWindows.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "services/Services.h"
#include "support/gui/ShortcutProbe.h"
#include "ui/DBGridSel.h"
#include "ui/WindowHelpers.h"
#include "ui/aprstore.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace zotest;

namespace {

// A dictionary of kind 1 over the contractors' tables.
class TTestKartoteka : public TfrmBrowseKartoteka
{
public:
    // def() has to be static, because it is called to build the base class's argument before this
    // object exists.
    TTestKartoteka() : TfrmBrowseKartoteka(def()) { setObjectName(QStringLiteral("frmTestKartoteka")); }
    // Describes the dictionary to the shared window. The layouts of the list and the chooser go to
    // separate ini sections, the order of SortFields is the order of the sort menu, and
    // NumberParam names the year's parameter whose mask gives the width of the numbers.
    static TKartotekaDef def()
    {
        TKartotekaDef d;
        d.Kind = 1;
        d.Caption = QStringLiteral("Kartoteki - [ Przegląd kontrahentów ]");
        d.IniMdi = QStringLiteral("KARTKONTRAHMDI");
        d.IniModal = QStringLiteral("KARTKONTRAHMODAL");
        d.StoreSuffix = QStringLiteral("1");
        d.NumberParam = QStringLiteral("DLUGKART1");
        d.SortFields = {{QStringLiteral("NUMER"), QStringLiteral("Numer")},
                        {QStringLiteral("NAZWAPELNA"), QStringLiteral("Nazwa")}};
        d.ExportFile = QStringLiteral("Kontrahenci.txt");
        d.NameField = QStringLiteral("NAZWASKROCONA");
        d.DetailCaption = QStringLiteral("DANE KONTRAHENTA");
        return d;
    }
    // The tests rely on this order: the number is read from column 0 and the name from column 1.
    void SetupColumns() override
    {
        dbgMain->setColumns({{QStringLiteral("NUMER"), QStringLiteral("NUMER"), 60},
                             {QStringLiteral("NAZWASKROCONA"), QStringLiteral("NAZWA"), 200}});
    }
    QList<QPair<QString, QString>> DetailFields() const override
    {
        return {{QStringLiteral("NIP"), QStringLiteral("NIP")}};
    }
    // Replaces a real editor: it records the requested mode and reports a cancel, so nothing is
    // stored and a test can see whether editing was started.
    int EditEntry(int mode) override
    {
        edits << mode;
        return mrCancel;
    }
    QList<int> edits;
};

// A QPointer turns null when its window is destroyed, which is how the tests see that a list or a
// chooser has been released.
QPointer<TTestKartoteka> frmList;
QPointer<TTestKartoteka> frmChooser;

class DictionaryWindowTest : public KartotekaWindowTest
{
protected:
    // The name goes into both name fields, since the grid shows NAZWASKROCONA while the sort menu
    // orders by NAZWAPELNA. With equal values the order can be read from the visible column.
    int addKontrah(int id, int numer, const QString& nazwa)
    {
        exec(
            rok(),
            QStringLiteral("insert into R00015QZ (ID, NUMER, NAZWASKROCONA, NAZWAPELNA) values (?, ?, ?, ?)"),
            {id, numer, nazwa, nazwa});
        return id;
    }
    void linkToAccount(const QString& numer, int kontrahId)
    {
        addKonto(numer, QStringLiteral("B"), QStringLiteral("PLN"), QStringLiteral("N"), 1);
        // The account points at the entry through IDKARTPOZ, and this use is what later keeps the
        // entry from being deleted.
        exec(rok(), QStringLiteral("update R00013QZ set IDKARTPOZ = ? where NUMER = ?"), {kontrahId, numer});
    }
    TTestKartoteka& openList()
    {
        // The list opens as a child of the MDI area, which has to be visible for the window's own
        // visibility and focus to be testable.
        area->show();
        ShowKartoteka(frmList, DMKonta->tblFirmRokKontrah, windows->bstKontrah);
        EXPECT_TRUE(frmList);
        return *frmList;
    }
    // Runs the chooser; inside is given the shown window and must close it.
    int choose(const std::function<void(TTestKartoteka&)>& inside)
    {
        // Queued first because ChooseKartotekaPoz blocks until the chooser closes. Holding inside
        // by reference is fine for the same reason: the handler runs before this method returns.
        dialogs.answerDialog([&](QDialog& d) { inside(dynamic_cast<TTestKartoteka&>(d)); });
        // The chooser gets its own table and its own set of marks, so neither the position nor the
        // marks of an open list window are disturbed.
        return ChooseKartotekaPoz(frmChooser, DMKonta->tblFirmRokDLGKontrah, windows->bstDLGKontrah,
                                  DMKonta->tblFirmRokKontrah);
    }
    // Reads the text as displayed, with its leading zeros, not the stored number.
    static QString numerShown(TTestKartoteka& w, int row)
    {
        return w.dbgMain->model()->index(row, 0).data().toString();
    }
};

TEST_F(DictionaryWindowTest, AnEmptyChooserOffersOnlyNew)
{
    const int result = choose([](TTestKartoteka& w) {
        EXPECT_TRUE(w.IsChooser());
        // No entry has been added, so each action that needs a current row must be off. Adding a
        // new one needs none.
        for (QAction* a : {w.acnWybor, w.acnEdycja, w.acnUsun, w.acnPrzypisz, w.acnKonta})
            EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
        EXPECT_TRUE(w.acnNowy->isEnabled());
        EXPECT_FALSE(w.btnOK->isEnabled());
        EXPECT_FALSE(w.sbnFiltr->isEnabled());
        w.btnAnuluj->click();
    });
    EXPECT_EQ(result, mrCancel);
    EXPECT_FALSE(frmChooser) << "the chooser is released";
}

TEST_F(DictionaryWindowTest, EveryAdvertisedKeyOfTheListReachesItsAction)
{
    // One entry is needed, since actions such as editing are disabled while the dictionary is
    // empty.
    addKontrah(10, 1, QStringLiteral("Alfa"));
    TTestKartoteka& w = openList();
    EXPECT_EQ(zotest::shortcutFaults(&w), QStringList());
    // Sending the keys must not have closed the window along the way.
    EXPECT_TRUE(w.isVisible());
}

TEST_F(DictionaryWindowTest, ListAndChooserKeepTheirOwnMarksAndLayouts)
{
    addKontrah(10, 1, QStringLiteral("Alfa"));
    addKontrah(20, 2, QStringLiteral("Beta"));
    TTestKartoteka& w = openList();
    EXPECT_FALSE(w.IsChooser());
    EXPECT_EQ(w.apsMain->iniSection(), QStringLiteral("KARTKONTRAHMDI"));
    EXPECT_TRUE(w.acnEdycja->isEnabled());
    EXPECT_FALSE(w.acnWybor->isEnabled()) << "choosing only in a chooser";
    ASSERT_TRUE(DMKonta->tblFirmRokKontrah.locate(QStringLiteral("ID"), 20));
    w.dbgMain->Selecting().ToggleCurrent();
    EXPECT_TRUE(windows->bstKontrah.GetSelected(20)) << "the bit of an entry is its ID";
    EXPECT_EQ(windows->bstKontrah.SelectedCount(), 1);

    // A chooser open beside it marks in its own set.
    const int result = choose([&](TTestKartoteka& c) {
        EXPECT_EQ(c.apsMain->iniSection(), QStringLiteral("KARTKONTRAHMODAL"));
        EXPECT_EQ(c.dbgMain->Selecting().bitSelect(), &windows->bstDLGKontrah);
        // The list's mark on entry 20 must not show up in the chooser's set.
        EXPECT_EQ(windows->bstDLGKontrah.SelectedCount(), 0);
        ASSERT_TRUE(DMKonta->tblFirmRokDLGKontrah.locate(QStringLiteral("ID"), 10));
        c.dbgMain->Selecting().ToggleCurrent(); // marks and moves on
        EXPECT_EQ(DMKonta->tblFirmRokDLGKontrah.fieldByName(QStringLiteral("ID")).asInt(), 20);
        // Marking moved the table on to entry 20. It is brought back to 10 because OK chooses the
        // current row, not the marked one.
        ASSERT_TRUE(DMKonta->tblFirmRokDLGKontrah.locate(QStringLiteral("ID"), 10));
        c.btnOK->click();
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(DMKonta->tblFirmRokDLGKontrah.fieldByName(QStringLiteral("ID")).asInt(), 10)
        << "the chosen row";
    EXPECT_TRUE(windows->bstDLGKontrah.GetSelected(10));
    EXPECT_FALSE(windows->bstKontrah.GetSelected(10));
    // The chooser ended on 10 while the list still stands on 20, since the two use different
    // tables.
    EXPECT_EQ(DMKonta->tblFirmRokKontrah.fieldByName(QStringLiteral("ID")).asInt(), 20)
        << "the list's own row";

    // Reopened, the list window shows its marks again.
    w.close();
    // The closed window is destroyed through the event loop, so frmList becomes null after the
    // events have been processed.
    QApplication::processEvents();
    EXPECT_FALSE(frmList);
    TTestKartoteka& again = openList();
    EXPECT_EQ(again.dbgMain->Selecting().bitSelect(), &windows->bstKontrah);
    // The marks live in the set passed to the window, not in the window, and so they survive its
    // closing.
    EXPECT_TRUE(windows->bstKontrah.GetSelected(20));
    ShowKartoteka(frmList, DMKonta->tblFirmRokKontrah, windows->bstKontrah);
    EXPECT_EQ(area->subWindowList().size(), 1) << "an open list window comes to the front instead";
}

TEST_F(DictionaryWindowTest, TheSortOrderComesBackWithTheLayout)
{
    // Numbers and names sort in opposite ways: by number Zeta comes first, by name Alfa, so the
    // first row alone tells which order is in force.
    addKontrah(10, 1, QStringLiteral("Zeta"));
    addKontrah(20, 2, QStringLiteral("Alfa"));
    TTestKartoteka& w = openList();
    // The check marks are set when the menu is about to show. The test emits the signal itself, as
    // it never opens the menu.
    w.miSortuj->aboutToShow();
    EXPECT_TRUE(w.miSortuj->actions()[0]->isChecked()) << "the table's order";
    w.miSortuj->actions()[1]->trigger();
    EXPECT_EQ(w.dbgMain->model()->index(0, 1).data().toString(), QStringLiteral("Alfa"));
    w.close();
    QApplication::processEvents();
    // The table is put back in number order, so the name order found after reopening must come
    // from the saved layout and not from the table.
    DMKonta->tblFirmRokKontrah.setIndexFieldNames(QStringLiteral("NUMER"));

    TTestKartoteka& again = openList();
    EXPECT_EQ(again.dbgMain->Sorting().current(), QStringLiteral("NAZWAPELNA"));
    EXPECT_EQ(again.dbgMain->model()->index(0, 1).data().toString(), QStringLiteral("Alfa"));
    again.miSortuj->aboutToShow();
    EXPECT_TRUE(again.miSortuj->actions()[1]->isChecked());
}

TEST_F(DictionaryWindowTest, EntryNumbersAreAsWideAsTheYearsMask)
{
    addKontrah(1, 7, QStringLiteral("Alfa"));
    struct Case
    {
        QString mask;
        QString shown;
    } cases[] = {{QStringLiteral("####"), QStringLiteral("0007")},
                 {QStringLiteral("######"), QStringLiteral("000007")}};
    for (const Case& c : cases) {
        // Set before the window opens. The stored 7 is then padded to the length of the mask, four
        // places for "####" and six for "######".
        SetRokParam(QStringLiteral("DLUGKART1"), c.mask);
        TTestKartoteka& w = openList();
        EXPECT_EQ(numerShown(w, 0), c.shown) << c.mask.toStdString();
        // Closed and destroyed in each round, otherwise openList would bring the old window to the
        // front instead of building one that reads the new mask.
        w.close();
        QApplication::processEvents();
    }
}

TEST_F(DictionaryWindowTest, DeletingMarkedEntriesKeepsAndListsThoseAccountsUse)
{
    addKontrah(10, 1, QStringLiteral("Alfa"));
    addKontrah(20, 2, QStringLiteral("Beta"));
    addKontrah(30, 3, QStringLiteral("Gamma"));
    addKontrah(40, 4, QStringLiteral("Delta"));
    // Of the marked entries 10, 20 and 30, an account uses 20. Entry 40 is neither marked nor
    // used, so 20 and 40 must remain.
    linkToAccount(QStringLiteral("201"), 20);
    TTestKartoteka& w = openList();
    for (int id : {10, 20, 30})
        windows->bstKontrah.SetSelected(id, true);

    // Two questions are confirmed before the list of refused entries appears, so two answers go in
    // ahead of its handler.
    dialogs.answer(mrYes);
    dialogs.answer(mrYes);
    QString listed;
    dialogs.answerDialog([&](QDialog& d) {
        // The text is copied out while the dialog is open, to be checked after the action has
        // returned.
        if (auto* info = d.findChild<QPlainTextEdit*>()) listed = info->toPlainText();
        d.done(mrOk);
    });
    w.acnUsun->trigger();
    EXPECT_EQ(listed, QStringLiteral("Nie można usunąć pozycji: Beta"));
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00015QZ")), 2);
    // The inner query sorts the IDs before they are joined, giving one text that can be compared.
    EXPECT_EQ(
        value(rok(), QStringLiteral("select group_concat(ID) from (select ID from R00015QZ order by ID)"))
            .toString(),
        QStringLiteral("20,40"));
    // The mark of Beta goes as well, although Beta itself was refused.
    EXPECT_EQ(windows->bstKontrah.SelectedCount(), 0) << "the marks are cleared";
}

TEST_F(DictionaryWindowTest, EnterOpensTheMenuOfAListWindowAndChoosesInAChooser)
{
    addKontrah(10, 1, QStringLiteral("Alfa"));
    TTestKartoteka& w = openList();
    // A widget gets keyboard focus only in an active window. The test therefore activates the area
    // and waits for the grid's focus before sending the key.
    QApplication::setActiveWindow(area.get());
    w.dbgMain->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.dbgMain->hasFocus(); }));
    QTest::keyClick(w.dbgMain, Qt::Key_Return);
    EXPECT_TRUE(w.pumFunkcje->isVisible());
    w.pumFunkcje->hide();
    EXPECT_TRUE(w.edits.isEmpty()) << "Enter does not edit in a list window";

    const int result = choose([](TTestKartoteka& c) {
        c.dbgMain->setFocus();
        // Enter alone must close the chooser with mrOk, as nothing else in this handler closes it.
        QTest::keyClick(c.dbgMain, Qt::Key_Return);
        EXPECT_FALSE(c.pumFunkcje->isVisible());
    });
    EXPECT_EQ(result, mrOk);
}

// The VAT register names on the base: one side at a time, names unique over
// both sides, a name used by an entry stays.
TEST_F(DictionaryWindowTest, VatRegisterNamesShowOneSideAndStayUniqueOverBoth)
{
    // Two purchase registers and one sales register, so the row count tells which side is shown: 2
    // for 'Z' and 1 for 'S'.
    exec(rok(), QStringLiteral("insert into R00019QZ (ID, NAZWA, TYP) values (101, 'Zakupy', 'Z'), "
                               "(102, 'Sprzedaż', 'S'), (103, 'Import', 'Z')"));
    services::windows().showPrzedmioty(QLatin1Char('Z'));
    ASSERT_TRUE(frmBrowsePrzedmiot);
    TfrmBrowsePrzedmiot& w = *frmBrowsePrzedmiot;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Kartoteki - [ Rejestry Zakupu i Sprzedaży ]"));
    EXPECT_TRUE(w.rbZakupu->isChecked());
    EXPECT_EQ(w.dbgMain->model()->rowCount(), 2);
    EXPECT_FALSE(w.btnDoPlanu->isVisible());
    EXPECT_FALSE(w.miSortuj->menuAction()->isVisible());
    w.rbSprzedazy->click();
    EXPECT_EQ(w.dbgMain->model()->rowCount(), 1);

    // A sales register may not take a purchase register's name.
    dialogs.answerDialog([this](QDialog& d) {
        auto* edit = d.findChild<QLineEdit*>(QStringLiteral("edtNazwa"));
        // Queued inside the handler, because the refusal appears while the editor is still open.
        dialogs.answer(mrOk);
        // Zakupy belongs to register 101 on the purchase side, which the window is not showing at
        // this moment. The check must therefore cover the whole table and not just the visible
        // rows.
        QTest::keyClicks(edit, QStringLiteral("Zakupy"));
        d.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        EXPECT_TRUE(d.isVisible()) << "refused";
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("Eksport"));
        d.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    });
    w.acnNowy->trigger();
    // One message in all: the refusal. The second save, as Eksport, must raise none.
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].request.text,
              QStringLiteral("Rejestr VAT o takiej NAZWIE już istnieje."));
    // The editor is not told the side. The new register takes it from the radio button chosen in
    // the window.
    EXPECT_EQ(value(rok(), QStringLiteral("select TYP from R00019QZ where NAZWA = 'Eksport'")).toString(),
              QStringLiteral("S"));
    EXPECT_GT(value(rok(), QStringLiteral("select ID from R00019QZ where NAZWA = 'Eksport'")).toInt(), 0);
    EXPECT_EQ(w.dbgMain->model()->rowCount(), 2);

    // A register named by an entry of the year stays.
    exec(rok(), QStringLiteral("insert into R00030QZ (ID, IDRODZ) values (1, 102)"));
    // Adding Eksport may have moved the table, so it is put back on the register to be deleted.
    ASSERT_TRUE(DMKonta->tblFirmRokPrzedmiot.locate(QStringLiteral("ID"), 102));
    dialogs.answer(mrOk);
    w.acnUsun->trigger();
    EXPECT_EQ(dialogs.messages().back().request.text,
              QStringLiteral("Pozycji nie można skasować. Istnieją wpisy do tego rejestru VAT."));
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00019QZ where ID = 102")), 1);
}

TEST_F(DictionaryWindowTest, TheVatRegisterChooserStandsOnTheEntrysRegister)
{
    exec(rok(), QStringLiteral("insert into R00019QZ (ID, NAZWA, TYP) values (1, 'A', 'Z'), (2, 'B', 'Z'), "
                               "(3, 'C', 'S')"));
    dialogs.answerDialog([](QDialog& d) {
        auto& c = dynamic_cast<TfrmBrowsePrzedmiot&>(d);
        EXPECT_EQ(c.dbgMain->model()->rowCount(), 2);
        EXPECT_TRUE(c.acnWybor->isEnabled());
        // OK is pressed without moving, so the result shows the row on which the chooser opened.
        c.btnOK->click();
    });
    // Passed in as the starting register and back out as the chosen one. 2 is the second purchase
    // register, so a chooser that ignored it and stood on the first row would give 1.
    int chosen = 2;
    EXPECT_EQ(services::windows().choosePrzedmiot(QLatin1Char('Z'), chosen), mrOk);
    EXPECT_EQ(DMKonta->tblDLGFirmRokPrzedmiot.fieldByName(QStringLiteral("ID")).asInt(), 2);
    EXPECT_EQ(chosen, 2);
}

} // namespace
