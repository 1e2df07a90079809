#include "overlay/PlaceholderCatRenderer.h"

#include "overlay/DrawnShape.h"
#include "overlay/OverlayView.h"

namespace nemi {

namespace {

// The box at the reference cat height, in points.
constexpr double boxWidth = 80;
constexpr double boxHeight = 96;

// The placeholder's host view draws nothing (its overlay view draws the box),
// so it is no part of a window cut to what it draws.
class EmptyHostView final : public QWidget, public DrawnShape {
public:
    QRegion drawnShape() const override { return {}; }
};

} // namespace

PlaceholderCatRenderer::PlaceholderCatRenderer(double scale)
    : hostView_(new EmptyHostView)
    , scale_(scale)
{
    hostView_->setGeometry(0, 0, 1, 1);
    hostView_->setAttribute(Qt::WA_TransparentForMouseEvents);
}

PlaceholderCatRenderer::~PlaceholderCatRenderer()
{
    detach();
}

Rect PlaceholderCatRenderer::globalHitbox(Vec2 feet) const
{
    return {feet.x - boxWidth / 2 * scale_, feet.y, boxWidth * scale_, boxHeight * scale_};
}

void PlaceholderCatRenderer::attach(OverlayView& view)
{
    if (!hostView_) {
        return;
    }
    if (hostView_->parentWidget() != &view) {
        hostView_->setParent(&view);
        hostView_->setGeometry(0, 0, 1, 1);
        hostView_->show();
    }
    view.setShowsPlaceholder(true);
}

void PlaceholderCatRenderer::detach()
{
    if (!hostView_) {
        return;
    }
    if (auto* view = dynamic_cast<OverlayView*>(hostView_->parentWidget())) {
        view->setShowsPlaceholder(false);
    }
    delete hostView_.data();
}

} // namespace nemi
