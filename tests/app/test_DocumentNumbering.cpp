// Document numbers: the next number of a symbol from the largest one given
// (monthly symbols per month), taken inside the caller's save so that two
// workstations never get the same one, and the renumbering around posted
// documents.
#include "app/DocumentNumbering.h"

#include "YearLocation.h"
#include "app/IdCounters.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Runs document numbering against a year location filled with five symbols that differ in mask,
// start number and flags. Tests add documents with addDoc, then call generate for the next number
// or renumber to rewrite the existing ones, and read the outcome back as one string through
// numbers. The helpers share the year's database and the symbols table, so a change to a symbol's
// row affects the calls that follow it. Computing a number requires an open transaction, which
// generate supplies.
class DocumentNumberingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // In the masks $ stands for digits of the year, @ for the month and # for the number
        // padded with zeros: FV with number 42 in March 2024 gives 2024/03/0042.
        const struct
        {
            int id;
            const char* symbol;
            const char* mask;
            int start;
            const char* autoNum;
            const char* monthly;
            const char* all;
        } symbols[] = {
            {1, "FV", "$$$$/@@/####", 1, "A", "", ""},
            {2, "KP", "KP/@@/###", 1, "A", "M", ""},
            {3, "RK", "RK####", 10, "", "", ""},
            {4, "", "####", 1, "", "", "T"},
            {5, "BZ", "", 1, "A", "", ""}, // no mask: not numbered
        };
        // The nullif calls store an empty text as NULL, so an unset flag, the missing symbol of
        // row 4 and the missing mask of row 5 are absent values and not empty strings.
        for (const auto& s : symbols)
            year.exec(
                QStringLiteral("INSERT INTO R00027QZ (ID, SYMBOL, MASKADOKUMENTU, NUMERSTARTOWY, NUMERAUTO, "
                               "NUMERNARAST, WSZYSTKIE) VALUES (?, nullif(?, ''), nullif(?, ''), ?, "
                               "nullif(?, ''), nullif(?, ''), nullif(?, ''))"),
                {s.id, QString::fromUtf8(s.symbol), QString::fromUtf8(s.mask), s.start,
                 QString::fromUtf8(s.autoNum), QString::fromUtf8(s.monthly), QString::fromUtf8(s.all)});
        symbolsTable = year.table(QStringLiteral("R00027QZ"));
    }

    void addDoc(int id, const char* symbol, const char* date, QVariant number, const char* text = "",
                bool posted = false)
    {
        // Dates are stored as text with a midnight time. Without a text or a posted mark those
        // columns stay NULL; a posted document carries T.
        year.exec(QStringLiteral(
                      "INSERT INTO R00006QZ (ID, SYMBOL, DATAKS, NUMERLICZBA, NUMER, ZAKS) VALUES (?, ?, "
                      "?, ?, nullif(?, ''), ?)"),
                  {id, QString::fromUtf8(symbol),
                   QString(QString::fromUtf8(date) + QStringLiteral(" 00:00:00")), number,
                   QString::fromUtf8(text), posted ? QVariant(QStringLiteral("T")) : QVariant()});
    }
    QString generate(const QString& symbol, int& number, const QDate& date, bool force = false,
                     bool usePeriod = false, const QDate& from = QDate(), const QDate& to = QDate())
    {
        // The call refuses to work without a transaction. This one is never committed, since the
        // helper computes a number and saves no document.
        db::Transaction t(*year.db);
        // number goes in as the caller's value and comes back as the number chosen; the formatted
        // text is the return value.
        return GenerateDocumentNumber(*symbolsTable, *year.db, symbol, QStringLiteral("SYMBOL"),
                                      QStringLiteral("DATAKS"), QStringLiteral("NUMERLICZBA"),
                                      QStringLiteral("R00006QZ"), number, date, from, to, true, force,
                                      usePeriod);
    }
    void renumber(const QString& symbol, bool all)
    {
        RenumberDocuments(*symbolsTable, *year.db, QStringLiteral("R00006QZ"), symbol,
                          QStringLiteral("SYMBOL"), QStringLiteral("DATAKS"), QStringLiteral("NUMERLICZBA"),
                          QStringLiteral("NUMER"), QStringLiteral("ZAKS"), all);
    }
    QString numbers(const QString& where = QStringLiteral("1=1"))
    {
        // Gives one id:number:text entry per document in ID order, such as 2:1:x, so a single
        // comparison covers the numbers and texts of the selected rows.
        db::Statement st(year.db->connection(),
                         QStringLiteral("SELECT ID, NUMERLICZBA, NUMER FROM R00006QZ WHERE ") + where +
                             QStringLiteral(" ORDER BY ID"));
        QStringList out;
        while (st.step())
            out << QStringLiteral("%1:%2:%3").arg(st.int64(0)).arg(st.text(1), st.text(2));
        return out.join(u' ');
    }

    // Declared before symbolsTable, so it is destroyed after it and the table never outlives its
    // database.
    zotest::YearLocation year{QStringLiteral("dbNumbering")};
    std::unique_ptr<db::Table> symbolsTable;
};

