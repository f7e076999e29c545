// The vocabulary tables. Rows are indexed by the numbers the files store.
#include "patterns/uZxAccountPatternTypes.h"

#include <cmath>

// Holds the fixed tables that turn stored numbers into names and rules, with a few small helpers
// for looking up, comparing and rounding. A stored number picks a row; vocab turns the row's
// UTF-16 text into a QString, and hasDocType tests the row's masks against a document type. Codes
// from exchange files use another numbering and must pass through SourceDocTypeMap before they can
// index the document-type tables. Everything here is constant, so no call order matters. What
// matters is position: tables refer to each other by number, and the compiler does not check that
// the numbers agree.
const char16_t* const LevelNames[LevelCount] = {u"pozycji dokumentu", u"podsumowania dokumentu",
                                                u"płatności dokumentu"};
// Row 0 is items, row 1 summary, row 2 payments. Type 4, for example, has bits in rows 0 and 1 but
// not in row 2, while 53 and 54 are in no row and appear only as item types of 52. docTypes runs
// at compile time, so a number above 63 stops the build, but a reversed range such as "5-1"
// silently adds nothing.
const DocTypeSet LevelDocTypes[LevelCount] = {
    docTypes("0-48, 52"), docTypes("1-5, 16, 17, 20, 21, 36, 40-43, 48"), docTypes("1, 2")};

// Groups count from 0 and index DocTypeGroupNames; positions count from 1 and restart in each
// group. So {3, 0, 1} puts type 3 first under group 0, ahead of type 1 at position 2. Each type
// occurs at most once. Types 0, 24-33, 49-51, 53 and 54 have no row, so a search by type must cope
// with finding nothing. A new row also needs DocTypeGroupCount raised.
const DocTypeGroupRow DocTypeGroups[DocTypeGroupCount] = {
    {3, 0, 1},  {1, 0, 2},  {2, 0, 3},   {16, 0, 4},  {17, 0, 5},  {21, 0, 6}, {42, 0, 7}, {43, 0, 8},
    {48, 0, 9}, {4, 1, 1},  {5, 1, 2},   {20, 1, 3},  {36, 1, 4},  {40, 1, 5}, {41, 1, 6}, {44, 1, 7},
    {45, 1, 8}, {8, 2, 1},  {6, 2, 2},   {9, 2, 3},   {7, 2, 4},   {10, 2, 5}, {11, 2, 6}, {19, 2, 7},
    {18, 2, 8}, {12, 2, 9}, {38, 2, 10}, {37, 2, 11}, {39, 2, 12}, {13, 3, 1}, {22, 3, 2}, {23, 3, 3},
    {15, 3, 4}, {34, 4, 1}, {35, 4, 2},  {14, 4, 3},  {52, 4, 4},  {46, 5, 1}, {47, 5, 2}};
// Indexed by the group field of DocTypeGroups, which uses 0 to 5, so reordering these names would
// relabel whole groups.
const char16_t* const DocTypeGroupNames[6] = {u"Sprzedaż", u"Zakupy",     u"Magazyn",
                                              u"Finanse",  u"Księgowość", u"Płace"};

// Look rows up by docType, not by index. The four item sets together equal CompositeItemDocTypes
// in the header, so a type added here must be added there too. Type 14, for example, takes item
// types 24 to 33, which have no place of their own in DocTypeGroups.
const ItemDocTypeRow ItemDocTypes[4] = {
    {13, docTypes("22, 23")}, {14, docTypes("24-33")}, {48, docTypes("1, 3, 16")}, {52, docTypes("53, 54")}};

namespace {
// The index is the exchange code and the value is the document type: code 1 gives 13, code 4 gives
// 1 and code 42 gives 52. No type occurs twice, so the mapping can be reversed for the types it
// holds. Types 24-33, 53 and 54 are not produced by any code.
constexpr int kSourceDocTypes[43] = {0,  13, 15, 4,  1,  5,  2,  3,  6,  7,  8,  9,  10, 11, 12,
                                     22, 23, 16, 17, 20, 21, 46, 47, 14, 19, 18, 34, 36, 35, 38,
                                     37, 39, 40, 41, 42, 43, 44, 45, 48, 49, 50, 51, 52};
}

