#pragma once

#include "core/geometry/Rect.h"
#include "core/geometry/ScreenDesc.h"
#include "core/geometry/Surface.h"
#include "core/geometry/Vec2.h"

#include <QMetaObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace nemi {

class Compositor;
class DrawnRegions;
class OverlayInteraction;
class OverlayWindow;
class PictureWindows;
class WindowShaper;

// The overlay's windows, one per screen in the order of the system's screen
// list, and the lookups over them. While no compositing manager runs each
// window is cut to what it draws; the moment one starts or stops, every
// window is made whole or cut again, and a compositor that starts gets fresh
// windows. GUI thread only.
class OverlayWindows {
public:
    // Whoever lives in the windows, told around each renewal.
    class Occupant {
    public:
        virtual ~Occupant() = default;
        // Before the windows close: what lives in them moves out.
        virtual void windowsClosing() = 0;
        // After the windows renewed themselves for a compositor that started.
        virtual void windowsRenewed() = 0;
    };

    // All outlive this; without a compositor the windows are always cut,
    // without picture windows the cat is painted by the toolkit, the
    // windows tell published where they draw, and without an occupant
    // nobody is told of a renewal.
    OverlayWindows(WindowShaper& shaper, const Compositor* compositor, PictureWindows* pictures = nullptr,
        DrawnRegions* published = nullptr, Occupant* occupant = nullptr);
    OverlayWindows(const OverlayWindows&) = delete;
    OverlayWindows& operator=(const OverlayWindows&) = delete;
    ~OverlayWindows();

    // Tells the occupant, closes every window and makes one per screen;
    // presses on the cat go to interaction, which is kept for the renewals
    // that follow.
    void rebuild(OverlayInteraction& interaction);

    const std::vector<std::unique_ptr<OverlayWindow>>& all() const { return windows_; }

    // The first window whose frame holds the point, else the first window;
    // nothing when there are none.
    OverlayWindow* containing(Vec2 point) const;
    // The indices, ascending, of the frames that intersect the rectangle.
    static std::vector<std::size_t> overlapping(const Rect& rect, const std::vector<Rect>& frames);
    // The same into indices, whose storage is kept; says whether they changed.
    static bool overlapping(const Rect& rect, const std::vector<Rect>& frames, std::vector<std::size_t>& indices);
    // The windows' frames in desktop points, in window order.
    const std::vector<Rect>& frames() const { return frames_; }
    // The scale clips are decoded at for these windows' backing scales.
    double decodeScale() const;

    // Gives every view the cat's frame and finds the windows that hold the
    // cat, which alone may take clicks; says whether those windows changed.
    bool setCatFrame(const Rect& frame);
    // Indices of the windows that hold the cat.
    const std::vector<std::size_t>& clickHosts() const { return clickHosts_; }
    // With ignores every window lets clicks through; without, only the
    // windows holding the cat take them.
    void applyClickThrough(bool ignores);

    // Hides the window of each covered screen and shows the others; a window
    // belongs to the screen whose origin lies within a point of its own.
    void applyFullscreenVisibility(
        const std::vector<ScreenDesc>& screens, const std::function<bool(std::int64_t screenID)>& covered);

    // Outlines the walkable surfaces on every view while shown; the
    // placeholder box is taken away where clips draw the cat.
    void decorate(const std::vector<Surface>& surfaces, bool showsSurfaces, bool clipsDrawCat);

    // Gathers what the views draw while it lives and cuts each window once
    // when the last one goes: one frame, one shape.
    class ShapeHold {
    public:
        explicit ShapeHold(OverlayWindows& windows);
        ShapeHold(const ShapeHold&) = delete;
        ShapeHold& operator=(const ShapeHold&) = delete;
        ~ShapeHold();

    private:
        OverlayWindows& windows_;
    };

private:
    void setCompositing(bool compositing);
    void renewForCompositor(bool running);

    WindowShaper& shaper_;
    PictureWindows* pictures_;
    DrawnRegions* published_;
    Occupant* occupant_;
    OverlayInteraction* interaction_ = nullptr;
    bool compositing_ = false;
    QMetaObject::Connection compositorWatch_;
    std::vector<std::unique_ptr<OverlayWindow>> windows_;
    // Kept with the windows, whose frames never change: the cat's frame is
    // checked against them in every frame.
    std::vector<Rect> frames_;
    std::vector<std::size_t> clickHosts_;
    int shapeHolds_ = 0;
};

} // namespace nemi
