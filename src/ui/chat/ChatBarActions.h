#pragma once

#include "core/chat/ChatBarNotice.h"

#include <QString>

#include <functional>

namespace nemi {

// What the person can ask of the chat bar; the root view carries them out.
struct ChatBarActions {
    std::function<void(const QString& text)> send;
    std::function<void()> stop;
    std::function<void()> newChat;
    std::function<void()> openApp;
    std::function<void()> signIn;
    std::function<void()> close;
    std::function<void(const QString& conversation)> select;
    std::function<void(ChatBarNotice::Retry kind)> retry;
    std::function<void(const QString& text)> copy;
};

} // namespace nemi
