#pragma once

#include "platform/KeyMonitoring.h"
#include "platform/Timers.h"

#include <functional>
#include <optional>

namespace nemi {

class InputOrigin;

// What a shown approval card listens to: every key, for its controller to
// judge (Esc counts only from a person, and only while the card has the
// keyboard), and its time-out. Ending the card ends both; a time-out that has
// fired is spent before its work runs, so that work may end the card too.
class CardWatch {
public:
    CardWatch(Timers& timers, KeyMonitoring& keys, InputOrigin& origin);
    ~CardWatch();
    CardWatch(const CardWatch&) = delete;
    CardWatch& operator=(const CardWatch&) = delete;

    void start(KeyMonitoring::Handler onKey, double seconds, std::function<void()> onTimeout);
    void stop();

private:
    Timers& timers_;
    KeyMonitoring& keys_;
    InputOrigin& origin_;
    std::optional<KeyMonitoring::Token> monitor_;
    std::optional<Timers::Token> timeout_;
};

} // namespace nemi
