// The records the program and the e-filing library exchange for JPK files: fixed
// binary layouts (the library was built against them), short texts of a length
// byte and cp1250 bytes, dates as day numbers with the time as a fraction (day 0
// = 30-12-1899), 32-bit little-endian integers, one-byte Booleans. Every offset
// is pinned by a static assertion, so a change of a field moves nothing unseen.
//
// This header is shared with the test fake of the library, which links Qt Core
// only: the cp1250 conversion lives in JpkTeksty.cpp of the engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#pragma pack(push, 1)

// A short text of at most N bytes: the length byte, then the bytes.
template <int N> struct TZxShortText
{
    // One byte, so N can be at most 255: a larger N would give lengths that do not fit.
    std::uint8_t Len;
    // There is no closing zero, so the text must be read by size() and not as a C string.
    char Data[N];

    static constexpr int Max = N;
    // The length may come from the other side of the boundary. With N = 3 and Len = 200 this gives
    // 3, which keeps a reader inside Data.
    int size() const { return Len > N ? N : Len; }
    // Only the length is reset; the old bytes stay in Data until they are overwritten.
    void clear() { Len = 0; }
    // Cuts without an error: 12 bytes given to a text of 8 store the first 8 and set Len to 8.
    // Bytes after the new length keep their former content.
    void setBytes(const char* bytes, int n)
    {
        if (n > N) n = N;
        // A negative count has to become zero before the cast below, which would turn it into a
        // huge size.
        if (n < 0) n = 0;
        std::memcpy(Data, bytes, std::size_t(n));
        Len = std::uint8_t(n);
    }
};

// 4 + 121 + 26 + 53 = 204 bytes: each short text takes one byte more than its limit, for the
// length.
struct TZxJPKFirma
{
    std::int32_t ID;
    TZxShortText<120> NazwaPelna;
    TZxShortText<25> NIP;
    std::uint8_t Wolne[53];
};

// Packing removes the compiler's own padding, so the Wolne fields are the padding, written out by
// hand. They put each double on a multiple of 8, counted from the start of the record. Resizing a
// field means adjusting the filler after it, or the assertions below stop the build.
struct TZxJPKPlik
{
    std::int32_t Id;
    // Held by value, not by reference to a firm: its 204 bytes fill offsets 4 to 207, and a change
    // of TZxJPKFirma moves everything after it.
    TZxJPKFirma Firma;
    std::uint8_t Kategoria;
    // Kategoria ends at 209, and 7 more bytes bring DataOd to 216.
    std::uint8_t Wolne1[7];
    double DataOd;
    double DataDo;
    TZxShortText<3> Waluta;
    TZxShortText<8> Utworzyl;
    // The two texts before take 4 and 9 bytes from offset 232 and end at 245; 3 more give 248.
    std::uint8_t Wolne2[3];
    double DataUtworzenia;
    TZxShortText<250> Opis;
    std::uint8_t Wolne3;
    // Where the library's original layout carried a 32-bit stream reference; the
    // content travels as DodajPlik's own argument (a pointer is 8 bytes here).
    std::uint32_t Tresc;
    std::int64_t Rozmiar_pliku;
    std::uint8_t Status;
    std::uint8_t Wolne4[7];
    double DataWyslania;
    TZxShortText<8> Wyslal;
    TZxShortText<250> Numer_Referencyjny;
    // The reference number starts at 545 and takes 251 bytes up to 796, so 4 more reach 800 for
    // the next date.
    std::uint8_t Wolne5[4];
    double Data_Ostat_Zmiany_Statusu;
    TZxShortText<10> Kod_Ostatniego_Statusu;
    TZxShortText<250> Ostatni_Status;
    std::uint8_t JestUPO;
    // One byte brings the 32-bit Wersja from 1071 to 1072, a multiple of 4.
    std::uint8_t Wolne6;
    std::int32_t Wersja;
    std::int32_t Wersja_systemowa;
    std::uint8_t Korekta;
    std::uint8_t Wolne7[3];
    std::int32_t Cel_zlozenia;
    // Fills 1088 to 1139, so that Id_deklaracji lands at 1140.
    std::uint8_t Wolne8[52];
    std::int32_t Id_deklaracji;
    std::int32_t Wersja_deklaracji;
    std::uint8_t Wolne9[4];
};

