#pragma once

#include "core/policy/GuardFacts.h"
#include "core/system/GlobalSpace.h"

#include <optional>
#include <vector>

namespace nemi {

class SystemAXProbe;

// The controls under a step's points when the guard let the step go. The
// cat's walk to the target can take seconds, and by the press another
// control may lie there (a page that loaded, a dialog that opened) that the
// guard never judged.
class JudgedTargets {
public:
    JudgedTargets() = default;
    // The points the guard judged, and the control read under each.
    JudgedTargets(std::vector<GlobalPoint> points, std::vector<std::optional<ElementProbe>> elements);

    // Whether the control under any of the points reads otherwise now (one
    // read where none was, or none where one was, too).
    bool changed(SystemAXProbe& ax) const;

    bool operator==(const JudgedTargets&) const = default;

private:
    std::vector<GlobalPoint> points_;
    std::vector<std::optional<ElementProbe>> elements_;
};

} // namespace nemi
