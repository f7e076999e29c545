// The printout of chosen documents: what a document and its postings print, the
// totals, the documents passed over, the page captions, and a document kept on
// one page when the user asks for it.
#include "PostingFixture.h"
#include "app/ZoFirm.h"
#include "documents/DMDokumenty.h"
#include "documents/repDokumenty.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/report/Report.h"

#include <QSet>

using namespace zotest;

namespace {

// Documents are written through the posting fixture and then printed from the data module's own
// table and postings query, with the marking given as a set of ids.
class RepDokumentyTest : public PostingTest
{
protected:
    std::unique_ptr<report::Report> build(const QSet<int>& marked, bool keepTogether,
                                          TRepDokumentyProgress progress = {})
    {
        // A test may build twice, so the table can already be open. The refresh makes it read the
        // documents added since it was opened.
        if (!DM->tblDokumenty.isActive()) DM->tblDokumenty.open();
        DM->tblDokumenty.refresh();
        // The set is captured by value: the report calls this function again whenever it is
        // prepared, which can be after build() has returned and the caller's temporary set is
        // gone.
        auto rep = CreateRepDokumenty(
            DM->tblDokumenty, DMDok->qryZapisy, [marked](int id) { return marked.contains(id); },
            keepTogether, std::move(progress));
        // A fixed print time, set before prepare(), keeps the clock out of the printed pages.
        rep->printedAt = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));
        rep->prepare();
        return rep;
    }
    // Collects an element's texts in print order, one for each time it was printed on the page. A
    // page that does not exist throws from at() instead of reading past the end.
    static QStringList texts(const report::Report& rep, int page, const char* element)
    {
        QStringList out;
        for (const report::PageItem* item :
             rep.pageStore().pages.at(size_t(page)).itemsOf(QLatin1String(element)))
            out << item->text;
        return out;
    }
};

TEST_F(RepDokumentyTest, MarkedDocumentsPrintWithTheirPostingsAndTotals)
{
    const int printed = addDok(Dok()
                                   .symbol(QStringLiteral("FZ"))
                                   .numer(QStringLiteral("FZ/1/2024"))
                                   .dataKs(QDate(2024, 2, 3))
                                   .numerDow(QStringLiteral("FV 77")));
    addZapis(printed, Zapis()
                          .wn(QStringLiteral("401"))
                          .ma(QStringLiteral("202"))
                          .kwota(1000)
                          .opis(QStringLiteral("usługa")));
    // This posting sets the currency, the currency amount and the position that the first one
    // leaves at their defaults, so each column below shows one blank and one filled cell.
    addZapis(printed, Zapis()
                          .wn(QStringLiteral("301"))
                          .ma(QStringLiteral("202"))
                          .kwota(430.5)
                          .kwotaWal(100)
                          .kodWal(QStringLiteral("EUR"))
                          .idks(17));
    const int skipped = addDok(Dok().numer(QStringLiteral("PK/9")));
    addZapis(skipped, Zapis().kwota(99));

    // These are declared before the report because its callbacks hold references to them. Starting
    // at -1 tells a start call with 0 from no call at all.
    int started = -1, steps = 0, finished = 0;
    auto rep =
        build({printed}, false,
              {[&started](int max) { started = max; }, [&steps] { ++steps; }, [&finished] { ++finished; }});

    ASSERT_EQ(rep->pageCount(), 1);
    const report::Page& page = rep->pageStore().pages.at(0);
    EXPECT_EQ(page.textOf(QStringLiteral("qrlTytul")), QStringLiteral("Dekretacja wybranych dokumentów"));
    EXPECT_EQ(page.textOf(QStringLiteral("qrlFirma")), ZoFirm->NazwaPelna);
    EXPECT_EQ(page.textOf(QStringLiteral("qrlRok")), QStringLiteral("Rok obrachunkowy : 2024"));
    EXPECT_EQ(texts(*rep, 0, "qrdNUMER"), QStringList({QStringLiteral("FZ/1/2024")}))
        << "unmarked ones are passed over";
    EXPECT_EQ(page.textOf(QStringLiteral("qrdDATAKS")), QStringLiteral("03-02-2024"));
    EXPECT_EQ(page.textOf(QStringLiteral("qrdNUMERDOW")), QStringLiteral("FV 77"));
    EXPECT_EQ(texts(*rep, 0, "qrzKONTOWN"), QStringList({QStringLiteral("401"), QStringLiteral("301")}));
    EXPECT_EQ(texts(*rep, 0, "qrzKWOTA"),
              QStringList({QStringLiteral("1 000,00"), QStringLiteral("430,50")}));
    EXPECT_EQ(texts(*rep, 0, "qrzKODWAL"), QStringList({QString(), QStringLiteral("EUR")}))
        << "PLN is left blank";
    EXPECT_EQ(texts(*rep, 0, "qrzIDKS"), QStringList({QString(), QStringLiteral("17")}))
        << "not posted: no position";
    EXPECT_EQ(texts(*rep, 0, "qrlRazem"), QStringList({QStringLiteral("DOKUMENT RAZEM:")}));
    // 1000 + 430.50. The 99 of the unmarked document would make it 1 529,50.
    EXPECT_EQ(page.textOf(QStringLiteral("qreRazemKwota")), QStringLiteral("1 430,50"));
    EXPECT_EQ(page.textOf(QStringLiteral("qreRazemKwotaWal")), QStringLiteral("100,00"));
    EXPECT_EQ(page.textOf(QStringLiteral("qrlStrona")), QStringLiteral("PIERWSZA I OSTATNIA STRONA WYDRUKU"));
    EXPECT_EQ(page.textOf(QStringLiteral("qrsStrona")), QStringLiteral("STRONA : 1"));
    EXPECT_TRUE(page.textOf(QStringLiteral("qrlWersja")).contains(QStringLiteral("wersja ")));
    // Progress counts the documents gone through, not those printed: the unmarked one is part of
    // the maximum and takes a step as well.
    EXPECT_EQ(started, 2);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(finished, 1);

    rep->prepare(); // as the preview does before printing
    EXPECT_EQ(rep->pageStore().pages.at(0).textOf(QStringLiteral("qreRazemKwota")),
              QStringLiteral("1 430,50"))
        << "the totals start again";
}

