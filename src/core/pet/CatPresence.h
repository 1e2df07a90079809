#pragma once

#include <algorithm>

namespace nemi {

// Fades the whole cat in or out when it has to leave the desktop or come back.
struct CatPresence {
    // Seconds a full fade takes.
    static constexpr double fade = 0.25;

    enum class Phase { shown, fadingOut, hidden, fadingIn };

    double alpha = 1;
    bool wantsShown = true;

    CatPresence() = default;
    explicit CatPresence(bool shown) : alpha(shown ? 1 : 0), wantsShown(shown) {}

    Phase phase() const
    {
        if (alpha >= 1)
            return Phase::shown;
        if (alpha <= 0)
            return Phase::hidden;
        return wantsShown ? Phase::fadingIn : Phase::fadingOut;
    }

    bool isHidden() const { return alpha <= 0; }

    // Returns true only on the call at which a fade-out reaches nothing, so the
    // caller runs its out-of-sight handling once.
    bool advance(bool toward, double dt, bool instant)
    {
        wantsShown = toward;
        const double step = dt > 0 ? dt / fade : 0;
        if (toward) {
            alpha = instant ? 1 : std::min(alpha + step, 1.0);
            return false;
        }
        if (alpha <= 0)
            return false;
        alpha = instant ? 0 : std::max(alpha - step, 0.0);
        return alpha <= 0;
    }

    bool operator==(const CatPresence&) const = default;
};

} // namespace nemi
