// The JPK structures the library writes, one row per structure and edition: the
// form code and system code of the header, the variant, the schema version and
// the namespaces. The edition is chosen by the first day of the period, as the
// forms are. Each row names the published documentation it was written from;
// none of them has been validated against the published schema here (the
// schemas are not shipped), see README.
#pragma once

#include <QDate>
#include <QString>

#include <cstdint>

struct TJpkStruktura
{
    std::uint8_t Kategoria;    // the JPK store's category code: 1 KR, 8 V7M, 9 V7K
    const char* Od;            // first period day the edition applies to, "yyyy-MM-dd"
    const char* KodFormularza; // text of <KodFormularza>
    const char* KodSystemowy;  // its kodSystemowy attribute
    const char* WersjaSchemy;  // its wersjaSchemy attribute
    int Wariant;               // <WariantFormularza>; also the register row's Wersja
    const char* Namespace;     // the structure's own (default) namespace
    const char* NamespaceEtd;  // the shared definitions (prefix etd)
};

// The edition of the category for a period beginning on Od; nullptr when the
// category has no structure written by the library or the period precedes it.
const TJpkStruktura* WybierzStrukture(std::uint8_t Kategoria, const QDate& Od);
// Every row, for tests and the README's list.
const TJpkStruktura* const* WszystkieStruktury(int& Ile);
