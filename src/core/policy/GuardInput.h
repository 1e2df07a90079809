#pragma once

#include "core/policy/GuardFacts.h"
#include "core/policy/GuardedAction.h"
#include "core/policy/TaskLease.h"
#include "core/tools/RiskTier.h"

#include <QString>

#include <optional>
#include <vector>

namespace nemi {

// Every fact the action guard judges one step by, gathered by the computer
// session.
struct GuardInput {
    GuardedAction action;
    // With the page host when it is a browser.
    std::optional<AppContext> frontmost;
    // One per point of action.targets(), in that order.
    std::vector<PointContext> targets;
    std::optional<ElementProbe> focused;
    // A password field somewhere holds the keyboard.
    bool secureEventInput = false;
    // For an "open_app" step, the id the requested app resolved to here.
    std::optional<QString> resolvedBundleID;
    std::optional<QString> goal;
    // The tier the service sent with the call: it only raises the decision.
    std::optional<RiskTier> serverTier;
    std::optional<TaskLease> lease;
    // Text read from the page or screen in front.
    std::optional<QString> screenText;
    // Gathered only for a paste chord.
    std::optional<ClipboardFacts> clipboard;
    // The app that owns the focused element.
    std::optional<AppContext> focusedOwner;
};

} // namespace nemi