// The period passed to the version, range and declaration lookups. It holds 8 bytes before the
// dates, so both doubles are aligned without any change to the order.
struct TZxJPKOkres
{
    std::int32_t Numer;
    std::uint8_t Rodzaj;
    std::uint8_t Wolne[3];
    double DataOd;
    double DataDo;
};

// The code takes 4 bytes with its length, so the record fills 8 bytes without a filler.
struct TZxJPKWaluta
{
    std::int32_t ID;
    TZxShortText<3> KOD;
};

// Almost all short texts, whose odd sizes put most fields at uneven offsets. Only the birth date
// needs alignment: Nazwisko ends at 650 and the 6 bytes of Wolne1 bring it to 656.
struct TZxJPKPodmiot
{
    TZxShortText<25> NIP;
    TZxShortText<200> NazwaPelna;
    TZxShortText<20> REGON;
    TZxShortText<2> KodKraju;
    TZxShortText<40> Panstwo;
    TZxShortText<30> Wojewodztwo;
    TZxShortText<50> Powiat;
    TZxShortText<50> Gmina;
    TZxShortText<40> Ulica;
    TZxShortText<10> Dom;
    TZxShortText<10> Lokal;
    TZxShortText<40> Miejscowosc;
    TZxShortText<10> KodPocztowy;
    TZxShortText<40> Poczta;
    TZxShortText<5> KodUrzedu;
    std::uint8_t OsobaFizyczna;
    TZxShortText<20> ImiePierwsze;
    TZxShortText<40> Nazwisko;
    std::uint8_t Wolne1[6];
    double DataUrodzenia;
    std::uint8_t Wolne2[56];
};

// One row of the sales pass. Its texts are not the same as in the purchase row: NIP has 30 bytes
// here and 25 there, and the order of fields differs, so one row cannot be copied over the other.
struct TZxJPKWierszSprzedazy
{
    std::int32_t TypDokumentu;
    std::uint8_t Wolne1[4];
    double DataVat;
    double DataDowodu;
    double DataSprzedazy;
    TZxShortText<255> NumerDowodu;
    // This field and Zero after it fill offsets 288 to 551; without them Kontrahent and all later
    // fields would move.
    TZxShortText<255> Pusty;
    double Zero;
    TZxShortText<255> Kontrahent;
    TZxShortText<30> NIP;
    TZxShortText<2> KodKraju;
    TZxShortText<255> Adres;
    std::uint8_t Wolne2[6];
    // Entry i lies at 1104 + 8 * i, so the last, i = 30, is at 1344 and the array ends at 1352,
    // where SprzedazBruttoMarza begins.
    double Kwoty[31]; // offsets 1104 to 1344
    double SprzedazBruttoMarza;
    std::uint8_t Rodzaj23Lub24;
    std::uint8_t Wolne3[3];
    std::int32_t LiczbaWierszy;
    std::int32_t TypDowodu;
    std::int32_t Klucz;
};

// The size of 1180 is not a multiple of 8. Without packing the compiler would round it up to 1184,
// and in an array of such rows the doubles of each second row lie off an 8-byte boundary.
struct TZxJPKWierszZakupu
{
    std::int32_t TypDokumentu;
    TZxShortText<255> Kontrahent;
    TZxShortText<255> Adres;
    TZxShortText<25> NIP;
    TZxShortText<2> KodKraju;
    TZxShortText<255> NumerDowodu;
    std::uint8_t Wolne1[7];
    double DataVat;
    double DataDowodu;
    TZxShortText<255> Pusty;
    double Zero;
    double DataOtrzymania;
    double Kwoty[6]; // offsets 1096 to 1136
    double ZakupBruttoMarza;
    // Not a continuation of Kwoty: ZakupBruttoMarza stands between them at 1144, so a loop over
    // the amounts has to treat the two arrays separately.
    double Kwoty2[2]; // offsets 1152 and 1160
    std::int32_t LiczbaWierszy;
    std::int32_t TypDowodu;
    std::int32_t Klucz;
};