// Translates by direct lookup. An unknown code gives 0, the same result as code 0, so a caller
// that must tell the two apart has to check the range itself.
int SourceDocTypeMap(int code)
{
    // Both bounds are tested before the array is read, since a negative code would index in front
    // of it. The 42 is the last index of the 43 entries and must grow with the table.
    return code >= 0 && code <= 42 ? kSourceDocTypes[code] : 0;
}

// The index is the document type used by every range list here, so inserting a name in the middle
// would shift the meaning of all the masks. Entry 0 is a real text, "[BRAK]", not a null. If a
// name were dropped, the array would still compile, with a null last entry that vocab shows as an
// empty string.
const char16_t* const DocTypeNames[55] = {u"[BRAK]",
                                          u"Faktura sprzedaży",
                                          u"Korekta sprzedaży",
                                          u"Paragon",
                                          u"Faktura zakupu",
                                          u"Korekta zakupu",
                                          u"Wydanie zewnętrzne",
                                          u"Rozchód wewnętrzny",
                                          u"Przyjęcie zewnętrzne",
                                          u"Przychód wewnętrzny",
                                          u"Przesunięcie międzymagazynowe przychodowe",
                                          u"Przesunięcie międzymagazynowe rozchodowe",
                                          u"Remanent",
                                          u"Raport kasowy",
                                          u"Wydarzenia środków trwałych",
                                          u"Wyciąg bankowy",
                                          u"Faktura zaliczkowa",
                                          u"Korekta faktury zaliczkowej",
                                          u"Szybka produkcja - RW",
                                          u"Szybka produkcja - PW",
                                          u"Faktura wewnętrzna WNT",
                                          u"Zwrot VAT dla podróżnych (TaxFree)",
                                          u"Kasa przyjmie",
                                          u"Kasa wyda",
                                          u"Przyjęcie",
                                          u"Umorzenie bilansowe",
                                          u"Umorzenie podatkowe",
                                          u"Zmiana wartości",
                                          u"Aktualizacja",
                                          u"Odpis aktualizujący",
                                          u"Storno odpisu",
                                          u"Likwidacja",
                                          u"Sprzedaż",
                                          u"Zmiana miejsca użytkowania",
                                          u"Dowód wewnętrzny",
                                          u"Spis z natury",
                                          u"Korekta WNT",
                                          u"Korekta WNT - operacje magazynowe",
                                          u"Korekta zakupu - operacje magazynowe",
                                          u"Korekta sprzedaży - operacje magazynowe",
                                          u"Faktura WNT - trójstronna",
                                          u"Korekta faktury WNT - trójstronna",
                                          u"Faktura WDT - trójstronna",
                                          u"Korekta faktury WDT - trójstronna",
                                          u"Dokument importowy",
                                          u"Korekta dokumentu importowego",
                                          u"Lista płac - umowy o pracę",
                                          u"Lista płac - umowy cywilnoprawne",
                                          u"Raport dobowy sprzedaży",
                                          u"Rachunek zwykły",
                                          u"Umowa PCC",
                                          u"Polecenie księgowania",
                                          u"Dokument kompensaty",
                                          u"Należność",
                                          u"Zobowiązanie"};
