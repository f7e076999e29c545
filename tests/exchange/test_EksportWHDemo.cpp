// The warehouse import on the demo suite: every demo invoice and correction of
// both warehouses is booked, and the sales VAT register and the turnovers of the
// sales, VAT and cost accounts agree with the source documents' amounts.
#include "DemoSessionFixture.h"
#include "exchange/EksportWH.h"
#include "exchange/ModulWH.h"
#include "exchange/dmWH.h"
#include "ledger/SaldaOkresu.h"
#include "platform/db/Sqlite.h"
#include "platform/sys/Rounding.h"
#include "support/books/Books.h"

#include <gtest/gtest.h>

using namespace zotest;

namespace {

class EksportWHDemoTest : public DemoSessionTest
{
};

// EXPECT_DOUBLE_EQ tolerates only a few units in the last place, too little for totals that SQL
// and this test add up separately, so both sides are rounded to two decimals first.
double r2(double v)
{
    return double(RoundToDecimals(2, v));
}

TEST_F(EksportWHDemoTest, TheDemoWarehousesAreBookedAndAgreeWithTheirSource)
{
    RegisterEksportWH();
    db::Database& rok = DM->dbFirmRok;
    // Reads the first column of the first row; a query that returns no row gives -1, which cannot
    // be mistaken for a count. A sum without matching rows still returns one row holding NULL,
    // hence the coalesce in the turnover queries below.
    auto liczba = [&rok](const char* sql) {
        db::Statement st(rok.connection(), QString::fromUtf8(sql));
        return st.step() ? st.real(0) : -1.0;
    };
    const double dokumentyPrzed = liczba("select count(*) from R00006QZ");
    // The demo books may already hold entries on these accounts, so their amounts are taken before
    // the import and subtracted at the end. 730 and 222 are read by KONTOMA and 731 by KONTOWN, to
    // match the ObrotyMa and ObrotyWn compared later.
    const double obrotyPrzed[] = {
        liczba("select coalesce(sum(KWOTA), 0) from R00032QZ where KONTOMA = '730'"),
        liczba("select coalesce(sum(KWOTA), 0) from R00032QZ where KONTOMA = '222'"),
        liczba("select coalesce(sum(KWOTA), 0) from R00032QZ where KONTOWN = '731'"),
    };

    QString blad;
    auto modul = OpenModuleWH(demo.root, demo.firmNumber, blad, QStringLiteral("ssnDemoWH"));
    ASSERT_TRUE(modul) << blad.toStdString();
    const QList<TFakturaWH> lista = ListaFakturWH(*modul, demo.root, demo.firmNumber);
    ASSERT_GE(lista.size(), 10);
    TEksportWH e(ZoUser->Identifier());
    e.SetSymbol(QStringLiteral("FS"));
    e.SetRejestr(int(liczba("select ID from R00019QZ where TYP = 'S'")));
    double netto = 0, vat = 0, zakup = 0;
    // Every listed invoice is marked for the run and also loaded here to build the expected
    // totals. dmeWH() is shared, so its amounts are added right after the load, before the next
    // document is read into it.
    for (const TFakturaWH& f : lista) {
        e.Wybor.Zaznacz(kSiatkaFakturWH, KluczFakturyWH(f.Magazyn, f.Id));
        auto mag = OpenMagazynWH(demo.root, demo.firmNumber, f.Magazyn, blad, QStringLiteral("ssnDemoWH"));
        ASSERT_TRUE(mag) << blad.toStdString();
        ASSERT_EQ(dmeWH().LoadPozycje(mag.get(), f.Id, 0), TdmeWH::Gotowe);
        netto += dmeWH().Netto;
        vat += dmeWH().VAT;
        zakup += dmeWH().WartoscZakupu;
    }
    // The list is already in memory, so the module database can be closed before the run starts.
    modul.reset();
    EXPECT_TRUE(e.Execute(3, demo.firmNumber, 0));
    const QString log = e.Raport.PlainLines().join(u'\n');
    EXPECT_EQ(e.Wyeksportowane, lista.size()) << log.toStdString();
    EXPECT_EQ(e.Wprowadzone, lista.size()) << log.toStdString();
    EXPECT_EQ(liczba("select count(*) from R00006QZ") - dokumentyPrzed, lista.size());

    // The register of the imported documents and the accounts' turnovers against the source.
    EXPECT_DOUBLE_EQ(r2(liczba("select sum(P.KWOTANETTO) from R00031QZ P join R00030QZ V on V.ID = P.IDVATREJ join "
                               "R00006QZ D on D.ID = V.IDDOK where D.KODDEKR = 'RWH'")),
                     r2(netto));
    EXPECT_DOUBLE_EQ(r2(liczba("select sum(P.KWOTAVAT) from R00031QZ P join R00030QZ V on V.ID = P.IDVATREJ join "
                               "R00006QZ D on D.ID = V.IDDOK where D.KODDEKR = 'RWH'")),
                     r2(vat));
    const TSaldaOkresuPtr salda =
        ComputeSaldaOkresu({demo.firmNumber, QDate(demo.rok, 1, 1), QDate(demo.rok, 12, 31), QString(), false});
    ASSERT_TRUE(salda);
    // The year's turnover includes what was booked before the import, so only the growth is
    // compared: net sales and VAT on the credit side, purchase value on the debit side.
    EXPECT_DOUBLE_EQ(r2(salda->byNumer(QStringLiteral("730"))->ObrotyMa - obrotyPrzed[0]), r2(netto));
    EXPECT_DOUBLE_EQ(r2(salda->byNumer(QStringLiteral("222"))->ObrotyMa - obrotyPrzed[1]), r2(vat));
    EXPECT_DOUBLE_EQ(r2(salda->byNumer(QStringLiteral("731"))->ObrotyWn - obrotyPrzed[2]), r2(zakup));
    EXPECT_EQ(bookProblems(rok), QStringList());
}

} // namespace
