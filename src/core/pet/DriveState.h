#pragma once

#include "core/geometry/Facing.h"
#include "core/pet/GaitKind.h"

#include <QStringList>

#include <optional>

namespace nemi {

// The drive along a surface between steps: the jerk-limited speed and
// acceleration it last set, whether it brakes to a stop, the gait it drives
// at, the speed it aims for and the time to rest it expects, and the turn in
// place under way with the quiet after one. The aims (target speed, time to
// rest, pending heading) are told afresh by each step's drive.
struct DriveState {
    struct Turn {
        Facing target = Facing::right;
        double elapsed = 0;
        double duration = 0;
    };

    double accel = 0;
    double speed = 0;
    bool braking = false;
    GaitKind gait = GaitKind::walk;
    double target = 0;
    std::optional<double> restIn;
    std::optional<Turn> turn;
    double turnQuiet = 0;
    // The heading a turn about to start will face.
    std::optional<Facing> pendingHeading;

    // A step starts: no aims told yet.
    void beginStep();
    // Forgets the speed, acceleration and braking, as for a cat standing still.
    void stop();
    // The heading the cat turns to or drives towards, else `facing`.
    Facing heading(Facing facing) const;
    // How far the turn under way has come, 0 to 1; 0 without one.
    double turnProgress() const;
    // One sentence per broken rule; empty when the drive is whole.
    QStringList validate() const;
};

} // namespace nemi
