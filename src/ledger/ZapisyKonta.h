// The engine of the account entries: the postings of one account and its
// analytic sub-accounts up to a day (with the amounts by side relative to the
// account and the contra account as calculated fields), the netted opening
// balance of the account, the user's entries filter (document symbol and side)
// kept as values and applied as a record filter, never as filter text, and the
// dictionary description an account statement prints under its title.
#pragma once

#include <QChar>
#include <QDate>
#include <QString>
#include <functional>

namespace db {
class Dataset;
class Database;
class Query;
} // namespace db

// The entries queries also give the booking day as its stored text, DZIENKS
// ("yyyy-MM-dd"), so that filters and sums over many rows compare days without
// converting every row's date; DzienKs gives a date in that form.
QString DzienKs(const QDate& Date);

// An account number belongs to the family of Head when it is Head or one of its
// sub-accounts ("201" takes "201-1" and "201-1-5", not "2010").
bool KontoWRodzinie(const QString& Konto, const QString& Head);

// What OpenZapisyKonta gets: an empty date stands for the fiscal year's bound.
struct TZapisyKontaRequest
{
    QString Konto; // up to 20 characters
    QDate DataOd;
    QDate DataDo;
    bool TylkoZaks = false;
};

// The entries filter of the dialog "Kryteria wyboru zapisów": a document symbol
// and a side (' ' none, 'W' the Wn side, 'M' the Ma side).
struct TFiltrZapisow
{
    QString Symbol;
    QChar Strona = u' ';
    bool isEmpty() const { return Symbol.isEmpty() && Strona == u' '; }
};

// Whether the current posting of Postings passes the filter: its document's
// symbol, and the chosen side holding Konto or one of its sub-accounts.
bool FiltrZapisowPasses(const TFiltrZapisow& Filtr, const QString& Konto, const db::Dataset& Postings);

// Sets up the postings query (not opened): postings R00032QZ joined to their
// documents, DATAKS up to DataDo, either side in the family of Konto, only posted
// documents when TylkoZaks; in booking order. Konto is read by the calculated
// fields through KontoOf each time a row is read: KWOTAWN, KWOTAWNWAL, KWOTAMA,
// KWOTAMAWAL (the amounts of a side in the family, else empty) and KontoKor (the
// other side's account). Every value is a bound parameter.
void PrepareZapisyKonta(db::Query& Query, const QString& Konto, const QDate& DataDo, bool TylkoZaks);
void AddZapisyKontaFields(db::Query& Query, std::function<QString()> KontoOf);

// The opening balance (R00004QZ) of the account and its sub-accounts, netted into
// one side; zero when Approved is false (the opening balance is not approved).
struct TBilansOtwarcia
{
    double Wn = 0, Ma = 0, WalWn = 0, WalMa = 0;
};
TBilansOtwarcia ReadBilansOtwarciaKonta(db::Database& Rok, const QString& Konto, bool Approved);
// The year parameter BILANS_ZATW is "T".
bool BilansOtwarciaZatwierdzony();

// The three lines describing the dictionary entry the account is bound to (a
// contractor's name and address and the like); empty lines for none.
void GetKartotekaOpis(QString& Line1, QString& Line2, QString& Line3, const QString& Account);
