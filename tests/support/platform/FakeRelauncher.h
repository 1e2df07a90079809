#pragma once

#include "platform/Relauncher.h"

namespace nemi {

// A relaunch that starts nothing: it counts the asks and answers as told.
class FakeRelauncher final : public Relauncher {
public:
    bool relaunch() override
    {
        ++relaunches;
        return starts;
    }

    bool starts = true;
    int relaunches = 0;
};

} // namespace nemi
