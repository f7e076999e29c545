// The VAT-law dates: see VatDates.h.
#include "app/VatDates.h"

QDate VatDate1994()
{
    return QDate(1994, 1, 1);
}
QDate VatDate2004()
{
    return QDate(2004, 5, 1);
}
QDate VatDate2008()
{
    return QDate(2008, 1, 1);
}
QDate VatDate2011()
{
    return QDate(2011, 1, 1);
}
