#include "core/overlay/IconFlight.h"

#include "core/design/NemiMotion.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace nemi {

namespace {

Vec2 center(Rect r)
{
    return {r.midX(), r.midY()};
}

double flightDistance(Vec2 a, Vec2 b)
{
    return Vec2{b.x - a.x, b.y - a.y}.length();
}

} // namespace

int IconFlight::sampleCount(double rate, double duration)
{
    // The slack keeps a whole number of frames from gaining one by rounding.
    return std::max(static_cast<int>(std::ceil(rate * duration - 1e-9)) + 1, 2);
}

double IconFlight::ease(double progress)
{
    return MotionCurve::easeInOut(progress);
}

IconFlight::Pose IconFlight::pose(double time) const
{
    const double p = duration > 0 ? std::clamp(time / duration, 0.0, 1.0) : 1.0;
    const double e = ease(p);
    const double a = (1 - e) * (1 - e);
    const double b = 2 * e * (1 - e);
    const double c = e * e;
    const double fade = ending == Ending::into ? intoFade : awayFade;
    return {
        .center = {a * start.x + b * control.x + c * end.x, a * start.y + b * control.y + c * end.y},
        .scale = startScale + (endScale - startScale) * e,
        .rotation = startRotation + spin * e,
        .alpha = p <= 1 - fade ? 1.0 : std::max(0.0, (1 - p) / fade),
    };
}

std::vector<IconFlight::Pose> IconFlight::samples(double rate) const
{
    const int count = sampleCount(rate, duration);
    std::vector<Pose> poses;
    poses.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        poses.push_back(pose(duration * i / (count - 1)));
    }
    return poses;
}

int IconFlight::crossings(Rect body, Rect icon) const
{
    const Rect grown = body.inset(-bodyClearance, -bodyClearance);
    int count = 0;
    for (const Pose& p : samples(sampleRate)) {
        if (p.alpha <= 0.05) {
            continue;
        }
        const double halfW = icon.w * p.scale / 2;
        const double halfH = icon.h * p.scale / 2;
        if (p.center.x - halfW < grown.maxX() && p.center.x + halfW > grown.minX() && p.center.y - halfH < grown.maxY()
            && p.center.y + halfH > grown.minY()) {
            ++count;
        }
    }
    return count;
}

IconFlight::Edge IconFlight::dockEdge(const ScreenDesc& display)
{
    const Rect& f = display.frame;
    const Rect& v = display.visibleFrame;
    const std::array<std::pair<Edge, double>, 3> insets = {{
        {Edge::left, v.minX() - f.minX()},
        {Edge::right, f.maxX() - v.maxX()},
        {Edge::bottom, v.minY() - f.minY()},
    }};
    auto widest = insets.front();
    for (const auto& inset : insets) {
        if (inset.second > widest.second) {
            widest = inset;
        }
    }
    return widest.second > 1.0 ? widest.first : Edge::bottom;
}

IconFlight::Edge IconFlight::awayEdge(Edge dock, Rect icon, std::optional<Rect> cat)
{
    if (!cat) {
        return dock;
    }
    switch (dock) {
    case Edge::bottom:
        return Edge::bottom;
    case Edge::left:
        return cat->midX() < icon.midX() ? Edge::right : Edge::left;
    case Edge::right:
        return icon.midX() >= cat->midX() ? Edge::right : Edge::left;
    }
    return dock;
}

std::optional<Rect> IconFlight::body(Rect cat, Rect icon, double startScale)
{
    const double half = icon.w * startScale / 2 + bodyClearance;
    const double lane = icon.midX();
    const double middle = cat.midX();
    double from = 0;
    double to = 0;
    if (middle < lane) {
        from = cat.minX();
        to = std::min(lane - half, cat.maxX());
    } else if (middle > lane) {
        from = std::max(lane + half, cat.minX());
        to = cat.maxX();
    } else {
        return std::nullopt;
    }
    if (to <= from) {
        return std::nullopt;
    }
    return Rect{from, cat.y, to - from, cat.h};
}

