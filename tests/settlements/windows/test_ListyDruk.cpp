// The letters as printed: the rows that print, the totals with their words, the
// standard paragraphs or the user's own, and the two parts of the balance
// confirmation with their sides.
#include "platform/report/Export.h"
#include "platform/report/Report.h"
#include "settlements/UserStrs.h"
#include "settlements/windows/ListyDruk.h"

#include <gtest/gtest.h>

namespace {

// The sender and the addressee shared by the tests. House and flat number are separate fields,
// which the letters join into one line such as "ul. Rynek 1 lok. 5".
const TNadawcaListu kFirma{QStringLiteral("Firma Demo Sp. z o.o."),
                           QStringLiteral("31-000"),
                           QStringLiteral("Kraków"),
                           QStringLiteral("Rynek"),
                           QStringLiteral("1"),
                           QStringLiteral("5")};
const TAdresatListu kAdresat{QStringLiteral("Hurtownia Żółw"), QStringLiteral("00-950"),
                             QStringLiteral("Łódź"), QStringLiteral("Długa 5")};

// Gathers the texts of every page, for checks that do not depend on which item or page holds them.
// The report must have been prepared.
QStringList texts(const report::Report& rep)
{
    QStringList out;
    for (const report::Page& page : rep.pageStore().pages)
        out << page.texts();
    return out;
}

// The printout kept as a PDF for a look at it: only when ZO_SHOTS names a folder.
void keep(const report::Report& rep, const QString& name)
{
    const QString folder = qEnvironmentVariable("ZO_SHOTS");
    if (!folder.isEmpty()) report::writePdf(rep.pageStore(), folder + u'/' + name + QStringLiteral(".pdf"));
}

// Stands in for the store of user texts and knows one name; any other gives an empty string. Its
// lines end in \r\n, while the printouts are expected to hold a plain \n.
QString readTexts(const QString& name)
{
    if (name == QLatin1String("Trzy linie")) return QStringLiteral("pierwsza\r\ndruga\r\ntrzecia");
    return QString();
}

// Builds a letter row with a receivable amount nal and a payable amount zob. Which of them is
// above zero decides where the row counts; the dates are the same for every row.
TPozycjaListu item(const char* numer, const char* strona, double nal, double zob, double rozl)
{
    TPozycjaListu p;
    p.NumerDow = QString::fromLatin1(numer);
    p.Strona = QString::fromLatin1(strona);
    p.CalcNal = nal;
    p.CalcZob = zob;
    p.KwotaRozl = rozl;
    p.DataDow = QDate(2024, 2, 1);
    p.DataPlatnosci = QDate(2024, 2, 15);
    return p;
}

TEST(ListyDrukTest, InterestNoteTotalsWordsAndClosingParagraph)
{
    TNotaOdsetkowaArgs a;
    a.Adresat = kAdresat;
    a.DataNoty = QDate(2024, 3, 20);
    // The standard name does different work in the two fields: the opening paragraph falls back to
    // NotaOdsetkowaWstep(), while the closing one prints nothing.
    a.InformacjaPodstawowa = StandardTextName();
    a.InformacjaDodatkowa = StandardTextName();
    a.Rachunek = {true, QStringLiteral("Bank Demo"), QStringLiteral("11 2222 3333"), 7};
    TOdsetkiListu w;
    w.NumerDow = QStringLiteral("FS/1/2024");
    w.Kwota = 1000;
    w.OdsetkiProc = 11.25;
    w.Dni = 30;
    w.OdsetkiKwota = 9.25;
    // The same row twice, so a total of 18,50 shows that each row is added once.
    a.Wiersze = {w, w};
    auto rep = CreateNotaOdsetkowa(a, kFirma, readTexts);
    rep->prepare();
    ASSERT_EQ(rep->pageCount(), 1);
    const report::Page& page = rep->pageStore().pages[0];
    const QStringList t = texts(*rep);
    EXPECT_TRUE(t.contains(QStringLiteral("Nota odsetkowa")));
    EXPECT_TRUE(t.contains(QStringLiteral("Dnia : 20-03-2024")));
    EXPECT_TRUE(t.contains(NotaOdsetkowaWstep()));
    // 2 × 9.25, the interest of both rows; their amounts of 1000 are not part of this total.
    EXPECT_EQ(page.textOf(QStringLiteral("qrlSumaKwota")), QStringLiteral("18,50"));
    // The words have to follow the printed total, with the noun in the form that eighteen takes,
    // złotych.
    EXPECT_EQ(page.textOf(QStringLiteral("qrlSlownie")),
              QStringLiteral("Słownie : osiemnaście złotych pięćdziesiąt groszy"));
    EXPECT_EQ(page.itemsOf(QStringLiteral("qreKol0")).size(), 2u);
    // The 7 comes from the last field of Rachunek.
    EXPECT_TRUE(t.contains(QStringLiteral("w terminie 7-dniowym od daty otrzymania niniejszego pisma.")));
    EXPECT_TRUE(page.itemsOf(QStringLiteral("qrlZakonczenie")).empty()); // "[standard]": none
    EXPECT_EQ(page.textOf(QStringLiteral("qrlStrona")), QStringLiteral("PIERWSZA I OSTATNIA STRONA WYDRUKU"));

    // A user text of three lines after the bank paragraph; without the bank switch no bank paragraph.
    a.InformacjaDodatkowa = QStringLiteral("Trzy linie");
    a.Rachunek.Wlaczony = false;
    // The earlier report is replaced here and the reference page with it, so the checks below
    // fetch their page from rep again.
    rep = CreateNotaOdsetkowa(a, kFirma, readTexts);
    rep->prepare();
    EXPECT_EQ(rep->pageStore().pages[0].textOf(QStringLiteral("qrlZakonczenie")),
              QStringLiteral("pierwsza\ndruga\ntrzecia"));
    EXPECT_TRUE(rep->pageStore().pages[0].itemsOf(QStringLiteral("qrlBank")).empty());
    // Prepared twice, the sum is the same.
    rep->prepare();
    // A sum that went on from the first pass would show 37,00.
    EXPECT_EQ(rep->pageStore().pages[0].textOf(QStringLiteral("qrlSumaKwota")), QStringLiteral("18,50"));
}

TEST(ListyDrukTest, PaymentDemandPrintsOnlyItemsWithAReceivable)
{
    TWezwanieArgs a;
    a.Adresat = kAdresat;
    a.Tytul = QStringLiteral("Wezwanie do zapłaty");
    a.DataWezwania = QDate(2024, 3, 20);
    a.InformacjaPodstawowa = QStringLiteral("Trzy linie");
    a.InformacjaDodatkowa = StandardTextName();
    // The middle row is a payable with no receivable amount. It must be missing from both the rows
    // and the total: 1234.50 + 10 = 1244.50, not 1744.50.
    a.Pozycje = {item("FS/1", "W", 1234.5, 0, 1234.5), item("FZ/9", "M", 0, 500, 500),
                 item("FS/2", "W", 10, 0, 10)};
    auto rep = CreateWezwanieDoZaplaty(a, kFirma, readTexts);
    rep->prepare();
    keep(*rep, QStringLiteral("wezwanie"));
    const report::Page& page = rep->pageStore().pages[0];
    QStringList numbers;
    for (const report::PageItem* it : page.itemsOf(QStringLiteral("qreKol0")))
        numbers << it->text;
    EXPECT_EQ(numbers, QStringList({QStringLiteral("FS/1"), QStringLiteral("FS/2")}));
    EXPECT_EQ(page.textOf(QStringLiteral("qrlSumaKwota")), QStringLiteral("1 244,50"));
    // Here the noun is złote, since the number ends in four, unlike the złotych after eighteen in
    // the interest note.
    EXPECT_EQ(
        page.textOf(QStringLiteral("qrlSlownie")),
        QStringLiteral("Słownie : jeden tysiąc dwieście czterdzieści cztery złote pięćdziesiąt groszy"));
    EXPECT_EQ(page.textOf(QStringLiteral("qrlWstep")), QStringLiteral("pierwsza\ndruga\ntrzecia"));
    // In this letter the standard name does give a closing paragraph, unlike in the interest note.
    EXPECT_EQ(page.textOf(QStringLiteral("qrlZakonczenie")), WezwanieZakonczenie());
    EXPECT_TRUE(page.containsText(QStringLiteral("Główny księgowy")));
    // The street may be printed as an item of its own or within the sender's block; either will
    // do.
    EXPECT_TRUE(page.containsText(QStringLiteral("ul. Rynek 1")) ||
                page.textOf(QStringLiteral("qrlFirma")).contains(QStringLiteral("ul. Rynek 1")));
}

TEST(ListyDrukTest, BalanceConfirmationPartsAAndB)
{
    TPotwierdzenieArgs a;
    a.Adresat = kAdresat;
    a.NumerKonta = QStringLiteral("201-1");
    a.Pozycje = {item("FS/1", "W", 1000, 0, 1000), item("FZ/1", "M", 0, 300, 300)};
    a.PierwszyAkapit = StandardTextName();
    a.DrugiAkapit = StandardTextName();
    a.DataWezwania = QDate(2024, 4, 2);
    a.TerminOdpowiedzi = QDate(2024, 4, 16);
    a.DataSald = QDate(2024, 3, 31);
    // Gives two separate reports, part A and then part B. Each must be prepared by itself before
    // its pages are read.
    auto reps = CreatePotwierdzenieSald(a, kFirma, readTexts);
    // Fatal, because both elements are used by index below.
    ASSERT_EQ(reps.size(), 2u);
    for (auto& r : reps)
        r->prepare();
    keep(*reps[0], QStringLiteral("potwierdzenie_a"));
    const report::Page& pa = reps[0]->pageStore().pages[0];
    const report::Page& pb = reps[1]->pageStore().pages[0];
    EXPECT_EQ(pa.textOf(QStringLiteral("qrlOdcinek")), QStringLiteral("ODCINEK A"));
    EXPECT_EQ(pb.textOf(QStringLiteral("qrlOdcinek")), QStringLiteral("ODCINEK B"));
    EXPECT_TRUE(pa.textOf(QStringLiteral("qrlFirma")).endsWith(QStringLiteral("ul. Rynek 1 lok. 5")));
    EXPECT_EQ(pa.textOf(QStringLiteral("qrlRazemNal")), QStringLiteral("1 000,00"));
    EXPECT_EQ(pa.textOf(QStringLiteral("qrlRazemZob")), QStringLiteral("300,00"));
    // The balance stands on the larger side only: 1000 - 300 = 700 as receivable and 0,00 as
    // payable, not -700.
    EXPECT_EQ(pa.textOf(QStringLiteral("qrlSaldoNal")), QStringLiteral("700,00"));
    EXPECT_EQ(pa.textOf(QStringLiteral("qrlSaldoZob")), QStringLiteral("0,00"));
    // The two parts share their layout but not their wording: the same column is headed Nasze in
    // part A and Wasze in part B.
    EXPECT_EQ(pa.textOf(QStringLiteral("qrlKol4")), QStringLiteral("Na dobro\nNasze"));
    EXPECT_EQ(pb.textOf(QStringLiteral("qrlKol4")), QStringLiteral("Na dobro\nWasze"));
    EXPECT_EQ(pa.textOf(QStringLiteral("qrlAkapit2")), PotwierdzenieDrugiAkapit());
    // Part B opens with its own confirming sentence, built from DataSald. The two spaces before
    // the date belong to the expected text.
    EXPECT_EQ(pb.textOf(QStringLiteral("qrlAkapit1")),
              QStringLiteral("Potwierdzamy zgodność niżej wymienionych sald na dzień  31-03-2024."));
    // The summary block stays away as long as the rows are printed.
    EXPECT_TRUE(pa.itemsOf(QStringLiteral("qrlPodsumowanie")).empty());

    // Only the summary: no rows, the summary block, part B lists "wasze" first.
    a.TylkoPodsumowanie = true;
    a.PierwszyAkapit = QStringLiteral("Trzy linie");
    a.DopiszTermin = false;
    // Replaces both reports, so pa and pb must not be used from here on.
    reps = CreatePotwierdzenieSald(a, kFirma, readTexts);
    for (auto& r : reps)
        r->prepare();
    const report::Page& sa = reps[0]->pageStore().pages[0];
    const report::Page& sb = reps[1]->pageStore().pages[0];
    EXPECT_TRUE(sa.itemsOf(QStringLiteral("qreKol0")).empty());
    // The total line goes together with the rows; the sums appear in the summary block instead.
    EXPECT_TRUE(sa.itemsOf(QStringLiteral("qrlRazem")).empty());
    EXPECT_EQ(sa.textOf(QStringLiteral("qrlAkapit1")), QStringLiteral("pierwsza\ndruga\ntrzecia"));
    EXPECT_EQ(sa.textOf(QStringLiteral("qrlPodsum1")), QStringLiteral("Na dobro nasze:"));
    // The sums are still worked out from Pozycje although no row is printed: 1000 here and 300 on
    // the first line of part B.
    EXPECT_EQ(sa.textOf(QStringLiteral("qrlPodsum1Kwota")), QStringLiteral("1 000,00"));
    EXPECT_EQ(sb.textOf(QStringLiteral("qrlPodsum1")), QStringLiteral("Na dobro wasze:"));
    EXPECT_EQ(sb.textOf(QStringLiteral("qrlPodsum1Kwota")), QStringLiteral("300,00"));
    // The balance is the same as with the rows shown: 1000 - 300.
    EXPECT_EQ(sa.textOf(QStringLiteral("qrlSaldoNaszeKwota")), QStringLiteral("700,00"));
}

} // namespace
