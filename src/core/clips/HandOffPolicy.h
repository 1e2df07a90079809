#pragma once

namespace nemi {

// How fast the renderer finishes a resting loop while a request waits: the
// playback rate rises smoothly from 1 to `fastFinishRate` over `fastFinishRamp`.
struct HandOffPolicy {
    // 1 or less turns the speed-up off.
    double fastFinishRate = 1;
    // Seconds; below 0.001 counts as 0.001.
    double fastFinishRamp = 0;

    // The playback rate factor after the request has waited that long.
    double finishRate(double waited) const;
    // Wall-clock seconds to play `clipSeconds` more of the clip, sped up as
    // `finishRate` says from `waited` on.
    double secondsToPlay(double clipSeconds, double waited) const;

    bool operator==(const HandOffPolicy&) const = default;
};

} // namespace nemi
