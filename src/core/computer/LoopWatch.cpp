#include "core/computer/LoopWatch.h"

namespace nemi {

LoopSignal LoopWatch::record(const ComputerAction& action, const LumaFrame& screen, const CellMask& own)
{
    seen_.push_back({action, screen, own});
    if (seen_.size() > LoopDetector::window) {
        seen_.erase(seen_.begin(), seen_.end() - static_cast<std::ptrdiff_t>(LoopDetector::window));
    }
    CellMask covered = CellMask::none(screen.width, screen.height);
    for (const Seen& seen : seen_) {
        covered.add(seen.own);
    }
    LoopDetector detector;
    LoopSignal signal;
    for (const Seen& seen : seen_) {
        signal = detector.record(seen.action, seen.screen.perceptualHash(covered));
    }
    return signal;
}

} // namespace nemi
