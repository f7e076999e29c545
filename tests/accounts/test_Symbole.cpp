// Document symbols without windows: mask checks and expansion, the refusal of a
// monthly / cumulative switch after posted documents of the second month, the
// use of a symbol, the rewriting of numbers after a mask change and the
// renumbering of one symbol under the numbering lock and right 113.
#include "AccountsFixture.h"
#include "accounts/Symbole.h"
#include "app/ParamCatalogue.h"
#include "app/RecordLocks.h"
#include "app/ZoUser.h"

using namespace zotest;

namespace {

// Checks the mask and date functions on plain values first, then the symbol functions against a
// year database with symbols in R00027QZ and documents in R00006QZ. The fixture inserts rows
// directly, so each test sets up its own state, and numbers() reads the document texts back to
// show what a rewrite changed. RewriteDocumentNumbers rebuilds texts from the mask, the date and
// NUMERLICZBA. RenumberDocumentsLocked assigns new numbers, and for that it also needs a logged-in
// user with the right and a free lock.
TEST(Symbole, MaskChecksAndExpansion)
{
    struct Check { const char* mask; bool monthly; const char* message; };
    const Check checks[] = {
        {"", false, "Pole \"MASKA NUMERACJI\" musi być wypełnione."},
        {"DOK/@@", false, "Pole \"Maska\" musi zawierać symbol \"#\"."},
        {"###/@/$$", true, "Pole \"Maska\" musi zawierać symbol \"@@\" przy numeracji miesięcznej."},
        {"@@###", true, ""},
        {"#/$$$$@@", true, ""},
        {"###/@", false, ""},
    };
    for (const Check& c : checks)
        EXPECT_EQ(CheckMaska(QString::fromUtf8(c.mask), c.monthly), QString::fromUtf8(c.message)) << c.mask;

    // The tokens are filled from the date and the number: $$$$ is the year, @@ the month and %%
    // the day, padded with zeros, while other text such as DOK passes through.
    const QString mask = QStringLiteral("$$$$/@@/%%/DOK/####");
    EXPECT_EQ(ExpandMaska(mask, QDate(2010, 3, 5), 7), QStringLiteral("2010/03/05/DOK/0007"));
    // The run of # sets a least width, not a greatest one: four of them pad 7 to 0007 but leave
    // 12345 whole, so no digit is lost.
    EXPECT_EQ(ExpandMaska(mask, QDate(2010, 3, 5), 12345), QStringLiteral("2010/03/05/DOK/12345"));
    EXPECT_EQ(SecondMonthStart(QDate(2024, 7, 1)), QDate(2024, 8, 1));
    // The start may lie inside a month, and December must carry into the next year: 15 December
    // 2024 gives 1 January 2025.
    EXPECT_EQ(SecondMonthStart(QDate(2024, 12, 15)), QDate(2025, 1, 1));
}

class SymboleTest : public AccountsTest
{
protected:
    void addSymbol(int id, const QString& symbol, const QString& maska, const QString& wszystkie = QStringLiteral("N"),
                   const QString& narast = QStringLiteral("N"))
    {
        // The values are bound in the order of the columns, so narast goes before wszystkie
        // although the parameters come the other way round.
        exec(rok(),
             QStringLiteral("insert into R00027QZ (ID, SYMBOL, NAZWA, NUMERSTARTOWY, MASKADOKUMENTU, NUMERAUTO, "
                            "NUMERNARAST, WSZYSTKIE, ZBIORCZE, SKLEJ_ROZR, RODZAJ_DOWODU) "
                            "values (?, ?, 'x', 1, ?, 'A', ?, ?, 'N', 'T', 0)"),
             {id, symbol, maska, narast, wszystkie});
    }
    // The number goes to NUMERLICZBA and the text to NUMER, independently of each other, so a test
    // can start from a text that does not fit its number, such as the default x.
    void addDoc(int id, const QString& symbol, const QDate& date, int number, bool posted = false,
                const QString& numer = QStringLiteral("x"))
    {
        exec(rok(),
             QStringLiteral("insert into R00006QZ (ID, SYMBOL, DATAKS, NUMERLICZBA, NUMER, ZAKS) "
                            "values (?, ?, ?, ?, ?, ?)"),
             {id, symbol, db::dateToStorage(date), number, numer, posted ? QStringLiteral("T") : QStringLiteral("N")});
    }
    QString numbers()
    {
        // Sorting by ID ties each word of the result to its document: the first word belongs to
        // the document with the lowest id, whatever its date.
        db::Statement st(rok().connection(), QStringLiteral("select NUMER from R00006QZ order by ID"));
        QStringList out;
        while (st.step()) out << st.text(0);
        return out.join(u' ');
    }
    // The rights are granted before the user is loaded, so that the session starts with them. They
    // are given as ranges or as the word all. A failed ASSERT leaves only this helper; the calling
    // test goes on.
    void loginAs(const QString& login, const QString& rights)
    {
        const int id = addUser(login, login, QStringLiteral("tajne1"));
        suite->grantUser(login, mQZ, 1, rights);
        ASSERT_EQ(user->LoadUser(id), 1);
        ASSERT_EQ(user->LoadRights(mQZ, suite->firmId(1)), 1);
    }
};

TEST_F(SymboleTest, UseOfSymbolsAndTheMonthlySwitchRefusal)
{
    addSymbol(1, QStringLiteral("FV"), QStringLiteral("FV####"));
    addSymbol(2, QStringLiteral("KP"), QStringLiteral("KP####"));
    addSymbol(3, QString(), QStringLiteral("####"), QStringLiteral("T"));
    EXPECT_FALSE(ComputeSymbolFlags(rok(), true, true, QString()).InUse) << "a year without documents";
    addDoc(1, QStringLiteral("KP"), QDate(2024, 2, 1), 1, true, QStringLiteral("KP0001"));
    addDoc(2, QStringLiteral("FV"), QDate(2024, 1, 31), 1, true, QStringLiteral("FV0001"));

    EXPECT_TRUE(ComputeSymbolFlags(rok(), true, true, QString()).InUse);
    // Only the first flag differs from the call above, and it alone turns the answer: with it set
    // any document counts, without it the empty symbol matches neither KP nor FV.
    EXPECT_FALSE(ComputeSymbolFlags(rok(), false, true, QString()).InUse);
    EXPECT_TRUE(ComputeSymbolFlags(rok(), false, false, QStringLiteral("FV")).InUse);
    EXPECT_FALSE(ComputeSymbolFlags(rok(), false, false, QStringLiteral("ZZ")).InUse);

    // A posted KP of February refuses the switch for KP and for the all-documents
    // record, not for FV whose posted document is of January.
    const QDate start(2024, 1, 1);
    // With a start of 1 January the second month begins on 1 February. The two documents stand on
    // both sides of that limit: KP on the first day that counts, FV on 31 January, the last that
    // does not.
    EXPECT_TRUE(NarastChangeRefused(rok(), QStringLiteral("KP"), false, start));
    EXPECT_FALSE(NarastChangeRefused(rok(), QStringLiteral("FV"), false, start));
    EXPECT_TRUE(NarastChangeRefused(rok(), QString(), true, start));

    // The id names the record being edited and is left out of the search. Record 3 carries the
    // all-documents mark itself, so it hears of no other, while record 1 does.
    EXPECT_TRUE(OtherAllDocumentsRecord(rok(), 1));
    EXPECT_FALSE(OtherAllDocumentsRecord(rok(), 3));
    // The same exclusion by id: FV is stored as record 1, so it is taken for record 2 but free for
    // record 1.
    EXPECT_TRUE(SymbolTaken(rok(), QStringLiteral("FV"), 2));
    EXPECT_FALSE(SymbolTaken(rok(), QStringLiteral("FV"), 1));
    EXPECT_TRUE(HasPostedDocuments(rok(), QStringLiteral("FV"), false));
    EXPECT_FALSE(HasPostedDocuments(rok(), QStringLiteral("ZZ"), false));

    EXPECT_FALSE(HasSharedNumbers(rok(), QStringLiteral("FV")));
    // The second FV repeats the number and text of the first. It is not posted, yet the number
    // counts as shared.
    addDoc(3, QStringLiteral("FV"), QDate(2024, 1, 31), 1, false, QStringLiteral("FV0001"));
    EXPECT_TRUE(HasSharedNumbers(rok(), QStringLiteral("FV")));
}

TEST_F(SymboleTest, DeleteRefusalsInOrder)
{
    addSymbol(1, QStringLiteral("FV"), QStringLiteral("FV####"));
    addSymbol(2, QStringLiteral("ST"), QStringLiteral("ST####"));
    addDoc(1, QStringLiteral("FV"), QDate(2024, 1, 5), 1);
    // Makes ST a symbol named in the parameters but used by no document, so its refusal below can
    // come only from the parameter.
    exec(rok(), QStringLiteral("insert into R00017QZ (PARNAME, PARVALUE) values ('SYMBOL_IMPORTST', 'ST')"));
    EXPECT_EQ(CheckUsunSymbol(rok(), QString(), true, true),
              QStringLiteral("Nie można usunąć tego symbolu.\r\nTrzeba najpierw wyłączyć opcję numeracji jednolitej."));
    // With the last flag off the all-documents record may go, although a document exists; use in
    // documents is held against an ordinary symbol such as FV.
    EXPECT_EQ(CheckUsunSymbol(rok(), QString(), true, false), QString());
    EXPECT_EQ(CheckUsunSymbol(rok(), QStringLiteral("FV"), false, true),
              QStringLiteral("Wybranago symbolu nie można skasować.\r\nSymbol jest już używany w dokumentach."));
    EXPECT_EQ(CheckUsunSymbol(rok(), QStringLiteral("ST"), false, false),
              QStringLiteral("Nie można usunąć tego symbolu.\r\nSymbol jest używany w parametrach firmy."));
    EXPECT_EQ(CheckUsunSymbol(rok(), QStringLiteral("KP"), false, false), QString());
}

TEST_F(SymboleTest, MaskChangeRewritesTheTextsOfTheSymbolOnly)
{
    addDoc(1, QStringLiteral("FV"), QDate(2024, 3, 5), 7);
    addDoc(2, QStringLiteral("KP"), QDate(2024, 3, 6), 2);
    addDoc(3, QStringLiteral("FV"), QDate(2024, 4, 1), 12345);
    std::vector<std::pair<int, int>> progress;
    EXPECT_EQ(RewriteDocumentNumbers(rok(), QStringLiteral("FV"), false, QStringLiteral("$$$$/@@/%%/DOK/####"),
                                     [&](int max, int done) { progress.emplace_back(max, done); }),
              2);
    EXPECT_EQ(numbers(), QStringLiteral("2024/03/05/DOK/0007 x 2024/04/01/DOK/12345"));
    // The last report reaches its total, and the total is 2: the KP document is not counted among
    // the work to do.
    EXPECT_EQ(progress.back(), std::make_pair(2, 2));
    // The number itself must survive a change of mask, because later texts are built from it
    // again.
    EXPECT_EQ(value(rok(), QStringLiteral("select NUMERLICZBA from R00006QZ where ID = 3")).toInt(), 12345);
    // Again with the same mask: nothing to write.
    EXPECT_EQ(RewriteDocumentNumbers(rok(), QStringLiteral("FV"), false, QStringLiteral("$$$$/@@/%%/DOK/####")), 0);
    // The flag takes in KP as well. Two # pad 7 to 07 and 2 to 02 and leave 12345 whole; each text
    // differs from the old one, so three rows are written.
    EXPECT_EQ(RewriteDocumentNumbers(rok(), QString(), true, QStringLiteral("##")), 3);
    EXPECT_EQ(numbers(), QStringLiteral("07 02 12345"));
}

TEST_F(SymboleTest, RenumberingOneSymbolAsksRight113AndTheLock)
{
    addSymbol(1, QStringLiteral("FV"), QStringLiteral("FV####"));
    addSymbol(2, QStringLiteral("KP"), QStringLiteral("KP####"));
    addDoc(1, QStringLiteral("FV"), QDate(2024, 3, 5), 7);
    addDoc(2, QStringLiteral("KP"), QDate(2024, 3, 1), 3);
    // The posted document holds number 1 and an earlier date than the other FV, which has 7.
    // Renumbering must leave 1 alone and give the other the next number, 2.
    addDoc(3, QStringLiteral("FV"), QDate(2024, 3, 2), 1, true, QStringLiteral("FV0001"));
    const QString refusal = QStringLiteral("Inny użytkownik dokonuje zapisu dokumentu.\r\nSpróbuj ponownie za chwilę.");

    // The ranges leave out 113 and nothing else, so the refusal that follows can come only from
    // that right.
    loginAs(QStringLiteral("EWA"), QStringLiteral("1-112,114-255"));
    dialogs.answer(mrOk);
    EXPECT_FALSE(RenumberDocumentsLocked(QStringLiteral("FV"), false, refusal));
    EXPECT_EQ(numbers(), QStringLiteral("x x FV0001"));
    ASSERT_EQ(dialogs.messages().size(), 1u);

    loginAs(QStringLiteral("OLA"), QStringLiteral("all"));
    // A second connection to the same folder plays another workstation, so that the lock is met as
    // somebody else's and not as the caller's own.
    db::Database other(QStringLiteral("dbOtherWorkstation"));
    other.setFolder(rok().folder());
    other.open();
    QString held;
    ASSERT_TRUE(LockDokument(other, kLockNumeracja, QStringLiteral("ANNA"), QStringLiteral("Anna Nowak"), held));
    dialogs.clear();
    dialogs.answer(mrOk);
    EXPECT_FALSE(RenumberDocumentsLocked(QStringLiteral("FV"), false, refusal));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].request.text, refusal);
    // Without this release the last attempt would be refused again, however wide the rights of the
    // user are.
    ReleaseLock(other, kLockNumeracja, QStringLiteral("ANNA"));

    dialogs.clear();
    // No answer is queued for this call, since a successful renumbering shows no message; the
    // empty list below confirms it.
    ASSERT_TRUE(RenumberDocumentsLocked(QStringLiteral("FV"), false, refusal));
    // The posted FV keeps 1; the other FV goes around it; KP is untouched.
    EXPECT_EQ(numbers(), QStringLiteral("FV0002 x FV0001"));
    EXPECT_TRUE(dialogs.messages().empty());
}

} // namespace
