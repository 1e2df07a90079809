#pragma once

#include "computer/ComputerConfig.h"
#include "computer/ComputerDependencies.h"
#include "computer/JudgedTargets.h"
#include "core/policy/ActionGuard.h"
#include "core/policy/GuardedAction.h"
#include "core/protocol/ToolCall.h"
#include "core/protocol/ToolProgress.h"
#include "core/system/ResolvedAction.h"
#include "core/tools/CallDecision.h"
#include "core/tools/ToolInvocation.h"

#include <QImage>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace nemi {

class CancelToken;
class ScreenObserver;
class SessionWindows;
class TaskState;

// Judges each computer-use step by the action guard on facts read just
// before it, asks the person on the approval card when the guard asks, and
// widens the task's lease after each yes before the step is judged again,
// in up to maxDecisionRounds rounds. The call's before-row, which the tool
// host holds back, is written once the first round knows the app the step
// reaches, and names it; every ask, refusal and yes is logged after it. A
// step that would send input into a window whose app the desktop cannot
// tell is refused before the guard: no rule can judge it and no card could
// name the app. It also says which apps are this program's own, which a
// step never touches.
//
// Threads: authorize runs on the executor and blocks it while a card waits;
// the card is shown on the GUI thread through the session's windows.
class StepAuthorizer {
public:
    // The rounds' word on a step: run it (with what lay under its points
    // when it was judged), report in shadow mode what would have been asked,
    // or answer the call with the reply.
    struct Go {
        JudgedTargets judged;

        bool operator==(const Go&) const = default;
    };
    struct WouldAsk {
        GuardDecision decision;

        bool operator==(const WouldAsk&) const = default;
    };
    using Authorization = std::variant<Go, WouldAsk, ToolReply>;

    StepAuthorizer(const ComputerDependencies& deps, const ComputerConfig& config, ScreenObserver& observer,
        SessionWindows& windows, const std::function<void(const ToolProgress&)>& progress);

    // The rounds on one step. resolved: the step's points mapped to global
    // points. policy: the device-tool policy's question about the step,
    // which the step's first card other than the task's lease asks too (the
    // guard's own question with the policy's sentence beside it, or, where
    // the guard has none, the policy's raised like a service's tier), so
    // that one yes answers both.
    Authorization authorize(const GuardedAction& guarded, const std::optional<ResolvedAction>& resolved,
        const ToolCall& call, TaskState& state, CancelToken& cancel, const std::optional<PolicyQuestion>& policy);
    // Whether the app is this program: its process, or one of its ids.
    bool isOwnApp(const AppContext& app) const;
    // Whether a press may land at a global point: never on this program's
    // windows or an app computer use must not drive.
    bool mayPress(GlobalPoint at) const;

private:
    // What one round knows: the guard's input, the app in front with its
    // page's host, the app of the topmost window at each target point
    // (global points, in the order of the step's targets), and at which of
    // them a window lies whose app the desktop cannot tell.
    struct Facts {
        GuardInput input;
        std::optional<AppContext> frontmost;
        std::vector<std::optional<AppContext>> owners;
        std::vector<GlobalPoint> points;
        std::vector<bool> nameless;
    };
    // A question the person (or the task's own start) already answered
    // during one call: asked again in a later round, it passes.
    struct Approval {
        GuardReason reason = GuardReason::noLease;
        std::optional<CommitClass> commitClass;
        std::optional<QString> subject;
        GuardScope scope = GuardScope::none();

        bool operator==(const Approval&) const = default;
    };
    // The person's answer on a card: a Deny, or nobody's before the card's
    // time-out.
    enum class Answer { approved, denied, timedOut, cancelled };

    // Everything the guard judges the step by, read now; a fact that cannot
    // be read stays absent.
    Facts gather(const GuardedAction& guarded, const std::optional<ResolvedAction>& resolved, const ToolCall& call,
        TaskState& state);
    // The text on the display the task's screenshots show; none when screen
    // text is not read or nothing could be.
    std::optional<QString> pageText(const TaskState& state);
    // Shows the card and waits for the person, the card's time-out or the
    // call's cancel token.
    Answer ask(const GuardDecision& decision, const GuardedAction& guarded, const Facts& facts, const ToolCall& call,
        TaskState& state, CancelToken& cancel, const std::optional<QString>& policyReason);
    // What the card shows: a marked crop around the point of a one-off
    // question, else the whole display; null when nothing could be taken.
    QImage cardImage(const GuardDecision& decision, const Facts& facts, const TaskState& state);
    // The app a step reaches: the owner of the window at its first point,
    // else the app in front. Its card names it and its rows log it.
    static const std::optional<AppContext>& reachedApp(const Facts& facts);
    // The name of that app; none for the program's own windows.
    std::optional<QString> cardAppName(const Facts& facts) const;
    // Records an answered question in the task's lease.
    void grant(const GuardDecision& decision, const Facts& facts, const ToolCall& call, TaskState& state);
    // The lease keys of the apps in view, first seen first, the program's
    // own left out.
    QStringList bundlesInView(const Facts& facts) const;
    // The web hosts in view, as found.
    QStringList hostsInView(const Facts& facts) const;
    // One row of the action log for a judged step, naming the app it
    // reaches, which the call's row takes over from the app that was in
    // front when the call was decided.
    void logGuarded(CallDecision decision, const GuardDecision& guarded, const ToolCall& call, const Facts& facts);

    const ComputerDependencies& deps_;
    const ComputerConfig& config_;
    ScreenObserver& observer_;
    SessionWindows& windows_;
    const std::function<void(const ToolProgress&)>& progress_;
    const ActionGuard guard_;
};

} // namespace nemi
