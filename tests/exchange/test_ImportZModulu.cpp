// The road into the sibling imports on an opened year: whether the module may
// be imported from, the dialog's checks and closing, the scheme chooser and its
// editors on the suite's administration database, and the selection window
// over a module's data made for the test.
#include "DokumentFixture.h"
#include "app/UMConnect.h"
#include "app/ZoFirm.h"
#include "app/ZoRegistry.h"
#include "exchange/EksportBase.h"
#include "exchange/ImportZModulu.h"
#include "exchange/ModulDane.h"
#include "exchange/ModulWX.h"
#include "exchange/SchematyKs.h"
#include "exchange/windows/frmBrExport.h"
#include "exchange/windows/frmEdFiltr.h"
#include "exchange/windows/frmImportZModulu.h"
#include "exchange/windows/frmSchematy.h"
#include "platform/db/Database.h"
#include "platform/db/Sqlite.h"
#include "support/books/Books.h"
#include "support/gui/DialogHandler.h"
#include "support/gui/GuiInput.h"
#include "ui/ColumnsEditor.h"
#include "ui/DBGridSel.h"
#include "ui/GridSearch.h"
#include "ui/dlSzukaj.h"
#include "zoadmin/DemoWX.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

using namespace zotest;

namespace {

// Adds two shortcuts to DokumentTest. No test here opens a window by hand unless it needs to:
// answers are queued in dialogs first, and the code under test then runs its own message boxes and
// dialogs against them.
class ImportZModuluTest : public DokumentTest
{
protected:
    // Both pointers are dereferenced unchecked, so this is for use only while UMConnect holds an
    // open database.
    db::Database& admin() { return *UMConnect->Database(); }
    // Calling back() on an empty container is undefined, so at least one message must have been
    // recorded before this is used.
    QString lastText() const { return dialogs.messages().back().request.text; }
};

// Walks through the conditions in the order ImportZModulu tests them: the module's registration,
// then its folder for the firm, and only then the dialog. Each stage adds just what the previous
// refusal lacked, so each message can be tied to one missing condition.
TEST_F(ImportZModuluTest, ModuleMustBeInstalledAndSetUpForTheFirm)
{
    // The answer has to be queued before the call, because the message is shown and answered
    // inside ImportZModulu.
    dialogs.answer(mrOk);
    ImportZModulu(4);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(lastText(), QStringLiteral("Moduł \"%1\" nie jest zainstalowany w systemie.").arg(QStringLiteral("Kasa i Bank")));

    // Registration alone gets past the first check. The firm's folder does not exist yet, so the
    // next call stops at the second message.
    ASSERT_TRUE(ZarejestrujModul(4, suite->root(), suite->root() + QStringLiteral("/NET")));
    dialogs.answer(mrOk);
    ImportZModulu(4);
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(lastText(), QStringLiteral("Moduł \"%1\" nie jest zainstalowany w bieżącej firmie.").arg(QStringLiteral("Kasa i Bank")));

    // Set up for the firm: the dialog opens; cancelling it starts nothing and says nothing.
    QDir().mkpath(FolderModulu(suite->root(), ZoFirm->Numer, 4));
    dialogs.answerDialog([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), TytulImportu(4));
        d.findChild<QPushButton*>(QStringLiteral("btnAnuluj"))->click();
    });
    ImportZModulu(4);
    // The count is still 2, the two earlier refusals: cancelling added no message.
    EXPECT_EQ(dialogs.messages().size(), 2u);
    ImportZModulu(7); // no dialog for other modules
}

