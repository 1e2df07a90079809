#pragma once

#include "overlay/CatRendering.h"

#include <QPointer>
#include <QWidget>

namespace nemi {

// Stands in for the cat while no clips can be drawn: the overlay view that
// holds it draws a plain box at the cat's frame. It has no gait, poses or
// acts to hand out.
class PlaceholderCatRenderer final : public CatRendering {
public:
    // scale: the cat size's physics scale (its height over 112 points).
    explicit PlaceholderCatRenderer(double scale);
    ~PlaceholderCatRenderer() override;

    double scale() const { return scale_; }

    QWidget* hostView() const override { return hostView_.data(); }
    double hostAlpha() const override { return alpha_; }
    void setHostAlpha(double alpha) override { alpha_ = alpha; }

    void show(AnimationName, Facing, QPointF, const std::optional<CatMotion>&, RequestClass) override {}
    void advance(double) override {}
    void render(double) override {}
    Rect globalHitbox(Vec2 feet) const override;
    void attach(OverlayView& view) override;
    CatPicture picture() const override { return CatPicture::full; }
    void detach() override;
    void mirror(const std::vector<CatMirrorPlacement>&) override {}

    CatGait* gait() override { return nullptr; }
    CatPoses* poses() override { return nullptr; }
    CatActs* acts() override { return nullptr; }

private:
    // Owned here, even while an overlay view holds it as a child; the guard
    // notices when such a view takes it down with it.
    QPointer<QWidget> hostView_;
    double scale_;
    double alpha_ = 1;
};

} // namespace nemi
