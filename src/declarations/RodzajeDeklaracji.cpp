// The declaration kinds; see RodzajeDeklaracji.h.
#include "declarations/RodzajeDeklaracji.h"

#include "platform/sys/Library.h"

#include <QDir>

namespace {

// Answers questions about a declaration kind from a constant table indexed by the kind code, and
// builds the paths of its form files from the same data. The getters go through row(), which turns
// an unknown code into the empty row 0, so callers get empty texts or 0 where there is nothing to
// tell. Name and form date double as folder names, so changing either one in the table also moves
// the place where the files are looked for. The position of a row is its code, which means new
// kinds belong at the end.
struct TRodzajDeklaracji
{
    const char* nazwa;
    // Used as text and not parsed as a date: kinds 25 and 27 carry the suffix _01, which separates
    // their folders from those of kinds 19 and 20.
    const char* dataWzoru;
    int wersja;
    // Kinds can share a table, as 2 and 3 do, so a table name alone does not identify the kind.
    const char* tabela;
    const char* zalaczniki;
};

// Indexed by the kind code. Tables are the firm location's (TableCatalogue).
const TRodzajDeklaracji kRodzaje[kRodzajeDeklaracjiCount] = {
    /* 0 */ {"", "", 0, "", ""},
    /* 1 */ {"", "", 0, "", ""},
    /* 2 */ {"VAT-7", "2016-01-01", 16, "F00033QZ", ""},
    /* 3 */ {"VAT-7K", "2016-01-01", 10, "F00033QZ", ""},
    /* 4 */ {"VAT-7D", "2016-01-01", 7, "F00034QZ", ""},
    /* 5 */ {"VAT-7", "2016-08-01", 17, "DeklaracjeVat7v17Vat7Kv11", ""},
    /* 6 */ {"VAT-7K", "2016-07-01", 11, "DeklaracjeVat7v17Vat7Kv11", ""},
    /* 7 */ {"VAT-7D", "2016-07-01", 8, "DeklaracjaVat7Dv8", ""},
    /* 8 */ {"VAT-27", "2017-01-01", 2, "DeklaracjeVat27v02", "DeklaracjaVat27v02Zalaczniki"},
    /* 9 */ {"PIT-11", "2016-01-01", 23, "", ""},
    /* 10 */ {"PIT-40", "2016-01-01", 22, "", ""},
    /* 11 */ {"PIT-4R", "2016-01-01", 6, "", ""},
    /* 12 */ {"PIT-8AR", "2016-01-01", 6, "", ""},
    /* 13 */ {"VAT-UE", "2017-01-01", 4, "DeklaracjeVatUEv04", "DeklaracjaVatUEv04Zalaczniki"},
    /* 14 */ {"Kontynuacja części C", "2017-01-01", 4, "", ""},
    /* 15 */ {"Kontynuacja części D", "2017-01-01", 4, "", ""},
    /* 16 */ {"Kontynuacja części E", "2017-01-01", 4, "", ""},
    /* 17 */ {"VAT-UEK", "2017-01-01", 4, "DeklaracjeVatUEKv04", "DeklaracjaVatUEKv04Zalaczniki"},
    /* 18 */ {"PIT-2", "2017-01-01", 5, "", ""},
    /* 19 */ {"PIT-8AR", "2018-01-01", 7, "", ""},
    /* 20 */ {"PIT-11", "2018-01-01", 24, "", ""},
    /* 21 */ {"PIT-4R", "2018-01-01", 7, "", ""},
    /* 22 */ {"VAT-7", "2018-07-01", 18, "DeklaracjeVat7v18Vat7Kv12", ""},
    /* 23 */ {"VAT-7K", "2018-07-01", 12, "DeklaracjeVat7v18Vat7Kv12", ""},
    /* 24 */ {"PIT-2", "2019-01-01", 6, "", ""},
    /* 25 */ {"PIT-8AR", "2018-01-01_01", 8, "", ""},
    /* 26 */ {"PIT-4R", "2019-01-01", 8, "", ""},
    /* 27 */ {"PIT-11", "2018-01-01_01", 25, "", ""},
    /* 28 */ {"VAT-7", "2019-11-01", 20, "DeklaracjeVat7v20Vat7Kv14", ""},
    /* 29 */ {"VAT-7K", "2019-10-01", 14, "DeklaracjeVat7v20Vat7Kv14", ""},
    /* 30 */ {"VAT-UE", "2020-06-01", 5, "DeklaracjeVatUEv05", "DeklaracjaVatUEv05Zalaczniki"},
    /* 31 */ {"Kontynuacja części C", "2020-06-01", 5, "", ""},
    /* 32 */ {"Kontynuacja części D", "2020-06-01", 5, "", ""},
    /* 33 */ {"Kontynuacja części E", "2020-06-01", 5, "", ""},
    /* 34 */ {"Kontynuacja części F", "2020-06-01", 5, "", ""},
    /* 35 */ {"VAT-UEK", "2020-06-01", 5, "DeklaracjeVatUEKv05", "DeklaracjaVatUEKv05Zalaczniki"},
    /* 36 */ {"JPK-V7M", "2020-07-01", 21, "DeklaracjeVat7Mv21Vat7Kv15", ""},
    /* 37 */ {"JPK-V7K", "2020-07-01", 15, "DeklaracjeVat7Mv21Vat7Kv15", ""},
};

// 0x85 reads as kind 5, while 48 is past the end and gives row 0. The reference stays valid, as
// the table is static.
const TRodzajDeklaracji& row(uint8_t rodzaj)
{
    // Codes above 37 (after the 7-bit mask) read as the empty row 0.
    const int i = rodzaj & 0x7F;
    return kRodzaje[i < kRodzajeDeklaracjiCount ? i : 0];
}

} // namespace