// The row index is the amount type. The first mask is for the items level and the second for
// payments; there is no mask for the summary level. Type 1, for example, offers rows 0, 1, 2 and 4
// for items, and row 20 is the only one open to payments. Short names are not unique: rows 18 and
// 51 both read "kwota VAT", so they cannot serve as keys. Row 51 also has kind 3 rather than 1, so
// kind alone does not find every VAT amount.
const AmountTypeRow AmountTypes[56] = {
    {u"Netto sprzedaży", u"netto sp.", 0, u"", docTypes("1, 3, 16, 42, 48"), 0},
    {u"VAT od sprzedaży", u"vat sp.", 1, u"", docTypes("1, 3, 16, 42, 48"), 0},
    {u"Brutto sprzedaży", u"brutto sp.", 2, u"", docTypes("1, 3, 16, 42, 48"), 0},
    {u"Wartość opakowań kaucjonowanych w cenach zakupu", u"op. kauc. zak.", 3, u"", docTypes("3, 6, 16"), 0},
    {u"Wartość opakowań kaucjonowanych w cenach sprzedaży", u"op. kauc. sp.", 3, u"",
     docTypes("1, 3, 16, 42, 48"), 0},
    {u"Netto zakupu", u"netto zak.", 0, u"", docTypes("4, 37, 44"), 0},
    {u"VAT od zakupu", u"vat zak.", 1, u"", docTypes("4, 44"), 0},
    {u"Brutto zakupu", u"brutto zak.", 2, u"", docTypes("4, 44"), 0},
    {u"Korekta netto sprzedaży", u"korekta netto sp.", 0, u"", docTypes("2, 17, 43"), 0},
    {u"Korekta VAT od sprzedaży", u"korekta VAT sp.", 1, u"", docTypes("2, 17, 43"), 0},
    {u"Korekta brutto sprzedaży", u"korekta brutto sp.", 2, u"", docTypes("2, 17, 43"), 0},
    {u"Korekta opakowań w cenach zakupu", u"korekta op. kauc. zak", 3, u"", docTypes("39"), 0},
    {u"Korekta wartości opakowań kaucjonowanych w cenach sprzedaży", u"korekta op. kauc. sp.", 3, u"",
     docTypes("2, 43"), 0},
    {u"Korekta w cenie netto zakupu", u"korekta netto zak.", 0, u"", docTypes("5, 39, 45"), 0},
    {u"Korekta w cenie VAT zakupu", u"korekta VAT zak.", 1, u"", docTypes("5, 45"), 0},
    {u"Korekta w cenie brutto zakupu", u"korekta brutto zak.", 2, u"", docTypes("5, 45"), 0},
    {u"Korekta w cenie netto własnej", u"korekta netto włas.", 0, u"", docTypes("38"), 0},
    {u"Wartość netto", u"kwota netto", 0, u"", docTypes("20, 36, 40, 41"), 0},
    {u"Wartość VAT", u"kwota VAT", 1, u"", docTypes("20, 21, 36, 40, 41"), 0},
    {u"Wartość brutto", u"kwota brutto", 2, u"", docTypes("20, 36, 40, 41"), 0},
    {u"Kwota operacji", u"kwota operacji", 3, u"", docTypes("6-13, 15, 18, 19, 22, 23, 34, 35"),
     docTypes("1, 2")},
    {u"Kwota umorzenia", u"kwota umorz.", 3, u"", docTypes("25, 26"), 0},
    {u"Aktualizacja wartości bilansowej", u"akt. wart. bil.", 3, u"", docTypes("28"), 0},
    {u"Aktualizacja wartości podatkowej", u"akt. wart. pod.", 3, u"", docTypes("28"), 0},
    {u"Aktualizacja umorzenia bilansowego", u"akt. umorz. bil.", 3, u"", docTypes("28"), 0},
    {u"Aktualizacja umorzenia podatkowego", u"akt. umorz. pod.", 3, u"", docTypes("28"), 0},
    {u"Aktualizacja wartości (bilansowa-podatkowa)", u"akt. wart. (bil-pod)", 3, u"", docTypes("28"), 0},
    {u"Aktualizacja wartości (podatkowa-bilansowa)", u"akt. wart. (pod-bil)", 3, u"", docTypes("28"), 0},
    {u"Aktualizacja umorzenia (bilansowe-podatkowe)", u"akt. umorz. (bil-pod)", 3, u"", docTypes("28"), 0},
    {u"Aktualizacja umorzenia (podatkowe-bilansowe)", u"akt. umorz. (pod-bil)", 3, u"", docTypes("28"), 0},
    {u"Zmiana wartości początkowej", u"zmiana wart.", 3, u"", docTypes("27"), 0},
    {u"Bilansowa wartość zaktualizowana", u"bil. wart. zakt.", 3, u"", docTypes("24, 31-33"), 0},
    {u"Bilansowe umorzenie zaktualizowane", u"bil. umorz. zakt.", 3, u"", docTypes("31-33"), 0},
    {u"Bilansowa wartość netto", u"bil. wart. netto", 3, u"", docTypes("31-33"), 0},
    {u"Bilansowy odpis aktualizujący", u"bil. odpis akt.", 3, u"", docTypes("29"), 0},
    {u"Bilansowe strono odpisu aktualizującego", u"bil. storno odp. akt.", 3, u"", docTypes("30"), 0},
    {u"Kwota wynagrodzenia brutto", u"wyn. brutto", 3, u"K_WYNAGRODZENIE_BRUTTO", docTypes("46"), 0},
    {u"Suma składek ZUS ubezpieczonego", u"suma skł. ZUS ubezp.", 3, u"K_ZUS_SUMA_SKLADEK_UBEZPIECZONEGO",
     docTypes("46, 47"), 0},
    {u"Suma składek ZUS płatnika", u"suma skł. ZUS płat.", 3, u"K_ZUS_SUMA_SKLADEK_PLATNIKA",
     docTypes("46, 47"), 0},
    {u"Składka pobrana na ubezpieczenie zdrowotne (NFZ)", u"skł. pobr. na ubezp. (NFZ)", 3,
     u"K_NFZ_SKLADKA_POBRANA", docTypes("46, 47"), 0},
    {u"Pobrana zaliczka na podatek", u"pobr. zal. na podatek", 3, u"K_PDOF_ZALICZKA_POBRANA",
     docTypes("46, 47"), 0},
    {u"Suma potrąceń", u"suma potrąceń", 3, u"K_POTRACENIE_SUMA", docTypes("46, 47"), 0},
    {u"Wypłata gotówką", u"wypł. gotówką", 3, u"K_WYPLATA_GOTOWKA", docTypes("46, 47"), 0},
    {u"Wypłata przelewem", u"wypł. przelewem", 3, u"K_WYPLATA_PRZELEW", docTypes("46, 47"), 0},
    {u"Suma zasiłków brutto", u"suma zas. brutto", 3, u"K_ZASILEK_SUMA", docTypes("46"), 0},
    {u"Kwota zasiłku chorobowego", u"kwota zas. chorob.", 3, u"K_ZASILEK_CHOROBOWY", docTypes("46"), 0},
    {u"Kwota zasiłku macierzyńskiego", u"kwota zas. macierz.", 3, u"K_ZASILEK_MACIERZYNSKI", docTypes("46"),
     0},
    {u"Kwota zasiłku opiekuńczego", u"kwota zas. opiek.", 3, u"K_ZASILEK_OPIEKUNCZY", docTypes("46"), 0},
    {u"Kwota zasiłku wyrównawczego", u"kwota zas. wyr.", 3, u"K_ZASILEK_WYROWNAWCZY", docTypes("46"), 0},
    {u"Kwota świadczenia rehabilitacyjnego", u"kwota świad. reh.", 3, u"K_SWIADCZENIE_REHABILITACYJNE",
     docTypes("46"), 0},
    {u"Kwota rachunku", u"kwota rach.", 3, u"K_KWOTA_RACHUNKU", docTypes("47"), 0},
    {u"Kwota VAT", u"kwota VAT", 3, u"K_VAT_KWOTA", docTypes("47"), 0},
    {u"Kwota wg własnej definicji", u"kwota wg wł. def.", 3, u"", docTypes("46, 47"), 0},
    {u"Kwota przed", u"kwota przed", 3, u"", docTypes("52"), 0},
    {u"Kwota zmiany", u"kwota zmiany", 3, u"", docTypes("52"), 0},
    {u"Kwota po", u"kwota po", 3, u"", docTypes("52"), 0},
};
// The two halves are ordered differently: rows 0 to 2 are net, VAT, gross, but rows 3 to 5 are
// gross, net, VAT. The sort of amount therefore cannot be worked out from the index modulo 3;
// index 3 is gross, not net. The last three rows apply to type 16 alone.
const SummaryAmountRow SummaryAmounts[6] = {
    {u"różnica kwot netto dokumentu i sumy pozycji", u"różnica netto",
     docTypes("1-5, 16, 17, 20, 21, 36, 40-45, 48")},
    {u"różnica kwot VAT dokumentu i sumy pozycji", u"różnica VAT",
     docTypes("1-5, 16, 17, 20, 21, 36, 40-45, 48")},
    {u"różnica kwot brutto dokumentu i sumy pozycji", u"różnica brutto",
     docTypes("1-5, 16, 17, 20, 21, 36, 40-45, 48")},
    {u"suma kwot brutto zaliczek (dla FZL kończącej)", u"suma kwot brutto zal.", docTypes("16")},
    {u"suma kwot netto zaliczek (dla FZL kończącej)", u"suma kwot netto zal.", docTypes("16")},
    {u"suma kwot VAT zaliczek (dla FZL kończącej)", u"suma kwot VAT zal.", docTypes("16")},
};
// The three masks of a row are for items, summary and payments, and 0 means the token is not
// available at that level. Tokens with "*" name a contractor group, and "#" with the same letter
// names the single contractor under the same masks; "#k" breaks the pattern, being a department
// for types 46 and 47 only. No token is the beginning of another, so at most one can match at a
// given place in a mask. A new token should keep that true, or the result would depend on search
// order.
const MaskTokenRow MaskTokens[23] = {
    {u"*a",
     u"grupa kontrahentów (akwizytorów)",
     {docTypes("1-3, 16, 17, 48, 52"), docTypes("1-3, 16, 17, 48"), docTypes("1, 2")}},
    {u"*d",
     u"grupa kontrahentów (dostawców)",
     {docTypes("1-6, 8, 13, 15-17, 20-23, 36, 40-45, 48, 52"), docTypes("1-5, 16, 17, 20, 21, 36, 40-45, 48"),
      docTypes("1, 2")}},
    {u"*o",
     u"grupa kontrahentów (odbiorców)",
     {docTypes("1-6, 8, 13, 15-17, 20-23, 36, 40-45, 48, 52"), docTypes("1-5, 16, 17, 20, 21, 36, 40-45, 48"),
      docTypes("1, 2")}},
    {u"*p",
     u"grupa kontrahentów (pracowników)",
     {docTypes("1-6, 8, 13, 15-17, 20-23, 36, 40-48, 52"), docTypes("1-5, 16, 17, 20, 21, 36, 40-45, 48"),
      docTypes("1, 2")}},
    {u"#a",
     u"kontrahent (akwizytor)",
     {docTypes("1-3, 16, 17, 48, 52"), docTypes("1-3, 16, 17, 48"), docTypes("1, 2")}},
    {u"#d",
     u"kontrahent (dostawca)",
     {docTypes("1-6, 8, 13, 15-17, 20-23, 36, 40-45, 48, 52"), docTypes("1-5, 16, 17, 20, 21, 36, 40-45, 48"),
      docTypes("1, 2")}},
    {u"#o",
     u"kontrahent (odbiorca)",
     {docTypes("1-6, 8, 13, 15-17, 20-23, 36, 40-45, 48, 52"), docTypes("1-5, 16, 17, 20, 21, 36, 40-45, 48"),
      docTypes("1, 2")}},
    {u"#p",
     u"kontrahent (pracownik)",
     {docTypes("1-6, 8, 13, 15-17, 20-23, 36, 40-48, 52"), docTypes("1-5, 16, 17, 20, 21, 36, 40-45, 48"),
      docTypes("1, 2")}},
    {u"[GRMAG]",
     u"grupa magazynów",
     {docTypes("1-12, 16-21, 36-43, 48"), docTypes("1-5, 16, 17, 20, 21, 36, 40-43, 48"), docTypes("1, 2")}},
    {u"$",
     u"magazyn",
     {docTypes("1-12, 16-21, 36-43, 48"), docTypes("1-5, 16, 17, 20, 21, 36, 40-43, 48"), docTypes("1, 2")}},
    {u"&", u"grupa towarów", {docTypes("1-12, 16-21, 36-43"), 0, 0}},
    {u"@", u"towar", {docTypes("1-12, 16-21, 36-43"), 0, 0}},
    {u"%", u"rachunek bankowy", {docTypes("15"), 0, 0}},
    {u"^", u"kasa", {docTypes("13, 22, 23"), 0, 0}},
    {u"!",
     u"znacznik",
     {docTypes("1, 2, 4-12, 15, 18-21, 34-36, 40-43, 48"), docTypes("1-5, 20, 21, 36, 40-43, 48"),
      docTypes("1, 2")}},
    {u"[FA]", u"środek trwały", {docTypes("14"), 0, 0}},
    {u"[MUZ]", u"miejsce użytkowania", {docTypes("14"), 0, 0}},
    {u"[PMUZ]", u"poprzednie miejsce użytkowania", {docTypes("14"), 0, 0}},
    {u"[RKS]", u"rodzaj księgowy", {docTypes("14"), 0, 0}},
    {u"[KOSZT]", u"miejsce powstawania kosztu", {docTypes("14"), 0, 0}},
    {u"#k", u"dział pracownika", {docTypes("46, 47"), 0, 0}},
    {u"[METODA]", u"metoda płatności", {0, 0, docTypes("1, 2")}},
    {u"[SPOSOB]", u"sposób płatności", {0, 0, docTypes("1, 2")}},
};
// The stored code is one less than the row index, so code 9 is read from row 10 and code -1 from
// row 0; forgetting the shift picks the neighbouring date. Rows 10, 15, 19 and 20 have the item
// flag set and need a current item or payment to give a date. The payment masks are wider than
// LevelDocTypes[2], which holds only types 1 and 2, so a bit here does not by itself mean that the
// type has that level.
const DateSourceRow DateSources[21] = {
    {-1,
     u"data otrzymania",
     {docTypes("4, 5, 44, 45"), docTypes("4, 5, 44, 45"), docTypes("4, 5, 44, 45")},
     false},
    {0,
     u"data sprzedaży",
     {docTypes("1, 3, 16, 17, 42"), docTypes("1, 3, 16, 17, 42"), docTypes("1, 3, 16, 17, 42")},
     false},
    {1,
     u"data wystawienia",
     {docTypes("1-13, 15-18, 20-23, 34-45, 48"), docTypes("1-5, 16, 17, 20, 21, 36, 40-45, 48"),
      docTypes("1-13, 15-18, 20-23, 34-45, 48")},
     false},
    {2,
     u"data płatności dokumentu",
     {docTypes("1-5, 16, 17, 20, 21, 36, 40-45"), docTypes("1-5, 16, 17, 20, 21, 36, 40-45"),
      docTypes("1-5, 16, 17, 20, 21, 36, 40-45")},
     false},
    {3,
     u"data dostawy",
     {docTypes("20, 36, 40, 41"), docTypes("20, 36, 40, 41"), docTypes("20, 36, 40, 41")},
     false},
    {4,
     u"data faktury dostawcy",
     {docTypes("4, 5, 20, 36, 40, 41, 44, 45"), docTypes("4, 5, 20, 36, 40, 41, 44, 45"),
      docTypes("4, 5, 20, 36, 40, 41, 44, 45")},
     false},
    {5,
     u"data wyliczana WNT",
     {docTypes("20, 36, 40, 41"), docTypes("20, 36, 40, 41"), docTypes("20, 36, 40, 41")},
     false},
    {6, u"data przekroczenia granicy", {docTypes("21"), docTypes("21"), docTypes("21")}, false},
    {7, u"data wykonania", {docTypes("19, 48"), docTypes("48"), docTypes("19, 48")}, false},
    {8, u"data korekty", {docTypes("2, 43"), docTypes("2, 43"), docTypes("2, 43")}, false},
    {9, u"data operacji pozycji", {docTypes("15, 24-33"), 0, docTypes("15, 24-33")}, true},
    {10, u"data księgowania", {docTypes("14, 24-33"), 0, docTypes("14, 24-33")}, false},
    {11,
     u"30 dni od daty sprzedaży",
     {docTypes("1, 3, 16, 17, 42"), docTypes("1, 3, 16, 17, 42"), docTypes("1, 3, 16, 17, 42")},
     false},
    {12, u"data podpisania", {docTypes("2"), docTypes("2"), docTypes("2")}, false},
    {13, u"data wypłaty", {docTypes("46, 47"), 0, docTypes("46, 47")}, false},
    {14, u"data płatności pozycji", {0, 0, docTypes("1, 2")}, true},
    {15, u"data początku okresu płatniczego", {docTypes("46, 47"), 0, docTypes("46, 47")}, false},
    {16, u"data końca okresu płatniczego", {docTypes("46, 47"), 0, docTypes("46, 47")}, false},
    {17, u"data dokumentu kompensaty", {docTypes("52-54"), 0, 0}, false},
    {18, u"data dokumentu pozycji kompensaty", {docTypes("53, 54"), 0, 0}, true},
    {19, u"data płatności pozycji kompensaty", {docTypes("53, 54"), 0, 0}, true},
};
// Unlike most tables here, this one must be searched by code. Code 61 is in row 1, code 60 in row
// 2 and code 51 in row 3, so subtracting 50 gives the right row only for 50 and for 62 to 72.
const SaleVatKindRow SaleVatKinds[23] = {
    {50, u"Dostawa towarów i usług na terytorium kraju"},
    {61, u"Dostawa towarów i usług na terytorium kraju (zwrot VAT dla podróżnych)"},
    {60, u"Dostawa towarów i usług poza terytorium kraju"},
    {51, u"Wewnątrzwspólnotowa dostawa towarów"},
    {52, u"Wewnątrzwspólnotowa transakcja trójstronna (dostawa)"},
    {53, u"Eksport towarów"},
    {54, u"Wewnątrzwspólnotowe nabycie towarów"},
    {55, u"Wewnątrzwspólnotowa transakcja trójstronna (nabycie)"},
    {56, u"Import usług"},
    {57, u"Dostawa nie podlegająca VAT, z prawem odliczenia podatku"},
    {58, u"Dostawa nie podlegająca VAT, bez prawa odliczenia podatku"},
    {59, u"Dostawa towarów, dla której podatnikiem jest nabywca"},
    {62, u"Import towarów, podlegający rozliczeniu zgodnie z art.33a ustawy"},
    {63, u"Nabycie usług, do których stosuje się art. 28b"},
    {64, u"Świadczenie usług poza terytorium kraju, wg art. 100 ust. 1 pkt 4"},
    {65, u"Dostawa towarów wg art. 17 ust. 1 pkt 7 (dotyczy dostawcy)"},
    {66, u"Świadczenie usług wg art. 17 ust. 1 pkt 8 (dotyczy dostawcy)"},
    {67, u"Dostawa towarów wg art. 17 ust. 1 pkt 5 (dotyczy nabywcy)"},
    {68, u"Dostawa towarów/świadczenie usług wg art. 17 ust. 1 pkt 7 lub 8 (dotyczy nabywcy)"},
    {69, u"Kwota podatku należnego od towarów i usług objętych spisem z natury"},
    {70, u"Zwrot odliczonej lub zwróconej kwoty wydatkowanej na zakup kas rejestrujących"},
    {71, u"Kwota podatku należnego od wewnątrzwspólnotowego nabycia środków transportu"},
    {72, u"Kwota podatku od wewnątrzwspólnotowego nabycia paliw silnikowych"},
};
// The percentage does not identify a row. Zero per cent appears at 3, 4 and 8, 7% at 2 and 14, and
// 5% at 10 and 15, so code must keep the index and not parse the rate out of the text.
const char16_t* const VatRateNames[18] = {
    u"",          u"22% std.",    u"7% std.",  u"0% kraj", u"0% eksport", u"art. 21.d.",
    u"zwolniona", u"nie podlega", u"0% std.",  u"3% std.", u"5% RYCZ.",   u"6% RYCZ.",
    u"23% std.",  u"8% std.",     u"7% RYCZ.", u"5% std.", u"4% RYCZ.",   u"6.5% RYCZ."};
