#pragma once

#include <QIcon>
#include <QImage>

namespace nemi {

// The application's own icon: the brand mark's happy face, for the About
// section and the windows' icon.
struct AppIcon {
    // A square picture of the side in points, at the device pixel ratio.
    static QImage make(double side, double devicePixelRatio = 1.0);
    // The mark in the sizes desktops ask for.
    static QIcon icon();
};

} // namespace nemi
