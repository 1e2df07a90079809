#pragma once

#include "core/design/ColorScheme.h"

#include <QObject>
#include <QPalette>

namespace nemi {

class DesignContext;

// The application's palette in the design's scheme, set while it lives and
// again whenever the scheme turns: what the toolkit draws itself (the home
// window's menu bar and its menus, context menus, message boxes, the About
// box, the file dialog, tooltips, the tray's tooltip) comes in the design's
// colours, light or dark, like everything Nemi paints. Views that paint
// themselves read the design, not this palette. Start-up makes one; GUI
// thread only.
class NemiApplicationScheme final : public QObject {
    Q_OBJECT

public:
    explicit NemiApplicationScheme(const DesignContext& design, QObject* parent = nullptr);

    // The design's colours in a palette: raised paper to draw on, ink to
    // write with, the brand's fill for what is chosen.
    static QPalette palette(ColorScheme scheme);

private:
    void apply();

    const DesignContext& design_;
};

} // namespace nemi