// Both halves are table tests of plain functions, so no answers are queued. A new rule of the
// dialog or of the closing needs one more row here.
TEST_F(ImportZModuluTest, DialogChecksAndTheClosingWord)
{
    // The first and last day of the financial year; the payroll cases test the booking date
    // against both, and both ends count as inside.
    const QDate od(2024, 1, 1), dok(2024, 12, 31);
    struct Case
    {
        const char* what;
        // The values stand in the order module, document symbol, booking date, scheme, register;
        // {} leaves one blank. The first case uses a single space, which shows that a blank symbol
        // is refused like an empty one.
        TImportDialog d;
        // Name of the control that the first finding points to, which an accepted case leaves
        // empty. It must match the field name that SprawdzDialogImportu reports.
        const char* field; // "" accepted
    } cases[] = {
        {"no symbol", {4, QStringLiteral(" "), {}, {}, {}}, "cetSymbolDok"},
        {"cash without a scheme", {4, QStringLiteral("KP"), {}, {}, {}}, ""},
        {"payroll on the first day", {5, QStringLiteral("LP"), od, QStringLiteral("Płace"), {}}, ""},
        {"payroll on the last day", {5, QStringLiteral("LP"), dok, QStringLiteral("Płace"), {}}, ""},
        {"payroll without a date", {5, QStringLiteral("LP"), {}, QStringLiteral("Płace"), {}}, "detDataKs"},
        {"payroll after the year", {5, QStringLiteral("LP"), dok.addDays(1), QStringLiteral("Płace"), {}}, "detDataKs"},
        {"payroll without a scheme", {5, QStringLiteral("LP"), od, {}, {}}, "cetWzorzec"},
        {"warehouse without a register", {3, QStringLiteral("FS"), {}, {}, {}}, "cetRejestr"},
        {"warehouse with a register", {3, QStringLiteral("FS"), {}, {}, QStringLiteral("Sprzedaż")}, ""},
    };
    for (const Case& c : cases) {
        // Only the first finding is compared, so the order of the checks matters when several
        // values are wrong. For dok.addDays(1), which is 1 January 2025, that finding is
        // detDataKs.
        const QList<services::Finding> f = SprawdzDialogImportu(c.d, od, dok);
        EXPECT_EQ(f.isEmpty() ? QString() : f.first().field, QString::fromLatin1(c.field)) << c.what;
    }

    using Z = TZakonczenieImportu;
    // The rows take the closing rules one at a time: not confirmed gives Nic even with 3 of 3,
    // nothing processed gives Nic, and a report already shown gives Nic. Otherwise 3 entered of 3
    // gives Informacja, while 2 of 3 gives Raport.
    struct Koniec
    {
        bool zatw;
        int przetw, wprow;
        bool raport;
        Z expected;
    } konce[] = {{false, 3, 3, false, Z::Nic}, {true, 0, 0, false, Z::Nic}, {true, 3, 3, true, Z::Nic},
                 {true, 3, 3, false, Z::Informacja}, {true, 3, 2, false, Z::Raport}};
    for (const Koniec& k : konce)
        EXPECT_EQ(ZakonczenieImportu(k.zatw, k.przetw, k.wprow, k.raport), k.expected);
}

// Fixes the results of SelectSchemat that callers have to tell apart: -3 for a module without
// schemes, -2 without a database connection, and 2 when the chooser is closed without a choice. A
// successful choice, 1, is covered by the next test.
TEST_F(ImportZModuluTest, ChooserRefusesOtherModulesAndReportsAnEmptyList)
{
    TWzorce wzorce(ZoRegistry, UMConnect);
    // Both start with values that are not blank, so that the later checks prove the closed chooser
    // cleared them rather than left them alone.
    QString nazwa = QStringLiteral("x");
    int id = 5;
    dialogs.answer(mrOk);
    EXPECT_EQ(wzorce.SelectSchemat(6, 1, nazwa, id), -3);
    EXPECT_TRUE(lastText().contains(QStringLiteral("BŁĄD NR UM_0366")));
    EXPECT_TRUE(lastText().endsWith(QStringLiteral("Brak obsługi schematów księgowań modułu PX.")));

    // With no scheme in the database only creating one makes sense, so the buttons that need a
    // current scheme or template must be disabled.
    dialogs.answerDialog([](QDialog& d) {
        auto& b = static_cast<TfrmSchemat&>(d);
        EXPECT_EQ(b.windowTitle(), QStringLiteral("Schematy księgowań modułu WX"));
        EXPECT_TRUE(b.btnNowySchemat->isEnabled());
        for (QPushButton* p : {b.btnWybierz, b.btnEdytujSchemat, b.btnUsunSchemat, b.btnNowyWzorzec,
                               b.btnEdytujWzorzec, b.btnUsunWzorzec})
            EXPECT_FALSE(p->isEnabled()) << p->objectName().toStdString();
        b.btnZamknij->click();
    });
    EXPECT_EQ(wzorce.SelectSchemat(4, 1, nazwa, id), 2);
    EXPECT_EQ(id, 0);
    EXPECT_TRUE(nazwa.isEmpty());

    // This connection object is created but never connected, which leads SelectSchemat to its -2
    // branch and the UM_0367 message.
    TUMConnect rozlaczony(ZoRegistry);
    TWzorce bez(ZoRegistry, &rozlaczony);
    dialogs.answer(mrOk);
    EXPECT_EQ(bez.SelectSchemat(4, 1, nazwa, id), -2);
    EXPECT_TRUE(lastText().contains(QStringLiteral("UM_0367")));
}

