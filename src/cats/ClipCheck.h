#pragma once

#include "cats/ClipsRead.h"
#include "cats/PassedClipChecks.h"
#include "cats/decoding/MovieCodec.h"

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace nemi {

// A made cat's folder and what it is drawn over: the base cat its
// "cat.json" names, and the "Clips" folders of that base and of the bases
// it builds on as the store has them, deepest first (none when the base is
// not installed).
struct CatClipLayers {
    QString catFolder;
    std::optional<QString> base;
    std::vector<QUrl> baseClips;
};

// Whether a made cat's clips will play as the renderer plays them. The cat
// is judged over the clips it will play: its own movies over its base
// cat's. Each of its own movies is opened within the decoder's limits (its
// container's frame count and size, its codec); the ones the cat needs
// (KeptClips: its resting loop, gaits, physical states, ...) are decoded
// whole, counting the frames they hold, whatever the container says, and
// must end within the renderer's frame limit and within `deadline`, their
// frames within its bytes bound at the size of the cat's first picture
// (DecodeScale::firstPicture) where it is drawn largest; the others must
// give their first frame. A pack whose movies are text, cut
// short, too long, too slow or of a kind the decoder cannot read would
// otherwise be installed and adopted, and the desktop would show the
// placeholder box in place of the cat that was there. A needed clip that
// will not play refuses the cat; another is left out by the renderer, and
// the check names it for the log. A cat with nothing to play (no resting
// loop of its own or of an installed base) is refused. Its base cat's
// movies are the base's, checked as that cat came.
//
// Each movie is opened by a movie reader, which may be slow to start or hang
// until its deadline, so checks run on a thread of this object's own, one
// after another, and answer on the thread this object lives on (the GUI
// thread). The needed movies are read first; the first of them that fails
// ends its check.
class ClipCheck final : public QObject {
public:
    // When every needed movie will play, the others that will not; else the
    // first needed one that will not and why ("Clips/idle-sit.mov: The clip can't be opened."), for the
    // log, or that no movie reader answers now.
    using Done = std::function<void(ClipsRead read)>;
    // The "Clips" folders of an installed cat and of its bases, deepest
    // first; none for a cat that is not installed. GUI thread.
    using BaseClips = std::function<std::vector<QUrl>(const QString& id)>;
    // The most device pixels a cat may stand tall here: its largest size on
    // the densest screen. GUI thread.
    using DrawnHeight = std::function<double()>;

    // deadline: how long a needed clip may take to decode whole.
    ClipCheck(MovieCodecSource codecs, std::chrono::milliseconds deadline, DrawnHeight drawnHeight,
        BaseClips baseClips = {}, QObject* parent = nullptr);
    // Waits for the check still running, which stops after its movie; its
    // answer is dropped.
    ~ClipCheck() override;
    ClipCheck(const ClipCheck&) = delete;
    ClipCheck& operator=(const ClipCheck&) = delete;

    // Checks the cat folder's clips; `done` runs later, unless `context` has
    // gone by then.
    void check(const QString& catFolder, const QObject* context, Done done);
    // The answer of an earlier check that passed for the very files the cat
    // and its bases hold now (renamed with their folder or not); none when
    // they must be read.
    std::optional<ClipsRead> passedBefore(const QString& catFolder) const;

    // The same on the calling thread; `stop` ends it before the next movie.
    static ClipsRead read(const MovieCodecSource& codecs, const CatClipLayers& cat, std::chrono::milliseconds deadline,
        double drawnHeight, const std::atomic<bool>& stop = std::atomic<bool>{false});

private:
    CatClipLayers layersOf(const QString& catFolder) const;

    const MovieCodecSource codecs_;
    const DrawnHeight drawnHeight_;
    const BaseClips baseClips_;
    const std::chrono::milliseconds deadline_;
    PassedClipChecks passed_;
    const std::shared_ptr<std::atomic<bool>> stopping_ = std::make_shared<std::atomic<bool>>(false);
    QThreadPool thread_;
};

} // namespace nemi
