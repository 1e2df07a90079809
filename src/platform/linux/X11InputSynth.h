#pragma once

#include "platform/InputSynth.h"
#include "platform/SyntheticEvents.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

namespace nemi {

// Computer use's input on X11, all of it through the one source of
// synthetic input. Abstract key codes become the keyboard's own by their
// position on it. X events carry the server's modifier state, not flags of
// their own, so every flag no key of ours holds is pressed around its event
// as a key: shift Shift_L, ctrl Control_L, cmd Super_L, and alt as
// ISO_Level3_Shift on key events (the third level, which the layout table
// calls alt) but Alt_L on pointer events. A person's held modifier still
// counts: empty flags cannot take it away. A button goes down where the
// pointer is, so the pointer is moved onto the point first; each scroll
// event is one click of buttons 4 to 7. Any thread: one event at a time.
class X11InputSynth final : public InputSynth {
public:
    // The server's key code at an abstract key code's position, if any.
    using KeyCodes = std::function<std::optional<std::uint8_t>(std::uint16_t code)>;

    X11InputSynth(std::shared_ptr<SyntheticEvents> events, KeyCodes keyCodes);

    GlobalPoint location() override;
    void key(std::uint16_t code, bool down, const Flags& flags) override;
    void mouseMove(GlobalPoint to, std::optional<PointerButton> dragging, const Flags& flags) override;
    void mouseButton(PointerButton button, bool down, GlobalPoint at, int clickState, const Flags& flags) override;
    void scroll(int vertical, int horizontal, GlobalPoint at, const Flags& flags) override;
    void typeUnicode(const QString& text, const Flags& flags) override;
    void stepEnded() override;

private:
    enum class Target { key, pointer };

    // Under the lock: the flags no key of ours holds go down, the event is
    // sent, and they come up again in reverse.
    void withFlags(const Flags& flags, Target target, const std::function<void()>& send);
    void moveOnto(GlobalPoint at);

    const std::shared_ptr<SyntheticEvents> events_;
    const KeyCodes keyCodes_;
    std::mutex lock_;
    // The modifier keys pressed through key() and not let go, by key code.
    std::set<std::uint16_t> modifierKeys_;
};

} // namespace nemi
