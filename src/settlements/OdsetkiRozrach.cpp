// The statement with interest; see OdsetkiRozrach.h.
#include "settlements/OdsetkiRozrach.h"

#include "platform/db/Database.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"
#include "platform/sys/Rounding.h"
#include "services/Progress.h"
#include "settlements/FltRozrach.h"
#include "settlements/Odsetki.h"
#include "settlements/RozrachStan.h"

#include <QHash>

namespace {

double round2(long double v)
{
    return double(RoundToDecimals(2, v));
}

QDate storedDate(const db::Statement& st, int column)
{
    return st.isNull(column) ? QDate() : db::dateTimeFromStorage(st.text(column)).date();
}

} // namespace

// The order of the tests decides: WszystkieTypy overrides the single flags, and once Rozliczone is
// off the result is 'N' whatever the other two say. Settled combined with another kind falls
// through to 'W'.
QChar OdsetkiRozrachTryb(const TfltRozrach& Filtr)
{
    if (Filtr.WszystkieTypy) return QLatin1Char('W');
    if (Filtr.Rozliczone && !Filtr.Nierozliczone && !Filtr.Czesciowo) return QLatin1Char('R');
    if (!Filtr.Rozliczone) return QLatin1Char('N');
    return QLatin1Char('W');
}

QString OdsetkiRozrachTytul(QChar Tryb, QChar Strona)
{
    const QString rodzaj =
        Strona == QLatin1Char('W') ? QStringLiteral("należności") : QStringLiteral("zobowiązań");
    // A mode other than 'R' or 'N' is worded as both kinds.
    const QString jakie = Tryb == QLatin1Char('R')   ? QStringLiteral("rozliczonych ")
                          : Tryb == QLatin1Char('N') ? QStringLiteral("nierozliczonych ")
                                                     : QStringLiteral("rozliczonych i nierozliczonych ");
    return QStringLiteral("Zestawienie ") + jakie + rodzaj +
           QStringLiteral(" wraz z naliczonymi odsetkami za zwłokę");
}

