#include "overlay/StrikeDirector.h"

#include "core/clips/ClipLibrary.h"
#include "core/overlay/ActionCaption.h"
#include "core/pet/PetSnapshot.h"
#include "core/protocol/ComputerStatus.h"
#include "overlay/CatRendering.h"
#include "overlay/CatSlot.h"
#include "overlay/StrikeGate.h"
#include "platform/Announcer.h"
#include "platform/CancelToken.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <utility>

namespace nemi {

namespace {

// The strike's job on the GUI thread; dropped unrun (the director or the
// application is gone), it answers the waiter at once.
struct Submission {
    std::shared_ptr<StrikeGate> gate;
    bool ran = false;

    explicit Submission(std::shared_ptr<StrikeGate> g)
        : gate(std::move(g))
    {
    }
    Submission(const Submission&) = delete;
    Submission& operator=(const Submission&) = delete;
    ~Submission()
    {
        if (!ran) {
            gate->set(StrikeOutcome::unsupported);
        }
    }
};

} // namespace

StrikeDirector::StrikeDirector(const CatSlot& cat, Context context)
    : cat_(cat)
    , context_(std::move(context))
    , self_(std::make_shared<const QPointer<StrikeDirector>>(this))
{
}

StrikeDirector::~StrikeDirector()
{
    // Every waiter is answered; the overlay being torn down is asked nothing.
    std::deque<PendingStrike> waiting;
    waiting.swap(queue_);
    if (const std::shared_ptr<StrikeRun> run = std::exchange(run_, nullptr); run && run->finished) {
        run->machine.finish(StrikeOutcome::unsupported, now_);
        run->finished(StrikeOutcome::unsupported);
    }
    for (PendingStrike& pending : waiting) {
        if (pending.finished) {
            pending.finished(StrikeOutcome::unsupported);
        }
    }
}

StrikeOutcome StrikeDirector::strike(QPointF at, StrikeKind kind, double timeout, std::shared_ptr<CancelToken> cancel)
{
    if (QThread::currentThread() == thread()) {
        return StrikeOutcome::unsupported;
    }
    if (!cancel) {
        cancel = std::make_shared<CancelToken>();
    }
    // The jobs go to the application, which outlives the director, and find
    // the director through a guard read on the GUI thread only.
    QObject* const gui = QCoreApplication::instance();
    if (!gui) {
        return StrikeOutcome::unsupported;
    }
    const std::shared_ptr<const QPointer<StrikeDirector>> self = self_;
    auto gate = std::make_shared<StrikeGate>();
    auto submission = std::make_shared<Submission>(gate);
    QMetaObject::invokeMethod(
        gui,
        [self, submission, at, kind] {
            StrikeDirector* director = *self;
            if (!director) {
                return;
            }
            submission->ran = true;
            const std::shared_ptr<StrikeGate> asked = submission->gate;
            if (asked->isAbandoned()) {
                return;
            }
            PendingStrike pending;
            pending.point = at;
            pending.kind = kind;
            pending.lead = [asked] { asked->set(StrikeOutcome::hit); };
            pending.finished = [asked](StrikeOutcome outcome) { asked->set(outcome); };
            asked->setAskedID(director->submit(std::move(pending)));
        },
        Qt::QueuedConnection);
    submission.reset();

    const std::optional<StrikeOutcome> answer = gate->wait(timeout, *cancel);
    // Once stopped, no input may follow, even when the paw was ready.
    const bool stopped = cancel->isCancelled();
    if (answer && !stopped) {
        return *answer;
    }
    const StrikeOutcome given = stopped ? StrikeOutcome::cancelled : StrikeOutcome::timedOut;
    gate->abandon();
    QMetaObject::invokeMethod(
        gui,
        [self, gate, given] {
            StrikeDirector* director = *self;
            const auto id = gate->askedID();
            if (director && id) {
                director->cancel(*id, given);
            }
        },
        Qt::QueuedConnection);
    return given;
}

int StrikeDirector::submit(PendingStrike pending)
{
    pending.id = ++serial_;
    const int id = pending.id;
    // A newer strike replaces those that have not reached their act; one
    // that may start from the queue meanwhile is replaced as well.
    while (run_ && !run_->machine.isDone()) {
        if (run_->machine.inMotion()) {
            queue_.push_back(std::move(pending));
            return id;
        }
        finish(run_, StrikeOutcome::unsupported, true);
    }
    begin(std::move(pending));
    return id;
}

void StrikeDirector::begin(PendingStrike pending)
{
    if (context_.onBegin) {
        context_.onBegin();
    }
    CatRendering* cat = cat_.renderer();
    const auto refuse = [&pending] {
        if (pending.finished) {
            pending.finished(StrikeOutcome::unsupported);
        }
    };
    if (!pending.point || !cat || !cat_.library() || !context_.mayBegin()) {
        refuse();
        return;
    }
    const Vec2 target = context_.toDesktop(*pending.point);
    StrikeRequest request = context_.request(target);
    request.target = target;
    request.mid = contact(QString::fromLatin1(midAct));
    request.low = contact(QString::fromLatin1(lowAct));
    const auto plan = PawStrikePlanner::plan(request);
    if (!plan) {
        refuse();
        return;
    }
    auto run = std::make_shared<StrikeRun>();
    run->id = pending.id;
    run->kind = pending.kind;
    run->target = target;
    run->plan = *plan;
    run->act = QString::fromLatin1(plan->band == StrikePlan::Band::low ? lowAct : midAct);
    run->lead = std::move(pending.lead);
    run->contact = std::move(pending.contact);
    run->finished = std::move(pending.finished);
    run_ = run;
    context_.beginPassThrough();
    if (CatActs* acts = cat->acts()) {
        acts->prefetchStrikeClips();
    }
    if (context_.announcer) {
        context_.announcer->announce(ActionCaption::announcement(run->kind, progressCaption_));
    }
}

std::optional<ContactVector> StrikeDirector::contact(const QString& act) const
{
    const CatActs* acts = actsOf(cat_.renderer());
    const std::optional<Vec2> onScreen = acts ? acts->contactVector(act) : std::nullopt;
    if (!onScreen) {
        return std::nullopt;
    }
    // The renderer tells the paw as drawn on the screen; forward is to the
    // left for a cat that faces left, whichever way its pack was drawn.
    const double forward = context_.drawn->facing == Facing::left ? -onScreen->x : onScreen->x;
    return ContactVector{forward, onScreen->y};
}

void StrikeDirector::advance(double now)
{
    now_ = now;
    const std::shared_ptr<StrikeRun> run = run_;
    if (!run || run->machine.isDone()) {
        return;
    }
    run->machine.begin(now);
    if (const auto expired = run->machine.expiry(now)) {
        finish(run, *expired, true);
        return;
    }
    if (isPhysical(context_.snapshot->phase)) {
        finish(run, StrikeOutcome::unsupported, true);
        return;
    }
    if (run->machine.stage == StrikeStage::queued) {
        run->machine.advance(StrikeStage::staging, now);
    }
}

void StrikeDirector::popIn()
{
    const std::shared_ptr<StrikeRun> run = run_;
    if (!run || run->machine.stage != StrikeStage::staging) {
        return;
    }
    const ClipLibrary* library = cat_.library();
    const auto clip = library ? library->act(run->act) : std::nullopt;
    if (!clip || !clip->pose) {
        finish(run, StrikeOutcome::unsupported, false);
        return;
    }
    context_.standAway(run->plan.feet, run->plan.facing);
    // Until the pose's loop is decoded the cut fails; the presence asks again next frame.
    CatPoses* poses = posesOf(cat_.renderer());
    if (poses && poses->cut(*clip->pose, run->plan.facing)) {
        pose(run);
    }
}

void StrikeDirector::pose(const std::shared_ptr<StrikeRun>& run)
{
    run->machine.advance(StrikeStage::posing, now_);
    const bool mirrored = (run->plan.facing == Facing::right) != packFacesRight();
    const std::weak_ptr<StrikeRun> weak = run;
    const QPointer<StrikeDirector> self(this);
    // Each hook does nothing once the strike or the director is gone, or the strike is over.
    const auto live = [weak, self]() -> std::shared_ptr<StrikeRun> {
        auto held = weak.lock();
        return self && held && !held->machine.isDone() ? held : nullptr;
    };
    ActHooks hooks;
    hooks.onStart = [this, live] {
        if (const auto r = live(); r && r->machine.stage == StrikeStage::posing) {
            r->machine.advance(StrikeStage::acting, now_);
        }
    };
    hooks.onLead = [live] {
        if (const auto r = live(); r && r->lead) {
            r->lead();
        }
    };
    hooks.onContact = [this, live] {
        const auto r = live();
        if (!r) {
            return;
        }
        r->machine.advance(StrikeStage::holding, now_);
        if (r->contact) {
            r->contact();
        }
        // The paw stays down until the real press is over (the renderer caps the hold).
        if (!r->machine.pressOver) {
            if (CatActs* acts = actsOf(cat_.renderer())) {
                acts->holdContact(true);
            }
        }
    };
    hooks.onHoldEnd = [live] {
        if (const auto r = live()) {
            r->leaving = true;
        }
    };
    hooks.onFinished = [this, live](ActOutcome outcome) {
        if (const auto r = live()) {
            const bool landed = outcome == ActOutcome::finished && r->machine.hasLanded();
            finish(r, landed ? StrikeOutcome::hit : StrikeOutcome::unsupported, false);
        }
    };
    CatActs* acts = actsOf(cat_.renderer());
    if (!acts || !acts->play(run->act, mirrored, std::move(hooks))) {
        finish(run, StrikeOutcome::unsupported, false);
    }
}

void StrikeDirector::wentOutOfSight()
{
    const std::shared_ptr<StrikeRun> run = run_;
    if (run && !run->machine.isDone() && run->leaving) {
        finish(run, run->machine.hasLanded() ? StrikeOutcome::hit : StrikeOutcome::unsupported, false);
    }
}

void StrikeDirector::finish(std::shared_ptr<StrikeRun> run, StrikeOutcome outcome, bool abortAct)
{
    if (run->machine.isDone()) {
        return;
    }
    run->machine.finish(outcome, now_);
    if (run_ == run) {
        run_.reset();
    }
    context_.endPassThrough();
    if (abortAct && run->machine.hasPosed()) {
        if (CatActs* acts = actsOf(cat_.renderer())) {
            acts->cancelAct();
        }
    }
    progressCaption_.reset();
    if (run->finished) {
        run->finished(outcome);
    }
    startQueued();
}

void StrikeDirector::startQueued()
{
    while (!run_ && !queue_.empty()) {
        PendingStrike next = std::move(queue_.front());
        queue_.pop_front();
        begin(std::move(next));
    }
}

void StrikeDirector::cancelAll(StrikeOutcome outcome)
{
    if (context_.onCancel) {
        context_.onCancel(std::nullopt);
    }
    std::deque<PendingStrike> waiting;
    waiting.swap(queue_);
    if (run_) {
        finish(run_, outcome, true);
    }
    for (PendingStrike& pending : waiting) {
        if (pending.finished) {
            pending.finished(outcome);
        }
    }
}

void StrikeDirector::cancel(int id, StrikeOutcome outcome)
{
    if (context_.onCancel) {
        context_.onCancel(id);
    }
    if (run_ && run_->id == id) {
        finish(run_, outcome, true);
        return;
    }
    const auto found
        = std::find_if(queue_.begin(), queue_.end(), [id](const PendingStrike& pending) { return pending.id == id; });
    if (found == queue_.end()) {
        return;
    }
    PendingStrike pending = std::move(*found);
    queue_.erase(found);
    if (pending.finished) {
        pending.finished(outcome);
    }
}

void StrikeDirector::noteStatus(const ComputerStatus& status)
{
    const bool acting = status.state == ComputerTaskState::acting;
    progressCaption_ = ActionCaption::sanitize(
        acting ? std::optional<QString>(status.label) : std::nullopt, ActionCaption::maxLength);
}

void StrikeDirector::computerActionBegan()
{
    context_.beginPassThrough();
}

void StrikeDirector::computerActionEnded()
{
    context_.endPassThrough();
    if (run_) {
        releasePress(run_->id);
    }
}

void StrikeDirector::releasePress(int id)
{
    if (!run_ || run_->id != id) {
        return;
    }
    run_->machine.pressEnded();
    if (CatActs* acts = actsOf(cat_.renderer())) {
        acts->holdContact(false);
    }
}

bool StrikeDirector::packFacesRight() const
{
    const ClipLibrary* library = cat_.library();
    const std::optional<QString> facing = library ? library->manifest().facing : std::nullopt;
    return !facing || facing->toLower() != QStringLiteral("left");
}

} // namespace nemi
