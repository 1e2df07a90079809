#pragma once

#include "core/design/NemiExpression.h"

#include <QString>

#include <optional>

namespace nemi {

// What the tray icon and the menu's header say about the cat and the agent.
struct MenuBarStatus {
    // A session token is stored.
    bool signedIn = false;
    // The signed-in account's address, when known.
    std::optional<QString> email;
    // The cat is paused.
    bool paused = false;
    // The agent thinks, works or waits for an approval.
    bool busy = false;
    bool waitingApproval = false;
    // The agent's link to the service failed and has not opened since.
    bool unreachable = false;

    // One short sentence, by the first rule that holds: waiting, paused,
    // signed in with the service out of reach, busy, signed in, signed out.
    QString sentence() const;
    // "Nemi. " and the sentence.
    QString toolTip() const;
    // "Nemi, " and the sentence.
    QString accessibilityLabel() const;

    // The header's title: the address while signed in with one, else "Nemi".
    QString title() const;
    // The header mark's face.
    NemiExpression expression() const;
    // The glyph wiggles while the agent works, the cat is not paused and the
    // run is not held by a link that went.
    bool wiggles() const { return busy && !paused && !(signedIn && unreachable); }

    bool operator==(const MenuBarStatus&) const = default;
};

} // namespace nemi
