// The shipped charts as lists in code: they are installation data, small, and
// compiled in so zoadmin needs no file beside it at run time.
#include "zoadmin/ChartsOfAccounts.h"

namespace {

// Builds two account lists in memory and hands them out by chart number. Each row goes through
// acc, which turns the literals into Qt strings and characters; basic() returns the shorter list,
// and extended() takes that list, appends its own rows and sorts the whole by number.
// ChartOfAccounts builds both lists on its first call and afterwards returns references to the
// same two objects, so callers share the data and cannot change it.
ChartAccount acc(const char* numer, const char* nazwa, char rodzaj, char typ)
{
    // The names hold Polish letters, so they are decoded as UTF-8; Latin-1 would turn "Ś" into two
    // wrong characters. The kind and the type are plain ASCII letters. Both are QChar and stand
    // side by side, so swapping them would still compile.
    return {QString::fromUtf8(numer), QString::fromUtf8(nazwa), QChar::fromLatin1(rodzaj),
            QChar::fromLatin1(typ)};
}

// Nothing sorts this list: chart 0 is returned in the order written here, so a new row has to be
// put at its place by number.
QList<ChartAccount> basic()
{
    // Each 'R' row is two-sided ('D'), while the 'B' rows come with either type; 300, 340, 640,
    // 820 and 860 are the two-sided ones.
    return {
        acc("010", "Środki trwałe", 'B', 'J'),
        acc("020", "Wartości niematerialne i prawne", 'B', 'J'),
        acc("030", "Długoterminowe aktywa finansowe", 'B', 'J'),
        acc("070", "Odpisy umorzeniowe środków trwałych oraz WNiP", 'B', 'J'),
        acc("080", "Środki trwałe w budowie", 'B', 'J'),
        acc("100", "Kasa", 'B', 'J'),
        acc("130", "Rachunek bieżący", 'B', 'J'),
        acc("131", "Rachunki pomocnicze", 'B', 'J'),
        acc("135", "Rachunki walutowe", 'B', 'J'),
        acc("138", "Kredyty bankowe", 'B', 'J'),
        acc("140", "Krótkoterminowe aktywa finansowe", 'B', 'J'),
        acc("141", "Środki pieniężne w drodze", 'B', 'J'),
        acc("201", "Rozrachunki z odbiorcami", 'R', 'D'),
        acc("202", "Rozrachunki z dostawcami", 'R', 'D'),
        acc("221", "Rozrachunki z tytułu podatków", 'R', 'D'),
        acc("222", "Rozliczenie VAT należnego", 'R', 'D'),
        acc("223", "Rozliczenie VAT naliczonego", 'R', 'D'),
        acc("229", "Rozrachunki publicznoprawne", 'R', 'D'),
        acc("230", "Rozrachunki z tytułu wynagrodzeń", 'R', 'D'),
        acc("234", "Pozostałe rozrachunki z pracownikami", 'R', 'D'),
        acc("240", "Pozostałe rozrachunki", 'R', 'D'),
        acc("245", "Rozrachunki z udziałowcami", 'R', 'D'),
        acc("290", "Odpisy aktualizujące należności", 'B', 'J'),
        acc("300", "Rozliczenie zakupu", 'B', 'D'),
        acc("310", "Materiały", 'B', 'J'),
        acc("330", "Towary", 'B', 'J'),
        acc("340", "Odchylenia od cen ewidencyjnych", 'B', 'D'),
        acc("400", "Amortyzacja", 'W', 'J'),
        acc("401", "Zużycie materiałów i energii", 'W', 'J'),
        acc("402", "Usługi obce", 'W', 'J'),
        acc("403", "Podatki i opłaty", 'W', 'J'),
        acc("404", "Wynagrodzenia", 'W', 'J'),
        acc("405", "Ubezpieczenia społeczne i inne świadczenia", 'W', 'J'),
        acc("409", "Pozostałe koszty rodzajowe", 'W', 'J'),
        acc("490", "Rozliczenie kosztów", 'W', 'J'),
        acc("600", "Produkty gotowe", 'B', 'J'),
        acc("640", "Rozliczenia międzyokresowe kosztów", 'B', 'D'),
        acc("700", "Sprzedaż produktów", 'W', 'J'),
        acc("701", "Koszt sprzedanych produktów", 'W', 'J'),
        acc("730", "Sprzedaż towarów", 'W', 'J'),
        acc("731", "Wartość sprzedanych towarów w cenie nabycia", 'W', 'J'),
        acc("750", "Przychody finansowe", 'W', 'J'),
        acc("751", "Koszty finansowe", 'W', 'J'),
        acc("760", "Pozostałe przychody operacyjne", 'W', 'J'),
        acc("761", "Pozostałe koszty operacyjne", 'W', 'J'),
        acc("800", "Kapitał (fundusz) podstawowy", 'B', 'J'),
        acc("820", "Rozliczenie wyniku finansowego", 'B', 'D'),
        acc("840", "Rezerwy i rozliczenia międzyokresowe przychodów", 'B', 'J'),
        acc("860", "Wynik finansowy", 'B', 'D'),
        acc("870", "Podatek dochodowy od osób prawnych", 'W', 'J'),
    };
}

// Starting from basic() means that a change to a row there shows up in both charts. Nothing looks
// for duplicates: a number already present in basic() and repeated here would stand in the list
// twice.
QList<ChartAccount> extended()
{
    QList<ChartAccount> list = basic();
    // These rows need no particular order, so 090 can stand last. The part before each dash is an
    // account that basic() supplies, such as 130 for 130-1.
    const QList<ChartAccount> more = {
        acc("130-1", "Rachunek bieżący – rachunek podstawowy", 'B', 'J'),
        acc("135-1", "Rachunek walutowy EUR", 'B', 'J'),
        acc("221-1", "Rozrachunki z tytułu podatku VAT", 'R', 'D'),
        acc("221-2", "Rozrachunki z tytułu podatku dochodowego (PIT)", 'R', 'D'),
        acc("221-3", "Rozrachunki z tytułu podatku dochodowego (CIT)", 'R', 'D'),
        acc("229-1", "Rozrachunki z ZUS", 'R', 'D'),
        acc("401-1", "Zużycie materiałów", 'W', 'J'),
        acc("401-2", "Zużycie energii", 'W', 'J'),
        acc("402-1", "Usługi transportowe", 'W', 'J'),
        acc("402-2", "Usługi telekomunikacyjne", 'W', 'J'),
        acc("409-1", "Podróże służbowe", 'W', 'J'),
        acc("409-2", "Ubezpieczenia majątkowe", 'W', 'J'),
        acc("500", "Koszty działalności podstawowej", 'W', 'J'),
        acc("520", "Koszty wydziałowe", 'W', 'J'),
        acc("527", "Koszty sprzedaży", 'W', 'J'),
        acc("530", "Koszty działalności pomocniczej", 'W', 'J'),
        acc("550", "Koszty zarządu", 'W', 'J'),
        acc("580", "Rozliczenie kosztów działalności", 'W', 'J'),
        acc("620", "Odchylenia od cen ewidencyjnych produktów", 'B', 'D'),
        acc("700-1", "Sprzedaż produktów – kraj", 'W', 'J'),
        acc("700-2", "Sprzedaż produktów – eksport", 'W', 'J'),
        acc("730-1", "Sprzedaż towarów – kraj", 'W', 'J'),
        acc("730-2", "Sprzedaż towarów – wewnątrzwspólnotowa dostawa", 'W', 'J'),
        acc("750-1", "Odsetki otrzymane", 'W', 'J'),
        acc("750-2", "Dodatnie różnice kursowe", 'W', 'J'),
        acc("751-1", "Odsetki zapłacone", 'W', 'J'),
        acc("751-2", "Ujemne różnice kursowe", 'W', 'J'),
        acc("090", "Środki trwałe obce", 'P', 'J'),
    };
    list.append(more);
    // Parents before their sub-accounts: byte order of the numbers does it.
    std::sort(list.begin(), list.end(),
              [](const ChartAccount& a, const ChartAccount& b) { return a.numer < b.numer; });
    // After the sort 090 stands between 080 and 100. 130-1 comes directly after 130, because a
    // number that is the beginning of another one compares as smaller, and before 131, because the
    // third character decides.
    return list;
}

} // namespace

// Only 1 selects the extended chart; 0 and any other number, such as 2 or -1, give the basic one
// without an error.
const QList<ChartAccount>& ChartOfAccounts(int templateNumber)
{
    static const QList<ChartAccount> w0 = basic();
    static const QList<ChartAccount> w1 = extended();
    return templateNumber == 1 ? w1 : w0;
}
