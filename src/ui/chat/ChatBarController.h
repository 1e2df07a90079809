#pragma once

#include "core/chat/ChatBarPhase.h"
#include "core/chat/ChatBarPosition.h"
#include "model/ports/ChatBarPort.h"
#include "platform/Timers.h"

#include <QDateTime>
#include <QObject>
#include <QPoint>

#include <functional>
#include <memory>
#include <optional>
#include <set>

class QScreen;

namespace nemi {

class Announcer;
class AppModel;
class ChatBarPanel;
class ChatBarState;
class ChatBarView;
class ClickMonitor;
class Compositor;
class ConversationStore;
class DesignContext;
class SettingsStore;
class WindowShaper;

// Owns the chat bar's panel for the life of the process: makes it on the
// first showing, places it on the display under the pointer (over the cat's
// home, or where the person last dragged it there), presents and withdraws
// it (its surface springs in and out), keeps its phase and tells the
// desktop cat whether the chat is open, closes it on a click outside (a
// press anywhere the bar does not draw, the cat included, but not the app's
// other panels) or on Esc, follows display
// changes, and turns the person's drags into a remembered spot. A busy agent
// or a draft keeps the bar open against a click outside, not against Esc.
// Its delayed steps run on the design's timers and are dropped once a later
// showing or hiding changed the generation. Main thread only.
class ChatBarController final : public QObject, public ChatBarPort {
    Q_OBJECT

public:
    struct Parts {
        AppModel& model;
        ConversationStore& conversations;
        const DesignContext& design;
        // "chatBarSpots".
        SettingsStore& settings;
        WindowShaper& shaper;
        // None: no compositor, ever.
        const Compositor* compositor = nullptr;
        Announcer& announcer;
        // Presses anywhere on the desktop; none: the bar closes when it
        // loses the keyboard instead.
        ClickMonitor* clicks = nullptr;
        // Whether the left button is held now: a drag ends when it is not.
        std::function<bool()> leftButtonHeld;
        std::function<QDateTime()> now;
        // Open the home window on the Chats tab at the open chat, and its
        // sign-in sheet; the bar hides first.
        std::function<void()> openApp;
        std::function<void()> signIn;
    };

    static constexpr std::chrono::milliseconds settleAfterShow{400};
    static constexpr std::chrono::milliseconds dragPoll{50};

    explicit ChatBarController(Parts parts, QObject* parent = nullptr);
    ~ChatBarController() override;

    void show(std::optional<std::uint32_t> pressTime) override;
    bool isOpen() const override;
    void hide() override;

    ChatBarPhase phase() const { return phase_; }
    ChatBarState& state() const { return *state_; }
    const ChatBarPosition& position() const { return position_; }
    // None until the first showing.
    ChatBarPanel* panel() const;
    ChatBarView* view() const { return view_.get(); }

    // How long after hide() the panel goes: the fade and a little more.
    std::chrono::milliseconds hideDelay() const;

private:
    void setPhase(ChatBarPhase phase);
    // Runs work after the delay unless this controller is gone by then.
    void later(std::chrono::milliseconds delay, std::function<void()> work);
    void makePanel();
    void place();
    void displaysChanged();
    void watchScreen(QScreen* screen);
    void closeIfClickedOutside(QPoint global);
    void lostKeyboard();
    void heightChanged(int height);
    void dragStarted();
    void moved();
    void endDragOnceReleased();
    void setFrame(const Rect& frame);

    Parts p_;
    std::unique_ptr<ChatBarState> state_;
    ChatBarPhase phase_ = ChatBarPhase::hidden;
    ChatBarPosition position_;
    int generation_ = 0;
    std::unique_ptr<ChatBarPanel> panel_;
    std::unique_ptr<ChatBarView> view_;
    std::optional<Timers::Token> dragEndCheck_;
    std::set<Timers::Token> pending_;
};

} // namespace nemi
