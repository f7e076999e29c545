// The turnover and balance list of a firm for a date range: for every account of
// the chart its opening balance, the turnovers of the period and of the year to
// its end, and the balances before, of and at the end of the period, analytic
// accounts rolled up into their parents. The list window shows it from its work
// table; the statements and the declarations take the same rows as a value
// (ComputeSaldaOkresu, SaldaOkresu.h). It reads the year once: the documents
// that count (a byte each), then the postings in one pass in stored order, summed
// by account as they come; only per-account figures (a few thousand rows at
// most) are held for the roll-up before they go into a work table of the
// session's scratch file under the caller's name.
//
// One computation at a time: the list window keeps its TZestSald for as long as
// it is open, and a computation asked for meanwhile is refused. The connections
// to the computed firm and year (sessions "ssnFirmaSalda" and "ssnRokSalda",
// databases "dbFirmaSalda" and "dbRokSalda") stay open with the object, so a
// caller that computes without the window may still query "dbRokSalda" until the
// application next processes its events.
#pragma once

#include <QDate>
#include <QSet>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace db {
class Database;
class Dataset;
class Table;
} // namespace db

// The run parameters, in the order ComputeZestSald takes them. Strings empty and
// ids -1 stand for "none".
struct TZestSaldArgs
{
    int FirmNumber = 0;
    uint8_t PrintKind = 2; // 0 month-end analytic balances, 1 monthly synthetic, 2 chosen accounts
    bool Show = false;     // show the list window at the end
    QString TableName;
    QDate DateFrom;
    QDate DateTo;
    QString AccountFrom;
    QString AccountTo;
    QString AccountMask; // '*' and '?'
    QString Currency;    // empty or "PLN" (any case): the home currency
    QString KartotekaText;
    QString KartotekaPozNazwa;
    QString GrupaText;
    int GrupaId = -1;
    int KartotekaKind = -1;
    int KartotekaPozNumer = -1;
    int KartotekaPozId = -1;
    int Level = 20;
    uint8_t KindFilter = 0; // 0 all, 1 without off-balance, 2 balance, 3 result, 4 off-balance
    bool SyntheticOnly = false;
    bool NonZeroBalanceOnly = false;
    bool NonZeroTurnoverOnly = false;
    bool PostedOnly = false;
    bool BalancesOnly = false;
    QString MarkerMask;

    // A currency other than the home one was asked for.
    bool ForeignCurrency() const;
};

// One account of the list, as its row of the work table holds it.
struct TZestSaldRow
{
    int32_t Id = 0;
    QString Numer;
    QString Nazwa;
    int32_t Poziom = 0;
    QString Typ;
    QString Rodzaj; // upper case
    QString Waluta;
    std::optional<int32_t> IdKart;
    std::optional<int32_t> IdKartPoz;
    int32_t IdParent = -1;
    double BoSaldoWn = 0, BoSaldoMa = 0;
    int32_t Childs = 0;
    double ObrotyNarWn = 0, ObrotyNarMa = 0;
    double ObrotyWn = 0, ObrotyMa = 0;
    double SaldoWn = 0, SaldoMa = 0;
    double SaldoNarWn = 0, SaldoNarMa = 0;
    double SaldoPopWn = 0, SaldoPopMa = 0;
};

// The ten totals under the list window's grid.
struct TZestSaldTotals
{
    double BoSaldoWn = 0, BoSaldoMa = 0;
    double SaldoWn = 0, SaldoMa = 0;
    double SaldoNarWn = 0, SaldoNarMa = 0;
    double ObrotyWn = 0, ObrotyMa = 0;
    double ObrotyNarWn = 0, ObrotyNarMa = 0;
    bool operator==(const TZestSaldTotals&) const = default;
};

// Sums the top-most of the rows given in NUMER order: a row counts unless its
// parent was given before it (a visible parent stands for its children).
class TZestSaldFooter
{
public:
    void Add(int32_t Id, int32_t IdParent, const TZestSaldTotals& Amounts);
    const TZestSaldTotals& Totals() const { return totals_; }

private:
    TZestSaldTotals totals_;
    QSet<int32_t> mostUp_;
};

// The footer totals of the rows the dataset shows (its filter applied), walked in
// its order; the dataset keeps its record.
TZestSaldTotals ComputeFooterTotals(db::Dataset& Table);

// How far the computation has come: the window shows a progress box through it.
class TZestSaldProgress
{
public:
    virtual ~TZestSaldProgress() = default;
    virtual void Start(const QString& Caption, int Max) = 0;
    virtual void Step(const QString& Info) = 0;
    virtual void Finish() = 0;
};

