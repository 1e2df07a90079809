#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace nemi {

// What the HUD shows while the agent uses the computer: a title, the step
// counter and the phase its dot and buttons follow.
struct AgentHUDState {
    enum class Phase { thinking, acting, waiting, takeover };

    QString title;
    std::optional<std::int64_t> step;
    std::optional<std::int64_t> maxSteps;
    Phase phase = Phase::acting;

    bool operator==(const AgentHUDState&) const = default;
};

} // namespace nemi
