#pragma once

#include "platform/GlobalHotKeys.h"

#include <set>
#include <thread>
#include <vector>

namespace nemi::test {

// Hot keys taken on paper: chords whose key the test lists as taken are
// refused; a press runs on a thread of its own, as on the desktop.
class FakeGlobalHotKeys final : public GlobalHotKeys {
public:
    bool grab(const Chord& chord, Pressed pressed) override
    {
        if (takenKeys.contains(chord.keyCode)) {
            return false;
        }
        grabs.push_back({chord, std::move(pressed)});
        return true;
    }

    // Presses the chord of the key at that server time; false when none was grabbed.
    bool press(std::uint32_t keyCode, std::uint32_t pressTime = 0)
    {
        for (const auto& [chord, pressed] : grabs) {
            if (chord.keyCode == keyCode) {
                std::thread(pressed, pressTime).join();
                return true;
            }
        }
        return false;
    }

    std::set<std::uint32_t> takenKeys;
    std::vector<std::pair<Chord, Pressed>> grabs;
};

} // namespace nemi::test
