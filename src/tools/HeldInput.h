#pragma once

#include "platform/InputSynth.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace nemi {

// The keys and mouse buttons that computer use holds down, so that a stop
// (the kill chord's among them) can let every one of them go, last pressed
// first. Each is held at most once: a second press makes it the latest, a
// release forgets it. Callable from any thread; the lock guards only the
// list, and nothing is sent under it.
class HeldInput {
public:
    struct Item {
        enum class Kind { key, button };
        Kind kind = Kind::key;
        // A key's abstract key code; a button's number: 0 left, 1 right,
        // 2 middle.
        std::uint16_t code = 0;

        static Item key(std::uint16_t code) { return {Kind::key, code}; }
        static Item button(PointerButton button);

        bool operator==(const Item&) const = default;
    };

    void pressed(const Item& item);
    void released(const Item& item);
    bool holds(const Item& item) const;
    // Empties the list; what it held, oldest press first.
    std::vector<Item> takeAll();

    // Takes the whole list and lets go of each item through the input, the
    // last pressed first: keys and buttons without modifier flags, buttons
    // where the pointer is.
    void releaseAll(InputSynth& input);

private:
    mutable std::mutex lock_;
    std::vector<Item> held_;
};

} // namespace nemi
