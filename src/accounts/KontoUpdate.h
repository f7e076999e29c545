// The account rules: every account a dialog or an import creates or changes is
// validated here against its parent and the data already booked, cached, and
// written or discarded as a whole.
#pragma once

#include <QString>
#include <cstdint>

namespace db {
class Database;
class Table;
}

struct TKontoRec
{
    int32_t ID = 0;
    QString NUMER;
    QString NAZWA;
    QString RODZAJ;
    QString TYP;
    QString ZABLOKOWANE;
    QString WALUTA;
    QString VAT;
    int32_t IDKART = 0;
    int32_t IDKARTPOZ = 0;
};
