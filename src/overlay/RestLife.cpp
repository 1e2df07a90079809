#include "overlay/RestLife.h"

#include "core/clips/ClipLibrary.h"
#include "core/pet/PetEngine.h"
#include "core/pet/PetPhase.h"
#include "overlay/CatRendering.h"
#include "overlay/CatSlot.h"
#include "overlay/PresenceController.h"
#include "overlay/StrikeDirector.h"

#include <cmath>

namespace nemi {

namespace {

// Seconds the pointer rests on the head before the cat is petted.
constexpr double petDelay = 0.6;
// Seconds each frame's petting lasts in the engine; renewed while the pointer stays.
constexpr double petSpan = 0.5;

QString trickKeyword(CatTrick trick)
{
    switch (trick) {
    case CatTrick::highFive:
        return QStringLiteral("highfive");
    }
    return {};
}

// The top 45 % of the cat, without the outer tenth on either side.
std::optional<Rect> headZone(const Rect& frame)
{
    if (!(frame.w > 0) || !(frame.h > 0)) {
        return std::nullopt;
    }
    const double height = frame.h * 0.45;
    return Rect{frame.x + frame.w * 0.1, frame.y + frame.h - height, frame.w * 0.8, height};
}

} // namespace

RestPoseSettings RestLife::settings()
{
    // The defaults of the settings are the values every cat lives by.
    return {};
}

RestLife::RestLife(const CatSlot& cat, const StrikeDirector& strikes, const PresenceController& presence,
    Context context, std::uint64_t seed)
    : m_cat(cat)
    , m_strikes(strikes)
    , m_presence(presence)
    , m_context(std::move(context))
    , m_seed(seed)
{
}

void RestLife::start()
{
    m_life.reset();
    const ClipLibrary* library = m_cat.library();
    if (!library) {
        return;
    }
    if (auto graph = library->restPoseGraph({})) {
        m_life = HomeLife{RestPoseScheduler(std::move(*graph), settings(), m_seed), std::nullopt};
    }
}

bool RestLife::isFree(const OverlayFrame& frame) const
{
    return frame.alpha >= 1 && !m_strikes.running() && !m_presence.catAway() && !frame.chatOpen
        && !m_presence.agentState() && m_context.engine->snapshot().phase == PetPhase::standing;
}

bool RestLife::isLeftAlone(const OverlayFrame& frame) const
{
    return isFree(frame) && !frame.paused && !m_context.requestedAnimation();
}

bool RestLife::letsTheScanRest(const OverlayFrame& frame) const
{
    const PetEngine& engine = *m_context.engine;
    return frame.paused || (frame.alpha <= 0 && !m_strikes.running())
        || engine.snapshot().personality == PersonalityState::sleep || (isLeftAlone(frame) && !engine.config().roams);
}

void RestLife::advance(const OverlayFrame& frame)
{
    CatRendering* cat = m_cat.renderer();
    if (!m_life || !cat) {
        return;
    }
    HomeLife& life = *m_life;
    CatPoses* poses = cat->poses();
    if (m_strikes.running()) {
        life.onHeadSince.reset();
        return;
    }
    if (frame.alpha <= 0) {
        life.onHeadSince.reset();
        if (m_strikes.queued() == 0) {
            life.poses.settle(life.poses.graph().hub());
            if (poses) {
                poses->rest(life.poses.pose());
            }
        }
        return;
    }
    if (m_strikes.queued() > 0 || m_presence.catAway()) {
        life.onHeadSince.reset();
        return;
    }
    const PetEngine& engine = *m_context.engine;
    if (engine.config().roams) {
        life.poses.settle(life.poses.graph().hub());
    } else if (isLeftAlone(frame) && engine.snapshot().personality == PersonalityState::idle) {
        const CatActs* acts = cat->acts();
        if (!acts || !acts->isPlayingOneShot()) {
            const bool arrived = poses && poses->currentPose() == life.poses.pose() && !poses->isBetweenPoses();
            life.poses.step(frame.dt, dayTime(frame.now), arrived);
        }
    }
    if (poses) {
        poses->rest(life.poses.pose());
    }
    pet(life, frame);
}

double RestLife::dayTime(double now)
{
    // Reading the local time asks the system for its zone each time, which
    // costs as much as a few frames; the walk through the rest poses only
    // needs the hour, so the clock is read once a minute and the frame time
    // counts on between readings.
    if (!m_dayTimeRead || now < m_dayTimeRead->first || now - m_dayTimeRead->first >= 60) {
        m_dayTimeRead = std::pair{now, DailyRhythm::dayTime(m_context.localTime().time())};
    }
    // Within the day the sum is its own remainder, which spares a division every frame.
    const double sinceMidnight = m_dayTimeRead->second + (now - m_dayTimeRead->first);
    return std::abs(sinceMidnight) < 86400.0 ? sinceMidnight : std::fmod(sinceMidnight, 86400.0);
}

void RestLife::pet(HomeLife& life, const OverlayFrame& frame)
{
    const double now = frame.now;
    const PersonalityState mood = m_context.engine->snapshot().personality;
    const auto zone = headZone(frame.catFrame);
    // The pointer on the head is asked first: it rarely is, and the rest asks many questions.
    if (!zone || !zone->contains(frame.pointer) || frame.pointerDown
        || (mood != PersonalityState::idle && mood != PersonalityState::petted) || !isLeftAlone(frame)) {
        life.onHeadSince.reset();
        return;
    }
    if (!life.onHeadSince) {
        life.onHeadSince = now;
    }
    if (now - *life.onHeadSince < petDelay) {
        return;
    }
    const CatPoses* poses = posesOf(m_cat.renderer());
    const std::optional<QString> pose = poses && !poses->isBetweenPoses() ? poses->currentPose() : std::nullopt;
    const ClipLibrary* library = m_cat.library();
    if (pose && library && library->petting(*pose)) {
        m_context.engine->pet(now, petSpan);
    }
}

std::optional<QString> RestLife::trickAct(CatTrick trick) const
{
    const ClipLibrary* library = m_cat.library();
    if (!library) {
        return std::nullopt;
    }
    QString hub;
    if (m_life) {
        hub = m_life->poses.graph().hub();
    } else if (const auto graph = library->restPoseGraph({})) {
        hub = graph->hub();
    } else {
        return std::nullopt;
    }
    for (const Clip& act : library->acts(hub)) {
        if (act.variant == trickKeyword(trick)) {
            return act.name;
        }
    }
    return std::nullopt;
}

std::vector<CatTrick> RestLife::tricks() const
{
    std::vector<CatTrick> shown;
    for (const CatTrick trick : allCases<CatTrick>) {
        if (trickAct(trick)) {
            shown.push_back(trick);
        }
    }
    return shown;
}

bool RestLife::canPerform(CatTrick trick, const OverlayFrame& frame) const
{
    return trickAct(trick) && isFree(frame);
}

bool RestLife::perform(CatTrick trick, const OverlayFrame& frame)
{
    if (!canPerform(trick, frame)) {
        return false;
    }
    const auto name = trickAct(trick);
    const auto act = name ? m_cat.library()->act(*name) : std::nullopt;
    CatRendering* cat = m_cat.renderer();
    if (!act || !act->pose || !cat) {
        return false;
    }
    if (m_life) {
        m_life->poses.settle(*act->pose);
    }
    if (CatPoses* poses = cat->poses()) {
        poses->rest(*act->pose);
    }
    CatActs* acts = cat->acts();
    return acts && acts->play(act->name, std::nullopt, {});
}

} // namespace nemi
