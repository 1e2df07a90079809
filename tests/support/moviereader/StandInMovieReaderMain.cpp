// nemi-standin-movie-reader SOCKET MODULE: a movie reader that fails as a
// test asks, started by the program as it starts nemi-movie-reader. The
// folder in $NEMI_STANDIN_READER holds its "script", one word:
//   hang      answers nothing and ignores the socket's close, as a reader
//             stuck in a movie or stopped does;
//   exit      ends at once, as a reader that crashes does;
//   garbage   answers each request with what is not a reply;
//   oversized answers with a message longer than any reply may be, then
//             waits;
//   spin      works for ever without answering, as a reader stuck in a
//             loop does;
//   slow      works for 3 s before it runs this build's movie reader, as
//             a reader on a busy machine takes long to load the decoder;
//   real      runs this build's movie reader in its place, with the module
//             it was given: the fault has passed.
// Each start adds a line to the folder's "starts", once it read its script.

#include "platform/linux/SocketFrames.h"

#include <QByteArray>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

[[noreturn]] void hangForEver()
{
    for (;;) {
        ::pause();
    }
}

// Uses the processor until `until`, for ever when it is never.
void work(std::optional<std::chrono::steady_clock::time_point> until)
{
    volatile std::uint64_t sum = 0;
    while (!until || std::chrono::steady_clock::now() < *until) {
        for (int i = 0; i < 100000; ++i) {
            sum = sum + static_cast<std::uint64_t>(i);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    const char* folder = std::getenv("NEMI_STANDIN_READER");
    if (argc != 3 || folder == nullptr) {
        return 2;
    }
    const std::string root(folder);
    // Read before the start is counted: a test that saw the count and then
    // changed the script changes what the next start does, not this one.
    std::string script;
    std::ifstream(root + "/script") >> script;
    {
        std::ofstream starts(root + "/starts", std::ios::app);
        starts << ::getpid() << '\n';
    }
    if (script == "spin") {
        work(std::nullopt);
    }
    if (script == "slow") {
        work(std::chrono::steady_clock::now() + std::chrono::seconds(3));
        script = "real";
    }
    if (script == "real") {
        char reader[] = NEMI_MOVIE_READER;
        char* arguments[] = {reader, argv[1], argv[2], nullptr};
        ::execv(reader, arguments);
        return 3;
    }
    if (script == "exit") {
        return 0;
    }
    std::signal(SIGPIPE, SIG_IGN);
    if (script != "garbage" && script != "oversized") {
        hangForEver();
    }
    const int socket = std::atoi(argv[1]);
    while (nemi::SocketFrames::receive(socket, std::nullopt, 64 * 1024)) {
        if (script == "garbage") {
            nemi::SocketFrames::send(socket, QByteArrayLiteral("\x07garbage"));
            continue;
        }
        // A length header far beyond the largest frame, and a start of it.
        const char header[] = "\xff\xff\xff\x7f"
                              "abc";
        if (::write(socket, header, sizeof header - 1) < 0) {
            return 4;
        }
        hangForEver();
    }
    return 0;
}
