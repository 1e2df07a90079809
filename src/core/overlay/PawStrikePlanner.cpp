#include "core/overlay/PawStrikePlanner.h"

#include <algorithm>
#include <cmath>

namespace nemi {

QString rawValue(StrikePlan::Band band)
{
    return band == StrikePlan::Band::mid ? QStringLiteral("mid") : QStringLiteral("low");
}

namespace PawStrikePlanner {

namespace {

struct Candidate {
    StrikePlan plan;
    // Every stand position for it overlaps a panel.
    bool covers = false;
    double travel = 0;
};

struct Stance {
    Facing facing;
    double x;
};

bool overlaps(const Rect& r, double left, double right, double bottom, double top)
{
    return r.x < right && left < r.x + r.w && r.y < top && bottom < r.y + r.h;
}

std::optional<Candidate> candidate(
    const StrikeRequest& request, const ScreenDesc& screen, StrikePlan::Band band, const ContactVector& contact)
{
    const Rect& visible = screen.visibleFrame;
    const double hw = request.halfWidth;
    const double height = request.standHeight;

    const double wanted = request.target.y - contact.y;
    double feetY = 0;
    double shortfall = 0;
    if (std::abs(wanted - visible.y) <= floorTolerance) {
        feetY = visible.y;
    } else {
        const double lowest = lowestStance(screen);
        feetY = wanted <= lowest ? lowest : wanted;
        shortfall = std::max(0.0, lowest - wanted);
    }
    if (feetY + height > visible.maxY() + topOverflow * height) {
        return std::nullopt;
    }

    const double minX = visible.x + hw + edgeMargin;
    const double maxX = visible.maxX() - hw - edgeMargin;
    std::vector<Stance> stances;
    for (const Stance s : {Stance{Facing::right, request.target.x - contact.x},
             Stance{Facing::left, request.target.x + contact.x}}) {
        if (minX <= s.x && s.x <= maxX) {
            stances.push_back(s);
        }
    }
    if (stances.empty()) {
        return std::nullopt;
    }

    std::vector<Stance> clear;
    for (const Stance& s : stances) {
        const double back = s.facing == Facing::right ? s.x - hw : s.x + hw;
        const double left = std::min(back, request.target.x);
        const double right = std::max(back, request.target.x);
        const bool blocked = std::any_of(request.avoid.begin(), request.avoid.end(),
            [&](const Rect& r) { return overlaps(r, left, right, feetY, feetY + height); });
        if (!blocked) {
            clear.push_back(s);
        }
    }
    const bool covers = clear.empty();
    const std::vector<Stance>& options = covers ? stances : clear;

    Stance picked = options.front();
    for (std::size_t i = 1; i < options.size(); ++i) {
        const double distance = std::abs(options[i].x - request.feet.x);
        const double best = std::abs(picked.x - request.feet.x);
        if (distance < best || (distance == best && options[i].facing == request.facing)) {
            picked = options[i];
        }
    }
    const double travel = std::hypot(picked.x - request.feet.x, feetY - request.feet.y);
    return Candidate{StrikePlan{band, picked.facing, Vec2{picked.x, feetY}, screen.id, shortfall}, covers, travel};
}

// Whether c is a better plan than the best so far.
bool better(const Candidate& c, const Candidate& best)
{
    const bool reaches = c.plan.shortfall == 0;
    if (reaches != (best.plan.shortfall == 0)) {
        return reaches;
    }
    if (c.covers != best.covers) {
        return !c.covers;
    }
    if (c.plan.shortfall == best.plan.shortfall) {
        return c.travel < best.travel;
    }
    return c.plan.shortfall < best.plan.shortfall;
}

} // namespace

double lowestStance(const ScreenDesc& screen)
{
    return std::min(screen.frame.y + bottomMargin, screen.visibleFrame.y);
}

std::optional<StrikePlan> plan(const StrikeRequest& request)
{
    const auto screen = std::find_if(request.displays.begin(), request.displays.end(),
        [&](const ScreenDesc& d) { return d.frame.contains(request.target); });
    if (screen == request.displays.end()) {
        return std::nullopt;
    }
    std::vector<Candidate> candidates;
    // The low band first, so it wins a full tie.
    for (const auto& [band, contact] :
        {std::pair{StrikePlan::Band::low, request.low}, std::pair{StrikePlan::Band::mid, request.mid}}) {
        if (contact) {
            if (auto c = candidate(request, *screen, band, *contact)) {
                candidates.push_back(*c);
            }
        }
    }
    if (candidates.empty()) {
        return std::nullopt;
    }
    Candidate best = candidates.front();
    for (std::size_t i = 1; i < candidates.size(); ++i) {
        if (better(candidates[i], best)) {
            best = candidates[i];
        }
    }
    return best.plan;
}

} // namespace PawStrikePlanner
} // namespace nemi
