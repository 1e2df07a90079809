#pragma once

#include "core/clips/Clip.h"
#include "core/clips/ClipGoal.h"
#include "core/clips/ClipManifest.h"
#include "core/geometry/Vec2.h"
#include "core/pet/MotionCapabilities.h"
#include "core/pet/PackTuning.h"
#include "core/pet/RestPoseGraph.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace nemi {

// A movie's duration in seconds, or nothing when it cannot be read.
using ClipLengthReader = std::function<std::optional<double>(const QUrl& movie)>;

// The clips of one cat's packs, named by their file names, with the known
// poses and the merged manifest. A plain value: made once by the indexer and
// only queried afterwards, from any thread.
class ClipLibrary {
public:
    using Clip = nemi::Clip;
    using Kind = ClipKind;
    using JumpRole = nemi::JumpRole;
    using Reach = nemi::Reach;
    using PawContact = nemi::PawContact;
    using Manifest = ClipManifest;
    using ClipOverride = nemi::ClipOverride;
    using Contact = ClipContact;
    using Carry = ClipCarry;
    using Goal = ClipGoal;
    using Poses = std::set<QString>;
    // Clip names, such as those the renderer failed to decode.
    using ClipNames = std::set<QString>;

    struct PoseSplit {
        QString pose;
        QString keyword;
        bool operator==(const PoseSplit&) const = default;
    };

    struct TransitionSplit {
        QString from;
        QString to;
        QString keyword;
        bool operator==(const TransitionSplit&) const = default;
    };

    // The name a movie is classified and matched by: lowercased, with one
    // numeric prefix ("03-") dropped.
    static QString stem(const QString& name);

    // Cuts a text into a pose and the keyword after it: the longest known
    // pose that the text equals or continues with "-"; without one, the whole
    // text (fallbackWhole) or the part before its first hyphen.
    static PoseSplit splitPose(const QString& text, const Poses& known, bool fallbackWhole);

    // Cuts "from-to-to[-keyword]" at its first "-to-"; nothing when there is
    // no "-to-" or a side is empty.
    static std::optional<TransitionSplit> splitTransition(const QString& text, const Poses& known);

    // A movie file's name without its extension, as on disk.
    static QString movieName(const QUrl& movie);
    // Whether a file name is a clip movie's: "mov", "mp4" or "m4v" in any case.
    static bool isMovieFileName(const QString& fileName);

    // Indexes movies (read in the given order) into clips: transitions, jumps
    // and loops in file order, then acts, then the manifest's reversed
    // transitions. Only transitions and acts have their length read, through
    // `lengthOf`, which must be set.
    ClipLibrary(QUrl directory, const std::vector<QUrl>& files, Manifest manifest, const ClipLengthReader& lengthOf);

    const QUrl& directory() const { return m_directory; }
    const std::vector<Clip>& clips() const { return m_clips; }
    const Poses& poses() const { return m_poses; }
    const Manifest& manifest() const { return m_manifest; }

    bool hasLoop() const;

    // Clip queries. Those that pick one clip take the first suitable one in
    // library order; `failed` names clips the renderer could not decode.

    // The "clips.json" entry of a clip: under its stem, else under its name
    // as written; null when there is none. Valid while the manifest (or
    // library) lives.
    static const ClipOverride* override(const Manifest& manifest, const QString& clipName);
    const ClipOverride* override(const Clip& clip) const;

    // The loops (or acts) whose pose is the given one, in library order.
    std::vector<Clip> loops(const QString& pose) const;
    std::vector<Clip> acts(const QString& pose) const;
    std::vector<Clip> transitions(const QString& from, const QString& to) const;
    // Plain loops of the pose, and keyword loops whose entry's role is "idle";
    // an entry with any other role takes a loop out.
    std::vector<Clip> idleLoops(const QString& pose) const;
    // The idle loop to start on arriving in a pose: the heaviest weight wins,
    // the first of equal weights; weights of 0 or less never start.
    std::optional<Clip> entryLoop(const QString& pose, const ClipNames& failed) const;
    // The first loop of the pose that carries the keyword, else its first loop.
    std::optional<Clip> loop(const QString& pose, const std::optional<QString>& keyword) const;
    std::optional<Clip> jump(JumpRole role) const;
    // An act by its name or stem, by pose and variant ("stand-hit-mid"), or
    // by a variant only one act has; letter case does not matter.
    std::optional<Clip> act(const QString& name) const;
    // Where a gait pose stops: the end of its first transition to a pose
    // that is not a gait pose.
    std::optional<QString> standingPose(const QString& pose) const;
    // The cat stands and walks: some loop is of a gait pose.
    bool hasGait() const;
    // The cat can tap: it has a mid or low strike act.
    bool canStrike() const;
    // The fewest transitions from one pose to another (breadth first,
    // library order on ties); empty when the poses are equal.
    std::optional<std::vector<Clip>> path(const QString& from, const QString& to) const;
    // The pack's rest poses around the pose it idles in.
    std::optional<RestPoseGraph> restPoseGraph(const ClipNames& failed) const;

