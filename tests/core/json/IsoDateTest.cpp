#include "core/json/IsoDate.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace nemi {
namespace {

TEST(IsoDate, TrimmingFractionBringsSecondsToThreeDigits)
{
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"2026-03-01T10:20:30.123456Z", "2026-03-01T10:20:30.123Z"},
        {"2026-03-01T10:20:30.5+02:00", "2026-03-01T10:20:30.500+02:00"},
        {"2026-03-01T10:20:30Z", "2026-03-01T10:20:30Z"},
        {"2026.03.01", "2026.03.01"},          // the dot is not in a time
        {"2026-03-01T10:20:30.Z", "2026-03-01T10:20:30.Z"}, // no digits after the dot
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsoDate::trimmingFraction(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
    }
}

TEST(IsoDate, ParsesInternetDateTimesWithOrWithoutFraction)
{
    const QDateTime expected(QDate(2026, 3, 1), QTime(10, 20, 30, 123), Qt::UTC);
    EXPECT_EQ(IsoDate::parse(QStringLiteral("2026-03-01T10:20:30.123456Z")), expected);
    EXPECT_EQ(IsoDate::parse(QStringLiteral("2026-03-01T12:20:30.123+02:00")), expected);
    EXPECT_EQ(IsoDate::parse(QStringLiteral("2026-03-01T10:20:30Z")),
        QDateTime(QDate(2026, 3, 1), QTime(10, 20, 30), Qt::UTC));
}

TEST(IsoDate, RefusesTextsThatAreNotInternetDateTimes)
{
    for (const char* text : {"2026-03-01", "2026-03-01T10:20:30", "2026-03-01T10:20:30.123",
             "2026-02-30T10:20:30Z", "2026-03-01T25:00:00Z", "yesterday", "",
             "2026-03-01T10:20:30+24:00", "2026-03-01 10:20:30Z"}) {
        EXPECT_FALSE(IsoDate::parse(QString::fromUtf8(text)).has_value()) << text;
    }
}

TEST(IsoDate, FormatWritesUtcWithMilliseconds)
{
    const QDateTime date(QDate(2026, 3, 1), QTime(12, 20, 30, 5), QTimeZone(7200));
    EXPECT_EQ(IsoDate::format(date), QStringLiteral("2026-03-01T10:20:30.005Z"));
    EXPECT_EQ(IsoDate::parse(IsoDate::format(date)), date);
}

TEST(IsoDate, FormatSecondsCutsTheFractionInsteadOfRounding)
{
    const QDateTime date(QDate(2026, 3, 1), QTime(12, 20, 30, 999), QTimeZone(7200));
    EXPECT_EQ(IsoDate::formatSeconds(date), QStringLiteral("2026-03-01T10:20:30Z"));
}

} // namespace
} // namespace nemi
