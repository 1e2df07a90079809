#pragma once

#include <QPoint>

#include <functional>

namespace nemi {

// Tells of every pointer button pressed anywhere on the desktop, on any
// application's window or on none, with where the pointer was (global
// pixels, as Qt places windows). Scrolling is no press.
class ClickMonitor {
public:
    virtual ~ClickMonitor() = default;

    // Runs on the GUI thread for each press.
    virtual void setOnPress(std::function<void(QPoint global)> onPress) = 0;
};

} // namespace nemi
