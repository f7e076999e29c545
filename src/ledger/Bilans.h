// The balance sheet ("Tabela Bilansu") of a period: for every position of the
// layout version in force (year parameter WERSJA_TB) the sums of the balances of
// its assigned accounts, taken from the period's balances and
// carried up to the roots, each side with its own signs, plus the net result of
// the profit and loss statement on the version's result positions. The profit and
// loss statement is computed here, hidden, on the same balances: one
// computation, which the e-statement may keep to read afterwards.
#pragma once

#include "ledger/BilansSumy.h"
#include "ledger/RachunekWyn.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// The profit and the loss position of a layout version.
struct TPozycjeWynikuBilansu
{
    int Zysk = 60;
    int Strata = 61;
};
TPozycjeWynikuBilansu PozycjeWynikuBilansu(int Wersja);

// The sums, on plain data: every assignment of the version up from its position
// (rounded to 2 decimals at each step), then the three result amounts (the
// previous one only when WithPrevious). Step runs before each assignment.
void SumPrzypisaniaBilansu(TarrSumyBil& Sumy, int Wersja, const std::vector<TPrzypisanie>& Przypisania,
                           const TSaldaKont& Salda, const std::function<void()>& Step = {});
void AddWynikBilansu(TarrSumyBil& Sumy, int Wersja, const TWynikFinansowy& Wynik, bool WithPrevious);
TSumaBilansowa ComputeSumaBilansowa(const TarrSumyBil& Sumy, int Wersja);

class TdmBilans
{
public:
    TdmBilans();
    ~TdmBilans();

    // WERSJA_TB as a number (0 when not one); compared by its low byte.
    static int ReadWersja();
    int Wersja() const { return wersja_; }

    bool ShowMessages = true;
    TOkresZestawienia Okres;

    // Whether the version has assignments; tells when not.
    bool CheckPrzypisania();
    // Takes the period's balances, computing them when none are given.
    bool OpenSalda(TSaldaOkresuPtr Salda);
    // The sums and the result positions; the hidden profit and loss statement
    // stays unless released.
    bool ComputeSumy(bool ReleaseRachunek);

    const TarrSumyBil& Sumy() const { return sumy_; }
    int MaxId() const { return int(sumy_.size()) - 1; }
    TWynikFinansowy Kwoty(int Id) const;
    const TWynikFinansowy& Wynik() const { return wynik_; }
    TSumaBilansowa SumaBilansowa() const { return ComputeSumaBilansowa(sumy_, wersja_); }
    const TSaldaOkresuPtr& Salda() const { return salda_; }
    // What the assignments count twice or miss on these balances (told with messages).
    const QStringList& Uwagi() const { return uwagi_; }

    // The hidden profit and loss statement (null once released or when it failed).
    TRachunekWyn* Rachunek() const { return rachunek_.get(); }
    void ReleaseRachunek() { rachunek_.reset(); }

private:
    int wersja_ = 0;
    TSaldaOkresuPtr salda_;
    TarrSumyBil sumy_;
    TWynikFinansowy wynik_;
    QStringList uwagi_;
    std::unique_ptr<TRachunekWyn> rachunek_;
};

// Checks the assignments, asks the period (through the dialog hook) when
// AskPeriod, computes the balances unless given, and the sums. Null after a
// refusal (told) or a cancelled dialog.
std::unique_ptr<TdmBilans> CreateBilans(TOkresZestawienia& Okres, bool AskPeriod, bool ReleaseRachunek,
                                        bool ShowMessages, TSaldaOkresuPtr Salda = nullptr);

// The period dialog of the balance sheet, set by the windows; false when cancelled.
std::function<bool(TOkresZestawienia&)>& BilansPeriodDialog();
