// The start values of the VAT-7 and VAT-7D declarations: the single row of
// F00004QZ (the month the firm settles VAT from in the system, the surplus
// carried from the last declaration made outside it, and the purchases and
// sales that only the declarations before May 2004 read) and the sales
// coefficient kept as the firm parameter WSP_SPRZEDAZY.
#pragma once

#include <QDate>
#include <QString>

#include <array>

namespace db {
class Database;
}

namespace vat7 {

struct TWartPoczVat
{
    QDate StartMonth; // invalid: not set
    double P39 = 0;   // the surplus from the previous declaration
    std::array<double, 8> P41_48{};
    std::array<double, 5> Zwol{}, Opod{}; // exempt and taxed sales, 1 to 5 months before the start
};

// The stored row; all empty when there is none.
TWartPoczVat CzytajWartPoczVat(db::Database& Firma);
// Writes the single row (inserted when there is none) in one transaction.
void ZapiszWartPoczVat(db::Database& Firma, const TWartPoczVat& W);

// The refusal of a coefficient the VAT act does not allow (1 %); empty when it may be stored.
QString SprawdzWspolczynnikVat7(int Wspolczynnik);
// A coefficient typed outside 0..100 becomes the bound; Poprawny says whether it was inside.
int ObetnijWspolczynnikVat7(int Wspolczynnik, bool* Poprawny = nullptr);
// The coefficient edit's value from the stored parameter: a number, 0 for other text,
// nothing (-1) for an empty one.
int WspolczynnikZParametru(const QString& Parametr);

// The caption of the sales row k (1 to 5 months before the start month):
// "z lutego :", "ze stycznia :", "z grudnia 2004 roku :"; without a start month
// "sprzed miesiąca :" … "sprzed pięciu miesięcy :".
QString OpisMiesiacaSprzedazy(const QDate& StartMonth, int K);

} // namespace vat7
