// nemi-movie-reader SOCKET MODULE: the program's movie reader. It loads the
// decoder module and reads the movies the program names over the socket it
// inherited (its only way in: the reader has no address anyone else could
// open), one at a time, handing back each frame converted, until the program
// closes the socket, or lets it go and then asks nothing for a while. FFmpeg
// runs here rather than in the program, which could not unload all of it
// again.
//
// The reader scales each frame to the size the program draws it at, which
// the program tells it with each request for a frame: the program holds only
// pictures of that size, whatever the movie's. What a reader holds beyond
// FFmpeg's own frames for the movie is one converted frame at the movie's
// size, 64 MB at the largest side (DecodeLimits, 4096 × 4096), and the
// picture it is scaled to with the message that carries it, each at most the
// size asked for. FFmpeg decodes large frames on slice threads, which share
// one frame, so a 40-frame loop of that side peaks near 230 MB in ProRes 4444
// and 170 MB in QuickTime Animation; the built-in cat's clips take some 40 MB
// (bench/MovieReaderMemoryBench.cpp).

#include "cats/decoding/MovieCodecModule.h"
#include "cats/decoding/linux/MovieReaderWire.h"
#include "platform/linux/HelperProcess.h"
#include "platform/linux/SocketFrames.h"

#include <csignal>
#include <cstdlib>
#include <optional>

#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace nemi;
using moviereader::Answer;
using moviereader::Op;
using moviereader::Reply;

// The module stays loaded for the reader's life: nothing is ever timed.
class NoTimers final : public Timers {
public:
    Token schedule(std::chrono::milliseconds, std::function<void()>) override { return 0; }
    void cancel(Token) override {}
    std::chrono::steady_clock::time_point now() const override { return std::chrono::steady_clock::now(); }
};

// The most a request may hold: a path and the limits.
constexpr std::uint32_t maxRequest = 64 * 1024;

Reply answer(Answer kind)
{
    Reply reply;
    reply.answer = kind;
    return reply;
}

Reply fault(MovieFault why)
{
    Reply reply = answer(Answer::fault);
    reply.fault = why;
    return reply;
}

// Has the system end this reader the moment the program goes, however it
// goes (SIGTERM at log-out, SIGKILL, a crash), even while the reader is
// stopped, which no closed socket could tell: false when the program went
// before this was asked, leaving the reader to another parent. The program
// made the socket pair, so its peer is the program.
bool endsWithTheProgram(int socket)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0
        || ::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) {
        return false;
    }
    return ::getppid() == peer.pid;
}

// Answers the program's requests until it closes the socket, sends what is
// not a request, or lets this reader go and then asks nothing for a while.
void serve(int socket, const MovieCodec& codec)
{
    std::unique_ptr<BgraConverter> converter;
    FrameTarget converting;
    std::unique_ptr<MovieReader> reader;
    // When to end unless asked something; none while the program holds the
    // reader, which it does from the start.
    std::optional<std::chrono::steady_clock::time_point> endBy;
    while (const std::optional<QByteArray> frame = SocketFrames::receive(socket, endBy, maxRequest)) {
        const std::optional<moviereader::Request> request = moviereader::decodeRequest(*frame);
        if (!request) {
            return;
        }
        Reply reply;
        switch (request->op) {
        case Op::letGo:
            endBy = std::chrono::steady_clock::now() + moviereader::idleExit;
            continue;
        case Op::hold:
            endBy.reset();
            continue;
        case Op::open: {
            converter.reset();
            reader.reset();
            auto opened = codec.open(request->path, request->limits);
            if (!opened) {
                reply = fault(opened.error());
                break;
            }
            reader = std::move(*opened);
            reply = answer(Answer::track);
            reply.track = reader->track();
            break;
        }
        case Op::next: {
            std::unique_ptr<MovieFrame> next = reader ? reader->nextFrame() : nullptr;
            if (!next) {
                // A reader kept for the next movie holds none of this one's
                // frames meanwhile.
                converter.reset();
                reader.reset();
                reply = answer(Answer::end);
                break;
            }
            if (request->target.size.width < 1 || request->target.size.height < 1) {
                reply = answer(Answer::noPixels);
                break;
            }
            if (!converter || request->target != converting) {
                converter = reader->converter(request->target);
                converting = request->target;
            }
            const auto converted = converter->convert(*next);
            // The decoded frame goes before its message is made.
            next.reset();
            if (!converted) {
                reply = fault(converted.error());
                break;
            }
            if (!*converted) {
                reply = answer(Answer::noPixels);
                break;
            }
            // Sent from here: a Reply would hold the pixels once more.
            if (!SocketFrames::send(socket, moviereader::encodeFrame(**converted))) {
                return;
            }
            continue;
        }
        case Op::length:
            reply = answer(Answer::length);
            reply.seconds = codec.length(request->path);
            break;
        }
        if (!SocketFrames::send(socket, moviereader::encode(reply))) {
            return;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<int> inherited = HelperProcess::inheritedSocket(argc == 3 ? argv[1] : nullptr);
    if (!inherited) {
        return 2;
    }
    const int socket = *inherited;
    if (!endsWithTheProgram(socket)) {
        return 4;
    }

    NoTimers timers;
    MovieCodecModule module(QString::fromLocal8Bit(argv[2]), timers);
    const Result<MovieCodecHandle> codec = module.acquire();
    if (!codec) {
        return 3;
    }
    serve(socket, **codec);
    // The process ends with the decoder still loaded: unloading it would
    // only orphan what its libraries set up as they loaded (libgcrypt's
    // pools), which the end of the process gives back anyway.
    std::exit(0);
}
