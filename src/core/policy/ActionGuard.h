#pragma once

#include "core/policy/GuardDecision.h"
#include "core/policy/GuardFacts.h"
#include "core/policy/GuardInput.h"
#include "core/tools/RiskTier.h"

#include <QString>

#include <optional>

namespace nemi {

// Judges one computer-use step before it runs: blocks what must never run,
// asks the user about what the task's lease does not cover yet and about
// steps that commit something (send, pay, delete, allow ...), and allows the
// rest. A pure function of the step's facts, callable from any thread.
class ActionGuard {
public:
    explicit ActionGuard(GuardConfig config);

    const GuardConfig& config() const { return m_config; }
    void setConfig(GuardConfig config) { m_config = std::move(config); }

    // Blocks first, then the lease's questions, then observations are
    // allowed, then the commit questions; the rest is allowed as navigation.
    // The service's tier then raises the answer.
    GuardDecision evaluate(const GuardInput& input) const;

    // A higher tier from the service only ever makes a decision stricter: an
    // allow becomes an ask at t2, anything at t3 a block; a block stays as it is.
    static GuardDecision raise(const GuardDecision& decision, std::optional<RiskTier> serverTier);

    // Where typing means composing a message: a chat app, or a browser on a
    // web mail or chat host (the key then names the host too). The computer
    // session records it after each typed piece, so a later Send button in
    // the same place is asked about.
    static std::optional<QString> composeKey(const std::optional<AppContext>& frontmost);

    // A search field, by its subrole or its label.
    static bool isSearchField(const std::optional<ElementProbe>& element);

    class Evaluation;

private:
    GuardConfig m_config;
};

} // namespace nemi
