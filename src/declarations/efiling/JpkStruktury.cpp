#include "declarations/efiling/JpkStruktury.h"

#include <iterator>

namespace {

// JPK_V7M(1) / JPK_V7K(1): the ministry's information brochure on the structure
// of "JPK_VAT z deklaracją" (June 2020) and the schema announcement of 8 May 2020.
// JPK_V7M(2) / JPK_V7K(2): the brochure "JPK_VAT z deklaracją [JPK_V7M(2),
// JPK_V7K(2)]" (February 2022) and the schema announcement of 27 December 2021.
// JPK_KR(1): the ministry's brochure on the structure of the accounting books
// (JPK_KR) and the schema announcement of 9 March 2016.
const TJpkStruktura kStruktury[] = {
    {8, "2020-10-01", "JPK_VAT", "JPK_V7M (1)", "1-2E", 1, "http://crd.gov.pl/wzor/2020/05/08/9393/",
     "http://crd.gov.pl/xml/schematy/dziedzinowe/mf/2020/03/11/eD/DefinicjeTypy/"},
    {9, "2020-10-01", "JPK_VAT", "JPK_V7K (1)", "1-2E", 1, "http://crd.gov.pl/wzor/2020/05/08/9394/",
     "http://crd.gov.pl/xml/schematy/dziedzinowe/mf/2020/03/11/eD/DefinicjeTypy/"},
    {8, "2022-01-01", "JPK_VAT", "JPK_V7M (2)", "1-0E", 2, "http://crd.gov.pl/wzor/2021/12/27/11148/",
     "http://crd.gov.pl/xml/schematy/dziedzinowe/mf/2021/06/08/eD/DefinicjeTypy/"},
    {9, "2022-01-01", "JPK_VAT", "JPK_V7K (2)", "1-0E", 2, "http://crd.gov.pl/wzor/2021/12/27/11149/",
     "http://crd.gov.pl/xml/schematy/dziedzinowe/mf/2021/06/08/eD/DefinicjeTypy/"},
    {1, "2016-07-01", "JPK_KR", "JPK_KR (1)", "1-0", 1, "http://jpk.mf.gov.pl/wzor/2016/03/09/03091/",
     "http://crd.gov.pl/xml/schematy/dziedzinowe/mf/2016/01/25/eD/DefinicjeTypy/"},
};

const TJpkStruktura* const kWskazniki[] = {&kStruktury[0], &kStruktury[1], &kStruktury[2], &kStruktury[3],
                                           &kStruktury[4]};

} // namespace

const TJpkStruktura* WybierzStrukture(std::uint8_t Kategoria, const QDate& Od)
{
    const TJpkStruktura* wynik = nullptr;
    for (const TJpkStruktura& s : kStruktury) {
        if (s.Kategoria != Kategoria) continue;
        if (Od < QDate::fromString(QString::fromLatin1(s.Od), Qt::ISODate)) continue;
        if (!wynik || QString::fromLatin1(s.Od) > QString::fromLatin1(wynik->Od)) wynik = &s;
    }
    return wynik;
}

const TJpkStruktura* const* WszystkieStruktury(int& Ile)
{
    Ile = int(std::size(kWskazniki));
    return kWskazniki;
}
