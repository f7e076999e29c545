// The VAT register printouts by rates and by kinds; see repVatRejestr.h.
#include "documents/repVatRejestr.h"

#include "documents/RejestrVatJpk.h"
#include "documents/VatRodzaje.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/sys/Rounding.h"

#include <QMap>

#include <algorithm>

namespace {

// Rounds to two decimals after each addition, so binary remainders don't pile up over a long
// register: 0.1 + 0.2 is kept as 0.3, not as 0.30000000000000004.
double add2(double sum, double amount)
{
    return double(RoundToDecimals(2, (long double)sum + amount));
}

QString field(db::Dataset& ds, const char* name)
{
    return ds.fieldByName(QLatin1String(name)).asString();
}

// A null date gives an empty text, which leaves its line in the cell blank.
QString dateText(db::Dataset& ds, const char* name)
{
    const db::Field& f = ds.fieldByName(QLatin1String(name));
    return f.isNull() ? QString() : f.asDate().toString(QStringLiteral("dd-MM-yyyy"));
}

// Which rate rows a rate's columns take: by id, or (ids up to 100) by the rate's value.
struct StawkaRegula
{
    // Ids that belong to the rule whatever value the row carries.
    std::initializer_list<int> Ids;
    int Wartosc; // -1: not by value
    // Such a rule gives its columns just to callers that pass Ryczalty.
    bool Ryczalt;
    // Slots for net and VAT in the amounts vector; 0 means no column, as for the VAT of the 0 %
    // and exempt rules.
    TVatStawkaKolumny Kolumny;
};

// Searched from the top, and the first rule that fits wins, so the order matters. A row with id 3
// and value 7 is taken by the second rule through its value, before the rule that names id 3 is
// reached. Rows with ids above 100 are matched by id alone.
const StawkaRegula kStawki[] = {
    {{1, 101}, 22, false, {VatKol::N22, VatKol::V22}},
    {{2, 102}, 7, false, {VatKol::N7, VatKol::V7}},
    {{103}, 3, false, {VatKol::N3, VatKol::V3}},
    {{106}, -1, true, {VatKol::NR5, VatKol::VR5}},
    {{108}, -1, true, {VatKol::NR6, VatKol::VR6}},
    {{111}, -1, true, {VatKol::NR7, VatKol::VR7}},
    {{3, 4, 104}, -1, false, {VatKol::N0, 0}},
    {{6, 105}, -1, false, {VatKol::Zw, 0}},
    {{107}, -1, false, {VatKol::Np, 0}},
    {{109}, -1, false, {VatKol::N23, VatKol::V23}},
    {{110}, -1, false, {VatKol::N8, VatKol::V8}},
    {{112}, -1, false, {VatKol::N5, VatKol::V5}},
    {{113}, -1, false, {VatKol::N4, VatKol::V4}},
};

using T = TVatTekst;
using B = TVatUklad::Blok;

} // namespace

// Copies the visible rows of the entry's rate lines, in their order. The InneStawki branch of
// onWiersz pairs these rows with the data set by row number, so leaving a row out here would shift
// the amounts there. A closed data set gives an empty list.
QList<TVatStawkaWiersz> VatStawkaWiersze(db::Dataset& Pozycje)
{
    QList<TVatStawkaWiersz> rows;
    if (!Pozycje.isActive()) return rows;
    // The fields are looked up once for their indexes; the values are then read by row number,
    // without stepping through the data set.
    const db::Field& id = Pozycje.fieldByName(QStringLiteral("IDSTAWKI"));
    const db::Field& wartosc = Pozycje.fieldByName(QStringLiteral("stawkawartosc"));
    const db::Field& netto = Pozycje.fieldByName(QStringLiteral("KWOTANETTO"));
    const db::Field& vat = Pozycje.fieldByName(QStringLiteral("KWOTAVAT"));
    for (int row = 0; row < Pozycje.visibleRowCount(); ++row)
        rows.push_back(
            {Pozycje.valueAt(row, id.index()).toInt(), Pozycje.valueAt(row, wartosc.index()).toDouble(),
             Pozycje.valueAt(row, netto.index()).toDouble(), Pozycje.valueAt(row, vat.index()).toDouble()});
    return rows;
}

// Finds the columns of one rate row. An empty result is a normal answer: the caller counts such a
// row in the totals and in no rate column.
TVatStawkaKolumny VatStawkaKolumny(int IdStawki, double Wartosc, bool Ryczalty)
{
    // The fraction is cut off, not rounded: 7.0 and 7.9 both give 7.
    const int v = int(Wartosc); // the value as a whole number
    for (const StawkaRegula& r : kStawki) {
        const bool byId = std::find(r.Ids.begin(), r.Ids.end(), IdStawki) != r.Ids.end();
        const bool byValue = r.Wartosc >= 0 && IdStawki <= 100 && v == r.Wartosc;
        if (!byId && !byValue) continue;
        // The search ends here instead of trying further rules, so a Ryczalt row stays without
        // columns in the sales register.
        if (r.Ryczalt && !Ryczalty) return {};
        return r.Kolumny;
    }
    return {};
}

