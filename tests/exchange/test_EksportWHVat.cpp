// The warehouse import's VAT side: rate codes around 1 May 2004, the user rates
// a run makes, and the checks of a document's register against its postings.
#include "DokumentFixture.h"
#include "exchange/EksportWH.h"

#include <gtest/gtest.h>

using namespace zotest;

namespace {

class StawkiWHTest : public DokumentTest
{
};

TEST_F(StawkiWHTest, CodesMapToTheRatesInForceOnTheTaxDate)
{
    const QDate przed(2004, 4, 30), po(2004, 5, 1);
    const char* niecalkowita = "wartość stawki VAT nie jest liczbą całkowitą.";
    const char* przed2004 = "wystąpiła stawka VAT niedozwolona przed 1 maja 2004 (NP, 0%, 3%, 5% rycz.)";
    const char* po2004 = "wystąpiła stawka VAT niedozwolona po 1 maja 2004 (0% esport/kraj, art21d)";
    const char* uzytkownika = "wystąpiła stawka VAT użytkownika w dokumencie po 1 maja 2004";
    struct Case
    {
        int kod;
        QDate data;
        double wartosc;
        int id;
        // The message expected from the lookup. An empty text stands for an accepted code, so this
        // one column drives both the check of the message and the check of the error flag.
        const char* blad;
    } cases[] = {
        {kwh22, przed, 22, 1, ""},           {kwh22, po, 22, 101, ""},        {kwh7, po, 7, 102, ""},
        {kwh0Eksport, przed, 0, 4, ""},      {kwh0Kraj, przed, 0, 3, ""},     {kwhZw, przed, 0, 6, ""},
        {kwhZw, po, 0, 105, ""},             {kwh0, po, 0, 104, ""},          {7, po, 0, 107, ""},
        {9, po, 3, 103, ""},                 {10, po, 5, 106, ""},            {11, po, 6, 108, ""},
        {12, po, 0, 0, ""},                  {kwh0Eksport, po, 0, 0, po2004}, {5, po, 0, 0, po2004},
        {kwh0, przed, 0, 0, przed2004},      {11, przed, 0, 0, przed2004},    {kwhDodatkowa1, po, 12, 0, uzytkownika},
        {kwhDodatkowa1, przed, 8.5, 0, niecalkowita}, {kwh22, po, 22.00001, 101, ""},
    };
    // One object serves the whole table, so a case that made a rate could change what later cases
    // find. The check that dodano is false after each lookup guards against that.
    TdmStawkiVat stawki(rok());
    stawki.WczytajStawki();
    for (const Case& c : cases) {
        // Both flags start as true so that a lookup which leaves them untouched on success is
        // caught by the checks below.
        bool blad = true, dodano = true;
        QString komunikat;
        const int id = stawki.ZnajdzStawke(c.kod, blad, komunikat, dodano, c.data, c.wartosc);
        const QString at = QStringLiteral("kod %1, %2").arg(c.kod).arg(c.data.toString(Qt::ISODate));
        EXPECT_EQ(id, c.id) << at.toStdString();
        EXPECT_EQ(komunikat, QString::fromUtf8(c.blad)) << at.toStdString();
        EXPECT_EQ(blad, *c.blad != 0) << at.toStdString();
        EXPECT_FALSE(dodano) << at.toStdString();
    }
}

// Follows one rate through its life: found among the stored ones, made in memory, written, found
// again, and then looked up by a fresh object. The order matters, since later expectations rest on
// the rates made before them.
TEST_F(StawkiWHTest, AnAdditionalRateBefore2004IsMadeOnceAndBoundToItsCode)
{
    const QDate data(2004, 3, 15);
    // A user rate of the old list that the year already holds, and one of a later list.
    exec(rok(), QStringLiteral("insert into R00026QZ (ID, NAZWA, WARTOSC, CZYPOKAZ) values (7, '9%', 9, 'T')"));
    // Keeps the number row in step with the rate inserted by hand as 7; the next new rate is
    // expected to get 8.
    exec(rok(), QStringLiteral("update R00016QZ set NUMER = 7 where ID = 7"));
    TdmStawkiVat stawki(rok());
    stawki.WczytajStawki();
    // The tax date is fixed at 15 March 2004, when user rates are still allowed, and any error
    // fails the test here. The calls below need to look only at the returned ID and at dodano.
    auto znajdz = [&](int kod, double wartosc, bool& dodano) {
        bool blad = false;
        QString komunikat;
        const int id = stawki.ZnajdzStawke(kod, blad, komunikat, dodano, data, wartosc);
        EXPECT_FALSE(blad) << komunikat.toStdString();
        return id;
    };
    bool dodano = false;
    // The 9 % rate is already in the year, so the first user slot takes row 7 over instead of
    // making a second row of the same value.
    EXPECT_EQ(znajdz(kwhDodatkowa1, 9, dodano), 7);
    EXPECT_FALSE(dodano);
    // 12 % is new: made once, written, and found again for the same code.
    const int id12 = znajdz(kwhDodatkowa1, 12, dodano);
    EXPECT_TRUE(dodano);
    EXPECT_EQ(id12, 8);
    stawki.ZapiszNoweStawki();
    // PTU goes through coalesce because one null operand would turn the whole joined text into
    // null. The value is stored as a real number, hence 12.0, and the trailing bar is the empty
    // PTU.
    EXPECT_EQ(value(rok(), QStringLiteral("select NAZWA || '|' || WARTOSC || '|' || CZYPOKAZ || '|' || POZDEKL || '|' || "
                                          "coalesce(PTU, '') from R00026QZ where ID = ?"),
                    {id12})
                  .toString(),
              QStringLiteral("12%|12.0|N|24|"));
    // Writing the rate must not loosen its tie to the code: a further document with the same slot
    // and value gets row 8 again and nothing is added.
    EXPECT_EQ(znajdz(kwhDodatkowa1, 12, dodano), id12);
    EXPECT_FALSE(dodano);
    // The rate is bound to the first slot's code: the second slot's 12 % is a rate of its own.
    const int drugi = znajdz(kwhDodatkowa2, 12, dodano);
    EXPECT_TRUE(dodano);
    EXPECT_NE(drugi, id12);
    stawki.ZapiszNoweStawki();
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00026QZ where WARTOSC = 12")), 2);
    // A second run starts from the stored rates, none bound: the last one of the value is taken.
    TdmStawkiVat nowy(rok());
    nowy.WczytajStawki();
    bool blad = false;
    QString komunikat;
    // The first slot now gets the row made for the second one. Bindings live in the object and not
    // in the table, so after a reload the value alone decides between the two 12 % rows.
    EXPECT_EQ(nowy.ZnajdzStawke(kwhDodatkowa1, blad, komunikat, dodano, data, 12), drugi);
    EXPECT_FALSE(dodano);
}

// One register row is split into turnovers by rate. On 30 April export and domestic zero-rate
// sales stay apart as codes 4 and 3; from 1 May they merge under code 8, 100 + 50 = 150. Columns
// left at zero yield no entry.
TEST(ObrotyWH, ZeroRatesFollowTheRateSetOfTheTaxDate)
{
    TWzorRow r;
    r.OBROT_22 = 10;
    r.PODATEK_22 = 2.2;
    r.OBROT_ZW = 3;
    r.OBROT_D2 = 4;
    r.STAWKA_D2 = 12;
    r.PODATEK_D2 = 0.48;
    r.OBROT0_EKS = 100;
    r.OBROT0_KR = 50;
    // Changes the tax date in the shared row and lists the result as code:net/VAT@rate. The
    // amounts are the same in both calls, so a difference in the text comes from the date alone.
    auto kody = [&r](const QDate& data) {
        r.DATA_PODAT = data;
        QStringList out;
        for (const TObrotStawki& o : ObrotyWiersza(r))
            out << QStringLiteral("%1:%2/%3@%4").arg(o.Kod).arg(o.Netto).arg(o.Vat).arg(o.Stawka);
        return out.join(u' ');
    };
    EXPECT_EQ(kody(QDate(2004, 4, 30)), QStringLiteral("1:10/2.2@22 6:3/0@0 18:4/0.48@12 4:100/0@0 3:50/0@0"));
    EXPECT_EQ(kody(QDate(2004, 5, 1)), QStringLiteral("1:10/2.2@22 6:3/0@0 18:4/0.48@12 8:150/0@0"));
}

// ---- the checks -------------------------------------------------------------------------------

TWHDekret dekret(const char* wn, const char* ma, double kwota, bool vatMa = false, bool poza = false)
{
    TWHDekret d;
    d.KontoWn = QString::fromLatin1(wn);
    d.KontoMa = QString::fromLatin1(ma);
    d.Kwota = kwota;
    d.VatMa = vatMa;
    d.PozaWn = d.PozaMa = poza;
    return d;
}

// The current and the following periods share one account for output VAT and one for input VAT,
// and all checks are on. Tests change single fields of the returned copy.
TWHParametryKontroli parametry()
{
    TWHParametryKontroli p;
    p.VatNalez = p.VatNalezNast = QStringLiteral("222");
    p.VatNalicz = p.VatNaliczNast = QStringLiteral("221");
    p.ZgodnoscVat = p.ZgodnoscNetto = true;
    p.KragWyw = QStringLiteral("4*");
    p.KragZam = QStringLiteral("490");
    p.KragZgodnosc = true;
    return p;
}

// Joins key and text so that a comparison covers which findings came, their wording and their
// order. A finding that is not an error fails the test even if its text is right.
QStringList teksty(const services::Findings& f)
{
    QStringList out;
    for (const services::Finding& x : f) {
        EXPECT_EQ(x.kind, services::FindingKind::Error);
        out << x.key + u':' + x.text;
    }
    return out;
}

// A sale of 100 net and 22 VAT, booked on 20 March.
const QDate kDataKs(2024, 3, 20);
// The debit of 122 equals the credits of 100 and 22. The 730 posting carries the net mark, and
// 222-1 counts for the parameter account 222 because it is subordinate to it.
QList<TWHDekret> sprzedaz()
{
    return {dekret("201-1", "", 122), dekret("", "730", 100, true), dekret("", "222-1", 22)};
}

TEST(KontrolaWH, ABalancedSaleMatchingItsRegisterPasses)
{
    EXPECT_EQ(teksty(KontrolaDokumentuWH(sprzedaz(), {{u'S', kDataKs, 100, 22}}, kDataKs, parametry())),
              QStringList());
    // The next month's VAT on the same account as this month's still adds up.
    EXPECT_EQ(teksty(KontrolaDokumentuWH(sprzedaz(), {{u'S', QDate(2024, 4, 2), 100, 22}}, kDataKs, parametry())),
              QStringList());
}

TEST(KontrolaWH, EveryFailingComparisonIsSaidWhenItsParameterAsksForIt)
{
    const QString vatSprzOkres =
        QStringLiteral("kwoty-vat:Kwota VAT wprowadzona do Ewidencji Sprzedaży nie jest równa kwocie zadekretowanej na "
                       "koncie VAT Należny (222 lub podrzędne).");
    const QString vatSprzNast = QStringLiteral(
        "kwoty-vat:Kwota VAT wprowadzona do Ewidencji Sprzedaży nie jest równa kwocie zadekretowanej na koncie VAT "
        "Należny do odliczenia w następnych miesiącach (224 lub podrzędne).");
    const QString vatZakup = QStringLiteral(
        "kwoty-vat:Kwota VAT wprowadzona do Ewidencji Zakupu nie jest równa kwocie zadekretowanej na kontach "
        "określonych w parametrach jako służące do dekretowania kwot VAT (221 lub podrzędne).");
    const QString nettoSprz = QStringLiteral(
        "kwoty-netto:Kwota netto wprowadzona do Ewidencji Sprzedaży nie jest równa kwocie zadekretowanej na kontach "
        "VAT.");
    const QString nettoZakup = QStringLiteral(
        "kwoty-netto:Kwota netto wprowadzona do Ewidencji Zakupu nie jest równa kwocie zadekretowanej na kontach "
        "VAT.");
    const QString krag = QStringLiteral(
        "krag-bilans:Kwota na kontach wywołujących księgowanie kręgu kosztów i na koncie zamykającym nie są równe.");
    const QString bilans =
        QStringLiteral("suma-wn-ma:Suma zadekretowanych kwot po stronie Wn i Ma musi być równa.");
    const QString poza = QStringLiteral(
        "suma-pozabilansowe:Suma zadekretowanych kwot po stronie Wn i Ma na kontach pozabilansowych musi być równa.");

    // Output VAT split between this period's and the next months' accounts: both
    // periods off, a purchase entry without input VAT, nets off on both sides.
    TWHParametryKontroli p = parametry();
    // With separate accounts the two sale periods are compared one by one: 21 in March against 22
    // on 222, and 11 in May against nothing on 224. Purchase VAT of 2 meets no posting on 221. Net
    // sales of 150 face 100, and net purchases of 10 face 0.
    p.VatNalezNast = QStringLiteral("224");
    const QList<TWHWpisVat> wpisy{{u'S', kDataKs, 100, 21}, {u'S', QDate(2024, 5, 1), 50, 11}, {u'Z', kDataKs, 10, 2}};
    EXPECT_EQ(teksty(KontrolaDokumentuWH(sprzedaz(), wpisy, kDataKs, p)),
              (QStringList{vatSprzOkres, vatSprzNast, vatZakup, nettoSprz, nettoZakup}));
    // Switched off, the same document passes.
    p.ZgodnoscVat = p.ZgodnoscNetto = false;
    EXPECT_EQ(teksty(KontrolaDokumentuWH(sprzedaz(), wpisy, kDataKs, p)), QStringList());

    // The cost circle, the balance and the off-balance accounts.
    QList<TWHDekret> dekrety = sprzedaz();
    // The circle differs by a grosz, 10 on 401 against 9.99 on 490, and so do the ordinary sides,
    // 132 against 131.99. The 5 on 091 has no counterpart and is reported apart from them. VAT and
    // net still agree with the register.
    dekrety << dekret("401", "", 10) << dekret("", "490", 9.99) << dekret("091", "", 5, false, true);
    EXPECT_EQ(teksty(KontrolaDokumentuWH(dekrety, {{u'S', kDataKs, 100, 22}}, kDataKs, parametry())),
              (QStringList{krag, bilans, poza}));
    p = parametry();
    // Turning the circle check off removes that finding alone; the imbalance caused by the same
    // two postings is still reported.
    p.KragZgodnosc = false;
    EXPECT_EQ(teksty(KontrolaDokumentuWH(dekrety, {{u'S', kDataKs, 100, 22}}, kDataKs, p)),
              (QStringList{bilans, poza}));
}

TEST(KontrolaWH, SumsFollowTheirAccountsSidesAndPeriods)
{
    const QList<TWHDekret> d{dekret("222-1", "", 3), dekret("", "222", 10), dekret("", "2221", 100),
                             dekret("221-2", "", 7), dekret("", "730", 50, true)};
    // For output VAT debits reduce credits: 10 - 3 = 7. The 100 on 2221 stays out, because an
    // account is subordinate by its dash and not by a shared beginning. For input VAT the sign is
    // reversed, and an empty account gives 0.
    EXPECT_DOUBLE_EQ(SumujKontoVat(d, QStringLiteral("222"), true), 7);
    EXPECT_DOUBLE_EQ(SumujKontoVat(d, QStringLiteral("221"), false), 7);
    EXPECT_DOUBLE_EQ(SumujKontoVat(d, QString(), true), 0);
    // The mask asks for a dash after the third character, so 222-1 and 221-2 count, 3 + 7 = 10,
    // while 222 and 2221 do not fit.
    EXPECT_DOUBLE_EQ(SumujKontoMaska(d, QStringLiteral("22?-*"), true), 10);
    EXPECT_DOUBLE_EQ(SumujKontoMaska(d, QString(), true), 0);
    EXPECT_DOUBLE_EQ(SumujKontaVatNetto(d).Ma, 50);
    // The period is the calendar month of the booking date, not the days up to it. With 20 March,
    // the entries of 1 and 31 March give 0.4 + 0.1 = 0.5, and 1 April already belongs to the
    // following months. The flag selects VAT; the net amounts would give 5.
    const TWHSumyRejestru s = SumujRejestrVat(
        {{u'S', QDate(2024, 3, 31), 1, 0.1}, {u'S', QDate(2024, 4, 1), 2, 0.2}, {u'S', QDate(2024, 3, 1), 4, 0.4},
         {u'Z', QDate(2024, 6, 1), 8, 0.8}},
        true, kDataKs);
    EXPECT_DOUBLE_EQ(s.SprzedazOkres, 0.5);
    EXPECT_DOUBLE_EQ(s.SprzedazNast, 0.2);
    EXPECT_DOUBLE_EQ(s.ZakupNast, 0.8);
    EXPECT_DOUBLE_EQ(s.ZakupOkres, 0);
}

} // namespace
