#pragma once

#include "core/protocol/ToolOutcome.h"
#include "core/text/Wording.h"

#include <QString>

#include <cstdint>

namespace nemi {

// Why a step aimed at a screenshot cannot be carried out; the session turns
// it into the step's reply.
struct MappingFailure {
    ToolOutcome outcome = ToolOutcome::outOfBounds;
    QString message; // for the model

    static MappingFailure screenChanged()
    {
        return {ToolOutcome::screenChanged,
            Wording::forLinux(u"the screen changed since the last screenshot (display setup, resolution or Space)")};
    }
    static MappingFailure displayChanged()
    {
        return {ToolOutcome::screenChanged, QStringLiteral("the display in the last screenshot changed or was removed")};
    }
    static MappingFailure outsideScreenshot(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height)
    {
        return {ToolOutcome::outOfBounds,
            QStringLiteral("(%1, %2) is outside the %3 x %4 screenshot").arg(x).arg(y).arg(width).arg(height)};
    }
    static MappingFailure offEveryDisplay(std::int64_t x, std::int64_t y)
    {
        return {ToolOutcome::outOfBounds, QStringLiteral("(%1, %2) is not on any display").arg(x).arg(y)};
    }
    static MappingFailure emptyZoom()
    {
        return {ToolOutcome::outOfBounds, QStringLiteral("the zoom region must have x0 < x1 and y0 < y1")};
    }
    static MappingFailure zoomOutside(std::int64_t width, std::int64_t height)
    {
        return {ToolOutcome::outOfBounds,
            QStringLiteral("the zoom region is outside the %1 x %2 screenshot").arg(width).arg(height)};
    }

    bool operator==(const MappingFailure&) const = default;
};

} // namespace nemi
