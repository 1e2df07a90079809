#include "render/ClipCatRenderer.h"

#include "cats/CatStore.h"
#include "cats/ClipPackLoader.h"
#include "core/frames/BodyCentroid.h"
#include "overlay/OverlayView.h"
#include "render/CatView.h"
#include "render/PoseFootprint.h"

#include <QDebug>
#include <QDir>
#include <QMetaObject>
#include <QUrl>
#include <QWindow>

#include <cmath>
#include <cstdlib>
#include <random>

namespace nemi {

namespace {

constexpr double quickScale = 0.25;
constexpr double sameScale = 0.02;
constexpr double defaultStandHeight = 112;
constexpr int dustSprites = 8;

double systemRoll()
{
    static thread_local std::mt19937_64 source{std::random_device{}()};
    return std::uniform_real_distribution<double>(0, 1)(source);
}

bool isJump(const Clip& clip, JumpRole role)
{
    return clip.kind.isJump() && clip.kind.role == role;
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
                qWarning().noquote() << QStringLiteral("Nemi: ") + line << which.arg(id) + QStringLiteral(" is shown.");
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
    const auto idle = library.goal(rawValue(AnimationName::idle), std::nullopt, false);
    if (!idle) {
        return nullptr;
    }
    const auto loops = library.loops(idle->pose);
    if (loops.empty()) {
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
        new ClipCatRenderer(std::move(library), height, scale, std::move(decoder), loops.front()));

    if (loading == Loading::immediate) {
        auto first = decodeTwice(renderer->m_decoder, renderer->m_restClip, quickScale);
        if (!first) {
            return nullptr;
        }
        renderer->beginShowing(std::move(*first));
        for (const Clip& clip : renderer->pinnedClips()) {
            if (clip.name == renderer->m_restClip.name && std::abs(renderer->m_decodeScale - quickScale) < sameScale) {
                continue;
            }
            renderer->install(clip, decodeTwice(renderer->m_decoder, clip, renderer->m_decodeScale), true);
        }
        renderer->m_loadState = LoadState::ready;
        return renderer;
    }

    QObject* context = renderer->m_context.get();
    ClipCatRenderer* self = renderer.get();
    renderer->m_decodeQueue.submit([decoder = renderer->m_decoder, clip = renderer->m_restClip, context, self] {
        auto decoded = decodeTwice(decoder, clip, quickScale);
        QMetaObject::invokeMethod(
            context, [self, decoded] { self->probeArrived(decoded); }, Qt::QueuedConnection);
    });
    return renderer;
}

ClipCatRenderer::ClipCatRenderer(ClipLibrary library, double standHeight, double backingScale, ClipDecoder decoder,
                                 Clip restClip)
    : variantRoll(systemRoll)
    , idleRoll(systemRoll)
    , m_library(std::move(library))
    , m_numbers(PackNumbers::of(m_library))
    , m_context(std::make_unique<QObject>())
    , m_decoder(std::move(decoder))
    , m_shadowSize(0.64 * standHeight, 0.125 * standHeight)
    , m_standHeight(standHeight)
    , m_backingScale(backingScale)
    , m_pixelScale(backingScale)
    , m_goal(ClipGoal{*restClip.pose, std::nullopt, std::nullopt})
    , m_restPose(*restClip.pose)
    , m_restClip(std::move(restClip))
    , m_restingIn(m_restPose)
{
}


ClipCatRenderer::~ClipCatRenderer() = default;

void ClipCatRenderer::probeArrived(DecodeResult decoded)
{
    if (m_detached) {
        return;
    }
    if (!decoded) {
        m_loadFailure = decodeFailure(m_restClip, decoded.error());
        m_loadState = LoadState::failed;
        if (onLoad) {
            onLoad(LoadState::failed);
        }
        return;
    }
    beginShowing(std::move(*decoded));
    m_loadState = LoadState::showing;
    place();
    const bool final = std::abs(m_decodeScale - quickScale) < sameScale;
    for (const Clip& clip : pinnedClips()) {
        if (final && clip.name == m_restClip.name) {
            continue;
        }
        m_pendingPins.insert(clip.name);
        requestDecode(clip, true);
    }
    if (m_animation != AnimationName::idle) {
        retarget(AnimationName::idle);
    }
    if (onLoad) {
        onLoad(LoadState::showing);
    }
    checkReady();
}

void ClipCatRenderer::checkReady()
{
    if (m_loadState == LoadState::showing && m_pendingPins.empty()) {
        m_loadState = LoadState::ready;
        if (onLoad) {
            onLoad(LoadState::ready);
        }
    }
}

void ClipCatRenderer::beginShowing(std::shared_ptr<const DecodedClip> decoded)
{
    const double k = decoded->pixelSize.width > 0
        ? static_cast<double>(decoded->sourceSize.width) / decoded->pixelSize.width
        : 1;
    std::vector<PixelRect> valid;
    for (const PixelRect& b : decoded->bounds) {
        if (b.height > 0) {
            valid.push_back(b);
        }
    }
    std::vector<double> bottoms, midXs;
    for (const PixelRect& b : valid) {
        bottoms.push_back(b.bottom());
        midXs.push_back(b.x + b.width / 2.0);
    }
    const double floor = m_numbers.floorY.value_or(k * PoseFootprint::median(bottoms));

    std::vector<double> tops;
    for (const int f : decoded->restFrames) {
        if (f >= 0 && static_cast<std::size_t>(f) < decoded->bounds.size()) {
            const PixelRect& b = decoded->bounds[static_cast<std::size_t>(f)];
            if (b.height > 0) {
                tops.push_back(b.y);
            }
        }
    }
    if (tops.empty()) {
        for (const PixelRect& b : valid) {
            tops.push_back(b.y);
        }
    }
    const double head = k * PoseFootprint::median(tops);

    double anchorX = k * PoseFootprint::median(midXs);
    if (m_numbers.anchorX) {
        anchorX = *m_numbers.anchorX;
    } else if (auto centre = BodyCentroid::median(decoded->pixels(), decoded->restFrames, 9)) {
        anchorX = centre->x;
    }

    m_sourceSize = QSizeF(decoded->sourceSize.width, decoded->sourceSize.height);
    m_restColour = decoded->colour;
    noteConsistency(*decoded, m_numbers.frameSize);
    m_anchor = QPointF(anchorX, floor);
    m_restFootprint = poseFootprint(*decoded, 0);
    m_pointsPerSourcePixel = m_standHeight / std::max(floor - head, 1.0);
    m_decodeScale = std::min(m_pointsPerSourcePixel * m_backingScale, 1.0);

    m_stack.layout(viewSize(), m_shadowSize);
    m_laidOutAnchor.reset();
    m_viewVisible = true;
    view().setVisible(view().parentWidget() != nullptr);

    m_cache.insert(m_restClip.name, decoded);
    m_pinned.insert(m_restClip.name);
    if (std::abs(m_decodeScale - quickScale) >= sameScale) {
        m_provisional.insert(m_restClip.name);
    }
    m_shownMirrored = wantedMirror(m_restClip).value_or(side(m_restClip, m_facing));
    start(decoded, 0);
    place();
    layoutBody();
}

std::vector<Clip> ClipCatRenderer::pinnedClips() const
{
    std::vector<Clip> clips{m_restClip};
    using A = AnimationName;
    static const A listed[] = {A::jumpTakeoff, A::jumpAir, A::jumpLand, A::dragged, A::thrown, A::falling, A::land,
                               A::thinking, A::working, A::waitingApproval, A::celebrate, A::confused, A::attend,
                               A::pushLeft, A::pushRight, A::lookAtCursor, A::groom};
    std::vector<QString> names;
    for (const A a : listed) {
        names.push_back(rawValue(a));
    }
    std::vector<QString> gaits{rawValue(A::walk), rawValue(A::run), rawValue(A::chaseCursor)};
    std::sort(gaits.begin(), gaits.end());
    names.insert(names.end(), gaits.begin(), gaits.end());
    for (const QString& name : names) {
        if (const auto goal = m_library.goal(name, std::nullopt, false)) {
            if (auto loop = goalLoop(goal->pose, goal->keyword)) {
                clips.push_back(*loop);
            }
        }
    }
    if (auto entry = m_library.entryLoop(m_restPose, {})) {
        clips.push_back(*entry);
    }
    for (const Clip& act : m_library.acts(m_restPose)) {
        clips.push_back(act);
    }
    for (const QString& gait : gaits) {
        const auto goal = m_library.goal(gait, std::nullopt, false);
        if (!goal) {
            continue;
        }
        for (const auto& [from, to] : {std::pair{m_restPose, goal->pose}, std::pair{goal->pose, m_restPose}}) {
            const auto path = m_library.path(from, to);
            if (path && path->size() <= 2) {
                clips.insert(clips.end(), path->begin(), path->end());
            }
        }
    }
    for (const JumpRole role : {JumpRole::gather, JumpRole::air, JumpRole::land}) {
        if (auto jump = m_library.jump(role)) {
            clips.push_back(*jump);
        }
    }
    std::vector<Clip> unique;
    std::set<QString> seen;
    for (Clip& clip : clips) {
        if (seen.insert(clip.name).second) {
            unique.push_back(std::move(clip));
        }
    }
    return unique;
}

void ClipCatRenderer::install(const Clip& clip, DecodeResult result, bool pin)
{
    const bool wasProvisional = m_provisional.erase(clip.name) > 0;
    if (!result) {
        if (!wasProvisional) {
            // Said once: a clip that failed is never asked for again.
            qWarning().noquote() << QStringLiteral("Nemi: clip %1 is left out: %2")
                                        .arg(clip.name, decodeFailure(clip, result.error()));
            m_failed.insert(clip.name);
            dropFailed(clip);
        }
        return;
    }
    const std::shared_ptr<const DecodedClip>& decoded = *result;
    if (pin) {
        m_pinned.insert(clip.name);
    }
    noteConsistency(*decoded, std::nullopt);
    m_cache.insert(clip.name, decoded);
    evictIfNeeded();
    if (wasProvisional) {
        refineAnchor(*decoded);
        if (m_playing && m_playing->clip.name == clip.name) {
            m_playing = decoded;
            m_frameIndex = std::min(m_frameIndex, std::max(static_cast<int>(decoded->frames.size()) - 1, 0));
            m_exitWindows = windows(*decoded);
        }
    }
}

std::optional<Clip> ClipCatRenderer::goalLoop(const QString& pose, const std::optional<QString>& keyword) const
{
    const auto loops = m_library.loops(pose);
    if (loops.empty()) {
        return std::nullopt;
    }
    if (keyword) {
        for (const Clip& loop : loops) {
            if (loop.variant.contains(*keyword)) {
                return m_failed.contains(loop.name) ? fallbackLoop(pose) : loop;
            }
        }
    }
    if (auto entry = m_library.entryLoop(pose, m_failed)) {
        return entry;
    }
    return fallbackLoop(pose);
}

Clip ClipCatRenderer::fallbackLoop(const QString& pose) const
{
    for (const Clip& loop : m_library.loops(pose)) {
        if (!m_failed.contains(loop.name)) {
            return loop;
        }
    }
    return m_restClip;
}

CatView& ClipCatRenderer::view() const
{
    if (!m_view) {
        m_view.reset(new CatView(m_stack));
        m_view->hide();
        m_view->setAlpha(m_hostAlpha);
    }
    return *m_view.get();
}

QWidget* ClipCatRenderer::hostView() const
{
    return &view();
}

void ClipCatRenderer::setHostAlpha(double alpha)
{
    m_hostAlpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 1;
    view().setAlpha(m_hostAlpha);
    for (auto& [host, twin] : m_twins) {
        if (twin.view) {
            twin.view->setAlpha(m_hostAlpha);
        }
    }
}

void ClipCatRenderer::attach(OverlayView& host)
{
    CatView& cat = view();
    if (cat.parentWidget() != &host) {
        // A widget without a parent would be a window of its own, so the
        // view is shown only once it sits in an overlay view.
        cat.setParent(&host);
        cat.setVisible(m_viewVisible);
    }
    host.setShowsPlaceholder(false);
    // The cat is attached in every frame; its window's scale is read when it
    // comes into another overlay view (the views are made again when the
    // screens change), and until that view's window exists.
    if (m_scaleHost == &host) {
        return;
    }
    const QWindow* window = host.window() ? host.window()->windowHandle() : nullptr;
    m_pixelScale = window ? window->devicePixelRatio() : m_backingScale;
    m_scaleHost = window ? &host : nullptr;
}

void ClipCatRenderer::detach()
{
    abortActs();
    m_detached = true;
    removeTwins();
    m_viewVisible = false;
    m_scaleHost = nullptr;
    m_view.reset();
    m_cache.clear();
    m_planner = {};
}

std::optional<QString> ClipCatRenderer::currentPose() const
{
    if (!m_playing) {
        return std::nullopt;
    }
    const Clip& clip = m_playing->clip;
    if (clip.kind.isJump()) {
        return isJump(clip, JumpRole::land) ? std::optional<QString>(m_restPose) : std::nullopt;
    }
    return clip.pose;
}

std::optional<QString> ClipCatRenderer::settledPose() const
{
    if (!m_planner.steps.empty() && m_planner.steps.back().pose) {
        return m_planner.steps.back().pose;
    }
    return currentPose();
}

bool ClipCatRenderer::isBetweenPoses() const
{
    return m_playing && m_playing->clip.kind.isTransition();
}

bool ClipCatRenderer::showsSeated() const
{
    if (!m_playing) {
        return true;
    }
    if (m_playing->clip.kind.isTransition()) {
        return false;
    }
    const ClipOverride* entry = playingFacts().entry();
    if (entry && entry->symmetric) {
        return *entry->symmetric;
    }
    return m_library.manifest().symmetric.value_or(false);
}

CatPicture ClipCatRenderer::picture() const
{
    if ((m_loadState != LoadState::showing && m_loadState != LoadState::ready) || !m_playing) {
        return CatPicture::blank;
    }
    return m_provisional.contains(m_playing->clip.name) ? CatPicture::provisional : CatPicture::full;
}

bool ClipCatRenderer::isPlayingOneShot() const
{
    if (m_pendingAct || m_actRun || (m_playing && m_playing->clip.kind.isAct())) {
        return true;
    }
    return std::any_of(m_planner.steps.begin(), m_planner.steps.end(), [](const Clip& c) { return c.kind.isAct(); });
}

} // namespace nemi
