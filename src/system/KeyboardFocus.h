#pragma once

#include "core/policy/GuardFacts.h"
#include "platform/CancelToken.h"
#include "platform/ComputerClock.h"
#include "system/SystemDesktop.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace nemi {

// Keeps typed keys out of this program's own windows: when one of them (the
// chat bar, an approval card) holds the keyboard, the app the keys are meant
// for is brought back to the front, and typing waits briefly until it has
// the keyboard. The window of ours that held the keyboard when a task began
// (the chat bar the request was typed into) has it back when the task ends,
// so the person's next words reach it and not the app the task left in
// front. One per computer session.
class KeyboardFocus {
public:
    static constexpr double defaultTimeout = 0.6;
    static constexpr double pollInterval = 0.05;

    // The waits between polls are on the clock, so tests run them at once.
    KeyboardFocus(std::shared_ptr<SystemDesktop> desktop, std::shared_ptr<ComputerClock> clock,
        double timeout = defaultTimeout);

    // True when typing may go ahead: none of this program's windows holds the
    // keyboard, or the expected app came to the front and took it within the
    // timeout. False when cancelled or it never did.
    bool restore(const AppContext& expected, const CancelToken& cancel);

    // True when the app is in front and none of this program's windows holds
    // the keyboard, at once or after asking it to come forward and waiting
    // at most the timeout. False when cancelled or it never came.
    bool bringToFront(const AppContext& expected, const CancelToken& cancel);

    // The window of this program that holds the keyboard now, if any: noted
    // as a task begins.
    std::optional<std::int64_t> holder() const;
    // As a task ends: the window noted as it began has the keyboard back
    // while it is still shown. A window closed meanwhile has nothing given
    // back: the keyboard stays with the person's app.
    void handBack(const std::optional<std::int64_t>& holder);

private:
    bool isFront(const AppContext& expected) const;
    bool hasKeyboard(const AppContext& expected) const;

    std::shared_ptr<SystemDesktop> desktop_;
    std::shared_ptr<ComputerClock> clock_;
    double timeout_;
};

} // namespace nemi
