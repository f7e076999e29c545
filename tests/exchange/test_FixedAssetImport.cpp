// The fixed-asset notes import on a module folder made for the test: the right,
// the numbering lock, the journal parameter, the dates, the balance, the marks.
#include "DokumentFixture.h"
#include "app/DataPaths.h"
#include "app/ZoFirm.h"
#include "exchange/ImportFA.h"
#include "exchange/windows/frmImportFA.h"
#include "platform/calc/BitSelect.h"
#include "platform/db/Table.h"
#include "support/gui/DialogHandler.h"
#include "platform/db/Schema.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"
#include "platform/widgets/DatasetModel.h"
#include "ui/DBGridSel.h"
#include "ui/aprstore.h"
#include "support/books/Books.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QMenu>
#include <QDir>
#include <QPushButton>
#include <QSplitter>
#include <gtest/gtest.h>

using namespace zotest;

namespace {

// Runs the import from a module database built by the test into the books prepared by the base
// fixture. SetUp adds the accounts, the journal and the parameter naming it, then creates the
// module's tables and two events. Tests add notes with nota and import them either directly
// through ImportujPK or through the window. The outcome is read on both sides: documents in the
// books, and the posted mark on the note in the module.
class FixedAssetImportTest : public DokumentTest
{
protected:
    void SetUp() override
    {
        // Has to come first, because the accounts, the symbol and the parameter below are written
        // into the books it prepares.
        DokumentTest::SetUp();
        addKonto(QStringLiteral("010"));
        addKonto(QStringLiteral("070"));
        addKonto(QStringLiteral("400"));
        // The "P" makes 090 and 091 off-balance accounts, which the import sums separately.
        // Account 999 is not added here, so that a note can name one that does not exist.
        addKonto(QStringLiteral("090"), QStringLiteral("P"));
        addKonto(QStringLiteral("091"), QStringLiteral("P"));
        // This mask gives the numbers of the imported documents: the first one in 2024 becomes
        // 001/2024.
        addSymbol(QStringLiteral("PK"), QStringLiteral("###/$$$$"), QStringLiteral("A"), QStringLiteral("R"), 1);
        // Must name the symbol added above; one test empties it to see the import refuse.
        setParam(QStringLiteral("SYMBOL_IMPORTFA"), QStringLiteral("PK"));
        const QString folder = FolderFA(DataDir, ZoFirm->Numer);
        // SQLite creates a missing database file but not a missing folder.
        QDir().mkpath(folder);
        modul = std::make_unique<db::Database>(QStringLiteral("dbTestFA"), QStringLiteral("ssnTestFA"));
        modul->setFolder(folder);
        modul->setSchema(&ModuleCatalogueFA());
        modul->open(true);
        // The folder is new, so the tables have to be brought up here before the insert below can
        // work.
        db::bringToVersion(*modul, ModuleCatalogueFA());
        // The items point to these events through IDWYD. An item with event 2 therefore carries
        // the date 2024-05-07.
        exec(*modul, QStringLiteral("insert into F00007FA (ID, DATA1) values (1, '2024-05-02 00:00:00'), (2, "
                                    "'2024-05-07 00:00:00')"));
    }
    void TearDown() override
    {
        // Closes the module database before the base fixture tears down; as a member it would
        // otherwise stay open until the test object is destroyed.
        modul.reset();
        DokumentTest::TearDown();
    }

