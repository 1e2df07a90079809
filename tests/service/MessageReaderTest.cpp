#include "service/MessageReader.h"

#include "support/platform/ManualTimers.h"
#include "support/service/TestEventLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace nemi {
namespace {

using namespace Qt::StringLiterals;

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

// Pieces that wait together are handed back as one, as long as each goes
// on from the one before it (the same task's pieces on the same link, with
// no whole text or other message between them) and the joined piece is no
// larger than a large message. What is handed back adds up to what came,
// in order.
TEST_F(MessageReaderTest, PiecesOfAnAnswerThatWaitTogetherAreHandedBackAsOne)
{
    const auto piece = [](const char* task, const char* delta) {
        return QStringLiteral(R"({"type":"agent.message","task":"%1","delta":"%2"})")
            .arg(QLatin1String(task), QLatin1String(delta));
    };
    reader.read(1, piece("t", "a"));
    reader.read(1, piece("t", "b"));
    reader.read(1, piece("t", "c"));
    reader.read(1, piece("u", "d"));
    reader.read(2, piece("u", "e"));
    reader.read(2, QStringLiteral(R"({"type":"agent.message","task":"u","text":"whole"})"));
    reader.read(2, piece("u", "f"));
    reader.read(2, QStringLiteral(R"({"type":"pong"})"));
    reader.read(2, piece("u", "g"));
    reader.read(2, piece("u", "h"));
    const qsizetype half = MessageReader::largeMessage / 2 + 1;
    reader.read(2, answerPiece(half));
    reader.read(2, answerPiece(half));
    // Read on the thread while this one is busy, as in a flood.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(spinUntil([&] { return handed.size() >= 9; }, 20000));
    spinFor(50);
    ASSERT_EQ(handed.size(), 9u);

    std::vector<std::tuple<std::uint64_t, QString, QString>> back;
    for (const auto& [tag, reading] : handed) {
        ASSERT_TRUE(reading.has_value());
        const auto* message = std::get_if<ServerMessage::AgentMessage>(&reading->payload);
        back.emplace_back(tag, message ? message->task : reading->type(),
            message ? message->text.value_or(message->delta.value_or(QString())) : QString());
    }
    using Back = std::tuple<std::uint64_t, QString, QString>;
    EXPECT_EQ(back, (std::vector<Back>{{1, u"t"_s, u"abc"_s}, {1, u"u"_s, u"d"_s}, {2, u"u"_s, u"e"_s},
                        {2, u"u"_s, u"whole"_s}, {2, u"u"_s, u"f"_s}, {2, u"pong"_s, QString()},
                        {2, u"u"_s, u"gh"_s}, {2, u"t"_s, QString(half, u'a')}, {2, u"t"_s, QString(half, u'a')}}));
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
