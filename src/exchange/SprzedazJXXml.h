// The import of posted sales documents: the sales module writes the documents it
// has already posted (postings, settlement items with their payments, VAT entries
// with their rate rows, and the contacts they name) into an accounted-document
// file; this data module reads that file through the accounted-document object
// and enters the marked documents into the open fiscal year. Whatever the
// documents need and the books lack (VAT registers, user VAT rates, analytic
// accounts, contractors and employees) is looked up in memory and made on the way.
//
// Nothing here asks the user: the run writes its report as lines, and the
// window around it chooses the file, lets the user mark documents and shows the
// lines. Each accepted document is numbered and written through the documents
// engine's numbered save, in one transaction; a replaced document is deleted in
// that same transaction, so the books never lose the old one without the new.
#pragma once

#include "patterns/uZxAccountReport.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class IZxAccountedDoc;
namespace db {
class ChangeLog;
class Database;
class Dataset;
class StatementCache;
} // namespace db
namespace services {
class ProgressRun;
}

// The file version the import is written for.
inline const QString kJXWersjaPliku = QStringLiteral("14.0");

// What to do with a document that the books hold already.
enum class TJXTryb { Zastap = 0, Pomin = 1, Dodaj = 2 };

class TDM_Import_JX_XML
{
public:
    // Records of the lookups (see the write-back for what each becomes).
    struct TRozrachImp
    {
        int IdRozrach = 0; // the item made in R00020QZ; 0 until made
        QString Konto;
        int IdKontaktu = 0; // the file's contact
    };
    struct TRejestrImp
    {
        int Id = 0;
        QString Typ, Nazwa;
        bool Dodany = false;
    };
    struct TKontoImp
    {
        QString Numer;
        bool Zablokowane = false, Vat = false;
        QString Rodzaj, Typ, Waluta;
        bool MaPodrzedne = false, MaDekrety = true;
        int RodzajKartoteki = 0; // IDKART of its sub-accounts
        QString NazwaKontaktu;
        bool Dodane = false;
        bool WTymDokumencie = false; // made for the document being built
    };
    struct TKontaktImp
    {
        int Id = 0;
        int Numer = 0;
        bool Odrzucony = false;
        int Powod = 0; // 1: more than one match in the books
        QString Nip, NazwaSkrocona, NazwaPelna, Miejscowosc, Kod, KodKraju, Ulica, Dom, Panstwo;
        bool Nowy = false;
        bool Zapisany = false; // a new contact already written (an account linked to it)
        int Typ = 0;           // 0 contractor, 1 employee
        bool Dostawca = false, Odbiorca = false, Inny = false;
    };
    struct TStawkaImp
    {
        int Id = 0;
        int Rodzaj = 0; // the file's rate kind; 0 while free
        bool Dodana = false;
        int Wartosc = 0;
    };
    // The sums of one side of a document.
    struct rSumyDok
    {
        double SumaStrony = 0, SumaPozabilansowe = 0, SumaKontVat = 0, SumaVat = 0, SumaVatNast = 0;
        double NettoRejestr = 0, VatRejestr = 0, VatRejestrNast = 0;
        QString KontoVat, KontoVatNast, KontoWylaczone;
    };

    explicit TDM_Import_JX_XML(db::Database& rok);
    ~TDM_Import_JX_XML();
    TDM_Import_JX_XML(const TDM_Import_JX_XML&) = delete;
    TDM_Import_JX_XML& operator=(const TDM_Import_JX_XML&) = delete;

    // The loaded file; the import takes its marked documents.
    void SetDocument(IZxAccountedDoc* doc) { doc_ = doc; }
    TJXTryb Tryb = TJXTryb::Zastap;
    bool Rozlicz = false;
    // The layout of the document kinds: above 24 the kinds of the present tables.
    int WersjaDB = 25;

    // The file's version against kJXWersjaPliku; the question text when they differ.
    static QString PytanieOWersje(const QString& wersja);

    // One pass over the marked documents: the lookups, the documents, the
    // write-back, with the progress box when the window framework gives one.
    // The report of the pass is in Raport afterwards. Throws db::Error for a
    // failure outside a document's save.
    void Import();
    QList<AccountReportLine> Raport;
    bool Przerwano = false;
    // Ids of the documents the pass wrote, in order.
    QList<int> Zapisane;

