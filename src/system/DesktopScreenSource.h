#pragma once

#include "platform/DesktopInspection.h"
#include "platform/ScreenGrabber.h"
#include "system/ScreenSource.h"
#include "system/Uptime.h"

#include <QColor>
#include <QRegion>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <set>

namespace nemi {

// The screen source of computer use. No window of this program ever shows in
// a picture, nor any window of an app that `isExcluded` names (password
// managers, terminals, code runners, settings, authentication prompts): the
// parts of them that can be seen are filled with one flat colour.
// - The set of windows and apps to leave out (the content filter) is found
//   from the window list and kept for a display for cacheLife seconds; the
//   windows' rectangles are read again for every picture, so a window that
//   moved meanwhile is still covered where it is now.
// - This program's windows are covered by what they draw: their shape, or
//   the region the overlay reports for its window (under a compositor the
//   cat's full-screen window keeps a whole shape and draws with alpha).
// - The display is looked up for every picture: one that is gone fails with
//   noDisplay, even when a filter for it is kept.
// Callable from any thread; the lock guards only the kept filter.
class DesktopScreenSource : public ScreenSource {
public:
    using Exclusion = std::function<bool(const std::optional<QString>& appID)>;
    // The region an own window draws into, in global pixels, when the window
    // itself cannot tell it; nothing to read the window's shape.
    using DrawnRegion = std::function<std::optional<QRegion>(std::int64_t window)>;

    static constexpr double cacheLife = 3.0;
    static constexpr double defaultTimeout = 5.0;
    // What covers a window left out of a picture.
    static QColor fill() { return {0x5A, 0x5F, 0x66}; }
    static bool excludedByRules(const std::optional<QString>& appID);

    struct ContentFilter {
        std::int64_t display = 0;
        std::set<std::int64_t> windows;
        std::set<std::int32_t> processes;
        double made = 0;
    };

    DesktopScreenSource(std::shared_ptr<DesktopInspection> desktop, std::shared_ptr<ScreenGrabber> grabber,
        Exclusion isExcluded = excludedByRules, double timeout = defaultTimeout, Uptime uptime = {});

    void setDrawnRegion(DrawnRegion drawn);

    std::expected<QImage, CaptureFailure> capture(const CaptureRequest& request) override;
    QRegion ownWindows(std::int64_t display) override;

    // The kept filter for the display while it is younger than cacheLife and
    // fresh is false; otherwise one found anew, which replaces it.
    std::expected<ContentFilter, CaptureFailure> contentFilter(std::int64_t display, bool fresh);

private:
    // The visible parts of the windows left out, in global pixels.
    QRegion hidden(const ContentFilter& filter);
    // What one of this program's windows draws, in global pixels: its
    // rectangle, cut to its shape or drawn region where one can be read.
    QRegion ownArea(const WindowDescription& window, const DrawnRegion& drawn);
    DrawnRegion drawnRegion();

    std::shared_ptr<DesktopInspection> desktop_;
    std::shared_ptr<ScreenGrabber> grabber_;
    Exclusion isExcluded_;
    double timeout_;
    Uptime uptime_;
    std::mutex mutex_;
    std::optional<ContentFilter> cached_;
    DrawnRegion drawn_;
};

} // namespace nemi
