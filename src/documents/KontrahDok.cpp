// The contractor of a document from its postings; see KontrahDok.h.
#include "documents/KontrahDok.h"

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/Sqlite.h"

// The separators are fixed, so an empty field leaves its comma or space behind: city "Łódź", code
// "90-001", street "Polna", house "5" and country "Polska" give "Łódź 90-001, Polna 5, Polska",
// and without the country the text ends in ", ".
QString TKontrahDok::Adres() const
{
    return Miejscowosc + QLatin1Char(' ') + Kod + QStringLiteral(", ") + Ulica + QLatin1Char(' ') + Dom +
           QStringLiteral(", ") + Panstwo;
}

QList<TKontrahDok> FindKontrahenciDok(db::Database& Db, const QStringList& Konta)
{
    QList<TKontrahDok> out;
    // Empty and repeated numbers are dropped, so "201-1", "", "201-1" binds one value.
    QStringList numbers;
    for (const QString& k : Konta)
        if (!k.isEmpty() && !numbers.contains(k)) numbers << k;
    // Nothing to look for: the query would have no marks in its IN list, so it is not run at all.
    if (numbers.isEmpty()) return out;
    // Only the placeholders go into the text; the numbers are bound.
    QStringList marks;
    marks.reserve(numbers.size());
    for (int i = 0; i < numbers.size(); ++i) marks << QStringLiteral("?");
    db::Statement st(Db.connection(),
                     QStringLiteral("SELECT k.ID, k.NUMER, a.NUMER, k.NAZWAPELNA, k.NAZWASKROCONA, k.NIP, k.REGON, "
                                    "k.PANSTWO, k.KODKRAJU, k.ULICA, k.DOM, k.KOD, k.MIEJSCOWOSC "
                                    "FROM R00013QZ a JOIN R00015QZ k ON k.ID = a.IDKARTPOZ "
                                    "WHERE a.IDKART = 1 AND a.NUMER IN (") +
                         marks.join(QLatin1Char(',')) + QStringLiteral(") ORDER BY a.NUMER"));
    QVariantList values;
    for (const QString& n : numbers) values << n;
    // One value per mark, in the order of numbers; both lists must keep the same length.
    st.bindAll(values);
    while (st.step()) {
        TKontrahDok k;
        // Columns are read by position, so a change to the SELECT list must be repeated here.
        // Position 1 is the contractor's NUMER, position 2 the account's.
        k.Id = int(st.int64(0));
        k.Numer = int(st.int64(1));
        k.Konto = st.text(2);
        k.NazwaPelna = st.text(3);
        k.NazwaSkrocona = st.text(4);
        k.Nip = st.text(5);
        k.Regon = st.text(6);
        k.Panstwo = st.text(7);
        k.KodKraju = st.text(8);
        k.Ulica = st.text(9);
        k.Dom = st.text(10);
        k.Kod = st.text(11);
        k.Miejscowosc = st.text(12);
        out.append(k);
    }
    return out;
}

void TakeKontrahDok(db::Dataset& Header, const TKontrahDok& Kontrah)
{
    // A header already being edited or inserted keeps its pending changes. The row is left in that
    // state: posting it is up to the caller.
    if (Header.state() != db::Dataset::State::Edit && Header.state() != db::Dataset::State::Insert) Header.edit();
    auto set = [&Header](const char* name, const QString& value) {
        Header.fieldByName(QLatin1String(name)).setAsString(value);
    };
    set("NAZWASKROCONA", Kontrah.NazwaSkrocona);
    set("NIP", Kontrah.Nip);
    set("MIEJSCOWOSC", Kontrah.Miejscowosc);
    set("KOD", Kontrah.Kod);
    set("ULICA", Kontrah.Ulica);
    set("DOM", Kontrah.Dom);
    set("KODKRAJU", Kontrah.KodKraju);
}