// The texts and fillers end at 1560, and the eight doubles that follow fill 64 bytes up to 1624.
struct TZxJPKKonto
{
    TZxShortText<30> Numer;
    TZxShortText<250> Nazwa;
    TZxShortText<3> Waluta;
    TZxShortText<255> Typ;
    // Typ ends at 542, and 13 bytes bring Syntetyka to 555. The four texts from there take 251
    // bytes each and end at 1559, so one filler byte is enough before the amounts.
    std::uint8_t Wolne1[13];
    TZxShortText<250> Syntetyka;
    TZxShortText<250> NazwaSyntetyki;
    TZxShortText<250> Analityka;
    TZxShortText<250> NazwaAnalityki;
    std::uint8_t Wolne2;
    double BoSaldoWn;
    double BoSaldoMa;
    double ObrotyWn;
    double ObrotyMa;
    double ObrotyNarWn;
    double ObrotyNarMa;
    double SaldoNarWn;
    double SaldoNarMa;
};

// Its ID is the kind of number that OtworzZapisy takes to open the entries of a document.
struct TZxJPKDokument
{
    std::int32_t Lp;
    std::int32_t ID;
    TZxShortText<255> Dziennik;
    TZxShortText<255> NumerDowodu;
    TZxShortText<30> Numer;
    TZxShortText<150> OpisTypu;
    // OpisTypu ends at 702; 2 bytes bring the three dates to 704.
    std::uint8_t Wolne1[2];
    double DataDowodu;
    double DataOperacji;
    double DataKs;
    TZxShortText<8> KodOper;
    TZxShortText<150> Opis;
    double Zero;
};

// One entry, tied to its document by IdDok. Both accounts are in the same record, with the amount
// given once and once more in KwotaWal.
struct TZxJPKZapis
{
    std::int32_t Lp;
    std::int32_t IdDok;
    TZxShortText<30> NumerDokumentu;
    TZxShortText<30> KontoWn;
    TZxShortText<30> KontoMa;
    TZxShortText<3> KodWal;
    std::uint8_t Wolne1[7];
    double Kwota;
    double KwotaWal;
    TZxShortText<100> Opis;
    // Opis ends at 229; 3 bytes round the record to 232, so in an array the amounts of each entry
    // keep the same alignment.
    std::uint8_t Wolne2[3];
};

// Filled by the lookups in IZxJPKDeklaracje: 4 + 1 + 3 bytes come before the date, which therefore
// starts at 8.
struct TZxJPKDeklaracjaInfo
{
    std::int32_t ID;
    std::uint8_t Korekta;
    std::uint8_t Wolne[3];
    double DataOkresu;
    TZxShortText<255> Opis;
};

// What ZapiszWysylke receives: the reference number and the library's sending state.
struct TZxJPKWysylka
{
    // Takes 256 bytes with its length byte, which puts Status at 256 and makes the whole record
    // 257 bytes.
    TZxShortText<255> NumerReferencyjny;
    std::uint8_t Status;
};

#pragma pack(pop)

// The size is checked besides the offsets because a change in the last filler would move no field
// and only show in the total.
static_assert(sizeof(TZxJPKFirma) == 204);
static_assert(offsetof(TZxJPKFirma, NazwaPelna) == 4 && offsetof(TZxJPKFirma, NIP) == 125);

// 1152 is 144 * 8, so the doubles keep their alignment from one record to the next in an array.
static_assert(sizeof(TZxJPKPlik) == 1152);
static_assert(offsetof(TZxJPKPlik, Firma) == 4 && offsetof(TZxJPKPlik, Kategoria) == 208);
static_assert(offsetof(TZxJPKPlik, DataOd) == 216 && offsetof(TZxJPKPlik, DataDo) == 224);
static_assert(offsetof(TZxJPKPlik, Waluta) == 232 && offsetof(TZxJPKPlik, Utworzyl) == 236);
static_assert(offsetof(TZxJPKPlik, DataUtworzenia) == 248 && offsetof(TZxJPKPlik, Opis) == 256);
static_assert(offsetof(TZxJPKPlik, Tresc) == 508 && offsetof(TZxJPKPlik, Rozmiar_pliku) == 512);
static_assert(offsetof(TZxJPKPlik, Status) == 520 && offsetof(TZxJPKPlik, DataWyslania) == 528);
static_assert(offsetof(TZxJPKPlik, Wyslal) == 536 && offsetof(TZxJPKPlik, Numer_Referencyjny) == 545);
static_assert(offsetof(TZxJPKPlik, Data_Ostat_Zmiany_Statusu) == 800);
static_assert(offsetof(TZxJPKPlik, Kod_Ostatniego_Statusu) == 808 &&
              offsetof(TZxJPKPlik, Ostatni_Status) == 819);
