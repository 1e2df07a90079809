#pragma once

#include "core/protocol/ToolResult.h"
#include "service/AgentTransport.h"
#include "service/MessageReader.h"
#include "service/NemiAPI.h"
#include "platform/Timers.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>

class QWebSocket;

namespace nemi {

// The one WebSocket to the service's agent endpoint: opens it with the
// session token, pings every 25 s and drops a link that stays silent 10 s
// after a ping, reopens after 1, 2, 4, 8, then 15 s, and stays closed after
// the service refuses the socket for sign-in until connect() is called again.
// A written frame is no delivery: each tool result is followed by a ping and
// counts as delivered only once the pong of that ping (or a later one) comes
// back; the results still unconfirmed when a socket goes are handed to the
// delegate as failed sends, so a result may arrive twice but is never lost.
// Messages are read off the GUI thread (MessageReader) and handed to the
// delegate in the order they came, a few per turn of the event loop. A
// message over ProtocolCodec::maxMessageBytes is refused with a line in the
// log and none of it reaches the delegate: the socket itself refuses one
// whose frames say so before it holds them, and closes the link, which
// reopens after the back-off above counted over such refusals in a row
// (an open in between does not start it again, so a service that repeats
// the message is not met at once each time); one that passes the socket's
// count (which counts the characters taken so far and the bytes of the
// frame at hand) but is over in UTF-8 is refused unread, and the link
// stays. A drop does not lose the messages that came before it: they still
// reach the delegate, after its news of the drop. Lives on the GUI thread.
// Every socket belongs to one generation; events of an older generation
// are ignored.
class AgentClient final : public QObject, public AgentTransport {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds pingInterval{25};
    static constexpr std::chrono::seconds pongTimeout{10};
    static constexpr std::chrono::seconds openTimeout{60};
    // A connect() during an open younger than this leaves that open alone.
    static constexpr std::chrono::seconds openPatience{20};
    static constexpr std::chrono::seconds maxReopenDelay{15};

    AgentClient(NemiAPI api, Timers& timers, QObject* parent = nullptr);
    ~AgentClient() override;

    AgentClientDelegate* delegate() const override { return m_delegate; }
    void setDelegate(AgentClientDelegate* delegate) override { m_delegate = delegate; }
    std::optional<QString> resumeTask() const override { return m_resumeTask; }
    void setResumeTask(std::optional<QString> task) override { m_resumeTask = std::move(task); }

    void connect() override;
    void disconnect() override;
    bool send(const ClientMessage& message) override;

    bool isConnected() const { return m_connected; }
    // Tool results written to the socket whose arrival no pong confirmed yet.
    std::size_t unconfirmedCount() const { return m_unconfirmed.size(); }

    // The wait before the reopen that follows the given number of drops in a row.
    static std::chrono::milliseconds reopenDelay(int retries);

private:
    void open();
    void opened(std::uint64_t generation);
    void received(std::uint64_t generation, const QString& text);
    void read(std::uint64_t generation, const MessageReader::Reading& reading);
    // The socket of that generation went, for the reason given (said in the
    // log); `refused`: it went because this side refused a message over the
    // limit, which the line says instead.
    void drop(std::uint64_t generation, const QString& why, bool refused = false);
    void ping();
    // Writes one ping on the open socket and arms the pong deadline.
    void writePing();
    void confirmUpTo(std::uint64_t pongs);
    // The socket is going: its unconfirmed results go back to the delegate.
    void handOverUnconfirmed();
    void closeSocket();
    void cancelTimers();

    NemiAPI m_api;
    Timers& m_timers;
    AgentClientDelegate* m_delegate = nullptr;
    std::optional<QString> m_resumeTask;
    bool m_connected = false;
    bool m_connecting = false;
    bool m_stopped = true;
    bool m_refused = false;
    int m_retries = 0;
    // Links closed in a row by a refused message, since the last connect().
    int m_refusals = 0;
    std::uint64_t m_generation = 0;
    QWebSocket* m_socket = nullptr;
    // Per socket: pings written and pongs read, and the results written with
    // the number of the ping that followed each.
    struct Unconfirmed {
        ToolResult result;
        std::uint64_t ping = 0;
    };
    std::uint64_t m_pingsWritten = 0;
    std::uint64_t m_pongsRead = 0;
    std::deque<Unconfirmed> m_unconfirmed;
    std::chrono::steady_clock::time_point m_connectingSince{};
    std::optional<Timers::Token> m_pinger;
    std::optional<Timers::Token> m_pongDeadline;
    std::optional<Timers::Token> m_openDeadline;
    std::optional<Timers::Token> m_reopen;
    MessageReader m_reader; // last: its thread ends before the rest goes
};

} // namespace nemi