// Builds one entry's amounts by rate. Rows of 100 + 23 with id 109 and 50 + 4 with id 110 give
// Netto 150, Vat 27 and Brutto 177, then N23 100, V23 23, N8 50 and V8 4. The result is for a
// single entry; nothing is carried over from the one before.
void VatKwotyStawki(const QList<TVatStawkaWiersz>& Wiersze, double Marza, bool Ryczalty, QVector<double>& Out)
{
    // fill with a size also resizes, so the caller can pass the same vector for each entry. Slot 0
    // stays unused, because 0 stands for "no column".
    Out.fill(0.0, VatKol::Count + 1);
    for (const TVatStawkaWiersz& w : Wiersze) {
        Out[VatKol::Netto] = add2(Out[VatKol::Netto], w.Netto);
        Out[VatKol::Vat] = add2(Out[VatKol::Vat], w.Vat);
        Out[VatKol::Brutto] = add2(Out[VatKol::Brutto], add2(w.Netto, w.Vat));
        const TVatStawkaKolumny k = VatStawkaKolumny(w.IdStawki, w.Wartosc, Ryczalty);
        // A slot of 0 is skipped, so the VAT of a row in a column without VAT still reaches Vat
        // and Brutto above.
        if (k.Netto) Out[k.Netto] = add2(Out[k.Netto], w.Netto);
        if (k.Vat) Out[k.Vat] = add2(Out[k.Vat], w.Vat);
    }
    // The margin belongs to the whole entry, so it is set once and not added per row.
    Out[VatKol::Marza] = Marza;
}

// Builds one entry's amounts by the entry's kind: all its rows go to the same pair of slots,
// whatever their rates. A kind 1 entry with rows 100 + 23 and 50 + 4 has 150 and 27 both in the
// totals and in the pair of kind 1.
void VatKwotyRodzaje(int Rodzaj, const QList<TVatStawkaWiersz>& Wiersze, double Marza, QVector<double>& Out)
{
    Out.fill(0.0, VatRodzKol::Count + 1);
    // An entry of no valid kind counts once in the totals and in no kind.
    const int k = Rodzaj >= 1 && Rodzaj <= 9 ? Rodzaj : 0;
    for (const TVatStawkaWiersz& w : Wiersze) {
        // Kind 5, the purchases without the right to deduct, stays out of the three totals but
        // still fills its own pair of columns below.
        if (k != 5) {
            Out[VatRodzKol::Netto] = add2(Out[VatRodzKol::Netto], w.Netto);
            Out[VatRodzKol::Vat] = add2(Out[VatRodzKol::Vat], w.Vat);
            Out[VatRodzKol::Brutto] = add2(Out[VatRodzKol::Brutto], add2(w.Netto, w.Vat));
        }
        // 0 means no pair. Kinds that IsKorektaZakupu accepts share the one starting at KorNetto
        // instead of having their own.
        int netto = 0;
        if (IsKorektaZakupu(k))
            netto = VatRodzKol::KorNetto;
        else if (k >= 1)
            netto = VatRodzKol::RodzNetto(k);
        if (!netto) continue;
        Out[netto] = add2(Out[netto], w.Netto);
        // The VAT slot lies directly after the net slot; the layout by kinds counts on the same
        // order.
        Out[netto + 1] = add2(Out[netto + 1], w.Vat);
    }
    Out[VatRodzKol::Marza] = Marza;
}

// Amounts of one sales entry in the register before May 2004, with the columns chosen by rate id
// alone. Returns how many rows had an id outside 1 to 6. Those rows are in the totals but in no
// column, and the report adds the counts up in InneStawki.
int VatKwotySprzedazStare(const QList<TVatStawkaWiersz>& Wiersze, QVector<double>& Out)
{
    using namespace VatStareSprzKol;
    Out.fill(0.0, Count + 1);
    int inne = 0;
    auto add = [&Out](int k, double v) { Out[k] = add2(Out[k], v); };
    for (const TVatStawkaWiersz& w : Wiersze) {
        switch (w.IdStawki) {
        case 1:
            add(N22, w.Netto);
            add(V22, w.Vat);
            break;
        case 2:
            add(N7, w.Netto);
            add(V7, w.Vat);
            break;
        case 3:
            // Columns of untaxed sales take the net alone; a VAT amount in such a row would show
            // in the Vat total.
            add(Kraj0, w.Netto);
            break;
        case 4:
        case 5:
            add(Eksport, w.Netto);
            // Id 5 goes into both columns, since Art21d is printed as a part of Eksport. Adding up
            // the rate columns would count it twice.
            if (w.IdStawki == 5) add(Art21d, w.Netto);
            break;
        case 6:
            add(Zw, w.Netto);
            break;
        default:
            ++inne;
        }
        add(Netto, w.Netto);
        add(Vat, w.Vat);
    }
    // Taken from the finished totals, so Netto plus Vat gives Brutto exactly as printed.
    Out[Brutto] = add2(Out[Netto], Out[Vat]);
    return inne;
}

// Amounts of one purchase entry in the register before May 2004. Kind 2 puts its rows into PozOpod
// and the slot after it, and a row with rate id 6 moves to Nieopod. A row that gets no group, such
// as one of kind 7 with rate id 1, is left out of Brutto too.
void VatKwotyZakupStare(int Rodzaj, const QList<TVatStawkaWiersz>& Wiersze, QVector<double>& Out)
{
    using namespace VatStareZakKol;
    Out.fill(0.0, Count + 1);
    // Indexed by the kind, 1 to 5. The leading 0 fills the place of kind 0, and the range test
    // before the lookup keeps other kinds from reading past the end.
    static const int kGrupy[] = {0, StOpod, PozOpod, StOpodZw, PozOpodZw, Nieopod};
    for (const TVatStawkaWiersz& w : Wiersze) {
        // An exempt row is untaxed whatever the entry's kind.
        const int k = w.IdStawki == 6 ? Nieopod : Rodzaj >= 1 && Rodzaj <= 5 ? kGrupy[Rodzaj] : 0;
        if (!k) continue;
        Out[k] = add2(Out[k], w.Netto);
        Out[k + 1] = add2(Out[k + 1], w.Vat);
        Out[Brutto] = add2(Out[Brutto], add2(w.Netto, w.Vat));
    }
}