static_assert(offsetof(TZxJPKPlik, JestUPO) == 1070 && offsetof(TZxJPKPlik, Wersja) == 1072);
static_assert(offsetof(TZxJPKPlik, Wersja_systemowa) == 1076 && offsetof(TZxJPKPlik, Korekta) == 1080);
static_assert(offsetof(TZxJPKPlik, Cel_zlozenia) == 1084 && offsetof(TZxJPKPlik, Wolne8) == 1088);
static_assert(offsetof(TZxJPKPlik, Id_deklaracji) == 1140 && offsetof(TZxJPKPlik, Wersja_deklaracji) == 1144);

static_assert(sizeof(TZxJPKOkres) == 24 && offsetof(TZxJPKOkres, Rodzaj) == 4);
static_assert(offsetof(TZxJPKOkres, DataOd) == 8 && offsetof(TZxJPKOkres, DataDo) == 16);
static_assert(sizeof(TZxJPKWaluta) == 8 && offsetof(TZxJPKWaluta, KOD) == 4);

static_assert(sizeof(TZxJPKPodmiot) == 720);
static_assert(offsetof(TZxJPKPodmiot, NazwaPelna) == 26 && offsetof(TZxJPKPodmiot, REGON) == 227);
static_assert(offsetof(TZxJPKPodmiot, KodKraju) == 248 && offsetof(TZxJPKPodmiot, Panstwo) == 251);
static_assert(offsetof(TZxJPKPodmiot, Wojewodztwo) == 292 && offsetof(TZxJPKPodmiot, Powiat) == 323);
static_assert(offsetof(TZxJPKPodmiot, Gmina) == 374 && offsetof(TZxJPKPodmiot, Ulica) == 425);
static_assert(offsetof(TZxJPKPodmiot, Dom) == 466 && offsetof(TZxJPKPodmiot, Lokal) == 477);
static_assert(offsetof(TZxJPKPodmiot, Miejscowosc) == 488 && offsetof(TZxJPKPodmiot, KodPocztowy) == 529);
static_assert(offsetof(TZxJPKPodmiot, Poczta) == 540 && offsetof(TZxJPKPodmiot, KodUrzedu) == 581);
static_assert(offsetof(TZxJPKPodmiot, OsobaFizyczna) == 587 && offsetof(TZxJPKPodmiot, ImiePierwsze) == 588);
static_assert(offsetof(TZxJPKPodmiot, Nazwisko) == 609 && offsetof(TZxJPKPodmiot, DataUrodzenia) == 656);

static_assert(sizeof(TZxJPKWierszSprzedazy) == 1376);
static_assert(offsetof(TZxJPKWierszSprzedazy, DataVat) == 8 &&
              offsetof(TZxJPKWierszSprzedazy, DataSprzedazy) == 24);
static_assert(offsetof(TZxJPKWierszSprzedazy, NumerDowodu) == 32 &&
              offsetof(TZxJPKWierszSprzedazy, Pusty) == 288);
static_assert(offsetof(TZxJPKWierszSprzedazy, Zero) == 544 &&
              offsetof(TZxJPKWierszSprzedazy, Kontrahent) == 552);
static_assert(offsetof(TZxJPKWierszSprzedazy, NIP) == 808 &&
              offsetof(TZxJPKWierszSprzedazy, KodKraju) == 839);
static_assert(offsetof(TZxJPKWierszSprzedazy, Adres) == 842 &&
              offsetof(TZxJPKWierszSprzedazy, Kwoty) == 1104);
