// The warehouse module's documents as register rows of the tax revenue and
// expense book (module 6 of the export engine): one row per customer invoice or
// correction, goods receipt and supplier correction picked in the grids
// "WHFaktury", "WHDokIn" and "WHKorekty" (keys "<warehouse>/<ID>"), with the
// document's dates, number, contractor, totals and amounts by VAT rate as the
// recomputation (dmWH.h) gives them.
#pragma once

#include <QDate>
#include <QString>

class TEksport;
class TdmeWH;
struct TWzorPxRow;

// Row kinds.
enum : int { PxFaktura = 3, PxKorekta = 4, PxPrzyjecie = 5, PxKorektaDostawcy = 6 };

// What a register row takes from the source document.
struct TDokumentPX
{
    QDate Data, TerminPlatnosci;
    QString Numer, FakturaNumer;
    double DoZaplaty = 0, Zaplacono = 0;
    QString KontrahNazwa, KontrahNIP, KontrahAdres, KontrahMiejscowosc, KontrahKod;
};

// Fills Row for a document of kind Rodzaj; the amounts by rate and the totals
// come from Wh, which holds that document's values. Rate columns add up, so two
// buckets of one column group (two zero rates, two other rates) both count; the
// INNE group names the first other rate met.
void FillWierszPX(TWzorPxRow& Row, int Rodzaj, const TDokumentPX& Dok, const TdmeWH& Wh);

// The routine of module 6: walks the picked documents warehouse by warehouse,
// fills the run's register rows, has the engine write them (ImportToQZ) and
// only then, with the marking option on, marks the documents of the rows as
// booked. False when a table could not be opened or writing the rows failed.
bool ExportWHDoPX(TEksport& E);

// Registers the routine for module 6 (and the warehouse catalogue for its data).
void registerEksportWHDoPX();
