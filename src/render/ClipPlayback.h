#pragma once

#include "cats/decoding/DecodedClip.h"
#include "core/clips/ClipLibrary.h"
#include "core/clips/RestWindows.h"
#include "overlay/CatMotion.h"
#include "render/ClipFrameFacts.h"
#include "render/Mirroring.h"

#include <QStringList>

#include <map>
#include <memory>
#include <optional>

namespace nemi {

struct PackNumbers;

// The clip that plays and where in it: the playhead, the frame shown, the
// rest windows it may hand over at, the frame it stands on while a hand-off
// waits, its landing rate and a jump's air phase; with the facts of the
// playing clip, which playback reads in every frame. Main thread only.
class ClipPlayback {
public:
    ClipPlayback(const ClipLibrary& library, const PackNumbers& numbers);

    const std::shared_ptr<const DecodedClip>& playing() const { return m_playing; }
    int frameIndex() const { return m_frameIndex; }
    // The clip is the playing one, whose facts are kept: most asks in a
    // frame pass the playing clip itself.
    bool isPlaying(const Clip& clip) const
    {
        return m_playing && (&clip == &m_playing->clip || clip.name == m_playing->clip.name);
    }
    // The playing clip's facts, kept for as long as its decode lives; empty
    // ones while nothing plays.
    const ClipFrameFacts& facts() const;
    // A clip's manifest entry; the playing clip's is kept.
    const ClipOverride* entryOf(const Clip& clip) const;
    Mirroring::Sides sidesOf(const Clip& clip) const;
    // A clip's playback factor before hurrying and landing.
    double speedOf(const Clip& clip) const;
    // The frames a clip may hand over at.
    RestWindows windows(const DecodedClip& clip) const;

    // Plays a clip from its first frame at `landRate` times its speed.
    void start(std::shared_ptr<const DecodedClip> clip, double landRate);
    // A sharper decode of the playing clip takes its place at the same frame.
    void sharpen(std::shared_ptr<const DecodedClip> clip);
    // Back to the first frame of the playing clip.
    void restart();
    // Shows a frame the playhead does not say (a gait's, an act's hold).
    void show(int frame) { m_frameIndex = frame; }
    // The playhead in the middle of that frame.
    void alignPlayhead(int frame);
    // Moves the playhead on by seconds of the clip; the frame it reaches.
    int advancePlayhead(double seconds);
    // A jump's gather: the frame follows the jump's progress.
    void showGather(std::optional<double> progress);
    // A jump's air: the frame follows the planned flight, else the vertical speed.
    void stepAir(double dt, const std::optional<CatMotion>& motion);

    double landRate() const { return m_landRate; }
    const RestWindows& exitWindows() const { return m_exitWindows; }
    // The hand-off is due between the frames (a gait at rest hands off
    // anywhere in a window).
    bool handOffDue(int previous, int current, bool gaitAtRest) const;
    // The window frame the hand-off between these frames happens at.
    std::optional<int> exitFrame(int previous, int current) const;
    // Stands on the frame until the next clip can take over.
    void holdAt(int frame);
    const std::optional<int>& handOffHold() const { return m_handOffHold; }
    void releaseHold() { m_handOffHold.reset(); }

    // One sentence per broken rule; empty when the playback is whole.
    QStringList validate() const;

private:
    const ClipLibrary& m_library;
    const PackNumbers& m_numbers;
    std::shared_ptr<const DecodedClip> m_playing;
    double m_playhead = 0;
    int m_frameIndex = 0;
    RestWindows m_exitWindows;
    std::optional<int> m_handOffHold;
    double m_landRate = 1;
    double m_airPhase = 0;
    mutable std::map<const DecodedClip*, ClipFrameFacts> m_clipFacts;
    // The playing clip's facts in m_clipFacts, found again only when the playing clip changes.
    mutable const ClipFrameFacts* m_playingFacts = nullptr;
    const ClipFrameFacts m_noFacts;
};

} // namespace nemi
