// The VAT register as the browser lists it: the register filter record, the
// condition it makes on the entry statement, and the in-memory lists (entries
// with their documents, the rate rows of the current entry, the rates above
// the fixed ones and the register names) read from the open fiscal year and
// from the year before it, whose entries with a VAT date inside the open year
// belong to this year's register.
#pragma once

#include "platform/db/MemTable.h"

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <cstdint>
#include <functional>

namespace db {
class Database;
}

// The register filter: made by the filter dialog, kept by the browser and
// copied into every printout.
struct TfltRejVAT
{
    QChar Typ = QLatin1Char('Z'); // "Z" purchases, "S" sales
    bool ZakresDat = false;       // limited by VAT date
    QDate DataOd;
    QDate DataDo;
    QChar Korekta = QLatin1Char('W'); // "W" all, "K" corrections only, "B" without corrections
    bool WybranyRejestr = false;
    QString NazwaRejestru;
    uint16_t Rodzaj = 0;                             // 0: every kind
    QString SortKolumna = QStringLiteral("DATAVAT"); // "DATAVAT", "NUMERDOW" or "NIP"
};

// The filter's condition on the entry statement (aliases Rej, Dok, Typ) with its
// values as :NAME parameters; empty when the filter limits nothing.
struct TRejVatWarunek
{
    QString Sql;
    QVariantMap Params;
    bool isEmpty() const { return Sql.isEmpty(); }
};
TRejVatWarunek RejVatWarunek(const TfltRejVAT& Filtr);

// The order of the entry statement for a sort column, and the fields of the
// in-memory sort that follows it (the secondary order included).
QString RejVatOrderBy(const QString& SortKolumna);
QString RejVatSortFields(const QString& SortKolumna);
// Only these columns order the register.
bool IsRejVatSortKolumna(const QString& Column);

// One year the register reads: its location and its number.
struct TRejVatRok
{
    db::Database* Db = nullptr; // nullptr: none
    int Rok = 0;
};

class TRejestrVat
{
public:
    TRejestrVat();
    TRejestrVat(const TRejestrVat&) = delete;
    TRejestrVat& operator=(const TRejestrVat&) = delete;

    db::MemTable mdRejestr; // the entries with their documents, ROKID the year read from
    db::MemTable mdPozycje; // the rate rows of the current entry
    db::MemTable mdStawki;  // rates with an id above 6
    db::MemTable mdNazwy;   // register names of both sides

    TRejVatRok Biezacy;   // the open year
    TRejVatRok Poprzedni; // the year before it (Db nullptr when there is none)
    QDate PoczRoku;       // the open year's first day

    // Runs after the rate rows were read again for a new current entry.
    std::function<void()> onPozycje;

    // Reads the lists again under the filter. The list is positioned on the entry
    // of the document DokId when it is not -1, else on the entry that was current.
    void Load(const TfltRejVAT& Filtr, int DokId = -1);
    // The register names and the rates above the fixed ones of both years (a name
    // or rate the open year has is not repeated from the year before).
    void LoadSlowniki();
    // The rate rows of the current entry, from the year the entry was read from.
    void LoadPozycje();
    // While suspended, moving in the entry list reads no rate rows.
    void SetPozycjeSuspended(bool Suspended) { suspended_ = Suspended; }
    bool PozycjeSuspended() const { return suspended_; }

    // The current entry was read from the open year (only those are edited).
    bool IsBiezacy() const;
    // A row of the entry list (0-based, as a grid shows it) was read from the open year.
    bool IsBiezacyAt(int Row);

private:
    void loadYear(const TRejVatRok& Rok, const TfltRejVAT& Filtr, bool FromPoczRoku);
    void addNazwy(const TRejVatRok& Rok);
    void addStawki(const TRejVatRok& Rok);

    bool suspended_ = false;
};
