// The year-end posting of the result accounts to the financial result on a
// small year: afterwards every leaf result account stands at zero and the
// result account holds what they held; what would make a wrong document makes
// none.
#include "DocumentsFixture.h"
#include "app/IdCounters.h"
#include "app/MonthClosing.h"
#include "app/ZoFirm.h"
#include "documents/DMDokumenty.h"
#include "ledger/WynikFinansowy.h"
#include "ledger/ZestSald.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"
#include "platform/sys/Rounding.h"
#include "support/books/Books.h"

#include <QMap>

using namespace zotest;

namespace {

// The fixture sets up a chart of accounts and writes simple postings straight into the tables.
// Most tests then run PrzeksiegujWynikFinansowy, which finds the balances of the result accounts
// and saves one clearing document, and read the outcome back as postings, closing balances and
// document counts. The write-fault test calls ZapiszWynikFinansowy directly with ready balances.
// The last test covers the condition for a run, a stored profit and loss statement.
class WynikFinansowyTest : public DocumentsTest
{
public:
    using DocumentsTest::rok;

protected:
    // Accounts of kind W are the result accounts to be cleared. 402 has two sub-accounts and so is
    // a parent, while 100 and 860 are not result accounts. The symbol PK gives the numbering
    // pattern of the saved document.
    void SetUp() override
    {
        DocumentsTest::SetUp();
        addKonto(QStringLiteral("100"));
        addKonto(QStringLiteral("401"), QStringLiteral("W"));
        addKonto(QStringLiteral("402"), QStringLiteral("W"));
        addKonto(QStringLiteral("402-1"), QStringLiteral("W"));
        addKonto(QStringLiteral("402-2"), QStringLiteral("W"));
        addKonto(QStringLiteral("490"), QStringLiteral("W"));
        addKonto(QStringLiteral("701"), QStringLiteral("W"));
        addKonto(QStringLiteral("860"));
        addSymbol(QStringLiteral("PK"), QStringLiteral("PK/###"), QStringLiteral("A"), QStringLiteral("R"),
                  1);
    }

public:
    // One document of 2024 with one posting.
    void post(const QString& wn, const QString& ma, double kwota)
    {
        // The document's number is drawn first because the posting refers to it through IDDOK. The
        // two tables draw their ids from separate counters, 3 and 4.
        const int dok = int(NextStoredNumber(rok(), 3));
        exec(rok(),
             QStringLiteral(
                 "insert into R00006QZ (ID, SYMBOL, NUMERLICZBA, NUMER, DATAKS, DATAOPERACJI, ZAKS, "
                 "SAMVAT, TYP_DOK) values (?, 'RK', ?, ?, ?, ?, 'N', 'N', 1)"),
             {dok, dok, QStringLiteral("RK/%1").arg(dok), db::dateToStorage(QDate(2024, 6, 30)),
              db::dateToStorage(QDate(2024, 6, 30))});
        exec(rok(),
             QStringLiteral(
                 "insert into R00032QZ (ID, IDKS, IDDOK, KONTOWN, KONTOMA, KWOTA, KWOTAWAL, KODWAL) "
                 "values (?, 0, ?, ?, ?, ?, 0, 'PLN')"),
             {int(NextStoredNumber(rok(), 4)), dok, wn, ma, kwota});
    }

    static TWynikFinResult dialog()
    {
        TWynikFinResult d;
        // Both sides lead to the same account, so 860 collects debit and credit balances alike.
        d.KontoWn = QStringLiteral("860");
        d.KontoMa = QStringLiteral("860");
        d.Symbol = QStringLiteral("PK");
        d.DataKs = QDate(2024, 12, 31);
        d.DataDow = QDate(2024, 12, 31);
        d.NumerDow = QStringLiteral("WF/2024");
        d.Opis = QStringLiteral("Wynik finansowy 2024");
        return d;
    }

