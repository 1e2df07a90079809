#include "ui/livecat/CatStageView.h"

#include "cats/CatStore.h"
#include "cats/ClipPackLoader.h"
#include "overlay/CatPresentation.h"
#include "overlay/FrameClock.h"
#include "platform/ReducedMotion.h"
#include "render/ClipCatRenderer.h"

#include <QEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QWindow>

#include <algorithm>
#include <array>
#include <mutex>

namespace nemi {

namespace {

constexpr std::array<AnimationName, 8> idleRotation{AnimationName::idle, AnimationName::sit, AnimationName::idle,
    AnimationName::groom, AnimationName::lookAtCursor, AnimationName::idle, AnimationName::yawn, AnimationName::sit};
constexpr std::array<AnimationName, 3> clickReactions{AnimationName::celebrate, AnimationName::petted, AnimationName::sit};

// A pixel density to decode for before the view has a window.
constexpr double densityBeforeAWindow = 2.0;

} // namespace

// Packs opened on another thread come back through here; the view closes it
// as it goes, so a late pack is never handed to a view that is gone.
struct CatStageView::Inbox {
    std::mutex lock;
    CatStageView* view = nullptr;
};

CatStageView::CatStageView(const LiveCatEnvironment& environment, QWidget* parent)
    : QWidget(parent)
    , environment_(environment)
    , inbox_(std::make_shared<Inbox>())
{
    inbox_->view = this;
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

CatStageView::~CatStageView()
{
    {
        std::lock_guard guard(inbox_->lock);
        inbox_->view = nullptr;
    }
    unload();
}

void CatStageView::load(const QString& catID, double standHeight)
{
    unload();
    catID_ = catID;
    const int generation = generation_;
    std::vector<QUrl> layers = environment_.store.clipLayers(catID, 0);
    if (layers.empty()) {
        failLater();
        return;
    }
    environment_.elsewhere([inbox = inbox_, &loader = environment_.loader, layers = std::move(layers), generation,
                               standHeight] {
        Result<ClipLibrary> library = loader.open(layers);
        std::lock_guard guard(inbox->lock);
        if (CatStageView* view = inbox->view) {
            QMetaObject::invokeMethod(
                view, [view, generation, standHeight, library = std::move(library)]() mutable {
                    view->opened(generation, standHeight, std::move(library));
                },
                Qt::QueuedConnection);
        }
    });
}

void CatStageView::failLater()
{
    QMetaObject::invokeMethod(
        this, [this, generation = generation_] {
            if (generation == generation_ && onLoaded) {
                onLoaded(false);
            }
        },
        Qt::QueuedConnection);
}

void CatStageView::opened(int generation, double standHeight, Result<ClipLibrary> library)
{
    if (generation != generation_) {
        return;
    }
    if (!library) {
        if (onLoaded) {
            onLoaded(false);
        }
        return;
    }
    const QWindow* window = this->window() ? this->window()->windowHandle() : nullptr;
    const double density = window ? window->devicePixelRatio() : densityBeforeAWindow;
    renderer_ = ClipCatRenderer::make(
        std::move(*library), standHeight, density, environment_.decoder, ClipCatRenderer::Loading::background);
    if (!renderer_) {
        if (onLoaded) {
            onLoaded(false);
        }
        return;
    }
    const ReducedMotion& reducedMotion = environment_.reducedMotion;
    renderer_->reducesMotion = [&reducedMotion] { return reducedMotion.reducesMotion(); };
    renderer_->setCacheLimit(environment_.cacheLimit);
    // A renderer let go reports nothing, and one replaced is told apart by
    // identity; the renderer never outlives this view.
    renderer_->onLoad = [this, reporter = renderer_.get()](ClipCatRenderer::LoadState state) {
        if (renderer_.get() != reporter) {
            return;
        }
        if (state == ClipCatRenderer::LoadState::showing && onLoaded) {
            onLoaded(true);
        } else if (state == ClipCatRenderer::LoadState::failed) {
            unload();
            if (onLoaded) {
                onLoaded(false);
            }
        }
    };
    renderer_->attach(*static_cast<QWidget*>(this));
    animation_ = AnimationName::idle;
    nextChange_ = environment_.now() + firstChange;
    startClock();
}

void CatStageView::unload()
{
    ++generation_;
    if (clock_) {
        clock_->invalidate();
        clock_.reset();
    }
    // A decode under way is not waited for: a cat switch never stalls the window.
    environment_.retired->retire(std::move(renderer_));
}

void CatStageView::react(AnimationName reaction)
{
    animation_ = reaction;
    reactUntil_ = environment_.now() + reactionSeconds;
}

void CatStageView::startClock()
{
    if (!renderer_ || !isVisible()) {
        return;
    }
    if (!clock_) {
        clock_ = std::make_unique<FrameClock>(environment_.makeLink(*this), [this](double now, double dt) { tick(now, dt); });
        clock_->setRate(frameRate);
    } else {
        clock_->setPaused(false);
    }
}

bool CatStageView::event(QEvent* event)
{
    if (event->type() == QEvent::Show) {
        startClock();
    } else if (event->type() == QEvent::Hide && clock_) {
        clock_->setPaused(true);
    }
    return QWidget::event(event);
}

void CatStageView::mousePressEvent(QMouseEvent* event)
{
    const double draw = std::clamp(environment_.random(), 0.0, 1.0);
    const auto pick = std::min(static_cast<std::size_t>(draw * clickReactions.size()), clickReactions.size() - 1);
    react(clickReactions[pick]);
    event->accept();
}

void CatStageView::tick(double now, double dt)
{
    if (!renderer_) {
        return;
    }
    const bool reaction = reactUntil_ >= now;
    if (!reaction && environment_.reducedMotion.reducesMotion()) {
        animation_ = AnimationName::idle;
        nextChange_ = now + restAfterReaction;
    } else if (!reaction && now <= nextChange_) {
        if (reactUntil_ > 0) {
            // A reaction has just ended: the cat rests before the rotation goes on.
            reactUntil_ = 0;
            animation_ = AnimationName::idle;
            nextChange_ = now + restAfterReaction;
        }
    } else if (!reaction) {
        // A reaction that outlasted the change is over too, so the next
        // frame does not take it for one that has just ended.
        reactUntil_ = 0;
        mood_ = (mood_ + 1) % static_cast<int>(idleRotation.size());
        animation_ = idleRotation[static_cast<std::size_t>(mood_)];
        const double draw = std::clamp(environment_.random(), 0.0, 1.0);
        nextChange_ = now + shortestDelay + draw * (longestDelay - shortestDelay);
    }
    // The host's coordinates are y down: the feet 2 points above the bottom edge.
    renderer_->attach(*static_cast<QWidget*>(this));
    renderer_->show(animation_, Facing::right, QPointF(width() / 2.0, height() - 2.0), std::nullopt,
        // A stage has no assistant state to make a calm animation respond.
        CatPresentation::requestClass(animation_, false));
    renderer_->advance(dt);
}

} // namespace nemi
