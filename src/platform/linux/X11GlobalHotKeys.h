#pragma once

#include "platform/GlobalHotKeys.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

struct xcb_connection_t;
struct xkb_context;

namespace nemi {

// Hot keys as passive key grabs on the root window, on an X connection of
// their own that a thread of their own reads: a chord is seen while the GUI
// thread is busy. Keys are found by their XKB position names, the modifiers
// by the keys the modifier map holds; each chord is also grabbed with Caps
// Lock and Num Lock on. A change of the keyboard mapping grabs everything
// again for the new keys and modifiers.
class X11GlobalHotKeys final : public GlobalHotKeys {
public:
    // None when the display cannot be reached or has no XKB.
    static std::unique_ptr<X11GlobalHotKeys> open(const QByteArray& displayName);
    ~X11GlobalHotKeys() override;

    bool grab(const Chord& chord, Pressed pressed) override;

private:
    // The real modifier masks of the current mapping.
    struct Masks {
        std::uint16_t alt = 0;
        std::uint16_t super = 0;
        std::uint16_t numLock = 0;
        std::uint16_t altGr = 0;

        bool operator==(const Masks&) const = default;
    };
    struct Grab {
        Chord chord;
        Pressed pressed;
        std::uint8_t keyCode = 0;
        std::uint16_t modifiers = 0;
        // Every modifier state grabbed, for ungrabbing them again.
        std::vector<std::uint16_t> states;
    };

    X11GlobalHotKeys(xcb_connection_t* connection, std::uint32_t root, std::uint32_t messenger, xkb_context* xkb);

    void listen();
    void readMapping();
    // Grabs the chord for the current mapping; false, holding none of it,
    // when any of its states is refused.
    bool take(Grab& grab);
    void release(Grab& grab);
    std::uint16_t ignoredModifiers(const Grab& grab) const;
    void keyPressed(std::uint8_t keyCode, std::uint16_t state, std::uint32_t time);
    void mappingChanged();

    xcb_connection_t* connection_;
    std::uint32_t root_;
    // An unmapped window of ours whose message ends the listening thread.
    std::uint32_t messenger_;
    xkb_context* xkb_;
    // The type of XKB's events on this connection.
    std::uint8_t xkbEvent_ = 0;
    std::mutex lock_;
    Masks masks_;
    // Key codes by the product's key code, for the current mapping.
    std::vector<std::pair<std::uint32_t, std::uint8_t>> keyCodes_;
    std::vector<Grab> grabs_;
    // Keys held down now: an auto-repeated press is no new keystroke.
    std::set<std::uint8_t> down_;
    std::thread listener_;
};

} // namespace nemi
