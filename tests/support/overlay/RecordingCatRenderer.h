#pragma once

#include "overlay/CatRendering.h"
#include "overlay/CatSlot.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

namespace nemi::test {

// A renderer that draws nothing and remembers what the overlay asked of it;
// a test sets the answers it gives back.
class RecordingCatRenderer final : public CatRendering, public CatGait, public CatPoses, public CatActs {
public:
    struct Shown {
        AnimationName animation;
        Facing facing;
        QPointF feetInView;
        std::optional<CatMotion> motion;
        RequestClass requestClass;
    };

    RecordingCatRenderer() = default;
    ~RecordingCatRenderer() override
    {
        delete host_.data();
        if (onDeleted) {
            onDeleted();
        }
    }

    // Answers.
    bool holdsGaitAnswer = false;
    GaitReadiness readinessAnswer;
    bool oneShotAnswer = false;
    double carriedSpeedAnswer = 0;
    CatPicture pictureAnswer = CatPicture::full;
    std::optional<QString> poseAnswer;
    bool cutAnswer = false;
    bool playAnswer = false;
    // Paw contacts by act, as drawn on the screen.
    std::map<QString, Vec2> contacts;

    // What was asked.
    std::vector<Shown> shown;
    std::vector<std::vector<CatMirrorPlacement>> mirrored;
    OverlayView* attachedTo = nullptr;
    int advances = 0;
    bool detached = false;
    std::vector<std::pair<QString, Facing>> cuts;
    struct Played {
        QString act;
        std::optional<bool> mirrored;
        ActHooks hooks;
    };
    std::vector<Played> played;
    std::vector<bool> holds;
    std::vector<bool> staysInPose;
    int actsCancelled = 0;
    int strikePrefetches = 0;
    // While set, a clip is decoding: the end of that work is kept in
    // workEnded for the test to run, rather than run at once.
    bool decoding = false;
    std::function<void()> workEnded;
    std::function<void()> onDeleted;

    // Made when first asked for, so that a test that never shows the cat needs no application.
    QWidget* hostView() const override
    {
        if (!made_) {
            host_ = new QWidget;
            made_ = true;
        }
        return host_.data();
    }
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
    std::optional<QString> currentPose() const override { return poseAnswer; }
    bool isBetweenPoses() const override { return false; }
    bool showsSeated() const override { return false; }
    double carriedSpeed() const override { return carriedSpeedAnswer; }
    bool isPlayingOneShot() const override { return oneShotAnswer; }
    bool isHurrying() const override { return false; }
    bool cut(const QString& pose, Facing facing) override
    {
        cuts.emplace_back(pose, facing);
        return cutAnswer;
    }
    CatPicture picture() const override { return pictureAnswer; }
    void rest(const QString&) override {}
    void setStaysInPose(bool stays) override { staysInPose.push_back(stays); }
    void prefetchStrikeClips() override { ++strikePrefetches; }
    bool play(const QString& act, std::optional<bool> mirroring, ActHooks hooks) override
    {
        played.push_back({act, mirroring, std::move(hooks)});
        return playAnswer;
    }
    void holdContact(bool hold) override { holds.push_back(hold); }
    void cancelAct() override
    {
        oneShotAnswer = false;
        ++actsCancelled;
    }
    std::optional<Vec2> contactVector(const QString& act) const override
    {
        const auto found = contacts.find(act);
        return found == contacts.end() ? std::nullopt : std::optional(found->second);
    }
    void detach() override { detached = true; }
    void endWork(std::function<void()> ended) override
    {
        if (decoding) {
            workEnded = std::move(ended);
        } else {
            ended();
        }
    }
    void mirror(const std::vector<CatMirrorPlacement>& placements) override { mirrored.push_back(placements); }
    CatGait* gait() override { return this; }
    CatPoses* poses() override { return this; }
    CatActs* acts() override { return this; }

private:
    mutable QPointer<QWidget> host_;
    mutable bool made_ = false;
    double alpha_ = 1;
};

// Installs a fresh recording renderer in the slot, with the pack's clips
// (none when null), which outlive the slot's use of them.
inline RecordingCatRenderer& installRecording(CatSlot& slot, const ClipLibrary* library)
{
    auto made = std::make_unique<RecordingCatRenderer>();
    RecordingCatRenderer& renderer = *made;
    CatInstallation installation;
    installation.renderer = std::move(made);
    if (library) {
        installation.library = std::shared_ptr<const ClipLibrary>(std::shared_ptr<void>(), library);
    }
    slot.take(std::move(installation));
    return renderer;
}

} // namespace nemi::test