// Runs the whole chooser in one call of SelectSchemat, with dialogs opened from within other
// dialogs. The answers are queued in the order they are asked for: browser, scheme name, name
// refused, template, template refused. Moving one would hand it to the wrong window.
TEST_F(ImportZModuluTest, BrowserMakesASchemeWithATemplateAndChoosesIt)
{
    // Saved first, so it takes the first ID and the name "Bank". That makes the first name typed
    // below a duplicate, and gives the new scheme ID 2.
    TSchematKs inny{0, 4, 1, QStringLiteral("Bank")};
    ZapiszSchemat(admin(), inny);
    TWzorce wzorce(ZoRegistry, UMConnect);
    dialogs.answerDialog([](QDialog& d) {
        auto& b = static_cast<TfrmSchemat&>(d);
        b.btnNowySchemat->click(); // answered below: a name taken, then a new one
        // "Bank" from the database plus the new "Kasa". The browser also makes the new scheme
        // current, which the template button depends on.
        ASSERT_EQ(b.Schematy().size(), 2);
        EXPECT_EQ(b.BiezacySchemat()->Nazwa, QStringLiteral("Kasa"));
        EXPECT_TRUE(b.btnNowyWzorzec->isEnabled());
        EXPECT_FALSE(b.btnUsunWzorzec->isEnabled());
        b.btnNowyWzorzec->click();
        ASSERT_EQ(b.Wzorce().size(), 1);
        EXPECT_TRUE(b.btnUsunWzorzec->isEnabled());
        b.btnWybierz->click();
    });
    dialogs.answerDialog([](QDialog& d) {
        auto& e = static_cast<TfrmEdNazwaSchem&>(d);
        // The duplicate name must leave the editor open, so the same handler can go on and type
        // another. The isVisible check proves the refusal did not close it.
        e.edtNazwa->setText(QStringLiteral("Bank"));
        e.btnOK->click();
        ASSERT_TRUE(e.isVisible());
        e.edtNazwa->setText(QStringLiteral("Kasa"));
        e.btnOK->click();
    });
    dialogs.answer(mrOk); // "Schemat o podanej nazwie już istnieje."
    dialogs.answerDialog([](QDialog& d) {
        auto& e = static_cast<TfrmEdWzorzecKs&>(d);
        e.btnOK->click(); // no masks
        ASSERT_TRUE(e.isVisible());
        // One mask is enough: the message asks for the debit or the credit side, and the debit
        // side stays blank here.
        e.edtKontoMa->setText(QStringLiteral("200-###"));
        e.cbxTypKwoty->setCurrentIndex(3); // KW - wypłata
        // In Qt, setCurrentIndex does not emit activated, which stands for a user's choice. The
        // test emits it by hand, since the description is proposed in response to it.
        e.cbxTypKwoty->activated(3);
        EXPECT_EQ(e.edtOpis->text(), QStringLiteral("Wypłata gotówki")); // the short name proposed
        e.btnOK->click();
    });
    dialogs.answer(mrOk); // "Należy określić maskę…"
    QString nazwa;
    int id = 0;
    EXPECT_EQ(wzorce.SelectSchemat(4, 1, nazwa, id), 1);
    EXPECT_EQ(nazwa, QStringLiteral("Kasa"));
    EXPECT_EQ(id, 2);
    // Exactly two messages, one for each refusal. Saving the scheme and the template and choosing
    // them said nothing.
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_TRUE(dialogs.messages()[0].request.text.startsWith(QStringLiteral("Schemat o podanej nazwie już istnieje.")));
    EXPECT_EQ(dialogs.messages()[1].request.text,
              QStringLiteral("Należy określić maskę dla konta po stronie Winien lub Ma."));
    // Looks the template up by the symbol "W", the payout kind picked in the editor, so it also
    // proves that the kind was stored with the right symbol.
    const QList<TWzorzecLookup> w = WzorceWgSymbolu(admin(), id, QStringLiteral("W"));
    ASSERT_EQ(w.size(), 1);
    EXPECT_EQ(w[0].KontoMa, QStringLiteral("200-###"));

    // Deleting the chosen scheme asks by its name and takes its template along.
    TfrmSchemat b(admin(), 4, 1);
    // Makes the chosen scheme current. With nothing marked, UsunSchematy acts on the current
    // scheme and puts its name in the question.
    b.Odswiez(id);
    dialogs.answer(mrYes);
    b.UsunSchematy();
    EXPECT_TRUE(dialogs.messages().back().request.text.contains(QStringLiteral("\"Kasa\"")));
    // Only "Bank" is left, so the deletion did not reach beyond the current scheme.
    EXPECT_EQ(b.Schematy().size(), 1);
    EXPECT_TRUE(WzorceSchematu(admin(), id).isEmpty());
}

