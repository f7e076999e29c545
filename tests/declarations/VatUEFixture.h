// The EU VAT tests' fixture: the opened year 2024 with the year 2023 before it
// (VatRejTest), the form templates of the build, and sale entries of any kind
// written with their document's contractor (country code, NIP, short name).
#pragma once

#include "VatRejFixture.h"
#include "app/ZoFirm.h"
#include "declarations/DeklaracjaPola.h"
#include "declarations/RodzajeDeklaracji.h"
#include "platform/db/Sqlite.h"

#include <functional>

class VatUETest : public zotest::VatRejTest
{
protected:
    void SetUp() override
    {
        VatRejTest::SetUp();
        saved_ = DeklaracjaWzorFolder();
        DeklaracjaWzorFolder() = [](std::uint8_t r) {
            return GetWzorFolder(r, GetProgramRootDir(QStringLiteral(ZO_PROGRAM_BIN_DIR)));
        };
    }
    void TearDown() override
    {
        DeklaracjaWzorFolder() = saved_;
        VatRejTest::TearDown();
    }

    db::Database& firma() { return *db::Database::find(QStringLiteral("dbFirm")); }

    // A sale entry (kind Rodzaj of the register) of one rate row with its document.
    void wpis(db::Database& d, int id, int rodzaj, const QDate& dataVat, const QString& kraj, const QString& nip,
              const QString& nazwa, double netto, const QString& typ = QStringLiteral("S"))
    {
        exec(d,
             QStringLiteral("insert into R00006QZ (ID, SYMBOL, NUMERLICZBA, NUMER, NUMERDOW, NIP, NAZWASKROCONA, "
                            "KODKRAJU, DATADOWODU) values (?, 'FE', ?, ?, ?, ?, ?, ?, ?)"),
             {id, id, QStringLiteral("FE %1").arg(id), QStringLiteral("F/%1").arg(id), nip, nazwa, kraj,
              QDateTime(dataVat, QTime(0, 0))});
        exec(d,
             QStringLiteral("insert into R00030QZ (ID, TYP, IDDOK, DATAVAT, RODZAJ, CZYKOR, IDRODZ) "
                            "values (?, ?, ?, ?, ?, 'N', 1)"),
             {id, typ, id, QDateTime(dataVat, QTime(9, 0)), rodzaj});
        exec(d,
             QStringLiteral("insert into R00031QZ (ID, IDVATREJ, KWOTANETTO, IDSTAWKI, KWOTAVAT) "
                            "values (?, ?, ?, 109, 0)"),
             {id, id, netto});
    }
    int count(db::Database& d, const QString& sql, const QVariantList& p = {})
    {
        return value(d, sql, p).toInt();
    }

private:
    std::function<QString(std::uint8_t)> saved_;
};
