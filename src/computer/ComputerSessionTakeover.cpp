// The two guards around each input step: the takeover pause, which holds a
// step back once the person has moved the pointer from where our last step
// left it until they press Resume, and the hold watchdog, which lets go of a
// button our input left down once the agent has stopped acting for a while.

#include "computer/ComputerSession.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace nemi {

std::optional<ToolReply> ComputerSession::takeoverCheck(const ToolCall& call, TaskState& state, CancelToken& cancel)
{
    const GlobalPoint pointer = deps_.input->location();
    const TakeoverDetector& detector = state.takeover;
    if (!detector.expected
        || std::hypot(pointer.x - detector.expected->x, pointer.y - detector.expected->y) <= detector.threshold) {
        return std::nullopt;
    }
    const Waiter<bool>::Result result = awaitResume(config_.takeoverTimeout, cancel, [&] {
        windows_.show(QStringLiteral("You took over. Resume?"), AgentHUDState::Phase::takeover, state);
        if (onProgress) {
            onProgress(ToolProgress(
                call.id, ToolProgressState::pausedTakeover, std::clamp<std::int64_t>(config_.takeoverExtension, 0, 300)));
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

ToolReply ComputerSession::resumed(TaskState& state)
{
    // Read afresh: the person had the desktop for as long as they liked.
    const Layout now = currentLayout();
    if (now.layout.displays.empty()) {
        return ToolReply::failed(QStringLiteral("No display is attached."));
    }
    const std::optional<ScreenMeta> frame = state.frame();
    const DisplayInfo display
        = (frame ? now.layout.display(frame->display) : std::nullopt).value_or(preferredDisplay(now.layout));
    Step<Shot> shot = shoot(display, now.epoch, state);
    if (!shot) {
        return shot.error();
    }
    state.setFrame(shot->meta);
    state.setObserved(shot->frontmost);
    state.takeover.expected.reset();
    QString text = QStringLiteral(
        "You used the mouse, so this action was not run. Here is the screen now: use these coordinates. ");
    text += displayList(now.layout, display.display);
    return withShot(ToolReply::refused(ToolOutcome::screenChanged, text), std::move(*shot));
}

void ComputerSession::holdWatch(const GuardedAction& guarded, TaskState& state, bool running)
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

void ComputerSession::arm(TaskState& state)
{
    const std::shared_ptr<Timers> timers = deps_.holdTimers;
    if (!timers) {
        return;
    }
    const auto delay = std::chrono::milliseconds(std::llround(std::max(config_.mouseHoldLimit, 0.0) * 1000));
    const Timers::Token token = timers->schedule(delay, [weak = weak_from_this()] {
        if (const std::shared_ptr<ComputerSession> session = weak.lock()) {
            session->releaseHeldInput();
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