// Changing the list type in the template editor has side effects: for contracts the summing is
// switched off and cleared, and the kind of amount is replaced. The template read back has to
// reflect that, not the values it was opened with.
TEST_F(ImportZModuluTest, PayrollTemplateOfContractsNeverSums)
{
    TWzorzecKs w;
    // Suma is a set of bit flags, and the editor spreads it over one main check box and a checked
    // list.
    w.Suma = kSumaDzialy | kSumaPracownicy;
    w.Wydarzenie = kListaEtaty;
    w.TypKwotyId = 501;
    TfrmEdWzorzecKs e(admin(), 5, w);
    EXPECT_TRUE(e.chkSuma->isChecked());
    EXPECT_EQ(e.clbSuma->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(e.clbSuma->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(e.cbxTypKwoty->currentText(), QStringLiteral("Przychód"));
    // Index 1 is the contract lists. The kind 501 belongs to the other list type, so the editor
    // has to pick a new one.
    e.cbxTypListy->setCurrentIndex(1);
    EXPECT_FALSE(e.chkSuma->isEnabled());
    EXPECT_FALSE(e.chkSuma->isChecked());
    EXPECT_EQ(e.clbSuma->item(0)->checkState(), Qt::Unchecked);
    bool ok = true;
    // Reads the controls back into a record. The two flags set at the start are gone, replaced by
    // kSumaKazdyWiersz, which books each row by itself.
    const TWzorzecKs r = e.Odczytaj(ok);
    EXPECT_EQ(r.Suma, kSumaKazdyWiersz);
    EXPECT_EQ(r.Wydarzenie, kListaZlecenia);
    EXPECT_EQ(r.TypKwotyId, 551); // the first kind of the contract lists, chosen at once
    e.cbxTypListy->setCurrentIndex(0);
    EXPECT_TRUE(e.chkSuma->isEnabled());
}

// The full path of a cash import: import dialog, selection window, booking through the scheme's
// template, and marking in the module's own data. Two of three documents are selected, so both the
// booked and the untouched ones can be checked.
TEST_F(ImportZModuluTest, CashImportBooksTheMarkedDocumentsThroughTheScheme)
{
    // The accounts and the symbol must exist in the opened year, since the template and the dialog
    // below refer to them.
    addKonto(QStringLiteral("100"));
    addKonto(QStringLiteral("202"));
    addSymbol(QStringLiteral("KP"));
    TSchematKs kasa{0, 4, ZoFirm->Numer, QStringLiteral("Kasa")};
    const int idSchematu = ZapiszSchemat(admin(), kasa);
    TWzorzecKs w;
    w.SchematId = idSchematu;
    w.KontoWn = QStringLiteral("100");
    w.KontoMa = QStringLiteral("202");
    // The kind of amount decides which documents a template serves. The three rows below are all
    // of the kind KP, paid in, so this one template covers them.
    w.TypKwotyId = DemoTypKwoty(4, QStringLiteral("P"));
    w.OpisOperacji = QStringLiteral("Wpłata");
    ZapiszWzorzec(admin(), 4, w);
    {
        // The module's data is created in the firm's folder that the import will look into. The
        // inner block ends wx before ImportZModulu runs.
        auto wx = CreateDemoModuleLocation(FolderWX(suite->root(), ZoFirm->Numer), ModuleCatalogueWX(),
                                           QStringLiteral("TestWX"));
        wx->connection().exec(QStringLiteral(
            "insert into KPKW (ID, NUMER, DATA, KONTRAHID, KWOTA, RODZAJ, CZYZALICZKA, IDROZLICZENIA, CZYANULOWANY, "
            "CZYZAKSIEGOWANY) values (1, 'KP/1', '2024-02-05 00:00:00', 0, 100, 'KP', 0, 0, 0, 0), "
            "(2, 'KP/2', '2024-02-06 00:00:00', 0, 50.5, 'KP', 0, 0, 0, 0), "
            "(3, 'KP/3', '2024-02-07 00:00:00', 0, 70, 'KP', 0, 0, 0, 0)"));
    }
    ASSERT_TRUE(ZarejestrujModul(4, suite->root(), suite->root() + QStringLiteral("/NET")));

    dialogs.answerDialog([idSchematu](QDialog& d) {
        auto& dlg = static_cast<TfrmImportBase&>(d);
        // Confirming too early must show the message and keep the dialog open, so that the same
        // handler can fill in the symbol and confirm again.
        dlg.btnOK->click(); // no symbol yet
        ASSERT_TRUE(dlg.isVisible());
        dlg.cetSymbolDok->setText(QStringLiteral("KP"));
        // The ID is set directly in place of a visit to the chooser. The text beside it is only
        // the name shown, so both are set together.
        dlg.SchematId = idSchematu;
        dlg.cetWzorzec->setText(QStringLiteral("Kasa"));
        dlg.btnOK->click();
    });
    dialogs.answer(mrOk); // "Symbol dokumentu musi być wybrany."
    dialogs.answerDialog([](QDialog& d) {
        auto& okno = static_cast<TfrmBrExport&>(d);
        TfrmBrExport::Siatka& s = *okno.Znajdz(QStringLiteral("WXKpKw"));
        // Przelacz takes the row's position in the grid, not the document's ID: rows 0 and 2 are
        // the documents with IDs 1 and 3.
        okno.Przelacz(s, 0);
        okno.Przelacz(s, 2);
        okno.btnZatwierdz->click();
    });
    dialogs.answer(mrOk); // the report at the end of the run
    ImportZModulu(4);

    ASSERT_GE(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].request.text, QStringLiteral("Symbol dokumentu musi być wybrany."));
    // One booked document for each selected one.
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00006QZ where KODDEKR = 'RWX'")), 2);
    // 100 + 70 = 170. Had the unselected KP/2 been booked as well, the sum would be 220.5.
    EXPECT_EQ(value(rok(), QStringLiteral("select sum(KWOTA) from R00032QZ where KONTOWN = '100' and KONTOMA = '202'"))
                  .toDouble(),
              170.0);
    EXPECT_TRUE(bookProblems(rok()).isEmpty());
    // Only the booked documents are marked in the module.
    auto wx = CreateDemoModuleLocation(FolderWX(suite->root(), ZoFirm->Numer), ModuleCatalogueWX(),
                                       QStringLiteral("TestWX2"));
    // Read straight from the module's table, to show that the import wrote the marks back and not
    // just to the books.
    db::Statement st(wx->connection(), QStringLiteral("select ID from KPKW where CZYZAKSIEGOWANY = 1 order by ID"));
    QList<int> zaks;
    while (st.step())
        zaks << int(st.int64(0));
    EXPECT_EQ(zaks, (QList<int>{1, 3}));
}

// Adds an export object with module data made by the test itself, so the selection window can be
// tried without the import dialog or a real module.
class BrExportTest : public ImportZModuluTest
{
protected:
    void SetUp() override
    {
        ImportZModuluTest::SetUp();
        e = std::make_unique<TEksportWX>(QStringLiteral("JAN"));
        // Must agree with the firm number 1 used in dane() for the module's folder.
        e->Firma = 1;
    }
    void TearDown() override
    {
        // Releases e first, and with it the module database it owns, whose files lie under
        // suite->root(). Only then does the base class clean up.
        e.reset();
        ImportZModuluTest::TearDown();
    }
    // Creates the module's database for firm 1 and runs the statements in order, so tables must
    // come before their rows. Call it before building a TfrmBrExport that will load data.
    void dane(int modul, const QStringList& sql)
    {
        e->Modul = modul;
        const QString folder = FolderModulu(suite->root(), 1, modul);
        QDir().mkpath(folder);
        // The export object owns the database, and the window reads from it through e.
        e->DaneModulu = std::make_unique<db::Database>(QStringLiteral("dbTestBr"), QStringLiteral("ssnTestBr"));
        e->DaneModulu->setFolder(folder);
        e->DaneModulu->open(true);
        for (const QString& s : sql)
            e->DaneModulu->connection().exec(s);
    }
    std::unique_ptr<TEksportWX> e;
};

// Follows the selection through toggling, select all, filtering and handing over to the export.
// The four rows differ on purpose: 1 is open, 2 is booked, 3 is cancelled and 4 is open but dated
// in April.
TEST_F(BrExportTest, CashPageStartsUnselectedAndConfirmFollowsTheSelection)
{
    dane(4, {QStringLiteral("create table KPKW (ID INT, NUMER TEXT, DATA TEXT, KWOTA REAL, CZYZAKSIEGOWANY INT, "
                            "CZYANULOWANY INT)"),
             QStringLiteral("insert into KPKW values (1, 'KP/1', '2024-03-01 00:00:00', 10, 0, 0), "
                            "(2, 'KP/2', '2024-03-02 00:00:00', 20, 1, 0), (3, 'KW/1', '2024-03-03 00:00:00', -5, "
                            "0, 1), (4, 'KW/2', '2024-04-03 00:00:00', -7, 0, 0)")});
    {
        // The block destroys this window before the second one is built, so that the second can
        // get the filter only from where it was stored.
        TfrmBrExport okno(*e);
        ASSERT_TRUE(okno.Wczytaj());
        TfrmBrExport::Siatka& s = *okno.Znajdz(QStringLiteral("WXKpKw"));
        EXPECT_EQ(s.Widoczne.size(), 3); // the cancelled one never shows
        EXPECT_FALSE(okno.btnZatwierdz->isEnabled());
        okno.Przelacz(s, 1);
        EXPECT_TRUE(okno.btnZatwierdz->isEnabled());
        okno.ZaznaczWszystkie(s, false);
        EXPECT_FALSE(okno.btnZatwierdz->isEnabled());

        // Only not booked, in March: the filter button shows it, the selection is cleared.
        okno.ZaznaczWszystkie(s, true);
        dialogs.answerDialog([](QDialog& d) {
            auto& f = static_cast<TfrmEdFiltr&>(d);
            f.rbnZaksNie->setChecked(true);
            // Range kind 2 with a day inside March covers the whole month; the filter read back
            // later ends on 31 March.
            f.UstawZakres(2, QDate(2024, 3, 15));
            f.btnOK->click();
        });
        okno.Filtruj(s);
        EXPECT_TRUE(s.BtnFiltr->isChecked());
        // Of the rows 1, 2 and 4, the booked 2 and the April 4 drop out, which leaves ID 1.
        EXPECT_EQ(s.Widoczne.size(), 1);
        EXPECT_FALSE(okno.btnZatwierdz->isEnabled());
        okno.ZaznaczWszystkie(s, true); // only what the grid shows
        // Copies the selection into e->Wybor under the grid's name, with the record IDs as
        // strings. This is the form in which the export receives it.
        okno.DoWyboru();
        EXPECT_EQ(e->Wybor.Klucze.value(QStringLiteral("WXKpKw")), QSet<QString>{QStringLiteral("1")});
    }
    // The filter was kept in the user's file; a new window starts with nothing selected.
    TfrmBrExport okno(*e);
    ASSERT_TRUE(okno.Wczytaj());
    EXPECT_EQ(okno.FFiltr1.iZaks, 1);
    EXPECT_EQ(okno.FFiltr1.DataDo, QDate(2024, 3, 31));
    EXPECT_TRUE(okno.Znajdz(QStringLiteral("WXKpKw"))->Wybrane.isEmpty());
    EXPECT_FALSE(okno.btnZatwierdz->isEnabled());
}

// The department grid drives the other two: their rows depend on the selected departments, and
// clearing a department clears what was chosen under it. The confirm button looks at both
// dependent grids and needs a selection in just one.
TEST_F(BrExportTest, PayrollListsFollowTheDepartmentsAndEitherGridConfirms)
{
    dane(5, {QStringLiteral("create table \"F0004Y&W\" (ID INT, NUMER INT, NAZWAGRUPY TEXT)"),
             QStringLiteral("insert into \"F0004Y&W\" values (1, 1, 'Biuro'), (2, 2, 'Hala')"),
             QStringLiteral("create table \"F0001Y&W\" (ID INT, ROK INT, MIESIAC INT, DZIAL INT, ZAKSIEGOWANE TEXT)"),
             QStringLiteral("insert into \"F0001Y&W\" values (1, 2024, 3, 1, 'N'), (2, 2024, 3, 2, 'N')"),
             QStringLiteral("create table \"F0002Y&W\" (ID INT, DZIAL INT, DATARACHUNKU TEXT, ZAKSIEGOWANE TEXT)"),
             QStringLiteral("insert into \"F0002Y&W\" values (7, 2, '2024-03-10 00:00:00', 'N')")});
    TfrmBrExport okno(*e);
    ASSERT_TRUE(okno.Wczytaj());
    TfrmBrExport::Siatka& dzialy = *okno.Znajdz(QStringLiteral("YWDzialy"));
    TfrmBrExport::Siatka& etaty = *okno.Znajdz(QStringLiteral("YWEtaty"));
    TfrmBrExport::Siatka& zlec = *okno.Znajdz(QStringLiteral("YWZlecenia"));
    EXPECT_TRUE(etaty.Widoczne.isEmpty());
    EXPECT_FALSE(etaty.BtnFiltr->isEnabled()); // no department selected
    // Row 1 is Hala, ID 2. It brings in payroll list 2 and contract 7, while list 1 belongs to
    // Biuro and stays hidden.
    okno.Przelacz(dzialy, 1); // Hala
    EXPECT_EQ(etaty.Widoczne.size(), 1);
    EXPECT_EQ(zlec.Widoczne.size(), 1);
    EXPECT_TRUE(etaty.BtnFiltr->isEnabled());
    okno.Przelacz(zlec, 0);
    EXPECT_TRUE(okno.btnZatwierdz->isEnabled()); // a contract alone is enough
    okno.Przelacz(dzialy, 1); // unselecting the department clears the lists' selections
    EXPECT_TRUE(zlec.Wybrane.isEmpty());
    EXPECT_FALSE(okno.btnZatwierdz->isEnabled());

    // A changed filter of one list may be copied to the other.
    okno.Przelacz(dzialy, 0);
    dialogs.answerDialog([](QDialog& d) {
        auto& f = static_cast<TfrmEdFiltr&>(d);
        f.rbnZaksNie->setChecked(true);
        f.btnOK->click();
    });
    // Answers the question whether the other list should take over the same filter. Without this
    // yes, FFiltr2 would not follow the change.
    dialogs.answer(mrYes);
    okno.Filtruj(etaty);
    EXPECT_TRUE(lastText().startsWith(QStringLiteral("Czy zastosować bieżące ustawienia filtru dokumentów "
                                                     "pracowników etatowych")));
    EXPECT_EQ(okno.FFiltr2.iZaks, 1);
    // The copied filter keeps the module number, and the other grid's button shows the filter as
    // active.
    EXPECT_EQ(okno.FFiltr2.Modul, 5);
    EXPECT_TRUE(zlec.BtnFiltr->isChecked());
}

// The grid's keys reach the window framework's own tools: Ctrl+E its text export
// of the shown columns, Ctrl+S its search, Ctrl+K its column editor; the pop-up
// menu holds them with the filter.
TEST_F(BrExportTest, GridKeysOpenTheSharedTools)
{
    dane(4, {QStringLiteral("create table KPKW (ID INT, NUMER TEXT, DATA TEXT, KWOTA REAL, CZYZAKSIEGOWANY INT, "
                            "CZYANULOWANY INT)"),
             QStringLiteral("insert into KPKW values (1, 'KP/1', '2024-03-01 00:00:00', 10, 0, 0), "
                            "(2, 'KW/1', '2024-03-02 00:00:00', -20, 1, 0)")});
    TfrmBrExport okno(*e);
    ASSERT_TRUE(okno.Wczytaj());
    TfrmBrExport::Siatka& s = *okno.Znajdz(QStringLiteral("WXKpKw"));
    EXPECT_EQ(s.Grid->objectName(), QStringLiteral("dbgWXKpKw"));
    // The booked row counts too: without a filter only cancelled documents are left out.
    ASSERT_EQ(s.Grid->dataset()->recordCount(), 2);
    QStringList menu;
    for (QAction* a : s.Menu->actions())
        menu << a->text();
    EXPECT_EQ(menu, (QStringList{QStringLiteral("Filtruj"), QStringLiteral("&Szukaj"), QStringLiteral("Edytuj kolumny"),
                                 QStringLiteral("Eksport do pliku tekstowego")}));
    // A key to the grid with the focus (a closed dialog leaves no window active here).
    auto klawisz = [&](int key, Qt::KeyboardModifiers mod) {
        // A failed ASSERT leaves only this lambda, not the test, so the key is then not sent and
        // the later checks report the consequences.
        ASSERT_TRUE(showActive(&okno));
        s.Grid->setFocus();
        QTest::keyClick(s.Grid, Qt::Key(key), mod);
    };

    // Space marks through the grid itself; the window keeps the key.
    klawisz(Qt::Key_Space, Qt::NoModifier);
    // The first row was current, so Space marks the record with ID 1.
    EXPECT_EQ(s.Wybrane, QSet<QString>{QStringLiteral("1")});
    EXPECT_TRUE(okno.btnZatwierdz->isEnabled());

    const QString plik = suite->root() + QStringLiteral("/kpkw.txt");
    dialogs.answerFile(plik);
    dialogs.answer(mrOk); // "Eksport do zbioru … zakończony."
    klawisz(Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(dialogs.fileRequests().size(), 1u);
    // The proposed name is checked on the request, since the answer above replaces it with a path
    // in the suite's folder.
    EXPECT_EQ(dialogs.fileRequests()[0].fileName, QStringLiteral("EksportWX_KpKw.txt"));
    QFile f(plik);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList wiersze = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    // A header and two rows. Splitting after a closing line end gives one more, empty part, hence
    // "at least".
    ASSERT_GE(wiersze.size(), 3);
    EXPECT_TRUE(wiersze[0].startsWith(QStringLiteral("Numer\tData\tKwota\tKto\tTytułem\t"))) << wiersze[0].toStdString();
    // The export writes the cell as the grid shows it: the stored '2024-03-01 00:00:00' becomes
    // 01-03-2024.
    EXPECT_TRUE(wiersze[1].startsWith(QStringLiteral("KP/1\t01-03-2024\t10"))) << wiersze[1].toStdString();

    // Counted inside the handlers, because a key that opens nothing would leave its handler unused
    // and the count at 0.
    int szukano = 0, kolumny = 0;
    dialogs.answerDialog([&](QDialog& d) {
        // A dynamic_cast, unlike the static_cast used in other tests, because the class of the
        // opened dialog is the very thing being checked.
        EXPECT_NE(dynamic_cast<TfrmSzukaj*>(&d), nullptr);
        ++szukano;
        d.findChild<QPushButton*>(QStringLiteral("btnAnuluj"))->click();
    });
    klawisz(Qt::Key_S, Qt::ControlModifier);
    dialogs.answerDialog([&](QDialog& d) {
        auto* ed = dynamic_cast<TfrmColumnsEditor*>(&d);
        ASSERT_NE(ed, nullptr);
        ++kolumny;
        ed->btnAnuluj->click();
    });
    klawisz(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(szukano, 1) << "Ctrl+S opened the search";
    EXPECT_EQ(kolumny, 1) << "Ctrl+K opened the column editor";
}

// The scheme browser's grids: Ctrl+E and Ctrl+S on both, Ctrl+K on the templates,
// each to the shared tools; marks go by the record's ID.
TEST_F(ImportZModuluTest, SchemeBrowserKeysOpenTheSharedTools)
{
    TSchematKs kasa{0, 4, 1, QStringLiteral("Kasa")};
    const int id = ZapiszSchemat(admin(), kasa);
    TSchematKs bank{0, 4, 1, QStringLiteral("Bank")};
    ZapiszSchemat(admin(), bank);
    TWzorzecKs w;
    w.SchematId = id;
    w.KontoWn = QStringLiteral("100");
    w.KontoMa = QStringLiteral("202");
    w.TypKwotyId = DemoTypKwoty(4, QStringLiteral("P"));
    w.OpisOperacji = QStringLiteral("Wpłata");
    ZapiszWzorzec(admin(), 4, w);
    TfrmSchemat b(admin(), 4, 1);
    // Selects the scheme by its ID, so that its one template is loaded into the second grid.
    b.Odswiez(id);
    ASSERT_EQ(b.BiezacySchemat()->Id, id);
    ASSERT_EQ(b.Wzorce().size(), 1);
    // This is a row position, not a template ID.
    EXPECT_EQ(b.BiezacyWzorzec(), 0);
    auto klawisz = [&](TDBGridSel* grid, int key) {
        ASSERT_TRUE(showActive(&b));
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key(key), Qt::ControlModifier);
    };

    const QString plik = suite->root() + QStringLiteral("/wzorce.txt");
    dialogs.answerFile(plik);
    dialogs.answer(mrOk);
    klawisz(b.grdWzorce, Qt::Key_E);
    ASSERT_EQ(dialogs.fileRequests().size(), 1u);
    EXPECT_EQ(dialogs.fileRequests()[0].fileName, QStringLiteral("WzorceKsiegowan.txt"));
    QFile f(plik);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString tekst = QString::fromUtf8(f.readAll());
    // Every cell is followed by a tab, the last one as well, so the header ends with a tab before
    // the line end.
    EXPECT_TRUE(tekst.startsWith(QStringLiteral("Konto WN\tKonto MA\tOpis operacji\tTyp kwoty\tSuma\t\r\n100\t202\tWpłata\t")))
        << tekst.toStdString();

    int kolumny = 0, szukano = 0;
    dialogs.answerDialog([&](QDialog& d) {
        ASSERT_NE(dynamic_cast<TfrmColumnsEditor*>(&d), nullptr);
        ++kolumny;
        d.findChild<QPushButton*>(QStringLiteral("btnAnuluj"))->click();
    });
    klawisz(b.grdWzorce, Qt::Key_K);
    // An empty path stands for a cancelled file dialog. The request is still recorded, so the
    // proposed name can be checked without writing a file.
    dialogs.answerFile(QString()); // the export cancelled
    klawisz(b.grdSchematy, Qt::Key_E);
    EXPECT_EQ(dialogs.fileRequests().back().fileName, QStringLiteral("NazwySchematow.txt"));
    dialogs.answerDialog([&](QDialog& d) {
        ASSERT_NE(dynamic_cast<TfrmSzukaj*>(&d), nullptr);
        ++szukano;
        d.findChild<QPushButton*>(QStringLiteral("btnAnuluj"))->click();
    });
    klawisz(b.grdSchematy, Qt::Key_S);
    // No answer is queued for this key, and kolumny must stay at the 1 counted from the template
    // grid.
    klawisz(b.grdSchematy, Qt::Key_K); // no column editor on the schemes
    EXPECT_EQ(kolumny, 1);
    EXPECT_EQ(szukano, 1);

    // Marked schemes are deleted by their IDs, with their templates.
    b.grdSchematy->Selecting().SelectAll();
    dialogs.answer(mrYes);
    b.UsunSchematy();
    EXPECT_EQ(dialogs.messages().back().request.text, QStringLiteral("Czy chcesz usunąć zaznaczone schematy?"));
    EXPECT_TRUE(b.Schematy().isEmpty());
    EXPECT_TRUE(WzorceSchematu(admin(), id).isEmpty());
}

// Help contexts as the Parts give them: the import dialogs, the chooser of the
// payroll dialog, the selection window per module.
TEST_F(BrExportTest, HelpContextsFollowTheModule)
{
    const struct
    {
        // Module 7 has no import dialog, so its context is 0.
        int modul, dialog;
    } dialogi[] = {{3, 6630}, {4, 6640}, {5, 6620}, {7, 0}};
    for (const auto& d : dialogi)
        EXPECT_EQ(KontekstPomocyImportu(d.modul), d.dialog) << d.modul;

    // The scheme chooser: this program's help at 6625 for payroll, none for cash.
    for (const auto& [modul, kontekst] : {std::pair{5, 6625}, std::pair{4, 0}}) {
        std::unique_ptr<TfrmImportBase> dlg;
        if (modul == 5)
            dlg = std::make_unique<TfrmImportYW>();
        else
            dlg = std::make_unique<TfrmImportWX>();
        dialogs.answerDialog([kontekst](QDialog& d) {
            EXPECT_EQ(d.property("helpContext").toInt(), kontekst);
            // A context of 0 means no help of its own, so the help file is checked only for
            // payroll.
            if (kontekst) {
                EXPECT_TRUE(d.property("helpFile").toString().endsWith(QStringLiteral("/Help/ZomuQZ.hlp")));
            }
            static_cast<TfrmSchemat&>(d).btnZamknij->click();
        });
        // Called directly, without showing the import dialog. The chooser opens inside this call
        // and takes the answer queued above.
        dlg->cetWzorzecButtonClick();
    }

    for (const auto& [modul, kontekst] : {std::pair{3, 2120802}, std::pair{4, 2121002}, std::pair{5, 2120902},
                                          std::pair{6, 21305}, std::pair{8, 2121102}}) {
        // The module must be set before the window is built, because the context is read right
        // after construction. Wczytaj is not called, so no module data is needed.
        e->Modul = modul;
        TfrmBrExport okno(*e);
        EXPECT_EQ(okno.property("helpContext").toInt(), kontekst) << modul;
    }
}

} // namespace
