// The run of a PDF-era VAT-7 or VAT-7K declaration (kinds 2, 3, 5, 6, 22, 23,
// 28, 29): its edition's table, the row of a period, the computation from the
// VAT registers of at most the two newest fiscal years begun by the period's
// last day, the carried surplus, and the totals with the settlement.
#pragma once

#include "declarations/vat7/Vat7RunBase.h"

#include <QList>

#include <memory>
#include <optional>

class TZoConnect;

namespace vat7 {

inline const QString kBrakLatObrachunkowych =
    QStringLiteral("Nie można odczytać wymaganych informacji z baz firmy.\r\nPrawdopodobnie uszkodzona jest "
                   "tabela lat obrachunkowych.");

class TVat7Run : public TVat7RunBase
{
public:
    // Kind of the kind table; the quarterly flag follows from it.
    explicit TVat7Run(std::uint8_t Rodzaj);
    ~TVat7Run() override; // releases the period's lock

    const TEdycjaVat7& EdycjaVat7() const { return *vat7_; }

    // The positions from the books, the carried surplus, the purchases by the
    // sales coefficient, then the sums. False (the positions as they were or
    // cleared) when the fiscal years or a year's location cannot be read.
    bool ComputeFromBooks(services::Findings& F) override;
    void RecalculateSums(services::Findings& F) override;
    // The "no" of the VAT-ZD question empties the count after it.
    void CheckBoxClick(const QString& Pole) override;

    // The fiscal years read: at most this many, newest first.
    static constexpr int kMaxLat = 2;

protected:
    void InitRows() override;

private:
    // The record lock of the period a new declaration is appended for, taken as
    // an edit of a stored row takes it, so two workstations never fill one period.
    void lockOkres();
    void unlockOkres();

    const TEdycjaVat7* vat7_;
    QString lockedKey_;
};

// The edition's lock key of a period (as a stored row of the table is locked).
QString KluczBlokady(int Rok, int Miesiac);

// Another fiscal year's location through a private connection of its own, so the
// year the user works in stays untouched; disconnected when it goes. Throws
// db::Error when the year cannot be opened.
std::unique_ptr<TZoConnect> PolaczRokVat7(int Rok);

// The fiscal years a period's registers are read from: the newest ones (at most
// TVat7Run::kMaxLat) that reach the period's end. False when they cannot be read.
bool LataOkresuVat7(const std::optional<TOkresVat7>& Okres, QList<int>& Lata);
// The surplus typed in the start values, for the start month only.
std::optional<double> NadwyzkaStartowa(db::Database& Firma, int Rok, int Miesiac);

// A run of a VAT-7/VAT-7K kind; nullptr for any other kind.
TDeklaracjaRun* CreateVat7Run(std::uint8_t Rodzaj);
// Registers the VAT-7 and VAT-7K kinds' runs with the declaration framework.
void RegisterVat7Runs();

} // namespace vat7