// Puts one blank after the first Width characters, to give a cell with word wrap a place to break
// a long list. With width 15 a text of 18 characters becomes 15, a blank and 3; one of exactly 15
// stays as it is. There is a single break however long the text is.
QString VatZlamany(const QString& Text, int Width)
{
    return Text.size() > Width ? Text.left(Width) + QLatin1Char(' ') + Text.mid(Width) : Text;
}

// One text of the entry on which Rejestr stands. Strona selects the wording of the voucher type,
// and Lp is printed as given, without being counted here.
QString VatTekstWpisu(TVatTekst Kind, db::Dataset& Rejestr, QChar Strona, int Lp)
{
    db::Dataset& r = Rejestr;
    auto typDowodu = [&r] {
        const db::Field& f = r.fieldByName(QStringLiteral("TYP_DOWODU"));
        // Null becomes -1, which keeps it apart from a stored type 0.
        return f.isNull() ? -1 : int(f.asInt());
    };
    switch (Kind) {
    case T::Lp:
        return QString::number(Lp);
    case T::SymbolNumer:
        return field(r, "SYMBOL") + QLatin1Char(' ') + field(r, "NUMER");
    case T::NumerDow:
        return field(r, "NUMERDOW");
    case T::NazwaUslugi:
        return field(r, "NAZWA_USLUGI");
    case T::TypDowodu:
        return TypDowoduKod(Strona, typDowodu());
    case T::TypDowoduOpis:
        return TypDowoduTekst(Strona, typDowodu());
    case T::Procedury:
        return VatZlamany(field(r, "LISTA_PROCEDUR"), 15);
    case T::ProceduryCale:
        return field(r, "LISTA_PROCEDUR");
    case T::Gtu:
        // The prefix goes before the width is applied, so the 16 characters are counted on the
        // shortened codes.
        return VatZlamany(field(r, "LISTA_GTU").remove(QStringLiteral("GTU_")), 16);
    case T::DataWyst:
        return dateText(r, "DATADOWODU");
    case T::DataVat:
        return dateText(r, "DATAVAT");
    case T::Nazwa:
        return field(r, "NAZWASKROCONA");
    case T::Nip: {
        // A foreign buyer's VAT number is often kept with its country prefix.
        const QString kraj = field(r, "KODKRAJU");
        const QString nip = field(r, "NIP");
        // With country DE, "DE123" stays as it is and "123" becomes "DE123". The comparison
        // ignores case, and an empty country leaves the number alone.
        return !kraj.isEmpty() && nip.startsWith(kraj, Qt::CaseInsensitive) ? nip : QString(kraj + nip);
    }
    case T::Adres:
        // No bare " ul." for a contractor without a street.
        if (field(r, "ULICA").trimmed().isEmpty())
            return QString(field(r, "KOD") + QLatin1Char(' ') + field(r, "MIEJSCOWOSC") + QLatin1Char(' ') +
                           field(r, "DOM"))
                .trimmed();
        return field(r, "KOD") + QLatin1Char(' ') + field(r, "MIEJSCOWOSC") + QStringLiteral(" ul.") +
               field(r, "ULICA") + QLatin1Char(' ') + field(r, "DOM");
    case T::AdresStary:
        // Joins the four parts with blanks and, unlike Adres, puts no "ul." before the street.
        return QStringList{field(r, "KOD"), field(r, "MIEJSCOWOSC"), field(r, "ULICA"), field(r, "DOM")}.join(
            QLatin1Char(' '));
    case T::KorektaNumerDow:
        // An entry with CZYKOR "T" is marked by "K " before its voucher number.
        return (field(r, "CZYKOR") == QLatin1String("T") ? QStringLiteral("K ") : QString()) +
               field(r, "NUMERDOW");
    }
    // Reached just by a kind that no case above handles.
    return QString();
}

// ---- layouts -------------------------------------------------------------------------------

namespace {

// Turns a line number into a y position in steps of kLinia. The report's constructor divides y by
// kLinia again to get the line, so both have to use the same step.
QList<std::pair<QString, QRectF>>
naglowki(std::initializer_list<std::tuple<const char*, double, double, int>> rows)
{
    QList<std::pair<QString, QRectF>> out;
    for (const auto& [text, x, w, line] : rows)
        out.push_back({QString::fromUtf8(text), QRectF(x, line * TqrtVATRejestr::kLinia, w, 3)});
    return out;
}

// The position in the list is the line in the block's title, so the texts stand level with the
// amounts of the same line.
QStringList lines(std::initializer_list<const char*> texts)
{
    QStringList out;
    for (const char* t : texts)
        out << QString::fromUtf8(t);
    return out;
}

} // namespace

