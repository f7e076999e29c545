// The document filter: the expression the criteria make, the symbol and operator
// compared literally whatever the user typed, the journal's name, and the
// "contains" test of the proof number.
#include "PostingFixture.h"
#include "documents/DokFilter.h"
#include "platform/db/Table.h"

using namespace zotest;

namespace {

// Criteria naming only what a case needs.
struct Crit : rFltDok
{
    // Dates given with "Wszystkie" unticked; an invalid date is no bound.
    Crit& dates(const QDate& from, const QDate& to)
    {
        // The flag has to drop together with the bounds: criteria still marked as all dates give
        // no date part, even with both dates filled in.
        WszystkieDaty = false;
        DataOd = from;
        DataDo = to;
        return *this;
    }
    Crit& posted(char flag)
    {
        // The letter is the criterion's own, not the stored value: 'Z' becomes ZAKS = 'T' in the
        // expression, while 'N' stays 'N'.
        Zaksiegowane = QLatin1Char(flag);
        return *this;
    }
    Crit& symbol(const QString& v)
    {
        Symbol = v;
        return *this;
    }
    Crit& oper(const QString& v)
    {
        Operator = v;
        return *this;
    }
    Crit& numerDow(const QString& v)
    {
        // This text never reaches the filter expression; NumerDowMatches tests it separately,
        // which is why the combined case below expects no part for it.
        NumerDow = v;
        return *this;
    }
};

class DokFilterTest : public PostingTest
{
protected:
    // The numbers of the documents the table shows under the expression.
    QStringList shown(const QString& expression)
    {
        // The callers compare whole lists, so a case that matches several documents also depends
        // on the order in which the table walks them.
        db::Table& t = DM->tblDokumenty;
        if (!t.isActive()) t.open();
        t.setFilterOptions(FiltrDokOptions());
        t.setFilter(expression);
        t.setFiltered(true);
        t.refilter();
        QStringList out;
        for (t.first(); !t.eof(); t.next())
            out << t.fieldByName(QStringLiteral("NUMER")).asString();
        // The table outlives the call, so the filter is switched off and emptied; otherwise the
        // next case would start under this expression.
        t.setFiltered(false);
        t.setFilter(QString());
        return out;
    }
};

TEST(DokFilterExpression, EachCriterionAddsItsPart)
{
    // The upper bound is written as "before the next day": 31 March 2024 becomes DATAKS <
    // 01-04-2024, so every time of day on the 31st is inside. Two invalid dates leave no date part
    // at all.
    const struct
    {
        // Storing a Crit here keeps only its rFltDok part; nothing is lost, because Crit adds
        // methods and no fields.
        rFltDok criteria;
        QString expression;
    } cases[] = {
        {Crit(), QString()},
        {Crit().posted('N'), QStringLiteral("ZAKS = 'N'")},
        {Crit().posted('Z'), QStringLiteral("ZAKS = 'T'")},
        {[] {
             Crit c;
             // dates() unticks the flag and returns the record, so it is ticked again here: the
             // January bounds stay filled in, yet the expected expression is empty.
             c.dates(QDate(2024, 1, 1), QDate(2024, 1, 31)).WszystkieDaty = true;
             return c;
         }(),
         QString()},
        {Crit().dates(QDate(2024, 3, 5), QDate()), QStringLiteral("(DATAKS >= 05-03-2024)")},
        {Crit().dates(QDate(), QDate(2024, 3, 31)), QStringLiteral("(DATAKS < 01-04-2024)")},
        {Crit().dates(QDate(2024, 3, 1), QDate(2024, 3, 31)),
         QStringLiteral("(DATAKS >= 01-03-2024 and DATAKS < 01-04-2024)")},
        {Crit().dates(QDate(), QDate()), QString()},
        {Crit().symbol(QStringLiteral("O'B")), QStringLiteral("SYMBOL = 'O''B'")},
        {Crit()
             .posted('Z')
             .symbol(QStringLiteral("FV"))
             .oper(QStringLiteral("JAN"))
             .numerDow(QStringLiteral("12")),
         QStringLiteral("ZAKS = 'T' and SYMBOL = 'FV' and KODOPER = 'JAN'")},
    };
    // The whole text is compared, so the order of the parts counts too: posted flag, then symbol,
    // then operator, joined by "and".
    for (const auto& c : cases)
        EXPECT_EQ(FiltrDokExpression(c.criteria), c.expression) << c.expression.toStdString();
}

TEST_F(DokFilterTest, SymbolAndOperatorMatchLiterallyWhateverTheyHold)
{
    // The four documents are near misses of each other. Read as a wildcard, "B*" would also bring
    // "prefix" and "short"; read as a prefix, "B" would bring "star" and "prefix".
    addDok(
        Dok().symbol(QStringLiteral("O'B")).numer(QStringLiteral("quote")).kodOper(QStringLiteral("O'NEIL")));
    addDok(Dok().symbol(QStringLiteral("B*")).numer(QStringLiteral("star")).kodOper(QStringLiteral("AB*")));
    addDok(Dok().symbol(QStringLiteral("BA")).numer(QStringLiteral("prefix")).kodOper(QStringLiteral("ABC")));
    addDok(Dok().symbol(QStringLiteral("B")).numer(QStringLiteral("short")).kodOper(QStringLiteral("AB")));

    // The last text would select all four documents if its quotes closed the literal. With the
    // quotes doubled it is merely a symbol that no document has, hence the empty list.
    const struct
    {
        rFltDok criteria;
        QStringList numbers;
    } cases[] = {
        {Crit().symbol(QStringLiteral("O'B")), {QStringLiteral("quote")}},
        {Crit().symbol(QStringLiteral("B*")), {QStringLiteral("star")}},
        {Crit().symbol(QStringLiteral("B")), {QStringLiteral("short")}},
        {Crit().oper(QStringLiteral("O'NEIL")), {QStringLiteral("quote")}},
        {Crit().oper(QStringLiteral("AB*")), {QStringLiteral("star")}},
        {Crit().symbol(QStringLiteral("x' or SYMBOL <> '")), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown(FiltrDokExpression(c.criteria)), c.numbers)
            << c.criteria.Symbol.toStdString() << " / " << c.criteria.Operator.toStdString();
}

TEST_F(DokFilterTest, DatesAndThePostedFlagSelectTheirDocuments)
{
    // One document lies just outside March on either side, and one on each of its end days, so a
    // bound that is off by a day changes the result.
    addDok(Dok().numer(QStringLiteral("feb29")).dataKs(QDate(2024, 2, 29)).zaks(QStringLiteral("T")));
    addDok(Dok().numer(QStringLiteral("mar1")).dataKs(QDate(2024, 3, 1)));
    addDok(Dok().numer(QStringLiteral("mar31")).dataKs(QDate(2024, 3, 31)).zaks(QStringLiteral("T")));
    addDok(Dok().numer(QStringLiteral("apr1")).dataKs(QDate(2024, 4, 1)));
    // A booking date carrying a time still belongs to its day.
    exec(rok(), QStringLiteral("UPDATE R00006QZ SET DATAKS = '2024-03-31 12:30:00' WHERE NUMER = 'mar31'"));

    // mar31 is stored with 12:30, so it passes only because the bound is "before 1 April"; a
    // comparison up to midnight of 31 March would lose it.
    EXPECT_EQ(shown(FiltrDokExpression(Crit().dates(QDate(2024, 3, 1), QDate(2024, 3, 31)))),
              QStringList({QStringLiteral("mar1"), QStringLiteral("mar31")}));
    // The two criteria narrow each other: feb29 is posted but too early, mar1 and apr1 are in
    // range but not posted.
    EXPECT_EQ(shown(FiltrDokExpression(Crit().dates(QDate(2024, 3, 1), QDate()).posted('Z'))),
              QStringList({QStringLiteral("mar31")}));
    EXPECT_EQ(shown(FiltrDokExpression(Crit().posted('N'))),
              QStringList({QStringLiteral("mar1"), QStringLiteral("apr1")}));
}

TEST_F(DokFilterTest, BuildingCutsTheTextsAndNamesTheJournal)
{
    // BuildFiltrDok changes the criteria it is given as well as returning the expression. The
    // operator is cut to 8 characters, the symbol to 3 and the proof number to 30, and the
    // expression is made from the cut texts.
    addSymbol(QStringLiteral("FZ"));
    Crit c;
    c.symbol(QStringLiteral("FZ"))
        .oper(QStringLiteral("KOWALSKIJAN"))
        .numerDow(QString(40, QLatin1Char('9')));
    // A leftover name is planted so that the check fails if the journal's name is not written
    // anew.
    c.NazwaSymbolu = QStringLiteral("stale");
    EXPECT_EQ(BuildFiltrDok(c, rok()), QStringLiteral("SYMBOL = 'FZ' and KODOPER = 'KOWALSKI'"));
    EXPECT_EQ(c.NazwaSymbolu, QStringLiteral("Dziennik FZ"));
    EXPECT_EQ(c.Operator, QStringLiteral("KOWALSKI"));
    EXPECT_EQ(c.NumerDow.size(), 30);

    c = Crit();
    // The four letters are cut to XYZ, a symbol not added here: the old name must be emptied, not
    // kept.
    c.symbol(QStringLiteral("XYZW")).NazwaSymbolu = QStringLiteral("stale");
    EXPECT_EQ(BuildFiltrDok(c, rok()), QStringLiteral("SYMBOL = 'XYZ'")) << "an unknown symbol still filters";
    EXPECT_EQ(c.NazwaSymbolu, QString());
}

TEST(DokFilterNumerDow, ContainsTheTextWithWildcardsAndAnyCase)
{
    // "?" stands for one character and "*" for a run of them, while square brackets are plain
    // text. The text may match anywhere in the number, and an empty text matches everything.
    const struct
    {
        const char* text;
        const char* numerDow;
        bool matches;
    } cases[] = {
        {"", "anything", true},      {"12", "FV/12/2020", true},   {"12", "FV/21/2020", false},
        {"fv", "FV/1", true},        {"1?3", "FV/123/2020", true}, {"1*3", "FV/1-2-3", true},
        {"[1]", "FV[1]/2024", true}, {"[1]", "FV1/2024", false},   {"ł", "Rachunek Ł/1", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumerDowMatches(QString::fromUtf8(c.text), QString::fromUtf8(c.numerDow)), c.matches)
            << c.text << " in " << c.numerDow;
}

} // namespace
