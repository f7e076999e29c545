// The journals' engine: the journal statement of a month (main or partial
// journal) with the sums of the year before the month, the carried page sums
// that the journal printouts share, the criteria of the journal of postings as
// bound parameters, and the turnovers of the partial journals.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace db {
class Query;
}
namespace report {
class CarriedSums;
}

// ---- orders

// One order of the journal lists: its item, the ORDER BY terms, the column it
// starts with, and the text the printouts give it.
struct TDziennikSort
{
    QString Item;
    QString OrderBy;
    QString SortField;
    QString PrintText;
};
// The five orders of the journal statement.
const QList<TDziennikSort>& ZestDziennikSorts();
// The six orders of the journal of postings (the sixth, "Znacznik", in marker mode only).
const QList<TDziennikSort>& DziennikSorts();

// ---- journal statement

// "Dziennik Główny" for no symbol, else "Dziennik " + the symbol's name, or
// "[brak nazwy]" when the symbol has no row.
QString OpisDziennika(const QString& Symbol);
// Whether a symbol row exists.
bool SymbolIstnieje(const QString& Symbol);
// Partial journals are defined: more than one symbol row, or one not marked WSZYSTKIE.
bool DziennikiCzescioweZdefiniowane();

// The entries of the month: postings joined to their documents booked from DataSt
// to DataFi, of the symbol when one is given, in the order SortIndex (no order
// outside 0..4). Prepared, not opened.
void PrepareZestDziennik(db::Query& Query, const QDate& DataSt, const QDate& DataFi, const QString& Symbol,
                         int SortIndex);

// The sums of KWOTA of the postings with a Wn (Ma) account booked before DataSt,
// of the symbol's documents when one is given.
void SumyPrzedMiesiacem(const QDate& DataSt, const QString& Symbol, double& SumaWN, double& SumaMA);

// ---- carried page sums

// The journal printouts' page sums: column kSumaWn the postings with a Wn
// account, kSumaMa those with a Ma account, kept exact as the journal adds its
// stored amounts, carried from the sums before the printed range.
constexpr int kSumaWn = 0;
constexpr int kSumaMa = 1;
std::shared_ptr<report::CarriedSums> SumyStronDziennika(double BeforeWn = 0, double BeforeMa = 0);
// An entry adds its amount to each side that has an account.
void DodajZapisDoSum(report::CarriedSums& Sums, const QString& KontoWn, const QString& KontoMa, double Kwota);

// ---- journal of postings

// The filter record of the journal of postings.
struct TFltDziennik
{
    bool WszystkieDaty = true;
    QDate DataOd, DataDo; // null: empty
    QChar Zaks = u'W';    // "W" all, "Z" posted, "N" unposted
    QString Symbol;
    QString Operator;
    bool CzyKwoty = false;
    bool KwotaOdPodana = false, KwotaDoPodana = false;
    double KwotaOd = 0, KwotaDo = 0;
    QString Waluta;
    int Znacznik = 0; // 0: none
    int GrupaZnacznikow = 0;
    int SortIndex = 0;
    QString SortField;
};

// The condition of the filter: SQL over the journal query's aliases with a :NAME
// for every value, and the values. Empty when nothing restricts.
struct TDziennikWarunek
{
    QString Sql;
    QVariantMap Params;
};
TDziennikWarunek BuildDziennikWarunek(const TFltDziennik& Filtr, bool Znaczniki);

// The journal query with the condition and the order of SortIndex; reopened.
void ApplyDziennikWarunek(db::Query& Query, const TDziennikWarunek& Warunek, int SortIndex);

// ---- turnovers of the partial journals

// Per symbol with Wn postings in the month: SYMBOL, NAZWA, SUMAWN and SUMAMA
// (null without Ma postings), in symbol order.
void PrepareObrotyDziennikow(db::Query& Query, const QDate& DataSt, const QDate& DataFi);
