#pragma once

#include "agent/ComputerSwitch.h"
#include "model/ports/AgentSessionPort.h"

#include <QString>

#include <functional>
#include <optional>

namespace nemi {

class AgentTransport;

// The agent session as start-up wires it: the model's view of it, the slots
// through which it reports, the stop and the socket. Main thread only, but
// for emergencyStop.
class ShellSession : public AgentSessionPort {
public:
    // Slots start-up fills once; the session calls them on the main thread.
    std::function<void()> onNews;
    std::function<void(const QString& text)> onReply;
    std::function<void(const QString& text)> onReminder;
    std::function<void(const QString& jobID)> onCatJob;
    std::function<void(const QString& jobID, const QString& catID)> onCatReady;
    std::function<void()> onAccountChanged;
    // The service refused the session for sign-in.
    std::function<void()> onNeedsSignIn;
    // The agent socket opened (true) or failed to open or went (false).
    std::function<void(bool open)> onLink;
    // A task's chat: named by the service, a piece or the whole of the
    // answer, and the task's end.
    std::function<void(const QString& task, const QString& conversation, const QString& title)> onConversation;
    std::function<void(const QString& task, const std::optional<QString>& text, const std::optional<QString>& delta)>
        onAgentMessage;
    std::function<void(const QString& task, const std::optional<QString>& conversation)> onTaskDone;

    // The task running now, if any.
    virtual std::optional<QString> currentTask() const = 0;
    // Cancels every running tool call and lets go of held input at once;
    // any thread.
    virtual void emergencyStop() = 0;
    virtual void startWatchingTheDevice() = 0;
    // Whether computer use is on, and switching it on; the shell fills both.
    virtual ComputerSwitch& computerSwitch() = 0;
    // The agent socket the session talks through.
    virtual AgentTransport& client() = 0;
    // Whether the socket carries the session token to the service; a refusal
    // of a socket that did not is no verdict on the token.
    virtual bool carriesToken() const = 0;
};

} // namespace nemi