TEST_F(DocumentNumberingTest, NextNumberOfASymbol)
{
    addDoc(1, "FV", "2024-01-10", 41);
    addDoc(2, "KP", "2024-01-10", 99);
    addDoc(3, "KP", "2024-01-20", 3);
    addDoc(4, "RK", "2024-02-01", 12);
    // FV follows its own 41 and ignores the 99 of KP. KP in January follows 99, the largest
    // number, although the document with 3 has the later date. Forced RK takes 12 + 1 = 13, not
    // its start number 10.
    const struct
    {
        const char* symbol;
        QDate date;
        int number; // in
        bool force;
        int expectedNumber;
        const char* expected;
    } cases[] = {
        {"FV", {2024, 3, 5}, 0, false, 42, "2024/03/0042"},
        {"KP", {2024, 2, 1}, 0, false, 1, "KP/02/001"}, // monthly: January's numbers do not count
        {"KP", {2024, 1, 31}, 0, false, 100, "KP/01/100"},
        {"RK", {2024, 2, 3}, 7, false, 7, "RK0007"}, // not automatic: the number given stays
        {"RK", {2024, 2, 3}, 7, true, 13, "RK0013"},
        {"XX", {2024, 2, 3}, 7, true, 7, ""}, // unknown symbol
        {"BZ", {2024, 2, 3}, 7, true, 7, ""}, // no mask
    };
    for (const auto& c : cases) {
        // A fresh copy for every case, because the call may change it; where no number is computed
        // the 7 must come back unchanged.
        int number = c.number;
        EXPECT_EQ(generate(QString::fromUtf8(c.symbol), number, c.date, c.force),
                  QString::fromUtf8(c.expected))
            << c.symbol;
        EXPECT_EQ(number, c.expectedNumber) << c.symbol;
    }
}

TEST_F(DocumentNumberingTest, StartNumberOnlyForTheFirstAndPeriods)
{
    year.exec(QStringLiteral("UPDATE R00027QZ SET NUMERSTARTOWY = 500 WHERE SYMBOL = 'FV'"));
    int number = 0;
    // No FV document exists yet, so the start number is used as it stands.
    EXPECT_EQ(generate(QStringLiteral("FV"), number, {2024, 3, 5}), QStringLiteral("2024/03/0500"));
    addDoc(1, "FV", "2024-01-10", 7);
    addDoc(2, "FV", "2024-03-10", 8);
    // The largest number present is 8, so 9 follows. The 500 still held in number from the
    // previous call has no influence either.
    EXPECT_EQ(generate(QStringLiteral("FV"), number, {2024, 3, 5}), QStringLiteral("2024/03/0009"))
        << "a higher start number does not win over documents already numbered";
    // The period covers January, which leaves the document with 7 and excludes the March one with
    // 8.
    generate(QStringLiteral("FV"), number, {2024, 1, 5}, false, true, {2024, 1, 1}, {2024, 1, 31});
    EXPECT_EQ(number, 8) << "only the period's documents count";
}

TEST_F(DocumentNumberingTest, TheNumberNeverWrapsPastTheLargestInteger)
{
    constexpr int kLargest = std::numeric_limits<int>::max();
    // Returns true when the call throws db::Error, and checks on the way that the message speaks
    // of an exhausted range and that the caller's number was not overwritten.
    auto refused = [this](const QString& symbol) {
        int number = 7;
        try {
            generate(symbol, number, {2024, 3, 5});
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("Wyczerpano zakres numeracji"))) << e.what();
            EXPECT_EQ(number, 7) << "the number given stays";
            return true;
        }
        return false;
    };
    year.exec(QStringLiteral("UPDATE R00027QZ SET NUMERSTARTOWY = ? WHERE SYMBOL = 'KP'"), {kLargest});
    // This start number does not fit an int, but SQLite integers have 64 bits and can hold it. RK
    // is also made automatic, because otherwise the number given would stay and the start would
    // not matter.
    year.exec(QStringLiteral(
        "UPDATE R00027QZ SET NUMERSTARTOWY = 3000000000, NUMERAUTO = 'A' WHERE SYMBOL = 'RK'"));
    int number = 0;
    // The mask has three places for the number, yet all ten digits are printed: the mask pads and
    // does not cut.
    EXPECT_EQ(generate(QStringLiteral("KP"), number, {2024, 3, 5}), QStringLiteral("KP/03/2147483647"));
    EXPECT_EQ(number, kLargest) << "the largest number itself is given";

    // The largest int is now taken, so the next number would be one past the end.
    addDoc(1, "FV", "2024-01-10", kLargest);
    EXPECT_TRUE(refused(QStringLiteral("FV")));
    EXPECT_TRUE(refused(QStringLiteral("RK"))) << "a start number past the end";

    // Renumbering stops before it writes anything.
    addDoc(2, "KP", "2024-03-01", 1, "x");
    addDoc(3, "KP", "2024-03-02", 2, "y");
    // KP still starts at the largest int. The first of the two March documents could take it, but
    // nothing is left for the second, and both keep their old numbers and texts.
    EXPECT_THROW(renumber(QStringLiteral("KP"), false), db::Error);
    EXPECT_EQ(numbers(QStringLiteral("SYMBOL = 'KP'")), QStringLiteral("2:1:x 3:2:y"));
}

