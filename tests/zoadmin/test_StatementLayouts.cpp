// The statement rows a new year gets: every tree hangs together inside its own
// version's (variant's) id range, the formulas name positions of their variant,
// and every F-01 default formula finds a numbered row and the balance-sheet and
// profit and loss positions its TB and RW name.
#include "ledger/F01.h"
#include "zoadmin/StatementLayouts.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// The id ranges of the version and the variant, as their assignment filters select them.
constexpr int kBilansFrom = 86, kBilansTo = 209;
constexpr int kRachunekFrom = 204, kRachunekTo = 251;

QList<int> calls(const QString& formula, const char* function)
{
    QList<int> out;
    const QRegularExpression re(QString::fromLatin1(function) + QStringLiteral("\\((\\d+);"),
                                QRegularExpression::CaseInsensitiveOption);
    for (auto it = re.globalMatch(formula); it.hasNext();)
        out << it.next().captured(1).toInt();
    return out;
}

TEST(StatementLayouts, BalanceSheetIsOneTreePerSideWithinTheVersion)
{
    const auto& rows = BilansLayout();
    ASSERT_EQ(rows.size(), kBilansTo - kBilansFrom + 1) << "every LP of the version";
    QMap<int, BilansLayoutRow> byId;
    for (const auto& r : rows) {
        EXPECT_FALSE(byId.contains(r.id)) << r.id;
        byId.insert(r.id, r);
    }
    int roots[2] = {0, 0};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_GE(r.id, kBilansFrom);
        EXPECT_LE(r.id, kBilansTo);
        EXPECT_EQ(r.lp, r.id - kBilansFrom + 1);
        EXPECT_EQ(r.wersja, kLayoutWersjaTB);
        EXPECT_TRUE(r.typ == u"A" || r.typ == u"P");
        EXPECT_FALSE(r.nazwa.isEmpty());
        if (r.idParent == -1) {
            EXPECT_EQ(r.poz, 1) << "the letters are the roots the sheet's total adds";
            ++roots[r.typ == u"A" ? 0 : 1];
            continue;
        }
        ASSERT_TRUE(byId.contains(r.idParent));
        const auto& parent = byId[r.idParent];
        EXPECT_EQ(parent.typ, r.typ) << "a branch stays on its side";
        EXPECT_LT(parent.id, r.id);
        EXPECT_NE(r.poz, 1);
    }
    EXPECT_EQ(roots[0], 2);
    EXPECT_EQ(roots[1], 2);
    // The result position of the version: liabilities, under the equity.
    ASSERT_TRUE(byId.contains(kLayoutBilansWynikId));
    EXPECT_EQ(byId[kLayoutBilansWynikId].typ, QStringLiteral("P"));
    EXPECT_EQ(byId[kLayoutBilansWynikId].nazwa, QStringLiteral("VIII. Zysk (strata) netto"));
    EXPECT_EQ(byId[byId[kLayoutBilansWynikId].idParent].nazwa, QStringLiteral("A. Kapitał (fundusz) własny"));
}

TEST(StatementLayouts, ProfitAndLossTreeSignsAndFormulasStayInTheVariant)
{
    const auto& rows = RachunekLayout();
    ASSERT_EQ(rows.size(), kRachunekTo - kRachunekFrom + 1);
    QMap<int, RachunekLayoutRow> byId;
    for (const auto& r : rows) {
        EXPECT_FALSE(byId.contains(r.id)) << r.id;
        byId.insert(r.id, r);
    }
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_GE(r.id, kRachunekFrom);
        EXPECT_LE(r.id, kRachunekTo);
        EXPECT_EQ(r.poz, r.id - kRachunekFrom + 1);
        EXPECT_EQ(r.typ, QString::number(kLayoutWariantRW));
        EXPECT_EQ(r.znakWn, -r.znakMa);
        EXPECT_EQ(std::abs(r.znakWn), 1);
        EXPECT_TRUE(r.idParent == -1 || byId.contains(r.idParent));
        if (r.idParent != -1) {
            EXPECT_EQ(byId[r.idParent].idParent, -1) << "two levels";
        }
        // A formula's terms are ids of the variant; a formula or children means no accounts.
        if (!r.policz.isEmpty()) {
            EXPECT_EQ(r.konta, QStringLiteral("N"));
            for (const QString& t :
                 r.policz.split(QRegularExpression(QStringLiteral("[+-]")), Qt::SkipEmptyParts))
                EXPECT_TRUE(byId.contains(t.toInt())) << t.toStdString();
        }
    }
    EXPECT_EQ(byId[kLayoutRachunekWynikId].nazwa.left(24), QStringLiteral("N. Zysk (strata) netto ("));
    EXPECT_EQ(byId[kLayoutRachunekWynikId].policz, QStringLiteral("+248-249-250"));
    // The "in which" rows stay out of the sums they detail.
    for (int poz : {2, 12, 29, 31, 37})
        EXPECT_EQ(byId[kRachunekFrom - 1 + poz].idParent, -1) << poz;
}

TEST(StatementLayouts, F01RowsMatchTheDefaultFormulasAndTheirPositions)
{
    const auto& rows = F01Layout();
    ASSERT_EQ(rows.size(), kF01MaxId);
    QSet<int> lps, pozs;
    for (const auto& r : BilansLayout())
        lps << r.lp;
    for (const auto& r : RachunekLayout())
        pozs << r.poz;
    const auto formulas = F01DefaultFormulas(kLayoutWariantRW);
    const auto other = F01DefaultFormulas(5);
    for (int i = 0; i < rows.size(); ++i) {
        const auto& r = rows.at(i);
        SCOPED_TRACE(r.id);
        EXPECT_EQ(r.id, i + 1);
        EXPECT_FALSE(r.nazwa.isEmpty());
        // A number exactly where a default set gives a formula.
        EXPECT_EQ(r.numer != 0, formulas.contains(r.id) || other.contains(r.id));
        if (r.numer == 0) {
            EXPECT_TRUE(r.typ == u"D" || r.typ == u"G" || r.typ.isEmpty());
        }
        for (int lp : calls(formulas.value(r.id), "tb"))
            EXPECT_TRUE(lps.contains(lp)) << "TB " << lp;
        for (int poz : calls(formulas.value(r.id), "rw"))
            EXPECT_TRUE(pozs.contains(poz)) << "RW " << poz;
    }
}

} // namespace
