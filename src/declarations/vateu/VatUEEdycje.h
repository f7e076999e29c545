// The editions of the EU VAT forms as data: which form version serves a period,
// how many rows of a part the main form and a continuation sheet hold, which
// kinds continue which part, how the taxpayer line is made, and the schema data
// a version-5 declaration carries. The runs, the lists and the e-declaration
// maps read these rows; nothing else tells one version from another.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

// One edition of VAT-UE on the official PDF form (kinds 13 and 30).
struct TEdycjaVatUE
{
    std::uint8_t Rodzaj = 0;
    int Wersja = 0;
    int WierszeFormularza = 0; // rows of a part on the main form
    int WierszeZalacznika = 0; // rows of a part C, D or E continuation
    int WierszeZalacznikaF = 0;
    // The continuation kinds of parts C, D, E and F (0: no part F).
    std::array<std::uint8_t, 4> Kontynuacje{};
    bool CzescF = false;
    // The taxpayer line of a firm: its name and REGON, or its name alone.
    bool NazwaZRegon = false;
};

// One edition of VAT-UEK on the official PDF form (kinds 17 and 35).
struct TEdycjaVatUEK
{
    std::uint8_t Rodzaj = 0;
    int Wersja = 0;
    int WierszeStrony = 0; // rows of each part on the form and on every further copy
    bool CzescF = false;
    bool NazwaZRegon = false;
};

// nullptr for a kind that is not such an edition.
const TEdycjaVatUE* EdycjaVatUE(std::uint8_t Rodzaj);
const TEdycjaVatUEK* EdycjaVatUEK(std::uint8_t Rodzaj);

// The form version of a VAT-UE or VAT-UEK period (Miesiac 0: a quarterly one):
// 1 up to 2009, 2 from 2010 to quarter II or month 6 of 2013, 3 from then to 2016,
// 4 from 2017 to month 5 of 2020, 5 from month 6 of 2020.
int WersjaVatUE(int Rok, int Kwartal, int Miesiac);
// The PDF-form kinds of a month from 2017 (0 before it).
std::uint8_t RodzajVatUE(int Rok, int Miesiac);  // 13 or 30
std::uint8_t RodzajVatUEK(int Rok, int Miesiac); // 17 or 35

// Where the k-th row (from 1) of a part lies: on the main form (Zalacznik 0) as
// row k, or on continuation Zalacznik (from 1) as row Wiersz.
struct TMiejsceWiersza
{
    int Zalacznik = 0;
    int Wiersz = 0;
};
TMiejsceWiersza MiejsceWiersza(int K, int NaFormularzu, int NaZalaczniku);

// The schema data written on saving a version-5 declaration.
struct TDaneSchemy
{
    QString Wersja;
    QString KodyUE;
    QString Schemat;
};
TDaneSchemy DaneSchemyVatUE(int Rok, const QString& Serwer);
TDaneSchemy DaneSchemyVatUEK(int Rok, const QString& Serwer);
// The schema server's address: the firm parameter "SERWER_SCHEMATOW".
QString SerwerSchematow();

// The part letters and their VAT-UE row kinds (RODZAJ 1, 2, 3).
inline constexpr std::array<char, 3> kCzesciVatUE{'C', 'D', 'E'};

// "P" + part + row number ("PC12").
QString PrefiksWiersza(char Czesc, int Wiersz);
