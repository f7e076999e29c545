// Placeholder until built.
#include "documents/windows/edDekret.h"

int EditDekret(int, int, db::Dataset&, db::Dataset&, db::Dataset&, db::Dataset&, int, const QString&,
               const QString&, const QString&, double, double, QWidget*)
{
    return 2;
}
