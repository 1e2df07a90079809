#pragma once

namespace nemi {

// Notices the model repeating one step on an unchanged screen.
class LoopDetector {
public:
    // Repeats of the same step on the same screen that count as a loop.
    static constexpr int threshold = 3;
};

} // namespace nemi
