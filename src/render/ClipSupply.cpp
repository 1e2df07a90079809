#include "render/ClipSupply.h"

#include "core/clips/KeptClips.h"
#include "core/system/FreedPages.h"
#include "render/RenderLog.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

// Seconds the strike clips stay decoded after the last sign of computer use.
constexpr double strikePinLife = 60;

// How far apart, in proportion, two decode scales may lie and still decode
// alike: 0.02 of a quarter.
constexpr double sameScale = 0.08;

int wholePixels(double value)
{
    return std::isfinite(value) ? static_cast<int>(std::clamp(value, -1.0e9, 1.0e9)) : 0;
}

// A clip as the supply keeps it: its pictures packed until it plays.
DecodeResult decodePacked(const ClipDecoder& decoder, const Clip& clip, const DecodeScale& scale,
    const std::atomic<bool>& stop = std::atomic<bool>{false})
{
    DecodeResult decoded = decodeTwice(decoder, clip, scale, stop);
    if (decoded) {
        decoded = (*decoded)->packed();
        // The whole pictures just let go were the largest blocks on the
        // heap: their pages go back to the system, not to the allocator.
        giveFreedPagesBack();
    }
    return decoded;
}

} // namespace

ClipSupply::ClipSupply(const ClipLibrary& library, ClipDecoder decoder, Clip restClip, Arrivals arrivals)
    : m_library(library)
    , m_restClip(std::move(restClip))
    , m_arrivals(std::move(arrivals))
    , m_decoder(std::move(decoder))
    , m_context(std::make_unique<QObject>())
{
}

void ClipSupply::decodeFirst(const DecodeScale& scale)
{
    m_firstUnderWay = true;
    keepDecoderWhileLoading();
    QObject* context = m_context.get();
    m_decodeQueue.submit([decoder = m_decoder, clip = m_restClip, scale, context, stop = m_stop, this] {
        auto decoded = decodePacked(decoder, clip, scale, *stop);
        QMetaObject::invokeMethod(
            context, [this, decoded] {
                m_firstUnderWay = false;
                if (!m_detached) {
                    m_arrivals.first(decoded);
                }
                keepDecoderWhileLoading();
            },
            Qt::QueuedConnection);
    });
}

void ClipSupply::keepDecoderWhileLoading()
{
    if (m_detached || (!m_firstUnderWay && m_decoding.empty())) {
        m_keptReady.reset();
    } else if (!m_keptReady && m_decoder.keepReady) {
        m_keptReady = m_decoder.keepReady();
    }
}

DecodeResult ClipSupply::decodeNow(const Clip& clip, const DecodeScale& scale) const
{
    return decodePacked(m_decoder, clip, scale);
}

void ClipSupply::request(const Clip& clip, bool pin)
{
    m_decoding.insert(clip.name);
    keepDecoderWhileLoading();
    QObject* context = m_context.get();
    m_decodeQueue.submit([decoder = m_decoder, clip, scale = clipScale(), pin, context, stop = m_stop, this] {
        auto decoded = decodePacked(decoder, clip, scale, *stop);
        // The queue's thread is stopped before the context goes, so the
        // context is alive here; a posted result dies with it.
        QMetaObject::invokeMethod(
            context, [this, clip, decoded, pin] { m_arrivals.clip(clip, decoded, pin); }, Qt::QueuedConnection);
    });
}

bool ClipSupply::mayRequest(const Clip& clip) const
{
    return !m_cache.contains(clip.name) && !m_decoding.contains(clip.name) && !m_failed.contains(clip.name)
        && !m_detached && m_loadState != LoadState::loading;
}

void ClipSupply::prefetch(const Clip& clip)
{
    if (mayRequest(clip)) {
        request(clip, false);
    }
}

void ClipSupply::failLoading(QString why)
{
    m_loadFailure = std::move(why);
    m_loadState = LoadState::failed;
}

