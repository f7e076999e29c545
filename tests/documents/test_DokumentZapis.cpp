// The document's save rules without a window: a batch saves by the editor's
// rules and never waits for an answer, its answers decide the questions, an
// error refuses the save, and what the save meets under the numbering lock (the
// collective document's question, a failed write) comes back as findings.
#include "WorkingSetFixture.h"
#include "app/ZoUser.h"
#include "documents/DMDokumenty.h"
#include "documents/DokumentZapis.h"
#include "platform/sys/Dates.h"
#include "services/Services.h"
#include "support/books/Books.h"

using namespace zotest;
using services::Answer;
using services::Answers;
using services::FindingKind;
namespace K = DokumentZapisKey;

namespace {

// Prepares a document in the working set, saves it with ZapiszDokument and compares the findings
// as short strings. A TEST_F body is a class derived from this one, and C++ does not let it reach
// protected members through a DokumentZapisTest reference. What the spoiling lambdas call on their
// parameter (header, post, closedTo) must therefore stay public.
class DokumentZapisTest : public WorkingSetTest
{
public:
    using WorkingSetTest::dm;
    using WorkingSetTest::post;
    // The dataset is put into edit only from Browse, so several calls in a row fill the same open
    // record, and a record that is already being inserted or edited is left in that state.
    db::Field& header(const QString& name)
    {
        db::Dataset& dok = DMDok->awcDok;
        if (dok.state() == db::Dataset::State::Browse) dok.edit();
        return dok.fieldByName(name);
    }
    // The closing date is kept as a day number in text. An invalid QDate writes an empty value,
    // which is how a test takes the closing back. The parameter table is closed afterwards so that
    // rows it read earlier do not hide the change.
    void closedTo(const QDate& day)
    {
        setRokParam(QStringLiteral("DATAZAMKNIECIA"),
                    day.isValid() ? QString::number(sys::dayNumber(day)) : QString());
        dm().tblParams.close();
    }

protected:
    void SetUp() override
    {
        // The base must have set up the books before symbols can be added to them.
        WorkingSetTest::SetUp();
        addSymbol(QStringLiteral("PK"), QStringLiteral("PK/###"), QStringLiteral("A"), QStringLiteral("R"),
                  1);
        // Only ZB gets the last argument "T"; it is the symbol used for the collective document's
        // question.
        addSymbol(QStringLiteral("ZB"), QStringLiteral("ZB/###"), QStringLiteral("R"), QStringLiteral("R"), 0,
                  QStringLiteral("T"));
    }

