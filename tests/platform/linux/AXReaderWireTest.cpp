#include "platform/linux/AXReaderWire.h"

#include "platform/linux/FileDescriptor.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

namespace nemi::axreader {
namespace {

TEST(AXReaderWire, RequestsAndRepliesComeBackAsSent)
{
    Request request;
    request.op = Op::elementAt;
    request.pid = 4321;
    request.point = {12.5, -3};
    request.released = {1, 2, 0xffffffffffULL};
    EXPECT_EQ(decodeRequest(encode(request)), request);

    Request text;
    text.op = Op::text;
    text.element = 77;
    text.attribute = static_cast<std::uint8_t>(AXText::url);
    EXPECT_EQ(decodeRequest(encode(text)), text);

    Reply named;
    named.text = QStringLiteral("Envoyer la facture – ✓");
    EXPECT_EQ(decodeReply(encode(named)), named);
    Reply children;
    children.elements = {5, 6, 7};
    children.rect = {1, 2, 300, 40.5};
    children.number = -1;
    EXPECT_EQ(decodeReply(encode(children)), children);
    for (const AXFailure failure : {AXFailure::absent, AXFailure::cannotComplete, AXFailure::apiDisabled}) {
        Reply failed;
        failed.failure = failure;
        EXPECT_EQ(decodeReply(encode(failed)), failed);
    }
}

// Bytes that are not a whole message are refused, not half read.
TEST(AXReaderWire, RefusesWhatIsNotOneWholeMessage)
{
    Request request;
    request.op = Op::press;
    request.element = 9;
    request.released = {3, 4};
    const QByteArray good = encode(request);
    Reply reply;
    reply.text = QStringLiteral("OK");
    const QByteArray goodReply = encode(reply);

    QByteArray noOp = good;
    noOp[0] = 0;
    QByteArray unknownOp = good;
    unknownOp[0] = 10;
    QByteArray countBeyondBytes = good;
    // The released count sits after op, element, pid, x, y and attribute.
    countBeyondBytes[1 + 8 + 4 + 8 + 8 + 1] = 100;
    QByteArray unknownFailure = goodReply;
    unknownFailure[0] = 4;

    const struct {
        const char* what;
        QByteArray request;
        QByteArray reply;
    } cases[] = {
        {"empty", {}, {}},
        {"cut short", good.chopped(3), goodReply.chopped(3)},
        {"with bytes left over", good + "x", goodReply + "x"},
        {"no op", noOp, {}},
        {"an op past the last", unknownOp, {}},
        {"more elements than bytes", countBeyondBytes, {}},
        {"a failure past the last", {}, unknownFailure},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        if (!each.request.isNull()) {
            EXPECT_EQ(decodeRequest(each.request), std::nullopt);
        }
        if (!each.reply.isNull()) {
            EXPECT_EQ(decodeReply(each.reply), std::nullopt);
        }
    }
}

TEST(AXReaderWire, FramesCrossASocketAndAClosedOrSilentPeerEndsTheWait)
{
    int ends[2] = {-1, -1};
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    FileDescriptor program(ends[0]);
    FileDescriptor reader(ends[1]);
    const auto soon = [] { return std::chrono::steady_clock::now() + std::chrono::milliseconds(50); };

    ASSERT_TRUE(sendFrame(program.get(), QByteArrayLiteral("first")));
    ASSERT_TRUE(sendFrame(program.get(), QByteArray()));
    EXPECT_EQ(receiveFrame(reader.get(), std::nullopt), QByteArrayLiteral("first"));
    EXPECT_EQ(receiveFrame(reader.get(), soon()), QByteArray());
    EXPECT_EQ(receiveFrame(reader.get(), soon()), std::nullopt) << "nothing sent in time";

    // A length past the most a frame holds is a broken peer, not a read to
    // wait for.
    const char tooLong[] = {'\xff', '\xff', '\xff', '\x7f'};
    ASSERT_EQ(::send(program.get(), tooLong, sizeof tooLong, 0), ssize_t(sizeof tooLong));
    EXPECT_EQ(receiveFrame(reader.get(), soon()), std::nullopt);

    // Half a frame, then the writer goes.
    const char header[] = {10, 0, 0, 0, 'a'};
    ASSERT_EQ(::send(program.get(), header, sizeof header, 0), ssize_t(sizeof header));
    program.reset();
    EXPECT_EQ(receiveFrame(reader.get(), std::nullopt), std::nullopt);
    EXPECT_FALSE(sendFrame(reader.get(), QByteArrayLiteral("to no one"))) << "and without SIGPIPE";
}

} // namespace
} // namespace nemi::axreader
