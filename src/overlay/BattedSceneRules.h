#pragma once

#include "core/overlay/BattedScene.h"

#include <functional>
#include <optional>

namespace nemi {

// Holds the open scene and the rule that ends it; every change tells the
// renderer whether to stay in its pose.
class BattedSceneRules {
public:
    // How long a scene waits for the tool's work after its last lift.
    static constexpr double workWait = 4.0;

    // What the end of a scene looks at, once a frame.
    struct Now {
        double time = 0;
        // The cat is fully out of sight.
        bool hidden = false;
        // The cat falls, is dragged or thrown.
        bool physical = false;
        // A lifted icon still waits for its launch.
        std::function<bool(int flight)> waitsForLaunch;
    };

    explicit BattedSceneRules(std::function<void(bool stays)> staysInPose);

    const std::optional<BattedScene>& scene() const { return scene_; }

    // A new contact replaces an open scene.
    void open(int strike);
    // A lift joins the open scene.
    void noteLift(int flight, double now);
    // The file tool's work for this strike has ended.
    void markWorkDone(int strike);
    void drop();
    // Drops the scene when that strike opened it.
    void dropFor(int strike);
    // Once a frame, before the presence step.
    void endIfOver(const Now& now);

private:
    void set(std::optional<BattedScene> scene);

    std::function<void(bool)> staysInPose_;
    std::optional<BattedScene> scene_;
};

} // namespace nemi
