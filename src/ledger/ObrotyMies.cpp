// ComputeObrotyMiesieczne and the summary lines. Month rows are found by their
// place from the year's first month, so the walk costs one pass over the postings
// however many there are.
#include "ledger/ObrotyMies.h"

#include "app/DateUtils.h"
#include "app/SessionState.h"
#include "app/WildcardMask.h"
#include "ledger/LedgerFormats.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "platform/sys/Format.h"

#include <algorithm>
#include <vector>

namespace {

const QString kKontoWn = QStringLiteral("KONTOWN");
const QString kKontoMa = QStringLiteral("KONTOMA");

// The account is the family's head or below it ("201" takes 201-1 and 201-1-5,
// not 2010).
bool inFamily(const QString& konto, const QString& head)
{
    // The length is tested before at(), which must not be asked for a character past the end.
    return konto == head ||
           (konto.size() > head.size() && konto.startsWith(head) && konto.at(head.size()) == u'-');
}

bool inList(const QStringList* list, const QString& konto)
{
    // The binary search needs the list sorted in QString's own order; in an unsorted list an
    // account present could be missed without a sign.
    return list && std::binary_search(list->begin(), list->end(), konto);
}

struct MonthSums
{
    double wn = 0, ma = 0;
};

} // namespace

void DefineMiesiaceTable(db::MemTable& Table)
{
    Table.addField(QStringLiteral("Miesiac"), db::FieldType::Integer).onGetText = [](const db::Field& f,
                                                                                     QString& text, bool) {
        // The field keeps the month's number and only its display is a name, so sorting and
        // calculations still work on 1 to 12.
        text = f.isNull() ? QString() : MonthName(int(f.asInt()));
    };
    Table.addField(QStringLiteral("Rok"), db::FieldType::Integer);
    for (const char* name : {"ObrotyWN", "ObrotyMa", "SaldoWn", "SaldoMA"})
        Table.addField(QLatin1String(name), db::FieldType::Float).setDisplayFormat(ledger::kMaskaSiatki);
}

void ComputeObrotyMiesieczne(bool MaskMode, bool FamilyMode, bool ListMode, const QString& AccountText,
                             db::Dataset& Postings, const QDate& DateFrom, const QDate& DateTo,
                             db::Dataset& MonthsPln, db::Dataset& MonthsWal, TObrotySumy& Sumy,
                             const QStringList* AccountList)
{
    Sumy = TObrotySumy();
    // With an empty mask the test is skipped and both sides stay counted.
    const bool maskMode = MaskMode && !AccountText.isEmpty();
    // List mode without a list is ignored; it does not reject every account.
    const bool listMode = ListMode && AccountList;

    // The months from the year's first to DateTo's.
    const QDate start = CurrentRok.PoczRoku.date();
    // Months are numbered year * 12 + month - 1, so differences run across the year's end. April
    // 2024 is 24291 and February 2025 is 24301, which makes 11 rows for a year starting in April.
    const int firstMonth = start.isValid() ? start.year() * 12 + start.month() - 1 : 0;
    // Without a valid DateTo the last month falls just before the first, so no month rows come out
    // while the sums are still made.
    const int lastMonth = DateTo.isValid() ? DateTo.year() * 12 + DateTo.month() - 1 : firstMonth - 1;
    const int months = start.isValid() ? std::max(lastMonth - firstMonth + 1, 0) : 0;
    std::vector<MonthSums> pln(static_cast<size_t>(months));
    std::vector<MonthSums> wal(static_cast<size_t>(months));

    {
        db::ControlsDisabled quiet(Postings);
        Postings.first();
        const db::Field& kontoWn = Postings.fieldByName(kKontoWn);
        const db::Field& kontoMa = Postings.fieldByName(kKontoMa);
        const db::Field& kwota = Postings.fieldByName(QStringLiteral("KWOTA"));
        const db::Field& kwotaWal = Postings.fieldByName(QStringLiteral("KWOTAWAL"));
        const db::Field& dataKs = Postings.fieldByName(QStringLiteral("DATAKS"));
        // The day as stored text, when the list gives it, spares a date conversion per row.
        const db::Field* dzien = Postings.findField(QStringLiteral("DZIENKS"));
        // ISO text sorts in date order, so comparing strings equals comparing dates. DZIENKS has
        // to be in the same form: "2024-03-15" gives year 2024 from the first four characters and
        // month 3 from the two at place 5.
        const QString od = DateFrom.toString(Qt::ISODate);
        for (; !Postings.eof(); Postings.next()) {
            const QString wn = kontoWn.asString();
            const QString ma = kontoMa.asString();
            bool w = true;
            bool m = true;
            if (maskMode) {
                w = MatchesWildcardMask(AccountText, wn);
                m = MatchesWildcardMask(AccountText, ma);
            }
            if (FamilyMode) {
                // inFamily takes the head itself too, so in family mode it decides alone and a
                // mask tested above does not narrow the result.
                w = (w && wn == AccountText) || inFamily(wn, AccountText);
                m = (m && ma == AccountText) || inFamily(ma, AccountText);
            }
            if (listMode) {
                // The list narrows what the mask or the family let through.
                w = w && inList(AccountList, wn);
                m = m && inList(AccountList, ma);
            }
            // A posting between two accounts of the set counts on both sides; it is dropped only
            // when neither side belongs.
            if (!w && !m) continue;
            const double k = kwota.asDouble();
            const double kw = kwotaWal.asDouble();
            int year = 0, month = 0;
            bool okres = false;
            if (dzien) {
                const QString t = dzien->asString();
                // Only the period's start is tested. Its end rests on the filter of Postings,
                // since a later row would count as within the period.
                okres = t >= od;
                year = QStringView(t).left(4).toInt();
                month = QStringView(t).mid(5, 2).toInt();
            } else {
                const QDate d = dataKs.asDate();
                okres = d >= DateFrom;
                year = d.isValid() ? d.year() : 0;
                month = d.isValid() ? d.month() : 0;
            }
            if (w) {
                (okres ? Sumy.OkresWn : Sumy.PrzedWn) += k;
                (okres ? Sumy.OkresWalWn : Sumy.PrzedWalWn) += kw;
            }
            if (m) {
                (okres ? Sumy.OkresMa : Sumy.PrzedMa) += k;
                (okres ? Sumy.OkresWalMa : Sumy.PrzedWalMa) += kw;
            }
            // The totals are already added here, so a posting with no readable date or outside the
            // listed months counts in Sumy but in no month row. The rows may therefore add up to
            // less than the totals.
            if (year == 0 || month == 0) continue;
            const int index = year * 12 + month - 1 - firstMonth;
            if (index < 0 || index >= months) continue;
            if (w) {
                pln[size_t(index)].wn += k;
                wal[size_t(index)].wn += kw;
            }
            if (m) {
                pln[size_t(index)].ma += k;
                wal[size_t(index)].ma += kw;
            }
        }
    }

    // Rows are added to whatever the table holds, so the caller passes it empty. Months without
    // postings get a row of zeros.
    auto fill = [&](db::Dataset& table, const std::vector<MonthSums>& sums) {
        if (!table.isActive()) table.open();
        db::ControlsDisabled quiet(table);
        for (int i = 0; i < months; ++i) {
            const int month = firstMonth + i;
            const MonthSums& s = sums[size_t(i)];
            table.append();
            // Undoes the month numbering: 24301 / 12 is 2025, and 24301 % 12 + 1 is 2, February.
            table.fieldByName(QStringLiteral("Rok")).setAsInt(month / 12);
            table.fieldByName(QStringLiteral("Miesiac")).setAsInt(month % 12 + 1);
            table.fieldByName(QStringLiteral("ObrotyWN")).setAsDouble(s.wn);
            table.fieldByName(QStringLiteral("ObrotyMa")).setAsDouble(s.ma);
            // The month's balance stands on its larger side: turnovers of 100 and 30 give 70 Wn
            // and 0 Ma, equal ones give 0 on both.
            table.fieldByName(QStringLiteral("SaldoWn")).setAsDouble(std::max(s.wn - s.ma, 0.0));
            table.fieldByName(QStringLiteral("SaldoMA")).setAsDouble(std::max(s.ma - s.wn, 0.0));
            table.post();
        }
        table.first();
    };
    fill(MonthsPln, pln);
    fill(MonthsWal, wal);
}

