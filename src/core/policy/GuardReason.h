#pragma once

#include "core/RawValue.h"

#include <QString>

#include <array>

namespace nemi {

// Why the action guard allowed, asked about or blocked a step. The raw value
// is the name on the wire and in the action log.
enum class GuardReason {
    observation,
    navigation,
    noLease,
    newApp,
    newHost,
    firstUnlabelledClick,
    commitVerb,
    defaultButton,
    messageSend,
    submitShortcut,
    permissionPrompt,
    download,
    executableFile,
    dangerousChord,
    dragToTrash,
    longText,
    taintedNewHost,
    suspiciousURL,
    serverRaised,
    dropFile,
    secretOnScreen,
    secureField,
    credentialField,
    paymentField,
    passwordManager,
    terminal,
    codeRunner,
    systemSettings,
    authPrompt,
    privilegedPrompt,
    checkoutHost,
    checkoutPurchase,
    ownUI,
    secretText,
    blockedScheme,
    frontmostUnknown,
    invalidKey,
    repeatedKey,
    controlText,
    devTools,
};

template <>
inline constexpr std::array allCases<GuardReason> = {
    GuardReason::observation,
    GuardReason::navigation,
    GuardReason::noLease,
    GuardReason::newApp,
    GuardReason::newHost,
    GuardReason::firstUnlabelledClick,
    GuardReason::commitVerb,
    GuardReason::defaultButton,
    GuardReason::messageSend,
    GuardReason::submitShortcut,
    GuardReason::permissionPrompt,
    GuardReason::download,
    GuardReason::executableFile,
    GuardReason::dangerousChord,
    GuardReason::dragToTrash,
    GuardReason::longText,
    GuardReason::taintedNewHost,
    GuardReason::suspiciousURL,
    GuardReason::serverRaised,
    GuardReason::dropFile,
    GuardReason::secretOnScreen,
    GuardReason::secureField,
    GuardReason::credentialField,
    GuardReason::paymentField,
    GuardReason::passwordManager,
    GuardReason::terminal,
    GuardReason::codeRunner,
    GuardReason::systemSettings,
    GuardReason::authPrompt,
    GuardReason::privilegedPrompt,
    GuardReason::checkoutHost,
    GuardReason::checkoutPurchase,
    GuardReason::ownUI,
    GuardReason::secretText,
    GuardReason::blockedScheme,
    GuardReason::frontmostUnknown,
    GuardReason::invalidKey,
    GuardReason::repeatedKey,
    GuardReason::controlText,
    GuardReason::devTools,
};

// The snake_case wire name ("first_unlabelled_click").
QString rawValue(GuardReason reason);

// What the model is told when a step is blocked for this reason: what to do
// instead, or "This action is not allowed." for the reasons that only ask.
QString modelMessage(GuardReason reason);
// The same for a step that types (keys, text or a paste): what it refuses to
// type into, where that differs.
QString keysMessage(GuardReason reason);

} // namespace nemi