// Rows 8 and 9 are the pre-coefficient variants of rows 1 and 3, but are not next to them, so a
// test for partial deduction has to name all four. Their texts use a long dash where rows 1 and 3
// use a hyphen, which matters to anything comparing strings.
const char16_t* const PurchaseVatKindNames[11] = {
    u"Nabycie pozostałych towarów i usług - odliczenie VAT w całości",
    u"Nabycie pozostałych towarów i usług - częściowe odliczenie VAT",
    u"Nabycie środka trwałego na własne potrzeby - odliczenie VAT w całości",
    u"Nabycie środka trwałego na własne potrzeby - częściowe odliczenie VAT",
    u"Nabycie towarów i usług bez prawa odliczenia VAT",
    u"Korekta podatku naliczonego od nabycia środków trwałych",
    u"Korekta podatku naliczonego od pozostałych nabyć",
    u"Korekta podatku naliczonego, o której mowa w art. 89b ust. 1 ustawy",
    u"Nabycie pozostałych towarów i usług – częściowe odliczenie VAT (prewspółczynnik)",
    u"Nabycie środka trwałego na własne potrzeby – częściowe odliczenie VAT (prewspółczynnik)",
    u"Korekta podatku naliczonego, o której mowa w art. 89b ust. 4 ustawy"};