    // Adds an unposted note with its items and returns its ID, the key used for marking and for
    // posted. The issue date is one day before the booking date, so a note booked on 1 January
    // 2025 is issued on 31 December 2024.
    int nota(const QString& numer, const QDate& ksieg,
             const QList<std::tuple<QString, QString, double, int>>& pozycje)
    {
        const int id = ++lastNote;
        exec(*modul, QStringLiteral("insert into F00008FA (ID, NUMERDOK, DATAWYST, DATAKSIEG, ZAKSIEGOWANE) values (?, ?, "
                                    "?, ?, 'N')"),
             {id, numer, db::dateToStorage(ksieg.addDays(-1)), db::dateToStorage(ksieg)});
        // An empty account is stored as NULL, which makes a one-sided item. Item numbers run on
        // across notes, so two notes never share an item ID.
        for (const auto& [wn, ma, kwota, wyd] : pozycje)
            exec(*modul, QStringLiteral("insert into F00009FA (ID, IDPK, OPERACJA, KONTOWN, KONTOMA, KWOTA, IDWYD) values "
                                        "(?, ?, 'Umorzenie', nullif(?, ''), nullif(?, ''), ?, ?)"),
                 {++lastItem, id, wn, ma, kwota, wyd});
        return id;
    }
    // Reads the note's own mark in the module: 'N' as nota writes it, 'T' after a successful
    // import.
    QString posted(int id)
    {
        return value(*modul, QStringLiteral("select ZAKSIEGOWANE from F00008FA where ID = ?"), {id}).toString();
    }
    // Counts the documents in the books, so a half-written one would show even if its note stayed
    // unposted.
    qint64 documents() { return count(rok(), QStringLiteral("select count(*) from R00006QZ")); }

