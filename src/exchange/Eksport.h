// TEksport: one export run from a sibling module of the suite (warehouse 3, cash
// and bank 4, payroll 5, tax-book registers 6, fixed assets 8). It opens the
// module's data folder, takes the user's pick of source documents (a set of keys
// per grid and an optional predicate; the selection window is one way to make
// it), lets the module's routine fill WZOR rows in memory, and has its
// descendant (EksportBase.h) enter them into the books. Every step and refusal
// goes into the run's report. Nothing here asks: the windows set the hooks.
#pragma once

#include "exchange/ExpParam.h"
#include "exchange/RaportWymiany.h"
#include "exchange/Wzor.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace db {
class Database;
class Schema;
} // namespace db

struct TProgressInfo
{
    QString Text;
    int Position = 0;
    int Maximum = 100;
    bool Visible = false;
};

// The source documents picked for a run: the keys marked in each grid (grid
// names as the routines use them, e.g. "WHFaktury", "WXKpKw", "YWEtaty") and,
// when set, a predicate every picked key must pass as well (the filter).
struct TWyborEksportu
{
    QHash<QString, QSet<QString>> Klucze;
    std::function<bool(const QString& Siatka, const QString& Klucz)> Akceptuj;

    void Zaznacz(const QString& Siatka, const QString& Klucz) { Klucze[Siatka].insert(Klucz); }
    void Odznacz(const QString& Siatka, const QString& Klucz) { Klucze[Siatka].remove(Klucz); }
    bool Wybrany(const QString& Siatka, const QString& Klucz) const;
    int Liczba(const QString& Siatka) const { return int(Klucze.value(Siatka).size()); }
    void Clear() { Klucze.clear(); }
};

class TEksport;

// A module's routine: fills the run's WZOR rows from the picked documents and
// enters them (ImportToQZ); false when the walk failed.
using TModuleRoutine = std::function<bool(TEksport& E, int SchemeId)>;
// A module's own opening steps after its folder was opened (counts, data
// version); false with Blad (the message) when the data cannot be used.
using TModuleOpen = std::function<bool(TEksport& E, QString& Blad)>;

// Registered once by the module's code (register*Services); later calls replace.
void RegisterModuleRoutine(int Modul, TModuleRoutine Routine);
void RegisterModuleCatalogue(int Modul, const db::Schema& (*Catalogue)());
void RegisterModuleOpen(int Modul, TModuleOpen Open);
const TModuleRoutine* ModuleRoutine(int Modul);

// The folder of a module's data for a firm: <Root>/DATA/F<firm>/<code>; the
// register export (6) reads the warehouse module's folder.
QString FolderModulu(const QString& Root, int Firma, int Modul);
// The root of a module's installation: the registry's RootPath, else the
// program's data root.
QString RootModulu(int Modul);
// Opens a module's location (one SQLite file in its folder) and checks that the
// registered catalogue's tables are there; nothing and Blad when it cannot.
std::unique_ptr<db::Database> OtworzModul(int Modul, int Firma, QString& Blad);

class TEksport
{
public:
    explicit TEksport(const QString& User);
    virtual ~TEksport();
    TEksport(const TEksport&) = delete;
    TEksport& operator=(const TEksport&) = delete;

    // Set when an analytic account was made from a contractor's NIP (MakeKonto
    // callers, FillMaska's "%"); read when contractors are created.
    bool NipKonto = false;
    TProgressInfo Progress;
    TExpParam Param;
    QString User; // at most 8 characters
    QString PlikDocelowy;
    int LiczbaPozycji = 0;
    int Modul = 0;
    int Firma = 0;
    int WariantYW = 1; // payroll data variant 1..3 (data version above 32: 2, above 37: 3)

    // The sibling module's data, open from OpenModuleData to the end of the run.
    std::unique_ptr<db::Database> DaneModulu;
    TWyborEksportu Wybor;
    TRaportWymiany Raport;

    // The selection step (the window); empty: Wybor as it stands is taken.
    std::function<bool(TEksport& E)> Wybierz;
    // Shows the report at the end (the window); empty: nothing is shown.
    std::function<void(TEksport& E)> PokazRaport;
    // Replaces the registered routine of the module (tests, tools).
    TModuleRoutine Routine;
    // Saves the report as RTF (the window); throws with the reason. Empty: not saved.
    std::function<void(TEksport& E, const QString& Plik)> ZapiszRaport;
    // Errors of the data opening as they would be shown ("UM_0392", text).
    std::function<void(const QString& Numer, const QString& Tekst)> PokazBlad;

    virtual void PrepareTarget(int Modul, QString& Error, QString& Target);
    virtual void BeforeExport(QString& Error);
    virtual void AfterExport(QString& Summary);
    virtual void ImportToQZ(QString& Errors);
    virtual void ShowProgress(const TProgressInfo& Info);

    // One run; false when it ended before the module routine or the routine failed.
    bool Execute(int Modul, int Firma, int SchemeId);
    bool OpenModuleData(int Modul, int Firma);
    bool EditParams(int Modul, bool Flag, int Firma) { return Param.Edit(Modul, Flag, Firma); }
    void ShowRaport();

    // The in-memory rows: posting layout (every module but 6) and register layout (6).
    TWzorTable& GetWzorData() { return wzor_; }
    TWzorPxTable& GetWzorPxData() { return wzorPx_; }

    // Steps to run once the document made of the rows with this NR_DOWODU
    // (trimmed) has been saved; dropped when it is refused.
    void PoZapisie(const QString& NrDowodu, std::function<void()> Krok);
    // Runs and forgets the steps of a saved document; false with Blad when one threw.
    bool WykonajPoZapisie(const QString& NrDowodu, QString& Blad);
    void PorzucPoZapisie(const QString& NrDowodu);
    void PorzucPoZapisie();

    // Services of the module routines.
    static void BlankWzorRow(TWzorRow& Row) { Row.Blank(); }
    static void CleanKonto(QString& Konto);
    static QString MakeKonto(const QString& Analityka, const QString& Prefix);
    QString FillMaska(const QString& Analityka, const QString& Nip, const QString& Maska);
    // The current rows of the payroll sums (1 full-time lists, 2 civil-contract
    // bills), columns by name; set by the payroll routine.
    QHash<QString, QVariant> SumyEtaty, SumyZlec;
    // An amount of the current sums row: "W" and "D" the employee's and the
    // employer's social-insurance parts, any other symbol the named column
    // (a plain name of the row's columns; anything else gives 0).
    double GetKwotaYW(int Rodzaj, const QString& Symbol, const QString& Pole) const;
    // The payroll data version of table "verinf" (field "Wersja"); -1 when unreadable.
    static int GetWersjaDanych(db::Database& Dane);
    static int WariantDanychYW(int Wersja) { return Wersja > 37 ? 3 : Wersja > 32 ? 2 : 1; }

protected:
    TWzorTable wzor_;
    TWzorPxTable wzorPx_;
    QHash<QString, QList<std::function<void()>>> poZapisie_;
};
