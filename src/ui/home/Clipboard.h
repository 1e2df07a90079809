#pragma once

#include <QString>

namespace nemi {

class ToastPort;

// Copying from the Chats tab: the text goes to the clipboard as plain text,
// and a "Copied." toast confirms it (after any toast with an action).
struct Clipboard {
    static void copy(const QString& text, ToastPort& toasts);
};

} // namespace nemi