    std::unique_ptr<db::Database> modul;
    // The test framework builds a new object for each test, so numbering starts again at 1 every
    // time.
    int lastNote = 0, lastItem = 0;
};

TEST_F(FixedAssetImportTest, MarkedNotesBecomeDocumentsAndRefusedOnesAreListed)
{
    // Booked on the last day of the year, the latest date still accepted. Its items have events 1
    // and 2, and the document is expected to take the date of the second.
    const int last = nota(QStringLiteral("PK 1"), QDate(2024, 12, 31),
                          {{QStringLiteral("400"), QStringLiteral("070"), 100, 1},
                           {QStringLiteral("400"), QStringLiteral("070"), 20, 2}});
    // One day too late. Its issue date still lies in 2024, so the refusal shows that the booking
    // date decides.
    const int nextYear = nota(QStringLiteral("PK 2"), QDate(2025, 1, 1), {{QStringLiteral("400"), QStringLiteral("070"), 1, 1}});
    // The unknown account stands between two good items, so the import meets it after an item it
    // could accept. The whole note must be refused, not just that item.
    const int badItem = nota(QStringLiteral("PK 3"), QDate(2024, 6, 1),
                             {{QStringLiteral("400"), QStringLiteral("070"), 5, 1},
                              {QStringLiteral("999"), QStringLiteral("070"), 5, 1},
                              {QStringLiteral("400"), QStringLiteral("070"), 5, 1}});
    // One item carries both sides, 7 against 7, so the off-balance accounts agree and the note
    // passes.
    const int offBalance = nota(QStringLiteral("PK 4"), QDate(2024, 6, 2), {{QStringLiteral("090"), QStringLiteral("091"), 7, 1}});
    // Two one-sided items give 7 on WN and 6 on MA, which the off-balance check has to catch.
    const int offUneven = nota(QStringLiteral("PK 5"), QDate(2024, 6, 3),
                               {{QStringLiteral("090"), QString(), 7, 1}, {QString(), QStringLiteral("091"), 6, 1}});
    const int notMarked = nota(QStringLiteral("PK 6"), QDate(2024, 6, 4), {{QStringLiteral("400"), QStringLiteral("070"), 1, 1}});
    const QList<int> all{last, nextYear, badItem, offBalance, offUneven, notMarked};

    // The second argument holds all the notes and the third the marked ones; notMarked is left out
    // of the third only.
    const TImportFAWynik w = ImportujPK(*modul, all, {last, nextYear, badItem, offBalance, offUneven});
    // Tells that the run took place, not that every note went through: three of the five marked
    // notes are refused.
    EXPECT_TRUE(w.Wykonano);
    EXPECT_EQ(w.Zaimportowane, (QList<int>{last, offBalance}));
    EXPECT_EQ(documents(), 2);
    EXPECT_EQ(posted(last), QStringLiteral("T"));
    EXPECT_EQ(posted(badItem), QStringLiteral("N"));
    EXPECT_EQ(posted(notMarked), QStringLiteral("N"));
    ASSERT_EQ(w.Odmowy.size(), 3) << w.Odmowy.join(u'\n').toStdString();
    // The refusals come in the order of the notes, so a position here stands for a certain note.
    EXPECT_EQ(w.Odmowy[0], QStringLiteral("PK 2 nie pochodzi z bieżącego roku obrachunkowego."));
    EXPECT_TRUE(w.Odmowy[1].startsWith(QStringLiteral("Dokument PK 3: "))) << w.Odmowy[1].toStdString();
    EXPECT_EQ(w.Odmowy[2],
              QStringLiteral("Dokument PK 5: suma po stronie WN i MA na kontach pozabilansowych nie zgadza się."));
    // The document of the year's last day: its journal, origin, number, and the event of its last item.
    EXPECT_EQ(value(rok(), QStringLiteral("select SYMBOL || '|' || KODDEKR || '|' || NUMER || '|' || substr(DATAOPERACJI, "
                                          "1, 10) from R00006QZ where NUMERDOW = 'PK 1'"))
                  .toString(),
              QStringLiteral("PK|EFA|001/2024|2024-05-07"));
    EXPECT_EQ(bookProblems(rok()), QStringList());
    // The numbering lock must be gone after the run, even though some notes were refused.
    EXPECT_EQ(lockRows(), QString());
}

TEST_F(FixedAssetImportTest, NothingIsTouchedWithoutTheJournalTheLockOrAnOpenPeriod)
{
    // The same note is tried three times. A refused attempt must leave it unposted, or the next
    // attempt would start from a different state.
    const int n = nota(QStringLiteral("PK 1"), QDate(2024, 3, 1), {{QStringLiteral("400"), QStringLiteral("070"), 1, 1}});
    setParam(QStringLiteral("SYMBOL_IMPORTFA"), QString());
    TImportFAWynik w = ImportujPK(*modul, {n}, {n});
    EXPECT_FALSE(w.Wykonano);
    EXPECT_TRUE(w.Komunikat.startsWith(QStringLiteral("Brak zdefiniowanego parametru.")));
    // The missing parameter ends the import with no lock left behind that would block other users.
    EXPECT_EQ(lockRows(), QString());

    setParam(QStringLiteral("SYMBOL_IMPORTFA"), QStringLiteral("PK"));
    // Another user holds the lock from here until go. The import must give up with a message
    // instead of waiting.
    const auto anna = annaHolds(-3);
    w = ImportujPK(*modul, {n}, {n});
    EXPECT_FALSE(w.Wykonano);
    EXPECT_EQ(w.Komunikat, QStringLiteral("Inny użytkownik zapisuje dokument.\r\nSpróbuj ponownie za chwilę."));
    anna->go();
    // The other side has to be finished before the next import, which could otherwise still meet
    // the lock.
    EXPECT_EQ(anna->wait(), 0);

    // The period is closed up to 31 March and the note is booked on 1 March. This refusal concerns
    // a single note, so it is listed in Odmowy and not given as the message for the run.
    setParam(QStringLiteral("DATAZAMKNIECIA"), QString::number(dayOf(2024, 3, 31)));
    w = ImportujPK(*modul, {n}, {n});
    EXPECT_EQ(w.Odmowy, QStringList{QStringLiteral("Dokument PK 1 pochodzi z zamkniętego okresu.")});
    // Covers all three attempts, since nothing in this test may create a document.
    EXPECT_EQ(documents(), 0);
    EXPECT_EQ(posted(n), QStringLiteral("N"));
}

TEST_F(FixedAssetImportTest, TheFilterComparesDatesAsDatesAndRefusesBadRanges)
{
    TFiltrPK f;
    // A filter left at its defaults restricts nothing, and the empty text means that all notes are
    // shown.
    EXPECT_EQ(BuildFilter(f), QString());
    f.PokazZaksiegowane = false;
    // Turning this off brings the two booking bounds into the filter. Both bounds are inclusive
    // and are joined by AND to the condition on posted notes.
    f.WszystkieKsieg = false;
    f.KsiegOd = QDate(2024, 1, 1);
    f.KsiegDo = QDate(2024, 1, 31);
    EXPECT_EQ(BuildFilter(f),
              QStringLiteral("ZAKSIEGOWANE='N' AND DATAKSIEG>='2024-01-01' AND DATAKSIEG<='2024-01-31'"));
    EXPECT_EQ(CheckFilter(f), QString());
    // The end now lies one day before the start, 2023-12-31 against 2024-01-01.
    f.KsiegDo = QDate(2023, 12, 31);
    EXPECT_EQ(CheckFilter(f), QStringLiteral("Błędnie określony przedział dat ujęcia w księgach."));
    // The issue range is switched on without being given any dates. The booking range is still
    // wrong, so the new text also shows that the issue range is reported first.
    f.WszystkieWyst = false;
    EXPECT_EQ(CheckFilter(f), QStringLiteral("Błąd podczas próby filtracji bazy."));
}

TEST_F(FixedAssetImportTest, AModuleFolderThatCannotBeOpenedSaysWhichAndWhy)
{
    // The database has to be closed before its file is removed, since an open file cannot be
    // deleted on every platform.
    modul.reset();
    QFile::remove(FolderFA(DataDir, ZoFirm->Numer) + QStringLiteral("/data.sqlite"));
    QString message;
    EXPECT_FALSE(OpenModuleFA(message));
    EXPECT_TRUE(message.contains(QStringLiteral("nie jest zainstalowany dla tej firmy"))) << message.toStdString();
    // The file exists this time but is no SQLite database. That must be told apart from a module
    // that is not installed, and the message must name the folder.
    QFile bad(FolderFA(DataDir, ZoFirm->Numer) + QStringLiteral("/data.sqlite"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("to nie jest baza danych");
    // Writes are buffered; closing puts the text on disk before OpenModuleFA reads it.
    bad.close();
    EXPECT_FALSE(OpenModuleFA(message));
    EXPECT_TRUE(message.startsWith(QStringLiteral("Nie można otworzyć danych modułu Środki Trwałe w katalogu ")))
        << message.toStdString();
}

TEST_F(FixedAssetImportTest, TheWindowImportsTheMarkedNoteAndItsFilterHidesPostedNotes)
{
    const int n = nota(QStringLiteral("PK 1"), QDate(2024, 3, 1), {{QStringLiteral("400"), QStringLiteral("070"), 10, 1}});
    // Stays unmarked, so it must not be imported and is the one row left when posted notes are
    // hidden.
    nota(QStringLiteral("PK 2"), QDate(2024, 3, 2), {{QStringLiteral("400"), QStringLiteral("070"), 3, 1}});
    DialogHandler dialogs;
    // Queued before the click, because the closing message of the import waits for an answer.
    dialogs.answer(mrOk);
    OpenImportFA();
    TfrmImportFA* f = nullptr;
    // The window is looked for among the application's top-level widgets, as the call that opens
    // it hands nothing back here.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = dynamic_cast<TfrmImportFA*>(w)) f = found;
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("ŚRODKI TRWAŁE - [IMPORT]"));
    // Marks by the note's ID, not by its row, so the sort order of the grid does not matter.
    f->bstNaglowkiPK->SetSelected(n, true);
    f->btnOK->click();
    EXPECT_EQ(documents(), 1);
    EXPECT_EQ(posted(n), QStringLiteral("T"));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages().front().request.text, QStringLiteral("Import dokumentów został zakończony."));

    TFiltrPK hide;
    hide.PokazZaksiegowane = false;
    QString message;
    ASSERT_TRUE(f->UstawFiltr(hide, message));
    // PK 1 has just been posted and drops out; PK 2 remains.
    EXPECT_EQ(f->tblNaglowkiPK->recordCount(), 1);
    f->close();
    // Lets the events left by closing run before the fixture takes the databases away.
    QCoreApplication::processEvents();
}

TEST_F(FixedAssetImportTest, TheFilterDialogFillsPeriodsAndTheWindowStartsWithItsLastSettings)
{
    nota(QStringLiteral("PK 1"), QDate(2024, 3, 1), {{QStringLiteral("400"), QStringLiteral("070"), 10, 1}});
    // The two notes are booked in March and May, so a range covering May must leave exactly one.
    nota(QStringLiteral("PK 2"), QDate(2024, 5, 2), {{QStringLiteral("400"), QStringLiteral("070"), 3, 1}});
    const auto window = [] {
        OpenImportFA();
        TfrmImportFA* f = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* found = dynamic_cast<TfrmImportFA*>(w)) f = found;
        return f;
    };
    TfrmImportFA* f = window();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->tblNaglowkiPK->recordCount(), 2);
    DialogHandler dialogs;
    // Runs only when the filter button is clicked further down and the dialog opens.
    dialogs.answerDialog([](QDialog& d) {
        auto* wszystkie = d.findChild<QCheckBox*>(QStringLiteral("cbxWszystkieKsieg"));
        auto* od = d.findChild<QDateEdit*>(QStringLiteral("edtKsiegOd"));
        auto* doo = d.findChild<QDateEdit*>(QStringLiteral("edtKsiegDo"));
        ASSERT_TRUE(wszystkie && od && doo);
        // "Obecny rok": the open fiscal year, not the calendar one.
        d.findChild<QPushButton*>(QStringLiteral("btnRokKsieg"))->click();
        // A period button also has to untick "all", or the dates it fills in would have no effect.
        EXPECT_FALSE(wszystkie->isChecked());
        EXPECT_EQ(od->date(), QDate(2024, 1, 1));
        EXPECT_EQ(doo->date(), QDate(2024, 12, 31));
        d.findChild<QPushButton*>(QStringLiteral("btnMiesiacKsieg"))->click();
        // The month itself is not fixed by the test, only that the range runs from its first day
        // to its last. From 1 February 2024, a month on and a day back gives 29 February.
        EXPECT_EQ(od->date().day(), 1);
        EXPECT_EQ(doo->date(), od->date().addMonths(1).addDays(-1));
        od->setDate(QDate(2024, 5, 1));
        doo->setDate(QDate(2024, 5, 31));
        d.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    });
    f->btnFiltr->click();
    EXPECT_EQ(f->tblNaglowkiPK->recordCount(), 1);
    f->close();
    QCoreApplication::processEvents();

    // Opened again, the window filters as the dialog was last confirmed.
    f = window();
    ASSERT_TRUE(f);
    // The pressed button shows the user that the list is filtered from the start, so the missing
    // note is no surprise.
    EXPECT_TRUE(f->btnFiltr->isChecked());
    // Stops the test here if the count is wrong, as the next line reads the current record.
    ASSERT_EQ(f->tblNaglowkiPK->recordCount(), 1);
    EXPECT_EQ(f->tblNaglowkiPK->fieldByName(QStringLiteral("NUMERDOK")).asString(), QStringLiteral("PK 2"));
    EXPECT_EQ(f->pumNaglowki->actions().size(), 4);
    f->close();
    QCoreApplication::processEvents();
}

