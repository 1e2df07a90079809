#pragma once

#include <optional>

namespace nemi {

// One small hop: crouch, a short parabolic flight, landing and a pause.
struct HopGait {
    enum class Stage { crouch, air, land, pause };

    std::optional<Stage> stage;
    double elapsed = 0;
    double crouch = 0;
    double airtime = 0;
    double landing = 0;
    double pause = 0;
    double apex = 0;
    double startX = 0;
    double dx = 0;
    double x = 0;
    // Height of the feet above the surface.
    double offset = 0;

    bool inStage(Stage s) const { return stage == s; }
    // Moves through the stages; a stage of length 0 is skipped.
    void advance(double dt);
    // Starts at the first stage that has a length.
    void begin();

    bool operator==(const HopGait&) const = default;

private:
    double length(Stage s) const;
    void enter(std::optional<Stage> next);
    void refreshPose();
};

} // namespace nemi
