#pragma once

#include <QPoint>
#include <QRect>
#include <QStringList>

#include <initializer_list>
#include <optional>
#include <vector>

typedef struct _XDisplay Display;

namespace nemi::test {

// Reads back what the X server holds for a window, and presses on the screen
// the way a person would (through XTest).
namespace X11Probe {

// The names of the atoms in an atom-list property, such as _NET_WM_STATE.
QStringList atomNames(Display* display, unsigned long window, const char* property);
// A 32-bit cardinal property, such as _NET_WM_DESKTOP.
std::optional<unsigned long> cardinal(Display* display, unsigned long window, const char* property);
// Whether the window's WM_HINTS say it takes keyboard focus.
std::optional<bool> acceptsFocus(Display* display, unsigned long window);
// Whether the window is kept out of the window manager's care.
bool overrideRedirect(Display* display, unsigned long window);

// The rectangles of the window's input or bounding region, in its pixels.
std::vector<QRect> inputRegion(Display* display, unsigned long window);
std::vector<QRect> boundingRegion(Display* display, unsigned long window);
// Whether the server gives a press at the point of the screen to the window
// by its input region (what the program last asked for may not have reached
// the server yet).
bool takesInputAt(Display* display, unsigned long window, QPoint global);

// The top-level window a process shows, once it is on the screen; its
// place and size; the keyboard given to it, as a window manager gives it.
std::optional<unsigned long> shownWindowOf(Display* display, long long pid);
QRect geometry(Display* display, unsigned long window);
void focus(Display* display, unsigned long window);

// Button 1 is the left button, 3 the right one.
void movePointer(Display* display, QPoint global);
void press(Display* display, QPoint global, unsigned button = 1);
void release(Display* display, QPoint global, unsigned button = 1);
void click(Display* display, QPoint global, unsigned button = 1);
// Types the text through XTest's keyboard, a key press and release for each
// character that has a key of its own on the server's keymap (lower-case
// letters, digits, space; a line break is Return), and waits until the
// server has the events.
void type(Display* display, const QString& text);
// Presses the keys (keysyms) in turn, then lets them go the other way round.
void chord(Display* display, std::initializer_list<unsigned long> keysyms);
// Waits until the server has handled everything sent before, the presses and
// moves above among it.
void sync(Display* display);

} // namespace X11Probe
} // namespace nemi::test
