#pragma once

#include "overlay/CatRendering.h"

#include <QPointer>
#include <QWidget>

namespace nemi {

// Stands in for the cat while no clips can be drawn: the overlay view that
// holds it draws a plain box at the cat's frame. It plans nothing and holds
// nothing back.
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

    bool holdsGait() const override { return false; }
    GaitReadiness gaitReadiness() const override { return GaitReadiness::unrestricted(); }
    std::optional<QString> currentPose() const override { return std::nullopt; }
    bool isBetweenPoses() const override { return false; }
    bool showsSeated() const override { return true; }
    double carriedSpeed() const override { return 0; }
    bool isPlayingOneShot() const override { return false; }
    bool isHurrying() const override { return false; }
    bool cut(const QString&, Facing) override { return false; }
    CatPicture picture() const override { return CatPicture::full; }
    void rest(const QString&) override {}
    void setStaysInPose(bool) override {}
    void prefetchStrikeClips() override {}
    bool play(const QString&, std::optional<bool>, ActHooks) override { return false; }
    void holdContact(bool) override {}
    void cancelAct() override {}
    std::optional<Vec2> contactVector(const QString&) const override { return std::nullopt; }
    void detach() override;
    void mirror(const std::vector<CatMirrorPlacement>&) override {}

private:
    // Owned here, even while an overlay view holds it as a child; the guard
    // notices when such a view takes it down with it.
    QPointer<QWidget> hostView_;
    double scale_;
    double alpha_ = 1;
};

} // namespace nemi
