#pragma once

#include "core/policy/GuardFacts.h"

#include <QString>

#include <optional>

namespace nemi {

// The browser tool's own presses, typing and keys in the front tab, judged by
// the action guard like computer-use steps. The browser tool shows no
// approval card, so whatever the guard would ask about is refused too. Each
// call covers the browser and the page already in front; callable from any
// thread.
namespace LegacyBrowserGuard {

struct Refusal {
    // The reply for the model.
    QString message;

    bool operator==(const Refusal&) const = default;
};

// Before pressing the control with this label and role.
std::optional<Refusal> press(const QString& label, const std::optional<QString>& role, const AppContext& app);

// Before typing the text into the focused element. A line break presses
// whatever has the focus, so it is typed only into a search field.
std::optional<Refusal> type(
    const QString& text, const std::optional<ElementProbe>& focused, const AppContext& app, bool secureEventInput);

// Before pressing a key chord. Return, Enter and Space without modifiers,
// however they are spelled, are pressed only in a search field.
std::optional<Refusal> key(
    const QString& key, const std::optional<ElementProbe>& focused, const AppContext& app, bool secureEventInput);

bool isSearch(const std::optional<ElementProbe>& element);

} // namespace LegacyBrowserGuard

} // namespace nemi
