#pragma once

#include "core/Result.h"
#include "core/clips/ClipLibrary.h"
#include "core/geometry/AnimationName.h"
#include "ui/livecat/LiveCatEnvironment.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace nemi {

class ClipCatRenderer;
class FrameClock;

// One installed cat, animated in a window by a clip renderer and a frame
// clock of its own at 30 frames a second, without the pet engine: it stands
// on the view's bottom edge facing right and rests in a rotation of idle
// animations, with a reaction of 5 s when greeted or pressed. The renderer's
// view takes no presses; the stage view takes every press in its rect. The
// clock runs only while the view is shown. Everything on the GUI thread but
// opening the pack and decoding its clips.
class CatStageView final : public QWidget {
    Q_OBJECT

public:
    static constexpr float frameRate = 30;
    // Seconds: the first rotation change after a load, a reaction, the rest
    // after one (and every rest under reduced motion), and the range of the
    // rotation's delays.
    static constexpr double firstChange = 6;
    static constexpr double reactionSeconds = 5;
    static constexpr double restAfterReaction = 5;
    static constexpr double shortestDelay = 7;
    static constexpr double longestDelay = 12;

    // The environment outlives the view.
    explicit CatStageView(const LiveCatEnvironment& environment, QWidget* parent = nullptr);
    ~CatStageView() override;

    // Unloads, then opens the cat's pack elsewhere and starts its renderer;
    // onLoaded follows, true once the cat shows, false when it cannot.
    void load(const QString& catID, double standHeight);
    // Stops the clock and lets the renderer go.
    void unload();
    // Told true when the cat became visible, false when loading failed; never
    // from inside load().
    std::function<void(bool)> onLoaded;

    // Plays the animation for 5 s from now.
    void react(AnimationName reaction);

    // The cat of the last load, kept when it failed.
    const std::optional<QString>& catID() const { return catID_; }
    AnimationName animation() const { return animation_; }
    const ClipCatRenderer* renderer() const { return renderer_.get(); }
    bool hasClock() const { return clock_ != nullptr; }

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct Inbox;

    void opened(int generation, double standHeight, Result<ClipLibrary> library);
    void failLater();
    void startClock();
    void tick(double now, double dt);

    const LiveCatEnvironment& environment_;
    std::optional<QString> catID_;
    std::unique_ptr<ClipCatRenderer> renderer_;
    std::unique_ptr<FrameClock> clock_;
    AnimationName animation_ = AnimationName::idle;
    double nextChange_ = 0;
    double reactUntil_ = 0;
    int mood_ = 0;
    // Counts loads, so that a pack opened for an earlier one is dropped.
    int generation_ = 0;
    // Where packs opened elsewhere are handed back while the view lives.
    std::shared_ptr<Inbox> inbox_;
};

} // namespace nemi
