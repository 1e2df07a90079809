#pragma once

#include "platform/WindowShaper.h"

typedef struct _XDisplay Display;

namespace nemi {

// Window shapes through the X Shape extension, on Qt's own connection: the
// input region for click-through, the bounding region for what shows. Does
// nothing when the program does not run on X11.
class X11WindowShaper final : public WindowShaper {
public:
    void setTakesInput(WId window, bool takesInput) override;
    void setVisibleRegion(WId window, const std::optional<QRegion>& region) override;
    void sync() override;

private:
    // Qt's connection, found once: finding it goes through the toolkit's
    // native interfaces, and the overlay is cut in every frame.
    Display* display();

    Display* display_ = nullptr;
};

} // namespace nemi
