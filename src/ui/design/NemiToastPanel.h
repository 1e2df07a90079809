#pragma once

#include "core/design/NemiToastMessage.h"

#include <QWidget>

#include <functional>

namespace nemi {

class DesignContext;
class NemiToast;

// The floating window of one toast: borderless, above other windows, out of
// task bars, never activated. A toast without an action title lets every
// click through to what lies below. With a compositor it is translucent;
// without one it takes the opaque look and is cut to the pill, so the desktop
// shows beside it instead of black.
class NemiToastPanel final : public QWidget {
    Q_OBJECT

public:
    NemiToastPanel(const DesignContext& design, const NemiToastMessage& message, bool compositing,
        std::function<void()> onAction);

    NemiToast& toast() const { return *toast_; }
    bool isCutToPill() const { return cut_; }

    // The room around the pill on every side.
    static constexpr int padding = 28;
    // The widest a floating toast's pill may be.
    static constexpr int maximumPillWidth = 480;

private:
    NemiToast* toast_;
    bool cut_;
};

} // namespace nemi
