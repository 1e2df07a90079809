#pragma once

#include "platform/linux/AXReaderWire.h"

#include <unordered_map>

using AtspiAccessible = struct _AtspiAccessible;

namespace nemi {

// The accessibility tree of an X11 desktop through AT-SPI 2 (libatspi), for
// the reader process: the program asks, this answers, one question at a time
// on one thread. libatspi is not thread-safe and handles its connections'
// messages wherever GLib's default main context runs; in a process that
// runs no other main loop, they are handled only inside these calls.
// - AT-SPI has no hit test across apps: the program names the process whose
//   window is under the point, its window holding the point is found among
//   the app's top-level elements, and each element's child at the point is
//   taken in turn down the tree. The focus is the focused element of the
//   active window of the app in front.
// - Every message waits at most timeoutMs. A stopped app does not fail the
//   call: libatspi gives an empty value after the time-out, so a call that
//   comes back empty that late counts as cannotComplete.
// - Without an accessibility bus every question answers apiDisabled.
// Elements given out are held, by number, until the program releases them.
class AtspiReader {
public:
    static constexpr int timeoutMs = 500;

    AtspiReader();
    ~AtspiReader();
    AtspiReader(const AtspiReader&) = delete;
    AtspiReader& operator=(const AtspiReader&) = delete;

    axreader::Reply answer(const axreader::Request& request);

private:
    axreader::Reply answerAbout(AtspiAccessible* object, const axreader::Request& request);
    axreader::ElementID keep(AtspiAccessible* object);

    bool started_ = false;
    std::unordered_map<axreader::ElementID, AtspiAccessible*> elements_;
    axreader::ElementID next_ = 1;
};

// Answers requests on the socket until the program closes it or sends what
// is not a request.
void serveReader(int socket, AtspiReader& reader);

} // namespace nemi