class TZestSald
{
public:
    TZestSald();
    ~TZestSald();
    TZestSald(const TZestSald&) = delete;
    TZestSald& operator=(const TZestSald&) = delete;

    // Steps of the computation; false after the failure was told (or for an
    // unexpected error, which is not). Runs once per object.
    bool Compute(const TZestSaldArgs& Args);
    // The same computation without the work table: the rows of every account, in
    // NUMER order, into Rows (the list's record filter left to the caller).
    bool ComputeRows(const TZestSaldArgs& Args, std::vector<TZestSaldRow>& Rows);

    const TZestSaldArgs& Args() const { return args_; }
    // Only postings with a marker matching MarkerMask count (the marker test switch is on).
    bool MarkerMode() const { return markerMode_; }
    // "Zestawienie dla znaczników pasujących do maski: " + the mask, in marker mode.
    QString MarkerCaption() const;

    // Where the list is: the scratch file of the open year's session.
    db::Database& WorkDatabase() const;
    const QString& TableName() const { return args_.TableName; }
    // The computed year's location while the object lives (null before Compute).
    db::Database* RokDatabase() const;
    QString Rok() const { return rok_; }

    // The record filter of the list: level, number range, currency, kind of
    // account, dictionary entry, the mask and group numbers, the non-zero filters,
    // and, while PrintFilter is set, what it accepts. As onFilterRecord of a
    // dataset on the work table.
    bool Accepts(const TZestSaldRow& Row) const;
    void FilterRecord(db::Dataset& DataSet, bool& Accept) const;
    std::function<bool(int32_t Id)> PrintFilter;
    // Opens a read-only table on the work table in NUMER order with that filter.
    void OpenTable(db::Table& Table) const;

    // The footer totals of the run.
    const TZestSaldTotals& Totals() const { return totals_; }

    // The progress box the computation shows; none by default.
    static void SetProgressFactory(std::function<std::unique_ptr<TZestSaldProgress>()> Factory);

    // The object whose list is open or being computed, null when none.
    static TZestSald* Active();

private:
    struct Connections;

    bool openLocations();
    void loadAccounts();
    void setChilds();
    void readMarkers();
    void addTurnovers();
    void addOpeningBalance();
    void rollUp();
    void buildNumberSet();
    void applyNonZeroFilters();
    bool acceptsBase(const TZestSaldRow& Row) const;
    void writeTable();
    void step(const QString& Info);
    bool run(const TZestSaldArgs& Args, std::vector<TZestSaldRow>* Rows);

    TZestSaldArgs args_;
    bool computed_ = false;
    bool markerMode_ = false;
    QString rok_;
    std::unique_ptr<Connections> conn_;
    std::unique_ptr<TZestSaldProgress> progress_;

    std::vector<TZestSaldRow> rows_; // NUMER order; dropped once the table is written
    QString nextSynthetic_;
    QSet<int32_t> markers_;
    QSet<QString> numbers_; // the account-number set of the mask and group
    bool numbersActive_ = false;
    QSet<int32_t> dodatnie_; // rows kept by the non-zero filters
    bool dodatnieActive_ = false;
    TZestSaldTotals totals_;
};

// Computes the list into the work table; with Show the list window takes it
// (when the windows are built in, else the result stays in the table). False
// after a failure, or while another list is open ("Proszę zamknąć Zestawienie
// Obrotów i Sald i spróbować ponownie.!").
bool ComputeZestSald(const TZestSaldArgs& Args);
bool ComputeZestSald(int FirmNumber, uint8_t PrintKind, bool Show, const QString& TableName,
                     const QDate& DateFrom, const QDate& DateTo, const QString& AccountFrom,
                     const QString& AccountTo, const QString& AccountMask, const QString& Currency,
                     const QString& KartotekaText, const QString& KartotekaPozNazwa, const QString& GrupaText,
                     int GrupaId, int KartotekaKind, int KartotekaPozNumer, int KartotekaPozId, int Level,
                     uint8_t KindFilter, bool SyntheticOnly, bool NonZeroBalanceOnly,
                     bool NonZeroTurnoverOnly, bool PostedOnly, bool BalancesOnly, const QString& MarkerMask);

// The window that shows a computed list: it takes the object and returns false
// when it cannot show it. Set by the ledger windows.
std::function<bool(std::unique_ptr<TZestSald>)>& ZestSaldWindow();