    // ---- lookups (before the documents) -------------------------------------------
    void LoadRejestryVat();
    void LoadStawkiVat();
    void LoadKonta();
    void LoadKontakty();

    // ---- per document -----------------------------------------------------------------
    int CheckRejestrVat(const QString& Typ, const QString& Nazwa, bool& Odrzucony, const QString& Label);
    int CheckStawkiVat(int Rodzaj, const QString& Label, const QDate& DataVat, bool& Odrzucony, double Wartosc);
    void CheckKonto(const QString& Numer, bool StronaRozrach, int IdRozr, bool& Odrzucony, const QString& Label);
    void SetHasPostings(const QString& Numer, bool Value);
    static void ClearSums(rSumyDok& Sumy);
    void AddToSums(const QString& Konto, rSumyDok& Sumy, double Kwota) const;
    static int MapTypDok(int TypPliku);
    static QString JoinFieldValues(db::Dataset& DataSet, const QString& FieldName);

    // ---- after the documents -------------------------------------------------------------
    void SaveRejestryVat();
    void SaveStawkiVat();
    void ReportKonta();
    void SaveKontakty();

    // The documents of the pass (needs the lookups loaded).
    void ImportDokumenty();

    // The lookups, for whoever checks them.
    const std::map<QString, TKontoImp>& Konta() const { return konta_; }
    const std::map<int, TKontaktImp>& Kontakty() const { return kontakty_; }
    const std::map<QString, TRejestrImp>& Rejestry() const { return rejestry_; }
    const std::vector<TStawkaImp>& Stawki() const { return stawki_; }
    const std::map<int, TRozrachImp>& Rozrachunki() const { return rozrachunki_; }

private:
    struct Doc;
    void heading(const QString& text);
    void subheading(const QString& text);
    void item(const QString& text);
    void refuse(const QString& label, const QString& reason, bool& odrzucony);

    bool CheckNaglowek(const QString& Label, const QDate& DataKs);
    void importDokument(Doc& d);
    void fillNaglowek(Doc& d);
    void settlementAccounts(Doc& d);
    void findItemsToSettle(Doc& d);
    void newSettlementItems(Doc& d);
    void postings(Doc& d);
    void vatEntries(Doc& d);
    void checks(Doc& d);
    bool saveDokument(Doc& d);
    void resetCaches();
    bool stepCancelled(const QString& info);
    // Writes a new contact at once (an account is about to be linked to it), its
    // number claimed inside the transaction; the reason when it cannot be.
    QString zapiszKontakt(TKontaktImp& k, int numer);
    int nextNumerKontaktu(int typ);
    // The id of a new row of the documents' tables. Ids are taken from their
    // counters in blocks, each in its own short transaction, so that a document
    // does not cost a write transaction per row; the rest of a block stays this
    // run's (a refused document's ids are left unused, as they always were).
    int newId(int kind);
    struct IdBlock
    {
        qint64 next = 0, last = -1;
    };
    std::map<int, IdBlock> idBlocks_;
    static constexpr int kIdBlock = 256;
    // The statements a pass asks per document, prepared once.
    std::unique_ptr<db::StatementCache> statements_;

    db::Database& rok_;
    IZxAccountedDoc* doc_ = nullptr;
    services::ProgressRun* progress_ = nullptr;

    std::map<int, TRozrachImp> rozrachunki_;
    std::map<QString, TRejestrImp> rejestry_;
    std::map<QString, TKontoImp> konta_;
    std::map<int, TKontaktImp> kontakty_;
    std::vector<TStawkaImp> stawki_;

    // The six caches of one document.
    std::unique_ptr<db::ChangeLog> awcDok, awcZapis, awcRozrach, awcRozrPoz, awcVAT, awcVATPoz;
};

// The whole run behind the main window's command, for a file already chosen:
// the right to enter documents, the file loaded and its version asked for
// through Ask (true: go on), the pass repeated while Mark marks documents
// (true: confirmed), and each pass's report handed to Show. The messages go to
// Tell (the right's refusal included).
struct TImportJXRun
{
    QString Plik;
    TJXTryb Tryb = TJXTryb::Zastap;
    bool Rozlicz = false;
    std::function<bool(const QString& question)> Ask;
    std::function<bool(IZxAccountedDoc& doc)> Mark;
    std::function<void(const QList<AccountReportLine>& lines)> Show;
};
// False when nothing ran (no right, no file, a version refused).
bool RunImportJX(const TImportJXRun& run);
