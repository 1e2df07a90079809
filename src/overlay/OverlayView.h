#pragma once

#include "core/geometry/Rect.h"
#include "core/geometry/Surface.h"
#include "core/geometry/Vec2.h"
#include "overlay/IconSprite.h"

#include <QRegion>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace nemi {

class OverlayInteraction;
class PictureWindow;
class PictureWindows;

// The content of one overlay window: it hosts the cat's drawing, the box that
// stands in for the cat while no clips can be shown and the outline of the
// walkable surfaces. Rectangles and points come in global desktop points and
// are turned into the view's own coordinates here. Only the part that changed
// is repainted, never the whole screen-sized view.
class OverlayView final : public QWidget {
public:
    // frameGlobal: the window's frame in desktop points.
    OverlayView(QWidget* parent, Rect frameGlobal);

    // The receiver of presses, drags and releases on the cat; it outlives the view.
    void setInteraction(OverlayInteraction* interaction) { interaction_ = interaction; }
    // Called with what the view draws whenever that changes, in view coordinates.
    void setOnDrawnRegionChanged(std::function<void(const QRegion&)> onChanged);
    // Where widgets inside the view get windows of their own that they show
    // pictures in; it outlives the view. Without, the toolkit paints them.
    void setPictureWindows(PictureWindows* windows) { pictureWindows_ = windows; }
    std::unique_ptr<PictureWindow> openPictureWindow();

    const Rect& frameGlobal() const { return frameGlobal_; }

    const Rect& catFrameGlobal() const { return catFrameGlobal_; }
    void setCatFrameGlobal(const Rect& frame);

    bool showsPlaceholder() const { return showsPlaceholder_; }
    void setShowsPlaceholder(bool shows);

    const std::vector<Surface>& debugSurfaces() const { return debugSurfaces_; }
    void setDebugSurfaces(std::vector<Surface> surfaces);

    bool showsDebugSurfaces() const { return showsDebugSurfaces_; }
    void setShowsDebugSurfaces(bool shows);

    // A desktop rectangle or point in view coordinates (y down from the view's top-left).
    QRectF toView(const Rect& global) const;
    QPointF toView(Vec2 global) const;

    // Where the placeholder box is drawn now, empty when hidden.
    const QRect& placeholderRect() const { return placeholderRect_; }
    // What the view draws now, the cat's widgets inside it included.
    const QRegion& drawnRegion() const { return drawnRegion_; }

    // The batted file icons, drawn beneath the cat; they join what the view
    // draws but never the cat's click region.
    void setIconSprites(std::vector<IconSprite> sprites);
    const std::vector<IconSprite>& iconSprites() const { return iconSprites_; }
    // Whether a compositing manager blends the window with the desktop:
    // without, the icons are drawn with hard edges and no fade.
    void setBlended(bool blended);
    bool isBlended() const { return blended_; }
    // Where the icons paint now, and a count of their changes. A widget that
    // shows its own picture hides what the view paints beneath it, so it
    // paints the icons there itself.
    const QRegion& spriteBounds() const { return spriteBounds_; }
    std::uint64_t spriteChanges() const { return spriteChanges_; }
    // Paints the icons within `area` (view coordinates), its top-left corner
    // at the painter's origin.
    void paintSprites(QPainter& painter, const QRectF& area) const;

    void syncDecorations();
    // A child widget's drawing or shape changed.
    void refreshDrawnRegion();
    // While held, changes of what the view draws are gathered and handed on
    // once, when the hold ends: a frame that moves the cat and changes its
    // picture cuts the window once, not once for each change.
    void holdDrawnRegion(bool hold);

protected:
    void paintEvent(QPaintEvent* event) override;
    void childEvent(QChildEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRegion outlineRegion() const;
    static Vec2 desktopPoint(const QMouseEvent& event);
    void drawSprites();

    Rect frameGlobal_;
    OverlayInteraction* interaction_ = nullptr;
    std::function<void(const QRegion&)> onDrawnRegionChanged_;
    PictureWindows* pictureWindows_ = nullptr;
    Rect catFrameGlobal_;
    bool showsPlaceholder_ = true;
    std::vector<Surface> debugSurfaces_;
    bool showsDebugSurfaces_ = false;

    QRect placeholderRect_;
    std::vector<IconSprite> iconSprites_;
    std::vector<SpritePicture> spritePictures_;
    // Where the sprites paint, and what of it a window that cannot blend shows.
    QRegion spriteBounds_;
    QRegion spriteShape_;
    std::uint64_t spriteChanges_ = 0;
    bool blended_ = false;
    // The outline as drawn; left as it was while the outline is hidden.
    std::vector<QLineF> outline_;
    bool outlineShown_ = false;
    QRegion drawnRegion_;
    bool regionHeld_ = false;
    bool regionStale_ = false;
    // A press on the cat is held; its drags and release are the view's.
    bool pressed_ = false;
};

} // namespace nemi
