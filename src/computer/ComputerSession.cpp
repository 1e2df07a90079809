#include "computer/ComputerSession.h"

#include <QScopeGuard>

#include <algorithm>

namespace nemi {

namespace {

// The steps the observing road answers: a wait, which only looks too, is
// paced by the acting road.
bool isLook(const GuardedAction& guarded)
{
    return guarded.computerStep<ComputerAction::Screenshot>() || guarded.computerStep<ComputerAction::Zoom>()
        || guarded.computerStep<ComputerAction::CursorPosition>();
}

bool isOpening(const GuardedAction& guarded)
{
    return std::holds_alternative<GuardedAction::OpenURL>(guarded.value)
        || std::holds_alternative<GuardedAction::OpenApp>(guarded.value);
}

AgentHUDState::Phase phaseOf(const std::optional<ComputerTaskState>& state)
{
    if (state == ComputerTaskState::thinking) {
        return AgentHUDState::Phase::thinking;
    }
    if (state == ComputerTaskState::waiting) {
        return AgentHUDState::Phase::waiting;
    }
    return AgentHUDState::Phase::acting;
}

QString titleOf(AgentHUDState::Phase phase)
{
    switch (phase) {
    case AgentHUDState::Phase::thinking:
        return QStringLiteral("Thinking");
    case AgentHUDState::Phase::waiting:
        return QStringLiteral("Waiting for you");
    case AgentHUDState::Phase::acting:
    case AgentHUDState::Phase::takeover:
        break;
    }
    return QStringLiteral("Working");
}

} // namespace

ComputerSession::ComputerSession(ComputerDependencies deps, ComputerConfig config)
    : deps_(std::move(deps))
    , config_(std::move(config))
    , windows_(deps_)
    , observer_(deps_, config_)
    , authorizer_(deps_, config_, observer_, windows_, onProgress)
    , takeover_(deps_, config_, observer_, windows_, onProgress)
    , performer_(deps_.input, deps_.clock, deps_.held, deps_.layout, deps_.pasteboard, deps_.later, config_.timing)
    , keyboard_(deps_.desktop, deps_.clock)
{
}

ComputerSession::~ComputerSession() = default;

ToolReply ComputerSession::process(const ToolInvocation& invocation, const std::shared_ptr<CancelToken>& cancel)
{
    const ToolCall& call = invocation.call;
    const std::shared_ptr<TaskState> state = taskState(call);
    const Result<GuardedAction, ComputerActionError> parsed = GuardedAction::parse(call.tool, call.args);
    if (!parsed) {
        // The parser's sentence names the argument at fault.
        return ToolReply::refused(ToolOutcome::invalidArgs, parsed.error().message);
    }
    if (cancel && cancel->isCancelled()) {
        return ToolReply::cancelled();
    }
    // The pictures one step recognised are not kept for the next.
    const auto forget = qScopeGuard([this] { deps_.labels->forgetReadings(); });
    const std::shared_ptr<CancelToken> token = cancel ? cancel : std::make_shared<CancelToken>();
    const std::optional<PolicyQuestion>& policy = invocation.policyQuestion;
    if (const auto* computer = std::get_if<GuardedAction::Computer>(&parsed->value); computer && isLook(*parsed)) {
        return observe(*parsed, computer->action, call, *state, *token, policy);
    }
    if (isOpening(*parsed)) {
        return open(*parsed, call, *state, *token, policy);
    }
    return act(*parsed, call, *state, token, policy);
}

std::shared_ptr<TaskState> ComputerSession::taskState(const ToolCall& call)
{
    const QString task = call.task.value_or(QString());
    std::vector<std::shared_ptr<TaskState>> others;
    std::shared_ptr<TaskState> state;
    bool began = false;
    {
        const std::lock_guard guard(lock_);
        for (auto entry = states_.begin(); entry != states_.end();) {
            if (entry->first == task) {
                ++entry;
                continue;
            }
            noteEnded(entry->first);
            others.push_back(std::move(entry->second));
            entry = states_.erase(entry);
        }
        std::shared_ptr<TaskState>& slot = states_[task];
        if (!slot) {
            slot = std::make_shared<TaskState>(task, config_.takeoverThreshold);
            began = true;
        }
        state = slot;
        // A new call reopens an ended task id.
        std::erase(endedTasks_, task);
    }
    for (const std::shared_ptr<TaskState>& other : others) {
        finish(*other);
    }
    if (began) {
        // Before any step of the task moves the keyboard.
        state->setKeyboardHolder(keyboard_.holder());
        // A text reader that failed in an earlier task is asked again.
        deps_.labels->beginTask();
    }
    return state;
}

void ComputerSession::noteEnded(const QString& task)
{
    std::erase(endedTasks_, task);
    endedTasks_.push_back(task);
    while (endedTasks_.size() > endedLimit) {
        endedTasks_.pop_front();
    }
}

void ComputerSession::finish(TaskState& state)
{
    if (const std::optional<TaskState::Watchdog> watchdog = state.finish(); watchdog && watchdog->cancel) {
        watchdog->cancel();
    }
    releaseHeldInput();
}

void ComputerSession::apply(const ComputerStatus& status)
{
    std::shared_ptr<TaskState> state;
    {
        const std::lock_guard guard(lock_);
        if (std::ranges::find(endedTasks_, status.task) != endedTasks_.end()) {
            return;
        }
        if (const auto found = states_.find(status.task); found != states_.end()) {
            state = found->second;
        }
    }
    if (state) {
        state->setStatus(status);
    }
    const std::optional<ComputerTaskState> reported = status.state;
    if (reported == ComputerTaskState::done || reported == ComputerTaskState::failed
        || reported == ComputerTaskState::cancelled) {
        windows_.hideHUD();
        return;
    }
    const AgentHUDState::Phase phase = phaseOf(reported);
    windows_.show(
        AgentHUDState{status.label.isEmpty() ? titleOf(phase) : status.label, status.step, status.maxSteps, phase});
}

void ComputerSession::endTask(const QString& task)
{
    std::shared_ptr<TaskState> removed;
    bool anyLeft = false;
    {
        const std::lock_guard guard(lock_);
        if (const auto found = states_.find(task); found != states_.end()) {
            removed = std::move(found->second);
            states_.erase(found);
        }
        anyLeft = !states_.empty();
        noteEnded(task);
    }
    if (removed) {
        finish(*removed);
        keyboard_.handBack(removed->keyboardHolder());
    }
    if (!anyLeft) {
        windows_.putAway();
    }
}

void ComputerSession::killed()
{
    std::map<QString, std::shared_ptr<TaskState>> taken;
    {
        const std::lock_guard guard(lock_);
        for (const auto& [task, state] : states_) {
            noteEnded(task);
        }
        taken.swap(states_);
    }
    for (const auto& [task, state] : taken) {
        finish(*state);
        keyboard_.handBack(state->keyboardHolder());
    }
    takeover_.stop();
    windows_.putAway();
}

void ComputerSession::resume()
{
    takeover_.resume();
}

void ComputerSession::releaseHeldInput()
{
    deps_.releaseHeldInput();
}

} // namespace nemi