    // The year's closing balance Wn - Ma of each account, as the turnover list gives it.
    QMap<QString, double> saldaNaKoniec()
    {
        TZestSaldArgs a;
        a.FirmNumber = ZoFirm->Numer;
        // The list is computed into a table of the year session's private database, so it has to
        // be read back through that same connection.
        a.TableName = QStringLiteral("ZESTSALD");
        a.DateFrom = QDate(2024, 1, 1);
        a.DateTo = QDate(2024, 12, 31);
        EXPECT_TRUE(ComputeZestSald(a));
        QMap<QString, double> out;
        db::Statement st(DM->ssnFirmRok.privateDatabase().connection(),
                         QStringLiteral("select NUMER, SALDONARWN - SALDONARMA from ZESTSALD"));
        // Rounded because sums of doubles may miss zero by a tiny remainder, and the tests compare
        // exactly.
        while (st.step())
            out.insert(st.text(0), double(RoundToDecimals(2, st.real(1))));
        return out;
    }
    qint64 documents() { return count(rok(), QStringLiteral("select count(*) from R00006QZ")); }
    // "Wn>Ma:amount" of the postings of a document, in account order.
    QStringList postings(int dok)
    {
        db::Statement st(rok().connection(),
                         QStringLiteral("select KONTOWN, KONTOMA, KWOTA, OPIS from R00032QZ where IDDOK = ? "
                                        "order by KONTOWN, KONTOMA"));
        st.bind(1, dok);
        QStringList out;
        while (st.step()) {
            // The description is checked for each posting here, so the returned text can leave it
            // out.
            EXPECT_EQ(st.text(3), QStringLiteral("Wynik finansowy 2024"));
            out << QStringLiteral("%1>%2:%3").arg(st.text(0), st.text(1)).arg(st.real(2));
        }
        return out;
    }
};

TEST_F(WynikFinansowyTest, ResultAccountsEndAtZeroAndTheResultAccountHoldsTheirBalance)
{
    // The postings leave 401 and 402-1 with Wn balances and 402-2 and 701 with Ma balances, so
    // clearing is tried in both directions.
    post(QStringLiteral("401"), QStringLiteral("100"), 1000);
    post(QStringLiteral("402-1"), QStringLiteral("100"), 250.5);
    post(QStringLiteral("100"), QStringLiteral("402-2"), 40);
    post(QStringLiteral("100"), QStringLiteral("701"), 3000);
    post(QStringLiteral("490"), QStringLiteral("100"), 0.004); // rounds to nothing: left alone
    const qint64 before = documents();
    QStringList steps;
    TWynikFinHooks hooks;
    hooks.progressStart = [&steps](const QString& caption, int) { steps << caption; };
    hooks.progressStep = [&steps](const QString& info) { steps << info; };

    const TWynikFinRun run = PrzeksiegujWynikFinansowy(dialog(), hooks);

    ASSERT_EQ(run.Status, TWynikFinStatus::Saved) << run.Lines.join(u'\n').toStdString();
    EXPECT_TRUE(run.Lines.isEmpty());
    EXPECT_EQ(documents(), before + 1);
    EXPECT_EQ(run.Numer, QStringLiteral("PK/001"));
    // One posting per leaf with a balance, on the side that clears it; parents are not posted.
    EXPECT_EQ(postings(run.DokId),
              (QStringList{QStringLiteral("402-2>860:40"), QStringLiteral("701>860:3000"),
                           QStringLiteral("860>401:1000"), QStringLiteral("860>402-1:250.5")}));
    const QMap<QString, double> salda = saldaNaKoniec();
    // 402 gets no posting of its own; its 250.5 - 40 = 210.5 disappears because both sub-accounts
    // are cleared.
    for (const char* konto : {"401", "402", "402-1", "402-2", "701"})
        EXPECT_EQ(salda.value(QLatin1String(konto)), 0.0) << konto;
    // The total is -1789.5, a Ma balance, which here means a profit.
    EXPECT_EQ(salda.value(QStringLiteral("860")), 1000 + 250.5 - 40 - 3000);
    // The three columns are joined into one text: N for ZAKS, PK for the symbol and WF/2024 for
    // the number given in the dialog.
    EXPECT_EQ(value(rok(), QStringLiteral("select ZAKS || SYMBOL || NUMERDOW from R00006QZ where ID = ?"),
                    {run.DokId})
                  .toString(),
              QStringLiteral("NPKWF/2024"));
    EXPECT_EQ(steps.first(), QStringLiteral("Przeksięgowanie na wynik finansowy"));
    EXPECT_TRUE(steps.contains(QStringLiteral("Konto: 402-1")));
    EXPECT_TRUE(bookProblems(rok()).isEmpty()) << bookProblems(rok()).join(u'\n').toStdString();
}

TEST_F(WynikFinansowyTest, WhatWouldMakeAWrongDocumentWritesNothing)
{
    const struct
    {
        const char* name;
        // The functions reach the fixture through a reference to this class, for which C++ allows
        // only public members, so rok and post are public.
        std::function<void(WynikFinansowyTest&)> setUp;
        // An empty list means that the exact text is not fixed; the loop then expects a single
        // line that begins with the refused account.
        QStringList lines;
    } cases[] = {
        {"every result balance rounds to zero",
         [](WynikFinansowyTest& t) { t.post(QStringLiteral("401"), QStringLiteral("100"), 0.004); },
         {QStringLiteral("Nie można zapisać dokumentu. Brak dekretów.")}},
        {"a refused posting fails the whole document and names its account",
         [](WynikFinansowyTest& t) {
             t.post(QStringLiteral("401"), QStringLiteral("100"), 10);
             t.post(QStringLiteral("100"), QStringLiteral("701"), 20);
             // Only 701 is blocked. 401 could be posted, but a document without 701 would carry a
             // wrong result, so nothing may be saved.
             exec(t.rok(), QStringLiteral("update R00013QZ set ZABLOKOWANE = 'T' where NUMER = '701'"));
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so each starts without documents or postings and with all
        // accounts unblocked.
        exec(rok(), QStringLiteral("delete from R00032QZ"));
        exec(rok(), QStringLiteral("delete from R00006QZ"));
        exec(rok(), QStringLiteral("update R00013QZ set ZABLOKOWANE = 'N'"));
        c.setUp(*this);
        // Counted after the case's own postings, so any difference comes from the run.
        const qint64 documentsBefore = documents();

        const TWynikFinRun run = PrzeksiegujWynikFinansowy(dialog());

        EXPECT_EQ(run.Status, TWynikFinStatus::NotSaved);
        if (c.lines.isEmpty()) {
            ASSERT_EQ(run.Lines.size(), 1);
            EXPECT_TRUE(run.Lines.first().startsWith(QStringLiteral("Konto 701: ")))
                << run.Lines.first().toStdString();
        } else {
            EXPECT_EQ(run.Lines, c.lines);
        }
        EXPECT_EQ(documents(), documentsBefore);
        // Looks for postings whose document does not exist, which the document count alone would
        // not reveal.
        EXPECT_EQ(
            count(rok(), QStringLiteral("select count(*) from R00032QZ where IDDOK not in (select ID from "
                                        "R00006QZ)")),
            0);
    }
}

TEST_F(WynikFinansowyTest, AFailedWriteLeavesNoDocument)
{
    // The balances are passed in ready made, 1000 on Wn and 3000 on Ma, so the sweep meets only
    // the writes of saving.
    const std::vector<TKontoWyniku> konta = {{QStringLiteral("401"), 0, QStringLiteral("W"), 1000, 0},
                                             {QStringLiteral("701"), 0, QStringLiteral("W"), 0, 3000}};
    const int failures = sweepWriteFaults(
        rok(), [&konta] { return ZapiszWynikFinansowy(dialog(), konta).Status == TWynikFinStatus::Saved; });
    // Saving writes a document and two postings, so more than two attempts must fail before one
    // succeeds.
    EXPECT_GT(failures, 2);
    // Exactly the two postings of the successful attempt may remain; a leftover from a failed one
    // would raise the count.
    EXPECT_EQ(count(rok(),
                    QStringLiteral("select count(*) from R00032QZ where KONTOWN = '860' or KONTOMA = '860'")),
              2);
}

TEST_F(WynikFinansowyTest, TheRunNeedsAStoredProfitAndLossStatement)
{
    // An empty start and 0, the value that clearing a statement leaves, both count as not stored.
    for (const auto& [value, stored] : {std::pair{"", false}, {"0", false}, {"45292", true}}) {
        setRokParam(QStringLiteral("OLDRW_START"), QLatin1String(value));
        // Closed so that the next read sees the value just written.
        DM->tblParams.close();
        EXPECT_EQ(RachunekWynZapamietany(), stored) << value;
    }
}

} // namespace
