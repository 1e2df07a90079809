#pragma once

#include <QString>

namespace nemi {

// Texts from outside the program (a chat's title, a cat's name, an e-mail
// address) shown exactly as they stand where Qt would read more into them:
// an "&" as a shortcut's mark, or what looks like markup as markup. A label
// of our own is simply set to plain text.
namespace PlainText {

// For a menu item or action, which takes an "&" for the mark of a shortcut
// key ("Q&A" would show as "QA" and answer Alt+A).
QString forAction(const QString& text);

} // namespace PlainText
} // namespace nemi
