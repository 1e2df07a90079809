#pragma once

#include "core/geometry/Rect.h"
#include "core/geometry/ScreenDesc.h"
#include "overlay/FileFlights.h"

#include <QRectF>

#include <memory>
#include <optional>
#include <vector>

namespace nemi {

class OverlayWindow;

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

} // namespace FlightHosts
} // namespace nemi