TEST_F(DocumentNumberingTest, ComputingANumberNeedsTheCallersTransaction)
{
    int number = 0;
    // No transaction is open here, and that alone makes the call fail, since the names passed are
    // the valid ones.
    EXPECT_THROW(GenerateDocumentNumber(*symbolsTable, *year.db, QStringLiteral("FV"),
                                        QStringLiteral("SYMBOL"), QStringLiteral("DATAKS"),
                                        QStringLiteral("NUMERLICZBA"), QStringLiteral("R00006QZ"), number,
                                        {2024, 3, 5}),
                 db::Error);
    db::Transaction t(*year.db);
    // With a transaction open, the field name is what remains to be refused. The first name
    // carries extra SQL after a column name, the second is simply unknown.
    for (const char* field : {"NUMERLICZBA) FROM R00013QZ --", "NIEMA"})
        EXPECT_THROW(GenerateDocumentNumber(*symbolsTable, *year.db, QStringLiteral("FV"),
                                            QStringLiteral("SYMBOL"), QStringLiteral("DATAKS"),
                                            QString::fromUtf8(field), QStringLiteral("R00006QZ"), number,
                                            {2024, 3, 5}),
                     db::Error)
            << "names are checked against the location: " << field;
}

TEST_F(DocumentNumberingTest, TwoWorkstationsSavingDocumentsNeverShareANumber)
{
    constexpr int kEach = 25;
    // Gives counter 3 a row to count from; the workers below take their document IDs from it.
    year.exec(QStringLiteral("INSERT INTO R00016QZ (ID, NUMER) VALUES (3, 0)"));
    const QString folder = year.folder();
    // The table is released before the year is closed, and the folder was read while the year was
    // still open. The test then holds neither while the workers run.
    symbolsTable.reset();
    year.close();
    const auto codes = zotest::runWorkstations(folder, 2, [](db::Database& own, int) {
        db::Table symbols;
        // Every worker reads the symbols through its own database, found by name, and not through
        // the fixture's table.
        symbols.setDatabaseName(own.name());
        symbols.setTableName(QStringLiteral("R00027QZ"));
        for (int i = 0; i < kEach; ++i) {
            // The number is computed and the document inserted in one transaction. If it ended in
            // between, the other worker could read the same largest number and take it too.
            db::Transaction t(own);
            int number = 0;
            const QDate date(2024, 3, 5);
            const QString text = GenerateDocumentNumber(
                symbols, own, QStringLiteral("FV"), QStringLiteral("SYMBOL"), QStringLiteral("DATAKS"),
                QStringLiteral("NUMERLICZBA"), QStringLiteral("R00006QZ"), number, date);
            db::Statement st(own.connection(),
                             QStringLiteral("INSERT INTO R00006QZ (ID, SYMBOL, DATAKS, "
                                            "NUMERLICZBA, NUMER) VALUES (?, 'FV', ?, ?, ?)"));
            st.bindAll({NextStoredNumber(own, 3), QStringLiteral("2024-03-05 00:00:00"), number, text});
            st.exec();
            t.commit();
        }
        return 0;
    });
    EXPECT_EQ(codes, (std::vector<int>{0, 0}));
    year.open();
    // The start number is 1, so 50 distinct numbers with a maximum of 50 mean 1 to 50 without a
    // gap.
    EXPECT_EQ(year.value(QStringLiteral("SELECT count(DISTINCT NUMERLICZBA) FROM R00006QZ")).toInt(),
              2 * kEach);
    EXPECT_EQ(year.value(QStringLiteral("SELECT count(DISTINCT NUMER) FROM R00006QZ")).toInt(), 2 * kEach);
    EXPECT_EQ(year.value(QStringLiteral("SELECT max(NUMERLICZBA) FROM R00006QZ")).toInt(), 2 * kEach);
}

