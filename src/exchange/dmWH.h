// The value of one warehouse-module document rebuilt from its item lines. The
// module's document headers carry no per-rate amounts, so the exports load the
// lines, value each one and gather the values into VAT-rate buckets by the
// document's calculation method (LICZENIEDOK: 2 from gross prices, 1 line by
// line, anything else from net totals per rate). After a load the caller reads
// the totals, the buckets, the lines and the issue documents.
//
// Every amount said to be rounded goes to four places and then to two, halves
// away from zero (RoundKwota).
#pragma once

#include "platform/db/Sqlite.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

namespace db {
class Database;
} // namespace db

// The statements of one warehouse database, prepared once for a walk over many
// of its documents. It must be gone before the database closes.
class TZapytaniaWH
{
public:
    explicit TZapytaniaWH(db::Database& Magazyn) : Baza(Magazyn) {}
    db::Database& Baza;
    // The statement of that text; the caller resets it (db::ResetGuard) when done.
    db::Statement& operator()(const QString& Sql);
    // Whether the table has the column, asked once.
    bool MaKolumne(const QString& Tabela, const QString& Kolumna);

private:
    db::StatementCache statements_;
    QHash<QString, bool> kolumny_;
};

// One valued line. The plain values are the line's (for a correction: before
// it), the underscored ones only a correction fills (after it).
struct TPozycjaWH
{
    QString Nazwa, Indeks, KontoQZ; // from ARTOPIS, by the load's flags
    double Ilosc = 0, Ilosc_ = 0;
    double RN = 0, RN_ = 0; // the document's and the line's percentage together
    double RN_Pozycji = 0;  // the line's own percentage as stored
    double CenaNBezRN = 0, CenaNBezRN_ = 0;
    double CenaNetto = 0, CenaNetto_ = 0;
    double CenaBBezRN = 0, CenaBBezRN_ = 0;
    double CenaBrutto = 0, CenaBrutto_ = 0;
    QString StawkaVAT, StawkaVAT_;
    double WartoscVAT = 0, WartoscVAT_ = 0; // rate in percent
    double WartoscNetto = 0, WartoscNetto_ = 0;
    double WartoscPodatek = 0, WartoscPodatek_ = 0;
    double WartoscBrutto = 0, WartoscBrutto_ = 0;
    double WartoscZakupu = 0;
    int ArtykulID = 0; // the article key (low eight bits cleared)
};

// An issue document of an invoice (for a correction: the correction itself, ID 0).
struct TDokumentWZ
{
    QString Numer;
    QDateTime Data;
    int ID = 0;
    double Wartosc = 0; // purchase value of its lines
};

// A VAT-rate bucket. For a correction the plain amounts end as the differences
// (after - before) and the underscored ones hold the after-values.
struct TVAT
{
    QString Nazwa;
    double Stawka = 0; // percent
    double Netto = 0, VAT = 0, Brutto = 0;
    double Netto_ = 0, VAT_ = 0, Brutto_ = 0;
};

class TdmeWH
{
public:
    // What the loads copy from ARTOPIS into a new line.
    enum : int { ArtKontoQZ = 1, ArtNazwa = 2, ArtIndeks = 4, ArtWszystko = 7 };
    // Results: done; the document is not there; no open warehouse database; not a goods receipt.
    enum : int { Gotowe = -1, BrakDokumentu = 1, BazaZamknieta = 2, NiePZ = 4 };

    // A sales invoice or a correction of one (FAKTURY row FakturaID).
    int LoadPozycje(db::Database* Magazyn, int FakturaID, int Flags);
    // A goods receipt (DOKIN row DokInID); its gross total is forced to DOZAPLATY.
    int LoadPozycjePZ(db::Database* Magazyn, int DokInID, int Flags);
    // A supplier correction (FKZ row KorektaID) from the per-rate totals stored in it.
    int PrzeliczSumy(db::Database* Magazyn, int KorektaID);
    // The same on statements prepared once, for walks over many documents.
    int LoadPozycje(TZapytaniaWH& Magazyn, int FakturaID, int Flags);
    int LoadPozycjePZ(TZapytaniaWH& Magazyn, int DokInID, int Flags);
    int PrzeliczSumy(TZapytaniaWH& Magazyn, int KorektaID);

    static double RoundKwota(double Kwota);
    static int KluczArtykulu(qint64 ArtykulID) { return int(ArtykulID & ~qint64(0xFF)); }
    // The percentage of a line's price after the line's own percentage RN and the document's D.
    static double Procent(double Cena, double RN, double D);

    QList<TPozycjaWH> Pozycje;
    QList<TDokumentWZ> WZ;
    // The buckets in use, in the order the rates were first met: one per rate
    // name however many rates a document has, and every one counts in the totals.
    QList<TVAT> Stawki;
    double Ilosc = 0, WartoscZakupu = 0, Netto = 0, VAT = 0, Brutto = 0;
    // The goods-issue date of the last load: the date of an invoice's issue
    // documents (the invoice's own date when it has none), a correction's own
    // date; invalid after the loads of supplier documents. Never left over from
    // an earlier document.
    QDate Data;

private:
    void clear();
    int findStawka(const QString& Nazwa, double Stawka);
    void wycen(int Liczenie, bool Zakup);
    void wycenKorekte(int Liczenie);
    void sumujStawki();
    void artOpis(TZapytaniaWH& Magazyn, TPozycjaWH& P, int Flags);
};

// The one instance of the program run, shared by the exports.
TdmeWH& dmeWH();
