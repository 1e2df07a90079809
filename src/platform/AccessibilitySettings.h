#pragma once

#include "platform/ReducedMotion.h"

namespace nemi {

// The person's accessibility settings that change how the app draws: less
// motion, stronger edges, no translucency, a running screen reader and a
// larger text size. Read on every call, so a change applies at once.
class AccessibilitySettings : public ReducedMotion {
public:
    virtual bool increasesContrast() const = 0;
    virtual bool reducesTransparency() const = 0;
    virtual bool screenReaderRunning() const = 0;
    // 1 is the normal size.
    virtual double textScale() const = 0;
};

} // namespace nemi
