#include "system/PersonsFrontApp.h"

#include <algorithm>

namespace nemi {

std::optional<std::int32_t> PersonsFrontApp::resolve(std::optional<std::int32_t> reported, std::int32_t ownPID,
    const std::function<bool()>& ownKeyboard, const std::function<std::vector<WindowEntry>()>& windows)
{
    if (reported && *reported != ownPID) {
        const std::lock_guard lock(mutex_);
        last_ = reported;
        return reported;
    }
    // No app in front, and not for our window's sake: the bare desktop.
    if (!reported && !ownKeyboard()) {
        return std::nullopt;
    }
    std::optional<std::int32_t> last;
    {
        const std::lock_guard lock(mutex_);
        last = last_;
    }
    const std::vector<WindowEntry> shown = windows();
    // An ordinary window of another app that can be seen.
    const auto ofPerson = [&](const WindowEntry& window) {
        return window.layer == 0 && window.isVisible() && window.bounds.w > 0 && window.bounds.h > 0 && window.pid > 0
            && window.pid != ownPID;
    };
    if (last && std::ranges::any_of(shown, [&](const WindowEntry& w) { return w.pid == *last && ofPerson(w); })) {
        return last;
    }
    const auto topmost = std::ranges::find_if(shown, ofPerson);
    return topmost == shown.end() ? std::nullopt : std::optional(topmost->pid);
}

} // namespace nemi
