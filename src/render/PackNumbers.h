#pragma once

#include "core/clips/ClipLibrary.h"
#include "core/geometry/Vec2.h"

#include <QString>

#include <map>
#include <optional>

namespace nemi {

// The numbers of a pack's "clips.json" that reach playback, each checked
// once when the renderer takes the library: a value that is not finite
// counts as absent, and the rest are clamped to what a drawing can use, so
// that no later sum, scale or frame computation meets an infinity or a value
// that overflows when it becomes a whole number.
struct PackNumbers {
    // Points and source pixels: far beyond any screen or movie.
    static constexpr double maxLength = 100'000;
    // Playback factors.
    static constexpr double maxFactor = 100;

    std::optional<double> standHeight;   // points, at least 1
    std::optional<double> floorY;        // source pixels
    std::optional<double> anchorX;       // source pixels; only with anchorY
    std::optional<double> frameSize;     // source pixels, above 0
    double handOffFade = 0;              // seconds, 0 ... 0.3
    double transitionSpeed = 1;          // factor, 0 ... maxFactor
    // Each clip's own speed factor (0 ... maxFactor) by clip name, 1 when absent.
    std::map<QString, double> clipSpeeds;

    static PackNumbers of(const ClipLibrary& library);

    double clipSpeed(const QString& name) const;
    // The clip's playback factor: its own speed, a transition's times the pack's transition speed.
    double speedOf(const Clip& clip) const;
    // A drawing offset made safe: components that are not finite become 0.
    static Vec2 safeOffset(Vec2 offset);
};

} // namespace nemi
