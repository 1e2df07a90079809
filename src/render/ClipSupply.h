#pragma once

#include "core/clips/ClipLibrary.h"
#include "render/ClipDecodeQueue.h"
#include "render/ClipDecoder.h"
#include "render/DecodeCache.h"

#include <QObject>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace nemi {

// The decoded clips a renderer has at hand and the way more arrive: the
// first quick picture of the resting loop, the clips always kept (pinned),
// the decodes under way on the decode thread, the clips that failed for good,
// the strike clips kept for a while after computer use began, and the cache
// that lets the rest go. While decodes are under way it keeps the decoder
// ready for the next (a burst of clips loaded one after another starts one
// movie reader, however long the gaps between them), and lets it go once
// they have all arrived. Decoding runs on the decode thread; everything
// else, and every arrival, on the GUI thread.
class ClipSupply {
public:
    enum class LoadState { loading, showing, ready, failed };

    // Told on the GUI thread: the first picture's decode, and each later
    // clip's with whether it is to be pinned. Never after detach().
    struct Arrivals {
        std::function<void(DecodeResult)> first;
        std::function<void(const Clip&, DecodeResult, bool pin)> clip;
    };

    ClipSupply(const ClipLibrary& library, ClipDecoder decoder, Clip restClip, Arrivals arrivals);

    // Decodes the resting loop at `scale` on the decode thread.
    void decodeFirst(const DecodeScale& scale);
    // Decodes a clip here and now (a renderer that loads at once).
    DecodeResult decodeNow(const Clip& clip, const DecodeScale& scale) const;

    LoadState loadState() const { return m_loadState; }
    // Why the resting loop could not be decoded; empty unless loading failed.
    const QString& loadFailure() const { return m_loadFailure; }
    // A picture is shown: the renderer plans, cuts and plays acts.
    bool shows() const { return m_loadState == LoadState::showing || m_loadState == LoadState::ready; }
    void failLoading(QString why);
    void beginShowing() { m_loadState = LoadState::showing; }
    // Loaded at once: everything pinned is at hand.
    void loadedAtOnce() { m_loadState = LoadState::ready; }
    // True once, when the last pinned clip awaited has arrived.
    bool becomesReady();

    // The first picture arrived, once the decode scale is set: it is kept
    // for good, its tag is the one others are checked against, its frame
    // (`frame`, the pack's frame in source pixels) the one every later clip
    // is scaled to, and unless it is final a sharper decode will follow.
    // `declared`: the width the pack declares, if any.
    void keepFirst(const std::shared_ptr<const DecodedClip>& decoded, QSizeF frame, std::optional<double> declared);
    // The first picture was decoded at about the decode scale (within 8 %,
    // as 0.02 is of a quarter): it is not decoded again.
    bool firstIsFinal() const;
    // Asks for every pinned clip but the first picture when it is final.
    void requestPinned();

    // Starts decoding a clip that is neither at hand, under way nor failed.
    void prefetch(const Clip& clip);
    // A decode came back: false when the supply was detached and it is to be dropped.
    bool ended(const Clip& clip);
    // A provisional decode of the clip was replaced or failed; true when it was one.
    bool takeProvisional(const QString& clip);
    // The clip failed for good: it is said once and never asked for again.
    // While the decoder is given up, a clip that fails is not at fault: it
    // is left out silently until the decoder is back.
    void leaveOut(const Clip& clip, const Error& error);
    // Once the decoder is back, the clips that failed while it was given up
    // may be asked for again, and the pinned ones are.
    void takeBackAfterGivingUp();
    // Keeps a decoded clip; `frame`: the pack's frame in source pixels.
    void store(const Clip& clip, const std::shared_ptr<const DecodedClip>& decoded, bool pin, QSizeF frame);
    // A pinned clip awaited has been taken in, whether or not it decoded.
    void pinArrived(const QString& clip) { m_pendingPins.erase(clip); }

    // The cache holds more than its limit.
    bool overLimit() const { return m_cache.heldBytes() > m_cache.limit; }
    // Lets clips go until the cache is within its limit, keeping the pinned
    // and strike clips and those named in `kept`.
    void evict(std::set<QString> kept);
    void setCacheLimit(std::int64_t bytes) { m_cache.limit = bytes; }
    // The cat lives a rest life through its pack's rest poses (the desktop
    // cat does): what it plays there, and the transitions between them, are
    // pinned too, so that a cat left alone decodes them in its first burst
    // and nothing afterwards. Before the first picture arrives.
    void keepRestLifeAtHand() { m_keepsRestLife = true; }

