#pragma once

#include "overlay/CatRendering.h"
#include "render/OwnedWidget.h"

#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

namespace nemi {

class CatLayerStack;
class CatView;
class OverlayView;
class Placement;

// The widgets that show the cat: its view in the overlay view of the screen
// that holds its feet, and a copy (a twin with a stack of its own that
// follows the cat's) in each further overlay view the cat straddles, all
// drawn at the presence fade's alpha. Main thread only.
class CatViews {
public:
    // `backingScale`: the device pixels per point assumed until the view's
    // window tells its own.
    CatViews(CatLayerStack& stack, double backingScale);
    ~CatViews();

    // The cat's view, made again when the overlay view holding it was
    // deleted with it.
    CatView& view() const;
    // The first picture is there: the view shows once it sits in an overlay view.
    void reveal();
    // Moves the view into that overlay view unless it is there already.
    void attach(OverlayView& host);
    // Moves the view into a plain widget unless it is there already: drawn
    // by the toolkit, without a picture window.
    void attach(QWidget& host);
    // Puts the view's top-left at `origin` with that size.
    void place(QPointF origin, QSizeF size);
    void refresh();

    double alpha() const { return m_alpha; }
    void setAlpha(double alpha);
    // Device pixels per point of the window the view is in.
    double pixelScale() const { return m_pixelScale; }
    double backingScale() const { return m_backingScale; }

    // Keeps a twin in each named overlay view, with its feet there, and
    // drops the others; `viewSize` and `shadowSize` size a new twin's stack.
    void mirror(const std::vector<CatMirrorPlacement>& placements, QSizeF viewSize, QSizeF shadowSize);
    // The twins copy the cat's stack and take their places.
    void syncTwins(const CatLayerStack& stack, const Placement& placement, bool still);
    void removeTwins();

    // Deletes the view and the twins for good.
    void detach();

private:
    struct Twin {
        std::unique_ptr<CatLayerStack> stack;
        OwnedWidget<CatView> view;
        QPointF feet;
    };

    CatLayerStack& m_stack;
    const double m_backingScale;
    mutable OwnedWidget<CatView> m_view;
    bool m_visible = false;
    double m_alpha = 1;
    double m_pixelScale;
    // The view whose window m_pixelScale was read from.
    QPointer<QWidget> m_scaleHost;
    std::map<OverlayView*, Twin> m_twins;
};

} // namespace nemi
