// The monthly turnovers of an account (or of a set of accounts) as the entries
// windows show and print them: the summary window "PODSUMOWANIE OBROTÓW KONTA"
// with the month table, its printout, and the small window of the sums of the
// marked entries.
#pragma once

#include "ledger/windows/LedgerWindowKit.h"
#include "platform/widgets/Form.h"

class QLabel;
class QPushButton;
class TDBGridSel;

namespace widgets {
class DataSourceComponent;
}

// What the summary window shows and prints: PLN or currency figures with their
// month table and currency code.
struct TObrotyMiesArgs
{
    QString AccountText; // the account number, or the mask or group text
    QString AccountName;
    bool PostedOnly = false;
    QDate DateFrom, DateTo;
    bool IsGroup = false;
    QString Currency = QStringLiteral("PLN");
    double BoWn = 0, BoMa = 0;
    double PrzedWn = 0, PrzedMa = 0, OkresWn = 0, OkresMa = 0;
    db::Dataset* Months = nullptr;
};

class TfrmObrotyMiesKonta : public widgets::Form
{
public:
    explicit TfrmObrotyMiesKonta(const TObrotyMiesArgs& Args, QWidget* parent = nullptr);

    QLabel* lblKonto;
    QLabel* lblZakres;
    QLabel* lblZaks;
    QLabel* lblWaluta;
    ledgerkit::TPanelObrotow* pnlObroty;
    TDBGridSel* dbgMiesiace;
    QPushButton* btnDrukuj;
    QPushButton* btnZamknij;
    widgets::DataSourceComponent* dsMiesiace;

private:
    TObrotyMiesArgs args_;
};

void ShowObrotyMies(const TObrotyMiesArgs& Args);
std::unique_ptr<report::Report> CreateObrotyMiesRep(const TObrotyMiesArgs& Args);
void PrintObrotyMies(const TObrotyMiesArgs& Args);

