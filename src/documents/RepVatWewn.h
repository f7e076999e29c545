// The intra-Community transactions of the sales VAT register summed per
// contractor (country code and NIP), over the open fiscal year and the one
// before it: every entry whose VAT date passes the filter counts, whichever of
// the two years holds it. The intra-Community register printouts print the two
// lists as master and detail; the EU declarations take their rows from them.
#pragma once

#include "documents/RejestrVat.h"
#include "platform/db/MemTable.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace db {
class Database;
}
class TDMImportQZ;

// One register entry as read.
struct TWpisVatWewn
{
    QString KodKraju; // at most 2
    QString Nip;      // at most 20
    QString Nazwa;    // at most 40
    QString NumerDow; // at most 30
    QDate DataVat;
    QDate DataDowodu;
    double Suma = 0;
    bool Trojstronna = false;
};

class TdmRepVatWewn
{
public:
    TdmRepVatWewn();
    ~TdmRepVatWewn();
    TdmRepVatWewn(const TdmRepVatWewn&) = delete;
    TdmRepVatWewn& operator=(const TdmRepVatWewn&) = delete;

    // Contractors: ID, KODKRAJU, NIP, NAZWASKROCONA, SUMA.
    db::MemTable memKontrah;
    // Documents: IDKONTRAH, NUMERDOW, DATAVAT, DATADOWODU, SUMA, TROJSTRONNA
    // ("TAK" or nothing); once built, filtered to the current contractor.
    db::MemTable memDok;

    // The VAT-UE rows of a period: POZ_A country, POZ_B NIP, POZ_C whole złoty,
    // POZ_D triangular, ID (from 1 within each RODZAJ), ROK, KWARTAL, MIESIAC,
    // RODZAJ (1 supplies, 2 acquisitions, 3 services).
    db::MemTable memPozVatUE;

    // What the module tells while it reads (the progress window's description).
    std::function<void(const QString& Text)> onProgress;

    // Kind 0 deliveries (sale kinds 2, 3), 1 acquisitions (5, 6), 2 services (14).
    // The open year is DM's; the year before, when the firm has one, is opened on
    // a connection of the module's own for the time of the read.
    void BuildZestawienie(uint8_t Kind, const TfltRejVAT& Filtr);
    // The same over the two locations given (Poprzedni may be nullptr).
    void BuildZestawienie(uint8_t Kind, const TfltRejVAT& Filtr, db::Database& Biezacy,
                          db::Database* Poprzedni);

    // The rows of VAT-UE for the month Miesiac (1..12) or, with Miesiac 0, the
    // quarter Kwartal of Rok: one row per contractor, kind and triangular mark, in
    // whole złoty (from 2006 rounded half away from zero, before it cut). Leaves
    // memKontrah and memDok with the services.
    void BuildPozycjeVatUE(int Rok, int Kwartal, int Miesiac);
    void BuildPozycjeVatUE(int Rok, int Kwartal, int Miesiac, db::Database& Biezacy, db::Database* Poprzedni);
    // The first and last day of the period (a first day after the last: none).
    static std::pair<QDate, QDate> Okres(int Rok, int Kwartal, int Miesiac);

    // The sale kinds a kind takes.
    static QList<int> Rodzaje(uint8_t Kind);

private:
    // The entries of the sale kinds given; Out names the list of an entry's kind (none: skipped).
    void load(db::Database& Db, const QList<int>& RodzajeWpisow, const TfltRejVAT& Filtr,
              const std::function<std::vector<TWpisVatWewn>*(int Rodzaj)>& Out);
    void load(uint8_t Kind, const TfltRejVAT& Filtr, db::Database& Biezacy, db::Database* Poprzedni,
              std::vector<TWpisVatWewn>& Out);
    static std::vector<const TWpisVatWewn*> sorted(const std::vector<TWpisVatWewn>& Wpisy);
    void consolidate(const std::vector<const TWpisVatWewn*>& Wpisy);
    std::unique_ptr<TDMImportQZ> openPrevious();
    void tell(const char* Text);
};
