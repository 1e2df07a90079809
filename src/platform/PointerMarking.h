#pragma once

#include "core/system/GlobalSpace.h"

namespace nemi {

// The ring that shows where computer use acts. Called on the GUI thread.
class PointerMarking {
public:
    virtual ~PointerMarking() = default;

    // At a global point, gone `lingering` seconds later.
    virtual void show(GlobalPoint at, double lingering) = 0;
    virtual void hide() = 0;
};

} // namespace nemi
