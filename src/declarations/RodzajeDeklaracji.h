// The declaration kinds: every official form the program fills as a PDF form has
// a kind code (0..37) standing for one form name in one form version. The table
// gives each code its form name, the valid-from date that names its template
// folder, its version, the firm table of its filled declarations and the firm
// table of their attachments. Kinds without a form window still have a row: the
// continuation sheets used as attachments and forms whose templates exist but
// which the program does not fill. Declaration and attachment table names are
// taken from this table only; they are pasted into statements, nothing else is.
#pragma once

#include <QString>
#include <cstdint>

// The number of kinds (codes 0..37).
constexpr int kRodzajeDeklaracjiCount = 38;

// A kind is masked to 7 bits where it indexes; a code above 37 reads as an empty row.
QString GetDeklaracjaNazwa(uint8_t Rodzaj);
int GetDeklaracjaWersja(uint8_t Rodzaj);
// The template folder's name: "2018-07-01", or "2018-01-01_01" for a later
// version valid from the same day.
QString GetDeklaracjaDataWzoru(uint8_t Rodzaj);
// The firm table of the kind's declarations ("" when none).
QString GetDeklaracjaTableName(uint8_t Rodzaj);
// The firm table of the kind's attachments ("" when none).
QString GetZalacznikiTableName(uint8_t Rodzaj);

// The first kind whose version and name (exactly, case-sensitive) match; 0 when none.
uint8_t FindRodzajDeklaracji(const QString& Nazwa, int Wersja);

// Quarterly kinds: 3, 6, 23, 29 and 37.
bool IsDeklaracjaKwartalna(uint8_t Rodzaj);
// The declaration part of JPK-V7 (36, 37): no attachments of its own.
bool IsDeklaracjaJpk(uint8_t Rodzaj);

// The program's root folder, ending with "/": the folder of the running program
// cut after the separator that precedes its "bin" part (found in any letter
// case); the whole folder when it has none.
QString GetProgramRootDir();
// The same for a given program folder ("/App/Bin/QZ" gives "/App/").
QString GetProgramRootDir(const QString& ProgramDir);
// "/Deklaracje/" + name + "/" + name + "/" + template date + "/".
QString GetWzorDir(uint8_t Rodzaj);
// The kind's template folder under the program root (or under Root), without a
// closing separator; "" for a kind without a form name.
QString GetWzorFolder(uint8_t Rodzaj, const QString& Root = QString());
// The kind's PDF template "okno.dat" and its field descriptions "pola.xml"
// under the program root (or under Root when given).
QString GetWzorPath(uint8_t Rodzaj, const QString& Root = QString());
QString GetPolaXmlPath(uint8_t Rodzaj, const QString& Root = QString());
