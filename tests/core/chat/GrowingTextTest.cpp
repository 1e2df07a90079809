#include "core/chat/GrowingText.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace nemi {
namespace {

// Each text handed out keeps what it said whatever grows after it, whether
// its reader holds it on (the views of a chat not shown) or lets it go.
TEST(GrowingTextTest, TextsHandedOutKeepTheirWordsWhileTheAnswerGrows)
{
    struct Step {
        bool whole;
        QString text;
        QString expected;
    };
    const std::vector<Step> steps{
        {false, QStringLiteral("The build"), QStringLiteral("The build")},
        {false, QStringLiteral(" picks up"), QStringLiteral("The build picks up")},
        {false, QString(), QStringLiteral("The build picks up")},
        {false, QStringLiteral(" the old compiler"), QStringLiteral("The build picks up the old compiler")},
        {true, QStringLiteral("Set CC"), QStringLiteral("Set CC")},
        {false, QStringLiteral(" first."), QStringLiteral("Set CC first.")},
        {false, QStringLiteral(" 😺"), QStringLiteral("Set CC first. 😺")},
        {true, QString(), QString()},
        {false, QStringLiteral("Again"), QStringLiteral("Again")},
    };
    for (const bool readersHoldOn : {true, false}) {
        SCOPED_TRACE(readersHoldOn ? "readers hold every text" : "readers hold the latest text");
        GrowingText growing;
        std::vector<QString> held;
        std::vector<QString> expected;
        QString latest;
        for (const Step& step : steps) {
            if (step.whole) {
                growing.assign(step.text);
            } else {
                growing.append(step.text);
            }
            ASSERT_EQ(growing.text(), step.expected);
            if (readersHoldOn) {
                held.push_back(growing.text());
                expected.push_back(step.expected);
            }
            latest = growing.text();
            for (std::size_t index = 0; index < held.size(); ++index) {
                EXPECT_EQ(held[index], expected[index]) << "text " << index << " changed under its reader";
            }
        }
        EXPECT_EQ(latest, QStringLiteral("Again"));
    }
}

// A piece costs in proportion to itself: once the views took the newer
// text, the two buffers grow in place, not a new copy of the whole answer
// for each piece.
TEST(GrowingTextTest, PiecesGrowTheBuffersInPlaceOnceReadersLetGo)
{
    GrowingText growing;
    growing.assign(QString(100'000, QLatin1Char('a')));
    QString view = growing.text();
    std::set<const QChar*> buffers;
    for (int piece = 0; piece < 400; ++piece) {
        growing.append(QStringLiteral("so set CC"));
        view = growing.text();
        buffers.insert(view.constData());
    }
    EXPECT_EQ(view.size(), 100'000 + 400 * 9);
    EXPECT_TRUE(view.endsWith(QStringLiteral("so set CCso set CC")));
    EXPECT_LE(buffers.size(), 8U) << "pieces copied the whole answer";
}

} // namespace
} // namespace nemi
