#include "render/ClipPlayback.h"

#include "render/PackNumbers.h"

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

int roundedFrame(double value)
{
    // Halves away from zero; far values are only ever out of the clip.
    if (!std::isfinite(value)) {
        return -1;
    }
    return static_cast<int>(std::clamp(std::round(value), -1.0e9, 1.0e9));
}

int frameCount(const DecodedClip& clip)
{
    return static_cast<int>(clip.frames.size());
}

} // namespace

ClipPlayback::ClipPlayback(const ClipLibrary& library, const PackNumbers& numbers)
    : m_library(library)
    , m_numbers(numbers)
{
}

const ClipFrameFacts& ClipPlayback::facts() const
{
    if (!m_playing) {
        return m_noFacts;
    }
    if (m_playingFacts && m_playingFacts->clip() == m_playing.get() && !m_playingFacts->outlived()) {
        return *m_playingFacts;
    }
    auto found = m_clipFacts.find(m_playing.get());
    if (found == m_clipFacts.end() || found->second.outlived()) {
        // A resting cat turns among a few idle clips: their facts stay while
        // the clips are decoded, and go with them.
        std::erase_if(m_clipFacts, [](const auto& entry) { return entry.second.outlived(); });
        found = m_clipFacts.insert_or_assign(m_playing.get(), ClipFrameFacts(m_library, m_numbers, m_playing)).first;
    }
    m_playingFacts = &found->second;
    return found->second;
}

const ClipOverride* ClipPlayback::entryOf(const Clip& clip) const
{
    return isPlaying(clip) ? facts().entry() : m_library.override(clip);
}

Mirroring::Sides ClipPlayback::sidesOf(const Clip& clip) const
{
    return isPlaying(clip) ? facts().sides() : Mirroring::Sides::of(clip, m_library.override(clip), m_library.manifest());
}

double ClipPlayback::speedOf(const Clip& clip) const
{
    return isPlaying(clip) ? facts().speed() : m_numbers.speedOf(clip);
}

RestWindows ClipPlayback::windows(const DecodedClip& decoded) const
{
    const Clip& clip = decoded.clip;
    const std::int64_t n = frameCount(decoded);
    if (clip.kind.isJump()) {
        return RestWindows({}, n);
    }
    const ClipOverride* entry = entryOf(clip);
    std::optional<RestWindows> declared = entry ? RestWindows::fromManifest(entry->rest, n) : std::nullopt;
    RestWindows result = declared
        ? *declared
        : RestWindows::fromFrames(std::vector<std::int64_t>(decoded.restFrames.begin(), decoded.restFrames.end()), n);
    if (clip.kind.isTransition() || clip.kind.isAct()) {
        result = result.withoutLead();
    }
    return result;
}

void ClipPlayback::start(std::shared_ptr<const DecodedClip> clip, double landRate)
{
    m_playing = std::move(clip);
    m_playhead = 0;
    m_frameIndex = 0;
    m_landRate = landRate;
    m_exitWindows = windows(*m_playing);
}

void ClipPlayback::sharpen(std::shared_ptr<const DecodedClip> clip)
{
    m_playing = std::move(clip);
    m_frameIndex = std::min(m_frameIndex, std::max(frameCount(*m_playing) - 1, 0));
    m_exitWindows = windows(*m_playing);
}

void ClipPlayback::restart()
{
    m_playhead = 0;
    m_frameIndex = 0;
}

void ClipPlayback::alignPlayhead(int frame)
{
    m_playhead = (frame + 0.5) / std::max(m_playing->fps, 1.0);
}

int ClipPlayback::advancePlayhead(double seconds)
{
    m_playhead += seconds;
    const double position = m_playhead * m_playing->fps;
    return std::isfinite(position) ? static_cast<int>(std::clamp(position, 0.0, 1.0e9)) : frameCount(*m_playing);
}

void ClipPlayback::showGather(std::optional<double> progress)
{
    m_frameIndex = roundedFrame(progress.value_or(1) * (frameCount(*m_playing) - 1));
}

void ClipPlayback::stepAir(double dt, const std::optional<CatMotion>& motion)
{
    if (motion && motion->plannedJumpProgress) {
        m_airPhase = std::clamp(*motion->plannedJumpProgress, 0.0, 1.0);
    } else {
        const double vy = motion ? motion->velocity.y : 0;
        const double target = 0.5 - std::clamp(vy / 900, -1.0, 1.0) * 0.5;
        if (m_playhead == 0) {
            m_airPhase = target;
        } else {
            m_airPhase += std::min(dt * 14, 1.0) * (target - m_airPhase);
        }
    }
    m_playhead += dt;
    m_frameIndex = roundedFrame(m_airPhase * (frameCount(*m_playing) - 1));
}

bool ClipPlayback::handOffDue(int previous, int current, bool gaitAtRest) const
{
    const auto inWindow = [this](int frame) {
        return std::any_of(m_exitWindows.ranges().begin(), m_exitWindows.ranges().end(),
                           [frame](const FrameRange& r) { return r.contains(frame); });
    };
    return (gaitAtRest && inWindow(current)) || inWindow(previous) || m_exitWindows.narrowed(3).reached(previous, current);
}

std::optional<int> ClipPlayback::exitFrame(int previous, int current) const
{
    const auto& ranges = m_exitWindows.ranges();
    if (ranges.empty()) {
        return std::nullopt;
    }
    for (const int frame : {previous, current}) {
        for (const FrameRange& r : ranges) {
            if (r.contains(frame)) {
                return frame;
            }
        }
    }
    for (const FrameRange& r : ranges) {
        const bool entered = current >= previous ? previous < r.lower && r.lower <= current
                                                 : r.lower > previous || r.lower <= current;
        if (entered) {
            return static_cast<int>(r.lower);
        }
    }
    return std::nullopt;
}

void ClipPlayback::holdAt(int frame)
{
    m_handOffHold = frame;
    m_frameIndex = frame;
    alignPlayhead(frame);
}

} // namespace nemi
