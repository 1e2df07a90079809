#pragma once

#include "core/RawValue.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace nemi {

// What an app is to the safety rules. The first five kinds are never driven
// by computer use and never captured; the last four are facts other rules
// weigh.
enum class AppKind {
    passwordManager,
    terminal,
    codeRunner,
    systemSettings,
    authPrompt,
    systemPrompt,
    browser,
    messaging,
    notes,
};

template <>
inline constexpr std::array allCases<AppKind> = {
    AppKind::passwordManager,
    AppKind::terminal,
    AppKind::codeRunner,
    AppKind::systemSettings,
    AppKind::authPrompt,
    AppKind::systemPrompt,
    AppKind::browser,
    AppKind::messaging,
    AppKind::notes,
};

QString rawValue(AppKind kind);

// Password managers, terminals, code runners, system settings and
// authentication prompts.
bool isBlocked(AppKind kind);

// Classifies apps by id or by display name over fixed tables (AppTables.h).
// Pure and callable from any thread.
namespace AppRules {

// By app id, in any case; the first matching rule decides, in this order:
// password managers (an id containing "keychain" is one), the Passwords app,
// auth prompts, system settings, terminals, code runners, system prompts,
// messaging, browsers (so an id with "chrome" and "slack" is messaging),
// notes. No id, or an empty one, is no kind.
std::optional<AppKind> kind(std::optional<QStringView> bundleID);

// By display name (a launcher label, an app to open or quit), folded like
// any text the rules read: password managers, then system settings,
// terminals and code runners. Never gives the other kinds.
std::optional<AppKind> kindOfName(std::optional<QStringView> name);

// The app is of a blocked kind: computer use refuses it, and screen captures
// leave its windows out (the two answers are always the same).
bool isBlocked(std::optional<QStringView> bundleID);
bool isCaptureExcluded(std::optional<QStringView> bundleID);

} // namespace AppRules
} // namespace nemi
