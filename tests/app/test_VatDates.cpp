// The VAT-law dates the VAT windows compare documents with.
#include "app/VatDates.h"

#include <gtest/gtest.h>

TEST(VatDates, TheFourDatesOfTheLaw)
{
    EXPECT_EQ(VatDate1994(), QDate(1994, 1, 1));
    EXPECT_EQ(VatDate2004(), QDate(2004, 5, 1));
    EXPECT_EQ(VatDate2008(), QDate(2008, 1, 1));
    EXPECT_EQ(VatDate2011(), QDate(2011, 1, 1));
}
