#pragma once

#include "core/computer/LoopDetector.h"
#include "core/computer/LumaFrame.h"
#include "core/protocol/ComputerAction.h"

#include <vector>

namespace nemi {

// The loop check over the screens the steps left: the program's own windows
// change what a capture shows (the chat bar grows a chip a step, the HUD and
// the cat come and go) while the screen the model acts on stays the same, so
// the cells they cover in any of the remembered screens are left out of
// every screen's hash, and LoopDetector counts the repeats. A plain value,
// one per task.
class LoopWatch {
public:
    // The step as the model wrote it, the thumbnail of the screen after it,
    // and the cells the program's own windows covered in it.
    LoopSignal record(const ComputerAction& action, const LumaFrame& screen, const CellMask& own);

private:
    struct Seen {
        ComputerAction action;
        LumaFrame screen;
        CellMask own;
    };

    std::vector<Seen> seen_; // oldest first, at most LoopDetector::window
};

} // namespace nemi
