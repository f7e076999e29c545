// The posting record ("dekretacja") of one saved document: a page with the
// booking month, journal symbol, document and voucher numbers, the postings and
// the signature lines, printed without the preview.
#pragma once

#include <QString>
#include <memory>

namespace db {
class Dataset;
}
namespace report {
class Report;
}

// The report reads Zapisy when it is prepared; Zapisy must outlive it.
std::unique_ptr<report::Report> CreateRepDekretacja(db::Dataset& Zapisy, int Rok, int Miesiac,
                                                    const QString& NumerDow, const QString& Numer,
                                                    const QString& Symbol);
