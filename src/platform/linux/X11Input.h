#pragma once

#include "core/Result.h"

#include <cstdint>
#include <optional>

typedef struct _XDisplay Display;

namespace nemi::x11 {

using WindowId = unsigned long;

// A connection of its own on which the raw XInput 2 events of one type
// (XI_RawMotion, XI_RawButtonPress) arrive from every master device,
// selected on the root window: raw events reach it whatever window the
// pointer is over, even while another program holds a grab. The caller
// closes the display.
struct RawEvents {
    Display* display = nullptr;
    // The extension's opcode, which its events carry.
    int opcode = 0;
};
// Why not when the program is not on X11, the server refuses or it lacks
// XInput 2.1. Unless `selected`, no event comes until selectRawEvents.
Result<RawEvents> openRawEvents(int rawEventType, bool selected = true);
// Starts or stops the raw events of the type on such a connection; once it
// returns, the server has the change.
void selectRawEvents(Display* display, int rawEventType, bool on);

// Where the pointer is on the root window (root pixels, which are Qt's
// global pixels) and the buttons and modifiers held.
struct PointerState {
    int x = 0;
    int y = 0;
    unsigned int mask = 0;
};
std::optional<PointerState> queryPointer(Display* display);

// Whether the left pointer button is held now, asked of the X server on Qt's
// connection (a window manager moving a window keeps the toolkit from seeing
// the release). False off X11.
bool leftButtonHeld();

// Gives one of the program's windows the keyboard for a key press made at
// `time` on the server's clock. The program's windows are not the window
// manager's, so the focus is set directly. Qt's own activation carries the
// time of the last event Qt saw, which for a hot key grabbed on another
// connection is older than the press, and would be refused. Nothing off X11.
void activateForPress(WindowId window, std::uint32_t time);

// The window that has the keyboard now, on Qt's connection: a window, or
// X's None or PointerRoot (the window under the pointer has it); nothing
// off X11.
std::optional<WindowId> keyboardFocus();

// Gives the keyboard back to a window that had it before one of the
// program's windows took it: to the window when it is still shown, to None
// or PointerRoot as they are. A window that is gone is left alone (the
// window manager, if any, picks the next). Nothing off X11.
void giveKeyboardBack(WindowId window);

} // namespace nemi::x11