TEST_F(RepDokumentyTest, KeepingTogetherMovesADocumentThatDoesNotFitToTheNextPage)
{
    const int first = addDok(Dok().numer(QStringLiteral("A")));
    addZapisy(first, 20);
    const int second = addDok(Dok().numer(QStringLiteral("B")));
    addZapisy(second, 30);

    auto together = build({first, second}, true);
    // Twenty postings leave too little room for thirty more, so B moves as a whole, heading and
    // postings, and page one ends after A.
    ASSERT_EQ(together->pageCount(), 2);
    EXPECT_EQ(texts(*together, 0, "qrdNUMER"), QStringList({QStringLiteral("A")}));
    EXPECT_EQ(texts(*together, 1, "qrdNUMER"), QStringList({QStringLiteral("B")}));
    EXPECT_EQ(texts(*together, 1, "qrzKWOTA").size(), 30);
    EXPECT_EQ(together->pageStore().pages.at(0).textOf(QStringLiteral("qrlStrona")),
              QStringLiteral("PIERWSZA STRONA WYDRUKU"));
    EXPECT_EQ(together->pageStore().pages.at(1).textOf(QStringLiteral("qrlStrona")),
              QStringLiteral("OSTATNIA STRONA WYDRUKU"));

    auto split = build({first, second}, false);
    ASSERT_EQ(split->pageCount(), 2);
    // Without keeping together, B's heading follows A on the first page.
    EXPECT_EQ(texts(*split, 0, "qrdNUMER"), QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(texts(*split, 0, "qrzKWOTA").size() + texts(*split, 1, "qrzKWOTA").size(), 50);
    // The 50 postings above would also add up if B fitted on page one. This shows that it really
    // runs over.
    EXPECT_GT(texts(*split, 1, "qrzKWOTA").size(), 0);
}

TEST_F(RepDokumentyTest, ADocumentTallerThanAPageStartsWhereItIs)
{
    const int first = addDok(Dok().numer(QStringLiteral("A")));
    addZapisy(first, 20);
    const int tall = addDok(Dok().numer(QStringLiteral("C")));
    // Sixty postings do not fit on an empty page either, so moving C would gain nothing. It starts
    // below A and breaks where the page ends.
    addZapisy(tall, 60);
    auto rep = build({first, tall}, true);
    EXPECT_EQ(texts(*rep, 0, "qrdNUMER"), QStringList({QStringLiteral("A"), QStringLiteral("C")}));
    EXPECT_GE(rep->pageCount(), 2);
}

} // namespace
