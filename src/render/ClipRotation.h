#pragma once

#include "core/clips/ClipLibrary.h"
#include "core/clips/IdleRotation.h"

#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace nemi {

// Which idle clip a resting pose plays next, and the pose idle rests in: a
// resting cat turns among its pose's idle loops and gestures, drawn by their
// weights, never repeating a lesser one twice running and waiting out each
// one's gap since it last started. Main thread only.
class ClipRotation {
public:
    // The clips a pose turns among, with the weights and gaps they are drawn by.
    struct Among {
        std::vector<Clip> clips;
        std::vector<IdleRotation::Entry> entries;
    };

    // `failed`: the clips that could not be decoded, never picked; it only grows.
    ClipRotation(const ClipLibrary& library, const std::set<QString>& failed, const QString& restPose);

    // The pose's clips with the keyword, or its idle loops and gestures
    // without one; made once, as the library lists them afresh on every ask
    // and a resting cat asks at the end of every loop.
    const Among& of(const QString& pose, const std::optional<QString>& keyword) const;
    // The next idle clip of a resting pose after `after` ended, at `now` on
    // the renderer's clock; none keeps it playing. `roll` gives numbers in
    // 0 ..< 1 and is asked only when there is a choice.
    std::optional<Clip> pick(const QString& pose, const std::optional<QString>& keyword,
                             const std::optional<QString>& after, double now,
                             const std::function<double()>& roll) const;

    // A clip started at `now`: the count of repeats starts again.
    void started(const QString& clip, double now);
    // The playing loop came round again.
    void repeated() { ++m_repeats; }

    // The pose idle rests in.
    const QString& restingIn() const { return m_restingIn; }
    // Makes `pose` the one idle rests in; false when it already is or has no loops.
    bool restIn(const QString& pose);

private:
    std::optional<Clip> pickAmong(const Among& among, const std::optional<QString>& after, double now,
                                  const std::function<double()>& roll) const;

    const ClipLibrary& m_library;
    const std::set<QString>& m_failed;
    QString m_restingIn;
    mutable std::map<std::pair<QString, std::optional<QString>>, Among> m_among;
    int m_repeats = 0;
    std::map<QString, double> m_lastStarted;
};

} // namespace nemi
