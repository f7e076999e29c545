// The entries of a mask or group and of a series: the mask's extension to an
// account's family, the set's postings and opening balance, the side filter, and
// the accounts of a series with their entries.
#include "LedgerEntriesFixture.h"
#include "ledger/ZapisyGrupy.h"
#include "platform/db/Field.h"

using zotest::LedgerEntriesTest;

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

int addGrupa(db::Database& rok, int id, const QStringList& numery)
{
    zotest::execSql(rok, u("insert into R00009QZ (ID, KOD, NAZWA) values (?, ?, ?)"),
                    {id, u("G%1").arg(id), u("Grupa")});
    int n = id * 100;
    for (const QString& numer : numery)
        zotest::execSql(rok, u("insert into R00010QZ (ID, IDGW, NUMER) values (?, ?, ?)"), {++n, id, numer});
    return id;
}

QStringList ids(db::Query& q, const std::function<bool(const db::Dataset&)>& passes = {})
{
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        if (!passes || passes(q)) out << q.fieldByName(u("ID")).asString();
    return out;
}

} // namespace

TEST_F(LedgerEntriesTest, GroupMaskOfAnAccountWithSubAccountsBecomesItsFamily)
{
    addKonto(u("201"));
    addKonto(u("201-1"));
    addKonto(u("202"));
    const struct
    {
        const char* mask;
        const char* extended;
    } cases[] = {
        {"201", "201-*"},   // has a sub-account
        {"202", "202"},     // has none
        {"203", "203"},     // no such account
        {"20*", "20*"},     // already a mask
        {"201-?", "201-?"}, //
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RozszerzMaskeKont(u(c.mask)), u(c.extended)) << c.mask;
}

TEST_F(LedgerEntriesTest, GroupEntriesTheirSideFilterAndOpeningBalance)
{
    for (const char* n : {"201", "201-1", "201-2", "202", "700"})
        addKonto(u(n));
    addKonto(u("221"), u("B"), u("J"), u("EUR"));
    addGrupa(rok(), 1, {u("201-1"), u("700"), u("999")}); // 999 is not in the chart
    const int p1 = post(d(2024, 1, 5), u("201-1"), u("202"), 100);
    const int p2 = post(d(2024, 2, 5), u("202"), u("201-2"), 30);
    const int p3 = post(d(2024, 3, 5), u("201-1"), u("700"), 7); // both sides in the group
    const int p4 = post(d(2024, 3, 6), u("300"), u("400"), 1);
    const int p5 = post(d(2024, 4, 6), u("201-2"), u("300"), 2, 0, "N");
    const int p6 = addZapis(addDok(d(2024, 4, 7)), u("221"), u("700"), 40, 10, 0, QString(), u("EUR"));
    (void)p4;

    EXPECT_EQ(KontaGrupy(1), (QStringList{u("201-1"), u("700")}));

    db::Query q;
    TZapisyGrupyArgs a;
    a.Maska = u("201-*");
    a.DataDo = d(2024, 12, 31);
    PrepareZapisyGrupy(q, a);
    q.open();
    const QString all =
        QStringList{QString::number(p1), QString::number(p2), QString::number(p3), QString::number(p5)}.join(
            u(","));
    EXPECT_EQ(ids(q).join(u(",")), all);
    a.TylkoZaks = true;
    PrepareZapisyGrupy(q, a);
    q.open();
    EXPECT_EQ(ids(q).size(), 3);

    // The side filter: "W" hides postings whose only member side is Ma.
    const QStringList none;
    auto side = [&](QChar strona, const QString& maska, const QStringList& grupa) {
        return [=](const db::Dataset& ds) { return StronaGrupyPasses(strona, maska, grupa, ds); };
    };
    EXPECT_EQ(ids(q, side(u'W', a.Maska, none)), (QStringList{QString::number(p1), QString::number(p3)}));
    EXPECT_EQ(ids(q, side(u'M', a.Maska, none)), QStringList{QString::number(p2)});
    EXPECT_EQ(ids(q, side(u' ', a.Maska, none)).size(), 3);

    // A group: postings with a member on either side; with a group the group decides the side.
    a = TZapisyGrupyArgs();
    a.GrupaId = 1;
    a.DataDo = d(2024, 12, 31);
    PrepareZapisyGrupy(q, a);
    q.open();
    EXPECT_EQ(ids(q), (QStringList{QString::number(p1), QString::number(p3), QString::number(p6)}));
    const QStringList grupa = KontaGrupy(1);
    EXPECT_EQ(ids(q, side(u'M', u("201*"), grupa)), (QStringList{QString::number(p3), QString::number(p6)}));
    EXPECT_TRUE(KontoWZbiorze(u("700"), QString(), grupa));
    EXPECT_TRUE(KontoWZbiorze(u("201-5"), u("201-*"), grupa));
    EXPECT_FALSE(KontoWZbiorze(u("2010"), u("201-*"), grupa));

    // A currency: only its postings.
    a.Waluta = u("EUR");
    PrepareZapisyGrupy(q, a);
    q.open();
    EXPECT_EQ(ids(q), QStringList{QString::number(p6)});

    // The opening balance: over the mask's accounts, in the currency when not PLN.
    addBO(2, 10, 0);   // 201-1
    addBO(3, 0, 25);   // 201-2
    addBO(6, 5, 0, 2); // 221 in EUR
    TZapisyGrupyArgs bo;
    bo.Maska = u("201-*");
    TBilansOtwarcia b = ReadBilansOtwarciaGrupy(bo, true);
    EXPECT_EQ(b.Wn, 0);
    EXPECT_EQ(b.Ma, 15);
    EXPECT_EQ(ReadBilansOtwarciaGrupy(bo, false).Ma, 0);
    bo.Maska = u("2*");
    bo.Waluta = u("EUR");
    b = ReadBilansOtwarciaGrupy(bo, true);
    EXPECT_EQ(b.Wn, 5);
    EXPECT_EQ(b.WalWn, 2);
    bo = TZapisyGrupyArgs(); // a group alone has no opening balance
    bo.GrupaId = 1;
    EXPECT_EQ(ReadBilansOtwarciaGrupy(bo, true).Wn + ReadBilansOtwarciaGrupy(bo, true).Ma, 0);
}

