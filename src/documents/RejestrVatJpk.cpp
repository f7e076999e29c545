/*
 * Holds the fixed code lists that mark VAT register entries for the JPK file and converts them
 * between their stored text and ticked items. Each table is a function's static, built on the
 * first call and handed out by reference, so callers share one copy. An entry's marks are kept as
 * one text of codes: it is split into a list, matched against a table to see which items are
 * ticked, and joined again for storing. The document type is kept as a number instead, which picks
 * a code or a text from parallel tables.
 */
#include "documents/RejestrVatJpk.h"

#include <QRegularExpression>

// Kod is what gets stored and compared, the text beside it is for showing. All 13 codes joined
// with commas take 13 * 6 + 12 = 90 characters, which the width of LISTA_GTU has to hold.
const QList<TJpkPozycja>& GrupyTowarowIUslug()
{
    static const QList<TJpkPozycja> items = {
        {QStringLiteral("GTU_01"), QStringLiteral("GTU_01 - Dostawa napojów alkoholowych")},
        {QStringLiteral("GTU_02"), QStringLiteral("GTU_02 - Dostawa paliw")},
        {QStringLiteral("GTU_03"), QStringLiteral("GTU_03 - Dostawa olejów i smarów")},
        {QStringLiteral("GTU_04"), QStringLiteral("GTU_04 - Dostawa wyrobów tytoniowych")},
        {QStringLiteral("GTU_05"), QStringLiteral("GTU_05 - Dostawa odpadów")},
        {QStringLiteral("GTU_06"), QStringLiteral("GTU_06 - Dostawa urządzeń, części i materiałów elektronicznych")},
        {QStringLiteral("GTU_07"), QStringLiteral("GTU_07 - Dostawa pojazdów oraz części do tych pojazdów")},
        {QStringLiteral("GTU_08"), QStringLiteral("GTU_08 - Dostawa metali szlachetnych oraz nieszlachetnych")},
        {QStringLiteral("GTU_09"), QStringLiteral("GTU_09 - Dostawa produktów leczniczych oraz wyrobów medycznych")},
        {QStringLiteral("GTU_10"),
         QStringLiteral("GTU_10 - Dostawa budynków, budowli i gruntów oraz ich części i udziałów")},
        {QStringLiteral("GTU_11"), QStringLiteral("GTU_11 - Sprzedaż uprawnień do emisji gazów cieplarnianych")},
        {QStringLiteral("GTU_12"), QStringLiteral("GTU_12 - Usługi o charakterze niematerialnym")},
        {QStringLiteral("GTU_13"), QStringLiteral("GTU_13 - Usługi transportowe i gospodarki magazynowej")},
    };
    return items;
}

const QList<TJpkPozycja>& ProcedurySprzedazy()
{
    // The order here is also the order in which ZaznaczonePozycjeJpk returns ticked codes. Codes
    // may begin alike (B_SPV and B_SPV_DOSTAWA), so they have to be compared whole.
    static const QList<TJpkPozycja> items = {
        {QStringLiteral("SW"), QStringLiteral("SW - Sprzedaż wysyłkowa z terytorium kraju (art. 23 ustawy)")},
        {QStringLiteral("EE"),
         QStringLiteral("EE - Wewnątrzwspólnotowa sprzedaż na odległość towarów oraz usługi telekom., nadawcze, "
                        "elektron. (art. 28k ustawy)")},
        {QStringLiteral("TP"),
         QStringLiteral("TP - Transakcja z podmiotem powiązanym (art. 32 ust. 2 pkt. 1 ustawy)")},
        {QStringLiteral("TT_WNT"), QStringLiteral("TT_WNT - transakcja trójstronna \u2013 procedura uproszczona")},
        {QStringLiteral("TT_D"),
         QStringLiteral("TT_D - Dostawa, transakcja trójstronna \u2013 procedura uproszczona")},
        {QStringLiteral("MR_T"), QStringLiteral("MR_T - Marża - usługi turystyczne (art. 119 ustawy)")},
        {QStringLiteral("MR_UZ"),
         QStringLiteral("MR_UZ - Marża - dostawa towarów używanych i innych (art. 120 ustawy)")},
        {QStringLiteral("I_42"), QStringLiteral("I_42 - WDT po imporcie w ramach procedury celnej 42")},
        {QStringLiteral("I_63"), QStringLiteral("I_63 - WDT po imporcie w ramach procedury celnej 63")},
        {QStringLiteral("B_SPV"), QStringLiteral("B_SPV - Transfer bonu SPV (art. 8a ust. 1 ustawy)")},
        {QStringLiteral("B_SPV_DOSTAWA"),
         QStringLiteral("B_SPV_DOSTAWA - Dostawa, której dotyczy bon SPV (art. 8a ust. 4 ustawy)")},
        {QStringLiteral("B_MPV_PROWIZJA"),
         QStringLiteral("B_MPV_PROWIZJA - Prowizja z tyt. transferu bonu MPV (art. 8b ust. 2 ustawy)")},
        {QStringLiteral("MPP"),
         QStringLiteral("MPP - Sprzedaż z obowiązkowym mechanizmem podzielonej płatności")},
    };
    return items;
}

