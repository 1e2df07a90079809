#pragma once

#include "core/chat/ChatBarActivity.h"
#include "platform/Timers.h"
#include "ui/chat/ChatBarActions.h"
#include "ui/chat/ChatBarSnapshot.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace nemi {

class Announcer;
class AppModel;
class ChatBarState;
class ChatBarSurface;
class ConversationStore;
class DesignContext;

// The root of the chat bar's content. It watches the app model, the chats
// and the bar's state, makes a snapshot of them for every change and hands
// it to the surface, which lays out again only what differs (a streamed
// piece: its one row). It keeps the run clock of the current request,
// announces a finished answer, wakes the bar 20.5 s after a run ends so that
// expired chips go, and carries out what the person asks for: send, stop,
// new chat, a recent chat, retry, copy, open the app, sign in, close.
// Main thread only.
class ChatBarView final : public QObject {
    Q_OBJECT

public:
    struct Parts {
        AppModel& model;
        ConversationStore& conversations;
        ChatBarState& state;
        const DesignContext& design;
        Announcer& announcer;
        // The wall clock, for the run clock, prompts and chips.
        std::function<QDateTime()> now;
        // The controller's: it hides the bar first.
        std::function<void()> openApp;
        std::function<void()> signIn;
        std::function<void()> close;
    };

    // How long after a run ends the bar looks again; chips go at 20 s.
    static constexpr std::chrono::milliseconds tickAfterRun{20'500};

    ChatBarView(Parts parts, QWidget* surfaceParent);
    ~ChatBarView() override;

    ChatBarSurface& surface() const { return *surface_; }
    ChatBarSnapshot snapshot() const;
    ChatBarActivity activity() const;

    // The bar showed for the first time: the chat list is fetched when
    // signed in.
    void appeared();

private:
    void refresh();
    void agentChanged(ChatBarActivity from, ChatBarActivity to);
    ChatBarActions actions();
    void refreshIfSignedIn();
    void ask(const QString& text);

    Parts p_;
    ChatBarSurface* surface_;
    ChatBarActivity activity_ = ChatBarActivity::idle;
    std::optional<QString> conversation_;
    std::vector<Timers::Token> ticks_;
    bool appeared_ = false;
};

} // namespace nemi
