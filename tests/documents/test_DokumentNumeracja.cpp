// Numbers of documents without the window: the rules a symbol follows, the
// proposed and expected numbers, the number of a header, and the numbered save
// under the numbering lock, with another workstation holding the lock or saving
// documents of the same journal at the same time.
#include "DokumentFixture.h"
#include "documents/DokumentNumeracja.h"
#include "platform/db/ChangeLog.h"
#include "platform/db/Table.h"
#include "services/Services.h"

#include <unistd.h>

using namespace zotest;

namespace {

// The cases mostly go in two steps, as the editor does: NumberDokument draws a number into the
// header without a lock, then saveHeader has SaveNumberedDokument take the lock, renumber, check
// and write.
class DokumentNumeracjaTest : public DokumentTest
{
protected:
    void SetUp() override
    {
        DokumentTest::SetUp();
        // The table is only pointed at the symbols here and not opened; context() hands its
        // address to the numbering code.
        symbols.setDatabaseName(rok().name());
        symbols.setTableName(QStringLiteral("R00027QZ"));
    }
    void TearDown() override
    {
        // The header and the symbols table both work on the year's database, so they are let go
        // before the base fixture is torn down.
        header.reset();
        symbols.close();
        DokumentTest::TearDown();
    }

    TNumberingContext context(bool uniform = false)
    {
        // The context holds plain pointers to the fixture's database and symbols table, so it must
        // not outlive the test.
        TNumberingContext c;
        c.Db = &rok();
        c.Symbols = &symbols;
        c.Uniform = uniform;
        c.YearStart = QDate(2024, 1, 1);
        c.YearEnd = QDate(2024, 12, 31);
        return c;
    }

    // A new header of the working kind, in insert state.
    db::ChangeLog& newHeader(const QString& symbol, const QDate& dataKs)
    {
        // Each call replaces the previous header, so a reference returned by an earlier call is
        // dangling from here on.
        header = std::make_unique<db::ChangeLog>();
        header->setUpdateTable(QStringLiteral("R00006QZ"));
        // No stored document has ID -1, so this brings the columns without a row; the only row is
        // the one appended next.
        header->load(rok(), QStringLiteral("select * from R00006QZ where ID = -1"));
        header->append();
        // Counter 3 gives the IDs of documents; in the same way the tests below take posting IDs
        // from counter 4 and symbol IDs from counter 22.
        header->fieldByName(QStringLiteral("ID")).setAsInt(NextStoredNumber(rok(), 3));
        header->fieldByName(QStringLiteral("SYMBOL")).setAsString(symbol);
        header->fieldByName(QStringLiteral("DATAKS")).setAsDate(dataKs);
        header->fieldByName(QStringLiteral("ZAKS")).setAsString(QStringLiteral("N"));
        return *header;
    }

    // The numbered save of the header with the engine's own renumbering.
    TNumberedSaveResult saveHeader(const TLockWait& wait = {}, const std::function<bool()>& write = {})
    {
        TNumberedSave s;
        s.Db = &rok();
        s.Ident = QStringLiteral("JAN");
        s.Name = QStringLiteral("Jan Kowalski");
        s.Wait = wait;
        // newHeader must have run before this, as the save works on the header the fixture holds
        // at that moment.
        s.Dok = header.get();
        // As the editor does: a manual number stays, an automatic one is drawn again.
        s.Renumber = [this] {
            // The rule is read when the save calls back, from the symbol the header has by then,
            // not from the one it had when the test drew its first number.
            const bool manual =
                ReadSymbolNumbering(rok(), header->fieldByName(QStringLiteral("SYMBOL")).asString(), false)
                    .Manual;
            // With the last flag false a manual number is kept and only its text is made again.
            // With it true the next free number is drawn, though the header already has one.
            NumberDokument(context(), *header,
                           int(header->fieldByName(QStringLiteral("NUMERLICZBA")).asInt()), true, !manual);
        };
        // The result of the write decides the outcome: true keeps it, false makes the save roll
        // back and report NotSaved. An empty function means the plain write of the header.
        s.Write = write ? write : [this] {
            header->applyUpdates(rok());
            return true;
        };
        return SaveNumberedDokument(s);
    }

