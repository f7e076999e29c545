/*
 * Numbers the kinds of VAT register entries and gives each its Polish name and its exchange
 * number. The name lists are fixed tables in which kind k stands at index k - 1, so their order is
 * data that the tests and conversions below rely on. NazwaRodzajuVat chooses a list by side and
 * date, then checks the kind against that list's length. The conversions between kinds and
 * exchange numbers are written out by hand in both directions; over the known kinds each pair is
 * an exact inverse, so a change to one direction has to be made in the other too.
 */
#include "documents/VatRodzaje.h"

#include <stdexcept>

const QStringList& RodzajeZakupu()
{
    // Inserting a name in the middle would renumber the kinds after it, and with them the cases of
    // IsKorektaZakupu and of both purchase conversions. A tenth name also needs its own case in
    // RodzajZakupuToExportNo, which otherwise throws for it.
    static const QStringList names = {
        QStringLiteral("Nabycie środka trwałego na własne potrzeby - odliczenie VAT w całości"),
        QStringLiteral("Nabycie pozostałych towarów i usług - odliczenie VAT w całości"),
        QStringLiteral("Nabycie środka trwałego na własne potrzeby - częściowe odliczenie VAT"),
        QStringLiteral("Nabycie pozostałych towarów i usług - częściowe odliczenie VAT"),
        QStringLiteral("Nabycie towarów i usług bez prawa odliczenia VAT"),
        QStringLiteral("Korekta podatku naliczonego od nabycia środków trwałych"),
        QStringLiteral("Korekta podatku naliczonego od pozostałych nabyć"),
        QStringLiteral("Korekta podatku naliczonego, o której mowa w art. 89b ust. 1 ustawy"),
        QStringLiteral("Korekta podatku naliczonego, o której mowa w art. 89b ust. 4 ustawy"),
    };
    return names;
}

const QStringList& RodzajeZakupuOld()
{
    static const QStringList names = {
        QStringLiteral("Zakup środków trwałych służący sprzedaży opodatkowanej."),
        QStringLiteral("Zakup zaopatrzeniowy służący sprzedaży opodatkowanej."),
        QStringLiteral("Zakup środków trwałych służący sprzedaży opodatkowanej i zwolnionej."),
        QStringLiteral("Zakup zaopatrzeniowy służący sprzedaży opodatkowanej i zwolnionej."),
        QStringLiteral("Zakup nieopodatkowany lub bez odliczeń podatku."),
    };
    return names;
}

const QStringList& RodzajeSprzedazy()
{
    // Built once, on the first call, and kept until the program ends, so callers may hold the
    // returned reference.
    static const QStringList names = {
        QStringLiteral("Dostawa towarów i usług na terytorium kraju"),
        QStringLiteral("Wewnątrzwspólnotowa dostawa towarów"),
        QStringLiteral("Wewnątrzwspólnotowa transakcja trójstronna (dostawa)"),
        QStringLiteral("Eksport towarów"),
        QStringLiteral("Wewnątrzwspólnotowe nabycie towarów"),
        QStringLiteral("Wewnątrzwspólnotowa transakcja trójstronna (nabycie)"),
        QStringLiteral("Import usług"),
        QStringLiteral("Dostawa nie podlegająca VAT z prawem odliczenia podatku"),
        QStringLiteral("Dostawa nie podlegająca VAT bez prawa odliczenia podatku"),
        QStringLiteral("Dostawa towarów i usług, dla których podatnikiem jest nabywca"),
        QStringLiteral("Dostawa towarów i usług poza terytorium kraju"),
        QStringLiteral("Import towarów podlegający rozliczeniu zgodnie z art.33a"),
        QStringLiteral("Nabycie usług, do których stosuje się art. 28b"),
        QStringLiteral("Świadczenie usług poza terytorium kraju wg art. 100 ust. 1 pkt 4"),
        QStringLiteral("Dostawa towarów zgodnie z art. 17 ust. 1 pkt 5 ustawy (dotyczy nabywcy)"),
        QStringLiteral("Dostawa towarów i usług zgodnie z art. 17 ust. 1 pkt 7 lub 8 ustawy (dot. nabywcy)"),
        QStringLiteral("Kwota podatku należnego od towarów i usług objętych spisem z natury"),
        QStringLiteral("Zwrot odliczonej lub zwróconej kwoty wydatkowanej na zakup kas rejestrujących"),
        QStringLiteral("Podatek należny od wewnątrzwspólnotowego nabycia środków transportu"),
        QStringLiteral("Kwota podatku od wewnątrzwspólnotowego nabycia paliw silnikowych"),
        QStringLiteral("Dostawa towarów wg art. 17 ust. 1 pkt 7 (dotyczy dostawcy)"),
        QStringLiteral("Świadczenie usług wg art. 17 ust. 1 pkt 8 (dotyczy dostawcy)"),
        QStringLiteral("Korekta dostawy towarów i usług na terytorium kraju zgodnie z art. 89a ust. 1 ustawy"),
        QStringLiteral("Korekta dostawy towarów i usług na terytorium kraju zgodnie z art. 89a ust. 4 ustawy"),
    };
    return names;
}

