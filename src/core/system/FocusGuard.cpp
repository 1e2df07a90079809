#include "core/system/FocusGuard.h"

namespace nemi::FocusGuard {

Verdict verify(const std::optional<AppContext>& observed, const std::optional<AppContext>& current)
{
    if (!observed) {
        return Verdict::unchanged;
    }
    if (!current) {
        return Verdict::changed;
    }
    if (observed->pid && current->pid) {
        return *observed->pid == *current->pid ? Verdict::unchanged : Verdict::changed;
    }
    if (!observed->bundleID || !current->bundleID) {
        return Verdict::changed;
    }
    return observed->bundleID->toLower() == current->bundleID->toLower() ? Verdict::unchanged : Verdict::changed;
}

} // namespace nemi::FocusGuard
