// The chart filter's record; see FiltrPlanKont.h.
#include "accounts/FiltrPlanKont.h"

#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace {

// Positions count from 1: with BWRP, 2 gives W, while 0, 5 or a negative position gives the star.
QChar letter(int position, const char* letters)
{
    // Position 0 is "all"; the others pick their letter.
    const int n = int(qstrlen(letters));
    return position >= 1 && position <= n ? QLatin1Char(letters[position - 1]) : QLatin1Char('*');
}

} // namespace

TFltPlanKont BuildFltPlanKont(const TFiltrPlanKontValues& Values, bool Wybor, db::Database* Db,
                              QList<int>* Grupa)
{
    TFltPlanKont f;
    // Aktywny starts false and is raised by each criterion that narrows the chart; Wybor is only
    // carried over and does not raise it.
    f.Wybor = Wybor;
    f.Aktywny = false;
    // One bound is enough for a range; the other then stays empty in the record.
    if (Values.Wszystkie || (Values.Od.isEmpty() && Values.Do.isEmpty())) {
        f.BezZakresu = true;
    } else {
        f.BezZakresu = false;
        f.NumerOd = Values.Od;
        f.NumerDo = Values.Do;
        f.Aktywny = true;
    }
    f.Maska = Values.Maska;
    if (!f.Maska.isEmpty()) f.Aktywny = true;

    // Cleared even without a group, so ids from an earlier call cannot linger.
    if (Grupa) Grupa->clear();
    f.FiltrGrupy = Values.IdGrupy != 0;
    // The filter counts as active even if Grupa or Db is null or the group has no accounts; the
    // list is then not filled.
    if (f.FiltrGrupy) {
        f.Aktywny = true;
        if (Grupa && Db) {
            db::Query q;
            q.setDatabaseName(Db->name());
            q.setSessionName(Db->sessionName());
            q.setSql(QStringLiteral("select K.ID from R00013QZ K where K.NUMER in "
                                    "(select P.NUMER from R00010QZ P where P.IDGW = :IDGW)"));
            q.paramByName(QStringLiteral("IDGW")).setAsInt(Values.IdGrupy);
            q.open();
            for (q.first(); !q.eof(); q.next())
                Grupa->append(int(q.fieldByName(QStringLiteral("ID")).asInt()));
        }
    }
    // A dictionary kind without an entry, or the reverse, is ignored.
    if (Values.RodzajKart != 0 && Values.PozycjaKart != 0) {
        f.RodzajKart = Values.RodzajKart;
        f.PozycjaKart = Values.PozycjaKart;
        f.Aktywny = true;
    }
    f.MaskaRodzaj = letter(Values.Rodzaj, "BWRP");
    f.MaskaTyp = letter(Values.Typ, "JD");
    f.Waluta = Values.Waluta;
    f.MaskaZablokowane = letter(Values.Zablokowane, "TN");
    f.MaskaVat = letter(Values.Vat, "TN");
    // The star means no restriction, so only a real letter activates the filter.
    for (QChar c : {f.MaskaRodzaj, f.MaskaTyp, f.MaskaZablokowane, f.MaskaVat})
        if (c != QLatin1Char('*')) f.Aktywny = true;
    if (!f.Waluta.isEmpty()) f.Aktywny = true;
    f.TylkoGlowne = Values.UkryjAnalityki;
    if (f.TylkoGlowne) f.Aktywny = true;
    return f;
}
