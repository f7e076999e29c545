// The data of the three EU VAT declaration lists ("Deklaracje VAT UE", "Korekty
// deklaracji Vat-UE", "Deklaracje VAT-27"): one list query over every form
// version's table, newest first by the end of the period, the next period of a
// new declaration, deleting a declaration with its pages and its older-version
// rows in one transaction (a sent one only after a second question naming its
// reference number), the sending data written back, the first period of a firm
// and, for the corrections, which periods have a VAT-UE filed. The windows show
// and ask; everything that reads or writes the tables is here.
#pragma once

#include "platform/db/Query.h"
#include "services/Findings.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

enum class TListaUE { VatUE, VatUEK, Vat27 };

struct TOkresUE
{
    int Rok = 0;
    int Kwartal = 0;
    int Miesiac = 0; // 0: a quarterly declaration
    bool operator==(const TOkresUE&) const = default;
};

// A row of a list as the commands need it.
struct TWierszListyUE
{
    TOkresUE Okres;
    int Id = 0;     // 0 for the versions 1 to 3
    int Wersja = 0; // 0 for the versions 1 to 3
    QString Stan;
    QString RefId;
};

// The quarter of a month.
inline int KwartalMiesiaca(int Miesiac)
{
    return Miesiac > 0 ? (Miesiac - 1) / 3 + 1 : 0;
}

// The period after the newest VAT-UE (or the firm's first period when the list is
// empty). CzyKwartalna is asked only from 2010 while the quarter that follows the
// newest lies before 2017 (Part of the list's rules: a quarterly filing is allowed).
TOkresUE NastepnyOkresVatUE(const std::optional<TOkresUE>& Najnowszy, const TOkresUE& Pierwszy,
                            const std::function<bool()>& CzyKwartalna);
// The quarterly question's text.
QString PytanieKwartalnaVatUE();
// The first period of a firm from its VAT settlement start month (invalid: none).
TOkresUE PierwszyOkresVatUE(const QDate& StartMonth);
// The month after the newest VAT-27.
TOkresUE NastepnyOkresVat27(const TOkresUE& Najnowszy);

class TdmDeklaracjeUE
{
public:
    explicit TdmDeklaracjeUE(TListaUE Lista);
    ~TdmDeklaracjeUE();

    TListaUE Lista() const { return lista_; }
    // ROK, KWARTAL, MIESIAC, ID, WERSJA, DATAWYSYLKI, WYSYLAJACY, STAN, REFID,
    // STATUS, STATUS_OPIS.
    db::Query qryLista;
    static QString SqlListy(TListaUE Lista);

    // Reopens the list and stands on the period given (the first row when none).
    void RefreshList(const std::optional<TOkresUE>& Okres = std::nullopt);
    // The current row; nullopt on an empty list.
    std::optional<TWierszListyUE> Biezacy() const;
    // The newest row (the list's first), read from the tables.
    std::optional<TWierszListyUE> Najnowszy() const;

    // Deletes the declaration of the row with its pages and every older-version
    // row of its period, in one transaction. VAT-UE and VAT-27 delete only the
    // newest (checked inside the transaction). Questions: "usun" (the plain one),
    // "wyslana" (a sent declaration, its reference number named; defaults to No).
    // False when refused, answered No or stopped for an answer (see F).
    bool Usun(const TWierszListyUE& Wiersz, services::Findings& F, const services::Answers& A);

    // The sending data and the status of the row Id of the kind's table.
    void StoreDaneWysylki(std::uint8_t Rodzaj, int Id, const QDateTime& Data, const QString& RefId,
                          const QString& Wysylajacy);
    void StoreStatus(std::uint8_t Rodzaj, int Id, const QString& Stan, const QString& Opis, int Status);

    // The firm's first VAT-UE period (F00004QZ's start month).
    TOkresUE PierwszyOkres() const;

    // ---- the corrections' period chooser ----
    // Whether a correction of the period is stored (by the period's version).
    bool KorektaIstnieje(const TOkresUE& Okres) const;
    // The states of the chooser's 17 entries for a year: 0-3 the quarters, 4 the
    // quarterly item, 5-16 the months: 0 no VAT-UE filed, 1 filed, 2 not available.
    std::array<std::uint8_t, 17> StanyOkresow(int Rok) const;
    // The chooser's proposal: the newest VAT-UE's year and quarter (2004 II when none).
    TOkresUE PropozycjaKorekty() const;

private:
    int liczba(const QString& Sql, const QVariantList& Parametry) const;
    TListaUE lista_;
};

// The kind of a stored version 4/5 row of a list.
std::uint8_t RodzajWiersza(TListaUE Lista, int Wersja);
