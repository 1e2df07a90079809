#pragma once

#include "core/geometry/Rect.h"
#include "core/geometry/ScreenDesc.h"
#include "overlay/FileFlights.h"

#include <QRectF>

#include <memory>
#include <optional>
#include <vector>

namespace nemi {

class CatStage;
class OverlayWindows;
class OverlayWindow;
class ReducedMotion;
class Timers;

namespace FlightHosts {

// The screen a window covers: the first whose origin lies within a point of
// the window's; else one with id 0 over the window itself, its visible frame
// the window screen's when known.
ScreenDesc screenOf(const Rect& frame, const std::vector<ScreenDesc>& screens, std::optional<Rect> visibleFrame);

// A window-server rectangle (y down from the primary screen's top) in desktop points.
Rect toDesktop(QRectF rect);

// The overlay windows as hosts of icon sprites, in their order.
std::vector<FileFlights::Host> of(const std::vector<std::unique_ptr<OverlayWindow>>& windows,
                                  const std::vector<ScreenDesc>& screens);

// What the flights ask of the overlay: its windows on its screens as hosts,
// the cat's box as last shown, the person's wish for less motion (never
// when absent), the timers and the event clock. Everything outlives the flights.
FileFlights::Providers providers(const OverlayWindows& windows, const std::vector<ScreenDesc>& screens,
    const CatStage& stage, Timers& timers, const ReducedMotion* reducedMotion, std::function<double()> now);

} // namespace FlightHosts
} // namespace nemi
