#include "support/overlay/OtherProgramInput.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <utility>

namespace nemi::test {

OtherProgramInput::OtherProgramInput(const QByteArray& displayName)
    : display_(XOpenDisplay(displayName.constData()))
{
    int major = 2;
    int minor = 2;
    if (display_ && XIQueryVersion(display_, &major, &minor) != Success) {
        XCloseDisplay(display_);
        display_ = nullptr;
    }
}

OtherProgramInput::~OtherProgramInput()
{
    if (!display_) {
        return;
    }
    dropItsMaster();
    XCloseDisplay(display_);
}

void OtherProgramInput::dropItsMaster()
{
    if (!master_) {
        return;
    }
    XIRemoveMasterInfo remove{};
    remove.type = XIRemoveMaster;
    remove.deviceid = *std::exchange(master_, std::nullopt);
    remove.return_mode = XIFloating;
    XIChangeHierarchy(display_, reinterpret_cast<XIAnyHierarchyChangeInfo*>(&remove), 1);
    XSync(display_, False);
}

std::optional<int> OtherProgramInput::device(const char* name) const
{
    int count = 0;
    XIDeviceInfo* devices = XIQueryDevice(display_, XIAllDevices, &count);
    std::optional<int> found;
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(devices[i].name, name) == 0) {
            found = devices[i].deviceid;
        }
    }
    XIFreeDeviceInfo(devices);
    return found;
}

void OtherProgramInput::clickAs(const char* name, QPoint global)
{
    const std::optional<int> id = device(name);
    if (!id) {
        return;
    }
    XWarpPointer(display_, None, DefaultRootWindow(display_), 0, 0, 0, 0, global.x(), global.y());
    XDevice* opened = XOpenDevice(display_, static_cast<XID>(*id));
    XTestFakeDeviceButtonEvent(display_, opened, 1, True, nullptr, 0, CurrentTime);
    XTestFakeDeviceButtonEvent(display_, opened, 1, False, nullptr, 0, CurrentTime);
    XCloseDevice(display_, opened);
    XSync(display_, False);
}

void OtherProgramInput::typeAs(const char* name, std::initializer_list<unsigned long> keysyms)
{
    const std::optional<int> id = device(name);
    if (!id) {
        return;
    }
    XDevice* opened = XOpenDevice(display_, static_cast<XID>(*id));
    for (const unsigned long keysym : keysyms) {
        XTestFakeDeviceKeyEvent(display_, opened, XKeysymToKeycode(display_, keysym), True, nullptr, 0, CurrentTime);
    }
    for (auto it = std::rbegin(keysyms); it != std::rend(keysyms); ++it) {
        XTestFakeDeviceKeyEvent(display_, opened, XKeysymToKeycode(display_, *it), False, nullptr, 0, CurrentTime);
    }
    XCloseDevice(display_, opened);
    XSync(display_, False);
}

bool OtherProgramInput::takeAMasterOfItsOwn(const char* name)
{
    std::string writable(name);
    XIAddMasterInfo add{};
    add.type = XIAddMaster;
    add.name = writable.data();
    add.send_core = True;
    add.enable = True;
    XIChangeHierarchy(display_, reinterpret_cast<XIAnyHierarchyChangeInfo*>(&add), 1);
    XSync(display_, False);
    master_ = device((writable + " pointer").c_str());
    return master_ && XISetClientPointer(display_, None, *master_) == Success;
}

void OtherProgramInput::click(QPoint global)
{
    XTestFakeMotionEvent(display_, -1, global.x(), global.y(), CurrentTime);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XSync(display_, False);
}

unsigned long OtherProgramInput::serverTime()
{
    Window root = DefaultRootWindow(display_);
    if (clock_ == 0) {
        clock_ = XCreateSimpleWindow(display_, root, 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(display_, clock_, PropertyChangeMask);
    }
    const Atom touched = XInternAtom(display_, "NEMI_TEST_CLOCK", False);
    XChangeProperty(display_, clock_, touched, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    XWindowEvent(display_, clock_, PropertyChangeMask, &event);
    return event.xproperty.time;
}

void OtherProgramInput::watchRawInput()
{
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
    for (const int type : {XI_RawKeyPress, XI_RawKeyRelease, XI_RawButtonPress, XI_RawButtonRelease}) {
        XISetMask(bits, type);
    }
    XISelectEvents(display_, DefaultRootWindow(display_), &mask, 1);
    XSync(display_, False);
}

std::vector<OtherProgramInput::Raw> OtherProgramInput::rawInput()
{
    XSync(display_, False);
    std::vector<Raw> read;
    XEvent event;
    while (XCheckTypedEvent(display_, GenericEvent, &event)) {
        XGenericEventCookie& cookie = event.xcookie;
        if (!XGetEventData(display_, &cookie)) {
            continue;
        }
        const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
        read.push_back(Raw{
            .key = cookie.evtype == XI_RawKeyPress || cookie.evtype == XI_RawKeyRelease,
            .detail = static_cast<unsigned>(raw->detail),
            .press = cookie.evtype == XI_RawKeyPress || cookie.evtype == XI_RawButtonPress,
            .time = raw->time,
        });
        XFreeEventData(display_, &cookie);
    }
    return read;
}

void OtherProgramInput::sendButton(unsigned long window, QPoint global, unsigned button, bool press, unsigned long time)
{
    XEvent event{};
    XButtonEvent& sent = event.xbutton;
    sent.type = press ? ButtonPress : ButtonRelease;
    sent.display = display_;
    sent.window = window;
    sent.root = DefaultRootWindow(display_);
    sent.time = time;
    Window child = None;
    XTranslateCoordinates(display_, sent.root, window, global.x(), global.y(), &sent.x, &sent.y, &child);
    sent.x_root = global.x();
    sent.y_root = global.y();
    sent.state = press ? 0 : Button1Mask << (button - 1);
    sent.button = button;
    sent.same_screen = True;
    XSendEvent(display_, window, False, NoEventMask, &event);
    XSync(display_, False);
}

void OtherProgramInput::sendKey(unsigned long window, unsigned keycode, bool press, unsigned long time, bool control)
{
    XEvent event{};
    XKeyEvent& sent = event.xkey;
    sent.type = press ? KeyPress : KeyRelease;
    sent.display = display_;
    sent.window = window;
    sent.root = DefaultRootWindow(display_);
    sent.time = time;
    sent.state = control ? ControlMask : 0;
    sent.keycode = keycode;
    sent.same_screen = True;
    XSendEvent(display_, window, False, NoEventMask, &event);
    XSync(display_, False);
}

unsigned OtherProgramInput::keycode(unsigned long keysym) const
{
    return XKeysymToKeycode(display_, keysym);
}

void OtherProgramInput::type(unsigned keycode)
{
    XTestFakeKeyEvent(display_, keycode, True, CurrentTime);
    XTestFakeKeyEvent(display_, keycode, False, CurrentTime);
    XSync(display_, False);
}

} // namespace nemi::test
