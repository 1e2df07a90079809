#pragma once

#include "core/pet/StrikeOutcome.h"
#include "tools/ActingPet.h"

#include <QPointF>
#include <QRectF>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace nemi::test {

// A desktop cat that records what it is asked and ends each strike as the
// test scripts it: at once with the scripted outcome, or (none) when the
// test says, through land() or a cancel.
class RecordingPet final : public ActingPet, public IconFlights {
public:
    struct Strike {
        int id;
        std::optional<QPointF> at;
        std::function<void(bool)> work;
        std::function<void()> cancelled;
    };
    struct Lift {
        QString file;
        QRectF at;
        int flight;
    };

    // How the next strikes end; none holds them.
    std::optional<StrikeOutcome> outcome = StrikeOutcome::hit;
    // Whether a lift gives a flight.
    bool lifts = true;

    std::vector<Strike> strikes;
    std::vector<Lift> lifted;
    std::vector<int> removed;
    std::vector<std::pair<int, IconDestination>> launched;
    std::vector<std::pair<AnimationName, double>> reactions;
    std::vector<int> cancelledStrikes;
    std::vector<int> worksDone;

    int hit(std::optional<QPointF> at, std::function<void(bool)> work, std::function<void()> cancelled) override
    {
        const int id = ++serial_;
        strikes.push_back({id, at, std::move(work), std::move(cancelled)});
        if (outcome) {
            end(strikes.back(), *outcome);
        }
        return id;
    }
    std::optional<int> liftIcon(const QString& file, const QImage&, QRectF at) override
    {
        if (!lifts) {
            return std::nullopt;
        }
        const int flight = 100 + static_cast<int>(lifted.size());
        lifted.push_back({file, at, flight});
        scene_ = BattedScene{strikes.back().id, {flight}, 1, false};
        return flight;
    }
    IconFlights& flights() override { return *this; }
    const std::optional<BattedScene>& battedScene() const override { return scene_; }
    void markWorkDone(int strike) override { worksDone.push_back(strike); }
    void react(AnimationName pose, double seconds) override { reactions.emplace_back(pose, seconds); }
    void cancelStrike(int strike) override
    {
        cancelledStrikes.push_back(strike);
        for (Strike& each : strikes) {
            if (each.id == strike) {
                end(each, StrikeOutcome::cancelled);
            }
        }
    }

    void launch(int id, const IconDestination& to) override { launched.emplace_back(id, to); }
    void remove(int id) override { removed.push_back(id); }

    // Ends a held strike as the overlay would.
    void land(int strike, StrikeOutcome how = StrikeOutcome::hit)
    {
        for (Strike& each : strikes) {
            if (each.id == strike) {
                end(each, how);
            }
        }
    }

private:
    static void end(Strike& strike, StrikeOutcome how)
    {
        auto work = std::exchange(strike.work, nullptr);
        auto cancelled = std::exchange(strike.cancelled, nullptr);
        if (!work) {
            return;
        }
        if (how == StrikeOutcome::cancelled) {
            cancelled();
        } else {
            work(how == StrikeOutcome::hit);
        }
    }

    int serial_ = 0;
    std::optional<BattedScene> scene_;
};

} // namespace nemi::test
