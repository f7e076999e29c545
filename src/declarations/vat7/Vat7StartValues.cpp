// The VAT-7 start values; see Vat7StartValues.h.
#include "declarations/vat7/Vat7StartValues.h"

#include "platform/db/Database.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"

#include <algorithm>

namespace vat7 {

namespace {

// The order is a contract: reading and writing both go by index. 0 is StartMonth, 1 is P39, 2 to 9
// are P41 to P48, 10 to 14 the ZWOL and 15 to 19 the OPOD columns.
const char* const kPola[] = {"StartMonth", "P39",      "P41",      "P42",     "P43",      "P44",
                             "P45",        "P46",      "P47",      "P48",     "JedenZWOL", "DwaZWOL",
                             "TrzyZWOL",   "CzteryZWOL", "PiecZWOL", "JedenOPOD", "DwaOPOD", "TrzyOPOD",
                             "CzteryOPOD", "PiecOPOD"};

QString listaPol()
{
    QStringList p;
    for (const char* n : kPola)
        p << QLatin1String(n);
    return p.join(QStringLiteral(", "));
}

} // namespace

TWartPoczVat CzytajWartPoczVat(db::Database& Firma)
{
    TWartPoczVat w;
    db::Statement st(Firma.connection(),
                     QStringLiteral("SELECT ") + listaPol() + QStringLiteral(" FROM F00004QZ LIMIT 1"));
    if (!st.step()) return w;
    if (!st.isNull(0)) {
        const QDate d = db::dateTimeFromStorage(st.text(0)).date();
        // 30 December 1899 is day zero of OLE date-times. That day, an earlier one or an invalid
        // date leaves StartMonth unset.
        if (d > QDate(1899, 12, 30)) w.StartMonth = d;
    }
    w.P39 = st.real(1);
    for (int i = 0; i < 8; ++i)
        w.P41_48[size_t(i)] = st.real(2 + i);
    for (int i = 0; i < 5; ++i) {
        w.Zwol[size_t(i)] = st.real(10 + i);
        w.Opod[size_t(i)] = st.real(15 + i);
    }
    return w;
}

void ZapiszWartPoczVat(db::Database& Firma, const TWartPoczVat& W)
{
    QVariantList v;
    // Values must follow the order of kPola, 2 + 8 + 5 + 5 = 20 of them. An unset month is stored
    // as NULL, which CzytajWartPoczVat tests for.
    v << (W.StartMonth.isValid() ? QVariant(db::dateToStorage(W.StartMonth)) : QVariant()) << W.P39;
    for (double x : W.P41_48)
        v << x;
    for (double x : W.Zwol)
        v << x;
    for (double x : W.Opod)
        v << x;
    // Both statements run before the one commit, so an insert that throws never gets the delete
    // committed.
    db::Transaction tx(Firma);
    // A single row without a key: replaced whole.
    {
        // The inner block ends the delete statement before the insert is prepared.
        db::Statement del(Firma.connection(), QStringLiteral("DELETE FROM F00004QZ"));
        del.exec();
    }
    QString marks;
    for (int i = 0; i < v.size(); ++i)
        marks += i ? QStringLiteral(", ?") : QStringLiteral("?");
    db::Statement st(Firma.connection(), QStringLiteral("INSERT INTO F00004QZ (") + listaPol() +
                                             QStringLiteral(") VALUES (") + marks + QLatin1Char(')'));
    st.bindAll(v);
    st.exec();
    tx.commit();
}

// Only 1 is refused here; 0 passes, and so does a number outside the range, which
// ObetnijWspolczynnikVat7 handles.
QString SprawdzWspolczynnikVat7(int Wspolczynnik)
{
    if (Wspolczynnik == 1)
        return QStringLiteral("Współczynnik wynoszący 1 procent nie jest dopuszczony przez ustawę o VAT.");
    return {};
}

int ObetnijWspolczynnikVat7(int Wspolczynnik, bool* Poprawny)
{
    // 120 becomes 100 and -5 becomes 0, both with Poprawny false.
    const int w = std::clamp(Wspolczynnik, 0, 100);
    if (Poprawny) *Poprawny = w == Wspolczynnik;
    return w;
}

int WspolczynnikZParametru(const QString& Parametr)
{
    // Tested before trimming, so a parameter of spaces alone is not empty and gives 0. The number
    // is not cut to a range: 150 stays 150.
    if (Parametr.isEmpty()) return -1;
    bool ok = false;
    const int w = Parametr.trimmed().toInt(&ok);
    return ok ? w : 0;
}

QString OpisMiesiacaSprzedazy(const QDate& StartMonth, int K)
{
    static const char* const kSprzed[] = {"sprzed miesiąca :", "sprzed dwóch miesięcy :",
                                          "sprzed trzech miesięcy :", "sprzed czterech miesięcy :",
                                          "sprzed pięciu miesięcy :"};
    static const char* const kDopelniacz[] = {"stycznia", "lutego",   "marca",     "kwietnia",
                                              "maja",     "czerwca",  "lipca",     "sierpnia",
                                              "września", "października", "listopada", "grudnia"};
    if (K < 1 || K > 5) return {};
    if (!StartMonth.isValid()) return QString::fromUtf8(kSprzed[K - 1]);
    // January 2005 with K = 2 gives -1, then 11: "z listopada 2004 roku :". K is at most 5, so m
    // is never below -4 and adding 12 once is enough.
    int m = StartMonth.month() - K;
    const bool poprzedni = m < 1;
    if (poprzedni) m += 12;
    const QString nazwa = QString::fromUtf8(kDopelniacz[m - 1]);
    // Polish uses "ze" before "stycznia" and "z" before the other month names.
    const QString z = m == 1 ? QStringLiteral("ze ") : QStringLiteral("z ");
    if (!poprzedni) return z + nazwa + QStringLiteral(" :");
    // The year is named only when the month falls in the year before the start.
    return z + nazwa + QLatin1Char(' ') + QString::number(StartMonth.year() - 1) + QStringLiteral(" roku :");
}

} // namespace vat7
