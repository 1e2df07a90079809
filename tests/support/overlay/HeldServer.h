#pragma once

#include <QString>

#include <chrono>
#include <functional>

namespace nemi::test {

// Runs a reading while another client holds the private X server (grabbed,
// as a program does that must not be interrupted: the server answers no one
// else), and says whether the reading came back within the time. The server
// is let go then either way, so a reading that would wait without end fails
// its test instead of holding it.
bool returnsWhileServerHeld(const QString& displayName, const std::function<void()>& reading,
    std::chrono::milliseconds within = std::chrono::seconds(5));

} // namespace nemi::test
