#pragma once

#include <QObject>

#include <functional>

namespace nemi {

// Tells when the application's screens have changed: one added, removed or
// made primary, or one's geometry or work area moved. Screens change in
// bursts (a monitor plugged in moves the others, and a removed screen is
// still listed while its signal runs), so it tells once, from the event
// loop, after the burst. Main thread only.
class ScreenChanges final : public QObject {
public:
    // Watches the application's screen list from now on; without a GUI
    // application it never tells.
    explicit ScreenChanges(std::function<void()> changed);

    // Watches the geometry of the screens there are now too; those watched
    // already stay watched once.
    void watchScreens();
    // A change: `changed` runs once after the current burst.
    void note();

private:
    std::function<void()> changed_;
    bool pending_ = false;
};

} // namespace nemi