    // Keeps the clips a paw strike needs decoded for a while, and decodes them.
    void pinStrikeClips();
    // A sign of computer use: the strike clips, if kept, stay for the full while again.
    void keepStrikePins();
    // True when the strike clips were let go in these dt seconds.
    bool countDownStrikePins(double dt);

    // The loop a pose's goal plays: the one with the keyword, else the
    // pose's entry loop; none when the pose has no loops.
    std::optional<Clip> goalLoop(const QString& pose, const std::optional<QString>& keyword) const;
    // The pose's first loop that did not fail, else the resting loop.
    Clip fallbackLoop(const QString& pose) const;
    // The clips loaded right after the first picture, in decode order.
    std::vector<Clip> pinnedClips() const;
    // What the rest life plays: each rest pose's idle loops and gestures, and
    // every transition between two rest poses; empty without rest poses.
    std::vector<Clip> restLifeClips() const;

    // Drops every later arrival and the decoded clips.
    void detach();
    // Drops the decodes not yet begun and runs `then` on the GUI thread once
    // the one under way, if any, is over.
    void whenDecodesEnd(std::function<void()> then);

    const Clip& restClip() const { return m_restClip; }
    double decodeScale() const { return m_decodeScale; }
    // The scale clips are decoded at, and the height no decoded frame
    // passes whatever the scale.
    void setDecodeScale(double scale, double mostHeight)
    {
        m_decodeScale = scale;
        m_mostHeight = mostHeight;
    }
    // The scale every clip after the first picture is decoded at: the decode
    // scale, in the first picture's frame, no finer than the clip's movie nor
    // taller than the most height.
    DecodeScale clipScale() const { return {m_decodeScale, m_frameWidth, m_mostHeight, 1}; }
    const DecodeCache& cache() const { return m_cache; }
    const std::set<QString>& failed() const { return m_failed; }
    // Changes whenever a clip joins or leaves `failed`.
    std::uint64_t failedGeneration() const { return m_failedGeneration; }
    const std::set<QString>& decoding() const { return m_decoding; }
    const std::set<QString>& pinned() const { return m_pinned; }
    const std::set<QString>& provisional() const { return m_provisional; }
    const std::set<QString>& pendingPins() const { return m_pendingPins; }
    const std::set<QString>& strikePins() const { return m_strikePins; }

private:
    void request(const Clip& clip, bool pin);
    bool mayRequest(const Clip& clip) const;
    // Holds a token of the decoder while a decode is under way, none after.
    void keepDecoderWhileLoading();
    std::vector<Clip> strikeClips() const;
    // Says once per clip when its frame or colour tag differs from the pack's.
    void checkConsistency(const DecodedClip& clip, std::optional<double> declared, QSizeF frame);

    const ClipLibrary& m_library;
    const Clip m_restClip;
    Arrivals m_arrivals;
    LoadState m_loadState = LoadState::loading;
    QString m_loadFailure;
    double m_decodeScale = 1;
    std::optional<double> m_mostHeight;
    // The scale the first picture was decoded at, the finest the resting
    // loop's movie gives (both in pixels of the cat's frame), and the width
    // of that frame.
    double m_firstScale = 1;
    double m_restFinest = 1;
    std::optional<double> m_frameWidth;
    DecodeCache m_cache;
    std::set<QString> m_pinned;
    std::set<QString> m_decoding;
    std::set<QString> m_failed;
    std::uint64_t m_failedGeneration = 0;
    // Clips in m_failed only because the decoder was given up meanwhile.
    std::set<QString> m_failedWhileGivenUp;
    std::set<QString> m_pendingPins;
    std::set<QString> m_provisional;
    // Strike clips kept decoded for a while after an agent begins computer use.
    std::set<QString> m_strikePins;
    double m_strikePinSeconds = 0;
    std::set<QString> m_frameSizeMismatches;
    std::set<QString> m_colourMismatches;
    QString m_restColour;
    bool m_detached = false;
    bool m_firstUnderWay = false;
    bool m_keepsRestLife = false;
    ClipDecoder m_decoder;
    // Set once detached; shared with the decodes queued.
    const std::shared_ptr<std::atomic<bool>> m_stop = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<const void> m_keptReady;
    // Guards results posted from the decode thread: they are dropped once
    // the supply is gone. The queue, declared after it, stops its thread first.
    std::unique_ptr<QObject> m_context;
    ClipDecodeQueue m_decodeQueue;
};

} // namespace nemi
