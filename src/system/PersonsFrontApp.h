#pragma once

#include "system/WindowEntry.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace nemi {

// The app in front as the person sees it. While one of this program's
// windows holds the keyboard (the chat bar, an approval card), the desktop
// names this program in front, or no app at all (openbox makes no window
// active then), yet the app the person was using is still the one the
// keys, the clicks and the approvals are about: the last other app that
// was in front, while one of its windows is still shown, else the app of
// the topmost ordinary window that is not this program's. Callable from any
// thread.
class PersonsFrontApp {
public:
    // The process of the person's app, from the desktop's word on the app
    // in front (none: no app), this program's process, whether one of its
    // windows holds the keyboard, and the windows front to back; the last
    // two are asked only when the desktop names no other app.
    std::optional<std::int32_t> resolve(std::optional<std::int32_t> reported, std::int32_t ownPID,
        const std::function<bool()>& ownKeyboard, const std::function<std::vector<WindowEntry>()>& windows);

private:
    std::mutex mutex_;
    // The last app other than this program the desktop named in front.
    std::optional<std::int32_t> last_;
};

} // namespace nemi
