// The filter of a document grid of the export selection window: all documents
// or those of a date range, all or only those not booked yet, and for the
// warehouse's payment documents a choice of kinds. Filters live between runs
// in the user's filter file "expfilter.ini", one section per grid.
//
// The acceptance of a source record by its grid (the parent's selection, the
// date range, the booked flag, the kinds) and the state of the window's
// confirm button are plain predicates here, so the window only feeds them.
#pragma once

#include "services/Findings.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

class TZoFiltr
{
public:
    int Modul = 0;    // 3 WH (adds the kinds), 4 WX, 5 YW, 6 PX, 8 FA
    int iDataAll = 0; // 0 all dates, 1 the range only
    QDate DataOd, DataDo;
    int iZaks = 0;     // 0 all, 1 only not booked
    int iDokPlatn = 0; // 0 all kinds, 1 the ticked kinds only
    bool bF = true, bR = true, bP = true, bFK = true, bRK = true;

    bool IsActive() const;
    // The INI keys; the kind keys only for module 3. A file that cannot be read
    // or written leaves the filter, or the file, as far as it got.
    void Load(int Modul, const QString& FileName, const QString& Section);
    void Save(int Modul, const QString& FileName, const QString& Section) const;
    // Every setting but Modul.
    void KopiujUstawienia(const TZoFiltr& Z);
    // The date modes differ, or both have a range that differs, or the booked
    // choices differ; the kinds are not compared.
    bool RozniSie(const TZoFiltr& Z) const;

    // The range test: from DataOd inclusive to the end of DataDo (a time of day
    // on the last day is still in). A null value is date 0, before any range.
    bool DataPasuje(const QDateTime& Wartosc) const;
    // The kind test of the warehouse's payment documents (kind trimmed, upper-cased).
    bool RodzajPasuje(const QString& Rodzaj) const;
};

// The dialog's refusal on confirming (none unless the range mode is chosen):
// at most one finding, its field the date edit to focus; an error box carries
// its number in the finding's detail.
QList<services::Finding> SprawdzFiltr(const TZoFiltr& Filtr);

// The grids of the selection window that carry a filter.
enum class TSiatkaEksportu { WHFaktury, PXOdb, PXDost, PXDostKor, WXKpKw, YWEtaty, YWZlecenia, FaPk };

// What the acceptance reads of one source record.
struct TRekordEksportu
{
    bool RodzicWybrany = true; // warehouse or department selected (grids with a parent)
    QDateTime Data;            // the tested date; null counts as date 0
    QVariant Zaksiegowany;     // the booked flag as stored (Boolean or "T"/"N")
    QString Rodzaj;            // RODZAJDOKUMENTU
    bool Anulowany = false;    // a cancelled cash document
};

// Whether the grid shows the record. Filtr may be null (no filter: only the
// first test). Rodzaje: the kinds of the WH page (module 3 only, never on PX).
bool AkceptujRekord(TSiatkaEksportu Siatka, const TZoFiltr* Filtr, const TRekordEksportu& Rekord, bool Rodzaje);

// A document grid of the page as the confirm button sees it.
struct TStanSiatki
{
    int Rekordy = 0;  // records the grid shows
    int Wybrane = 0;  // selected keys
};
// "&Zatwierdź" is enabled while any document grid of the page shows records
// and has a selection.
bool ZatwierdzAktywny(const QList<TStanSiatki>& Siatki);

// The filter file's section of a grid's filter by module (FFiltr1), and the
// second and third filters of the payroll and PX pages.
QString SekcjaFiltru(int Modul);
QString SekcjaFiltru2(int Modul); // "" when the module has none
QString SekcjaFiltru3(int Modul);