bool ClipSupply::becomesReady()
{
    if (m_loadState != LoadState::showing || !m_pendingPins.empty()) {
        return false;
    }
    m_loadState = LoadState::ready;
    return true;
}

void ClipSupply::keepFirst(const std::shared_ptr<const DecodedClip>& decoded, QSizeF frame,
                           std::optional<double> declared)
{
    m_restColour = decoded->colour;
    m_frameWidth = frame.width();
    if (decoded->sourceSize.width > 0) {
        m_firstScale = static_cast<double>(decoded->pixelSize.width) / decoded->sourceSize.width;
        m_restFinest = static_cast<double>(decoded->movieSize.width) / decoded->sourceSize.width;
    }
    checkConsistency(*decoded, declared, frame);
    m_cache.insert(m_restClip.name, decoded);
    m_pinned.insert(m_restClip.name);
    if (!firstIsFinal()) {
        m_provisional.insert(m_restClip.name);
    }
}

bool ClipSupply::firstIsFinal() const
{
    // The resting loop would come again no finer than its movie.
    const double sharp = std::min(m_decodeScale, m_restFinest);
    return m_firstScale > 0 && std::abs(sharp / m_firstScale - 1) < sameScale;
}

void ClipSupply::requestPinned()
{
    const bool firstIsFinal = this->firstIsFinal();
    for (const Clip& clip : pinnedClips()) {
        if (firstIsFinal && clip.name == m_restClip.name) {
            continue;
        }
        m_pendingPins.insert(clip.name);
        request(clip, true);
    }
}

bool ClipSupply::ended(const Clip& clip)
{
    if (m_detached) {
        return false;
    }
    m_decoding.erase(clip.name);
    keepDecoderWhileLoading();
    return true;
}

bool ClipSupply::takeProvisional(const QString& clip)
{
    return m_provisional.erase(clip) > 0;
}

void ClipSupply::leaveOut(const Clip& clip, const Error& error)
{
    if (m_failed.insert(clip.name).second) {
        ++m_failedGeneration;
    }
    if (m_decoder.givenUp && m_decoder.givenUp()) {
        // The decoder said why, once for all its clips.
        m_failedWhileGivenUp.insert(clip.name);
        return;
    }
    // Said once: a clip that failed is never asked for again.
    qCWarning(renderLog).noquote()
        << QStringLiteral("Nemi: clip %1 is left out: %2").arg(clip.name, decodeFailure(clip, error));
}

void ClipSupply::takeBackAfterGivingUp()
{
    if (m_failedWhileGivenUp.empty() || m_decoder.givenUp()) {
        return;
    }
    for (const QString& name : m_failedWhileGivenUp) {
        m_failed.erase(name);
    }
    ++m_failedGeneration;
    for (const Clip& clip : pinnedClips()) {
        if (m_failedWhileGivenUp.contains(clip.name) && mayRequest(clip)) {
            request(clip, true);
        }
    }
    m_failedWhileGivenUp.clear();
}

void ClipSupply::store(const Clip& clip, const std::shared_ptr<const DecodedClip>& decoded, bool pin, QSizeF frame)
{
    if (pin) {
        m_pinned.insert(clip.name);
    }
    checkConsistency(*decoded, std::nullopt, frame);
    m_cache.insert(clip.name, decoded);
}

void ClipSupply::evict(std::set<QString> kept)
{
    kept.insert(m_pinned.begin(), m_pinned.end());
    kept.insert(m_strikePins.begin(), m_strikePins.end());
    m_cache.evict([&kept](const QString& name) { return kept.contains(name); });
}

