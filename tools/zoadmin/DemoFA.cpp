// The demo firm's fixed-asset module folder; see DemoModules.h.
#include "zoadmin/DemoModules.h"

#include "app/FiscalYear.h"
#include "exchange/ImportFA.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Schema.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"
#include "zoadmin/AdminSuite.h"

#include <QDate>

// Fills two databases, one after the other: first the module's own folder, then the firm's year
// database. Each month from January to March gives an event, a note dated on the month's last day
// and one posting line, tied together by using the month number as their ID. The module's rows are
// committed and its database closed before the year is opened, so a failure in the second half
// leaves the module folder already filled. A db::Error from either half comes out as an
// AdminError.
void WriteDemoFA(const QString& root, int firmNumber, int rok)
{
    try {
        const QString folder = FolderFA(root, firmNumber);
        // Opening to create makes the folder with the shared data's mode.
        const auto location = OpenModuleLocation(QStringLiteral("dbZoAdminDemoFA"), QStringLiteral("ssnZoAdminDemoFA"),
                                                 folder, &ModuleCatalogueFA(), true);
        db::Database& modul = *location;
        {
            db::Transaction tx(modul);
            const auto exec = [&modul](const QString& sql, const QVariantList& values) {
                db::Statement st(modul.connection(), sql);
                st.bindAll(values);
                st.execUncounted();
            };
            exec(QStringLiteral("insert into F00004FA (ID, NAZWA) values (1, ?)"),
                 {QStringLiteral("Samochód dostawczy")});
            // One depreciation event and one note per month of the first quarter.
            for (int month = 1; month <= 3; ++month) {
                // Stepping to the first of the next month and back one day gives the right month
                // end in leap years too: February 2024 goes to 1 March, then to 29 February.
                const QDate koniec = QDate(rok, month, 1).addMonths(1).addDays(-1);
                exec(QStringLiteral("insert into F00007FA (ID, DATA1) values (?, ?)"),
                     {month, db::dateToStorage(koniec)});
                exec(QStringLiteral("insert into F00008FA (ID, NUMERDOK, DATAWYST, DATAKSIEG, ZAKSIEGOWANE) values "
                                    "(?, ?, ?, ?, 'N')"),
                     {month, QStringLiteral("PK %1/FA/%2").arg(month).arg(rok), db::dateToStorage(koniec),
                      db::dateToStorage(koniec)});
                // IDPK points at the note and IDWYD at the event, both with the same month number.
                // Three months of 750 make 2250 for the quarter.
                exec(QStringLiteral("insert into F00009FA (ID, IDPK, OPERACJA, KONTOWN, KONTOMA, KWOTA, IDWYD, "
                                    "INFO1) values (?, ?, ?, '400', '070', 750, ?, 'N')"),
                     {month, month, QStringLiteral("Amortyzacja"), month});
            }
            tx.commit();
        }
        modul.close();

        // The journal the notes are entered into.
        db::Database year(QStringLiteral("dbZoAdminDemoFARok"), QStringLiteral("ssnZoAdminDemoFARok"));
        year.setFolder(RokFolder(root, firmNumber, QString::number(rok)));
        year.open(false);
        db::Transaction tx(year);
        // The old row is deleted first so that the year ends up with one SYMBOL_IMPORTFA value,
        // even when the parameter was already there.
        db::Statement del(year.connection(), QStringLiteral("delete from R00017QZ where PARNAME = 'SYMBOL_IMPORTFA'"));
        del.execUncounted();
        db::Statement ins(year.connection(),
                          QStringLiteral("insert into R00017QZ (PARNAME, PARVALUE) values ('SYMBOL_IMPORTFA', 'PK')"));
        ins.execUncounted();
        tx.commit();
        year.close();
    } catch (const db::Error& e) {
        throw AdminError(QStringLiteral("Nie można utworzyć danych modułu Środki Trwałe: ") + e.message());
    }
}
