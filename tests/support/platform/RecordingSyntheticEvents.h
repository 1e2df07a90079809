#pragma once

#include "platform/SyntheticEvents.h"

#include <mutex>
#include <string>
#include <vector>

namespace nemi::test {

// Synthetic input written down as "key 65 down", "keycode 38 down",
// "button 1 up", "type 233", "move 3,4", "return spares"; the pointer is
// where the last move put it.
class RecordingSyntheticEvents : public SyntheticEvents {
public:
    std::vector<std::string> sent() const
    {
        const std::lock_guard lock(mutex_);
        return sent_;
    }

    bool key(std::uint32_t keysym, bool press) override { return note("key " + std::to_string(keysym) + upDown(press)); }
    bool keyCode(std::uint8_t code, bool press) override
    {
        return note("keycode " + std::to_string(code) + upDown(press));
    }
    bool type(char32_t character) override { return note("type " + std::to_string(character)); }
    void returnSpareKeys() override { note("return spares"); }
    std::set<std::uint8_t> lentKeys() const override { return {}; }
    bool button(int button, bool press) override { return note("button " + std::to_string(button) + upDown(press)); }
    bool moveTo(GlobalPoint point) override
    {
        {
            const std::lock_guard lock(mutex_);
            pointer_ = point;
        }
        return note("move " + std::to_string(int(point.x)) + "," + std::to_string(int(point.y)));
    }
    std::optional<GlobalPoint> pointer() override
    {
        const std::lock_guard lock(mutex_);
        return pointer_;
    }
    bool inFlight() const override { return false; }

private:
    static std::string upDown(bool press) { return press ? " down" : " up"; }
    bool note(std::string event)
    {
        const std::lock_guard lock(mutex_);
        sent_.push_back(std::move(event));
        return true;
    }

    mutable std::mutex mutex_;
    std::vector<std::string> sent_;
    GlobalPoint pointer_;
};

} // namespace nemi::test
