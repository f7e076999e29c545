// Journal documents of the open year into the accounted-document file that the
// SQL edition imports: each document with a snapshot of its contractor, its
// postings linked to settlement items, the items with their allocations, the
// contractors and employees owning those items as contacts, and the VAT entries
// with their rate items and marks. What cannot be carried over is logged and
// left out; a document whose settlement or rate cannot be written is dropped.
//
// Single mode reads every row with its own bound query (the document list's
// marked documents); bulk mode reads the tables once into memory (the migration
// of a whole year). Both give the same rows.
#pragma once

#include "patterns/uZxAccountReport.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class IZxAccountedDoc;
namespace db {
class Database;
class Dataset;
class Field;
class Statement;
} // namespace db
namespace services {
class ProgressRun;
}

class TdmDokXML
{
public:
    TdmDokXML(db::Database& rok, IZxAccountedDoc& doc);
    ~TdmDokXML();
    TdmDokXML(const TdmDokXML&) = delete;
    TdmDokXML& operator=(const TdmDokXML&) = delete;

    // The layout of the stored document kinds: 24 and lower shift them by one.
    int WersjaDanych = 25;
    // Contact ids of contractors and employees already given in another file
    // (the dictionary file of the migration): the documents refer to the same ones.
    QHash<int, int> KontaktyKontrahentow, KontaktyPracownikow;

    void BeginExport();
    void ExportDokument(int id);
    // Through a temporary name renamed into place, readable by owner and group
    // only; then the caches of written settlement items and contacts are emptied.
    bool SaveToFile(const QString& fileName, QString* error = nullptr);
    bool HasWarnings() const { return warnings_; }
    // Adds the summary once; the log is in Raport.
    void FinishRaport();
    QList<AccountReportLine> Raport;
    int Dodano = 0, Pominieto = 0;
    // "SYMBOL NUMER" (or the id) of every document left out, in order.
    QStringList Pominiete;

    // The preloads of bulk mode; progress steps once per preload when given.
    void LoadRozrachunki();
    void LoadKontaKontaktow();
    void LoadRozliczenia();
    void LoadDokumenty();
    void LoadRejestryVat();
    void LoadPozycjeVat();
    bool Bulk() const { return bulkDocs_; }

    static int TypDokToExportNo(int kind);

    struct Alokacja
    {
        double Kwota = 0, KwotaWal = 0, Org = 0, OrgWal = 0;
        QDate Plat, Dow;
    };
    // The allocations of one settlement item with the counterpart items' amounts
    // and dates (Ma: the item is on the Ma side).
    static QList<Alokacja> ReadAlokacje(db::Database& rok, int id, bool ma);
    struct Rozrach
    {
        int ID = 0;
        QString Konto, Strona, Opis, Waluta;
        double Kwota = 0, KwotaWal = 0;
        QDate DataDow, DataPlat;
        QList<Alokacja> alokacje;
    };
    struct PozVat
    {
        int ID = 0, IdStawki = 0, Wartosc = 0;
        double Netto = 0, Vat = 0, Brutto = 0;
    };
    struct WpisVat
    {
        int ID = 0;
        QString Typ, Rejestr, Uslugi, Procedury, Gtu;
        QDate DataVat, DataSprzedazy, DataOtrzymania;
        int TypZakupu = 0, TypSprzedazy = 0, TypDowodu = -1;
        QVariant Powod, SprzedazMarza, ZakupMarza;
        QList<PozVat> pozycje;
    };
    struct Dekret
    {
        int ID = 0, IdRozr = 0;
        QString Wn, Ma, Waluta, Opis;
        double Kwota = 0, KwotaWal = 0;
    };
    struct Dok
    {
        int ID = 0, NumerLiczba = 0, Typ = 0;
        QString Symbol, Numer, NumerDow, Nazwa, KodKraju, Nip, Kod, Miejscowosc, Ulica, Dom;
        QDate DataKs, DataDow, DataOp;
        QList<int> vat;
        QList<Dekret> dekrety; // bulk mode: read with the documents
    };

private:
    void log(const QString& text);
    void logRozrachunki(const QString& text);
    bool checkKontoDekretu(const QString& konto, const QString& waluta, double kwota, bool wn,
                           const QString& prefix);
    bool addRozrachunek(int id, bool& bezKontaktu, const QString& prefix);
    int findKontakt(const QString& konto, int idKart);
    int addKontaktKontrahenta(int id);
    int addKontaktPracownika(int id);
    bool exportRejestryVat(const Dok& d, const QString& prefix);
    std::optional<Dok> readDok(int id);
    QList<Dekret> readDekrety(const Dok& d);
    std::optional<Rozrach> readRozrach(int id);
    QList<WpisVat> readVat(const Dok& d);
    static int mapStawka(int idStawki, const QString& typ);
    // One prepared statement per text for the length of the export (each use
    // resets it, so none holds a lock between documents).
    db::Statement& statement(const QString& sql);
    // A field of one of the document's datasets set (a null or invalid value clears it).
    void put(db::Dataset& ds, const char* name, const QVariant& value);
    // The details written here are moved under their master's current row.
    void follow(db::Dataset& master);
    // Controls back on, the counted ids written.
    void controlsOn();

    db::Database& rok_;
    IZxAccountedDoc& doc_;
    bool warnings_ = false, summary_ = false, controlsOff_ = false;
    int nextKontakt_ = 1;
    std::map<int, QString> rozrachZapisane_;        // item id -> its account
    std::vector<int> rozrachDokumentu_;             // the items written under the current document
    std::map<std::pair<int, QChar>, int> kontakty_; // (row id, K/P) -> contact id

    bool bulkDocs_ = false, bulkRozr_ = false, bulkKonta_ = false, bulkVat_ = false;
    std::map<int, Dok> dokumenty_;
    std::map<int, Rozrach> rozrachunki_;
    std::map<std::pair<int, QString>, int> kontaKontaktow_; // (IDKART, NUMER) -> IDKARTPOZ
    std::map<int, WpisVat> wpisy_;
    std::map<QString, QStringList> waluty_; // account -> the currencies of the rows with its number
    std::map<QString, std::unique_ptr<db::Statement>> statements_;
    std::map<std::pair<const db::Dataset*, const char*>, db::Field*> fields_; // by the literal naming it
};