    db::Table symbols;
    std::unique_ptr<db::ChangeLog> header;
};

TEST_F(DokumentNumeracjaTest, TheFifteenDocumentKindsInTheirOrder)
{
    // Wartosc is not the position in the list: the first kind holds 4, the fifth 104 and the last
    // 0.
    const QList<TRodzajDowodu>& kinds = RodzajeDowodow();
    ASSERT_EQ(kinds.size(), 15);
    EXPECT_EQ(kinds.first().Tekst, QStringLiteral("FS - Faktura sprzedaży"));
    EXPECT_EQ(kinds.first().Wartosc, 4);
    EXPECT_EQ(kinds.at(4).Wartosc, 104);
    EXPECT_EQ(kinds.at(13).Tekst, QStringLiteral("PK - Polecenie księgowania"));
    EXPECT_EQ(kinds.last().Tekst, QStringLiteral("IN - Inny"));
    EXPECT_EQ(kinds.last().Wartosc, 0);
}

TEST_F(DokumentNumeracjaTest, ProposedAndExpectedNumbersFollowTheJournal)
{
    // The arguments after the mask are the manual "R" or automatic "A" mode, "M" for monthly or
    // "N" for yearly counting, and the start number.
    addSymbol(QStringLiteral("RK"), QStringLiteral("RK/###"), QStringLiteral("R"), QStringLiteral("N"), 1);
    addSymbol(QStringLiteral("PK"), QStringLiteral("PK/###"), QStringLiteral("R"), QStringLiteral("N"), 1);
    addSymbol(QStringLiteral("BZ"), QStringLiteral("BZ/###"), QStringLiteral("R"), QStringLiteral("N"), 5);
    addSymbol(QStringLiteral("KM"), QStringLiteral("KM/@@/##"), QStringLiteral("R"), QStringLiteral("M"), 0);
    for (int n : {3, 7, 12})
        addDok(QStringLiteral("RK"), n, QStringLiteral("RK/%1").arg(n), QDate(2024, 2, 1));
    for (int n : {1, 2, 3, 4})
        addDok(QStringLiteral("KM"), n, QStringLiteral("KM/01/%1").arg(n), QDate(2024, 1, 10 + n));
    // The last day of a leap February must still count for that month; it is what makes the
    // proposal for 10 February 3 and not 1.
    addDok(QStringLiteral("KM"), 2, QStringLiteral("KM/02/02"), QDate(2024, 2, 29));
    addDok(QStringLiteral("XX"), 40, QStringLiteral("XX/40"), QDate(2024, 2, 1)); // another journal

    // The proposed number is the highest of the journal and period plus one. The expected number
    // is the highest below the typed one plus one, so for RK with 3, 7 and 12, typing 10 gives 8,
    // and typing 3 gives 1. The start number has no part in the expected one: BZ starts at 5, yet
    // 1 is expected.
    const struct
    {
        const char* symbol;
        QDate dataKs;
        int proposed;
        int typed;
        int expected;
    } cases[] = {
        {"RK", {2024, 5, 1}, 13, 10, 8}, // 7 is the highest below 10: 8 was skipped
        {"RK", {2024, 5, 1}, 13, 8, 8},  {"RK", {2024, 5, 1}, 13, 3, 1},
        {"PK", {2024, 5, 1}, 2, 2, 1}, // no documents, start 1: the start number plus one
        {"BZ", {2024, 5, 1}, 6, 6, 1},   {"KM", {2024, 2, 10}, 3, 5, 3}, // monthly: only February counts
        {"KM", {2024, 1, 31}, 5, 5, 5},  {"KM", {2024, 3, 1}, 1, 1, 1},  // a month without documents, start 0
    };
    for (const auto& c : cases) {
        const TSymbolNumbering n = ReadSymbolNumbering(rok(), QLatin1String(c.symbol), false);
        EXPECT_TRUE(n.Exists && n.Manual) << c.symbol;
        EXPECT_EQ(ProposedDocumentNumber(rok(), n, c.dataKs), c.proposed) << c.symbol;
        EXPECT_EQ(ExpectedDocumentNumber(rok(), n, c.dataKs, c.typed), c.expected)
            << c.symbol << " " << c.typed;
    }
    // A symbol with no record is no error: the rules come back with both flags false.
    const TSymbolNumbering missing = ReadSymbolNumbering(rok(), QStringLiteral("ZZ"), false);
    EXPECT_FALSE(missing.Exists);
    EXPECT_FALSE(missing.RulesFound);
}

TEST_F(DokumentNumeracjaTest, UniformNumberingTakesTheAllDocumentsRecordAndEveryDocument)
{
    // The record for all documents has an empty symbol and is recognised by WSZYSTKIE = 'T', which
    // is set by the update that follows.
    const int all =
        addSymbol(QString(), QStringLiteral("D/####"), QStringLiteral("R"), QStringLiteral("N"), 1);
    exec(rok(), QStringLiteral("update R00027QZ set WSZYSTKIE = 'T' where ID = ?"), {all});
    // The symbol's own record differs from the common one in mode, period and start number, so
    // each check below shows which record a rule was taken from.
    addSymbol(QStringLiteral("FV"), QStringLiteral("FV/###"), QStringLiteral("A"), QStringLiteral("M"), 0,
              QStringLiteral("T"));
    // The numbers 4 and 9 belong to two journals. Counted together they give the proposal 10; FV
    // alone would give 5. Typing 9 expects 5, as 4 is the highest number below it.
    addDok(QStringLiteral("FV"), 4, QStringLiteral("D/0004"), QDate(2024, 3, 1));
    addDok(QStringLiteral("RK"), 9, QStringLiteral("D/0009"), QDate(2024, 3, 2));

    const TSymbolNumbering own = ReadSymbolNumbering(rok(), QStringLiteral("FV"), false);
    EXPECT_FALSE(own.Manual);
    EXPECT_TRUE(own.Monthly);
    const TSymbolNumbering n = ReadSymbolNumbering(rok(), QStringLiteral("FV"), true);
    EXPECT_TRUE(n.Exists);
    EXPECT_TRUE(n.Manual) << "the rules of the all-documents record";
    EXPECT_FALSE(n.Monthly);
    EXPECT_EQ(n.Start, 1);
    EXPECT_EQ(n.Zbiorcze, QStringLiteral("T")) << "collective stays the symbol's own";
    EXPECT_EQ(n.NumberingSymbol, QString());
    EXPECT_EQ(ProposedDocumentNumber(rok(), n, QDate(2024, 4, 1)), 10);
    EXPECT_EQ(ExpectedDocumentNumber(rok(), n, QDate(2024, 4, 1), 9), 5);

    setParam(QStringLiteral("NUM_NIEZAL"), QStringLiteral("T"));
    db::ChangeLog& dok = newHeader(QStringLiteral("FV"), QDate(2024, 4, 2));
    // The common mask D/#### is used in place of the symbol's own FV/###, so number 10 is written
    // as D/0010.
    NumberDokument(context(true), dok, 0, true, true);
    EXPECT_EQ(dok.fieldByName(QStringLiteral("NUMERLICZBA")).asInt(), 10);
    EXPECT_EQ(dok.fieldByName(QStringLiteral("NUMER")).asString(), QStringLiteral("D/0010"));
}

TEST_F(DokumentNumeracjaTest, AHeaderIsNumberedByItsSymbolsMask)
{
    // In a mask the run of # takes the number padded with zeros to its length, @@ the month and
    // $$$$ the year of the booking date: number 3 in February 2024 gives FA/003/2024.
    addSymbol(QStringLiteral("FA"), QStringLiteral("FA/###/$$$$"), QStringLiteral("A"), QStringLiteral("N"),
              1);
    addSymbol(QStringLiteral("KM"), QStringLiteral("KM/@@/##"), QStringLiteral("A"), QStringLiteral("M"), 1);
    addSymbol(QStringLiteral("RR"), QStringLiteral("RR/###"), QStringLiteral("R"), QStringLiteral("N"), 1);
    // This record is inserted directly, so that its mask and start number stay unset; with neither
    // of them an automatic symbol yields number 0 and an empty text.
    exec(rok(),
         QStringLiteral("insert into R00027QZ (ID, SYMBOL, NUMERAUTO, WSZYSTKIE) values (?, 'BM', 'A', 'N')"),
         {int(NextStoredNumber(rok(), 22))});
    addDok(QStringLiteral("FA"), 1, QStringLiteral("FA/001/2024"), QDate(2024, 1, 5));
    addDok(QStringLiteral("FA"), 2, QStringLiteral("FA/002/2024"), QDate(2024, 6, 5));
    for (int n : {1, 2, 3})
        addDok(QStringLiteral("KM"), n, QStringLiteral("KM/03/0%1").arg(n), QDate(2024, 3, n));

    const struct
    {
        const char* symbol;
        QDate dataKs;
        int number;
        // With both flags false the number passed in is kept and only the text is made. The first
        // flag alone draws a number for an automatic symbol but leaves the typed 15 of the manual
        // RR as it is.
        bool nextIfAuto, nextAlways;
        int liczba;
        const char* numer;
    } cases[] = {
        {"FA", {2024, 2, 1}, 0, true, true, 3, "FA/003/2024"},   // automatic: the next free number
        {"FA", {2024, 2, 1}, 1, false, false, 1, "FA/001/2024"}, // an existing document keeps its own
        {"KM", {2024, 3, 20}, 0, true, true, 4, "KM/03/04"},     // monthly: March goes on
        {"KM", {2024, 4, 1}, 0, true, true, 1, "KM/04/01"},      // and April starts again
        {"KM", {2024, 5, 2}, 2, false, false, 2, "KM/05/02"},    // another month: only the text follows
        {"RR", {2024, 2, 1}, 15, true, false, 15, "RR/015"},     // manual: the typed number
        {"BM", {2024, 2, 1}, 0, true, true, 0, ""},              // no mask or start number: no number
        {"", {2024, 2, 1}, 7, true, true, 7, ""},                // no symbol
    };
    // None of these headers is saved, so a number drawn in one case does not move the count for
    // the next.
    for (const auto& c : cases) {
        db::ChangeLog& dok = newHeader(QLatin1String(c.symbol), c.dataKs);
        NumberDokument(context(), dok, c.number, c.nextIfAuto, c.nextAlways);
        EXPECT_EQ(dok.fieldByName(QStringLiteral("NUMERLICZBA")).asInt(), c.liczba)
            << c.symbol << " " << c.number;
        EXPECT_EQ(dok.fieldByName(QStringLiteral("NUMER")).asString(), QLatin1String(c.numer)) << c.symbol;
    }
}

TEST_F(DokumentNumeracjaTest, TheNumberIsDrawnAgainUnderTheLockAndTheUserIsTold)
{
    addSymbol(QStringLiteral("FA"), QStringLiteral("FA/###"), QStringLiteral("A"), QStringLiteral("N"), 1);
    db::ChangeLog& dok = newHeader(QStringLiteral("FA"), QDate(2024, 2, 1));
    // The automatic draw in an empty journal takes the start number itself, here 1, whereas
    // ProposedDocumentNumber answers start plus one for an empty journal that starts at 1.
    NumberDokument(context(), dok, 0, true, true);
    EXPECT_EQ(dok.fieldByName(QStringLiteral("NUMER")).asString(), QStringLiteral("FA/001"));
    // Meanwhile another workstation saved the first document of the journal.
    addDok(QStringLiteral("FA"), 1, QStringLiteral("FA/001"), QDate(2024, 1, 5));

    QString whileWriting;
    // The answer is queued in advance because the message appears in the middle of the save.
    dialogs.answer(mrOk);
    EXPECT_EQ(saveHeader({},
                         [&] {
                             // The lock is looked at from inside the write, the one moment that
                             // shows it is still held while the document is being stored.
                             whileWriting = lockRows();
                             header->applyUpdates(rok());
                             return true;
                         }),
              TNumberedSaveResult::Saved);
    EXPECT_EQ(dialogs.messages().back().request.text,
              QStringLiteral("Numer dokumentu został zmieniony, gdyż inny użytkownik dodał dokument do tego "
                             "dziennika."));
    EXPECT_EQ(whileWriting, QStringLiteral("-3:JAN"));
    EXPECT_EQ(lockRows(), QString()) << "released after the write";
    // The redraw finds number 1 taken and gives 2; had the first draw been kept, the journal would
    // hold FA/001 twice.
    EXPECT_EQ(numbers(QStringLiteral("FA")), QStringLiteral("1:FA/001 2:FA/002"));
}

TEST_F(DokumentNumeracjaTest, ANumberAnotherDocumentHoldsIsRefusedUnlessACollectivePartGoesOn)
{
    // RR and ZB follow the same manual rules, except that the final "T" makes ZB collective:
    // several documents may share one number there, provided that their booking dates agree.
    addSymbol(QStringLiteral("RR"), QStringLiteral("RR/###"), QStringLiteral("R"), QStringLiteral("N"), 1);
    addSymbol(QStringLiteral("ZB"), QStringLiteral("ZB/###"), QStringLiteral("R"), QStringLiteral("N"), 1,
              QStringLiteral("T"));
    addDok(QStringLiteral("RR"), 5, QStringLiteral("RR/005"), QDate(2024, 3, 1));
    addDok(QStringLiteral("ZB"), 5, QStringLiteral("ZB/005"), QDate(2024, 3, 1));

    const struct
    {
        const char* symbol;
        QDate dataKs;
        ModalResult answer; // to the question; mrNone: a plain message
        const char* message;
        TNumberedSaveResult result;
    } cases[] = {
        {"RR",
         {2024, 3, 1},
         mrNone,
         "Dokument o tym numerze już istnieje.",
         TNumberedSaveResult::DuplicateNumber},
        {"ZB",
         {2024, 3, 2},
         mrNone,
         "Data ujęcia w księgach musi być taka sama w całym dokumencie zbiorczym.",
         TNumberedSaveResult::DuplicateDate},
        {"ZB",
         {2024, 3, 1},
         mrNo,
         "Dokument o tym numerze już istnieje.\r\nCzy dodać bieżący dokument jako kolejną pozycję dokumentu "
         "zbiorczego?",
         TNumberedSaveResult::DuplicateNumber},
        {"ZB",
         {2024, 3, 1},
         mrYes,
         "Dokument o tym numerze już istnieje.\r\nCzy dodać bieżący dokument jako kolejną pozycję dokumentu "
         "zbiorczego?",
         TNumberedSaveResult::Saved},
    };
    // The order of the cases matters: the first three store nothing, so each meets a single
    // document with number 5, and only the last adds a second one to ZB.
    for (const auto& c : cases) {
        db::ChangeLog& dok = newHeader(QLatin1String(c.symbol), c.dataKs);
        NumberDokument(context(), dok, 5, true, false);
        // mrNone is zero, so the cases without a question fall through to OK, the answer a plain
        // message needs.
        dialogs.answer(c.answer ? c.answer : mrOk);
        EXPECT_EQ(saveHeader(), c.result) << c.symbol << " " << c.answer;
        EXPECT_EQ(dialogs.messages().back().request.text, QString::fromUtf8(c.message)) << c.symbol;
        // A refused save must free the lock as well, otherwise the next case could not take it.
        EXPECT_EQ(lockRows(), QString());
    }
    EXPECT_EQ(numbers(QStringLiteral("RR")), QStringLiteral("5:RR/005"));
    EXPECT_EQ(numbers(QStringLiteral("ZB")), QStringLiteral("5:ZB/005 5:ZB/005"));

    // The part a collective document continues with carries its number unasked.
    db::ChangeLog& dok = newHeader(QStringLiteral("ZB"), QDate(2024, 3, 1));
    NumberDokument(context(), dok, 5, false, false);
    // This save is put together by hand because saveHeader does not fill in the symbol and number
    // at opening. No answer is queued either, since no question is expected.
    TNumberedSave s;
    s.Db = &rok();
    s.Ident = QStringLiteral("JAN");
    s.Dok = &dok;
    s.SymbolAtOpening = QStringLiteral("ZB");
    // The two values at opening equal the header's symbol and the text made for number 5, and this
    // match lets the duplicate pass without a question.
    s.NumerAtOpening = QStringLiteral("ZB/005");
    s.Write = [&] {
        dok.applyUpdates(rok());
        return true;
    };
    EXPECT_EQ(SaveNumberedDokument(s), TNumberedSaveResult::Saved);
    // Three parts now share ZB/005: the one added at the start, the one accepted with Yes and this
    // one.
    EXPECT_EQ(numbers(QStringLiteral("ZB")), QStringLiteral("5:ZB/005 5:ZB/005 5:ZB/005"));
}

TEST_F(DokumentNumeracjaTest, ARolledBackWriteKeepsNothingAndFreesTheLock)
{
    addSymbol(QStringLiteral("FA"), QStringLiteral("FA/###"), QStringLiteral("A"), QStringLiteral("N"), 1);
    db::ChangeLog& dok = newHeader(QStringLiteral("FA"), QDate(2024, 2, 1));
    NumberDokument(context(), dok, 0, true, true);
    // A write that returns false is an ordinary outcome, not an error: the caller gets NotSaved,
    // no document remains and the lock row is gone.
    EXPECT_EQ(saveHeader({}, [] { return false; }), TNumberedSaveResult::NotSaved);
    EXPECT_EQ(lockRows(), QString());
    EXPECT_EQ(numbers(QStringLiteral("FA")), QString());

    // An exception out of the write frees the lock too.
    NumberDokument(context(), newHeader(QStringLiteral("FA"), QDate(2024, 2, 1)), 0, true, true);
    // The exception passes through SaveNumberedDokument to the caller unchanged, so a caller must
    // expect db::Error besides the result values.
    EXPECT_THROW(saveHeader({}, []() -> bool { throw db::Error(QStringLiteral("dysk pełny")); }), db::Error);
    EXPECT_EQ(lockRows(), QString());
}

TEST_F(DokumentNumeracjaTest, WhileAnotherWorkstationHoldsTheLockTheSaveWaitsOrGivesUp)
{
    addSymbol(QStringLiteral("FA"), QStringLiteral("FA/###"), QStringLiteral("A"), QStringLiteral("N"), 1);
    // The lock is held by a separate process until go() is called on it; its row shows up in
    // lockRows as -3:ANNA.
    auto anna = annaHolds(kLockNumeracja);

    db::ChangeLog& dok = newHeader(QStringLiteral("FA"), QDate(2024, 2, 1));
    NumberDokument(context(), dok, 0, true, true);
    int waits = 0;
    // The save leaves the waiting to this callback: it is called once and decides how often to
    // try. Returning false ends the save with GaveUp and nothing written.
    EXPECT_EQ(saveHeader([&](const std::function<bool()>& tryLock) {
                  ++waits;
                  EXPECT_FALSE(tryLock()) << "Anna still holds it";
                  return false;
              }),
              TNumberedSaveResult::GaveUp);
    EXPECT_EQ(waits, 1);
    // Giving up must not remove a lock that belongs to someone else.
    EXPECT_EQ(lockRows(), QStringLiteral("-3:ANNA"));
    EXPECT_EQ(numbers(QStringLiteral("FA")), QString());

    // Anna saves and lets go: the next try takes the lock.
    EXPECT_EQ(saveHeader([&](const std::function<bool()>& tryLock) {
                  // Anna's process has to have ended before the lock is tried, otherwise the
                  // single attempt would depend on timing. The header from the failed attempt is
                  // used again and still gets number 1, as nothing was stored meanwhile.
                  anna->go();
                  EXPECT_EQ(anna->wait(), 0);
                  return tryLock();
              }),
              TNumberedSaveResult::Saved);
    EXPECT_EQ(numbers(QStringLiteral("FA")), QStringLiteral("1:FA/001"));
    EXPECT_EQ(lockRows(), QString());
}

// Two workstations of two users enter documents of one automatic journal at
// the same time, each document drawn first without the lock (as the editor
// shows it) and fixed under it: every number once, each document balanced.
TEST_F(DokumentNumeracjaTest, TwoWorkstationsSavingOneJournalNeverShareANumber)
{
    constexpr int kEach = 12;
    addSymbol(QStringLiteral("FA"), QStringLiteral("FA/###"), QStringLiteral("A"), QStringLiteral("N"), 1);
    addKonto(QStringLiteral("201"), QStringLiteral("R"));
    addKonto(QStringLiteral("700"));
    // The path is taken here and captured by value, so that each workstation can open the year by
    // itself instead of using the fixture's connection.
    const QString folder = yearFolder();

    auto workstation = [folder](const QString& ident, int seed) {
        return std::make_unique<ChildProcess>([folder, ident, seed](ChildProcess& self) {
            db::Database own(QStringLiteral("dbWorkstation") + ident);
            own.setFolder(folder);
            own.setSchema(&YearCatalogue());
            own.open();
            int changed = 0;
            // Nobody can answer a dialog in this process, and the notice about a changed number is
            // likely here, so the message box is replaced by one that agrees at once.
            services::ui().messageBox = [&changed](const services::MessageRequest&) {
                ++changed;
                return mrOk;
            };
            db::Table symbols;
            symbols.setDatabaseName(own.name());
            symbols.setTableName(QStringLiteral("R00027QZ"));
            TNumberingContext c;
            c.Db = &own;
            c.Symbols = &symbols;
            c.YearStart = QDate(2024, 1, 1);
            c.YearEnd = QDate(2024, 12, 31);
            // Each workstation reports ready only after opening its database, then waits, so that
            // the start-up time does not keep the two series from overlapping.
            self.ready();
            self.awaitGo();
            for (int i = 0; i < kEach; ++i) {
                db::ChangeLog dok, zapisy;
                dok.setUpdateTable(QStringLiteral("R00006QZ"));
                dok.load(own, QStringLiteral("select * from R00006QZ where ID = -1"));
                zapisy.setUpdateTable(QStringLiteral("R00032QZ"));
                zapisy.load(own, QStringLiteral("select * from R00032QZ where ID = -1"));
                dok.append();
                // The document's ID is drawn before the numbering lock is taken, so both processes
                // use this counter at the same time as well.
                const qint64 id = NextStoredNumber(own, 3);
                dok.fieldByName(QStringLiteral("ID")).setAsInt(id);
                dok.fieldByName(QStringLiteral("SYMBOL")).setAsString(QStringLiteral("FA"));
                dok.fieldByName(QStringLiteral("DATAKS")).setAsDate(QDate(2024, 2, 1 + i));
                dok.fieldByName(QStringLiteral("ZAKS")).setAsString(QStringLiteral("N"));
                // This number may be out of date by the time of the save, as the other workstation
                // can store a document in between; the one that counts is drawn in Renumber.
                NumberDokument(c, dok, 0, true, true);
                // JAN's amounts run from 100.15 to 111.15 and ANNA's from 200.15 to 211.15, so no
                // two documents carry the same amount.
                const double kwota = 100 * seed + i + 0.15;
                // Each document gets two one-sided postings of the same amount, 201 on the Wn side
                // and 700 on the Ma side. It balances only if both are stored.
                for (const char* side : {"KONTOWN", "KONTOMA"}) {
                    zapisy.append();
                    zapisy.fieldByName(QStringLiteral("ID")).setAsInt(NextStoredNumber(own, 4));
                    zapisy.fieldByName(QStringLiteral("IDDOK")).setAsInt(id);
                    zapisy.fieldByName(QLatin1String(side))
                        .setAsString(QLatin1String(side) == QLatin1String("KONTOWN") ? QStringLiteral("201")
                                                                                     : QStringLiteral("700"));
                    zapisy.fieldByName(QStringLiteral("KWOTA")).setAsDouble(kwota);
                    zapisy.post();
                }
                TNumberedSave s;
                s.Db = &own;
                s.Ident = ident;
                s.Dok = &dok;
                s.Wait = [](const std::function<bool()>& tryLock) {
                    // With a pause of 1 ms between tries this waits at least 20 seconds before
                    // giving up, so a lock that is never freed ends in a failure and not in a
                    // hang.
                    for (int tries = 0; tries < 20000; ++tries) {
                        if (tryLock()) return true;
                        ::usleep(1000);
                    }
                    return false;
                };
                s.Renumber = [&] {
                    // The last flag is true because the journal is automatic: the number already
                    // in the header must be replaced, not kept.
                    NumberDokument(c, dok, int(dok.fieldByName(QStringLiteral("NUMERLICZBA")).asInt()), true,
                                   true);
                };
                s.Write = [&] {
                    // The document and its postings are written in one call, inside the save, so a
                    // half-stored document would show up in the balance check at the end.
                    db::applyUpdates(own, {&dok, &zapisy});
                    return true;
                };
                // Any other outcome ends the process with code 2, which the parent sees as a
                // failed wait().
                if (SaveNumberedDokument(s) != TNumberedSaveResult::Saved) return 2;
            }
            return 0;
        });
    };
    auto jan = workstation(QStringLiteral("JAN"), 1);
    auto anna = workstation(QStringLiteral("ANNA"), 2);
    // Both must be ready before either is started; otherwise the first could finish its twelve
    // documents before the second begins.
    ASSERT_TRUE(jan->awaitReady());
    ASSERT_TRUE(anna->awaitReady());
    jan->go();
    anna->go();
    EXPECT_EQ(jan->wait(), 0);
    EXPECT_EQ(anna->wait(), 0);

    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00006QZ where SYMBOL = 'FA'")), 2 * kEach);
    EXPECT_EQ(count(rok(), QStringLiteral("select count(distinct NUMER) from R00006QZ where SYMBOL = 'FA'")),
              2 * kEach);
    // With 24 documents and 24 different texts, a highest number of 24 means that the numbers run
    // from 1 to 24 without a gap.
    EXPECT_EQ(count(rok(), QStringLiteral("select max(NUMERLICZBA) from R00006QZ where SYMBOL = 'FA'")),
              2 * kEach);
    // Two workstations with 12 documents of two postings each make 48, so no posting was lost or
    // written twice.
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00032QZ")), 4 * kEach);
    EXPECT_EQ(unbalancedDocuments(), 0);
    EXPECT_EQ(lockRows(), QString());
}

} // namespace
