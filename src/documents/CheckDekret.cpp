// The posting check and the posting currency; see CheckDekret.h.
#include "documents/CheckDekret.h"

#include "app/DMServer.h"
#include "platform/db/Error.h"
#include "platform/db/Sqlite.h"
#include "platform/sys/Rounding.h"

namespace {

// Judges one posting's two accounts and amounts against the chart of accounts, and derives the
// posting currency from two currency codes. CheckDekret stops at the first test that fails, so its
// result is one message with the flags of the fields at fault. It relies on the two chart lookups,
// which query R00013QZ afresh on each call and keep nothing between calls. The year database must
// be open as soon as a non-empty number is looked up.
const QString kPLN = QStringLiteral("PLN");

// Throws instead of returning an unusable database. Nothing here catches it, so with no year open
// CheckDekret can end in a db::Error rather than in a Message.
db::Database& rokDatabase()
{
    if (!DM || !DM->dbFirmRok.isOpen()) throw db::Error(QStringLiteral("Nie otwarto roku obrachunkowego"));
    return DM->dbFirmRok;
}

// A currency of its own: an account without a code is kept in złoty.
bool isForeign(const QString& waluta)
{
    return !waluta.isEmpty() && waluta != kPLN;
}

// The faults of one side, the last that applies being the one reported.
QString kontoFault(const QString& strona, const QString& numer)
{
    const QString prefix =
        QStringLiteral("Konto ") + strona + QStringLiteral(" (") + numer + QStringLiteral(") ");
    // Each later test overwrites the message of an earlier one. A missing account leaves konto
    // empty, so the type and block tests cannot match, but the sub-account test goes by the number
    // alone: with 201 absent and 201-1 present, the sub-account message is the one returned.
    QString message;
    TKontoRec konto;
    if (!ReadDekretKonto(numer, konto)) message = prefix + QStringLiteral("nie istnieje!");
    if (konto.TYP == QLatin1String("D")) message = prefix + QStringLiteral("jest dwusaldowe!");
    if (konto.ZABLOKOWANE == QLatin1String("T")) message = prefix + QStringLiteral("jest zablokowane!");
    if (KontoMaPodrzedne(numer)) message = prefix + QStringLiteral("posiada konta podrzędne!");
    return message;
}

} // namespace

bool ReadDekretKonto(const QString& Numer, TKontoRec& Konto)
{
    // Emptied before any exit, so a caller that reuses a record never sees the fields of the
    // account read before.
    Konto = TKontoRec();
    if (Numer.isEmpty()) return false;
    db::Statement st(rokDatabase().connection(),
                     QStringLiteral("SELECT ID, NUMER, NAZWA, RODZAJ, TYP, ZABLOKOWANE, WALUTA, VAT, IDKART, "
                                    "IDKARTPOZ FROM R00013QZ WHERE NUMER = ?"));
    st.bind(1, Numer);
    if (!st.step()) return false;
    Konto.ID = int32_t(st.int64(0));
    Konto.NUMER = st.text(1);
    Konto.NAZWA = st.text(2);
    Konto.RODZAJ = st.text(3);
    Konto.TYP = st.text(4);
    Konto.ZABLOKOWANE = st.text(5);
    Konto.WALUTA = st.text(6);
    Konto.VAT = st.text(7);
    Konto.IDKART = int32_t(st.int64(8));
    Konto.IDKARTPOZ = int32_t(st.int64(9));
    return true;
}

bool KontoMaPodrzedne(const QString& Numer)
{
    // An empty number would otherwise search for accounts that begin with "-".
    if (Numer.isEmpty()) return false;
    // Numbers compare byte-wise, and '.' follows '-': the half-open range holds
    // exactly the numbers that begin with Numer + "-", whatever Numer contains
    // (a typed '%' or '_' is only a character here).
    db::Statement st(rokDatabase().connection(),
                     QStringLiteral("SELECT 1 FROM R00013QZ WHERE NUMER >= ? AND NUMER < ? LIMIT 1"));
    // For 201 the range runs from "201-" up to, but not including, "201.": 201-1 and 201-1-5 fall
    // inside, 2010 and 201 itself outside.
    st.bind(1, QString(Numer + QLatin1Char('-')));
    st.bind(2, QString(Numer + QLatin1Char('.')));
    return st.step();
}