// Produces, for each item of the chosen side, one item line followed directly by its payment
// lines. The payments are read before the item line is built because its Kwota is made up from
// them.
QList<TOdsetkiRozrachWiersz> ComputeOdsetkiRozrach(db::Database& Rok, const QVector<TRozrachStan>& Items,
                                                   const TOdsetkiRozrachParams& Params,
                                                   const QList<TStopaOdsetek>& Stopy, QChar Tryb, bool Waluta,
                                                   bool OpisPozycji, bool* BrakStop, bool* Przerwano)
{
    if (!Rok.isOpen()) Rok.open();
    QList<TOdsetkiRozrachWiersz> rows;
    // The payments of an item: its allocations whose partner is dated on or after the item's document.
    db::Statement platnosci(
        Rok.connection(),
        QStringLiteral("select A.KWOTA, A.KWOTAWAL, P.DATADOW, P.NUMERDOW, P.OPIS, P.KONTO from R00021QZ A "
                       "join R00020QZ P on P.ID = case when A.IDWN = ?1 then A.IDMA else A.IDWN end "
                       "where (A.IDWN = ?1 or A.IDMA = ?1) and P.DATADOW >= ?2 order by P.DATADOW, A.ID"));
    // An account's contractor (only a contractor's account has one) or else its name.
    db::Statement kontrahent(
        Rok.connection(), QStringLiteral("select K.NAZWA, Kart.NAZWASKROCONA from R00013QZ K "
                                         "left join R00015QZ Kart on K.IDKART = 1 and K.IDKARTPOZ = Kart.ID "
                                         "where K.NUMER = ?"));
    // Accounts repeat across items and payments, so each is looked up once per run. An account
    // that is not found is remembered too, with an empty text.
    QHash<QString, QString> opisy;
    auto opisKonta = [&](const QString& konto) {
        auto it = opisy.find(konto);
        if (it != opisy.end()) return *it;
        kontrahent.reset();
        kontrahent.bind(1, konto);
        QString opis;
        // The contractor's short name is preferred; the account's own name fills in when that is
        // empty.
        if (kontrahent.step()) opis = kontrahent.text(1).isEmpty() ? kontrahent.text(0) : kontrahent.text(1);
        kontrahent.reset();
        return *opisy.insert(konto, opis);
    };
    // Gathers the missing-rate signal over the whole run: *BrakStop is only ever set to true, so a
    // later item with good rates does not hide an earlier gap.
    auto odsetki = [&](QDate from, QDate to, double amount) {
        bool missing = false;
        const double v = OdsetkiOdKwoty(Stopy, from, to, amount, &missing);
        if (missing && BrakStop) *BrakStop = true;
        return v;
    };

    const int count = int(Items.size());
    services::ProgressRun box(QStringLiteral("Generowanie zestawienia"), QString(), count, true);
    int n = 0;
    for (const TRozrachStan& item : Items) {
        // Stands before the side test so that skipped items also advance the counter and it
        // reaches count. A true result means the user stopped the run, and the rows gathered so
        // far are dropped.
        if (box.step(QStringLiteral("Przeglądanie rozrachunku: %1 / %2").arg(++n).arg(count))) {
            if (Przerwano) *Przerwano = true;
            return {};
        }
        if (item.Strona != QString(Params.Strona)) continue;
        struct Platnosc
        {
            double kwota;
            QDate data;
            QString numer, opis, konto;
        };
        QList<Platnosc> payments;
        platnosci.reset();
        platnosci.bind(1, item.Id);
        platnosci.bind(2, item.DataDow.isValid() ? QVariant(db::dateToStorage(item.DataDow))
                                                 : QVariant(QString()));
        // The amount is taken from KWOTAWAL or KWOTA here, once, so the code below works the same
        // way in either currency mode.
        while (platnosci.step())
            payments.append({Waluta ? platnosci.real(1) : platnosci.real(0), storedDate(platnosci, 2),
                             platnosci.text(3), platnosci.text(4), platnosci.text(5)});
        platnosci.reset();
        const double open = Waluta ? item.OtwarteWal : item.Otwarte;
        // An item with nothing open and no listed payment would print an empty line.
        if (open == 0 && payments.isEmpty()) continue;

        TOdsetkiRozrachWiersz w;
        w.DataDow = item.DataDow;
        w.NumerDow = item.NumerDow;
        // The amount is rebuilt from what is listed rather than taken from item.Kwota: 300 open
        // with payments of 500 and 200 gives 1000. Allocations against earlier documents are
        // therefore not part of it.
        long double kwota = open;
        for (const Platnosc& p : payments)
            kwota = RoundToDecimals(2, kwota + p.kwota);
        w.Kwota = double(kwota);
        // In mode 'N' the paid part sits on the item line and enters the sums there; the payment
        // lines below then stay out of the sums, otherwise the same money would count twice.
        if (Tryb == QLatin1Char('N')) {
            w.ZaplaconoJest = true;
            w.ZaplaconoDoSumy = true;
            w.Zaplacono = Waluta ? round2((long double)item.KwotaWal - item.KwotaWalRozl)
                                 : round2((long double)item.Kwota - item.KwotaRozl);
        }
        w.Pozostalo = open;
        w.DataPlat = item.DataPlatnosci;
        // With settled items only the payments earn interest, so the item line keeps an invalid
        // date.
        if (Tryb != QLatin1Char('R')) w.DataOdsetek = Params.DataObliczen;
        // Interest on the open amount needs a due date strictly before the calculation day. Due on
        // the 10th and calculated on the 20th gives Dni 10, the same days (11 to 20) that
        // ComputeOdsetki charges.
        if (open != 0 && item.DataPlatnosci.isValid() && item.DataPlatnosci < Params.DataObliczen) {
            w.Dni = int(item.DataPlatnosci.daysTo(Params.DataObliczen));
            w.Odsetki = odsetki(item.DataPlatnosci, Params.DataObliczen, open);
        }
        w.Opis = OpisPozycji ? item.Opis : opisKonta(item.Konto);
        rows.append(w);

        for (const Platnosc& p : payments) {
            TOdsetkiRozrachWiersz pw;
            pw.Platnosc = true;
            pw.DataDow = p.data;
            pw.NumerDow = p.numer;
            pw.Zaplacono = p.kwota;
            pw.ZaplaconoJest = true;
            // The other half of the rule for mode 'N': the amount is printed here but not added
            // up.
            pw.ZaplaconoDoSumy = Tryb != QLatin1Char('N');
            pw.DataOdsetek = p.data;
            // Zero for a payment on the due date or when either date is missing, negative for an
            // early one; none of these earns interest.
            const int dni =
                item.DataPlatnosci.isValid() && p.data.isValid() ? int(item.DataPlatnosci.daysTo(p.data)) : 0;
            if (dni >= 1) {
                pw.Dni = dni;
                // Charged on this payment's amount up to its own date; the part still open is
                // charged on the item line.
                pw.Odsetki = odsetki(item.DataPlatnosci, p.data, p.kwota);
            }
            pw.Opis = OpisPozycji ? p.opis : opisKonta(p.konto);
            rows.append(pw);
        }
    }
    return rows;
}
