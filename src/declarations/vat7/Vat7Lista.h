// The data behind the list of VAT-7, VAT-7K and VAT-7D declarations: every
// declaration of the firm, whatever edition's table holds it, as one list
// newest first; the period a new declaration takes and the check before it is
// started; the table a period's declaration is stored in; deleting the newest
// declaration; the e-sending data of the PDF-era rows. No widgets: checks
// return findings, and the list window asks and opens what they name.
#pragma once

#include "services/Findings.h"

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace db {
class Database;
}

namespace vat7 {

// One edition table of the family with the columns the list reads from it.
struct TTabelaListy
{
    const char* Tabela;
    const char* Zwrot;         // the refund
    const char* Przeniesienie; // carried to the next period
    const char* Wplata;        // the tax to pay
    bool Vat7D;                // holds VAT-7D rows ("D")
    bool Pdf;                  // a PDF-era table with the e-sending columns
};

// The 21 tables, in the order a period is deleted from them.
const std::vector<TTabelaListy>& TabeleListy();

// The union over every table that exists in the location, newest first; a
// column a table lacks reads as empty. Its columns: rok_id, miesiac_id, okres,
// zwrot, przeniesienie, wplata, zatwierdz2, kwota2, kwota1, datawysylki,
// wysylajacy, stan, refid, status, status_opis, tabela (the table the row is in).
QString ListaSql(db::Database& Firma);

struct TDeklaracjaListy
{
    int Rok = 0, Miesiac = 0;
    QChar Okres; // 'M', 'K' or 'D'
    double Zwrot = 0, Przeniesienie = 0, Wplata = 0;
    bool Zatwierdz2 = false;
    double Kwota2 = 0, Kwota1 = 0;
    QDateTime DataWysylki;
    QString Wysylajacy, Stan, RefId;
    int Status = 0;
    QString StatusOpis;
    QString Tabela;
};
// The rows of ListaSql.
std::vector<TDeklaracjaListy> CzytajListe(db::Database& Firma);

// Display texts of the list: the month name, or "I Kwartał" … "IV Kwartał" for a
// quarterly or VAT-7D row (in 2004 the second quarter began in May); a sending
// date and a status only when set.
QString MiesiacTekst(int Miesiac, const QString& Okres);
QString DataWysylkiTekst(const QDateTime& Data);
QString StatusTekst(int Status);

// The period worked on.
struct TOkresListy
{
    int Rok = 0, Miesiac = 0;
};

// The period of a new declaration: after the newest row (a month after a
// monthly one, a quarter after a quarterly or VAT-7D one; the quarters of 2004
// began in months 1, 5, 7 and 10), or, for an empty list, the later of the
// start month and the fiscal year's first day, moved back to its quarter's
// first month for a quarterly declaration.
TOkresListy NastepnyOkres(const std::optional<TDeklaracjaListy>& Najnowsza, const QDate& StartMonth,
                          const QDate& PoczatekRoku, bool Kwartalna);

// What the check before a new declaration found.
enum class TNowaDeklaracja {
    Mozna,         // the period may be started
    Odmowa,        // refused; the finding says why
    DaneStartowe,  // no earlier declaration and no start month: the start values must be given
};
// Checks the period of a new declaration against the stored ones: quarters start
// in months 1, 4, 7, 10 (in 2004: 1, 5, 7, 10); the period of that kind ("M",
// "K", or "D" for a VAT-7D) must not exist; an earlier declaration (the month
// before, or the quarter before) or a start month must be there.
TNowaDeklaracja CheckNewDeklaracja(db::Database& Firma, int Rok, int Miesiac, bool Kwartalna, bool Vat7D,
                                   services::Findings& F);
// The texts of the start-values step.
inline const QString kKoniecznyStart = QStringLiteral("Konieczne jest podanie danych startowych deklaracji VAT-7.");
inline const QString kBlednyStart =
    QStringLiteral("Dane startowe deklaracji VAT-7 nie zostały prawidłowo podane.");

// The stored start month (F00004QZ.StartMonth); invalid when not set.
QDate StartMonth(db::Database& Firma);

// The table that holds the declaration of a period (printing, e-sending).
QString GetPdfTableName(int Rok, int Miesiac, bool Kwartalna, bool Vat7D);
QString TabelaDruku(int Rok, int Miesiac, bool Kwartalna, bool Vat7D);

// The PDF-era kind of a period (the kind table's code); 0 when no form of the
// family is in force then (VAT-7 and VAT-7K from October 2020, VAT-7D after 2016).
// Only for years from 2016.
int RodzajPdf(int Rok, int Miesiac, bool Kwartalna, bool Vat7D);
// The VAT-7 forms are past their validity from October 2020 on.
bool IsFormExpired(int Rok, int Miesiac);

inline const QString kTylkoNajnowsza = QStringLiteral("Można usuwać tylko najnowszą deklarację!");

// Deletes the declaration of the period and kind ("M", "K" or "D") from every
// table of the family in one transaction, when it is the newest of the list
// (read inside the transaction). Questions: "usun" (the confirmation) and, for
// a declaration already sent, "wyslana" naming its reference number. False
// when refused, stopped by an answer or failed (the finding says which);
// nothing is deleted then.
bool DeleteNewest(db::Database& Firma, int Rok, int Miesiac, QChar Okres, services::Findings& F,
                  const services::Answers& A);

// The e-sending data of a PDF-era period's row: written, and cleared with the
// state "niewysłana" after a sent declaration became a correction. False when
// the period has no PDF-era table.
bool StoreDaneWysylki(db::Database& Firma, const QString& Wysylajacy, const QString& RefId,
                      const QDateTime& Data, int Rok, int Miesiac, bool Kwartalna, bool Vat7D);
bool StoreStatus(db::Database& Firma, std::optional<int> Status, const QString& Opis, const QString& Stan,
                 int Rok, int Miesiac, bool Kwartalna, bool Vat7D);
bool ResetDaneWysylki(db::Database& Firma, int Rok, int Miesiac, bool Kwartalna, bool Vat7D);

} // namespace vat7
