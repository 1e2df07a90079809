#pragma once

#include "core/design/ColorScheme.h"
#include "platform/PacedQueue.h"
#include "ui/design/FocusRings.h"
#include "ui/design/NemiMarkCache.h"
#include "ui/design/SurfaceCache.h"

class QWidget;

namespace nemi {

class AccessibilitySettings;
class Appearance;
class NemiHaptics;
class Timers;

// What every view of the design system draws with: the scheme, the
// person's accessibility settings, tactile feedback, the clock and timers
// its indicators and toasts run on, the surfaces and marks painted so far,
// which focus shows its ring, and the one queue that spreads the views'
// large work (long texts laid out in steps) over turns of the event loop.
// Start-up makes one, once the application exists, and hands it to the
// windows.
class DesignContext {
public:
    DesignContext(Appearance& appearance, const AccessibilitySettings& accessibility, NemiHaptics& haptics, Timers& timers);
    DesignContext(const DesignContext&) = delete;
    DesignContext& operator=(const DesignContext&) = delete;

    Appearance& appearance() const { return appearance_; }
    ColorScheme scheme() const;
    const AccessibilitySettings& accessibility() const { return accessibility_; }
    NemiHaptics& haptics() const { return haptics_; }
    Timers& timers() const { return timers_; }
    SurfaceCache& surfaces() const { return surfaces_; }
    NemiMarkCache& marks() const { return marks_; }
    PacedQueue& pacer() const { return pacer_; }

    // Seconds on the monotonic clock that every indicator reads, so that all
    // of them move in step.
    double clockSeconds() const;

    // Repaints the view whenever the scheme turns: its colours are read
    // when it paints.
    void repaintOnSchemeChange(QWidget& view) const;

private:
    Appearance& appearance_;
    const AccessibilitySettings& accessibility_;
    NemiHaptics& haptics_;
    Timers& timers_;
    mutable SurfaceCache surfaces_;
    mutable NemiMarkCache marks_;
    mutable PacedQueue pacer_;
    FocusRings focusRings_;
};

} // namespace nemi
