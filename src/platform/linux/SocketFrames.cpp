#include "platform/linux/SocketFrames.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>

namespace nemi::SocketFrames {

namespace {

// Waits until the socket is ready for `events`; false on an error or the
// deadline.
bool readyBy(int socket, short events, const std::chrono::steady_clock::time_point& deadline)
{
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd ready{socket, events, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
        if (polled < 0 && errno == EINTR) {
            continue;
        }
        return polled > 0;
    }
}

// Fills `bytes` from the socket; false on a close, an error or the deadline.
bool receiveAll(int socket, char* bytes, std::size_t size,
    const std::optional<std::chrono::steady_clock::time_point>& deadline)
{
    while (size > 0) {
        if (deadline && !readyBy(socket, POLLIN, *deadline)) {
            return false;
        }
        const ssize_t got = ::recv(socket, bytes, size, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace

bool send(int socket, const QByteArray& message, std::optional<std::chrono::steady_clock::time_point> deadline)
{
    const auto size = static_cast<std::uint32_t>(message.size());
    char header[4] = {};
    for (int i = 0; i < 4; ++i) {
        header[i] = static_cast<char>((size >> (8 * i)) & 0xff);
    }
    // The header and the message go in one call, without copying a picture's
    // worth of bytes behind a header.
    iovec parts[2] = {{header, sizeof header}, {const_cast<char*>(message.constData()), static_cast<std::size_t>(size)}};
    iovec* next = parts;
    int count = 2;
    while (count > 0) {
        if (deadline && !readyBy(socket, POLLOUT, *deadline)) {
            return false;
        }
        msghdr out{};
        out.msg_iov = next;
        out.msg_iovlen = static_cast<std::size_t>(count);
        // A helper that died must not take the program with it (SIGPIPE);
        // with a deadline, the wait is poll's, never sendmsg's.
        const ssize_t sent = ::sendmsg(socket, &out, MSG_NOSIGNAL | (deadline ? MSG_DONTWAIT : 0));
        if (sent < 0 && (errno == EINTR || (deadline && (errno == EAGAIN || errno == EWOULDBLOCK)))) {
            continue;
        }
        if (sent <= 0) {
            return false;
        }
        auto done = static_cast<std::size_t>(sent);
        while (count > 0 && done >= next->iov_len) {
            done -= next->iov_len;
            ++next;
            --count;
        }
        if (count > 0) {
            next->iov_base = static_cast<char*>(next->iov_base) + done;
            next->iov_len -= done;
        }
    }
    return true;
}

std::optional<QByteArray> receive(int socket, std::optional<std::chrono::steady_clock::time_point> deadline,
    std::uint32_t most)
{
    unsigned char header[4] = {};
    if (!receiveAll(socket, reinterpret_cast<char*>(header), sizeof header, deadline)) {
        return std::nullopt;
    }
    std::uint32_t size = 0;
    for (int i = 3; i >= 0; --i) {
        size = (size << 8) | header[i];
    }
    if (size > most) {
        return std::nullopt;
    }
    QByteArray message(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (!receiveAll(socket, message.data(), size, deadline)) {
        return std::nullopt;
    }
    return message;
}

bool readable(int socket, std::chrono::steady_clock::time_point deadline)
{
    return readyBy(socket, POLLIN, deadline);
}

bool closedByPeer(int socket)
{
    pollfd closed{socket, POLLRDHUP, 0};
    return ::poll(&closed, 1, 0) > 0 && (closed.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

} // namespace nemi::SocketFrames
