// The editions' tables; see Vat7Edycje.h. Every table lists all editions side
// by side, so what one edition does differently shows on its line.
#include "declarations/vat7/Vat7Edycje.h"

namespace vat7 {

namespace {

// Editions by bit: VAT-7(16), (17), (18), (20).
enum : unsigned {
    // Each edition has its own bit, so one mask can name several. Od17 is 2 + 4 + 8 = 14, and 14 &
    // E16 is 0, which keeps those rules out of VAT-7(16). A new edition needs the next free bit
    // and a place in Wszystkie and Od17, or the shared rules pass it by.
    E16 = 1,
    E17 = 2,
    E18 = 4,
    E20 = 8,
    Wszystkie = E16 | E17 | E18 | E20,
    Od17 = E17 | E18 | E20
};

// A register rule with the mask of the editions that use it. regulyEdycji drops the mask, so the
// computation sees plain rules.
struct TRegulaEdycji
{
    unsigned Edycje;
    TRegulaVat Regula;
};

// Short names that keep a rule on one line: S stands on the rules that fill sale buckets, Z on
// those that fill purchase and correction buckets.
const QChar S = QLatin1Char('S'), Z = QLatin1Char('Z');
// A rule moves one amount, net or VAT, so a bucket that needs both has two rules.
constexpr TKwotaVat N = TKwotaVat::Netto, V = TKwotaVat::Vat;

// Domestic supplies taken by rate; the corrections of bad debts (kinds 23, 24)
// only in the editions that name them.
const std::vector<int> kKrajowa{1};
const std::vector<int> kKorektyUlgi{23, 24};

// Appends the rules that split the given sale kinds by rate over buckets 1 and 3 to 7. Taking the
// kinds as an argument lets domestic sales and bad-debt corrections share one split, each under
// its own edition mask.
void wedlugStawki(std::vector<TRegulaEdycji>& r, unsigned Edycje, const std::vector<int>& Rodzaje)
{
    // kStawkaZwrotPodroznym stands in both bucket 3 and bucket 4, because bucket 4 repeats a part
    // of bucket 3. The net lists of the settlement therefore hold position 13 but not 14; adding
    // 14 would count those sales twice.
    const std::vector<TRegulaEdycji> stawki{
        {Edycje, {SprzedazN(1), S, Rodzaje, {svZw}, N}},
        {Edycje, {SprzedazN(3), S, Rodzaje, {sv0, kStawkaZwrotPodroznym}, N}},
        {Edycje, {SprzedazN(4), S, Rodzaje, {kStawkaZwrotPodroznym}, N}},
        {Edycje, {SprzedazN(5), S, Rodzaje, {sv3, sv5}, N}},
        {Edycje, {SprzedazV(5), S, Rodzaje, {sv3, sv5}, V}},
        {Edycje, {SprzedazN(6), S, Rodzaje, {sv7, sv8}, N}},
        {Edycje, {SprzedazV(6), S, Rodzaje, {sv7, sv8}, V}},
        {Edycje, {SprzedazN(7), S, Rodzaje, {sv22, sv23}, N}},
        {Edycje, {SprzedazV(7), S, Rodzaje, {sv22, sv23}, V}},
    };
    r.insert(r.end(), stawki.begin(), stawki.end());
}

const std::vector<TRegulaEdycji>& reguly()
{
    // Built on the first call and shared afterwards. The r inside the lambda is a separate local
    // that hides the static being initialised.
    static const std::vector<TRegulaEdycji> r = [] {
        std::vector<TRegulaEdycji> r;
        wedlugStawki(r, Wszystkie, kKrajowa);
        // VAT-7(16) and VAT-7(18) are outside this mask and no other rule names kinds 23 and 24,
        // so in those editions such rows reach no bucket.
        wedlugStawki(r, E17 | E20, kKorektyUlgi);
        // Here the kind decides the bucket; only kind 11 is also tied to a rate. Kind 14 feeds
        // bucket 2 and again bucket 14, so position 12, which shows bucket 14, has to stay out of
        // the net total.
        const std::vector<TRegulaEdycji> rodzaje{
            // editions     bucket          side kinds          rates    amount
            {Wszystkie, {SprzedazN(2), S, {3, 8, 14}, {}, N}},
            {Wszystkie, {SprzedazN(2), S, {11}, {svNP}, N}},
            {Wszystkie, {SprzedazN(8), S, {2}, {}, N}},
            {Wszystkie, {SprzedazN(9), S, {4}, {}, N}},
            {Wszystkie, {SprzedazN(10), S, {5, 6}, {}, N}},
            {Wszystkie, {SprzedazV(10), S, {5, 6}, {}, V}},
            {Wszystkie, {SprzedazN(11), S, {7}, {}, N}},
            {Wszystkie, {SprzedazV(11), S, {7}, {}, V}},
            {Wszystkie, {SprzedazN(12), S, {10}, {}, N}},
            {Od17, {SprzedazN(12), S, {21, 22}, {}, N}},
            {Wszystkie, {SprzedazN(13), S, {12}, {}, N}},
            {Wszystkie, {SprzedazV(13), S, {12}, {}, V}},
            {Wszystkie, {SprzedazN(14), S, {14}, {}, N}},
            {Wszystkie, {SprzedazN(15), S, {13}, {}, N}},
            {Wszystkie, {SprzedazV(15), S, {13}, {}, V}},
            {Wszystkie, {SprzedazN(16), S, {15}, {}, N}},
            {Wszystkie, {SprzedazV(16), S, {15}, {}, V}},
            {Wszystkie, {SprzedazN(17), S, {16}, {}, N}},
            {Wszystkie, {SprzedazV(17), S, {16}, {}, V}},
            {Wszystkie, {SprzedazV(18), S, {17}, {}, V}},
            {Wszystkie, {SprzedazV(19), S, {18}, {}, V}},
            {Wszystkie, {SprzedazV(20), S, {19}, {}, V}},
            {Od17, {SprzedazV(21), S, {20}, {}, V}},

            {Wszystkie, {ZakupN(1), Z, {1}, {}, N}},
            {Wszystkie, {ZakupV(1), Z, {1}, {}, V}},
            {Wszystkie, {ZakupN(2), Z, {3}, {}, N}},
            {Wszystkie, {ZakupV(2), Z, {3}, {}, V}},
            {Wszystkie, {ZakupN(3), Z, {2}, {}, N}},
            {Wszystkie, {ZakupV(3), Z, {2}, {}, V}},
            {Wszystkie, {ZakupN(4), Z, {4}, {}, N}},
            {Wszystkie, {ZakupV(4), Z, {4}, {}, V}},
            {Wszystkie, {KorektaV(6), Z, {6}, {}, V}},
            {Wszystkie, {KorektaV(7), Z, {7}, {}, V}},
            {Wszystkie, {KorektaV(8), Z, {8}, {}, V}},
            {Od17, {KorektaV(9), Z, {9}, {}, V}},
        };
        r.insert(r.end(), rodzaje.begin(), rodzaje.end());
        return r;
    }();
    return r;
}

// Picks the rules of one edition in table order. Edycja must be a single bit: E18 (4) matches Od17
// (14) but not E17 | E20 (10), while a mask of several bits would mix the rules of several
// editions.
TRegulyVat regulyEdycji(unsigned Edycja)
{
    TRegulyVat out;
    for (const TRegulaEdycji& r : reguly())
        if (r.Edycje & Edycja) out.push_back(r.Regula);
    return out;
}

// Named amount → position: VAT-7(16), then the editions from (17), which moved
// every position from the last sale line on by one.
struct TPozycjaEdycji
{
    // A named amount from the header. The number ranges do not overlap (sales 2 to 43, purchases
    // 102 to 109, corrections 206 to 209, purchase lines from 300), so one int tells them apart.
    int Wielkosc;
    int Poz16, PozOd17; // 0: not on the form
};

// Totals and the carried surplus are not listed; their positions are in TRozliczenieVat7 and
// PozycjaNadwyzki. From (17) on SprzedazV(21) takes 39, the net total of (16), which is why
// kPozostaleV goes from 45 to 46.
const TPozycjaEdycji kPozycje[] = {
    {SprzedazN(1), 10, 10},  {SprzedazN(2), 11, 11},  {SprzedazN(14), 12, 12},  {SprzedazN(3), 13, 13},
    {SprzedazN(4), 14, 14},  {SprzedazN(5), 15, 15},  {SprzedazV(5), 16, 16},   {SprzedazN(6), 17, 17},
    {SprzedazV(6), 18, 18},  {SprzedazN(7), 19, 19},  {SprzedazV(7), 20, 20},   {SprzedazN(8), 21, 21},
    {SprzedazN(9), 22, 22},  {SprzedazN(10), 23, 23}, {SprzedazV(10), 24, 24},  {SprzedazN(13), 25, 25},
    {SprzedazV(13), 26, 26}, {SprzedazN(11), 27, 27}, {SprzedazV(11), 28, 28},  {SprzedazN(15), 29, 29},
    {SprzedazV(15), 30, 30}, {SprzedazN(12), 31, 31}, {SprzedazN(16), 32, 32},  {SprzedazV(16), 33, 33},
    {SprzedazN(17), 34, 34}, {SprzedazV(17), 35, 35}, {SprzedazV(18), 36, 36},  {SprzedazV(19), 37, 37},
    {SprzedazV(20), 38, 38}, {SprzedazV(21), 0, 39},  {kSrodkiTrwaleN, 42, 43}, {kSrodkiTrwaleV, 43, 44},
    {kPozostaleN, 44, 45},   {kPozostaleV, 45, 46},   {KorektaV(6), 46, 47},    {KorektaV(7), 47, 48},
    {KorektaV(8), 48, 49},   {KorektaV(9), 0, 50},
};

// Reduces the table to one column. A 0 drops the amount, so with false SprzedazV(21) and
// KorektaV(9) get no position. The parameter hides the Od17 mask of the enum above.
std::vector<TPozycjaVat7> pozycje(bool Od17)
{
    std::vector<TPozycjaVat7> out;
    for (const TPozycjaEdycji& p : kPozycje) {
        const int poz = Od17 ? p.PozOd17 : p.Poz16;
        if (poz) out.push_back({p.Wielkosc, poz});
    }
    return out;
}

// The settlement's positions, one column per edition.
const TRozliczenieVat7 kRozliczenie16{{10, 11, 13, 15, 17, 19, 21, 22, 23, 25, 27, 29, 31, 32, 34},
                                      39,
                                      {16, 18, 20, 24, 26, 28, 30, 33, 35, 36, 37},
                                      {38},
                                      40,
                                      {41, 43, 45, 46, 47, 48},
                                      49,
                                      50,
                                      51,
                                      52,
                                      53,
                                      54,
                                      55,
                                      {56, 57, 58},
                                      59};
// Against (16), position 39 joins the amounts taken off and moves the totals by one; the extra
// correction at 50 moves everything after it by two, so the surplus carried forward goes from 59
// to 61.
const TRozliczenieVat7 kRozliczenie17{{10, 11, 13, 15, 17, 19, 21, 22, 23, 25, 27, 29, 31, 32, 34},
                                      40,
                                      {16, 18, 20, 24, 26, 28, 30, 33, 35, 36, 37},
                                      {38, 39},
                                      41,
                                      {42, 44, 46, 47, 48, 49, 50},
                                      51,
                                      52,
                                      53,
                                      54,
                                      55,
                                      56,
                                      57,
                                      {58, 59, 60},
                                      61};
// Equal to (17) up to the refund at 57. The parts of the refund start at 59, not 58, so the
// surplus carried forward is 62. VAT-7(18) and (20) share this table.
const TRozliczenieVat7 kRozliczenie18{{10, 11, 13, 15, 17, 19, 21, 22, 23, 25, 27, 29, 31, 32, 34},
                                      40,
                                      {16, 18, 20, 24, 26, 28, 30, 33, 35, 36, 37},
                                      {38, 39},
                                      41,
                                      {42, 44, 46, 47, 48, 49, 50},
                                      51,
                                      52,
                                      53,
                                      54,
                                      55,
                                      56,
                                      57,
                                      {59, 60, 61},
                                      62};

// The tables of earlier declarations that carry a surplus into each edition.
const std::vector<TNadwyzkaPoprzednia> kStareTabele{
    {"F00012QZ", "poz_59"}, {"F00013QZ", "poz_62"}, {"F00015QZ", "poz_65"}, {"F00016QZ", "poz_71"},
    {"F00021QZ", "poz_65"}, {"F00022QZ", "poz_71"}, {"F00023QZ", "poz_65"}, {"F00024QZ", "poz_71"},
    {"F00025QZ", "poz_55"}, {"F00026QZ", "poz_61"}, {"F00031QZ", "poz_58"}, {"F00032QZ", "poz_64"},
    {"F00033QZ", "poz_59"}, {"F00034QZ", "poz_65"},
};

// The first two tables are read for VAT-7(16) alone. The common list already holds this edition's
// own table, F00033QZ, with poz_59, its DoPrzeniesienia.
std::vector<TNadwyzkaPoprzednia> nadwyzki16()
{
    std::vector<TNadwyzkaPoprzednia> t{{"F00005QZ", "poz_65"}, {"F00007QZ", "poz_55"}};
    t.insert(t.end(), kStareTabele.begin(), kStareTabele.end());
    return t;
}

// The edition's own table is in the list too, so that one period can carry its surplus to the next
// on the same form; the column must match DoPrzeniesienia, here 61.
std::vector<TNadwyzkaPoprzednia> nadwyzki17()
{
    std::vector<TNadwyzkaPoprzednia> t = kStareTabele;
    t.push_back({"DeklaracjeVat7v17Vat7Kv11", "poz_61"});
    t.push_back({"DeklaracjaVat7Dv8", "poz_67"});
    return t;
}

// Shared by all four editions. Purchases at these rates are left out of the net amounts as well as
// the VAT.
const std::vector<int> kPominZakup{sv0, svZw, svNP};

} // namespace

// The ranges to clear and NadwyzkaCzyszczona go together: in (16) position 41 lies inside {40, 44}
// and the flag is true, while later editions leave a gap at 42 and the flag is false. Keep both in
// step when changing either. Sale kind 10 stops counting from 2017 in the editions from (17) on.
const std::vector<TEdycjaVat7>& EdycjeVat7()
{
    // clang-format off
    static const std::vector<TEdycjaVat7> e{
        // kinds  table                         prefix  rules              purchases   kinds by year  positions
        {2, 3,   "F00033QZ",                  "Poz_", regulyEdycji(E16), kPominZakup, {},           pozycje(false),
         {{10, 39}, {40, 44}, {46, 48}}, 41, true, nadwyzki16(), kRozliczenie16, false,
         {true, true, 0, 73, {60, 61, 62, 63}, {64, 65, 66, 67}, 67}},
        {5, 6,   "DeklaracjeVat7v17Vat7Kv11", "Poz_", regulyEdycji(E17), kPominZakup, {{10, 2017}}, pozycje(true),
         {{10, 41}, {43, 46}, {47, 50}}, 42, false, nadwyzki17(), kRozliczenie17, false,
         {true, true, 0, 74, {62, 63, 64, 65}, {66, 67, 68}, 68}},
        {22, 23, "DeklaracjeVat7v18Vat7Kv12", "P",    regulyEdycji(E18), kPominZakup, {{10, 2017}}, pozycje(true),
         {{10, 41}, {43, 46}, {47, 50}}, 42, false,
         {{"DeklaracjeVat7v17Vat7Kv11", "poz_61"}, {"DeklaracjeVat7v18Vat7Kv12", "P62"}}, kRozliczenie18, true,
         {false, true, 72, 76, {63, 64, 65, 66, 67, 68}, {69, 70, 71}, 0}},
        {28, 29, "DeklaracjeVat7v20Vat7Kv14", "P",    regulyEdycji(E20), kPominZakup, {{10, 2017}}, pozycje(true),
         {{10, 41}, {43, 46}, {47, 50}}, 42, false,
         {{"DeklaracjeVat7v18Vat7Kv12", "P62"}, {"DeklaracjeVat7v20Vat7Kv14", "P62"}}, kRozliczenie18, true,
         {false, false, 71, 75, {63, 64, 65, 66, 67, 68, 69}, {70}, 0}},
    };
    // clang-format on
    return e;
}

// Matches either kind of a row, so 22 and 23 both give VAT-7(18); the caller tells monthly from
// quarterly itself. No kind occurs in two rows. The pointer leads into the static table: it stays
// valid and must not be deleted.
const TEdycjaVat7* EdycjaVat7(std::uint8_t Rodzaj)
{
    for (const TEdycjaVat7& e : EdycjeVat7())
        if (e.RodzajM == Rodzaj || e.RodzajK == Rodzaj) return &e;
    return nullptr;
}

} // namespace vat7
