#include "render/PackNumbers.h"

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

std::optional<double> bounded(const std::optional<double>& value, double low, double high)
{
    if (!value || !std::isfinite(*value)) {
        return std::nullopt;
    }
    return std::clamp(*value, low, high);
}

double finiteClamped(double value, double low, double high)
{
    return std::isfinite(value) ? std::clamp(value, low, high) : 0;
}

} // namespace

PackNumbers PackNumbers::of(const ClipLibrary& library)
{
    const ClipManifest& m = library.manifest();
    PackNumbers numbers;
    numbers.standHeight = bounded(m.standHeight, 1, maxLength);
    numbers.floorY = bounded(m.floorY, -maxLength, maxLength);
    if (bounded(m.anchorY, -maxLength, maxLength)) {
        numbers.anchorX = bounded(m.anchorX, -maxLength, maxLength);
    }
    if (auto frame = bounded(m.frameSize, 0, maxLength); frame && *frame > 0) {
        numbers.frameSize = frame;
    }
    numbers.handOffFade = bounded(m.handOffFade, 0, 0.3).value_or(0);
    numbers.transitionSpeed = bounded(m.transitionSpeed, 0, maxFactor).value_or(1);
    for (const Clip& clip : library.clips()) {
        const ClipOverride* entry = library.override(clip);
        numbers.clipSpeeds[clip.name] = entry ? bounded(entry->speed, 0, maxFactor).value_or(1) : 1;
    }
    return numbers;
}

double PackNumbers::clipSpeed(const QString& name) const
{
    const auto it = clipSpeeds.find(name);
    return it == clipSpeeds.end() ? 1 : it->second;
}

double PackNumbers::speedOf(const Clip& clip) const
{
    const double speed = clipSpeed(clip.name);
    return clip.kind.isTransition() ? speed * transitionSpeed : speed;
}

Vec2 PackNumbers::safeOffset(Vec2 offset)
{
    return {finiteClamped(offset.x, -maxLength, maxLength), finiteClamped(offset.y, -maxLength, maxLength)};
}

} // namespace nemi
