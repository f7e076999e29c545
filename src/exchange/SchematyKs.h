// Posting schemes of the sibling modules' imports. A scheme is a named set of
// templates that says, for each kind of amount a source document carries, which
// account masks take the Wn and the Ma side and what description the posting
// gets. Schemes belong to a module and a firm and live in the administration
// database: D00007UM (schemes), D00014UM (templates) and D00015UM (amount
// kinds, data of the administration database this program only reads; the
// stand-in writes them from KatalogTypowKwot).
//
// Every change is one short write transaction: a new id is claimed inside it,
// the name's uniqueness is asked again inside it, and a scheme's templates go
// with it.
#pragma once

#include "services/Findings.h"

#include <QList>
#include <QString>
#include <optional>

namespace db {
class Database;
}

// Modules that have schemes: 3 WH, 4 WX, 5 YW, 8 FA.
bool ModulMaSchematy(int Modul);

// Suma of a payroll template: every row posted by itself, or the dimensions
// within which amounts are summed.
constexpr int kSumaKazdyWiersz = -1;
constexpr int kSumaDzialy = 0x100;
constexpr int kSumaUrzedy = 0x010;
constexpr int kSumaPracownicy = 0x001;

// Payroll list kinds (Wydarzenie of module 5, WydarzenieID of its amount kinds).
constexpr int kListaEtaty = 1;
constexpr int kListaZlecenia = 2;

struct TSchematKs
{
    int Id = 0; // 0: a new scheme
    int ModulId = 0;
    int FirmaId = 0;
    QString Nazwa;
};

struct TWzorzecKs
{
    int Id = 0; // 0: a new template
    int SchematId = 0;
    QString KontoWn, KontoMa;
    int TypKwotyId = 0; // 0: none chosen
    QString OpisOperacji;
    int Wydarzenie = 0;             // module 5: list kind; module 8: event; else 0
    std::optional<double> Mnoznik;  // module 8 only
    int Suma = kSumaKazdyWiersz;    // module 5 only
    int TypRozrach = 0;             // module 5 only: 0..3
};

struct TTypKwoty
{
    int Id = 0;
    int ModulId = 0; // the module, or the module plus 20
    int WydarzenieId = 0;
    QString Opis;
    QString OpisSkroc;
    QString Symbol;
    QString NazwaPola;
};

// The amount kinds the administration database comes with.
const QList<TTypKwoty>& KatalogTypowKwot();
// Adds the catalogue's rows that the table lacks (by ID); one transaction.
void WpiszTypyKwot(db::Database& Admin);

// The amount kinds of a module (ModulID the module or the module plus 20), for
// modules 5 and 8 only those of the event Wydarzenie; in the table's order.
QList<TTypKwoty> TypyKwot(db::Database& Admin, int Modul, int Wydarzenie);
std::optional<TTypKwoty> TypKwoty(db::Database& Admin, int Id);

// The schemes of a module and firm, by name.
QList<TSchematKs> SchematyModulu(db::Database& Admin, int Modul, int Firma);
// The templates of a scheme, by id.
QList<TWzorzecKs> WzorceSchematu(db::Database& Admin, int SchematId);

// The refusal of a scheme's name ("" when it may be saved). Name is compared
// trimmed; a scheme saved under its own name is not checked against itself.
QString SprawdzNazweSchematu(db::Database& Admin, const TSchematKs& Schemat);
// Saves the scheme (a new one gets the largest id plus 1, claimed inside the
// transaction) and returns its id. Throws db::ValueTaken when another
// workstation saved the name meanwhile, db::Error on other failures.
int ZapiszSchemat(db::Database& Admin, TSchematKs& Schemat);

// The editor's checks in their order; the finding's field names the control
// (edtKontoWn, cbxWydarzenie, cbxTypKwoty, clbSuma, edtMnoznik, edtOpis).
QList<services::Finding> SprawdzWzorzec(int Modul, const TWzorzecKs& Wzorzec);
// Saves a template of a module (fields the module does not use are stored
// empty; a contract list's template never sums) and returns its id.
int ZapiszWzorzec(db::Database& Admin, int Modul, TWzorzecKs& Wzorzec);

// Deletes the schemes with their templates, all or nothing.
void UsunSchematy(db::Database& Admin, const QList<int>& Ids);
void UsunWzorce(db::Database& Admin, const QList<int>& Ids);

// A template as the module routines read it, with its amount kind's data.
struct TWzorzecLookup
{
    QString KontoWn, KontoMa, OpisOperacji;
    int Suma = 0;
    int Wydarzenie = 0;
    double Mnoznik = 0;
    int TypRozrach = 0;
    QString SymbolKwoty;
    QString NazwaPola;
};
// Templates of a scheme whose amount kind has the symbol (cash routine).
QList<TWzorzecLookup> WzorceWgSymbolu(db::Database& Admin, int SchematId, const QString& SymbolKwoty);
// Templates of a scheme whose amount kind belongs to the list kind (payroll routine).
QList<TWzorzecLookup> WzorceWgWydarzenia(db::Database& Admin, int SchematId, int TypDokum);