// Here "all" is the last entry, 2, so a value left at zero means positive amounts only, not an
// absent filter.
const char16_t* const AmountSignNames[3] = {u"Dodatnich", u"Ujemnych", u"Wszystkich"};
// 0 is no side, 1 debit (WN) and 2 credit (MA).
const char16_t* const SettlementSideNames[3] = {u"[BRAK]", u"WN", u"MA"};
// 1 and 2 carry the same words as document types 53 and 54, but the numberings are separate and
// must not be mixed.
const char16_t* const SettlementKindNames[3] = {u"[BRAK]", u"Należność", u"Zobowiązanie"};
// 0 accepts any contact, while 1 stands for an empty one; the two are different choices.
const char16_t* const ContactTypeNames[5] = {u"Dowolny", u"Pusty", u"Firma", u"Pracownik",
                                             u"Sprzedaż detaliczna"};
// "All" comes first here, at 0, the reverse of AmountSignNames.
const char16_t* const TagFilterNames[3] = {u"Wszystkich", u"Bez znaczników", u"Ze znacznikami"};
// Not interchangeable with TagFilterNames, although both use the same text for 1. There 2 means
// merely having tags; here 2 asks for any of the tags and 3 for all of them.
const char16_t* const TagConditionNames[5] = {u"Brak", u"Bez znaczników", u"Występuje dowolny znacznik",
                                              u"Występują wszystkie znaczniki",
                                              u"Nie występuje dowolny znacznik"};
