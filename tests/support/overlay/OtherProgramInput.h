#pragma once

#include <QByteArray>
#include <QPoint>

#include <initializer_list>
#include <optional>

typedef struct _XDisplay Display;

namespace nemi::test {

// Input that another program on the X server sends through XTest, on a
// connection of its own, in the two ways XTest's core devices do not show:
// in the name of a real device (as XTestFakeDeviceButtonEvent and
// XTestFakeDeviceKeyEvent do), and through a master of its own, whose XTest
// devices the server makes with it.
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

private:
    Display* display_ = nullptr;
    std::optional<int> master_;
    // An unmapped window whose property changes bring the server's time.
    unsigned long clock_ = 0;
};

} // namespace nemi::test
