#pragma once

#include <QString>
#include <Qt>

#include <optional>

namespace nemi {

// What a text field holds, which sets how the desktop's input methods treat
// what is typed into it.
enum class NemiFieldKind { text, email, password, search };

// What a field offers to fill in for the person: a user name for e-mail
// fields, a password for password fields.
enum class NemiFieldContent { none, userName, password };

struct NemiFieldBehaviour {
    // Only plain text fields let the input method correct and predict words.
    bool autocorrects = false;
    NemiFieldContent content = NemiFieldContent::none;
    // The input-method hints that say the same to the desktop.
    Qt::InputMethodHints hints;
};
NemiFieldBehaviour fieldBehaviour(NemiFieldKind kind);

// The placeholder of an empty field: its prompt when it has one, else its
// title; none when that text is empty.
std::optional<QString> fieldPrompt(const std::optional<QString>& prompt, const QString& title);

// The reveal button of a password field: its symbol and its spoken label.
QString revealSymbol(bool revealed);
QString revealLabel(bool revealed);

} // namespace nemi
