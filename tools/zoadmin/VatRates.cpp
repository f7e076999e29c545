// The shipped VAT rates as a list in code, like the charts: installation data
// that zoadmin writes into the year template.
#include "zoadmin/VatRates.h"

// The ids only: zoadmin does not link the documents engine.
#include "documents/StawkiVat.h"

namespace {

PredefinedVatRate rate(int id, const char* nazwa, double wartosc, const QDate& od, bool pokaz = true)
{
    return {id, QString::fromUtf8(nazwa), wartosc, pokaz ? QStringLiteral("T") : QStringLiteral("N"), od};
}

} // namespace

const QList<PredefinedVatRate>& PredefinedVatRates()
{
    // The introduction dates that select the rate lists.
    const QDate do2004(1994, 1, 1), od2004(2004, 5, 1), od2008(2008, 1, 1), od2011(2011, 1, 1);
    static const QList<PredefinedVatRate> rates = {
        rate(svOld22, "22%", 22, do2004),
        rate(svOld7, "7%", 7, do2004),
        rate(svOld0Kraj, "0%", 0, do2004),
        rate(svOld0Eksport, "0%eks", 0, do2004),
        rate(svOld0Art21d, "0%21d", 0, do2004),
        rate(svOldZw, "zw", 0, do2004),
        rate(sv22, "22%", 22, od2004),
        rate(sv7, "7%", 7, od2004),
        rate(sv3, "3%", 3, od2004),
        // 0 %, exempt and not subject to tax stay in the 2011 list by their ids.
        rate(sv0, "0%", 0, od2004),
        rate(svZw, "zw", 0, od2004),
        rate(svRyczalt5, "5%R", 5, od2004),
        rate(svNP, "np", 0, od2004),
        // The farmers' flat rate went from 5 % to 6 % with the 2008 list.
        rate(svRyczalt6, "6%R", 6, od2008),
        rate(sv23, "23%", 23, od2011),
        rate(sv8, "8%", 8, od2011),
        rate(svRyczalt7, "7%R", 7, od2011),
        rate(sv5, "5%", 5, od2011),
        rate(sv4, "4%", 4, od2011),
        // Only ever entered by hand, with its VAT amount.
        rate(svTylkoVat, "VAT", 0, od2011, false),
    };
    return rates;
}
