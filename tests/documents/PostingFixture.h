// Documents and postings written straight into the open year (2024), for the
// tests of posting to the journal, the document filter, the printout and the
// document browser; and another workstation working on the same year.
#pragma once

#include "DocumentsFixture.h"
#include "app/RecordLocks.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"
#include "platform/sys/Dates.h"
#include "support/ChildProcess.h"

#include <QDate>
#include <algorithm>

namespace zotest {

// A document to write; each setter returns the document, so a test names only
// what matters to it: Dok().symbol("B01").dataKs(QDate(2024, 1, 3)).
struct Dok
{
    QString Symbol = QStringLiteral("PK");
    QString Numer; // empty: "D<id>"
    QDate DataKs = QDate(2024, 1, 10);
    QString Zaks = QStringLiteral("N");
    QString SamVat = QStringLiteral("N");
    QString KodOper = QStringLiteral("JAN");
    QString NumerDow;

    Dok& symbol(const QString& v)
    {
        Symbol = v;
        return *this;
    }
    Dok& numer(const QString& v)
    {
        Numer = v;
        return *this;
    }
    Dok& dataKs(const QDate& v)
    {
        DataKs = v;
        return *this;
    }
    Dok& zaks(const QString& v)
    {
        Zaks = v;
        return *this;
    }
    Dok& samVat(const QString& v)
    {
        SamVat = v;
        return *this;
    }
    Dok& kodOper(const QString& v)
    {
        KodOper = v;
        return *this;
    }
    Dok& numerDow(const QString& v)
    {
        NumerDow = v;
        return *this;
    }
};

// A posting to write, in the same manner.
struct Zapis
{
    QString Wn = QStringLiteral("100");
    QString Ma = QStringLiteral("200");
    double Kwota = 10;
    double KwotaWal = 0;
    QString KodWal = QStringLiteral("PLN");
    QVariant Idks; // null: not posted
    QString Opis;

    Zapis& wn(const QString& v)
    {
        Wn = v;
        return *this;
    }
    Zapis& ma(const QString& v)
    {
        Ma = v;
        return *this;
    }
    Zapis& kwota(double v)
    {
        Kwota = v;
        return *this;
    }
    Zapis& kwotaWal(double v)
    {
        KwotaWal = v;
        return *this;
    }
    Zapis& kodWal(const QString& v)
    {
        KodWal = v;
        return *this;
    }
    Zapis& idks(int v)
    {
        Idks = v;
        return *this;
    }
    Zapis& opis(const QString& v)
    {
        Opis = v;
        return *this;
    }
};

class PostingTest : public DocumentsTest
{
protected:
    // A document with the next id (or the one given); its number defaults to "D<id>".
    int addDok(Dok d = Dok(), int id = 0)
    {
        if (id == 0) id = ++lastDok_;
        lastDok_ = std::max(lastDok_, id);
        if (d.Numer.isEmpty()) d.Numer = QStringLiteral("D%1").arg(id);
        exec(rok(),
             QStringLiteral(
                 "INSERT INTO R00006QZ (ID, SYMBOL, NUMERLICZBA, NUMER, NUMERDOW, DATAKS, KODOPER, ZAKS, "
                 "SAMVAT) VALUES (?, ?, ?, ?, nullif(?, ''), ?, ?, ?, ?)"),
             {id, d.Symbol, id, d.Numer, d.NumerDow, db::dateToStorage(d.DataKs), d.KodOper, d.Zaks,
              d.SamVat});
        return id;
    }
    // A posting of the document with the next id (or the one given).
    int addZapis(int idDok, Zapis z = Zapis(), int id = 0)
    {
        if (id == 0) id = ++lastZapis_;
        lastZapis_ = std::max(lastZapis_, id);
        exec(rok(),
             QStringLiteral(
                 "INSERT INTO R00032QZ (ID, IDKS, IDDOK, KONTOWN, KONTOMA, KWOTA, KWOTAWAL, KODWAL, OPIS) "
                 "VALUES (?, ?, ?, nullif(?, ''), nullif(?, ''), ?, ?, ?, nullif(?, ''))"),
             {id, z.Idks, idDok, z.Wn, z.Ma, z.Kwota, z.KwotaWal, z.KodWal, z.Opis});
        return id;
    }
    void addZapisy(int idDok, int count, Zapis z = Zapis())
    {
        for (int i = 0; i < count; ++i)
            addZapis(idDok, z);
    }

    // "id:IDKS" of the document's postings in id order ("id:-" while empty).
    QString idks(int idDok)
    {
        db::Statement st(rok().connection(),
                         QStringLiteral("SELECT ID, IDKS FROM R00032QZ WHERE IDDOK = ? ORDER BY ID"));
        st.bind(1, idDok);
        QStringList out;
        while (st.step())
            out << QStringLiteral("%1:%2")
                       .arg(st.int64(0))
                       .arg(st.isNull(1) ? QStringLiteral("-") : st.text(1));
        return out.join(u' ');
    }
    QString zaks(int idDok)
    {
        return value(rok(), QStringLiteral("SELECT ZAKS FROM R00006QZ WHERE ID = ?"), {idDok}).toString();
    }
    QString yearFolder() const { return RokFolder(suite->root(), 1, QStringLiteral("2024")); }
    static int dayOf(int y, int m, int d) { return sys::dayNumber(QDate(y, m, d)); }

    // Another workstation: Anna holds lock Id on the year until go().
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

    const widgets::MessageRequest& lastMessage() const { return dialogs.messages().back().request; }
    QStringList messageTexts() const
    {
        QStringList out;
        for (const ShownMessage& m : dialogs.messages())
            out << m.request.text;
        return out;
    }

private:
    int lastDok_ = 0;
    int lastZapis_ = 0;
};

} // namespace zotest
