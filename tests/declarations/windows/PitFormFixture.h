// An owner settled by PIT-5 or PIT-5L holding half of a shop whose income is
// typed per month (January 20 000 / 8 000, February 10 000 / 2 000) in 2024;
// the PIT window tests start from it.
#pragma once

#include "OpenYearFixture.h"
#include "app/DMGServer.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "support/gui/DialogHandler.h"

namespace zotest {

class PitFormTest : public OpenYearTest
{
protected:
    // DEKLARACJA of the owner: 0 PIT-5, 1 PIT-5L.
    explicit PitFormTest(int deklaracja) : deklaracja_(deklaracja) {}

    void SetUp() override
    {
        OpenYearTest::SetUp();
        db::Database& g = DMG->dbGlobal;
        exec(g, QStringLiteral("insert into D00008QZ (ID, NUMER, NAZWISKO, IMIEPIERWSZE, NIP, USNAZWA, "
                               "USADRES1, USADRES2, DEKLARACJA) values (1, 1, 'Nowak', 'Jan', '1234563218', "
                               "'US Kraków', 'Wadowicka 10', '30-415 Kraków', %1)")
                    .arg(deklaracja_));
        exec(g, QStringLiteral("insert into D00012QZ (ID, NAZWA, NIP, TYPZRODLA, NUMERWSYSTEMIE) values "
                               "(5, 'Sklep', '1111111111', 0, 0)"));
        exec(g, QStringLiteral("insert into D00009QZ (ID, ROK, UDZIAL, IDWLASCICIELA, IDZRODLA, MIES_START, "
                               "MIES_KONIEC) values (1, 2024, 50, 1, 5, 1, 12)"));
        exec(g,
             QStringLiteral("insert into D00013QZ (ID, IDZRODLA, ROK, M0_PRZYCHOD, M0_KOSZTY, M1_PRZYCHOD, "
                            "M1_KOSZTY) values (1, 5, 2024, 20000, 8000, 10000, 2000)"));
    }
    void TearDown() override
    {
        EXPECT_EQ(dialogs.pendingAnswers(), 0);
        OpenYearTest::TearDown();
    }
    static double f(db::Table& t, int n) { return t.fieldByName(QStringLiteral("POZ_%1").arg(n)).asDouble(); }

    DialogHandler dialogs;

private:
    int deklaracja_;
};

} // namespace zotest
