// The character-printer printouts of the turnover and balance list, 132
// columns wide, one per layout of the graphical ones: month-end balances of the
// analytic accounts, the monthly list of synthetic accounts, and the full and the
// short list of chosen accounts. They print every row the list shows (the grid's
// marks do not apply) and sum as the graphical ones do, except that the monthly
// synthetic list is not rounded.
#pragma once

#include "ledger/TxtRep.h"
#include "ledger/ZestSald.h"

#include <QDate>
#include <memory>

namespace db {
class Dataset;
}

// What every layout shares: the totals of the pass and its page flags.
class TfrmTxtZestSaldBase : public TfrmTxtRep
{
public:
    ~TfrmTxtZestSaldBase() override;

protected:
    TfrmTxtZestSaldBase(const QString& Title, bool PostedOnly, db::Dataset& Table, int Columns);
    struct Pass;
    std::shared_ptr<Pass> pass_;
    db::Dataset& table_;
};

class TfrmTxtObrotySalda : public TfrmTxtZestSaldBase
{
public:
    TfrmTxtObrotySalda(const QString& PeriodText, const QString& ClosedCaption, bool NonZeroBalanceOnly,
                       bool PostedOnly, db::Dataset& Table);
};

class TfrmTxtObrotySaldaSynt : public TfrmTxtZestSaldBase
{
public:
    TfrmTxtObrotySaldaSynt(const QString& PeriodText, bool PostedOnly, db::Dataset& Table);
};

class TfrmTxtObrotySaldaPelne : public TfrmTxtZestSaldBase
{
public:
    TfrmTxtObrotySaldaPelne(const TZestSaldArgs& Args, db::Dataset& Table);
};

class TfrmTxtObrotySaldaSkroc : public TfrmTxtZestSaldBase
{
public:
    TfrmTxtObrotySaldaSkroc(const TZestSaldArgs& Args, db::Dataset& Table);
};

// Build the layout over the list's table, apply the user's text-printer settings
// and open the text preview. The table keeps its record.
void PrintTxtObrotySalda(const QString& PeriodText, const QString& ClosedCaption, bool NonZeroBalanceOnly,
                         bool PostedOnly, db::Dataset& Table);
void PrintTxtObrotySaldaSynt(const QString& PeriodText, bool PostedOnly, db::Dataset& Table);
void PrintTxtObrotySaldaPelne(const TZestSaldArgs& Args, db::Dataset& Table);
void PrintTxtObrotySaldaSkroc(const TZestSaldArgs& Args, db::Dataset& Table);
