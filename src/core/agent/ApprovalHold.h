#pragma once

#include <QString>

#include <chrono>
#include <optional>

namespace nemi {

// How long an approval card's Approve takes no answer: a second after the
// card comes into place, and again after Approve moves or changes size on
// the screen. A click or a key meant for what lay there before, or made
// before the card could be read (a person clicking on at the middle of the
// screen as a card appears under the pointer), approves nothing. A second,
// as Firefox holds the buttons of its install and download prompts
// (security.dialog_enable_delay): about the time a person takes to see a
// card and read its title, and short enough that one who has read it does
// not wait. Time is passed in; a hold with no start holds.
class ApprovalHold {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    static constexpr std::chrono::milliseconds span{1000};

    // Shown (and spoken) when an approval came during the hold.
    static QString noticeText()
    {
        return QStringLiteral("Approve waits a moment after the card appears or moves, so nothing was approved.");
    }

    // The card came into place, or its Approve moved, at `now`.
    void restart(TimePoint now) { since_ = now; }
    bool holds(TimePoint now) const { return !since_ || now - *since_ < span; }

private:
    std::optional<TimePoint> since_;
};

} // namespace nemi