const QList<TJpkPozycja>& ProceduryZakupu()
{
    static const QList<TJpkPozycja> items = {
        {QStringLiteral("IMP"), QStringLiteral("IMP - Import towarów, w tym import towarów wg. art. 33a ustawy")},
        {QStringLiteral("MPP"), QStringLiteral("MPP - Zakup z obowiązkowym mechanizmem podzielonej płatności")},
    };
    return items;
}

// Any side other than 'S' counts as purchases, here and in the two document type functions below.
const QList<TJpkPozycja>& ProceduryVat(QChar side)
{
    return side == u'S' ? ProcedurySprzedazy() : ProceduryZakupu();
}

const QStringList& TypyDowodowZakupuTeksty()
{
    // Entry 0 is the empty choice for "no type". The order must match TypyDowodowZakupuKody, as
    // one number indexes both; a new type goes into both, and the limit in pick has to grow with
    // it.
    static const QStringList texts = {
        QString(),
        QStringLiteral("VAT_RR \u2013 Faktura od rolnika ryczałtowego"),
        QStringLiteral("WEW \u2013 Dokument wewnętrzny"),
        QStringLiteral("MK \u2013 Faktura oznaczona metodą kasową"),
    };
    return texts;
}

const QStringList& TypyDowodowZakupuKody()
{
    static const QStringList codes = {QString(), QStringLiteral("VAT_RR"), QStringLiteral("WEW"),
                                      QStringLiteral("MK")};
    return codes;
}

const QStringList& TypyDowodowSprzedazyTeksty()
{
    // Runs parallel to TypyDowodowSprzedazyKody, index by index.
    static const QStringList texts = {
        QString(),
        QStringLiteral("RO \u2013 Raport z kasy fiskalnej"),
        QStringLiteral("WEW \u2013 Dokument wewnętrzny"),
        QStringLiteral("FP \u2013 Faktura do paragonu"),
    };
    return texts;
}

const QStringList& TypyDowodowSprzedazyKody()
{
    static const QStringList codes = {QString(), QStringLiteral("RO"), QStringLiteral("WEW"),
                                      QStringLiteral("FP")};
    return codes;
}

namespace {
// The stored number starts at -1 for no type, so it is shifted by one: -1 gives the empty entry 0,
// and 2 gives entry 3, "MK" for a purchase or "FP" for a sale.
QString pick(const QStringList& table, int typDowodu)
{
    // A number out of range gives an empty string, just as no type does; at() would not accept the
    // index.
    if (typDowodu < -1 || typDowodu > 2) return {};
    return table.at(typDowodu + 1);
}
} // namespace

QString TypDowoduTekst(QChar side, int typDowodu)
{
    return pick(side == u'S' ? TypyDowodowSprzedazyTeksty() : TypyDowodowZakupuTeksty(), typDowodu);
}

QString TypDowoduKod(QChar side, int typDowodu)
{
    return pick(side == u'S' ? TypyDowodowSprzedazyKody() : TypyDowodowZakupuKody(), typDowodu);
}

// Accepts commas, blanks and line breaks in any mixture: "GTU_07, GTU_01" gives GTU_01 and GTU_07.
// Empty text gives an empty list; a code written twice stays twice.
QStringList CzytajListeJpk(const QString& stored)
{
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    QStringList parts = stored.split(separators, Qt::SkipEmptyParts);
    parts.sort();
    return parts;
}

// Joins the codes in the order given, without blanks; no codes give an empty text, which
// CzytajListeJpk reads back as an empty list.
QString ZapiszListeJpk(const QStringList& ticked)
{
    return ticked.join(u',');
}

// The result follows the order of items, not of the text: with the sales procedures "MPP,SW" gives
// SW, MPP. A held code that items lacks is left out, so storing the result again drops it.
QStringList ZaznaczonePozycjeJpk(const QList<TJpkPozycja>& items, const QString& stored)
{
    const QStringList held = CzytajListeJpk(stored);
    QStringList result;
    for (const TJpkPozycja& item : items)
        if (held.contains(item.Kod)) result << item.Kod;
    return result;
}

bool ProceduryMajaMarze(const QString& listaProcedur)
{
    const QStringList held = CzytajListeJpk(listaProcedur);
    // Looks for whole codes in the split list; the comparison is case-sensitive.
    return held.contains(QStringLiteral("MR_UZ")) || held.contains(QStringLiteral("MR_T"));
}
