#include "core/chat/ChatDay.h"
#include "core/chat/ChatTranscript.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

class ChatDayTest : public testing::Test {
protected:
    const QTimeZone zone = QTimeZone("America/New_York");
    const QLocale english = QLocale(QLocale::English, QLocale::UnitedStates);
    const QCalendar gregorian;
    // Thursday 14 March 2024, 00:30 in New York (04:30 UTC).
    const QDateTime now = QDateTime(QDate(2024, 3, 14), QTime(0, 30), zone);

    QDateTime at(QDate day, QTime time = QTime(12, 0)) const { return QDateTime(day, time, zone); }

    QString label(const QDateTime& date) const { return ChatDay::label(date, now, gregorian, english, zone); }
};

TEST_F(ChatDayTest, NamesTheDayRelativeToNowInTheGivenZone)
{
    const struct {
        QDateTime date;
        const char* label;
    } cases[] = {
        {at(QDate(2024, 3, 14), QTime(0, 0)), "Today"},
        {at(QDate(2024, 3, 14), QTime(23, 59)), "Today"},
        {at(QDate(2024, 3, 13), QTime(23, 59)), "Yesterday"},
        {at(QDate(2024, 3, 13), QTime(0, 0)), "Yesterday"},
        {at(QDate(2024, 3, 11)), "Monday"},
        {at(QDate(2024, 3, 8)), "Friday"},
        {at(QDate(2024, 3, 7)), "Mar 7"},
        {at(QDate(2024, 3, 4)), "Mar 4"},
        {at(QDate(2023, 3, 4)), "Mar 4, 2023"},
        {at(QDate(2023, 12, 31)), "Dec 31, 2023"},
        // After today.
        {at(QDate(2024, 3, 15)), "Mar 15"},
        // 03:00 UTC on the 14th is the 13th, 23:00, in New York.
        {QDateTime(QDate(2024, 3, 14), QTime(3, 0), Qt::UTC), "Yesterday"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(label(c.date), QString::fromUtf8(c.label)) << c.date.toString(Qt::ISODate).toStdString();
    }
}

TEST_F(ChatDayTest, CountsDaysAcrossAClockChange)
{
    // Clocks in New York go forward on 10 March 2024; the 11th is one day on.
    const QDateTime monday = QDateTime(QDate(2024, 3, 11), QTime(0, 10), zone);
    EXPECT_EQ(ChatDay::label(at(QDate(2024, 3, 10), QTime(0, 5)), monday, gregorian, english, zone),
        QStringLiteral("Yesterday"));
    EXPECT_EQ(ChatDay::label(at(QDate(2024, 3, 9), QTime(23, 0)), monday, gregorian, english, zone),
        QStringLiteral("Saturday"));
}

TEST(ChatDay, ShortensTheLocalesOwnDateFormat)
{
    const struct {
        QLocale locale;
        const char* withYear;
        const char* withoutYear;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "MMM d, yyyy", "MMM d"},
        {QLocale(QLocale::German, QLocale::Germany), "d. MMM yyyy", "d. MMM"},
        {QLocale(QLocale::French, QLocale::France), "d MMM yyyy", "d MMM"},
        {QLocale(QLocale::Spanish, QLocale::Spain), "d 'de' MMM 'de' yyyy", "d 'de' MMM"},
        {QLocale(QLocale::Japanese, QLocale::Japan), "yyyy年M月d日", "M月d日"},
    };
    for (const auto& c : cases) {
        const QString name = c.locale.name();
        EXPECT_EQ(ChatDay::monthDayFormat(c.locale, true), QString::fromUtf8(c.withYear)) << name.toStdString();
        EXPECT_EQ(ChatDay::monthDayFormat(c.locale, false), QString::fromUtf8(c.withoutYear)) << name.toStdString();
    }
}

TEST_F(ChatDayTest, PutsASeparatorAtEveryChangeOfDay)
{
    const auto message = [&](const char* id, QDate day) {
        return ChatMessage{QString::fromUtf8(id), QStringLiteral("user"), {}, at(day), {}, false};
    };
    const ChatMessage a = message("a", QDate(2024, 3, 13));
    const ChatMessage b = message("b", QDate(2024, 3, 14));
    const ChatMessage c = message("c", QDate(2024, 3, 14));
    const ChatMessage d = message("d", QDate(2024, 3, 13));
    const auto rows = ChatTranscript::rows({a, b, c, d}, now, gregorian, english, zone);
    std::vector<QString> ids;
    for (const ChatRow& row : rows) {
        ids.push_back(row.id());
    }
    EXPECT_EQ(ids, (std::vector<QString>{QStringLiteral("day-Yesterday"), QStringLiteral("a"), QStringLiteral("day-Today"),
                       QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("day-Yesterday"), QStringLiteral("d")}));
    EXPECT_EQ(rows[1], ChatRow{a});
    EXPECT_TRUE(ChatTranscript::rows({}, now, gregorian, english, zone).empty());
}

} // namespace
} // namespace nemi
