#pragma once

#include "overlay/CatRendering.h"

#include <QPointer>
#include <QWidget>

#include <vector>

namespace nemi::test {

// A renderer that draws nothing and remembers what the overlay asked of it;
// a test sets the answers it gives back.
class RecordingCatRenderer final : public CatRendering {
public:
    struct Shown {
        AnimationName animation;
        Facing facing;
        QPointF feetInView;
        std::optional<CatMotion> motion;
        RequestClass requestClass;
    };

    RecordingCatRenderer()
        : host_(new QWidget)
    {
    }
    ~RecordingCatRenderer() override { delete host_.data(); }

    // Answers.
    bool holdsGaitAnswer = false;
    GaitReadiness readinessAnswer;
    bool oneShotAnswer = false;
    double carriedSpeedAnswer = 0;

    // What was asked.
    std::vector<Shown> shown;
    std::vector<std::vector<CatMirrorPlacement>> mirrored;
    OverlayView* attachedTo = nullptr;
    int advances = 0;
    bool detached = false;

    QWidget* hostView() const override { return host_.data(); }
    double hostAlpha() const override { return alpha_; }
    void setHostAlpha(double alpha) override { alpha_ = alpha; }
    void show(AnimationName animation, Facing facing, QPointF feetInView, const std::optional<CatMotion>& motion,
        RequestClass requestClass) override
    {
        shown.push_back({animation, facing, feetInView, motion, requestClass});
    }
    void advance(double) override { ++advances; }
    void render(double) override {}
    Rect globalHitbox(Vec2 feet) const override { return {feet.x - 50, feet.y, 100, 120}; }
    void attach(OverlayView& view) override { attachedTo = &view; }
    bool holdsGait() const override { return holdsGaitAnswer; }
    GaitReadiness gaitReadiness() const override { return readinessAnswer; }
    std::optional<QString> currentPose() const override { return std::nullopt; }
    bool isBetweenPoses() const override { return false; }
    bool showsSeated() const override { return false; }
    double carriedSpeed() const override { return carriedSpeedAnswer; }
    bool isPlayingOneShot() const override { return oneShotAnswer; }
    bool isHurrying() const override { return false; }
    bool cut(const QString&, Facing) override { return false; }
    CatPicture picture() const override { return CatPicture::full; }
    void rest(const QString&) override {}
    void setStaysInPose(bool) override {}
    void prefetchStrikeClips() override {}
    bool play(const QString&, std::optional<bool>, ActHooks) override { return false; }
    void holdContact(bool) override {}
    void cancelAct() override { oneShotAnswer = false; }
    std::optional<Vec2> contactVector(const QString&) const override { return std::nullopt; }
    void detach() override { detached = true; }
    void mirror(const std::vector<CatMirrorPlacement>& placements) override { mirrored.push_back(placements); }

private:
    QPointer<QWidget> host_;
    double alpha_ = 1;
};

} // namespace nemi::test
