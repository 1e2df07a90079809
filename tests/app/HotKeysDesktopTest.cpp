#include "app/HotKeys.h"
#include "platform/linux/X11GlobalHotKeys.h"

#include "support/overlay/X11Session.h"

#include <QThread>

#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <initializer_list>
#include <memory>
#include <thread>
#include <vector>

namespace nemi {
namespace {

using namespace std::chrono_literals;

// A person's keyboard on the private display: key presses through XTest on
// a connection of its own.
class Keyboard {
public:
    explicit Keyboard(const QString& displayName) : display_(XOpenDisplay(displayName.toLatin1().constData())) {}
    ~Keyboard() { XCloseDisplay(display_); }
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    Display* display() const { return display_; }
    KeyCode code(KeySym symbol) const { return XKeysymToKeycode(display_, symbol); }

    void down(KeySym symbol) { send(symbol, True); }
    void up(KeySym symbol) { send(symbol, False); }
    // Holds the keys in order, then lets them go in reverse.
    void chord(std::initializer_list<KeySym> keys)
    {
        for (const KeySym key : keys) {
            down(key);
        }
        for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) {
            up(*key);
        }
    }

private:
    void send(KeySym symbol, Bool pressed)
    {
        XTestFakeKeyEvent(display_, code(symbol), pressed, CurrentTime);
        XSync(display_, False);
    }

    Display* display_;
};

// Counts a hot key's immediate closure (on the hot keys' thread) and its
// action (on the GUI thread).
struct Counts {
    std::atomic<int> immediate = 0;
    int actions = 0;
    int immediateAtAction = -1;

    HotKeys::Action now()
    {
        return [this] { ++immediate; };
    }
    HotKeys::Action later()
    {
        return [this] {
            ++actions;
            immediateAtAction = immediate;
        };
    }
    HotKeys::TimedAction timed()
    {
        return [this](std::uint32_t pressTime) {
            ++actions;
            pressTimes.push_back(pressTime);
        };
    }

    std::vector<std::uint32_t> pressTimes;
};

class HotKeysDesktopTest : public test::X11Test {
protected:
    std::unique_ptr<HotKeys> open()
    {
        auto keys = X11GlobalHotKeys::open(session().displayName().toLatin1());
        EXPECT_NE(keys, nullptr);
        return std::make_unique<HotKeys>(std::move(keys));
    }

    // Whether another program may take the key with these modifiers now.
    static bool othersCanGrab(Display* display, KeyCode key, unsigned modifiers)
    {
        static bool refused = false;
        refused = false;
        XSync(display, False);
        const auto previous = XSetErrorHandler([](Display*, XErrorEvent* error) {
            refused = refused || error->error_code == BadAccess;
            return 0;
        });
        XGrabKey(display, key, modifiers, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync);
        XSync(display, False);
        XSetErrorHandler(previous);
        if (!refused) {
            XUngrabKey(display, key, modifiers, DefaultRootWindow(display));
            XSync(display, False);
        }
        return !refused;
    }

    static bool waitWithoutEvents(const std::function<bool()>& cond, std::chrono::milliseconds timeout = 5s)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!cond() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(1ms);
        }
        return cond();
    }
};

