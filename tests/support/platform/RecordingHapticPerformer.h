#pragma once

#include "platform/HapticPerformer.h"

#include <vector>

namespace nemi::test {

// Keeps every pattern it was asked to play.
class RecordingHapticPerformer final : public HapticPerformer {
public:
    std::vector<HapticPattern> played;
    void perform(HapticPattern pattern) override { played.push_back(pattern); }
};

} // namespace nemi::test
