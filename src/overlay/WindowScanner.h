#pragma once

#include "core/geometry/ScreenDesc.h"
#include "core/geometry/Vec2.h"
#include "overlay/SurfaceFeed.h"
#include "overlay/WindowPoll.h"
#include "platform/Timers.h"

#include <QObject>
#include <QThreadPool>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

namespace nemi {

// Reads the desktop's window list a few times a second off the GUI thread,
// or on it at no wait while the list is known unchanged, and keeps what the
// cat stands on. While another application's full-screen
// window covers the screen the cat's feet are on, the cat is hidden and the
// list is read every half second until that screen is free again. Everything
// but the reading itself runs on the GUI thread.
class WindowScanner {
public:
    // The window list's readings. `read` reads it, off the GUI thread.
    // `readIfUnchanged`, where given, answers on the GUI thread at no wait
    // with what a reading would give while the list is known unchanged, and
    // with nothing when only a reading can tell: a scan then wakes no thread.
    // Its answer is shared, so that a reader may hand out the same one while
    // nothing changes.
    struct Scan {
        using Read = std::function<WindowPoll(const std::vector<ScreenDesc>& screens, double minStandWidth)>;
        using ReadIfUnchanged = std::function<std::shared_ptr<const WindowPoll>(
            const std::vector<ScreenDesc>& screens, double minStandWidth)>;

        Scan() = default;
        template <typename Reader>
            requires std::is_invocable_r_v<WindowPoll, Reader&, const std::vector<ScreenDesc>&, double>
        Scan(Reader reader, ReadIfUnchanged ifUnchanged = {})
            : read(std::move(reader))
            , readIfUnchanged(std::move(ifUnchanged))
        {
        }

        explicit operator bool() const { return static_cast<bool>(read); }
        WindowPoll operator()(const std::vector<ScreenDesc>& screens, double minStandWidth) const
        {
            return read(screens, minStandWidth);
        }

        Read read;
        ReadIfUnchanged readIfUnchanged;
    };

    // What the scanner asks of the overlay and tells it.
    struct Hooks {
        // The screens now, read before each slow scan while the cat is hidden.
        std::function<std::vector<ScreenDesc>()> screens;
        // Where the cat's feet are now.
        std::function<Vec2()> feet;
        // The narrowest window top kept, in points.
        std::function<double()> minStandWidth;
        // The covered screens changed, or a second passed: show or hide the
        // overlay windows by feed().isHidden.
        std::function<void(const std::vector<ScreenDesc>& screens)> applyVisibility;
        // Pauses (true) or resumes the frame clock; asked on every hiding and showing.
        std::function<void(bool paused)> pauseClock;
        // The cat vanishes from the overlay, or is presented again.
        std::function<void()> hide;
        std::function<void()> show;
    };

    // scan: absent finds no windows and covers no screen. clock: media time in seconds.
    WindowScanner(Scan scan, Timers& timers, std::function<double()> clock, Hooks hooks);
    WindowScanner(const WindowScanner&) = delete;
    WindowScanner& operator=(const WindowScanner&) = delete;
    // Waits for a scan under way; its result is dropped.
    ~WindowScanner();

    // A scan on this thread, for the first frame to know the window tops already.
    void scanNow(const std::vector<ScreenDesc>& screens);
    // Starts a scan when none runs and the last began long enough ago: 0.098 s,
    // or 0.498 s while the cat rests.
    void scanIfDue(double now, const std::vector<ScreenDesc>& screens, bool restful);
    // Starts a scan unless one is under way.
    void startScan(const std::vector<ScreenDesc>& screens);
    bool isScanInFlight() const { return scanInFlight_; }

    SurfaceFeed& feed() { return feed_; }
    const SurfaceFeed& feed() const { return feed_; }

    // Whether the feet stand on a screen another application covers (its
    // edges count as on it).
    bool covers(Vec2 feet, const std::vector<ScreenDesc>& screens) const;

    bool isHidden() const { return hiddenPoll_.has_value(); }
    // Hides the cat and scans slowly, or shows it again.
    void setHidden(bool hidden);

private:
    void finishScan(const WindowPoll& poll);
    void scheduleHiddenPoll();

    Scan scan_;
    Timers& timers_;
    std::function<double()> clock_;
    Hooks hooks_;
    SurfaceFeed feed_;
    std::vector<ScreenDesc> screens_;
    bool scanInFlight_ = false;
    std::optional<double> lastScan_;
    std::optional<std::pair<std::set<std::int64_t>, double>> lastVisibility_;
    // Exists exactly while the cat is hidden.
    std::optional<Timers::Token> hiddenPoll_;
    // One scan at a time; results posted to the context die with it.
    QThreadPool scanQueue_;
    QObject context_;
};

} // namespace nemi
