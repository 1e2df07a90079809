#pragma once

#include "platform/HapticPerformer.h"

namespace nemi {

// Desktops here have no tactile device, and a sound in its place would be
// feedback nobody asked for, so patterns play nothing.
class SilentHapticPerformer final : public HapticPerformer {
public:
    void perform(HapticPattern) override {}
};

} // namespace nemi
