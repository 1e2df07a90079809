// nemi-ax-reader SOCKET: the program's accessibility reader. It answers the
// requests the program sends over the socket it inherited (its only way in:
// the reader has no address anyone else could open) until the program closes
// it. libatspi runs here rather than in the program, whose GUI thread runs
// the GLib context libatspi handles its messages on.

#include "platform/linux/HelperProcess.h"
#include "platform/linux/atspi/AtspiReader.h"

#include <chrono>
#include <optional>
#include <thread>

#include <poll.h>
#include <unistd.h>

namespace {

// How long the reader may finish its question once the program is gone.
constexpr auto graceAfterProgram = std::chrono::seconds(2);

// Ends the reader once the program closed its end, even while an app keeps
// libatspi waiting: the loop would only see the close after that question.
void watchProgram(int socket)
{
    pollfd gone{socket, POLLRDHUP, 0};
    while (::poll(&gone, 1, -1) < 0) {
    }
    std::this_thread::sleep_for(graceAfterProgram);
    ::_exit(0);
}

} // namespace

#if defined(__SANITIZE_ADDRESS__)
// Each question an app lets time out leaves libatspi's pending D-Bus call
// unfreed (about 150 bytes); the stack ends in libdbus, which has no frame
// pointers to walk past.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libatspi.so\nleak:libdbus-1.so\n";
}
#endif

int main(int argc, char** argv)
{
    const std::optional<int> inherited = nemi::HelperProcess::inheritedSocket(argc == 2 ? argv[1] : nullptr);
    if (!inherited) {
        return 2;
    }
    const int socket = *inherited;
    std::thread(watchProgram, socket).detach();
    nemi::AtspiReader reader;
    nemi::serveReader(socket, reader);
    return 0;
}