// Compares the month of the VAT date with that of the posting date: 0 accepts any, 1 the same
// month and 2 a later one.
const char16_t* const VatDateConditionNames[3] = {u"dowolna", u"w tym samym miesiącu co data księgowania",
                                                  u"w późniejszym miesiącu niż data księgowania"};
// Parallel to VatDateConditionNames, entry by entry; a change of order in one has to be made in
// the other.
const char16_t* const VatDateConditionShortNames[3] = {u"dowolna", u"ten sam miesiąc", u"późniejszy miesiąc"};
// The index is an internal number, not the column number of the tax book, which
// TaxBookColumnNumbers supplies at the same index.
const char16_t* const TaxBookColumnNames[8] = {u"",
                                               u"Sprzedaż towarów i usług",
                                               u"Pozostałe przychody",
                                               u"Zakupy towarów handlowych",
                                               u"Koszty uboczne zakupu",
                                               u"Reprezentacja i reklama",
                                               u"Wynagrodzenie",
                                               u"Pozostałe wydatki"};
// Column 9 is left out, so no fixed offset works: index 2 gives column 8, but index 3 gives 10.
// Index 0 stands for no column.
const int TaxBookColumnNumbers[8] = {0, 7, 8, 10, 11, 12, 13, 14};
// 0 leaves the extra amount alone, 1 writes only to it, and 2 writes to both it and the column.
const char16_t* const ExtraAmountModeNames[3] = {u"Brak zapisu do kwoty dodatkowej",
                                                 u"Zapis tylko do kwoty dodatkowej",
                                                 u"Zapis do kolumny i kwoty dodatkowej"};