    // A new document of symbol as an import fills it: a kind, balanced postings.
    void newBalanced(const QString& symbol = QStringLiteral("PK"))
    {
        // One posting of 100 names both accounts, so the two sides are equal and a case has to
        // spoil something before the save objects.
        newDokument(symbol);
        header(QStringLiteral("TYP_DOK")).setAsInt(41);
        post(QStringLiteral("131"), QStringLiteral("700"), 100);
    }
    static TDokumentZapis nowy()
    {
        TDokumentZapis z;
        z.Mode = 1;
        return z;
    }
    // "kind:key:answer" of each finding.
    static QStringList summary(const services::Findings& findings)
    {
        // Flattening the findings lets one EXPECT_EQ check their kinds, keys, answers and order
        // together, and a failure prints them readably.
        QStringList out;
        for (const services::Finding& f : findings)
            out << QStringLiteral("%1:%2:%3").arg(int(f.kind)).arg(f.key).arg(int(f.answer));
        return out;
    }
    static QString q(const QString& key, Answer a) // a question as summary shows it
    {
        return QStringLiteral("%1:%2:%3").arg(int(FindingKind::Question)).arg(key).arg(int(a));
    }
    // An error takes no answer, so the last part is a fixed 0.
    static QString e(const QString& key)
    {
        return QStringLiteral("%1:%2:0").arg(int(FindingKind::Error)).arg(key);
    }
    // Counts the stored rows of the current document, 0 or 1. Ask before ClearDokumentWorkingSet,
    // while dokId() still means the document under test.
    qint64 saved() { return rows(QStringLiteral("R00006QZ"), QStringLiteral("ID = ?"), {dokId()}); }
    // "NUMERLICZBA:NUMER" of the documents of a symbol in number order.
    QString numbers(const QString& symbol)
    {
        // Documents of a collective number share NUMERLICZBA, so ID settles their order.
        // Parameters are bound from 1, but columns are read from 0.
        db::Statement st(rok().connection(), QStringLiteral("select NUMERLICZBA, NUMER from R00006QZ where "
                                                            "SYMBOL = ? order by NUMERLICZBA, ID"));
        st.bind(1, symbol);
        QStringList out;
        while (st.step())
            out << QStringLiteral("%1:%2").arg(st.int64(0)).arg(st.text(1));
        return out.join(u' ');
    }
};

TEST_F(DokumentZapisTest, ABatchSaveTakesTheDefaultsAndAsksNobody)
{
    newBalanced();
    // The missing number raises one question, and the default answers say Yes to it, so the save
    // goes through with that single finding.
    header(QStringLiteral("NUMERDOW")).clear();

    const TDokumentZapisWynik w = ZapiszDokument(nowy(), Answers::defaults());

    EXPECT_EQ(w.Result, TDokumentZapisResult::Saved);
    EXPECT_EQ(summary(w.Findings), QStringList{q(K::BrakNumeruDowodu, Answer::Yes)});
    EXPECT_EQ(w.Findings.first().text,
              QStringLiteral("Numer dowodu nie został podany!\r\nCzy mimo to zakończyć dokument?"));
    EXPECT_TRUE(dialogs.messages().empty()) << "no box in a batch";
    EXPECT_EQ(saved(), 1);
    EXPECT_EQ(numbers(QStringLiteral("PK")), QStringLiteral("1:PK/001")) << "numbered as the editor does";
    EXPECT_EQ(value(rok(), QStringLiteral("select KODOPER from R00006QZ where ID = ?"), {dokId()}).toString(),
              ZoUser->Identifier());
}

// Each case: what is wrong, the answers given, the findings up to the stop.
TEST_F(DokumentZapisTest, AnswersDecideQuestionsAndAnErrorRefusesTheSave)
{
    // The spoiling step is a function because it has to run inside the loop, on the document
    // newBalanced has just made, and not while the table is being built.
    const struct
    {
        const char* name;
        std::function<void(DokumentZapisTest&)> spoil;
        Answers answers;
        QStringList findings;
    } cases[] = {
        {"a question answered no",
         [](DokumentZapisTest& t) { t.header(QStringLiteral("NUMERDOW")).clear(); },
         [] {
             // Starts from the defaults and overrides one key, so the refusal can come only from
             // this answer.
             Answers a = Answers::defaults();
             a.set(K::BrakNumeruDowodu, Answer::No);
             return a;
         }(),
         {q(K::BrakNumeruDowodu, Answer::No)}},
        {"a question nobody answered",
         [](DokumentZapisTest& t) { t.header(QStringLiteral("NUMERDOW")).clear(); },
         Answers(),
         {q(K::BrakNumeruDowodu, Answer::None)}},
        {"unbalanced after a question",
         [](DokumentZapisTest& t) {
             // The question is answered Yes and the save goes on to the sums. The extra posting
             // has no second account, so one side holds 105 against 100 and the error follows the
             // question in the list.
             t.header(QStringLiteral("NUMERDOW")).clear();
             t.post(QStringLiteral("131"), QString(), 5);
         },
         Answers::defaults(),
         {q(K::BrakNumeruDowodu, Answer::Yes), e(K::SumaWnMa)}},
        {"no kind",
         [](DokumentZapisTest& t) { t.header(QStringLiteral("TYP_DOK")).clear(); },
         Answers::defaults(),
         {e(K::RodzajDowodu)}},
        {"a closed month",
         [](DokumentZapisTest& t) { t.closedTo(QDate(2024, 3, 31)); },
         Answers::defaults(),
         {e(K::DataKsZamknieta)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        newBalanced();
        c.spoil(*this);
        const TDokumentZapisWynik w = ZapiszDokument(nowy(), c.answers);
        EXPECT_EQ(w.Result, TDokumentZapisResult::Refused);
        EXPECT_EQ(summary(w.Findings), c.findings);
        // The finding that stopped the save must also be the last one: nothing more is checked
        // after the stop. The null check comes first because the pointer is compared next.
        ASSERT_NE(w.Findings.stop(), nullptr);
        EXPECT_EQ(w.Findings.stop(), &w.Findings.last());
        EXPECT_EQ(saved(), 0);
        EXPECT_TRUE(dialogs.messages().empty());
        // The closing date belongs to the year, not to the working set, so clearing the document
        // would not remove it and it would also refuse the cases that follow.
        closedTo(QDate());
        ClearDokumentWorkingSet();
    }
}

// A program without the document windows (an import) still checks the VAT
// postings against the register: the check belongs to the save, not to a window.
TEST_F(DokumentZapisTest, WithoutTheWindowsTheVatPostingsAreStillCheckedAgainstTheRegister)
{
    // Empties the hooks that the document windows would fill in.
    services::documentEditor() = {};
    newDokument(QStringLiteral("PK"));
    header(QStringLiteral("TYP_DOK")).setAsInt(41);
    // The amounts balance, so the sums raise no error, and the posting to 221 has no register
    // entry to match it.
    post(QStringLiteral("221"), QStringLiteral("700"), 23);
    Answers a = Answers::defaults();
    // The No makes this question the stop. Only the last finding is compared, so other questions
    // may come before it.
    a.set(K::KwotyNetto, Answer::No);

    const TDokumentZapisWynik w = ZapiszDokument(nowy(), a);

    EXPECT_EQ(w.Result, TDokumentZapisResult::Refused);
    ASSERT_FALSE(w.Findings.isEmpty());
    EXPECT_EQ(summary(w.Findings).last(), q(K::KwotyNetto, Answer::No));
    EXPECT_TRUE(w.Findings.last().text.startsWith(
        QStringLiteral("Wystąpiły konta VAT lecz brak wpisów do rejestru.")));
    EXPECT_EQ(saved(), 0);
}

TEST_F(DokumentZapisTest, TheCollectiveQuestionUnderTheLockIsAnsweredFromTheAnswers)
{
    newDokument(QStringLiteral("ZB"));
    // This first document takes number 5 by hand, so that each later ZB document meets a number
    // already in use.
    header(QStringLiteral("TYP_DOK")).setAsInt(41);
    header(QStringLiteral("NUMERLICZBA")).setAsInt(5);
    header(QStringLiteral("NUMER")).setAsString(QStringLiteral("ZB/005"));
    post(QStringLiteral("131"), QStringLiteral("700"), 10);
    ASSERT_TRUE(ZapiszDokument(nowy(), Answers::defaults()).saved());

    // No goes first: it stores nothing, so the Yes round still meets just the one earlier
    // document.
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(int(answer));
        newDokument(QStringLiteral("ZB"));
        header(QStringLiteral("TYP_DOK")).setAsInt(41);
        header(QStringLiteral("NUMERLICZBA")).setAsInt(5);
        header(QStringLiteral("NUMER")).setAsString(QStringLiteral("ZB/005"));
        post(QStringLiteral("131"), QStringLiteral("700"), 20);
        Answers a = Answers::defaults();
        a.set(K::Zbiorczy, answer);

        const TDokumentZapisWynik w = ZapiszDokument(nowy(), a);

        // A No here gives DuplicateNumber and not Refused, which sets it apart from a question
        // declined in the checks before the numbering.
        EXPECT_EQ(w.Result, answer == Answer::Yes ? TDokumentZapisResult::Saved
                                                  : TDokumentZapisResult::DuplicateNumber);
        ASSERT_FALSE(w.Findings.isEmpty());
        EXPECT_EQ(w.Findings.last().key, K::Zbiorczy);
        EXPECT_EQ(w.Findings.last().answer, answer);
        EXPECT_EQ(w.Findings.last().text, QStringLiteral("Dokument o tym numerze już istnieje.\r\nCzy dodać "
                                                         "bieżący dokument jako kolejną pozycję dokumentu "
                                                         "zbiorczego?"));
        EXPECT_TRUE(dialogs.messages().empty());
        // After the No the unsaved document is still in the working set and has to go before the
        // next one is made.
        ClearDokumentWorkingSet();
    }
    // Three saves were tried and two rows remain: the first document and the one answered Yes.
    EXPECT_EQ(numbers(QStringLiteral("ZB")), QStringLiteral("5:ZB/005 5:ZB/005"));
    EXPECT_EQ(rows(QStringLiteral("R00007QZ")), 0) << "the numbering lock is gone";
}

TEST_F(DokumentZapisTest, AFailedWriteIsAFindingAndTheDocumentCanBeSavedAgain)
{
    newBalanced();
    TDokumentZapis z = nowy();
    // The fault is armed just before the write and switched off straight after it, so it strikes
    // only inside the wrapped call.
    z.AroundWrite = [](const std::function<bool()>& write) {
        db::testing::failNthWrite(1);
        const bool written = write();
        db::testing::failNthWrite(0);
        return written;
    };
    const TDokumentZapisWynik w = ZapiszDokument(z, Answers::defaults());

    EXPECT_EQ(w.Result, TDokumentZapisResult::NotSaved);
    ASSERT_FALSE(w.Findings.isEmpty());
    EXPECT_EQ(w.Findings.last().key, K::Zapis);
    EXPECT_EQ(w.Findings.last().text,
              QStringLiteral("Próba zapisania dokumentu księgowego nie powiodła się.\r\n"
                             "Kod błędu:\"Symulowany błąd zapisu\""));
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(saved(), 0);

    // The document is not built again. The same working set is saved without the wrapper, which
    // shows that the failed write left it usable.
    const TDokumentZapisWynik again = ZapiszDokument(nowy(), Answers::defaults());
    EXPECT_TRUE(again.saved()) << summary(again.Findings).join(u' ').toStdString() << " "
                               << again.Findings.texts().join(u' ').toStdString();
    EXPECT_EQ(saved(), 1);
}

} // namespace

namespace {

// The save fails at each of its writes in turn: every failure leaves the year as it
// was, and the same working set then saves whole.
TEST_F(DokumentZapisTest, EveryFailingWriteOfTheSaveLeavesNothingBehind)
{
    // Together with the two lines below this makes three postings, so the sweep can also break the
    // save between one posting and the next.
    newBalanced();
    post(QStringLiteral("202"), QStringLiteral("700"), 40);
    post(QStringLiteral("131"), QStringLiteral("202"), 25);
    services::BatchAnswers batch;
    const int failures =
        sweepWriteFaults(rok(), [this] { return ZapiszDokument(nowy(), Answers::defaults()).saved(); });
    // Three posting rows and the document row make four writes at the least; a smaller count would
    // mean the sweep ended early.
    EXPECT_GT(failures, 3);
    EXPECT_EQ(saved(), 1);
    // Exactly three: rows left by a failed attempt would raise the count.
    EXPECT_EQ(rows(QStringLiteral("R00032QZ"), QStringLiteral("IDDOK = ?"), {dokId()}), 3);
}

} // namespace
