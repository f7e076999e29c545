// The VAT-7D editions' tables; see Vat7DEdycje.h. Both editions side by side.
#include "declarations/vat7/Vat7DEdycje.h"

namespace vat7 {

namespace {

const std::vector<int> kNetto{10, 11, 13, 15, 17, 19, 21, 22, 23, 25, 27, 29, 31, 32, 34};
const std::vector<int> kNalezny{16, 18, 20, 24, 26, 28, 30, 33, 35, 36, 37};

// The tables of the older VAT-7D editions, as both editions read them.
const std::vector<TPoprzedniaVat7D> kPoprzednie7{
    {"F00014QZ", "poz_61", "poz_55"}, {"F00016QZ", "poz_64", "poz_58"}, {"F00022QZ", "poz_64", "poz_58"},
    {"F00024QZ", "poz_64", "poz_58"}, {"F00026QZ", "poz_54", "poz_48"}, {"F00032QZ", "Poz_57", "Poz_51"},
    {"F00034QZ", "Poz_58", "Poz_52"},
};

// The monthly VAT-7 tables up to VAT-7(16) and their tax to pay.
const std::vector<TNadwyzkaPoprzednia> kMiesieczne7{
    {"F00013QZ", "poz_55"}, {"F00015QZ", "poz_58"}, {"F00021QZ", "poz_58"}, {"F00023QZ", "poz_58"},
    {"F00025QZ", "poz_48"}, {"F00031QZ", "Poz_51"}, {"F00033QZ", "Poz_52"},
};

// The carried surplus of every earlier declaration from 2008 on.
const std::vector<TNadwyzkaPoprzednia> kNadwyzkiOd2008{
    {"F00012QZ", "poz_59"}, {"F00013QZ", "poz_62"}, {"F00014QZ", "poz_68"}, {"F00015QZ", "poz_65"},
    {"F00016QZ", "poz_71"}, {"F00021QZ", "poz_65"}, {"F00022QZ", "poz_71"}, {"F00023QZ", "poz_65"},
    {"F00024QZ", "poz_71"}, {"F00025QZ", "poz_55"}, {"F00026QZ", "poz_61"}, {"F00031QZ", "poz_58"},
    {"F00032QZ", "Poz_64"}, {"F00033QZ", "poz_59"}, {"F00034QZ", "poz_65"},
};

template <class T> std::vector<T> plus(std::vector<T> a, std::initializer_list<T> b)
{
    a.insert(a.end(), b);
    return a;
}

// VAT-7D(7): the quarter as VAT-7(16) computes it (kind 10 always, sale
// buckets 1 to 20, corrections 6 to 8), its positions, the surplus cleared first.
TEdycjaVat7 vat7Dv7()
{
    const TEdycjaVat7& v16 = *EdycjaVat7(2);
    TEdycjaVat7 e = v16;
    e.RodzajM = e.RodzajK = 4;
    e.Tabela = "F00034QZ";
    e.Prefiks = "Poz_";
    e.RodzajeDoRoku = {};
    e.Czyszczone = {{10, 39}, {40, 44}};
    e.PozycjaNadwyzki = 41;
    e.NadwyzkaCzyszczona = true;
    e.Nadwyzki = {{"F00005QZ", "poz_65"}, {"F00007QZ", "poz_55"}};
    e.Nadwyzki.insert(e.Nadwyzki.end(), kNadwyzkiOd2008.begin(), kNadwyzkiOd2008.end());
    e.Rozliczenie = {kNetto, 39, kNalezny, {38}, 40, {41, 43, 45, 46, 47, 48}, 49, 50, 51, 52, 59, 60, 61,
                     {62, 63, 64}, 65};
    e.NazwaWPostepie = false;
    e.Naglowek = {true, true, 0, 80, {}, {}, 0};
    return e;
}

// VAT-7D(8): the rules of VAT-7(18) (kinds 20 to 22, corrections 6 to 9,
// the bad-debt corrections 23 and 24 ignored) with kind 10 in every year, on the
// positions of VAT-7(17); the surplus is left as it was when nothing is found.
TEdycjaVat7 vat7Dv8()
{
    const TEdycjaVat7& v18 = *EdycjaVat7(22);
    TEdycjaVat7 e = v18;
    e.RodzajM = e.RodzajK = 7;
    e.Tabela = "DeklaracjaVat7Dv8";
    e.Prefiks = "Poz_";
    e.RodzajeDoRoku = {};
    e.Pozycje = EdycjaVat7(5)->Pozycje;
    e.Czyszczone = {{10, 41}, {43, 46}};
    e.PozycjaNadwyzki = 42;
    e.NadwyzkaCzyszczona = false;
    e.Nadwyzki = plus(kNadwyzkiOd2008, {{"DeklaracjeVat7v17Vat7Kv11", "poz_61"}, {"DeklaracjaVat7Dv8", "poz_67"}});
    e.Rozliczenie = {kNetto, 40, kNalezny, {38, 39}, 41, {42, 44, 46, 47, 48, 49, 50}, 51, 52, 53, 54, 61, 62, 63,
                     {64, 65, 66}, 67};
    e.NazwaWPostepie = false;
    e.Naglowek = {true, true, 0, 81, {}, {}, 0};
    return e;
}

} // namespace

const std::vector<TEdycjaVat7D>& EdycjeVat7D()
{
    // clang-format off
    static const std::vector<TEdycjaVat7D> e{
        {4, vat7Dv7(), {53, 54, 55, 56, 57, 58}, kPoprzednie7, kMiesieczne7,
         {5, 6, 7, 10, 13, 11, 15, 16, 17, 18, 19, 20},
         {{57, 70, 71, 72, 73, 74}, {66, 67, 68, 69}}},
        // The monthly VAT-7 of the later editions is read from their own tables.
        {7, vat7Dv8(), {55, 56, 57, 58, 59, 60},
         plus(kPoprzednie7, {{"DeklaracjaVat7Dv8", "Poz_60", "Poz_54"}}),
         plus(kMiesieczne7, {{"DeklaracjeVat7v17Vat7Kv11", "poz_54"}, {"DeklaracjeVat7v18Vat7Kv12", "P54"},
                             {"DeklaracjeVat7v20Vat7Kv14", "P54"}}),
         {5, 6, 7, 10, 13, 11, 15, 16, 17, 18, 19, 20, 21},
         {{59, 72, 73, 74, 75}, {68, 69, 70, 71}}},
    };
    // clang-format on
    return e;
}

const TEdycjaVat7D* EdycjaVat7D(std::uint8_t Rodzaj)
{
    for (const TEdycjaVat7D& e : EdycjeVat7D())
        if (e.Rodzaj == Rodzaj) return &e;
    return nullptr;
}

} // namespace vat7