TEST_F(DocumentNumberingTest, RenumberingAMonthlySymbolGoesAroundPostedNumbers)
{
    addDoc(1, "KP", "2024-03-12", 9, "x");
    addDoc(2, "KP", "2024-03-05", 1, "KP/03/001", true);
    addDoc(3, "KP", "2024-03-01", 5, "x");
    addDoc(4, "KP", "2024-03-10", 3, "KP/03/003", true);
    addDoc(5, "KP", "2024-03-07", 2, "x");
    addDoc(6, "KP", "2024-03-20", 1, "x");
    addDoc(7, "KP", "2024-04-02", 8, "x");
    addDoc(8, "FV", "2024-03-02", 77, "x");
    // Posted documents keep 1 and 3 in March. The others follow by date: ID 3 gets 2, ID 5 gets 4,
    // ID 1 gets 5 and ID 6 gets 6. April starts again at 1, and the FV document is left alone.
    renumber(QStringLiteral("KP"), false);
    EXPECT_EQ(numbers(),
              QStringLiteral("1:5:KP/03/005 2:1:KP/03/001 3:2:KP/03/002 4:3:KP/03/003 5:4:KP/03/004 "
                             "6:6:KP/03/006 7:1:KP/04/001 8:77:x"));
}

TEST_F(DocumentNumberingTest, RenumberingWritesOnlyWhatChanged)
{
    addDoc(1, "FV", "2024-03-01", 1, "2024/03/0001");
    addDoc(2, "FV", "2024-03-02", 5, "2024/03/0005");
    addDoc(3, "FV", "2024-03-03", 3, "2024/03/0003");
    year.exec(QStringLiteral("CREATE TEMP TABLE written (ID INT)"));
    // The trigger notes the ID of every updated row. Temporary objects belong to one connection,
    // so it sees the renumbering because that writes through the same database.
    year.exec(
        QStringLiteral("CREATE TEMP TRIGGER w AFTER UPDATE ON R00006QZ BEGIN INSERT INTO written VALUES "
                       "(old.ID); END"));
    std::vector<std::pair<int, int>> progress;
    RenumberDocuments(*symbolsTable, *year.db, QStringLiteral("R00006QZ"), QStringLiteral("FV"),
                      QStringLiteral("SYMBOL"), QStringLiteral("DATAKS"), QStringLiteral("NUMERLICZBA"),
                      QStringLiteral("NUMER"), QStringLiteral("ZAKS"), false,
                      [&](int max, int pos) { progress.emplace_back(max, pos); });
    // Documents 1 and 3 already hold the right number and text, so the single write is document 2
    // going from 5 to 2.
    EXPECT_EQ(numbers(), QStringLiteral("1:1:2024/03/0001 2:2:2024/03/0002 3:3:2024/03/0003"));
    EXPECT_EQ(year.value(QStringLiteral("SELECT group_concat(ID) FROM written")).toString(),
              QStringLiteral("2"));
    // Progress starts at 0 and then moves once per document, counting those that needed no write.
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{3, 0}, {3, 1}, {3, 2}, {3, 3}}));
}

TEST_F(DocumentNumberingTest, RenumberingAllSymbolsAndTheCommonNumbering)
{
    addDoc(1, "FV", "2024-03-03", 9, "x");
    addDoc(2, "RK", "2024-03-01", 1, "x");
    addDoc(3, "FV", "2024-03-01", 4, "x");
    symbolsTable->open();
    // Moves off the first record, so that a renumbering that walks the table without restoring its
    // position would be noticed.
    symbolsTable->last();
    const int recNo = symbolsTable->recNo();
    renumber(QString(), true);
    // With every symbol renumbered, each uses its own mask and start: FV gets 1 and 2 by date, and
    // RK begins at 10 although it is not automatic.
    EXPECT_EQ(numbers(), QStringLiteral("1:2:2024/03/0002 2:10:RK0010 3:1:2024/03/0001"));
    EXPECT_EQ(symbolsTable->recNo(), recNo) << "the symbols table keeps its record";

    renumber(QString(), false); // the common numbering row: every document by date, then symbol
    // On 1 March FV comes before RK, so ID 3 gets 1 and ID 2 gets 2; ID 1 from 3 March gets 3. The
    // mask is now that of the row without a symbol.
    EXPECT_EQ(numbers(), QStringLiteral("1:3:0003 2:2:0002 3:1:0001"));

    renumber(QStringLiteral("XX"), false); // unknown symbol: nothing happens
    EXPECT_EQ(numbers(), QStringLiteral("1:3:0003 2:2:0002 3:1:0001"));
    EXPECT_THROW(RenumberDocuments(*symbolsTable, *year.db, QStringLiteral("R00006QZ"), QStringLiteral("FV"),
                                   QStringLiteral("SYMBOL"), QStringLiteral("DATAKS"),
                                   QStringLiteral("NUMERLICZBA"), QStringLiteral("NUMER"), QString(), false),
                 db::Error)
        << "the posted mark is required";
}

} // namespace
