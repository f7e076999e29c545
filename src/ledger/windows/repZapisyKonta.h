// The account statement printout: the postings of an account (or of a group of
// accounts) as the caller's dataset holds them, with the dictionary entry the
// account is bound to under the title, page sums carried from page to page and
// a closing summary of balances.
#pragma once

#include <QDate>
#include <QString>
#include <memory>

namespace db {
class Dataset;
}
namespace ledgerkit {
struct TRepFrame;
}
namespace report {
class CarriedSums;
class Report;
} // namespace report

struct TZapisyKontaPrint
{
    bool ShowPreview = true; // false: straight to the printer
    QString AccountText;
    QString AccountName;
    QDate DateFrom, DateTo;
    bool PostedOnly = false;
    bool IsGroup = false;
    QString Currency; // empty or "PLN": PLN amounts
    double BoWn = 0, BoMa = 0;
    double PrzedWn = 0, PrzedMa = 0;
};

// The report over the postings (fields of the account entries' query); the full
// description layout when the user setting ZEST_ZAP_PELNY_OPIS is "T".
std::unique_ptr<report::Report> CreateZapisyKontaRep(const TZapisyKontaPrint& Args, db::Dataset& Postings);
// The closing summary of an entries printout: the opening balance, the turnovers
// before the period, the printed turnovers (the carried and page sums when it
// prints) and the cumulative line, each with its netted balance.
void AddPodsumowanieZapisow(ledgerkit::TRepFrame& Frame, const TZapisyKontaPrint& Args,
                            std::shared_ptr<report::CarriedSums> Sums);

// The carried-sums page footer of the entries printouts: "Z przeniesienia", the
// page's sums and the cumulative line from Top (mm), the page lines at LinesTop.
void AddStopkaSumStron(ledgerkit::TRepFrame& Frame, const std::shared_ptr<report::CarriedSums>& Sums,
                       double Top, double LinesTop);

// Prints it by the preview rule (or straight to the printer); the dataset keeps its row.
void PrintZapisyKonta(const TZapisyKontaPrint& Args, db::Dataset& Postings);
