#include "ui/chat/ChatBarState.h"

namespace nemi {

template <typename T>
void ChatBarState::set(T& field, T value)
{
    field = std::move(value);
    Q_EMIT changed();
}

void ChatBarState::setDraft(const QString& draft)
{
    set(draft_, draft);
}

void ChatBarState::setLastSent(const std::optional<QString>& text)
{
    set(lastSent_, text);
}

void ChatBarState::setPending(const std::optional<ChatBarPending>& pending)
{
    set(pending_, pending);
}

void ChatBarState::setPresented(bool presented)
{
    set(presented_, presented);
}

void ChatBarState::setExpanded(bool expanded)
{
    set(expanded_, expanded);
}

void ChatBarState::setMaxCardHeight(double height)
{
    set(maxCardHeight_, height);
}

void ChatBarState::requestFocus()
{
    set(focusToken_, focusToken_ + 1);
}

void ChatBarState::setAttemptedSignedOutSend(bool attempted)
{
    set(attemptedSignedOutSend_, attempted);
}

void ChatBarState::setDismissedNotice(const std::optional<ChatBarNotice>& notice)
{
    set(dismissedNotice_, notice);
}

void ChatBarState::setCopied(bool copied)
{
    set(copied_, copied);
}

void ChatBarState::setRunClock(const ChatRunClock& clock)
{
    set(runClock_, clock);
}

void ChatBarState::tick()
{
    set(clockTick_, clockTick_ + 1);
}

} // namespace nemi
