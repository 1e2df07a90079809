#include "ui/design/NemiToastPanel.h"

#include "ui/design/DesignContext.h"
#include "ui/design/GlassEnvironment.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiToast.h"
#include "ui/design/ShapePaths.h"

#include <QPalette>
#include <QRegion>

namespace nemi {

NemiToastPanel::NemiToastPanel(
    const DesignContext& design, const NemiToastMessage& message, bool compositing, std::function<void()> onAction)
    : QWidget(nullptr,
          Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus
              | Qt::NoDropShadowWindowHint)
    , toast_(new NemiToast(design, message, this))
    , cut_(!compositing)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);
    if (!message.actionTitle) {
        // An empty input region: clicks reach the window below.
        setWindowFlag(Qt::WindowTransparentForInput);
    }
    toast_->setOuterMargin(padding);
    toast_->setMaximumPillWidth(maximumPillWidth);
    toast_->setOnAction(std::move(onAction));
    // Hovering a floating toast does not hold it.
    toast_->setOnHold({});
    toast_->move(0, 0);
    resize(toast_->sizeHint());

    if (compositing) {
        setAttribute(Qt::WA_TranslucentBackground);
        return;
    }
    setGlassModeOverride(*this, NemiGlassMode::opaque);
    // The pill's own fill behind it, so that its smoothed edge blends into
    // the pill rather than into black.
    QPalette fill = palette();
    fill.setColor(QPalette::Window, toQColor(NemiPalette::bgElevated, design.scheme()));
    setPalette(fill);
    setAutoFillBackground(true);
    const QRectF pill = toast_->pillRect();
    setMask(QRegion(pillPath(NemiPillShape{28, 0}, pill).toFillPolygon().toPolygon()));
}

} // namespace nemi
