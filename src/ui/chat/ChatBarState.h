#pragma once

#include "core/chat/ChatBarActivity.h"
#include "core/chat/ChatBarNotice.h"
#include "core/chat/ChatBarRow.h"

#include <QObject>
#include <QString>

#include <optional>

namespace nemi {

// What belongs to the chat bar alone and outlives each showing: the draft,
// the last prompt sent and the one awaiting its echo, whether the bar is on
// screen and its card expanded, how tall the card may grow, focus requests,
// the notice the person dismissed, the reply's "copied" mark, the run clock
// and a refresh counter. The controller, the root view and the surface read
// and write it; every set announces changed(), even of the same value.
// Nothing is stored on disk. Main thread only.
class ChatBarState final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    const QString& draft() const { return draft_; }
    void setDraft(const QString& draft);
    const std::optional<QString>& lastSent() const { return lastSent_; }
    void setLastSent(const std::optional<QString>& text);
    const std::optional<ChatBarPending>& pending() const { return pending_; }
    void setPending(const std::optional<ChatBarPending>& pending);
    bool isPresented() const { return presented_; }
    void setPresented(bool presented);
    // The card shows the transcript and chips although the agent is idle.
    bool expanded() const { return expanded_; }
    void setExpanded(bool expanded);
    // Points; the transcript scrolls beyond it.
    double maxCardHeight() const { return maxCardHeight_; }
    void setMaxCardHeight(double height);
    // Each change asks for the keyboard in the field; the value means nothing.
    int focusToken() const { return focusToken_; }
    void requestFocus();
    bool attemptedSignedOutSend() const { return attemptedSignedOutSend_; }
    void setAttemptedSignedOutSend(bool attempted);
    const std::optional<ChatBarNotice>& dismissedNotice() const { return dismissedNotice_; }
    void setDismissedNotice(const std::optional<ChatBarNotice>& notice);
    bool copied() const { return copied_; }
    void setCopied(bool copied);
    const ChatRunClock& runClock() const { return runClock_; }
    void setRunClock(const ChatRunClock& clock);
    // Raised after each run ends, so expired chips go without other news.
    int clockTick() const { return clockTick_; }
    void tick();

Q_SIGNALS:
    void changed();

private:
    template <typename T>
    void set(T& field, T value);

    QString draft_;
    std::optional<QString> lastSent_;
    std::optional<ChatBarPending> pending_;
    bool presented_ = false;
    bool expanded_ = false;
    double maxCardHeight_ = 300;
    int focusToken_ = 0;
    bool attemptedSignedOutSend_ = false;
    std::optional<ChatBarNotice> dismissedNotice_;
    bool copied_ = false;
    ChatRunClock runClock_;
    int clockTick_ = 0;
};

} // namespace nemi
