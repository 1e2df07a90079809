#pragma once

#include "core/RawValue.h"
#include "core/Result.h"
#include "core/policy/NamedKey.h"
#include "core/protocol/ComputerAction.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <variant>
#include <vector>

namespace nemi {

// A chord the service may not press without the user seeing it: it quits or
// closes something, or ends the session.
enum class KeyDanger { quitApp, trashItem, emptyTrash, forceQuit, logOut, lockScreen };

template <>
inline constexpr std::array allCases<KeyDanger> = {
    KeyDanger::quitApp,
    KeyDanger::trashItem,
    KeyDanger::emptyTrash,
    KeyDanger::forceQuit,
    KeyDanger::logOut,
    KeyDanger::lockScreen,
};

QString rawValue(KeyDanger danger);

// Why a chord could not be read or planned: one line for the model.
using KeyChordError = Error;

// The key of a chord: a named key, or one user-perceived character as
// written (case kept, "e" with a combining accent is one character).
class ChordKey {
public:
    ChordKey(NamedKey key)
        : m_value(key)
    {
    }
    ChordKey(QString character)
        : m_value(std::move(character))
    {
    }

    std::optional<NamedKey> named() const;
    std::optional<QString> character() const;

    bool operator==(const ChordKey&) const = default;

private:
    std::variant<NamedKey, QString> m_value;
};

// Modifiers and at most one key, written as X11 tools write them: names
// joined by "+" ("ctrl+shift+Tab", "cmd++", "super+l"). The modifiers are
// abstract: the X11 layer presses cmd as Super.
class KeyChord {
public:
    // Duplicate modifiers are dropped and the rest put in the order shift,
    // ctrl, alt, cmd.
    KeyChord(std::vector<KeyModifier> modifiers, std::optional<ChordKey> key);

    // Reads a chord of 1 to 64 scalars whose canonical spelling fits the same
    // bound. Modifier names and named keys are read in any case; a one
    // character key keeps its case.
    static Result<KeyChord, KeyChordError> parse(QStringView text);

    const std::vector<KeyModifier>& modifiers() const { return m_modifiers; }
    const std::optional<ChordKey>& key() const { return m_key; }
    bool has(KeyModifier modifier) const;

    // Modifiers in order, then the named key's keysym name or the character,
    // joined by "+"; parse reads it back as the same chord.
    QString canonical() const;

    // Return, Enter or Space on its own: presses a focused button.
    bool activatesFocusedControl() const;
    bool isPlainReturn() const;
    // Cmd+V, and on Linux Ctrl+V, Shift+Ctrl+V and Shift+Insert.
    bool pastesClipboard() const;
    // Tab, Escape, arrows, paging and function keys, with Shift at most.
    bool isFocusNavigationOnly() const;
    // The developer-tool chords of the common browsers.
    bool opensDeveloperTools() const;
    // Cmd or Ctrl with Return, and Cmd+Shift+D ("don't save"-style buttons).
    bool isSubmitShortcut() const;
    // Cmd alone with Down or O.
    bool opensSelection() const;
    // Quitting, trashing, force quit, logging out and locking, on the Mac's
    // chords and on Linux's (Ctrl+Q, Super+L, Ctrl+Alt+Delete).
    std::optional<KeyDanger> danger() const;

    bool operator==(const KeyChord&) const = default;

private:
    // The key is a character that lower-cased is this letter.
    bool characterIs(const char* lowerLetter) const;
    bool isCapitalCharacter() const;
    bool isNamed(NamedKey key) const;

    std::vector<KeyModifier> m_modifiers;
    std::optional<ChordKey> m_key;
};

} // namespace nemi
