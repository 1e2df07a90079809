#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace nemi {

class SyntheticEvents;

// The keys and mouse buttons that computer use holds down, so that a stop
// (the kill chord's among them) can let every one of them go, last pressed
// first. Callable from any thread; the releases are sent outside the lock.
class HeldInput {
public:
    struct Item {
        enum class Kind { key, button };
        Kind kind = Kind::key;
        std::uint32_t code = 0; // the keysym of a key, X's number of a button

        bool operator==(const Item&) const = default;
    };
    // Sends the key-up or button-up of one held item.
    using Release = std::function<void(const Item&)>;
    // Lets go through the one source of synthetic input.
    static Release releasingThrough(std::shared_ptr<SyntheticEvents> events);

    explicit HeldInput(Release release);

    void pressed(const Item& item);
    void released(const Item& item);

    // Takes the whole list and lets go of each item, the last pressed first.
    void releaseAll();

private:
    Release release_;
    std::mutex lock_;
    std::vector<Item> held_;
};

} // namespace nemi
