// Income sources (D00012QZ), their revenues and costs per year (D00013QZ) and
// the owners' shares in them (D00009QZ), all in the global location: the checks
// of the editors and the deletes, which the PIT-5 declarations of an owner can
// forbid. What the declarations read of them comes from these tables as they stand.
#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Database;
}

// The months' names, "Styczeń" .. "Grudzień" (index 0 = January).
const QStringList& NazwyMiesiecy();

// ---- sources ----------------------------------------------------------------------------
struct TZrodloDane
{
    int Typ = 0; // TYPZRODLA: 0 books, 1 older stored type, 2 rent and others
    QString RodzajDzialalnosci;
    QString Nazwa;
    QString Miejsce;
    QString Nip;
    QString Regon;
};

enum class TZrodloPole { Brak, Rodzaj, Nazwa, Miejsce, Nip, Regon };

struct TZrodloCheck
{
    QString Msg;
    TZrodloPole Pole = TZrodloPole::Brak;
    bool ok() const { return Msg.isEmpty(); }
};

// The required fields of the source's stored type, in their order.
TZrodloCheck CheckZrodlo(const TZrodloDane& d);
// A source already stands for firm Numer of the administration database.
bool ZrodloFirmyIstnieje(db::Database& Global, int Numer);
// Where a registered firm runs its business, as a source keeps it: street, house
// number and "/" flat number when there is one, then ", " postal code and town.
QString MiejsceFirmy(const QString& Ulica, const QString& Dom, const QString& Lokal,
                     const QString& KodPocztowy, const QString& Miejscowosc);
// Another yearly row (ID other than Id) of the source has this year.
bool ZyskZrodlaRokZajety(db::Database& Global, int IdZrodla, int Rok, int Id);

// Some owner with a share in the source has a PIT-5 (any form) for the share's year.
bool ZrodloMaPit5(db::Database& Global, int IdZrodla);
enum class TUsuniecie { Usuniete, Zablokowane, Brak };
// Deletes the source with its yearly rows and shares in one write transaction,
// the PIT-5 check asked again inside it.
TUsuniecie UsunZrodlo(db::Database& Global, int IdZrodla);

// ---- shares -----------------------------------------------------------------------------
struct TUdzialDane
{
    int Id = 0; // 0 for a new share
    int IdWlasciciela = 0;
    int IdZrodla = 0;
    int Rok = 0;
    int MiesStart = 1;
    int MiesKoniec = 12;
    double Udzial = 0;
};

enum class TUdzialPole { Brak, Udzialowiec, Udzial, Rok, MiesStart };

struct TUdzialCheck
{
    QString Msg;
    TUdzialPole Pole = TUdzialPole::Brak;
    bool ok() const { return Msg.isEmpty(); }
};

// The share editor's checks in their order: owner, share, year, whole year
// before 2003, month order, the owner's months, the months' sums (at most 100 %).
TUdzialCheck CheckUdzial(db::Database& Global, const TUdzialDane& d);
// The owner has a PIT-5 (any form) for the share's year in one of its months.
bool UdzialMaPit5(db::Database& Global, int IdWlasciciela, int Rok, int MiesStart, int MiesKoniec);
// Deletes the share in one write transaction, the PIT-5 check asked again inside it.
TUsuniecie UsunUdzial(db::Database& Global, int IdUdzialu);
