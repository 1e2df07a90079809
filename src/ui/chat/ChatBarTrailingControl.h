#pragma once

#include "ui/chat/ChatBarActions.h"

#include <QPoint>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace nemi {

class DesignContext;
class LookCrossfade;
class NemiPillButton;

// The control at the bar's trailing end: "Stop" while the cat works, "Sign
// in" while signed out, else "Send", primary only with something to send.
// A new control grows in as it fades in; the one it replaces shrinks and
// fades out in the same place, which the bar's layout moves as the bar
// changes height, so that it never stands outside the bar. The send
// button settles into its new look as the draft fills or empties. Main
// thread only.
class ChatBarTrailingControl {
public:
    enum class Kind { stop, signIn, send };

    // send: what the send button does.
    ChatBarTrailingControl(
        const DesignContext& design, const ChatBarActions& actions, std::function<void()> send, QWidget& parent);
    ~ChatBarTrailingControl();
    ChatBarTrailingControl(const ChatBarTrailingControl&) = delete;
    ChatBarTrailingControl& operator=(const ChatBarTrailingControl&) = delete;

    // animated: the change is seen happening.
    void show(Kind kind, bool sendable, bool animated);

    // Null before the first show.
    NemiPillButton* button() const { return button_; }
    // The width the bar makes room for.
    int frameWidth() const;
    // Whether the send button's look still moves.
    bool isMoving() const;
    // Stands the control, and those on their way out, on the point.
    void place(QPoint bottomRight);

private:
    void make(Kind kind);

    const DesignContext& design_;
    const ChatBarActions& actions_;
    std::function<void()> send_;
    QWidget& parent_;
    NemiPillButton* button_ = nullptr;
    std::optional<Kind> kind_;
    std::unique_ptr<LookCrossfade> look_;
    // Controls replaced, while they fade out.
    std::vector<QPointer<NemiPillButton>> leaving_;
};

} // namespace nemi
