// The balance sheet and the profit and loss statement on the opened year 2024:
// positions and assignments written straight into the definition tables, year
// parameters through the data module's parameter table, postings as the turnover
// list's tests write them.
#pragma once

#include "ZestSaldFixture.h"
#include "app/DMServer.h"
#include "ledger/Bilans.h"
#include "platform/db/Sqlite.h"

// Amounts as a test failure shows them.
inline void PrintTo(const TWynikFinansowy& w, std::ostream* os)
{
    *os << "{okr " << w.KwotaOkr << ", pop " << w.KwotaPop << ", nar " << w.KwotaNar << "}";
}

namespace zotest {

// The year template brings the shipped statement layouts; these tests write
// positions of their own, so they start from empty definition tables.
inline void emptyStatementLayouts(db::Database& rok)
{
    for (const char* table : {"R00002QZ", "R00003QZ", "R00022QZ", "R00023QZ", "R00035QZ"}) {
        db::Statement st(rok.connection(), QStringLiteral("delete from ") + QString::fromLatin1(table));
        st.execUncounted();
    }
}

class StatementsTest : public ZestSaldTest
{
protected:
    void SetUp() override
    {
        ZestSaldTest::SetUp();
        emptyStatementLayouts(rok());
    }
    void param(const QString& name, const QString& value)
    {
        setRokParam(name, value);
        DM->tblParams.close(); // read afresh
    }
    // A balance-sheet position of the version.
    void bilansPoz(int id, int parent, const char* typ, int wersja, int lp = 0, int poz = 3,
                   const char* wydruk = "")
    {
        exec(rok(),
             QStringLiteral("insert into R00003QZ (ID, IDPARENT, NAZWA, TYP, WERSJA, WYDRUK, POZ, LP) "
                            "values (?, ?, ?, ?, ?, ?, ?, ?)"),
             {id, parent, QStringLiteral("Pozycja %1").arg(id), QString::fromLatin1(typ), wersja,
              QString::fromLatin1(wydruk), poz, lp});
    }
    void bilansKonto(int poz, int konto, const char* side)
    {
        exec(
            rok(),
            QStringLiteral("insert into R00002QZ (ID, IDBILANS, IDKONTO, TYP, NUMER) values (?, ?, ?, ?, ?)"),
            {++lastPrzypisanie_, poz, konto, QString::fromLatin1(side),
             value(rok(), QStringLiteral("select NUMER from R00013QZ where ID = ?"), {konto})});
    }
    // A profit-and-loss position of the variant.
    void rachPoz(int id, int parent, int wariant, int znakWn, int znakMa, int poz = 0,
                 const QString& policz = {}, const char* konta = "T", int pozDruk = 0)
    {
        exec(rok(),
             QStringLiteral(
                 "insert into R00022QZ (ID, IDPARENT, NAZWA, KONTA, ZNAKWN, ZNAKMA, TYP, POZ, POLICZ, "
                 "POZ_DRUK) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {id, parent, QStringLiteral("Rachunek %1").arg(id), QString::fromLatin1(konta), znakWn, znakMa,
              QString::number(wariant), poz, policz.isEmpty() ? QVariant() : QVariant(policz), pozDruk});
    }
    void rachKonto(int poz, int konto, const char* side)
    {
        exec(rok(),
             QStringLiteral("insert into R00023QZ (ID, IDRW, IDKONTO, TYP, KONTO) values (?, ?, ?, ?, ?)"),
             {++lastPrzypisanie_, poz, konto, QString::fromLatin1(side),
              value(rok(), QStringLiteral("select NUMER from R00013QZ where ID = ?"), {konto})});
    }
    static TOkresZestawienia okres(const QDate& from = QDate(2024, 1, 1),
                                   const QDate& to = QDate(2024, 12, 31))
    {
        return {from, to, false};
    }
    std::unique_ptr<TdmBilans> bilans(TOkresZestawienia o, bool release = true)
    {
        return CreateBilans(o, false, release, false);
    }

    // A small book: cash (asset), capital (liability), a sale and a cost, version 3
    // and variant 9 with the net result as a formula.
    void smallBook()
    {
        kasa = addKonto(QStringLiteral("100"));
        kapital = addKonto(QStringLiteral("801"));
        sprzedaz = addKonto(QStringLiteral("700"), QStringLiteral("W"));
        koszty = addKonto(QStringLiteral("400"), QStringLiteral("W"));
        param(QStringLiteral("BILANS_ZATW"), QStringLiteral("T")); // the opening balance counts
        addBO(kasa, 1000, 0);
        addBO(kapital, 0, 1000);
        post(d(2024, 3, 10), QStringLiteral("100"), QStringLiteral("700"), 500);
        post(d(2024, 8, 10), QStringLiteral("400"), QStringLiteral("100"), 200);
        param(QStringLiteral("WERSJA_TB"), QStringLiteral("3"));
        param(QStringLiteral("RACHWYNPODATK"), QStringLiteral("9"));
        bilansPoz(239, -1, "A", 3, 1, 1);
        bilansPoz(240, 239, "A", 3, 2, 2);
        bilansPoz(300, -1, "P", 3, 60, 1);
        bilansPoz(301, 300, "P", 3, 61, 2);
        bilansPoz(337, 300, "P", 3, 70, 2);
        bilansPoz(100, -1, "A", 4, 1, 1); // another version's position takes nothing
        bilansKonto(240, kasa, "W");
        bilansKonto(301, kapital, "M");
        bilansKonto(100, kasa, "W");
        rachPoz(374, -1, 9, -1, 1, 1);
        rachPoz(375, -1, 9, 1, -1, 2);
        rachPoz(423, -1, 9, 0, 0, 3, QStringLiteral("374-375"), "N");
        rachKonto(374, sprzedaz, "M");
        rachKonto(375, koszty, "W");
    }

    int kasa = 0, kapital = 0, sprzedaz = 0, koszty = 0;

private:
    int lastPrzypisanie_ = 1000;
};

} // namespace zotest
