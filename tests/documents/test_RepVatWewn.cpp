// The intra-Community sums per contractor over the open year and the one before
// it: contractors by country and NIP with the sums of their documents, the
// documents of the current contractor only, the triangular mark, the filters,
// and the register printout of the lists.
#include "VatRejFixture.h"
#include "documents/RepVatWewn.h"
#include "documents/qrtVATWewn.h"
#include "platform/db/Field.h"

using namespace zotest;

namespace {

// Seeds intra-Community documents into two year databases and checks what TdmRepVatWewn sums from
// them, on screen lists, on paper and as VAT-UE rows. The seeding writes a document, its register
// entry and its rate rows; BuildZestawienie then fills a master list of contractors and a detail
// list of documents for one kind: 0 deliveries, 1 acquisitions, 2 services. The detail list shows
// the documents of the current contractor, so it has to be read while the master stands on that
// row. The printout takes its title and period from SetFiltr and its rows from its own data
// module, and needs both before prepare().
struct Wewn
{
    int id;
    // Among the seeded values 2 and 3 count as deliveries, with 3 giving the triangular mark, 5 as
    // an acquisition and 14 as a service.
    int rodzaj;
    QDate dataVat;
    QString kraj;
    QString nip;
    QString nazwa;
    double netto;
    QString czyKor = QStringLiteral("N");
};

class RepVatWewnTest : public VatRejTest
{
protected:
    // Writes one document under the same id in both the document table and the register, linked by
    // IDDOK. A net of 100.10 is split into rate rows 10 and 11 of entry 1, with 99.10 and 1.00, so
    // a report that reads a single rate row gets a wrong sum.
    void add(db::Database& d, const Wewn& w)
    {
        exec(d,
             QStringLiteral(
                 "insert into R00006QZ (ID, SYMBOL, NUMERLICZBA, NUMER, NUMERDOW, NIP, NAZWASKROCONA, "
                 "KODKRAJU, DATADOWODU) values (?, 'FE', ?, ?, ?, ?, ?, ?, ?)"),
             {w.id, w.id, QStringLiteral("FE %1").arg(w.id), QStringLiteral("WDT/%1").arg(w.id), w.nip,
              w.nazwa, w.kraj, QDateTime(w.dataVat, QTime(0, 0))});
        // The VAT date carries a time of 14:30. An entry on the last day of a range must still
        // count, which a comparison with midnight of that day would miss.
        exec(d,
             QStringLiteral("insert into R00030QZ (ID, TYP, IDDOK, DATAVAT, RODZAJ, CZYKOR, IDRODZ) "
                            "values (?, 'S', ?, ?, ?, ?, 1)"),
             {w.id, w.id, QDateTime(w.dataVat, QTime(14, 30)), w.rodzaj, w.czyKor});
        // Two rate rows: the entry's net is their sum.
        exec(d,
             QStringLiteral("insert into R00031QZ (ID, IDVATREJ, KWOTANETTO, IDSTAWKI, KWOTAVAT) "
                            "values (?, ?, ?, 104, 0), (?, ?, ?, 104, 0)"),
             {w.id * 10, w.id, w.netto - 1, w.id * 10 + 1, w.id, 1.0});
    }

    // Ids 1 and 2 exist in both databases, so a document is identified by its year and id
    // together.
    void year()
    {
        // The year before: one entry inside the range, one before it.
        add(*poprzedni, {1, 2, QDate(2023, 12, 20), "DE", "111", "Berlin GmbH", 100.10});
        add(*poprzedni, {2, 2, QDate(2023, 11, 2), "DE", "111", "Berlin GmbH", 999});
        // The same country and NIP as Berlin GmbH under another name: both must fall into one
        // contractor with 100.10 + 200.20 = 300.30.
        add(rok(), {1, 3, QDate(2024, 1, 10), "DE", "111", "Adler AG", 200.20});
        // NIP 111 again but in another country, which makes a separate contractor. It is also
        // dated on the last day of the range.
        add(rok(), {2, 2, QDate(2024, 1, 31), "FR", "111", "Paris SA", 50});
        add(rok(), {3, 2, QDate(2024, 1, 5), "CZ", "900", "Praha", -20, "T"});
        add(rok(), {4, 5, QDate(2024, 1, 6), "CZ", "900", "Praha", 70}); // an acquisition
        add(rok(), {5, 14, QDate(2024, 1, 7), "AT", "5", "Wien", 30});   // a service
    }

    // The range crosses the turn of the year, so a full result needs both databases.
    TfltRejVAT range() const
    {
        TfltRejVAT f;
        f.Typ = QLatin1Char('S');
        f.ZakresDat = true;
        f.DataOd = QDate(2023, 12, 1);
        f.DataDo = QDate(2024, 1, 31);
        return f;
    }