const QList<int>& KolejnoscRodzajowSprzedazy()
{
    // Holds kinds, not list indexes: the second place offers kind 23, whose name is at index 22.
    // Each of 1..24 stands here exactly once, so a new sale kind has to be added here as well.
    static const QList<int> order = {1,  23, 24, 2,  3,  4,  5,  6,  7,  8,  9,  10,
                                     11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};
    return order;
}

QDate RodzajeVatOd()
{
    return QDate(2004, 5, 1);
}

QString NazwaRodzajuVat(QChar side, int rodzaj, const QDate& dataVat)
{
    // An invalid QDate sorts before every valid one, so without this test an undated purchase
    // would get a name from the old list.
    if (!dataVat.isValid()) return {};
    const bool nowe = dataVat >= RodzajeVatOd();
    const QStringList* names = nullptr;
    if (side == u'Z')
        names = nowe ? &RodzajeZakupu() : &RodzajeZakupuOld();
    else if (side == u'S' && nowe)
        names = &RodzajeSprzedazy();
    // The upper bound is that of the chosen list: purchase kind 7 has a name on 1 May 2004 and
    // none on 30 April 2004. The null test comes first because an early sale or an unknown side
    // leaves no list to measure.
    if (!names || rodzaj < 1 || rodzaj > names->size()) return {};
    return names->at(rodzaj - 1);
}

bool IsKorektaZakupu(int rodzaj)
{
    return rodzaj >= 6 && rodzaj <= 9;
}

bool IsSprzedazNiepodlegajaca(int rodzaj)
{
    switch (rodzaj) {
    // Kinds 21 and 22 are the supplier's side of the art. 17 supplies; kind 16, the buyer's side,
    // stays false.
    case 8: case 9: case 10: case 11: case 14: case 21: case 22: return true;
    default: return false;
    }
}

int RodzajZakupuToExportNo(int rodzaj)
{
    switch (rodzaj) {
    case 1: return 2;
    case 2: return 0;
    case 3: return 3;
    case 4: return 1;
    case 5: return 4;
    case 6: return 5;
    case 7: return 6;
    case 8: return 7;
    case 9: return 10;
    default:
        // Falling back to a number would hide the mistake, since even 0 is taken: it belongs to
        // kind 2.
        throw std::logic_error(
            QStringLiteral("Błąd programisty: nie oprogramowana konwersja rodzaju opodatkowania (%1) do "
                           "numeru obowiązującego w Zomuvanta.")
                .arg(rodzaj)
                .toStdString());
    }
}

int RodzajSprzedazyToExportNo(int rodzaj)
{
    if (rodzaj >= 1 && rodzaj <= 11) return rodzaj - 1;
    if (rodzaj >= 12 && rodzaj <= 14) return rodzaj;
    // Kinds 15..20 move up by two (15 gives 17, 20 gives 22), which leaves numbers 15 and 16 to
    // kinds 21 and 22.
    if (rodzaj >= 15 && rodzaj <= 20) return rodzaj + 2;
    if (rodzaj == 21) return 15;
    if (rodzaj == 22) return 16;
    if (rodzaj == 23 || rodzaj == 24) return rodzaj;
    // 0 is also the number of kind 1, so an unknown kind comes back from ExportNoToRodzajSprzedazy
    // as 1.
    return 0;
}

int ExportNoToRodzajSprzedazy(int exportNo)
{
    if (exportNo >= 0 && exportNo <= 10) return exportNo + 1;
    if (exportNo >= 12 && exportNo <= 14) return exportNo;
    if (exportNo == 15) return 21;
    if (exportNo == 16) return 22;
    if (exportNo >= 17 && exportNo <= 22) return exportNo - 2;
    if (exportNo == 23 || exportNo == 24) return exportNo;
    return 1; // 11 and anything unknown
}

int ExportNoToRodzajZakupu(int exportNo)
{
    switch (exportNo) {
    case 0: return 2;
    case 1: return 4;
    case 2: return 1;
    case 3: return 3;
    case 4: return 5;
    case 5: return 6;
    case 6: return 7;
    case 7: return 8;
    case 10: return 9;
    // Numbers 8 and 9 belong to no purchase kind and end here, like anything negative or above 10.
    default: return 2;
    }
}