TEST_F(LedgerEntriesTest, SeriesAccountsByRangeKindAndGroupWithTheirEntries)
{
    for (const char* n : {"100", "201", "201-1", "201-15", "202", "300"})
        addKonto(u(n));
    addGrupa(rok(), 2, {u("201"), u("300")});
    auto numbers = [&](const TZapisySeriaArgs& a) {
        db::Query q;
        PrepareKontaSerii(q, a);
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.fieldByName(u("NUMER")).asString();
        return out;
    };
    TZapisySeriaArgs a;
    a.KontoOd = u("200");
    a.KontoDo = u("299");
    EXPECT_EQ(numbers(a), (QStringList{u("201"), u("201-1"), u("201-15"), u("202")}));
    a.Rodzaj = u'S';
    EXPECT_EQ(numbers(a), (QStringList{u("201"), u("202")}));
    a.Rodzaj = u'A';
    EXPECT_EQ(numbers(a), (QStringList{u("201-1"), u("201-15"), u("202")}));
    a = TZapisySeriaArgs();
    a.GrupaId = 2;
    EXPECT_EQ(numbers(a), (QStringList{u("201"), u("300")}));
    a.KontoOd = u("250");
    EXPECT_EQ(numbers(a), QStringList{u("300")});

    // For 201-1 a posting between 201-15 and 201-1 is its entry by the Ma side only.
    post(d(2024, 1, 5), u("201-15"), u("201-1"), 10);
    post(d(2024, 1, 6), u("201-15"), u("300"), 20);
    db::Query z;
    AddZapisyKontaFields(z, [] { return u("201-1"); });
    PrepareZapisySerii(z, d(2024, 12, 31), false);
    z.open();
    QStringList rows;
    for (z.first(); !z.eof(); z.next())
        if (ZapisKontaSerii(u("201-1"), z))
            rows << z.fieldByName(u("KWOTAWN")).displayText().trimmed() + u("|") +
                        z.fieldByName(u("KWOTAMA")).displayText().trimmed();
    EXPECT_EQ(rows, QStringList{u("|10,00")});

    // A number too long for sub-accounts is compared whole.
    const QString longNumber = u("201-1-2-3-4-5-6-7-8");
    EXPECT_TRUE(KontoWRodzinie(longNumber + u("-9"), longNumber));
    z.first();
    EXPECT_FALSE(ZapisKontaSerii(longNumber, z));
}
