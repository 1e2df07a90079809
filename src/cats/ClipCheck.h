#pragma once

#include "cats/ClipsRead.h"
#include "cats/PassedClipChecks.h"
#include "cats/decoding/MovieCodec.h"

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>

namespace nemi {

// Whether a made cat's clips will play as the renderer plays them: each
// movie in its "Clips" folder is opened within the decoder's limits (its
// container's frame count and size, its codec) and gives its first frame.
// A pack whose movies are text, cut short, too long or of a kind the
// decoder cannot read would otherwise be installed and adopted, and the
// desktop would show the placeholder box in place of the cat that was
// there. Only the clips the cat needs (KeptClips) must play: one of its
// other clips that will not is left out by the renderer, and the check
// names it for the log. A folder without movies passes: its clips are its base cat's.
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

    explicit ClipCheck(MovieCodecSource codecs, QObject* parent = nullptr);
    // Waits for the check still running, which stops after its movie; its
    // answer is dropped.
    ~ClipCheck() override;
    ClipCheck(const ClipCheck&) = delete;
    ClipCheck& operator=(const ClipCheck&) = delete;

    // Checks the cat folder's clips; `done` runs later, unless `context` has
    // gone by then.
    void check(const QString& catFolder, const QObject* context, Done done);
    // The answer of an earlier check that passed for the very files the cat
    // folder holds now (renamed with their folder or not); none when they
    // must be read.
    std::optional<ClipsRead> passedBefore(const QString& catFolder) const;

    // The same on the calling thread; `stop` ends it before the next movie.
    static ClipsRead read(const MovieCodecSource& codecs, const QString& catFolder,
        const std::atomic<bool>& stop = std::atomic<bool>{false});

private:
    const MovieCodecSource codecs_;
    PassedClipChecks passed_;
    const std::shared_ptr<std::atomic<bool>> stopping_ = std::make_shared<std::atomic<bool>>(false);
    QThreadPool thread_;
};

} // namespace nemi
