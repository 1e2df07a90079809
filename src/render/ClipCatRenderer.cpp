#include "render/ClipCatRenderer.h"

#include "cats/CatStore.h"
#include "cats/ClipPackLoader.h"
#include "core/clips/KeptClips.h"
#include "render/CatView.h"
#include "render/PoseFootprint.h"
#include "render/RenderLog.h"

#include <QDebug>
#include <QDir>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

namespace nemi {

namespace {

constexpr double defaultStandHeight = 112;

double systemRoll()
{
    static thread_local std::mt19937_64 source{std::random_device{}()};
    return std::uniform_real_distribution<double>(0, 1)(source);
}

} // namespace

Result<ClipLibrary> ClipCatRenderer::locateLibrary(const CatStore& store, const ClipPackLoader& loader)
{
    QStringList tried;
    const QString folder = qEnvironmentVariable("NEMI_PET_CLIPS");
    if (!folder.isEmpty()) {
        QString path = folder;
        if (path == QStringLiteral("~") || path.startsWith(QStringLiteral("~/"))) {
            path = QDir::homePath() + path.mid(1);
        }
        auto library = loader.openDirectory(QUrl::fromLocalFile(path));
        if (library) {
            return library;
        }
        tried.append(QStringLiteral("NEMI_PET_CLIPS: ") + library.error().message);
    }
    // The active cat is often the built-in one; it is tried, and told of, once.
    QStringList cats{store.activeID()};
    if (store.activeID() != CatStore::kDefaultCatID) {
        cats.append(CatStore::kDefaultCatID);
    }
    for (const QString& id : cats) {
        const QString which = id == CatStore::kDefaultCatID ? QStringLiteral("The built-in cat \"%1\"")
                                                            : QStringLiteral("The active cat \"%1\"");
        if (!store.cat(id)) {
            tried.append(which.arg(id) + QStringLiteral(" is not installed."));
            continue;
        }
        auto library = loader.open(store.clipLayers(id, 0));
        if (library) {
            // A pack that was passed over is said, or its maker sees another cat without knowing why.
            for (const QString& line : tried) {
                qCWarning(renderLog).noquote()
                    << QStringLiteral("Nemi: ") + line << which.arg(id) + QStringLiteral(" is shown.");
            }
            return library;
        }
        tried.append(which.arg(id) + QStringLiteral(": ") + library.error().message);
    }
    return failure(tried.join(QLatin1Char('\n')));
}

std::unique_ptr<ClipCatRenderer> ClipCatRenderer::make(ClipLibrary library, std::optional<double> standHeight,
                                                       double backingScale, ClipDecoder decoder, Loading loading)
{
    std::optional<Clip> rest = KeptClips::restingLoop(library);
    if (!rest) {
        return nullptr;
    }
    const PackNumbers numbers = PackNumbers::of(library);
    double height = defaultStandHeight;
    if (standHeight && std::isfinite(*standHeight) && *standHeight > 0) {
        height = std::min(*standHeight, PackNumbers::maxLength);
    } else if (numbers.standHeight) {
        height = *numbers.standHeight;
    }
    const double scale = std::isfinite(backingScale) && backingScale > 0 ? backingScale : 1;
    std::unique_ptr<ClipCatRenderer> renderer(
        new ClipCatRenderer(std::move(library), height, scale, std::move(decoder), std::move(*rest)));

    ClipSupply& supply = renderer->m_supply;
    if (loading == Loading::immediate) {
        auto first = supply.decodeNow(supply.restClip(), renderer->firstScale());
        if (!first) {
            return nullptr;
        }
        renderer->beginShowing(std::move(*first));
        for (const Clip& clip : supply.pinnedClips()) {
            if (clip.name == supply.restClip().name && supply.firstIsFinal()) {
                continue;
            }
            renderer->install(clip, supply.decodeNow(clip, supply.clipScale()), true);
        }
        supply.loadedAtOnce();
        return renderer;
    }
    supply.decodeFirst(renderer->firstScale());
    return renderer;
}

ClipCatRenderer::ClipCatRenderer(ClipLibrary library, double standHeight, double backingScale, ClipDecoder decoder,
                                 Clip restClip)
    : variantRoll(systemRoll)
    , idleRoll(systemRoll)
    , m_library(std::move(library))
    , m_numbers(PackNumbers::of(m_library))
    , m_restPose(*restClip.pose)
    , m_supply(m_library, std::move(decoder), std::move(restClip),
               {[this](DecodeResult decoded) { firstArrived(std::move(decoded)); },
                [this](const Clip& clip, DecodeResult decoded, bool pin) { decodeArrived(clip, std::move(decoded), pin); }})
    , m_plan(ClipGoal{m_restPose, std::nullopt, std::nullopt})
    , m_placement(m_library, m_numbers, standHeight)
    , m_views(m_stack, backingScale)
{
}

ClipCatRenderer::~ClipCatRenderer() = default;

DecodeScale ClipCatRenderer::firstScale() const
{
    return DecodeScale::firstPicture(m_numbers.frameSize, m_placement.standHeight() * m_views.backingScale());
}

void ClipCatRenderer::firstArrived(DecodeResult decoded)
{
    if (!decoded) {
        m_supply.failLoading(decodeFailure(m_supply.restClip(), decoded.error()));
        if (onLoad) {
            onLoad(LoadState::failed);
        }
        return;
    }
    beginShowing(std::move(*decoded));
    m_supply.beginShowing();
    place();
    m_supply.requestPinned();
    if (m_plan.animation() != AnimationName::idle) {
        retarget(AnimationName::idle);
    }
    if (onLoad) {
        onLoad(LoadState::showing);
    }
    checkReady();
}

void ClipCatRenderer::checkReady()
{
    if (m_supply.becomesReady() && onLoad) {
        onLoad(LoadState::ready);
    }
}

void ClipCatRenderer::beginShowing(std::shared_ptr<const DecodedClip> decoded)
{
    m_placement.measure(*decoded, PoseFootprint::of(*decoded, 0, m_playback.entryOf(decoded->clip)));
    // A cat stands well over a quarter of its frame's height in any pack a
    // person makes. One measured shorter (a speck, a picture all but
    // transparent) would have its frames decoded at its movie's own size,
    // gigabytes for a large movie, to draw what hardly shows: no frame is
    // decoded taller than four times the cat is drawn, which bounds a cat's
    // memory by its drawn size.
    const double drawnHeight = m_placement.standHeight() * m_views.backingScale();
    m_supply.setDecodeScale(m_placement.pointsPerSourcePixel() * m_views.backingScale(), 4 * drawnHeight);
    m_placement.layOutStack(m_stack);
    m_views.reveal();
    m_supply.keepFirst(decoded, m_placement.sourceSize(), m_numbers.frameSize);
    const Clip& rest = m_supply.restClip();
    m_placement.showMirrored(wantedMirror(rest).value_or(side(rest, m_facing)));
    start(decoded, 0);
    place();
    layOutBody();
}

void ClipCatRenderer::install(const Clip& clip, DecodeResult result, bool pin)
{
    const bool wasProvisional = m_supply.takeProvisional(clip.name);
    if (!result) {
        if (!wasProvisional) {
            m_supply.leaveOut(clip, result.error());
            dropFailed(clip);
        }
        return;
    }
    const std::shared_ptr<const DecodedClip>& decoded = *result;
    m_supply.store(clip, decoded, pin, m_placement.sourceSize());
    evictIfNeeded();
    if (wasProvisional) {
        m_placement.refine(*decoded, PoseFootprint::of(*decoded, 0, m_playback.entryOf(decoded->clip)));
        if (m_playback.playing() && m_playback.playing()->clip.name == clip.name) {
            m_playback.sharpen(decoded);
        }
    }
}

void ClipCatRenderer::decodeArrived(const Clip& clip, DecodeResult decoded, bool pin)
{
    if (!m_supply.ended(clip)) {
        return;
    }
    install(clip, std::move(decoded), pin);
    m_supply.pinArrived(clip.name);
    checkReady();
}

void ClipCatRenderer::evictIfNeeded()
{
    if (!m_supply.overLimit()) {
        return;
    }
    std::set<QString> kept;
    for (const Clip& step : m_plan.steps()) {
        kept.insert(step.name);
    }
    if (const auto& playing = m_playback.playing()) {
        kept.insert(playing->clip.name);
        if (const auto pose = playingPose()) {
            for (const Clip& c : m_rotation.of(*pose, std::nullopt).clips) {
                kept.insert(c.name);
            }
        }
    }
    m_supply.evict(std::move(kept));
}

void ClipCatRenderer::dropFailed(const Clip& clip)
{
    if (!m_plan.plans(clip.name)) {
        return;
    }
    const bool wasWaiting = m_plan.dropSteps();
    if (m_supply.loadState() == LoadState::loading) {
        return;
    }
    constexpr double fade = 0.12;
    const auto& playing = m_playback.playing();
    if (playing && !playing->clip.kind.isJump() && playing->clip.pose) {
        replan(*playing->clip.pose, wasWaiting, fade);
    } else {
        replan(m_restPose, !playing || wasWaiting, fade);
    }
}

QWidget* ClipCatRenderer::hostView() const
{
    return &m_views.view();
}

void ClipCatRenderer::setHostAlpha(double alpha)
{
    m_views.setAlpha(alpha);
}

void ClipCatRenderer::attach(OverlayView& host)
{
    m_views.attach(host);
}

void ClipCatRenderer::attach(QWidget& host)
{
    m_views.attach(host);
}

void ClipCatRenderer::endWork(std::function<void()> ended)
{
    m_supply.whenDecodesEnd(std::move(ended));
}

void ClipCatRenderer::detach()
{
    m_acts.abort();
    m_views.detach();
    m_supply.detach();
    m_plan.clear();
}

std::optional<QString> ClipCatRenderer::currentPose() const
{
    return playingPose();
}

std::optional<QString> ClipCatRenderer::settledPose() const
{
    if (m_plan.planned() && m_plan.steps().back().pose) {
        return m_plan.steps().back().pose;
    }
    return currentPose();
}

bool ClipCatRenderer::isBetweenPoses() const
{
    return m_playback.playing() && m_playback.playing()->clip.kind.isTransition();
}

bool ClipCatRenderer::showsSeated() const
{
    const auto& playing = m_playback.playing();
    if (!playing) {
        return true;
    }
    if (playing->clip.kind.isTransition()) {
        return false;
    }
    const ClipOverride* entry = m_playback.facts().entry();
    if (entry && entry->symmetric) {
        return *entry->symmetric;
    }
    return m_library.manifest().symmetric.value_or(false);
}

CatPicture ClipCatRenderer::picture() const
{
    const auto& playing = m_playback.playing();
    if (!m_supply.shows() || !playing) {
        return CatPicture::blank;
    }
    return m_supply.provisional().contains(playing->clip.name) ? CatPicture::provisional : CatPicture::full;
}

bool ClipCatRenderer::isPlayingOneShot() const
{
    if (m_acts.busy() || (m_playback.playing() && m_playback.playing()->clip.kind.isAct())) {
        return true;
    }
    return std::any_of(m_plan.steps().begin(), m_plan.steps().end(), [](const Clip& c) { return c.kind.isAct(); });
}

} // namespace nemi