QString DekretWaluta(const QString& WalutaWn, const QString& WalutaMa)
{
    // A single foreign code wins from either side: EUR with PLN, or EUR with an empty code, gives
    // EUR.
    if (isForeign(WalutaWn) && !isForeign(WalutaMa)) return WalutaWn;
    if (isForeign(WalutaMa) && !isForeign(WalutaWn)) return WalutaMa;
    if (WalutaWn == WalutaMa && !WalutaWn.isEmpty()) return WalutaWn;
    // Reached by two empty codes, by PLN with an empty code, and by two different foreign codes, a
    // pair that CheckDekret rejects.
    return kPLN;
}

void CheckDekret(const QString& KontoWn, const QString& KontoMa, double Kwota, double KwotaWal,
                 QString& Message, bool& ErrorWn, bool& ErrorMa, bool& ErrorKwota)
{
    Message.clear();
    ErrorWn = ErrorMa = ErrorKwota = false;

    if (KontoWn.isEmpty() && KontoMa.isEmpty()) {
        Message = QStringLiteral("Brak konta WINIEN i konta MA.");
        ErrorWn = ErrorMa = true;
        return;
    }
    // The pair of empty numbers has already returned, so equality here means one real number on
    // both sides.
    if (KontoWn == KontoMa) {
        Message = QStringLiteral("To samo konto (") + KontoWn +
                  QStringLiteral(") występuje po stronie WINIEN i MA!");
        ErrorWn = ErrorMa = true;
        return;
    }
    // One empty side is allowed: its account test is skipped, and so are the tests on the pair
    // further down.
    if (!KontoWn.isEmpty()) {
        Message = kontoFault(QStringLiteral("WINIEN"), KontoWn);
        if (!Message.isEmpty()) {
            ErrorWn = true;
            return;
        }
    }
    if (!KontoMa.isEmpty()) {
        Message = kontoFault(QStringLiteral("MA"), KontoMa);
        if (!Message.isEmpty()) {
            ErrorMa = true;
            return;
        }
    }
    TKontoRec wn;
    TKontoRec ma;
    // Both numbers have passed the existence test by now, so a read normally fails here only for
    // an empty side.
    if (ReadDekretKonto(KontoWn, wn) && ReadDekretKonto(KontoMa, ma)) {
        // An account without a currency code is a złoty account, as for the posting currency.
        if (isForeign(wn.WALUTA) && isForeign(ma.WALUTA) && wn.WALUTA != ma.WALUTA) {
            Message = QStringLiteral("Oba konta są walutowe (waluty różne od PLN)!");
            ErrorWn = ErrorMa = true;
            return;
        }
        if (wn.RODZAJ == QLatin1String("R") && ma.RODZAJ == QLatin1String("R")) {
            Message = QStringLiteral("Oba konta są rozrachunkowe (trzeba stworzyć dwa oddzielne dekrety)!");
            ErrorWn = ErrorMa = true;
            return;
        }
    }
    // The amounts as they will be stored: a posting that would store 0,00 is zero.
    const double kwota = double(RoundToDecimals(2, Kwota));
    const double kwotaWal = double(RoundToDecimals(2, KwotaWal));
    // Tested after rounding: 0.004 becomes 0.00 and is refused.
    if (kwota == 0) {
        Message = QStringLiteral("Kwota dekretu nie może być zerowa!");
        ErrorKwota = true;
        return;
    }
    // A currency amount of zero goes with either sign, and two negative amounts pass. Only
    // opposite signs are refused, such as 100 with -25.
    if ((kwota > 0 && kwotaWal < 0) || (kwota < 0 && kwotaWal > 0)) {
        Message = QStringLiteral("Kwota złotówkowa i kwota walutowa\r\nmuszą być obie dotatnie lub ujemne!");
        ErrorKwota = true;
    }
}