// Sales by rates. Built at the first call and kept for the rest of the run, so a reference to it
// stays valid.
const TVatUklad& UkladSprzedazStawki()
{
    using namespace VatKol;
    // The values go by position: title, side, way of computing, number of amount columns, lines
    // per entry, captions, texts, x where the amounts begin, and blocks. A text has its kind, x,
    // width and line. A block lists up to four slots of the amounts vector from top to bottom,
    // with 0 for an empty line, and takes numbers from VatKol because that is how VatKwotyStawki
    // fills the vector.
    static const TVatUklad u{
        QStringLiteral("Ewidencja VAT sprzedaży (dostaw)"),
        QLatin1Char('S'),
        TVatUklad::Kwoty::SprzedazStawki,
        VatKol::Count,
        4,
        naglowki({{"Lp", 0, 7, 0},
                  {"Symbol i numer dokumentu", 8, 33, 0},
                  {"Numer dowodu (faktury)", 8, 33, 1},
                  {"Uwagi / nazwa usługi", 8, 33, 2},
                  {"Typ dowodu", 8, 33, 3},
                  {"Procedury", 42, 22, 0},
                  {"Grupy towa- rów i usług", 42, 22, 2},
                  {"Data wyst.", 65, 16, 0},
                  {"faktury", 65, 16, 1},
                  {"Data VAT", 65, 16, 2},
                  {"Nazwa kontrahenta ", 82, 47, 0},
                  {"NIP", 82, 47, 1},
                  {"Adres kontrahenta", 82, 47, 2}}),
        {{T::Lp, 0, 7, 0, true},
         {T::SymbolNumer, 8, 33, 0},
         {T::NumerDow, 8, 33, 1},
         {T::NazwaUslugi, 8, 33, 2},
         {T::TypDowodu, 8, 33, 3},
         {T::Procedury, 42, 22, 0},
         {T::Gtu, 42, 22, 2},
         {T::DataWyst, 65, 16, 0},
         {T::DataVat, 65, 16, 1},
         {T::Nazwa, 82, 47, 0},
         {T::Nip, 82, 47, 1},
         {T::Adres, 82, 47, 2}},
        130,
        {B{lines({"Wartość brutto", "Marża brutto"}), {Brutto, Marza, 0, 0}},
         B{lines({"Wartość netto", "Podatek"}), {Netto, Vat, 0, 0}},
         B{lines({"23 %", "", "22 %"}), {N23, V23, N22, V22}}, B{lines({"8 %", "", "7 %"}), {N8, V8, N7, V7}},
         B{lines({"5 %", "", "3 %"}), {N5, V5, N3, V3}}, B{lines({"4 %"}), {N4, V4, 0, 0}},
         B{lines({"0 %", "Zwolnione", "Nie podlegające"}), {N0, Zw, Np, 0}}}};
    return u;
}

// Purchases by rates. The texts end at 111 and the amounts start at 112, which makes room for
// eight blocks. The ryczałt blocks get amounts because onWiersz passes Ryczalty as true for this
// kind of layout.
const TVatUklad& UkladZakupStawki()
{
    using namespace VatKol;
    static const TVatUklad u{QStringLiteral("Ewidencja VAT zakupów (nabyć) w układzie wg stawek VAT"),
                             QLatin1Char('Z'),
                             TVatUklad::Kwoty::ZakupStawki,
                             VatKol::Count,
                             4,
                             naglowki({{"Lp", 0, 7, 0},
                                       {"Symbol i numer dokumentu", 8, 33, 0},
                                       {"Numer dowodu (faktury)", 8, 33, 1},
                                       {"Typ dowodu", 8, 33, 2},
                                       {"Procedury", 8, 33, 3},
                                       {"Data wyst.", 42, 16, 0},
                                       {"faktury", 42, 16, 1},
                                       {"Data VAT", 42, 16, 2},
                                       {"Nazwa kontrahenta ", 59, 52, 0},
                                       {"NIP", 59, 52, 1},
                                       {"Adres kontrahenta", 59, 52, 2}}),
                             {{T::Lp, 0, 7, 0, true},
                              {T::SymbolNumer, 8, 33, 0},
                              {T::NumerDow, 8, 33, 1},
                              {T::TypDowoduOpis, 8, 33, 2},
                              {T::ProceduryCale, 8, 33, 3},
                              {T::DataWyst, 42, 16, 0},
                              {T::DataVat, 42, 16, 1},
                              {T::Nazwa, 59, 52, 0},
                              {T::Nip, 59, 52, 1},
                              {T::Adres, 59, 52, 2}},
                             112,
                             {B{lines({"Wartość netto", "Podatek"}), {Netto, Vat, 0, 0}},
                              B{lines({"Wartość brutto", "Marża brutto"}), {Brutto, Marza, 0, 0}},
                              B{lines({"23 %", "", "22 %"}), {N23, V23, N22, V22}},
                              B{lines({"8 %", "", "7 %"}), {N8, V8, N7, V7}},
                              B{lines({"5 %", "", "3 %"}), {N5, V5, N3, V3}},
                              B{lines({"4 %", "", "ryczałt 6 %"}), {N4, V4, NR6, VR6}},
                              B{lines({"ryczałt 7 %", "", "ryczałt 5 %"}), {NR7, VR7, NR5, VR5}},
                              B{lines({"0 %", "Zwolnione", "Niepodlegające"}), {N0, Zw, Np, 0}}}};
    return u;
}

