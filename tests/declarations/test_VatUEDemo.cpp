// On the demo firm: the month of its intra-Community supply gets a VAT-UE with
// the buyer's row, saved; after the supply's amount changes a VAT-UEK pairs the
// filed row with the books; the month's VAT-27 computes.
#include "DemoSessionFixture.h"
#include "app/DMServer.h"
#include "declarations/DeklaracjaPola.h"
#include "declarations/RodzajeDeklaracji.h"
#include "declarations/vateu/Vat27Run.h"
#include "declarations/vateu/VatUEEdycje.h"
#include "declarations/vateu/VatUEKRun.h"
#include "declarations/vateu/VatUERun.h"
#include "platform/db/Sqlite.h"
#include "services/Findings.h"

#include <gtest/gtest.h>

namespace {

// Points the hook that finds a declaration's form folder at one worked out from ZO_PROGRAM_BIN_DIR
// while a test runs. DeklaracjaWzorFolder() hands out a reference to one shared function, so the
// function found there is kept in saved_ and put back at the end.
class VatUEDemo : public zotest::DemoSessionTest
{
protected:
    void SetUp() override
    {
        zotest::DemoSessionTest::SetUp();
        saved_ = DeklaracjaWzorFolder();
        DeklaracjaWzorFolder() = [](std::uint8_t r) {
            return GetWzorFolder(r, GetProgramRootDir(QStringLiteral(ZO_PROGRAM_BIN_DIR)));
        };
    }
    void TearDown() override
    {
        // Put back before the base class ends the session; a hook left replaced would also serve
        // the tests that run later in this process.
        DeklaracjaWzorFolder() = saved_;
        zotest::DemoSessionTest::TearDown();
    }

private:
    std::function<QString(std::uint8_t)> saved_;
};

// An invalid value reads as an empty string, so comparing with QString() covers both a box that
// was not filled and one holding empty text.
QString tekst(TEuDeklaracjaRun& r, const char* pole)
{
    const QVariant v = r.Wartosc(0, QLatin1String(pole));
    return v.isValid() ? v.toString() : QString();
}

QString bledy(const services::Findings& f)
{
    return f.texts().join(u'\n');
}

TEST_F(VatUEDemo, TheSupplysMonthIsFiledCorrectedAndItsVat27Computes)
{
    // The demo's intra-Community supply and its month.
    db::Statement st(DM->dbFirmRok.connection(),
                     QStringLiteral("select V.ID, CAST(strftime('%m', V.DATAVAT) AS INTEGER), D.KODKRAJU, D.NIP, "
                                    "sum(P.KWOTANETTO) from R00030QZ V join R00006QZ D on D.ID = V.IDDOK "
                                    "join R00031QZ P on P.IDVATREJ = V.ID where V.TYP = 'S' and V.RODZAJ = 2 "
                                    "group by V.ID"));
    // The query gives one row per register entry, with the net amounts of its lines summed.
    ASSERT_TRUE(st.step()) << "the demo has no intra-Community supply";
    const qint64 wpis = st.int64(0);
    const int miesiac = int(st.int64(1));
    const QString kraj = st.text(2);
    const QString nip = st.text(3);
    const double kwota = st.real(4);
    // The values are copied out first, because this second step moves past the row.
    ASSERT_FALSE(st.step()) << "one supply expected";
    st.reset();
    const int rodzaj = RodzajVatUE(demo.rok, miesiac);
    ASSERT_NE(rodzaj, 0) << "the demo's month has a form on paper only";

    {
        TVatUERun ue{std::uint8_t(rodzaj)};
        ue.SetOkres(demo.rok, miesiac);
        services::Findings f;
        ASSERT_TRUE(ue.Append(f)) << bledy(f).toStdString();
        ASSERT_TRUE(ue.ComputeFromBooks(f)) << bledy(f).toStdString();
        EXPECT_EQ(tekst(ue, "PC1A"), kraj);
        EXPECT_EQ(tekst(ue, "PC1B"), nip);
        // Compared as numbers, so the way the box writes the amount does not matter.
        EXPECT_EQ(tekst(ue, "PC1C").toDouble(), kwota);
        EXPECT_EQ(tekst(ue, "PC2A"), QString());
        // The joined text is empty just when both boxes are empty.
        EXPECT_EQ(tekst(ue, "PD1A") + tekst(ue, "PE1A"), QString());
        // The correction below needs this saved declaration as the filed side of its pair.
        ASSERT_TRUE(ue.Save(f)) << bledy(f).toStdString();
    }

    // The supply grows; the correction pairs what was filed with what the books say now.
    db::Statement zmiana(DM->dbFirmRok.connection(),
                         QStringLiteral("update R00031QZ set KWOTANETTO = KWOTANETTO + 500 where IDVATREJ = ?"));
    // Every line of the entry grows by 500, so the sum kwota + 500 expected below holds for an
    // entry with a single line; with two lines it would be kwota + 1000.
    zmiana.bindAll({wpis});
    zmiana.exec();
    TVatUEKRun k{std::uint8_t(RodzajVatUEK(demo.rok, miesiac))};
    k.SetOkres(demo.rok, miesiac);
    services::Findings f;
    ASSERT_TRUE(k.Append(f)) << bledy(f).toStdString();
    ASSERT_TRUE(k.ComputeFromBooks(f)) << bledy(f).toStdString();
    EXPECT_EQ(tekst(k, "PC1B") + u' ' + tekst(k, "PC1BK"), nip + u' ' + nip);
    EXPECT_EQ(tekst(k, "PC1C").toDouble(), kwota);
    EXPECT_EQ(tekst(k, "PC1CK").toDouble(), kwota + 500);
    EXPECT_EQ(tekst(k, "PC2B") + tekst(k, "PC2BK"), QString());
    ASSERT_TRUE(k.Save(f)) << bledy(f).toStdString();

    // The demo has no domestic reverse-charge supply: the VAT-27 computes empty.
    TVat27Run v27;
    v27.SetOkres(demo.rok, miesiac);
    services::Findings f27;
    ASSERT_TRUE(v27.Append(f27)) << bledy(f27).toStdString();
    ASSERT_TRUE(v27.ComputeFromBooks(f27)) << bledy(f27).toStdString();
    EXPECT_EQ(tekst(v27, "P5"), QString::number(demo.rok));
    ASSERT_TRUE(v27.Save(f27)) << bledy(f27).toStdString();
}

} // namespace
