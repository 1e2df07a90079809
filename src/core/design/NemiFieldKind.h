#pragma once

#include <QString>
#include <Qt>

#include <optional>

namespace nemi {

// What a text field holds, which sets how the desktop's input methods treat
// what is typed into it.
enum class NemiFieldKind { text, email, password, search };

// What the desktop's input methods are told of a field: only plain text
// fields let them correct and predict words; e-mail fields take the
// characters of an address; a password is sensitive, shown or not. (Fields
// here offer no saved names or passwords: no desktop service does that.)
Qt::InputMethodHints fieldInputHints(NemiFieldKind kind);

// The placeholder of an empty field: its prompt when it has one, else its
// title; none when that text is empty.
std::optional<QString> fieldPrompt(const std::optional<QString>& prompt, const QString& title);

// The reveal button of a password field: its symbol and its spoken label.
QString revealSymbol(bool revealed);
QString revealLabel(bool revealed);

} // namespace nemi