// Purchases by kinds. The slots come from VatRodzKol, since VatKwotyRodzaje fills the vector here.
// The trailing true of the first two blocks makes their sums print even when zero; the other
// blocks leave a zero sum out.
const TVatUklad& UkladZakupRodzaje()
{
    using namespace VatRodzKol;
    // The blocks run in the order of kinds 1, 3, 2, 4, 5, not by number: whole and partial
    // deduction of the same sort of purchase stand side by side, and the second block's title
    // continues the first one's. Corrections show just their VAT.
    static const TVatUklad u{
        QStringLiteral("Ewidencja VAT zakupów (nabyć) w układzie wg rodzaju zakupu (nabycia)"),
        QLatin1Char('Z'),
        TVatUklad::Kwoty::ZakupRodzaje,
        VatRodzKol::Count,
        3,
        naglowki({{"Lp", 0, 7, 0},
                  {"Symbol i numer dokumentu", 8, 33, 0},
                  {"Numer dowodu (faktury)", 8, 33, 1},
                  {"Typ dowodu", 8, 33, 2},
                  {"Proce- dury", 42, 18, 0},
                  {"Data wyst.", 61, 16, 0},
                  {"faktury", 61, 16, 1},
                  {"Data VAT", 61, 16, 2},
                  {"Nazwa kontrahenta ", 78, 50, 0},
                  {"NIP", 78, 50, 1},
                  {"Adres kontrahenta", 78, 50, 2}}),
        {{T::Lp, 0, 7, 0, true},
         {T::SymbolNumer, 8, 33, 0},
         {T::NumerDow, 8, 33, 1},
         {T::TypDowodu, 8, 33, 2},
         {T::Procedury, 42, 18, 0},
         {T::DataWyst, 61, 16, 0},
         {T::DataVat, 61, 16, 1},
         {T::Nazwa, 78, 50, 0},
         {T::Nip, 78, 50, 1},
         {T::Adres, 78, 50, 2}},
        129,
        {B{lines({"Wartość brutto", "Marża brutto"}), {Brutto, Marza, 0, 0}, true},
         B{lines({"Wartość netto", "Podatek"}), {Netto, Vat, 0, 0}, true},
         B{lines({"Nabycie środka trwałego", "na własne potrzeby -", "odliczenie VAT:", "w całości"}),
           {RodzNetto(1), RodzNetto(1) + 1, 0, 0}},
         B{lines({"", "", "", "częściowe"}), {RodzNetto(3), RodzNetto(3) + 1, 0, 0}},
         B{lines({"Nabycie pozostałych", "towarów i usług -", "odliczenie VAT:", "w całości"}),
           {RodzNetto(2), RodzNetto(2) + 1, 0, 0}},
         B{lines({"", "", "", "częściowe"}), {RodzNetto(4), RodzNetto(4) + 1, 0, 0}},
         B{lines({"Nabycie bez prawa", "do odliczenia VAT"}), {RodzNetto(5), RodzNetto(5) + 1, 0, 0}},
         B{lines({"Korekta podatku"}), {KorVat, 0, 0, 0}}}};
    return u;
}

// The text columns of the registers before May 2004, the same on both sides but
// for the contractor's caption and how its address prints.
QList<std::pair<QString, QRectF>> naglowkiStare(const char* kontrahent)
{
    // The NIP has a column of its own at 110 here, so the amounts of both old registers begin at
    // 133.
    return naglowki({{"Lp", 0, 7, 0},
                     {"Symbol i numer dokumentu", 8, 33, 0},
                     {"Numer dowodu (faktury)", 8, 33, 1},
                     {"Data wyst.", 42, 16, 0},
                     {"faktury", 42, 16, 1},
                     {"Data VAT", 42, 16, 2},
                     {kontrahent, 59, 50, 0},
                     {"Adres kontrahenta", 59, 50, 1},
                     {"NIP", 110, 22, 0}});
}

// The positions repeat those in naglowkiStare. The address kind is the one difference between the
// sides: AdresStary for sales, Adres for purchases.
QList<TVatUklad::Tekst> tekstyStare(TVatTekst adres)
{
    return {{T::Lp, 0, 7, 0, true},   {T::SymbolNumer, 8, 33, 0}, {T::KorektaNumerDow, 8, 33, 1},
            {T::DataWyst, 42, 16, 0}, {T::DataVat, 42, 16, 1},    {T::Nazwa, 59, 50, 0},
            {adres, 59, 50, 1},       {T::Nip, 110, 22, 0}};
}

// Before May 2004 the sums rows print every column, also a zero.
const TVatUklad& UkladSprzedazStare()
{
    using namespace VatStareSprzKol;
    // Three lines per entry, as the first block holds gross, net and VAT. The slots are those of
    // VatStareSprzKol, filled by VatKwotySprzedazStare.
    static const TVatUklad u{
        QStringLiteral("REJESTR VAT SPRZEDAŻY"),
        QLatin1Char('S'),
        TVatUklad::Kwoty::SprzedazStare,
        Count,
        3,
        naglowkiStare("Nazwa kontrahenta ,"),
        tekstyStare(T::AdresStary),
        133,
        {B{lines({"Wartość sprzedaży", "Brutto", "Netto", "VAT"}), {Brutto, Netto, Vat, 0}, true},
         B{lines({"Sprzedaż według", "stawek", "22 %", "Netto VAT"}), {N22, V22, 0, 0}, true},
         B{lines({"", "", " 7 %", "Netto VAT"}), {N7, V7, 0, 0}, true},
         B{lines({"0 % Eksp.", "w tym Art.21d"}), {Eksport, Art21d, 0, 0}, true},
         B{lines({"0 % Kraj."}), {Kraj0, 0, 0, 0}, true}, B{lines({"Zwolnione"}), {Zw, 0, 0, 0}, true}}};
    return u;
}

