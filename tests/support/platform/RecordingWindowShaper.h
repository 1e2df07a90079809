#pragma once

#include "platform/WindowShaper.h"

#include <map>
#include <optional>

namespace nemi::test {

// Remembers the last shape given to each window instead of cutting it.
class RecordingWindowShaper final : public WindowShaper {
public:
    std::map<WId, bool> takesInput;
    // Absent for a window never cut; holding nothing for one that takes input everywhere.
    std::map<WId, std::optional<QRegion>> input;
    // Absent for a window never cut; holding nothing for a window made whole.
    std::map<WId, std::optional<QRegion>> visible;
    int syncs = 0;

    void setTakesInput(WId window, bool takes) override { takesInput[window] = takes; }
    void setInputRegion(WId window, const std::optional<QRegion>& region) override { input[window] = region; }
    void setVisibleRegion(WId window, const std::optional<QRegion>& region) override { visible[window] = region; }
    void moveVisibleRegion(WId window, QPoint, const QRegion& moved) override { visible[window] = moved; }
    void sync() override { ++syncs; }
};

} // namespace nemi::test