std::vector<Clip> ClipSupply::strikeClips() const
{
    std::set<QString> poses;
    for (const char* name : {"act-stand-hit-mid", "act-stand-hit-low"}) {
        if (const auto act = m_library.act(QString::fromLatin1(name))) {
            poses.insert(act->pose.value_or(QString()));
        }
    }
    std::vector<Clip> clips;
    if (poses.empty()) {
        return clips;
    }
    for (const Clip& clip : m_library.clips()) {
        if (!m_failed.contains(clip.name) && (clip.kind.isLoop() || clip.kind.isAct())
            && poses.contains(clip.pose.value_or(QString()))) {
            clips.push_back(clip);
        }
    }
    return clips;
}

void ClipSupply::pinStrikeClips()
{
    if (m_loadState == LoadState::loading || m_loadState == LoadState::failed) {
        return;
    }
    const std::vector<Clip> clips = strikeClips();
    m_strikePins.clear();
    for (const Clip& clip : clips) {
        m_strikePins.insert(clip.name);
    }
    m_strikePinSeconds = strikePinLife;
    for (const Clip& clip : clips) {
        prefetch(clip);
    }
}

void ClipSupply::keepStrikePins()
{
    if (!m_strikePins.empty()) {
        m_strikePinSeconds = strikePinLife;
    }
}

bool ClipSupply::countDownStrikePins(double dt)
{
    if (m_strikePinSeconds <= 0) {
        return false;
    }
    m_strikePinSeconds -= dt;
    if (m_strikePinSeconds > 0) {
        return false;
    }
    m_strikePins.clear();
    return true;
}

std::optional<Clip> ClipSupply::goalLoop(const QString& pose, const std::optional<QString>& keyword) const
{
    return KeptClips(m_library, m_restClip).goalLoop(pose, keyword, m_failed);
}

Clip ClipSupply::fallbackLoop(const QString& pose) const
{
    return KeptClips(m_library, m_restClip).fallbackLoop(pose, m_failed);
}

std::vector<Clip> ClipSupply::pinnedClips() const
{
    return KeptClips(m_library, m_restClip).pinned(m_failed, m_keepsRestLife);
}

std::vector<Clip> ClipSupply::restLifeClips() const
{
    return KeptClips(m_library, m_restClip).restLife();
}

void ClipSupply::checkConsistency(const DecodedClip& clip, std::optional<double> declared, QSizeF frame)
{
    const QString& name = clip.clip.name;
    const double w = clip.movieSize.width;
    const double h = clip.movieSize.height;
    bool mismatch = false;
    double packWidth = frame.width();
    if (declared) {
        mismatch = std::abs(w - *declared) > 0.5;
        packWidth = *declared;
    } else {
        mismatch = std::abs(w - frame.width()) > 0.5 || std::abs(h - frame.height()) > 0.5;
    }
    if (mismatch && m_frameSizeMismatches.insert(name).second) {
        qCWarning(renderLog).noquote() << QStringLiteral(
            "Nemi: clip %1 is %2x%3 px but the pack's frame is %4 wide: it is scaled to the pack's frame")
                                              .arg(name)
                                              .arg(clip.movieSize.width)
                                              .arg(clip.movieSize.height)
                                              .arg(wholePixels(packWidth));
    }
    if (!clip.colour.isEmpty() && !m_restColour.isEmpty() && clip.colour != m_restColour
        && m_colourMismatches.insert(name).second) {
        qCWarning(renderLog).noquote() << QStringLiteral(
            "Nemi: clip %1 is tagged %2 but the resting loop is %3: its colours will shift at every hand-off")
                                              .arg(name, clip.colour, m_restColour);
    }
}

void ClipSupply::detach()
{
    m_detached = true;
    // Nothing it decodes is wanted now: the decode under way ends at its
    // next frame, and its movie reader with it, rather than reading a large
    // clip whole beside the cat that took this one's place.
    m_stop->store(true);
    m_cache.clear();
    keepDecoderWhileLoading();
}

void ClipSupply::whenDecodesEnd(std::function<void()> then)
{
    m_decodeQueue.dropPending();
    m_decodeQueue.submit([then = std::move(then)]() mutable {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(then), Qt::QueuedConnection);
    });
}

} // namespace nemi
