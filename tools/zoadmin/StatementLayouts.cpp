// The statement layouts as tables of rows in code, like the shipped charts: a
// row's parent follows from its depth (the nearest row above it that lies one
// level higher), so the tables read like the printed statements.
#include "zoadmin/StatementLayouts.h"

#include "ledger/F01.h"
#include "platform/db/Database.h"
#include "platform/db/Sqlite.h"

#include <QMap>
#include <QSet>

namespace {

// Turns constant tables into the position rows of three statements and writes them to a year
// location. The balance sheet and the profit and loss account get their ids from table order, the
// first id less one plus the row's place, while the F-01 rows have fixed ids from 1 to 176. Each
// layout is built once, on its first use, and handed out as a reference to a static list. The
// writer then empties each table and inserts its layout, adding the F-01 formulas by row id at
// that point. Changing the order of a table therefore changes stored ids and whatever refers to
// them.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// One balance-sheet row before its ids are known. The level decides three things later: which
// earlier row is the parent, whether the row is marked for leaving out of the short form, and its
// heading class.
struct Depth
{
    int level; // 1 letter, 2 Roman numeral, 3 Arabic numeral, 4 letter a), 5 dash
    const char* nazwa;
};

// The balance sheet in the order of its LP: assets to LP 74, liabilities after.
constexpr int kBilansLastAktywaLp = 74;
// Order is data here, since a row's LP is its place in this table. Adding or removing a row moves
// the ids of the rows after it, so kBilansLastAktywaLp and kLayoutBilansWynikId must move along.
// At present "VIII. Zysk (strata) netto" is LP 83, which gives 86 - 1 + 83 = 168, the value of
// that constant.
const Depth kBilans[] = {
    {1, "A. Aktywa trwałe"},
    {2, "I. Wartości niematerialne i prawne"},
    {3, "1. Koszty zakończonych prac rozwojowych"},
    {3, "2. Wartość firmy"},
    {3, "3. Inne wartości niematerialne i prawne"},
    {3, "4. Zaliczki na wartości niematerialne i prawne"},
    {2, "II. Rzeczowe aktywa trwałe"},
    {3, "1. Środki trwałe"},
    {4, "a) grunty (w tym prawo użytkowania wieczystego gruntu)"},
    {4, "b) budynki, lokale i obiekty inżynierii lądowej i wodnej"},
    {4, "c) urządzenia techniczne i maszyny"},
    {4, "d) środki transportu"},
    {4, "e) inne środki trwałe"},
    {3, "2. Środki trwałe w budowie"},
    {3, "3. Zaliczki na środki trwałe w budowie"},
    {2, "III. Należności długoterminowe"},
    {3, "1. Od jednostek powiązanych"},
    {3, "2. Od pozostałych jednostek"},
    {2, "IV. Inwestycje długoterminowe"},
    {3, "1. Nieruchomości"},
    {3, "2. Wartości niematerialne i prawne"},
    {3, "3. Długoterminowe aktywa finansowe"},
    {4, "a) w jednostkach powiązanych"},
    {5, "- udziały lub akcje"},
    {5, "- inne papiery wartościowe"},
    {5, "- udzielone pożyczki"},
    {5, "- inne długoterminowe aktywa finansowe"},
    {4, "b) w pozostałych jednostkach"},
    {5, "- udziały lub akcje"},
    {5, "- inne papiery wartościowe"},
    {5, "- udzielone pożyczki"},
    {5, "- inne długoterminowe aktywa finansowe"},
    {3, "4. Inne inwestycje długoterminowe"},
    {2, "V. Długoterminowe rozliczenia międzyokresowe"},
    {3, "1. Aktywa z tytułu odroczonego podatku dochodowego"},
    {3, "2. Inne rozliczenia międzyokresowe"},
    {1, "B. Aktywa obrotowe"},
    {2, "I. Zapasy"},
    {3, "1. Materiały"},
    {3, "2. Półprodukty i produkty w toku"},
    {3, "3. Produkty gotowe"},
    {3, "4. Towary"},
    {3, "5. Zaliczki na dostawy"},
    {2, "II. Należności krótkoterminowe"},
    {3, "1. Należności od jednostek powiązanych"},
    {4, "a) z tytułu dostaw i usług, o okresie spłaty:"},
    {5, "- do 12 miesięcy"},
    {5, "- powyżej 12 miesięcy"},
    {4, "b) inne"},
    {3, "2. Należności od pozostałych jednostek"},
    {4, "a) z tytułu dostaw i usług, o okresie spłaty:"},
    {5, "- do 12 miesięcy"},
    {5, "- powyżej 12 miesięcy"},
    {4, "b) z tytułu podatków, dotacji, ceł, ubezpieczeń społecznych i zdrowotnych oraz innych świadczeń"},
    {4, "c) inne"},
    {4, "d) dochodzone na drodze sądowej"},
    {2, "III. Inwestycje krótkoterminowe"},
    {3, "1. Krótkoterminowe aktywa finansowe"},
    {4, "a) w jednostkach powiązanych"},
    {5, "- udziały lub akcje"},
    {5, "- inne papiery wartościowe"},
    {5, "- udzielone pożyczki"},
    {5, "- inne krótkoterminowe aktywa finansowe"},
    {4, "b) w pozostałych jednostkach"},
    {5, "- udziały lub akcje"},
    {5, "- inne papiery wartościowe"},
    {5, "- udzielone pożyczki"},
    {5, "- inne krótkoterminowe aktywa finansowe"},
    {4, "c) środki pieniężne i inne aktywa pieniężne"},
    {5, "- środki pieniężne w kasie i na rachunkach"},
    {5, "- inne środki pieniężne"},
    {5, "- inne aktywa pieniężne"},
    {3, "2. Inne inwestycje krótkoterminowe"},
    {2, "IV. Krótkoterminowe rozliczenia międzyokresowe"},
    // liabilities
    {1, "A. Kapitał (fundusz) własny"},
    {2, "I. Kapitał (fundusz) podstawowy"},
    {2, "II. Należne wpłaty na kapitał podstawowy (wielkość ujemna)"},
    {2, "III. Udziały (akcje) własne (wielkość ujemna)"},
    {2, "IV. Kapitał (fundusz) zapasowy"},
    {2, "V. Kapitał (fundusz) z aktualizacji wyceny"},
    {2, "VI. Pozostałe kapitały (fundusze) rezerwowe"},
    {2, "VII. Zysk (strata) z lat ubiegłych"},
    {2, "VIII. Zysk (strata) netto"},
    {2, "IX. Odpisy z zysku netto w ciągu roku obrotowego (wielkość ujemna)"},
    {1, "B. Zobowiązania i rezerwy na zobowiązania"},
    {2, "I. Rezerwy na zobowiązania"},
    {3, "1. Rezerwa z tytułu odroczonego podatku dochodowego"},
    {3, "2. Rezerwa na świadczenia emerytalne i podobne"},
    {5, "- długoterminowa"},
    {5, "- krótkoterminowa"},
    {3, "3. Pozostałe rezerwy"},
    {5, "- długoterminowe"},
    {5, "- krótkoterminowe"},
    {2, "II. Zobowiązania długoterminowe"},
    {3, "1. Wobec jednostek powiązanych"},
    {3, "2. Wobec pozostałych jednostek"},
    {4, "a) kredyty i pożyczki"},
    {4, "b) z tytułu emisji dłużnych papierów wartościowych"},
    {4, "c) inne zobowiązania finansowe"},
    {4, "d) inne"},
    {2, "III. Zobowiązania krótkoterminowe"},
    {3, "1. Wobec jednostek powiązanych"},
    {4, "a) z tytułu dostaw i usług, o okresie wymagalności:"},
    {5, "- do 12 miesięcy"},
    {5, "- powyżej 12 miesięcy"},
    {4, "b) inne"},
    {3, "2. Wobec pozostałych jednostek"},
    {4, "a) kredyty i pożyczki"},
    {4, "b) z tytułu emisji dłużnych papierów wartościowych"},
    {4, "c) inne zobowiązania finansowe"},
    {4, "d) z tytułu dostaw i usług, o okresie wymagalności:"},
    {5, "- do 12 miesięcy"},
    {5, "- powyżej 12 miesięcy"},
    {4, "e) zaliczki otrzymane na dostawy"},
    {4, "f) zobowiązania wekslowe"},
    {4, "g) z tytułu podatków, ceł, ubezpieczeń i innych świadczeń"},
    {4, "h) z tytułu wynagrodzeń"},
    {4, "i) inne"},
    {3, "3. Fundusze specjalne"},
    {2, "IV. Rozliczenia międzyokresowe"},
    {3, "1. Ujemna wartość firmy"},
    {3, "2. Inne rozliczenia międzyokresowe"},
    {5, "- długoterminowe"},
    {5, "- krótkoterminowe"},
};

// The comparative profit and loss account in the order of its POZ. A root is
// a letter, or an "in which" row (kept out of the tree so that nothing counts
// twice); `parent` is the POZ of the parent, 0 for a root. Incomes carry the
// Ma balances (+) against the Wn ones (-), costs the reverse. POLICZ terms
// name POZ here and become ids when written.
struct Rachunek
{
    // Counted from 1 in table order, so a new row in the middle means renumbering the parents and
    // the POLICZ terms that point past it.
    int parent;
    char kind; // 'P' income, 'K' cost
    const char* nazwa;
    // Terms are a sign followed by a POZ, without spaces; anything that is not a sign is collected
    // as part of the number.
    const char* policz; // "" for a summed position
};
// The last row is POZ 48, so its id is 204 - 1 + 48 = 251, which kLayoutRachunekWynikId must keep
// matching. Most formulas name rows above themselves, but J at POZ 42 names 43 and 44 below it, so
// values cannot be worked out in one pass from top to bottom. J is also the one row with both
// children and a formula: its second child is a cost with a positive amount of its own, which has
// to be subtracted rather than summed.
const Rachunek kRachunek[] = {
    {0, 'P', "A. Przychody netto ze sprzedaży i zrównane z nimi", ""},
    {0, 'P', "- w tym: od jednostek powiązanych", ""},
    {1, 'P', "I. Przychody netto ze sprzedaży produktów", ""},
    {1, 'P', "II. Zmiana stanu produktów (zwiększenie – wartość dodatnia, zmniejszenie – wartość ujemna)",
     ""},
    {1, 'P', "III. Koszt wytworzenia produktów na własne potrzeby jednostki", ""},
    {1, 'P', "IV. Przychody netto ze sprzedaży towarów i materiałów", ""},
    {0, 'K', "B. Koszty działalności operacyjnej", ""},
    {7, 'K', "I. Amortyzacja", ""},
    {7, 'K', "II. Zużycie materiałów i energii", ""},
    {7, 'K', "III. Usługi obce", ""},
    {7, 'K', "IV. Podatki i opłaty", ""},
    {0, 'K', "- w tym: podatek akcyzowy", ""},
    {7, 'K', "V. Wynagrodzenia", ""},
    {7, 'K', "VI. Ubezpieczenia społeczne i inne świadczenia", ""},
    {7, 'K', "VII. Pozostałe koszty rodzajowe", ""},
    {7, 'K', "VIII. Wartość sprzedanych towarów i materiałów", ""},
    {0, 'P', "C. Zysk (strata) ze sprzedaży (A-B)", "+1-7"},
    {0, 'P', "D. Pozostałe przychody operacyjne", ""},
    {18, 'P', "I. Zysk z tytułu rozchodu niefinansowych aktywów trwałych", ""},
    {18, 'P', "II. Dotacje", ""},
    {18, 'P', "III. Inne przychody operacyjne", ""},
    {0, 'K', "E. Pozostałe koszty operacyjne", ""},
    {22, 'K', "I. Strata z tytułu rozchodu niefinansowych aktywów trwałych", ""},
    {22, 'K', "II. Aktualizacja wartości aktywów niefinansowych", ""},
    {22, 'K', "III. Inne koszty operacyjne", ""},
    {0, 'P', "F. Zysk (strata) z działalności operacyjnej (C+D-E)", "+17+18-22"},
    {0, 'P', "G. Przychody finansowe", ""},
    {27, 'P', "I. Dywidendy i udziały w zyskach", ""},
    {0, 'P', "- w tym: od jednostek powiązanych", ""},
    {27, 'P', "II. Odsetki", ""},
    {0, 'P', "- w tym: od jednostek powiązanych", ""},
    {27, 'P', "III. Zysk z tytułu rozchodu inwestycji", ""},
    {27, 'P', "IV. Aktualizacja wartości inwestycji", ""},
    {27, 'P', "V. Inne", ""},
    {0, 'K', "H. Koszty finansowe", ""},
    {35, 'K', "I. Odsetki", ""},
    {0, 'K', "- w tym: dla jednostek powiązanych", ""},
    {35, 'K', "II. Strata z tytułu rozchodu inwestycji", ""},
    {35, 'K', "III. Aktualizacja wartości inwestycji", ""},
    {35, 'K', "IV. Inne", ""},
    {0, 'P', "I. Zysk (strata) z działalności gospodarczej (F+G-H)", "+26+27-35"},
    {0, 'P', "J. Wynik zdarzeń nadzwyczajnych (J.I-J.II)", "+43-44"},
    {42, 'P', "I. Zyski nadzwyczajne", ""},
    {42, 'K', "II. Straty nadzwyczajne", ""},
    {0, 'P', "K. Zysk (strata) brutto (I+/-J)", "+41+42"},
    {0, 'K', "L. Podatek dochodowy", ""},
    {0, 'K', "M. Pozostałe obowiązkowe zmniejszenia zysku (zwiększenia straty)", ""},
    {0, 'P', "N. Zysk (strata) netto (K-L-M)", "+45-46-47"},
};

// POLICZ in position ids from its terms in POZ.
QString policzIds(const char* terms)
{
    // Reads the terms one character at a time and holds the digits back until the number is
    // complete. "+1-7" becomes "+204-210", since POZ 1 has id 204 and POZ 7 has id 210. An empty
    // string stays empty, and that later marks the row as having no formula.
    QString out;
    QString number;
    auto flush = [&] {
        // The check for an empty number matters at the leading sign, where no digits have been
        // read yet; without it a stray id of 203 would be written in front.
        if (!number.isEmpty()) out += QString::number(kLayoutRachunekFirstId - 1 + number.toInt());
        number.clear();
    };
    for (const QChar c : QString::fromLatin1(terms)) {
        if (c == u'+' || c == u'-') {
            flush();
            out += c;
        } else {
            number += c;
        }
    }
    // The last number has no sign after it to trigger the conversion, so it is written out here.
    // Without this call "+1-7" would end as "+204-".
    flush();
    return out;
}

// The F-01 rows without a formula in either default set: headings and rows
// kept for the form's numbering.
struct F01Naglowek
{
    // Fixed row id in the F-01; an id listed here takes its name and type from this table and gets
    // no printed number.
    int id;
    const char* typ;
    const char* nazwa;
};
// Rows 173 to 176 have an empty type, so they are plain lines rather than headings, but they too
// stay without a number. Together with the names from f01Nazwy these ids cover 1 to 176 without
// gaps or overlaps.
const F01Naglowek kF01Naglowki[] = {
    {1, "D", "Przychody, koszty i wynik finansowy (tys. zł)"},
    {2, "G", "Przychody ogółem"},
    {61, "G", "Podatek od towarów i usług (tys. zł)"},
    {71, "D", "Wybrane pozycje bilansu (tys. zł)"},
    {72, "G", "Aktywa obrotowe i trwałe"},
    {73, "G", "Zapasy"},
    {112, "G", "Zobowiązania i rezerwy"},
    {130, "G", "Rozliczenia podatku od towarów i usług (tys. zł)"},
    {138, "D", "Obroty wybranych kont (tys. zł)"},
    {139, "G", "Obroty Wn kont wskazanych przez użytkownika"},
    {172, "D", "Pozycje uzupełniające"},
    {173, "", "Pozycja uzupełniająca 1"},
    {174, "", "Pozycja uzupełniająca 2"},
    {175, "", "Pozycja uzupełniająca 3"},
    {176, "", "Pozycja uzupełniająca 4"},
};

// Names of the rows with a formula, after what the default formula computes.
// "(p)" and "(k)" mark the balance-sheet amounts at the start and the end.
QMap<int, QString> f01Nazwy()
{
    // Gathers the names from four sources: single rows, start and end pairs, and two runs that
    // share one text. An id left out of them would not fail, it would simply show up later as a
    // row with an empty name, so a new row needs an entry here or among the headings.
    QMap<int, QString> n;
    const std::pair<int, const char*> named[] = {
        {3, "Przychody netto ze sprzedaży i zrównane z nimi"},
        {4, "Przychody netto ze sprzedaży produktów"},
        {5, "w tym: saldo Ma wskazanego konta"},
        {6, "Zmiana stanu produktów"},
        {7, "Koszt wytworzenia produktów na własne potrzeby"},
        {8, "Przychody netto ze sprzedaży towarów i materiałów"},
        {9, "w tym: saldo Ma wskazanego konta"},
        {10, "Koszty działalności operacyjnej"},
        {11, "Amortyzacja"},
        {12, "Zużycie materiałów i energii"},
        {13, "w tym: saldo Wn wskazanego konta"},
        {14, "Usługi obce"},
        {15, "w tym: saldo Wn wskazanego konta"},
        {16, "Podatki i opłaty"},
        {17, "w tym: podatek akcyzowy"},
        {18, "Wynagrodzenia"},
        {19, "w tym: saldo Wn wskazanego konta"},
        {20, "Ubezpieczenia społeczne i inne świadczenia"},
        {21, "w tym: saldo Wn wskazanego konta"},
        {22, "Pozostałe koszty rodzajowe"},
        {23, "w tym: saldo Wn wskazanego konta"},
        {24, "Wartość sprzedanych towarów i materiałów"},
        {25, "Zysk ze sprzedaży"},
        {26, "Strata ze sprzedaży"},
        {27, "Pozostałe przychody operacyjne"},
        {28, "Zysk z rozchodu niefinansowych aktywów trwałych"},
        {29, "Dotacje"},
        {30, "w tym: saldo Ma wskazanego konta"},
        {31, "Inne przychody operacyjne"},
        {32, "Pozostałe koszty operacyjne"},
        {33, "Strata z rozchodu niefinansowych aktywów trwałych"},
        {34, "Aktualizacja wartości aktywów niefinansowych"},
        {35, "Inne koszty operacyjne"},
        {36, "Zysk z działalności operacyjnej"},
        {37, "Strata z działalności operacyjnej"},
        {38, "Przychody finansowe"},
        {39, "Dywidendy i udziały w zyskach"},
        {40, "Odsetki (przychody)"},
        {41, "Zysk z rozchodu inwestycji"},
        {42, "Aktualizacja wartości inwestycji (przychody)"},
        {43, "Inne przychody finansowe"},
        {44, "Koszty finansowe"},
        {45, "Odsetki (koszty)"},
        {46, "Strata z rozchodu inwestycji"},
        {47, "Aktualizacja wartości inwestycji (koszty)"},
        {48, "Inne koszty finansowe"},
        {49, "Zysk z działalności gospodarczej"},
        {50, "Strata z działalności gospodarczej"},
        {51, "Zyski nadzwyczajne"},
        {52, "Straty nadzwyczajne"},
        {53, "Zysk brutto"},
        {54, "Strata brutto"},
        {55, "Podatek dochodowy"},
        {56, "w tym: saldo Wn wskazanego konta"},
        {57, "w tym: saldo Wn wskazanego konta"},
        {58, "Pozostałe obowiązkowe zmniejszenia zysku"},
        {59, "Zysk netto"},
        {60, "Strata netto"},
        {62, "Deklaracja VAT-7: poz. 20"},
        {63, "Deklaracja VAT-7: poz. 32"},
        {64, "Deklaracja VAT-7: poz. 30"},
        {65, "Deklaracja VAT-7: poz. 22, 25, 28 i 34"},
        {66, "Deklaracja VAT-7: poz. 19"},
        {67, "Saldo Wn wskazanego konta"},
        {68, "Saldo Wn wskazanego konta"},
        {69, "Saldo Wn wskazanego konta"},
        {70, "Saldo Wn wskazanego konta"},
        {84, "Należności krótkoterminowe (p)"},
        {85, "Należności krótkoterminowe (k)"},
        {108, "Aktywa obrotowe (p)"},
        {109, "Aktywa obrotowe (k)"},
        {110, "Aktywa trwałe (p)"},
        {111, "Aktywa trwałe (k)"},
        {113, "Zobowiązania i rezerwy na zobowiązania (k)"},
        {114, "Rezerwy na zobowiązania (k)"},
        {115, "Rezerwa z tytułu odroczonego podatku (k)"},
        {116, "Zobowiązania długoterminowe (k)"},
        {117, "Zobowiązania długoterminowe wobec jednostek powiązanych (k)"},
        {118, "Zobowiązania długoterminowe wobec pozostałych jednostek (k)"},
        {119, "Długoterminowe kredyty i pożyczki (k)"},
        {120, "Długoterminowe zobowiązania z tytułu emisji papierów (k)"},
        {121, "Zobowiązania krótkoterminowe (k)"},
        {122, "Zobowiązania krótkoterminowe wobec jednostek powiązanych (k)"},
        {123, "Zobowiązania wobec jednostek powiązanych z tytułu dostaw (k)"},
        {124, "Zobowiązania krótkoterminowe wobec pozostałych jednostek (k)"},
        {125, "Krótkoterminowe kredyty i pożyczki (k)"},
        {126, "Krótkoterminowe zobowiązania z tytułu emisji papierów (k)"},
        {127, "Zobowiązania z tytułu dostaw i usług (k)"},
        {128, "Zobowiązania z tytułu podatków, ceł i ubezpieczeń (k)"},
        {129, "Rozliczenia międzyokresowe (pasywa) (k)"},
        {131, "Deklaracja VAT-7: poz. 38"},
        {132, "Deklaracja VAT-7: poz. 59 pomniejszona o poz. 39"},
        {133, "Deklaracja VAT-7: poz. 63"},
        {134, "Deklaracja VAT-7: poz. 67"},
        {140, "Suma obrotów kont wskazanych (grupa 1)"},
        {141, "Suma obrotów kont wskazanych (grupa 2)"},
        {142, "Suma obrotów kont wskazanych (grupa 3)"},
    };
    for (const auto& [id, nazwa] : named)
        n.insert(id, S(nazwa));
    // The balance-sheet pairs: start and end of the period of one position.
    const std::pair<int, const char*> pairs[] = {
        {74, "Zapasy"},
        {76, "Materiały"},
        {78, "Półprodukty i produkty w toku"},
        {80, "Produkty gotowe"},
        {82, "Towary"},
        {86, "Należności od jednostek powiązanych"},
        {88, "Należności od jednostek powiązanych z tytułu dostaw"},
        {90, "Należności od pozostałych jednostek"},
        {92, "Należności od pozostałych jednostek z tytułu dostaw"},
        {94, "Należności z tytułu podatków i ubezpieczeń"},
        {96, "Inwestycje krótkoterminowe"},
        {98, "Krótkoterminowe aktywa finansowe"},
        {100, "Krótkoterminowe aktywa finansowe w jednostkach powiązanych"},
        {102, "Krótkoterminowe aktywa finansowe w pozostałych jednostkach"},
        {104, "Środki pieniężne i inne aktywa pieniężne"},
        {106, "Krótkoterminowe rozliczenia międzyokresowe"},
    };
    // A pair is listed by its first id, and the end-of-period row takes the next one. {74,
    // "Zapasy"} gives 74 "Zapasy (p)" and 75 "Zapasy (k)", so the first ids must lie at least two
    // apart or one name would replace another. Rows 84, 85 and 108 to 111 follow the same pattern
    // but are written out singly above.
    for (const auto& [id, nazwa] : pairs) {
        n.insert(id, S(nazwa) + S(" (p)"));
        n.insert(id + 1, S(nazwa) + S(" (k)"));
    }
    for (int id : {135, 136, 137})
        n.insert(id, S("Obroty Wn wskazanego konta"));
    // These 29 rows carry the same text as 135 to 137; only their ids and numbers tell them apart.
    for (int id = 143; id <= 171; ++id)
        n.insert(id, S("Obroty Wn wskazanego konta"));
    return n;
}

// Prepares a new statement for each call and binds the values by position, so the list must follow
// the order of the question marks. It opens no transaction of its own.
void exec(db::Database& location, const QString& sql, const QVariantList& params = {})
{
    db::Statement st(location.connection(), sql);
    st.bindAll(params);
    st.execUncounted();
}

// Lets a missing text reach the database as NULL instead of an empty string.
QVariant orNull(const QString& s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

} // namespace

// Walks the table once and finds each parent from the levels met so far. Because a parent has to
// come before its children, the list can also be inserted in order with parents first.
const QList<BilansLayoutRow>& BilansLayout()
{
    static const QList<BilansLayoutRow> rows = [] {
        QList<BilansLayoutRow> out;
        // Indexed directly by level, 1 to 5. Slot 0 is never filled, and the search below treats
        // reaching it as having no parent.
        int parents[6] = {-1, -1, -1, -1, -1, -1}; // the last id seen at each level
        int lp = 0;
        for (const Depth& d : kBilans) {
            ++lp;
            BilansLayoutRow r;
            r.id = kLayoutBilansFirstId - 1 + lp;
            r.lp = lp;
            // A dash row may follow an Arabic numeral directly (the reserves).
            int up = d.level - 1;
            // Climbs past levels that have no open row. "- długoterminowa" at LP 89 has level 5
            // but follows the level 3 row at LP 88; slot 4 is empty, so the search moves up to
            // slot 3 and takes id 173 as the parent.
            while (up > 0 && parents[up] < 0)
                --up;
            // Letter rows start with up at 0 and so become roots, stored with parent -1 rather
            // than NULL.
            r.idParent = up > 0 ? parents[up] : -1;
            r.nazwa = S(d.nazwa);
            // Assets and liabilities both begin with a letter "A." heading, so the side is told by
            // LP and not by the name.
            r.typ = lp <= kBilansLastAktywaLp ? S("A") : S("P");
            r.wersja = kLayoutWersjaTB;
            r.wydruk = d.level >= 3 ? S("S") : QString();
            // Levels 3, 4 and 5 share one heading class, so the exact depth can be recovered only
            // through the parent links.
            r.poz = d.level < 3 ? d.level : 3;
            out.append(r);
            parents[d.level] = r.id;
            // Closes the deeper levels, since they belonged to the previous branch. Without this
            // the dash row at LP 89 would find the last "c)" row of the assets, LP 69, still open
            // at level 4 and would hang under it.
            for (int l = d.level + 1; l < 6; ++l)
                parents[l] = -1;
        }
        return out;
    }();
    return rows;
}

// Needs two passes, because whether a row has children is known only after the whole table has
// been read. Parents are given as POZ here and become ids with the same offset that policzIds
// uses.
const QList<RachunekLayoutRow>& RachunekLayout()
{
    static const QList<RachunekLayoutRow> rows = [] {
        QList<RachunekLayoutRow> out;
        QSet<int> withChildren;
        for (const Rachunek& r : kRachunek)
            if (r.parent > 0) withChildren.insert(r.parent);
        int poz = 0;
        for (const Rachunek& r : kRachunek) {
            ++poz;
            RachunekLayoutRow row;
            row.poz = poz;
            row.pozDruk = poz;
            row.id = kLayoutRachunekFirstId - 1 + poz;
            row.idParent = r.parent > 0 ? kLayoutRachunekFirstId - 1 + r.parent : -1;
            row.nazwa = S(r.nazwa);
            row.policz = policzIds(r.policz);
            // Accounts may be attached only to leaves without a formula; a sum or a computed
            // result that also took accounts would count amounts twice. The "in which" rows are
            // roots without children, so they do take accounts, and staying outside the tree keeps
            // them out of their neighbour's sum.
            row.konta = withChildren.contains(poz) || !row.policz.isEmpty() ? S("N") : S("T");
            // The two signs are opposite, so a row's normal side comes out positive. An income
            // with Ma 100 and Wn 30 gives 100 - 30 = 70, and a cost with Wn 100 and Ma 30 also
            // gives 70.
            row.znakWn = r.kind == 'P' ? -1 : 1;
            row.znakMa = -row.znakWn;
            row.typ = QString::number(kLayoutWariantRW);
            out.append(row);
        }
        return out;
    }();
    return rows;
}

// Joins the two name sources into one run of rows without gaps. Formulas are not part of this
// list; they are looked up when the rows are written.
const QList<F01LayoutRow>& F01Layout()
{
    static const QList<F01LayoutRow> rows = [] {
        const QMap<int, QString> nazwy = f01Nazwy();
        // Keyed by id so that the loop below can ask whether a row is a heading. The contains test
        // there has to come before the indexing, because operator[] on a map that is not const
        // would insert an entry for an unknown id.
        QMap<int, F01Naglowek> naglowki;
        for (const F01Naglowek& h : kF01Naglowki)
            naglowki.insert(h.id, h);
        QList<F01LayoutRow> out;
        for (int id = 1; id <= 176; ++id) {
            F01LayoutRow r;
            r.id = id;
            if (naglowki.contains(id)) {
                r.nazwa = S(naglowki[id].nazwa);
                r.typ = S(naglowki[id].typ);
            } else {
                r.nazwa = nazwy.value(id);
                // The printed number equals the id, so numbering jumps where a heading stands: row
                // 60 is followed by heading 61 without a number and then by row 62. Headings keep
                // the default 0, which is written as NULL.
                r.numer = id;
                // Totals of other rows print bold.
                if (id == 3 || id == 10 || id == 27 || id == 32 || id == 38 || id == 44 || id == 113 ||
                    id == 116 || id == 121)
                    r.typ = S("G");
            }
            out.append(r);
        }
        return out;
    }();
    return rows;
}

// Each table is emptied before it is filled because the ids are fixed, so a second run would
// otherwise insert the same ids again. Rows that were changed or added by hand in these three
// tables are lost. The deletes and inserts belong together, which is why the caller's transaction
// has to span the whole call.
void WriteStatementLayouts(db::Database& location)
{
    exec(location, S("DELETE FROM R00003QZ"));
    for (const BilansLayoutRow& r : BilansLayout())
        exec(location,
             S("INSERT INTO R00003QZ (ID, IDPARENT, NAZWA, TYP, WERSJA, WYDRUK, POZ, LP) "
               "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
             {r.id, r.idParent, r.nazwa, r.typ, r.wersja, orNull(r.wydruk), r.poz, r.lp});
    exec(location, S("DELETE FROM R00022QZ"));
    for (const RachunekLayoutRow& r : RachunekLayout())
        exec(
            location,
            S("INSERT INTO R00022QZ (POZ_DRUK, ID, IDPARENT, NAZWA, KONTA, ZNAKWN, ZNAKMA, TYP, POZ, POLICZ) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {r.pozDruk, r.id, r.idParent, r.nazwa, r.konta, r.znakWn, r.znakMa, r.typ, r.poz,
             orNull(r.policz)});
    exec(location, S("DELETE FROM R00035QZ"));
    // Taken for the same variant as the profit and loss rows above, so both must change together
    // if another variant is ever written.
    const QMap<int32_t, QString> formulas = F01DefaultFormulas(kLayoutWariantRW);
    // A row without an entry in the formula map yields an empty string and so a NULL formula.
    // Number and type go the same way: 0 and the empty text become NULL, which is how plain rows
    // and headings differ in the table.
    for (const F01LayoutRow& r : F01Layout())
        exec(location, S("INSERT INTO R00035QZ (ID, NAZWA, NUMER, FORMULA, TYP) VALUES (?, ?, ?, ?, ?)"),
             {r.id, r.nazwa, r.numer > 0 ? QVariant(r.numer) : QVariant(), orNull(formulas.value(r.id)),
              orNull(r.typ)});
}
