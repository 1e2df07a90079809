#pragma once

#include "platform/linux/DesktopAccessibility.h"
#include "platform/linux/DesktopColorScheme.h"
#include "platform/linux/SilentHapticPerformer.h"
#include "ui/design/Appearance.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiApplicationScheme.h"
#include "ui/design/NemiHaptics.h"

namespace nemi {

class Timers;

// The design context of the program's windows over the desktop's own
// settings: the desktop's colour scheme under the person's appearance, its
// accessibility (reduced motion, contrast, a running screen reader), haptics
// (nothing to feel on this desktop), and the same scheme for what the
// toolkit draws itself (menus, message boxes, the file dialog, tooltips).
// Made before every window, which it outlives; GUI thread.
class LiveDesign {
public:
    explicit LiveDesign(Timers& timers);
    LiveDesign(const LiveDesign&) = delete;
    LiveDesign& operator=(const LiveDesign&) = delete;

    const DesignContext& context() const { return design_; }
    // The person's appearance, which the model applies.
    Appearance& appearance() { return appearance_; }
    const DesktopAccessibility& accessibility() const { return accessibility_; }

private:
    DesktopColorScheme colorScheme_;
    Appearance appearance_{colorScheme_};
    DesktopAccessibility accessibility_;
    SilentHapticPerformer hapticPerformer_;
    NemiHaptics haptics_;
    DesignContext design_;
    NemiApplicationScheme applicationScheme_{design_};
};

} // namespace nemi
