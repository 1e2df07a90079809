#pragma once

#include "core/computer/AgentHUDState.h"
#include "core/design/NemiPalette.h"
#include "core/geometry/Rect.h"
#include "core/geometry/Vec2.h"

#include <QString>

#include <optional>

namespace nemi {

// What the HUD's capsule shows of a state and where it sits, apart from
// drawing it. Pure.
namespace AgentHUDLook {

// The room between the capsule's pieces, its insets, and how far above the
// screen's usable area it floats, in points.
inline constexpr double spacing = 12;
inline constexpr double leadingInset = 16;
inline constexpr double trailingInset = 8;
inline constexpr double verticalInset = 4;
inline constexpr double dotSize = 10;
inline constexpr double topGap = 10;
// A real pointer this close to a capsule makes it take clicks.
inline constexpr double reach = 4;

// The phase's dot: blue while thinking, green while acting, amber while it
// waits or the user has the pointer.
NemiPalette dotColour(AgentHUDState::Phase phase);

// "Step 3 of 20"; none without a step, or without a maximum of at least 1.
std::optional<QString> counter(const AgentHUDState& state);

// Resume is offered only while the user has taken the pointer over.
bool showsResume(const AgentHUDState& state);

// The capsule's top-left corner on a screen (y down): centred across the
// screen, just below the top of its usable area.
Vec2 capsuleOrigin(const Rect& screen, const Rect& available, double width);

// Whether a capsule takes clicks with the pointer there: only a person's
// pointer within reach of it; any of this program's own input, wherever it
// is, leaves every capsule click-through.
bool takesClicks(const Rect& capsule, Vec2 pointer, bool synthetic);

} // namespace AgentHUDLook
} // namespace nemi