// All cases on one private display: each test process starts its own.
TEST_F(HotKeysDesktopTest, ChordsReachTheProgramWhateverTheGUIThreadDoes)
{
    Keyboard keyboard(session().displayName());
    const unsigned superMask = Mod4Mask;
    const unsigned altMask = Mod1Mask;

    // Another program holds the kill chord: it is absent, and the chat chord
    // gets the first id.
    Display* other = keyboard.display();
    XGrabKey(other, keyboard.code(XK_period), ControlMask | altMask | superMask, DefaultRootWindow(other), False,
        GrabModeAsync, GrabModeAsync);
    XSync(other, False);
    {
        Counts kill;
        Counts chat;
        auto keys = open();
        EXPECT_EQ(keys->registerKillSwitch(kill.now(), kill.later()), std::nullopt);
        EXPECT_EQ(keys->registerChat(chat.timed()), 1U);
        keyboard.chord({XK_Control_L, XK_Alt_L, XK_space});
        EXPECT_TRUE(processEventsUntil([&] { return chat.actions == 1; }));
    }
    XUngrabKey(other, keyboard.code(XK_period), ControlMask | altMask | superMask, DefaultRootWindow(other));
    XSync(other, False);

    Counts kill;
    Counts chat;
    auto keys = open();
    EXPECT_EQ(keys->registerKillSwitch(kill.now(), kill.later()), 1U);
    EXPECT_EQ(keys->registerChat(chat.timed()), 2U);

    // The immediate closure runs while the GUI thread sleeps; the action waits
    // for the GUI thread.
    keyboard.chord({XK_Control_L, XK_Alt_L, XK_Super_L, XK_period});
    EXPECT_TRUE(waitWithoutEvents([&] { return kill.immediate == 1; }));
    EXPECT_EQ(kill.actions, 0);
    EXPECT_TRUE(processEventsUntil([&] { return kill.actions == 1; }));
    EXPECT_EQ(kill.immediateAtAction, 1);

    // The chat chord has only its action.
    keyboard.chord({XK_Control_L, XK_Alt_L, XK_space});
    EXPECT_TRUE(processEventsUntil([&] { return chat.actions == 1; }));
    EXPECT_EQ(chat.immediate, 0);
    // The press's own time, for the window the chord opens to take the keyboard.
    ASSERT_EQ(chat.pressTimes.size(), 1U);
    EXPECT_NE(chat.pressTimes[0], 0U);
    EXPECT_EQ(kill.actions, 1);

    // With Num Lock on.
    keyboard.chord({XK_Num_Lock});
    XkbStateRec state{};
    XkbGetState(keyboard.display(), XkbUseCoreKbd, &state);
    ASSERT_NE(state.locked_mods & Mod2Mask, 0U) << "Num Lock did not lock";
    keyboard.chord({XK_Control_L, XK_Alt_L, XK_space});
    EXPECT_TRUE(processEventsUntil([&] { return chat.actions == 2; }));
    keyboard.chord({XK_Num_Lock});

    // Shift held down by something else does not keep the stop from working;
    // the chat chord is not taken with it.
    keyboard.down(XK_Shift_L);
    keyboard.chord({XK_Control_L, XK_Alt_L, XK_Super_L, XK_period});
    EXPECT_TRUE(waitWithoutEvents([&] { return kill.immediate == 2; }));
    keyboard.chord({XK_Control_L, XK_Alt_L, XK_space});
    keyboard.up(XK_Shift_L);
    EXPECT_TRUE(processEventsUntil([&] { return kill.actions == 2; }));

    // A held key's repeats are one keystroke.
    keyboard.down(XK_Control_L);
    keyboard.down(XK_Alt_L);
    for (int i = 0; i < 3; ++i) {
        keyboard.down(XK_space);
    }
    keyboard.up(XK_space);
    keyboard.up(XK_Alt_L);
    keyboard.up(XK_Control_L);
    keyboard.chord({XK_Control_L, XK_Alt_L, XK_Super_L, XK_period}); // a marker that all came through
    EXPECT_TRUE(processEventsUntil([&] { return kill.actions == 3; }));
    EXPECT_EQ(chat.actions, 3);

    // The keyboard's mapping changes while Nemi runs (here Super moves from
    // Mod4 to Mod3; Hyper stays on Mod4): the chord is grabbed anew for the
    // modifier the Super key gives now, and the old grab is let go.
    XModifierKeymap* map = XGetModifierMapping(keyboard.display());
    const std::vector<KeyCode> mod4(map->modifiermap + Mod4MapIndex * map->max_keypermod,
        map->modifiermap + (Mod4MapIndex + 1) * map->max_keypermod);
    for (const KeyCode code : mod4) {
        const KeySym symbol = code == 0 ? NoSymbol : XkbKeycodeToKeysym(keyboard.display(), code, 0, 0);
        if (symbol == XK_Super_L || symbol == XK_Super_R) {
            map = XDeleteModifiermapEntry(map, code, Mod4MapIndex);
            map = XInsertModifiermapEntry(map, code, Mod3MapIndex);
        }
    }
    ASSERT_EQ(XSetModifierMapping(keyboard.display(), map), MappingSuccess);
    XFreeModifiermap(map);
    XSync(keyboard.display(), False);
    // The hot keys' thread grabs again once it has read the new map; a chord
    // typed before that reaches no one, so it is typed until it is seen.
    bool seen = false;
    for (const auto deadline = std::chrono::steady_clock::now() + 10s;
         !seen && std::chrono::steady_clock::now() < deadline;) {
        keyboard.chord({XK_Control_L, XK_Alt_L, XK_Super_L, XK_period});
        seen = waitWithoutEvents([&] { return kill.immediate > 3; }, 100ms);
    }
    EXPECT_TRUE(seen) << "the kill chord was not grabbed again for the new modifier map";
    EXPECT_TRUE(processEventsUntil([&] { return kill.actions == kill.immediate; }));
    EXPECT_TRUE(othersCanGrab(other, keyboard.code(XK_period), ControlMask | altMask | superMask))
        << "the grab for the old modifier map was kept";
    EXPECT_FALSE(othersCanGrab(other, keyboard.code(XK_period), ControlMask | altMask | Mod3Mask));
}

} // namespace
} // namespace nemi
