// The e-declaration files of VAT-7, VAT-7K and VAT-7D, one per edition, from
// the same fixture year computed by each edition's run: the field sets pass the
// library's checks, the files are the golden ones.
#include "JpkFixture.h"
#include "app/GlobalRoutines.h"
#include "declarations/RodzajeDeklaracji.h"
#include "declarations/efiling/EDeklaracja.h"
#include "declarations/vat7/Vat7DRun.h"
#include "declarations/vat7/Vat7Run.h"
#include "platform/db/Table.h"
#include "support/Golden.h"

#include <gtest/gtest.h>

namespace {

using namespace vat7;

// Drives the declaration runs over one fixture year and compares the e-declaration XML of their
// editions with golden files. SetUp builds the 2016 books and the firm data, then plik takes a run
// through period, append, computation and the date of filling before its field sets are checked
// and rendered. The order in plik matters, since a later step works on the declaration the earlier
// ones left in the run. The year database is held by the fixture and let go before the base class
// tears down.
class Vat7EDeklaracje : public JpkVat
{
protected:
    void SetUp() override
    {
        JpkVat::SetUp();
        makeYear(spec(1, 2016));
        rok2016 = rokLocation(1, QStringLiteral("2016"));
        SetFirmParam(QStringLiteral("WSP_SPRZEDAZY"), QStringLiteral("80"));
        ZoFirm->NIP = QStringLiteral("123-456-32-18");
        // An ampersand cannot stand raw in XML text, so wherever this name reaches a file it has
        // to come out escaped.
        ZoFirm->NazwaPelna = QStringLiteral("Firma \"Testowa\" & Syn Sp. z o.o.");
        ZoFirm->REGON = QStringLiteral("012345678");
        ZoFirm->Rodzaj = 0;
        ZoFirm->KOD_US = QStringLiteral("1471");
        ZoFirm->USNazwa = QStringLiteral("Urząd Skarbowy Warszawa-Mokotów");
        ZoFirm->USUlica = QStringLiteral("Postępu");
        ZoFirm->USDom = QStringLiteral("14");
        ZoFirm->USKodPocztowy = QStringLiteral("02-676");
        ZoFirm->USMiasto = QStringLiteral("Warszawa");
        // October to December 2016: sales in several rates and kinds, purchases, a correction.
        wpis(*rok2016, 1, "S", 1, QDate(2016, 10, 4), {{109, 1000, 230, false}, {110, 200, 16, false}});
        wpis(*rok2016, 2, "S", 1, QDate(2016, 11, 5), {{112, 100, 5, false}, {105, 40, 0, false}});
        wpis(*rok2016, 3, "S", 2, QDate(2016, 11, 7), {{104, 500, 0, false}});
        wpis(*rok2016, 4, "S", 10, QDate(2016, 12, 1), {{109, 300, 0, false}});
        wpis(*rok2016, 5, "Z", 1, QDate(2016, 10, 8), {{109, 300, 69, false}});
        wpis(*rok2016, 6, "Z", 4, QDate(2016, 12, 9), {{110, 50, 4, false}});
        wpis(*rok2016, 7, "Z", 7, QDate(2016, 12, 10), {{109, -100, -23, false}});
    }
    void TearDown() override
    {
        rok2016.reset();
        JpkVat::TearDown();
    }
    // The run's e-declaration file, its field sets checked first.
    QByteArray plik(TDeklaracjaRun& run, const QString& poleDaty)
    {
        // October serves both kinds of period: a monthly run takes that month alone, a quarterly
        // one the quarter it opens, so the November and December entries count only there.
        run.SetOkres(2016, 10, IsDeklaracjaKwartalna(run.Rodzaj()));
        services::Findings f;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void;
        // a failed step is recorded and the next one still runs.
        EXPECT_TRUE(run.Append(f));
        EXPECT_TRUE(run.ComputeFromBooks(f)) << f.texts().join(u' ').toStdString();
        run.Deklaracja().fieldByName(poleDaty).setAsDate(QDate(2016, 11, 20)); // not today
        ZxPtr<IZxDaneEDeklaracji> dane = run.BuildDaneEDeklaracji();
        const QVector<TZestawEDeklaracji> zestawy = CzytajZestawy(*dane);
        // Comparing with an empty list makes a failure print the check's messages, not just a
        // false.
        EXPECT_EQ(SprawdzEDeklaracje(zestawy), QStringList()) << int(run.Rodzaj());
        return EDeklaracjaXml(zestawy);
    }
    std::unique_ptr<db::Database> rok2016;
};

TEST_F(Vat7EDeklaracje, EachEditionsFileIsTheGoldenOne)
{
    // Kinds 4 and 7 are left out here because they need TVat7DRun, in the loop below.
    for (std::uint8_t rodzaj : {2, 3, 5, 6, 22, 23, 28, 29}) {
        const TEdycjaVat7& e = *EdycjaVat7(rodzaj);
        TVat7Run run(rodzaj);
        const QByteArray xml = plik(run, run.Pole(e.Naglowek.PozycjaDatyWypelnienia));
        // An edition named VAT-7K in version 5 would read edeklaracja_vat7k_5.xml.
        const QString nazwa = QStringLiteral("edeklaracja_%1_%2.xml")
                                  .arg(run.Edycja().Nazwa.toLower().remove(u'-'))
                                  .arg(run.Edycja().Wersja);
        zotest::expectGolden(QStringLiteral("declarations/golden/") + nazwa, QString::fromUtf8(xml));
    }
    for (std::uint8_t rodzaj : {4, 7}) {
        TVat7DRun run(rodzaj);
        const QByteArray xml = plik(run, TDeklaracjaRun::Poz(run.EdycjaVat7D().Vat7.Naglowek.PozycjaDatyWypelnienia));
        zotest::expectGolden(QStringLiteral("declarations/golden/edeklaracja_vat7d_%1.xml").arg(run.Edycja().Wersja),
                             QString::fromUtf8(xml));
    }
}

} // namespace
