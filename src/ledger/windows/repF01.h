// The two printed pages of the F-01 statement, laid out as the two pages of the
// 2002 F-01/I-01 statistical form: the firm's boxes and the period on page 1,
// then one line per value box: the row number, the position's name and its value
// in whole złoty with thousands groups (a value of 0 leaves the box empty).
#pragma once

#include "ledger/F01.h"

#include <QString>
#include <array>
#include <memory>
#include <vector>

namespace report {
class Report;
}

// The firm data page 1 prints.
struct TF01Firma
{
    QString Regon;
    QString Nazwa, Miejscowosc, KodPocztowy, Ulica, Dom, Lokal;
    QString Pkd;
};
TF01Firma F01FirmaBiezaca();

// "### ### ### ###": whole złoty, blank for 0.
QString F01Kwota(double Value);
// The position ids with a box on page 1 and page 2.
const std::vector<int>& F01IdsStrony(int Strona);

// Both pages as one report (page 2 starts a new page).
std::unique_ptr<report::Report> CreateRepF01(const std::array<double, kF01MaxId + 1>& Wartosci, int Kwartal,
                                             int RokRaportu, const std::vector<TF01Pozycja>& Pozycje,
                                             const TF01Firma& Firma);
