#pragma once

#include "cats/decoding/DecodeLimits.h"
#include "cats/decoding/MovieCodec.h"
#include "core/frames/BgraView.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>

// What the program and its movie reader (nemi-movie-reader, the process that
// alone maps the decoder module and FFmpeg) say to each other over their
// socket: a request, then its reply, each a frame of SocketFrames. One reader
// reads one movie at a time. A reader waits for the program's next request
// for as long as the program holds it; once let go, it ends unless asked
// something within idleExit.
namespace nemi::moviereader {

// A reader let go and asked nothing for this long ends, as the decoder
// module was unloaded: a decode that follows soon after still finds it.
inline constexpr std::chrono::seconds idleExit{3};

// The most one message may hold: a frame of the largest side, converted, and
// its header; a longer one is a broken peer.
inline constexpr std::uint32_t maxFrame = 4096u * 4096u * 4u + 256u;

enum class Op : std::uint8_t {
    open = 1, // the movie at `path`, within `limits`
    next,     // the open movie's next frame, converted for `target`; read and
              // passed over when the target has no pixels
    length,   // the seconds of the movie at `path`
    letGo,    // not answered: end unless asked something within idleExit
    hold,     // not answered: wait for the next request however long it takes
};

struct Request {
    Op op = Op::open;
    QString path;
    DecodeLimits limits;
    FrameTarget target;

    bool operator==(const Request&) const = default;
};

enum class Answer : std::uint8_t {
    track = 1, // opened: its track
    frame,     // the next frame, the target's premultiplied BGRA rows of width × 4 bytes
    noPixels,  // a frame without pixels, or one that cannot be converted
    end,       // no frame is left
    fault,     // why the movie or the frame cannot be read
    length,    // the movie's seconds, if known
};

struct Reply {
    Answer answer = Answer::end;
    MovieTrack track;
    MovieFault fault = MovieFault::cannotRead;
    int width = 0;
    int height = 0;
    QByteArray pixels;
    std::optional<double> seconds;

    bool operator==(const Reply&) const = default;
};

QByteArray encode(const Request& request);
QByteArray encode(const Reply& reply);
// A frame reply straight from the converted frame, in one buffer of the
// message's exact size: the reader holds no other copy of a frame's pixels.
QByteArray encodeFrame(BgraView frame);
// Nothing for bytes that are not a whole message of the kind.
std::optional<Request> decodeRequest(QByteArrayView bytes);
std::optional<Reply> decodeReply(QByteArrayView bytes);

} // namespace nemi::moviereader
