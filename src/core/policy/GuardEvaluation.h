#pragma once

#include "core/policy/ActionGuard.h"
#include "core/policy/AppRules.h"
#include "core/policy/KeyChord.h"
#include "core/policy/PointSignals.h"
#include "core/policy/TypedTextClassifier.h"

#include <QSet>
#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

namespace nemi {

// One step being judged: the guard's input with the facts every rule reads
// worked out once (a context per target point, the parsed chord, the typed
// text and its class, the hosts the goal names, and the reading of the screen
// text when a rule first asks for it). The rule sets are its members; it
// lives for one evaluation, in one thread, and holds the input by reference.
class ActionGuard::Evaluation {
public:
    Evaluation(const GuardInput& input, const GuardConfig& config);
    Evaluation(GuardInput&&, const GuardConfig&) = delete;

    GuardDecision decide() const;

    // The rule sets, in the order decide asks them; each answers or passes.
    std::optional<GuardDecision> blocked() const;
    std::optional<GuardDecision> leaseAsk() const;
    std::optional<GuardDecision> commitAsk() const;

    // Verdict block at t3 with no scope and no commit class.
    static GuardDecision block(
        GuardReason reason, std::optional<QString> subject = std::nullopt, ToolOutcome refusal = ToolOutcome::blocked);

    // Verdict ask at t2, once unless told, for the commit questions.
    static GuardDecision question(GuardReason reason, std::optional<QString> subject,
        std::optional<CommitClass> commitClass = std::nullopt, GuardScope scope = GuardScope::once());

    // The subject an approval card shows: invisible characters dropped, line
    // breaks and controls read as spaces, white space collapsed, at most 60
    // scalars; nothing for an empty result.
    static std::optional<QString> clean(const std::optional<QString>& text);

    // Line breaks a "type" step types (CR LF counts once).
    int newlineCount() const;
    // A plain Return or Enter key, or typed line breaks.
    bool pressesReturn() const;
    // The step could press the focused control: Return, Enter or Space, a
    // typed line break, or typed words with a space when the focus is not a
    // text field (text on the paste path is pasted, never pressed).
    bool activatesByKeys() const;
    // Typing goes to a chat app, or to a web mail or chat page.
    bool messagingContext() const;
    // The page host the keyboard types into, normalised.
    std::optional<QString> keyboardHost() const;
    bool focusIsSearch() const;
    // The apps a step touches: the owners of its points, or for keyboard
    // steps the front app and the focused element's own app.
    std::vector<AppContext> involvedApps() const;
    // The page host at a target point, normalised; a point over an app other
    // than the one in front has only that app's host.
    std::optional<QString> host(std::size_t index) const;

    const std::vector<PointContext>& contexts() const { return m_contexts; }
    const std::optional<KeyChord>& chord() const { return m_chord; }
    bool chordIsInvalid() const { return m_chordIsInvalid; }
    const QSet<QString>& goalHosts() const { return m_goalHosts; }
    // Read on first use: only keys and typed line breaks ask about the page.
    const PageReading& page() const;

private:
    struct Typed {
        QString text;
        TypedTextClass kind;
    };

    // Step groups.
    bool isObservation() const;
    bool isPointerStep() const;
    bool isKeyboardStep() const;
    // Clicks, drags and mouse presses: the steps that press what is under a point.
    bool pressesAtPoints() const;

    std::optional<GuardDecision> blockedURL(const QString& url) const;
    std::optional<GuardDecision> blockedApp(const std::optional<QString>& name,
        const std::optional<QString>& bundleID) const;
    std::optional<GuardDecision> pointBlock() const;
    std::optional<GuardDecision> launcherBlock() const;
    std::optional<GuardDecision> focusBlock() const;
    std::optional<GuardDecision> keyboardBlock() const;
    std::optional<GuardDecision> browserKeyBlock() const;
    std::optional<GuardDecision> typedSchemeBlock() const;
    std::optional<GuardDecision> checkoutKeyBlock() const;
    bool secureInputUnexplained() const;
    PointSignals focusedSignals() const;

    std::optional<GuardDecision> clickAsk() const;
    std::optional<GuardDecision> unlabelledClickAsk(const PointSignals& signals, const PointContext& context) const;
    std::optional<GuardDecision> composeBackstop(
        const PointSignals& signals, const PointContext& context, std::size_t index) const;
    std::optional<GuardDecision> keyAsk() const;
    std::optional<GuardDecision> focusedControlAsk() const;
    std::optional<GuardDecision> returnAsk() const;

    std::optional<GuardDecision> textAsk(const Typed& typed, const QSet<QString>& hosts) const;
    std::optional<GuardDecision> typedLinkAsk(const QString& text) const;
    std::optional<GuardDecision> commitAskForURL(const QString& url) const;
    std::optional<GuardDecision> dragAsk() const;
    std::optional<GuardDecision> dialogAsk(const std::optional<QString>& label, const std::optional<QString>& text,
        GuardReason reason) const;
    static bool looksLikeFile(const PointContext& context, const std::optional<AppContext>& owner);

    // The kind of an app by its id; none without an app or an id.
    static std::optional<AppKind> kindOf(const std::optional<AppContext>& app);
    // A point's app: its owner, else the app in front.
    std::optional<AppContext> ownerAt(const PointContext& context) const;
    // A host the task may go to without asking: one it started with, or one
    // its goal names.
    bool isOriginOrGoalHost(const QString& host) const;

    const GuardInput& m_input;
    const GuardConfig& m_config;
    std::vector<PointContext> m_contexts;
    std::optional<KeyChord> m_chord;
    bool m_chordIsInvalid = false;
    std::optional<Typed> m_typed;
    QSet<QString> m_goalHosts;
    mutable std::optional<PageReading> m_page;
};

} // namespace nemi
