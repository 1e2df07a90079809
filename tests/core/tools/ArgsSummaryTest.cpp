#include "core/tools/ArgsSummary.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

TEST(ArgsSummary, ReadsOneValueOfTheArgumentSummary)
{
    const struct {
        QString key;
        QString summary;
        std::optional<QString> expected;
    } cases[] = {
        {QStringLiteral("name"), QStringLiteral("name=Safari"), QStringLiteral("Safari")},
        {QStringLiteral("path"), QStringLiteral("from=/a path=/Users/me/My file.txt to=/b"),
            QStringLiteral("/Users/me/My file.txt")},
        // The first "b=" follows a letter, and no later one is tried.
        {QStringLiteral("b"), QStringLiteral("ab=1 b=2"), std::nullopt},
        {QStringLiteral("url"), QStringLiteral("name=x url=   "), std::nullopt},
        {QStringLiteral("url"), QStringLiteral("url= to=/b"), std::nullopt},
        {QStringLiteral("x"), QStringLiteral("a=1"), std::nullopt},
        // A value ends only where the next key=value item starts.
        {QStringLiteral("text"), QStringLiteral("action=type text=a = b 2=3 x_y=4"), QStringLiteral("a = b 2=3")},
        {QStringLiteral("text"), QStringLiteral("text=  two\nlines  "), QStringLiteral("two\nlines")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ArgsSummary::value(c.key, c.summary), c.expected)
            << c.key.toStdString() << " in " << c.summary.toStdString();
    }
}

TEST(ArgsSummary, ReadsTheFileCountOfABatchMove)
{
    const struct {
        QString summary;
        std::optional<QString> expected;
    } cases[] = {
        {QStringLiteral("moves=3 files: a → b; c → d"), QStringLiteral("3 files")},
        {QStringLiteral("moves=1 file: a → b"), QStringLiteral("1 file")},
        {QStringLiteral("moves=+2 files: a → b"), QStringLiteral("+2 files")},
        {QStringLiteral("moves=3 files a → b"), std::nullopt},
        {QStringLiteral("moves=some files: a → b"), std::nullopt},
        {QStringLiteral("moves=3 folders: a → b"), std::nullopt},
        {QStringLiteral("moves=99999999999999999999 files: a → b"), std::nullopt},
        {QStringLiteral("path=/a"), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ArgsSummary::files(c.summary), c.expected) << c.summary.toStdString();
    }
}

} // namespace
} // namespace nemi
