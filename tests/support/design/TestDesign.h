#pragma once

#include "support/platform/FakeAccessibilitySettings.h"
#include "support/platform/FakeColorScheme.h"
#include "support/platform/ManualTimers.h"
#include "support/platform/RecordingHapticPerformer.h"
#include "ui/design/Appearance.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiHaptics.h"

namespace nemi::test {

// A design context over fakes: a scheme, accessibility settings and a clock
// the test sets, and haptics it can read back.
struct TestDesign {
    FakeColorScheme system;
    Appearance appearance{system};
    FakeAccessibilitySettings accessibility;
    ManualTimers timers;
    RecordingHapticPerformer performer;
    NemiHaptics haptics{timers, performer};
    DesignContext context{appearance, accessibility, haptics, timers};
};

} // namespace nemi::test