static_assert(offsetof(TZxJPKWierszSprzedazy, SprzedazBruttoMarza) == 1352);
static_assert(offsetof(TZxJPKWierszSprzedazy, Rodzaj23Lub24) == 1360);
static_assert(offsetof(TZxJPKWierszSprzedazy, LiczbaWierszy) == 1364 &&
              offsetof(TZxJPKWierszSprzedazy, Klucz) == 1372);

// Holds only while packing is on, as the natural size would be larger.
static_assert(sizeof(TZxJPKWierszZakupu) == 1180);
static_assert(offsetof(TZxJPKWierszZakupu, Kontrahent) == 4 && offsetof(TZxJPKWierszZakupu, Adres) == 260);
static_assert(offsetof(TZxJPKWierszZakupu, NIP) == 516 && offsetof(TZxJPKWierszZakupu, KodKraju) == 542);
static_assert(offsetof(TZxJPKWierszZakupu, NumerDowodu) == 545 &&
              offsetof(TZxJPKWierszZakupu, DataVat) == 808);
static_assert(offsetof(TZxJPKWierszZakupu, DataDowodu) == 816 && offsetof(TZxJPKWierszZakupu, Pusty) == 824);
static_assert(offsetof(TZxJPKWierszZakupu, Zero) == 1080 &&
              offsetof(TZxJPKWierszZakupu, DataOtrzymania) == 1088);
static_assert(offsetof(TZxJPKWierszZakupu, Kwoty) == 1096 &&
              offsetof(TZxJPKWierszZakupu, ZakupBruttoMarza) == 1144);
static_assert(offsetof(TZxJPKWierszZakupu, Kwoty2) == 1152 &&
              offsetof(TZxJPKWierszZakupu, LiczbaWierszy) == 1168);
static_assert(offsetof(TZxJPKWierszZakupu, TypDowodu) == 1172 && offsetof(TZxJPKWierszZakupu, Klucz) == 1176);

static_assert(offsetof(TZxJPKKonto, Nazwa) == 31 && offsetof(TZxJPKKonto, Waluta) == 282);
static_assert(offsetof(TZxJPKKonto, Typ) == 286 && offsetof(TZxJPKKonto, Syntetyka) == 555);
static_assert(offsetof(TZxJPKKonto, NazwaSyntetyki) == 806 && offsetof(TZxJPKKonto, Analityka) == 1057);
static_assert(offsetof(TZxJPKKonto, NazwaAnalityki) == 1308 && offsetof(TZxJPKKonto, BoSaldoWn) == 1560);
static_assert(offsetof(TZxJPKKonto, SaldoNarMa) == 1616 && sizeof(TZxJPKKonto) == 1624);

static_assert(offsetof(TZxJPKDokument, Dziennik) == 8 && offsetof(TZxJPKDokument, NumerDowodu) == 264);
static_assert(offsetof(TZxJPKDokument, Numer) == 520 && offsetof(TZxJPKDokument, OpisTypu) == 551);
static_assert(offsetof(TZxJPKDokument, DataDowodu) == 704 && offsetof(TZxJPKDokument, DataKs) == 720);
static_assert(offsetof(TZxJPKDokument, KodOper) == 728 && offsetof(TZxJPKDokument, Opis) == 737);
static_assert(offsetof(TZxJPKDokument, Zero) == 888 && sizeof(TZxJPKDokument) == 896);

static_assert(offsetof(TZxJPKZapis, NumerDokumentu) == 8 && offsetof(TZxJPKZapis, KontoWn) == 39);
static_assert(offsetof(TZxJPKZapis, KontoMa) == 70 && offsetof(TZxJPKZapis, KodWal) == 101);
static_assert(offsetof(TZxJPKZapis, Kwota) == 112 && offsetof(TZxJPKZapis, KwotaWal) == 120);
static_assert(offsetof(TZxJPKZapis, Opis) == 128 && sizeof(TZxJPKZapis) == 232);

static_assert(offsetof(TZxJPKDeklaracjaInfo, Korekta) == 4 &&
              offsetof(TZxJPKDeklaracjaInfo, DataOkresu) == 8);
static_assert(offsetof(TZxJPKDeklaracjaInfo, Opis) == 16);
static_assert(offsetof(TZxJPKWysylka, Status) == 256);