// Columns, sort order and the left panel's width come back at the next opening,
// per user and firm.
TEST_F(FixedAssetImportTest, TheWindowKeepsItsLayoutBetweenOpenings)
{
    // Numbers and dates run against each other: PK 2 is issued on 29 February and PK 1 on 1 May.
    // Sorting by number puts PK 1 first and sorting by issue date puts PK 2 first, so the top row
    // tells which order is in force.
    nota(QStringLiteral("PK 2"), QDate(2024, 3, 1), {{QStringLiteral("400"), QStringLiteral("070"), 10, 1}});
    nota(QStringLiteral("PK 1"), QDate(2024, 5, 2), {{QStringLiteral("400"), QStringLiteral("070"), 3, 1}});
    const auto window = [] {
        OpenImportFA();
        TfrmImportFA* f = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* found = dynamic_cast<TfrmImportFA*>(w)) f = found;
        // Lets the pending layout events run, so that the widths read afterwards are the final
        // ones.
        QCoreApplication::processEvents();
        return f;
    };
    const auto closed = [](TfrmImportFA* f) {
        f->close();
        QCoreApplication::processEvents();
        // Processing events alone can leave a deferred deletion waiting. The old window must
        // really be gone, or the next search could find it instead of the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    TfrmImportFA* f = window();
    ASSERT_TRUE(f);
    ASSERT_NE(f->apsPK, nullptr);
    EXPECT_EQ(f->apsPK->iniSection(), QStringLiteral("BRIMPORTFA"));
    // The starting order is by number; the sort set below has to change it for the later check to
    // mean anything.
    EXPECT_EQ(f->tblNaglowkiPK->fieldByName(QStringLiteral("NUMERDOK")).asString(), QStringLiteral("PK 1"));
    const int numer = f->grdNaglowkiPK->datasetModel()->columnOfField(QStringLiteral("NUMERDOK"));
    const int kwota = f->grdPozycjePK->datasetModel()->columnOfField(QStringLiteral("KWOTA"));
    // Guards the width calls below against a column that was not found.
    ASSERT_GE(numer, 0);
    ASSERT_GE(kwota, 0);
    // The widths are moved away from their starting values, by 23 here and 31 in the other grid. A
    // window that reopens with its defaults would fail the comparison.
    const int numerWidth = f->grdNaglowkiPK->columnWidth(numer) + 23;
    const int kwotaWidth = f->grdPozycjePK->columnWidth(kwota) + 31;
    f->grdNaglowkiPK->setColumnWidth(numer, numerWidth);
    f->grdPozycjePK->setColumnWidth(kwota, kwotaWidth);
    f->grdNaglowkiPK->Sorting().setCurrent(QStringLiteral("DATAWYST"));
    auto* split = qobject_cast<QSplitter*>(f->pnlLewy->parentWidget());
    ASSERT_TRUE(split);
    const int total = split->sizes().value(0) + split->sizes().value(1);
    // The second part takes whatever the division leaves, so the sum stays exact: a total of 800
    // gives 266 and 534.
    split->setSizes({total / 3, total - total / 3});
    const int panel = f->pnlLewy->width();
    // A splitter may refuse a size that is below a panel's minimum. This makes sure the new width
    // was taken before its return is tested.
    ASSERT_EQ(panel, total / 3);
    closed(f);

    f = window();
    ASSERT_TRUE(f);
    // The column numbers come from the first window, so this also relies on the columns returning
    // in the same order.
    EXPECT_EQ(f->grdNaglowkiPK->columnWidth(numer), numerWidth);
    EXPECT_EQ(f->grdPozycjePK->columnWidth(kwota), kwotaWidth);
    EXPECT_EQ(f->grdNaglowkiPK->Sorting().current(), QStringLiteral("DATAWYST"));
    // Moves to the top record, since the check concerns the first row of the restored sort order
    // and not whichever record is current.
    f->tblNaglowkiPK->first();
    EXPECT_EQ(f->tblNaglowkiPK->fieldByName(QStringLiteral("NUMERDOK")).asString(), QStringLiteral("PK 2"))
        << "the earlier issue date first";
    EXPECT_EQ(f->pnlLewy->width(), panel);
    closed(f);
}

} // namespace
