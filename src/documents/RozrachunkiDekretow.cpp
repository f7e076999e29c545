// Placeholder until built.
#include "documents/RozrachunkiDekretow.h"

#include <stdexcept>

void UpdateRozrachFromDekret(int, db::Dataset&, db::Dataset&, db::Dataset*, db::Dataset&, const QString&,
                             const QString&, bool, const QDate&)
{
    throw std::logic_error("UpdateRozrachFromDekret");
}
void SubtractDekretFromRozrach(int, db::Dataset&, db::Dataset&, db::Dataset&, double, double)
{
    throw std::logic_error("SubtractDekretFromRozrach");
}
bool CanDeleteRozrach(int, db::Dataset*, db::Dataset&, db::Dataset&, int, QString&)
{
    throw std::logic_error("CanDeleteRozrach");
}
bool DeleteRozrach(int, db::Dataset*, db::Dataset&, int, QString&, db::Dataset&)
{
    throw std::logic_error("DeleteRozrach");
}
