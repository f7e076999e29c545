// The demo suite's VAT: every purchase invoice of the demo year carries a VAT
// entry whose amounts match its postings, on a rate and a register name of the
// year, with the supplier in the document's header.
#include "app/FiscalYear.h"
#include "app/Passwords.h"
#include "platform/db/Database.h"
#include "platform/db/Sqlite.h"
#include "support/TempDir.h"
#include "zoadmin/DemoBooks.h"
#include "zoadmin/YearTemplates.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace zotest;

namespace {

TEST(DemoVat, PurchaseInvoicesCarryEntriesThatMatchTheirPostings)
{
    TempDir dir;
    SetPasswordHashCost(PasswordHashCost::Minimal);
    const QByteArray old = qgetenv("ZOMUQZ_CONFIG_DIR");
    qputenv("ZOMUQZ_CONFIG_DIR", (dir.path() + QStringLiteral("/config")).toLocal8Bit());
    const DemoSuite demo =
        CreateDemoSuite(dir.path() + QStringLiteral("/demo"), dir.path() + QStringLiteral("/tmp"));
    qputenv("ZOMUQZ_CONFIG_DIR", old);

    db::Database year(QStringLiteral("dbDemoVatCheck"));
    year.setFolder(RokFolder(demo.root, demo.firmNumber, QString::number(demo.rok)));
    year.open(false);
    const auto n = [&](const char* sql) {
        db::Statement st(year.connection(), QString::fromUtf8(sql));
        return st.step() ? st.int64(0) : -1;
    };
    EXPECT_EQ(
        n("select count(*) from R00006QZ D where D.SYMBOL = 'FZ' and not exists (select 1 from R00030QZ V "
          "where V.IDDOK = D.ID)"),
        0);
    EXPECT_GE(n("select count(*) from R00030QZ"), 4);
    // The VAT of each entry is what its document debits to the input VAT account, the net what it
    // debits to the accounts that call for a VAT entry.
    EXPECT_EQ(
        n("select count(*) from R00030QZ V where "
          "abs((select sum(KWOTAVAT) from R00031QZ P where P.IDVATREJ = V.ID) - (select sum(KWOTA) from "
          "R00032QZ Z where Z.IDDOK = V.IDDOK and Z.KONTOWN = (select PARVALUE from R00017QZ where "
          "PARNAME = 'VATNALICZ'))) > 0.005 or "
          "abs((select sum(KWOTANETTO) from R00031QZ P where P.IDVATREJ = V.ID) - (select sum(Z.KWOTA) "
          "from R00032QZ Z join R00013QZ K on K.NUMER = Z.KONTOWN where Z.IDDOK = V.IDDOK and K.VAT = "
          "'T')) > 0.005"),
        0);
    EXPECT_EQ(n("select count(*) from R00031QZ P where not exists (select 1 from R00026QZ S where S.ID = "
                "P.IDSTAWKI)"),
              0);
    EXPECT_EQ(
        n("select count(*) from R00030QZ V where not exists (select 1 from R00019QZ R where R.ID = V.IDRODZ "
          "and R.TYP = V.TYP)"),
        0);
    EXPECT_EQ(
        n("select count(*) from R00030QZ V join R00006QZ D on D.ID = V.IDDOK where coalesce(D.NAZWASKROCONA, "
          "'') = '' or coalesce(D.NIP, '') = ''"),
        0);
    EXPECT_EQ(n("select count(*) from R00015QZ"), DemoKontrahenci().size());
}

} // namespace
