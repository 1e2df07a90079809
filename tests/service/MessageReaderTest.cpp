#include "service/MessageReader.h"

#include "support/platform/ManualTimers.h"
#include "support/service/TestEventLoop.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace nemi {
namespace {

class MessageReaderTest : public ::testing::Test {
protected:
    MessageReaderTest() { testApplication(); }

    // A message of about `bytes`, read slowly for its size.
    static QString answerPiece(qsizetype bytes)
    {
        return QStringLiteral(R"({"type":"agent.message","task":"t","delta":"%1"})").arg(QString(bytes, u'a'));
    }

    ManualTimers clock;
    std::vector<std::pair<std::uint64_t, MessageReader::Reading>> handed;
    MessageReader reader{{4, std::chrono::milliseconds(10)}, clock,
        [this](std::uint64_t tag, const MessageReader::Reading& reading) { handed.emplace_back(tag, reading); }};
};

// Each message comes back with its tag in the order the messages came, a
// slow large one first, what is not a message as what is wrong with it.
TEST_F(MessageReaderTest, HandsEachReadingBackWithItsTagInTheOrderTheMessagesCame)
{
    reader.read(1, answerPiece(2 * 1024 * 1024));
    reader.read(2, QStringLiteral("not json"));
    reader.read(2, QStringLiteral(R"({"type":"pong"})"));
    reader.read(3, answerPiece(ProtocolCodec::maxMessageBytes));
    reader.read(3, QStringLiteral(R"({"type":"account.update"})"));
    EXPECT_TRUE(handed.empty()) << "read on the GUI thread";
    ASSERT_TRUE(spinUntil([&] { return handed.size() == 5; }, 20000));

    std::vector<std::uint64_t> tags;
    for (const auto& [tag, reading] : handed) {
        tags.push_back(tag);
    }
    EXPECT_EQ(tags, (std::vector<std::uint64_t>{1, 2, 2, 3, 3}));
    ASSERT_TRUE(handed[0].second.has_value());
    EXPECT_EQ(std::get<ServerMessage::AgentMessage>(handed[0].second->payload).delta->size(), 2 * 1024 * 1024);
    EXPECT_EQ(handed[1].second.error().kind, ProtocolError::Kind::malformed);
    EXPECT_EQ(handed[2].second->type(), QStringLiteral("pong"));
    EXPECT_EQ(handed[3].second.error().kind, ProtocolError::Kind::tooLarge);
    EXPECT_EQ(handed[4].second->type(), QStringLiteral("account.update"));
}

// What was taken before clear() never comes back, also a message being
// read as it is called; what is taken after it does.
TEST_F(MessageReaderTest, MessagesTakenBeforeAClearAreNeverHandedBack)
{
    reader.read(1, answerPiece(2 * 1024 * 1024));
    reader.read(1, QStringLiteral(R"({"type":"pong"})"));
    reader.clear();
    reader.read(2, QStringLiteral(R"({"type":"account.update"})"));
    ASSERT_TRUE(spinUntil([&] { return !handed.empty(); }, 20000));
    spinFor(50);
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].first, 2u);
}

} // namespace
} // namespace nemi
