#include "computer/TakeoverWatch.h"

#include "computer/ScreenObserver.h"
#include "computer/SessionWindows.h"
#include "computer/TaskState.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace nemi {

TakeoverWatch::TakeoverWatch(const ComputerDependencies& deps, const ComputerConfig& config, ScreenObserver& observer,
    SessionWindows& windows, const std::function<void(const ToolProgress&)>& progress)
    : deps_(deps)
    , config_(config)
    , observer_(observer)
    , windows_(windows)
    , progress_(progress)
{
}

std::optional<ToolReply> TakeoverWatch::check(const ToolCall& call, TaskState& state, CancelToken& cancel)
{
    const GlobalPoint pointer = deps_.input->location();
    const TakeoverDetector& detector = state.takeover;
    if (!detector.expected
        || std::hypot(pointer.x - detector.expected->x, pointer.y - detector.expected->y) <= detector.threshold) {
        return std::nullopt;
    }
    const Waiter<bool>::Result result = awaitResume(config_.takeoverTimeout, cancel, [&] {
        windows_.show(QStringLiteral("You took over. Resume?"), AgentHUDState::Phase::takeover, state);
        if (progress_) {
            progress_(ToolProgress(call.id, ToolProgressState::pausedTakeover,
                std::clamp<std::int64_t>(config_.takeoverExtension, 0, 300)));
        }
    });
    switch (result.kind) {
    case Waiter<bool>::Result::Kind::value:
        if (*result.value) {
            return resumed(state);
        }
        break;
    case Waiter<bool>::Result::Kind::timedOut:
        return ToolReply::refused(ToolOutcome::takeoverPaused,
            QStringLiteral("The user took over the mouse and did not resume, so nothing more will be sent."));
    case Waiter<bool>::Result::Kind::cancelled:
        break;
    }
    return ToolReply::cancelled();
}

void TakeoverWatch::resume()
{
    std::shared_ptr<Waiter<bool>> waiter;
    {
        const std::lock_guard guard(lock_);
        waiter = resumeWaiter_;
    }
    if (waiter) {
        waiter->offer(true);
    }
}

void TakeoverWatch::stop()
{
    std::shared_ptr<Waiter<bool>> waiter;
    {
        const std::lock_guard guard(lock_);
        waiter = resumeWaiter_;
    }
    if (waiter) {
        waiter->offer(false);
    }
}

Waiter<bool>::Result TakeoverWatch::awaitResume(double timeout, CancelToken& cancel, const std::function<void()>& shown)
{
    const auto waiter = std::make_shared<Waiter<bool>>();
    {
        const std::lock_guard guard(lock_);
        resumeWaiter_ = waiter;
    }
    if (shown) {
        shown();
    }
    const Waiter<bool>::Result result = waiter->wait(timeout, cancel);
    {
        const std::lock_guard guard(lock_);
        if (resumeWaiter_ == waiter) {
            resumeWaiter_.reset();
        }
    }
    return result;
}

ToolReply TakeoverWatch::resumed(TaskState& state)
{
    // Read afresh: the person had the desktop for as long as they liked.
    const ScreenObserver::Layout now = observer_.currentLayout();
    if (now.layout.displays.empty()) {
        return ToolReply::failed(QStringLiteral("No display is attached."));
    }
    const std::optional<ScreenMeta> frame = state.frame();
    const DisplayInfo display
        = (frame ? now.layout.display(frame->display) : std::nullopt).value_or(observer_.preferredDisplay(now.layout));
    OrReply<ScreenObserver::Shot> shot = observer_.shoot(display, now.epoch, state);
    if (!shot) {
        return shot.error();
    }
    state.takeover.expected.reset();
    QString text = QStringLiteral(
        "You used the mouse, so this action was not run. Here is the screen now: use these coordinates. ");
    text += ScreenObserver::displayList(now.layout, display.display);
    return std::move(*shot).attachedTo(ToolReply::refused(ToolOutcome::screenChanged, text));
}

void TakeoverWatch::holdWatch(const GuardedAction& guarded, TaskState& state, bool running)
{
    if (!std::holds_alternative<GuardedAction::Computer>(guarded.value)) {
        return;
    }
    if (guarded.computerStep<ComputerAction::MouseDown>()) {
        if (!running) {
            arm(state);
        }
        return;
    }
    if (guarded.computerStep<ComputerAction::MouseUp>()) {
        if (!running) {
            if (const std::optional<TaskState::Watchdog> pending = state.exchangeWatchdog(std::nullopt);
                pending && pending->cancel) {
                pending->cancel();
            }
        }
        return;
    }
    if (state.watchdog()) {
        arm(state);
    }
}

void TakeoverWatch::arm(TaskState& state)
{
    const std::shared_ptr<Timers> timers = deps_.holdTimers;
    if (!timers) {
        return;
    }
    const auto delay = std::chrono::milliseconds(std::llround(std::max(config_.mouseHoldLimit, 0.0) * 1000));
    const Timers::Token token = timers->schedule(
        delay, [alive = std::weak_ptr(alive_), input = deps_.input, held = &deps_.held] {
            if (const std::shared_ptr<const bool> watching = alive.lock()) {
                ComputerDependencies::releaseHeldInput(*held, *input);
            }
        });
    const std::optional<TaskState::Watchdog> replaced = state.exchangeWatchdog(
        TaskState::Watchdog{[weak = std::weak_ptr<Timers>(timers), token] {
            if (const std::shared_ptr<Timers> held = weak.lock()) {
                held->cancel(token);
            }
        }});
    if (replaced && replaced->cancel) {
        replaced->cancel();
    }
}

} // namespace nemi