IconFlight IconFlight::shaped(Vec2 from, Vec2 to, Rect icon, Rect display, double startScale, double startRotation,
                              double endScale, Ending ending, double& top)
{
    const double d = flightDistance(from, to);
    const double share = std::min(d / longDistance, 1.0);
    const double arc = std::clamp(arcShare * d, arcLeast, arcMost);
    const double peak = std::max(from.y, to.y);
    const double ceiling = display.maxY() - icon.h / 2;
    top = std::max(peak, ceiling);
    const double spinSize = spinLeast + (spinMost - spinLeast) * share;
    return {
        .start = from,
        .end = to,
        .control = {(from.x + to.x) / 2, std::min(peak + arc, top)},
        .duration = shortest + (longest - shortest) * share,
        .startScale = startScale,
        .endScale = endScale,
        .startRotation = startRotation,
        .spin = to.x >= from.x ? -spinSize : spinSize,
        .ending = ending,
    };
}

IconFlight IconFlight::cleared(Rect icon, Rect display, std::optional<Rect> clearing, double top, IconFlight flight)
{
    if (!clearing) {
        return flight;
    }
    const auto avoided = body(*clearing, icon, flight.startScale);
    if (!avoided) {
        return flight;
    }
    return clear(*avoided, flight.control, icon, display, top, flight);
}

IconFlight IconFlight::into(Rect target, Rect icon, Rect display, double startScale, double startRotation,
                            std::optional<Rect> clearing)
{
    const double endScale
        = std::clamp(intoShare * std::min(target.w, target.h) / std::max(std::min(icon.w, icon.h), 1.0), 0.1, 1.0);
    double top = 0;
    const IconFlight flight
        = shaped(center(icon), center(target), icon, display, startScale, startRotation, endScale, Ending::into, top);
    return cleared(icon, display, clearing, top, flight);
}

IconFlight IconFlight::away(Rect icon, const ScreenDesc& display, std::optional<Vec2> toward, double startScale,
                            double startRotation, std::optional<Rect> clearing)
{
    const Vec2 from = center(icon);
    const Rect& f = display.frame;
    Vec2 to;
    if (toward && !f.contains(*toward)) {
        to = {std::clamp(toward->x, f.minX(), f.maxX()), std::clamp(toward->y, f.minY(), f.maxY())};
    } else {
        const Edge dock = dockEdge(display);
        switch (clearing ? awayEdge(dock, icon, clearing) : dock) {
        case Edge::left:
            to = {f.minX(), from.y};
            break;
        case Edge::right:
            to = {f.maxX(), from.y};
            break;
        case Edge::bottom:
            to = {from.x, f.minY()};
            break;
        }
    }
    double top = 0;
    const IconFlight flight = shaped(from, to, icon, f, startScale, startRotation, awayScale, Ending::away, top);
    return cleared(icon, f, clearing, top, flight);
}

IconFlight IconFlight::clear(Rect body, Vec2 usual, Rect icon, Rect display, double ceiling, IconFlight flight)
{
    IconFlight best = flight;
    int fewest = flight.crossings(body, icon);
    if (fewest == 0) {
        return flight;
    }
    const double step = body.midX() < flight.start.x ? icon.w : -icon.w;
    const double low = std::min({display.minY() + icon.h / 2, flight.start.y, flight.end.y});
    constexpr int heights = 41;
    std::vector<Vec2> candidates;
    candidates.reserve(4 * heights);
    for (int k = 0; k < 4; ++k) {
        const double x = std::clamp(flight.start.x + k * step, display.minX(), display.maxX());
        for (int j = 0; j < heights; ++j) {
            candidates.push_back({x, low + (ceiling - low) * j / (heights - 1)});
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(),
        [usual](Vec2 a, Vec2 b) { return flightDistance(a, usual) < flightDistance(b, usual); });
    for (const Vec2 candidate : candidates) {
        IconFlight trial = flight;
        trial.control = candidate;
        const int count = trial.crossings(body, icon);
        if (count == 0) {
            return trial;
        }
        if (count < fewest) {
            fewest = count;
            best = trial;
        }
    }
    return best;
}

} // namespace nemi
