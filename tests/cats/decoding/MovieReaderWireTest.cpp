#include "cats/decoding/linux/MovieReaderWire.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace nemi::moviereader {
namespace {

TEST(MovieReaderWire, RequestsAndRepliesComeBackAsSent)
{
    for (const Request& request :
        {Request{Op::open, QStringLiteral("/cats/ünder/idle-sit.mov"), DecodeLimits{512, 30, 1 << 20}, {}},
            Request{Op::next, {}, {}, FrameTarget{{96, 72}, true}}, Request{Op::next, {}, {}, {}},
            Request{Op::length, QStringLiteral("/a.mp4"), {}, {}}, Request{Op::letGo, {}, {}, {}},
            Request{Op::hold, {}, {}, {}}}) {
        EXPECT_EQ(decodeRequest(encode(request)), request);
    }

    Reply track;
    track.answer = Answer::track;
    track.track = MovieTrack{"h264", {384, 768}, 90, 23.976, "bt709/bt709/-"};
    Reply frame;
    frame.answer = Answer::frame;
    frame.width = 3;
    frame.height = 2;
    frame.pixels = QByteArray(3 * 2 * 4, '\x7f');
    Reply fault;
    fault.answer = Answer::fault;
    fault.fault = MovieFault::framesTooLarge;
    Reply known;
    known.answer = Answer::length;
    known.seconds = 2.5;
    Reply unknown;
    unknown.answer = Answer::length;
    Reply end;
    Reply none;
    none.answer = Answer::noPixels;
    for (const Reply& reply : {track, frame, fault, known, unknown, end, none}) {
        EXPECT_EQ(decodeReply(encode(reply)), reply) << static_cast<int>(reply.answer);
    }
}

// The reader sends a frame from the converter's buffer, whose rows are
// padded: the message holds each row's pixels only, as a frame reply does.
TEST(MovieReaderWire, AFrameFromPaddedRowsIsSentAsItsPixelsAlone)
{
    constexpr int width = 3;
    constexpr int height = 2;
    constexpr std::ptrdiff_t rowBytes = 64;
    std::vector<std::uint8_t> padded(rowBytes * height, 0xee);
    Reply frame;
    frame.answer = Answer::frame;
    frame.width = width;
    frame.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width * 4; ++x) {
            padded[static_cast<std::size_t>(y * rowBytes + x)] = static_cast<std::uint8_t>(y * 16 + x);
            frame.pixels.append(static_cast<char>(y * 16 + x));
        }
    }
    const QByteArray sent = encodeFrame(BgraView{padded.data(), width, height, rowBytes});
    EXPECT_EQ(sent, encode(frame));
    EXPECT_EQ(decodeReply(sent), frame);
}

// Bytes that are not a whole message are refused, not half read.
TEST(MovieReaderWire, RefusesWhatIsNotOneWholeMessage)
{
    const QByteArray open = encode(Request{Op::open, QStringLiteral("/a.mov"), {}, {}});
    QByteArray unknownOp = open;
    unknownOp[0] = 9;
    // The stacked flag, the last byte, is 0 or 1.
    QByteArray flagOfTwo = open;
    flagOfTwo[flagOfTwo.size() - 1] = 2;
    for (const QByteArray& bytes : {open.chopped(1), open + 'x', unknownOp, flagOfTwo, QByteArray()}) {
        EXPECT_FALSE(decodeRequest(bytes)) << bytes.toHex().toStdString();
    }

    Reply frame;
    frame.answer = Answer::frame;
    frame.width = 2;
    frame.height = 2;
    frame.pixels = QByteArray(16, '\0');
    const QByteArray good = encode(frame);
    ASSERT_TRUE(decodeReply(good));
    Reply fault;
    fault.answer = Answer::fault;
    QByteArray unknownFault = encode(fault);
    unknownFault[1] = 40;
    QByteArray unknownAnswer = good;
    unknownAnswer[0] = 0;
    // The length's flag, the byte after the answer, is 0 or 1.
    Reply length;
    length.answer = Answer::length;
    length.seconds = 2.5;
    QByteArray lengthFlagOfTwo = encode(length);
    lengthFlagOfTwo[1] = 2;
    for (const QByteArray& bytes :
        {good.chopped(1), good + 'x', unknownFault, unknownAnswer, lengthFlagOfTwo, QByteArray()}) {
        EXPECT_FALSE(decodeReply(bytes)) << bytes.toHex().toStdString();
    }
}

} // namespace
} // namespace nemi::moviereader
