/*
 * Turns a set of rate-list bits into the introduction dates that pick VAT rates, and decides which
 * rates may be added, edited or deleted. The filter text and the membership test walk the same
 * member table and the same extra ids, so a change to either table reaches both. The deletion
 * check puts the id rules before the search for register rows, and the editor check looks at the
 * typed values alone. New ids for the old list are drawn from a stored counter, which is read
 * before it is advanced.
 */
#include "documents/StawkiVat.h"

#include "app/IdCounters.h"
#include "platform/db/Database.h"
#include "platform/db/Sqlite.h"
#include "platform/sys/Format.h"

namespace {
// The members in the order the filter names them.
constexpr int kMembers[] = {slDo2004, slOd2004, slOd2008, slOd2011};
// The 2011 list also takes these rates of 2004.
constexpr int kStawki2011Z2004[] = {sv0, svZw, svNP};
// The peek at R00016QZ and the draw in NextStawkaStaraId must use this same key, or the limit
// would be tested on another counter.
constexpr int kStawkaVatCounter = 7;
} // namespace

// Takes a single bit, not a set: 12 (slOd2004 with slOd2008) falls to the default and gives an
// invalid date. Rates are matched to these dates by equality, so a date changed here empties its
// list.
QDate DataWprowadzeniaListy(int member)
{
    switch (member) {
    case slBrak: return QDate(1899, 12, 30);
    case slDo2004: return QDate(1994, 1, 1);
    case slOd2004: return QDate(2004, 5, 1);
    case slOd2008: return QDate(2008, 1, 1);
    case slOd2011: return QDate(2011, 1, 1);
    default: return {};
    }
}

QString StawkiVatFilter(int rateSets)
{
    QStringList parts;
    for (int member : kMembers) {
        if (!(rateSets & member)) continue;
        QString condition =
            QStringLiteral("DATAWPROWADZENIA = ") + sys::formatDate(DataWprowadzeniaListy(member));
        if (member == slOd2011) {
            condition = QLatin1Char('(') + condition;
            for (int id : kStawki2011Z2004) condition += QStringLiteral(" OR ID = %1").arg(id);
            condition += QLatin1Char(')');
        }
        parts << condition;
    }
    // slBrak is not in kMembers, so it adds no condition of its own: 1 and 0 both end here, while
    // slBrak with slDo2004 filters like slDo2004 alone.
    if (parts.isEmpty())
        return QStringLiteral("DATAWPROWADZENIA = ") + sys::formatDate(DataWprowadzeniaListy(slBrak));
    return parts.join(QStringLiteral(" OR "));
}

// For set 16, rate 104 introduced on 1 May 2004 belongs through its id, while rate 101 of the same
// date does not.
bool StawkaWZestawie(int id, const QDate& dataWprowadzenia, int rateSets)
{
    bool any = false;
    for (int member : kMembers) {
        if (!(rateSets & member)) continue;
        any = true;
        if (dataWprowadzenia == DataWprowadzeniaListy(member)) return true;
        if (member == slOd2011)
            for (int extra : kStawki2011Z2004)
                if (id == extra) return true;
    }
    // The 1899 date counts only when no listed member was asked for, as in the filter.
    return !any && dataWprowadzenia == DataWprowadzeniaListy(slBrak);
}

bool IsStawkaPredefiniowana(int id)
{
    return (id >= 1 && id <= 6) || (id >= 101 && id <= 113);
}

// The limits add up over the bits. In set 28 rate 109 fails the 108 test but is caught by the 113
// one; in set 2 only ids up to 6 are protected.
bool IsStawkaChronionaPrzedUsunieciem(int id, int rateSets)
{
    if (id <= 6) return true;
    if ((rateSets & (slOd2004 | slOd2008)) && id <= 108) return true;
    if ((rateSets & slOd2011) && id <= 113) return true;
    return false;
}

// The set is compared as a whole, not by bit: id 7 is open to editing in set 2 but locked in set
// 14, although that set contains the old list too.
bool IsStawkaZablokowanaWEdytorze(int id, int rateSets)
{
    return rateSets == kStawkiDo2004 ? id < 7 : id < 114;
}

const QList<TPozycjaDeklaracji>& PozycjeDeklaracjiStawki()
{
    static const QList<TPozycjaDeklaracji> items = {
        {QStringLiteral("24"), QStringLiteral("poz. 23, 24 i 25")},
        {QStringLiteral("27"), QStringLiteral("poz. 26, 27 i 28")},
        {QStringLiteral("59"), QStringLiteral("vat do poz. 59")},
    };
    return items;
}

bool StawkaUzywana(db::Database& Db, int id)
{
    db::Statement st(Db.connection(), QStringLiteral("SELECT 1 FROM R00031QZ WHERE IDSTAWKI = ? LIMIT 1"));
    st.bindAll({id});
    return st.step();
}

QString CheckUsunStawke(db::Database& Db, int id, int rateSets)
{
    // The id rule needs no query, so a predefined rate is refused before the register is searched.
    if (IsStawkaChronionaPrzedUsunieciem(id, rateSets)) return QStringLiteral("Nie można usuwać predefiniowanych stawek!");
    if (StawkaUzywana(Db, id)) return QStringLiteral("Istnieją wpisy do rejestru dla tej stawki!");
    return {};
}

QString CheckStawka(const QString& nazwa, double wartosc, QString* field)
{
    auto fail = [field](const char* name, const char* text) {
        if (field) *field = QLatin1String(name);
        return QString::fromUtf8(text);
    };
    if (nazwa.trimmed().isEmpty()) return fail("NAZWA", "Nazwa stawki VAT musi zostać wpisana!");
    // Only negative values are refused; 0 is a valid rate and there is no upper limit here.
    if (wartosc < 0) return fail("WARTOSC", "Wartość stawki VAT poza dopuszczalnym zakresem!");
    if (field) field->clear();
    return {};
}

int NextStawkaStaraId(db::Database& Db, QString& Message)
{
    static const QString full =
        QStringLiteral("Nie można dodać stawki. Wyczerpano numery stawek obowiązujących do 30.04.2004 r. "
                       "(najwyższy numer to %1).")
            .arg(kStawkiStareMaxId);
    Message.clear();
    {
        db::Statement st(Db.connection(), QStringLiteral("SELECT NUMER FROM R00016QZ WHERE ID = ?"));
        st.bindAll({kStawkaVatCounter});
        // A stored number of 100 is refused here without advancing the counter. A missing row or a
        // null number is not a refusal and goes on to the draw.
        if (st.step() && !st.isNull(0) && st.int64(0) >= kStawkiStareMaxId) {
            Message = full;
            return 0;
        }
    }
    const qint64 id = NextStoredNumber(Db, kStawkaVatCounter);
    // Reading and drawing are separate steps, so the number actually drawn is tested again before
    // it is used as an id.
    if (id > kStawkiStareMaxId) {
        Message = full;
        return 0;
    }
    return int(id);
}
