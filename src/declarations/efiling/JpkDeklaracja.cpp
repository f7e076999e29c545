// The declaration part of JPK_V7; see JpkDeklaracja.h.
#include "declarations/efiling/JpkDeklaracja.h"

#include "declarations/jpk/JpkInterfaces.h"
#include "platform/sys/Rounding.h"
#include "platform/xml/StreamWriter.h"



namespace {

// VAT-7 (21) and VAT-7K (15) go with the first edition of the structure, VAT-7
// (22) and VAT-7K (16) with the second (the same brochures as the structures,
// JpkStruktury.cpp).
const TJpkDeklaracjaWzor kWzory[] = {
    {8, 1, "VAT-7", "VAT-7 (21)", "1-2E", 21},
    {9, 1, "VAT-7K", "VAT-7K (15)", "1-2E", 15},
    {8, 2, "VAT-7", "VAT-7 (22)", "1-0E", 22},
    {9, 2, "VAT-7K", "VAT-7K (16)", "1-0E", 16},
};

// One-letter aliases let the table below read as plain pairs of position number and kind; the kind
// alone decides how a position is written.
constexpr TRodzajPolaJpk K = TRodzajPolaJpk::Kwota, W = TRodzajPolaJpk::KwotaWymagana,
                         B = TRodzajPolaJpk::Wybor, T = TRodzajPolaJpk::Tekst;

// The structure requires the tax due, the input tax, the tax to pay, the
// surplus and the amount carried; the other amounts go only when not zero.
const std::vector<TPoleDeklaracjiJpk> kPola{
    {10, K}, {11, K}, {12, K}, {13, K}, {14, K}, {15, K}, {16, K}, {17, K}, {18, K}, {19, K}, {20, K},
    {21, K}, {22, K}, {23, K}, {24, K}, {25, K}, {26, K}, {27, K}, {28, K}, {29, K}, {30, K}, {31, K},
    {32, K}, {33, K}, {34, K}, {35, K}, {36, K}, {37, K}, {38, W}, {39, K}, {40, K}, {41, K}, {42, K},
    {43, K}, {44, K}, {45, K}, {46, K}, {47, K}, {48, W}, {49, K}, {50, K}, {51, W}, {52, K}, {53, W},
    {54, K}, {55, B}, {56, B}, {57, B}, {58, B}, {59, B}, {60, K}, {61, T}, {62, W}, {63, B}, {64, B},
    {65, B}, {66, B}, {67, B}, {68, K}, {69, K},
};

// Null and blank text both count as empty. A stored 0 does not, so the callers test for zero
// themselves.
bool pusta(const QVariant& v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

} // namespace

// Category and variant must both match: category 9 with variant 2 gives VAT-7K (16). The books
// structure (category 1) has no row and gets nullptr. The pointer leads into a static table, so
// the caller does not free it.
const TJpkDeklaracjaWzor* WzorDeklaracjiJpk(const TJpkStruktura& Struktura)
{
    for (const TJpkDeklaracjaWzor& w : kWzory)
        if (w.Kategoria == Struktura.Kategoria && w.WariantStruktury == Struktura.Wariant) return &w;
    return nullptr;
}

// The order of this list is the order in which ZapiszDeklaracjeJpk writes the elements, so a new
// position goes in at its place in the structure.
const std::vector<TPoleDeklaracjiJpk>& PolaDeklaracjiJpk()
{
    return kPola;
}

// Writes a complete element into the one the caller has open: the header, then the positions, then
// the closing confirmation.
void ZapiszDeklaracjeJpk(xml::StreamWriter& X, const TJpkDeklaracjaWzor& Wzor, IZxJPKDeklaracja& Deklaracja)
{
    X.startElement("Deklaracja");
    X.startElement("Naglowek");
    X.startElement("KodFormularzaDekl");
    X.attribute("kodSystemowy", QString::fromLatin1(Wzor.KodSystemowy));
    X.attribute("kodPodatku", QStringLiteral("VAT"));
    X.attribute("rodzajZobowiazania", QStringLiteral("Z"));
    X.attribute("wersjaSchemy", QString::fromLatin1(Wzor.WersjaSchemy));
    X.text(QString::fromLatin1(Wzor.KodFormularza));
    X.endElement();
    X.element("WariantFormularzaDekl", QString::number(Wzor.Wariant));
    X.endElement();
    X.startElement("PozycjeSzczegolowe");
    for (const TPoleDeklaracjiJpk& p : PolaDeklaracjiJpk()) {
        // Declared inside the loop, so a column that GetWartosc does not fill stays null and reads
        // as empty instead of repeating the previous position's value.
        QVariant v;
        Deklaracja.GetWartosc(QStringLiteral("P%1").arg(p.Numer), v);
        const QString element = QStringLiteral("P_%1").arg(p.Numer);
        switch (p.Rodzaj) {
        case TRodzajPolaJpk::Kwota:
        case TRodzajPolaJpk::KwotaWymagana: {
            // Rounding comes before the zero test: 0.40 becomes 0, so position 10 is left out
            // while position 38, a required one, is written as 0.
            const qint64 zl = pusta(v) ? 0 : qint64(RoundToDecimals(0, v.toDouble()));
            if (zl != 0 || p.Rodzaj == TRodzajPolaJpk::KwotaWymagana) X.element(element, QString::number(zl));
            break;
        }
        case TRodzajPolaJpk::Wybor:
            if (!pusta(v) && v.toInt() != 0) X.element(element, QStringLiteral("1"));
            break;
        case TRodzajPolaJpk::Tekst:
            if (!pusta(v)) X.element(element, v.toString().trimmed());
            break;
        }
    }
    X.endElement();
    X.element("Pouczenia", QStringLiteral("1"));
    X.endElement();
}
