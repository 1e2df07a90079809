#pragma once

#include "core/geometry/ScreenDesc.h"
#include "core/geometry/Surface.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace nemi {

// A perch: the surface the engine makes where the cat was put down or
// stood away from any floor, spanning the usable width of its screen, with
// the lowest it may be set, the time before which no jump starts from a
// walk, and how long a cat put down holds still.
struct PerchState {
    std::optional<Surface> surface;
    // The screen the perch spans.
    std::optional<std::int64_t> screenId;
    // Never lower than this: the screen's usable bottom when the cat was stood there.
    std::optional<double> lowest;
    double cooldownUntil = 0;
    // Seconds a cat put down stays placed.
    double placedRemaining = 0;

    // The perch is the surface with that id.
    bool is(const std::optional<QString>& id) const { return surface && id == surface->id; }
    // The screen the perch spans; none once that screen is gone.
    const ScreenDesc* screen(const std::vector<ScreenDesc>& screens) const;
    // The perch spans its screen's usable width again (the screens may have
    // changed); a perch whose screen is gone is dropped.
    void refresh(const std::vector<ScreenDesc>& screens);
    // The cat left the perch for good: no perch and no screen.
    void drop();
    // One sentence per broken rule; empty when the perch is whole.
    QStringList validate() const;
};

} // namespace nemi