    // One contractor with its documents as displayed. Sums are compared as text such as 300,30,
    // which avoids comparing doubles; the defaulted equality lets whole lists be compared.
    struct Row
    {
        QString kraj, nip, nazwa, suma;
        QStringList dok;
        bool operator==(const Row&) const = default;
    };
    // GoogleTest finds this function by its argument type and prints a readable row when a
    // comparison fails.
    friend void PrintTo(const Row& r, std::ostream* os)
    {
        *os << qPrintable(r.kraj + "/" + r.nip + "/" + r.nazwa + "/" + r.suma + " [" + r.dok.join(", ") +
                          "]");
    }

    static std::vector<Row> rows(TdmRepVatWewn& dm)
    {
        std::vector<Row> out;
        for (dm.memKontrah.first(); !dm.memKontrah.eof(); dm.memKontrah.next()) {
            auto f = [&dm](const char* name) {
                return dm.memKontrah.fieldByName(QLatin1String(name)).displayText().trimmed();
            };
            Row r{f("KODKRAJU"), f("NIP"), f("NAZWASKROCONA"), f("SUMA"), {}};
            // Run inside the contractor loop, since memDok holds back the documents of other
            // contractors; first() starts each walk from the top of the current set.
            for (dm.memDok.first(); !dm.memDok.eof(); dm.memDok.next()) {
                auto d = [&dm](const char* name) {
                    return dm.memDok.fieldByName(QLatin1String(name)).displayText().trimmed();
                };
                r.dok << d("NUMERDOW") + QLatin1Char(' ') + d("SUMA") + QLatin1Char(' ') + d("TROJSTRONNA");
            }
            out.push_back(r);
        }
        return out;
    }
};

TEST_F(RepVatWewnTest, ContractorsAndTheirDocumentsOverTheYearBoundary)
{
    year();
    TdmRepVatWewn dm;
    QStringList steps;
    // Set before the build so that its progress texts are caught; the first build must report
    // three.
    dm.onProgress = [&steps](const QString& text) { steps << text; };
    dm.BuildZestawienie(0, range(), rok(), poprzedni.get());
    // By country, NIP; one DE contractor named by the name that sorts first; the
    // document of 2023-11 is outside the range; a correction counts with its sign.
    const std::vector<Row> expected{
        {"CZ", "900", "Praha", "-20,00", {"WDT/3 -20,00 "}},
        {"DE", "111", "Adler AG", "300,30", {"WDT/1 200,20 TAK", "WDT/1 100,10 "}},
        {"FR", "111", "Paris SA", "50,00", {"WDT/2 50,00 "}},
    };
    EXPECT_EQ(rows(dm), expected);
    EXPECT_EQ(steps.size(), 3);

    // The filters: without corrections, acquisitions, services; no previous year.
    TfltRejVAT bez = range();
    bez.Korekta = QLatin1Char('B');
    dm.BuildZestawienie(0, bez, rok(), poprzedni.get());
    // The one CZ delivery is a correction, so that contractor disappears with it and DE and FR
    // remain.
    EXPECT_EQ(rows(dm).size(), 2u);
    dm.BuildZestawienie(1, range(), rok(), poprzedni.get());
    EXPECT_EQ(rows(dm), (std::vector<Row>{{"CZ", "900", "Praha", "70,00", {"WDT/4 70,00 "}}}));
    // A null previous year is accepted; the single service lies in the open year, so it is still
    // found.
    dm.BuildZestawienie(2, range(), rok(), nullptr);
    EXPECT_EQ(rows(dm), (std::vector<Row>{{"AT", "5", "Wien", "30,00", {"WDT/5 30,00 "}}}));
    TfltRejVAT pusty = range();
    // A range after all seeded dates. The module is reused, so the empty lists also show that a
    // build clears the rows of the one before.
    pusty.DataOd = QDate(2025, 1, 1);
    pusty.DataDo = QDate(2025, 1, 31);
    dm.BuildZestawienie(0, pusty, rok(), poprzedni.get());
    EXPECT_TRUE(dm.memKontrah.isEmpty());
    EXPECT_TRUE(dm.memDok.isEmpty());
}

TEST_F(RepVatWewnTest, TheRegisterPrintsEachContractorWithItsDocuments)
{
    year();
    TqrtVATWewn r;
    r.SetFiltr(0, range());
    r.dmRepVatWewn.BuildZestawienie(0, range(), rok(), poprzedni.get());
    r.prepare();
    ASSERT_EQ(r.pageCount(), 1);
    const report::Page& page = r.pageStore().pages[0];
    EXPECT_EQ(page.textOf(QStringLiteral("qrlTytul")),
              QStringLiteral("Ewidencja wewnątrzwspólnotowych dostaw towarów"));
    EXPECT_EQ(page.textOf(QStringLiteral("qrlOkres")), QStringLiteral("Okres: Od 01-12-2023 do 31-01-2024"));
    // This text is for a page that is both the first and the last, which fits the page count of
    // one.
    EXPECT_EQ(page.textOf(QStringLiteral("qrePagePosition")),
              QStringLiteral("PIERWSZA I OSTATNIA STRONA WYDRUKU"));
    QStringList kontrah, dok, tak;
    for (const report::PageItem* i : page.itemsOf(QStringLiteral("qrdSumaKontrah")))
        kontrah << i->text;
    for (const report::PageItem* i : page.itemsOf(QStringLiteral("qrdDokNUMERDOW")))
        dok << i->text;
    for (const report::PageItem* i : page.itemsOf(QStringLiteral("qrdDokTROJSTRONNA")))
        tak << i->text;
    EXPECT_EQ(kontrah, (QStringList{"-20,00", "300,30", "50,00"}));
    EXPECT_EQ(dok, (QStringList{"WDT/3", "WDT/1", "WDT/1", "WDT/2"}));
    // Documents without the mark still print an empty item, so this list keeps step with the
    // document numbers: the TAK belongs to the second one, WDT/1 of 2024.
    EXPECT_EQ(tak, (QStringList{"", "TAK", "", ""}));

    // An empty list prints its header and footer.
    TfltRejVAT korekty;
    // The one seeded service is no correction, so asking for corrections among services finds
    // nothing.
    korekty.Korekta = QLatin1Char('K');
    TqrtVATWewn empty;
    empty.SetFiltr(2, korekty);
    empty.dmRepVatWewn.BuildZestawienie(2, korekty, rok(), nullptr);
    empty.prepare();
    ASSERT_EQ(empty.pageCount(), 1);
    EXPECT_EQ(empty.pageStore().pages[0].textOf(QStringLiteral("qrlTytul")),
              QStringLiteral("Ewidencja wewnątrzwspólnotowego świadczenia usług"));
}

TEST_F(RepVatWewnTest, VatUeRowsPerContractorKindAndTriangularMark)
{
    year();
    TdmRepVatWewn dm;
    // Quarter 0 with month 1 selects January alone, in the same argument order as Okres below.
    dm.BuildPozycjeVatUE(2024, 0, 1, rok(), poprzedni.get());
    QStringList rows;
    for (dm.memPozVatUE.first(); !dm.memPozVatUE.eof(); dm.memPozVatUE.next()) {
        auto f = [&dm](const char* name) {
            return dm.memPozVatUE.fieldByName(QLatin1String(name)).asString();
        };
        // The second field numbers the rows within a kind and starts again at 1 for the next: 1/1,
        // 1/2, 1/3, then 2/1 and 3/1.
        rows << QStringList{f("RODZAJ"), f("ID"),    f("POZ_A"),  f("POZ_B"),
                            f("POZ_C"),  f("POZ_D"), f("MIESIAC")}
                    .join(QLatin1Char('/'));
    }
    // January: the DE deliveries of 200,20 are all triangular (no plain row), the
    // correction counts with its sign; the December entries of 2023 fall outside.
    EXPECT_EQ(rows, (QStringList{"1/1/CZ/900/-20/False/1", "1/2/DE/111/200/True/1", "1/3/FR/111/50/False/1",
                                 "2/1/CZ/900/70/False/1", "3/1/AT/5/30/False/1"}));
    // The lists are left with the last kind read, the services, as master and detail.
    ASSERT_EQ(dm.memKontrah.recordCount(), 1);
    EXPECT_EQ(dm.memKontrah.fieldByName(QStringLiteral("KODKRAJU")).asString(), QStringLiteral("AT"));
    EXPECT_TRUE(dm.memDok.isFiltered());
    EXPECT_GE(dm.memDok.recordCount(), 1);

    // The whole quarter lies before the first valid day, which is answered with a start later than
    // the end, an empty range.
    const auto q1 = TdmRepVatWewn::Okres(2004, 1, 0);
    EXPECT_GT(q1.first, q1.second) << "nothing before May 2004";
    // The quarter would begin on 1 April; its start is moved up to 1 May 2004 while its end stays.
    EXPECT_EQ(TdmRepVatWewn::Okres(2004, 2, 0), std::make_pair(QDate(2004, 5, 1), QDate(2004, 6, 30)));
    EXPECT_EQ(TdmRepVatWewn::Okres(2024, 4, 0), std::make_pair(QDate(2024, 10, 1), QDate(2024, 12, 31)));
    // With quarter 0 the month counts, and its last day follows the calendar: 29 in the leap year
    // 2024.
    EXPECT_EQ(TdmRepVatWewn::Okres(2024, 0, 2), std::make_pair(QDate(2024, 2, 1), QDate(2024, 2, 29)));
}

} // namespace
