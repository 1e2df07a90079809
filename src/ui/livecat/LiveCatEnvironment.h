#pragma once

#include "overlay/DisplayLink.h"
#include "overlay/RetiredRenderers.h"
#include "render/ClipDecoder.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

namespace nemi {

class CatStore;
class ClipPackLoader;
class ReducedMotion;

// What every live cat in a window stands on: the installed cats, how their
// packs are opened and decoded, the wish for less motion, the random draws
// that vary its rests and reactions, its own frame clock and its time.
// Start-up makes one; tests give fakes. Everything referenced outlives the
// live cats, and any library still being opened elsewhere.
struct LiveCatEnvironment {
    const CatStore& store;
    const ClipPackLoader& loader;
    ClipDecoder decoder;
    const ReducedMotion& reducedMotion;
    // Draws from 0 to 1, both ends included.
    std::function<double()> random;
    // The display link of a stage view (a timer at the view's screen's rate in the program).
    std::function<std::unique_ptr<DisplayLink>(QWidget& view)> makeLink;
    // Seconds on the clock of the link's timestamps.
    std::function<double()> now;
    // Runs a chore on a thread other than the GUI thread: opening a pack
    // reads its clips' lengths through the decoder module, which may have to
    // be loaded first.
    std::function<void(std::function<void()>)> elsewhere;
    // The bound of each live cat's decoded clips.
    std::int64_t cacheLimit;
    // Has `again` run on the GUI thread each time decoding answers again
    // after it was given up (its movie reader failed), while `watcher`
    // lives; unset where decoding is never given up.
    std::function<void(QObject& watcher, std::function<void()> again)> whenDecodingBack;
    // Where a live cat's renderer goes when it is let go, until the clip it
    // decodes is done: a window closing or a cat switched never waits on a
    // movie reader, and those still at work end with the environment.
    std::shared_ptr<RetiredRenderers> retired = std::make_shared<RetiredRenderers>();

    // The program's: a timer link, the monotonic media time, a thread pool
    // of its own, the system's random source.
    static LiveCatEnvironment live(const CatStore& store, const ClipPackLoader& loader, ClipDecoder decoder,
        const ReducedMotion& reducedMotion,
        std::function<void(QObject& watcher, std::function<void()> again)> whenDecodingBack = {});
};

} // namespace nemi
