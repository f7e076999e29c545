// The declaration part of a JPK_V7M or JPK_V7K file (<Deklaracja>): the form
// code of the declaration that belongs to the structure's edition, and which
// column of the stored declaration part goes to which element, as data. The
// values come through the program's declaration object, by column name.
#pragma once

#include "declarations/efiling/JpkStruktury.h"

#include <vector>

class IZxJPKDeklaracja;
namespace xml {
class StreamWriter;
}

// The declaration of an edition of the structure.
struct TJpkDeklaracjaWzor
{
    std::uint8_t Kategoria;    // 8 V7M, 9 V7K
    int WariantStruktury;      // the structure's <WariantFormularza>
    const char* KodFormularza; // text of <KodFormularzaDekl>
    const char* KodSystemowy;
    const char* WersjaSchemy;
    int Wariant; // <WariantFormularzaDekl>
};
// nullptr when the structure carries no declaration part.
const TJpkDeklaracjaWzor* WzorDeklaracjiJpk(const TJpkStruktura& Struktura);

// How a column becomes an element.
enum class TRodzajPolaJpk : std::uint8_t {
    Kwota,         // whole złoty, left out when empty or zero
    KwotaWymagana, // whole złoty, 0 when empty
    Wybor,         // "1" when ticked, left out otherwise
    Tekst,         // left out when empty
};
// Position n: the column "Pn" of the stored part, the element "P_n".
struct TPoleDeklaracjiJpk
{
    int Numer;
    TRodzajPolaJpk Rodzaj;
};
// The positions in the order of the structure's elements.
const std::vector<TPoleDeklaracjiJpk>& PolaDeklaracjiJpk();

// Writes <Deklaracja> of the stored declaration part.
void ZapiszDeklaracjeJpk(xml::StreamWriter& X, const TJpkDeklaracjaWzor& Wzor, IZxJPKDeklaracja& Deklaracja);
