#pragma once

#include <cstdint>
#include <functional>

class QKeyEvent;

namespace nemi {

// Sees every key the program is given, before any of its windows does: a
// window that must answer keys of its own whatever has the focus inside it
// (an approval card's Esc and Ctrl+Return) installs a handler while it is
// shown. GUI thread only.
class KeyMonitoring {
public:
    using Token = std::uint64_t;
    // Given each key press; true swallows it, false lets it go on.
    using Handler = std::function<bool(const QKeyEvent& key)>;

    virtual ~KeyMonitoring() = default;

    virtual Token install(Handler handler) = 0;
    // Removing a handler that is gone already does nothing.
    virtual void remove(Token token) = 0;
};

} // namespace nemi
