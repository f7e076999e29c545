// Stored dates read by hand give exactly what the format parser gives.
#include "platform/db/Types.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace {

// The reference reading. Ten characters are a bare date and become midnight; other lengths are cut
// to 19 characters, so the fraction in "10:00:00.250" is dropped before parsing.
QDateTime slow(const QString& text)
{
    if (text.size() == 10) {
        const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
    }
    return QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

TEST(StorageDates, ReadLikeTheFormatParser)
{
    // The two 02:30 cases matter in Central European time, where the first falls in the skipped
    // hour and the second in the repeated one.
    const char* const cases[] = {
        "2024-03-01 00:00:00", "2024-12-31 23:59:59", "2004-05-01 12:30:45", "2024-02-29 00:00:00",
        "2023-02-29 00:00:00", "2024-13-01 00:00:00", "2024-00-10 00:00:00", "2024-01-01 24:00:00",
        "2024-01-01 10:60:00", "2024-01-01 10:00:61", "2024-01-01 10:00:00.250", "2024-01-01T10:00:00",
        "2024-1-01 10:00:00x", "2024/01/01 10:00:00", "20a4-01-01 10:00:00", "0000-01-01 00:00:00",
        "2024-03-31 02:30:00", "2024-10-27 02:30:00", "2024-03-01", "2024-02-30", "2024-3-01x",
        "abcdefghij", "", "2024-03-01 1", " 2024-03-01 00:00:00",
    };
    for (const char* c : cases) {
        const QString text = QString::fromLatin1(c);
        const QDateTime expected = slow(text), got = db::dateTimeFromStorage(text);
        EXPECT_EQ(got.isValid(), expected.isValid()) << c;
        // An unreadable text has no value to compare, so validity is the whole check. For readable
        // ones, equality of QDateTime compares instants, hence the separate checks of date, time
        // and time spec.
        if (expected.isValid()) {
            EXPECT_EQ(got, expected) << c;
            EXPECT_EQ(got.date(), expected.date()) << c;
            EXPECT_EQ(got.time(), expected.time()) << c;
            EXPECT_EQ(got.timeSpec(), expected.timeSpec()) << c;
        }
    }
}

} // namespace
