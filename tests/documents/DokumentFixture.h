// Documents with numbers on the opened year 2024: year parameters that the
// program reads again at once, stored documents and postings made directly,
// the lock rows, and another workstation that holds a lock of its own.
#pragma once

#include "DocumentsFixture.h"
#include "app/RecordLocks.h"
#include "app/TableCatalogue.h"
#include "platform/db/Types.h"
#include "platform/sys/Dates.h"
#include "support/ChildProcess.h"

#include <QStringList>

namespace zotest {

class DokumentTest : public DocumentsTest
{
protected:
    // A year parameter, read afresh by GetRokParam.
    void setParam(const QString& name, const QString& value)
    {
        setRokParam(name, value);
        DM->tblParams.close();
    }

    // A stored document; its id.
    int addDok(const QString& symbol, int numerLiczba, const QString& numer, const QDate& dataKs,
               const QString& zaks = QStringLiteral("N"))
    {
        const int id = int(NextStoredNumber(rok(), 3));
        exec(
            rok(),
            QStringLiteral("insert into R00006QZ (ID, SYMBOL, NUMERLICZBA, NUMER, DATAKS, DATAOPERACJI, "
                           "DATADOWODU, ZAKS, SAMVAT, KODOPER, TYP_DOK) values (?, ?, ?, ?, ?, ?, ?, ?, 'N', "
                           "'JAN', 41)"),
            {id, symbol, numerLiczba, numer, db::dateToStorage(dataKs), db::dateToStorage(dataKs),
             db::dateToStorage(dataKs), zaks});
        return id;
    }

    void addZapis(int idDok, const QString& wn, const QString& ma, double kwota)
    {
        exec(rok(),
             QStringLiteral("insert into R00032QZ (ID, IDDOK, KONTOWN, KONTOMA, KWOTA, KWOTAWAL, KODWAL, "
                            "TYPROZR) values (?, ?, nullif(?, ''), nullif(?, ''), ?, 0, 'PLN', 2)"),
             {int(NextStoredNumber(rok(), 4)), idDok, wn, ma, kwota});
    }

    // "id:ident" of every lock row.
    QString lockRows()
    {
        db::Statement st(rok().connection(), QStringLiteral("select ID, IDENT from R00007QZ order by ID"));
        QStringList out;
        while (st.step())
            out << QStringLiteral("%1:%2").arg(st.int64(0)).arg(st.text(1));
        return out.join(u' ');
    }

    // "NUMERLICZBA:NUMER" of the documents of a symbol in number order.
    QString numbers(const QString& symbol)
    {
        db::Statement st(
            rok().connection(),
            QStringLiteral(
                "select NUMERLICZBA, NUMER from R00006QZ where SYMBOL = ? order by NUMERLICZBA, ID"));
        st.bind(1, symbol);
        QStringList out;
        while (st.step())
            out << QStringLiteral("%1:%2").arg(st.int64(0)).arg(st.text(1));
        return out.join(u' ');
    }

    // Documents whose postings do not balance: Wn and Ma sums differ.
    qint64 unbalancedDocuments()
    {
        return count(rok(),
                     QStringLiteral("select count(*) from (select IDDOK, round(sum(case when KONTOWN is "
                                    "not null then KWOTA else 0 end), 2) as WN, round(sum(case when "
                                    "KONTOMA is not null then KWOTA else 0 end), 2) as MA from R00032QZ "
                                    "group by IDDOK) where WN <> MA"));
    }

    QString yearFolder() const { return RokFolder(suite->root(), 1, QStringLiteral("2024")); }

    static int dayOf(int y, int m, int d) { return sys::dayNumber(QDate(y, m, d)); }

    // Another workstation: Anna holds lock Id on the year until go() or kill().
    std::unique_ptr<ChildProcess> annaHolds(int Id)
    {
        const QString folder = yearFolder();
        auto child = std::make_unique<ChildProcess>([folder, Id](ChildProcess& self) {
            db::Database own(QStringLiteral("dbAnnaWorkstation"));
            own.setFolder(folder);
            own.setSchema(&YearCatalogue());
            own.open();
            QString refused;
            if (!LockDokument(own, Id, QStringLiteral("ANNA"), QStringLiteral("Anna Nowak"), refused))
                return 1;
            self.ready();
            self.awaitGo();
            ReleaseLock(own, Id, QStringLiteral("ANNA"));
            return 0;
        });
        EXPECT_TRUE(child->awaitReady());
        return child;
    }
};

} // namespace zotest