// Purchases before May 2004, with two lines per entry: net above VAT in each group. The titles may
// still take four lines, because the header band has that height in all layouts.
const TVatUklad& UkladZakupStary()
{
    using namespace VatStareZakKol;
    static const TVatUklad u{
        QStringLiteral("REJESTR VAT ZAKUPU"),
        QLatin1Char('Z'),
        TVatUklad::Kwoty::ZakupStary,
        Count,
        2,
        naglowkiStare("Nazwa kontrahenta "),
        tekstyStare(T::Adres),
        133,
        {B{lines({"Wartość zakupów", "brutto"}), {Brutto, 0, 0, 0}, true},
         B{lines({"Wartość opod. zakupów", "środków trwałych służą-", "cych sprzedaży", "opodatkowanej"}),
           {StOpod, StOpod + 1, 0, 0},
           true},
         B{lines({"", "", "", "opodat. i zwol."}), {StOpodZw, StOpodZw + 1, 0, 0}, true},
         B{lines({"Wartość opod. zakupów", "pozostałych służą-", "cych sprzedaży", "opodatkowanej"}),
           {PozOpod, PozOpod + 1, 0, 0},
           true},
         B{lines({"", "", "", "opodat. i zwol"}), {PozOpodZw, PozOpodZw + 1, 0, 0}, true},
         B{lines({"Wart.zakupów nieopod.", "lub bez odliczeń", "podatku"}),
           {Nieopod, Nieopod + 1, 0, 0},
           true}}};
    return u;
}

namespace {

// Builds a layout for the rates handed in, one block per rate with its net above its VAT. Rate j
// gets slots 2j + 1 and 2j + 2, so three rates use slots 1 to 6 and slot 0 stays free as "no
// column". onWiersz works out the same numbers when it fills the row.
TVatUkladInne ukladInne(const QList<TVatInnaStawka>& Stawki)
{
    // The 0 for the number of columns is a start value; it is set below, once the number of rates
    // is known.
    TVatUkladInne out{{QStringLiteral("REJESTR VAT SPRZEDAŻY"),
                       QLatin1Char('S'),
                       TVatUklad::Kwoty::InneStawki,
                       0,
                       2,
                       naglowki({{"Lp", 0, 7, 0}, {"Sprzedaż według stawek", 8, 40, 0}}),
                       {{T::Lp, 0, 7, 0, true}},
                       // The sum rows' captions stand left of the first amount column.
                       42,
                       {}}};
    TVatUklad& u = out.UkladInne;
    // Rates beyond kMaxStawek are dropped, so the caller has to spread a longer list over several
    // reports.
    const int n = int(std::min<qsizetype>(Stawki.size(), TqrtVATSpInneStawki::kMaxStawek));
    for (int j = 0; j < n; ++j)
        u.Bloki.push_back(B{QStringList{QString(), Stawki[j].Nazwa, QStringLiteral("Netto VAT")},
                            {2 * j + 1, 2 * j + 2, 0, 0},
                            true});
    u.Kolumny = 2 * n;
    // A sheet of no rate still prints its page.
    if (u.Bloki.isEmpty()) u.Bloki.push_back(B{QStringList(), {0, 0, 0, 0}, true});
    return out;
}

} // namespace

// The layout has to exist before TqrtVATRejestr is built from it. Bases are initialised in the
// order the class declares them, not in the order written here, so TVatUkladInne must be declared
// first.
TqrtVATSpInneStawki::TqrtVATSpInneStawki(const QList<TVatInnaStawka>& Stawki)
    : TVatUkladInne(ukladInne(Stawki)), TqrtVATRejestr(UkladInne)
{
    // Goes by the number of columns, not by Stawki.size(), so that it covers just the rates that
    // got a block. The position in KolumnyStawek is the j of the slots.
    for (int j = 0; j < UkladInne.Kolumny / 2; ++j)
        KolumnyStawek.push_back({Stawki[j].Nazwa, Stawki[j].Wartosc});
}

// ---- the report ------------------------------------------------------------------------------

