// The classic editions' tables; see Vat7Klasyczne.h. The rules list every
// edition side by side, so what one edition counts differently shows on its line.
#include "declarations/vat7/Vat7Klasyczne.h"

#include <algorithm>

namespace vat7 {

namespace {

// Editions by bit: VAT-7 (10)..(15), VAT-7D (1)..(6).
enum : unsigned {
    // Each edition owns one bit, so a rule can name any set of editions in one mask. Wszystkie
    // covers exactly these twelve bits (0 to 11); an edition added at bit 12 would be missed by
    // every mask built on Wszystkie until that constant is widened.
    V10 = 1u << 0,
    V11 = 1u << 1,
    V12 = 1u << 2,
    V13 = 1u << 3,
    V14 = 1u << 4,
    V15 = 1u << 5,
    D1 = 1u << 6,
    D2 = 1u << 7,
    D3 = 1u << 8,
    D4 = 1u << 9,
    D5 = 1u << 10,
    D6 = 1u << 11,
    Wszystkie = 0xFFFu,
    // The 2011 rates (5 %, 8 %, 23 %) and the purchase rate filter came with edition 12 / VAT-7D (3).
    Od2011 = V12 | V13 | V14 | V15 | D3 | D4 | D5 | D6,
    // Art. 100 and art. 28b services came with edition 11 / VAT-7D (2).
    Od2010 = Wszystkie & ~(V10 | D1),
    // Edition 15 / VAT-7D (6) count art. 28b services in a row of their own.
    Do2015 = Od2010 & ~(V15 | D6),
    // Do2015 and Od2015 share no bit, and Do2015 also leaves out the 2009 editions. An edition
    // therefore takes the rules of one of the two masks or, for V10 and D1, of neither.
    Od2015 = V15 | D6,
};

// One line of the sales table: which register entries, by kind and rate, count towards one sum,
// and in which editions. Several lines may name the same sum, and one entry may match lines of
// different sums.
struct TRegulaKlasyczna
{
    unsigned Edycje;
    int Suma; // the classic sum S<n>
    std::vector<int> Rodzaje;
    std::vector<int> Stawki; // empty: any rate
};

// Register marks put into the rules: S on the sales rules, Z on the purchase rules. In vat7d a
// parameter named Z, and in zbuduj a local type alias named Z, hide the second one.
const QChar S = QLatin1Char('S'), Z = QLatin1Char('Z');

// The sales sums (each takes net and VAT) and the purchase buckets.
const std::vector<TRegulaKlasyczna>& regulySprzedazy()
{
    // Overlaps here are deliberate and the total lists further down depend on them. Kind 1 at
    // kStawkaZwrotPodroznym counts in sums 3 and 4, kind 14 in sums 2 and 14, and under Do2015
    // kind 13 in sums 11 and 15. The narrower sum is then left out of the totals, or its amount
    // would count twice. From Od2015 kind 13 is in sum 15 only, so that sum joins the totals.
    static const std::vector<TRegulaKlasyczna> r{
        // editions  sum  kinds      rates
        {Wszystkie, 1, {1}, {svZw}},
        {Wszystkie, 2, {8, 11}, {svNP}},
        {Od2010, 2, {14}, {}},
        {Wszystkie, 3, {1}, {sv0, kStawkaZwrotPodroznym}},
        {Wszystkie, 4, {1}, {kStawkaZwrotPodroznym}},
        {Wszystkie, 5, {1}, {sv3}},
        {Od2011, 5, {1}, {sv5}},
        {Wszystkie, 6, {1}, {sv7}},
        {Od2011, 6, {1}, {sv8}},
        {Wszystkie, 7, {1}, {sv22}},
        {Od2011, 7, {1}, {sv23}},
        {Wszystkie, 8, {2, 3}, {}},
        {Wszystkie, 9, {4}, {}},
        {Wszystkie, 10, {5, 6}, {}},
        {Wszystkie, 11, {7}, {}},
        {Do2015, 11, {13}, {}},
        {Wszystkie, 12, {10}, {}},
        {Wszystkie, 13, {12}, {}},
        {Od2010, 14, {14}, {}},
        {Od2010, 15, {13}, {}},
        {Od2015, 16, {15}, {}},
        {Od2015, 17, {16}, {}},
    };
    return r;
}

// Turns the table into the rule list of one edition. Edycja is expected to hold a single bit; with
// more, the rules of several editions would be mixed.
TRegulyVat regulyEdycji(unsigned Edycja)
{
    TRegulyVat out;
    for (const TRegulaKlasyczna& r : regulySprzedazy()) {
        if (!(r.Edycje & Edycja)) continue;
        // Net and VAT get separate rules with the same kinds and rates, so the two amounts of a
        // sum come from the same entries. For V10 thirteen table lines match, giving 26 sales
        // rules, and the purchases below add 8 more.
        out.push_back({SprzedazN(r.Suma), S, r.Rodzaje, r.Stawki, TKwotaVat::Netto});
        out.push_back({SprzedazV(r.Suma), S, r.Rodzaje, r.Stawki, TKwotaVat::Vat});
    }
    // Purchases: 1 and 3 fixed assets, 2 and 4 the others; 3 and 4 by the coefficient.
    const int zakupy[][2] = {{1, 1}, {2, 3}, {3, 2}, {4, 4}};
    // Bucket and kind numbers agree only at the ends: bucket 2 takes kind 3 and bucket 3 takes
    // kind 2. The empty rate list accepts any rate; the rates to leave out are set per edition in
    // vat7().
    for (const auto& [kubel, rodzaj] : zakupy) {
        out.push_back({ZakupN(kubel), Z, {rodzaj}, {}, TKwotaVat::Netto});
        out.push_back({ZakupV(kubel), Z, {rodzaj}, {}, TKwotaVat::Vat});
    }
    return out;
}

// The sales rows of the form in order, as {sum, net position, VAT position or 0}
// from the first sales position; the purchase lines follow at Zakupy.
struct TWierszC
{
    // Numbers are as printed before the shift that pozycje() applies. Vat is 0 for a row that has
    // only a net amount.
    int Suma, Netto, Vat;
};

// Joins sum names to form positions. Przesuniecie moves only the sales rows; Zakupy is already the
// final number of the first purchase position. Edition 14 passes -10 and 39, so row {5, 25, 26}
// lands on positions 15 and 16 while the purchases take 39 to 42.
std::vector<TPozycjaVat7> pozycje(const std::vector<TWierszC>& Wiersze, int Przesuniecie, int Zakupy)
{
    std::vector<TPozycjaVat7> p;
    for (const TWierszC& w : Wiersze) {
        p.push_back({SprzedazN(w.Suma), w.Netto + Przesuniecie});
        // The test comes before the shift: a missing VAT position is 0 in the row, and with a
        // shift of -10 it would otherwise become position -10.
        if (w.Vat) p.push_back({SprzedazV(w.Suma), w.Vat + Przesuniecie});
    }
    p.push_back({kSrodkiTrwaleN, Zakupy});
    p.push_back({kSrodkiTrwaleV, Zakupy + 1});
    p.push_back({kPozostaleN, Zakupy + 2});
    p.push_back({kPozostaleV, Zakupy + 3});
    return p;
}

// Edition 10 and VAT-7D (1).
const std::vector<TWierszC> kWiersze2009{{1, 20, 0},   {2, 21, 0},   {3, 22, 0},  {4, 23, 0}, {5, 24, 25},
                                         {6, 26, 27},  {7, 28, 29},  {8, 30, 0},  {9, 31, 0}, {10, 32, 33},
                                         {13, 34, 35}, {11, 36, 37}, {12, 38, 39}};
// Editions 11 to 14 and VAT-7D (2) to (5), numbered from 20 (edition 14, VAT-7D (5): minus 10).
const std::vector<TWierszC> kWiersze2010{
    {1, 20, 0}, {2, 21, 0}, {14, 22, 0},  {3, 23, 0},   {4, 24, 0},   {5, 25, 26},  {6, 27, 28}, {7, 29, 30},
    {8, 31, 0}, {9, 32, 0}, {10, 33, 34}, {13, 35, 36}, {11, 37, 38}, {15, 39, 40}, {12, 41, 42}};
// Edition 15 and VAT-7D (6).
const std::vector<TWierszC> kWiersze2015{{1, 10, 0},   {2, 11, 0},   {14, 12, 0},  {3, 13, 0},   {4, 14, 0},
                                         {5, 15, 16},  {6, 17, 18},  {7, 19, 20},  {8, 21, 0},   {9, 22, 0},
                                         {10, 23, 24}, {13, 25, 26}, {11, 27, 28}, {15, 29, 30}, {12, 31, 0},
                                         {16, 32, 33}, {17, 34, 35}};

// Takes the list by value, so the shared constants passed in keep their own numbers for the other
// editions.
std::vector<int> przesun(std::vector<int> l, int o)
{
    for (int& n : l)
        n += o;
    return l;
}

// The settlement of a VAT-7: totals, deductions, tax to pay, the surplus with
// the cash-register refund (KZ), the refund and its terms, carried forward.
TRozliczenieVat7 rozliczenie(std::vector<int> Netto, int RazemNetto, std::vector<int> Nalezny, int Minus,
                             std::vector<int> Naliczony, int KD, int KZ)
{
    // The positions follow the printed order, so three anchors give the rest. For edition 10,
    // RazemNetto 42 gives 42 and 43, KD 53 gives 52 to 55, and KZ 56 gives 56 to 62. The last, KZ
    // + 6, has to equal the position kNadwyzki names for the same table, here poz_62, since later
    // declarations read the carried surplus there.
    return TRozliczenieVat7{std::move(Netto),
                            RazemNetto,
                            std::move(Nalezny),
                            {Minus},
                            RazemNetto + 1,
                            std::move(Naliczony),
                            KD - 1,
                            KD,
                            KD + 1,
                            KD + 2,
                            KZ,
                            KZ + 1,
                            KZ + 2,
                            {KZ + 3, KZ + 4, KZ + 5},
                            KZ + 6};
}

// The net positions that make up the total. Position 23 (sum 4) is absent because its entries are
// already inside position 22 (sum 3).
const std::vector<int> kNetto2009{20, 21, 22, 24, 26, 28, 30, 31, 32, 34, 36, 38};
// The VAT positions of the sales rows, then 40, which no sales row fills and the cleared range 20
// to 39 does not touch.
const std::vector<int> kNalezny2009{25, 27, 29, 33, 35, 37, 39, 40};
// Starts with 44, the carried surplus; 47 and 49 are the VAT of the two purchase lines that start
// at 46.
const std::vector<int> kNaliczony2009{44, 45, 47, 49, 50, 51};
// Positions 22, 24 and 39 (sums 14, 4 and 15) are missing because sums 2, 3 and 11 already contain
// their entries.
const std::vector<int> kNetto2010{20, 21, 23, 25, 27, 29, 31, 32, 33, 35, 37, 41};
// Position 40, the VAT of sum 15, is left out for the same reason: position 38 (sum 11) includes
// it in these editions.
const std::vector<int> kNalezny2010{26, 28, 30, 34, 36, 38, 42, 43};
const std::vector<int> kNaliczony2010{47, 48, 50, 52, 53, 54};
// Here 29 (sum 15) is part of the total, because sum 11 no longer takes kind 13. Positions 12 and
// 14 remain subsets of 11 and 13 and stay out.
const std::vector<int> kNetto2015{10, 11, 13, 15, 17, 19, 21, 22, 23, 25, 27, 29, 31, 32, 34};
// Position 30 (VAT of sum 15) now counts, and sum 12 gives nothing since its row has no VAT
// position.
const std::vector<int> kNalezny2015{16, 18, 20, 24, 26, 28, 30, 33, 35, 36};
const std::vector<int> kNaliczony2015{40, 42, 44, 45, 46, 47};

// Every declaration table up to the edition's own, with the amount it carries
// forward. The VAT-7D table of 2009 is among them for every edition, so a firm
// moving from VAT-7D to VAT-7 keeps its surplus.
const TNadwyzkaPoprzednia kNadwyzki[] = {
    {"F00005QZ", "poz_65"}, {"F00007QZ", "poz_55"}, {"F00012QZ", "poz_59"}, {"F00013QZ", "poz_62"},
    {"F00014QZ", "poz_68"}, {"F00015QZ", "poz_65"}, {"F00016QZ", "poz_71"}, {"F00021QZ", "poz_65"},
    {"F00022QZ", "poz_71"}, {"F00023QZ", "poz_65"}, {"F00024QZ", "poz_71"}, {"F00025QZ", "poz_55"},
    {"F00026QZ", "poz_61"}, {"F00031QZ", "poz_58"}, {"F00032QZ", "poz_64"},
};

// A VAT-7 edition reads its own table and the VAT-7D table of its years; a
// VAT-7D edition ends at its own.
std::vector<TNadwyzkaPoprzednia> nadwyzkiDo(const char* Tabela, bool Vat7D)
{
    // Walks kNadwyzki in order, so the order of that array matters: each classic VAT-7 table must
    // be followed directly by the VAT-7D table of the same years. For F00015QZ the result ends
    // with F00016QZ, for F00016QZ with itself. A name not in the array would yield the whole list.
    std::vector<TNadwyzkaPoprzednia> t;
    bool dalej = true;
    for (const TNadwyzkaPoprzednia& n : kNadwyzki) {
        // Reached only one entry after a VAT-7 edition's own table: that entry is its VAT-7D
        // partner, and the list ends with it.
        if (!dalej) {
            t.push_back(n);
            break;
        }
        t.push_back(n);
        if (QLatin1String(n.Tabela) == QLatin1String(Tabela)) {
            if (Vat7D) break;
            dalej = false;
        }
    }
    return t;
}

// Oldest first, because vat7d() takes a prefix by count. The first position of each entry is the
// sixth of part E in that edition (Zaliczki + 5), the second its KD + 2: for F00014QZ, 56 + 5 = 61
// and 53 + 2 = 55.
const TPoprzedniaVat7D kPoprzednieD[] = {
    {"F00014QZ", "poz_61", "poz_55"}, {"F00016QZ", "poz_64", "poz_58"}, {"F00022QZ", "poz_64", "poz_58"},
    {"F00024QZ", "poz_64", "poz_58"}, {"F00026QZ", "poz_54", "poz_48"}, {"F00032QZ", "Poz_57", "Poz_51"},
};
// Also oldest first, since vat7d() cuts out a run by start and length; an entry inserted in the
// middle would shift the runs of the VAT-7D editions. The positions of the classic tables are
// their KD + 2, such as 46 + 2 = 48 for F00025QZ.
const TTabelaKwoty kMiesieczne[] = {
    {"F00012QZ", "poz_53"}, {"F00013QZ", "poz_55"}, {"F00015QZ", "poz_58"}, {"F00021QZ", "poz_58"},
    {"F00023QZ", "poz_58"}, {"F00025QZ", "poz_48"}, {"F00031QZ", "Poz_51"},
};

// Purchase rates left out in the editions built with FiltrZakupu set; the others get an empty
// list.
const std::vector<int> kPominZakup{sv0, svZw, svNP};

// Four texts for four consecutive positions: the range passed beside the list must have the same
// length, as with 63 to 66 in edition 10.
const std::vector<const char*> kArtykuly{"art.119 ustawy", "art.120 ust.4 lub 5", "art.122 ustawy",
                                         "art.136 ustawy"};
// The five-text variant, used with ranges of five such as 66 to 70. Its extra position pushes the
// later positions of that form up by one compared with edition 12.
const std::vector<const char*> kArtykuly86{"art.86 ust 8 pkt 1 ustawy", "art.119 ustawy",
                                           "art.120 ust.4 lub 5", "art.122 ustawy", "art.136 ustawy"};

const char* const kZwrot = "Wniosek o zwrot podatku";
const char* const kPrzyspieszenie = "Wniosek o przyspieszenie terminu zwrotu podatku";
const char* const kWniosekZaliczenie =
    "Wniosek o zaliczenie nadpłaty na poczet przyszłych zobowiązań podatkowych";
// Labels the fifth position of part E (Zaliczki + 4) in the VAT-7D editions, while
// kWniosekZaliczenie labels a separate position after the refund requests.
const char* const kZaliczenie = "Zaliczenie nadpłaty na poczet przyszłych zobowiązań podatkowych";
const char* const kArt89b = "Zwiększenie podatku naliczonego, o którym mowa w art. 89b ust. 4 ustawy";
const char* const kVatZd =
    "Zawiadomienie o skorygowaniu podstawy opodatkowania oraz kwoty podatku należnego (VAT-ZD)";

// Both ends are included; Od greater than Do gives an empty list.
std::vector<int> zakres(int Od, int Do)
{
    std::vector<int> l;
    for (int n = Od; n <= Do; ++n)
        l.push_back(n);
    return l;
}

// Fills what the classic editions share. Bit selects the sales rules and also decides whether the
// surplus list ends at the edition's own table, so Bit and Tabela must describe the same edition.
// FiltrZakupu is passed separately and has to agree with the Od2011 mask.
TEdycjaVat7 vat7(const char* Tabela, unsigned Bit, bool FiltrZakupu, std::vector<TPozycjaVat7> Pozycje,
                 std::vector<std::array<int, 2>> Czyszczone, int Nadwyzka, TRozliczenieVat7 R)
{
    // The values are matched to the members by order alone, so a member added to or moved in
    // TEdycjaVat7 must be followed here.
    TEdycjaVat7 e{0,
                  0,
                  Tabela,
                  "Poz_",
                  regulyEdycji(Bit),
                  FiltrZakupu ? kPominZakup : std::vector<int>{},
                  {},
                  std::move(Pozycje),
                  std::move(Czyszczone),
                  Nadwyzka,
                  false,
                  nadwyzkiDo(Tabela, (Bit & (D1 | D2 | D3 | D4 | D5 | D6)) != 0),
                  std::move(R),
                  false,
                  {}};
    return e;
}

// Builds the part that only VAT-7D has: six consecutive positions from Zaliczki, and the earlier
// tables to look in. The counts are not checked: Poprzednich may be at most 6, and OdMiesiecznej +
// Miesiecznych at most 7, the sizes of the two arrays.
TVat7D vat7d(int Zaliczki, TZaliczenieNadplaty Z, bool Narastajaco, std::vector<int> Nalezny, int Poprzednich,
             int OdMiesiecznej, int Miesiecznych)
{
    TVat7D d{Zaliczki,
             Zaliczki + 1,
             Zaliczki + 2,
             Zaliczki + 3,
             Zaliczki + 4,
             Zaliczki + 5,
             Z,
             Narastajaco,
             std::move(Nalezny),
             {},
             {}};
    d.Poprzednie.assign(std::begin(kPoprzednieD), std::begin(kPoprzednieD) + Poprzednich);
    // Start 1 and length 2, as in VAT7D_V2, pick F00013QZ and F00015QZ.
    d.Miesieczne.assign(std::begin(kMiesieczne) + OdMiesiecznej,
                        std::begin(kMiesieczne) + OdMiesiecznej + Miesiecznych);
    return d;
}

// The VAT-7D settlement: the totals and deductions as in VAT-7, then part E
// (six positions from Zaliczki), then the surplus chain from KZ.
TRozliczenieVat7 rozliczenieD(std::vector<int> Netto, int RazemNetto, std::vector<int> Nalezny, int Minus,
                              std::vector<int> Naliczony, int KD)
{
    // Part E takes KD + 3 to KD + 8, so the surplus chain starts at KD + 9. With KD 53 the
    // advances fill 56 to 61 and the chain runs from 62 to 68. The Zaliczki value given to vat7d()
    // must therefore be KD + 3.
    return rozliczenie(std::move(Netto), RazemNetto, std::move(Nalezny), Minus, std::move(Naliczony), KD,
                       KD + 9);
}

// Builds the whole table by position. Some numbers are written twice and must change together: the
// carried-forward position follows from KZ but is also typed after the surplus pair and in the
// list of positions, and the cleared ranges must cover the positions the rules fill while leaving
// out the carried surplus.
std::vector<TEdycjaVat7Klasyczna> zbuduj()
{
    using L = TLiniaUrzedu;
    // Sums whose VAT makes up the output tax of a single month. Sum 15 is absent because sum 11
    // already holds it; these are the sales rows behind kNalezny2010.
    const std::vector<int> naleznyMies2010{5, 6, 7, 10, 13, 11, 12};
    // From 2015 sum 15 stands on its own and is added, along with 16 and 17; sum 12 is dropped,
    // having no VAT position.
    const std::vector<int> naleznyMies2015{5, 6, 7, 10, 13, 11, 15, 16, 17};
    std::vector<TEdycjaVat7Klasyczna> e;
    // clang-format off

    // ---- VAT-7 / VAT-7K ----
    e.push_back({"VAT7_V10", 10, 4,
                 vat7("F00013QZ", V10, false, pozycje(kWiersze2009, 0, 46), {{20, 39}, {46, 49}}, 44,
                      rozliczenie(kNetto2009, 42, kNalezny2009, 41, kNaliczony2009, 53, 56)),
                 L::ZawszeUl, false, true, true, {69, 70, 72}, 73, zakres(63, 66), kArtykuly,
                 {{67, kZwrot, false}, {68, kPrzyspieszenie, false}}, 0, 0, 41, 44, 62, 2,
                 {42, 43, 52, 55, 57, 62}, std::nullopt});
    // The article range has five positions here, 66 to 70, so the requests start at 71, one later
    // than in edition 12.
    e.push_back({"VAT7_V11", 11, 5,
                 vat7("F00015QZ", V11, false, pozycje(kWiersze2010, 0, 49), {{20, 42}, {49, 52}}, 47,
                      rozliczenie(kNetto2010, 45, kNalezny2010, 44, kNaliczony2010, 56, 59)),
                 L::ZawszeUl, false, true, true, {73, 74, 76}, 77, zakres(66, 70), kArtykuly86,
                 {{71, kZwrot, false}, {72, kPrzyspieszenie, false}}, 0, 0, 43, 44, 65, 2, {55, 58, 60, 65},
                 std::nullopt});
    e.push_back({"VAT7_V12", 12, 6,
                 vat7("F00021QZ", V12, true, pozycje(kWiersze2010, 0, 49), {{20, 42}, {49, 52}}, 47,
                      rozliczenie(kNetto2010, 45, kNalezny2010, 44, kNaliczony2010, 56, 59)),
                 L::ZawszeUl, false, true, true, {72, 73, 75}, 76, zakres(66, 69), kArtykuly,
                 {{70, kZwrot, false}, {71, kPrzyspieszenie, false}}, 0, 0, 44, 45, 65, 2, {55, 58, 60, 65},
                 std::nullopt});
    // From this edition on the VAT-7 forms carry kVatZd; its position, 73, is repeated as the
    // first of the pair 73, 74 below, which is 0, 0 in editions without it.
    e.push_back({"VAT7_V13", 13, 7,
                 vat7("F00023QZ", V13, true, pozycje(kWiersze2010, 0, 49), {{20, 42}, {49, 52}}, 47,
                      rozliczenie(kNetto2010, 45, kNalezny2010, 44, kNaliczony2010, 56, 59)),
                 L::BezPowtorzeniaUl, true, true, true, {75, 76, 78}, 79, zakres(66, 69), kArtykuly,
                 {{70, kArt89b, false}, {71, kZwrot, false}, {72, kPrzyspieszenie, false}, {73, kVatZd, false}},
                 73, 74, 44, 47, 65, 2, {45, 46, 55, 58, 60, 65}, std::nullopt});
    // This form starts at 10 instead of 20, so every position is ten lower than the shared lists.
    // The lists are shifted by code, but the single anchors are typed already reduced: 49 to 39,
    // 45 to 35, 56 to 46, 59 to 49.
    e.push_back({"VAT7_V14", 14, 8,
                 vat7("F00025QZ", V14, true, pozycje(kWiersze2010, -10, 39), {{10, 32}, {39, 42}}, 37,
                      rozliczenie(przesun(kNetto2010, -10), 35, przesun(kNalezny2010, -10), 34,
                                  przesun(kNaliczony2010, -10), 46, 49)),
                 L::BezPowtorzeniaUl, true, false, false, {65, 66, 68}, 69, zakres(56, 59), kArtykuly,
                 {{60, kArt89b, false}, {61, kZwrot, false}, {62, kPrzyspieszenie, false}, {63, kVatZd, false}},
                 63, 64, 38, 39, 55, 2, {35, 36, 45, 48, 50, 55}, std::nullopt});
    // Positions 36 and 37 (typed) and the carried surplus 40 survive "Przelicz", as in editions 13 and 14.
    e.push_back({"VAT7_V15", 15, 9,
                 vat7("F00031QZ", V15, true, pozycje(kWiersze2015, 0, 41), {{10, 35}, {41, 44}}, 40,
                      rozliczenie(kNetto2015, 38, kNalezny2015, 37, kNaliczony2015, 49, 52)),
                 L::BezPowtorzeniaUl, true, false, false, {68, 69, 71}, 72, zakres(59, 62), kArtykuly,
                 {{63, kArt89b, false}, {64, kZwrot, false}, {65, kPrzyspieszenie, false}, {66, kVatZd, false}},
                 66, 67, 40, 41, 58, 2, {38, 39, 48, 51, 53, 58}, std::nullopt});

    // ---- VAT-7D ----
    using Z = TZaliczenieNadplaty;
    // The only edition with Narastajaco set, with an empty list of monthly sums, and with the
    // Calosc crediting mode. Its monthly tables start at index 0, F00012QZ, while the later VAT-7D
    // editions start at index 1.
    e.push_back({"VAT7D_V1", 1, 0,
                 vat7("F00014QZ", D1, false, pozycje(kWiersze2009, 0, 46), {{20, 39}, {46, 49}}, 44,
                      rozliczenieD(kNetto2009, 42, kNalezny2009, 41, kNaliczony2009, 53)),
                 L::ZawszeUl, false, true, true, {76, 77, 79}, 80, zakres(69, 72), kArtykuly,
                 {{60, kZaliczenie, true}, {73, kZwrot, false}, {74, kPrzyspieszenie, false},
                  {75, kWniosekZaliczenie, false}},
                 0, 0, 41, 44, 68, 3, {42, 43, 52, 55, 56, 57, 58, 59, 63, 68},
                 vat7d(56, Z::Calosc, true, {}, 1, 0, 2)});
    e.push_back({"VAT7D_V2", 2, 0,
                 vat7("F00016QZ", D2, false, pozycje(kWiersze2010, 0, 49), {{20, 42}, {49, 52}}, 47,
                      rozliczenieD(kNetto2010, 45, kNalezny2010, 44, kNaliczony2010, 56)),
                 L::ZawszeUl, false, true, true, {80, 81, 83}, 84, zakres(72, 76), kArtykuly86,
                 {{63, kZaliczenie, true}, {77, kZwrot, false}, {78, kPrzyspieszenie, false},
                  {79, kWniosekZaliczenie, false}},
                 0, 0, 43, 44, 71, 3, {45, 46, 55, 58, 59, 60, 61, 62, 66, 71},
                 vat7d(59, Z::DoNadplaty, false, naleznyMies2010, 2, 1, 2)});
    e.push_back({"VAT7D_V3", 3, 0,
                 vat7("F00022QZ", D3, true, pozycje(kWiersze2010, 0, 49), {{20, 42}, {49, 52}}, 47,
                      rozliczenieD(kNetto2010, 45, kNalezny2010, 44, kNaliczony2010, 56)),
                 L::ZawszeUl, false, true, true, {79, 80, 82}, 83, zakres(72, 75), kArtykuly,
                 {{63, kZaliczenie, true}, {76, kZwrot, false}, {77, kPrzyspieszenie, false},
                  {78, kWniosekZaliczenie, false}},
                 0, 0, 43, 44, 71, 3, {45, 46, 55, 58, 59, 60, 61, 62, 66, 71},
                 vat7d(59, Z::DoNadplatyNieUjemne, false, naleznyMies2010, 3, 1, 3)});
    e.push_back({"VAT7D_V4", 4, 0,
                 vat7("F00024QZ", D4, true, pozycje(kWiersze2010, 0, 49), {{20, 42}, {49, 52}}, 47,
                      rozliczenieD(kNetto2010, 45, kNalezny2010, 44, kNaliczony2010, 56)),
                 L::BezPowtorzeniaUl, false, true, true, {82, 83, 85}, 86, zakres(72, 75), kArtykuly,
                 {{63, kZaliczenie, true}, {76, kArt89b, false}, {77, kZwrot, false}, {78, kPrzyspieszenie, false},
                  {79, kWniosekZaliczenie, false}, {80, kVatZd, false}},
                 80, 81, 44, 47, 71, 3, {45, 46, 55, 58, 59, 60, 61, 62, 66, 71},
                 vat7d(59, Z::DoNadplatyNieUjemne, false, naleznyMies2010, 4, 1, 4)});
    // Shifted by ten like edition 14, and the start of part E with it: 59 becomes 49, which is
    // again KD 46 + 3.
    e.push_back({"VAT7D_V5", 5, 0,
                 vat7("F00026QZ", D5, true, pozycje(kWiersze2010, -10, 39), {{10, 32}, {39, 42}}, 37,
                      rozliczenieD(przesun(kNetto2010, -10), 35, przesun(kNalezny2010, -10), 34,
                                   przesun(kNaliczony2010, -10), 46)),
                 L::BezPowtorzeniaUl, false, false, false, {72, 73, 75}, 76, zakres(62, 65), kArtykuly,
                 {{53, kZaliczenie, true}, {66, kArt89b, false}, {67, kZwrot, false}, {68, kPrzyspieszenie, false},
                  {69, kWniosekZaliczenie, false}, {70, kVatZd, false}},
                 70, 71, 38, 39, 61, 2, {35, 36, 45, 48, 49, 50, 51, 52, 56, 61},
                 vat7d(49, Z::DoNadplatyNieUjemne, false, naleznyMies2010, 5, 1, 5)});
    // The counts 6 and 1 + 6 reach the ends of kPoprzednieD and kMiesieczne, so a further edition
    // needs new entries there before it can ask for more.
    e.push_back({"VAT7D_V6", 6, 0,
                 vat7("F00032QZ", D6, true, pozycje(kWiersze2015, 0, 41), {{10, 35}, {41, 44}}, 40,
                      rozliczenieD(kNetto2015, 38, kNalezny2015, 37, kNaliczony2015, 49)),
                 L::BezPowtorzeniaUl, false, false, false, {75, 76, 78}, 79, zakres(65, 68), kArtykuly,
                 {{56, kZaliczenie, true}, {69, kArt89b, false}, {70, kZwrot, false}, {71, kPrzyspieszenie, false},
                  {72, kWniosekZaliczenie, false}, {73, kVatZd, false}},
                 73, 74, 40, 41, 64, 2, {38, 39, 48, 51, 52, 53, 54, 55, 59, 64},
                 vat7d(52, Z::DoNadplatyNieUjemne, false, naleznyMies2015, 6, 1, 6)});
    // clang-format on
    return e;
}

} // namespace

const std::vector<TEdycjaVat7Klasyczna>& EdycjeVat7Klasyczne()
{
    // Built once, on the first call, and never changed afterwards, so addresses of its elements
    // stay valid. The constants of this file must be initialised by then, which rules out calls
    // from another file's static initialisers.
    static const std::vector<TEdycjaVat7Klasyczna> e = zbuduj();
    return e;
}

// The result points into the static table: callers do not own it, and an unknown or empty table
// name gives null.
const TEdycjaVat7Klasyczna* EdycjaVat7Klasyczna(const QString& Tabela)
{
    for (const TEdycjaVat7Klasyczna& e : EdycjeVat7Klasyczne())
        if (Tabela.compare(QLatin1String(e.Vat7.Tabela), Qt::CaseInsensitive) == 0) return &e;
    return nullptr;
}

// Null means that no classic edition covers the period. Within 2009 to 2015 the editions change
// only in January, April and July, so any month of a quarter leads to the same table.
const TEdycjaVat7Klasyczna* EdycjaVat7KlasycznaOkresu(int Rok, int Miesiac, bool Kwartalna, bool Vat7D)
{
    if (Miesiac < 1 || Miesiac > 12) return nullptr;
    const char* t = nullptr;
    if (Rok == 2008) {
        // The only place where Kwartalna matters: the quarter from October 2008 already uses this
        // form, but a monthly declaration only from December. VAT-7D has no edition here for 2008.
        if (!Vat7D && Miesiac >= (Kwartalna ? 10 : 12)) t = "F00013QZ";
    } else if (Rok == 2009) {
        t = Vat7D ? "F00014QZ" : "F00013QZ";
    } else if (Rok == 2010) {
        t = Vat7D ? "F00016QZ" : "F00015QZ";
    } else if (Rok == 2011 || Rok == 2012) {
        t = Vat7D ? "F00022QZ" : "F00021QZ";
    } else if (Rok == 2013 && Miesiac < 4) {
        t = Vat7D ? "F00024QZ" : "F00023QZ";
    } else if (Rok == 2013 || Rok == 2014 || (Rok == 2015 && Miesiac < 7)) {
        // Relies on the branch before it having taken January to March 2013; only April onwards
        // gets here for that year.
        t = Vat7D ? "F00026QZ" : "F00025QZ";
    } else if (Rok == 2015) {
        t = Vat7D ? "F00032QZ" : "F00031QZ";
    }
    return t ? EdycjaVat7Klasyczna(QLatin1String(t)) : nullptr;
}

QString UrzadSkarbowyText(const QString& Nazwa, const QString& Ulica, const QString& Dom,
                          const QString& Miasto, const QString& KodPocztowy)
{
    // Only the two prefixes tested here count as present, in any letter case; any other street
    // text gets "ul. " put in front. For example "Długa" with house 5 becomes "ul. Długa 5", and
    // "al. Długa" stays as it is.
    const QString poczatek = Ulica.left(3).toUpper();
    const bool jest = poczatek == QLatin1String("UL.") || poczatek == QLatin1String("AL.");
    return Nazwa + QStringLiteral(", ") + (jest ? QString() : QStringLiteral("ul. ")) + Ulica +
           QLatin1Char(' ') + Dom + QStringLiteral(", ") + KodPocztowy + QLatin1Char(' ') + Miasto;
}

// Normalises a typed count to 1 to 99, or to empty text when there is no number: "007" gives "7",
// "150" gives "99", "abc" gives an empty string.
QString LiczbaZalacznikow(const QString& Tekst)
{
    QString cyfry = Tekst;
    // Removing the zeros makes "0" or "00" empty, so the conversion fails and the result is empty;
    // without this step a zero would be raised to 1 by the clamp.
    while (cyfry.startsWith(QLatin1Char('0')))
        cyfry.remove(0, 1);
    bool ok = false;
    const int n = cyfry.toInt(&ok);
    // Text too large for an int also ends here, so it gives an empty string and not 99.
    if (!ok) return QString();
    return QString::number(std::clamp(n, 1, 99));
}

} // namespace vat7
