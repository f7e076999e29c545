// The rules of one VAT register entry of a document and of its rate rows: which
// rate list and which zero rows a VAT date brings, the checks an entry passes
// before it goes back into the document's working set, writing it back and
// deleting it, and the VAT amount of a rate row. The entry and rate row editors
// show the results; nothing here touches a widget or a year table's rows.
#pragma once

#include <QHash>

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

namespace db {
class Dataset;
}

// The rate list kind of a VAT date: 1 before 1 May 2004, 3 until the end of
// 2010, 4 from 2011; 0 for no date.
int VatListaRodzaj(const QDate& DataVat);

// The rates a new entry gets zero rows for: rates of the VAT date's set whose
// CZYPOKAZ is "T", never 106 and 108 in a sale, in the offering order.
QList<int> StawkiZeroweWpisu(QChar Typ, const QDate& DataVat);

// One rate row as the checks see it.
struct TVatPozDane
{
    int IdStawki = 0;
    double Netto = 0;
    double Vat = 0;
};

// The entry fields the checks read.
struct TVatRejDane
{
    QChar Typ = u'Z';
    QDate DataVat;
    int IdRodz = 0;
    int Rodzaj = 0;
};

enum class TVatRejPole { Brak, DataVat, Rejestr, Rodzaj };

struct TVatRejBlad
{
    QString Tekst; // empty: passed
    TVatRejPole Pole = TVatRejPole::Brak;
    bool ok() const { return Tekst.isEmpty(); }
};

// The save checks in their order, up to the rate rules. A sale dated before
// 1 May 2004 gets Rodzaj 0 on the way.
TVatRejBlad CheckVatRej(TVatRejDane& Wpis, const QList<TVatPozDane>& Pozycje);

// The rate rows of entry IdVatRej in a rate-row set, in the set's order.
QList<TVatPozDane> VatPozycjeWpisu(db::Dataset& VatPoz, int IdVatRej);

// Deletes entry IdVatRej with its rate rows from the working set's lists after
// right 54, the posted flag and another user's lock; false with the refusal shown.
bool DeleteVatRej(int IdVatRej, db::Dataset& Dok, db::Dataset& Vat, db::Dataset& VatPoz);

// ---- rate rows ------------------------------------------------------------------------------

// Stawka per cent of Netto, rounded to 2 decimals.
double ObliczKwoteVat(double Netto, double Stawka);
// Whether the typed VAT is more than 0.03 off the computed one; the difference
// is rounded to 2 decimals first, so 0.03 off never asks.
bool VatPozaTolerancja(double Netto, double Stawka, double Vat);

// A rate of the rate row editor's list.
struct TStawkaVat
{
    int Id = 0;
    QString Nazwa;
    double Wartosc = 0;
    QDate DataWprowadzenia;
};
// The rates of a list kind (1 the list before 1 May 2004, 2 and 3 with those of
// 2004 and 2008, 4 those of 2004, 2008 and 2011) without the used ones; latest
// introduction first, then by id.
QList<TStawkaVat> StawkiListy(int ListaRodzaj, const QSet<int>& Uzyte);
// Every rate of the year by id, whatever its list.
QHash<int, TStawkaVat> WszystkieStawki();
// Per cent of rate IdStawki; 0 for no rate, or none open.
double VatStawkaWartosc(int IdStawki);

// A VAT register of the year's dictionary (R00019QZ).
struct TRejestrVatPoz
{
    int Id = 0;
    QString Nazwa;
    QString Typ;
};
// Every register, in the stored order.
QList<TRejestrVatPoz> RejestryVat();

// The rate-set bits the rates chooser is opened with for a list kind.
int ZestawStawekListy(int ListaRodzaj);
