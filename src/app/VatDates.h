// The dates on which the VAT law changed the rates, the register kinds and the
// declaration rows. The VAT rate and register windows pick the rules of a document
// by comparing its VAT date (a whole day) with these.
#pragma once

#include <QDate>

QDate VatDate1994(); // 1994-01-01
QDate VatDate2004(); // 2004-05-01: the register kinds and rate ids above 100 start here
QDate VatDate2008(); // 2008-01-01
QDate VatDate2011(); // 2011-01-01
