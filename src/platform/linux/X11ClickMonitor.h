#pragma once

#include "platform/ClickMonitor.h"

#include <QSocketNotifier>

#include <memory>

typedef struct _XDisplay Display;

namespace nemi {

// Button presses from XInput 2 raw events on the root window, which arrive
// for every press on any window, even while another program holds a grab.
// It reads them on a connection of its own, so Qt's event handling never
// sees them, and asks that connection where the pointer is. X has one pixel
// space: the place is in root pixels, which are Qt's global pixels.
class X11ClickMonitor final : public ClickMonitor {
public:
    // Nothing when the program is not on X11 or the server lacks XInput 2.1.
    static std::unique_ptr<X11ClickMonitor> open();

    X11ClickMonitor(const X11ClickMonitor&) = delete;
    X11ClickMonitor& operator=(const X11ClickMonitor&) = delete;
    ~X11ClickMonitor() override;

    void setOnPress(std::function<void(QPoint global)> onPress) override;

private:
    X11ClickMonitor(Display* display, int opcode);
    void drain();

    Display* display_;
    int opcode_;
    QSocketNotifier notifier_;
    std::function<void(QPoint global)> onPress_;
};

} // namespace nemi
