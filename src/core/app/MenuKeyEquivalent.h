#pragma once

#include <QString>

namespace nemi {

// A menu item's key equivalent as the product gives it: a key with the
// Control, Option and Command modifiers.
struct MenuKeyEquivalent {
    // The character typed: " " is the space bar.
    QString key;
    bool control = false;
    bool option = false;
    bool command = false;

    // How the menu shows it here, in the desktop's words: Control is Ctrl,
    // Option is Alt, and Command is the desktop's own shortcut key, Ctrl,
    // unless Control is held with it: then Super ("Ctrl+O",
    // "Ctrl+Alt+Super+.").
    QString text() const;

    // The two global hot keys: the chat bar from anywhere, and the stop.
    static MenuKeyEquivalent askAnywhere() { return {QStringLiteral(" "), true, true, false}; }
    static MenuKeyEquivalent stopEverything() { return {QStringLiteral("."), true, true, true}; }
};

} // namespace nemi