// Checks the range before reading the table, so any integer may be passed. An out-of-range type
// gives an empty string, whereas type 0 gives "[BRAK]"; an unknown exchange code sent through
// SourceDocTypeMap first therefore shows "[BRAK]".
QString docTypeName(int docType)
{
    return docType >= 0 && docType < DocTypeCount ? vocab(DocTypeNames[docType]) : QString();
}

// Replaces whatever the caller's string held with the constant from the header; the previous
// content is not read.
void GetDataVersion(QString& text)
{
    text = kAccountedDocVersion;
}

// The year has to be compared too, or January 2020 would match January 2021. QDate returns 0 for
// the year and month of an invalid date, so two invalid dates count as the same month, and an
// invalid one never matches a valid one.
bool IsSameMonth(const QDate& a, const QDate& b)
{
    return a.year() == b.year() && a.month() == b.month();
}

// Scales the value so that the last kept digit becomes the units digit, splits off the fraction,
// moves the whole part by one if needed and scales back. With 2 digits, 1.234 becomes 123.4 and
// returns 1.23, while -2.345 becomes -234.5 and returns -2.35.
long double RoundAmount(int Digits, long double Value)
{
    // Zero and negative Digits both round to whole units; a negative count does not round to tens
    // or hundreds.
    const long double m = Digits > 0 ? std::pow(10.0L, Digits) : 1.0L;
    const long double x = Value * m;
    // trunc cuts towards zero, so for -234.5 the whole part is -234 and not -235. The two returns
    // below rely on this to treat both signs alike.
    const long double whole = std::trunc(x);
    const double fraction = double(std::fabs(x - whole));
    // The 0.001 margin absorbs binary error: 1.005 may be held as slightly less, giving a fraction
    // just under 0.5 that must still go up to 1.01. It also lifts values truly below the half:
    // 1.23495 has fraction 0.495 and stays 1.23, but 1.234995 has 0.4995 and becomes 1.24.
    if (fraction - 0.5 < -0.001) return whole / m;
    // The direction comes from x, not from whole, because whole is zero for small amounts: -0.0051
    // at 2 digits gives x = -0.51 and must become -0.01. An x of zero has no fraction and has
    // already returned above.
    return (x > 0 ? whole + 1 : whole - 1) / m;
}
