#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace nemi {

class Announcer;
class AppModel;
class ConversationStore;
class NemiHaptics;

// What the Chats tab's composer holds and does: the text in the field (kept
// as the open chat's draft in the model), the last question the model took,
// and the failure flags behind its notice; sending, resending, reloading
// after a failed load, stopping the agent, reporting a failed run, and
// carrying the text over when the open chat changes. A refused send or a
// failed run is announced once until the notice goes. Lives as long as the
// pane; main thread only.
class ChatsComposer final : public QObject {
    Q_OBJECT

public:
    struct Parts {
        AppModel& model;
        ConversationStore& conversations;
        NemiHaptics& haptics;
        Announcer& announcer;
    };

    // The field starts with the open chat's draft.
    explicit ChatsComposer(Parts parts, QObject* parent = nullptr);

    const QString& prompt() const { return prompt_; }
    // The person typed: the text is also the open chat's draft.
    void setPrompt(const QString& text);
    const std::optional<QString>& lastAsked() const { return lastAsked_; }
    bool sendFailed() const { return sendFailed_; }
    bool noticeDismissed() const { return noticeDismissed_; }
    bool startedFromDraft() const { return startedFromDraft_; }

    void send();
    // The send notice's "Retry": an empty field asks the last question again.
    void retrySend();
    // The load notice's "Retry" and the full-size error's: the list, then
    // the open chat, fetched again.
    void retry();
    void stop();
    // The agent's run ended confused.
    void runFailed();
    void dismissSendNotice();
    void dismissLoadNotice();
    // The store's error changed: a new error shows its notice again.
    void errorChanged();
    // The open chat changed. The first id of a new chat that was just asked
    // keeps the field's text as its own draft; any other chat brings its own.
    void chatSwitched(const std::optional<QString>& from, const std::optional<QString>& to);
    // A suggestion of the welcome goes into the field.
    void pick(const QString& text) { replacePrompt(text); }
    // The up arrow in an empty field: the person's last message comes back.
    bool recallLastPrompt();

Q_SIGNALS:
    // Anything above changed.
    void changed();
    // The text was replaced from outside the field (a draft, a recall, a
    // send); the field shows it.
    void promptReplaced();

private:
    void replacePrompt(const QString& text);
    void fail();

    Parts p_;
    QString prompt_;
    std::optional<QString> lastAsked_;
    bool sendFailed_ = false;
    bool noticeDismissed_ = false;
    bool startedFromDraft_ = false;
};

} // namespace nemi
