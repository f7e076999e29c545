#include "accounts/KontoUpdate.h"

#include <gtest/gtest.h>

TEST(KontoUpdate, RecordStartsEmpty)
{
    const TKontoRec rec;
    EXPECT_EQ(rec.ID, 0);
    EXPECT_TRUE(rec.NUMER.isEmpty());
}