TPodsumowanieObrotow ComputePodsumowanie(double BoWn, double BoMa, double PrzedWn, double PrzedMa,
                                         double OkresWn, double OkresMa)
{
    auto line = [](double wn, double ma) {
        TLiniaObrotow l;
        l.ObrotyWn = wn;
        l.ObrotyMa = ma;
        l.SaldoWn = std::max(wn - ma, 0.0);
        l.SaldoMa = std::max(ma - wn, 0.0);
        return l;
    };
    TPodsumowanieObrotow p;
    p.Bilans.SaldoWn = BoWn;
    p.Bilans.SaldoMa = BoMa;
    p.Przed = line(PrzedWn, PrzedMa);
    p.Okres = line(OkresWn, OkresMa);
    // The cumulative turnovers leave out the opening balance. The balance that line() gives here
    // is replaced below, where the opening balance has to enter.
    p.Narastajaco = line(PrzedWn + OkresWn, PrzedMa + OkresMa);
    // With an opening 100 Wn, 50 Wn and 80 Ma before the period (30 Ma) and 20 Wn within it, w is
    // 120 and m is 30, so the cumulative balance is 90 Wn beside turnovers of 70 and 80.
    const double w = p.Bilans.SaldoWn + p.Przed.SaldoWn + p.Okres.SaldoWn;
    const double m = p.Bilans.SaldoMa + p.Przed.SaldoMa + p.Okres.SaldoMa;
    p.Narastajaco.SaldoWn = std::max(w - m, 0.0);
    p.Narastajaco.SaldoMa = std::max(m - w, 0.0);
    return p;
}

void NetBilansOtwarcia(double SumWn, double SumMa, double& BoWn, double& BoMa)
{
    // At least one side is 0 afterwards: 500 and 200 become 300 and 0.
    BoWn = std::max(SumWn - SumMa, 0.0);
    BoMa = std::max(SumMa - SumWn, 0.0);
}

QString PrzedOkresemText(const QDate& DateFrom)
{
    const QDate before = DateFrom.addDays(-1);
    const QDate start = CurrentRok.PoczRoku.date();
    // A period starting on the year's first day has nothing before it and gets the dashes, as does
    // an invalid DateFrom. A start on 1 March 2024 gives 29 February.
    if (!before.isValid() || (start.isValid() && before < start)) return QStringLiteral("----------");
    return sys::formatDate(before);
}
