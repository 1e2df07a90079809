#include "system/KeyboardFocus.h"

#include <chrono>
#include <cmath>

namespace nemi {

KeyboardFocus::KeyboardFocus(std::shared_ptr<SystemDesktop> desktop, std::shared_ptr<ComputerClock> clock, double timeout)
    : desktop_(std::move(desktop))
    , clock_(std::move(clock))
    , timeout_(timeout)
{
}

bool KeyboardFocus::restore(const AppContext& expected, const CancelToken& cancel)
{
    return !desktop_->ownAppHoldsKeyboardFocus() || bringToFront(expected, cancel);
}

bool KeyboardFocus::bringToFront(const AppContext& expected, const CancelToken& cancel)
{
    if (hasKeyboard(expected)) {
        return true;
    }
    desktop_->activate(expected);
    if (!(timeout_ > 0)) {
        return false;
    }
    // Counted in whole polls, so 0.6 s is 12 of them whatever the rounding.
    const auto polls = static_cast<int>(std::ceil(timeout_ / pollInterval - 1e-9));
    for (int poll = 0; poll < polls; ++poll) {
        if (clock_->wait(cancel, pollInterval)) {
            return false;
        }
        if (hasKeyboard(expected)) {
            return true;
        }
    }
    return false;
}

std::optional<std::int64_t> KeyboardFocus::holder() const
{
    return desktop_->ownKeyboardWindow();
}

void KeyboardFocus::handBack(const std::optional<std::int64_t>& holder)
{
    if (holder && desktop_->ownKeyboardWindow() != holder) {
        desktop_->giveKeyboardTo(*holder);
    }
}

bool KeyboardFocus::hasKeyboard(const AppContext& expected) const
{
    return !desktop_->ownAppHoldsKeyboardFocus() && isFront(expected);
}

bool KeyboardFocus::isFront(const AppContext& expected) const
{
    const std::optional<AppContext> front = desktop_->frontmost();
    if (!front) {
        return false;
    }
    if (expected.pid) {
        return front->pid == expected.pid;
    }
    return expected.bundleID && front->bundleID && expected.bundleID->toLower() == front->bundleID->toLower();
}

} // namespace nemi
