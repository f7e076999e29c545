// The demo suite's cash-and-bank and payroll folders booked through the demo's
// schemes by the engine, as the import dialogs run it: the turnover list of the
// demo year moves by exactly the source amounts, and every source row is marked.
#include "DemoSessionFixture.h"
#include "exchange/Eksport.h"
#include "exchange/EksportBase.h"
#include "exchange/EksportWX.h"
#include "exchange/ModulWX.h"
#include "exchange/ModulYW.h"
#include "exchange/SchematyKs.h"
#include "ledger/SaldaOkresu.h"
#include "platform/db/Database.h"
#include "platform/db/Sqlite.h"
#include "platform/sys/Rounding.h"
#include "support/books/Books.h"

#include <gtest/gtest.h>

using namespace zotest;

namespace {

// Works on the demo data as installed, so tests measure differences: turnover before, the run,
// turnover after. Absolute figures would depend on what the demo year already holds.
class EksportDemoTest : public DemoSessionTest
{
protected:
    // The turnover of the year on an account (Wn, Ma), from the turnover list's computation.
    std::pair<double, double> obroty(const QString& konto)
    {
        // Computed anew on each call and over the whole year, so a call made after the run
        // includes the documents just entered, whatever their month.
        const TSaldaOkresuPtr s = ComputeSaldaOkresu({demo.firmNumber, QDate(demo.rok, 1, 1), QDate(demo.rok, 12, 31), QString(), false});
        EXPECT_TRUE(s);
        const TZestSaldRow* r = s ? s->byNumer(konto) : nullptr;
        EXPECT_TRUE(r) << konto.toStdString();
        return r ? std::pair(r->ObrotyNarWn, r->ObrotyNarMa) : std::pair(0.0, 0.0);
    }
    int schemat(int Modul)
    {
        const QList<TSchematKs> s = SchematyModulu(*UMConnect->Database(), Modul, demo.firmNumber);
        // The demo is expected to hold one scheme per module for this firm; with several, taking
        // the first would be arbitrary. With none, 0 is returned and the run has no scheme to work
        // by.
        EXPECT_EQ(s.size(), 1);
        return s.isEmpty() ? 0 : s.first().Id;
    }
    // Every key of a module's table marked, the run made; the report on failure.
    void uruchom(TEksport& E, int Modul, const QHash<QString, QString>& Siatki)
    {
        QString blad;
        auto dane = OtworzModul(Modul, demo.firmNumber, blad);
        ASSERT_TRUE(dane) << blad.toStdString();
        QHash<QString, QStringList> klucze;
        for (auto it = Siatki.cbegin(); it != Siatki.cend(); ++it) {
            db::Statement st(dane->connection(), it.value());
            while (st.step())
                klucze[it.key()] << st.text(0);
        }
        // The module is closed again before Execute, which is given its number and not this
        // handle. The statements are already gone, as each lives for one pass of the loop.
        dane.reset();
        E.Param.Ustawienia.RaportSave = false;
        // The keys are captured by value, so the callback does not depend on this function's
        // locals. Returning true lets the run continue.
        E.Wybierz = [klucze](TEksport& e) {
            for (auto it = klucze.cbegin(); it != klucze.cend(); ++it)
                for (const QString& k : it.value())
                    e.Wybor.Zaznacz(it.key(), k);
            return true;
        };
        ASSERT_TRUE(E.Execute(Modul, demo.firmNumber, schemat(Modul))) << E.Raport.PlainLines().join(u'\n').toStdString();
        // Refused documents are reported in style 6, so an empty list means that none was turned
        // away.
        EXPECT_TRUE(linie(E, 6).isEmpty()) << linie(E, 6).join(u'\n').toStdString();
    }
    static QStringList linie(const TEksport& E, int Styl)
    {
        QStringList out;
        for (const TRaportLinia& l : E.Raport.Lines())
            if (l.Style == Styl) out << l.Text;
        return out;
    }
    // The first value of a query on the module's data (Modul) or the year (0).
    double liczba(int Modul, const QString& Sql)
    {
        QString blad;
        // Declared before the statement so that it is destroyed after it; the connection must
        // outlive the query that reads from it.
        std::unique_ptr<db::Database> dane;
        if (Modul) {
            dane = OtworzModul(Modul, demo.firmNumber, blad);
            EXPECT_TRUE(dane) << blad.toStdString();
            if (!dane) return -1;
        }
        db::Statement st((Modul ? *dane : DM->dbFirmRok).connection(), Sql);
        // A query without a row gives -1, which a count cannot return and which therefore fails
        // the comparisons with 0 and 6.
        return st.step() ? st.real(0) : -1;
    }
};

TEST_F(EksportDemoTest, TheCashDocumentsAreBookedAndTheTurnoverListShowsThem)
{
    // Taken before the run, as the account may already have turnover from the demo's own
    // documents.
    const auto [wn0, ma0] = obroty(QStringLiteral("100"));
    TEksportWX e(demo.login);
    e.SetSymbol(QStringLiteral("KP"));
    uruchom(e, 4, {{kSiatkaWXKpKw, QStringLiteral("select ID from KPKW")}});
    // The report header names the modules as the main window does.
    const QStringList naglowek = linie(e, 2);
    EXPECT_TRUE(naglowek.contains(QStringLiteral("Moduł źródłowy: Kasa i Bank"))) << naglowek.join(u'\n').toStdString();
    EXPECT_TRUE(naglowek.contains(QStringLiteral("Moduł docelowy: Finanse i Księgowość")));
    QString blad;
    double wplaty = 0, wyplaty = 0;
    {
        auto wx = OtworzModul(4, demo.firmNumber, blad);
        ASSERT_TRUE(wx);
        db::Statement st(wx->connection(), QStringLiteral("select KWOTA from KPKW"));
        // Payments are stored as negative amounts, so wyplaty ends up at or below zero and its
        // sign is turned when compared with the credit side.
        while (st.step())
            (st.real(0) > 0 ? wplaty : wyplaty) += st.real(0);
    }
    const auto [wn, ma] = obroty(QStringLiteral("100"));
    // Subtracting two large sums leaves binary remainders, so the difference is rounded to grosze
    // before the comparison.
    EXPECT_DOUBLE_EQ(double(RoundToDecimals(2, wn - wn0)), wplaty);
    EXPECT_DOUBLE_EQ(double(RoundToDecimals(2, ma - ma0)), -wyplaty);
    EXPECT_EQ(liczba(4, QStringLiteral("select count(*) from KPKW where CZYZAKSIEGOWANY = 0")), 0);
    EXPECT_EQ(bookProblems(DM->dbFirmRok), QStringList());
}

TEST_F(EksportDemoTest, ThePayrollListsAreBookedPerDepartmentAndMonth)
{
    const auto [wn0, ma0] = obroty(QStringLiteral("404"));
    TEksportYW e(demo.login);
    e.SetSymbol(QStringLiteral("PK"));
    // Sets one booking date for all the lists, inside the demo year whatever year that is.
    e.SetDataKs(QDate(demo.rok, 2, 28));
    // Both grids go through one run. The first table's name contains an ampersand and must be
    // quoted in SQL.
    uruchom(e, 5, {{kSiatkaYWEtaty, QStringLiteral("select ID from \"F0001Y&W\"")},
                   {kSiatkaYWZlecenia, QStringLiteral("select ID from FRACH_YW")}});
    EXPECT_TRUE(linie(e, 2).contains(QStringLiteral("Moduł źródłowy: Płace i Kadry")));
    // Gross pay comes from both sources, staff lists and contract bills, and together they should
    // equal the growth of the debit side of 404.
    const double brutto = double(RoundToDecimals(2, liczba(5, QStringLiteral("select sum(PRZYCHOD) from \"F0001Y&W\"")) +
                                                        liczba(5, QStringLiteral("select sum(PRZYCHOD) from FRACH_YW"))));
    const auto [wn, ma] = obroty(QStringLiteral("404"));
    EXPECT_DOUBLE_EQ(double(RoundToDecimals(2, wn - wn0)), brutto);
    // Nothing may be posted to the credit side, so the two readings are compared directly without
    // rounding.
    EXPECT_DOUBLE_EQ(ma, ma0);
    // Two departments over two months, and the two bills.
    EXPECT_EQ(liczba(0, QStringLiteral("select count(*) from R00006QZ where KODDEKR = 'RYW'")), 6);
    EXPECT_EQ(liczba(5, QStringLiteral("select count(*) from \"F0001Y&W\" where ZAKSIEGOWANE <> 'T'")), 0);
    EXPECT_EQ(liczba(5, QStringLiteral("select count(*) from FRACH_YW where ZAKSIEGOWANE <> 'T'")), 0);
    EXPECT_EQ(bookProblems(DM->dbFirmRok), QStringList());
}

} // namespace
