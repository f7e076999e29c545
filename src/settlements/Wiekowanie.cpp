// Ageing of settlements; see Wiekowanie.h.
#include "settlements/Wiekowanie.h"

#include "platform/db/Database.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"
#include "platform/sys/PolishCollation.h"
#include "platform/sys/Rounding.h"

#include <algorithm>
#include <string>

namespace {

// Rounding after each addition keeps binary fractions from piling up: 0.1 + 0.2 gives 0.3.
double add2(double a, double b)
{
    return double(RoundToDecimals(2, (long double)a + b));
}

// The stored "yyyy-MM-dd …" form read straight from the bytes: this runs once per item.
QDate storedDay(std::string_view text)
{
    if (text.size() < 10) return {};
    // Reads a run of digits as a number; -1 marks a character that is not a digit.
    auto num = [&](size_t from, size_t len) {
        int v = 0;
        for (size_t i = from; i < from + len; ++i) {
            const char c = text[i];
            if (c < '0' || c > '9') return -1;
            v = v * 10 + (c - '0');
        }
        return v;
    };
    const int y = num(0, 4), m = num(5, 2), d = num(8, 2);
    // Text in another form goes to the general, slower parser. The separators are not looked at,
    // and a day that does not exist, such as 2024-02-31, comes out as an invalid date.
    if (y < 0 || m < 0 || d < 0)
        return db::dateTimeFromStorage(QString::fromUtf8(text.data(), qsizetype(text.size()))).date();
    return QDate(y, m, d);
}

} // namespace

int WiekPrzedzial(const TWiekParams& Params, int Days)
{
    // Limits belong to the lower bracket: with 90, 180, 270 and 360, day 90 falls in bracket 0,
    // day 91 in 1 and day 361 in 4. The tests run upwards, so the limits must rise.
    if (Days <= Params.Okres1) return 0;
    if (Days <= Params.Okres2) return 1;
    if (Days <= Params.Okres3) return 2;
    if (Days <= Params.Okres4) return 3;
    return 4;
}

bool ComputeWiekowanie(db::Database& Rok, const TWiekParams& Params, QList<TWiekKonto>& Data)
{
    Data.clear();
    if (!Rok.isOpen()) Rok.open();
    // A column name cannot be bound as a parameter, so one of two fixed names is put into the
    // query text. Any value but 'D' means the due date.
    const QString column =
        Params.Wedlug == QLatin1Char('D') ? QStringLiteral("DATADOW") : QStringLiteral("DATAPLATNOSCI");
    db::Statement st(Rok.connection(),
                     QStringLiteral("select KONTO, NUMERDOW, %1, KWOTAROZL from R00020QZ "
                                    "where STRONA = ? and %1 <= ? and KWOTAROZL > 0 order by KONTO, %1")
                         .arg(column));
    st.bind(1, QString(Params.Strona));
    st.bind(2, Params.DataObliczen);
    db::Statement nazwa(Rok.connection(), QStringLiteral("select NAZWA from R00013QZ where NUMER = ?"));
    // Points into Data, where an append may move the elements, so it is set again after each one.
    TWiekKonto* current = nullptr;
    std::string currentKey;
    while (st.step()) {
        const std::string_view konto = st.utf8(0);
        // The query orders by KONTO, so a changed key means a new account. Without that order one
        // account would be split over several elements.
        if (!current || konto != currentKey) {
            currentKey.assign(konto);
            Data.append(TWiekKonto());
            current = &Data.last();
            current->Konto = st.text(0);
            nazwa.reset();
            nazwa.bind(1, current->Konto);
            // An account missing from the name table stays in the result with an empty name.
            if (nazwa.step()) current->Nazwa = nazwa.text(0);
            nazwa.reset();
            current->NajstarszaData = storedDay(st.utf8(2));
        }
        const QDate data = storedDay(st.utf8(2));
        const double kwota = st.real(3);
        if (data < current->NajstarszaData) current->NajstarszaData = data;
        current->Suma = add2(current->Suma, kwota);
        // An item of 2024-01-01 calculated for 2024-04-01 is 91 days old and, with the default
        // limits, goes to bracket 1.
        const int bracket = WiekPrzedzial(Params, int(data.daysTo(Params.DataObliczen)));
        current->Kwoty[size_t(bracket)] = add2(current->Kwoty[size_t(bracket)], kwota);
        if (Params.Operacje) {
            TWiekOperacja op;
            op.NumerDow = st.text(1);
            op.Data = data;
            op.Kwoty[size_t(bracket)] = kwota;
            current->Operacje.append(op);
        }
    }
    if (Data.isEmpty()) return false;
    if (Params.Sortuj) SortWiekowanie(Params, Data);
    return true;
}

void SortWiekowanie(const TWiekParams& Params, QList<TWiekKonto>& Data)
{
    if (Data.size() < 2) return;
    auto compare = [&](const TWiekKonto& a, const TWiekKonto& b) -> int {
        if (Params.SortPole == QLatin1Char('1')) return a.Suma < b.Suma ? -1 : (a.Suma > b.Suma ? 1 : 0);
        if (Params.SortPole == QLatin1Char('2'))
            return a.NajstarszaData < b.NajstarszaData ? -1 : (a.NajstarszaData > b.NajstarszaData ? 1 : 0);
        return sys::comparePolish(a.Nazwa, b.Nazwa);
    };
    // Any value but '2' sorts downwards.
    const bool ascending = Params.SortTryb == QLatin1Char('2');
    std::stable_sort(Data.begin(), Data.end(), [&](const TWiekKonto& a, const TWiekKonto& b) {
        const int c = compare(a, b);
        // Descending order tests c > 0 instead of reversing the list, so equal accounts keep their
        // order both ways.
        return ascending ? c < 0 : c > 0;
    });
}

int CheckWiekowanieOkresy(const std::array<QString, 4>& Limits, QString& Message)
{
    int previous = -1; // the first limit must be above 0
    for (int i = 0; i < 4; ++i) {
        const QString text = Limits[size_t(i)].trimmed();
        if (text.isEmpty()) {
            Message = kWiekOkresyPuste;
            return i;
        }
        bool ok = false;
        const int value = text.toInt(&ok);
        // A bracket starts one day after the previous limit, and its own limit must lie beyond
        // that start. The first limit must be at least 1; after 90, 91 is refused and 92 accepted.
        // Text that is not a whole number gets the same message.
        if (!ok || value <= previous + 1) {
            Message = kWiekOkresZaMaly;
            return i;
        }
        previous = value;
    }
    return -1;
}
