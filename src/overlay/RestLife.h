#pragma once

#include "core/geometry/Rect.h"
#include "core/geometry/Vec2.h"
#include "core/pet/CatTrick.h"
#include "core/pet/RestPoseScheduler.h"
#include "overlay/OverlayFrame.h"

#include <QDateTime>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace nemi {

class CatSlot;
class PetEngine;
class PresenceController;
class StrikeDirector;

// The cat's quiet life at home: it moves slowly through its pack's resting
// poses (sleepier at night, waking with a stretch), is petted when the
// pointer rests on its head, and shows a trick when asked. Runs once a frame
// on the main thread, after the engine stepped and before the cat is shown.
class RestLife {
public:
    // What the life reads of the overlay; every function must be set.
    struct Context {
        PetEngine* engine = nullptr;
        // An animation somebody asked to see is still showing.
        std::function<bool()> requestedAnimation;
        // The wall clock, in the local zone.
        std::function<QDateTime()> localTime;
    };

    struct HomeLife {
        RestPoseScheduler poses;
        // When the pointer began resting on the cat's head.
        std::optional<double> onHeadSince;
    };

    // The settings every cat's walk through its rest poses uses.
    static RestPoseSettings settings();

    // cat: the installed renderer and its pack's clips (none with the placeholder);
    // strikes and presence: whether a paw strike runs or waits, whether the
    // cat is away from home or in the agent's pose. All three outlive the life.
    RestLife(const CatSlot& cat, const StrikeDirector& strikes, const PresenceController& presence, Context context,
        std::uint64_t seed);

    // A fresh life at the active cat's hub, or none for a cat without rest poses.
    void start();
    // The cat is free for its rest life: fully shown, at home, standing,
    // not paused, and nothing asked of it.
    bool isLeftAlone(const OverlayFrame& frame) const;
    // The window scan may slow to its resting pace: the cat is paused, out
    // of sight but for a strike, asleep, or left alone and not roaming.
    bool letsTheScanRest(const OverlayFrame& frame) const;
    void advance(const OverlayFrame& frame);

    // The tricks the active cat's clips can show.
    std::vector<CatTrick> tricks() const;
    bool canPerform(CatTrick trick, const OverlayFrame& frame) const;
    bool perform(CatTrick trick, const OverlayFrame& frame);

    const std::optional<HomeLife>& life() const { return m_life; }

private:
    bool isFree(const OverlayFrame& frame) const;
    // Seconds after local midnight at frame time `now`.
    double dayTime(double now);
    void pet(HomeLife& life, const OverlayFrame& frame);
    std::optional<QString> trickAct(CatTrick trick) const;

    const CatSlot& m_cat;
    const StrikeDirector& m_strikes;
    const PresenceController& m_presence;
    Context m_context;
    std::uint64_t m_seed;
    std::optional<HomeLife> m_life;
    // When the local time was last read (frame time), and its seconds after midnight.
    std::optional<std::pair<double, double>> m_dayTimeRead;
};

} // namespace nemi
