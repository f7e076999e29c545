// The account balance of the document editor; see SaldoKonta.h.
#include "documents/SaldoKonta.h"

#include "app/DMServer.h"
#include "app/GlobalRoutines.h"
#include "documents/RecordScan.h"
#include "platform/db/Sqlite.h"
#include "platform/sys/Rounding.h"

#include <algorithm>

namespace {

// Sums are brought back to two decimals after each addition, so binary remainders do not pile up
// over a long run of postings: 0.1 + 0.2 ends as 0.3, not 0.30000000000000004.
double round2(long double v)
{
    return double(RoundToDecimals(2, v));
}

// Sums of KWOTA and KWOTAWAL of the stored postings with the account on one side,
// other documents only. The side's column comes from this code, never from input.
void storedTurnover(const QString& column, const QString& konto, int idDok, double& kwota, double& kwotaWal)
{
    // A column name cannot be a bound parameter, so it is joined into the text, while the account
    // and the document id are bound.
    db::Statement st(DM->dbFirmRok.connection(),
                     QStringLiteral("select KWOTA, KWOTAWAL from R00032QZ where ") + column +
                         QStringLiteral(" = ? and IDDOK <> ?"));
    st.bind(1, konto);
    st.bind(2, idDok);
    while (st.step()) {
        // The amounts are added to what the caller passes in, so both outputs must start at 0;
        // ComputeSaldoKonta hands over fields of a freshly reset record.
        kwota = round2(kwota + round2(st.value(0).toDouble()));
        kwotaWal = round2(kwotaWal + round2(st.value(1).toDouble()));
    }
}

} // namespace

bool ComputeSaldoKonta(const QString& Konto, int IdDok, db::Dataset& Zapisy, TSaldoKontaRec& Rec)
{
    // The reset comes before the lookup, so when the account is not found the caller gets zero
    // amounts and not those of an earlier account. Only the copy kept in Rec is cut to 20
    // characters; the searches use the full Konto.
    Rec = TSaldoKontaRec();
    Rec.Konto = Konto.left(20);
    int idKonta = 0;
    {
        db::Statement st(DM->dbFirmRok.connection(),
                         QStringLiteral("select ID, WALUTA from R00013QZ where NUMER = ?"));
        st.bind(1, Konto);
        if (!st.step()) return false;
        idKonta = int(st.int64(0));
        Rec.KodWal = st.text(1).left(3);
    }
    Rec.Walutowe = Rec.KodWal != QLatin1String("PLN");

    QString zatw;
    GetRokParam(QStringLiteral("BILANS_ZATW"), zatw);
    Rec.BilansOtw = zatw == QLatin1String("T");
    // Without approval, or without a row for the account, the Bo fields stay 0; BilansOtw tells
    // the first case apart from a true zero balance.
    if (Rec.BilansOtw) {
        db::Statement st(
            DM->dbFirmRok.connection(),
            QStringLiteral("select SALDOWN, SALDOMA, SALDOWALWN, SALDOWALMA from R00004QZ where ID = ?"));
        // Opening balances are keyed by the account's id, postings by its number, hence the id
        // read above.
        st.bind(1, idKonta);
        if (st.step()) {
            Rec.BoWn = round2(st.value(0).toDouble());
            Rec.BoMa = round2(st.value(1).toDouble());
            Rec.BoWalWn = round2(st.value(2).toDouble());
            Rec.BoWalMa = round2(st.value(3).toDouble());
        }
    }

    storedTurnover(QStringLiteral("KONTOWN"), Konto, IdDok, Rec.ObrWn, Rec.ObrWalWn);
    storedTurnover(QStringLiteral("KONTOMA"), Konto, IdDok, Rec.ObrMa, Rec.ObrWalMa);
    if (Zapisy.isActive()) {
        TRecordScan scan(Zapisy, true);
        for (Zapisy.first(); !Zapisy.eof(); Zapisy.next()) {
            const double kwota = round2(Zapisy.fieldByName(QStringLiteral("KWOTA")).asDouble());
            const double kwotaWal = round2(Zapisy.fieldByName(QStringLiteral("KWOTAWAL")).asDouble());
            // Two separate tests, not an else: a posting with the account on both sides must count
            // in both turnovers.
            if (Zapisy.fieldByName(QStringLiteral("KONTOWN")).asString() == Konto) {
                Rec.ObrWn = round2(Rec.ObrWn + kwota);
                Rec.ObrWalWn = round2(Rec.ObrWalWn + kwotaWal);
            }
            if (Zapisy.fieldByName(QStringLiteral("KONTOMA")).asString() == Konto) {
                Rec.ObrMa = round2(Rec.ObrMa + kwota);
                Rec.ObrWalMa = round2(Rec.ObrWalMa + kwotaWal);
            }
        }
    }
    return true;
}

// With Wn 150 and Ma 100 the result is 50 and 0; equal sides give 0 and 0. A negative side crosses
// over: Wn -20 and Ma 0 give 0 and 20.
void NetSaldo(double Wn, double Ma, double& SaldoWn, double& SaldoMa)
{
    const double mniejsza = std::min(Wn, Ma);
    SaldoWn = round2(Wn - mniejsza);
    SaldoMa = round2(Ma - mniejsza);
}