    // Per-clip readings of the manifest, each checked before use.
    std::optional<Carry> carry(const Clip& clip) const;
    std::optional<PawContact> contact(const Clip& clip) const;
    // Frames 0 or later, each once, ascending.
    std::vector<std::int64_t> footPlant(const Clip& clip) const;
    // The drawing offset at a frame: held during a lead rest window, moving
    // evenly to the end offset, held from the last rest window on.
    Vec2 offset(const Clip& clip, std::int64_t frame, std::int64_t frameCount) const;
    // Seconds from a clip's start to its first chance to hand off.
    std::optional<double> secondsToExit(const Clip& clip, double fps) const;
    // The longest stretch of a pose's gait cycle without a rest window.
    std::optional<double> footfallWait(const QString& pose, double fps) const;
    // How far the cat keeps moving while it stops: the carry of the first
    // transition from one pose to the other.
    std::optional<double> stopCarry(const QString& from, const QString& to) const;

    // Animation goals. Animations are named by their raw values; any other
    // text simply has no built-in row.
    using Preferences = std::map<QString, std::vector<QString>>;

    // The built-in preference rows: entries are a pose, "pose:keyword" or
    // "act:pose:keyword", best first.
    static const Preferences& defaultPreferences();
    // The poses in which the cat travels, and those in which it lies down.
    static const Poses& gaitPoses();
    static bool isGaitPose(const std::optional<QString>& pose) { return pose && gaitPoses().contains(*pose); }
    static const Poses& lyingPoses();

    // The manifest's row for the animation followed by the built-in one.
    std::vector<QString> preferences(const QString& animation) const;

    // The pose, keyword and act that show an animation. The best entry the
    // pack can serve wins unless the list offers the same kind of thing in
    // the current pose: an act of it when the best is an act, or a keyword
    // loop the pose really has.
    std::optional<Goal> goal(const QString& animation, const std::optional<QString>& currentPose, bool includeActs) const;

    // A keyword goal that some loop of its pose carries.
    bool hasLoopOfItsOwn(const Goal& goal) const;
    // Whether the animation is shown by a clip made for it rather than a
    // borrowed pose.
    bool hasClipOfItsOwn(const QString& animation) const;
    // How petting is shown in the pose the cat is in, if the pack has a clip
    // made for it there.
    std::optional<Goal> petting(const QString& pose) const;
    // The acts of a pose that the pack's "yawn" and "groom" rows name.
    std::vector<Clip> gestureActs(const QString& pose) const;

    // What the pack lets the engine do. `failed` names clips to treat as
    // missing; hopping is offered only to a cat that can neither walk nor run.
    MotionCapabilities motionCapabilities(bool hopsAround, const ClipNames& failed) const;
    // The manifest's walk and run speeds, the carry of stopping from the
    // walk pose to the idle pose, and the walk loop's footfall wait at 24
    // frames a second.
    PackTuning packTuning() const;
    static const Poses& walkPoses();
    static const Poses& runPoses();
    bool hasLoop(const Poses& poses, const ClipNames& excluding) const;
    // A clip with a "turn" piece between the dashes of its stem.
    bool hasTurnClip(const ClipNames& excluding) const;

    bool operator==(const ClipLibrary&) const = default;

private:
    void addReversedClips();
    // A loop carries a keyword that occurs anywhere in its variant.
    static bool carries(const Clip& loop, const QString& keyword);
    bool poseCarries(const QString& pose, const QString& keyword) const;

    QUrl m_directory;
    std::vector<Clip> m_clips;
    Poses m_poses;
    Manifest m_manifest;
};

} // namespace nemi