TqrtVATRejestr::TqrtVATRejestr(const TVatUklad& U) : TqrtVATBase(U.Kolumny), Uklad(U)
{
    // The rest of this constructor turns the layout into bands: captions, the entry's texts and
    // amounts, the sum rows and the moved footer. It then installs onWiersz, which supplies the
    // values those elements read through Teksty, komorki_ and KwotyTeksty.
    SetTytul(U.Tytul);
    // The blocks share the width right of KwotyX evenly. The division needs at least one block,
    // which is why ukladInne adds an empty one for a sheet without rates.
    const double blokWidth = (kWidth - U.KwotyX) / U.Bloki.size();
    // The 0.6 keeps the right-aligned amounts of neighbouring blocks apart.
    const double cellWidth = blokWidth - 0.6;
    const double rowHeight = U.Linie * kLinia;

    // Column titles on every page, framed above and below.
    ColumnHeader->height = 4 * kLinia + 1.5;
    ColumnHeader->addShape(QStringLiteral("qrsNaglowekGora"), QRectF(0, 0, kWidth, 0.4),
                           report::Shape::Kind::HorizontalLine);
    ColumnHeader->addShape(QStringLiteral("qrsNaglowekDol"), QRectF(0, 4 * kLinia + 0.6, kWidth, 0.4),
                           report::Shape::Kind::HorizontalLine);
    // Titles and texts that stand one above the other in a column print as one
    // text of several lines: a long register keeps fewer items on its pages.
    auto title = [this](int n, const QString& text, const QRectF& rect, bool right) {
        report::Label* l =
            ColumnHeader->addLabel(QStringLiteral("qrlKol%1").arg(n), rect.translated(0, 0.5), text);
        l->font.pointSize = 6;
        l->font.bold = true;
        l->wordWrap = true;
        if (right) l->alignment = report::HAlign::Right;
    };
    // Keyed by x, so the map both gathers the captions of a column and returns the columns from
    // left to right. Captions of one column must give exactly the same x.
    QMap<double, QStringList> naglowki;
    QMap<double, double> szerokosci;
    for (const auto& [text, rect] : U.Naglowki) {
        QStringList& lines = naglowki[rect.x()];
        // Adding 0.5 before the cut rounds to the nearest line, so a quotient of 1.9999 still
        // gives 2.
        const int line = int(rect.y() / kLinia + 0.5);
        while (lines.size() <= line)
            lines << QString();
        lines[line] = text;
        szerokosci[rect.x()] = rect.width();
    }
    int n = 0;
    // Just the column at x 0, the entry's number, is aligned to the right, like its values below.
    for (auto it = naglowki.cbegin(); it != naglowki.cend(); ++it)
        title(++n, it.value().join(QLatin1Char('\n')), QRectF(it.key(), 0, szerokosci[it.key()], 4 * kLinia),
              it.key() == 0);
    for (int b = 0; b < U.Bloki.size(); ++b)
        title(++n, U.Bloki[b].Naglowek.join(QLatin1Char('\n')),
              QRectF(U.KwotyX + b * blokWidth, 0, cellWidth, 4 * kLinia), true);

    // The entry's row: its texts by column, then its amounts (nothing for zero).
    Detail->height = rowHeight + 1;
    // Sized here because the expressions and onWiersz both reach it by index.
    Teksty = QStringList(U.Teksty.size());
    QMap<double, QList<int>> kolumny; // x: the texts standing there
    for (int i = 0; i < U.Teksty.size(); ++i) {
        const TVatUklad::Tekst& t = U.Teksty[i];
        // The number has an element of its own, since it is aligned to the right while the joined
        // cells are not.
        if (t.Kind == T::Lp) {
            report::ExprText* e = Detail->addExpression(
                QStringLiteral("qreLp"), QRectF(t.X, 0, t.Width, kLinia), [this, i] { return Teksty[i]; });
            e->font.pointSize = 7;
            e->alignment = report::HAlign::Right;
            continue;
        }
        kolumny[t.X] << i;
    }
    for (auto it = kolumny.cbegin(); it != kolumny.cend(); ++it) {
        const QList<int> teksty = it.value();
        // The first text's width serves the whole cell, so texts with the same x are expected to
        // share it.
        const double width = U.Teksty[teksty.front()].Width;
        // The same number indexes komorki_ and komorkiEl_, which grow together in this loop. The
        // lambda captures the number and not a reference to the string, because a growing list may
        // move its strings.
        const int cell = int(komorki_.size());
        komorki_.push_back(QString());
        report::ExprText* e = Detail->addExpression(QStringLiteral("qreTekst%1").arg(cell + 1),
                                                    QRectF(it.key(), 0, width, rowHeight),
                                                    [this, cell] { return komorki_[cell]; });
        e->font.pointSize = 7;
        e->wordWrap = true;
        komorkiEl_.push_back({e, teksty});
    }
    QList<SumColumn> sums;
    for (int b = 0; b < U.Bloki.size(); ++b) {
        const TVatUklad::Blok& blok = U.Bloki[b];
        for (int line = 0; line < 4; ++line) {
            const int k = blok.Kolumny[line];
            // An empty line in a block gets neither an element nor a sum.
            if (!k) continue;
            const double x = U.KwotyX + b * blokWidth;
            report::ExprText* e = Detail->addExpression(QStringLiteral("qreKwota%1").arg(k),
                                                        QRectF(x, line * kLinia, cellWidth, kLinia),
                                                        [this, k] { return KwotyTeksty[k]; });
            // Ties the element to its slot, so that onWiersz can switch it on or off by the
            // amount.
            kwotyEl_.push_back({e, k});
            e->font.pointSize = 7;
            e->alignment = report::HAlign::Right;
            // The sum takes the x, width and line of the entry's amount, which puts it in the same
            // column.
            sums.push_back({k, x, cellWidth, blok.ZawszeWSumie, line});
        }
    }
    Detail->addShape(QStringLiteral("qrsWiersz"), QRectF(0, rowHeight + 0.3, kWidth, 0.4),
                     report::Shape::Kind::HorizontalLine);

    // The sum rows above the base's footer line.
    const double sumsHeight = SumRowsHeight(U.Linie);
    AddSumRows(sums, 0.5, U.KwotyX - 1, U.Linie);
    // Moves the base's footer items below the sum rows. With sum rows 20 high the shift is 20 +
    // 1.5 - 13 = 8.5, and the band grows by the same amount, so the items keep their distance from
    // its lower edge. Names that are not found are passed over.
    const double shift = sumsHeight + 1.5 - 13;
    for (const char* name : {"qrsStopka", "qrsDruk", "qrlWersja", "qrePagePosition", "qrsStrona"})
        if (report::Element* e = PageFooter->findElement(QLatin1String(name))) e->rect.translate(0, shift);
    PageFooter->height += shift;
    // A sum of nothing leaves no empty text on the page: long registers keep
    // only what prints.
    auto footer = PageFooter->beforePrint;
    // Wraps the base's handler, which runs first, so the sum texts are asked for after it has done
    // its work.
    PageFooter->beforePrint = [this, footer](bool& print) {
        footer(print);
        for (const auto& element : PageFooter->elements())
            if (auto* e = dynamic_cast<report::ExprText*>(element.get());
                e && e->name.startsWith(QLatin1String("qreSuma"))) {
                e->enabled = true;
                // Decided anew for each footer, so a sum left out on one page comes back once it
                // has something to print.
                e->enabled = !e->text().isEmpty();
            }
    };
    // One more than the number of columns, since the slots count from 1.
    KwotyTeksty = QStringList(U.Kolumny + 1);

    // Prepares everything the Detail band shows for the current entry. The order matters: the
    // texts are fetched before the cells join them, and the amounts are computed into Wiersz
    // before they are formatted.
    onWiersz = [this] {
        db::Dataset& r = *Rejestr;
        const TVatUklad& u = Uklad;
        // Only the cells with something to print make page items.
        for (const auto& [e, k] : kwotyEl_)
            e->enabled = false;
        for (int i = 0; i < u.Teksty.size(); ++i)
            Teksty[i] = VatTekstWpisu(u.Teksty[i].Kind, r, u.Strona, Lp);
        for (int c = 0; c < komorki_.size(); ++c) {
            const auto& [e, teksty] = komorkiEl_[c];
            QStringList lines;
            for (int i : teksty) {
                const int line = u.Teksty[i].Line;
                while (lines.size() <= line)
                    lines << QString();
                lines[line] = Teksty[i];
            }
            while (!lines.isEmpty() && lines.back().isEmpty())
                lines.removeLast();
            komorki_[c] = lines.join(QLatin1Char('\n'));
            e->enabled = !komorki_[c].isEmpty();
        }
        // Without a data set of rate rows the entry still prints its texts, with amounts built
        // from an empty list.
        const QList<TVatStawkaWiersz> wiersze =
            Pozycje ? VatStawkaWiersze(*Pozycje) : QList<TVatStawkaWiersz>();
        // Each branch has to clear and refill Wiersz up to slot Kolumny, because the loop after
        // the switch reads it for every amount element.
        switch (u.Rodzaj) {
        case TVatUklad::Kwoty::SprzedazStawki:
            VatKwotyStawki(wiersze, r.fieldByName(QStringLiteral("SPRZEDAZ_BRUTTO_MARZA")).asDouble(), false,
                           Wiersz);
            break;
        case TVatUklad::Kwoty::ZakupStawki:
            VatKwotyStawki(wiersze, r.fieldByName(QStringLiteral("ZAKUP_BRUTTO_MARZA")).asDouble(), true,
                           Wiersz);
            break;
        case TVatUklad::Kwoty::ZakupRodzaje:
            VatKwotyRodzaje(int(r.fieldByName(QStringLiteral("RODZAJ")).asInt()), wiersze,
                            r.fieldByName(QStringLiteral("ZAKUP_BRUTTO_MARZA")).asDouble(), Wiersz);
            break;
        case TVatUklad::Kwoty::SprzedazStare:
            // Adds up over the entries; the title's handler below puts it back to 0.
            InneStawki += VatKwotySprzedazStare(wiersze, Wiersz);
            break;
        case TVatUklad::Kwoty::InneStawki:
            // This kind has no helper function, so the row is cleared here. Without that, the
            // amounts of the entry before would stay.
            Wiersz.fill(0.0, u.Kolumny + 1);
            if (Pozycje && Pozycje->isActive()) {
                db::Dataset& p = *Pozycje;
                const int nazwa = p.fieldByName(QStringLiteral("stawkanazwa")).index();
                for (int row = 0; row < p.visibleRowCount(); ++row) {
                    // wiersze has one element per visible row in the same order, so the row number
                    // fits both. A rate is recognised by its name and value together, as two rates
                    // may share a value and differ in name.
                    const std::pair<QString, double> stawka{p.valueAt(row, nazwa).toString(),
                                                            wiersze[row].Wartosc};
                    // A rate without a column on this sheet is passed over.
                    if (const qsizetype j = KolumnyStawek.indexOf(stawka); j >= 0) {
                        Wiersz[2 * j + 1] = add2(Wiersz[2 * j + 1], wiersze[row].Netto);
                        Wiersz[2 * j + 2] = add2(Wiersz[2 * j + 2], wiersze[row].Vat);
                    }
                }
            }
            break;
        case TVatUklad::Kwoty::ZakupStary:
            VatKwotyZakupStare(int(r.fieldByName(QStringLiteral("RODZAJ")).asInt()), wiersze, Wiersz);
            break;
        }
        for (const auto& [e, k] : kwotyEl_) {
            // Kwota gives the printed text; an amount whose text is empty keeps its element
            // switched off.
            KwotyTeksty[k] = Kwota(Wiersz[k]);
            e->enabled = !KwotyTeksty[k].isEmpty();
        }
    };

    if (U.Rodzaj == TVatUklad::Kwoty::SprzedazStare) {
        auto base = Title->beforePrint;
        // The title opens each generation, so the count starts from 0 again when the report is
        // prepared a second time and doesn't double.
        Title->beforePrint = [this, base](bool& print) {
            InneStawki = 0;
            if (base) base(print);
        };
    }

    // Purchases by rates over every kind leave out the entries without the right
    // to deduct; their numbers stay counted.
    if (U.Rodzaj == TVatUklad::Kwoty::ZakupStawki) {
        auto base = Detail->beforePrint;
        Detail->beforePrint = [this, base](bool& print) {
            // Applies just when no kind is chosen in the filter; a register asked for kind 5
            // prints these entries.
            if (Filtr.Rodzaj == 0 && Rejestr && Rejestr->fieldByName(QStringLiteral("RODZAJ")).asInt() == 5) {
                // The base's handler is skipped for such an entry, so its number is counted here.
                // If entry 3 is left out, the next one printed is 4.
                ++Lp;
                print = false;
                return;
            }
            base(print);
        };
    }
}
