// Postings from a posting template; see WprowadzWzorzec.h.
#include "documents/WprowadzWzorzec.h"

#include "app/DMServer.h"
#include "app/IdCounters.h"
#include "documents/CheckDekret.h"
#include "documents/RozrachunkiDekretow.h"
#include "platform/db/Dataset.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Field.h"
#include "platform/db/Sqlite.h"
#include "platform/sys/Rounding.h"

namespace {

const QString kPln = QStringLiteral("PLN");

QString walutaKonta(const QString& Numer)
{
    // A one-sided line has no account on the other side; it counts as "PLN" without a query. An
    // account that is not in the chart, or has no currency, gives "PLN" as well.
    if (Numer.isEmpty()) return kPln;
    db::Statement st(DM->dbFirmRok.connection(),
                     QStringLiteral("SELECT WALUTA FROM R00013QZ WHERE NUMER = ?"));
    st.bind(1, Numer);
    const QString w = st.step() ? st.text(0) : QString();
    return w.isEmpty() ? kPln : w;
}

db::Field& F(db::Dataset& ds, const char* name)
{
    return ds.fieldByName(QLatin1String(name));
}

} // namespace

QString WzorzecWaluta(const QString& WalutaWn, const QString& WalutaMa)
{
    QString w = kPln;
    if (!WalutaWn.isEmpty() && WalutaWn != kPln) w = WalutaWn;
    // Tested last, so the credit side wins: debit EUR with credit USD gives USD, while debit EUR
    // with credit PLN stays EUR.
    if (!WalutaMa.isEmpty() && WalutaMa != kPln) w = WalutaMa;
    return w;
}

QList<TWzorzecPoz> WzorzecRows(db::Dataset& Lines)
{
    QList<TWzorzecPoz> rows;
    db::ControlsDisabled quiet(Lines);
    db::KeepPosition keep(Lines);
    for (Lines.first(); !Lines.eof(); Lines.next()) {
        TWzorzecPoz p;
        p.KontoWn = F(Lines, "KONTOWN").asString();
        p.KontoMa = F(Lines, "KONTOMA").asString();
        p.Opis = F(Lines, "OPIS").asString();
        p.DelRozrach = F(Lines, "DELROZRACH").asString();
        // Kwota and KwotaWal keep their zeros here, so a row in which nothing is typed is later
        // passed over by DopiszWzorzec.
        p.KodWal = WzorzecWaluta(walutaKonta(p.KontoWn), walutaKonta(p.KontoMa));
        rows << p;
    }
    return rows;
}

QStringList DopiszWzorzec(const QList<TWzorzecPoz>& Rows, int IdDok, db::Dataset& Zapisy,
                          db::Dataset& Rozrach, db::Dataset* RozrPoz, db::Dataset& Dok,
                          const std::function<void(int Row, int Count)>& Step)
{
    QStringList errors;
    int n = 0;
    for (const TWzorzecPoz& p : Rows) {
        // Counts passed-over and refused rows too, so that "Pozycja n" names the row the user
        // sees.
        ++n;
        if (Step) Step(n, int(Rows.size()));
        // Rounding comes before the zero test: 0.004 becomes 0 and the row is skipped instead of
        // being posted with no amount.
        const double kwota = double(RoundToDecimals(2, p.Kwota));
        if (kwota == 0) continue;
        // A złoty line has no currency amount, whatever was typed.
        const double kwotaWal = p.KodWal == kPln ? 0.0 : double(RoundToDecimals(2, p.KwotaWal));
        QString message;
        bool errorWn = false, errorMa = false, errorKwota = false;
        CheckDekret(p.KontoWn, p.KontoMa, kwota, kwotaWal, message, errorWn, errorMa, errorKwota);
        if (errorWn || errorMa || errorKwota) {
            errors << QStringLiteral("Pozycja ") + QString::number(n) + QStringLiteral(":   ") + message;
            // A refusal drops only its own row; rows before it are already posted and those after
            // it are still tried.
            continue;
        }
        Zapisy.append();
        // The number is drawn only once the check has passed, so refused rows use none up.
        F(Zapisy, "ID").setAsInt(int(NextStoredNumber(DM->dbFirmRok, 4)));
        F(Zapisy, "IDKS").clear();
        F(Zapisy, "IDDOK").setAsInt(IdDok);
        F(Zapisy, "KONTOWN").setAsString(p.KontoWn);
        F(Zapisy, "KONTOMA").setAsString(p.KontoMa);
        F(Zapisy, "KWOTA").setAsDouble(kwota);
        F(Zapisy, "KWOTAWAL").setAsDouble(kwotaWal);
        F(Zapisy, "KODWAL").setAsString(p.KodWal);
        F(Zapisy, "OPIS").setAsString(p.Opis);
        F(Zapisy, "IDROZR").clear();
        // Posted before the settlement calls, which are handed Zapisy itself and not the values of
        // the row.
        Zapisy.post();
        // Any value other than "T" or "t", an empty one included, creates settlement items. Each
        // side that has an account gets its own call, debit first.
        if (p.DelRozrach.toUpper() != QLatin1String("T")) {
            if (!p.KontoWn.isEmpty())
                UpdateRozrachFromDekret(IdDok, Zapisy, Rozrach, RozrPoz, Dok, p.KontoWn, QStringLiteral("W"),
                                        true, QDate());
            if (!p.KontoMa.isEmpty())
                UpdateRozrachFromDekret(IdDok, Zapisy, Rozrach, RozrPoz, Dok, p.KontoMa, QStringLiteral("M"),
                                        true, QDate());
        }
    }
    return errors;
}
