#include "service/AgentClient.h"

#include "core/agent/CallLedger.h"
#include "core/protocol/ProtocolCodec.h"
#include "service/ServiceLog.h"

#include <QNetworkRequest>
#include <QWebSocket>

#include <algorithm>
#include <utility>

namespace nemi {

namespace {

constexpr auto goingAway = QWebSocketProtocol::CloseCodeGoingAway;
constexpr int signInCloseCode = 4401;

} // namespace

AgentClient::AgentClient(NemiAPI api, Timers& timers, QObject* parent)
    : QObject(parent)
    , m_api(std::move(api))
    , m_timers(timers)
    , m_reader(PacedQueue::turnBudget, timers,
          [this](std::uint64_t generation, const MessageReader::Reading& reading) { read(generation, reading); })
{
}

AgentClient::~AgentClient()
{
    // The owner is going too; nothing is handed back during teardown.
    m_delegate = nullptr;
    disconnect();
}

std::chrono::milliseconds AgentClient::reopenDelay(int retries)
{
    const int exponent = std::clamp(retries, 0, 5);
    return std::min<std::chrono::milliseconds>(std::chrono::milliseconds(500 << exponent), maxReopenDelay);
}

void AgentClient::connect()
{
    // The keychain answers while other events run; when the link changed
    // meanwhile (a disconnect, a drop, a reopen), that later change stands.
    const std::uint64_t generation = m_generation;
    if (!m_api.token() || m_generation != generation) {
        return;
    }
    m_stopped = false;
    if (m_connecting && m_timers.now() - m_connectingSince < openPatience) {
        return;
    }
    m_retries = 0;
    m_refusals = 0;
    open();
}

void AgentClient::open()
{
    const auto token = m_api.token();
    // The keychain answers while other events run; a stop that came in
    // meanwhile (a disconnect, a sign-in refusal) wins over this open.
    if (!token || m_stopped) {
        return;
    }
    ++m_generation;
    if (m_reopen) {
        m_timers.cancel(*m_reopen);
        m_reopen.reset();
    }
    cancelTimers();
    closeSocket();
    m_connected = false;
    m_connecting = true;
    m_refused = false;
    m_pingsWritten = 0;
    m_pongsRead = 0;
    m_connectingSince = m_timers.now();

    QNetworkRequest request(m_api.socketURL());
    if (NemiAPI::mayCarryToken(request.url())) {
        request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
    }
    request.setRawHeader("X-Nemi-Client", m_api.client.toUtf8());
    if (m_resumeTask) {
        request.setRawHeader("X-Resume-Token", m_resumeTask->toUtf8());
    }

    const std::uint64_t generation = m_generation;
    m_socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    // Without these Qt holds a frame of up to 2 GiB, and a message of frames
    // that never ends without bound, before any of it reaches the reader.
    // Both count the bytes of the frames, as the limit does.
    m_socket->setMaxAllowedIncomingFrameSize(ProtocolCodec::maxMessageBytes);
    m_socket->setMaxAllowedIncomingMessageSize(ProtocolCodec::maxMessageBytes);
    QObject::connect(m_socket, &QWebSocket::connected, this, [this, generation] { opened(generation); });
    QObject::connect(m_socket, &QWebSocket::textMessageReceived, this,
        [this, generation](const QString& text) { received(generation, text); });
    QObject::connect(m_socket, &QWebSocket::binaryMessageReceived, this, [this, generation](const QByteArray&) {
        if (generation == m_generation && m_pongDeadline) {
            m_timers.cancel(*m_pongDeadline);
            m_pongDeadline.reset();
        }
    });
    QWebSocket* socket = m_socket;
    QObject::connect(m_socket, &QWebSocket::disconnected, this, [this, generation, socket] {
        if (generation != m_generation) {
            return;
        }
        if (socket->closeCode() == signInCloseCode || socket->closeReason() == QLatin1String("sign in first")) {
            m_refused = true;
        }
        // Qt closes the link with this code when a message goes over the
        // limits set above; nothing of it was handed on. A service that
        // closes with it itself is met as rarely, which does it no harm.
        const QString reason = socket->closeReason();
        if (socket->closeCode() == QWebSocketProtocol::CloseCodeTooMuchData) {
            drop(generation, reason, true);
            return;
        }
        // A socket that never opened has no close of the service's to tell.
        drop(generation,
            !m_connected && socket->error() != QAbstractSocket::UnknownSocketError
                ? socket->errorString()
                : QStringLiteral("the service closed it (code %1)").arg(int(socket->closeCode()))
                    + (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason));
    });
    QObject::connect(m_socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
        [this, generation, socket] { drop(generation, socket->errorString()); });
    m_openDeadline = m_timers.schedule(openTimeout, [this, generation] {
        m_openDeadline.reset();
        if (m_connecting) {
            drop(generation, QStringLiteral("it did not open within %1 s").arg(openTimeout.count()));
        }
    });
    m_socket->open(request);
}

void AgentClient::opened(std::uint64_t generation)
{
    if (generation != m_generation) {
        return;
    }
    m_connected = true;
    m_connecting = false;
    m_retries = 0;
    qCDebug(serviceLog) << "the agent link is open";
    if (m_openDeadline) {
        m_timers.cancel(*m_openDeadline);
        m_openDeadline.reset();
    }
    if (m_pinger) {
        m_timers.cancel(*m_pinger);
    }
    m_pinger = m_timers.schedule(pingInterval, [this] {
        m_pinger.reset();
        ping();
    });
    if (m_delegate) {
        m_delegate->agentClientDidConnect(*this);
    }
}

void AgentClient::received(std::uint64_t generation, const QString& text)
{
    if (generation != m_generation) {
        return;
    }
    if (m_pongDeadline) {
        m_timers.cancel(*m_pongDeadline);
        m_pongDeadline.reset();
    }
    m_reader.read(generation, text);
}

void AgentClient::read(std::uint64_t generation, const MessageReader::Reading& reading)
{
    // A text that is not a message is skipped; the link stays up.
    if (!reading) {
        if (reading.error().kind == ProtocolError::Kind::tooLarge) {
            qCWarning(serviceLog).noquote() << QStringLiteral(
                "Nemi refused a message of %1 bytes from the service: it reads none over %2 bytes. The link stays.")
                                                   .arg(reading.error().detail)
                                                   .arg(ProtocolCodec::maxMessageBytes);
        }
        return;
    }
    // Only a pong of the socket now open answers its pings.
    if (std::holds_alternative<ServerMessage::Pong>(reading->payload) && generation == m_generation) {
        confirmUpTo(++m_pongsRead);
    }
    if (m_delegate) {
        m_delegate->agentClientDidReceive(*this, *reading);
    }
}

void AgentClient::ping()
{
    if (!m_connected || !m_socket) {
        return;
    }
    m_pinger = m_timers.schedule(pingInterval, [this] {
        m_pinger.reset();
        ping();
    });
    writePing();
}

void AgentClient::writePing()
{
    static const QString frame = QString::fromUtf8(*ProtocolCodec::encode(ClientMessage{ClientMessage::Ping{}}));
    const std::uint64_t generation = m_generation;
    if (m_socket->sendTextMessage(frame) < 0) {
        drop(generation, QStringLiteral("a ping could not be written"));
        return;
    }
    ++m_pingsWritten;
    for (Unconfirmed& written : m_unconfirmed) {
        if (written.ping == 0) {
            written.ping = m_pingsWritten;
        }
    }
    if (m_pongDeadline) {
        m_timers.cancel(*m_pongDeadline);
    }
    m_pongDeadline = m_timers.schedule(pongTimeout, [this, generation] {
        m_pongDeadline.reset();
        if (m_connected && generation == m_generation) {
            drop(generation, QStringLiteral("a ping met %1 s of silence").arg(pongTimeout.count()));
        }
    });
}

void AgentClient::confirmUpTo(std::uint64_t pongs)
{
    // The service answers pings in order, so the n-th pong answers the n-th ping.
    std::erase_if(m_unconfirmed, [pongs](const Unconfirmed& written) { return written.ping != 0 && written.ping <= pongs; });
}

bool AgentClient::send(const ClientMessage& message)
{
    if (!m_socket || !m_connected) {
        return false;
    }
    const auto bytes = ProtocolCodec::encode(message);
    if (!bytes) {
        return false;
    }
    const std::uint64_t generation = m_generation;
    if (m_socket->sendTextMessage(QString::fromUtf8(*bytes)) < 0) {
        if (m_delegate) {
            m_delegate->agentClientDidFailToSend(*this, message);
        }
        drop(generation, QStringLiteral("a message could not be written"));
        return true;
    }
    if (const auto* result = std::get_if<ToolResult>(&message.payload)) {
        m_unconfirmed.push_back(Unconfirmed{*result, 0});
        while (m_unconfirmed.size() > CallLedger::standardOutboxLimit) {
            m_unconfirmed.pop_front();
        }
        CallLedger::thinImages(
            m_unconfirmed, CallLedger::parkedImages, [](Unconfirmed& written) -> ToolResult& { return written.result; });
        writePing();
    }
    return true;
}

void AgentClient::handOverUnconfirmed()
{
    auto unconfirmed = std::exchange(m_unconfirmed, {});
    if (!m_delegate) {
        return;
    }
    for (Unconfirmed& written : unconfirmed) {
        m_delegate->agentClientDidFailToSend(*this, ClientMessage{std::move(written.result)});
    }
}

void AgentClient::drop(std::uint64_t generation, const QString& why, bool refused)
{
    if (generation != m_generation) {
        return;
    }
    ++m_generation;
    ++m_retries;
    m_refusals = refused ? m_refusals + 1 : 0;
    // A service that sends an over-large message again on every link is
    // met less and less often, however long each link stood.
    const std::chrono::milliseconds delay = reopenDelay(refused ? m_refusals : m_retries);
    if (refused) {
        qCWarning(serviceLog).noquote()
            << QStringLiteral("Nemi refused a message over %1 bytes from the service: it reads none that large, so "
                              "the link closed (\"%2\"). It opens again in %3 s.")
                   .arg(ProtocolCodec::maxMessageBytes)
                   .arg(why)
                   .arg(std::chrono::duration<double>(delay).count());
    } else {
        // The first failure of an outage is one a person meets; the tries
        // after it are the reopen's own business.
        const QString line = (m_connected ? QStringLiteral("Nemi lost its link to the service: ")
                                          : QStringLiteral("Nemi can't reach the service: "))
            + why;
        if (m_refused) {
            qCDebug(serviceLog).noquote() << line << "(the service asks to sign in first)";
        } else if (m_retries == 1) {
            qCWarning(serviceLog).noquote() << line;
        } else {
            qCDebug(serviceLog).noquote() << line << "(again)";
        }
    }
    const bool signInRefused = m_refused;
    m_refused = false;
    m_connected = false;
    m_connecting = false;
    cancelTimers();
    closeSocket();
    if (m_delegate) {
        m_delegate->agentClientDidDisconnect(*this);
    }
    if (signInRefused) {
        m_stopped = true;
        if (m_delegate) {
            m_delegate->agentClientNeedsSignIn(*this);
        }
    }
    if (signInRefused || m_stopped) {
        return;
    }
    const std::uint64_t dropped = m_generation;
    m_reopen = m_timers.schedule(delay, [this, dropped] {
        m_reopen.reset();
        if (!m_stopped && m_generation == dropped) {
            open();
        }
    });
}

void AgentClient::disconnect()
{
    m_stopped = true;
    ++m_generation;
    // What is on its way is not the owner's any more (another sign-in, or
    // the program going).
    m_reader.clear();
    cancelTimers();
    if (m_reopen) {
        m_timers.cancel(*m_reopen);
        m_reopen.reset();
    }
    closeSocket();
    m_connected = false;
    m_connecting = false;
}

void AgentClient::closeSocket()
{
    handOverUnconfirmed();
    if (!m_socket) {
        return;
    }
    QWebSocket* socket = m_socket;
    m_socket = nullptr;
    socket->disconnect(this);
    socket->close(goingAway);
    socket->deleteLater();
}

void AgentClient::cancelTimers()
{
    for (auto* token : {&m_pinger, &m_pongDeadline, &m_openDeadline}) {
        if (*token) {
            m_timers.cancel(**token);
            token->reset();
        }
    }
}

} // namespace nemi
