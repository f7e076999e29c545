// Documents on an opened fiscal year (2024) of a logged-in user with every right:
// the document services registered, and a few rows the tests build on.
#pragma once

#include "YearSuiteFixture.h"
#include "app/IdCounters.h"

namespace zotest {

class DocumentsTest : public OpenedYearTest
{
protected:
    void SetUp() override
    {
        OpenedYearTest::SetUp();
    }

    db::Database& rok() { return DM->dbFirmRok; }

    // An account of the chart (its parent must exist for a sub-account).
    int addKonto(const QString& numer, const QString& rodzaj = QStringLiteral("B"),
                 const QString& typ = QStringLiteral("J"), const QString& waluta = QStringLiteral("PLN"),
                 const QString& vat = QStringLiteral("N"), const QString& zablokowane = QStringLiteral("N"))
    {
        const int id = int(NextStoredNumber(rok(), 11));
        const int dash = numer.lastIndexOf(QLatin1Char('-'));
        const QVariant parent = dash < 0 ? QVariant(-1)
                                         : value(rok(), QStringLiteral("select ID from R00013QZ where NUMER = ?"),
                                                 {numer.left(dash)});
        exec(rok(),
             QStringLiteral("insert into R00013QZ (ID, NUMER, IDPARENT, NAZWA, RODZAJ, TYP, ZABLOKOWANE, WALUTA, "
                            "VAT, POZIOM) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {id, numer, parent, QString(QStringLiteral("Konto ") + numer), rodzaj, typ, zablokowane, waluta, vat,
              int(numer.count(QLatin1Char('-')))});
        return id;
    }

    // A document symbol; mask signs: "$" year, "@" month, "%" day, "#" number.
    // Auto "A" automatic, "R" manual; narast "M" monthly, "R" yearly.
    int addSymbol(const QString& symbol, const QString& maska = QStringLiteral("###/$$$$"),
                  const QString& numerAuto = QStringLiteral("A"), const QString& narast = QStringLiteral("R"),
                  int start = 0, const QString& zbiorcze = QStringLiteral("N"))
    {
        const int id = int(NextStoredNumber(rok(), 22));
        exec(rok(),
             QStringLiteral("insert into R00027QZ (ID, SYMBOL, NAZWA, NUMERSTARTOWY, MASKADOKUMENTU, NUMERAUTO, "
                            "NUMERNARAST, WSZYSTKIE, ZBIORCZE, SKLEJ_ROZR, RODZAJ_DOWODU) "
                            "values (?, ?, ?, ?, ?, ?, ?, 'N', ?, 'T', 0)"),
             {id, symbol, QString(QStringLiteral("Dziennik ") + symbol), start, maska, numerAuto, narast, zbiorcze});
        return id;
    }

    void setRokParam(const QString& name, const QString& value)
    {
        exec(rok(), QStringLiteral("delete from R00017QZ where upper(PARNAME) = upper(?)"), {name});
        exec(rok(), QStringLiteral("insert into R00017QZ (PARNAME, PARVALUE) values (?, ?)"), {name, value});
    }
};

} // namespace zotest