QString GetDeklaracjaNazwa(uint8_t Rodzaj)
{
    return QString::fromUtf8(row(Rodzaj).nazwa);
}

int GetDeklaracjaWersja(uint8_t Rodzaj)
{
    return row(Rodzaj).wersja;
}

QString GetDeklaracjaDataWzoru(uint8_t Rodzaj)
{
    return QString::fromUtf8(row(Rodzaj).dataWzoru);
}

QString GetDeklaracjaTableName(uint8_t Rodzaj)
{
    return QString::fromUtf8(row(Rodzaj).tabela);
}

QString GetZalacznikiTableName(uint8_t Rodzaj)
{
    return QString::fromUtf8(row(Rodzaj).zalaczniki);
}

// Both parts are needed because a name recurs with each edition: "VAT-7" with 17 gives 5, with 18
// it gives 22. The comparison is case-sensitive, and 0 means that no row matched.
uint8_t FindRodzajDeklaracji(const QString& Nazwa, int Wersja)
{
    for (int i = 0; i < kRodzajeDeklaracjiCount; ++i) {
        if (kRodzaje[i].wersja == Wersja && QString::fromUtf8(kRodzaje[i].nazwa) == Nazwa) return uint8_t(i);
    }
    return 0;
}

// The codes are those of the VAT-7K and JPK-V7K rows. The list is separate from the table, so a
// new edition of either has to be added here as well.
bool IsDeklaracjaKwartalna(uint8_t Rodzaj)
{
    switch (Rodzaj) {
    case 3:
    case 6:
    case 23:
    case 29:
    case 37:
        return true;
    default:
        return false;
    }
}

bool IsDeklaracjaJpk(uint8_t Rodzaj)
{
    return Rodzaj == 36 || Rodzaj == 37;
}

QString GetProgramRootDir()
{
    return GetProgramRootDir(sys::Library::programFolder());
}

// Cuts the path before its first bin folder and keeps the closing slash: "C:/App/Bin/x64" gives
// "C:/App/". Without such a folder the whole path is returned, ending in a slash.
QString GetProgramRootDir(const QString& ProgramDir)
{
    QString dir = QDir::fromNativeSeparators(ProgramDir);
    // Without the closing slash a path that ends in "/bin" would not match the search below.
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    // The first "/bin/" part in any case; the root keeps its own case.
    const qsizetype at = dir.toUpper().indexOf(QLatin1String("/BIN/"));
    return at >= 0 ? dir.left(at + 1) : dir;
}

// The name appears as two nested folders: kind 5 gives "/Deklaracje/VAT-7/VAT-7/2016-08-01/".
QString GetWzorDir(uint8_t Rodzaj)
{
    const QString nazwa = GetDeklaracjaNazwa(Rodzaj);
    return QStringLiteral("/Deklaracje/") + nazwa + QLatin1Char('/') + nazwa + QLatin1Char('/') +
           GetDeklaracjaDataWzoru(Rodzaj) + QLatin1Char('/');
}

namespace {

// The pieces joined without doubled separators (the same file either way).
QString wzorFile(uint8_t rodzaj, const QString& root, const char* file)
{
    // An empty root stands for the folder of the running program.
    const QString base = root.isEmpty() ? GetProgramRootDir() : root;
    return QDir::cleanPath(base + QLatin1Char('/') + GetWzorDir(rodzaj) + QLatin1Char('/') +
                           QLatin1String(file));
}

} // namespace

QString GetWzorFolder(uint8_t Rodzaj, const QString& Root)
{
    // An unnamed kind has no folder of its own; without this check the result would be the common
    // Deklaracje folder.
    if (GetDeklaracjaNazwa(Rodzaj).isEmpty()) return QString();
    const QString base = Root.isEmpty() ? GetProgramRootDir() : Root;
    return QDir::cleanPath(base + QLatin1Char('/') + GetWzorDir(Rodzaj));
}

// Builds the path without looking whether the file exists.
QString GetWzorPath(uint8_t Rodzaj, const QString& Root)
{
    return wzorFile(Rodzaj, Root, "okno.dat");
}

QString GetPolaXmlPath(uint8_t Rodzaj, const QString& Root)
{
    return wzorFile(Rodzaj, Root, "pola.xml");
}
