// The opening balance of the open fiscal year: one row of R00004QZ per leaf
// account with its Wn and Ma balance in złoty and in the account's currency.
// TdmBilansOtw reads the rows and rolls them up the chart so that every account
// carries its balance (one-balance parents netted to one side, two-balance
// parents keeping both), and gives the totals of the top-level balance accounts.
// The same module serves the opening-balance window and the settlements window,
// which walks the chart through DMDok->tblKontaBO after Calculate.
//
// The rules of editing one row, clearing, approving, and the carry-over of the
// previous year's closing balances live here too, so that the window only asks
// and shows. The carry-over reads the previous year's turnover-and-balance list
// through the ledger's slot (services::ledger().computeSaldaOkresu).
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Dataset;
class Table;
} // namespace db

// The year parameter that marks an approved opening balance.
inline const char* const kBilansZatw = "BILANS_ZATW";

class TdmBilansOtw
{
public:
    TdmBilansOtw(); // needs an open year (DM)
    ~TdmBilansOtw();
    TdmBilansOtw(const TdmBilansOtw&) = delete;
    TdmBilansOtw& operator=(const TdmBilansOtw&) = delete;

    // The account list: DM's table on R00013QZ in NUMER order with the calculated
    // balances SALDOWN, SALDOMA, SALDOWALWN, SALDOWALMA.
    db::Table& tblKontaBO;

    // (Re)reads R00004QZ and the chart, rolls the balances up and sums the totals;
    // tblKontaBO is then open on its first row.
    void Calculate();
    // BILANS_ZATW is "T" in the stored year parameters.
    bool IsApproved() const;
    // 'W' the Wn total, 'M' the Ma total, 0 otherwise.
    double GetTotal(QChar Side) const;

    // An open table is refreshed, an open query reopened, a closed dataset opened.
    static void ReopenDataSet(db::Dataset& DataSet);

private:
    double totalWn_ = 0;
    double totalMa_ = 0;
};

// ---- one account's row -----------------------------------------------------------------

// Number of accounts whose NUMER begins with Numer + "-".
int CountPodrzedne(const QString& Numer);
// Whether the account may get a balance by hand: not blocked, not two-balance,
// without sub-accounts (any case of the flags).
bool BilansOtwEditable(const QString& Zablokowane, const QString& Typ, int Podrzedne);
// The smaller amount of each pair taken off both of its sides; true when either
// pair had both sides set (the one-balance editor then asks first).
bool NeedsNetting(double Wn, double Ma, double WalWn, double WalMa);
void NetBalances(double& Wn, double& Ma, double& WalWn, double& WalMa);
// Deletes the account's row when all four amounts are zero or empty.
void DeleteZeroBilansOtw(int Id);
// Deletes every row of R00004QZ.
void ClearBilansOtw();
// Stores BILANS_ZATW ("T" or "N") at once.
[[nodiscard]] bool SetBilansZatw(bool Approved); // false when the write failed (shown)

// ---- the carry-over of the previous year --------------------------------------------------

// What the carry-over shows while it runs; all optional.
struct TBilansOtwImportHooks
{
    std::function<void()> unapproved; // BILANS_ZATW went to "N"
    std::function<void(int Max)> progressStart;
    std::function<void(const QString& Info)> progressStep;
    std::function<void()> progressFinish;
};

enum class TBilansOtwImport {
    Refused, // no previous year, or it is not closed: nothing written
    Stopped, // the turnover list could not be computed: what was done is kept
    Done     // every pass ran; Lines lists the accounts not carried over
};

// The previous fiscal year of the open one: the latest year of the firm that
// ends before the open one begins. False when there is none.
bool FindPoprzedniRok(QString& Rok, QDate& Pocz, QDate& Koniec);

// Copies the previous year's closing balances into the opening balance, one
// pass per currency of the chart ("PLN" for the złoty amounts of every account).
// Lines receives the sorted refusal lines.
[[nodiscard]] TBilansOtwImport ImportBilansOtw(const TBilansOtwImportHooks& Hooks, QStringList& Lines);
