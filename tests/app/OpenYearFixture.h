// A session with a fiscal year open, as the main window's commands find it:
// Jan Kowalski (all rights) in firm 1, the year 2024 running from 1 July 2024
// to 30 June 2025, opened through the program's own routines. Another
// workstation is a child process with its own database object on the year.
#pragma once

#include "YearSuiteFixture.h"
#include "app/DataPaths.h"
#include "app/GlobalRoutines.h"
#include "app/RecordLocks.h"
#include "app/SessionState.h"
#include "platform/sys/Dates.h"
#include "support/ChildProcess.h"

#include <QWidget>

namespace zotest {

class OpenYearTest : public OpenedYearTest
{
protected:
    NewRokSpec yearSpec() override
    {
        NewRokSpec s = spec(1, 2024);
        s.poczRoku = day(2024, 7, 1);
        s.koniecRoku = day(2025, 6, 30);
        return s;
    }

    db::Database& year() { return dm->dbFirmRok; }
    QString yearFolder() const { return RokFolder(suite->root(), 1, QStringLiteral("2024")); }

    static int dayOf(int y, int m, int d) { return sys::dayNumber(QDate(y, m, d)); }

    // DATAZAMKNIECIA as stored in the year's table (not through the cache).
    int storedClosingDate()
    {
        return value(year(), QStringLiteral("SELECT PARVALUE FROM R00017QZ WHERE PARNAME = 'DATAZAMKNIECIA'"))
            .toString()
            .toInt();
    }
    void setClosingDate(int dayNumber)
    {
        exec(year(), QStringLiteral("UPDATE R00017QZ SET PARVALUE = ? WHERE PARNAME = 'DATAZAMKNIECIA'"),
             {QString::number(dayNumber)});
        dm->tblParams.close(); // read again
    }
    void addDocument(int id, const QDate& dataKs, const char* zaks)
    {
        exec(year(),
             QStringLiteral(
                 "INSERT INTO R00006QZ (ID, SYMBOL, NUMER, DATAKS, ZAKS) VALUES (?, 'PK', ?, ?, ?)"),
             {id, QString::number(id), db::dateToStorage(dataKs), QString::fromLatin1(zaks)});
    }
    // "id:ident" of every lock row.
    QString lockRows()
    {
        db::Statement st(year().connection(), QStringLiteral("SELECT ID, IDENT FROM R00007QZ ORDER BY ID"));
        QStringList out;
        while (st.step())
            out << QStringLiteral("%1:%2").arg(st.int64(0)).arg(st.text(1));
        return out.join(u' ');
    }

    // The window's picture, for a look at it: only when ZO_SHOTS names a folder.
    static void grab(QWidget& window, const QString& name)
    {
        const QString folder = qEnvironmentVariable("ZO_SHOTS");
        if (folder.isEmpty()) return;
        window.grab().save(folder + u'/' + name + QStringLiteral(".png"));
    }

    // Another workstation: Anna holds lock Id on the year until go() or kill().
    std::unique_ptr<ChildProcess> annaHolds(int Id)
    {
        const QString folder = yearFolder();
        auto child = std::make_unique<ChildProcess>([folder, Id](ChildProcess& self) {
            db::Database own(QStringLiteral("dbAnnaWorkstation"));
            own.setFolder(folder);
            own.open();
            QString refused;
            if (!LockDokument(own, Id, QStringLiteral("ANNA"), QStringLiteral("Anna Nowak"), refused))
                return 1;
            self.ready();
            self.awaitGo();
            return 0;
        });
        EXPECT_TRUE(child->awaitReady());
        return child;
    }
};

} // namespace zotest
