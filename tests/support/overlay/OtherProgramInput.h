#pragma once

#include <QByteArray>
#include <QPoint>

#include <initializer_list>
#include <optional>
#include <vector>

typedef struct _XDisplay Display;

namespace nemi::test {

// Input that another program on the X server sends through XTest, on a
// connection of its own, in the two ways XTest's core devices do not show:
// in the name of a real device (as XTestFakeDeviceButtonEvent and
// XTestFakeDeviceKeyEvent do), and through a master of its own, whose XTest
// devices the server makes with it. It also sends presses and keys straight
// to a window (XSendEvent), with whatever times it likes: those of a
// person's input, say, which XI2's raw events tell any program of.
class OtherProgramInput {
public:
    explicit OtherProgramInput(const QByteArray& displayName);
    OtherProgramInput(const OtherProgramInput&) = delete;
    OtherProgramInput& operator=(const OtherProgramInput&) = delete;
    // Takes away the master it added.
    ~OtherProgramInput();

    bool isOpen() const { return display_ != nullptr; }
    // The XInput 2 id of the device of that name; none when there is none.
    std::optional<int> device(const char* name) const;

    // Clicks button 1 at the point as the named slave device ("Xvfb mouse"),
    // the pointer moved there first.
    void clickAs(const char* device, QPoint global);
    // Presses the keys (by keysym) in turn as the named slave device, then
    // lets them go the other way round.
    void typeAs(const char* device, std::initializer_list<unsigned long> keysyms);

    // Adds a master of that name ("<name> pointer", "<name> XTEST pointer",
    // and their keyboards) and sends this program's XTest input through it
    // from now on; false when the server would not.
    bool takeAMasterOfItsOwn(const char* name);
    // Takes its master away again, as a program may at once after using it.
    void dropItsMaster();
    // Clicks button 1 at the point, and types a key, through XTest's core
    // requests: through the master of its own, once it has one.
    void click(QPoint global);
    void type(unsigned keycode);

    // The server's time now, in milliseconds.
    unsigned long serverTime();

    // A press or release of a key or button, as XI2's raw events tell of it.
    struct Raw {
        bool key = false;
        unsigned detail = 0; // the key code or button
        bool press = false;
        unsigned long time = 0;
    };
    // Reads every device's raw presses and releases from now on.
    void watchRawInput();
    // Those the server sent since, oldest first.
    std::vector<Raw> rawInput();

    // Sends the window a press or release of the button at the point of the
    // screen (a release with the button held till then), or of the key,
    // Control held or not, with that time (XSendEvent, to the program that
    // made the window).
    void sendButton(unsigned long window, QPoint global, unsigned button, bool press, unsigned long time);
    void sendKey(unsigned long window, unsigned keycode, bool press, unsigned long time, bool control = false);
    // The key code of a key symbol.
    unsigned keycode(unsigned long keysym) const;

private:
    Display* display_ = nullptr;
    std::optional<int> master_;
    // An unmapped window whose property changes bring the server's time.
    unsigned long clock_ = 0;
};

} // namespace nemi::test
