// The run of a CIT-2 declaration (form version 17) with its CIT-2/O annex
// (version 3) in the fiscal year's location: the period and the header from the
// firm, revenue and costs from the turnover-and-balance list over the tax
// profit-and-loss assignments, the positions carried from the previous month
// and derived (Cit2ObliczPozycje), the unusual period asked about before saving.
#pragma once

#include "declarations/DeklaracjaRun.h"

#include <QVariantMap>

struct TCit2Kwoty;

// The CIT-2 edition: tables R00041QZ and R00040QZ of the fiscal year.
TEdycjaDeklaracji EdycjaCit2V17();

class TCit2Run : public TDeklaracjaRun
{
public:
    TCit2Run();

    // Opens the rows: a new declaration appended (and then computed whole by
    // the caller), or the stored one put into edit. Reads the previous month.
    bool Open(bool Nowa, services::Findings& F);

    // Header: the period, the firm and the books; Carry: from the previous
    // declaration; Derive: the positions that follow. False when a check stopped
    // it (the finding's field names the position, "POZ_4" or "POZ_5").
    bool Compute(bool Header, bool Carry, bool Derive, services::Findings& F);

    bool ComputeFromBooks(services::Findings& F) override { return Compute(true, true, true, F); }
    void RecalculateSums(services::Findings& F) override { Compute(false, false, true, F); }
    // The unusual period's question (key "okres").
    void Check(services::Findings& F) override;
    // Every CIT-2 table of every version and its annexes (Cit2DeleteDeklaracja).
    bool DeleteNewest() override;

    db::Table& Cit2() { return Deklaracja(); }
    db::Table& CitO() { return Zalacznik(0); }
    // The annex pages are shown only when annexes are filed (POZ_52 > 0).
    bool MaZalaczniki();

protected:
    bool LocateRows(services::Findings& F) override;
    void BeforeSave() override;

private:
    TCit2Kwoty readKwoty();
    void writeKwoty(const TCit2Kwoty& K);

    bool nowa_ = true;
    bool maPoprzednia_ = false;
    QVariantMap popDekl_, popCitO_;
};
